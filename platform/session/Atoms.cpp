/*
 * Keeps the session-wide atom table as one file per string atom in the "atoms" session folder,
 * named by the atom in four upper-case hexadecimal digits and holding a reference count line
 * followed by the text. AddGlobalAtom and DeleteGlobalAtom hold an exclusive flock on the folder's
 * .lock file for their whole read, change and write, so processes cannot race on counts or on
 * picking a new number. GlobalAtomName reads without the lock. Integer atoms ("#n" below 0xC000)
 * are answered from the text or number alone and never touch the files.
 */
#include "platform/session/Atoms.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/CaseFolding.h"
#include "platform/files/ReplaceFile.h"
#include "platform/session/internal/SessionFolder.h"

namespace quarvel::platform {
namespace {

// String atoms start here; every number below it is an integer atom and has no entry file.
constexpr std::uint16_t kFirstStringAtom = 0xC000;
constexpr std::size_t kMaxAtomLength = 255;

// Holds the table's lock (an flock on its .lock file) for its lifetime.
class TableLock {
 public:
  // Opens the lock file, creating it if needed, and blocks until the exclusive lock is granted. If
  // either step fails, fd_ is -1 and held() is false, so callers give up instead of working
  // unlocked. Closing the descriptor in the destructor releases the flock.
  explicit TableLock(const std::string& folder)
      : fd_(::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TableLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// exists stays false when the entry file is missing or has no first line.
struct AtomEntry {
  bool exists = false;
  long references = 0;
  AnsiString text;
};

// For example, 0xC001 gives "C001". A 16-bit value never needs more than four digits, so eight
// bytes hold it with its terminator.
std::string EntryPath(const std::string& folder, std::uint16_t atom) {
  char name[8];
  std::snprintf(name, sizeof name, "%04X", atom);
  return folder + "/" + name;
}

// An entry file: the reference count on the first line, the text after it.
AtomEntry ReadEntry(const std::string& folder, std::uint16_t atom) {
  // A non-numeric count line makes atol give 0. The text is everything after the first line break,
  // taken byte for byte.
  std::ifstream in(EntryPath(folder, atom), std::ios::binary);
  AtomEntry entry;
  std::string count;
  if (!in || !std::getline(in, count)) return entry;
  std::ostringstream text;
  text << in.rdbuf();
  entry.exists = true;
  entry.references = std::atol(count.c_str());
  entry.text = text.str();
  return entry;
}

// Writes the layout that ReadEntry expects: the count, one line break, then the text unchanged.
bool WriteEntry(const std::string& folder, std::uint16_t atom, const AtomEntry& entry) {
  return ReplaceFileContent(EntryPath(folder, atom),
                            std::to_string(entry.references) + '\n' + entry.text);
}

// The comparison key. Both sides are converted to Unicode and case-folded, so "Abc" and "aBC" find
// the same atom.
UnicodeString Folded(const AnsiString& text) {
  return FoldCase(AnsiToUnicode(text));
}

// The atoms that have an entry file (named by four upper-case hexadecimal digits).
std::set<std::uint16_t> ExistingAtoms(const std::string& folder) {
  std::set<std::uint16_t> atoms;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return atoms;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Skips ".", "..", ".lock" and any name that is not exactly four upper-case hexadecimal
    // digits. The check below also drops names such as "0001" that lie in the integer range.
    if (name.size() != 4 || name.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
      continue;
    }
    const unsigned long atom = std::stoul(name, nullptr, 16);
    if (atom >= kFirstStringAtom) atoms.insert(static_cast<std::uint16_t>(atom));
  }
  ::closedir(dir);
  return atoms;
}

// "#123" names the integer atom 123 (1..0xBFFF); 0 otherwise.
std::uint16_t IntegerAtom(const AnsiString& text) {
  // Allowing two to six characters admits "#1" through "#99999", so the value cannot overflow.
  // "#123" gives 123, while "#0" and "#49152" give 0 and are then treated as string atoms.
  if (text.size() < 2 || text.size() > 6 || text[0] != '#') return 0;
  long value = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
  }
  return value >= 1 && value < kFirstStringAtom ? static_cast<std::uint16_t>(value) : 0;
}

}  // namespace

std::uint16_t AddGlobalAtom(const AnsiString& text) {
  if (text.empty() || text.size() > kMaxAtomLength) return 0;
  // An integer atom is returned without taking the lock or reading any file.
  if (const std::uint16_t integer = IntegerAtom(text)) return integer;
  const std::string folder = SessionFolder("atoms");
  if (folder.empty()) return 0;
  const TableLock lock(folder);
  if (!lock.held()) return 0;
  const UnicodeString wanted = Folded(text);
  // The set of taken atoms is read once, under the lock. Every existing entry is then read in turn
  // until one matches.
  const std::set<std::uint16_t> taken = ExistingAtoms(folder);
  for (const std::uint16_t atom : taken) {
    AtomEntry entry = ReadEntry(folder, atom);
    if (entry.exists && Folded(entry.text) == wanted) {
      ++entry.references;
      // The stored text keeps the spelling of whoever added it first. If the raised count cannot
      // be written, the caller gets 0.
      return WriteEntry(folder, atom, entry) ? atom : 0;
    }
  }
  // The loop counter is 32-bit so that the bound 0xFFFF can end the loop. The lowest free number
  // is taken, which reuses numbers freed by deletion. When all numbers are taken, the result is 0.
  for (std::uint32_t atom = kFirstStringAtom; atom <= 0xFFFF; ++atom) {
    if (taken.count(static_cast<std::uint16_t>(atom)) == 0) {
      const AtomEntry entry{true, 1, text};
      return WriteEntry(folder, static_cast<std::uint16_t>(atom), entry)
                 ? static_cast<std::uint16_t>(atom)
                 : 0;
    }
  }
  return 0;
}

// Takes no lock. An integer atom is formatted back, so 123 gives "#123". A missing file gives an
// empty text through ReadEntry's default.
AnsiString GlobalAtomName(std::uint16_t atom) {
  if (atom == 0) return {};
  if (atom < kFirstStringAtom) return "#" + std::to_string(atom);
  const std::string folder = SessionFolder("atoms");
  if (folder.empty()) return {};
  return ReadEntry(folder, atom).text;
}

bool DeleteGlobalAtom(std::uint16_t atom) {
  if (atom == 0) return false;
  // Integer atoms keep no count, so deleting one always succeeds.
  if (atom < kFirstStringAtom) return true;
  const std::string folder = SessionFolder("atoms");
  if (folder.empty()) return false;
  const TableLock lock(folder);
  if (!lock.held()) return false;
  AtomEntry entry = ReadEntry(folder, atom);
  if (!entry.exists) return false;
  // While references remain, the lowered count is rewritten. At zero (or below, for a count line
  // that did not parse), the file is removed and its number becomes free.
  if (--entry.references > 0) return WriteEntry(folder, atom, entry);
  return ::unlink(EntryPath(folder, atom).c_str()) == 0;
}

}  // namespace quarvel::platform
