// The registry over QSettings in INI format.
#include "platform/settings/Registry.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <cstdlib>
#include <filesystem>

#include "platform/core/CaseFolding.h"
#include "platform/desktop/XdgFolders.h"

namespace quarvel::platform {
namespace {

// Copies the UTF-16 code units into a QString; the explicit length keeps the whole text, not just
// the part before a NUL.
QString ToQString(const UnicodeString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Reverse of ToQString: the QString's UTF-16 units become a UnicodeString of the same length.
UnicodeString FromQString(const QString& text) {
  return UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                       static_cast<std::size_t>(text.size()));
}

}  // namespace

// The open session of a TRegistry. While no key is open, settings is null. OpenKey creates it and
// CloseKey resets it. group is a full group path that starts with the root's name, such as
// "HKEY_CURRENT_USER/Software/Quarvel".
struct RegistryState {
  std::unique_ptr<QSettings> settings;
  QString group;  // settings group of the open key, in the stored case
};

// Worked out again on each call, so the file follows the config folder in effect at the moment.
std::string RegistryFilePath() {
  return quarvel::platform::ConfigHome() + "/Quarvel/registry.ini";
}

// An empty stored text counts as missing. The catch also covers ReadString throwing between the
// existence test and the read. The key is closed when registry goes out of scope.
UnicodeString UserSettingOr(const UnicodeString& keyPath, const UnicodeString& value,
                            const UnicodeString& fallback) {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(keyPath) && registry.ValueExists(value)) {
      UnicodeString setting = registry.ReadString(value);
      if (!setting.empty()) return setting;
    }
  } catch (...) {
    // An unreadable store leaves the built-in value.
  }
  return fallback;
}

namespace {

// Any root number other than the three named ones falls into the HKEY_CURRENT_USER group.
QString RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_LOCAL_MACHINE:
      return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
      return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_USER:
    default:
      return QStringLiteral("HKEY_CURRENT_USER");
  }
}

// QSettings cannot hold an empty key name: the default value of a key gets a name of its own.
QString ValueKey(const UnicodeString& name) {
  // A value actually named "(Default)" shares its entry with the default value.
  return name.empty() ? QStringLiteral("(Default)") : ToQString(name);
}

// beginGroup and endGroup come in pairs, so the shared QSettings stays at its top level. Every
// group path in this file is therefore absolute.
QStringList ChildGroups(QSettings& settings, const QString& group) {
  settings.beginGroup(group);
  QStringList groups = settings.childGroups();
  settings.endGroup();
  return groups;
}

// Same as ChildGroups, for the value names stored directly in the group.
QStringList ChildKeys(QSettings& settings, const QString& group) {
  settings.beginGroup(group);
  QStringList keys = settings.childKeys();
  settings.endGroup();
  return keys;
}

// Key names compare by the library's own folding rule, not Qt's, so that the registry, paths and
// INI files agree on which names are the same.
QString MatchIgnoringCase(const QStringList& names, const QString& name) {
  // The first candidate that matches wins. The stored spelling is returned so that later lookups
  // hit the real entry; an empty QString means no match.
  const UnicodeString wanted = FromQString(name);
  for (const QString& candidate : names) {
    if (SameTextIgnoringCase(FromQString(candidate), wanted)) return candidate;
  }
  return QString();
}

// Resolves a key path below `start` to a settings group in the stored case. Missing
// components keep the given case when `create` is set; otherwise the answer is empty.
QString ResolveKey(QSettings& settings, const QString& start, const UnicodeString& key,
                   bool create) {
  // Both "\" and "/" separate parts, and empty parts are skipped, so "" or "\" resolves to start
  // itself. Example: with "Software" stored under HKEY_CURRENT_USER, the key "software\New" with
  // create gives "HKEY_CURRENT_USER/Software/New"; without create it gives empty.
  QString group = start;
  const QStringList parts =
      ToQString(key).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    QString stored = MatchIgnoringCase(ChildGroups(settings, group), part);
    if (stored.isEmpty()) {
      if (!create) return QString();
      stored = part;
    }
    // After one missing part, the deeper ChildGroups calls find nothing, so every later part keeps
    // its given case.
    group += QLatin1Char('/') + stored;
  }
  return group;
}

}  // namespace

}  // namespace quarvel::platform

