#include "library/text/TextResources.h"

namespace quarvel {
namespace {

struct Resource {
  int id;
  const char* text;  // Windows-1252, written with \x escapes for accented letters
};

// Grouped by the family of functions that loads them; looked up by number.
constexpr Resource kResources[] = {
    // -- Case, accents, comparison, names and addresses: particles (1800), small words (1856),
    //    date-precision words (1857 to 1863) --

    // -- General string operations: ordinal suffixes and words (1990 to 2029) --

    // -- Boolean term equations: error messages (2110 to 2115) --

    {0, nullptr},  // end marker, never returned
};

}  // namespace

AnsiString TextResource(int id) {
  for (const Resource& resource : kResources) {
    if (resource.text != nullptr && resource.id == id) return resource.text;
  }
  return {};
}

}  // namespace quarvel
