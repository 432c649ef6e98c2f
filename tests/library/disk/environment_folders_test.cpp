// Virtual store, special folders and the partner logo of the program folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "library/disk/Bo_disk.h"
#include "platform/files/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::RunProcess;
using quarvel::test::WriteFile;

// Adds nothing to HermeticTest; the expected home folder lies below root().
class EnvironmentFolders : public quarvel::test::HermeticTest {};

TEST_F(EnvironmentFolders, GetWindowsFolderPathDropsOneFinalSeparator) {
  EXPECT_EQ(GetWindowsFolderPath(u"Application Data Local", true),
            quarvel::AnsiToUnicode(Win(root() + "/home/.local/share")));
  EXPECT_EQ(GetWindowsFolderPath(u"Unknown key", true), u"");
  ::setenv("XDG_DATA_HOME", "/", 1);
  EXPECT_EQ(GetWindowsFolderPath(u"Application Data Local", true), u"C:");
}

TEST_F(EnvironmentFolders, GetVirtualStoreAppendsTheProgramFolderWithoutItsDrive) {
  const UnicodeString executable = quarvel::platform::ExecutablePath();
  // substr(2) drops the drive letter and colon, so C:\x\y becomes \x\y, which is appended after
  // VirtualStore; the result ends with a backslash.
  const AnsiString folder =
      quarvel::UnicodeToAnsi(quarvel::platform::FolderPart(executable)).substr(2);
  EXPECT_EQ(GetVirtualStore(), Win(root() + "/home/.local/share") + "\\VirtualStore" + folder);
  EXPECT_EQ(GetVirtualStore().back(), '\\');
}

class PartnerLogo : public quarvel::test::HermeticTest {
 protected:
  // Runs the helper program from a folder of the test's own, where InfoLogo.ini is put.
  std::string RunLogo() {
    // The program folder name holds a space, and the copy is made executable before it is run with
    // the logo argument.
    const std::string program = root() + "/Program Folder/velumo";
    quarvel::test::MakeDirs(root() + "/Program Folder");
    std::filesystem::copy_file(std::string(QUARVEL_TEST_PROGRAMS_DIR) + "/quarvel_instance_window",
                               program, std::filesystem::copy_options::overwrite_existing);
    ::chmod(program.c_str(), 0755);
    return RunProcess({program, "logo"}).output;
  }
  std::string Folder() const { return quarvel::AnsiToUtf8(Win(root() + "/Program Folder")); }
};

TEST_F(PartnerLogo, ReadsTheThreeKeysWithTheWindowsRules) {
  WriteFile(
      root() + "/Program Folder/InfoLogo.ini",
      "[other]\nTEXT=wrong\n[logo]\n  text =  Chez Andr\xE9  \nUrl=\"https://example.org/a b\"\n"
      "IMAGE=images\\..\\logo.png\nTEXT=second\n");
  // Section and key names match in any case, spaces around key and value are trimmed, quotes are
  // dropped from the URL, the first TEXT of the section is kept, the Latin-1 byte E9 comes out as
  // UTF-8 C3 A9, and the relative image is resolved against the program folder with the ..
  // removed.
  EXPECT_EQ(RunLogo(), "text=Chez Andr\xC3\xA9\nurl=https://example.org/a b\nimage=" + Folder() +
                           "\\logo.png\ncwd=" + Folder() + "\n");
}

TEST_F(PartnerLogo, AbsoluteImagePathsStayAndMissingFilesGiveEmptyTexts) {
  WriteFile(root() + "/Program Folder/InfoLogo.ini", "[LOGO]\nIMAGE=D:\\Logos\\x.png\n");
  // An absolute image path is returned unchanged; with no InfoLogo.ini all three values are empty,
  // and the working folder is still the program folder.
  EXPECT_EQ(RunLogo(), "text=\nurl=\nimage=D:\\Logos\\x.png\ncwd=" + Folder() + "\n");
  ::unlink((root() + "/Program Folder/InfoLogo.ini").c_str());
  EXPECT_EQ(RunLogo(), "text=\nurl=\nimage=\ncwd=" + Folder() + "\n");
}

}  // namespace
