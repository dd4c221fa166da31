#pragma once
// The choices of a font export, shared by the export options, the glyphs
// (which destinations export them) and the export dialogs. Ordinals are
// stored in project files and export settings: keep the member order.

#include <cstdint>

#include "fontdata/font_data_types.h"

namespace vc {

enum class TComponentAction : uint8_t {
  comNoChange,
  comDecomposeOverlapping,
  comDecomposeScaled,
  comDecomposeOverScal,
  comDecomposeAll
};

enum class TContourAction : uint8_t { conNoChange, conRemoveOverlap };

enum class TColorFormat : uint8_t { cfNone, cfBoth, cfCOLR, cfSVGCPAL, cfSVG };

enum class TExportAutoCalc : uint8_t { eacModified, eacCharRanges, eacFamilyNames, eacExtendedNames, eacMetrics };

enum class TGlyphExportOption : uint8_t {
  eoAll,
  eoNone,
  eoDesktop,
  eoWeb,
  eoReserved4,
  eoReserved5,
  eoReserved6,
  eoReserved7,
  eoReserved8
};

enum class TOpenContours : uint8_t { ocClose, ocExclude, ocSingleStroke, ocDoubleStroke };

enum class TFontDestination : uint8_t { fdDesktop, fdWeb };

enum class TExportVar : uint8_t { evVariable, evAllMasters, evAllInstances, evFromAxisValues, evSingleInstance };

enum class TExistingFileAction : uint8_t { efaRenameExisting, efaOverwrite, efaSkip, efaForceUnique };

using TExportAutoCalcs = TSet<TExportAutoCalc>;
// Held per glyph: the destinations that export it.
using TGlyphExportOptions = TSet<TGlyphExportOption>;

}  // namespace vc
