// The screen and its monitors, as the window system reports them now.
//
// Monitors are numbered in the window system's order, the primary screen first. Nothing is
// cached: every answer reads the current screen list, so a monitor plugged in or removed is seen
// at once. A monitor number that no longer exists answers zero sizes.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Classes.h"

// Which monitor a form appears on when it is shown with a designed position: the desktop (where
// its bounds put it), the primary monitor, the main form's or the active form's.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };

// One monitor: its number and its bounds in desktop pixels.
class TMonitor : public TObject {
 public:
  // The monitor of that number (0 is the primary one).
  explicit TMonitor(int number) : number_(number) {}
  // The monitor's number in the window system's order.
  int MonitorNum() const { return number_; }
  // Position and size in desktop pixels (0 when the monitor is gone).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // The bounds as a rectangle: Left, Top, Left + Width, Top + Height.
  TRect BoundsRect() const;
  // True for the primary monitor.
  bool Primary() const { return number_ == 0; }

 private:
  int number_;
};

// The screen: the primary monitor's size and the list of monitors.
class TScreen : public TObject {
 public:
  // Size of the primary monitor.
  int Width() const;
  int Height() const;
  // Number of monitors now.
  int MonitorCount() const;
  // Monitor `index` (0-based), or nullptr out of range. The object stays valid for the whole
  // process.
  TMonitor* Monitors(int index) const;
  // The monitor that holds the point, else the nearest one; nullptr when there is none.
  TMonitor* MonitorFromPoint(TPoint point) const;
  // The monitor that holds the rectangle's centre, else the nearest one.
  TMonitor* MonitorFromRect(const TRect& rect) const;

 private:
  mutable std::vector<std::unique_ptr<TMonitor>> monitors_;
};

// The one screen object; it lives until the process ends. Reading it starts the window system
// (see platform/gui/Forms.h).
extern TScreen* const Screen;
