// Case folding for name comparison, as Windows compares file names: independent of the host
// locale, covering Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic letters.
#pragma once

#include "platform/core/Types.h"

namespace quarvel::platform {

// The lower-case form of one UTF-16 unit; other units are returned unchanged.
char16_t FoldCase(char16_t unit);
UnicodeString FoldCase(std::u16string_view text);

}  // namespace quarvel::platform
