/*
 * Writes the screen list to a temporary JSON file and points Qt's offscreen platform at it through
 * QT_QPA_PLATFORM while the application initializes. It then resets the variable to plain
 * offscreen. TearDown deletes the file.
 */
#include "tests/support/OffscreenScreens.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gui/Forms.h"
#include "tests/support/TestSupport.h"

namespace quarvel::test {

void OffscreenScreens::SetUp() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "quarvel-screens-XXXXXX.json").string();
  // A suffix length of 5 keeps ".json" after the six replaced characters; the descriptor is closed
  // at once because only the name is used.
  const int fd = ::mkstemps(pattern.data(), 5);
  ASSERT_GE(fd, 0);
  ::close(fd);
  configFile_ = pattern;
  // No frame margins would hide frame mistakes: keep Qt's default ones.
  std::string json = "{\"screens\": [";
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    const ScreenSpec& s = screens_[i];
    if (i > 0) json += ", ";
    json += "{\"name\": \"screen" + std::to_string(i) + "\", \"x\": " + std::to_string(s.x) +
            ", \"y\": " + std::to_string(s.y) + ", \"width\": " + std::to_string(s.width) +
            ", \"height\": " + std::to_string(s.height) + "}";
  }
  json += "]}";
  WriteFile(configFile_, json);
  const std::string platform = "offscreen:configfile=" + configFile_;
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  Application->Initialize();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void OffscreenScreens::TearDown() {
  if (!configFile_.empty()) std::filesystem::remove(configFile_);
}

}  // namespace quarvel::test
