// What the workbench makes of a settings file: check's report and warnings,
// and the settings text an editor shows and writes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "check_render.h"
#include "check_rules.h"
#include "files.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"
#include "settings_text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace dravenlox::workbench {
namespace {

using testing::TempDir;

// What a message says in English, as the tests read it.
std::string English(const Message& message) {
    return Words(message, kEnglish);
}
struct CheckCase {
    std::string ini;
    // Each must start one warning, in order; a '*' stands for any text.
    std::vector<const char*> warnings;
    // Under Wine, where its profile functions (the module's there) read the
    // file otherwise than Windows does.
    std::optional<std::vector<const char*>> wine = std::nullopt;
};

// Whether `text` starts with `pattern`, a '*' in which stands for any text.
bool StartsLike(std::string_view text, std::string_view pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        return text.starts_with(pattern);
    }
    if (!text.starts_with(pattern.substr(0, star))) {
        return false;
    }
    const std::string_view rest = pattern.substr(star + 1);
    for (std::size_t at = star; at <= text.size(); ++at) {
        if (StartsLike(text.substr(at), rest)) {
            return true;
        }
    }
    return false;
}

// Settings files with what an author likely got wrong, and the warnings
// check gives, each the start of one (a '*' stands for any text).
const CheckCase kMistakes[] = {
    {"[SetSpec]\nECB=0\nLeftKeySw=1\n[KeyIndexLeft]\n1=4\n", {}},
    {"[SetSpecs]\nECB=0\n", {"section [SetSpecs] is never read"}},
    {"[SetSpec]\nLeftKey=2\n", {"[SetSpec] key 'LeftKey' is never read"}},
    {"ECB=0\n[SetSpec]\n", {"key 'ECB' stands before any [section]"}},
    {"[KeyAssign]\nTurnRight=e\n",
     {"KeyAssign/TurnRight 'e' is in lower case, which names no key (names are "
      "case-sensitive): write 'E'; key E (8) is used instead"}},
    // Full-width letters, in UTF-8 and in code page 932.
    {"[KeyAssign]\nTurnRight=\xEF\xBC\xA5\n",
     {"KeyAssign/TurnRight '\xEF\xBC\xA5' is in full-width letters, which name no key: "
      "write 'E' in plain letters"}},
    {"[KeyAssign]\nTurnLeft=\xEF\xBD\x87\n",
     {"KeyAssign/TurnLeft '\xEF\xBD\x87' is in full-width letters, which name no key: "
      "write 'G'"}},
    // (Shown in the system's code page on Windows, escaped elsewhere.)
    {"[KeyAssign]\nTurnLeft=\x82\x60\x82\x50\n",
     {"KeyAssign/TurnLeft '*' is in full-width letters, which name no key: write 'A1'"}},
    {"[KeyAssign]\nTurnLeft=G\nTurnRight=H ; right\n",
     {"KeyAssign/TurnRight 'H ; right' has text after the key name: Windows reads only its "
      "first three characters, 'H ;', which is no key name"}},
    // What Windows reads otherwise than most other readers. Wine skips
    // the mark, and so reads ECB where Windows does not: the tool says
    // that its table is not what Windows reads.
    {"\xEF\xBB\xBF[SetSpec]\nECB=0\n[Output]\nKeySwState=3\n",
     {"line 1: a UTF-8 byte order mark stands before [SetSpec]: Windows reads the mark as "
      "part of the line, so it is no header",
      "key 'ECB' stands before any [section] and is never read"},
     std::vector{"line 1: a UTF-8 byte order mark stands before [SetSpec]",
                 "this system's profile functions read this file otherwise than Windows does "
                 "(first at SetSpec/ECB): the table shows what they read here",
                 "key 'ECB' stands before any [section] and is never read"}},
    {"\xEF\xBB\xBF\n[SetSpec]\nECB=0\n", {}},
    {"\xEF\xBB\xBF; my settings\n[SetSpec]\nECB=0\n", {}},
    {testing::Bytes("\xFE\xFF\0[\0O\0u\0t\0p\0u\0t\0]\0\n\0K\0e\0y\0S\0w\0S\0t\0a\0t"
                    "\0e\0=\0"
                    "3"),
     {"the file is UTF-16 big-endian, which Windows does not read"},
     std::vector{"the file is UTF-16 big-endian, which Windows does not read",
                 "this system's profile functions read this file otherwise than Windows does "
                 "(first at Output/KeySwState)"}},
    {"[SetSpec]\nECB=0\n\n[Output  \nKeySwState=3\n",
     {"line 4: '[Output' has no closing ']': Windows still reads it as section [Output], but "
      "it is most likely a typo"},
     std::vector{"this system's profile functions read this file otherwise than Windows does "
                 "(first at Output/KeySwState)",
                 "line 4: '[Output' has no closing ']'"}},
    // The table is what Wine reads; the warnings, what Windows reads.
    {"[SetSpec]\nRightKeySw=2\n[KeyIndexRight] ; positions [1..2]\n1=5\n2=6\n",
     {},
     std::vector{"this system's profile functions read this file otherwise than Windows does "
                 "(first at [KeyIndexRight] 1)"}},
    {"[KeyAssign]\nTurnLeft=EE\n", {"KeyAssign/TurnLeft 'EE' is no key name"}},
    {"[KeyAssign]\nTurnLeft=F\nTurnRight=F\n",
     {"KeyAssign/TurnRight 'F' is the left key's code, so it is ignored"}},
    {"[KeyAssign]\nTurnLeft=E\n", {"both turn keys are E (8)"}},
    {"[SetSpec]\nLeftKeySw=-2\n", {"SetSpec/LeftKeySw is -2: a negative count is read as 0"}},
    {"[SetSpec]\nRightKeySw=5000\n[KeyIndexRight]\n",
     {"SetSpec/RightKeySw is 5000: counts above 1024 are read as 1024",
      "[KeyIndexRight] has no value for R1..R1024: the panel shows the position number "
      "there"}},
    // A count without its section gives every position its number, as
    // documented: nothing to warn about.
    {"[SetSpec]\nLeftKeySw=2\nRightKeySw=3\n", {}},
    // Numbers that read otherwise than they look; a 0x number is one.
    {"[Output]\nKeySwState=2OO\nKeyClSound=12abc\nKeyOpSound=0x0C\n",
     {"Output/KeySwState '2OO' is read as 2: the text after the number is ignored",
      "Output/KeyClSound '12abc' is read as 12: the text after the number is ignored",
      "Output/KeyClSound and Output/KeyOpSound are both 12: that element gets only the "
      "sound for the other positions"}},
    {"[SetSpec]\nECB=on\n", {"SetSpec/ECB 'on' is no number: it is read as 0"}},
    {"[SetSpec]\nRightKeySw=99999999999\n",
     {"SetSpec/RightKeySw '99999999999' is too large a number: it is read as 1215752191",
      "SetSpec/RightKeySw is 1215752191: counts above 1024 are read as 1024"}},
    {"[SetSpec]\nRightKeySw=3\n[KeyIndexRight]\n1=1.5\n2=7 ; seven\n3=-2147483648\n",
     {"[KeyIndexRight] 1 '1.5' is read as 1: the text after the number is ignored",
      "[KeyIndexRight] 2 '7 ; seven' is read as 7"}},
    {"[Output]\nKeySwState=256\nKeyOpSound=-1\n",
     {"Output/KeySwState is 256: outside 0..255", "Output/KeyOpSound is -1: outside 0..255"}},
    {"[SetSpec]\nRightKeySw=1\n[KeyIndexRight]\n1=3\n2=4\n",
     {"[KeyIndexRight] key '2' is beyond the count of 1"}},
    {"[SetSpec]\nLeftKeySw=3\n[KeyIndexLeft]\n2=4\n-1=5\n",
     {"[KeyIndexLeft] key '-1' is never read: positions are the numbers 1, 2, ... written with "
      "no sign and no leading zero",
      "[KeyIndexLeft] has no value for L1, L3: the panel shows minus"}},
    {"[SetSpec]\nECB=0\n[setspec]\nECB=1\n",
     {"section [setspec] appears again: only its first appearance is read"}},
    // What strands an author: no position at all, digits a Japanese
    // keyboard types, a key written twice, thousands of keys too many.
    {"[SetSpec]\nLeftKeySw=0\nRightKeySw=0\n",
     {"SetSpec/LeftKeySw and SetSpec/RightKeySw are both 0: the key has no position to turn "
      "to, so it never leaves off"}},
    {"[SetSpec]\nLeftKeySw=2\nRightKeySw=\xEF\xBC\x93\n",
     {"SetSpec/RightKeySw '\xEF\xBC\x93' is in full-width digits, which are no number: write "
      "'3' in half-width digits; it is read as 0"}},
    {"[SetSpec]\nRightKeySw=\x82\x52\n",
     {"SetSpec/RightKeySw '*' is in full-width digits, which are no number: write '3'",
      "SetSpec/LeftKeySw and SetSpec/RightKeySw are both 0"}},
    {"[SetSpec]\nECB=1\nRightKeySw=2\necb=0\n",
     {"[SetSpec] key 'ecb' is written again in line 4: only the first, in line 2, is read"}},
    {"[SetSpec]\nRightKeySw=2\n[KeyIndexRight]\n1=5\n2=6\n1=7\n",
     {"[KeyIndexRight] key '1' is written again in line 6: only the first, in line 4, is "
      "read"}},
    {"[SetSpec]\nRightKeySw=2\n[KeyIndexRight]\n1=1\n2=2\n3=3\n4=4\n6=6\n",
     {"[KeyIndexRight] keys 3, 4, 6 are beyond the count of 2 (SetSpec/RightKeySw) and never "
      "read"}},
    // What a Japanese keyboard types: full-width spaces, '=', brackets,
    // in UTF-8 and in code page 932, named for what they are.
    {"[Output]\nKeySwState=\xE3\x80\x80"
     "200\n",
     {"Output/KeySwState '\xE3\x80\x80"
      "200' holds a full-width space, which is no blank to "
      "Windows: it is read as 0; write '200'"}},
    {"[Output]\nKeySwState=\x81\x40"
     "200\n",
     {"Output/KeySwState '*' holds a full-width space, which is no blank to Windows: it is read "
      "as 0; write '200'"}},
    {"[SetSpec]\nLeftKeySw\xEF\xBC\x9D"
     "2\n",
     {"line 2: 'LeftKeySw\xEF\xBC\x9D"
      "2' is never read: it is written with full-width "
      "characters, which Windows takes for other characters; write 'LeftKeySw=2'"}},
    {"\xEF\xBC\xBBSetSpec\xEF\xBC\xBD\nECB=0\n",
     {"line 1: '\xEF\xBC\xBBSetSpec\xEF\xBC\xBD' is no section header: its brackets are "
      "full-width",
      "key 'ECB' stands before any [section] and is never read"}},
    {"[KeyAssign]\nTurnLeft=G\xE3\x80\x80\n",
     {"KeyAssign/TurnLeft 'G\xE3\x80\x80' holds a full-width space, which is no blank to "
      "Windows, so it names no key: write 'G'"}},
    // A number cut by its length, not by text after it; a key beyond the
    // count written twice is one key; an empty header is a section.
    {"[SetSpec]\nRightKeySw=000000000000000000000000000002\n",
     {"SetSpec/RightKeySw '000000000000000000000000000002' is read as 0: Windows reads only "
      "the first 29 characters of a number",
      "SetSpec/LeftKeySw and SetSpec/RightKeySw are both 0"}},
    {"[SetSpec]\nLeftKeySw=0\n[KeyIndexLeft]\n1=1\n1=2\n",
     {"[KeyIndexLeft] key '1' is beyond the count of 0 (SetSpec/LeftKeySw) and never read"}},
    {"[SetSpec]\nECB=0\n[]\nLeftKeySw=2\n", {"section [] is never read"}},
    // UTF-16 without its mark, whatever the script of its first line.
    {testing::Bytes(";\0 \0\xE5\x65\x2C\x67\x9E\x8A\r\0\n\0[\0S\0e\0t\0S\0p\0e\0c\0]\0\r\0\n\0"),
     {"the file looks like UTF-16 little-endian without its byte order mark"}},
    // What a file holds is shown, never sent to the terminal as it is.
    {"[SetSpec]\nLeft\x1B[31mKey\a=2\n\xC2\x9B"
     "2J=1\n[Output\x9B]\n",
     {"[SetSpec] key 'Left\\x1B[31mKey\\x07' is never read",
      "[SetSpec] key '\\xC2\\x9B2J' is never read", "section [Output*] is never read"}},
    {"[SetSpec]\nLeftKeySw=2\n[Key\xFFIndexLeft]\n", {"section [Key*IndexLeft] is never read"}},
    // A file that is no text gets one word, whatever noise is in it.
    {testing::Bytes("MZ\x90\0\x03\0\0\0[SetSpec]\nLeft=1\n[x]\n"),
     {"the file is not text (it holds NUL bytes): a settings file is plain text"}},
    {"[SetSpec]\n\x01\x02\x03\x04\x05=\x06\x07\x08\x0E\x0F\n[a]\n",
     {"the file is not text (10 of its 26 bytes are control characters)"}},
    // UTF-16 without its mark is told as such.
    {testing::Bytes("[\0S\0e\0t\0S\0p\0e\0c\0]\0\n\0E\0C\0B\0=\0"
                    "0\0\n\0"),
     {"the file looks like UTF-16 little-endian without its byte order mark"}},
    {testing::Bytes("\0[\0S\0e\0t\0S\0p\0e\0c\0]\0\n\0E\0C\0B\0=\0"
                    "0\0\n"),
     {"the file looks like UTF-16 big-endian without its byte order mark"}},
    // UTF-16 holds NUL bytes, and is text.
    {testing::Bytes("\xFF\xFE[\0S\0e\0t\0S\0p\0e\0c\0]\0\n\0E\0C\0B\0=\0"
                    "0\0\n\0"),
     {}},
};

