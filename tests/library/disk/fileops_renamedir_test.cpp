// RenameDirectory: a tree moved by renames.
#include <gtest/gtest.h>
#include <unistd.h>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// Fixture that builds a small tree and passes Windows paths, as `UnicodeString`, to
// `RenameDirectory`.
class RenameDirectoryTest : public quarvel::test::HermeticTest {
 protected:
  std::string H(const std::string& name) const { return root() + "/" + name; }
  UnicodeString W(const std::string& name) const {
    return quarvel::AnsiToUnicode(Win(root() + "/" + name));
  }
  // The tree has four files, including a hidden one and two levels of nesting, which gives the
  // count of 4 below.
  void MakeTree(const std::string& top) {
    WriteFile(H(top + "/a.txt"), "a");
    WriteFile(H(top + "/.hidden"), "h");
    WriteFile(H(top + "/sub/b.txt"), "b");
    WriteFile(H(top + "/sub/deeper/c.txt"), "c");
  }
};

TEST_F(RenameDirectoryTest, MovesEveryFileAndRemovesTheEmptiedSource) {
  MakeTree("src");
  // Returns 4 for the four files. The missing parent "new" of the target is created, and the
  // emptied source is removed.
  EXPECT_EQ(RenameDirectory(W("src"), W("new/target")), 4);
  EXPECT_EQ(ReadFile(H("new/target/a.txt")), "a");
  EXPECT_EQ(ReadFile(H("new/target/.hidden")), "h");
  EXPECT_EQ(ReadFile(H("new/target/sub/deeper/c.txt")), "c");
  EXPECT_FALSE(HostExists(H("src")));
}

TEST_F(RenameDirectoryTest, AFileThatCannotMoveIsCountedAndTheSourceStays) {
  MakeTree("src");
  WriteFile(H("dst/sub/b.txt"), "already there");
  // The count stays 4 although b.txt could not move: an existing file is never replaced. The
  // source keeps that one file, so the source is not removed.
  EXPECT_EQ(RenameDirectory(W("src"), W("dst")), 4);
  EXPECT_EQ(ReadFile(H("dst/sub/b.txt")), "already there");
  EXPECT_EQ(ReadFile(H("src/sub/b.txt")), "b");
  EXPECT_FALSE(HostExists(H("src/a.txt")));
}

TEST_F(RenameDirectoryTest, ATargetThatCannotBeCreatedGivesMinusOne) {
  MakeTree("src");
  WriteFile(H("blocker"), "");
  // The target's parent is a file, so the target folder cannot be created: the result is -1 and
  // nothing moves.
  EXPECT_EQ(RenameDirectory(W("src"), W("blocker/inside")), -1);
  EXPECT_EQ(ReadFile(H("src/a.txt")), "a");
}

TEST_F(RenameDirectoryTest, ATargetInsideTheSourceEndsAndLosesNothing) {
  MakeTree("src");
  // The target lies inside the source. Every file moves exactly once, and the moved tree is not
  // walked again, so no nested inner/sub/inner appears.
  EXPECT_EQ(RenameDirectory(W("src"), W("src/sub/inner")), 4);
  EXPECT_EQ(ReadFile(H("src/sub/inner/a.txt")), "a");
  EXPECT_EQ(ReadFile(H("src/sub/inner/.hidden")), "h");
  EXPECT_EQ(ReadFile(H("src/sub/inner/sub/b.txt")), "b");
  EXPECT_EQ(ReadFile(H("src/sub/inner/sub/deeper/c.txt")), "c");
  EXPECT_FALSE(HostExists(H("src/sub/inner/sub/inner")));
}

TEST_F(RenameDirectoryTest, TheSourceItselfAsTargetMovesNothing) {
  MakeTree("src");
  // Differences in case and a trailing backslash still name the source itself: the result is 0 and
  // nothing moves.
  EXPECT_EQ(RenameDirectory(W("src"), W("SRC\\")), 0);
  EXPECT_EQ(ReadFile(H("src/sub/deeper/c.txt")), "c");
  quarvel::test::MakeDirs(H("empty"));
  // An empty folder renamed onto itself is kept, not removed as emptied.
  EXPECT_EQ(RenameDirectory(W("empty"), W("empty")), 0);
  EXPECT_TRUE(HostExists(H("empty")));
}

TEST_F(RenameDirectoryTest, LinksAreMovedThemselvesNotFollowed) {
  WriteFile(H("documents/letter.txt"), "mine");
  WriteFile(H("src/file.txt"), "f");
  ::symlink(H("documents").c_str(), H("src/docs").c_str());
  // The link counts as one entry and moves as a link; the file in the folder it points to is not
  // counted.
  EXPECT_EQ(RenameDirectory(W("src"), W("dst")), 2);
  EXPECT_EQ(ReadFile(H("documents/letter.txt")), "mine");
  EXPECT_EQ(ReadFile(H("dst/docs/letter.txt")), "mine");  // the moved link still points there
  EXPECT_FALSE(HostExists(H("src")));
}

}  // namespace
