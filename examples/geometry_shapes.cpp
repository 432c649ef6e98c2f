// Geometry and drawing: a star tested under the winding rule, rounding, and a polyline drawn
// on a 32-bit bitmap whose pixels are then counted.
//   geometry_shapes
// Runs without a display (Qt's offscreen platform is chosen when none is set).
#include <cstdint>
#include <cstdio>

#include "library/geometry/Bo_gdi.h"
#include "library/geometry/Bo_math.h"

namespace {

// Pixels of the bitmap that are not white.
int DrawnPixels(const TBitmap& bitmap) {
  int drawn = 0;
  for (int row = 0; row < bitmap.Height(); ++row) {
    const auto* pixel = static_cast<const std::uint32_t*>(bitmap.ScanLine(row));
    for (int column = 0; column < bitmap.Width(); ++column) {
      if ((pixel[column] & 0xFFFFFF) != 0xFFFFFF) ++drawn;
    }
  }
  return drawn;
}

}  // namespace

int main() {
  // A five-pointed star drawn in one go crosses itself: under the winding rule its centre is
  // inside.
  TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  std::printf("centre in star: %s\n", IsInPoly(star, 5, TPoint(50, 45)) ? "yes" : "no");
  std::printf("corner in star: %s\n", IsInPoly(star, 5, TPoint(1, 1)) ? "yes" : "no");
  std::printf("distance (0,0)-(3,4): %.1f\n", Distance(0, 0, 3, 4));
  std::printf("Roundf(2.345, 2): %.2f\n", Roundf(2.345f, 2));

  // Two strokes of one polyline builder: a horizontal line and a vertical one. A point added
  // with `newStroke` after one added without it starts a stroke. A line leaves out its last
  // pixel, as the window system's lines do.
  TBitmap bitmap;
  bitmap.SetSize(100, 100);
  TPoints points(bitmap.Canvas(), nullptr);
  points.Add(10, 10, true);
  points.Add(90, 10, false);
  points.Add(50, 20, true);
  points.Add(50, 80, false);
  std::printf("points: %d\n", points.Size());
  points.Polyline();
  std::printf("drawn pixels: %d\n", DrawnPixels(bitmap));
  return 0;
}
