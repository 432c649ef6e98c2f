// INI reading on inih. inih finds the sections and key lines; names and values are taken again
// from the raw line, so that Windows rules hold where inih's own differ (inline ";" comments,
// continuation lines, "#" comments, ":" separators and its 200-byte line limit).
#include "platform/settings/IniFiles.h"

#include <ini.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/CaseFolding.h"
#include "platform/files/Paths.h"

namespace {

struct Entry {
  UnicodeString key;
  UnicodeString value;
};

struct Section {
  UnicodeString name;
  std::vector<Entry> entries;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int follow = 0;
    if (byte < 0x80) {
      follow = 0;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      follow = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      follow = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(follow) >= text.size() && follow > 0) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

// What inih is fed and what the handler takes back.
struct ParseState {
  std::string_view content;
  std::size_t position = 0;
  std::string rawLine;  // the line inih works on, without its line break
  bool utf8 = false;
  std::vector<Section> sections;
};

UnicodeString Decode(const ParseState& state, const std::string& text) {
  return state.utf8 ? quarvel::Utf8ToUnicode(text) : quarvel::AnsiToUnicode(text);
}

char* ReadLine(char* buffer, int size, void* stream) {
  auto& state = *static_cast<ParseState*>(stream);
  if (state.position >= state.content.size() || size < 4) return nullptr;
  std::size_t end = state.content.find('\n', state.position);
  if (end == std::string_view::npos) end = state.content.size();
  std::string_view line = state.content.substr(state.position, end - state.position);
  state.position = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  state.rawLine = std::string(line);
  // inih sees the line without leading blanks (no continuation lines) and with a "#" start
  // protected (Windows reads such a line as a key); at most what its buffer holds.
  std::string fed = Trim(line);
  if (!fed.empty() && fed.front() == '#') fed.insert(fed.begin(), '_');
  const std::size_t room = static_cast<std::size_t>(size) - 2;
  if (fed.size() > room) fed.resize(room);
  fed += '\n';
  std::copy(fed.begin(), fed.end(), buffer);
  buffer[fed.size()] = '\0';
  return buffer;
}

int HandleKey(void* user, const char* section, const char* /*name*/, const char* /*value*/) {
  auto& state = *static_cast<ParseState*>(user);
  const std::size_t equals = state.rawLine.find('=');
  if (equals == std::string::npos) return 1;
  const UnicodeString key = Decode(state, Trim(std::string_view(state.rawLine).substr(0, equals)));
  std::string value = Trim(std::string_view(state.rawLine).substr(equals + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  const UnicodeString sectionName = Decode(state, Trim(section));
  const UnicodeString foldedSection = quarvel::platform::FoldCase(sectionName);
  Section* target = nullptr;
  for (Section& existing : state.sections) {
    if (quarvel::platform::FoldCase(existing.name) == foldedSection) target = &existing;
  }
  if (target == nullptr) {
    state.sections.push_back(Section{sectionName, {}});
    target = &state.sections.back();
  }
  const UnicodeString foldedKey = quarvel::platform::FoldCase(key);
  for (const Entry& entry : target->entries) {
    if (quarvel::platform::FoldCase(entry.key) == foldedKey) return 1;  // the first one wins
  }
  target->entries.push_back(Entry{key, Decode(state, value)});
  return 1;
}

// The file's sections, or nothing when it cannot be read. Sections with only blank or comment
// lines are not seen by inih's handler, so they are collected from the raw lines as well.
std::optional<std::vector<Section>> ReadSections(const UnicodeString& fileName) {
  const std::string hostPath = quarvel::platform::HostPath(fileName);
  if (hostPath.empty()) return std::nullopt;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ParseState state;
  state.content = content;
  if (state.content.starts_with("\xEF\xBB\xBF")) {
    state.content.remove_prefix(3);
    state.utf8 = true;
  } else {
    state.utf8 = IsValidUtf8(state.content);
  }
  ini_parse_stream(&ReadLine, &state, &HandleKey, &state);
  // Empty sections: "[name]" lines met in the raw text.
  std::istringstream lines{std::string(state.content)};
  std::string line;
  while (std::getline(lines, line)) {
    const std::string trimmed = Trim(line);
    const std::size_t close = trimmed.find(']');
    if (trimmed.empty() || trimmed.front() != '[' || close == std::string::npos) continue;
    const UnicodeString name = Decode(state, Trim(trimmed.substr(1, close - 1)));
    bool known = false;
    for (const Section& section : state.sections) {
      known =
          known || quarvel::platform::FoldCase(section.name) == quarvel::platform::FoldCase(name);
    }
    if (!known) state.sections.push_back(Section{name, {}});
  }
  return std::move(state.sections);
}

const Section* FindSection(const std::vector<Section>& sections, const UnicodeString& name) {
  const UnicodeString folded = quarvel::platform::FoldCase(name);
  for (const Section& section : sections) {
    if (quarvel::platform::FoldCase(section.name) == folded) return &section;
  }
  return nullptr;
}

std::optional<UnicodeString> FindValue(const UnicodeString& fileName, const UnicodeString& section,
                                       const UnicodeString& ident) {
  const auto sections = ReadSections(fileName);
  if (!sections) return std::nullopt;
  const Section* const found = FindSection(*sections, section);
  if (found == nullptr) return std::nullopt;
  const UnicodeString folded = quarvel::platform::FoldCase(ident);
  for (const Entry& entry : found->entries) {
    if (quarvel::platform::FoldCase(entry.key) == folded) return entry.value;
  }
  return std::nullopt;
}

std::optional<int> ParseInteger(const UnicodeString& text) {
  std::string digits = quarvel::UnicodeToAnsi(text);
  digits = Trim(digits);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.erase(digits.begin());
  }
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.erase(0, 2);
  } else if (digits.starts_with("$")) {
    base = 16;
    digits.erase(0, 1);
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  for (const char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (negative) value = -value;
  // Hexadecimal texts may give the bit pattern of a negative number, as the framework allows.
  if (base == 16 && value > 0x7FFFFFFFLL) value -= 0x100000000LL;
  if (value < -0x80000000LL || value > 0x7FFFFFFFLL) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

UnicodeString TIniFile::ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                   const UnicodeString& Default) const {
  return FindValue(fileName_, Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident,
                          int Default) const {
  const auto text = FindValue(fileName_, Section, Ident);
  if (!text) return Default;
  return ParseInteger(*text).value_or(Default);
}

bool TIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident,
                        bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const UnicodeString& Section) const {
  const auto sections = ReadSections(fileName_);
  return sections && FindSection(*sections, Section) != nullptr;
}

bool TIniFile::ValueExists(const UnicodeString& Section, const UnicodeString& Ident) const {
  return FindValue(fileName_, Section, Ident).has_value();
}

void TIniFile::ReadSection(const UnicodeString& Section, TStrings* Strings) const {
  Strings->Clear();
  const auto sections = ReadSections(fileName_);
  if (!sections) return;
  if (const ::Section* const found = FindSection(*sections, Section)) {
    for (const Entry& entry : found->entries)
      Strings->Add(entry.key);
  }
}
