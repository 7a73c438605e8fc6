// Our reader of the INI format, in place of the Windows profile functions on
// platforms that lack them. It answers the two questions the module asks
// (an integer, a text) the way those functions answer them on Windows itself,
// so one settings file means the same on every platform. Where Wine reads a
// file otherwise than Windows does, Windows is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_format.h"

namespace dravenlox::ini {

struct Key {
    std::string_view name;
    std::string_view value;
    bool has_value = false; // a line without '=' names a key with no value
    std::uint32_t line = 0; // from 1, in the file's text
};

// A section's keys and their hash index (1 + place in keys, 0 empty) lie in
// the document's own tables: a file of many sections costs a few blocks of
// memory, not a few for each section.
struct Section {
    std::string_view name;
    std::uint32_t line = 0; // of its header, from 1; 0 for the keys before any
    std::span<const Key> keys;
    std::span<const std::uint32_t> slots;
    std::uint32_t first_key = 0; // where keys and slots start, while parsing
    std::uint32_t first_slot = 0;
};

// A parsed file. The views point into `text`, whose characters move with
// the string when it is short: a document stays where it was parsed, and is
// never copied or moved.
struct Document {
    std::string text;
    std::vector<Section> sections;
    std::vector<Key> keys;
    std::vector<std::uint32_t> key_slots;
    std::vector<std::uint32_t> section_slots; // hash index of the named sections
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    Document(Document&&) = delete;
    Document& operator=(Document&&) = delete;
};

// Empties `doc`: a file with no keys.
void Clear(Document& doc);

// Parses `bytes` into `doc`, replacing what it held. May throw std::bad_alloc.
void Parse(std::string_view bytes, Document& doc);

// Reads and parses the file at `path`. A file that cannot be read leaves an
// empty document and returns false. May throw std::bad_alloc.
bool ReadAndParse(const char* path, Document& doc);

// The platform reads a value into a 30-character buffer before it makes a
// number of it: only the first 29 characters count.
inline constexpr std::size_t kIntegerTextLength = 29;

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

// UTF-16 text (after its byte order mark) appended to `out` as UTF-8; a half
// character at the end is dropped, a lone surrogate becomes U+FFFD.
void AppendUtf16(std::string_view bytes, bool big_endian, std::string& out);

// The number the profile reader makes of a value's text.
std::int32_t ParseInteger(std::string_view text);

// The same, with what became of the text: how many of its characters the
// number took, whether it had a digit at all, and whether it wrapped past
// 32 bits. What check tells an author about a number that reads otherwise
// than it looks.
struct IntegerText {
    std::int32_t value = 0;
    std::size_t used = 0;
    bool digits = false;
    bool wrapped = false;
};
IntegerText ReadInteger(std::string_view text);

// Whether two section or key names are the same name to the reader (ASCII
// case aside).
bool SameName(std::string_view a, std::string_view b);

} // namespace dravenlox::ini
