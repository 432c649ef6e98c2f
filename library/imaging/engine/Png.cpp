// PNG through libpng. Palette pictures stay palette pictures (1, 4 or 8 bits; 2-bit ones
// become 4-bit), grey ones become 8-bit with a grey palette, colour ones 24-bit, and those with
// an alpha channel 32-bit. tRNS and bKGD become tags; 16-bit samples are cut to 8.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

// Cursor over the bytes being decoded: `at` is the offset of the next unread byte and never passes
// the end, so the subtraction in ReadData cannot wrap.
struct Reader {
  const Bytes* data;
  std::size_t at;
};

// libpng's read callback: a request longer than what is left raises a libpng error, which leaves
// through OnError's longjmp and never returns here; otherwise it copies and advances the cursor.
void ReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > reader->data->size() - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->data->data() + reader->at, length);
  reader->at += length;
}

// libpng's write callback: appends to the Bytes given as the io pointer, so WritePng adds to
// whatever `out` already held.
void WriteData(png_structp png, png_bytep data, png_size_t length) {
  static_cast<Bytes*>(png_get_io_ptr(png))
      ->insert(static_cast<Bytes*>(png_get_io_ptr(png))->end(), data, data + length);
}
void FlushData(png_structp) {}

// Every libpng error jumps back to the setjmp armed by ReadInto, WriteFrom or a PngRows method,
// which then returns false; the message is dropped.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Colour tags are four bytes in R, G, B order with a zero fourth byte, unlike RGBQUAD's B, G, R.
void PutColour(Tags& tags, const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  tags[name] = {r, g, b, 0};
}

