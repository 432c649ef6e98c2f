// The float value types, their persistent wrappers and the mixed operators of Lpoint.
#include <cmath>

#include "library/geometry/Bo_gdi.h"
#include "library/geometry/Lpoint.h"
#include "library/geometry/internal/Conversions.h"
#include "platform/gui/Gdi.h"

using quarvel::geometry::RoundHalfEven;
using quarvel::geometry::Truncate;

namespace {

// The centre of a float rectangle (TRectf and TRECT share their edge names).
template <typename Rect>
TPointf CentreOf(const Rect& r) {
  // Goes through Width and Height, so it reads the edges by name whatever order a type stores them
  // in.
  return TPointf{r.left + r.Width() / 2, r.top + r.Height() / 2};
}

// Moves a float rectangle so that its centre is `p`, keeping its size.
template <typename Rect>
void MoveCentre(Rect& r, TPointf p) {
  // Width and height are read before any edge moves; after left changes, Width() would give a
  // different value.
  const float width = r.Width();
  const float height = r.Height();
  r.left = p.x - width / 2;
  r.right = r.left + width;
  r.top = p.y - height / 2;
  r.bottom = r.top + height;
}

}  // namespace

// --- TRectf ---

TRectf::TRectf(const TRect& r)
    : TRectf(static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Right),
             static_cast<float>(r.Bottom)) {}

TRectf::TRectf(const TPoint& topLeft, const TPoint& bottomRight)
    : TRectf(static_cast<float>(topLeft.x), static_cast<float>(topLeft.y),
             static_cast<float>(bottomRight.x), static_cast<float>(bottomRight.y)) {}

TRectf::TRectf(const TPointf& topLeft, const TPointf& bottomRight)
    : TRectf(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

// Each edge is rounded half to even: 2.5 gives 2, 3.5 gives 4.
TRect TRectf::Rect() const {
  return TRect(RoundHalfEven(left), RoundHalfEven(top), RoundHalfEven(right),
               RoundHalfEven(bottom));
}

TRect TRectf::Poignee() const {
  const int l = RoundHalfEven(left);
  const int t = RoundHalfEven(top);
  // A 7 by 7 square anchored at the rounded top-left, whatever the rectangle's size.
  return TRect(l, t, l + 7, t + 7);
}

bool TRectf::operator==(const TRectf& other) const {
  // Exact float comparison, with no tolerance.
  return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

TPointf TRectf::GetCentre() const {
  return CentreOf(*this);
}

void TRectf::SetCentre(TPointf p) {
  MoveCentre(*this, p);
}

void TRectf::GetPolyRotation(TPointf* out, double angle, TPointf) const {
  // `out` must hold four points; they come out top-left, top-right, bottom-right, bottom-left,
  // each turned about the rectangle's centre by GetPointRot.
  if (out == nullptr) return;
  const TPointf centre = GetCentre();
  const TPointf corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i)
    out[i] = GetPointRot(corners[i], centre, angle);
}

// --- TPOINT ---

TPOINT& TPOINT::operator=(const TPointf& p) {
  x = p.x;
  y = p.y;
  return *this;
}

void TPOINT::Assign(TPersistent* Source) {
  // A null source, or one that is not a TPOINT, leaves the point unchanged.
  if (const auto* point = dynamic_cast<const TPOINT*>(Source)) {
    x = point->x;
    y = point->y;
  }
}

// --- TRECT ---

TRECT::TRECT(TRect r)
    : TRECT(static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Right),
            static_cast<float>(r.Bottom)) {}

// Starting from the zero rectangle means a null `other` leaves all four edges at 0.
TRECT::TRECT(TRECT* other) : TRECT(0, 0, 0, 0) {
  Copier(other);
}

TRECT& TRECT::operator=(const TRectf& r) {
  left = r.left;
  top = r.top;
  right = r.right;
  bottom = r.bottom;
  return *this;
}

void TRECT::Copier(TRECT* other) {
  if (other == nullptr) return;
  left = other->left;
  top = other->top;
  right = other->right;
  bottom = other->bottom;
}

void TRECT::Assign(TPersistent* Source) {
  // A source that is not a TRECT casts to null, which Copier ignores.
  Copier(dynamic_cast<TRECT*>(Source));
}

TRECT* TRECT::operator*(const float& f) const {
  // Each call returns a new heap object that the caller has to delete; the same holds for
  // operator+.
  return new TRECT(left * f, top * f, right * f, bottom * f);
}

TRECT* TRECT::operator+(const TPoint& d) const {
  return new TRECT(left + static_cast<float>(d.x), top + static_cast<float>(d.y),
                   right + static_cast<float>(d.x), bottom + static_cast<float>(d.y));
}

void TRECT::Operation(TRectf d) {
  // Each edge moves by its own amount, so d can shift or resize: d built as (1, 0, 1, 0) moves the
  // rectangle one unit to the right.
  left += d.left;
  top += d.top;
  right += d.right;
  bottom += d.bottom;
}

