/*
 * Makes and compares the pictures used by the imaging tests. Gradient fills a Dib with a pattern
 * set by its size and depth. PixelAt reads any depth as B, G, R, A, looking up palette entries and
 * giving 255 where there is no alpha, and MaxDifference applies it to every pixel of two pictures.
 * The PNG and GIF builders write through libpng and giflib output callbacks into a byte vector, so
 * no file is touched. WritePng calls the caller's setup between IHDR and png_write_info, so the
 * PLTE, tRNS and bKGD chunks it adds come before the rows.
 */
#include "tests/library/imaging/ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quarvel::test {

imaging::Dib Gradient(int width, int height, int depth) {
  imaging::Dib dib;
  // 3780 pixels per metre is about 96 dpi. The round-trip test checks this value in the formats
  // that keep resolution.
  dib.header.biXPelsPerMeter = 3780;
  dib.header.biYPelsPerMeter = 3780;
  if (!dib.Allocate(width, height, depth)) throw std::runtime_error("gradient size");
  if (depth <= 8) {
    // The palette has 2^depth entries: blue ramps from 0 to 255, green falls, and red is (i * 97)
    // & 0xFF. At depth 1 the ramp is just 0 and 255.
    const int count = 1 << depth;
    for (int i = 0; i < count; ++i) {
      dib.palette[static_cast<std::size_t>(i)] =
          RGBQUAD{static_cast<std::uint8_t>(i * 255 / (count - 1)),
                  static_cast<std::uint8_t>(255 - i * 255 / (count - 1)),
                  static_cast<std::uint8_t>((i * 97) & 0xFF), 0};
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        imaging::SetIndexAt(dib.Row(y), x, depth, (x + y) % count);
    }
    return dib;
  }
  const int bytes = depth / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = dib.Row(y) + bytes * x;
      // The max(1, ...) guard stops a division by zero for one-pixel sizes. With width 37, x = 36
      // gives 255 and x = 18 gives 127.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      p[2] = static_cast<std::uint8_t>(128);
      // At 32 bits, alpha equals green, so it changes down the rows.
      if (bytes == 4) p[3] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
    }
  }
  return dib;
}

void PixelAt(const imaging::Dib& dib, int x, int y, std::uint8_t out[4]) {
  const std::uint8_t* row = dib.Row(y);
  if (dib.Depth() <= 8) {
    const RGBQUAD c = dib.palette[static_cast<std::size_t>(imaging::IndexAt(row, x, dib.Depth()))];
    out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed, out[3] = 255;
    return;
  }
  const int bytes = dib.Depth() / 8;
  out[0] = row[bytes * x], out[1] = row[bytes * x + 1], out[2] = row[bytes * x + 2];
  out[3] = bytes == 4 ? row[bytes * x + 3] : 255;
}

int MaxDifference(const imaging::Dib& a, const imaging::Dib& b) {
  // A size mismatch gives -1 before any pixel is read.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  // Alpha counts only when both are 32-bit. Otherwise PixelAt's 255 filler would be compared
  // against a real alpha.
  const int channels = a.Depth() == 32 && b.Depth() == 32 ? 4 : 3;
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      std::uint8_t p[4], q[4];
      PixelAt(a, x, y, p);
      PixelAt(b, x, y, q);
      for (int c = 0; c < channels; ++c)
        worst = std::max(worst, std::abs(p[c] - q[c]));
    }
  }
  return worst;
}

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the vector handed to png_set_write_fn in WritePng; each chunk of output is
  // appended to it.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing is buffered outside the vector, so flushing has nothing to do.
void Flush(png_structp) {}

// Writes a PNG; `setup` adds the chunks before the rows.
template <typename Setup>
std::vector<std::uint8_t> WritePng(int width, int height, int colourType,
                                   const std::vector<std::vector<std::uint8_t>>& rows,
                                   Setup setup) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error, and the fixture turns that into an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png fixture");
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  setup(png, info);
  png_write_info(png, info);
  // Each row must hold one row of samples for the colour type. That is 4 indices for the palette
  // image and 6 bytes for the two RGB pixels.
  for (const auto& row : rows)
    png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// giflib treats a return smaller than `length` as a write failure, so the full length is reported
// after appending.
int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

std::vector<std::uint8_t> PalettePngWithTransparency(bool background) {
  const std::vector<std::vector<std::uint8_t>> rows = {{0, 1, 2, 1}, {2, 2, 0, 1}};
  return WritePng(4, 2, PNG_COLOR_TYPE_PALETTE, rows, [&](png_structp png, png_infop info) {
    static png_color colours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, colours, 3);
    // Alpha 0 makes entry 1 fully transparent. The three entries are what TRANSPARENCY_IDX_ARRAY
    // reports as size 3.
    static png_byte alpha[3] = {255, 0, 255};
    png_set_tRNS(png, info, alpha, 3, nullptr);
    if (background) {
      png_color_16 colour{};
      // For a palette image, bKGD names an index; entry 2 is blue.
      colour.index = 2;
      png_set_bKGD(png, info, &colour);
    }
  });
}

std::vector<std::uint8_t> RgbPngWithColourKey() {
  // Two RGB pixels; the first, (10, 20, 30), equals the key and so is transparent.
  const std::vector<std::vector<std::uint8_t>> rows = {{10, 20, 30, 200, 100, 50}};
  return WritePng(2, 1, PNG_COLOR_TYPE_RGB, rows, [](png_structp png, png_infop info) {
    png_color_16 key{};
    key.red = 10, key.green = 20, key.blue = 30;
    png_set_tRNS(png, info, nullptr, 0, &key);
  });
}

std::vector<std::uint8_t> AnimatedGifWithTransparency(int frames) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  ColorMapObject* map = GifMakeMapObject(8, nullptr);
  for (int i = 0; i < 8; ++i) {
    map->Colors[i] =
        GifColorType{static_cast<GifByteType>(i * 30), static_cast<GifByteType>(200 - i * 20),
                     static_cast<GifByteType>(i * 10)};
  }
  // GIF89 is selected because graphic control extensions do not exist in GIF87.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 6, 4, 8, 0, map);
  for (int frame = 0; frame < frames; ++frame) {
    // Each frame gets its own extension, declaring index 0 transparent with a delay of 10
    // hundredths of a second.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = 10;
    control.TransparentColor = 0;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, 0, 0, 6, 4, false, nullptr);
    for (int y = 0; y < 4; ++y) {
      GifPixelType line[6];
      for (int x = 0; x < 6; ++x)
        line[x] = static_cast<GifPixelType>(x == 0 ? 0 : frame + 1);
      EGifPutLine(gif, line, 6);
    }
  }
  // Closing writes the GIF trailer and frees the handle; the colour map is freed separately
  // afterwards.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace quarvel::test
