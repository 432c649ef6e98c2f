// "KITS": the kit walker and the tree mover, which the old-texture job shares.

#include "language/ModuleLangue.h"
#include "library/disk/Bo_disk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FileTransfer.h"
#include "transfer/FormCopyTextures.h"
#include "transfer/WalkGuard.h"

namespace {

using quarvel::AnsiToUnicode;
using quarvel::UnicodeToAnsi;
namespace platform = quarvel::platform;

// Every kind of entry: hidden, system, read-only, archive and folders.
constexpr std::uint32_t kEveryEntry = 0x1FF;

// A folder met by a walk that must not be entered: a link to a folder (walks never follow
// them) or one the guard excludes.
template <typename Guard>
bool Enterable(const platform::DirectoryEntry& entry, const AnsiString& path, const Guard& guard) {
  return !entry.isLink() && !guard.Excludes(path);
}

}  // namespace

void TFormCopyTextures::TransfertKits() {
  SetCaption(LOAD_STRING(259));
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
    ParcourirDossierKits(DossierLogiciel + step.source, DossierPartage + step.destination);
  }
  if (platform::DirectoryExists(AnsiToUnicode(DossierLogiciel + "CadresPNG\\"))) {
    DeplacerDossier(DossierLogiciel + "CadresPNG\\", DossierPartage + "Embellissements\\Cadres\\");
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

void TFormCopyTextures::ParcourirDossierKits(AnsiString source, AnsiString destination) {
  WalkKits(source, destination, WalkGuard(destination, DossierPartage));
}

void TFormCopyTextures::WalkKits(const AnsiString& source, const AnsiString& destination,
                                 const WalkGuard& guard) {
  // Folders and plain files; no attribute test on what is found.
  platform::EnumerateDirectory(
      AnsiToUnicode(source + "*"), platform::kAttrDirectory,
      [&](const platform::DirectoryEntry& entry) {
        if (entry.isDots()) return true;
        const AnsiString name = UnicodeToAnsi(entry.name());
        const AnsiString kit = source + name + "\\";
        if (!Enterable(entry, source + name, guard)) {
          // Left alone.
        } else if (IsDirectoryToTransfert(name)) {
          labFichier->SetCaption(LOAD_STRING(258, AnsiToUnicode(name), u"", u""));
          pbTransfert->SetPosition(0);
          pbTransfert->SetMax(CountFileAndDirInDirectory(kit, true));
          DeplacerDossier(kit, destination + name + "\\");
          if (CountFileAndDirInDirectory(kit, true) == 0) DeleteDirectoryRecursif(kit, true);
        } else {
          WalkKits(kit, destination + name + "\\", guard);
        }
        return ContinueJob();
      });
}

void TFormCopyTextures::DeplacerDossier(AnsiString source, AnsiString destination) {
  // Copied sources are deleted in batches once their copies are durable; all of them are gone
  // (or kept for good) when this returns.
  platform::FileTransfer transfer;
  MoveTree(source, destination, transfer, WalkGuard(destination, DossierPartage));
  transfer.Flush();
}

void TFormCopyTextures::MoveTree(const AnsiString& source, const AnsiString& destination,
                                 platform::FileTransfer& transfer, const WalkGuard& guard) {
  platform::TransferFolder from(AnsiToUnicode(source));
  platform::TransferFolder to(AnsiToUnicode(destination));
  platform::EnumerateDirectory(
      AnsiToUnicode(source + "*"), kEveryEntry, [&](const platform::DirectoryEntry& entry) {
        if (entry.isDots()) return true;
        const AnsiString name = UnicodeToAnsi(entry.name());
        if (entry.isDirectory()) {
          if (Enterable(entry, source + name, guard)) {
            MoveTree(source + name + "\\", destination + name + "\\", transfer, guard);
          }
        } else {
          pbTransfert->SetPosition(pbTransfert->Position() + 1);
          FileHandled();
          // Destination folders appear only on the way to a file.
          if (!to.Exists()) to.Create();
          transfer.Move(from, to, AnsiToUnicode(name), MemeLecteur);
        }
        return ContinueJob();
      });
}
