// Walks of folder trees: counts, sizes, copies, moves, deletes and listings.
#include <cstdint>
#include <utility>

#include "library/disk/Bo_disk.h"
#include "library/text/Bo_chn1.h"
#include "platform/files/FileSystem.h"
#include "platform/gui/PendingMessages.h"

namespace fs = quarvel::platform;
using quarvel::AnsiToUnicode;

namespace {

// Calls `visit` for each entry of `pattern` (a folder followed by a mask) but "." and "..";
// `visit` returns false to stop.
template <typename Visit>
void ForEachEntry(const AnsiString& pattern, std::uint32_t attributeMask, Visit&& visit) {
  // Dot entries return true so the enumeration goes on without reaching visit; only visit's false
  // stops it.
  fs::EnumerateDirectory(
      AnsiToUnicode(pattern), attributeMask,
      [&visit](const fs::DirectoryEntry& entry) { return entry.isDots() || visit(entry); });
}

// The entry's name in 8-bit form, as it is joined to a path.
AnsiString NameOf(const fs::DirectoryEntry& entry) {
  return quarvel::Utf8ToAnsi(entry.hostName());
}

// A folder that a walk enters: a real folder, not a link to one.
bool IsEnteredFolder(const fs::DirectoryEntry& entry) {
  return entry.isDirectory() && !entry.isLink();
}

bool Contains(const AnsiString& text, const char* part) {
  return text.find(part) != AnsiString::npos;
}

// progress is raised once per visited entry, folders included; a nonzero cancel stops the current
// level, and each parent stops in turn after its child returns.
struct CopyJob {
  bool move;
  int* progress;
  int* cancel;
  AnsiString mask;
  UnicodeString guard;  // the top target: never walked into, so a copy into itself ends
};

// Returns the number of files copied or moved; folders are not counted. The mask applies at every
// level, so subfolders not matching it are not entered.
int CopyTree(AnsiString source, AnsiString target, const CopyJob& job) {
  source = AjouteSlashSiNecessaire(source);
  target = AjouteSlashSiNecessaire(target);
  if (!RepertoireExiste(AnsiToUnicode(target)) && !fs::CreateDirectories(AnsiToUnicode(target))) {
    return 0;
  }
  int done = 0;
  ForEachEntry(source + job.mask, fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
    const AnsiString name = NameOf(entry);
    if (job.progress != nullptr) ++*job.progress;
    if (entry.isDirectory()) {
      // Links to folders are neither copied nor entered, and the guard keeps a target inside the
      // source from being copied again.
      if (!entry.isLink() && !fs::IsSameFile(AnsiToUnicode(source + name), job.guard)) {
        done += CopyTree(source + name, target + name, job);
      }
    } else if (job.move ? RenommerFichier(source + name, target + name)
                        : CopieFichier(source + name, target + name, false)) {
      ++done;
    }
    // Pending interface messages are processed after each entry so a long copy does not freeze the
    // window.
    fs::ProcessPendingMessages();
    return job.cancel == nullptr || *job.cancel == 0;
  });
  return done;
}

}  // namespace

// The name is uppercased for every test but the accented one, which compares the name exactly as
// given; "Kit Noel" and "MiniAlbum2" both qualify.
bool IsDirectoryToTransfert(const AnsiString& name) {
  const AnsiString upper = UpperAnsiString(name, "");
  return Contains(upper, "16A") || Contains(upper, "KIT") || upper == "MES GABARITS" ||
         name == "Mes Mod\xE8les" || (Contains(upper, "MINI") && Contains(upper, "ALBUM"));
}

// Counts files and folders recursively; with filesOnly a folder's own count is taken back but its
// contents still count. Links to folders are counted but not entered.
int CountFileAndDirInDirectory(AnsiString folder, bool filesOnly) {
  folder = AjouteSlashSiNecessaire(folder);
  int count = 0;
  ForEachEntry(folder + "*", fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
    ++count;
    if (entry.isDirectory()) {
      if (filesOnly) --count;
      if (!entry.isLink()) count += CountFileAndDirInDirectory(folder + NameOf(entry), filesOnly);
    }
    return true;
  });
  return count;
}

int CountFileAndDirInDirectoryExtended(AnsiString folder, bool topLevelOnly,
                                       AnsiString extensions) {
  folder = AjouteSlashSiNecessaire(folder);
  const AnsiString wanted = UpperAnsiString(extensions, "");
  int count = 0;
  ForEachEntry(folder + "*", fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
    const AnsiString name = NameOf(entry);
    const AnsiString upper = UpperAnsiString(name, "");
    const auto dot = upper.rfind('.');
    // The extension test is a substring search in the uppercased list, so ".JP" matches ".JPG";
    // folders whose names contain a dot can count too.
    if (dot != AnsiString::npos && wanted.find(upper.substr(dot)) != AnsiString::npos &&
        !IsFileNameCrypted(AnsiToUnicode(name))) {
      ++count;
    }
    if (!topLevelOnly && IsEnteredFolder(entry)) {
      count += CountFileAndDirInDirectoryExtended(folder + name, false, extensions);
    }
    return true;
  });
  return count;
}

