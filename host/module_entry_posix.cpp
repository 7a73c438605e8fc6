// The module entry: the settings path is built once, when the module is
// loaded into the host's process.
#include "host/module_state.h"

namespace {
// The dynamic loader constructs this when the library is loaded: the
// counterpart of attach. At unload the records' own destructors release the
// tables, so there is nothing for a detach to do.
struct ModuleEntry {
    ModuleEntry() noexcept { dravenlox::AttachModule(nullptr); }
};
const ModuleEntry g_entry;
} // namespace
