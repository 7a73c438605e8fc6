// Heap allocations, counted by replacing the global allocation functions: the
// per-key and per-frame paths allocate nothing, however long the session, and
// a settings load allocates a bounded, small number of blocks.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <string>

#include "host/exports.h"
#include "host/load_report.h"
#include "host/module_state.h"
#include "test_support.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_live{0};

// When set, the next allocation of exactly this size fails; and every
// allocation of at least this many bytes.
std::atomic<std::size_t> g_fail_size{0};
std::atomic<std::size_t> g_fail_from{0};

void* Allocate(std::size_t size) {
    std::size_t fail = size;
    if (size != 0 && g_fail_size.compare_exchange_strong(fail, 0)) {
        throw std::bad_alloc();
    }
    if (g_fail_from != 0 && size >= g_fail_from) {
        throw std::bad_alloc();
    }
    ++g_allocations;
    ++g_live;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void Release(void* p) {
    if (p != nullptr) {
        --g_live;
        std::free(p);
    }
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace dravenlox {
namespace {

std::string PositionsFile(int per_side) {
    std::string ini = "[SetSpec]\nECB=1\nLeftKeySw=" + std::to_string(per_side) +
                      "\nRightKeySw=" + std::to_string(per_side) + "\n[KeyAssign]\nTurnLeft=G\n";
    for (const char* side : {"[KeyIndexLeft]\n", "[KeyIndexRight]\n"}) {
        ini += side;
        for (int n = 1; n <= per_side; ++n) {
            ini += std::to_string(n) + "=" + std::to_string(n * 3) + "\n";
        }
    }
    return ini;
}

class Allocations : public ::testing::Test {
  protected:
    void UseFile(const std::string& ini) {
        const auto file = dir_.Write("Dravenlox.ini", ini);
        const auto& name = file.native();
        ASSERT_LT(name.size(), kPathCapacity);
        std::copy(name.begin(), name.end(), Module().settings_path.text);
        Module().settings_path.text[name.size()] = 0;
    }
    testing::TempDir dir_;
};

TEST_F(Allocations, NoneOnTheKeyAndFramePathsOverALongSession) {
    UseFile(PositionsFile(5));
    ::SetVehicleSpec(VehicleSpec{8, {}});
    ::Initialize();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<std::int32_t> small(-2, 16);
    std::int32_t panel[kHostArrayLength];
    std::int32_t sound[kHostArrayLength];
    const VehicleState state{};
    int turned = 0;
    const long before = g_allocations.load();
    for (int i = 0; i < 200000; ++i) {
        switch (pick(random)) {
        case 0:
            ::SetPower(small(random));
            break;
        case 1:
            ::SetBrake(small(random) % 2 == 0 ? 9 : small(random));
            break;
        case 2:
            ::SetReverser(small(random) % 3 == 0 ? 1 : 0);
            break;
        case 3:
            ::SetVehicleSpec(VehicleSpec{8, {}});
            break;
        case 4:
        case 5:
            ::KeyDown(small(random) % 2 == 0 ? 10 : 8);
            turned += Module().runtime.KeyPosition != 0;
            break;
        case 6:
            ::KeyUp();
            break;
        default:
            ::Elapse(state, panel, sound);
            break;
        }
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(turned, 1000); // the session really moved the key about
}

TEST_F(Allocations, ASettingsLoadAllocatesFewBlocksAndKeepsNone) {
    long counts[4] = {};
    const int sizes[4] = {1, 16, 128, 1024};
    for (int i = 0; i < 4; ++i) {
        UseFile(PositionsFile(sizes[i]));
        ::Initialize(); // tables reach their size
        const long live = g_live.load();
        const long before = g_allocations.load();
        ::Initialize();
        counts[i] = g_allocations.load() - before;
        EXPECT_EQ(g_live.load(), live) << "a load at " << sizes[i] << " positions kept memory";
        ASSERT_EQ(Module().settings.KeyIndexRight.size(), static_cast<std::size_t>(sizes[i]));
        EXPECT_EQ(Module().settings.KeyIndexRight.back(), sizes[i] * 3);
    }
    std::printf("allocations per Initialize at 1/16/128/1024 positions per side: %ld %ld %ld %ld\n",
                counts[0], counts[1], counts[2], counts[3]);
    // Blocks grow geometrically: a thousand times the positions costs a
    // handful more allocations, never one per key.
    EXPECT_LT(counts[3], counts[0] + 64);
}

TEST_F(Allocations, ATableThatCannotBeAllocatedLeavesItsSideEmptyAndTheModuleUsable) {
    // Tables from earlier loads keep their capacity; start from none, as a
    // freshly loaded module does.
    Module().settings = PluginSettings{};
    UseFile(PositionsFile(1024));
    ::SetVehicleSpec(VehicleSpec{8, {}});
    // 1024 positions of four bytes: the first such block is the left table.
    g_fail_size = 1024 * sizeof(std::int32_t);
    ::Initialize();
    ASSERT_EQ(g_fail_size.load(), 0U) << "the failing allocation never came";
    const PluginSettings& s = Module().settings;
    EXPECT_EQ(s.LeftKeySw, 0);
    EXPECT_TRUE(s.KeyIndexLeft.empty());
    EXPECT_EQ(s.RightKeySw, 1024);
    EXPECT_EQ(s.KeyIndexRight.size(), 1024U);
    EXPECT_EQ(s.TurnLeft, 10); // the rest of the file was read as usual

    ::SetReverser(0);
    ::SetBrake(9);
    ::KeyDown(10); // no left positions: the key stays off
    EXPECT_EQ(Module().runtime.KeyPosition, 0);
    ::KeyDown(8);
    std::int32_t panel[kHostArrayLength] = {};
    std::int32_t sound[kHostArrayLength] = {};
    const VehicleState state{};
    ::Elapse(state, panel, sound);
    EXPECT_EQ(panel[252], 3); // right position 1 shows its value
}

// Out of memory for the file itself (a settings file of hundreds of
// megabytes, say), the module runs on its defaults, as it does for a file
// it cannot read, and its line says so and why: never that it read it.
TEST_F(Allocations, NoMemoryToReadTheFileIsSaidAsSuch) {
    if (SystemProfileFunctions()) {
        GTEST_SKIP() << "the system's profile functions read the file, not our reader";
    }
    UseFile("[SetSpec]\nECB=0\n; " + std::string(100000, 'x') + "\n");
    PluginSettings s;
    g_fail_from = 65536; // the file is read in pieces of 64 KiB
    const ReadOutcome outcome = LoadSettings(Module().settings_path.text, s);
    g_fail_from = 0;
    EXPECT_EQ(outcome.fault, FileFault::NoMemory);
    EXPECT_TRUE(s.ECB); // its default, not the file's 0
    LoadReport report;
    FormatLoadReport(Module().settings_path, nullptr, outcome, s, report);
    std::string said;
    for (std::size_t i = 0; i < report.size; ++i) {
        said += static_cast<char>(report.text[i]);
    }
    EXPECT_NE(said.find(": there is not enough memory to read it: running on defaults"),
              std::string::npos)
        << said;
}

} // namespace
} // namespace dravenlox
