// Components, their ownership and their texts by property path; string lists.
#include "platform/core/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/CaseFolding.h"

// Names the dynamic type by demangling typeid, falling back to the raw name when demangling fails,
// and drops everything through the last "::": quarvel::TForm gives "TForm".
UnicodeString TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler returns memory from malloc, hence std::free as deleter.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const std::size_t scope = name.rfind("::");
  if (scope != std::string::npos) name.erase(0, scope + 2);
  return quarvel::AsciiToUnicode(name);
}

namespace {

using quarvel::platform::SameTextIgnoringCase;

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw std::out_of_range("list index out of bounds");
}

// Parses a decimal index without sign; -1 when the text is not one.
int ParseIndex(const UnicodeString& text) {
  // At most nine digits keep value * 10 from overflowing int; "007" gives 7 and an empty text
  // gives -1.
  if (text.empty() || text.size() > 9) return -1;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

UnicodeString IntToText(int value) {
  return quarvel::AsciiToUnicode(std::to_string(value));
}

// A line or the line count of a list property: "X[i]" or "X.Count".
struct ListPath {
  UnicodeString property;
  bool count = false;
  int index = -1;
};

bool ParseListPath(const UnicodeString& path, ListPath& address) {
  constexpr std::u16string_view kCount = u".Count";
  // The ".Count" form is tested first and needs a non-empty name: "Items.Count" gives property
  // "Items" with count set, while ".Count" alone falls through.
  if (path.size() > kCount.size() && path.ends_with(kCount)) {
    address.property = path.substr(0, path.size() - kCount.size());
    address.count = true;
    return true;
  }
  const std::size_t open = path.find(u'[');
  if (open == UnicodeString::npos || path.back() != u']') return false;
  address.property = path.substr(0, open);
  // "Items[3]" gives index 3; "Items[x]" still parses but gets index -1, which both callers
  // reject.
  address.index = ParseIndex(path.substr(open + 1, path.size() - open - 2));
  return true;
}

}  // namespace

// --- TStrings ---

int TStrings::Add(const UnicodeString& text) {
  const int index = Count();
  // Going through Insert lets the subclass's index check and storage handle the append.
  Insert(index, text);
  return index;
}

int TStrings::IndexOf(const UnicodeString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextIgnoringCase(Strings(i), text)) return i;
  }
  return -1;
}

UnicodeString TStrings::Text() const {
  UnicodeString text;
  for (int i = 0; i < Count(); ++i)
    text += Strings(i) + u"\r\n";
  return text;
}

void TStrings::SetText(const UnicodeString& text) {
  Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    Add(text.substr(start, end - start));
    // CR LF, a lone CR and a lone LF each end one line; "a\r\n\nb" gives "a", "", "b", and a break
    // at the very end adds no empty line.
    if (end < text.size() && text[end] == u'\r') {
      ++end;
      if (end < text.size() && text[end] == u'\n') ++end;
    } else if (end < text.size()) {
      ++end;
    }
    start = end;
  }
}

void TStrings::Assign(const TStrings& other) {
  // Without this check a self-assignment would clear the list before copying it.
  if (&other == this) return;
  Clear();
  for (int i = 0; i < other.Count(); ++i)
    Add(other.Strings(i));
}

void TStrings::Resize(int count) {
  count = std::max(count, 0);
  while (Count() > count)
    Delete(Count() - 1);
  while (Count() < count)
    Add(UnicodeString());
}

// --- TStringList ---

UnicodeString TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const UnicodeString& text) {
  CheckIndex(index, Count());
  lines_[static_cast<std::size_t>(index)] = text;
}

void TStringList::Insert(int index, const UnicodeString& text) {
  // Count() + 1 as bound lets index Count() append.
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, text);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
}

