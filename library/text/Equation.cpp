// Boolean term equations: checking, three-valued evaluation and spacing of conditions.
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "library/text/TextResources.h"
#include "platform/core/TextHelpers.h"

namespace {

// Resource number of the message of error code 0; codes 1 to 6 follow it.
constexpr int kEquationMessageBase = 2109;

// The three truth values of a compact form: '0' false, '1' true, '2' unknown; every other
// character there is an operator or a parenthesis.
bool IsTruthValue(char c) {
  return c == '0' || c == '1' || c == '2';
}

// Only ASCII digits, at least one; a sign or blank makes the token not a number, so
// CriterionNumber gives 0 for it.
bool IsDecimalNumber(std::string_view token) {
  if (token.empty()) return false;
  for (const char c : token) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The value of a criterion number, capped at INT_MAX so that huge numbers stay "too large";
// 0 for a token that is not a decimal number.
int CriterionNumber(std::string_view token) {
  if (!IsDecimalNumber(token)) return 0;
  long long value = 0;
  for (const char c : token) {
    value = value * 10 + (c - '0');
    // Checked after each digit so the sum cannot overflow: "99999999999" stops at INT_MAX, which
    // Validite then rejects as above maxTerm.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// Reduces a compact form without parentheses to one truth value; false when it is malformed.
bool ReduceGroup(std::string& group) {
  while (group.size() >= 2) {
    if (!TEquation::Calcul(group.data())) return false;
    // Calcul moves the terminator inside the buffer but not the string's size, so the size is cut
    // back to the new terminator before the next round.
    group.resize(std::strlen(group.c_str()));
  }
  // An empty group, or one left with a stray operator, fails here.
  return group.size() == 1 && IsTruthValue(group[0]);
}

}  // namespace

TEquation::TEquation(const char* text) : text_(text != nullptr ? text : "") {}

bool TEquation::IsNull() const {
  return text_.empty();
}

// Walks the blank-separated tokens with a flag telling whether a criterion is expected next; "("
// is accepted anywhere. err gets the first error met: 1 a ")" without its "(", 2 a misplaced
// "non", "et" or "ou" or a missing last criterion, 3 a token that is not a criterion number, 4 a
// number above maxTerm, 5 two criteria in a row or unbalanced parentheses, 6 a ")" where a
// criterion is expected. With maxTerm 3, "1 et ( 2 ou 3 )" is valid; "1 2" gives 5. An empty text
// is valid with err 0.
bool TEquation::Validite(short& err, int maxTerm) const {
  err = 0;
  bool criterionExpected = true;
  int opened = 0;
  int closed = 0;
  const std::vector<AnsiString> tokens = quarvel::BlankSeparatedWords(text_);
  if (tokens.empty()) return true;
  for (const AnsiString& token : tokens) {
    if (token == "(") {
      ++opened;
    } else if (token == "non") {
      if (!criterionExpected) err = 2;
    } else if (token == ")") {
      if (criterionExpected) {
        err = 6;
      } else {
        ++closed;
      }
    } else if (token == "et" || token == "ou") {
      if (criterionExpected) {
        err = 2;
      } else {
        criterionExpected = true;
      }
    } else {
      const int number = CriterionNumber(token);
      if (!criterionExpected) {
        err = 5;
      } else if (number == 0) {
        err = 3;
      } else if (number > maxTerm) {
        err = 4;
      } else {
        criterionExpected = false;
      }
    }
    // Checked after every token, so "1 ) ( 2" fails at once with 1 even though the counts balance
    // at the end.
    if (err == 0 && closed > opened) err = 1;
    if (err != 0) return false;
  }
  // A text ending on an operator, "non" or "(" still expects a criterion.
  if (criterionExpected) {
    err = 2;
  } else if (opened != closed) {
    err = 5;
  }
  return err == 0;
}

// Translates the words into the compact form (et '*', ou '+', non '!', criterion n as values[n -
// 1]) and evaluates it; any other word is dropped. Returns true only for a true result, and
// *unknown tells an undecided result apart from false. Example: values {true, false} turn "1 et
// non 2" into "1*!0", which reduces to 1.
bool TEquation::Resolution(std::vector<bool>& values, int maxTerm, bool* unknown) const {
  if (unknown != nullptr) *unknown = false;
  const std::vector<AnsiString> tokens = quarvel::BlankSeparatedWords(text_);
  if (tokens.empty()) return false;

  std::string compact;
  for (const AnsiString& token : tokens) {
    if (token == "et") {
      compact += '*';
    } else if (token == "ou") {
      compact += '+';
    } else if (token == "non") {
      compact += '!';
    } else if (token == "(" || token == ")") {
      compact += token;
    } else if (IsDecimalNumber(token)) {
      const long long n = CriterionNumber(token);
      // A criterion outside values, or above a non-zero maxTerm, becomes unknown ('2') instead of
      // failing, so the result can still be decided: "0*2" gives 0.
      const bool known =
          n >= 1 && n <= static_cast<long long>(values.size()) && (maxTerm == 0 || n <= maxTerm);
      compact += !known ? '2' : (values[static_cast<std::size_t>(n - 1)] ? '1' : '0');
    }
  }
  const int result = ResolutionEquationBinaire(compact.c_str());
  if (unknown != nullptr) *unknown = result == 2;
  return result == 1;
}

// Wraps the text in parentheses so that all of it is one more group. It then repeatedly takes the
// innermost group, reduces it to one value and puts that value in place of the group and its
// parentheses until one character is left. Returns 0 or 1, or 2 for unknown and for malformed text
// such as "" or "(1".
int TEquation::ResolutionEquationBinaire(const char* compact) {
  if (compact == nullptr) return 2;
  std::string work = "(";
  work += compact;
  work += ')';
  // Large enough for any group, which is always shorter than work, plus its terminator.
  std::vector<char> inner(work.size() + 1);
  while (work.size() >= 2) {
    char* pos = nullptr;
    if (!Extraire(work.data(), inner.data(), pos)) return 2;
    std::string group = inner.data();
    const std::size_t groupLength = group.size() + 2;  // with its parentheses
    if (!ReduceGroup(group)) return 2;
    // Example: "(1*(0+1))" becomes "(1*1)", then "1".
    work.replace(static_cast<std::size_t>(pos - work.data()), groupLength, group);
  }
  return IsTruthValue(work[0]) ? work[0] - '0' : 2;
}

// The first ")" and the last "(" before it bound a group with no parentheses inside; inner gets
// its content and pos the "(". Fails without a ")" or without a "(" before it, leaving inner empty
// and pos null.
bool TEquation::Extraire(char* compact, char* inner, char*& pos) {
  pos = nullptr;
  if (inner != nullptr) inner[0] = '\0';
  if (compact == nullptr || inner == nullptr) return false;
  const char* close = std::strchr(compact, ')');
  if (close == nullptr) return false;
  char* open = nullptr;
  for (char* p = compact; p < close; ++p) {
    if (*p == '(') open = p;
  }
  if (open == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(close - open - 1);
  std::memcpy(inner, open + 1, length);
  inner[length] = '\0';
  pos = open;
  return true;
}

// Reduces a form without parentheses in place; a malformed one becomes "2".
void TEquation::Reduire(char* compact) {
  if (compact == nullptr || compact[0] == '\0') return;
  std::string group = compact;
  // A non-empty text has room for "2" and its terminator.
  if (!ReduceGroup(group)) group = "2";
  std::memcpy(compact, group.c_str(), group.size() + 1);
}

// Does one reduction step in place: the last "!" first, so "!!1" becomes "!0", then "1". Otherwise
// it takes the first "*", so that "et" binds before "ou" and "1+0*0" becomes "1+0"; otherwise it
// takes the first "+". Fails when an operand it needs is not a truth value.
bool TEquation::Calcul(char* compact) {
  if (compact == nullptr) return false;
  char* op = std::strrchr(compact, '!');
  if (op != nullptr) {
    const char x = op[1];
    if (!IsTruthValue(x)) return false;
    op[0] = x == '2' ? '2' : (x == '1' ? '0' : '1');
    std::memmove(op + 1, op + 2, std::strlen(op + 2) + 1);
    return true;
  }
  op = std::strchr(compact, '*');
  if (op == nullptr) op = std::strchr(compact, '+');
  if (op == nullptr || op == compact) return false;
  const char a = op[-1];
  const char b = op[1];
  if (!IsTruthValue(a) || !IsTruthValue(b)) return false;
  char result;
  if (*op == '*') {
    // A false side decides false even next to an unknown one: "0*2" gives 0, "1*2" gives 2.
    if (a == '2' && b == '2') {
      result = '2';
    } else if (a == '0' || b == '0') {
      result = '0';
    } else if (a == '2' || b == '2') {
      result = '2';
    } else {
      result = '1';
    }
  } else {
    // An unknown side makes the result unknown even next to a true one: "1+2" gives 2.
    if (a == '2' || b == '2') {
      result = '2';
    } else if (a == '1' || b == '1') {
      result = '1';
    } else {
      result = '0';
    }
  }
  // The result takes the left operand's place; the operator and right operand are then moved out
  // along with the terminator.
  op[-1] = result;
  std::memmove(op, op + 2, std::strlen(op + 2) + 1);
  return true;
}

namespace quarvel {

// Lowercases the text and puts a blank on each side of every parenthesis, "et", "ou" and "non",
// wherever they appear, even inside a word. It then merges blank runs and trims: "1et(2ou3)"
// becomes "1 et ( 2 ou 3 )".
AnsiString FormatEquationText(std::string_view text) {
  AnsiString s = LowerChaineAS(AnsiString(text), 0);
  // From the last position to the first, so that the blanks inserted never move what is still
  // to be examined.
  for (std::size_t p = s.size(); p-- > 0;) {
    std::size_t length = 0;
    if (s[p] == '(' || s[p] == ')') {
      length = 1;
    } else if (s.compare(p, 2, "et") == 0 || s.compare(p, 2, "ou") == 0) {
      length = 2;
    } else if (s.compare(p, 3, "non") == 0) {
      length = 3;
    }
    if (length == 0) continue;
    // The blank after goes in first, because inserting before p would shift the position p +
    // length.
    if (p + length < s.size() && s[p + length] != ' ') s.insert(p + length, 1, ' ');
    if (p > 0 && s[p - 1] != ' ') s.insert(p, 1, ' ');
  }
  return AnsiString(quarvel::Trim(EffacerMultiBlanc(s), quarvel::Blanks::kControlsAndSpaces));
}

}  // namespace quarvel

// Writes the formatted text over the caller's buffer and returns that buffer; null gives null.
char* MiseEnFormeEquation(char* text) {
  if (text == nullptr) return nullptr;
  const AnsiString formatted = quarvel::FormatEquationText(text);
  std::memcpy(text, formatted.c_str(), formatted.size() + 1);
  return text;
}

AnsiString RetMsgErreurValiditeEquation(short err) {
  // Only codes 1 to 6 have a message; other numbers would reach other families' resources.
  if (err < 1 || err > 6) return {};
  // Example: err 3 reads resource 2112.
  return quarvel::TextResource(kEquationMessageBase + err);
}
