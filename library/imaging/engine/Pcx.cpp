// PCX files, read and written here: 8 bits with the 256-colour palette at the end, and 24 bits
// as three 8-bit planes, run-length encoded.
#include <cstdio>
#include <memory>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Put16At(Bytes& out, std::size_t at, int v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Run-length encodes one plane line.
void EncodeLine(const std::uint8_t* line, std::size_t length, Bytes& out) {
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t value = line[i];
    std::size_t run = 1;
    // Runs stop at 63 because the count must fit in the low six bits of the prefix byte.
    while (i + run < length && run < 63 && line[i + run] == value)
      ++run;
    // A lone value of 0xC0 or above needs a count prefix, or it would be read as one. 0xC5 is
    // written as C1 C5, and five zeros as C5 00.
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}

constexpr std::size_t kHeaderSize = 128;

}  // namespace

bool ReadPcx(const Bytes& data, Page& page) {
  // Byte 0 must be 10 and byte 2 must be 1, the run-length encoding. Byte 3 is the bits per plane,
  // byte 65 the plane count and bytes 66–67 the bytes per plane line.
  if (data.size() < kHeaderSize || data[0] != 10 || data[2] != 1) return false;
  const int bitsPerPlane = data[3];
  const int planes = data[65];
  // The header gives an inclusive window, so xmin 0 and xmax 639 mean 640 pixels.
  const std::int64_t width = std::int64_t{Le16(&data[8])} - Le16(&data[4]) + 1;
  const std::int64_t height = std::int64_t{Le16(&data[10])} - Le16(&data[6]) + 1;
  const std::size_t bytesPerLine = Le16(&data[66]);
  if (bitsPerPlane != 8 || (planes != 1 && planes != 3)) return false;
  if (width <= 0 || height <= 0 || bytesPerLine < static_cast<std::size_t>(width)) return false;
  const int depth = planes == 1 ? 8 : 24;
  Dib& dib = page.dib;
  // Dots per inch become pixels per metre: 300 gives 3000000 / 254 = 11811.
  dib.header.biXPelsPerMeter = static_cast<std::int32_t>(Le16(&data[12]) * 10000 / 254);
  dib.header.biYPelsPerMeter = static_cast<std::int32_t>(Le16(&data[14]) * 10000 / 254);
  if (!dib.Allocate(width, height, depth)) return false;
  std::size_t end = data.size();
  if (depth == 8) {
    // An 8-bit file ends with a 0x0C marker and 768 RGB bytes. The pixel data must stop before
    // that marker.
    if (data.size() < kHeaderSize + 769 || data[data.size() - 769] != 0x0C) return false;
    end = data.size() - 769;
    const std::uint8_t* colours = &data[end + 1];
    for (int i = 0; i < 256; ++i) {
      dib.palette[static_cast<std::size_t>(i)] =
          RGBQUAD{colours[3 * i + 2], colours[3 * i + 1], colours[3 * i], 0};
    }
  }
  const std::size_t lineBytes = bytesPerLine * static_cast<std::size_t>(planes);
  std::vector<std::uint8_t> line(lineBytes);
  std::size_t at = kHeaderSize;
  for (std::int64_t y = 0; y < height; ++y) {
    std::size_t filled = 0;
    while (filled < lineBytes) {
      // A run may not read into the palette or past the data.
      if (at >= end) return false;
      std::uint8_t value = data[at++];
      std::size_t run = 1;
      if (value >= 0xC0) {
        // The count sits in the low six bits, so a run of 0 writes nothing. A run longer than the
        // rest of the line is cut at the line's end and is not carried into the next line.
        run = value & 0x3F;
        if (at >= end) return false;
        value = data[at++];
      }
      for (; run > 0 && filled < lineBytes; --run)
        line[filled++] = value;
    }
    std::uint8_t* out = dib.Row(static_cast<int>(y));
    for (std::int64_t x = 0; x < width; ++x) {
      if (depth == 8) {
        out[x] = line[static_cast<std::size_t>(x)];
      } else {
        // The planes follow one another in `line`: red at 0, green at bytesPerLine, blue at 2 ×
        // bytesPerLine. They are stored as blue, green, red.
        out[3 * x] = line[2 * bytesPerLine + static_cast<std::size_t>(x)];
        out[3 * x + 1] = line[bytesPerLine + static_cast<std::size_t>(x)];
        out[3 * x + 2] = line[static_cast<std::size_t>(x)];
      }
    }
  }
  return true;
}

