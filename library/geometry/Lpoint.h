// Lpoint: the float point and rectangle value types of the library.
//
// Layout units are single-precision floats with the y axis pointing down. `TRectf` keeps its
// edges in the order left, top, bottom, right; its constructors still take left, top, right,
// bottom. This header holds the value types only; their arithmetic joins them here.
#pragma once

// A point in fractional layout units.
struct TPointf {
  float x;
  float y;
};

// A rectangle in fractional layout units. The default constructor leaves the edges unset.
struct TRectf {
  float left;
  float top;
  float bottom;  // stored before right
  float right;

  TRectf() = default;
  constexpr TRectf(float l, float t, float r, float b) : left(l), top(t), bottom(b), right(r) {}
  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
};
