// Toolbars' and dockable panels' places in the registry.
#include "library/registry/Baseregistre.h"
#include "library/registry/internal/LayoutKeys.h"
#include "library/text/Bo_chn1.h"
#include "platform/core/Errors.h"

namespace {

using quarvel::registry::HandBack;
using quarvel::registry::OpenLayoutKey;

int DockIndex(const TTBDock* dock) {
  return dock != nullptr ? dock->ComponentIndex() : -1;
}

// The dock at a component index of the owner form, or null when that is no dock.
TTBDock* DockAt(const TForm* owner, int index) {
  if (owner == nullptr) return nullptr;
  return dynamic_cast<TTBDock*>(owner->Components(index));
}

// The values both saves write.
void WritePlacement(TRegistry& reg, const TTBCustomDockableWindow& window, int floatingWidth) {
  reg.WriteBool(AnsiString("f"), window.Floating());
  if (floatingWidth >= 0) reg.WriteInteger(AnsiString("flw"), floatingWidth);
  reg.WriteInteger(AnsiString("ldp"), DockIndex(window.LastDock()));
  reg.WriteString(AnsiString("fp"), TPoint2AnsiString(window.FloatingPosition()));
  reg.WriteInteger(AnsiString("cdp"), DockIndex(window.CurrentDock()));
  reg.WriteInteger(AnsiString("dp"), window.DockPos());
  reg.WriteInteger(AnsiString("dr"), window.DockRow());
}

void SetFloatingSize(TTBCustomDockableWindow& window, int width) {
  if (auto* const toolbar = dynamic_cast<TSpTBXToolbar*>(&window)) {
    toolbar->SetFloatingWidth(width);
  } else if (auto* const panel = dynamic_cast<TSpTBXDockablePanel*>(&window)) {
    panel->SetFloatingClientWidth(width);
  }
}

// The first dock of the owner on that side that suits the window: a plain or themed dock, and
// for anything but a toolbar also a multi-dock.
TTBDock* FirstDockOnSide(const TForm* owner, TTBDockPosition side, bool isToolbar) {
  if (owner == nullptr) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* const dock = dynamic_cast<TTBDock*>(owner->Components(i));
    if (dock == nullptr || dock->Position() != side) continue;
    const bool plain =
        dynamic_cast<TSpTBDock*>(dock) != nullptr || dynamic_cast<TSpTBXDock*>(dock) != nullptr;
    const bool multi = dynamic_cast<TSpTBXMultiDock*>(dock) != nullptr;
    if (plain || (multi && !isToolbar)) return dock;
  }
  return nullptr;
}

// The saved place of a window. A missing value keeps the window's current one, so that an older
// or hand-edited key never leaves the window half placed.
void RestoreSaved(TRegistry& reg, TForm* form, TForm* otherForm, TForm* owner,
                  TTBCustomDockableWindow& window) {
  TRegistry* const r = &reg;
  if (reg.ValueExists(AnsiString("f1")))
    owner = RegReadBool(r, "f1", owner == form) ? form : otherForm;
  window.SetFloating(RegReadBool(r, "f", window.Floating()));
  if (reg.ValueExists(AnsiString("flw"))) SetFloatingSize(window, RegReadInteger(r, "flw", 0));

  if (reg.ValueExists(AnsiString("ldp"))) {
    const int index = RegReadInteger(r, "ldp", -1);
    window.SetLastDock(index == -1 ? nullptr : DockAt(owner, index));
  }

  if (reg.ValueExists(AnsiString("fp"))) {
    try {
      window.SetFloatingPosition(AnsiString2TPoint(RegReadString(r, "fp", "", true)));
    } catch (const EConvertError&) {
      // A hand-edited position that is no point keeps the current one.
    }
  }

  if (reg.ValueExists(AnsiString("cdp"))) {
    const int index = RegReadInteger(r, "cdp", -1);
    if (TTBDock* const dock = index != -1 ? DockAt(owner, index) : nullptr) {
      window.SetCurrentDock(dock);
    } else if (window.Tag != 0) {
      const bool wasFloating = window.Floating();
      window.SetCurrentDock(window.DefaultDock());
      if (wasFloating || window.CurrentDock() == nullptr) window.SetFloating(true);
    } else {
      window.SetCurrentDock(nullptr);
      window.SetFloating(true);
    }
  }

  window.SetDockPos(RegReadInteger(r, "dp", window.DockPos()));
  window.SetDockRow(RegReadInteger(r, "dr", window.DockRow()));
}

