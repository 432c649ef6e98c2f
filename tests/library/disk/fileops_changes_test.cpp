// Copies, renames, deletes and attribute changes on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;
namespace stdfs = std::filesystem;

// Fixture helpers that give the host path and the Windows path of a name, and that set or test the
// read-only state and age of a file.
class FileOps : public quarvel::test::HermeticTest {
 public:
  // Host path and Windows path of a name below the test root.
  std::string H(const std::string& name) const { return root() + "/" + name; }
  AnsiString W(const std::string& name) const { return Win(root() + "/" + name); }
  // Mode 0444 clears every write bit, which the code under test treats as read-only.
  static void MakeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }
  static bool Writable(const std::string& path) {
    struct stat st;
    // Only the owner's write bit is checked.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
  }
  static void SetOldTime(const std::string& path) {
    // The file is set 400 days back and `IsOld` tests against 300 days. The margin keeps a
    // preserved time counted as old and a fresh one as new.
    stdfs::last_write_time(path,
                           stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  }
  static bool IsOld(const std::string& path) {
    return stdfs::last_write_time(path) <
           stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 300);
  }
};

TEST_F(FileOps, RemoveFileDeletesReadOnlyAndHiddenFilesButNotFolders) {
  WriteFile(H("plain.txt"), "a");
  WriteFile(H("locked.txt"), "b");
  MakeReadOnly(H("locked.txt"));
  // A leading dot is the hidden form of a name on this host.
  WriteFile(H(".hidden"), "c");
  quarvel::test::MakeDirs(H("folder"));
  EXPECT_TRUE(RemoveFile(W("plain.txt")));
  EXPECT_TRUE(RemoveFile(W("locked.txt")));
  EXPECT_TRUE(RemoveFile(W(".hidden")));
  EXPECT_FALSE(RemoveFile(W("missing.txt")));
  EXPECT_FALSE(RemoveFile(W("folder")));
  EXPECT_FALSE(HostExists(H("plain.txt")) || HostExists(H("locked.txt")) ||
               HostExists(H(".hidden")));
  EXPECT_TRUE(HostExists(H("folder")));
}

TEST_F(FileOps, RemoveFileOnALinkLeavesTheTargetAsItWas) {
  WriteFile(H("target.txt"), "keep");
  MakeReadOnly(H("target.txt"));
  ::symlink(H("target.txt").c_str(), H("link.txt").c_str());
  EXPECT_TRUE(RemoveFile(W("link.txt")));
  EXPECT_FALSE(HostExists(H("link.txt")));
  EXPECT_EQ(ReadFile(H("target.txt")), "keep");
  EXPECT_FALSE(Writable(H("target.txt")));
}

