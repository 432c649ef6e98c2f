// The drive list as the texture job reads it, from the drive table.
#include <cstdlib>
#include <string>

#include "platform/files/Drives.h"
#include "platform/files/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HermeticTest;

// Removes the drive table from the environment so that no later test sees it.
class DriveListTest : public HermeticTest {
 protected:
  void TearDown() override {
    ::unsetenv("QUARVEL_DRIVES");
    HermeticTest::TearDown();
  }
};

// C: is listed though absent from the variable, the letters come sorted, each "X:\" is followed by
// a zero, and one more zero ends the list; the returned 16 leaves out that last zero. DriveTypeOf
// ignores letter case and reports kDriveNoRootDir for unknown or empty roots.
TEST_F(DriveListTest, RootsFourCharactersApartEndedByAnExtraZero) {
  ::setenv("QUARVEL_DRIVES",
           ("E=" + root() + ",cdrom;D=" + root() + ",fixed;F=" + root() + ",removable").c_str(), 1);
  char buffer[128];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  const unsigned length = quarvel::platform::LogicalDriveStrings(sizeof buffer, buffer);
  ASSERT_EQ(length, 16u);
  EXPECT_EQ(std::string(buffer, length + 1), std::string("C:\\\0D:\\\0E:\\\0F:\\\0\0", 17));
  EXPECT_EQ(quarvel::platform::DriveTypeOf("C:\\"), quarvel::platform::kDriveFixed);
  EXPECT_EQ(quarvel::platform::DriveTypeOf("E:\\"), quarvel::platform::kDriveCdrom);
  EXPECT_EQ(quarvel::platform::DriveTypeOf("e:\\"), quarvel::platform::kDriveCdrom);
  EXPECT_EQ(quarvel::platform::DriveTypeOf("F:\\"), quarvel::platform::kDriveRemovable);
  EXPECT_EQ(quarvel::platform::DriveTypeOf("Q:\\"), quarvel::platform::kDriveNoRootDir);
  EXPECT_EQ(quarvel::platform::DriveTypeOf(""), quarvel::platform::kDriveNoRootDir);
}

// A list that needs more than the buffer returns the size it needs, final zero included, and
// leaves every byte as it was; once the list fits, the returned length leaves out the final zero
// again.
TEST_F(DriveListTest, AListThatDoesNotFitIsNotWritten) {
  ::setenv("QUARVEL_DRIVES", ("D=" + root() + ",cdrom").c_str(), 1);
  char buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  // "C:\", "D:\", their zeros and the final zero need 9 characters.
  EXPECT_EQ(quarvel::platform::LogicalDriveStrings(sizeof buffer, buffer), 9u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x'));
  char fits[9];
  EXPECT_EQ(quarvel::platform::LogicalDriveStrings(sizeof fits, fits), 8u);
}

}  // namespace
