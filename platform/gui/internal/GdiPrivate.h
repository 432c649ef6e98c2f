// Private to platform/gui: the Qt side of the device-context interface (platform/gui/Gdi.h).
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/Gdi.h"

namespace quarvel::platform {

enum class GdiKind { Pen, Brush, Font, Region, Bitmap };

// One pen, brush, font or region behind a handle.
struct GdiObject {
  GdiKind kind = GdiKind::Pen;
  bool stock = false;     // never deleted
  int selections = 0;     // device contexts that hold it selected
  bool released = false;  // the framework let go of it while selected: deleted when deselected
  // Pens and brushes.
  int style = PS_SOLID;  // pens: PS_*; brushes: BS_*
  int width = 1;
  COLORREF color = 0;
  // Fonts.
  LOGFONTW logFont{};
  QFont font;
  // Regions.
  QRegion region;
  // Bitmaps: the surface (null for the stock bitmap of a new memory device context).
  QImage bitmap;
};

// A device context drawing into an image it does not own. The painter stays open between
// calls, so that a run of drawing calls costs what the same run of QPainter calls costs.
struct DeviceContext {
  QImage* image = nullptr;
  std::unique_ptr<QPainter> painter;
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  int rop2 = R2_COPYPEN;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{};
  // What the open painter was last given.
  HGDIOBJ appliedPen = nullptr;
  HGDIOBJ appliedBrush = nullptr;
  int appliedRop2 = 0;
  QPolygon scratch;  // reused point buffer
  bool memory = false;       // made by CreateCompatibleDC: draws on its selected bitmap
  HGDIOBJ bitmap = nullptr;  // memory device contexts only
};

// The object behind a handle, or null when the handle is not (or no longer) valid.
GdiObject* FindObject(HGDIOBJ handle);
DeviceContext* FindDC(HDC dc);

// A device context over `image` (which may change later with RetargetDC), with the stock
// black pen, white brush and default font selected.
HDC CreateImageDC(QImage* image);
// Closes the painter and points the device context at another image (or none).
void RetargetDC(HDC dc, QImage* image);
// Deselects everything and frees the device context.
void DeleteImageDC(HDC dc);
// Adds an object to the handle table.
HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
// Puts `handle` into a device context's slot, keeping selection counts; the previous one.
HGDIOBJ ExchangeSelection(HGDIOBJ& slot, HGDIOBJ handle);
// Selects a bitmap into a memory device context (Bitmaps.cpp); the previous one, or null.
HGDIOBJ SelectBitmap(DeviceContext& dc, HGDIOBJ bitmap);
// Ends and frees a printer device context (Printing.cpp); false for another handle.
bool DeletePrinterDC(HDC dc);
// GetObject for a bitmap (Bitmaps.cpp).
int BitmapRecord(const GdiObject& bitmap, int size, void* buffer);
// Deletes an object of the framework now, or as soon as no device context holds it.
void ReleaseObject(HGDIOBJ handle);

// The open painter of a device context, set up for lines and fills; null when it has no
// image to draw on.
QPainter* PainterFor(DeviceContext& dc);
// Draws a line figure with the painter's pen; with an opaque background, the gaps of a
// styled pen are drawn first in the background colour.
void Stroke(DeviceContext& dc, QPainter& painter, const std::function<void()>& draw);

}  // namespace quarvel::platform
