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
#ifdef _WIN32
std::string ValueText(const Profile& p, const char* section, const char* key) {
    char buffer[64];
    ProfileString(p, section, key, "", buffer, sizeof buffer);
    return buffer;
}
#endif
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

std::int32_t NumberOf(const PluginSettings& s, std::string_view key) {
    return key == kECB          ? (s.ECB ? 1 : 0)
           : key == kLeftKeySw  ? s.LeftKeySw
           : key == kRightKeySw ? s.RightKeySw
           : key == kKeySwState ? s.KeySwState
           : key == kKeyClSound ? s.KeyClSound
           : key == kKeyOpSound ? s.KeyOpSound
           : key == kTurnLeft   ? s.TurnLeft
                                : s.TurnRight;
}

// Every setting as the module uses it, and whether the file gave it.
template <typename Source>
void FillValues(const Source& source, const PluginSettings& s, const TurnKeys& turn_keys,
                std::vector<CheckedSetting>& values) {
    values.clear();
    using Kind = CheckedSetting::Kind;
    for (const SettingName& setting : kSettingNames) {
        const std::string_view key = setting.key;
        const bool turn = key == kTurnLeft || key == kTurnRight;
        CheckedSetting v;
        v.name = std::string(setting.section) + "/" + setting.key;
        v.kind = key == kECB ? Kind::Flag : turn ? Kind::Key : Kind::Number;
        v.number = NumberOf(s, key);
        // A key name counts as from the file only when the module took it.
        v.from_file =
            turn ? (key == kTurnLeft ? turn_keys.left_named.has_value() : turn_keys.right_taken)
                 : !ValueText(source, setting.section, setting.key).empty();
        values.push_back(std::move(v));
    }
    for (const char* section : kPositionSections) {
        CheckedSetting v;
        v.name = section;
        v.kind = Kind::Table;
        v.numbers = section == kKeyIndexLeft ? s.KeyIndexLeft : s.KeyIndexRight;
        v.missing = WithoutValue(source, section, v.numbers.size());
        v.from_file = v.missing.size() < v.numbers.size();
        values.push_back(std::move(v));
    }
}

// What check says of a file it cannot read, by the reason.
CheckReport::ReadError ReadErrorOf(const SystemRefusal& why) {
    switch (why.kind) {
    case Refusal::NotFound:
        return CheckReport::ReadError::Missing;
    case Refusal::IsFolder:
        return CheckReport::ReadError::Folder;
    case Refusal::NotPlain:
        return CheckReport::ReadError::NotPlain;
    case Refusal::None:
    case Refusal::PermissionDenied:
    case Refusal::InUse:
    case Refusal::TooLong:
    case Refusal::Other:
        break;
    }
    return CheckReport::ReadError::CannotOpen;
}

#ifdef _WIN32
// The first number this system's profile functions read otherwise than our
// reader, which reads as Windows does; none when they agree.
std::optional<std::string> ReadOtherwise(const Profile& p, const ini::Document& doc,
                                         const PluginSettings& s) {
    constexpr std::int32_t kNone = -2147483647 - 1;
    for (const SettingName& setting : kSettingNames) {
        if (setting.section != kKeyAssign &&
            ProfileInt(p, setting.section, setting.key, kNone) !=
                ini::GetInt(doc, setting.section, setting.key, kNone)) {
            return std::string(setting.section) + "/" + setting.key;
        }
    }
    for (const char* section : kPositionSections) {
        const std::int32_t count = section == kKeyIndexLeft ? s.LeftKeySw : s.RightKeySw;
        for (std::int32_t n = 1; n <= count; ++n) {
            const PositionKey key = PositionKeyOf(n);
            if (ProfileInt(p, section, key.text, kNone) !=
                ini::GetInt(doc, section, key.text, kNone)) {
                return "[" + std::string(section) + "] " + key.text;
            }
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
#endif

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
    const Look look{bytes,
                    doc,
                    r.settings,
                    turn_keys,
                    r.values[std::size(kSettingNames)].missing,
                    r.values.back().missing};
    LookOver(look, r.warnings);
    return r;
}

CheckReport CheckFile(const std::string& path) {
    const std::filesystem::path native = PathFromUtf8(path);
    std::string bytes;
    if (const auto why = ReadFileOrRefusal(native, bytes)) {
        CheckReport r;
        r.path = path;
        r.error = ReadErrorOf(*why);
        r.why = *why;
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
#ifdef _WIN32
    // Where the profile functions cannot reach the file, our reader's table
    // stands: it reads as Windows does.
    if (!too_long) {
        AsThisSystemReads(native, bytes, r);
    }
#endif
    return r;
}

} // namespace dravenlox::workbench
