// Fonts, pens, metrics and the small shapes of Bo_gdi, drawn into a 32-bit bitmap.
#include <array>
#include <cstring>

#include "library/geometry/Bo_gdi.h"
#include "platform/gui/Forms.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::Edges;
using quarvel::test::InkBounds;
using quarvel::test::InkCount;
using quarvel::test::PixelAt;
using quarvel::test::Snapshot;

class DrawingTest : public quarvel::test::HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    // Every drawing test starts from a fresh 120 × 100 bitmap.
    bitmap.SetSize(120, 100);
  }
  TBitmap bitmap;
};

TEST(LogFontTest, InitAndConversions) {
  LOGFONTA lf;
  // Filling with 0x55 makes any field that InitLogFont leaves unset show up as nonzero in the
  // checks below.
  std::memset(&lf, 0x55, sizeof lf);
  // The true flag turns the text: escapement and orientation become 900 tenths of a degree. Weight
  // 400 and quality 2 are fixed.
  InitLogFont(lf, -13, "Times New Roman", 1, true);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 900);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfCharSet, 1);
  EXPECT_EQ(lf.lfQuality, 2);
  EXPECT_EQ(lf.lfItalic + lf.lfUnderline + lf.lfStrikeOut + lf.lfPitchAndFamily, 0);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  InitLogFont(lf, 10, "A face name much longer than thirty-one characters", 0, false);
  EXPECT_EQ(lf.lfEscapement, 0);
  // lfFaceName has room for 31 characters and the terminator, so the long name is cut to 31.
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);

  tagLOGFONT16 small{};
  small.lfHeight = -12;
  small.lfWeight = 700;
  small.lfItalic = 1;
  small.lfPitchAndFamily = 2;
  std::strcpy(small.lfFaceName, "Arial");
  LOGFONTA wide{};
  ConvLogFont1632(small, wide);
  EXPECT_EQ(wide.lfHeight, -12);
  EXPECT_EQ(wide.lfWeight, 700);
  EXPECT_EQ(wide.lfItalic, 1);
  EXPECT_EQ(wide.lfPitchAndFamily, 2);
  EXPECT_STREQ(wide.lfFaceName, "Arial");
  wide.lfHeight = 70000;
  wide.lfEscapement = -70000;
  // The 32-to-16 copy keeps the low 16 bits. 70000 becomes 4464 and −70000 becomes −4464, while
  // weight 700 fits unchanged.
  ConvLogFont3216(wide, small);
  EXPECT_EQ(small.lfHeight, static_cast<std::int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(small.lfEscapement, static_cast<std::int16_t>(-70000 & 0xFFFF));
  EXPECT_EQ(small.lfWeight, 700);
}

TEST(LogFontTest, FontRoundTripsThroughTheLogicalFont) {
  // A default record is Arial, height −16, weight 400, colour 65535.
  TLogFontColor record;
  EXPECT_EQ(record.LogFont.lfHeight, -16);
  EXPECT_EQ(record.LogFont.lfWeight, 400);
  EXPECT_EQ(std::u16string_view(record.LogFont.lfFaceName), u"Arial");
  EXPECT_EQ(record.Color, 65535);

  TFont font;
  record.LogFont.lfWeight = 700;
  record.LogFont.lfItalic = 1;
  record.LogFont.lfPitchAndFamily = FIXED_PITCH;
  record.Color = 0x123456;
  // Weight 700 gives fsBold, an italic byte of 1 gives fsItalic, and FIXED_PITCH gives fpFixed.
  record.GetFont(&font);
  EXPECT_EQ(font.Name(), u"Arial");
  EXPECT_EQ(font.Height(), -16);
  EXPECT_TRUE(font.Style().Contains(fsBold));
  EXPECT_TRUE(font.Style().Contains(fsItalic));
  EXPECT_FALSE(font.Style().Contains(fsUnderline));
  EXPECT_EQ(font.Pitch(), fpFixed);
  EXPECT_EQ(font.Color(), 0x123456);

  const TLogFontColor back(&font);
  EXPECT_EQ(back.LogFont.lfWeight, 700);
  EXPECT_EQ(back.LogFont.lfItalic, 1);
  // Building back from the TFont sets charset 1, a value the font never carried.
  EXPECT_EQ(back.LogFont.lfCharSet, 1);
  EXPECT_EQ(back.Color, 0x123456);

  // Weight 400 gives no style; only a byte of exactly 1 adds one.
  LOGFONTW lf = record.LogFont;
  lf.lfWeight = 400;
  lf.lfItalic = 2;
  lf.lfUnderline = 1;
  lf.lfPitchAndFamily = 0;
  // Italic 2 is not 1, so no italic is set. Pitch byte 0 leaves the font's pitch as it was.
  GetFont(&font, 0, lf);
  EXPECT_FALSE(font.Style().Contains(fsBold));
  EXPECT_FALSE(font.Style().Contains(fsItalic));
  EXPECT_TRUE(font.Style().Contains(fsUnderline));
  EXPECT_EQ(font.Pitch(), fpFixed) << "pitch unchanged";
}

