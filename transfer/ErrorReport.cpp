#include "transfer/ErrorReport.h"

#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/session/Console.h"

namespace quarvel {

void ReportException(const std::exception& error) {
  if (platform::RunsWithoutDisplay()) {
    // Messages are UTF-8 or, from the library, Windows-1252.
    UnicodeString text = Utf8ToUnicode(error.what());
    if (text.find(u'\uFFFD') != UnicodeString::npos) text = AnsiToUnicode(error.what());
    platform::WriteErrorLine(text);
  } else {
    Application->ShowException(error);
  }
}

}  // namespace quarvel
