// The per-user session folder of the platform's shared services (windows, atoms).
#pragma once

#include <string>

namespace quarvel::platform {

// $XDG_RUNTIME_DIR/quarvel/<service> (else /tmp/quarvel-<uid>/<service>), created 0700 and
// checked to be a folder of ours; empty when that cannot be had.
std::string SessionFolder(const std::string& service);

}  // namespace quarvel::platform
