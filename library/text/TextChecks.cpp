// General string operations: small tests, conversions and file-name checks.
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "platform/core/Errors.h"
#include "platform/core/TextHelpers.h"

namespace {

// The platform's string-to-integer conversion: blanks around the number are allowed, an
// optional sign, decimal digits, within the 32-bit range; anything else is a conversion error.
int ToInteger(std::string_view text) {
  std::string_view digits = quarvel::Trim(text, quarvel::Blanks::kSpaces);
  // from_chars does not accept '+', so one leading plus is stripped here. A second one, as in
  // "++5", is still in front and makes the text rejected.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole trimmed text must be consumed without a long long overflow; the int range is checked
  // afterwards. An empty or blank text throws.
  const bool whole = !digits.empty() && error == std::errc() &&
                     end == digits.data() + digits.size() && digits.front() != '+';
  if (!whole || value < INT_MIN || value > INT_MAX) {
    throw EConvertError("'" + AnsiString(text) + "' n'est pas une valeur enti\xE8re correcte");
  }
  return static_cast<int>(value);
}

}  // namespace

char* LtoA(long n, char* buf) {
  char digits[24];
  // 24 bytes hold any 64-bit long with its sign; the digits are then copied into buf with a
  // terminator.
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  std::memcpy(buf, digits, length);
  buf[length] = '\0';
  return buf;
}

bool IsCharNum(char c) {
  return c >= '0' && c <= '9';
}

bool IsChnNum(const char* s) {
  const std::string_view text = quarvel::ViewOf(s);
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsCharNum(c)) return false;
  }
  return true;
}

bool UniquementChiffre(const AnsiString& s, char allowed) {
  for (const char c : s) {
    // '\0' as `allowed` means no extra character is accepted. An empty text gives true.
    if (!IsCharNum(c) && (allowed == '\0' || c != allowed)) return false;
  }
  return true;
}

bool ExisteControl(const char* s, int n) {
  if (s == nullptr) return false;
  for (int i = 0; i < n && s[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Scans at most n characters, stopping early at the terminator; bytes below 0x20 and DEL count
    // as control characters.
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool LieuVide(const AnsiString& s) {
  // True for the empty text or one made only of dots.
  return s.find_first_not_of('.') == AnsiString::npos;
}

AnsiString ChaineOrdreInverse(AnsiString s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') {
      // Upper-case letters and digits each run backwards ("AB1" gives "ZY8"). Every other
      // character, lower case included, becomes '~'.
      c = static_cast<char>('Z' - (c - 'A'));
    } else if (IsCharNum(c)) {
      c = static_cast<char>('9' - (c - '0'));
    } else {
      c = '~';
    }
  }
  return s;
}

int NomFichierIncorrect(const char* name, bool /*flag*/) {
  const std::string_view text = quarvel::ViewOf(name);
  if (text.empty()) return -3;
  // Returns -3 for an empty or null name and -1 when it holds any of the listed characters, dot
  // and comma included; otherwise 0. The second parameter is ignored.
  return text.find_first_of("*+,./:\\") == std::string_view::npos ? 0 : -1;
}

bool NomFichierCorrect(UnicodeString& name) {
  return !name.empty() && name.find_first_of(u"\\/:*?\"<>|") == UnicodeString::npos;
}

TRect ExtraitRectCommande(AnsiString s) {
  const auto number = [&s](int n) {
    const AnsiString element = EltNo(n, s, ',');
    // An element that is empty or only blanks reads as 0. Any other element goes through
    // ToInteger, which throws EConvertError on a non-number. The elements are read in the order
    // left, right, top, bottom.
    return element.find_first_not_of(' ') == AnsiString::npos ? 0 : ToInteger(element);
  };
  TRect rect;
  rect.Left = number(1);
  rect.Right = number(2);
  rect.Top = number(3);
  rect.Bottom = number(4);
  return rect;
}
