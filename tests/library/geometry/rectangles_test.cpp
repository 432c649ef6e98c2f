// Integer rectangle tests and the bounding and clipped rectangles.
#include <array>

#include "library/geometry/Bo_gdi.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives the four edges as an array so that whole rectangles compare in one check.
std::array<int, 4> Edges(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

TEST(IntegerRectTest, PointAndSegmentTests) {
  // The second point is an origin and the third a size, and the far corner (15, 25) is inside.
  EXPECT_TRUE(PtInRectLongInt(TPoint(15, 25), TPoint(5, 5), TPoint(10, 20)));  // far corner
  EXPECT_TRUE(PtInRectLongInt(TPoint(5, 5), TPoint(5, 5), TPoint(10, 20)));
  EXPECT_FALSE(PtInRectLongInt(TPoint(16, 25), TPoint(5, 5), TPoint(10, 20)));
  EXPECT_FALSE(PtInRectLongInt(TPoint(4, 10), TPoint(5, 5), TPoint(10, 20)));
  EXPECT_TRUE(IntersectionLigneLigneLongInt(0, 10, 5, 10, 0, 5));
  EXPECT_FALSE(IntersectionLigneLigneLongInt(0, 10, 5, 11, 0, 5));
  EXPECT_FALSE(IntersectionLigneLigneLongInt(0, 10, 6, 5, 0, 5));
}

TEST(IntegerRectTest, IntersectionsAndEmptiness) {
  TPoint origin, size;
  // The overlap of (0, 0, 10 × 10) with origin (5, 2) and size 10 × 3 runs from x 5 to 10 and y 2
  // to 5. That gives origin (5, 2) and size (5, 3), and the result false means not empty.
  EXPECT_FALSE(IntersectionRectVideLongInt(TPoint(0, 0), TPoint(10, 10), TPoint(5, 2),
                                           TPoint(10, 3), &origin, &size));
  EXPECT_EQ(origin, TPoint(5, 2));
  EXPECT_EQ(size, TPoint(5, 3));
  // Touching rectangles meet in a zero width: not empty.
  EXPECT_FALSE(IntersectionRectVideLongInt(TPoint(0, 0), TPoint(10, 10), TPoint(10, 0),
                                           TPoint(5, 5), &origin, &size));
  EXPECT_EQ(size, TPoint(0, 5));
  // The output pointers may be null when only the emptiness test is needed.
  EXPECT_TRUE(IntersectionRectVideLongInt(TPoint(0, 0), TPoint(10, 10), TPoint(11, 0), TPoint(5, 5),
                                          nullptr, nullptr));
  EXPECT_TRUE(IntersectRectVide(RECT{0, 0, 10, 10}, RECT{0, 12, 10, 20}));
  EXPECT_FALSE(IntersectRectVide(RECT{0, 0, 10, 10}, RECT{5, 5, 20, 20}));
  // Equal rectangles count as inside.
  EXPECT_TRUE(IsStrictRectIn(RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}));
  EXPECT_FALSE(IsStrictRectIn(RECT{0, 0, 11, 10}, RECT{0, 0, 10, 10}));
  RECT r{5, 5, 5, 9};
  // A zero width or height grows by 1 to the right or downward; a rectangle that is not flat stays
  // as it is.
  SetNonNulRect(r);
  EXPECT_EQ(Edges(r), (std::array<int, 4>{5, 5, 6, 9}));
  r = RECT{5, 5, 9, 5};
  SetNonNulRect(r);
  EXPECT_EQ(Edges(r), (std::array<int, 4>{5, 5, 9, 6}));
  r = RECT{5, 5, 9, 9};
  SetNonNulRect(r);
  EXPECT_EQ(Edges(r), (std::array<int, 4>{5, 5, 9, 9}));
  TRect inverted(9, 9, 1, 2);
  // Swapped edges are put back in order.
  NormaliseRectangle(inverted);
  EXPECT_EQ(Edges(inverted), (std::array<int, 4>{1, 2, 9, 9}));
}

TEST(IntegerRectTest, IsInPolyFollowsTheWindingRule) {
  TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  // The points draw a five-pointed star, so the centre is wound twice.
  EXPECT_TRUE(IsInPoly(star, 5, TPoint(50, 50))) << "the centre is wound twice";
  EXPECT_TRUE(IsInPoly(star, 5, TPoint(50, 15)));
  EXPECT_FALSE(IsInPoly(star, 5, TPoint(5, 85)));
  // Two points make no area.
  EXPECT_FALSE(IsInPoly(star, 2, TPoint(50, 50)));
  TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(IsInPoly(square, 4, TPoint(0, 0)));
  // The left and top edges are inside, and the right edge is not.
  EXPECT_FALSE(IsInPoly(square, 4, TPoint(10, 5)));
}

TEST(BoundingRectTest, SurfaceMaxAndEnclosingBox) {
  TPoint low, high;
  // The lowest and highest x and y are taken separately from the four points.
  SurfaceMax(TPoint(5, 1), TPoint(2, 8), TPoint(9, 3), TPoint(4, 4), &low, &high);
  EXPECT_EQ(low, TPoint(2, 1));
  EXPECT_EQ(high, TPoint(9, 8));
  TPoint corners[] = {{0, 0}, {10, 0}, {0, 10}};
  struct Case {
    TPoint p;
    bool inside;
  } const cases[] = {
      {{0, 0}, true}, {{10, 5}, false}, {{5, 10}, false}, {{9, 9}, true}, {{-1, 5}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsInRectEnglobant(corners, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(BoundingRectTest, CalcSurfaceIgnoresZeroCoordinates) {
  struct Case {
    TPoint a, b, c;
    std::array<int, 4> expected;
  } const cases[] = {
      {{0, 0}, {5, 7}, {3, 2}, {3, 2, 5, 7}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0, 0, 0}},
      {{-3, 4}, {-5, 6}, {0, 0}, {-5, 4, -3, 6}},
      // The right edge starts at 0: a negative value only takes it when it comes first.
      {{0, 0}, {-5, -6}, {-3, -2}, {-5, -6, 0, 0}},
  };
  for (const Case& c : cases) {
    RECT out{9, 9, 9, 9};
    CalcSurface(out, c.a, c.b, c.c);
    EXPECT_EQ(Edges(out), c.expected);
  }
}

TEST(BoundingRectTest, GetRectInClipsInItsOrder) {
  struct Case {
    RECT r, limit;
    std::array<int, 4> expected;
  } const cases[] = {
      {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {{50, 50, 150, 150}, {0, 0, 100, 100}, {50, 50, 100, 100}},
      {{200, 200, 300, 300}, {0, 0, 100, 100}, {0, 0, 0, 0}},
      {{10, 10, 20, 20}, {0, 0, 100, 100}, {10, 10, 20, 20}},
      {{-10, 20, 50, 200}, {0, 0, 100, 100}, {0, 20, 50, 100}},
  };
  for (const Case& c : cases) {
    RECT r = c.r;
    GetRectIn(r, c.limit);
    EXPECT_EQ(Edges(r), c.expected);
  }
}

TEST(BoundingRectTest, GetMaxRectf) {
  // The box spans both rectangles.
  EXPECT_EQ(GetMaxRectf(TRectf(0, 0, 1, 1), TRectf(5, -2, 6, 3)), TRectf(0, -2, 6, 3));
  const TRectf r(1.5f, 2.5f, 3.5f, 4.5f);
  EXPECT_EQ(GetMaxRectf(r, r), r);
}

}  // namespace
