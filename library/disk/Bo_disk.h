// Bo_disk: the disk and file utilities of the library.
//
// Paths are Windows paths (see platform/files/Paths.h for how they map to the host). Failures come
// back as results (false, 0, -1, an empty text); no function lets an exception reach its
// caller unless its comment says so. The process-wide caches named below belong to the GUI
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/Types.h"
#include "platform/desktop/SpecialFolders.h"
#include "platform/session/WindowMessages.h"

// ---------------------------------------------------------------------------------------------
// Path normalisation and existence tests
// ---------------------------------------------------------------------------------------------

// Switch of the existence cache of FichierExiste (initially false).
extern bool GL_useFichierExisteCache;

// Appends "\" unless the text already ends in a separator. The buffer form knows only "\" and
// writes at most strlen(path) + 2 bytes; the string forms accept "\" and "/", and give "\" for
// an empty path.
char* AjouteSlashSiNecessaire(char* path);
UnicodeString AjouteSlashSiNecessaire(const UnicodeString& path);
AnsiString AjouteSlashSiNecessaire(const AnsiString& path);

// Removes one final separator: "\" only for the buffer form, "\" or "/" for the string form.
// The buffer form writes at most one byte, within strlen(path).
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

// Asks, in a modal confirmation dialog, whether the file may be overwritten (string-table
// entries 52 and 53 around the name). First form: Yes, No and Cancel; true only for Yes.
// Second form: Yes, No, Cancel, No to all and Yes to all; the answer's code (6, 7, 2, 9, 10).
// Its bool argument is not consulted.
bool ConfirmationEcrasement(const AnsiString& fileName);
int ConfirmationEcrasement(const AnsiString& fileName, bool notConsulted);

// ---------------------------------------------------------------------------------------------
// Folder walks and recursive operations
// ---------------------------------------------------------------------------------------------
// Walks of folder trees. Every walk adds a final "\" to the folder path when it has none, takes
// entries in the file system's order (hidden ones included) and never descends into a link to
// a folder. A folder that cannot be read contributes nothing; nothing here throws.

// True when a bare folder name is kit content: its upper-case form (Windows-1252 letters,
// accented ones included) contains "16A" or "KIT", equals "MES GABARITS", or contains both
// "MINI" and "ALBUM"; or the name is exactly "Mes Modèles" (case-sensitive).
bool IsDirectoryToTransfert(const AnsiString& name);

// Number of entries in the tree: files and folders at all depths, or files alone.
int CountFileAndDirInDirectory(AnsiString folder, bool filesOnly);

// Number of entries whose extension (from the last ".", upper-cased) occurs in the upper-cased
// `extensions` text, scrambled names ("c_...") excepted. Folders are counted like files when
// their name matches; with `topLevelOnly` the walk does not descend.
int CountFileAndDirInDirectoryExtended(AnsiString folder, bool topLevelOnly, AnsiString extensions);

// Number of subfolders at all depths (links to folders count, but are not entered).
int CountDirInDirectory(AnsiString folder);

// Total bytes of the files of the tree, as a 64-bit count.
std::int64_t SizeOfDirectory(AnsiString folder);

// Copies (or, with `move`, renames) the entries of `source` matching `mask` into `target`,
// which is created with its parents when missing (0 when that fails). Subfolders are visited
// only when their own name matches the mask. `progress`, when given, is incremented for every
// entry before it is handled; a non-zero `*cancel` stops every level after the entry in hand.
// Pending interface messages are processed after each entry. Result: files copied or moved.
// A target that is the source or lies inside it is never walked into, so the copy ends; links
// to folders are neither entered nor copied.
int CopyDirectory(AnsiString source, AnsiString target, bool move, int* progress, int* cancel,
                  AnsiString mask);

// Deletes everything in the folder (read-only and hidden files included; a link is removed
// itself, never what it points to), then with `removeFolder` the folder itself: the result is
// whether that removal succeeded. Without it the result is true. A folder path that is itself a
// link is only unlinked (with `removeFolder`) or left alone.
bool DeleteDirectoryRecursif(AnsiString folder, bool removeFolder);

// The bare names of the entries of `folder` matching `mask` that are not folders, unsorted, in
// a new list the caller owns. Never recursive.
std::unique_ptr<TStringList> ListFilesDirectory(AnsiString folder, AnsiString mask);

// True when for one element of the "|"-separated `types` list (trimmed, then its first
// character and last six characters dropped, leaving a content name N) the folder holds an
// entry matching N.gw\N.* (a file, or a folder that is not hidden).
bool ExisteFichiersTypes(const AnsiString& folder, const AnsiString& types);