TEST(LogFontTest, WideAndNarrowCopies) {
  char narrow[8];
  const wchar_t wide[] = {L'a', 0x20AC, 0x141, 0};
  // wtoc keeps the low byte of each wide character: 0x20AC gives 0xAC, 0x141 gives 0x41. It
  // returns the length, 3.
  EXPECT_EQ(wtoc(narrow, wide), 3);
  EXPECT_EQ(narrow[0], 'a');
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0xAC);
  EXPECT_EQ(static_cast<unsigned char>(narrow[2]), 0x41);
  EXPECT_EQ(narrow[3], '\0');
  wchar_t back[8];
  ctow(back, "a\x80z");
  EXPECT_EQ(back[0], L'a');
  EXPECT_EQ(back[1], static_cast<wchar_t>(0x20AC));  // through Windows-1252
  EXPECT_EQ(back[3], L'\0');
}

TEST_F(DrawingTest, CreerEtFixeFontSwapsFontsAndMetricsScaleWithZoom) {
  TCanvas* canvas = bitmap.Canvas();
  LOGFONTA lf;
  InitLogFont(lf, -16, "Arial", 0, false);
  // The old font handle comes back so the caller can restore it, and the text colour is set too.
  const HFONT previous = CreerEtFixeFont(canvas, lf, 0x0000FF);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(GetTextColor(canvas->Handle()), 0x0000FFu);
  const int height = CalcHauteurPolice(canvas, 1.0f);
  const int ascent = CalcHautBaseline(canvas, 1.0f);
  EXPECT_GT(ascent, 0);
  EXPECT_LT(ascent, height);
  EXPECT_GT(CalcHauteurGlobalePolice(canvas, 1.0f), height);
  EXPECT_GT(CalcLargeurMoyennePolice(canvas, 1.0f), 0);
  // Zoom divides the size. If the height is 18, then 0.5 gives 36 and 2.0 gives 9.
  EXPECT_EQ(CalcHauteurPolice(canvas, 0.5f), height * 2);
  EXPECT_EQ(CalcHauteurPolice(canvas, 2.0f), height / 2);
  // Control height converts points to pixels at 96/72; an overall height of 18 gives 24.
  EXPECT_EQ(CalcHauteurControl(canvas), CalcHauteurGlobalePolice(canvas, 1.0f) * 96 / 72);
  AnsiString text = "Quarvel";
  const TSize size = CalcTailleTexte(canvas, text, 1.0f);
  const TSize half = CalcTailleTexte(canvas, "Quarvel", 2.0f);
  EXPECT_EQ(half.cx, size.cx / 2);
  EXPECT_EQ(size.cy, height);
  EXPECT_EQ(CalcTailleTexte(canvas, "", 1.0f).cx, 0);

  // Giving the old font back deletes the one made here.
  LOGFONTW made{};
  // The old font is selected for a moment so the created font can be read. A LOGFONTW is 92 bytes.
  const HGDIOBJ current = SelectObject(canvas->Handle(), previous);
  EXPECT_EQ(GetObjectW(current, sizeof made, &made), 92);
  SelectObject(canvas->Handle(), current);
  FixeEtSupprimeFont(canvas, previous);
  // Once the old font is back, the created font is deleted and GetObjectW reads nothing.
  EXPECT_EQ(GetObjectW(current, sizeof made, &made), 0);
}

