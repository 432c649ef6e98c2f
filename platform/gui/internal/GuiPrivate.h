// Private to platform/gui: the Qt side of the framework classes. No public header includes this.
#pragma once

#include <QColor>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "platform/core/Types.h"
#include "platform/gui/Forms.h"

struct TIcon::State {
  QIcon icon;
};

namespace quarvel::platform {

// The widget of a control. QPointer, because Qt deletes child widgets with their parent and
// the control may outlive its widget for a moment during destruction.
struct ControlState {
  QPointer<QWidget> widget;
  QPointer<QEventLoop> modalLoop;  // forms: the running ShowModal loop
  // Forms while hidden: the bounds and window state as set. The window system would move a
  // hidden window by its frame, or maximize it early; the form gets them when it is shown.
  struct Held {
    QPoint position;  // outer frame's top-left corner
    bool positionSet = false;
    int width = 0;  // outer width, or the client width when widthIsClient
    int height = 0;
    bool widthIsClient = true;
    bool heightIsClient = true;
    Qt::WindowStates state;
  } held;
};

// Width and height the window frame adds to a form's client area: the window's own once it was
// framed, else the last one seen on any window, else none.
QSize FrameExtra(const QWidget& window);

struct TimerState {
  QTimer timer;
};

// Starts the Qt application object once, on the offscreen platform when the host has no
// display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset or empty). Safe to call often.
// False when widgets cannot be made: a host program runs an application object that is not a
// QApplication.
bool EnsureGui();

inline QString ToQString(const UnicodeString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline UnicodeString FromQString(const QString& text) {
  return UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                       static_cast<std::size_t>(text.size()));
}

// A framework colour as Qt's; system colours take the application palette's.
QColor ToQColor(TColor color);

}  // namespace quarvel::platform
