// Docks, toolbars and dockable panels of the docking toolbar library the forms were designed
// with, over Qt widgets.
//
// A dock is a strip along one side of its form's client area, as thick as the rows of windows
// docked in it (nothing when empty). Docks of a form stack from the form's edges inwards in
// component order: top and bottom docks first, then left and right docks between them. A docked
// window sits in its dock in row DockRow (rows in increasing order, from the form's edge
// inwards) at offset DockPos along the dock, pushed further along when the window before it in
// the row would overlap.
//
// A floating window is a tool window of its own at FloatingPosition (screen pixels of its outer
// frame), shown while its form is shown. Its width is FloatingWidth (toolbar) or
// FloatingClientWidth (panel); 0 takes the window's natural width. Moving or resizing the tool
// window updates them. Double-clicking a toolbar or a panel's title floats it, or docks it back.
//
// Floating and CurrentDock are independent: a floating window keeps the dock it returns to when
// docked again (SetFloating(false)); a window that is neither floating nor has a current dock
// is not shown. LastDock is the dock the window was last shown in. A dock being destroyed is
// forgotten by every window that names it.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

namespace quarvel::platform {
struct DockableState;  // the Qt side of a dockable window
}  // namespace quarvel::platform

// The side of its form a dock lies along.
enum TTBDockPosition { dpTop, dpBottom, dpLeft, dpRight };

class TTBCustomDockableWindow;

// What the three dock classes share.
class TTBDock : public TControl {
 public:
  // Windows docked here become dockless; none of them names this dock any more.
  ~TTBDock() override;
  // The side of the form the dock lies along.
  TTBDockPosition Position() const { return position_; }
  void SetPosition(TTBDockPosition position);
  // The windows docked here now, in the order they were docked.
  int DockedCount() const { return static_cast<int>(docked_.size()); }
  TTBCustomDockableWindow* Docked(int index) const;
  // Called after the dock's thickness changed (a window came, went or changed rows).
  TNotifyEvent OnResize;

  // For the platform layer: lays the docked windows out and the form's docks around them.
  void Arrange();
  // For the platform layer: a window enters or leaves the dock.
  void Attach(TTBCustomDockableWindow* window);
  void Detach(TTBCustomDockableWindow* window);

 protected:
  // An empty dock at the top of its owner form.
  explicit TTBDock(TComponent* AOwner);

 private:
  TTBDockPosition position_ = dpTop;
  std::vector<TTBCustomDockableWindow*> docked_;
};

// A plain dock.
class TSpTBDock : public TTBDock {
 public:
  // An empty dock at the top of its owner form; the form destroys it.
  explicit TSpTBDock(TComponent* AOwner) : TTBDock(AOwner) {}
};

// The themed dock toolbars are put on.
class TSpTBXDock : public TTBDock {
 public:
  // An empty dock at the top of its owner form; the form destroys it.
  explicit TSpTBXDock(TComponent* AOwner) : TTBDock(AOwner) {}
};

// The dock that holds dockable panels, several per row.
class TSpTBXMultiDock : public TTBDock {
 public:
  // An empty dock at the top of its owner form; the form destroys it.
  explicit TSpTBXMultiDock(TComponent* AOwner) : TTBDock(AOwner) {}
};

// A window that is docked in a dock or floats on its own: base of toolbars and panels.
class TTBCustomDockableWindow : public TControl {
 public:
  // Leaves its dock and closes its tool window.
  ~TTBCustomDockableWindow() override;

  // The title (of the tool window while floating).
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  // Whether the window floats in its own tool window.
  bool Floating() const { return floating_; }
  void SetFloating(bool floating);
  // Docks the window in `dock` unless it floats; nullptr leaves it without a dock.
  TTBDock* CurrentDock() const { return currentDock_; }
  void SetCurrentDock(TTBDock* dock);
  // The dock the window was last shown in.
  TTBDock* LastDock() const { return lastDock_; }
  void SetLastDock(TTBDock* dock) { lastDock_ = dock; }
  // The dock the program names as the window's home; the window does not go there by itself.
  TTBDock* DefaultDock() const { return defaultDock_; }
  void SetDefaultDock(TTBDock* dock) { defaultDock_ = dock; }
  // Where the tool window's outer frame stands while floating, in screen pixels.
  TPoint FloatingPosition() const { return floatingPosition_; }
  void SetFloatingPosition(TPoint position);
  // Offset along the dock, in pixels.
  int DockPos() const { return dockPos_; }
  void SetDockPos(int position);
  // Row in the dock, counted from the form's edge.
  int DockRow() const { return dockRow_; }
  void SetDockRow(int row);

  // For the platform layer: the size the window takes in a dock, and a dock going away.
  virtual void DockedSize(int& width, int& height) const = 0;
  // For the platform layer: a dock going away.
  void ForgetDock(TTBDock* dock);
  // Places the window where its state says: in its dock, floating, or nowhere.
  void Place();

 protected:
  // A window that is neither docked nor floating; its owner destroys it.
  explicit TTBCustomDockableWindow(TComponent* AOwner);
  // Finishes the construction once the subclass made its widget.
  void AttachDockable();
  // The floating window's client width, 0 for the natural one.
  virtual int FloatingClientSize() const = 0;
  virtual void SetFloatingClientSize(int width) = 0;
  // Shows a new caption.
  virtual void CaptionChanged() {}

 private:
  std::unique_ptr<quarvel::platform::DockableState> dockable_;
  UnicodeString caption_;
  bool floating_ = false;
  TTBDock* currentDock_ = nullptr;
  TTBDock* lastDock_ = nullptr;
  TTBDock* defaultDock_ = nullptr;
  TPoint floatingPosition_;
  int dockPos_ = 0;
  int dockRow_ = 0;
};

// A toolbar: a row of buttons.
class TSpTBXToolbar : public TTBCustomDockableWindow {
 public:
  // An empty toolbar, neither docked nor floating; its owner destroys it.
  explicit TSpTBXToolbar(TComponent* AOwner);
  // Width while floating, 0 for the natural one.
  int FloatingWidth() const { return floatingWidth_; }
  void SetFloatingWidth(int width);
  // Appends a button; a click calls `onClick` with the toolbar as sender.
  void AddItem(const UnicodeString& caption, TNotifyEvent onClick = {});

  // The toolbar's natural size.
  void DockedSize(int& width, int& height) const override;

 protected:
  // The floating width.
  int FloatingClientSize() const override { return floatingWidth_; }
  void SetFloatingClientSize(int width) override { floatingWidth_ = width; }
  // The toolbar's title.
  void CaptionChanged() override;

 private:
  int floatingWidth_ = 0;
};

// A panel with a title and a client area for a control (the panel is its parent).
class TSpTBXDockablePanel : public TTBCustomDockableWindow {
 public:
  // An empty panel, neither docked nor floating; its owner destroys it.
  explicit TSpTBXDockablePanel(TComponent* AOwner);
  // Width of the inside of the tool window while floating, 0 for the natural one.
  int FloatingClientWidth() const { return floatingClientWidth_; }
  void SetFloatingClientWidth(int width);

  // 160 x 160 pixels.
  void DockedSize(int& width, int& height) const override;

 protected:
  // The floating client width.
  int FloatingClientSize() const override { return floatingClientWidth_; }
  void SetFloatingClientSize(int width) override { floatingClientWidth_ = width; }
  // The title bar's text.
  void CaptionChanged() override;

 private:
  int floatingClientWidth_ = 0;
};
