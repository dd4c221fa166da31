// Kerning-class definition files read against a small font, as a list of
// classes is loaded from a file the user picked, once leniently and once
// strictly. The glyph-set font is opened once per process.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "glyphset_font.h"
#include "layout/font_kerning_classes.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

TFontContainer& Font() { return fuzz::GlyphSetFont(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.kcl", aData, aSize);
  for (const bool strict : {false, true}) {
    TFontKerningClasses classes(&Font());
    classes.SetStrict(strict);
    try {
      classes.LoadFromFile(path);
    } catch (const Exception&) {
      // A refusal with a message.
    }
  }
  return 0;
}
