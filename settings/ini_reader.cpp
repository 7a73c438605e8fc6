#include "settings/ini_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace dravenlox::ini {
namespace {

// The platform knows three kinds of blank, each in its own place:
// - in the file, around section names, key names and values (IsBlank);
// - around the section and key names a caller asks for: the space alone, so
//   a tab stays part of the name;
bool IsBlankAroundAskedName(char c) {
    return c == ' ';
}
// - before a number, where the integer reader skips every character up to
//   the space.
bool IsBlankBeforeNumber(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

template <typename Blank> std::string_view TrimWith(std::string_view s, Blank blank) {
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Names and values end at a NUL byte, as they do for the platform's reader.
std::string_view UpToNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(Fold(a[i]));
        const auto y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::uint32_t Hash(std::string_view name) {
    std::uint32_t h = 2166136261U; // FNV-1a over the folded name
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(Fold(c))) * 16777619U;
    }
    return h;
}

// Open addressing over the folded names, holding the first of equal names:
// a load asks for every position key, so each question must cost the same
// however many sections and keys the file holds. Slots hold 1 + the item's
// place, 0 when empty. Items with empty names are left out when asked.
template <typename Item, typename NameOf>
void IndexNames(std::span<const Item> items, NameOf name_of, bool skip_empty,
                std::vector<std::uint32_t>& slots) {
    if (items.empty()) {
        return;
    }
    std::size_t size = 1;
    while (size < 2 * items.size()) {
        size *= 2;
    }
    const std::size_t base = slots.size();
    slots.resize(base + size, 0);
    const std::size_t mask = size - 1;
    for (std::uint32_t k = 0; k < items.size(); ++k) {
        const std::string_view name = name_of(items[k]);
        if (skip_empty && name.empty()) {
            continue;
        }
        std::size_t i = Hash(name) & mask;
        while (slots[base + i] != 0 &&
               CompareFolded(name_of(items[slots[base + i] - 1]), name) != 0) {
            i = (i + 1) & mask;
        }
        if (slots[base + i] == 0) {
            slots[base + i] = k + 1;
        }
    }
}

// The first item of the name, or null.
template <typename Item, typename NameOf>
const Item* Lookup(std::span<const Item> items, std::span<const std::uint32_t> slots,
                   NameOf name_of, std::string_view name) {
    if (slots.empty()) {
        return nullptr;
    }
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = Hash(name) & mask; slots[i] != 0; i = (i + 1) & mask) {
        const Item& candidate = items[slots[i] - 1];
        if (CompareFolded(name_of(candidate), name) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

std::string_view NameOfSection(const Section& s) {
    return s.name;
}
std::string_view NameOfKey(const Key& k) {
    return k.name;
}

const Key* Find(const Document& doc, std::string_view section, std::string_view key) {
    // Keys before the first header belong to a nameless section that no
    // question reaches; only the first section of a name is searched.
    const Section* s = Lookup(std::span<const Section>(doc.sections),
                              std::span<const std::uint32_t>(doc.section_slots), NameOfSection,
                              TrimWith(section, IsBlankAroundAskedName));
    if (s == nullptr || s->name.empty()) {
        return nullptr;
    }
    return Lookup(s->keys, s->slots, NameOfKey, TrimWith(key, IsBlankAroundAskedName));
}

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

void AppendUtf16(std::string_view bytes, bool big_endian, std::string& out) {
    out.reserve(out.size() + bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        AppendUtf8(out, c);
    }
}

void Clear(Document& doc) {
    doc.sections.clear();
    doc.keys.clear();
    doc.key_slots.clear();
    doc.section_slots.clear();
    doc.text.clear();
}

void Parse(std::string_view bytes, Document& doc) {
    Clear(doc);
    switch (EncodingOf(bytes)) {
    case Encoding::Utf16BigEndian:
        // Windows does not understand big-endian UTF-16: nothing in such a
        // file is ever found.
        doc.sections.emplace_back();
        return;
    case Encoding::Utf16LittleEndian:
        // The platform reads it as UTF-16 text; we hand its text on as UTF-8.
        AppendUtf16(bytes.substr(kUtf16LittleEndianMark.size()), false, doc.text);
        break;
    case Encoding::Bytes:
        // A UTF-8 byte order mark is not skipped: Windows reads it as part of
        // the first line, which then is no section header.
        doc.text.assign(bytes);
        break;
    }
    std::string_view rest = doc.text;
    doc.sections.emplace_back();
    for (std::uint32_t number = 1; !rest.empty(); ++number) {
        const std::string_view line = Trim(NextLine(rest));
        switch (KindOfLine(line)) {
        case LineKind::Blank:
        case LineKind::Comment:
            continue;
        case LineKind::Header: {
            Section& s = doc.sections.emplace_back();
            s.name = UpToNul(HeaderName(line));
            s.line = number;
            s.first_key = static_cast<std::uint32_t>(doc.keys.size());
            continue;
        }
        case LineKind::Key:
            break;
        }
        Key k;
        k.line = number;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            k.name = UpToNul(line);
        } else {
            k.name = UpToNul(Trim(line.substr(0, eq)));
            k.value = UpToNul(Trim(line.substr(eq + 1)));
            k.has_value = true;
        }
        doc.keys.push_back(k);
    }
    // Each section's keys are the run of keys up to the next section's; now
    // that the tables stand still, the sections can point into them.
    const std::span<const Key> keys = doc.keys;
    for (std::size_t i = 0; i < doc.sections.size(); ++i) {
        Section& s = doc.sections[i];
        const std::size_t end =
            i + 1 < doc.sections.size() ? doc.sections[i + 1].first_key : keys.size();
        s.keys = keys.subspan(s.first_key, end - s.first_key);
        s.first_slot = static_cast<std::uint32_t>(doc.key_slots.size());
        IndexNames(s.keys, NameOfKey, false, doc.key_slots);
    }
    const std::span<const std::uint32_t> slots = doc.key_slots;
    for (std::size_t i = 0; i < doc.sections.size(); ++i) {
        Section& s = doc.sections[i];
        const std::size_t end =
            i + 1 < doc.sections.size() ? doc.sections[i + 1].first_slot : slots.size();
        s.slots = slots.subspan(s.first_slot, end - s.first_slot);
    }
    IndexNames(std::span<const Section>(doc.sections), NameOfSection, true, doc.section_slots);
}

bool ReadAndParse(const char* path, Document& doc) {
    Clear(doc);
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path, "rb"));
    if (!file) {
        return false;
    }
    // Straight into the string, in big pieces: the Lab's file system answers
    // each read by a call of its own.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string bytes;
    std::size_t size = 0;
    for (std::size_t got = kPiece; got == kPiece; size += got) {
        bytes.resize(size + kPiece);
        got = std::fread(bytes.data() + size, 1, kPiece, file.get());
    }
    bytes.resize(size);
    if (std::ferror(file.get()) != 0) {
        return false;
    }
    Parse(bytes, doc);
    return true;
}

