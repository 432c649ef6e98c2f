// Pixel work: colour reduction (libimagequant), depth increase, scaling and rotation
// (pixman), flips, tone changes, fill and blend.
#include <libimagequant.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging {
namespace {

// Deleters for std::unique_ptr, so each early return below releases the libimagequant and pixman
// objects already made; a pixman image is released by dropping its reference.
struct FreeAttr {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct FreeLiqImage {
  void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct FreeResult {
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};
struct FreePixman {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanPointer = std::unique_ptr<pixman_image_t, FreePixman>;

// Smallest index depth that holds the colour count: 2 gives 1 bit, 3 to 16 give 4 bits, and
// anything above gives 8, so 17 colours already need a byte per pixel.
int DepthForColours(long colours) {
  return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
}

// Weighted sum with the 0.299, 0.587, 0.114 weights scaled by 1000; the +500 rounds to nearest, so
// white gives (255000 + 500) / 1000 = 255 and the result never exceeds 255.
std::uint8_t Luminance(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  return static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

// Scales each colour byte by its pixel's alpha with rounding, in place over whole 4-byte groups,
// so the picture must be 32 bits deep; alpha 128 turns 200 into (25600 + 127) / 255 = 100.
void Premultiply(Dib& dib) {
  for (std::size_t i = 0; i + 3 < dib.bits.size(); i += 4) {
    const int a = dib.bits[i + 3];
    for (int c = 0; c < 3; ++c)
      dib.bits[i + c] = static_cast<std::uint8_t>((dib.bits[i + c] * a + 127) / 255);
  }
}

// The pixman image uses the Dib's own bits, so the Dib must outlive the pointer and its bits must
// not be reallocated meanwhile. The bits are read as native a8r8g8b8 words, which on little-endian
// hosts are the B, G, R, A bytes used throughout. A null pointer means pixman refused the image.
PixmanPointer Wrap(Dib& dib) {
  return PixmanPointer(pixman_image_create_bits(PIXMAN_a8r8g8b8, dib.Width(), dib.Height(),
                                                reinterpret_cast<std::uint32_t*>(dib.bits.data()),
                                                static_cast<int>(dib.Stride())));
}

// A new picture takes the resolution of the one it was made from; the rest of its header stays its
// own.
ImageHandle Result(Dib&& dib, const Dib& like) {
  dib.header.biXPelsPerMeter = like.header.biXPelsPerMeter;
  dib.header.biYPelsPerMeter = like.header.biYPelsPerMeter;
  return FromDib(std::move(dib));
}

// The finished 32-bit work picture as the result depth: 32 when the source had alpha, else 24.
ImageHandle Finish(Dib& work, bool keepAlpha, const Dib& like) {
  // Unpremultiply works in place, so `work` itself is changed and then moved into the handle as a
  // 32-bit picture.
  if (keepAlpha) {
    Unpremultiply(work);
    return Result(std::move(work), like);
  }
  // Without alpha the picture is converted to 24 bits; a failed conversion gives a null handle.
  Dib out;
  if (!ToBgr(work, out)) return nullptr;
  return Result(std::move(out), like);
}

// Rotates a 32-bit (premultiplied) picture by `radians` counter-clockwise into its bounding
// box, the uncovered part filled with `fill` (B, G, R, A bytes).
bool RotateWork(const Dib& source, double radians, const std::uint8_t fill[4], Dib& out) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double w = source.Width();
  const double h = source.Height();
  // Bounding box of the turned rectangle; the tiny subtraction keeps rounding noise from adding a
  // pixel. For 100 by 50 at 30 degrees: ceil(86.6 + 25) = 112 wide and ceil(50 + 43.3) = 94 high.
  const double outWidth = std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6);
  const double outHeight = std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6);
  Dib result;
  if (!result.Allocate(static_cast<std::int64_t>(outWidth), static_cast<std::int64_t>(outHeight),
                       32)) {
    return false;
  }
  // The background is painted first because the OVER composite below only changes pixels where the
  // turned source has coverage, leaving the fill everywhere else.
  for (std::size_t i = 0; i < result.bits.size(); i += 4)
    std::memcpy(&result.bits[i], fill, 4);
  // Wrap needs writable bits, so the const source is copied into a local that lives until the
  // composite is done.
  Dib input = source;
  PixmanPointer from = Wrap(input);
  PixmanPointer to = Wrap(result);
  if (from == nullptr || to == nullptr) return false;
  pixman_f_transform forward;
  // pixman transforms map output pixels back to source positions: each output point is shifted so
  // the output centre is the origin, rotated, then shifted to the source centre, so both centres
  // coincide.
  pixman_f_transform_init_translate(&forward, -outWidth / 2, -outHeight / 2);
  pixman_f_transform_rotate(&forward, nullptr, c, s);
  pixman_f_transform_translate(&forward, nullptr, w / 2, h / 2);
  pixman_transform transform;
  // Fails when the matrix cannot be held in pixman's fixed-point form.
  if (!pixman_transform_from_pixman_f_transform(&transform, &forward)) return false;
  pixman_image_set_transform(from.get(), &transform);
  pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // With premultiplied pixels OVER replaces the fill where the source fully covers, and blends it
  // with the partly covered edge pixels that the bilinear filter produces.
  pixman_image_composite32(PIXMAN_OP_OVER, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0,
                           result.Width(), result.Height());
  out = std::move(result);
  return true;
}

// Exact rotation by a multiple of 90 degrees (counter-clockwise quarter turns), any depth
// raised to 24 or 32 bits.
bool RotateQuarter(const Dib& source, int quarters, Dib& out) {
  Dib work;
  // Any depth is first raised to 32-bit pixels so each one moves as a single 32-bit word; the
  // result is always 32 bits deep.
  if (!ToBgra(source, work)) return false;
  // Odd quarter counts swap width and height.
  const bool sideways = quarters % 2 != 0;
  Dib result;
  if (!result.Allocate(sideways ? work.Height() : work.Width(),
                       sideways ? work.Width() : work.Height(), 32)) {
    return false;
  }
  const int w = work.Width();
  const int h = work.Height();
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(work.Row(y));
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      // Destination of source pixel (x, y) for each quarter count; any count outside 1 to 3 copies
      // unchanged. With w = 3, one turn sends (0, 0) to (0, 2) and (2, 0) to (0, 0) in an output h
      // wide and w high.
      switch (quarters) {
        case 1:
          tx = y, ty = w - 1 - x;
          break;
        case 2:
          tx = w - 1 - x, ty = h - 1 - y;
          break;
        case 3:
          tx = h - 1 - y, ty = x;
          break;
        default:
          break;
      }
      reinterpret_cast<std::uint32_t*>(result.Row(ty))[tx] = in[x];
    }
  }
  out = std::move(result);
  return true;
}

