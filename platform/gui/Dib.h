// Device-independent bitmaps: the 40-byte information header and the palette entry in the
// Windows field layout, and drawing such a bitmap on a device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/Gdi.h"

// The information header of a DIB: size, depth and layout of its pixels.
struct BITMAPINFOHEADER {
  std::uint32_t biSize;          // size of this header in bytes: 40
  std::int32_t biWidth;          // width in pixels
  std::int32_t biHeight;         // height in pixels; > 0: rows bottom-up, < 0: rows top-down
  std::uint16_t biPlanes;        // always 1
  std::uint16_t biBitCount;      // bits per pixel: 1, 4, 8, 24 or 32
  std::uint32_t biCompression;   // BI_RGB or BI_BITFIELDS
  std::uint32_t biSizeImage;     // size of the pixels in bytes; may be 0 for BI_RGB
  std::int32_t biXPelsPerMeter;  // horizontal resolution in pixels per metre; 0 when unknown
  std::int32_t biYPelsPerMeter;  // vertical resolution in pixels per metre; 0 when unknown
  std::uint32_t biClrUsed;       // palette entries in use; 0: all 2^biBitCount
  std::uint32_t biClrImportant;  // palette entries needed to show the picture; 0: all
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header has the Windows size");

// A palette entry.
struct RGBQUAD {
  std::uint8_t rgbBlue;      // blue, 0 to 255
  std::uint8_t rgbGreen;     // green, 0 to 255
  std::uint8_t rgbRed;       // red, 0 to 255
  std::uint8_t rgbReserved;  // unused; 0
};
static_assert(sizeof(RGBQUAD) == 4, "a palette entry is four bytes");

constexpr std::uint32_t BI_RGB = 0;        // biCompression: plain pixels, the only kind drawn
constexpr std::uint32_t BI_BITFIELDS = 3;  // biCompression: pixels described by colour masks

// A DIB's header followed by its palette.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;  // size and format of the pixels
  RGBQUAD bmiColors[1];        // the palette, 2^bits entries for 1, 4 and 8 bits
};

constexpr UINT DIB_RGB_COLORS = 0;     // StretchDIBits usage: the palette holds RGBQUAD colours
constexpr DWORD SRCCOPY = 0x00CC0020;  // StretchDIBits raster operation: copy the source

// Draws the source rectangle of a DIB stretched to the destination rectangle (nearest pixel,
// as Windows' default stretch mode), with the device context's clipping. Rows are bottom-up
// for a positive biHeight and top-down for a negative one; 1, 4, 8, 24 and 32 bits per pixel
// (the fourth byte of 32-bit pixels is ignored). Only DIB_RGB_COLORS and SRCCOPY are drawn.
// The number of scan lines drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// Metafiles: a recorded picture that plays back onto any device context, scaled to the
// rectangle given then. Here a metafile records DIBs drawn into its frame.
struct HENHMETAFILE__;
// A metafile; null is the invalid handle.
using HENHMETAFILE = HENHMETAFILE__*;
// Draws the metafile's frame into `rect`; false for a null handle or device context.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
// Frees a metafile (null is accepted).
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);

namespace quarvel::platform {
// A metafile whose frame is `frame` and which draws the whole DIB into it; the caller frees it
// with DeleteEnhMetaFile. Null for a DIB that cannot be read or an empty frame.
HENHMETAFILE RecordDibMetafile(const BITMAPINFO* info, const void* bits, const RECT& frame);
}  // namespace quarvel::platform

// A logical palette: the entries of a palette picture, owned by whoever made it. Device
// contexts here are 32-bit surfaces, so selecting and realising a palette changes nothing.
struct HPALETTE__ {
  std::vector<RGBQUAD> entries;  // the colours, in palette order
};
using HPALETTE = HPALETTE__*;  // a logical palette; null for none
