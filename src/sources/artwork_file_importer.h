#pragma once
// The artwork readers of the source formats, as the font document asks for
// them: the file importer of the outline import (Tools > Import Artwork…,
// files dropped on an overview cell) and the SVG, PDF and EPS readers and
// the page-content converter of the clipboard import. The main window
// installs them while it lives.

#include "document/clipboard_import_slots.h"
#include "document/font_actions_import.h"

namespace vc {

class TOutlineContours;
class TStream;

class TArtworkFileImporter : public IElementFileImporter {
public:
  // SVG, .glif, PDF/Illustrator and EPS/PostScript files.
  bool ImportsKind(TElementFileKind aKind) const override;
  // The outline of a .glif file (its contours; components are dropped with
  // a warning), through the UFO glyph reader.
  void ImportGlyphFile(TFontContainer& aFont, int32_t aGlyphIndex, const std::string& aFileName,
                       TOutlineElements& aElements) override;
  // The file's contours (TSVGConverter); raises the converter's errors.
  void ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) override;
  // The first page's content; or, when the page carries Illustrator's own
  // data, that data read as PostScript (false when it is not); or, when the
  // file has no PDF page, the file read as PostScript. Raises
  // EReadException for damaged data and FontException "Vector data format
  // is either not valid or contains unsupported features." (with the
  // reason) when neither reading finds a page.
  bool ImportPDFFile(const std::string& aFileName, TOutlineContours& aContours) override;
  // The drawing of the file; raises like ImportPDFFile.
  void ImportEPSFile(const std::string& aFileName, TOutlineContours& aContours) override;
};

// The SVG reader of the clipboard import (RegisterSVGContoursReader): the
// document's contours appended to aContours; errors name the "clipboard".
void ReadClipboardSVGContours(TStream& aData, TOutlineContours& aContours);
// The PDF and EPS readers of the clipboard import
// (RegisterPDFDocumentReader, RegisterEPSDocumentReader); errors name the
// "clipboard".
void ReadClipboardPDFDocument(TStream& aData, TVectorDocument& aDocument);
void ReadClipboardEPSDocument(TStream& aData, TVectorDocument& aDocument);
// The page-content converter (RegisterVectorContentsConverter).
void ConvertVectorContents(TStream& aContents, TOutlineContours& aContours, const TDoubleRect& aBoundingBox,
                           bool aRelativeCurve);

}  // namespace vc
