// The text-to-number and number-to-text conversions under the text utilities.
//
// These stand in for the runtime conversions that the library's readers rely on. They are
// independent of the C locale: the decimal separator is always "." (see
// PlatformDecimalSeparator), so a text written on one machine reads back on any other.
// The readers raise EConvertError on a text that is not a number of the asked kind.
#pragma once

#include <string_view>

#include "platform/core/Errors.h"
#include "platform/core/Types.h"

namespace quarvel {

// The decimal separator of the library's number format: always '.', whatever the host's
// locale, so stored texts never change meaning between machines.
char PlatformDecimalSeparator();

// Reads a decimal 32-bit signed integer: optional blanks around, an optional "+" or "-", then
// at least one digit. Throws EConvertError on anything else or a value out of range.
int ConvertTextToInteger(std::string_view text);

// Reads a floating-point number: optional blanks around, optional sign, digits with at most one
// PlatformDecimalSeparator, optional exponent ("e" or "E", optional sign, digits). At least
// one digit is required. Throws EConvertError otherwise, or when the value overflows.
long double ConvertTextToFloat(std::string_view text);

// The shortest text that reads back as exactly `value` ("1.5", "0.1", "-3", "1e+20"), with
// PlatformDecimalSeparator as the decimal mark.
AnsiString FloatToShortestText(float value);

}  // namespace quarvel