// Applies `change` to every colour channel value of the picture (the palette for palette
// pictures); alpha is left alone.
template <typename F>
int ChangeChannels(ImageHandle image, F change) {
  // Changes the handle's picture in place; kFailed only for a missing picture.
  Dib* dib = Pixels(image);
  if (dib == nullptr) return kFailed;
  // Palette pictures change only their entries, so the indices stay valid. The second argument
  // passed to `change` is the channel: 0 blue, 1 green, 2 red.
  if (dib->Depth() <= 8) {
    for (RGBQUAD& entry : dib->palette) {
      entry.rgbBlue = change(entry.rgbBlue, 0);
      entry.rgbGreen = change(entry.rgbGreen, 1);
      entry.rgbRed = change(entry.rgbRed, 2);
    }
    return kOk;
  }
  // Direct-colour pixels hold B, G, R in their first three bytes; for 32-bit pixels the alpha byte
  // after them is skipped.
  const int bytes = dib->Depth() / 8;
  for (int y = 0; y < dib->Height(); ++y) {
    std::uint8_t* row = dib->Row(y);
    for (int x = 0; x < dib->Width(); ++x) {
      for (int c = 0; c < 3; ++c)
        row[bytes * x + c] = change(row[bytes * x + c], c);
    }
  }
  return kOk;
}

