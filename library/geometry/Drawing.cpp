// Pens, text metrics in page units, colours and angles, page-to-screen points and the small
// shapes of Bo_gdi.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/geometry/Bo_gdi.h"
#include "library/geometry/internal/Conversions.h"

using quarvel::geometry::Truncate;

// The pen is always selected before returning. If the selection fails, the new pen is deleted and
// both the result and *created are nullptr. Example: width 3 at zoom 0.25 truncates to 0 pixels
// and is raised to 1.
HPEN CreerStyloEpaisseur(TCanvas* canvas, int width, TColor colour, float zoom, unsigned long style,
                         HPEN* created) {
  if (canvas == nullptr) return nullptr;
  HPEN pen = nullptr;
  if (width == 0) {
    pen = CreatePen(PS_NULL, 0, 0);
  } else {
    const int pixels = std::max(1, Truncate(static_cast<double>(width) * zoom));
    // The geometric pen takes its colour from a solid brush; the style bits are OR-ed onto
    // PS_GEOMETRIC.
    const LOGBRUSH brush{BS_SOLID, ColorToRGB(colour), 0};
    pen = ExtCreatePen(PS_GEOMETRIC | static_cast<DWORD>(style), static_cast<DWORD>(pixels), &brush,
                       0, nullptr);
  }
  const HGDIOBJ previous = SelectObject(canvas->Handle(), pen);
  if (previous == nullptr) {
    DeleteObject(pen);
    pen = nullptr;
  }
  if (created != nullptr) *created = pen;
  return static_cast<HPEN>(previous);
}

void SelectModeEsquisse(TCanvas*) {}

namespace {

// A null canvas leaves every field at zero, so each page-unit metric below returns 0 without a
// canvas.
TEXTMETRICW Metrics(TCanvas* canvas) {
  TEXTMETRICW tm{};
  if (canvas != nullptr) GetTextMetricsW(canvas->Handle(), &tm);
  return tm;
}

// Example: 20 pixels at zoom 1.5 is 13.33, truncated to 13 page units.
int PageUnits(LONG pixels, float zoom) {
  return Truncate(static_cast<double>(pixels) / zoom);
}

}  // namespace

int CalcHauteurPolice(TCanvas* canvas, float zoom) {
  return PageUnits(Metrics(canvas).tmHeight, zoom);
}

int CalcHautBaseline(TCanvas* canvas, float zoom) {
  return PageUnits(Metrics(canvas).tmAscent, zoom);
}

int CalcHauteurGlobalePolice(TCanvas* canvas, float zoom) {
  const TEXTMETRICW tm = Metrics(canvas);
  return PageUnits(tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading, zoom);
}

int CalcLargeurMoyennePolice(TCanvas* canvas, float zoom) {
  return PageUnits(Metrics(canvas).tmAveCharWidth, zoom);
}

int CalcHauteurControl(TCanvas* canvas) {
  const TEXTMETRICW tm = Metrics(canvas);
  // Example: a height of 16, internal leading 3 and external 0, at 96 dots per inch, gives 19 * 96
  // / 72 = 25 in integer division.
  return (tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading) * tm.tmDigitizedAspectY / 72;
}

TSize CalcTailleTexte(TCanvas* canvas, const char* text, float zoom) {
  TSize size{};
  if (canvas == nullptr) return size;
  // A null text is measured as the empty string.
  const char* const measured = text != nullptr ? text : "";
  GetTextExtentPoint32A(canvas->Handle(), measured, static_cast<int>(std::strlen(measured)), &size);
  return TSize{PageUnits(size.cx, zoom), PageUnits(size.cy, zoom)};
}

TSize CalcTailleTexte(TCanvas* canvas, AnsiString& text, float zoom) {
  return CalcTailleTexte(canvas, text.c_str(), zoom);
}

TColor EclaircirCouleur(TColor colour, int kept) {
  const COLORREF rgb = ColorToRGB(colour);
  // Example: kept 2500 gives f = 0.75, so a channel of 100 becomes trunc(0.75 * 155 + 100) = 216.
  // A kept of 0 gives white, and 10000 keeps the colour.
  const float f = 1.0f - static_cast<float>(kept) * 0.0001f;
  const auto lighten = [f](int c) { return std::clamp(Truncate(f * (255 - c) + c), 0, 255); };
  // Packs red into the low byte, green into the next, and blue above them.
  return lighten(GetRValue(rgb)) + lighten(GetGValue(rgb)) * 256 + lighten(GetBValue(rgb)) * 65536;
}

