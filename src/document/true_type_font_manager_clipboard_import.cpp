// The font document's imports of clipboard artwork (SVG, EPS, PDF) into the
// shown layer and into a glyph's colour document, and the slots of the
// readers they use.

#include "document/clipboard_access.h"
#include "document/clipboard_import_slots.h"
#include "document/true_type_font_manager.h"
#include "geometry/outline_contours.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

// Holds the functions that do the format work, so that this code depends only on their signatures.
// An import whose slot tests false reports that it is not available.
struct TClipboardSlots {
  TPasteSpecialDialog PasteSpecial;
  TSVGContoursReader SVG;
  TVectorDocumentReader EPS;
  TVectorDocumentReader PDF;
  TVectorContentsConverter Contents;
};

TClipboardSlots& Slots() {
  // Built on the first call, so a registration made during the static initialisation of another
  // source file already finds it constructed.
  static TClipboardSlots slots;
  return slots;
}

const TSnippetRec ClipboardTextNoVectorData{"Clipboard.NoVectorData",
                                            "The clipboard does not contain supported vector data."};
const TSnippetRec ClipboardTextVectorDataInvalid{
    "Clipboard.VectorDataInvalid", "Vector data format is either not valid or contains unsupported features."};
const TSnippetRec ClipboardTextNoContours{"Clipboard.NoContours", "No contours found in the vector data."};

// The message, with what the reader said under it.
void Show(const TSnippetRec& aText, TMsgDlgType aType, const std::string& aDetail = {}) {
  std::string text = TranslateSnippet(aText);
  // The reader's own words are added after translation, separated by a blank line, and so appear
  // as they were thrown.
  if (!aDetail.empty()) text += "\n\n" + aDetail;
  MessageDlgTranslated(text, aType, {TMsgDlgBtn::mbOK}, 0);
}

void ReportNotAvailable() { Show(GlobalTextNotAvailableYet, TMsgDlgType::mtInformation); }

}  // namespace

// Registering again replaces the earlier function. The accessors below return references to the
// slots, so the replacement shows through them too.
void RegisterPasteSpecialDialog(TPasteSpecialDialog aDialog) { Slots().PasteSpecial = std::move(aDialog); }
void RegisterSVGContoursReader(TSVGContoursReader aReader) { Slots().SVG = std::move(aReader); }
void RegisterEPSDocumentReader(TVectorDocumentReader aReader) { Slots().EPS = std::move(aReader); }
void RegisterPDFDocumentReader(TVectorDocumentReader aReader) { Slots().PDF = std::move(aReader); }
void RegisterVectorContentsConverter(TVectorContentsConverter aConverter) {
  Slots().Contents = std::move(aConverter);
}
const TPasteSpecialDialog& PasteSpecialDialog() { return Slots().PasteSpecial; }
const TSVGContoursReader& SVGContoursReader() { return Slots().SVG; }
const TVectorDocumentReader& EPSDocumentReader() { return Slots().EPS; }
const TVectorDocumentReader& PDFDocumentReader() { return Slots().PDF; }
const TVectorContentsConverter& VectorContentsConverter() { return Slots().Contents; }

void TTrueTypeFontManager::ImportGlyphOutlineFromClipBoard() {
  // The first format present wins, with vector formats ahead of the bitmap, since artwork often
  // arrives in several formats at once. With none of the four nothing happens.
  if (ClipboardHasSVG())
    ImportSVGFromClipBoard();
  else if (ClipboardHasEPS())
    ImportEPSFromClipBoard();
  else if (ClipboardHasPDF())
    ImportPDFFromClipBoard();
  else if (ClipboardHasBitmap())
    ImportImageFromClipBoard();
}

bool TTrueTypeFontManager::ReadClipboardSVG(TMemoryStream& aStream) {
  return ClipboardGetFirstStream(aStream, ClipboardSVGFormats());
}

void TTrueTypeFontManager::ImportSVGFromClipBoard() {
  TMemoryStream stream;
  {
    // Only the copying into memory happens inside the bracket; reading the artwork and running the
    // action follow after it has closed.
    TClipboardBracket bracket;
    ReadClipboardSVG(stream);
  }
  stream.SetPosition(0);
  ImportSVGStream(stream);
}

void TTrueTypeFontManager::ImportSVGStream(TStream& aStream) {
  const TSVGContoursReader& reader = SVGContoursReader();
  if (!reader) {
    ReportNotAvailable();
    return;
  }
  TOutlineContours contours;
  reader(aStream, contours);
  // Stops before the action, so that artwork without outlines does not lead to an action with
  // nothing to add.
  if (contours.Count() == 0) {
    Show(ClipboardTextNoContours, TMsgDlgType::mtInformation);
    return;
  }
  ActionOutlineAddContours("Import Vector Data", contours, true, false, TSelectionTarget::stActiveLayer);
}

