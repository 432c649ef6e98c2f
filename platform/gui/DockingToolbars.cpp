// Docks, toolbars and dockable panels over Qt widgets: a dock is a plain widget on its form that
// lays its windows out itself; a toolbar is a QToolBar, a panel a framed widget with a title;
// a floating window lives in a tool window of its own.
#include "platform/gui/DockingToolbars.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

// The floating tool window of a dockable window.
struct DockableState {
  QPointer<QWidget> toolWindow;
  bool placing = false;  // the platform itself moves or resizes the tool window
};

}  // namespace quarvel::platform

namespace {

using quarvel::platform::ToQString;

// Every dockable window alive, so that a dock going away can be forgotten by all of them (a
// window may be docked on another form than its own). GUI thread only.
std::vector<TTBCustomDockableWindow*>& LiveWindows() {
  static std::vector<TTBCustomDockableWindow*> windows;
  return windows;
}

// Calls back on the events of another object.
class EventWatcher : public QObject {
 public:
  EventWatcher(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> handler_;
};

TForm* FormOf(const TComponent* component) {
  for (TComponent* owner = component->Owner(); owner != nullptr; owner = owner->Owner()) {
    if (auto* const form = dynamic_cast<TForm*>(owner)) return form;
  }
  return nullptr;
}

bool Horizontal(TTBDockPosition position) {
  return position == dpTop || position == dpBottom;
}

// Lays out the docks of a form along its edges, in component order.
void ArrangeDocksOf(TForm& form) {
  QWidget* const formWidget = form.State().widget;
  if (formWidget == nullptr) return;
  QRect free(0, 0, formWidget->width(), formWidget->height());
  const auto thickness = [](TTBDock* dock) {
    QWidget* const widget = dock->State().widget;
    return Horizontal(dock->Position()) ? widget->height() : widget->width();
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
      auto* const dock = dynamic_cast<TTBDock*>(form.Components(i));
      if (dock == nullptr || dock->State().widget == nullptr) continue;
      if ((pass == 0) != Horizontal(dock->Position())) continue;
      QWidget* const widget = dock->State().widget;
      const int size = thickness(dock);
      switch (dock->Position()) {
        case dpTop:
          widget->setGeometry(free.x(), free.y(), free.width(), size);
          free.setTop(free.top() + size);
          break;
        case dpBottom:
          widget->setGeometry(free.x(), free.bottom() + 1 - size, free.width(), size);
          free.setBottom(free.bottom() - size);
          break;
        case dpLeft:
          widget->setGeometry(free.x(), free.y(), size, free.height());
          free.setLeft(free.left() + size);
          break;
        case dpRight:
          widget->setGeometry(free.right() + 1 - size, free.y(), size, free.height());
          free.setRight(free.right() - size);
          break;
      }
    }
  }
}

// A double click on a toolbar or a panel title floats the window or docks it back.
void WatchDoubleClicks(QWidget* widget, TTBCustomDockableWindow* window) {
  widget->installEventFilter(new EventWatcher(widget, [window](QObject*, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    if (window->Floating()) {
      if (window->CurrentDock() == nullptr) window->SetCurrentDock(window->LastDock());
      if (window->CurrentDock() != nullptr) window->SetFloating(false);
    } else {
      window->SetFloating(true);
    }
    return true;
  }));
}

}  // namespace

// --- TTBDock ---

TTBDock::TTBDock(TComponent* AOwner) : TControl(AOwner) {
  auto* const widget = new QWidget;  // owned by State(), deleted with the control
  widget->resize(0, 0);
  State().widget = widget;
  AttachWidget();
  if (TForm* const form = FormOf(this)) {
    // The form's size decides the docks' lengths.
    QWidget* const formWidget = form->State().widget;
    formWidget->installEventFilter(new EventWatcher(widget, [form](QObject*, QEvent* event) {
      if (event->type() == QEvent::Resize || event->type() == QEvent::Show) ArrangeDocksOf(*form);
      return false;
    }));
  }
  Arrange();
}

TTBDock::~TTBDock() {
  for (TTBCustomDockableWindow* const window : LiveWindows())
    window->ForgetDock(this);
  docked_.clear();
  if (TForm* const form = FormOf(this)) {
    if (QWidget* const widget = State().widget) widget->resize(0, 0);
    ArrangeDocksOf(*form);
  }
}

void TTBDock::SetPosition(TTBDockPosition position) {
  position_ = position;
  Arrange();
}

TTBCustomDockableWindow* TTBDock::Docked(int index) const {
  if (index < 0 || index >= DockedCount()) return nullptr;
  return docked_[static_cast<std::size_t>(index)];
}

void TTBDock::Attach(TTBCustomDockableWindow* window) {
  if (std::find(docked_.begin(), docked_.end(), window) == docked_.end()) docked_.push_back(window);
  window->State().widget->setParent(State().widget);
  window->State().widget->show();
  Arrange();
}

void TTBDock::Detach(TTBCustomDockableWindow* window) {
  docked_.erase(std::remove(docked_.begin(), docked_.end(), window), docked_.end());
  Arrange();
}

