#include "platform/files/Paths.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/core/CaseFolding.h"

namespace quarvel::platform {
namespace {

int ParseDriveType(const std::string& name) {
  static const std::map<std::string, int> kTypes = {{"removable", kDriveRemovable},
                                                    {"fixed", kDriveFixed},
                                                    {"remote", kDriveRemote},
                                                    {"cdrom", kDriveCdrom},
                                                    {"ramdisk", kDriveRamdisk}};
  const auto found = kTypes.find(name);
  return found == kTypes.end() ? kDriveFixed : found->second;
}

std::string WithoutFinalSlash(std::string path) {
  while (!path.empty() && path.back() == '/')
    path.pop_back();
  return path;
}

// Mount points in mountinfo escape blanks and a few other bytes as \ooo.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string octal = field.substr(i + 1, 3);
      if (octal.size() == 3 &&
          std::all_of(octal.begin(), octal.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out.push_back(static_cast<char>(std::stoi(octal, nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string> OpticalMountPoints() {
  std::vector<std::string> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    std::string part;
    while (fields >> part)
      parts.push_back(part);
    const auto dash = std::find(parts.begin(), parts.end(), "-");
    if (parts.size() < 5 || dash == parts.end() || parts.end() - dash < 3) continue;
    const std::string& fsType = *(dash + 1);
    const std::string& source = *(dash + 2);
    if (fsType == "iso9660" || fsType == "udf" || source.rfind("/dev/sr", 0) == 0) {
      mounts.push_back(UnescapeMountField(parts[4]));
    }
  }
  return mounts;
}

std::vector<Drive> BuildDriveTable(const std::string& overrides) {
  std::vector<Drive> drives = {Drive{'C', "", kDriveFixed}};
  auto setDrive = [&drives](const Drive& drive) {
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const Drive& d) { return d.letter == drive.letter; });
    if (found != drives.end()) {
      *found = drive;
    } else {
      drives.push_back(drive);
    }
  };
  char next = 'D';
  for (const std::string& mount : OpticalMountPoints()) {
    if (next > 'Z') break;
    setDrive(Drive{next++, WithoutFinalSlash(mount), kDriveCdrom});
  }
  std::istringstream entries(overrides);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const auto equals = entry.find('=');
    if (equals != 1 || !std::isalpha(static_cast<unsigned char>(entry[0]))) continue;
    std::string root = entry.substr(2);
    std::string type = "fixed";
    const auto comma = root.rfind(',');
    if (comma != std::string::npos) {
      type = root.substr(comma + 1);
      root = root.substr(0, comma);
    }
    if (root.empty() || root[0] != '/') continue;
    setDrive(Drive{static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0]))),
                   WithoutFinalSlash(root), ParseDriveType(type)});
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

std::string DrivesOverride() {
  const char* value = std::getenv("QUARVEL_DRIVES");
  return value == nullptr ? std::string() : std::string(value);
}

// The table is read again when QUARVEL_DRIVES changes, or after a second (a disc may have been
// mounted meanwhile); path conversions call it for every file of a walk. Process-wide and
// shared by every thread: a snapshot is replaced whole under the lock, so a thread that holds
// one keeps it intact while another renews the cache.
std::shared_ptr<const std::vector<Drive>> CachedDriveTable() {
  static std::mutex mutex;
  static std::shared_ptr<const std::vector<Drive>> table;
  static std::string builtFrom;
  static std::chrono::steady_clock::time_point builtAt;
  const std::string overrides = DrivesOverride();
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard<std::mutex> lock(mutex);
  if (table == nullptr || overrides != builtFrom || now - builtAt > std::chrono::seconds(1)) {
    table = std::make_shared<const std::vector<Drive>>(BuildDriveTable(overrides));
    builtFrom = overrides;
    builtAt = now;
  }
  return table;
}

bool LookupDrive(char letter, Drive& drive) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // C: is the host root unless QUARVEL_DRIVES says otherwise: no table needed.
  if (letter == 'C') {
    const std::string overrides = DrivesOverride();
    if (overrides.find("C=") == std::string::npos && overrides.find("c=") == std::string::npos) {
      drive = Drive{'C', "", kDriveFixed};
      return true;
    }
  }
  const auto table = CachedDriveTable();
  for (const Drive& d : *table) {
    if (d.letter == letter) {
      drive = d;
      return true;
    }
  }
  return false;
}

