// Downscaling with pixman's separable convolution filter, evaluated here. pixman fetches every
// tap of that filter through its general path (one transformed, clamped look-up per tap), which
// made the scaled copy of a photo the slowest step of framing it. This computes the same sums
// from the same weights, positions and rounding, so the bytes are pixman's, but it reads the
// 24- or 32-bit rows where they are, with the taps' positions and weights worked out once per
// column and row, and splits the rows across threads.
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging {
namespace {

// Below this many taps (output pixels times kernel size) threads cost more than they save.
constexpr std::int64_t kThreadTaps = std::int64_t{1} << 22;
// Kernels of more taps (a shrink by some 250 times each way) are left to pixman: their table
// of weights per phase would grow with the square of the shrink.
constexpr std::int64_t kMaxKernelTaps = std::int64_t{1} << 16;

struct FreeParameters {
  void operator()(pixman_fixed_t* parameters) const { std::free(parameters); }
};

// pixman keeps positions in 16.16 fixed point in 32 bits and lets them wrap; the same here,
// without signed overflow.
std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// One axis of the filter: for each output position, the kernel's phase and its first source
// index (before clamping to the picture, pixman's "pad" repeat).
struct Axis {
  std::vector<int> phase;
  std::vector<int> first;
};

Axis Positions(std::int32_t start, std::int32_t step, int count, int kernel, int phaseBits) {
  const int shift = 16 - phaseBits;
  const std::int32_t offset = ((kernel << 16) - 0x10000) >> 1;
  Axis axis;
  axis.phase.resize(static_cast<std::size_t>(count));
  axis.first.resize(static_cast<std::size_t>(count));
  std::int32_t v = start;
  for (int k = 0; k < count; ++k) {
    // The middle of the nearest phase, as the filter's matrices were made for it.
    const std::int32_t at = Wrap32((std::int64_t{v >> shift} << shift) + ((1 << shift) >> 1));
    axis.phase[static_cast<std::size_t>(k)] = (at & 0xFFFF) >> shift;
    axis.first[static_cast<std::size_t>(k)] = Wrap32(std::int64_t{at} - 1 - offset) >> 16;
    v = Wrap32(std::int64_t{v} + step);
  }
  return axis;
}

// The filter laid out for the rows: the weights of each tap per pair of phases (y phase
// major), the byte offsets of each column's taps, and the same again by pairs of taps for the
// vector path.
struct Kernel {
  int cwidth = 0, cheight = 0, xPhases = 0;
  std::vector<std::int32_t> weights;
  std::vector<int> columns;
  std::vector<int> columnPhase;
  // Vector path: taps by pairs along x (an odd last tap paired with a zero weight on its own
  // pixel), each pair of weights as two 16-bit halves of one value; only when every weight
  // fits 16 bits. Columns from `pairedColumns` on read bytes past a 24-bit row's last pixel
  // and take the plain path.
  bool paired = false;
  int pairs = 0;
  std::vector<std::int32_t> pairWeights;
  std::vector<int> pairColumns;
  int pairedColumns = 0;
};

#if defined(__SSE2__)
// The four channel sums of one output pixel, two taps at a time: each tap's four bytes
// widened to 16 bits and interleaved with the next tap's, so that one multiply-add of 16-bit
// lanes gives both taps' products per channel, exact in 32 bits.
inline void PairedSums(const std::uint8_t* const* rows, const int* columns,
                       const std::int32_t* weights, int pairs, int cheight, std::int32_t out[4]) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = zero;
  for (int i = 0; i < cheight; ++i) {
    const std::uint8_t* row = rows[i];
    for (int j = 0; j < pairs; ++j) {
      std::int32_t first = 0, second = 0;
      std::memcpy(&first, row + columns[2 * j], 4);
      std::memcpy(&second, row + columns[2 * j + 1], 4);
      const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero),
                                              _mm_set1_epi32(weights[i * pairs + j])));
    }
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sum);
}
#endif

