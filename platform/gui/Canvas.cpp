// Pens, brushes, fonts' platform handles, the canvas and the 32-bit bitmap.
#include "platform/gui/Canvas.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/gui/internal/GdiPrivate.h"
#include "platform/gui/internal/GuiPrivate.h"

COLORREF ColorToRGB(TColor color) {
  // Non-negative colours keep their low 24 bits, so 0x01FF0000 gives 0xFF0000. Negative system
  // colours are resolved through their Qt colour.
  if (color >= 0) return static_cast<COLORREF>(color) & 0xFFFFFF;
  const QColor qcolor = quarvel::platform::ToQColor(color);
  return RGB(static_cast<BYTE>(qcolor.red()), static_cast<BYTE>(qcolor.green()),
             static_cast<BYTE>(qcolor.blue()));
}

// --- TFont's platform font ---

TFont::~TFont() {
  ReleaseHandle();
}

// const because handle_ is mutable; the font's handle is released at destruction and when
// SetHandle adopts another font.
void TFont::ReleaseHandle() const {
  quarvel::platform::ReleaseObject(handle_);
  handle_ = nullptr;
}

void TFont::SetPitch(TFontPitch pitch) {
  pitch_ = pitch;
  Changed();
}

HFONT TFont::Handle() const {
  // A handle that is still a live object in the table is reused; otherwise a LOGFONTW is built
  // from the current fields.
  if (quarvel::platform::FindObject(handle_) != nullptr) return handle_;
  LOGFONTW lf{};
  lf.lfHeight = height_;
  lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style_.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style_.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charset_);
  lf.lfQuality = 2;
  // fpDefault leaves the pitch bits at 0.
  lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : 0;
  // At most LF_FACESIZE - 1 characters are copied, so the zero-initialised last element always
  // ends the face name; longer names are cut off.
  std::copy_n(name_.begin(), std::min<std::size_t>(name_.size(), LF_FACESIZE - 1), lf.lfFaceName);
  handle_ = CreateFontIndirectW(&lf);
  return handle_;
}

void TFont::SetHandle(HFONT font) {
  LOGFONTW lf{};
  // A font whose LOGFONTW cannot be read in full leaves the TFont unchanged.
  if (GetObjectW(font, sizeof lf, &lf) != sizeof lf) return;
  std::size_t length = 0;
  // The scan is bounded by LF_FACESIZE, so a face name without a terminator still ends.
  while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
    ++length;
  name_ = UnicodeString(lf.lfFaceName, length);
  height_ = lf.lfHeight;
  style_ = TFontStyles();
  // Any weight above FW_NORMAL counts as bold.
  if (lf.lfWeight > FW_NORMAL) style_ << fsBold;
  if (lf.lfItalic != 0) style_ << fsItalic;
  if (lf.lfUnderline != 0) style_ << fsUnderline;
  if (lf.lfStrikeOut != 0) style_ << fsStrikeOut;
  const int pitch = lf.lfPitchAndFamily & 3;
  pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  charset_ = lf.lfCharSet;
  // The old handle is released and `font` is kept as the handle, so Handle() returns it until it
  // is no longer in the table. OnChange is then called directly, without going through Changed().
  ReleaseHandle();
  handle_ = font;
  if (OnChange) OnChange();
}

// --- TPen ---

TPen::~TPen() {
  quarvel::platform::ReleaseObject(handle_);
}

void TPen::Changed() {
  // Dropping the handle makes the next Handle() build a pen from the new settings; OnChange lets
  // the canvas mark its pen for reselection.
  quarvel::platform::ReleaseObject(handle_);
  handle_ = nullptr;
  if (OnChange) OnChange();
}

void TPen::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // A negative width becomes 0.
  width_ = std::max(0, width);
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  style_ = style;
  Changed();
}

void TPen::SetMode(TPenMode mode) {
  mode_ = mode;
  Changed();
}

HPEN TPen::Handle() const {
  if (quarvel::platform::FindObject(handle_) == nullptr)
    handle_ = CreatePen(static_cast<int>(style_), width_, ColorToRGB(color_));
  return handle_;
}

// --- TBrush ---

TBrush::~TBrush() {
  quarvel::platform::ReleaseObject(handle_);
}

void TBrush::Changed() {
  quarvel::platform::ReleaseObject(handle_);
  handle_ = nullptr;
  if (OnChange) OnChange();
}

void TBrush::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  style_ = style;
  Changed();
}

HBRUSH TBrush::Handle() const {
  if (quarvel::platform::FindObject(handle_) != nullptr) return handle_;
  // bsClear uses the stock null brush instead of a solid brush, whatever the colour.
  handle_ = style_ == bsClear ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                              : CreateSolidBrush(ColorToRGB(color_));
  return handle_;
}

// --- TCanvas ---

TCanvas::TCanvas() {
  // The callbacks only mark the object stale; the Require* methods reselect it at the next drawing
  // call.
  pen_.OnChange = [this] { penValid_ = false; };
  brush_.OnChange = [this] { brushValid_ = false; };
  font_.OnChange = [this] { fontValid_ = false; };
}

TCanvas::~TCanvas() {
  Deselect();
}

