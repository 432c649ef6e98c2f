// The language module: string table in each language, translation of forms, branding,
// language choice and catalogue mode.
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <memory>

#include "language/ModuleLangue.h"
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HermeticTest;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// The progress dialog's components with their French design texts, as the transfer tool
// builds them.
class CopyDialog : public TForm {
 public:
  // Each component gets the dialog as owner and the name InitForm looks up, so the caption set
  // here is the French design text that a translation may replace.
  explicit CopyDialog(TComponent* owner) : TForm(owner) {
    SetName(u"FormCopyTextures");
    SetCaption(UnicodeString(u"Transfert des textures..."));
    labFichier = new TLabel(this);
    labFichier->SetName(u"labFichier");
    labFichier->SetCaption(UnicodeString(u"..."));
    pbTransfert = new TProgressBar(this);
    pbTransfert->SetName(u"pbTransfert");
    btAnnuler = new TButton(this);
    btAnnuler->SetName(u"btAnnuler");
    btAnnuler->SetCaption(UnicodeString(u"&Annuler"));
  }
  // These are public so the tests can read each caption after InitForm.
  TLabel* labFichier;
  TProgressBar* pbTransfert;
  TButton* btAnnuler;
};

class LanguageModuleTest : public HermeticTest {
 protected:
  // Points the executable name at root/bin/ferrymate, so the module looks beside it for
  // ferrymate.ini and ferrymate.ico, as the branding tests show.
  void SetUp() override {
    HermeticTest::SetUp();
    exeHost_ = root() + "/bin/ferrymate";
    quarvel::test::MakeDirs(root() + "/bin");
    quarvel::platform::OverrideExeName(quarvel::AnsiToUnicode(Win(exeHost_)));
  }
  void TearDown() override {
    // Deleting null does nothing, so this also works after a test has deleted the module itself;
    // the destructor clears the global anyway, as one test checks.
    delete ModuleLangue;
    ModuleLangue = nullptr;
    quarvel::platform::OverrideExeName(u"");
    HermeticTest::TearDown();
  }
  // The old module goes first, so only one module is alive when the new one is built.
  void Create(const AnsiString& language) {
    delete ModuleLangue;
    ModuleLangue = new TModuleLangue(nullptr, language);
  }
  std::string exeHost_;
};

// LOAD_STRING with only an index gives 8-bit text; with three more arguments it gives
// UnicodeString with the placeholders filled.
TEST_F(LanguageModuleTest, FrenchTableHasTheProductTexts) {
  Create("FR");
  EXPECT_EQ(ModuleLangue->TableStrings->Items()->Count(), 620);
  EXPECT_EQ(LOAD_STRING(234), "Textures version 2");
  EXPECT_EQ(LOAD_STRING(259), "Transfert des kits...");
  EXPECT_EQ(LOAD_STRING(52), "Attention, le fichier \"");
  // "$n" becomes a line feed; the 8-bit text is Windows-1252.
  EXPECT_EQ(LOAD_STRING(53),
            "\" existe d\xE9j\xE0 !\nConfirmez-vous l'\xE9"
            "crasement de ce fichier ?");
  EXPECT_EQ(LOAD_STRING(68), "Max>1000 !");
  EXPECT_EQ(LOAD_STRING(66), "Lecture de l'image impossible C1 !");
  EXPECT_EQ(LOAD_STRING(505),
            "Une erreur s'est produite, l'image ne peux pas s'ouvrir. Veuillez redemarrer "
            "Velumo.");
  // Entry 258 is "Transfert du dossier $1", so "X" fills $1.
  EXPECT_EQ(LOAD_STRING(258, u"X", u"", u""), u"Transfert du dossier X");
}

