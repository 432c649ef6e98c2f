// Bo_chn1: the text utilities of the library.
//
// 8-bit texts are Windows-1252 (AnsiString, or NUL-terminated char buffers changed in place);
// 16-bit texts are UTF-16 (UnicodeString). Character tables are hard-wired, so results never
// depend on the host's locale. Positions are 1-based where a result is defined so. The text
// utilities let the platform's conversion error (EConvertError) reach their caller where the
// comment of a function says so; everything else reports failures through its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/StringList.h"
#include "platform/Types.h"

// ---------------------------------------------------------------------------------------------
// Delimited element lists
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Text forms of values
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Case, accents and character sets
// ---------------------------------------------------------------------------------------------

// Upper-casing keeps or drops Western accents through two hard-wired pair tables (a pair table
// is a NUL-terminated byte string read two bytes at a time: character to find, replacement;
// the first match wins). The byte case mapping underneath is that of Windows-1252 (accented
// letters included) whatever the host's locale. Null source buffers count as empty texts; a
// null destination gives a null result and nothing is written.
//
// Choices of ours: the capitalisation of `LowerChaine0` looks at every character, the last
// one included ("JEAN-P", style 2, gives "Jean-P"), and `Ansel2Ansi` converts a single-byte
// letter in the last position as anywhere else. The small-word and particle lists are French
// words of our own (lower case, blank-separated).

// The accent-keeping upper-case table (35 pairs), as 8-bit and as 16-bit text.
AnsiString asConvAccenMajAcc();
UnicodeString usConvAccenMajAcc();

// The replacement of `c` in the pair table `table`; when `c` has no pair, `def`, or `c` itself
// when `def` is 0. A null table has no pairs.
char RetSuivCar(const char* table, char c, char def);

// `c` upper-cased keeping its accent ('é' gives 'É') / removing it ('ç' gives 'C').
char ToUpperAcc(char c);
char ToUpperNonAcc(char c);

// `c` lower-cased, accented capitals included ('É' gives 'é').
char ToLowerAcc(char c);

// `src` copied to `dst` (they may be the same buffer), upper-cased, then each character
// replaced through the pair table `table` (none when null). Returns `dst`.
char* UpperChaine0(char* dst, const char* src, const char* table);

// `UpperChaine0` with the accent-keeping table when `mode` is 1, else the accent-removing one:
// "élève" gives "ÉLÈVE" (mode 1) or "ELEVE" (mode 2). Returns `dst`.
char* UpperANSIChaine0(char* dst, const char* src, int mode);

// `s` upper-cased, then replaced through the pair table held in `table`.
AnsiString UpperAnsiString(const AnsiString& s, const AnsiString& table);

// `UpperAnsiString` with the accent-keeping table when `mode` is 1, else the accent-removing
// one.
AnsiString UpperANSIChaineAS(const AnsiString& s, int mode);

// `src` lower-cased into `dst` (they may be the same buffer), then capitalised by `style`:
// 2 the first character and each one after "-"; 1 also after a blank or "'" (given names,
// places: "JEAN-PIERRE D'ARC" gives "Jean-Pierre D'Arc"); 3 as 1 except where a small word
// starts (titles); any other value none. A text shorter than two characters is only
// lower-cased. Returns `dst`.
char* LowerChaine0(char* dst, const char* src, int style);
AnsiString LowerChaineAS(const AnsiString& s, int style);

// In place: style 0 accent-keeping upper case, 1 accent-removing upper case, 2 `LowerChaine0`
// with `lowerStyle`, 3 (or any other value) unchanged. Returns `s`.
char* ChangeStyleMajMin(char* s, short style, short lowerStyle);

// The length, blank included, of the small word (from the small-word list, compared exactly)
// followed by a blank that starts `s`, or 0.
int PetitsMots(const char* s);

// The small-word list / the particle list (blank-separated words).
AnsiString RetournePetitsMots();
AnsiString RetourneToutesParticules();

// True for an ASCII letter or any character of the accent-keeping table.
bool IsCarAnsi(char c);

// True for A to Z or any replacement (second) character of the accent-keeping table.
bool IsCarMajAnsi(char c);

// The text trimmed and with every blank removed.
AnsiString SansBlanc(const AnsiString& s);

// In place: a comparison key, upper case without accents, without blanks, "-", "'" or "_"
// ("Saint-Étienne l'Été" gives "SAINTETIENNELETE").
void NettoieCar(AnsiString& s);

