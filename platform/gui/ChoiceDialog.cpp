// The list choice on Qt's item input dialog.
#include "platform/gui/ChoiceDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QStringList>

#include "platform/gui/Display.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

int ChooseFromList(const UnicodeString& caption, const UnicodeString& label,
                   const std::vector<UnicodeString>& items, int selected) {
  if (items.empty()) return -1;
  // An out-of-range selection falls back to the first item. Without a display, that selection is
  // returned without asking.
  if (selected < 0 || selected >= static_cast<int>(items.size())) selected = 0;
  if (RunsWithoutDisplay() || !EnsureGui()) return selected;
  QStringList list;
  for (const UnicodeString& item : items)
    list << ToQString(item);
  bool accepted = false;
  const QString chosen = QInputDialog::getItem(QApplication::activeWindow(), ToQString(caption),
                                               ToQString(label), list, selected, false, &accepted);
  // Cancel gives -1. Otherwise the chosen text is looked up, so duplicate item texts give the
  // index of the first match.
  return accepted ? static_cast<int>(list.indexOf(chosen)) : -1;
}

}  // namespace quarvel::platform
