#pragma once
// The artwork readers of the source formats, as the font document asks for
// them: the file importer of the outline import (Tools > Import Artwork…,
// files dropped on an overview cell) and the SVG reader of the clipboard
// import. The main window installs both while it lives.

#include "document/font_actions_import.h"

namespace vc {

class TOutlineContours;
class TStream;

class TArtworkFileImporter : public IElementFileImporter {
public:
  // SVG and .glif files; the other vector kinds are not read yet.
  bool ImportsKind(TElementFileKind aKind) const override;
  // The outline of a .glif file (its contours; components are dropped with
  // a warning), through the UFO glyph reader.
  void ImportGlyphFile(TFontContainer& aFont, int32_t aGlyphIndex, const std::string& aFileName,
                       TOutlineElements& aElements) override;
  // The file's contours (TSVGConverter); raises the converter's errors.
  void ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) override;
  bool ImportPDFFile(const std::string& aFileName, TOutlineContours& aContours) override;
  void ImportEPSFile(const std::string& aFileName, TOutlineContours& aContours) override;
};

// The SVG reader of the clipboard import (RegisterSVGContoursReader): the
// document's contours appended to aContours; errors name the "clipboard".
void ReadClipboardSVGContours(TStream& aData, TOutlineContours& aContours);

}  // namespace vc
