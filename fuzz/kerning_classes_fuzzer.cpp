// Kerning-class definition files read against a small font, as a list of
// classes is loaded from a file the user picked, once leniently and once
// strictly. The glyph-set font is opened once per process.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "layout/font_kerning_classes.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

#ifndef VC_FUZZ_GLYPHSET_FONT
#error "VC_FUZZ_GLYPHSET_FONT names the font whose glyphs the classes hold"
#endif

namespace {

using namespace vc;

TFontContainer& Font() {
  static TFontContainer* font = [] {
    auto* f = new TFontContainer();
    TOpenTypeImporter importer(f);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(VC_FUZZ_GLYPHSET_FONT);
    return f;
  }();
  return *font;
}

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
