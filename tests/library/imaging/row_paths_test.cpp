// The engine's row-wise paths against what they replace: downscaling against pixman's own
// separable convolution, blends and conversions against the per-pixel formulas, the BMP file
// against the encoded bytes. Large cases cross the thresholds where the rows are split
// across threads.
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "library/imaging/engine/Engine.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::ImagePtr;

// Fills every byte of the pixel rows with the low byte of one draw, and every palette entry with
// random colours and a zero fourth byte. All cases of a test share one seeded generator, so
// changing how many draws this makes changes the data of every later case.
im::Dib Noise(int width, int height, int depth, std::mt19937& random) {
  im::Dib dib;
  dib.Allocate(width, height, depth);
  for (std::uint8_t& byte : dib.bits)
    byte = static_cast<std::uint8_t>(random());
  for (RGBQUAD& entry : dib.palette) {
    entry = RGBQUAD{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                    static_cast<std::uint8_t>(random()), 0};
  }
  if (depth == 32) {
    // Clear, opaque and partly transparent pixels.
    for (std::size_t i = 3; i < dib.bits.size(); i += 4) {
      // Every fourth byte from index 3 is the alpha, and each one gets one of the three kinds with
      // one chance in three. The third kind keeps its random value.
      const auto kind = random() % 3;
      dib.bits[i] = kind == 0 ? 0 : kind == 1 ? 255 : dib.bits[i];
    }
  }
  return dib;
}

// The scaled copy as pixman computes it: the area as premultiplied 32-bit pixels, its box
// filter with one subsample bit, the pad repeat, then straight colours (32-bit sources) or
// 24-bit ones.
im::Dib PixmanScaled(const im::Dib& source, const RECT& area, int width, int height) {
  // The area is first copied into its own 32-bit picture. pixman then sees only the crop, and its
  // pad repeat extends the crop's edge pixels rather than the source's.
  im::Dib work;
  work.Allocate(area.right - area.left, area.bottom - area.top, 32);
  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      std::uint8_t* p = work.Row(y) + 4 * x;
      quarvel::test::PixelAt(source, area.left + x, area.top + y, p);
      // Sources without alpha are made opaque, so premultiplying leaves their colours unchanged.
      // Premultiplying rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      if (source.Depth() != 32) p[3] = 255;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255);
    }
  }
  im::Dib result;
  result.Allocate(width, height, 32);
  // pixman_image_create_bits wraps the given buffers without copying them. work.bits and
  // result.bits must therefore outlive both images, and the composite writes straight into result.
  pixman_image_t* from = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, work.Width(), work.Height(),
      reinterpret_cast<std::uint32_t*>(work.bits.data()), static_cast<int>(work.Stride()));
  pixman_image_t* to = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, width, height, reinterpret_cast<std::uint32_t*>(result.bits.data()),
      static_cast<int>(result.Stride()));
  // These are source pixels per destination pixel, and the transform maps destination coordinates
  // to source ones. 97 columns scaled to 34 give about 2.853; a side that grows gives less than 1.
  const double sx = static_cast<double>(work.Width()) / width;
  const double sy = static_cast<double>(work.Height()) / height;
  pixman_transform transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  int count = 0;
  // The box width is never below one pixel, so a growing side uses a one-pixel box (a crop of 43
  // rows scaled to 60 has sy about 0.717). The last two arguments give one subsample bit per axis.
  // pixman allocates the returned array, which is freed with std::free once both images are
  // released.
  pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(std::max(sx, 1.0)), pixman_double_to_fixed(std::max(sy, 1.0)),
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
  // PIXMAN_OP_SRC replaces the destination pixels, so nothing of result's earlier contents reaches
  // the output.
  pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, width, height);
  pixman_image_unref(from);
  pixman_image_unref(to);
  std::free(parameters);
  // 32-bit results go back to straight alpha to match the engine's output. Other depths drop their
  // opaque alpha into 24-bit rows, the depth the test expects for them.
  if (source.Depth() == 32) {
    im::Unpremultiply(result);
    return result;
  }
  im::Dib out;
  im::ToBgr(result, out);
  return out;
}

