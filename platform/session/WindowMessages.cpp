/*
 * Each registered window is a bound datagram socket in the "windows" session folder, named "w"
 * plus its handle in 16 hexadecimal digits, with a sibling ".class" file holding the class name. A
 * handle packs the owner's pid above a 16-bit serial number, so the owner is known from the handle
 * alone, and enumeration uses this to remove endpoints of dead processes. A post sends one
 * fixed-size Datagram without waiting from a fresh unbound socket, and Receive polls, then takes
 * one datagram.
 */
#include "platform/session/WindowMessages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files/ReplaceFile.h"
#include "platform/session/internal/SessionFolder.h"

namespace quarvel::platform {
namespace {

constexpr char kService[] = "windows";

// The wire form of a posted message.
struct Datagram {
  std::uint32_t message;
  // Fills the gap before wParam and is always sent as 0, so every byte of the datagram is set.
  std::uint32_t reserved;
  std::uint64_t wParam;
  std::int64_t lParam;
};

std::string HandleName(WindowHandle window) {
  char name[24];
  // For example, handle 0x10E10001 gives "w0000000010e10001": 17 characters, which fit in the
  // buffer with its terminator.
  std::snprintf(name, sizeof name, "w%016llx", static_cast<unsigned long long>(window));
  return name;
}

bool ParseHandleName(const std::string& name, WindowHandle& window) {
  // The 17-character test rejects the ".class" files and every other name in the folder. The end
  // check rejects any name that is not all hexadecimal after the "w".
  if (name.size() != 17 || name[0] != 'w') return false;
  char* end = nullptr;
  window = std::strtoull(name.c_str() + 1, &end, 16);
  return end == name.c_str() + name.size() && window != 0;
}

bool ProcessAlive(std::uint32_t pid) {
  // Signal 0 only checks that the process exists. EPERM means it exists but belongs to another
  // user, so it counts as alive.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must fit in sun_path with room for the terminator, which the memset already supplies.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

WindowEndpoint::WindowEndpoint(WindowHandle handle, int socket, std::string socketPath,
                               std::string classPath)
    : handle_(handle),
      socket_(socket),
      socketPath_(std::move(socketPath)),
      classPath_(std::move(classPath)) {}

WindowEndpoint::~WindowEndpoint() {
  ::unlink(socketPath_.c_str());
  ::unlink(classPath_.c_str());
  ::close(socket_);
}

std::unique_ptr<WindowEndpoint> WindowEndpoint::Register(const std::string& className) {
  // The serial is shared by all threads and kept to 16 bits. 0 is skipped, so 0x10000 gives 0 and
  // the next value, 0x10001, gives 1.
  static std::atomic<std::uint32_t> serial{0};
  const std::string folder = SessionFolder(kService);
  if (folder.empty()) return nullptr;
  std::uint32_t number = ++serial & 0xFFFF;
  if (number == 0) number = ++serial & 0xFFFF;
  // For example, pid 4321 (0x10E1) with serial 1 gives 0x10E10001.
  const WindowHandle handle = (static_cast<WindowHandle>(::getpid()) << 16) | number;
  const std::string socketPath = folder + "/" + HandleName(handle);
  const std::string classPath = socketPath + ".class";
  // The class file is in place before the endpoint appears; leftovers of a dead process that had
  // the same identifier are replaced.
  if (!ReplaceFileContent(classPath, className)) return nullptr;
  ::unlink(socketPath.c_str());
  sockaddr_un address;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !FillAddress(socketPath, address) ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // On failure the class file is removed again, so no class file is left without a socket.
    if (fd >= 0) ::close(fd);
    ::unlink(classPath.c_str());
    return nullptr;
  }
  // Uses new because the constructor is private and make_unique cannot reach it.
  return std::unique_ptr<WindowEndpoint>(new WindowEndpoint(handle, fd, socketPath, classPath));
}

bool WindowEndpoint::Receive(PostedMessage& message, int timeoutMs) {
  pollfd waiting{socket_, POLLIN, 0};
  while (true) {
    // An interrupted poll starts over with the full timeout. A timeout or any other poll error
    // gives false.
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    Datagram datagram;
    // Non-blocking, so this read cannot hang if the datagram is already gone. A datagram of
    // another size gives false and is dropped.
    const ssize_t got = ::recv(socket_, &datagram, sizeof datagram, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got != static_cast<ssize_t>(sizeof datagram)) return false;
    message = PostedMessage{datagram.message, datagram.wParam, datagram.lParam};
    return true;
  }
}

void EnumerateWindows(const std::function<bool(WindowHandle)>& visit) {
  const std::string folder = SessionFolder(kService);
  if (folder.empty()) return;
  std::vector<WindowHandle> windows;
  {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      WindowHandle window = 0;
      if (!ParseHandleName(entry->d_name, window)) continue;
      if (ProcessAlive(WindowProcessId(window))) {
        windows.push_back(window);
      } else {
        // The owner died without unregistering.
        const std::string path = folder + "/" + entry->d_name;
        ::unlink(path.c_str());
        ::unlink((path + ".class").c_str());
      }
    }
    ::closedir(dir);
  }
  // The surviving handles are visited in readdir order, which is not sorted.
  for (const WindowHandle window : windows) {
    if (!visit(window)) break;
  }
}

std::uint32_t WindowProcessId(WindowHandle window) {
  // The upper bits hold the owner's pid, as Register packs them.
  return static_cast<std::uint32_t>(window >> 16);
}

std::string WindowClassName(WindowHandle window) {
  const std::string folder = SessionFolder(kService);
  // A missing class file leaves the stream empty, so the name is empty.
  if (folder.empty() || window == 0) return {};
  std::ifstream in(folder + "/" + HandleName(window) + ".class", std::ios::binary);
  std::ostringstream name;
  name << in.rdbuf();
  return name.str();
}

bool PostWindowMessage(WindowHandle window, const PostedMessage& message) {
  const std::string folder = SessionFolder(kService);
  sockaddr_un address;
  // Fails without sending when there is no session folder, the handle is 0, or the path is too
  // long for a socket address.
  if (folder.empty() || window == 0 || !FillAddress(folder + "/" + HandleName(window), address)) {
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const Datagram datagram{message.message, 0, message.wParam, message.lParam};
  // MSG_DONTWAIT makes a full receive queue fail at once instead of blocking. A fresh unbound
  // socket is used and closed for each post.
  const ssize_t sent = ::sendto(fd, &datagram, sizeof datagram, MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);
  return sent == static_cast<ssize_t>(sizeof datagram);
}

}  // namespace quarvel::platform
