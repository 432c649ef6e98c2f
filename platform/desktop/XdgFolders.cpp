/*
 * Gives the user's home, data and config folders from the environment. A value that is unset or
 * not absolute is ignored in favour of the next source, and every answer loses its final slashes.
 */
#include "platform/desktop/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quarvel::platform {
namespace {

std::string WithoutFinalSlash(std::string path) {
  // The size check keeps the root: "///" becomes "/".
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  // An empty or relative variable falls back to the folder below home.
  if (value != nullptr && value[0] == '/') return WithoutFinalSlash(value);
  return HomeFolder() + "/" + fallbackBelowHome;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return WithoutFinalSlash(home);
  // The account database is consulted only when HOME is unset or relative.
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return WithoutFinalSlash(entry->pw_dir);
  }
  return "/";
}

std::string DataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace quarvel::platform
