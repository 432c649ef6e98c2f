// Device-independent bitmaps: the 40-byte information header and the palette entry in the
// Windows field layout, and drawing such a bitmap on a device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/Gdi.h"

struct BITMAPINFOHEADER {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header has the Windows size");

struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "a palette entry is four bytes");

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // the palette, 2^bits entries for 1, 4 and 8 bits
};

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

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
  std::vector<RGBQUAD> entries;
};
using HPALETTE = HPALETTE__*;
