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
#include <map>
#include <vector>

#include "library/geometry/Lpoint.h"
#include "platform/core/Classes.h"
#include "platform/core/Errors.h"
#include "platform/core/Types.h"

// ---------------------------------------------------------------------------------------------
// Delimited element lists
// ---------------------------------------------------------------------------------------------
// A list keeps its elements in one text ("a;b;c"), addressed by element number from 1. Two
// conventions live side by side:
//  - separated lists (the char-buffer operations, and AnsiString with a one-character
//    separator): the separator stands between elements, "a;b;c" has three elements;
//  - terminated lists (NombreElts(AnsiString, AnsiString), RemplEltIdent, RemplEltParElt2, and
//    the UnicodeString DecomposeChaine and GetNextElt): every element is followed by the
//    separator, "a;b;c;" has three elements.
// Buffer operations write into a caller-supplied buffer and return it; each one's comment
// gives the most bytes it writes, terminator included. A length limit of 0 means no limit. A
// string separator is matched whole, without overlap. No operation reads outside its text: a
// missing element, an out-of-range number or an empty input gives an empty text, 0 or -1. A
// null `const char*` text counts as the empty text, and an empty string separator never splits
// (the text is one element).

// Number of elements of a separated list: 0 for an empty text, else the number of separators
// plus one. The string-separator form counts non-overlapping occurrences.
int NombreElts(const char* s, char sep);
int NombreElts(const char* s, const char* sep);
int NombreElts(AnsiString s, char sep);
// Terminated list: the number of non-overlapping occurrences of `sep` ("a;b;" has 2).
int NombreElts(AnsiString s, AnsiString sep);

// The number of ExtractFirstElt calls that empty a copy of `s` ("a;" 1, ";a" 2, "" 0), and the
// same walk counting only the non-empty elements.
int EltCount(AnsiString s, const AnsiString& sep);
int EltCountNotEmpty(AnsiString s, const AnsiString& sep);

// Element `n` of a separated list copied into `dst` (at most `maxLen` characters when `maxLen`
// is not 0), always NUL-terminated; empty when `n` is below 1 or beyond the last element.
// Writes at most strlen(s) + 1 bytes, and at most maxLen + 1 when `maxLen` is not 0.
char* EltNo(int n, const char* s, char sep, char* dst, int maxLen);
char* EltNo(int n, const char* s, const char* sep, char* dst, int maxLen);
// Element `n`; -1 gives the last element ("x;y;z" gives "z", "x;y;" gives ""). Empty for 0,
// beyond the last element, and for numbers below -1.
AnsiString EltNo(int n, const AnsiString& s, char sep);
AnsiString EltNo(int n, const AnsiString& s, const AnsiString& sep);
UnicodeString EltNo(int n, const UnicodeString& s, const UnicodeString& sep);

// Elements `n` to the last re-joined with `sep` into `dst`. With a limit, an element that does
// not fit is skipped while the following ones are still tried. A number below 1 counts as 1.
// Writes at most strlen(s) + 1 bytes, and at most maxLen + 1 when `maxLen` is not 0.
char* EltAPartirNo(int n, const char* s, char sep, char* dst, int maxLen);

// 0-based offset of the first character of element `n`, or -1 (also for an empty last element
// after a final separator).
int PosEltNo(int n, const char* s, char sep);
// 1-based position of the `n`-th occurrence of `sep` (the separator that closes element `n`),
// or 0.
int PosEltNo(int n, AnsiString s, const AnsiString& sep);
// 1-based position of the last occurrence of `sep`, or 0. Occurrences are searched from the
// start without overlap, and one that begins right after another is found ("ab;;c" gives 4).
int LastPosElt(AnsiString s, const AnsiString& sep);
// Number of the element in which a cursor standing at offset `pos` lies: 1 + the separators
// among the first `pos` characters; -1 when `pos` is negative or past the text's end.
int NoEltWithPosCursor(const char* s, char sep, int pos);

