// The framework's base classes that need no window system: objects, small enum sets, components
// with an owner and a name, and string lists.
//
// Components are addressable by name and by property path: every component can list and set
// its translatable texts by the paths the translation document uses ("Caption", "Hint",
// "Title.Text", "Items.Count", "Items[3]"). The language control relies on nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

// Root of the framework's class tree.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Handler of an event without arguments beyond its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of enum values, built as the framework builds its sets: `TSet<E>() << a << b`.
// Enum values must lie from 0 to 63.
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  // Adds a value.
  constexpr TSet& operator<<(E value) {
    bits_ |= Bit(value);
    return *this;
  }
  // Removes a value.
  constexpr TSet& operator>>(E value) {
    bits_ &= ~Bit(value);
    return *this;
  }
  // True when the value is in the set.
  constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
  // True for the empty set.
  constexpr bool Empty() const { return bits_ == 0; }
  // The same values.
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr std::uint64_t Bit(E value) {
    return std::uint64_t{1} << static_cast<unsigned>(value);
  }
  std::uint64_t bits_ = 0;
};

// An ordered list of 16-bit texts. Line breaks of Text are CR LF, as on Windows; reading Text
// accepts CR LF, LF and CR.
class TStrings : public TObject {
 public:
  // Number of lines.
  virtual int Count() const = 0;
  // Line `index` (0-based); an index out of range throws std::out_of_range.
  virtual UnicodeString Strings(int index) const = 0;
  // Replaces line `index`; out of range throws std::out_of_range.
  virtual void SetStrings(int index, const UnicodeString& text) = 0;
  // Inserts a line before `index` (Count() appends); out of range throws std::out_of_range.
  virtual void Insert(int index, const UnicodeString& text) = 0;
  // Removes line `index`; out of range throws std::out_of_range.
  virtual void Delete(int index) = 0;
  // Removes every line.
  virtual void Clear() = 0;

  // Appends a line and returns its index. The 8-bit form takes Windows-1252 text.
  int Add(const UnicodeString& text);
  int Add(const AnsiString& text) { return Add(quarvel::AnsiToUnicode(text)); }
  // Index of the first line equal to `text` ignoring case (as the framework's default), or -1.
  int IndexOf(const UnicodeString& text) const;
  // The lines joined with CR LF after each line; setting it splits the text into lines.
  UnicodeString Text() const;
  void SetText(const UnicodeString& text);
  // Makes the list a copy of another.
  void Assign(const TStrings& other);
  // Grows with empty lines or shrinks from the end to `count` lines (negative counts as 0).
  void Resize(int count);
  // Line `index`, as Strings(index).
  UnicodeString operator[](int index) const { return Strings(index); }
};

// A TStrings that keeps its lines in memory.
class TStringList : public TStrings {
 public:
  TStringList() = default;
  int Count() const override { return static_cast<int>(lines_.size()); }
  UnicodeString Strings(int index) const override;
  void SetStrings(int index, const UnicodeString& text) override;
  void Insert(int index, const UnicodeString& text) override;
  void Delete(int index) override;
  void Clear() override { lines_.clear(); }

 private:
  std::vector<UnicodeString> lines_;
};

// A named object owned by another component. The owner destroys its components (the last
// created first) when it is destroyed; a component destroyed on its own leaves its owner's
// list. Owned components keep their creation order.
class TComponent : public TObject {
 public:
  // A component owned by `AOwner` (appended to its components), or by nobody (nullptr).
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  // The component's name, by which the language module and FindComponent find it.
  const UnicodeString& Name() const { return name_; }
  void SetName(const UnicodeString& name) { name_ = name; }
  void SetName(const AnsiString& name) { name_ = quarvel::AnsiToUnicode(name); }
  // The owner given at construction, or nullptr.
  TComponent* Owner() const { return owner_; }
  // Number of owned components.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Owned component `index` in creation order; nullptr out of range.
  TComponent* Components(int index) const;
  // The owned component of that name (ignoring case, as the framework does), or nullptr.
  TComponent* FindComponent(const UnicodeString& name) const;
  // Free integer for the program's own use.
  std::intptr_t Tag = 0;

  // --- Texts by property path ---
  // A property path as the translation document writes it: a plain name ("Caption"), a
  // property of a sub-object ("Title.Text"), a list's count ("Items.Count") or one of its lines
  // ("Items[3]"). The reading form answers false for a path the component does not have.
  bool GetTextProperty(const UnicodeString& path, UnicodeString& value) const;
  // Sets a text by path. Setting "X.Count" grows or shrinks list X; setting "X[i]" past the
  // end grows the list first. False for an unknown path, a malformed index, or a count or
  // index of kMaxTextPropertyLines or more (a document cannot make a list of a billion lines).
  bool SetTextProperty(const UnicodeString& path, const UnicodeString& value);
  // The bound on list counts and line indexes that SetTextProperty accepts.
  static constexpr int kMaxTextPropertyLines = 65536;
  // The component's texts, as a recording of them: each plain property whose text is not
  // empty, then for each list its count and every line. Order: definition order.
  std::vector<std::pair<UnicodeString, UnicodeString>> TextProperties() const;
  // Makes a text property reachable by path. Subclasses define theirs in their constructors;
  // a program may add properties of its own components the same way.
  void DefineTextProperty(const UnicodeString& path, std::function<UnicodeString()> get,
                          std::function<void(const UnicodeString&)> set);
  // Makes a string list reachable as "name.Count" and "name[i]". The list must live as long
  // as the component.
  void DefineStringsProperty(const UnicodeString& name, TStrings* list);

 protected:
  // Destroys every owned component now (last created first). Subclasses whose components
  // depend on their own resources call it first in their destructors.
  void DestroyComponents();

 private:
  struct TextProperty {
    UnicodeString path;
    std::function<UnicodeString()> get;
    std::function<void(const UnicodeString&)> set;
    TStrings* list = nullptr;  // set for string-list properties
  };
  const TextProperty* FindProperty(const UnicodeString& name) const;

  UnicodeString name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TextProperty> properties_;
};
