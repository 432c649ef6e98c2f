// Forms over Qt top-level widgets, and icons.
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QScreen>
#include <QShowEvent>

#include "platform/files/Paths.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace {

using quarvel::platform::ToQString;

// Declared ahead because FormWidget::setVisible calls it before its definition further down.
void PlaceOnDefaultMonitor(TForm& form);

// The form's window: routes the window system's show, hide and close to the form, and gives a
// form that is being shown the bounds and state it was given while hidden.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {}

  TForm& Form() const { return form_; }

  // Hiding records the outer frame's bounds and window state in the form's held state, so a hidden
  // form answers from them. Showing first moves the form onto its default monitor, applies the
  // held bounds to a normal window, shows it, applies them again and only then restores any held
  // minimised or maximised state.
  void setVisible(bool visible) override {
    // An unchanged visibility passes straight through and leaves the held state as it is.
    if (visible == isVisible()) {
      QWidget::setVisible(visible);
      return;
    }
    auto& held = form_.State().held;
    if (!visible) {
      // Hidden: the form answers from the bounds it had.
      const QRect frame = frameGeometry();
      held.position = frame.topLeft();
      held.positionSet = true;
      held.width = frame.width();
      held.height = frame.height();
      // frameGeometry is the outer frame, so both held sizes are marked as outer sizes, not client
      // ones.
      held.widthIsClient = held.heightIsClient = false;
      held.state = windowState();
      QWidget::setVisible(false);
      return;
    }
    PlaceOnDefaultMonitor(form_);
    const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized;
    // Minimised and maximised are cleared first so that the resize and move below act on the
    // normal geometry.
    setWindowState(windowState() & ~sized);
    ApplyHeldBounds();
    QWidget::setVisible(true);
    // Framed now: the outer size and position are exact with the real frame.
    ApplyHeldBounds();
    // Only the minimised and maximised bits come from the held state; the window's other state
    // bits stay as they are now.
    if (held.state & sized) setWindowState((windowState() & ~sized) | (held.state & sized));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Runs for every resize, including those ApplyHeldBounds makes while the form is being shown.
    if (form_.OnResize) form_.OnResize(&form_);
  }
  void closeEvent(QCloseEvent* event) override {
    // The form decides, and hides itself when the close is granted.
    event->ignore();
    form_.HandleCloseRequest();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Spontaneous show events from the window system do not run OnShow; only shows the program
    // makes do.
    if (!event->spontaneous()) form_.HandleShown();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    // Any hide, whatever caused it, ends a running ShowModal loop.
    if (QEventLoop* const loop = form_.State().modalLoop) loop->quit();
  }

 private:
  // The held outer size becomes a client size by taking off the frame's extra size, unless it was
  // stored as a client size; a negative result clamps to 0. Example: held width 340 as outer with
  // an extra width of 20 gives a client width of 320.
  void ApplyHeldBounds() {
    const auto& held = form_.State().held;
    const QSize extra = quarvel::platform::FrameExtra(*this);
    const QSize client(
        std::max(held.widthIsClient ? held.width : held.width - extra.width(), 0),
        std::max(held.heightIsClient ? held.height : held.height - extra.height(), 0));
    // A window whose minimum equals its maximum cannot be resized past those limits, so it gets
    // the new fixed size first.
    if (minimumSize() == maximumSize()) setFixedSize(client);
    resize(client);
    // Without a recorded position the window system keeps its own placement.
    if (held.positionSet) move(held.position);
  }

  TForm& form_;
};

// A form shown with a designed position moves onto the monitor its DefaultMonitor chooses.
void PlaceOnDefaultMonitor(TForm& form) {
  // Only a form with a designed position and a monitor choice other than the desktop moves.
  if (form.Position() != poDesigned || form.DefaultMonitor() == dmDesktop) return;
  const TMonitor* target = nullptr;
  switch (form.DefaultMonitor()) {
    case dmPrimary:
      target = Screen->Monitors(0);
      break;
    case dmMainForm:
      // With no main form, or when this form is the main form, the target stays null and the form
      // does not move.
      if (TForm* const main = Application->MainForm(); main != nullptr && main != &form)
        target = main->Monitor();
      break;
    case dmActiveForm:
      // An active window that is not a form's widget, or this form itself, leaves no target.
      if (auto* const active = dynamic_cast<FormWidget*>(QApplication::activeWindow());
          active != nullptr && &active->Form() != &form) {
        target = active->Form().Monitor();
      }
      break;
    case dmDesktop:
      break;
  }
  const TMonitor* const current = form.Monitor();
  // Monitors are compared by number; when either one is unknown the form stays put.
  if (target == nullptr || current == nullptr || target->MonitorNum() == current->MonitorNum())
    return;
  const int width = form.Width();
  const int height = form.Height();
  // The form keeps its offset from its current monitor's origin, carried over to the target.
  // Example: a form at Left 100 on a monitor at 0 moving to a monitor at 1920 gets 2020.
  int left = target->Left() + form.Left() - current->Left();
  int top = target->Top() + form.Top() - current->Top();
  // Clamped so the right edge stays inside the target, then so the left edge is not before it. A
  // form wider than the target therefore aligns with the target's left edge.
  left = std::max(std::min(left, target->Left() + target->Width() - width), target->Left());
  top = std::max(std::min(top, target->Top() + target->Height() - height), target->Top());
  form.SetBounds(left, top, width, height);
}