using quarvel::platform::FromQString;
using quarvel::platform::RegistryState;
using quarvel::platform::ToQString;

namespace {

std::string Utf8(const UnicodeString& text) {
  return quarvel::UnicodeToUtf8(text);
}

}  // namespace

// Only the state is allocated here; no file is touched until OpenKey.
TRegistry::TRegistry() : state_(std::make_unique<RegistryState>()) {}

// Closing writes any pending changes to disk.
TRegistry::~TRegistry() {
  CloseKey();
}

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

// The QSettings lives until CloseKey; sync reloads the file so that changes made through other
// QSettings objects (KeyExists, DeleteKey) are seen. A created key is only remembered in
// state_->group: nothing is written until a value is set.
bool TRegistry::OpenKey(const UnicodeString& Key, bool CanCreate) {
  if (state_->settings == nullptr) {
    state_->settings = std::make_unique<QSettings>(
        QString::fromStdString(quarvel::platform::RegistryFilePath()), QSettings::IniFormat);
  }
  QSettings& settings = *state_->settings;
  settings.sync();
  if (settings.status() == QSettings::FormatError) return false;
  // With no key open, even a relative path starts at the root.
  const bool fromRoot = Key.empty() || Key.front() == u'\\' || currentPath_.empty();
  const QString start = fromRoot ? quarvel::platform::RootName(root_) : state_->group;
  const QString group = quarvel::platform::ResolveKey(settings, start, Key, CanCreate);
  if (group.isEmpty()) return false;
  state_->group = group;
  readOnly_ = false;
  const QString root = quarvel::platform::RootName(root_);
  // Example: "HKEY_CURRENT_USER/Software/Quarvel" drops the root name and its "/" and becomes
  // "Software\Quarvel". Opening the root itself leaves the path empty.
  currentPath_ = FromQString(group.mid(root.size() + 1).replace('/', '\\'));
  return true;
}

bool TRegistry::OpenKeyReadOnly(const UnicodeString& Key) {
  // OpenKey clears readOnly_, so the flag is only set after a successful open.
  if (!OpenKey(Key, false)) return false;
  readOnly_ = true;
  return true;
}

void TRegistry::CloseKey() {
  // Pending writes are flushed before the QSettings is dropped. Afterwards, value tests answer
  // false, and reads and writes throw.
  if (state_->settings != nullptr) state_->settings->sync();
  state_->settings.reset();
  state_->group.clear();
  currentPath_.clear();
  readOnly_ = false;
}

bool TRegistry::KeyExists(const UnicodeString& Key) const {
  // Reads the file through its own QSettings, so it leaves the open session untouched.
  QSettings settings(QString::fromStdString(quarvel::platform::RegistryFilePath()),
                     QSettings::IniFormat);
  const bool fromRoot = Key.empty() || Key.front() == u'\\' || currentPath_.empty();
  const QString start = fromRoot ? quarvel::platform::RootName(root_) : state_->group;
  // From the root, the root group itself must exist. Otherwise an empty key would resolve to start
  // and seem to exist.
  if (fromRoot && !settings.childGroups().contains(start)) return false;
  return !quarvel::platform::ResolveKey(settings, start, Key, false).isEmpty();
}

bool TRegistry::ValueExists(const UnicodeString& Name) const {
  if (state_->settings == nullptr) return false;
  return !quarvel::platform::MatchIgnoringCase(
              quarvel::platform::ChildKeys(*state_->settings, state_->group),
              quarvel::platform::ValueKey(Name))
              .isEmpty();
}

// Fails when no key is open or the key is read-only. The entry is removed under its stored
// spelling.
bool TRegistry::DeleteValue(const UnicodeString& Name) {
  if (state_->settings == nullptr || readOnly_) return false;
  const QString stored = quarvel::platform::MatchIgnoringCase(
      quarvel::platform::ChildKeys(*state_->settings, state_->group),
      quarvel::platform::ValueKey(Name));
  if (stored.isEmpty()) return false;
  state_->settings->remove(state_->group + QLatin1Char('/') + stored);
  state_->settings->sync();
  return state_->settings->status() == QSettings::NoError;
}

