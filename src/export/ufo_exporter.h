#pragma once
// Writes one layer of a font (a master or any other design location) as a
// UFO 3 source folder: metainfo, fontinfo, lib and layer-contents property
// lists, the glyphs folder with its contents list and one GLIF file per
// glyph, the feature file, and groups and kerning for class kerning that
// fits the UFO form.
//
// The exporter works on a private copy of the font it makes in
// ExportToFolder; the caller's font is only read while it is copied. All
// files of one export reach the disk together (written aside, flushed
// once, then renamed), so an error leaves the previous files in place; an
// abort keeps the files written until then.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/base_exporter.h"
#include "export/ufo_data_types.h"
#include "platform/file_batch.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TMetricsInstance;
class TOpenTypeFeatureSet;
class TGlyphLayerNew;

// Turns a feature set into feature-file text, with the font's name and
// copyright for its header. Set once at start-up by the feature-file
// writer; tests set their own.
using TUFOFeatureWriter = std::function<std::string(TOpenTypeFeatureSet& aFeatureSet, const std::string& aFontName,
                                                    const std::string& aCopyright)>;
void SetUFOFeatureWriter(TUFOFeatureWriter aWriter);
bool HasUFOFeatureWriter();

class TUFOExporter : public TBaseExporter {
  VC_LOG_TAG("UFOExporter")
  VC_EXCEPTION_CLASS(EUFOException)

public:
  TUFOExporter();
  ~TUFOExporter() override;

  // False (set by the designspace writer): glyphs without a layer of the
  // exported master are left out.
  bool IncludeAll() const { return fIncludeAll; }
  void SetIncludeAll(bool aValue) { fIncludeAll = aValue; }

  // Writes the UFO of aLayer of aFontContainer into aFolder (made with its
  // parents when missing; other files there stay). A master is found in
  // the copy by its position among aFontContainer's masters. Raises
  // before writing anything: FontException for a stroked path without the
  // stroke expander or a name XML cannot carry, EUFOException for a font
  // with layout features when no feature writer is set; EInOutError when a
  // folder or file cannot be written (nothing of this export replaces the
  // files there then).
  void ExportToFolder(TFontContainer& aFontContainer, TBaseLayer* aLayer, const std::string& aFolder);

  // The copy (filled by ExportToFolder).
  TFontContainer& FontContainer() const { return *fFontContainer; }
  // The .glif base names, each with its glyph, sorted by glyph name.
  struct TGlyphFile {
    std::string FileName;
    TGlyphContainer* Glyph;
  };
  const std::vector<TGlyphFile>& GlyphFilenames() const { return fGlyphFilenames; }

  // The lines of the GLIF file of aGlyph at the exported layer.
  std::vector<std::string> GlyphLines(TGlyphContainer& aGlyph);

private:
  void Prepare(TFontContainer& aFontContainer, TBaseLayer* aLayer);
  void PrepareGlyphFileNames();
  void ExportMetaInfo();
  void ExportFontInfo();
  void ExportContents();
  void ExportGlyphs();
  void ExportGlyph(TGlyphContainer& aGlyph, const std::string& aFileName);
  void ExportOutline(std::vector<std::string>& aLines, TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer);
  void ExportGlyphLib(std::vector<std::string>& aLines, TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer);
  void ExportLib();
  void ExportLayerContents();
  void ExportFeatures();
  void ExportGroupsAndKerning();
  void SavePlist(const std::string& aRelativePath, const std::vector<std::string>& aBody);
  void Save(const std::string& aRelativePath, const std::vector<std::string>& aLines);
  // False (after reporting nothing) when the abort flag is set.
  bool Step(const char* aActivity, int32_t aPercent);

  std::unique_ptr<TFontContainer> fFontContainer;
  std::string fFolder;
  TBaseLayer* fLayer = nullptr;
  bool fLayerIsMaster = false;
  bool fIncludeAll = true;
  std::string fFeatureText;
  std::vector<TGlyphFile> fGlyphFilenames;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
  platform::TFileBatch fBatch;
};

}  // namespace vc
