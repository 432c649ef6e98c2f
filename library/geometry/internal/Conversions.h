// Private to library/geometry: the two float-to-integer rules of the unit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quarvel::geometry {

// Saturates at the 32-bit limits; NaN gives 0.
inline std::int32_t Saturate(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(whole);
}

// Truncation toward zero.
inline std::int32_t Truncate(double v) {
  return Saturate(std::trunc(v));
}

// Rounding to the nearest integer, halves to the even neighbour, whatever the floating-point
// environment's rounding mode.
inline std::int32_t RoundHalfEven(double v) {
  const double below = std::floor(v);
  const double fraction = v - below;
  double whole = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) whole = below + 1.0;
  return Saturate(whole);
}

}  // namespace quarvel::geometry
