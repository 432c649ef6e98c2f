// The album association as data: the shared-MIME package, the desktop entry and the default
// application, checked in the files written.
#include <sys/stat.h>

#include <filesystem>

#include "platform/desktop/Associations.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HermeticTest;
using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;
namespace platform = quarvel::platform;

// The paths follow the hermetic home: the MIME package and desktop entry go under XDG_DATA_HOME,
// the default-application list under XDG_CONFIG_HOME.
class AssociationTest : public HermeticTest {
 protected:
  std::string data() const { return root() + "/home/.local/share"; }
  std::string package() const { return data() + "/mime/packages/quarvel-extension-vma.xml"; }
  std::string entry() const { return data() + "/applications/quarvel-album-velumo.desktop"; }
  std::string list() const { return root() + "/home/.config/mimeapps.list"; }

  // The two operations of the album association, for a program folder in Windows form.
  void Associate(const std::string& programFolder) {
    // Two steps are needed: the first maps the extension to the type name, and the second gives
    // that type its open command. The arguments "%1" and "%*" together end up as %F.
    ASSERT_TRUE(platform::SetExtensionFileType(u".vma", u"Album Velumo"));
    ASSERT_TRUE(platform::SetFileTypeOpenCommand(
        u"Album Velumo", quarvel::Utf8ToUnicode(programFolder + "\\Velumo.exe"), {u"%1", u"%*"}));
  }
};

TEST_F(AssociationTest, ProgramFolderWithBlanksGivesAQuotedExecAndTheThreeStores) {
  const std::string folder = root() + "/Program Files/Quarvel Velumo";
  // Win gives the C:-prefixed backslash form; the desktop entry is expected to hold the host path
  // again, quoted because of the blank.
  Associate(Win(folder));

  const std::string xml = ReadFile(package());
  EXPECT_NE(xml.find("<mime-type type=\"application/x-album-velumo\">"), std::string::npos);
  EXPECT_NE(xml.find("<comment>Album Velumo</comment>"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.vma\"/>"), std::string::npos);

  const std::string desktop = ReadFile(entry());
  EXPECT_NE(desktop.find("\nExec=\"" + folder + "/Velumo.exe\" %F\n"), std::string::npos)
      << desktop;
  EXPECT_NE(desktop.find("\nMimeType=application/x-album-velumo;\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nName=Album Velumo\n"), std::string::npos);

  // The list is compared whole: a list that did not exist is created holding only the Default
  // Applications group and its one line.
  EXPECT_EQ(ReadFile(list()),
            "[Default Applications]\napplication/x-album-velumo=quarvel-album-velumo.desktop;\n");

  // The host's MIME tool, where installed, reads the package as a proper one.
  if (HostExists("/usr/bin/update-mime-database")) {
    EXPECT_NE(ReadFile(data() + "/mime/globs2").find("application/x-album-velumo:*.vma"),
              std::string::npos);
  }
}

TEST_F(AssociationTest, RunningTwiceGivesTheSameFiles) {
  const std::string folder = Win(root() + "/Velumo");
  Associate(folder);
  const std::string first[] = {ReadFile(package()), ReadFile(entry()), ReadFile(list())};
  // The second run must leave byte-identical files, so nothing is appended twice, not even to the
  // list.
  Associate(folder);
  EXPECT_EQ(ReadFile(package()), first[0]);
  EXPECT_EQ(ReadFile(entry()), first[1]);
  EXPECT_EQ(ReadFile(list()), first[2]);
}

TEST_F(AssociationTest, OtherLinesOfAnExistingListAreKept) {
  // The existing default for the type is replaced in place; the comment, the other groups and the
  // blank lines keep their places.
  WriteFile(list(),
            "# mine\n[Added Associations]\ntext/plain=editor.desktop;\n\n"
            "[Default Applications]\nimage/png=viewer.desktop;\n"
            "application/x-album-velumo=old.desktop;\n\n[Removed Associations]\n"
            "text/html=browser.desktop;\n");
  Associate(Win(root() + "/Velumo"));
  EXPECT_EQ(ReadFile(list()),
            "# mine\n[Added Associations]\ntext/plain=editor.desktop;\n\n"
            "[Default Applications]\nimage/png=viewer.desktop;\n"
            "application/x-album-velumo=quarvel-album-velumo.desktop;\n\n"
            "[Removed Associations]\ntext/html=browser.desktop;\n");

  // A list without the group gets it at the end.
  WriteFile(list(), "[Added Associations]\ntext/plain=editor.desktop;");
  Associate(Win(root() + "/Velumo"));
  EXPECT_EQ(ReadFile(list()),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "application/x-album-velumo=quarvel-album-velumo.desktop;\n");

  // A list kept as a link stays a link; the file it points to gets the line.
  const std::string kept = root() + "/dotfiles/mimeapps.list";
  WriteFile(kept, "[Default Applications]\n");
  std::filesystem::remove(list());
  // The list becomes a link, so the write has to go through it to the target rather than replacing
  // the link with a file.
  std::filesystem::create_symlink(kept, list());
  Associate(Win(root() + "/Velumo"));
  EXPECT_TRUE(std::filesystem::is_symlink(list()));
  EXPECT_EQ(ReadFile(kept),
            "[Default Applications]\napplication/x-album-velumo=quarvel-album-velumo.desktop;\n");
}

