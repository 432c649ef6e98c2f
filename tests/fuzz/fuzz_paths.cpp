// Windows paths: the lexical host path, the full path name, the host-to-Windows form and the
// split helpers, under a drive table read from QUARVEL_DRIVES. Nothing here looks at the disk.
// Input: path, line feed, drive table text.
#include <cstdlib>

#include "platform/files/Paths.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace platform = quarvel::platform;
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  if (parts[1].empty()) {
    unsetenv("QUARVEL_DRIVES");
  } else {
    setenv("QUARVEL_DRIVES", parts[1].c_str(), 1);
  }
  platform::DriveTable();
  const UnicodeString path = quarvel::Utf8OrWindows1252ToUnicode(parts[0]);
  const std::string host = platform::LexicalHostPath(path);
  if (!host.empty() && host[0] != '/') __builtin_trap();
  platform::FullPathName(path);
  platform::WindowsPath(parts[0]);
  // The folder part and the file-name part give the path back.
  if (platform::FolderPart(path) + platform::FileNamePart(path) != path) __builtin_trap();
  return 0;
}
