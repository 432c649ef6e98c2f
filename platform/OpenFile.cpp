/*
 * Owns one POSIX file descriptor per OpenFile, with -1 meaning no file: open replaces any current
 * file, the move operations hand the descriptor over and leave the source at -1, and close or
 * destruction releases it once. Read and the size and time calls fail while no file is open,
 * reporting it by result rather than by exception. CreateUniqueFile makes a new empty file under a
 * random name in a folder, and CommitStream flushes a C stream and closes a duplicate of its
 * descriptor.
 */
#include "platform/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/Paths.h"

namespace quarvel::platform {

OpenFile::~OpenFile() {
  close();
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before taking the other's, so it is not lost; the self check
    // above keeps a self-move from closing the file it would then keep.
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool OpenFile::open(const UnicodeString& path, Access access) {
  // Closing first means a failed open leaves the object without a file rather than still on the
  // previous one.
  close();
  const std::string host = HostPath(path);
  // A path with no host form fails here without any system call.
  if (host.empty()) return false;
  // Non-blocking only for the open itself, so that a named pipe cannot hang it.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kWrite:
      flags |= O_WRONLY;
      break;
    case Access::kCreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL;
      break;
  }
  int fd;
  do {
    // A signal during the open is retried; the mode 0666 only matters with O_CREAT (kCreateNew),
    // and the process umask still applies to it.
    fd = ::open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  // Only regular files: a device or a pipe could be read without end. A read-only file
  // cannot be opened for writing, as on Windows (even where the host would allow it).
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (access == Access::kWrite && (st.st_mode & S_IWUSR) == 0) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool OpenFile::size(std::uint64_t& bytes) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  // The size comes from fstat of the open descriptor, so it is the file's current size, not the
  // size when it was opened.
  bytes = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void OpenFile::adviseSequential() const {
  // Offset 0 with length 0 covers the whole file; the advice's result is ignored since it only
  // affects read-ahead.
  if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::int64_t OpenFile::read(void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  while (true) {
    // A result of 0 is end of file and is returned as is; only EINTR is retried, any other error
    // gives -1.
    const ssize_t got = ::read(fd_, buffer, count);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool OpenFile::modificationTime(std::int64_t& unixSeconds) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  // Only whole seconds are kept; the nanoseconds of the time are dropped.
  unixSeconds = st.st_mtim.tv_sec;
  return true;
}

bool OpenFile::setModificationTime(std::int64_t unixSeconds) {
  if (fd_ < 0) return false;
  // UTIME_OMIT leaves the access time untouched, while the second entry sets the modification time
  // with zero nanoseconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(unixSeconds), 0}};
  return ::futimens(fd_, times) == 0;
}

bool OpenFile::close() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  // fd_ is cleared before the system close, so even a failing close leaves no number that a later
  // close or the destructor would close again.
  fd_ = -1;
  return ::close(fd) == 0;
}

bool CreateUniqueFile(const UnicodeString& folder, std::u16string_view stem,
                      std::u16string_view extension, UnicodeString& created) {
  std::random_device entropy;
  std::mt19937 generator(entropy());
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  // A clash with an existing name is retried; any other failure ends at once.
  for (int attempt = 0; attempt < 32; ++attempt) {
    UnicodeString candidate = folder;
    candidate += stem;
    // Eight hex digits are taken from the low nibble up: a random value of 0x1234abcd appends
    // "dcba4321".
    std::uint32_t random = generator();
    for (int digit = 0; digit < 8; ++digit, random >>= 4)
      candidate += kHex[random & 0xF];
    candidate += extension;
    const std::string host = HostPath(candidate);
    if (host.empty()) return false;
    // O_EXCL makes the creation fail with EEXIST when the name already exists, so an existing file
    // is never reused or truncated.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      created = candidate;
      return true;
    }
    // An interrupted open is also retried, with a new random name.
    if (errno != EEXIST && errno != EINTR) return false;
  }
  // After 32 attempts without success the call gives up with false.
  return false;
}

int CommitStream(std::FILE* stream) {
  if (stream == nullptr) return -1;
  if (std::fflush(stream) != 0) return -1;
  const int fd = ::fileno(stream);
  if (fd < 0) return -1;
  // Closing a duplicate leaves the stream's own descriptor open; the result is 0 on success and -1
  // on any failed step.
  const int duplicate = ::dup(fd);
  if (duplicate < 0) return -1;
  return ::close(duplicate) == 0 ? 0 : -1;
}

}  // namespace quarvel::platform
