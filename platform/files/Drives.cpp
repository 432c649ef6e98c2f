/*
 * Drive services over the drive table. Each one looks its letter up with FindDrive and answers
 * from the entry it finds: the entry's remembered folder, its host root or its type.
 */
#include "platform/files/Drives.h"

#include <sys/statvfs.h>

#include <cstring>
#include <string>

#include "platform/files/Paths.h"

namespace quarvel::platform {

bool SetCurrentDrive(char letter) {
  Drive drive;
  if (!FindDrive(letter, drive)) return false;
  // The remembered folder is tried first. If it has gone, SetCurrentDirectory fails and the
  // drive's root "X:\" is entered instead.
  const UnicodeString remembered = CurrentDirectoryOfDrive(drive.letter);
  if (!remembered.empty() && SetCurrentDirectory(remembered)) return true;
  return SetCurrentDirectory(UnicodeString{static_cast<char16_t>(drive.letter), u':', u'\\'});
}

bool DriveFreeBytes(char letter, std::uint64_t& bytes) {
  Drive drive;
  if (!FindDrive(letter, drive)) return false;
  struct statvfs stats;
  // An empty host root stands for "/".
  const std::string root = drive.hostRoot.empty() ? "/" : drive.hostRoot;
  if (::statvfs(root.c_str(), &stats) != 0) return false;
  // The result is blocks free to unprivileged users times the fragment size; 1000 blocks of 4096
  // bytes give 4096000.
  bytes = static_cast<std::uint64_t>(stats.f_bavail) * stats.f_frsize;
  return true;
}

unsigned LogicalDriveStrings(unsigned bufferLength, char* buffer) {
  std::string list;
  for (const Drive& drive : DriveTable()) {
    list += drive.letter;
    list += ":\\";
    list += '\0';
  }
  const auto length = static_cast<unsigned>(list.size());
  // Two drives give "C:\", NUL, "D:\", NUL, a length of 8 that needs 9 with the final zero. A
  // shorter buffer or a null one gets 9 back, and a buffer that fits gets 8.
  if (length + 1 > bufferLength || buffer == nullptr) return length + 1;
  std::memcpy(buffer, list.data(), length);
  buffer[length] = '\0';
  return length;
}

int DriveTypeOf(const char* root) {
  Drive drive;
  // Only the letter and the colon are checked; whatever follows them is ignored.
  if (root == nullptr || root[0] == '\0' || root[1] != ':' || !FindDrive(root[0], drive)) {
    return kDriveNoRootDir;
  }
  return drive.type;
}

}  // namespace quarvel::platform
