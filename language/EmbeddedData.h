// The language module's data compiled into the library: the French string table
// (StringTable.fr.txt) and the translation document (Translations.xml).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel {

// The French string table, entry 0 first.
std::vector<UnicodeString> FrenchStringTable();

// The translation document's windows-1252 bytes.
std::string EmbeddedTranslationDocument();

}  // namespace quarvel
