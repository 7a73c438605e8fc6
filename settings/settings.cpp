/*
 * Reads the settings file into a PluginSettings record from either of two sources: the platform's
 * profile functions or an ini::Document our reader parsed. Both go through the same templated
 * readers, so each source is asked the same questions in the same order. ReadSettings walks
 * kSettingRows in order and writes each field through the row's member pointer, then reads the two
 * turn keys together. LoadSettings opens the profile at the path, reads it and returns the file's
 * outcome. StartRun loads first and then resets the run-time record, and EmptyFileSettings builds
 * the same defaults without any file.
 */
#include "settings/settings.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "settings/ini_reader.h"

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
void ReadTable(const Source& source, const SettingRow& row, PluginSettings& settings) noexcept {
    // The count was read by an earlier Count row in kSettingRows, so the table is sized from the
    // clamped value.
    std::vector<std::int32_t>& table = settings.*row.table;
    std::int32_t& count = settings.*row.count;
    table.clear();
    try {
        // Only this reserve can throw: after it succeeds, the count push_backs below fit the
        // capacity and allocate nothing.
        table.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        // Usable without the table: the key just has no positions that side.
        count = 0;
        return;
    }
    for (std::int32_t n = 1; n <= count; ++n) {
        // A missing key takes fallback times its position: with a fallback of -1, position 3 reads
        // -3.
        table.push_back(ReadInt(source, row.section, PositionKeyOf(n).text, row.fallback * n));
    }
}

template <typename Source>
std::optional<std::int32_t> ReadKey(const Source& source, const SettingRow& row,
                                    char (&text)[kKeyNameBuffer]) noexcept {
    // The default text is no key name, so a missing key matches nothing.
    ReadText(source, row.section, row.key, "NULL", text, sizeof text);
    // The buffer holds three characters, so a longer value is cut before matching: "H ; right"
    // becomes "H ;", which names no key.
    return KeyCodeFromName(text);
}

template <typename Source> TurnKeys TurnKeysFrom(const Source& source) noexcept {
    TurnKeys keys;
    keys.left_named = ReadKey(source, RowOf(&PluginSettings::TurnLeft), keys.left_text);
    keys.right_named = ReadKey(source, RowOf(&PluginSettings::TurnRight), keys.right_text);
    if (keys.left_named) {
        keys.left = *keys.left_named;
    }
    // The right key is compared with the left key's final code, its default when unnamed.
    // TurnLeft=G (10) with TurnRight=G leaves the right key on its default E (8). The left key is
    // never compared with the right one.
    keys.right_taken = keys.right_named && *keys.right_named != keys.left;
    if (keys.right_taken) {
        keys.right = *keys.right_named;
    }
    return keys;
}

// Every row in its order: the counts come before the tables they size.
template <typename Source>
void ReadSettings(const Source& source, PluginSettings& settings) noexcept {
    for (const SettingRow& row : kSettingRows) {
        switch (row.kind) {
        case SettingKind::Flag:
            // Any nonzero number sets the flag.
            settings.*row.flag = ReadInt(source, row.section, row.key, row.fallback) != 0;
            break;
        case SettingKind::Count:
            // Clamped before the tables are read, so a count of 5000 sizes its table at the row's
            // highest.
            settings.*row.number = std::clamp(ReadInt(source, row.section, row.key, row.fallback),
                                              row.lowest, row.highest);
            break;
        case SettingKind::Element:
            settings.*row.number = ReadInt(source, row.section, row.key, row.fallback);
            break;
        case SettingKind::TurnKey:
            // Reading the keys together lets the right key be checked against the left key's final
            // code.
            break; // the two are read together, below
        case SettingKind::Table:
            ReadTable(source, row, settings);
            break;
        }
    }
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
    // A leading '0' rejects "0" and "01", and at most nine digits means the value cannot overflow
    // an int32.
    if (key.empty() || key[0] == '0' || key.size() > 9) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), n);
    // Trailing text ("1a") fails the end check, and a sign ("-1") parses but is rejected by n <=
    // 0.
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
    // The path stays empty with too_long false, so no file is read and the defaults apply.
    case ModuleName::Unknown:
        break;
    case ModuleName::Found:
        // The platform names the module by its full path, so the settings
        // path beside it can only fail to fit.
        path.too_long = !PathBeside(file, kSettingsFileName, path.text, kPathCapacity);
        break;
    }
}

ReadOutcome LoadSettings(const PathChar* path, PluginSettings& settings) noexcept {
    Profile profile;
    // An empty path is passed as null, just like no path at all.
    OpenProfile(profile, (path != nullptr && path[0] != '\0') ? path : nullptr);
    LoadSettings(profile, settings);
    return profile.outcome;
}

ReadOutcome StartRun(const PathChar* path, PluginSettings& settings,
                     PluginRuntime& runtime) noexcept {
    // The settings are read before the reset.
    const ReadOutcome outcome = LoadSettings(path, settings);
    ResetRuntime(runtime);
    return outcome;
}

void LoadSettings(const Profile& profile, PluginSettings& settings) noexcept {
    ReadSettings(profile, settings);
}

void LoadSettings(const ini::Document& doc, PluginSettings& settings) noexcept {
    ReadSettings(doc, settings);
}

// A Table row matches any key in its section, so position keys such as "1" find their table. The
// first matching row in table order wins.
const SettingRow* FindRow(std::string_view section, std::string_view key) {
    for (const SettingRow& row : kSettingRows) {
        if (ini::SameName(section, row.section) &&
            (row.kind == SettingKind::Table || ini::SameName(key, row.key))) {
            return &row;
        }
    }
    return nullptr;
}

// Flags come back as 0 or 1, and a row with neither pointer (a table) gives 0.
std::int32_t NumberOf(const PluginSettings& settings, const SettingRow& row) noexcept {
    if (row.flag != nullptr) {
        return settings.*row.flag ? 1 : 0;
    }
    return row.number != nullptr ? settings.*row.number : 0;
}

PluginSettings EmptyFileSettings() {
    PluginSettings settings;
    for (const SettingRow& row : kSettingRows) {
        if (row.flag != nullptr) {
            settings.*row.flag = row.fallback != 0;
        } else if (row.number != nullptr) {
            settings.*row.number = row.fallback;
        }
    }
    // This second pass runs after every count has its fallback, because each table's length comes
    // from its count. These counts are the raw fallbacks, with no clamping applied.
    for (const SettingRow& row : kSettingRows) {
        if (row.table != nullptr) {
            for (std::int32_t n = 1; n <= settings.*row.count; ++n) {
                (settings.*row.table).push_back(row.fallback * n);
            }
        }
    }
    return settings;
}

} // namespace dravenlox
