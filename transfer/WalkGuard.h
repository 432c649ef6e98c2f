// Private to the transfer jobs: the folders a walk must never descend into.
#pragma once

#include "platform/files/FileSystem.h"
#include "transfer/FormCopyTextures.h"

// A walk never descends into the destination tree it is filling (a destination inside the
// source would otherwise be walked while it grows), nor into the shared data folder (a program
// folder around it would otherwise move the shared content again). Folders are compared as
// files on disk, so spellings and links do not matter.
class TFormCopyTextures::WalkGuard {
 public:
  WalkGuard(const AnsiString& destination, const AnsiString& sharedFolder)
      : destination_(quarvel::AnsiToUnicode(destination)),
        shared_(quarvel::AnsiToUnicode(sharedFolder)) {}

  // True when the folder at `path` must not be entered.
  bool Excludes(const AnsiString& path) const {
    const UnicodeString folder = quarvel::AnsiToUnicode(path);
    return quarvel::platform::IsSameFile(folder, destination_) ||
           quarvel::platform::IsSameFile(folder, shared_);
  }

 private:
  UnicodeString destination_;
  UnicodeString shared_;
};