std::uint8_t Clamp(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// Depths of 8 or less only widen each index to a byte and keep the palette; `colours` and `flags`
// are not used on that path.
bool ToPalette8(const Dib& source, int colours, long flags, Dib& out) {
  Dib result;
  result.header.biXPelsPerMeter = source.header.biXPelsPerMeter;
  result.header.biYPelsPerMeter = source.header.biYPelsPerMeter;
  if (source.Depth() <= 8) {
    if (!result.Allocate(source.Width(), source.Height(), 8)) return false;
    std::copy(source.palette.begin(), source.palette.end(), result.palette.begin());
    for (int y = 0; y < source.Height(); ++y) {
      for (int x = 0; x < source.Width(); ++x) {
        result.Row(y)[x] = static_cast<std::uint8_t>(IndexAt(source.Row(y), x, source.Depth()));
      }
    }
    out = std::move(result);
    return true;
  }
  // Higher depths are reduced to at most `colours` entries, a count outside 2 to 256 being pulled
  // into that range.
  colours = std::clamp(colours, 2, 256);
  Dib rgba;
  if (!ToBgra(source, rgba)) return false;
  if (!result.Allocate(source.Width(), source.Height(), 8)) return false;
  // Grey reduction maps each pixel's luminance to one of `colours` evenly spaced levels: with 4
  // colours a luminance of 200 gives (600 + 127) / 255 = 2. The palette is padded to 256 entries.
  if ((flags & kReduceGrey) != 0) {
    result.palette = GreyPalette(colours);
    result.palette.resize(256);
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint8_t* in = rgba.Row(y);
      for (int x = 0; x < source.Width(); ++x) {
        const int level = Luminance(in[4 * x], in[4 * x + 1], in[4 * x + 2]);
        result.Row(y)[x] = static_cast<std::uint8_t>((level * (colours - 1) + 127) / 255);
      }
    }
    out = std::move(result);
    return true;
  }
  // libimagequant reads R, G, B, A bytes.
  for (std::size_t i = 0; i + 3 < rgba.bits.size(); i += 4)
    std::swap(rgba.bits[i], rgba.bits[i + 2]);
  // 32-bit rows are exactly 4 * width bytes, so rgba.bits is the tight buffer
  // liq_image_create_rgba takes; rgba is declared before the image and so outlives it while the
  // image points at these bytes.
  const std::unique_ptr<liq_attr, FreeAttr> attr(liq_attr_create());
  if (attr == nullptr || liq_set_max_colors(attr.get(), colours) != LIQ_OK) return false;
  // Speed 8 trades quality for time when kReduceFast is set; otherwise 4.
  liq_set_speed(attr.get(), (flags & kReduceFast) != 0 ? 8 : 4);
  const std::unique_ptr<liq_image, FreeLiqImage> image(
      liq_image_create_rgba(attr.get(), rgba.bits.data(), rgba.Width(), rgba.Height(), 0));
  if (image == nullptr) return false;
  liq_result* raw = nullptr;
  // A successful quantize hands back a result that needs its own release, hence the owner made
  // right after.
  if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) return false;
  const std::unique_ptr<liq_result, FreeResult> quantized(raw);
  // Full dithering unless kReduceNoDither is set.
  liq_set_dithering_level(quantized.get(), (flags & kReduceNoDither) != 0 ? 0.0f : 1.0f);
  // The remapped indices fill the first width * height bytes of result.bits, which is larger
  // whenever the stride pads rows.
  if (liq_write_remapped_image(quantized.get(), image.get(), result.bits.data(),
                               result.bits.size()) != LIQ_OK) {
    return false;
  }
  // Remapped as tight rows; spread them to the padded stride from the last row up.
  const std::size_t width = static_cast<std::size_t>(result.Width());
  // Going from the last row upward never overwrites a tight row not yet moved, since each padded
  // row starts at or after its tight copy.
  for (int y = result.Height() - 1; y > 0; --y) {
    std::memmove(result.Row(y), result.bits.data() + width * static_cast<std::size_t>(y), width);
  }
  const liq_palette* palette = liq_get_palette(quantized.get());
  // Entries past the quantizer's count keep what Allocate gave them; the reserved byte is written
  // as zero.
  for (unsigned i = 0; i < palette->count && i < 256; ++i) {
    const liq_color c = palette->entries[i];
    result.palette[i] = RGBQUAD{c.b, c.g, c.r, 0};
  }
  out = std::move(result);
  return true;
}

ImageHandle ReduceColours(ImageHandle image, long colours, long flags) {
  const Dib* source = Pixels(image);
  if (source == nullptr) return nullptr;
  Dib result;
  // 16777216 asks for a 24-bit copy rather than a palette picture.
  if (colours == 16777216) {
    if (!ToBgr(*source, result)) return nullptr;
    return FromDib(std::move(result));
  }
  // Any other count outside 2 to 256 fails here rather than being clamped as ToPalette8 would
  // clamp it.
  if (colours < 2 || colours > 256) return nullptr;
  Dib eight;
  if (!ToPalette8(*source, static_cast<int>(colours), flags, eight)) return nullptr;
  const int depth = DepthForColours(colours);
  if (depth == 8) return FromDib(std::move(eight));
  // Fewer colours than 256 fit 1 or 4 bits; every index is below the colour count.
  result.header.biXPelsPerMeter = eight.header.biXPelsPerMeter;
  result.header.biYPelsPerMeter = eight.header.biYPelsPerMeter;
  if (!result.Allocate(eight.Width(), eight.Height(), depth)) return nullptr;
  // Only result.palette.size() entries of the 8-bit palette are copied.
  std::copy_n(eight.palette.begin(), result.palette.size(), result.palette.begin());
  for (int y = 0; y < eight.Height(); ++y) {
    for (int x = 0; x < eight.Width(); ++x) {
      // The min keeps each index inside the smaller depth's range.
      const int index = std::min<int>(eight.Row(y)[x], (1 << depth) - 1);
      SetIndexAt(result.Row(y), x, depth, index);
    }
  }
  return FromDib(std::move(result));
}

// Only 24 or 32 bits, and only above the current depth: 24 on a 24-bit picture gives null.
ImageHandle IncreaseColours(ImageHandle image, int bits) {
  const Dib* source = Pixels(image);
  if (source == nullptr || (bits != 24 && bits != 32) || bits <= source->Depth()) return nullptr;
  Dib result;
  if (!(bits == 24 ? ToBgr(*source, result) : ToBgra(*source, result))) return nullptr;
  return FromDib(std::move(result));
}

