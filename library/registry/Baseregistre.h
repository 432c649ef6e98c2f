// Baseregistre: window layouts kept in the registry.
//
// Saves and restores where a form stood (position, size, state, monitor), where a toolbar or a
// dockable panel was docked or floated, and the widths of a list view's columns, each under a
// registry key the caller names below HKEY_CURRENT_USER; and three tolerant readers of single
// values.
//
// Registry objects: a function called with keepOpen returns the registry object it opened, for
// the caller to write more values and then delete; in every other case, and when the key could
// not be opened, the object is freed inside and null is returned. An exception leaving a
// function never leaves its registry object behind.
//
// Docks are named by their component index in their owner form, so a saved toolbar key stays
// meaningful only as long as that form's component order does. A saved index that does not
// name a dock (beyond the form's components, or a component of another kind) counts as no dock.
#pragma once

#include "platform/core/Types.h"
#include "platform/gui/DockingToolbars.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ListView.h"
#include "platform/settings/Registry.h"

// --- Forms ---

// Writes "Left", "Top" (and with `withSize` "Width", "Height"), "WindowState" unless the form
// is minimized, "MonitorForm" and, when the application has a main form, "MonitorMainForm".
// Null for a null form.
TRegistry* EnregPositFenetre(const AnsiString& key, TForm* form, bool withSize, bool keepOpen);

// Restores a form saved by EnregPositFenetre: positions beyond the screen come back to 10, the
// state is never restored minimized, and the form is put back on its monitor. Without a key the
// form is maximized (maximizeByDefault) or centred on the primary screen. A value that is
// missing or not a number falls back to its default.
TRegistry* LecturePositFenetre(const AnsiString& key, TForm* form, bool withSize, bool keepOpen,
                               bool maximizeByDefault);

// --- List-view columns ---

// Writes the widths of columns 0 to count-1 as "S0", "S1", ... (columns the view does not have
// are skipped).
TRegistry* EnregWidColsLiView(const AnsiString& key, TListView* view, int count, bool keepOpen);

// Sets the widths of columns 0 to count-1 from the same values. A missing value throws the
// registry's read error (ERegistryException) after the columns before it were set.
TRegistry* LectureWidColsLiView(const AnsiString& key, TListView* view, int count, bool keepOpen);

// --- Toolbars and dockable panels ---

// Writes "f" (floating), "flw" (floating width, toolbars only), "ldp" and "cdp" (component
// index of the last and current dock, -1 for none), "fp" (floating position 'X Y'), "dp", "dr"
// (dock position and row) and "f1": whether `form` (rather than `otherForm`) holds the dock
// that counts, the last dock when floating, else the current one. Nothing for a null toolbar.
TRegistry* SauvegardePositionToolbar(const AnsiString& key, TForm* form, TForm* otherForm,
                                     TTBCustomDockableWindow* toolbar, bool keepOpen);

// The same for a dockable panel, with its floating client width as "flw" and without "f1".
TRegistry* SauvegardePositionTTBXDkPPalete(const AnsiString& key, TSpTBXDockablePanel* panel,
                                           bool keepOpen);

// Restores a toolbar or panel. The docks are looked up in `form` or `otherForm` as "f1" says
// (without "f1", as defOnForm says). A key that lacks some values (an older save, a hand edit)
// leaves the matching properties as they are. Without a key: the window docks on the first
// TSpTBDock or TSpTBXDock of the owner form on side defDockSide (a panel also takes a
// TSpTBXMultiDock), at defDockPos and defDockRow, with defFloatPos ('X Y') as floating position
// and a non-zero defFloatWidth as floating width; with no such dock it floats. The owner form is
// `form` when defOnForm is set, else `otherForm`. Null for a null toolbar.
TRegistry* RestaurePositionToolbar(const AnsiString& key, TForm* form, TForm* otherForm,
                                   TTBCustomDockableWindow* toolbar, bool keepOpen,
                                   int defFloatWidth, const AnsiString& defFloatPos, int defDockPos,
                                   int defDockRow, TTBDockPosition defDockSide, bool defOnForm);

// --- Single values ---

// The value of the open key when it exists and reads as the type asked for, else `def` (also
// for a null registry).
bool RegReadBool(TRegistry* reg, const AnsiString& name, bool def);
int RegReadInteger(TRegistry* reg, const AnsiString& name, int def);
// An existing empty value also gives `def`, unless acceptEmpty is set.
AnsiString RegReadString(TRegistry* reg, const AnsiString& name, const AnsiString& def,
                         bool acceptEmpty);
