#pragma once

#include <stdexcept>

// The platform's conversion error: a text that a string-to-number conversion cannot read.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
