#include "host/module_state.h"

namespace dravenlox {
namespace {
// constinit: filled before any constructor runs, so the module entry may use
// it whatever order the loader runs the static constructors in.
constinit ModuleState g_module;
} // namespace

ModuleState& Module() noexcept {
    return g_module;
}

void AttachModule(void* module) noexcept {
    LocateSettings(module, g_module.settings_path);
}

void DetachModule() noexcept {
    // Give the tables' memory back now; the host may keep its process for
    // long after unloading us.
    PluginSettings().KeyIndexLeft.swap(g_module.settings.KeyIndexLeft);
    PluginSettings().KeyIndexRight.swap(g_module.settings.KeyIndexRight);
}

} // namespace dravenlox
