// WinRemoveFiles: the listed paths go to the desktop's trash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// Fixture for `WinRemoveFiles`. `Trashed` gives where a name lands in the trash under the root's
// home folder.
class WinRemoveFilesTest : public quarvel::test::HermeticTest {
 protected:
  std::string H(const std::string& name) const { return root() + "/" + name; }
  AnsiString W(const std::string& name) const { return Win(root() + "/" + name); }
  std::string Trashed(const std::string& name) const {
    return root() + "/home/.local/share/Trash/files/" + name;
  }
};

TEST_F(WinRemoveFilesTest, MovesEveryListedPathToTheTrashWithItsRecord) {
  WriteFile(H("a.txt"), "A");
  WriteFile(H("Sub Folder/b.txt"), "B");
  WriteFile(H("locked.txt"), "L");
  ::chmod(H("locked.txt").c_str(), 0444);
  // Paths are separated by '|', and a trailing separator is accepted. 0 means every path moved: a
  // folder moves whole and a read-only file moves too.
  EXPECT_EQ(WinRemoveFiles(W("a.txt") + "|" + W("Sub Folder") + "|" + W("locked.txt") + "|", false),
            0);
  EXPECT_FALSE(HostExists(H("a.txt")) || HostExists(H("Sub Folder")) ||
               HostExists(H("locked.txt")));
  EXPECT_EQ(ReadFile(Trashed("a.txt")), "A");
  EXPECT_EQ(ReadFile(Trashed("Sub Folder/b.txt")), "B");
  const std::string info = ReadFile(root() + "/home/.local/share/Trash/info/Sub Folder.trashinfo");
  // The record holds the original path with a space percent-encoded as %20, followed by the
  // deletion date.
  EXPECT_NE(info.find("[Trash Info]\nPath=" + root() + "/Sub%20Folder\nDeletionDate="),
            std::string::npos)
      << info;
}

TEST_F(WinRemoveFilesTest, SameNamesInTheTrashGetDistinctEntries) {
  WriteFile(H("one/x.txt"), "1");
  WriteFile(H("two/x.txt"), "2");
  // The second entry with the same name gets the suffix ".2", so both contents are kept.
  EXPECT_EQ(WinRemoveFiles(W("one/x.txt") + "|" + W("two/x.txt"), false), 0);
  EXPECT_EQ(ReadFile(Trashed("x.txt")), "1");
  EXPECT_EQ(ReadFile(Trashed("x.txt.2")), "2");
}

TEST_F(WinRemoveFilesTest, WildcardsMatchFoldersUnlessFilesOnly) {
  const struct {
    bool filesOnly;
    bool folderMoved;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filesOnly);
    const std::string dir = c.filesOnly ? "files-only" : "everything";
    WriteFile(H(dir + "/one.tmp"), "");
    // A wildcard matches regardless of case and also matches dot-named files.
    WriteFile(H(dir + "/.two.TMP"), "");
    WriteFile(H(dir + "/keep.txt"), "");
    WriteFile(H(dir + "/folder.tmp/inside"), "");
    // With `filesOnly` true, folder.tmp is skipped; otherwise it moves along with the files.
    EXPECT_EQ(WinRemoveFiles(W(dir) + "\\*.tmp", c.filesOnly), 0);
    EXPECT_FALSE(HostExists(H(dir + "/one.tmp")));
    EXPECT_FALSE(HostExists(H(dir + "/.two.TMP")));
    EXPECT_TRUE(HostExists(H(dir + "/keep.txt")));
    EXPECT_EQ(HostExists(H(dir + "/folder.tmp")), !c.folderMoved);
  }
}

TEST_F(WinRemoveFilesTest, FailuresGiveANonZeroCodeAndTheRestStillMoves) {
  WriteFile(H("present.txt"), "");
  // The missing path gives code 2, but the path after it is still moved.
  EXPECT_EQ(WinRemoveFiles(W("missing.txt") + "|" + W("present.txt"), false), 2);
  EXPECT_FALSE(HostExists(H("present.txt")));
  EXPECT_NE(WinRemoveFiles("", false), 0);
  // An empty list and a wildcard in a missing folder both give a non-zero code.
  EXPECT_NE(WinRemoveFiles(W("nowhere") + "\\*.txt", false), 0);
}

TEST_F(WinRemoveFilesTest, AnEmptyElementEndsTheList) {
  WriteFile(H("first"), "");
  WriteFile(H("second"), "");
  // Processing stops at the empty element between "||", so "second" stays.
  EXPECT_EQ(WinRemoveFiles(W("first") + "||" + W("second"), false), 0);
  EXPECT_FALSE(HostExists(H("first")));
  EXPECT_TRUE(HostExists(H("second")));
}

// The list is cut at 13000 characters; the path that the cut splits must not be shortened into
// the name of another file.
TEST_F(WinRemoveFilesTest, ThePathCutByTheLengthLimitIsLeftAlone) {
  WriteFile(H("victim"), "must stay");
  WriteFile(H("victim-long-name.txt"), "named");
  WriteFile(H("early.txt"), "");
  const AnsiString prefix = W("early.txt") + "|";
  const std::size_t victimLength = W("victim").size();
  AnsiString padding = W("pad-");
  // Worked length: `prefix` plus `padding` plus "|" comes to exactly 13000 minus `victimLength`.
  // The first `victimLength` characters of the last path then end at the cut, and they spell
  // W("victim").
  padding.resize(13000 - victimLength - 1 - prefix.size(), 'x');
  const AnsiString list = prefix + padding + "|" + W("victim-long-name.txt");
  ASSERT_EQ(list.substr(13000 - victimLength, victimLength), W("victim"));
  // `early.txt` moves and the padding element fails. The cut-off text "victim" is not taken as a
  // path, and the long name lies past the cut.
  EXPECT_EQ(WinRemoveFiles(list, false), 2);  // the padding element does not exist
  EXPECT_FALSE(HostExists(H("early.txt")));
  EXPECT_EQ(ReadFile(H("victim")), "must stay");
  EXPECT_TRUE(HostExists(H("victim-long-name.txt")));
}

}  // namespace