TEST(Check, WarnsAboutWhatAnAuthorLikelyGotWrong) {
    const bool wine = testing::RunningUnderWine();
    const TempDir dir;
    for (const CheckCase& c : kMistakes) {
        const auto file = dir.Write("Dravenlox.ini", c.ini);
        const CheckReport r = CheckSettingsFile(Utf8FromPath(file));
        const auto& expected = (wine && c.wine) ? *c.wine : c.warnings;
        SCOPED_TRACE(c.ini + (wine && c.wine ? " (as Wine reads it)" : ""));
        std::vector<std::string> said;
        for (const Warning& warning : r.warnings) {
            said.push_back(English(WarningMessage(warning)));
        }
        ASSERT_EQ(said.size(), expected.size()) << ::testing::PrintToString(said);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(StartsLike(said[i], expected[i])) << said[i];
        }
    }
}

struct MarkCase {
    const char* ini;
    const char* from_file; // the names marked as read from the file
    const char* values;    // what check lists, name=value
};

// A value counts as from the file only when the module took it from there.
TEST(Check, MarksWhatCameFromTheFile) {
    const MarkCase cases[] = {
        // An empty count is no count; the right key on the left key's code is
        // not taken.
        {"[SetSpec]\nLeftKeySw=\nRightKeySw=2\n[KeyAssign]\nTurnLeft=G\nTurnRight=G\n",
         "SetSpec/RightKeySw KeyAssign/TurnLeft ",
         "SetSpec/RightKeySw=2 KeyAssign/TurnLeft=G (10) KeyAssign/TurnRight=E (8) "},
        // Both keys E: the right key keeps its default, which is E as well.
        {"[KeyAssign]\nTurnLeft=E\nTurnRight=E\n", "KeyAssign/TurnLeft ",
         "KeyAssign/TurnLeft=E (8) KeyAssign/TurnRight=E (8) "},
        // A key name that names no key is not the file's.
        {"[KeyAssign]\nTurnLeft=e\nTurnRight=F\n", "KeyAssign/TurnRight ",
         "KeyAssign/TurnLeft=D (7) KeyAssign/TurnRight=F (9) "},
        // One position value of two is enough to mark the table.
        {"[SetSpec]\nECB=0\nLeftKeySw=2\n[KeyIndexLeft]\n2=5\n",
         "SetSpec/ECB SetSpec/LeftKeySw KeyIndexLeft ",
         "SetSpec/ECB=0 (interlock off) SetSpec/LeftKeySw=2 KeyIndexLeft=[-1, 5] "},
        // A long table shows its runs by their ends.
        {"[SetSpec]\nRightKeySw=20\n[KeyIndexRight]\n13=0\n", "SetSpec/RightKeySw KeyIndexRight ",
         "SetSpec/RightKeySw=20 KeyIndexRight=[1..12, 0, 14..20] "},
        {"[SetSpec]\nLeftKeySw=1024\n", "SetSpec/LeftKeySw ",
         "SetSpec/LeftKeySw=1024 KeyIndexLeft=[-1..-1024] "},
    };
    const TempDir dir;
    for (const MarkCase& c : cases) {
        const CheckReport r = CheckSettingsFile(Utf8FromPath(dir.Write("Dravenlox.ini", c.ini)));
        std::string from_file;
        std::string values;
        for (const CheckedSetting& v : r.values) {
            if (v.from_file) {
                from_file += v.name + " ";
            }
            if (std::string_view(c.values).find(v.name + "=") != std::string_view::npos) {
                values += v.name + "=" + English(ValueMessage(v)) + " ";
            }
        }
        EXPECT_EQ(from_file, c.from_file) << c.ini;
        EXPECT_EQ(values, c.values) << c.ini;
    }
}

