#include "host/module_state.h"

#include "host/load_report.h"

namespace dravenlox {
namespace {
// constinit: filled before any constructor runs, so the module entry may use
// it whatever order the loader runs the static constructors in; were it
// built at start-up, it could wipe the settings path the entry had set, and
// the module would run on its defaults without a word. A native build that
// cannot do this does not build. The Lab's WebAssembly standard library
// cannot make a vector at compile time, and needs not: there is no module
// entry in the page, which sets the path after start-up.
#if defined(__EMSCRIPTEN__)
ModuleState g_module;
#else
constinit ModuleState g_module;
#endif
} // namespace

ModuleState& Module() noexcept {
    return g_module;
}

void AttachModule(void* module) noexcept {
    g_module.handle = module;
    LocateSettings(module, g_module.settings_path);
}

void ReportSettingsLoad(const SettingsFile& file) noexcept {
    // The module's own name only matters when its folder was too deep; then
    // it is asked for again, with room for a deeper one.
    PathChar module_file[4 * kPathCapacity] = {};
    if (g_module.settings_path.too_long) {
        ModuleFileName(g_module.handle, module_file, sizeof module_file / sizeof module_file[0]);
    }
    LoadReport report;
    FormatLoadReport(g_module.settings_path, module_file, file, g_module.settings, report);
    SendLoadReport(report);
}

void DetachModule() noexcept {
    // Give the tables' memory back now; the host may keep its process for
    // long after unloading us.
    PluginSettings().KeyIndexLeft.swap(g_module.settings.KeyIndexLeft);
    PluginSettings().KeyIndexRight.swap(g_module.settings.KeyIndexRight);
}

} // namespace dravenlox
