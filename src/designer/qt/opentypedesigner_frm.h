#pragma once
// The OpenType designer: a modal window over a working copy of one font's
// feature set. The features frame on the left selects scripts, languages,
// features, lookups and variations; the page stack on the right shows the
// selected item's editor; the preview panel sits below. Every change of the
// copy or the selection goes through one of the update brackets, so a burst
// of changes refreshes the page (and re-shapes the preview) once, at the
// outermost end; selection-only changes leave the preview alone. Apply and
// OK hand the copy to the document, which replaces the font's feature set
// in one undo step when they differ. What the code editor's accepted
// compiles would write into the font (glyph types, ligature counts, names)
// waits in one pending list and goes into that same step, first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "designer/opentypedesigner_common_active.h"
#include "designer/opentypedesigner_zoom.h"
#include "runtime/qt/forms_placement.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "fontdata/font_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QTimer;
class QComboBox;
class QLabel;
class QListWidget;
class QToolBar;
class QScrollBar;
class QPushButton;
class QShortcut;
class QSplitter;
class QStackedWidget;
class QWidget;

namespace vc {

class TActiveChainedContextData;
class TActiveGPOSMarkData;
class TActiveGPOSPairData;
class TActiveGPOSSingleData;
class TActiveGSUBReverseData;
class TActiveGSUBSimpleData;
class TAnchorObject;
class TAppSettings;
class TBaseLayerInstance;
class TCharacterVariant;
class TDesignerSettings;
class TGlyphClass;
class TChainedPage;
class TMarkPage;
class TPairPage;
class TReversePage;
class TSimplePage;
class TSinglePage;
class TSizeParamPage;
class TStylisticSetParamPage;
class TCharacterVariantParamPage;
class TVariationsPage;
class TMastersList;
class TFeaturesFrame;
class TFontContainer;
class TOpenTypeFeature;
class TOpenTypeFeatureSet;
class TOpenTypeDesignerPreview;
class TVarCoordinates;
class TVariationBox;
class TOpenTypeFeatureVariation;
class TOTLFDebugBase;
class TOTLFExplorerBase;
class TOpenTypeDesignerProofingForm;
class TOpenTypeDesignerSearchForm;
class TTrueTypeFontManager;
class TVirtualKerningFeatureTree;
class TVisualGlyphView;

// Where the designer and the windows it opens are placed.
struct TOpenTypeDesignerPlacements {
  TFormPlacementHooks Designer;
  TFormPlacementHooks CodeEditor;
  TFormPlacementHooks Proofing;
  TFormPlacementHooks Explorer;
};

class TOpenTypeDesignerForm : public TQMBaseDialog {
  Q_OBJECT
public:
  // Pages of pcMain.
  enum TMainPage { mpNone = 0, mpDesign = 1, mpSize = 2, mpStylisticSet = 3, mpCharacterVariant = 4, mpVariations = 5 };

  // aPlacements restore the windows' bounds on creation and store them
  // when they go.
  TOpenTypeDesignerForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TOpenTypeFeatureSet& aFeatureSet,
                        TAppSettings& aSettings, TOpenTypeDesignerPlacements aPlacements = {});
  ~TOpenTypeDesignerForm() override;

  // Fills the window from the working copy and the settings.
  void Initialize();
  void Finalize() {}

  // ---- update brackets
  void BeginUpdate();
  void EndUpdate(bool aHasChanged);
  void BeginLookupChange();
  void EndLookupChange();
  void BeginUpdateFeature();
  void EndUpdateFeature();
  bool IsUpdating() const { return fIsUpdating; }
  bool IsLookupChanging() const { return fIsLookupChanging; }
  bool IsUpdatingFeature() const { return fIsUpdatingFeature; }

