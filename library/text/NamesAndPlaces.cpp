// Names, places, countries, date wordings and descendant numbering of the text unit.
#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/CharacterTables.h"
#include "library/text/TextInternals.h"
#include "library/text/TextResources.h"
#include "platform/core/TextHelpers.h"

namespace quarvel {
namespace {

// Default word list for EnlevePetitsMotsANSISTRING when the caller passes none.
constexpr int kSmallWordsResource = 1856;

// The date words by flag bit, in the order they are joined.
struct DateWord {
  TypePrecisionDate bit;
  int resource;
};
// PreciseDate follows this order, not bit order: flags 48 give the word of 32 before that of 16.
constexpr DateWord kDateWords[] = {
    {1, 1857}, {2, 1858}, {32, 1862}, {16, 1859}, {4, 1860}, {8, 1861}, {64, 1863},
};

// Trims the text, converts it to upper case, turns every field separator into a blank and merges
// the blank runs.
AnsiString CleanField(const AnsiString& text) {
  AnsiString result =
      UpperANSIChaineAS(AnsiString(quarvel::Trim(text, quarvel::Blanks::kControlsAndSpaces)), 2);
  for (char& c : result) {
    if (c != '\0' && std::strchr(kFieldSeparators, c) != nullptr) c = ' ';
  }
  return EffacerMultiBlanc(result);
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace
}  // namespace quarvel

AnsiString ArrangeNom(AnsiString s) {
  return quarvel::CleanField(s);
}

AnsiString ArrangeAdresse(AnsiString s) {
  return quarvel::CleanField(s);
}

AnsiString ArrangePays(AnsiString s) {
  AnsiString result = quarvel::CleanField(s);
  // Compared after cleaning, so these three spellings with blanks around them also give an empty
  // country.
  if (result == "FRANCE" || result == "F" || result == "FR") result.clear();
  return result;
}

// Only a first word equal to "LE" or "LES", in any case, becomes the link: "Le Mans" gives the
// link " au" and the place " Mans", which keeps the blank after the article. Other places keep
// their text and get the default link, which has a blank on each side.
void ArrangePourLiaisonLieu(AnsiString& link, AnsiString& place) {
  AnsiString firstWord = place.substr(0, place.find(' '));
  for (char& c : firstWord)
    c = quarvel::RuntimeUpper(c);
  if (firstWord == "LE") {
    place.erase(0, 2);
    link = " au";
  } else if (firstWord == "LES") {
    place.erase(0, 3);
    link = " aux";
  } else {
    link = " \xE0 ";
  }
}

// Example: "Les Ulis" gives " aux Ulis".
AnsiString ArrangePourLiaisonLieu(AnsiString place) {
  AnsiString link;
  ArrangePourLiaisonLieu(link, place);
  return link + place;
}

AnsiString AjouteFeminin(bool feminine) {
  return feminine ? "e" : "";
}

AnsiString RetChnMF(bool first, const AnsiString& a, const AnsiString& b) {
  return first ? a : b;
}

// Writes n in base 26 with the letters as digits, A standing for 0: 0 gives "A", 25 "Z", 26 "BA",
// 27 "BB". A negative n gives an empty text.
AnsiString CalculRenvoiNo(long n) {
  if (n < 0) return {};
  // The highest power of 26 not above `n`, then one digit per power down to 1.
  long power = 1;
  // Compared against n / 26 so that power * 26 never exceeds n and cannot overflow.
  while (power <= n / 26)
    power *= 26;
  AnsiString result;
  long rest = n;
  for (; power > 0; power /= 26) {
    result.push_back(static_cast<char>('A' + rest / power));
    rest %= power;
  }
  return result;
}

// Converts in place: each letter becomes its position in the alphabet, followed by "." unless it
// ends the text, and each digit 1 to 9 becomes A to I; "0" and other characters are dropped.
// Unless whole is set, only the part after the first "-" is converted, and a number without "-" is
// left as it is. Example: "12-a3b" becomes "12-1.C2".
char* ConversionPelissierAboville(char* number, bool whole) {
  if (number == nullptr) return nullptr;
  const std::string_view text(number);
  std::size_t start = 0;
  if (!whole) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return number;
    start = dash + 1;
  }
  AnsiString converted(text.substr(0, start));
  const std::string_view rest = text.substr(start);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (quarvel::IsAsciiLetter(c)) {
      converted += std::to_string(quarvel::RuntimeUpper(c) - 'A' + 1);
      if (i + 1 < rest.size()) converted.push_back('.');
    } else if (c >= '1' && c <= '9') {
      converted.push_back(static_cast<char>('A' + (c - '1')));
    }
  }
  std::memcpy(number, converted.c_str(), converted.size() + 1);
  return number;
}