// Sums the taps of one output row. Bytes: 3 (B, G, R; alpha 255 and dropped) or 4 (B, G, R,
// A, premultiplied; the result is made straight again as the scaled copy returns it).
template <int Bytes>
void ConvolveRow(const std::uint8_t* const* rows, const Kernel& kernel, int rowPhase, int width,
                 std::uint8_t* out) {
  const int cwidth = kernel.cwidth;
  const int cheight = kernel.cheight;
  const int taps = cwidth * cheight;
  for (int k = 0; k < width; ++k) {
    const std::size_t phase =
        static_cast<std::size_t>(rowPhase * kernel.xPhases + kernel.columnPhase[k]);
    std::int32_t sums[4] = {0, 0, 0, 0};
#if defined(__SSE2__)
    if (kernel.paired && k < kernel.pairedColumns) {
      const std::size_t perPixel = static_cast<std::size_t>(kernel.pairs) * cheight;
      PairedSums(rows, kernel.pairColumns.data() + static_cast<std::size_t>(k) * 2 * kernel.pairs,
                 kernel.pairWeights.data() + phase * perPixel, kernel.pairs, cheight, sums);
    } else
#endif
    {
      const std::int32_t* w = kernel.weights.data() + phase * taps;
      const int* column = kernel.columns.data() + static_cast<std::size_t>(k) * cwidth;
      for (int i = 0; i < cheight; ++i) {
        const std::uint8_t* row = rows[i];
        for (int j = 0; j < cwidth; ++j) {
          const std::int32_t f = w[i * cwidth + j];
          const std::uint8_t* p = row + column[j];
          for (int c = 0; c < Bytes; ++c)
            sums[c] += p[c] * f;
        }
      }
    }
    auto channel = [](std::int32_t sum) { return std::clamp((sum + 0x8000) >> 16, 0, 255); };
    std::uint8_t* d = out + static_cast<std::size_t>(k) * Bytes;
    if constexpr (Bytes == 3) {
      d[0] = static_cast<std::uint8_t>(channel(sums[0]));
      d[1] = static_cast<std::uint8_t>(channel(sums[1]));
      d[2] = static_cast<std::uint8_t>(channel(sums[2]));
    } else {
      const int alpha = channel(sums[3]);
      int c[3] = {channel(sums[0]), channel(sums[1]), channel(sums[2])};
      if (alpha != 0 && alpha != 255) {
        for (int& v : c)
          v = std::min(255, (v * 255 + alpha / 2) / alpha);
      }
      d[0] = static_cast<std::uint8_t>(c[0]);
      d[1] = static_cast<std::uint8_t>(c[1]);
      d[2] = static_cast<std::uint8_t>(c[2]);
      d[3] = static_cast<std::uint8_t>(alpha);
    }
  }
}

}  // namespace

