// Reading INI files that a person writes (branding file, logo settings, frame settings), with
// the rules of the Windows profile functions.
//
// Rules: section and key names compare ignoring case; names and values are trimmed of blanks;
// a value enclosed in double quotes loses them; the first occurrence of a key in a section
// wins; a line without "=" is ignored, and a line whose first non-blank character is ";" is a
// comment. A missing file, section or key gives the caller's default. Files are read as UTF-8
// when they are valid UTF-8 (a byte-order mark is skipped) and as Windows-1252 otherwise.
// Every read reads the file again, so changes show at once.
#pragma once

#include "platform/core/Classes.h"

// An INI file by its (Windows) path; nothing is read or written before a call asks.
class TIniFile : public TObject {
 public:
  explicit TIniFile(const UnicodeString& FileName) : fileName_(FileName) {}
  explicit TIniFile(const AnsiString& FileName) : fileName_(quarvel::AnsiToUnicode(FileName)) {}

  const UnicodeString& FileName() const { return fileName_; }

  // The value, or Default when the file, section or key is missing.
  UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                           const UnicodeString& Default) const;
  // The value as a decimal integer (optional sign; "0x" or "$" for hexadecimal); Default when
  // missing or not a whole number.
  int ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int Default) const;
  // ReadInteger != 0 ("1"/"0"); Default when missing or not a number.
  bool ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default) const;
  bool SectionExists(const UnicodeString& Section) const;
  bool ValueExists(const UnicodeString& Section, const UnicodeString& Ident) const;
  // The key names of a section, replacing the list's lines.
  void ReadSection(const UnicodeString& Section, TStrings* Strings) const;

 private:
  UnicodeString fileName_;
};
