// The engine's row-wise paths against what they replace: downscaling against pixman's own
// separable convolution, blends and conversions against the per-pixel formulas, the BMP file
// against the encoded bytes, PNG rows against the pictures libpng wrote. Large cases cross the
// thresholds where the rows are split across threads.
#include <pixman.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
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
  im::Dib work;
  work.Allocate(area.right - area.left, area.bottom - area.top, 32);
  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      std::uint8_t* p = work.Row(y) + 4 * x;
      quarvel::test::PixelAt(source, area.left + x, area.top + y, p);
      if (source.Depth() != 32) p[3] = 255;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255);
    }
  }
  im::Dib result;
  result.Allocate(width, height, 32);
  pixman_image_t* from = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, work.Width(), work.Height(),
      reinterpret_cast<std::uint32_t*>(work.bits.data()), static_cast<int>(work.Stride()));
  pixman_image_t* to = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, width, height, reinterpret_cast<std::uint32_t*>(result.bits.data()),
      static_cast<int>(result.Stride()));
  const double sx = static_cast<double>(work.Width()) / width;
  const double sy = static_cast<double>(work.Height()) / height;
  pixman_transform transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  int count = 0;
  pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(std::max(sx, 1.0)), pixman_double_to_fixed(std::max(sy, 1.0)),
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
  pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, width, height);
  pixman_image_unref(from);
  pixman_image_unref(to);
  std::free(parameters);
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
    im::Dib expected = target;
    const int x = (c.flags & im::kBlendAtPosition) != 0 ? c.x : 0;
    const int y = (c.flags & im::kBlendAtPosition) != 0 ? c.y : 0;
    const int sourceBytes = c.sourceDepth / 8;
    const int targetBytes = c.targetDepth / 8;
    for (int sy = 0; sy < c.height; ++sy) {
      for (int sx = 0; sx < c.width; ++sx) {
        if (x + sx < 0 || y + sy < 0 || x + sx >= target.Width() || y + sy >= target.Height()) {
          continue;
        }
        const std::uint8_t* s = source.Row(sy) + sourceBytes * sx;
        std::uint8_t* d = expected.Row(y + sy) + targetBytes * (x + sx);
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
      ASSERT_TRUE(im::ToBgra(source, wide));
      ASSERT_TRUE(im::ToBgr(source, narrow));
      bool same = true;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// Writes `pixels` (R, G, B(, A) rows) as an 8-bit PNG through libpng with the given row
// filters, the compressed data cut into IDAT chunks of `chunk` bytes, and a text chunk after
// the image.
bool WritePng(png_structp png, png_infop info, int width, int height, int channels,
              const std::vector<std::uint8_t>& pixels, int filters, int chunk) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, filters);
  png_set_compression_buffer_size(png, static_cast<png_size_t>(chunk));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * width * channels);
  }
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("Comment");
  text.text = const_cast<char*>("after the image");
  png_set_text(png, info, &text, 1);
  png_write_end(png, info);
  return true;
}

std::vector<std::uint8_t> PngOf(int width, int height, int channels,
                                const std::vector<std::uint8_t>& pixels, int filters, int chunk) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  const bool ok = WritePng(png, info, width, height, channels, pixels, filters, chunk);
  png_destroy_write_struct(&png, &info);
  return ok ? out : std::vector<std::uint8_t>{};
}

// Where the chunk named `name` starts, or 0.
std::size_t FindChunk(const std::vector<std::uint8_t>& file, const char* name) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length =
        (std::uint32_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
    if (std::memcmp(&file[at + 4], name, 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

TEST(EngineRowPaths, PngRowsOfEachFilterAndDamagedFiles) {
  std::mt19937 random(17);
  for (const int channels : {3, 4}) {
    for (const int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                              PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
      // Smooth ramps with some noise, so that every filter has work; small IDAT chunks.
      const int width = 37, height = 23;
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i / channels * (3 + i % channels) + random() % 7);
      const std::vector<std::uint8_t> file =
          PngOf(width, height, channels, pixels, filters, filters == PNG_ALL_FILTERS ? 64 : 8192);
      ASSERT_FALSE(file.empty());
      im::Page page;
      ASSERT_TRUE(im::codec::ReadPng(file, page)) << channels << " " << filters;
      bool same = page.dib.Depth() == channels * 8;
      for (int y = 0; y < height && same; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* p =
              pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
          const std::uint8_t* q = page.dib.Row(y) + static_cast<std::size_t>(x) * channels;
          same = same && q[0] == p[2] && q[1] == p[1] && q[2] == p[0] &&
                 (channels == 3 || q[3] == p[3]);
        }
      }
      EXPECT_TRUE(same) << channels << " " << filters;

      // Damage: the image data cut short, an IDAT CRC wrong, IEND missing, all refused; a
      // damaged text chunk after the image is ignored.
      const std::size_t idat = FindChunk(file, "IDAT");
      const std::size_t text = FindChunk(file, "tEXt");
      const std::size_t end = FindChunk(file, "IEND");
      ASSERT_TRUE(idat != 0 && text != 0 && end != 0);
      std::vector<std::uint8_t> damaged(file.begin(), file.begin() + idat + 20);
      EXPECT_FALSE(im::codec::ReadPng(damaged, page));
      damaged = file;
      damaged[idat + 8] ^= 0x10;
      EXPECT_FALSE(im::codec::ReadPng(damaged, page));
      damaged.assign(file.begin(), file.begin() + end);
      EXPECT_FALSE(im::codec::ReadPng(damaged, page));
      damaged = file;
      damaged[text + 9] ^= 0x10;
      EXPECT_TRUE(im::codec::ReadPng(damaged, page));
    }
  }
}

// libpng's own reading of an 8-bit RGB or RGBA PNG as B, G, R(, A) rows; false when it fails.
struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};
void ReadSource(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->bytes->size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes->data() + source->at, length);
  source->at += length;
}
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
bool LibpngRows(png_structp png, png_infop info, std::vector<std::uint8_t>& pixels,
                std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  pixels.assign(rowBytes * height, 0);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = pixels.data() + rowBytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}
