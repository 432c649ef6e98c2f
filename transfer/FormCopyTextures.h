// The progress dialog of the transfer tool and its four jobs.
//
// Started with a keyword, the program shows this dialog; its first timer tick runs the job the
// keyword names ("KITS", "TEXTURES", "OLDTEXTURES", "ASSOCIATEVMA", compared exactly) and then
// closes the dialog. The cancel state is the enabled state of `btAnnuler`: every walk tests it
// after each entry it has handled. Jobs let the application process its messages once per file.
//
// Nothing is ever lost: a copied file's source is deleted only after the copy has reached the
// disk, a file whose destination is the same file is left alone, and a walk never descends into
// the destination tree it fills nor into the shared data folder (see platform/FileTransfer.h).
//
// Without a display, when standard error is a terminal, the dialog's caption, label and
// percentage are mirrored there on one line. For the demo script only: QUARVEL_DEMO_SCREENSHOT
// names a PNG file that receives a picture of the dialog once the bar passes half way, and
// QUARVEL_DEMO_SLOW=1 waits 10 ms per file so that a person can follow the bar.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"

namespace quarvel::platform {
class FileTransfer;
}

class TFormCopyTextures : public TForm {
 public:
  // Builds the dialog, creates the language module "FR" (unless the executable's path contains
  // "CreateFileXML") and computes the two working folders and the same-drive flag.
  explicit TFormCopyTextures(TComponent* Owner);
  ~TFormCopyTextures() override;

  TLabel* labFichier;
  TSpTBXProgressBar* pbTransfert;
  TButton* btAnnuler;
  TTimer* TimerShow;

  // The folder of the running executable, followed by "\".
  AnsiString DossierLogiciel;
  // The public documents folder followed by "\Velumo\".
  AnsiString DossierPartage;
  // Both folders non-empty and their first characters equal (case-sensitive).
  bool MemeLecteur = false;

  // Event handlers.
  void FormShow(TObject* Sender);
  void TimerShowTimer(TObject* Sender);
  void btAnnulerClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // "KITS": moves the kits of the program folder's content folders into the shared data
  // folder, deletes the emptied kit folders and empties the virtual store.
  void TransfertKits();
  // Walks a content folder for kit folders; grouping folders keep their relative path.
  void ParcourirDossierKits(AnsiString source, AnsiString destination);
  // Moves every file of a tree (rename on the same drive, else copy and delete).
  void DeplacerDossier(AnsiString source, AnsiString destination);
  // "TEXTURES": copies the "Textures\" folder of every CD/DVD drive.
  void TransfertTextures();
  // Copies a tree; every folder gets its destination folder.
  void CopierDossierTextures(AnsiString source, AnsiString destination);
  // "OLDTEXTURES": moves the program folder's "Textures\" into the versioned shared folder.
  void TransfertAnciennesTextures();
  // "ASSOCIATEVMA": associates ".vma" with "Album Velumo", opened by the program folder's
  // Velumo.exe.
  void AssocierAlbum();

  // The cancel test of the jobs: true while Cancel has not been pressed and no close came.
  bool ContinueJob() const;

 private:
  class WalkGuard;

  void BuildComponents();
  // Once per file handled: lets the application process its messages, then mirrors the
  // dialog on the terminal and serves the demo.
  void FileHandled();
  void MirrorOnTerminal(bool force);
  void MoveTree(const AnsiString& source, const AnsiString& destination,
                quarvel::platform::FileTransfer& transfer, const WalkGuard& guard);
  void WalkKits(const AnsiString& source, const AnsiString& destination, const WalkGuard& guard);
  void CopyTree(const AnsiString& source, const AnsiString& destination,
                quarvel::platform::FileTransfer& transfer, const WalkGuard& guard);
  bool CatalogueName() const;

  bool mirror_ = false;                               // the dialog is mirrored on the terminal
  UnicodeString mirroredLine_;                        // what the terminal line shows now
  std::chrono::steady_clock::time_point mirroredAt_;  // when it was written
  std::string demoScreenshot_;  // QUARVEL_DEMO_SCREENSHOT, until the picture is taken
  bool demoSlow_ = false;       // QUARVEL_DEMO_SLOW=1
};

// The dialog, set when the application creates it as its main form.
extern TFormCopyTextures* FormCopyTextures;
