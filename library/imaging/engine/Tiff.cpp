// TIFF through libtiff over memory. Each directory is a page. 8-bit grey and palette strips
// stay 8-bit palette pictures; everything else goes through libtiff's RGBA reader and becomes
// 24-bit, or 32-bit when the file has an alpha sample.
#include <tiffio.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

// Cap on the directories ReadTiff counts: reaching directory 65536 fails the whole read instead of
// walking an overlong chain.
constexpr int kMaxPages = 65535;

// Client handle for in-memory files: `data` is the whole file and `at` the current position, moved
// by reads, writes and seeks. After a seek, `at` may lie past the end.
struct Memory {
  Bytes* data;
  std::size_t at;
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t size) {
  auto* memory = static_cast<Memory*>(handle);
  // A position past the end (left by a seek) reads nothing. Otherwise the count is clipped to the
  // bytes left, so a 100-byte request with 40 bytes left copies 40 and returns 40.
  if (size < 0 || memory->at > memory->data->size()) return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(size), memory->data->size() - memory->at);
  if (count > 0) std::memcpy(out, memory->data->data() + memory->at, count);
  memory->at += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t handle, void* in, tmsize_t size) {
  auto* memory = static_cast<Memory*>(handle);
  if (size < 0) return 0;
  // Writes may grow the buffer up to twice kMaxPixelBytes; a write ending beyond that returns 0,
  // which libtiff takes as a failed write.
  const std::size_t end = memory->at + static_cast<std::size_t>(size);
  if (end > static_cast<std::size_t>(kMaxPixelBytes) * 2) return 0;
  // Only growth resizes; overwriting bytes before the end leaves the size unchanged.
  if (end > memory->data->size()) memory->data->resize(end);
  if (size > 0) std::memcpy(memory->data->data() + memory->at, in, static_cast<std::size_t>(size));
  memory->at = end;
  return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* memory = static_cast<Memory*>(handle);
  // Any whence other than SEEK_CUR and SEEK_END counts from the start.
  const std::size_t base = whence == SEEK_CUR   ? memory->at
                           : whence == SEEK_END ? memory->data->size()
                                                : 0;
  // toff_t is unsigned, so a backward offset wraps round to the right position. A target before
  // byte 0 wraps to a huge value and fails the cap below, as does one beyond twice kMaxPixelBytes.
  const toff_t target = base + offset;
  if (target > static_cast<toff_t>(kMaxPixelBytes) * 2) return static_cast<toff_t>(-1);
  memory->at = static_cast<std::size_t>(target);
  return target;
}

