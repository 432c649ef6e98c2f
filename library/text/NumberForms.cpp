// Text forms of numbers: versions, floats, checked integers, grouped digits, Roman numerals.
#include <array>
#include <cstdio>

#include "library/text/Bo_chn1.h"
#include "library/text/NumberText.h"

namespace {

// Roman groups of one decimal digit, by place: units, tens, hundreds.
constexpr std::array<std::array<const char*, 10>, 3> kRomanGroups = {{
    {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
    {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
    {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
}};

}  // namespace

int CompareVersion(const AnsiString& a, const AnsiString& b) {
  if (NombreElts(a, '.') != 4 || NombreElts(b, '.') != 4) return -2;
  for (int n = 1; n <= 4; ++n) {
    const int left = quarvel::ConvertTextToInteger(EltNo(n, a, '.'));
    const int right = quarvel::ConvertTextToInteger(EltNo(n, b, '.'));
    if (left < right) return -1;
    if (left > right) return 1;
  }
  return 0;
}

long double StringToFloat(const AnsiString& s) {
  if (s.empty()) return 0;
  AnsiString text = s;
  const std::size_t mark = text.find_last_of(".,");
  if (mark != AnsiString::npos) text[mark] = quarvel::PlatformDecimalSeparator();
  return quarvel::ConvertTextToFloat(text);
}

long double StringToFloat(const UnicodeString& s) {
  // Characters outside Windows-1252 become '?', which the conversion rejects.
  return StringToFloat(quarvel::UnicodeToAnsi(s));
}

bool IsNumeric(const AnsiString& s) {
  if (EffBlancs(s).empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsCharNum(c)) continue;
    if (i == 0 && (c == '+' || c == '-')) continue;
    return false;
  }
  return true;
}

int StrToValue(AnsiString s, int def) {
  if (!IsNumeric(s)) return def;
  // A lone sign has no digits to read.
  if (s.size() == 1 && !IsCharNum(s[0])) return def;
  // The conversion reads the sign itself, which keeps -2147483648 within range.
  return quarvel::ConvertTextToInteger(s);
}

AnsiString SeparateurMillier(int value, char sep) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%i", value);
  std::string_view digits = buffer;
  // The sign is kept apart so that it stays in front of the first group.
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);

  AnsiString result;
  while (digits.size() >= 4) {
    AnsiString group(digits.substr(digits.size() - 3));
    digits.remove_suffix(3);
    if (!digits.empty()) group.insert(group.begin(), sep);
    result.insert(0, group);
  }
  result.insert(0, digits);
  if (negative) result.insert(result.begin(), '-');
  return result;
}

AnsiString NombreRomain(const AnsiString& digits) {
  if (digits.empty() || digits.size() > 3) return {};
  for (const char c : digits) {
    if (!IsCharNum(c)) return {};
  }
  AnsiString roman;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t place = digits.size() - 1 - i;  // 2 hundreds, 1 tens, 0 units
    roman += kRomanGroups[place][static_cast<std::size_t>(digits[i] - '0')];
  }
  return roman;
}
