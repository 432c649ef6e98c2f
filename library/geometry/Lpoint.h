// Lpoint: the float point and rectangle value types of the library.
//
// Layout units are single-precision floats with the y axis pointing down. `TRectf` keeps its
// edges in the order left, top, bottom, right; its constructors still take left, top, right,
// bottom. This header holds the value types only; their arithmetic joins them here.
#pragma once

// A point in fractional layout units.
struct TPointf {
  float x;  // horizontal, growing to the right
  float y;  // vertical, growing downwards
};

// A rectangle in fractional layout units. The default constructor leaves the edges unset.
struct TRectf {
  float left;    // left edge
  float top;     // top edge
  float bottom;  // bottom edge, stored before right
  float right;   // right edge

  TRectf() = default;
  // The rectangle from (l, t) to (r, b).
  constexpr TRectf(float l, float t, float r, float b) : left(l), top(t), bottom(b), right(r) {}
  // right - left.
  constexpr float Width() const { return right - left; }
  // bottom - top.
  constexpr float Height() const { return bottom - top; }
};
