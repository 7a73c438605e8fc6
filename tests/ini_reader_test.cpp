// Our INI reader on its own: numbers, texts and buffer sizes, and files that
// are not clean text.
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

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

TEST(IniReader, JunkIsReadWithoutHarm) {
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string alphabet = "[]=\r\n \t\"';kK0x-";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int length = byte(random) * 4;
        for (int i = 0; i < length; ++i) {
            bytes.push_back(byte(random) < 128 ? alphabet[pick(random)]
                                               : static_cast<char>(byte(random)));
        }
        Document doc;
        Parse(bytes, doc);
        char buffer[4];
        GetString(doc, "k", "k", "NULL", buffer, sizeof buffer);
        EXPECT_LT(std::string(buffer).size(), sizeof buffer);
        GetInt(doc, "k", "k", 0);
    }
}

TEST(IniReader, AMissingFileIsAnEmptyDocument) {
    const testing::TempDir dir;
    Document doc;
    EXPECT_FALSE(Load((dir.path() / "absent.ini").string().c_str(), doc));
    EXPECT_EQ(GetInt(doc, "s", "k", 5), 5);
    const auto file = dir.Write("present.ini", "[s]\r\nk=6");
    EXPECT_TRUE(Load(file.string().c_str(), doc));
    EXPECT_EQ(GetInt(doc, "s", "k", 5), 6);
}

} // namespace
} // namespace dravenlox::ini