// The last two arguments are not used. SourceForCopy may return `scratch` filled with a converted
// copy; its result and both sizes are checked together.
ImageHandle CopyScaled(ImageHandle image, int width, int height, const RECT* rect, int, int) {
  Dib scratch;
  const Dib* source = SourceForCopy(image, width, height, rect, scratch);
  if (source == nullptr || width <= 0 || height <= 0) return nullptr;
  const RECT whole{0, 0, source->Width(), source->Height()};
  RECT area = rect != nullptr ? *rect : whole;
  // The area is clipped to the picture; an area left empty by clipping, such as one wholly right
  // of the picture, gives null.
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, source->Width());
  area.bottom = std::min(area.bottom, source->Height());
  if (area.right <= area.left || area.bottom <= area.top) return nullptr;
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  const int depth = source->Depth();
  // Equal sizes mean no scaling; the crop is not taken from the scratch copy.
  if (areaWidth == width && areaHeight == height && source != &scratch) {
    // A plain crop keeps the depth and the palette.
    Dib crop;
    crop.header.biXPelsPerMeter = source->header.biXPelsPerMeter;
    crop.header.biYPelsPerMeter = source->header.biYPelsPerMeter;
    if (!crop.Allocate(width, height, depth)) return nullptr;
    crop.palette = source->palette;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* in = source->Row(area.top + y);
      std::uint8_t* out = crop.Row(y);
      // Whole-byte depths copy the row segment at once; 1- and 4-bit pixels go index by index
      // since the area's left edge may fall inside a byte.
      if (depth >= 8) {
        std::memcpy(out, in + area.left * (depth / 8),
                    static_cast<std::size_t>(width) * (depth / 8));
      } else {
        for (int x = 0; x < width; ++x)
          SetIndexAt(out, x, depth, IndexAt(in, area.left + x, depth));
      }
    }
    return FromDib(std::move(crop));
  }
  // Every scaling path below builds a 32-bit picture of the output size, so the size is checked at
  // that depth.
  if (!SizeAllowed(width, height, 32)) return nullptr;
  const bool alpha = depth == 32;
  // Source pixels per output pixel on each axis; above 1 on either axis counts as a shrink, as
  // when 400 columns become 100 (4.0).
  const double scaleX = static_cast<double>(areaWidth) / width;
  const double scaleY = static_cast<double>(areaHeight) / height;
  const bool shrinks = scaleX > 1.0 || scaleY > 1.0;
  // 24-bit shrinks are read from the uncropped source; if ConvolveScaled fails, the general path
  // below takes over.
  if (shrinks && depth == 24) {
    // Read where it is: no cropped or 32-bit copy.
    Dib result;
    if (ConvolveScaled(*source, area, width, height, result)) {
      return Result(std::move(result), *source);
    }
  }
  // Work on the cropped area as premultiplied 32-bit pixels.
  Dib work;
  {
    Dib cropped;
    // The whole header is copied, resolution included, before Allocate gives the size and depth.
    cropped.header = source->header;
    if (!cropped.Allocate(areaWidth, areaHeight, depth)) return nullptr;
    cropped.palette = source->palette;
    for (int y = 0; y < areaHeight; ++y) {
      const std::uint8_t* in = source->Row(area.top + y);
      std::uint8_t* out = cropped.Row(y);
      if (depth >= 8) {
        std::memcpy(out, in + area.left * (depth / 8),
                    static_cast<std::size_t>(areaWidth) * (depth / 8));
      } else {
        for (int x = 0; x < areaWidth; ++x)
          SetIndexAt(out, x, depth, IndexAt(in, area.left + x, depth));
      }
    }
    // The inner scope ends the cropped copy once converted, so only the 32-bit work copy stays.
    if (!ToBgra(cropped, work)) return nullptr;
  }
  // Only 32-bit sources are premultiplied, so filtering does not pull colour out of transparent
  // pixels.
  if (alpha) Premultiply(work);
  Dib result;
  // Shrinks of other depths are taken from the cropped work picture; without alpha the result
  // drops to 24 bits.
  if (shrinks && depth != 24) {
    const RECT whole{0, 0, work.Width(), work.Height()};
    if (ConvolveScaled(work, whole, width, height, result)) {
      if (alpha) return Result(std::move(result), *source);
      Dib out;
      if (!ToBgr(result, out)) return nullptr;
      return Result(std::move(out), *source);
    }
  }
  // Enlargements, and shrinks by kernels too large for ConvolveScaled, through pixman.
  if (!result.Allocate(width, height, 32)) return nullptr;
  PixmanPointer from = Wrap(work);
  PixmanPointer to = Wrap(result);
  if (from == nullptr || to == nullptr) return nullptr;
  pixman_transform transform;
  // The scale maps output coordinates to source ones, so it is the area-to-output ratio rather
  // than its inverse.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                              pixman_double_to_fixed(scaleY));
  pixman_image_set_transform(from.get(), &transform);
  // Pad repeat extends the edge pixels, so samples past the border do not fade toward transparent.
  pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
  // pixman allocates the filter parameters with malloc, so std::free releases them.
  std::unique_ptr<pixman_fixed_t, decltype(&std::free)> parameters(nullptr, std::free);
  // Shrinks average with box kernels as wide as the scale factor on each axis, at least 1, so an
  // axis that grows while the other shrinks keeps width 1.
  if (shrinks) {
    int count = 0;
    parameters.reset(pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(std::max(scaleX, 1.0)),
        pixman_double_to_fixed(std::max(scaleY, 1.0)), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1));
    if (parameters == nullptr ||
        !pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters.get(),
                                 count)) {
      return nullptr;
    }
  } else {
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  // SRC writes every output pixel outright, so the freshly allocated picture needs no clearing.
  pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, width,
                           height);
  // The pixman images point into work and result, so they are released before Finish converts or
  // moves result.
  from.reset();
  to.reset();
  return Finish(result, alpha, *source);
}

