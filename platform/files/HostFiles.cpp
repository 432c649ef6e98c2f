/*
 * Copies file data and places the results without a window in which a half-written file stands
 * under its final name. A copy writes either into a hidden sibling named by TemporarySibling or
 * into an unnamed O_TMPFILE file that LinkUnnamedFile or LinkUnnamedFileAt later gives a name.
 * CopyFileData moves the bytes, and a FinishCopy overload then sets the source's modification time
 * and permissions. The unnamed-file functions return -1 unless /proc/self/fd is searchable,
 * because the linking step may need a descriptor's /proc path.
 */
#include "platform/files/internal/HostFiles.h"

#include "platform/files/WriteAll.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace quarvel::platform {

// Example: "/a/b.txt" gives "/a/.b.txt.part-" followed by 16 hex digits, and "b.txt" gives
// ".b.txt.part-…" with no folder. Each thread seeds its own generator once.
std::string TemporarySibling(const std::string& target) {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // Sixteen hex digits plus the terminating NUL.
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".part-" + suffix;
}

// Both descriptors advance from their current offsets. `total` counts every byte moved by either
// path. The kernel path stops at end of file or as soon as expectedSize bytes are in, while the
// read/write path runs to end of file.
bool CopyFileData(int from, int to, std::int64_t expectedSize, std::vector<char>& buffer,
                  std::int64_t* copied) {
  std::int64_t discard = 0;
  std::int64_t& total = copied != nullptr ? *copied : discard;
  total = 0;
  bool kernelCopy = true;
  while (kernelCopy) {
    // The 1 GiB request is only an upper bound; the loop repeats until the data is done.
    const ssize_t done = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (done == 0) return true;
    if (done > 0) {
      total += done;
      if (total == expectedSize) return true;
      continue;
    }
    if (errno == EINTR) continue;
    // These errors mean the kernel cannot copy between these files, so the copy falls back to
    // plain reads and writes. Any other error is a real failure.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EPERM) {
      return false;
    }
    kernelCopy = false;  // plain reads and writes from where it stopped
  }
  // A caller that passes the same buffer to many copies allocates its 256 KiB only once.
  if (buffer.empty()) buffer.resize(1 << 18);
  while (true) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Short writes are resumed until the whole block read is out.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
    total += got;
  }
}

bool CanNameUnnamedFiles() {
  // Evaluated once per process, on the first call.
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

int OpenUnnamedFileBeside(const std::string& target, unsigned mode) {
  if (!CanNameUnnamedFiles()) return -1;
  const auto slash = target.find_last_of('/');
  // Example: "name" gives ".", "/name" gives "/", and "/a/b" gives "/a".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int OpenUnnamedFileIn(int folderFd, unsigned mode) {
  if (!CanNameUnnamedFiles()) return -1;
  return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool LinkUnnamedFile(int fd, const std::string& target) {
  return LinkUnnamedFileAt(fd, AT_FDCWD, target);
}

bool LinkUnnamedFileAt(int fd, int folderFd, const std::string& target) {
  // Linking the descriptor itself needs a capability most processes lack (they get ENOENT);
  // the /proc link of the descriptor does the same for everyone, at the cost of a longer
  // lookup. Which one works is learnt on the first success, once for the process (atomic: copies
  // may run on several threads).
  static std::atomic<int> directLinkWorks{-1};  // unknown
  // States: -1 unknown, 1 direct linking works, 0 only the /proc route works. Once the /proc route
  // has succeeded, direct linking is never tried again.
  if (directLinkWorks != 0) {
    if (::linkat(fd, "", folderFd, target.c_str(), AT_EMPTY_PATH) == 0) {
      directLinkWorks = 1;
      return true;
    }
    // Once direct linking is known to work, a failure is real. Only ENOENT or EPERM from an
    // untested direct link leads on to the /proc route.
    if (directLinkWorks == 1 || (errno != ENOENT && errno != EPERM)) return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return false;
  }
  directLinkWorks = 0;
  return true;
}

bool FinishCopy(int out, const struct stat& sourceSt, bool syncData, struct stat& placed) {
  // UTIME_OMIT leaves the access time unchanged, and only the modification time is copied.
  const timespec times[2] = {{0, UTIME_OMIT}, sourceSt.st_mtim};
  const mode_t mode = CopiedPermissions(sourceSt);
  // Created with the source's permissions; only what the umask took away is given back.
  return ::futimens(out, times) == 0 && ::fstat(out, &placed) == 0 &&
         placed.st_size == sourceSt.st_size &&
         ((placed.st_mode & 07777) == mode || ::fchmod(out, mode) == 0) &&
         (!syncData || ::fdatasync(out) == 0);
}

// keptBits accumulates permission sets already seen to survive creation unchanged. When `mode`
// adds nothing to them, fstat and fchmod are skipped. Example: keptBits 0644 and mode 0644 returns
// right after futimens.
bool FinishCopy(int out, const struct stat& sourceSt, std::int64_t copied, mode_t& keptBits) {
  const timespec times[2] = {{0, UTIME_OMIT}, sourceSt.st_mtim};
  if (copied != sourceSt.st_size || ::futimens(out, times) != 0) return false;
  const mode_t mode = CopiedPermissions(sourceSt);
  if ((mode & ~keptBits) == 0) return true;
  struct stat placed;
  if (::fstat(out, &placed) != 0) return false;
  // The set is recorded only when creation kept it. After an fchmod it is not recorded, so the
  // next file is checked again.
  if ((placed.st_mode & 07777) == mode) {
    keptBits |= mode;
    return true;
  }
  return ::fchmod(out, mode) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace quarvel::platform
