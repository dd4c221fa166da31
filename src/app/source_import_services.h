#pragma once
// The services the source importers ask for, over the libraries they do not
// link: the feature-file compiler and the anchor-feature builder for a
// UFO's features.fea and anchors, the UFO and designspace import workers
// of File > Open…, and the glyph-order reader of Tools > Sort Glyphs >
// From File….
// The main window installs them while it lives.

#include <memory>

namespace vc {

class IFeatureBuilder;
class IFeatureCompiler;
class IGlyphOrderFileReader;

class TSourceImportServices {
public:
  // Installs every service, remembering what was installed before.
  TSourceImportServices();
  // Puts back what was installed before, where its own are still installed.
  ~TSourceImportServices();
  TSourceImportServices(const TSourceImportServices&) = delete;
  TSourceImportServices& operator=(const TSourceImportServices&) = delete;

private:
  std::unique_ptr<IFeatureCompiler> fCompiler;
  std::unique_ptr<IFeatureBuilder> fBuilder;
  std::unique_ptr<IGlyphOrderFileReader> fGlyphOrderReader;
  IFeatureCompiler* fPreviousCompiler = nullptr;
  IFeatureBuilder* fPreviousBuilder = nullptr;
  IGlyphOrderFileReader* fPreviousGlyphOrderReader = nullptr;
};

}  // namespace vc
