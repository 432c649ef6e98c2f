// Operations of the image object that make a new image or change the pixels through the
// engine: copies, rotation, depth, flips, tones and pasting.
#include <algorithm>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"

namespace im = quarvel::imaging;

namespace {

im::ImageHandle Engine(void* handle) {
  return static_cast<im::ImageHandle>(handle);
}

// A new object around an engine result; null when the engine gave nothing.
TIM2_Image* Wrap(im::ImageHandle handle) {
  return handle == nullptr ? nullptr : new TIM2_Image(handle, 0);
}

}  // namespace

// Both palette handles are dropped before anything else, so a stale handle never outlives a pixel
// change. The image's own palette is rebuilt only for 8-bit or lower pictures. The display palette
// comes from the display copy at any depth.
void TIM2_Image::RemakePalettes() {
  palette_.reset();
  displayPalette_.reset();
  ReadInfo();
  if (info_ != nullptr && info_->biBitCount <= 8) {
    const im::Dib* dib = im::Pixels(Engine(image_));
    if (dib != nullptr) palette_.reset(new HPALETTE__{dib->palette});
  }
  const im::Dib* copy = im::Pixels(Engine(displayCopy_));
  if (copy != nullptr) displayPalette_.reset(new HPALETTE__{copy->palette});
}

// Zero sizes become 1. The clip is clamped in place, so the caller's RECT changes: on a 100x80
// image a right edge of 150 becomes 99. A clip left empty after clamping throws.
TIM2_Image* TIM2_Image::Copy(int width, int height, long a, RECT* clip, int b) {
  if (width == 0) width = 1;
  if (height == 0) height = 1;
  if (clip != nullptr) {
    if (clip->right >= Width()) clip->right = Width() - 1;
    if (clip->bottom >= Height()) clip->bottom = Height() - 1;
    if (clip->right <= clip->left || clip->bottom <= clip->top) {
      throw TBadClippingCopyException(TRect(*clip));
    }
  }
  auto* copy = new TIM2_Image(
      im::CopyScaled(Engine(image_), width, height, clip, static_cast<int>(a), b), 0);
  // The engine may not give back the exact size asked for. In that case the first result is scaled
  // again without a clip, and then deleted.
  if (copy->IsValid() && (copy->Width() != width || copy->Height() != height)) {
    auto* exact = new TIM2_Image(
        im::CopyScaled(Engine(copy->image_), width, height, nullptr, static_cast<int>(a), b), 0);
    delete copy;
    return exact;
  }
  return copy;
}

TIM2_Image* TIM2_Image::Rotate(int angle, unsigned long colour) {
  return Wrap(im::Rotate(Engine(image_), angle, static_cast<std::uint32_t>(colour)));
}

TIM2_Image* TIM2_Image::RedresseImage(unsigned long value) {
  return Wrap(im::Straighten(Engine(image_), 1, static_cast<std::uint32_t>(value)));
}

TIM2_Image* TIM2_Image::CaptureScreen() {
  return Wrap(im::CaptureScreen(0, 0));
}

// Unlike Wrap, this always returns a new object, which may be invalid. The caller's flags are
// combined with the program-wide reduction flags.
TIM2_Image* TIM2_Image::Reduce(int colours, long flags) {
  return new TIM2_Image(
      im::ReduceColours(Engine(image_), colours, flags | quarvel::ImagingReductionFlags()), 0);
}

TIM2_Image* TIM2_Image::Increase(unsigned short bits) {
  return new TIM2_Image(im::IncreaseColours(Engine(image_), bits), 0);
}

TIM2_Image* TIM2_Image::IncreaseColorsTo32() {
  // At 32 bits or more the result is this same object, not a new one.
  if (BitColors() >= 32) return this;
  TIM2_Image* raised = Increase(32);
  // Every pixel's top byte is set to FF, so every converted pixel is fully opaque.
  if (raised->IsValid()) {
    auto* pixels = static_cast<std::uint32_t*>(raised->GetDataPtr());
    const std::size_t count =
        static_cast<std::size_t>(raised->Width()) * static_cast<std::size_t>(raised->Height());
    for (std::size_t i = 0; i < count; ++i)
      pixels[i] |= 0xFF000000u;
  }
  return raised;
}

