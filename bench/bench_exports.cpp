// The per-call exports of the module, loaded as the host loads it, each next
// to the same call into an empty module: the ratio of the two is the
// module's own cost over the cost of calling at all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "module_loader.h"

using namespace dravenlox;
using namespace dravenlox::workbench;
using namespace dravenlox::loader;

namespace {

LoadedModule g_module;
LoadedModule g_floor;

const ModuleApi& Api(const benchmark::State& state) {
    return state.range(0) == 0 ? g_floor.api : g_module.api;
}

// A key ready to turn, on the built-in settings: reverser in neutral, brake
// at emergency.
void Ready(const ModuleApi& api) {
    api.SetVehicleSpec(VehicleSpec{8, {}});
    api.Initialize();
    api.SetReverser(0);
    api.SetBrake(9);
}

void Elapse(benchmark::State& state) {
    const ModuleApi& api = Api(state);
    Ready(api);
    api.KeyDown(8); // key on: the frame writes the panel and both sounds
    std::int32_t panel[kHostArrayLength] = {};
    std::int32_t sound[kHostArrayLength] = {};
    const VehicleState vehicle{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(api.Elapse(vehicle, panel, sound));
        benchmark::ClobberMemory();
    }
}

void KeyDown(benchmark::State& state) {
    const ModuleApi& api = Api(state);
    Ready(api);
    std::int32_t key = 7;
    for (auto _ : state) {
        api.KeyDown(key); // alternately off and on: every press turns
        key ^= 7 ^ 8;
    }
}

template <void (*ModuleApi::*Setter)(std::int32_t)> void Set(benchmark::State& state) {
    const ModuleApi& api = Api(state);
    std::int32_t value = 0;
    for (auto _ : state) {
        (api.*Setter)(value);
        value ^= 1;
    }
}

void SetVehicleSpec(benchmark::State& state) {
    const ModuleApi& api = Api(state);
    VehicleSpec vehicle{8, {}};
    for (auto _ : state) {
        api.SetVehicleSpec(vehicle);
        benchmark::DoNotOptimize(vehicle);
    }
}

// Argument 0 is the empty module (the floor), 1 the real one.
BENCHMARK(Elapse)->Arg(0)->Arg(1);
BENCHMARK(KeyDown)->Arg(0)->Arg(1);
BENCHMARK(Set<&ModuleApi::SetPower>)->Name("SetPower")->Arg(0)->Arg(1);
BENCHMARK(Set<&ModuleApi::SetBrake>)->Name("SetBrake")->Arg(0)->Arg(1);
BENCHMARK(Set<&ModuleApi::SetReverser>)->Name("SetReverser")->Arg(0)->Arg(1);
BENCHMARK(SetVehicleSpec)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) {
    Message error;
    if (!LoadModule(DRAVENLOX_MODULE, g_module, error) ||
        !LoadModule(FLOOR_MODULE, g_floor, error)) {
        std::fprintf(stderr, "%s\n", Words(error, kEnglish).c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
