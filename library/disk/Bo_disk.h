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