TEST(Check, AFileThatCannotBeReadIsSaidSoInItsOwnWords) {
    const TempDir dir;
    std::filesystem::create_directories(dir.path() / "Folder.ini");
    std::vector<std::pair<std::filesystem::path, const char*>> cases = {
        {dir.path() / "Dravenlox.ini", "there is no such file"},
        {dir.path() / "Folder.ini", "it is a folder, not a file"},
        {dir.path() / "Nowhere" / "Dravenlox.ini", "there is no such file"},
    };
    // What the system refuses is said in the tool's own words.
#ifdef _WIN32
    // A file another program holds open, sharing it with no one.
    const auto held = dir.Write("Held.ini", "[SetSpec]\r\n");
    const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    cases.emplace_back(held, "it cannot be opened: another program has it open");
#else
    cases.emplace_back(dir.path() / std::string(5000, 'd') / "Dravenlox.ini",
                       "it cannot be opened: its path is too long for the system");
#endif
#ifndef _WIN32
    // A socket is there, and no file can be opened on it.
    const auto socket_path = dir.path() / "socket.ini";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    cases.emplace_back(socket_path, "it cannot be opened");
#endif
    for (const auto& [path, words] : cases) {
        const CheckReport r = CheckSettingsFile(Utf8FromPath(path));
        ASSERT_FALSE(r.Readable()) << path;
        const std::string why = English(ReadErrorMessage(r));
        EXPECT_TRUE(why.starts_with(words)) << path << ": " << why;
        EXPECT_TRUE(r.values.empty());
        std::ostringstream text;
        PrintReport(r, text);
        EXPECT_EQ(text.str(), "cannot check " + Utf8FromPath(path) + ": " + why + "\n");
        std::ostringstream json;
        PrintReportJson(r, json);
        EXPECT_NE(json.str().find("\"found\":false"), std::string::npos) << json.str();
    }
#ifdef _WIN32
    CloseHandle(holder);
#else
    close(fd);
#endif
}

