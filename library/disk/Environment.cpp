// The program's surroundings: virtual store, special folders and the partner logo.
#include <ini.h>

#include <exception>

#include "library/disk/Bo_disk.h"
#include "library/disk/InterimText.h"
#include "platform/CaseFolding.h"
#include "platform/Paths.h"

namespace {

// The values of one INI section read with the Windows rules: section and key names ignore
// case, the first occurrence of a key wins, values are trimmed and lose one pair of enclosing
// quotes.
struct IniSection {
  UnicodeString section;
  std::vector<std::pair<UnicodeString, AnsiString>> values;
};

UnicodeString FoldedName(const char* name) {
  return quarvel::platform::FoldCase(quarvel::AnsiToUnicode(quarvel::TrimBlanks(name)));
}

int CollectIniValue(void* user, const char* section, const char* key, const char* value) {
  auto& wanted = *static_cast<IniSection*>(user);
  if (FoldedName(section) != wanted.section) return 1;
  const UnicodeString name = FoldedName(key);
  for (const auto& entry : wanted.values) {
    if (entry.first == name) return 1;
  }
  AnsiString text = quarvel::TrimBlanks(value);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  wanted.values.emplace_back(name, text);
  return 1;
}

AnsiString IniValue(const IniSection& section, const char16_t* key) {
  const UnicodeString name = quarvel::platform::FoldCase(key);
  for (const auto& entry : section.values) {
    if (entry.first == name) return entry.second;
  }
  return {};
}

UnicodeString ProgramFolder() {
  return quarvel::platform::FolderPart(quarvel::platform::ExecutablePath());
}

}  // namespace

UnicodeString GetWindowsFolderPath(const UnicodeString& key, bool create) {
  try {
    UnicodeString folder = GetSpecialFolderPath(key, create);
    if (!folder.empty() && quarvel::platform::IsSeparator(folder.back())) folder.pop_back();
    return folder;
  } catch (...) {
    return {};
  }
}

AnsiString GetVirtualStore() {
  try {
    AnsiString folder = AjouteSlashSiNecessaire(quarvel::UnicodeToAnsi(ProgramFolder()));
    folder.erase(0, 2);
    return quarvel::UnicodeToAnsi(GetWindowsFolderPath(u"Application Data Local", true)) +
           "\\VirtualStore" + folder;
  } catch (...) {
    return {};
  }
}

void GetInfoLogoPartenaire(AnsiString& text, AnsiString& address, AnsiString& image) {
  const UnicodeString folder = ProgramFolder();
  try {
    IniSection logo{quarvel::platform::FoldCase(u"LOGO"), {}};
    const std::string file = quarvel::platform::HostPath(folder + u"InfoLogo.ini");
    if (!file.empty()) ini_parse(file.c_str(), &CollectIniValue, &logo);
    text = IniValue(logo, u"TEXT");
    address = IniValue(logo, u"URL");
    image = IniValue(logo, u"IMAGE");
  } catch (...) {
    text.clear();
    address.clear();
    image.clear();
  }
  try {
    quarvel::platform::SetCurrentDirectory(folder);
    if (!image.empty()) {
      image =
          quarvel::UnicodeToAnsi(quarvel::platform::FullPathName(quarvel::AnsiToUnicode(image)));
    }
  } catch (...) {
  }
}
