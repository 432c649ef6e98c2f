// Shared helpers of the tests: a hermetic temporary home per test, small file helpers, and a
// way to run the built program as a real process.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::test {

// A fresh folder under the host's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Host path, without final separator.
  const std::string& path() const { return path_; }
  // The same folder in Windows form ("C:\tmp\..."), without final separator.
  AnsiString windowsPath() const;

 private:
  std::string path_;
};

// Windows form ("C:\\...") of a host path, as the platform presents it when only C: is mapped.
AnsiString WindowsForm(const std::string& hostPath);

// Every test of this fixture runs with HOME and the XDG folders inside its own temporary
// folder, and without QUARVEL_DRIVES, so nothing reaches the user's real files.
class HermeticTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of the test's root folder.
  const std::string& root() const { return temp_.path(); }
  // Windows form of a host path.
  static AnsiString Win(const std::string& hostPath) { return WindowsForm(hostPath); }

 private:
  TempDir temp_;
  std::map<std::string, std::string> savedEnvironment_;
};

void WriteFile(const std::string& hostPath, const std::string& content);
std::string ReadFile(const std::string& hostPath);
bool HostExists(const std::string& hostPath);
void MakeDirs(const std::string& hostPath);

struct ProcessResult {
  int exitCode = -1;   // -1 when killed by a signal or not started
  std::string output;  // standard output and standard error, interleaved
};

// Runs a program with the given arguments (no shell), extra environment entries and a time
// limit in seconds.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {},
                         int timeoutSeconds = 60);

// Path of the built ferrymate executable.
std::string FerrymatePath();

}  // namespace quarvel::test
