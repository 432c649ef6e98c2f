// The platform's device-context drawing interface: handles to device contexts, pens, brushes,
// fonts and regions, with the Windows semantics the drawing helpers rely on.
//
// - Handles are opaque numbers, never reused: a handle that was deleted stays invalid, and a
//   call given an invalid handle fails (0 / null) without touching anything.
// - SelectObject puts a pen, brush or font into a device context and returns the one it
//   replaces. An object selected into a device context cannot be deleted (DeleteObject fails,
//   as on Windows); stock objects (GetStockObject) are never deleted.
// - Drawing is Qt's raster painter over a 32-bit surface, without antialiasing, with the
//   Windows pixel rules: LineTo and polylines leave out their last pixel; Rectangle fills
//   and outlines left..right-1 and top..bottom-1; PtInRect and regions hold their left and
//   top edges, never their right and bottom ones.
// Records keep the Windows layout and sizes (LOGFONTA 60 bytes, LOGFONTW 92 bytes).
#pragma once

#include <cstdint>

#include "platform/core/Types.h"

using BOOL = int;             // nonzero: true; the functions return 0 when they fail
using BYTE = std::uint8_t;    // 8 bits, unsigned
using WORD = std::uint16_t;   // 16 bits, unsigned
using DWORD = std::uint32_t;  // 32 bits, unsigned
using LONG = std::int32_t;    // 32 bits, signed, as on Windows (not the host's long)
using UINT = unsigned int;    // 32 bits, unsigned
using WCHAR = char16_t;       // a UTF-16 unit, as on Windows
using COLORREF = DWORD;       // 0x00BBGGRR

struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HRGN__;

// Handles: opaque, never dereferenced by callers; null is the invalid handle.
using HDC = HDC__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HRGN = HRGN__*;
using HGDIOBJ = void*;  // any of the pen, brush, font and region handles

// A COLORREF from its red, green and blue parts (0 to 255 each).
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}

// The red, green and blue parts of a COLORREF; the top byte is ignored.
constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Length of a face name buffer in characters, terminating zero included.
constexpr int LF_FACESIZE = 32;

// A logical font with a face name in the ANSI code page; CreateFontIndirectA converts it to
// LOGFONTW.
struct LOGFONTA {
  LONG lfHeight;          // < 0: character height in pixels; > 0: cell height; 0: default size
  LONG lfWidth;           // average character width; kept, the face keeps its own proportions
  LONG lfEscapement;      // tenths of a degree, counter-clockwise
  LONG lfOrientation;     // tenths of a degree; kept, glyphs turn with lfEscapement
  LONG lfWeight;          // 0 (default) or 1 to 1000; 400 normal, 700 bold
  BYTE lfItalic;          // nonzero: italic
  BYTE lfUnderline;       // nonzero: underlined
  BYTE lfStrikeOut;       // nonzero: struck out
  BYTE lfCharSet;         // character set number; kept and given back by GetTextMetrics
  BYTE lfOutPrecision;    // kept, not used to choose the face
  BYTE lfClipPrecision;   // kept, not used when drawing
  BYTE lfQuality;         // kept; text is always drawn without antialiasing
  BYTE lfPitchAndFamily;  // bits 0-1: 1 fixed, 2 variable
  char lfFaceName[LF_FACESIZE];  // zero-terminated; longer names are cut to LF_FACESIZE - 1
};

// A logical font with a UTF-16 face name; the fields mean what they mean in LOGFONTA.
struct LOGFONTW {
  LONG lfHeight;          // as in LOGFONTA
  LONG lfWidth;           // average character width; kept, the face keeps its own proportions
  LONG lfEscapement;      // tenths of a degree, counter-clockwise
  LONG lfOrientation;     // tenths of a degree; kept, glyphs turn with lfEscapement
  LONG lfWeight;          // 0 (default) or 1 to 1000; 400 normal, 700 bold
  BYTE lfItalic;          // nonzero: italic
  BYTE lfUnderline;       // nonzero: underlined
  BYTE lfStrikeOut;       // nonzero: struck out
  BYTE lfCharSet;         // character set number; kept and given back by GetTextMetrics
  BYTE lfOutPrecision;    // kept, not used to choose the face
  BYTE lfClipPrecision;   // kept, not used when drawing
  BYTE lfQuality;         // kept; text is always drawn without antialiasing
  BYTE lfPitchAndFamily;  // bits 0-1: 1 fixed, 2 variable
  WCHAR lfFaceName[LF_FACESIZE];  // zero-terminated; longer names are cut to LF_FACESIZE - 1
};

