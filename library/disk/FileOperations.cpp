// Single-file operations: path text, queries, copies, renames, deletes and the trash.
#include <cstdint>
#include <limits>
#include <vector>

#include "library/disk/Bo_disk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/desktop/Trash.h"

namespace fs = quarvel::platform;
using quarvel::AnsiToUnicode;
using quarvel::DropFichierExisteCacheEntry;
using quarvel::UnicodeToAnsi;

namespace {

// Result codes of the shell's file operation that WinRemoveFiles reports.
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kInvalidFiles = 0x7C;
// The shell call takes at most this many characters of the list.
constexpr std::size_t kRemoveListLimit = 13000;

// Strips every leading backslash, not just one: "\\\\srv\\a" gives "srv\\a", and a text made only
// of backslashes gives an empty result.
template <typename Text>
Text WithoutFrontBackslashes(const Text& text) {
  std::size_t count = 0;
  while (count < text.size() && text[count] == '\\')
    ++count;
  return text.substr(count);
}

bool HasWildcard(const UnicodeString& text) {
  return text.find_first_of(u"*?") != UnicodeString::npos;
}

// The paths of a "|"-separated list as the shell sees them once the bars became NULs: the
// list ends at the first empty element. A path cut by the length limit is dropped, so that a
// shortened name can never designate another file.
std::vector<AnsiString> RemoveListPaths(const AnsiString& list) {
  // With the 13000 limit, a list whose character at index 13000 is a bar is cut exactly at an
  // element boundary; otherwise the partial last element is cut back to the last bar, and with no
  // bar at all nothing is kept.
  AnsiString kept = list.substr(0, kRemoveListLimit);
  if (list.size() > kRemoveListLimit && list[kRemoveListLimit] != '|') {
    const auto bar = kept.rfind('|');
    kept = bar == AnsiString::npos ? AnsiString() : kept.substr(0, bar);
  }
  std::vector<AnsiString> paths;
  std::size_t start = 0;
  while (start < kept.size()) {
    const auto bar = kept.find('|', start);
    const std::size_t end = bar == AnsiString::npos ? kept.size() : bar;
    // An empty element ends the list, so "a||b" yields only "a" and a leading bar yields no paths.
    if (end == start) break;
    paths.push_back(kept.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

// Moves what one element of the list names; 0 or the first failure's code.
int TrashOnePath(const AnsiString& path, bool filesOnly) {
  const UnicodeString wide = AnsiToUnicode(path);
  // Without a wildcard in the file-name part the element names one entry; a path whose attributes
  // cannot be read reports kFileNotFound.
  if (!HasWildcard(fs::FileNamePart(wide))) {
    if (fs::GetAttributes(wide) == fs::kInvalidAttributes) return kFileNotFound;
    DropFichierExisteCacheEntry(path);
    return fs::MoveToTrash(wide) ? 0 : kAccessDenied;
  }
  // Collect first: the folder changes under the enumeration otherwise.
  std::vector<UnicodeString> matches;
  // When filesOnly is set the directory bit is removed from the mask, so matching folders are left
  // alone.
  const std::uint32_t mask = filesOnly ? 0x1FF & ~fs::kAttrDirectory : 0x1FF;
  const UnicodeString folder = fs::FolderPart(wide);
  const bool readable = fs::EnumerateDirectory(wide, mask, [&](const fs::DirectoryEntry& entry) {
    if (!entry.isDots()) matches.push_back(folder + entry.name());
    return true;
  });
  // A pattern whose folder cannot be enumerated is reported as not found, even when nothing would
  // have matched.
  if (!readable) return kFileNotFound;
  int result = 0;
  for (const UnicodeString& match : matches) {
    DropFichierExisteCacheEntry(UnicodeToAnsi(match));
    // The first failure's code is kept, but the remaining matches are still moved to the trash.
    if (!fs::MoveToTrash(match) && result == 0) result = kAccessDenied;
  }
  return result;
}

// The renames of RenameDirectory; `guard` is the top target, never walked into.
int RenameTree(const UnicodeString& source, const UnicodeString& target,
               const UnicodeString& guard) {
  // The target is created before the walk; failing that, the whole subtree returns -1, which the
  // caller's total ignores.
  if (!RepertoireExiste(target) && !fs::CreateDirectories(target)) return -1;
  struct Entry {
    UnicodeString name;
    bool folder;
  };
  std::vector<Entry> entries;
  fs::EnumerateDirectory(source + u"*", 0x1FF, [&](const fs::DirectoryEntry& entry) {
    // Links to folders are stored as non-folders, so they are renamed as single entries instead of
    // being walked.
    if (!entry.isDots()) entries.push_back({entry.name(), entry.isDirectory() && !entry.isLink()});
    return true;
  });
  int total = 0;
  for (const Entry& entry : entries) {
    const UnicodeString from = source + entry.name;
    const UnicodeString to = target + entry.name;
    if (entry.folder) {
      // Skipping the guard keeps a target nested inside the source from being enumerated and moved
      // into itself.
      if (fs::IsSameFile(from, guard)) continue;
      const int moved = RenameTree(from + u'\\', to + u'\\', guard);
      if (moved > 0) total += moved;
    } else {
      DropFichierExisteCacheEntry(UnicodeToAnsi(from));
      DropFichierExisteCacheEntry(UnicodeToAnsi(to));
      // Every file entry handed to RenameEntry is counted in total, since its result is not
      // checked.
      fs::RenameEntry(from, to);
      ++total;
    }
  }
  // The source folder is removed last, after its entries were moved out.
  fs::RemoveDirectory(source);
  return total;
}

}  // namespace

UnicodeString RemoveFrontBackslash(const UnicodeString& text) {
  return WithoutFrontBackslashes(text);
}

AnsiString RemoveFrontBackslash(const AnsiString& text) {
  return WithoutFrontBackslashes(text);
}

// Collapses each run of backslashes to one: "C:\\\\a\\\\\\b" becomes "C:\\a\\b", and a leading
// "\\\\" also becomes a single backslash.
UnicodeString FormatPathSiDoubleSlash(UnicodeString path) {
  UnicodeString out;
  out.reserve(path.size());
  for (const char16_t c : path) {
    if (c == u'\\' && !out.empty() && out.back() == u'\\') continue;
    out.push_back(c);
  }
  return out;
}

// No short-name conversion is done: an existing path is returned as given and a missing one as an
// empty string.
AnsiString GetShortPathNameA(const AnsiString& path) {
  if (path.empty()) return {};
  return fs::GetAttributes(AnsiToUnicode(path)) == fs::kInvalidAttributes ? AnsiString() : path;
}

// Each file's extension, dot included, is looked up as a substring of extensions,
// case-sensitively: "photo.png" matches ".jpg;.png". Returning !found stops the enumeration at the
// first match, so found ends true once any file or subfolder matched.
bool TypeFileExist(const AnsiString& extensions, const AnsiString& folder, bool recursive) {
  bool found = false;
  fs::EnumerateDirectory(
      AnsiToUnicode(folder + "*.*"), 0x1FF, [&](const fs::DirectoryEntry& entry) {
        if (entry.isDots()) return true;
        const AnsiString name = quarvel::Utf8ToAnsi(entry.hostName());
        if (entry.isDirectory()) {
          if (recursive && !entry.isLink()) {
            found = TypeFileExist(extensions, folder + name + "\\", true);
          }
        } else {
          const auto dot = name.rfind('.');
          found = dot != AnsiString::npos && extensions.find(name.substr(dot)) != AnsiString::npos;
        }
        return !found;
      });
  return found;
}

// Missing paths and sizes beyond int give -1: a 3 GB file reports -1, not a wrapped value.
int GetFileSize(const AnsiString& path) {
  const std::int64_t size = fs::PathSize(AnsiToUnicode(path));
  if (size < 0 || size > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(size);
}

// The cache entry is dropped before deletion so a later FichierExiste cannot report the removed
// file; resetting attributes to normal clears read-only so DeleteFile can succeed.
bool RemoveFile(const AnsiString& path) {
  try {
    DropFichierExisteCacheEntry(path);
    const UnicodeString wide = AnsiToUnicode(path);
    const std::uint32_t attributes = fs::GetAttributes(wide);
    // A link's permissions are those of its target, which must stay as it is.
    if (attributes != fs::kInvalidAttributes && !(attributes & fs::kAttrReparsePoint)) {
      fs::SetAttributes(wide, fs::kAttrNormal);
    }
    return fs::DeleteFile(wide);
  } catch (...) {
    return false;
  }
}

bool CopieFichier(const AnsiString& source, const AnsiString& target, bool failIfExists) {
  try {
    DropFichierExisteCacheEntry(target);
    return fs::CopyFile(AnsiToUnicode(source), AnsiToUnicode(target), failIfExists);
  } catch (...) {
    return false;
  }
}

// An existing target is moved to the trash through WinRemoveFiles rather than deleted, and its
// result is not checked before the contents are copied.
bool QuarvelCopyFile(const AnsiString& source, const AnsiString& target, bool overwrite) {
  try {
    if (!FichierExiste(source)) return false;
    const UnicodeString from = AnsiToUnicode(source);
    const UnicodeString to = AnsiToUnicode(target);
    // Moving the target to the trash would take the source with it.
    if (fs::IsSameFile(from, to)) return false;
    if (FichierExiste(target)) {
      if (!overwrite) return false;
      WinRemoveFiles(target, false);
    }
    DropFichierExisteCacheEntry(target);
    return fs::CopyFileContents(from, to);
  } catch (...) {
    return false;
  }
}

bool RenommerFichier(const AnsiString& oldPath, const AnsiString& newPath) {
  try {
    DropFichierExisteCacheEntry(oldPath);
    DropFichierExisteCacheEntry(newPath);
    return fs::RenameEntry(AnsiToUnicode(oldPath), AnsiToUnicode(newPath));
  } catch (...) {
    return false;
  }
}

// Every element is processed even after a failure; the first nonzero code is returned, an empty
// list gives kInvalidFiles and an exception gives kAccessDenied.
int WinRemoveFiles(const AnsiString& paths, bool filesOnly) {
  try {
    const std::vector<AnsiString> list = RemoveListPaths(paths);
    if (list.empty()) return kInvalidFiles;
    int result = 0;
    for (const AnsiString& path : list) {
      const int code = TrashOnePath(path, filesOnly);
      if (result == 0) result = code;
    }
    return result;
  } catch (...) {
    return kAccessDenied;
  }
}

// All attributes are replaced by normal, so hidden, system and archive bits go too, not only
// read-only.
bool RemoveReadonlyAttr(const UnicodeString& path) {
  try {
    if (fs::GetAttributes(path) == fs::kInvalidAttributes) return false;
    return fs::SetAttributes(path, fs::kAttrNormal);
  } catch (...) {
    return false;
  }
}

// Both paths get a trailing separator so entry names join directly; the target is created first so
// IsSameFile compares two existing folders, and the same folder returns 0.
int RenameDirectory(UnicodeString source, UnicodeString target) {
  try {
    source = AjouteSlashSiNecessaire(source);
    target = AjouteSlashSiNecessaire(target);
    if (!RepertoireExiste(target) && !fs::CreateDirectories(target)) return -1;
    if (fs::IsSameFile(source, target)) return 0;
    return RenameTree(source, target, target);
  } catch (...) {
    return -1;
  }
}

// Deletes only the folder's own files whose names contain "Data", case-sensitively, such as
// "UserData.bin"; subfolders are not entered and deletion failures are ignored.
void DeleteDataFile(const UnicodeString& folder) {
  try {
    const UnicodeString normalised = AjouteSlashSiNecessaire(folder);
    std::vector<AnsiString> doomed;
    fs::EnumerateDirectory(normalised + u"*", 0x1FF, [&](const fs::DirectoryEntry& entry) {
      const UnicodeString name = entry.name();
      if (!entry.isDots() && !entry.isDirectory() && name.find(u"Data") != UnicodeString::npos) {
        doomed.push_back(UnicodeToAnsi(normalised + name));
      }
      return true;
    });
    for (const AnsiString& path : doomed)
      RemoveFile(path);
  } catch (...) {
  }
}
