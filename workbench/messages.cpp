/*
 * Builds messages, finds the language for a locale code, and puts messages into words. A message
 * with a null id is shown as its own text. Otherwise its id is searched for in the language's
 * catalogue, and the id itself, the English text, is used when it is not there. Words fills each
 * {name} from a plain argument first, then from a message part said in the same language. A
 * message with items is said through ListWords instead. DisplayWidth and the Pad functions measure
 * and pad the UTF-8 result in terminal columns.
 */
#include "messages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace dravenlox::workbench {

Message Msg(const char* id, std::initializer_list<std::pair<const char*, std::string>> arguments) {
    return Message{id, {}, arguments, {}, {}};
}

Message MessageOf(const char* id) {
    return Message{id, {}, {}, {}, {}};
}

Message With(Message message, const char* name, Message part) {
    message.parts.push_back({name, std::move(part)});
    return message;
}

Message ListOf(std::vector<Message> items) {
    // A single item needs no list pattern, so it is returned as it is.
    if (items.size() == 1) {
        return std::move(items.front());
    }
    // The language's pattern for one item before the rest of a list.
    Message list = Msg("{item}, {rest}");
    list.items = std::move(items);
    return list;
}

Message ListOf(std::vector<Message> items, std::size_t shown) {
    if (items.size() <= shown) {
        return ListOf(std::move(items));
    }
    // With 25 items and `shown` 3, `more` is 22 and the result reads "a, b, c and 22 more".
    const std::size_t more = items.size() - shown;
    items.resize(shown);
    return With(Msg("{list} and {count} more", {{"count", std::to_string(more)}}), "list",
                ListOf(std::move(items)));
}

Message Verbatim(std::string text) {
    return Message{nullptr, std::move(text), {}, {}, {}};
}

namespace {

// Whether two codes name one language: '-' and '_' are alike.
bool SameCode(std::string_view a, std::string_view b) {
    // The size check comes first so that std::equal never reads past the end of `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return x == y || ((x == '-' || x == '_') && (y == '-' || y == '_'));
           });
}

const Catalog* CatalogOf(std::string_view code) {
    for (const Catalog& catalog : Catalogs()) {
        if (SameCode(code, catalog.code)) {
            return &catalog;
        }
    }
    return nullptr;
}

} // namespace

Language LanguageOf(std::string_view code, bool* known) {
    // The code as a catalogue is named ("pt_BR", "sr@latin"), without the
    // locale's encoding ("pt_BR.UTF-8"), '-' as good as '_' ("pt-BR"); else
    // the language alone ("ja" of "ja_JP").
    const std::string_view whole = code.substr(0, code.find('.'));
    // For "ja_JP.UTF-8", `whole` is "ja_JP" and `alone` is "ja"; the fuller code is tried first.
    const std::string_view alone = code.substr(0, code.find_first_of("_-.@"));
    const Catalog* catalog = CatalogOf(whole);
    if (catalog == nullptr) {
        catalog = CatalogOf(alone);
    }
    // An English code such as "en_US" counts as known even though no catalogue holds English.
    if (known != nullptr) {
        *known = catalog != nullptr || alone == "en";
    }
    return catalog != nullptr ? Language{catalog} : kEnglish;
}

std::string_view CodeOf(Language language) {
    return language.catalog != nullptr ? language.catalog->code : "en";
}

namespace {

// A message's text in the language: its catalogue's, else its own English.
std::string_view TextIn(const char* id, Language language) {
    if (const Catalog* c = language.catalog) {
        // The binary search relies on the entries being sorted by strcmp of their ids.
        const CatalogEntry* end = c->entries + c->count;
        const CatalogEntry* found =
            std::lower_bound(c->entries, end, id, [](const CatalogEntry& e, const char* key) {
                return std::strcmp(e.id, key) < 0;
            });
        // The build refuses a catalogue that lacks a message.
        if (found != end && std::strcmp(found->id, id) == 0) {
            return found->text;
        }
    }
    // The id is the English text, so English, and any id with no entry, come out as the id.
    return id;
}

// A list in one pass, however long: the pattern "B{item}M{rest}A", said of
// the items a, b, c, is B a M B b M c A A.
std::string ListWords(const Message& list, Language language) {
    const std::string_view pattern = TextIn(list.id, language);
    const std::size_t item = pattern.find("{item}");
    const std::size_t rest = pattern.find("{rest}");
    const std::string_view before = pattern.substr(0, item);
    // The 6 is the length of "{item}" and "{rest}". With "{item}, {rest}", `item` is 0 and `rest`
    // is 8, so `before` and `after` are empty and `middle` is ", ". The pattern must hold both
    // names, {item} first, and the list at least one item, or back() has none to read.
    const std::string_view middle = pattern.substr(item + 6, rest - item - 6);
    const std::string_view after = pattern.substr(rest + 6);
    std::string out;
    for (std::size_t i = 0; i + 1 < list.items.size(); ++i) {
        out += before;
        out += Words(list.items[i], language);
        out += middle;
    }
    out += Words(list.items.back(), language);
    // `after` closes each nesting, once for every item but the last, as a bracket would.
    for (std::size_t i = 0; i + 1 < list.items.size(); ++i) {
        out += after;
    }
    return out;
}

} // namespace

std::string Words(const Message& message, Language language) {
    if (message.id == nullptr) {
        return message.text;
    }
    // Items take the place of the message's own text, so they are checked before it.
    if (!message.items.empty()) {
        return ListWords(message, language);
    }
    const std::string_view text = TextIn(message.id, language);
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '{' with no closing '}', or a name with no argument or part, is copied as it stands,
        // one character at a time.
        if (text[i] == '{') {
            const std::size_t end = text.find('}', i);
            if (end != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                const auto argument =
                    std::find_if(message.arguments.begin(), message.arguments.end(),
                                 [&](const auto& a) { return name == a.first; });
                // A plain argument wins over a part of the same name.
                if (argument != message.arguments.end()) {
                    out += argument->second;
                    // Setting `i` to `end` makes the loop's ++i step past the '}'.
                    i = end;
                    continue;
                }
                const auto part =
                    std::find_if(message.parts.begin(), message.parts.end(),
                                 [&](const MessagePart& p) { return name == p.name; });
                if (part != message.parts.end()) {
                    out += Words(part->message, language);
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string Words(const char* id, Language language) {
    return Words(MessageOf(id), language);
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        std::uint32_t c = lead;
        // "日" is E6 97 A5: `n` is 3 and `c` grows 0x6, 0x197, 0x65E5, which falls in a wide range
        // and counts 2. A stray continuation byte counts as one column by itself.
        if (lead >= 0xF0) {
            n = 4;
            c = lead & 0x07U;
        } else if (lead >= 0xE0) {
            n = 3;
            c = lead & 0x0FU;
        } else if (lead >= 0xC0) {
            n = 2;
            c = lead & 0x1FU;
        }
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        }
        // `i` may pass the size on a cut-off sequence; the loop condition then ends it.
        i += n;
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        width += wide ? 2 : 1;
    }
    return width;
}

std::string PadLeft(std::string_view text, std::size_t width) {
    const std::size_t have = DisplayWidth(text);
    // Text already wider than `width` is returned whole, never cut.
    return std::string(have < width ? width - have : 0, ' ') + std::string(text);
}

std::string PadRight(std::string_view text, std::size_t width) {
    const std::size_t have = DisplayWidth(text);
    return std::string(text) + std::string(have < width ? width - have : 0, ' ');
}

} // namespace dravenlox::workbench
