// The screen and its monitors over Qt's screen list.
#include "platform/gui/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <climits>

#include "platform/gui/internal/GuiPrivate.h"

namespace {

// Answers screen and monitor questions from Qt's current screen list, each monitor being its
// position in that list. Every size is read afresh through ScreenBounds, whose empty rectangle
// gives zero sizes for a number out of range or when the GUI cannot start. Monitor objects are
// made on demand and kept, and MonitorFromPoint picks the monitor at the smallest squared
// distance.
QScreen* ScreenNumber(int number) {
  if (!quarvel::platform::EnsureGui()) return nullptr;
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (number < 0 || number >= screens.size()) return nullptr;
  return screens.at(number);
}

QRect ScreenBounds(int number) {
  const QScreen* const screen = ScreenNumber(number);
  return screen != nullptr ? screen->geometry() : QRect();
}

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const QRect& rect, const QPoint& point) {
  // Computed in long long so squaring a gap as wide as a desktop cannot overflow. With a 1920 x
  // 1080 screen at the origin, right() is 1919, so the point (2000, 500) gives dx 81, dy 0 and
  // 6561.
  const long long dx = point.x() < rect.left()    ? rect.left() - point.x()
                       : point.x() > rect.right() ? point.x() - rect.right()
                                                  : 0;
  const long long dy = point.y() < rect.top()      ? rect.top() - point.y()
                       : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                   : 0;
  return dx * dx + dy * dy;
}

}  // namespace

// The one screen object, never destroyed (forms released at exit may still ask it).
TScreen* const Screen = new TScreen;

int TMonitor::Left() const {
  return ScreenBounds(number_).x();
}
int TMonitor::Top() const {
  return ScreenBounds(number_).y();
}
int TMonitor::Width() const {
  return ScreenBounds(number_).width();
}
int TMonitor::Height() const {
  return ScreenBounds(number_).height();
}

TRect TMonitor::BoundsRect() const {
  const QRect bounds = ScreenBounds(number_);
  return TRect(bounds.x(), bounds.y(), bounds.x() + bounds.width(), bounds.y() + bounds.height());
}

int TScreen::Width() const {
  return ScreenBounds(0).width();
}

int TScreen::Height() const {
  return ScreenBounds(0).height();
}

int TScreen::MonitorCount() const {
  if (!quarvel::platform::EnsureGui()) return 0;
  return static_cast<int>(QGuiApplication::screens().size());
}

TMonitor* TScreen::Monitors(int index) const {
  if (index < 0 || index >= MonitorCount()) return nullptr;
  // Creates the missing objects up to index and never removes any, so a returned pointer stays
  // valid even if the monitor later disappears.
  while (static_cast<int>(monitors_.size()) <= index) {
    monitors_.push_back(std::make_unique<TMonitor>(static_cast<int>(monitors_.size())));
  }
  return monitors_[static_cast<std::size_t>(index)].get();
}

TMonitor* TScreen::MonitorFromPoint(TPoint point) const {
  const QPoint where(point.x, point.y);
  int best = -1;
  long long bestDistance = LLONG_MAX;
  for (int i = 0; i < MonitorCount(); ++i) {
    const long long distance = DistanceSquared(ScreenBounds(i), where);
    // The strict comparison keeps the lowest-numbered monitor on ties, such as two mirrored
    // monitors both holding the point.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  // best stays -1 when there are no monitors, and Monitors(-1) answers nullptr.
  return Monitors(best);
}

TMonitor* TScreen::MonitorFromRect(const TRect& rect) const {
  // Halved separately: the sum of two edges may not fit in an int.
  return MonitorFromPoint(TPoint(rect.Left / 2 + rect.Right / 2, rect.Top / 2 + rect.Bottom / 2));
}
