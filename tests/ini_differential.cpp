// Our INI reader against the Windows profile functions: for each settings
// file of a corpus, both are asked the same questions and must give the same
// answers. Built for Windows only; run under Wine by ctest.
//
//   ini_differential [--corpus DIR] [--generate N] [--seed S] [--keep-going]
//
// --corpus runs every *.ini file in DIR; --generate runs N files made by a
// seeded generator that mixes the format's features at random.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/ini_divergences.h"
#include "settings/ini_reader.h"

namespace fs = std::filesystem;
using namespace dravenlox;

namespace {

std::string Escape(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// One lookup put to both readers; `integer` chooses which fields count: `fallback` for integer
// lookups, `size` and `text_fallback` for text lookups.
struct Question {
    std::string section;
    std::string key;
    bool integer = true;
    std::int32_t fallback = 0; // integers
    std::uint32_t size = 0;    // texts
    std::string text_fallback; // texts
};

std::string Describe(const Question& q) {
    std::ostringstream s;
    if (q.integer) {
        s << "integer [" << Escape(q.section) << "] " << Escape(q.key) << " default " << q.fallback;
    } else {
        s << "text [" << Escape(q.section) << "] " << Escape(q.key) << " default \""
          << Escape(q.text_fallback) << "\" size " << q.size;
    }
    return s.str();
}

// Swaps ASCII letter case only, so "KeyAssign" becomes "kEYaSSIGN"; bytes from 0x80 up and
// non-letters pass through, which keeps the flipped name the same length.
std::string FlipCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return s;
}

const char* const kModuleSections[] = {"SetSpec", "Output", "KeyAssign", "KeyIndexLeft",
                                       "KeyIndexRight"};

// The questions the module asks of any file, and more about what is in it.
// A thorough run asks everything; a quick one (generated files, thousands of
// them) asks fewer, rotating defaults and sizes: each question costs the
// platform a file open.
std::vector<Question> Questions(const ini::Document& doc, bool thorough) {
    std::vector<Question> q;
    int turn = 0;
    // In a quick run one default per key is taken in turn, with `turn` shared with `texts`: ECB
    // gets 1 (turn 0), LeftKeySw -7 (turn 1), RightKeySw 0 (turn 2), KeySwState 252 (turn 3, 3 % 3
    // = 0), and so on.
    auto ints = [&](const std::string& s, const std::string& k, std::initializer_list<int> defs) {
        if (thorough) {
            for (const int d : defs) {
                q.push_back({s, k, true, d, 0, {}});
            }
        } else {
            q.push_back(
                {s, k, true, *(defs.begin() + (turn++ % static_cast<int>(defs.size()))), 0, {}});
        }
    };
    auto texts = [&](const std::string& s, const std::string& k) {
        // Sizes from 1, which leaves room for the terminator alone, up to 64; the quick path
        // always asks size 4 and adds one rotating size, so TurnLeft at turn 6 also gets size 4
        // and TurnRight at turn 7 gets 64.
        static constexpr std::uint32_t kSizes[] = {1, 2, 4, 64};
        if (thorough) {
            for (const auto size : kSizes) {
                q.push_back({s, k, false, 0, size, "NULL"});
            }
        } else {
            q.push_back({s, k, false, 0, 4, "NULL"});
            q.push_back({s, k, false, 0, kSizes[turn++ % 4], "NULL"});
        }
    };
    for (const char* k : {"ECB", "LeftKeySw", "RightKeySw"}) {
        ints("SetSpec", k, {1, -7, 0});
    }
    for (const char* k : {"KeySwState", "KeyClSound", "KeyOpSound"}) {
        ints("Output", k, {252, -1, 0});
    }
    for (const char* k : {"TurnLeft", "TurnRight"}) {
        texts("KeyAssign", k);
    }
    // Each position key gets a default unique to its side and number (KeyIndexLeft 3 defaults to
    // -3), so an answer that falls back shows which lookup produced it.
    const int positions = thorough ? 40 : 4;
    for (int n = 1; n <= positions; ++n) {
        ints("KeyIndexLeft", std::to_string(n), {-n});
        ints("KeyIndexRight", std::to_string(n), {n});
    }
    // Whatever stands in the file, as written and in the other case.
    const std::size_t most = thorough ? 64 : 6;
    // Pairs already asked, so a key repeated in the file is asked once; the size test comes before
    // the insert, so at most `most` pairs are asked and any later ones are skipped.
    std::set<std::pair<std::string, std::string>> asked;
    for (const ini::Section& s : doc.sections) {
        for (const ini::Key& k : s.keys) {
            const std::string section(s.name);
            const std::string key(k.name);
            if (section.empty() || key.empty() || asked.size() >= most ||
                !asked.insert({section, key}).second) {
                continue;
            }
            ints(section, key, {5, -5, 0});
            texts(section, key);
            ints(FlipCase(section), FlipCase(key), {5, -5, 0});
            if (thorough) {
                // Only a thorough run also asks with one part flipped at a time, to try case
                // folding of the section and of the key separately.
                texts(FlipCase(section), key);
                texts(section, FlipCase(key));
            }
        }
    }
    return q;
}

// `number` holds the integer, or for text lookups the count the function returned; `text` holds
// all `size` bytes of the buffer, including any after the terminator.
struct Answer {
    std::int64_t number = 0;
    std::string text;
    bool operator==(const Answer&) const = default;
};

Answer AskWindows(const Question& q, const std::string& path) {
    Answer a;
    if (q.integer) {
        // The platform returns an unsigned value, so it is cast back to 32-bit signed; otherwise a
        // default such as -7 would come back as a large positive number and never equal ours.
        a.number = static_cast<std::int32_t>(
            GetPrivateProfileIntA(q.section.c_str(), q.key.c_str(), q.fallback, path.c_str()));
        return a;
    }
    // The buffer is pre-filled with 0x7F so any byte the function leaves unwritten shows up in the
    // report; only the first `size` bytes are passed and kept.
    std::vector<char> buffer(q.size + 8, '\x7F');
    a.number = GetPrivateProfileStringA(q.section.c_str(), q.key.c_str(), q.text_fallback.c_str(),
                                        buffer.data(), q.size, path.c_str());
    a.text.assign(buffer.data(), q.size);
    return a;
}

Answer AskOurs(const Question& q, const ini::Document& doc) {
    Answer a;
    if (q.integer) {
        a.number = ini::GetInt(doc, q.section, q.key, q.fallback);
        return a;
    }
    // Built exactly like the platform's buffer, so both answers cover the same bytes and the same
    // fill.
    std::vector<char> buffer(q.size + 8, '\x7F');
    a.number = static_cast<std::int64_t>(
        ini::GetString(doc, q.section, q.key, q.text_fallback, buffer.data(), q.size));
    a.text.assign(buffer.data(), q.size);
    return a;
}

// Only what a caller may read counts: the text up to its terminator.
std::string AnswerText(const Answer& a, const Question& q) {
    if (q.integer) {
        return std::to_string(a.number);
    }
    // With no terminator in the kept bytes, find gives npos and the whole buffer counts as
    // visible.
    const std::string visible = a.text.substr(0, a.text.find('\0'));
    return "\"" + Escape(visible) + "\" (returned " + std::to_string(a.number) + ")";
}

bool Same(const Answer& a, const Answer& b, const Question& q) {
    if (q.integer) {
        return a.number == b.number;
    }
    // Texts must agree both in the returned count and in the visible text; bytes after the
    // terminator may differ without counting as a difference.
    return a.number == b.number && AnswerText(a, q) == AnswerText(b, q);
}

// Where Wine's profile functions read a file otherwise than Windows does, our
// reader follows Windows, and such files are kept out of the comparison, by
// name. README.md gives the reasons: "The settings reader", its list of where
// Wine reads otherwise than Windows.
struct Exclusion {
    // `name` is printed in the summary; `what` gives the reason. The order of kExclusions matters:
    // ExcludedAs returns entries by index, and main treats every index below
    // kFirstGeneratedExclusion as one that ExcludedAs never returns.
    const char* name;
    const char* what;
};
constexpr Exclusion kExclusions[] = {
    {"unicode-beyond-ascii",
     "text beyond ASCII in a file that starts with a UTF-8 or UTF-16 byte order mark"},
    {"utf16-odd-length",
     "a UTF-16 file with an odd number of bytes: Wine reads past the end of the file"},
    {"utf8-mark-before-header",
     "a UTF-8 byte order mark before a header on line 1: Wine skips the mark, Windows reads it "
     "as part of the line, which is then no header"},
    {"utf16-big-endian",
     "a file that starts with the big-endian UTF-16 mark: Wine reads it, Windows does not"},
    {"header-without-bracket",
     "a '[' line without ']': Windows starts a section named by the rest of the line, Wine "
     "reads a key"},
    {"header-with-second-bracket",
     "a header with a ']' after its first: Windows ends the name at the first, Wine at the "
     "last"},
};
// The first two are kept out by the generator itself; the others it makes on
// purpose, so that the line drawn around each is tried on every run.
constexpr std::size_t kFirstGeneratedExclusion = 2;

// The exclusion that `bytes` falls under, or null. `doc` is our parse of it.
const Exclusion* ExcludedAs(std::string_view bytes, const ini::Document& doc) {
    // Checks run in a fixed order, so a file with several divergences is counted once, under the
    // first that matches; entries 0 and 1 are never returned here.
    const ini::Divergences d = ini::FindDivergences(bytes, doc);
    if (!d.header_after_mark.empty()) {
        return &kExclusions[2];
    }
    if (d.big_endian) {
        return &kExclusions[3];
    }
    if (!d.unclosed.empty()) {
        return &kExclusions[4];
    }
    if (!d.second_bracket.empty()) {
        return &kExclusions[5];
    }
    return nullptr;
}

// ---- the generator -------------------------------------------------------

struct Generator {
    // All draws come from this one engine, so in a given build the same seed yields the same
    // sequence of files and a reported failure can be replayed with --seed.
    std::mt19937_64 random;
    explicit Generator(std::uint64_t seed) : random(seed) {}