// Current directory of each drive that is not the current one (Windows form). Process-wide,
// as the working directory it goes with; every use holds the lock.
struct DriveDirectories {
  std::mutex mutex;
  std::map<char, UnicodeString> byLetter;
};

DriveDirectories& OtherDriveDirectories() {
  static DriveDirectories directories;
  return directories;
}

std::string HostWorkingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

bool ExistsOnHost(const std::string& path) {
  struct stat st;
  return ::lstat(path.empty() ? "/" : path.c_str(), &st) == 0;
}

// The key under which a name is compared ignoring case.
std::string FoldedKey(std::string_view name) {
  return FoldCaseUtf8(name);
}

// The names of one folder by folded key, valid while the folder's modification time stays the
// same. A walk that creates thousands of files in a folder would otherwise read the whole
// folder again for each new name.
struct FolderListing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool racy = false;       // modified during the read: not to be trusted again
  bool ownChange = false;  // the next change of time is an entry this process created
  std::unordered_map<std::string, std::string> names;
};

constexpr std::size_t kMaxListings = 32;

// One set per thread, so no lock is needed: a listing another thread changed the folder of is
// seen as stale by its modification time and read again.
std::unordered_map<std::string, FolderListing>& Listings() {
  thread_local std::unordered_map<std::string, FolderListing> listings;
  return listings;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const FolderListing* ListingOf(const std::string& folder) {
  const char* host = folder.empty() ? "/" : folder.c_str();
  struct stat st;
  if (::stat(host, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto& listings = Listings();
  const auto found = listings.find(folder);
  if (found != listings.end() && !found->second.racy && found->second.device == st.st_dev &&
      found->second.inode == st.st_ino) {
    FolderListing& listing = found->second;
    if (SameTime(listing.modified, st.st_mtim)) return &listing;
    if (listing.ownChange) {
      listing.modified = st.st_mtim;
      listing.ownChange = false;
      return &listing;
    }
  }
  timespec readAt{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &readAt);
  FolderListing listing{st.st_dev, st.st_ino, st.st_mtim, false, false, {}};
  // A change within the clock's step of the read could hide behind an unchanged time.
  listing.racy = st.st_mtim.tv_sec >= readAt.tv_sec - 1;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(host), &::closedir);
  if (!dir) return nullptr;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.names.emplace(FoldedKey(name), name);
  }
  if (listings.size() >= kMaxListings) listings.clear();
  return &(listings[folder] = std::move(listing));
}

// Finds an entry of `folder` whose name equals `name` ignoring case.
bool FindCaseVariant(const std::string& folder, const std::string& name, std::string& match) {
  const FolderListing* listing = ListingOf(folder);
  if (listing == nullptr) return false;
  const auto found = listing->names.find(FoldedKey(name));
  if (found == listing->names.end()) return false;
  match = found->second;
  return true;
}

// Host path of the given components below a drive root, matching existing entries
// case-insensitively where the exact name is missing.
ResolvedPath ResolveComponents(const std::string& root, const std::vector<std::string>& parts) {
  if (parts.empty()) return {root.empty() ? "/" : root, true};
  std::string exact = root;
  for (const std::string& part : parts)
    exact += "/" + part;
  if (ExistsOnHost(exact)) return {exact, true};

  // The common case of a new name in an existing folder: only the last part needs a search,
  // and the folder's listing tells at once whether the folder exists.
  const std::string parent = exact.substr(0, exact.size() - parts.back().size() - 1);
  if (const FolderListing* listing = ListingOf(parent)) {
    const auto found = listing->names.find(FoldedKey(parts.back()));
    if (found == listing->names.end()) return {exact, false};
    return {parent + "/" + found->second, true};
  }

  std::string current = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string candidate = current + "/" + parts[i];
    if (ExistsOnHost(candidate)) {
      current = candidate;
      continue;
    }
    std::string match;
    if (FindCaseVariant(current, parts[i], match)) {
      current += "/" + match;
      continue;
    }
    // Nothing of that name: the rest keeps the case given.
    for (std::size_t k = i; k < parts.size(); ++k)
      current += "/" + parts[k];
    return {current, false};
  }
  return {current, true};
}

