// The terminal side of a program that may run without a display.
//
// Without a display the program's dialog is drawn for nobody; when standard error is a terminal
// the program mirrors what the dialog shows there, on one line that is written over again.
// These writes belong to the program only: the library never writes to the terminal.
#pragma once

#include "platform/core/Types.h"

namespace quarvel::platform {

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

// Writes `text` over the current line of standard error: a carriage return, the text cut to
// the terminal's width, and the rest of the line cleared.
void WriteStatusLine(const UnicodeString& text);

// Writes `text` and a line break to standard error.
void WriteErrorLine(const UnicodeString& text);

}  // namespace quarvel::platform