// Closing neither frees nor closes anything: the memory buffer and the stdio file stay with their
// callers.
int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t handle) {
  return static_cast<Memory*>(handle)->data->size();
}
// Returning 0 refuses mapping, so libtiff goes through the read procedures.
int MapProc(thandle_t, void**, toff_t*) {
  return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Error and warning handler for every TIFF opened here: it drops the message and returns 1.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Deleter that makes a TiffPointer call TIFFClose when it is reset or leaves scope.
struct CloseTiff {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPointer = std::unique_ptr<TIFF, CloseTiff>;

// libtiff over a stdio file, for the streaming writer: libtiff keeps one strip and seeks
// back only to write the directory.
tmsize_t FileReadProc(thandle_t handle, void* out, tmsize_t size) {
  // Non-positive sizes move nothing; otherwise fread's count of one-byte items is the byte count
  // libtiff gets back.
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(
      std::fread(out, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(handle)));
}
tmsize_t FileWriteProc(thandle_t handle, void* in, tmsize_t size) {
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(
      std::fwrite(in, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(handle)));
}
toff_t FileSeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(handle);
  // The new position comes from ftello, or -1 when fseeko fails.
  if (::fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(::ftello(file));
}
toff_t FileSizeProc(thandle_t handle) {
  auto* file = static_cast<std::FILE*>(handle);
  struct stat status {};
  // Flushes first so bytes still in stdio's buffer count in st_size; a failed flush or fstat
  // reports size 0.
  if (std::fflush(file) != 0 || ::fstat(::fileno(file), &status) != 0) return 0;
  return static_cast<toff_t>(status.st_size);
}

TiffPointer OpenWith(thandle_t handle, const char* mode, TIFFReadWriteProc read,
                     TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size) {
  // Every open installs Quiet for errors and warnings and caps any single libtiff allocation at
  // kMaxPixelBytes.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPixelBytes));
  TiffPointer tiff(TIFFClientOpenExt("image", mode, handle, read, write, seek, CloseProc, size,
                                     MapProc, UnmapProc, options));
  // The options are released once the open has returned, whether or not it succeeded.
  TIFFOpenOptionsFree(options);
  return tiff;
}

// Memory-backed open; ReadTiff passes "rm" ('m' turns off mapping), WriteTiff "w" or "a".
TiffPointer Open(Memory& memory, const char* mode) {
  return OpenWith(&memory, mode, ReadProc, WriteProc, SeekProc, SizeProc);
}

void ReadResolution(TIFF* tiff, Dib& dib) {
  float x = 0, y = 0;
  std::uint16_t unit = RESUNIT_INCH;
  // A missing unit defaults to inches. Only inch or centimetre units with both resolutions in (0,
  // 1e6) are taken; otherwise the DIB's values stay as they were.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) &&
      (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) && x > 0 && y > 0 && x < 1e6f &&
      y < 1e6f) {
    // Converts to pixels per metre, rounded: 300 per inch gives 300 × 39.37 + 0.5 → 11811, and 72
    // per centimetre gives 7200.
    const double perMetre = unit == RESUNIT_INCH ? 10000.0 / 254.0 : 100.0;
    dib.header.biXPelsPerMeter = static_cast<std::int32_t>(x * perMetre + 0.5);
    dib.header.biYPelsPerMeter = static_cast<std::int32_t>(y * perMetre + 0.5);
  }
}

// Decodes the current directory into page.dib along one of three paths: 8-bit palette strips,
// plain 8-bit RGB(A) strips, or libtiff's RGBA reader. False on a missing size, a failed
// allocation or a failed read.
bool ReadCurrent(TIFF* tiff, Page& page) {
  std::uint32_t width = 0, height = 0;
  std::uint16_t samples = 1, bits = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
  std::uint16_t extraCount = 0;
  std::uint16_t* extra = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)) {
    return false;
  }
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  // A directory without a photometric tag is read as min-is-white.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISWHITE;
  Dib& dib = page.dib;
  ReadResolution(tiff, dib);
  const bool paletteStrips =
      samples == 1 && bits == 8 && !TIFFIsTiled(tiff) &&
      (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
       photometric == PHOTOMETRIC_PALETTE);
  if (paletteStrips) {
    if (!dib.Allocate(width, height, 8)) return false;
    if (photometric == PHOTOMETRIC_PALETTE) {
      std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
      // An 8-bit colormap has 256 entries per channel; each 16-bit value keeps its high byte, so
      // 65535 gives 255 and 0x8000 gives 128.
      if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
      for (std::size_t i = 0; i < 256; ++i) {
        dib.palette[i] = RGBQUAD{static_cast<std::uint8_t>(blue[i] >> 8),
                                 static_cast<std::uint8_t>(green[i] >> 8),
                                 static_cast<std::uint8_t>(red[i] >> 8), 0};
      }
    } else {
      dib.palette = GreyPalette(256);
      // Reversed so index 0 is white for min-is-white files, letting the stored samples serve
      // unchanged as indices.
      if (photometric == PHOTOMETRIC_MINISWHITE)
        std::reverse(dib.palette.begin(), dib.palette.end());
    }
    // The scanline must hold at least width bytes, since each row copies exactly width bytes out
    // of it.
    if (TIFFScanlineSize(tiff) < static_cast<tmsize_t>(width)) return false;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    for (std::uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) return false;
      std::memcpy(dib.Row(static_cast<int>(y)), line.data(), width);
    }
    return true;
  }
  // Only the first extra sample is looked at; associated and unassociated alpha both count.
  const bool alpha = extraCount > 0 && extra != nullptr &&
                     (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  // Checked at 32 bits for both remaining paths; this also bounds the raster of width × height
  // words below.
  if (!SizeAllowed(width, height, 32)) return false;
  if (photometric == PHOTOMETRIC_RGB && bits == 8 && planar == PLANARCONFIG_CONTIG &&
      !TIFFIsTiled(tiff) && (samples == 3 || (samples == 4 && alpha))) {
    // Plain RGB and RGBA strips are read as they are: the RGBA reader would premultiply
    // unassociated alpha and lose the colour of clear pixels.
    if (!dib.Allocate(width, height, samples * 8)) return false;
    // Each line must hold width × samples bytes for the pixel loop, e.g. 3000 for a 1000-pixel RGB
    // row.
    if (TIFFScanlineSize(tiff) < static_cast<tmsize_t>(width) * samples) return false;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    for (std::uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) return false;
      std::uint8_t* out = dib.Row(static_cast<int>(y));
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = line.data() + samples * x;
        // TIFF samples come as R, G, B; the DIB takes B, G, R, with alpha kept fourth.
        out[samples * x] = p[2];
        out[samples * x + 1] = p[1];
        out[samples * x + 2] = p[0];
        if (samples == 4) out[samples * x + 3] = p[3];
      }
    }
    if (alpha) page.tags["ALPHA"] = {1, 0, 0, 0};
    return true;
  }
  // One packed pixel per 32-bit word, unpacked with TIFFGetR/G/B/A below.
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  // ORIENTATION_TOPLEFT puts the top row first whatever the file's orientation, so raster row y
  // becomes DIB row y. The final 0 lets libtiff continue past errors instead of stopping.
  if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    return false;
  }
  // Allocated only after a successful read: 32 bits when the first extra sample is alpha, else 24.
  if (!dib.Allocate(width, height, alpha ? 32 : 24)) return false;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* out = dib.Row(static_cast<int>(y));
    const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = in[x];
      std::uint8_t* p = out + (alpha ? 4 : 3) * x;
      p[0] = static_cast<std::uint8_t>(TIFFGetB(pixel));
      p[1] = static_cast<std::uint8_t>(TIFFGetG(pixel));
      p[2] = static_cast<std::uint8_t>(TIFFGetR(pixel));
      if (alpha) p[3] = static_cast<std::uint8_t>(TIFFGetA(pixel));
    }
  }
  if (alpha) {
    // The RGBA reader gives premultiplied colours.
    Unpremultiply(dib);
    page.tags["ALPHA"] = {1, 0, 0, 0};
  }
  return true;
}