static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA keeps the Windows layout");
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW keeps the Windows layout");

constexpr int FW_NORMAL = 400;      // lfWeight of a regular face
constexpr int FW_BOLD = 700;        // lfWeight of a bold face
constexpr BYTE FIXED_PITCH = 1;     // lfPitchAndFamily: every character as wide as the others
constexpr BYTE VARIABLE_PITCH = 2;  // lfPitchAndFamily: proportional characters

// Metrics of the font selected into a device context, in pixels, as GetTextMetricsA fills them.
struct TEXTMETRICA {
  LONG tmHeight;            // ascent + descent
  LONG tmAscent;            // from the baseline up to the top of the cell
  LONG tmDescent;           // from the baseline down to the bottom of the cell
  LONG tmInternalLeading;   // tmHeight minus the character height
  LONG tmExternalLeading;   // extra space the font asks for between lines
  LONG tmAveCharWidth;      // average width of a character
  LONG tmMaxCharWidth;      // width of the widest character
  LONG tmWeight;            // the font's lfWeight; FW_NORMAL when it asked for the default
  LONG tmOverhang;          // always 0: slanted and bold faces need no extra width here
  LONG tmDigitizedAspectX;  // dots per inch of the device
  LONG tmDigitizedAspectY;  // dots per inch of the device, vertically
  BYTE tmFirstChar;         // first character of the font: always a space (0x20)
  BYTE tmLastChar;          // last character reported: 0xFF
  BYTE tmDefaultChar;       // character drawn in place of a missing one: '?'
  BYTE tmBreakChar;         // character that separates words: a space (0x20)
  BYTE tmItalic;            // 1 for an italic font
  BYTE tmUnderlined;        // 1 for an underlined font
  BYTE tmStruckOut;         // 1 for a struck-out font
  BYTE tmPitchAndFamily;    // bit 0 set: variable pitch (Windows' inverted meaning); clear: fixed
  BYTE tmCharSet;           // the font's lfCharSet
};

// The same metrics as TEXTMETRICA with UTF-16 characters (GetTextMetricsW).
struct TEXTMETRICW {
  LONG tmHeight;            // ascent + descent
  LONG tmAscent;            // from the baseline up to the top of the cell
  LONG tmDescent;           // from the baseline down to the bottom of the cell
  LONG tmInternalLeading;   // tmHeight minus the character height
  LONG tmExternalLeading;   // extra space the font asks for between lines
  LONG tmAveCharWidth;      // average width of a character
  LONG tmMaxCharWidth;      // width of the widest character
  LONG tmWeight;            // the font's lfWeight; FW_NORMAL when it asked for the default
  LONG tmOverhang;          // always 0: slanted and bold faces need no extra width here
  LONG tmDigitizedAspectX;  // dots per inch of the device
  LONG tmDigitizedAspectY;  // dots per inch of the device, vertically
  WCHAR tmFirstChar;        // first character of the font: always a space (0x20)
  WCHAR tmLastChar;         // last character reported: 0xFF
  WCHAR tmDefaultChar;      // character drawn in place of a missing one: '?'
  WCHAR tmBreakChar;        // character that separates words: a space (0x20)
  BYTE tmItalic;            // 1 for an italic font
  BYTE tmUnderlined;        // 1 for an underlined font
  BYTE tmStruckOut;         // 1 for a struck-out font
  BYTE tmPitchAndFamily;    // bit 0 set: variable pitch (Windows' inverted meaning); clear: fixed
  BYTE tmCharSet;           // the font's lfCharSet
};