// The list rebuilt into `dst`: each element read (cut to `eltBufLen` characters when that is
// not 0) and trimmed of blanks, element `n` replaced by `repl`, joined with blank, separator,
// blank ("a ; x ; c"). A number outside the list only trims and re-joins. Each joint grows
// the text by two bytes, so it writes at most
// strlen(s) + 2 * (NombreElts(s, sep) - 1) + strlen(repl) + 1 bytes, strlen(repl) counting
// only when `n` names an element (1 byte for an empty list).
char* RemplEltNo(int n, const char* s, const char* repl, char sep, char* dst, int eltBufLen);
// `elt` inserted as new element `n` before the first character of element `n`; appended at the
// end when element `n` is empty or missing. An empty list gives `elt`.
AnsiString InsereElt(int n, const AnsiString& s, const AnsiString& elt, char sep);
// The list without element `n` and the separator that opened it (for element 1, the separator
// that closed it). A missing element leaves the list unchanged.
AnsiString SupprimeEltNo(int n, const AnsiString& s, char sep);
// Every run of consecutive `sep` characters reduced to one; single separators at the ends stay.
// Writes at most strlen(s) + 1 bytes.
char* ElimineMultiSeparateur(const char* s, char sep, char* dst);
AnsiString ElimineMultiSeparateur(AnsiString s, char sep);
// In place: split on the string separator, trim blanks, drop the empty elements and join the
// others with blank, separator, blank. The joined text grows by two characters per separator
// kept: it writes at most strlen(s) + 2 * (NombreElts(s, sep) - 1) + 1 bytes (1 for an empty
// text).
char* FiltrerChaine(char* s, const char* sep);
// Terminated lists of equal count merged element by element, each followed by `sep`: `a`'s
// element where the two differ, `repl` where they are equal. Different counts give "".
AnsiString RemplEltIdent(AnsiString a, AnsiString b, AnsiString sep, AnsiString repl);
// Terminated lists of equal count: `b`'s element where `a`'s equals `value`, else `a`'s, each
// followed by `sep`. Different counts give "".
AnsiString RemplEltParElt2(const AnsiString& a, const AnsiString& b, const AnsiString& sep,
                           const AnsiString& value);

// Separated list: every element, trimmed of blanks, appended to `out` (not cleared first);
// empty elements between separators are kept, the empty text after a final separator is not.
// `flag` has no effect.
void DecomposeChaine(const char* s, std::vector<AnsiString>& out, char sep, bool flag);
// Terminated list: the elements appended untrimmed; characters after the last separator are
// not appended ("a;b" appends only "a").
void DecomposeChaine(const UnicodeString& s, std::vector<UnicodeString>& out, char sep);
// `first` and `second` set to elements 1 and 2 as DecomposeChaine gives them (trimmed), each
// left unchanged when the element does not exist.
void DecomposeChaine2(const char* s, AnsiString& first, AnsiString& second, char sep, bool flag);
// Returns element 1 and removes it and its separator from `s`; a text without separator is
// returned whole and becomes empty.
AnsiString ExtractFirstElt(AnsiString& s, const AnsiString& sep);
UnicodeString ExtractFirstElt(UnicodeString& s, const UnicodeString& sep);
// The element that starts after the 1-based position `pos` (0 for the first element); `pos` is
// left on the separator that ends it. An unterminated final element is returned whole and
// leaves `pos` at the text's length; a `pos` at or past the length gives "". A negative `pos`
// counts as 0.
UnicodeString GetNextElt(const UnicodeString& s, const char& sep, int& pos);
// Splits `s` at its first character that belongs to the set `seps`: `head` gets the text before
// it, `rest` the text after it. When `after` is not empty the search starts at the first
// character of `s` that belongs to `after` (no split when there is none). Without a split `head`
// is empty and `rest` is `s`.
void SeparationChaine(AnsiString s, const AnsiString& seps, AnsiString& head, AnsiString& rest,
                      AnsiString after);
// 1-based position of `sub` in `s` searching after the first `from` characters, or 0; the
// second form answers a 0-based offset, or -1. An empty `sub` is never found; a negative `from`
// counts as 0.
int FindInAnsiString(AnsiString s, const AnsiString& sub, int from);
int FindInAnsiString2(AnsiString s, const AnsiString& sub, int from);
// First 1-based position not before `from` whose character belongs to `set`, or 0.
int FindFirstOfInAnsiString(const AnsiString& s, const AnsiString& set, int from);

