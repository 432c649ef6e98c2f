#include "platform/session/CommandLine.h"

#include <fstream>
#include <iterator>
#include <string>

namespace quarvel::platform {
namespace {

std::optional<std::vector<AnsiString>>& Override() {
  static std::optional<std::vector<AnsiString>> arguments;
  return arguments;
}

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
  if (Override()) {
    arguments.resize(1);
    arguments.insert(arguments.end(), Override()->begin(), Override()->end());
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
  return count == 0 ? 0 : static_cast<int>(count - 1);
}

void OverrideCommandLineArguments(std::optional<std::vector<AnsiString>> arguments) {
  Override() = std::move(arguments);
}

}  // namespace quarvel::platform
