// The dialog driven inside the test process: its design, its working folders, the progress the
// jobs show, and Cancel or a close request in the middle of a job.
#include <cstdlib>

#include "language/ModuleLangue.h"
#include "library/disk/Bo_disk.h"
#include "platform/files/Paths.h"
#include "platform/session/CommandLine.h"
#include "tests/transfer/TransferFixture.h"
#include "transfer/FormCopyTextures.h"

namespace {

using quarvel::AnsiToUnicode;
using quarvel::test::HostExists;
using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;

// Builds at most one TFormCopyTextures at a time in dialog_, each after overriding the executable
// name that the dialog's folders and MemeLecteur are derived from, as the tests below show.
class DialogTest : public TransferTest {
 protected:
  void TearDown() override {
    // The dialog goes first, while the overridden executable name and the base fixture's folders
    // still exist; only then are the overrides undone.
    dialog_.reset();
    quarvel::platform::OverrideExeName(u"");
    quarvel::platform::OverrideCommandLineArguments(std::nullopt);
    TransferTest::TearDown();
  }
  // The dialog of a program whose executable is `exe` (a Windows path).
  TFormCopyTextures& Dialog(const UnicodeString& exe) {
    // The previous form is destroyed before the executable name changes, so a test that calls
    // Dialog several times holds one live form, and a reference returned earlier no longer refers
    // to a live object.
    dialog_.reset();
    quarvel::platform::OverrideExeName(exe);
    // No owner is given, so dialog_ alone owns and destroys the form.
    dialog_ = std::make_unique<TFormCopyTextures>(nullptr);
    return *dialog_;
  }
  // The default executable is "ferrymate" in the program folder, written as a Windows path;
  // DossierLogiciel is expected to be that folder plus a trailing backslash.
  TFormCopyTextures& Dialog() { return Dialog(AnsiToUnicode(Win(Program() + "/ferrymate"))); }
  // `count` kits of `files` flat files each below a content folder of the program.
  void Kits(const std::string& folder, int count, int files) {
    // Kit k's file f is folder/KIT k/f<f> with content "x"; Kits("Gabarits", 2, 3) makes six
    // files, KIT 0/f0..f2 and KIT 1/f0..f2.
    for (int k = 0; k < count; ++k) {
      for (int f = 0; f < files; ++f) {
        Put(Program(), {{folder + "/KIT " + std::to_string(k) + "/f" + std::to_string(f), "x"}});
      }
    }
  }
  // Tree lists folders with a trailing '/', so only entries without one are counted; an empty tree
  // gives 0.
  static std::size_t FileCount(const Files& tree) {
    std::size_t count = 0;
    for (const auto& [path, content] : tree)
      count += path.back() != '/';
    return count;
  }

