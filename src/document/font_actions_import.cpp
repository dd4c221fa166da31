// Importing artwork files into layers.

#include "document/font_actions_import.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

// The pointer lives inside the function, so it is ready at the first call, even one made while
// other static objects are being set up. Returning a reference lets the install function replace
// it.
IElementFileImporter*& Importer() {
  static IElementFileImporter* importer = nullptr;
  return importer;
}

IRasterImageTracer*& Tracer() {
  static IRasterImageTracer* tracer = nullptr;
  return tracer;
}

TOpenUrlFunction& OpenUrl() {
  static TOpenUrlFunction function;
  return function;
}

// The result keeps its dot. A dot before the last slash belongs to a folder: "/art.v2/logo" has
// its dot at 4 and its slash at 7 and gives "", while "/art.v2/logo.SVG" gives ".svg". Only '/'
// counts as a separator. The lambda takes unsigned char because tolower is undefined for negative
// values.
std::string LowerExtension(const std::string& aFileName) {
  const size_t slash = aFileName.find_last_of('/');
  const size_t dot = aFileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = aFileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// The question shown when an import raised, with the reader's message
// under it; Yes opens the support page.
void AskAfterFailedImport(const std::string& aFileName, const std::string& aReason) {
  std::string message = SafeFormat(
      "Sorry for any inconvenience, but for some reason this version of Vellumcraft is not able to import image %s. "
      "Please make sure you are using the latest release of Vellumcraft as available on our website. Would you like "
      "to visit our forum for more tips about importing images?",
      {aFileName});
  if (!aReason.empty()) message += "\n\n" + aReason;
  if (!OpenUrl()) {
    MessageDlgTranslated(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  if (MessageDlgTranslated(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
    OpenUrl()(kImportSupportPage);
}

void AppendContours(TOutlineElements& aElements, const TOutlineContours& aContours) {
  if (aContours.Count() > 0) aElements.AddContours(aContours);
}

}  // namespace

// Unlisted extensions, and names without one, fall through to efkRaster, so such a file goes to
// the tracer and not to the vector importer.
TElementFileKind ElementFileKind(const std::string& aFileName) {
  const std::string ext = LowerExtension(aFileName);
  if (ext == ".glif") return TElementFileKind::efkGlif;
  if (ext == ".svg") return TElementFileKind::efkSVG;
  if (ext == ".ai" || ext == ".pdf") return TElementFileKind::efkPDF;
  if (ext == ".eps" || ext == ".ps") return TElementFileKind::efkEPS;
  if (ext == ".iges" || ext == ".igs") return TElementFileKind::efkIGES;
  return TElementFileKind::efkRaster;
}

// The caller gets the previous importer back and can reinstall it later, for instance after a
// temporary replacement.
IElementFileImporter* InstallElementFileImporter(IElementFileImporter* aImporter) {
  IElementFileImporter* previous = Importer();
  Importer() = aImporter;
  return previous;
}

IRasterImageTracer* InstallRasterImageTracer(IRasterImageTracer* aTracer) {
  IRasterImageTracer* previous = Tracer();
  Tracer() = aTracer;
  return previous;
}

void SetOpenUrlFunction(TOpenUrlFunction aFunction) { OpenUrl() = std::move(aFunction); }

bool TActionOutlineImportFromFiles::ImportFile(int32_t aGlyphIndex, const std::string& aFileName,
                                               TOutlineElements& aElements) {
  const TElementFileKind kind = ElementFileKind(aFileName);
  const bool raster = kind == TElementFileKind::efkRaster || kind == TElementFileKind::efkIGES;
  IElementFileImporter* importer = Importer();
  IRasterImageTracer* tracer = Tracer();
  // Raster kinds need only the tracer; vector kinds need an importer that accepts the kind. Past
  // this test the pointer that the switch uses is not null.
  if (raster ? !tracer : (!importer || !importer->ImportsKind(kind))) {
    const std::string ext = LowerExtension(aFileName);
    // The extension includes its dot, as in "Importing .eps files is not available yet". A name
    // without an extension is shown whole.
    ShowErrorMessage(SafeFormat("Importing %s files is not available yet", {ext.empty() ? aFileName : ext}));
    return false;
  }
  try {
    TOutlineContours contours;
    switch (kind) {
      case TElementFileKind::efkGlif:
        // A glyph file fills aElements directly, so it returns here and skips both the transform
        // and the contour append below.
        importer->ImportGlyphFile(*fFontContainer, aGlyphIndex, aFileName, aElements);
        return true;
      case TElementFileKind::efkSVG: importer->ImportSVGFile(aFileName, contours); break;
      case TElementFileKind::efkPDF:
        if (!importer->ImportPDFFile(aFileName, contours)) {
          // Told, and the import still counts as done.
          MessageDlgTranslated("Vector data format not supported.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
          // Returning true keeps the action going: this file adds nothing, but the remaining files
          // and layers are still imported.
          return true;
        }
        break;
      case TElementFileKind::efkEPS: importer->ImportEPSFile(aFileName, contours); break;
      case TElementFileKind::efkRaster:
      case TElementFileKind::efkIGES:
        // A false from the tracer shows no message here, yet it stops the action like any other
        // failure. Traced contours are appended without ExchangeTransform.
        if (!tracer->TraceImage(*fFontContainer, aFileName, fShowUI, contours)) return false;
        AppendContours(aElements, contours);
        return true;
    }
    // Only SVG, PDF and EPS contours get here. The transform works on the contours in place, so it
    // has to come before they are appended.
    ExchangeTransform(contours);
    AppendContours(aElements, contours);
    return true;
  } catch (const std::exception& e) {
    // A reader that raised may have left part of its result in aElements. That does no harm to the
    // layer, since the caller drops the whole list when this returns false.
    AskAfterFailedImport(aFileName, e.what());
    return false;
  }
}

void TActionOutlineImportFromFiles::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // The imports go into a list of the layer's outline, so that components
  // find their font.
  // A failed import stops the step: the layers after it record nothing
  // (files keep being consumed one per layer).
  if (Aborted()) {
    if (fOnePerLayer) ++fIndex;
    WriteBoolean(aStream, false);
    return;
  }
  TOutlineElements imported(&aLayer.Outline());
  const int32_t glyphIndex = aLayer.GlyphIndex();
  const std::vector<std::string> none;
  // A null file list is treated as an empty one. The named empty vector must outlive the
  // reference, which is why it is a local and not a temporary.
  const std::vector<std::string>& files = fFiles ? *fFiles : none;
  if (fOnePerLayer) {
    // The index advances whether or not a file is left. With two files and three layers the third
    // layer gets index 2, imports nothing and does not abort; its empty list still goes to
    // AddElementsToLayer.
    const int32_t index = fIndex++;
    if (index >= 0 && index < static_cast<int32_t>(files.size()) && !ImportFile(glyphIndex, files[index], imported))
      Abort();
  } else {
    // The layer gets all the files or none. If the second of three fails, the third is not tried,
    // and the elements of the first are discarded with the list.
    for (const std::string& file : files) {
      if (Aborted()) break;
      if (!ImportFile(glyphIndex, file, imported)) Abort();
    }
  }
  if (Aborted()) {
    WriteBoolean(aStream, false);
    return;
  }
  // This is the first point at which the layer itself is changed; everything before it worked on
  // the temporary list.
  AddElementsToLayer(aLayer, imported, aStream);
}

}  // namespace vc
