// Delimited element lists: both conventions, every form, with the bounds that catch faults.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"

namespace {

// A destination of exactly the input's length plus one, so that any write past the promised
// size shows under AddressSanitizer.
class ExactBuffer {
 public:
  // The buffer is filled with '#' rather than zeros, so a result left without a terminator does
  // not pass by accident.
  explicit ExactBuffer(const char* source) : bytes_(std::strlen(source) + 1, '#') {}
  explicit ExactBuffer(std::size_t size) : bytes_(size, '#') {}
  char* data() { return bytes_.data(); }
  // Reads up to the first '\0', so the function under test must have written a terminator inside
  // the buffer.
  std::string text() const { return std::string(bytes_.data()); }

 private:
  std::vector<char> bytes_;
};

// --- Counting ---------------------------------------------------------------------------------

TEST(NombreElts, SeparatedListsCountSeparatorsPlusOne) {
  struct Case {
    const char* text;
    int expected;
  };
  // With a char separator a non-empty text holds one more element than it has separators; ";"
  // alone is two empty elements, and the empty text is 0. The const char* and AnsiString overloads
  // must agree.
  for (const Case& c :
       {Case{"", 0}, Case{"a", 1}, Case{"a;;b", 3}, Case{";", 2}, Case{"a;", 2}, Case{";a;", 3}}) {
    EXPECT_EQ(NombreElts(c.text, ';'), c.expected) << c.text;
    EXPECT_EQ(NombreElts(AnsiString(c.text), ';'), c.expected) << c.text;
  }
  // The cast selects the const char* overload; a null text counts 0 elements.
  EXPECT_EQ(NombreElts(static_cast<const char*>(nullptr), ';'), 0);
}

// Separators are matched whole, left to right, without overlap. "aaa" splits at "aa" and leaves
// "a", giving 2, and "a;;;b" likewise gives 2. A partial match such as "<b>" does not split, and
// an empty separator never matches.
TEST(NombreElts, StringSeparatorIsMatchedWholeWithoutOverlap) {
  struct Case {
    const char* text;
    const char* sep;
    int expected;
  };
  for (const Case& c :
       {Case{"a<>b<>c", "<>", 3}, Case{"", "<>", 0}, Case{"aaa", "aa", 2}, Case{"a;;;b", ";;", 2},
        Case{"a<b>c", "<>", 1}, Case{"ab", "", 1}, Case{"<>", "<>", 2}}) {
    EXPECT_EQ(NombreElts(c.text, c.sep), c.expected) << c.text << " / " << c.sep;
  }
}

// The overload taking two AnsiStrings counts terminated elements only, so the unclosed tail of
// "a;b" does not count. An empty separator gives 0.
TEST(NombreElts, TerminatedListsCountSeparatorsOnly) {
  EXPECT_EQ(NombreElts(AnsiString("a;b;"), AnsiString(";")), 2);
  EXPECT_EQ(NombreElts(AnsiString("a;b"), AnsiString(";")), 1);
  EXPECT_EQ(NombreElts(AnsiString(""), AnsiString(";")), 0);
  EXPECT_EQ(NombreElts(AnsiString("a;;;b"), AnsiString(";;")), 1);
  EXPECT_EQ(NombreElts(AnsiString("a;b;"), AnsiString("")), 0);
}

TEST(EltCount, CountsExtractionsAndNonEmptyElements) {
  struct Case {
    const char* text;
    int all;
    int notEmpty;
  };
  // EltCount counts what an extraction loop yields: a trailing separator adds no element but a
  // leading one does (";a" gives 2). EltCountNotEmpty drops the empty ones, so ";;" gives 2 and 0.
  for (const Case& c : {Case{"a;b", 2, 2}, Case{"a;", 1, 1}, Case{";a", 2, 1}, Case{"", 0, 0},
                        Case{"a;;b", 3, 2}, Case{";;", 2, 0}, Case{"abc", 1, 1}}) {
    EXPECT_EQ(EltCount(c.text, ";"), c.all) << c.text;
    EXPECT_EQ(EltCountNotEmpty(c.text, ";"), c.notEmpty) << c.text;
  }
  EXPECT_EQ(EltCount("a;b", ""), 1);  // an empty separator must not loop
}

// --- Reading one element ----------------------------------------------------------------------

TEST(EltNo, BufferFormReadsElementIntoExactBuffer) {
  struct Case {
    int n;
    const char* text;
    int maxLen;
    const char* expected;
  };
  // Elements are numbered from 1; 0, negative numbers and numbers past the end give an empty text.
  // A positive maxLen truncates the element ("abcdef" with 3 gives "abc"), and 0 means no limit.
  for (const Case& c : {Case{2, "a;;b", 0, ""}, Case{3, "a;;b", 0, "b"}, Case{4, "a;;b", 0, ""},
                        Case{0, "a;;b", 0, ""}, Case{-1, "a;b", 0, ""}, Case{1, "", 0, ""},
                        Case{1, "abcdef", 3, "abc"}, Case{1, "abcdef", 6, "abcdef"},
                        Case{2, "a;", 0, ""}, Case{1, ";", 0, ""}, Case{2, "ab;cdef", 0, "cdef"}}) {
    ExactBuffer dst(c.text);
    EXPECT_STREQ(EltNo(c.n, c.text, ';', dst.data(), c.maxLen), c.expected)
        << c.n << " of " << c.text;
  }
}

TEST(EltNo, BufferFormWithStringSeparator) {
  struct Case {
    int n;
    const char* text;
    const char* sep;
    const char* expected;
  };
  // An empty separator returns the whole text as element 1.
  for (const Case& c :
       {Case{2, "x<>y<>z", "<>", "y"}, Case{3, "x<>y<>z", "<>", "z"}, Case{4, "x<>y<>z", "<>", ""},
        // The appended separator closes the text's tail: "xa" + "aa" reads "x" then nothing.
        Case{1, "xa", "aa", "x"}, Case{2, "xa", "aa", ""}, Case{1, "ab", "", "ab"}}) {
    ExactBuffer dst(c.text);
    EXPECT_STREQ(EltNo(c.n, c.text, c.sep, dst.data(), 0), c.expected) << c.n << " of " << c.text;
  }
}

TEST(EltNo, BufferFormMayWriteOverItsSource) {
  // Source and destination may be the same buffer: "cd" is copied over the front of "ab;cd".
  char buffer[] = "ab;cd";
  EXPECT_STREQ(EltNo(2, buffer, ';', buffer, 0), "cd");
}

TEST(EltNo, StringFormsWalkToTheLastElementWithMinusOne) {
  struct Case {
    int n;
    const char* text;
    const char* expected;
  };
  // In the string forms -1 selects the last element, which for "x;y;" is the empty one after the
  // trailing separator. Other negative numbers give an empty text. The char, AnsiString and
  // Unicode forms must all agree.
  for (const Case& c :
       {Case{-1, "x;y;z", "z"}, Case{-1, "xyz", "xyz"}, Case{-1, "x;y;", ""}, Case{2, "a;;b", ""},
        Case{3, "a;;b", "b"}, Case{0, "a;b", ""}, Case{-2, "a;b", ""}, Case{1, "", ""},
        Case{5, "a;b", ""}, Case{1, ";a", ""}}) {
    EXPECT_EQ(EltNo(c.n, AnsiString(c.text), ';'), c.expected) << c.n << " of " << c.text;
    EXPECT_EQ(EltNo(c.n, AnsiString(c.text), AnsiString(";")), c.expected);
    EXPECT_EQ(EltNo(c.n, quarvel::AsciiToUnicode(c.text), UnicodeString(u";")),
              quarvel::AsciiToUnicode(c.expected));
  }
  EXPECT_EQ(EltNo(2, AnsiString("a<>b<>c"), AnsiString("<>")), "b");
  EXPECT_EQ(EltNo(-1, UnicodeString(u"x||\u00e9t\u00e9"), UnicodeString(u"||")), u"\u00e9t\u00e9");
  // With an empty separator the whole text is element 1 and there is no element 2.
  EXPECT_EQ(EltNo(1, AnsiString("a;b"), AnsiString("")), "a;b");
  EXPECT_EQ(EltNo(2, AnsiString("a;b"), AnsiString("")), "");
}

TEST(EltAPartirNo, RejoinsTheTailWithinTheLimit) {
  struct Case {
    int n;
    const char* text;
    int maxLen;
    const char* expected;
  };
  // The function joins element n and every element after it with the separator, keeping a trailing
  // separator ("b;"); n of 0 acts like 1. With a limit of 4, "aa;b" is 4 bytes and adding ";cc"
  // would make 7, so "cc" is left out.
  for (const Case& c : {Case{2, "a;b;c", 0, "b;c"}, Case{1, "a;b;c", 0, "a;b;c"},
                        Case{3, "a;b;c", 0, "c"}, Case{4, "a;b;c", 0, ""},
                        Case{0, "a;b;c", 0, "a;b;c"}, Case{1, "", 0, ""}, Case{2, "a;b;", 0, "b;"},
                        // An element that does not fit is skipped; later ones are still tried.
                        Case{1, "aa;b;cc", 4, "aa;b"}, Case{1, "aaaa;b", 3, ";b"}}) {
    ExactBuffer dst(c.text);
    EXPECT_STREQ(EltAPartirNo(c.n, c.text, ';', dst.data(), c.maxLen), c.expected)
        << c.n << " of " << c.text << " in " << c.maxLen;
  }
}

TEST(PosEltNo, BufferFormGivesZeroBasedStartOrMinusOne) {
  struct Case {
    int n;
    const char* text;
    int expected;
  };
  // The result is the zero-based start of element n, or -1 when there is none. An empty element at
  // the very end gives -1 ("a;", element 2), while an empty element inside the text gives its
  // position ("a;;b", element 2 at 2).
  for (const Case& c :
       {Case{2, "a;b", 2}, Case{2, "a;", -1}, Case{1, "a", 0}, Case{1, "", -1}, Case{3, "a;;b", 3},
        Case{2, "a;;b", 2}, Case{0, "a", -1}, Case{4, "a;;b", -1}}) {
    EXPECT_EQ(PosEltNo(c.n, c.text, ';'), c.expected) << c.n << " of " << c.text;
  }
}

TEST(PosEltNo, StringFormGivesPositionOfTheClosingSeparator) {
  // The string form gives the one-based position of the separator that closes element n, so
  // element 2 of "a;b;c" is closed at 4. The unclosed last element, n of 0 and an empty separator
  // all give 0. A two-byte separator is located by its first byte, 5.
  EXPECT_EQ(PosEltNo(2, AnsiString("a;b;c"), AnsiString(";")), 4);
  EXPECT_EQ(PosEltNo(1, AnsiString("a;b"), AnsiString(";")), 2);
  EXPECT_EQ(PosEltNo(3, AnsiString("a;b;c"), AnsiString(";")), 0);
  EXPECT_EQ(PosEltNo(0, AnsiString("a;b"), AnsiString(";")), 0);
  EXPECT_EQ(PosEltNo(1, AnsiString("a;b"), AnsiString("")), 0);
  EXPECT_EQ(PosEltNo(2, AnsiString("a<>b<>c"), AnsiString("<>")), 5);
}

TEST(LastPosElt, FindsTheLastOccurrenceAdjacentOnesIncluded) {
  // The result is the one-based position of the last separator, or 0 when there is none or the
  // separator is empty.
  EXPECT_EQ(LastPosElt("a;b;c", ";"), 4);
  EXPECT_EQ(LastPosElt("ab;;c", ";"), 4);
  EXPECT_EQ(LastPosElt("abc", ";"), 0);
  EXPECT_EQ(LastPosElt("a;b", ""), 0);
  EXPECT_EQ(LastPosElt("a<>b<>", "<>"), 5);
  // Scanning ";;" from the start finds it only at position 2; the overlapping one at 3 is never
  // considered.
  EXPECT_EQ(LastPosElt("a;;;b", ";;"), 2);  // searched without overlap from the start
}

TEST(NoEltWithPosCursor, CountsSeparatorsBeforeTheCursor) {
  struct Case {
    int pos;
    int expected;
  };
  // In "ab;cd" positions 0 to 2 belong to element 1, the separator included, and positions 3 to 5
  // to element 2, where 5 is the end of the text. Any position beyond that, or a negative one,
  // gives -1.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 2}, Case{6, -1},
                        Case{9, -1}, Case{-1, -1}}) {
    EXPECT_EQ(NoEltWithPosCursor("ab;cd", ';', c.pos), c.expected) << c.pos;
  }
  EXPECT_EQ(NoEltWithPosCursor("", ';', 0), 1);
}

