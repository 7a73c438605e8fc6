// The workbench: session lines and the lines it must refuse, what the
// reference key tells of the calls, what a run gives and records, and the
// modules the loader cannot use.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "module_loader.h"
#include "recording.h"
#include "reference.h"
#include "run_json.h"
#include "run_words.h"
#include "runner.h"
#include "session.h"
#include "test_support.h"

namespace dravenlox::workbench {
namespace {

using loader::LoadedModule;
using loader::LoadModule;
using loader::UnloadModule;

using testing::TempDir;

// What a message says in English, as the tests read it.
std::string English(const Message& message) {
    return Words(message, kEnglish);
}
std::string English(const SessionError& error) {
    return Words(error, kEnglish);
}

// What each kind of verb is given in a line, and what the command then
// holds: a table over the verb table, so that a verb added is parsed too.
struct TakesCase {
    Takes takes;
    const char* arguments;
    std::int32_t value; // for a verb that takes nothing: its own value
    std::size_t expects;
    const char* file;
    const char* refused; // its arguments taken away, or one too many
};

TEST(Session, EveryVerbOfTheTableIsParsed) {
    const TakesCase cases[] = {
        {Takes::Nothing, "", 0, 0, "", " 2"},
        {Takes::File, " Train #2/My (v2).ini  ", 0, 0, "Train #2/My (v2).ini", ""},
        {Takes::Number, " +3", 3, 0, "", ""},
        {Takes::Count, " 3", 3, 0, "", " 0"},
        {Takes::Key, " A1", 1, 0, "", " a1"},
        {Takes::Expectations, " brake=9 panel[252]=- sound[0]=-2", 0, 3, "", ""},
    };
    for (const Verb& verb : kVerbs) {
        SCOPED_TRACE(verb.name);
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const TakesCase& k) { return k.takes == verb.takes; });
        ASSERT_NE(c, std::end(cases));
        std::vector<Command> commands;
        Message error;
        ASSERT_TRUE(ParseLine(std::string(verb.name) + c->arguments + " ", commands, error))
            << English(error);
        ASSERT_EQ(commands.size(), 1U);
        EXPECT_EQ(commands[0].op, verb.op);
        EXPECT_EQ(commands[0].value, verb.takes == Takes::Nothing ? verb.value : c->value);
        EXPECT_EQ(commands[0].expects.size(), c->expects);
        EXPECT_EQ(commands[0].file, c->file);
        // Without what it takes, or with what it does not, the line is
        // refused, and the verb or the word it refuses named.
        commands.clear();
        EXPECT_FALSE(ParseLine(std::string(verb.name) + c->refused, commands, error));
        const std::string said = English(error);
        EXPECT_TRUE(said.find(verb.name) != std::string::npos ||
                    (c->refused[0] != '\0' && said.find(c->refused + 1) != std::string::npos))
            << said;
        EXPECT_TRUE(commands.empty());
    }
    // The lines a recording writes read back as the same calls.
    for (const auto& [op, value] : {std::pair{Op::Frames, 1},
                                    {Op::Frames, 7},
                                    {Op::Key, 11},
                                    {Op::Reverser, -1},
                                    {Op::Initialize, 0}}) {
        std::vector<Command> commands;
        Message error;
        ASSERT_TRUE(ParseLine(SessionLine(op, value), commands, error)) << SessionLine(op, value);
        EXPECT_EQ(commands.at(0).op, op);
        EXPECT_EQ(commands.at(0).value, op == Op::Initialize ? 0 : value);
    }
}

