// Drive-level services of the host: the drive list, a drive's type, making a drive current
// and asking for its free space.
//
// Drives are those of the drive table (Paths.h). The current directory is kept per drive, as
// Windows keeps it: leaving a drive remembers where it stood, coming back returns there.
#pragma once

#include <cstdint>

namespace quarvel::platform {

// Makes a drive of the table current (letter in either case), in the folder it stood in when
// it was last left; its root the first time, or when that folder has gone meanwhile. False
// for a letter that is not in the table or a drive whose root cannot be entered.
bool SetCurrentDrive(char letter);

// Bytes available to this user on the file system that holds the drive's root (the host's
// filesystem statistics). False for a letter not in the table or a root that cannot be asked.
bool DriveFreeBytes(char letter, std::uint64_t& bytes);

// The drive list as GetLogicalDriveStrings gives it: the roots of the drive table in letter
// order ("C:\", "D:\", ...), each followed by a zero character, the list ended by an extra
// zero. Writes it into `buffer` when it fits in `bufferLength` characters and returns its
// length without the final zero; when it does not fit, returns the length the buffer would
// need and writes nothing.
unsigned LogicalDriveStrings(unsigned bufferLength, char* buffer);

// The Windows drive type (2 removable ... 5 CD/DVD ... 6 RAM disk) of a root such as "D:\";
// 1 (no such root) for a drive the table does not hold.
int DriveTypeOf(const char* root);

}  // namespace quarvel::platform