// 8 bits give 1 sample, 24 give 3, and any other depth gives 4.
std::uint16_t SamplesFor(int depth) {
  return depth == 8 ? 1 : depth == 24 ? 3 : 4;
}

// The fields of a new directory for a picture of 8, 24 or 32 bits.
void SetFields(TIFF* tiff, const Dib* source, const WriteSettings& settings) {
  const int depth = source->Depth();
  const std::uint16_t samples = SamplesFor(depth);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(source->Width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(source->Height()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION,
               settings.compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
  // Comes after width, samples and bits because TIFFDefaultStripSize works from the scanline size
  // they define.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  if (source->header.biXPelsPerMeter > 0 && source->header.biYPelsPerMeter > 0) {
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    // Stored per centimetre: 11811 per metre is written as 118.11.
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, source->header.biXPelsPerMeter / 100.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, source->header.biYPelsPerMeter / 100.0f);
  }
  std::vector<std::uint16_t> colours;
  if (depth == 8) {
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // Colormap as three consecutive 256-entry channels (red, green, blue); entries beyond the
    // palette stay 0.
    colours.assign(3 * 256, 0);
    for (std::size_t i = 0; i < 256 && i < source->palette.size(); ++i) {
      // ×257 spreads 0–255 over 0–65535: 255 gives 65535 and 128 gives 32896.
      colours[i] = static_cast<std::uint16_t>(source->palette[i].rgbRed * 257);
      colours[256 + i] = static_cast<std::uint16_t>(source->palette[i].rgbGreen * 257);
      colours[512 + i] = static_cast<std::uint16_t>(source->palette[i].rgbBlue * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, colours.data(), colours.data() + 256,
                 colours.data() + 512);
  } else {
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (samples == 4) {
      // 32-bit pictures are written with unassociated alpha, the kind the straight RGBA read path
      // accepts.
      const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
  }
}

// Writes row `y` (DIB layout: blue first) into the directory being made; `line` is scratch
// of the row's size.
bool WriteLine(TIFF* tiff, const std::uint8_t* row, int y, std::uint16_t samples, int width,
               std::vector<std::uint8_t>& line) {
  // Copies line.size() bytes (the stride), so `row` must hold a full stride.
  std::memcpy(line.data(), row, line.size());
  if (samples > 1) {
    // Swaps bytes 0 and 2 of each pixel, turning B,G,R(,A) into R,G,B(,A); 8-bit indices go as
    // they are.
    for (int x = 0; x < width; ++x)
      std::swap(line[samples * x], line[samples * x + 2]);
  }
  return TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) >= 0;
}

bool WriteDirectory(TIFF* tiff, const Dib& dib, const WriteSettings& settings) {
  // Must outlive `source`, which AtLeast8Bits may point at it; a null result fails the write.
  Dib converted;
  const Dib* source = AtLeast8Bits(dib, converted);
  if (source == nullptr) return false;
  SetFields(tiff, source, settings);
  const std::uint16_t samples = SamplesFor(source->Depth());
  std::vector<std::uint8_t> line(source->Stride());
  for (int y = 0; y < source->Height(); ++y) {
    if (!WriteLine(tiff, source->Row(y), y, samples, source->Width(), line)) return false;
  }
  // Every row is written top to bottom before TIFFWriteDirectory closes off the page.
  return TIFFWriteDirectory(tiff) != 0;
}

// libtiff gathers rows into strips and writes each strip when it is full; the directory goes
// out at the end.
class TiffRows final : public RowEncoder {
 public:
  // Takes a TIFF whose fields are already set. The line buffer gets the shape's stride, so rows
  // passed in must share that layout.
  TiffRows(TiffPointer tiff, const Dib& shape)
      : tiff_(std::move(tiff)),
        line_(shape.Stride()),
        samples_(SamplesFor(shape.Depth())),
        width_(shape.Width()),
        height_(shape.Height()) {}

  bool WriteRow(const std::uint8_t* row) override {
    // Rows go in order from 0; a call after a failure, after Finish or beyond the last row returns
    // false.
    if (tiff_ == nullptr || next_ >= height_) return false;
    if (!WriteLine(tiff_.get(), row, next_, samples_, width_, line_)) {
      // Closing here makes every later WriteRow and Finish return false.
      tiff_.reset();
      return false;
    }
    ++next_;
    return true;
  }
  bool Finish() override {
    // Only after exactly height_ rows is the directory written; the TIFF is then closed whatever
    // the result.
    if (tiff_ == nullptr || next_ != height_) return false;
    const bool written = TIFFWriteDirectory(tiff_.get()) != 0;
    tiff_.reset();
    return written;
  }

 private:
  TiffPointer tiff_;
  std::vector<std::uint8_t> line_;
  std::uint16_t samples_;
  int width_;
  int height_;
  // Index of the next row; equals height_ once every row is in.
  int next_ = 0;
};

}  // namespace