// ---------------------------------------------------------------------------------------------
// Text forms of values
// ---------------------------------------------------------------------------------------------
//
// Rectangles, points, vectors, small maps, versions and dates as short texts, both ways.
// Integers are written in decimal and read back with a strict decimal conversion that throws
// EConvertError on a text that is not an integer (surrounding blanks are allowed). Floats are
// written in their shortest round-trip form ("1.5", "0.1", "1e+20") with "." as the decimal
// mark, whatever the host's locale; the readers accept "." or "," as the mark.

// '20 10 60 50' for Left 10, Top 20, Right 50, Bottom 60: Top, Left, Bottom, Right, one blank
// between them.
AnsiString TRect2AnsiString(TRect r);
// Reads the form above with ToIntInString. Never throws on missing numbers: a number without a
// blank after it is read again for the following edges ('7' gives 7, 7, 7, 7).
TRect AnsiString2TRect(AnsiString s);

// 'X Y'; read back the same way as the rectangle form.
AnsiString TPoint2AnsiString(TPoint p);
TPoint AnsiString2TPoint(AnsiString s);

// Left, Top, Right, Bottom, each followed by `sep`: '10;20;50;60;'.
AnsiString RectToString(TRect r, const AnsiString& sep);
// Reads elements 1 to 4 of the form above; throws EConvertError when one of them is missing or
// is not an integer.
TRect StringToRect(const AnsiString& s, const AnsiString& sep);

// The float rectangle as left, top, right, bottom, each followed by `sep`: '0.5;1;2.25;3;'.
AnsiString RectToString(TRectf r, const AnsiString& sep);
// Reads the form above with StringToFloat: a missing element reads as 0; a malformed one
// throws EConvertError.
TRectf StringToRectf(const AnsiString& s, const AnsiString& sep);

// x and y, each followed by `sep`: '3;-4;' for an integer point, '1.5;2;' for a float one.
AnsiString PointToString(TPoint p, const AnsiString& sep);
AnsiString PointToString(TPointf p, const AnsiString& sep);
// Reads either form above as a float point, like StringToRectf.
TPointf StringToPointf(const AnsiString& s, const AnsiString& sep);

// The integer whose text starts at 1-based position `start` of `s` (a start below 1 counts as
// 1): of at most 20 characters, leading blanks are skipped, characters other than ASCII
// letters, digits, blank, "-" and "." are dropped, and the first word is read. '3.5' and an
// empty word read 0; a word with "-" reads the negated digits after its first "-" ('x-5' is
// -5). Throws EConvertError when the word (after its "-") is not an integer.
int ToIntInString(const AnsiString& s, int start);

// '1,2,3' for {1, 2, 3} and ","; the empty text for an empty vector.
UnicodeString CompressIntVect(const std::vector<int>& values, const UnicodeString& sep);
// The reverse; an empty text gives an empty vector. Throws EConvertError when an element is
// not an integer (an empty element included). An empty separator reads the whole text as one
// element.
std::vector<int> DecompressIntVect(const UnicodeString& s, const UnicodeString& sep);

// 'true,false' for {true, false} and ",".
UnicodeString CompressBoolVect(const std::vector<bool>& values, const UnicodeString& sep);
// The reverse: an element is true exactly when it is "true" ('TRUE' is false).
std::vector<bool> DecompressBoolVect(const UnicodeString& s, const UnicodeString& sep);

// One line per pair in key order: key, blank, value, line feed.
AnsiString GetTextMas(const std::map<AnsiString, AnsiString>& map);
// Replaces the map's content with the pairs of `text`: per line, tabs become blanks, blanks
// are trimmed and reduced, the first word (at most 300 characters) is the key and the rest (at
// most 300 characters) the value. Lines without key are skipped; a repeated key keeps the value
// of its first line.
void SetTextMas(std::map<AnsiString, AnsiString>& map, const AnsiString& text);

// Compares two versions 'a.b.c.d' part by part as integers: -1 when `a` is lower, 0 when equal,
// 1 when higher; -2 when either does not have exactly four parts. Throws EConvertError when a
// part is not an integer.
int CompareVersion(const AnsiString& a, const AnsiString& b);

