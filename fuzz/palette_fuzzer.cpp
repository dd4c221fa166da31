// Palette files (.cpal) loaded into a font document, as the colour
// window's "load palettes" does with a file the user picked. Each input
// gets a fresh document of the tests' glyph-set font.

#include <cstdint>
#include <memory>
#include <string>

#include "document/true_type_font_manager.h"
#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

#ifndef VC_FUZZ_GLYPHSET_FONT
#error "VC_FUZZ_GLYPHSET_FONT names the font the palettes are loaded into"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.cpal", aData, aSize);
  auto doc = std::make_unique<TTrueTypeFontManager>();
  try {
    TOpenTypeImporter importer(&doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(VC_FUZZ_GLYPHSET_FONT);
  } catch (const Exception&) {
    return 0;
  }
  // A refusal is shown to the user and reported as false.
  (void)doc->LoadPalettesFromFilePerform(path);
  return 0;
}