TIM2_Image* TIM2_Image::GetImageGrayScale() {
  return new TIM2_Image(im::ReduceColours(Engine(image_), 16, im::kReduceGrey), 0);
}

// The picture is drawn into a bitmap of r's size and then converted. No transparent colour is
// passed, so no pixel is made transparent.
TIM2_Image* TIM2_Image::GetImageFromWMF(TRect r) {
  TBitmap bitmap;
  bitmap.SetSize(r.Width(), r.Height());
  RECT dest{0, 0, r.Width(), r.Height()};
  Draw(bitmap.Canvas()->Handle(), &dest, nullptr);
  return GetImageFromBitmap(&bitmap, nullptr, true);
}

// The display copy gets the same change so what is shown matches the pixels. The palettes are
// rebuilt afterwards because the colours changed.
int TIM2_Image::Invert() {
  const int result = im::Invert(Engine(image_));
  if (displayCopy_ != nullptr) im::Invert(Engine(displayCopy_));
  RemakePalettes();
  return result;
}

void TIM2_Image::FlipVertical() {
  im::Flip(Engine(image_), true, false);
  if (displayCopy_ != nullptr) im::Flip(Engine(displayCopy_), true, false);
}

void TIM2_Image::FlipHorizontal() {
  im::Flip(Engine(image_), false, true);
  if (displayCopy_ != nullptr) im::Flip(Engine(displayCopy_), false, true);
}

// Bit 0 of n asks for a horizontal flip, and any n above 1 asks for a vertical one. So 1 is
// horizontal, 2 is vertical, 3 is both and 0 does nothing.
void TIM2_Image::Flip(int n) {
  const bool vertical = n > 1;
  const bool horizontal = n % 2 != 0;
  if (vertical || horizontal) im::Flip(Engine(image_), vertical, horizontal);
}

int TIM2_Image::SetBrightness(int level) {
  const int result = im::Brightness(Engine(image_), level);
  if (displayCopy_ != nullptr) im::Brightness(Engine(displayCopy_), level);
  RemakePalettes();
  return result;
}

int TIM2_Image::SetContrast(int p1, int p2, int p3) {
  ReadInfo();
  // Pictures below 5 bits per pixel are left untouched and give 0.
  if (info_ == nullptr || info_->biBitCount < 5) return 0;
  const int result = im::Contrast(Engine(image_), p1, p2, p3);
  const std::int64_t screen = quarvel::ScreenColourCount();
  // On a screen with fewer than 256 colours, the display copy is rebuilt from the adjusted image
  // reduced to the screen's colour count. It is not adjusted separately in that case.
  if (screen < 256) {
    im::Close(Engine(displayCopy_));
    displayCopy_ = im::ReduceColours(Engine(image_), static_cast<long>(screen), 20);
  } else if (displayCopy_ != nullptr) {
    im::Contrast(Engine(displayCopy_), p1, p2, p3);
  }
  RemakePalettes();
  return result;
}

void TIM2_Image::AjouteImage(TIM2_Image* src, int x, int y) {
  if (src == nullptr) return;
  // Negative offsets are clamped to 0, so the pasted image never starts left of or above the
  // target. ReadInfo then refreshes the cached header.
  im::Blend(Engine(image_), Engine(src->image_), 65543, 255, std::max(x, 0), std::max(y, 0), 0);
  ReadInfo();
}

void TIM2_Image::AjouteImageTransparente(TIM2_Image* src, int x, int y) {
  if (src == nullptr) return;
  // The engine places a source at (x, y) only with its position flag; without it every
  // paste would land at the corner whatever the caller asked.
  im::Blend(Engine(image_), Engine(src->image_), im::kBlendKeepTransparency | im::kBlendAtPosition,
            255, std::max(x, 0), std::max(y, 0), 0);
  ReadInfo();
}
