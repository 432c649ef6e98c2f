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
    "       ferrymate --help | --version\n"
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
    "  --version          show the version\n"
    "\n"
    "The exit code is always 0, also when a file could not be moved: nothing is ever lost,\n"
    "a file that was not moved stays where it was, and at the end a summary on standard\n"
    "error tells how many entries stayed, the first few and why. Without a display the\n"
    "dialog runs offscreen and mirrors its progress on standard error when that is a\n"
    "terminal.\n"
    "\n"
    "Environment:\n"
    "  QUARVEL_DRIVES   adds or replaces drives, for instance\n"
    "                   QUARVEL_DRIVES=\"D=/media/disc,cdrom;E=/mnt/stick,removable\"\n"
    "                   (types: removable, fixed, remote, cdrom, ramdisk)\n"
    "  XDG_CONFIG_HOME  settings: $XDG_CONFIG_HOME/Quarvel/registry.ini (default ~/.config);\n"
    "                   the shared folder: XDG_PUBLICSHARE_DIR of user-dirs.dirs there\n"
    "  XDG_DATA_HOME    where ASSOCIATEVMA writes the MIME and desktop files\n"
    "                   (default ~/.local/share)\n"
    "  QT_QPA_PLATFORM  the window system; offscreen when no display is set\n"
    "\n"
    "See ferrymate(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Without a keyword no window is made and the window system is not even started.
  if (argc < 2 || argv[1][0] == '\0') return 0;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::fputs("ferrymate " QUARVEL_VERSION "\n", stdout);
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