// Tens of thousands of keys beyond the count, none next to another: one
// warning, its list cut short on the terminal and whole in JSON, made
// without a frame of the stack for each key.
TEST(Check, FortyThousandStrayKeysAreOneShortLine) {
    std::string ini = "[SetSpec]\nRightKeySw=1\n[KeyIndexRight]\n";
    for (int n = 3; n < 3 + 2 * 40000; n += 2) {
        ini += std::to_string(n) + "=0\n";
    }
    const CheckReport r = CheckSettings(ini, "x.ini");
    ASSERT_EQ(r.warnings.size(), 2U);
    std::ostringstream text;
    PrintReport(r, text);
    EXPECT_NE(text.str().find("[KeyIndexRight] keys 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25 "
                              "and 39988 more are beyond the count of 1"),
              std::string::npos)
        << text.str().substr(0, 2000);
    EXPECT_LT(text.str().size(), 1000U);
    std::ostringstream json;
    PrintReportJson(r, json);
    const auto report = nlohmann::json::parse(json.str());
    EXPECT_EQ(report["findings"][0]["arguments"]["positions"].size(), 40000U);
    EXPECT_NE(report["warnings"][0].get<std::string>().find(", 80001 are beyond"),
              std::string::npos);
}

TEST(Check, ALongListOfWarningsIsCutShortOnTheTerminalOnly) {
    CheckReport r;
    r.path = "x.ini";
    for (int i = 1; i <= 45; ++i) {
        r.warnings.push_back({WarningId::SectionNeverRead,
                              static_cast<std::uint32_t>(i),
                              {NameArgument("name", "w" + std::to_string(i))}});
    }
    std::ostringstream text;
    PrintReport(r, text);
    EXPECT_NE(text.str().find("45 warnings:\n  section [w1] is never read\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("[w30] is never read\n  ... and 15 more (--json lists them all)\n"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("w31"), std::string::npos);
    std::ostringstream json;
    PrintReportJson(r, json);
    EXPECT_NE(json.str().find("\"section [w45] is never read\""), std::string::npos);
}

struct LayoutCase {
    std::string bytes;
    ini::Encoding encoding;
    bool mark;
    bool utf8;
    const char* line_end;
    std::vector<FileLine> lines;
};

// A file's lines as the reader splits them, in the file's own bytes.
TEST(SettingsText, AFilesLinesAreFoundInItsOwnBytes) {
    const LayoutCase cases[] = {
        {"[s]\r\nk=1", ini::Encoding::Bytes, false, true, "\r\n", {{0, 3, 5}, {5, 8, 8}}},
        {"a\rb\n\nc",
         ini::Encoding::Bytes,
         false,
         true,
         "\r",
         {{0, 1, 2}, {2, 3, 4}, {4, 4, 5}, {5, 6, 6}}},
        {"\xEF\xBB\xBF[s]\n", ini::Encoding::Bytes, true, true, "\n", {{0, 6, 7}}},
        {"; \x89\x45\n", ini::Encoding::Bytes, false, false, "\n", {{0, 4, 5}}},
        {"k=1", ini::Encoding::Bytes, false, true, "\r\n", {{0, 3, 3}}},
        {testing::Bytes("\xFF\xFE[\0s\0]\0\r\0\n\0k\0"),
         ini::Encoding::Utf16LittleEndian,
         false,
         false,
         "\r\n",
         {{2, 8, 12}, {12, 14, 14}}},
        {testing::Bytes("\xFE\xFF\0a\0\n\0b"),
         ini::Encoding::Utf16BigEndian,
         false,
         false,
         "\n",
         {{2, 4, 6}, {6, 8, 8}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const FileLayout layout = LayoutOf(c.bytes);
        EXPECT_EQ(layout.encoding, c.encoding);
        EXPECT_EQ(layout.utf8_mark, c.mark);
        EXPECT_EQ(layout.utf8, c.utf8);
        EXPECT_EQ(layout.line_end, c.line_end);
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].start, c.lines[i].start) << i;
            EXPECT_EQ(layout.lines[i].end, c.lines[i].end) << i;
            EXPECT_EQ(layout.lines[i].next, c.lines[i].next) << i;
        }
    }
}

// What a new file written from an editor's text holds: what Windows reads
// as meant.
TEST(SettingsText, AFileSavedFromTextHasCrLfAndNoByteOrderMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"[s]\nk=1\n", "[s]\r\nk=1\r\n"},         {"[s]\nk=1", "[s]\r\nk=1"},
        {"a\r\nb\rc\n\n", "a\r\nb\r\nc\r\n\r\n"}, {"\xEF\xBB\xBF[s]\n", "[s]\r\n"},
        {"; \xC3\xA9\n", "; \xC3\xA9\r\n"},       {"", ""},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(FileOfText(text), bytes) << ::testing::PrintToString(std::string(text));
    }
}