// The text metrics record of the wide interface.
using TEXTMETRIC = TEXTMETRICW;

// A pen's logical record, as GetObject gives it.
struct LOGPEN {
  UINT lopnStyle;      // one of the PS_ styles
  POINT lopnWidth;     // x is the width
  COLORREF lopnColor;  // the pen's colour
};

// A brush description, as ExtCreatePen takes it.
struct LOGBRUSH {
  UINT lbStyle;            // BS_SOLID or BS_NULL
  COLORREF lbColor;        // the colour of a solid brush
  std::uintptr_t lbHatch;  // hatch style; hatched brushes are not drawn on this host
};

// Pen styles (the low four bits of a style; ExtCreatePen's other bits are accepted and ignored).
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr DWORD PS_STYLE_MASK = 0x0000000F;
constexpr DWORD PS_GEOMETRIC = 0x00010000;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;

// Mix modes of SetROP2; the ones this host draws.
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;

// Background modes of SetBkMode.
constexpr int TRANSPARENT = 1;  // text and dashed lines leave the background as it is
constexpr int OPAQUE = 2;       // the gaps are filled with the background colour

// Fill modes of CreatePolygonRgn.
constexpr int ALTERNATE = 1;  // even-odd rule: a point is inside when a ray crosses an odd count
constexpr int WINDING = 2;    // nonzero winding rule: every enclosed part is inside

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

// GetSystemMetrics indexes answered on this host (others give 0, as Windows does).
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
// GetDeviceCaps indexes.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Objects.

// A pen of a PS_ style (other bits ignored), width in pixels (negative counts as 0) and
// colour; null for an unknown style.
HPEN CreatePen(int style, int width, COLORREF color);
// A pen whose colour is the brush's (a solid brush; a null brush gives a null pen).
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
// A solid brush of the colour.
HBRUSH CreateSolidBrush(COLORREF color);
// The face name is looked up through the host's font configuration, so "Arial", "Times New
// Roman" and "Courier New" get their metric-compatible faces.
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// A region of the polygon's inside with the fill mode ALTERNATE or WINDING; null for fewer
// than three points or another mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// True when (x, y) lies in the region; 0 for a handle that is not a region.
BOOL PtInRegion(HRGN region, int x, int y);
// The stock object of a stock index (made once, never deleted); null for another index.
HGDIOBJ GetStockObject(int index);
// Copies the object's logical record (LOGFONTA/LOGFONTW for a font, LOGPEN for a pen) and
// returns the bytes written; 0 when the handle is invalid or the buffer too small. A null
// buffer asks for the size.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
int GetObjectW(HGDIOBJ object, int size, void* buffer);
// Fails (0) for an invalid handle and for an object still selected into a device context.
BOOL DeleteObject(HGDIOBJ object);

// Device contexts.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int SetROP2(HDC dc, int mode);  // the previous mode, or 0 for a mode this host does not draw
int GetROP2(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);

// Moves the current position without drawing; `previous` (may be null) receives the old one.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// The current position, where LineTo, PolylineTo and PolyBezierTo start.
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// A line with the current pen from the current position to (x, y), last pixel left out; the
// current position moves to (x, y).
BOOL LineTo(HDC dc, int x, int y);
// Lines through the points (at least two), last pixel left out; the current position stays.
BOOL Polyline(HDC dc, const POINT* points, int count);
// Lines from the current position through the points; the current position ends on the last.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
// Cubic Bézier curves from the current position: three points per curve.
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
// The closed polygon (at least two points), outlined with the pen and filled with the brush
// by the even-odd rule.
BOOL Polygon(HDC dc, const POINT* points, int count);
// Outline with the pen, inside with the brush, left..right-1 and top..bottom-1 (inverted
// edges are swapped); an empty rectangle draws nothing.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Text with its cell's top-left corner at (x, y), turned by the font's escapement.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length);
// The size of the text with the selected font: its advance width and ascent + descent.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size);
// Fills the metrics of the selected font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Rectangles.
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);

// The size asked for by an SM_ index, in pixels; 0 for an index this host does not answer.
int GetSystemMetrics(int index);
