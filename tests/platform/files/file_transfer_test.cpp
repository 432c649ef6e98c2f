// Crash-safe moves and copies: what lies where after each kind of move, and the cases in which
// a source must survive.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/FileTransfer.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::Utf8ToUnicode;
using quarvel::platform::FileTransfer;
using quarvel::platform::TransferFolder;
using quarvel::test::HermeticTest;
using quarvel::test::HostExists;
using quarvel::test::MakeDirs;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;
namespace fs = std::filesystem;
using Result = FileTransfer::Result;

// Each test gets empty src and dst folders under the hermetic root. Folder builds a TransferFolder
// from a host path through Win, and Names lists a folder sorted, so the comparisons do not depend
// on directory order.
class FileTransferTest : public HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    MakeDirs(src());
    MakeDirs(dst());
  }
  std::string src() const { return root() + "/src"; }
  std::string dst() const { return root() + "/dst"; }
  static TransferFolder Folder(const std::string& host) {
    return TransferFolder(quarvel::AnsiToUnicode(Win(host)));
  }
  // Names in a folder, hidden ones included.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// With rename allowed the file is moved at once (kRenamed). Without it the file is copied, and the
// source stays and counts in pending() until Flush deletes it.
TEST_F(FileTransferTest, RenameMovesAndCopyDeletesTheSourceOnlyAtFlush) {
  WriteFile(src() + "/a.png", "alpha");
  WriteFile(src() + "/b.png", "bravo");
  auto from = Folder(src());
  auto to = Folder(dst());
  FileTransfer transfer;
  EXPECT_EQ(transfer.Move(from, to, u"a.png", true), Result::kRenamed);
  EXPECT_FALSE(HostExists(src() + "/a.png"));
  EXPECT_EQ(ReadFile(dst() + "/a.png"), "alpha");

  EXPECT_EQ(transfer.Move(from, to, u"b.png", false), Result::kCopied);
  EXPECT_EQ(ReadFile(dst() + "/b.png"), "bravo");
  EXPECT_EQ(ReadFile(src() + "/b.png"), "bravo");  // kept until the copy is durable
  EXPECT_EQ(transfer.pending(), 1u);
  transfer.Flush();
  EXPECT_FALSE(HostExists(src() + "/b.png"));
  EXPECT_EQ(Names(dst()), (std::vector<std::string>{"a.png", "b.png"}));
}

