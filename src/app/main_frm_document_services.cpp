// What documents and panels ask of the main window for the active
// document: moving to a master or a design location, selecting a glyph,
// repainting glyph windows, pasting and importing, and the glyph properties
// panel's name and code-point generation.

#include <QDockWidget>

#include "app/active_form_info.h"
#include "runtime/qt/forms_placement.h"
#include "app/main_frm.h"
#include "designer/qt/anchor_manager_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/uvs_frm.h"
#include "dialogs/qt/font_install_wizard_frm.h"
#include "dialogs/qt/font_properties_frm.h"
#include "dialogs/qt/font_test_frm.h"
#include "dialogs/qt/glyph_range_dialogs.h"
#include "dialogs/qt/grid_frm.h"
#include "dialogs/qt/guide_lines_frm.h"
#include "dialogs/qt/metrics_frm.h"
#include "dialogs/qt/print_abort_frm.h"
#include "dialogs/qt/print_frm.h"
#include "dialogs/qt/transform_frm.h"
#include "dialogs/qt/validation_wizard_frm.h"
#include "dialogs/transformation_thread.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "fontdata/character_selection.h"
#include "fontdata/glyph_names.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "views/qt/add_anchor_frm.h"
#include "views/qt/edit_anchor_frm.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "editor/qt/controller_glyph.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_layers.h"

