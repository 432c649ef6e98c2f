// Private to library/registry: opening a layout key and handing the registry object back.
#pragma once

#include <memory>

#include "platform/settings/Registry.h"

namespace quarvel::registry {

// A registry object on HKEY_CURRENT_USER with `key` open (created when `create`), or null
// when the key cannot be opened.
inline std::unique_ptr<TRegistry> OpenLayoutKey(const AnsiString& key, bool create) {
  auto reg = std::make_unique<TRegistry>();
  reg->SetRootKey(HKEY_CURRENT_USER);
  if (!reg->OpenKey(key, create)) return nullptr;
  return reg;
}

// The caller's registry object when it asked to keep it open; otherwise it is closed and freed.
inline TRegistry* HandBack(std::unique_ptr<TRegistry> reg, bool keepOpen) {
  return keepOpen ? reg.release() : nullptr;
}

}  // namespace quarvel::registry
