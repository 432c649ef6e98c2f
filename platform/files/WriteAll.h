// Writing a whole buffer to a host descriptor.
#pragma once

#include <string_view>

namespace quarvel::platform {

// Writes every byte of `bytes` to the open descriptor `fd`, going on after short writes and
// interrupted calls. False on a write error (errno tells which).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace quarvel::platform
