// Turns the translators' catalogues (i18n/*.po) into tables the stand-in and
// the Lab are built with, so that neither needs a library at run time; and
// refuses, failing the build, a message the code uses that a catalogue does
// not translate, or translates with other arguments.
//
// Built and run on the build machine, whatever the target:
//   make_catalogs --cpp OUT.cpp --js OUT.js --template POT --catalogs PO...
//
// The messages the code uses are the template's: GNU gettext's xgettext
// makes it from the sources (Msg("...") and MsgText("...") in C++, t('...')
// in the Lab's script, the elements marked data-i18n in its page), with
// where each is used. A message is its English text; {name} marks an
// argument.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Entry {
    std::string id;
    std::string text;
    bool fuzzy = false;
    int line = 0;
};

struct Catalog {
    std::string file;
    std::string code; // from the header's Language
    std::string name; // from the header's X-Language-Name, in the language itself
    std::vector<Entry> entries;
};

struct Use {
    std::string file;
    int line = 0;
};

int g_errors = 0;

void Error(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << '\n';
    ++g_errors;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error(path, "cannot be read");
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A quoted literal at `at` (its opening quote), unescaped; `at` moves past
// it. False when there is none.
bool Literal(std::string_view text, std::size_t& at, char quote, std::string& out) {
    if (at >= text.size() || text[at] != quote) {
        return false;
    }
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) {
            at = i + 1;
            return true;
        }
        if (c == '\n') {
            return false;
        }
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            default:
                out += e; // \" \' \\ and the like stand for themselves
                break;
            }
            continue;
        }
        out += c;
    }
    return false;
}

// The quoted strings from `at` on, a line each ("a" "b"), joined.
std::string Strings(const std::vector<std::string>& lines, std::size_t& i, std::size_t first) {
    std::string out;
    for (std::size_t at = first; i < lines.size();) {
        std::string_view line = lines[i];
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        if (at >= line.size() || line[at] != '"') {
            break;
        }
        std::size_t pos = at;
        Literal(line, pos, '"', out);
        ++i;
        at = 0;
    }
    return out;
}

// The file's lines, without their line ends.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The header's fields we need: the language's code and its own name.
void ReadHeader(const std::string& text, Catalog& catalog) {
    std::istringstream header(text);
    for (std::string field; std::getline(header, field);) {
        if (field.rfind("Language: ", 0) == 0) {
            catalog.code = field.substr(10);
        } else if (field.rfind("X-Language-Name: ", 0) == 0) {
            catalog.name = field.substr(17);
        }
    }
}

Catalog ReadCatalog(const std::string& path) {
    Catalog catalog;
    catalog.file = path;
    const std::vector<std::string> lines = Lines(path);
    Entry entry;
    bool fuzzy = false;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string& line = lines[i];
        if (line.rfind("#,", 0) == 0) {
            fuzzy = fuzzy || line.find("fuzzy") != std::string::npos;
            ++i;
        } else if (line.rfind("msgctxt", 0) == 0 || line.rfind("msgid_plural", 0) == 0) {
            Error(path + ":" + std::to_string(i + 1), "contexts and plurals are not used here");
            ++i;
        } else if (line.rfind("msgid ", 0) == 0) {
            entry = Entry{};
            entry.line = static_cast<int>(i + 1);
            entry.fuzzy = fuzzy;
            fuzzy = false;
            entry.id = Strings(lines, i, 6);
        } else if (line.rfind("msgstr ", 0) == 0) {
            entry.text = Strings(lines, i, 7);
            if (entry.id.empty()) {
                ReadHeader(entry.text, catalog);
            } else {
                catalog.entries.push_back(entry);
            }
        } else {
            ++i;
        }
    }
    if (catalog.code.empty() || catalog.name.empty()) {
        Error(path, "the header must give Language and X-Language-Name");
    }
    return catalog;
}

std::set<std::string> Arguments(std::string_view text) {
    std::set<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string_view::npos;
         at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end != std::string_view::npos) {
            names.insert(std::string(text.substr(at + 1, end - at - 1)));
        }
    }
    return names;
}

