// The polyline builder on a real canvas: strokes, clamping, vertical adjustment, and the
// collection emptied by every drawing call.
#include "library/geometry/Bo_gdi.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::InkBounds;
using quarvel::test::InkCount;
using quarvel::test::PixelAt;

class PolylineTest : public quarvel::test::HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    // Each polyline test starts from a fresh 60 × 60 bitmap.
    bitmap.SetSize(60, 60);
  }
  // Pixels drawn on row y (columns 0..59).
  int Row(int y) { return InkCount(bitmap, TRect(0, y, 60, y + 1)); }

  TBitmap bitmap;
};

TEST_F(PolylineTest, PointsAddedWithoutNewStrokeFormOnePolyline) {
  TPoints points(bitmap.Canvas(), nullptr);
  points.Add(10, 10, false);
  points.Add(30, 10, false);
  points.Add(30, 30, false);
  ASSERT_EQ(points.Size(), 3);
  points.Polyline();
  EXPECT_TRUE(points.IsVide());
  // Columns 10..29 on row 10 and rows 10..29 on column 30 give 20 + 20; GDI leaves out the final
  // point.
  EXPECT_EQ(InkCount(bitmap), 40);  // 20 + 20, the last point left out
  EXPECT_EQ(PixelAt(bitmap, 30, 10), 0u);
}

TEST_F(PolylineTest, NewStrokeAfterAnUnjoinedPointLiftsThePen) {
  TPoints points(bitmap.Canvas(), nullptr);
  points.Add(TPoint(10, 10), false);
  points.Add(TPoint(30, 10), false);
  // The earlier point was added without a join, so setting the new-stroke flag here starts a
  // separate line.
  points.Add(TPoint(10, 20), true);
  points.Add(TPoint(30, 20), false);
  points.Polyline();
  EXPECT_EQ(Row(10), 20);
  EXPECT_EQ(Row(20), 20);
  EXPECT_EQ(InkCount(bitmap), 40) << "nothing joins (30, 10) to (10, 20)";
}

TEST_F(PolylineTest, PointsAllAddedWithNewStrokeFormOnePolyline) {
  TPoints points(bitmap.Canvas(), nullptr);
  points.Add(10, 10, true);
  points.Add(30, 10, true);
  points.Add(10, 20, true);
  points.Add(30, 20, true);
  points.Polyline();
  // The horizontal run gives 20 pixels, and the diagonal's first pixel at (30, 10) makes 21.
  EXPECT_EQ(Row(10), 21) << "the diagonal leaves from (30, 10)";
  EXPECT_EQ(Row(20), 20);
  EXPECT_GT(InkCount(bitmap), 40) << "the diagonal from (30, 10) to (10, 20) is drawn";
  EXPECT_EQ(PixelAt(bitmap, 20, 15), 0u);
}

TEST_F(PolylineTest, ClipClampsAndDefaultsWhenEmpty) {
  TRect clip(0, 0, 100, 100);
  TPoints clipped(bitmap.Canvas(), &clip);
  clipped.Add(150, -5, false);
  // Clamped into the clip: 150 becomes 100 and −5 becomes 0.
  EXPECT_EQ(*clipped[0], TPoint(100, 0));
  // An index outside 0..Size()−1 gives null.
  EXPECT_EQ(clipped[1], nullptr);
  EXPECT_EQ(clipped[-1], nullptr);
  TRect zero;
  TPoints unclipped(bitmap.Canvas(), &zero);
  unclipped.Add(-1199999, 1199999, false);
  unclipped.Add(5000000, -5000000, false);
  EXPECT_EQ(*unclipped[0], TPoint(-1199999, 1199999));
  // An empty clip clamps to ±1200000, so 5000000 becomes 1200000 and −5000000 becomes −1200000.
  // Values inside that range are left alone.
  EXPECT_EQ(*unclipped[1], TPoint(1200000, -1200000));
  // A clip of zero width leaves x alone.
  TRect line(5, 0, 5, 10);
  TPoints column(bitmap.Canvas(), &line);
  column.Add(99, 99, false);
  EXPECT_EQ(*column[0], TPoint(99, 10));
}

TEST_F(PolylineTest, AjustePointsStraightensNearlyVerticalSegments) {
  struct Case {
    TPoint first, second, expected;
  } const cases[] = {{{10, 0}, {12, 50}, {10, 50}},
                     {{10, 0}, {14, 50}, {14, 50}},
                     {{10, 0}, {7, 50}, {10, 50}},
                     {{10, 0}, {11, 0}, {10, 0}},
                     {{10, 0}, {10, 50}, {10, 50}}};
  for (const Case& c : cases) {
    TPoints points(nullptr, nullptr);
    points.Add(c.first, false);
    points.Add(c.second, false);
    points.AjustePoints();
    // A second point within 3 columns of the first snaps to its x: offsets of 2, −3 and 1 snap,
    // and 4 is kept.
    EXPECT_EQ(*points[1], c.expected) << c.second.x;
  }
  // The search stops at an earlier point equal to the point.
  TPoints points(nullptr, nullptr);
  points.Add(20, 5, false);
  points.Add(12, 5, false);
  points.Add(20, 5, false);
  points.AjustePoints();
  // The middle point is 8 columns away, and the first point equals the last, so the last point
  // keeps its x.
  EXPECT_EQ(*points[2], TPoint(20, 5));
}

TEST_F(PolylineTest, TranslatePointsAndEveryDrawingCallEmpties) {
  TPoints points(bitmap.Canvas(), nullptr);
  points.Add(10, 20, false);
  points.TranslatePoints(TPoint(1, 2), 0.5f, nullptr);
  // 10 × 0.5 − 1 = 4 and 20 × 0.5 − 2 = 8.
  EXPECT_EQ(*points[0], TPoint(4, 8));
  points.Polygon();
  EXPECT_TRUE(points.IsVide());
  points.Add(1, 1, false);
  points.PolyBezierTo();  // one point is no curve: nothing drawn, still emptied
  EXPECT_TRUE(points.IsVide());
  points.Add(1, 1, false);
  // Raz empties the list without drawing.
  points.Raz();
  EXPECT_EQ(points.Size(), 0);
  points.Polyline();  // nothing to draw
  EXPECT_EQ(InkCount(bitmap), 0);
}

TEST_F(PolylineTest, PolylineToDropsRepeatedPointsAndStartsAtThePen) {
  TPoints points(bitmap.Canvas(), nullptr);
  bitmap.Canvas()->MoveTo(0, 40);
  points.Add(0, 10, false);
  points.Add(0, 10, false);
  points.Add(20, 10, false);
  points.PolylineTo();
  EXPECT_TRUE(points.IsVide());
  // The line runs from the pen at (0, 40) up to (0, 10), rows 11..39, which makes 29 pixels. The
  // repeated (0, 10) adds no segment.
  EXPECT_EQ(InkCount(bitmap, TRect(0, 11, 1, 40)), 29);  // up from the pen position
  EXPECT_EQ(Row(10), 20);                                // along through the last point
  EXPECT_EQ(bitmap.Canvas()->PenPos(), TPoint(20, 10));
}

TEST_F(PolylineTest, PolyBezierToCurvesFromThePen) {
  TPoints points(bitmap.Canvas(), nullptr);
  bitmap.Canvas()->MoveTo(5, 50);
  points.Add(5, 5, false);
  points.Add(55, 5, false);
  points.Add(55, 50, false);
  points.PolyBezierTo();
  const TRect ink = InkBounds(bitmap);
  EXPECT_EQ(ink.Left, 5);
  EXPECT_GT(ink.Top, 5) << "a curve stays inside its control points";
  EXPECT_LT(ink.Top, 20);
  EXPECT_EQ(PixelAt(bitmap, 30, 5), 0xFFFFFFu);
  // The curve ends at its last point, and the pen stays there.
  EXPECT_EQ(bitmap.Canvas()->PenPos(), TPoint(55, 50));
}

}  // namespace
