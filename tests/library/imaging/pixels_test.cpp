/*
 * Tests the im engine functions directly on Dib pixel buffers: colour reduction and depth
 * increase, scaled copies (one from a JPEG source), rotation, flips and straightening, tone
 * changes, and the flag combinations of Blend. Solid and Gradient build the inputs, FromDib wraps
 * them as images held by ImagePtr, and At reads a pixel back as blue, green, red, alpha through
 * Pixels and PixelAt. Each image is modified in place or copied, and expected values follow from
 * the input colours.
 */
#include <array>
#include <memory>
#include <set>

#include "library/imaging/engine/Engine.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::Gradient;
using quarvel::test::ImagePtr;
using quarvel::test::MaxDifference;
using quarvel::test::PixelAt;

// A solid 24-bit picture of one colour (B, G, R).
im::Dib Solid(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  im::Dib dib;
  dib.Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Row(y) gives the start of row y, so any row padding is skipped; each pixel takes 3 bytes.
      std::uint8_t* p = dib.Row(y) + 3 * x;
      p[0] = b, p[1] = g, p[2] = r;
    }
  }
  return dib;
}

std::array<int, 4> At(im::Image* image, int x, int y) {
  // PixelAt fills blue, green, red, alpha; a 24-bit pixel reads alpha 255.
  std::uint8_t p[4];
  PixelAt(*im::Pixels(image), x, y, p);
  return {p[0], p[1], p[2], p[3]};
}

TEST(EngineReduce, ColourCountsDepthsAndGrey) {
  const ImagePtr source(im::FromDib(Gradient(40, 30, 24)));
  // Each count needs the smallest depth that holds it: 2 fits 1 bit, 16 fits 4, and 200 and 256
  // both need 8.
  for (const auto& [colours, depth] : {std::pair{2L, 1}, {16L, 4}, {200L, 8}, {256L, 8}}) {
    const ImagePtr reduced(im::ReduceColours(source.get(), colours, 0));
    ASSERT_NE(reduced, nullptr) << colours;
    const im::Dib& dib = *im::Pixels(reduced.get());
    EXPECT_EQ(dib.Depth(), depth);
    std::set<int> used;
    for (int y = 0; y < dib.Height(); ++y) {
      for (int x = 0; x < dib.Width(); ++x)
        used.insert(im::IndexAt(dib.Row(y), x, depth));
    }
    EXPECT_LE(static_cast<long>(used.size()), colours);
  }
  // kReduceGrey makes every palette entry grey.
  const ImagePtr grey(im::ReduceColours(source.get(), 16, im::kReduceGrey));
  for (const RGBQUAD& entry : im::Pixels(grey.get())->palette) {
    EXPECT_EQ(entry.rgbRed, entry.rgbGreen);
    EXPECT_EQ(entry.rgbGreen, entry.rgbBlue);
  }
  const ImagePtr full(
      im::ReduceColours(ImagePtr(im::FromDib(Gradient(8, 8, 32))).get(), 16777216, 0));
  EXPECT_EQ(im::Pixels(full.get())->Depth(), 24);
  // A single colour is refused.
  EXPECT_EQ(im::ReduceColours(source.get(), 1, 0), nullptr);
  const ImagePtr raised(im::IncreaseColours(ImagePtr(im::FromDib(Gradient(8, 8, 4))).get(), 32));
  EXPECT_EQ(im::Pixels(raised.get())->Depth(), 32);
  // Raising from 4 to 32 bits keeps every pixel's colour exactly.
  EXPECT_EQ(MaxDifference(*im::Pixels(raised.get()), Gradient(8, 8, 4)), 0);
  // Asking for 24 bits of a 24-bit image returns nullptr.
  EXPECT_EQ(im::IncreaseColours(source.get(), 24), nullptr);
}