bool ConvolveScaled(const Dib& source, const RECT& area, int width, int height, Dib& out) {
  const int depth = source.Depth();
  if (depth != 24 && depth != 32) return false;
  const int bytes = depth / 8;
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  if (areaWidth <= 0 || areaHeight <= 0 || width <= 0 || height <= 0) return false;
  const double scaleX = static_cast<double>(areaWidth) / width;
  const double scaleY = static_cast<double>(areaHeight) / height;
  int count = 0;
  const std::unique_ptr<pixman_fixed_t, FreeParameters> parameters(
      pixman_filter_create_separable_convolution(
          &count, pixman_double_to_fixed(std::max(scaleX, 1.0)),
          pixman_double_to_fixed(std::max(scaleY, 1.0)), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
          PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1));
  if (parameters == nullptr || count < 4) return false;
  const pixman_fixed_t* p = parameters.get();
  const int cwidth = pixman_fixed_to_int(p[0]);
  const int cheight = pixman_fixed_to_int(p[1]);
  const int xBits = pixman_fixed_to_int(p[2]);
  const int yBits = pixman_fixed_to_int(p[3]);
  const int xPhases = 1 << xBits;
  const int yPhases = 1 << yBits;
  if (cwidth <= 0 || cheight <= 0 || std::int64_t{cwidth} * cheight > kMaxKernelTaps ||
      count != 4 + xPhases * cwidth + yPhases * cheight) {
    return false;
  }
  // The positions pixman gives the centres of the output pixels, and the weights of each tap
  // for every pair of phases, rounded as pixman rounds their products.
  pixman_transform transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                              pixman_double_to_fixed(scaleY));
  pixman_vector origin{{pixman_fixed_1 / 2, pixman_fixed_1 / 2, pixman_fixed_1}};
  if (!pixman_transform_point_3d(&transform, &origin)) return false;
  const Axis xs = Positions(origin.vector[0], transform.matrix[0][0], width, cwidth, xBits);
  const Axis ys = Positions(origin.vector[1], transform.matrix[1][1], height, cheight, yBits);
  Kernel kernel;
  kernel.cwidth = cwidth;
  kernel.cheight = cheight;
  kernel.xPhases = xPhases;
  kernel.columnPhase = xs.phase;
  const int taps = cwidth * cheight;
  kernel.weights.resize(static_cast<std::size_t>(xPhases * yPhases) * taps);
  const pixman_fixed_t* xParameters = p + 4;
  const pixman_fixed_t* yParameters = p + 4 + xPhases * cwidth;
  for (int py = 0; py < yPhases; ++py) {
    for (int px = 0; px < xPhases; ++px) {
      std::int32_t* w = kernel.weights.data() + static_cast<std::size_t>(py * xPhases + px) * taps;
      for (int i = 0; i < cheight; ++i) {
        for (int j = 0; j < cwidth; ++j) {
          const std::int64_t product =
              std::int64_t{xParameters[px * cwidth + j]} * yParameters[py * cheight + i];
          w[i * cwidth + j] = Wrap32((product + 0x8000) >> 16);
        }
      }
    }
  }
  // Byte offsets of every tap of every column, clamped to the area.
  kernel.columns.resize(static_cast<std::size_t>(width) * cwidth);
  for (int k = 0; k < width; ++k) {
    for (int j = 0; j < cwidth; ++j) {
      const int x = std::clamp(xs.first[static_cast<std::size_t>(k)] + j, 0, areaWidth - 1);
      kernel.columns[static_cast<std::size_t>(k) * cwidth + j] = (area.left + x) * bytes;
    }
  }
  // The same by pairs for the vector path.
  kernel.paired = std::all_of(kernel.weights.begin(), kernel.weights.end(),
                              [](std::int32_t w) { return w >= -32768 && w <= 32767; });
  if (kernel.paired) {
    const int pairs = (cwidth + 1) / 2;
    kernel.pairs = pairs;
    kernel.pairWeights.resize(static_cast<std::size_t>(xPhases * yPhases) * pairs * cheight);
    for (std::size_t phase = 0; phase < static_cast<std::size_t>(xPhases * yPhases); ++phase) {
      const std::int32_t* w = kernel.weights.data() + phase * taps;
      std::int32_t* paired = kernel.pairWeights.data() + phase * pairs * cheight;
      for (int i = 0; i < cheight; ++i) {
        for (int j = 0; j < pairs; ++j) {
          const std::int32_t first = w[i * cwidth + 2 * j];
          const std::int32_t second = 2 * j + 1 < cwidth ? w[i * cwidth + 2 * j + 1] : 0;
          paired[i * pairs + j] =
              static_cast<std::int32_t>((static_cast<std::uint32_t>(second) << 16) |
                                        (static_cast<std::uint32_t>(first) & 0xFFFF));
        }
      }
    }
    kernel.pairColumns.resize(static_cast<std::size_t>(width) * 2 * pairs);
    // Four bytes are read at each tap: a 24-bit row's last pixel is read within the row only
    // with padding after it. Offsets grow with the column, so the columns that read within
    // their rows come first.
    const std::size_t rowEnd = source.Stride();
    kernel.pairedColumns = width;
    for (int k = 0; k < width; ++k) {
      const int* column = kernel.columns.data() + static_cast<std::size_t>(k) * cwidth;
      int* paired = kernel.pairColumns.data() + static_cast<std::size_t>(k) * 2 * pairs;
      for (int j = 0; j < 2 * pairs; ++j)
        paired[j] = column[std::min(j, cwidth - 1)];
      if (kernel.pairedColumns == width &&
          static_cast<std::size_t>(column[cwidth - 1]) + 4 > rowEnd) {
        kernel.pairedColumns = k;
      }
    }
  }

  Dib result;
  result.header.biXPelsPerMeter = source.header.biXPelsPerMeter;
  result.header.biYPelsPerMeter = source.header.biYPelsPerMeter;
  if (!result.Allocate(width, height, depth)) return false;
  // The source rows of every tap of every output row, clamped to the area.
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(height) * cheight);
  for (int line = 0; line < height; ++line) {
    for (int i = 0; i < cheight; ++i) {
      const int y = std::clamp(ys.first[static_cast<std::size_t>(line)] + i, 0, areaHeight - 1);
      rows[static_cast<std::size_t>(line) * cheight + i] = source.Row(area.top + y);
    }
  }
  auto work = [&](int begin, int end) {
    for (int line = begin; line < end; ++line) {
      const std::uint8_t* const* taps = rows.data() + static_cast<std::size_t>(line) * cheight;
      const int phase = ys.phase[static_cast<std::size_t>(line)];
      std::uint8_t* row = result.Row(line);
      if (bytes == 3) {
        ConvolveRow<3>(taps, kernel, phase, width, row);
      } else {
        ConvolveRow<4>(taps, kernel, phase, width, row);
      }
    }
  };
  ForRowRanges(height, std::int64_t{width} * height * taps >= kThreadTaps, work);
  out = std::move(result);
  return true;
}

}  // namespace quarvel::imaging
