#include "library/text/TextResources.h"


namespace quarvel {
namespace {

struct Resource {
  int id;
  const char* text;  // Windows-1252, written with \x escapes for accented letters
};

// Sorted by number.
constexpr Resource kResources[] = {
    // -- General strings, values, equations: numbers 1000 to 1999 --

    // -- Case, comparison, names and addresses: numbers 2000 to 2999 --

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
