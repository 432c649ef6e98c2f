// The desktop's trash (the recycle bin), laid out as freedesktop.org desktops keep it.
//
// Items of the home file system go to $XDG_DATA_HOME/Trash (else ~/.local/share/Trash): the item
// itself into files/, a NAME.trashinfo record with its original path and deletion time into
// info/. Items of another file system go to that file system's own $topdir/.Trash-$uid, as the
// freedesktop layout has it, so a move to the trash is always a rename and never a copy.
#pragma once

#include <string>

#include "platform/core/Types.h"

namespace quarvel::platform {

// Moves a file, a folder (with everything in it) or a link (the link itself) to the trash.
// False when the item does not exist or cannot be moved; nothing is changed then.
bool MoveToTrash(const UnicodeString& path);

// The host folder of the home trash (holding files/ and info/), without final "/".
std::string HomeTrashFolder();

}  // namespace quarvel::platform
