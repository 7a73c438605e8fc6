// The module driven through its exports by an arbitrary sequence of calls and
// settings, as a host (or a badly written settings file) might. After every
// call the key and the frame output must keep their rules.
//
// Input: two bytes giving the length of a settings file, the file, then calls
// of five bytes each (what to call, and a 32-bit argument).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/exports.h"
#include "host/module_state.h"

using namespace dravenlox;

namespace {

// Every element is filled with this marker before a frame, so any element that still holds it
// afterwards counts as not written.
constexpr std::int32_t kMarker = -123456789;
// Each array gets 32 extra elements on either side, and Elapse is handed a pointer kGuard elements
// in; a write before index 0 or at kHostArrayLength lands in a guard and changes a marker there.
constexpr std::size_t kGuard = 32;

// Aborts so the fuzzer keeps the input as a crash, after printing which rule broke.
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Checks that the counts stay within 0..kMaxKeyPositions, that each table holds exactly its count,
// and that KeyPosition lies between -LeftKeySw and RightKeySw; with counts of 3 and 2, positions
// -3..2 are allowed.
void CheckKey() {
    const ModuleState& m = Module();
    const PluginSettings& s = m.settings;
    Require(s.LeftKeySw >= 0 && s.LeftKeySw <= kMaxKeyPositions, "left count in 0..1024");
    Require(s.RightKeySw >= 0 && s.RightKeySw <= kMaxKeyPositions, "right count in 0..1024");
    Require(s.KeyIndexLeft.size() == static_cast<std::size_t>(s.LeftKeySw), "left table size");
    Require(s.KeyIndexRight.size() == static_cast<std::size_t>(s.RightKeySw), "right table size");
    Require(m.runtime.KeyPosition >= -s.LeftKeySw && m.runtime.KeyPosition <= s.RightKeySw,
            "key position within its limits");
    for (const std::int32_t c : {m.runtime.OpSoundCommand, m.runtime.ClSoundCommand}) {
        Require(c >= 0 && c <= 2, "sound commands are 0, 1 or 2");
    }
}

void Frame() {
    const ModuleState& m = Module();
    const PluginSettings& s = m.settings;
    // A copy is needed because Elapse changes m.runtime, as the sound commands become 2; every
    // expectation below comes from the state the frame started in.
    const PluginRuntime before = m.runtime;
    std::array<std::int32_t, kHostArrayLength + 2 * kGuard> panel;
    std::array<std::int32_t, kHostArrayLength + 2 * kGuard> sound;
    panel.fill(kMarker);
    sound.fill(kMarker);
    const VehicleState state{};
    // Both pointers start past the front guard, so the module sees exactly kHostArrayLength usable
    // elements.
    const HandleOutput o = Elapse(state, panel.data() + kGuard, sound.data() + kGuard);

    // Handles.
    if (before.KeyPosition == 0) {
        // With the key off, the frame holds power and reverser at 0 and brakes at the emergency
        // notch when ECB is set, otherwise at the driver's notch.
        Require(o.Power == 0 && o.Reverser == 0, "off: no power, no reverser");
        Require(o.Brake == (s.ECB ? before.EmergencyBrake : before.DriverBrake), "off: brake");
    } else {
        Require(o.Brake == before.DriverBrake && o.Power == before.DriverPower &&
                    o.Reverser == before.DriverReverser,
                "on: the driver's handles");
    }
    Require(o.Extra == 0, "fourth field is 0");

    // Writes: only the configured elements, only inside the arrays.
    auto inside = [](std::int32_t i) { return i >= 0 && i < kHostArrayLength; };
    for (std::size_t i = 0; i < panel.size(); ++i) {
        // Turns the array slot into the index the module saw: slots 0..31 are the front guard, at
        // indices -32..-1.
        const auto index = static_cast<std::int32_t>(i) - static_cast<std::int32_t>(kGuard);
        // A panel element may change only at KeySwState, inside the array, and only while the key
        // is turned.
        const bool may = inside(index) && index == s.KeySwState && before.KeyPosition != 0;
        if (!may) {
            Require(panel[i] == kMarker, "panel written only at KeySwState");
        } else {
            // Position -1 reads KeyIndexLeft[0] and +1 reads KeyIndexRight[0]; position -3 reads
            // KeyIndexLeft[2].
            const std::int32_t expected =
                before.KeyPosition < 0
                    ? s.KeyIndexLeft[static_cast<std::size_t>(-before.KeyPosition - 1)]
                    : s.KeyIndexRight[static_cast<std::size_t>(before.KeyPosition - 1)];
            Require(panel[i] == expected, "panel shows the position's value");
        }
        // The two sound elements may be written but need not be; if they are written, the value
        // must be 0, 1 or 2.
        const bool sound_may = inside(index) && (index == s.KeyClSound || index == s.KeyOpSound);
        if (!sound_may) {
            Require(sound[i] == kMarker, "sound written only at its two elements");
        } else {
            Require(sound[i] >= 0 && sound[i] <= 2, "sound values are 0, 1 or 2");
        }
    }
    Require(m.runtime.OpSoundCommand == 2 && m.runtime.ClSoundCommand == 2,
            "a frame consumes both sound commands");
}

std::string FuzzSettingsPath() {
    // The process id in the name keeps fuzzing processes that run in parallel from sharing one
    // settings file.
    return "/tmp/dravenlox-fuzz-" + std::to_string(getpid()) + ".ini";
}

void RemoveSettingsFile() {
    std::remove(Module().settings_path.text);
}

} // namespace

