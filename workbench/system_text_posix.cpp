/*
 * Outside Windows the text comes back unchanged, whatever its bytes.
 */
#include "system_text.h"

namespace dravenlox::workbench {

std::string Utf8FromSystemText(std::string_view text) {
    return std::string(text);
}

} // namespace dravenlox::workbench