TEST_F(LanguageModuleTest, IndexesOutsideTheTableAndMissingModuleGiveEmptyText) {
  // With no module yet, both forms give empty text instead of failing.
  EXPECT_EQ(LOAD_STRING(259), "");
  EXPECT_EQ(LOAD_STRING(258, u"X", u"", u""), u"");
  Create("");  // an empty code is French
  EXPECT_EQ(ModuleLangue->GetGlobalLanguage(), u"FR");
  // An index below zero, one past the last index (620) or far beyond all give empty text.
  for (const int index : {-1, 620, 100000}) {
    EXPECT_EQ(LOAD_STRING(index), "") << index;
    EXPECT_EQ(LOAD_STRING(index, u"a", u"b", u"c"), u"") << index;
  }
  // Index 619 is inside the table; that French entry is itself empty.
  EXPECT_EQ(LOAD_STRING(619), "");
  delete ModuleLangue;
  EXPECT_EQ(ModuleLangue, nullptr);  // released: the global no longer reaches it
  EXPECT_EQ(LOAD_STRING(259), "");
}

TEST_F(LanguageModuleTest, EnglishAndSpanishTables) {
  Create("EN");
  // English has 620 entries like French; Spanish has 1000, so 999 is an empty entry and 1000 is
  // out of range.
  EXPECT_EQ(ModuleLangue->TableStrings->Items()->Count(), 620);
  EXPECT_EQ(LOAD_STRING(259), "Digital kits transfer:");
  EXPECT_EQ(LOAD_STRING(234), "backgrounds version 2");
  EXPECT_EQ(LOAD_STRING(258, u"Kit 1", u"", u""), u"File Kit 1 transfer");
  EXPECT_EQ(LOAD_STRING(53), "\" already exists!\nDo you want to overwrite this file?");
  Create("ES");
  EXPECT_EQ(ModuleLangue->TableStrings->Items()->Count(), 1000);
  // \xF3 here and \xBF below are the Windows-1252 bytes of ó and ¿.
  EXPECT_EQ(LOAD_STRING(234), "Texturas versi\xF3n 2");
  EXPECT_EQ(LOAD_STRING(259), "Transferencia de los kits...");
  EXPECT_EQ(LOAD_STRING(258, u"X", u"", u""), u"Transferencia de la carpeta X");
  EXPECT_EQ(LOAD_STRING(53),
            "\" ya existe.\n\xBF"
            "Desea sobrescribir este archivo?");
  EXPECT_EQ(LOAD_STRING(999), "");
  EXPECT_EQ(LOAD_STRING(1000), "");
}

