// Crash-safe file moves and copies for the transfer jobs, with nothing ever lost.
//
// A copy is written into an unnamed file of the destination folder that gets its name only when
// complete (a replacement goes through a named temporary sibling and a rename), so a
// destination file is never half-written and a crash leaves at most a hidden ".name.part-..."
// file of an unfinished replacement behind. A moved file's source is deleted
// only after its copy has reached the disk: copies are collected in a batch, one syncfs per
// destination file system makes them durable, and then their sources go (`Flush`). A source is
// deleted only when the destination still holds the very file that was copied, whole; a failed
// copy keeps the source. A file whose destination is the same file (same device and inode) is
// left alone. Moves inside one file system are renames, which are atomic.
//
// Folders are resolved to their host path once (`TransferFolder`), and their files are then
// reached by name, as Windows reaches them: a destination name matches an existing entry that
// differs only in case. Names are host names (bytes, UTF-8 as a rule but not necessarily
// valid): a name that is no valid UTF-8 matches only itself. A symbolic link is moved or copied
// as a link (its target is never opened), and anything that is not a regular file or a link
// (a FIFO, a device, a socket) is never opened. Reading a destination folder removes the
// ".name.part-..." leftovers that an interrupted replacement left there.
//
// A folder that is not there yet can be filled under a hidden name and shown whole at the end
// (`CreateUnpublished`, `Publish`): nobody sees its files before, so they are written under their
// final names directly, and a crash leaves only a hidden ".name.part-..." folder, which the next
// run removes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

// A folder given by a Windows (or host) path, looked up once.
class TransferFolder {
 public:
  explicit TransferFolder(const UnicodeString& folder);
  // A folder given by its host path, taken as it is (every byte kept). `unpublished`: the folder
  // lies inside a folder made by CreateUnpublished and not yet published.
  static TransferFolder FromHostPath(std::string hostPath, bool unpublished = false);
  ~TransferFolder();
  TransferFolder(TransferFolder&& other) noexcept;
  TransferFolder(const TransferFolder&) = delete;
  TransferFolder& operator=(const TransferFolder&) = delete;
  TransferFolder& operator=(TransferFolder&&) = delete;

  // Host path of the folder; empty when the path names no drive.
  const std::string& hostPath() const { return host_; }
  // Once the folder has been seen, it is taken to stay: a folder removed behind the program's
  // back makes the moves into it fail, which loses nothing.
  bool Exists() const;
  // Creates the folder with every missing parent; true when it exists afterwards.
  bool Create();
  // Creates the missing folder under a hidden temporary name beside its final one, readable by
  // nobody else until published, after making its missing parents and removing what an
  // interrupted build of the same folder left. `hostPath()` is then the hidden folder. False
  // (nothing made) when anything at all already has the folder's name.
  bool CreateUnpublished();
  // Gives a folder made by CreateUnpublished its final name and permissions. It never replaces
  // anything: false, with errno set, when an entry of that name appeared meanwhile.
  bool Publish();
  // True inside a folder made by CreateUnpublished until it is published.
  bool unpublished() const { return unpublished_; }

 private:
  friend class FileTransfer;
  TransferFolder() = default;
  // The folder, opened once: its files are then reached by name alone, without walking the
  // whole path again. -1 (errno set) when it cannot be opened.
  int Fd();
  // True when both folders are open and lie on different file systems.
  bool OnOtherFileSystem(TransferFolder& other);
  // Name of an existing entry of the folder (exact, else a variant in case); empty when there
  // is none.
  std::string ExistingName(const std::string& name);
  // Name under which a file of that name is placed: an existing entry that differs only in
  // case, else the name as given. `known` tells whether the folder holds such an entry.
  std::string TargetName(const std::string& name, bool* known);
  std::string PathOf(const std::string& name) const;
  // Records a name placed by this program.
  void Placed(const std::string& hostName);
  // Reads the folder's names once; removes the leftovers of interrupted replacements.
  void Scan();

  std::string host_;
  int fd_ = -1;
  dev_t device_ = 0;     // the file system of the open folder
  mode_t keptBits_ = 0;  // permission bits known to survive a file's creation here
  bool unpublished_ = false;
  std::string final_;     // the final path of a folder made by CreateUnpublished
  mode_t finalMode_ = 0;  // and the permissions it gets when published
  mutable bool exists_ = false;
  bool created_ = false;  // made by this object: it held nothing when made
  bool scanned_ = false;
  std::unordered_map<std::string, std::string> folded_;  // folded name -> host name
};

