// What the glyph and font windows paste from the clipboard: the first byte
// picks the format, the other bytes are its contents.
//   0  glyph data ("QM Glyph Data", from another document or instance of
//      the program), pasted as new glyphs into a font document
//   1  contour data ("QM Contour Data"), pasted into a selected glyph
//   2  a "text/uri-list" block (files copied in a file manager)
// Each input gets a fresh document of the tests' glyph-set font.
//
// VC_FUZZ_WRITE_SEEDS=<folder> makes a run write seed inputs there first:
// the glyph data of glyphs 1 to 4 of that font, as a copy writes it.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "document/glyph_edit_clipboard.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_data_types.h"
#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

#ifndef VC_FUZZ_GLYPHSET_FONT
#error "VC_FUZZ_GLYPHSET_FONT names the font the pastes go into"
#endif

namespace {

using namespace vc;

std::unique_ptr<TTrueTypeFontManager> NewDocument() {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&doc->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(VC_FUZZ_GLYPHSET_FONT);
  return doc;
}

void WriteSeeds(const std::string& aFolder) {
  auto doc = NewDocument();
  TFontContainer& font = doc->FontContainer();
  for (int32_t i = 1; i < font.Count() && i <= 4; ++i) doc->SelectedGlyphList().SetSelected(i, true);
  TMemoryStream stream;
  doc->SaveSelectedGlyphsToStream(stream);
  std::string bytes(1, '\0');
  bytes.resize(1 + size_t(stream.Size()));
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data() + 1, stream.Size());
  std::ofstream(aFolder + "/glyphs.bin", std::ios::binary) << bytes;
  std::ofstream(aFolder + "/uris.txt", std::ios::binary)
      << '\2' << "# copied\r\nfile:///tmp/a%20b.otf\r\nfile://localhost/tmp/c.ttf\r\nhttp://example.org/x\r\n";
}

void Paste(uint8_t aKind, const uint8_t* aData, size_t aSize) {
  if (aKind == 2) {
    (void)LocalFilesOfUriList(std::string(reinterpret_cast<const char*>(aData), aSize));
    return;
  }
  auto doc = NewDocument();
  TMemoryStream stream;
  stream.WriteBuffer(aData, int64_t(aSize));
  stream.SetPosition(0);
  using GP = TGlyphPropertyFlag;
  using MP = TMetricsPropertyFlag;
  if (aKind == 0) {
    // The choice a plain paste makes, onto new glyphs.
    const TGlyphPropertyFlags glyphOptions{GP::gpNoteTagExport, GP::gpOutline,       GP::gpOutlineDecomposed,
                                           GP::gpBackground,    GP::gpMetrics,       GP::gpExpressions,
                                           GP::gpAnchors,       GP::gpOutlineColor,  GP::gpHelperLayers,
                                           GP::gpPathDecorations, GP::gpActiveLayer};
    const TMetricsPropertyFlags metricsOptions{MP::mpLSB, MP::mpAW, MP::mpTSB, MP::mpAH};
    doc->ActionFontGlyphsFromStream("Paste Glyphs", stream, false, 1.0, TPasteDestination::pdNewGlyphs,
                                    glyphOptions, metricsOptions, TCharacterPropertyFlag::cpfNone);
  } else {
    TFontContainer& font = doc->FontContainer();
    if (font.Count() > 1) doc->SetSelectedGlyph(*font.Items(1));
    doc->LoadSelectedContoursFromStream(stream, TSelectionTarget::stGlyphs);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  static const bool seeded = [] {
    if (const char* folder = std::getenv("VC_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
    return true;
  }();
  (void)seeded;
  if (aSize == 0) return 0;
  try {
    Paste(aData[0] % 3, aData + 1, aSize - 1);
  } catch (const Exception&) {
    // The paste refused the data (the program shows "invalid data").
  }
  return 0;
}