TEST_F(AssociationTest, ExecArgumentsFollowTheDesktopEntryQuotingRules) {
  struct Case {
    std::string program;
    std::vector<UnicodeString> arguments;
    std::string exec;  // as written in the file, after the value escapes
  };
  // "%1" alone gives %f, and any "%*" gives %F. A path holding blanks or shell characters is
  // quoted. Inside the quotes, $, backtick, double quote and backslash get one backslash each,
  // which the value escaping then doubles, so one backslash in the path becomes four in the file.
  // A percent sign becomes %% whether quoted or not.
  const Case cases[] = {
      {"/opt/velumo/Velumo.exe", {u"%1", u"%*"}, "/opt/velumo/Velumo.exe %F"},
      {"/opt/velumo/Velumo.exe", {u"%1"}, "/opt/velumo/Velumo.exe %f"},
      {"/opt/velumo/Velumo.exe", {u"%*"}, "/opt/velumo/Velumo.exe %F"},
      {"/opt/a b/V.exe", {u"--open", u"%1"}, "\"/opt/a b/V.exe\" --open %f"},
      // A folder that a shell would take as commands stays one quoted argument.
      {"/opt/x;rm -rf ~&/V.exe", {u"%1"}, "\"/opt/x;rm -rf ~&/V.exe\" %f"},
      {"/opt/$HOME`id`/V.exe", {}, "\"/opt/\\\\$HOME\\\\`id\\\\`/V.exe\""},
      {"/opt/say \"hi\"/V.exe", {}, "\"/opt/say \\\\\"hi\\\\\"/V.exe\""},
      {"/opt/back\\slash/V.exe", {}, "\"/opt/back\\\\\\\\slash/V.exe\""},
      {"/opt/100%/V.exe", {u"50%"}, "/opt/100%%/V.exe 50%%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DesktopExecLine(c.program, c.arguments), c.exec) << c.program;
  }
}

TEST_F(AssociationTest, RefusesWhatIsNotAnExtensionOrAType) {
  // An extension needs a leading dot and a name without slash, backslash or star; an empty string
  // and a lone dot are refused too.
  for (const UnicodeString extension : {u"", u"vma", u".", u".v/ma", u".*", u".a\\b"}) {
    EXPECT_FALSE(platform::SetExtensionFileType(extension, u"Album Velumo"));
  }
  EXPECT_FALSE(platform::SetExtensionFileType(u".vma", u""));
  EXPECT_FALSE(platform::SetFileTypeOpenCommand(u"", u"C:\\opt\\V.exe", {u"%1"}));
  EXPECT_FALSE(platform::SetFileTypeOpenCommand(u"Album Velumo", u"", {u"%1"}));
  // Refused calls write nothing: neither the package folder nor the list appears.
  EXPECT_FALSE(HostExists(data() + "/mime/packages"));
  EXPECT_FALSE(HostExists(list()));
}

TEST_F(AssociationTest, UnreadableListIsNotOverwritten) {
  WriteFile(list(), "[Default Applications]\nimage/png=viewer.desktop;\n");
  ::chmod(list().c_str(), 0);
  // A user with rights over every file can still read a mode-0 file, so the test is skipped in
  // that case.
  if (::access(list().c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights over every file";
  // The call fails instead of writing a fresh list over one it cannot read; the mode is restored
  // before the check so that ReadFile can open the file.
  EXPECT_FALSE(platform::SetFileTypeOpenCommand(u"Album Velumo", u"C:\\opt\\V.exe", {u"%1"}));
  ::chmod(list().c_str(), 0600);
  EXPECT_EQ(ReadFile(list()), "[Default Applications]\nimage/png=viewer.desktop;\n");
}

}  // namespace