// --- TComponent ---

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Owned components go first, while this object is still whole; then it leaves its owner's list.
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Each deletion shrinks components_ through the destructor, which ends the loop; taking the
    // back destroys the last created first.
    TComponent* const last = components_.back();
    // The component's destructor removes it from components_.
    delete last;
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) return nullptr;
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& siblings = owner_->components_;
  const auto found = std::find(siblings.begin(), siblings.end(), this);
  return found != siblings.end() ? static_cast<int>(found - siblings.begin()) : -1;
}

TComponent* TComponent::FindComponent(const UnicodeString& name) const {
  // An empty name never matches, so unnamed components cannot be found.
  if (name.empty()) return nullptr;
  for (TComponent* const component : components_) {
    if (SameTextIgnoringCase(component->Name(), name)) return component;
  }
  return nullptr;
}

void TComponent::DefineTextProperty(const UnicodeString& path, std::function<UnicodeString()> get,
                                    std::function<void(const UnicodeString&)> set) {
  properties_.push_back(TextProperty{path, std::move(get), std::move(set), nullptr});
}

void TComponent::DefineStringsProperty(const UnicodeString& name, TStrings* list) {
  properties_.push_back(TextProperty{name, nullptr, nullptr, list});
}

const TComponent::TextProperty* TComponent::FindProperty(const UnicodeString& name) const {
  for (const TextProperty& property : properties_) {
    // Paths compare exactly, case included; with duplicate definitions the first one wins.
    if (property.path == name) return &property;
  }
  return nullptr;
}

bool TComponent::GetTextProperty(const UnicodeString& path, UnicodeString& value) const {
  // A list property's bare name ("Items") is not readable as a plain text: it goes on to
  // ParseListPath, which fails on it.
  if (const TextProperty* plain = FindProperty(path); plain != nullptr && plain->list == nullptr) {
    value = plain->get();
    return true;
  }
  ListPath address;
  if (!ParseListPath(path, address)) return false;
  const TextProperty* list = FindProperty(address.property);
  if (list == nullptr || list->list == nullptr) return false;
  if (address.count) {
    value = IntToText(list->list->Count());
    return true;
  }
  // Reading past the end answers false; it neither throws nor grows the list.
  if (address.index < 0 || address.index >= list->list->Count()) return false;
  value = list->list->Strings(address.index);
  return true;
}

bool TComponent::SetTextProperty(const UnicodeString& path, const UnicodeString& value) {
  if (const TextProperty* plain = FindProperty(path); plain != nullptr && plain->list == nullptr) {
    plain->set(value);
    return true;
  }
  ListPath address;
  if (!ParseListPath(path, address)) return false;
  const TextProperty* list = FindProperty(address.property);
  if (list == nullptr || list->list == nullptr) return false;
  if (address.count) {
    const int count = ParseIndex(value);
    // The count must be unsigned decimal digits: "abc" and "-1" give -1 and fail, as does 65536.
    if (count < 0 || count >= kMaxTextPropertyLines) return false;
    list->list->Resize(count);
    return true;
  }
  if (address.index < 0 || address.index >= kMaxTextPropertyLines) return false;
  if (address.index >= list->list->Count()) list->list->Resize(address.index + 1);
  list->list->SetStrings(address.index, value);
  return true;
}

std::vector<std::pair<UnicodeString, UnicodeString>> TComponent::TextProperties() const {
  std::vector<std::pair<UnicodeString, UnicodeString>> texts;
  for (const TextProperty& property : properties_) {
    if (property.list == nullptr) {
      UnicodeString text = property.get();
      // Plain texts that are empty are left out, but a list's count is always recorded, 0
      // included.
      if (!text.empty()) texts.emplace_back(property.path, std::move(text));
      continue;
    }
    const int count = property.list->Count();
    // The paths use the forms ParseListPath reads, and the count comes before the lines, so
    // passing the pairs in order to SetTextProperty sizes each list before filling it.
    texts.emplace_back(property.path + u".Count", IntToText(count));
    for (int i = 0; i < count; ++i) {
      texts.emplace_back(property.path + u"[" + IntToText(i) + u"]", property.list->Strings(i));
    }
  }
  return texts;
}
