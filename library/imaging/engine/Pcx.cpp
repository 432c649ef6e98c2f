// PCX files, read and written here: 8 bits with the 256-colour palette at the end, and 24 bits
// as three 8-bit planes, run-length encoded.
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
    while (i + run < length && run < 63 && line[i + run] == value)
      ++run;
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}

constexpr std::size_t kHeaderSize = 128;

}  // namespace

bool ReadPcx(const Bytes& data, Page& page) {
  if (data.size() < kHeaderSize || data[0] != 10 || data[2] != 1) return false;
  const int bitsPerPlane = data[3];
  const int planes = data[65];
  const std::int64_t width = std::int64_t{Le16(&data[8])} - Le16(&data[4]) + 1;
  const std::int64_t height = std::int64_t{Le16(&data[10])} - Le16(&data[6]) + 1;
  const std::size_t bytesPerLine = Le16(&data[66]);
  if (bitsPerPlane != 8 || (planes != 1 && planes != 3)) return false;
  if (width <= 0 || height <= 0 || bytesPerLine < static_cast<std::size_t>(width)) return false;
  const int depth = planes == 1 ? 8 : 24;
  Dib& dib = page.dib;
  dib.header.biXPelsPerMeter = static_cast<std::int32_t>(Le16(&data[12]) * 10000 / 254);
  dib.header.biYPelsPerMeter = static_cast<std::int32_t>(Le16(&data[14]) * 10000 / 254);
  if (!dib.Allocate(width, height, depth)) return false;
  std::size_t end = data.size();
  if (depth == 8) {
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
      if (at >= end) return false;
      std::uint8_t value = data[at++];
      std::size_t run = 1;
      if (value >= 0xC0) {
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
        out[3 * x] = line[2 * bytesPerLine + static_cast<std::size_t>(x)];
        out[3 * x + 1] = line[bytesPerLine + static_cast<std::size_t>(x)];
        out[3 * x + 2] = line[static_cast<std::size_t>(x)];
      }
    }
  }
  return true;
}

bool WritePcx(const Dib& dib, Bytes& out) {
  if (!dib.Valid() || dib.Width() > 65535 || dib.Height() > 65535) return false;
  Dib converted;
  const Dib* source = &dib;
  if (dib.Depth() < 8) {
    if (!ToPalette8(dib, 256, 0, converted)) return false;
    source = &converted;
  } else if (dib.Depth() == 32) {
    if (!ToBgr(dib, converted)) return false;
    source = &converted;
  }
  const bool palette = source->Depth() == 8;
  const std::size_t start = out.size();
  out.resize(start + kHeaderSize, 0);
  out[start] = 10;
  out[start + 1] = 5;
  out[start + 2] = 1;
  out[start + 3] = 8;
  Put16At(out, start + 8, source->Width() - 1);
  Put16At(out, start + 10, source->Height() - 1);
  Put16At(out, start + 12, static_cast<int>(source->header.biXPelsPerMeter * 254 / 10000));
  Put16At(out, start + 14, static_cast<int>(source->header.biYPelsPerMeter * 254 / 10000));
  out[start + 65] = palette ? 1 : 3;
  const std::size_t bytesPerLine =
      (static_cast<std::size_t>(source->Width()) + 1) & ~std::size_t{1};
  Put16At(out, start + 66, static_cast<int>(bytesPerLine));
  Put16At(out, start + 68, 1);
  std::vector<std::uint8_t> line(bytesPerLine, 0);
  for (int y = 0; y < source->Height(); ++y) {
    const std::uint8_t* row = source->Row(y);
    for (int plane = 0; plane < (palette ? 1 : 3); ++plane) {
      for (int x = 0; x < source->Width(); ++x) {
        line[static_cast<std::size_t>(x)] = palette ? row[x] : row[3 * x + 2 - plane];
      }
      EncodeLine(line.data(), bytesPerLine, out);
    }
  }
  if (palette) {
    out.push_back(0x0C);
    for (std::size_t i = 0; i < 256; ++i) {
      const RGBQUAD c = i < source->palette.size() ? source->palette[i] : RGBQUAD{};
      out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
  }
  return true;
}

}  // namespace quarvel::imaging::codec
