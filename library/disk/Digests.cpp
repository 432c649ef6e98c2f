// File integrity digests: the digest cache, file and text digests, list and stamp checks.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "library/disk/Bo_disk.h"
#include "library/text/Bo_chn1.h"
#include "platform/files/FileSystem.h"
#include "platform/files/OpenFile.h"
#include "platform/files/Paths.h"

namespace quarvel {
namespace {

// Path text as passed -> digest text (empty until computed). Created on first use, lives to
// the end of the process. Hashed rather than ordered: nothing walks it in order, and the
// paths of one tree share long prefixes that make ordered comparisons slow.
std::unordered_map<UnicodeString, UnicodeString>& DigestCache() {
  static std::unordered_map<UnicodeString, UnicodeString> cache;
  return cache;
}

// Large reads: the digest, not the disk, is the cost once the file is in the page cache.
constexpr std::uint64_t kSmallestBlock = 64 * 1024;
constexpr std::uint64_t kLargestBlock = 256 * 1024;

UnicodeString DigestText(const md5_byte_t (&digest)[16]) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  UnicodeString text;
  text.reserve(32);
  for (const md5_byte_t byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

// Digest of a file's whole content; false when it cannot be opened or read to its end.
bool DigestFile(const UnicodeString& path, UnicodeString& text) {
  platform::OpenFile file;
  if (!file.open(path, platform::OpenFile::Access::kRead)) return false;
  const std::uint64_t size = file.size();
  // A small file comes in one read; a large one streams.
  const auto block = static_cast<std::size_t>(std::clamp(size + 1, kSmallestBlock, kLargestBlock));
  if (size >= kLargestBlock) file.adviseSequential();
  const std::unique_ptr<md5_byte_t[]> buffer(new md5_byte_t[block]);
  md5_state_t state;
  md5_init(&state);
  std::uint64_t total = 0;
  while (true) {
    const std::int64_t got = file.read(buffer.get(), block);
    if (got < 0) return false;
    if (got == 0) break;
    md5_append(&state, buffer.get(), static_cast<int>(got));
    total += static_cast<std::uint64_t>(got);
    // A short read once the whole file as opened has come is its end: that spares the read
    // that would only report it. A file still growing fills the block and goes on; files
    // that report no size (those of /proc) are read until the end is seen.
    if (size > 0 && static_cast<std::size_t>(got) < block && total >= size) break;
  }
  md5_byte_t digest[16];
  md5_finish(&state, digest);
  text = DigestText(digest);
  return true;
}

// The file name's extension from its last ".", dot included; empty when there is none.
UnicodeString ExtensionOf(const UnicodeString& path) {
  const UnicodeString name = platform::FileNamePart(path);
  const auto dot = name.rfind(u'.');
  return dot == UnicodeString::npos ? UnicodeString() : name.substr(dot);
}

UnicodeString UpperAscii(UnicodeString text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

}  // namespace
}  // namespace quarvel

UnicodeString Md5FromFile(const UnicodeString& path, bool recompute) {
  try {
    auto& cache = quarvel::DigestCache();
    if (!FichierExiste(quarvel::UnicodeToAnsi(path))) return {};
    UnicodeString& entry = cache[path];
    if (!entry.empty() && !recompute) return entry;
    UnicodeString digest;
    if (!quarvel::DigestFile(path, digest)) return {};
    entry = digest;
    return digest;
  } catch (...) {
    return {};
  }
}

UnicodeString IntegriteFichier(const UnicodeString& path, bool appendExtension, bool recompute) {
  UnicodeString result = Md5FromFile(path, recompute);
  if (!appendExtension) return result;
  try {
    UnicodeString extension = quarvel::ExtensionOf(path);
    const UnicodeString upper = quarvel::UpperAscii(extension);
    if (upper == u".JPEG") {
      extension = u".jpg";
    } else if (upper == u".TIFF") {
      extension = u".tif";
    }
    result += extension;
  } catch (...) {
  }
  return result;
}

bool CompareMd5LocalAndStore(AnsiString folder, bool topLevelOnly, AnsiString extensions) {
  try {
    namespace platform = quarvel::platform;
    // Folders still to walk, each with a final separator. A work list rather than recursion:
    // the depth of a tree is not ours to choose.
    std::vector<UnicodeString> pending = {quarvel::AnsiToUnicode(AjouteSlashSiNecessaire(folder))};
    const UnicodeString wanted = quarvel::AnsiToUnicode(extensions);
    while (!pending.empty()) {
      const UnicodeString current = std::move(pending.back());
      pending.pop_back();
      platform::EnumerateDirectory(
          current + u'*', platform::kAttrEveryEntry, [&](const platform::DirectoryEntry& entry) {
            if (entry.isDots()) return true;
            const UnicodeString name = entry.name();
            const UnicodeString extension = quarvel::ExtensionOf(name);
            if (!extension.empty() && wanted.find(extension) != UnicodeString::npos &&
                !IsFileNameCrypted(name)) {
              Md5FromFile(current + name, false);
            }
            if (!topLevelOnly && entry.isDirectory() && !entry.isLink()) {
              pending.push_back(current + name + u'\\');
            }
            return true;
          });
    }
  } catch (...) {
  }
  return true;
}

UnicodeString Md5FromString(const UnicodeString& text) {
  try {
    const std::string bytes = quarvel::UnicodeToUtf8(text);
    md5_state_t state;
    md5_init(&state);
    // Appended in pieces that an int count can hold.
    constexpr std::size_t kPiece = 1 << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
      const std::size_t piece = std::min(kPiece, bytes.size() - done);
      md5_append(&state, reinterpret_cast<const md5_byte_t*>(bytes.data() + done),
                 static_cast<int>(piece));
    }
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    return quarvel::DigestText(digest);
  } catch (...) {
    return {};
  }
}

bool IsAllFilesExists(const AnsiString& files) {
  try {
    const int count = NombreElts(files, '|');
    for (int i = 1; i <= count; ++i) {
      if (!FichierExiste(EltNo(i, files, '|'))) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool IsSameDateAndTime(char* first, char* second) {
  ftime a{};
  ftime b{};
  if (!GetFileDateAndTime(first, &a) || !GetFileDateAndTime(second, &b)) return false;
  return a.ft_tsec == b.ft_tsec && a.ft_min == b.ft_min && a.ft_hour == b.ft_hour &&
         a.ft_day == b.ft_day && a.ft_month == b.ft_month && a.ft_year == b.ft_year;
}
