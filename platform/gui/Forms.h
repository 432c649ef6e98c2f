// Forms, icons and the application object of the framework on this host.
//
// The window system (Qt Widgets) starts on first need: the first form, timer, dialog or
// message processing starts it, on Qt's offscreen platform when the host has no display (no
// DISPLAY or WAYLAND_DISPLAY, and QT_QPA_PLATFORM unset or empty). A caller needs to create nothing
// first.
#pragma once

#include <exception>
#include <memory>

#include "platform/gui/Controls.h"

// The frame of a form: none, fixed, sizeable, dialog, tool window, sizeable tool window.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// How a form stands among the others (only fsStayOnTop changes anything on this host).
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// Where a form is placed when it is shown (only the centring ones change anything here).
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
// The state of a form's window.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// Modal results (a form's ModalResult, MessageDlg's answer).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;
constexpr int mrClose = 11;

// Handler of a close request: setting CanClose to false refuses it.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Left/Top/Width/Height are the outer frame's; ClientWidth/ClientHeight
// its inside. Close() (also reached by the title-bar button and Alt+F4) asks OnCloseQuery and
// hides the form when granted; closing the application's main form ends its message loop.
class TForm : public TControl {
 public:
  // A hidden form; its owner (nullptr for none) destroys it.
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // The title-bar text.
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  void SetCaption(const AnsiString& caption) { SetCaption(quarvel::AnsiToUnicode(caption)); }
  // The size of the inside of the window, in pixels.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  // bsDialog and bsSingle keep the size fixed; bsDialog has neither minimise nor maximise.
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  // fsStayOnTop keeps the window above the others.
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  // poScreenCenter and poDesktopCenter centre the form on the screen each time it is shown.
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position);
  // Normal, minimised or maximised.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  // Shows the form (OnShow runs when it becomes visible) and brings it to the front.
  void Show();
  // Asks OnCloseQuery; when granted, hides the form and, for the main form, ends the
  // application's message loop. A modal form ends its modal loop.
  void Close();
  // Shows the form modally and runs messages until it closes or gets a ModalResult; returns
  // the ModalResult (mrCancel when it was closed without one).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // A non-zero result closes a modal form.
  void SetModalResult(int result);

  // Called when the form becomes visible.
  TNotifyEvent OnShow;
  // Asked before the form closes.
  TCloseQueryEvent OnCloseQuery;
  // Called when the form is destroyed, before its components.
  TNotifyEvent OnDestroy;

  // For the platform layer: the widget was shown, or asked to close by the window system.
  void HandleShown();
  bool HandleCloseRequest();

 protected:
  void FontChanged() override;

 private:
  void UpdateWindowFlags();
  void CentreOnScreen();

  UnicodeString caption_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  int modalResult_ = mrNone;
};

// An icon (of an application or a form).
class TIcon : public TObject {
 public:
  TIcon();
  ~TIcon() override;
  // Loads an icon file (.ico or any image format of the host). False, and the icon unchanged,
  // when the file cannot be read as an image.
  bool LoadFromFile(const UnicodeString& fileName);
  bool LoadFromFile(const AnsiString& fileName) {
    return LoadFromFile(quarvel::AnsiToUnicode(fileName));
  }
  bool Empty() const;
  // Width and height of the largest image of the icon (0 when empty).
  int Width() const;
  int Height() const;
  // Called after a successful load.
  std::function<void()> OnChange;

  // The platform's side of the icon (its images).
  struct State;
  // The images, for the platform layer.
  const State& IconState() const { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// The application: title, icon, main form, message loop.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The application's title (the name of its windows in the task bar).
  const UnicodeString& Title() const { return title_; }
  void SetTitle(const UnicodeString& title) { title_ = title; }
  void SetTitle(const AnsiString& title) { title_ = quarvel::AnsiToUnicode(title); }
  // The application's icon, given to its forms.
  TIcon* Icon() { return &icon_; }
  // The first form made by CreateForm, or nullptr.
  TForm* MainForm() const { return mainForm_; }
  // Full Windows path of the running executable (see quarvel::platform::OverrideExeName).
  UnicodeString ExeName() const;

  // Starts the window system if needed.
  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    reference = new T(this);  // owned by the application (its component list)
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  // Shows the main form and runs messages until Terminate() (closing the main form calls
  // it); then destroys the forms the application owns. Returns at once without a main form.
  void Run();
  // Handles every pending message (paint, input, timers), then returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // A modal message box in the Windows MessageBox manner (MB_* flags; ID* results).
  int MessageBox(const UnicodeString& text, const UnicodeString& caption, int flags);
  // Shows an exception's message in a modal error dialog with one OK button.
  void ShowException(const std::exception& error);

  // For the platform layer: a form is going away.
  void FormDestroyed(TForm* form);

 private:
  UnicodeString title_;
  TIcon icon_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The one application object. It lives until the process ends (never destroyed, so that
// forms released at exit never outlive it). Qt's application object starts on first need;
// in a host program that made its own, the library uses that one. Under a host's plain
// QCoreApplication no window can exist: creating a control throws std::runtime_error, message
// dialogs take their default button, and message processing still works.
extern TApplication* const Application;

namespace quarvel::platform {

// Makes Application->ExeName answer `path` (a Windows path) instead of the running
// executable's; an empty path restores the real one. For tests and tools that act for
// another executable.
void OverrideExeName(const UnicodeString& path);

// Writes what a control shows now (a form with its children) to a PNG file. False when the
// file cannot be written.
bool GrabToPng(TControl& control, const UnicodeString& fileName);

// Drops the toolkit's own diagnostics (Qt's warnings) for the rest of the process. A program's
// choice: the library never replaces the message handler of the program that hosts it.
void DropToolkitMessages();

}  // namespace quarvel::platform