namespace vc {

namespace {

// Shown by FramePropertiesGenerateName when the active font is a Symbol font; the request then
// ends with the glyph unchanged.
const TSnippetRec MainFormGenerateNameSymbolFont{"MainForm.GenerateNameSymbolFont",
                                                 "Generate glyph name does not work with Symbol fonts"};

// Control changes are ignored while the bracket is open.
class TIgnoreControlChanges {
public:
  // Opening the outermost bracket also commits the edit still pending in the focused control,
  // because BeginIgnoreControlChanges runs CommitCheck(true) when the count is zero. The operation
  // that follows therefore starts from the value the user typed.
  explicit TIgnoreControlChanges(TMainFormVellumcraft& aMain) : fMain(aMain) { fMain.BeginIgnoreControlChanges(); }
  // Runs on every way out of the scope, early returns and exceptions included. A Begin left
  // without its End would keep the count above zero and silence the commits and activations for
  // good.
  ~TIgnoreControlChanges() { fMain.EndIgnoreControlChanges(); }
  // A copy would call End twice for one Begin and could close a bracket that an outer caller still
  // holds.
  TIgnoreControlChanges(const TIgnoreControlChanges&) = delete;
  TIgnoreControlChanges& operator=(const TIgnoreControlChanges&) = delete;

private:
  TMainFormVellumcraft& fMain;
};

}  // namespace

// Fills the callback slots through which documents open their dialogs. A slot returns nullopt when
// the user cancels, which tells the caller to leave its data alone, and a filled result when the
// dialog was accepted.
void TMainFormVellumcraft::ConnectDocumentServices() {
  Connect("acLayerNext", [this] { ChangeLayer(TLayerChange::lcNext); });
  Connect("acLayerPrevious", [this] { ChangeLayer(TLayerChange::lcPrevious); });

  // The documents' anchor dialogs.
  TDocumentForms& forms = DocumentForms();
  // The data carries pointers to the caller's feature set, glyph and master, not copies, so it is
  // good only for the length of this modal call. The chosen class and values travel back in the
  // result and only after acceptance.
  forms.FormAddAnchor = [](const TAddAnchorFormInput& aInput) -> std::optional<TAddAnchorFormResult> {
    TAddAnchorFormData data;
    data.FeatureSet = &aInput.FeatureSet;
    data.Glyph = &aInput.Glyph;
    data.FontMaster = &aInput.Master;
    data.X = aInput.Pos.X;
    data.Y = aInput.Pos.Y;
    if (!ExecuteAddAnchor(MainFormVellumcraft, data)) return std::nullopt;
    return TAddAnchorFormResult{data.SelectedClass, data.IsMark, data.ComponentIndex, data.ValueX, data.ValueY};
  };
  // The dialog edits a local copy of X and Y; a cancel drops that copy and the caller's position
  // stays as it was.
  forms.FormEditAnchor = [](const TEditAnchorFormInput& aInput) -> std::optional<TEditAnchorFormResult> {
    TEditAnchorFormData data{aInput.X, aInput.Y};
    if (!ExecuteEditAnchor(MainFormVellumcraft, data)) return std::nullopt;
    return TEditAnchorFormResult{data.X, data.Y};
  };
  // The transform script's worker (the run's record is the document's).
  forms.TransformationThread = MakeTransformationWorker;
  // The transform script editor; the slot empties with the window.
  InstallTransformForm(forms, fSettings, this);
  // The window is going away, and a slot left filled could still be called with a parent that no
  // longer exists. The lambda asks DocumentForms() again instead of holding the local reference.
  connect(this, &QObject::destroyed, [] { DocumentForms().TransformForm = nullptr; });
  // The OpenType designer, modal over the document's working copy.
  InstallOpenTypeDesignerForm(this, fSettings,
                              {FormPlacementHooks("OTLD", true), FormPlacementHooks("OTLCE", true),
                               FormPlacementHooks("OTLP", false), FormPlacementHooks("OTLE", false)});

  // The variation sequences, modal over the document's copy of the list.
  forms.UVSForm = [this](const TUVSFormInput& aInput) -> std::optional<TFormAccepted> {
    TUVSForm form(this, aInput.Font, fSettings);
    // The form edits its own list. The copy has to be in place before Initialize runs, and it goes
    // back to the caller only after acceptance and after Finalize, so a cancel leaves
    // aInput.Sequences untouched.
    form.UniVarSequences().Assign(aInput.Sequences);
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    aInput.Sequences.Assign(form.UniVarSequences());
    return TFormAccepted{};
  };
  connect(this, &QObject::destroyed, [] { DocumentForms().UVSForm = nullptr; });

  // The anchor-class manager, modal over the document's copy of the set.
  forms.AnchorManagerForm = [this](const TAnchorManagerFormInput& aInput) -> std::optional<TFormAccepted> {
    TAnchorManagerForm form(this);
    // Unlike the sequences form, this one is given the address of the caller's set, so there is
    // nothing to copy back here. Finalize runs only after OK.
    form.Initialize(&aInput.FeatureSet);
    if (form.exec() != mrOk) return std::nullopt;
    form.Finalize();
    return TFormAccepted{};
  };

  // The font validation wizard, over the document; the slot empties with the window.
  forms.ValidationWizardForm = [this](const TValidationWizardFormInput& aInput) -> std::optional<TFormAccepted> {
    TValidationWizardForm form(aInput.Document, fSettings, this);
    // Set before Initialize so that the name is there when the form prepares itself.
    form.TheFileName = aInput.FileName;
    form.Initialize();
    // The result of exec is ignored: however the wizard is closed, the caller receives
    // TFormAccepted and never nullopt.
    form.exec();
    return TFormAccepted{};
  };
  connect(this, &QObject::destroyed, [] { DocumentForms().ValidationWizardForm = nullptr; });

  // Inserting glyphs, the glyph picker, Used By, the metrics wizard and Paste Special.
  InstallGlyphRangeDialogs(Settings(), this, FormPlacementHooks("Select Composite", false));
  ConnectNamingDialogs();

  InstallFontPropertiesForm(this);
  // Font > Install...: the per-user install wizard.
  InstallFontInstallWizardForm(this);
  // Font > Test Desktop Font: the test window and the font's temporary use.
  InstallFontTestHost(fSettings, this);
  InstallPrintForms(this);
  InstallPrintFontOverview(this);
  TViewOptionDialogs options;
  // Each callback hands the caller's settings to its dialog by reference and passes the dialog's
  // answer straight back; the three are then installed together in one call.
  options.GridOptions = [this](TGridSettings& aSettings) { return ExecuteGridForm(this, aSettings); };
  options.MetricsOptions = [this](TMetricsSettings& aSettings) { return ExecuteMetricsForm(this, aSettings); };
  options.GuideLinesOptions = [this](TGuideLineSettings& aSettings) { return ExecuteGuideLinesForm(this, aSettings); };
  SetViewOptionDialogs(std::move(options));
}

// ---------------------------------------------------------------- layers and locations

void TMainFormVellumcraft::SetMaster(TFontMaster* aMaster) { LayerChange(aMaster); }

// An instance is treated as a plain location, so one that lies on a master ends up on that
// master's layer through CoordinatesChange.
void TMainFormVellumcraft::SetVarInstance(const TVarInstance& aInstance) { CoordinatesChange(aInstance.Coordinates); }

// Records the layer first, then tells the layers panel, then refreshes menus and tool windows, so
// that the refresh finds the new layer recorded. A null layer is passed to the active form info
// but not announced to the panel; the panel itself may also be absent.
void TMainFormVellumcraft::LayerChange(TBaseLayer* aLayer) {
  if (!fActiveFormInfo->IsAvailable()) return;
  fActiveFormInfo->UpdateLayer(aLayer);
  if (aLayer && FrameLayers1) FrameLayers1->LayerChanged(aLayer);
  UpdateMenuAndToolWindows(TModelChanges{TModelChange::mcCoordinates});
}

// Moves to a design location. Where a master sits at the coordinates its own layer is used,
// otherwise an instance is built from them. With masters at 400 and 700 on one axis, for example,
// 400 selects the first master, while 550, with no master found, goes through SetTuple and
// SetInstance.
void TMainFormVellumcraft::CoordinatesChange(const TVarCoordinates& aCoordinates) {
  if (!fActiveFormInfo->IsAvailable()) return;
  TTrueTypeFontManager* document = fActiveFormInfo->FontManager();
  if (!document) return;
  TFontContainer& font = document->FontContainer();
  TBaseLayerInstance instance;
  TFontMaster* master = nullptr;
  if (font.FontMasters().FindByCoordinates(aCoordinates, master)) {
    instance.SetLayer(master);
  } else {
    // The coordinates are turned into a tuple by the font's own axes, since the instance is
    // described by a tuple and not by raw coordinates.
    TVarTuple tuple;
    font.VariationAxes().SetTuple(tuple, aCoordinates);
    instance.SetInstance(tuple);
  }
  fActiveFormInfo->UpdateLayer(instance.Layer());
  if (FrameLayers1) FrameLayers1->LayerChanged(instance.Layer());
  UpdateMenuAndToolWindows(TModelChanges{TModelChange::mcCoordinates});
}

// The layers panel decides which master comes next or before; this method only applies the answer.
// Without the panel, or when it returns null, the current layer stays.
void TMainFormVellumcraft::ChangeLayer(TLayerChange aLayerChange) {
  if (!FrameLayers1) return;
  if (TFontMaster* master = FrameLayers1->LayerChange(aLayerChange)) SetMaster(master);
}

// ---------------------------------------------------------------- glyphs and repaints

void TMainFormVellumcraft::SelectGlyph(int32_t aGlyphIndex) {
  if (!fActiveFormInfo->IsAvailable()) return;
  IActiveGlyphFrame* glyphFrame = nullptr;
  // An active glyph window takes the request for itself: it jumps to the glyph and the method
  // returns, so the selection in the overview does not move. Only when no glyph window is active
  // does the overview select the glyph.
  if (fActiveFormInfo->IfGlyph(glyphFrame)) {
    if (auto* frame = dynamic_cast<TFrameGlyph*>(glyphFrame)) frame->ControllerGlyph().JumpToGlyph(aGlyphIndex);
    return;
  }
  if (TFrameFont* overview = ActiveOverview()) overview->SelectGlyph(aGlyphIndex);
}

// Wider than the glyph window repaints below: it invalidates the font's panels and reports mcAny,
// so menus and tool windows refresh as well.
void TMainFormVellumcraft::InvalidateActiveFont() {
  fActiveFormInfo->InvalidateFontPanels();
  UpdateMenuAndToolWindows(TModelChanges{TModelChange::mcAny});
}

// Reaches the glyph windows through the overview recorded for the active font, which works even
// while a glyph window is the active form. Other open fonts are not repainted.
void TMainFormVellumcraft::UpdateActiveGlyphForms() {
  if (!fActiveFormInfo->IsAvailable()) return;
  if (IActiveFontFrame* overview = fActiveFormInfo->RecordedFrameFont()) overview->InvalidateGlyphWindows();
}

void TMainFormVellumcraft::UpdateAllGlyphForms() {
  // Goes over every docked font, active or not; a null panel or a panel without a frame is passed
  // over.
  for (IFontDocumentPanel* panel : fFontPanels)
    if (IActiveFontFrame* overview = panel ? panel->PanelFrame() : nullptr) overview->InvalidateGlyphWindows();
}

// ---------------------------------------------------------------- paste and imports

void TMainFormVellumcraft::FrameFontPaste() {
  // Opened before the paste so that a value still being typed is committed first and the focus
  // changes during the paste commit nothing. The same holds for the import and the glyph window
  // paste below.
  TIgnoreControlChanges bracket(*this);
  if (TFrameFont* overview = ActiveOverview(); overview && overview->Selection()) overview->Selection()->Paste();
}

bool TMainFormVellumcraft::FrameFontImportFromFiles(const std::vector<int32_t>& aGlyphIndexes,
                                                    const std::vector<std::string>& aFileNames) {
  TIgnoreControlChanges bracket(*this);
  TFrameFont* overview = ActiveOverview();
  // False here means that no import was tried, as there is no overview or no selection object;
  // otherwise the answer is that of ImportFromFiles.
  if (!overview || !overview->Selection()) return false;
  return overview->Selection()->ImportFromFiles(aGlyphIndexes, aFileNames);
}

void TMainFormVellumcraft::FrameGlyphPaste() {
  TIgnoreControlChanges bracket(*this);
  IActiveGlyphFrame* glyphFrame = nullptr;
  if (!fActiveFormInfo->IfGlyph(glyphFrame)) return;
  if (auto* frame = dynamic_cast<TFrameGlyph*>(glyphFrame)) frame->ControllerGlyph().PasteSelection();
}

void TMainFormVellumcraft::SetDrawModeToColorIfAvailable() { SetGlyphDrawMode(TGlyphDrawMode::gdmColorIfAvailable); }

void TMainFormVellumcraft::ShowGlyphPropertiesPanel() {
  // Showing alone is not enough when the panel is tabbed with others: raise brings it to the front
  // of its tab group.
  dpGlyphProperties->show();
  dpGlyphProperties->raise();
}

bool TMainFormVellumcraft::GlyphPropertiesPanelVisible() const { return dpGlyphProperties->isVisible(); }

// ---------------------------------------------------------------- glyph properties requests

void TMainFormVellumcraft::FramePropertiesGenerateName(const std::string& aNameText,
                                                       const std::string& aCodePointsText) {
  TTrueTypeFontManager* document = fActiveFormInfo->FontManager();
  if (!document) return;
  // Tested before the bracket opens, so a refused request shows its message without forcing a
  // commit of pending edits.
  if (document->FontContainer().IsSymbol()) {
    MessageDlgTranslated(TranslateSnippet(MainFormGenerateNameSymbolFont), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                         0);
    return;
  }
  TIgnoreControlChanges bracket(*this);
  // The starting value is the text already in the panel, which is what remains if reading the code
  // points throws.
  std::string name = aNameText;
  try {
    TCharacterSelection codePoints;
    codePoints.AssignCharactersEx(aCodePointsText);
    // The first code point decides the name, and further ones are ignored. Without code points the
    // name is generated from the selected glyph's index; glyph 0, or no selected glyph, gives
    // ".notdef".
    if (codePoints.Count() > 0) {
      name = DefaultGlyphNameEx(codePoints[0], std::string());
    } else if (TGlyphContainer* glyph = fActiveFormInfo->GetSelectedGlyph(); glyph && glyph->GlyphIndex() != 0) {
      name = document->FontContainer().GenerateGlyphNameBasic(glyph->GlyphIndex());
    } else {
      name = ".notdef";
    }
  } catch (const std::exception&) {
    // The name found so far stands.
  }
  // The selected glyph is synchronised before the document action in both generating methods; keep
  // that order, because the action is not told which glyph it concerns.
  fActiveFormInfo->SyncSelectedGlyph();
  document->ActionGlyphPropertyChange(TGlyphProperty::gpName, name);
}

// The result is false in one case only: glyph 0 with the name ".notdef", which gets no code point.
// True does not mean that something changed, since it is also returned without a document, for a
// Symbol font, without a selected glyph and for an unknown name.
bool TMainFormVellumcraft::FramePropertiesGenerateCodePoint(const std::string& aNameText) {
  TTrueTypeFontManager* document = fActiveFormInfo->FontManager();
  if (!document || document->FontContainer().IsSymbol()) return true;
  TIgnoreControlChanges bracket(*this);
  TGlyphContainer* glyph = fActiveFormInfo->GetSelectedGlyph();
  if (!glyph) return true;
  if (glyph->GlyphIndex() == 0 && aNameText == ".notdef") return false;
  const int32_t codePoint = CodePointOfGlyphName(aNameText);
  // A negative value means that the name yields no code point, and the glyph then keeps those it
  // has. Zero counts as a found code point.
  if (codePoint >= 0) {
    fActiveFormInfo->SyncSelectedGlyph();
    document->ActionGlyphCodepointsChange(CodePointToStr(codePoint));
  }
  return true;
}

}  // namespace vc
