/*
 * Runs the window in which a font's OpenType layout features are edited, with a feature tree,
 * stacked editor pages, a preview and two tool windows over one feature set. The constructor
 * builds the widgets first, then the editing states and the pages that need them, and Initialize
 * must follow before the window is shown. A choice in the tree, a trace or the explorer ends in
 * LookupChanged and LookupSubChanged, which record the active lookup and sub table and pick the
 * page. Edits sit inside counted brackets, so nested steps lead to one refresh when the outermost
 * bracket closes. ApplyChanges and done hand the set and the pending font changes to the font
 * manager.
 */
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/open_type_designer_frm_kern.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "designer/anchor_object.h"
#include "designer/opentypedesigner_common_activechain.h"
#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_gsub_activereverse.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/opentypedesigner_guisettings.h"
#include "designer/qt/code_editor_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/masters_list.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/opentypedesigner_proofing_frm.h"
#include "designer/qt/opentypedesigner_search_frm.h"
#include "designer/qt/opentypedesigner_settings_frm.h"
#include "designer/qt/visual_glyph_view.h"
#include "views/qt/variationaxis.h"
#include "dialogs/qt/wide_warning_frm.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_explorer.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// addWidget appends, so the order of the calls gives a page its index. The mp and lp constants and
// the case numbers in CurrentPageState rely on that order. The stack owns the page.
QWidget* NamedPage(QStackedWidget& aStack, const char* aName) {
  auto* page = new QWidget(&aStack);
  page->setObjectName(QString::fromLatin1(aName));
  aStack.addWidget(page);
  return page;
}

}  // namespace

// Designer and CodeEditor are moved out of aPlacements before the rest goes to fToolPlacements.
// Members are initialized in the order of their declaration, so fToolPlacements has to stay
// declared after the other two, or they would be taken from an emptied struct.
TOpenTypeDesignerForm::TOpenTypeDesignerForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager,
                                             TOpenTypeFeatureSet& aFeatureSet, TAppSettings& aSettings,
                                             TOpenTypeDesignerPlacements aPlacements)
    : TQMBaseDialog(aOwner),
      fFontManager(&aFontManager),
      fFontContainer(&aFontManager.FontContainer()),
      fFeatureSet(&aFeatureSet),
      fSettings(aSettings),
      fPlacement(std::move(aPlacements.Designer)),
      fCodeEditorPlacement(std::move(aPlacements.CodeEditor)),
      fToolPlacements(std::move(aPlacements)) {
  setObjectName("OpenTypeDesignerForm");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setMinimumSize(600, 500);
  resize(980, 700);
  setWindowTitle(QString::fromStdString("OpenType Designer - " + aFontManager.Project().Name()));
  BuildLayout();
  // Runs after the default size and the layout are set, so a stored placement overrides them.
  if (fPlacement.Load) fPlacement.Load(*this);
  // If this changes the page, currentChanged already calls RefreshDesignPage, before the editing
  // states exist. What that method calls must cope with having no active lookup and no states.
  pcMain->setCurrentIndex(mpDesign);

  // Comes before the preview, the states and the tool windows, which are all given this instance
  // or its layer.
  fBaseLayerInstance = std::make_unique<TBaseLayerInstance>();
  fBaseLayerInstance->SetLayer(fFontContainer->FontMasters().DefaultMaster());
  {
    // Rows of the masters list; its change events are ignored while filling.
    ++fMastersUpdateCount;
    for (int32_t i = 0; i < fFontContainer->FontMasters().Count(); ++i)
      vstMasters->AddMaster(QString::fromStdString(fFontContainer->FontMasters().Items(i).GetName()));
    vstMasters->SelectRow(0);
    --fMastersUpdateCount;
  }
  pnlPreview->setVisible(true);
  vstMasters->setVisible(fFontContainer->IsVariable());
  fVariationBox = new TVariationBox(pnlPreview);
  fVariationBox->setObjectName("VariationBox");
  fVariationBox->setMinimumWidth(160);
  static_cast<QBoxLayout*>(pnlPreview->layout())->addWidget(fVariationBox);
  fVariationBox->setVisible(fFontContainer->IsVariable());
  if (fFontContainer->IsVariable()) {
    fVariationBox->SetData(fBaseLayerInstance->Layer()->Tuple(), &fFontContainer->VariationAxes());
    // Set after SetData, so the first filling can't call back. The handler refreshes through
    // fPreview, which is created further down.
    fVariationBox->OnCoordinatesChanged = [this](QObject*, const TVarCoordinates& aCoordinates) {
      VariationBoxCoordinatesChanged(aCoordinates);
    };
  }
  vstMasters->OnChosen = [this](int aRow) { MasterChosen(aRow); };
  vstMasters->OnHasValues = [this](int aRow, int aColumn) { return MasterHasValues(aRow, aColumn); };
  fPreview = new TOpenTypeDesignerPreview(pnlPreview, *fFontContainer, *fFeatureSet, fSettings, *fBaseLayerInstance);
  static_cast<QBoxLayout*>(pnlPreview->layout())->addWidget(fPreview, 1);
  fPreview->InitOutlineDrawOptions = [this](TOutlineDrawOptions& aOptions, int32_t aPPI) {
    fFontManager->InitOutlineDrawOptions(aOptions, aPPI, false);
  };
  fPreview->OnGoToTraceItem = [this](const TOTLFDebugBase* aItem) { GoToTraceItem(aItem); };
  // The empty editor page has no state, and the preview then gets an empty text.
  fPreview->OnSelectionToPreviewText = [this] {
    TActiveData* state = CurrentPageState();
    return state ? state->SelectionToPreviewText() : std::string();
  };

  TBaseLayer* layer = fBaseLayerInstance->Layer();
  fActiveGPOSSingle = std::make_unique<TActiveGPOSSingleData>(layer);
  fActiveGPOSPair = std::make_unique<TActiveGPOSPairData>(layer);
  fActiveGPOSMark = std::make_unique<TActiveGPOSMarkData>(layer);
  fActiveChain = std::make_unique<TActiveChainedContextData>(layer);
  fActiveGSUBSimple = std::make_unique<TActiveGSUBSimpleData>(layer);
  fActiveReverse = std::make_unique<TActiveGSUBReverseData>(layer);
  fAnchorObject = std::make_unique<TAnchorObject>();
  fGUISettings = std::make_unique<TDesignerSettings>();
  // The pages need the states and fGUISettings created above. ListSplitter finds its splitters by
  // name once the pages are built, so the splitter connections have to come after this call.
  BuildLookupPages();
  BuildParameterPages();
  BindTree();
  ConnectKernWizard(*this);
  // Needs fPreview and FeaturesFrame1, since it hangs the tool windows' handlers on both.
  CreateToolWindows();

  // Ctrl+L hides or shows the tree; Ctrl+W closes as Cancel does.
  auto* toggleTree = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  toggleTree->setObjectName("scToggleTree");
  connect(toggleTree, &QShortcut::activated, this, [this] { ToggleTree(); });
  auto* closeWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  closeWindow->setObjectName("scClose");
  connect(closeWindow, &QShortcut::activated, this, [this] { reject(); });

  // Splitter drags snap: the preview at least 120 pixels high, the tree
  // free, the pages' lists at least 120 wide.
  connect(splContent, &QSplitter::splitterMoved, this, [this] { SnapSplitter(*splContent, 1, 120); });
  connect(splTop, &QSplitter::splitterMoved, this, [this] { SnapSplitter(*splTop, 0, 0); });
  for (int page : {lpPair, lpSingle, lpMark, lpSimple})
    if (QSplitter* list = ListSplitter(page))
      connect(list, &QSplitter::splitterMoved, this, [this, list] { SnapSplitter(*list, 0, 120); });

  // Files dropped on the window open in the code editor a moment later,
  // once the drop has finished.
  setAcceptDrops(true);
  tmrOpenFiles = new QTimer(this);
  tmrOpenFiles->setObjectName("tmrOpenFiles");
  tmrOpenFiles->setSingleShot(true);
  tmrOpenFiles->setInterval(400);
  connect(tmrOpenFiles, &QTimer::timeout, this, [this] {
    // The name is taken out before the editor opens, so a file dropped while the editor is open is
    // stored as a new request and isn't wiped afterwards.
    const std::string file = std::exchange(FileToBeOpened, std::string());
    if (!file.empty()) OpenCodeEditorWithFile(file);
  });
  UpdateDPIScaling();
}