// --- Changing a list --------------------------------------------------------------------------

TEST(RemplEltNo, ReplacesTrimsAndRejoins) {
  struct Case {
    int n;
    const char* text;
    const char* repl;
    int eltBufLen;
    const char* expected;
  };
  // Element n is replaced and every element is rejoined trimmed with " ; " between them. A number
  // past the end still reformats the text, while "a;b;" with n of 3 fills the empty last element.
  // eltBufLen cuts the other elements ("abcdef" becomes "abc"), and an empty text stays empty.
  for (const Case& c :
       {Case{2, "a ; b;c", "x", 0, "a ; x ; c"}, Case{5, "a;b", "x", 0, "a ; b"},
        Case{1, "", "x", 0, ""}, Case{1, "a", "x", 0, "x"}, Case{3, "a;b;", "x", 0, "a ; b ; x"},
        Case{2, "abcdef;ghijk", "x", 3, "abc ; x"}, Case{1, ";", "x", 0, "x ; "}}) {
    char dst[64];
    EXPECT_STREQ(RemplEltNo(c.n, c.text, c.repl, ';', dst, c.eltBufLen), c.expected)
        << c.n << " of " << c.text;
  }
}

TEST(InsereElt, InsertsBeforeTheFirstCharacterOfTheElement) {
  struct Case {
    int n;
    const char* text;
    const char* expected;
  };
  // The new element and a separator go before element n's first character. A number past the end,
  // 0, or an empty element, which has no first character, appends a separator and the element
  // instead.
  for (const Case& c : {Case{2, "a;b", "a;x;b"}, Case{5, "a;b", "a;b;x"}, Case{1, "", "x"},
                        Case{1, "a;b", "x;a;b"}, Case{3, "a;b;c", "a;b;x;c"},
                        Case{2, "a;;b", "a;;b;x"}, Case{0, "a", "a;x"}, Case{2, "a;", "a;;x"}}) {
    EXPECT_EQ(InsereElt(c.n, c.text, "x", ';'), c.expected) << c.n << " in " << c.text;
  }
}