// ---------------------------------------------------------------------------------------------
// File integrity digests
// ---------------------------------------------------------------------------------------------
//
// A digest text is the 16 MD5 bytes as 32 lower-case hexadecimal digits. Md5FromFile keeps
// every digest it computes in a process-wide cache, keyed by the path text exactly as passed
// (two texts naming one file are two keys) and never emptied: a file changed after its first
// digest keeps its old digest until asked with `recompute`. Files are read in large blocks; a
// file that cannot be opened or read to its end gives the empty text and stores nothing.

#include "library/disk/Md5.h"

// Digest text of a file's content, from the cache unless `recompute` or not yet computed.
// Empty when FichierExiste (on the path as 8-bit text) answers false, or the file cannot be
// opened or read to its end.
UnicodeString Md5FromFile(const UnicodeString& path, bool recompute);

// The digest text of Md5FromFile, followed with `appendExtension` by the file name's extension
// (from its last "." on): ".jpeg" in any case becomes ".jpg", ".tiff" in any case ".tif",
// others stay as written. A missing file gives the extension alone.
UnicodeString IntegriteFichier(const UnicodeString& path, bool appendExtension, bool recompute);

// Fills the digest cache for the files of a folder (and its subfolders unless `topLevelOnly`;
// links to folders are not followed) whose extension, dot included, occurs in `extensions`
// (case-sensitive substring test, e.g. ".jpg|.png") and whose name is not scrambled
// (IsFileNameCrypted). Compares nothing; always true, also for a missing folder.
bool CompareMd5LocalAndStore(AnsiString folder, bool topLevelOnly, AnsiString extensions);

// Digest text of a text's characters taken as their UTF-8 bytes (one byte per character for
// 7-bit text; U+00E9 gives the two bytes C3 A9; an unpaired surrogate counts as U+FFFD).
UnicodeString Md5FromString(const UnicodeString& text);

// True when every element of a "|"-separated list (taken as is, not trimmed) names an existing
// file (FichierExiste); stops at the first missing one. An empty list gives true.
bool IsAllFilesExists(const AnsiString& files);

// True when both files' packed modification stamps (GetFileDateAndTime) can be read and are
// equal: both were last modified within the same two-second step, local time.
bool IsSameDateAndTime(char* first, char* second);

// ---------------------------------------------------------------------------------------------
// Environment, other instances and packaged resources
// ---------------------------------------------------------------------------------------------
// Where the program stands: its virtual-store folder, special folders, another running
// instance of it, the partner logo and the packaged resources.

// The program folder's virtual-store path: the local application-data folder, "\VirtualStore",
// then the executable's folder without its drive ("C:\opt\app" gives
// "...\VirtualStore\opt\app\"). Ends in "\".
AnsiString GetVirtualStore();

// The folder service's answer for a key (see GetSpecialFolderPath) with one final separator
// removed; empty for a key it does not know.
UnicodeString GetWindowsFolderPath(const UnicodeString& key, bool create);

// True when another process runs from an executable of the same file name as this one
// (exact, case-sensitive comparison of name and extension).
bool SearchProcessVO();

// Globals of the other-instance window search: the process searched and the last window of
// class "TFormMain" found in it (0 when none).
extern std::uint32_t IDProcessSearch;
extern quarvel::platform::WindowHandle HWindowFind;

// Hands a text to the main window (class "TFormMain") of the first other instance found: the
// text goes into the global atom table and message 0x400 is posted with the atom as first
// parameter, 0 as second; the receiver reads and deletes the atom. False when that instance has
// no such window, the text makes no atom (empty, over 255 characters) or the post fails (the
// atom is then deleted again).
bool SendMessageOtherVO(const UnicodeString& text);

// Reads section "LOGO", keys "TEXT", "URL" and "IMAGE" of "InfoLogo.ini" in the program folder
// (Windows INI rules: names ignore case, values trimmed, one pair of enclosing quotes removed;
// lines beyond 200 characters are cut). Then makes the program folder the current directory and
// turns a non-empty image path into a full path (relative ones from the program folder). A
// missing file or key gives empty texts.
void GetInfoLogoPartenaire(AnsiString& text, AnsiString& address, AnsiString& image);

// Runs the packaged resource archive base + "\Archive\applicationdata.exe" with the arguments
// "-p<password>", "-o<target host folder>", "-y", ">", "nul" (no shell: each is one argument,
// whatever blanks it holds) and waits for it. Only when it ran and exited with status 0 is the
// "\Archive\" folder deleted, and the result true; otherwise everything stays and the result
// is false. The password comes from quarvel::ResourceArchivePassword() and never appears in a
// log, an error text or the terminal.
bool ExtractRessourcesDeluxe(UnicodeString base, UnicodeString target);

namespace quarvel {
// The archive password: the value "ArchivePassword" of the settings store's key
// HKEY_CURRENT_USER\Software\Quarvel\Resources when set and not empty, else the shipped one.
AnsiString ResourceArchivePassword();
}  // namespace quarvel

