// The device-context interface over Qt's raster painter: a table of objects behind
// never-reused handle numbers, and device contexts that paint into 32-bit images.
#include "platform/gui/Gdi.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QStyle>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gui/internal/GdiPrivate.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {
namespace {

// Handles are numbers counted from 1 and never reused, so a stale handle stays invalid.
struct Tables {
  std::uintptr_t next = 1;
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> contexts;
  std::unordered_map<int, HGDIOBJ> stock;
};

Tables& TheTables() {
  // Lives until the process ends, as the application object does: fonts, pens and bitmaps
  // released at exit must never outlive their table.
  static Tables* const tables = new Tables;
  return *tables;
}

// Hands out the next number from the counter shared with device contexts, so an object handle
// never equals a device-context handle and, because counting starts at 1, never equals null.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  Tables& tables = TheTables();
  const std::uintptr_t id = tables.next++;
  tables.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

// Destroys the object at once; callers check selection counts and the stock flag before coming
// here.
void EraseObject(HGDIOBJ handle) {
  TheTables().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

// The top byte of the COLORREF is dropped, and the colour is always fully opaque.
QColor ColorOf(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPoint ToQPoint(const POINT& p) {
  return QPoint(p.x, p.y);
}

// Builds a new polygon per call, unlike ScratchPolygon, so the result may outlive later drawing
// calls.
QPolygon ToPolygon(const POINT* points, int count) {
  QPolygon polygon(count);
  for (int i = 0; i < count; ++i)
    polygon.setPoint(i, points[i].x, points[i].y);
  return polygon;
}

// The points in the device context's own buffer, which keeps its memory between calls.
const QPolygon& ScratchPolygon(DeviceContext& dc, const POINT* points, int count) {
  // The returned reference stays valid only until the next ScratchPolygon call on the same device
  // context, which refills the same buffer.
  dc.scratch.resize(count);
  QPoint* const out = dc.scratch.data();
  for (int i = 0; i < count; ++i)
    out[i] = QPoint(points[i].x, points[i].y);
  return dc.scratch;
}

// Windows' dash patterns of a one-pixel pen, in pixels.
QList<qreal> DashesOf(int style) {
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

QPen ToQPen(const GdiObject* pen) {
  // A missing object and a PS_NULL pen both give a painter pen that draws nothing, so the outlines
  // of Rectangle and Polygon vanish while their fill stays.
  if (pen == nullptr || pen->style == PS_NULL) return QPen(Qt::NoPen);
  QPen qpen(ColorOf(pen->color));
  // Width 0 counts as one pixel, as CreatePen stores negative widths as 0.
  if (pen->width <= 1) {
    // A thin line leaves out its last pixel, as LineTo does.
    qpen.setWidth(1);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    const QList<qreal> dashes = DashesOf(pen->style);
    if (!dashes.isEmpty()) qpen.setDashPattern(dashes);
  } else {
    // Wide pens are solid with round ends and joins, as Windows draws them.
    qpen.setWidth(pen->width);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
  }
  return qpen;
}

QBrush ToQBrush(const GdiObject* brush) {
  // A missing object and a BS_NULL brush both leave shapes unfilled.
  if (brush == nullptr || brush->style == static_cast<int>(BS_NULL)) return QBrush(Qt::NoBrush);
  return QBrush(ColorOf(brush->color));
}

// Any mode without a raster operation here, R2_COPYPEN included, falls back to ordinary painting.
QPainter::CompositionMode CompositionOf(int rop2) {
  switch (rop2) {
    case R2_XORPEN:
      return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN:
      return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT:
      return QPainter::RasterOp_NotDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// Pixel size of a font's characters for a logical height: negative is the character height,
// positive the cell height (ascent + descent), 0 the default.
int CharacterPixels(const QFont& face, LONG height) {
  constexpr int kDefaultPixels = 12;
  // Negating the most negative LONG would overflow, so that one value takes the default size; any
  // other negative height is used directly, -12 giving 12 pixels.
  if (height < 0) return height == std::numeric_limits<LONG>::min() ? kDefaultPixels : -height;
  if (height == 0) return kDefaultPixels;
  // A positive height is a cell height: the face is probed at that pixel size and scaled by height
  // over the probed cell. For example height 16 with a probed cell of 19 gives 16 * 16 / 19 =
  // 13.47, rounded to 13 pixels.
  QFont probe(face);
  probe.setPixelSize(height);
  const int cell = QFontMetrics(probe).height();
  // A face that reports no cell height keeps the asked height unchanged.
  if (cell <= 0) return height;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell)));
}

QFont ToQFont(const LOGFONTW& lf) {
  std::size_t length = 0;
  // The face name may fill all LF_FACESIZE characters with no terminator, so the scan stops at the
  // buffer end.
  while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
    ++length;
  QFont font(QString::fromUtf16(lf.lfFaceName, static_cast<qsizetype>(length)));
  font.setPixelSize(CharacterPixels(font, lf.lfHeight));
  // Weight 0 leaves the face's own default weight; any other value is clamped into 1..1000 and
  // passed through unscaled, so 700 stays 700.
  if (lf.lfWeight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  // Only the low two bits are tested: 1 asks for a fixed-pitch face, while 2 (variable) and 0
  // leave the face as it is.
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) font.setFixedPitch(true);
  // No antialiasing and full hinting keep glyph edges on whole pixels, matching the unsmoothed
  // lines the painter draws.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

HGDIOBJ Stock(int index) {
  Tables& tables = TheTables();
  // Stock objects are made on first request and cached per index, so every later call returns the
  // same handle.
  const auto found = tables.stock.find(index);
  if (found != tables.stock.end()) return found->second;
  auto object = std::make_unique<GdiObject>();
  // The stock flag makes ReleaseObject ignore the object and makes DeleteObject report success
  // without erasing it.
  object->stock = true;
  switch (index) {
    case WHITE_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      object->kind = GdiKind::Brush;
      object->style = index == NULL_BRUSH ? BS_NULL : BS_SOLID;
      object->color = index == WHITE_BRUSH ? 0xFFFFFF : 0;
      break;
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      object->kind = GdiKind::Pen;
      object->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      object->width = index == NULL_PEN ? 0 : 1;
      object->color = index == WHITE_PEN ? 0xFFFFFF : 0;
      break;
    case DEFAULT_GUI_FONT: {
      // Called before any QFont is built here.
      EnsureGui();
      object->kind = GdiKind::Font;
      object->logFont.lfHeight = -11;
      object->logFont.lfWeight = FW_NORMAL;
      constexpr std::u16string_view face = u"Tahoma";
      // The object is value-initialised by make_unique, so the name's remaining characters stay
      // zero and the face is terminated.
      std::copy(face.begin(), face.end(), object->logFont.lfFaceName);
      object->font = ToQFont(object->logFont);
      break;
    }
    default:
      // An unknown index caches nothing, and the object made above is freed when it goes out of
      // scope.
      return nullptr;
  }
  const HGDIOBJ handle = AddObject(std::move(object));
  tables.stock.emplace(index, handle);
  return handle;
}

// Every kind other than pen and brush maps to the font slot, so callers must send regions and
// bitmaps elsewhere, as SelectObject does.
HGDIOBJ& SlotFor(DeviceContext& dc, GdiKind kind) {
  switch (kind) {
    case GdiKind::Pen:
      return dc.pen;
    case GdiKind::Brush:
      return dc.brush;
    default:
      return dc.font;
  }
}

// Replaces what a slot holds, keeping the selection counts; a released object that nothing
// holds any more is deleted.
HGDIOBJ Exchange(HGDIOBJ& slot, HGDIOBJ handle) {
  const HGDIOBJ previous = slot;
  // The new object is counted before the old one is uncounted, so putting the same object back
  // into its own slot never drops its count to zero on the way. For example a released object with
  // 1 selection goes 2 then 1 and survives.
  if (GdiObject* object = FindObject(handle)) ++object->selections;
  slot = handle;
  // A null or already erased previous handle is skipped, so the first selection into an empty slot
  // needs no special case.
  if (GdiObject* old = FindObject(previous)) {
    --old->selections;
    if (old->released && old->selections == 0) EraseObject(previous);
  }
  return previous;
}

void EndPainter(DeviceContext& dc) {
  if (dc.painter) {
    // The painter holds the image open, so it must end before the image changes or the device
    // context goes away.
    dc.painter->end();
    dc.painter.reset();
  }
}

QFont FontOf(const DeviceContext& dc) {
  const GdiObject* font = FindObject(dc.font);
  return font != nullptr ? font->font : QFont();
}

LONG Dpi(const DeviceContext& dc) {
  // With no image, or an image that records no resolution, the device counts as 96 dots per inch.
  if (dc.image == nullptr || dc.image->dotsPerMeterY() <= 0) return 96;
  // Dots per metre become dots per inch by multiplying by 0.0254 metres per inch. For example 3780
  // gives 96.01, rounded to 96.
  return static_cast<LONG>(std::lround(dc.image->dotsPerMeterY() * 0.0254));
}

template <typename Metrics>
BOOL FillMetrics(HDC handle, Metrics* metrics) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || metrics == nullptr) return 0;
  EnsureGui();
  const GdiObject* object = FindObject(dc->font);
  const QFont font = FontOf(*dc);
  const QFontMetrics fm(font);
  // Zeroing first leaves every field not set below, such as tmOverhang, at 0.
  std::memset(metrics, 0, sizeof(Metrics));
  metrics->tmAscent = fm.ascent();
  metrics->tmDescent = fm.descent();
  metrics->tmHeight = fm.ascent() + fm.descent();
  // The leading is what the cell adds beyond the pixel size. For example ascent 11 plus descent 3
  // with a pixel size of 11 gives 3; a negative result is clamped to 0.
  metrics->tmInternalLeading = std::max(0, metrics->tmHeight - font.pixelSize());
  metrics->tmExternalLeading = std::max(0, fm.leading());
  metrics->tmAveCharWidth = fm.averageCharWidth();
  metrics->tmMaxCharWidth = fm.maxWidth();
  metrics->tmWeight =
      object != nullptr && object->logFont.lfWeight > 0 ? object->logFont.lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = Dpi(*dc);
  metrics->tmDigitizedAspectY = Dpi(*dc);
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font.italic() ? 1 : 0;
  metrics->tmUnderlined = font.underline() ? 1 : 0;
  metrics->tmStruckOut = font.strikeOut() ? 1 : 0;
  metrics->tmPitchAndFamily = QFontInfo(font).fixedPitch() ? 0 : 1;  // Windows: bit set = variable
  metrics->tmCharSet = object != nullptr ? object->logFont.lfCharSet : 0;
  return 1;
}

BOOL DrawText(HDC handle, int x, int y, const QString& text) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  const GdiObject* object = FindObject(dc->font);
  const QFont font = FontOf(*dc);
  // save and restore bring back the painter's pen, brush and mix mode, so the handles PainterFor
  // records as applied stay true after text is drawn.
  painter->save();
  // Text ignores the mix mode, as on Windows.
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setFont(font);
  painter->setPen(ColorOf(dc->textColor));
  // The origin moves to (x, y) before turning, so the text turns about its top-left corner.
  painter->translate(x, y);
  if (object != nullptr && object->logFont.lfEscapement != 0)
    painter->rotate(-object->logFont.lfEscapement / 10.0);
  const QFontMetrics fm(font);
  // In OPAQUE mode the box behind the text is filled in the turned frame: its advance width by
  // ascent + descent, the same size Extent reports.
  if (dc->bkMode == OPAQUE)
    painter->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.ascent() + fm.descent()),
                      ColorOf(dc->bkColor));
  painter->setBackgroundMode(Qt::TransparentMode);
  // drawText places the baseline, so it is moved down by the ascent to put the cell's top at y.
  painter->drawText(QPoint(0, fm.ascent()), text);
  painter->restore();
  return 1;
}