// `failIfExists` refuses an existing target. A read-only target is refused even when replacing is
// allowed.
TEST_F(FileOps, CopieFichierFollowsTheSystemCopyRules) {
  const struct {
    const char* name;
    bool targetExists;
    bool targetReadOnly;
    bool failIfExists;
    bool copied;
  } cases[] = {
      {"new target", false, false, true, true},
      {"existing target kept", true, false, true, false},
      {"existing target replaced", true, false, false, true},
      {"read-only target refused", true, true, false, false},
  };
  WriteFile(H("source.bin"), "new content");
  SetOldTime(H("source.bin"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(H("target.bin").c_str());
    if (c.targetExists) WriteFile(H("target.bin"), "old");
    if (c.targetReadOnly) MakeReadOnly(H("target.bin"));
    EXPECT_EQ(CopieFichier(W("source.bin"), W("target.bin"), c.failIfExists), c.copied);
    EXPECT_EQ(ReadFile(H("target.bin")), c.copied ? "new content" : "old");
    if (c.copied) {
      EXPECT_TRUE(IsOld(H("target.bin"))) << "the copy keeps the modification time";
    }
  }
  // A missing source fails and creates no target.
  EXPECT_FALSE(CopieFichier(W("missing.bin"), W("other.bin"), false));
  EXPECT_FALSE(HostExists(H("other.bin")));
}

TEST_F(FileOps, QuarvelCopyFileIsAByteCopyWithNewTimesAndDefaultAttributes) {
  WriteFile(H("source.bin"), std::string(100000, 'z'));
  SetOldTime(H("source.bin"));
  MakeReadOnly(H("source.bin"));
  // The third argument here allows overwriting, the reverse of `CopieFichier`'s `failIfExists`.
  // The copy is writable and has a new time although the source is read-only and old.
  EXPECT_TRUE(QuarvelCopyFile(W("source.bin"), W("copy.bin"), false));
  EXPECT_EQ(ReadFile(H("copy.bin")), std::string(100000, 'z'));
  EXPECT_FALSE(IsOld(H("copy.bin")));
  EXPECT_TRUE(Writable(H("copy.bin")));
  // Even with overwriting allowed, a missing source fails and leaves no file behind.
  EXPECT_FALSE(QuarvelCopyFile(W("missing.bin"), W("copy2.bin"), true));
  EXPECT_FALSE(HostExists(H("copy2.bin")));
}

TEST_F(FileOps, QuarvelCopyFileOverwritesOnlyWhenAskedAndTrashesTheOldTarget) {
  WriteFile(H("source.txt"), "fresh");
  WriteFile(H("target.txt"), "previous");
  EXPECT_FALSE(QuarvelCopyFile(W("source.txt"), W("target.txt"), false));
  EXPECT_EQ(ReadFile(H("target.txt")), "previous");

  // Unlike `CopieFichier`, a read-only target is replaced once overwriting is allowed.
  MakeReadOnly(H("target.txt"));
  EXPECT_TRUE(QuarvelCopyFile(W("source.txt"), W("target.txt"), true));
  EXPECT_EQ(ReadFile(H("target.txt")), "fresh");
  // The trash lies under the root's home folder in the freedesktop layout, with the content in
  // files/ and a .trashinfo record in info/.
  const std::string trash = root() + "/home/.local/share/Trash";
  EXPECT_EQ(ReadFile(trash + "/files/target.txt"), "previous");
  EXPECT_TRUE(HostExists(trash + "/info/target.txt.trashinfo"));
}

TEST_F(FileOps, QuarvelCopyFileOntoItselfTouchesNothing) {
  WriteFile(H("only.txt"), "precious");
  EXPECT_FALSE(QuarvelCopyFile(W("only.txt"), W("only.txt"), true));
  // A name that differs only in case counts as the same file: nothing is copied or trashed.
  EXPECT_FALSE(QuarvelCopyFile(W("only.txt"), W("ONLY.TXT"), true));
  EXPECT_EQ(ReadFile(H("only.txt")), "precious");
  EXPECT_FALSE(HostExists(root() + "/home/.local/share/Trash/files/only.txt"));
}

TEST_F(FileOps, RenommerFichierNeverReplacesAnExistingEntry) {
  WriteFile(H("a.txt"), "a");
  WriteFile(H("b.txt"), "b");
  // An existing target makes the rename fail, and both files keep their content.
  EXPECT_FALSE(RenommerFichier(W("a.txt"), W("b.txt")));
  EXPECT_EQ(ReadFile(H("a.txt")), "a");
  EXPECT_EQ(ReadFile(H("b.txt")), "b");
  EXPECT_TRUE(RenommerFichier(W("a.txt"), W("c.txt")));
  EXPECT_EQ(ReadFile(H("c.txt")), "a");
  quarvel::test::MakeDirs(H("dir/sub"));
  // Folders are renamed together with their contents.
  EXPECT_TRUE(RenommerFichier(W("dir"), W("moved")));
  EXPECT_TRUE(HostExists(H("moved/sub")));
  EXPECT_FALSE(RenommerFichier(W("missing"), W("other")));
}

// Each changing operation drops the cached answers of the paths it changes.
TEST_F(FileOps, ChangesDropTheExistenceCacheEntriesOfTheirPaths) {
  // The cases run in order and build on each other. c1 is renamed to c3, then c3 to c4, c2 is
  // removed, and c4 is trashed.
  WriteFile(H("source.txt"), "s");
  const struct {
    const char* name;
    std::function<bool(const FileOps&)> change;
    std::string path;
    bool existsAfter;
  } cases[] = {
      {"CopieFichier",
       [](const FileOps& t) { return CopieFichier(t.W("source.txt"), t.W("c1"), true); }, "c1",
       true},
      {"QuarvelCopyFile",
       [](const FileOps& t) { return QuarvelCopyFile(t.W("source.txt"), t.W("c2"), true); }, "c2",
       true},
      {"RenommerFichier", [](const FileOps& t) { return RenommerFichier(t.W("c1"), t.W("c3")); },
       "c3", true},
      {"RenommerFichier (old)",
       [](const FileOps& t) { return RenommerFichier(t.W("c3"), t.W("c4")); }, "c3", false},
      {"RemoveFile", [](const FileOps& t) { return RemoveFile(t.W("c2")); }, "c2", false},
      {"WinRemoveFiles", [](const FileOps& t) { return WinRemoveFiles(t.W("c4"), false) == 0; },
       "c4", false},
  };
  GL_useFichierExisteCache = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This query stores the answer from before the change. The query after the change is correct
    // only if the change dropped that entry.
    EXPECT_EQ(FichierExiste(W(c.path)), !c.existsAfter);  // cached before the change
    EXPECT_TRUE(c.change(*this));
    EXPECT_EQ(FichierExiste(W(c.path)), c.existsAfter);
  }
  // A call with the switch off empties the cache, so later tests start without stale entries.
  GL_useFichierExisteCache = false;
  FichierExiste(W("source.txt"));
}

