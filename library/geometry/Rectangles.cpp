// Float-point helpers, integer rectangle tests, and the bounding and clipped rectangles.
#include <algorithm>
#include <climits>
#include <cmath>

#include "library/geometry/Bo_gdi.h"

TRectf RectToRectf(TRect r) {
  return TRectf(r);
}

TRectf CalculBoundingRect(TRectf a, TRectf b) {
  // Assumes both rectangles are normalised; the result covers both of them.
  return TRectf(MinFloat(a.left, b.left), MinFloat(a.top, b.top), MaxFloat(a.right, b.right),
                MaxFloat(a.bottom, b.bottom));
}

TPointf GetLineCenter(TPointf a, TPointf b) {
  return TPointf{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double GetLineAngle(TPointf a, TPointf b) {
  constexpr double kQuarterTurn = 1.570795;
  // A vertical line gives a quarter turn, positive when b lies above or level with a (y grows
  // downwards); equal points give the positive value.
  if (a.x == b.x) return b.y <= a.y ? kQuarterTurn : -kQuarterTurn;
  // The sign is flipped because y grows downwards: a = (0, 0), b = (1, -1) gives atan(1), a
  // quarter of pi. Swapping a and b gives the same angle.
  return -std::atan((static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x));
}

TPointf GetPointRot(TPointf p, TPointf centre, double angle) {
  const double dx = static_cast<double>(p.x) - centre.x;
  const double dy = static_cast<double>(p.y) - centre.y;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Turns counter-clockwise on screen, matching GetLineAngle: p = (1, 0) about (0, 0) by a quarter
  // turn gives (0, -1).
  return TPointf{static_cast<float>(centre.x + dx * c + dy * s),
                 static_cast<float>(centre.y - dx * s + dy * c)};
}

bool PtInRectLongInt(TPoint p, TPoint origin, TPoint size) {
  // Both ends included: origin (0, 0) and size (10, 10) contain (10, 10).
  return origin.x <= p.x && p.x <= static_cast<long>(origin.x) + size.x && origin.y <= p.y &&
         p.y <= static_cast<long>(origin.y) + size.y;
}

bool IntersectionLigneLigneLongInt(long x1, long x2, long y, long x, long y1, long y2) {
  // Crossing of the horizontal segment x1..x2 at height y with the vertical segment y1..y2 at x,
  // ends included; expects x1 <= x2 and y1 <= y2.
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool IntersectionRectVideLongInt(const TPoint& origin1, const TPoint& size1, const TPoint& origin2,
                                 const TPoint& size2, TPoint* origin, TPoint* size) {
  // The overlap is written out even when it is empty.
  const long left = std::max(origin1.x, origin2.x);
  const long top = std::max(origin1.y, origin2.y);
  const long right =
      std::min(static_cast<long>(origin1.x) + size1.x, static_cast<long>(origin2.x) + size2.x);
  const long bottom =
      std::min(static_cast<long>(origin1.y) + size1.y, static_cast<long>(origin2.y) + size2.y);
  if (origin != nullptr) *origin = TPoint(static_cast<int>(left), static_cast<int>(top));
  if (size != nullptr)
    *size = TPoint(static_cast<int>(right - left), static_cast<int>(bottom - top));
  // True only for a negative extent; rectangles that touch give a zero size and false: (0, 0,
  // 10×10) and (10, 0, 5×5) give size (0, 5).
  return right - left < 0 || bottom - top < 0;
}

bool IntersectRectVide(const RECT& a, const RECT& b) {
  return IntersectionRectVideLongInt(
      TPoint(a.left, a.top), TPoint(a.right - a.left, a.bottom - a.top), TPoint(b.left, b.top),
      TPoint(b.right - b.left, b.bottom - b.top), nullptr, nullptr);
}

bool IsStrictRectIn(const RECT& inner, const RECT& outer) {
  // Inclusive despite the name: shared edges still count as inside.
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void SetNonNulRect(RECT& r) {
  // A zero width or height is widened to 1; a negative one is left as is.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
}

void NormaliseRectangle(TRect& r) {
  Normalize(r);
}

bool IsInPoly(TPoint* points, int count, TPoint p) {
  // WINDING counts overlapping loops as inside; the region is freed before returning, and a failed
  // region gives false.
  const HRGN region = CreatePolygonRgn(points, count, WINDING);
  if (region == nullptr) return false;
  const bool inside = PtInRegion(region, p.x, p.y) != 0;
  DeleteObject(region);
  return inside;
}

void SurfaceMax(TPoint a, TPoint b, TPoint c, TPoint d, TPoint* min, TPoint* max) {
  TPoint low = a;
  TPoint high = a;
  for (const TPoint& p : {b, c, d}) {
    low.x = std::min(low.x, p.x);
    low.y = std::min(low.y, p.y);
    high.x = std::max(high.x, p.x);
    high.y = std::max(high.y, p.y);
  }
  if (min != nullptr) *min = low;
  if (max != nullptr) *max = high;
}

bool IsInRectEnglobant(TPoint* pts, TPoint p) {
  if (pts == nullptr) return false;
  TPoint low, high;
  // `pts` must hold at least three points; pts[2] is passed twice, so the box covers three points.
  // PtInRect leaves out the right and bottom edges.
  SurfaceMax(pts[0], pts[1], pts[2], pts[2], &low, &high);
  const RECT r{low.x, low.y, high.x, high.y};
  return PtInRect(&r, p) != 0;
}

namespace {

// One edge over three coordinates, 0 counting as absent: the first non-zero value replaces the
// start, a later one replaces the edge when it is smaller (lowest) or greater.
int Edge(int a, int b, int c, bool lowest) {
  // Edge(0, 5, 3, true) gives 3; three zeros give 0. For the greatest edge the start is 0, so
  // Edge(0, -2, -5, false) gives 0.
  int edge = lowest ? INT_MAX : 0;
  if (a != 0) edge = a;
  for (const int v : {b, c})
    if (v != 0 && (lowest ? v < edge : v > edge)) edge = v;
  return lowest && edge == INT_MAX ? 0 : edge;
}

}  // namespace

void CalcSurface(RECT& out, const TPoint& a, const TPoint& b, const TPoint& c) {
  out = RECT{Edge(a.x, b.x, c.x, true), Edge(a.y, b.y, c.y, true), Edge(a.x, b.x, c.x, false),
             Edge(a.y, b.y, c.y, false)};
}

void GetRectIn(RECT& r, const RECT& limit) {
  // When limit lies inside r, r shrinks to limit; when r lies inside limit, r stays; disjoint
  // rectangles give all zeros; otherwise r becomes the overlap.
  if (IsStrictRectIn(limit, r)) {
    r = limit;
  } else if (IsStrictRectIn(r, limit)) {
    return;
  } else if (IntersectRectVide(r, limit)) {
    r = RECT{0, 0, 0, 0};
  } else {
    r = RECT{std::max(r.left, limit.left), std::max(r.top, limit.top),
             std::min(r.right, limit.right), std::min(r.bottom, limit.bottom)};
  }
}

TRectf GetMaxRectf(TRectf a, TRectf b) {
  // Same union as CalculBoundingRect, here through std::min and std::max.
  return TRectf(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}
