// JPEG 2000 through OpenJPEG, as JP2 files or bare codestreams: one component gives an 8-bit
// grey picture, two (grey and alpha) and four a 32-bit one, three a 24-bit one. Components of
// another size than the picture (subsampled chroma) are refused.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

// A position over a byte buffer, used by both directions. For reading it points at the caller's
// const bytes, and the read path never writes through it.
struct Memory {
  Bytes* data;
  std::size_t at;
};

// At or past the end it returns (OPJ_SIZE_T)-1, OpenJPEG's end-of-stream signal. Otherwise it
// copies up to `size` bytes and advances.
OPJ_SIZE_T ReadProc(void* out, OPJ_SIZE_T size, void* user) {
  auto* memory = static_cast<Memory*>(user);
  if (memory->at >= memory->data->size()) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t count = std::min<std::size_t>(size, memory->data->size() - memory->at);
  if (count > 0) std::memcpy(out, memory->data->data() + memory->at, count);
  memory->at += count;
  return count;
}

// The buffer grows whenever a write reaches past its end, so writing after a seek back overwrites
// in place. For example, at=10 with size 4 on a 12-byte buffer resizes it to 14.
OPJ_SIZE_T WriteProc(void* in, OPJ_SIZE_T size, void* user) {
  auto* memory = static_cast<Memory*>(user);
  const std::size_t end = memory->at + size;
  if (end > memory->data->size()) memory->data->resize(end);
  std::memcpy(memory->data->data() + memory->at, in, size);
  memory->at = end;
  return size;
}

// Moves the position by `count`, which may be negative, as long as the result is not below 0. A
// skip past the end is allowed; the next read then reports end of stream.
OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* user) {
  auto* memory = static_cast<Memory*>(user);
  const auto target = static_cast<OPJ_OFF_T>(memory->at) + count;
  if (target < 0) return -1;
  memory->at = static_cast<std::size_t>(target);
  return count;
}

OPJ_BOOL SeekProc(OPJ_OFF_T position, void* user) {
  if (position < 0) return OPJ_FALSE;
  static_cast<Memory*>(user)->at = static_cast<std::size_t>(position);
  return OPJ_TRUE;
}

// A message handler that discards every info, warning and error text.
void Quiet(const char*, void*) {}