bool ReadTiff(const Bytes& data, int page, Page& out, int* pageCount) {
  // Reading never resizes or writes the buffer, so the const_cast only serves the shared Memory
  // type.
  Memory memory{const_cast<Bytes*>(&data), 0};
  const TiffPointer tiff = Open(memory, "rm");
  if (tiff == nullptr || page < 0) return false;
  if (pageCount != nullptr) {
    int count = 0;
    // Counts the directory libtiff opened on, then one per further directory read: a 3-page file
    // gives 3.
    do {
      if (++count > kMaxPages) return false;
    } while (TIFFReadDirectory(tiff.get()));
    *pageCount = count;
  }
  // Moves back to the requested page after counting; a page past the last fails here.
  if (!TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page))) return false;
  return ReadCurrent(tiff.get(), out);
}

bool WriteTiff(const Dib& dib, const WriteSettings& settings, const Bytes& previous, Bytes& out) {
  if (!dib.Valid()) return false;
  // Works on a copy so `out` is untouched when writing fails; with earlier bytes, mode "a" appends
  // a new directory to that file.
  Bytes buffer = previous;
  Memory memory{&buffer, 0};
  {
    // The TIFF is closed at the end of this block, before the buffer is copied.
    const TiffPointer tiff = Open(memory, previous.empty() ? "w" : "a");
    if (tiff == nullptr || !WriteDirectory(tiff.get(), dib, settings)) return false;
  }
  // Appended to what `out` already holds; the copy includes `previous` as well.
  out.insert(out.end(), buffer.begin(), buffer.end());
  return true;
}

// Streaming writer on a stdio file the caller keeps open and owns; with addPage it appends a
// directory to the file's TIFF.
std::unique_ptr<RowEncoder> StartTiffRows(std::FILE* file, const Dib& shape,
                                          const WriteSettings& settings, bool addPage) {
  const int depth = shape.Depth();
  if (file == nullptr || (depth != 8 && depth != 24 && depth != 32)) return nullptr;
  TiffPointer tiff =
      OpenWith(file, addPage ? "a" : "w", FileReadProc, FileWriteProc, FileSeekProc, FileSizeProc);
  if (tiff == nullptr) return nullptr;
  // Fields are set once from the shape, so every row given to the encoder must match its width and
  // depth.
  SetFields(tiff.get(), &shape, settings);
  return std::make_unique<TiffRows>(std::move(tiff), shape);
}

}  // namespace quarvel::imaging::codec
