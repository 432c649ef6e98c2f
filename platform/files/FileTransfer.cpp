#include "platform/files/FileTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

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

bool TransferFolder::Exists() const {
  if (exists_) return true;
  struct stat st;
  exists_ = !host_.empty() && ::stat(host_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return exists_;
}

bool TransferFolder::Create() {
  if (host_.empty()) return false;
  if (Exists()) return true;
  exists_ = CreateDirectories(Utf8ToUnicode(host_));
  return exists_;
}

void TransferFolder::Scan() {
  scanned_ = true;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host_.c_str()), &::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") folded_.emplace(FoldCase(Utf8ToUnicode(name)), name);
  }
}

std::string TransferFolder::ExistingFile(const UnicodeString& name) {
  if (host_.empty() || name.empty()) return {};
  const std::string exact = Join(host_, UnicodeToUtf8(name));
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCase(name));
  return found == folded_.end() ? std::string() : Join(host_, found->second);
}

std::string TransferFolder::TargetFile(const UnicodeString& name, bool* known) {
  if (host_.empty() || name.empty()) return {};
  if (!scanned_) Scan();
  const auto found = folded_.find(FoldCase(name));
  if (known != nullptr) *known = found != folded_.end();
  return Join(host_, found == folded_.end() ? UnicodeToUtf8(name) : found->second);
}

void TransferFolder::Placed(const std::string& hostName) {
  folded_.emplace(FoldCase(Utf8ToUnicode(hostName)), hostName);
}

FileTransfer::~FileTransfer() {
  Flush();
}

FileTransfer::Result FileTransfer::CopyHost(const std::string& source, const std::string& target,
                                            bool targetMayExist, Identity& sourceIdentity,
                                            Identity& targetIdentity, bool* sourceMissing) {
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (sourceMissing != nullptr) *sourceMissing = !in.valid() && errno == ENOENT;
  struct stat sourceSt;
  if (!in.valid() || ::fstat(in.get(), &sourceSt) != 0 || !S_ISREG(sourceSt.st_mode)) {
    return Result::kFailed;
  }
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
    if (replacing && replaceable(targetSt) != Result::kCopied) return replaceable(targetSt);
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
  if (!out.valid()) return Result::kFailed;
  bool written = CopyFileData(in.get(), out.get(), sourceSt.st_size, buffer_);
  struct stat placedSt;
  written = written && FinishCopy(out.get(), sourceSt, false, placedSt);
  if (anonymous) {
    Result placed = Result::kFailed;
    if (written) {
      if (LinkUnnamedFile(out.get(), target)) {
        placed = Result::kCopied;
      } else if (errno == EEXIST && ::lstat(target.c_str(), &targetSt) == 0) {
        // The name is taken after all: replace it as any replacement goes, when allowed.
        placed = replaceable(targetSt);
        if (placed == Result::kCopied) {
          temporary = TemporarySibling(target);
          if (!LinkUnnamedFile(out.get(), temporary) ||
              ::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            placed = Result::kFailed;
          }
        }
      }
    }
    if (!out.close() && placed == Result::kCopied) placed = Result::kFailed;
    if (placed != Result::kCopied) return placed;
  } else {
    written = written && out.close() && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
      ::unlink(temporary.c_str());
      return Result::kFailed;
    }
  }
  sourceIdentity = {sourceSt.st_dev, sourceSt.st_ino, sourceSt.st_size,
                    Nanoseconds(sourceSt.st_mtim)};
  targetIdentity = {placedSt.st_dev, placedSt.st_ino, placedSt.st_size,
                    Nanoseconds(placedSt.st_mtim)};
  return Result::kCopied;
}

FileTransfer::Result FileTransfer::Move(TransferFolder& from, TransferFolder& to,
                                        const UnicodeString& name, bool tryRename) {
  bool targetMayExist = false;
  const std::string target = to.TargetFile(name, &targetMayExist);
  if (from.hostPath().empty() || target.empty() || name.empty()) return Result::kFailed;
  // The name as enumerated is the usual case: the rename is tried on it before any lookup.
  std::string source = Join(from.hostPath(), UnicodeToUtf8(name));
  if (tryRename) {
    int renamed = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == ENOENT) {
      const std::string existing = from.ExistingFile(name);
      if (existing.empty()) return Result::kFailed;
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
  bool missing = false;
  Result copied = CopyHost(source, target, targetMayExist, copy.sourceIdentity,
                           copy.destinationIdentity, &missing);
  if (copied == Result::kFailed && missing) {
    // Not under the name as given: an entry that differs in case, if any.
    const std::string existing = from.ExistingFile(name);
    if (existing.empty() || existing == source) return Result::kFailed;
    copy.source = existing;
    copied = CopyHost(existing, target, targetMayExist, copy.sourceIdentity,
                      copy.destinationIdentity, nullptr);
  }
  if (copied != Result::kCopied) return copied;
  to.Placed(target.substr(target.find_last_of('/') + 1));
  destinationFileSystems_.emplace(copy.destinationIdentity.device, Parent(target));
  pendingBytes_ += static_cast<std::uint64_t>(copy.sourceIdentity.size);
  pending_.push_back(std::move(copy));
  if (pending_.size() >= kMaxPendingFiles || pendingBytes_ >= kMaxPendingBytes) Flush();
  return Result::kCopied;
}

bool FileTransfer::Copy(TransferFolder& from, TransferFolder& to, const UnicodeString& name) {
  bool targetMayExist = false;
  const std::string target = to.TargetFile(name, &targetMayExist);
  if (from.hostPath().empty() || target.empty() || name.empty()) return false;
  const std::string source = Join(from.hostPath(), UnicodeToUtf8(name));
  Identity sourceIdentity;
  Identity targetIdentity;
  bool missing = false;
  Result copied =
      CopyHost(source, target, targetMayExist, sourceIdentity, targetIdentity, &missing);
  if (copied == Result::kFailed && missing) {
    const std::string existing = from.ExistingFile(name);
    if (existing.empty() || existing == source) return false;
    copied = CopyHost(existing, target, targetMayExist, sourceIdentity, targetIdentity, nullptr);
  }
  if (copied != Result::kCopied) return false;
  to.Placed(target.substr(target.find_last_of('/') + 1));
  return true;
}

void FileTransfer::Flush() {
  if (pending_.empty()) return;
  bool durable = true;
  for (const auto& [device, folder] : destinationFileSystems_) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    durable = durable && fd.valid() && ::syncfs(fd.get()) == 0;
  }
  destinationFileSystems_.clear();
  const auto matches = [](const struct stat& st, const Identity& identity) {
    return S_ISREG(st.st_mode) && st.st_dev == identity.device && st.st_ino == identity.inode &&
           st.st_size == identity.size && Nanoseconds(st.st_mtim) == identity.modified;
  };
  for (const Pending& copy : pending_) {
    struct stat destinationSt;
    struct stat sourceSt;
    // Windows refuses to delete a read-only file: it stays where it is.
    if (durable && ::lstat(copy.destination.c_str(), &destinationSt) == 0 &&
        matches(destinationSt, copy.destinationIdentity) &&
        ::lstat(copy.source.c_str(), &sourceSt) == 0 && matches(sourceSt, copy.sourceIdentity) &&
        (sourceSt.st_mode & S_IWUSR) != 0) {
      ::unlink(copy.source.c_str());
    }
  }
  pending_.clear();
  pendingBytes_ = 0;
}

}  // namespace quarvel::platform
