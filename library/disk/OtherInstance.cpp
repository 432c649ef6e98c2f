// Another running instance of the program, and handing it a text.
#include "library/disk/Bo_disk.h"
#include "platform/session/Atoms.h"
#include "platform/files/Paths.h"
#include "platform/session/Processes.h"

std::uint32_t IDProcessSearch = 0;
quarvel::platform::WindowHandle HWindowFind = 0;

namespace {

constexpr std::uint32_t kUserMessage = 0x400;
// GetClassNameA reads the class into a 20-character buffer: 19 characters and the NUL.
constexpr std::size_t kClassNameBuffer = 20;

// The first other process running an executable of this one's file name; 0 when none.
std::uint32_t OtherInstanceId() {
  const UnicodeString own = quarvel::platform::FileNamePart(quarvel::platform::ExecutablePath());
  const std::uint32_t self = quarvel::platform::CurrentProcessId();
  for (const auto& process : quarvel::platform::ProcessList()) {
    if (process.executableName == own && process.id != self) return process.id;
  }
  return 0;
}

}  // namespace

bool SearchProcessVO() {
  try {
    return OtherInstanceId() != 0;
  } catch (...) {
    return false;
  }
}

bool SendMessageOtherVO(const UnicodeString& text) {
  try {
    HWindowFind = 0;
    const std::uint32_t other = OtherInstanceId();
    if (other == 0) return false;
    IDProcessSearch = other;
    quarvel::platform::EnumerateWindows([](quarvel::platform::WindowHandle window) {
      if (quarvel::platform::WindowProcessId(window) == IDProcessSearch) {
        const std::string name =
            quarvel::platform::WindowClassName(window).substr(0, kClassNameBuffer - 1);
        if (name == "TFormMain") HWindowFind = window;
      }
      return true;
    });
    if (HWindowFind == 0) return false;
    const std::uint16_t atom = quarvel::platform::AddGlobalAtom(quarvel::UnicodeToAnsi(text));
    if (atom == 0) return false;
    if (!quarvel::platform::PostWindowMessage(HWindowFind, {kUserMessage, atom, 0})) {
      quarvel::platform::DeleteGlobalAtom(atom);
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}