bool IsFixedSize(TFormBorderStyle style) {
  // Every style except the two sizeable ones counts as fixed, including bsNone and bsToolWindow.
  return style != bsSizeable && style != bsSizeToolWin;
}

}  // namespace

// --- TForm ---

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  auto* const widget = new FormWidget(*this);  // owned by State(), deleted with the control
  widget->resize(320, 240);
  State().widget = widget;
  // The held bounds are seeded so that a form that was never shown answers a 320 x 240 size and
  // the widget's initial position.
  State().held.position = widget->pos();
  State().held.width = 320;
  State().held.height = 240;
  AttachWidget(false);
  FontChanged();
  SetColor(clBtnFace);
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
}

TForm::~TForm() {
  if (OnDestroy) {
    // The handler is moved out and the member cleared before the call, so it runs at most once,
    // and a re-entry during the call finds no handler.
    const TNotifyEvent handler = std::move(OnDestroy);
    OnDestroy = nullptr;
    handler(this);
  }
  Application->FormDestroyed(this);
}

void TForm::SetCaption(const UnicodeString& caption) {
  caption_ = caption;
  if (QWidget* const widget = State().widget) widget->setWindowTitle(ToQString(caption));
}

int TForm::ClientWidth() const {
  const QWidget* const widget = State().widget;
  if (widget == nullptr) return 0;
  // A shown widget's own size is its client size; a hidden form uses the held size, less the
  // frame's extra width when that size was stored as an outer one.
  if (widget->isVisible()) return widget->width();
  const auto& held = State().held;
  return held.widthIsClient ? held.width
                            : held.width - quarvel::platform::FrameExtra(*widget).width();
}

int TForm::ClientHeight() const {
  const QWidget* const widget = State().widget;
  if (widget == nullptr) return 0;
  if (widget->isVisible()) return widget->height();
  const auto& held = State().held;
  return held.heightIsClient ? held.height
                             : held.height - quarvel::platform::FrameExtra(*widget).height();
}

void TForm::SetClientWidth(int width) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const QSize size(std::max(width, 0), widget->height());
  // Fixed-size styles also pin the minimum and maximum, otherwise the resize would be held within
  // the old limits.
  if (IsFixedSize(borderStyle_)) widget->setFixedSize(size);
  widget->resize(size);
  // Only a hidden form records the size as a client size for its next show; a shown form's bounds
  // are captured when it hides.
  if (!widget->isVisible()) {
    State().held.width = size.width();
    State().held.widthIsClient = true;
  }
}

void TForm::SetClientHeight(int height) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const QSize size(widget->width(), std::max(height, 0));
  if (IsFixedSize(borderStyle_)) widget->setFixedSize(size);
  widget->resize(size);
  if (!widget->isVisible()) {
    State().held.height = size.height();
    State().held.heightIsClient = true;
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  UpdateWindowFlags();
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
}

TWindowState TForm::WindowState() const {
  const QWidget* const widget = State().widget;
  if (widget == nullptr) return wsNormal;
  // A hidden form answers the state held from its last hide or from SetWindowState.
  const Qt::WindowStates states = widget->isVisible() ? widget->windowState() : State().held.state;
  if (states & Qt::WindowMinimized) return wsMinimized;
  if (states & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const bool visible = widget->isVisible();
  const Qt::WindowStates current = visible ? widget->windowState() : State().held.state;
  // Both bits are cleared and at most one is set again; wsNormal sets neither, and other state
  // bits are kept.
  Qt::WindowStates states = current & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == wsMinimized) states |= Qt::WindowMinimized;
  if (state == wsMaximized) states |= Qt::WindowMaximized;
  // A hidden form gets its state when shown.
  if (visible) {
    widget->setWindowState(states);
  } else {
    State().held.state = states;
  }
}

TMonitor* TForm::Monitor() const {
  // The monitor is chosen from the outer frame's rectangle.
  return Screen->MonitorFromRect(TRect(Left(), Top(), Left() + Width(), Top() + Height()));
}