// DOS (OEM) code page <-> Windows-1252 through the two 69-byte conversion tables; bytes
// outside the tables are copied unchanged. The buffer forms write into `dst` (which may be
// `src`) and return it.
char* Oem2Ansi(const char* src, char* dst);
char* Ansi2Oem(const char* src, char* dst);
AnsiString Oem2Ansi(const AnsiString& s);
AnsiString Ansi2Oem(const AnsiString& s);

// ANSEL (family-history exchange files) <-> Windows-1252: combining diacritic bytes before a
// base letter, and seven single-byte letters. A diacritic before a letter without accented
// form stays as it was.
AnsiString Ansel2Ansi(AnsiString s);
AnsiString Ansi2Ansel(AnsiString s);

// ---------------------------------------------------------------------------------------------
// Comparison, phonetic codes and pattern matching
// ---------------------------------------------------------------------------------------------

// Characters compare as signed 8-bit values, so accented letters (0x80 to 0xFF) sort before
// ASCII; results are -1, 0 or 1. No function here dereferences a null pointer: a null text
// compares as the empty text.
//
// Choices of ours: the end of a text counts as a byte 0, so a proper prefix sorts before an
// ASCII continuation ("DUP" < "DUPONT") and after an accented one; the comparisons are thus
// antisymmetric and a null pointer equals the empty text everywhere. In
// the partial phonetic comparisons the "*" carried into a phonetic code ("ROB*" gives "R1*")
// stands for any continuation: only the digits before it are compared, so "ROB*" sounds like
// "ROBERT".

// strlen, 0 for null.
std::size_t strlenNULL(const char* s);

// strcpy: null when `dst` is null; `dst` unchanged (and returned) when `src` is null.
char* strcpyNULL(char* dst, const char* src);

// stpcpy: the end of the copy; `dst` unchanged and returned when `src` is null.
char* stpcpyNULL(char* dst, const char* src);

// strcat / strncat: `dst` unchanged when `src` is null; null when `dst` is null.
char* strcatNULL(char* dst, const char* src);
char* strncatNULL(char* dst, const char* src, unsigned n);

// strchr: null when `s` is null.
char* strchrNULL(char* s, char c);

// Signed-byte comparison where null and empty are equal.
int strcmpNULL(const char* a, const char* b);

// Signed-byte comparison: strcmpFL("é", "z") is -1.
int strcmpFL(const char* a, const char* b);

// `strcmpNULL` of `a` with the text of `b` before its first blank (`b` is not changed).
int strcmpT1(const char* a, char* b);

// Comparison where a "*" in either text makes it a prefix: "DUP*" equals "DUPONT"; what
// follows the "*" is ignored.
int strcmpPartiel(const char* a, const char* b);

// Comparison ignoring case and accents; the exact comparison breaks ties.
int strcmpIgnDiac(const char* a, const char* b);

// The phonetic code of an upper-case name into `code` (at least 5 bytes): its first letter (a
// leading "H" skipped) and up to three digits, not padded ("HUGO" gives "U2", "ROBERT" gives
// "R163"). Returns `code`, or null when the code is empty (null or empty name, "H").
char* strSoundex(const char* name, char* code);

// Comparison of the phonetic codes of two names, a "*" making it a prefix.
int strcmpSoundexPartiel(char* a, char* b);

// True when `a` sounds like at least one blank-separated word of `words`.
bool strEgaleSoundexPartielChqElt(char* a, const char* words);

// True when `text` matches `mask` with "*" wildcards, taking first occurrences without
// backtracking: "a*b" matches "ab" and "acb" but not "abab".
bool StrCmpMasque(const char* mask, const char* text);

// 1 when the POSIX extended regular expression `pattern` matches somewhere in `text`, 0 when
// it does not or does not compile, -1 when an argument is null.
int ExpressionReguliere(const char* text, const char* pattern);

// Line index (from 0) × 1000 + word number (from 1) of the first blank-separated word of
// `list` equal to `word` (case-sensitive); 0 when absent, for a null list or an empty word.
// Words are split at every blank, so two blanks in a row make an empty word that counts.
int FindInStringList(TStrings* list, const AnsiString& word);

// ---------------------------------------------------------------------------------------------
// Names, places, addresses and descendant numbering
// ---------------------------------------------------------------------------------------------

// Cleaning of person, place, address, country and mail fields so that records compare and
// print uniformly, the French linking phrase in front of a place, the wording in front of an
// approximate date, and the letter and number notations of descendants.
//
// Choices of ours: the mail domain list, its four corrections (a top-level domain mistaken
// for another, e.g. "orange.com" for "orange.fr"), the maker's mail host and the date wording
// are our own texts. `ArrangeMail` corrects a domain toward the one listed domain within one
// edit (insertion, deletion, substitution or swap of neighbours) when that domain is unique,
// has at least five characters and starts with the same letter ("gmial.com" gives
// "gmail.com"; "ymail.com" and "mail.com" stay); ".com" is added only to a non-empty domain
// without a dot. `EMailOk` refuses an address when its second argument is "o".
// `PreciseDate` gives each word followed by a blank ("avant le ").

