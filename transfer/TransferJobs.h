// The four jobs of the transfer tool, apart from any window: they report through a
// TransferProgress and stop when it says so.
//
// Nothing is ever lost: a copied file's source is deleted only after the copy has reached the
// disk, a file whose destination is the same file is left alone, and a walk never descends into
// the destination tree it fills nor into the shared data folder (see
// platform/files/FileTransfer.h).
#pragma once

#include "platform/core/Types.h"
#include "transfer/TransferProgress.h"

namespace quarvel {

namespace platform {
class FileTransfer;
}

// The two working folders of a run, each followed by "\".
struct TransferFolders {
  AnsiString program;      // the folder of the running executable
  AnsiString shared;       // the public documents folder followed by "\Velumo\"
  bool sameDrive = false;  // both folders on one drive: files are renamed, not copied
};

class TransferJobs {
 public:
  TransferJobs(const TransferFolders& folders, TransferProgress& progress)
      : folders_(folders), progress_(progress) {}

  // "KITS": moves the kits of the program folder's content folders into the shared data
  // folder, deletes the emptied kit folders and empties the virtual store.
  void MoveKits();
  // Walks a content folder for kit folders; grouping folders keep their relative path.
  void WalkKitFolder(const AnsiString& source, const AnsiString& destination);
  // Moves every file of a tree (rename on the same drive, else copy and delete).
  void MoveFolder(const AnsiString& source, const AnsiString& destination);
  // "TEXTURES": copies the "Textures\" folder of every CD/DVD drive.
  void CopyDiscTextures();
  // Copies a tree; every folder gets its destination folder.
  void CopyTextureFolder(const AnsiString& source, const AnsiString& destination);
  // "OLDTEXTURES": moves the program folder's "Textures\" into the versioned shared folder.
  void MoveOldTextures();
  // "ASSOCIATEVMA": associates ".vma" with "Album Velumo", opened by the program folder's
  // Velumo.exe.
  void AssociateAlbums();

 private:
  class WalkGuard;

  void WalkKits(const AnsiString& source, const AnsiString& destination, const WalkGuard& guard);
  void MoveTree(const AnsiString& source, const AnsiString& destination,
                platform::FileTransfer& transfer, const WalkGuard& guard);
  void CopyTree(const AnsiString& source, const AnsiString& destination,
                platform::FileTransfer& transfer, const WalkGuard& guard);

  const TransferFolders folders_;
  TransferProgress& progress_;
};

}  // namespace quarvel