// The first place of a window that was never saved.
void PlaceByDefault(TTBCustomDockableWindow& window, TForm* owner, int defFloatWidth,
                    const AnsiString& defFloatPos, int defDockPos, int defDockRow,
                    TTBDockPosition defDockSide) {
  // Read before anything changes: a malformed point throws with the window untouched.
  const TPoint floatingPosition = AnsiString2TPoint(defFloatPos);
  window.SetFloating(false);
  if (defFloatWidth != 0) SetFloatingSize(window, defFloatWidth);
  window.SetLastDock(
      FirstDockOnSide(owner, defDockSide, dynamic_cast<TSpTBXToolbar*>(&window) != nullptr));
  window.SetFloatingPosition(floatingPosition);
  window.SetCurrentDock(window.LastDock());
  if (window.Floating() || window.CurrentDock() == nullptr) window.SetFloating(true);
  window.SetDockPos(defDockPos);
  window.SetDockRow(defDockRow);
}

}  // namespace

TRegistry* SauvegardePositionToolbar(const AnsiString& key, TForm* form, TForm* otherForm,
                                     TTBCustomDockableWindow* toolbar, bool keepOpen) {
  (void)otherForm;  // "f1" says only whether the dock is on `form`
  if (toolbar == nullptr) return nullptr;
  std::unique_ptr<TRegistry> reg = OpenLayoutKey(key, true);
  if (reg == nullptr) return nullptr;
  const auto* const bar = dynamic_cast<const TSpTBXToolbar*>(toolbar);
  WritePlacement(*reg, *toolbar, bar != nullptr ? bar->FloatingWidth() : -1);
  const TTBDock* const counting =
      toolbar->Floating() ? toolbar->LastDock() : toolbar->CurrentDock();
  reg->WriteBool(AnsiString("f1"),
                 form != nullptr && counting != nullptr && counting->Owner() == form);
  return HandBack(std::move(reg), keepOpen);
}

TRegistry* SauvegardePositionTTBXDkPPalete(const AnsiString& key, TSpTBXDockablePanel* panel,
                                           bool keepOpen) {
  if (panel == nullptr) return nullptr;
  std::unique_ptr<TRegistry> reg = OpenLayoutKey(key, true);
  if (reg == nullptr) return nullptr;
  WritePlacement(*reg, *panel, panel->FloatingClientWidth());
  return HandBack(std::move(reg), keepOpen);
}

TRegistry* RestaurePositionToolbar(const AnsiString& key, TForm* form, TForm* otherForm,
                                   TTBCustomDockableWindow* toolbar, bool keepOpen,
                                   int defFloatWidth, const AnsiString& defFloatPos, int defDockPos,
                                   int defDockRow, TTBDockPosition defDockSide, bool defOnForm) {
  if (toolbar == nullptr) return nullptr;
  TForm* const owner = defOnForm ? form : otherForm;
  std::unique_ptr<TRegistry> reg = OpenLayoutKey(key, false);
  if (reg == nullptr) {
    PlaceByDefault(*toolbar, owner, defFloatWidth, defFloatPos, defDockPos, defDockRow,
                   defDockSide);
    return nullptr;
  }
  RestoreSaved(*reg, form, otherForm, owner, *toolbar);
  return HandBack(std::move(reg), keepOpen);
}