TEST(EngineScale, DownscalingAveragesAndCropKeepsDepth) {
  // A one-pixel checkerboard of black and white: averaging gives grey, nearest would not.
  im::Dib board;
  board.Allocate(100, 100, 8);
  board.palette = im::GreyPalette(256);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x)
      board.Row(y)[x] = ((x + y) % 2) != 0 ? 255 : 0;
  }
  const ImagePtr source(im::FromDib(board));
  // Shrinking by ten averages each 10 x 10 block of 50 black and 50 white to about 127, and the
  // result is 24-bit.
  const ImagePtr small(im::CopyScaled(source.get(), 10, 10, nullptr, 16, 20));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(im::Pixels(small.get())->Depth(), 24);
  for (const int channel : At(small.get(), 5, 5))
    EXPECT_NEAR(channel == 255 ? 127 : channel, 127, 3);

  const RECT part{10, 20, 30, 25};
  // The 20 x 5 part at (10, 20), copied at its own size, stays 8-bit and starts at the board's
  // pixel (10, 20).
  const ImagePtr crop(im::CopyScaled(source.get(), 20, 5, &part, 16, 20));
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(im::Pixels(crop.get())->Depth(), 8);
  EXPECT_EQ(im::Pixels(crop.get())->Row(0)[0], board.Row(20)[10]);
  const RECT inverted{30, 20, 10, 25};
  // Left greater than right gives nullptr.
  EXPECT_EQ(im::CopyScaled(source.get(), 5, 5, &inverted, 16, 20), nullptr);
}

TEST(EngineScale, JpegCopiedDownIsDecodedScaledAndStaysWhole) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(im::Encode(Gradient(800, 600, 24), im::Format::Jpeg, nullptr, bytes));
  const ImagePtr jpeg(im::OpenMemory(bytes.data(), bytes.size()));
  // An 800 x 600 JPEG copied to 100 x 75 must stay within 12 of a gradient made at 100 x 75
  // directly.
  const ImagePtr small(im::CopyScaled(jpeg.get(), 100, 75, nullptr, 16, 20));
  ASSERT_NE(small, nullptr);
  EXPECT_LE(MaxDifference(*im::Pixels(small.get()), Gradient(100, 75, 24)), 12);
  // The source still reports 800 wide: the copy does not shrink the image it reads.
  EXPECT_EQ(im::Info(jpeg.get(), nullptr)->biWidth, 800);
}

