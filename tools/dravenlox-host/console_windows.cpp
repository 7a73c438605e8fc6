#include <iostream>
#include <streambuf>
#include <string>
#include <windows.h>

#include "console.h"
#include "windows_text.h"

namespace dravenlox::tool {

using workbench::WideFrom;

namespace {

// A stream buffer that hands whole UTF-8 characters to the console as
// UTF-16, or to a file in a code page (`code_page`, not 0); a character cut
// between two writes waits for its rest.
class ConsoleText : public std::streambuf {
  public:
    ConsoleText(HANDLE handle, UINT code_page) : console_(handle), code_page_(code_page) {}
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;
    ~ConsoleText() override { Flush(true); }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
            if (pending_.size() >= kFlushAt) {
                Flush(false);
            }
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= kFlushAt) {
            Flush(false);
        }
        return n;
    }
    int sync() override {
        Flush(false);
        return 0;
    }

  private:
    static constexpr std::size_t kFlushAt = 4096;

    // The length of `text` without a UTF-8 sequence cut at its end.
    static std::size_t Whole(const std::string& text) {
        std::size_t end = text.size();
        for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
            const auto c = static_cast<unsigned char>(text[text.size() - back]);
            if ((c & 0xC0) == 0x80) {
                continue; // a continuation byte: look further back
            }
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back) {
                end = text.size() - back;
            }
            break;
        }
        return end;
    }

    void Flush(bool all) {
        const std::size_t n = all ? pending_.size() : Whole(pending_);
        if (n == 0) {
            return;
        }
        // Bytes that are no UTF-8 (a file's own text, shown as it stands)
        // become U+FFFD rather than vanishing.
        const std::wstring wide = WideFrom(std::string_view(pending_).substr(0, n));
        if (code_page_ != 0) {
            // A character the code page lacks becomes '?', as other
            // programs' redirected text has it.
            const std::string narrow = workbench::NarrowFrom(wide, code_page_);
            DWORD done = 0;
            WriteFile(console_, narrow.data(), static_cast<DWORD>(narrow.size()), &done, nullptr);
            pending_.erase(0, n);
            return;
        }
        for (std::size_t written = 0; written < wide.size();) {
            DWORD done = 0;
            if (!WriteConsoleW(console_, wide.data() + written,
                               static_cast<DWORD>(wide.size() - written), &done, nullptr) ||
                done == 0) {
                break;
            }
            written += done;
        }
        pending_.erase(0, n);
    }

    HANDLE console_;
    UINT code_page_;
    std::string pending_;
};

std::streambuf* g_utf8_out = nullptr; // standard output's own, before ours

void Redirect(std::ostream& stream, DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return;
    }
    UINT code_page = 0;
    if (!GetConsoleMode(handle, &mode)) {
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            return; // a pipe, to another program: the UTF-8 bytes as they are
        }
        // Redirected to a file ("check my.ini > check.txt"): in the code page
        // of the console it was typed in, as Windows' own programs write
        // one, so that type and Notepad show it as the console did.
        code_page = GetConsoleOutputCP();
        if (code_page == 0) {
            code_page = GetOEMCP();
        }
        if (code_page == CP_UTF8) {
            return;
        }
    }
    // Lives as long as the program; the streams flush into it at exit.
    static ConsoleText* buffers[2] = {};
    ConsoleText*& slot = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
    slot = new ConsoleText(handle, code_page);
    stream.flush();
    if (which == STD_OUTPUT_HANDLE) {
        g_utf8_out = stream.rdbuf();
    }
    stream.rdbuf(slot);
}

} // namespace

void KeepOutputUtf8() {
    DWORD mode = 0;
    if (g_utf8_out != nullptr && !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        std::cout.flush();
        std::cout.rdbuf(g_utf8_out);
    }
}

void PrintToConsoleAsText() {
    Redirect(std::cout, STD_OUTPUT_HANDLE);
    Redirect(std::cerr, STD_ERROR_HANDLE);
    // std::cerr writes at once, as it always has.
    std::cerr.setf(std::ios::unitbuf);
}

} // namespace dravenlox::tool