// Links to folders are counted but not entered.
int CountDirInDirectory(AnsiString folder) {
  folder = AjouteSlashSiNecessaire(folder);
  int count = 0;
  ForEachEntry(folder + "*", fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
    if (entry.isDirectory()) {
      ++count;
      if (!entry.isLink()) count += CountDirInDirectory(folder + NameOf(entry));
    }
    return true;
  });
  return count;
}

// Links to folders add nothing, while links to files add the size the entry reports.
std::int64_t SizeOfDirectory(AnsiString folder) {
  folder = AjouteSlashSiNecessaire(folder);
  std::int64_t total = 0;
  ForEachEntry(folder + "*", fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
    if (!entry.isDirectory()) {
      total += static_cast<std::int64_t>(entry.size());
    } else if (!entry.isLink()) {
      total += SizeOfDirectory(folder + NameOf(entry));
    }
    return true;
  });
  return total;
}

int CopyDirectory(AnsiString source, AnsiString target, bool move, int* progress, int* cancel,
                  AnsiString mask) {
  try {
    source = AjouteSlashSiNecessaire(source);
    target = AjouteSlashSiNecessaire(target);
    const UnicodeString top = AnsiToUnicode(target);
    if (!RepertoireExiste(top) && !fs::CreateDirectories(top)) return 0;
    // Copying or moving a folder onto itself has nothing to do.
    if (fs::IsSameFile(AnsiToUnicode(source), top)) return 0;
    // The target, already created, is the guard, so a target nested inside the source is skipped
    // by the walk.
    return CopyTree(source, target, CopyJob{move, progress, cancel, std::move(mask), top});
  } catch (...) {
    return 0;
  }
}

// Only the final removal decides the result: failures on entries inside are ignored. With
// removeFolder false the top folder stays, but subfolders are always removed.
bool DeleteDirectoryRecursif(AnsiString folder, bool removeFolder) {
  try {
    folder = AjouteSlashSiNecessaire(folder);
    const UnicodeString wide = AnsiToUnicode(folder);
    const std::uint32_t attributes = fs::GetAttributes(wide);
    if (attributes != fs::kInvalidAttributes && (attributes & fs::kAttrReparsePoint)) {
      // A link to a folder: what it points to belongs to someone else.
      return !removeFolder || fs::RemoveDirectory(wide);
    }
    ForEachEntry(folder + "*", fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
      const AnsiString path = folder + NameOf(entry);
      if (IsEnteredFolder(entry)) {
        DeleteDirectoryRecursif(path, true);
      } else {
        RemoveFile(path);  // a link, to a file or a folder, goes itself
      }
      return true;
    });
    return !removeFolder || fs::RemoveDirectory(wide);
  } catch (...) {
    return false;
  }
}

// Only names of non-folder entries at the top level are listed; an exception returns what was
// collected up to that point, and the caller owns the list.
std::unique_ptr<TStringList> ListFilesDirectory(AnsiString folder, AnsiString mask) {
  auto names = std::make_unique<TStringList>();
  try {
    folder = AjouteSlashSiNecessaire(folder);
    ForEachEntry(folder + mask, fs::kAttrEveryEntry, [&](const fs::DirectoryEntry& entry) {
      if (!entry.isDirectory()) names->Add(entry.name());
      return true;
    });
  } catch (...) {
  }
  return names;
}

bool ExisteFichiersTypes(const AnsiString& folder, const AnsiString& types) {
  try {
    const AnsiString base = AjouteSlashSiNecessaire(folder);
    const int count = NombreElts(types, '|');
    bool found = false;
    for (int i = 1; i <= count && !found; ++i) {
      const AnsiString element = EffBlancs(EltNo(i, types, '|'));
      // Each element, trimmed of blanks, loses its first character and its last six: an element of
      // 12 characters keeps characters 1 through 5. Elements of 7 characters or fewer give an
      // empty content, so the pattern becomes ".gw\\.*".
      const AnsiString content = element.size() > 7 ? element.substr(1, element.size() - 7) : "";
      ForEachEntry(base + content + ".gw\\" + content + ".*", fs::kAttrDirectory,
                   [&found](const fs::DirectoryEntry&) {
                     // The first match sets found and stops both this enumeration and the loop
                     // over the elements.
                     found = true;
                     return false;
                   });
    }
    return found;
  } catch (...) {
    return false;
  }
}
