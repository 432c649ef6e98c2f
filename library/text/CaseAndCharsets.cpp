// Case, accents and character sets of the text unit.
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/CharacterTables.h"
#include "library/text/TextResources.h"
#include "platform/core/TextHelpers.h"

namespace quarvel {
namespace {

// Resource numbers handed to TextResource for the small-word and particle lists; each small word
// is cut to kSmallWordMaxLength characters before its trailing blank is added.
constexpr int kSmallWordsResource = 1856;
constexpr int kParticlesResource = 1800;
constexpr std::size_t kSmallWordMaxLength = 20;

// Mode 1 selects the pairs that keep accents; every other mode selects the pairs that drop them.
std::string_view TableOfMode(int mode) {
  return mode == 1 ? std::string_view(kUpperKeepAccentsPairs)
                   : std::string_view(kUpperDropAccentsPairs);
}

// Each character is first upper-cased by the runtime, then passed through LookUpPair with `pairs`.
void UpperInPlace(char* text, std::size_t length, std::string_view pairs) {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = LookUpPair(pairs, RuntimeUpper(text[i]));
}

// The length of "word " for the first small word that starts `text`, or 0.
int SmallWordLength(std::string_view text) {
  // Blank-separated: trimming the words changes nothing, and empty ones are skipped.
  std::vector<AnsiString> words;
  // The resource is fetched and split again on every call, once per candidate word start in style
  // 3.
  DecomposeChaine(TextResource(kSmallWordsResource).c_str(), words, ' ', false);
  for (const AnsiString& word : words) {
    if (word.empty()) continue;
    AnsiString candidate(word.substr(0, kSmallWordMaxLength));
    candidate.push_back(' ');
    // A match requires the blank, so "de " at "de la" returns 3 while "de" ending the text returns
    // 0.
    if (text.starts_with(candidate)) return static_cast<int>(candidate.size());
  }
  return 0;
}

// Lower case, then the capitals of `style`; every character, the last one included, is
// examined for the separator before it.
void LowerInPlace(char* text, std::size_t length, int style) {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = ToLowerAcc(text[i]);
  // Texts of fewer than two characters, and styles outside 1 to 3, are only lowered. Style 2
  // capitalises after a hyphen only; styles 1 and 3 also capitalise after a blank or an
  // apostrophe.
  if (length < 2 || style < 1 || style > 3) return;
  text[0] = ToUpperAcc(text[0]);
  for (std::size_t i = 1; i < length; ++i) {
    const char before = text[i - 1];
    const bool wordStart = before == '-' || (style != 2 && (before == ' ' || before == '\''));
    if (!wordStart) continue;
    // Style 3 leaves a word start lower when a small word followed by a blank begins there; the
    // comparison sees the already-lowered text.
    if (style == 3 && SmallWordLength(std::string_view(text + i, length - i)) > 0) continue;
    text[i] = ToUpperAcc(text[i]);
  }
}

// A copy of a short text on the stack, of a long one on the heap, so that a conversion may
// write over its own source.
class ScratchCopy {
 public:
  explicit ScratchCopy(std::string_view text) : size_(text.size()) {
    // With 100 local bytes, a text of up to 99 characters fits with its terminator; 100 or more go
    // to a heap buffer of size + 1.
    if (text.size() < local_.size()) {
      data_ = local_.data();
    } else {
      heap_ = std::make_unique<char[]>(text.size() + 1);
      data_ = heap_.get();
    }
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
    data_[text.size()] = '\0';
  }
  char* data() { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::array<char, 100> local_{};
  std::unique_ptr<char[]> heap_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Linear search over kOemTableLength entries; the first match wins and an unmatched character
// comes back unchanged.
char TranslateThroughTables(char c, const char* from, const char* to) {
  for (int k = 0; k < kOemTableLength; ++k) {
    if (from[k] == c) return to[k];
  }
  return c;
}

char* TranslateBuffer(const char* src, char* dst, const char* from, const char* to) {
  if (dst == nullptr) return nullptr;
  // A null source counts as empty, so `dst` receives just a terminator. Working on a copy lets
  // `src` and `dst` be the same buffer, and `dst` must hold the source length plus one.
  ScratchCopy copy(src != nullptr ? std::string_view(src) : std::string_view());
  for (std::size_t i = 0; i < copy.size(); ++i) {
    copy.data()[i] = TranslateThroughTables(copy.data()[i], from, to);
  }
  std::memcpy(dst, copy.data(), copy.size() + 1);
  return dst;
}

AnsiString TranslateString(AnsiString text, const char* from, const char* to) {
  for (char& c : text)
    c = TranslateThroughTables(c, from, to);
  return text;
}

// The first entry whose ANSEL byte is `c`, or nullptr when none matches.
const AnselDiacritic* FindDiacritic(char c) {
  for (const AnselDiacritic& diacritic : kAnselDiacritics) {
    if (diacritic.ansel == c) return &diacritic;
  }
  return nullptr;
}

}  // namespace
}  // namespace quarvel

using quarvel::kUpperDropAccentsPairs;
using quarvel::kUpperKeepAccentsPairs;

AnsiString asConvAccenMajAcc() {
  return kUpperKeepAccentsPairs;
}

UnicodeString usConvAccenMajAcc() {
  return quarvel::AnsiToUnicode(kUpperKeepAccentsPairs);
}

// `table` holds consecutive (from, to) pairs and ends at a '\0' in either position. A null table
// or a '\0' character goes straight to the fallback, which is `def` unless `def` is '\0', in which
// case `c` itself is returned.
char RetSuivCar(const char* table, char c, char def) {
  if (table != nullptr && c != '\0') {
    for (const char* pair = table; pair[0] != '\0' && pair[1] != '\0'; pair += 2) {
      if (pair[0] == c) return pair[1];
    }
  }
  return def != '\0' ? def : c;
}

char ToUpperAcc(char c) {
  // Characters absent from the pairs fall back to the runtime upper case.
  return RetSuivCar(kUpperKeepAccentsPairs, c, quarvel::RuntimeUpper(c));
}

char ToUpperNonAcc(char c) {
  return RetSuivCar(kUpperDropAccentsPairs, c, quarvel::RuntimeUpper(c));
}

char ToLowerAcc(char c) {
  const char lower = quarvel::RuntimeLower(c);
  // A '\0' from the runtime is returned without lookup.
  if (lower == '\0') return lower;
  return quarvel::LookUpPairReverse(kUpperKeepAccentsPairs, lower);
}

char* UpperChaine0(char* dst, const char* src, const char* table) {
  if (dst == nullptr) return nullptr;
  const std::size_t length = src != nullptr ? std::strlen(src) : 0;
  // memmove allows `src` to overlap `dst`; a null source writes an empty string, and a null table
  // upper-cases through empty pairs.
  if (src != nullptr && src != dst) std::memmove(dst, src, length);
  dst[length] = '\0';
  quarvel::UpperInPlace(dst, length, table != nullptr ? std::string_view(table) : "");
  return dst;
}

char* UpperANSIChaine0(char* dst, const char* src, int mode) {
  return UpperChaine0(dst, src, quarvel::TableOfMode(mode).data());
}

AnsiString UpperAnsiString(const AnsiString& s, const AnsiString& table) {
  AnsiString result = s;
  quarvel::UpperInPlace(result.data(), result.size(), table);
  return result;
}

AnsiString UpperANSIChaineAS(const AnsiString& s, int mode) {
  return UpperAnsiString(s, AnsiString(quarvel::TableOfMode(mode)));
}

char* LowerChaine0(char* dst, const char* src, int style) {
  if (dst == nullptr) return nullptr;
  const std::size_t length = src != nullptr ? std::strlen(src) : 0;
  if (src != nullptr && src != dst) std::memmove(dst, src, length);
  dst[length] = '\0';
  quarvel::LowerInPlace(dst, length, style);
  return dst;
}

AnsiString LowerChaineAS(const AnsiString& s, int style) {
  AnsiString result = s;
  quarvel::LowerInPlace(result.data(), result.size(), style);
  return result;
}

// Works in place on `s`: style 0 upper case keeping accents, 1 upper case dropping them, 2 lower
// case with `lowerStyle`; any other style returns `s` unchanged.
char* ChangeStyleMajMin(char* s, short style, short lowerStyle) {
  switch (style) {
    case 0:
      return UpperANSIChaine0(s, s, 1);
    case 1:
      return UpperANSIChaine0(s, s, 2);
    case 2:
      return LowerChaine0(s, s, lowerStyle);
    default:
      return s;
  }
}

int PetitsMots(const char* s) {
  return s != nullptr ? quarvel::SmallWordLength(s) : 0;
}

AnsiString RetournePetitsMots() {
  return quarvel::TextResource(quarvel::kSmallWordsResource);
}

AnsiString RetourneToutesParticules() {
  return quarvel::TextResource(quarvel::kParticlesResource);
}

bool IsCarAnsi(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // Any byte found in the pairs table, on either side of a pair, counts as a letter.
  return c != '\0' && std::strchr(kUpperKeepAccentsPairs, c) != nullptr;
}

bool IsCarMajAnsi(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c == '\0') return false;
  const std::string_view pairs(kUpperKeepAccentsPairs);
  // Only odd positions are read, the second character of each pair.
  for (std::size_t i = 1; i < pairs.size(); i += 2) {
    if (pairs[i] == c) return true;
  }
  return false;
}

AnsiString SansBlanc(const AnsiString& s) {
  // Control characters and blanks are trimmed from the ends, then every remaining blank is
  // removed.
  return EnleveCar(AnsiString(quarvel::Trim(s, quarvel::Blanks::kControlsAndSpaces)), ' ');
}

void NettoieCar(AnsiString& s) {
  // Upper case dropping accents first, then blanks, hyphens, apostrophes and underscores are
  // stripped.
  s = UpperANSIChaineAS(s, 2);
  for (const char c : {' ', '-', '\'', '_'})
    s = EnleveCar(s, c);
}

char* Oem2Ansi(const char* src, char* dst) {
  return quarvel::TranslateBuffer(src, dst, quarvel::kOemSide, quarvel::kAnsiSide);
}

char* Ansi2Oem(const char* src, char* dst) {
  return quarvel::TranslateBuffer(src, dst, quarvel::kAnsiSide, quarvel::kOemSide);
}

AnsiString Oem2Ansi(const AnsiString& s) {
  return quarvel::TranslateString(s, quarvel::kOemSide, quarvel::kAnsiSide);
}

AnsiString Ansi2Oem(const AnsiString& s) {
  return quarvel::TranslateString(s, quarvel::kAnsiSide, quarvel::kOemSide);
}

AnsiString Ansel2Ansi(AnsiString s) {
  // Every position is examined, the last one included (a diacritic there has nothing to
  // combine with and stays).
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool hasNext = i + 1 < s.size();
    const char next = hasNext ? s[i + 1] : '\0';
    char replacement = c;
    bool consumesDiacritic = false;
    if (const quarvel::AnselDiacritic* diacritic = quarvel::FindDiacritic(c)) {
      // A diacritic in the last position has no letter to combine with and stays.
      if (!hasNext) continue;
      replacement = quarvel::LookUpPair(diacritic->pairs, next);
      consumesDiacritic = true;
    } else {
      for (const quarvel::AnselLetter& letter : quarvel::kAnselLetters) {
        // No break, so the last matching entry in kAnselLetters wins.
        if (letter.ansel == c) replacement = letter.ansi;
      }
    }
    // The pair stays as it was when the lookup returns the diacritic itself or the next character
    // unchanged.
    if (replacement == c || (hasNext && replacement == next)) continue;
    // Erasing the diacritic shifts the base letter to position i, which then receives the composed
    // letter; the loop moves on past it, and the string is one shorter.
    if (consumesDiacritic) s.erase(i, 1);
    s[i] = replacement;
  }
  return s;
}

AnsiString Ansi2Ansel(AnsiString s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    bool decomposed = false;
    for (const quarvel::AnselDiacritic& diacritic : quarvel::kAnselDiacritics) {
      // The first diacritic table whose reverse lookup yields a different base decomposes the
      // character.
      const char base = quarvel::LookUpPairReverse(diacritic.pairs, c);
      if (base == c) continue;
      s[i] = base;
      // The base goes at i and the diacritic is inserted before it, so the string grows by one and
      // the base moves to i + 1.
      s.insert(i, 1, diacritic.ansel);
      ++i;  // the walk goes on after the base letter
      decomposed = true;
      break;
    }
    if (decomposed) continue;
    for (const quarvel::AnselLetter& letter : quarvel::kAnselLetters) {
      // Characters that no diacritic table decomposes are mapped through the single-letter table,
      // the last match winning.
      if (letter.ansi == c) s[i] = letter.ansel;
    }
  }
  return s;
}
