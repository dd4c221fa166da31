// The code editor's highlighting of a feature text read from outside (an
// imported .fea, .otlfd or .vtp file): the first byte picks the language,
// the rest is the text. Every byte must belong to exactly one token, in
// order, and every token must lie inside the text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "designer/feature_language_scanner.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  vc::fuzz::Setup();
  if (aSize == 0) return 0;
  const auto language = static_cast<vc::TFeatureLanguage>(aData[0] % 3);
  const std::string_view text(reinterpret_cast<const char*>(aData + 1), aSize - 1);
  size_t next = 0;
  for (const vc::TFeatureToken& token : vc::ScanFeatureText(language, text)) {
    if (token.Pos != next || token.Length == 0 || token.Pos + token.Length > text.size()) std::abort();
    next = token.Pos + token.Length;
  }
  if (next != text.size()) std::abort();
  return 0;
}
