#pragma once
// Saves a whole font as one .glyphs source file (format version 3).
//
// ExportToFile copies the font, builds the document tree of
// glyphs_storage.h over the copy (font-wide keys, custom parameters, axes,
// metrics, properties, masters, instances, glyphs, feature code), renders it
// and saves it atomically: the text goes to a temporary file in the target
// folder that is renamed over the path, so a failure or an abort leaves a
// previous file as it was. The export runs on a worker thread; Abort (any
// thread) is noticed before the copy and after the properties, the masters
// and the instances; an abort requested once the glyphs are being written
// is not noticed and the file is written.
//
//   TGlyphsDecompiler writer;
//   writer.SetOnProgress(...);
//   bool written = writer.ExportToFile(font, "/path/Font.glyphs");

#include <string>

#include "export/base_exporter.h"
#include "sources/glyphs_storage.h"

namespace vc {

class TFontContainer;

class TGlyphsDecompiler : public TBaseExporter {
public:
  TGlyphsDecompiler();

  // Writes the font to aFileName. True when the file was written, false
  // when an abort stopped the export first (nothing written then). Raises
  // what the copy, the feature decompiler and the tree raise, FontException
  // for a master without a coordinate at a used axis, and EFCreateError
  // naming the path when the file cannot be written; the path is unchanged
  // then and no temporary file is left.
  bool ExportToFile(TFontContainer& aFontContainer, const std::string& aFileName);

  // The feature code comes from the .fea decompiler unless a test sets
  // another source.
  void SetFeatureSourceFactory(TGlyphsFeatureSourceFactory aFactory) { fFeatureSourceFactory = std::move(aFactory); }

private:
  // Builds, renders and saves the document of aFontContainer (the private
  // copy); false after an abort at a checkpoint.
  bool DoExport(TFontContainer& aFontContainer, const std::string& aFileName);

  TGlyphsFeatureSourceFactory fFeatureSourceFactory;
};

// The builder's text as the file holds it: every line break (CR LF, LF or
// CR) made CR LF. Returns aText itself when it has no other breaks.
std::string GlyphsFileText(std::string aText);

}  // namespace vc
