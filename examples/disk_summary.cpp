// Disk utilities: counts a folder tree and gives the digest of each file at its top.
//   disk_summary FOLDER
// Paths may be host paths (/home/ann/x) or Windows-form paths (C:\home\ann\x).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "library/disk/Bo_disk.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: disk_summary FOLDER\n");
    return 2;
  }
  const AnsiString folder = quarvel::Utf8ToAnsi(argv[1]);
  if (!RepertoireExiste(quarvel::AnsiToUnicode(folder))) {
    std::fprintf(stderr, "disk_summary: no folder %s\n", argv[1]);
    return 1;
  }
  std::printf("files: %d\n", CountFileAndDirInDirectory(folder, true));
  std::printf("folders: %d\n", CountDirInDirectory(folder));
  std::printf("bytes: %lld\n", static_cast<long long>(SizeOfDirectory(folder)));

  // The listing comes in the file system's order; sort it for a stable report.
  const auto names = ListFilesDirectory(folder, "*.*");
  std::vector<std::string> sorted;
  for (int i = 0; i < names->Count(); ++i)
    sorted.push_back(quarvel::UnicodeToUtf8(names->Strings(i)));
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& name : sorted) {
    const AnsiString path = AjouteSlashSiNecessaire(folder) + quarvel::Utf8ToAnsi(name);
    std::printf("%s  %s\n",
                quarvel::UnicodeToUtf8(Md5FromFile(quarvel::AnsiToUnicode(path), false)).c_str(),
                name.c_str());
  }
  return 0;
}
