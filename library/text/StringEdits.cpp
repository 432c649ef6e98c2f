// General string operations: characters and substrings, padding and trimming, joining parts.
//
// The buffer forms compute their result as a string and copy it back, so an argument that
// shares the buffer (a text inserted into itself) reads the original text.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "platform/core/TextHelpers.h"

namespace {

constexpr char kBlank = ' ';

// Replaces non-overlapping occurrences from left to right. The search resumes after the inserted
// text, so a replacement that contains `from` is not rescanned: "a" with "a" → "aa" gives "aa" and
// does not loop. An empty `from` leaves the text unchanged.
AnsiString ReplaceAll(AnsiString s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  std::size_t at = 0;
  while ((at = s.find(from, at)) != AnsiString::npos) {
    s.replace(at, from.size(), to);
    at += to.size();
  }
  return s;
}

// Maps a 0-based insert position into [0, length]. A negative position gives 0, and one past the
// end gives the end, so insert never throws here.
std::size_t ClampedPosition(int pos, std::size_t length) {
  return pos < 0 ? 0 : std::min(static_cast<std::size_t>(pos), length);
}

bool BothPresent(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty();
}

}  // namespace

using quarvel::CopyBack;
using quarvel::ViewOf;

// --- Characters and substrings ----------------------------------------------------------------

char* InsereCar(char* s, int pos, char c) {
  AnsiString text(s);
  text.insert(ClampedPosition(pos, text.size()), 1, c);
  return CopyBack(text, s);
}

char* InsereChn(char* s, int pos, const char* t) {
  AnsiString text(s);
  text.insert(ClampedPosition(pos, text.size()), ViewOf(t));
  return CopyBack(text, s);
}

char* Car2Chn(char* buf, char c) {
  // A blank gives the empty string rather than " ".
  buf[0] = c == kBlank ? '\0' : c;
  buf[1] = '\0';
  return buf;
}

char* CopyStr(const char* s, int start, int count, char* dst) {
  const std::string_view text = ViewOf(s);
  // `start` is 1-based, and 0 or a negative value acts as 1. For example, CopyStr("abcdef", 2, 3)
  // gives "bcd". A count reaching past the end is cut by substr.
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start) - 1 : 0;
  if (from >= text.size() || count <= 0) return CopyBack({}, dst);
  const AnsiString part(text.substr(from, static_cast<std::size_t>(count)));
  return CopyBack(part, dst);
}

char* RemplaceCar(char* s, char from, char to) {
  for (char* p = s; *p != '\0'; ++p) {
    if (*p == from) *p = to;
  }
  return s;
}

