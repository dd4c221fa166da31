// The artwork readers of the source formats.

#include "sources/artwork_file_importer.h"

#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "runtime/utils_exceptions.h"
#include "sources/content_stream_contours.h"
#include "sources/eps_document.h"
#include "sources/ps_document.h"
#include "sources/svg_unit.h"
#include "sources/ufo_importer.h"

namespace vc {

bool TArtworkFileImporter::ImportsKind(TElementFileKind aKind) const {
  return aKind == TElementFileKind::efkSVG || aKind == TElementFileKind::efkGlif ||
         aKind == TElementFileKind::efkPDF || aKind == TElementFileKind::efkEPS;
}

void TArtworkFileImporter::ImportGlyphFile(TFontContainer& aFont, int32_t aGlyphIndex, const std::string& aFileName,
                                           TOutlineElements& aElements) {
  TUFOImporter importer(&aFont, "");
  importer.ProcessSingleGlyph(aElements, aGlyphIndex, aFileName);
}

// The converter loads before aContours is touched, so a load that raises leaves the caller's
// contours as they were.
void TArtworkFileImporter::ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) {
  TSVGConverter converter;
  converter.LoadFromFile(aFileName);
  aContours.AddContours(converter.Contours());
}

namespace {

constexpr const char* kVectorDataInvalid = "Vector data format is either not valid or contains unsupported features.";
// Page content shorter than this is taken as a placeholder beside
// Illustrator's own data.
constexpr int64_t kMinimumContentBytes = 30;

// A memory copy of a stream from its beginning, refused past the size cap.
void CopyWhole(TStream& aData, TMemoryStream& aCopy) {
  // Checked before the copy is made; a stream of exactly kMaxVectorDataBytes still passes.
  if (aData.Size() > pdf::kMaxVectorDataBytes) throw EReadException("clipboard: Vector data too large");
  aData.SetPosition(0);
  aCopy.LoadFromStream(aData);
}

// A template because the PDF and EPS documents offer the same member names. An invalid bounding
// box raises nothing here, unlike in the file imports: the flag and the reason are handed on for
// the caller to judge.
template <class TDocument>
void FillVectorDocument(TDocument& aSource, TVectorDocument& aDocument, bool aRelativeCurve) {
  aDocument.ValidBoundingBox = aSource.TheBoundingBoxValid;
  aDocument.BoundingBox.Left = aSource.TheBoundingBoxLeft;
  aDocument.BoundingBox.Bottom = aSource.TheBoundingBoxBottom;
  aDocument.BoundingBox.Right = aSource.TheBoundingBoxRight;
  aDocument.BoundingBox.Top = aSource.TheBoundingBoxTop;
  aDocument.Contents.Clear();
  aDocument.Contents.LoadFromStream(aSource.ContentsStream());
  aDocument.RelativeCurve = aRelativeCurve;
  aDocument.FailureReason = aSource.FailureReason();
}

// Runs aLoad, naming the clipboard in its read errors.
template <class F>
void OnClipboard(F&& aLoad) {
  // Only read errors get the prefix, so "Graphics states nested too deeply" arrives as "clipboard:
  // Graphics states nested too deeply". Exceptions of other types pass through unchanged.
  try {
    aLoad();
  } catch (const EReadException& e) {
    throw EReadException(std::string("clipboard: ") + e.what());
  }
}

}  // namespace

bool TArtworkFileImporter::ImportPDFFile(const std::string& aFileName, TOutlineContours& aContours) {
  pdf::TPSDocument document;
  document.LoadFromFile(aFileName);
  // The bounding box flag doubles as the sign that a reader found something to draw.
  if (!document.TheBoundingBoxValid) {
    // An older Illustrator file is PostScript, not PDF.
    pdf::TEPSDocument eps;
    eps.LoadFromFile(aFileName);
    if (!eps.TheBoundingBoxValid) {
      // An empty header means the file did not look like a PDF, so the PostScript reader's reason
      // is the useful one; otherwise the PDF reader's is.
      const std::string& reason = document.Header().empty() ? eps.FailureReason() : document.FailureReason();
      throw FontException(std::string(kVectorDataInvalid) + "\n\n" + aFileName + ": " + reason);
    }
    pdf::ContentStreamToContours(eps.ContentsStream(), aContours, eps.ProcessRelativeCurve);
    return true;
  }
  // Illustrator's data wins whenever it holds 30 bytes or more. With 500 bytes of content and no
  // Illustrator data the page is drawn; with 500 and 4000 the Illustrator data is read instead, as
  // it is when the content has 30 bytes or fewer.
  if (document.ContentsStream().GetSize() > kMinimumContentBytes &&
      document.IllustratorStream().GetSize() < kMinimumContentBytes) {
    pdf::ContentStreamToContours(document.ContentsStream(), aContours, false);
    return true;
  }
  pdf::TEPSDocument illustrator;
  illustrator.LoadFromStream(document.IllustratorStream());
  // The one failure reported by the result and not by an exception; aContours is still untouched.
  if (!illustrator.TheBoundingBoxValid) return false;
  pdf::ContentStreamToContours(illustrator.ContentsStream(), aContours, illustrator.ProcessRelativeCurve);
  return true;
}

void TArtworkFileImporter::ImportEPSFile(const std::string& aFileName, TOutlineContours& aContours) {
  pdf::TEPSDocument document;
  document.LoadFromFile(aFileName);
  if (!document.TheBoundingBoxValid)
    throw FontException(std::string(kVectorDataInvalid) + "\n\n" + aFileName + ": " + document.FailureReason());
  pdf::ContentStreamToContours(document.ContentsStream(), aContours, document.ProcessRelativeCurve);
}

// Reads the page content only: there is no second attempt as PostScript and no look at
// Illustrator's data, as ImportPDFFile has.
void ReadClipboardPDFDocument(TStream& aData, TVectorDocument& aDocument) {
  OnClipboard([&] {
    TMemoryStream data;
    CopyWhole(aData, data);
    pdf::TPSDocument document;
    document.LoadFromStream(data);
    FillVectorDocument(document, aDocument, false);
  });
}

void ReadClipboardEPSDocument(TStream& aData, TVectorDocument& aDocument) {
  OnClipboard([&] {
    TMemoryStream data;
    CopyWhole(aData, data);
    pdf::TEPSDocument document;
    document.LoadFromStream(data);
    // The flag has to travel with the contents, since ConvertVectorContents gets it back as
    // aRelativeCurve and the word "C" means another curve without it.
    FillVectorDocument(document, aDocument, document.ProcessRelativeCurve);
  });
}

// The bounding box has no effect on the result. Contours finished before an error is raised stay
// in aContours.
void ConvertVectorContents(TStream& aContents, TOutlineContours& aContours, const TDoubleRect&, bool aRelativeCurve) {
  OnClipboard([&] {
    TMemoryStream contents;
    CopyWhole(aContents, contents);
    pdf::ContentStreamToContours(contents, aContours, aRelativeCurve);
  });
}

void ReadClipboardSVGContours(TStream& aData, TOutlineContours& aContours) {
  TSVGConverter converter;
  // Set before loading, because errors raised while loading are to carry this name; OnClipboard is
  // not used here.
  converter.SetSourceName("clipboard");
  converter.LoadFromStream(aData);
  aContours.AddContours(converter.Contours());
}

}  // namespace vc