  // ---- selection
  void RebuildTree(bool aStoreStates, bool aScrollIntoView);
  void TreeLookupChange(TVirtualKerningFeatureTree* aSender, TAbstractFeatureSetLookup* aLookup);
  void LookupChanged(TVirtualKerningFeatureTree* aSender, TAbstractFeatureSetLookup* aLookup);
  void LookupSubChanged(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aLookupSub);
  void FeatureChanged(TVirtualKerningFeatureTree* aSender, TOpenTypeFeature* aFeature);
  void VariationChanged(TVirtualKerningFeatureTree* aSender, TOpenTypeFeatureVariation* aVariation);
  void RefreshDesignPage();
  // Selects the place of a shaping-trace item or of an explorer item.
  void GoToTraceItem(const TFeatureSetPosition& aPosition);
  // The place of aItem (a node of the shaping trace); an action or a rule
  // match also points the page's state at its record (pair, single, mark
  // groups, substitution, context rule) and glyphs, when they are still
  // in the subtable.
  void GoToTraceItem(const TOTLFDebugBase* aItem);
  void GoToExplorerItem(const TFeatureSetPosition& aPosition);
  // The lookup of an explorer entry (when it is still in the set); a rule
  // entry also points the page's state at its record.
  void GoToExplorerItem(const TOTLFExplorerBase* aItem);
  // The proofing and explorer windows, created with the designer; the
  // features frame's toggles show (and raise) or hide them.
  TOpenTypeDesignerProofingForm& ProofingForm() const { return *fProofingForm; }
  TOpenTypeDesignerSearchForm& SearchForm() const { return *fSearchForm; }
  void ToggleToolWindow(QWidget& aWindow);
  // The editing state of the lookup page shown (none on page 0).
  TActiveData* CurrentPageState() const;

  // ---- commands
  // Asks the document to apply the copy and the pending font changes (one
  // step), says whether anything changed, and empties the pending list
  // once applied.
  void ApplyChanges();
  // Keeps aChanges (the font changes of a code-editor result taken into
  // the copy) after those pending already, for Apply and OK.
  void AddPendingFontChanges(const TCompilerFontChanges& aChanges) { fPendingFontChanges.Append(aChanges); }
  const TCompilerFontChanges& PendingFontChanges() const { return fPendingFontChanges; }
  // Where the code editor opened from this window is placed.
  void SetCodeEditorPlacement(TFormPlacementHooks aPlacement) { fCodeEditorPlacement = std::move(aPlacement); }
  const TFormPlacementHooks& CodeEditorPlacement() const { return fCodeEditorPlacement; }
  // True when the window may close without OK (asks while the copy differs
  // and the warning is on).
  bool ConfirmClose();
  void ClearFeatures();
  // Ctrl+L: hides the tree, or shows it again.
  void ToggleTree();
  // The code editor over aFileName (a feature, project or VOLT file): on
  // OK its feature set replaces the copy, no lookup stays active and its
  // font changes join the pending list; Cancel changes nothing.
  void OpenCodeEditorWithFile(const std::string& aFileName);
  // ---- import, export and generators (open_type_designer_frm_io.cpp)
  // Enables and connects "&Import...", "&Export", "Co&de Editor..." and
  // the tree's generate command.
  void ConnectImportExport();
  // "&Import...": asks before overwriting a copy that is not empty, then
  // the open dialog and the code editor over the chosen file.
  void btnImportClick();
  // "Co&de Editor...": the code editor over the whole copy; OK replaces
  // the copy as an import does.
  void btnCodeEditorScriptClick();
  // "&Export": the copy written as feature text in the language of the
  // chosen file's extension (.otlfd, .vtp, else a feature file).
  void btnExportClick();
  // The copy written to aFileName as the language of its extension; false
  // (after a message) when the text cannot be written as asked or the user
  // declined the loss report. Raises when the file cannot be written.
  bool ExportToFile(const std::string& aFileName);
  // The tree's "Generate and Update": the feature settings dialog, then the
  // builder over the copy for the ticked families.
  void GenerateAndUpdateFeatures();
  // The file name the export dialog proposes (no folder).
  std::string ExportFileName;
  // A dropped file waiting for the open timer (400 ms); empty when none.
  std::string FileToBeOpened;
  QTimer* tmrOpenFiles;
  // Icons at the scale of the window's screen; run on creation and when
  // the window moves to a screen of another density.
  void UpdateDPIScaling();
  // Run once after the window was first shown: the kern wizard when the
  // designer was opened to kern automatically.
  void DelayedStart();
  // The kern wizard; unset, a delayed start answers "Not available yet.".
  std::function<void()> OnStartKernWizard;

  // ---- zoom and scrolling of the lookup pages' drawing surface
  void SetZoom(double aZoom);
  void ShowZoom();
  void UpdateScrollRanges();
  void SetViewOffsetX(double aOffset);
  void SetViewOffsetY(double aOffset);
  void CentreOn(double aX, double aY);
  void ResetZoom();
  // "Center to anchor": with the mark page's first anchor set, the view
  // is centred on it inside an update bracket with changes.
  void ZoomToAnchor();
  double ActualZoomFactor() const { return fViewport.Zoom(); }
  const TDesignerViewport& Viewport() const { return fViewport; }

