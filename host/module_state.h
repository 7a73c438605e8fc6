// The module-wide records: one of each from load to unload, as the host
// expects of a plug-in. Zero and empty until the first Initialize. The host
// calls the exports one at a time from its own thread, so the records take
// no lock.
#pragma once

#include "keyswitch/keyswitch.h"
#include "settings/settings.h"

namespace dravenlox {

struct ModuleState {
    PluginSettings settings;
    PluginRuntime runtime;
    SettingsPath settings_path;
    void* handle = nullptr; // the module's own, where the platform has one
};

ModuleState& Module() noexcept;

// Called by the module entry when the module is attached and detached.
void AttachModule(void* module) noexcept;
void DetachModule() noexcept;

// Sends the line that tells what the settings load just read, or why it
// read nothing.
void ReportSettingsLoad(const ReadOutcome& outcome) noexcept;

} // namespace dravenlox
