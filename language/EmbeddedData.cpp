// Reading the module's compiled-in data files (embedded by the build, see CMakeLists.txt).
#include "language/EmbeddedData.h"

#include <charconv>
#include <string_view>

namespace quarvel {

extern const std::string_view kFrenchStringTableText;
extern const std::string_view kTranslationDocumentBytes;

// Returns a table indexed by each line's number. Indexes with no line stay empty strings, a
// repeated index keeps its last text, and lines without a tab or a numeric prefix are skipped.
std::vector<UnicodeString> FrenchStringTable() {
  // Lines "index<TAB>text"; "#" starts a comment line. Indexes run without gaps.
  const std::string_view content = kFrenchStringTableText;
  std::vector<UnicodeString> table;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    start = end + 1;
    // Dropping a trailing carriage return lets files with CRLF line ends parse the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    std::size_t index = 0;
    // The number must fill everything before the tab, so a line such as "12x<TAB>text" is skipped.
    if (tab == std::string_view::npos ||
        std::from_chars(line.data(), line.data() + tab, index).ptr != line.data() + tab) {
      continue;
    }
    // The table grows to fit the index: index 5 on an empty table makes six entries.
    if (table.size() <= index) table.resize(index + 1);
    table[index] = Utf8ToUnicode(line.substr(tab + 1));
  }
  return table;
}

std::string EmbeddedTranslationDocument() {
  return std::string(kTranslationDocumentBytes);
}

}  // namespace quarvel
