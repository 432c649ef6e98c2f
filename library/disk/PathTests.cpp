// Path normalisation and existence tests.
#include <cstring>
#include <map>

#include "library/disk/Bo_disk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

// When false, FichierExiste asks the file system every time and empties any cached answers on its
// next call. When true, each answer is remembered per exact path until DropFichierExisteCacheEntry
// removes it or the flag is cleared.
bool GL_useFichierExisteCache = false;

namespace {

// Path -> "a file exists there"; keys compare byte by byte.
std::map<AnsiString, bool>& ExistenceCache() {
  // A function-local static, so the map exists on first use whatever the order in which statics
  // are initialised.
  static std::map<AnsiString, bool> cache;
  return cache;
}

bool EndsWithSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

}  // namespace

// Works in place, and the buffer needs room for two more bytes. Only '\\' counts as a trailing
// separator here, while the string forms also accept '/'.
char* AjouteSlashSiNecessaire(char* path) {
  const std::size_t length = std::strlen(path);
  if (length == 0 || path[length - 1] != '\\') {
    path[length] = '\\';
    path[length + 1] = '\0';
  }
  return path;
}

UnicodeString AjouteSlashSiNecessaire(const UnicodeString& path) {
  if (!path.empty() && EndsWithSeparator(path.back())) return path;
  return path + u'\\';
}

AnsiString AjouteSlashSiNecessaire(const AnsiString& path) {
  if (!path.empty() && EndsWithSeparator(path.back())) return path;
  return path + '\\';
}

// Drops at most one trailing backslash; a trailing '/' is kept here but removed by the AnsiString
// form.
char* SupprimeSlashSiNecessaire(char* path) {
  const std::size_t length = std::strlen(path);
  if (length > 0 && path[length - 1] == '\\') path[length - 1] = '\0';
  return path;
}

AnsiString SupprimeSlashSiNecessaire(const AnsiString& path) {
  if (path.empty() || !EndsWithSeparator(path.back())) return path;
  return path.substr(0, path.size() - 1);
}

bool FichierExiste(const AnsiString& path) {
  auto& cache = ExistenceCache();
  // A cache hit returns before the file system is touched.
  if (GL_useFichierExisteCache) {
    const auto found = cache.find(path);
    if (found != cache.end()) return found->second;
  } else if (!cache.empty()) {
    cache.clear();
  }
  bool exists = false;
  try {
    // A lookup that throws counts as absent; with caching on, that false is cached like any other
    // answer.
    exists = quarvel::platform::FileExists(quarvel::AnsiToUnicode(path));
  } catch (...) {
    exists = false;
  }
  if (GL_useFichierExisteCache) cache[path] = exists;
  return exists;
}

bool RepertoireExiste(const UnicodeString& path) {
  try {
    return quarvel::platform::DirectoryExists(path);
  } catch (...) {
    return false;
  }
}

bool IsFileNameCrypted(const UnicodeString& path) {
  // Only the last component counts, cut after the last '\\' or ':'. For example "D:\\x\\c_ab"
  // gives "c_ab", which is true, while a bare "c_" is too short.
  const auto cut = path.find_last_of(u"\\:");
  const std::u16string_view name = cut == UnicodeString::npos
                                       ? std::u16string_view(path)
                                       : std::u16string_view(path).substr(cut + 1);
  return name.size() > 2 && name[0] == u'c' && name[1] == u'_';
}

namespace quarvel {

void DropFichierExisteCacheEntry(const AnsiString& path) {
  // Nothing to drop when caching is off, since FichierExiste then empties the cache on its next
  // call.
  if (GL_useFichierExisteCache) ExistenceCache().erase(path);
}

}  // namespace quarvel
