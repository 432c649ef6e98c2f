/*
 * Works byte by byte on Windows-1252 text, so each character is one byte; the upper-case function
 * changes its own copy, and the trim function returns a new substring.
 */
#include "library/disk/InterimText.h"

namespace quarvel {

AnsiString UpperCaseWindows1252(AnsiString text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A shift of 0x20 maps each lower-case letter to its capital, e.g. 'a' becomes 'A' and 0xE0
    // becomes 0xC0; 0xF7 is excluded from that shift.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
      c = static_cast<char>(byte - 0x20);
    } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) {
      c = static_cast<char>(byte - 0x10);
    } else if (byte == 0xFF) {
      c = static_cast<char>(0x9F);
    }
  }
  return text;
}

AnsiString TrimBlanks(const AnsiString& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  // Example: "  ab\t" gives first 2 and last 4, so the result is "ab". An all-blank text ends with
  // first == last and yields "".
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
    ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
    --last;
  return text.substr(first, last - first);
}

}  // namespace quarvel
