#include "settings/settings.h"

#include <charconv>
#include <new>

namespace dravenlox {
namespace {

// Keys of the position sections are the plain decimal position numbers; the
// default of each is its signed position (-n on the left, n on the right).
void ReadTable(const Profile& profile, const char* section, std::int32_t& count, std::int32_t sign,
               std::vector<std::int32_t>& table) noexcept {
    table.clear();
    try {
        table.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        // Usable without the table: the key just has no positions that side.
        count = 0;
        return;
    }
    for (std::int32_t n = 1; n <= count; ++n) {
        char key[12];
        const auto end = std::to_chars(key, key + sizeof key - 1, n).ptr;
        *end = '\0';
        table.push_back(ProfileInt(profile, section, key, sign * n));
    }
}

std::optional<std::int32_t> ReadKey(const Profile& profile, const char* key,
                                    char (&text)[kKeyNameBuffer]) noexcept {
    // The default text is no key name, so a missing key matches nothing.
    ProfileString(profile, kKeyAssign, key, "NULL", text, sizeof text);
    return KeyCodeFromName(text);
}

} // namespace

TurnKeys ReadTurnKeys(const Profile& profile) noexcept {
    TurnKeys keys;
    keys.left_named = ReadKey(profile, kTurnLeft, keys.left_text);
    keys.right_named = ReadKey(profile, kTurnRight, keys.right_text);
    if (keys.left_named) {
        keys.left = *keys.left_named;
    }
    keys.right_taken = keys.right_named && *keys.right_named != keys.left;
    if (keys.right_taken) {
        keys.right = *keys.right_named;
    }
    return keys;
}

std::optional<std::int32_t> KeyCodeFromName(std::string_view name) noexcept {
    for (const KeyCodeName& entry : kKeyCodeNames) {
        if (name == entry.name) {
            return entry.code;
        }
    }
    return std::nullopt;
}

const char* KeyNameFromCode(std::int32_t code) noexcept {
    for (const KeyCodeName& entry : kKeyCodeNames) {
        if (code == entry.code) {
            return entry.name;
        }
    }
    return nullptr;
}

void LocateSettings(void* module, SettingsPath& path) noexcept {
    PathChar file[kPathCapacity];
    path.text[0] = '\0';
    path.too_long = false;
    switch (ModuleFileName(module, file, kPathCapacity)) {
    case ModuleName::TooLong:
        path.too_long = true;
        break;
    case ModuleName::Unknown:
        break;
    case ModuleName::Found:
        // The platform names the module by its full path, so the settings
        // path beside it can only fail to fit.
        path.too_long = !PathBeside(file, kSettingsFileName, path.text, kPathCapacity);
        break;
    }
}

bool LoadSettings(const PathChar* path, PluginSettings& settings) noexcept {
    Profile profile;
    OpenProfile(profile, (path != nullptr && path[0] != '\0') ? path : nullptr);
    LoadSettings(profile, settings);
    return profile.found;
}

bool StartRun(const PathChar* path, PluginSettings& settings, PluginRuntime& runtime) noexcept {
    const bool found = LoadSettings(path, settings);
    ResetRuntime(runtime);
    return found;
}

void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept {
    settings.ECB = ProfileInt(profile, kSetSpec, kECB, kDefaultECB ? 1 : 0) != 0;
    settings.LeftKeySw =
        ClampKeyCount(ProfileInt(profile, kSetSpec, kLeftKeySw, kDefaultLeftKeySw));
    settings.RightKeySw =
        ClampKeyCount(ProfileInt(profile, kSetSpec, kRightKeySw, kDefaultRightKeySw));
    settings.KeySwState = ProfileInt(profile, kOutput, kKeySwState, kDefaultKeySwState);
    settings.KeyClSound = ProfileInt(profile, kOutput, kKeyClSound, kDefaultKeyClSound);
    settings.KeyOpSound = ProfileInt(profile, kOutput, kKeyOpSound, kDefaultKeyOpSound);
    ReadTable(profile, kKeyIndexLeft, settings.LeftKeySw, -1, settings.KeyIndexLeft);
    ReadTable(profile, kKeyIndexRight, settings.RightKeySw, 1, settings.KeyIndexRight);
    const TurnKeys keys = ReadTurnKeys(profile);
    settings.TurnLeft = keys.left;
    settings.TurnRight = keys.right;
}

} // namespace dravenlox
