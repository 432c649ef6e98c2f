// The char* writers of the disk unit against the byte bound their header comments document,
// each output ending right before an inaccessible page (see GuardedBuffer).
#include <string>
#include <vector>

#include "library/disk/Bo_disk.h"
#include "platform/files/Paths.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::GuardedBuffer;
using quarvel::test::MakeDirs;

TEST(BufferBounds, SeparatorEditorsWriteOneByteMoreAtMost) {
  struct Case {
    std::string path;
    const char* added;
    const char* removed;
  };
  std::vector<Case> cases = {{"", "\\", ""},
                             {"C:\\x", "C:\\x\\", "C:\\x"},
                             {"C:\\x\\", "C:\\x\\", "C:\\x"},
                             {"\\\\", "\\\\", "\\"},
                             {"C:\\x/", "C:\\x/\\", "C:\\x/"},
                             {std::string(255, '\\'), nullptr, nullptr},
                             {std::string(255, '\xE9'), nullptr, nullptr}};
  for (const Case& c : cases) {
    GuardedBuffer added(c.path, c.path.size() + 2);
    AjouteSlashSiNecessaire(added.data());
    GuardedBuffer removed(c.path, c.path.size() + 1);
    SupprimeSlashSiNecessaire(removed.data());
    if (c.added != nullptr) {
      EXPECT_EQ(added.text(), c.added) << c.path;
    }
    if (c.removed != nullptr) {
      EXPECT_EQ(removed.text(), c.removed) << c.path;
    }
  }
}

// The current directory readers at and around their longest directory.
class CurrentDirectoryBounds : public quarvel::test::HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    saved_ = quarvel::platform::CurrentDirectory();
  }
  void TearDown() override {
    quarvel::platform::SetCurrentDirectory(saved_);
    HermeticTest::TearDown();
  }
  // Makes the current directory one whose Windows form has `length` characters.
  bool EnterDirectoryOfLength(std::size_t length) {
    std::string host = root() + "/" + std::to_string(length);
    std::size_t current = Win(host).size();
    if (current + 2 > length) return false;
    while (current < length) {
      // Names stay below the host's 255-byte limit; each one costs its separator too.
      const std::size_t remaining = length - current;
      const std::size_t name = remaining > 201 ? 150 : remaining - 1;
      if (name == 0) return false;
      host += "/" + std::string(name, 'd');
      current = Win(host).size();
    }
    MakeDirs(host);
    return current == length &&
           quarvel::platform::SetCurrentDirectory(quarvel::AnsiToUnicode(Win(host)));
  }

 private:
  UnicodeString saved_;
};

TEST_F(CurrentDirectoryBounds, ReadersFitTwoHundredSixtyOneBytes) {
  struct Case {
    std::size_t length;
    bool upperFits;   // GetCurDir: the directory and its final "\"
    bool storedFits;  // current_directory: the directory as stored
  };
  for (const Case& c : {Case{40, true, true}, Case{258, true, true}, Case{259, true, true},
                        Case{260, false, true}, Case{261, false, false}}) {
    ASSERT_TRUE(EnterDirectoryOfLength(c.length)) << c.length;
    GuardedBuffer upper(261);
    EXPECT_EQ(GetCurDir(upper.data()), c.upperFits) << c.length;
    if (c.upperFits) {
      EXPECT_EQ(upper.text().size(), c.length + 1);
    }
    GuardedBuffer stored(261);
    current_directory(stored.data());
    EXPECT_EQ(stored.text().size(), c.storedFits ? c.length : 0) << c.length;
  }
}

}  // namespace