TEST(EngineGeometry, RotationsFlipsAndStraightening) {
  // 3 x 2: top row red, green, blue; bottom row white.
  im::Dib dib = Solid(3, 2, 255, 255, 255);
  // Bytes are blue, green, red, so the row is red, green, blue from left to right.
  const std::uint8_t top[3][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
  for (int x = 0; x < 3; ++x)
    std::copy(top[x], top[x] + 3, dib.Row(0) + 3 * x);
  const ImagePtr image(im::FromDib(dib));
  // 9000 hundredths of a degree, counter-clockwise: 3 x 2 becomes 2 x 3.
  const ImagePtr quarter(im::Rotate(image.get(), 9000, 0));
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(im::Pixels(quarter.get())->Width(), 2);
  EXPECT_EQ(im::Pixels(quarter.get())->Height(), 3);
  // Counter-clockwise: the top row's right end (blue) comes to the top left.
  EXPECT_EQ(At(quarter.get(), 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(At(quarter.get(), 0, 2), (std::array<int, 4>{0, 0, 255, 255}));

  // Any other angle turns the same way: just under a quarter turn, the blue end of a wide
  // red-to-blue picture is at the top.
  im::Dib bar = Solid(40, 10, 0, 0, 255);
  for (int y = 0; y < 10; ++y) {
    for (int x = 20; x < 40; ++x)
      bar.Row(y)[3 * x] = 255, bar.Row(y)[3 * x + 2] = 0;
  }
  const ImagePtr nearQuarter(im::Rotate(ImagePtr(im::FromDib(bar)).get(), 8990, 0));
  ASSERT_NE(nearQuarter, nullptr);
  const int middle = im::Pixels(nearQuarter.get())->Width() / 2;
  // In the middle column the blue byte is 255 near the top and the red byte near the bottom, since
  // a counter-clockwise turn raises the right end.
  EXPECT_EQ(At(nearQuarter.get(), middle, 5)[0], 255);
  EXPECT_EQ(At(nearQuarter.get(), middle, im::Pixels(nearQuarter.get())->Height() - 6)[2], 255);

  const ImagePtr big(im::FromDib(Solid(40, 20, 10, 10, 10)));
  // A 45-degree turn of 40 x 20 needs (40 + 20) x cos 45 ≈ 42.4, so about 43 wide; corners outside
  // the picture take the fill 0x00FF00, green.
  const ImagePtr tilted(im::Rotate(big.get(), 4500, 0x00FF00));
  ASSERT_NE(tilted, nullptr);
  EXPECT_NEAR(im::Pixels(tilted.get())->Width(), 43, 1);
  EXPECT_EQ(At(tilted.get(), 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
  // The centre keeps the source grey 10.
  EXPECT_EQ(At(tilted.get(), 21, 21), (std::array<int, 4>{10, 10, 10, 255}));

  // Straightening with 300 crops the tilted picture: narrower than 40, the same 2 : 1 shape, and
  // no fill left in the corners.
  const ImagePtr straight(im::Straighten(big.get(), 1, 300));
  ASSERT_NE(straight, nullptr);
  const im::Dib& s = *im::Pixels(straight.get());
  EXPECT_LT(s.Width(), 40);
  EXPECT_NEAR(s.Width() * 20.0 / s.Height(), 40, 2);
  for (const auto& corner :
       {At(straight.get(), 0, 0), At(straight.get(), s.Width() - 1, s.Height() - 1)}) {
    EXPECT_NEAR(corner[0], 10, 3);  // no fill colour in the corners
  }
  // With 2 as the second argument the call gives nullptr for this image.
  EXPECT_EQ(im::Straighten(big.get(), 2, 300), nullptr);

  // In place, both ways: blue at (2, 0) moves to (0, 1), and the white pixel at (0, 1) moves to
  // (2, 0).
  ASSERT_EQ(im::Flip(image.get(), true, true), im::kOk);
  EXPECT_EQ(At(image.get(), 0, 1), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(At(image.get(), 2, 0), (std::array<int, 4>{255, 255, 255, 255}));
  const ImagePtr nibbles(im::FromDib(Gradient(5, 1, 4)));
  // The third argument mirrors left-right; with 4-bit pixels and an odd width, five indexes in
  // three bytes must cross nibble boundaries, so 0 to 4 become 4 to 0.
  ASSERT_EQ(im::Flip(nibbles.get(), false, true), im::kOk);
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(im::IndexAt(im::Pixels(nibbles.get())->Row(0), x, 4), 4 - x);
}

TEST(EngineTone, InvertBrightnessContrastFill) {
  const ImagePtr image(im::FromDib(Solid(2, 2, 100, 150, 200)));
  // Each byte becomes 255 minus itself.
  ASSERT_EQ(im::Invert(image.get()), im::kOk);
  EXPECT_EQ(At(image.get(), 1, 1), (std::array<int, 4>{155, 105, 55, 255}));
  // 120 is added and capped: blue 155 + 120 stops at 255, green 105 becomes 225, red 55 becomes
  // 175.
  ASSERT_EQ(im::Brightness(image.get(), 120), im::kOk);
  EXPECT_EQ(At(image.get(), 0, 0), (std::array<int, 4>{255, 225, 175, 255}));
  // 100 doubles the distance from 200, and channel flag 4 leaves blue and green as they were.
  ASSERT_EQ(im::Contrast(image.get(), 100, 200, 4), im::kOk);  // red only: 200 + (175-200)*2
  EXPECT_EQ(At(image.get(), 0, 0), (std::array<int, 4>{255, 225, 150, 255}));
  // The colour reads as 0x00BBGGRR: 0x10 lands in blue and 0x30 in red.
  ASSERT_EQ(im::Fill(image.get(), 0, 0x00102030), im::kOk);
  EXPECT_EQ(At(image.get(), 1, 0), (std::array<int, 4>{0x10, 0x20, 0x30, 255}));
  const ImagePtr palette(im::FromDib(Gradient(4, 4, 8)));
  // A palette image is inverted through its palette, so entry 0's blue is expected to be 255.
  ASSERT_EQ(im::Invert(palette.get()), im::kOk);
  EXPECT_EQ(im::Pixels(palette.get())->palette[0].rgbBlue, 255);
}

TEST(EngineBlend, FlagsOfTheImageOperations) {
  const auto white = [] { return ImagePtr(im::FromDib(Solid(4, 4, 255, 255, 255))); };
  const ImagePtr red(im::FromDib(Solid(2, 2, 0, 0, 255)));

  // Plain copy at a position, clipped at the destination's edge.
  ImagePtr target = white();
  // 65543 is 65536 + 7; 65536 places the source at (3, 3), clipped to its top-left pixel on the 4
  // x 4 target.
  ASSERT_EQ(im::Blend(target.get(), red.get(), 65543, 255, 3, 3, 0), im::kOk);
  EXPECT_EQ(At(target.get(), 3, 3), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(At(target.get(), 2, 2), (std::array<int, 4>{255, 255, 255, 255}));
  // Without the position flag the source goes to (0, 0); opacity mixes.
  target = white();
  // Opacity 128 of 255 leaves about 255 x 127 / 255 = 127 of white in blue and green, while red
  // stays 255.
  ASSERT_EQ(im::Blend(target.get(), red.get(), 7, 128, 3, 3, 0), im::kOk);
  EXPECT_EQ(At(target.get(), 0, 0), (std::array<int, 4>{127, 127, 255, 255}));

  // Transparent colour and transparent index are skipped.
  target = white();
  // Flag 256 skips pixels of colour 0x0000FF, which is the red source, so nothing changes.
  ASSERT_EQ(im::Blend(target.get(), red.get(), 65543 + 256, 255, 0, 0, 0x0000FF), im::kOk);
  EXPECT_EQ(At(target.get(), 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
  im::Dib indexed = Gradient(2, 1, 8);  // indexes 0 and 1
  const ImagePtr palette(im::FromDib(indexed));
  target = white();
  // Flag 1024 skips the palette index given last, here 0, while index 1 is drawn in its palette
  // colour.
  ASSERT_EQ(im::Blend(target.get(), palette.get(), 65543 + 1024, 255, 0, 0, 0), im::kOk);
  EXPECT_EQ(At(target.get(), 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
  std::uint8_t entry1[4];
  PixelAt(indexed, 1, 0, entry1);
  EXPECT_EQ(At(target.get(), 1, 0)[0], entry1[0]);

  // A half-transparent 32-bit source: alpha compositing over white.
  im::Dib half;
  half.Allocate(1, 1, 32);
  // One pixel: black with alpha 128.
  half.bits = {0, 0, 0, 128};
  const ImagePtr shade(im::FromDib(half));
  // 4103 is 4096 + 7, 69639 adds the position flag to that, and 8 stands alone; all three
  // composite half-transparent black over white to about 127, at (1, 1) only when positioned.
  for (const long flags : {4103L, 69639L, 8L}) {
    target = white();
    ASSERT_EQ(im::Blend(target.get(), shade.get(), flags, 255, 1, 1, 0), im::kOk);
    const int x = flags == 69639 ? 1 : 0;
    EXPECT_NEAR(At(target.get(), x, x)[0], 127, 1) << flags;
  }
  // Keeping transparency: a clear source pixel over a clear destination stays clear.
  im::Dib clear;
  clear.Allocate(1, 1, 32);
  const ImagePtr hole(im::FromDib(clear));
  ImagePtr holeTarget(im::FromDib(clear));
  // With flag 8, a clear source over a clear target is expected to keep alpha 0.
  ASSERT_EQ(im::Blend(holeTarget.get(), hole.get(), 8, 255, 0, 0, 0), im::kOk);
  EXPECT_EQ(At(holeTarget.get(), 0, 0)[3], 0);
}

}  // namespace
