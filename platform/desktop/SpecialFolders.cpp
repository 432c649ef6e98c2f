#include "platform/desktop/SpecialFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/desktop/XdgFolders.h"

namespace {

using quarvel::platform::ConfigHome;
using quarvel::platform::DataHome;
using quarvel::platform::HomeFolder;

// XDG_PUBLICSHARE_DIR of user-dirs.dirs: a line XDG_PUBLICSHARE_DIR="$HOME/Public" (or an
// absolute path). Empty when the file or the line is missing.
std::string PublicShareFromUserDirs() {
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PUBLICSHARE_DIR=";
  while (std::getline(in, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
      value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

}  // namespace

UnicodeString GetSpecialFolderPath(const UnicodeString& key, bool create) {
  std::string folder;
  if (key == u"Documents Publics") {
    folder = PublicShareFromUserDirs();
    if (folder.empty()) folder = HomeFolder() + "/Public";
  } else if (key == u"Application Data Local") {
    folder = DataHome();
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  UnicodeString windows = quarvel::platform::WindowsPath(folder);
  if (create) quarvel::platform::CreateDirectories(windows);
  while (windows.size() > 3 && quarvel::platform::IsSeparator(windows.back()))
    windows.pop_back();
  return windows;
}
