/*
 * Replaces a file's content by writing a uniquely named sibling and renaming it over the target.
 * OpenReplacement and CommitReplacement split this around the caller's own writes.
 * ReplaceFileContent runs every step itself and unlinks the sibling when any step fails.
 */
#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/WriteAll.h"
#include "platform/files/internal/HostFiles.h"

namespace quarvel::platform {
int OpenReplacement(const std::string& hostPath, std::string& temporary) {
  if (hostPath.empty()) return -1;
  // A fresh random name each time; a clash with a leftover is only met by a new draw.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = TemporarySibling(hostPath);
    // O_EXCL makes the create fail with EEXIST when any entry already stands at the drawn name, so
    // the loop draws again, at most 8 times; any other error returns -1 at once.
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool CommitReplacement(const std::string& temporary, const std::string& hostPath) {
  struct stat existing;
  if (::stat(hostPath.c_str(), &existing) == 0) {
    // Only a regular target is replaced, and its permission bits go to the sibling before the
    // rename.
    if (!S_ISREG(existing.st_mode) || ::chmod(temporary.c_str(), existing.st_mode & 07777) != 0) {
      return false;
    }
  }
  return ::rename(temporary.c_str(), hostPath.c_str()) == 0;
}

bool ReplaceFileContent(const std::string& hostPath, std::string_view content) {
  if (hostPath.empty()) return false;
  struct stat existing;
  const bool replacing = ::stat(hostPath.c_str(), &existing) == 0;
  if (replacing && !S_ISREG(existing.st_mode)) return false;
  std::string temporary;
  const int fd = OpenReplacement(hostPath, temporary);
  if (fd < 0) return false;
  FileDescriptor out(fd);
  const bool written = WriteAll(out.get(), content) &&
                       (!replacing || ::fchmod(out.get(), existing.st_mode & 07777) == 0) &&
                       out.close() && ::rename(temporary.c_str(), hostPath.c_str()) == 0;
  if (!written) ::unlink(temporary.c_str());
  return written;
}

}  // namespace quarvel::platform