// A session's bytes as Notepad saves them are read as its text.
TEST(Session, ASessionIsReadInEveryEncodingNotepadSaves) {
    const std::pair<std::string, std::string> cases[] = {
        {"key E\r\n", "key E\r\n"},
        {"\xEF\xBB\xBFkey E\n", "key E\n"},
        {testing::Bytes("\xFF\xFEk\0e\0y\0 \0E\0\n\0"), "key E\n"},
        {testing::Bytes("\xFE\xFF\0k\0e\0y\0 \0E\0\n"), "key E\n"},
        {"settings \xE8\xBB\x8A.ini\n", "settings \xE8\xBB\x8A.ini\n"},
#ifdef _WIN32
        // ANSI in the system's code page, 1252 in the tests' locale.
        {"settings M\xFCller.ini\n", "settings M\xC3\xBCller.ini\n"},
#endif
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(TextOfSession(bytes), text) << ::testing::PrintToString(bytes);
    }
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
        {"brake 99999999999\n",
         "s:1: '99999999999' is out of range: 'brake' takes a whole number from -2147483648 to "
         "2147483647"},
        {"frames 99999999999\n", "s:1: '99999999999' is out of range: 'frames' takes a whole "
                                 "number from 1 to 2147483647"},
        {"vehicle +-8\n", "s:1: '+-8' is not a whole number"},
        // What the file holds is shown, never sent to the terminal as it is.
        {"fly\x1B]0;TITLE\x07\n", "s:1: unknown command 'fly\\x1B]0;TITLE\\x07'"},
        {"frame\nexpect brake=9\x1B[2J\n", "s:2: expectation 'brake=9\\x1B[2J'"},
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

// Lines end at CR, LF or CR LF, as in a settings file: a session saved
// with an old Mac editor's CR alone runs every line, and a lone CR in a
// line ends it rather than hiding the next line in a comment.
TEST(Session, LinesEndAsInASettingsFile) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"vehicle 8\rinitialize\rframe\rexpect brake=9\r", 4},
        {"vehicle 8\r\ninitialize\r\nframe\r\nexpect brake=9", 4},
        {"frame # one\rexpect brake=1\n", 2},
        {"frame\r\rframes 2\n\rexpect power=0\r\n", 3},
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        std::vector<Command> commands;
        SessionError error;
        ASSERT_TRUE(ParseSession(text, "s", commands, error)) << English(error);
        EXPECT_EQ(commands.size(), count);
        EXPECT_EQ(commands.back().op, Op::Expect);
    }
}

struct CommentCase {
    const char* line;
    std::optional<Op> op; // none: the line gives no command
    const char* kept;     // the command's text, or a settings line's file
};

// A '#' starts a comment only where it cannot belong to a value: first on
// a line, and after any call or check, none of which holds one; a settings
// line takes the rest of the line as the file name, '#' and blanks too.
TEST(Session, AHashStartsACommentOnlyWhereNoValueCanHoldOne) {
    const CommentCase cases[] = {
        {"# a comment", std::nullopt, ""},
        {"  \t# indented", std::nullopt, ""},
        {"#settings a.ini", std::nullopt, ""},
        {"power 3 # trailing", Op::Power, "power 3"},
        {"power 3#x", Op::Power, "power 3"},
        {"key E# right", Op::Key, "key E"},
        {"frames 2 # two", Op::Frames, "frames 2"},
        {"expect brake=9 #held", Op::Expect, "expect brake=9"},
        {"settings Train #2/Dravenlox.ini", Op::Settings, "Train #2/Dravenlox.ini"},
        {"settings  My Train (v2)/Dravenlox.ini  # mine", Op::Settings,
         "My Train (v2)/Dravenlox.ini  # mine"},
        {"  settings #1.ini\r", Op::Settings, "#1.ini"},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Command> commands;
        Message error;
        ASSERT_TRUE(ParseLine(c.line, commands, error)) << English(error);
        if (!c.op) {
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1U);
        EXPECT_EQ(commands[0].op, *c.op);
        EXPECT_EQ(*c.op == Op::Settings ? commands[0].file : commands[0].text, c.kept);
    }
}

