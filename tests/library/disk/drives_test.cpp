// Drives, current directories and simple folder operations, on real folders.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "library/disk/Bo_disk.h"
#include "platform/files/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::MakeDirs;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;
namespace fs = std::filesystem;

// Runs each test in a folder of its own and puts the current directory (and the drive table)
// back afterwards.
class DrivesTest : public quarvel::test::HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    saved_ = quarvel::platform::CurrentDirectory();
    work_ = root() + "/Work";
    MakeDirs(work_);
    ASSERT_TRUE(quarvel::platform::SetCurrentDirectory(quarvel::AnsiToUnicode(Win(work_))));
  }
  void TearDown() override {
    ::unsetenv("QUARVEL_DRIVES");
    quarvel::platform::SetCurrentDirectory(saved_);
    HermeticTest::TearDown();
  }

  // Gives the program drive D: (a folder of the test) and E: (a root that does not exist).
  void AddDrives() {
    MakeDirs(root() + "/d/Sub");
    const std::string drives = "D=" + root() + "/d,removable;E=" + root() + "/gone,cdrom";
    ::setenv("QUARVEL_DRIVES", drives.c_str(), 1);
  }

  static std::string CurrentDirectoryText() {
    char buffer[300];
    return current_directory(buffer);
  }

  static int EntryCount(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
      ++count;
    return count;
  }

  std::string work_;

 private:
  UnicodeString saved_;
};

TEST_F(DrivesTest, CurrentDirectoryInBothForms) {
  char buffer[300];
  ASSERT_TRUE(GetCurDir(buffer));
  std::string upper = Win(work_) + "\\";
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(buffer, upper);
  EXPECT_EQ(CurrentDirectoryText(), Win(work_));
  EXPECT_EQ(GetDrive(), 'C');

  ASSERT_TRUE(quarvel::platform::SetCurrentDirectory(u"C:\\"));
  ASSERT_TRUE(GetCurDir(buffer));
  EXPECT_STREQ(buffer, "C:\\");
  EXPECT_EQ(CurrentDirectoryText(), "C:\\");
}

TEST_F(DrivesTest, DrivesComeFromTheDriveTableAndKeepTheirOwnDirectory) {
  AddDrives();
  ASSERT_TRUE(SetDrive('d'));
  EXPECT_EQ(GetDrive(), 'D');
  EXPECT_EQ(CurrentDirectoryText(), "D:\\");
  EXPECT_EQ(fs::current_path(), fs::path(root() + "/d"));

  ASSERT_TRUE(quarvel::platform::SetCurrentDirectory(u"D:\\Sub"));
  ASSERT_TRUE(SetDrive('C'));
  EXPECT_EQ(CurrentDirectoryText(), Win(work_));  // C: comes back where it was
  ASSERT_TRUE(SetDrive('D'));
  EXPECT_EQ(CurrentDirectoryText(), "D:\\Sub");

  // A letter outside the table, a drive whose root is missing, a non-letter.
  EXPECT_FALSE(SetDrive('Z'));
  EXPECT_FALSE(SetDrive('e'));
  EXPECT_FALSE(SetDrive('1'));
  EXPECT_EQ(CurrentDirectoryText(), "D:\\Sub");
}

TEST_F(DrivesTest, IsDriveExistLeavesTheCurrentDriveAndFolderAlone) {
  AddDrives();
  ASSERT_TRUE(quarvel::platform::SetCurrentDirectory(u"D:\\Sub"));
  const struct {
    char letter;
    bool exists;
  } cases[] = {{'c', true}, {'C', true}, {'d', true}, {'E', false}, {'z', false}, {'?', false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsDriveExist(c.letter), c.exists) << c.letter;
    EXPECT_EQ(CurrentDirectoryText(), "D:\\Sub") << c.letter;
  }
}

TEST_F(DrivesTest, WriteProtectionProbeNeverTouchesAUsersFile) {
  // A file of the user's with the name the probe was once made with.
  WriteFile(work_ + "/temp.tmp", "precious");
  EXPECT_FALSE(IsDriveWriteProtected('C'));
  EXPECT_FALSE(IsDriveWriteProtected('c'));
  EXPECT_EQ(ReadFile(work_ + "/temp.tmp"), "precious");
  EXPECT_EQ(EntryCount(work_), 1);  // the probe is gone

  AddDrives();
  EXPECT_FALSE(IsDriveWriteProtected('D'));
  EXPECT_EQ(EntryCount(root() + "/d"), 1);  // only Sub
  EXPECT_TRUE(IsDriveWriteProtected('E'));  // nothing can be created there
  EXPECT_TRUE(IsDriveWriteProtected('Q'));  // no such drive
}

