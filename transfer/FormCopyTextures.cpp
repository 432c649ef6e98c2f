// The dialog: construction, the start timer, Cancel and close, the jobs' progress, and the
// members that run the jobs.
#include "transfer/FormCopyTextures.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "language/ModuleLangue.h"
#include "platform/desktop/SpecialFolders.h"
#include "platform/files/Paths.h"
#include "platform/gui/Display.h"
#include "platform/session/CommandLine.h"
#include "platform/session/Console.h"
#include "transfer/ErrorReport.h"

TFormCopyTextures* FormCopyTextures = nullptr;

namespace {

constexpr char kCatalogueName[] = "CreateFileXML";

}  // namespace

TFormCopyTextures::TFormCopyTextures(TComponent* Owner) : TForm(Owner) {
  // 1. The components, as the form was designed.
  BuildComponents();

  // 2. The language module translates the dialog, except under the catalogue name.
  if (!CatalogueName()) {
    ModuleLangue = new TModuleLangue(this, "FR");  // owned by the dialog
    ModuleLangue->InitForm(this);
  }

  // 3-5. The working folders and the same-drive flag. The jobs take them as host paths too,
  // which keep the names that Windows-1252 cannot carry.
  const UnicodeString programFolder = quarvel::platform::FolderPart(Application->ExeName());
  DossierLogiciel = quarvel::UnicodeToAnsi(programFolder);
  if (DossierLogiciel.empty() || DossierLogiciel.back() != '\\') DossierLogiciel += "\\";
  const UnicodeString publicFolder = GetSpecialFolderPath(u"Documents Publics", true);
  DossierPartage = quarvel::UnicodeToAnsi(publicFolder) + "\\Velumo\\";
  programHost_ = quarvel::platform::HostPath(programFolder);
  if (!publicFolder.empty()) {
    sharedHost_ =
        quarvel::platform::HostPathBelow(quarvel::platform::HostPath(publicFolder), u"Velumo");
  }
  programText_ = DossierLogiciel;
  sharedText_ = DossierPartage;
  MemeLecteur = !DossierLogiciel.empty() && !DossierPartage.empty() &&
                DossierLogiciel[0] == DossierPartage[0];

  mirror_ = quarvel::platform::RunsWithoutDisplay() && quarvel::platform::StandardErrorIsTerminal();
  ReadOptions();
}

void TFormCopyTextures::ReadOptions() {
  // Options follow the keyword; an option the dialog does not know is ignored, as Velumo may
  // pass more in later versions.
  const int count = quarvel::platform::CommandLineArgumentCount();
  for (int i = 2; i <= count; ++i) {
    const AnsiString option = quarvel::platform::CommandLineArgument(i);
    if (option == "--slow") {
      slow_ = true;
    } else if (option == "--quiet") {
      quiet_ = true;
    } else if (option == "--screenshot" && i < count) {
      screenshot_ = quarvel::AnsiToUnicode(quarvel::platform::CommandLineArgument(++i));
    }
  }
}

TFormCopyTextures::~TFormCopyTextures() {
  if (FormCopyTextures == this) FormCopyTextures = nullptr;
}

void TFormCopyTextures::BuildComponents() {
  SetName(u"FormCopyTextures");
  SetCaption(UnicodeString(u"Transfert des textures..."));
  SetBorderStyle(bsDialog);
  SetClientWidth(394);
  SetClientHeight(80);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  Font()->SetName(u"Tahoma");
  Font()->SetHeight(-11);
  Font()->SetColor(clWindowText);
  SetColor(clBtnFace);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

  labFichier = new TLabel(this);  // owned by the dialog
  labFichier->SetName(u"labFichier");
  // A fixed width across the dialog: names change once per file, and a label that sized itself
  // to each one would measure every text; a long name is cut at the dialog's edge.
  labFichier->SetAutoSize(false);
  labFichier->SetBounds(12, 7, 370, 14);
  labFichier->SetCaption(UnicodeString(u"..."));

  pbTransfert = new TSpTBXProgressBar(this);  // owned by the dialog
  pbTransfert->SetName(u"pbTransfert");
  pbTransfert->SetBounds(11, 22, 374, 17);
  pbTransfert->Font()->SetName(u"Tahoma");
  pbTransfert->Font()->SetHeight(-11);
  pbTransfert->Font()->SetStyle(TFontStyles() << fsBold);
  pbTransfert->SetShowPercentage(true);
  pbTransfert->SetCaption(UnicodeString(u"0%"));

  btAnnuler = new TButton(this);  // owned by the dialog
  btAnnuler->SetName(u"btAnnuler");
  btAnnuler->SetBounds(159, 47, 75, 25);
  btAnnuler->SetCaption(UnicodeString(u"&Annuler"));
  btAnnuler->SetTabOrder(1);
  btAnnuler->OnClick = [this](TObject* sender) { btAnnulerClick(sender); };

  TimerShow = new TTimer(this);  // owned by the dialog
  TimerShow->SetName(u"TimerShow");
  TimerShow->SetEnabled(false);
  TimerShow->SetInterval(200);
  TimerShow->OnTimer = [this](TObject* sender) { TimerShowTimer(sender); };
}

