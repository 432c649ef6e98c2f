// Small text helpers of the disk unit that the text unit will offer in its own names (upper
// case, element lists, trimming). Kept private to the disk unit until then.
#pragma once

#include "platform/Types.h"

namespace quarvel {

// Upper case by the Windows-1252 rules: ASCII letters, accented letters (à -> À, ÿ -> Ÿ,
// œ -> Œ, š -> Š, ž -> Ž); ß, µ and the rest stay.
AnsiString UpperCaseWindows1252(AnsiString text);

// Elements of a list whose separator stands between elements ("a|b|c" has three): 0 for an
// empty text, else the number of separators plus one.
int CountSeparatedElements(const AnsiString& text, char separator);

// Element `number` (from 1) of such a list; empty when there is none.
AnsiString SeparatedElement(int number, const AnsiString& text, char separator);

// The text without the control characters and blanks at both ends.
AnsiString TrimBlanks(const AnsiString& text);

}  // namespace quarvel
