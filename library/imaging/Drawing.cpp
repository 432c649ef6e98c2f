// Drawing the image object on a device context.
#include <algorithm>
#include <cstring>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"

namespace im = quarvel::imaging;

namespace {

// Closes engine images made in Draw when their unique_ptr leaves scope, so each early return still
// releases them.
struct CloseEngineImage {
  void operator()(im::Image* image) const { im::Close(image); }
};

// The DIB's header (rows top-down) and palette in one BITMAPINFO block.
std::vector<std::uint8_t> InfoBlock(const im::Dib& dib) {
  // Room for the header plus at least one RGBQUAD, even with no palette, so the block is never
  // shorter than a BITMAPINFO.
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) +
                                 sizeof(RGBQUAD) * std::max<std::size_t>(1, dib.palette.size()));
  BITMAPINFOHEADER header = dib.header;
  // A negative height tells GDI that rows run top-down; only the local copy is changed, so
  // dib.header keeps its sign.
  header.biHeight = -header.biHeight;  // the engine's rows are top-down
  std::memcpy(info.data(), &header, sizeof header);
  if (!dib.palette.empty()) {
    std::memcpy(info.data() + sizeof header, dib.palette.data(),
                dib.palette.size() * sizeof(RGBQUAD));
  }
  return info;
}

// Draws a whole DIB, or its `src` part, stretched to `dest`.
int DrawDib(HDC dc, const RECT& dest, const RECT* src, const im::Dib& dib) {
  const std::vector<std::uint8_t> info = InfoBlock(dib);
  const RECT whole{0, 0, dib.Width(), dib.Height()};
  // With no source rectangle the whole DIB is stretched.
  const RECT& from = src != nullptr ? *src : whole;
  // StretchDIBits returns the number of scan lines drawn, or 0 on failure; this is mapped to 1 or
  // 0.
  return StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                       from.left, from.top, from.right - from.left, from.bottom - from.top,
                       dib.bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                       DIB_RGB_COLORS, SRCCOPY) != 0
             ? 1
             : 0;
}

}  // namespace

int TIM2_Image::Draw(HDC dc, RECT* dest, RECT* src) {
  if (image_ == nullptr || dest == nullptr) return 0;
  const int width = dest->right - dest->left;
  const int height = dest->bottom - dest->top;
  // Only a 32-bit image drawn whole is composed over white first; every other case goes straight
  // through Print.
  if (src == nullptr && BitColors() == 32) {
    // Composed over white at the destination's size, then drawn one to one.
    if (width <= 0 || height <= 0) return 0;
    // At the destination's own size the image is made from the object's pixels as they are;
    // otherwise it is a scaled copy.
    const std::unique_ptr<im::Image, CloseEngineImage> scaled(
        width == Width() && height == Height()
            ? im::FromDib(*im::Pixels(im::ImageHandle(image_)))
            : im::CopyScaled(static_cast<im::ImageHandle>(image_), width, height, nullptr, 16, 20));
    im::Dib white;
    if (scaled == nullptr || !white.Allocate(width, height, 24)) return 0;
    // Filling every byte of a 24-bit buffer with 0xFF gives white in every channel.
    std::memset(white.bits.data(), 0xFF, white.bits.size());
    const std::unique_ptr<im::Image, CloseEngineImage> canvas(im::FromDib(std::move(white)));
    // The scaled image is blended onto the white canvas, and any engine error leaves the device
    // context untouched.
    if (im::Blend(canvas.get(), scaled.get(), im::kBlendSourceAlpha + 7, 255, 0, 0, 0) != im::kOk) {
      return 0;
    }
    return DrawDib(dc, *dest, nullptr, *im::Pixels(canvas.get()));
  }
  return Print(dc, dest, src);
}

int TIM2_Image::Print(HDC dc, RECT* dest, RECT* src) {
  if (dest == nullptr) return 0;
  const im::Dib* dib = im::Pixels(static_cast<im::ImageHandle>(GetHandle()));
  return dib == nullptr ? 0 : DrawDib(dc, *dest, src, *dib);
}

int TIM2_Image::ToClipboard() {
  return im::CopyToClipboard(static_cast<im::ImageHandle>(GetHandle()));
}

HENHMETAFILE TIM2_Image::GetWMF() const {
  const im::Dib* dib = im::Pixels(static_cast<im::ImageHandle>(GetHandle()));
  if (dib == nullptr) return nullptr;
  const std::vector<std::uint8_t> info = InfoBlock(*dib);
  return quarvel::platform::RecordDibMetafile(reinterpret_cast<const BITMAPINFO*>(info.data()),
                                              dib->bits.data(), RECT{0, 0, Width(), Height()});
}

HBITMAP TIM2_Image::MakeDDB(HDC dc, int width, int height) {
  return im::DeviceBitmap(static_cast<im::ImageHandle>(image_), dc, width, height);
}

HBITMAP TIM2_Image::GetHBITMAP() {
  // bitmap_ owns the returned handle. Each call hands the previous bitmap to bitmap_'s deleter, so
  // a returned HBITMAP lasts only until the next call or until the object goes.
  bitmap_.reset(im::DeviceBitmap(static_cast<im::ImageHandle>(GetHandle()), nullptr, 0, 0));
  return bitmap_.get();
}
