#include "platform/files/TemporaryFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/Paths.h"

namespace quarvel::platform {

bool CreateNewFile(const UnicodeString& path, bool& alreadyExists) {
  alreadyExists = false;
  const std::string host = HostPath(path);
  if (host.empty()) return false;
  // O_EXCL with O_CREAT never follows a link that stands at the name.
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    alreadyExists = errno == EEXIST;
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace quarvel::platform
