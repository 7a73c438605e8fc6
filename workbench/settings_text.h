// A settings file as an editor holds it: its lines as the reader splits
// them, the bytes of a new file the Lab writes from text, single settings
// written into a file's bytes where the reader finds them, and where a file
// holds characters beyond ASCII. An author's bytes are kept: an edit changes
// only the bytes of the line it edits, or adds a line, in the file's own
// encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_format.h"

namespace dravenlox::workbench {

// A line of a file, in bytes: where it starts, where its text ends, and
// where the next line starts (after its line end).
struct FileLine {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

// How a file's bytes are laid out: its encoding as the reader tells it, a
// UTF-8 byte order mark (part of line 1 to the reader), whether the bytes
// are UTF-8 throughout, the line end a line added to it takes (its first,
// CR LF in a file of one line), and its lines. A UTF-16 file's lines start
// after its mark, two bytes a unit.
struct FileLayout {
    ini::Encoding encoding = ini::Encoding::Bytes;
    bool utf8_mark = false;
    bool utf8 = true;
    std::string line_end = "\r\n";
    std::vector<FileLine> lines;
};
FileLayout LayoutOf(std::string_view bytes);

// The bytes of a new settings file written from an editor's text, as
// Windows reads it as meant: CRLF line ends and no byte order mark (one at
// the start of the text is dropped); UTF-8, which is plain ASCII when the
// text is.
std::string FileOfText(std::string_view text);

// `bytes` with section/key set to `value` (ASCII), where the reader finds
// it: the value of the first key of that name in the first section of that
// name is replaced; a key the section lacks is added after its last key, a
// section the file lacks at its end. Every other byte stays as it was, in
// whatever encoding the file is.
std::string WithSetting(std::string_view bytes, std::string_view section, std::string_view key,
                        std::string_view value);

// Where a file holds characters beyond ASCII (a byte order mark aside): the
// first such line, and the first such that the reader takes for more than
// a comment. Line 0 where there is none.
struct BeyondAscii {
    std::uint32_t first = 0;
    ini::LineKind first_kind = ini::LineKind::Blank;
    std::uint32_t read = 0;
    ini::LineKind read_kind = ini::LineKind::Blank;
};
BeyondAscii FindBeyondAscii(std::string_view bytes);

} // namespace dravenlox::workbench