BOOL Extent(HDC handle, const QString& text, SIZE* size) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || size == nullptr) return 0;
  EnsureGui();
  const QFontMetrics fm(FontOf(*dc));
  size->cx = fm.horizontalAdvance(text);
  // The height is ascent + descent, the same as tmHeight in FillMetrics.
  size->cy = fm.ascent() + fm.descent();
  return 1;
}

template <typename LogFont>
int CopyLogFont(const GdiObject& object, int size, void* buffer) {
  // A null buffer asks only for the record size; a buffer smaller than the record gets nothing and
  // 0.
  if (buffer == nullptr) return static_cast<int>(sizeof(LogFont));
  if (size < static_cast<int>(sizeof(LogFont))) return 0;
  LogFont lf{};
  // Every field before the face name has the same layout in both records, so it is copied as one
  // block.
  std::memcpy(&lf, &object.logFont, offsetof(LOGFONTW, lfFaceName));
  const std::u16string_view face(object.logFont.lfFaceName);  // terminated when created
  if constexpr (std::is_same_v<LogFont, LOGFONTA>) {
    const AnsiString narrow = UnicodeToAnsi(face);
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed record, so the narrow name stays
    // terminated.
    std::copy_n(narrow.begin(), std::min<std::size_t>(narrow.size(), LF_FACESIZE - 1),
                lf.lfFaceName);
  } else {
    // CreateFontIndirectW forces the last character to zero, so the view ends within the buffer
    // and the terminator remains from the zeroed record.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
  }
  std::memcpy(buffer, &lf, sizeof(LogFont));
  return static_cast<int>(sizeof(LogFont));
}

}  // namespace

