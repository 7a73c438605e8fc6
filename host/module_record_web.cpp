// The module-wide records of the module in the Lab's page. Its WebAssembly
// standard library cannot make a vector at compile time, and needs not:
// there is no module entry in the page, which sets the path after start-up.
#include "host/module_state.h"

namespace dravenlox {
namespace {
ModuleState g_module;
} // namespace

ModuleState& Module() noexcept {
    return g_module;
}

} // namespace dravenlox
