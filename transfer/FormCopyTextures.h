// The progress dialog of the transfer tool.
//
// Started with a keyword, the program shows this dialog; its first timer tick runs the job the
// keyword names ("KITS", "TEXTURES", "OLDTEXTURES", "ASSOCIATEVMA", compared exactly) and then
// closes the dialog. The jobs themselves (transfer/TransferJobs.h) report to the dialog
// through TransferProgress: the caption, the label, the bar, and the cancel state, which is
// the enabled state of `btAnnuler`. The dialog lets the application process its messages once
// per file.
//
// Without a display, when standard error is a terminal, the dialog's caption, label and
// percentage are mirrored there on one line. Options after the keyword (see ferrymate --help):
// `--screenshot FILE` saves a PNG picture of the dialog once the bar passes half way, and
// `--slow` waits 10 ms per file so that a person can follow the bar.
//
// When a job leaves anything behind that it could not move or copy, one summary goes to
// standard error at its end (after the terminal line), unless `--quiet` was given; the exit
// code stays 0.
#pragma once

#include <chrono>

#include "platform/gui/Forms.h"
#include "transfer/StayedBehindSummary.h"
#include "transfer/TransferJobs.h"

class TFormCopyTextures : public TForm, public quarvel::TransferProgress {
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

  // TransferProgress: the caption, the label and the bar show the job's progress.
  void ShowTitle(const UnicodeString& title) override;
  void ShowItem(const UnicodeString& item) override;
  void StartSteps(int total) override;
  void StepDone() override;
  // Once per file handled: lets the application process its messages, then mirrors the
  // dialog on the terminal and serves the --screenshot and --slow options.
  void FileHandled() override;
  // The cancel test of the jobs: true while Cancel has not been pressed and no close came.
  bool ContinueJob() const override;
  // Collected for the summary at the end of the job.
  void StayedBehind(const std::string& hostPath, const std::string& reason) override;

 private:
  void BuildComponents();
  void ReadOptions();
  // The jobs on the dialog's current folders.
  quarvel::TransferJobs Jobs();
  void MirrorOnTerminal(bool force);
  bool CatalogueName() const;

  bool mirror_ = false;                               // the dialog is mirrored on the terminal
  UnicodeString mirroredLine_;                        // what the terminal line shows now
  std::chrono::steady_clock::time_point mirroredAt_;  // when it was written
  UnicodeString screenshot_;  // --screenshot FILE, until the picture is taken
  bool slow_ = false;         // --slow
  bool quiet_ = false;        // --quiet
  // DossierLogiciel and DossierPartage as the constructor set them, and as host paths.
  AnsiString programText_;
  AnsiString sharedText_;
  std::string programHost_;
  std::string sharedHost_;
  quarvel::StayedBehindSummary stayedBehind_;
};

// The dialog, set when the application creates it as its main form.
extern TFormCopyTextures* FormCopyTextures;
