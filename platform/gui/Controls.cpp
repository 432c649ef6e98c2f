// Controls over Qt Widgets: the control base, fonts, label, button, progress bar, list box and
// timer.
#include "platform/gui/Controls.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

// Frame size is the outer frame geometry minus the client size. It is measured only on a created,
// visible window; in any other case the value from the last such window is returned.
QSize FrameExtra(const QWidget& window) {
  // The last frame seen on any window: a form not yet shown will most likely get the same.
  static QSize lastSeen;
  if (window.testAttribute(Qt::WA_WState_Created) && window.isVisible()) {
    lastSeen = window.frameGeometry().size() - window.size();
  }
  return lastSeen;
}

QColor ToQColor(TColor color) {
  if (color == clDefault) return QColor();
  // A non-negative colour is 0x00BBGGRR. The low byte is red, the next byte green and the third
  // byte blue, so 0x0000FF gives pure red.
  if (color >= 0) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  EnsureGui();
  const QPalette palette = QApplication::palette();
  // A negative colour is a system colour. Its low byte selects a role in the application palette,
  // and an unknown index falls back to the button-face role.
  switch (color & 0xFF) {
    case 0x05:  // window background
      return palette.color(QPalette::Base);
    case 0x08:  // window text
      return palette.color(QPalette::WindowText);
    case 0x12:  // button text
      return palette.color(QPalette::ButtonText);
    case 0x0F:  // button face
    default:
      return palette.color(QPalette::Window);
  }
}

}  // namespace quarvel::platform

namespace {

using quarvel::platform::ControlState;
using quarvel::platform::FromQString;
using quarvel::platform::ToQString;

QFont ToQFont(const TFont& font) {
  QFont qfont(ToQString(font.Name()));
  // A height of 0 leaves the default size of the face. Otherwise the absolute value is used as
  // pixels, so -11 gives 11 px.
  if (font.Height() != 0) qfont.setPixelSize(std::abs(font.Height()));
  qfont.setBold(font.Style().Contains(fsBold));
  qfont.setItalic(font.Style().Contains(fsItalic));
  qfont.setUnderline(font.Style().Contains(fsUnderline));
  qfont.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return qfont;
}

// Caption of a progress bar as a QProgressBar format. The bar replaces "%p", "%v" and "%m" and
// knows no escape, so a zero-width space keeps such a pair of the caption literal.
QString LiteralFormat(const UnicodeString& caption) {
  QString format = ToQString(caption);
  // Example: the caption "%p done" becomes "%", U+200B, "p done". The bar then finds no "%p" pair
  // to substitute and shows the text as it is.
  for (const char16_t letter : {u'p', u'v', u'm'}) {
    format.replace(QString(u'%') + QChar(letter), QString(u'%') + QChar(0x200B) + QChar(letter));
  }
  return format;
}

// Painting a label or a bar costs far more than a step of a job that changes it once per file,
// and Qt repaints at once on most changes: the widget follows the state at most every 40 ms,
// and a pending refresh always shows the last state.
void RefreshAtMostEvery40Ms(QWidget* widget, std::chrono::steady_clock::time_point& refreshedAt,
                            bool& pending, bool now, const std::function<void()>& refresh) {
  constexpr std::chrono::milliseconds kRefreshInterval{40};
  const auto time = std::chrono::steady_clock::now();
  // Either the caller asks for an immediate refresh, or 40 ms have passed since the last one; in
  // both cases the refresh runs at once.
  if (now || time - refreshedAt >= kRefreshInterval) {
    refresh();
    return;
  }
  // When a refresh is already scheduled, it reads the state at the moment it fires, so this change
  // is covered. Example: after a refresh at t=0, a change at t=10 schedules one for t=40, and a
  // change at t=20 returns here.
  if (pending || widget == nullptr) return;
  pending = true;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshInterval -
                                                                          (time - refreshedAt));
  // At least 1 ms is waited. The timer is bound to the widget as its context, so it does not fire
  // once the widget is destroyed.
  QTimer::singleShot(std::max(wait, std::chrono::milliseconds(1)), widget, [&pending, refresh] {
    pending = false;
    refresh();
  });
}

}  // namespace

