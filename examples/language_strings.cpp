// Language module: the product's string table in French, then in English.
//   language_strings
// Runs without a display (Qt's offscreen platform is chosen when none is set).
#include <cstdio>
#include <memory>

#include "language/ModuleLangue.h"

namespace {

void Show(int index) {
  std::printf("%d: %s\n", index, quarvel::UnicodeToUtf8(LOAD_STRING(index, u"", u"", u"")).c_str());
}

}  // namespace

int main() {
  Application->Initialize();
  // The module translates its table when it is made; LOAD_STRING answers from the module that
  // ModuleLangue points to.
  for (const char* language : {"FR", "EN"}) {
    const auto module = std::make_unique<TModuleLangue>(nullptr, language);
    ModuleLangue = module.get();
    std::printf("language: %s\n", quarvel::UnicodeToUtf8(module->GetGlobalLanguage()).c_str());
    Show(66);
  }
  return 0;
}
