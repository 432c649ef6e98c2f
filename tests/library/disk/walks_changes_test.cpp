// Copies, moves, deletes and listings of folder trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::MakeDirs;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// H builds a host path under the fixture's root, and W passes that same path through Win, which
// gives the form that every disk call below takes.
class TreeWalks : public quarvel::test::HermeticTest {
 protected:
  std::string H(const std::string& name) const { return root() + "/" + name; }
  AnsiString W(const std::string& name) const { return Win(root() + "/" + name); }
  // Builds a tree of five files in four folders: top, sub, sub/deep and album.jpg. album.jpg is a
  // folder whose name matches *.jpg, and .hidden.txt is a dot file that the walks must still copy.
  void MakeTree(const std::string& top) {
    WriteFile(H(top + "/a.jpg"), "a");
    WriteFile(H(top + "/.hidden.txt"), "h");
    WriteFile(H(top + "/sub/b.jpg"), "b");
    WriteFile(H(top + "/sub/deep/c.txt"), "c");
    WriteFile(H(top + "/album.jpg/d.png"), "d");
  }
};

TEST_F(TreeWalks, CopyDirectoryCopiesTheWholeTreeAndCountsEveryEntry) {
  MakeTree("src");
  int progress = 0;
  // The return counts the five files copied. Progress moves once per file and once per folder, so
  // it must reach CountFileAndDirInDirectory's 5 files + 3 folders = 8.
  EXPECT_EQ(CopyDirectory(W("src"), W("out/copy"), false, &progress, nullptr, "*"), 5);
  EXPECT_EQ(progress, CountFileAndDirInDirectory(W("src"), false));
  EXPECT_EQ(ReadFile(H("out/copy/sub/deep/c.txt")), "c");
  EXPECT_EQ(ReadFile(H("out/copy/.hidden.txt")), "h");
  EXPECT_EQ(ReadFile(H("src/sub/deep/c.txt")), "c");
  // Null progress and cancel pointers are accepted, and the copy gives the same count.
  EXPECT_EQ(CopyDirectory(W("src"), W("out/nulls"), false, nullptr, nullptr, "*"), 5);
}

TEST_F(TreeWalks, CopyDirectoryOverwritesSameNamedFiles) {
  MakeTree("src");
  WriteFile(H("dst/sub/b.jpg"), "old");
  WriteFile(H("dst/extra"), "stays");
  // A same-named file in the target is replaced, and a file found only in the target is left
  // alone.
  EXPECT_EQ(CopyDirectory(W("src"), W("dst"), false, nullptr, nullptr, "*"), 5);
  EXPECT_EQ(ReadFile(H("dst/sub/b.jpg")), "b");
  EXPECT_EQ(ReadFile(H("dst/extra")), "stays");
}

TEST_F(TreeWalks, TheMaskFiltersSubfoldersToo) {
  MakeTree("src");
  // Only a.jpg is copied. sub fails the mask and is never entered. album.jpg passes the mask, so
  // its folder is created, but d.png fails, which adds 0.
  EXPECT_EQ(CopyDirectory(W("src"), W("dst"), false, nullptr, nullptr, "*.jpg"), 1 + 0);
  EXPECT_TRUE(HostExists(H("dst/a.jpg")));
  EXPECT_FALSE(HostExists(H("dst/sub")));
  EXPECT_TRUE(HostExists(H("dst/album.jpg")));  // entered, but d.png does not match
  EXPECT_FALSE(HostExists(H("dst/album.jpg/d.png")));
}

TEST_F(TreeWalks, MovingRenamesFilesAndLeavesTheEmptiedFolders) {
  MakeTree("src");
  WriteFile(H("dst/a.jpg"), "occupied");
  // Moving renames the files, and the rename of a.jpg onto the existing dst/a.jpg fails and is not
  // counted, so 5 − 1 = 4.
  EXPECT_EQ(CopyDirectory(W("src"), W("dst"), true, nullptr, nullptr, "*"), 4);
  EXPECT_EQ(ReadFile(H("dst/a.jpg")), "occupied");
  EXPECT_EQ(ReadFile(H("src/a.jpg")), "a");  // the failed rename leaves it in place
  EXPECT_EQ(ReadFile(H("dst/sub/deep/c.txt")), "c");
  EXPECT_TRUE(HostExists(H("src/sub/deep")));
  // Counting files alone, src keeps just the a.jpg whose rename failed, while every emptied folder
  // stays.
  EXPECT_EQ(CountFileAndDirInDirectory(W("src"), true), 1);
}