TEST(SupprimeEltNo, RemovesTheElementAndOneSeparator) {
  struct Case {
    int n;
    const char* text;
    const char* expected;
  };
  // An element is removed together with the separator after it, or the one before it when it is
  // last: element 3 of "a;b;c" gives "a;b", and "a;b;" loses its empty last element. Numbers out
  // of range leave the text unchanged.
  for (const Case& c :
       {Case{2, "a;b;c", "a;c"}, Case{1, "a;b;c", "b;c"}, Case{3, "a;b;c", "a;b"},
        Case{1, ";a", "a"}, Case{4, "a;b;c", "a;b;c"}, Case{1, "a", ""}, Case{0, "a;b", "a;b"},
        Case{1, "", ""}, Case{2, "a;;b", "a;b"}, Case{3, "a;b;", "a;b"}}) {
    EXPECT_EQ(SupprimeEltNo(c.n, c.text, ';'), c.expected) << c.n << " of " << c.text;
  }
}

TEST(ElimineMultiSeparateur, ReducesRunsInBothForms) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Every run of separators shrinks to one, leading and trailing ones included. Both forms must
  // agree, and the buffer form also works in place.
  for (const Case& c : {Case{";;a;;;b;;", ";a;b;"}, Case{"", ""}, Case{"ab", "ab"}, Case{";", ";"},
                        Case{"a;b", "a;b"}}) {
    EXPECT_EQ(ElimineMultiSeparateur(AnsiString(c.text), ';'), c.expected);
    ExactBuffer dst(c.text);
    EXPECT_STREQ(ElimineMultiSeparateur(c.text, ';', dst.data()), c.expected);
  }
  char inPlace[] = "a;;;b";
  EXPECT_STREQ(ElimineMultiSeparateur(inPlace, ';', inPlace), "a;b");
}

