#include "platform/files/FileTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/core/CaseFolding.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/internal/HostFiles.h"

namespace quarvel::platform {
namespace {

// Beyond these, pending copies are made durable and their sources deleted without waiting for
// the end of the step, so a long step keeps neither many duplicates nor a long list.
constexpr std::size_t kMaxPendingFiles = 4096;
constexpr std::uint64_t kMaxPendingBytes = 256ull << 20;

std::string Parent(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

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

}  // namespace

TransferFolder::TransferFolder(const UnicodeString& folder) : host_(HostPath(folder)) {
  while (host_.size() > 1 && host_.back() == '/')
    host_.pop_back();
}

TransferFolder TransferFolder::FromHostPath(std::string hostPath) {
  TransferFolder folder;
  folder.host_ = std::move(hostPath);
  while (folder.host_.size() > 1 && folder.host_.back() == '/')
    folder.host_.pop_back();
  return folder;
}

bool TransferFolder::Exists() const {
  if (exists_) return true;
  struct stat st;
  exists_ = !host_.empty() && ::stat(host_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return exists_;
}

bool TransferFolder::Create() {
  if (host_.empty()) return false;
  if (Exists()) return true;
  // Each missing folder on the way, as the bytes of the path give it.
  for (std::size_t slash = host_.find('/', 1); slash != std::string::npos;
       slash = host_.find('/', slash + 1)) {
    ::mkdir(host_.substr(0, slash).c_str(), 0777);
  }
  if (::mkdir(host_.c_str(), 0777) == 0) NoteHostEntryCreated(host_);
  exists_ = false;
  return Exists();
}

void TransferFolder::Scan() {
  scanned_ = true;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host_.c_str()), &::closedir);
  if (!dir) return;
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsTemporarySibling(name)) {
      // An interrupted replacement of ours: never a file anybody asked for.
      struct stat st;
      if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode) && st.st_uid == user &&
          ::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0) {
        continue;
      }
    }
    folded_.emplace(FoldCaseUtf8(name), std::string(name));
  }
}

std::string TransferFolder::ExistingFile(const std::string& name) {
  if (host_.empty() || name.empty()) return {};
  const std::string exact = Join(host_, name);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCaseUtf8(name));
  return found == folded_.end() ? std::string() : Join(host_, found->second);
}

std::string TransferFolder::TargetFile(const std::string& name, bool* known) {
  if (host_.empty() || name.empty()) return {};
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCaseUtf8(name));
  if (known != nullptr) *known = found != folded_.end();
  return Join(host_, found == folded_.end() ? name : found->second);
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

