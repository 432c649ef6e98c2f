// Small list and string helpers used by the case, comparison and address functions. They do
// what the unit's element-list and general string operations do, and are meant to give way
// to those once both live side by side. Internal to the text unit.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace quarvel {

// The text without the characters up to and including the blank (codes 0 to 32) at both
// ends, as the framework's trim does.
AnsiString TrimControlAndBlanks(std::string_view text);

// Every occurrence of `from` replaced by `to`, the search continuing after the inserted text;
// an empty `from` changes nothing.
void ReplaceEveryOccurrence(AnsiString& text, std::string_view from, std::string_view to);

// Every `c` removed.
void RemoveEveryCharacter(AnsiString& text, char c);

// Every run of `c` reduced to one.
void ReduceRunsOfCharacter(AnsiString& text, char c);

// The elements of a separated list: "a b" has two, "a " has two (the second empty), the empty
// text none. The views point into `text`.
std::vector<std::string_view> SplitSeparatedList(std::string_view text, char separator);

// `base` raised to a non-negative exponent by repeated multiplication; exponent 0 gives 1.
long IntegerPower(long base, int exponent);

}  // namespace quarvel