TEST_F(TreeWalks, APresetCancelHandlesOnlyTheFirstEntryOfEachFolderEntered) {
  WriteFile(H("flat/1"), "");
  WriteFile(H("flat/2"), "");
  WriteFile(H("flat/3"), "");
  int cancel = 1;
  int progress = 0;
  // With cancel already set, the first entry of flat is copied before the flag is seen: one file,
  // one progress step.
  EXPECT_EQ(CopyDirectory(W("flat"), W("flat copy"), false, &progress, &cancel, "*"), 1);
  EXPECT_EQ(progress, 1);
  WriteFile(H("nested/only/x"), "");
  WriteFile(H("nested/only/y"), "");
  progress = 0;
  // In nested, entering the folder only is the first step, then x inside it is the second, and
  // only that one file is copied.
  EXPECT_EQ(CopyDirectory(W("nested"), W("nested copy"), false, &progress, &cancel, "*"), 1);
  EXPECT_EQ(progress, 2);  // the folder, then its first entry
}

TEST_F(TreeWalks, ATargetInsideTheSourceEndsAndLosesNothing) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move);
    const std::string top = move ? "moved" : "copied";
    MakeTree(top);
    // The copy must not walk into the backup it is creating. All five files arrive once, and no
    // nested backup/sub/backup appears.
    EXPECT_EQ(CopyDirectory(W(top), W(top + "/sub/backup"), move, nullptr, nullptr, "*"), 5);
    EXPECT_EQ(ReadFile(H(top + "/sub/backup/sub/deep/c.txt")), "c");
    EXPECT_EQ(ReadFile(H(top + "/sub/backup/a.jpg")), "a");
    EXPECT_FALSE(HostExists(H(top + "/sub/backup/sub/backup")));
    // After a move the source file is gone, and after a copy it stays.
    EXPECT_EQ(HostExists(H(top + "/a.jpg")), !move);
  }
  MakeTree("self");
  // When the target is the source itself, the call returns 0. A case-different spelling with a
  // trailing backslash also counts as the same folder, and no file is lost.
  EXPECT_EQ(CopyDirectory(W("self"), W("self"), true, nullptr, nullptr, "*"), 0);
  EXPECT_EQ(CopyDirectory(W("self"), W("SELF\\"), false, nullptr, nullptr, "*"), 0);
  EXPECT_EQ(ReadFile(H("self/sub/deep/c.txt")), "c");
}

TEST_F(TreeWalks, LinksToFoldersAreNeitherEnteredNorCopied) {
  WriteFile(H("documents/letter.txt"), "mine");
  WriteFile(H("src/file.txt"), "f");
  ::symlink(H("documents").c_str(), H("src/docs").c_str());
  // Only file.txt counts. The link to documents is neither followed nor created in the target.
  EXPECT_EQ(CopyDirectory(W("src"), W("dst"), false, nullptr, nullptr, "*"), 1);
  EXPECT_FALSE(HostExists(H("dst/docs")));
  // Moving the tree does not move or delete what the link points at.
  EXPECT_EQ(CopyDirectory(W("src"), W("dst2"), true, nullptr, nullptr, "*"), 1);
  EXPECT_EQ(ReadFile(H("documents/letter.txt")), "mine");
}

TEST_F(TreeWalks, CopyDirectoryReturnsZeroWhenTheTargetCannotBeCreated) {
  MakeTree("src");
  WriteFile(H("blocker"), "");
  // The target's parent is a plain file, so the target folder cannot be made. A missing source
  // also gives 0.
  EXPECT_EQ(CopyDirectory(W("src"), W("blocker/dst"), false, nullptr, nullptr, "*"), 0);
  EXPECT_EQ(CopyDirectory(W("missing"), W("dst"), false, nullptr, nullptr, "*"), 0);
}

// A Cancel click arrives as an event: CopyDirectory must handle it between two entries.
TEST_F(TreeWalks, CopyDirectoryProcessesPendingMessagesAfterEachEntry) {
  // Static because QCoreApplication keeps argc and argv for its whole life, and only one instance
  // may exist in the process.
  static int argc = 1;
  static char name[] = "test_disk";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  WriteFile(H("flat/1"), "");
  WriteFile(H("flat/2"), "");
  WriteFile(H("flat/3"), "");
  int cancel = 0;
  // A zero-delay timer only fires when events are processed. The single file copied shows that
  // CopyDirectory handled events after its first entry and then saw the cancel.
  QTimer::singleShot(0, [&cancel] { cancel = 1; });
  EXPECT_EQ(CopyDirectory(W("flat"), W("copy"), false, nullptr, &cancel, "*"), 1);
}

TEST_F(TreeWalks, DeleteDirectoryRecursifEmptiesOrRemovesTheFolder) {
  MakeTree("keep");
  ::chmod(H("keep/a.jpg").c_str(), 0444);
  ::chmod(H("keep/sub/deep/c.txt").c_str(), 0444);
  // With false the folder is emptied but kept.
  EXPECT_TRUE(DeleteDirectoryRecursif(W("keep"), false));
  EXPECT_TRUE(HostExists(H("keep")));
  EXPECT_EQ(CountFileAndDirInDirectory(W("keep"), false), 0);
  MakeTree("gone");
  // With true the folder itself goes, and a trailing backslash is accepted.
  EXPECT_TRUE(DeleteDirectoryRecursif(W("gone") + "\\", true));
  EXPECT_FALSE(HostExists(H("gone")));
  // A missing folder cannot be removed, so true fails. With false there is nothing to empty, so it
  // succeeds.
  EXPECT_FALSE(DeleteDirectoryRecursif(W("missing"), true));
  EXPECT_TRUE(DeleteDirectoryRecursif(W("missing"), false));
}

TEST_F(TreeWalks, DeleteDirectoryRecursifReportsWhatItCouldNotDelete) {
  // A name that Windows-1252 cannot spell cannot be reached through an 8-bit path.
  WriteFile(H("stuck/\xE6\x97\xA5\xE6\x9C\xAC.txt"), "");
  WriteFile(H("stuck/plain.txt"), "");
  // The one file it cannot reach keeps the folder alive and makes the result false, but the rest
  // is still deleted.
  EXPECT_FALSE(DeleteDirectoryRecursif(W("stuck"), true));
  EXPECT_TRUE(HostExists(H("stuck")));
  EXPECT_FALSE(HostExists(H("stuck/plain.txt")));
}

// The kit job empties the virtual-store folder; a link in it must not take the user's
// documents along.
TEST_F(TreeWalks, DeleteDirectoryRecursifRemovesLinksNeverWhatTheyPointTo) {
  WriteFile(H("documents/letter.txt"), "mine");
  WriteFile(H("documents/sub/more.txt"), "more");
  WriteFile(H("store/own.txt"), "");
  ::symlink(H("documents").c_str(), H("store/My Documents").c_str());
  ::symlink(H("documents/letter.txt").c_str(), H("store/letter link").c_str());
  ::symlink(H("documents").c_str(), H("store link").c_str());
  // Emptying through a link to a folder reports success, and the link stays. The final checks show
  // that the files in documents survive.
  EXPECT_TRUE(DeleteDirectoryRecursif(W("store link"), false));
  EXPECT_TRUE(HostExists(H("store link")));
  // With true the link itself is removed.
  EXPECT_TRUE(DeleteDirectoryRecursif(W("store link"), true));
  EXPECT_FALSE(HostExists(H("store link")));
  // Both the folder link and the file link inside store are removed, and their targets keep their
  // content.
  EXPECT_TRUE(DeleteDirectoryRecursif(W("store"), false));
  EXPECT_FALSE(HostExists(H("store/My Documents")));
  EXPECT_FALSE(HostExists(H("store/letter link")));
  EXPECT_EQ(ReadFile(H("documents/letter.txt")), "mine");
  EXPECT_EQ(ReadFile(H("documents/sub/more.txt")), "more");
}

TEST_F(TreeWalks, ListFilesDirectoryNeverListsFolders) {
  MakeTree("src");
  ::symlink(H("src/sub").c_str(), H("src/link.jpg").c_str());
  // The *.jpg mask matches the album.jpg folder and the link.jpg link to a folder, yet only the
  // plain file a.jpg is listed. Text ends each name with CRLF.
  auto names = ListFilesDirectory(W("src"), "*.jpg");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->Text(), u"a.jpg\r\n");
  names = ListFilesDirectory(W("src") + "\\", "*");
  // The listing covers only the top level: the two files there, hidden one included, and nothing
  // from sub.
  ASSERT_EQ(names->Count(), 2);
  EXPECT_NE(names->IndexOf(u".hidden.txt"), -1);
  EXPECT_NE(names->IndexOf(u"a.jpg"), -1);
  // A missing folder gives an empty list, not a null one.
  EXPECT_EQ(ListFilesDirectory(W("missing"), "*")->Count(), 0);
}

TEST_F(TreeWalks, ExisteFichiersTypesLooksForNamedContentFolders) {
  WriteFile(H("content/ete.GW/Ete.png"), "");
  WriteFile(H("content/Noel.gw"), "a file named like a kit folder");
  WriteFile(H("content/.Hiver.gw/.Hiver.png"), "");  // hidden: not reported
  MakeDirs(H("content/Vide.gw"));
  const struct {
    const char* types;
    bool found;
  } cases[] = {
      {"*Ete.gwkit", true},
      {"*Noel.gwkit| *Ete.gwkit ", true},
      {"*Noel.gwkit", false},
      {"*Vide.gwkit|*.Hiver.gwkit", false},
      {"", false},
      {"|", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExisteFichiersTypes(W("content"), c.types), c.found) << c.types;
  }
  EXPECT_FALSE(ExisteFichiersTypes(W("missing"), "*Ete.gwkit"));
}

}  // namespace