struct EditCase {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
    const char* edited;
};

// A setting written into the text lands where the reader finds it, and
// nothing else changes.
TEST(SettingsText, ASettingIsWrittenWhereTheReaderFindsIt) {
    const EditCase cases[] = {
        {"a value", "[SetSpec] ; mine\n; the interlock\nECB = 1\nLeftKeySw=2\n", "SetSpec", "ECB",
         "0", "[SetSpec] ; mine\n; the interlock\nECB = 0\nLeftKeySw=2\n"},
        {"a value with text after it", "[KeyAssign]\nTurnRight=H ; right\n", "KeyAssign",
         "TurnRight", "G", "[KeyAssign]\nTurnRight=G\n"},
        // A number takes the place of the number alone: the author's text
        // after it stays.
        {"a number with a comment after it", "[SetSpec]\nRightKeySw=3 ; three\n", "SetSpec",
         "RightKeySw", "4", "[SetSpec]\nRightKeySw=4 ; three\n"},
        {"a number in another base", "[Output]\nKeySwState=0x0C  ; twelve\n", "Output",
         "KeySwState", "-5", "[Output]\nKeySwState=-5  ; twelve\n"},
        {"a quoted value", "[s]\nk=\"5\"\n", "s", "k", "6", "[s]\nk=6\n"},
        {"an empty value", "[s]\nk=\nj=1\n", "s", "k", "6", "[s]\nk=6\nj=1\n"},
        {"a key without =", "[s]\nk\n", "s", "k", "5", "[s]\nk=5\n"},
        {"names in any case", "[setspec]\necb=1\n", "SetSpec", "ECB", "0", "[setspec]\necb=0\n"},
        {"a key the section lacks", "[SetSpec]\nECB=1\n\n[Output]\nKeySwState=3\n", "SetSpec",
         "RightKeySw", "2", "[SetSpec]\nECB=1\nRightKeySw=2\n\n[Output]\nKeySwState=3\n"},
        {"a section without keys", "[KeyIndexLeft]\n; values\n[X]\n", "KeyIndexLeft", "1", "7",
         "[KeyIndexLeft]\n1=7\n; values\n[X]\n"},
        {"the last section", "[s]\nk=1", "s", "j", "2", "[s]\nk=1\nj=2\n"},
        {"a section the text lacks", "[SetSpec]\nECB=1", "Output", "KeySwState", "3",
         "[SetSpec]\nECB=1\n\n[Output]\nKeySwState=3\n"},
        // A new file's lines end as Windows writes them.
        {"no text at all", "", "Output", "KeySwState", "3", "[Output]\r\nKeySwState=3\r\n"},
        {"only the first section of a name is read", "[s]\na=1\n[s]\nk=2\n", "s", "k", "5",
         "[s]\na=1\nk=5\n[s]\nk=2\n"},
        {"only the first key of a name is read", "[s]\nk=1\nk=2\n", "s", "k", "5",
         "[s]\nk=5\nk=2\n"},
        {"a header after a byte order mark is none", "\xEF\xBB\xBF[SetSpec]\nECB=1\n", "SetSpec",
         "ECB", "0", "\xEF\xBB\xBF[SetSpec]\nECB=1\n\n[SetSpec]\nECB=0\n"},
        {"CRLF text gets CRLF lines", "[s]\r\nk=1\r\n", "s", "j", "2", "[s]\r\nk=1\r\nj=2\r\n"},
    };
    for (const EditCase& c : cases) {
        const std::string edited = WithSetting(c.text, c.section, c.key, c.value);
        EXPECT_EQ(edited, c.edited) << c.what;
        ini::Document doc;
        ini::Parse(edited, doc);
        char read[64];
        ini::GetString(doc, c.section, c.key, "", read, sizeof read);
        if (ini::ReadInteger(c.value).used == std::string_view(c.value).size()) {
            EXPECT_EQ(ini::GetInt(doc, c.section, c.key, 99), ini::ParseInteger(c.value)) << c.what;
        } else {
            EXPECT_EQ(std::string(read), c.value) << c.what;
        }
    }
}

