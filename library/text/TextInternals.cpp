/*
 * Splits separated lists and blank-separated texts into pieces, removes listed words from a text,
 * and adapts NUL-terminated buffers to string views (ViewOf) and back (CopyBack), so that the
 * other text files can work on strings and write the result into the caller's buffer. Split is one
 * template serving both narrow and UTF-16 lists. The views it returns point into the caller's
 * text, which must outlive them.
 */
#include "library/text/TextInternals.h"

#include <cstring>

namespace quarvel {
namespace {

template <typename Char>
std::vector<std::basic_string_view<Char>> Split(std::basic_string_view<Char> text,
                                                std::basic_string_view<Char> separator) {
  std::vector<std::basic_string_view<Char>> elements;
  if (text.empty()) return elements;
  std::size_t start = 0;
  if (!separator.empty()) {
    // The search resumes after the whole separator, so matches never overlap, and a trailing
    // separator yields a final empty element: "a,,b," gives "a", "", "b", "".
    for (std::size_t at = text.find(separator); at != text.npos; at = text.find(separator, start)) {
      elements.push_back(text.substr(start, at - start));
      start = at + separator.size();
    }
  }
  elements.push_back(text.substr(start));
  return elements;
}

}  // namespace

std::string_view ViewOf(const char* s) {
  return s == nullptr ? std::string_view() : std::string_view(s);
}

char* CopyBack(std::string_view text, char* dst) {
  // memmove because `text` may lie inside `dst`. The terminator is written even for an empty text.
  if (!text.empty()) std::memmove(dst, text.data(), text.size());
  dst[text.size()] = '\0';
  return dst;
}

std::vector<std::string_view> SplitSeparatedList(std::string_view text, char separator) {
  return Split(text, std::string_view(&separator, 1));
}

std::vector<std::u16string_view> SplitSeparatedList(std::u16string_view text,
                                                    std::u16string_view separator) {
  return Split(text, separator);
}

void RemoveListedWords(AnsiString& text, std::string_view list, char separator, int maxWord) {
  for (std::string_view word : SplitSeparatedList(list, separator)) {
    if (maxWord > 0) word = word.substr(0, static_cast<std::size_t>(maxWord));
    if (word.empty()) continue;
    // The text is framed with blanks so that a word at its very start or end also matches as blank
    // + word + blank.
    if (text.empty() || text.front() != ' ') text.insert(text.begin(), ' ');
    if (text.back() != ' ') text.push_back(' ');
    const AnsiString framed = ' ' + AnsiString(word) + ' ';
    // Resume on the kept blank, so that "le le" loses both words.
    for (std::size_t at = text.find(framed); at != AnsiString::npos; at = text.find(framed, at)) {
      // The match becomes a single blank and the next search starts on that blank: " le le x "
      // becomes " le x " and then " x ".
      text.replace(at, framed.size(), 1, ' ');
    }
  }
}

std::vector<AnsiString> BlankSeparatedWords(std::string_view text) {
  std::vector<AnsiString> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace quarvel
