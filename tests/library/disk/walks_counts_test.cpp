// Counting and sizing walks on fixture trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::WriteFile;

TEST(IsDirectoryToTransfert, TellsKitFoldersFromGroupingFolders) {
  const struct {
    const char* name;
    bool kit;
  } cases[] = {
      {"Bikit", true},
      {"KITS", true},
      {"16A_Noel", true},
      {"mes gabarits", true},
      {"Mes Gabarits 2", false},
      {"Mes Mod\xE8les", true},
      {"MES MOD\xC8LES", false},
      {"mes mod\xE8les", false},
      {"Mini album", true},
      {"Album", false},
      {"", false},
      {"mini\xE0lbum", false},
      {"kIt", true},
      {"Textures", false},
  };
  // The cases show kit in any case within a name, some whole names that are accepted only in the
  // exact spelling listed, and the empty name refused.
  for (const auto& c : cases)
    EXPECT_EQ(IsDirectoryToTransfert(c.name), c.kit) << c.name;
}

// The tree holds five files of 5 + 2 + 1 + 1 + 1 = 10 bytes. It also holds a link to a documents
// folder of 1001 bytes, which no walk may follow.
class WalkCounts : public quarvel::test::HermeticTest {
 protected:
  std::string H(const std::string& name) const { return root() + "/" + name; }
  AnsiString W(const std::string& name) const { return Win(root() + "/" + name); }
  void SetUp() override {
    HermeticTest::SetUp();
    WriteFile(H("tree/one.txt"), "12345");
    WriteFile(H("tree/.two"), "12");
    WriteFile(H("tree/sub/a.jpg"), "1");
    WriteFile(H("tree/sub/B.JPG"), "1");
    WriteFile(H("tree/sub/c_a.jpg"), "1");
    // Outside the tree, reached only through a link: never counted.
    WriteFile(H("documents/x.jpg"), std::string(1000, 'x'));
    WriteFile(H("documents/deep/y.jpg"), "y");
    ::symlink(H("documents").c_str(), H("tree/sub/docs link").c_str());
  }
};

TEST_F(WalkCounts, CountFileAndDirCountsFilesAndFoldersOrFilesAlone) {
  // 5 files, plus sub, plus the link counted as one entry but not entered. With true only the 5
  // files count.
  EXPECT_EQ(CountFileAndDirInDirectory(W("tree"), false), 7);  // 5 files, sub, the link
  EXPECT_EQ(CountFileAndDirInDirectory(W("tree") + "\\", true), 5);
  // A missing folder and an empty one both give 0.
  EXPECT_EQ(CountFileAndDirInDirectory(W("missing"), false), 0);
  quarvel::test::MakeDirs(H("empty"));
  EXPECT_EQ(CountFileAndDirInDirectory(W("empty"), false), 0);
}

TEST_F(WalkCounts, CountExtendedMatchesUpperCasedExtensionsAndSkipsScrambledNames) {
  WriteFile(H("tree/sub/a.jpeg"), "");
  WriteFile(H("tree/sub/jpg"), "");
  quarvel::test::MakeDirs(H("tree/folder.jpg"));
  WriteFile(H("tree/folder.jpg/inner.Jpg"), "");
  EXPECT_EQ(CountFileAndDirInDirectoryExtended(W("tree"), false, ".JPG"), 4);
  // The list form separates extensions with semicolons and gives the same 4, so the lower-case
  // .jpg entry matches as well.
  EXPECT_EQ(CountFileAndDirInDirectoryExtended(W("tree"), false, ".png;.jpg"), 4);
  EXPECT_EQ(CountFileAndDirInDirectoryExtended(W("tree"), true, ".JPG"), 1);
  EXPECT_EQ(CountFileAndDirInDirectoryExtended(W("tree"), false, ".TXT"), 1);
  // An empty extension list matches nothing.
  EXPECT_EQ(CountFileAndDirInDirectoryExtended(W("tree"), false, ""), 0);
}

TEST_F(WalkCounts, CountDirCountsSubfoldersAtAllDepths) {
  quarvel::test::MakeDirs(H("tree/sub/x/y"));
  // x and y sit two levels down, which shows that the count reaches every depth.
  EXPECT_EQ(CountDirInDirectory(W("tree")), 4);  // sub, x, y, and the link (not entered)
  EXPECT_EQ(CountDirInDirectory(W("missing")), 0);
}

TEST_F(WalkCounts, SizeOfDirectorySumsFileSizes) {
  // 5 + 2 + 1 + 1 + 1 = 10 bytes; the 1001 bytes behind the link are not added.
  EXPECT_EQ(SizeOfDirectory(W("tree")), 10);
  EXPECT_EQ(SizeOfDirectory(W("missing")), 0);
}

TEST_F(WalkCounts, SizeOfDirectoryKeepsSixtyFourBitTotals) {
  // Sparse files: 3 GiB + 2 GiB + 1 byte, far past what 32 bits hold.
  ASSERT_EQ(::truncate((WriteFile(H("big/a"), ""), H("big/a")).c_str(), 3LL << 30), 0);
  ASSERT_EQ(::truncate((WriteFile(H("big/sub/b"), ""), H("big/sub/b")).c_str(), 2LL << 30), 0);
  WriteFile(H("big/sub/c"), "c");
  // 3 GiB + 2 GiB + 1 = 5368709121 bytes, which overflows a 32-bit sum.
  EXPECT_EQ(SizeOfDirectory(W("big")), (5LL << 30) + 1);
}

}  // namespace