int CalcAngleAff(bool horizontal) {
  return horizontal ? 0 : 900;
}

bool IsAngleNul(int angle) {
  return angle == 0;
}

void CalculZoneContenueAngle(int angle, RECT zone, TPoint& origin, int& width, int& height,
                             float& sine, float& cosine) {
  // The angle is in tenths of a degree. A negative angle stays negative after the modulo and so
  // falls to the last origin branch.
  const int a = angle % 3600;
  const double radians = a * 0.1 * (1.0 / 180) * 3.14159;
  sine = static_cast<float>(std::sin(radians));
  cosine = static_cast<float>(std::cos(radians));
  const double s = sine;
  const double c = cosine;
  const double w = std::max(1, zone.right - zone.left);
  const double h = std::max(1, zone.bottom - zone.top);
  // The binding side depends on the zone's shape. Example: a 200 x 100 zone at angle 0 gives s = 0
  // and c = 1, so width = trunc(100 / 0.5) = 200 and height = 100.
  if (h < w) {
    width = Truncate(h / (std::fabs(s) + (h / w) * std::fabs(c)));
    height = Truncate(static_cast<double>(width) * h / w);
  } else {
    height = Truncate(w / ((w / h) * std::fabs(c) + std::fabs(s)));
    width = Truncate(static_cast<double>(height) * w / h);
  }
  // Each quarter turn draws from a different corner; at angle 0 the origin is (left, top).
  if (a >= 0 && a <= 900)
    origin = TPoint(zone.left, Truncate(zone.top + width * s));
  else if (a > 900 && a <= 1800)
    origin = TPoint(Truncate(zone.left - width * c), zone.bottom);
  else if (a > 1800 && a <= 2700)
    origin = TPoint(Truncate(zone.left - width * c - height * s), Truncate(zone.top - height * c));
  else
    origin = TPoint(Truncate(zone.left - height * s), zone.top);
}

TPoint trTPoint(TPoint p, TPoint origin, float zoom, POINT* offset) {
  // The returned point is p after TranslatePtLongInt has been applied to this copy; the caller's
  // point is untouched.
  TranslatePtLongInt(p, origin, zoom, offset);
  return p;
}

TPoint trTPoint(TPoint p, TPoint shift, TPoint origin, float zoom, POINT* offset) {
  return trTPoint(p + shift, origin, zoom, offset);
}

TPoint PermuteXY(TPoint p, bool keep, float zoom) {
  const int x = Truncate(static_cast<double>(p.x) * zoom);
  const int y = Truncate(static_cast<double>(p.y) * zoom);
  return keep ? TPoint(x, y) : TPoint(y, x);
}

