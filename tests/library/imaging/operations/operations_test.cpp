/*
 * Tests TIM2_Image's own operations on small synthetic pictures: clipped copies, sepia and grey
 * filters (including the threaded path for large images), alpha-channel helpers, flips, depth
 * changes, rotation, tones, pasting, composing over white and colour layers. Pictures are built
 * with Picture, Plain and ImageOf. They are read back with At, which returns the packed word with
 * alpha in the top byte, or Rgb, its colour part. Every expected value is worked out by hand from
 * the pixel formulas, and each test makes its own images.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/library/imaging/operations/Pictures.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::At;
using quarvel::test::Bgra;
using quarvel::test::ImageOf;
using quarvel::test::Picture;
using quarvel::test::Plain;
using quarvel::test::Rgb;

// Every pixel different: (x, y) -> red x, green y, blue x + y.
std::unique_ptr<TIM2_Image> Coordinates(int width, int height, int alpha = 255) {
  // The & 0xFF masks keep each channel in range, so wide pictures wrap: (300, 10) gives red 44,
  // green 10, blue 54; alpha is the same for every pixel.
  return ImageOf(Picture(width, height, [alpha](int x, int y) {
    return Bgra(x & 0xFF, y & 0xFF, (x + y) & 0xFF, alpha);
  }));
}

TEST(ImageCopy, ClipIsBroughtInsideInTheCallersRectangleAndAnEmptyOneRaises) {
  const auto image = Coordinates(100, 80);
  // Left equals right, so the clip has no width.
  RECT inverted{10, 10, 10, 50};
  try {
    // The copy is deleted so that a call that does not throw leaks nothing before FAIL reports it.
    delete image->Copy(20, 20, 16, &inverted, 20);
    FAIL() << "no exception";
  } catch (const TBadClippingCopyException& error) {
    // The exception carries the rectangle exactly as the caller passed it.
    const TRect r = error.GetClippingRect();
    EXPECT_EQ((std::array<int, 4>{r.Left, r.Top, r.Right, r.Bottom}),
              (std::array<int, 4>{10, 10, 10, 50}));
  }
  RECT large{0, 0, 5000, 5000};
  const std::unique_ptr<TIM2_Image> copy(image->Copy(99, 79, 16, &large, 20));
  // The caller's rectangle is rewritten in place to fit the 100 x 80 image, with right and bottom
  // at width - 1 and height - 1.
  EXPECT_EQ((std::array<int, 4>{large.left, large.top, large.right, large.bottom}),
            (std::array<int, 4>{0, 0, 99, 79}));
  ASSERT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->Width(), 99);
  EXPECT_EQ(copy->Height(), 79);
  // Only the colour bytes are compared; the copy's alpha is not checked.
  EXPECT_EQ(At(*copy, 42, 17) & 0xFFFFFF, At(*image, 42, 17) & 0xFFFFFF);
  // A size of 0 is taken as 1.
  const std::unique_ptr<TIM2_Image> dot(image->Copy(0, 0, 16, nullptr, 20));
  EXPECT_EQ(dot->Width(), 1);
  EXPECT_EQ(dot->Height(), 1);
}

TEST(ImageFilters, SepiaWrapsToWhiteAndGreyAveragesKeepingAlpha) {
  const auto sepia = Plain(3, 2, Bgra(200, 220, 240, 77));
  // Sepia takes m = (red + green + blue) / 3 and writes (m + 68, m + 34, m), each capped at 255:
  // here m = 660 / 3 = 220 gives (255, 254, 220), with alpha 77 untouched.
  sepia->FiltreSepia();
  EXPECT_EQ(At(*sepia, 2, 1), Bgra(255, 254, 220, 77));
  const auto dark = Plain(1, 1, Bgra(10, 20, 31, 5));
  // m = 61 / 3 = 20, so nothing is capped: (88, 54, 20).
  dark->FiltreSepia();
  EXPECT_EQ(At(*dark, 0, 0), Bgra(88, 54, 20, 5));
  const auto grey = Plain(1, 1, Bgra(10, 20, 31, 5));
  // Grey writes the same mean, 20, to all three channels.
  grey->FiltreNoirEtBlanc();
  EXPECT_EQ(At(*grey, 0, 0), Bgra(20, 20, 20, 5));
}

TEST(ImageFilters, LargeImagesSplitAcrossThreadsGiveThePixelByPixelResult) {
  // Above the threading threshold, with a pixel count that does not split evenly.
  const int width = 1031;
  const int height = 1019;
  // 1031 x 1019 = 1050589 pixels; if the threshold rises above that, the test stops here rather
  // than checking only the single-threaded path.
  ASSERT_GE(static_cast<std::size_t>(width) * height, quarvel::kFilterThreadPixels);
  auto source = [](int x, int y) {
    // Alpha varies per pixel too, so a split that mixed up rows or lost alpha would show.
    return Bgra((x * 7) & 0xFF, (y * 13) & 0xFF, (x ^ y) & 0xFF, (x + y) & 0xFF);
  };
  const auto image = ImageOf(Picture(width, height, source));
  image->FiltreSepia();
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = source(x, y);
      // The filter's formula recomputed from the source: the mean of the three colour bytes, with
      // alpha taken from the top byte.
      const int m = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      const std::uint32_t expected =
          Bgra(std::min(m + 68, 255), std::min(m + 34, 255), m, static_cast<int>(p >> 24));
      // Mismatches are counted rather than asserted per pixel, so a failure reports one number
      // instead of a million messages.
      wrong += At(*image, x, y) != expected ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ImageFilters, AlphaChannelWork) {
  const auto image = ImageOf(Picture(4, 1, [](int x, int) { return Bgra(1, 2, 3, 255 - 50 * x); }));
  // 100 leaves alpha as it is: (1, 0) keeps 255 - 50 = 205.
  image->SetAlpha(100);
  EXPECT_EQ(At(*image, 1, 0) >> 24, 205u);
  // 50 halves each alpha, rounding down: 205 / 2 = 102.5 gives 102.
  image->SetAlpha(50);
  EXPECT_EQ(At(*image, 0, 0) >> 24, 127u);  // 255 / 2 rounded down
  EXPECT_EQ(At(*image, 1, 0) >> 24, 102u);
  EXPECT_EQ(At(*image, 1, 0) & 0xFFFFFF, Bgra(1, 2, 3, 0));

  const auto target = Plain(4, 1, Bgra(9, 9, 9, 255));
  // Only the alpha bytes are copied, pixel by pixel: (3, 0) holds 255 - 150 = 105 halved to 52,
  // while the colour stays 9, 9, 9.
  target->CopyCanalAlpha(image.get());
  EXPECT_EQ(At(*target, 3, 0), Bgra(9, 9, 9, (255 - 150) / 2));
  const auto other = Plain(3, 1, Bgra(9, 9, 9, 255));
  other->CopyCanalAlpha(image.get());  // another size: nothing
  EXPECT_EQ(At(*other, 2, 0), Bgra(9, 9, 9, 255));

  const auto holes =
      ImageOf(Picture(2, 1, [](int x, int) { return Bgra(5, 6, 7, x == 0 ? 255 : 254); }));
  // Any pixel not fully opaque, even at 254, takes the colour and alpha 0; pixels at 255 keep
  // theirs.
  holes->RemplaceAlphaParColor(0x00332211);  // TColor: red 0x11, green 0x22, blue 0x33
  EXPECT_EQ(At(*holes, 0, 0), Bgra(5, 6, 7, 255));
  EXPECT_EQ(At(*holes, 1, 0), Bgra(0x11, 0x22, 0x33, 0));

  // A 32-bit image without alpha tag gets opaque alpha.
  const auto untagged = Plain(2, 2, Bgra(1, 1, 1, 0));
  ASSERT_FALSE(untagged->IsAlphaImage());
  // Every pixel's alpha becomes 255 and its colour is left alone.
  untagged->InitCanalAlpha();
  EXPECT_EQ(At(*untagged, 1, 1), Bgra(1, 1, 1, 255));

  // Arguments are x, y, red, green, blue, alpha.
  untagged->SetMyPX(1, 0, 10, 20, 30, 40);
  untagged->SetMyPX(2, 0, 10, 20, 30, 40);  // outside: ignored
  EXPECT_EQ(At(*untagged, 1, 0), Bgra(10, 20, 30, 40));
  TColor shadow = 0x00030201;
  // Only the colour changes, to red 1, green 2, blue 3; the alpha of 40 set above stays.
  untagged->SetShadowColor(shadow);
  EXPECT_EQ(At(*untagged, 1, 0), Bgra(1, 2, 3, 40));
}

TEST(ImageFlips, FlipNumberPicksTheDirections) {
  struct Case {
    int n;
    int x, y;  // where the pixel of (0, 0) ends up in a 3 x 2 image
  };
  // Bit 0 of the number mirrors left-right and bit 1 top-bottom, so 3 sends (0, 0) to the far
  // corner (2, 1); Coordinates makes the corner's value unique, so finding it pins the move.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{2, 0, 1}, Case{3, 2, 1}}) {
    const auto image = Coordinates(3, 2);
    const std::uint32_t corner = At(*image, 0, 0);
    image->Flip(c.n);
    EXPECT_EQ(At(*image, c.x, c.y), corner) << "Flip(" << c.n << ")";
  }
  const auto image = Coordinates(3, 2);
  const std::uint32_t corner = At(*image, 0, 0);
  // Two single flips give the same result as Flip(3).
  image->FlipHorizontal();
  image->FlipVertical();
  EXPECT_EQ(At(*image, 2, 1), corner);
}

TEST(ImageDepth, IncreaseColorsTo32ReturnsItselfAt32BitsAndAnOpaqueCopyBelow) {
  const auto wide = Plain(2, 2, Bgra(1, 2, 3, 9));
  // At 32 bits the same object comes back, so the caller must not free it twice; below 32 bits a
  // new image is returned and the caller owns it.
  EXPECT_EQ(wide->IncreaseColorsTo32(), wide.get());

  // 16777216 colours gives a 24-bit image without alpha, so raising it again sets alpha to 255
  // rather than restoring 9.
  const std::unique_ptr<TIM2_Image> reduced(wide->Reduce(16777216, 0));
  ASSERT_TRUE(reduced->IsValid());
  ASSERT_EQ(reduced->BitColors(), 24);
  const std::unique_ptr<TIM2_Image> raised(reduced->IncreaseColorsTo32());
  ASSERT_NE(raised.get(), reduced.get());
  EXPECT_EQ(raised->BitColors(), 32);
  EXPECT_EQ(At(*raised, 1, 1), Bgra(1, 2, 3, 255));

  // The Coordinates image is a temporary released at the end of the statement; only the grey copy
  // is kept.
  const std::unique_ptr<TIM2_Image> grey(Coordinates(20, 20)->GetImageGrayScale());
  ASSERT_TRUE(grey->IsValid());
  EXPECT_LE(grey->BitColors(), 4);
}

TEST(ImageOperations, RotationInversionAndTones) {
  const auto image = Coordinates(30, 10);
  // Angles are in hundredths of a degree: 9000 is a quarter turn, so 30 x 10 becomes 10 x 30.
  const std::unique_ptr<TIM2_Image> turned(image->Rotate(9000, 0));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Width(), 10);
  EXPECT_EQ(turned->Height(), 30);
  const std::unique_ptr<TIM2_Image> straightened(image->RedresseImage(300));
  ASSERT_NE(straightened, nullptr);
  EXPECT_TRUE(straightened->IsValid());

  const auto plain = Plain(2, 2, Bgra(10, 100, 250));
  // Each channel becomes 255 minus itself: 10, 100, 250 give 245, 155, 5.
  plain->Invert();
  EXPECT_EQ(At(*plain, 0, 0) & 0xFFFFFF, Bgra(245, 155, 5) & 0xFFFFFF);
  // 10 is added and capped: 245 + 10 stops at 255.
  plain->SetBrightness(10);
  EXPECT_EQ(At(*plain, 0, 0) & 0xFFFFFF, Bgra(255, 165, 15) & 0xFFFFFF);
  // A non-zero result means the contrast was applied.
  EXPECT_NE(plain->SetContrast(50, 128, 0), 0);
  EXPECT_EQ(At(*plain, 1, 1) & 0xFF, 0u);  // 15 moved away from 128

  const std::unique_ptr<TIM2_Image> mono(Coordinates(8, 8)->Reduce(2, 0));
  ASSERT_EQ(mono->BitColors(), 1);
  // On a 1-bit image the call returns 0.
  EXPECT_EQ(mono->SetContrast(50, 128, 0), 0);
}

TEST(ImageOperations, PastingPlacesTheSourceAndClampsNegativeCoordinates) {
  const auto page = Plain(10, 10, Bgra(255, 255, 255));
  const auto red = Plain(3, 3, Bgra(255, 0, 0));
  // At x = -5 the 3 x 3 source would lie wholly off the page; it is moved to x = 0 instead, so
  // columns 0 to 2 of rows 4 to 6 turn red and column 3 stays white.
  page->AjouteImage(red.get(), -5, 4);
  EXPECT_EQ(Rgb(*page, 0, 4), 0xFF0000u);
  EXPECT_EQ(Rgb(*page, 2, 6), 0xFF0000u);
  EXPECT_EQ(Rgb(*page, 3, 4), 0xFFFFFFu);

  const auto holed =
      ImageOf(Picture(2, 1, [](int x, int) { return x == 0 ? Bgra(0, 0, 255) : 0u; }));
  page->AjouteImageTransparente(holed.get(), 6, 1);
  EXPECT_EQ(Rgb(*page, 6, 1), 0x0000FFu);
  EXPECT_EQ(Rgb(*page, 7, 1), 0xFFFFFFu);  // the source's hole shows the page
}

TEST(ImageOperations, MetafileCopyIsTheImageComposedOverWhite) {
  const auto image =
      ImageOf(Picture(4, 2, [](int x, int) { return x < 2 ? Bgra(0, 0, 0, 0) : Bgra(0, 0, 255); }));
  const std::unique_ptr<TIM2_Image> copy(image->GetImageFromWMF(TRect(0, 0, 4, 2)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Width(), 4);
  // The transparent pixels come out white, not black.
  EXPECT_EQ(Rgb(*copy, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Rgb(*copy, 3, 1), 0x0000FFu);
}

TEST(ImageOperations, ColourLayerMixesByOpacity) {
  const auto image = Plain(2, 2, Bgra(0, 0, 0, 200));
  // Opacity 0 leaves every pixel as it was.
  image->AjouterCalqueColor(0x000000FF, 0);
  EXPECT_EQ(At(*image, 0, 0), Bgra(0, 0, 0, 200));
  // Full opacity replaces the colour with red while alpha 200 is kept.
  image->AjouterCalqueColor(0x000000FF, 255);  // TColor red
  EXPECT_EQ(At(*image, 1, 1), Bgra(255, 0, 0, 200));
}

}  // namespace
