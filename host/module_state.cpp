#include "host/module_state.h"

namespace dravenlox {
namespace {
// constinit: filled before any constructor runs, so the module entry may use
// it whatever order the loader runs the static constructors in. (The Lab's
// WebAssembly standard library cannot make a vector at compile time; there
// is no module entry there, and the page sets the path after start-up.)
#if defined(__cpp_lib_constexpr_vector)
constinit
#endif
    ModuleState g_module;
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