// `text` in double quotes, with '"', '\\' and line ends escaped as C++,
// JSON and .po files all read them; `other` writes any other character.
template <typename Other> std::string Quoted(std::string_view text, Other other) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            other(out, c);
        }
    }
    return out + "\"";
}

// As a C++ literal: bytes beyond ASCII in octal, which no following
// character can lengthen.
std::string CppLiteral(std::string_view text) {
    return Quoted(text, [](std::string& out, char c) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", u);
            out += octal;
        } else {
            out += c;
        }
    });
}

// As a JSON string, for the page.
std::string JsonString(std::string_view text) {
    return Quoted(text, [](std::string& out, char c) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else if (c == '<') {
            out += "\\u003c"; // never a closing tag inside the page's script
        } else {
            out += c;
        }
    });
}

// Only when it changes, so that nothing built from it is built again.
void Write(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == text) {
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        Error(path, "cannot be written");
    }
}

using Uses = std::map<std::string, std::vector<Use>>;

struct Options {
    std::string cpp_out;
    std::string js_out;
    std::string template_in;
    std::vector<std::string> catalogs;
};

// False, having said why, for a command line not understood.
bool ParseArguments(int argc, char** argv, Options& options) {
    std::vector<std::string>* list = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cpp" && i + 1 < argc) {
            options.cpp_out = argv[++i];
        } else if (arg == "--js" && i + 1 < argc) {
            options.js_out = argv[++i];
        } else if (arg == "--template" && i + 1 < argc) {
            options.template_in = argv[++i];
        } else if (arg == "--catalogs") {
            list = &options.catalogs;
        } else if (list != nullptr) {
            list->push_back(arg);
        } else {
            std::cerr << "make_catalogs: unknown argument " << arg << '\n';
            return false;
        }
    }
    if (options.cpp_out.empty() || options.js_out.empty() || options.template_in.empty()) {
        std::cerr << "make_catalogs: --cpp, --js and --template each need a file\n";
        return false;
    }
    return true;
}

// Every message the sources use, with where each is used: the template's
// entries and their "#: file:line" references.
Uses ReadTemplate(const std::string& path) {
    Uses uses;
    const std::vector<std::string> lines = Lines(path);
    std::vector<Use> where;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string& line = lines[i];
        if (line.rfind("#: ", 0) == 0) {
            std::istringstream references(line.substr(3));
            for (std::string reference; references >> reference;) {
                const std::size_t colon = reference.rfind(':');
                Use use{reference.substr(0, colon), 0};
                if (colon != std::string::npos) {
                    use.line = std::atoi(reference.c_str() + colon + 1);
                }
                where.push_back(use);
            }
            ++i;
        } else if (line.rfind("msgid ", 0) == 0) {
            const std::string id = Strings(lines, i, 6);
            if (!id.empty()) {
                uses[id] = where.empty() ? std::vector<Use>{{path, static_cast<int>(i)}} : where;
            }
            where.clear();
        } else {
            ++i;
        }
    }
    return uses;
}

// The catalogues in the order of their codes, which the tables keep.
std::vector<Catalog> ReadCatalogs(const std::vector<std::string>& files) {
    std::vector<Catalog> read;
    for (const std::string& file : files) {
        read.push_back(ReadCatalog(file));
    }
    std::sort(read.begin(), read.end(),
              [](const Catalog& a, const Catalog& b) { return a.code < b.code; });
    for (std::size_t i = 1; i < read.size(); ++i) {
        if (!read[i].code.empty() && read[i].code == read[i - 1].code) {
            Error(read[i].file,
                  "language " + read[i].code + " has a catalogue already, " + read[i - 1].file);
        }
    }
    return read;
}

