/*
 * Shows the trace of a shaped glyph run as a tree and lets the user step a breakpoint through it,
 * while a picture above draws the breakpoint run. The complete run supplies the tree's rows; the
 * breakpoint run is drawn and hit-tested. SetBreakPoint only reports the chosen node through
 * fDebugDataOnSetBreakPoint, and the picture follows when a run arrives through
 * UpdateGlyphRunBreakPoint. Glyphs picked in the picture collect in fFilterList, which narrows the
 * tree and highlights them. The tree and that list hold plain pointers into the runs, so
 * ReleaseGlyphRun has to come before a run's contents are discarded.
 */
#include "designer/qt/opentypedesigner_proofing_frm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <unordered_set>

#include "designer/qt/flat_tree_model.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "model/fontcontainer.h"
#include "model/qt/run_drawing.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "views/qt/preview_paint_box.h"

namespace vc {
namespace {

// Processed nodes and the node at the breakpoint.
const QColor kProcessedColor(166, 203, 240);
// The special fill's base and mark colours, half transparent.
constexpr uint32_t kSpecialFillBase = 0x8066C2A5u;
constexpr uint32_t kSpecialFillMark = 0x808DA0CBu;
// These limits serve both the spin box's range and the clamp on the stored size, so a stored 1000
// opens as 512.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 512;

uint32_t OpaqueARGB(const QColor& aColor) { return 0xFF000000u | (aColor.rgb() & 0x00FFFFFFu); }

// Nodes that get no row of their own: with Compact subtables, context
// rules and plain information; without it only the subtable of a lookup
// that has a single one.
bool SkippedNode(const TOTLFDebugBase& aNode, bool aCompact) {
  // Skipping drops only the row. AddTraceNode still visits the children and hangs them on the
  // nearest ancestor that has a row.
  if (const auto* sub = dynamic_cast<const TOTLFDebugLookupSub*>(&aNode)) {
    if (aCompact) return true;
    const auto* lookup = dynamic_cast<const TOTLFDebugLookup*>(sub->Parent());
    // With one subtable the row would add nothing to the lookup's own, so its actions appear
    // directly below the lookup. With two or more, the subtable rows stay to tell them apart.
    return lookup && lookup->Lookup() && lookup->Lookup()->SubTables().Count() == 1;
  }
  if (!aCompact) return false;
  if (dynamic_cast<const TOTLFDebugContextRule*>(&aNode)) return true;
  const auto* info = dynamic_cast<const TOTLFDebugInfo*>(&aNode);
  // Only plain information is dropped; messages of another type keep their row in the compact tree
  // too.
  return info && info->MessageType() == TOTLFDebugMessageType::dmtInfo;
}

}  // namespace

// Passed to Walk as the class to stop at, so it has to keep the TTraceClass signature. The
// dynamic_cast also accepts classes derived from TOTLFDebugLookup.
bool TOpenTypeDesignerProofingForm::IsLookupNode(const TOTLFDebugBase& aNode) {
  return dynamic_cast<const TOTLFDebugLookup*>(&aNode) != nullptr;
}

bool TOpenTypeDesignerProofingForm::IsActionNode(const TOTLFDebugBase& aNode) {
  return dynamic_cast<const TOTLFDebugActionBase*>(&aNode) != nullptr;
}

// Builds the widgets first, then applies the stored settings, and connects the signals last, so
// loading the settings does not run the handlers. The references are kept for the form's lifetime;
// the destructor still writes to the settings, so they must outlive the form.
TOpenTypeDesignerProofingForm::TOpenTypeDesignerProofingForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager,
                                                             TBaseLayerInstance& aInstance, TAppSettings& aSettings,
                                                             TFormPlacementHooks aPlacement)
    : TQMBaseWidgetForm(aOwner),
      fFontManager(aFontManager),
      fBaseLayerInstance(aInstance),
      fSettings(aSettings),
      fPlacement(std::move(aPlacement)) {
  setObjectName("OpenTypeDesignerProofingForm");
  // A tool window of the owner's window: it stays above it and works while
  // the owner runs modally.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(800, 560);
  // The model stores items as untyped pointers. Whatever is added must be a pointer to
  // TOTLFDebugBase, not to a derived class, because this cast and the others in the form convert
  // straight back to that type.
  fModel = new TFlatTreeModel(
      [this](const void* aItem, int aRole) { return NodeData(*static_cast<const TOTLFDebugBase*>(aItem), aRole); },
      this);

  acBreakpoint = MakeAction("acBreakpoint", "Selected", 212, false);
  acRestart = MakeAction("acRestart", "Restart", 213, false);
  acPreviousLookup = MakeAction("acPreviousLookup", "Lookup", 214, false);
  acPreviousMatch = MakeAction("acPreviousMatch", "Item", 215, false);
  acNextMatch = MakeAction("acNextMatch", "Item", 216, false);
  acNextLookup = MakeAction("acNextLookup", "Lookup", 217, false);
  acComplete = MakeAction("acComplete", "Complete", 218, false);
  acFilter = MakeAction("acFilter", "Filter", -1, true);
  acFilter->setToolTip("Filter based on preview selection");
  acCompact = MakeAction("acCompact", "Compact", -1, true);
  acSpecialFill = MakeAction("acSpecialFill", "Special Fill", -1, true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  splContent = new QSplitter(Qt::Vertical, this);
  splContent->setObjectName("splContent");
  root->addWidget(splContent);

  pnlPreview = new QWidget(splContent);
  pnlPreview->setObjectName("pnlPreview");
  auto* previewLayout = new QVBoxLayout(pnlPreview);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewLayout->setSpacing(2);
  tbPreview = new QToolBar(pnlPreview);
  tbPreview->setObjectName("tbPreview");
  tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
  seFontSize = new QSpinBox(tbPreview);
  seFontSize->setObjectName("seFontSize");
  seFontSize->setRange(kMinFontSize, kMaxFontSize);
  // Without keyboard tracking, typing 48 reports one change when the entry is finished, instead of
  // drawing the picture at 4 and then again at 48.
  seFontSize->setKeyboardTracking(false);
  tbPreview->addWidget(seFontSize);
  tbPreview->addAction(acSpecialFill);
  previewLayout->addWidget(tbPreview);
  imPreview = new TPreviewPaintBox(pnlPreview);
  imPreview->setObjectName("imPreview");
  // PreviewMouseMove sets the cursor and the glyph name hint while no button is down, and such
  // moves are only delivered with mouse tracking on.
  imPreview->setMouseTracking(true);
  imPreview->setMinimumHeight(20);
  imPreview->installEventFilter(this);
  previewLayout->addWidget(imPreview, 1);
  edPreviewOutput = new QLineEdit(pnlPreview);
  edPreviewOutput->setObjectName("edPreviewOutput");
  edPreviewOutput->setReadOnly(true);
  previewLayout->addWidget(edPreviewOutput);

  auto* proofing = new QWidget(splContent);
  proofing->setObjectName("pnlProofing");
  auto* proofingLayout = new QVBoxLayout(proofing);
  proofingLayout->setContentsMargins(0, 0, 0, 0);
  proofingLayout->setSpacing(0);
  tbMain = new QToolBar(proofing);
  tbMain->setObjectName("tbMain");
  tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (QAction* a : {acBreakpoint, acRestart, acPreviousLookup, acPreviousMatch, acNextMatch, acNextLookup, acComplete})
    tbMain->addAction(a);
  tbMain->addSeparator();
  auto* spacer = new QWidget(tbMain);
  // The expanding spacer takes the free width and so pushes Filter and Compact to the far end of
  // the bar.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tbMain->addWidget(spacer);
  tbMain->addAction(acFilter);
  tbMain->addAction(acCompact);
  proofingLayout->addWidget(tbMain);
  vstProofing = new QTreeView(proofing);
  vstProofing->setObjectName("vstProofing");
  vstProofing->setHeaderHidden(true);
  vstProofing->setUniformRowHeights(true);
  vstProofing->setModel(fModel);
  vstProofing->installEventFilter(this);
  // Key presses go to the tree itself but wheel events to its viewport, so the filter has to be on
  // both.
  vstProofing->viewport()->installEventFilter(this);
  proofingLayout->addWidget(vstProofing, 1);
  // The order matters: the picture is pane 0, which the height setting and UpdatePreview read
  // through sizes().value(0). The tree is pane 1 and takes the extra height when the window grows.
  splContent->addWidget(pnlPreview);
  splContent->addWidget(proofing);
  splContent->setStretchFactor(1, 1);

  // Settings: check marks, size and the picture's height (at most half the
  // window's).
  acFilter->setChecked(fSettings.OpenTypeProofingFilter);
  acCompact->setChecked(fSettings.OpenTypeProofingCompact);
  acSpecialFill->setChecked(fSettings.OpenTypeProofingSpecialFill);
  seFontSize->setValue(std::clamp<int>(fSettings.OpenTypeProofingFontSize, kMinFontSize, kMaxFontSize));
  // The placement comes before the picture's height, as it can change the window height that
  // limits it. In a window 560 high, a stored height of 400 becomes 280 and the tree gets the rest
  // less the splitter handle.
  if (fPlacement.Load) fPlacement.Load(*this);
  const int previewHeight = std::max(0, std::min<int>(fSettings.OpenTypeProofingPreviewHeight, height() / 2));
  splContent->setSizes({previewHeight, std::max(0, height() - previewHeight - splContent->handleWidth())});

  connect(acBreakpoint, &QAction::triggered, this, [this] { SetBreakPoint(CurrentNode()); });
  connect(acRestart, &QAction::triggered, this, [this] {
    // Node number 0 stands for no node: NextShown(0) gives the first shown row, and returns 0 when
    // the tree is empty, which then leads to a null breakpoint.
    const int32_t first = fModel->NextShown(0);
    SetBreakPoint(first ? static_cast<const TOTLFDebugBase*>(fModel->Item(first)) : nullptr);
  });
  connect(acPreviousLookup, &QAction::triggered, this, [this] { TreePrevious(&IsLookupNode); });
  connect(acPreviousMatch, &QAction::triggered, this, [this] { TreePrevious(&IsActionNode); });
  connect(acNextMatch, &QAction::triggered, this, [this] { TreeNext(&IsActionNode); });
  connect(acNextLookup, &QAction::triggered, this, [this] { TreeNext(&IsLookupNode); });
  connect(acComplete, &QAction::triggered, this, [this] { SetBreakPoint(nullptr); });
  connect(acFilter, &QAction::triggered, this, [this] { ApplyFilter(); });
  // Compact decides which nodes get a row at all, so the tree is built again; Filter only hides
  // rows of the built tree.
  connect(acCompact, &QAction::triggered, this, [this] { FillProofing(); });
  connect(acSpecialFill, &QAction::triggered, this, [this] { UpdatePreview(); });
  connect(seFontSize, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(vstProofing, &QTreeView::doubleClicked, this, [this] { SetBreakPoint(CurrentNode()); });
  // The selection model is created by setModel, so this connection has to follow it. The
  // fRestoringCurrent test keeps ApplyFilter from reporting its own restoring of the current row
  // as a new selection.
  connect(vstProofing->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& aCurrent) {
            if (fRestoringCurrent || !aCurrent.isValid()) return;
            const auto* node = static_cast<const TOTLFDebugBase*>(fModel->Item(fModel->NodeOf(aCurrent)));
            if (node && fDebugDataOnSelectItem) fDebugDataOnSelectItem(*this, node);
          });
  imPreview->OnResize = [this] { UpdatePreview(); };
  connect(splContent, &QSplitter::splitterMoved, this, [this] { UpdatePreview(); });
  UpdateDPIScaling();
  // Until here UpdatePreview returns at once, so resizes during construction draw nothing.
  fCreating = false;
}

// The widgets can still be read here because the base class deletes them only after this body. A
// collapsed picture is stored as height 0 and opens collapsed again.
TOpenTypeDesignerProofingForm::~TOpenTypeDesignerProofingForm() {
  fSettings.OpenTypeProofingFilter = acFilter->isChecked();
  fSettings.OpenTypeProofingCompact = acCompact->isChecked();
  fSettings.OpenTypeProofingFontSize = seFontSize->value();
  fSettings.OpenTypeProofingSpecialFill = acSpecialFill->isChecked();
  fSettings.OpenTypeProofingPreviewHeight = splContent->sizes().value(0);
  if (fPlacement.Save) fPlacement.Save(*this);
}

QAction* TOpenTypeDesignerProofingForm::MakeAction(const char* aName, const char* aCaption, int aImage,
                                                   bool aCheckable) {
  auto* a = new QAction(QString::fromUtf8(aCaption), this);
  a->setObjectName(QString::fromLatin1(aName));
  a->setCheckable(aCheckable);
  // A negative image number means no icon, as for the check actions. Without the data module the
  // actions simply stay without icons.
  if (aImage >= 0 && dm) AssignImageList(*a, dm->ilIcons16, aImage);
  addAction(a);
  return a;
}

int TOpenTypeDesignerProofingForm::PPI() const { return std::max(1, logicalDpiX()); }

void TOpenTypeDesignerProofingForm::UpdateDPIScaling() {
  const int ppi = PPI();
  // Pixel sizes are given for 96 ppi and scaled in whole numbers: at 144 ppi the drag distance is
  // 3 * 144 / 96 = 4 and the spin box is 96 wide.
  fDragDist = 3 * ppi / 96;
  seFontSize->setFixedWidth(64 * ppi / 96);
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  fTreeIcons = &dm->GetScaledIcons(scale, true);
  ReplaceFormImageLists(*this, *fTreeIcons, dm->GetScaledIcons(scale, false));
  vstProofing->setIconSize(QSize(fTreeIcons->Size(), fTreeIcons->Size()));
  vstProofing->viewport()->update();
}

// ---------------------------------------------------------------- runs

void TOpenTypeDesignerProofingForm::ReleaseGlyphRun(const TGlyphRun& aRun) {
  // Runs are compared by address, and both tests are made, so a run held in both roles is let go
  // in both. The model is emptied because its items are trace nodes of the complete run, the
  // filter list because its glyphs come from the breakpoint run.
  if (&aRun == fGlyphRunComplete) {
    fGlyphRunComplete = nullptr;
    fModel->Clear();
  }
  if (&aRun == fGlyphRunBreakpoint) {
    fGlyphRunBreakpoint = nullptr;
    fFilterList.clear();
  }
}

void TOpenTypeDesignerProofingForm::UpdateGlyphRunComplete(TGlyphRun* aRun) {
  fGlyphRunComplete = aRun;
  FillProofing();
}

void TOpenTypeDesignerProofingForm::UpdateGlyphRunBreakPoint(TGlyphRun* aRun) {
  fGlyphRunBreakpoint = aRun;
  // The picked glyphs belong to the previous result, so they are forgotten before the picture is
  // drawn with the new one.
  fFilterList.clear();
  UpdatePreview();
}

// ---------------------------------------------------------------- the tree

void TOpenTypeDesignerProofingForm::AddTraceNode(int32_t aParent, const TOTLFDebugBase& aNode) {
  // Recursive, depth first, which keeps the trace order. A skipped node passes its own parent on:
  // a lookup with one subtable holding three actions gives a lookup row with three action rows
  // directly below it.
  const int32_t parent = SkippedNode(aNode, acCompact->isChecked()) ? aParent : fModel->Add(aParent, &aNode);
  if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
    for (const auto& child : actions->Actions()) AddTraceNode(parent, *child);
}

void TOpenTypeDesignerProofingForm::FillProofing() {
  // A hidden form keeps no rows; showEvent calls this again, so a run handed over in the meantime
  // is not lost.
  if (!isVisible()) {
    // Built when the window is shown.
    fModel->Clear();
    return;
  }
  if (!fGlyphRunComplete) {
    fModel->Clear();
    return;
  }
  TOTLFDebugRoot& root = fGlyphRunComplete->DebugRoot();
  // Has to happen before the build, since the model keeps the addresses of the nodes that are left
  // in the trace.
  root.RemoveUnused();
  fModel->BeginBuild();
  for (const auto& child : root.Actions()) AddTraceNode(0, *child);
  fModel->EndBuild();
  ApplyFilter();
}

void TOpenTypeDesignerProofingForm::ApplyFilter() {
  // Taken before the rows change, because the model's reset can clear the view's current index.
  // The node number stays usable, as filtering does not rebuild the tree.
  const int32_t current = fModel->NodeOf(vstProofing->currentIndex());
  // With Filter checked but no glyph picked, all rows are shown rather than an empty tree.
  if (acFilter->isChecked() && !fFilterList.empty()) {
    // The numbers of every action that touched a selected glyph.
    std::unordered_set<int32_t> involved;
    // Actions are matched by InternalIndex, not by address: the picked glyphs come from the
    // breakpoint run, while the rows are nodes of the complete run.
    for (TGlyphPositioning* glyph : fFilterList)
      for (int32_t i = 0; i < glyph->Actions().Count(); ++i) involved.insert(glyph->Actions().Items(i)->InternalIndex());
    fModel->Show(
        [&involved](const void* aItem) {
          return involved.count(static_cast<const TOTLFDebugBase*>(aItem)->InternalIndex()) > 0;
        },
        TFlatTreeModel::TShowRule::srSelfOrBelow);
  } else {
    fModel->ShowAll();
  }
  vstProofing->expandAll();
  if (current && !vstProofing->currentIndex().isValid()) {
    // A reset keeps the row that was current when it is still shown.
    fRestoringCurrent = true;
    vstProofing->setCurrentIndex(fModel->IndexOf(current));
    fRestoringCurrent = false;
  }
  vstProofing->viewport()->update();
  UpdatePreview();
}

QVariant TOpenTypeDesignerProofingForm::NodeData(const TOTLFDebugBase& aNode, int aRole) const {
  switch (aRole) {
    case Qt::DisplayRole: return QString::fromStdString(aNode.DisplayName());
    case Qt::DecorationRole: {
      const int icon = aNode.GetIcon();
      // An empty value leaves the row without an icon. fTreeIcons is null until UpdateDPIScaling
      // has found the data module.
      if (icon < 0 || !fTreeIcons) return {};
      return fTreeIcons->Icon(icon);
    }
    case Qt::BackgroundRole:
      switch (aNode.BreakPointState()) {
        case TBreakPointState::bpsProcessed:
        case TBreakPointState::bpsAtBreakPoint: return kProcessedColor;
        case TBreakPointState::bpsIgnored: return palette().color(QPalette::Window);
        default: return {};
      }
    default: return {};
  }
}

const TOTLFDebugBase* TOpenTypeDesignerProofingForm::CurrentNode() const {
  const int32_t node = fModel->NodeOf(vstProofing->currentIndex());
  return node ? static_cast<const TOTLFDebugBase*>(fModel->Item(node)) : nullptr;
}

void TOpenTypeDesignerProofingForm::SelectNode(int32_t aNode) {
  const QModelIndex index = fModel->IndexOf(aNode);
  vstProofing->setCurrentIndex(index);
  vstProofing->scrollTo(index);
}

void TOpenTypeDesignerProofingForm::SetBreakPoint(const TOTLFDebugBase* aNode) {
  // The list is emptied before the callback, which may have the breakpoint run shaped again and
  // its glyphs replaced. A null aNode means no breakpoint, so the run goes to completion.
  fFilterList.clear();
  if (fDebugDataOnSetBreakPoint) fDebugDataOnSetBreakPoint(*this, aNode);
  fModel->ShowAll();
  vstProofing->expandAll();
  // The row colours come from each node's BreakPointState at paint time, so a repaint is enough to
  // show the new state.
  vstProofing->viewport()->update();
}

int32_t TOpenTypeDesignerProofingForm::BreakPointNode() const {
  // Searches only the shown rows, so a breakpoint on a row hidden by the filter counts as none and
  // gives 0.
  for (int32_t n = fModel->NextShown(0); n; n = fModel->NextShown(n))
    if (static_cast<const TOTLFDebugBase*>(fModel->Item(n))->BreakPointState() == TBreakPointState::bpsAtBreakPoint)
      return n;
  return 0;
}

// Starts at the breakpoint, or at the first or last shown row if there is none, and tests from the
// next row on, so the breakpoint's own row is not found again. With rows lookup A, action 1,
// action 2, lookup B and the breakpoint on action 1, the next item is action 2, the next lookup B
// and the previous lookup A.
void TOpenTypeDesignerProofingForm::Walk(TTraceClass aClass, bool aForward) {
  int32_t node = BreakPointNode();
  if (!node) node = aForward ? fModel->NextShown(0) : fModel->PreviousShown(0);
  if (!node) return;
  for (node = aForward ? fModel->NextShown(node) : fModel->PreviousShown(node); node;
       node = aForward ? fModel->NextShown(node) : fModel->PreviousShown(node)) {
    const auto* item = static_cast<const TOTLFDebugBase*>(fModel->Item(node));
    if (aClass(*item)) {
      SelectNode(node);
      SetBreakPoint(item);
      return;
    }
  }
  // Forward off the end runs to completion; backward off the start stays.
  if (aForward) SetBreakPoint(nullptr);
}

void TOpenTypeDesignerProofingForm::TreeNext(TTraceClass aClass) { Walk(aClass, true); }

void TOpenTypeDesignerProofingForm::TreePrevious(TTraceClass aClass) { Walk(aClass, false); }

// ---------------------------------------------------------------- the picture

void TOpenTypeDesignerProofingForm::UpdatePreview() {
  // Nothing is drawn while the picture can't be seen or has no area; showEvent, OnResize and the
  // splitter's signal call again once that changes.
  if (fCreating || QApplication::closingDown() || !isVisible()) return;
  if (splContent->sizes().value(0) <= 0 || imPreview->width() <= 0 || imPreview->height() <= 0) return;
  const int ppi = PPI();
  TOutlineDrawOptions options;
  fFontManager.InitOutlineDrawOptions(options, ppi, false);
  const uint32_t window = OpaqueARGB(palette().color(QPalette::Window));
  options.FillOutline = true;
  options.FillBackground = true;
  options.BackgroundColor = window;
  TPreviewColors colors;
  InitPreviewColors(colors);
  colors.TextColor = OpaqueARGB(palette().color(QPalette::WindowText));
  // Picked glyphs show in the highlight colour.
  colors.KeepFillColor = false;
  if (acSpecialFill->isChecked()) {
    options.DrawLine = true;
    options.LineColor = 0xFF000000u;
    colors.ColorMarks = true;
    colors.BaseColor = kSpecialFillBase;
    colors.MarkColor = kSpecialFillMark;
  } else {
    options.DrawLine = false;
  }
  QImage image(imPreview->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(192, 192, 192));
  std::string output;
  if (TGlyphRun* run = fGlyphRunBreakpoint) {
    TFontContainer& font = fFontManager.FontContainer();
    const int margin = 10 * ppi / 96;
    const TRect rect{margin, margin, image.width() - margin, image.height()};
    const TPointF origin{static_cast<float>(margin), static_cast<float>(margin)};
    const int upm = std::max(1, static_cast<int>(font.GlobalMetrics().fUnitsPerEm));
    // Pixels per font unit for a size in points. Size 36 with 1000 units per em gives 36 * 96 /
    // 72000 = 0.048 at 96 ppi, an em of 48 pixels; at 144 ppi it is 0.072, or 72 pixels.
    const double scale = seFontSize->value() * 96.0 / (upm * 72.0) * ppi / 96.0;
    TBaseLayer* layer = fBaseLayerInstance.Layer() ? fBaseLayerInstance.Layer() : font.FontMasters().DefaultMaster();
    // The instance owns the metrics handed to CalcPositions, so it is kept in a variable for the
    // rest of the block. The layer falls back to the default master when the instance has none.
    std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(layer);
    run->CalcPositions(rect, scale, origin, false, true, TWritingMode::wmHorizontalTB, metrics->Metrics(), true, false,
                       options.GlyphDrawMode);
    DrawGlyphLinesOnBitmap(image, *run, &fFilterList, scale, options, colors);
    for (int32_t s = 0; s < run->Count(); ++s) {
      TScriptSegment& segment = *run->Items(s);
      // Each name gets a leading slash, so the glyphs A and f_i read as /A/f_i.
      for (int32_t g = 0; g < segment.Count(); ++g) output += "/" + segment.Items(g)->GlyphName();
    }
  } else {
    image.fill(QColor::fromRgba(window));
  }
  imPreview->SetImage(std::move(image));
  edPreviewOutput->setText(QString::fromStdString(output));
}

void TOpenTypeDesignerProofingForm::PreviewMouseDown(const QMouseEvent& aEvent) {
  // The wheel then reaches the picture, whatever had the focus.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  if (aEvent.button() != Qt::LeftButton || !acFilter->isChecked()) return;
  // The first flag says the button is down, the second that the mouse has moved far enough for a
  // rectangle. PreviewMouseUp uses the second to tell a drag from a click.
  fPreviewRectStart = true;
  fPreviewRectStarted = false;
  fFilterPosStart = aEvent.position().toPoint();
  fFilterPosEnd = fFilterPosStart;
}

void TOpenTypeDesignerProofingForm::PreviewMouseMove(const QMouseEvent& aEvent) {
  const QPoint pos = aEvent.position().toPoint();
  if (fPreviewRectStart) {
    // The distance must be exceeded on one axis: at 96 ppi a move of 3 pixels is still a click and
    // one of 4 starts the rectangle. Once started, it stays a drag even if the mouse returns.
    if (!fPreviewRectStarted &&
        (std::abs(pos.x() - fFilterPosStart.x()) > fDragDist || std::abs(pos.y() - fFilterPosStart.y()) > fDragDist)) {
      fPreviewRectStarted = true;
      if (!fRubberBand) {
        // Created at the first drag as a child of the picture, so it uses the same coordinates as
        // the mouse events and is deleted with the picture.
        fRubberBand = new QRubberBand(QRubberBand::Rectangle, imPreview);
        fRubberBand->setObjectName("rbPreview");
      }
      fRubberBand->show();
    }
    fFilterPosEnd = pos;
    if (fPreviewRectStarted) fRubberBand->setGeometry(QRect(fFilterPosStart, fFilterPosEnd).normalized());
  }
  const TGlyphPositioning* glyph = fGlyphRunBreakpoint ? fGlyphRunBreakpoint->GlyphAtPos(pos.x(), pos.y(), true) : nullptr;
  imPreview->setCursor(glyph && glyph->LastAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const QString hint = glyph ? QString::fromStdString(glyph->GlyphName()) : QString();
  // Acts only when the mouse reaches another glyph or leaves one; hiding the old text first keeps
  // the previous name from lingering.
  if (hint != imPreview->toolTip()) {
    QToolTip::hideText();
    imPreview->setToolTip(hint);
  }
}

void TOpenTypeDesignerProofingForm::PreviewMouseUp(const QMouseEvent& aEvent) {
  if (!fPreviewRectStart || aEvent.button() != Qt::LeftButton) return;
  fPreviewRectStart = false;
  TGlyphPositioningList found;
  if (fGlyphRunBreakpoint) {
    if (fPreviewRectStarted) {
      const QRect r = QRect(fFilterPosStart, aEvent.position().toPoint()).normalized();
      fGlyphRunBreakpoint->AddGlyphsInRect(TRect{r.left(), r.top(), r.right(), r.bottom()}, found);
    } else if (TGlyphPositioning* glyph =
                   fGlyphRunBreakpoint->GlyphAtPos(aEvent.position().x(), aEvent.position().y(), true)) {
      found.push_back(glyph);
    }
  }
  if (fPreviewRectStarted && fRubberBand) fRubberBand->hide();
  fPreviewRectStarted = false;
  // Shift adds to the earlier pick, otherwise the new one replaces it. A plain click beside the
  // glyphs therefore leaves the list empty, and ApplyFilter shows the whole tree again.
  if (!aEvent.modifiers().testFlag(Qt::ShiftModifier)) fFilterList.clear();
  fFilterList.Merge(found);
  ApplyFilter();
}

// ---------------------------------------------------------------- events

void TOpenTypeDesignerProofingForm::showEvent(QShowEvent* aEvent) {
  TQMBaseWidgetForm::showEvent(aEvent);
  FillProofing();
  // Needed although FillProofing can end in a redraw: without a complete run it returns before
  // reaching ApplyFilter.
  UpdatePreview();
  // The native window exists only once the form is being shown, so the connection can't be made in
  // the constructor. The dynamic property keeps later shows from connecting a second time.
  if (QWindow* window = windowHandle(); window && !property("vcScreenWatched").isValid()) {
    setProperty("vcScreenWatched", true);
    connect(window, &QWindow::screenChanged, this, [this] { UpdateDPIScaling(); });
  }
}

bool TOpenTypeDesignerProofingForm::eventFilter(QObject* aObject, QEvent* aEvent) {
  const QEvent::Type type = aEvent->type();
  if (type == QEvent::Wheel && (aObject == imPreview || aObject == vstProofing->viewport())) {
    const auto* wheel = static_cast<QWheelEvent*>(aEvent);
    if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
      // One size step per wheel event; the spin box keeps the value within its range, and its
      // change signal redraws the picture. The event is consumed so that the tree does not scroll
      // as well.
      seFontSize->setValue(seFontSize->value() + (wheel->angleDelta().y() > 0 ? 1 : -1));
      return true;
    }
  } else if (aObject == imPreview) {
    // The mouse handlers only observe: the event still goes on to the base class filter below.
    if (type == QEvent::MouseButtonPress) PreviewMouseDown(*static_cast<QMouseEvent*>(aEvent));
    else if (type == QEvent::MouseMove) PreviewMouseMove(*static_cast<QMouseEvent*>(aEvent));
    else if (type == QEvent::MouseButtonRelease) PreviewMouseUp(*static_cast<QMouseEvent*>(aEvent));
  } else if (aObject == vstProofing && type == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space) {
    SetBreakPoint(CurrentNode());
    // Consumed, so that the tree does not also handle Space itself.
    return true;
  }
  return TQMBaseWidgetForm::eventFilter(aObject, aEvent);
}

}  // namespace vc
