#include "platform/desktop/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/desktop/XdgFolders.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/WriteAll.h"

namespace quarvel::platform {
namespace {

bool MakeFolders(const std::string& path, mode_t mode) {
  std::size_t slash = 0;
  while ((slash = path.find('/', slash + 1)) != std::string::npos) {
    ::mkdir(path.substr(0, slash).c_str(), mode);
  }
  ::mkdir(path.c_str(), mode);
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// Device of the nearest existing folder at or above `path`.
dev_t DeviceOf(std::string path) {
  struct stat st;
  while (::stat(path.c_str(), &st) != 0) {
    if (path == "/") return 0;
    path = Parent(path);
  }
  return st.st_dev;
}

// The mount point holding `path`: the highest ancestor on the same device.
std::string TopFolder(const std::string& path, dev_t device) {
  std::string top = path;
  while (top != "/") {
    const std::string parent = Parent(top);
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    top = parent;
  }
  return top;
}

// The trash of a top folder: $topdir/.Trash/$uid when the administrator prepared a shared
// .Trash (a real, sticky folder), else $topdir/.Trash-$uid, which must be ours.
std::string TopFolderTrash(const std::string& top) {
  const std::string base = top == "/" ? "" : top;
  const std::string uid = std::to_string(::getuid());
  struct stat st;
  const std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = shared + "/" + uid;
    if (MakeFolders(mine + "/files", 0700) && MakeFolders(mine + "/info", 0700)) return mine;
  }
  const std::string own = base + "/.Trash-" + uid;
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return {};
  }
  if (!MakeFolders(own + "/files", 0700) || !MakeFolders(own + "/info", 0700)) return {};
  return own;
}

// RFC 2396 escaping of a path for the Path= key; "/" stays.
std::string EscapePath(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') ||
                       std::string_view("-_.!~*'()/").find(c) != std::string_view::npos;
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Reserves a name in info/ (the .trashinfo file is created exclusively, which makes the name
// ours), writes the record and renames the item into files/. Name clashes get ".2", ".3", ...
bool MoveInto(const std::string& trash, const std::string& item, const std::string& recordedPath) {
  const auto slash = item.find_last_of('/');
  const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
  const std::string record =
      "[Trash Info]\nPath=" + EscapePath(recordedPath) + "\nDeletionDate=" + DeletionDate() + "\n";
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
    const std::string info = trash + "/info/" + trashName + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = WriteAll(fd, record);
    const bool closed = ::close(fd) == 0;
    const std::string target = trash + "/files/" + trashName;
    // A rename that never replaces: an entry of files/ without its record (or one that appears
    // meanwhile) is never overwritten; the next name is tried instead.
    if (written && closed && RenameHostNoReplace(item, target)) return true;
    const int error = errno;
    ::unlink(info.c_str());
    if (written && closed && error == EEXIST) continue;
    return false;
  }
  return false;
}

}  // namespace

std::string HomeTrashFolder() {
  return DataHome() + "/Trash";
}

bool MoveToTrash(const UnicodeString& path) {
  std::string item = HostPath(path);
  while (item.size() > 1 && item.back() == '/')
    item.pop_back();
  struct stat st;
  if (item.empty() || item == "/" || ::lstat(item.c_str(), &st) != 0) return false;
  const std::string home = HomeTrashFolder();
  if (item == home || home.rfind(item + "/", 0) == 0) return false;  // the trash itself
  if (DeviceOf(home) == st.st_dev) {
    if (!MakeFolders(home + "/files", 0700) || !MakeFolders(home + "/info", 0700)) return false;
    return MoveInto(home, item, item);
  }
  // The item's own device; a link is moved itself, so its folder's device counts.
  const dev_t device = DeviceOf(Parent(item));
  const std::string top = TopFolder(Parent(item), device);
  const std::string trash = TopFolderTrash(top);
  if (trash.empty()) return false;
  const std::string relative = top == "/" ? item.substr(1) : item.substr(top.size() + 1);
  return MoveInto(trash, item, relative);
}

}  // namespace quarvel::platform
