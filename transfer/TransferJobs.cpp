// The four jobs: the kit walker and the tree mover (which the old-texture job shares), the
// texture copier of the CD/DVD drives, and the album association.
#include "transfer/TransferJobs.h"

#include "library/disk/Bo_disk.h"
#include "platform/core/StringTable.h"
#include "platform/desktop/Associations.h"
#include "platform/files/Drives.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FileTransfer.h"
#include "platform/files/Paths.h"
#include "transfer/WalkGuard.h"

namespace quarvel {

namespace {

constexpr int kDriveListSize = 128;

}  // namespace

void TransferJobs::MoveKits() {
  progress_.ShowTitle(LOAD_STRING(259, u"", u"", u""));
  struct Step {
    const char* source;
    const char* destination;
  };
  static constexpr Step kSteps[] = {
      {"Gabarits\\", "Gabarits et Masques\\Gabarits\\"},
      {"Textures\\", "Textures\\"},
      {"Embellissements\\", "Embellissements\\"},
      {"ModelesSVG\\", "Modeles\\"},
  };
  // No cancel test between the steps: after Cancel each walk still handles its first entry.
  for (const Step& step : kSteps) {
    WalkKitFolder(folders_.program + step.source, folders_.shared + step.destination);
  }
  if (platform::DirectoryExists(AnsiToUnicode(folders_.program + "CadresPNG\\"))) {
    MoveFolder(folders_.program + "CadresPNG\\", folders_.shared + "Embellissements\\Cadres\\");
  }
  try {
    const AnsiString virtualStore = GetVirtualStore();
    if (platform::DirectoryExists(AnsiToUnicode(virtualStore))) {
      DeleteDirectoryRecursif(virtualStore, false);
    }
  } catch (...) {
    // The clean-up is a courtesy; nothing of it is reported.
  }
}

void TransferJobs::WalkKitFolder(const AnsiString& source, const AnsiString& destination) {
  WalkKits(source, destination, WalkGuard(destination, folders_.shared));
}

void TransferJobs::WalkKits(const AnsiString& source, const AnsiString& destination,
                            const WalkGuard& guard) {
  // Folders and plain files; no attribute test on what is found.
  platform::EnumerateDirectory(
      AnsiToUnicode(source + "*"), platform::kAttrDirectory,
      [&](const platform::DirectoryEntry& entry) {
        if (entry.isDots()) return true;
        const AnsiString name = UnicodeToAnsi(entry.name());
        const AnsiString kit = source + name + "\\";
        if (guard.Excludes(entry, source + name)) {
          // Left alone.
        } else if (IsDirectoryToTransfert(name)) {
          progress_.ShowItem(LOAD_STRING(258, AnsiToUnicode(name), u"", u""));
          progress_.StartSteps(CountFileAndDirInDirectory(kit, true));
          MoveFolder(kit, destination + name + "\\");
          if (CountFileAndDirInDirectory(kit, true) == 0) DeleteDirectoryRecursif(kit, true);
        } else {
          WalkKits(kit, destination + name + "\\", guard);
        }
        return progress_.ContinueJob();
      });
}

void TransferJobs::MoveFolder(const AnsiString& source, const AnsiString& destination) {
  // Copied sources are deleted in batches once their copies are durable; all of them are gone
  // (or kept for good) when this returns.
  platform::FileTransfer transfer;
  MoveTree(source, destination, transfer, WalkGuard(destination, folders_.shared));
  transfer.Flush();
}

void TransferJobs::MoveTree(const AnsiString& source, const AnsiString& destination,
                            platform::FileTransfer& transfer, const WalkGuard& guard) {
  platform::TransferFolder from(AnsiToUnicode(source));
  platform::TransferFolder to(AnsiToUnicode(destination));
  platform::EnumerateDirectory(AnsiToUnicode(source + "*"), platform::kAttrEveryEntry,
                               [&](const platform::DirectoryEntry& entry) {
                                 if (entry.isDots()) return true;
                                 const AnsiString name = UnicodeToAnsi(entry.name());
                                 if (entry.isDirectory()) {
                                   if (!guard.Excludes(entry, source + name)) {
                                     MoveTree(source + name + "\\", destination + name + "\\",
                                              transfer, guard);
                                   }
                                 } else {
                                   progress_.StepDone();
                                   progress_.FileHandled();
                                   // Destination folders appear only on the way to a file.
                                   if (!to.Exists()) to.Create();
                                   transfer.Move(from, to, AnsiToUnicode(name), folders_.sameDrive);
                                 }
                                 return progress_.ContinueJob();
                               });
}

void TransferJobs::CopyDiscTextures() {
  try {
    char drives[kDriveListSize];
    const unsigned length = platform::LogicalDriveStrings(kDriveListSize, drives);
    if (length == 0 || length > kDriveListSize) return;
    // Roots of three characters and their terminator, 4 characters apart.
    for (const char* root = drives;
         root < drives + kDriveListSize && *root != '\0' && progress_.ContinueJob(); root += 4) {
      const AnsiString textures = AnsiString(root) + "Textures\\";
      if (platform::DriveTypeOf(root) == platform::kDriveCdrom &&
          platform::DirectoryExists(AnsiToUnicode(textures))) {
        progress_.StartSteps(CountFileAndDirInDirectory(textures, false));
        CopyTextureFolder(textures, folders_.shared + "Textures\\");
      }
    }
  } catch (...) {
    // Whatever goes wrong simply ends the job.
  }
}

void TransferJobs::CopyTextureFolder(const AnsiString& source, const AnsiString& destination) {
  platform::FileTransfer transfer;
  CopyTree(source, destination, transfer, WalkGuard(destination, folders_.shared));
}

void TransferJobs::CopyTree(const AnsiString& source, const AnsiString& destination,
                            platform::FileTransfer& transfer, const WalkGuard& guard) {
  // Every folder gets its destination folder, empty ones too.
  platform::TransferFolder to(AnsiToUnicode(destination));
  if (!to.Exists() && !to.Create()) return;
  platform::TransferFolder from(AnsiToUnicode(source));
  platform::EnumerateDirectory(AnsiToUnicode(source + "*"), platform::kAttrEveryEntry,
                               [&](const platform::DirectoryEntry& entry) {
                                 if (entry.isDots()) return true;
                                 const AnsiString name = UnicodeToAnsi(entry.name());
                                 progress_.StepDone();
                                 if (entry.isDirectory()) {
                                   if (!guard.Excludes(entry, source + name)) {
                                     CopyTree(source + name + "\\", destination + name + "\\",
                                              transfer, guard);
                                   }
                                 } else {
                                   progress_.ShowItem(AnsiToUnicode(name));
                                   progress_.FileHandled();
                                   transfer.Copy(from, to, AnsiToUnicode(name));
                                 }
                                 return progress_.ContinueJob();
                               });
}

void TransferJobs::MoveOldTextures() {
  const AnsiString oldTextures = folders_.program + "Textures\\";
  if (!platform::DirectoryExists(AnsiToUnicode(oldTextures))) return;
  const AnsiString destination = folders_.shared + "Textures\\" + LOAD_STRING(234) + "\\";
  MoveFolder(oldTextures, destination);
}

void TransferJobs::AssociateAlbums() {
  // Registered as data in the host's association stores rather than as "assoc" and "ftype"
  // command lines, so no folder name can ever be run as a command. The same order as the shell
  // commands: the extension's type, then the type's command. Their results are not looked at,
  // and Cancel has no effect here.
  platform::SetExtensionFileType(u".vma", u"Album Velumo");
  platform::SetFileTypeOpenCommand(u"Album Velumo", AnsiToUnicode(folders_.program + "Velumo.exe"),
                                   {u"%1", u"%*"});
}

}  // namespace quarvel
