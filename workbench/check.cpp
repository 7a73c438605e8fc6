#include "check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "check_rules.h"
#include "files.h"
#include "settings/ini_reader.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace dravenlox::workbench {
namespace {

// The text of section/key as a file gives it, to our reader or (on
// Windows) to the system's profile functions: empty when it gives none.
std::string ValueText(const Profile& p, const char* section, const char* key) {
    char buffer[64];
    ProfileString(p, section, key, "", buffer, sizeof buffer);
    return buffer;
}
std::string ValueText(const ini::Document& doc, const char* section, const char* key) {
    char buffer[64];
    ini::GetString(doc, section, key, "", buffer, sizeof buffer);
    return buffer;
}

// The positions of a side that have no value in the file, asked once (on
// Windows every question opens the file).
template <typename Source>
std::vector<std::int32_t> WithoutValue(const Source& source, const char* section,
                                       std::size_t count) {
    std::vector<std::int32_t> missing;
    for (std::int32_t n = 1; static_cast<std::size_t>(n) <= count; ++n) {
        if (ValueText(source, section, PositionKeyOf(n).text).empty()) {
            missing.push_back(n);
        }
    }
    return missing;
}

// The name check gives a setting: "SetSpec/ECB"; a table by its section.
std::string NameOf(const SettingRow& row) {
    return row.kind == SettingKind::Table ? std::string(row.section)
                                          : std::string(row.section) + "/" + row.key;
}

// Every setting as the module uses it, and whether the file gave it.
template <typename Source>
void FillValues(const Source& source, const PluginSettings& s, const TurnKeys& turn_keys,
                std::vector<CheckedSetting>& values) {
    values.clear();
    for (const SettingRow& row : kSettingRows) {
        CheckedSetting v;
        v.row = &row;
        v.name = NameOf(row);
        switch (row.kind) {
        case SettingKind::Table:
            v.numbers = s.*row.table;
            v.missing = WithoutValue(source, row.section, v.numbers.size());
            v.from_file = v.missing.size() < v.numbers.size();
            break;
        case SettingKind::TurnKey:
            // A key name counts as from the file only when the module took it.
            v.number = NumberOf(s, row);
            v.from_file = row.number == &PluginSettings::TurnLeft ? turn_keys.left_named.has_value()
                                                                  : turn_keys.right_taken;
            break;
        case SettingKind::Flag:
        case SettingKind::Count:
        case SettingKind::Element:
            v.number = NumberOf(s, row);
            v.from_file = !ValueText(source, row.section, row.key).empty();
            break;
        }
        values.push_back(std::move(v));
    }
}

// The first number this system's profile functions read otherwise than our
// reader, which reads as Windows does; none when they agree.
std::optional<std::string> ReadOtherwise(const Profile& p, const ini::Document& doc,
                                         const PluginSettings& s) {
    constexpr std::int32_t kNone = kLowestValue;
    for (const SettingRow& row : kSettingRows) {
        if (row.kind == SettingKind::Table) {
            for (std::int32_t n = 1; n <= s.*row.count; ++n) {
                const PositionKey key = PositionKeyOf(n);
                if (ProfileInt(p, row.section, key.text, kNone) !=
                    ini::GetInt(doc, row.section, key.text, kNone)) {
                    return "[" + std::string(row.section) + "] " + key.text;
                }
            }
        } else if (row.kind != SettingKind::TurnKey &&
                   ProfileInt(p, row.section, row.key, kNone) !=
                       ini::GetInt(doc, row.section, row.key, kNone)) {
            return NameOf(row);
        }
    }
    return std::nullopt;
}

// The table shows what this system's profile functions read; the warnings
// tell what Windows reads. Where the two differ (Wine, for one), the report
// says so rather than leave them at odds.
void AsThisSystemReads(const std::filesystem::path& file, const std::string& bytes,
                       CheckReport& r) {
    ini::Document doc;
    ini::Parse(bytes, doc);
    Profile p;
    OpenProfile(p, file.c_str());
    PluginSettings system;
    LoadSettings(p, system);
    const std::optional<std::string> at = ReadOtherwise(p, doc, system);
    if (!at) {
        return;
    }
    FillValues(p, system, ReadTurnKeys(p), r.values);
    r.settings = std::move(system);
    // After what the file's first bytes say, before the rest.
    auto place = r.warnings.begin();
    while (place != r.warnings.end() &&
           (place->id == WarningId::BigEndian || place->id == WarningId::MarkBeforeHeader)) {
        ++place;
    }
    r.warnings.insert(place,
                      Warning{WarningId::SystemReadsOtherwise, 0, {NameArgument("setting", *at)}});
}

} // namespace

CheckReport CheckSettings(std::string_view bytes, std::string name) {
    CheckReport r;
    r.path = std::move(name);
    ini::Document doc;
    try {
        ini::Parse(bytes, doc);
    } catch (const std::bad_alloc&) {
        ini::Clear(doc);
        r.warnings.push_back({WarningId::TooLargeToLookOver, 0, {}});
    }
    LoadSettings(doc, r.settings);
    const TurnKeys turn_keys = ReadTurnKeys(doc);
    FillValues(doc, r.settings, turn_keys, r.values);
    if (!r.warnings.empty()) {
        return r;
    }
    const CheckInput input{bytes, doc, r.settings, turn_keys, r.values};
    LookOver(input, r.warnings);
    return r;
}

CheckReport CheckSettingsFile(const std::string& path) {
    const std::filesystem::path native = PathFromUtf8(path);
    std::string bytes;
    if (const ReadOutcome read = ReadWholeFile(native, bytes); !read.Read()) {
        CheckReport r;
        r.path = path;
        r.unread = read;
        return r;
    }
    CheckReport r = CheckSettings(bytes, path);
    // The profile functions take paths of 259 characters at most, and so
    // does the module: it would find no file so deep.
    const bool too_long = native.native().size() >= kPathCapacity;
    if (too_long) {
        r.warnings.insert(
            r.warnings.begin(),
            Warning{WarningId::PathTooLong,
                    0,
                    {NumberArgument("length", static_cast<std::int64_t>(native.native().size())),
                     NameArgument("file", kSettingsFileName),
                     NumberArgument("limit", static_cast<std::int64_t>(kPathCapacity - 1))}});
    }
    // Where the system's profile functions cannot reach the file, our
    // reader's table stands: it reads as Windows does.
    if (SystemProfileFunctions() && !too_long) {
        AsThisSystemReads(native, bytes, r);
    }
    return r;
}

} // namespace dravenlox::workbench
