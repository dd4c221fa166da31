/*
 * Turns stored export settings into the option fields that the exporter reads. The base
 * constructors supply defaults, either the initializers in the class or the application settings,
 * and ReadFrom then overwrites the fields that a project section controls. Numbers from the ini
 * file are mapped or range-checked before they become enumeration values.
 */
#include "export/true_type_font_exporter_options.h"

#include "runtime/application_settings.h"
#include "runtime/mem_ini_file.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// The value of an ordinal key, or its default when it lies outside 0 ...
// aCount - 1.
template <typename TEnum>
TEnum ReadOrdinal(const TMemIniFile& aIni, const std::string& aSection, const std::string& aKey, int32_t aDefault,
                  int32_t aCount) {
  // The range is tested on the full integer before the cast. With default 2 and count 5, a stored
  // 7 reads as 2. aDefault itself is returned unchecked, so callers must pass one inside the
  // range.
  const int32_t v = aIni.ReadInteger(aSection, aKey, aDefault);
  return static_cast<TEnum>(v >= 0 && v < aCount ? v : aDefault);
}

// The last component of a path ("/" or "\" separated).
std::string LastPathComponent(const std::string& aPath) {
  // Both separators cut on every platform: "a\b/c.ttf" gives "c.ttf". A path that ends in a
  // separator gives an empty name.
  const size_t cut = aPath.find_last_of("/\\");
  return cut == std::string::npos ? aPath : aPath.substr(cut + 1);
}

}  // namespace

TAbstractTTFExportOptions::TAbstractTTFExportOptions() = default;

// One setting, FontExportExcludeLegacy, drives both legacy exclusions. Fields not listed here keep
// their initializers.
TAbstractTTFExportOptions::TAbstractTTFExportOptions(const TAppSettings& aSettings)
    : ExcludeLegacyFontData(aSettings.FontExportExcludeLegacy),
      ExcludeMacMappings(aSettings.FontExportExcludeLegacy),
      ForceNotdef(aSettings.FontExportForceNotdef),
      FlattenComponents(aSettings.FontExportFlattenComponents),
      ExcludeUnusedGlyphs(aSettings.FontExportExcludeUnusedGlyphs),
      CompressOTLF(aSettings.FontExportCompressOTLF) {}

TIniFileTTFExportOptions::TIniFileTTFExportOptions(const TMemIniFile& aIni, const std::string& aSection) {
  ReadFrom(aIni, aSection);
}

// The base constructor runs first. ReadFrom does not touch the fields it takes from aSettings, so
// those values survive.
TIniFileTTFExportOptions::TIniFileTTFExportOptions(const TMemIniFile& aIni, const std::string& aSection,
                                                   const TAppSettings& aSettings)
    : TAbstractTTFExportOptions(aSettings) {
  ReadFrom(aIni, aSection);
}

void TIniFileTTFExportOptions::ReadFrom(const TMemIniFile& aIni, const std::string& aSection) {
  ExportOption = TGlyphExportOption::eoAll;
  OpenContours = TOpenContours::ocExclude;
  ExportVar = static_cast<TExportVar>(ExportVarFromIni(aIni.ReadInteger(aSection, "instances", 0)));
  ExportAsCFF = aIni.ReadInteger(aSection, "outlinefmt", 0) == 1;
  ComponentAction = ReadOrdinal<TComponentAction>(aIni, aSection, "components", 2, 5);
  ContourAction = ReadOrdinal<TContourAction>(aIni, aSection, "contours", 0, 2);
  switch (aIni.ReadInteger(aSection, "color", 0)) {
    case 1: ColorFormat = TColorFormat::cfCOLR; break;
    case 2: ColorFormat = TColorFormat::cfSVG; break;
    case 3: ColorFormat = TColorFormat::cfSVGCPAL; break;
    case 4: ColorFormat = TColorFormat::cfBoth; break;
    default: ColorFormat = TColorFormat::cfNone; break;
  }
  IncludeGlyphNames = ReadOrdinal<TGlyphNameStyle>(aIni, aSection, "psnames", 0, 3);
  // The stored numbers are not the ordinals of the enumeration (0 means tsvNever here, but is
  // tsvDefault there), so ReadOrdinal would not fit. A missing key reads as 0 and turns hinting
  // off.
  switch (aIni.ReadInteger(aSection, "hinting", 0)) {
    case 0: IncludeHinting = TTTFETriStateValue::tsvNever; break;
    case 1: IncludeHinting = TTTFETriStateValue::tsvAlways; break;
    case 3: IncludeHinting = TTTFETriStateValue::tsvHVF; break;
    default: IncludeHinting = TTTFETriStateValue::tsvDefault; break;
  }
  OpenContours = ReadOrdinal<TOpenContours>(aIni, aSection, "opencontours", 1, 4);
  Folder = aIni.ReadString(aSection, "path", {});
  FileName = LastPathComponent(aIni.ReadString(aSection, "filename", {}));
  ExistingFiles = ReadOrdinal<TExistingFileAction>(aIni, aSection, "files", 0, 4);
  FromProject = true;
  // The set is rebuilt from the shared "options" section, whichever section aSection names. With
  // the keys missing, everything but eacMetrics is switched on.
  AutoCalcs.Clear();
  if (aIni.ReadBool("options", "automodified", true)) AutoCalcs.Include(TExportAutoCalc::eacModified);
  if (aIni.ReadBool("options", "autocharranges", true)) AutoCalcs.Include(TExportAutoCalc::eacCharRanges);
  if (aIni.ReadBool("options", "autocalcnaming", true)) AutoCalcs.Include(TExportAutoCalc::eacExtendedNames);
  if (aIni.ReadBool("options", "autocalcnaming2", true)) AutoCalcs.Include(TExportAutoCalc::eacFamilyNames);
  if (aIni.ReadBool("options", "autometrics", false)) AutoCalcs.Include(TExportAutoCalc::eacMetrics);
  WOFFVersions = aIni.ReadInteger(aSection, "versions", 0);
}

}  // namespace vc
