// Drives, current directories, and simple folder operations on NUL-terminated paths.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "library/disk/Bo_disk.h"
#include "platform/files/Drives.h"
#include "platform/files/FileSystem.h"
#include "platform/files/OpenFile.h"
#include "platform/files/Paths.h"

namespace {

namespace platform = quarvel::platform;

// Longest path these functions accept, as the 260-character work buffers of Windows allow.
constexpr std::size_t kMaxPath = 259;

// A path argument copied and checked: false for a null or over-long path.
bool CopyPath(const char* path, AnsiString& copy) {
  if (path == nullptr) return false;
  const std::size_t length = std::strlen(path);
  if (length > kMaxPath) return false;
  copy.assign(path, length);
  return true;
}

AnsiString WithoutOneFinalBackslash(AnsiString path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

bool IsDriveLetter(char letter) {
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The current directory as 8-bit text, or false when it cannot be read.
bool CurrentDirectoryText(AnsiString& directory) {
  directory = quarvel::UnicodeToAnsi(platform::CurrentDirectory());
  return directory.size() >= 2 && directory[1] == ':';
}

}  // namespace

char GetDrive() {
  char buffer[kMaxPath + 2];
  if (!GetCurDir(buffer) || buffer[0] == '\0') return 0;
  return UpperAscii(buffer[0]);
}

bool SetDrive(char letter) {
  try {
    return IsDriveLetter(letter) && platform::SetCurrentDrive(letter);
  } catch (...) {
    return false;
  }
}

bool IsDriveExist(char letter) {
  const char remembered = GetDrive();
  if (remembered == 0) return false;
  const bool exists = SetDrive(letter);
  SetDrive(remembered);
  return exists;
}

bool IsDriveWriteProtected(char letter) {
  if (!IsDriveLetter(letter)) return true;
  try {
    // "X:" alone puts the probe in the drive's current directory. A fresh name is created
    // exclusively, so no file of the user's is ever opened, truncated or deleted.
    const UnicodeString folder = {static_cast<char16_t>(letter), u':'};
    UnicodeString probe;
    if (!platform::CreateUniqueFile(folder, u"~wp", u".tmp", probe)) return true;
    platform::DeleteFile(probe);
    return false;
  } catch (...) {
    return true;
  }
}

std::uint32_t PlaceDisponibleUnite(char letter) {
  std::uint64_t bytes = 0;
  try {
    if (!IsDriveLetter(letter) || !platform::DriveFreeBytes(letter, bytes)) return 0;
  } catch (...) {
    return 0;
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(bytes > kLargest ? kLargest : bytes);
}

bool GetCurDir(char* buffer) {
  if (buffer == nullptr) return false;
  try {
    AnsiString directory;
    if (!CurrentDirectoryText(directory) || directory.size() > kMaxPath) return false;
    if (directory.back() != '\\') directory += '\\';
    for (char& c : directory)
      c = UpperAscii(c);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return true;
  } catch (...) {
    return false;
  }
}

char* current_directory(char* buffer) {
  if (buffer == nullptr) return buffer;
  buffer[0] = '\0';
  try {
    AnsiString directory;
    if (!CurrentDirectoryText(directory) || directory.size() > kMaxPath + 1) return buffer;
    directory[0] = UpperAscii(directory[0]);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  } catch (...) {
    buffer[0] = '\0';
  }
  return buffer;
}

bool IsDirExist(char* path) {
  try {
    AnsiString copy;
    if (!CopyPath(path, copy)) return false;
    copy = WithoutOneFinalBackslash(copy);
    if (copy.empty()) return false;
    const std::uint32_t attributes = platform::GetAttributes(quarvel::AnsiToUnicode(copy));
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
  } catch (...) {
    return false;
  }
}

bool CreateDir(char* path) {
  if (IsDirExist(path)) return true;
  try {
    AnsiString copy;
    if (!CopyPath(path, copy)) return false;
    copy = WithoutOneFinalBackslash(copy);
    return !copy.empty() && platform::CreateDirectory(quarvel::AnsiToUnicode(copy));
  } catch (...) {
    return false;
  }
}

bool RemoveDir(const char* path) {
  try {
    AnsiString copy;
    if (!CopyPath(path, copy)) return false;
    copy = WithoutOneFinalBackslash(copy);
    return !copy.empty() && platform::RemoveDirectory(quarvel::AnsiToUnicode(copy));
  } catch (...) {
    return false;
  }
}

bool CleanDir(char* mask) {
  try {
    AnsiString copy;
    if (!CopyPath(mask, copy) || copy.empty()) return false;
    const UnicodeString pattern = quarvel::AnsiToUnicode(copy);
    // The matched files are deleted where they were found: the mask's own folder ("" for a
    // bare mask, which then names the current directory, as the enumeration reads it).
    const UnicodeString folder = platform::FolderPart(pattern);
    std::vector<UnicodeString> matched;
    constexpr std::uint32_t kFilesOnly = platform::kAttrReadOnly | platform::kAttrHidden |
                                         platform::kAttrSystem | platform::kAttrArchive;
    platform::EnumerateDirectory(pattern, kFilesOnly, [&](const platform::DirectoryEntry& entry) {
      if (!entry.isDots() && !entry.isDirectory()) matched.push_back(folder + entry.name());
      return true;
    });
    for (const UnicodeString& file : matched) {
      quarvel::DropFichierExisteCacheEntry(quarvel::UnicodeToAnsi(file));
      if (!platform::DeleteFile(file)) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}
