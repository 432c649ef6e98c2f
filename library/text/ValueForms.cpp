// Text forms of rectangles, points, vectors and key/value maps.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "library/text/Bo_chn1.h"
#include "library/text/NumberText.h"
#include "library/text/TextInternals.h"
#include "platform/core/TextHelpers.h"

namespace {

// The buffer fits any long in decimal, sign included.
AnsiString IntegerText(long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%ld", value);
  return buffer;
}

// Drops the front of `text` through its first blank; a text without blank stays as it is, so
// the next read repeats the same number.
void DropFirstWord(AnsiString& text) {
  const std::size_t blank = text.find(' ');
  if (blank != AnsiString::npos) text.erase(0, blank + 1);
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The longest key and the longest value that SetTextMas keeps from one line.
constexpr std::size_t kMaxMapField = 300;

}  // namespace

int ToIntInString(const AnsiString& s, int start) {
  // start is 1-based; values below 1 read from the first character, and a start past the end gives
  // 0. At most 20 characters from there are examined.
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  if (from >= s.size()) return 0;
  const std::string_view window = std::string_view(s).substr(from, 20);

  AnsiString kept;
  std::size_t i = 0;
  while (i < window.size() && window[i] == ' ')
    ++i;
  for (; i < window.size(); ++i) {
    const char c = window[i];
    // Characters other than ASCII letters, digits, blanks, '-' and '.' are left out before the
    // first word is taken.
    if (IsAsciiLetterOrDigit(c) || c == ' ' || c == '-' || c == '.') kept += c;
  }
  AnsiString word = EffBlancs(kept) + ' ';
  // Appending a blank guarantees one, so the erase keeps exactly the text before the first blank.
  word.erase(word.find(' '));

  if (word.empty() || word.find('.') != AnsiString::npos) return 0;
  // With a minus, only the text after the first minus counts: "-12" gives digits "12", read as
  // "-12", so -12.
  const std::size_t minus = word.find('-');
  if (minus == AnsiString::npos) return quarvel::ConvertTextToInteger(word);
  const AnsiString digits = word.substr(minus + 1, 10);
  // Plain digits are read with their sign in front, so that -2147483648 reads back too.
  if (!digits.empty() && digits.front() >= '0' && digits.front() <= '9') {
    return quarvel::ConvertTextToInteger("-" + digits);
  }
  // A second minus leads here: "--5" gives digits "-5", read as -5 and negated to 5.
  const int value = quarvel::ConvertTextToInteger(digits);
  if (value == std::numeric_limits<int>::min()) {
    throw EConvertError("'" + digits + "' negated is not a valid integer value");
  }
  return -value;
}

AnsiString TRect2AnsiString(TRect r) {
  // Order is Top, Left, Bottom, Right, the order AnsiString2TRect reads back: "10 20 30 40" gives
  // Top 10, Left 20, Bottom 30, Right 40.
  return IntegerText(r.Top) + ' ' + IntegerText(r.Left) + ' ' + IntegerText(r.Bottom) + ' ' +
         IntegerText(r.Right);
}

TRect AnsiString2TRect(AnsiString s) {
  TRect r;
  r.Top = ToIntInString(s, 1);
  DropFirstWord(s);
  r.Left = ToIntInString(s, 1);
  DropFirstWord(s);
  r.Bottom = ToIntInString(s, 1);
  DropFirstWord(s);
  r.Right = ToIntInString(s, 1);
  return r;
}

AnsiString TPoint2AnsiString(TPoint p) {
  return IntegerText(p.x) + ' ' + IntegerText(p.y);
}

TPoint AnsiString2TPoint(AnsiString s) {
  TPoint p;
  p.x = ToIntInString(s, 1);
  DropFirstWord(s);
  p.y = ToIntInString(s, 1);
  return p;
}

AnsiString RectToString(TRect r, const AnsiString& sep) {
  // Order is Left, Top, Right, Bottom, each followed by the separator, so a rectangle 1,2,3,4 with
  // ";" gives "1;2;3;4;" with a trailing separator.
  return IntegerText(r.Left) + sep + IntegerText(r.Top) + sep + IntegerText(r.Right) + sep +
         IntegerText(r.Bottom) + sep;
}

TRect StringToRect(const AnsiString& s, const AnsiString& sep) {
  using quarvel::ConvertTextToInteger;
  return TRect(ConvertTextToInteger(EltNo(1, s, sep)), ConvertTextToInteger(EltNo(2, s, sep)),
               ConvertTextToInteger(EltNo(3, s, sep)), ConvertTextToInteger(EltNo(4, s, sep)));
}

AnsiString RectToString(TRectf r, const AnsiString& sep) {
  using quarvel::FloatToShortestText;
  return FloatToShortestText(r.left) + sep + FloatToShortestText(r.top) + sep +
         FloatToShortestText(r.right) + sep + FloatToShortestText(r.bottom) + sep;
}

TRectf StringToRectf(const AnsiString& s, const AnsiString& sep) {
  // Each edge goes into its own variable so the elements are converted in order 1 to 4; as
  // constructor arguments their order of evaluation would be unspecified.
  const auto edge = [&](int n) { return static_cast<float>(StringToFloat(EltNo(n, s, sep))); };
  const float left = edge(1);
  const float top = edge(2);
  const float right = edge(3);
  const float bottom = edge(4);
  return TRectf(left, top, right, bottom);
}

AnsiString PointToString(TPoint p, const AnsiString& sep) {
  return IntegerText(p.x) + sep + IntegerText(p.y) + sep;
}

AnsiString PointToString(TPointf p, const AnsiString& sep) {
  return quarvel::FloatToShortestText(p.x) + sep + quarvel::FloatToShortestText(p.y) + sep;
}

TPointf StringToPointf(const AnsiString& s, const AnsiString& sep) {
  const float x = static_cast<float>(StringToFloat(EltNo(1, s, sep)));
  const float y = static_cast<float>(StringToFloat(EltNo(2, s, sep)));
  return TPointf{x, y};
}

UnicodeString CompressIntVect(const std::vector<int>& values, const UnicodeString& sep) {
  UnicodeString text;
  for (const int value : values) {
    // The separator goes only between elements: {1, -2} with "," gives "1,-2", and an empty vector
    // gives an empty text.
    if (!text.empty()) text += sep;
    // Sixteen characters hold any 32-bit int, "-2147483648" included.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    text += quarvel::AsciiToUnicode(buffer);
  }
  return text;
}

std::vector<int> DecompressIntVect(const UnicodeString& s, const UnicodeString& sep) {
  std::vector<int> values;
  for (const std::u16string_view element : quarvel::SplitSeparatedList(s, sep)) {
    // Non-ASCII characters become '?' here, which the conversion rejects as it should.
    values.push_back(quarvel::ConvertTextToInteger(quarvel::UnicodeToAnsi(element)));
  }
  return values;
}

UnicodeString CompressBoolVect(const std::vector<bool>& values, const UnicodeString& sep) {
  UnicodeString text;
  for (const bool value : values) {
    if (!text.empty()) text += sep;
    text += value ? u"true" : u"false";
  }
  return text;
}

std::vector<bool> DecompressBoolVect(const UnicodeString& s, const UnicodeString& sep) {
  std::vector<bool> values;
  for (const std::u16string_view element : quarvel::SplitSeparatedList(s, sep)) {
    // Only an element exactly equal to "true" gives true; any other text, "True" included, gives
    // false.
    values.push_back(element == u"true");
  }
  return values;
}

AnsiString GetTextMas(const std::map<AnsiString, AnsiString>& map) {
  AnsiString text;
  // One "key value" line per entry, in the map's key order, the form SetTextMas splits at the
  // first blank.
  for (const auto& [key, value] : map) {
    text += key;
    text += ' ';
    text += value;
    text += '\n';
  }
  return text;
}

void SetTextMas(std::map<AnsiString, AnsiString>& map, const AnsiString& text) {
  map.clear();
  // One walk over the text: reading each line by its number would scan the text once per line.
  for (const std::string_view piece : quarvel::SplitSeparatedList(text, '\n')) {
    AnsiString line(piece);
    for (char& c : line) {
      if (c == '\t' || c == '\n') c = ' ';
    }
    line = EffacerMultiBlanc(AnsiString(quarvel::Trim(line, quarvel::Blanks::kControlsAndSpaces)));
    const std::size_t blank = line.find(' ');
    // Without a blank, min(npos, 300) takes the whole line as key, capped at 300 characters, and
    // the value is empty.
    const AnsiString key = line.substr(0, std::min(blank, kMaxMapField));
    // Blank lines, or lines of control characters only, give an empty key and add nothing.
    if (key.empty()) continue;
    const AnsiString value =
        blank == AnsiString::npos ? AnsiString() : line.substr(blank + 1, kMaxMapField);
    map.emplace(key, value);  // a key already present keeps its first value
  }
}