struct TellCase {
    const char* what;
    bool ecb;
    std::int32_t turn_left; // the right key is E (8) throughout
    PluginRuntime before;
    std::int32_t key;
    const char* told;
    bool no_positions = false; // the key has none on either side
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
        {"turn", true, 7, runtime(0, 9, 0), 8, "key E: turned off -> R1"},
        {"to the left", true, 7, runtime(0, 9, 0), 7, "key D: turned off -> L1"},
        {"at the end", true, 7, runtime(2, 9, 0), 8, "key E: held at R2, the last right position"},
        {"at the left end", true, 7, runtime(-1, 9, 0), 7,
         "key D: held at L1, the last left position"},
        {"reverser", true, 7, runtime(0, 9, -1), 8, "key E: refused, reverser not in neutral (-1)"},
        {"reverser, no interlock", false, 7, runtime(0, 3, 1), 8,
         "key E: refused, reverser not in neutral (1)"},
        {"interlock", true, 7, runtime(0, 8, 0), 7,
         "key D: refused, brake 8 is not emergency (9) and the interlock is on"},
        {"no interlock: any brake", false, 7, runtime(0, 3, 0), 8, "key E: turned off -> R1"},
        {"other key", true, 7, runtime(0, 9, 0), 12, "key I: not a turn key"},
        {"code without a name", true, 7, runtime(0, 9, 0), 99, "key 99: not a turn key"},
        {"one key for both turns", true, 8, runtime(-1, 9, 0), 8,
         "key E: turned left, then right: L1 -> off"},
        {"one key for both turns, from off", false, 8, runtime(0, 3, 0), 8,
         "key E: turned left, then right: off -> off"},
        {"no right positions", true, 7, runtime(0, 9, 0), 8,
         "key E: held at off: there are no right positions", true},
        {"no left positions", true, 7, runtime(0, 9, 0), 7,
         "key D: held at off: there are no left positions", true},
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
        if (c.no_positions) {
            s.LeftKeySw = s.RightKeySw = 0;
            s.KeyIndexLeft.clear();
            s.KeyIndexRight.clear();
        }
        PluginRuntime after = c.before;
        KeyDown(s, after, c.key);
        CallRecord call;
        call.command.op = Op::Key;
        call.command.value = c.key;
        TellKeyDown(s, c.before, after, call);
        EXPECT_EQ(English(CallMessage(call, true)), c.told) << c.what;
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

// Runs session lines through a loaded module: every record, in words, a
// line each (a frame as its JSON), and into `recording` where one is given.
std::string RunLines(Runner& r, LoadedModule& m, const std::vector<Command>& commands,
                     Recording* recording = nullptr) {
    r.api = &m.api;
    r.reference.settings_file = m.settings_file;
    std::string said;
    for (const Command& c : commands) {
        Step step{c};
        RunRecord record;
        while (Next(r, step, record)) {
            if (recording != nullptr) {
                RecordRun(*recording, r, record);
            }
            switch (record.kind) {
            case RecordKind::Call:
                said += English(CallMessage(*record.call, true)) + "\n";
                if (const auto line = ModuleLine(*record.call)) {
                    said += *line + "\n";
                }
                break;
            case RecordKind::Frame:
                said += JsonLine(FrameJson(*record.frame)) + "\n";
                break;
            case RecordKind::Expectation:
                if (!record.expectation.held) {
                    said += English(FailureMessage(record.expectation, "s")) + "\n";
                }
                break;
            case RecordKind::Version:
                break;
            }
        }
    }
    return said;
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
            r.reference.settings_named_as =
                copy ? Utf8FromPath(dir.path() / PathFromUtf8(folder) / "author.ini")
                     : m.module.settings_file;
            const std::string said = RunLines(r, m.module, commands);
            EXPECT_NE(said.find("read " + r.reference.settings_named_as + ": interlock off"),
                      std::string::npos)
                << said;
        }
    }
}

