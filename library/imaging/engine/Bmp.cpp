// Windows bitmap files, read and written here: uncompressed rows of 1, 4, 8, 16, 24 and 32
// bits (16-bit files become 24-bit pictures), with the colour masks of BI_BITFIELDS.
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "library/imaging/engine/Engine.h"
#include "platform/files/WriteAll.h"

namespace quarvel::imaging::codec {
namespace {

// Reads little-endian. The top byte is widened before its shift so that a value of 128 or more
// cannot overflow a signed int.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Appends `v` low byte first.
void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Reads one channel through a colour mask, scaled to 8 bits.
std::uint8_t MaskChannel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask reads as 0. It would also leave the shift search below with no bit to find.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0)
    ++shift;
  // The channel's full value scales to 255. For the 5-bit mask 0x7C00: shift 10, max 31, so 31
  // gives 255 and 16 gives 16*255/31 = 131.
  const std::uint32_t max = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// Fills `page` from a whole file held in `data`. The file and info headers are checked, the depth,
// masks and palette are read, and the rows are copied into a top-down DIB. Any truncated or
// unsupported part gives false.
bool ReadBmp(const Bytes& data, Page& page) {
  // 26 bytes are the 14-byte file header plus the smallest (12-byte core) info header.
  if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t offBits = Le32(&data[10]);
  const std::uint32_t infoSize = Le32(&data[14]);
  // Only the 12-byte core header or an info header from 40 to 1024 bytes is read.
  if (infoSize != 12 && (infoSize < 40 || infoSize > 1024)) return false;
  if (data.size() < 14 + static_cast<std::size_t>(infoSize)) return false;
  const std::uint8_t* info = &data[14];
  std::int64_t width, height;
  int depth;
  std::uint32_t compression = BI_RGB;
  std::uint32_t clrUsed = 0;
  std::int32_t xRes = 0, yRes = 0;
  if (infoSize == 12) {
    width = Le16(info + 4);
    // The core header keeps height as a signed 16-bit field, so a negative value survives the
    // widening.
    height = static_cast<std::int16_t>(Le16(info + 6));
    depth = Le16(info + 10);
  } else {
    width = static_cast<std::int32_t>(Le32(info + 4));
    height = static_cast<std::int32_t>(Le32(info + 8));
    depth = Le16(info + 14);
    compression = Le32(info + 16);
    xRes = static_cast<std::int32_t>(Le32(info + 24));
    yRes = static_cast<std::int32_t>(Le32(info + 28));
    clrUsed = Le32(info + 32);
  }
  // A negative height marks rows stored top-down. The rest of the code works with its absolute
  // value.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
  // Without BI_BITFIELDS, 16-bit pixels are 5-5-5 with no alpha, and 32-bit pixels use the BGRA
  // defaults above.
  if (depth == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  if (compression == BI_BITFIELDS) {
    if (depth != 16 && depth != 32) return false;
    // The masks follow a 40-byte header, or are part of a longer one.
    const std::size_t at = 14 + 40;
    if (data.size() < at + 12) return false;
    for (int i = 0; i < 3; ++i)
      masks[i] = Le32(&data[at + 4 * i]);
    // An alpha mask is read only when the header is long enough (56 bytes or more) to hold it.
    masks[3] = infoSize >= 56 && data.size() >= at + 16 ? Le32(&data[at + 12]) : 0;
  } else if (compression != BI_RGB) {
    return false;
  }
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    return false;
  }
  Dib& dib = page.dib;
  dib.header.biXPelsPerMeter = xRes;
  dib.header.biYPelsPerMeter = yRes;
  if (!SizeAllowed(width, height, depth) ||
      !dib.Allocate(width, height, depth == 16 ? 24 : depth)) {
    return false;
  }
  if (depth <= 8) {
    // A nonzero clrUsed below 2^depth limits the table. At depth 8, clrUsed 16 reads 16 entries,
    // while 0 or 300 reads 256. Unread entries keep the zeroed colours Allocate gave them.
    const std::size_t entries = clrUsed != 0 && clrUsed < (1u << depth) ? clrUsed : (1u << depth);
    // Core files store 3-byte palette entries, and the other headers 4-byte ones.
    const std::size_t entrySize = infoSize == 12 ? 3 : 4;
    const std::size_t at = 14 + static_cast<std::size_t>(infoSize) +
                           (compression == BI_BITFIELDS && infoSize == 40 ? 12 : 0);
    if (data.size() < at + entries * entrySize) return false;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* p = &data[at + i * entrySize];
      // The file's order is blue, green, red, which RGBQUAD shares. The reserved byte is cleared.
      dib.palette[i] = RGBQUAD{p[0], p[1], p[2], 0};
    }
  }
  const std::size_t stride = Dib::RowBytes(width, depth);
  // Comparing by division keeps stride * height from overflowing while the rows are checked to fit
  // after offBits.
  if (offBits > data.size() ||
      (data.size() - offBits) / stride < static_cast<std::size_t>(height)) {
    return false;
  }
  bool anyAlpha = false;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* in =
        &data[offBits + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y)];
    std::uint8_t* out = dib.Row(static_cast<int>(y));
    // Only 16-bit and masked 32-bit pixels are unpacked channel by channel. Other depths already
    // match the DIB row layout.
    if (depth == 16 || (depth == 32 && compression == BI_BITFIELDS)) {
      for (std::int64_t x = 0; x < width; ++x) {
        const std::uint32_t pixel = depth == 16 ? Le16(in + 2 * x) : Le32(in + 4 * x);
        // A 16-bit pixel becomes 3 bytes in the 24-bit DIB, and a 32-bit one 4.
        std::uint8_t* p = out + (depth == 16 ? 3 : 4) * x;
        p[0] = MaskChannel(pixel, masks[2]);
        p[1] = MaskChannel(pixel, masks[1]);
        p[2] = MaskChannel(pixel, masks[0]);
        if (depth == 32) p[3] = MaskChannel(pixel, masks[3]);
      }
    } else {
      std::memcpy(out, in, stride);
    }
    if (depth == 32) {
      // The alpha scan stops at the first nonzero fourth byte found in any row.
      for (std::int64_t x = 0; x < width && !anyAlpha; ++x)
        anyAlpha = out[4 * x + 3] != 0;
    }
  }
  if (depth == 32) {
    // A 32-bit file whose fourth bytes are all zero carries no alpha: it is opaque.
    if (anyAlpha) {
      // The ALPHA tag tells later code that this page's fourth bytes are real alpha.
      page.tags["ALPHA"] = {1, 0, 0, 0};
    } else {
      for (std::size_t i = 3; i < dib.bits.size(); i += 4)
        dib.bits[i] = 255;
    }
  }
  return true;
}