// The function works in the given buffer: it trims each element, drops the empty ones, and rejoins
// the rest with one blank on each side of the separator. " a ;; b ; " gives "a ; b", and a list of
// only blanks gives an empty text.
TEST(FiltrerChaine, DropsEmptyElementsAndRejoinsTrimmed) {
  struct Case {
    const char* text;
    const char* sep;
    const char* expected;
  };
  for (const Case& c :
       {Case{" a ;; b ; ", ";", "a ; b"}, Case{"", ";", ""}, Case{"a<>  <>b", "<>", "a <> b"},
        Case{" ; ; ", ";", ""}, Case{"  solo ", ";", "solo"}}) {
    char buffer[64];
    std::strcpy(buffer, c.text);
    EXPECT_STREQ(FiltrerChaine(buffer, c.sep), c.expected) << c.text;
  }
}

TEST(TerminatedMerges, RemplEltIdentAndRemplEltParElt2) {
  // The two terminated lists are compared element by element: equal elements become the
  // replacement text and differing ones keep the first list's element. Lists with different
  // element counts give an empty result.
  EXPECT_EQ(RemplEltIdent("a;b;", "a;c;", ";", "*"), "*;b;");
  EXPECT_EQ(RemplEltIdent("a;b;", "a;", ";", "*"), "");
  EXPECT_EQ(RemplEltIdent("", "", ";", "*"), "");
  EXPECT_EQ(RemplEltIdent("a;b", "a;c", ";", "*"), "*;");  // the unterminated tail is no element
  // RemplEltParElt2 replaces each element equal to the marker with the second list's element at
  // the same position; a different element count gives an empty result.
  EXPECT_EQ(RemplEltParElt2("a;?;c;", "x;y;z;", ";", "?"), "a;y;c;");
  EXPECT_EQ(RemplEltParElt2("a;?;", "x;", ";", "?"), "");
  EXPECT_EQ(RemplEltParElt2("a<>b<>", "x<>y<>", "<>", "b"), "a<>y<>");
}

