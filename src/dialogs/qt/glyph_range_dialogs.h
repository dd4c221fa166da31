#pragma once
// Puts the glyph-range dialogs into the font document's slots: Insert
// Glyphs, the glyph picker, Used By, the automatic metrics wizard and Paste
// Special. The program calls it once its main window exists; the dialogs
// are owned by aOwner while they run and keep their choices in aSettings.

#include "runtime/qt/forms_placement.h"

class QWidget;

namespace vc {

class TAppSettings;

void InstallGlyphRangeDialogs(TAppSettings& aSettings, QWidget* aOwner, TFormPlacementHooks aPickerPlacement);

}  // namespace vc