ImageHandle Rotate(ImageHandle image, int angle, std::uint32_t colour) {
  const Dib* source = Pixels(image);
  if (source == nullptr) return nullptr;
  const bool alpha = source->Depth() == 32;
  // Angles are in hundredths of a degree, brought into 0 to 35999 even when negative: -9000
  // becomes 27000, three quarter turns.
  const int normalised = ((angle % 36000) + 36000) % 36000;
  Dib result;
  // Multiples of 90 degrees take the exact pixel-moving path, with no filtering and no fill.
  if (normalised % 9000 == 0) {
    if (!RotateQuarter(*source, normalised / 9000, result)) return nullptr;
    if (alpha) return Result(std::move(result), *source);
    Dib out;
    if (!ToBgr(result, out)) return nullptr;
    return Result(std::move(out), *source);
  }
  Dib work;
  if (!ToBgra(*source, work)) return nullptr;
  if (alpha) Premultiply(work);
  // The colour's low byte becomes red and bits 16 to 23 blue; the fill is opaque, so its
  // premultiplied form equals its plain one.
  const std::uint8_t fill[4] = {static_cast<std::uint8_t>(colour >> 16),
                                static_cast<std::uint8_t>(colour >> 8),
                                static_cast<std::uint8_t>(colour), 255};
  // Hundredths of a degree to radians: 4500 gives pi / 4.
  if (!RotateWork(work, normalised * M_PI / 18000.0, fill, result)) return nullptr;
  return Finish(result, alpha, *source);
}

ImageHandle Straighten(ImageHandle image, int mode, std::uint32_t value) {
  const Dib* source = Pixels(image);
  // Only mode 1 is handled; any other mode gives null.
  if (source == nullptr || mode != 1) return nullptr;
  // The value is read as a signed count of hundredths of a degree and applied with the opposite
  // sign.
  const double radians = -static_cast<std::int32_t>(value) * M_PI / 18000.0;
  Dib work;
  if (!ToBgra(*source, work)) return nullptr;
  const bool alpha = source->Depth() == 32;
  if (alpha) Premultiply(work);
  const std::uint8_t fill[4] = {255, 255, 255, 255};
  Dib rotated;
  if (!RotateWork(work, radians, fill, rotated)) return nullptr;
  const double w = source->Width();
  const double h = source->Height();
  const double c = std::fabs(std::cos(radians));
  const double s = std::fabs(std::sin(radians));
  // Scale of the largest rectangle with the source's proportions that fits inside the turned
  // picture; at 0 radians c is 1, s is 0 and the scale is 1.
  const double scale = 1.0 / (c + s * std::max(w / h, h / w));
  // About a pixel less on each side, keeping the proportions: the edge pixels of the rotated
  // picture are blended with the fill by the bilinear filter.
  const double inner = scale * std::max(0.0, 1.0 - 2.0 / (std::min(w, h) * scale));
  // For 100 by 100 at 0 radians: inner = 1 - 2 / 100 = 0.98, a 98 by 98 crop; a crop never shrinks
  // below 1 pixel.
  const int cropWidth = std::max(1, static_cast<int>(std::floor(w * inner)));
  const int cropHeight = std::max(1, static_cast<int>(std::floor(h * inner)));
  // The crop is centred; integer halving leaves an odd leftover pixel on the right or bottom.
  const int left = (rotated.Width() - cropWidth) / 2;
  const int top = (rotated.Height() - cropHeight) / 2;
  Dib crop;
  if (!crop.Allocate(cropWidth, cropHeight, 32)) return nullptr;
  for (int y = 0; y < cropHeight; ++y) {
    std::memcpy(crop.Row(y), rotated.Row(top + y) + 4 * left,
                static_cast<std::size_t>(cropWidth) * 4);
  }
  return Finish(crop, alpha, *source);
}

