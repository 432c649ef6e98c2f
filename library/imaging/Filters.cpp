// Pixel filters on the 32-bit pixel data: each pixel is one value B, G, R, A from the lowest
// byte, so every filter is a plain loop over an array of 32-bit values that the compiler
// turns into vector code. Large images are split into ranges handled by threads.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"

namespace im = quarvel::imaging;

namespace {

// The 32-bit pixels of the object's image, or null for another depth or no image.
std::uint32_t* Pixels32(void* handle, std::size_t& count) {
  im::Dib* dib = im::Pixels(static_cast<im::ImageHandle>(handle));
  if (dib == nullptr || dib->Depth() != 32) return nullptr;
  count = static_cast<std::size_t>(dib->Width()) * static_cast<std::size_t>(dib->Height());
  return reinterpret_cast<std::uint32_t*>(dib->bits.data());
}

// Runs `work(begin, end)` over [0, count) pixels: in this thread below the threshold, else in
// ranges across threads. Counts fit an int: the engine refuses pictures of 512 MiB and more.
template <typename Work>
void Split(std::size_t count, const Work& work) {
  im::ForRowRanges(static_cast<int>(count), count >= quarvel::kFilterThreadPixels,
                   [&work](int begin, int end) {
                     work(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
                   });
}

// (red + green + blue) / 3 for sums up to 765, without a division: 21846 / 65536 is above
// 1/3 by less than the smallest step that could change the quotient.
inline std::uint32_t Mean(std::uint32_t pixel) {
  const std::uint32_t sum = (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
  return (sum * 21846u) >> 16;
}

void Sepia(std::uint32_t* pixels, std::size_t count) {
  Split(count, [pixels](std::size_t begin, std::size_t end) {
    std::size_t i = begin;
#if defined(__SSE2__)
    // Four pixels at a time. The channel sum sits in the low 16 bits of each 32-bit lane with
    // zeros above, so one unsigned high multiply of 16-bit lanes gives the mean, and signed
    // 16-bit minimums clamp the wrapped channels.
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i third = _mm_set1_epi32(21846);
    const __m128i redShift = _mm_set1_epi32(68);
    const __m128i greenShift = _mm_set1_epi32(34);
    const __m128i top = _mm_set1_epi32(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= end; i += 4) {
      auto* at = reinterpret_cast<__m128i*>(pixels + i);
      const __m128i p = _mm_loadu_si128(at);
      const __m128i sum = _mm_add_epi32(
          _mm_add_epi32(_mm_and_si128(p, byte), _mm_and_si128(_mm_srli_epi32(p, 8), byte)),
          _mm_and_si128(_mm_srli_epi32(p, 16), byte));
      const __m128i m = _mm_mulhi_epu16(sum, third);
      const __m128i red = _mm_min_epi16(_mm_add_epi32(m, redShift), top);
      const __m128i green = _mm_min_epi16(_mm_add_epi32(m, greenShift), top);
      const __m128i out =
          _mm_or_si128(_mm_or_si128(_mm_and_si128(p, alpha), _mm_slli_epi32(red, 16)),
                       _mm_or_si128(_mm_slli_epi32(green, 8), m));
      _mm_storeu_si128(at, out);
    }
#endif
    for (; i < end; ++i) {
      const std::uint32_t p = pixels[i];
      const std::uint32_t m = Mean(p);
      // The byte additions wrap past 255; a wrapped channel is set to 255.
      const std::uint32_t red = std::min(m + 68u, 255u);
      const std::uint32_t green = std::min(m + 34u, 255u);
      pixels[i] = (p & 0xFF000000u) | (red << 16) | (green << 8) | m;
    }
  });
}

}  // namespace

void TIM2_Image::FiltreSepia() {
  std::size_t count = 0;
  if (std::uint32_t* pixels = Pixels32(image_, count)) Sepia(pixels, count);
}

void TIM2_Image::FiltreNoirEtBlanc() {
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr) return;
  Split(count, [pixels](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t p = pixels[i];
      const std::uint32_t m = Mean(p);
      pixels[i] = (p & 0xFF000000u) | (m << 16) | (m << 8) | m;
    }
  });
}

void TIM2_Image::SetAlpha(int percent) {
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr) return;
  Split(count, [pixels, percent](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t p = pixels[i];
      const int alpha = static_cast<int>(p >> 24) * percent / 100;
      pixels[i] = (p & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha & 0xFF) << 24);
    }
  });
}

void TIM2_Image::DeleteAlpha() {}

void TIM2_Image::InitCanalAlpha() {
  if (BitColors() != 32 || IsAlphaImage()) return;
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr) return;
  Split(count, [pixels](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      pixels[i] |= 0xFF000000u;
  });
}

void TIM2_Image::CopyCanalAlpha(TIM2_Image* src) {
  if (src == nullptr || src->Width() != Width() || src->Height() != Height()) return;
  std::size_t count = 0;
  std::size_t sourceCount = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  const std::uint32_t* from = Pixels32(src->image_, sourceCount);
  if (pixels == nullptr || from == nullptr || count != sourceCount) return;
  Split(count, [pixels, from](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      pixels[i] = (pixels[i] & 0x00FFFFFFu) | (from[i] & 0xFF000000u);
    }
  });
}

void TIM2_Image::RemplaceAlphaParColor(TColor colour) {
  if (BitColors() != 32) return;
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr) return;
  const COLORREF rgb = ColorToRGB(colour);
  const std::uint32_t replacement =
      (std::uint32_t{GetRValue(rgb)} << 16) | (std::uint32_t{GetGValue(rgb)} << 8) | GetBValue(rgb);
  Split(count, [pixels, replacement](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if ((pixels[i] >> 24) < 255) pixels[i] = replacement;
    }
  });
}

void TIM2_Image::SetMyPX(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t a) {
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) +
         static_cast<std::size_t>(x)] =
      (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

void TIM2_Image::SetShadowColor(TColor& colour) {
  std::size_t count = 0;
  std::uint32_t* pixels = Pixels32(image_, count);
  if (pixels == nullptr) return;
  const COLORREF rgb = ColorToRGB(colour);
  const std::uint32_t shade =
      (std::uint32_t{GetRValue(rgb)} << 16) | (std::uint32_t{GetGValue(rgb)} << 8) | GetBValue(rgb);
  Split(count, [pixels, shade](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      pixels[i] = (pixels[i] & 0xFF000000u) | shade;
  });
}

TColor TIM2_Image::FindCouleurFondVignette() {
  std::size_t count = 0;
  const std::uint32_t* pixels = Pixels32(image_, count);
  // Other depths are opaque: counted as 32-bit pixels with full alpha.
  im::Dib opaque;
  const im::Dib* dib = im::Pixels(static_cast<im::ImageHandle>(image_));
  if (pixels == nullptr && dib != nullptr && im::ToBgra(*dib, opaque)) {
    pixels = reinterpret_cast<const std::uint32_t*>(opaque.bits.data());
    count = static_cast<std::size_t>(opaque.Width()) * static_cast<std::size_t>(opaque.Height());
  }
  std::size_t light = 0;
  std::size_t others = 0;
  if (pixels != nullptr) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t p = pixels[i];
      if ((p >> 24) < 160) continue;
      const bool isLight =
          (p & 0xFF) >= 241 && ((p >> 8) & 0xFF) >= 241 && ((p >> 16) & 0xFF) >= 241;
      light += isLight ? 1 : 0;
      others += isLight ? 0 : 1;
    }
  }
  return light > others ? 0 : 16777215;
}