// --- TFont ---

void TFont::SetName(const UnicodeString& name) {
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  height_ = height;
  Changed();
}

int TFont::Size() const {
  // Height is pixels at 96 dpi, and this converts it to points: -11 gives 11 * 72 / 96 = 8.25,
  // which rounds to 8.
  return static_cast<int>(std::lround(-static_cast<double>(height_) * 72.0 / 96.0));
}

void TFont::SetSize(int points) {
  // Points are converted back to pixels: 8 gives 8 * 96 / 72 = 10.67, which rounds to 11 and is
  // stored as -11.
  height_ = -static_cast<int>(std::lround(points * 96.0 / 72.0));
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TFont::Changed() const {
  // The cached handle is dropped before listeners run, so anything they draw or measure uses the
  // new font.
  ReleaseHandle();
  if (OnChange) OnChange();
}

// --- TControl ---

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), state_(std::make_unique<ControlState>()) {
  // A control cannot exist without a widget, so the control is not built at all when the GUI
  // cannot be started.
  if (!quarvel::platform::EnsureGui()) {
    throw std::runtime_error(
        "No window can be made: the program's application object is not a "
        "QApplication");
  }
  DefineTextProperty(
      u"Hint", [this] { return hint_; }, [this](const UnicodeString& text) { SetHint(text); });
}

TControl::~TControl() {
  // Components first: their widgets may live inside this one.
  DestroyComponents();
  delete state_->widget.data();
}

void TControl::AttachWidget(bool placeInOwner) {
  // From here on, every change to the font is applied to the widget. Forms pass false so that they
  // stay top-level windows.
  font_.OnChange = [this] { FontChanged(); };
  if (!placeInOwner) return;
  if (auto* const owner = dynamic_cast<TControl*>(Owner())) SetParent(owner);
}

void TControl::SetParent(TControl* parent) {
  parent_ = parent;
  QWidget* const widget = state_->widget;
  if (widget == nullptr) return;
  // The geometry is saved and put back because it is taken relative to the parent.
  const QRect geometry = widget->geometry();
  widget->setParent(parent != nullptr ? parent->State().widget.data() : nullptr);
  widget->setGeometry(geometry);
  // Qt hides a widget whose parent changes, so a widget placed in a parent is shown again.
  if (parent != nullptr) widget->show();
}

int TControl::Left() const {
  const QWidget* const widget = state_->widget;
  if (widget == nullptr) return 0;
  if (!widget->isWindow()) return widget->x();
  // For a window, the position includes the frame while the window is shown. A hidden window
  // reports what SetBounds last stored for it.
  return widget->isVisible() ? widget->frameGeometry().x() : state_->held.position.x();
}

int TControl::Top() const {
  const QWidget* const widget = state_->widget;
  if (widget == nullptr) return 0;
  if (!widget->isWindow()) return widget->y();
  return widget->isVisible() ? widget->frameGeometry().y() : state_->held.position.y();
}

int TControl::Width() const {
  const QWidget* const widget = state_->widget;
  if (widget == nullptr) return 0;
  if (!widget->isWindow()) return widget->width();
  if (widget->isVisible()) return widget->frameGeometry().width();
  const auto& held = state_->held;
  // A stored client width gets the frame added. Example: a client width of 400 with a 16 px frame
  // reports 416.
  return held.widthIsClient ? held.width + quarvel::platform::FrameExtra(*widget).width()
                            : held.width;
}

int TControl::Height() const {
  const QWidget* const widget = state_->widget;
  if (widget == nullptr) return 0;
  if (!widget->isWindow()) return widget->height();
  if (widget->isVisible()) return widget->frameGeometry().height();
  const auto& held = state_->held;
  return held.heightIsClient ? held.height + quarvel::platform::FrameExtra(*widget).height()
                             : held.height;
}

