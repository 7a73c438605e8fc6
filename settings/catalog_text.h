// Marks an English text of the module's own for the message catalogues,
// which translate it where the tool and the Lab show it (the module itself
// speaks English only). The build finds every CatalogText("...").
#pragma once

namespace dravenlox {

constexpr const char* CatalogText(const char* english) {
    return english;
}

} // namespace dravenlox
