// The DIB model: allocation within the limits, palette pixels, and depth conversions.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging {

bool SizeAllowed(std::int64_t width, std::int64_t height, int depth) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
  return static_cast<std::int64_t>(Dib::RowBytes(width, depth)) * height <= kMaxPixelBytes;
}

namespace {

// Buffers of at least this size ask for huge pages.
constexpr std::size_t kHugePageBytes = std::size_t{4} << 20;

// Zeroed bytes. A large buffer is reserved first, untouched, and marked for transparent huge
// pages before it is filled: the first touch of a 24 MB picture then costs a dozen page faults
// instead of six thousand, which was most of the time spent allocating pixels.
void Zeroed(std::vector<std::uint8_t>& bytes, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  if (size >= kHugePageBytes && bytes.capacity() < size) {
    std::vector<std::uint8_t>().swap(bytes);
    bytes.reserve(size);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (at + page - 1) / page * page;
    const std::uintptr_t last = (at + size) / page * page;
    // Only advice: without huge pages the buffer is the same.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  bytes.assign(size, 0);
}

}  // namespace

bool Dib::Allocate(std::int64_t width, std::int64_t height, int depth) {
  if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
  if (!SizeAllowed(width, height, depth)) return false;
  const int xRes = header.biXPelsPerMeter;
  const int yRes = header.biYPelsPerMeter;
  header = BITMAPINFOHEADER{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = static_cast<std::int32_t>(width);
  header.biHeight = static_cast<std::int32_t>(height);
  header.biPlanes = 1;
  header.biBitCount = static_cast<std::uint16_t>(depth);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<std::uint32_t>(RowBytes(width, depth) * height);
  header.biXPelsPerMeter = xRes;
  header.biYPelsPerMeter = yRes;
  palette.assign(depth <= 8 ? std::size_t{1} << depth : 0, RGBQUAD{});
  header.biClrUsed = static_cast<std::uint32_t>(palette.size());
  Zeroed(bits, header.biSizeImage);
  return true;
}

void ForRowRanges(int count, bool split, const std::function<void(int, int)>& work) {
  const int threads =
      split ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16) : 1;
  if (threads <= 1 || count < 2) {
    work(0, count);
    return;
  }
  const int step = (count + threads - 1) / threads;
  std::vector<std::jthread> workers;
  for (int begin = step; begin < count; begin += step) {
    const int end = std::min(count, begin + step);
    try {
      workers.emplace_back([&work, begin, end] { work(begin, end); });
    } catch (...) {
      work(begin, end);  // no thread to be had: this range here
    }
  }
  work(0, std::min(count, step));
}

std::vector<RGBQUAD> GreyPalette(int count) {
  std::vector<RGBQUAD> palette(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<std::uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
    palette[static_cast<std::size_t>(i)] = RGBQUAD{level, level, level, 0};
  }
  return palette;
}

int IndexAt(const std::uint8_t* row, int x, int depth) {
  switch (depth) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}

void SetIndexAt(std::uint8_t* row, int x, int depth, int index) {
  switch (depth) {
    case 1: {
      const int shift = 7 - (x & 7);
      row[x >> 3] =
          static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
      break;
    }
    case 4:
      if (x & 1) {
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
      } else {
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      }
      break;
    default:
      row[x] = static_cast<std::uint8_t>(index);
  }
}

namespace {

// Conversions of at least this many pixels are split across threads.
constexpr std::int64_t kConversionThreadPixels = std::int64_t{1} << 20;

// Calls pixel(x, y, b, g, r, a) for every pixel of a picture of any depth.
template <typename F>
void ForEachPixel(const Dib& source, F pixel) {
  const int depth = source.Depth();
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* row = source.Row(y);
    for (int x = 0; x < source.Width(); ++x) {
      if (depth <= 8) {
        const auto index = static_cast<std::size_t>(IndexAt(row, x, depth));
        const RGBQUAD c = index < source.palette.size() ? source.palette[index] : RGBQUAD{};
        pixel(x, y, c.rgbBlue, c.rgbGreen, c.rgbRed, std::uint8_t{255});
      } else if (depth == 24) {
        const std::uint8_t* p = row + 3 * x;
        pixel(x, y, p[0], p[1], p[2], std::uint8_t{255});
      } else {
        const std::uint8_t* p = row + 4 * x;
        pixel(x, y, p[0], p[1], p[2], p[3]);
      }
    }
  }
}

// Converts the rows of a 24- or 32-bit picture with `row(in, out, width)`, split across threads
// for large pictures.
template <typename RowCopy>
void ConvertRows(const Dib& source, Dib& result, RowCopy row) {
  const bool split = std::int64_t{source.Width()} * source.Height() >= kConversionThreadPixels;
  ForRowRanges(source.Height(), split, [&](int begin, int end) {
    for (int y = begin; y < end; ++y)
      row(source.Row(y), result.Row(y), source.Width());
  });
}

}  // namespace

namespace {

// Colour pixels from kIn to kOut bytes (alpha 255 when one is added).
template <int kIn, int kOut>
void CopyPixels(const std::uint8_t* in, std::uint8_t* to, int width) {
  for (int x = 0; x < width; ++x, in += kIn, to += kOut) {
    to[0] = in[0], to[1] = in[1], to[2] = in[2];
    if constexpr (kOut == 4) to[3] = 255;
  }
}

// The picture at 24 or 32 bits.
bool ToColourDepth(const Dib& source, int depth, Dib& out) {
  Dib result;
  result.header.biXPelsPerMeter = source.header.biXPelsPerMeter;
  result.header.biYPelsPerMeter = source.header.biYPelsPerMeter;
  if (!result.Allocate(source.Width(), source.Height(), depth)) return false;
  const int bytes = depth / 8;
  if (source.Depth() == depth) {
    ConvertRows(source, result, [bytes](const std::uint8_t* in, std::uint8_t* to, int width) {
      std::memcpy(to, in, static_cast<std::size_t>(width) * bytes);
    });
  } else if (source.Depth() == 24) {
    ConvertRows(source, result, CopyPixels<3, 4>);
  } else if (source.Depth() == 32) {
    ConvertRows(source, result, CopyPixels<4, 3>);
  } else {
    ForEachPixel(source,
                 [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
                   std::uint8_t* p = result.Row(y) + bytes * x;
                   p[0] = b, p[1] = g, p[2] = r;
                   if (bytes == 4) p[3] = a;
                 });
  }
  out = std::move(result);
  return true;
}

}  // namespace

bool ToBgra(const Dib& source, Dib& out) {
  return ToColourDepth(source, 32, out);
}

bool ToBgr(const Dib& source, Dib& out) {
  return ToColourDepth(source, 24, out);
}

const Dib* AsIsOrBgr(const Dib& dib, bool asIs, Dib& scratch) {
  if (asIs) return &dib;
  return ToBgr(dib, scratch) ? &scratch : nullptr;
}

const Dib* AtLeast8Bits(const Dib& dib, Dib& scratch) {
  if (dib.Depth() >= 8) return &dib;
  return ToPalette8(dib, 256, 0, scratch) ? &scratch : nullptr;
}

}  // namespace quarvel::imaging
