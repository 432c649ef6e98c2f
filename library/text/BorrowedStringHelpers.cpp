/*
 * Small string routines: trimming low bytes from both ends, replacing, removing and collapsing
 * characters, splitting a separated list into views, and an integer power. Each function works
 * only on its own arguments and shares no state with the others.
 */
#include "library/text/BorrowedStringHelpers.h"

namespace quarvel {

AnsiString TrimControlAndBlanks(std::string_view text) {
  // The unsigned cast makes bytes from 128 up count as ordinary characters, so only codes 0 to 32
  // are trimmed.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isTrimmed(text[begin]))
    ++begin;
  while (end > begin && isTrimmed(text[end - 1]))
    --end;
  return AnsiString(text.substr(begin, end - begin));
}

void ReplaceEveryOccurrence(AnsiString& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t position = text.find(from);
  while (position != AnsiString::npos) {
    text.replace(position, from.size(), to);
    // Resuming after the inserted text keeps `to` from being rescanned: replacing "a" by "aa" in
    // "aa" gives "aaaa" and stops.
    position = text.find(from, position + to.size());
  }
}

void RemoveEveryCharacter(AnsiString& text, char c) {
  std::erase(text, c);
}

void ReduceRunsOfCharacter(AnsiString& text, char c) {
  AnsiString reduced;
  reduced.reserve(text.size());
  for (const char current : text) {
    // A `c` is dropped only when the output already ends with `c`: "a--b-" with '-' gives "a-b-".
    if (current == c && !reduced.empty() && reduced.back() == c) continue;
    reduced.push_back(current);
  }
  text.swap(reduced);
}

std::vector<std::string_view> SplitSeparatedList(std::string_view text, char separator) {
  std::vector<std::string_view> elements;
  if (text.empty()) return elements;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    if (found == std::string_view::npos) {
      elements.push_back(text.substr(start));
      return elements;
    }
    elements.push_back(text.substr(start, found - start));
    // Adjacent separators give an empty element: "a,,b" yields "a", "", "b".
    start = found + 1;
  }
}

long IntegerPower(long base, int exponent) {
  long result = 1;
  for (int i = 0; i < exponent; ++i)
    result *= base;
  // A negative exponent skips the loop and also returns 1.
  return result;
}

}  // namespace quarvel
