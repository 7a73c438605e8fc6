/*
 * Loads a module file and binds its exports into a LoadedModule, after first checking for the
 * faults the platform loader describes poorly. LoadModule runs ModuleFileProblem, then OpenModule,
 * then resolves each export that DRAVENLOX_EXPORTS names through Resolve. Any failure closes the
 * handle and resets the record, so a caller holds either a whole module or an empty one.
 * UnloadModule closes and resets the same way.
 */
#include "module_loader.h"

#include <fstream>
#include <string_view>

#include "files.h"
#include "module_file.h"

namespace dravenlox::loader {
namespace {

using workbench::Message;
using workbench::Msg;

// A missing name is recorded instead of stopping the load, so one failed load lists every absent
// export. For example, two misses named X and Y give "X, Y".
template <typename F> bool Resolve(void* handle, const char* name, F& slot, std::string& missing) {
    void* p = ExportOf(handle, name);
    if (p == nullptr) {
        if (!missing.empty()) {
            missing += ", ";
        }
        missing += name;
        return false;
    }
    slot = reinterpret_cast<F>(p);
    return true;
}

} // namespace

std::optional<Message> ModuleFileProblem(const std::string& path) {
    // The loader's own words for these are no help: say them plainly.
    switch (workbench::FaultBeforeOpening(workbench::PathFromUtf8(path))) {
    case FileFault::Missing:
        return Msg("{path}: there is no such file", {{"path", path}});
    case FileFault::Folder:
        return Msg("{path}: it is a folder; name the module file in it", {{"path", path}});
    default:
        break;
    }
    return std::nullopt;
}

bool StartsAsModule(const std::string& path) {
    const std::string_view magic = kModuleMagic;
    std::string start(magic.size(), '\0');
    std::ifstream in(workbench::PathFromUtf8(path), std::ios::binary);
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the magic, or one that cannot be read, yields fewer bytes. The gcount
    // test then rules it out before the bytes are compared.
    return in.gcount() == static_cast<std::streamsize>(magic.size()) && start == magic;
}

bool LoadModule(const std::string& path, LoadedModule& module, Message& error) {
    module = LoadedModule{};
    if (auto problem = ModuleFileProblem(path)) {
        error = std::move(*problem);
        return false;
    }
    void* h = OpenModule(path, error);
    if (h == nullptr) {
        return false;
    }
    workbench::ModuleApi& a = module.api;
    std::string missing;
    bool ok = true;
// The macro uses &= rather than && so that every export is still tried after the first miss.
#define DRAVENLOX_RESOLVE(name, result, parameters, arguments)                                     \
    ok &= Resolve(h, #name, a.name, missing);
    DRAVENLOX_EXPORTS(DRAVENLOX_RESOLVE)
#undef DRAVENLOX_RESOLVE
    if (!ok) {
        CloseModule(h);
        module = LoadedModule{};
        // A comma in the list means two or more names are missing, which picks the plural wording.
        error = missing.find(',') != std::string::npos
                    ? Msg("{path}: missing exports {names}", {{"path", path}, {"names", missing}})
                    : Msg("{path}: missing export {names}", {{"path", path}, {"names", missing}});
        return false;
    }
    module.handle = h;
    LocateModule(h, module.file, module.settings_file);
    return true;
}

void UnloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
        CloseModule(module.handle);
    }
    module = LoadedModule{};
}

} // namespace dravenlox::loader
