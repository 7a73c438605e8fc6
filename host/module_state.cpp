#include "host/module_state.h"

#include "host/load_report.h"

namespace dravenlox {

void AttachModule(void* module) noexcept {
    Module().handle = module;
    LocateSettings(module, Module().settings_path);
}

void ReportSettingsLoad(const ReadOutcome& outcome) noexcept {
    // The module's own name only matters when its folder was too deep; then
    // it is asked for again, with room for a deeper one.
    PathChar module_file[4 * kPathCapacity] = {};
    if (Module().settings_path.too_long) {
        ModuleFileName(Module().handle, module_file, sizeof module_file / sizeof module_file[0]);
    }
    LoadReport report;
    FormatLoadReport(Module().settings_path, module_file, outcome, Module().settings, report);
    SendLoadReport(report);
}

void DetachModule() noexcept {
    // Give the tables' memory back now; the host may keep its process for
    // long after unloading us.
    PluginSettings().KeyIndexLeft.swap(Module().settings.KeyIndexLeft);
    PluginSettings().KeyIndexRight.swap(Module().settings.KeyIndexRight);
}

} // namespace dravenlox
