#include "transfer/ErrorReport.h"

#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/session/Console.h"

namespace quarvel {

void ReportException(const std::exception& error) {
  if (platform::RunsWithoutDisplay()) {
    // Messages are UTF-8 or, from the library, Windows-1252.
    platform::WriteErrorLine(Utf8OrWindows1252ToUnicode(error.what()));
  } else {
    Application->ShowException(error);
  }
}

}  // namespace quarvel
