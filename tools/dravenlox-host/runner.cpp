#include "runner.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "files.h"
#include "settings/settings.h"
#include "story.h"

namespace dravenlox::host {
namespace {

using Json = nlohmann::ordered_json;

// Indent of the lines that tell the calls, under the frame table.
constexpr const char* kCallIndent = "        > ";

Json WrittenJson(const std::array<std::int32_t, kHostArrayLength>& elements) {
    Json written = Json::object();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            written[std::to_string(i)] = elements[i];
        }
    }
    return written;
}

std::string Written(const std::array<std::int32_t, kHostArrayLength>& elements) {
    std::ostringstream s;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] != kUnwrittenMarker) {
            s << (s.tellp() > 0 ? " " : "") << '[' << i << "]=" << elements[i];
        }
    }
    return s.tellp() > 0 ? s.str() : "-";
}

void PrintHeader(Runner& r) {
    if (r.json || r.header_printed) {
        return;
    }
    *r.out << std::setw(6) << "frame" << std::setw(7) << "brake" << std::setw(7) << "power"
           << std::setw(10) << "reverser"
           << "  " << std::left << std::setw(16) << "panel"
           << "sound" << std::right << '\n';
    r.header_printed = true;
}

void PrintFrame(Runner& r) {
    const FrameResult& f = r.last;
    std::ostream& o = *r.out;
    if (r.json) {
        Json frame;
        frame["frame"] = f.number;
        frame["calls"] = f.calls;
        frame["brake"] = f.handles.Brake;
        frame["power"] = f.handles.Power;
        frame["reverser"] = f.handles.Reverser;
        frame["panel"] = WrittenJson(f.panel);
        frame["sound"] = WrittenJson(f.sound);
        o << frame.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return;
    }
    PrintHeader(r);
    for (const std::string& call : f.calls) {
        o << kCallIndent << call << '\n';
    }
    o << std::setw(6) << f.number << std::setw(7) << f.handles.Brake << std::setw(7)
      << f.handles.Power << std::setw(10) << f.handles.Reverser << "  " << std::left
      << std::setw(16) << Written(f.panel) << Written(f.sound) << std::right << '\n';
}

std::string Describe(std::int32_t value) {
    return value == kUnwrittenMarker ? std::string("not written") : std::to_string(value);
}

void Check(Runner& r, const Command& c) {
    using F = Expectation::Field;
    for (const Expectation& e : c.expects) {
        std::int32_t actual = 0;
        switch (e.field) {
        case F::Brake:
            actual = r.last.handles.Brake;
            break;
        case F::Power:
            actual = r.last.handles.Power;
            break;
        case F::Reverser:
            actual = r.last.handles.Reverser;
            break;
        case F::Panel:
            actual = r.last.panel[static_cast<std::size_t>(e.index)];
            break;
        case F::Sound:
            actual = r.last.sound[static_cast<std::size_t>(e.index)];
            break;
        }
        const std::int32_t expected = e.unwritten ? kUnwrittenMarker : e.value;
        ++r.expectations;
        if (actual != expected) {
            ++r.failures;
            *r.err << r.file << ':' << c.line << ": frame " << r.last.number << ": " << e.text
                   << " failed: expected " << Describe(expected) << ", got " << Describe(actual)
                   << '\n';
        }
    }
}

std::string Handle(const char* name, std::int32_t value, const char* note) {
    return std::string(name) + " " + std::to_string(value) + note;
}

} // namespace

