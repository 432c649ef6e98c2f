// The tolerant readers of single registry values.
#include "library/registry/Baseregistre.h"

bool RegReadBool(TRegistry* reg, const AnsiString& name, bool def) {
  // Tested first so a missing value yields def without a read error.
  if (reg == nullptr || !reg->ValueExists(name)) return def;
  try {
    // A value of the wrong type raises ERegistryException, which is turned into def.
    return reg->ReadBool(name);
  } catch (const ERegistryException&) {
    return def;  // present but not a number
  }
}

int RegReadInteger(TRegistry* reg, const AnsiString& name, int def) {
  if (reg == nullptr || !reg->ValueExists(name)) return def;
  try {
    // Same as RegReadBool: a value of the wrong type yields def.
    return reg->ReadInteger(name);
  } catch (const ERegistryException&) {
    return def;
  }
}

AnsiString RegReadString(TRegistry* reg, const AnsiString& name, const AnsiString& def,
                         bool acceptEmpty) {
  if (reg == nullptr || !reg->ValueExists(name)) return def;
  const AnsiString value = quarvel::UnicodeToAnsi(reg->ReadString(name));
  // The converted text is tested, so an existing "" returns def unless acceptEmpty is set.
  if (value.empty() && !acceptEmpty) return def;
  return value;
}
