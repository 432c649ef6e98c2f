// The framework's drawing surface: pens, brushes, the canvas over a device context, and the
// 32-bit bitmap that a canvas paints into.
//
// A canvas selects its own pen, brush and font into its device context when one of them
// changed since it last did (and whenever Handle() is asked for). An object selected into the
// device context behind the canvas's back (SelectObject on Handle()) therefore stays in use
// until the canvas's own object changes, as with the framework's canvas.
// Point arrays follow the framework's open arrays: they pass the index of the last point,
// one less than the count.
#pragma once

#include <memory>

#include "platform/core/Classes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"

// A width and height (cx, cy) in pixels.
using TSize = SIZE;

// The colour as 0x00BBGGRR; system colours (negative) become the colour they stand for.
COLORREF ColorToRGB(TColor color);

// Line styles, in the order of the PS_ pen styles they stand for.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The mix modes this host draws.
enum TPenMode { pmNot, pmCopy, pmXor, pmNotXor };
// Brush styles: a solid fill, or none (bsClear).
enum TBrushStyle { bsSolid, bsClear };

// A pen: colour, width in pixels, style and mix mode. Its platform pen (Handle) is made on
// demand and owned by the pen.
class TPen : public TObject {
 public:
  TPen() = default;
  ~TPen() override;
  // The colour; clBlack at first.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The width in pixels; 1 at first.
  int Width() const { return width_; }
  void SetWidth(int width);
  // The line style; psSolid at first.
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  // How the pen mixes with what is drawn already; pmCopy at first. The canvas applies it.
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode);
  // The platform pen of the current colour, width and style, made when first asked for after
  // a change; owned by the pen.
  HPEN Handle() const;

  // Called after every change through a setter.
  std::function<void()> OnChange;

 private:
  void Changed();

  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  mutable HPEN handle_ = nullptr;
};

// A brush: colour and style; its platform brush (Handle) is owned by the brush.
class TBrush : public TObject {
 public:
  TBrush() = default;
  ~TBrush() override;
  // The colour; clWhite at first.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The style; bsSolid at first.
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // The platform brush: a solid brush of the colour, or the stock null brush for bsClear.
  HBRUSH Handle() const;

  // Called after every change through a setter.
  std::function<void()> OnChange;

 private:
  void Changed();

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  mutable HBRUSH handle_ = nullptr;
};

// Drawing on a device context with a pen, a brush and a font. A canvas without a device
// context draws nothing and measures texts as empty.
class TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;

  // The device context with the canvas's pen, brush and font selected; null without one.
  HDC Handle();
  // Draws on `dc` from now on (not owned); the previous one gets its stock objects back.
  void SetHandle(HDC dc);

  // The canvas's own pen, brush and font (owned by the canvas); changing them takes effect at
  // the next drawing call.
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  // The pen position, where LineTo and PolyBezierTo start; (0, 0) without a device context.
  TPoint PenPos() const;
  void SetPenPos(TPoint position) { MoveTo(position.x, position.y); }

  // Moves the pen position to (x, y) without drawing.
  void MoveTo(int x, int y);
  // A line from the pen position, without its last pixel; the pen position moves to (x, y).
  void LineTo(int x, int y);
  // Outline with the pen, inside with the brush: left..right-1, top..bottom-1.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Fills with the brush, without outline.
  void FillRect(const TRect& r);
  // Lines with the pen through points[0..lastIndex], last pixel left out; the pen position
  // stays.
  void Polyline(const TPoint* points, int lastIndex);
  // The closed polygon of points[0..lastIndex]: outline with the pen, inside with the brush.
  void Polygon(const TPoint* points, int lastIndex);
  // Bézier curves from the pen position: three points per curve.
  void PolyBezierTo(const TPoint* points, int lastIndex);
  // Text whose cell's top-left corner is (x, y); the background is the brush's unless the
  // brush is clear.
  void TextOut(int x, int y, const UnicodeString& text);
  // The size of `text` in pixels with the canvas's font; 0 x 0 without a device context.
  TSize TextExtent(const UnicodeString& text);
  int TextWidth(const UnicodeString& text) { return TextExtent(text).cx; }
  int TextHeight(const UnicodeString& text) { return TextExtent(text).cy; }

 private:
  void RequirePen();
  void RequireBrush();
  void RequireFont();
  void Deselect();

  TPen pen_;
  TBrush brush_;
  TFont font_;
  HDC dc_ = nullptr;
  bool penValid_ = false;
  bool brushValid_ = false;
  bool fontValid_ = false;
};

// Pixel formats of a bitmap: only 32 bits per pixel.
enum TPixelFormat { pf32bit };

// A 32-bit bitmap: rows top-down, four bytes per pixel in the order blue, green, red and a
// fourth byte that drawing sets to 255. A new area is white. Its canvas paints straight into
// the pixels that ScanLine gives.
class TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;

  // The size in pixels; 0 x 0 at first.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizing keeps the pixels of the common area; negative sizes count as 0.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  TPixelFormat PixelFormat() const { return pf32bit; }
  // The first byte of row `row`; a row outside 0..Height()-1 throws std::out_of_range.
  void* ScanLine(int row);
  const void* ScanLine(int row) const;
  TCanvas* Canvas() { return canvas_.get(); }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::unique_ptr<TCanvas> canvas_;
  int width_ = 0;
  int height_ = 0;
};