AnsiString RemplaceCar(AnsiString s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

char* RemplaceCar(char* s, const char* fromSet, const char* toSet) {
  const std::string_view from = ViewOf(fromSet);
  const std::string_view to = ViewOf(toSet);
  for (char* p = s; *p != '\0'; ++p) {
    // A character found in fromSet takes the character at the same index in toSet. When fromSet
    // holds it more than once, its first position wins. A position with no counterpart in toSet
    // leaves the character unchanged.
    const std::size_t at = from.find(*p);
    if (at != std::string_view::npos && at < to.size()) *p = to[at];
  }
  return s;
}

char* EnleveCar(char* s, char c) {
  return CopyBack(EnleveCar(AnsiString(s), c), s);
}

AnsiString EnleveCar(AnsiString s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

char* EnleveCars(char* s, const char* set) {
  const std::string_view chars = ViewOf(set);
  for (char* p = s; *p != '\0'; ++p) {
    // Listed characters become blanks rather than being removed, so the length never changes.
    if (chars.find(*p) != std::string_view::npos) *p = kBlank;
  }
  return s;
}

AnsiString EnleveCars(AnsiString s, const char* set) {
  const std::string_view chars = ViewOf(set);
  for (char& c : s) {
    if (chars.find(c) != std::string_view::npos) c = kBlank;
  }
  return s;
}

char* EnleveDouble(char* s, char c) {
  return CopyBack(ElimineMultiSeparateur(AnsiString(s), c), s);
}

char* RemplaceChn(char* s, const char* from, const char* to) {
  return CopyBack(ReplaceAll(s, ViewOf(from), ViewOf(to)), s);
}

void RemplaceStringDir(AnsiString& s, const AnsiString& from, const AnsiString& to) {
  s = ReplaceAll(std::move(s), from, to);
}

AnsiString RemplaceString(AnsiString s, const AnsiString& from, const AnsiString& to) {
  return ReplaceAll(std::move(s), from, to);
}

// Each "$RC$" marker becomes a newline.
AnsiString RetourChariot(const AnsiString& s) {
  return ReplaceAll(s, "$RC$", "\n");
}

void NettoieChnParamWeb(AnsiString& s) {
  AnsiString cleaned;
  for (const char c : s) {
    // Backslashes are dropped, and blanks and apostrophes are percent-encoded. Every other
    // character passes unchanged, '%' included. For example, "l'a b" gives "l%27a%20b".
    if (c == '\\') continue;
    if (c == kBlank) {
      cleaned += "%20";
    } else if (c == '\'') {
      cleaned += "%27";
    } else {
      cleaned += c;
    }
  }
  s = cleaned;
}

bool ExtraitInfo(AnsiString& s, AnsiString& out, bool remove, const AnsiString& startMark,
                 const AnsiString& endMark, bool extract) {
  // Both marks must be found, the end mark after the start mark; otherwise s and out are untouched
  // and the result is false. The erase runs from the start mark up to the end mark but not through
  // it, so with "a[x]b" and marks "[" and "]", out is "x" and s becomes "a]b". When extract is
  // false, out is set to empty.
  const std::size_t start = s.find(startMark);
  if (start == AnsiString::npos) return false;
  const std::size_t inside = start + startMark.size();
  const std::size_t end = s.find(endMark, inside);
  if (end == AnsiString::npos) return false;
  AnsiString between = extract ? s.substr(inside, end - inside) : AnsiString();
  if (remove) s.erase(start, end - start);
  out = std::move(between);
  return true;
}

void CalculEtoile(AnsiString& pattern, AnsiString& other, bool& leading, bool& trailing) {
  const bool otherLeads = !other.empty() && other.front() == '*';
  // There is a leading star when the pattern is longer than one character and starts with '*', or
  // when it is exactly "*" and `other` starts with '*'. The leading star of `other` is removed
  // only in that case, while a trailing star of `other` is always removed. For example, pattern
  // "*ab*" with other "x*" gives leading and trailing true, pattern "ab" and other "x".
  leading = (pattern.size() > 1 && pattern.front() == '*') || (pattern == "*" && otherLeads);
  if (leading) {
    pattern.erase(0, 1);
    if (otherLeads) other.erase(0, 1);
  }
  trailing = !pattern.empty() && pattern.back() == '*';
  if (trailing) pattern.pop_back();
  if (!other.empty() && other.back() == '*') other.pop_back();
}

AnsiString ChercheChaineEntre(char open, char close, const AnsiString& s) {
  const std::size_t start = s.find(open);
  if (start == AnsiString::npos) return {};
  const std::size_t end = s.find(close, start + 1);
  if (end == AnsiString::npos) return {};
  // Returns the text between the first `open` and the next `close`, trimmed of blanks. It is empty
  // when either delimiter is missing.
  return AnsiString(quarvel::Trim(std::string_view(s).substr(start + 1, end - start - 1),
                                  quarvel::Blanks::kSpaces));
}

int ChercheChaineEntre(char open, char close, char* s, char counted) {
  AnsiString text(s);
  const std::size_t start = text.find(open);
  if (start == AnsiString::npos) return 0;
  // The result is 1 plus the number of `counted` characters up to and including the opening
  // delimiter. For example, "a,b,(c)" counted on ',' gives 3. Both delimiters are then blanked and
  // the text goes through EffacerMultiBlanc before being copied back. When `open` is absent, 0 is
  // returned and the buffer is untouched.
  const int position =
      1 + static_cast<int>(std::count(text.begin(), text.begin() + start + 1, counted));
  text[start] = kBlank;
  const std::size_t end = text.find(close, start + 1);
  if (end != AnsiString::npos) text[end] = kBlank;
  CopyBack(EffacerMultiBlanc(text), s);
  return position;
}

// --- Padding, trimming, blanks ----------------------------------------------------------------

char* Complete(char* s, int len, char c) {
  AnsiString text(s);
  // Pads on the right up to `len`; a longer text is left as it is.
  if (len > 0 && text.size() < static_cast<std::size_t>(len)) text.resize(len, c);
  return CopyBack(text, s);
}

AnsiString CompleteGauche(AnsiString s, int len, char c) {
  if (len <= 0 || s.size() >= static_cast<std::size_t>(len)) return s;
  const AnsiString padding(len - s.size(), c);
  // A leading minus stays in front of the padding: ("-5", 4, '0') gives "-005". The buffer form
  // below pads before everything, the sign included.
  if (!s.empty() && s.front() == '-') return '-' + padding + s.substr(1);
  return padding + s;
}

char* CompleteGauche(char* s, int len, char c) {
  AnsiString text(s);
  if (len > 0 && text.size() < static_cast<std::size_t>(len)) text.insert(0, len - text.size(), c);
  return CopyBack(text, s);
}

char* stpCompleteGauche(char* s, int len) {
  CompleteGauche(s, len, kBlank);
  // Returns a pointer to the new terminator, so the caller can append after it.
  return s + std::strlen(s);
}

AnsiString CompleteDroite(AnsiString s, int len, char c) {
  if (len > 0 && s.size() < static_cast<std::size_t>(len)) s.resize(len, c);
  return s;
}

AnsiString StrEsp(int n) {
  return n > 0 ? AnsiString(n, kBlank) : AnsiString();
}

AnsiString StrTab(int n) {
  return n > 0 ? AnsiString(n, '\t') : AnsiString();
}

AnsiString RepeteChn(const AnsiString& s, int n) {
  AnsiString repeated;
  for (int i = 0; i < n; ++i)
    repeated += s;
  return repeated;
}

char* OteBlancFin(char* s) {
  // TrimEnd's view starts at s, so its size is the length to keep, and the terminator goes right
  // after the last non-blank.
  s[quarvel::TrimEnd(s, quarvel::Blanks::kSpaces).size()] = '\0';
  return s;
}

AnsiString OteBlancFin(const AnsiString& s) {
  return AnsiString(quarvel::TrimEnd(s, quarvel::Blanks::kSpaces));
}

char* EffBlancs(char* s) {
  const AnsiString trimmed(quarvel::Trim(s, quarvel::Blanks::kSpaces));
  return CopyBack(trimmed, s);
}

AnsiString EffBlancs(AnsiString s) {
  return AnsiString(quarvel::Trim(s, quarvel::Blanks::kSpaces));
}

AnsiString EffacerMultiBlanc(AnsiString s) {
  return ElimineMultiSeparateur(std::move(s), kBlank);
}

void MenageDsChn(unsigned char& len, unsigned char* buf, unsigned char size) {
  // `len` is first clamped to `size`; then every byte from `len` up to `size` is zeroed.
  if (len > size) len = size;
  std::memset(buf + len, 0, size - len);
}

void MenageDsChnVide(char* buf, int size) {
  if (buf == nullptr || size <= 0) return;
  const void* nul = std::memchr(buf, '\0', static_cast<std::size_t>(size));
  // Zeroing starts at the first NUL within the first `size` bytes. When none is found in that
  // range, the whole buffer is zeroed.
  const std::size_t from = nul == nullptr ? 0 : static_cast<const char*>(nul) - buf;
  std::memset(buf + from, 0, static_cast<std::size_t>(size) - from);
}

// --- Joining parts ----------------------------------------------------------------------------

AnsiString Virgule(const char* a, const char* b, bool spaced) {
  return Virgule(AnsiString(ViewOf(a)), AnsiString(ViewOf(b)), spaced);
}

AnsiString Virgule(const AnsiString& a, const AnsiString& b, bool spaced) {
  // The separator is returned only when both parts are non-empty, so a + Virgule(a, b) + b never
  // leaves a dangling comma.
  if (!BothPresent(a, b)) return {};
  return spaced ? ", " : ",";
}

AnsiString PointVirgule(const AnsiString& a, const AnsiString& b, bool spaced) {
  if (!BothPresent(a, b)) return {};
  // This form always has a blank before the semicolon; `spaced` adds one after it.
  return spaced ? " ; " : " ;";
}

AnsiString AjoutCarCond(const char* a, const char* b, bool spaced, const AnsiString& sep) {
  if (!BothPresent(ViewOf(a), ViewOf(b))) return {};
  return spaced ? sep + kBlank : sep;
}

AnsiString Espace(const char* s) {
  return Espace(AnsiString(ViewOf(s)));
}

AnsiString Espace(const AnsiString& s) {
  return s.empty() ? AnsiString() : AnsiString(1, kBlank);
}

AnsiString EntreParenthese(const AnsiString& s, bool spaced) {
  if (s.empty()) return {};
  return (spaced ? " (" : "(") + s + ')';
}

AnsiString EntreGuillemet(const AnsiString& s) {
  return '"' + s + '"';
}

void AjouteCharSiNecessaire(AnsiString& s, char c) {
  // Appends `c` only to a non-empty text that does not already end with it.
  if (!s.empty() && s.back() != c) s += c;
}