struct DataCase {
    std::string ini;
    WarningId id;
    std::uint32_t line;
    // An argument and what it holds, as a number or as text.
    const char* argument;
    std::int64_t number = 0;
    const char* text = nullptr;
};

// A warning is an id, the line it concerns and typed arguments: the text
// as it stands in the file, numbers as numbers.
TEST(Check, WarningsAreDataWithTheirLine) {
    const DataCase cases[] = {
        {"[SetSpec]\nECB=0\nRightKeySw=3 ; three\n", WarningId::TextAfterNumber, 3, "read", 3},
        {"[SetSpec]\nECB=0\nRightKeySw=3 ; three\n", WarningId::TextAfterNumber, 3, "value", 0,
         "3 ; three"},
        {"; a\n\n[Output]\nKeySwState=300\n", WarningId::ElementOutside, 4, "value", 300},
        {"[SetSpec]\nRightKeySw=2\n\n[KeyIndexRight]\n1=5\n3=6\n", WarningId::PositionBeyondCount,
         6, "count", 2},
        {"[SetSpec]\nRightKeySw=3\n[KeyIndexRight]\n2=5\n", WarningId::RightPositionsWithoutValue,
         3, "section", 0, "KeyIndexRight"},
        {"[SetSpec]\n\n[SetSpecs]\n", WarningId::SectionNeverRead, 3, "name", 0, "SetSpecs"},
        {"[KeyAssign]\nTurnLeft=x\nTurnRight=e\n", WarningId::LowerCaseKeyName, 3, "default", 8},
        {"x=1\n[SetSpec]\n[Output\n", WarningId::UnclosedHeader, 3, "line", 3},
        {"x=1\n[SetSpec]\n", WarningId::KeyBeforeSection, 1, "name", 0, "x"},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.ini);
        const CheckReport r = CheckSettings(c.ini, "x.ini");
        const auto w = std::find_if(r.warnings.begin(), r.warnings.end(),
                                    [&](const Warning& found) { return found.id == c.id; });
        ASSERT_NE(w, r.warnings.end());
        EXPECT_EQ(w->line, c.line);
        const auto a = std::find_if(w->arguments.begin(), w->arguments.end(),
                                    [&](const WarningArgument& found) {
                                        return std::string_view(found.name) == c.argument;
                                    });
        ASSERT_NE(a, w->arguments.end());
        if (c.text != nullptr) {
            EXPECT_EQ(a->text, c.text);
        } else {
            EXPECT_EQ(a->number, c.number);
        }
    }
}

