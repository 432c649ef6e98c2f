// The rows of 8-bit RGB and RGBA PNG pictures without interlacing, the common case of photos
// and frames, decoded here once libpng has read the header chunks. libpng undoes the row
// filters a byte at a time; the Paeth filter, the one encoders choose most for photographic
// rows, was the largest cost of opening a frame. Here its predictor works on whole pixels in
// 16-bit vector lanes. The outcome is libpng's: the same bytes, and the same failures for
// damaged files (chunk lengths past the data, wrong CRCs of critical chunks, chunk names with
// other characters than letters, image data cut short, unknown filter types, a critical
// chunk other than IDAT and PLTE between the image and IEND, no IEND). As with libpng, damage
// in the compressed stream after the last row and damaged ancillary chunks are ignored.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The size of the slices of IDAT data handed to zlib.
constexpr std::size_t kSlice = 8192;

bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One chunk of the data: its name, its data and whether its CRC matches.
struct Chunk {
  const std::uint8_t* name = nullptr;
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
  std::size_t next = 0;  // where the chunk after it starts
  bool crcMatches = false;
};

// The chunk starting at `at`; false when it does not fit the data or its name has a
// character other than a letter.
bool ChunkAt(const Bytes& bytes, std::size_t at, Chunk& chunk) {
  if (at > bytes.size() || bytes.size() - at < 12) return false;
  chunk.length = BigEndian32(bytes.data() + at);
  if (chunk.length > 0x7FFFFFFFu || bytes.size() - at - 12 < chunk.length) return false;
  chunk.name = bytes.data() + at + 4;
  if (!std::all_of(chunk.name, chunk.name + 4, IsLetter)) return false;
  chunk.data = chunk.name + 4;
  chunk.next = at + 12 + chunk.length;
  const uLong crc = crc32(crc32(0L, chunk.name, 4), chunk.data, chunk.length);
  chunk.crcMatches = crc == BigEndian32(chunk.data + chunk.length);
  return true;
}

bool Named(const Chunk& chunk, const char* name) {
  return std::memcmp(chunk.name, name, 4) == 0;
}

bool Critical(const Chunk& chunk) {
  return (chunk.name[0] & 0x20) == 0;
}

struct Inflater {
  z_stream stream{};
  bool open = false;
  Inflater() { open = inflateInit(&stream) == Z_OK; }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

// The Paeth predictor of the PNG format: whichever of a (left), b (above) and c (above left)
// is nearest to a + b - c, ties going to a, then b.
inline std::uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The byte of a pixel's channel `k` in the picture: R, G, B(, A) stored, B, G, R(, A) kept.
constexpr int Swapped(int k) {
  return k == 0 ? 2 : k == 2 ? 0 : k;
}

template <int Bpp, int Filter>
void UnfilterScalar(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    for (int k = 0; k < Bpp; ++k) {
      const std::size_t o = x * Bpp + static_cast<std::size_t>(Swapped(k));
      const int raw = in[x * Bpp + static_cast<std::size_t>(k)];
      const int a = x > 0 ? out[o - Bpp] : 0;
      const int b = prior[o];
      int predicted = 0;
      if constexpr (Filter == 1) predicted = a;
      if constexpr (Filter == 2) predicted = b;
      if constexpr (Filter == 3) predicted = (a + b) >> 1;
      if constexpr (Filter == 4) predicted = Paeth(a, b, x > 0 ? prior[o - Bpp] : 0);
      out[o] = static_cast<std::uint8_t>(raw + predicted);
    }
  }
}

// Undoes the filter of one row (type `filter`): `in` as stored (R, G, B(, A)), `prior` the
// picture's row above (zeros for the first), `out` the picture's row. The filters work on
// each channel alone, so they run on the picture's order directly. False for a filter type
// the format does not have.
template <int Bpp>
bool UnfilterRow(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                 std::size_t width) {
  if (filter < 0 || filter > 4) return false;
#if defined(__SSE2__)
  if (filter == 4) {
    // One pixel per step in 16-bit lanes; a and c start as zero, so the first pixel is
    // predicted from above alone.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i all = _mm_set1_epi16(-1);
    __m128i a = zero;
    __m128i c = zero;
    auto load = [&](const std::uint8_t* p) {
      std::int32_t v = 0;
      std::memcpy(&v, p, Bpp);
      return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero);
    };
    auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    for (std::size_t i = 0; i < width * Bpp; i += Bpp) {
      const __m128i b = load(prior + i);
      const __m128i d = _mm_shufflelo_epi16(load(in + i), _MM_SHUFFLE(3, 0, 1, 2));
      const __m128i towardsA = _mm_sub_epi16(b, c);  // p - a
      const __m128i towardsB = _mm_sub_epi16(a, c);  // p - b
      const __m128i pc = absolute(_mm_add_epi16(towardsA, towardsB));
      const __m128i pa = absolute(towardsA);
      const __m128i pb = absolute(towardsB);
      const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
      const __m128i useA = _mm_cmpeq_epi16(smallest, pa);
      const __m128i useB = _mm_andnot_si128(useA, _mm_cmpeq_epi16(smallest, pb));
      const __m128i useC = _mm_andnot_si128(_mm_or_si128(useA, useB), all);
      const __m128i nearest = _mm_or_si128(
          _mm_or_si128(_mm_and_si128(useA, a), _mm_and_si128(useB, b)), _mm_and_si128(useC, c));
      // Sums modulo 256, kept in the low byte of each lane.
      const __m128i value = _mm_and_si128(_mm_add_epi16(d, nearest), low);
      const std::int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(value, zero));
      std::memcpy(out + i, &pixel, Bpp);
      a = value;
      c = b;
    }
    return true;
  }