// ---------------------------------------------------------------------------------------------
// Drives and low-level file helpers
// ---------------------------------------------------------------------------------------------
//
// Drives are the letters of the drive table (platform/files/Paths.h); the current drive is the one
// that holds the current directory, and each drive keeps its own current directory, as on
// Windows. Paths are NUL-terminated 8-bit texts of at most 259 characters; a longer one fails.
// Stamps and dates are in local time.

#include <cstdio>

// The packed modification stamp of the FAT file system, from the least significant bit. Years
// count from 1980; seconds are in steps of two.
struct ftime {
  unsigned ft_tsec : 5;   // seconds / 2
  unsigned ft_min : 6;    // minutes
  unsigned ft_hour : 5;   // hours
  unsigned ft_day : 5;    // day of the month, from 1
  unsigned ft_month : 4;  // month, from 1
  unsigned ft_year : 7;   // years since 1980
};

// Upper-case letter of the current drive; 0 when the current directory cannot be read.
char GetDrive();

// Makes a drive current (letter in either case), in the folder it stood in when it was last
// left. False for a letter that is not a drive or a drive that cannot be entered.
bool SetDrive(char letter);

// True when the drive can be made current; the current drive and folder stay as they were.
bool IsDriveExist(char letter);

// True when no file can be created in the drive's current directory. The test creates a new
// file of its own, with a unique name (never an existing one), and deletes only that file.
bool IsDriveWriteProtected(char letter);

// Free bytes available on the drive; 0 for a missing drive. 4 GiB or more gives 0xFFFFFFFF,
// the largest count the result can hold (never a wrapped, smaller count).
std::uint32_t PlaceDisponibleUnite(char letter);

// Writes the current directory into `buffer` (at most 261 bytes), with a final "\" and
// in upper case (ASCII letters): C:\Work gives C:\WORK\. False, leaving the buffer alone,
// when the directory cannot be read or is longer than 259 characters.
bool GetCurDir(char* buffer);

// Writes the current directory into `buffer` (at most 261 bytes) as stored, without a
// final separator except at a root ("C:\Work", "C:\"), and returns the buffer. An empty text
// when the directory cannot be read or is longer than 260 characters.
char* current_directory(char* buffer);

// True when the path (one final "" allowed) names an existing folder.
bool IsDirExist(char* path);

// Creates one folder (no parents; one final "" allowed). True when it exists already or was
// created; false when its parent is missing.
bool CreateDir(char* path);

// Removes an empty folder (one final "" allowed); true on success.
bool RemoveDir(const char* path);

// Deletes every file that matches a wildcard mask ("*.tmp", "C:\dir\*.bak"), hidden and
// read-only files included, folders never, in the folder the mask names (the current
// directory for a bare mask). After a failed deletion no further file is deleted. True when
// every deletion succeeded, also when nothing matched.
bool CleanDir(char* mask);

// Reads a file's packed modification stamp (local time; a time before 1980 reads as
// 1980-01-01 00:00:00, one after 2107 as 2107-12-31 23:59:58). False when FichierExiste
// answers false or the file cannot be opened for reading.
bool GetFileDateAndTime(char* path, struct ftime* stamp);

// Sets a file's modification time from a packed stamp (local time). False when FichierExiste
// answers false, the file cannot be opened for writing, or the stamp names no valid date.
bool SetFileDateAndTime(char* path, struct ftime* stamp);

// Length of an open stream's file in bytes; the stream's position is kept. -1 when the
// stream is null or cannot seek; 0x7FFFFFFF for a file of 2 GiB or more.
std::int32_t FileSize(FILE* stream, int unused);

// Index of the last whole record of an open stream's file when records of `recordSize` bytes
// are numbered from 0: an empty file gives -1, a trailing partial record does not count.
// -1 for a record size of 0 or less, or a stream whose length cannot be read.
std::int32_t CalculNbEnregMax(FILE* stream, int recordSize);

// Flushes a stream to the system and brings its file's size and entry up to date while the
// stream stays open. 0 on success, -1 on failure (a failed flush included).
int flush(FILE* stream);

// Unix time of a date's midnight: the whole day number (truncated toward zero) minus 25569,
// times 86400. Outside the 32-bit range (from 2038-01-20 on, or before 1901-12-14) the result
// saturates at the nearest 32-bit limit; a date that is not a number gives 0.
std::int32_t DateTimeToUnix(TDateTime date);

// Date at midnight of a Unix time's day: seconds / 86400 truncated toward zero, plus 25569.
TDateTime UnixToDateTime(std::int32_t seconds);

// Last modification of the running executable (local time, two-second steps); 0 (1899-12-30)
// when it cannot be read.
TDateTime GetDateExe();
