// The program as a real process: start-up without a keyword, unknown keywords, help and
// options, the catalogue name, and the album association from a folder with blanks.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "tests/transfer/TransferFixture.h"

namespace {

using quarvel::test::FerrymatePath;
using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::RunProcess;
using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;

// Runs each case as a separate process through the TransferTest fixture's Run and RunProcess, then
// checks the fixture's program and shared folders.
class StartupTest : public TransferTest {};

// The job must end with no output and exit code 0, even with an unusable platform plugin.
TEST_F(StartupTest, NoKeywordReturnsAtOnceFromAnyFolder) {
  // The program folder is the executable's folder: a copy anywhere still finds its library.
  const std::string copy = root() + "/elsewhere/ferrymate";
  std::filesystem::create_directories(root() + "/elsewhere");
  std::filesystem::copy_file(FerrymatePath(), copy);
  Put(root() + "/elsewhere", {{"Gabarits/KIT A/a.png", "a"}});
  // Two command lines: no keyword at all, and an empty first argument.
  for (const auto& args : std::vector<std::vector<std::string>>{{copy}, {copy, ""}}) {
    // No window system either: an unusable display would otherwise make Qt fail loudly.
    const auto result = RunProcess(args, {{"QT_QPA_PLATFORM", "no-such-platform"}}, 20);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
  }
  // No job ran, so the shared data folder was never created.
  EXPECT_FALSE(HostExists(Shared()));
}

TEST_F(StartupTest, KeywordsInOtherCaseRunNoJob) {
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}, {"Textures/KIT B/b.png", "b"}});
  // Keywords are compared exactly, so lower case, mixed case, a trailing blank and the shortened
  // "ASSOCIATE" must each run nothing.
  for (const std::string keyword : {"kits", "Kits", "KITS ", "ASSOCIATE"}) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = Run({keyword});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Each run has 15 seconds to end, so a dialog that waits for nothing still fails the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  }
  // Proof that neither the kit job nor the association job ran: the kit stayed in place and no
  // association store appeared.
  EXPECT_EQ(Tree(Shared() + "/Gabarits et Masques"), Files{});
  EXPECT_EQ(ReadFile(Program() + "/Gabarits/KIT A/a.png"), "a");
  EXPECT_FALSE(HostExists(root() + "/home/.local/share/applications"));
}

TEST_F(StartupTest, ADisplayThatCannotBeReachedFallsBackToOffscreen) {
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}});
  for (const auto& display : std::vector<std::pair<std::string, std::string>>{
           {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "quarvel-no-such-compositor"}}) {
    // An empty QT_QPA_PLATFORM leaves the display variable to decide. The kit must still move, so
    // the run fell back to a usable platform.
    const auto result = Run({"KITS"}, {{"QT_QPA_PLATFORM", ""}, display});
    EXPECT_EQ(result.exitCode, 0) << display.first << ": " << result.output;
  }
  EXPECT_EQ(Tree(Shared() + "/Gabarits et Masques"), (Files{{"Gabarits/KIT A/a.png", "a"}}));
}

TEST_F(StartupTest, HelpNamesTheKeywordsAndOptionsAndRunsNoJob) {
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}});
  const auto result = Run({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // The help text must name each keyword, each option and the drive table variable.
  for (const char* word : {"KITS", "TEXTURES", "OLDTEXTURES", "ASSOCIATEVMA", "--screenshot FILE",
                           "--slow", "--quiet", "QUARVEL_DRIVES"}) {
    EXPECT_NE(result.output.find(word), std::string::npos) << word;
  }
  // The kit still in the program folder shows that --help ran no job.
  EXPECT_EQ(ReadFile(Program() + "/Gabarits/KIT A/a.png"), "a");
}

TEST_F(StartupTest, ScreenshotOptionSavesThePictureOfTheDialog) {
  // Four files give the bar enough steps for the picture to be taken once the position reaches
  // half the maximum.
  for (int i = 0; i < 4; ++i)
    Put(Program(), {{"Gabarits/KIT A/f" + std::to_string(i) + ".png", "x"}});
  const std::string picture = root() + "/dialog.png";
  const auto result = Run({"KITS", "--screenshot", picture, "--slow"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string bytes = ReadFile(picture);
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file starts with one byte and then the letters "PNG".
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(Tree(Shared() + "/Gabarits et Masques/Gabarits/KIT A").size(), 4u);
}

TEST_F(StartupTest, CatalogueNameRunsTheJobWithoutALanguageModule) {
  // The folder path contains "CreateFileXML", so no language module is created.
  UseProgramFolder(root() + "/Outils CreateFileXML");
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}});
  const auto result = Run({"KITS"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Tree(Shared()), (Files{{"Gabarits et Masques/Gabarits/KIT A/a.png", "a"}}));
  // A module in catalogue mode would have written its translation document here.
  EXPECT_FALSE(HostExists(Program() + "/ferrymate.XML"));
}

TEST_F(StartupTest, AssociateFromAFolderWithBlanksWritesTheThreeStores) {
  // Blanks, a semicolon and "& x" in the folder name: run by a shell, this text would create a
  // file named x.
  UseProgramFolder(root() + "/Program Files/Quarvel Velumo; echo & x");
  const auto result = Run({"ASSOCIATEVMA"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string data = root() + "/home/.local/share";
  const std::string desktop = ReadFile(data + "/applications/quarvel-album-velumo.desktop");
  // The desktop entry quotes the executable's path, so its blanks do not split the command.
  EXPECT_NE(desktop.find("\nExec=\"" + Program() + "/Velumo.exe\" %F\n"), std::string::npos)
      << desktop;
  EXPECT_NE(ReadFile(data + "/mime/packages/quarvel-extension-vma.xml")
                .find("<comment>Album Velumo</comment>"),
            std::string::npos);
  EXPECT_EQ(ReadFile(root() + "/home/.config/mimeapps.list"),
            "[Default Applications]\napplication/x-album-velumo=quarvel-album-velumo.desktop;\n");
  // Nothing ran the folder's text as commands.
  EXPECT_FALSE(HostExists(Program() + "/x"));
  EXPECT_FALSE(HostExists(root() + "/x"));
}

TEST_F(StartupTest, WithoutADisplayATerminalShowsOneUpdatingLine) {
  // script(1) gives the program a terminal, so standard error is a terminal while the offscreen
  // platform means no display.
  if (!HostExists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
  Put(Program(), {{"Gabarits/KIT A/1.png", "1"}, {"Gabarits/KIT A/2.png", "2"}});
  const std::string typescript = root() + "/typescript";
  const auto result =
      RunProcess({"/usr/bin/script", "-qec", "'" + Program() + "/ferrymate' KITS", typescript},
                 {{"QT_QPA_PLATFORM", "offscreen"}}, 60);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::string shown = ReadFile(typescript);
  // Skips the header line that script writes to the typescript.
  shown = shown.substr(shown.find('\n') + 1);  // script's own first line
  // Every update on one line, written over with carriage returns, up to the last one.
  const std::string line = shown.substr(0, shown.find('\n'));
  // The first update starts the line with a carriage return and the texture dialog's initial
  // caption.
  EXPECT_EQ(line.find("\rTransfert des textures..."), 0u) << shown;
  // The final state on the same line carries the kit caption, the folder label and 100%.
  EXPECT_NE(line.find("\rTransfert des kits...  Transfert du dossier KIT A  100%"),
            std::string::npos)
      << shown;
}

}  // namespace
