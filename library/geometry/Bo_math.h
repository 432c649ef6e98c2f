// Bo_math: numeric helpers of the geometry unit: rounding to digits, minimum and maximum
// keepers, rotations about the origin, tolerance tests, Sosa numbers (genealogical numbering:
// the father of n is 2n, the mother 2n + 1) and distances to lines.
#pragma once

#include "library/geometry/Lpoint.h"

// 0 for exactly 0; otherwise floor(v * m + 0.5) / m with m = 10^digits (halves go up, toward
// +infinity, also below zero). Digits are taken from 0 to 9.
float Roundf(float v, int digits);
// v rounded down to four decimals: floor(v * 10000) * 0.0001.
long double ArrondiInf10000(long double v);
// floor(v), plus 1 when the fraction is above 0.5 (exactly 0.5 rounds down).
long double RoundLongDouble(long double v);
// The first call (initialised false) keeps v and sets initialised; later calls keep the
// smaller (GardeMin) or greater (GardeMax) value.
void GardeMin(int& kept, bool& initialised, int v);
void GardeMax(int& kept, bool& initialised, int v);
// p turned by a radians about the origin, each coordinate truncated.
TPoint Rotation0(TPoint p, float a);
TFPoint FRotation0(TFPoint p, float a);
// low - 0.00001 <= v <= high + 0.00001.
bool ValeurCompriseEntre(float v, float low, float high);
// Swaps the values when *a > *b.
void OrdonneLong(long* a, long* b);
// base raised to a non-negative exponent (0 gives 1; a negative exponent gives 1 as well).
// Products that overflow wrap around.
long Puissance(long base, short exponent);
// The generation of a Sosa number: how many halvings bring it to 1 or less (1 -> 0, 2-3 -> 1).
int CalculGen(int sosa);
// True when the Sosa number lies on the father's side of the tree.
bool CotePaternel(int sosa);
// When v > max or v < 0: v becomes 0 and the result is true; otherwise false, v unchanged.
bool AnnuleSiSupLong(long& v, long max);
// Strict interior: left < x < right and top < y < bottom.
bool PointIsInRect(TPoint p, RECT r);
float MinFloat(float a, float b);
float MaxFloat(float a, float b);
float Distance(const float& x1, const float& y1, const float& x2, const float& y2);
// |a x + b y + c| / sqrt(a^2 + b^2): the distance of (x, y) to the line a x + b y + c = 0.
float PointLineDistance(const float& x, const float& y, const float& a, const float& b,
                        const float& c);
// The line through (px, py) with direction (dx, dy) as a x + b y + c = 0: a = dy, b = -dx,
// c = -(a px + b py).
void cartEquationFromAffineRep(const float& px, const float& py, const float& dx, const float& dy,
                               float& a, float& b, float& c);