TEST(EngineRowPaths, DownscalingGivesPixmansBytes) {
  struct Case {
    int depth, width, height;
    RECT area;
    int toWidth, toHeight;
  };
  const Case cases[] = {
      {24, 97, 61, {0, 0, 97, 61}, 34, 20},            // both sides shrink
      {24, 97, 61, {5, 7, 90, 50}, 30, 60},            // a crop, one side grows
      {32, 80, 45, {0, 0, 80, 45}, 23, 17},            // straight alpha
      {32, 80, 45, {10, 3, 70, 44}, 59, 12},           // alpha, a crop
      {8, 64, 40, {0, 0, 64, 40}, 21, 13},             // palette
      {4, 33, 21, {2, 2, 31, 20}, 10, 9},              // packed palette, a crop
      {24, 2100, 1500, {0, 0, 2100, 1500}, 900, 640},  // split across threads
      {24, 640, 600, {0, 0, 640, 600}, 2, 2},          // a kernel left to pixman
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    const im::Dib source = Noise(c.width, c.height, c.depth, random);
    const ImagePtr image(im::FromDib(source));
    const ImagePtr scaled(im::CopyScaled(image.get(), c.toWidth, c.toHeight, &c.area, 16, 20));
    ASSERT_NE(scaled, nullptr);
    const im::Dib expected = PixmanScaled(source, c.area, c.toWidth, c.toHeight);
    const im::Dib* got = im::Pixels(scaled.get());
    EXPECT_EQ(got->Depth(), c.depth == 32 ? 32 : 24) << c.depth << " " << c.toWidth;
    // The whole byte buffers must be equal, with no tolerance for rounding.
    EXPECT_TRUE(got->bits == expected.bits) << c.depth << " " << c.toWidth;
  }
}

TEST(EngineRowPaths, BlendsGiveThePixelFormulas) {
  struct Case {
    long flags;
    int opacity, sourceDepth, targetDepth, width, height, x, y;
  };
  const Case cases[] = {
      {69639, 255, 32, 32, 37, 23, 5, 3},      // alpha compositing at a position
      {69639, 100, 32, 32, 37, 23, -4, -2},    // with opacity, clipped
      {4103, 255, 32, 32, 41, 9, 9, 9},        // at the corner whatever the position
      {65543, 255, 24, 32, 30, 20, 12, 7},     // plain copy keeps the destination alpha
      {65543, 255, 32, 32, 30, 20, -3, 4},     // plain copy of 32-bit colours
      {65543, 255, 24, 24, 30, 20, 40, 2},     // plain copy, clipped on the right
      {69639, 255, 32, 32, 1100, 1000, 0, 0},  // split across threads
  };
  std::mt19937 random(5);
  for (const Case& c : cases) {
    const im::Dib source = Noise(c.width, c.height, c.sourceDepth, random);
    const im::Dib target =
        Noise(std::max(c.width, 60), std::max(c.height, 40), c.targetDepth, random);
    // The expected picture is the target changed pixel by pixel with the blend formula. The
    // position counts only when kBlendAtPosition is set; otherwise the source lands at the corner,
    // although Blend still receives c.x and c.y.
    im::Dib expected = target;
    const int x = (c.flags & im::kBlendAtPosition) != 0 ? c.x : 0;
    const int y = (c.flags & im::kBlendAtPosition) != 0 ? c.y : 0;
    const int sourceBytes = c.sourceDepth / 8;
    const int targetBytes = c.targetDepth / 8;
    for (int sy = 0; sy < c.height; ++sy) {
      for (int sx = 0; sx < c.width; ++sx) {
        // Pixels that fall outside the target are skipped. The target is at least 60 by 40, so a
        // 30-wide source at x 40 writes only its first 20 columns.
        if (x + sx < 0 || y + sy < 0 || x + sx >= target.Width() || y + sy >= target.Height()) {
          continue;
        }
        const std::uint8_t* s = source.Row(sy) + sourceBytes * sx;
        std::uint8_t* d = expected.Row(y + sy) + targetBytes * (x + sx);
        // Source alpha weights the mix only with kBlendSourceAlpha and a 32-bit source. The weight
        // truncates, so alpha 200 at opacity 100 gives 20000 / 255 = 78. At weight 255 the formula
        // returns the source byte exactly. Only the first three bytes change, so a 32-bit target
        // keeps its own alpha.
        const bool alpha = (c.flags & im::kBlendSourceAlpha) != 0 && c.sourceDepth == 32;
        const int w = alpha ? s[3] * c.opacity / 255 : c.opacity;
        for (int k = 0; k < 3; ++k)
          d[k] = static_cast<std::uint8_t>((s[k] * w + d[k] * (255 - w) + 127) / 255);
      }
    }
    const ImagePtr to(im::FromDib(target));
    const ImagePtr from(im::FromDib(source));
    ASSERT_EQ(im::Blend(to.get(), from.get(), c.flags, c.opacity, c.x, c.y, 0), im::kOk);
    EXPECT_TRUE(im::Pixels(to.get())->bits == expected.bits) << c.flags << " " << c.width;
  }
}

