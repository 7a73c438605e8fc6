// The settings load against small files, through the platform's profile
// functions: the system's own on Windows, our reader elsewhere. The same
// expectations hold for both.
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "test_support.h"

namespace dravenlox {
namespace {

using testing::TempDir;
using Table = std::vector<std::int32_t>;
using NativeString = std::basic_string<PathChar>;

// An ASCII path in the platform's own characters.
NativeString Native(const std::string& ascii) {
    // Widens each byte to a PathChar one for one, with no encoding conversion, so it is only right
    // for ASCII text such as the fixed paths these tests use.
    return NativeString(ascii.begin(), ascii.end());
}

// The file is rewritten under the fixed settings name each time, replacing the previous case's
// file, and loaded into a freshly constructed PluginSettings so that no earlier value can carry
// over.
PluginSettings LoadFrom(const TempDir& dir, std::string_view ini) {
    const auto file = dir.Write(kSettingsFileName, ini);
    PluginSettings s;
    LoadSettings(file.c_str(), s);
    return s;
}

// Compares the ten fields one by one against testing::DefaultSettings, position tables included; a
// field added to PluginSettings is not covered here unless it is listed below.
void ExpectDefaults(const PluginSettings& s) {
    const PluginSettings d = testing::DefaultSettings();
    EXPECT_EQ(s.ECB, d.ECB);
    EXPECT_EQ(s.LeftKeySw, d.LeftKeySw);
    EXPECT_EQ(s.RightKeySw, d.RightKeySw);
    EXPECT_EQ(s.KeySwState, d.KeySwState);
    EXPECT_EQ(s.KeyClSound, d.KeyClSound);
    EXPECT_EQ(s.KeyOpSound, d.KeyOpSound);
    EXPECT_EQ(s.TurnLeft, d.TurnLeft);
    EXPECT_EQ(s.TurnRight, d.TurnRight);
    EXPECT_EQ(s.KeyIndexLeft, d.KeyIndexLeft);
    EXPECT_EQ(s.KeyIndexRight, d.KeyIndexRight);
}

TEST(Settings, NoFileNoPathOrAnEmptyFileGiveTheDefaults) {
    const TempDir dir;
    PluginSettings s;
    LoadSettings((dir.path() / kSettingsFileName).c_str(), s);
    ExpectDefaults(s);
    PluginSettings t;
    LoadSettings(nullptr, t);
    ExpectDefaults(t);
    PluginSettings u;
    // A one-element array holding only the terminator: an empty path, which is a different case
    // from the null pointer above.
    const PathChar empty[] = {0};
    LoadSettings(empty, u);
    ExpectDefaults(u);
    ExpectDefaults(LoadFrom(dir, ""));
    // ECB under an unknown section is not picked up: a key counts only inside its own section.
    ExpectDefaults(LoadFrom(dir, "[Other]\nECB=0\n"));
}

TEST(Settings, EveryKeyIsRead) {
    const TempDir dir;
    const PluginSettings s = LoadFrom(dir, "[SetSpec]\n"
                                           "ECB=0\n"
                                           "LeftKeySw=2\n"
                                           "RightKeySw=3\n"
                                           "[Output]\n"
                                           "KeySwState=100\n"
                                           "KeyClSound=20\n"
                                           "KeyOpSound=21\n"
                                           "[KeyIndexLeft]\n"
                                           "1=-5\n"
                                           "2=-6\n"
                                           "[KeyIndexRight]\n"
                                           "1=5\n"
                                           "2=6\n"
                                           "3=7\n"
                                           "[KeyAssign]\n"
                                           "TurnLeft=A1\n"
                                           "TurnRight=L\n");
    // ECB=0 reads as false, and the key names map to codes by the same table the turn-key cases
    // below use: A1 is 1 and L is 15.
    EXPECT_FALSE(s.ECB);
    EXPECT_EQ(s.LeftKeySw, 2);
    EXPECT_EQ(s.RightKeySw, 3);
    EXPECT_EQ(s.KeySwState, 100);
    EXPECT_EQ(s.KeyClSound, 20);
    EXPECT_EQ(s.KeyOpSound, 21);
    EXPECT_EQ(s.KeyIndexLeft, (Table{-5, -6}));
    EXPECT_EQ(s.KeyIndexRight, (Table{5, 6, 7}));
    EXPECT_EQ(s.TurnLeft, 1);
    EXPECT_EQ(s.TurnRight, 15);
}

struct TableCase {
    const char* ini;
    Table left, right;
};

TEST(Settings, PositionTablesHoldExactlyTheirCounts) {
    // Worked from the cases: a missing left entry i defaults to -i (count 3 with only 2=40 gives
    // -1, 40, -3) and a missing right entry to i; entries past the count are dropped (4=10 with a
    // count of 3); a count of 0 or below gives an empty table; the right count defaults to 1; keys
    // "-1" and "01" match nothing; and values accept hex, so 0x10 reads as 16.
    const TableCase cases[] = {
        {"[SetSpec]\nLeftKeySw=3\n[KeyIndexLeft]\n2=40\n", {-1, 40, -3}, {1}},
        {"[SetSpec]\nRightKeySw=3\n[KeyIndexRight]\n3=9\n4=10\n", {}, {1, 2, 9}},
        {"[SetSpec]\nRightKeySw=0\n[KeyIndexRight]\n1=9\n", {}, {}},
        {"[SetSpec]\nLeftKeySw=-4\nRightKeySw=-1\n", {}, {}},
        // Keys are plain decimal: no sign, no leading zero.
        {"[SetSpec]\nLeftKeySw=2\n[KeyIndexLeft]\n-1=7\n01=8\n", {-1, -2}, {1}},
        {"[SetSpec]\nLeftKeySw=1\n[KeyIndexLeft]\n1=0x10\n", {16}, {1}},
    };
    const TempDir dir;
    for (const TableCase& c : cases) {
        const PluginSettings s = LoadFrom(dir, c.ini);
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(s.KeyIndexLeft, c.left);
        EXPECT_EQ(s.KeyIndexRight, c.right);
        // Each count must equal its table's size after loading, so a negative count such as -4
        // reads back as 0 rather than staying negative.
        EXPECT_EQ(s.LeftKeySw, static_cast<std::int32_t>(c.left.size()));
        EXPECT_EQ(s.RightKeySw, static_cast<std::int32_t>(c.right.size()));
    }
}

// Both counts are clamped to kMaxKeyPositions; the left table is filled with defaults down to
// -1024, while the right table keeps 1024=77 and ignores 1025, which lies past the cap.
TEST(Settings, HugeCountsAreCappedSoALoadStaysSmall) {
    const TempDir dir;
    const PluginSettings s =
        LoadFrom(dir, "[SetSpec]\nLeftKeySw=2147483647\nRightKeySw=99999\n[KeyIndexRight]\n"
                      "1024=77\n1025=78\n");
    EXPECT_EQ(s.LeftKeySw, kMaxKeyPositions);
    EXPECT_EQ(s.RightKeySw, kMaxKeyPositions);
    ASSERT_EQ(s.KeyIndexLeft.size(), 1024U);
    ASSERT_EQ(s.KeyIndexRight.size(), 1024U);
    EXPECT_EQ(s.KeyIndexLeft.back(), -1024);
    EXPECT_EQ(s.KeyIndexRight.back(), 77);
}

struct KeyCase {
    const char* ini;
    std::int32_t left, right;
};

TEST(Settings, TurnKeysByNameWithTheRightKeyNeverOnTheLeftKeysCode) {
    // By the cases, the codes are S 0, A1 1, A2 2, B1 3, B2 4, C1 5, C2 6, D 7, E 8, F 9, G 10, H
    // 11, I 12, J 13, K 14; defaults are 7 and 8. A right key equal to the left one is rejected
    // and stays at 8, but a left key may take 8. Quotes and blanks around a name are removed, and
    // an empty or unknown name keeps the default.
    const KeyCase cases[] = {
        {"", 7, 8},
        {"TurnLeft=S\nTurnRight=A2\n", 0, 2},
        {"TurnLeft=B1\nTurnRight=B2\n", 3, 4},
        {"TurnLeft=C1\nTurnRight=C2\n", 5, 6},
        {"TurnLeft=G\nTurnRight=H\n", 10, 11},
        {"TurnLeft=I\nTurnRight=J\n", 12, 13},
        {"TurnLeft=K\nTurnRight=F\n", 14, 9},
        {"TurnLeft=E\n", 8, 8},              // both on code 8
        {"TurnLeft=F\nTurnRight=F\n", 9, 8}, // right ignored, keeps 8
        {"TurnRight=D\n", 7, 8},             // equals the default left key
        {"TurnRight=e\n", 7, 8},             // names are case-sensitive
        {"TurnRight=E1\n", 7, 8},
        {"TurnRight=EE\n", 7, 8},
        {"TurnRight=NULL\n", 7, 8},
        {"TurnLeft=A10\n", 7, 8},              // only three characters are read: "A10"
        {"TurnLeft=A1 (brake stand)\n", 7, 8}, // "A1 " is no name
        {"TurnLeft=\"G\"\nTurnRight='H'\n", 10, 11},
        {"TurnLeft= G \nTurnRight=\tH\n", 10, 11},
        {"TurnLeft=\n", 7, 8},
    };
    const TempDir dir;
    for (const KeyCase& c : cases) {
        const PluginSettings s = LoadFrom(dir, std::string("[KeyAssign]\n") + c.ini);
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(s.TurnLeft, c.left);
        EXPECT_EQ(s.TurnRight, c.right);
    }
}

// A second load into the same struct resets every field the new file leaves out: ECB returns to
// true, LeftKeySw to 0 with an empty table. In the first load, RightKeySw=3 with no table section
// gives the default entries {1, 2, 3}.
TEST(Settings, ALoadRewritesEverythingFromTheFileAsItIsNow) {
    const TempDir dir;
    PluginSettings s = LoadFrom(dir, "[SetSpec]\nRightKeySw=3\nLeftKeySw=2\nECB=0\n");
    ASSERT_EQ(s.KeyIndexRight, (Table{1, 2, 3}));
    const auto file = dir.Write(kSettingsFileName, "[SetSpec]\nRightKeySw=2\n[KeyIndexRight]\n"
                                                   "1=5\n2=6\n");
    LoadSettings(file.c_str(), s);
    EXPECT_EQ(s.KeyIndexRight, (Table{5, 6}));
    EXPECT_TRUE(s.KeyIndexLeft.empty());
    EXPECT_EQ(s.LeftKeySw, 0);
    EXPECT_TRUE(s.ECB);
}

// Only LeftKeySw and KeySwState are checked per format case; between them they show whether each
// of the two sections was found.
struct Read {
    std::int32_t left;  // LeftKeySw as read (default 0)
    std::int32_t state; // KeySwState as read (default 252)
};

struct FormatCase {
    const char* name;
    std::string ini;
    Read windows;             // as Windows reads it, and our reader with it
    // Empty except where Wine's profile reader gives an answer different from the Windows one.
    std::optional<Read> wine; // where Wine reads it otherwise
};

// The INI rules a settings file relies on, the same for Windows and our
// reader. Under Wine the platform's reader is Wine's, which differs from
// Windows in a few cases: there, Wine's own answer is expected.
TEST(Settings, FileFormatRules) {
    // Worked differences: a BOM glued to the first header hides [SetSpec] from Windows (left stays
    // 0) while [Output] is still read; big-endian UTF-16 is not decoded there at all; an empty
    // value gives the default 252, but "abc" gives 0; and with a duplicate key, the first value
    // wins.
    const FormatCase cases[] = {
        {"plain", "[SetSpec]\nLeftKeySw=2\n[Output]\nKeySwState=3\n", {2, 3}, {}},
        {"names in any case", "[setspec]\nleftkeysw=2\n[OUTPUT]\nKEYSWSTATE=3\n", {2, 3}, {}},
        {"blanks around names and values", "  [SetSpec]  \n  LeftKeySw  =  2  \n", {2, 252}, {}},
        {"CRLF", "[SetSpec]\r\nLeftKeySw=2\r\n[Output]\r\nKeySwState=3\r\n", {2, 3}, {}},
        {"CR alone", "[SetSpec]\rLeftKeySw=2\r[Output]\rKeySwState=3", {2, 3}, {}},
        {"no newline at the end", "[SetSpec]\nLeftKeySw=2", {2, 252}, {}},
        {"UTF-8 BOM before the first header",
         "\xEF\xBB\xBF[SetSpec]\nLeftKeySw=2\n[Output]\n"
         "KeySwState=3\n",
         {0, 3},
         Read{2, 3}},
        {"UTF-8 BOM on a line of its own", "\xEF\xBB\xBF\n[SetSpec]\nLeftKeySw=2\n", {2, 252}, {}},
        {"UTF-16 (little-endian)",
         testing::Bytes("\xFF\xFE[\0S\0e\0t\0S\0p\0e\0c\0]\0\n\0L\0e\0f\0t\0K\0e\0y\0S\0w\0"
                        "=\0"
                        "2\0"),
         {2, 252},
         {}},
        {"UTF-16 (big-endian)",
         testing::Bytes("\xFE\xFF\0[\0O\0u\0t\0p\0u\0t\0]\0\n\0K\0e\0y\0S\0w\0S\0t\0a\0t\0e"
                        "\0=\0"
                        "3"),
         {0, 252},
         Read{0, 3}},
        {"header without ']'",
         "[SetSpec]\nLeftKeySw=2\n[Output   \nKeySwState=3\n",
         {2, 3},
         Read{2, 252}},
        {"header name ends at the first ']'", "[Output]]\nKeySwState=3\n", {0, 3}, Read{0, 252}},
        {"text after a header", "[SetSpec] ; the key [x]\nLeftKeySw=2\n", {2, 252}, Read{0, 252}},
        {"quoted value", "[SetSpec]\nLeftKeySw=\"2\"\n", {2, 252}, {}},
        {"first duplicate key wins", "[SetSpec]\nLeftKeySw=2\nLeftKeySw=3\n", {2, 252}, {}},
        {"empty value reads the default", "[Output]\nKeySwState=\n", {0, 252}, {}},
        {"text after digits", "[SetSpec]\nLeftKeySw=2 positions\n", {2, 252}, {}},
        {"no digits", "[Output]\nKeySwState=abc\n", {0, 0}, {}},
        {"hex", "[Output]\nKeySwState=0x10\n", {0, 16}, {}},
        {"key without '='", "[SetSpec]\nLeftKeySw\n", {0, 252}, {}},
        {"comment line", "[SetSpec]\n;LeftKeySw=2\n", {0, 252}, {}},
        {"key outside its section", "[Output]\nLeftKeySw=2\n", {0, 252}, {}},
        {"binary junk around",
         testing::Bytes("\x01\xFF\x00\x80\n[SetSpec]\nLeftKeySw=2\n\xFE\x00\n"),
         {2, 252},
         {}},
    };
    const bool wine = testing::RunningUnderWine();
    const TempDir dir;
    for (const FormatCase& c : cases) {
        const PluginSettings s = LoadFrom(dir, c.ini);
        // Wine's expectation is used only when running under Wine and the case gives one; in every
        // other case the Windows answer is the one expected.
        const Read expected = (wine && c.wine) ? *c.wine : c.windows;
        SCOPED_TRACE(::testing::Message()
                     << c.name << (wine && c.wine ? " (as Wine reads it)" : ""));
        EXPECT_EQ(s.LeftKeySw, expected.left);
        EXPECT_EQ(s.KeySwState, expected.state);
    }
}

// PathBeside keeps the module's folder and replaces the file name with kSettingsFileName, whatever
// the module itself is called.
TEST(Settings, SettingsPathIsBesideTheModuleUnderAFixedName) {
#ifdef _WIN32
    const char* module = "C:\\Sim\\Plugins\\Renamed.dll";
    const char* expected = "C:\\Sim\\Plugins\\Dravenlox.ini";
#else
    const char* module = "/sim/plugins/Renamed.so";
    const char* expected = "/sim/plugins/Dravenlox.ini";
#endif
    PathChar out[kPathCapacity];
    ASSERT_TRUE(PathBeside(Native(module).c_str(), kSettingsFileName, out, kPathCapacity));
    EXPECT_EQ(NativeString(out), Native(expected));
    // A bare name with no folder part gives no path: the call returns false and leaves out empty.
    EXPECT_FALSE(
        PathBeside(Native("Dravenlox.dll").c_str(), kSettingsFileName, out, kPathCapacity));
    EXPECT_EQ(NativeString(out), NativeString{});
}

TEST(Settings, AFolderTooLongForTheSettingsPathGivesNoPathNeverACutOne) {
    // Room for the folder and the file name, then one character more.
    const std::size_t name = std::string_view(kSettingsFileName).size();
#ifdef _WIN32
    const std::string root = "C:\\";
    const char sep = '\\';
#else
    const std::string root = "/";
    const char sep = '/';
#endif
    // The first folder length leaves exactly one place for the terminator after the settings name;
    // the second is one character too long for it.
    for (const std::size_t folder : {kPathCapacity - 1 - name, kPathCapacity - name}) {
        std::string module = root;
        // Adds runs of at most 100 'd' characters, each followed by a separator; each part is
        // sized so the last separator ends at exactly `folder` characters, and the settings path
        // is therefore folder + name long.
        while (module.size() < folder) {
            const std::size_t part = std::min<std::size_t>(100, folder - module.size() - 1);
            module += std::string(part, 'd') + sep;
        }
        module += "m.dll";
        PathChar out[kPathCapacity];
        // Fits only if folder + name < kPathCapacity, which leaves room for the terminator; the
        // first length passes and the second fails by one.
        const bool fits = folder + name < kPathCapacity;
        EXPECT_EQ(PathBeside(Native(module).c_str(), kSettingsFileName, out, kPathCapacity), fits)
            << folder;
        // On failure the output is the empty string, never a cut-off path that could point at some
        // other file.
        EXPECT_EQ(NativeString(out).size(), fits ? folder + name : 0U);
    }
}

} // namespace
} // namespace dravenlox