#endif
  switch (filter) {
    case 0:
      UnfilterScalar<Bpp, 0>(in, prior, out, width);
      break;
    case 1:
      UnfilterScalar<Bpp, 1>(in, prior, out, width);
      break;
    case 2:
      UnfilterScalar<Bpp, 2>(in, prior, out, width);
      break;
    case 3:
      UnfilterScalar<Bpp, 3>(in, prior, out, width);
      break;
    default:
      UnfilterScalar<Bpp, 4>(in, prior, out, width);
  }
  return true;
}

}  // namespace

bool ReadPngColourRows(const Bytes& bytes, std::size_t at, int channels, Dib& dib) {
  if ((channels != 3 && channels != 4) || dib.Depth() != channels * 8 || at < 8) return false;
  Chunk chunk;
  if (!ChunkAt(bytes, at - 8, chunk) || !Named(chunk, "IDAT") || !chunk.crcMatches) return false;
  const auto width = static_cast<std::size_t>(dib.Width());
  const int height = dib.Height();
  const std::size_t rowBytes = width * static_cast<std::size_t>(channels);
  // Each row as stored: its filter type, then its bytes; the row above the first is zeros.
  std::vector<std::uint8_t> current(rowBytes + 1);
  const std::vector<std::uint8_t> zeros(rowBytes, 0);
  Inflater inflater;
  if (!inflater.open) return false;
  z_stream& z = inflater.stream;
  // zlib gets the IDAT data as libpng gives it: in slices of at most kSlice bytes, the next
  // slice only once the last is used up. The same calls see damage at the same point, which
  // decides whether it fails (before the last row) or is ignored (after it).
  const std::uint8_t* next = chunk.data;
  std::size_t left = chunk.length;
  auto refill = [&] {
    while (left == 0) {
      // The image data goes on only in another IDAT chunk.
      if (!ChunkAt(bytes, chunk.next, chunk) || !Named(chunk, "IDAT") || !chunk.crcMatches) {
        return false;
      }
      next = chunk.data;
      left = chunk.length;
    }
    z.next_in = const_cast<Bytef*>(next);
    z.avail_in = static_cast<uInt>(std::min(left, kSlice));
    next += z.avail_in;
    left -= z.avail_in;
    return true;
  };
  bool ended = false;
  for (int row = 0; row < height; ++row) {
    z.next_out = current.data();
    z.avail_out = static_cast<uInt>(current.size());
    while (z.avail_out > 0) {
      if (ended) return false;  // the stream ended before the image
      if (z.avail_in == 0 && !refill()) return false;
      const int result = inflate(&z, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        ended = true;
      } else if (result != Z_OK) {
        return false;
      }
    }
    const std::uint8_t* prior = row > 0 ? dib.Row(row - 1) : zeros.data();
    const bool known =
        channels == 3 ? UnfilterRow<3>(current[0], current.data() + 1, prior, dib.Row(row), width)
                      : UnfilterRow<4>(current[0], current.data() + 1, prior, dib.Row(row), width);
    if (!known) return false;
  }
  // After the last row libpng looks for the stream's end: while inflating gives more bytes it
  // goes on, taking data from further IDAT chunks (their absence fails); damage or a call
  // that gives nothing ends the look without failing.
  if (!ended) {
    std::uint8_t scratch[1024];
    std::size_t extra = 0;
    do {
      if (z.avail_in == 0 && !refill()) return false;
      z.next_out = scratch;
      z.avail_out = sizeof scratch;
      const int result = inflate(&z, Z_NO_FLUSH);
      extra += sizeof scratch - z.avail_out;
      if (result != Z_OK) break;
    } while (extra > 0);
  }
  // The chunks after the image data, up to IEND: further IDAT chunks and a palette are out of
  // place but harmless, any other critical chunk fails.
  for (;;) {
    if (!ChunkAt(bytes, chunk.next, chunk)) return false;
    if (Critical(chunk)) {
      if (!chunk.crcMatches) return false;
      if (Named(chunk, "IEND")) return true;
      if (!Named(chunk, "IDAT") && !Named(chunk, "PLTE")) return false;
    }
  }
}

}  // namespace quarvel::imaging::codec