TEST_F(LanguageModuleTest, PlaceholdersAreFilledInTurn) {
  Create("FR");
  TStrings& items = *ModuleLangue->TableStrings->Items();
  // Overwrites entry 10 of the live table; $1 appears twice and $n twice.
  items.SetStrings(10, u"a $1 b $2 c $3 d $1$n$n");
  struct Case {
    UnicodeString p1, p2, p3, expected;
  };
  // Filling stops at the first empty parameter, but $n always becomes a line feed. Tracing the
  // fifth case: $1 becomes "$2$n" at both places and that inserted text is left alone. The
  // template's own $2 becomes X, and $3 stays because p3 is empty.
  const Case cases[] = {
      {u"1", u"2", u"3", u"a 1 b 2 c 3 d 1\n\n"},
      {u"", u"2", u"3", u"a $1 b $2 c $3 d $1\n\n"},  // p1 empty: nothing else is used
      {u"1", u"", u"3", u"a 1 b $2 c $3 d 1\n\n"},    // p2 empty: p3 is not used
      {u"1", u"2", u"", u"a 1 b 2 c $3 d 1\n\n"},
      // An inserted text is not searched again.
      {u"$2$n", u"X", u"", u"a $2$n b X c $3 d $2$n\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LOAD_STRING(10, c.p1, c.p2, c.p3), c.expected);
  }
  // Without parameters no $k is filled, yet $n still becomes a line feed.
  EXPECT_EQ(LOAD_STRING(10), "a $1 b $2 c $3 d $1\n\n");
}

TEST_F(LanguageModuleTest, FormsAreTranslatedByComponentName) {
  struct Case {
    AnsiString language;
    UnicodeString caption, button;
  };
  const Case cases[] = {
      {"FR", u"Transfert des textures...", u"&Annuler"},
      {"EN", u"Backgrounds transfer...", u"Cancel"},
      {"ES", u"Transferencia de las texturas...", u"Anular"},
      {"DE", u"Transfert des textures...", u"&Annuler"},  // no section: design texts
  };
  for (const Case& c : cases) {
    Create(c.language);
    // A new dialog per language keeps captions left by the previous translation from hiding a
    // missing one.
    CopyDialog dialog(nullptr);
    ModuleLangue->InitForm(&dialog);
    EXPECT_EQ(dialog.Caption(), c.caption) << c.language;
    EXPECT_EQ(dialog.btAnnuler->Caption(), c.button) << c.language;
    // labFichier keeps "..." and the progress bar shows "0%" in every language, German included.
    EXPECT_EQ(dialog.labFichier->Caption(), u"...") << c.language;
    EXPECT_EQ(dialog.pbTransfert->Caption(), u"0%") << c.language;
  }
  // After all four languages the application title still carries the default product name and
  // version.
  EXPECT_EQ(Application->Title(), u"Velumo 7.5");
}

TEST_F(LanguageModuleTest, ProductTextsAndVersion) {
  Create("FR");
  EXPECT_EQ(AppliNameDoc, u"Velumo");
  EXPECT_EQ(MajorVersion, u"7.5");
  EXPECT_EQ(AppliName, u"Velumo7.5");
  EXPECT_EQ(VersionLogiciel, "7.5.0");
  EXPECT_EQ(GetProductVersion(false), u"7.5");
  EXPECT_EQ(GetProjectId(u"Velumo"), u"Velumo7.5");
  EXPECT_EQ(Application->Title(), u"Velumo 7.5");
  // The module registers its language control through WPLangInterface, and deleting the module
  // sets it back to null.
  ASSERT_NE(WPLangInterface, nullptr);
  EXPECT_EQ(WPLangInterface->Control(), ModuleLangue->WPLanguageControl1);
  delete ModuleLangue;
  EXPECT_EQ(WPLangInterface, nullptr);
}

TEST_F(LanguageModuleTest, BrandingFileNamesTheProduct) {
  // Spaces around the key and value are dropped ("  name = Foo  " gives Foo), and the icon path is
  // given in Windows form.
  WriteFile(root() + "/bin/ferrymate.ini", "[project]\r\n  name = Foo  \r\n[IconeProjet]\r\nNAME=" +
                                               Win(root() + "/logo.png") + "\r\n");
  // The logo is a real PNG, so the icon read through [IconeProjet] is not empty.
  QImage logo(16, 16, QImage::Format_ARGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QString::fromStdString(root() + "/logo.png"), "PNG"));
  Create("FR");
  EXPECT_EQ(AppliNameDoc, u"Foo");
  EXPECT_EQ(Application->Title(), u"Foo 7.5");
  EXPECT_EQ(AppliName, u"Foo7.5");
  EXPECT_FALSE(Application->Icon()->Empty());
  // In French under another product name the forms are given the texts, rebranded.
  EXPECT_EQ(LOAD_STRING(505),
            "Une erreur s'est produite, l'image ne peux pas s'ouvrir. Veuillez redemarrer Foo.");
  CopyDialog dialog(nullptr);
  // French has no form section, so InitForm keeps the form's current caption and swaps the product
  // name Velumo for Foo.
  dialog.SetCaption(UnicodeString(u"Velumo transfer"));
  ModuleLangue->InitForm(&dialog);
  EXPECT_EQ(dialog.Caption(), u"Foo transfer");
  // The button's design text holds no product name and stays as it is.
  EXPECT_EQ(dialog.btAnnuler->Caption(), u"&Annuler");
}

TEST_F(LanguageModuleTest, IconBesideTheExecutableWithoutBrandingFile) {
  WriteFile(root() + "/bin/ferrymate.ico", "not an icon");
  Create("FR");  // an unreadable icon file is ignored
  // Without a branding file, the default name and title stay.
  EXPECT_EQ(AppliNameDoc, u"Velumo");
  EXPECT_EQ(Application->Title(), u"Velumo 7.5");
}