// An element written with any value at all is written: a panel value of
// -2147483648, the lowest there is, is no element left alone, so of two
// opposite expectations exactly one holds.
TEST(Runner, AnElementWrittenWithAnyValueIsWritten) {
    const TempDir dir;
    FreshModule m(dir.path() / "lowest", "Lowest.m");
    std::ofstream(dir.path() / "lowest" / "Dravenlox.ini")
        << "[SetSpec]\nRightKeySw=2\n[KeyIndexRight]\n1=-2147483648\n2=-2147483647\n";
    const std::pair<const char*, bool> cases[] = {
        {"panel[252]=-2147483648", true},  {"panel[252]=-", false}, {"panel[253]=-", true},
        {"panel[253]=-2147483648", false}, {"sound[11]=1", true},
    };
    for (const auto& [expectation, held] : cases) {
        SCOPED_TRACE(expectation);
        std::vector<Command> commands;
        SessionError error;
        ASSERT_TRUE(ParseSession(std::string("vehicle 8\ninitialize\nreverser 0\nbrake 9\nkey "
                                             "E\nframe\nexpect ") +
                                     expectation + "\n",
                                 "s", commands, error))
            << English(error);
        Runner r;
        RunLines(r, m.module, commands);
        EXPECT_EQ(r.expectations, 1);
        EXPECT_EQ(r.failures, held ? 0 : 1);
        EXPECT_TRUE(r.last.panel.written[252]);
        EXPECT_FALSE(r.last.panel.written[253]);
    }
}

// Counts go on past the largest 32-bit number: a run of more than two
// billion frames (75 minutes at 60 a second, twice) counts on.
TEST(Runner, CountsNeverWrap) {
    const TempDir dir;
    FreshModule m(dir.path() / "long", "Long.m");
    std::vector<Command> commands;
    SessionError error;
    ASSERT_TRUE(ParseSession("frames 3\nexpect brake=0\n", "s", commands, error));
    Runner r;
    r.frames = 2147483647 - 1;
    r.expectations = 2147483647;
    const std::string said = RunLines(r, m.module, commands);
    EXPECT_EQ(r.frames, 2147483647 + std::int64_t{2});
    EXPECT_NE(said.find("\"frame\":2147483649"), std::string::npos) << said;
    EXPECT_EQ(English(SummaryMessage(r)),
              "2147483649 frames run, all 2147483648 expectations held");
}

// How many expect lines a session holds.
std::size_t ExpectLines(const std::string& session) {
    std::size_t count = 0;
    for (std::size_t at = session.find("\nexpect "); at != std::string::npos;
         at = session.find("\nexpect ", at + 1)) {
        ++count;
    }
    return count;
}

// The lines of a recorded session after the initialize that starts its
// run, joined by '|', each expect line as "expect".
std::string LinesAfterTheStart(const std::string& session) {
    std::istringstream in(session.substr(session.rfind("initialize\n") + 11));
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        lines += (lines.empty() ? "" : "|") + (line.starts_with("expect ") ? "expect" : line);
    }
    return lines;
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
        Recording recording;
        const std::string shown = RunLines(recorded, a.module, first, &recording);
        ASSERT_EQ(recorded.failures, 0) << shown;
        const std::string session = RecordedSession(recording, {"recorded"});
        EXPECT_TRUE(session.starts_with("# recorded\n")) << session;
        EXPECT_NE(session.find(c.prefix), std::string::npos) << session;

        std::vector<Command> replay;
        ASSERT_TRUE(ParseSession(session, "replay", replay, error)) << English(error) << "\n"
                                                                    << session;
        FreshModule b(dir.path() / ("b" + std::to_string(n)), "ReplayB" + std::to_string(n) + ".m");
        Runner replayed;
        const std::string out = RunLines(replayed, b.module, replay);
        EXPECT_EQ(replayed.failures, 0) << session << out;
        EXPECT_GE(replayed.frames, 5);
        // Handles, panel and both sounds in each expect line (one sound may
        // be left out of the first); frames alike share one.
        const std::size_t checks = ExpectLines(session);
        EXPECT_GE(checks, 4U) << session;
        EXPECT_GE(replayed.expectations, static_cast<std::int64_t>(6 * checks - 1)) << session;
    }
}