TOpenTypeDesignerForm::~TOpenTypeDesignerForm() {
  // Stored first, while the splitters, the preview and the viewport can still be asked.
  StoreSettings();
  // The tool windows go first: they borrow the runs, the instance and the copy.
  fPreview->OnCompleteRun = nullptr;
  fPreview->OnBreakpointRun = nullptr;
  fPreview->OnReleaseRun = nullptr;
  // The pointer is null before the delete starts, so the check of fSearchForm in RunPageRefresh
  // never sees a half-destroyed window. Left to Qt's deletion of children, the windows would go
  // after this class's own members, on which they depend.
  delete std::exchange(fProofingForm, nullptr);
  delete std::exchange(fSearchForm, nullptr);
  if (fPlacement.Save) fPlacement.Save(*this);
  // The states let go of their lookups while the feature set, which the form doesn't own, still
  // exists.
  UnbindStates();
}

// Joins the tool windows to the preview in both directions: a chosen trace node moves the
// selection or the break point, and a finished shaping run flows back into the windows.
void TOpenTypeDesignerForm::CreateToolWindows() {
  const std::string project = fFontManager->Project().Name();
  fProofingForm = new TOpenTypeDesignerProofingForm(this, *fFontManager, *fBaseLayerInstance, fSettings,
                                                    fToolPlacements.Proofing);
  fProofingForm->setWindowTitle(QString::fromStdString("OpenType Layout Feature Proofing - " + project));
  fSearchForm = new TOpenTypeDesignerSearchForm(this, *fFontManager, *fFeatureSet, fToolPlacements.Explorer);
  fProofingForm->fDebugDataOnSelectItem = [this](TOpenTypeDesignerProofingForm&, const TOTLFDebugBase* aNode) {
    GoToTraceItem(aNode);
  };
  fProofingForm->fDebugDataOnSetBreakPoint = [this](TOpenTypeDesignerProofingForm&, const TOTLFDebugBase* aNode) {
    // Index -1 stands for no node.
    fPreview->SetBreakPoint(aNode ? aNode->InternalIndex() : -1);
  };
  fSearchForm->fExplorerDataOnSelectItem = [this](TOpenTypeDesignerSearchForm&, const TOTLFExplorerBase* aItem) {
    GoToExplorerItem(aItem);
  };
  // The preview hands both runs over after every shaping, and says when
  // it is about to empty one.
  fPreview->OnReleaseRun = [this](const TGlyphRun& aRun) { fProofingForm->ReleaseGlyphRun(aRun); };
  // The explorer is updated here after a drawn preview. RunPageRefresh does it itself when
  // RefreshCount shows that nothing was drawn.
  fPreview->OnCompleteRun = [this](TGlyphRun& aRun) {
    fProofingForm->UpdatePreviewSettings(fPreview->PreviewSize());
    fProofingForm->UpdateGlyphRunComplete(&aRun);
    fSearchForm->UpdateExplorer();
  };
  fPreview->OnBreakpointRun = [this](TGlyphRun& aRun) { fProofingForm->UpdateGlyphRunBreakPoint(&aRun); };
  FeaturesFrame1->OnToggleProofing = [this](TFeaturesFrame&) { ToggleToolWindow(*fProofingForm); };
  FeaturesFrame1->OnToggleExplorer = [this](TFeaturesFrame&) { ToggleToolWindow(*fSearchForm); };
}

// Visibility decides, not focus: a window that is open behind another one is hidden by the first
// call and brought to the front by the second.
void TOpenTypeDesignerForm::ToggleToolWindow(QWidget& aWindow) {
  if (aWindow.isVisible()) {
    aWindow.hide();
    return;
  }
  aWindow.show();
  aWindow.raise();
  aWindow.activateWindow();
}