  TAbstractFeatureSetLookup* ActiveLookup() const { return fActiveLookup; }
  TAbstractFeatureSetLookupSub* ActiveLookupSub() const { return fActiveLookupSub; }
  TOpenTypeFeatureVariation* ActiveVariation() const { return fActiveVariation; }
  TCharacterVariant* ActiveCharacterVariant() const { return fActiveCharacterVariant; }
  TOpenTypeFeatureSet& FeatureSet() const { return *fFeatureSet; }
  bool ReadyToRock() const { return fReadyToRock; }
  TFeaturesFrame& FeaturesFrame() const { return *FeaturesFrame1; }
  // ---- location (variable fonts): the masters list and the sliders move
  // the instance layer; every editing state and the preview follow.
  TBaseLayerInstance& BaseLayerInstance() const { return *fBaseLayerInstance; }
  TVariationBox& VariationBox() const { return *fVariationBox; }
  // Marks the master at the instance's location in the list (none: no row).
  void SelectMaster();
  void MasterChosen(int aRow);
  void VariationBoxCoordinatesChanged(const TVarCoordinates& aCoordinates);
  void UpdateEditingStatesLocation();
  // Whether master aMaster has its own values for the first (aColumn 0) or
  // second (1) side of the item chosen on the shown lookup page: the "V"
  // marks of the masters list (masters_list.cpp).
  bool MasterHasValues(int aMaster, int aColumn) const;
  // The text preview below the pages.
  TOpenTypeDesignerPreview& Preview() const { return *fPreview; }
  // The drawing surface of the lookup pages.
  TVisualGlyphView& VisualView() const { return *fVisualView; }
  const TDesignerSettings& GUISettings() const { return *fGUISettings; }
  // Reloads the drawing settings and the "Anchor Cloud" check mark.
  void LoadGUISettings();
  // "Anchor Cloud": the setting flips (ignored inside an update bracket)
  // and the view repaints.
  void ToggleAnchorCloud();
  // "&Settings": the designer settings dialog; after OK the drawing
  // settings are reloaded and the page repaints.
  void OpenDesignerSettings();

  // ---- the lookup pages (opentypedesigner_pages.cpp)
  // Shows the page of the active lookup and binds every editing state to
  // the active lookup and subtable.
  void ChooseLookupPage();
  // The refresh the outermost bracket end runs: flags row, the shown
  // page's refresh, "Clear Subtable", and with aPreview the preview.
  void RefreshLookupPage(bool aPreview);
  // The top area's part of every page refresh.
  void RefreshCommonParts(TActiveData& aState);
  void FillSubTableBox();
  void RefillSubTableBox();
  void ShowLookupFlags(TOTLFLookupFlags aFlags);
  void EnableLookupFlags(bool aEnabled);
  void FillMarkFilterBox(TActiveData& aState);
  void ApplyLookupFlags();
  void CheckBoxFlagChanged() { ApplyLookupFlags(); }
  // Inside a bracket with changes: every state re-initialised, the
  // subtable box refilled (selection kept), the tree repainted.
  void ReinitPageStates();
  // The glyph-or-class picker: true and aClass set after OK (a chosen
  // glyph gives its one-glyph class, made when missing).
  bool PickGlyphOrClass(TGlyphClass*& aClass, bool aAllowClass0);
  bool PickSubstitutionClass(TGlyphClass*& aClass);
  void OpenClassManager(TGlyphClass* aClass);
  // Runs aReplace, which gives the working set a whole new content, with
  // every state unbound before and bound again after to the lookup and
  // subtable at the same positions (or none); the tree keeps its state.
  void ReplaceSetContent(const std::function<void()>& aReplace);
  void OpenLookupInCodeEditor(TAbstractFeatureSetLookup* aLookup, bool aMakeActive);
  // aEdit inside an update bracket with changes (closed also when aEdit
  // throws).
  void EditInUpdate(const std::function<void()>& aEdit);
  void ManageSubtables();
  void ClearSubTable();
  void TreeAutoClass(TAbstractFeatureSetLookup* aLookup);
  void TreeBreakClasses(TAbstractFeatureSetLookup* aLookup);
  void TreeClearLookup(TAbstractFeatureSetLookup* aLookup);
  void TreeOpenInCodeEditor(TAbstractFeatureSetLookup* aLookup) { OpenLookupInCodeEditor(aLookup, true); }
  void TreeDataChanged() { ReinitPageStates(); }
  // The masters list's "Add..." and "Delete": the shown GPOS page's item
  // gets or loses its own layer of the current master.
  void LayerAdd();
  void LayerDelete();
  bool IsViewRefreshing() const { return fUpdatingViewCount > 0; }
  int& ViewRefreshCounter() { return fUpdatingViewCount; }
  TFontContainer& FontContainer() const { return *fFontContainer; }
  TTrueTypeFontManager& FontManager() const { return *fFontManager; }
  TAppSettings& Settings() const { return fSettings; }
  TSinglePage& SinglePage() const { return *fSinglePage; }
  TPairPage& PairPage() const { return *fPairPage; }
  TMarkPage& MarkPage() const { return *fMarkPage; }
  TSimplePage& SimplePage() const { return *fSimplePage; }
  TChainedPage& ChainedPage() const { return *fChainedPage; }
  TReversePage& ReversePage() const { return *fReversePage; }
  // ---- the feature-parameter and variation pages (page_feature_params.cpp)
  TSizeParamPage& SizeParamPage() const { return *fSizeParamPage; }
  TStylisticSetParamPage& StylisticSetParamPage() const { return *fStylisticSetParamPage; }
  TCharacterVariantParamPage& CharacterVariantParamPage() const { return *fCharacterVariantParamPage; }
  TVariationsPage& VariationsPage() const { return *fVariationsPage; }
  // The page of pcMain aPage (mpSize ... mpVariations) filled from the copy.
  void FillParameterPage(int aPage);

