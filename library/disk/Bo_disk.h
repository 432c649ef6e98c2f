// Bo_disk: the disk and file utilities of the library.
//
// Paths are Windows paths (see platform/Paths.h for how they map to the host). Failures come
// back as results (false, 0, -1, an empty text); no function lets an exception reach its
// caller unless its comment says so. The process-wide caches named below belong to the GUI
// thread.
#pragma once

#include <cstdint>

#include "platform/SpecialFolders.h"
#include "platform/Types.h"

// ---------------------------------------------------------------------------------------------
// Path normalisation and existence tests
// ---------------------------------------------------------------------------------------------

// Switch of the existence cache of FichierExiste (initially false).
extern bool GL_useFichierExisteCache;

// Appends "\" unless the text already ends in a separator. The buffer form knows only "\" and
// needs room for one more character; the string forms accept "\" and "/", and give "\" for an
// empty path.
char* AjouteSlashSiNecessaire(char* path);
UnicodeString AjouteSlashSiNecessaire(const UnicodeString& path);
AnsiString AjouteSlashSiNecessaire(const AnsiString& path);

// Removes one final separator: "\" only for the buffer form, "\" or "/" for the string form.
char* SupprimeSlashSiNecessaire(char* path);
AnsiString SupprimeSlashSiNecessaire(const AnsiString& path);

// True when a file (not a folder) exists at the path. With GL_useFichierExisteCache, answers
// are kept per path (byte for byte) until dropped; the first call with the switch off empties
// the cache.
bool FichierExiste(const AnsiString& path);

// True when a folder exists at the path; a final separator is accepted.
bool RepertoireExiste(const UnicodeString& path);

// True when the file name (after the last "\" or ":") is longer than two characters and
// begins with "c_".
bool IsFileNameCrypted(const UnicodeString& path);

namespace quarvel {
// Drops the existence-cache entry of a path (only while the cache switch is on). Every
// operation that changes a file calls it before the change.
void DropFichierExisteCacheEntry(const AnsiString& path);
}  // namespace quarvel

// ---------------------------------------------------------------------------------------------
// File operations
// ---------------------------------------------------------------------------------------------
// Single-file operations. The changing ones drop the existence-cache entries of the paths they
// change before changing anything (RemoveFile its path, CopieFichier and QuarvelCopyFile their
// target, RenommerFichier both paths, WinRemoveFiles each path it moves).

// The text without its leading "\" characters; "/" is kept.
UnicodeString RemoveFrontBackslash(const UnicodeString& text);
AnsiString RemoveFrontBackslash(const AnsiString& text);

// Every run of backslashes shrunk to one, a leading network prefix included.
UnicodeString FormatPathSiDoubleSlash(UnicodeString path);

// The short (8.3) form of a path. The host has no short names: an existing file or folder comes
// back unchanged, a missing one gives "".
AnsiString GetShortPathNameA(const AnsiString& path);

// True when the folder (which must end in "\"; nothing is added) holds a file whose extension,
// dot included and case as stored, occurs in `extensions` (case-sensitive substring test).
// With `recursive`, subfolders are searched too; links to folders are never followed.
bool TypeFileExist(const AnsiString& extensions, const AnsiString& folder, bool recursive);

// Size of a file in bytes (links followed), 0 for a folder; -1 when it cannot be examined or
// does not fit in 32 bits.
int GetFileSize(const AnsiString& path);

// Deletes a file after making it writable; a link is deleted itself, its target untouched.
bool RemoveFile(const AnsiString& path);

// Copies a file as the system copy does (bytes, modification time, permissions). An existing
// target is replaced unless `failIfExists`, or unless it is read-only.
bool CopieFichier(const AnsiString& source, const AnsiString& target, bool failIfExists);

// A plain byte copy: the target gets new times and default permissions. An existing target
// makes it fail unless `overwrite`, which first moves that target to the trash. Copying a file
// onto itself fails and changes nothing.
bool QuarvelCopyFile(const AnsiString& source, const AnsiString& target, bool overwrite);

// Renames or moves a file or folder; never replaces an existing entry.
bool RenommerFichier(const AnsiString& oldPath, const AnsiString& newPath);

// Moves the "|"-separated paths to the trash (wildcards "*" and "?" allowed in the last part;
// with `filesOnly` they match files only). A named folder goes with everything in it. Only
// the whole paths of the first 13000 characters are handled (a path cut by that limit is left
// alone), and an empty element ends the list. Result: 0 when everything was moved, 2 when a
// named path does not exist, 5 when something could not be moved, 0x7C for an empty list.
int WinRemoveFiles(const AnsiString& paths, bool filesOnly);

// Clears the read-only attribute; false when the path does not exist or it cannot be changed.
bool RemoveReadonlyAttr(const UnicodeString& path);

// Moves the files of a tree into a target tree (created as needed) by renames, then removes
// the emptied source folders. Result: the number of files handed to a rename (failed renames
// included), -1 when the target cannot be created. A target that is the source itself moves
// nothing (0); a target inside the source is left out of the walk. Links are moved as entries,
// never followed.
int RenameDirectory(UnicodeString source, UnicodeString target);

// Deletes the files of one folder (not its subfolders) whose name contains "Data"
// (case-sensitive).
void DeleteDataFile(const UnicodeString& folder);

// ---------------------------------------------------------------------------------------------
// Folder walks and recursive operations
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// File integrity digests
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Environment, other instances and packaged resources
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Drives and low-level file helpers
// ---------------------------------------------------------------------------------------------