// Each flag bit listed in kDateWords adds its word and a blank, so a non-empty result ends with a
// blank; flags 0 give an empty text.
AnsiString PreciseDate(TypePrecisionDate flags) {
  AnsiString wording;
  for (const quarvel::DateWord& word : quarvel::kDateWords) {
    if ((flags & word.bit) == 0) continue;
    wording += quarvel::TextResource(word.resource);
    wording.push_back(' ');
  }
  return wording;
}

// Chooses flags from the trimmed qualifier: ">" gives 2 or 18, "<" 1 or 17, "~" or "ca" in any
// case 32 or 48, and anything else 8 or 16. The first value of each pair is used when partial is
// set. Only in that last case is a non-empty qualifier added, in parentheses, and only when
// showQualifier is set.
AnsiString PrefixeActe(AnsiString qualifier, bool partial, bool showQualifier) {
  const AnsiString trimmed =
      AnsiString(quarvel::Trim(qualifier, quarvel::Blanks::kControlsAndSpaces));
  AnsiString upper = trimmed;
  for (char& c : upper)
    c = quarvel::RuntimeUpper(c);
  if (trimmed == ">") return PreciseDate(partial ? 2 : 18);
  if (trimmed == "<") return PreciseDate(partial ? 1 : 17);
  if (trimmed == "~" || upper == "CA") return PreciseDate(partial ? 32 : 48);
  AnsiString wording = PreciseDate(partial ? 8 : 16);
  if (!trimmed.empty() && showQualifier) wording += "(" + trimmed + ") ";
  return wording;
}

bool Particule(const char*) {
  return false;
}

bool EstCeUneParticule(const AnsiString&) {
  return false;
}

AnsiString TronqueAParticule(const AnsiString&) {
  return {};
}

AnsiString PasseParticule(const AnsiString&) {
  return {};
}

AnsiString FormatageNomAvecSep(const AnsiString&, const AnsiString&, bool, int, int) {
  return {};
}

AnsiString AssemblerTexte(TStringList*) {
  return {};
}

void DecoupageDelimiteurs(const AnsiString&, TStringList*, const AnsiString&, bool) {}

// Trims each part and joins the non-empty ones with " ; ": " Paris", "", "75", "" give "Paris ;
// 75".
AnsiString ConstuitChnLieuPointVirgule(const AnsiString& a, const AnsiString& b,
                                       const AnsiString& c, const AnsiString& d) {
  AnsiString joined;
  for (const AnsiString* part : {&a, &b, &c, &d}) {
    const AnsiString trimmed =
        AnsiString(quarvel::Trim(*part, quarvel::Blanks::kControlsAndSpaces));
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += " ; ";
    joined += trimmed;
  }
  return joined;
}

// An empty word list falls back to the resource list; after the listed words are removed, the text
// is trimmed and its blank runs merged.
AnsiString EnlevePetitsMotsANSISTRING(const AnsiString& s, const AnsiString& words, char separator,
                                      int maxWord) {
  const AnsiString list =
      words.empty() ? quarvel::TextResource(quarvel::kSmallWordsResource) : words;
  AnsiString text = s;
  quarvel::RemoveListedWords(text, list, separator, maxWord);
  return EffacerMultiBlanc(AnsiString(quarvel::Trim(text, quarvel::Blanks::kControlsAndSpaces)));
}
