#include "platform/files/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/files/Paths.h"

namespace quarvel::platform {
namespace {

int OpenRetrying(const std::string& host, int flags) {
  int fd;
  do {
    fd = ::open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

OpenFile::~OpenFile() {
  close();
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

bool OpenFile::open(const UnicodeString& path, Access access) {
  close();
  // Non-blocking, so that opening a named pipe cannot hang; on the regular files that are
  // kept open it changes nothing.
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
  // An existing file is first tried under its name as written, which is what the
  // case-insensitive resolution would give for it anyway; only when that name does not exist
  // is the path resolved. A new file is always resolved, so that it never stands beside a
  // name differing in case only.
  int fd = -1;
  std::string host;
  if (access != Access::kCreateNew && !(host = LexicalHostPath(path)).empty()) {
    fd = OpenRetrying(host, flags);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) return false;
  }
  if (fd < 0) {
    const std::string resolved = HostPath(path);
    if (resolved.empty() || resolved == host) return false;
    fd = OpenRetrying(resolved, flags);
  }
  if (fd < 0) return false;
  struct stat st;
  // Only regular files: a device or a pipe could be read without end. A read-only file
  // cannot be opened for writing, as on Windows (even where the host would allow it).
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (access == Access::kWrite && (st.st_mode & S_IWUSR) == 0)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void OpenFile::adviseSequential() const {
  if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::int64_t OpenFile::read(void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  while (true) {
    const ssize_t got = ::read(fd_, buffer, count);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool OpenFile::modificationTime(std::int64_t& unixSeconds) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  unixSeconds = st.st_mtim.tv_sec;
  return true;
}

bool OpenFile::setModificationTime(std::int64_t unixSeconds) {
  if (fd_ < 0) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(unixSeconds), 0}};
  return ::futimens(fd_, times) == 0;
}

bool OpenFile::close() {
  if (fd_ < 0) return false;
  const int fd = fd_;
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
    std::uint32_t random = generator();
    for (int digit = 0; digit < 8; ++digit, random >>= 4)
      candidate += kHex[random & 0xF];
    candidate += extension;
    const std::string host = HostPath(candidate);
    if (host.empty()) return false;
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      created = candidate;
      return true;
    }
    if (errno != EEXIST && errno != EINTR) return false;
  }
  return false;
}

int CommitStream(std::FILE* stream) {
  if (stream == nullptr) return -1;
  if (std::fflush(stream) != 0) return -1;
  const int fd = ::fileno(stream);
  if (fd < 0) return -1;
  const int duplicate = ::dup(fd);
  if (duplicate < 0) return -1;
  return ::close(duplicate) == 0 ? 0 : -1;
}

}  // namespace quarvel::platform
