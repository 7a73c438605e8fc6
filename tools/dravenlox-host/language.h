// The language the tool speaks: --lang, else DRAVENLOX_LANG, else the
// system's, English for any language with no catalogue. Chosen once,
// before the command line is read, since the help itself is in it.
#pragma once

#include <string>

#include "messages.h"

namespace dravenlox::tool {

// Chooses the language --lang asks for (`asked`, may be empty). False when
// it names no language there is: the tool then speaks the one it would
// without it.
bool ChooseLanguage(const std::string& asked);

workbench::Language Spoken();

// A message in the tool's language.
std::string Say(const workbench::Message& message);

// An error, on standard error: "dravenlox-host: ...".
void Complain(const workbench::Message& message);

// The codes of the languages the tool speaks, as a list of the language
// it speaks now.
workbench::Message KnownLanguages();

} // namespace dravenlox::tool
