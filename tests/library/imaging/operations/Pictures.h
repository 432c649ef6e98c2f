// Small pictures for the operation tests, made in memory or written as files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"

namespace quarvel::test {

// B, G, R, A from the lowest byte, as 32-bit pixel data holds them.
constexpr std::uint32_t Bgra(int r, int g, int b, int a = 255) {
  return static_cast<std::uint32_t>(b) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(a) << 24);
}

// A 32-bit picture whose pixel (x, y) is pixel(x, y).
inline imaging::Dib Picture(int width, int height,
                            const std::function<std::uint32_t(int, int)>& pixel) {
  imaging::Dib dib;
  dib.Allocate(width, height, 32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dib.Row(y));
    for (int x = 0; x < width; ++x)
      row[x] = pixel(x, y);
  }
  return dib;
}

inline std::unique_ptr<TIM2_Image> ImageOf(imaging::Dib dib) {
  return std::make_unique<TIM2_Image>(imaging::FromDib(std::move(dib)), 0);
}

inline std::unique_ptr<TIM2_Image> Plain(int width, int height, std::uint32_t pixel) {
  return ImageOf(Picture(width, height, [pixel](int, int) { return pixel; }));
}

// The pixel (x, y) of a 32-bit image.
inline std::uint32_t At(TIM2_Image& image, int x, int y) {
  return static_cast<const std::uint32_t*>(image.GetDataPtr())[y * image.Width() + x];
}

// The pixel (x, y) of a 24- or 32-bit image as 0x00RRGGBB.
inline std::uint32_t Rgb(TIM2_Image& image, int x, int y) {
  const auto* dib = imaging::Pixels(static_cast<imaging::ImageHandle>(image.GetHandle()));
  const std::uint8_t* p = dib->Row(y) + static_cast<std::size_t>(x) * (dib->Depth() / 8);
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}

// The picture encoded in a format.
inline std::string Encoded(const imaging::Dib& dib, imaging::Format format) {
  std::vector<std::uint8_t> bytes;
  imaging::Encode(dib, format, nullptr, bytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace quarvel::test
