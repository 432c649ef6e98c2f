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
    //    date-precision words (1857 to 1863); the mail domains (1864), their four common
    //    misspellings as "wrong right" (1865 to 1868) and the maker's mail host (1869) --
    {1800, "de d' du des la le les von van der den di da del"},
    {1856, "le la les un une de du des et en au aux \xE0 sur sous par pour dans chez avec ou"},
    {1857, "avant"},
    {1858, "apr\xE8s"},
    {1859, "le"},
    {1860, "environ"},
    {1861, "en"},
    {1862, "vers"},
    {1863, "peut-\xEAtre"},
    {1864,
     "gmail.com hotmail.fr hotmail.com yahoo.fr yahoo.com orange.fr wanadoo.fr free.fr sfr.fr "
     "laposte.net outlook.fr outlook.com live.fr live.com msn.com neuf.fr aol.com icloud.com "
     "gmx.fr bbox.fr numericable.fr club-internet.fr"},
    {1865, "wanadoo.com wanadoo.fr"},
    {1866, "orange.com orange.fr"},
    {1867, "free.com free.fr"},
    {1868, "laposte.fr laposte.net"},
    {1869, "quarvel.fr"},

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
