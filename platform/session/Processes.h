// Processes of the host: the process list (from /proc) and starting a program.
//
// A program is always started from an argument vector with posix_spawn, never through a
// shell, so no argument is ever parsed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

struct ProcessEntry {
  std::uint32_t id = 0;
  // File name of the process's executable (name and extension, no folder), as a tool-help
  // snapshot gives it.
  UnicodeString executableName;
};

// The running processes in ascending identifier order. A process whose executable cannot be
// read (another user's) is named after the first word of its command line; kernel threads are
// left out. Empty when /proc cannot be read.
std::vector<ProcessEntry> ProcessList();

std::uint32_t CurrentProcessId();

// Starts `program` (a host path, or a bare name looked up in PATH) with `arguments` as
// argv[1..] (argv[0] is the program), without a shell, with the three standard descriptors on
// /dev/null (the library never writes to the terminal) and no other, and waits for its end. False
// when it could not be started or did not exit normally; `exitStatus` receives its exit status.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                       int& exitStatus);

}  // namespace quarvel::platform
