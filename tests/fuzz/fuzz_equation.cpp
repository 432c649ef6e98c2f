// Boolean term equations: validation, evaluation and spacing of the worded form, and the
// steps of the compact form, each buffer sized as its contract asks.
#include <cstring>

#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = quarvel::fuzz::Parts(data, size, 1)[0];
  const TEquation equation(text.c_str());
  short err = 0;
  equation.Validite(err, 6);
  RetMsgErreurValiditeEquation(err);
  std::vector<bool> values{true, false, true, false};
  bool unknown = false;
  equation.Resolution(values, 0, &unknown);
  equation.Resolution(values, 3, nullptr);
  equation.IsNull();

  std::vector<char> formatted = quarvel::fuzz::Buffer(text, 2 * text.size() + 1);
  MiseEnFormeEquation(formatted.data());
  // Both spellings of the normalisation agree.
  if (quarvel::FormatEquationText(text) != formatted.data()) __builtin_trap();

  TEquation::ResolutionEquationBinaire(text.c_str());
  std::vector<char> compact = quarvel::fuzz::Buffer(text, 0);
  std::vector<char> inner(text.size() + 1);
  char* pos = nullptr;
  TEquation::Extraire(compact.data(), inner.data(), pos);
  TEquation::Calcul(compact.data());
  TEquation::Reduire(compact.data());
  return 0;
}
