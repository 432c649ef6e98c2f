// Unpacking the packaged resource archive.
#include "library/disk/Bo_disk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/gui/PendingMessages.h"
#include "platform/session/Processes.h"
#include "platform/settings/Registry.h"

namespace {

// The archive's password as shipped. The settings store can replace it:
// HKEY_CURRENT_USER\Software\Quarvel\Resources, value "ArchivePassword".
constexpr char16_t kDefaultArchivePassword[] = u"mq4z8tkw0vx27dn5cj3r";
constexpr char16_t kArchivePasswordKey[] = u"\\Software\\Quarvel\\Resources";
constexpr char16_t kArchivePasswordValue[] = u"ArchivePassword";

}  // namespace

namespace quarvel {

AnsiString ResourceArchivePassword() {
  return UnicodeToAnsi(
      platform::UserSettingOr(kArchivePasswordKey, kArchivePasswordValue, kDefaultArchivePassword));
}

}  // namespace quarvel

bool ExtractRessourcesDeluxe(UnicodeString base, UnicodeString target) {
  try {
    const UnicodeString archive = base + u"\\Archive\\applicationdata.exe";
    if (!quarvel::platform::FileExists(archive)) return false;
    const std::string program = quarvel::platform::HostPath(archive);
    // The archive program is a host program: it gets the target as a host path.
    std::string output = quarvel::platform::HostPath(target);
    if (output.empty()) output = quarvel::UnicodeToUtf8(target);
    const std::vector<std::string> arguments = {
        "-p" + quarvel::AnsiToUtf8(quarvel::ResourceArchivePassword()), "-o" + output, "-y", ">",
        "nul"};
    quarvel::platform::ProcessPendingMessages();
    int status = -1;
    if (!quarvel::platform::RunProgramAndWait(program, arguments, status) || status != 0) {
      // The archive is the only copy of the resources: it stays until an extraction succeeds.
      return false;
    }
    DeleteDirectoryRecursif(quarvel::UnicodeToAnsi(base + u"\\Archive\\"), true);
    return true;
  } catch (...) {
    return false;
  }
}
