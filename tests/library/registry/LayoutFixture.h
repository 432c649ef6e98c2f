// Shared by the layout tests: a hermetic registry, keys written by hand, and the Qt side of a
// control for checks of what is really shown.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "library/registry/Baseregistre.h"
#include "platform/gui/internal/GuiPrivate.h"
#include "tests/support/TestSupport.h"

namespace quarvel::test {

inline const AnsiString kLayoutKey = "Software\\Quarvel\\Velumo7.5\\Layouts\\Test";

class LayoutTest : public HermeticTest {
 protected:
  // Writes integer values (and string values) into `key`, creating it.
  static void WriteKey(const std::map<std::string, int>& integers,
                       const std::map<std::string, std::string>& strings = {},
                       const AnsiString& key = kLayoutKey) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    for (const auto& [name, value] : integers)
      reg.WriteInteger(AnsiString(name), value);
    for (const auto& [name, value] : strings)
      reg.WriteString(AnsiString(name), AnsiString(value));
  }
  // Whether the key holds the value, and its integer.
  static bool ReadKey(const std::string& name, int& value, const AnsiString& key = kLayoutKey) {
    TRegistry reg;
    if (!reg.OpenKey(key, false) || !reg.ValueExists(AnsiString(name))) return false;
    value = reg.ReadInteger(AnsiString(name));
    return true;
  }
  static void Forget(const AnsiString& key = kLayoutKey) {
    TRegistry reg;
    reg.DeleteKey(quarvel::AnsiToUnicode(key));
  }
};

inline QWidget* WidgetOf(const TControl& control) {
  return control.State().widget;
}

// Left, top, width and height of a control, for comparisons.
inline std::array<int, 4> Box(const TControl& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// Lets queued window-system events arrive (the offscreen platform delivers some later).
inline void Settle() {
  Application->ProcessMessages();
}

}  // namespace quarvel::test
