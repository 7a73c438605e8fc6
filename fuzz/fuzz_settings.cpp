// The INI reader and the settings load on arbitrary bytes. Besides crashes,
// leaks and sanitizer reports, it stops on any broken invariant: the tables
// hold exactly their counts, the counts lie within 0..1024, texts fit their
// buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "settings/ini_reader.h"
#include "settings/settings.h"

using namespace dravenlox;

namespace {
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Profile profile;
    profile.path = "fuzz";
    ini::Parse(bytes, profile.doc);

    PluginSettings s;
    LoadSettings(profile, s);
    Require(s.LeftKeySw >= 0 && s.LeftKeySw <= kMaxKeyPositions, "left count in 0..1024");
    Require(s.RightKeySw >= 0 && s.RightKeySw <= kMaxKeyPositions, "right count in 0..1024");
    Require(s.KeyIndexLeft.size() == static_cast<std::size_t>(s.LeftKeySw), "left table size");
    Require(s.KeyIndexRight.size() == static_cast<std::size_t>(s.RightKeySw), "right table size");
    Require(s.TurnLeft >= 0 && s.TurnLeft <= 15 && s.TurnRight >= 0 && s.TurnRight <= 15,
            "turn keys are key codes");
    Require(s.TurnRight != s.TurnLeft || s.TurnRight == RowOf(&PluginSettings::TurnRight).fallback,
            "a right key on the left key's code only by default");

    // Every name in the file, asked back with every buffer size up to 8.
    for (const ini::Section& section : profile.doc.sections) {
        for (const ini::Key& key : section.keys) {
            char buffer[9];
            for (std::size_t n = 0; n <= 8; ++n) {
                std::memset(buffer, 'Z', sizeof buffer);
                const std::size_t got =
                    ini::GetString(profile.doc, section.name, key.name, "NULL", buffer, n);
                Require(n == 0 ? got == 0 : (got < n && buffer[got] == '\0'), "text fits");
                Require(buffer[8] == 'Z' && (n == 0 || n == 8 || buffer[n] == 'Z'),
                        "nothing written past the buffer");
            }
            ini::GetInt(profile.doc, section.name, key.name, 0);
        }
    }
    return 0;
}