void Execute(Runner& r, const Command& c) {
    const ModuleApi& api = *r.api;
    PluginRuntime& story = r.story_runtime;
    switch (c.op) {
    case Op::Settings:
        break; // taken by the caller before the module is loaded
    case Op::Vehicle:
        api.SetVehicleSpec(VehicleSpec{c.value, {}});
        SetVehicleSpec(story, VehicleSpec{c.value, {}});
        r.calls.push_back("vehicle " + std::to_string(c.value) + ": emergency brake is " +
                          std::to_string(story.EmergencyBrake));
        break;
    case Op::Initialize: {
        DebugCapture capture;
        BeginDebugCapture(capture);
        api.Initialize();
        const std::vector<std::string> said = EndDebugCapture(capture);
        const std::filesystem::path settings = PathFromUtf8(r.settings_file);
        const bool found =
            LoadSettings(r.settings_file.empty() ? nullptr : settings.c_str(), r.story_settings);
        ResetRuntime(story);
        const std::string reset = "; key off, reverser " + std::to_string(kResetReverser) +
                                  " and brake " + std::to_string(kResetBrake) + " until reported";
        if (said.empty()) {
            r.calls.push_back(std::string("initialize: ") +
                              (found ? "settings read" : "no settings file, defaults") + reset);
        } else {
            // What the module itself said it read. Its settings file is
            // named as the session knows it, not by the folder the tool
            // chose for it.
            std::string line = said.back();
            if (!r.settings_file.empty()) {
                for (std::size_t at = line.find(r.settings_file); at != std::string::npos;
                     at = line.find(r.settings_file, at)) {
                    line.replace(at, r.settings_file.size(), kSettingsFileName);
                }
            }
            r.calls.push_back("initialize: " + line + reset);
        }
        break;
    }
    case Op::Power:
        api.SetPower(c.value);
        story.DriverPower = c.value;
        r.calls.push_back(Handle("power", c.value, ""));
        break;
    case Op::Brake:
        api.SetBrake(c.value);
        story.DriverBrake = c.value;
        r.calls.push_back(
            Handle("brake", c.value, c.value == story.EmergencyBrake ? " (emergency)" : ""));
        break;
    case Op::Reverser:
        api.SetReverser(c.value);
        story.DriverReverser = c.value;
        r.calls.push_back(Handle("reverser", c.value, c.value == 0 ? " (neutral)" : ""));
        break;
    case Op::Key: {
        api.KeyDown(c.value);
        const PluginRuntime before = story;
        KeyDown(r.story_settings, story, c.value);
        r.calls.push_back(DescribeKeyDown(r.story_settings, before, story, c.value));
        break;
    }
    case Op::KeyUp:
        api.KeyUp();
        r.calls.push_back("keyup " + KeyName(c.value) + ": no effect (a turn is on the press)");
        break;
    case Op::Version:
        if (r.json) {
            *r.out << Json{{"version", api.GetPluginVersion()}}.dump() << '\n';
        } else {
            const std::int32_t version = api.GetPluginVersion();
            *r.out << "version " << version
                   << (version == kPluginVersion
                           ? " (the interface version the simulator accepts)"
                           : " (not " + std::to_string(kPluginVersion) +
                                 ", the interface version the simulator accepts)")
                   << '\n';
        }
        break;
    case Op::Frames:
        for (std::int32_t i = 0; i < c.value; ++i) {
            r.last.number = ++r.frames;
            r.last.calls.swap(r.calls);
            r.calls.clear();
            r.last.panel.fill(kUnwrittenMarker);
            r.last.sound.fill(kUnwrittenMarker);
            const VehicleState state{};
            r.last.handles = api.Elapse(state, r.last.panel.data(), r.last.sound.data());
            Elapse(r.story_settings, story, nullptr, nullptr);
            PrintFrame(r);
        }
        break;
    case Op::Expect:
        Check(r, c);
        break;
    }
}

std::string Summary(const Runner& r) {
    std::string line =
        std::to_string(r.frames) + (r.frames == 1 ? " frame run, " : " frames run, ");
    const std::string noun = r.expectations == 1 ? " expectation" : " expectations";
    if (r.expectations == 0) {
        return line + "no expectations";
    }
    if (r.failures > 0) {
        return line + std::to_string(r.failures) + " of " + std::to_string(r.expectations) + noun +
               " failed";
    }
    return line + (r.expectations == 1 ? "" : "all ") + std::to_string(r.expectations) + noun +
           " held";
}

} // namespace dravenlox::host