TEST_F(DrawingTest, PenWidthAtZoom) {
  TCanvas* canvas = bitmap.Canvas();
  // Resizing to 0 and back blanks the bitmap. FixeEtSupprimePen restores the old pen and deletes
  // the new one, so the later DeleteObject fails. The ink height measures the line thickness.
  const auto lineWith = [&](int width, float zoom) {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(120, 100);
    HPEN made = nullptr;
    const HPEN previous = CreerStyloEpaisseur(canvas, width, clBlack, zoom, PS_SOLID, &made);
    EXPECT_NE(made, nullptr);
    canvas->MoveTo(10, 50);
    canvas->LineTo(110, 50);
    FixeEtSupprimePen(canvas, previous);
    EXPECT_EQ(DeleteObject(made), 0) << "already deleted";
    return InkBounds(bitmap).Height();
  };
  EXPECT_EQ(lineWith(0, 1.0f), 0) << "a null pen";
  // The thickness is width × zoom with a minimum of 1: 1 × 0.5 and 1 × 0.1 both give 1, and 10 ×
  // 0.5 gives 5.
  EXPECT_EQ(lineWith(1, 0.5f), 1);
  EXPECT_EQ(lineWith(1, 0.1f), 1);
  EXPECT_EQ(lineWith(10, 0.5f), 5);
  EXPECT_EQ(lineWith(3, 1.0f), 3);
  SelectModeEsquisse(canvas);
}

TEST_F(DrawingTest, DottedXorRectanglesRestoreThePictureAndThePen) {
  TCanvas* canvas = bitmap.Canvas();
  // A uniform non-white fill makes InkBounds cover the whole 120 pixels, so only the snapshot
  // comparison shows the change.
  canvas->Brush()->SetColor(0x808000);
  canvas->Rectangle(0, 0, 120, 100);
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(0x00FF00);
  canvas->Pen()->SetWidth(2);
  const auto before = Snapshot(bitmap);
  RECT r{10, 10, 90, 70};
  RectanglePointilleNot(canvas, r);
  const auto once = Snapshot(bitmap);
  EXPECT_NE(once, before);
  EXPECT_EQ(InkBounds(bitmap).Width(), 120);
  // Every changed pixel lies on the outline.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x)
      if (once[y * 120 + x] != before[y * 120 + x]) {
        // The outline includes the right and bottom edges: columns 10 and 90, rows 10 and 70.
        EXPECT_TRUE(x == 10 || x == 90 || y == 10 || y == 70) << x << "," << y;
      }
  // The pen's mode, style, colour and width are restored after the dotted drawing.
  EXPECT_EQ(canvas->Pen()->Mode(), pmCopy);
  EXPECT_EQ(canvas->Pen()->Style(), psSolid);
  EXPECT_EQ(canvas->Pen()->Color(), 0x00FF00);
  EXPECT_EQ(canvas->Pen()->Width(), 2);
  // The same rectangle given as two corners draws again over the first outline and gives back the
  // original picture.
  RectanglePointilleNotPosPos(canvas, TPoint(10, 10), TPoint(90, 70));
  EXPECT_EQ(Snapshot(bitmap), before);
  // Origin (10, 10) with size (80, 60) is the same rectangle once more, so each call toggles the
  // outline.
  RectanglePointilleNotPosTaille(canvas, TPoint(10, 10), TPoint(80, 60));
  EXPECT_EQ(Snapshot(bitmap), once);
  RectanglePointilleNot(canvas, r);
  EXPECT_EQ(Snapshot(bitmap), before);
}

