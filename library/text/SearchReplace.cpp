// General string operations: the anchored search-and-replace of a bounded buffer.
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/core/StringTable.h"
#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"

namespace {

constexpr int kLargestBuffer = 1000;
constexpr int kTooLargeMessage = 68;  // string-table entry "Max>1000 !"

}  // namespace

bool SearchReplace(char* s, int size, const char* find, const char* repl, bool anythingBefore,
                   bool anythingAfter) {
  // Buffers above 1000 bytes are refused with an exception before anything else, so this check
  // comes ahead of the quiet false returned for a size below 1 or an empty pattern.
  if (size > kLargestBuffer) {
    AnsiString message = LOAD_STRING(kTooLargeMessage);
    // Without a language module the table is out of reach; the French text stands in.
    if (message.empty()) message = "Max>1000 !";
    throw std::runtime_error(message);
  }
  const std::string_view text = quarvel::ViewOf(s);
  const std::string_view pattern = quarvel::ViewOf(find);
  if (size < 1 || pattern.empty()) return false;
  std::size_t at = std::string_view::npos;
  // The flags choose the anchoring. With neither flag the whole text must equal the pattern. With
  // anythingAfter alone the pattern must be a prefix, and with anythingBefore alone a suffix. With
  // both it is the first occurrence anywhere. Only one occurrence is replaced.
  if (!anythingBefore && !anythingAfter) {
    if (text == pattern) at = 0;
  } else if (anythingAfter && !anythingBefore) {
    if (text.substr(0, pattern.size()) == pattern) at = 0;
  } else if (anythingBefore && !anythingAfter) {
    if (text.size() >= pattern.size() && text.substr(text.size() - pattern.size()) == pattern) {
      at = text.size() - pattern.size();
    }
  } else {
    at = text.find(pattern);
  }
  if (at == std::string_view::npos) return false;
  AnsiString result(text);
  result.replace(at, pattern.size(), quarvel::ViewOf(repl));
  // The result is cut to size - 1 characters so that the terminator fits: with size 8, at most 7
  // characters are written back.
  result.resize(std::min(result.size(), static_cast<std::size_t>(size) - 1));
  std::memcpy(s, result.data(), result.size());
  s[result.size()] = '\0';
  return true;
}