// The components of a path below its root, with "." dropped and ".." taking the previous
// component away (never beyond the root).
std::vector<std::u16string_view> NormalizedParts(std::u16string_view rest) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end]))
      ++end;
    const std::u16string_view part = rest.substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

void NoteHostEntryCreated(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string folder = hostPath.substr(0, slash);
  auto& listings = Listings();
  const auto found = listings.find(folder);
  if (found == listings.end()) return;
  // The folder's new time is read at the next lookup, which then trusts the listing.
  FolderListing& listing = found->second;
  listing.racy = false;
  listing.ownChange = true;
  const std::string name = hostPath.substr(slash + 1);
  listing.names.emplace(FoldedKey(name), name);
}

std::vector<Drive> DriveTable() {
  return BuildDriveTable(DrivesOverride());
}

bool FindDrive(char letter, Drive& drive) {
  return LookupDrive(letter, drive);
}

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

UnicodeString FileNamePart(const UnicodeString& path) {
  const auto cut = path.find_last_of(u"\\/:");
  return cut == UnicodeString::npos ? path : path.substr(cut + 1);
}

UnicodeString FolderPart(const UnicodeString& path) {
  const auto cut = path.find_last_of(u"\\/:");
  return cut == UnicodeString::npos ? UnicodeString() : path.substr(0, cut + 1);
}

std::string HostPath(const UnicodeString& path) {
  return ResolveHostPath(path).host;
}

std::string HostPathBelow(const std::string& hostFolder, const UnicodeString& relative) {
  std::vector<std::string> parts;
  for (const std::u16string_view part : NormalizedParts(relative))
    parts.push_back(UnicodeToUtf8(part));
  return ResolveComponents(WithoutFinalSlash(hostFolder), parts).host;
}

std::string LexicalHostPath(const UnicodeString& path) {
  return ResolveHostPath(path, /*lookAtDisk=*/false).host;
}

ResolvedPath ResolveHostPath(const UnicodeString& path) {
  return ResolveHostPath(path, true);
}

ResolvedPath ResolveHostPath(const UnicodeString& path, bool lookAtDisk) {
  if (path.empty()) return {};
  std::string root;
  UnicodeString rest;
  if (path[0] == u'/' && (path.size() == 1 || path[1] != u'/')) {
    rest = path;  // a host path
  } else if (path.size() >= 2 && path[1] == u':' && path[0] < 0x80 &&
             std::isalpha(static_cast<int>(path[0]))) {
    Drive drive;
    if (!LookupDrive(static_cast<char>(path[0]), drive)) return {};
    if (path.size() > 2 && IsSeparator(path[2])) {
      root = drive.hostRoot;
      rest = path.substr(2);
    } else {
      // "X:name" is relative to the drive's current directory.
      return ResolveHostPath(CurrentDirectoryOfDrive(drive.letter) + u'\\' + path.substr(2),
                             lookAtDisk);
    }
  } else if (IsSeparator(path[0])) {
    if (path.size() > 1 && IsSeparator(path[1])) return {};  // network paths: none here
    Drive drive;
    if (!LookupDrive(CurrentDriveLetter(), drive)) return {};
    root = drive.hostRoot;
    rest = path;
  } else {
    return ResolveHostPath(CurrentDirectory() + u'\\' + path, lookAtDisk);
  }

  std::vector<std::string> parts;
  for (const std::u16string_view part : NormalizedParts(rest))
    parts.push_back(UnicodeToUtf8(part));
  if (!lookAtDisk) {
    std::string joined = root;
    for (const std::string& part : parts)
      joined += "/" + part;
    return {joined.empty() ? "/" : joined, false};
  }
  return ResolveComponents(root, parts);
}