// Flag bits of a date's precision: 1 before, 2 after, 4 about, 8 a month or year ("en"),
// 16 a full date ("le"), 32 near, 64 perhaps.
using TypePrecisionDate = unsigned int;

// The text trimmed, upper-cased without accents, every field separator (. , ? ; : / ! * & ~ #
// ' { ( [ - | ` \ _ ^ ] ) } ° " % @ + = $ £ ¨ µ § < >) made a blank and runs of blanks reduced
// to one: "  jean-marie  o'neil " gives "JEAN MARIE O NEIL".
AnsiString ArrangeNom(AnsiString s);
AnsiString ArrangeAdresse(AnsiString s);

// `ArrangeNom`, then the empty text for "FRANCE", "F" or "FR".
AnsiString ArrangePays(AnsiString s);

// A cleaned mail address: placeholders give the empty text, "à" and "%40" become "@",
// punctuation and blanks go, common domain misspellings are corrected.
AnsiString ArrangeMail(AnsiString s);

// True when `mail` has the form local@name.suffix (one "@", no blank) and `flag` is not "o".
bool EMailOk(const AnsiString& mail, const AnsiString& flag);

// Sets `link` to " au" / " aux" and removes the article from `place` when it starts with the
// word "Le" / "Les" (any case), else sets `link` to " à ".
void ArrangePourLiaisonLieu(AnsiString& link, AnsiString& place);

// The linking word followed by the adjusted place: "Le Mans" gives " au Mans", "Paris"
// gives " à Paris".
AnsiString ArrangePourLiaisonLieu(AnsiString place);

// "e" when `feminine`, else the empty text.
AnsiString AjouteFeminin(bool feminine);

// `a` when `first`, else `b`.
AnsiString RetChnMF(bool first, const AnsiString& a, const AnsiString& b);

// `n` written in base 26 with "A" to "Z" as digits: 0 gives "A", 26 "BA", 701 "BAZ". A
// negative `n` gives the empty text.
AnsiString CalculRenvoiNo(long n);

// In place: letters become their rank ("B" gives "2", joined with ".") and digits 1 to 9
// their letter; with `whole` false only the part after the first "-" is converted and a
// number without "-" is left alone: "12-B.C" <-> "12-2.3", "12-23" gives "12-BC". The buffer
// must hold three bytes per converted letter. Returns `number`.
char* ConversionPelissierAboville(char* number, bool whole);

// The wording in front of a date qualified by `qualifier` (">" after, "<" before, "~" or "CA"
// near, anything else exact), for a month or year (`partial`) or a full date; with
// `showQualifier`, an unknown qualifier is added in parentheses.
AnsiString PrefixeActe(AnsiString qualifier, bool partial, bool showQualifier);

// The words of the flag bits set, in the order 1, 2, 32, 16, 4, 8, 64, each followed by a
// blank.
AnsiString PreciseDate(TypePrecisionDate flags);

// Particles are not handled: always false.
bool Particule(const char* s);
bool EstCeUneParticule(const AnsiString& s);

// Particles and name formatting are not handled: always the empty text.
AnsiString TronqueAParticule(const AnsiString& s);
AnsiString PasseParticule(const AnsiString& s);
AnsiString FormatageNomAvecSep(const AnsiString& name, const AnsiString& separator, bool flag,
                               int first, int second);
AnsiString AssemblerTexte(TStringList* list);

// Has no effect.
void DecoupageDelimiteurs(const AnsiString& text, TStringList* list, const AnsiString& delimiters,
                          bool flag);

// The four place parts trimmed and joined by " ; " (empty parts left out).
AnsiString ConstuitChnLieuPointVirgule(const AnsiString& a, const AnsiString& b,
                                       const AnsiString& c, const AnsiString& d);

// Every whole word of `words` (the small-word list when empty; separated by `separator`,
// each cut to `maxWord` characters when not 0) removed from `s`; the result trimmed and its
// double blanks reduced.
AnsiString EnlevePetitsMotsANSISTRING(const AnsiString& s, const AnsiString& words = AnsiString(),
                                      char separator = ' ', int maxWord = 0);

// ---------------------------------------------------------------------------------------------
// Boolean term equations
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// General string operations
// ---------------------------------------------------------------------------------------------
