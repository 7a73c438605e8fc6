// The host stand-in: session lines it must refuse, settings files it must
// warn about, and modules it cannot use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "module_loader.h"
#include "recording.h"
#include "reference.h"
#include "runner.h"
#include "session.h"
#include "settings/ini_reader.h"
#include "settings_text.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace dravenlox::standin {
namespace {

using testing::TempDir;

// What a message says in English, as the tests read it.
std::string English(const Message& message) {
    return Words(message, kEnglish);
}
std::string English(const SessionError& error) {
    return Words(error, kEnglish);
}

TEST(Session, ParsesEveryCommand) {
    std::vector<Command> c;
    SessionError error;
    ASSERT_TRUE(ParseSession("# a comment\n\nvehicle 8\ninitialize\npower 3 # trailing\n"
                             "brake -1\nreverser +1\nkey E\nkey 15\nkeyup A1\nframe\nframes 3\n"
                             "version\nexpect brake=9 panel[252]=- sound[0]=-2\n",
                             "s", c, error))
        << English(error);
    ASSERT_EQ(c.size(), 12U);
    EXPECT_EQ(c[0].op, Op::Vehicle);
    EXPECT_EQ(c[0].value, 8);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[2].value, 3);
    EXPECT_EQ(c[3].value, -1);
    EXPECT_EQ(c[4].value, 1);
    EXPECT_EQ(c[5].value, 8);
    EXPECT_EQ(c[6].value, 15);
    EXPECT_EQ(c[7].op, Op::KeyUp);
    EXPECT_EQ(c[9].value, 3);
    ASSERT_EQ(c[11].expects.size(), 3U);
    EXPECT_TRUE(c[11].expects[1].unwritten);
    EXPECT_EQ(c[11].expects[1].index, 252);
    EXPECT_EQ(c[11].expects[2].value, -2);
}

TEST(Session, BadLinesStopWithFileLineAndReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame\nfly 3\n", "s:2: unknown command 'fly'"},
        {"settings\n", "s:1: 'settings' takes a file name"},
        {"vehicle 8\nsettings a.ini\n", "s:2: 'settings' must come once, before any call"},
        {"settings a.ini\nsettings b.ini\n", "s:2: 'settings' must come once, before any call"},
        {"power\n", "s:1: 'power' takes one argument"},
        {"power 3 4\n", "s:1: 'power' takes one argument"},
        {"frame 2\n", "s:1: 'frame' takes no argument"},
        {"brake 12x\n", "s:1: '12x' is not a whole number"},
        {"brake 99999999999\n", "s:1: '99999999999' is not a whole number"},
        {"frames 0\n", "s:1: 'frames' takes a count of at least 1"},
        {"key e\n", "s:1: 'e' is no key"},
        {"key 16\n", "s:1: '16' is no key"},
        {"expect brake=9\n", "s:1: 'expect' checks the frame just run, and no frame has run yet"},
        {"frame\nexpect\n", "s:2: 'expect' needs at least one name=value"},
        {"frame\nexpect brake\n", "s:2: expectation 'brake' needs the form name=value"},
        {"frame\nexpect speed=3\n", "s:2: expectation 'speed=3': expected brake, power"},
        {"frame\nexpect panel[256]=1\n", "s:2: expectation 'panel[256]=1': the element must be"},
        {"frame\nexpect brake=-\n", "s:2: expectation 'brake=-': only panel and sound"},
        {"frame\nexpect sound[1]=x\n", "s:2: expectation 'sound[1]=x': 'x' is not a whole number"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<Command> c;
        SessionError error;
        EXPECT_FALSE(ParseSession(text, "s", c, error)) << text;
        EXPECT_TRUE(English(error).starts_with(message)) << text << "\n  gave: " << English(error);
    }
}

TEST(Session, ASettingsLineKeepsItsBlanks) {
    std::vector<Command> c;
    SessionError error;
    ASSERT_TRUE(
        ParseSession("settings  My Train (v2)/Dravenlox.ini  # mine\nframe\n", "s", c, error))
        << English(error);
    ASSERT_EQ(c.size(), 2U);
    EXPECT_EQ(c[0].op, Op::Settings);
    EXPECT_EQ(c[0].file, "My Train (v2)/Dravenlox.ini");
}