// Each colour value v becomes 255 - v, so applying it twice gives the picture back.
int Invert(ImageHandle image) {
  return ChangeChannels(image,
                        [](std::uint8_t v, int) { return static_cast<std::uint8_t>(255 - v); });
}

// The level is clamped to -255 to 255 and added to each channel with the sum clamped: level 40
// turns 230 into 255.
int Brightness(ImageHandle image, int level) {
  level = std::clamp(level, -255, 255);
  return ChangeChannels(image, [level](std::uint8_t v, int) { return Clamp(v + level); });
}

// Channel bits: 1 blue, 2 green, 4 red, none set meaning all; a midpoint outside 0 to 255 becomes
// 128. With amount 50 and midpoint 128, 200 becomes 128 + 72 * 150 / 100 = 236 and 0 becomes -64,
// clamped to 0; amount -100 sets every value to the midpoint.
int Contrast(ImageHandle image, int amount, int midpoint, int channels) {
  amount = std::clamp(amount, -100, 100);
  if (midpoint < 0 || midpoint > 255) midpoint = 128;
  if ((channels & 7) == 0) channels = 7;
  return ChangeChannels(image, [=](std::uint8_t v, int channel) {
    if ((channels & (1 << channel)) == 0) return v;
    return Clamp(midpoint + (v - midpoint) * (100 + amount) / 100);
  });
}

int Flip(ImageHandle image, bool vertical, bool horizontal) {
  Dib* dib = Pixels(image);
  if (dib == nullptr) return kFailed;
  // Whole rows, padding included, swap through a one-row buffer; with an odd height the middle row
  // stays.
  if (vertical) {
    std::vector<std::uint8_t> line(dib->Stride());
    for (int y = 0; y < dib->Height() / 2; ++y) {
      std::uint8_t* a = dib->Row(y);
      std::uint8_t* b = dib->Row(dib->Height() - 1 - y);
      std::memcpy(line.data(), a, line.size());
      std::memcpy(a, b, line.size());
      std::memcpy(b, line.data(), line.size());
    }
  }
  if (horizontal) {
    const int depth = dib->Depth();
    for (int y = 0; y < dib->Height(); ++y) {
      std::uint8_t* row = dib->Row(y);
      // Pixels swap from both ends toward the middle; sub-byte depths go through the index helpers
      // since two pixels may share a byte.
      for (int x = 0, z = dib->Width() - 1; x < z; ++x, --z) {
        if (depth <= 8) {
          const int a = IndexAt(row, x, depth);
          SetIndexAt(row, x, depth, IndexAt(row, z, depth));
          SetIndexAt(row, z, depth, a);
        } else {
          const int bytes = depth / 8;
          std::swap_ranges(row + bytes * x, row + bytes * (x + 1), row + bytes * z);
        }
      }
    }
  }
  return kOk;
}

// The int argument is not used. The colour's low byte is red, bits 8 to 15 green, 16 to 23 blue,
// and a top byte of 0 means opaque 255.
int Fill(ImageHandle image, int, std::uint32_t colour) {
  Dib* dib = Pixels(image);
  if (dib == nullptr) return kFailed;
  const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  const std::uint8_t a = (colour >> 24) != 0 ? static_cast<std::uint8_t>(colour >> 24) : 255;
  const int depth = dib->Depth();
  // Palette pictures are filled with the nearest entry by squared RGB distance; ties keep the
  // earliest entry, an empty palette leaves index 0, and the palette itself is not changed.
  if (depth <= 8) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < dib->palette.size(); ++i) {
      const RGBQUAD c = dib->palette[i];
      const int distance = (c.rgbRed - r) * (c.rgbRed - r) + (c.rgbGreen - g) * (c.rgbGreen - g) +
                           (c.rgbBlue - b) * (c.rgbBlue - b);
      if (distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
    }
    for (int y = 0; y < dib->Height(); ++y) {
      for (int x = 0; x < dib->Width(); ++x)
        SetIndexAt(dib->Row(y), x, depth, best);
    }
    return kOk;
  }
  const int bytes = depth / 8;
  for (int y = 0; y < dib->Height(); ++y) {
    std::uint8_t* row = dib->Row(y);
    for (int x = 0; x < dib->Width(); ++x) {
      std::uint8_t* p = row + bytes * x;
      p[0] = b, p[1] = g, p[2] = r;
      // Alpha is written only for 32-bit pixels.
      if (bytes == 4) p[3] = a;
    }
  }
  return kOk;
}

