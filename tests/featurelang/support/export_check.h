#pragma once
// Writes a font with every glyph and production names into aFolder as
// "compiled.ttf" and runs ots-sanitize on it; returns the file's path and
// sets aSanitizeStatus to the sanitizer's exit status (0: accepted).

#include <string>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "platform/process.h"

namespace vc::test {

inline std::string ExportAndSanitize(TFontContainer& aFont, const std::string& aFolder, int& aSanitizeStatus) {
  TCustomTTFExportOptions options;
  options.ExcludeUnusedGlyphs = false;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  const std::string file = aFolder + "/compiled.ttf";
  exporter.ExportToFile(file);
  aSanitizeStatus = platform::SpawnAndWait({"/usr/bin/ots-sanitize", file, aFolder + "/sanitized.ttf"});
  return file;
}

}  // namespace vc::test