struct TellCase {
    const char* what;
    bool ecb;
    std::int32_t turn_left; // the right key is E (8) throughout
    PluginRuntime before;
    std::int32_t key;
    const char* told;
};

// What the stand-in tells of a key press, from the key switch's own records.
TEST(ReferenceKey, AKeyPressIsToldFromTheKeySwitchsOwnRules) {
    auto runtime = [](std::int32_t position, std::int32_t brake, std::int32_t reverser) {
        PluginRuntime r;
        r.KeyPosition = position;
        r.DriverBrake = brake;
        r.DriverReverser = reverser;
        r.EmergencyBrake = 9;
        return r;
    };
    const TellCase cases[] = {
        {"turn", true, 7, runtime(0, 9, 0), 8, "key E: turned 0 -> 1"},
        {"to the left", true, 7, runtime(0, 9, 0), 7, "key D: turned 0 -> -1"},
        {"at the end", true, 7, runtime(2, 9, 0), 8, "key E: held at 2, the last right position"},
        {"at the left end", true, 7, runtime(-1, 9, 0), 7,
         "key D: held at -1, the last left position"},
        {"reverser", true, 7, runtime(0, 9, -1), 8, "key E: refused, reverser not in neutral (-1)"},
        {"reverser, no interlock", false, 7, runtime(0, 3, 1), 8,
         "key E: refused, reverser not in neutral (1)"},
        {"interlock", true, 7, runtime(0, 8, 0), 7,
         "key D: refused, brake 8 is not emergency (9) and the interlock is on"},
        {"no interlock: any brake", false, 7, runtime(0, 3, 0), 8, "key E: turned 0 -> 1"},
        {"other key", true, 7, runtime(0, 9, 0), 12, "key I: not a turn key"},
        {"code without a name", true, 7, runtime(0, 9, 0), 99, "key 99: not a turn key"},
        {"one key for both turns", true, 8, runtime(-1, 9, 0), 8,
         "key E: turned left, then right: -1 -> 0"},
        {"one key for both turns, from off", false, 8, runtime(0, 3, 0), 8,
         "key E: turned left, then right: 0 -> 0"},
    };
    for (const TellCase& c : cases) {
        PluginSettings s;
        s.ECB = c.ecb;
        s.LeftKeySw = 1;
        s.RightKeySw = 2;
        s.KeyIndexLeft = {-1};
        s.KeyIndexRight = {1, 2};
        s.TurnLeft = c.turn_left;
        s.TurnRight = 8;
        PluginRuntime after = c.before;
        KeyDown(s, after, c.key);
        EXPECT_EQ(English(DescribeKeyDown(s, c.before, after, c.key)), c.told) << c.what;
    }
}

struct ReachCase {
    const char* what;
    PluginSettings settings;
    std::int32_t close, open;
    std::vector<std::string> lines;
    bool close_met, open_met;
};

