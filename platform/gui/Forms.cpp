// Forms over Qt top-level widgets, and icons.
#include "platform/gui/Forms.h"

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

// The form's window: routes the window system's show, hide and close to the form.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The form decides, and hides itself when the close is granted.
    event->ignore();
    form_.HandleCloseRequest();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (!event->spontaneous()) form_.HandleShown();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    if (QEventLoop* const loop = form_.State().modalLoop) loop->quit();
  }

 private:
  TForm& form_;
};

bool IsFixedSize(TFormBorderStyle style) {
  return style != bsSizeable && style != bsSizeToolWin;
}

}  // namespace

// --- TForm ---

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  auto* const widget = new FormWidget(*this);  // owned by State(), deleted with the control
  widget->resize(320, 240);
  State().widget = widget;
  AttachWidget(false);
  FontChanged();
  SetColor(clBtnFace);
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
}

TForm::~TForm() {
  if (OnDestroy) {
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
  return widget != nullptr ? widget->width() : 0;
}

int TForm::ClientHeight() const {
  const QWidget* const widget = State().widget;
  return widget != nullptr ? widget->height() : 0;
}

void TForm::SetClientWidth(int width) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const QSize size(std::max(width, 0), widget->height());
  if (IsFixedSize(borderStyle_)) widget->setFixedSize(size);
  widget->resize(size);
}

void TForm::SetClientHeight(int height) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const QSize size(widget->width(), std::max(height, 0));
  if (IsFixedSize(borderStyle_)) widget->setFixedSize(size);
  widget->resize(size);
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
  if (widget->windowState() & Qt::WindowMinimized) return wsMinimized;
  if (widget->windowState() & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  Qt::WindowStates states = widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == wsMinimized) states |= Qt::WindowMinimized;
  if (state == wsMaximized) states |= Qt::WindowMaximized;
  widget->setWindowState(states);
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
  if (IsFixedSize(borderStyle_)) {
    widget->setFixedSize(widget->size());
  } else {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (visible) widget->show();
}

void TForm::CentreOnScreen() {
  QWidget* const widget = State().widget;
  QScreen* const screen = QGuiApplication::primaryScreen();
  if (widget == nullptr || screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = widget->frameGeometry().size();
  widget->move(area.x() + (area.width() - frame.width()) / 2,
               area.y() + (area.height() - frame.height()) / 2);
}

void TForm::Show() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const bool centred = position_ == poScreenCenter || position_ == poDesktopCenter;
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
  return !Visible();
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    modalResult_ = mrNone;
    return;
  }
  if (State().modalLoop != nullptr && modalResult_ == mrNone) modalResult_ = mrCancel;
  if (QWidget* const widget = State().widget) widget->hide();
  if (Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return mrCancel;
  modalResult_ = mrNone;
  widget->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  State().modalLoop = &loop;
  Show();
  if (widget->isVisible() && modalResult_ == mrNone) loop.exec();
  State().modalLoop = nullptr;
  if (widget->isVisible()) widget->hide();
  widget->setWindowModality(Qt::NonModal);
  return modalResult_ != mrNone ? modalResult_ : mrCancel;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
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
  if (icon.availableSizes().isEmpty()) return false;
  state_->icon = icon;
  if (OnChange) OnChange();
  return true;
}

bool TIcon::Empty() const {
  return state_->icon.isNull();
}

int TIcon::Width() const {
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
