// The folder service: where the host keeps the folders that Windows names.
#pragma once

#include "platform/core/Types.h"

// "Documents Publics": the user's public-share folder (XDG_PUBLICSHARE_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Public). "Application Data Local":
// $XDG_DATA_HOME, else $HOME/.local/share. Any other key: an empty text. The answer is in
// Windows form without final separator. With `create`, a missing folder is created.
UnicodeString GetSpecialFolderPath(const UnicodeString& key, bool create);