TEST_F(LanguageModuleTest, ChangerLanguerStoresTheLanguage) {
  Create("FR");
  // Asking for the current language, or for the empty code that means French, changes nothing and
  // creates no registry file.
  EXPECT_FALSE(ModuleLangue->ChangerLanguer("FR"));
  EXPECT_FALSE(ModuleLangue->ChangerLanguer(""));
  EXPECT_FALSE(quarvel::test::HostExists(quarvel::platform::RegistryFilePath()));
  // A real change returns true and is stored under the key named after the product and version.
  EXPECT_TRUE(ModuleLangue->ChangerLanguer("EN"));
  EXPECT_EQ(ModuleLangue->GetGlobalLanguage(), u"EN");
  // The table keeps its texts until the module is translated again.
  EXPECT_EQ(LOAD_STRING(259), "Transfert des kits...");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\Velumo7.5", false));
  EXPECT_EQ(registry.ReadString(u"Langue"), u"EN");
  // Translating the module itself reloads its string table in the new language.
  ModuleLangue->InitForm(ModuleLangue);
  EXPECT_EQ(LOAD_STRING(259), "Digital kits transfer:");
}

TEST_F(LanguageModuleTest, ChangerLanguerIgnoresARegistryFailure) {
  // The settings folder is a file: nothing can be written there.
  WriteFile(root() + "/home/.config/Quarvel", "");
  Create("FR");
  // The registry write fails silently: the call still reports a change and the module switches
  // language.
  EXPECT_TRUE(ModuleLangue->ChangerLanguer("ES"));
  EXPECT_EQ(ModuleLangue->GetGlobalLanguage(), u"ES");
}

// An executable inside a folder named CreateFileXML turns catalogue mode on, and the module then
// writes ferrymate.XML beside it.
TEST_F(LanguageModuleTest, CatalogueModeRecordsFormsBesideTheExecutable) {
  quarvel::test::MakeDirs(root() + "/CreateFileXML");
  quarvel::platform::OverrideExeName(
      quarvel::AnsiToUnicode(Win(root() + "/CreateFileXML/ferrymate")));
  Create("FR");
  ASSERT_TRUE(ModuleLangue->CatalogueMode());
  const std::string file = root() + "/CreateFileXML/ferrymate.XML";
  // The module recorded itself; its French design texts are unchanged.
  quarvel::TranslationDocument written;
  ASSERT_TRUE(quarvel::ReadTranslationDocument(ReadFile(file), written));
  const quarvel::XmlElement* table =
      written.root.Child("FR")->Child("ModuleLangue")->Child("TableStrings");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(*table->Attribute("Items.Count"), u"620");
  // Entries are recorded raw, placeholder included.
  EXPECT_EQ(*table->Attribute("Items[258]"), u"Transfert du dossier $1");

  CopyDialog dialog(nullptr);
  // Quotes, an ampersand, angle brackets and a line break must survive writing and reading back.
  dialog.labFichier->SetHint(u"Fichier \"en cours\" & <suivant>\r\n");
  ModuleLangue->InitForm(&dialog);
  EXPECT_EQ(dialog.btAnnuler->Caption(), u"&Annuler");
  ASSERT_TRUE(quarvel::ReadTranslationDocument(ReadFile(file), written));
  // The file matches the in-memory document right after this InitForm, so recording a form also
  // saves the file.
  EXPECT_EQ(written, ModuleLangue->WPLanguageControl1->Document());
  const quarvel::XmlElement* form = written.root.Child("FR")->Child("FormCopyTextures");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(*form->Attribute("Caption"), u"Transfert des textures...");
  EXPECT_EQ(*form->Child("btAnnuler")->Attribute("Caption"), u"&Annuler");
  EXPECT_EQ(*form->Child("labFichier")->Attribute("Hint"), u"Fichier \"en cours\" & <suivant>\r\n");
  // The English and Spanish sections travel along unchanged.
  EXPECT_EQ(*written.root.Child("EN")->Child("FormCopyTextures")->Attribute("Caption"),
            u"Backgrounds transfer...");

  // Recording the same form again reuses its element; another form of that name gets "_1".
  ModuleLangue->InitForm(&dialog);
  TForm other(nullptr);
  other.SetName(u"FormCopyTextures");
  TLabel* const label = new TLabel(&other);
  label->SetName(u"labAutre");
  label->SetCaption(UnicodeString(u"Autre"));
  ModuleLangue->InitForm(&other);
  delete ModuleLangue;  // saves once more
  ASSERT_TRUE(quarvel::ReadTranslationDocument(ReadFile(file), written));
  const quarvel::XmlElement& fr = *written.root.Child("FR");
  // The three sections are ModuleLangue, the one FormCopyTextures that was recorded twice, and
  // FormCopyTextures_1 for the other form with its labAutre.
  ASSERT_EQ(fr.children.size(), 3u);
  EXPECT_EQ(fr.children[2].name, "FormCopyTextures_1");
  EXPECT_EQ(*fr.children[2].Child("labAutre")->Attribute("Caption"), u"Autre");
}

