// The program's surroundings: virtual store, special folders and the partner logo.
#include "library/disk/Bo_disk.h"
#include "platform/settings/IniFiles.h"
#include "platform/files/Paths.h"

namespace {

// The folder part of the running executable's path; GetInfoLogoPartenaire joins file names
// straight onto it.
UnicodeString ProgramFolder() {
  return quarvel::platform::FolderPart(quarvel::platform::ExecutablePath());
}

}  // namespace

// Exactly one trailing separator is removed, so callers can append "\\name" themselves; any
// exception yields an empty string.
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
    // Drops the first two characters, the drive letter and colon, so "C:\\Apps\\Tool\\" becomes
    // "\\Apps\\Tool\\" and is appended under "\\VirtualStore".
    folder.erase(0, 2);
    return quarvel::UnicodeToAnsi(GetWindowsFolderPath(u"Application Data Local", true)) +
           "\\VirtualStore" + folder;
  } catch (...) {
    return {};
  }
}

void GetInfoLogoPartenaire(AnsiString& text, AnsiString& address, AnsiString& image) {
  const UnicodeString folder = ProgramFolder();
  // If any of the three reads throws, all three outputs are cleared, so a partly read file never
  // leaves mixed values.
  try {
    const TIniFile logo(folder + u"InfoLogo.ini");
    text = quarvel::UnicodeToAnsi(logo.ReadString(u"LOGO", u"TEXT", u""));
    address = quarvel::UnicodeToAnsi(logo.ReadString(u"LOGO", u"URL", u""));
    image = quarvel::UnicodeToAnsi(logo.ReadString(u"LOGO", u"IMAGE", u""));
  } catch (...) {
    text.clear();
    address.clear();
    image.clear();
  }
  try {
    // The process's current directory is left set to the program folder, so a relative IMAGE entry
    // is resolved against it by FullPathName; a failure here keeps the image text as read.
    quarvel::platform::SetCurrentDirectory(folder);
    if (!image.empty()) {
      image =
          quarvel::UnicodeToAnsi(quarvel::platform::FullPathName(quarvel::AnsiToUnicode(image)));
    }
  } catch (...) {
  }
}
