// Our INI reader on its own: numbers, texts and buffer sizes, and files that
// are not clean text.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

#include "settings/ini_reader.h"
#include "test_support.h"

namespace dravenlox::ini {
namespace {

TEST(IniReader, IntegersReadLikeTheProfileReader) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"12", 12},
        {"-12", -12},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {" \t 42", 42},
        {"0x1F", 31},
        {"0X1F", 0}, // only a lower-case prefix counts
        {"0o17", 15},
        {"0b101", 5},
        {"0b102", 2}, // "2" is no binary digit: 0b10
        {"-0x10", -16},
        {"0x", 0},
        {"0xg", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967298", 2},
        {"-2147483649", 2147483647},
        {"99999999999999999999", 1661992959},
        {"1 2", 1},
        {"- 5", 0},
        {"+-5", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseInteger(text), value) << '"' << text << '"';
    }
}

struct StringCase {
    const char* file;
    const char* key;
    std::size_t size;
    const char* expected;
};

TEST(IniReader, TextsAreCutToTheBufferAndLoseTheirQuotes) {
    const StringCase cases[] = {
        {"[s]\nk=abcdef\n", "k", 4, "abc"},
        {"[s]\nk=abcdef\n", "k", 1, ""},
        {"[s]\nk=abcdef\n", "k", 64, "abcdef"},
        {"[s]\nk=\"abc\"\n", "k", 64, "abc"},
        {"[s]\nk='abc'\n", "k", 64, "abc"},
        {"[s]\nk=\"abc'\n", "k", 64, "\"abc'"}, // quotes must match
        {"[s]\nk=\"\n", "k", 64, "\""},         // a lone quote stays
        {"[s]\nk=\"\"\n", "k", 64, ""},
        {"[s]\nk=\"ab\"\n", "k", 4, "ab"},
        {"[s]\nk=\"abcdef\"\n", "k", 4, "abc"}, // cut before the closing quote
        {"[s]\nk=\"a b\" \n", "k", 64, "a b"},
        {"[s]\nk= a  b \n", "k", 64, "a  b"},
        {"[s]\nk=\n", "k", 64, ""},
        {"[s]\nk\n", "k", 64, "dflt"}, // no '=': no value
        {"[s]\nx=1\n", "k", 64, "dflt"},
        {"[s]\nx=1\n", "k", 3, "df"},
        {"k=1\n[s]\n", "k", 64, "dflt"}, // before any section: never read
        {"[s]\nk=a=b\n", "k", 64, "a=b"},
    };
    for (const StringCase& c : cases) {
        Document doc;
        Parse(c.file, doc);
        char buffer[64];
        const std::size_t n = GetString(doc, "s", c.key, "dflt", buffer, c.size);
        SCOPED_TRACE(::testing::Message() << c.file << " size " << c.size);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(n, std::string(c.expected).size());
    }
}

struct LayoutCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    const char* expected; // "dflt" when the key is not found
};

