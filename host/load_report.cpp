#include "host/load_report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dravenlox {
namespace {

// Appends to the report, cutting at its capacity: the line is only told.
struct Writer {
    LoadReport& r;
    void Char(PathChar c) noexcept {
        if (r.size + 1 < kLoadReportCapacity) {
            r.text[r.size++] = c;
            r.text[r.size] = 0;
        }
    }
    void Ascii(const char* text) noexcept {
        for (; *text != '\0'; ++text) {
            Char(static_cast<PathChar>(*text));
        }
    }
    void Path(const PathChar* text) noexcept {
        for (; *text != 0; ++text) {
            Char(*text);
        }
    }
    void Number(std::int32_t n) noexcept {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(n));
        Ascii(digits);
    }
    void Key(std::int32_t code) noexcept {
        const char* name = KeyNameFromCode(code);
        if (name != nullptr) {
            Ascii(name);
        } else {
            Number(code);
        }
    }
};

// Why the file at the settings path was not read, if it was not. The line
// stays in English, the same in every language (see the guide).
bool FormatUnread(const PathChar* path, const SettingsFile& file, Writer& w) noexcept {
    switch (file.state) {
    case FileState::Read:
        return false;
    case FileState::Missing:
        w.Ascii("no settings file at ");
        w.Path(path);
        break;
    case FileState::Folder:
        w.Path(path);
        w.Ascii(" is a folder, not a settings file");
        break;
    case FileState::Denied:
        w.Ascii("cannot read ");
        w.Path(path);
        w.Ascii(": permission to read it is denied");
        break;
    case FileState::InUse:
        w.Ascii("cannot read ");
        w.Path(path);
        w.Ascii(": another program has it open and lets no other read it");
        break;
    case FileState::Unreadable:
        w.Ascii("cannot read ");
        w.Path(path);
        w.Ascii(": system error ");
        w.Number(static_cast<std::int32_t>(file.error));
        break;
    }
    w.Ascii(": running on defaults");
    return true;
}

} // namespace

void FormatLoadReport(const SettingsPath& path, const PathChar* module_file,
                      const SettingsFile& file, const PluginSettings& s,
                      LoadReport& report) noexcept {
    report.size = 0;
    report.text[0] = 0;
    Writer w{report};
    w.Ascii("Dravenlox " DRAVENLOX_VERSION ": ");
    if (path.text[0] == 0) {
        if (path.too_long) {
            w.Ascii("the settings path beside ");
            if (module_file != nullptr && module_file[0] != 0) {
                w.Path(module_file);
            } else {
                w.Ascii("the module");
            }
            w.Ascii(" is longer than ");
            w.Number(static_cast<std::int32_t>(kPathCapacity - 1));
            w.Ascii(" characters: running on defaults");
        } else {
            w.Ascii("the module's own location is unknown: running on defaults");
        }
        return;
    }
    if (FormatUnread(path.text, file, w)) {
        return;
    }
    w.Ascii("read ");
    w.Path(path.text);
    w.Ascii(s.ECB ? ": interlock on, " : ": interlock off, ");
    w.Number(s.LeftKeySw);
    w.Ascii(" left and ");
    w.Number(s.RightKeySw);
    w.Ascii(" right positions, panel element ");
    w.Number(s.KeySwState);
    w.Ascii(", sounds ");
    w.Number(s.KeyClSound);
    w.Ascii(" (off) and ");
    w.Number(s.KeyOpSound);
    w.Ascii(" (other positions), turn keys ");
    w.Key(s.TurnLeft);
    w.Ascii(" (left) and ");
    w.Key(s.TurnRight);
    w.Ascii(" (right)");
}

#if defined(_WIN32)

void SendLoadReport(const LoadReport& report) noexcept {
    OutputDebugStringW(report.text);
}

#elif defined(__EMSCRIPTEN__)

namespace {
char g_last[kLoadReportCapacity];
} // namespace

void SendLoadReport(const LoadReport& report) noexcept {
    std::memcpy(g_last, report.text, report.size + 1);
}

const char* TakeLoadReport() noexcept {
    static char taken[kLoadReportCapacity];
    std::memcpy(taken, g_last, sizeof taken);
    g_last[0] = '\0';
    return taken;
}

#else

void SendLoadReport(const LoadReport& report) noexcept {
    // Standard error belongs to the host: write only when asked to.
    const char* wanted = std::getenv("DRAVENLOX_DEBUG");
    if (wanted == nullptr || wanted[0] == '\0' || std::strcmp(wanted, "0") == 0) {
        return;
    }
    std::fprintf(stderr, "%s\n", report.text);
    std::fflush(stderr);
}

#endif

} // namespace dravenlox