TPointf TRECT::GetCentre() const {
  return CentreOf(*this);
}

void TRECT::SetCentre(TPointf p) {
  MoveCentre(*this, p);
}

// --- Free operators ---

void TranslatePtLongInt(TPoint& p, TPoint origin, float zoom, POINT* offset) {
  // Scales, then subtracts the origin: p.x = 10, zoom 2, origin.x 5, offset.x 1 gives 20 - 5 + 2 =
  // 17, truncated toward zero.
  double x = static_cast<double>(p.x) * zoom - origin.x;
  double y = static_cast<double>(p.y) * zoom - origin.y;
  if (offset != nullptr) {
    x += static_cast<double>(offset->x) * zoom;
    y += static_cast<double>(offset->y) * zoom;
  }
  p = TPoint(Truncate(x), Truncate(y));
}

TPoint TranslateLongInt(TPoint a, TPoint origin, float zoom, POINT* offset) {
  // Undoes TranslatePtLongInt: (17 + 5) / 2 - 1 = 10 with the same arguments, up to truncation.
  double x = (static_cast<double>(a.x) + origin.x) / zoom;
  double y = (static_cast<double>(a.y) + origin.y) / zoom;
  if (offset != nullptr) {
    x -= offset->x;
    y -= offset->y;
  }
  return TPoint(Truncate(x), Truncate(y));
}

void Normalize(TRect& r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
}

void Normalize(RECT& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

TPoint operator/(TPoint p, float f) {
  // Divided in double, then truncated toward zero: (7, -7) / 2 gives (3, -3).
  return TPoint(Truncate(static_cast<double>(p.x) / f), Truncate(static_cast<double>(p.y) / f));
}

TRect operator/(TRect r, float f) {
  return TRect(Truncate(static_cast<double>(r.Left) / f), Truncate(static_cast<double>(r.Top) / f),
               Truncate(static_cast<double>(r.Right) / f),
               Truncate(static_cast<double>(r.Bottom) / f));
}

RECT operator*(RECT r, float f) {
  return RECT{Truncate(static_cast<double>(r.left) * f), Truncate(static_cast<double>(r.top) * f),
              Truncate(static_cast<double>(r.right) * f),
              Truncate(static_cast<double>(r.bottom) * f)};
}

POINT operator*(POINT p, float f) {
  return POINT{Truncate(static_cast<double>(p.x) * f), Truncate(static_cast<double>(p.y) * f)};
}

TPoint operator*(TPoint p, float f) {
  // Multiplied in float, unlike the RECT and POINT forms, which work in double.
  const float x = static_cast<float>(p.x) * f;
  const float y = static_cast<float>(p.y) * f;
  return TPoint(Truncate(x), Truncate(y));
}

TPoint operator*(TPoint a, TPoint b) {
  // Component by component, not a dot product.
  return TPoint(a.x * b.x, a.y * b.y);
}
TPoint operator+(TPoint a, TPoint b) {
  return TPoint(a.x + b.x, a.y + b.y);
}
TPoint operator-(TPoint a, TPoint b) {
  return TPoint(a.x - b.x, a.y - b.y);
}
TPoint operator+(TPoint p, int n) {
  return TPoint(p.x + n, p.y + n);
}

TPoint operator+(TPoint p, TFPoint d) {
  // Truncated toward zero after the add: (1, 1) + (-1.5, 0.5) gives (0, 1).
  return TPoint(Truncate(static_cast<double>(p.x) + d.x), Truncate(static_cast<double>(p.y) + d.y));
}

TPoint operator-(TPoint p, TFPoint d) {
  return TPoint(Truncate(static_cast<double>(p.x) - d.x), Truncate(static_cast<double>(p.y) - d.y));
}

RECT operator+(RECT r, TPoint d) {
  return RECT{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
}

TRect operator+(TRect r, TPoint d) {
  return TRect(r.Left + d.x, r.Top + d.y, r.Right + d.x, r.Bottom + d.y);
}

TRect operator-(TRect r, TPoint d) {
  return TRect(r.Left - d.x, r.Top - d.y, r.Right - d.x, r.Bottom - d.y);
}

bool operator==(POINT a, POINT b) {
  return a.x == b.x && a.y == b.y;
}
bool operator!=(TPoint a, TPoint b) {
  return a.x != b.x || a.y != b.y;
}
bool operator==(RECT a, RECT b) {
  // EqualRect compares all four edges.
  return EqualRect(&a, &b) != 0;
}

void SetRectPtSize(RECT& r, long x, long y, long cx, long cy) {
  // x + cx and y + cy are summed in long before being narrowed to 32 bits.
  r = RECT{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
           static_cast<std::int32_t>(x + cx), static_cast<std::int32_t>(y + cy)};
}
