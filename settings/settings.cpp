#include "settings/settings.h"

#include <charconv>

#include "settings/ini_reader.h"
#include <new>

namespace dravenlox {
namespace {

// The two ways to ask a file: the platform's profile functions, and our
// reader over bytes already parsed. The load asks each the same questions.
std::int32_t ReadInt(const Profile& profile, const char* section, const char* key,
                     std::int32_t fallback) noexcept {
    return ProfileInt(profile, section, key, fallback);
}
std::int32_t ReadInt(const ini::Document& doc, const char* section, const char* key,
                     std::int32_t fallback) noexcept {
    return ini::GetInt(doc, section, key, fallback);
}
void ReadText(const Profile& profile, const char* section, const char* key, const char* fallback,
              char* buffer, std::uint32_t size) noexcept {
    ProfileString(profile, section, key, fallback, buffer, size);
}
void ReadText(const ini::Document& doc, const char* section, const char* key, const char* fallback,
              char* buffer, std::uint32_t size) noexcept {
    ini::GetString(doc, section, key, fallback, buffer, size);
}

// The default of each position is its signed position (-n on the left, n
// on the right).
template <typename Source>
void ReadTable(const Source& source, const char* section, std::int32_t& count, std::int32_t sign,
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
        table.push_back(ReadInt(source, section, PositionKeyOf(n).text, sign * n));
    }
}

template <typename Source>
std::optional<std::int32_t> ReadKey(const Source& source, const char* key,
                                    char (&text)[kKeyNameBuffer]) noexcept {
    // The default text is no key name, so a missing key matches nothing.
    ReadText(source, kKeyAssign, key, "NULL", text, sizeof text);
    return KeyCodeFromName(text);
}

template <typename Source> TurnKeys TurnKeysFrom(const Source& source) noexcept {
    TurnKeys keys;
    keys.left_named = ReadKey(source, kTurnLeft, keys.left_text);
    keys.right_named = ReadKey(source, kTurnRight, keys.right_text);
    if (keys.left_named) {
        keys.left = *keys.left_named;
    }
    keys.right_taken = keys.right_named && *keys.right_named != keys.left;
    if (keys.right_taken) {
        keys.right = *keys.right_named;
    }
    return keys;
}

template <typename Source> void Load(const Source& source, PluginSettings& settings) noexcept {
    settings.ECB = ReadInt(source, kSetSpec, kECB, kDefaultECB ? 1 : 0) != 0;
    settings.LeftKeySw = ClampKeyCount(ReadInt(source, kSetSpec, kLeftKeySw, kDefaultLeftKeySw));
    settings.RightKeySw = ClampKeyCount(ReadInt(source, kSetSpec, kRightKeySw, kDefaultRightKeySw));
    settings.KeySwState = ReadInt(source, kOutput, kKeySwState, kDefaultKeySwState);
    settings.KeyClSound = ReadInt(source, kOutput, kKeyClSound, kDefaultKeyClSound);
    settings.KeyOpSound = ReadInt(source, kOutput, kKeyOpSound, kDefaultKeyOpSound);
    ReadTable(source, kKeyIndexLeft, settings.LeftKeySw, -1, settings.KeyIndexLeft);
    ReadTable(source, kKeyIndexRight, settings.RightKeySw, 1, settings.KeyIndexRight);
    const TurnKeys keys = TurnKeysFrom(source);
    settings.TurnLeft = keys.left;
    settings.TurnRight = keys.right;
}

} // namespace

PositionKey PositionKeyOf(std::int32_t n) noexcept {
    PositionKey key;
    *std::to_chars(key.text, key.text + sizeof key.text - 1, n).ptr = '\0';
    return key;
}

std::optional<std::int32_t> PositionOfKey(std::string_view key) noexcept {
    std::int32_t n = 0;
    if (key.empty() || key[0] == '0' || key.size() > 9) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (error != std::errc() || end != key.data() + key.size() || n <= 0) {
        return std::nullopt;
    }
    return n;
}

TurnKeys ReadTurnKeys(const Profile& profile) noexcept {
    return TurnKeysFrom(profile);
}

TurnKeys ReadTurnKeys(const ini::Document& doc) noexcept {
    return TurnKeysFrom(doc);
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

SettingsFile LoadSettings(const PathChar* path, PluginSettings& settings) noexcept {
    Profile profile;
    OpenProfile(profile, (path != nullptr && path[0] != '\0') ? path : nullptr);
    LoadSettings(profile, settings);
    return profile.file;
}

SettingsFile StartRun(const PathChar* path, PluginSettings& settings,
                      PluginRuntime& runtime) noexcept {
    const SettingsFile file = LoadSettings(path, settings);
    ResetRuntime(runtime);
    return file;
}

void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept {
    Load(profile, settings);
}

void LoadSettings(const ini::Document& doc, PluginSettings& settings) noexcept {
    Load(doc, settings);
}

} // namespace dravenlox