namespace {

// A picture PCX writes as it is: 8-bit palette rows, or colour rows of 24 or 32 bits (the
// alpha of 32 is left out).
bool Writable(const Dib& shape) {
  // The header stores width − 1 and height − 1 in 16 bits each.
  return shape.Width() <= 65535 && shape.Height() <= 65535 &&
         (shape.Depth() == 8 || shape.Depth() == 24 || shape.Depth() == 32);
}

std::size_t BytesPerLine(const Dib& shape) {
  // Width rounded up to an even count: 5 gives 6, 6 stays 6.
  return (static_cast<std::size_t>(shape.Width()) + 1) & ~std::size_t{1};
}

void PutHeader(const Dib& shape, Bytes& out) {
  const std::size_t start = out.size();
  out.resize(start + kHeaderSize, 0);
  out[start] = 10;
  // Version 5, run-length encoding and 8 bits per plane. The window starts at 0,0.
  out[start + 1] = 5;
  out[start + 2] = 1;
  out[start + 3] = 8;
  Put16At(out, start + 8, shape.Width() - 1);
  Put16At(out, start + 10, shape.Height() - 1);
  // Pixels per metre back to dots per inch, truncated: 11811 gives 299.
  Put16At(out, start + 12, static_cast<int>(shape.header.biXPelsPerMeter * 254 / 10000));
  Put16At(out, start + 14, static_cast<int>(shape.header.biYPelsPerMeter * 254 / 10000));
  out[start + 65] = shape.Depth() == 8 ? 1 : 3;
  Put16At(out, start + 66, static_cast<int>(BytesPerLine(shape)));
  // Palette-info field set to 1.
  Put16At(out, start + 68, 1);
}

// One row as its planes (red, green, blue for colour); `line` is scratch of BytesPerLine.
void PutRow(const Dib& shape, const std::uint8_t* row, std::vector<std::uint8_t>& line,
            Bytes& out) {
  const int samples = shape.Depth() / 8;
  // 8-bit pictures have one plane. 24- and 32-bit ones give three, red first, taken from byte 2 of
  // each pixel. The padding byte past the width stays zero from the scratch's initial fill.
  for (int plane = 0; plane < (samples == 1 ? 1 : 3); ++plane) {
    for (int x = 0; x < shape.Width(); ++x) {
      line[static_cast<std::size_t>(x)] = samples == 1 ? row[x] : row[samples * x + 2 - plane];
    }
    EncodeLine(line.data(), line.size(), out);
  }
}

void PutPalette(const Dib& shape, Bytes& out) {
  if (shape.Depth() != 8) return;
  // The 256-colour palette follows the pixel data, as the reader expects: 0x0C then 768 RGB bytes,
  // padded with black.
  out.push_back(0x0C);
  for (std::size_t i = 0; i < 256; ++i) {
    const RGBQUAD c = i < shape.palette.size() ? shape.palette[i] : RGBQUAD{};
    out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
  }
}

// Encodes each row and writes it to the file at once. The header is already written by
// StartPcxRows. `shape_` is a reference, so the caller's Dib must outlive this encoder.
class PcxRows final : public RowEncoder {
 public:
  PcxRows(std::FILE* file, const Dib& shape)
      : file_(file), shape_(shape), line_(BytesPerLine(shape), 0) {}

  bool WriteRow(const std::uint8_t* row) override {
    // A row beyond the picture's height is refused.
    if (next_ >= shape_.Height()) return false;
    ++next_;
    encoded_.clear();
    PutRow(shape_, row, line_, encoded_);
    return Put();
  }
  bool Finish() override {
    // The palette is written only after every row, since it must come last.
    if (next_ != shape_.Height()) return false;
    encoded_.clear();
    PutPalette(shape_, encoded_);
    return Put() && std::fflush(file_) == 0;
  }

 private:
  bool Put() { return std::fwrite(encoded_.data(), 1, encoded_.size(), file_) == encoded_.size(); }

  std::FILE* file_;
  const Dib& shape_;
  std::vector<std::uint8_t> line_;
  Bytes encoded_;
  int next_ = 0;
};

}  // namespace

bool WritePcx(const Dib& dib, Bytes& out) {
  if (!dib.Valid()) return false;
  Dib converted;
  // Depths below 8 bits are first converted through AtLeast8Bits.
  const Dib* source = AtLeast8Bits(dib, converted);
  if (source == nullptr) return false;
  if (!Writable(*source)) return false;
  // The file is appended to `out`, keeping its earlier contents.
  PutHeader(*source, out);
  std::vector<std::uint8_t> line(BytesPerLine(*source), 0);
  for (int y = 0; y < source->Height(); ++y)
    PutRow(*source, source->Row(y), line, out);
  PutPalette(*source, out);
  return true;
}

std::unique_ptr<RowEncoder> StartPcxRows(std::FILE* file, const Dib& shape) {
  if (file == nullptr || !Writable(shape)) return nullptr;
  Bytes start;
  PutHeader(shape, start);
  // The header goes to the file at once, so rows can follow it directly.
  if (std::fwrite(start.data(), 1, start.size(), file) != start.size()) return nullptr;
  return std::make_unique<PcxRows>(file, shape);
}

}  // namespace quarvel::imaging::codec
