// General string operations on words: abbreviating, cutting in two, removing small words and
// stray characters.
#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "library/text/TextResources.h"

namespace {

constexpr char kBlank = ' ';
constexpr int kSmallWordList = 1856;

bool IsWordBreak(char c) {
  return c == kBlank || c == ':' || c == '-';
}

bool IsConsonant(char c) {
  return c != '\0' && std::string_view("BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz").find(c) !=
                          std::string_view::npos;
}

// Letters of Windows-1252: ASCII, the accented letters of 0xC0-0xFF (but the multiplication
// and division signs), and Š Œ Ž š œ ž Ÿ ƒ ª µ º.
bool IsLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  if (u >= 0xC0) return u != 0xD7 && u != 0xF7;
  switch (u) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return false;
  }
}

}  // namespace

using quarvel::CopyBack;
using quarvel::ViewOf;

AnsiString AbregeChn(const AnsiString& s, int max) {
  if (max < 0) max = 0;
  const std::size_t limit = static_cast<std::size_t>(max);
  if (s.size() <= limit) return s;
  if (limit < 2 || IsWordBreak(s[limit])) return s.substr(0, limit);
  const bool longText = s.size() > 3;
  // Walk back from character `max` (1-based); s[p] is the character after the candidate.
  for (std::size_t p = limit; p >= 1; --p) {
    const char c = s[p - 1];
    if (IsWordBreak(c)) return EffBlancs(s.substr(0, p));
    if (!IsConsonant(c)) continue;
    const bool point = longText && !IsWordBreak(s[p]);
    if (point && p + 1 > limit) continue;  // no room for the point: an earlier consonant
    const AnsiString cut = s.substr(0, p) + (point ? "." : "");
    return EffBlancs(cut);
  }
  return s.substr(0, 1) + '.';
}

char* TronconneChaine(const char* s, char* head, char* tail, unsigned max, char sep) {
  const AnsiString text(ViewOf(s));  // head or tail may share the source's buffer
  if (text.size() <= max) return CopyBack(text, head);
  for (std::size_t i = max; i >= 1; --i) {
    if (text[i] != sep) continue;
    CopyBack(std::string_view(text).substr(0, i), head);
    return CopyBack(std::string_view(text).substr(i + 1), tail);
  }
  CopyBack(std::string_view(text).substr(0, max), head);
  return CopyBack(std::string_view(text).substr(max), tail);
}

char* EnlevePetitsMots(char* s, const char* words, char sep, int maxWord) {
  const AnsiString list =
      ViewOf(words).empty() ? quarvel::TextResource(kSmallWordList) : AnsiString(words);
  if (sep == '\0') sep = kBlank;
  AnsiString text(s);
  quarvel::RemoveListedWords(text, list, sep, maxWord);
  // The result is never longer than the text it came from.
  return CopyBack(EffacerMultiBlanc(EffBlancs(text)), s);
}

char* EnleveCarParasite(char* s, const char* keep, const char* words, int maxWord, char sep) {
  const std::string_view kept = ViewOf(keep);
  for (char* p = s; *p != '\0'; ++p) {
    if (!IsLetter(*p) && kept.find(*p) == std::string_view::npos) *p = kBlank;
  }
  return EnlevePetitsMots(s, words, sep, maxWord);
}
