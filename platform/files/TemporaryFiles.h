// Creation of new files that nobody else may have prepared, for temporary file names.
#pragma once

#include "platform/core/Types.h"

namespace quarvel::platform {

// Creates an empty file at a Windows or host path, failing when anything (file, folder or link)
// already stands there. The file is readable and writable by its owner only. False when it
// could not be created; `alreadyExists` then tells whether the name was taken.
bool CreateNewFile(const UnicodeString& path, bool& alreadyExists);

}  // namespace quarvel::platform