TEST_F(DrawingTest, HandleArrowsAndSosaBox) {
  TCanvas* canvas = bitmap.Canvas();
  TPoint centre(50, 50);
  DessinePoignee(canvas, centre, 7);  // h = 3: 47..52
  EXPECT_EQ(Edges(InkBounds(bitmap)), (std::array<int, 4>{47, 47, 53, 53}));
  EXPECT_EQ(PixelAt(bitmap, 50, 50), 0u) << "filled black";

  TPoint head[3];
  // The head of size 10 reaches (10 − 4) / 2 = 3 across and 6 down.
  SetPolyFleche(10, head, true, TPoint(0, 0));
  EXPECT_EQ(head[1], TPoint(3, 3));
  EXPECT_EQ(head[2], TPoint(0, 6));
  // False mirrors the head to the left.
  SetPolyFleche(10, head, false, TPoint(0, 0));
  EXPECT_EQ(head[0], TPoint(0, 0));
  EXPECT_EQ(head[1], TPoint(-3, 3));
  SetPolyFleche(9, head, false, TPoint(0, 0));  // (9 - 4) / 2 = 2
  EXPECT_EQ(head[1], TPoint(-2, 2));
  TPoint shifted[] = {{1, 2}, {3, 4}};
  // ShiftPoly adds (10, −1) to both points: (3, 4) becomes (13, 3).
  ShiftPoly(shifted, 2, 10, -1);
  EXPECT_EQ(shifted[1], TPoint(13, 3));

  bitmap.SetSize(0, 0);
  bitmap.SetSize(120, 100);
  DessineFlecheDroite(canvas, 24, TPoint(10, 10));
  // A polygon's outline holds every vertex.
  EXPECT_EQ(Edges(InkBounds(bitmap)), (std::array<int, 4>{10, 10, 21, 31}));
  DessineFlecheGauche(canvas, 24, TPoint(100, 10));
  // The bitmap is not cleared, so the first arrow still sets Left. The left arrow reaches back to
  // column 91 at row 20.
  EXPECT_EQ(InkBounds(bitmap).Left, 10);
  EXPECT_EQ(PixelAt(bitmap, 91, 20), 0u);

  for (const bool topRight : {true, false}) {
    bitmap.SetSize(0, 0);
    bitmap.SetSize(120, 100);
    canvas->Brush()->SetStyle(bsClear);
    RectSosa(canvas, topRight, TRect(20, 20, 80, 60), TPoint(10, 8));
    // The box's outline (Polygon closes it, so the far corners are drawn too).
    EXPECT_EQ(PixelAt(bitmap, 50, 20), 0u);
    EXPECT_EQ(PixelAt(bitmap, 50, 60), 0u);
    EXPECT_EQ(PixelAt(bitmap, 20, 40), 0u);
    EXPECT_EQ(PixelAt(bitmap, 80, 40), 0u);
    if (topRight) {
      EXPECT_EQ(PixelAt(bitmap, 70, 24), 0u);  // the marker's inner side
      EXPECT_EQ(PixelAt(bitmap, 75, 28), 0u);
      // Topright, the marker lies inside the box corner, so the ink ends just past the box at 81,
      // 61.
      EXPECT_EQ(Edges(InkBounds(bitmap)), (std::array<int, 4>{20, 20, 81, 61}));
    } else {
      EXPECT_EQ(PixelAt(bitmap, 30, 64), 0u);  // the marker hangs below the box
      EXPECT_EQ(PixelAt(bitmap, 25, 68), 0u);
      // Otherwise the marker hangs 8 below the box: 60 + 8 + 1 = 69.
      EXPECT_EQ(Edges(InkBounds(bitmap)), (std::array<int, 4>{20, 20, 81, 69}));
    }
  }
}