void ShiftPoly(TPoint* points, int count, int dx, int dy) {
  if (points == nullptr) return;
  // A count of 0 or less moves nothing.
  for (int i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
}

void SetPolyFleche(short size, TPoint* three, bool right, TPoint tip) {
  if (three == nullptr) return;
  // Example: size 12 with the tip at (10, 0) pointing right gives base 8 and half 4, so the points
  // are (10, 0), (14, 4) and (10, 8).
  const int base = size - 4;
  const int half = base / 2;
  three[0] = tip;
  three[1] = TPoint(right ? tip.x + half : tip.x - half, tip.y + half);
  three[2] = TPoint(tip.x, tip.y + base);
}

namespace {

void DrawArrow(TCanvas* canvas, short size, TPoint tip, bool right) {
  if (canvas == nullptr) return;
  TPoint head[3];
  SetPolyFleche(size, head, right, tip);
  canvas->Polygon(head, 2);
}

}  // namespace

void DessineFlecheDroite(TCanvas* canvas, short size, TPoint tip) {
  DrawArrow(canvas, size, tip, true);
}

void DessineFlecheGauche(TCanvas* canvas, short size, TPoint tip) {
  DrawArrow(canvas, size, tip, false);
}

void RectanglePointilleNot(TCanvas* canvas, RECT& r) {
  if (canvas == nullptr) return;
  TPen* const pen = canvas->Pen();
  // Saves the pen's mode, style, colour and width, so the caller's pen is unchanged once the XOR
  // outline is drawn.
  const TPenMode mode = pen->Mode();
  const TPenStyle style = pen->Style();
  const TColor colour = pen->Color();
  const int width = pen->Width();
  pen->SetMode(pmXor);
  pen->SetStyle(psDot);
  pen->SetColor(clBlack);
  // Only a one-pixel pen draws dots: a wider one would draw solid black, which XOR leaves
  // invisible.
  pen->SetWidth(1);
  // Five moves close the outline back at the starting corner.
  canvas->MoveTo(r.left, r.top);
  canvas->LineTo(r.right, r.top);
  canvas->LineTo(r.right, r.bottom);
  canvas->LineTo(r.left, r.bottom);
  canvas->LineTo(r.left, r.top);
  pen->SetMode(mode);
  pen->SetStyle(style);
  pen->SetColor(colour);
  pen->SetWidth(width);
}

void RectanglePointilleNotPosPos(TCanvas* canvas, TPoint a, TPoint b) {
  RECT r{a.x, a.y, b.x, b.y};
  RectanglePointilleNot(canvas, r);
}

void RectanglePointilleNotPosTaille(TCanvas* canvas, TPoint a, TPoint size) {
  // Here the second corner is the first plus the size.
  RECT r{a.x, a.y, a.x + size.x, a.y + size.y};
  RectanglePointilleNot(canvas, r);
}

void DessinePoignee(TCanvas* canvas, TPoint& centre, int size) {
  if (canvas == nullptr) return;
  // Integer halving means an odd size draws one unit smaller, e.g. size 5 gives half 2 and a
  // 4-unit square. The brush stays black afterwards.
  const int half = size / 2;
  canvas->Brush()->SetColor(clBlack);
  canvas->Rectangle(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
}

void RectSosa(TCanvas* canvas, bool topRight, const TRect& r, const TPoint& corner) {
  if (canvas == nullptr) return;
  TPoints points(canvas, nullptr);
  // The box corners start at the marker's corner.
  if (topRight) {
    points.Add(r.Right, r.Top, false);
    points.Add(r.Left, r.Top, false);
    points.Add(r.Left, r.Bottom, false);
    points.Add(r.Right, r.Bottom, false);
  } else {
    points.Add(r.Left, r.Bottom, false);
    points.Add(r.Right, r.Bottom, false);
    points.Add(r.Right, r.Top, false);
    points.Add(r.Left, r.Top, false);
  }
  points.Polygon();
  // The marker is a corner.x by corner.y rectangle: inside the box at the top-right, or hanging
  // below the bottom edge at the bottom-left.
  if (topRight) {
    points.Add(r.Right, r.Top, false);
    points.Add(r.Right - corner.x, r.Top, false);
    points.Add(r.Right - corner.x, r.Top + corner.y, false);
    points.Add(r.Right, r.Top + corner.y, false);
  } else {
    points.Add(r.Left, r.Bottom, false);
    points.Add(r.Left + corner.x, r.Bottom, false);
    points.Add(r.Left + corner.x, r.Bottom + corner.y, false);
    points.Add(r.Left, r.Bottom + corner.y, false);
  }
  points.Polygon();
}

void ComboBox_AutoWidth(TComboBox* box) {
  if (box == nullptr) return;
  TCanvas* const canvas = box->Canvas();
  const TStrings* const items = box->Items();
  int widest = 0;
  for (int i = 0; i < items->Count(); ++i)
    widest = std::max(widest, canvas->TextWidth(items->Strings(i)));
  // 8 is the margin of 4 pixels on each side.
  widest += 8;
  if (widest <= box->Width()) return;
  // A scroll bar appears only when there are more items than drop-down rows.
  if (items->Count() > box->DropDownCount()) widest += GetSystemMetrics(SM_CXVSCROLL);
  // Only the drop-down list widens; the control's own width stays as it is.
  box->Perform(CB_SETDROPPEDWIDTH, static_cast<std::uintptr_t>(widest), 0);
}