void TTrueTypeFontManager::ImportEPSFromClipBoard() {
  TMemoryStream stream;
  {
    TClipboardBracket bracket;
    ClipboardGetFirstStream(stream, ClipboardEPSReadFormats());
  }
  ImportEPSStream(stream);
}

void TTrueTypeFontManager::ImportEPSStream(TStream& aStream) {
  // The clipboard leaves the position wherever its copying ended, so the rewind is done here for
  // any caller.
  aStream.SetPosition(0);
  const TVectorDocumentReader& reader = EPSDocumentReader();
  if (!reader) {
    ReportNotAvailable();
    return;
  }
  TVectorDocument document;
  try {
    // An empty stream never reaches the reader; the untouched document then goes through the
    // bounding box test below.
    if (aStream.Size() > 0) reader(aStream, document);
  } catch (const EReadException& e) {
    Show(ClipboardTextNoVectorData, TMsgDlgType::mtError, e.what());
    return;
  }
  // The converter needs the box to place the artwork, so a document without a valid one ends here
  // with the reason the reader gave.
  if (!document.ValidBoundingBox) {
    Show(ClipboardTextNoVectorData, TMsgDlgType::mtError, document.FailureReason);
    return;
  }
  // The reader has filled Contents and the converter reads from the current position, hence the
  // rewind.
  document.Contents.SetPosition(0);
  ImportVectorContents(document.Contents, document.BoundingBox, document.RelativeCurve);
}

void TTrueTypeFontManager::ImportPDFFromClipBoard() {
  TMemoryStream stream;
  bool found = false;
  {
    TClipboardBracket bracket;
    found = ClipboardGetFirstStream(stream, ClipboardPDFFormats());
  }
  // Missing or empty data is told apart from data that cannot be read, which gets the other
  // message further down.
  if (!found || stream.Size() == 0) {
    Show(ClipboardTextNoVectorData, TMsgDlgType::mtError);
    return;
  }
  const TVectorDocumentReader& reader = PDFDocumentReader();
  if (!reader) {
    ReportNotAvailable();
    return;
  }
  TVectorDocument document;
  stream.SetPosition(0);
  try {
    reader(stream, document);
  } catch (const EReadException& e) {
    Show(ClipboardTextVectorDataInvalid, TMsgDlgType::mtError, e.what());
    return;
  }
  if (!document.ValidBoundingBox) {
    Show(ClipboardTextVectorDataInvalid, TMsgDlgType::mtError, document.FailureReason);
    return;
  }
  document.Contents.SetPosition(0);
  // Takes the same path as EPS from here, except that the relative curve flag is fixed to false
  // instead of coming from the document.
  ImportVectorContents(document.Contents, document.BoundingBox, false);
}

// The common last stage of the EPS and PDF imports. Callers pass aContents rewound and a box they
// have found valid.
void TTrueTypeFontManager::ImportVectorContents(TStream& aContents, const TDoubleRect& aBoundingBox,
                                                bool aRelativeCurve) {
  const TVectorContentsConverter& converter = VectorContentsConverter();
  if (!converter) {
    ReportNotAvailable();
    return;
  }
  // Collected aside, so a converter that fails halfway with EReadException changes nothing in the
  // layer.
  TOutlineContours contours;
  try {
    converter(aContents, contours, aBoundingBox, aRelativeCurve);
  } catch (const EReadException& e) {
    Show(ClipboardTextVectorDataInvalid, TMsgDlgType::mtError, e.what());
    return;
  }
  if (contours.Count() == 0) {
    Show(ClipboardTextNoContours, TMsgDlgType::mtInformation);
    return;
  }
  ActionOutlineAddContours("Import Vector Data", contours, true, false, TSelectionTarget::stActiveLayer);
}

void TTrueTypeFontManager::ImportGlyphColorFromClipBoard(int32_t GlyphIndex) {
  // A colour document can only come from SVG here; other clipboard formats are passed over without
  // a message.
  if (ClipboardHasSVG()) ImportSVGAsColorFromClipBoard(GlyphIndex);
}

void TTrueTypeFontManager::ImportSVGAsColorFromClipBoard(int32_t GlyphIndex) {
  TMemoryStream stream;
  {
    TClipboardBracket bracket;
    ReadClipboardSVG(stream);
  }
  // An empty result must not go on, since it would replace the glyph's colour document with
  // nothing.
  if (stream.Size() == 0) return;
  stream.SetPosition(0);
  // Goes through the same undoable replacement as an edited SVG, and so appears in the history
  // under that title.
  ColorSVGLoadFromStream(GlyphIndex, stream);
}

}  // namespace vc