TEST(EngineRowPaths, ConversionsOf24And32BitRows) {
  std::mt19937 random(3);
  for (const int depth : {24, 32}) {
    for (const int width : {7, 1201}) {
      const int height = width == 7 ? 5 : 900;
      const im::Dib source = Noise(width, height, depth, random);
      im::Dib wide, narrow;
      // ToBgra must keep the three colour bytes and give 24-bit rows alpha 255. ToBgr must keep
      // the colours and drop the fourth byte.
      ASSERT_TRUE(im::ToBgra(source, wide));
      ASSERT_TRUE(im::ToBgr(source, narrow));
      // One flag covers the whole picture, so a mismatch is reported once rather than for each of
      // up to 1201 by 900 pixels.
      bool same = true;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Row(y) addresses each row, so any padding after a row is never read as pixels.
          const std::uint8_t* s = source.Row(y) + depth / 8 * x;
          const std::uint8_t* w = wide.Row(y) + 4 * x;
          const std::uint8_t* n = narrow.Row(y) + 3 * x;
          same = same && w[0] == s[0] && w[1] == s[1] && w[2] == s[2] && n[0] == s[0] &&
                 n[1] == s[1] && n[2] == s[2] && w[3] == (depth == 32 ? s[3] : 255);
        }
      }
      EXPECT_TRUE(same) << depth << " " << width;
    }
  }
}

class EngineBmpFiles : public quarvel::test::HermeticTest {};

TEST_F(EngineBmpFiles, WrittenFromTheRowsAsEncoded) {
  std::mt19937 random(9);
  // The option list is owned here and freed by FreeOptions. OVERWRITE is on because the same
  // picture.bmp path is written once per depth.
  const std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> overwrite(im::NewOptions(),
                                                                             im::FreeOptions);
  im::SetOption(overwrite.get(), "OVERWRITE", "ON", im::kOptionText);
  for (const int depth : {1, 8, 24, 32}) {
    const im::Dib picture = Noise(13, 6, depth, random);
    std::vector<std::uint8_t> encoded;
    // Encode with no options gives the reference bytes, and the file written through WriteFile
    // must equal them byte for byte.
    ASSERT_TRUE(im::Encode(picture, im::Format::Bmp, nullptr, encoded));
    const ImagePtr image(im::FromDib(picture));
    const std::string path = root() + "/picture.bmp";
    ASSERT_EQ(im::WriteFile(path, image.get(), overwrite.get(), 6), im::kOk) << depth;
    EXPECT_EQ(quarvel::test::ReadFile(path), std::string(encoded.begin(), encoded.end())) << depth;
  }
  // A folder in the way is not replaced, and nothing is left beside it.
  const std::string folder = root() + "/taken.bmp";
  quarvel::test::MakeDirs(folder);
  const ImagePtr image(im::FromDib(Noise(4, 4, 24, random)));
  // With a folder at the target path, WriteFile reports kFailed and the folder stays. The loop
  // then checks that no name in root() contains ".part".
  EXPECT_EQ(im::WriteFile(folder, image.get(), overwrite.get(), 6), im::kFailed);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace
