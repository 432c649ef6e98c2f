/*
 * Tests how Windows paths map onto host paths and back. Drive C is the host root, and further
 * drives come from the QUARVEL_DRIVES variable. Relative and drive-relative forms resolve against
 * per-drive current directories, and lookup ignores case only where no exact name exists.
 * PathsTest::W turns a host path into Windows form through the test support converter, so the
 * expectations can be written as host paths. Tests that change the process current directory save
 * it with getcwd and chdir back at the end. The process current directory is shared, so later
 * tests depend on that restore.
 */
#include <unistd.h>

#include <cstdlib>

#include "platform/files/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace quarvel::platform;
using quarvel::Utf8ToUnicode;
using quarvel::test::HermeticTest;
using quarvel::test::MakeDirs;
using quarvel::test::WriteFile;

class PathsTest : public HermeticTest {
 protected:
  // The test converter gives an ANSI string, which AnsiToUtf8 and Utf8ToUnicode carry to UTF-16.
  UnicodeString W(const std::string& hostPath) { return Utf8ToUnicode(WindowsForm(hostPath)); }
  static std::string WindowsForm(const std::string& hostPath) {
    return quarvel::AnsiToUtf8(quarvel::test::WindowsForm(hostPath));
  }
};

TEST_F(PathsTest, DriveCIsTheHostRoot) {
  EXPECT_EQ(HostPath(u"C:\\"), "/");
  EXPECT_EQ(HostPath(u"c:/"), "/");
  EXPECT_EQ(WindowsPath("/"), u"C:\\");
  EXPECT_EQ(WindowsPath("/opt/velumo/ferrymate"), u"C:\\opt\\velumo\\ferrymate");
  MakeDirs(root() + "/a/b");
  EXPECT_EQ(HostPath(W(root() + "/a/b")), root() + "/a/b");
  EXPECT_EQ(HostPath(W(root() + "/a/b/")), root() + "/a/b");
  // The dot and dot-dot segments are resolved and a trailing separator is dropped, so all three
  // forms reach the same host path.
  EXPECT_EQ(HostPath(W(root() + "/a/./b/../b")), root() + "/a/b");
  EXPECT_EQ(HostPath(Utf8ToUnicode(root() + "/a/b")), root() + "/a/b");  // host form accepted
  EXPECT_EQ(WindowsPath(root() + "/a/b"), W(root() + "/a/b"));
  EXPECT_EQ(HostPath(u""), "");
  // A UNC path and a drive letter with no mapping both give an empty host path, not an error.
  EXPECT_EQ(HostPath(u"\\\\server\\share"), "");
  EXPECT_EQ(HostPath(u"Q:\\x"), "");  // no such drive
}

TEST_F(PathsTest, RelativePathsFollowTheCurrentDirectory) {
  MakeDirs(root() + "/work/sub");
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_TRUE(SetCurrentDirectory(W(root() + "/work")));
  EXPECT_EQ(CurrentDirectory(), W(root() + "/work"));
  EXPECT_EQ(HostPath(u"sub"), root() + "/work/sub");
  EXPECT_EQ(HostPath(u"..\\work\\sub"), root() + "/work/sub");
  // "C:sub" has no backslash after the drive, so it resolves against the current directory of
  // drive C, which is now work.
  EXPECT_EQ(HostPath(u"C:sub"), root() + "/work/sub");
  EXPECT_FALSE(SetCurrentDirectory(W(root() + "/missing")));
  ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(PathsTest, LookupIgnoresCaseWhereNoExactNameExists) {
  WriteFile(root() + "/Mixed/Case.TXT", "x");
  EXPECT_EQ(HostPath(W(root() + "/mixed/case.txt")), root() + "/Mixed/Case.TXT");
  EXPECT_EQ(HostPath(W(root() + "/MIXED/CASE.txt")), root() + "/Mixed/Case.TXT");
  // A missing tail keeps the case given, below the matched folder.
  EXPECT_EQ(HostPath(W(root() + "/mixed/New/File.txt")), root() + "/Mixed/New/File.txt");
  // Accented letters of Windows-1252 fold too.
  WriteFile(root() + "/Mod\xC3\xA8les/x", "x");  // "Modèles"
  EXPECT_EQ(HostPath(W(root() + "/MOD\xC3\x88LES/x")), root() + "/Mod\xC3\xA8les/x");
}

TEST_F(PathsTest, ExactNameWinsOverCaseVariant) {
  WriteFile(root() + "/d/a.txt", "lower");
  WriteFile(root() + "/d/A.txt", "upper");
  EXPECT_EQ(HostPath(W(root() + "/d/A.txt")), root() + "/d/A.txt");
  EXPECT_EQ(HostPath(W(root() + "/d/a.txt")), root() + "/d/a.txt");
}

TEST_F(PathsTest, DrivesFromTheEnvironment) {
  MakeDirs(root() + "/disc/Textures");
  MakeDirs(root() + "/stick");
  const std::string drives = "D=" + root() + "/disc,cdrom;e=" + root() + "/stick/,removable";
  ::setenv("QUARVEL_DRIVES", drives.c_str(), 1);
  Drive d;
  ASSERT_TRUE(FindDrive('d', d));
  EXPECT_EQ(d.type, kDriveCdrom);
  EXPECT_EQ(d.hostRoot, root() + "/disc");
  ASSERT_TRUE(FindDrive('E', d));
  EXPECT_EQ(d.type, kDriveRemovable);
  EXPECT_EQ(d.hostRoot, root() + "/stick");
  EXPECT_FALSE(FindDrive('F', d));

  // The drive's host folder replaces "D:\", and lookup below it ignores case, so textures reaches
  // Textures.
  EXPECT_EQ(HostPath(u"D:\\textures"), root() + "/disc/Textures");
  EXPECT_EQ(WindowsPath(root() + "/disc/Textures"), u"D:\\Textures");
  EXPECT_EQ(WindowsPath(root() + "/disc"), u"D:\\");
  // /discount only shares a text prefix with /disc, so it stays under drive C.
  EXPECT_EQ(WindowsPath(root() + "/discount"), W(root() + "/discount"));  // not below D:

  const auto table = DriveTable();
  // C, D and E, with C first as a fixed drive.
  ASSERT_GE(table.size(), 3u);
  EXPECT_EQ(table.front().letter, 'C');
  EXPECT_EQ(table.front().type, kDriveFixed);

  // Per-drive current directories.
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  // Switching to a path on D also makes D the current drive, while each drive keeps its own
  // current directory.
  ASSERT_TRUE(SetCurrentDirectory(u"D:\\Textures"));
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  // E was never visited, so its current directory is its root; C still has the directory saved
  // before the switch.
  EXPECT_EQ(CurrentDirectoryOfDrive('E'), u"E:\\");
  EXPECT_EQ(CurrentDirectoryOfDrive('c'), WindowsPath(saved));
  // A lone backslash is the root of the current drive, here D, so it maps to /disc.
  EXPECT_EQ(HostPath(u"\\"), root() + "/disc");
  ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(PathsTest, SplitsNamesAndFolders) {
  EXPECT_EQ(FileNamePart(u"C:\\a\\b.txt"), u"b.txt");
  EXPECT_EQ(FileNamePart(u"C:b.txt"), u"b.txt");
  EXPECT_EQ(FileNamePart(u"b.txt"), u"b.txt");
  // The folder part keeps its trailing separator, and either slash counts as a separator.
  EXPECT_EQ(FolderPart(u"C:\\a/b.txt"), u"C:\\a/");
  EXPECT_EQ(FolderPart(u"b.txt"), u"");
}

TEST_F(PathsTest, ExecutableAndTemporaryFolderAreInWindowsForm) {
  const UnicodeString exe = ExecutablePath();
  ASSERT_GE(exe.size(), 3u);
  EXPECT_EQ(exe.substr(0, 3), u"C:\\");
  EXPECT_NE(exe.find(u"test_platform"), UnicodeString::npos);
  ::setenv("TMPDIR", (root() + "/tmp").c_str(), 1);
  // The temporary folder follows TMPDIR and comes back in Windows form with a trailing backslash.
  EXPECT_EQ(TemporaryFolder(), W(root() + "/tmp") + u"\\");
  ::unsetenv("TMPDIR");
}

}  // namespace