// The numbers a form shows are the module's own, position by position,
// defaults included: no words to read back.
TEST(Check, EverySettingIsItsNumber) {
    const CheckReport r = CheckSettings(
        "[SetSpec]\nECB=0\nRightKeySw=12\n[KeyIndexRight]\n5=100\n[KeyAssign]\nTurnLeft=G\n",
        "x.ini");
    auto value = [&](std::string_view name) {
        return *std::find_if(r.values.begin(), r.values.end(),
                             [&](const CheckedSetting& v) { return v.name == name; });
    };
    EXPECT_EQ(value("SetSpec/ECB").number, 0);
    EXPECT_EQ(value("KeyAssign/TurnLeft").number, 10);
    EXPECT_EQ(value("KeyAssign/TurnRight").number, 8);
    EXPECT_EQ(value("Output/KeySwState").number, 252);
    const CheckedSetting right = value("KeyIndexRight");
    EXPECT_EQ(right.numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 100, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(right.missing, (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
    // The JSON keeps its words and adds the numbers.
    const auto json = ReportJson(r);
    EXPECT_EQ(json["settings"]["KeyIndexRight"]["value"], "[1..4, 100, 6..12]");
    EXPECT_EQ(json["settings"]["KeyIndexRight"]["numbers"][4], 100);
    EXPECT_EQ(json["settings"]["SetSpec/ECB"]["value"], "0 (interlock off)");
    EXPECT_EQ(json["settings"]["SetSpec/ECB"]["number"], 0);
    EXPECT_EQ(json["findings"][0]["id"], "right-positions-without-value");
    EXPECT_EQ(json["findings"][0]["line"], 4);
    EXPECT_EQ(json["warnings"].size(), json["findings"].size());
}

// A file of thousands of position keys for a count of 1024 is told in a
// screenful: one line for the keys beyond the count, the table by its runs.
TEST(Check, ThousandsOfKeysWithOneFaultAreOneLine) {
    std::string ini = "[SetSpec]\nLeftKeySw=1024\n[KeyIndexLeft]\n";
    for (int n = 1; n <= 5000; ++n) {
        ini += std::to_string(n) + "=" + std::to_string(-n) + "\n";
    }
    std::ostringstream text;
    PrintReport(CheckSettings(ini, "x.ini"), text);
    const std::string shown = text.str();
    EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 25) << shown;
    EXPECT_NE(shown.find("[KeyIndexLeft] keys 1025..5000 are beyond the count of 1024 "
                         "(SetSpec/LeftKeySw) and never read\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find(" [-1..-1024]\n"), std::string::npos) << shown;
}

#ifdef _WIN32
// A file deeper than the module can name is still read, from its bytes; no
// copy is made or claimed.
TEST(Check, AFileTooDeepForTheModuleIsSaidSo) {
    const TempDir dir;
    auto folder = dir.path();
    while (folder.native().size() < 300) {
        folder /= std::string(40, 'd');
    }
    std::filesystem::create_directories(folder);
    const auto file = folder / "Dravenlox.ini";
    std::ofstream(file, std::ios::binary) << "[SetSpec]\r\nECB=0\r\n";
    const CheckReport r = CheckSettingsFile(Utf8FromPath(file));
    ASSERT_TRUE(r.Readable());
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.front().id, WarningId::PathTooLong);
    EXPECT_EQ(r.settings.ECB, false);
    const std::string said = English(WarningMessage(r.warnings.front()));
    EXPECT_EQ(said.find("copy"), std::string::npos) << said;
}
#endif

struct EncodedFile {
    const char* what;
    std::string bytes;
};

// The files an author may hand the Lab, each with text beyond ASCII in a
// comment: ANSI in code pages 932 and 1252, UTF-8 with and without a mark,
// UTF-16 both ways.
std::vector<EncodedFile> EncodedFiles() {
    const std::string utf16 =
        testing::Bytes("[\0S\0e\0t\0S\0p\0e\0c\0]\0\r\0\n\0;\0 \0\xF3\x53\x6B\x30\xDE\x56\x59\x30"
                       "\r\0\n\0E\0C\0B\0=\0"
                       "1\0\r\0\n\0");
    std::string big = utf16;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) {
        std::swap(big[i], big[i + 1]);
    }
    return {
        {"ANSI 932", "[SetSpec]\r\n; \x89\x45\x82\xC9\x89\xF1\x82\xB7\r\nECB=1\r\n"},
        {"ANSI 1252", "; M\xFCller\n[SetSpec]\nECB=1\n"},
        {"UTF-8", "[SetSpec]\n; \xE5\x8F\xB3\xE3\x81\xAB\nECB=1\n"},
        {"UTF-8, a mark on a comment", "\xEF\xBB\xBF; \xE5\x8F\xB3\r\n[SetSpec]\r\nECB=1\r\n"},
        {"UTF-8, a mark before the header", "\xEF\xBB\xBF[SetSpec]\r\nECB=1\r\n; \xE5\x8F\xB3\r\n"},
        {"UTF-16 little-endian", "\xFF\xFE" + utf16},
        {"UTF-16 big-endian", "\xFE\xFF" + big},
    };
}

// The lines of `bytes`, each with its line end, in the file's own bytes.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (const FileLine& line : LayoutOf(bytes).lines) {
        lines.push_back(bytes.substr(line.start, line.next - line.start));
    }
    return lines;
}

