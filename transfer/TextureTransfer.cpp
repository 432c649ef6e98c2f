// "TEXTURES" and "OLDTEXTURES": the textures of the CD/DVD drives, and the program folder's
// old texture tree.

#include "language/ModuleLangue.h"
#include "library/disk/Bo_disk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FileTransfer.h"
#include "platform/files/Paths.h"
#include "transfer/DriveList.h"
#include "transfer/FormCopyTextures.h"
#include "transfer/WalkGuard.h"

namespace {

using quarvel::AnsiToUnicode;
using quarvel::UnicodeToAnsi;
namespace platform = quarvel::platform;

constexpr std::uint32_t kEveryEntry = 0x1FF;
constexpr int kDriveListSize = 128;

}  // namespace

void TFormCopyTextures::TransfertTextures() {
  try {
    char drives[kDriveListSize];
    const unsigned length = quarvel::LogicalDriveStrings(kDriveListSize, drives);
    // An empty drive list, or a length larger than the buffer, ends the job before any drive is
    // looked at.
    if (length == 0 || length > kDriveListSize) return;
    // Roots of three characters and their terminator, 4 characters apart.
    for (const char* root = drives;
         root < drives + kDriveListSize && *root != '\0' && ContinueJob(); root += 4) {
      const AnsiString textures = AnsiString(root) + "Textures\\";
      if (quarvel::DriveTypeOf(root) == platform::kDriveCdrom &&
          platform::DirectoryExists(AnsiToUnicode(textures))) {
        pbTransfert->SetPosition(0);
        // The bar restarts for each disc, and its maximum is the entry count of that disc's
        // folder, because CopyTree advances it once per entry it meets.
        pbTransfert->SetMax(CountFileAndDirInDirectory(textures, false));
        CopierDossierTextures(textures, DossierPartage + "Textures\\");
      }
    }
  } catch (...) {
    // Whatever goes wrong simply ends the job.
  }
}

void TFormCopyTextures::CopierDossierTextures(AnsiString source, AnsiString destination) {
  platform::FileTransfer transfer;
  // One FileTransfer serves the whole tree, and the guard keeps the walk out of the destination
  // and the shared folder.
  CopyTree(source, destination, transfer, WalkGuard(destination, DossierPartage));
}

void TFormCopyTextures::CopyTree(const AnsiString& source, const AnsiString& destination,
                                 platform::FileTransfer& transfer, const WalkGuard& guard) {
  // Every folder gets its destination folder, empty ones too.
  platform::TransferFolder to(AnsiToUnicode(destination));
  // When the destination folder can be neither found nor made, this subtree is skipped without a
  // word.
  if (!to.Exists() && !to.Create()) return;
  platform::TransferFolder from(AnsiToUnicode(source));
  platform::EnumerateDirectory(
      AnsiToUnicode(source + "*"), kEveryEntry, [&](const platform::DirectoryEntry& entry) {
        // Dot entries neither advance the bar nor get copied.
        if (entry.isDots()) return true;
        const AnsiString name = UnicodeToAnsi(entry.name());
        pbTransfert->SetPosition(pbTransfert->Position() + 1);
        if (entry.isDirectory()) {
          // Links and guarded folders are not entered, though the bar still counts them.
          if (!entry.isLink() && !guard.Excludes(source + name)) {
            CopyTree(source + name + "\\", destination + name + "\\", transfer, guard);
          }
        } else {
          labFichier->SetCaption(name);
          FileHandled();
          transfer.Copy(from, to, AnsiToUnicode(name));
        }
        // ContinueJob is asked after each entry, so a Cancel takes effect entry by entry.
        return ContinueJob();
      });
}

void TFormCopyTextures::TransfertAnciennesTextures() {
  const AnsiString oldTextures = DossierLogiciel + "Textures\\";
  if (!platform::DirectoryExists(AnsiToUnicode(oldTextures))) return;
  // The old tree goes into a subfolder of the shared Textures folder, named by string 234.
  const AnsiString destination = DossierPartage + "Textures\\" + LOAD_STRING(234) + "\\";
  DeplacerDossier(oldTextures, destination);
}
