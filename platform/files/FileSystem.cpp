/*
 * Carries out Windows-style file operations with POSIX calls. Each path is first turned into a
 * host path, and the answers come from stat results, with Windows attributes derived from mode
 * bits, the name and whether the entry is a link. Enumeration reads a folder once, filters names
 * with a case-folded Windows mask, and hands entries that stat themselves lazily to a visitor.
 * Copies and renames avoid replacing existing entries where Windows would refuse, and report the
 * entries they create through NoteHostEntryCreated.
 */
#include "platform/files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/CaseFolding.h"
#include "platform/files/Paths.h"
#include "platform/files/internal/HostFiles.h"

namespace quarvel::platform {
namespace {

// A name with no slash has "." as its parent, and "/a" has "/".
std::string HostParent(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string HostName(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A name starting with a dot counts as hidden, except "." and "..".
bool IsHiddenName(const char* name) {
  return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// A folder gets Directory and anything else Archive. ReadOnly is added when the owner has no write
// bit.
std::uint32_t AttributesOf(const struct stat& st, const char* name, bool isLink) {
  std::uint32_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if (IsHiddenName(name)) attributes |= kAttrHidden;
  if (isLink) attributes |= kAttrReparsePoint;
  return attributes == 0 ? kAttrNormal : attributes;
}

// Windows wildcard matching on case-folded texts: "*" any run, "?" exactly one character.
bool GlobMatch(std::u16string_view name, std::u16string_view mask) {
  // Backtracks on a mismatch after a "*": the star takes one more name character and matching
  // resumes after it. For name "ab.txt" and mask "*.txt", the star absorbs "a" and then "b", after
  // which ".txt" matches to the end.
  std::size_t n = 0;
  std::size_t m = 0;
  std::size_t starMask = std::u16string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::u16string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  // Trailing stars match an empty rest, so "abc" matches "abc*".
  while (m < mask.size() && mask[m] == u'*')
    ++m;
  return m == mask.size();
}

// Only these two exact masks match everything, including names that have no dot.
bool MatchesAll(const UnicodeString& mask) {
  return mask == u"*" || mask == u"*.*";
}

// Opens an existing file, trying the name as written before the case-insensitive lookup.
int OpenExisting(const UnicodeString& path, int flags) {
  const std::string lexical = LexicalHostPath(path);
  if (lexical.empty()) return -1;
  const int fd = ::open(lexical.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string resolved = HostPath(path);
  return resolved == lexical ? -1 : ::open(resolved.c_str(), flags | O_CLOEXEC);
}

// An empty host path counts as a failure, so stat is never called on "".
bool StatHost(const std::string& host, struct stat& st) {
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

}  // namespace

// The entry borrows the folder descriptor and the name from readdir, so it must not outlive the
// visit that receives it.
DirectoryEntry::DirectoryEntry(int folderFd, const char* hostName, unsigned char direntType)
    : folderFd_(folderFd), hostName_(hostName), direntType_(direntType) {}

bool DirectoryEntry::isDots() const {
  return std::strcmp(hostName_, ".") == 0 || std::strcmp(hostName_, "..") == 0;
}

// d_type answers for folders and regular files without a stat. Links and unknown types go through
// load, so a link to a folder counts as a folder.
bool DirectoryEntry::isDirectory() const {
  if (direntType_ == DT_DIR) return true;
  if (direntType_ == DT_REG) return false;
  return (attributes() & kAttrDirectory) != 0;
}

std::uint32_t DirectoryEntry::attributes() const {
  load();
  return attributes_;
}

std::uint64_t DirectoryEntry::size() const {
  load();
  return size_;
}

// Runs at most once per entry, so every member it sets is cached for the other const accessors.
void DirectoryEntry::load() const {
  if (loaded_) return;
  loaded_ = true;
  struct stat st;
  // When d_type is unknown, an extra no-follow stat decides whether the entry is a link.
  bool link = direntType_ == DT_LNK;
  if (direntType_ == DT_UNKNOWN) {
    if (::fstatat(folderFd_, hostName_, &st, AT_SYMLINK_NOFOLLOW) == 0) link = S_ISLNK(st.st_mode);
  }
  // A link reports what it points to, or the link itself when it dangles.
  if (::fstatat(folderFd_, hostName_, &st, 0) != 0 &&
      ::fstatat(folderFd_, hostName_, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // When even the link itself cannot be stat'ed, the entry reports only Archive.
    attributes_ = kAttrArchive;
    return;
  }
  // Recording DT_LNK makes later isDirectory calls go through the cached attributes.
  if (link) direntType_ = DT_LNK;
  attributes_ = AttributesOf(st, hostName_, link);
  // Only regular files report a size; folders and other kinds report 0.
  size_ = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Mask "readme.*" with name "README": folding gives "readme", which fails the glob because it has
// no dot; the name has no '.', so the mask without ".*" is tried and matches.
bool MatchesMask(const UnicodeString& name, const UnicodeString& mask) {
  if (MatchesAll(mask)) return true;
  const UnicodeString foldedName = FoldCase(name);
  const UnicodeString foldedMask = FoldCase(mask);
  if (GlobMatch(foldedName, foldedMask)) return true;
  // "name.*" also matches "name" without an extension, as on Windows.
  if (foldedMask.size() >= 2 && foldedMask.compare(foldedMask.size() - 2, 2, u".*") == 0 &&
      foldedName.find(u'.') == UnicodeString::npos) {
    return GlobMatch(foldedName, std::u16string_view(foldedMask).substr(0, foldedMask.size() - 2));
  }
  return false;
}

// An empty mask, as from a pattern ending in a separator, gives false, and a pattern without a
// folder lists ".". True means only that the folder was opened: the visitor may see no entry, and
// returning false from it stops the loop early.
bool EnumerateDirectory(const UnicodeString& pattern, std::uint32_t attributeMask,
                        const std::function<bool(const DirectoryEntry&)>& visit) {
  const UnicodeString mask = FileNamePart(pattern);
  if (mask.empty()) return false;
  const UnicodeString folder = FolderPart(pattern);
  const std::string hostFolder = HostPath(folder.empty() ? UnicodeString(1, u'.') : folder);
  if (hostFolder.empty()) return false;
  const int fd = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // After fdopendir succeeds, closedir owns the descriptor; when it fails, the descriptor is
  // closed by hand.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return false;
  }
  const bool all = MatchesAll(mask);
  // Hidden names and folders are skipped unless their bit is set in attributeMask.
  const std::uint32_t excluded = ~attributeMask & (kAttrHidden | kAttrSystem | kAttrDirectory);
  while (const dirent* raw = ::readdir(dir.get())) {
    const DirectoryEntry entry(fd, raw->d_name, raw->d_type);
    if (!all && !MatchesMask(entry.name(), mask)) continue;
    if ((excluded & kAttrHidden) && IsHiddenName(raw->d_name)) continue;
    if ((excluded & kAttrDirectory) && entry.isDirectory()) continue;
    if (!visit(entry)) break;
  }
  return true;
}

// stat follows links, so a dangling link counts as neither a file nor a folder.
bool FileExists(const UnicodeString& path) {
  struct stat st;
  return StatHost(HostPath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const UnicodeString& path) {
  struct stat st;
  return StatHost(HostPath(path), st) && S_ISDIR(st.st_mode);
}

// lstat decides whether the entry is a link; the attributes come from its target, or from the link
// itself when the target is missing, as in load.
std::uint32_t GetAttributes(const UnicodeString& path) {
  const std::string host = HostPath(path);
  struct stat linkSt;
  if (host.empty() || ::lstat(host.c_str(), &linkSt) != 0) return kInvalidAttributes;
  const bool link = S_ISLNK(linkSt.st_mode);
  struct stat st;
  if (!link || ::stat(host.c_str(), &st) != 0) st = linkSt;
  return AttributesOf(st, HostName(host).c_str(), link);
}

// Only write bits change. ReadOnly without Normal clears write for owner, group and others, and
// anything else sets owner write: 0644 becomes 0444, then 0644 again.
bool SetAttributes(const UnicodeString& path, std::uint32_t attributes) {
  const std::string host = HostPath(path);
  struct stat st;
  if (!StatHost(host, st)) return false;
  mode_t mode = st.st_mode & 07777;
  if ((attributes & kAttrReadOnly) && !(attributes & kAttrNormal)) {
    mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  return mode == (st.st_mode & 07777) || ::chmod(host.c_str(), mode) == 0;
}

bool CopyFile(const UnicodeString& from, const UnicodeString& to, bool failIfExists,
              bool syncData) {
  const ResolvedPath resolvedTarget = ResolveHostPath(to);
  const std::string& target = resolvedTarget.host;
  if (target.empty()) return false;
  FileDescriptor in(OpenExisting(from, O_RDONLY));
  struct stat sourceSt;
  if (!in.valid() || ::fstat(in.get(), &sourceSt) != 0 || !S_ISREG(sourceSt.st_mode)) {
    return false;
  }
  struct stat targetSt;
  // This stat follows links, so a link to a read-only file or to a folder is refused too.
  if (resolvedTarget.exists && ::stat(target.c_str(), &targetSt) == 0) {
    // Windows refuses to replace a read-only file, a folder, or the source itself.
    if (failIfExists || S_ISDIR(targetSt.st_mode) || (targetSt.st_mode & S_IWUSR) == 0 ||
        (targetSt.st_dev == sourceSt.st_dev && targetSt.st_ino == sourceSt.st_ino)) {
      return false;
    }
  }
  // A new file is written unnamed and named when complete; a replacement is written beside
  // the target under a temporary name and renamed over it.
  const mode_t mode = CopiedPermissions(sourceSt);
  // The unnamed file is tried only for a new target; when it cannot be made, a temporary sibling
  // is used.
  const int unnamed = resolvedTarget.exists ? -1 : OpenUnnamedFileBeside(target, mode);
  const std::string temporary = unnamed >= 0 ? std::string() : TemporarySibling(target);
  FileDescriptor out(
      unnamed >= 0 ? unnamed
                   : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!out.valid()) return false;
  std::vector<char> buffer;
  struct stat placedSt;
  const bool written = CopyFileData(in.get(), out.get(), sourceSt.st_size, buffer) &&
                       FinishCopy(out.get(), sourceSt, syncData, placedSt);
  if (unnamed >= 0) {
    // The link never replaces: a file that appeared meanwhile makes the copy fail.
    const bool placed = written && LinkUnnamedFile(out.get(), target);
    if (!out.close() || !placed) return false;
  } else {
    // With failIfExists the rename never replaces, so a file appearing after the check makes the
    // copy fail; otherwise the rename replaces the target in one step.
    const bool placed = written && out.close() &&
                        (failIfExists ? RenameHostNoReplace(temporary, target)
                                      : ::rename(temporary.c_str(), target.c_str()) == 0);
    if (!placed) {
      ::unlink(temporary.c_str());
      return false;
    }
  }
  NoteHostEntryCreated(target);
  return true;
}

// Unlike CopyFile, this writes straight into the target, truncating it in place, so an existing
// target keeps its own permissions. On failure the target is removed, even when it existed before.
bool CopyFileContents(const UnicodeString& from, const UnicodeString& to) {
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  if (source.empty() || target.empty()) return false;
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat sourceSt;
  if (!in.valid() || ::fstat(in.get(), &sourceSt) != 0 || !S_ISREG(sourceSt.st_mode)) {
    return false;
  }
  struct stat targetSt;
  if (::stat(target.c_str(), &targetSt) == 0 &&
      (S_ISDIR(targetSt.st_mode) ||
       (targetSt.st_dev == sourceSt.st_dev && targetSt.st_ino == sourceSt.st_ino))) {
    return false;
  }
  FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) return false;
  std::vector<char> buffer;
  if (CopyFileData(in.get(), out.get(), sourceSt.st_size, buffer) && out.close()) return true;
  ::unlink(target.c_str());
  return false;
}

// A folder gives 0 and a missing path gives -1.
std::int64_t PathSize(const UnicodeString& path) {
  struct stat st;
  if (!StatHost(HostPath(path), st)) return -1;
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

bool RenameEntry(const UnicodeString& from, const UnicodeString& to) {
  const std::string source = HostPath(from);
  std::string target = HostPath(to);
  struct stat sourceSt;
  if (source.empty() || target.empty() || ::lstat(source.c_str(), &sourceSt) != 0) return false;
  struct stat targetSt;
  // The same device and inode mean the target found is the source itself. The new name is taken as
  // written in `to`, so "a.txt" to "A.TXT" renames to parent/A.TXT.
  if (::lstat(target.c_str(), &targetSt) == 0 && targetSt.st_dev == sourceSt.st_dev &&
      targetSt.st_ino == sourceSt.st_ino) {
    // The target is the source under another case: a change of case only.
    const std::string renamed = HostParent(target) + "/" + UnicodeToUtf8(FileNamePart(to));
    if (renamed == source) return true;
    return ::rename(source.c_str(), renamed.c_str()) == 0;
  }
  // Any other existing target makes the rename fail instead of being replaced.
  if (!RenameHostNoReplace(source, target)) return false;
  NoteHostEntryCreated(target);
  return true;
}

// Folders are refused. A file without owner write fails with EACCES, as Windows refuses a
// read-only file, while a link is removed whatever its target's mode.
bool DeleteFile(const UnicodeString& path) {
  const std::string host = HostPath(path);
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  return ::unlink(host.c_str()) == 0;
}

// An existing path answers whether it is a folder. Each prefix is made with its errors ignored,
// and the final stat decides.
bool CreateDirectories(const UnicodeString& path) {
  const std::string host = HostPath(path);
  if (host.empty()) return false;
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = 0;
  while ((slash = host.find('/', slash + 1)) != std::string::npos) {
    ::mkdir(host.substr(0, slash).c_str(), 0777);
  }
  if (::mkdir(host.c_str(), 0777) == 0) NoteHostEntryCreated(host);
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const UnicodeString& path) {
  const std::string host = HostPath(path);
  if (host.empty() || ::mkdir(host.c_str(), 0777) != 0) return false;
  NoteHostEntryCreated(host);
  return true;
}

// The trailing slashes are trimmed so that lstat sees a link itself; a link to a folder is
// unlinked, leaving the folder it points to.
bool RemoveDirectory(const UnicodeString& path) {
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/')
    host.pop_back();
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    return ::stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode) &&
           ::unlink(host.c_str()) == 0;
  }
  return S_ISDIR(st.st_mode) && ::rmdir(host.c_str()) == 0;
}

// Both paths are followed through links before their device and inode are compared.
bool IsSameFile(const UnicodeString& a, const UnicodeString& b) {
  struct stat first;
  struct stat second;
  return StatHost(HostPath(a), first) && StatHost(HostPath(b), second) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Where the file system rejects RENAME_NOREPLACE, a non-folder is hard-linked to the target, which
// fails on an existing one, and its old name is then removed. A folder whose target exists gets
// EEXIST; otherwise it is renamed plainly.
bool RenameHostNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing target.
  struct stat st;
  if (::lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
  }
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace quarvel::platform
