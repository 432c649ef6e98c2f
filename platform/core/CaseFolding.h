// Case folding for name comparison, as Windows compares file names: independent of the host
// locale, covering Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic letters. The one
// rule of the library for paths, INI files and the registry. The Turkish dotted capital I
// (U+0130) and dotless small i (U+0131) fold to themselves.
#pragma once

#include "platform/core/Types.h"

namespace quarvel::platform {

// The lower-case form of one UTF-16 unit; other units are returned unchanged.
char16_t FoldCase(char16_t unit);
UnicodeString FoldCase(std::u16string_view text);

// The same rule on UTF-8 text, giving UTF-8. Of bytes that are not valid UTF-8 only the ASCII
// letters fold, so that two different such names never fold to the same key.
std::string FoldCaseUtf8(std::string_view text);

// True when the two texts are equal once folded.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace quarvel::platform