TEST(ColourAngleTest, LightenAndTurn) {
  // The factor is out of 10000 and blends each channel toward white. Half of 0x0000FF leaves the
  // lowest byte at 255 and lifts the other two to 127. 10000 keeps the colour and 0 gives white.
  EXPECT_EQ(EclaircirCouleur(0x0000FF, 5000), 255 + 127 * 256 + 127 * 65536);
  EXPECT_EQ(EclaircirCouleur(0x123456, 10000), 0x123456);
  EXPECT_EQ(EclaircirCouleur(0x123456, 0), 0xFFFFFF);
  EXPECT_EQ(CalcAngleAff(true), 0);
  EXPECT_EQ(CalcAngleAff(false), 900);
  EXPECT_TRUE(IsAngleNul(0));
  // A full turn of 3600 does not count as a null angle.
  EXPECT_FALSE(IsAngleNul(3600));

  TPoint origin;
  int width = 0, height = 0;
  float sine = 0, cosine = 0;
  // With no angle the zone is the rectangle itself: top-left origin, 100 × 50.
  CalculZoneContenueAngle(0, RECT{10, 20, 110, 70}, origin, width, height, sine, cosine);
  EXPECT_EQ(origin, TPoint(10, 20));
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
  CalculZoneContenueAngle(900, RECT{10, 20, 110, 70}, origin, width, height, sine, cosine);
  EXPECT_GT(cosine, 0.0f);
  EXPECT_LT(cosine, 0.00001f);
  EXPECT_EQ(width, 49);
  EXPECT_EQ(height, 24);
  // At 900 the origin moves to the bottom-left corner, one pixel above the bottom edge at 70.
  EXPECT_EQ(origin, TPoint(10, 69));
  // A portrait zone, half a turn (the sine is not quite 0): drawn from the bottom edge.
  CalculZoneContenueAngle(1800 + 3600, RECT{0, 0, 50, 100}, origin, width, height, sine, cosine);
  EXPECT_EQ(height, 99);
  EXPECT_EQ(width, 49);
  EXPECT_EQ(origin, TPoint(49, 100));
}

TEST(PageToScreenTest, Points) {
  // 10 × 0.5 − 1 = 4 and 20 × 0.5 − 2 = 8.
  EXPECT_EQ(trTPoint(TPoint(10, 20), TPoint(1, 2), 0.5f, nullptr), TPoint(4, 8));
  POINT offset{2, 2};
  EXPECT_EQ(trTPoint(TPoint(8, 18), TPoint(2, 2), TPoint(1, 2), 0.5f, &offset), TPoint(5, 9));
  // With true both values are scaled, and 21 × 0.5 = 10.5 truncates to 10.
  EXPECT_EQ(PermuteXY(TPoint(10, 21), true, 0.5f), TPoint(5, 10));
  EXPECT_EQ(PermuteXY(TPoint(10, 21), false, 0.5f), TPoint(10, 5));
}

TEST_F(DrawingTest, ComboBoxAutoWidthWidensTheList) {
  TForm form(nullptr);
  // The form is the owner of the box.
  auto* const box = new TComboBox(&form);
  box->SetWidth(60);
  box->Items()->Add(u"short");
  ComboBox_AutoWidth(box);
  // When every item fits, the dropped width stays at the control's 60.
  EXPECT_EQ(box->DroppedWidth(), 60) << "the items fit: no message";
  const UnicodeString longest = u"A much longer item than the control is wide";
  box->Items()->Add(longest);
  ComboBox_AutoWidth(box);
  // The list must be as wide as the longest text plus 8 pixels.
  const int needed = box->Canvas()->TextWidth(longest) + 8;
  EXPECT_GT(needed, 60);
  EXPECT_EQ(box->DroppedWidth(), needed);
  for (int i = 0; i < 10; ++i)
    box->Items()->Add(u"x");
  ComboBox_AutoWidth(box);
  // More items than the drop-down shows add the width of a vertical scroll bar.
  EXPECT_EQ(box->DroppedWidth(), needed + GetSystemMetrics(SM_CXVSCROLL))
      << "more items than the drop-down shows: room for a scroll bar";
  EXPECT_EQ(box->Perform(CB_SETDROPPEDWIDTH, 10, 0), 60) << "never narrower than the control";
  EXPECT_EQ(box->Perform(CB_GETDROPPEDWIDTH, 0, 0), 60);
  // An unknown message gives CB_ERR.
  EXPECT_EQ(box->Perform(0x1234, 0, 0), CB_ERR);
}

}  // namespace