// The stock objects replace the canvas's pen, brush and font in the context, so the context no
// longer holds them when they are destroyed or the canvas moves to another context.
void TCanvas::Deselect() {
  if (dc_ != nullptr) {
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  penValid_ = brushValid_ = fontValid_ = false;
}

void TCanvas::SetHandle(HDC dc) {
  // The same context keeps its current selections and validity flags.
  if (dc == dc_) return;
  Deselect();
  dc_ = dc;
}

HDC TCanvas::Handle() {
  RequirePen();
  RequireBrush();
  RequireFont();
  return dc_;
}

void TCanvas::RequirePen() {
  if (penValid_ || dc_ == nullptr) return;
  SelectObject(dc_, pen_.Handle());
  // Indexed by TPenMode, whose order pmNot, pmCopy, pmXor, pmNotXor matches this table.
  static constexpr int kModes[] = {R2_NOT, R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN};
  SetROP2(dc_, kModes[pen_.Mode()]);
  penValid_ = true;
}

void TCanvas::RequireBrush() {
  if (brushValid_ || dc_ == nullptr) return;
  SelectObject(dc_, brush_.Handle());
  SetBkColor(dc_, ColorToRGB(brush_.Color()));
  // A clear brush also makes text backgrounds transparent.
  SetBkMode(dc_, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
  brushValid_ = true;
}

void TCanvas::RequireFont() {
  if (fontValid_ || dc_ == nullptr) return;
  SelectObject(dc_, font_.Handle());
  SetTextColor(dc_, ColorToRGB(font_.Color()));
  fontValid_ = true;
}

TPoint TCanvas::PenPos() const {
  POINT position{};
  // `position` is zero-initialised, so it stays (0, 0) when there is no device context.
  GetCurrentPositionEx(dc_, &position);
  return position;
}

void TCanvas::MoveTo(int x, int y) {
  MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  RequirePen();
  RequireBrush();
  ::LineTo(dc_, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  RequirePen();
  RequireBrush();
  ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::FillRect(const TRect& r) {
  RequireBrush();
  // The null pen leaves no outline. The previous pen is put back, so the canvas's own pen stays
  // selected and penValid_ stays true.
  const HGDIOBJ previous = SelectObject(dc_, GetStockObject(NULL_PEN));
  ::Rectangle(dc_, r.Left, r.Top, r.Right + 1, r.Bottom + 1);
  SelectObject(dc_, previous);
}

void TCanvas::Polyline(const TPoint* points, int lastIndex) {
  RequirePen();
  RequireBrush();
  ::Polyline(dc_, points, lastIndex + 1);
}

void TCanvas::Polygon(const TPoint* points, int lastIndex) {
  RequirePen();
  RequireBrush();
  ::Polygon(dc_, points, lastIndex + 1);
}

void TCanvas::PolyBezierTo(const TPoint* points, int lastIndex) {
  RequirePen();
  RequireBrush();
  // A negative lastIndex draws nothing rather than passing a count of 0 or less converted to
  // DWORD.
  if (lastIndex >= 0) ::PolyBezierTo(dc_, points, static_cast<DWORD>(lastIndex + 1));
}

void TCanvas::TextOut(int x, int y, const UnicodeString& text) {
  RequireFont();
  RequireBrush();
  TextOutW(dc_, x, y, text.data(), static_cast<int>(text.size()));
  // The pen position moves to the end of the text, for example from x = 10 to 60 for a text 50
  // pixels wide.
  MoveToEx(dc_, x + TextExtent(text).cx, y, nullptr);
}

TSize TCanvas::TextExtent(const UnicodeString& text) {
  RequireFont();
  TSize size{};
  // `size` stays 0 x 0 when there is no device context.
  GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// --- TBitmap ---

struct TBitmap::State {
  // `pixels` owns the memory. `image` wraps it without a copy, so replacing `pixels` would leave
  // `image` pointing at freed memory unless it is rebuilt too.
  std::vector<std::uint32_t> pixels;
  QImage image;
  HDC dc = nullptr;
};

TBitmap::TBitmap() : state_(std::make_unique<State>()), canvas_(std::make_unique<TCanvas>()) {
  // The context is made on the empty image and is retargeted whenever the size changes.
  state_->dc = quarvel::platform::CreateImageDC(&state_->image);
  canvas_->SetHandle(state_->dc);
}

TBitmap::~TBitmap() {
  // The canvas goes first, so its Deselect runs while the device context still exists.
  canvas_.reset();
  quarvel::platform::DeleteImageDC(state_->dc);
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  // The context is detached before its image's buffer is replaced, and is attached again to the
  // new image at the end.
  quarvel::platform::RetargetDC(state_->dc, nullptr);
  // Every pixel starts as 0xFFFFFFFF, which is white.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
  const int commonWidth = std::min(width, width_);
  // Only the common area is copied. Going from 4 x 3 to 2 x 5 copies 2 pixels of rows 0 to 2, and
  // rows 3 and 4 stay white.
  for (int row = 0; row < std::min(height, height_); ++row)
    std::copy_n(state_->pixels.begin() + static_cast<std::ptrdiff_t>(row) * width_, commonWidth,
                pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
  state_->pixels = std::move(pixels);
  width_ = width;
  height_ = height;
  // The image reads the new buffer with a stride of width * 4 bytes. A zero side gives a null
  // image.
  state_->image = width > 0 && height > 0
                      ? QImage(reinterpret_cast<uchar*>(state_->pixels.data()), width, height,
                               static_cast<qsizetype>(width) * 4, QImage::Format_RGB32)
                      : QImage();
  quarvel::platform::RetargetDC(state_->dc, &state_->image);
}

void* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  // The offset counts 32-bit pixels: row 3 of a 10-pixel-wide bitmap starts 30 pixels, or 120
  // bytes, in.
  return state_->pixels.data() + static_cast<std::ptrdiff_t>(row) * width_;
}

const void* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  return state_->pixels.data() + static_cast<std::ptrdiff_t>(row) * width_;
}
