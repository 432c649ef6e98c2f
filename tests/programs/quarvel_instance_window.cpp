// A second process for the tests of the other-instance functions and of the program-folder
// functions. The tests copy it under a name of their own and run it:
//   window CLASS READY OUT TIMEOUT_MS  registers a top-level window of class CLASS, creates the
//                                      file READY (holding its process id), waits for one posted
//                                      message and writes it to OUT with the atom's text (the
//                                      atom is then deleted), or "none" after the time limit;
//   search                             prints SearchProcessVO();
//   send TEXT                          prints SendMessageOtherVO(TEXT) and the search globals;
//   logo                               prints GetInfoLogoPartenaire's outputs and the current
//                                      directory afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "library/disk/Bo_disk.h"
#include "platform/session/Atoms.h"
#include "platform/files/Paths.h"
#include "platform/session/WindowMessages.h"

namespace {

int RunWindow(const std::string& className, const std::string& ready, const std::string& out,
              int timeoutMs) {
  const auto window = quarvel::platform::WindowEndpoint::Register(className);
  if (!window) return 2;
  std::ofstream(ready) << ::getpid() << "\n";
  std::ofstream result(out);
  quarvel::platform::PostedMessage message;
  if (!window->Receive(message, timeoutMs)) {
    result << "none\n";
    return 0;
  }
  const auto atom = static_cast<std::uint16_t>(message.wParam);
  result << "message=" << message.message << " wparam=" << message.wParam
         << " lparam=" << message.lParam << "\n"
         << "text=" << quarvel::platform::GlobalAtomName(atom) << "\n";
  quarvel::platform::DeleteGlobalAtom(atom);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "window" && argc == 6)
    return RunWindow(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (mode == "search") {
    std::printf("%d\n", SearchProcessVO() ? 1 : 0);
    return 0;
  }
  if (mode == "send" && argc == 3) {
    const bool sent = SendMessageOtherVO(quarvel::Utf8ToUnicode(argv[2]));
    std::printf("sent=%d process=%u window=%llu\n", sent ? 1 : 0, IDProcessSearch,
                static_cast<unsigned long long>(HWindowFind));
    return 0;
  }
  if (mode == "logo") {
    AnsiString text = "stale", address = "stale", image = "stale";
    GetInfoLogoPartenaire(text, address, image);
    std::printf("text=%s\nurl=%s\nimage=%s\ncwd=%s\n", quarvel::AnsiToUtf8(text).c_str(),
                quarvel::AnsiToUtf8(address).c_str(), quarvel::AnsiToUtf8(image).c_str(),
                quarvel::UnicodeToUtf8(quarvel::platform::CurrentDirectory()).c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: window CLASS READY OUT TIMEOUT_MS | search | send TEXT | logo\n");
  return 2;
}
