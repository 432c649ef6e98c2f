// The registry of the framework on this host: a settings store under
// $XDG_CONFIG_HOME/Quarvel/ (default $HOME/.config/Quarvel/), one INI file, registry.ini, in
// which a key path such as HKEY_CURRENT_USER\Software\Quarvel\Velumo7.5 is a nested group.
//
// Key and value names compare ignoring case, as in the Windows registry; new keys and values
// keep the case given. Values are kept as text: integers and booleans (0 or 1) in decimal. A
// key without values or subkeys is not kept once closed. Failures throw ERegistryException
// where the framework throws; the answers of the testing operations are plain bools.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/core/Classes.h"

// A registry root, by its Windows number.
using HKEY = std::uint32_t;
// The roots; the library keeps its values below HKEY_CURRENT_USER.
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

// The registry's error: a value that cannot be read (missing, or not of the type asked for)
// or written. The message is UTF-8.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace quarvel::platform {
struct RegistryState;
}  // namespace quarvel::platform

// Access to one key at a time below a root (HKEY_CURRENT_USER by default). Key paths use "\";
// a path that starts with "\" is taken from the root, any other from the open key. Closing
// (also by destruction) writes the changes to disk.
class TRegistry : public TObject {
 public:
  TRegistry();
  ~TRegistry() override;

  // The root below which keys are opened (HKEY_CURRENT_USER by default).
  HKEY RootKey() const { return root_; }
  // Closes the open key and changes the root.
  void SetRootKey(HKEY root);
  // Path of the open key below the root, without leading "\" (empty when none is open).
  const UnicodeString& CurrentPath() const { return currentPath_; }

  // Opens a key; with CanCreate a missing key (and its missing parents) is created. False
  // when the key does not exist and may not be created, or the store cannot be read.
  bool OpenKey(const UnicodeString& Key, bool CanCreate);
  bool OpenKey(const AnsiString& Key, bool CanCreate) {
    return OpenKey(quarvel::AnsiToUnicode(Key), CanCreate);
  }
  // Opens an existing key for reading only; writes then throw ERegistryException.
  bool OpenKeyReadOnly(const UnicodeString& Key);
  void CloseKey();
  bool KeyExists(const UnicodeString& Key) const;
  bool ValueExists(const UnicodeString& Name) const;
  bool ValueExists(const AnsiString& Name) const {
    return ValueExists(quarvel::AnsiToUnicode(Name));
  }
  bool DeleteValue(const UnicodeString& Name);
  // Deletes a key with its values and subkeys.
  bool DeleteKey(const UnicodeString& Key);
  // Names of the open key's values and subkeys, replacing the list's lines.
  void GetValueNames(TStrings* Strings) const;
  void GetKeyNames(TStrings* Strings) const;

  // Reads throw ERegistryException when the value is missing (or, for integers and bools,
  // not an integer). ReadBool is ReadInteger != 0.
  int ReadInteger(const UnicodeString& Name) const;
  UnicodeString ReadString(const UnicodeString& Name) const;
  bool ReadBool(const UnicodeString& Name) const { return ReadInteger(Name) != 0; }
  int ReadInteger(const AnsiString& Name) const {
    return ReadInteger(quarvel::AnsiToUnicode(Name));
  }
  UnicodeString ReadString(const AnsiString& Name) const {
    return ReadString(quarvel::AnsiToUnicode(Name));
  }
  bool ReadBool(const AnsiString& Name) const { return ReadBool(quarvel::AnsiToUnicode(Name)); }

  // Writes throw ERegistryException when the store cannot be written or the key is read-only.
  void WriteInteger(const UnicodeString& Name, int Value);
  void WriteString(const UnicodeString& Name, const UnicodeString& Value);
  void WriteBool(const UnicodeString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  void WriteInteger(const AnsiString& Name, int Value) {
    WriteInteger(quarvel::AnsiToUnicode(Name), Value);
  }
  void WriteString(const AnsiString& Name, const AnsiString& Value) {
    WriteString(quarvel::AnsiToUnicode(Name), quarvel::AnsiToUnicode(Value));
  }
  void WriteBool(const AnsiString& Name, bool Value) {
    WriteBool(quarvel::AnsiToUnicode(Name), Value);
  }

 private:
  std::unique_ptr<quarvel::platform::RegistryState> state_;
  HKEY root_ = HKEY_CURRENT_USER;
  UnicodeString currentPath_;
  bool readOnly_ = false;
};

namespace quarvel::platform {

// Host path of the settings file behind the registry (registry.ini under
// $XDG_CONFIG_HOME/Quarvel/).
std::string RegistryFilePath();

// The text of `value` under HKEY_CURRENT_USER\`keyPath`, or `fallback` when the key or the
// value is missing, empty or unreadable: for settings that replace a built-in value.
UnicodeString UserSettingOr(const UnicodeString& keyPath, const UnicodeString& value,
                            const UnicodeString& fallback);

}  // namespace quarvel::platform
