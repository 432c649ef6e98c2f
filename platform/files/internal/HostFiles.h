// Small host-file tools shared by the platform's file primitives: an owned descriptor, the
// name of a temporary sibling, and the copy of a file's bytes. Private to platform/files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarvel::platform {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The permissions a copy of `source` is given: the permission bits only. Set-user-ID,
// set-group-ID and sticky bits never travel with a copy, least of all into a shared folder.
inline mode_t CopiedPermissions(const struct stat& source) {
  return source.st_mode & 0777;
}

// A new unique name beside `target` (same folder), hidden: ".name.part-<16 hex digits>".
std::string TemporarySibling(const std::string& target);

// Copies the bytes of `from` to `to` from their current offsets: through the kernel where it
// can, else by reads and writes through `buffer` (grown on first need). A file that reaches
// `expectedSize` bytes (when not negative) needs no further call to meet its end. False on a
// read or write error. `copied`, when given, receives the number of bytes copied.
bool CopyFileData(int from, int to, std::int64_t expectedSize, std::vector<char>& buffer,
                  std::int64_t* copied = nullptr);

// True when unnamed files can be given a name later (through their /proc link).
bool CanNameUnnamedFiles();

// An unnamed file in the folder of `target`, with permissions `mode` (the umask applies), or
// -1 when the folder or the file system cannot make one. Nothing of it survives a crash until
// LinkUnnamedFile gives it a name.
int OpenUnnamedFileBeside(const std::string& target, unsigned mode);

// The same in the open folder `folderFd`.
int OpenUnnamedFileIn(int folderFd, unsigned mode);

// Gives the unnamed file `fd` the name `target`; never replaces an existing entry (false then,
// with errno EEXIST).
bool LinkUnnamedFile(int fd, const std::string& target);
// The same for the name `name` in the open folder `folderFd` (AT_FDCWD: `name` is a path).
bool LinkUnnamedFileAt(int fd, int folderFd, const std::string& name);

// Completes a copy written into `out`: the source's modification time and permissions (as
// Windows' CopyFile keeps them), a check that it holds the source's whole size, and with
// `syncData` its data flushed to the disk. `placed` receives the copy's status.
bool FinishCopy(int out, const struct stat& sourceSt, bool syncData, struct stat& placed);

// The same without the copy's status, for copies nobody checks later: the size check is made on
// the `copied` byte count, and the permissions are looked at only when they may differ from the
// source's. `keptBits` holds the permission bits known to survive a file's creation in the
// destination folder (the umask or a default ACL may take some away); it learns from each copy.
bool FinishCopy(int out, const struct stat& sourceSt, std::int64_t copied, mode_t& keptBits);

}  // namespace quarvel::platform
