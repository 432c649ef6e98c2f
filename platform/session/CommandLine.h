// The process's command line, as the runtime's ParamStr gives it.
//
// The arguments are read from the host's record of the process (/proc/self/cmdline), so the
// program entry hands nothing over. Host arguments are UTF-8; they are given as 8-bit
// Windows-1252 text.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

// Argument `index` (0 is the program, 1 the first argument); an empty text past the end.
AnsiString CommandLineArgument(int index);

// Number of arguments after the program's name.
int CommandLineArgumentCount();

// Makes the arguments after the program's name `arguments` instead of the real ones; no value
// restores the real ones. For tests that drive a program's dialog inside the test process.
void OverrideCommandLineArguments(std::optional<std::vector<AnsiString>> arguments);

}  // namespace quarvel::platform
