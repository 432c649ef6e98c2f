// Encoding the image object into a framework stream.
#include <vector>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/files/Streams.h"

namespace im = quarvel::imaging;

// Encodes the image's current page, decoding it first if needed, in the format named by the
// extension in `format`, and appends the bytes at the end of `out`. It returns false on a null
// stream, missing pixels, an unknown format, a failed encoding, an encoding over 0x7FFFFFFF bytes,
// a failed seek or a short write.
bool TIM2_Image::WriteToStream(TStream* out, HWND, const AnsiString& format) {
  const im::Dib* dib = im::Pixels(static_cast<im::ImageHandle>(image_));
  const im::Format kind = im::FormatFromName(format);
  if (out == nullptr || dib == nullptr || kind == im::Format::Unknown) return false;
  std::vector<std::uint8_t> encoded;
  if (!im::Encode(*dib, kind, nullptr, encoded) || encoded.size() > 0x7FFFFFFFu) return false;
  if (out->Seek(0, soFromEnd) < 0) return false;
  return out->Write(encoded.data(), static_cast<long>(encoded.size())) ==
         static_cast<long>(encoded.size());
}
