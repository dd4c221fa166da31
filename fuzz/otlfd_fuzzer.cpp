// Feature-definition texts (.otlfd) compiled against a small font, as the
// feature editor compiles a text the user opened or pasted. The glyph-set
// font of the tests is opened once per process; a compile leaves it as it
// was, so every input starts from the same font.

#include <cstdint>
#include <memory>
#include <string>

#include "featurelang/otlfd/otlfd_compiler.h"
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
  try {
    TOTLFDCompiler compiler(&Font().FeatureSet());
    std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);
    (void)set;
  } catch (const Exception&) {
    // A refusal with a message.
  }
  return 0;
}
