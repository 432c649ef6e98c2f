// Device bitmaps made from an image's current page.
#include <cstring>
#include <memory>
#include <vector>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging {
namespace {

// Lets a scaled copy be closed on every return path.
struct CloseImage {
  void operator()(Image* image) const { Close(image); }
};

}  // namespace

HBITMAP DeviceBitmap(ImageHandle image, HDC dc, int width, int height) {
  const Dib* page = Pixels(image);
  if (page == nullptr) return nullptr;
  std::unique_ptr<Image, CloseImage> scaled;
  // Scales only when both sizes are positive and one differs. Otherwise the page is used at its
  // own size.
  if (width > 0 && height > 0 && (width != page->Width() || height != page->Height())) {
    scaled.reset(CopyScaled(image, width, height, nullptr, 16, 20));
    // A failed scale leaves a null handle, so Pixels returns null.
    page = Pixels(scaled.get());
    if (page == nullptr) return nullptr;
  }
  // The header, rows top-down, and the palette in one BITMAPINFO block.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) +
                                 sizeof(RGBQUAD) *
                                     (page->palette.empty() ? 1 : page->palette.size()));
  // The info block always holds at least one RGBQUAD, so it is never shorter than a BITMAPINFO.
  BITMAPINFOHEADER header = page->header;
  // Negating the height makes the device read the DIB's top-down rows in their order.
  header.biHeight = -header.biHeight;
  std::memcpy(info.data(), &header, sizeof header);
  if (!page->palette.empty()) {
    std::memcpy(info.data() + sizeof header, page->palette.data(),
                page->palette.size() * sizeof(RGBQUAD));
  }
  // The same negated header goes in both as the creation header and inside the info block, so they
  // agree.
  return CreateDIBitmap(dc, &header, CBM_INIT, page->bits.data(),
                        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
}

}  // namespace quarvel::imaging