// Reads a float with "." or "," as decimal mark (the last of them counts as the mark):
// '1,5' and '1.5' are 1.5. The empty text gives 0. Throws EConvertError otherwise.
long double StringToFloat(const AnsiString& s);
long double StringToFloat(const UnicodeString& s);

// The integer value of `s` when IsNumeric(s), else `def`. A lone sign ('+', '-') gives `def`.
// Throws EConvertError when the number does not fit in an int.
int StrToValue(AnsiString s, int def);

// True when `s` is digits with an optional leading "+" or "-"; blanks anywhere, or nothing but
// blanks, make it false.
bool IsNumeric(const AnsiString& s);

// 1234567 with '.' gives '1.234.567'; the sign stays in front of the digits: -1234 gives
// '-1.234'.
AnsiString SeparateurMillier(int value, char sep);

// The Roman numeral of one to three decimal digits: '14' gives 'XIV', '999' 'CMXCIX', '0' ''.
// Any other text (empty, longer than three characters, a non-digit) gives the empty text.
AnsiString NombreRomain(const AnsiString& digits);

// Writes the sortable form of `date` into `dst` and returns `dst`: 'DD?MM?YYYY' gives
// 'YYYYMMDD', a 4-character year is copied, any other length gives ''. A null or shorter-than-4
// date gives '' and returns null. Writes at most 9 bytes into `dst`; a null `dst` returns null.
char* TransDateTri(const char* date, char* dst);

// Swaps day and month in place ('12/05/2004' becomes '05/12/2004') and returns `date`. A text
// shorter than 5 characters is left as it is. Writes only bytes 0, 1, 3 and 4, never past
// strlen(date) bytes (the terminator is not rewritten).
char* InverseJourMoisDate(char* date);

// The two-digit month of an English or French month abbreviation, case and blanks ignored:
// 'aou ' gives '08'. Anything else gives '01'.
AnsiString GetMois(AnsiString month);

// A message-header date 'Www, DD Mon YYYY ...' as 'DD-MM-YYYY' ('Tue, 05 Aug 2003 10:00' gives
// '05-08-2003'). Without a comma the whole text is read; runs of blanks count as one; missing
// words give empty parts.
AnsiString FormatDateNews(AnsiString date);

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
// replaced through the pair table `table` (none when null). Returns `dst`. Writes at most
// strlen(src) + 1 bytes.
char* UpperChaine0(char* dst, const char* src, const char* table);

// `UpperChaine0` with the accent-keeping table when `mode` is 1, else the accent-removing one:
// "élève" gives "ÉLÈVE" (mode 1) or "ELEVE" (mode 2). Returns `dst`. Writes at most
// strlen(src) + 1 bytes.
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
// lower-cased. Returns `dst`. Writes at most strlen(src) + 1 bytes.
char* LowerChaine0(char* dst, const char* src, int style);
AnsiString LowerChaineAS(const AnsiString& s, int style);

// In place: style 0 accent-keeping upper case, 1 accent-removing upper case, 2 `LowerChaine0`
// with `lowerStyle`, 3 (or any other value) unchanged. Returns `s`. Writes at most
// strlen(s) + 1 bytes.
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
// outside the tables are copied unchanged. The buffer forms write at most strlen(src) + 1 bytes
// into `dst` (which may be `src`) and return it.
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

// strcpy: null when `dst` is null; `dst` unchanged (and returned) when `src` is null. Writes
// at most strlen(src) + 1 bytes; `dst` must not overlap `src`.
char* strcpyNULL(char* dst, const char* src);

// stpcpy: the end of the copy; `dst` unchanged and returned when `src` is null. Writes at most
// strlen(src) + 1 bytes; `dst` may overlap `src`.
char* stpcpyNULL(char* dst, const char* src);

// strcat / strncat: `dst` unchanged when `src` is null; null when `dst` is null. From the start
// of `dst` they write at most strlen(dst) + strlen(src) + 1 bytes, strncat at most
// strlen(dst) + min(n, strlen(src)) + 1.
char* strcatNULL(char* dst, const char* src);
char* strncatNULL(char* dst, const char* src, unsigned n);

// strchr: null when `s` is null.
char* strchrNULL(char* s, char c);

