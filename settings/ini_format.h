// The rules of the settings file's format, each written once: how a file's
// first bytes tell its encoding, where a line ends, which blanks are
// dropped, and what a line is to the reader (blank, comment, section header
// or key). The reader, the checks, the settings text an editor writes and
// the Lab's page all ask here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace dravenlox::ini {

// How the profile functions tell a file's encoding: by its first bytes.
// Bytes: ANSI or UTF-8, read byte by byte; a UTF-8 byte order mark is no
// mark to them, but part of the first line.
enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
Encoding EncodingOf(std::string_view bytes);

// Takes the next line off the front of `rest`, without its end: CR, LF and
// CR LF each end one line. For text of any width: the bytes of a file read
// byte by byte, or the units of a UTF-16 one.
template <typename Char> std::basic_string_view<Char> NextLine(std::basic_string_view<Char>& rest) {
    // Two searches for one character each: find_first_of would ask memchr
    // of the two line ends at every byte.
    const std::size_t lf = rest.find(Char('\n'));
    const std::size_t end = std::min({rest.substr(0, lf).find(Char('\r')), lf, rest.size()});
    const std::basic_string_view<Char> line = rest.substr(0, end);
    std::size_t next = end;
    if (next < rest.size()) {
        next += rest[next] == Char('\r') && next + 1 < rest.size() && rest[next + 1] == Char('\n')
                    ? 2U
                    : 1U;
    }
    rest.remove_prefix(next);
    return line;
}
std::string_view NextLine(std::string_view& rest);

// The blanks the reader drops around section names, key names and values:
// ASCII white space, and ^Z (an old DOS end-of-file mark found in files
// copied from old media).
bool IsBlank(char c);
std::string_view Trim(std::string_view s);

// What a line is to the reader, from its text without the blanks around it.
// A comment starts with ';'; a header with '['; any other line that is not
// blank names a key, '#' lines too.
enum class LineKind { Blank, Comment, Header, Key };
LineKind KindOfLine(std::string_view trimmed);

// A header's section name: up to the first ']', or to the end of the line
// when there is none; whatever follows the ']' is ignored.
std::string_view HeaderName(std::string_view trimmed);

// A key line its author meant as a comment: '#' starts a comment in many
// other formats. The reader takes it for a key of that name, which nothing
// asks for, so it is harmless; nothing warns about it.
bool MeantAsComment(std::string_view trimmed);

} // namespace dravenlox::ini
