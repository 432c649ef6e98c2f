// LOAD_STRING: entries of the string table, from the source the language module installs.
#include "platform/core/StringTable.h"

#include <mutex>
#include <utility>

namespace quarvel {
namespace {

// The installed source. Guarded, since a worker thread may ask while the interface thread
// installs or removes the source.
struct SourceSlot {
  std::mutex mutex;
  StringTableSource source;
};

SourceSlot& Slot() {
  static SourceSlot slot;
  return slot;
}

// Entry `index` of the installed table, or false without a source or outside the table.
bool Entry(int index, UnicodeString& text) {
  StringTableSource source;
  {
    const std::lock_guard<std::mutex> lock(Slot().mutex);
    source = Slot().source;
  }
  return source && source(index, text);
}

}  // namespace

void SetStringTableSource(StringTableSource source) {
  const std::lock_guard<std::mutex> lock(Slot().mutex);
  Slot().source = std::move(source);
}

}  // namespace quarvel

AnsiString LOAD_STRING(int index) {
  UnicodeString text;
  if (!quarvel::Entry(index, text)) return AnsiString();
  AnsiString entry = quarvel::UnicodeToAnsi(text);
  AnsiString out;
  out.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '$' && i + 1 < entry.size() && entry[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += entry[i];
    }
  }
  return out;
}

UnicodeString LOAD_STRING(int index, UnicodeString p1, UnicodeString p2, UnicodeString p3) {
  UnicodeString text;
  if (!quarvel::Entry(index, text)) return UnicodeString();
  // Each placeholder is used only when every one before it is given, as the replacements
  // happen in turn and stop at the first empty parameter.
  const bool use1 = !p1.empty();
  const bool use2 = use1 && !p2.empty();
  const bool use3 = use2 && !p3.empty();
  // One pass over the entry: what is inserted is never searched again.
  UnicodeString out;
  out.reserve(text.size() + p1.size() + p2.size() + p3.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'$' && i + 1 < text.size()) {
      const char16_t mark = text[i + 1];
      const UnicodeString* replacement = nullptr;
      static const UnicodeString kLineFeed = u"\n";
      if (mark == u'n') replacement = &kLineFeed;
      if (mark == u'1' && use1) replacement = &p1;
      if (mark == u'2' && use2) replacement = &p2;
      if (mark == u'3' && use3) replacement = &p3;
      if (replacement != nullptr) {
        out += *replacement;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
