// Trimming shared by every reader of the library: one loop, with the set of characters that
// each caller's rules count as blank.
#pragma once

#include <string_view>

namespace quarvel {

// The characters that trimming removes from the ends of a text.
enum class Blanks {
  kSpaces,             // ' ' only
  kWhiteSpace,         // ' ', '\t', '\n', '\v', '\f', '\r': the C locale's white space
  kControlsAndSpaces,  // codes 0 to 32, as the framework's Trim
};

// The text without the given blanks at both ends; a view into `text`.
std::string_view Trim(std::string_view text, Blanks blanks);
std::u16string_view Trim(std::u16string_view text, Blanks blanks);

// The text without the given blanks at its end; a view into `text`.
std::string_view TrimEnd(std::string_view text, Blanks blanks);

}  // namespace quarvel