bool TRegistry::DeleteKey(const UnicodeString& Key) {
  QSettings settings(QString::fromStdString(quarvel::platform::RegistryFilePath()),
                     QSettings::IniFormat);
  const bool fromRoot = Key.empty() || Key.front() == u'\\' || currentPath_.empty();
  const QString start = fromRoot ? quarvel::platform::RootName(root_) : state_->group;
  const QString group = quarvel::platform::ResolveKey(settings, start, Key, false);
  // An empty or root-only path resolves to start, which is never deleted.
  if (group.isEmpty() || group == start) return false;
  settings.remove(group);
  settings.sync();
  // Reloads the open session so that it no longer sees the removed groups.
  if (state_->settings != nullptr) state_->settings->sync();
  return settings.status() == QSettings::NoError;
}

void TRegistry::GetValueNames(TStrings* Strings) const {
  Strings->Clear();
  if (state_->settings == nullptr) return;
  // Names are listed as stored, so the default value appears as "(Default)".
  for (const QString& name : quarvel::platform::ChildKeys(*state_->settings, state_->group)) {
    Strings->Add(FromQString(name));
  }
}

void TRegistry::GetKeyNames(TStrings* Strings) const {
  Strings->Clear();
  if (state_->settings == nullptr) return;
  for (const QString& name : quarvel::platform::ChildGroups(*state_->settings, state_->group)) {
    Strings->Add(FromQString(name));
  }
}

int TRegistry::ReadInteger(const UnicodeString& Name) const {
  const UnicodeString text = ReadString(Name);
  bool ok = false;
  // Surrounding blanks are trimmed and the text is read as a base-10 int. " 42 " gives 42, while
  // "4.2" or a number beyond int's range throws.
  const int value = ToQString(text).trimmed().toInt(&ok);
  if (!ok) throw ERegistryException("Invalid data type for '" + Utf8(Name) + "'");
  return value;
}

UnicodeString TRegistry::ReadString(const UnicodeString& Name) const {
  const QString stored = state_->settings == nullptr
                             ? QString()
                             : quarvel::platform::MatchIgnoringCase(
                                   quarvel::platform::ChildKeys(*state_->settings, state_->group),
                                   quarvel::platform::ValueKey(Name));
  // Also throws when no key is open.
  if (stored.isEmpty()) throw ERegistryException("Failed to get data for '" + Utf8(Name) + "'");
  const QVariant value = state_->settings->value(state_->group + QLatin1Char('/') + stored);
  // A hand-written value with commas reads back as a list.
  if (value.typeId() == QMetaType::QStringList) {
    // Example: the stored text a,b,c comes back as a three-item list and is joined again to
    // "a,b,c".
    return FromQString(value.toStringList().join(QLatin1Char(',')));
  }
  return FromQString(value.toString());
}

void TRegistry::WriteInteger(const UnicodeString& Name, int Value) {
  // Stored as decimal text, so -5 is written as "-5".
  WriteString(Name, quarvel::AsciiToUnicode(std::to_string(Value)));
}

void TRegistry::WriteString(const UnicodeString& Name, const UnicodeString& Value) {
  if (state_->settings == nullptr || readOnly_) {
    throw ERegistryException("Failed to set data for '" + Utf8(Name) + "'");
  }
  QSettings& settings = *state_->settings;
  QString stored = quarvel::platform::MatchIgnoringCase(
      quarvel::platform::ChildKeys(settings, state_->group), quarvel::platform::ValueKey(Name));
  // An existing name in another case is overwritten under its stored spelling rather than added a
  // second time.
  if (stored.isEmpty()) stored = quarvel::platform::ValueKey(Name);
  std::error_code ignored;
  // Errors here are ignored; a write that then fails shows up in the sync status below.
  std::filesystem::create_directories(
      std::filesystem::path(quarvel::platform::RegistryFilePath()).parent_path(), ignored);
  settings.setValue(state_->group + QLatin1Char('/') + stored, ToQString(Value));
  // Each write reaches the file at once, not only when the key is closed.
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    throw ERegistryException("Failed to set data for '" + Utf8(Name) + "'");
  }
}
