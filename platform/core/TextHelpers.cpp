/*
 * Removes blanks from the ends of 8-bit and 16-bit views with one template, where the Blanks value
 * picks which characters count as blank.
 */
#include "platform/core/TextHelpers.h"

#include <type_traits>

namespace quarvel {
namespace {

template <typename Char>
bool IsBlank(Char c, Blanks blanks) {
  // The unsigned cast makes bytes from 0x80 up compare as large values, so none of them is ever
  // blank.
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  switch (blanks) {
    case Blanks::kSpaces:
      return code == ' ';
    case Blanks::kWhiteSpace:
      return code == ' ' || (code >= '\t' && code <= '\r');
    case Blanks::kControlsAndSpaces:
      return code <= ' ';
  }
  return false;
}

template <typename Char>
std::basic_string_view<Char> Trimmed(std::basic_string_view<Char> text, Blanks blanks, bool front) {
  // With front false the start is kept, which is how TrimEnd shares this loop; only the view
  // narrows, nothing is copied.
  while (front && !text.empty() && IsBlank(text.front(), blanks))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back(), blanks))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view Trim(std::string_view text, Blanks blanks) {
  return Trimmed(text, blanks, true);
}

std::u16string_view Trim(std::u16string_view text, Blanks blanks) {
  return Trimmed(text, blanks, true);
}

std::string_view TrimEnd(std::string_view text, Blanks blanks) {
  return Trimmed(text, blanks, false);
}

}  // namespace quarvel
