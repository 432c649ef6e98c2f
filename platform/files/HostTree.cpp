/*
 * Walks, counts and deletes folder trees by host byte names, working relative to directory
 * descriptors. Every entry's kind is taken without following links. OpenAt refuses to open a link
 * as a folder, so recursion never leaves the tree through a link. LinksOwnedByUserOrRoot checks
 * each existing component below a root for links owned by someone other than the running user or
 * root.
 */
#include "platform/files/HostTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace quarvel::platform {
namespace {

using Directory = std::unique_ptr<DIR, int (*)(DIR*)>;

HostEntryKind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return HostEntryKind::kFolder;
  if (S_ISREG(mode)) return HostEntryKind::kFile;
  if (S_ISLNK(mode)) return HostEntryKind::kLink;
  return HostEntryKind::kSpecial;
}

bool IsDots(const char* name) {
  // Matches exactly "." and "..", not names that merely begin with dots.
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The kind from the directory entry when the file system gives it, else from the disk.
bool KindOfEntry(int folderFd, const dirent& entry, HostEntryKind& kind) {
  switch (entry.d_type) {
    case DT_DIR:
      kind = HostEntryKind::kFolder;
      return true;
    case DT_REG:
      kind = HostEntryKind::kFile;
      return true;
    case DT_LNK:
      kind = HostEntryKind::kLink;
      return true;
    // d_type is not filled in by every file system. AT_SYMLINK_NOFOLLOW keeps a link reported as a
    // link.
    case DT_UNKNOWN:
      break;
    default:
      kind = HostEntryKind::kSpecial;
      return true;
  }
  struct stat st;
  if (::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  kind = KindOf(st.st_mode);
  return true;
}

Directory OpenAt(int parentFd, const char* name) {
  // O_NOFOLLOW together with O_DIRECTORY makes a link to a folder fail to open instead of being
  // entered.
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Directory(nullptr, &::closedir);
  // On success the DIR owns the descriptor and closedir closes it. Only when fdopendir fails must
  // it be closed here.
  Directory dir(::fdopendir(fd), &::closedir);
  if (!dir) ::close(fd);
  return dir;
}

int CountIn(DIR* dir, bool foldersToo) {
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsDots(entry->d_name)) continue;
    HostEntryKind kind;
    // Entries whose kind cannot be read are left out of the count.
    if (!KindOfEntry(::dirfd(dir), *entry, kind)) continue;
    if (kind != HostEntryKind::kFolder) {
      ++count;
      continue;
    }
    if (foldersToo) ++count;
    // A subfolder that cannot be opened is still counted itself when foldersToo is set, but its
    // contents are not.
    if (Directory sub = OpenAt(::dirfd(dir), entry->d_name))
      count += CountIn(sub.get(), foldersToo);
  }
  return count;
}

bool DeleteIn(DIR* dir) {
  bool all = true;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsDots(entry->d_name)) continue;
    HostEntryKind kind;
    if (!KindOfEntry(::dirfd(dir), *entry, kind)) {
      all = false;
      continue;
    }
    if (kind == HostEntryKind::kFolder) {
      Directory sub = OpenAt(::dirfd(dir), entry->d_name);
      // `all` is placed last so that a failure already met never stops the remaining deletions
      // from being tried. A subfolder that cannot be emptied still gets its rmdir attempt.
      all = sub && DeleteIn(sub.get()) && all;
      all = ::unlinkat(::dirfd(dir), entry->d_name, AT_REMOVEDIR) == 0 && all;
    } else {
      all = ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0 && all;
    }
  }
  return all;
}

}  // namespace

bool ForEachHostEntry(const std::string& folder,
                      const std::function<bool(const char* name, HostEntryKind kind)>& visit) {
  Directory dir = OpenAt(AT_FDCWD, folder.c_str());
  if (!dir) {
    // The folder named by the caller may itself be reached through a link.
    dir = Directory(::opendir(folder.c_str()), &::closedir);
    if (!dir) return false;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsDots(entry->d_name)) continue;
    HostEntryKind kind;
    // Entries whose kind cannot be read are skipped silently, and a stop requested by visit still
    // returns true.
    if (!KindOfEntry(::dirfd(dir.get()), *entry, kind)) continue;
    if (!visit(entry->d_name, kind)) break;
  }
  return true;
}

int CountHostEntries(const std::string& folder, bool foldersToo) {
  Directory dir = OpenAt(AT_FDCWD, folder.c_str());
  // A folder that cannot be opened, including a link standing in its place, counts as 0.
  return dir ? CountIn(dir.get(), foldersToo) : 0;
}

bool DeleteHostTree(const std::string& folder, bool removeFolder) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return false;
  // A regular file or special entry in place of the folder is never removed and returns false.
  if (!S_ISDIR(st.st_mode)) {
    // A link in place of the folder: removed itself when asked, its target never touched.
    return removeFolder && S_ISLNK(st.st_mode) && ::unlink(folder.c_str()) == 0;
  }
  Directory dir = OpenAt(AT_FDCWD, folder.c_str());
  bool all = dir && DeleteIn(dir.get());
  // Closes the descriptor before the folder itself is removed.
  dir.reset();
  if (removeFolder) all = ::rmdir(folder.c_str()) == 0 && all;
  return all;
}

bool HostFolderIdentity(const std::string& folder, dev_t& device, ino_t& inode) {
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

bool LinksOwnedByUserOrRoot(const std::string& root, const std::string& path) {
  const uid_t user = ::geteuid();
  std::size_t end = root.size();
  // Trailing slashes are trimmed but a lone "/" is kept. Example: root "/srv/data/" gives end 9.
  while (end > 1 && root[end - 1] == '/')
    --end;
  // From the root itself down to the path's last component.
  for (std::size_t slash = path.find('/', end);; slash = path.find('/', slash + 1)) {
    const std::string component = path.substr(0, slash);
    struct stat st;
    if (::lstat(component.c_str(), &st) != 0) return true;  // the rest is yet to be made
    if (S_ISLNK(st.st_mode) && st.st_uid != user && st.st_uid != 0) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

}  // namespace quarvel::platform
