// JPEG through libjpeg-turbo: grey pictures become 8-bit with a grey palette, colour and CMYK
// ones 24-bit. A file that ends before its last scan is refused rather than padded with grey.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

// libjpeg's error manager comes first, so the `err` pointer libjpeg hands back can be cast to the
// whole struct to reach `jump`.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Every libjpeg error jumps back to the setjmp last armed on this manager instead of returning
// into libjpeg.
[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Level −1 marks a warning.
void OnMessage(j_common_ptr info, int level) {
  // A premature end of the data is a failure; other warnings are tolerated.
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) OnError(info);
}
// Message text is never printed.
void OnOutput(j_common_ptr) {}

void UseErrors(ErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  errors.base.output_message = OnOutput;
}

// The setjmp is armed in this frame because longjmp may only return to a frame that is still live.
// Only the header is read, and no size limit is applied.
bool HeaderOnly(jpeg_decompress_struct& info, const Bytes& data, int& width, int& height) {
  ErrorManager& errors = *reinterpret_cast<ErrorManager*>(info.err);
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  return true;
}

// The CMYK scratch row belongs to the caller. A longjmp out of this frame skips the destructors of
// its locals, so a vector owned here would never be freed.
bool Decompress(jpeg_decompress_struct& info, const Bytes& data, Page& page, int scale,
                std::vector<JSAMPLE>& cmykRow) {
  ErrorManager& errors = *reinterpret_cast<ErrorManager*>(info.err);
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  // Progressive files keep every coefficient in memory: bounded like the pixels.
  info.mem->max_memory_to_use = kMaxPixelBytes;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // The limit is checked on the full-size dimensions, before any scaling.
  if (!SizeAllowed(info.image_width, info.image_height, 24)) return false;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(scale);
  // For YCCK, libjpeg converts to CMYK itself when CMYK output is asked for.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&info);
  Dib& dib = page.dib;
  // Unit 1 is dots per inch, multiplied by 10000/254. 72 dpi gives 2834.6, which rounds to 2835.
  // Unit 2 is dots per centimetre, multiplied by 100.
  if (info.density_unit == 1 || info.density_unit == 2) {
    const double perMetre = info.density_unit == 1 ? 10000.0 / 254.0 : 100.0;
    dib.header.biXPelsPerMeter = static_cast<std::int32_t>(info.X_density * perMetre + 0.5);
    dib.header.biYPelsPerMeter = static_cast<std::int32_t>(info.Y_density * perMetre + 0.5);
  }
  // The allocation uses the scaled output size.
  if (!dib.Allocate(info.output_width, info.output_height, grey ? 8 : 24)) return false;
  if (grey) dib.palette = GreyPalette(256);
  jpeg_start_decompress(&info);
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(info.output_width) * 4);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    // BGR and grey output go straight into the DIB row, since their layout already matches it.
    // CMYK goes through the scratch row to be converted.
    JSAMPROW row = cmyk ? cmykRow.data() : dib.Row(y);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (cmyk) {
      // Adobe's files store CMYK inverted: each value is already 255 - ink.
      std::uint8_t* out = dib.Row(y);
      for (JDIMENSION x = 0; x < info.output_width; ++x) {
        // Each channel is multiplied by the inverted K. With inverted C at 255 (no cyan) and K at
        // 128, red becomes 255 × 128 / 255 = 128. Y feeds blue, M green and C red.
        const int k = cmykRow[4 * x + 3];
        out[3 * x] = static_cast<std::uint8_t>(cmykRow[4 * x + 2] * k / 255);
        out[3 * x + 1] = static_cast<std::uint8_t>(cmykRow[4 * x + 1] * k / 255);
        out[3 * x + 2] = static_cast<std::uint8_t>(cmykRow[4 * x] * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

// The compression parameters for `shape` and the file's start. An 8-bit picture is taken as
// grey, a 32-bit one without its fourth bytes. Runs under the caller's setjmp.
void StartCompress(jpeg_compress_struct& info, const Dib& shape, const WriteSettings& settings) {
  // Only width, height, depth and density are taken from `shape`.
  info.image_width = static_cast<JDIMENSION>(shape.Width());
  info.image_height = static_cast<JDIMENSION>(shape.Height());
  const int depth = shape.Depth();
  info.input_components = depth == 8 ? 1 : depth == 24 ? 3 : 4;
  info.in_color_space = depth == 8 ? JCS_GRAYSCALE : depth == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, settings.quality, TRUE);
  // Pixels per metre are converted back to dots per inch, rounded and capped at 65535. 2835 gives
  // (2835 × 254 + 5000) / 10000 = 72.
  if (shape.header.biXPelsPerMeter > 0 && shape.header.biYPelsPerMeter > 0) {
    info.density_unit = 1;
    info.X_density =
        static_cast<UINT16>(std::min(65535, (shape.header.biXPelsPerMeter * 254 + 5000) / 10000));
    info.Y_density =
        static_cast<UINT16>(std::min(65535, (shape.header.biYPelsPerMeter * 254 + 5000) / 10000));
  }
  // TRUE writes a complete set of tables.
  jpeg_start_compress(&info, TRUE);
}

// libjpeg allocates `*buffer` for the output; the caller frees it whatever the result.
bool Compress(jpeg_compress_struct& info, const Dib& dib, const WriteSettings& settings,
              unsigned char** buffer, unsigned long* size) {
  ErrorManager& errors = *reinterpret_cast<ErrorManager*>(info.err);
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  StartCompress(info, dib, settings);
  while (info.next_scanline < info.image_height) {
    // The DIB rows are handed over as they are; the cast is needed only because JSAMPROW is
    // non-const.
    JSAMPROW row = const_cast<JSAMPROW>(dib.Row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

// A streaming encoder into a FILE. Start must succeed first, then exactly Height rows go through
// WriteRow, then Finish.
class JpegRows final : public RowEncoder {
 public:
  JpegRows() {
    UseErrors(errors_);
    info_.err = &errors_.base;
  }
  JpegRows(const JpegRows&) = delete;
  JpegRows& operator=(const JpegRows&) = delete;
  ~JpegRows() override { jpeg_destroy_compress(&info_); }

  // Each method that calls into libjpeg arms its own setjmp, since a jump target must be a frame
  // that is still live.
  bool Start(std::FILE* file, const Dib& shape, const WriteSettings& settings) {
    if (setjmp(errors_.jump)) return Fail();
    jpeg_create_compress(&info_);
    jpeg_stdio_dest(&info_, file);
    StartCompress(info_, shape, settings);
    return true;
  }

  bool WriteRow(const std::uint8_t* row) override {
    // A row beyond the picture's height is refused.
    if (failed_ || info_.next_scanline >= info_.image_height) return false;
    if (setjmp(errors_.jump)) return Fail();
    JSAMPROW line = const_cast<JSAMPROW>(row);
    return jpeg_write_scanlines(&info_, &line, 1) == 1;
  }

  bool Finish() override {
    // Finishing is refused until every row has been written.
    if (failed_ || info_.next_scanline != info_.image_height) return false;
    if (setjmp(errors_.jump)) return Fail();
    jpeg_finish_compress(&info_);
    return true;
  }

 private:
  // After an error the compressor is abandoned: nothing more is written.
  bool Fail() {
    failed_ = true;
    return false;
  }

  ErrorManager errors_{};
  jpeg_compress_struct info_{};
  bool failed_ = false;
};

// True when every palette entry is the grey of its index.
bool IsGreyRamp(const Dib& dib) {
  // Only an 8-bit picture with exactly 256 entries can count as a grey ramp.
  if (dib.Depth() != 8 || dib.palette.size() != 256) return false;
  for (std::size_t i = 0; i < 256; ++i) {
    const RGBQUAD c = dib.palette[i];
    if (c.rgbRed != i || c.rgbGreen != i || c.rgbBlue != i) return false;
  }
  return true;
}

}  // namespace

// Reads only the header to report the size, applying no size limit.
bool JpegSize(const Bytes& data, int& width, int& height) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  UseErrors(errors);
  info.err = &errors.base;
  const bool ok = HeaderOnly(info, data, width, height);
  jpeg_destroy_decompress(&info);
  return ok;
}

// Only 1, 2, 4 and 8 are accepted as denominators; libjpeg rounds the scaled size up, so 1001
// pixels at 1/8 gives 126.
bool ReadJpeg(const Bytes& data, Page& page, int scaleDenominator) {
  if (scaleDenominator != 1 && scaleDenominator != 2 && scaleDenominator != 4 &&
      scaleDenominator != 8) {
    return false;
  }
  // These live in this frame so that jpeg_destroy_decompress still runs after a longjmp leaves
  // Decompress.
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  UseErrors(errors);
  info.err = &errors.base;
  std::vector<JSAMPLE> cmykRow;
  const bool ok = Decompress(info, data, page, scaleDenominator, cmykRow);
  jpeg_destroy_decompress(&info);
  return ok;
}

bool WriteJpeg(const Dib& dib, const WriteSettings& settings, Bytes& out) {
  if (!dib.Valid() || dib.Width() > JPEG_MAX_DIMENSION || dib.Height() > JPEG_MAX_DIMENSION) {
    return false;
  }
  Dib converted;
  // 8-bit grey ramps and 24-bit pictures are written as they are; anything else goes through
  // AsIsOrBgr's conversion.
  const Dib* source = AsIsOrBgr(dib, IsGreyRamp(dib) || dib.Depth() == 24, converted);
  if (source == nullptr) return false;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  UseErrors(errors);
  info.err = &errors.base;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(info, *source, settings, &buffer, &size);
  jpeg_destroy_compress(&info);
  if (ok) out.insert(out.end(), buffer, buffer + size);
  // libjpeg's output buffer is released with free, on failure too.
  std::free(buffer);
  return ok;
}

// `shape` supplies only the size, depth and density; the rows come later through WriteRow.
std::unique_ptr<RowEncoder> StartJpegRows(std::FILE* file, const Dib& shape,
                                          const WriteSettings& settings) {
  if (file == nullptr || shape.Width() > JPEG_MAX_DIMENSION ||
      shape.Height() > JPEG_MAX_DIMENSION) {
    return nullptr;
  }
  auto encoder = std::make_unique<JpegRows>();
  if (!encoder->Start(file, shape, settings)) return nullptr;
  return encoder;
}

}  // namespace quarvel::imaging::codec
