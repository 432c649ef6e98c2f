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
    {1990, "re"},  // after 1, feminine: "1re"
    {1991, "er"},  // after 1, masculine: "1er"
    {1992, "e"},   // after any other number: "2e", "21e"
    {1999, "z\xE9roi\xE8me"},
    {2000, "premier premi\xE8re"},  // masculine, then feminine
    {2001, "deuxi\xE8me"},
    {2002, "troisi\xE8me"},
    {2003, "quatri\xE8me"},
    {2004, "cinqui\xE8me"},
    {2005, "sixi\xE8me"},
    {2006, "septi\xE8me"},
    {2007, "huiti\xE8me"},
    {2008, "neuvi\xE8me"},
    {2009, "dixi\xE8me"},
    {2010, "onzi\xE8me"},
    {2011, "douzi\xE8me"},
    {2012, "treizi\xE8me"},
    {2013, "quatorzi\xE8me"},
    {2014, "quinzi\xE8me"},
    {2015, "seizi\xE8me"},
    {2016, "dix-septi\xE8me"},
    {2017, "dix-huiti\xE8me"},
    {2018, "dix-neuvi\xE8me"},
    {2019, "vingti\xE8me"},
    {2020, "vingt et uni\xE8me"},
    {2021, "vingt-deuxi\xE8me"},
    {2022, "vingt-troisi\xE8me"},
    {2023, "vingt-quatri\xE8me"},
    {2024, "vingt-cinqui\xE8me"},
    {2025, "vingt-sixi\xE8me"},
    {2026, "vingt-septi\xE8me"},
    {2027, "vingt-huiti\xE8me"},
    {2028, "vingt-neuvi\xE8me"},
    {2029, "trenti\xE8me"},

    // -- Boolean term equations: error messages (2110 to 2115) --
    {2110,
     "Parenth\xE8se fermante en trop : une \xAB ) \xBB ne correspond \xE0 aucune \xAB ( \xBB."},
    {2111,
     "Op\xE9rateur mal plac\xE9 : un crit\xE8re est attendu, \xAB non \xBB ne peut pas suivre un "
     "crit\xE8re, et la condition ne peut pas se terminer par un op\xE9rateur."},
    {2112, "Num\xE9ro de crit\xE8re incorrect : il vaut 0 ou ce n'est pas un nombre."},
    {2113, "Num\xE9ro de crit\xE8re trop grand : ce crit\xE8re n'existe pas."},
    {2114,
     "Op\xE9rateur attendu entre deux crit\xE8res, ou parenth\xE8se ouverte qui n'est jamais "
     "ferm\xE9"
     "e."},
    {2115,
     "Parenth\xE8se fermante mal plac\xE9"
     "e : un crit\xE8re est attendu avant la \xAB ) \xBB."},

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