std::size_t GetString(const Document& doc, std::string_view section, std::string_view key,
                      std::string_view fallback, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // Trailing spaces of the fallback text are dropped, all but a first one.
    while (fallback.size() > 1 && fallback.back() == ' ') {
        fallback.remove_suffix(1);
    }
    const Key* found = Find(doc, section, key);
    std::string_view value =
        (found != nullptr && found->has_value) ? found->value : UpToNul(fallback);

    // A value in matching quotes loses them. The closing quote is dropped
    // only when the value fits the buffer; otherwise the text is cut as is.
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::size_t n = std::min(value.size(), size - 1);
    std::copy_n(value.data(), n, buffer);
    if (quoted && size >= value.size() && n > 0) {
        --n;
    }
    buffer[n] = '\0';
    return n;
}

std::int32_t ParseInteger(std::string_view text) {
    return ReadInteger(text).value;
}

IntegerText ReadInteger(std::string_view text) {
    IntegerText out;
    std::size_t i = 0;
    while (i < text.size() && IsBlankBeforeNumber(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t base = 10;
    if (text.size() - i >= 2 && text[i] == '0') {
        switch (text[i + 1]) {
        case 'x':
            base = 16;
            break;
        case 'o':
            base = 8;
            break;
        case 'b':
            base = 2;
            break;
        default:
            break;
        }
        if (base != 10) {
            i += 2;
        }
    }
    std::uint32_t total = 0;
    std::uint64_t whole = 0; // the number as written, up to where it no longer fits
    for (; i < text.size(); ++i) {
        const char c = text[i];
        std::uint32_t digit = 99;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'Z') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'z') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        }
        if (digit >= base) {
            break;
        }
        total = total * base + digit;
        out.digits = true;
        if (whole <= 0xFFFFFFFFU) {
            whole = whole * base + digit;
        }
    }
    out.used = i;
    out.wrapped = whole > (negative ? 0x80000000U : 0x7FFFFFFFU);
    if (negative) {
        total = 0U - total;
    }
    out.value = static_cast<std::int32_t>(total);
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareFolded(a, b) == 0;
}

std::int32_t GetInt(const Document& doc, std::string_view section, std::string_view key,
                    std::int32_t fallback) {
    char text[kIntegerTextLength + 1];
    if (GetString(doc, section, key, "", text, sizeof text) == 0) {
        return fallback;
    }
    return ParseInteger(text);
}

} // namespace dravenlox::ini