GdiObject* FindObject(HGDIOBJ handle) {
  Tables& tables = TheTables();
  const auto found = tables.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == tables.objects.end() ? nullptr : found->second.get();
}

DeviceContext* FindDC(HDC dc) {
  Tables& tables = TheTables();
  const auto found = tables.contexts.find(reinterpret_cast<std::uintptr_t>(dc));
  return found == tables.contexts.end() ? nullptr : found->second.get();
}

// The image is not owned: the caller keeps it alive until RetargetDC points elsewhere or
// DeleteImageDC runs.
HDC CreateImageDC(QImage* image) {
  EnsureGui();
  Tables& tables = TheTables();
  auto context = std::make_unique<DeviceContext>();
  context->image = image;
  DeviceContext& dc = *context;
  // Device contexts draw from the same counter as objects, so no number is ever both a device
  // context and an object.
  const std::uintptr_t id = tables.next++;
  tables.contexts.emplace(id, std::move(context));
  // The defaults go through Exchange like any other selection, so the selection counts stay
  // balanced when DeleteImageDC clears the slots.
  Exchange(dc.pen, Stock(BLACK_PEN));
  Exchange(dc.brush, Stock(WHITE_BRUSH));
  Exchange(dc.font, Stock(DEFAULT_GUI_FONT));
  return reinterpret_cast<HDC>(id);
}

