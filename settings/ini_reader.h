// Our reader of the INI format, in place of the Windows profile functions on
// platforms that lack them. It answers the two questions the module asks
// (an integer, a text) the way those functions answer them on Windows itself,
// so one settings file means the same on every platform. Where Wine reads a
// file otherwise than Windows does, Windows is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravenlox::ini {

struct Key {
    std::string_view name;
    std::string_view value;
    bool has_value = false; // a line without '=' names a key with no value
};

struct Section {
    std::string_view name;
    std::vector<Key> keys;
    std::vector<std::uint32_t> slots; // hash index: 1 + position in keys, 0 empty
};

// A parsed file. The views point into `text`, so a document is moved, never
// copied.
struct Document {
    std::string text;
    std::vector<Section> sections;
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
};

// Parses `bytes` into `doc`, replacing what it held. May throw std::bad_alloc.
void Parse(std::string_view bytes, Document& doc);

// Reads and parses the file at `path`. A file that cannot be read leaves an
// empty document and returns false. May throw std::bad_alloc.
bool Load(const char* path, Document& doc);

// The integer of section/key, or `fallback` when the key is missing, has no
// value or an empty one. Text becomes a number as the Windows profile reader
// makes it one: leading blanks, an optional sign, a 0x/0o/0b prefix, digits
// up to the first other character, wrapping modulo 2^32.
std::int32_t GetInt(const Document& doc, std::string_view section, std::string_view key,
                    std::int32_t fallback);

// Copies the text of section/key, or `fallback`, into `buffer`, cut to
// size - 1 characters and terminated. Returns the number of characters
// copied. Nothing is written when size is 0.
std::size_t GetString(const Document& doc, std::string_view section, std::string_view key,
                      std::string_view fallback, char* buffer, std::size_t size);

// The number the profile reader makes of a value's text.
std::int32_t ParseInteger(std::string_view text);

// `s` without the blanks around it, as the reader drops them around names
// and values: white space, and the old ^Z end-of-file mark.
std::string_view Trim(std::string_view s);

// Whether two section or key names are the same name to the reader (ASCII
// case aside).
bool SameName(std::string_view a, std::string_view b);

// Lines of a file that Windows reads otherwise than Wine, and than most other
// INI readers: where an author most likely meant something else.
struct HeaderLine {
    std::size_t number = 0; // from 1
    std::string_view text;  // the line, blanks around it dropped
};
struct Divergences {
    bool big_endian = false;                // UTF-16 big-endian: Windows reads nothing
    bool mark_before_header = false;        // a UTF-8 mark before a header on line 1
    std::vector<HeaderLine> unclosed;       // '[' lines without ']'
    std::vector<HeaderLine> second_bracket; // headers with a ']' after the first
};

// `doc` is `bytes` parsed; the lines returned point into its text.
Divergences FindDivergences(std::string_view bytes, const Document& doc);

} // namespace dravenlox::ini
