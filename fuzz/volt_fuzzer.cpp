// VOLT projects (.vtp) compiled against a small font, as a font's TSIV
// table or the feature editor's text reaches the VOLT compiler: once with
// names resolved by glyph name, once by glyph id with copied names and
// case-sensitive groups. The glyph-set font of the tests is opened once per
// process; a compile only records its font changes, so every input starts
// from the same font.

#include <cstdint>
#include <memory>
#include <string>

#include "featurelang/volt/volt_compiler.h"
#include "fuzz_support.h"
#include "glyphset_font.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

TFontContainer& Font() { return fuzz::GlyphSetFont(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(aData), aSize);
  const TVOLTParserOptions modes[] = {
      {},
      {TVOLTParserOption::vpoUseGlyphIds, TVOLTParserOption::vpoCopyGlyphNames, TVOLTParserOption::vpoCaseSensitive}};
  for (const TVOLTParserOptions& mode : modes) {
    try {
      TVOLTCompiler compiler(&Font().FeatureSet());
      compiler.VOLTOptions = mode;
      std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);
      (void)set;
    } catch (const Exception&) {
      // A refusal with a message.
    }
  }
  return 0;
}
