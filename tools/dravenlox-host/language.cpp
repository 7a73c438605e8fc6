/*
 * Keeps the one language the tool speaks in a file-wide variable that ChooseLanguage sets and
 * Spoken, Say and Complain read, so ChooseLanguage must run before any message is rendered. The
 * default is DRAVENLOX_LANG when LanguageOf knows it, otherwise the system's language.
 */
#include "language.h"

#include <cstdlib>
#include <iostream>

#include "platform.h"

namespace dravenlox::tool {
namespace {

using namespace workbench;

Language g_language = kEnglish;

// DRAVENLOX_LANG, else the system's; English for a language with no
// catalogue.
Language DefaultLanguage() {
    if (const char* variable = std::getenv("DRAVENLOX_LANG"); variable != nullptr) {
        bool known = false;
        const Language language = LanguageOf(variable, &known);
        if (known) {
            return language;
        }
    }
    return LanguageOf(SystemLanguage());
}

} // namespace

bool ChooseLanguage(const std::string& asked) {
    // Reset to the default first, so an empty or unknown --lang leaves the default rather than any
    // earlier choice.
    g_language = DefaultLanguage();
    if (asked.empty()) {
        return true;
    }
    bool known = false;
    const Language language = LanguageOf(asked, &known);
    if (known) {
        g_language = language;
    }
    return known;
}

Language Spoken() {
    return g_language;
}

std::string Say(const Message& message) {
    return Words(message, g_language);
}

void Complain(const Message& message) {
    std::cerr << "dravenlox-host: " << Say(message) << '\n';
}

Message KnownLanguages() {
    std::vector<Message> codes = {Verbatim("en")};
    for (const Catalog& catalog : Catalogs()) {
        codes.push_back(Verbatim(catalog.code));
    }
    return ListOf(std::move(codes));
}

} // namespace dravenlox::tool
