// The Windows path model of the library on this host.
//
// The library speaks Windows paths ("C:\dir\file.txt", "\" or "/" as separators). Drive C: is
// the host root; further drive letters come from the drive table (CD/DVD mounts of the host,
// plus the entries of the environment variable QUARVEL_DRIVES). Host paths ("/home/...") are
// accepted on input too. Lookup ignores case where no exact match exists, as on Windows.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

// Windows drive-type numbers.
enum DriveType : int {
  kDriveUnknown = 0,
  kDriveNoRootDir = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdrom = 5,
  kDriveRamdisk = 6,
};

struct Drive {
  char letter = 'C';     // upper case
  std::string hostRoot;  // host folder of the drive's root, without final "/" ("" for "/")
  int type = kDriveFixed;
};

// The drive table, sorted by letter: C: is the host root; CD/DVD mounts of
// /proc/self/mountinfo (iso9660, udf, or a /dev/sr* source) take D:, E:, ... in mount order;
// QUARVEL_DRIVES="D=/media/disc,cdrom;E=/mnt/stick,removable" adds or replaces entries
// (types: removable, fixed, remote, cdrom, ramdisk; fixed when omitted).
std::vector<Drive> DriveTable();

// The drive of a letter (either case), or nullptr-like empty optional: false when none.
bool FindDrive(char letter, Drive& drive);

// Host path of a Windows or host path, resolved against the current directory and matched
// case-insensitively where the exact name does not exist. Components that do not exist keep
// the case given. An empty text when the path names no drive of the table, or is empty.
std::string HostPath(const UnicodeString& path);

// Host path of `relative` (a Windows path of folder names, "\" or "/" between them) below the
// host folder `hostFolder`, which is taken byte for byte; the components below it are matched
// case-insensitively where the exact name does not exist. No final "/".
std::string HostPathBelow(const std::string& hostFolder, const UnicodeString& relative);

// The file primitives call this after creating an entry, so that the folder listings kept for
// the case-insensitive lookup stay current without reading the folder again.
void NoteHostEntryCreated(const std::string& hostPath);

// A resolved host path, and whether something (a file, folder or link) exists there.
struct ResolvedPath {
  std::string host;
  bool exists = false;
};
// HostPath, telling as well whether the path names an existing entry (saves the caller a
// second look at the disk).
ResolvedPath ResolveHostPath(const UnicodeString& path);
ResolvedPath ResolveHostPath(const UnicodeString& path, bool lookAtDisk);

// The host path as written, without looking at the disk (no case matching): the cheap first
// try of an operation that falls back on HostPath when the name is not found.
std::string LexicalHostPath(const UnicodeString& path);

// Windows form of a host path: the drive whose root holds it (the deepest one), then the rest
// with "\" separators. "/opt/velumo" gives "C:\opt\velumo".
UnicodeString WindowsPath(const std::string& hostPath);

// Lexical split helpers on Windows paths ("\" and "/" both separate).
bool IsSeparator(char16_t c);
// The part after the last separator or drive colon.
UnicodeString FileNamePart(const UnicodeString& path);
// The part up to and including the last separator or drive colon.
UnicodeString FolderPart(const UnicodeString& path);

// Current directory, kept per drive as Windows does. The process's working directory is the
// current drive's one. Answers in Windows form without final separator (but "C:\" for a root).
UnicodeString CurrentDirectory();
char CurrentDriveLetter();
// The current directory of a drive ("X:\" when the drive was never made current); empty
// when the drive does not exist.
UnicodeString CurrentDirectoryOfDrive(char letter);
// Makes a folder the current directory (and its drive the current drive). False when the
// folder does not exist.
bool SetCurrentDirectory(const UnicodeString& path);

// The full form of a path, as GetFullPathName gives it: resolved against the current directory
// (of its drive), "." and ".." components removed, "/" turned into "\". Lexical: the case given
// is kept and nothing needs to exist. A host path ("/home/...") comes back in Windows form.
// Empty for an empty path.
UnicodeString FullPathName(const UnicodeString& path);

// Full Windows path of the running executable.
UnicodeString ExecutablePath();

// The host's temporary folder in Windows form, with a final "\".
UnicodeString TemporaryFolder();

}  // namespace quarvel::platform
