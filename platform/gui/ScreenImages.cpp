// The clipboard and screen grabs through Qt.
#include "platform/gui/ScreenImages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {
namespace {

// Moves pictures between byte buffers and Qt images. FromImage converts any image to ARGB32 and
// copies its rows into a picture, serving both the clipboard read and the screen grab. The
// clipboard write wraps the caller's bytes as an image and places a copy. A picture is filled only
// after a non-null image is found.
bool FromImage(const QImage& source, ScreenPicture& picture) {
  if (source.isNull()) return false;
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  // Sized to exactly width * height * 4 bytes, for example 24 for a 2 x 3 image, with rows copied
  // one scan line at a time.
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4,
                image.constScanLine(y), static_cast<std::size_t>(picture.width) * 4);
  }
  return true;
}

}  // namespace

bool CopyPictureToClipboard(const ScreenPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4 ||
      !EnsureGui()) {
    return false;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  // Format_ARGB32 keeps B, G, R, A from the lowest byte on little-endian hosts; copied so the
  // clipboard owns its pixels.
  const QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                     QImage::Format_ARGB32);
  clipboard->setImage(image.copy());
  return true;
}

bool PictureFromClipboard(ScreenPicture& picture) {
  if (!EnsureGui() || QGuiApplication::clipboard() == nullptr) return false;
  return FromImage(QGuiApplication::clipboard()->image(), picture);
}

bool GrabScreen(ScreenPicture& picture) {
  if (!EnsureGui()) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  // grabWindow(0) grabs the whole screen rather than one window.
  return FromImage(screen->grabWindow(0).toImage(), picture);
}

}  // namespace quarvel::platform
