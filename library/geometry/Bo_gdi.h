// Bo_gdi: the drawing helpers that the library's views share.
//
// Logical fonts and their 16-bit form, a font with its colour, fonts and pens selected at a
// zoom factor, text and font heights in page units (pixel values of the canvas's current font
// divided by the zoom and truncated), lightened colours, page-to-screen points, small shapes
// (dotted XOR rectangles, handles, arrow heads, Sosa boxes), integer rectangle tests, the
// bounding and clipped rectangles, and the float-point helpers of the value types. Sizes
// passed in are page units; the zoom converts them to pixels.
#pragma once

#include <cstdint>

#include "library/geometry/Bo_math.h"
#include "library/geometry/Lpoint.h"
#include "library/geometry/Polylines.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Gdi.h"

// --- Float points and rectangles ---

// The integer rectangle's edges as floats.
TRectf RectToRectf(TRect r);
// The smallest rectangle holding both.
TRectf CalculBoundingRect(TRectf a, TRectf b);
// The middle of the segment from a to b.
TPointf GetLineCenter(TPointf a, TPointf b);
// The angle in radians of the line from a to b, the y axis pointing down:
// -atan((b.y - a.y) / (b.x - a.x)); a vertical line gives +1.570795 upward (b.y <= a.y) and
// -1.570795 downward.
double GetLineAngle(TPointf a, TPointf b);
// p turned by `angle` radians about `centre` (counter-clockwise on screen).
TPointf GetPointRot(TPointf p, TPointf centre, double angle);

// --- Logical fonts ---

// The 16-bit logical font: five 16-bit fields, eight bytes, a 32-byte face name.
struct tagLOGFONT16 {
  std::int16_t lfHeight;         // < 0: character height; > 0: cell height; 0: default size
  std::int16_t lfWidth;          // average character width
  std::int16_t lfEscapement;     // tenths of a degree, counter-clockwise
  std::int16_t lfOrientation;    // tenths of a degree
  std::int16_t lfWeight;         // 0 (default) or 1 to 1000; 400 normal, 700 bold
  BYTE lfItalic;                 // nonzero: italic
  BYTE lfUnderline;              // nonzero: underlined
  BYTE lfStrikeOut;              // nonzero: struck out
  BYTE lfCharSet;                // character set number
  BYTE lfOutPrecision;           // output precision
  BYTE lfClipPrecision;          // clipping precision
  BYTE lfQuality;                // output quality
  BYTE lfPitchAndFamily;         // bits 0-1: 1 fixed, 2 variable
  char lfFaceName[LF_FACESIZE];  // zero-terminated face name
};
static_assert(sizeof(tagLOGFONT16) == 50, "the 16-bit logical font keeps its layout");

// A logical font with its colour. By default: height -16, weight 400, face "Arial", colour
// 65535 (yellow), every other field 0.
struct TLogFontColor {
  LOGFONTW LogFont;  // the logical font
  TColor Color;      // the colour its text is drawn in

  TLogFontColor();
  // The logical font and colour of a framework font (SetFont).
  explicit TLogFontColor(const TFont* font);
  // Gives `font` a platform font made from LogFont, and the colour.
  void GetFont(TFont* font) const;
};

