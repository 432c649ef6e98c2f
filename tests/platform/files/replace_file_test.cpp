// Replacing a whole file through a unique temporary sibling.
#include <dirent.h>
#include <sys/stat.h>

#include <set>

#include "platform/files/ReplaceFile.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::platform::ReplaceFileContent;

class ReplaceFileTest : public quarvel::test::HermeticTest {
 protected:
  // Lists the folder's names without . and .., so a leftover temporary sibling of the target shows
  // up as an extra entry.
  std::set<std::string> Entries(const std::string& folder) const {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
      }
      ::closedir(dir);
    }
    return names;
  }
};

TEST_F(ReplaceFileTest, WritesOrReplacesAndLeavesNoTemporary) {
  struct Case {
    const char* before;  // nullptr: no file yet
    std::string content;
  };
  // The cases cover creating a new file, shrinking an old one, emptying one, and binary content;
  // the length 5 is given so the string keeps the embedded NUL.
  const Case cases[] = {
      {nullptr, "new"},
      {"old and longer", "short"},
      {"old", ""},
      {nullptr, std::string("a\0b\r\n", 5)},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, numbered by its index in cases, so the entry check sees only
    // that case's file.
    const std::string folder = root() + "/case" + std::to_string(&c - cases);
    quarvel::test::MakeDirs(folder);
    const std::string target = folder + "/list.txt";
    if (c.before != nullptr) quarvel::test::WriteFile(target, c.before);
    ASSERT_TRUE(ReplaceFileContent(target, c.content));
    EXPECT_EQ(quarvel::test::ReadFile(target), c.content);
    // After a successful replace only the target is left in the folder.
    EXPECT_EQ(Entries(folder), std::set<std::string>{"list.txt"});
  }
}

TEST_F(ReplaceFileTest, ReplacedFileKeepsItsPermissions) {
  const std::string target = root() + "/private.list";
  quarvel::test::WriteFile(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(ReplaceFileContent(target, "new"));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Replacing through a new sibling must not fall back to default permissions; the 0600 of the old
  // file stays.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ReplaceFileTest, FailureLeavesTargetAndFolderAsTheyWere) {
  const std::string folder = root() + "/work";
  quarvel::test::MakeDirs(folder + "/taken");
  quarvel::test::WriteFile(folder + "/taken/inside", "kept");
  // A folder target, a missing parent folder and an empty path must all fail.
  EXPECT_FALSE(ReplaceFileContent(folder + "/taken", "x"));  // a folder is never replaced
  EXPECT_FALSE(ReplaceFileContent(folder + "/missing/file", "x"));
  EXPECT_FALSE(ReplaceFileContent("", "x"));
  // No temporary file is left behind after the failures, and the folder that stood where the file
  // was asked is untouched.
  EXPECT_EQ(Entries(folder), std::set<std::string>{"taken"});
  EXPECT_EQ(quarvel::test::ReadFile(folder + "/taken/inside"), "kept");
}

}  // namespace
