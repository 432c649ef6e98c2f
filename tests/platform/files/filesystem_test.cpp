/*
 * Tests the Windows-style file API over a host folder tree: enumeration by mask and attribute
 * filter, attributes, existence, copy, rename, folder creation and removal, and special folders.
 * The tests create files with the host helpers under root() and then reach them through W, which
 * gives the same place in Windows form. Most checks therefore cross the mapping between host and
 * Windows paths. The expectations follow Windows rules: names match ignoring case, read-only files
 * resist deletion and overwrite, and failures return false with the host files unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/desktop/SpecialFolders.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace quarvel::platform;
using quarvel::AnsiToUnicode;
using quarvel::UnicodeToUtf8;
using quarvel::Utf8ToUnicode;
using quarvel::test::HermeticTest;
using quarvel::test::HostExists;
using quarvel::test::MakeDirs;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

class FileSystemTest : public HermeticTest {
 protected:
  // Gives the Windows form of root()/relative, converted by Win and widened by AnsiToUnicode; an
  // empty relative gives root() itself, so W("") names the test folder.
  UnicodeString W(const std::string& relative) {
    return AnsiToUnicode(Win(root() + (relative.empty() ? "" : "/" + relative)));
  }

  // Names met by an enumeration, sorted.
  std::set<std::string> Enumerate(const std::string& mask, std::uint32_t attributes) {
    std::set<std::string> names;
    EXPECT_TRUE(EnumerateDirectory(W("tree") + u"\\" + Utf8ToUnicode(mask), attributes,
                                   [&](const DirectoryEntry& e) {
                                     names.insert(UnicodeToUtf8(e.name()));
                                     return true;
                                   }));
    return names;
  }

  // Six entries: four files, one with no extension and one starting with a dot, and two folders,
  // one of them dotted; the mask and attribute cases below are read against this set.
  void MakeTree() {
    WriteFile(root() + "/tree/a.txt", "a");
    WriteFile(root() + "/tree/B.TXT", "bb");
    WriteFile(root() + "/tree/noext", "");
    WriteFile(root() + "/tree/.hidden", "h");
    MakeDirs(root() + "/tree/sub.dir");
    MakeDirs(root() + "/tree/.hiddendir");
  }
};

TEST_F(FileSystemTest, EnumerationMasksAndAttributeFilters) {
  MakeTree();
  using Names = std::set<std::string>;
  struct Case {
    std::string mask;
    std::uint32_t attributes;
    Names expected;
  };
  // From these expectations, attributes 0x00 give only the plain files, 0x27 adds the dotted file,
  // 0x10 adds the undotted folder with . and .., and 0x1FF gives everything; "*.*" still matches
  // the undotted noext, and "?.TxT" matches both txt names ignoring case.
  const Case cases[] = {
      {"*.*", 0x1FF, {".", "..", "a.txt", "B.TXT", "noext", ".hidden", "sub.dir", ".hiddendir"}},
      {"*", 0x10, {".", "..", "a.txt", "B.TXT", "noext", "sub.dir"}},
      {"*.*", 0x27, {"a.txt", "B.TXT", "noext", ".hidden"}},
      {"*.*", 0x00, {"a.txt", "B.TXT", "noext"}},
      {"*.txt", 0x1FF, {"a.txt", "B.TXT"}},
      {"?.TxT", 0x1FF, {"a.txt", "B.TXT"}},
      {"no*.*", 0x1FF, {"noext"}},
      {"sub*", 0x27, {}},  // the mask applies to folders, the attributes exclude them
      {"sub*", 0x10, {"sub.dir"}},
      {"nothing*", 0x1FF, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Enumerate(c.mask, c.attributes), c.expected) << c.mask << " " << c.attributes;
  }
  // A folder that does not exist makes the whole enumeration fail instead of reporting nothing.
  EXPECT_FALSE(EnumerateDirectory(W("missing") + u"\\*.*", 0x1FF,
                                  [](const DirectoryEntry&) { return true; }));
}

TEST_F(FileSystemTest, EnumerationReportsAttributesSizesAndLinks) {
  MakeTree();
  ::chmod((root() + "/tree/B.TXT").c_str(), 0444);
  std::filesystem::create_directory_symlink(root() + "/tree/sub.dir", root() + "/tree/link");
  std::map<std::string, std::pair<std::uint32_t, std::uint64_t>> seen;
  EnumerateDirectory(W("tree") + u"\\*.*", 0x1FF, [&](const DirectoryEntry& e) {
    seen[UnicodeToUtf8(e.name())] = {e.attributes(), e.size()};
    return true;
  });
  // Sizes are the byte counts written by MakeTree: one byte for a.txt, two for B.TXT.
  EXPECT_EQ(seen["a.txt"], std::make_pair(0x20u, std::uint64_t{1}));
  EXPECT_EQ(seen["B.TXT"], std::make_pair(0x21u, std::uint64_t{2}));
  EXPECT_EQ(seen[".hidden"].first, 0x22u);
  EXPECT_EQ(seen["sub.dir"].first, 0x10u);
  EXPECT_EQ(seen[".hiddendir"].first, 0x12u);
  EXPECT_EQ(seen["."].first, 0x10u);
  // The directory link keeps the folder value 0x10 and adds 0x400, so it is told apart from a real
  // folder.
  EXPECT_EQ(seen["link"].first, 0x410u);

  int visited = 0;
  EnumerateDirectory(W("tree") + u"\\*.*", 0x1FF, [&](const DirectoryEntry&) {
    // The callback returns false on the second entry, so the count proves the walk stops right
    // away and does not call again.
    return ++visited < 2;  // stops when asked
  });
  EXPECT_EQ(visited, 2);
}

TEST_F(FileSystemTest, NamesOutsideWindows1252FailCleanly) {
  // The name is UTF-8 on the host; its two characters have no Windows-1252 form.
  WriteFile(root() + "/tree/\xE6\x97\xA5\xE6\x9C\xAC.txt", "keep");  // 日本.txt
  std::string ansiName;
  EnumerateDirectory(W("tree") + u"\\*.txt", 0x1FF, [&](const DirectoryEntry& e) {
    ansiName = quarvel::UnicodeToAnsi(e.name());
    return true;
  });
  EXPECT_EQ(ansiName, "??.txt");
  // Widening the narrow name again does not lead back to the file, so every operation on it must
  // fail and leave the file untouched.
  const UnicodeString asSeen = W("tree") + u"\\" + AnsiToUnicode(ansiName);
  EXPECT_FALSE(FileExists(asSeen));
  EXPECT_FALSE(DeleteFile(asSeen));
  EXPECT_FALSE(RenameEntry(asSeen, W("tree/other.txt")));
  EXPECT_EQ(ReadFile(root() + "/tree/\xE6\x97\xA5\xE6\x9C\xAC.txt"), "keep");
}

TEST_F(FileSystemTest, AttributesAndReadOnlyFiles) {
  WriteFile(root() + "/f.txt", "data");
  const UnicodeString file = W("f.txt");
  // A plain file reads 0x20 and the test folder itself 0x10; a missing path gives
  // kInvalidAttributes, not zero.
  EXPECT_EQ(GetAttributes(file), 0x20u);
  EXPECT_EQ(GetAttributes(W("")), 0x10u);
  EXPECT_EQ(GetAttributes(W("missing")), kInvalidAttributes);

  ASSERT_TRUE(SetAttributes(file, kAttrReadOnly));
  EXPECT_EQ(GetAttributes(file), 0x21u);
  EXPECT_FALSE(DeleteFile(file));  // as on Windows, even for root
  EXPECT_FALSE(CopyFile(W("f.txt"), file, false));
  WriteFile(root() + "/g.txt", "other");
  EXPECT_FALSE(CopyFile(W("g.txt"), file, false));
  EXPECT_EQ(ReadFile(root() + "/f.txt"), "data");

  // Clearing the read-only attribute restores 0x20 and lets the delete go through.
  ASSERT_TRUE(SetAttributes(file, kAttrNormal));
  EXPECT_EQ(GetAttributes(file), 0x20u);
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(HostExists(root() + "/f.txt"));
  EXPECT_FALSE(DeleteFile(W("")));  // a folder is not a file
}

TEST_F(FileSystemTest, ExistenceFollowsLinksAndTellsFilesFromFolders) {
  WriteFile(root() + "/dir/file", "x");
  std::filesystem::create_symlink(root() + "/dir/file", root() + "/filelink");
  std::filesystem::create_symlink(root() + "/nowhere", root() + "/dangling");
  EXPECT_TRUE(FileExists(W("dir/file")));
  // The upper-case spelling reaches dir/file because lookup ignores case.
  EXPECT_TRUE(FileExists(W("DIR/FILE")));
  EXPECT_FALSE(FileExists(W("dir")));
  EXPECT_TRUE(FileExists(W("filelink")));
  // A link whose target is missing does not count as an existing file.
  EXPECT_FALSE(FileExists(W("dangling")));
  EXPECT_TRUE(DirectoryExists(W("dir")));
  // A trailing backslash on a folder path is accepted.
  EXPECT_TRUE(DirectoryExists(W("dir") + u"\\"));
  EXPECT_FALSE(DirectoryExists(W("dir/file")));
  // The link and its target resolve to the same file.
  EXPECT_TRUE(IsSameFile(W("filelink"), W("dir/file")));
}

TEST_F(FileSystemTest, CopyCarriesPermissionBitsOnly) {
  WriteFile(root() + "/src/tool", "#!");
  // 06750 sets the setuid and setgid bits on top of 0750; the copy must keep only the 0750
  // permission bits.
  ASSERT_EQ(::chmod((root() + "/src/tool").c_str(), 06750), 0);
  MakeDirs(root() + "/dst");
  ASSERT_TRUE(CopyFile(W("src/tool"), W("dst/tool"), true));
  struct stat st;
  ASSERT_EQ(::stat((root() + "/dst/tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST_F(FileSystemTest, CopyKeepsContentAndTimeAndNeverLeavesPartialFiles) {
  // 3 MiB of a pattern modulo the prime 251, so it does not repeat on power-of-two boundaries and
  // a misplaced block of the copy would change the content.
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 31 % 251);
  WriteFile(root() + "/src/big.bin", big);
  // Both access and modification times are set to 1000000000 seconds; the copy made with the
  // fourth argument true must carry the modification time.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (root() + "/src/big.bin").c_str(), old, 0);
  MakeDirs(root() + "/dst");

  ASSERT_TRUE(CopyFile(W("src/big.bin"), W("dst/big.bin"), true, true));
  EXPECT_EQ(ReadFile(root() + "/dst/big.bin"), big);
  struct stat st;
  ASSERT_EQ(::stat((root() + "/dst/big.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

  WriteFile(root() + "/src/small", "new");
  // The third argument true means fail if the target exists; the big file must stay intact.
  EXPECT_FALSE(CopyFile(W("src/small"), W("dst/big.bin"), true));  // fail if exists
  EXPECT_EQ(ReadFile(root() + "/dst/big.bin"), big);
  // With false the copy replaces the target, and the upper-case spelling reaches the existing
  // lower-case file instead of creating a second one.
  EXPECT_TRUE(CopyFile(W("src/small"), W("DST/BIG.BIN"), false));  // replaces, any case
  EXPECT_EQ(ReadFile(root() + "/dst/big.bin"), "new");
  EXPECT_FALSE(CopyFile(W("src/small"), W("src/small"), false));  // onto itself
  EXPECT_FALSE(CopyFile(W("src/missing"), W("dst/x"), false));
  EXPECT_FALSE(CopyFile(W("src"), W("dst/x"), false));          // a folder
  EXPECT_FALSE(CopyFile(W("src/small"), W("nodir/x"), false));  // no parent folder

  // Only big.bin may remain in dst after all these copies, including the failed ones.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root() + "/dst")) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

TEST_F(FileSystemTest, RenameNeverReplacesAndAllowsCaseChanges) {
  WriteFile(root() + "/a.txt", "a");
  WriteFile(root() + "/b.txt", "b");
  EXPECT_FALSE(RenameEntry(W("a.txt"), W("b.txt")));
  // B.TXT collides with b.txt ignoring case, so it counts as an existing target and is refused.
  EXPECT_FALSE(RenameEntry(W("a.txt"), W("B.TXT")));
  EXPECT_EQ(ReadFile(root() + "/b.txt"), "b");
  // Renaming to a name that differs only in case is allowed, because the target is the same entry.
  EXPECT_TRUE(RenameEntry(W("a.txt"), W("A.TXT")));
  EXPECT_EQ(ReadFile(root() + "/A.TXT"), "a");
  EXPECT_TRUE(RenameEntry(W("A.TXT"), W("c.txt")));
  EXPECT_FALSE(HostExists(root() + "/A.TXT"));
  MakeDirs(root() + "/d1/inner");
  // A folder renames along with its contents.
  EXPECT_TRUE(RenameEntry(W("d1"), W("d2")));
  EXPECT_TRUE(HostExists(root() + "/d2/inner"));
  EXPECT_FALSE(RenameEntry(W("missing"), W("x")));
}

TEST_F(FileSystemTest, FoldersAreCreatedWithParentsAndRemovedWhenEmpty) {
  EXPECT_TRUE(CreateDirectories(W("x/y/z")));
  EXPECT_TRUE(HostExists(root() + "/x/y/z"));
  // X/Y matches the existing x/y, and only the new last part is created with the case given.
  EXPECT_TRUE(CreateDirectories(W("X/Y/New")));  // existing part matched ignoring case
  EXPECT_TRUE(HostExists(root() + "/x/y/New"));
  // CreateDirectory makes one level only: it fails when the folder exists or its parent is
  // missing.
  EXPECT_FALSE(CreateDirectory(W("x")));
  EXPECT_FALSE(CreateDirectory(W("p/q")));
  EXPECT_FALSE(RemoveDirectory(W("x/y")));  // not empty
  EXPECT_TRUE(RemoveDirectory(W("x/y/z")));
  EXPECT_FALSE(HostExists(root() + "/x/y/z"));

  // A link to a folder goes itself; what it points to stays.
  WriteFile(root() + "/target/keep.txt", "k");
  std::filesystem::create_directory_symlink(root() + "/target", root() + "/link");
  // The link is removed itself; its target and the file inside stay.
  EXPECT_TRUE(RemoveDirectory(W("link")));
  EXPECT_FALSE(HostExists(root() + "/link"));
  EXPECT_EQ(ReadFile(root() + "/target/keep.txt"), "k");
}

TEST_F(FileSystemTest, SpecialFolders) {
  // The expected paths place the user folders under root()/home.
  const std::string home = root() + "/home";
  EXPECT_EQ(GetSpecialFolderPath(u"Documents Publics", false),
            AnsiToUnicode(Win(home + "/Public")));
  EXPECT_FALSE(HostExists(home + "/Public"));
  // With true as the second argument the folder is created when missing.
  GetSpecialFolderPath(u"Documents Publics", true);
  EXPECT_TRUE(HostExists(home + "/Public"));

  // Once user-dirs.dirs names a public folder with $HOME in it, that entry is used with $HOME
  // expanded, in place of the default Public.
  WriteFile(home + "/.config/user-dirs.dirs",
            "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_PUBLICSHARE_DIR=\"$HOME/Partage public\"\n");
  EXPECT_EQ(GetSpecialFolderPath(u"Documents Publics", true),
            AnsiToUnicode(Win(home + "/Partage public")));
  EXPECT_EQ(GetSpecialFolderPath(u"Application Data Local", true),
            AnsiToUnicode(Win(home + "/.local/share")));
  // An unknown folder name gives an empty string.
  EXPECT_EQ(GetSpecialFolderPath(u"Inconnu", true), u"");
}

}  // namespace