// Sets the path once, before any input is run, so every Initialize reads the file that this input
// wrote; the file is removed when the process exits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = FuzzSettingsPath();
    std::snprintf(Module().settings_path.text, sizeof Module().settings_path.text, "%s",
                  path.c_str());
    std::atexit(RemoveSettingsFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes give a big-endian length taken modulo 4096, which is then cut to the
    // bytes that remain: 0x12 0x34 gives 4660, and 4660 % 4096 is 564.
    std::size_t ini = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 4096;
    data += 2;
    size -= 2;
    ini = ini < size ? ini : size;
    {
        std::ofstream out(Module().settings_path.text, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(ini));
    }
    data += ini;
    size -= ini;
    // Each call takes five bytes: data[0] picks the call and data[1..4] form a little-endian
    // argument; a tail shorter than five bytes is ignored.
    for (; size >= 5; data += 5, size -= 5) {
        const auto arg = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
            static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24);
        // Small values most of the time: that is where the interlocks are.
        const std::int32_t small = static_cast<std::int32_t>(data[1] % 20) - 2;
        // small is data[1] % 20 - 2, in -2..17, so data[1]=45 gives 3; the setters take the full
        // argument when data[2] is odd, and KeyDown takes it only when data[2] is a multiple of 8.
        switch (data[0] % 12) {
        case 0:
            SetVehicleSpec(VehicleSpec{data[2] % 2 ? arg : small, {}});
            break;
        case 1:
            Initialize();
            break;
        case 2:
            SetPower(data[2] % 2 ? arg : small);
            break;
        case 3:
            SetBrake(data[2] % 2 ? arg : small);
            break;
        case 4:
            // The sign stays in C++ remainders, so this gives -2..2.
            SetReverser(small % 3);
            break;
        case 5:
        // KeyDown and Frame each have two cases, so each is picked twice as often as any other
        // call.
        case 6:
            KeyDown(data[2] % 8 ? small : arg);
            break;
        case 7:
        case 8:
            Frame();
            break;
        case 9:
            KeyUp();
            break;
        case 10:
            Require(GetPluginVersion() == 0x20000, "version");
            break;
        // Case 11 makes all the remaining calls in one go.
        default:
            Dispose();
            DoorOpen();
            DoorClose();
            HornBlow();
            Load();
            SetBeaconData();
            SetSignal();
            break;
        }
        // The key rules are checked after every call, including a Frame, which has already checked
        // its own output.
        CheckKey();
    }
    return 0;
}
