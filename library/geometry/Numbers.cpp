// The numeric helpers of Bo_math.
#include <algorithm>
#include <cmath>

#include "library/geometry/Bo_math.h"
#include "library/geometry/internal/Conversions.h"

using quarvel::geometry::Truncate;

float Roundf(float v, int digits) {
  if (v == 0) return 0;
  // `digits` is clamped to 0..9, so 10^digits fits in an int; halves round toward +infinity: 1.25f
  // with one digit gives 13/10 = 1.3, and -1.25f gives -12/10 = -1.2.
  const int m = static_cast<int>(std::pow(10.0, std::clamp(digits, 0, 9)));
  return static_cast<float>(std::floor(static_cast<double>(v) * m + 0.5) / m);
}

long double ArrondiInf10000(long double v) {
  // Truncates toward -infinity to four decimals: 1.23459 gives 1.2345, -1.00001 gives -1.0001.
  return std::floor(v * 10000) * 0.0001L;
}

long double RoundLongDouble(long double v) {
  const long double f = std::floor(v);
  // An exact half rounds down: 2.5 gives 2, 2.6 gives 3, -2.5 gives -3.
  return v - f > 0.5L ? f + 1 : f;
}

void GardeMin(int& kept, bool& initialised, int v) {
  // While `initialised` is false the current `kept` is ignored and v is taken as is.
  kept = initialised ? std::min(kept, v) : v;
  initialised = true;
}

void GardeMax(int& kept, bool& initialised, int v) {
  kept = initialised ? std::max(kept, v) : v;
  initialised = true;
}

TPoint Rotation0(TPoint p, float a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  // Rotation about the origin by `a` radians; both results are truncated toward zero.
  return TPoint(Truncate(p.x * c - p.y * s), Truncate(p.x * s + p.y * c));
}

TFPoint FRotation0(TFPoint p, float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return TFPoint{p.x * c - p.y * s, p.x * s + p.y * c};
}

bool ValeurCompriseEntre(float v, float low, float high) {
  constexpr double kTolerance = 0.00001;
  // Both ends are included, each widened by 0.00001.
  return low - kTolerance <= v && v <= high + kTolerance;
}

void OrdonneLong(long* a, long* b) {
  if (a != nullptr && b != nullptr && *a > *b) std::swap(*a, *b);
}

long Puissance(long base, short exponent) {
  // The product is kept unsigned, so overflow wraps; an exponent of 0 or less gives 1.
  unsigned long result = 1;
  for (short i = 0; i < exponent; ++i)
    result *= static_cast<unsigned long>(base);
  return static_cast<long>(result);
}

int CalculGen(int sosa) {
  int generation = 0;
  // Counts halvings down to 1, i.e. floor(log2): 1 gives 0, 2 and 3 give 1, 8 to 15 give 3; values
  // up to 1 give 0.
  while (sosa > 1) {
    sosa /= 2;
    ++generation;
  }
  return generation;
}

bool CotePaternel(int sosa) {
  // Halves down to 2 or 3: 9 → 4 → 2 gives true, 13 → 6 → 3 gives false; 1 gives false.
  while (sosa > 3)
    sosa /= 2;
  return sosa == 2;
}

bool AnnuleSiSupLong(long& v, long max) {
  // Any value outside 0..max is reset to 0 and reported with true.
  if (v > max || v < 0) {
    v = 0;
    return true;
  }
  return false;
}

bool PointIsInRect(TPoint p, RECT r) {
  // Strict comparisons, so a point on any edge counts as outside.
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

float MinFloat(float a, float b) {
  return a < b ? a : b;
}
float MaxFloat(float a, float b) {
  return a > b ? a : b;
}

float Distance(const float& x1, const float& y1, const float& x2, const float& y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

float PointLineDistance(const float& x, const float& y, const float& a, const float& b,
                        const float& c) {
  // Distance from (x, y) to the line a·x + b·y + c = 0; a and b must not both be 0.
  return std::fabs(a * x + b * y + c) / std::sqrt(a * a + b * b);
}

void cartEquationFromAffineRep(const float& px, const float& py, const float& dx, const float& dy,
                               float& a, float& b, float& c) {
  // (dy, -dx) is normal to the direction and c puts p on the line: p = (1, 2), d = (3, 0) gives
  // 0·x - 3y + 6 = 0, i.e. y = 2.
  a = dy;
  b = -dx;
  c = -(a * px + b * py);
}
