// The list of logical drives as the texture job reads it: roots such as "D:\", each followed
// by a zero character, the whole list ended by an extra zero.
#pragma once

namespace quarvel {

// Writes the drive roots of the drive table, in letter order, into `buffer` when they fit in
// `bufferLength` characters (the roots, their terminators and the final zero). Returns the
// length of the list without the final zero; when that does not fit, returns the length the
// buffer would need and writes nothing.
unsigned LogicalDriveStrings(unsigned bufferLength, char* buffer);

// The Windows drive type (2 removable ... 5 CD/DVD ... 6 RAM disk) of a root such as "D:\";
// 1 (no such root) for a drive the table does not hold.
int DriveTypeOf(const char* root);

}  // namespace quarvel
