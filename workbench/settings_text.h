// A settings file as an editor holds it: the text shown for a file's bytes,
// the bytes a file saved from that text holds, and single settings written
// into the text the way the reader finds them.
#pragma once

#include <string>
#include <string_view>

namespace dravenlox::standin {

// How a file's bytes were made into text.
enum class FileText {
    Plain,    // ASCII or UTF-8, as they are
    Utf8Mark, // UTF-8 with a byte order mark, kept as the first character
    Utf16LittleEndian,
    Utf16BigEndian, // shown as text; Windows reads nothing of it
    NotUtf8,        // bytes that are no UTF-8 (an ANSI file) shown as U+FFFD
};

struct ShownFile {
    std::string text; // UTF-8
    FileText kind = FileText::Plain;
};

// The length of the UTF-8 sequence that starts `s`; 0 where there is none
// (a stray byte, a sequence cut short or overlong, a surrogate).
std::size_t Utf8Sequence(std::string_view s);

// The text an editor shows for a file's bytes. The module reads the bytes
// themselves; the text is for the eye (and settings need ASCII only, so an
// ANSI file's letters beyond ASCII matter to no setting).
ShownFile TextOfFile(std::string_view bytes);

// The bytes of a settings file saved from an editor's text, as Windows
// reads it as meant: CRLF line ends and no byte order mark (one at the
// start of the text is dropped); UTF-8, which is plain ASCII when the text
// is.
std::string FileOfText(std::string_view text);

// `text` with section/key set to `value`, where the reader finds it: the
// value of the first key of that name in the first section of that name is
// replaced; a key the section lacks is added after its last key, a section
// the text lacks at its end. Every other line stays as it was.
std::string WithSetting(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace dravenlox::standin
