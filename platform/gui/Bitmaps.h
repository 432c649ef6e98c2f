// Device-dependent bitmaps and memory device contexts. A bitmap here is a 32-bit surface
// (no alpha) in the same handle table as pens and brushes: it is selected into a memory
// device context to be drawn on or copied from, deleted with DeleteObject (which fails while
// it is selected), and GetObject fills a BITMAP with its size. A bitmap can be selected into
// one device context at a time, and only into a memory device context.
#pragma once

#include "platform/gui/Dib.h"
#include "platform/gui/Gdi.h"

struct HBITMAP__;
// A device-dependent bitmap; null is no bitmap.
using HBITMAP = HBITMAP__*;

// GetObject's record of a bitmap, in the Windows layout (bmBits is null: the pixels of a
// device-dependent bitmap are not addressable).
struct BITMAP {
  LONG bmType;        // always 0
  LONG bmWidth;       // width in pixels
  LONG bmHeight;      // height in pixels
  LONG bmWidthBytes;  // bytes per row (2 for the stock 1 x 1 bitmap)
  WORD bmPlanes;      // always 1
  WORD bmBitsPixel;   // 32 (1 for the stock bitmap)
  void* bmBits;       // always null
};

// CreateDIBitmap's flag: initialise the bitmap with the given pixels.
constexpr DWORD CBM_INIT = 4;

// A memory device context; `dc` is accepted for any value (every device here is 32-bit).
// It starts with a stock 1 x 1 bitmap on which nothing is drawn.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory device context, deselecting its bitmap, or a printer's device context
// (Printing.h); false for another handle.
BOOL DeleteDC(HDC dc);
// A white 32-bit bitmap; null for a size of 0 or less or beyond 65535 pixels a side.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap of the header's size (positive or negative height), holding the DIB's pixels when
// `init` has CBM_INIT; null for an unreadable DIB.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Copies a rectangle from one device context to another (SRCCOPY only); false when either
// has nothing to draw on.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop);