// Signed-byte comparison where null and empty are equal.
int strcmpNULL(const char* a, const char* b);

// Signed-byte comparison: strcmpFL("é", "z") is -1.
int strcmpFL(const char* a, const char* b);

// `strcmpNULL` of `a` with the text of `b` before its first blank (`b` is only read).
int strcmpT1(const char* a, char* b);

// Comparison where a "*" in either text makes it a prefix: "DUP*" equals "DUPONT"; what
// follows the "*" is ignored.
int strcmpPartiel(const char* a, const char* b);

// Comparison ignoring case and accents; the exact comparison breaks ties.
int strcmpIgnDiac(const char* a, const char* b);

// The phonetic code of an upper-case name into `code` (at most 5 bytes written): its first
// letter (a leading "H" skipped) and up to three digits, not padded ("HUGO" gives "U2",
// "ROBERT" gives "R163"). Returns `code`, or null when the code is empty (null or empty name, "H").
char* strSoundex(const char* name, char* code);

// Comparison of the phonetic codes of two names, a "*" making it a prefix (both only read).
int strcmpSoundexPartiel(char* a, char* b);

// True when `a` (only read) sounds like at least one blank-separated word of `words`.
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
// number without "-" is left alone: "12-B.C" <-> "12-2.3", "12-23" gives "12-BC". A letter
// grows into at most three characters ("26."): it writes at most
// strlen(number) + 2 * letters + 1 bytes, `letters` being the ASCII letters of `number`.
// Returns `number`.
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
// Always the empty text.
AnsiString PasseParticule(const AnsiString& s);
// Always the empty text.
AnsiString FormatageNomAvecSep(const AnsiString& name, const AnsiString& separator, bool flag,
                               int first, int second);
// Always the empty text.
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
//
// A condition over numbered criteria written in words: '1 et ( 2 ou non 3 )' ("et" and, "ou"
// or, "non" not, numbers from 1). Tokens are separated by blanks (a run of blanks counts as
// one). Evaluation uses three values: a criterion outside the known range is unknown.

// A boolean term equation and its evaluation against the criteria met.
class TEquation {
 public:
  // Keeps a copy of the condition text (whole, no length limit); null is the empty condition.
  explicit TEquation(const char* text);

  // Checks the condition against criterion numbers 1 to `maxTerm`. Returns true when valid;
  // `err` receives 0 or the error code (1 a ")" too many, 2 a misplaced operator or an
  // operator at the end, 3 a criterion 0 or not a number, 4 a criterion above `maxTerm`, 5 a
  // criterion where an operator is expected or a "(" left open, 6 a ")" where a criterion is
  // expected). A condition without tokens is valid.
  bool Validite(short& err, int maxTerm) const;

  // Evaluates the condition: criterion n is values[n-1]; it is unknown when n is 0, beyond
  // `values`, or beyond `maxTerm` (0: no limit). Returns true when the result is true;
  // `*unknown` (when not null) receives whether it is unknown. Tokens that are neither
  // operators nor numbers are ignored; a malformed condition is unknown. No tokens: false.
  bool Resolution(std::vector<bool>& values, int maxTerm, bool* unknown) const;

  // Evaluates a compact form, one character per token ("0" false, "1" true, "2" unknown, "*"
  // and, "+" or, "!" not, "(" and ")"): returns 0, 1 or 2. A malformed form (unbalanced
  // parentheses, an operator without operand, two operands without operator, an empty group,
  // another character, null) gives 2.
  static int ResolutionEquationBinaire(const char* compact);

  // Finds the innermost group of `compact` (its first ")" and the nearest "(" before it),
  // copies the text between them into `inner` and points `pos` at that "(". Writes at most
  // max(strlen(compact) - 1, 1) bytes into `inner` and nothing into `compact`. Returns false,
  // with `inner` empty and `pos` null, when there is no such group.
  static bool Extraire(char* compact, char* inner, char*& pos);

  // Reduces a compact form without parentheses to one character in place, applying Calcul
  // while the text has two or more characters. A text that cannot be reduced (or reduces to
  // something else than "0", "1" or "2") becomes "2". Writes at most strlen(compact) + 1 bytes.
  static void Reduire(char* compact);

  // Applies one operator in place: the last "!", else the first "*", else the first "+",
  // replacing it and its operands by the result. Returns false, leaving the text unchanged,
  // when there is no operator or the chosen one lacks an operand among "0", "1", "2". Writes
  // at most strlen(compact) + 1 bytes.
  static bool Calcul(char* compact);

  // True for the empty condition.
  bool IsNull() const;

 private:
  AnsiString text_;
};

// Normalises the spacing of a condition in place and returns `text`: lower-case, one blank
// around every "(", ")", "et", "ou" and "non", runs of blanks reduced, both ends trimmed:
// '1et(2 OU non3)' becomes '1 et ( 2 ou non 3 )'. The text can grow to one blank between any
// two characters: it writes at most max(2 * strlen(text), 1) bytes. A null text returns null.
char* MiseEnFormeEquation(char* text);

// The French message of a Validite error code 1 to 6; the empty text for any other code.
AnsiString RetMsgErreurValiditeEquation(short err);

namespace quarvel {

// MiseEnFormeEquation without the buffer-size condition: the normalised copy of `text`.
AnsiString FormatEquationText(std::string_view text);

}  // namespace quarvel

// ---------------------------------------------------------------------------------------------
// General string operations
// ---------------------------------------------------------------------------------------------
// The remaining string helpers: characters and substrings, padding and trimming, joining parts
// with punctuation, small tests and readers, ordinal wordings, abbreviating and cutting.
// Buffer forms change a NUL-terminated buffer in place and return it; each comment gives the
// most bytes written from the buffer's start, terminator included ("in place" alone: at most
// strlen(s) + 1, the text never grows). They never read past the terminator. A "blank" is the
// space character only, never a tab.

// Inserts `c` (or the text `t`) at the 0-based `pos`; a `pos` past the end appends, a negative
// one inserts in front. Writes at most strlen(s) + 2 bytes (strlen(s) + strlen(t) + 1).
char* InsereCar(char* s, int pos, char c);
char* InsereChn(char* s, int pos, const char* t);
// `buf` becomes the one-character text `c`, or the empty text when `c` is a blank. Writes 2
// bytes.
char* Car2Chn(char* buf, char c);
// Copies `count` characters from the 1-based `start` into `dst` and terminates it; the copy
// stops at the end of `s` (a `start` below 1 counts as 1). Writes at most
// min(max(count, 0), strlen(s)) + 1 bytes.
char* CopyStr(const char* s, int start, int count, char* dst);
// Every `from` becomes `to`, in place.
char* RemplaceCar(char* s, char from, char to);
AnsiString RemplaceCar(AnsiString s, char from, char to);
// Every character found in `fromSet` becomes the character at the same position of `toSet`
// (the first match counts); a position that `toSet` does not reach leaves the character as is.
// In place.
char* RemplaceCar(char* s, const char* fromSet, const char* toSet);
// Every occurrence of `c` removed, in place.
char* EnleveCar(char* s, char c);
AnsiString EnleveCar(AnsiString s, char c);
// Every character of `set` replaced by a blank (not removed), in place.
char* EnleveCars(char* s, const char* set);
AnsiString EnleveCars(AnsiString s, const char* set);
// Runs of `c` reduced to one, in place.
char* EnleveDouble(char* s, char c);
// Every occurrence of `from` replaced by `to`, the search continuing after the inserted text;
// an empty `from` changes nothing. Writes at most
// strlen(s) + k * max(strlen(to) - strlen(from), 0) + 1 bytes, `k` being the number of
// non-overlapping occurrences of `from` in `s`.
char* RemplaceChn(char* s, const char* from, const char* to);
void RemplaceStringDir(AnsiString& s, const AnsiString& from, const AnsiString& to);
AnsiString RemplaceString(AnsiString s, const AnsiString& from, const AnsiString& to);
// Replaces `find` by `repl` in a buffer of `size` bytes where the flags allow the match to
// stand: neither flag, the whole text; `anythingAfter` only, a prefix; `anythingBefore` only, a
// suffix; both, the first occurrence anywhere. The result is cut to `size`-1 characters. True
// when a replacement was made; an empty `find` never matches and a `size` below 1 changes
// nothing. Writes at most `size` bytes (none without a replacement). A `size` above 1000
// throws std::runtime_error with string-table entry 68 ("Max>1000 !").
bool SearchReplace(char* s, int size, const char* find, const char* repl, bool anythingBefore,
                   bool anythingAfter);