void RetargetDC(HDC handle, QImage* image) {
  if (DeviceContext* dc = FindDC(handle)) {
    // Ending the painter makes the next PainterFor begin a fresh one on the new image.
    EndPainter(*dc);
    dc->image = image;
  }
}

void DeleteImageDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return;
  EndPainter(*dc);
  // Clearing each slot drops a selection, which erases any object already released with no other
  // holder; the bitmap slot is cleared the same way.
  Exchange(dc->pen, nullptr);
  Exchange(dc->brush, nullptr);
  Exchange(dc->font, nullptr);
  Exchange(dc->bitmap, nullptr);
  TheTables().contexts.erase(reinterpret_cast<std::uintptr_t>(handle));
}

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) {
  return AddObject(std::move(object));
}

HGDIOBJ ExchangeSelection(HGDIOBJ& slot, HGDIOBJ handle) {
  return Exchange(slot, handle);
}

// A selected object is only marked released; Exchange erases it when its last selection goes.
// Stock objects are left alone.
void ReleaseObject(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  if (object == nullptr || object->stock) return;
  if (object->selections > 0)
    object->released = true;
  else
    EraseObject(handle);
}

QPainter* PainterFor(DeviceContext& dc) {
  // Nothing is drawn on a missing or null image, and every drawing call then returns 0.
  if (dc.image == nullptr || dc.image->isNull()) return nullptr;
  if (!dc.painter) {
    dc.painter = std::make_unique<QPainter>();
    if (!dc.painter->begin(dc.image)) {
      dc.painter.reset();
      return nullptr;
    }
    dc.painter->setRenderHint(QPainter::Antialiasing, false);
    dc.painter->setBackgroundMode(Qt::TransparentMode);
    // A new painter starts with Qt's defaults, so the record of applied state is cleared. Null and
    // 0 differ from any selected pen, brush or accepted mix mode, so each is applied on this first
    // use.
    dc.appliedPen = dc.appliedBrush = nullptr;
    dc.appliedRop2 = 0;
  }
  // Objects never change and handles are never reused: the painter is told only of a change.
  QPainter& painter = *dc.painter;
  if (dc.appliedPen != dc.pen) {
    painter.setPen(ToQPen(FindObject(dc.pen)));
    dc.appliedPen = dc.pen;
  }
  if (dc.appliedBrush != dc.brush) {
    painter.setBrush(ToQBrush(FindObject(dc.brush)));
    dc.appliedBrush = dc.brush;
  }
  if (dc.appliedRop2 != dc.rop2) {
    painter.setCompositionMode(CompositionOf(dc.rop2));
    dc.appliedRop2 = dc.rop2;
  }
  return &painter;
}

