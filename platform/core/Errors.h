#pragma once

#include <stdexcept>

#include "platform/core/Types.h"

// The platform's conversion error: a text that a string-to-number conversion cannot read.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The framework's general exception: a message for the user. what() gives it as UTF-8.
class Exception : public std::runtime_error {
 public:
  // The exception with `message`.
  explicit Exception(const UnicodeString& message)
      : std::runtime_error(quarvel::UnicodeToUtf8(message)) {}
  // The message, read back from what().
  UnicodeString Message() const { return quarvel::Utf8ToUnicode(what()); }
};
