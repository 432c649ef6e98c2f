// Drawing DIBs on device contexts with Qt's raster painter.
#include "platform/gui/Dib.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cstdlib>
#include <memory>

#include "platform/gui/internal/GdiPrivate.h"

namespace {

// The DIB's pixels as an opaque 32-bit image, top-down.
QImage ToImage(const BITMAPINFO* info, const void* bits) {
  // Any width or height that is not positive, or is over 65535, any other depth, or any
  // compression but BI_RGB gives a null image.
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int depth = header.biBitCount;
  const int width = header.biWidth;
  // The sign of biHeight only gives the row order, so the row count is its magnitude.
  const int height = std::abs(header.biHeight);
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) ||
      header.biCompression != BI_RGB) {
    return {};
  }
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Rows are padded to whole 4-byte words. Width 3 at 24 bits: (72 + 31) / 32 * 4 = 12 bytes, that
  // is 9 of pixels and 3 of padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * depth + 31) / 32 * 4;
  const auto* base = static_cast<const std::uint8_t*>(bits);
  const RGBQUAD* palette = info->bmiColors;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        base + stride * static_cast<std::size_t>(header.biHeight > 0 ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Pixels are stored as blue, green, red; the step is 3 or 4 bytes, so the fourth byte of
      // 32-bit pixels is skipped.
      if (depth >= 24) {
        const std::uint8_t* p = row + (depth / 8) * x;
        out[x] = qRgb(p[2], p[1], p[0]);
        continue;
      }
      int index = 0;
      if (depth == 8)
        index = row[x];
      else if (depth == 4)
        index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
      else
        index = (row[x >> 3] >> (7 - (x & 7))) & 1;
      const RGBQUAD c = palette[index];
      out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  return image;
}

}  // namespace

// A zero destination size is refused, but negative destination sizes pass the checks and go to
// drawImage.
int StretchDIBits(HDC handle, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
  quarvel::platform::DeviceContext* dc = quarvel::platform::FindDC(handle);
  if (dc == nullptr || bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
      rop != SRCCOPY || destWidth == 0 || destHeight == 0 || srcWidth <= 0 || srcHeight <= 0) {
    return 0;
  }
  const QImage image = ToImage(info, bits);
  if (image.isNull()) return 0;
  QPainter* painter = quarvel::platform::PainterFor(*dc);
  if (painter == nullptr) return 0;
  // save and restore keep the composition mode and render hint from leaking into later drawing on
  // the same device context.
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // With smoothing off, each destination pixel takes its nearest source pixel.
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->drawImage(QRectF(xDest, yDest, destWidth, destHeight), image,
                     QRectF(xSrc, ySrc, srcWidth, srcHeight));
  painter->restore();
  // This is the DIB's full row count, not srcHeight: a 100-row DIB drawn with srcHeight 10 returns
  // 100.
  return image.height();
}

// The recorded drawing and the frame it was recorded into, in logical coordinates.
struct HENHMETAFILE__ {
  QPicture picture;
  QRect frame;
};

namespace quarvel::platform {

HENHMETAFILE RecordDibMetafile(const BITMAPINFO* info, const void* bits, const RECT& frame) {
  if (info == nullptr || bits == nullptr || frame.right <= frame.left ||
      frame.bottom <= frame.top) {
    return nullptr;
  }
  const QImage image = ToImage(info, bits);
  if (image.isNull()) return nullptr;
  auto metafile = std::make_unique<HENHMETAFILE__>();
  metafile->frame =
      QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  QPainter painter;
  // On failure the unique_ptr frees the half-made metafile.
  if (!painter.begin(&metafile->picture)) return nullptr;
  painter.drawImage(QRectF(metafile->frame), image);
  painter.end();
  // Handed to the caller, who frees it with DeleteEnhMetaFile, as Windows does.
  return metafile.release();
}

}  // namespace quarvel::platform

BOOL PlayEnhMetaFile(HDC handle, HENHMETAFILE metafile, const RECT* rect) {
  quarvel::platform::DeviceContext* dc = quarvel::platform::FindDC(handle);
  if (dc == nullptr || metafile == nullptr || rect == nullptr) return 0;
  QPainter* painter = quarvel::platform::PainterFor(*dc);
  if (painter == nullptr) return 0;
  const QRect& frame = metafile->frame;
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Together these map the frame onto rect. Frame (10,10)-(110,60) played into (0,0)-(200,100)
  // scales by 2, and frame point (10,10) lands at (0,0). Frames from RecordDibMetafile are never
  // empty, so the divisions are never by zero.
  painter->translate(rect->left, rect->top);
  painter->scale(static_cast<double>(rect->right - rect->left) / frame.width(),
                 static_cast<double>(rect->bottom - rect->top) / frame.height());
  painter->translate(-frame.left(), -frame.top());
  painter->drawPicture(0, 0, metafile->picture);
  painter->restore();
  return 1;
}

// Deleting null does nothing, so a null handle also returns 1.
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  delete metafile;
  return 1;
}
