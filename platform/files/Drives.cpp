#include "platform/files/Drives.h"

#include <sys/statvfs.h>

#include "platform/files/Paths.h"

namespace quarvel::platform {

bool SetCurrentDrive(char letter) {
  Drive drive;
  if (!FindDrive(letter, drive)) return false;
  const UnicodeString remembered = CurrentDirectoryOfDrive(drive.letter);
  if (!remembered.empty() && SetCurrentDirectory(remembered)) return true;
  return SetCurrentDirectory(UnicodeString{static_cast<char16_t>(drive.letter), u':', u'\\'});
}

bool DriveFreeBytes(char letter, std::uint64_t& bytes) {
  Drive drive;
  if (!FindDrive(letter, drive)) return false;
  struct statvfs stats;
  const std::string root = drive.hostRoot.empty() ? "/" : drive.hostRoot;
  if (::statvfs(root.c_str(), &stats) != 0) return false;
  bytes = static_cast<std::uint64_t>(stats.f_bavail) * stats.f_frsize;
  return true;
}

}  // namespace quarvel::platform
