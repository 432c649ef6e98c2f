#include "platform/files/FileTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/CaseFolding.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostTree.h"
#include "platform/files/Paths.h"
#include "platform/files/internal/HostFiles.h"

namespace quarvel::platform {
namespace {

// Beyond these, pending copies are made durable and their sources deleted without waiting for
// the end of the step, so a long step keeps neither many duplicates nor a long list.
constexpr std::size_t kMaxPendingFiles = 4096;
constexpr std::uint64_t kMaxPendingBytes = 256ull << 20;

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The name TemporarySibling gives: "." + name + ".part-" + 16 lower-case hex digits.
bool IsTemporarySibling(std::string_view name) {
  constexpr std::size_t kSuffix = 6 + 16;  // ".part-" and the digits
  if (name.size() < 2 + kSuffix || name[0] != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kSuffix);
  if (suffix.substr(0, 6) != ".part-") return false;
  for (const char c : suffix.substr(6)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A hidden folder of ours left by an interrupted build: only the user's own folders go.
bool RemoveLeftoverBuild(int parentFd, const std::string& parent, const char* name) {
  struct stat st;
  return ::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && DeleteHostTree(Join(parent, name), true);
}

}  // namespace

TransferFolder::TransferFolder(const UnicodeString& folder) : host_(HostPath(folder)) {
  while (host_.size() > 1 && host_.back() == '/')
    host_.pop_back();
}

TransferFolder TransferFolder::FromHostPath(std::string hostPath, bool unpublished) {
  TransferFolder folder;
  folder.host_ = std::move(hostPath);
  folder.unpublished_ = unpublished;
  while (folder.host_.size() > 1 && folder.host_.back() == '/')
    folder.host_.pop_back();
  return folder;
}

TransferFolder::~TransferFolder() {
  if (fd_ >= 0) ::close(fd_);
}

TransferFolder::TransferFolder(TransferFolder&& other) noexcept
    : host_(std::move(other.host_)),
      fd_(std::exchange(other.fd_, -1)),
      device_(other.device_),
      keptBits_(other.keptBits_),
      unpublished_(other.unpublished_),
      final_(std::move(other.final_)),
      finalMode_(other.finalMode_),
      exists_(other.exists_),
      created_(other.created_),
      scanned_(other.scanned_),
      folded_(std::move(other.folded_)) {}

bool TransferFolder::Exists() const {
  if (exists_) return true;
  struct stat st;
  exists_ = !host_.empty() && ::stat(host_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return exists_;
}

bool TransferFolder::Create() {
  if (host_.empty()) return false;
  if (Exists()) return true;
  // The missing folders on the way, as the bytes of the path give them: up from the folder to
  // the first one that exists, then down again.
  std::vector<std::size_t> missing;
  for (std::size_t end = host_.size();;) {
    struct stat st;
    if (::stat(host_.substr(0, end).c_str(), &st) == 0) break;
    missing.push_back(end);
    end = host_.find_last_of('/', end - 1);
    if (end == 0 || end == std::string::npos) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(host_.substr(0, *it).c_str(), 0777) == 0) created_ = *it == host_.size();
  }
  if (created_) NoteHostEntryCreated(host_);
  return Exists();
}

bool TransferFolder::CreateUnpublished() {
  const std::size_t slash = host_.find_last_of('/');
  struct stat st;
  if (unpublished_ || slash == std::string::npos || slash + 1 == host_.size() ||
      ::lstat(host_.c_str(), &st) == 0 || errno != ENOENT) {
    return false;
  }
  TransferFolder parent = FromHostPath(slash == 0 ? "/" : host_.substr(0, slash));
  if (!parent.Create() || parent.Fd() < 0) return false;
  const std::string name = host_.substr(slash + 1);
  const std::string leftover = "." + name + ".part-";
  ForEachHostEntry(parent.host_, [&](const char* entry, HostEntryKind kind) {
    if (kind == HostEntryKind::kFolder && IsTemporarySibling(entry) &&
        std::string_view(entry).substr(0, leftover.size()) == leftover) {
      RemoveLeftoverBuild(parent.fd_, parent.host_, entry);
    }
    return true;
  });
  std::string building = TemporarySibling(host_);
  if (::mkdirat(parent.fd_, building.c_str() + slash + 1, 0777) != 0) return false;
  // The permissions a folder made here gets; meanwhile nobody else may look in or plant
  // anything inside.
  if (::fstatat(parent.fd_, building.c_str() + slash + 1, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::chmod(building.c_str(), 0700) != 0) {
    ::rmdir(building.c_str());
    return false;
  }
  finalMode_ = st.st_mode & 07777;
  final_ = std::move(host_);
  host_ = std::move(building);
  exists_ = created_ = unpublished_ = true;
  return true;
}

bool TransferFolder::Publish() {
  if (final_.empty()) return true;
  if (::chmod(host_.c_str(), finalMode_) != 0 || !RenameHostNoReplace(host_, final_)) {
    const int error = errno;
    ::chmod(host_.c_str(), 0700);
    errno = error;
    return false;
  }
  host_ = std::move(final_);
  final_.clear();
  unpublished_ = false;
  NoteHostEntryCreated(host_);
  return true;
}

int TransferFolder::Fd() {
  if (fd_ < 0 && !host_.empty()) {
    fd_ = ::open(host_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) device_ = st.st_dev;
  }
  return fd_;
}

bool TransferFolder::OnOtherFileSystem(TransferFolder& other) {
  return Fd() >= 0 && other.Fd() >= 0 && device_ != other.device_;
}

std::string TransferFolder::PathOf(const std::string& name) const {
  return Join(host_, name);
}

void TransferFolder::Scan() {
  scanned_ = true;
  // A folder this object made held nothing then; what appears later is met by the copies'
  // never-replacing links.
  if (created_ || Fd() < 0) return;
  const int fd = ::dup(fd_);
  if (fd < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir.get());
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsTemporarySibling(name)) {
      // An interrupted replacement or folder build of ours: never anything anybody asked for.
      struct stat st;
      if (::fstatat(fd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == user &&
          ((S_ISREG(st.st_mode) && ::unlinkat(fd_, entry->d_name, 0) == 0) ||
           RemoveLeftoverBuild(fd_, host_, entry->d_name))) {
        continue;
      }
    }
    folded_.emplace(FoldCaseUtf8(name), std::string(name));
  }
}

std::string TransferFolder::ExistingName(const std::string& name) {
  if (name.empty() || Fd() < 0) return {};
  struct stat st;
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCaseUtf8(name));
  return found == folded_.end() ? std::string() : found->second;
}

std::string TransferFolder::TargetName(const std::string& name, bool* known) {
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCaseUtf8(name));
  if (known != nullptr) *known = found != folded_.end();
  return found == folded_.end() ? name : found->second;
}

void TransferFolder::Placed(const std::string& hostName) {
  folded_.emplace(FoldCaseUtf8(hostName), hostName);
}

FileTransfer::Identity FileTransfer::IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim),
          static_cast<mode_t>(st.st_mode & S_IFMT)};
}