// What the module reads of section/key in `bytes`. Windows reads nothing of
// a big-endian file; its units are turned round to see where the edit went.
std::string ReadBack(std::string bytes, const char* section, const char* key) {
    if (ini::EncodingOf(bytes) == ini::Encoding::Utf16BigEndian) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::swap(bytes[i], bytes[i + 1]);
        }
    }
    ini::Document doc;
    ini::Parse(bytes, doc);
    char read[64];
    ini::GetString(doc, section, key, "", read, sizeof read);
    return read;
}

// A form's edit changes the one line it edits, or adds lines where the
// reader finds them; every other byte stays, in any encoding.
TEST(SettingsText, AnEditKeepsEveryOtherByteInAnyEncoding) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
        std::size_t most_lines_added;
    } edits[] = {
        {"SetSpec", "ECB", "0", 3},
        {"SetSpec", "RightKeySw", "3", 3},
        {"Output", "KeyClSound", "20", 3},
        {"KeyIndexRight", "1", "-7", 3},
    };
    for (const EncodedFile& file : EncodedFiles()) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(file.what) + ": " + edit.section + "/" + edit.key);
            const std::string edited = WithSetting(file.bytes, edit.section, edit.key, edit.value);
            EXPECT_EQ(ini::EncodingOf(edited), ini::EncodingOf(file.bytes));
            EXPECT_EQ(edited.starts_with(ini::kUtf8Mark), file.bytes.starts_with(ini::kUtf8Mark));
            EXPECT_EQ(ReadBack(edited, edit.section, edit.key), edit.value);
            // The lines before and after the change are the file's own.
            const std::vector<std::string> was = LinesOf(file.bytes);
            const std::vector<std::string> now = LinesOf(edited);
            std::size_t same_before = 0;
            while (same_before < std::min(was.size(), now.size()) &&
                   was[same_before] == now[same_before]) {
                ++same_before;
            }
            std::size_t same_after = 0;
            while (same_after < std::min(was.size(), now.size()) - same_before &&
                   was[was.size() - 1 - same_after] == now[now.size() - 1 - same_after]) {
                ++same_after;
            }
            EXPECT_LE(was.size() - same_before - same_after, 1U);
            EXPECT_LE(now.size() - same_before - same_after, edit.most_lines_added);
        }
    }
}

// Unticking the interlock in a file whose header stands after a byte order
// mark: the edit lands where Windows reads it, and the module takes it.
TEST(SettingsText, AnEditAfterAByteOrderMarkIsWhatTheModuleReads) {
    const std::string bytes = "\xEF\xBB\xBF[SetSpec]\r\nECB=1\r\nLeftKeySw=2\r\n";
    const std::string edited = WithSetting(bytes, "SetSpec", "ECB", "0");
    ini::Document doc;
    ini::Parse(edited, doc);
    PluginSettings s;
    LoadSettings(doc, s);
    EXPECT_FALSE(s.ECB);
    EXPECT_EQ(s.LeftKeySw, 0); // never read, before the edit as after it
    EXPECT_TRUE(edited.starts_with(bytes));
}

struct BeyondCase {
    std::string bytes;
    std::uint32_t first;
    ini::LineKind first_kind;
    std::uint32_t read;
    ini::LineKind read_kind;
};

// Where saved bytes hold characters beyond ASCII, by the reader's own rule
// of what a line is.
TEST(SettingsText, CharactersBeyondAsciiAreFoundByTheReadersRules) {
    using K = ini::LineKind;
    const BeyondCase cases[] = {
        {"[SetSpec]\r\nECB=0\r\n", 0, K::Blank, 0, K::Blank},
        {"\xEF\xBB\xBF[SetSpec]\r\n", 0, K::Blank, 0, K::Blank},
        {"; M\xC3\xBC\r\n[s]\r\n  # \xE8\xBB\x8A\r\n", 1, K::Comment, 0, K::Blank},
        {"; M\xC3\xBC\r\n[s]\r\nk=\xEF\xBC\xA8\r\n", 1, K::Comment, 3, K::Key},
        {"[s\xC3\xA9]\r\n", 1, K::Header, 1, K::Header},
        {testing::Bytes("\xFF\xFE;\0\xE9\0\n\0k\0=\0\xE9\0"), 1, K::Comment, 2, K::Key},
    };
    for (const BeyondCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const BeyondAscii found = FindBeyondAscii(c.bytes);
        EXPECT_EQ(found.first, c.first);
        EXPECT_EQ(found.read, c.read);
        if (c.first != 0) {
            EXPECT_EQ(found.first_kind, c.first_kind);
        }
        if (c.read != 0) {
            EXPECT_EQ(found.read_kind, c.read_kind);
        }
    }
}

} // namespace
} // namespace dravenlox::workbench
