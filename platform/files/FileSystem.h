// File primitives of the host, on Windows paths (see Paths.h), with Windows semantics where the
// library relies on them: attributes, read-only files that cannot be deleted or overwritten,
// renames that never replace an existing file, and wildcard enumeration.
//
// Attributes on this host: directory 0x10; read-only 0x01 when the owner has no write
// permission; hidden 0x02 for a name that starts with "."; archive 0x20 for every file that is
// not a folder; normal 0x80 when none applies; 0x400 (reparse point) for a symbolic link.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Types.h"

namespace quarvel::platform {

constexpr std::uint32_t kAttrReadOnly = 0x01;
constexpr std::uint32_t kAttrHidden = 0x02;
constexpr std::uint32_t kAttrSystem = 0x04;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kAttrReparsePoint = 0x400;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;
// The enumeration mask that selects every kind of entry: hidden, system, read-only, archive
// and folders.
constexpr std::uint32_t kAttrEveryEntry = 0x1FF;

// One entry met by EnumerateDirectory. Attributes and size are read from the disk only when
// asked for.
class DirectoryEntry {
 public:
  DirectoryEntry(int folderFd, const char* hostName, unsigned char direntType);

  // Name as stored on the host (UTF-8), and as UTF-16.
  const char* hostName() const { return hostName_; }
  UnicodeString name() const { return Utf8ToUnicode(hostName_); }
  bool isDots() const;  // "." or ".."
  // A folder, or a link to a folder.
  bool isDirectory() const;
  bool isLink() const { return direntType_ == kLinkType; }
  std::uint32_t attributes() const;
  std::uint64_t size() const;

 private:
  static constexpr unsigned char kLinkType = 10;  // DT_LNK
  void load() const;

  int folderFd_;
  const char* hostName_;
  mutable unsigned char direntType_;
  mutable bool loaded_ = false;
  mutable std::uint32_t attributes_ = 0;
  mutable std::uint64_t size_ = 0;
};

// Enumerates a folder the way FindFirstFile does: `pattern` is a folder followed by a
// wildcard mask ("C:\dir\*.*"; "*" any run, "?" one character, case-insensitive; "*.*" also
// matches names without a dot), which applies to folders too. The attribute mask selects:
// plain files always, folders when it has 0x10, hidden entries only when it has 0x02
// (kAttrEveryEntry: everything). "." and ".." are reported like Windows reports them. `visit`
// returns false to stop. Entries come in the file system's order. False when the folder cannot be
// read.
bool EnumerateDirectory(const UnicodeString& pattern, std::uint32_t attributeMask,
                        const std::function<bool(const DirectoryEntry&)>& visit);

// True when a Windows wildcard mask matches a name (case-insensitive).
bool MatchesMask(const UnicodeString& name, const UnicodeString& mask);

// Existence: a file (links followed, folders excluded); a folder (links followed; a final
// separator is accepted).
bool FileExists(const UnicodeString& path);
bool DirectoryExists(const UnicodeString& path);

// Attributes of a file or folder, kInvalidAttributes when it does not exist.
std::uint32_t GetAttributes(const UnicodeString& path);
// Sets read-only (0x01) on or off; 0x80 (normal) clears it. Other bits cannot change here.
bool SetAttributes(const UnicodeString& path, std::uint32_t attributes);

// Copies a file's bytes, modification time and permissions, as CopyFile does. The copy is
// written to a temporary file beside the target and renamed into place when complete, so the
// target is never half-written. With failIfExists an existing target makes it fail; otherwise
// it replaces the target unless that target is read-only. With syncData, the data reach the
// disk before the rename.
bool CopyFile(const UnicodeString& from, const UnicodeString& to, bool failIfExists,
              bool syncData = false);

// Copies a file's bytes only, as a stream copy does: the target is created (or its content
// replaced) with default permissions and new times. Refuses to copy a file onto itself; an
// incomplete target is removed.
bool CopyFileContents(const UnicodeString& from, const UnicodeString& to);

// Size of what a path names (links followed): a file's byte count, 0 for a folder; -1 when it
// does not exist.
std::int64_t PathSize(const UnicodeString& path);

// Renames or moves a file or folder on the same file system; fails when the target exists.
bool RenameEntry(const UnicodeString& from, const UnicodeString& to);
// The same on host paths, in one step that never replaces: false with errno EEXIST when `to`
// exists, even when it appears just before the rename.
bool RenameHostNoReplace(const std::string& from, const std::string& to);

// Deletes a file (or a link); fails on a folder or a read-only file.
bool DeleteFile(const UnicodeString& path);

// Creates a folder and every missing parent; true when the folder exists afterwards.
bool CreateDirectories(const UnicodeString& path);
// Creates one folder; fails when it exists or its parent does not.
bool CreateDirectory(const UnicodeString& path);
// Removes an empty folder (or a link to a folder, which it removes itself).
bool RemoveDirectory(const UnicodeString& path);

// True when two paths name the same file on disk (same device and inode).
bool IsSameFile(const UnicodeString& a, const UnicodeString& b);

}  // namespace quarvel::platform