FileTransfer::Result FileTransfer::CopyHost(const std::string& source, const std::string& target,
                                            bool targetMayExist, Identity& sourceIdentity,
                                            Identity& targetIdentity, bool* sourceMissing) {
  // Never blocks: a FIFO put in place of the file is opened without waiting for a writer, and
  // refused below.
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  const int openError = errno;
  if (sourceMissing != nullptr) *sourceMissing = !in.valid() && openError == ENOENT;
  if (!in.valid()) return Fail(openError);
  struct stat sourceSt;
  if (::fstat(in.get(), &sourceSt) != 0) return Fail(errno);
  if (!S_ISREG(sourceSt.st_mode)) return Fail(EINVAL);
  // The source itself is left alone; Windows refuses to replace a read-only file or a folder.
  const auto replaceable = [&sourceSt](const struct stat& targetSt) {
    if (SameFile(targetSt, sourceSt)) return Result::kSameFile;
    if (!S_ISREG(targetSt.st_mode) || (targetSt.st_mode & S_IWUSR) == 0) return Result::kFailed;
    return Result::kCopied;
  };
  struct stat targetSt;
  bool replacing = false;
  // A name the destination folder did not hold is not looked up again: the unnamed file's
  // link below never replaces, and a file that appeared meanwhile is handled there.
  if (targetMayExist || !CanNameUnnamedFiles()) {
    replacing = ::lstat(target.c_str(), &targetSt) == 0;
    if (replacing && replaceable(targetSt) != Result::kCopied) {
      const Result refused = replaceable(targetSt);
      return refused == Result::kFailed ? Fail(S_ISDIR(targetSt.st_mode) ? EISDIR : EACCES)
                                        : refused;
    }
  }
  // A new file is written as an unnamed file of the folder and given its name once complete,
  // so a crash leaves nothing behind; a replacement goes through a named temporary sibling.
  std::string temporary;
  int fd = -1;
  if (!replacing && CanNameUnnamedFiles()) {
    fd = OpenUnnamedFileBeside(target, CopiedPermissions(sourceSt));
  }
  const bool anonymous = fd >= 0;
  if (!anonymous) {
    temporary = TemporarySibling(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                CopiedPermissions(sourceSt));
  }
  FileDescriptor out(fd);
  if (!out.valid()) return Fail(errno);
  bool written = CopyFileData(in.get(), out.get(), sourceSt.st_size, buffer_);
  struct stat placedSt;
  written = written && FinishCopy(out.get(), sourceSt, false, placedSt);
  int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (anonymous) {
    Result placed = Result::kFailed;
    if (written) {
      if (LinkUnnamedFile(out.get(), target)) {
        placed = Result::kCopied;
      } else if (errno == EEXIST && ::lstat(target.c_str(), &targetSt) == 0) {
        // The name is taken after all: replace it as any replacement goes, when allowed.
        placed = replaceable(targetSt);
        error = EACCES;
        if (placed == Result::kCopied) {
          temporary = TemporarySibling(target);
          if (!LinkUnnamedFile(out.get(), temporary) ||
              ::rename(temporary.c_str(), target.c_str()) != 0) {
            error = errno;
            ::unlink(temporary.c_str());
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
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno, written = false;
    if (!written) {
      ::unlink(temporary.c_str());
      return Fail(error);
    }
  }
  sourceIdentity = IdentityOf(sourceSt);
  targetIdentity = IdentityOf(placedSt);
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::CopyLink(const std::string& source, const struct stat& sourceSt,
                                            const std::string& target, Identity& sourceIdentity,
                                            Identity& targetIdentity) {
  std::string pointsTo(static_cast<std::size_t>(sourceSt.st_size > 0 ? sourceSt.st_size : 256) + 1,
                       '\0');
  const ssize_t length = ::readlink(source.c_str(), pointsTo.data(), pointsTo.size());
  if (length < 0) return Fail(errno);
  if (static_cast<std::size_t>(length) >= pointsTo.size()) return Fail(ENAMETOOLONG);
  pointsTo.resize(static_cast<std::size_t>(length));
  // A new link is complete the moment it exists; it never replaces anything.
  if (::symlink(pointsTo.c_str(), target.c_str()) != 0) {
    struct stat targetSt;
    if (errno != EEXIST || ::lstat(target.c_str(), &targetSt) != 0) return Fail(errno);
    if (SameFile(targetSt, sourceSt)) return Result::kSameFile;
    // Only a link gives way to a link: a file or a folder of that name is kept.
    if (!S_ISLNK(targetSt.st_mode)) return Fail(EEXIST);
    const std::string temporary = TemporarySibling(target);
    if (::symlink(pointsTo.c_str(), temporary.c_str()) != 0) return Fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return Fail(error);
    }
  }
  struct stat placedSt;
  if (::lstat(target.c_str(), &placedSt) != 0) return Fail(errno);
  sourceIdentity = IdentityOf(sourceSt);
  targetIdentity = IdentityOf(placedSt);
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::CopyEntry(TransferFolder& from, const std::string& name,
                                             const std::string& target, bool targetMayExist,
                                             Pending& copy) {
  // The type is looked at without following anything: a link is copied as a link, and what is
  // neither a file nor a link is refused unopened.
  struct stat sourceSt;
  if (::lstat(copy.source.c_str(), &sourceSt) != 0) {
    const int error = errno;
    const std::string existing = error == ENOENT ? from.ExistingFile(name) : std::string();
    if (existing.empty() || existing == copy.source) return Fail(error);
    copy.source = existing;
    if (::lstat(copy.source.c_str(), &sourceSt) != 0) return Fail(errno);
  }
  if (S_ISLNK(sourceSt.st_mode)) {
    return CopyLink(copy.source, sourceSt, target, copy.sourceIdentity, copy.destinationIdentity);
  }
  if (!S_ISREG(sourceSt.st_mode)) return Fail(EINVAL);
  return CopyHost(copy.source, target, targetMayExist, copy.sourceIdentity,
                  copy.destinationIdentity, nullptr);
}

FileTransfer::Result FileTransfer::Move(TransferFolder& from, TransferFolder& to,
                                        const std::string& name, bool tryRename) {
  bool targetMayExist = false;
  const std::string target = to.TargetFile(name, &targetMayExist);
  if (from.hostPath().empty() || target.empty() || name.empty()) return Fail(ENOENT);
  // The name as enumerated is the usual case: the rename is tried on it before any lookup.
  std::string source = Join(from.hostPath(), name);
  if (tryRename) {
    int renamed = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == ENOENT) {
      const std::string existing = from.ExistingFile(name);
      if (existing.empty()) return Fail(ENOENT);
      if (existing != source) {
        source = existing;
        renamed = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
      }
    }
    if (renamed == 0) {
      to.Placed(target.substr(target.find_last_of('/') + 1));
      return Result::kRenamed;
    }
    if (errno == EINVAL || errno == ENOSYS) {
      // File systems without the flag: a hard link never replaces; then the source name goes.
      if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        to.Placed(target.substr(target.find_last_of('/') + 1));
        return Result::kRenamed;
      }
    }
  }
  Pending copy{source, target, {}, {}};
  const Result copied = CopyEntry(from, name, target, targetMayExist, copy);
  if (copied != Result::kCopied) return copied;
  to.Placed(target.substr(target.find_last_of('/') + 1));
  destinationFileSystems_.emplace(copy.destinationIdentity.device, Parent(target));
  pendingBytes_ += static_cast<std::uint64_t>(copy.sourceIdentity.size);
  pending_.push_back(std::move(copy));
  if (pending_.size() >= kMaxPendingFiles || pendingBytes_ >= kMaxPendingBytes) Flush();
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::Move(TransferFolder& from, TransferFolder& to,
                                        const UnicodeString& name, bool tryRename) {
  return Move(from, to, UnicodeToUtf8(name), tryRename);
}

bool FileTransfer::Copy(TransferFolder& from, TransferFolder& to, const std::string& name) {
  bool targetMayExist = false;
  const std::string target = to.TargetFile(name, &targetMayExist);
  if (from.hostPath().empty() || target.empty() || name.empty()) {
    Fail(ENOENT);
    return false;
  }
  Pending copy{Join(from.hostPath(), name), target, {}, {}};
  if (CopyEntry(from, name, target, targetMayExist, copy) != Result::kCopied) {
    if (lastError_ == 0) lastError_ = EEXIST;
    return false;
  }
  to.Placed(target.substr(target.find_last_of('/') + 1));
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
