// check's report put into words: the text in the tool's language, and the
// JSON for scripts (English in any language). The report itself holds
// numbers and ids (check.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>

#include "check_report.h"
#include "messages.h"

namespace dravenlox::workbench {

// Warnings shown before the rest are summed up as "... and N more" (the
// JSON report holds them all).
inline constexpr std::size_t kWarningsShown = 30;

// Lists in a warning shown on a terminal name this many items (positions,
// or their runs) and say how many more (the JSON report holds them all).
inline constexpr std::size_t kListShown = 12;

// A warning and a setting's value in words, and why a file was not read;
// a warning's lists with their first `shown` items.
Message WarningMessage(const Warning& warning, std::size_t shown = SIZE_MAX);
Message ValueMessage(const CheckedSetting& setting);
Message ReadErrorMessage(const CheckReport& report);
// The report as text, in `language`.
void PrintReport(const CheckReport& report, std::ostream& out, Language language = kEnglish);
// The report as JSON, and as one line of it.
nlohmann::ordered_json ReportJson(const CheckReport& report);
void PrintReportJson(const CheckReport& report, std::ostream& out);
// The id of a warning as the JSON report names it ("no-number").
const char* WarningCode(WarningId id);

} // namespace dravenlox::workbench
