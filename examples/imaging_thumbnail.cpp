// Imaging: a picture drawn on a bitmap becomes an image, is copied down to half its size,
// written as PNG and read back.
//   imaging_thumbnail OUTPUT.png
// Runs without a display (Qt's offscreen platform is chosen when none is set).
#include <cstdint>
#include <cstdio>
#include <memory>

#include "library/imaging/Cimgman2.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: imaging_thumbnail OUTPUT.png\n");
    return 2;
  }
  // A blue picture of 200 x 100 with a red square in its middle.
  TBitmap bitmap;
  bitmap.SetSize(200, 100);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(0xFF0000);  // 0x00BBGGRR: blue
  canvas->FillRect(TRect(0, 0, 200, 100));
  canvas->Brush()->SetColor(0x0000FF);  // red
  canvas->FillRect(TRect(70, 20, 130, 80));

  TIM2_Image image(&bitmap, u"drawing", 0);
  std::printf("image: %d x %d, %d bits\n", image.Width(), image.Height(), image.BitColors());

  const std::unique_ptr<TIM2_Image> half(image.Copy(100, 50, 0, nullptr, 0));
  if (!half || !half->IsValid() || !half->SaveToFile(argv[1])) {
    std::fprintf(stderr, "imaging_thumbnail: cannot write %s\n", argv[1]);
    return 1;
  }

  TIM2_Image reread(argv[1], 0, nullptr);
  std::printf("written: %d x %d, %d bits\n", reread.Width(), reread.Height(), reread.BitColors());
  // The middle of the thumbnail is still red, its corner blue (32-bit pixels: B, G, R, A).
  const auto pixel = [&](int x, int y) {
    const auto* bytes = static_cast<const std::uint8_t*>(reread.GetDataPtr());
    const int size = reread.BitColors() / 8;
    const std::uint8_t* p = bytes + (static_cast<long>(y) * reread.Width() + x) * size;
    return p[2] > 200 && p[0] < 50 ? "red" : p[0] > 200 && p[2] < 50 ? "blue" : "other";
  };
  std::printf("middle: %s, corner: %s\n", pixel(50, 25), pixel(2, 2));
  return 0;
}
