// Forms' positions, sizes, states and monitors in the registry.
#include "library/registry/Baseregistre.h"
#include "library/registry/internal/LayoutKeys.h"

namespace {

using quarvel::registry::HandBack;
using quarvel::registry::OpenLayoutKey;

// Returns -1 when the form has no monitor; ValidMonitor rejects that value, so it counts as "no
// saved monitor" when read back.
int MonitorNumber(const TForm& form) {
  const TMonitor* const monitor = form.Monitor();
  return monitor != nullptr ? monitor->MonitorNum() : -1;
}

bool ValidMonitor(int number) {
  return number >= 0 && number < Screen->MonitorCount();
}

// Without a saved key: maximized, or centred on the primary screen.
void PlaceByDefault(TForm& form, bool maximizeByDefault) {
  if (maximizeByDefault) {
    form.SetWindowState(wsMaximized);
    return;
  }
  // A form wider than the screen is shrunk to leave 10 pixels on each side: screen 1920 and form
  // 2000 give width 1900 and left 10. Otherwise it is centred: form 800 gives left (1920 - 800) /
  // 2 = 560.
  if (form.Width() > Screen->Width()) {
    form.SetWidth(Screen->Width() - 20);
    form.SetLeft(10);
  } else {
    form.SetLeft((Screen->Width() - form.Width()) / 2);
  }
  if (form.Height() > Screen->Height()) {
    form.SetHeight(Screen->Height() - 20);
    form.SetTop(10);
  } else {
    form.SetTop((Screen->Height() - form.Height()) / 2);
  }
}

}  // namespace

// Returns null for a null form or a key that cannot be opened or created. With `keepOpen` it
// returns the open registry object, and the caller then owns it.
TRegistry* EnregPositFenetre(const AnsiString& key, TForm* form, bool withSize, bool keepOpen) {
  if (form == nullptr) return nullptr;
  std::unique_ptr<TRegistry> reg = OpenLayoutKey(key, true);
  if (reg == nullptr) return nullptr;
  const TWindowState state = form->WindowState();
  // A minimized state is not written, so the last saved normal or maximized state is kept.
  if (state != wsMinimized) reg->WriteInteger(AnsiString("WindowState"), static_cast<int>(state));
  reg->WriteInteger(AnsiString("Left"), form->Left());
  reg->WriteInteger(AnsiString("Top"), form->Top());
  if (withSize) {
    reg->WriteInteger(AnsiString("Width"), form->Width());
    reg->WriteInteger(AnsiString("Height"), form->Height());
  }
  reg->WriteInteger(AnsiString("MonitorForm"), MonitorNumber(*form));
  if (const TForm* const main = Application->MainForm())
    reg->WriteInteger(AnsiString("MonitorMainForm"), MonitorNumber(*main));
  return HandBack(std::move(reg), keepOpen);
}

TRegistry* LecturePositFenetre(const AnsiString& key, TForm* form, bool withSize, bool keepOpen,
                               bool maximizeByDefault) {
  if (form == nullptr) return nullptr;
  std::unique_ptr<TRegistry> reg = OpenLayoutKey(key, false);
  if (reg == nullptr) {
    PlaceByDefault(*form, maximizeByDefault);
    return nullptr;
  }
  TRegistry* const r = reg.get();
  int left = RegReadInteger(r, "Left", 10);
  int top = RegReadInteger(r, "Top", 10);
  const int savedFormMonitor = RegReadInteger(r, "MonitorForm", -1);
  // The defaults -1 and -2 differ, so when both values are missing the form is not treated as
  // sharing the main form's monitor.
  const int savedMainMonitor = RegReadInteger(r, "MonitorMainForm", -2);

  // Back onto the screen.
  if (Screen->Height() < top) top = 10;
  if (ValidMonitor(savedFormMonitor)) {
    // With a valid saved monitor, a left edge up to that monitor's width beyond the screen width
    // is kept. With a 1920 screen and a 1280 monitor, left 3000 stays and left 3300 becomes 10.
    if (left > Screen->Monitors(savedFormMonitor)->Width() + Screen->Width()) left = 10;
  } else if (left > Screen->Width()) {
    left = 10;
  }

  int width = form->Width();
  int height = form->Height();
  if (withSize) {
    height = RegReadInteger(r, "Height", height);
    width = RegReadInteger(r, "Width", width);
  }

  TWindowState state = form->WindowState();
  if (r->ValueExists(AnsiString("WindowState"))) {
    const int saved = RegReadInteger(r, "WindowState", static_cast<int>(state));
    // A number that is no window state keeps the current one.
    if (saved >= wsNormal && saved <= wsMaximized) state = static_cast<TWindowState>(saved);
  } else if (maximizeByDefault) {
    state = wsMaximized;
  }
  // Saved bounds are applied only in the normal state.
  if (state == wsNormal) form->SetBounds(left, top, width, height);

  // Back onto its monitor, or along with the main form.
  const TForm* const main = Application->MainForm();
  // The -3 used when there is no main form matches neither read default (-2 or -1).
  const int currentMainMonitor = main != nullptr ? MonitorNumber(*main) : -3;
  // The form goes to the desktop at its saved left when it is the main menu or was on another
  // monitor than the main form. It follows the main form when both were on the same monitor and
  // the main form is still there. It goes back to the desktop when the main form has moved to
  // another valid monitor.
  if (ValidMonitor(savedFormMonitor) &&
      (form->Name() == u"FormMainMenu" || savedMainMonitor != savedFormMonitor)) {
    form->SetDefaultMonitor(dmDesktop);
    form->SetLeft(left);
  } else if (currentMainMonitor == savedMainMonitor && savedMainMonitor == savedFormMonitor) {
    form->SetDefaultMonitor(dmMainForm);
  } else if (ValidMonitor(savedMainMonitor) && savedMainMonitor != currentMainMonitor &&
             savedMainMonitor == savedFormMonitor && ValidMonitor(currentMainMonitor)) {
    form->SetDefaultMonitor(dmDesktop);
    form->SetLeft(left);
  }

  // Never restored minimized.
  if (state != form->WindowState() && state != wsMinimized) form->SetWindowState(state);
  return HandBack(std::move(reg), keepOpen);
}
