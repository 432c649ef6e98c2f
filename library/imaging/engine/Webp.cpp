// WebP through libwebp: 24-bit pictures, or 32-bit ones when the file has alpha. Quality 100
// writes the lossless form.
#include <webp/decode.h>
#include <webp/encode.h>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {

// Decodes straight into a DIB sized from the header features: BGRA when the file has alpha, else
// BGR.
bool ReadWebp(const Bytes& data, Page& page) {
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return false;
  const int depth = features.has_alpha ? 32 : 24;
  Dib& dib = page.dib;
  if (!dib.Allocate(features.width, features.height, depth)) return false;
  // The stride is passed so libwebp fills rows including their padding. The Into calls return null
  // when the buffer is too small or decoding fails.
  const auto stride = static_cast<int>(dib.Stride());
  const std::uint8_t* decoded =
      depth == 32
          ? WebPDecodeBGRAInto(data.data(), data.size(), dib.bits.data(), dib.bits.size(), stride)
          : WebPDecodeBGRInto(data.data(), data.size(), dib.bits.data(), dib.bits.size(), stride);
  if (decoded == nullptr) return false;
  // Same ALPHA tag the TIFF reader sets for pictures with alpha.
  if (depth == 32) page.tags["ALPHA"] = {1, 0, 0, 0};
  return true;
}

bool WriteWebp(const Dib& dib, const WriteSettings& settings, Bytes& out) {
  if (!dib.Valid() || dib.Width() > WEBP_MAX_DIMENSION || dib.Height() > WEBP_MAX_DIMENSION) {
    return false;
  }
  Dib converted;
  // 24- and 32-bit pictures go in with the flag set and other depths with it clear; `converted`
  // gives AsIsOrBgr storage, and null means failure.
  const Dib* source = AsIsOrBgr(dib, dib.Depth() == 24 || dib.Depth() == 32, converted);
  if (source == nullptr) return false;
  const auto stride = static_cast<int>(source->Stride());
  std::uint8_t* encoded = nullptr;
  std::size_t size = 0;
  // A quality of 100 or more selects lossless; 90 gives lossy encoding at quality 90.
  const bool lossless = settings.quality >= 100;
  // The source's depth after AsIsOrBgr picks BGRA or BGR input.
  if (source->Depth() == 32) {
    size = lossless ? WebPEncodeLosslessBGRA(source->bits.data(), source->Width(), source->Height(),
                                             stride, &encoded)
                    : WebPEncodeBGRA(source->bits.data(), source->Width(), source->Height(), stride,
                                     static_cast<float>(settings.quality), &encoded);
  } else {
    size = lossless ? WebPEncodeLosslessBGR(source->bits.data(), source->Width(), source->Height(),
                                            stride, &encoded)
                    : WebPEncodeBGR(source->bits.data(), source->Width(), source->Height(), stride,
                                    static_cast<float>(settings.quality), &encoded);
  }
  // A size of 0 marks a failed encode; the encoder's buffer is released on both paths.
  if (size == 0 || encoded == nullptr) {
    WebPFree(encoded);
    return false;
  }
  out.insert(out.end(), encoded, encoded + size);
  WebPFree(encoded);
  return true;
}

}  // namespace quarvel::imaging::codec
