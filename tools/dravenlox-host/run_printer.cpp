/*
 * Prints a runner's records for the run command: calls, a frame table under a heading printed
 * once, failed expectations and the module's version. With JSON set, frames and version go out as
 * JSON lines instead. A call record prints on its own only at the prompt and outside JSON;
 * otherwise calls are printed with the frame that follows them. header_printed is the only state
 * carried from one record to the next.
 */
#include "run_printer.h"

#include <algorithm>

#include "language.h"
#include "run_json.h"
#include "run_words.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;

// Indent of the lines that tell the calls, under the frame table; of the
// line a module sent back, as it sent it; and of a notice.
constexpr const char* kCallIndent = "        > ";
constexpr const char* kModuleIndent = "        < ";
constexpr const char* kNoticeIndent = "        ! ";

// told chooses the wording CallMessage gives. The module's own line is printed under the call only
// when the record holds one.
void PrintCall(const CallRecord& call, bool told, std::ostream& o) {
    o << kCallIndent << Say(CallMessage(call, told)) << '\n';
    if (const auto said = ModuleLine(call)) {
        o << kModuleIndent << *said << '\n';
    }
}

// The frame table's columns: as wide as the numbers need, or as their
// headings in the language, if wider.
struct Columns {
    std::string frame, brake, power, reverser, panel, sound;
    // These minimums fit the numbers. ColumnsIn may widen them for headings in the spoken
    // language.
    std::size_t frame_width = 6, brake_width = 7, power_width = 7, reverser_width = 10,
                panel_width = 16;
};

// Each width grows to the heading's display width plus one, so that headings stay apart. A heading
// 12 columns wide gets a width of 13, while "reverser" fits in the default of 10. Sound is the
// last column and is not padded, so it has no width.
Columns ColumnsIn(Language language) {
    Columns c;
    c.frame = Words(Msg("frame"), language);
    c.brake = Words(Msg("brake"), language);
    c.power = Words(Msg("power"), language);
    c.reverser = Words(Msg("reverser"), language);
    c.panel = Words(Msg("panel"), language);
    c.sound = Words(Msg("sound"), language);
    c.frame_width = std::max(c.frame_width, DisplayWidth(c.frame) + 1);
    c.brake_width = std::max(c.brake_width, DisplayWidth(c.brake) + 1);
    c.power_width = std::max(c.power_width, DisplayWidth(c.power) + 1);
    c.reverser_width = std::max(c.reverser_width, DisplayWidth(c.reverser) + 1);
    c.panel_width = std::max(c.panel_width, DisplayWidth(c.panel) + 1);
    return c;
}

void PrintHeader(RunPrinter& p, const Columns& c, std::ostream& o) {
    // The heading is printed once per printer, however many frames follow.
    if (p.header_printed) {
        return;
    }
    o << PadLeft(c.frame, c.frame_width) << PadLeft(c.brake, c.brake_width)
      << PadLeft(c.power, c.power_width) << PadLeft(c.reverser, c.reverser_width) << "  "
      << PadRight(c.panel, c.panel_width) << c.sound << '\n';
    p.header_printed = true;
}

void PrintFrame(RunPrinter& p, const FrameRecord& f, std::ostream& o) {
    // Widths are worked out again for every frame, from the language spoken at that moment.
    const Columns c = ColumnsIn(Spoken());
    PrintHeader(p, c, o);
    if (f.first_disagreement) {
        o << kNoticeIndent << Say(NoticeMessage()) << '\n';
    }
    // At the prompt each call was already printed when it was made, so it is not repeated here.
    if (!p.typed) {
        for (const CallRecord& call : f.calls) {
            // f.agrees chooses between the reference's wording and the plain one.
            PrintCall(call, f.agrees, o);
        }
    }
    o << PadLeft(std::to_string(f.number), c.frame_width)
      << PadLeft(std::to_string(f.handles.Brake), c.brake_width)
      << PadLeft(std::to_string(f.handles.Power), c.power_width)
      << PadLeft(std::to_string(f.handles.Reverser), c.reverser_width) << "  "
      << PadRight(WrittenElements(f.panel), c.panel_width) << WrittenElements(f.sound) << '\n';
}

} // namespace

void Print(RunPrinter& p, const RunRecord& record, std::ostream& out, std::ostream& err) {
    switch (record.kind) {
    case RecordKind::Call:
        if (p.typed && !p.json) {
            PrintCall(*record.call, true, out);
        }
        break;
    case RecordKind::Frame:
        if (p.json) {
            out << JsonLine(FrameJson(*record.frame)) << '\n';
        } else {
            PrintFrame(p, *record.frame, out);
        }
        break;
    case RecordKind::Expectation:
        // A held expectation prints nothing. Only failures reach the error stream.
        if (!record.expectation.held) {
            err << Say(FailureMessage(record.expectation, p.file)) << '\n';
        }
        break;
    case RecordKind::Version:
        if (p.json) {
            out << JsonLine(VersionJson(record.version)) << '\n';
        } else {
            out << Say(VersionMessage(record.version)) << '\n';
        }
        break;
    }
}

} // namespace dravenlox::tool