void TOpenTypeDesignerForm::BuildLayout() {
  auto* root = new QVBoxLayout(this);
  splContent = new QSplitter(Qt::Vertical, this);
  splContent->setObjectName("splContent");
  splContent->setChildrenCollapsible(false);

  splTop = new QSplitter(Qt::Horizontal, splContent);
  splTop->setObjectName("splTop");
  pnlLeft = new QWidget(splTop);
  pnlLeft->setObjectName("pnlLeft");
  auto* leftLayout = new QVBoxLayout(pnlLeft);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  FeaturesFrame1 = new TFeaturesFrame(pnlLeft, &fSettings);
  FeaturesFrame1->setObjectName("FeaturesFrame1");
  leftLayout->addWidget(FeaturesFrame1);

  pcMain = new QStackedWidget(splTop);
  pcMain->setObjectName("pcMain");
  // These calls must keep the order of the mp constants, because pcMain is switched by index.
  NamedPage(*pcMain, "tsMainNone");
  QWidget* design = NamedPage(*pcMain, "tsDesign");
  NamedPage(*pcMain, "tsFPSZ");
  NamedPage(*pcMain, "tsFPSS");
  NamedPage(*pcMain, "tsFPCV");
  NamedPage(*pcMain, "tsVariations");
  auto* designLayout = new QVBoxLayout(design);
  designLayout->setContentsMargins(0, 0, 0, 0);
  // Creates pnlVisualDesignerTop, which the next line adds to the layout. edZoomFactor has to
  // exist as well by the time it is connected below.
  BuildLookupPagesTop(design);
  designLayout->addWidget(pnlVisualDesignerTop);
  // One page per family of lookup kinds; BuildLookupPages fills them once
  // the editing states exist.
  pcEditor = new QStackedWidget(design);
  pcEditor->setObjectName("pcEditor");
  // The order gives the indexes 0 to 6 that the lp constants, CurrentPageState and ListSplitter
  // use: pair is 2, reverse chaining is 6. A page added in the middle means changing all of them.
  for (const char* name :
       {"tsNone", "tsSingle", "tsPair", "tsMarkToBase", "tsChainedContext", "tsSimple", "tsRevChainContext"})
    NamedPage(*pcEditor, name);
  designLayout->addWidget(pcEditor, 1);
  // The lookup pages' shared visual area; BuildLookupPages puts the visual
  // glyph view into it. It lives in the visual area of the page shown.
  Panel14 = new QWidget(design);
  Panel14->setObjectName("Panel14");
  auto* surface = new QGridLayout(Panel14);
  surface->setContentsMargins(0, 0, 0, 0);
  surface->setSpacing(0);
  Panel14->setVisible(false);
  splTop->addWidget(pnlLeft);
  splTop->addWidget(pcMain);
  splTop->setStretchFactor(1, 1);
  // 221 and 759 add up to 980, the width the constructor gives the window. ToggleTree falls back
  // on the same 221.
  splTop->setSizes({221, 759});

  pnlPreview = new QWidget(splContent);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->setMinimumHeight(120);
  auto* previewLayout = new QHBoxLayout(pnlPreview);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  vstMasters = new TMastersList(pnlPreview);
  previewLayout->addWidget(vstMasters);
  splContent->addWidget(splTop);
  splContent->addWidget(pnlPreview);
  splContent->setStretchFactor(0, 1);
  splContent->setSizes({560, 120});
  root->addWidget(splContent, 1);

  auto* buttons = new QHBoxLayout;
  btnImport = NamedButton(this, "btnImport", "&Import...");
  btnExport = NamedButton(this, "btnExport", "&Export");
  btnClear = NamedButton(this, "btnClear", "Clear");
  btnCodeEditor = NamedButton(this, "btnCodeEditor", "Co&de Editor...");
  btnKernWizard = NamedButton(this, "btnKernWizard", "Kern Wizard...");
  btnHelp = NamedButton(this, "btnHelp", "&Help");
  btnCancel = NamedButton(this, "btnCancel", "&Cancel");
  btnOK = NamedButton(this, "btnOK", "&OK");
  btnApply = NamedButton(this, "btnApply", "&Apply");
  // The kern wizard has its handler elsewhere; it stays disabled until one
  // is connected.
  btnKernWizard->setEnabled(false);
  btnHelp->setVisible(false);
  for (QPushButton* b : {btnImport, btnExport, btnClear, btnCodeEditor, btnKernWizard}) buttons->addWidget(b);
  buttons->addStretch(1);
  for (QPushButton* b : {btnHelp, btnCancel, btnOK, btnApply}) buttons->addWidget(b);
  btnOK->setDefault(true);
  root->addLayout(buttons);

  // activated reports a choice by the user and not a text set by ShowZoom. The presets are matched
  // by position, so the entries of the box must keep this order: index 8 gives 1, shown as 100
  // percent.
  connect(edZoomFactor, &QComboBox::activated, this, [this](int aIndex) {
    static constexpr double kPresets[] = {0.05, 0.10, 0.15, 0.20, 0.25, 0.35, 0.50, 0.75, 1, 2, 4, 10};
    if (aIndex >= 0 && aIndex < 12) SetZoom(kPresets[aIndex]);
  });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearFeatures(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  ConnectImportExport();
  // Covers page changes made outside LookupSubChanged, such as coming back from a parameter page.
  connect(pcMain, &QStackedWidget::currentChanged, this, [this](int) { RefreshDesignPage(); });
}

void TOpenTypeDesignerForm::BindTree() {
  TVirtualKerningFeatureTree& tree = FeaturesFrame1->Tree();
  tree.OnLookupChange = [this](TVirtualKerningFeatureTree& aTree, TAbstractFeatureSetLookup* aLookup) {
    TreeLookupChange(&aTree, aLookup);
  };
  tree.OnFeatureChange = [this](TVirtualKerningFeatureTree& aTree, TOpenTypeFeature* aFeature) {
    FeatureChanged(&aTree, aFeature);
  };
  tree.OnVariationChange = [this](TVirtualKerningFeatureTree& aTree, TOpenTypeFeatureVariation* aVariation) {
    VariationChanged(&aTree, aVariation);
  };
  // A rebuilt tree may have added or removed scripts: the preview's boxes
  // follow, keeping their choices.
  tree.OnRebuildDone = [this](TVirtualKerningFeatureTree&) {
    // Initialize rebuilds the tree before it initializes the preview, so this also runs while the
    // preview isn't ready and has to be skipped then.
    if (fPreview && fPreview->Ready()) fPreview->FillScripts({}, {});
  };
}

// Null states are passed over, so this also works before the constructor has created them.
void TOpenTypeDesignerForm::ForEachState(const std::function<void(TActiveData&)>& aDo) const {
  for (TActiveData* s : std::initializer_list<TActiveData*>{fActiveGPOSSingle.get(), fActiveGPOSPair.get(),
                                                            fActiveGPOSMark.get(), fActiveChain.get(),
                                                            fActiveGSUBSimple.get(), fActiveReverse.get()})
    if (s) aDo(*s);
}

// After this no state holds a lookup. It has to run before lookups are destroyed in bulk, as in
// ClearFeatures.
void TOpenTypeDesignerForm::UnbindStates() {
  ForEachState([](TActiveData& s) { s.SetLookup(nullptr); });
}

void TOpenTypeDesignerForm::Initialize() {
  // Keeps the steps below from refreshing one by one. The first refresh comes with EndUpdate, when
  // the preview is initialized and fReadyToRock is set.
  BeginUpdate();
  pcMain->setCurrentIndex(mpDesign);
  // Taken before the first LookupChanged, which builds the title from it. Taken later, it would
  // already be overwritten with an empty caption.
  fCaptionOrg = windowTitle().toStdString();
  fActiveGPOSMark->SetAnchorClasses(&fFeatureSet->AnchorClasses());
  RebuildTree(false, true);
  LookupChanged(nullptr, nullptr);
  LookupSubChanged(nullptr, nullptr);
  fEditMode = TKerningEditMode::kemAdvanced;
  pcEditor->setCurrentIndex(0);
  LoadGUISettings();
  InitZoom(fSettings.OpenTypeDesignerZoomFactor);
  // A stored factor of 0 means the default zoom, which depends on the size of the drawing surface.
  // That size isn't final before the window is shown, so eventFilter works the zoom out again at
  // the first show or resize.
  fDefaultZoomPending = fSettings.OpenTypeDesignerZoomFactor == 0;
  fPreview->Initialize();
  fReadyToRock = true;
  EndUpdate(true);
}

// ---------------------------------------------------------------- brackets

void TOpenTypeDesignerForm::BeginUpdate() {
  // Brackets nest, and each BeginUpdate needs its EndUpdate: a count left above zero would hold
  // back later refreshes.
  ++fUpdateCount;
  fIsUpdating = true;
}

// The aHasChanged of the outermost call decides whether the preview is refreshed; the values of
// inner calls are dropped. Inside a lookup change nothing is refreshed here, since EndLookupChange
// does it. An EndUpdate without a BeginUpdate leaves the count at 0.
void TOpenTypeDesignerForm::EndUpdate(bool aHasChanged) {
  const bool outermost = fUpdateCount == 1;
  if (fUpdateCount > 0) --fUpdateCount;
  // fIsUpdating is still true during the refresh, so commands that test it ignore signals from
  // widgets being filled. The count is already 0, however: a bracket opened within the refresh
  // would count as outermost and refresh again.
  if (outermost && fLookupChangeCount == 0) RunPageRefresh(aHasChanged);
  if (fUpdateCount == 0) fIsUpdating = false;
}

void TOpenTypeDesignerForm::BeginLookupChange() {
  ++fLookupChangeCount;
  fIsLookupChanging = true;
}

// Refreshes with the preview included, whatever the inner brackets passed. If an update bracket is
// still open, the refresh is left to its EndUpdate. Unlike there, the flag is cleared before the
// refresh runs.
void TOpenTypeDesignerForm::EndLookupChange() {
  if (fLookupChangeCount == 1) fIsLookupChanging = false;
  if (fLookupChangeCount > 0) --fLookupChangeCount;
  if (fLookupChangeCount == 0 && fUpdateCount == 0) RunPageRefresh(true);
}

// This pair keeps a flag and triggers no refresh of its own.
void TOpenTypeDesignerForm::BeginUpdateFeature() {
  ++fUpdateFeatureCount;
  fIsUpdatingFeature = true;
}

void TOpenTypeDesignerForm::EndUpdateFeature() {
  if (fUpdateFeatureCount > 0) --fUpdateFeatureCount;
  if (fUpdateFeatureCount == 0) fIsUpdatingFeature = false;
}

// Comparing RefreshCount before and after tells whether the preview drew. If it did, its
// OnCompleteRun handler has already updated the explorer, and a second rebuild is spared. fPreview
// must exist before any bracket closes.
void TOpenTypeDesignerForm::RunPageRefresh(bool aPreview) {
  const int64_t drawn = fPreview->RefreshCount();
  RefreshLookupPage(aPreview);
  // The explorer's entries point into the copy: rebuilt after every change,
  // also when the preview drew nothing.
  if (aPreview && fPreview->RefreshCount() == drawn && fSearchForm) fSearchForm->UpdateExplorer();
}

// ---------------------------------------------------------------- location

void TOpenTypeDesignerForm::SelectMaster() {
  TFontMaster* master = nullptr;
  TBaseLayer* layer = fBaseLayerInstance->Layer();
  const bool found = layer && fFontContainer->FontMasters().FindByTuple(layer->Tuple(), master);
  // While the count is above zero MasterChosen returns at once. Without it, selecting the row
  // would set the layer again in the middle of a location change.
  ++fMastersUpdateCount;
  // Stays -1 when the location is no master, for example halfway between two masters on an axis;
  // the list then has no row selected.
  int row = -1;
  if (found)
    for (int32_t i = 0; i < fFontContainer->FontMasters().Count(); ++i)
      if (&fFontContainer->FontMasters().Items(i) == master) {
        row = i;
        break;
      }
  vstMasters->SelectRow(row);
  --fMastersUpdateCount;
}

void TOpenTypeDesignerForm::MasterChosen(int aRow) {
  // Ignores rows set by the program as well as -1 and rows past the end, so Items is called with a
  // valid index.
  if (fMastersUpdateCount > 0 || aRow < 0 || aRow >= fFontContainer->FontMasters().Count()) return;
  TFontMaster& master = fFontContainer->FontMasters().Items(aRow);
  fBaseLayerInstance->SetLayer(&master);
  if (fFontContainer->IsVariable()) fVariationBox->SetData(master.Tuple(), &fFontContainer->VariationAxes());
  UpdateEditingStatesLocation();
}

void TOpenTypeDesignerForm::VariationBoxCoordinatesChanged(const TVarCoordinates& aCoordinates) {
  TVarTuple tuple;
  // The box's coordinates become a tuple, the tuple an instance, and SelectMaster then looks for a
  // master at that place. SetInstance has to come first, because SelectMaster reads the tuple of
  // the current layer.
  fFontContainer->VariationAxes().SetTuple(tuple, aCoordinates);
  fBaseLayerInstance->SetInstance(tuple);
  SelectMaster();
  UpdateEditingStatesLocation();
}

void TOpenTypeDesignerForm::UpdateEditingStatesLocation() {
  // The instance may hand out another layer after SetLayer or SetInstance, so the states are given
  // the current pointer here.
  TBaseLayer* layer = fBaseLayerInstance->Layer();
  ForEachState([layer](TActiveData& s) { s.UpdateTuple(layer); });
  // The page and the preview follow the new location.
  BeginUpdate();
  // An empty bracket is enough to refresh the page and the preview. Inside an outer bracket it
  // does nothing, and the outer one refreshes later.
  EndUpdate(true);
}

// ---------------------------------------------------------------- selection

void TOpenTypeDesignerForm::RebuildTree(bool aStoreStates, bool aScrollIntoView) {
  // Callers that cleared or replaced the set's content pass false for aStoreStates, as the old
  // nodes have nothing to go back to.
  FeaturesFrame1->Rebuild(fFeatureSet, aStoreStates, aScrollIntoView);
}

void TOpenTypeDesignerForm::TreeLookupChange(TVirtualKerningFeatureTree* aSender, TAbstractFeatureSetLookup* aLookup) {
  // LookupChanged ends its bracket with false, which would leave the preview as it was. Within the
  // lookup change that refresh is skipped, and EndLookupChange runs one with the preview instead.
  BeginLookupChange();
  LookupChanged(aSender, aLookup);
  EndLookupChange();
  FeaturesFrame1->FeaturesUpdateActions();
}

void TOpenTypeDesignerForm::LookupChanged(TVirtualKerningFeatureTree*, TAbstractFeatureSetLookup* aLookup) {
  BeginUpdate();
  // Set before FillSubTableBox, so the box is filled for the new lookup.
  fActiveLookup = aLookup;
  if (!aLookup) {
    setWindowTitle(QString::fromStdString(fCaptionOrg));
  } else {
    std::string kind = LookupTypeToString(aLookup->GetLookupKind());
    // A kind without a name of its own is shown under the name for lkUnknown, so the brackets in
    // the title aren't left empty.
    if (kind.empty()) kind = LookupTypeToString(lkUnknown);
    setWindowTitle(QString::fromStdString(fCaptionOrg + " : " + aLookup->Name() + " (" + kind + ")"));
  }
  FillSubTableBox();
  spbManageSubtables->setEnabled(aLookup != nullptr);
  EndUpdate(false);
}

void TOpenTypeDesignerForm::LookupSubChanged(TAbstractFeatureSetLookup* aLookup,
                                             TAbstractFeatureSetLookupSub* aLookupSub) {
  BeginUpdate();
  fActiveLookupSub = aLookupSub;
  // Without a lookup the current page stays, for instance a parameter page. If the index does
  // change, currentChanged calls RefreshDesignPage too; the call below is for the case where the
  // design page was already showing.
  if (aLookup) pcMain->setCurrentIndex(mpDesign);
  RefreshDesignPage();
  EndUpdate(false);
}

void TOpenTypeDesignerForm::RefreshDesignPage() {
  // On the parameter pages neither the lookup page nor the code editor commands are touched. They
  // catch up when the design page returns.
  if (pcMain->currentIndex() != mpDesign) return;
  ChooseLookupPage();
  // A lookup without sub tables offers nothing to the code editor. The command exists here and in
  // the tree's frame, and both are switched together.
  const bool codeEditor = fActiveLookup && fActiveLookup->SubTables().Count() > 0;
  acCodeEditor->setEnabled(codeEditor);
  FeaturesFrame1->acCodeEditor->setEnabled(codeEditor);
}

TActiveData* TOpenTypeDesignerForm::CurrentPageState() const {
  // The numbers are the page indexes set in BuildLayout. Page 0 has no state, so callers must be
  // ready for nullptr.
  switch (pcEditor->currentIndex()) {
    case 1: return fActiveGPOSSingle.get();
    case 2: return fActiveGPOSPair.get();
    case 3: return fActiveGPOSMark.get();
    case 4: return fActiveChain.get();
    case 5: return fActiveGSUBSimple.get();
    case 6: return fActiveReverse.get();
    default: return nullptr;
  }
}

void TOpenTypeDesignerForm::FeatureChanged(TVirtualKerningFeatureTree*, TOpenTypeFeature* aFeature) {
  int page = mpDesign;
  // Cleared first, so that a feature without variant parameters doesn't leave the entry of the
  // previous one active.
  fActiveCharacterVariant = nullptr;
  if (aFeature) {
    switch (GetFeatureParamType(aFeature->Tag())) {
      case TFeatureParamGroup::fpgOpticalSize: page = mpSize; break;
      case TFeatureParamGroup::fpgStylisticSet: page = mpStylisticSet; break;
      case TFeatureParamGroup::fpgCharacterVariants: {
        page = mpCharacterVariant;
        // cv01 to cv99 have an entry each; cv00 has none.
        const int number = GetTagNumber(aFeature->Tag());
        TFeatureParamCharacterVariants& variants = fFeatureSet->FeatureParams().CharacterVariants();
        // The entries count from 0 and the tags from 1: cv01 takes Items(0) and cv05 Items(4). The
        // range check also covers a list shorter than the tag number.
        if (number >= 1 && number <= variants.Count()) fActiveCharacterVariant = &variants.Items(number - 1);
        break;
      }
      default: break;
    }
  }
  // The page is filled before it is shown, so it never appears with the values of the feature
  // chosen before. No feature, or one without parameters, leads to the design page.
  FillParameterPage(page);
  pcMain->setCurrentIndex(page);
  FeaturesFrame1->FeaturesUpdateActions();
}

void TOpenTypeDesignerForm::VariationChanged(TVirtualKerningFeatureTree*, TOpenTypeFeatureVariation* aVariation) {
  fActiveVariation = aVariation;
  // With no variation there is nothing to fill, and the window returns to the design page.
  if (aVariation) FillParameterPage(mpVariations);
  pcMain->setCurrentIndex(aVariation ? mpVariations : mpDesign);
  FeaturesFrame1->FeaturesUpdateActions();
}

void TOpenTypeDesignerForm::GoToTraceItem(const TFeatureSetPosition& aPosition) {
  BeginUpdate();
  TVirtualKerningFeatureTree& tree = FeaturesFrame1->Tree();
  // Selects the deepest level the position names. A variation wins over everything else; otherwise
  // it goes from language to feature to lookup, stopping where the position ends. Without a script
  // or a language nothing is selected.
  if (aPosition.Variation) {
    tree.SetActiveVariation(aPosition.Variation);
  } else if (aPosition.Script && aPosition.Language) {
    const uint32_t script = aPosition.Script->Tag().Signature;
    const uint32_t language = aPosition.Language->Tag().Signature;
    if (!aPosition.Feature) {
      tree.SetActiveLanguage(script, language);
    } else if (!aPosition.Lookup) {
      tree.SetActiveFeature(script, language, aPosition.Feature);
    } else {
      tree.SetActiveLookup(script, language, aPosition.Feature, aPosition.Lookup);
      // Called directly as well, so the active lookup is set whether or not the tree reports its
      // new selection. The sub table follows, because LookupChanged deals with the lookup and its
      // box.
      LookupChanged(nullptr, aPosition.Lookup);
      if (aPosition.LookupSub) LookupSubChanged(aPosition.Lookup, aPosition.LookupSub);
    }
  }
  EndUpdate(false);
}

void TOpenTypeDesignerForm::GoToTraceItem(const TOTLFDebugBase* aItem) {
  if (!aItem) return;
  TFeatureSetPosition position;
  FillFeatureSetPosition(position, aItem);
  BeginUpdate();
  GoToTraceItem(position);
  // The states edit the active sub table, so a record is selected on the page only if the jump
  // really ended at the item's own sub table. The enclosing bracket lets the jump and the record
  // selection share one refresh.
  if (position.Lookup && position.LookupSub && fActiveLookupSub == position.LookupSub) PointStateAtTraceItem(*aItem);
  EndUpdate(false);
}

namespace {

// aObject as the T of aList it still is, or nullptr.
template <class T, class L>
T* Listed(const L& aList, const TAbstractFeatureSetObject* aObject) {
  // The cast gives null for a null object or one of another class. Going through the list's index
  // has two uses: it drops objects that were removed from the list, and it returns the list's own
  // pointer, which is not const and can be edited.
  const auto* item = dynamic_cast<const T*>(aObject);
  const int32_t index = item ? aList.IndexOf(item) : -1;
  return index >= 0 ? aList[index] : nullptr;
}

}  // namespace

void TOpenTypeDesignerForm::PointStateAtTraceItem(const TOTLFDebugBase& aItem) {
  // The glyph of the font a trace glyph is, or nullptr.
  const auto glyph = [this](const TGlyphContainer* aGlyph) -> TGlyphContainer* {
    // The id is checked before Items is called. Comparing the addresses then rejects a glyph that
    // merely has the same index as one in the font.
    if (!aGlyph || !fFontContainer->ValidGlyphId(aGlyph->GlyphIndex())) return nullptr;
    TGlyphContainer* own = fFontContainer->Items(aGlyph->GlyphIndex());
    return own == aGlyph ? own : nullptr;
  };
  // The first cast that fits decides the branch, so a class derived from one tested here would
  // have to be tested before it.
  if (const auto* match = dynamic_cast<const TOTLFDebugActionRuleMatch*>(&aItem)) {
    // The rule is named by the match's parent; reverse chaining rules are
    // not the chain page's.
    const auto* rule = dynamic_cast<const TOTLFDebugContextRule*>(match->Parent());
    TAbstractContextBaseLookupSub* sub = fActiveChain->SubTable();
    if (rule && !rule->FromReverse() && sub && pcEditor->currentIndex() == lpChainedContext)
      if (const auto* own = dynamic_cast<const TContextRule*>(rule->ContextRule())) {
        // A rule that is no longer in the sub table gives -1, and the selected rule stays as it
        // was.
        const int32_t index = sub->Rules().IndexOf(own);
        if (index >= 0) fActiveChain->SetSelectedRuleIndex(index);
      }
  } else if (const auto* single = dynamic_cast<const TOTLFDebugActionSingle*>(&aItem)) {
    TGPOSSingleLookupSub* sub = fActiveGPOSSingle->SubTable();
    if (TGPOSSingle* record = sub ? Listed<TGPOSSingle>(sub->Items(), single->GPOSSingle()) : nullptr) {
      // Record and glyph are separate steps: if the glyph isn't one of this font, the record is
      // selected all the same.
      fActiveGPOSSingle->SetSingle(record);
      if (TGlyphContainer* g = glyph(single->Glyph())) fActiveGPOSSingle->SetGlyph(g);
    }
  } else if (const auto* pair = dynamic_cast<const TOTLFDebugActionPair*>(&aItem)) {
    TGPOSPairLookupSub* sub = fActiveGPOSPair->SubTable();
    if (TGPOSPair* record = sub ? Listed<TGPOSPair>(sub->Items(), pair->GPOSPair()) : nullptr) {
      fActiveGPOSPair->SetPair(record);
      TGlyphContainer* first = glyph(pair->GlyphFirst());
      TGlyphContainer* second = glyph(pair->GlyphSecond());
      // SetGlyphs takes both glyphs at once. If either is missing, what SetPair chose remains.
      if (first && second) fActiveGPOSPair->SetGlyphs(first, second);
    }
  } else if (const auto* mark = dynamic_cast<const TOTLFDebugActionMark*>(&aItem)) {
    if (fActiveGPOSMark->SubTable()) {
      // Classes belong to the feature set and not to the sub table, so they are looked up there.
      // The two sides are independent: one can be set although the other class is gone.
      TGlyphClassList& classes = fFeatureSet->GlyphClasses();
      if (TGlyphClass* left = Listed<TGlyphClass>(classes, mark->GroupFirst())) {
        fActiveGPOSMark->SetGroupLeft(left);
        if (TGlyphContainer* g = glyph(mark->GlyphFirst())) fActiveGPOSMark->SetGlyphLeft(g);
      }
      if (TGlyphClass* right = Listed<TGlyphClass>(classes, mark->GroupSecond())) {
        fActiveGPOSMark->SetGroupRight(right);
        if (TGlyphContainer* g = glyph(mark->GlyphSecond())) fActiveGPOSMark->SetGlyphRight(g);
      }
    }
  } else if (const auto* substitution = dynamic_cast<const TOTLFDebugActionSubstitution*>(&aItem)) {
    TAbstractGSUBSimpleLookupSub* sub = fActiveGSUBSimple->SubTable();
    if (TGSUBSimpleItem* record = sub ? Listed<TGSUBSimpleItem>(sub->Items(), substitution->GSUBSimpleItem())
                                      : nullptr) {
      fActiveGSUBSimple->SetSelectedItem(record);
      if (TGlyphContainer* g = glyph(substitution->GlyphInput())) fActiveGSUBSimple->SetGlyphInput(g);
      if (TGlyphContainer* g = glyph(substitution->GlyphOutput())) fActiveGSUBSimple->SetGlyphOutput(g);
    }
  }
}

void TOpenTypeDesignerForm::GoToExplorerItem(const TFeatureSetPosition& aPosition) {
  // An item can name a lookup that has since left the set. Such a position is ignored before the
  // tree is touched.
  if (!aPosition.Lookup || fFeatureSet->Lookups().IndexOf(aPosition.Lookup) < 0) return;
  BeginUpdate();
  // The explorer reaches a lookup without going through a script or feature, so it is selected in
  // the tree's lookups category.
  FeaturesFrame1->Tree().SetActiveLookupInLookupsCategory(aPosition.Lookup);
  LookupChanged(nullptr, aPosition.Lookup);
  if (aPosition.LookupSub) LookupSubChanged(aPosition.Lookup, aPosition.LookupSub);
  EndUpdate(false);
}

void TOpenTypeDesignerForm::GoToExplorerItem(const TOTLFExplorerBase* aItem) {
  if (!aItem) return;
  TFeatureSetPosition position;
  FillFeatureSetPosition(position, aItem);
  // This test must come before the next line, which calls into position.Lookup. A sub table that
  // is gone is less serious: it is set to null, and the jump still goes to the lookup.
  if (!position.Lookup || fFeatureSet->Lookups().IndexOf(position.Lookup) < 0) return;
  if (position.LookupSub && position.Lookup->SubTables().IndexOf(position.LookupSub) < 0) position.LookupSub = nullptr;
  BeginUpdate();
  GoToExplorerItem(position);
  if (position.LookupSub && fActiveLookupSub == position.LookupSub) PointStateAtExplorerItem(*aItem);
  EndUpdate(false);
}

void TOpenTypeDesignerForm::PointStateAtExplorerItem(const TOTLFExplorerBase& aItem) {
  if (const auto* rule = dynamic_cast<const TOTLFExplorerContextRule*>(&aItem)) {
    TAbstractContextBaseLookupSub* sub = fActiveChain->SubTable();
    // Without a sub table, or on another page, the index is -1 and IndexOf isn't called, which
    // also keeps a null sub from being used.
    const int32_t index = sub && pcEditor->currentIndex() == lpChainedContext ? sub->Rules().IndexOf(rule->fContextRule) : -1;
    if (index >= 0) fActiveChain->SetSelectedRuleIndex(index);
  } else if (const auto* single = dynamic_cast<const TOTLFExplorerGPOSSingle*>(&aItem)) {
    TGPOSSingleLookupSub* sub = fActiveGPOSSingle->SubTable();
    if (TGPOSSingle* record = sub ? Listed<TGPOSSingle>(sub->Items(), single->fGPOSSingle) : nullptr)
      fActiveGPOSSingle->SetSingle(record);
  } else if (const auto* pair = dynamic_cast<const TOTLFExplorerGPOSPair*>(&aItem)) {
    TGPOSPairLookupSub* sub = fActiveGPOSPair->SubTable();
    if (TGPOSPair* record = sub ? Listed<TGPOSPair>(sub->Items(), pair->fGPOSPair) : nullptr)
      fActiveGPOSPair->SetPair(record);
  } else if (const auto* mark = dynamic_cast<const TOTLFExplorerGPOSXXX*>(&aItem)) {
    if (fActiveGPOSMark->SubTable()) {
      TGlyphClassList& classes = fFeatureSet->GlyphClasses();
      if (TGlyphClass* left = Listed<TGlyphClass>(classes, mark->fGlyphClassFirst)) {
        fActiveGPOSMark->SetGroupLeft(left);
        TGlyphContainer* g = mark->fGlyphFirst;
        // Same test as for trace glyphs: a valid id first, then the same object and not just the
        // same index.
        if (g && fFontContainer->ValidGlyphId(g->GlyphIndex()) && fFontContainer->Items(g->GlyphIndex()) == g)
          fActiveGPOSMark->SetGlyphLeft(g);
      }
      if (TGlyphClass* right = Listed<TGlyphClass>(classes, mark->fGlyphClassSecond)) fActiveGPOSMark->SetGroupRight(right);
    }
  } else if (const auto* simple = dynamic_cast<const TOTLFExplorerGSUBSimple*>(&aItem)) {
    TAbstractGSUBSimpleLookupSub* sub = fActiveGSUBSimple->SubTable();
    if (TGSUBSimpleItem* record = sub ? Listed<TGSUBSimpleItem>(sub->Items(), simple->fGSUBSimple) : nullptr)
      fActiveGSUBSimple->SetSelectedItem(record);
  }
}

// ---------------------------------------------------------------- commands

void TOpenTypeDesignerForm::ApplyChanges() {
  // Glyph types and ligature counts steer the shaping: the preview follows.
  BeginUpdate();
  bool applied = false;
  try {
    applied = fFontManager->ApplyChangesOpenTypeDesigner(*fFeatureSet, fPendingFontChanges);
  } catch (...) {
    // Without this the count would stay one too high after an exception, and no later edit would
    // refresh the window.
    EndUpdate(false);
    throw;
  }
  // Reached when the call didn't throw, so after an exception the pending changes are still there
  // for another attempt.
  fPendingFontChanges.Clear();
  EndUpdate(applied);
  if (applied)
    MessageDlgTranslated("The changes have been applied.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  else
    MessageDlgTranslated("No changes have been found.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

void TOpenTypeDesignerForm::done(int aResult) {
  // accept and reject both end in done. Pending font changes are written on acceptance alone,
  // before the window closes; after Apply they are empty and nothing is written twice.
  if (aResult == QDialog::Accepted && !fPendingFontChanges.Empty()) {
    fFontManager->ApplyChangesOpenTypeDesigner(*fFeatureSet, fPendingFontChanges);
    fPendingFontChanges.Clear();
  }
  TQMBaseDialog::done(aResult);
}

bool TOpenTypeDesignerForm::ConfirmClose() {
  if (!fSettings.WarnBeforeCloseOpenTypeDesigner) return true;
  // The comparison with the font runs only if the warning is on and there are no pending changes.
  // With neither pending nor feature changes the window closes without a question.
  if (fPendingFontChanges.Empty() && !fFontManager->OpenTypeDesignerChanges(*fFeatureSet)) return true;
  return ConfirmCloseOpenTypeDesigner(this, fSettings);
}

// Cancel, Ctrl+W and the dialog's Escape key arrive here, so the question is asked in one place. A
// refusal leaves the dialog running.
void TOpenTypeDesignerForm::reject() {
  if (!ConfirmClose()) return;
  TQMBaseDialog::reject();
}

void TOpenTypeDesignerForm::closeEvent(QCloseEvent* aEvent) {
  // An accepted dialog closes without being asked about changes it has just handed over.
  if (result() == QDialog::Accepted || ConfirmClose()) {
    aEvent->accept();
    TQMBaseDialog::closeEvent(aEvent);
  } else {
    aEvent->ignore();
  }
}

void TOpenTypeDesignerForm::ClearFeatures() {
  const int answer = MessageDlgTranslated(
      "This will clear all your OpenType layout features. Do you also want to remove all anchor data?",
      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0);
  // Yes also removes the anchors, No keeps them, and any other answer leaves the whole set alone.
  if (answer != mrYes && answer != mrNo) return;
  BeginLookupChange();
  // Nothing may keep pointing at the lookups about to go.
  fActiveLookup = nullptr;
  fActiveLookupSub = nullptr;
  fActiveVariation = nullptr;
  UnbindStates();
  fFeatureSet->Clear(answer == mrYes);
  RebuildTree(false, true);
  LookupChanged(nullptr, nullptr);
  EndLookupChange();
}

void TOpenTypeDesignerForm::ToggleTree() {
  QList<int> sizes = splTop->sizes();
  if (sizes.size() < 2) return;
  // With panes of 221 and 759 the first call stores both and sets 0 and 980; the second restores
  // them. If the tree was already closed at the start, nothing is stored and 980 is split into 221
  // and 759.
  if (sizes[0] > 0) {
    fTreeSizes = sizes;
    splTop->setSizes({0, sizes[0] + sizes[1]});
  } else {
    splTop->setSizes(fTreeSizes.size() == 2 ? fTreeSizes : QList<int>{221, std::max(0, sizes[1] - 221)});
  }
}

namespace {

// aSplitter's first pane aFirst wide (or high), the second taking the rest.
void SetFirstSize(QSplitter& aSplitter, int aFirst) {
  const QList<int> sizes = aSplitter.sizes();
  if (sizes.size() < 2) return;
  // The splitter's own extent: its panes may not be laid out yet.
  const int extent = aSplitter.orientation() == Qt::Horizontal ? aSplitter.width() : aSplitter.height();
  // Before the layout the pane sizes can be too small or zero, so the larger value counts. With
  // panes of 0, a width of 980 and a handle of 5, a first pane of 221 leaves 754 for the second.
  const int total = std::max(sizes[0] + sizes[1], extent - aSplitter.handleWidth());
  aSplitter.setSizes({std::max(0, aFirst), std::max(0, total - std::max(0, aFirst))});
}

}  // namespace

void TOpenTypeDesignerForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  // Called at each show because the native window it needs may not exist earlier; it connects
  // once.
  WatchScreen();
  // Stored sizes are applied at the first show alone, so hiding and showing the window again keeps
  // what the user has set since.
  if (fShown) return;
  fShown = true;
  // A negative height means no sizes are stored, and those from BuildLayout remain.
  if (fSettings.OpenTypeDesignerPreviewHeight >= 0) {
    SetFirstSize(*splTop, fSettings.OpenTypeDesignerTreeWidth);
    const int height = splContent->sizes().value(0) + splContent->sizes().value(1);
    // Never less than the panel's minimum: with 680 in all, a stored 200 gives 480 and 200, while
    // a stored 50 is raised to 120.
    const int preview = std::max(pnlPreview->minimumHeight(), fSettings.OpenTypeDesignerPreviewHeight);
    splContent->setSizes({std::max(0, height - preview), preview});
    const std::pair<int, int32_t> lists[] = {{lpPair, fSettings.OpenTypeDesignerPairWidth},
                                             {lpSingle, fSettings.OpenTypeDesignerSingleWidth},
                                             {lpMark, fSettings.OpenTypeDesignerMarkWidth},
                                             {lpSimple, fSettings.OpenTypeDesignerSimpleWidth}};
    // A page not shown yet has no width to share: its list takes the
    // stored width once the page is first laid out.
    for (const auto& [page, width] : lists)
      if (QSplitter* list = ListSplitter(page)) {
        if (list->isVisible() && list->width() > 0) {
          SetFirstSize(*list, std::max(0, width));
        } else {
          // The property carries the width to eventFilter, which applies it at the first resize
          // with a real width. Until then it also tells StoreSettings to leave the stored value
          // alone.
          list->setProperty("vcPendingWidth", std::max(0, width));
          list->installEventFilter(this);
        }
      }
  }
  FeaturesFrame1->Tree().SelectFirstLookup();
  // The kern wizard opens over the fully shown window.
  QMetaObject::invokeMethod(this, [this] { DelayedStart(); }, Qt::QueuedConnection);
}

void TOpenTypeDesignerForm::DelayedStart() {
  // Set by the caller between construction and exec, so it is known when the queued call from
  // showEvent arrives. That call is posted once, hence the wizard can't start a second time.
  if (!fStartAutoKern) return;
  if (OnStartKernWizard)
    OnStartKernWizard();
  else
    MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK}, 0);
}

QSplitter* TOpenTypeDesignerForm::ListSplitter(int aPage) const {
  // Indexed by the lp constants; an empty name marks a page without a list. The range check comes
  // first in the test below, so the table is never read outside its seven entries.
  static const char* const kNames[] = {"", "spSingleVisual", "spPairVisual", "spMarkVisual", "", "spSimpleVisual", ""};
  if (aPage < 0 || aPage > lpReverse || !*kNames[aPage]) return nullptr;
  return pcEditor->widget(aPage)->findChild<QSplitter*>(QString::fromLatin1(kNames[aPage]));
}

void TOpenTypeDesignerForm::SnapSplitter(QSplitter& aSplitter, int aIndex, int aMinimum) {
  QList<int> sizes = aSplitter.sizes();
  if (sizes.size() < 2) return;
  const int ppi = std::max(1, logicalDpiX());
  // At most a third of the window's width, given at 96 dpi as the rule takes it.
  const int maximum = width() / 3 * 96 / ppi;
  const int size = SnapSplitterSize(ppi, sizes[aIndex], aMinimum, maximum);
  if (size == sizes[aIndex]) return;
  const int total = sizes[0] + sizes[1];
  sizes[aIndex] = size;
  // The other pane takes up the difference, so the total stays the same. aIndex has to be 0 or 1.
  sizes[1 - aIndex] = std::max(0, total - size);
  // This method answers splitterMoved; blocking the signals keeps setSizes from calling it again.
  const QSignalBlocker block(aSplitter);
  aSplitter.setSizes(sizes);
}

void TOpenTypeDesignerForm::StoreSettings() {
  fSettings.OpenTypeDesignerZoomFactor = fViewport.Zoom();
  if (fPreview && fPreview->Ready()) fPreview->StoreSettings();
  // A window that was never shown has the pane sizes of BuildLayout, which must not replace the
  // stored ones. The zoom and the preview's settings don't depend on the panes and are stored
  // before this.
  if (!fShown) return;
  fSettings.OpenTypeDesignerTreeWidth = splTop->sizes().value(0);
  fSettings.OpenTypeDesignerPreviewHeight = splContent->sizes().value(1);
  const std::pair<int, int32_t*> lists[] = {{lpPair, &fSettings.OpenTypeDesignerPairWidth},
                                            {lpSingle, &fSettings.OpenTypeDesignerSingleWidth},
                                            {lpMark, &fSettings.OpenTypeDesignerMarkWidth},
                                            {lpSimple, &fSettings.OpenTypeDesignerSimpleWidth}};
  // A page never shown keeps the stored width.
  for (const auto& [page, width] : lists)
    if (QSplitter* list = ListSplitter(page); list && !list->property("vcPendingWidth").isValid())
      *width = list->sizes().value(0);
}

void TOpenTypeDesignerForm::WatchScreen() {
  QWindow* window = windowHandle();
  // No native window yet means trying again at the next show. Once connected, the flag prevents
  // further connections.
  if (fScreenWatched || !window) return;
  fScreenWatched = true;
  const auto watch = [this](QScreen* aScreen) {
    // Drops the connection to the previous screen, so that a change of its resolution no longer
    // rescales a window that has moved away.
    disconnect(fDpiConnection);
    if (aScreen) fDpiConnection = connect(aScreen, &QScreen::logicalDotsPerInchChanged, this, [this] { UpdateDPIScaling(); });
  };
  // The lambda holds a copy of watch, because it is called long after this function has returned.
  connect(window, &QWindow::screenChanged, this, [this, watch](QScreen* aScreen) {
    watch(aScreen);
    UpdateDPIScaling();
  });
  watch(window->screen());
}

void TOpenTypeDesignerForm::UpdateDPIScaling() {
  // Without dm there are no icons to scale, and the form keeps the image lists it has.
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
}

// ---------------------------------------------------------------- dropped files

namespace {

// The first local file among aData's URLs; empty when there is none.
std::string FirstLocalFile(const QMimeData* aData) {
  if (!aData || !aData->hasUrls()) return {};
  for (const QUrl& url : aData->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile().toStdString();
  return {};
}

}  // namespace

void TOpenTypeDesignerForm::dragEnterEvent(QDragEnterEvent* aEvent) {
  // A drag that isn't accepted here is not delivered as a drop, so text or web links are turned
  // away at the window's edge.
  if (!FirstLocalFile(aEvent->mimeData()).empty()) aEvent->acceptProposedAction();
}

void TOpenTypeDesignerForm::dropEvent(QDropEvent* aEvent) {
  const std::string file = FirstLocalFile(aEvent->mimeData());
  if (file.empty()) return;
  aEvent->acceptProposedAction();
  FileToBeOpened = file;
  // start restarts a running timer: of two drops within 400 milliseconds the second replaces the
  // first, and one file is opened.
  tmrOpenFiles->start();
}

// ---------------------------------------------------------------- zoom and scrolling

void TOpenTypeDesignerForm::SetZoom(double aZoom) {
  // Returns without a refresh and without rewriting the text of the box, so callers that need the
  // text put right call ShowZoom themselves.
  if (aZoom == fViewport.Zoom()) return;
  BeginUpdate();
  fViewport.SetZoom(aZoom);
  fVisualView->ShowScrollBars();
  ShowZoom();
  EndUpdate(true);
}

void TOpenTypeDesignerForm::ShowZoom() {
  const double zoom = fViewport.Zoom();
  // Two decimals below 9.99 and none from there on: 0.5 is shown as 50 with two decimals, 10
  // without any. The text uses the locale's number format, which eventFilter reads back.
  edZoomFactor->setEditText(QLocale().toString(zoom * 100, 'f', zoom >= 9.99 ? 0 : 2) + "%");
}

void TOpenTypeDesignerForm::UpdateScrollRanges() {
  // The viewport takes its size from the drawing surface, and the scroll bars are derived from the
  // viewport, so the size must be set first.
  fViewport.SetSize(pbKerningMark->width(), pbKerningMark->height());
  fVisualView->ShowScrollBars();
}

void TOpenTypeDesignerForm::SetViewOffsetX(double aOffset) {
  fViewport.SetViewOffsetX(aOffset);
  fVisualView->ShowScrollBars();
}

void TOpenTypeDesignerForm::SetViewOffsetY(double aOffset) {
  fViewport.SetViewOffsetY(aOffset);
  fVisualView->ShowScrollBars();
}

void TOpenTypeDesignerForm::CentreOn(double aX, double aY) {
  fViewport.CentreOn(aX, aY);
  fVisualView->ShowScrollBars();
}

void TOpenTypeDesignerForm::InitZoom(double aZoom) {
  fViewport.SetZoom(1.0);
  // The surface size has to be in the viewport before DefaultZoom below works with it.
  UpdateScrollRanges();
  // A font without a usable units per em is treated as one with 1000, which keeps the default zoom
  // and the centre sensible.
  const int32_t upm = fFontContainer->GlobalMetrics().fUnitsPerEm > 0 ? fFontContainer->GlobalMetrics().fUnitsPerEm : 1000;
  // A stored factor is rounded to whole percents: 0.3333 becomes 0.33. Zero asks for the default
  // that fits the surface.
  const double zoom = aZoom != 0 ? std::nearbyint(aZoom * 100) / 100 : fViewport.DefaultZoom(upm);
  SetZoom(zoom);
  // SetZoom does nothing when the factor is the 1.0 set above, and the box would then keep its old
  // text.
  ShowZoom();
  // The divisions are whole numbers: 1000 units give the point 333, 250.
  CentreOn(upm / 3, upm / 4);
}

void TOpenTypeDesignerForm::ResetZoom() {
  BeginUpdate();
  InitZoom(0);
  EndUpdate(true);
}

void TOpenTypeDesignerForm::ZoomToAnchor() {
  // Without a value on the left side there is no anchor to centre on, and on other pages the
  // command does nothing.
  if (pcEditor->currentIndex() != lpMark || !fActiveGPOSMark->ValueLeft()) return;
  EditInUpdate([this] { fVisualView->CentreOnAnchor(); });
}

// ---------------------------------------------------------------- drawing settings

void TOpenTypeDesignerForm::LoadGUISettings() {
  fGUISettings->Load(fSettings);
  // Called inside an update bracket, where ToggleAnchorCloud returns at once, so setting the check
  // mark can't switch the setting back.
  acAnchorCloud->setChecked(fGUISettings->AnchorCloudEnabled());
}

void TOpenTypeDesignerForm::ToggleAnchorCloud() {
  if (fIsUpdating) return;
  BeginUpdate();
  // The new value goes to the stored settings and is loaded back from there, so fGUISettings and
  // the check mark can't differ from what is stored.
  fSettings.KerningShowAnchorCloud = !fGUISettings->AnchorCloudEnabled();
  LoadGUISettings();
  EndUpdate(false);
}

void TOpenTypeDesignerForm::OpenDesignerSettings() {
  TFormOpenTypeDesignerSettings dialog(this, fSettings);
  dialog.Initialize(0);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  BeginUpdate();
  // Finalize has to come before this, since the drawing settings are read again from fSettings.
  LoadGUISettings();
  EndUpdate(true);
}

bool TOpenTypeDesignerForm::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aEvent->type() == QEvent::Resize && aObject->property("vcPendingWidth").isValid()) {
    // The cast holds because showEvent sets this property on QSplitter objects alone.
    auto* list = static_cast<QSplitter*>(aObject);
    if (list->width() > 0) {
      const int width = list->property("vcPendingWidth").toInt();
      // An empty QVariant removes the property, so StoreSettings will save this list's width
      // again. Removing the filter as well leaves later resizes to the user.
      list->setProperty("vcPendingWidth", QVariant());
      list->removeEventFilter(this);
      SetFirstSize(*list, width);
    }
  } else if (aObject == pbKerningMark && (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Show)) {
    if (fDefaultZoomPending && pbKerningMark->isVisible()) {
      // Cleared before the zoom is reset, so that events raised meanwhile don't start it again and
      // a zoom chosen later isn't overwritten.
      fDefaultZoomPending = false;
      UpdateScrollRanges();
      ResetZoom();
    }
  } else if (aObject == edZoomFactor->lineEdit() && aEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QString text = edZoomFactor->currentText().trimmed();
      // The percent sign is optional: 150 with or without it gives a factor of 1.5. Text that is
      // no number, or a negative one, brings back the current zoom.
      if (text.endsWith('%')) text.chop(1);
      bool ok = false;
      const double value = QLocale().toDouble(text, &ok);
      if (!ok || value < 0) {
        ShowZoom();
      } else {
        SetZoom(value / 100);
        // Needed when SetZoom saw no change: 50 typed at a factor of 0.5 still has to regain its
        // decimals and percent sign.
        ShowZoom();
      }
      // Enter stops here. Passed on, it would press the default button, which is OK, and close the
      // designer.
      return true;
    }
  }
  return TQMBaseDialog::eventFilter(aObject, aEvent);
}

void InstallOpenTypeDesignerForm(QWidget* aOwner, TAppSettings& aSettings, TOpenTypeDesignerPlacements aPlacements) {
  // aSettings is held by reference and aOwner as a pointer, so both must live as long as the
  // installed function. The placements are copied, because each form moves out of the ones it is
  // given.
  DocumentForms().OpenTypeDesignerForm = [aOwner, &aSettings, aPlacements](
                                             const TOpenTypeDesignerFormInput& aInput) -> std::optional<TFormAccepted> {
    TOpenTypeDesignerForm form(aOwner, aInput.Document, aInput.FeatureSet, aSettings, aPlacements);
    // Set before exec, since the first show posts the delayed start that reads it.
    form.fStartAutoKern = aInput.StartAutoKern;
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // Runs while the form still exists. A cancelled dialog returns nullopt before it, and the
    // caller sees that nothing was accepted.
    form.Finalize();
    return TFormAccepted{};
  };
}

}  // namespace vc
