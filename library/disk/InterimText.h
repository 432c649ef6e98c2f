// Small text helpers of the disk unit that the text unit will offer in its own names (upper
// case, trimming). Kept private to the disk unit until then.
#pragma once

#include "platform/Types.h"

namespace quarvel {

// Upper case by the Windows-1252 rules: ASCII letters, accented letters (à -> À, ÿ -> Ÿ,
// œ -> Œ, š -> Š, ž -> Ž); ß, µ and the rest stay.
AnsiString UpperCaseWindows1252(AnsiString text);

// The text without the control characters and blanks at both ends.
AnsiString TrimBlanks(const AnsiString& text);

}  // namespace quarvel