namespace {

// Blends at least this many pixels are split across threads.
constexpr std::int64_t kBlendThreadPixels = std::int64_t{1} << 20;

// (value + 127) / 255 for value + 127 below 65535, without a division.
inline int Div255Rounded(int value) {
  // For 255 * 255 = 65025, v is 65152 and (65152 + 254 + 1) >> 8 = 255; for 0 it is (127 + 1) >> 8
  // = 0.
  const int v = value + 127;
  return (v + (v >> 8) + 1) >> 8;
}

// One row of 32-bit source pixels composited with their alpha (times `opacity`) over 32-bit
// destination pixels whose alpha stays: each colour becomes
// (s * w + d * (255 - w) + 127) / 255 with w = alpha * opacity / 255, as the general loop
// computes it.
void SourceAlphaRow(const std::uint8_t* in, std::uint8_t* out, int count, int opacity) {
  int i = 0;
#if defined(__SSE2__)
  // Two pixels per register as 16-bit lanes; every sum stays below 65535, so the division
  // by 255 is (v + (v >> 8) + 1) >> 8 exactly.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(127);
  const __m128i one = _mm_set1_epi16(1);
  // Opacity is at most 255, so a * opacity fits an unsigned 16-bit lane before the division.
  const __m128i scale = _mm_set1_epi16(static_cast<short>(opacity));
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto divide = [&](__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), one), 8);
  };
  auto blend = [&](__m128i s, __m128i d) {
    // The alpha of each pixel into all four of its lanes, times the opacity, over 255.
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i w = divide(_mm_mullo_epi16(a, scale));
    const __m128i sum = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, _mm_sub_epi16(full, w))), half);
    return divide(sum);
  };
  // Four pixels per pass, split into low and high pairs; the rest go through the scalar loop
  // below.
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 4 * i));
    const __m128i low = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    // The saturating pack returns to bytes; the computed alpha bytes are cleared and the
    // destination's own are put back.
    const __m128i colours = _mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                     _mm_or_si128(colours, _mm_and_si128(d, alphaBytes)));
  }
#endif
  for (; i < count; ++i) {
    const std::uint8_t* s = in + 4 * i;
    std::uint8_t* d = out + 4 * i;
    // The weight is truncated, not rounded, as in Blend's general loop.
    const int w = s[3] * opacity / 255;
    for (int c = 0; c < 3; ++c)
      d[c] = static_cast<std::uint8_t>(Div255Rounded(s[c] * w + d[c] * (255 - w)));
  }
}

// One row of 24- or 32-bit source colours copied over a 24- or 32-bit destination whose alpha
// stays (the general loop's result at full opacity: (s * 255 + 127) / 255 is s).
void CopyColoursRow(const std::uint8_t* in, int inBytes, std::uint8_t* out, int outBytes,
                    int count) {
  // Two 3-byte layouts copy the span in one block; other pairs copy three bytes per pixel,
  // skipping a 32-bit source's alpha and leaving a 32-bit destination's.
  if (inBytes == outBytes && outBytes == 3) {
    std::memcpy(out, in, static_cast<std::size_t>(count) * 3);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* s = in + inBytes * i;
    std::uint8_t* d = out + outBytes * i;
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
  }
}

}  // namespace

