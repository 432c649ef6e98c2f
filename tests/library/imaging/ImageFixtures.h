// Small pictures made by the tests themselves: gradients of each depth, and files with
// transparency written straight through libpng and giflib.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/imaging/engine/Engine.h"

namespace quarvel::test {

// An engine image closed when it goes.
struct CloseImage {
  void operator()(imaging::Image* image) const { imaging::Close(image); }
};
using ImagePtr = std::unique_ptr<imaging::Image, CloseImage>;

// A width x height picture at `depth` bits: colour gradients for 24 and 32 bits (alpha
// varying across the rows for 32), a palette ramp for 1, 4 and 8 bits.
imaging::Dib Gradient(int width, int height, int depth);

// Colour of pixel (x, y) as B, G, R, A whatever the depth.
void PixelAt(const imaging::Dib& dib, int x, int y, std::uint8_t out[4]);

// Largest difference of any colour channel between two pictures of the same size (alpha
// compared too when both are 32-bit); -1 when the sizes differ.
int MaxDifference(const imaging::Dib& a, const imaging::Dib& b);

// An 8-bit palette PNG of 4 x 2 pixels whose entry 1 is fully transparent (tRNS), with a
// bKGD chunk when `background`.
std::vector<std::uint8_t> PalettePngWithTransparency(bool background);
// A 24-bit PNG with a tRNS colour key of (10, 20, 30).
std::vector<std::uint8_t> RgbPngWithColourKey();
// A GIF of `frames` frames of 6 x 4 pixels; frame i is filled with index i + 1 except its
// first column, which has the transparent index 0 declared by a graphic control extension.
std::vector<std::uint8_t> AnimatedGifWithTransparency(int frames);

}  // namespace quarvel::test
