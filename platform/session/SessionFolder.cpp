/*
 * Builds a service's folder in three levels (the base, then quarvel, then the service), creating
 * each one 0700 if it is absent and then checking it. If any level fails the check, the result is
 * empty.
 */
#include "platform/session/internal/SessionFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quarvel::platform {
namespace {

// A folder of ours that no one else may write into.
bool PrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  // mkdir's result is ignored because the folder may already exist. lstat, not stat, is used so a
  // symbolic link fails the S_ISDIR test. The folder must belong to this user and must not be
  // writable by group or others.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 022) == 0;
}

}  // namespace

std::string SessionFolder(const std::string& service) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // XDG_RUNTIME_DIR is used only when it is an absolute path; otherwise uid 1000, for example,
  // gives /tmp/quarvel-1000, which goes through the same checks.
  std::string base = runtime != nullptr && runtime[0] == '/'
                         ? std::string(runtime)
                         : "/tmp/quarvel-" + std::to_string(::getuid());
  if (!PrivateFolder(base)) return {};
  base += "/quarvel";
  if (!PrivateFolder(base)) return {};
  base += "/" + service;
  return PrivateFolder(base) ? base : std::string();
}

}  // namespace quarvel::platform
