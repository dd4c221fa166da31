#pragma once
// The font the text-reading targets work against: the glyph-set font of the
// tests (VC_FUZZ_GLYPHSET_FONT), opened once per process with its glyph
// names as they are. A reader under test only records its changes or
// changes nothing, so every input starts from the same font.

#include "model/fontcontainer.h"
#include "tables/open_type_importer.h"

#ifndef VC_FUZZ_GLYPHSET_FONT
#error "VC_FUZZ_GLYPHSET_FONT names the font the inputs are read against"
#endif

namespace vc::fuzz {

inline TFontContainer& GlyphSetFont() {
  static TFontContainer* font = [] {
    auto* f = new TFontContainer();
    TOpenTypeImporter importer(f);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(VC_FUZZ_GLYPHSET_FONT);
    return f;
  }();
  return *font;
}

}  // namespace vc::fuzz
