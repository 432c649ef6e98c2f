// Value types, the Lpoint operators with their two rounding rules, Bo_math, and the float
// helpers of Bo_gdi.
#include <cmath>
#include <cstring>
#include <memory>

#include "library/geometry/Bo_gdi.h"
#include "library/geometry/Bo_math.h"
#include "library/geometry/Lpoint.h"
#include "tests/support/TestSupport.h"

namespace {

// Flattens a TRect into an array, so one EXPECT_EQ compares a whole rectangle and prints all four
// edges when it fails.
std::array<int, 4> Edges(const TRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

TEST(GeometryValuesTest, RectfStoresBottomBeforeRight) {
  const TRectf r(1, 2, 3, 4);
  EXPECT_EQ(r.Width(), 2);
  EXPECT_EQ(r.Height(), 2);
  float stored[4];
  // Copies the object's first four floats to read the fields in memory order. The constructor
  // takes left, top, right, bottom, but bottom sits before right in storage.
  std::memcpy(stored, &r, sizeof stored);
  EXPECT_EQ(stored[0], 1);
  EXPECT_EQ(stored[1], 2);
  EXPECT_EQ(stored[2], 4);
  EXPECT_EQ(stored[3], 3);
  EXPECT_EQ(TRectf(TRect(1, 2, 3, 4)), r);
  EXPECT_EQ(TRectf(TPoint(1, 2), TPoint(3, 4)), r);
  EXPECT_EQ(TRectf(TPointf{1, 2}, TPointf{3, 4}), r);
  EXPECT_NE(TRectf(1, 2, 3, 4.0001f), r);
  TRectf copy(0, 0, 0, 0);
  copy = r;
  // Self-assignment must leave the value intact.
  copy = copy;
  EXPECT_EQ(copy, r);
}

TEST(GeometryValuesTest, RectfRoundsHalvesToEven) {
  struct Case {
    float v;
    int rounded;
  } const cases[] = {{0.5f, 0},    {1.5f, 2},    {2.5f, 2},  {-0.5f, 0},         {-2.5f, -2},
                     {-1.5f, -2},  {0.49f, 0},   {0.51f, 1}, {2.49f, 2},         {2.51f, 3},
                     {-2.49f, -2}, {-2.51f, -3}, {3.0f, 3},  {1e10f, 2147483647}};
  for (const Case& c : cases) {
    // Each value is tried both as the left edge and as the bottom edge.
    EXPECT_EQ(TRectf(c.v, 0, 0, 0).Rect().Left, c.rounded) << c.v;
    EXPECT_EQ(TRectf(0, 0, 0, c.v).Rect().Bottom, c.rounded) << c.v;
  }
  EXPECT_EQ(Edges(TRectf(0.5f, 1.5f, 2.5f, 3.5f).Rect()), (std::array<int, 4>{0, 2, 2, 4}));
  // Poignee rounds left 2.5 to 2 and top -0.5 to 0, but the test expects 7 as the bottom from 9,
  // so it is not a plain rounding of each edge.
  EXPECT_EQ(Edges(TRectf(2.5f, -0.5f, 9, 9).Poignee()), (std::array<int, 4>{2, 0, 9, 7}));
}

TEST(GeometryValuesTest, CentresAndRotatedCorners) {
  TRectf r(0, 0, 10, 4);
  EXPECT_EQ(r.GetCentre().x, 5);
  EXPECT_EQ(r.GetCentre().y, 2);
  // SetCentre keeps the 10 x 4 size and moves the rectangle so its centre is (100, 50).
  r.SetCentre(TPointf{100, 50});
  EXPECT_EQ(r, TRectf(95, 48, 105, 52));
  TPointf corners[4];
  // The expected corners turn about the rectangle's centre (100, 50), not about the (0, 0)
  // argument. Corner 0 at (95, 48) is (-5, -2) from the centre and becomes (-2, 5), which is (98,
  // 55). Corner 2 at (105, 52) becomes (102, 45).
  r.GetPolyRotation(corners, M_PI / 2, TPointf{0, 0});
  // A quarter turn counter-clockwise on screen: (left, top) goes to the bottom left.
  EXPECT_NEAR(corners[0].x, 98, 1e-4);
  EXPECT_NEAR(corners[0].y, 55, 1e-4);
  EXPECT_NEAR(corners[2].x, 102, 1e-4);
  EXPECT_NEAR(corners[2].y, 45, 1e-4);
  const TPointf centre{3, 4};
  // A point turned about itself comes back exactly, whatever the angle.
  const TPointf same = GetPointRot(centre, centre, 1.234);
  EXPECT_EQ(same.x, 3);
  EXPECT_EQ(same.y, 4);
}

TEST(GeometryValuesTest, PersistentWrappers) {
  TPOINT point(1.5f, -2);
  EXPECT_EQ(point.ClassName(), u"TPOINT");
  point = TPointf{3, 4};
  EXPECT_EQ(point.GetTPoint().x, 3);
  TPOINT other(7, 8);
  // Assign copies from another TPOINT; given nullptr, it leaves the value as it was.
  point.Assign(&other);
  EXPECT_EQ(point.y, 8);
  point.Assign(nullptr);
  EXPECT_EQ(point.x, 7);

  TRECT rect(1, 2, 3, 4);
  EXPECT_EQ(rect.ClassName(), u"TRECT");
  rect.Assign(&point);  // not a TRECT: unchanged
  EXPECT_EQ(rect.GetTRect(), TRectf(1, 2, 3, 4));
  TRECT source(TRect(10, 20, 30, 40));
  rect.Assign(&source);
  EXPECT_EQ(rect.GetTRect(), TRectf(10, 20, 30, 40));
  EXPECT_EQ(TRECT(&source).Width(), 20);
  // The operators return a new heap object that the caller owns, so the test wraps each one in a
  // unique_ptr. Scaling halves every edge, and the move adds (1, -1) to both corners.
  const std::unique_ptr<TRECT> scaled(rect * 0.5f);
  EXPECT_EQ(scaled->GetTRect(), TRectf(5, 10, 15, 20));
  const std::unique_ptr<TRECT> moved(rect + TPoint(1, -1));
  EXPECT_EQ(moved->GetTRect(), TRectf(11, 19, 31, 39));
  // Operation adds edge by edge: (10 + 1, 20 + 2, 30 + 3, 40 + 4).
  rect.Operation(TRectf(1, 2, 3, 4));
  EXPECT_EQ(rect.GetTRect(), TRectf(11, 22, 33, 44));
  // The 22 x 22 size is kept and centred on the origin.
  rect.SetCentre(TPointf{0, 0});
  EXPECT_EQ(rect.GetTRect(), TRectf(-11, -11, 11, 11));
  rect = TRectf(1, 1, 2, 2);
  rect.Copier(&source);
  EXPECT_EQ(rect.Height(), 20);
}

TEST(GeometryValuesTest, OperatorsTruncateTowardZero) {
  TPoint p(10, -10);
  POINT offset{2, -2};
  TranslatePtLongInt(p, TPoint(1, 1), 0.75f, &offset);
  EXPECT_EQ(p, TPoint(8, -10));  // 7.5 - 1 + 1.5 and -7.5 - 1 - 1.5
  TPoint q(10, -10);
  // 10 * 0.55 = 5.5 becomes 5, and -5.5 becomes -5, not -6: fractions are truncated toward zero.
  TranslatePtLongInt(q, TPoint(0, 0), 0.55f, nullptr);
  EXPECT_EQ(q, TPoint(5, -5));
  // TranslateLongInt undoes the scaling: 5 / 0.5 = 10.
  EXPECT_EQ(TranslateLongInt(TPoint(5, -5), TPoint(0, 0), 0.5f, nullptr), TPoint(10, -10));
  // 6 / 4 - 2 = -0.5 and 6 / 4 + 2 = 3.5, truncated toward zero.
  EXPECT_EQ(TranslateLongInt(TPoint(5, 5), TPoint(1, 1), 4.0f, &offset), TPoint(0, 3));
  // 3.5 becomes 3 and -3.5 becomes -3.
  EXPECT_EQ(TPoint(7, -7) / 2.0f, TPoint(3, -3));
  EXPECT_EQ(TPoint(5, -5) * 0.5f, TPoint(2, -2));
  EXPECT_EQ((POINT{5, -5} * 0.5f), (POINT{2, -2}));
  EXPECT_TRUE((RECT{3, -3, 5, -5} * 0.5f) == (RECT{1, -1, 2, -2}));
  EXPECT_TRUE((TRect(3, -3, 5, -5) / 2.0f) == TRect(1, -1, 2, -2));
  EXPECT_EQ(TPoint(2, 3) * TPoint(4, -5), TPoint(8, -15));
  EXPECT_EQ(TPoint(2, 3) + 4, TPoint(6, 7));
  // 3 - 0.9 = 2.1 becomes 2, and 2 + 0.9 = 2.9 becomes 2. Below, 2 - 2.5 = -0.5 becomes 0, and 3 -
  // 0.5 = 2.5 becomes 2.
  EXPECT_EQ((TPoint(2, 3) + TFPoint{0.9f, -0.9f}), TPoint(2, 2));
  EXPECT_EQ((TPoint(2, 3) - TFPoint{2.5f, 0.5f}), TPoint(0, 2));
  EXPECT_TRUE((TRect(0, 0, 4, 4) + TPoint(1, 2)) == TRect(1, 2, 5, 6));
  EXPECT_TRUE((TRect(0, 0, 4, 4) - TPoint(1, 2)) == TRect(-1, -2, 3, 2));
  EXPECT_TRUE((RECT{0, 0, 4, 4} + TPoint(1, 2)) == (RECT{1, 2, 5, 6}));
  EXPECT_TRUE(TPoint(1, 2) != TPoint(1, 3));
  TRect inverted(5, 6, 1, 2);
  // Normalize swaps edges so that left <= right and top <= bottom.
  Normalize(inverted);
  EXPECT_TRUE(inverted == TRect(1, 2, 5, 6));
  RECT sized{};
  // The last two arguments are a size: right = 1 + 10 and bottom = 2 + 20.
  SetRectPtSize(sized, 1, 2, 10, 20);
  EXPECT_TRUE(sized == (RECT{1, 2, 11, 22}));
}

TEST(GeometryMathTest, RoundingRules) {
  EXPECT_FLOAT_EQ(Roundf(2.25f, 1), 2.3f);
  EXPECT_FLOAT_EQ(Roundf(-2.25f, 1), -2.2f);
  EXPECT_FLOAT_EQ(Roundf(-2.5f, 0), -2.0f);  // halves go up
  EXPECT_FLOAT_EQ(Roundf(2.5f, 0), 3.0f);
  for (const int digits : {0, 1, 5})
    EXPECT_EQ(Roundf(0.0f, digits), 0.0f);
  // RoundLongDouble sends halves down, unlike Roundf: 2.5 gives 2 and -2.5 gives -3.
  EXPECT_EQ(RoundLongDouble(2.5L), 2.0L);
  EXPECT_EQ(RoundLongDouble(2.51L), 3.0L);
  EXPECT_EQ(RoundLongDouble(-2.5L), -3.0L);
  EXPECT_EQ(RoundLongDouble(-2.4L), -2.0L);
  // ArrondiInf10000 floors to a multiple of 0.0001. So -1.00001 goes to -1.0001, not to -1.
  EXPECT_NEAR(static_cast<double>(ArrondiInf10000(1.23456789L)), 1.2345, 1e-12);
  EXPECT_NEAR(static_cast<double>(ArrondiInf10000(-1.00001L)), -1.0001, 1e-12);
}

TEST(GeometryMathTest, SmallHelpers) {
  int kept = 0;
  bool set = false;
  // While `set` is false, the first value is taken whatever `kept` holds, and the flag is set.
  // Later calls keep the smaller value.
  GardeMin(kept, set, 7);
  EXPECT_TRUE(set);
  GardeMin(kept, set, 9);
  GardeMin(kept, set, -3);
  EXPECT_EQ(kept, -3);
  set = false;
  // Because the flag was reset, -8 replaces -3 even though -3 is larger.
  GardeMax(kept, set, -8);
  GardeMax(kept, set, -9);
  EXPECT_EQ(kept, -8);
  // (10, 10) turned by a quarter of pi lands at about (0, 14.14) and comes back as 14. Integer
  // rotation turns (10, 0) to (0, 10), the opposite sign to GetPointRot below.
  EXPECT_EQ(Rotation0(TPoint(10, 0), static_cast<float>(M_PI / 2)), TPoint(0, 10));
  EXPECT_EQ(Rotation0(TPoint(10, 10), static_cast<float>(M_PI / 4)), TPoint(0, 14));
  const TFPoint turned = FRotation0(TFPoint{10, 0}, static_cast<float>(M_PI / 2));
  EXPECT_NEAR(turned.x, 0, 1e-5);
  EXPECT_NEAR(turned.y, 10, 1e-5);
  // The bounds allow a small slack: 5e-6 past an end is inside, and 1e-4 past is outside.
  EXPECT_TRUE(ValeurCompriseEntre(1.000005f, 0, 1));
  EXPECT_FALSE(ValeurCompriseEntre(1.0001f, 0, 1));
  EXPECT_TRUE(ValeurCompriseEntre(-0.000005f, 0, 1));
  long a = 5, b = 2;
  OrdonneLong(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  // Integer power, with Puissance(x, 0) = 1 and the sign kept for odd powers of a negative base.
  EXPECT_EQ(Puissance(3, 0), 1);
  EXPECT_EQ(Puissance(3, 4), 81);
  EXPECT_EQ(Puissance(-2, 3), -8);
  // For the listed n >= 1, the result is the index of the highest set bit. Zero gives 0.
  const int generations[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}};
  for (const auto& g : generations)
    EXPECT_EQ(CalculGen(g[0]), g[1]) << g[0];
  // In every listed case, the result is true exactly when the bit just below the highest set bit
  // is 0. For 1, which has no such bit, it is false.
  for (const auto& [sosa, paternal] :
       {std::pair{1, false}, std::pair{2, true}, std::pair{3, false}, std::pair{5, true},
        std::pair{6, false}, std::pair{9, true}, std::pair{12, false}})
    EXPECT_EQ(CotePaternel(sosa), paternal) << sosa;
  long v = 11;
  // A value above 10 or below 0 makes the call return true; 11 is also reset to 0. The limit 10
  // itself is kept.
  EXPECT_TRUE(AnnuleSiSupLong(v, 10));
  EXPECT_EQ(v, 0);
  v = -1;
  EXPECT_TRUE(AnnuleSiSupLong(v, 10));
  v = 10;
  EXPECT_FALSE(AnnuleSiSupLong(v, 10));
  EXPECT_EQ(v, 10);
  const RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PointIsInRect(TPoint(5, 5), r));
  // The test is strict: points on any of the four edges are outside.
  for (const TPoint edge : {TPoint(0, 5), TPoint(10, 5), TPoint(5, 0), TPoint(5, 10)})
    EXPECT_FALSE(PointIsInRect(edge, r));
  EXPECT_EQ(MinFloat(1, 2), 1);
  EXPECT_EQ(MaxFloat(1, 2), 2);
  EXPECT_FLOAT_EQ(Distance(0, 0, 3, 4), 5);
  float la, lb, lc;
  cartEquationFromAffineRep(1, 1, 1, 0, la, lb, lc);  // the line y = 1
  EXPECT_EQ(la, 0);
  EXPECT_EQ(lb, -1);
  // The coefficients give 0 * x - y + 1 = 0. The distance from (5, 4) is |0 - 4 + 1| / 1 = 3.
  EXPECT_EQ(lc, 1);
  EXPECT_FLOAT_EQ(PointLineDistance(5, 4, la, lb, lc), 3);
}

TEST(GeometryFloatHelpersTest, BoundsCentresAndAngles) {
  EXPECT_EQ(RectToRectf(TRect(1, 2, 3, 4)), TRectf(1, 2, 3, 4));
  // The bounds take the smallest left and top (0, -1) and the largest right and bottom (3, 6).
  EXPECT_EQ(CalculBoundingRect(TRectf(0, 5, 2, 6), TRectf(1, -1, 3, 2)), TRectf(0, -1, 3, 6));
  const TPointf middle = GetLineCenter(TPointf{0, 0}, TPointf{3, -5});
  EXPECT_EQ(middle.x, 1.5f);
  EXPECT_EQ(middle.y, -2.5f);
  // Vertical lines return the fixed 1.570795, compared exactly, not M_PI / 2. Coincident points
  // give the positive value.
  EXPECT_DOUBLE_EQ(GetLineAngle(TPointf{1, 5}, TPointf{1, 0}), 1.570795);
  EXPECT_DOUBLE_EQ(GetLineAngle(TPointf{1, 5}, TPointf{1, 5}), 1.570795);
  EXPECT_DOUBLE_EQ(GetLineAngle(TPointf{1, 0}, TPointf{1, 5}), -1.570795);
  // The y difference is negated, so a segment going up the screen has a positive angle.
  EXPECT_NEAR(GetLineAngle(TPointf{0, 0}, TPointf{1, -1}), M_PI / 4, 1e-9);  // up and right
  const TPointf p = GetPointRot(TPointf{2, 0}, TPointf{0, 0}, M_PI / 2);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, -2, 1e-6);  // counter-clockwise on a screen whose y points down
}

}  // namespace
