// Other instances: a second real process with a window, seen and reached through the session.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "library/disk/Bo_disk.h"
#include "platform/session/Atoms.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::ProcessResult;
using quarvel::test::ReadFile;
using quarvel::test::RunProcess;

// Fixture that runs copies of the helper window program and talks to them through the session.
// Each copy is named from the test root, so `search` in one test does not see processes started by
// another test.
class OtherInstance : public quarvel::test::HermeticTest {
 protected:
  // A copy of the helper program under `name` (a name no other test process carries).
  std::string Program(const std::string& name) {
    const std::string path = root() + "/bin/" + name;
    quarvel::test::MakeDirs(root() + "/bin");
    // The same helper binary is copied under each name, and `overwrite_existing` lets a name be
    // copied again. Mode 0755 makes the copy executable so `RunProcess` can start it.
    std::filesystem::copy_file(std::string(QUARVEL_TEST_PROGRAMS_DIR) + "/quarvel_instance_window",
                               path, std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string UniqueName(const std::string& suffix) const {
    // Example: a root folder named `abc123` with suffix ".exe" gives "vo-abc123.exe". The suffix
    // "-other.exe" gives a different file name from the same root.
    return "vo-" + std::filesystem::path(root()).filename().string() + suffix;
  }

  // Runs a window of `className` in `program` on a thread until it got a message or timed out.
  void StartWindow(const std::string& program, const std::string& className, int timeoutMs) {
    // The helper blocks until a message arrives or `timeoutMs` passes, so it runs on its own
    // thread. `windowResult_` is written by that thread and read only after the join in
    // `WindowOutput`.
    windowThread_ = std::thread([=, this] {
      windowResult_ =
          RunProcess({program, "window", className, Ready(), Out(), std::to_string(timeoutMs)});
    });
    // Polls every 10 ms, for up to 20 seconds, for the ready file the helper writes once its
    // window exists. A failed `ASSERT` here returns only from this helper, not from the calling
    // test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!quarvel::test::HostExists(Ready()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(quarvel::test::HostExists(Ready()));
  }
  std::string WindowOutput() {
    // The join must come before reading `windowResult_`, which the thread writes.
    windowThread_.join();
    EXPECT_EQ(windowResult_.exitCode, 0) << windowResult_.output;
    return ReadFile(Out());
  }
  std::string WindowPid() const {
    // The first line of the ready file is the pid of the window process.
    std::string pid = ReadFile(Ready());
    return pid.substr(0, pid.find('\n'));
  }
  std::string Ready() const { return root() + "/ready"; }
  std::string Out() const { return root() + "/out"; }
  void TearDown() override {
    // A test that failed before calling `WindowOutput` still owns a running thread. Destroying a
    // joinable `std::thread` calls `std::terminate`, so this join waits for the helper to end.
    if (windowThread_.joinable()) windowThread_.join();
    HermeticTest::TearDown();
  }

  std::thread windowThread_;
  ProcessResult windowResult_;
};

TEST_F(OtherInstance, SearchFindsOnlyAnotherProcessOfTheSameFileName) {
  const std::string program = Program(UniqueName(".exe"));
  const std::string renamed = Program(UniqueName("-other.exe"));
  EXPECT_EQ(RunProcess({program, "search"}).output, "0\n");  // alone
  StartWindow(program, "TFormMain", 5000);
  // The running window belongs to a process with the same file name, so one instance is found.
  EXPECT_EQ(RunProcess({program, "search"}).output, "1\n");
  // The renamed copy has another file name, so the same program with the same window class still
  // finds nothing.
  EXPECT_EQ(RunProcess({renamed, "search"}).output, "0\n");
  // Sending a message ends the window early, so `WindowOutput` does not wait for the 5 second
  // timeout.
  RunProcess({program, "send", "done"});
  WindowOutput();
}

TEST_F(OtherInstance, SendMessageOtherVOPostsTheTextAsAnAtomToTheMainWindow) {
  const std::string program = Program(UniqueName(".exe"));
  StartWindow(program, "TFormMain", 20000);
  // The text is sent as UTF-8 bytes; the receiver's line further down shows the single-byte `\xE9`
  // form of the same characters.
  const ProcessResult sent = RunProcess({program, "send", "C:\\Albums\\\xC3\xA9t\xC3\xA9.vma"});
  // `rfind` with position 0 is a prefix test: the output must start with the window's pid.
  EXPECT_EQ(sent.output.rfind("sent=1 process=" + WindowPid() + " window=", 0), 0u) << sent.output;
  const std::string received = WindowOutput();
  // 1024 is the Windows `WM_USER` value; the atom travels in `wparam`.
  EXPECT_NE(received.find("message=1024 wparam="), std::string::npos) << received;
  EXPECT_NE(received.find(" lparam=0\ntext=C:\\Albums\\\xE9t\xE9.vma\n"), std::string::npos)
      << received;
  // The receiver deleted the atom: nothing is left in the session's table.
  const auto wparam = received.substr(received.find("wparam=") + 7);
  const auto atom = static_cast<std::uint16_t>(std::stoul(wparam));
  // Global string atoms lie at 0xC000 and above. An empty name from `GlobalAtomName` shows the
  // receiver deleted the atom.
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(quarvel::platform::GlobalAtomName(atom), "");
}

TEST_F(OtherInstance, NoMainWindowMeansNothingIsPosted) {
  const std::string program = Program(UniqueName(".exe"));
  // With no helper running, both the process and the window are reported as 0.
  EXPECT_EQ(RunProcess({program, "send", "hello"}).output, "sent=0 process=0 window=0\n");
  // The process is found by its file name, but its window class does not match, so the window
  // stays 0 and the helper times out printing "none".
  StartWindow(program, "TFormMainX", 1500);
  const ProcessResult sent = RunProcess({program, "send", "hello"});
  EXPECT_EQ(sent.output, "sent=0 process=" + WindowPid() + " window=0\n");
  EXPECT_EQ(WindowOutput(), "none\n");
}

TEST_F(OtherInstance, ATextTooLongForAnAtomIsNotSent) {
  const std::string program = Program(UniqueName(".exe"));
  StartWindow(program, "TFormMain", 1500);
  // 256 characters is one more than an atom name can hold, so nothing reaches the window.
  EXPECT_EQ(RunProcess({program, "send", std::string(256, 'x')}).output.substr(0, 7), "sent=0 ");
  EXPECT_EQ(WindowOutput(), "none\n");
}

}  // namespace