// lf: the height, width 0, escapement and orientation 900 when `vertical` is non-zero (else
// 0), weight 400, no italic, underline or strike-out, character set 0 or 1 (`charset`),
// quality 2, the face name copied (at most 31 characters).
void InitLogFont(LOGFONTA& lf, int height, const char* face, char vertical, bool charset);
// Widens the five 16-bit fields with their sign; copies the bytes and the face name.
void ConvLogFont1632(const tagLOGFONT16& in, LOGFONTA& out);
// Narrows the five fields to their low 16 bits; copies the bytes and the face name.
void ConvLogFont3216(const LOGFONTA& in, tagLOGFONT16& out);
// Reads the font's logical font from its handle into lf (character set 1) and its colour.
void SetFont(const TFont* font, TColor& colour, LOGFONTW& lf);
// Sets the font from lf: face, character set 1, height, bold above weight 400, italic,
// underline and strike-out when their byte is 1, pitch fixed (bit 1) or variable (bit 2)
// else unchanged, and the colour.
void GetFont(TFont* font, const TColor& colour, const LOGFONTW& lf);
// SetFont into `out`'s logical font and colour.
void Font_to_LogFontColor(const TFont* font, TLogFontColor& out);
// Gives `font` the colour and a platform font made from `in`'s logical font; a null font is
// left alone.
void LogFontColor_to_Font(TFont* font, const TLogFontColor& in);
// Creates a font from lf, selects it into the canvas's device context and returns the font it
// replaces (give it back with FixeEtSupprimeFont). The second form sets the text colour first.
HFONT CreerEtFixeFont(TCanvas* canvas, LOGFONTA lf);
HFONT CreerEtFixeFont(TCanvas* canvas, LOGFONTA lf, TColor colour);
// Selects the object back into the canvas's device context and deletes the one it replaces.
void FixeEtSupprimeFont(TCanvas* canvas, HFONT font);
void FixeEtSupprimePen(TCanvas* canvas, HPEN pen);
// The low byte of each unit, terminating zero included; returns the characters before it.
int wtoc(char* out, const wchar_t* in);
int wtoc(char* out, const char16_t* in);
// Each byte (Windows-1252) widened to its character, terminating zero included.
void ctow(wchar_t* out, const char* in);
void ctow(char16_t* out, const char* in);

// --- Pens ---

// Selects a pen of `width` page units at `zoom` (truncated, at least 1 pixel unless width is
// 0, which gives a null pen), of `style` and the colour, into the canvas's device context.
// `created` (when given) receives the new pen; the result is the pen it replaces (give it
// back with FixeEtSupprimePen).
HPEN CreerStyloEpaisseur(TCanvas* canvas, int width, TColor colour, float zoom, unsigned long style,
                         HPEN* created);
// Sketch mode: nothing to select on this host.
void SelectModeEsquisse(TCanvas* canvas);

// --- Text and font metrics, in page units ---

// The canvas font's cell height (ascent + descent) in page units; 0 without a canvas.
int CalcHauteurPolice(TCanvas* canvas, float zoom);
// The canvas font's ascent (top of the cell to the baseline) in page units; 0 without a canvas.
int CalcHautBaseline(TCanvas* canvas, float zoom);
// The cell height plus the internal and external leading, in page units; 0 without a canvas.
int CalcHauteurGlobalePolice(TCanvas* canvas, float zoom);
// The canvas font's average character width in page units; 0 without a canvas.
int CalcLargeurMoyennePolice(TCanvas* canvas, float zoom);
// (height + internal and external leading) * dots per inch / 72, in whole pixels.
int CalcHauteurControl(TCanvas* canvas);
// The size of the text in page units with the canvas's font (a null text measures as empty); 0 x 0
// without a canvas.
TSize CalcTailleTexte(TCanvas* canvas, const char* text, float zoom);
TSize CalcTailleTexte(TCanvas* canvas, AnsiString& text, float zoom);

// --- Colours and angles ---

// Lightens toward white: each channel c becomes trunc(f * (255 - c) + c), f = 1 - kept/10000.
TColor EclaircirCouleur(TColor colour, int kept);
// The display angle in tenths of a degree: 0 for horizontal text, 900 for vertical.
int CalcAngleAff(bool horizontal);
// True for an angle of exactly 0.
bool IsAngleNul(int angle);
// The rectangle of the zone's proportions that fits the zone once turned by `angle` tenths
// of a degree: its size, the corner it is drawn from, and the angle's sine and cosine.
void CalculZoneContenueAngle(int angle, RECT zone, TPoint& origin, int& width, int& height,
                             float& sine, float& cosine);

// --- Page-to-screen points and small shapes ---