TEST_F(LanguageModuleTest, SameNamedFormsAreToldApartByTheirComponents) {
  Create("EN");
  // Builds two same-named form sections by hand: FormApercu holds labA, and FormApercu_1 holds
  // labB and a caption.
  quarvel::XmlElement& section = *ModuleLangue->WPLanguageControl1->Document().root.Child("EN");
  quarvel::XmlElement& first = section.AddChild("FormApercu", "\r\n");
  first.AddChild("labA", "").SetAttribute("Caption", u"First A");
  quarvel::XmlElement& second = section.AddChild("FormApercu_1", "\r\n");
  second.SetAttribute("Caption", u"Second");
  second.AddChild("labB", "").SetAttribute("Caption", u"Second B");

  TForm form(nullptr);
  form.SetName(u"FormApercu");
  TLabel* const b = new TLabel(&form);
  b->SetName(u"labB");
  // The form's only component, labB, matches the second section, so the form takes that section's
  // caption and label text.
  ModuleLangue->InitForm(&form);
  EXPECT_EQ(form.Caption(), u"Second");
  EXPECT_EQ(b->Caption(), u"Second B");
}

// Runs in a fresh process (see the next test): nothing is created before the module.
TEST(LanguageModuleFreshProcess, ServesTextsWithoutAnythingCreatedFirst) {
  // There is no fixture here, no executable override and nothing built before the module, which
  // must still serve each table.
  ModuleLangue = new TModuleLangue(nullptr, "EN");
  EXPECT_EQ(LOAD_STRING(259), "Digital kits transfer:");
  // Deleting clears the global, so each new module starts alone.
  delete ModuleLangue;
  ModuleLangue = new TModuleLangue(nullptr, "ES");
  EXPECT_EQ(LOAD_STRING(234), "Texturas versi\xF3n 2");
  delete ModuleLangue;
  ModuleLangue = new TModuleLangue(nullptr, "FR");
  EXPECT_EQ(LOAD_STRING(258, u"X", u"", u""), u"Transfert du dossier X");
  // Index 620 is one past the last French entry.
  EXPECT_EQ(LOAD_STRING(620), "");
  delete ModuleLangue;
}

TEST_F(HermeticTest, ModuleStartsWithoutDisplayInAFreshProcess) {
  char self[4096] = {};
  // readlink writes no terminator; the zeroed buffer and the size minus one leave one in place.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // Runs this same test binary again, limited to the fresh-process test, with every display
  // variable emptied so that the module must start without a display.
  const auto result = quarvel::test::RunProcess(
      {self, "--gtest_filter=LanguageModuleFreshProcess.*"},
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // An exit code of 0 would also follow from a filter that matched nothing; one passed test proves
  // the test actually ran.
  EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
}

}  // namespace
