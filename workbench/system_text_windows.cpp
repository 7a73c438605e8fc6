/*
 * Valid UTF-8 passes unchanged; other text converts from the system code page via UTF-16.
 */
#include "system_text.h"
#include "utf8.h"
#include "windows_text.h"

namespace dravenlox::workbench {

std::string Utf8FromSystemText(std::string_view text) {
    if (IsUtf8(text)) {
        return std::string(text);
    }
    return NarrowFrom(WideFrom(text, kSystemCodePage));
}

} // namespace dravenlox::workbench