// Reads into `page`; separate from ReadPng so that no C++ object with a destructor lives in
// the frame that setjmp returns to.
bool ReadInto(png_structp png, png_infop info, Page& page, std::vector<png_bytep>& rows,
              Bytes& unpacked) {
  // A nonzero return means libpng raised an error later in this function; `rows` and `unpacked`
  // belong to the caller, so nothing here needs destroying.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxDimension, kMaxDimension);
  // Caps any one chunk's allocation at 8 MiB (8 << 20).
  png_set_chunk_malloc_max(png, 8 << 20);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  Tags& tags = page.tags;
  Dib& dib = page.dib;
  png_uint_32 xRes = 0, yRes = 0;
  int unit = 0;
  // Only metre-based resolutions are kept; values are capped at the largest int32 so the cast
  // cannot turn negative.
  if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
    dib.header.biXPelsPerMeter = static_cast<std::int32_t>(std::min<png_uint_32>(xRes, 0x7FFFFFFF));
    dib.header.biYPelsPerMeter = static_cast<std::int32_t>(std::min<png_uint_32>(yRes, 0x7FFFFFFF));
  }
  // Transforms requested here apply only once png_read_update_info runs, so the tRNS and bKGD
  // values below still have the file's bit depth.
  if (bitDepth == 16) png_set_strip_16(png);
  int depth = 0;
  png_bytep transAlpha = nullptr;
  int transCount = 0;
  png_color_16p transColour = nullptr;
  const bool hasTrns = png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) != 0;
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      // 2-bit palette pictures become 4-bit Dibs; their indices are repacked after reading.
      depth = bitDepth == 2 ? 4 : bitDepth;
      break;
    case PNG_COLOR_TYPE_GRAY:
      depth = 8;
      if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
      break;
    case PNG_COLOR_TYPE_RGB:
      depth = 24;
      png_set_bgr(png);
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      depth = 32;
      png_set_bgr(png);
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      depth = 32;
      png_set_gray_to_rgb(png);
      png_set_bgr(png);
      break;
    // Unknown colour types fail the read.
    default:
      return false;
  }
  if (hasTrns && colourType != PNG_COLOR_TYPE_PALETTE && transColour != nullptr) {
    // Grey and colour keys, scaled to 8 bits like the samples.
    const int shift = bitDepth == 16 ? 8 : 0;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
      // Low-depth grey keys are stretched to 8 bits: a 2-bit key of 2 gives scale 255 / 3 = 85, so
      // 170; a 4-bit key of 15 gives 15 * 17 = 255. A 16-bit key 0xABCD keeps its high byte 0xAB.
      const int scale = bitDepth < 8 ? 255 / ((1 << bitDepth) - 1) : 1;
      const auto grey = static_cast<std::uint8_t>((transColour->gray >> shift) * scale);
      PutColour(tags, "TRANSPARENCY_RGB", grey, grey, grey);
    } else {
      PutColour(tags, "TRANSPARENCY_RGB", static_cast<std::uint8_t>(transColour->red >> shift),
                static_cast<std::uint8_t>(transColour->green >> shift),
                static_cast<std::uint8_t>(transColour->blue >> shift));
    }
    tags["TRANSPARENCY"] = {1, 0, 0, 0};
  }
  // For palettes tRNS gives one alpha per index for the first transCount entries; later indices
  // are opaque.
  if (hasTrns && colourType == PNG_COLOR_TYPE_PALETTE && transAlpha != nullptr && transCount > 0) {
    tags["TRANSPARENCY_IDX_ARRAY"].assign(transAlpha, transAlpha + transCount);
    int clear = -1, clearCount = 0, partial = 0;
    for (int i = 0; i < transCount; ++i) {
      if (transAlpha[i] == 0)
        clear = i, ++clearCount;
      else if (transAlpha[i] != 255)
        ++partial;
    }
    // A single index is tagged only when the image is a plain colour key: alphas {255, 0, 255}
    // give TRANSPARENCY_IDX 1, while two zeros or any alpha such as 128 leave just the array.
    if (clearCount == 1 && partial == 0) {
      tags["TRANSPARENCY_IDX"] = {static_cast<std::uint8_t>(clear), 0, 0, 0};
    }
    tags["TRANSPARENCY"] = {1, 0, 0, 0};
  }
  png_color_16p background = nullptr;
  if (png_get_bKGD(png, info, &background) && background != nullptr) {
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      png_colorp colours = nullptr;
      int count = 0;
      // An index past the palette's end leaves the background tag unset.
      if (png_get_PLTE(png, info, &colours, &count) && background->index < count) {
        const png_color c = colours[background->index];
        PutColour(tags, "BACKGROUND", c.red, c.green, c.blue);
      }
    } else {
      const int shift = bitDepth == 16 ? 8 : 0;
      if ((colourType & PNG_COLOR_MASK_COLOR) != 0) {
        PutColour(tags, "BACKGROUND", static_cast<std::uint8_t>(background->red >> shift),
                  static_cast<std::uint8_t>(background->green >> shift),
                  static_cast<std::uint8_t>(background->blue >> shift));
      } else {
        const auto grey = static_cast<std::uint8_t>(background->gray >> shift);
        PutColour(tags, "BACKGROUND", grey, grey, grey);
      }
    }
  }
  // Set for both RGBA and grey-with-alpha input, which both become 32-bit.
  if (depth == 32) tags["ALPHA"] = {1, 0, 0, 0};
  // Packing makes libpng hand over 2-bit indices one per byte, for the repacking below.
  if (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth == 2) png_set_packing(png);
  png_set_interlace_handling(png);
  // Must follow every transform request and precede reading the rows, so the row layout libpng
  // writes matches the Dib's.
  png_read_update_info(png, info);
  if (!dib.Allocate(width, height, depth)) return false;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colours = nullptr;
    int count = 0;
    // A palette picture without PLTE fails.
    if (!png_get_PLTE(png, info, &colours, &count)) return false;
    // Copies at most as many entries as both palettes hold; RGBQUAD is built blue first with a
    // zero reserved byte.
    for (int i = 0; i < count && i < static_cast<int>(dib.palette.size()); ++i) {
      dib.palette[static_cast<std::size_t>(i)] =
          RGBQUAD{colours[i].blue, colours[i].green, colours[i].red, 0};
    }
  } else if (depth == 8) {
    // Grey pictures become 8-bit indexed Dibs whose palette maps each index to its own grey.
    dib.palette = GreyPalette(256);
  }
  // The row pointer array belongs to the caller so it survives a longjmp out of png_read_image.
  rows.resize(height);
  if (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth == 2) {
    // Unpacked to one byte per pixel, then packed into 4-bit rows.
    unpacked.assign(static_cast<std::size_t>(width) * height, 0);
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = unpacked.data() + y * std::size_t{width};
    png_read_image(png, rows.data());
    for (png_uint_32 y = 0; y < height; ++y) {
      for (png_uint_32 x = 0; x < width; ++x) {
        // Each 2-bit index (0 to 3) lands unchanged in its 4-bit slot.
        SetIndexAt(dib.Row(static_cast<int>(y)), static_cast<int>(x), 4, rows[y][x]);
      }
    }
  } else {
    // libpng writes straight into the Dib's rows.
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = dib.Row(static_cast<int>(y));
    png_read_image(png, rows.data());
  }
  // Reads the chunks after the image through IEND; an error there fails the whole read even though
  // the pixels are in.
  png_read_end(png, nullptr);
  return true;
}