// Every "$RC$" marker replaced by a line feed.
AnsiString RetourChariot(const AnsiString& s);
// In place, for a web parameter: every "\" removed, blanks become "%20" and "'" "%27".
void NettoieChnParamWeb(AnsiString& s);
// Finds `startMark` and then `endMark` after it; false (nothing changed) when either is
// missing. `out` gets the text between them with `extract`, else "". With `remove`, the start
// marker and the text up to the end marker are deleted from `s` (the end marker stays).
bool ExtraitInfo(AnsiString& s, AnsiString& out, bool remove, const AnsiString& startMark,
                 const AnsiString& endMark, bool extract);
// Strips the wildcard stars of a pattern and its counterpart: `leading` when `pattern` starts
// with "*" and is longer than one character (or is "*" and `other` starts with "*"), the
// leading stars then removed; `trailing` when `pattern` then ends with "*", removed; a final
// "*" of `other` is removed in any case.
void CalculEtoile(AnsiString& pattern, AnsiString& other, bool& leading, bool& trailing);
// The trimmed text between the first `open` and the next `close`; "" when either is missing.
AnsiString ChercheChaineEntre(char open, char close, const AnsiString& s);
// 0 when `open` is absent; else 1 + the number of `counted` characters up to and including the
// first `open`. That `open` and the next `close` become blanks and runs of blanks are reduced,
// in place.
int ChercheChaineEntre(char open, char close, char* s, char counted);

// `c` appended until the length is `len`. Writes at most max(strlen(s), len) + 1 bytes, as do
// CompleteGauche(char*) and stpCompleteGauche below.
char* Complete(char* s, int len, char c);
// `c` put in front until the length is `len`; a leading "-" stays in front ("-5", 4, '0' gives
// "-005").
AnsiString CompleteGauche(AnsiString s, int len, char c);
// `c` put in front until the length is `len` (no sign handling).
char* CompleteGauche(char* s, int len, char c);
// Blanks put in front until the length is `len`; returns the text's terminator.
char* stpCompleteGauche(char* s, int len);
// `c` appended until the length is `len`.
AnsiString CompleteDroite(AnsiString s, int len, char c);
// `n` blanks / `n` tabs ("" for n below 1).
AnsiString StrEsp(int n);
AnsiString StrTab(int n);
// `s` repeated `n` times.
AnsiString RepeteChn(const AnsiString& s, int n);
// Trailing blanks removed, in place.
char* OteBlancFin(char* s);
AnsiString OteBlancFin(const AnsiString& s);
// Blanks removed at both ends, in place.
char* EffBlancs(char* s);
AnsiString EffBlancs(AnsiString s);
// Runs of blanks reduced to one.
AnsiString EffacerMultiBlanc(AnsiString s);
// `len` limited to `size`, then bytes `len` to `size`-1 of `buf` zeroed: at most `size` bytes
// written.
void MenageDsChn(unsigned char& len, unsigned char* buf, unsigned char size);
// Every byte of the `size`-byte buffer from the first NUL on zeroed (all of it without NUL): at
// most `size` bytes written.
void MenageDsChnVide(char* buf, int size);

// "," (", " when `spaced`) when both parts are non-empty, else "".
AnsiString Virgule(const char* a, const char* b, bool spaced);
AnsiString Virgule(const AnsiString& a, const AnsiString& b, bool spaced);
// " ;" (" ; " when `spaced`) when both parts are non-empty, else "".
AnsiString PointVirgule(const AnsiString& a, const AnsiString& b, bool spaced);
// `sep`, followed by a blank when `spaced`, when both parts are non-empty, else "".
AnsiString AjoutCarCond(const char* a, const char* b, bool spaced, const AnsiString& sep);
// " " for a non-empty text, else "".
AnsiString Espace(const char* s);
AnsiString Espace(const AnsiString& s);
// "(" + s + ")", preceded by a blank when `spaced`; "" for an empty `s`.
AnsiString EntreParenthese(const AnsiString& s, bool spaced);
// The text between double quotes.
AnsiString EntreGuillemet(const AnsiString& s);
// Appends `c` unless `s` is empty or already ends with `c`.
void AjouteCharSiNecessaire(AnsiString& s, char c);