struct RecordCase {
    const char* what;
    const char* run;   // after the vehicle and the initialize
    const char* lines; // as recorded after them, each expect line as "expect"
};

// What is run is recorded as session lines: each call, and each frame
// checked by an expect line of its own, but that frames alike with no call
// between them are one 'frames N' and one expect line. Replayed, the same
// frames run and every check holds.
TEST(Recording, FramesAreRecordedAsTheyRanAndReplayExactly) {
    // At the start the first frame reports both sounds as a module just
    // loaded holds them (0), the frames after it as idle (2); a turn's sound
    // plays (1) in the one frame after it.
    const RecordCase cases[] = {
        {"frames 3 from the start", "frames 3\n", "frame|expect|frames 2|expect"},
        {"frames one by one", "frame\nframe\nframe\n", "frame|expect|frames 2|expect"},
        {"a call between frames alike", "frames 2\npower 0\nframes 2\n",
         "frame|expect|frame|expect|power 0|frames 2|expect"},
        {"a turn's sound, then idle", "frame\nreverser 0\nbrake 9\nkey E\nframes 3\n",
         "frame|expect|reverser 0|brake 9|key E|frame|expect|frames 2|expect"},
        {"a check and a version are no calls", "frame\nframe\nexpect brake=9\nversion\nframe\n",
         "frame|expect|frames 2|expect"},
    };
    const TempDir dir;
    int n = 0;
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Command> run;
        SessionError error;
        ASSERT_TRUE(ParseSession(std::string("vehicle 8\ninitialize\n") + c.run, "run", run, error))
            << English(error);
        ++n;
        FreshModule a(dir.path() / ("a" + std::to_string(n)), "FramesA" + std::to_string(n) + ".m");
        Runner recorded;
        Recording recording;
        const std::string shown = RunLines(recorded, a.module, run, &recording);
        ASSERT_EQ(recorded.failures, 0) << shown;
        const std::string session = RecordedSession(recording, {});
        EXPECT_EQ(LinesAfterTheStart(session), c.lines) << session;

        std::vector<Command> replay;
        ASSERT_TRUE(ParseSession(session, "replay", replay, error)) << English(error);
        FreshModule b(dir.path() / ("b" + std::to_string(n)), "FramesB" + std::to_string(n) + ".m");
        Runner replayed;
        const std::string out = RunLines(replayed, b.module, replay);
        EXPECT_EQ(replayed.failures, 0) << session << out;
        EXPECT_EQ(replayed.frames, recorded.frames) << session;
    }
}

// A long run with no key pressed, as the Lab's frames at 60 a second: the
// recording keeps a line or two, not a line a frame, and the runner no
// frame at all.
TEST(Recording, ALongRunKeepsNoFrames) {
    constexpr int kFrames = 50000;
    std::vector<Command> run;
    SessionError error;
    const std::string frames = "frames " + std::to_string(kFrames) + "\n";
    ASSERT_TRUE(
        ParseSession("vehicle 8\ninitialize\n" + frames + "key E\n" + frames, "run", run, error));
    const TempDir dir;
    FreshModule m(dir.path(), "LongRun.m");
    Runner r;
    r.api = &m.module.api;
    r.reference.settings_file = m.module.settings_file;
    Recording recording;
    for (const Command& c : run) {
        Step step{c};
        RunRecord record;
        while (Next(r, step, record)) {
            RecordRun(recording, r, record);
        }
    }
    ASSERT_EQ(r.frames, 2 * kFrames);
    const std::string session = RecordedSession(recording, {});
    EXPECT_NE(session.find("frames " + std::to_string(kFrames - 1) + "\n"), std::string::npos)
        << session;
    EXPECT_LT(session.size(), 1000U) << session;
    EXPECT_LT(recording.lines.capacity() + recording.repeated.capacity(), 1000U);
}

} // namespace
} // namespace dravenlox::workbench