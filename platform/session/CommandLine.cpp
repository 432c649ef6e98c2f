/*
 * Gives the process's arguments by reading /proc/self/cmdline on every call, splitting it at NUL
 * bytes and converting each piece from UTF-8 to 8-bit text. A process-wide override, stored under
 * a mutex, replaces everything after argv[0] while the program name still comes from the host.
 * CommandLineArgument and CommandLineArgumentCount both go through Arguments, so they see the same
 * list.
 */
#include "platform/session/CommandLine.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace quarvel::platform {
namespace {

// The arguments that stand in for the real ones, process-wide; every use holds the lock.
struct ArgumentsOverride {
  std::mutex mutex;
  // No value means the host's arguments are used unchanged.
  std::optional<std::vector<AnsiString>> arguments;
};

ArgumentsOverride& Override() {
  // A function-local static, so it is built on first use, and that first construction is
  // thread-safe.
  static ArgumentsOverride override;
  return override;
}

// Each argument ends in a NUL byte, and the loop steps past each terminator, so the final NUL adds
// no extra argument. An empty argument between two NULs is kept as an empty text. If the file
// cannot be read, the list is empty.
std::vector<AnsiString> HostArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<AnsiString> arguments;
  std::size_t start = 0;
  while (start < raw.size()) {
    const auto end = raw.find('\0', start);
    const std::size_t stop = end == std::string::npos ? raw.size() : end;
    arguments.push_back(Utf8ToAnsi(std::string_view(raw).substr(start, stop - start)));
    start = stop + 1;
  }
  return arguments;
}

std::vector<AnsiString> Arguments() {
  std::vector<AnsiString> arguments = HostArguments();
  ArgumentsOverride& override = Override();
  const std::lock_guard<std::mutex> lock(override.mutex);
  if (override.arguments) {
    // Keeps argv[0] from the host. If the host list was empty, this adds an empty program name.
    arguments.resize(1);
    arguments.insert(arguments.end(), override.arguments->begin(), override.arguments->end());
  }
  return arguments;
}

}  // namespace

AnsiString CommandLineArgument(int index) {
  const std::vector<AnsiString> arguments = Arguments();
  return index >= 0 && static_cast<std::size_t>(index) < arguments.size() ? arguments[index]
                                                                          : AnsiString();
}

int CommandLineArgumentCount() {
  const std::size_t count = Arguments().size();
  // An empty host list gives 0 rather than -1.
  return count == 0 ? 0 : static_cast<int>(count - 1);
}

void OverrideCommandLineArguments(std::optional<std::vector<AnsiString>> arguments) {
  ArgumentsOverride& override = Override();
  const std::lock_guard<std::mutex> lock(override.mutex);
  override.arguments = std::move(arguments);
}

}  // namespace quarvel::platform