int Blend(ImageHandle destination, ImageHandle source, long flags, int opacity, int x, int y,
          std::uint32_t transparent) {
  Dib* target = Pixels(destination);
  const Dib* from = Pixels(source);
  if (target == nullptr || from == nullptr) return kFailed;
  // A palette destination is replaced in place by a 24-bit copy before anything else, so the
  // handle changes depth even when nothing overlaps.
  if (target->Depth() <= 8) {
    Dib raised;
    if (!ToBgr(*target, raised)) return kFailed;
    *target = std::move(raised);
  }
  opacity = std::clamp(opacity, 0, 255);
  // Without kBlendAtPosition the source is placed at the top-left corner and x and y are ignored.
  if ((flags & kBlendAtPosition) == 0) x = 0, y = 0;
  // The low three bits choose channels, bit 0 blue, bit 1 green, bit 2 red; none set means all
  // three.
  const int mask = (flags & 7) != 0 ? static_cast<int>(flags & 7) : 7;
  const bool keepTransparency = (flags & kBlendKeepTransparency) != 0;
  // Source alpha applies only to a 32-bit source, and the transparent index only to a source of 8
  // bits or less.
  const bool sourceAlpha = (flags & kBlendSourceAlpha) != 0 && from->Depth() == 32;
  const bool skipRgb = (flags & kBlendTransparentRgb) != 0;
  const bool skipIndex = (flags & kBlendTransparentIndex) != 0 && from->Depth() <= 8;
  // The key colour's low byte is red, as in Fill; for the transparent index the whole value is
  // compared with each index.
  const std::uint8_t keyR = transparent & 0xFF, keyG = (transparent >> 8) & 0xFF,
                     keyB = (transparent >> 16) & 0xFF;
  const int targetBytes = target->Depth() / 8;
  const int sourceDepth = from->Depth();
  // The part of the source that lands on the destination.
  const int firstX = std::max(0, -x);
  const int lastX = std::min(from->Width(), target->Width() - x);
  const int firstY = std::max(0, -y);
  const int lastY = std::min(from->Height(), target->Height() - y);
  if (firstX >= lastX || firstY >= lastY) return kOk;
  const int span = lastX - firstX;
  // Overlaps of at least kBlendThreadPixels ask ForRowRanges to split the rows.
  const bool split = std::int64_t{span} * (lastY - firstY) >= kBlendThreadPixels;
  // The common cases row by row: alpha compositing of a 32-bit picture over a 32-bit one, and
  // plain copies at full opacity (of another picture: rows of one picture pasted onto itself
  // are left to the pixel loop's order).
  const bool plain =
      !keepTransparency && !skipRgb && mask == 7 && sourceDepth >= 24 && from != target;
  // Alpha compositing of 32-bit pixels over 32-bit ones; the destination's alpha is kept.
  if (plain && sourceAlpha && targetBytes == 4) {
    ForRowRanges(lastY - firstY, split, [&](int begin, int end) {
      for (int sy = firstY + begin; sy < firstY + end; ++sy) {
        SourceAlphaRow(from->Row(sy) + 4 * firstX, target->Row(y + sy) + 4 * (x + firstX), span,
                       opacity);
      }
    });
    return kOk;
  }
  // Full-opacity copies of colour bytes between 24- and 32-bit layouts.
  if (plain && !sourceAlpha && opacity == 255) {
    const int sourceBytes = sourceDepth / 8;
    ForRowRanges(lastY - firstY, split, [&](int begin, int end) {
      for (int sy = firstY + begin; sy < firstY + end; ++sy) {
        CopyColoursRow(from->Row(sy) + sourceBytes * firstX, sourceBytes,
                       target->Row(y + sy) + targetBytes * (x + firstX), targetBytes, span);
      }
    });
    return kOk;
  }
  for (int sy = firstY; sy < lastY; ++sy) {
    const std::uint8_t* in = from->Row(sy);
    std::uint8_t* out = target->Row(y + sy);
    for (int sx = firstX; sx < lastX; ++sx) {
      std::uint8_t s[4];
      if (sourceDepth <= 8) {
        const int index = IndexAt(in, sx, sourceDepth);
        if (skipIndex && static_cast<std::uint32_t>(index) == transparent) continue;
        // An index past the palette reads as black.
        const RGBQUAD c = static_cast<std::size_t>(index) < from->palette.size()
                              ? from->palette[static_cast<std::size_t>(index)]
                              : RGBQUAD{};
        s[0] = c.rgbBlue, s[1] = c.rgbGreen, s[2] = c.rgbRed, s[3] = 255;
      } else {
        const std::uint8_t* p = in + (sourceDepth / 8) * sx;
        s[0] = p[0], s[1] = p[1], s[2] = p[2], s[3] = sourceDepth == 32 ? p[3] : 255;
      }
      if (skipRgb && s[0] == keyB && s[1] == keyG && s[2] == keyR) continue;
      std::uint8_t* d = out + targetBytes * (x + sx);
      // Straight-alpha OVER that also updates the destination alpha: sa 128 over da 255 gives ra =
      // 128 + 255 * 127 / 255 = 255, and source 255 over destination 0 gives (255 * 128) / 255 =
      // 128.
      if (keepTransparency) {
        const int sa = s[3] * opacity / 255;
        const int da = targetBytes == 4 ? d[3] : 255;
        const int ra = sa + da * (255 - sa) / 255;
        for (int c = 0; c < 3; ++c) {
          if ((mask & (1 << c)) == 0) continue;
          // Channels left out by the mask keep their value while alpha is still updated.
          d[c] = ra == 0 ? 0 : Clamp((s[c] * sa + d[c] * da * (255 - sa) / 255) / ra);
        }
        if (targetBytes == 4) d[3] = static_cast<std::uint8_t>(ra);
      } else {
        // Here the destination alpha stays as it was; the weight is the opacity, scaled by the
        // source alpha when that applies.
        const int weight = sourceAlpha ? s[3] * opacity / 255 : opacity;
        for (int c = 0; c < 3; ++c) {
          if ((mask & (1 << c)) == 0) continue;
          d[c] = static_cast<std::uint8_t>((s[c] * weight + d[c] * (255 - weight) + 127) / 255);
        }
      }
    }
  }
  return kOk;
}

// Fully transparent and opaque pixels are left alone; others are divided with rounding and capped
// at 255, so 100 at alpha 128 becomes (25500 + 64) / 128 = 199.
void Unpremultiply(Dib& dib) {
  for (std::size_t i = 0; i + 3 < dib.bits.size(); i += 4) {
    const int a = dib.bits[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      dib.bits[i + c] =
          static_cast<std::uint8_t>(std::min(255, (dib.bits[i + c] * 255 + a / 2) / a));
    }
  }
}

}  // namespace quarvel::imaging
