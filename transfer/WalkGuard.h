// Private to the transfer jobs: the folders a walk must never descend into.
#pragma once

#include "platform/files/FileSystem.h"
#include "transfer/TransferJobs.h"

namespace quarvel {

// A walk never descends into the destination tree it is filling (a destination inside the
// source would otherwise be walked while it grows), nor into the shared data folder (a program
// folder around it would otherwise move the shared content again). Folders are compared as
// files on disk, so spellings and links do not matter.
class TransferJobs::WalkGuard {
 public:
  WalkGuard(const AnsiString& destination, const AnsiString& sharedFolder)
      : destination_(AnsiToUnicode(destination)), shared_(AnsiToUnicode(sharedFolder)) {}

  // True when the folder entry `entry` at `path` must not be entered: a link to a folder
  // (walks never follow them) or a folder excluded above.
  bool Excludes(const platform::DirectoryEntry& entry, const AnsiString& path) const {
    if (entry.isLink()) return true;
    const UnicodeString folder = AnsiToUnicode(path);
    return platform::IsSameFile(folder, destination_) || platform::IsSameFile(folder, shared_);
  }

 private:
  UnicodeString destination_;
  UnicodeString shared_;
};

}  // namespace quarvel
