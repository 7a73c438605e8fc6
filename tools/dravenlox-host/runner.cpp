#include "runner.h"

#include <iomanip>
#include <sstream>
#include <string>

namespace dravenlox::host {
namespace {

std::string Written(const std::array<std::int32_t, kHostArrayLength>& elements, bool json) {
    std::ostringstream s;
    bool first = true;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] == kUnwrittenMarker) {
            continue;
        }
        if (json) {
            s << (first ? "" : ",") << '"' << i << "\":" << elements[i];
        } else {
            s << (first ? "" : " ") << '[' << i << "]=" << elements[i];
        }
        first = false;
    }
    if (json) {
        return "{" + s.str() + "}";
    }
    return first ? "-" : s.str();
}

void PrintFrame(Runner& r) {
    const FrameResult& f = r.last;
    std::ostream& o = *r.out;
    if (r.json) {
        o << "{\"frame\":" << f.number << ",\"brake\":" << f.handles.Brake
          << ",\"power\":" << f.handles.Power << ",\"reverser\":" << f.handles.Reverser
          << ",\"panel\":" << Written(f.panel, true) << ",\"sound\":" << Written(f.sound, true)
          << "}\n";
        return;
    }
    if (!r.header_printed) {
        o << std::setw(6) << "frame" << std::setw(7) << "brake" << std::setw(7) << "power"
          << std::setw(10) << "reverser"
          << "  " << std::left << std::setw(16) << "panel"
          << "sound" << std::right << '\n';
        r.header_printed = true;
    }
    o << std::setw(6) << f.number << std::setw(7) << f.handles.Brake << std::setw(7)
      << f.handles.Power << std::setw(10) << f.handles.Reverser << "  " << std::left
      << std::setw(16) << Written(f.panel, false) << Written(f.sound, false) << std::right << '\n';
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
        if (actual != expected) {
            ++r.failures;
            *r.err << r.file << ':' << c.line << ": frame " << r.last.number << ": " << e.text
                   << " failed: expected " << Describe(expected) << ", got " << Describe(actual)
                   << '\n';
        }
    }
}

} // namespace

void Execute(Runner& r, const Command& c) {
    const ModuleApi& api = *r.api;
    switch (c.op) {
    case Op::Vehicle:
        api.SetVehicleSpec(VehicleSpec{c.value, {}});
        break;
    case Op::Initialize:
        api.Initialize();
        break;
    case Op::Power:
        api.SetPower(c.value);
        break;
    case Op::Brake:
        api.SetBrake(c.value);
        break;
    case Op::Reverser:
        api.SetReverser(c.value);
        break;
    case Op::Key:
        api.KeyDown(c.value);
        break;
    case Op::KeyUp:
        api.KeyUp();
        break;
    case Op::Version:
        if (r.json) {
            *r.out << "{\"version\":" << api.GetPluginVersion() << "}\n";
        } else {
            *r.out << "version " << api.GetPluginVersion() << '\n';
        }
        break;
    case Op::Frames:
        for (std::int32_t i = 0; i < c.value; ++i) {
            r.last.number = ++r.frames;
            r.last.panel.fill(kUnwrittenMarker);
            r.last.sound.fill(kUnwrittenMarker);
            const VehicleState state{};
            r.last.handles = api.Elapse(state, r.last.panel.data(), r.last.sound.data());
            PrintFrame(r);
        }
        break;
    case Op::Expect:
        Check(r, c);
        break;
    }
}

} // namespace dravenlox::host
