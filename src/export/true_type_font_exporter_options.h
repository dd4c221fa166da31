#pragma once
// The options of one font export: which outlines, names, hinting, colour
// tables and glyphs the file gets, where it goes and what happens to an
// existing file. TIniFileTTFExportOptions reads them from a project's export
// settings (an ini section per export kind, "options.ttf" or
// "options.woff", and the shared section "options"); TCustomTTFExportOptions
// is filled in code.
//
// Export settings are project data, so outside input: a target folder, file
// name and existing-file policy read from them are marked FromProject; the
// export code asks before it writes into a folder that was not chosen in
// this run of the program.

#include <cstdint>
#include <string>

#include "fontdata/font_options.h"

namespace vc {

class TMemIniFile;
class TAppSettings;

enum class TGlyphNameStyle : uint8_t { gnsNone, gnsRelease, gnsProduction };

// The hinting choice.
enum class TTTFETriStateValue : uint8_t { tsvDefault, tsvAlways, tsvNever, tsvHVF };
using TTTFEIncludeHinting = TTTFETriStateValue;

class TAbstractTTFExportOptions {
public:
  // The defaults; the legacy-data exclusions follow the application setting
  // FontExportExcludeLegacy (its default without settings).
  TAbstractTTFExportOptions();
  explicit TAbstractTTFExportOptions(const TAppSettings& aSettings);
  virtual ~TAbstractTTFExportOptions() = default;

  // ".otf" for CFF outlines, else ".ttf".
  std::string FileExtension() const { return ExportAsCFF ? ".otf" : ".ttf"; }

  TGlyphNameStyle IncludeGlyphNames = TGlyphNameStyle::gnsNone;
  bool ExportAsCFF = false;
  TComponentAction ComponentAction = TComponentAction::comNoChange;
  TContourAction ContourAction = TContourAction::conNoChange;
  TTTFEIncludeHinting IncludeHinting = TTTFETriStateValue::tsvDefault;
  TColorFormat ColorFormat = TColorFormat::cfNone;
  std::string Folder;
  std::string FileName;
  std::string FontFamily;
  TExportAutoCalcs AutoCalcs;
  TGlyphExportOption ExportOption = TGlyphExportOption::eoAll;
  TOpenContours OpenContours = TOpenContours::ocExclude;
  bool ExcludeLegacyFontData = true;
  bool ExcludeMacMappings = true;
  bool ExcludeDSIG = false;
  TFontDestination FontDestination = TFontDestination::fdDesktop;
  TExportVar ExportVar = TExportVar::evVariable;
  TExistingFileAction ExistingFiles = TExistingFileAction::efaRenameExisting;
  // 0: .woff and .woff2; 1: .woff only; 2: .woff2 only.
  int32_t WOFFVersions = 0;
  // Folder, FileName and ExistingFiles were read from a project's settings.
  bool FromProject = false;
  // The application settings the export reads (FontExportForceNotdef,
  // FontExportFlattenComponents, FontExportExcludeUnusedGlyphs,
  // FontExportCompressOTLF), with their defaults when the options are made
  // without settings.
  bool ForceNotdef = true;
  bool FlattenComponents = false;
  bool ExcludeUnusedGlyphs = true;
  bool CompressOTLF = false;
};

// Options filled in code.
class TCustomTTFExportOptions : public TAbstractTTFExportOptions {
public:
  using TAbstractTTFExportOptions::TAbstractTTFExportOptions;
};

// Options read from export settings. A value outside its enumeration reads
// as the key's default; FileName keeps only its last path component.
class TIniFileTTFExportOptions : public TAbstractTTFExportOptions {
public:
  TIniFileTTFExportOptions(const TMemIniFile& aIni, const std::string& aSection);
  TIniFileTTFExportOptions(const TMemIniFile& aIni, const std::string& aSection, const TAppSettings& aSettings);

private:
  void ReadFrom(const TMemIniFile& aIni, const std::string& aSection);
};

}  // namespace vc