void TForm::UpdateWindowFlags() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  Qt::WindowFlags flags;
  switch (borderStyle_) {
    case bsDialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case bsSingle:
      flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
              Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
      break;
    case bsNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      flags = Qt::Tool;
      break;
    case bsSizeable:
    default:
      flags = Qt::Window;
      break;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Changing the flags hides a window; show it again where it was.
  const bool visible = widget->isVisible();
  widget->setWindowFlags(flags);
  // Fixed styles freeze the current size; sizeable ones lift any limits set before.
  if (IsFixedSize(borderStyle_)) {
    widget->setFixedSize(widget->size());
  } else {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Only a form that was visible before the flag change is shown again.
  if (visible) widget->show();
}

void TForm::CentreOnScreen() {
  QWidget* const widget = State().widget;
  QScreen* const screen = QGuiApplication::primaryScreen();
  if (widget == nullptr || screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // Uses the primary screen's available area and the outer size. Example: an area of 1920 x 1040
  // at the origin and a 400 x 300 form give 760, 370; a form larger than the area gets a position
  // before the area's origin.
  const QPoint position(area.x() + (area.width() - Width()) / 2,
                        area.y() + (area.height() - Height()) / 2);
  if (widget->isVisible()) {
    widget->move(position);
  } else {
    State().held.position = position;
    State().held.positionSet = true;
  }
}

void TForm::Show() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const bool centred = position_ == poScreenCenter || position_ == poDesktopCenter;
  // The first pass stores the position in the held state, so the window appears centred when
  // setVisible applies it.
  if (centred) CentreOnScreen();
  widget->show();
  // The frame is known once the window is shown: centre again with it.
  if (centred) CentreOnScreen();
  widget->raise();
  widget->activateWindow();
}

void TForm::HandleShown() {
  if (OnShow) OnShow(this);
}

bool TForm::HandleCloseRequest() {
  Close();
  // True when the form ended up hidden, that is, when the close was granted.
  return !Visible();
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    // A refusal clears the modal result, so a SetModalResult that called Close does not end the
    // modal loop later.
    modalResult_ = mrNone;
    return;
  }
  // A modal form closed without a result reports mrCancel.
  if (State().modalLoop != nullptr && modalResult_ == mrNone) modalResult_ = mrCancel;
  if (QWidget* const widget = State().widget) widget->hide();
  // Closing the main form terminates the application, even when it is shown modally.
  if (Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return mrCancel;
  modalResult_ = mrNone;
  widget->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // The pointer lets hideEvent quit the loop when the form is hidden.
  State().modalLoop = &loop;
  Show();
  // When Show already ended with the form hidden or a result set (for example by OnShow),
  // hideEvent has run, so exec would never return; the loop is skipped.
  if (widget->isVisible() && modalResult_ == mrNone) loop.exec();
  State().modalLoop = nullptr;
  if (widget->isVisible()) widget->hide();
  widget->setWindowModality(Qt::NonModal);
  // No result means mrCancel.
  return modalResult_ != mrNone ? modalResult_ : mrCancel;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  // Outside a modal loop the result is only stored.
  if (result != mrNone && State().modalLoop != nullptr) Close();
}

void TForm::FontChanged() {
  TControl::FontChanged();
  // Children that never had a font of their own follow the form's, as Qt propagates it.
}

// --- TIcon ---

TIcon::TIcon() : state_(std::make_unique<State>()) {}
TIcon::~TIcon() = default;

bool TIcon::LoadFromFile(const UnicodeString& fileName) {
  if (!quarvel::platform::EnsureGui()) return false;
  const QString hostPath = QString::fromStdString(quarvel::platform::HostPath(fileName));
  if (hostPath.isEmpty()) return false;
  QImageReader reader(hostPath);
  if (!reader.canRead()) return false;
  QIcon icon;
  // Every image of the file (an .ico holds several sizes).
  do {
    const QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
  } while (reader.jumpToNextImage());
  // When no image could be read, the icon keeps its old images and OnChange is not called.
  if (icon.availableSizes().isEmpty()) return false;
  state_->icon = icon;
  if (OnChange) OnChange();
  return true;
}

bool TIcon::Empty() const {
  return state_->icon.isNull();
}

int TIcon::Width() const {
  // The widest and the tallest images are taken separately: an icon with 16 x 32 and 32 x 16
  // images reports 32 x 32.
  int width = 0;
  for (const QSize& size : state_->icon.availableSizes())
    width = std::max(width, size.width());
  return width;
}

int TIcon::Height() const {
  int height = 0;
  for (const QSize& size : state_->icon.availableSizes())
    height = std::max(height, size.height());
  return height;
}
