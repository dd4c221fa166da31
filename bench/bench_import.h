#pragma once
// The benchmarks' untimed set-up: a font file imported as the program opens
// it, glyph names kept as the file has them.

#include <string>

#include "bench_font_tables.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"

namespace vc::bench {

// Imports the font of aPath, the first face of a collection, into aFont.
inline void ImportFirstFace(TFontContainer& aFont, const std::string& aPath) {
  TMemoryStream file;
  file.LoadFromFile(aPath);
  file.SetPosition(FaceOffset(file.Bytes(), 0));
  TOpenTypeImporter importer(&aFont);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromStream(file, TImportContext::Normal);
}

}  // namespace vc::bench
