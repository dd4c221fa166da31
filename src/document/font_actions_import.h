#pragma once
// Importing artwork files into layers: UFO glyph files, SVG, PDF and
// Illustrator, EPS and PostScript files and raster images become elements
// appended to each target layer as one undo step (the add-elements record).
//
// The readers live outside the document folder: the program registers a
// file importer for the vector kinds and a raster tracer at start-up.
// Without the one a file needs, that file fails with the error message
// "Importing %s files is not available yet" (%s the extension), which stops
// the action as every failed import does.

#include <functional>
#include <string>
#include <vector>

#include "document/font_actions_add_elements.h"

namespace vc {

class TOutlineContours;

// The kinds of files, by lower-case extension.
enum class TElementFileKind : uint8_t {
  efkRaster,  // anything not listed below
  efkGlif,    // .glif
  efkSVG,     // .svg
  efkPDF,     // .ai, .pdf
  efkEPS,     // .eps, .ps
  efkIGES,    // .iges, .igs (traced as raster images)
};
TElementFileKind ElementFileKind(const std::string& aFileName);

// The vector readers. Each raises on a file it cannot read (with the
// reader's message).
class IElementFileImporter {
public:
  virtual ~IElementFileImporter() = default;
  // Whether the importer reads files of aKind; for the others the import
  // answers "Importing %s files is not available yet".
  virtual bool ImportsKind(TElementFileKind aKind) const {
    (void)aKind;
    return true;
  }
  // A UFO glyph file read into aElements as the glyph at aGlyphIndex of
  // aFont.
  virtual void ImportGlyphFile(TFontContainer& aFont, int32_t aGlyphIndex, const std::string& aFileName,
                               TOutlineElements& aElements) = 0;
  // The artwork of an SVG file, in the file's coordinates.
  virtual void ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) = 0;
  // The artwork of a PDF or Illustrator file; false, with nothing added,
  // when the file's vector data is in a form the reader does not support.
  virtual bool ImportPDFFile(const std::string& aFileName, TOutlineContours& aContours) = 0;
  // The artwork of an EPS or PostScript file.
  virtual void ImportEPSFile(const std::string& aFileName, TOutlineContours& aContours) = 0;
};

// The raster tracer: the image traced into contours, with the tracing
// dialog when aShowUI is set, else silently with the stored options. False
// when the dialog was cancelled or the tracing did not succeed.
class IRasterImageTracer {
public:
  virtual ~IRasterImageTracer() = default;
  virtual bool TraceImage(TFontContainer& aFont, const std::string& aFileName, bool aShowUI,
                          TOutlineContours& aContours) = 0;
};

// Install (not owned; null removes) and return the one installed before.
IElementFileImporter* InstallElementFileImporter(IElementFileImporter* aImporter);
IRasterImageTracer* InstallRasterImageTracer(IRasterImageTracer* aTracer);

// Opens a web address in the user's browser; installed by the user
// interface. Without one the import question offers OK only.
using TOpenUrlFunction = std::function<void(const std::string& aUrl)>;
void SetOpenUrlFunction(TOpenUrlFunction aFunction);

// The page the import question offers.
inline constexpr const char* kImportSupportPage = "https://vellumcraft.org/support/importing-artwork";

// atOutlineImportFromFiles: every file of Files into each target layer, or
// with OnePerLayer the next file into each processed layer (a layer that is
// not processed consumes its file too, so files keep their order). A failed
// or cancelled import records nothing for that layer and stops the step for
// the later layers and glyphs.
class TActionOutlineImportFromFiles : public TActionOutlineAddElementsBase {
public:
  using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

  const std::vector<std::string>* Files() const { return fFiles; }
  void SetFiles(const std::vector<std::string>* aValue) { fFiles = aValue; }
  bool OnePerLayer() const { return fOnePerLayer; }
  void SetOnePerLayer(bool aValue) { fOnePerLayer = aValue; }
  bool ShowUI() const { return fShowUI; }
  void SetShowUI(bool aValue) { fShowUI = aValue; }

  void SkipLayer() override { ++fIndex; }

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Imports one file into aElements; false when it failed (the user was
  // told).
  bool ImportFile(int32_t aGlyphIndex, const std::string& aFileName, TOutlineElements& aElements);

  int32_t fIndex = 0;
  const std::vector<std::string>* fFiles = nullptr;
  bool fOnePerLayer = false;
  bool fShowUI = false;
};

}  // namespace vc