    // Uniform in 0..n-1; n must be at least 1.
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    }
    // True when the draw 0..99 falls below `percent`, so Chance(30) holds on about 30 draws in
    // 100.
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    // Takes arrays and braced lists alike, such as Pick({"+", "-"}), with N deduced from the
    // element count.
    template <typename T, std::size_t N> const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

    std::string Blank() {
        // The empty string is one of eight choices, so about one draw in eight adds nothing.
        static const char* const blanks[] = {"", " ", "\t", "  ", " \t", "\x1A", "\v", "\f"};
        return Pick(blanks);
    }
    std::string Case(std::string s) {
        // One draw in four flips every letter, one in four flips each letter by coin toss, and the
        // other two keep the name as it is.
        switch (Below(4)) {
        case 0:
            return FlipCase(s);
        case 1:
            for (char& c : s) {
                if (Chance(50) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                    // XOR with 0x20 toggles the case of an ASCII letter; the test above keeps
                    // other bytes unchanged.
                    c = static_cast<char>(c ^ 0x20);
                }
            }
            return s;
        default:
            return s;
        }
    }
    std::string Junk(std::size_t max) {
        std::string s;
        // Length 0..max, inclusive; each byte is 30% from the special list, including NUL, and
        // otherwise any of the 256 byte values.
        const std::size_t n = Below(max + 1);
        for (std::size_t i = 0; i < n; ++i) {
            static const char special[] = {'\0',   '\x1A', '\xA0', '\x85', '\xFF', '\xFE',
                                           '\xC3', '\xA9', '[',    ']',    '=',    '"',
                                           '\'',   ';',    ' ',    '\t'};
            s += Chance(30) ? Pick(special) : static_cast<char>(Below(256));
        }
        return s;
    }
    std::string SectionName() {
        // Besides the module's sections, a near-miss ("SetSpecs"), an unrelated name and the empty
        // name.
        static const char* const names[] = {
            "SetSpec",       "Output",   "KeyAssign", "KeyIndexLeft",
            "KeyIndexRight", "SetSpecs", "Other",     ""};
        return Case(Pick(names));
    }
    std::string KeyName() {
        static const char* const names[] = {"ECB",        "LeftKeySw",  "RightKeySw", "KeySwState",
                                            "KeyClSound", "KeyOpSound", "TurnLeft",   "TurnRight",
                                            "LeftKey",    "01",         "-1",         "0",
                                            "x y"};
        // About a third of keys are position numbers 1..12, which overlap the position keys that
        // Questions asks.
        if (Chance(35)) {
            return std::to_string(1 + Below(12));
        }
        return Case(Pick(names));
    }
    std::string Number() {
        std::string s;
        if (Chance(30)) {
            s += Pick({"+", "-", " ", "\t", "+-", "--"});
        }
        if (Chance(25)) {
            s += Pick({"0x", "0o", "0b", "0X", "0"});
        }
        static const char digits[] = "0123456789abcdefABCDEFxyz";
        // One number in twenty is 20 to 49 digits long, far more than 32 bits hold; the others are
        // 1 to 6 digits. The size minus one leaves the string's terminator out of the 25 choices.
        const std::size_t n = Chance(5) ? 20 + Below(30) : 1 + Below(6);
        for (std::size_t i = 0; i < n; ++i) {
            s += digits[Below(sizeof digits - 1)];
        }
        if (Chance(15)) {
            s += Pick({"abc", " 5", "\xA0", ".5", "e3"});
        }
        return s;
    }
    std::string Value() {
        static const char* const names[] = {"E",   "e",  "E1",   "EE",     "A1",
                                            "D",   "L",  "NULL", "S ",     "\"G\"",
                                            "'H'", "\"", "''",   "\"E\"x", "abcdef"};
        std::string v;
        // Two draws in five give a number, one a listed word, one junk, and one an empty value or,
        // one time in ten, a run of 300 to 699 'v'.
        switch (Below(5)) {
        case 0:
        case 1:
            v = Number();
            break;
        case 2:
            v = Pick(names);
            break;
        case 3:
            v = Junk(8);
            break;
        default:
            v = Chance(10) ? std::string(300 + Below(400), 'v') : "";
            break;
        }
        if (Chance(20)) {
            const char quote = Chance(50) ? '"' : '\'';
            // Four in five quoted values are closed; the rest keep an unmatched opening quote.
            v = quote + v + (Chance(80) ? std::string(1, quote) : std::string());
        }
        return v;
    }
    std::string Line() {
        // Of ten draws, two make headers, one a comment, one a blank or junk line, one a key
        // without '=', and five a key=value line.
        switch (Below(10)) {
        case 0:
        case 1: {
            // Headers without ']', or with a second one, are excluded: rare
            // enough that most files are still compared.
            std::string s = Blank() + "[" + Blank() + SectionName() + Blank();
            // Chance(3) is true for 3% of headers, which are left without ']'.
            if (!Chance(3)) {
                s += "]";
            }
            if (Chance(5)) {
                s += Pick({" ; note", "]", "x", "[x]"});
            }
            return s + Blank();
        }
        case 2:
            return Pick({";", "#", "; ECB=0", ";[SetSpec]", "//x=1"}) + Junk(4);
        case 3:
            return Chance(50) ? Blank() : Junk(12);
        case 4:
            return Blank() + KeyName() + Blank(); // no '='
        default:
            return Blank() + KeyName() + Blank() + "=" + Blank() + Value() + Blank();
        }
    }
    std::string File() {
        std::string s;
        const bool unicode = Chance(12);
        const std::size_t lines = Below(24);
        for (std::size_t i = 0; i < lines; ++i) {
            s += Line();
            // Every line but the last gets a separator; the last gets one 70% of the time, so some
            // files end without one.
            if (i + 1 < lines || Chance(70)) {
                s += Pick({"\n", "\n", "\r\n", "\r\n", "\r", "\n\n", "\r\r\n"});
            }
        }
        if (unicode) {
            // Excluded: unicode-beyond-ascii.
            for (char& c : s) {
                if (static_cast<unsigned char>(c) >= 0x80) {
                    // Clears the high bit, leaving only ASCII before a byte order mark is added.
                    c = static_cast<char>(c & 0x7F);
                }
            }
            switch (Below(3)) {
            case 0:
                return "\xEF\xBB\xBF" + s;
            default: {
                const bool big = Chance(25); // excluded: utf16-big-endian
                std::string wide = big ? "\xFE\xFF" : "\xFF\xFE";
                for (const char c : s) {
                    // Each byte becomes two, with NUL as the high byte, so the result is always
                    // even in length: 2 + 2 × the length of `s`.
                    wide += big ? std::string{'\0', c} : std::string{c, '\0'};
                }
                // Excluded: utf16-odd-length.
                return wide;
            }
            }
        }
        return s;
    }
};