// The IHDR, PLTE and pHYs chunks for `shape`, and the row layout libpng is to expect. Runs
// under the caller's setjmp.
void WriteStart(png_structp png, png_infop info, const Dib& shape, const WriteSettings& settings,
                std::vector<png_color>& colours) {
  const int depth = shape.Depth();
  const int colourType = depth <= 8    ? PNG_COLOR_TYPE_PALETTE
                         : depth == 24 ? PNG_COLOR_TYPE_RGB
                                       : PNG_COLOR_TYPE_RGB_ALPHA;
  // Palette pictures keep their Dib depth as PNG bit depth; true-colour ones use 8 bits per
  // sample.
  png_set_IHDR(png, info, static_cast<png_uint_32>(shape.Width()),
               static_cast<png_uint_32>(shape.Height()), depth <= 8 ? depth : 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (depth <= 8) {
    // The palette is built into the caller's vector so it stays alive until the write is over.
    colours.clear();
    for (const RGBQUAD& entry : shape.palette) {
      colours.push_back(png_color{entry.rgbRed, entry.rgbGreen, entry.rgbBlue});
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  // pHYs is written only when both resolutions are positive.
  if (shape.header.biXPelsPerMeter > 0 && shape.header.biYPelsPerMeter > 0) {
    png_set_pHYs(png, info, static_cast<png_uint_32>(shape.header.biXPelsPerMeter),
                 static_cast<png_uint_32>(shape.header.biYPelsPerMeter), PNG_RESOLUTION_METER);
  }
  // Level 9 when compression is asked for, else 6.
  png_set_compression_level(png, settings.compress ? 9 : 6);
  png_write_info(png, info);
  // Rows are handed over in the Dib's B, G, R(, A) order and swapped by libpng as they are
  // written.
  if (depth > 8) png_set_bgr(png);
}

bool WriteFrom(png_structp png, png_infop info, const Dib& dib, const WriteSettings& settings,
               std::vector<png_bytep>& rows, std::vector<png_color>& colours) {
  if (setjmp(png_jmpbuf(png))) return false;
  WriteStart(png, info, dib, settings, colours);
  rows.resize(static_cast<std::size_t>(dib.Height()));
  for (int y = 0; y < dib.Height(); ++y) {
    // libpng's row pointers are non-const; the rows are only read.
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(dib.Row(y));
  }
  png_write_image(png, rows.data());
  // Writes IEND after the image data.
  png_write_end(png, nullptr);
  return true;
}

// A short write or failed flush becomes a libpng error, which longjmps to whichever setjmp is
// armed.
void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length) {
    png_error(png, "write failed");
  }
}
void FlushFile(png_structp png) {
  if (std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))) != 0) png_error(png, "flush");
}

// Streaming encoder: Start (through StartPngRows) writes the header, then WriteRow must be called
// once per row in order, then Finish writes IEND.
class PngRows final : public RowEncoder {
 public:
  PngRows() = default;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;
  ~PngRows() override { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }

  bool Start(std::FILE* file, const Dib& shape, const WriteSettings& settings) {
    // A failure here leaves whatever was created for the destructor to free.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_ == nullptr) return false;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) return false;
    png_set_write_fn(png_, file, WriteToFile, FlushFile);
    height_ = shape.Height();
    return Begin(shape, settings);
  }

  bool WriteRow(const std::uint8_t* row) override {
    // Once an error has occurred, or all rows are written, further rows are refused.
    if (failed_ || next_ >= height_) return false;
    // Each entry point arms its own setjmp, because a jump buffer is valid only while its frame is
    // live.
    if (setjmp(png_jmpbuf(png_))) return Fail();
    png_write_row(png_, row);
    ++next_;
    return true;
  }

  bool Finish() override {
    // Finish is refused until exactly height_ rows have been written.
    if (failed_ || next_ != height_) return false;
    if (setjmp(png_jmpbuf(png_))) return Fail();
    png_write_end(png_, nullptr);
    return true;
  }

 private:
  bool Begin(const Dib& shape, const WriteSettings& settings) {
    if (setjmp(png_jmpbuf(png_))) return Fail();
    WriteStart(png_, info_, shape, settings, colours_);
    return true;
  }
  // After an error libpng's state is unusable: nothing more is written.
  bool Fail() {
    failed_ = true;
    return false;
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::vector<png_color> colours_;
  int height_ = 0;
  // Number of rows written so far, compared with height_.
  int next_ = 0;
  bool failed_ = false;
};

}  // namespace

bool ReadPng(const Bytes& data, Page& page) {
  // Fewer than 8 bytes or a wrong signature fails before libpng is involved.
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Lives in this frame for the whole read; libpng only holds a pointer to it.
  Reader reader{&data, 0};
  png_set_read_fn(png, &reader, ReadData);
  std::vector<png_bytep> rows;
  Bytes unpacked;
  // A missing info struct skips decoding but still reaches the cleanup below.
  const bool ok = info != nullptr && ReadInto(png, info, page, rows, unpacked);
  // Freed on success and failure alike; after a failure `page` may be partly filled.
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return ok;
}

bool WritePng(const Dib& dib, const WriteSettings& settings, Bytes& out) {
  if (!dib.Valid()) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, WriteData, FlushData);
  std::vector<png_bytep> rows;
  std::vector<png_color> colours;
  // On failure `out` may already hold some appended bytes.
  const bool ok = info != nullptr && WriteFrom(png, info, dib, settings, rows, colours);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return ok;
}

std::unique_ptr<RowEncoder> StartPngRows(std::FILE* file, const Dib& shape,
                                         const WriteSettings& settings) {
  if (file == nullptr) return nullptr;
  auto encoder = std::make_unique<PngRows>();
  // On failure the unique_ptr destroys the encoder, which frees its libpng structs.
  if (!encoder->Start(file, shape, settings)) return nullptr;
  return encoder;
}

}  // namespace quarvel::imaging::codec