// CreateUnpublished makes a hidden ".new.part-" folder with mode 0700 as the only entry of dst.
// Copies and subfolders go into it, and Publish then renames it to its final name with the mode of
// a folder made by Create.
TEST_F(FileTransferTest, UnpublishedFolderIsHiddenUntilPublishedAndNeverReplacesAnything) {
  WriteFile(src() + "/a.png", "alpha");
  WriteFile(src() + "/A.PNG", "ALPHA");
  MakeDirs(dst() + "/.new.part-0123456789abcdef/sub");  // an earlier build, interrupted
  WriteFile(dst() + "/.new.part-0123456789abcdef/sub/half.png", "half");
  auto from = Folder(src());
  auto to = TransferFolder::FromHostPath(dst() + "/new");
  ASSERT_TRUE(to.CreateUnpublished());
  EXPECT_TRUE(to.unpublished());
  const std::string hidden = to.hostPath();
  EXPECT_EQ(hidden.rfind(dst() + "/.new.part-", 0), 0u) << hidden;
  // The interrupted build no longer lies beside the new hidden folder.
  EXPECT_EQ(Names(dst()), std::vector<std::string>{hidden.substr(dst().size() + 1)});
  struct stat st;
  ASSERT_EQ(::stat(hidden.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // nobody else looks in meanwhile

  FileTransfer transfer;
  EXPECT_TRUE(transfer.Copy(from, to, std::string("a.png")));
  // A second name that differs only in case replaces the first, as anywhere else.
  EXPECT_TRUE(transfer.Copy(from, to, std::string("A.PNG")));
  // The subfolder is made inside the hidden folder, addressed by its host path.
  auto sub = TransferFolder::FromHostPath(hidden + "/sub", true);
  ASSERT_TRUE(sub.Create());
  EXPECT_TRUE(transfer.Copy(from, sub, std::string("a.png")));
  ASSERT_TRUE(to.Publish());
  EXPECT_FALSE(to.unpublished());
  EXPECT_EQ(to.hostPath(), dst() + "/new");
  EXPECT_EQ(Names(dst()), std::vector<std::string>{"new"});
  // Publish leaves only the final name in dst; the hidden name is gone.
  EXPECT_EQ(Names(dst() + "/new"), (std::vector<std::string>{"a.png", "sub"}));
  // The second copy replaced the first under the name the first one gave, so a.png holds "ALPHA".
  EXPECT_EQ(ReadFile(dst() + "/new/a.png"), "ALPHA");
  EXPECT_EQ(ReadFile(dst() + "/new/sub/a.png"), "alpha");
  struct stat published;
  struct stat made;
  ASSERT_EQ(::stat((dst() + "/new").c_str(), &published), 0);
  ASSERT_EQ(::stat((dst() + "/new/sub").c_str(), &made), 0);
  EXPECT_EQ(published.st_mode & 07777, made.st_mode & 07777);

  // Anything that already has the name, a file or a dangling link too, is never built over.
  WriteFile(dst() + "/file", "x");
  ASSERT_EQ(::symlink("nowhere", (dst() + "/link").c_str()), 0);
  for (const char* taken : {"new", "file", "link"}) {
    auto again = TransferFolder::FromHostPath(dst() + "/" + taken);
    EXPECT_FALSE(again.CreateUnpublished()) << taken;
  }
  // A folder that takes the name meanwhile is kept, and so is the hidden one, for the caller.
  auto late = TransferFolder::FromHostPath(dst() + "/late");
  ASSERT_TRUE(late.CreateUnpublished());
  MakeDirs(dst() + "/late");
  // The late folder stays empty afterwards, so the failed Publish moved nothing into it.
  EXPECT_FALSE(late.Publish());
  EXPECT_TRUE(late.unpublished());
  EXPECT_TRUE(HostExists(late.hostPath()));
  EXPECT_TRUE(fs::is_empty(dst() + "/late"));
}

// A destination whose name differs only in case turns even a rename-allowed move into a copy. The
// destination keeps its own case, and the flush in the destructor deletes the source.
TEST_F(FileTransferTest, ExistingDestinationIsReplacedByACopyAndKeepsItsCase) {
  WriteFile(src() + "/photo.png", "new");
  WriteFile(dst() + "/PHOTO.PNG", "old");
  auto from = Folder(src());
  auto to = Folder(dst());
  {
    FileTransfer transfer;
    EXPECT_EQ(transfer.Move(from, to, u"photo.png", true), Result::kCopied);
  }  // flushed on the way out
  EXPECT_EQ(Names(dst()), std::vector<std::string>{"PHOTO.PNG"});
  EXPECT_EQ(ReadFile(dst() + "/PHOTO.PNG"), "new");
  EXPECT_FALSE(HostExists(src() + "/photo.png"));
}

// 3 << 20 is 3 MiB, or 3,145,728 bytes. The copy must carry the 50-hour-old modification time and
// mode 0640, keep the source, and leave only the copied files in dst.
TEST_F(FileTransferTest, CopyKeepsTimeAndPermissionsAndLeavesNoTemporaryFile) {
  WriteFile(src() + "/a.dat", std::string(3 << 20, 'x'));
  ::chmod((src() + "/a.dat").c_str(), 0640);
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(50);
  fs::last_write_time(src() + "/a.dat", stamp);
  auto from = Folder(src());
  auto to = Folder(dst());
  FileTransfer transfer;
  ASSERT_TRUE(transfer.Copy(from, to, u"a.dat"));
  EXPECT_EQ(ReadFile(dst() + "/a.dat"), std::string(3 << 20, 'x'));
  EXPECT_EQ(fs::last_write_time(dst() + "/a.dat"), stamp);
  struct stat st;
  ASSERT_EQ(::stat((dst() + "/a.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(HostExists(src() + "/a.dat"));
  // Permissions the umask would take away are given back.
  WriteFile(src() + "/open.dat", "o");
  ::chmod((src() + "/open.dat").c_str(), 0666);
  ASSERT_TRUE(transfer.Copy(from, to, u"open.dat"));
  ASSERT_EQ(::stat((dst() + "/open.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(Names(dst()), (std::vector<std::string>{"a.dat", "open.dat"}));
}

TEST_F(FileTransferTest, CopiesCarryPermissionBitsOnly) {
  // Set-user-ID, set-group-ID and sticky bits stay with the source, new copy or replacement.
  for (const bool replace : {false, true}) {
    // Each pass writes the source anew, and after the check it unlinks the copy, so the next pass
    // starts from its own setup.
    WriteFile(src() + "/tool", "#!");
    ASSERT_EQ(::chmod((src() + "/tool").c_str(), 07755), 0);
    if (replace) WriteFile(dst() + "/tool", "old");
    auto from = Folder(src());
    auto to = Folder(dst());
    FileTransfer transfer;
    ASSERT_TRUE(transfer.Copy(from, to, u"tool"));
    struct stat st;
    ASSERT_EQ(::stat((dst() + "/tool").c_str(), &st), 0);
    // The source holds 07755 after the chmod, so 0755 here means only the three special bits were
    // dropped.
    EXPECT_EQ(st.st_mode & 07777, 0755u) << replace;
    ::unlink((dst() + "/tool").c_str());
  }
}

// Files that appear in dst after the first Copy read the folder are still replaced like any other.
// A read-only one is not replaced: that Copy returns false and the old contents stay.
TEST_F(FileTransferTest, AFileThatAppearsAfterTheFolderWasReadIsReplacedAsAnyOther) {
  WriteFile(src() + "/a.png", "a");
  WriteFile(src() + "/late.png", "new");
  WriteFile(src() + "/locked.png", "new");
  auto from = Folder(src());
  auto to = Folder(dst());
  FileTransfer transfer;
  ASSERT_TRUE(transfer.Copy(from, to, u"a.png"));  // the destination folder is read now
  WriteFile(dst() + "/late.png", "old");
  WriteFile(dst() + "/locked.png", "old");
  ::chmod((dst() + "/locked.png").c_str(), 0444);
  EXPECT_TRUE(transfer.Copy(from, to, u"late.png"));
  EXPECT_FALSE(transfer.Copy(from, to, u"locked.png"));
  EXPECT_EQ(ReadFile(dst() + "/late.png"), "new");
  EXPECT_EQ(ReadFile(dst() + "/locked.png"), "old");
  EXPECT_EQ(Names(dst()), (std::vector<std::string>{"a.png", "late.png", "locked.png"}));
}

TEST_F(FileTransferTest, SourcesThatMustSurvive) {
  WriteFile(src() + "/readonly.png", "ro");
  ::chmod((src() + "/readonly.png").c_str(), 0444);
  WriteFile(src() + "/blocked.png", "mine");
  WriteFile(dst() + "/blocked.png", "theirs");
  ::chmod((dst() + "/blocked.png").c_str(), 0444);
  WriteFile(src() + "/changed.png", "v1");
  WriteFile(src() + "/replaced.png", "r1");
  auto from = Folder(src());
  auto to = Folder(dst());
  // This folder is never created; the check at the end shows the failed move left nothing behind.
  auto missing = Folder(root() + "/missing");
  FileTransfer transfer;
  // A read-only source is copied but, as Windows does, not deleted.
  EXPECT_EQ(transfer.Move(from, to, u"readonly.png", false), Result::kCopied);
  // A read-only destination is not replaced: the copy fails and the source stays.
  EXPECT_EQ(transfer.Move(from, to, u"blocked.png", true), Result::kFailed);
  // A destination folder that does not exist: nothing happens.
  EXPECT_EQ(transfer.Move(from, missing, u"changed.png", true), Result::kFailed);
  // A source written again after its copy, a destination replaced after the copy.
  EXPECT_EQ(transfer.Move(from, to, u"changed.png", false), Result::kCopied);
  EXPECT_EQ(transfer.Move(from, to, u"replaced.png", false), Result::kCopied);
  // After the copies, the source of changed.png is rewritten and replaced.png in dst is swapped
  // for a new file with the same contents. Flush must keep both sources, so equal contents alone
  // do not let it delete.
  WriteFile(src() + "/changed.png", "v2 longer");
  fs::remove(dst() + "/replaced.png");
  WriteFile(dst() + "/replaced.png", "r1");
  transfer.Flush();
  EXPECT_EQ(ReadFile(src() + "/readonly.png"), "ro");
  EXPECT_EQ(ReadFile(dst() + "/readonly.png"), "ro");
  EXPECT_EQ(ReadFile(src() + "/blocked.png"), "mine");
  EXPECT_EQ(ReadFile(dst() + "/blocked.png"), "theirs");
  EXPECT_EQ(ReadFile(src() + "/changed.png"), "v2 longer");
  EXPECT_EQ(ReadFile(src() + "/replaced.png"), "r1");
  EXPECT_FALSE(HostExists(root() + "/missing"));
}

// A hard link in dst and the source folder itself, under the same name or one differing in case,
// are all reported kSameFile, for rename and copy alike. Copy refuses the same file, and nothing
// is lost at Flush.
TEST_F(FileTransferTest, ASourceThatIsItsOwnDestinationIsLeftAlone) {
  WriteFile(src() + "/a.png", "alpha");
  WriteFile(src() + "/B.png", "bravo");
  ::link((src() + "/a.png").c_str(), (dst() + "/a.png").c_str());
  auto from = Folder(src());
  auto same = Folder(src());
  auto linked = Folder(dst());
  FileTransfer transfer;
  for (const bool rename : {true, false}) {
    EXPECT_EQ(transfer.Move(from, same, u"a.png", rename), Result::kSameFile);
    EXPECT_EQ(transfer.Move(from, same, u"b.PNG", rename), Result::kSameFile);
    EXPECT_EQ(transfer.Move(from, linked, u"a.png", rename), Result::kSameFile);
  }
  EXPECT_FALSE(transfer.Copy(from, same, u"a.png"));
  transfer.Flush();
  EXPECT_EQ(ReadFile(src() + "/a.png"), "alpha");
  EXPECT_EQ(ReadFile(src() + "/B.png"), "bravo");
  EXPECT_EQ(Names(src()), (std::vector<std::string>{"B.png", "a.png"}));
}

// Runs only when /dev/shm is on a different device from the test root. The rename-allowed move
// then falls back to a copy, and the source is deleted once the transfer is flushed on leaving
// scope.
TEST_F(FileTransferTest, AcrossFileSystemsTheRenameFailsAndTheCopyRuns) {
  struct stat tmp;
  struct stat shm;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(root().c_str(), &tmp) != 0 ||
      tmp.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  char pattern[] = "/dev/shm/quarvel-transfer-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string other = pattern;
  WriteFile(src() + "/a.png", "alpha");
  {
    auto from = Folder(src());
    auto to = TransferFolder(Utf8ToUnicode(other));
    FileTransfer transfer;
    EXPECT_EQ(transfer.Move(from, to, u"a.png", true), Result::kCopied);
  }
  EXPECT_FALSE(HostExists(src() + "/a.png"));
  EXPECT_EQ(ReadFile(other + "/a.png"), "alpha");
  fs::remove_all(other);
}

// Names are given as host bytes: x\xff.png is copied under its own name beside x\xfe.png.
// X\xfe.PNG folds its ASCII letters, replaces x\xfe.png and keeps the destination's spelling.
TEST_F(FileTransferTest, HostNamesThatAreNoUtf8MatchOnlyThemselves) {
  // Both would decode to the same replacement character: neither may replace the other.
  WriteFile(src() + "/x\xff.png", "ff");
  WriteFile(dst() + "/x\xfe.png", "fe");
  WriteFile(src() + "/X\xfe.PNG", "upper");
  auto from = TransferFolder::FromHostPath(src());
  auto to = TransferFolder::FromHostPath(dst());
  FileTransfer transfer;
  EXPECT_EQ(transfer.Move(from, to, std::string("x\xff.png"), false), Result::kCopied);
  // ASCII letters still fold: "X\xfe.PNG" is the destination's "x\xfe.png".
  EXPECT_EQ(transfer.Move(from, to, std::string("X\xfe.PNG"), false), Result::kCopied);
  transfer.Flush();
  // Both non-UTF-8 names stay side by side, and the upper-case source added no third entry.
  EXPECT_EQ(Names(dst()), (std::vector<std::string>{"x\xfe.png", "x\xff.png"}));
  EXPECT_EQ(ReadFile(dst() + "/x\xff.png"), "ff");
  EXPECT_EQ(ReadFile(dst() + "/x\xfe.png"), "upper");
}

TEST_F(FileTransferTest, LinksAreCopiedAsLinksAndSpecialFilesNeverOpened) {
  WriteFile(src() + "/a.png", "a");
  ASSERT_EQ(::symlink("a.png", (src() + "/alias").c_str()), 0);
  ASSERT_EQ(::symlink("elsewhere", (src() + "/taken").c_str()), 0);
  ASSERT_EQ(::mkfifo((src() + "/tube").c_str(), 0600), 0);
  WriteFile(dst() + "/taken", "a file stays");
  auto from = TransferFolder::FromHostPath(src());
  auto to = TransferFolder::FromHostPath(dst());
  std::vector<std::string> kept;
  {
    // The callback is called with the host path of ro.png, the read-only source kept after its
    // copy, and with no other source here.
    FileTransfer transfer([&kept](const std::string& source, int) { kept.push_back(source); });
    EXPECT_EQ(transfer.Move(from, to, std::string("alias"), false), Result::kCopied);
    // A link gives way to nothing but a link.
    EXPECT_EQ(transfer.Move(from, to, std::string("taken"), false), Result::kFailed);
    // lastError() gives the errno of the failed move: EEXIST when a regular file holds the name.
    EXPECT_EQ(transfer.lastError(), EEXIST);
    // A FIFO with no writer would block any reader: it is refused unopened.
    EXPECT_EQ(transfer.Move(from, to, std::string("tube"), false), Result::kFailed);
    EXPECT_EQ(transfer.lastError(), EINVAL);
    EXPECT_FALSE(transfer.Copy(from, to, std::string("tube")));
    // A read-only source is copied and kept, and that is told.
    WriteFile(src() + "/ro.png", "ro");
    ::chmod((src() + "/ro.png").c_str(), 0444);
    EXPECT_EQ(transfer.Move(from, to, std::string("ro.png"), false), Result::kCopied);
  }
  // After the flush the copied link still points at a.png and the source alias is no longer a
  // link. The refused link and FIFO stay in src, and no FIFO appears in dst.
  EXPECT_EQ(fs::read_symlink(dst() + "/alias"), "a.png");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(src() + "/alias")));
  EXPECT_EQ(ReadFile(dst() + "/taken"), "a file stays");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(src() + "/taken")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(src() + "/tube")));
  EXPECT_FALSE(HostExists(dst() + "/tube"));
  EXPECT_EQ(kept, std::vector<std::string>{src() + "/ro.png"});
}

}  // namespace
