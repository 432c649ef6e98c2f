#include "library/text/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "library/text/Bo_chn1.h"
#include "platform/core/TextHelpers.h"

namespace quarvel {
namespace {

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

char PlatformDecimalSeparator() {
  return '.';
}

int ConvertTextToInteger(std::string_view text) {
  std::string_view rest = quarvel::Trim(text, quarvel::Blanks::kSpaces);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) ThrowNotInteger(text);
  // The magnitude is gathered in 64 bits so that -2147483648 reads back like every other value.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t magnitude = 0;
  for (const char c : rest) {
    if (!IsCharNum(c)) ThrowNotInteger(text);
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) ThrowNotInteger(text);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int>::max()) ThrowNotInteger(text);
  return static_cast<int>(value);
}

long double ConvertTextToFloat(std::string_view text) {
  const std::string_view body = quarvel::Trim(text, quarvel::Blanks::kSpaces);
  std::string_view rest = body;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // Check the shape first: from_chars alone would accept "inf", "nan" and stop at the first
  // character it does not know instead of rejecting the whole text.
  std::string normal;
  normal.reserve(rest.size());
  std::size_t i = 0;
  int mantissaDigits = 0;
  for (; i < rest.size() && IsCharNum(rest[i]); ++i, ++mantissaDigits)
    normal += rest[i];
  if (i < rest.size() && rest[i] == PlatformDecimalSeparator()) {
    normal += '.';
    for (++i; i < rest.size() && IsCharNum(rest[i]); ++i, ++mantissaDigits)
      normal += rest[i];
  }
  if (mantissaDigits == 0) ThrowNotFloat(text);
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) normal += rest[i++];
    int exponentDigits = 0;
    for (; i < rest.size() && IsCharNum(rest[i]); ++i, ++exponentDigits)
      normal += rest[i];
    if (exponentDigits == 0) ThrowNotFloat(text);
  }
  if (i != rest.size()) ThrowNotFloat(text);

  // The "C" locale makes the conversion ignore the host's decimal point; the shape check above
  // already guarantees that the whole text is one number.
  static const locale_t kCLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (kCLocale == static_cast<locale_t>(0)) {
    long double parsed = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
    if (result.ec != std::errc()) ThrowNotFloat(text);
    return negative ? -parsed : parsed;
  }
  errno = 0;
  const long double value = strtold_l(normal.c_str(), nullptr, kCLocale);
  // Underflow reads as zero (or the nearest tiny value), as the runtime's conversion does;
  // overflow is an error.
  if (errno == ERANGE && std::isinf(value)) ThrowNotFloat(text);
  return negative ? -value : value;
}

AnsiString FloatToShortestText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  AnsiString text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = PlatformDecimalSeparator();
  }
  return text;
}

}  // namespace quarvel