void Stroke(DeviceContext& dc, QPainter& painter, const std::function<void()>& draw) {
  const QPen pen = painter.pen();
  const QList<qreal> dashes =
      pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>();
  // Transparent mode, solid pens and wide pens draw once. A pen without a custom dash pattern has
  // none, so only dashed thin pens take this path.
  if (dc.bkMode == OPAQUE && !dashes.isEmpty()) {
    // The gaps of a styled line take the background colour, each pixel once (a mix mode
    // such as XOR must meet every pixel of the line exactly once): the same path is drawn
    // first with the gaps as dashes, then with the pen.
    QList<qreal> gaps = dashes;
    // Rotating the pattern by one entry turns each gap into a dash. For example {18, 6} becomes
    // {6, 18}; with total length 24 the offset is 24 - 18 = 6, so the first 18 pixels are left
    // blank and pixels 18 to 23, the original gap, are drawn.
    gaps.append(gaps.takeFirst());
    qreal length = 0;
    for (const qreal dash : dashes)
      length += dash;
    QPen gapPen = pen;
    gapPen.setColor(ColorOf(dc.bkColor));
    gapPen.setDashPattern(gaps);
    gapPen.setDashOffset(length - dashes.first());
    const QBrush brush = painter.brush();
    painter.setPen(gapPen);
    // The gap pass has no brush, so a filled shape is filled only once, by the second pass.
    painter.setBrush(Qt::NoBrush);
    draw();
    // The pen and brush are put back so the painter again matches the handles PainterFor recorded
    // as applied.
    painter.setPen(pen);
    painter.setBrush(brush);
  }
  draw();
}

// Gives a device context's setting a new value and answers the old one; `failure` for a handle
// that is no device context.
template <typename T>
T ExchangeSetting(HDC handle, T DeviceContext::*setting, T value, T failure) {
  DeviceContext* dc = FindDC(handle);
  // std::exchange stores the new value and yields the previous one in one step.
  return dc == nullptr ? failure : std::exchange(dc->*setting, value);
}

}  // namespace quarvel::platform

