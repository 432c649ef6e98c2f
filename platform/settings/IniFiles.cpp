// INI reading with the rules of the Windows profile functions, by a small reader of its own:
// general INI libraries differ from Windows in too many places (inline comments, "#" comments,
// ":" separators, continuation lines, line limits) to be worth bending.
#include "platform/settings/IniFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/core/CaseFolding.h"
#include "platform/core/TextHelpers.h"
#include "platform/files/Paths.h"

namespace {

using quarvel::Blanks;
using quarvel::platform::SameTextIgnoringCase;

// The key keeps its spelling as written in the file; lookups compare it ignoring case.
struct Entry {
  UnicodeString key;
  UnicodeString value;
};

struct Section {
  UnicodeString name;
  std::vector<Entry> entries;
};

// A linear search ignoring case. The returned pointer is valid only until the vector grows.
Section* FindSection(std::vector<Section>& sections, std::u16string_view name) {
  for (Section& section : sections) {
    if (SameTextIgnoringCase(section.name, name)) return &section;
  }
  return nullptr;
}

const Entry* FindEntry(const Section& section, std::u16string_view key) {
  for (const Entry& entry : section.entries) {
    if (SameTextIgnoringCase(entry.key, key)) return &entry;
  }
  return nullptr;
}

// The sections of a decoded text. A section named again continues the first one; the first
// occurrence of a key in a section wins; key lines before the first section belong to none.
std::vector<Section> ParseSections(std::u16string_view text) {
  std::vector<Section> sections;
  Section* current = nullptr;
  while (!text.empty()) {
    // When there is no further line break, the line runs to the end of the text.
    const std::size_t end = std::min(text.find(u'\n'), text.size());
    const std::u16string_view line = quarvel::Trim(text.substr(0, end), Blanks::kWhiteSpace);
    text.remove_prefix(std::min(end + 1, text.size()));
    // Only ";" starts a comment. A "#" line containing "=" becomes an ordinary key.
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const std::size_t close = line.find(u']');
      // A "[name" line without "]" is skipped and leaves the current section unchanged, so the
      // lines that follow still go to the previous section.
      if (close == std::u16string_view::npos) continue;
      const std::u16string_view name =
          quarvel::Trim(line.substr(1, close - 1), Blanks::kWhiteSpace);
      current = FindSection(sections, name);
      // current is set again right after each emplace_back because growth may move the sections
      // and leave an older pointer dangling.
      if (current == nullptr) current = &sections.emplace_back(Section{UnicodeString(name), {}});
      continue;
    }
    // The line splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
    const std::size_t equals = line.find(u'=');
    if (current == nullptr || equals == std::u16string_view::npos) continue;
    const std::u16string_view key = quarvel::Trim(line.substr(0, equals), Blanks::kWhiteSpace);
    std::u16string_view value = quarvel::Trim(line.substr(equals + 1), Blanks::kWhiteSpace);
    // One pair of surrounding quotes is removed, so "\"x\"" gives x, while a lone quote character
    // is kept.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
      value = value.substr(1, value.size() - 2);
    }
    // A repeated key is ignored, so the first value read stays.
    if (FindEntry(*current, key) == nullptr) {
      current->entries.push_back(Entry{UnicodeString(key), UnicodeString(value)});
    }
  }
  return sections;
}

// The file's sections, or nothing when it cannot be read. A byte-order mark means UTF-8.
std::optional<std::vector<Section>> ReadSections(const UnicodeString& fileName) {
  const std::string hostPath = quarvel::platform::HostPath(fileName);
  // A file name that HostPath cannot convert is treated as unreadable.
  if (hostPath.empty()) return std::nullopt;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string_view bytes = content;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // With a byte-order mark the rest is decoded as UTF-8. Without one, Utf8OrWindows1252ToUnicode
  // chooses the decoding.
  return ParseSections(bytes.starts_with(kByteOrderMark)
                           ? quarvel::Utf8ToUnicode(bytes.substr(kByteOrderMark.size()))
                           : quarvel::Utf8OrWindows1252ToUnicode(bytes));
}

std::optional<UnicodeString> FindValue(const UnicodeString& fileName, const UnicodeString& section,
                                       const UnicodeString& ident) {
  // Every lookup reads and parses the whole file again; nothing is cached.
  auto sections = ReadSections(fileName);
  if (!sections) return std::nullopt;
  const Section* const found = FindSection(*sections, section);
  if (found == nullptr) return std::nullopt;
  const Entry* const entry = FindEntry(*found, ident);
  if (entry == nullptr) return std::nullopt;
  return entry->value;
}

std::optional<int> ParseInteger(const UnicodeString& text) {
  const AnsiString ansi = quarvel::UnicodeToAnsi(text);
  // Signs: "-0x10" gives -16 and "-$FF" gives -255. Errors: "0x", a second sign, trailing
  // characters, or more than 32 bits of digits make from_chars or the checks below fail, giving no
  // value.
  std::string_view digits = quarvel::Trim(ansi, Blanks::kWhiteSpace);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.starts_with("$")) {
    base = 16;
    digits.remove_prefix(1);
  }
  // Unsigned digits only: the sign and the prefix are taken above, once.
  std::uint32_t magnitude = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, magnitude, base);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  long long value = negative ? -static_cast<long long>(magnitude) : magnitude;
  // Hexadecimal texts may give the bit pattern of a negative number, as the framework allows.
  if (base == 16 && value > 0x7FFFFFFFLL) value -= 0x100000000LL;
  // "-0x80000000" stays in range as -2147483648, while "-0xFFFFFFFF" falls below it and gives no
  // value.
  if (value < -0x80000000LL || value > 0x7FFFFFFFLL) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

UnicodeString TIniFile::ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                   const UnicodeString& Default) const {
  // A missing file, section or key gives Default; a key that is present with an empty value gives
  // an empty text.
  return FindValue(fileName_, Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident,
                          int Default) const {
  const auto text = FindValue(fileName_, Section, Ident);
  if (!text) return Default;
  // A value that is present but does not parse also gives Default.
  return ParseInteger(*text).value_or(Default);
}

bool TIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident,
                        bool Default) const {
  // Any nonzero integer counts as true, so "2" gives true; a missing or unparseable value gives
  // Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const UnicodeString& Section) const {
  auto sections = ReadSections(fileName_);
  return sections && FindSection(*sections, Section) != nullptr;
}

bool TIniFile::ValueExists(const UnicodeString& Section, const UnicodeString& Ident) const {
  return FindValue(fileName_, Section, Ident).has_value();
}

void TIniFile::ReadSection(const UnicodeString& Section, TStrings* Strings) const {
  // The list is cleared first, so an unreadable file or a missing section leaves it empty. Keys
  // are added in file order, first occurrences only.
  Strings->Clear();
  auto sections = ReadSections(fileName_);
  if (!sections) return;
  if (const ::Section* const found = FindSection(*sections, Section)) {
    for (const Entry& entry : found->entries)
      Strings->Add(entry.key);
  }
}