// ---- running ---------------------------------------------------------------

struct Counts {
    long files = 0;
    long questions = 0;
    long differences = 0;
    // Indexed like kExclusions; entries 0 and 1 stay zero.
    long excluded[std::size(kExclusions)] = {};
};

bool Compare(const std::string& name, const std::string& bytes, const fs::path& folder, long serial,
             bool thorough, bool keep_going, Counts& counts) {
    // A file name of its own each time: the platform keeps recently read
    // files cached and may not notice a rewrite within its clock's tick.
    const fs::path file = folder / ("case-" + std::to_string(serial) + ".ini");
    {
        // The stream is closed at the end of this block so every byte is on disk before the
        // platform opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string path = file.string();
    ini::Document doc;
    // Our parse serves both the exclusion check and the questions about the file's own keys.
    ini::Parse(bytes, doc);
    if (const Exclusion* e = ExcludedAs(bytes, doc)) {
        ++counts.excluded[e - kExclusions];
        std::error_code ec;
        fs::remove(file, ec);
        // An excluded file counts as passing; it is left out of `files` and `questions`.
        return true;
    }
    ++counts.files;
    bool same = true;
    // A quick run stops at the first difference unless keep_going, so a failing file is reported
    // once.
    for (const Question& q : Questions(doc, thorough)) {
        ++counts.questions;
        const Answer theirs = AskWindows(q, path);
        const Answer ours = AskOurs(q, doc);
        if (!Same(theirs, ours, q)) {
            ++counts.differences;
            std::printf("DIFFERENCE in %s\n--- file (%zu bytes):\n%s\n--- question: %s\n"
                        "    Windows: %s\n    ours:    %s\n\n",
                        name.c_str(), bytes.size(), Escape(bytes).c_str(), Describe(q).c_str(),
                        AnswerText(theirs, q).c_str(), AnswerText(ours, q).c_str());
            same = false;
            if (!keep_going) {
                break;
            }
        }
    }
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing; the whole folder is removed at
    // the end.
    fs::remove(file, ec);
    return same;
}

} // namespace

