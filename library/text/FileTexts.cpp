// General string operations that touch files: first line of a text file, temporary file
// names, and the crypt prefix of file names.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "library/text/Bo_chn1.h"
#include "platform/files/Paths.h"
#include "platform/files/TemporaryFiles.h"

namespace {

constexpr std::size_t kFirstLineLimit = 99;
constexpr std::size_t kTempPrefixLength = 3;

// Characters a Windows file name cannot hold, plus controls: they never reach the prefix, so
// a prefix cannot lead outside the temporary folder.
bool AllowedInFileName(char c) {
  return static_cast<unsigned char>(c) >= 0x20 &&
         std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos;
}

}  // namespace

AnsiString ReadFirstLine(const AnsiString& path) {
  const std::string host = quarvel::platform::HostPath(quarvel::AnsiToUnicode(path));
  if (host.empty()) return {};
  std::ifstream in(host, std::ios::binary);
  if (!in) return {};
  AnsiString line;
  char c = '\0';
  while (line.size() < kFirstLineLimit && in.get(c) && c != '\n' && c != '\r')
    line += c;
  return line;
}

AnsiString GetTempFileNameA(const char* prefix) {
  AnsiString pre;
  for (const char* p = prefix; p != nullptr && *p != '\0' && pre.size() < kTempPrefixLength; ++p) {
    if (AllowedInFileName(*p)) pre += *p;
  }
  const UnicodeString folder = quarvel::platform::TemporaryFolder();
  // Like Windows, a 16-bit unique number that starts from the clock and moves on while taken.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned start = static_cast<unsigned>(ticks ^ ::getpid()) & 0xFFFF;
  for (unsigned i = 0; i < 0x10000; ++i) {
    const unsigned unique = (start + i) & 0xFFFF;
    if (unique == 0) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unique);
    const AnsiString name = pre + hex + ".TMP";
    const UnicodeString path = folder + quarvel::AnsiToUnicode(name);
    bool taken = false;
    if (quarvel::platform::CreateNewFile(path, taken)) return quarvel::UnicodeToAnsi(path);
    if (!taken) return {};
  }
  return {};
}

UnicodeString DeletePrefixCrypt(const UnicodeString& path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::size_t nameStart = separator == UnicodeString::npos ? 0 : separator + 1;
  UnicodeString result = path;
  result.erase(nameStart, 2);
  return result;
}
