// Runs one folder walk of the disk utilities on a tree, for bench/disk_walks.sh to time against
// the standard tools:
//   disk_walks count TREE        CountFileAndDirInDirectory(TREE, false)
//   disk_walks size TREE         SizeOfDirectory(TREE)
//   disk_walks copy TREE TARGET  CopyDirectory(TREE, TARGET, copy, ..., "*")
// and prints the result.
#include <cstdio>
#include <cstring>
#include <string>

#include "library/disk/Bo_disk.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: disk_walks count|size TREE | copy TREE TARGET\n");
    return 2;
  }
  const AnsiString tree = quarvel::Utf8ToAnsi(argv[2]);
  if (std::strcmp(argv[1], "count") == 0) {
    std::printf("%d\n", CountFileAndDirInDirectory(tree, false));
  } else if (std::strcmp(argv[1], "size") == 0) {
    std::printf("%lld\n", static_cast<long long>(SizeOfDirectory(tree)));
  } else if (std::strcmp(argv[1], "copy") == 0 && argc == 4) {
    int progress = 0;
    std::printf("%d\n",
                CopyDirectory(tree, quarvel::Utf8ToAnsi(argv[3]), false, &progress, nullptr, "*"));
  } else {
    return 2;
  }
  return 0;
}