bool LibpngDecode(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  Source source{&file, 0};
  png_set_read_fn(png, &source, ReadSource);
  std::vector<png_bytep> rows;
  const bool ok = LibpngRows(png, info, pixels, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

void PutChunk(std::vector<std::uint8_t>& file, const char* name,
              const std::vector<std::uint8_t>& data) {
  const auto length = static_cast<std::uint32_t>(data.size());
  for (const int shift : {24, 16, 8, 0})
    file.push_back(static_cast<std::uint8_t>(length >> shift));
  const std::size_t start = file.size();
  file.insert(file.end(), name, name + 4);
  file.insert(file.end(), data.begin(), data.end());
  const auto crc =
      static_cast<std::uint32_t>(crc32(0L, file.data() + start, static_cast<uInt>(4 + length)));
  for (const int shift : {24, 16, 8, 0})
    file.push_back(static_cast<std::uint8_t>(crc >> shift));
}

TEST(EngineRowPaths, DamagedPngStreamsFailAsWithLibpng) {
  // Rows with any filter type byte (unknown ones too), rows missing or extra, the compressed
  // stream damaged or cut short, its data split across IDAT chunks anywhere, and chunks
  // after the image: the outcome and the bytes must be libpng's.
  std::mt19937 random(23);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    const int channels = round % 2 != 0 ? 3 : 4;
    const int width = 1 + static_cast<int>(random() % (round % 3 != 0 ? 300 : 30));
    const int height = 1 + static_cast<int>(random() % 40);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> raw((rowBytes + 1) * height);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const auto filters = round % 5 == 0 ? 6 : 5;  // now and then an unknown one
      raw[i] =
          static_cast<std::uint8_t>(i % (rowBytes + 1) == 0 ? random() % filters : random() % 32);
    }
    const auto damage = random() % 4;
    if (damage == 1) raw.resize(random() % raw.size());
    if (damage == 2) raw.insert(raw.end(), 5, 7);
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())),
              Z_OK);
    packed.resize(packedSize);
    if (damage == 3) {
      if (random() % 2 != 0) {
        packed.resize(packed.size() - 1 - random() % 4);
      } else {
        packed[2 + random() % (packed.size() - 2)] ^=
            static_cast<std::uint8_t>(1 << (random() % 8));
      }
    }
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    for (const std::uint32_t value :
         {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
      for (const int shift : {24, 16, 8, 0})
        header.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 3 ? 2 : 6), 0, 0, 0});
    PutChunk(file, "IHDR", header);
    const std::size_t split = random() % (packed.size() + 1);
    PutChunk(file, "IDAT", {packed.begin(), packed.begin() + static_cast<long>(split)});
    PutChunk(file, "IDAT", {packed.begin() + static_cast<long>(split), packed.end()});
    if (random() % 4 == 0) PutChunk(file, "tEXt", {'k', 0, 'v'});
    if (random() % 8 == 0) PutChunk(file, random() % 2 != 0 ? "PLTE" : "IHDR", {1, 2, 3});
    PutChunk(file, "IEND", {});

    std::vector<std::uint8_t> expected;
    const bool libpng = LibpngDecode(file, expected);
    im::Page page;
    const bool ours = im::codec::ReadPng(file, page);
    ASSERT_EQ(ours, libpng) << round;
    if (!libpng) continue;
    ++accepted;
    std::vector<std::uint8_t> got;
    for (int y = 0; y < height; ++y)
      got.insert(got.end(), page.dib.Row(y), page.dib.Row(y) + rowBytes);
    ASSERT_TRUE(got == expected) << round;
  }
  EXPECT_GT(accepted, 150);  // the valid files are decoded too, not only refused
}

class EngineBmpFiles : public quarvel::test::HermeticTest {};

TEST_F(EngineBmpFiles, WrittenFromTheRowsAsEncoded) {
  std::mt19937 random(9);
  const std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> overwrite(im::NewOptions(),
                                                                             im::FreeOptions);
  im::SetOption(overwrite.get(), "OVERWRITE", "ON", im::kOptionText);
  for (const int depth : {1, 8, 24, 32}) {
    const im::Dib picture = Noise(13, 6, depth, random);
    std::vector<std::uint8_t> encoded;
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
  EXPECT_EQ(im::WriteFile(folder, image.get(), overwrite.get(), 6), im::kFailed);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace
