// The drawing surface: handles with their selection rules, the Windows pixel rules of lines
// and rectangles, pen styles and mix modes, fonts and their metrics, regions.
#include <cstring>

#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::Edges;
using quarvel::test::InkBounds;
using quarvel::test::InkCount;
using quarvel::test::PixelAt;
using quarvel::test::Snapshot;

class CanvasTest : public quarvel::test::HermeticTest {
 protected:
  // Each test gets a fresh 200 x 120 bitmap; the expectations read its untouched pixels as white.
  void SetUp() override {
    HermeticTest::SetUp();
    bitmap.SetSize(200, 120);
  }
  HDC Dc() { return bitmap.Canvas()->Handle(); }

  TBitmap bitmap;
};

TEST_F(CanvasTest, SelectingReturnsTheReplacedObjectAndSelectedObjectsSurviveDeletion) {
  const HDC dc = Dc();
  const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HGDIOBJ before = SelectObject(dc, red);
  ASSERT_NE(before, nullptr);
  // A pen selected into a device context cannot be deleted; once it is deselected the delete
  // succeeds.
  EXPECT_EQ(DeleteObject(red), 0) << "a selected pen cannot be deleted";
  EXPECT_EQ(SelectObject(dc, before), red);
  EXPECT_EQ(DeleteObject(red), 1);
  // A deleted handle stays invalid: it is never selected nor read again.
  EXPECT_EQ(SelectObject(dc, red), nullptr);
  LOGPEN pen{};
  EXPECT_EQ(GetObjectW(red, sizeof pen, &pen), 0);
  EXPECT_EQ(DeleteObject(red), 0);
  // Stock objects outlive any deletion.
  EXPECT_EQ(DeleteObject(GetStockObject(NULL_PEN)), 1);
  EXPECT_EQ(GetObjectW(GetStockObject(NULL_PEN), sizeof pen, &pen), static_cast<int>(sizeof pen));
  EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_NULL));
}

TEST_F(CanvasTest, LinesLeaveOutTheirLastPixel) {
  TCanvas* canvas = bitmap.Canvas();
  canvas->MoveTo(10, 10);
  // The line covers x 10 to 19 and leaves out its end point, so 10 pixels are inked.
  canvas->LineTo(20, 10);
  EXPECT_EQ(InkCount(bitmap), 10);
  EXPECT_EQ(Edges(InkBounds(bitmap)), Edges({10, 10, 20, 11}));
  EXPECT_EQ(canvas->PenPos().x, 20);
  EXPECT_EQ(PixelAt(bitmap, 10, 10), 0x000000u);

  // A polyline draws each joint once and leaves out only its very last point.
  TBitmap second;
  second.SetSize(50, 50);
  const TPoint points[] = {{5, 5}, {25, 5}, {25, 30}};
  // PixelAt reads back as 0xRRGGBB, so the red set here as 0x0000FF checks as 0xFF0000.
  second.Canvas()->Pen()->SetColor(0x0000FF);  // red as 0x00BBGGRR
  // The second argument is the last index, so three points and two segments are drawn: 20 pixels
  // along y 5 and 25 down x 25, the joint inked once.
  second.Canvas()->Polyline(points, 2);
  EXPECT_EQ(InkCount(second), 20 + 25);
  EXPECT_EQ(PixelAt(second, 25, 5), 0xFF0000u);
  EXPECT_EQ(PixelAt(second, 25, 30), 0xFFFFFFu);
}

TEST_F(CanvasTest, RectangleCoversLeftToRightMinusOne) {
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(0x00FF00);
  // The outline covers x 10 to 19 and y 20 to 29; the right and bottom edges are exclusive.
  canvas->Rectangle(10, 20, 20, 30);
  EXPECT_EQ(Edges(InkBounds(bitmap)), Edges({10, 20, 20, 30}));
  EXPECT_EQ(PixelAt(bitmap, 10, 20), 0x000000u);  // outline
  EXPECT_EQ(PixelAt(bitmap, 19, 29), 0x000000u);
  EXPECT_EQ(PixelAt(bitmap, 15, 25), 0x00FF00u);  // inside, the brush
  // A clear brush keeps the inside.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(50, 20, 60, 30);
  EXPECT_EQ(PixelAt(bitmap, 55, 25), 0xFFFFFFu);
  // With the inside left alone, only the outline of the 10 x 10 rectangle is inked: 4 * 10 - 4 =
  // 36 pixels.
  EXPECT_EQ(InkCount(bitmap, TRect(50, 20, 60, 30)), 36);
}

TEST_F(CanvasTest, NullPenDrawsNothingAndWidePensAreWide) {
  const HDC dc = Dc();
  const TPoint line[] = {{10, 50}, {150, 50}};
  const HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
  Polyline(dc, line, 2);
  EXPECT_EQ(InkCount(bitmap), 0);
  const HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  SelectObject(dc, wide);
  Polyline(dc, line, 2);
  // A width of 5 makes a horizontal line five pixels tall.
  EXPECT_EQ(InkBounds(bitmap).Height(), 5);
  SelectObject(dc, old);
  DeleteObject(wide);
}

TEST_F(CanvasTest, DottedXorDrawnTwiceRestoresEveryByte) {
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(0x3366CC);
  canvas->Rectangle(0, 0, 200, 120);
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(0x0000FF);
  canvas->MoveTo(0, 60);
  canvas->LineTo(200, 60);  // something under the outline
  const auto before = Snapshot(bitmap);

  canvas->Pen()->SetMode(pmXor);
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetColor(clBlack);
  const TPoint outline[] = {{20, 20}, {180, 20}, {180, 100}, {20, 100}, {20, 20}};
  // The dotted outline in XOR mode; the top edge between x 21 and 178 has 158 pixels, of which
  // about half are gaps, hence the 60 to 100 range.
  canvas->Polyline(outline, 4);
  const auto once = Snapshot(bitmap);
  EXPECT_NE(once, before) << "the gaps of the dotted line invert what lies under them";
  // Dots (black XOR) keep the pixel; gaps (white background XOR) invert it.
  int inverted = 0;
  for (int x = 21; x < 179; ++x)
    if (PixelAt(bitmap, x, 20) == (0xCC6633u ^ 0xFFFFFFu)) ++inverted;
  EXPECT_GT(inverted, 60);
  EXPECT_LT(inverted, 100);
  // Drawing the same XOR outline again undoes it, so the bitmap must match the snapshot taken
  // before, byte for byte.
  canvas->Polyline(outline, 4);
  EXPECT_EQ(Snapshot(bitmap), before);
}

TEST_F(CanvasTest, FontsMapFacesAndGiveConsistentMetrics) {
  LOGFONTA lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  const HFONT arial = CreateFontIndirectA(&lf);
  ASSERT_NE(arial, nullptr);
  const HDC dc = Dc();
  const HGDIOBJ old = SelectObject(dc, arial);
  TEXTMETRICW tm{};
  ASSERT_EQ(GetTextMetricsW(dc, &tm), 1);
  EXPECT_GT(tm.tmAscent, 0);
  EXPECT_GT(tm.tmDescent, 0);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_LT(tm.tmAscent, tm.tmHeight);
  // A negative height asks for the character height, so the cell height minus its internal leading
  // is 16.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16) << "a negative height is the character height";
  EXPECT_GE(tm.tmExternalLeading, 0);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_EQ(tm.tmDigitizedAspectY, 96);
  SIZE wide{}, narrow{};
  GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
  GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_EQ(wide.cy, tm.tmHeight);

  // A positive height is the cell height.
  lf.lfHeight = tm.tmHeight * 2;
  const HFONT cell = CreateFontIndirectA(&lf);
  SelectObject(dc, cell);
  TEXTMETRICA big{};
  GetTextMetricsA(dc, &big);
  EXPECT_NEAR(big.tmHeight, tm.tmHeight * 2, 1);

  LOGFONTW back{};
  // 92 bytes is the size of LOGFONTW: five LONG fields, eight BYTE fields and a 32-character
  // UTF-16 face name.
  ASSERT_EQ(GetObjectW(arial, sizeof back, &back), 92);
  EXPECT_EQ(std::u16string_view(back.lfFaceName), u"Arial");
  SelectObject(dc, old);
  EXPECT_EQ(DeleteObject(arial), 1);
  EXPECT_EQ(DeleteObject(cell), 1);
}

TEST_F(CanvasTest, EscapementTurnsTheText) {
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  std::u16string_view face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  const HDC dc = Dc();
  const HFONT flat = CreateFontIndirectW(&lf);
  // Both angles are in tenths of a degree, so 900 turns the text a quarter turn.
  lf.lfEscapement = lf.lfOrientation = 900;
  const HFONT turned = CreateFontIndirectW(&lf);
  SetBkMode(dc, TRANSPARENT);

  const HGDIOBJ old = SelectObject(dc, flat);
  TextOutW(dc, 10, 10, u"Texte", 5);
  const TRect flatInk = InkBounds(bitmap);
  // Flat text is wider than tall; the turned text drawn below must be taller than wide.
  EXPECT_GT(flatInk.Width(), flatInk.Height());

  TBitmap second;
  second.SetSize(120, 200);
  const HDC dc2 = second.Canvas()->Handle();
  SetBkMode(dc2, TRANSPARENT);
  const HGDIOBJ old2 = SelectObject(dc2, turned);
  TextOutW(dc2, 20, 150, u"Texte", 5);  // reads upward from (20, 150)
  const TRect turnedInk = InkBounds(second);
  EXPECT_GT(turnedInk.Height(), turnedInk.Width());
  // Turned text runs upward from its start point, so its ink must not reach below the starting y.
  EXPECT_LE(turnedInk.Bottom, 151);
  SelectObject(dc, old);
  SelectObject(dc2, old2);
  DeleteObject(flat);
  DeleteObject(turned);
}

TEST_F(CanvasTest, CanvasFontAndTextColour) {
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName(u"Courier New");
  canvas->Font()->SetHeight(-14);
  canvas->Font()->SetColor(0xFF0000);  // blue
  canvas->Brush()->SetStyle(bsClear);
  // In a fixed-pitch face the narrowest and widest letters take the same width.
  EXPECT_EQ(canvas->TextWidth(u"iiii"), canvas->TextWidth(u"WWWW")) << "a fixed-pitch face";
  canvas->TextOut(5, 5, u"Quarvel");
  int blue = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (PixelAt(bitmap, x, y) == 0x0000FFu) ++blue;
  EXPECT_GT(blue, 20);
  // Every inked pixel is the font color: with a clear brush and no antialiasing, no other shade
  // appears.
  EXPECT_EQ(InkCount(bitmap), blue) << "no antialiasing, no background";
  // The canvas font's handle reads back as the font it was made from.
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(canvas->Font()->Handle(), sizeof lf, &lf), 92);
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"Courier New");
}

TEST(GdiRectTest, EqualRectAndPtInRectEdges) {
  const RECT r{10, 20, 30, 40};
  struct Case {
    POINT p;
    bool inside;
  } const cases[] = {{{10, 20}, true},  {{29, 39}, true}, {{30, 20}, false},
                     {{10, 40}, false}, {{9, 25}, false}, {{15, 19}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(PtInRect(&r, c.p) != 0, c.inside) << c.p.x << "," << c.p.y;
  const RECT same{10, 20, 30, 40}, other{10, 20, 30, 41};
  EXPECT_TRUE(EqualRect(&r, &same));
  EXPECT_FALSE(EqualRect(&r, &other));
}

TEST(GdiRegionTest, WindingStarHoldsItsCentre) {
  // A five-pointed star drawn in one stroke: its centre is wound twice.
  const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  // With WINDING any point wound at least once is inside; with ALTERNATE the centre, wound twice,
  // falls outside.
  const HRGN winding = CreatePolygonRgn(star, 5, WINDING);
  const HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
  ASSERT_NE(winding, nullptr);
  EXPECT_TRUE(PtInRegion(winding, 50, 50));
  EXPECT_FALSE(PtInRegion(alternate, 50, 50));
  EXPECT_TRUE(PtInRegion(winding, 50, 10));  // a point of the star
  EXPECT_FALSE(PtInRegion(winding, 5, 80));
  // Two points do not make a polygon, so no region is created.
  EXPECT_EQ(CreatePolygonRgn(star, 2, WINDING), nullptr);
  EXPECT_EQ(DeleteObject(winding), 1);
  EXPECT_EQ(DeleteObject(alternate), 1);
  // A deleted region contains no point.
  EXPECT_FALSE(PtInRegion(winding, 50, 50));
}

TEST(GdiMetricsTest, VerticalScrollBarHasAWidth) {
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  // An unknown index gives 0.
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

TEST(BitmapTest, ResizeKeepsPixelsAndScanLinesAreBounded) {
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  EXPECT_EQ(PixelAt(bitmap, 3, 2), 0xFFFFFFu);
  // Pixels are 32-bit values written straight into the scan line; row 1, column 2 is set here.
  static_cast<std::uint32_t*>(bitmap.ScanLine(1))[2] = 0xFF123456;
  bitmap.SetSize(6, 5);
  // Growing the bitmap keeps old pixels where they were and fills the new area with white.
  EXPECT_EQ(PixelAt(bitmap, 2, 1), 0x123456u);
  EXPECT_EQ(PixelAt(bitmap, 5, 4), 0xFFFFFFu);
  // Byte 8 of row 1 is the low byte of pixel 2, so 0x56 shows blue is stored first.
  EXPECT_EQ(static_cast<const std::uint8_t*>(bitmap.ScanLine(1))[2 * 4], 0x56) << "blue first";
  // Rows run from 0 to Height() - 1; 5 and -1 are both out of range after the resize to 6 x 5.
  EXPECT_THROW(bitmap.ScanLine(5), std::out_of_range);
  EXPECT_THROW(bitmap.ScanLine(-1), std::out_of_range);
  bitmap.SetSize(0, 0);
  bitmap.Canvas()->LineTo(5, 5);  // nothing to draw on, nothing happens
  EXPECT_EQ(bitmap.Width(), 0);
}

}  // namespace