FileTransfer::~FileTransfer() {
  Flush();
}

FileTransfer::Result FileTransfer::CopyFileAt(TransferFolder& from, const std::string& name,
                                              TransferFolder& to, const std::string& targetName,
                                              bool targetMayExist, bool checked,
                                              Identity& sourceIdentity, Identity& targetIdentity,
                                              bool& sourceMissing) {
  // Never blocks: a FIFO put in place of the file is opened without waiting for a writer, and
  // refused below.
  FileDescriptor in(
      ::openat(from.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!in.valid()) {
    sourceMissing = errno == ENOENT;
    return Fail(errno);
  }
  struct stat sourceSt;
  if (::fstat(in.get(), &sourceSt) != 0) return Fail(errno);
  if (!S_ISREG(sourceSt.st_mode)) return Fail(EINVAL);
  const int folder = to.Fd();
  if (folder < 0) return Fail(errno);
  // The source itself is left alone; Windows refuses to replace a read-only file or a folder.
  const auto replaceable = [&sourceSt](const struct stat& targetSt) {
    if (SameFile(targetSt, sourceSt)) return Result::kSameFile;
    if (!S_ISREG(targetSt.st_mode) || (targetSt.st_mode & S_IWUSR) == 0) return Result::kFailed;
    return Result::kCopied;
  };
  const auto refuse = [this, &replaceable](const struct stat& targetSt) {
    const Result refused = replaceable(targetSt);
    return refused == Result::kFailed ? Fail(S_ISDIR(targetSt.st_mode) ? EISDIR : EACCES) : refused;
  };
  struct stat targetSt;
  bool replacing = false;
  // A name the destination folder did not hold is not looked up again: the unnamed file's
  // link below never replaces, and a file that appeared meanwhile is handled there.
  if (targetMayExist || !CanNameUnnamedFiles()) {
    replacing = ::fstatat(folder, targetName.c_str(), &targetSt, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && replaceable(targetSt) != Result::kCopied) return refuse(targetSt);
  }
  // A new file is written as an unnamed file of the folder and given its name once complete,
  // so a crash leaves nothing behind; a replacement goes through a named temporary sibling.
  // In a folder that nobody sees yet, a new file is written under its name directly.
  std::string temporary;
  int fd = -1;
  if (!replacing && to.unpublished_) {
    fd = ::openat(folder, targetName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  CopiedPermissions(sourceSt));
  }
  const bool direct = fd >= 0;
  if (!replacing && !direct) fd = OpenUnnamedFileIn(folder, CopiedPermissions(sourceSt));
  const bool anonymous = !direct && fd >= 0;
  if (!anonymous && !direct) {
    temporary = TemporarySibling(targetName);
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  CopiedPermissions(sourceSt));
  }
  FileDescriptor out(fd);
  if (!out.valid()) return Fail(errno);
  std::int64_t copied = 0;
  bool written = CopyFileData(in.get(), out.get(), sourceSt.st_size, buffer_, &copied);
  // A plain copy needs no status of its own: one call less per file.
  struct stat placedSt;
  written = written && (checked ? FinishCopy(out.get(), sourceSt, false, placedSt)
                                : FinishCopy(out.get(), sourceSt, copied, to.keptBits_));
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (direct) {
    if (written && !out.close()) error = errno, written = false;
    if (!written) {
      ::unlinkat(folder, targetName.c_str(), 0);
      return Fail(error);
    }
  } else if (anonymous) {
    Result placed = Result::kFailed;
    if (written) {
      if (LinkUnnamedFileAt(out.get(), folder, targetName)) {
        placed = Result::kCopied;
      } else if (errno == EEXIST &&
                 ::fstatat(folder, targetName.c_str(), &targetSt, AT_SYMLINK_NOFOLLOW) == 0) {
        // The name is taken after all: replace it as any replacement goes, when allowed.
        placed = replaceable(targetSt);
        error = S_ISDIR(targetSt.st_mode) ? EISDIR : EACCES;
        if (placed == Result::kCopied) {
          temporary = TemporarySibling(targetName);
          if (!LinkUnnamedFileAt(out.get(), folder, temporary) ||
              ::renameat(folder, temporary.c_str(), folder, targetName.c_str()) != 0) {
            error = errno;
            ::unlinkat(folder, temporary.c_str(), 0);
            placed = Result::kFailed;
          }
        }
      } else {
        error = errno;
      }
    }
    if (!out.close() && placed == Result::kCopied) {
      error = errno;
      placed = Result::kFailed;
    }
    if (placed == Result::kFailed) return Fail(error);
    if (placed != Result::kCopied) return placed;
  } else {
    if (written && !out.close()) error = errno, written = false;
    if (written && ::renameat(folder, temporary.c_str(), folder, targetName.c_str()) != 0) {
      error = errno, written = false;
    }
    if (!written) {
      ::unlinkat(folder, temporary.c_str(), 0);
      return Fail(error);
    }
  }
  if (checked) {
    sourceIdentity = IdentityOf(sourceSt);
    targetIdentity = IdentityOf(placedSt);
  }
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::CopyLinkAt(TransferFolder& from, const std::string& name,
                                              const struct stat& sourceSt, TransferFolder& to,
                                              const std::string& targetName,
                                              Identity& sourceIdentity, Identity& targetIdentity) {
  std::string pointsTo(static_cast<std::size_t>(sourceSt.st_size > 0 ? sourceSt.st_size : 256) + 1,
                       '\0');
  const ssize_t length = ::readlinkat(from.Fd(), name.c_str(), pointsTo.data(), pointsTo.size());
  if (length < 0) return Fail(errno);
  if (static_cast<std::size_t>(length) >= pointsTo.size()) return Fail(ENAMETOOLONG);
  pointsTo.resize(static_cast<std::size_t>(length));
  const int folder = to.Fd();
  if (folder < 0) return Fail(errno);
  // A new link is complete the moment it exists; it never replaces anything.
  if (::symlinkat(pointsTo.c_str(), folder, targetName.c_str()) != 0) {
    struct stat targetSt;
    if (errno != EEXIST ||
        ::fstatat(folder, targetName.c_str(), &targetSt, AT_SYMLINK_NOFOLLOW) != 0) {
      return Fail(errno);
    }
    if (SameFile(targetSt, sourceSt)) return Result::kSameFile;
    // Only a link gives way to a link: a file or a folder of that name is kept.
    if (!S_ISLNK(targetSt.st_mode)) return Fail(EEXIST);
    const std::string temporary = TemporarySibling(targetName);
    if (::symlinkat(pointsTo.c_str(), folder, temporary.c_str()) != 0) return Fail(errno);
    if (::renameat(folder, temporary.c_str(), folder, targetName.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder, temporary.c_str(), 0);
      return Fail(error);
    }
  }
  struct stat placedSt;
  if (::fstatat(folder, targetName.c_str(), &placedSt, AT_SYMLINK_NOFOLLOW) != 0)
    return Fail(errno);
  sourceIdentity = IdentityOf(sourceSt);
  targetIdentity = IdentityOf(placedSt);
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::CopyEntry(TransferFolder& from, const std::string& name,
                                             TransferFolder& to, const std::string& targetName,
                                             bool targetMayExist, bool knownFile, bool checked,
                                             Identity& sourceIdentity, Identity& targetIdentity,
                                             bool& sourceMissing) {
  sourceMissing = false;
  if (from.Fd() < 0) return Fail(errno);
  if (!knownFile) {
    // The type is looked at without following anything: a link is copied as a link, and what
    // is neither a file nor a link is refused unopened.
    struct stat sourceSt;
    if (::fstatat(from.Fd(), name.c_str(), &sourceSt, AT_SYMLINK_NOFOLLOW) != 0) {
      sourceMissing = errno == ENOENT;
      return Fail(errno);
    }
    if (S_ISLNK(sourceSt.st_mode)) {
      return CopyLinkAt(from, name, sourceSt, to, targetName, sourceIdentity, targetIdentity);
    }
    if (!S_ISREG(sourceSt.st_mode)) return Fail(EINVAL);
  }
  return CopyFileAt(from, name, to, targetName, targetMayExist, checked, sourceIdentity,
                    targetIdentity, sourceMissing);
}

FileTransfer::Result FileTransfer::CopyAnyCase(TransferFolder& from, std::string& name,
                                               TransferFolder& to, const std::string& targetName,
                                               bool targetMayExist, bool knownFile, bool checked,
                                               Identity& sourceIdentity, Identity& targetIdentity) {
  bool missing = false;
  const Result copied = CopyEntry(from, name, to, targetName, targetMayExist, knownFile, checked,
                                  sourceIdentity, targetIdentity, missing);
  if (copied != Result::kFailed || !missing) return copied;
  // Not under the name as given: an entry that differs in case, if any.
  const std::string existing = from.ExistingName(name);
  if (existing.empty() || existing == name) return Fail(ENOENT);
  name = existing;
  return CopyEntry(from, name, to, targetName, targetMayExist, false, checked, sourceIdentity,
                   targetIdentity, missing);
}

FileTransfer::Result FileTransfer::Move(TransferFolder& from, TransferFolder& to,
                                        const std::string& hostName, bool tryRename,
                                        bool knownFile) {
  if (from.hostPath().empty() || to.hostPath().empty() || hostName.empty()) return Fail(ENOENT);
  bool targetMayExist = false;
  const std::string target = to.TargetName(hostName, &targetMayExist);
  std::string name = hostName;
  if (from.Fd() < 0 || to.Fd() < 0) return Fail(errno);
  // The name as enumerated is the usual case: the rename is tried on it before any lookup.
  // Between two file systems it can only fail.
  if (tryRename && !from.OnOtherFileSystem(to)) {
    int renamed = ::renameat2(from.Fd(), name.c_str(), to.Fd(), target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == ENOENT) {
      const std::string existing = from.ExistingName(name);
      if (existing.empty()) return Fail(ENOENT);
      if (existing != name) {
        name = existing;
        renamed = ::renameat2(from.Fd(), name.c_str(), to.Fd(), target.c_str(), RENAME_NOREPLACE);
      }
    }
    if (renamed == 0) {
      to.Placed(target);
      return Result::kRenamed;
    }
    if (errno == EINVAL || errno == ENOSYS) {
      // File systems without the flag: a hard link never replaces; then the source name goes.
      if (::linkat(from.Fd(), name.c_str(), to.Fd(), target.c_str(), 0) == 0) {
        ::unlinkat(from.Fd(), name.c_str(), 0);
        to.Placed(target);
        return Result::kRenamed;
      }
    }
  }
  Pending copy;
  const Result copied = CopyAnyCase(from, name, to, target, targetMayExist, knownFile, true,
                                    copy.sourceIdentity, copy.destinationIdentity);
  if (copied != Result::kCopied) return copied;
  to.Placed(target);
  copy.source = from.PathOf(name);
  copy.destination = to.PathOf(target);
  destinationFileSystems_.emplace(copy.destinationIdentity.device, to.hostPath());
  pendingBytes_ += static_cast<std::uint64_t>(copy.sourceIdentity.size);
  pending_.push_back(std::move(copy));
  if (pending_.size() >= kMaxPendingFiles || pendingBytes_ >= kMaxPendingBytes) Flush();
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::Move(TransferFolder& from, TransferFolder& to,
                                        const UnicodeString& name, bool tryRename) {
  return Move(from, to, UnicodeToUtf8(name), tryRename);
}

bool FileTransfer::Copy(TransferFolder& from, TransferFolder& to, const std::string& hostName,
                        bool knownFile) {
  if (from.hostPath().empty() || to.hostPath().empty() || hostName.empty()) {
    Fail(ENOENT);
    return false;
  }
  bool targetMayExist = false;
  const std::string target = to.TargetName(hostName, &targetMayExist);
  std::string name = hostName;
  Identity sourceIdentity;
  Identity targetIdentity;
  const Result copied = CopyAnyCase(from, name, to, target, targetMayExist, knownFile, false,
                                    sourceIdentity, targetIdentity);
  if (copied != Result::kCopied) {
    if (copied == Result::kSameFile) lastError_ = EEXIST;
    return false;
  }
  to.Placed(target);
  return true;
}

bool FileTransfer::Copy(TransferFolder& from, TransferFolder& to, const UnicodeString& name) {
  return Copy(from, to, UnicodeToUtf8(name));
}

void FileTransfer::Flush() {
  if (pending_.empty()) return;
  int durableError = 0;
  for (const auto& [device, folder] : destinationFileSystems_) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (durableError == 0 && (!fd.valid() || ::syncfs(fd.get()) != 0)) durableError = errno;
  }
  destinationFileSystems_.clear();
  const auto matches = [](const struct stat& st, const Identity& identity) {
    return (st.st_mode & S_IFMT) == identity.type && st.st_dev == identity.device &&
           st.st_ino == identity.inode && st.st_size == identity.size &&
           Nanoseconds(st.st_mtim) == identity.modified;
  };
  for (const Pending& copy : pending_) {
    struct stat destinationSt;
    struct stat sourceSt;
    int error = durableError;
    if (error == 0 && (::lstat(copy.destination.c_str(), &destinationSt) != 0 ||
                       !matches(destinationSt, copy.destinationIdentity))) {
      error = ESTALE;  // the copy is no longer there as it was made
    }
    if (error == 0 &&
        (::lstat(copy.source.c_str(), &sourceSt) != 0 || !matches(sourceSt, copy.sourceIdentity))) {
      error = ESTALE;  // the source changed since its copy
    }
    // Windows refuses to delete a read-only file: it stays where it is.
    if (error == 0 && !S_ISLNK(sourceSt.st_mode) && (sourceSt.st_mode & S_IWUSR) == 0) {
      error = EACCES;
    }
    if (error == 0 && ::unlink(copy.source.c_str()) != 0) error = errno;
    if (error != 0 && keptSource_) keptSource_(copy.source, error);
  }
  pending_.clear();
  pendingBytes_ = 0;
}

}  // namespace quarvel::platform
