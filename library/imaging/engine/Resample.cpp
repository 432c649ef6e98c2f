// Downscaling with pixman's separable convolution filter, evaluated here. pixman fetches every
// tap of that filter through its general path (one transformed, clamped look-up per tap), which
// made the scaled copy of a photo the slowest step of framing it. This computes the same sums
// from the same weights, positions and rounding, so the bytes are pixman's, but it reads the
// 24- or 32-bit rows where they are, with the taps' positions and weights worked out once per
// column and row, and splits the rows across threads.
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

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

// Sums the taps of one output row. Bytes: 3 (B, G, R; alpha 255 and dropped) or 4 (B, G, R,
// A, premultiplied; the result is made straight again as the scaled copy returns it).
template <int Bytes>
void ConvolveRow(const std::uint8_t* const* rows, const std::vector<int>& columns,
                 const std::vector<int>& columnPhase, const std::vector<std::int32_t>& weights,
                 int cwidth, int cheight, int rowPhase, int xPhases, int width, std::uint8_t* out) {
  const int taps = cwidth * cheight;
  for (int k = 0; k < width; ++k) {
    const std::int32_t* w =
        weights.data() + static_cast<std::size_t>(rowPhase * xPhases + columnPhase[k]) * taps;
    const int* column = columns.data() + static_cast<std::size_t>(k) * cwidth;
    std::int32_t b = 0, g = 0, r = 0, a = 0;
    for (int i = 0; i < cheight; ++i) {
      const std::uint8_t* row = rows[i];
      for (int j = 0; j < cwidth; ++j) {
        const std::int32_t f = w[i * cwidth + j];
        const std::uint8_t* p = row + column[j];
        b += p[0] * f;
        g += p[1] * f;
        r += p[2] * f;
        if constexpr (Bytes == 4) a += p[3] * f;
      }
    }
    auto channel = [](std::int32_t sum) { return std::clamp((sum + 0x8000) >> 16, 0, 255); };
    std::uint8_t* d = out + static_cast<std::size_t>(k) * Bytes;
    if constexpr (Bytes == 3) {
      d[0] = static_cast<std::uint8_t>(channel(b));
      d[1] = static_cast<std::uint8_t>(channel(g));
      d[2] = static_cast<std::uint8_t>(channel(r));
    } else {
      const int alpha = channel(a);
      int c[3] = {channel(b), channel(g), channel(r)};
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
  std::vector<std::int32_t> weights(static_cast<std::size_t>(xPhases * yPhases) * cwidth * cheight);
  const pixman_fixed_t* xParameters = p + 4;
  const pixman_fixed_t* yParameters = p + 4 + xPhases * cwidth;
  for (int py = 0; py < yPhases; ++py) {
    for (int px = 0; px < xPhases; ++px) {
      std::int32_t* w =
          weights.data() + static_cast<std::size_t>(py * xPhases + px) * cwidth * cheight;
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
  std::vector<int> columns(static_cast<std::size_t>(width) * cwidth);
  for (int k = 0; k < width; ++k) {
    for (int j = 0; j < cwidth; ++j) {
      const int x = std::clamp(xs.first[static_cast<std::size_t>(k)] + j, 0, areaWidth - 1);
      columns[static_cast<std::size_t>(k) * cwidth + j] = (area.left + x) * bytes;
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
        ConvolveRow<3>(taps, columns, xs.phase, weights, cwidth, cheight, phase, xPhases, width,
                       row);
      } else {
        ConvolveRow<4>(taps, columns, xs.phase, weights, cwidth, cheight, phase, xPhases, width,
                       row);
      }
    }
  };
  const std::int64_t taps = std::int64_t{width} * height * cwidth * cheight;
  ForRowRanges(height, taps >= kThreadTaps, work);
  out = std::move(result);
  return true;
}

}  // namespace quarvel::imaging
