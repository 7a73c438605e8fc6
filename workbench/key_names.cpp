#include "key_names.h"

#include "settings/settings.h"

namespace dravenlox::workbench {

std::string KeyName(std::int32_t key) {
    const char* name = KeyNameFromCode(key);
    return name != nullptr ? std::string(name) : std::to_string(key);
}

Message KeyNameList() {
    // A run of single letters in order is said as its ends: "D to L". The
    // list and the run are words of each language (a Japanese list takes
    // '、'), so they are messages, not text.
    std::vector<Message> items;
    const std::size_t count = std::size(kKeyCodeNames);
    for (std::size_t i = 0; i < count;) {
        const char* name = kKeyCodeNames[i].name;
        std::size_t last = i;
        while (name[1] == '\0' && last + 1 < count && kKeyCodeNames[last + 1].name[1] == '\0' &&
               kKeyCodeNames[last + 1].name[0] == kKeyCodeNames[last].name[0] + 1) {
            ++last;
        }
        if (last >= i + 2) {
            items.push_back(With(With(Msg("{first} to {last}"), "first", Verbatim(name)), "last",
                                 Verbatim(kKeyCodeNames[last].name)));
            i = last + 1;
        } else {
            items.push_back(Verbatim(name));
            ++i;
        }
    }
    return ListOf(std::move(items));
}

Message PositionName(std::int32_t position) {
    if (position == 0) {
        return Msg("off");
    }
    return position < 0 ? Msg("L{number}", {{"number", std::to_string(-position)}})
                        : Msg("R{number}", {{"number", std::to_string(position)}});
}

} // namespace dravenlox::workbench
