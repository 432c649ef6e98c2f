// Entry of the transfer tool: with no keyword there is nothing to do; otherwise the progress
// dialog runs the keyword's job and closes. The exit code is always 0.
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/gui/Forms.h"
#include "transfer/ErrorReport.h"
#include "transfer/FormCopyTextures.h"

namespace {

constexpr char kHelp[] =
    "Usage: ferrymate KEYWORD [--screenshot FILE] [--slow] [--quiet]\n"
    "\n"
    "Moves and copies Velumo's content kits and textures into the shared data folder\n"
    "(the Public folder of the user, Velumo), with a progress dialog. KEYWORD is one of:\n"
    "  KITS          move the kits of the program's folder into the shared data folder\n"
    "  TEXTURES      copy the Textures folder of every CD/DVD drive\n"
    "  OLDTEXTURES   move the program folder's old Textures into the shared folder\n"
    "  ASSOCIATEVMA  make .vma albums open with Velumo\n"
    "\n"
    "Options:\n"
    "  --screenshot FILE  save a PNG picture of the dialog once the bar passes half way\n"
    "  --slow             wait 10 ms per file, so that a person can follow the bar\n"
    "  --quiet            say nothing of what could not be moved or copied\n"
    "  --help             show this text\n"
    "\n"
    "Whatever could not be moved or copied stays where it was (nothing is lost); at the end a\n"
    "summary on standard error tells how many entries, the first few and why.\n"
    "The exit code is always 0. Without a display the dialog runs offscreen and mirrors its\n"
    "progress on standard error when that is a terminal.\n"
    "Environment: QUARVEL_DRIVES adds or replaces drives, for instance\n"
    "  QUARVEL_DRIVES=\"D=/media/disc,cdrom;E=/mnt/stick,removable\"\n"
    "Settings live in $XDG_CONFIG_HOME/Quarvel/registry.ini.\n";

}  // namespace

int main(int argc, char** argv) {
  // Without a keyword no window is made and the window system is not even started.
  if (argc < 2 || argv[1][0] == '\0') return 0;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // The tool speaks to its user through the dialog and its terminal line only.
  quarvel::platform::DropToolkitMessages();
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
