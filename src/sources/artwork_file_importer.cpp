// The artwork readers of the source formats.

#include "sources/artwork_file_importer.h"

#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "sources/svg_unit.h"
#include "sources/ufo_importer.h"

namespace vc {

bool TArtworkFileImporter::ImportsKind(TElementFileKind aKind) const {
  return aKind == TElementFileKind::efkSVG || aKind == TElementFileKind::efkGlif;
}

void TArtworkFileImporter::ImportGlyphFile(TFontContainer& aFont, int32_t aGlyphIndex, const std::string& aFileName,
                                           TOutlineElements& aElements) {
  TUFOImporter importer(&aFont, "");
  importer.ProcessSingleGlyph(aElements, aGlyphIndex, aFileName);
}

void TArtworkFileImporter::ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) {
  TSVGConverter converter;
  converter.LoadFromFile(aFileName);
  aContours.AddContours(converter.Contours());
}

bool TArtworkFileImporter::ImportPDFFile(const std::string&, TOutlineContours&) {
  throw FontException("Importing .pdf files is not available yet");
}

void TArtworkFileImporter::ImportEPSFile(const std::string&, TOutlineContours&) {
  throw FontException("Importing .eps files is not available yet");
}

void ReadClipboardSVGContours(TStream& aData, TOutlineContours& aContours) {
  TSVGConverter converter;
  converter.SetSourceName("clipboard");
  converter.LoadFromStream(aData);
  aContours.AddContours(converter.Contours());
}

}  // namespace vc