void TControl::SetLeft(int left) {
  // Each single setter passes the other three values as they are read now, so every change of one
  // value goes through SetBounds.
  SetBounds(left, Top(), Width(), Height());
}
void TControl::SetTop(int top) {
  SetBounds(Left(), top, Width(), Height());
}
void TControl::SetWidth(int width) {
  SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
  SetBounds(Left(), Top(), Width(), height);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  QWidget* const widget = state_->widget;
  if (widget == nullptr) return;
  if (!widget->isWindow()) {
    widget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    return;
  }
  // The frame adds to the client size; it is known once the window system framed the form.
  const QSize extra = quarvel::platform::FrameExtra(*widget);
  // Outer sizes become client sizes by removing the frame. Example: 416x300 with a 16x39 frame
  // gives 400x261; negative results become 0.
  const QSize client(std::max(width - extra.width(), 0), std::max(height - extra.height(), 0));
  // A form whose minimum and maximum sizes are equal is fixed-size. It is re-fixed at the new
  // size, because resize alone cannot leave those limits.
  const bool fixed = widget->minimumSize() == widget->maximumSize();
  if (!widget->isVisible()) {
    // Kept exactly as given until the form is shown.
    auto& held = state_->held;
    held.position = QPoint(left, top);
    held.positionSet = true;
    held.width = width;
    held.height = height;
    // The flags mark the stored width and height as outer sizes, so Width and Height return them
    // without adding a frame.
    held.widthIsClient = held.heightIsClient = false;
    if (fixed) widget->setFixedSize(client);
    widget->resize(client);
    return;
  }
  // A maximized or minimized window takes the new bounds as its normal ones and keeps its
  // state, on the monitor the new bounds lie on.
  const Qt::WindowStates states = widget->windowState();
  const Qt::WindowStates sized = states & (Qt::WindowMinimized | Qt::WindowMaximized);
  // The maximized and minimized states are cleared so that move and resize act on the normal
  // geometry. The other state bits are kept, and the full state is restored afterwards.
  if (sized) widget->setWindowState(states & ~sized);
  widget->move(left, top);
  if (fixed) widget->setFixedSize(client);
  widget->resize(client);
  if (sized) widget->setWindowState(states);
}

bool TControl::Visible() const {
  const QWidget* const widget = state_->widget;
  if (widget == nullptr) return false;
  // A child reports its own shown flag, so it can read true while its parent is hidden. A window
  // reports whether it is actually on screen.
  return widget->isWindow() ? widget->isVisible() : !widget->isHidden();
}

void TControl::SetVisible(bool visible) {
  if (QWidget* const widget = state_->widget) widget->setVisible(visible);
}

bool TControl::Enabled() const {
  // The control's own state, whatever its parent's.
  const QWidget* const widget = state_->widget;
  // WA_ForceDisabled is set only by disabling this widget itself. A child of a disabled parent
  // therefore still reads as enabled.
  return widget != nullptr && !widget->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled) {
  if (QWidget* const widget = state_->widget) widget->setEnabled(enabled);
}

void TControl::SetHint(const UnicodeString& hint) {
  hint_ = hint;
  if (QWidget* const widget = state_->widget) widget->setToolTip(ToQString(hint));
}

void TControl::SetColor(TColor color) {
  color_ = color;
  QWidget* const widget = state_->widget;
  // The colour is always stored, but only a top-level window gets a painted background; other
  // controls keep just the value.
  if (widget == nullptr || !widget->isWindow()) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, quarvel::platform::ToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  // Qt keeps one focus chain per window: rebuild it among this control's siblings.
  if (parent_ == nullptr) return;
  std::vector<TControl*> siblings;
  for (int i = 0; i < parent_->ComponentCount(); ++i) {
    auto* const control = dynamic_cast<TControl*>(parent_->Components(i));
    // Only controls shown in the same parent, with a tab order of 0 or more and with a widget,
    // take part in the chain.
    if (control != nullptr && control->Parent() == parent_ && control->tabOrder_ >= 0 &&
        control->State().widget != nullptr) {
      siblings.push_back(control);
    }
  }
  // The sort is stable, so controls with equal orders keep the order of the owner's component
  // list. Orders 2, 0, 1 give the chain 0 → 1 → 2.
  std::stable_sort(siblings.begin(), siblings.end(), [](const TControl* a, const TControl* b) {
    return a->tabOrder_ < b->tabOrder_;
  });
  for (std::size_t i = 1; i < siblings.size(); ++i) {
    QWidget::setTabOrder(siblings[i - 1]->State().widget, siblings[i]->State().widget);
  }
}