void TTBDock::Arrange() {
  QWidget* const widget = State().widget;
  if (widget == nullptr) return;
  const bool horizontal = Horizontal(position_);
  // Rows in increasing DockRow; in a row, windows by DockPos.
  std::map<int, std::vector<TTBCustomDockableWindow*>> rows;
  for (TTBCustomDockableWindow* const window : docked_)
    rows[window->DockRow()].push_back(window);
  const bool farSide = position_ == dpBottom || position_ == dpRight;
  std::vector<std::pair<std::vector<TTBCustomDockableWindow*>, int>> laid;  // row, thickness
  int total = 0;
  for (auto& [row, windows] : rows) {
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto* a, const auto* b) { return a->DockPos() < b->DockPos(); });
    int thickness = 0;
    for (const auto* window : windows) {
      int width = 0;
      int height = 0;
      window->DockedSize(width, height);
      thickness = std::max(thickness, horizontal ? height : width);
    }
    laid.emplace_back(windows, thickness);
    total += thickness;
  }
  // The dock's thickness follows its rows; its length is set by the form's layout.
  const int before = horizontal ? widget->height() : widget->width();
  if (horizontal) {
    widget->resize(widget->width(), total);
  } else {
    widget->resize(total, widget->height());
  }
  // Rows run from the form's edge inwards.
  int across = farSide ? total : 0;
  for (auto& [windows, thickness] : laid) {
    if (farSide) across -= thickness;
    int along = 0;
    for (TTBCustomDockableWindow* const window : windows) {
      int width = 0;
      int height = 0;
      window->DockedSize(width, height);
      along = std::max(along, window->DockPos());
      QWidget* const child = window->State().widget;
      if (horizontal) {
        child->setGeometry(along, across, width, thickness);
        along += width;
      } else {
        child->setGeometry(across, along, thickness, height);
        along += height;
      }
    }
    if (!farSide) across += thickness;
  }
  if (TForm* const form = FormOf(this)) ArrangeDocksOf(*form);
  if (total != before && OnResize) OnResize(this);
}

// --- TTBCustomDockableWindow ---

TTBCustomDockableWindow::TTBCustomDockableWindow(TComponent* AOwner)
    : TControl(AOwner), dockable_(std::make_unique<quarvel::platform::DockableState>()) {
  LiveWindows().push_back(this);
  DefineTextProperty(
      u"Caption", [this] { return caption_; },
      [this](const UnicodeString& text) { SetCaption(text); });
}

TTBCustomDockableWindow::~TTBCustomDockableWindow() {
  auto& windows = LiveWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  if (currentDock_ != nullptr && !floating_) currentDock_->Detach(this);
  // The widget leaves the tool window before that goes; the control deletes the widget.
  if (QWidget* const widget = State().widget) widget->setParent(nullptr);
  delete dockable_->toolWindow.data();
}

void TTBCustomDockableWindow::AttachDockable() {
  AttachWidget(false);
  QWidget* const widget = State().widget;
  widget->hide();
  // The tool window of a floating window: moving or resizing it is remembered.
  auto* const tool = new QWidget(nullptr, Qt::Tool);  // deleted in the destructor
  auto* const layout = new QVBoxLayout(tool);
  layout->setContentsMargins(0, 0, 0, 0);
  tool->installEventFilter(new EventWatcher(tool, [this, tool](QObject*, QEvent* event) {
    if (dockable_->placing || !tool->isVisible()) return false;
    if (event->type() == QEvent::Move) {
      floatingPosition_ = TPoint(tool->frameGeometry().x(), tool->frameGeometry().y());
    } else if (event->type() == QEvent::Resize) {
      SetFloatingClientSize(tool->width());
    } else if (event->type() == QEvent::Close) {
      // Closing the tool window docks the window back where it can go.
      if (currentDock_ == nullptr) SetCurrentDock(lastDock_ != nullptr ? lastDock_ : defaultDock_);
      if (currentDock_ != nullptr) SetFloating(false);
      event->ignore();
      return true;
    }
    return false;
  }));
  dockable_->toolWindow = tool;
  WatchDoubleClicks(widget, this);
  if (TForm* const form = FormOf(this)) {
    // A floating window shows with its form.
    form->State().widget->installEventFilter(
        new EventWatcher(tool, [this](QObject*, QEvent* event) {
          if (event->type() == QEvent::Show || event->type() == QEvent::Hide) Place();
          return false;
        }));
  }
}

void TTBCustomDockableWindow::SetCaption(const UnicodeString& caption) {
  caption_ = caption;
  if (QWidget* const tool = dockable_->toolWindow) tool->setWindowTitle(ToQString(caption));
  CaptionChanged();
}

void TTBCustomDockableWindow::SetFloating(bool floating) {
  floating_ = floating;
  Place();
}

void TTBCustomDockableWindow::SetCurrentDock(TTBDock* dock) {
  if (dock == currentDock_) {
    Place();
    return;
  }
  if (currentDock_ != nullptr) currentDock_->Detach(this);
  currentDock_ = dock;
  Place();
}