// The moves and copies of one job step. Pending source deletions are carried out by Flush(),
// at the latest when the object goes away.
class FileTransfer {
 public:
  enum class Result {
    kRenamed,   // moved by a rename
    kCopied,    // copied; the source is deleted at the next Flush()
    kSameFile,  // the destination is the source itself: left alone
    kFailed,    // nothing changed at the source
  };

  // Told of every moved file whose copy was made but whose source had to stay (its host path
  // and the error number that kept it).
  using KeptSource = std::function<void(const std::string& source, int error)>;

  FileTransfer() = default;
  explicit FileTransfer(KeptSource keptSource) : keptSource_(std::move(keptSource)) {}
  ~FileTransfer();
  FileTransfer(const FileTransfer&) = delete;
  FileTransfer& operator=(const FileTransfer&) = delete;

  // Moves file `name` of `from` into `to`: a rename first when `tryRename` (it never replaces
  // a file), else or when it fails a copy that replaces the destination file (unless that is
  // read-only, as on Windows); the copied source is deleted once durable. The folder `to` must
  // exist.
  // A link is renamed, or recreated with the same target at the destination (replacing only a
  // link there) and its source removed at the next Flush(). A FIFO, device or socket fails
  // (EINVAL) without being opened.
  // `knownFile`: the caller saw a regular file under that name (its directory entry said so).
  Result Move(TransferFolder& from, TransferFolder& to, const std::string& hostName, bool tryRename,
              bool knownFile = false);
  Result Move(TransferFolder& from, TransferFolder& to, const UnicodeString& name, bool tryRename);

  // Copies file `name` of `from` into `to`, replacing the destination file unless it is
  // read-only; the source stays. Complete or not at all. A link is copied as a link.
  bool Copy(TransferFolder& from, TransferFolder& to, const std::string& hostName,
            bool knownFile = false);
  bool Copy(TransferFolder& from, TransferFolder& to, const UnicodeString& name);

  // The error number of the last Move or Copy that failed.
  int lastError() const { return lastError_; }

  // Makes every pending copy durable (one syncfs per destination file system), then deletes
  // each copied source whose destination still holds that whole copy and which is unchanged
  // and not read-only. Sources that cannot be deleted stay.
  void Flush();

  // Copies whose sources wait for Flush().
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    mode_t type = 0;            // S_IFREG or S_IFLNK
  };
  struct Pending {
    std::string source;
    std::string destination;
    Identity sourceIdentity;
    Identity destinationIdentity;
  };

  static Identity IdentityOf(const struct stat& st);
  // Copies file `name` of `from` onto `targetName` of `to` (a link as a link); fills both
  // identities. `targetMayExist` says whether the destination folder is known to hold the
  // name; `knownFile` that the caller saw a regular file under `name`, so its type is not
  // looked up again. kSameFile when the target is the source itself; kFailed (and nothing
  // placed) on any failure, with `sourceMissing` telling whether the source was not found.
  Result CopyEntry(TransferFolder& from, const std::string& name, TransferFolder& to,
                   const std::string& targetName, bool targetMayExist, bool knownFile, bool checked,
                   Identity& sourceIdentity, Identity& targetIdentity, bool& sourceMissing);
  // `checked`: the copy's identity is wanted (a move checks it before deleting the source).
  Result CopyFileAt(TransferFolder& from, const std::string& name, TransferFolder& to,
                    const std::string& targetName, bool targetMayExist, bool checked,
                    Identity& sourceIdentity, Identity& targetIdentity, bool& sourceMissing);
  Result CopyLinkAt(TransferFolder& from, const std::string& name, const struct stat& sourceSt,
                    TransferFolder& to, const std::string& targetName, Identity& sourceIdentity,
                    Identity& targetIdentity);
  // CopyEntry, then under a variant of the name in case when the name was not found; `name`
  // becomes the name found.
  Result CopyAnyCase(TransferFolder& from, std::string& name, TransferFolder& to,
                     const std::string& targetName, bool targetMayExist, bool knownFile,
                     bool checked, Identity& sourceIdentity, Identity& targetIdentity);
  Result Fail(int error) {
    lastError_ = error;
    return Result::kFailed;
  }

  std::vector<Pending> pending_;
  std::uint64_t pendingBytes_ = 0;
  std::map<dev_t, std::string> destinationFileSystems_;  // one folder of each
  std::vector<char> buffer_;
  KeptSource keptSource_;
  int lastError_ = 0;
};

}  // namespace quarvel::platform