void TControl::Repaint() {
  if (QWidget* const widget = state_->widget) widget->repaint();
}

void TControl::FontChanged() {
  // The flag is set even when there is no widget, because the font was changed here either way.
  fontSet_ = true;
  QWidget* const widget = state_->widget;
  if (widget == nullptr) return;
  widget->setFont(ToQFont(font_));
  QPalette palette = widget->palette();
  const QColor color = quarvel::platform::ToQColor(font_.Color());
  // The same colour is set on the three text roles, so labels, buttons and item views all draw in
  // the font colour. clDefault gives an invalid colour.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// --- TLabel ---

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  auto* const label = new QLabel;  // owned by State(), deleted with the control
  // Plain text keeps a caption such as "<b>" from being taken as rich-text markup.
  label->setTextFormat(Qt::PlainText);
  State().widget = label;
  AttachWidget();
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
}

void TLabel::SetCaption(const UnicodeString& caption) {
  caption_ = caption;
  // A label that sizes itself must know its size at once.
  RefreshAtMostEvery40Ms(State().widget, refreshedAt_, refreshPending_, autoSize_,
                         [this] { Refresh(); });
}

void TLabel::Refresh() {
  // Recording the time here means both the immediate path and the timer path feed the 40 ms
  // throttle.
  refreshedAt_ = std::chrono::steady_clock::now();
  auto* const label = qobject_cast<QLabel*>(State().widget.data());
  if (label == nullptr) return;
  label->setText(ToQString(caption_));
  // The label is resized only when AutoSize is on; otherwise it keeps the size it was given.
  if (autoSize_) label->adjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  // Turning AutoSize on resizes the label to its current caption at once. Turning it off keeps the
  // size it has.
  if (autoSize_) Refresh();
}

// --- TButton ---

TButton::TButton(TComponent* AOwner) : TControl(AOwner) {
  auto* const button = new QPushButton;  // owned by State(), deleted with the control
  // User clicks go through Click, so the enabled check and the modal result apply to them as well.
  QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
  State().widget = button;
  AttachWidget();
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
}

void TButton::SetCaption(const UnicodeString& caption) {
  caption_ = caption;
  if (auto* const button = qobject_cast<QPushButton*>(State().widget.data())) {
    button->setText(ToQString(caption));
  }
}

void TButton::Click() {
  if (!Enabled()) return;
  if (OnClick) OnClick(this);
  if (modalResult_ == mrNone) return;
  // The result goes to the nearest form among the ancestors. A button with no form above it gives
  // its result to nobody.
  for (TControl* control = Parent(); control != nullptr; control = control->Parent()) {
    if (auto* const form = dynamic_cast<TForm*>(control)) {
      form->SetModalResult(modalResult_);
      break;
    }
  }
}

// --- TProgressBar ---

TProgressBar::TProgressBar(TComponent* AOwner) : TControl(AOwner) {
  auto* const bar = new QProgressBar;  // owned by State(), deleted with the control
  bar->setTextVisible(true);
  bar->setAlignment(Qt::AlignCenter);
  State().widget = bar;
  AttachWidget();
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
  // This computes the initial percentage and pushes the default 0..100 range to the widget.
  Update();
}

void TProgressBar::SetMin(int min) {
  min_ = min;
  // Example: with 0..100 at 50, SetMin(150) raises Max to 150 and Position to 150.
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Update();
}

void TProgressBar::SetMax(int max) {
  max_ = max;
  // Example: with 0..100 at 50, SetMax(-5) lowers Min and Position to -5.
  min_ = std::min(min_, max_);
  position_ = std::clamp(position_, min_, max_);
  Update();
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Update();
}

void TProgressBar::SetCaption(const UnicodeString& caption) {
  caption_ = caption;
  if (auto* const bar = qobject_cast<QProgressBar*>(State().widget.data())) {
    // The format is set directly, without the 40 ms throttle. With ShowPercentage on, the next
    // change of the range or position replaces this caption.
    bar->setFormat(LiteralFormat(caption_));
  }
}