  // What the outermost bracket end runs: the shown page re-reads its
  // editing state, and (with changes) the preview re-shapes and redraws.
  // The lookup pages and the preview attach here.
  std::function<void()> OnRefreshPage;
  std::function<void()> OnUpdatePreview;

  bool fStartAutoKern = false;

  QWidget* pnlLeft;
  TFeaturesFrame* FeaturesFrame1;
  QSplitter* splTop;
  QSplitter* splContent;
  QStackedWidget* pcMain;
  QStackedWidget* pcEditor;
  QWidget* pnlPreview;
  TMastersList* vstMasters;
  QComboBox* edZoomFactor;
  // The shared visual area: Panel14 holds the visual glyph view (grid
  // cell 0,0 of its layout), and moves into the visual area of the page
  // shown. pbKerningMark and the two scroll bars are the view's.
  QWidget* Panel14;
  QWidget* pbKerningMark = nullptr;
  QScrollBar* ScrollBarWidth = nullptr;
  QScrollBar* ScrollBarHeight = nullptr;
  QPushButton *btnImport, *btnExport, *btnClear, *btnCodeEditor, *btnKernWizard, *btnHelp, *btnCancel, *btnOK,
      *btnApply, *spbManageSubtables, *btnClearSubTable;
  // Top area of the lookup pages.
  QWidget* pnlVisualDesignerTop;
  QToolBar* tbMain;
  QAction *acZoomReset, *acZoomAnchor, *acClassManager, *acCodeEditor, *acAnchorCloud, *acSettings;
  QLabel* lblSubtables;
  QComboBox* cmbSubTable;
  QCheckBox *cbRightToLeft, *cbIgnoreBase, *cbIgnoreLigatures, *cbIgnoreMarks, *cbPairPosFormat1;
  QLabel *lblMarkFilter, *lblMarkAttachNM;
  QComboBox *cbMarkFilter, *cbMarkAttachNM;
  QAction *acLayerAdd, *acLayerDelete;

public slots:
  // OK with font changes pending applies them with the copy itself, so the
  // document's apply after the window finds nothing left to do.
  void done(int aResult) override;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void reject() override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;

private:
  void BuildLayout();
  void BuildLookupPagesTop(QWidget* aDesign);
  void BuildLookupPages();
  void BuildParameterPages();
  void BuildVisualView();
  void BindTree();
  // The code editor over aFileName, or over the whole copy when empty; OK
  // replaces the copy by its result and lets no lookup stay active.
  void RunCodeEditorOverSet(const std::string& aFileName, bool aScrollIntoView);
  // The lookup and subtable indexes the states are bound at, and their
  // rebinding after the set's content was replaced wholesale.
  void RebindAfterReplace(int32_t aLookupIndex, int32_t aSubIndex);
  // Points the state of the page shown at the trace action or rule match
  // aItem of the active subtable.
  void PointStateAtTraceItem(const TOTLFDebugBase& aItem);
  void PointStateAtExplorerItem(const TOTLFExplorerBase& aItem);
  void CreateToolWindows();
  void RunPageRefresh(bool aPreview);
  // Every editing state lets go of lookup and subtable (before the copy
  // drops them).
  void UnbindStates();
  void ForEachState(const std::function<void(TActiveData&)>& aDo) const;
  void StoreSettings();
  // Hands the view the shown page's state, value masks and Lock boxes
  // (every page refresh) and repaints it.
  void FeedVisualView(int aPage);
  // The list splitter of a lookup page (pair, single, mark, simple), or
  // nullptr where the page has none.
  QSplitter* ListSplitter(int aPage) const;
  // Splitter drags snap to the window's rule (minimum, a third of the
  // window's width at most, small sizes to 0).
  void SnapSplitter(QSplitter& aSplitter, int aIndex, int aMinimum);
  void WatchScreen();
  // Zoom to the stored factor (or the default one), centred on the glyph
  // area.
  void InitZoom(double aZoom);

