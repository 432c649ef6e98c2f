// Counts the entries of a tree through the platform's enumeration, as the folder walks do:
// every entry, "." and ".." skipped, links to folders not descended. Prints the count.
#include <cstdio>

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

namespace {

long CountTree(const UnicodeString& folder) {
  long count = 0;
  quarvel::platform::EnumerateDirectory(folder + u"\\*.*", 0x1FF,
                                        [&](const quarvel::platform::DirectoryEntry& entry) {
                                          if (entry.isDots()) return true;
                                          ++count;
                                          if (entry.isDirectory() && !entry.isLink()) {
                                            count += CountTree(folder + u'\\' + entry.name());
                                          }
                                          return true;
                                        });
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: enumerate_tree FOLDER\n");
    return 2;
  }
  const UnicodeString folder = quarvel::platform::WindowsPath(argv[1]);
  std::printf("%ld\n", CountTree(folder));
  return 0;
}
