// Every text a person reads from the stand-in and the Lab is a Message: its
// English text, which is also its key in the catalogues (i18n/*.po, made
// into tables when the tool is built), with {name} where an argument goes.
// It is put into words in a language only where it is shown, so that what
// tools read (JSON, sessions) stays English whatever the language.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravenlox::workbench {

struct MessagePart;
struct Message {
    const char* id = nullptr; // null: `text` is shown as it is, in every language
    std::string text;
    std::vector<std::pair<const char*, std::string>> arguments;
    // Arguments that are messages themselves (the system's reason, say):
    // put into words in the same language as the message.
    std::vector<MessagePart> parts;
    // A list: these items, said as a list of the language ("a, b, c"),
    // however long, in place of the message's own text.
    std::vector<Message> items;
};
struct MessagePart {
    const char* name;
    Message message;
};

// `message` with one more argument that is a message.
Message With(Message message, const char* name, Message part);

// Items said as a list of the language ("a, b, c"; "a、b、c"). At least one.
Message ListOf(std::vector<Message> items);
// The same, of the first `shown` items only, and how many more there are
// ("a, b, c and 20 more").
Message ListOf(std::vector<Message> items, std::size_t shown);

// A text for the catalogues, written as Msg("...") so that the build finds
// it; arguments as {{"name", value}, ...}.
Message Msg(const char* id,
            std::initializer_list<std::pair<const char*, std::string>> arguments = {});
// A message's text kept in a table, written as MsgText("...") so that the
// build finds it there too; MessageOf makes the message of such a text.
constexpr const char* MsgText(const char* text) {
    return text;
}
Message MessageOf(const char* id);
// A text that is the same in every language: a number, a name, a path.
Message Verbatim(std::string text);

// A catalogue: a language's own code and name, and its texts by message.
struct CatalogEntry {
    const char* id;
    const char* text;
};
struct Catalog {
    const char* code;
    const char* name;
    const CatalogEntry* entries; // in the order of their ids' bytes
    std::size_t count;
};

// The catalogues the tool was built with (English needs none).
std::span<const Catalog> Catalogs();

// A language to show messages in: English, or one of the catalogues.
struct Language {
    const Catalog* catalog = nullptr; // null: English
};
inline constexpr Language kEnglish{};

// The language of `code` ("en", "ja", "ja_JP.UTF-8", "ja-JP"); English for
// a code no catalogue has. False in `known` then, unless it was English.
Language LanguageOf(std::string_view code, bool* known = nullptr);
std::string_view CodeOf(Language language);

// The message in words.
std::string Words(const Message& message, Language language);
// The same for a message with no arguments.
std::string Words(const char* id, Language language);

// How many columns `text` (UTF-8) takes on a terminal: two for each wide
// character (CJK and full-width forms), one for the others.
std::size_t DisplayWidth(std::string_view text);
// `text` made `width` columns wide with spaces, before or after it.
std::string PadLeft(std::string_view text, std::size_t width);
std::string PadRight(std::string_view text, std::size_t width);

} // namespace dravenlox::workbench
