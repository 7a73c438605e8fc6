// The tables make_catalogs makes from catalogues whose language codes are no
// C++ names (tests/data/i18n/good: pt_BR, sr@latin, zh-Hant), built into this
// program as the tool's are built into it. That it compiles is half the
// test; the other half is that each code stays as the catalogue wrote it.
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>
#include <utility>

#include "messages.h"

namespace dravenlox::workbench {
namespace {

struct Made {
    std::string_view code, name, turns, positions;
};

TEST(Catalogs, LanguageCodesThatAreNoCppNamesKeepTheirCodesAndTexts) {
    // In the order of their codes; each catalogue's entries in the order of
    // their ids' bytes, which the files do not keep.
    const Made expected[] = {
        {"pt_BR", "Português (Brasil)", "A chave gira", "{count} posições à esquerda"},
        {"sr@latin", "Srpski (latinica)", "Ključ se okreće", "{count} položaja levo"},
        {"zh-Hant", "繁體中文", "鑰匙轉動", "左側 {count} 個位置"},
    };
    const std::span<const Catalog> made = Catalogs();
    ASSERT_EQ(made.size(), std::size(expected));
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Catalog& c = made[i];
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(c.code, expected[i].code);
        EXPECT_EQ(c.name, expected[i].name);
        ASSERT_EQ(c.count, 2U);
        EXPECT_EQ(c.entries[0].id, std::string_view("The key turns"));
        EXPECT_EQ(c.entries[0].text, expected[i].turns);
        EXPECT_EQ(c.entries[1].id, std::string_view("{count} positions on the left"));
        EXPECT_EQ(c.entries[1].text, expected[i].positions);
    }
}

// A language is chosen by its catalogue's whole code, as a locale or a
// browser spells it, before the language alone.
TEST(Catalogs, ALanguageIsFoundByItsWholeCodeFirst) {
    const std::pair<const char*, const char*> cases[] = {
        {"sr@latin", "sr@latin"},
        {"pt_BR", "pt_BR"},
        {"pt-BR", "pt_BR"},
        {"pt_BR.UTF-8", "pt_BR"},
        {"zh_Hant", "zh-Hant"},
        {"zh-Hant", "zh-Hant"},
        {"pt", "en"},
        {"en_GB", "en"},
        {"xx", "en"},
    };
    for (const auto& [asked, found] : cases) {
        bool known = false;
        EXPECT_EQ(CodeOf(LanguageOf(asked, &known)), found) << asked;
        EXPECT_EQ(known, std::string_view(asked) != "xx" && std::string_view(asked) != "pt")
            << asked;
    }
}

} // namespace
} // namespace dravenlox::workbench
