/*
 * Lists host processes by scanning the numeric folders of /proc and naming each after the base
 * name of its exe link, or else after the first NUL-ended word of its cmdline. Entries that get no
 * name are dropped, which leaves out kernel threads, whose cmdline is empty. RunProgramAndWait
 * builds a NUL-terminated argv, starts the program with posix_spawnp with the standard descriptors
 * on /dev/null and all others closed, and blocks in waitpid until it exits.
 */
#include "platform/session/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>

extern char** environ;

namespace quarvel::platform {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExecutableNameOf(const std::string& procFolder) {
  std::string target(PATH_MAX, '\0');
  // readlink does not write a terminator; the returned length sets the size instead. A target
  // longer than PATH_MAX comes back cut to the buffer.
  const ssize_t length = ::readlink((procFolder + "/exe").c_str(), target.data(), target.size());
  if (length > 0) {
    target.resize(static_cast<std::size_t>(length));
    // A replaced executable still runs under its old name.
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() &&
        target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0) {
      target.resize(target.size() - deleted.size());
    }
    return BaseName(target);
  }
  // A process that ended between readdir and this point gives an empty name, and ProcessList then
  // skips it.
  std::ifstream in(procFolder + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(in, first, '\0');
  return BaseName(first);
}

}  // namespace

std::vector<ProcessEntry> ProcessList() {
  std::vector<ProcessEntry> processes;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
  if (!proc) return processes;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string name = entry->d_name;
    // Only all-digit names are process folders; "self" and the other entries of /proc are skipped.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    const std::string executable = ExecutableNameOf("/proc/" + name);
    if (executable.empty()) continue;
    processes.push_back(
        ProcessEntry{static_cast<std::uint32_t>(std::stoul(name)), Utf8ToUnicode(executable)});
  }
  // readdir gives no particular order, so the list is sorted by identifier.
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return processes;
}

std::uint32_t CurrentProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                       int& exitStatus) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers point into argv's strings, so argv must stay alive until the spawn call returns.
  for (std::string& argument : argv)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The results of the addopen calls are not checked.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Handles are not inherited: nothing but the three standard descriptors.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  // Waits again when a signal interrupts the wait; any other error gives false.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child that a signal ended gives false and leaves exitStatus untouched.
  if (!WIFEXITED(status)) return false;
  exitStatus = WEXITSTATUS(status);
  return true;
}

}  // namespace quarvel::platform