using quarvel::platform::DeviceContext;
using quarvel::platform::ExchangeSetting;
using quarvel::platform::FindDC;
using quarvel::platform::FindObject;
using quarvel::platform::GdiKind;
using quarvel::platform::GdiObject;
using quarvel::platform::PainterFor;

namespace {
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;  // CLR_INVALID
}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the low four bits name the style; any higher bits, such as PS_GEOMETRIC, are dropped.
  const int kind = style & static_cast<int>(PS_STYLE_MASK);
  if (kind < PS_SOLID || kind > PS_INSIDEFRAME) return nullptr;
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Pen;
  object->style = kind;
  // A negative width is stored as 0, which draws as one pixel.
  object->width = std::max(0, width);
  // The top byte is cleared, so the colour GetObject gives back has only red, green and blue.
  object->color = color & 0xFFFFFF;
  return static_cast<HPEN>(quarvel::platform::AddObject(std::move(object)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
  if (brush == nullptr) return nullptr;
  // A null brush gives a PS_NULL pen whatever style and width were asked for.
  if (brush->lbStyle == BS_NULL) return CreatePen(PS_NULL, 0, 0);
  if (brush->lbStyle != BS_SOLID) return nullptr;
  // The width is capped at 2^20 so it fits an int before CreatePen sees it; the style count and
  // style array are not used.
  return CreatePen(static_cast<int>(style & PS_STYLE_MASK),
                   static_cast<int>(std::min<DWORD>(width, 1u << 20)), brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Brush;
  object->style = BS_SOLID;
  object->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(quarvel::platform::AddObject(std::move(object)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  quarvel::platform::EnsureGui();
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Font;
  object->logFont = *font;
  // The last character is forced to zero so the stored face name is always terminated, which
  // CopyLogFont relies on.
  object->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  object->font = quarvel::platform::ToQFont(object->logFont);
  return static_cast<HFONT>(quarvel::platform::AddObject(std::move(object)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  LOGFONTW wide{};
  // The fields before the face name share their layout, so they are copied as one block; the face
  // is converted separately.
  std::memcpy(&wide, font, offsetof(LOGFONTA, lfFaceName));
  std::size_t length = 0;
  while (length < LF_FACESIZE && font->lfFaceName[length] != 0)
    ++length;
  const UnicodeString face = quarvel::AnsiToUnicode(std::string_view(font->lfFaceName, length));
  // At most LF_FACESIZE - 1 characters go into the zeroed record, so the wide name keeps its
  // terminator.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), wide.lfFaceName);
  return CreateFontIndirectW(&wide);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Fewer than three points or an unknown fill mode creates nothing and returns null.
  if (points == nullptr || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING))
    return nullptr;
  auto object = std::make_unique<GdiObject>();
  object->kind = GdiKind::Region;
  object->region = QRegion(quarvel::platform::ToPolygon(points, count),
                           fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return static_cast<HRGN>(quarvel::platform::AddObject(std::move(object)));
}

BOOL PtInRegion(HRGN region, int x, int y) {
  const GdiObject* object = FindObject(region);
  // A handle of any other kind answers 0 rather than failing in another way.
  if (object == nullptr || object->kind != GdiKind::Region) return 0;
  return object->region.contains(QPoint(x, y)) ? 1 : 0;
}

HGDIOBJ GetStockObject(int index) {
  return quarvel::platform::Stock(index);
}

int GetObjectA(HGDIOBJ handle, int size, void* buffer) {
  const GdiObject* object = FindObject(handle);
  if (object == nullptr) return 0;
  // Only fonts differ between the ANSI and wide records; every other kind is answered by
  // GetObjectW.
  if (object->kind == GdiKind::Font)
    return quarvel::platform::CopyLogFont<LOGFONTA>(*object, size, buffer);
  return GetObjectW(handle, size, buffer);
}

int GetObjectW(HGDIOBJ handle, int size, void* buffer) {
  const GdiObject* object = FindObject(handle);
  if (object == nullptr) return 0;
  switch (object->kind) {
    case GdiKind::Font:
      return quarvel::platform::CopyLogFont<LOGFONTW>(*object, size, buffer);
    case GdiKind::Pen: {
      if (buffer == nullptr) return sizeof(LOGPEN);
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      // A pen's width goes in the x of lopnWidth, with y left 0.
      const LOGPEN pen{static_cast<UINT>(object->style), POINT{object->width, 0}, object->color};
      std::memcpy(buffer, &pen, sizeof pen);
      return sizeof(LOGPEN);
    }
    case GdiKind::Bitmap:
      return quarvel::platform::BitmapRecord(*object, size, buffer);
    default:
      return 0;
  }
}

BOOL DeleteObject(HGDIOBJ handle) {
  const GdiObject* object = FindObject(handle);
  // A selected object cannot be deleted. A stock object reports success but stays in the table, so
  // its handle keeps working.
  if (object == nullptr || object->selections > 0) return 0;
  if (!object->stock) quarvel::platform::EraseObject(handle);
  return 1;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDC(handle);
  const GdiObject* selected = FindObject(object);
  // Regions cannot be selected and give null, as does an invalid device context or object.
  if (dc == nullptr || selected == nullptr || selected->kind == GdiKind::Region) return nullptr;
  // Bitmaps are handed off, and the other kinds go to the pen, brush or font slot by their kind.
  if (selected->kind == GdiKind::Bitmap) return quarvel::platform::SelectBitmap(*dc, object);
  return quarvel::platform::Exchange(quarvel::platform::SlotFor(*dc, selected->kind), object);
}

int SetROP2(HDC handle, int mode) {
  // Only the four mix modes the painter can draw are stored; any other mode leaves the setting
  // unchanged and returns 0.
  if (mode != R2_COPYPEN && mode != R2_XORPEN && mode != R2_NOTXORPEN && mode != R2_NOT) return 0;
  return ExchangeSetting(handle, &DeviceContext::rop2, mode, 0);
}

int GetROP2(HDC handle) {
  const DeviceContext* dc = FindDC(handle);
  return dc == nullptr ? 0 : dc->rop2;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  return ExchangeSetting(handle, &DeviceContext::textColor, color & 0xFFFFFF, kInvalidColour);
}

COLORREF GetTextColor(HDC handle) {
  const DeviceContext* dc = FindDC(handle);
  return dc == nullptr ? kInvalidColour : dc->textColor;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  return ExchangeSetting(handle, &DeviceContext::bkColor, color & 0xFFFFFF, kInvalidColour);
}

int SetBkMode(HDC handle, int mode) {
  // Any mode other than OPAQUE and TRANSPARENT leaves the background mode unchanged and returns 0.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return ExchangeSetting(handle, &DeviceContext::bkMode, mode, 0);
}

int GetDeviceCaps(HDC handle, int index) {
  const DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  // Horizontal and vertical resolution are both the image's vertical dots per inch.
  if (index == LOGPIXELSX || index == LOGPIXELSY) return quarvel::platform::Dpi(*dc);
  return 0;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return 1;
}

BOOL GetCurrentPositionEx(HDC handle, POINT* position) {
  const DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || position == nullptr) return 0;
  *position = dc->position;
  return 1;
}

BOOL LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  const POINT from = dc->position;
  // The position moves before the painter is checked, so it moves even when nothing can be drawn
  // and the call returns 0.
  dc->position = POINT{x, y};
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  quarvel::platform::Stroke(*dc, *painter,
                            [&] { painter->drawLine(QPoint(from.x, from.y), QPoint(x, y)); });
  return 1;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || points == nullptr || count < 2) return 0;
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  // The polygon lives in the device context's buffer, which Stroke may draw twice before the next
  // call refills it.
  const QPolygon& polygon = quarvel::platform::ScratchPolygon(*dc, points, count);
  quarvel::platform::Stroke(*dc, *painter, [&] { painter->drawPolyline(polygon); });
  return 1;
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
  DeviceContext* dc = FindDC(handle);
  // The count is capped at 2^30 so that count + 1 fits an int, since the current position is the
  // first point.
  if (dc == nullptr || points == nullptr || count == 0 || count > (1u << 30)) return 0;
  QPolygon polygon(static_cast<int>(count) + 1);
  polygon.setPoint(0, dc->position.x, dc->position.y);
  for (DWORD i = 0; i < count; ++i)
    polygon.setPoint(static_cast<int>(i) + 1, points[i].x, points[i].y);
  // As in LineTo, the position moves to the last point before the painter is checked.
  dc->position = points[count - 1];
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  quarvel::platform::Stroke(*dc, *painter, [&] { painter->drawPolyline(polygon); });
  return 1;
}

BOOL PolyBezierTo(HDC handle, const POINT* points, DWORD count) {
  DeviceContext* dc = FindDC(handle);
  // Each curve takes two control points and an end point. For example count 6 draws two curves and
  // leaves the position on points[5].
  if (dc == nullptr || points == nullptr || count == 0 || count % 3 != 0) return 0;
  QPainterPath path(quarvel::platform::ToQPoint(dc->position));
  for (DWORD i = 0; i < count; i += 3)
    path.cubicTo(quarvel::platform::ToQPoint(points[i]), quarvel::platform::ToQPoint(points[i + 1]),
                 quarvel::platform::ToQPoint(points[i + 2]));
  dc->position = points[count - 1];
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  // strokePath draws with the pen only, so the curves are never filled by the brush.
  quarvel::platform::Stroke(*dc, *painter, [&] { painter->strokePath(path, painter->pen()); });
  return 1;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr || points == nullptr || count < 2) return 0;
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  const QPolygon& polygon = quarvel::platform::ScratchPolygon(*dc, points, count);
  // Windows' ALTERNATE filling is the even-odd rule; the gap pass of Stroke draws no brush, so the
  // inside is filled once.
  quarvel::platform::Stroke(*dc, *painter, [&] { painter->drawPolygon(polygon, Qt::OddEvenFill); });
  return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (dc == nullptr) return 0;
  QPainter* painter = PainterFor(*dc);
  if (painter == nullptr) return 0;
  // The swap happens only after the painter exists; with no image, inverted edges still return 0.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return 1;
  // A one-pixel outline of a QRect covers x to x + width, so the width is one less than right -
  // left. For example left 0 and right 10 give width 9, and the outline runs through columns 0 to
  // 9.
  const QRect rect(left, top, right - left - 1, bottom - top - 1);
  quarvel::platform::Stroke(*dc, *painter, [&] { painter->drawRect(rect); });
  return 1;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length) {
  if (text == nullptr || length < 0) return 0;
  return quarvel::platform::DrawText(dc, x, y, QString::fromUtf16(text, length));
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (text == nullptr || length < 0) return 0;
  // The narrow text is converted to UTF-16 first, so the A and W versions share one drawing path.
  const UnicodeString wide = quarvel::AnsiToUnicode(std::string_view(text, length));
  return quarvel::platform::DrawText(dc, x, y, quarvel::platform::ToQString(wide));
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size) {
  if (text == nullptr || length < 0) return 0;
  return quarvel::platform::Extent(dc, QString::fromUtf16(text, length), size);
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  if (text == nullptr || length < 0) return 0;
  const UnicodeString wide = quarvel::AnsiToUnicode(std::string_view(text, length));
  return quarvel::platform::Extent(dc, quarvel::platform::ToQString(wide), size);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  return quarvel::platform::FillMetrics(dc, metrics);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  return quarvel::platform::FillMetrics(dc, metrics);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return 0;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* r, POINT p) {
  if (r == nullptr) return 0;
  // The right and bottom edges are excluded, so a point on either is outside.
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

int GetSystemMetrics(int index) {
  // Only the two scroll-bar sizes are answered, both by the application style's one scroll-bar
  // extent; a failed EnsureGui also gives 0.
  if (index != SM_CXVSCROLL && index != SM_CYHSCROLL) return 0;
  if (!quarvel::platform::EnsureGui()) return 0;
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
