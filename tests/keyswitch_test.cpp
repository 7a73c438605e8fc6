// The key switch driven directly: interlocks, limits, sounds, panel values and
// the frame output, without any settings file or host in between.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "keyswitch/keyswitch.h"
#include "test_support.h"

namespace dravenlox {
namespace {

using testing::DefaultSettings;

constexpr std::int32_t kUnwritten = -7777;

// The host's arrays, filled with a marker so that every write shows.
struct Frame {
    std::array<std::int32_t, kHostArrayLength> panel;
    std::array<std::int32_t, kHostArrayLength> sound;
    HandleOutput out{};
    Frame() {
        panel.fill(kUnwritten);
        sound.fill(kUnwritten);
    }
};

Frame RunFrame(const PluginSettings& s, PluginRuntime& r) {
    Frame f;
    f.out = Elapse(s, r, f.panel.data(), f.sound.data());
    return f;
}

// The built-in settings with other position counts (tables of zeros).
PluginSettings WithPositions(std::int32_t left, std::int32_t right, bool ecb = true) {
    PluginSettings s = DefaultSettings();
    s.ECB = ecb;
    s.LeftKeySw = left;
    s.RightKeySw = right;
    s.KeyIndexLeft.assign(static_cast<std::size_t>(left), 0);
    s.KeyIndexRight.assign(static_cast<std::size_t>(right), 0);
    return s;
}

// A runtime as Initialize leaves it, with the driver's handles where a turn
// is allowed: reverser neutral, brake at emergency.
PluginRuntime Ready(std::int32_t notches = 8) {
    PluginRuntime r;
    SetVehicleSpec(r, VehicleSpec{notches, {}});
    ResetRuntime(r);
    r.DriverReverser = 0;
    r.DriverBrake = r.EmergencyBrake;
    return r;
}

TEST(KeySwitch, DefaultSettingsDriveLikeTheHostWould) {
    const PluginSettings s = DefaultSettings();
    PluginRuntime r;
    SetVehicleSpec(r, VehicleSpec{8, {}});
    ResetRuntime(r);

    Frame f = RunFrame(s, r);
    EXPECT_EQ(f.out.Brake, 9);
    EXPECT_EQ(f.out.Power, 0);
    EXPECT_EQ(f.out.Reverser, 0);
    EXPECT_EQ(f.panel[252], kUnwritten);

    KeyDown(s, r, 8); // reset reverser 1 and brake 7 block the turn
    EXPECT_EQ(r.KeyPosition, 0);

    r.DriverReverser = 0;
    r.DriverBrake = 9;
    KeyDown(s, r, 8);
    EXPECT_EQ(r.KeyPosition, 1);
    f = RunFrame(s, r);
    EXPECT_EQ(f.out.Brake, 9);
    EXPECT_EQ(f.out.Power, 0);
    EXPECT_EQ(f.out.Reverser, 0);
    EXPECT_EQ(f.out.Extra, 0);
    EXPECT_EQ(f.panel[252], 1);
    EXPECT_EQ(f.sound[10], 2);
    EXPECT_EQ(f.sound[11], 1);

    f = RunFrame(s, r);
    EXPECT_EQ(f.sound[10], 2);
    EXPECT_EQ(f.sound[11], 2);
    EXPECT_EQ(f.panel[252], 1);
}

struct HandleCase {
    bool ecb;
    std::int32_t position;
    std::int32_t brake, power, reverser;
    HandleOutput expected;
};

TEST(KeySwitch, FrameHandlesFollowTheKeyAndTheInterlock) {
    // Emergency brake is 9 (8 notches) throughout.
    const HandleCase cases[] = {
        {true, 0, 3, 4, 1, {9, 0, 0, 0}},  // off, interlock: emergency, no power or reverser
        {true, 0, 9, 0, -1, {9, 0, 0, 0}}, // off, interlock: whatever the brake handle says
        {false, 0, 3, 4, 1, {3, 0, 0, 0}}, // off, no interlock: driver's brake passes
        {true, 1, 3, 4, 1, {3, 4, 1, 0}},  // on: everything is the driver's
        {false, -1, 0, 5, -1, {0, 5, -1, 0}},
    };
    for (const HandleCase& c : cases) {
        const PluginSettings s = WithPositions(1, 1, c.ecb);
        PluginRuntime r = Ready();
        r.KeyPosition = c.position;
        r.DriverBrake = c.brake;
        r.DriverPower = c.power;
        r.DriverReverser = c.reverser;
        const HandleOutput o = RunFrame(s, r).out;
        SCOPED_TRACE(::testing::Message() << "ecb " << c.ecb << " position " << c.position);
        EXPECT_EQ(o.Brake, c.expected.Brake);
        EXPECT_EQ(o.Power, c.expected.Power);
        EXPECT_EQ(o.Reverser, c.expected.Reverser);
        EXPECT_EQ(o.Extra, 0);
    }
}

struct InterlockCase {
    bool ecb;
    std::int32_t reverser;
    std::int32_t brake; // emergency is 9
    bool turns;
};

TEST(KeySwitch, TurningNeedsNeutralAndWithTheInterlockTheEmergencyBrake) {
    const InterlockCase cases[] = {
        {true, 0, 9, true},   {true, 0, 8, false}, // one notch short of emergency
        {true, 0, 10, false}, {true, 1, 9, false},  {true, -1, 9, false},  {false, 0, 0, true},
        {false, 0, 8, true},  {false, 1, 0, false}, {false, -1, 9, false},
    };
    for (const InterlockCase& c : cases) {
        for (const std::int32_t key : {7, 8}) {
            const PluginSettings s = WithPositions(1, 1, c.ecb);
            PluginRuntime r = Ready();
            r.DriverReverser = c.reverser;
            r.DriverBrake = c.brake;
            KeyDown(s, r, key);
            SCOPED_TRACE(::testing::Message() << "ecb " << c.ecb << " reverser " << c.reverser
                                              << " brake " << c.brake << " key " << key);
            EXPECT_EQ(r.KeyPosition, c.turns ? (key == 7 ? -1 : 1) : 0);
            EXPECT_EQ(r.OpSoundCommand, c.turns ? 1 : 0);
            EXPECT_EQ(r.ClSoundCommand, 0);
        }
    }
}

struct TurnCase {
    std::int32_t left, right;
    std::int32_t from;
    std::int32_t key; // 7 turns left, 8 right, anything else nothing
    std::int32_t to;
    std::int32_t cl, op; // sound commands after the press (0: not set)
};

TEST(KeySwitch, TurnsStayWithinTheLimitsAndAlwaysSetTheirSound) {
    const TurnCase cases[] = {
        {2, 3, 0, 7, -1, 0, 1}, {2, 3, -1, 7, -2, 0, 1}, {2, 3, -2, 7, -2, 0, 1}, // held at -2
        {2, 3, 0, 8, 1, 0, 1},  {2, 3, 3, 8, 3, 0, 1},                            // held at 3
        {2, 3, -1, 8, 0, 1, 0}, {2, 3, 1, 7, 0, 1, 0},  // back to off: the closing sound
        {0, 1, 0, 7, 0, 1, 0},                          // no left positions: stays off
        {0, 0, 0, 8, 0, 1, 0},  {0, 0, 0, 7, 0, 1, 0},  // a key with no positions at all
        {2, 3, 1, 9, 1, 0, 0},  {2, 3, 0, -1, 0, 0, 0}, // other keys do nothing
    };
    for (const TurnCase& c : cases) {
        const PluginSettings s = WithPositions(c.left, c.right);
        PluginRuntime r = Ready();
        r.KeyPosition = c.from;
        KeyDown(s, r, c.key);
        SCOPED_TRACE(::testing::Message() << "left " << c.left << " right " << c.right << " from "
                                          << c.from << " key " << c.key);
        EXPECT_EQ(r.KeyPosition, c.to);
        EXPECT_EQ(r.ClSoundCommand, c.cl);
        EXPECT_EQ(r.OpSoundCommand, c.op);
    }
}

TEST(KeySwitch, OneCodeForBothTurnsRunsLeftThenRight) {
    struct Case {
        std::int32_t left, right, from, to, cl, op;
    };
    const Case cases[] = {
        {2, 2, 0, 0, 1, 1},   // left to -1, right back to 0: both sounds
        {2, 2, 1, 1, 1, 1},   // to 0 (closing), then back to 1 (opening)
        {2, 2, -2, -1, 0, 1}, // held at -2, then one step right
        {0, 1, 0, 1, 1, 1},   // held at 0 (closing), then to 1
        {0, 1, 1, 1, 1, 1},   // 0 then 1 again: never back to off
    };
    for (const Case& c : cases) {
        PluginSettings s = WithPositions(c.left, c.right);
        s.TurnLeft = 8;
        s.TurnRight = 8;
        PluginRuntime r = Ready();
        r.KeyPosition = c.from;
        KeyDown(s, r, 8);
        SCOPED_TRACE(::testing::Message()
                     << "left " << c.left << " right " << c.right << " from " << c.from);
        EXPECT_EQ(r.KeyPosition, c.to);
        EXPECT_EQ(r.ClSoundCommand, c.cl);
        EXPECT_EQ(r.OpSoundCommand, c.op);
    }
}

TEST(KeySwitch, PanelShowsEachPositionsValueAndNothingAtOff) {
    PluginSettings s = DefaultSettings();
    s.LeftKeySw = 2;
    s.RightKeySw = 3;
    s.KeyIndexLeft = {-10, -20};
    s.KeyIndexRight = {10, 20, 30};
    s.KeySwState = 40;
    PluginRuntime r = Ready();
    const std::pair<std::int32_t, std::int32_t> walk[] = {
        {7, -10}, {7, -20}, {8, -10}, {8, kUnwritten}, {8, 10}, {8, 20}, {8, 30}, {7, 20},
    };
    for (const auto& [key, shown] : walk) {
        KeyDown(s, r, key);
        const Frame f = RunFrame(s, r);
        SCOPED_TRACE(::testing::Message() << "position " << r.KeyPosition);
        EXPECT_EQ(f.panel[40], shown);
        for (std::size_t i = 0; i < f.panel.size(); ++i) {
            if (i != 40) {
                EXPECT_EQ(f.panel[i], kUnwritten) << "panel element " << i;
            }
        }
    }
}

struct SoundCase {
    const char* what;
    std::int32_t close_element, open_element;
    // What happens before the frame checked: 7 and 8 press those keys, 'F'
    // runs a frame, 'I' is an Initialize (the run-time reset).
    const char* before;
    std::int32_t close, open; // what the frame writes into the two elements
    std::int32_t panel;       // and into panel element 252
};

// Each sound command a turn sets is reported in the next frame only; the
// first frame after load reports 0 for one that no turn has set.
TEST(KeySwitch, SoundCommandsLastOneFrame) {
    const SoundCase cases[] = {
        {"nothing turned since load", 10, 11, "", 0, 0, kUnwritten},
        {"idle after a frame", 10, 11, "F", 2, 2, kUnwritten},
        {"a turn to 1", 10, 11, "F8", 2, 1, 1},
        {"one frame only", 10, 11, "F8F", 2, 2, 1},
        {"to 1 and back before the frame: both", 10, 11, "F87", 1, 1, kUnwritten},
        {"both, then idle", 10, 11, "F87F", 2, 2, kUnwritten},
        {"a turn before an Initialize is reported after it", 10, 11, "F8I", 2, 1, kUnwritten},
        {"one element for both: the opening command", 5, 5, "8", 1, 1, 1},
        {"one element for both, back to off: only the closing one is 1", 5, 5, "8F7", 2, 2,
         kUnwritten},
    };
    for (const SoundCase& c : cases) {
        PluginSettings s = DefaultSettings();
        s.KeyClSound = c.close_element;
        s.KeyOpSound = c.open_element;
        PluginRuntime r = Ready();
        for (const char* step = c.before; *step != '\0'; ++step) {
            if (*step == 'F') {
                RunFrame(s, r);
            } else if (*step == 'I') {
                ResetRuntime(r);
                r.DriverReverser = 0;
                r.DriverBrake = r.EmergencyBrake;
            } else {
                KeyDown(s, r, *step - '0');
            }
        }
        const Frame f = RunFrame(s, r);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.sound[static_cast<std::size_t>(c.close_element)], c.close);
        EXPECT_EQ(f.sound[static_cast<std::size_t>(c.open_element)], c.open);
        EXPECT_EQ(f.panel[252], c.panel);
        EXPECT_EQ(f.out.Brake, 9);
    }
}

TEST(KeySwitch, ResetKeepsSoundsAndEmergencyBrake) {
    PluginRuntime r = Ready(4);
    r.OpSoundCommand = 1;
    r.ClSoundCommand = 2;
    r.KeyPosition = 1;
    r.DriverPower = 3;
    ResetRuntime(r);
    EXPECT_EQ(r.KeyPosition, 0);
    EXPECT_EQ(r.DriverBrake, 7);
    EXPECT_EQ(r.DriverPower, 0);
    EXPECT_EQ(r.DriverReverser, 1);
    EXPECT_EQ(r.OpSoundCommand, 1);
    EXPECT_EQ(r.ClSoundCommand, 2);
    EXPECT_EQ(r.EmergencyBrake, 5);
}

TEST(KeySwitch, IndicesOutsideTheHostsArraysAreNeverWritten) {
    struct Case {
        std::int32_t state, cl, op;
    };
    const Case cases[] = {{256, -1, 300}, {-1, 256, 255}, {2147483647, -2147483647 - 1, 0}};
    for (const Case& c : cases) {
        PluginSettings s = DefaultSettings();
        s.KeySwState = c.state;
        s.KeyClSound = c.cl;
        s.KeyOpSound = c.op;
        PluginRuntime r = Ready();
        KeyDown(s, r, 8);
        // Guard zones on both sides of each array must stay untouched.
        std::vector<std::int32_t> panel(3 * kHostArrayLength, kUnwritten);
        std::vector<std::int32_t> sound(3 * kHostArrayLength, kUnwritten);
        Elapse(s, r, panel.data() + kHostArrayLength, sound.data() + kHostArrayLength);
        for (std::int32_t i = 0; i < 3 * kHostArrayLength; ++i) {
            const std::int32_t index = i - kHostArrayLength;
            const auto at = static_cast<std::size_t>(i);
            const bool inside = index >= 0 && index < kHostArrayLength;
            EXPECT_EQ(panel[at], inside && index == c.state ? 1 : kUnwritten) << "panel " << index;
            const std::int32_t sound_value =
                !inside ? kUnwritten : (index == c.op ? 1 : (index == c.cl ? 0 : kUnwritten));
            EXPECT_EQ(sound[at], sound_value) << "sound " << index;
        }
    }
}

TEST(KeySwitch, MissingArraysAreLeftAloneAndTheFrameGoesOn) {
    const PluginSettings s = DefaultSettings();
    PluginRuntime r = Ready();
    KeyDown(s, r, 8);
    r.DriverPower = 3;
    const HandleOutput o = Elapse(s, r, nullptr, nullptr);
    EXPECT_EQ(o.Power, 3);
    EXPECT_EQ(r.OpSoundCommand, 2); // the command was consumed all the same
    Frame f;
    Elapse(s, r, nullptr, f.sound.data());
    EXPECT_EQ(f.sound[11], 2);
}

TEST(KeySwitch, CountsBeyondTheirTablesNeverReachOutside) {
    // A record filled by hand with counts its tables do not back: the key
    // stays within the tables.
    PluginSettings s = DefaultSettings();
    s.LeftKeySw = 5;
    s.RightKeySw = 5;
    s.KeyIndexLeft = {-1};
    s.KeyIndexRight = {};
    PluginRuntime r = Ready();
    for (int i = 0; i < 3; ++i) {
        KeyDown(s, r, 7);
    }
    EXPECT_EQ(r.KeyPosition, -1);
    for (int i = 0; i < 3; ++i) {
        KeyDown(s, r, 8);
    }
    EXPECT_EQ(r.KeyPosition, 0);
    // Any position at all: a step from the very ends of the range lands
    // within the key's limits, without overflowing.
    for (const std::int32_t end : {-2147483647 - 1, 2147483647}) {
        for (const std::int32_t key : {7, 8}) {
            r.KeyPosition = end;
            KeyDown(s, r, key);
            EXPECT_EQ(r.KeyPosition, end < 0 ? -1 : 0) << end << " key " << key;
        }
    }
}

TEST(KeySwitch, EmergencyBrakeIsOneBeyondTheLastNotch) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {8, 9}, {0, 1}, {-1, 0}, {2147483647, -2147483647 - 1}};
    for (const auto& [notches, emergency] : cases) {
        PluginRuntime r;
        SetVehicleSpec(r, VehicleSpec{notches, {}});
        EXPECT_EQ(r.EmergencyBrake, emergency) << notches;
    }
}

} // namespace
} // namespace dravenlox
