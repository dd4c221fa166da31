/*
 * Builds one open font's document object and wires its parts together: the project points at the
 * font container, and a project rename comes back through a callback into the document's file
 * name. The selection setters keep the shown layer and the selected glyph in step. Drawing and
 * format choices combine the application settings, which the document only borrows, with options
 * stored in the project. Undo and redo run the streamer's steps inside a single update of the font
 * container.
 */
#include "document/true_type_font_manager.h"

#include "document/document_ui.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "runtime/application_settings.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {

TTrueTypeFontManager::TTrueTypeFontManager() {
  // Members built so far are freed by their owners when a later step raises.
  fFontContainer = std::make_unique<TFontContainer>();
  fUndoRedoRepeat = std::make_unique<TqmcUndoRedoRepeatStreamer>(nullptr);
  fSelectedLayerInstance = std::make_unique<TBaseLayerInstance>();
  fSelectedGlyphList = std::make_unique<TSelectedGlyphList>();
  fSelectedCharacterList = std::make_unique<TCharacterRange>();
  fProject = std::make_unique<TVellumcraftProject>();
  fProject->SetFontContainer(fFontContainer.get());
  fProject->SetOnNameChange([this](void*, const std::string& aName) { ProjectNameChanged(aName); });
  fFontIndex = -1;
  RegisterOpenSaveTexts();
}

TTrueTypeFontManager::~TTrueTypeFontManager() {
  // The project goes first because it holds a raw pointer to the container. Left to the implicit
  // member destruction, which runs in reverse order of declaration, the container would be freed
  // before the project.
  fProject.reset();
  fFontContainer.reset();
  fUndoRedoRepeat.reset();
  fSelectedLayerInstance.reset();
  fSelectedGlyphList.reset();
  fSelectedCharacterList.reset();
}

const TAppSettings& TTrueTypeFontManager::AppSettings() const {
  // Static, so the returned reference stays valid after the call; documents without settings share
  // this one object.
  static const TAppSettings defaults;
  return fAppSettings ? *fAppSettings : defaults;
}

void TTrueTypeFontManager::SetFilename(const std::string& aValue) {
  if (aValue == fFileName) return;
  // Stored before the callback runs, so a listener that reads Filename() already sees the new
  // name.
  fFileName = aValue;
  if (fUpdateFileName) fUpdateFileName(this, fFileName);
}

void TTrueTypeFontManager::ProjectNameChanged(const std::string& aName) { SetFilename(aName); }

void TTrueTypeFontManager::SetSelectedGlyph(TGlyphContainer& aGlyph) {
  fSelectedLayerInstance->Assign(fFontContainer->LayerInstance());
  fSelectedGlyphList->Clear();
  fSelectedGlyphList->SetSelected(aGlyph.GlyphIndex(), true);
}

void TTrueTypeFontManager::SetSelectedGlyphLayer(TGlyphLayerMaster& aLayer) {
  // Takes the layer from the argument's master, whereas SetSelectedGlyph follows the layer the
  // font container shows.
  fSelectedLayerInstance->SetLayer(aLayer.MasterRef());
  fSelectedGlyphList->Clear();
  fSelectedGlyphList->SetSelected(aLayer.GlyphIndex(), true);
}

TOpenContours TTrueTypeFontManager::OpenContours() const { return fProject->OpenContours(); }

TGlyphOutlineMode TTrueTypeFontManager::OutlineMode() const {
  return TFontContainer::OutlineMode(OpenContours(), AppSettings().GlyphOutlineFillMode != 0);
}

void TTrueTypeFontManager::InitOutlineDrawOptions(TOutlineDrawOptions& aOptions, int32_t aCurrentPPI,
                                                  bool aInEditor) {
  const TAppSettings& settings = AppSettings();
  fFontContainer->InitOutlineDrawOptions(aOptions, aCurrentPPI, settings.GlyphDrawMode, OutlineMode(),
                                         settings.FilledOutline, aInEditor);
  // Runs after the container has filled aOptions, so the project's choice wins. Both stroke
  // settings give ocmOpen, so this field doesn't tell them apart.
  switch (OpenContours()) {
    case TOpenContours::ocClose: aOptions.OpenContourMode = TOpenContourMode::ocmClose; break;
    case TOpenContours::ocExclude: aOptions.OpenContourMode = TOpenContourMode::ocmExclude; break;
    case TOpenContours::ocSingleStroke:
    case TOpenContours::ocDoubleStroke: aOptions.OpenContourMode = TOpenContourMode::ocmOpen; break;
  }
}

TPreferredBezierCurve TTrueTypeFontManager::PreferredOutlineFormat() const {
  switch (AppSettings().ExchangeOutlineFormat) {
    case 0: return TPreferredBezierCurve::pbcAsIsQuadratic;
    case 1: return TPreferredBezierCurve::pbcAsIsCubic;
    case 2: return TPreferredBezierCurve::pbcQuadraticTTF;
    case 3: return TPreferredBezierCurve::pbcCubicCFF;
    case 4:
      // A missing entry reads as 0 and gives quadratic curves; any other number, such as 1, gives
      // cubic.
      return fProject->ExportSettings().ReadInteger("options.ttf", "outlinefmt", 0) == 0
                 ? TPreferredBezierCurve::pbcQuadraticTTF
                 : TPreferredBezierCurve::pbcCubicCFF;
    // A setting outside 0 to 4, for example 7, acts like 0.
    default: return TPreferredBezierCurve::pbcAsIsQuadratic;
  }
}

void TTrueTypeFontManager::PerformUndo(int32_t aCount) {
  fFontContainer->BeginUpdate();
  try {
    for (int32_t i = 0; i < aCount; ++i) fUndoRedoRepeat->PerformUndo();
  } catch (...) {
    // Closes the update before rethrowing, or the container would stay in update mode. If the
    // third of five steps raises, the first two stay undone.
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
}

void TTrueTypeFontManager::PerformRedo(int32_t aCount) {
  fFontContainer->BeginUpdate();
  try {
    // A count of 0 skips the loop, but the update is still opened and closed.
    for (int32_t i = 0; i < aCount; ++i) fUndoRedoRepeat->PerformRedo();
  } catch (...) {
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
}

void TTrueTypeFontManager::ToggleAutoUpdateLinkedMetrics() {
  fFontContainer->SetAutoUpdateLinkedMetrics(!fFontContainer->AutoUpdateLinkedMetrics());
}

void* TTrueTypeFontManager::ApplicationMainForm() const { return DocumentUI().MainWindow(); }

void TTrueTypeFontManager::MarkChangedWithoutUndo() { fProject->MarkSettingsChanged(); }

}  // namespace vc
