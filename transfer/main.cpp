// Entry of the transfer tool: with no keyword there is nothing to do; otherwise the progress
// dialog runs the keyword's job and closes. The exit code is always 0.
#include <stdexcept>

#include "platform/gui/Forms.h"
#include "transfer/ErrorReport.h"
#include "transfer/FormCopyTextures.h"

int main(int argc, char** argv) {
  // Without a keyword no window is made and the window system is not even started.
  if (argc < 2 || argv[1][0] == '\0') return 0;
  try {
    Application->Initialize();
    Application->SetTitle(UnicodeString(u"Velumo"));
    Application->CreateForm(FormCopyTextures);
    Application->Run();
  } catch (const std::exception& error) {
    quarvel::ReportException(error);
  } catch (...) {
    quarvel::ReportException(std::runtime_error(""));
  }
  return 0;
}
