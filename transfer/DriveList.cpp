/*
 * Builds the drive root list from platform::DriveTable, each root "X:\" followed by a zero
 * character, and answers a root's drive type by looking up its letter.
 */
#include "transfer/DriveList.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/files/Paths.h"

namespace quarvel {

unsigned LogicalDriveStrings(unsigned bufferLength, char* buffer) {
  std::string list;
  for (const platform::Drive& drive : platform::DriveTable()) {
    list += drive.letter;
    list += ":\\";
    list += '\0';
  }
  const auto length = static_cast<unsigned>(list.size());
  // With drives D and E the list "D:\", zero, "E:\", zero has length 8 and needs 9. A smaller or
  // null buffer gets that 9 back and nothing written.
  if (length + 1 > bufferLength || buffer == nullptr) return length + 1;
  std::memcpy(buffer, list.data(), length);
  buffer[length] = '\0';
  return length;
}

int DriveTypeOf(const char* root) {
  platform::Drive drive;
  if (root == nullptr || root[0] == '\0' || root[1] != ':' ||
      !platform::FindDrive(root[0], drive)) {
    return platform::kDriveNoRootDir;
  }
  return drive.type;
}

}  // namespace quarvel
