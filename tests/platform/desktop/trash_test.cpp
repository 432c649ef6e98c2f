// The freedesktop trash of the platform layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/desktop/Trash.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// Trash() is the expected host path of the home trash under the hermetic root. W turns a name
// relative to that root into the UnicodeString path that MoveToTrash takes, through Win.
class TrashTest : public quarvel::test::HermeticTest {
 protected:
  std::string Trash() const { return root() + "/home/.local/share/Trash"; }
  UnicodeString W(const std::string& name) const {
    return quarvel::AnsiToUnicode(Win(root() + "/" + name));
  }
};

TEST_F(TrashTest, TheHomeTrashFollowsXdgDataHome) {
  EXPECT_EQ(quarvel::platform::HomeTrashFolder(), Trash());
}

// The item keeps its raw name in files/ and info/, while the Path= line percent-encodes the UTF-8
// bytes, the space and '%' itself: é becomes %C3%A9, the space %20 and '%' %25.
TEST_F(TrashTest, RecordsTheEscapedOriginalPath) {
  WriteFile(root() + "/d\xC3\xA9j\xC3\xA0 vu%.txt", "x");
  ASSERT_TRUE(quarvel::platform::MoveToTrash(
      quarvel::Utf8ToUnicode(root() + "/d\xC3\xA9j\xC3\xA0 vu%.txt")));
  const std::string info = ReadFile(Trash() + "/info/d\xC3\xA9j\xC3\xA0 vu%.txt.trashinfo");
  EXPECT_NE(info.find("\nPath=" + root() + "/d%C3%A9j%C3%A0%20vu%25.txt\n"), std::string::npos)
      << info;
  EXPECT_EQ(ReadFile(Trash() + "/files/d\xC3\xA9j\xC3\xA0 vu%.txt"), "x");
}

TEST_F(TrashTest, AnEntryWithoutItsRecordIsNeverReplaced) {
  // files/notes.txt is in the trash without its record: the new item takes the next name.
  WriteFile(Trash() + "/files/notes.txt", "trashed before");
  quarvel::test::MakeDirs(Trash() + "/info");
  WriteFile(root() + "/notes.txt", "new");
  // No record is written for the orphaned entry; only the new item gets one.
  ASSERT_TRUE(quarvel::platform::MoveToTrash(W("notes.txt")));
  EXPECT_EQ(ReadFile(Trash() + "/files/notes.txt"), "trashed before");
  EXPECT_EQ(ReadFile(Trash() + "/files/notes.txt.2"), "new");
  EXPECT_FALSE(HostExists(Trash() + "/info/notes.txt.trashinfo"));
  EXPECT_TRUE(HostExists(Trash() + "/info/notes.txt.2.trashinfo"));
}

// The link itself is moved while its target folder and contents stay, and readlink on the trashed
// entry shows it is still a link.
TEST_F(TrashTest, ALinkGoesItselfAndItsTargetStays) {
  WriteFile(root() + "/docs/letter.txt", "mine");
  ::symlink((root() + "/docs").c_str(), (root() + "/link").c_str());
  EXPECT_TRUE(quarvel::platform::MoveToTrash(W("link")));
  EXPECT_FALSE(HostExists(root() + "/link"));
  EXPECT_EQ(ReadFile(root() + "/docs/letter.txt"), "mine");
  char target[4096] = {};
  EXPECT_GT(::readlink((Trash() + "/files/link").c_str(), target, sizeof target - 1), 0);
}

// A missing item fails, as do the trash folder and a folder that contains it; the earlier entry
// survives.
TEST_F(TrashTest, RefusesMissingItemsAndTheTrashItself) {
  EXPECT_FALSE(quarvel::platform::MoveToTrash(W("missing")));
  WriteFile(Trash() + "/files/old", "");
  EXPECT_FALSE(quarvel::platform::MoveToTrash(W("home/.local/share/Trash")));
  EXPECT_FALSE(quarvel::platform::MoveToTrash(W("home/.local")));
  EXPECT_TRUE(HostExists(Trash() + "/files/old"));
}

}  // namespace
