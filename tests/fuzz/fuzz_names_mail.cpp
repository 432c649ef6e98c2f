// Names, places, addresses and mail addresses: the cleaning functions, the mail check, the
// place wording, descendant numbers and phonetic codes. Input: text, line feed, second text.
#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  const AnsiString& text = parts[0];
  const AnsiString& other = parts[1];
  const int number = quarvel::fuzz::SmallNumber(other);
  ArrangeNom(text);
  ArrangeAdresse(text);
  ArrangePays(text);
  ArrangeMail(text);
  EMailOk(text, other);
  ArrangePourLiaisonLieu(text);
  PrefixeActe(text, number & 1, number & 2);
  EnlevePetitsMotsANSISTRING(text, other, ' ', number < 0 ? 0 : number);
  AnsiString key = text;
  NettoieCar(key);
  SansBlanc(text);
  // Three bytes per converted letter, as the contract asks.
  std::vector<char> numbering = quarvel::fuzz::Buffer(text, 3 * text.size() + 1);
  ConversionPelissierAboville(numbering.data(), number & 1);
  std::vector<char> code(5);
  strSoundex(text.c_str(), code.data());
  std::vector<char> first = quarvel::fuzz::Buffer(text, 0);
  std::vector<char> second = quarvel::fuzz::Buffer(other, 0);
  strcmpSoundexPartiel(first.data(), second.data());
  strEgaleSoundexPartielChqElt(first.data(), other.c_str());
  return 0;
}
