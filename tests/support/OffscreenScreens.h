// Qt's offscreen platform with a chosen set of screens, for test programs that place windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarvel::test {

struct ScreenSpec {
  int x, y, width, height;
};

// A test environment that starts the window system on Qt's offscreen platform with these
// screens (the first is the primary) before any test runs, through a screen configuration file
// (QT_QPA_PLATFORM=offscreen:configfile=FILE). Register it from a test file with
// ::testing::AddGlobalTestEnvironment(new OffscreenScreens({...})).
class OffscreenScreens : public ::testing::Environment {
 public:
  explicit OffscreenScreens(std::vector<ScreenSpec> screens) : screens_(std::move(screens)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  std::vector<ScreenSpec> screens_;
  std::string configFile_;
};

}  // namespace quarvel::test