  std::unique_ptr<TFormCopyTextures> dialog_;
};

TEST_F(DialogTest, DesignedComponentsAndFrenchTexts) {
  TFormCopyTextures& dialog = Dialog();
  // Building the dialog under the default executable loads the language module.
  EXPECT_NE(ModuleLangue, nullptr);
  EXPECT_EQ(dialog.Name(), u"FormCopyTextures");
  EXPECT_EQ(dialog.Caption(), u"Transfert des textures...");
  EXPECT_EQ(dialog.ClientWidth(), 394);
  EXPECT_EQ(dialog.ClientHeight(), 80);
  EXPECT_EQ(dialog.BorderStyle(), bsDialog);
  EXPECT_EQ(dialog.FormStyle(), fsStayOnTop);
  EXPECT_EQ(dialog.Position(), poScreenCenter);
  EXPECT_EQ(dialog.FindComponent(u"labFichier"), dialog.labFichier);
  EXPECT_EQ(dialog.labFichier->Caption(), u"...");
  EXPECT_EQ(dialog.labFichier->Left(), 12);
  EXPECT_EQ(dialog.labFichier->Top(), 7);
  EXPECT_EQ(dialog.FindComponent(u"pbTransfert"), dialog.pbTransfert);
  EXPECT_EQ(dialog.pbTransfert->Caption(), u"0%");
  EXPECT_TRUE(dialog.pbTransfert->Font()->Style().Contains(fsBold));
  EXPECT_EQ(dialog.pbTransfert->Width(), 374);
  EXPECT_EQ(dialog.FindComponent(u"btAnnuler"), dialog.btAnnuler);
  EXPECT_EQ(dialog.btAnnuler->Caption(), u"&Annuler");
  EXPECT_EQ(dialog.btAnnuler->Left(), 159);
  EXPECT_EQ(dialog.btAnnuler->TabOrder(), 1);
  EXPECT_TRUE(dialog.btAnnuler->Enabled());
  EXPECT_EQ(dialog.TimerShow->Interval(), 200);
  EXPECT_FALSE(dialog.TimerShow->Enabled());
  EXPECT_EQ(dialog.DossierLogiciel, Win(Program()) + "\\");
  // The shared folder is Velumo below the fixture home's Public folder, not below the program
  // folder.
  EXPECT_EQ(dialog.DossierPartage, Win(root() + "/home/Public") + "\\Velumo\\");
  EXPECT_TRUE(dialog.MemeLecteur);
}

// MemeLecteur compares only the first character, case-sensitively: "C..." gives true, "c..." false
// although it names the same drive, and "D:" false.
TEST_F(DialogTest, SameDriveFlagComparesFirstCharactersExactly) {
  // substr(1) drops only the leading character, so ":\\..." and the rest of the folder stay.
  const std::string folder = Win(Program()).substr(1);  // without the drive letter
  EXPECT_TRUE(Dialog(AnsiToUnicode("C" + folder + "\\ferrymate")).MemeLecteur);
  EXPECT_FALSE(Dialog(AnsiToUnicode("c" + folder + "\\ferrymate")).MemeLecteur);
  EXPECT_FALSE(Dialog(u"D:\\Velumo\\ferrymate").MemeLecteur);
}

TEST_F(DialogTest, CatalogueNameCreatesNoLanguageModule) {
  // Under a folder named CreateFileXML no language module is created, yet the designed French
  // texts remain.
  TFormCopyTextures& dialog = Dialog(AnsiToUnicode(Win(root() + "/CreateFileXML/ferrymate")));
  EXPECT_EQ(ModuleLangue, nullptr);
  EXPECT_EQ(dialog.Caption(), u"Transfert des textures...");
  EXPECT_EQ(dialog.btAnnuler->Caption(), u"&Annuler");
  dialog.Close();
  // Close disables Cancel even when no job runs.
  EXPECT_FALSE(dialog.btAnnuler->Enabled());
}

TEST_F(DialogTest, CloseRequestsStopTheJobAndReleaseTheModuleOnce) {
  TFormCopyTextures& dialog = Dialog();
  // canClose starts false, so the expectation shows that the handler set it.
  bool canClose = false;
  dialog.FormCloseQuery(&dialog, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(ModuleLangue, nullptr);
  // A close request also ends the job, so ContinueJob turns false.
  EXPECT_FALSE(dialog.ContinueJob());
  canClose = false;
  // The second call still allows the close although the module is already gone.
  dialog.FormCloseQuery(&dialog, canClose);  // finds nothing left to release
  EXPECT_TRUE(canClose);
  // With no module left, string 259 loads as an empty text.
  EXPECT_EQ(LOAD_STRING(259), "");
}

// One kit holds three files in two subfolders: the bar's maximum is 3, so the folders a and b are
// not counted, and the position reaches it once every file has moved.
TEST_F(DialogTest, KitProgressCaptionLabelAndBar) {
  Put(Program(), {{"Gabarits/KIT Noel/a/1.png", "1"},
                  {"Gabarits/KIT Noel/a/2.png", "2"},
                  {"Gabarits/KIT Noel/b/3.png", "3"}});
  TFormCopyTextures& dialog = Dialog();
  dialog.TransfertKits();
  EXPECT_EQ(dialog.Caption(), u"Transfert des kits...");
  EXPECT_EQ(dialog.labFichier->Caption(), u"Transfert du dossier KIT Noel");
  EXPECT_EQ(dialog.pbTransfert->Max(), 3);
  EXPECT_EQ(dialog.pbTransfert->Position(), 3);
  EXPECT_EQ(Tree(Shared()), (Files{{"Gabarits et Masques/Gabarits/KIT Noel/a/1.png", "1"},
                                   {"Gabarits et Masques/Gabarits/KIT Noel/a/2.png", "2"},
                                   {"Gabarits et Masques/Gabarits/KIT Noel/b/3.png", "3"}}));
  // The emptied kit folder is removed from the program folder.
  EXPECT_FALSE(HostExists(Program() + "/Gabarits/KIT Noel"));
}

// A kit holding only an empty subfolder gives a maximum of 0; no Embellissements folder is created
// at the destination, and the kit itself is still removed.
TEST_F(DialogTest, EmptyKitGivesAnEmptyBarAndNoDestination) {
  Put(Program(), {{"Embellissements/KIT vide/sous/", ""}});
  TFormCopyTextures& dialog = Dialog();
  dialog.TransfertKits();
  EXPECT_EQ(dialog.pbTransfert->Max(), 0);
  EXPECT_FALSE(HostExists(Shared() + "/Embellissements"));
  EXPECT_FALSE(HostExists(Program() + "/Embellissements/KIT vide"));
}

// Here folders count too: five files plus the folders a and b give 7, and the Textures folder
// itself is not counted.
TEST_F(DialogTest, TextureBarCountsFilesAndFoldersAndTheLabelShowsBareNames) {
  Put(root() + "/disc", {{"Textures/a/1.jpg", "1"},
                         {"Textures/a/2.jpg", "2"},
                         {"Textures/b/", ""},
                         {"Textures/3.jpg", "3"},
                         {"Textures/4.jpg", "4"},
                         {"Textures/5.jpg", "5"}});
  ::setenv("QUARVEL_DRIVES", ("D=" + root() + "/disc,cdrom").c_str(), 1);
  TFormCopyTextures& dialog = Dialog();
  dialog.TransfertTextures();
  EXPECT_EQ(dialog.Caption(), u"Transfert des textures...");
  EXPECT_EQ(dialog.pbTransfert->Max(), 7);
  EXPECT_EQ(dialog.pbTransfert->Position(), 7);
  const UnicodeString label = dialog.labFichier->Caption();
  // The label holds the bare name of a file, one character plus ".jpg"; which of the five files
  // comes last is not fixed.
  EXPECT_TRUE(label.size() == 5 && label.substr(1) == u".jpg") << quarvel::UnicodeToUtf8(label);
  EXPECT_EQ(FileCount(Tree(Shared() + "/Textures")), 5u);
  // The empty folder b is recreated at the destination.
  EXPECT_TRUE(HostExists(Shared() + "/Textures/b"));
}

// Cancel before the job: each of the five walks (four kit folders and CadresPNG) still handles one
// entry.
TEST_F(DialogTest, WalksStartedAfterCancelHandleTheirFirstEntryOnly) {
  // Each step holds two kits of three flat files; Cancel before the job starts.
  for (const char* folder : {"Gabarits", "Textures", "Embellissements", "ModelesSVG"}) {
    Kits(folder, 2, 3);
  }
  Put(Program(), {{"CadresPNG/1.png", "1"}, {"CadresPNG/2.png", "2"}});
  TFormCopyTextures& dialog = Dialog();
  // The virtual store is given as a Windows path and converted to a host path before files are put
  // there.
  const std::string virtualStore = quarvel::platform::HostPath(AnsiToUnicode(GetVirtualStore()));
  Put(virtualStore, {{"old.txt", "old"}});
  dialog.btAnnulerClick(dialog.btAnnuler);
  dialog.TransfertKits();
  // Every walk handles its first entry: the first kit's first file, nothing more.
  for (const char* folder : {"Gabarits et Masques/Gabarits", "Textures", "Embellissements",
                             "Modeles", "Embellissements/Cadres"}) {
    Files moved = Tree(Shared() + "/" + folder);
    // Frames go to Embellissements/Cadres, so they are dropped from the Embellissements tree to
    // count that walk's own file alone.
    std::erase_if(moved, [](const auto& entry) { return entry.first.find("Cadres") == 0; });
    EXPECT_EQ(FileCount(moved), 1u) << folder;
  }
  // The clean-up still ran.
  EXPECT_EQ(Tree(virtualStore), Files{});
}

TEST_F(DialogTest, CancelOrCloseDuringAJobStopsEveryWalkAfterTheEntryInHand) {
  // Run twice: once with a click on Cancel, once with a close request.
  for (const bool closeInstead : {false, true}) {
    Kits("Gabarits", 3, 20);
    Kits("Textures", 2, 3);
    // 10 ms per file: the 1 ms timer below fires during the first kit.
    quarvel::platform::OverrideCommandLineArguments(std::vector<AnsiString>{"KITS", "--slow"});
    TFormCopyTextures& dialog = Dialog();
    // The 1 ms timer disables itself first, so it presses only once.
    TTimer press(nullptr);
    press.SetInterval(1);
    press.OnTimer = [&](TObject*) {
      press.SetEnabled(false);
      if (closeInstead) {
        dialog.Close();
      } else {
        dialog.btAnnuler->Click();
      }
    };
    press.SetEnabled(true);
    dialog.TransfertKits();
    // Gabarits kits land below "Gabarits et Masques"; the stop comes during the first 20-file kit,
    // so between 1 and 19 files have moved.
    const std::size_t step1 = FileCount(Tree(Shared() + "/Gabarits et Masques"));
    EXPECT_GE(step1, 1u);
    EXPECT_LT(step1, 20u);
    EXPECT_EQ(FileCount(Tree(Shared() + "/Textures")), 1u);
    EXPECT_FALSE(dialog.ContinueJob());
    // Only the close releases the language module; Cancel keeps it.
    EXPECT_EQ(ModuleLangue == nullptr, closeInstead);
    // Nothing lost: every file is on one side or the other.
    EXPECT_EQ(FileCount(Tree(Shared())) + FileCount(Tree(Program() + "/Gabarits")) +
                  FileCount(Tree(Program() + "/Textures")),
              66u);
    // Cleanup so that the second pass starts with a fresh dialog and fresh trees; the form goes
    // before its folders are removed.
    dialog_.reset();
    std::filesystem::remove_all(Shared());
    std::filesystem::remove_all(Program() + "/Gabarits");
    std::filesystem::remove_all(Program() + "/Textures");
  }
}

TEST_F(DialogTest, TheStartTimerRunsTheKeywordOnceAndCloses) {
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}});
  // Only the exact word "KITS" starts a job: "kits", "Kits", "TEXTURE" and an empty word move
  // nothing, yet the timer is still stopped, the dialog hidden and the module released.
  for (const AnsiString keyword : {"kits", "Kits", "TEXTURE", ""}) {
    quarvel::platform::OverrideCommandLineArguments(std::vector<AnsiString>{keyword});
    TFormCopyTextures& dialog = Dialog();
    dialog.Show();
    // Show enables the start timer, which is disabled by design.
    EXPECT_TRUE(dialog.TimerShow->Enabled());
    dialog.TimerShowTimer(dialog.TimerShow);
    EXPECT_FALSE(dialog.TimerShow->Enabled());
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(ModuleLangue, nullptr);
    EXPECT_FALSE(HostExists(Shared() + "/Gabarits et Masques"));
  }
  // Arguments after "KITS" are ignored and the kit moves.
  quarvel::platform::OverrideCommandLineArguments(std::vector<AnsiString>{"KITS", "more"});
  TFormCopyTextures& dialog = Dialog();
  dialog.Show();
  dialog.TimerShowTimer(dialog.TimerShow);
  EXPECT_EQ(Tree(Shared()), (Files{{"Gabarits et Masques/Gabarits/KIT A/a.png", "a"}}));
}

}  // namespace