// How Windows reads the layout of a file, where readers (Wine among them)
// disagree.
TEST(IniReader, FilesAreLaidOutAsWindowsReadsThem) {
    const LayoutCase cases[] = {
        // A UTF-8 byte order mark stays part of the first line.
        {"mark before a header", "\xEF\xBB\xBF[s]\nk=1\n[t]\nk=2\n", "s", "k", "dflt"},
        {"mark before a header, later sections", "\xEF\xBB\xBF[s]\nk=1\n[t]\nk=2\n", "t", "k", "2"},
        {"mark on a line of its own", "\xEF\xBB\xBF\n[s]\nk=1\n", "s", "k", "1"},
        {"mark before a comment", "\xEF\xBB\xBF; settings\n[s]\nk=1\n", "s", "k", "1"},
        {"mark, later lines are bytes", "\xEF\xBB\xBF\n[s]\nk=\xC3\xA9\n", "s", "k", "\xC3\xA9"},
        // A header needs no closing bracket; its name runs to the line's end.
        {"header without ']'", "[s   \nk=1\n", "s", "k", "1"},
        {"header without ']', tab after", "[s\t\nk=1\n", "s", "k", "1"},
        // The name ends at the first ']'; the rest of the line is ignored.
        {"two closing brackets", "[s]]\nk=1\n", "s", "k", "1"},
        {"text after the header", "[s] ; positions [1..2]\nk=1\n", "s", "k", "1"},
        {"key after the header on its line", "[s]k=1\nj=2\n", "s", "k", "dflt"},
        {"a bracket inside the name", "[a]b]\nk=1\n", "a]b", "k", "dflt"},
        {"'[' inside the name stays", "[[s]\nk=1\n", "[s", "k", "1"},
        // UTF-16: little-endian with its mark is read, big-endian is not.
        {"UTF-16 little-endian",
         testing::Bytes("\xFF\xFE[\0s\0]\0\n\0k\0=\0"
                        "1\0"),
         "s", "k", "1"},
        {"UTF-16 big-endian",
         testing::Bytes("\xFE\xFF\0[\0s\0]\0\n\0k\0=\0"
                        "1"),
         "s", "k", "dflt"},
        // A line whose first non-blank character is ';' is a comment.
        {"comment line", "[s]\n;k=1\n", "s", ";k", "dflt"},
        {"indented comment line", "[s]\n \t;k=1\n", "s", ";k", "dflt"},
        {"';' later in a key is part of it", "[s]\nk;x=1\n", "s", "k;x", "1"},
        {"';' in a value is part of it", "[s]\nk=1 ; one\n", "s", "k", "1 ; one"},
        // Names asked for lose surrounding spaces, but not tabs.
        {"spaces around the names asked", "[s]\nk=1\n", "  s ", " k  ", "1"},
        {"a tab before the section asked", "[s]\nk=1\n", "\ts", "k", "dflt"},
        {"a tab after the key asked", "[s]\nk=1\n", "s", "k\t", "dflt"},
    };
    for (const LayoutCase& c : cases) {
        Document doc;
        Parse(c.file, doc);
        char buffer[64];
        GetString(doc, c.section, c.key, "dflt", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << c.what;
    }
}

TEST(IniReader, AZeroSizedBufferIsNotTouched) {
    Document doc;
    Parse("[s]\nk=v\n", doc);
    char buffer[2] = {'x', 'y'};
    EXPECT_EQ(GetString(doc, "s", "k", "d", buffer, 0), 0U);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(IniReader, OnlyTheFirstTwentyNineCharactersOfANumberCount) {
    Document doc;
    Parse("[s]\na=" + std::string(28, '0') + "7\nb=" + std::string(29, '0') + "7\n", doc);
    EXPECT_EQ(GetInt(doc, "s", "a", -1), 7);
    EXPECT_EQ(GetInt(doc, "s", "b", -1), 0);
}

TEST(IniReader, NulBytesEndNamesAndValues) {
    Document doc;
    Parse(testing::Bytes("[s]\nk=12\0"
                         "34\nab\0cd=5\n[t\0u]\nx=1\n"),
          doc);
    EXPECT_EQ(GetInt(doc, "s", "k", -1), 12);
    EXPECT_EQ(GetInt(doc, "s", "ab", -1), 5);
    EXPECT_EQ(GetInt(doc, "t", "x", -1), 1);
}

TEST(IniReader, AMissingFileIsAnEmptyDocument) {
    const testing::TempDir dir;
    Document doc;
    EXPECT_FALSE(ReadAndParse((dir.path() / "absent.ini").string().c_str(), doc));
    EXPECT_EQ(GetInt(doc, "s", "k", 5), 5);
    const auto file = dir.Write("present.ini", "[s]\r\nk=6");
    EXPECT_TRUE(ReadAndParse(file.string().c_str(), doc));
    EXPECT_EQ(GetInt(doc, "s", "k", 5), 6);
}

// A parsed document's names and values point into its own text, whose
// characters move with the string when it is short: a document moved and
// then parsed anew left its answers pointing at the new text.
static_assert(!std::is_move_constructible_v<Document> && !std::is_move_assignable_v<Document> &&
              !std::is_copy_constructible_v<Document> && !std::is_copy_assignable_v<Document>);

TEST(IniReader, LinesEndAtCrLfOrAtCrOrLfAlone) {
    const std::pair<const char*, std::vector<std::string_view>> cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"\r\r\n\n", {"", "", ""}},
        {"\n\r", {"", ""}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases) {
        std::string_view rest = text;
        std::vector<std::string_view> got;
        while (!rest.empty()) {
            got.push_back(NextLine(rest));
        }
        EXPECT_EQ(got, lines) << ::testing::PrintToString(std::string(text));
    }
}

TEST(IniReader, AFilesEncodingIsToldByItsFirstBytes) {
    EXPECT_EQ(EncodingOf("\xFF\xFE[\0"), Encoding::Utf16LittleEndian);
    EXPECT_EQ(EncodingOf("\xFE\xFF\0["), Encoding::Utf16BigEndian);
    EXPECT_EQ(EncodingOf("\xEF\xBB\xBF[s]"), Encoding::Bytes); // no mark to the reader
    EXPECT_EQ(EncodingOf("\xFF"), Encoding::Bytes);
    EXPECT_EQ(EncodingOf(""), Encoding::Bytes);
}

} // namespace
} // namespace dravenlox::ini
