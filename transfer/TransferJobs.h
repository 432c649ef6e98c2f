// The four jobs of the transfer tool, apart from any window: they report through a
// TransferProgress and stop when it says so.
//
// Nothing is ever lost: a copied file's source is deleted only after the copy has reached the
// disk, a file whose destination is the same file is left alone, and a walk never descends into
// the destination tree it fills nor into the shared data folder (see
// platform/files/FileTransfer.h).
//
// The jobs work on host names, byte for byte, so that every file the file system holds is
// reached whatever its name: the 8-bit folder texts of the dialog stay for their callers, but a
// name they cannot carry (a home folder in Cyrillic, a kit in Greek, bytes that are no UTF-8)
// never stops a transfer. Links are moved or copied as links, their targets never entered;
// FIFOs, devices and sockets are never opened and stay where they are. A destination folder
// reached through a link is written only when that link belongs to the user or to root.
// Whatever could not be moved or copied is told to the progress (`StayedBehind`).
#pragma once

#include <string>

#include "platform/core/Types.h"
#include "transfer/TransferProgress.h"

namespace quarvel {

namespace platform {
class FileTransfer;
class TransferFolder;
}  // namespace platform

// The two working folders of a run, each followed by "\".
struct TransferFolders {
  AnsiString program;      // the folder of the running executable
  AnsiString shared;       // the public documents folder followed by "\Velumo\"
  bool sameDrive = false;  // both folders on one drive: files are renamed, not copied
  // The same two folders as host paths, every byte kept; taken from the texts above when empty.
  std::string programHost;
  std::string sharedHost;
};

class TransferJobs {
 public:
  TransferJobs(const TransferFolders& folders, TransferProgress& progress);

  // "KITS": moves the kits of the program folder's content folders into the shared data
  // folder, deletes the emptied kit folders and empties the virtual store.
  void MoveKits();
  // Walks a content folder for kit folders; grouping folders keep their relative path.
  void WalkKitFolder(const AnsiString& source, const AnsiString& destination);
  // Moves every entry of a tree but its folders (rename on the same drive, else copy and
  // delete).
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

  void WalkKits(const std::string& source, const std::string& destination, const WalkGuard& guard);
  void MoveHostFolder(const std::string& source, const std::string& destination);
  void MoveTree(const std::string& source, const std::string& destination,
                platform::FileTransfer& transfer, const WalkGuard& guard);
  // `unpublished`: `destination` lies inside a hidden folder that is still being filled.
  void CopyTree(const std::string& source, const std::string& destination,
                platform::FileTransfer& transfer, const WalkGuard& guard, bool unpublished = false);
  // True when the destination folder may be written: every link on its way from the shared
  // data folder (or from the top of its tree) belongs to the user or to root.
  bool MayWrite(const platform::TransferFolder& folder, const WalkGuard& guard) const;
  void StayedBehind(const std::string& hostPath, const std::string& reason);
  // The host folder of a folder text: every byte of the host folders kept when the text starts
  // with one of the two working folders.
  std::string HostFolder(const AnsiString& folder) const;

  const TransferFolders folders_;
  TransferProgress& progress_;
};

}  // namespace quarvel
