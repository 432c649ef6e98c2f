// The screen's picture through Qt's screen grab.
#include "platform/gui/ScreenCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

// Grabs the whole primary screen, converts it to ARGB32 and copies it row by row into the caller's
// vector, one packed 32-bit value per pixel; the outputs change only when the grab succeeds.
bool CaptureScreen(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  if (!EnsureGui()) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  width = image.width();
  height = image.height();
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                image.constScanLine(y), static_cast<std::size_t>(width) * 4);
  }
  // Forces alpha to 255 in each packed value, so the picture is opaque whatever alpha the grab
  // carried.
  for (std::uint32_t& pixel : pixels)
    pixel |= 0xFF000000u;
  return true;
}

}  // namespace quarvel::platform
