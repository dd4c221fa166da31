// Feature files (.fea) compiled against a small font, as a UFO's
// features.fea or a text opened in the feature editor is compiled. The
// text's include statements resolve in the process's private folder,
// which holds one small included file, so the include reader is fuzzed
// as well but nothing outside that folder is read. The glyph-set font is
// opened once per process; a compile leaves it as it was (table blocks
// record what they would change, and the record is dropped).

#include <cstdint>
#include <memory>
#include <string>

#include "featurelang/fea/fea_compiler.h"
#include "fuzz_support.h"
#include "glyphset_font.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

TFontContainer& Font() { return fuzz::GlyphSetFont(); }

const std::string& IncludeFolder() {
  static const std::string folder = [] {
    static const char kIncluded[] = "@included = [a b c];\n";
    const std::string path =
        fuzz::WriteTempFile("included.fea", reinterpret_cast<const uint8_t*>(kIncluded), sizeof(kIncluded) - 1);
    return path.substr(0, path.rfind('/'));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(aData), aSize);
  try {
    TFEACompiler compiler(&Font().FeatureSet());
    compiler.FEAPath = IncludeFolder() + "/features.fea";
    // Table blocks are read in full; they only record font changes, which
    // are never applied here.
    compiler.FontContainer = &Font();
    std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);
    (void)set;
  } catch (const Exception&) {
    // A refusal with a message.
  }
  return 0;
}