  TTrueTypeFontManager* fFontManager;
  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSet;
  TAppSettings& fSettings;
  TFormPlacementHooks fPlacement;
  TFormPlacementHooks fCodeEditorPlacement;
  TOpenTypeDesignerPlacements fToolPlacements;
  TOpenTypeDesignerProofingForm* fProofingForm = nullptr;
  TOpenTypeDesignerSearchForm* fSearchForm = nullptr;
  TCompilerFontChanges fPendingFontChanges;

  std::unique_ptr<TBaseLayerInstance> fBaseLayerInstance;
  TAbstractFeatureSetLookup* fActiveLookup = nullptr;
  TAbstractFeatureSetLookupSub* fActiveLookupSub = nullptr;
  TOpenTypeFeatureVariation* fActiveVariation = nullptr;
  TCharacterVariant* fActiveCharacterVariant = nullptr;

  std::unique_ptr<TActiveGPOSSingleData> fActiveGPOSSingle;
  std::unique_ptr<TActiveGPOSPairData> fActiveGPOSPair;
  std::unique_ptr<TActiveGPOSMarkData> fActiveGPOSMark;
  std::unique_ptr<TActiveChainedContextData> fActiveChain;
  std::unique_ptr<TActiveGSUBSimpleData> fActiveGSUBSimple;
  std::unique_ptr<TActiveGSUBReverseData> fActiveReverse;
  std::unique_ptr<TAnchorObject> fAnchorObject;
  std::unique_ptr<TDesignerSettings> fGUISettings;
  TOpenTypeDesignerPreview* fPreview = nullptr;
  TVariationBox* fVariationBox = nullptr;
  TVisualGlyphView* fVisualView = nullptr;
  TSinglePage* fSinglePage = nullptr;
  TPairPage* fPairPage = nullptr;
  TMarkPage* fMarkPage = nullptr;
  TSimplePage* fSimplePage = nullptr;
  TChainedPage* fChainedPage = nullptr;
  TReversePage* fReversePage = nullptr;
  TSizeParamPage* fSizeParamPage = nullptr;
  TStylisticSetParamPage* fStylisticSetParamPage = nullptr;
  TCharacterVariantParamPage* fCharacterVariantParamPage = nullptr;
  TVariationsPage* fVariationsPage = nullptr;
  int fUpdatingViewCount = 0;

  TDesignerViewport fViewport;
  // Without a stored zoom factor the default one depends on the view's
  // height, known once the view is first laid out and shown.
  bool fDefaultZoomPending = false;
  TKerningEditMode fEditMode = TKerningEditMode::kemAdvanced;
  int fUpdateCount = 0;
  bool fIsUpdating = false;
  int fLookupChangeCount = 0;
  bool fIsLookupChanging = false;
  int fUpdateFeatureCount = 0;
  bool fIsUpdatingFeature = false;
  int fMastersUpdateCount = 0;

  std::string fCaptionOrg;
  bool fReadyToRock = false;
  bool fShown = false;
  bool fScreenWatched = false;
  QMetaObject::Connection fDpiConnection;
  QList<int> fTreeSizes;
};

// Fills the document slot of the designer: the window opens over the
// document's working copy (owner aOwner, its windows placed by
// aPlacements) and answers accepted on OK.
void InstallOpenTypeDesignerForm(QWidget* aOwner, TAppSettings& aSettings, TOpenTypeDesignerPlacements aPlacements = {});

}  // namespace vc
