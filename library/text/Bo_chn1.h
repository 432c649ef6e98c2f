// Bo_chn1: the text utilities of the library.
//
// 8-bit texts are Windows-1252 (AnsiString, or NUL-terminated char buffers changed in place);
// 16-bit texts are UTF-16 (UnicodeString). Character tables are hard-wired, so results never
// depend on the host's locale. Positions are 1-based where a result is defined so. The text
// utilities let the platform's conversion error (EConvertError) reach their caller where the
// comment of a function says so; everything else reports failures through its result.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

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
// Buffer operations write into a caller-supplied buffer of at least the input's length plus one
// and return it; a length limit of 0 means no limit. A string separator is matched whole,
// without overlap. No operation reads outside its text: a missing element, an out-of-range
// number or an empty input gives an empty text, 0 or -1. A null `const char*` text counts as
// the empty text, and an empty string separator never splits (the text is one element).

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
char* EltNo(int n, const char* s, char sep, char* dst, int maxLen);
char* EltNo(int n, const char* s, const char* sep, char* dst, int maxLen);
// Element `n`; -1 gives the last element ("x;y;z" gives "z", "x;y;" gives ""). Empty for 0,
// beyond the last element, and for numbers below -1.
AnsiString EltNo(int n, const AnsiString& s, char sep);
AnsiString EltNo(int n, const AnsiString& s, const AnsiString& sep);
UnicodeString EltNo(int n, const UnicodeString& s, const UnicodeString& sep);

// Elements `n` to the last re-joined with `sep` into `dst`. With a limit, an element that does
// not fit is skipped while the following ones are still tried. A number below 1 counts as 1.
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
// blank ("a ; x ; c"). A number outside the list only trims and re-joins.
char* RemplEltNo(int n, const char* s, const char* repl, char sep, char* dst, int eltBufLen);
// `elt` inserted as new element `n` before the first character of element `n`; appended at the
// end when element `n` is empty or missing. An empty list gives `elt`.
AnsiString InsereElt(int n, const AnsiString& s, const AnsiString& elt, char sep);
// The list without element `n` and the separator that opened it (for element 1, the separator
// that closed it). A missing element leaves the list unchanged.
AnsiString SupprimeEltNo(int n, const AnsiString& s, char sep);
// Every run of consecutive `sep` characters reduced to one; single separators at the ends stay.
char* ElimineMultiSeparateur(const char* s, char sep, char* dst);
AnsiString ElimineMultiSeparateur(AnsiString s, char sep);
// In place: split on the string separator, trim blanks, drop the empty elements and join the
// others with blank, separator, blank. The buffer must hold the joined text, which grows by two
// characters per separator kept.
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

// ---------------------------------------------------------------------------------------------
// Case, accents and character sets
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Comparison, phonetic codes and pattern matching
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Names, places, addresses and descendant numbering
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Boolean term equations
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// General string operations
// ---------------------------------------------------------------------------------------------
