// Every char* writer of the text unit against the byte bound its header comment documents: the
// output region ends exactly at that bound, between two inaccessible pages, so one byte written
// past it (or before it) stops the test with SIGSEGV. Inputs are guarded the same way, which
// also catches reads past their terminator.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"
#include "tests/support/GuardedBuffer.h"

namespace {

using quarvel::test::GuardedBuffer;

// Texts that push a writer to its worst case: floods of separators, blank and empty elements,
// the longest texts the callers keep (255 bytes), and every byte from 0x80 to 0xFF.
std::string Flood(char c, std::size_t n) {
  // Used for the 255-byte floods of one separator, one blank or one letter, which are as long as
  // the longest texts the callers keep.
  return std::string(n, c);
}

// The 128 bytes from 0x80 to 0xFF in ascending order; static_cast<char> stores them even where
// char is signed.
std::string HighBytes() {
  std::string s;
  for (int c = 0x80; c <= 0xFF; ++c)
    s.push_back(static_cast<char>(c));
  return s;
}

// Cycles through the pattern's 12 characters and stops at exactly 255 bytes; i % 12 never reaches
// the literal's terminator at index 12.
std::string Long255() {
  std::string s;
  for (std::size_t i = 0; s.size() < 255; ++i)
    s.push_back("ab;c ;;  d\xE9\xFF"[i % 12]);
  return s;
}

// Built once, on the first call, and shared by every test. The empty text makes each "size + 1"
// bound a single byte that holds only the terminator, and HighBytes() plus 127 more high bytes
// gives another 255-byte text.
const std::vector<std::string>& Adversarial() {
  static const std::vector<std::string> texts = {"",
                                                 " ",
                                                 "   ",
                                                 ";",
                                                 ";;;;;;;;",
                                                 Flood(';', 255),
                                                 Flood(' ', 255),
                                                 Flood('a', 255),
                                                 " ; ; ",
                                                 "a;;b; ;c ",
                                                 HighBytes(),
                                                 HighBytes() + HighBytes().substr(0, 127),
                                                 Long255(),
                                                 "((((et))))",
                                                 "etetouounonnon",
                                                 "12/05/2004",
                                                 "12-ZZ.9"};
  return texts;
}

// Besides the usual separators, a letter and two high bytes, which are negative values of char
// where char is signed.
const std::vector<char>& Separators() {
  static const std::vector<char> seps = {';', ' ', 'a', '\xFF', '\x80'};
  return seps;
}

// Uses the string-separator overload of NombreElts, so multi-byte separators such as "<>" are
// counted as one.
std::size_t CountOf(const std::string& s, const std::string& sep) {
  return static_cast<std::size_t>(NombreElts(s.c_str(), sep.c_str()));
}

// The documented join growth of a list rebuilt with blank, separator, blank.
std::size_t JoinGrowth(std::size_t elements) {
  // Each join adds a blank on both sides of its separator: 3 elements give 2 joins and 4 bytes, as
  // "a;b;c" (5) becomes "a ; b ; c" (9). The zero guard keeps elements - 1 from wrapping around.
  return elements > 0 ? 2 * (elements - 1) : 0;
}

// The result check of the cases that give one; a null `expected` checks only the bound.
template <class Label>
void ExpectText(const GuardedBuffer& buf, const char* expected, const Label& label) {
  // Skipping the content check still leaves the bound checked, since any stray byte has already
  // faulted during the call.
  if (expected != nullptr) {
    EXPECT_EQ(buf.text(), expected) << label;
  }
}

// --- Delimited element lists ------------------------------------------------------------------

TEST(BufferBounds, ElementReadersWriteAtMostTheTextOrTheLimit) {
  // Only the bound is tested here: every text, separator, element number and limit is run, and a
  // write outside the region is the sole failure.
  for (const std::string& s : Adversarial()) {
    // The source ends at its terminator, so reading one byte further also faults.
    const GuardedBuffer src(s, s.size() + 1);
    for (const char sep : Separators()) {
      const std::string sepText(1, sep);
      // The element numbers cover negative, zero, first, second, last, one past the last and far
      // beyond.
      const int count = NombreElts(s.c_str(), sep);
      for (const int n : {-1, 0, 1, 2, count, count + 1, 200}) {
        for (const int maxLen : {0, 1, 3, 300}) {
          // A positive limit caps the copy at min(maxLen, size), while zero keeps the whole text.
          // For a 255-byte text, maxLen 3 gives 4 bytes and maxLen 0 gives 256.
          const std::size_t bound =
              (maxLen > 0 ? std::min<std::size_t>(maxLen, s.size()) : s.size()) + 1;
          // Each writer gets its own buffer, so one writer's output cannot hide another's overrun.
          GuardedBuffer a(bound), b(bound), c(bound);
          EltNo(n, src.data(), sep, a.data(), maxLen);
          EltNo(n, src.data(), sepText.c_str(), b.data(), maxLen);
          EltAPartirNo(n, src.data(), sep, c.data(), maxLen);
        }
      }
    }
  }
  // Five bytes are four characters and the terminator, which matches the limit of 4.
  GuardedBuffer dst(5);
  // "bcdef" does not fit and is skipped; its separator still does.
  EXPECT_STREQ(EltAPartirNo(2, "a;bcdef;gh;i", ';', dst.data(), 4), ";gh;");
}

// Each case's bound is recomputed from its own inputs, so the generated cases need no expected
// text.
TEST(BufferBounds, RemplEltNoWritesTheGrownListOnly) {
  struct Case {
    int n;
    std::string s;
    std::string repl;
    char sep;
    int eltBufLen;
    const char* expected;  // null: only the bound is checked
  };
  // At 300 bytes, this replacement is longer than any input, so replacing can push the result past
  // 255 bytes.
  const std::string longRepl = Flood('R', 300);
  std::vector<Case> cases = {
      {-1, ";", "", ';', 0, " ; "},
      {1, "a;b", "b", ';', 0, "b ; b"},
      {2, " a ;  ; b ", "xyz", ';', 0, "a ; xyz ; b"},
      {1, "", "repl", ';', 0, ""},
      {3, "a;b", "x", ';', 0, "a ; b"},
      {2, ";;", longRepl.c_str(), ';', 0, nullptr},
      {1, "abc;def", "", ';', 2, " ; de"},
  };
  for (const std::string& s : Adversarial()) {
    for (const char sep : Separators()) {
      const int count = NombreElts(s.c_str(), sep);
      // n takes a negative value, the first element, the last element and one past the last.
      for (const int n : {-1, 1, count, count + 1})
        for (const std::string& repl : {std::string(), longRepl, HighBytes()})
          for (const int eltBufLen : {0, 1})
            cases.push_back({n, s, repl, sep, eltBufLen, nullptr});
    }
  }
  for (const Case& c : cases) {
    const std::size_t elements = static_cast<std::size_t>(NombreElts(c.s.c_str(), c.sep));
    // Only an n from 1 to the element count replaces, so only then is the replacement's length
    // added. For "a;b" with two elements and n = 3, the bound is 3 + 2 + 1 = 6, and "a ; b" uses
    // all six bytes with its terminator.
    const bool replaces = c.n >= 1 && static_cast<std::size_t>(c.n) <= elements;
    // For {1, "a;b", "b"}: 3 + JoinGrowth(2) = 2, plus 1 for the replacement and 1 for the
    // terminator, gives 7 bytes; "b ; b" needs 6.
    const std::size_t bound =
        c.s.size() + JoinGrowth(elements) + (replaces ? c.repl.size() : 0) + 1;
    // Source and replacement each end at their terminators, so an over-read by RemplEltNo faults
    // as well.
    const GuardedBuffer src(c.s, c.s.size() + 1);
    const GuardedBuffer repl(c.repl, c.repl.size() + 1);
    GuardedBuffer dst(bound);
    RemplEltNo(c.n, src.data(), repl.data(), c.sep, dst.data(), c.eltBufLen);
    ExpectText(dst, c.expected, std::to_string(c.n) + " of " + c.s);
  }
}

// FiltrerChaine rewrites the text in its own buffer, which is allowed to grow by the join growth.
// ElimineMultiSeparateur writes to a second buffer only as large as the text.
TEST(BufferBounds, ListFiltersInPlace) {
  struct Case {
    std::string s;
    std::string sep;
    const char* expected;
  };
  // "<>" checks a separator longer than one byte.
  std::vector<Case> cases = {
      {"a;b;;c", ";", "a ; b ; c"}, {" ; ; ", ";", ""}, {"x<>y<> <>z", "<>", "x <> y <> z"}};
  for (const std::string& s : Adversarial())
    for (const std::string sep : {";", " ", ";;", "a", "\xFF"})
      cases.push_back({s, sep, nullptr});
  for (const Case& c : cases) {
    // The buffer holds the text plus its join growth and the terminator, and no more.
    GuardedBuffer buf(c.s, c.s.size() + JoinGrowth(CountOf(c.s, c.sep)) + 1);
    FiltrerChaine(buf.data(), c.sep.c_str());
    ExpectText(buf, c.expected, c.s);

    const GuardedBuffer src(c.s, c.s.size() + 1);
    // The reduced list must not be longer than its source.
    GuardedBuffer reduced(c.s.size() + 1);
    // ElimineMultiSeparateur takes one char; ';' is used only if the separator is empty, which
    // none of the listed ones are.
    ElimineMultiSeparateur(src.data(), c.sep.empty() ? ';' : c.sep[0], reduced.data());
  }
}

// --- Dates ------------------------------------------------------------------------------------

TEST(BufferBounds, DateWriters) {
  struct Case {
    std::string date;
    const char* sortable;
    const char* swapped;
  };
  std::vector<Case> cases = {{"12/05/2004", "20040512", "05/12/2004"},
                             {"2004", "2004", "2004"},
                             {"1234", "1234", "1234"},
                             {"12/05", "", "05/12"}};
  for (const std::string& s : Adversarial())
    cases.push_back({s, nullptr, nullptr});
  for (const Case& c : cases) {
    const GuardedBuffer src(c.date, c.date.size() + 1);
    // Nine bytes fit the eight characters of a sortable date such as "20040512" and its
    // terminator, whatever the input's length, so a 255-byte input must not be copied whole.
    GuardedBuffer dst(9);
    TransDateTri(src.data(), dst.data());
    ExpectText(dst, c.sortable, c.date);
    // The day-month swap works in place, within the text's own size.
    GuardedBuffer terminated(c.date, c.date.size() + 1);
    InverseJourMoisDate(terminated.data());
    ExpectText(terminated, c.swapped, c.date);
  }
}

// --- Case and character sets ------------------------------------------------------------------

TEST(BufferBounds, CaseAndCharsetCopiesWriteTheTextAndItsTerminator) {
  using Copier = std::function<char*(const char*, char*)>;
  struct Named {
    const char* name;
    Copier copy;
    // Only strcpyNULL sets this to false, so only it skips the same-buffer call below.
    bool mayShare = true;  // the destination may be the source's buffer
  };
  const std::vector<Named> copiers = {
      {"UpperChaine0", [](const char* s, char* d) { return UpperChaine0(d, s, nullptr); }},
      {"UpperANSIChaine0 1", [](const char* s, char* d) { return UpperANSIChaine0(d, s, 1); }},
      {"UpperANSIChaine0 2", [](const char* s, char* d) { return UpperANSIChaine0(d, s, 2); }},
      {"LowerChaine0 1", [](const char* s, char* d) { return LowerChaine0(d, s, 1); }},
      {"LowerChaine0 3", [](const char* s, char* d) { return LowerChaine0(d, s, 3); }},
      {"Oem2Ansi", [](const char* s, char* d) { return Oem2Ansi(s, d); }},
      {"Ansi2Oem", [](const char* s, char* d) { return Ansi2Oem(s, d); }},
      {"strcpyNULL", [](const char* s, char* d) { return strcpyNULL(d, s); }, false},
      {"stpcpyNULL", [](const char* s, char* d) { return stpcpyNULL(d, s); }},
  };
  // Each destination is exactly the source's size, and the result must be just as long: these
  // copies write one byte per input byte.
  for (const Named& c : copiers) {
    for (const std::string& s : Adversarial()) {
      const GuardedBuffer src(s, s.size() + 1);
      GuardedBuffer dst(s.size() + 1);
      c.copy(src.data(), dst.data());
      EXPECT_EQ(dst.text().size(), s.size()) << c.name;
      if (!c.mayShare) continue;
      // The same buffer is passed as both source and destination.
      GuardedBuffer same(s, s.size() + 1);
      c.copy(same.data(), same.data());
    }
  }
  // Six bytes are the five letters and the terminator.
  GuardedBuffer dst(6);
  EXPECT_STREQ(UpperANSIChaine0(dst.data(), "\xE9l\xE8ve", 2), "ELEVE");
  // Each style is applied in place; only the bound is checked.
  for (const short style : {0, 1, 2, 3}) {
    for (const std::string& s : Adversarial()) {
      GuardedBuffer buf(s, s.size() + 1);
      ChangeStyleMajMin(buf.data(), style, 1);
    }
  }
}

// --- C-string helpers and phonetic codes ------------------------------------------------------

TEST(BufferBounds, ConcatenationsWriteBothTextsAndOneTerminator) {
  struct Case {
    std::string dst;
    std::string src;
    unsigned n;
  };
  // A count of 500 is far above the source's length, so strncatNULL must stop at the source's
  // terminator.
  std::vector<Case> cases = {{"ab", "cd", 1}, {"", "", 0}, {"", HighBytes(), 500}};
  for (const std::string& s : Adversarial())
    cases.push_back({s, Long255(), 7});
  for (const Case& c : cases) {
    const GuardedBuffer src(c.src, c.src.size() + 1);
    // The buffer holds both texts and one terminator, exactly.
    GuardedBuffer all(c.dst, c.dst.size() + c.src.size() + 1);
    strcatNULL(all.data(), src.data());
    EXPECT_EQ(all.text(), c.dst + c.src);
    // At most n source bytes are appended: "ab" + "cd" with n = 1 gives 2 + 1 + 1 = 4 bytes,
    // holding "abc".
    GuardedBuffer some(c.dst, c.dst.size() + std::min<std::size_t>(c.n, c.src.size()) + 1);
    strncatNULL(some.data(), src.data(), c.n);
    EXPECT_EQ(some.text(), c.dst + c.src.substr(0, c.n));
  }
}

TEST(BufferBounds, PhoneticCodeFitsFiveBytes) {
  // The names include a one-letter name, repeated H, a long run of consonants and names containing
  // '*'.
  std::vector<std::string> names = {"ROBERT", "HUGO",    "H", "HH", "BFPVCGJKQSXZDTLMNR",
                                    "ROB*",   "A*B*C*D*"};
  for (const std::string& s : Adversarial())
    names.push_back(s);
  for (const std::string& name : names) {
    const GuardedBuffer src(name, name.size() + 1);
    // Five bytes are a four-character code and its terminator, as "R163".
    GuardedBuffer code(5);
    strSoundex(src.data(), code.data());
    if (name == "ROBERT") {
      EXPECT_EQ(code.text(), "R163");
    }
  }
}

// --- Names ------------------------------------------------------------------------------------

TEST(BufferBounds, DescendantNumbersGrowTwoBytesPerLetter) {
  struct Case {
    std::string number;
    bool whole;
    const char* expected;
  };
  std::vector<Case> cases = {{"12-B.C", false, "12-2.3"},
                             {"ZZZ", true, "26.26.26"},
                             {"12-ZZ", false, "12-26.26"},
                             {Flood('Z', 255), true, nullptr},
                             {"-" + Flood('z', 254), false, nullptr}};
  for (const std::string& s : Adversarial())
    for (const bool whole : {true, false})
      cases.push_back({s, whole, nullptr});
  for (const Case& c : cases) {
    // Letters are counted without regard to case by setting bit 0x20, and each may grow by two
    // bytes. "12-ZZ" (5 bytes, 2 letters) gets 5 + 4 + 1 = 10, and "12-26.26" needs 9.
    std::size_t letters = 0;
    for (const char ch : c.number)
      letters += ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') ? 1 : 0;
    GuardedBuffer buf(c.number, c.number.size() + 2 * letters + 1);
    ConversionPelissierAboville(buf.data(), c.whole);
    ExpectText(buf, c.expected, c.number);
  }
}

// --- Equations --------------------------------------------------------------------------------

TEST(BufferBounds, EquationSpacingAtMostDoublesTheText) {
  struct Case {
    std::string text;
    const char* expected;
  };
  std::vector<Case> cases = {{"1et(2 OU non3)", "1 et ( 2 ou non 3 )"},
                             {"((((", "( ( ( ("},
                             {"x", "x"},
                             {Flood('(', 255), nullptr},
                             {"etouetounon()non", nullptr}};
  for (const std::string& s : Adversarial())
    cases.push_back({s, nullptr});
  for (const Case& c : cases) {
    // There is no extra byte for the terminator, so the spaced text and its terminator must fit in
    // twice the length: "((((" gets 8 bytes, and "( ( ( (" uses exactly 7 + 1. The empty text
    // still gets 1 byte.
    GuardedBuffer buf(c.text, std::max<std::size_t>(2 * c.text.size(), 1));
    MiseEnFormeEquation(buf.data());
    ExpectText(buf, c.expected, c.text);
  }
}

TEST(BufferBounds, CompactEquationsStayWithinTheirText) {
  struct Case {
    std::string compact;
    const char* inner;
  };
  std::vector<Case> cases = {{"1*(0+1)", "0+1"}, {"()", ""},     {"(", ""},
                             {")", ""},          {"((1))", "1"}, {"!(!(!1))", "!1"},
                             {"1+2*0!1", ""},    {"!", ""},      {"0*", ""}};
  for (const std::string& s : Adversarial())
    cases.push_back({s, nullptr});
  for (const Case& c : cases) {
    GuardedBuffer compact(c.compact, c.compact.size() + 1);
    compact.freeze();  // Extraire only reads the compact form
    // For texts over 2 bytes, the inner part gets one byte less than the compact text: "1*(0+1)"
    // (7 bytes) gives 6, and "0+1" needs 4. Shorter texts get 1 byte, for the terminator only.
    GuardedBuffer inner(c.compact.size() > 2 ? c.compact.size() - 1 : 1);
    // Extraire sets pos, which is not checked.
    char* pos = nullptr;
    TEquation::Extraire(compact.data(), inner.data(), pos);
    ExpectText(inner, c.inner, c.compact);
    // Reduire and Calcul each work in place, so each gets its own copy of the text.
    GuardedBuffer reduced(c.compact, c.compact.size() + 1);
    TEquation::Reduire(reduced.data());
    GuardedBuffer calculated(c.compact, c.compact.size() + 1);
    TEquation::Calcul(calculated.data());
  }
}

// --- General string operations ----------------------------------------------------------------

TEST(BufferBounds, InPlaceEditorsNeverGrowTheText) {
  using Editor = std::function<void(char*)>;
  // Each editor gets a buffer exactly the text's size, so growing would fault before the length
  // check below.
  const std::vector<std::pair<const char*, Editor>> editors = {
      {"RemplaceCar", [](char* s) { RemplaceCar(s, ';', '\xFF'); }},
      {"RemplaceCar set", [](char* s) { RemplaceCar(s, "; a\xE9", "\xFF_"); }},
      {"EnleveCar", [](char* s) { EnleveCar(s, ';'); }},
      {"EnleveCars", [](char* s) { EnleveCars(s, ";\xE9"); }},
      {"EnleveDouble", [](char* s) { EnleveDouble(s, ' '); }},
      {"ChercheChaineEntre", [](char* s) { ChercheChaineEntre('(', ')', s, ';'); }},
      {"OteBlancFin", [](char* s) { OteBlancFin(s); }},
      {"EffBlancs", [](char* s) { EffBlancs(s); }},
      {"EnlevePetitsMots", [](char* s) { EnlevePetitsMots(s); }},
      {"EnlevePetitsMots list", [](char* s) { EnlevePetitsMots(s, ";a;;b", ';', 1); }},
      {"EnleveCarParasite", [](char* s) { EnleveCarParasite(s, ";", nullptr, 0, ' '); }},
      {"RemplaceChn shrinking", [](char* s) { RemplaceChn(s, ";;", ";"); }},
      {"RemplaceChn same length", [](char* s) { RemplaceChn(s, "a", "\xFF"); }},
  };
  for (const auto& [name, edit] : editors) {
    for (const std::string& s : Adversarial()) {
      GuardedBuffer buf(s, s.size() + 1);
      edit(buf.data());
      EXPECT_LE(buf.text().size(), s.size()) << name;
    }
  }
}

TEST(BufferBounds, GrowingEditorsWriteTheirDocumentedLength) {
  struct Case {
    std::string s;
    int pos;
    std::string t;
  };
  // Positions -5 and 1000 lie outside the text.
  std::vector<Case> cases = {{"abc", 1, "XY"}, {"", 0, ""}, {"abc", -5, Long255()}};
  for (const std::string& s : Adversarial())
    for (const int pos : {-1, 0, 3, 1000})
      cases.push_back({s, pos, HighBytes()});
  for (const Case& c : cases) {
    // One more byte than the text: InsereCar must add exactly one character at any position, even
    // one outside the text.
    GuardedBuffer one(c.s, c.s.size() + 2);
    InsereCar(one.data(), c.pos, '\x80');
    EXPECT_EQ(one.text().size(), c.s.size() + 1);
    const GuardedBuffer t(c.t, c.t.size() + 1);
    // The buffer fits the text, the inserted text and one terminator.
    GuardedBuffer many(c.s, c.s.size() + c.t.size() + 1);
    InsereChn(many.data(), c.pos, t.data());
    EXPECT_EQ(many.text().size(), c.s.size() + c.t.size());
  }
  // The inserted text is the destination itself; five bytes hold "aabb" and its terminator.
  GuardedBuffer self("ab", 5);
  EXPECT_STREQ(InsereChn(self.data(), 1, self.data()), "aabb");
}

TEST(BufferBounds, ReplacementsGrowByTheLengthDifferencePerOccurrence) {
  struct Case {
    std::string s;
    std::string from;
    std::string to;
    const char* expected;
  };
  std::vector<Case> cases = {{"a;b;c", ";", " ; ", "a ; b ; c"},
                             {"aaa", "aa", "xyz", "xyza"},
                             {";;;", ";", Long255(), nullptr},
                             {"abc", "", "zzz", "abc"}};
  for (const std::string& s : Adversarial())
    for (const std::string from : {";", " ", ";;", "\xFF"})
      cases.push_back({s, from, Flood('+', 40), nullptr});
  for (const Case& c : cases) {
    // Occurrences are counted left to right without overlap, resuming after each match. "aaa" with
    // "aa" counts 1, so the bound is 3 + 1 + 1 = 5, and "xyza" uses exactly five bytes.
    std::size_t occurrences = 0;
    // An empty search text has no occurrences, so the bound leaves no room for growth.
    if (!c.from.empty()) {
      for (std::size_t at = c.s.find(c.from); at != std::string::npos;
           at = c.s.find(c.from, at + c.from.size()))
        ++occurrences;
    }
    // A replacement that is no longer than the text it replaces adds nothing to the bound.
    const std::size_t growth = c.to.size() > c.from.size() ? c.to.size() - c.from.size() : 0;
    GuardedBuffer buf(c.s, c.s.size() + occurrences * growth + 1);
    RemplaceChn(buf.data(), c.from.c_str(), c.to.c_str());
    ExpectText(buf, c.expected, c.s);
  }
}

TEST(BufferBounds, SearchReplaceStaysWithinItsSize) {
  struct Case {
    std::string s;
    int size;
    std::string find;
    std::string repl;
    bool before;
    bool after;
    const char* expected;
  };
  std::vector<Case> cases = {{"abc", 4, "b", "XYZ", true, true, "aXY"},
                             {"abc", 8, "abc", "", false, false, ""},
                             {"abc", 1, "a", "zz", false, true, ""},
                             {"", 1, "", "zz", true, true, ""}};
  // Each generated case fits its text in a buffer of 1, 2, 300 or 1000 bytes.
  for (const std::string& s : Adversarial())
    for (const int size : {1, 2, 300, 1000})
      if (s.size() < static_cast<std::size_t>(size))  // the text must fit its own buffer
        cases.push_back({s, size, ";", Long255(), true, true, nullptr});
  for (const Case& c : cases) {
    // The buffer is exactly the size passed in, so that argument is the real capacity. With
    // {"abc", 4, "b", "XYZ"}, the result is cut to "aXY" plus its terminator.
    GuardedBuffer buf(c.s, static_cast<std::size_t>(c.size));
    SearchReplace(buf.data(), c.size, c.find.c_str(), c.repl.c_str(), c.before, c.after);
    ExpectText(buf, c.expected, c.s);
  }
}

TEST(BufferBounds, PaddingWritesTheLongerOfTextAndLength) {
  struct Case {
    std::string s;
    int len;
    const char* right;
    const char* left;
  };
  std::vector<Case> cases = {
      {"-5", 4, "-5__", "__-5"}, {"abc", 2, "abc", "abc"}, {"", 0, "", ""}, {"x", -3, "x", "x"}};
  for (const std::string& s : Adversarial())
    for (const int len : {0, 1, 255, 256, 600})
      cases.push_back({s, len, nullptr, nullptr});
  for (const Case& c : cases) {
    // A negative length counts as 0. "-5" with length 4 gets 5 bytes, and "abc" with length 2 gets
    // 4.
    const std::size_t bound = std::max<std::size_t>(c.s.size(), c.len > 0 ? c.len : 0) + 1;
    GuardedBuffer right(c.s, bound), left(c.s, bound), blanks(c.s, bound);
    Complete(right.data(), c.len, '_');
    CompleteGauche(left.data(), c.len, '_');
    char* end = stpCompleteGauche(blanks.data(), c.len);
    // The returned pointer must be the terminator in the last byte, so the padded text is exactly
    // max(size, len) long.
    EXPECT_EQ(end, blanks.data() + bound - 1) << c.s;
    ExpectText(right, c.right, c.s);
    ExpectText(left, c.left, c.s);
  }
}

TEST(BufferBounds, SmallFixedWriters) {
  // Two bytes hold one character and a terminator, including the NUL character.
  for (const char c : {'x', ' ', '\0', '\xFF'}) {
    GuardedBuffer buf(2);
    Car2Chn(buf.data(), c);
  }
  struct Number {
    long n;
    const char* text;
  };
  for (const Number& c :
       {Number{0, "0"}, Number{-7, "-7"}, Number{LONG_MIN, nullptr}, Number{LONG_MAX, nullptr}}) {
    // std::to_string gives the exact length of the sign and digits, so the buffer leaves no spare
    // byte.
    GuardedBuffer buf(std::to_string(c.n).size() + 1);
    LtoA(c.n, buf.data());
    ExpectText(buf, c.text, c.n);
  }
  // The expected text is 20 characters long, and the 21st byte is for the terminator.
  GuardedBuffer lowest(21);  // the documented bound
  EXPECT_STREQ(LtoA(LONG_MIN, lowest.data()), "-9223372036854775808");
}

TEST(BufferBounds, CopiesOfAPartWriteAtMostTheCount) {
  for (const std::string& s : Adversarial()) {
    const GuardedBuffer src(s, s.size() + 1);
    for (const int start : {-1, 1, 2, 255, 256})
      for (const int count : {-1, 0, 1, 10, 255, 1000}) {
        // The destination gets min(max(count, 0), size) + 1 bytes: a 255-byte text with count 1000
        // gets 256 bytes, and count -1 gets 1.
        GuardedBuffer dst(std::min<std::size_t>(count > 0 ? count : 0, s.size()) + 1);
        CopyStr(src.data(), start, count, dst.data());
      }
  }
  GuardedBuffer dst(3);
  // Start 3 and count 2 give "cd", so start counts from 1.
  EXPECT_STREQ(CopyStr("abcdef", 3, 2, dst.data()), "cd");
}

TEST(BufferBounds, CleanersWriteOnlyTheirSize) {
  struct Case {
    unsigned char len;
    unsigned char size;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 10}, Case{200, 10}, Case{255, 255}, Case{0, 255}}) {
    // The buffer is filled with 'x' for its size; the cases include a size of 0 and a length above
    // the size.
    GuardedBuffer buf(c.size, 'x');
    unsigned char len = c.len;
    MenageDsChn(len, reinterpret_cast<unsigned char*>(buf.data()), c.size);
    // The length comes back clamped to the size: 200 with size 10 becomes 10.
    EXPECT_EQ(len, std::min(c.len, c.size));
    GuardedBuffer unterminated(c.size, 'x');
    MenageDsChnVide(unterminated.data(), c.size);
    // The text must be empty afterwards, even when it had no terminator before.
    EXPECT_EQ(unterminated.text().size(), 0u);
  }
}

