/*
 * Implements the interim list and string operations as plain scans over string views, keeping no
 * state between calls. The counting and element functions are templates written once for 8-bit and
 * 16-bit text, with a thin wrapper for each type. The other operations work only on 8-bit text,
 * and they treat its bytes as Windows-1252 only where case mapping is involved.
 */
#include "library/text/InterimStringOps.h"

#include <string>

namespace quarvel::interim {
namespace {

template <typename Char>
int CountIn(std::basic_string_view<Char> text, std::basic_string_view<Char> sep) {
  if (sep.empty()) return 0;
  int count = 0;
  // The search resumes past each match, so matches never overlap: "aaa" holds "aa" once.
  for (std::size_t at = text.find(sep); at != text.npos; at = text.find(sep, at + sep.size())) {
    ++count;
  }
  return count;
}

template <typename Char>
std::basic_string<Char> ElementIn(int n, std::basic_string_view<Char> rest,
                                  std::basic_string_view<Char> sep) {
  // Skips one element per separator found, counting n down. Since n = -1 is never decremented, it
  // only returns the text after the last separator. Example: n = 2 in "a;b;c" skips "a;" and
  // returns "b".
  if (rest.empty() || n == 0) return {};
  while (!rest.empty()) {
    const std::size_t at = sep.empty() ? rest.npos : rest.find(sep);
    if (at == rest.npos) {
      if (n == 1 || n == -1) return std::basic_string<Char>(rest);
      return {};
    }
    if (n == 1) return std::basic_string<Char>(rest.substr(0, at));
    rest.remove_prefix(at + sep.size());
    if (n >= 1) --n;
  }
  return {};
}

}  // namespace

int CountOccurrences(std::string_view text, std::string_view sep) {
  return CountIn(text, sep);
}

int CountOccurrences(std::u16string_view text, std::u16string_view sep) {
  return CountIn(text, sep);
}

AnsiString ElementAt(int n, const AnsiString& text, const AnsiString& sep) {
  return ElementIn<char>(n, text, sep);
}

UnicodeString ElementAt(int n, const UnicodeString& text, const UnicodeString& sep) {
  return ElementIn<char16_t>(n, text, sep);
}

std::vector<AnsiString> SplitSeparatedList(std::string_view text, char sep) {
  std::vector<AnsiString> elements;
  if (text.empty()) return elements;
  std::size_t start = 0;
  // Example: "a,,b" gives "a", "", "b", and "a," gives "a" and an empty last element.
  for (std::size_t at = text.find(sep); at != text.npos; at = text.find(sep, start)) {
    elements.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  elements.emplace_back(text.substr(start));
  return elements;
}

AnsiString TrimBlanks(std::string_view text) {
  // Compared as unsigned, so bytes from 0x80 up are kept; only controls and the space count as
  // blanks.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return AnsiString(text);
}

AnsiString ReduceBlankRuns(std::string_view text) {
  AnsiString result;
  result.reserve(text.size());
  for (const char c : text) {
    // Only the space is merged; tabs and other controls are kept as they are.
    if (c == ' ' && !result.empty() && result.back() == ' ') continue;
    result += c;
  }
  return result;
}

AnsiString UpperCase1252(std::string_view text) {
  AnsiString result(text);
  for (char& c : result) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Letters move down by 0x20 in the ASCII range and in 0xE0 to 0xFE; three bytes move by 0x10,
    // and 0xFF maps to 0x9F.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
      c = static_cast<char>(b - 0x20);
    } else if (b == 0x9A || b == 0x9C || b == 0x9E) {
      c = static_cast<char>(b - 0x10);
    } else if (b == 0xFF) {
      c = static_cast<char>(0x9F);
    }
  }
  return result;
}

AnsiString LowerCase1252(std::string_view text) {
  AnsiString result(text);
  for (char& c : result) {
    const unsigned char b = static_cast<unsigned char>(c);
    // The inverse of UpperCase1252's mapping, byte for byte.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
      c = static_cast<char>(b + 0x20);
    } else if (b == 0x8A || b == 0x8C || b == 0x8E) {
      c = static_cast<char>(b + 0x10);
    } else if (b == 0x9F) {
      c = static_cast<char>(0xFF);
    }
  }
  return result;
}

std::vector<AnsiString> BlankSeparatedWords(std::string_view text) {
  std::vector<AnsiString> words;
  std::size_t i = 0;
  while (i < text.size()) {
    // Only the space separates words, so a tab stays inside its word; the check below skips the
    // empty run left by trailing blanks.
    while (i < text.size() && text[i] == ' ')
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace quarvel::interim
