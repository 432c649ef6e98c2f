// Reading the module's compiled-in data files.
#include "language/EmbeddedData.h"

#include <QFile>

namespace quarvel {

namespace {

std::string ReadResource(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::vector<UnicodeString> FrenchStringTable() {
  // Lines "index<TAB>text"; "#" starts a comment line. Indexes run without gaps.
  const std::string content = ReadResource(":/language/StringTable.fr.txt");
  std::vector<UnicodeString> table;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::size_t index = std::stoul(std::string(line.substr(0, tab)));
    if (table.size() <= index) table.resize(index + 1);
    table[index] = Utf8ToUnicode(line.substr(tab + 1));
  }
  return table;
}

std::string EmbeddedTranslationDocument() {
  return ReadResource(":/language/Translations.xml");
}

}  // namespace quarvel
