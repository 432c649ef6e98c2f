// Pictures exchanged with the desktop: clipboard and screen grabs.
#include <algorithm>
#include <cstring>

#include "library/imaging/engine/Engine.h"
#include "platform/gui/ScreenImages.h"

namespace quarvel::imaging {
namespace {

// Copies the 32-bit screen pixels into a new DIB. Copying the smaller of the two sizes means a
// short pixel buffer leaves the rest zeroed. Depth 32 keeps alpha. Any other depth becomes a
// 24-bit picture, dropping it.
ImageHandle FromPicture(const platform::ScreenPicture& picture, int depth) {
  Dib dib;
  if (!dib.Allocate(picture.width, picture.height, 32)) return nullptr;
  std::memcpy(dib.bits.data(), picture.pixels.data(),
              std::min(dib.bits.size(), picture.pixels.size()));
  if (depth == 32) return FromDib(std::move(dib));
  Dib opaque;
  if (!ToBgr(dib, opaque)) return nullptr;
  return FromDib(std::move(opaque));
}

}  // namespace

// Any depth is converted to BGRA first, and its bits move into the picture without a copy.
int CopyToClipboard(ImageHandle image) {
  const Dib* dib = Pixels(image);
  Dib bgra;
  if (dib == nullptr || !ToBgra(*dib, bgra)) return kFailed;
  platform::ScreenPicture picture;
  picture.width = bgra.Width();
  picture.height = bgra.Height();
  picture.pixels = std::move(bgra.bits);
  return platform::CopyPictureToClipboard(picture) ? kOk : kFailed;
}

ImageHandle FromClipboard() {
  platform::ScreenPicture picture;
  // Clipboard pictures keep their alpha.
  return platform::PictureFromClipboard(picture) ? FromPicture(picture, 32) : nullptr;
}

ImageHandle CaptureScreen(int, int) {
  platform::ScreenPicture picture;
  // Both arguments are ignored. The grab becomes a 24-bit opaque picture.
  return platform::GrabScreen(picture) ? FromPicture(picture, 24) : nullptr;
}

}  // namespace quarvel::imaging