void TTBCustomDockableWindow::SetFloatingPosition(TPoint position) {
  floatingPosition_ = position;
  Place();
}

void TTBCustomDockableWindow::SetDockPos(int position) {
  dockPos_ = position;
  if (currentDock_ != nullptr && !floating_) currentDock_->Arrange();
}

void TTBCustomDockableWindow::SetDockRow(int row) {
  dockRow_ = row;
  if (currentDock_ != nullptr && !floating_) currentDock_->Arrange();
}

void TTBCustomDockableWindow::ForgetDock(TTBDock* dock) {
  if (lastDock_ == dock) lastDock_ = nullptr;
  if (defaultDock_ == dock) defaultDock_ = nullptr;
  if (currentDock_ == dock) {
    currentDock_ = nullptr;
    Place();
  }
}

void TTBCustomDockableWindow::Place() {
  QWidget* const widget = State().widget;
  QWidget* const tool = dockable_->toolWindow;
  if (widget == nullptr || tool == nullptr) return;
  dockable_->placing = true;
  if (floating_) {
    if (currentDock_ != nullptr) currentDock_->Detach(this);
    if (widget->parentWidget() != tool) {
      widget->setParent(tool);
      tool->layout()->addWidget(widget);
    }
    widget->show();
    const int width = FloatingClientSize() > 0 ? FloatingClientSize() : widget->sizeHint().width();
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    tool->resize(width, std::max(height, 1));
    tool->move(floatingPosition_.x, floatingPosition_.y);
    const TForm* const form = FormOf(this);
    tool->setVisible(form != nullptr && form->Visible());
    tool->move(floatingPosition_.x, floatingPosition_.y);
  } else {
    tool->hide();
    if (currentDock_ != nullptr) {
      tool->layout()->removeWidget(widget);
      // Entering a dock makes it the last one; staying in it changes nothing.
      const bool entering =
          widget->parentWidget() != currentDock_->State().widget || widget->isHidden();
      if (entering) lastDock_ = currentDock_;
      currentDock_->Attach(this);
    } else {
      // Neither floating nor docked: not shown anywhere.
      tool->layout()->removeWidget(widget);
      widget->hide();
      widget->setParent(nullptr);
    }
  }
  dockable_->placing = false;
}

// --- TSpTBXToolbar ---

TSpTBXToolbar::TSpTBXToolbar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {
  auto* const bar = new QToolBar;  // owned by State(), deleted with the control
  bar->setMovable(false);
  bar->setFloatable(false);
  State().widget = bar;
  AttachDockable();
}

void TSpTBXToolbar::SetFloatingWidth(int width) {
  floatingWidth_ = width;
  if (Floating()) Place();
}

void TSpTBXToolbar::AddItem(const UnicodeString& caption, TNotifyEvent onClick) {
  auto* const bar = qobject_cast<QToolBar*>(State().widget.data());
  if (bar == nullptr) return;
  QAction* const action = bar->addAction(ToQString(caption));
  QObject::connect(action, &QAction::triggered, [this, onClick = std::move(onClick)] {
    if (onClick) onClick(this);
  });
  if (CurrentDock() != nullptr && !Floating()) CurrentDock()->Arrange();
}

void TSpTBXToolbar::DockedSize(int& width, int& height) const {
  const QWidget* const widget = State().widget;
  const QSize hint = widget != nullptr ? widget->sizeHint() : QSize();
  width = hint.width();
  height = hint.height();
}

void TSpTBXToolbar::CaptionChanged() {
  if (auto* const bar = qobject_cast<QToolBar*>(State().widget.data()))
    bar->setWindowTitle(ToQString(Caption()));
}

// --- TSpTBXDockablePanel ---

namespace {
constexpr int kPanelDockedSize = 160;  // width in a side dock, height in a top or bottom one
}

TSpTBXDockablePanel::TSpTBXDockablePanel(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {
  auto* const frame = new QFrame;  // owned by State(), deleted with the control
  frame->setFrameShape(QFrame::StyledPanel);
  auto* const title = new QLabel(frame);
  title->setObjectName(QStringLiteral("title"));
  title->setMargin(3);
  title->setAutoFillBackground(true);
  title->setBackgroundRole(QPalette::Mid);
  auto* const layout = new QVBoxLayout(frame);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(title);
  layout->addStretch();
  State().widget = frame;
  AttachDockable();
  WatchDoubleClicks(title, this);
}

void TSpTBXDockablePanel::SetFloatingClientWidth(int width) {
  floatingClientWidth_ = width;
  if (Floating()) Place();
}

void TSpTBXDockablePanel::DockedSize(int& width, int& height) const {
  width = kPanelDockedSize;
  height = kPanelDockedSize;
}

void TSpTBXDockablePanel::CaptionChanged() {
  if (auto* const title = State().widget->findChild<QLabel*>(QStringLiteral("title")))
    title->setText(ToQString(Caption()));
}
