// The host stand-in: session lines it must refuse, what it tells of the
// calls, what it records of a run, and modules it cannot use.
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
        recorded.record = true;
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
        // Handles, panel and both sounds in each expect line (one sound may
        // be left out of the first); frames alike share one.
        const std::size_t checks = ExpectLines(session);
        EXPECT_GE(checks, 4U) << session;
        EXPECT_GE(replayed.expectations, static_cast<int>(6 * checks - 1)) << session;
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
        recorded.record = true;
        std::ostringstream shown;
        RunLines(recorded, a.module, shown, run);
        ASSERT_EQ(recorded.failures, 0) << shown.str();
        const std::string session = RecordedSession(recorded.recording, {});
        EXPECT_EQ(LinesAfterTheStart(session), c.lines) << session;

        std::vector<Command> replay;
        ASSERT_TRUE(ParseSession(session, "replay", replay, error)) << English(error);
        FreshModule b(dir.path() / ("b" + std::to_string(n)), "FramesB" + std::to_string(n) + ".m");
        Runner replayed;
        std::ostringstream out;
        RunLines(replayed, b.module, out, replay);
        EXPECT_EQ(replayed.failures, 0) << session << out.str();
        EXPECT_EQ(replayed.frames, recorded.frames) << session;
    }
}

// Only a runner asked to records what it runs: the tool's never writes a
// session, and keeps none.
TEST(Recording, IsOffUnlessAsked) {
    const TempDir dir;
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        std::vector<Command> run;
        SessionError error;
        ASSERT_TRUE(
            ParseSession("vehicle 8\ninitialize\nframe\nkey E\nframe\n", "run", run, error));
        const std::string name = asked ? "asked" : "unasked";
        FreshModule m(dir.path() / name, "Record" + name + ".m");
        Runner r;
        r.record = asked;
        std::ostringstream out;
        RunLines(r, m.module, out, run);
        EXPECT_EQ(r.recording.started, asked);
        EXPECT_EQ(r.recording.lines.empty(), !asked);
        EXPECT_EQ(RecordedSession(r.recording, {}).empty(), !asked);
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
    r.record = true;
    r.api = &m.module.api;
    r.reference.settings_file = m.module.settings_file;
    std::ostream nowhere(nullptr); // what is printed is no part of what is kept
    r.out = &nowhere;
    r.err = &nowhere;
    for (const Command& c : run) {
        Execute(r, c);
    }
    ASSERT_EQ(r.frames, 2 * kFrames);
    const std::string session = RecordedSession(r.recording, {});
    EXPECT_NE(session.find("frames " + std::to_string(kFrames - 1) + "\n"), std::string::npos)
        << session;
    EXPECT_LT(session.size(), 1000U) << session;
    EXPECT_LT(r.recording.lines.capacity() + r.recording.repeated.capacity(), 1000U);
}

} // namespace
} // namespace dravenlox::workbench