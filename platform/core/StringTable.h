// The product's string table as a service: LOAD_STRING answers from the table that the
// language module installs while it exists, so that the units needing a wording of the table
// (an overwrite question, a size warning) do not depend on the module itself.
//
// Entries are fixed zero-based indexes; "$n" in an entry is a line break and "$1" to "$3" are
// placeholders. Without an installed table every entry is the empty text.
#pragma once

#include <functional>

#include "platform/core/Types.h"

namespace quarvel {

// Writes entry `index` of the table in the current language into `text`; false for an index
// the table does not hold.
using StringTableSource = std::function<bool(int index, UnicodeString& text)>;

// Installs the table's source, replacing the one before; an empty function removes it.
// Thread-safe.
void SetStringTableSource(StringTableSource source);

}  // namespace quarvel

// Entry `index` of the string table, with every "$n" made a line feed; the empty text without
// a table or for an index outside it.
AnsiString LOAD_STRING(int index);
// The same as 16-bit text, with "$1" replaced by p1 when p1 is not empty, and then only "$2" by
// p2 when p2 is not empty, and then only "$3" by p3 when p3 is not empty. Replacements go left
// to right; an inserted text is never searched again.
UnicodeString LOAD_STRING(int index, UnicodeString p1, UnicodeString p2, UnicodeString p3);
