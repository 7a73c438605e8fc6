// A run's records put into words: what each call did, the notice of a
// module that does otherwise than this version, a failed expectation, the
// version, and how the session went. The tool's table and the Lab's log
// say them in the language of each; the JSON in English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "messages.h"
#include "runner.h"

namespace dravenlox::workbench {

// A call as the session names it ("key E"), or with what it did ("key E:
// turned off -> R1") where the reference key's word is true of the module.
Message CallMessage(const CallRecord& call, bool told);

// The line the module itself sent during the call (at initialize: what it
// read), as it sent it, its names made whole; none when it sent none. It is
// the module's own, in English whatever the language, and shown apart from
// what the stand-in says.
std::optional<std::string> ModuleLine(const CallRecord& call);

// Said once, at the first frame where the module did otherwise than the
// reference key switch.
Message NoticeMessage();

// "FILE:LINE: frame N: brake=8 failed: expected 8, got 9"
Message FailureMessage(const ExpectationRecord& expectation, const std::string& file);
// An expectation checked, held or failed: "FILE:LINE: frame N: brake=8 held",
// or as FailureMessage.
Message ExpectationMessage(const ExpectationRecord& expectation, const std::string& file);

// "version 131072 (the interface version the simulator accepts)"
Message VersionMessage(std::int32_t version);

// How the session went, in one line: "7 frames run, all 12 expectations
// held", "7 frames run, 2 of 12 expectations failed".
Message SummaryMessage(const Runner& runner);

// The elements a frame wrote: "[252]=1 [10]=2", or "-" for none.
std::string WrittenElements(const Elements& elements);

} // namespace dravenlox::workbench
