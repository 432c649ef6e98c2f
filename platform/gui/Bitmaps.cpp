// Device-dependent bitmaps as 32-bit Qt images in the device-context handle table.
#include "platform/gui/Bitmaps.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gui/internal/GdiPrivate.h"

namespace quarvel::platform {
namespace {

// The largest width or height CreateCompatibleBitmap accepts; a larger side gives a null bitmap.
constexpr int kMaxSide = 65535;

// The 1 x 1 bitmap a new memory device context holds: shared, never deleted, drawn on never.
HGDIOBJ StockBitmap() {
  // Made once, on the first call. Its bitmap image stays null, which SelectBitmap turns into a
  // null dc.image and BitmapRecord reports as 1 x 1.
  static const HGDIOBJ stock = [] {
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiKind::Bitmap;
    object->stock = true;
    return AddGdiObject(std::move(object));
  }();
  return stock;
}

// Null for an unknown handle and for a pen, brush or other object of another kind.
GdiObject* FindBitmap(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  return object != nullptr && object->kind == GdiKind::Bitmap ? object : nullptr;
}

}  // namespace

HGDIOBJ SelectBitmap(DeviceContext& dc, HGDIOBJ handle) {
  GdiObject* bitmap = FindBitmap(handle);
  // One device context at a time, as on Windows; the stock bitmap is shared.
  if (!dc.memory || bitmap == nullptr || (!bitmap->stock && bitmap->selections > 0)) {
    return nullptr;
  }
  // The painter draws into the previously selected image; ending it here flushes that drawing
  // before the context is pointed at the new image.
  if (dc.painter) {
    dc.painter->end();
    dc.painter.reset();
  }
  const HGDIOBJ previous = ExchangeSelection(dc.bitmap, handle);
  // The stock bitmap leaves the context without an image, so BitBlt from it returns 0.
  dc.image = bitmap->bitmap.isNull() ? nullptr : &bitmap->bitmap;
  return previous;
}

// With a null buffer, only the needed size is returned; a buffer smaller than a BITMAP gets 0. For
// a 100 x 50 bitmap, bmWidthBytes is 400. bmType and bmBits stay zero from the value
// initialisation.
int BitmapRecord(const GdiObject& object, int size, void* buffer) {
  if (buffer == nullptr) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  const bool stock = object.bitmap.isNull();
  BITMAP record{};
  record.bmWidth = stock ? 1 : object.bitmap.width();
  record.bmHeight = stock ? 1 : object.bitmap.height();
  record.bmBitsPixel = stock ? 1 : 32;
  record.bmWidthBytes = stock ? 2 : record.bmWidth * 4;
  record.bmPlanes = 1;
  std::memcpy(buffer, &record, sizeof record);
  return sizeof(BITMAP);
}

}  // namespace quarvel::platform

using quarvel::platform::DeviceContext;
using quarvel::platform::FindDC;

// The argument is ignored. The context starts without an image; the stock bitmap is selected only
// so that a later SelectObject has a previous bitmap to hand back.
HDC CreateCompatibleDC(HDC) {
  const HDC handle = quarvel::platform::CreateImageDC(nullptr);
  DeviceContext* dc = FindDC(handle);
  dc->memory = true;
  quarvel::platform::ExchangeSelection(dc->bitmap, quarvel::platform::StockBitmap());
  return handle;
}

BOOL DeleteDC(HDC handle) {
  const DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  // A known context that is not a memory context is handed to the printer code.
  if (!dc->memory) return quarvel::platform::DeletePrinterDC(handle) ? 1 : 0;
  quarvel::platform::DeleteImageDC(handle);
  return 1;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  using quarvel::platform::kMaxSide;
  // QImage's null check below catches a surface that could not be allocated.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  QImage surface(width, height, QImage::Format_RGB32);
  if (surface.isNull()) return nullptr;
  surface.fill(Qt::white);
  auto object = std::make_unique<quarvel::platform::GdiObject>();
  object->kind = quarvel::platform::GdiKind::Bitmap;
  object->bitmap = std::move(surface);
  return static_cast<HBITMAP>(quarvel::platform::AddGdiObject(std::move(object)));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (header == nullptr) return nullptr;
  const int width = header->biWidth;
  // A negative (top-down) height gives the same size: a header of 10 x -20 makes a 10 x 20 bitmap.
  const int height = std::abs(header->biHeight);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (bitmap == nullptr || (init & CBM_INIT) == 0) return bitmap;
  // The pixels are drawn through a temporary memory context. StretchDIBits scales the DIB's own
  // size to the header's size.
  const HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  const int drawn =
      info == nullptr
          ? 0
          : StretchDIBits(memory, 0, 0, width, height, 0, 0, info->bmiHeader.biWidth,
                          std::abs(info->bmiHeader.biHeight), bits, info, usage, SRCCOPY);
  // The bitmap is deselected before the context is deleted, so DeleteObject below can remove it
  // when drawing failed.
  SelectObject(memory, previous);
  DeleteDC(memory);
  if (drawn == 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int xSource,
            int ySource, DWORD rop) {
  DeviceContext* dest = FindDC(destHandle);
  DeviceContext* source = FindDC(sourceHandle);
  // Any rop other than SRCCOPY fails, as does a source without an image, such as a memory context
  // still holding the stock bitmap.
  if (dest == nullptr || source == nullptr || rop != SRCCOPY || width <= 0 || height <= 0 ||
      source->image == nullptr || source->image->isNull()) {
    return 0;
  }
  // The source's own painter may hold unflushed drawing; end it before reading its pixels.
  if (source->painter) {
    source->painter->end();
    source->painter.reset();
  }
  const QImage part = source->image->copy(xSource, ySource, width, height);
  QPainter* painter = quarvel::platform::PainterFor(*dest);
  if (painter == nullptr) return 0;
  // save and restore keep the destination painter's composition mode for later drawing; SourceOver
  // onto an RGB32 image copies the part opaquely.
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->drawImage(QPoint(x, y), part);
  painter->restore();
  return 1;
}
