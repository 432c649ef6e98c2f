/*
 * Gives each hermetic test its own temporary root. TempDir creates that root and later removes it.
 * HermeticTest points HOME, the XDG folders and the Qt platform inside it, and puts the saved
 * variables back on TearDown. RunProcess starts a program without a shell. It collects the
 * program's stdout and stderr through one pipe, read on a second thread, while the calling thread
 * polls for exit against a deadline.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace quarvel::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quarvel-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests leave read-only files behind; give write access back so that everything goes.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_symlink(ignored)) {
      // Adds owner read, write and execute so that remove_all can enter and empty folders a test
      // made unreadable; links are skipped because permissions would follow them to their targets.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

AnsiString TempDir::windowsPath() const {
  return WindowsForm(path_);
}

AnsiString WindowsForm(const std::string& hostPath) {
  std::string out = "C:";
  for (const char c : hostPath)
    out.push_back(c == '/' ? '\\' : c);
  return Utf8ToAnsi(out);
}

void HermeticTest::SetUp() {
  const std::map<std::string, std::string> wanted = {
      {"HOME", root() + "/home"},
      {"XDG_CONFIG_HOME", root() + "/home/.config"},
      {"XDG_DATA_HOME", root() + "/home/.local/share"},
      {"XDG_RUNTIME_DIR", root() + "/runtime"},
      {"QT_QPA_PLATFORM", "offscreen"},
  };
  for (const auto& [name, value] : wanted) {
    if (const char* old = std::getenv(name.c_str())) savedEnvironment_[name] = old;
    // The Qt entry's value is not a path, so on its turn the root itself is made instead.
    MakeDirs(value == "offscreen" ? root() : value);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  ::chmod((root() + "/runtime").c_str(), 0700);
  if (const char* old = std::getenv("QUARVEL_DRIVES")) savedEnvironment_["QUARVEL_DRIVES"] = old;
  ::unsetenv("QUARVEL_DRIVES");
}

void HermeticTest::TearDown() {
  for (const auto& [name, value] : savedEnvironment_)
    ::setenv(name.c_str(), value.c_str(), 1);
}

void WriteFile(const std::string& hostPath, const std::string& content) {
  MakeDirs(fs::path(hostPath).parent_path().string());
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool HostExists(const std::string& hostPath) {
  std::error_code ignored;
  // A dangling link counts as existing because symlink_status looks at the link itself; any error
  // gives false.
  return fs::symlink_status(hostPath, ignored).type() != fs::file_type::not_found && !ignored;
}

void MakeDirs(const std::string& hostPath) {
  std::error_code ignored;
  fs::create_directories(hostPath, ignored);
}

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment,
                         int timeoutSeconds) {
  std::map<std::string, std::string> merged;
  // Starts from the current environment and lets the given entries override it; since a map is
  // used, the child gets the entries sorted by name.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment)
    merged[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : merged)
    envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : envStrings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& s : args)
    argp.push_back(s.data());
  argp.push_back(nullptr);

  int pipeFds[2];
  // The pipe is close-on-exec, so the child keeps only the copies dup2 puts on descriptors 1 and
  // 2.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // Standard input comes from /dev/null, so a child that asks for input reads end of file instead
  // of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawn uses args[0] as a path, with no PATH search.
  const int spawned =
      ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ProcessResult result;
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  // Reading on its own thread keeps the child from stalling on a full pipe while this thread polls
  // waitpid.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
      result.output.append(buffer, n);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // On timeout the child is killed and reaped. WIFEXITED is then false, so exitCode becomes -1
    // and the output ends with the marker.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.output += "\n[killed after timeout]";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  ::close(pipeFds[0]);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string FerrymatePath() {
  return QUARVEL_FERRYMATE_PATH;
}

}  // namespace quarvel::test