// Decimal text of `n` written into `buf`: its digits, a "-" when negative, and the terminator,
// at most 21 bytes for a 64-bit long ("-9223372036854775808").
char* LtoA(long n, char* buf);
// A decimal digit / a non-empty text of decimal digits only.
bool IsCharNum(char c);
bool IsChnNum(const char* s);
// True for an empty text or when every character is a digit or `allowed` (when not 0).
bool UniquementChiffre(const AnsiString& s, char allowed);
// True when one of the first `n` characters (up to the terminator) is a control character.
bool ExisteControl(const char* s, int n);
// True for an empty text or one made only of ".".
bool LieuVide(const AnsiString& s);
// A key that sorts in reverse: "A"-"Z" become "Z"-"A", "0"-"9" become "9"-"0", any other
// character "~".
AnsiString ChaineOrdreInverse(AnsiString s);
// -3 for an empty name, -1 when it holds one of "*+,./:\", else 0. The flag has no effect.
int NomFichierIncorrect(const char* name, bool flag);
// False for an empty name or one holding one of \ / : * ? " < > |, else true.
bool NomFichierCorrect(UnicodeString& name);
// A TRect from four comma-separated integers in the order Left, Right, Top, Bottom; a missing
// or empty element gives 0. An element that is not an integer throws EConvertError.
TRect ExtraitRectCommande(AnsiString s);
// The first line of a text file (at most 99 characters), or "" when it cannot be read.
AnsiString ReadFirstLine(const AnsiString& path);
// Creates a new empty file "<pre><hex>.TMP" in the host's temporary folder, `pre` being the
// first three characters of `prefix` that are allowed in a file name, and returns its Windows
// path; "" when no file could be created.
AnsiString GetTempFileNameA(const char* prefix);
// The path with the first two characters of its file name removed.
UnicodeString DeletePrefixCrypt(const UnicodeString& path);
// The number followed by its French ordinal suffix: "1re"/"1er" for 1, "e" for any other
// number ("21e", "2e").
AnsiString RangNum(int n, bool feminine);
// The ordinal word ("premier"/"première", "deuxième", ... "trentième") up to 30, RangNum beyond
// and for negative numbers; with `capital` the first letter upper-cased.
AnsiString RangChn(int n, bool capital, bool feminine);
// Style 0: RangNum(n, true); 1: the decimal number; 2: RangChn(n, false, true); else "".
AnsiString ChargeChnRang(int n, int style);

// `s` shortened to at most `max` characters at a consonant, with a final "." ("Bibliothèque"
// with 5 gives "Bibl.", "Rue de la Paix" with 3 gives "Rue"). Below 2 there is no room for the
// point: the first `max` characters.
AnsiString AbregeChn(const AnsiString& s, int max);
// `s` cut in two at the last `sep` within the first `max`+1 characters: `head` gets the text
// before it, `tail` the text after it (without a separator, the first `max` characters and the
// rest). A text not longer than `max` is copied whole to `head`, `tail` untouched, and `head` is
// returned; otherwise `tail` is returned. Writes at most min(strlen(s), max) + 1 bytes into
// `head` and at most strlen(s) bytes into `tail` (strlen(s) + 1 when `max` is 0).
char* TronconneChaine(const char* s, char* head, char* tail, unsigned max, char sep);
// Every whole word of the `sep`-separated list `words` (the module's small-word list when null
// or empty) removed from `s`, each word read with at most `maxWord` characters (no limit when
// 0); the result is trimmed and double blanks reduced, in place. Words match exactly (case
// counts).
char* EnlevePetitsMots(char* s, const char* words = nullptr, char sep = ' ', int maxWord = 0);
// Every character that is neither a Windows-1252 letter nor in `keep` becomes a blank, then
// EnlevePetitsMots(s, words, sep, maxWord), in place.
char* EnleveCarParasite(char* s, const char* keep, const char* words, int maxWord, char sep);
