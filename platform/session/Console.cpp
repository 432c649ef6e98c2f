/*
 * Writes a program's terminal output to standard error: status lines rewritten in place, and plain
 * error lines.
 */
#include "platform/session/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/files/WriteAll.h"

namespace quarvel::platform {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void WriteStatusLine(const UnicodeString& text) {
  std::size_t width = 80;
  winsize size{};
  // Falls back to 80 columns when the ioctl fails (for example, when standard error is not a
  // terminal) or reports fewer than two columns, so width - 1 below is at least 1.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) width = size.ws_col;
  // One column stays free, so the cursor never wraps to a new line.
  UnicodeString line;
  for (const char16_t c : text)
    line.push_back(c < 0x20 ? u' ' : c);
  // The cut counts UTF-16 code units.
  if (line.size() > width - 1) line.resize(width - 1);
  // The carriage return goes back to the first column, and "\x1b[K" erases whatever a longer
  // previous status line left behind.
  WriteAll(STDERR_FILENO, "\r" + UnicodeToUtf8(line) + "\x1b[K");
}

void WriteErrorLine(const UnicodeString& text) {
  WriteAll(STDERR_FILENO, UnicodeToUtf8(text) + "\n");
}

}  // namespace quarvel::platform