// The lines that bring a module just loaded, in a run begun as the
// simulator begins one, to given sound commands, as the key switch itself
// answers them; as near as calls can come where they cannot.
TEST(Recording, LinesThatBringAFreshModuleToItsSoundCommands) {
    using Lines = std::vector<std::string>;
    PluginSettings no_positions = testing::DefaultSettings();
    no_positions.RightKeySw = 0;
    no_positions.KeyIndexRight.clear();
    PluginSettings no_interlock = testing::DefaultSettings();
    no_interlock.ECB = false;
    const ReachCase cases[] = {
        {"as loaded", testing::DefaultSettings(), 0, 0, Lines{}, true, true},
        {"a frame", testing::DefaultSettings(), 2, 2, Lines{"frame"}, true, true},
        {"a turn needs neutral and emergency", testing::DefaultSettings(), 0, 1,
         Lines{"reverser 0", "brake 9", "key E"}, true, true},
        // Turning left at off with no left positions sounds the closing sound.
        {"a turn left at off", testing::DefaultSettings(), 1, 2,
         Lines{"frame", "reverser 0", "brake 9", "key D"}, true, true},
        {"no interlock, no brake", no_interlock, 0, 1, Lines{"reverser 0", "key E"}, true, true},
        // With no position to turn to, no opening sound is had.
        {"nowhere to turn", no_positions, 2, 1, Lines{"frame"}, true, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReachingLines reach = LinesToReach(c.settings, 8, c.close, c.open);
        EXPECT_EQ(reach.lines, c.lines);
        EXPECT_EQ(reach.close, c.close_met);
        EXPECT_EQ(reach.open, c.open_met);
    }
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

TEST(Check, WarnsAboutWhatAnAuthorLikelyGotWrong) {
    const CheckCase cases[] = {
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
        {"[SetSpec]\nRightKeySw=2\n[KeyIndexRight] ; positions [1..2]\n1=5\n2=6\n",
         {},
         std::vector{"this system's profile functions read this file otherwise than Windows does "
                     "(first at [KeyIndexRight] 1)",
                     "[KeyIndexRight] has no value for position 1, 2"}},
        {"[KeyAssign]\nTurnLeft=EE\n", {"KeyAssign/TurnLeft 'EE' is no key name"}},
        {"[KeyAssign]\nTurnLeft=F\nTurnRight=F\n",
         {"KeyAssign/TurnRight 'F' is the left key's code, so it is ignored"}},
        {"[KeyAssign]\nTurnLeft=E\n", {"both turn keys are E (8)"}},
        {"[SetSpec]\nLeftKeySw=-2\n", {"SetSpec/LeftKeySw is -2: a negative count is read as 0"}},
        {"[SetSpec]\nRightKeySw=5000\n[KeyIndexRight]\n",
         {"SetSpec/RightKeySw is 5000: counts above 1024 are read as 1024",
          "[KeyIndexRight] has no value for position 1..1024: the panel shows the position "
          "number there"}},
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
         {"[KeyIndexLeft] key '-1' is never read: positions are plain numbers",
          "[KeyIndexLeft] has no value for position 1, 3: the panel shows minus"}},
        {"[SetSpec]\nECB=0\n[setspec]\nECB=1\n",
         {"section [setspec] appears again: only its first appearance is read"}},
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
    const bool wine = testing::RunningUnderWine();
    const TempDir dir;
    for (const CheckCase& c : cases) {
        const auto file = dir.Write("Dravenlox.ini", c.ini);
        const CheckReport r = CheckSettings(Utf8FromPath(file));
        const auto& expected = (wine && c.wine) ? *c.wine : c.warnings;
        SCOPED_TRACE(c.ini + (wine && c.wine ? " (as Wine reads it)" : ""));
        std::vector<std::string> said;
        for (const Message& warning : r.warnings) {
            said.push_back(English(warning));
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
        const CheckReport r = CheckSettings(Utf8FromPath(dir.Write("Dravenlox.ini", c.ini)));
        std::string from_file;
        std::string values;
        for (const CheckedValue& v : r.values) {
            if (v.from_file) {
                from_file += v.name + " ";
            }
            if (std::string_view(c.values).find(v.name + "=") != std::string_view::npos) {
                values += v.name + "=" + English(v.value) + " ";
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
        const CheckReport r = CheckSettings(Utf8FromPath(path));
        EXPECT_FALSE(r.file_found) << path;
        ASSERT_TRUE(r.error) << path;
        EXPECT_TRUE(English(*r.error).starts_with(words)) << path << ": " << English(*r.error);
        EXPECT_TRUE(r.values.empty());
        std::ostringstream text;
        PrintReport(r, text, false);
        EXPECT_EQ(text.str(),
                  "cannot check " + Utf8FromPath(path) + ": " + English(*r.error) + "\n");
    }
#ifndef _WIN32
    close(fd);
#endif
}

TEST(Check, ALongListOfWarningsIsCutShortOnTheTerminalOnly) {
    CheckReport r;
    r.path = "x.ini";
    r.file_found = true;
    for (int i = 1; i <= 45; ++i) {
        r.warnings.push_back(Verbatim("w" + std::to_string(i)));
    }
    std::ostringstream text;
    PrintReport(r, text, false);
    EXPECT_NE(text.str().find("45 warnings:\n  w1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("  w30\n  ... and 15 more (--json lists them all)\n"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("w31"), std::string::npos);
    std::ostringstream json;
    PrintReport(r, json, true);
    EXPECT_NE(json.str().find("\"w45\""), std::string::npos);
}

std::string Native(std::string path) {
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
    }
#endif
    return path;
}

TEST(Loader, AModuleWithoutAnExportIsRefusedByName) {
    LoadedModule m;
    Message error;
    EXPECT_FALSE(LoadModule(Native(INCOMPLETE_MODULE), m, error));
    EXPECT_EQ(m.handle, nullptr);
    EXPECT_NE(English(error).find("incomplete_module"), std::string::npos) << English(error);
    EXPECT_NE(English(error).find("missing export SetVehicleSpec"), std::string::npos)
        << English(error);
}

TEST(Loader, AFileThatIsNoModuleIsAnErrorNotACrash) {
    const TempDir dir;
    for (const char* name : {"NotAModule.dll", "NotAModule.so", "empty.dll"}) {
        const auto file = dir.Write(name, std::string(name) == "empty.dll" ? "" : "MZ not really");
        LoadedModule m;
        Message error;
        EXPECT_FALSE(LoadModule(file.string(), m, error)) << name;
        EXPECT_NE(English(error).find(name), std::string::npos) << English(error);
        EXPECT_NE(English(error).find("cannot be loaded"), std::string::npos) << English(error);
    }
    LoadedModule m;
    Message error;
    EXPECT_FALSE(LoadModule((dir.path() / "absent.dll").string(), m, error));
    EXPECT_NE(English(error).find("absent.dll"), std::string::npos) << English(error);
}

struct ShownCase {
    std::string bytes;
    std::string text;
    FileText kind;
};

// What an editor shows of a file's bytes.
TEST(SettingsText, AFileIsShownAsTextWhateverItsEncoding) {
    const ShownCase cases[] = {
        {"[s]\r\nk=1", "[s]\r\nk=1", FileText::Plain},
        {"; \xC3\xA9t\xC3\xA9\n", "; \xC3\xA9t\xC3\xA9\n", FileText::Plain},
        {"\xEF\xBB\xBF[s]\n", "\xEF\xBB\xBF[s]\n", FileText::Utf8Mark},
        {testing::Bytes("\xFF\xFE[\0s\0]\0=\0\x3D\xD8\x00\xDE"), "[s]=\xF0\x9F\x98\x80",
         FileText::Utf16LittleEndian},
        {testing::Bytes("\xFE\xFF\0[\0s\0]\0\n"), "[s]\n", FileText::Utf16BigEndian},
        // An ANSI file: its letters beyond ASCII are no UTF-8.
        {"k=\xE9t\xE9\n", "k=\xEF\xBF\xBDt\xEF\xBF\xBD\n", FileText::NotUtf8},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", FileText::NotUtf8},
        {testing::Bytes("\xFF\xFE\x00\xD8[\0"), "\xEF\xBF\xBD[", FileText::Utf16LittleEndian},
    };
    for (const ShownCase& c : cases) {
        const ShownFile shown = TextOfFile(c.bytes);
        EXPECT_EQ(shown.text, c.text) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(shown.kind, c.kind) << ::testing::PrintToString(c.bytes);
    }
}

// What a file saved from an editor holds: what Windows reads as meant.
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
        {"no text at all", "", "Output", "KeySwState", "3", "[Output]\nKeySwState=3\n"},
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
        EXPECT_EQ(std::string(read), c.value) << c.what;
    }
}

// The built module copied under a name of its own, so that it loads fresh,
// beside no settings file.
struct FreshModule {
    LoadedModule module;
    FreshModule(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        const auto file = folder / name;
        std::filesystem::copy_file(Native(DRAVENLOX_MODULE), file);
        Message error;
        EXPECT_TRUE(LoadModule(Utf8FromPath(file), module, error)) << English(error);
    }
    ~FreshModule() { UnloadModule(module); }
    FreshModule(const FreshModule&) = delete;
    FreshModule& operator=(const FreshModule&) = delete;
};

// Runs session lines through a loaded module.
void RunLines(Runner& r, LoadedModule& m, std::ostringstream& out,
              const std::vector<Command>& commands) {
    r.api = &m.api;
    r.out = &out;
    r.err = &out;
    r.reference.settings_file = m.settings_file;
    for (const Command& c : commands) {
        Execute(r, c);
    }
}

// The line the module sends at Initialize names the settings file it read,
// whole, in a folder named in any script: also where the system hands the
// line on in its code page, which cannot spell every name (Wine, Windows
// before 10). A copy the tool made is named by the author's file.
TEST(Runner, TheModulesLineNamesTheSettingsFileWhole) {
    const TempDir dir;
    int n = 0;
    for (const char* folder : {"車両データ", "Fahrzeug-Größe", "Поезд (v2)"}) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::string(folder) + (copy ? ", a copy" : ""));
            const auto where = dir.path() / PathFromUtf8(folder) / std::to_string(++n);
            FreshModule m(where, "Dravenlox" + std::to_string(n) + ".m");
            std::ofstream(where / "Dravenlox.ini") << "[SetSpec]\nECB=0\n";
            std::vector<Command> commands;
            SessionError error;
            ASSERT_TRUE(ParseSession("vehicle 8\ninitialize\nframe\n", "s", commands, error));
            Runner r;
            r.reference.settings_shown_as =
                copy ? Utf8FromPath(dir.path() / PathFromUtf8(folder) / "author.ini")
                     : m.module.settings_file;
            std::ostringstream out;
            RunLines(r, m.module, out, commands);
            EXPECT_NE(out.str().find("read " + r.reference.settings_shown_as + ": interlock off"),
                      std::string::npos)
                << out.str();
        }
    }
}

struct ReplayCase {
    const char* what;
    const char* before; // run before the initialize that starts the recording
    const char* prefix; // what the session does first, to match
};

// A recorded run becomes a session that replays, every expectation holding,
// on a module loaded afresh: whatever sound commands the module held when
// the recording began.
TEST(Recording, ASavedSessionReplaysOnAFreshModule) {
    // A run always begins as the simulator begins one; sound commands held
    // from before are reached in a run of their own first.
    const ReplayCase cases[] = {
        {"a module just loaded", "", "# recorded\nvehicle 8\ninitialize\nframe\n"},
        {"frames run before", "vehicle 8\ninitialize\nframe\nframe\n",
         "# recorded\nvehicle 8\ninitialize\n# Brings the module to the sound commands the "
         "recorded run started with.\nframe\ninitialize\nframe\n"},
        {"a key before any initialize", "key S\n",
         "started with.\nreverser 0\nbrake 9\nkey D\ninitialize\nframe\n"},
        {"a frame, then a key", "frame\nkey S\n",
         "started with.\nframe\nreverser 0\nbrake 9\nkey D\ninitialize\nframe\n"},
        // A turn after the last frame leaves an opening sound that the run
        // before reaches too: the first frame checks both sounds.
        {"a turn after the last frame",
         "vehicle 8\ninitialize\nreverser 0\nbrake 9\nframe\nkey E\n",
         "started with.\nframe\nreverser 0\nbrake 9\nkey E\ninitialize\nframe\nexpect "
         "brake=9 power=0 reverser=0 panel[252]=- sound[10]=2 sound[11]=1\n"},
    };
    const std::string run = "vehicle 8\ninitialize\nframe\nreverser 0\nbrake 9\nkey E\nframe\n"
                            "power 2\nreverser 1\nframes 2\nreverser 0\nkey D\nframe\n";
    const TempDir dir;
    int n = 0;
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Command> first;
        SessionError error;
        ASSERT_TRUE(ParseSession(std::string(c.before) + run, "run", first, error))
            << English(error);
        ++n;
        FreshModule a(dir.path() / ("a" + std::to_string(n)), "ReplayA" + std::to_string(n) + ".m");
        Runner recorded;
        std::ostringstream shown;
        RunLines(recorded, a.module, shown, first);
        ASSERT_EQ(recorded.failures, 0) << shown.str();
        const std::string session = RecordedSession(recorded.recording, {"recorded"});
        EXPECT_TRUE(session.starts_with("# recorded\n")) << session;
        EXPECT_NE(session.find(c.prefix), std::string::npos) << session;

        std::vector<Command> replay;
        ASSERT_TRUE(ParseSession(session, "replay", replay, error)) << English(error) << "\n"
                                                                    << session;
        FreshModule b(dir.path() / ("b" + std::to_string(n)), "ReplayB" + std::to_string(n) + ".m");
        Runner replayed;
        std::ostringstream out;
        RunLines(replayed, b.module, out, replay);
        EXPECT_EQ(replayed.failures, 0) << session << out.str();
        EXPECT_GE(replayed.frames, 5);
        // Handles, panel and both sounds in each frame (one sound may be
        // left out of the first).
        EXPECT_GE(replayed.expectations, 5 * 6 - 1) << session;
    }
}

} // namespace
} // namespace dravenlox::standin
