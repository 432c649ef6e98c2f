// The product's name and version globals and the version of this build.
#include "language/ModuleLangue.h"

#ifndef QUARVEL_VERSION
#error "QUARVEL_VERSION comes from the build (project VERSION)"
#endif

// This global starts as the default name, and the language module overwrites it from the branding
// file.
UnicodeString AppliNameDoc = u"Velumo";
UnicodeString AppliName;
UnicodeString MajorVersion;
AnsiString VersionLogiciel;

UnicodeString GetProductVersion(bool full) {
  if (full) return quarvel::AsciiToUnicode(QUARVEL_VERSION);
  // The major and minor parts come as separate build macros, joined by literal concatenation.
  return quarvel::AsciiToUnicode(QUARVEL_VERSION_MAJOR "." QUARVEL_VERSION_MINOR);
}

UnicodeString GetMajorVersion() {
  return quarvel::AsciiToUnicode(QUARVEL_VERSION_MAJOR);
}

UnicodeString GetProjectId(const UnicodeString& productName) {
  UnicodeString id;
  for (const char16_t c : productName) {
    // Only spaces and tabs are dropped: "My Product" gives "MyProduct7.5" when the major version
    // is 7.
    if (c != u' ' && c != u'\t') id += c;
  }
  return id + GetMajorVersion() + u".5";
}
