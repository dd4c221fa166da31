#pragma once
// The readers and the dialog that the font document's clipboard commands
// hand their work to, where they live in units that register themselves
// when the program starts: the Paste Special dialog, the SVG converter, the
// EPS and PDF document readers and the interpreter of their page contents.
//
// Each slot is one creator; registering replaces the previous one, and an
// empty function removes it. A command whose slot is empty reports "Not
// available yet." and changes nothing. Slots are set and read on the main
// thread.

#include <functional>
#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/streams_stream.h"

namespace vc {

class TOutlineContours;

// ---- the Paste Special dialog
struct TPasteSpecialChoice {
  TPasteDestination Destination = TPasteDestination::pdSelection;
  TGlyphPropertyFlags GlyphOptions;
  TMetricsPropertyFlags MetricsOptions;
  TCharacterPropertyFlag CharacterOption = TCharacterPropertyFlag::cpfNone;
};
// Shows the dialog modally for a source that is variable or not; true on
// OK with aChoice filled (the dialog stores the choice in the settings),
// false on cancel.
using TPasteSpecialDialog = std::function<bool(bool aSourceIsVariable, TPasteSpecialChoice& aChoice)>;
void RegisterPasteSpecialDialog(TPasteSpecialDialog aDialog);
const TPasteSpecialDialog& PasteSpecialDialog();

// ---- vector readers
// The SVG converter: the contours of an SVG document (appended to
// aContours); raises for a malformed document.
using TSVGContoursReader = std::function<void(TStream& aData, TOutlineContours& aContours)>;
// An EPS or PDF document: its bounding box (when valid), its page contents,
// whether its curves are relative and, when the box is not valid, why (shown
// under the command's message). A reader raises EReadException for damaged
// data, naming where.
struct TVectorDocument {
  bool ValidBoundingBox = false;
  TDoubleRect BoundingBox;
  TMemoryStream Contents;
  bool RelativeCurve = false;
  std::string FailureReason;
};
using TVectorDocumentReader = std::function<void(TStream& aData, TVectorDocument& aDocument)>;
// The content interpreter: page contents to contours (appended); raises
// EReadException for contents it cannot follow.
using TVectorContentsConverter = std::function<void(TStream& aContents, TOutlineContours& aContours,
                                                    const TDoubleRect& aBoundingBox, bool aRelativeCurve)>;

void RegisterSVGContoursReader(TSVGContoursReader aReader);
void RegisterEPSDocumentReader(TVectorDocumentReader aReader);
void RegisterPDFDocumentReader(TVectorDocumentReader aReader);
void RegisterVectorContentsConverter(TVectorContentsConverter aConverter);
const TSVGContoursReader& SVGContoursReader();
const TVectorDocumentReader& EPSDocumentReader();
const TVectorDocumentReader& PDFDocumentReader();
const TVectorContentsConverter& VectorContentsConverter();

}  // namespace vc
