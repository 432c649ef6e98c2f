// The translation-document reader, and the writer on what it reads: a document read, written
// and read again is the same document.
#include "language/TranslationDocument.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quarvel::TranslationDocument document;
  if (!quarvel::ReadTranslationDocument(bytes, document)) return 0;
  const std::string written = quarvel::WriteTranslationDocument(document);
  quarvel::TranslationDocument again;
  if (!quarvel::ReadTranslationDocument(written, again) || !(again == document)) __builtin_trap();
  return 0;
}