TEST(BufferBounds, CuttingWritesHeadAndTailWithinTheirBounds) {
  struct Case {
    std::string s;
    unsigned max;
    char sep;
    const char* head;
    const char* tail;
  };
  std::vector<Case> cases = {{"abc def", 4, ' ', "abc", "def"},
                             {"abcdef", 3, ' ', "abc", "def"},
                             {"ab", 5, ' ', "ab", nullptr},
                             {"ab", 0, ' ', "", "ab"}};
  for (const std::string& s : Adversarial())
    for (const unsigned max : {0u, 1u, 2u, 254u, 255u, 300u})
      for (const char sep : {';', ' '})
        cases.push_back({s, max, sep, nullptr, nullptr});
  for (const Case& c : cases) {
    const GuardedBuffer src(c.s, c.s.size() + 1);
    // The head gets at most max characters and its terminator: "abcdef" with max 3 gets 4 bytes,
    // holding "abc".
    GuardedBuffer head(std::min<std::size_t>(c.s.size(), c.max) + 1);
    // With a positive max the tail gets the text's size, at least one byte of the text having gone
    // to the head. With max 0 the whole text can fall to the tail, as "ab" does, so it gets one
    // more byte for the terminator.
    GuardedBuffer tail(c.max > 0 ? c.s.size() : c.s.size() + 1);
    TronconneChaine(src.data(), head.data(), tail.data(), c.max, c.sep);
    ExpectText(head, c.head, c.s);
    ExpectText(tail, c.tail, c.s);
  }
}

TEST(BufferBounds, ReadersLeaveTheirTextsAlone) {
  // These take char* but only read: read-only pages prove it.
  for (const std::string& s : Adversarial()) {
    // freeze makes the page read-only, so any write through these pointers faults.
    GuardedBuffer a(s, s.size() + 1);
    a.freeze();
    GuardedBuffer b("ROBERT MARTIN", 14);
    b.freeze();
    strcmpT1(b.data(), a.data());
    strcmpSoundexPartiel(a.data(), b.data());
    strEgaleSoundexPartielChqElt(a.data(), b.data());
    strchrNULL(a.data(), ';');
  }
}

}  // namespace