int main(int argc, char** argv) {
    std::string corpus;
    long generate = 0;
    std::uint64_t seed = 1;
    bool keep_going = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag lacking its value falls through to the usage message and exit code 2; std::stol
        // and std::stoull throw on text that is not a number.
        if (a == "--corpus" && i + 1 < argc) {
            corpus = argv[++i];
        } else if (a == "--generate" && i + 1 < argc) {
            generate = std::stol(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::stoull(argv[++i]);
        } else if (a == "--keep-going") {
            keep_going = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--corpus DIR] [--generate N] [--seed S] [--keep-going]\n",
                         argv[0]);
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path folder =
        fs::temp_directory_path() / ("ini-differential-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    Counts counts;
    bool ok = true;
    long serial = 0;
    if (!corpus.empty()) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            if (entry.path().extension() == ".ini") {
                files.push_back(entry.path());
            }
        }
        // Sorted so corpus files are compared, and reported, in the same order on every run.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            // Compare is called before `&& ok`, so it runs even after an earlier failure when
            // keep_going is set.
            ok = Compare(f.filename().string(), s.str(), folder, ++serial, true, keep_going,
                         counts) &&
                 ok;
            if (!ok && !keep_going) {
                break;
            }
        }
        std::printf("corpus: %ld files\n", counts.files);
    }
    Generator g(seed);
    // Generated files run after the corpus, or alone without --corpus, and use the quick question
    // set; with no --generate none are made.
    for (long i = 0; i < generate && (ok || keep_going); ++i) {
        const std::string bytes = g.File();
        ok = Compare("generated file " + std::to_string(i) + " (seed " + std::to_string(seed) + ")",
                     bytes, folder, ++serial, false, keep_going, counts) &&
             ok;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (std::size_t i = 0; i < std::size(kExclusions); ++i) {
        if (i < kFirstGeneratedExclusion) {
            std::printf("excluded: %s, never generated (%s)\n", kExclusions[i].name,
                        kExclusions[i].what);
        } else {
            std::printf("excluded: %s, %ld files (%s)\n", kExclusions[i].name, counts.excluded[i],
                        kExclusions[i].what);
        }
    }
    // Only with at least 1000 generated files is each exclusion the generator makes deliberately
    // expected at least once; a count of zero adds a difference, so the run fails.
    if (generate >= 1000) {
        for (std::size_t i = kFirstGeneratedExclusion; i < std::size(kExclusions); ++i) {
            if (counts.excluded[i] == 0) {
                std::printf("no generated file was excluded as %s: the generator no longer "
                            "makes such files\n",
                            kExclusions[i].name);
                ++counts.differences;
            }
        }
    }
    std::printf("%ld files, %ld questions, %ld differences, seed %llu, %.1f s\n", counts.files,
                counts.questions, counts.differences, static_cast<unsigned long long>(seed),
                seconds);
    std::printf("%ld passed, %ld failed\n", counts.questions - counts.differences,
                counts.differences);
    // Exit code 0 when nothing differed, 1 otherwise.
    return counts.differences == 0 ? 0 : 1;
}