bool TFormCopyTextures::CatalogueName() const {
  return quarvel::UnicodeToAnsi(Application->ExeName()).find(kCatalogueName) != AnsiString::npos;
}

void TFormCopyTextures::FormShow(TObject* /*Sender*/) {
  TimerShow->SetEnabled(true);
}

void TFormCopyTextures::TimerShowTimer(TObject* /*Sender*/) {
  // Disabled first: the job runs once, and its message processing cannot start it again.
  TimerShow->SetEnabled(false);
  MirrorOnTerminal(true);
  const AnsiString keyword = quarvel::platform::CommandLineArgument(1);
  try {
    if (keyword == "KITS") {
      TransfertKits();
    } else if (keyword == "TEXTURES") {
      TransfertTextures();
    } else if (keyword == "OLDTEXTURES") {
      TransfertAnciennesTextures();
    } else if (keyword == "ASSOCIATEVMA") {
      AssocierAlbum();
    }
  } catch (const std::exception& error) {
    // As the framework's message loop does with an exception that leaves an event handler;
    // the dialog then closes, so that a run without anybody at the screen still ends.
    quarvel::ReportException(error);
  } catch (...) {
    quarvel::ReportException(std::runtime_error(""));
  }
  if (mirror_ && !mirroredLine_.empty()) {
    MirrorOnTerminal(true);
    quarvel::platform::WriteErrorLine(u"");
    mirroredLine_.clear();
  }
  if (!quiet_) {
    for (const UnicodeString& line : stayedBehind_.Lines())
      quarvel::platform::WriteErrorLine(line);
  }
  Close();
}

void TFormCopyTextures::btAnnulerClick(TObject* /*Sender*/) {
  btAnnuler->SetEnabled(false);
}

void TFormCopyTextures::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
  btAnnuler->SetEnabled(false);
  if (!CatalogueName() && ModuleLangue != nullptr) {
    delete ModuleLangue;  // leaves the dialog's components
    ModuleLangue = nullptr;
  }
  CanClose = true;
}

bool TFormCopyTextures::ContinueJob() const {
  return btAnnuler->Enabled();
}

void TFormCopyTextures::StayedBehind(const std::string& hostPath, const std::string& reason) {
  stayedBehind_.Add(hostPath, reason);
}

void TFormCopyTextures::ShowTitle(const UnicodeString& title) {
  SetCaption(title);
}

void TFormCopyTextures::ShowItem(const UnicodeString& item) {
  labFichier->SetCaption(item);
}

void TFormCopyTextures::StartSteps(int total) {
  pbTransfert->SetPosition(0);
  pbTransfert->SetMax(total);
}

void TFormCopyTextures::StepDone() {
  pbTransfert->SetPosition(pbTransfert->Position() + 1);
}

void TFormCopyTextures::FileHandled() {
  Application->ProcessMessages();
  MirrorOnTerminal(false);
  if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!screenshot_.empty() && pbTransfert->Max() > 0 &&
      pbTransfert->Position() * 2 >= pbTransfert->Max()) {
    quarvel::platform::GrabToPng(*this, screenshot_);
    screenshot_.clear();
  }
}

quarvel::TransferJobs TFormCopyTextures::Jobs() {
  // The host paths serve only while the texts are those the constructor computed; a folder
  // set since is taken from its text.
  const quarvel::TransferFolders folders{
      DossierLogiciel, DossierPartage, MemeLecteur,
      DossierLogiciel == programText_ ? programHost_ : std::string(),
      DossierPartage == sharedText_ ? sharedHost_ : std::string()};
  return quarvel::TransferJobs(folders, *this);
}

void TFormCopyTextures::TransfertKits() {
  Jobs().MoveKits();
}

void TFormCopyTextures::ParcourirDossierKits(AnsiString source, AnsiString destination) {
  Jobs().WalkKitFolder(source, destination);
}

void TFormCopyTextures::DeplacerDossier(AnsiString source, AnsiString destination) {
  Jobs().MoveFolder(source, destination);
}

void TFormCopyTextures::TransfertTextures() {
  Jobs().CopyDiscTextures();
}

void TFormCopyTextures::CopierDossierTextures(AnsiString source, AnsiString destination) {
  Jobs().CopyTextureFolder(source, destination);
}

void TFormCopyTextures::TransfertAnciennesTextures() {
  Jobs().MoveOldTextures();
}

void TFormCopyTextures::AssocierAlbum() {
  Jobs().AssociateAlbums();
}

void TFormCopyTextures::MirrorOnTerminal(bool force) {
  if (!mirror_) return;
  const UnicodeString line =
      Caption() + u"  " + labFichier->Caption() + u"  " + pbTransfert->Caption();
  if (line == mirroredLine_ && !force) return;
  // A terminal cannot show more than a few updates a second anyway.
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - mirroredAt_ < std::chrono::milliseconds(50)) return;
  mirroredAt_ = now;
  mirroredLine_ = line;
  quarvel::platform::WriteStatusLine(line);
}
