// Lpoint: the float point and rectangle value types of the library, their persistent
// wrappers, and the operators that mix integer points with zoom factors and float offsets.
//
// Layout units are single-precision floats with the y axis pointing down; device pixels are
// the platform's 32-bit TPoint / TRect. Float-to-integer conversions follow one of two rules,
// named at each operation: truncation toward zero, or rounding to nearest with halves to even.
// Both saturate at the limits of a 32-bit integer (a NaN becomes 0) instead of overflowing.
#pragma once

#include "platform/core/Classes.h"
#include "platform/core/Types.h"

// A point in fractional layout units.
struct TPointf {
  float x;  // horizontal, growing to the right
  float y;  // vertical, growing downwards
};

// A point of the same shape as TPointf, used by the float rotation and the mixed operators.
struct TFPoint {
  float x;  // horizontal, growing to the right
  float y;  // vertical, growing downwards
};

// A rectangle in fractional layout units. The edges are stored in the order left, top,
// bottom, right; every constructor takes left, top, right, bottom. The default constructor
// leaves the edges unset.
struct TRectf {
  float left;    // the left edge
  float top;     // the top edge
  float bottom;  // stored before right
  float right;   // the right edge

  TRectf() = default;
  TRectf(const TRect& r);  // NOLINT: implicit, as the framework's
  // The rectangle from its top-left and bottom-right corners, or from its four edges.
  TRectf(const TPoint& topLeft, const TPoint& bottomRight);
  TRectf(const TPointf& topLeft, const TPointf& bottomRight);
  constexpr TRectf(float l, float t, float r, float b) : left(l), top(t), bottom(b), right(r) {}

  // right - left and bottom - top: negative for an inverted rectangle.
  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  // Each edge rounded to nearest, halves to even.
  TRect Rect() const;
  // The 7 x 7 handle at the top-left corner (the corner rounded to nearest, halves to even).
  TRect Poignee() const;
  // Exact comparison of the four edges.
  bool operator==(const TRectf& other) const;
  bool operator!=(const TRectf& other) const { return !(*this == other); }
  // The centre point, (left + Width() / 2, top + Height() / 2).
  TPointf GetCentre() const;
  // Moves the rectangle so that its centre is p, keeping its size.
  void SetCentre(TPointf p);
  // Writes the corners (left, top), (right, top), (right, bottom), (left, bottom), each turned
  // by `angle` radians about the centre (GetPointRot of Bo_gdi). The third argument is not
  // used: the rotation is always about the centre.
  void GetPolyRotation(TPointf* out, double angle, TPointf unused) const;
};

// A persistent float point; class name "TPOINT".
class TPOINT : public TPersistent {
 public:
  // The point (ax, ay).
  TPOINT(float ax, float ay) : x(ax), y(ay) {}
  // The point as a TPointf value.
  TPointf GetTPoint() const { return TPointf{x, y}; }
  // Takes x and y from `p`.
  TPOINT& operator=(const TPointf& p);
  // Copies x and y from a TPOINT; any other source, or none, changes nothing.
  void Assign(TPersistent* Source) override;

  float x;  // horizontal, growing to the right
  float y;  // vertical, growing downwards
};

// A persistent float rectangle, edges stored left, top, right, bottom; class name "TRECT".
class TRECT : public TPersistent {
 public:
  // The rectangle of the four edges left, top, right, bottom, or of an integer rectangle.
  TRECT(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  explicit TRECT(TRect r);
  // A copy of `other` (a null one gives an empty rectangle at the origin).
  explicit TRECT(TRECT* other);

  // The rectangle as a TRectf value.
  TRectf GetTRect() const { return TRectf(left, top, right, bottom); }
  // right - left and bottom - top: negative for an inverted rectangle.
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  // Takes the four edges of `r`.
  TRECT& operator=(const TRectf& r);
  // Copies the four edges of `other`; a null one changes nothing.
  void Copier(TRECT* other);
  // Copies the four edges of a TRECT; any other source, or none, changes nothing.
  void Assign(TPersistent* Source) override;
  // A new rectangle with every edge times f; the caller owns it and deletes it.
  TRECT* operator*(const float& f) const;
  // A new rectangle moved by d; the caller owns it and deletes it.
  TRECT* operator+(const TPoint& d) const;
  // Adds d's left, top, right and bottom to this rectangle's, in place.
  void Operation(TRectf d);
  // The centre point; setting it moves the rectangle, keeping its size.
  TPointf GetCentre() const;
  void SetCentre(TPointf p);

  float left;    // the left edge
  float top;     // the top edge
  float right;   // the right edge
  float bottom;  // the bottom edge
};

// p = p * zoom - origin (+ offset * zoom when offset is given), computed in floating point and
// truncated once.
void TranslatePtLongInt(TPoint& p, TPoint origin, float zoom, POINT* offset);
// The inverse: (a + origin) / zoom (- offset when given), truncated.
TPoint TranslateLongInt(TPoint a, TPoint origin, float zoom, POINT* offset);
// Swaps left/right and top/bottom where they are inverted.
void Normalize(TRect& r);
void Normalize(RECT& r);

// Coordinates divided or multiplied, truncated.
TPoint operator/(TPoint p, float f);
TRect operator/(TRect r, float f);
RECT operator*(RECT r, float f);
POINT operator*(POINT p, float f);
// Each product first stored as a 32-bit float, then truncated.
TPoint operator*(TPoint p, float f);
// Component by component, in integers.
TPoint operator*(TPoint a, TPoint b);
TPoint operator+(TPoint a, TPoint b);
TPoint operator-(TPoint a, TPoint b);
TPoint operator+(TPoint p, int n);  // n added to x and y
// Computed in floating point, truncated.
TPoint operator+(TPoint p, TFPoint d);
TPoint operator-(TPoint p, TFPoint d);
// The rectangle moved by the point.
RECT operator+(RECT r, TPoint d);
TRect operator+(TRect r, TPoint d);
TRect operator-(TRect r, TPoint d);
// Exact comparison of x and y.
bool operator==(POINT a, POINT b);
bool operator!=(TPoint a, TPoint b);
// The platform's EqualRect.
bool operator==(RECT a, RECT b);
// r = (x, y, x + cx, y + cy).
void SetRectPtSize(RECT& r, long x, long y, long cx, long cy);
