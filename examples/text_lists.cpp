// Text utilities: element lists and phonetic codes on Windows-1252 texts.
//   text_lists
#include <cstdio>

#include "library/text/Bo_chn1.h"

int main() {
  const AnsiString list = "pommes;poires;cerises";
  std::printf("elements: %d\n", NombreElts(list, ';'));
  std::printf("second: %s\n", EltNo(2, list, ';').c_str());
  std::printf("last: %s\n", EltNo(-1, list, ';').c_str());

  // Names that sound alike share their phonetic code (names in upper case).
  char code[8];
  for (const char* name : {"DUPONT", "DUPOND", "MARTIN"}) {
    std::printf("soundex %s: %s\n", name, strSoundex(name, code));
  }
  return 0;
}
