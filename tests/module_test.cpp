// End to end: the built module copied beside a settings file, loaded as the
// host loads it and driven through its exports alone, with host arrays of
// exactly 256 elements inside guard zones that must stay untouched.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

#include "check.h"
#include "debug_capture.h"
#include "files.h"
#include "module_loader.h"
#include "settings/settings.h"
#include "test_support.h"

namespace dravenlox {
namespace {

using loader::LoadedModule;
using testing::TempDir;

constexpr std::int32_t kMarker = -7777;
constexpr std::int32_t kGuard = 64;

std::filesystem::path BuiltModule() {
    std::string path = DRAVENLOX_MODULE;
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path; // the build tree as Wine's programs see it
    }
#endif
    return path;
}

#ifdef _WIN32
constexpr const char* kModuleName = "Dravenlox.dll";
#else
constexpr const char* kModuleName = "Dravenlox.so";
#endif

// A module copied into a folder of its own, loaded, and unloaded at the end.
class Installed {
  public:
    explicit Installed(const std::filesystem::path& folder, const std::string& name = kModuleName) {
        std::filesystem::create_directories(folder);
        const auto target = folder / name;
        std::filesystem::copy_file(BuiltModule(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        workbench::Message error;
        loaded_ = loader::LoadModule(workbench::Utf8FromPath(target), module_, error);
        EXPECT_TRUE(loaded_) << workbench::Words(error, workbench::kEnglish);
    }
    ~Installed() { loader::UnloadModule(module_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    bool loaded() const { return loaded_; }
    const workbench::ModuleApi& api() const { return module_.api; }
    const std::string& file() const { return module_.file; }

  private:
    LoadedModule module_;
    bool loaded_ = false;
};

// The host's arrays with guard zones either side.
struct Arrays {
    std::vector<std::int32_t> panel =
        std::vector<std::int32_t>(kHostArrayLength + 2 * kGuard, kMarker);
    std::vector<std::int32_t> sound =
        std::vector<std::int32_t>(kHostArrayLength + 2 * kGuard, kMarker);
    std::int32_t Panel(std::int32_t i) const { return panel[static_cast<std::size_t>(i + kGuard)]; }
    std::int32_t Sound(std::int32_t i) const { return sound[static_cast<std::size_t>(i + kGuard)]; }
    void ExpectGuardsUntouched() const {
        for (std::int32_t i = 0; i < kGuard; ++i) {
            EXPECT_EQ(Panel(-1 - i), kMarker) << "panel below the array";
            EXPECT_EQ(Panel(kHostArrayLength + i), kMarker) << "panel above the array";
            EXPECT_EQ(Sound(-1 - i), kMarker) << "sound below the array";
            EXPECT_EQ(Sound(kHostArrayLength + i), kMarker) << "sound above the array";
        }
    }
};

HandleOutput Frame(const workbench::ModuleApi& api, Arrays& a, double fill = 0.0) {
    VehicleState state{};
    state.Leading = fill;
    for (auto& b : state.NotRead) {
        b = static_cast<std::byte>(fill == 0.0 ? 0 : 0xA5);
    }
    return api.Elapse(state, a.panel.data() + kGuard, a.sound.data() + kGuard);
}

TEST(Module, DefaultsWithNoSettingsFile) {
    const TempDir dir;
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    EXPECT_EQ(api.GetPluginVersion(), 131072);
    api.Load();
    api.SetVehicleSpec(VehicleSpec{8, {}});
    api.Initialize();
    EXPECT_EQ(api.GetPluginVersion(), 131072);

    Arrays a;
    HandleOutput o = Frame(api, a);
    EXPECT_EQ(o.Brake, 9);
    EXPECT_EQ(o.Power, 0);
    EXPECT_EQ(o.Reverser, 0);
    EXPECT_EQ(a.Panel(252), kMarker);
    EXPECT_EQ(a.Sound(10), 0); // nothing turned since load
    EXPECT_EQ(a.Sound(11), 0);

    api.KeyDown(8); // blocked: reverser 1 and brake 7 after the reset
    api.SetReverser(0);
    api.SetBrake(9);
    api.SetPower(3);
    api.KeyDown(8);
    api.KeyUp();
    Arrays b;
    o = Frame(api, b);
    EXPECT_EQ(o.Brake, 9);
    EXPECT_EQ(o.Power, 3);
    EXPECT_EQ(o.Reverser, 0);
    EXPECT_EQ(o.Extra, 0);
    EXPECT_EQ(b.Panel(252), 1);
    EXPECT_EQ(b.Sound(10), 2);
    EXPECT_EQ(b.Sound(11), 1);
    for (std::int32_t i = 0; i < kHostArrayLength; ++i) {
        if (i != 252) {
            EXPECT_EQ(b.Panel(i), kMarker) << i;
        }
        if (i != 10 && i != 11) {
            EXPECT_EQ(b.Sound(i), kMarker) << i;
        }
    }
    b.ExpectGuardsUntouched();

    // The exports with nothing to do leave the key where it is.
    api.Dispose();
    api.DoorClose();
    api.DoorOpen();
    api.HornBlow();
    api.SetBeaconData();
    api.SetSignal();
    Arrays c;
    Frame(api, c, 1e300); // a state full of other values changes nothing
    EXPECT_EQ(c.Panel(252), 1);
    EXPECT_EQ(c.Sound(11), 2);
}

// The lines the module sends for a debug-output viewer while `call` runs.
template <typename Call> std::vector<std::string> Said(Call call) {
    workbench::DebugCapture capture;
    workbench::BeginDebugCapture(capture);
    call();
    return workbench::EndDebugCapture(capture);
}

std::string PathText(const std::filesystem::path& path) {
    return workbench::Utf8FromPath(std::filesystem::path(path).make_preferred());
}

const std::string kSays = "Dravenlox " DRAVENLOX_VERSION ": ";

TEST(Module, SaysOnceAtEveryInitializeWhatItReadAndNothingPerFrameOrKey) {
    const TempDir dir;
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    const std::string settings = PathText(dir.path() / "Dravenlox.ini");
    EXPECT_EQ(Said([&] { api.SetVehicleSpec(VehicleSpec{8, {}}); }), std::vector<std::string>{});
    EXPECT_EQ(Said([&] { api.Initialize(); }),
              std::vector<std::string>{kSays + "no settings file at " + settings +
                                       ": running on defaults"});

    dir.Write("Dravenlox.ini", "[SetSpec]\nECB=0\nLeftKeySw=2\nRightKeySw=3\n[Output]\n"
                               "KeySwState=300\nKeyClSound=4\nKeyOpSound=5\n[KeyAssign]\n"
                               "TurnLeft=G\nTurnRight=A1\n");
    EXPECT_EQ(Said([&] { api.Initialize(); }),
              std::vector<std::string>{kSays + "read " + settings +
                                       ": interlock off, 2 left and 3 right positions, panel "
                                       "element 300, sounds 4 (off) and 5 (other positions), turn "
                                       "keys G (left) and A1 (right)"});
    const auto quiet = Said([&] {
        api.SetReverser(0);
        api.SetBrake(9);
        api.SetPower(1);
        for (const std::int32_t key : {10, 1, 1, 3}) {
            api.KeyDown(key);
            api.KeyUp();
            Arrays a;
            Frame(api, a);
        }
        api.GetPluginVersion();
    });
    EXPECT_EQ(quiet, std::vector<std::string>{});
}

// Every row of the settings table, given in a file on its own with a value
// other than its default: the module reads it and its line tells it, our
// reader loads it, and check shows it as from the file. A setting added to
// the table is held to all of them at once.
TEST(Module, EverySettingOfTheTableIsReadCheckedAndTold) {
    const TempDir dir;
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    api.SetVehicleSpec(VehicleSpec{8, {}});
    for (const SettingRow& row : kSettingRows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        const std::int32_t value = row.fallback != row.lowest ? row.lowest : row.lowest + 1;
        std::string ini;
        std::string text = std::to_string(value);
        if (row.kind == SettingKind::Table) {
            const SettingRow& count = RowOf(row.count);
            ini = "[" + std::string(count.section) + "]\n" + count.key + "=1\n[" + row.section +
                  "]\n1=-77\n";
        } else {
            if (row.kind == SettingKind::TurnKey) {
                text = KeyNameFromCode(value);
            }
            ini = "[" + std::string(row.section) + "]\n" + row.key + "=" + text + "\n";
        }
        const auto file = dir.Write("Dravenlox.ini", ini);

        PluginSettings loaded;
        LoadSettings(file.c_str(), loaded);
        const workbench::CheckReport report =
            workbench::CheckSettingsFile(workbench::Utf8FromPath(file));
        const auto checked = std::find_if(report.values.begin(), report.values.end(),
                                          [&](const auto& v) { return v.row == &row; });
        ASSERT_NE(checked, report.values.end());
        EXPECT_TRUE(checked->from_file);
        const std::vector<std::string> said = Said([&] { api.Initialize(); });
        ASSERT_EQ(said.size(), 1U);
        if (row.kind == SettingKind::Table) {
            EXPECT_EQ(loaded.*row.table, std::vector<std::int32_t>{-77});
            EXPECT_EQ(checked->numbers, std::vector<std::int32_t>{-77});
            continue;
        }
        EXPECT_EQ(NumberOf(loaded, row), value);
        EXPECT_EQ(checked->number, value);
        // The module's line tells the value in the row's own words.
        std::string told = row.told;
        told.replace(told.find('#'), 1,
                     row.kind == SettingKind::Flag ? (value != 0 ? "on" : "off") : text);
        EXPECT_NE(said.front().find(told), std::string::npos) << said.front();
    }
}

// A file that is there but cannot be read runs the module on its defaults,
// as a missing one does: the line says which, and why, so that an author
// does not take the defaults for their settings.
TEST(Module, SaysWhyASettingsFileThatIsThereWasNotRead) {
    const TempDir dir;
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    const auto file = dir.path() / "Dravenlox.ini";
    const std::string settings = PathText(file);
    const std::string content = "[SetSpec]\nECB=0\n";
    api.SetVehicleSpec(VehicleSpec{8, {}});
    struct Case {
        const char* what;
        std::function<void()> make; // before Initialize
        std::string said;
    };
    std::vector<Case> cases = {
        {"a folder by its name", [&] { std::filesystem::create_directories(file); },
         settings + " is a folder, not a settings file: running on defaults"},
    };
#ifdef _WIN32
    // Another program holds it open, sharing it with no one.
    HANDLE holder = INVALID_HANDLE_VALUE;
    cases.push_back({"held open",
                     [&] {
                         dir.Write("Dravenlox.ini", content);
                         holder = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
                         ASSERT_NE(holder, INVALID_HANDLE_VALUE);
                     },
                     "cannot read " + settings +
                         ": another program has it open and lets no other read it: running on "
                         "defaults"});
#else
    // A link to itself: the system's own reason, by its number.
    cases.push_back({"a link to itself", [&] { std::filesystem::create_symlink(file, file); },
                     "cannot read " + settings + ": system error " + std::to_string(ELOOP) +
                         ": running on defaults"});
    if (geteuid() != 0) { // the superuser reads every file
        cases.push_back(
            {"not ours to read",
             [&] {
                 dir.Write("Dravenlox.ini", content);
                 std::filesystem::permissions(file, std::filesystem::perms::none);
             },
             "cannot read " + settings + ": permission to read it is denied: running on defaults"});
    }
#endif
    for (const Case& c : cases) {
        std::error_code ec;
        std::filesystem::remove_all(file, ec);
        c.make();
        EXPECT_EQ(Said([&] { api.Initialize(); }), std::vector<std::string>{kSays + c.said})
            << c.what;
        api.SetBrake(4);
        Arrays a;
        EXPECT_EQ(Frame(api, a).Brake, 9) << c.what; // the defaults: interlock on
#ifdef _WIN32
        if (holder != INVALID_HANDLE_VALUE) {
            CloseHandle(holder);
            holder = INVALID_HANDLE_VALUE;
        }
#endif
    }
}

TEST(Module, BeforeAnyInitializeEverySettingIsZero) {
    const TempDir dir;
    dir.Write("Dravenlox.ini", "[KeyAssign]\nTurnLeft=A1\n"); // not read until Initialize
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    api.KeyDown(0); // both turn keys are code 0, both counts 0
    Arrays a;
    const HandleOutput o = Frame(api, a);
    EXPECT_EQ(o.Brake, 0);
    // Only the closing command was set (the key stayed at 0), and index 0 for
    // both sounds shows the opening one: still 0 from load.
    EXPECT_EQ(a.Sound(0), 0);
    EXPECT_EQ(a.Panel(0), kMarker);
    a.ExpectGuardsUntouched();
}

TEST(Module, ReadsItsSettingsFileAtEveryInitializeWhateverItsOwnName) {
    const TempDir dir;
    dir.Write("Dravenlox.ini",
              "[SetSpec]\nECB=0\nLeftKeySw=2\nRightKeySw=1\n"
              "[Output]\nKeySwState=0\nKeyClSound=255\nKeyOpSound=1\n"
              "[KeyIndexLeft]\n1=21\n2=22\n[KeyAssign]\nTurnLeft=A1\nTurnRight=A2\n");
    const Installed m(dir.path(), "Renamed.module");
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    api.SetVehicleSpec(VehicleSpec{5, {}});
    api.Initialize();
    api.SetReverser(0);
    api.SetBrake(2); // no interlock: any brake position
    api.KeyDown(1);
    api.KeyDown(1);
    Arrays a;
    HandleOutput o = Frame(api, a);
    EXPECT_EQ(a.Panel(0), 22);
    EXPECT_EQ(a.Sound(1), 1);
    EXPECT_EQ(a.Sound(255), 0);
    EXPECT_EQ(o.Brake, 2);
    a.ExpectGuardsUntouched();

    dir.Write("Dravenlox.ini", "[SetSpec]\nRightKeySw=2\n[KeyIndexRight]\n1=5\n2=6\n");
    api.Initialize();
    api.SetReverser(0);
    api.SetBrake(6);
    api.KeyDown(8);
    api.KeyDown(8);
    Arrays b;
    o = Frame(api, b);
    EXPECT_EQ(b.Panel(252), 6);
    EXPECT_EQ(o.Brake, 6);
}

TEST(Module, BadSettingsNeverReachOutsideTheHostsArrays) {
    const TempDir dir;
    dir.Write("Dravenlox.ini", "[SetSpec]\nLeftKeySw=2147483647\nRightKeySw=-5\n"
                               "[Output]\nKeySwState=256\nKeyClSound=-1\nKeyOpSound=4294967295\n");
    const Installed m(dir.path());
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    api.SetVehicleSpec(VehicleSpec{8, {}});
    api.Initialize();
    api.SetReverser(0);
    api.SetBrake(9);
    for (int i = 0; i < 2000; ++i) {
        api.KeyDown(7);
        Arrays a;
        Frame(api, a);
        a.ExpectGuardsUntouched();
        for (std::int32_t e = 0; e < kHostArrayLength; ++e) {
            ASSERT_EQ(a.Panel(e), kMarker);
            ASSERT_EQ(a.Sound(e), kMarker);
        }
    }
    api.KeyDown(8); // no right positions: back towards off only
    Arrays a;
    EXPECT_EQ(Frame(api, a).Power, 0);
}

TEST(Module, AFolderTooLongForTheSettingsPathReadsTheDefaults) {
    const TempDir dir;
    // A folder whose path leaves room for the module's short name but not for
    // the settings file's: no settings are read, and nothing breaks.
#ifdef _WIN32
    constexpr std::size_t kCapacity = 260;
    const std::string module = "D.dll";
#else
    constexpr std::size_t kCapacity = 4096;
    const std::string module = "D.so";
#endif
    auto folder = dir.path();
    const std::size_t want = kCapacity - std::string_view("Dravenlox.ini").size();
    while (folder.string().size() + 1 < want) {
        const std::size_t part = std::min<std::size_t>(120, want - folder.string().size() - 2);
        folder /= std::string(std::max<std::size_t>(part, 1), 'd');
    }
    ASSERT_GE(folder.string().size() + 1 + module.size(), want);
    ASSERT_LT(folder.string().size() + 1 + module.size(), kCapacity);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Dravenlox.ini") << "[SetSpec]\nECB=0\n[Output]\nKeySwState=3\n";
    const Installed m(folder, module);
    ASSERT_TRUE(m.loaded());
    const workbench::ModuleApi& api = m.api();
    api.SetVehicleSpec(VehicleSpec{8, {}});
    // It says why it reads nothing.
    EXPECT_EQ(Said([&] { api.Initialize(); }),
              std::vector<std::string>{kSays + "the settings path beside " + m.file() +
                                       " is longer than " + std::to_string(kCapacity - 1) +
                                       " characters: running on defaults"});
    EXPECT_EQ(m.file(), PathText(folder / module));
    api.SetBrake(4);
    Arrays a;
    EXPECT_EQ(Frame(api, a).Brake, 9); // the interlock is on: the file was not read
}

// Vehicle folders are named in every script, and are used on systems whose
// code page cannot spell them: the module must find its settings all the
// same. ソ is 0x83 0x5C in code page 932: a path separator's byte inside a
// character.
TEST(Module, FindsItsSettingsInAFolderNamedInAnyScript) {
#ifdef _WIN32
    // Run once more on a Japanese system (see CMakeLists.txt): make sure it
    // really is one.
    if (const char* expected = std::getenv("DRAVENLOX_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
    }
#endif
    const char* const folders[] = {
        "車両データ", "한국어_차량", "Поезд", "My Train (v2) [beta]", "Ünïcödé-Wagen", "ソフト表示",
    };
    const TempDir dir;
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        const auto folder = dir.path() / workbench::PathFromUtf8(name);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Dravenlox.ini") << "[SetSpec]\nECB=0\n[Output]\nKeySwState=3\n";
        const Installed m(folder);
        ASSERT_TRUE(m.loaded());
        const workbench::ModuleApi& api = m.api();
        api.SetVehicleSpec(VehicleSpec{8, {}});
        api.Initialize();
        api.SetBrake(4);
        api.SetReverser(0);
        api.KeyDown(8);
        Arrays a;
        const HandleOutput o = Frame(api, a);
        EXPECT_EQ(o.Brake, 4) << "the interlock is off in the settings file";
        EXPECT_EQ(a.Panel(3), 1) << "the panel element is the settings file's";
    }
}

} // namespace
} // namespace dravenlox