TEST_F(FileOps, AttributeAndSizeQueries) {
  WriteFile(H("five.bin"), "12345");
  MakeReadOnly(H("five.bin"));
  quarvel::test::MakeDirs(H("folder"));
  EXPECT_EQ(GetFileSize(W("five.bin")), 5);
  // A folder reports size 0 and a missing path reports -1.
  EXPECT_EQ(GetFileSize(W("folder")), 0);
  EXPECT_EQ(GetFileSize(W("missing")), -1);
  EXPECT_TRUE(RemoveReadonlyAttr(quarvel::AnsiToUnicode(W("five.bin"))));
  EXPECT_TRUE(Writable(H("five.bin")));
  EXPECT_FALSE(RemoveReadonlyAttr(quarvel::AnsiToUnicode(W("missing"))));
}

TEST_F(FileOps, TypeFileExistComparesExtensionsCaseSensitively) {
  WriteFile(H("top/A.JPG"), "");
  WriteFile(H("top/noext"), "");
  WriteFile(H("top/sub/deep.png"), "");
  WriteFile(H("elsewhere/linked.tif"), "");
  ::symlink(H("elsewhere").c_str(), H("top/link").c_str());
  const AnsiString top = W("top") + "\\";
  // Matching is case-sensitive, so ".jpg" misses A.JPG. The list form separates extensions with
  // ';'. With the third argument false, only the top folder is searched, so deep.png is found only
  // with it true.
  EXPECT_FALSE(TypeFileExist(".jpg", top, true));
  EXPECT_TRUE(TypeFileExist(".JPG;.TIF", top, false));
  EXPECT_FALSE(TypeFileExist(".png", top, false));
  EXPECT_TRUE(TypeFileExist(".png", top, true));
  EXPECT_FALSE(TypeFileExist(".tif", top, true)) << "links to folders are not followed";
  // An empty extension never matches, not even noext.
  EXPECT_FALSE(TypeFileExist("", top, true));
  EXPECT_FALSE(TypeFileExist(".png", W("missing") + "\\", true));
}

TEST_F(FileOps, DeleteDataFileDeletesMatchingFilesOfOneFolderOnly) {
  WriteFile(H("d/xData.bin"), "");
  WriteFile(H("d/Data"), "");
  MakeReadOnly(H("d/Data"));
  WriteFile(H("d/data.bin"), "");
  WriteFile(H("d/Data.dir/inner Data.txt"), "");
  WriteFile(H("dData.txt"), "");
  // Only files of d whose names contain "Data", with that case, are deleted, including the
  // read-only one. The folder Data.dir and the file inside it are left, and so is lowercase
  // data.bin.
  DeleteDataFile(quarvel::AnsiToUnicode(W("d")));
  EXPECT_FALSE(HostExists(H("d/xData.bin")));
  EXPECT_FALSE(HostExists(H("d/Data")));
  EXPECT_TRUE(HostExists(H("d/data.bin")));
  EXPECT_TRUE(HostExists(H("d/Data.dir/inner Data.txt")));
  EXPECT_TRUE(HostExists(H("dData.txt"))) << "the parent folder is not searched";
}

}  // namespace