void TProgressBar::SetShowPercentage(bool show) {
  showPercentage_ = show;
  Update();
}

void TProgressBar::Update() {
  if (showPercentage_) {
    // The arithmetic is done in long long so that Max - Min cannot overflow int. Example: 10..60
    // at 35 gives 25 * 100 / 50 = 50, shown as "50%".
    const long long range = static_cast<long long>(max_) - min_;
    const long long done = static_cast<long long>(position_) - min_;
    const long long percent = range > 0 ? done * 100 / range : 0;
    caption_ = quarvel::AsciiToUnicode(std::to_string(percent) + "%");
  }
  RefreshAtMostEvery40Ms(State().widget, refreshedAt_, refreshPending_, false,
                         [this] { Refresh(); });
}

void TProgressBar::Refresh() {
  refreshedAt_ = std::chrono::steady_clock::now();
  auto* const bar = qobject_cast<QProgressBar*>(State().widget.data());
  if (bar == nullptr) return;
  // An empty range would make Qt draw a busy bar: show an empty one instead.
  if (max_ > min_) {
    bar->setRange(min_, max_);
    bar->setValue(position_);
  } else {
    bar->setRange(0, 1);
    bar->setValue(0);
  }
  bar->setFormat(LiteralFormat(caption_));
}

// --- TListBox ---

// The list box's lines: kept here and mirrored into the widget line by line.
class TListBox::ListItems : public TStrings {
 public:
  explicit ListItems(TListBox& owner) : owner_(owner) {}
  int Count() const override { return lines_.Count(); }
  UnicodeString Strings(int index) const override { return lines_.Strings(index); }
  void SetStrings(int index, const UnicodeString& text) override {
    lines_.SetStrings(index, text);
    // The widget row at `index` is expected to exist, because every Insert is mirrored into the
    // widget.
    if (QListWidget* const list = Widget()) list->item(index)->setText(ToQString(text));
  }
  void Insert(int index, const UnicodeString& text) override {
    lines_.Insert(index, text);
    if (QListWidget* const list = Widget()) list->insertItem(index, ToQString(text));
  }
  void Delete(int index) override {
    lines_.Delete(index);
    // takeItem only removes the row, so the item it returns is deleted here.
    if (QListWidget* const list = Widget()) delete list->takeItem(index);
  }
  void Clear() override {
    lines_.Clear();
    if (QListWidget* const list = Widget()) list->clear();
  }

 private:
  QListWidget* Widget() const { return qobject_cast<QListWidget*>(owner_.State().widget.data()); }

  TListBox& owner_;
  TStringList lines_;
};

TListBox::TListBox(TComponent* AOwner)
    : TControl(AOwner), items_(std::make_unique<ListItems>(*this)) {
  State().widget = new QListWidget;  // owned by State(), deleted with the control
  AttachWidget();
  DefineStringsProperty(u"Items", items_.get());
}

TListBox::~TListBox() = default;

TStrings* TListBox::Items() {
  return items_.get();
}
const TStrings* TListBox::Items() const {
  return items_.get();
}

int TListBox::ItemIndex() const {
  const auto* const list = qobject_cast<const QListWidget*>(State().widget.data());
  return list != nullptr ? list->currentRow() : -1;
}

void TListBox::SetItemIndex(int index) {
  if (auto* const list = qobject_cast<QListWidget*>(State().widget.data())) {
    // An index outside the lines clears the selection, as for the combo box.
    list->setCurrentRow(index >= 0 && index < items_->Count() ? index : -1);
  }
}

// --- TTimer ---

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner), state_(std::make_unique<quarvel::platform::TimerState>()) {
  quarvel::platform::EnsureGui();
  // The tick handler reads OnTimer at each tick, so it can be set or changed after construction.
  QObject::connect(&state_->timer, &QTimer::timeout, [this] {
    if (OnTimer) OnTimer(this);
  });
  Update();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0) {
    // Calling start on a running timer restarts it, so changing the interval starts a full new
    // period. An interval of 0 or less stops the timer.
    state_->timer.start(interval_);
  } else {
    state_->timer.stop();
  }
}
