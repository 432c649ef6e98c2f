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

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using WCHAR = char16_t;  // a UTF-16 unit, as on Windows
using COLORREF = DWORD;  // 0x00BBGGRR

struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HRGN__;
using HDC = HDC__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HRGN = HRGN__*;
using HGDIOBJ = void*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default size
  LONG lfWidth;
  LONG lfEscapement;  // tenths of a degree, counter-clockwise
  LONG lfOrientation;
  LONG lfWeight;  // 0 (default) or 1 to 1000; 400 normal, 700 bold
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;  // bits 0-1: 1 fixed, 2 variable
  char lfFaceName[LF_FACESIZE];
};

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA keeps the Windows layout");
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW keeps the Windows layout");

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;

struct TEXTMETRICA {
  LONG tmHeight;  // ascent + descent
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;  // tmHeight minus the character height
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;  // dots per inch of the device
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

using TEXTMETRIC = TEXTMETRICW;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;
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

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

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
HPEN CreatePen(int style, int width, COLORREF color);
// A pen whose colour is the brush's (a solid brush; a null brush gives a null pen).
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
// The face name is looked up through the host's font configuration, so "Arial", "Times New
// Roman" and "Courier New" get their metric-compatible faces.
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// A region of the polygon's inside with the fill mode ALTERNATE or WINDING; null for fewer
// than three points or another mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
BOOL PtInRegion(HRGN region, int x, int y);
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

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Lines from the current position through the points; the current position ends on the last.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
// Cubic Bézier curves from the current position: three points per curve.
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Text with its cell's top-left corner at (x, y), turned by the font's escapement.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Rectangles.
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);

int GetSystemMetrics(int index);