namespace {

// The file header, info header and palette of a bottom-up BI_RGB file for `shape`; false when
// the file would pass 4 GiB.
bool PutStart(const Dib& shape, Bytes& out) {
  // For an 8-bit picture with 256 entries, offBits is 14 + 40 + 1024 = 1078.
  const std::size_t paletteBytes = shape.palette.size() * 4;
  const std::size_t offBits = 14 + 40 + paletteBytes;
  const std::size_t bitsSize = shape.Stride() * static_cast<std::size_t>(shape.Height());
  const std::size_t total = offBits + bitsSize;
  // The file size field is 32 bits.
  if (total > 0xFFFFFFFFu) return false;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(total));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offBits));
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(shape.Width()));
  // A positive height declares bottom-up rows, which WriteBmp, WriteBmpTo and BmpRows all write.
  Put32(out, static_cast<std::uint32_t>(shape.Height()));
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(shape.Depth()));
  Put32(out, BI_RGB);
  Put32(out, static_cast<std::uint32_t>(bitsSize));
  Put32(out, static_cast<std::uint32_t>(shape.header.biXPelsPerMeter));
  Put32(out, static_cast<std::uint32_t>(shape.header.biYPelsPerMeter));
  // clrUsed equals the palette's length, and clrImportant is 0.
  Put32(out, static_cast<std::uint32_t>(shape.palette.size()));
  Put32(out, 0);
  for (const RGBQUAD& entry : shape.palette) {
    out.insert(out.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0});
  }
  return true;
}

// Rows arrive top-down but the file keeps them bottom-up (the form every reader takes), so
// each row is written at its own place.
class BmpRows final : public RowEncoder {
 public:
  // `offBits` is the length of what PutStart wrote, where the first row byte begins. The encoder
  // never closes `file`.
  BmpRows(std::FILE* file, const Dib& shape, std::size_t offBits)
      : file_(file), offBits_(offBits), stride_(shape.Stride()), height_(shape.Height()) {}

  bool WriteRow(const std::uint8_t* row) override {
    // A row past the last one is refused.
    if (next_ >= height_) return false;
    const auto at =
        static_cast<off_t>(offBits_ + stride_ * static_cast<std::size_t>(height_ - 1 - next_));
    // The slot is used up even when the write below fails.
    ++next_;
    return ::fseeko(file_, at, SEEK_SET) == 0 && std::fwrite(row, 1, stride_, file_) == stride_;
  }
  // Succeeds only once every row was written and the stream flushes.
  bool Finish() override { return next_ == height_ && std::fflush(file_) == 0; }

 private:
  std::FILE* file_;
  std::size_t offBits_;
  std::size_t stride_;
  int height_;
  int next_ = 0;
};

}  // namespace

// Appends a whole bottom-up BI_RGB file to `out` and keeps what it already held.
bool WriteBmp(const Dib& dib, Bytes& out) {
  if (!dib.Valid()) return false;
  out.reserve(out.size() + 14 + 40 + dib.palette.size() * 4 + dib.bits.size());
  if (!PutStart(dib, out)) return false;
  // The bottom row goes first, so the top-down DIB becomes a bottom-up file.
  for (int y = dib.Height() - 1; y >= 0; --y) {
    out.insert(out.end(), dib.Row(y), dib.Row(y) + dib.Stride());
  }
  return true;
}

// Writes the same bytes as WriteBmp straight to `fd`: the header block, then each row from the
// picture's own memory.
bool WriteBmpTo(int fd, const Dib& dib) {
  Bytes start;
  if (!dib.Valid() || !PutStart(dib, start)) return false;
  if (!platform::WriteAll(
          fd, std::string_view(reinterpret_cast<const char*>(start.data()), start.size()))) {
    return false;
  }
  for (int y = dib.Height() - 1; y >= 0; --y) {
    if (!platform::WriteAll(
            fd, std::string_view(reinterpret_cast<const char*>(dib.Row(y)), dib.Stride()))) {
      return false;
    }
  }
  return true;
}

// Writes the header block to `file` and returns an encoder that places each row as it arrives.
// Only the shape's size, depth and palette are read. Its rows are not touched.
std::unique_ptr<RowEncoder> StartBmpRows(std::FILE* file, const Dib& shape) {
  Bytes start;
  if (file == nullptr || !PutStart(shape, start)) return nullptr;
  if (std::fwrite(start.data(), 1, start.size(), file) != start.size()) return nullptr;
  return std::make_unique<BmpRows>(file, shape, start.size());
}

}  // namespace quarvel::imaging::codec
