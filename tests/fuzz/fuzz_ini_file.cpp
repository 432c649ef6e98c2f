// The INI reader. It reads files only, so each input is written to one temporary file that
// the reader then reads as a Windows path.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/settings/IniFiles.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// One file per process, removed at exit.
const std::string& TemporaryPath() {
  static const std::string path = [] {
    std::string name = "/tmp/quarvel-fuzz-ini-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(TemporaryPath().c_str()); });
    return name;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(TemporaryPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const TIniFile ini(quarvel::AsciiToUnicode(TemporaryPath()));
  TStringList keys;
  for (const UnicodeString section : {u"Main", u"", u"Logo"}) {
    ini.SectionExists(section);
    ini.ReadSection(section, &keys);
    // Every key listed has a value, read the three ways.
    for (int i = 0; i < keys.Count(); ++i) {
      if (!ini.ValueExists(section, keys[i])) __builtin_trap();
      ini.ReadString(section, keys[i], u"");
      ini.ReadInteger(section, keys[i], 0);
      ini.ReadBool(section, keys[i], false);
    }
    ini.ReadInteger(section, u"Width", -1);
  }
  return 0;
}
