// The string resources of the text utilities (wordings that Windows would load by number from
// the program's resources): one table, French texts, Windows-1252 bytes.
#pragma once

#include "platform/core/Types.h"

namespace quarvel {

// The text of a resource number; an empty text for a number the table does not hold.
AnsiString TextResource(int id);

}  // namespace quarvel