// The catalogue's entries each translated once and each still used.
std::map<std::string, const Entry*> CheckEntries(const Catalog& catalog, const Uses& uses) {
    std::map<std::string, const Entry*> by_id;
    for (const Entry& e : catalog.entries) {
        const std::string where = catalog.file + ":" + std::to_string(e.line);
        if (!by_id.emplace(e.id, &e).second) {
            Error(where, "'" + e.id + "' is translated twice");
        }
        if (uses.count(e.id) == 0) {
            Error(where, "'" + e.id + "' is used nowhere any more: remove it");
        }
    }
    return by_id;
}

// Every message used has a finished text in the catalogue, with the same
// arguments.
void CheckTranslations(const Catalog& catalog, const std::map<std::string, const Entry*>& by_id,
                       const Uses& uses) {
    for (const auto& [id, where] : uses) {
        const auto found = by_id.find(id);
        const std::string used = where.front().file + ":" + std::to_string(where.front().line);
        if (found == by_id.end() || found->second->text.empty()) {
            Error(used, "'" + id + "' has no " + catalog.code + " text in " + catalog.file);
        } else if (found->second->fuzzy) {
            Error(used, "'" + id + "' is marked fuzzy in " + catalog.file);
        } else if (Arguments(id) != Arguments(found->second->text)) {
            Error(catalog.file + ":" + std::to_string(found->second->line),
                  "'" + id + "' is translated with other {arguments}");
        }
    }
}

// The tables for the tool. A language's code (sr@latin, pt_BR, zh-Hant) is
// no C++ name, so each table is named by its place in the list, and the code
// appears only as text.
std::string MakeCppTables(const std::vector<Catalog>& catalogs) {
    std::string cpp = "// Made by make_catalogs from i18n/*.po: not to be edited.\n"
                      "#include \"messages.h\"\n\nnamespace dravenlox::workbench {\nnamespace {\n";
    for (std::size_t i = 0; i < catalogs.size(); ++i) {
        cpp += "const CatalogEntry kEntries" + std::to_string(i) + "[] = {\n";
        for (const Entry& e : catalogs[i].entries) {
            cpp += "    {" + CppLiteral(e.id) + ", " + CppLiteral(e.text) + "},\n";
        }
        cpp += "};\n";
    }
    cpp += "const Catalog kMade[] = {\n";
    for (std::size_t i = 0; i < catalogs.size(); ++i) {
        const Catalog& c = catalogs[i];
        cpp += "    {" + CppLiteral(c.code) + ", " + CppLiteral(c.name) + ", kEntries" +
               std::to_string(i) + ", " + std::to_string(c.entries.size()) + "},\n";
    }
    cpp += "};\n} // namespace\n\nstd::span<const Catalog> Catalogs() {\n    return kMade;\n}\n\n"
           "} // namespace dravenlox::workbench\n";
    return cpp;
}

// The tables for the Lab's page, by language code.
std::string MakeJsTables(const std::vector<Catalog>& catalogs) {
    std::string js = "// Made by make_catalogs from i18n/*.po: not to be edited.\n"
                     "const DRAVENLOX_CATALOGS = {";
    for (const Catalog& c : catalogs) {
        js += "\n  " + JsonString(c.code) + ": { \"name\": " + JsonString(c.name) +
              ", \"messages\": {";
        bool first = true;
        for (const Entry& e : c.entries) {
            js += std::string(first ? "" : ",") + "\n    " + JsonString(e.id) + ": " +
                  JsonString(e.text);
            first = false;
        }
        js += "\n  } },";
    }
    js += "\n};\n";
    return js;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        return 2;
    }
    const Uses uses = ReadTemplate(options.template_in);
    std::vector<Catalog> catalogs = ReadCatalogs(options.catalogs);
    for (Catalog& catalog : catalogs) {
        CheckTranslations(catalog, CheckEntries(catalog, uses), uses);
        std::sort(catalog.entries.begin(), catalog.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
    if (g_errors == 0) {
        Write(options.cpp_out, MakeCppTables(catalogs));
        Write(options.js_out, MakeJsTables(catalogs));
    }
    if (g_errors > 0) {
        std::cerr << "make_catalogs: " << g_errors << " problem(s) with the catalogues\n";
        return 1;
    }
    return 0;
}
