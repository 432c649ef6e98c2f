// A modal dialog that offers a list of items to choose one from.
#pragma once

#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

// Shows `items` in a list with OK and Cancel, `selected` highlighted first; the index chosen,
// or -1 when the dialog is cancelled or the list is empty. When nobody can be asked (a run
// without display) `selected` answers, as a dialog's default button does.
int ChooseFromList(const UnicodeString& caption, const UnicodeString& label,
                   const std::vector<UnicodeString>& items, int selected);

}  // namespace quarvel::platform
