#include "library/text/NumberText.h"

#include <algorithm>
#include <charconv>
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

// Of a number text in the checked shape (digits, ".", "e", exponent) that is out of the range of
// long double: true when it is too large rather than too small. The power of ten of its first
// significant digit decides.
bool IsAboveRange(std::string_view normal) {
  const std::size_t e = std::min(normal.find('e'), normal.size());
  const std::string_view mantissa = normal.substr(0, e);
  std::string_view exponentText = normal.substr(std::min(e + 1, normal.size()));
  const bool negativeExponent = exponentText.starts_with('-');
  if (!exponentText.empty() && (exponentText.front() == '+' || negativeExponent)) {
    exponentText.remove_prefix(1);
  }
  long long exponent = 0;
  const auto parsed =
      std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (parsed.ec == std::errc::result_out_of_range) return !negativeExponent;
  if (negativeExponent) exponent = -exponent;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  const long long power = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
  return power + exponent >= 0;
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

  // from_chars reads "." whatever the host's locale; the shape check above already guarantees
  // that the whole text is one number.
  long double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero, as the runtime's conversion does; overflow is an error.
    if (IsAboveRange(normal)) ThrowNotFloat(text);
    value = 0;
  } else if (result.ec != std::errc()) {
    ThrowNotFloat(text);
  }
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
