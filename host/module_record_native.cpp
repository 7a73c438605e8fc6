// The module-wide records of a module the host loads.
#include "host/module_state.h"

namespace dravenlox {
namespace {
// constinit: filled before any constructor runs, so the module entry may use
// it whatever order the loader runs the static constructors in; were it
// built at start-up, it could wipe the settings path the entry had set, and
// the module would run on its defaults without a word. A build that cannot
// do this does not build.
constinit ModuleState g_module;
} // namespace

ModuleState& Module() noexcept {
    return g_module;
}

} // namespace dravenlox
