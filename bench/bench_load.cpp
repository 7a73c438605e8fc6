// The settings load: Initialize through the module's exports, the module
// loaded beside settings files of 1, 16, 128 and 1024 positions per side.
// Prints one line per size: milliseconds per Initialize and microseconds per
// position. Where libinih is at hand, the parse of the same file by it is
// timed too, as a peer for our reader.
//
// A plain timing loop rather than Google Benchmark, so that the same program
// runs on Windows (under Wine), where that library is not packaged.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module_loader.h"

#ifdef DRAVENLOX_HAVE_INIH
#include <ini.h>
#endif

namespace fs = std::filesystem;
using namespace dravenlox;
using Clock = std::chrono::steady_clock;

namespace {

std::string PositionsFile(int per_side) {
    std::string ini = "[SetSpec]\nECB=1\nLeftKeySw=" + std::to_string(per_side) +
                      "\nRightKeySw=" + std::to_string(per_side) +
                      "\n[Output]\nKeySwState=200\n[KeyAssign]\nTurnLeft=G\nTurnRight=H\n";
    for (const char* side : {"[KeyIndexLeft]\n", "[KeyIndexRight]\n"}) {
        ini += side;
        for (int n = 1; n <= per_side; ++n) {
            ini += std::to_string(n) + "=" + std::to_string(1000 + n) + "\n";
        }
    }
    return ini;
}

// The fastest of several batches, in seconds per call; each batch runs for at
// least 20 ms. The fastest, not the median: on a shared machine the slow
// batches measure the neighbours.
template <typename F> double TimePerCall(F&& call) {
    std::vector<double> samples;
    for (int batch = 0; batch < 9; ++batch) {
        long calls = 0;
        const auto start = Clock::now();
        auto now = start;
        do {
            call();
            ++calls;
            now = Clock::now();
        } while (now - start < std::chrono::milliseconds(20));
        samples.push_back(std::chrono::duration<double>(now - start).count() /
                          static_cast<double>(calls));
    }
    return *std::min_element(samples.begin(), samples.end());
}

#ifdef DRAVENLOX_HAVE_INIH
int Count(void* user, const char*, const char*, const char*) {
    ++*static_cast<long*>(user);
    return 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const std::string module_path = argc > 1 ? argv[1] : DRAVENLOX_MODULE;
    const std::string label = argc > 2 ? argv[2] : "ours";
    const fs::path folder = fs::temp_directory_path() / ("dravenlox-bench-" + label);
    fs::create_directories(folder);
    const fs::path module = folder / fs::path(module_path).filename();
    fs::copy_file(module_path, module, fs::copy_options::overwrite_existing);

    loader::LoadedModule loaded;
    workbench::Message error;
    if (!loader::LoadModule(module.string(), loaded, error)) {
        std::fprintf(stderr, "%s\n", workbench::Words(error, workbench::kEnglish).c_str());
        return 2;
    }
    std::printf("reader,positions,file_bytes,ms_per_load,us_per_position\n");
    for (const int positions : {1, 16, 128, 1024}) {
        const std::string ini = PositionsFile(positions);
        const fs::path file = folder / "Dravenlox.ini";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << ini;
        const double seconds = TimePerCall([&] { loaded.api.Initialize(); });
        std::printf("%s,%d,%zu,%.4f,%.4f\n", label.c_str(), positions, ini.size(), seconds * 1e3,
                    seconds * 1e6 / (2.0 * positions));
#ifdef DRAVENLOX_HAVE_INIH
        long values = 0;
        const std::string path = file.string();
        const double inih = TimePerCall([&] { ini_parse(path.c_str(), Count, &values); });
        std::printf("libinih,%d,%zu,%.4f,%.4f\n", positions, ini.size(), inih * 1e3,
                    inih * 1e6 / (2.0 * positions));
#endif
        std::fflush(stdout);
    }
    loader::UnloadModule(loaded);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