TEST_F(DrivesTest, FreeSpaceFollowsTheFileSystemAndSaturates) {
  AddDrives();
  const std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  auto hostFree = [&](const std::string& folder) {
    struct statvfs stats;
    EXPECT_EQ(::statvfs(folder.c_str(), &stats), 0);
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(stats.f_bavail) * stats.f_frsize,
                                   kLargest);
  };
  for (const auto& [letter, folder] :
       {std::pair{'C', std::string("/")}, std::pair{'D', root() + "/d"}}) {
    const std::uint64_t before = hostFree(folder);
    const std::uint64_t answer = PlaceDisponibleUnite(letter);
    const std::uint64_t after = hostFree(folder);
    // Other programs write meanwhile: allow for a few MiB of change.
    EXPECT_GE(answer + (8u << 20), std::min(before, after)) << letter;
    EXPECT_LE(answer, std::max(before, after) + (8u << 20)) << letter;
    if (before == kLargest && after == kLargest) {
      EXPECT_EQ(answer, kLargest) << letter;
    }
  }
  EXPECT_EQ(PlaceDisponibleUnite('E'), 0u);
  EXPECT_EQ(PlaceDisponibleUnite('Q'), 0u);
}

TEST_F(DrivesTest, FolderExistenceCreationAndRemoval) {
  WriteFile(work_ + "/file.txt", "x");
  MakeDirs(work_ + "/Full/inner");
  const std::string base = Win(work_);
  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {{base, true},
                        {base + "\\", true},
                        {base + "\\full", true},  // case-insensitive lookup
                        {base + "\\file.txt", false},
                        {base + "\\missing", false},
                        {"", false},
                        {"Full", true},  // relative to the current directory
                        {base + "\\" + std::string(260, 'x'), false}};
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(IsDirExist(path.data()), c.exists) << c.path;
    EXPECT_EQ(path, c.path);  // not changed
  }

  std::string created = base + "\\New\\";
  EXPECT_TRUE(CreateDir(created.data()));
  EXPECT_TRUE(fs::is_directory(work_ + "/New"));
  EXPECT_TRUE(CreateDir(created.data()));  // exists already
  std::string orphan = base + "\\Missing\\Child";
  EXPECT_FALSE(CreateDir(orphan.data()));
  EXPECT_FALSE(HostExists(work_ + "/Missing"));

  EXPECT_FALSE(RemoveDir((base + "\\Full").c_str()));  // not empty
  EXPECT_TRUE(HostExists(work_ + "/Full/inner"));
  EXPECT_FALSE(RemoveDir((base + "\\file.txt").c_str()));
  EXPECT_TRUE(RemoveDir((base + "\\New\\").c_str()));
  EXPECT_FALSE(HostExists(work_ + "/New"));
  EXPECT_FALSE(RemoveDir((base + "\\New").c_str()));
}

TEST_F(DrivesTest, CleanDirDeletesTheMatchedFilesWhereTheyAre) {
  // Same names in the current directory and in another folder.
  WriteFile(work_ + "/a.tmp", "current");
  WriteFile(work_ + "/b.tmp", "current");
  const std::string other = root() + "/Other";
  WriteFile(other + "/a.tmp", "other");
  WriteFile(other + "/c.TMP", "other");
  WriteFile(other + "/.hidden.tmp", "other");
  WriteFile(other + "/keep.txt", "other");
  MakeDirs(other + "/folder.tmp");

  std::string mask = Win(other) + "\\*.tmp";
  EXPECT_TRUE(CleanDir(mask.data()));
  EXPECT_FALSE(HostExists(other + "/a.tmp"));
  EXPECT_FALSE(HostExists(other + "/c.TMP"));
  EXPECT_FALSE(HostExists(other + "/.hidden.tmp"));
  EXPECT_TRUE(HostExists(other + "/keep.txt"));
  EXPECT_TRUE(fs::is_directory(other + "/folder.tmp"));
  EXPECT_EQ(ReadFile(work_ + "/a.tmp"), "current");
  EXPECT_EQ(ReadFile(work_ + "/b.tmp"), "current");

  EXPECT_TRUE(CleanDir(mask.data()));  // nothing matches any more

  // A bare mask names the current directory.
  std::string bare = "*.tmp";
  EXPECT_TRUE(CleanDir(bare.data()));
  EXPECT_FALSE(HostExists(work_ + "/a.tmp"));
  EXPECT_FALSE(HostExists(work_ + "/b.tmp"));
}

TEST_F(DrivesTest, CleanDirReportsAFailedDeletion) {
  WriteFile(work_ + "/locked.tmp", "x");
  ::chmod((work_ + "/locked.tmp").c_str(), 0444);  // read-only: Windows refuses to delete it
  std::string mask = "*.tmp";
  EXPECT_FALSE(CleanDir(mask.data()));
  EXPECT_TRUE(HostExists(work_ + "/locked.tmp"));
}

}  // namespace
