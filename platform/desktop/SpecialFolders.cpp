/*
 * Resolves two Windows folder names to host folders: "Documents Publics" is read from the config
 * home's user-dirs.dirs, falling back to Public below home, and "Application Data Local" is the
 * data home. The host path then loses its final slashes, is turned into Windows form, is created
 * on request, and loses its final separators again.
 */
#include "platform/desktop/SpecialFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/TextHelpers.h"
#include "platform/desktop/XdgFolders.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

namespace {

using quarvel::platform::ConfigHome;
using quarvel::platform::DataHome;
using quarvel::platform::HomeFolder;

// XDG_PUBLICSHARE_DIR of user-dirs.dirs: a line XDG_PUBLICSHARE_DIR="$HOME/Public" (or an
// absolute path). Empty when the file or the line is missing.
std::string PublicShareFromUserDirs() {
  // When the file is missing the stream is failed, so the loop never runs and the answer is empty.
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PUBLICSHARE_DIR=";
  while (std::getline(in, line)) {
    const std::string_view plain = quarvel::Trim(line, quarvel::Blanks::kWhiteSpace);
    if (!plain.starts_with(key)) continue;
    std::string value(plain.substr(key.size()));
    // A quoted value such as "\"$HOME/Public\"" loses its quotes and becomes "$HOME/Public".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // Only a leading $HOME is replaced: with home "/home/a", "$HOME/Public" gives
    // "/home/a/Public".
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    // A value that is still not absolute is skipped, and a later line may still supply one.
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
  // The size check keeps "/" itself when the folder is the root.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  UnicodeString windows = quarvel::platform::WindowsPath(folder);
  if (create) quarvel::platform::CreateDirectories(windows);
  // The limit of 3 keeps a drive root such as "C:\" whole.
  while (windows.size() > 3 && quarvel::platform::IsSeparator(windows.back()))
    windows.pop_back();
  return windows;
}
