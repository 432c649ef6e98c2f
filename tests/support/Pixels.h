// Reading what a drawing left in a 32-bit bitmap, through its scan lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gui/Canvas.h"

namespace quarvel::test {

// The pixel at (x, y) as 0x00RRGGBB (the fourth byte left out).
inline std::uint32_t PixelAt(const TBitmap& bitmap, int x, int y) {
  return static_cast<const std::uint32_t*>(bitmap.ScanLine(y))[x] & 0xFFFFFF;
}

// Every pixel, fourth byte included, row after row.
inline std::vector<std::uint32_t> Snapshot(const TBitmap& bitmap) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const std::uint32_t*>(bitmap.ScanLine(y));
    pixels.insert(pixels.end(), row, row + bitmap.Width());
  }
  return pixels;
}

// Number of pixels that are not white in the rectangle left..right-1, top..bottom-1 (the whole
// bitmap by default).
inline int InkCount(const TBitmap& bitmap, TRect area = TRect(0, 0, -1, -1)) {
  if (area.Right < 0) area = TRect(0, 0, bitmap.Width(), bitmap.Height());
  int count = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (PixelAt(bitmap, x, y) != 0xFFFFFF) ++count;
  return count;
}

// The four edges of a rectangle, for comparisons.
inline std::array<int, 4> Edges(const TRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

// The smallest rectangle (right and bottom excluded) holding every pixel that is not white;
// (0, 0, 0, 0) for a white bitmap.
inline TRect InkBounds(const TBitmap& bitmap) {
  TRect bounds(bitmap.Width(), bitmap.Height(), 0, 0);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (PixelAt(bitmap, x, y) != 0xFFFFFF) {
        bounds.Left = std::min(bounds.Left, x);
        bounds.Top = std::min(bounds.Top, y);
        bounds.Right = std::max(bounds.Right, x + 1);
        bounds.Bottom = std::max(bounds.Bottom, y + 1);
      }
  return bounds.Right == 0 ? TRect() : bounds;
}

}  // namespace quarvel::test
