// Small list and string operations that the value forms and the equations build on.
//
// They follow the rules of the unit's element-list and general string operations (element
// numbers from 1, "-1" for the last element, blanks trimmed as the runtime trims them). They
// live in their own namespace so that the shared operations can replace them one for one.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace quarvel::interim {

// The number of non-overlapping occurrences of `sep` in `text` (the count of a list in which
// every element is followed by the separator). An empty separator occurs 0 times.
int CountOccurrences(std::string_view text, std::string_view sep);
int CountOccurrences(std::u16string_view text, std::u16string_view sep);

// Element `n` (from 1; -1 for the last) of a list separated by `sep`. Empty for n = 0, for an
// empty text, or past the last element. An empty separator never matches: element 1 (or -1) is
// the whole text.
AnsiString ElementAt(int n, const AnsiString& text, const AnsiString& sep);
UnicodeString ElementAt(int n, const UnicodeString& text, const UnicodeString& sep);

// Every element of a list separated by `sep`, the empty ones included: a text with k
// separators has k + 1 elements; an empty text has none.
std::vector<AnsiString> SplitSeparatedList(std::string_view text, char sep);

// The text without the characters up to and including blank (control characters and " ") at
// both ends.
AnsiString TrimBlanks(std::string_view text);

// Every run of blanks (" ") reduced to one blank.
AnsiString ReduceBlankRuns(std::string_view text);

// Windows-1252 case mapping of letters; other bytes unchanged.
AnsiString UpperCase1252(std::string_view text);
AnsiString LowerCase1252(std::string_view text);

// Blank-separated words of a text (runs of blanks count as one separator).
std::vector<AnsiString> BlankSeparatedWords(std::string_view text);

}  // namespace quarvel::interim