// --- Splitting and walking --------------------------------------------------------------------

TEST(DecomposeChaine, BufferFormAppendsTrimmedElements) {
  struct Case {
    const char* text;
    std::vector<AnsiString> expected;
  };
  // Elements are appended after what the vector already holds, trimmed. A trailing separator adds
  // no element, but ";" alone yields one empty element and "a; " yields "a" and "".
  for (const Case& c : {Case{"a; b;", {"a", "b"}}, Case{" a ;; b", {"a", "", "b"}}, Case{"", {}},
                        Case{";", {""}}, Case{"a; ", {"a", ""}}, Case{"x", {"x"}}}) {
    std::vector<AnsiString> out{"kept"};
    DecomposeChaine(c.text, out, ';', true);
    std::vector<AnsiString> expected{"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(DecomposeChaine, UnicodeFormReadsATerminatedList) {
  struct Case {
    UnicodeString text;
    std::vector<UnicodeString> expected;
  };
  // The Unicode form reads terminated elements only and does not trim, so "a;b" gives just "a" and
  // " a ;" keeps " a ".
  for (const Case& c : {Case{u"a;b", {u"a"}}, Case{u"a;;b;", {u"a", u"", u"b"}}, Case{u"", {}},
                        Case{u" a ;", {u" a "}}}) {
    std::vector<UnicodeString> out;
    DecomposeChaine(c.text, out, ';');
    EXPECT_EQ(out, c.expected);
  }
  std::vector<UnicodeString> out;
  // '\xA7' is negative as a signed char, yet it must match U+00A7 in the Unicode text.
  DecomposeChaine(u"a\u00a7b\u00a7", out, '\xA7');  // a Windows-1252 separator above 0x7F
  EXPECT_EQ(out, (std::vector<UnicodeString>{u"a", u"b"}));
}

TEST(DecomposeChaine2, SetsOnlyTheElementsThatExist) {
  AnsiString first = "keep1";
  AnsiString second = "keep2";
  // Only the first two elements are read: "z" is ignored, and the blanks around the first
  // separator are not kept.
  DecomposeChaine2("x ; y;z", first, second, ';', false);
  EXPECT_EQ(first, "x");
  EXPECT_EQ(second, "y");
  first = "keep1";
  second = "keep2";
  // When an element is missing, its variable keeps its old value; an empty text changes neither
  // variable.
  DecomposeChaine2("solo", first, second, ';', false);
  EXPECT_EQ(first, "solo");
  EXPECT_EQ(second, "keep2");
  DecomposeChaine2("", first, second, ';', false);
  EXPECT_EQ(first, "solo");
}

TEST(ExtractFirstElt, TakesTheFirstElementAndItsSeparator) {
  struct Case {
    const char* text;
    const char* element;
    const char* rest;
  };
  // The first element and its separator are cut from the text and the element is returned. Without
  // a ';' the whole text is returned and the text becomes empty.
  for (const Case& c : {Case{"a;b", "a", "b"}, Case{";a", "", "a"}, Case{"abc", "abc", ""},
                        Case{"", "", ""}, Case{"a<>b", "a<>b", ""}}) {
    AnsiString text = c.text;
    EXPECT_EQ(ExtractFirstElt(text, ";"), c.element) << c.text;
    EXPECT_EQ(text, c.rest);
  }
  // The Unicode form works the same with a multi-character separator.
  UnicodeString wide = u"un||deux||";
  EXPECT_EQ(ExtractFirstElt(wide, u"||"), u"un");
  EXPECT_EQ(wide, u"deux||");
  EXPECT_EQ(ExtractFirstElt(wide, u"||"), u"deux");
  EXPECT_EQ(wide, u"");
}

// pos is the zero-based index where reading starts and ends up just past the separator read. At
// the end of the list the result is empty and pos stays at 8.
TEST(GetNextElt, WalksATerminatedList) {
  const UnicodeString list = u"a;bb;;c;";
  int pos = 0;
  const std::vector<std::pair<UnicodeString, int>> steps = {
      {u"a", 2}, {u"bb", 5}, {u"", 6}, {u"c", 8}, {u"", 8}};
  for (const auto& [element, after] : steps) {
    EXPECT_EQ(GetNextElt(list, ';', pos), element);
    EXPECT_EQ(pos, after);
  }
}

// An unclosed last element is returned whole and pos becomes the text length, 4. A negative pos
// reads from the start, and an empty text leaves pos at 0.
TEST(GetNextElt, KeepsAnUnterminatedLastElementWhole) {
  int pos = 0;
  EXPECT_EQ(GetNextElt(u"a;bc", ';', pos), u"a");
  EXPECT_EQ(GetNextElt(u"a;bc", ';', pos), u"bc");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(GetNextElt(u"a;bc", ';', pos), u"");
  pos = -3;
  EXPECT_EQ(GetNextElt(u"x;", ';', pos), u"x");
  pos = 0;
  EXPECT_EQ(GetNextElt(u"", ';', pos), u"");
  EXPECT_EQ(pos, 0);
}

// The text is split at the first character from the set, which is dropped: head gets what is
// before it and rest what is after. If no character from the set is found, head is empty and rest
// is the whole text. With ":" given, the split happens at a set character after the ':', and "a-b"
// without a ':' is not split.
TEST(SeparationChaine, SplitsAtTheFirstSetCharacter) {
  AnsiString head = "old";
  AnsiString rest = "old";
  SeparationChaine("nom prenom,x", " ,", head, rest, "");
  EXPECT_EQ(head, "nom");
  EXPECT_EQ(rest, "prenom,x");
  SeparationChaine("nom", " ,", head, rest, "");
  EXPECT_EQ(head, "");
  EXPECT_EQ(rest, "nom");
  SeparationChaine("a-b:c-d", "-", head, rest, ":");
  EXPECT_EQ(head, "a-b:c");
  EXPECT_EQ(rest, "d");
  SeparationChaine("a-b", "-", head, rest, ":");
  EXPECT_EQ(head, "");
  EXPECT_EQ(rest, "a-b");
  SeparationChaine("ab ", " ", head, rest, "");
  EXPECT_EQ(head, "ab");
  EXPECT_EQ(rest, "");
}

TEST(FindInAnsiString, SearchesAfterTheFirstCharacters) {
  struct Case {
    const char* text;
    const char* sub;
    int from;
    int position;
  };
  // The search skips the first `from` characters and returns a one-based position, or 0 when
  // nothing is found. "abcabc" with 2 skipped finds "bc" at 5. A negative `from` acts like 0, and
  // an empty substring or text gives 0. The second function returns the same position zero-based,
  // so a miss gives -1.
  for (const Case& c :
       {Case{"abcabc", "bc", 0, 2}, Case{"abcabc", "bc", 2, 5}, Case{"abcabc", "bc", 5, 0},
        Case{"abc", "", 0, 0}, Case{"abcabc", "bc", -3, 2}, Case{"abc", "bc", 100, 0},
        Case{"", "a", 0, 0}}) {
    EXPECT_EQ(FindInAnsiString(c.text, c.sub, c.from), c.position) << c.text << " " << c.from;
    EXPECT_EQ(FindInAnsiString2(c.text, c.sub, c.from), c.position - 1);
  }
}

TEST(FindFirstOfInAnsiString, FirstSetCharacterNotBeforeFrom) {
  // `from` is the one-based position where the search starts, 0 acts like 1, and the result is
  // one-based: from 3 finds ';' at 4. From 5 only "c" remains, giving 0, and an empty set or text
  // gives 0.
  EXPECT_EQ(FindFirstOfInAnsiString("a,b;c", ",;", 1), 2);
  EXPECT_EQ(FindFirstOfInAnsiString("a,b;c", ",;", 2), 2);
  EXPECT_EQ(FindFirstOfInAnsiString("a,b;c", ",;", 3), 4);
  EXPECT_EQ(FindFirstOfInAnsiString("a,b;c", ",;", 5), 0);
  EXPECT_EQ(FindFirstOfInAnsiString("a,b;c", ",;", 0), 2);
  EXPECT_EQ(FindFirstOfInAnsiString("abc", "", 1), 0);
  EXPECT_EQ(FindFirstOfInAnsiString("", ",", 1), 0);
}

}  // namespace