UnicodeString WindowsPath(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return Utf8ToUnicode(hostPath);
  const Drive* best = nullptr;
  const auto table = CachedDriveTable();
  for (const Drive& drive : *table) {
    const std::string& root = drive.hostRoot;
    const bool holds = root.empty() || hostPath == root ||
                       (hostPath.rfind(root, 0) == 0 && hostPath[root.size()] == '/');
    if (holds && (best == nullptr || root.size() > best->hostRoot.size())) best = &drive;
  }
  if (best == nullptr) return Utf8ToUnicode(hostPath);
  std::string rest = hostPath.substr(best->hostRoot.size());
  while (rest.size() > 1 && rest.back() == '/')
    rest.pop_back();
  if (rest.empty()) rest.assign(1, '/');
  UnicodeString out = {static_cast<char16_t>(best->letter), u':'};
  for (const char16_t c : Utf8ToUnicode(rest))
    out.push_back(c == u'/' ? u'\\' : c);
  return out;
}

UnicodeString CurrentDirectory() {
  return WindowsPath(HostWorkingDirectory());
}

char CurrentDriveLetter() {
  const UnicodeString current = CurrentDirectory();
  return current.size() >= 2 && current[1] == u':' ? static_cast<char>(current[0]) : 'C';
}

UnicodeString CurrentDirectoryOfDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  Drive drive;
  if (!LookupDrive(letter, drive)) return {};
  if (letter == CurrentDriveLetter()) return CurrentDirectory();
  DriveDirectories& others = OtherDriveDirectories();
  const std::lock_guard<std::mutex> lock(others.mutex);
  const auto found = others.byLetter.find(letter);
  if (found != others.byLetter.end()) return found->second;
  return UnicodeString{static_cast<char16_t>(letter), u':', u'\\'};
}

bool SetCurrentDirectory(const UnicodeString& path) {
  const std::string host = HostPath(path);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const UnicodeString previous = CurrentDirectory();
  if (::chdir(host.c_str()) != 0) return false;
  const UnicodeString now = CurrentDirectory();
  DriveDirectories& others = OtherDriveDirectories();
  const std::lock_guard<std::mutex> lock(others.mutex);
  if (!previous.empty()) others.byLetter[static_cast<char>(previous[0])] = previous;
  others.byLetter.erase(static_cast<char>(now[0]));
  return true;
}

UnicodeString FullPathName(const UnicodeString& path) {
  if (path.empty()) return {};
  if (path[0] == u'/' && (path.size() == 1 || path[1] != u'/')) {
    const UnicodeString windows = WindowsPath(UnicodeToUtf8(path));
    return windows.empty() || windows[0] == u'/' ? windows : FullPathName(windows);
  }
  if (IsSeparator(path[0]) && path.size() > 1 && IsSeparator(path[1])) {
    UnicodeString network = path;  // a network path: separators only
    for (char16_t& c : network)
      c = c == u'/' ? u'\\' : c;
    return network;
  }
  UnicodeString absolute;
  if (path.size() >= 2 && path[1] == u':') {
    absolute = path.size() > 2 && IsSeparator(path[2])
                   ? path
                   : CurrentDirectoryOfDrive(static_cast<char>(path[0])) + u'\\' + path.substr(2);
  } else if (IsSeparator(path[0])) {
    absolute = UnicodeString{static_cast<char16_t>(CurrentDriveLetter()), u':'} + path;
  } else {
    absolute = CurrentDirectory() + u'\\' + path;
  }
  if (absolute.size() < 2 || absolute[1] != u':') return absolute;
  const auto parts = NormalizedParts(std::u16string_view(absolute).substr(2));
  UnicodeString full = absolute.substr(0, 2);
  for (const std::u16string_view part : parts) {
    full += u'\\';
    full += part;
  }
  // A final separator stays, as GetFullPathName keeps it.
  if (parts.empty() || IsSeparator(absolute.back())) full += u'\\';
  return full;
}

UnicodeString ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return WindowsPath(buffer);
}

UnicodeString TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  folder = WithoutFinalSlash(folder);
  UnicodeString windows = WindowsPath(folder.empty() ? "/" : folder);
  if (windows.empty() || !IsSeparator(windows.back())) windows += u'\\';
  return windows;
}

}  // namespace quarvel::platform