// The page point p on the screen: TranslatePtLongInt applied to p (to p + shift in the second
// form).
TPoint trTPoint(TPoint p, TPoint origin, float zoom, POINT* offset);
TPoint trTPoint(TPoint p, TPoint shift, TPoint origin, float zoom, POINT* offset);
// x and y times the zoom, truncated; swapped unless `keep`.
TPoint PermuteXY(TPoint p, bool keep, float zoom);
// Moves the first `count` points by (dx, dy); a null array is left alone.
void ShiftPoly(TPoint* points, int count, int dx, int dy);
// The three points of an arrow head whose vertical base runs down from the tip by size - 4.
void SetPolyFleche(short size, TPoint* three, bool right, TPoint tip);
// The arrow head of SetPolyFleche, filled with the canvas's brush and outlined with its pen.
void DessineFlecheDroite(TCanvas* canvas, short size, TPoint tip);
void DessineFlecheGauche(TCanvas* canvas, short size, TPoint tip);
// A dotted outline in XOR mode (a black one-pixel dotted pen, its gaps in the background
// colour); drawing it again restores the picture. The canvas pen's mode, style, colour and
// width are restored.
void RectanglePointilleNot(TCanvas* canvas, RECT& r);
void RectanglePointilleNotPosPos(TCanvas* canvas, TPoint a, TPoint b);
void RectanglePointilleNotPosTaille(TCanvas* canvas, TPoint a, TPoint size);
// A black handle of `size` around the centre.
void DessinePoignee(TCanvas* canvas, TPoint& centre, int size);
// The box r and its corner marker (top-right, or bottom-left going down), as two polygons.
void RectSosa(TCanvas* canvas, bool topRight, const TRect& r, const TPoint& corner);
// Widens the drop-down list to its widest item (plus 4 pixels on each side, plus a scroll
// bar when the list scrolls) when that exceeds the control's width.
void ComboBox_AutoWidth(TComboBox* box);

// --- Integer rectangle tests ---

// origin <= p <= origin + size in both coordinates (edges included).
bool PtInRectLongInt(TPoint p, TPoint origin, TPoint size);
// The horizontal segment x1..x2 at y meets the vertical segment y1..y2 at x.
bool IntersectionLigneLigneLongInt(long x1, long x2, long y, long x, long y1, long y2);
// The intersection of two origin-and-size rectangles: `origin` and `size` (when given)
// receive it; true when it is empty (a negative width or height; zero is not empty).
bool IntersectionRectVideLongInt(const TPoint& origin1, const TPoint& size1, const TPoint& origin2,
                                 const TPoint& size2, TPoint* origin, TPoint* size);
// The same test on two edge rectangles: true when their intersection is empty.
bool IntersectRectVide(const RECT& a, const RECT& b);
// inner lies within outer, edges included.
bool IsStrictRectIn(const RECT& inner, const RECT& outer);
// A zero width or height becomes 1.
void SetNonNulRect(RECT& r);
// Normalize: swaps left/right and top/bottom where they are inverted.
void NormaliseRectangle(TRect& r);
// p inside the polygon under the winding rule.
bool IsInPoly(TPoint* points, int count, TPoint p);

// --- Bounding and clipped rectangles ---

// The component-wise minimum and maximum of the four points.
void SurfaceMax(TPoint a, TPoint b, TPoint c, TPoint d, TPoint* min, TPoint* max);
// p in the bounding box of the three points, left and top edges in, right and bottom out.
bool IsInRectEnglobant(TPoint* pts, TPoint p);
// The bounding rectangle of the three points, coordinates equal to 0 counting for nothing.
void CalcSurface(RECT& out, const TPoint& a, const TPoint& b, const TPoint& c);
// r replaced by its part inside limit ((0, 0, 0, 0) when they do not meet).
void GetRectIn(RECT& r, const RECT& limit);
// The smallest rectangle holding both.
TRectf GetMaxRectf(TRectf a, TRectf b);