struct FreeStream {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct FreeCodec {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct FreeImage {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// The stream uses OpenJPEG's default chunk size. No free function is given because `memory`
// belongs to the caller and must outlive the stream. Input streams are told the total length.
std::unique_ptr<opj_stream_t, FreeStream> MakeStream(Memory& memory, bool input) {
  std::unique_ptr<opj_stream_t, FreeStream> stream(
      opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
  if (stream == nullptr) return stream;
  opj_stream_set_user_data(stream.get(), &memory, nullptr);
  if (input) {
    opj_stream_set_user_data_length(stream.get(), memory.data->size());
    opj_stream_set_read_function(stream.get(), ReadProc);
  } else {
    opj_stream_set_write_function(stream.get(), WriteProc);
  }
  opj_stream_set_skip_function(stream.get(), SkipProc);
  opj_stream_set_seek_function(stream.get(), SeekProc);
  return stream;
}

void QuietCodec(opj_codec_t* codec) {
  opj_set_info_handler(codec, Quiet, nullptr);
  opj_set_warning_handler(codec, Quiet, nullptr);
  opj_set_error_handler(codec, Quiet, nullptr);
}

// Converts one sample to 8 bits. Signed samples are shifted up by half their range, values are
// clamped to 0..2^prec−1, and then scaled. At prec 12, 4095 gives 255 and 2048 gives 127; at prec
// 8 values pass through.
std::uint8_t Sample(const opj_image_comp_t& component, std::size_t index) {
  int value = component.data[index];
  if (component.sgnd) value += 1 << (component.prec - 1);
  const int max = (1 << component.prec) - 1;
  value = std::clamp(value, 0, max);
  return static_cast<std::uint8_t>(component.prec == 8 ? value : value * 255 / max);
}

}  // namespace

bool ReadJp2(const Bytes& data, Page& page) {
  // JP2 files begin with a signature box whose type in bytes 4–7 starts with "jP". Any other data
  // is decoded as a bare codestream.
  const bool box = data.size() >= 12 && data[4] == 'j' && data[5] == 'P';
  Memory memory{const_cast<Bytes*>(&data), 0};
  auto stream = MakeStream(memory, true);
  std::unique_ptr<opj_codec_t, FreeCodec> codec(
      opj_create_decompress(box ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (stream == nullptr || codec == nullptr) return false;
  QuietCodec(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return false;
  opj_image_t* raw = nullptr;
  // On failure the header read may still have created an image, so it is destroyed here.
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    return false;
  }
  const std::unique_ptr<opj_image_t, FreeImage> image(raw);
  // The differences are taken in 64 bits so that x1 − x0 and y1 − y0 cannot overflow.
  const std::int64_t width = std::int64_t{image->x1} - image->x0;
  const std::int64_t height = std::int64_t{image->y1} - image->y0;
  const unsigned count = image->numcomps;
  // OpenJPEG keeps every sample as a 32-bit integer: the limit counts those too.
  if (count < 1 || count > 4 || !SizeAllowed(width, height, 32) ||
      width * height * count * 4 > kMaxPixelBytes) {
    return false;
  }
  // Before decoding, each component must be full resolution and 1 to 16 bits deep. Capping at 16
  // bits keeps Sample's value × 255 within int.
  for (unsigned i = 0; i < count; ++i) {
    const opj_image_comp_t& component = image->comps[i];
    if (component.dx != 1 || component.dy != 1 || component.prec < 1 || component.prec > 16) {
      return false;
    }
  }
  if (!opj_decode(codec.get(), stream.get(), image.get()) ||
      !opj_end_decompress(codec.get(), stream.get())) {
    return false;
  }
  // Decoded components must carry data and exactly match the picture's size, because Sample
  // indexes every plane as y × width + x.
  for (unsigned i = 0; i < count; ++i) {
    const opj_image_comp_t& component = image->comps[i];
    if (component.data == nullptr || component.w != width || component.h != height) return false;
  }
  // One component gives 8 bits, three give 24, and two or four give 32.
  const int depth = count == 1 ? 8 : count == 3 ? 24 : 32;
  Dib& dib = page.dib;
  if (!dib.Allocate(width, height, depth)) return false;
  if (depth == 8) dib.palette = GreyPalette(256);
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* out = dib.Row(static_cast<int>(y));
    for (std::int64_t x = 0; x < width; ++x) {
      const auto index = static_cast<std::size_t>(y * width + x);
      if (count == 1) {
        out[x] = Sample(image->comps[0], index);
      } else if (count == 2) {
        const std::uint8_t grey = Sample(image->comps[0], index);
        std::uint8_t* p = out + 4 * x;
        p[0] = p[1] = p[2] = grey;
        p[3] = Sample(image->comps[1], index);
      } else {
        // Components 0, 1 and 2 are red, green and blue. They are stored reversed, as blue, green,
        // red, with alpha fourth at 32 bits; depth/8 is the stride of 3 or 4 bytes.
        std::uint8_t* p = out + (depth / 8) * x;
        p[0] = Sample(image->comps[2], index);
        p[1] = Sample(image->comps[1], index);
        p[2] = Sample(image->comps[0], index);
        if (count == 4) p[3] = Sample(image->comps[3], index);
      }
    }
  }
  // The ALPHA tag is set for both two- and four-component pictures.
  if (depth == 32) page.tags["ALPHA"] = {1, 0, 0, 0};
  return true;
}

bool WriteJp2(const Dib& dib, const WriteSettings& settings, Bytes& out) {
  // Writing is refused unless `jp2Srgb` is set, since the image is always created as sRGB.
  if (!dib.Valid() || !settings.jp2Srgb) return false;
  Dib converted;
  // AsIsOrBgr is told to keep the picture only when it is already 24- or 32-bit.
  const Dib* source = AsIsOrBgr(dib, dib.Depth() == 24 || dib.Depth() == 32, converted);
  if (source == nullptr) return false;
  // One 8-bit component per byte of a source pixel.
  const int count = source->Depth() / 8;
  // Zeroed for all four slots; only the first `count` are filled and passed on.
  opj_image_cmptparm_t parameters[4];
  std::memset(parameters, 0, sizeof parameters);
  for (int i = 0; i < count; ++i) {
    parameters[i].dx = parameters[i].dy = 1;
    parameters[i].w = static_cast<OPJ_UINT32>(source->Width());
    parameters[i].h = static_cast<OPJ_UINT32>(source->Height());
    parameters[i].prec = 8;
    parameters[i].sgnd = 0;
  }
  const std::unique_ptr<opj_image_t, FreeImage> image(
      opj_image_create(static_cast<OPJ_UINT32>(count), parameters, OPJ_CLRSPC_SRGB));
  if (image == nullptr) return false;
  image->x1 = static_cast<OPJ_UINT32>(source->Width());
  image->y1 = static_cast<OPJ_UINT32>(source->Height());
  // A fourth component is flagged as alpha.
  if (count == 4) image->comps[3].alpha = 1;
  for (int y = 0; y < source->Height(); ++y) {
    const std::uint8_t* row = source->Row(y);
    for (int x = 0; x < source->Width(); ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * source->Width() + x;
      const std::uint8_t* p = row + count * x;
      // The BGR(A) bytes of each pixel are split into red, green and blue planes.
      image->comps[0].data[index] = p[2];
      image->comps[1].data[index] = p[1];
      image->comps[2].data[index] = p[0];
      if (count == 4) image->comps[3].data[index] = p[3];
    }
  }
  opj_cparameters_t encoding;
  opj_set_default_encoder_parameters(&encoding);
  encoding.tcp_numlayers = 1;
  encoding.cp_disto_alloc = 1;
  // Quality 100 keeps the default reversible transform with rate 0. Below that the irreversible
  // transform is used with a compression ratio of 1 + (100 − quality) × 0.2, so quality 75 asks
  // for 6:1 and quality 0 for 21:1.
  if (settings.quality >= 100) {
    encoding.tcp_rates[0] = 0;
  } else {
    encoding.irreversible = 1;
    encoding.tcp_rates[0] = 1.0f + static_cast<float>(100 - settings.quality) * 0.2f;
  }
  // Small pictures need fewer resolution levels than the default.
  while (encoding.numresolution > 1 &&
         std::min(source->Width(), source->Height()) < (1 << (encoding.numresolution - 1))) {
    // Each level needs the smaller side to be at least 2^(levels−1). Six levels need 32 pixels, so
    // a 20-pixel picture drops to five.
    --encoding.numresolution;
  }
  std::unique_ptr<opj_codec_t, FreeCodec> codec(
      opj_create_compress(settings.jp2Box ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (codec == nullptr) return false;
  QuietCodec(codec.get());
  if (!opj_setup_encoder(codec.get(), &encoding, image.get())) return false;
  Bytes encoded;
  Memory memory{&encoded, 0};
  auto stream = MakeStream(memory, false);
  if (stream == nullptr || !opj_start_compress(codec.get(), image.get(), stream.get()) ||
      !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
    return false;
  }
  // The stream is destroyed before its buffer is read, so `encoded` is complete when it is copied.
  stream.reset();
  // The result is appended, so anything already in `out` is kept.
  out.insert(out.end(), encoded.begin(), encoded.end());
  return true;
}

}  // namespace quarvel::imaging::codec
