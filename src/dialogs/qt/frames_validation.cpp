/*
 * Shows the problems found in the active glyph layer as a tree, under a toolbar that refreshes,
 * saves and repairs. SetData takes over the current glyph, layer and selection count and ends in
 * Update, which sets the enabled states from them and, in automatic mode, also runs Validate.
 * Validate refills the one report list that the tree model shows, so changes to that list are made
 * between the model's BeginRebuild and EndRebuild. The toggles write the host's settings and
 * Update reads them back, so the settings, not the buttons, hold the state. A double click copies
 * its target out of the report, checks it against the font as it is now, and then moves the glyph
 * window.
 */
#include "dialogs/qt/frames_validation.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QWindow>

#include <mutex>

#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/report_tree_model.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "fontdata/color_utils.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_issues.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/base_layer.h"
#include "variation/font_masters.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

const TSnippetRec PanelsValidationAuto{"Panels.ValidationAuto", "Auto Validation"};
const TSnippetRec PanelsValidationManual{"Panels.ValidationManual", "Manual Validation"};
const TSnippetRec PanelsValidationSkipped{"Panels.ValidationSkipped", "Validation Skipped (too complex)"};
const TSnippetRec ValidationNotValidated{"Validation.NotValidated", "Click Auto or Refresh."};
const TSnippetRec ValidationNoProblems{"Validation.NoProblems", "No problems detected."};
const TSnippetRec ValidationFailed{"Validation.Failed", "Validation stopped: %s"};

// Runs from the constructor of each panel; the once_flag makes sure the texts are registered a
// single time per process, even with several panels.
void RegisterPanelTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&PanelsValidationAuto, &PanelsValidationManual, &PanelsValidationSkipped,
                                 &ValidationNotValidated, &ValidationNoProblems, &ValidationFailed})
      RegisterSnippet(*s);
  });
}

QColor StyleColor(int aSystemIndex) {
  const TColor c = SystemColorValue(aSystemIndex);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The toolbar's pictures in the program's icon lists.
namespace picture {
constexpr int kExecute = 111;
constexpr int kRefresh = 124;
constexpr int kSaveDetails = 120;
constexpr int kShowIntersecting = 118;
constexpr int kShowWarningPoints = 116;
constexpr int kCorrectContourDirections = 121;
constexpr int kRemoveDuplicates = 117;
constexpr int kRemoveMarginal = 115;
constexpr int kRemoveRedundantPoints = 114;
constexpr int kAddOnCurveExtremes = 113;
constexpr int kFixDuplicateKnots = 128;
}  // namespace picture

// What a double-clicked line leads to, copied out of the report: showing
// the place changes the glyph window's selection, which refreshes the
// panel and may rebuild the report.
struct TNavigationTarget {
  // -1 stands for "no glyph known yet"; NodeDoubleClicked climbs the tree for as long as the value
  // is negative.
  int32_t GlyphIndex = -1;
  // Layer1 alone means "show this master". Layer1 and Layer2 together mean a place between two
  // masters. With both null the spot belongs to the window's active layer.
  TBaseLayer* Layer1 = nullptr;
  TBaseLayer* Layer2 = nullptr;
  TValidationDetailType Kind = TValidationDetailType::dtUnknown;
  int32_t ElementIndex = 0;
  int32_t PointIndex = 0;
  TCoordinatePoint Coordinate;
};

// The spot names an element (and point) of aLayer's outline.
bool SpotInOutline(const TNavigationTarget& aTarget, TBaseGlyphLayer& aLayer) {
  // Kinds other than element and point carry no index into the outline, so there is nothing to
  // check and they pass.
  if (aTarget.Kind != TValidationDetailType::dtElement && aTarget.Kind != TValidationDetailType::dtPoint) return true;
  TOutlineElements& elements = aLayer.Outline().Elements();
  if (!elements.ValidIndex(aTarget.ElementIndex)) return false;
  if (aTarget.Kind == TValidationDetailType::dtElement) return true;
  // AsPath gives null for an element that is not a path, and such an element has no points to
  // select. For a contour of 4 points the indexes 0 to 3 pass and 4 is refused.
  TOutlinePath* path = elements.Items(aTarget.ElementIndex)->AsPath();
  return path && aTarget.PointIndex >= 0 && aTarget.PointIndex < path->Contour().Count();
}

}  // namespace

// ---- TValidationTreeView

void TValidationTreeView::SetHint(const QString& aHint) {
  // An unchanged text causes no repaint here; a caller that needs one regardless must ask for it,
  // as UpdateHint does.
  if (aHint == fHint) return;
  fHint = aHint;
  viewport()->update();
}

// The rows are painted first, so the hint lies on top of them. The painter is opened on the
// viewport because that is the widget a scroll area's paint event belongs to.
void TValidationTreeView::paintEvent(QPaintEvent* aEvent) {
  QTreeView::paintEvent(aEvent);
  if (fHint.isEmpty()) return;
  QPainter p(viewport());
  p.setPen(StyleColor(8));  // the style's window text
  const QRect line(0, 2, viewport()->width(), fontMetrics().height() + 2);
  p.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, fHint);
}

// ---- TFrameValidation

TFrameValidation::TFrameValidation(IValidationPanelHost& aHost, QWidget* aParent)
    : TQMBaseFrame(aParent), fHost(aHost), fProblemReport(std::make_unique<TRecurReportList>()) {
  RegisterPanelTexts();
  setObjectName(QStringLiteral("FrameValidation1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  tbValidation = new QToolBar(this);
  tbValidation->setObjectName(QStringLiteral("tbValidation"));
  tbValidation->setIconSize(QSize(24, 24));
  tbValidation->setAutoFillBackground(true);
  layout->addWidget(tbValidation);

  vstValidation = new TValidationTreeView(this);
  vstValidation->setObjectName(QStringLiteral("vstValidation"));
  vstValidation->setHeaderHidden(true);
  vstValidation->setUniformRowHeights(true);
  vstValidation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vstValidation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vstValidation->setIndentation(18);
  vstValidation->setSelectionMode(QAbstractItemView::SingleSelection);
  vstValidation->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click is used for navigation, so it must not open or close the branch as well.
  vstValidation->setExpandsOnDoubleClick(false);
  vstValidation->setMinimumSize(1, 1);
  fModel = new TReportTreeModel(vstValidation);
  // The model gets a plain pointer; the panel keeps ownership of the report, and the destructor
  // has to take the pointer back.
  fModel->SetRoot(fProblemReport.get());
  vstValidation->setModel(fModel);
  layout->addWidget(vstValidation, 1);
  connect(vstValidation, &QTreeView::doubleClicked, this, [this](const QModelIndex& aIndex) {
    NodeDoubleClicked(aIndex);
  });

  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets this one: "report" is saved as "report.txt".
  SaveDialog->setDefaultSuffix(QStringLiteral("txt"));
  SaveDialog->setNameFilters({QStringLiteral("Text File (*.txt)"), QStringLiteral("All Files (*.*)")});

  // The order matters: ReinitDPIAwareness gives icons to the actions found on the toolbar, and
  // Update dereferences the action pointers, so both need CreateActions to have run. Both also use
  // the tree and its model made above.
  CreateActions();
  ReinitDPIAwareness();
  Update();
}

// The report is a member and is destroyed before the QWidget base deletes the child widgets.
// Without this reset the tree and its model would live on for a moment with a pointer to a deleted
// report.
TFrameValidation::~TFrameValidation() {
  // The tree goes before the report it shows.
  fModel->SetRoot(nullptr);
}

void TFrameValidation::CreateActions() {
  struct TItem {
    // Address of the panel's action pointer that the loop fills in; null marks a separator, whose
    // other fields are not read.
    QAction** Field;
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Picture;
    bool Toggle;
  };
  const TItem items[] = {
      {&acRealTime, "acRealTime", "Enable Real-Time", "Enable real-time glyph validation", picture::kExecute, true},
      {&acRefresh, "acRefresh", "Refresh", "Revalidate", picture::kRefresh, false},
      {&acSave, "acSave", "Save", "Save validation report", picture::kSaveDetails, false},
      {nullptr, nullptr, nullptr, nullptr, 0, false},
      {&acShowIntersecting, "acShowIntersecting", "Show Intersecting", "Show intersecting components and contours",
       picture::kShowIntersecting, true},
      {&acShowWarningPoints, "acShowWarningPoints", "Show Warning Points", "Show warning points",
       picture::kShowWarningPoints, true},
      {nullptr, nullptr, nullptr, nullptr, 0, false},
      {&acCorrectContourDirection, "acCorrectContourDirection", "Correct Contour Directions",
       "Correct contour direction", picture::kCorrectContourDirections, false},
      {&acRemoveDuplicates, "acRemoveDuplicates", "Remove Duplicate Components",
       "Remove duplicate components and contours", picture::kRemoveDuplicates, false},
      {&acRemoveEmptyElements, "acRemoveEmptyElements", "Remove Empty Elements",
       "Remove empty components and contours with one and two points", picture::kRemoveMarginal, false},
      {&acRemoveRedundantPoints, "acRemoveRedundantPoints", "Remove Redundant Points", "Remove redundant points",
       picture::kRemoveRedundantPoints, false},
      {&acAddOnCurveExtremes, "acAddOnCurveExtremes", "Add On-Curve Extremes", "Add on-curve extremes",
       picture::kAddOnCurveExtremes, false},
      {&acFixDuplicateKnots, "acFixDuplicateKnots", "Fix Duplicate Knots", "Fix duplicate knots",
       picture::kFixDuplicateKnots, false},
  };
  for (const TItem& item : items) {
    if (!item.Field) {
      tbValidation->addSeparator();
      continue;
    }
    auto* action = new QAction(QString::fromUtf8(item.Caption), this);
    action->setObjectName(QString::fromLatin1(item.Name));
    action->setToolTip(QString::fromUtf8(item.Hint));
    action->setStatusTip(QString::fromUtf8(item.Hint));
    action->setCheckable(item.Toggle);
    // The picture number travels with the action, so ReinitDPIAwareness can fetch the icon again
    // at each new scale. Separators have no such property and are passed over there.
    action->setProperty("vcPicture", item.Picture);
    tbValidation->addAction(action);
    *item.Field = action;
  }

  // These handlers listen to triggered, which setChecked does not emit. Update can therefore set
  // the check marks from the settings without writing the settings again or calling itself through
  // the handler.
  connect(acRealTime, &QAction::triggered, this, [this](bool aOn) {
    fHost.Settings().EnableGlyphProblemDetection = aOn;
    fHost.UpdateAllGlyphForms();
    Update();
  });
  connect(acRefresh, &QAction::triggered, this, [this] { RefreshExecute(); });
  connect(acSave, &QAction::triggered, this, [this] { SaveExecute(); });
  connect(acShowIntersecting, &QAction::triggered, this, [this](bool aOn) {
    fHost.Settings().ShowIntersections = aOn;
    fHost.UpdateAllGlyphForms();
  });
  connect(acShowWarningPoints, &QAction::triggered, this, [this](bool aOn) {
    fHost.Settings().ShowWarningPoints = aOn;
    fHost.UpdateAllGlyphForms();
  });
  using M = TTrueTypeFontManager;
  // Each repair button is paired with a parameterless method of the font manager; all of them run
  // through Repair, which supplies the selection and the error handling.
  const std::pair<QAction*, void (M::*)()> repairs[] = {
      {acCorrectContourDirection, &M::ActionOutlineCorrectContourDirections},
      {acRemoveDuplicates, &M::ActionOutlineRemoveDuplicateElements},
      {acRemoveEmptyElements, &M::ActionOutlineRemoveMarginalElements},
      {acRemoveRedundantPoints, &M::ActionOutlineRemoveRedundantPoints},
      {acAddOnCurveExtremes, &M::ActionOutlineAddOnCurveExtremes},
      {acFixDuplicateKnots, &M::ActionOutlineFixDuplicateKnots},
  };
  // The command is captured with an initializer because C++17 does not let a lambda capture a
  // structured binding by its name.
  for (const auto& [action, command] : repairs)
    connect(action, &QAction::triggered, this, [this, command = command] { Repair(command); });
}

void TFrameValidation::ReinitDPIAwareness() {
  fModel->ApplyScale(*vstValidation);
  // 18 pixels is the indentation at 96 dpi. At 144 dpi it becomes 18 * 144 / 96 = 27; the integer
  // division rounds down, so 120 dpi gives 22.
  vstValidation->setIndentation(18 * logicalDpiY() / 96);
  // Without the icon module the tree is still scaled, but the toolbar keeps the icons it has.
  if (!dm) return;
  const TImageList& icons = dm->GetScaledIcons(ScalePercentage(*this), false);
  tbValidation->setIconSize(QSize(icons.Size(), icons.Size()));
  for (QAction* action : tbValidation->actions())
    if (action->property("vcPicture").isValid()) action->setIcon(icons.Icon(action->property("vcPicture").toInt()));
}

void TFrameValidation::showEvent(QShowEvent* aEvent) {
  TQMBaseFrame::showEvent(aEvent);
  ReinitDPIAwareness();
  // The native window handle may not exist before the window is shown, so the screen is watched
  // from here and not from the constructor. The flag keeps later shows from connecting again,
  // which would run the handler several times per change.
  if (!fScreenWatched && window()->windowHandle()) {
    fScreenWatched = true;
    connect(window()->windowHandle(), &QWindow::screenChanged, this, [this] { ReinitDPIAwareness(); });
  }
}

// The button face colour is stored in the toolbar's palette and has to be set anew for each style.
// The hint's colour is looked up while painting, so a repaint of the viewport is enough for it.
void TFrameValidation::StyleChanged() {
  QPalette palette = tbValidation->palette();
  palette.setColor(QPalette::Window, StyleColor(15));  // the style's button face
  tbValidation->setPalette(palette);
  update();
  vstValidation->viewport()->update();
}

// The count decides in Update whether the repairs are offered without findings. With 5 glyphs
// selected in the overview it is 5, in a glyph window with a valid glyph it is 1, and in other
// cases 0.
void TFrameValidation::SetData(const TValidationPanelData& aData) {
  if (aData.ActiveForm == TActiveForm::tafFont)
    fSelectionCount = aData.OverviewSelectionCount;
  else if (aData.ActiveForm == TActiveForm::tafGlyph && aData.FrameGlyph && aData.FrameGlyph->ValidGlyph())
    fSelectionCount = 1;
  else
    fSelectionCount = 0;
  fFrameGlyph = aData.FrameGlyph;
  fFontManager = aData.FontManager;
  fGlyph = aData.Glyph;
  // The layer is kept only together with a glyph and a font manager. Update and the report code
  // test fLayer and can then rely on the other two being set.
  fLayer = aData.Glyph && aData.FontManager ? aData.Layer : nullptr;
  Update();
}

void TFrameValidation::Update() {
  TAppSettings& settings = fHost.Settings();
  acShowIntersecting->setEnabled(fLayer != nullptr);
  acShowWarningPoints->setEnabled(fLayer != nullptr);
  acRealTime->setChecked(settings.EnableGlyphProblemDetection);
  acShowIntersecting->setChecked(settings.ShowIntersections);
  acShowWarningPoints->setChecked(settings.ShowWarningPoints);
  // Refresh is for manual mode; in automatic mode Update validates by itself. The branch for
  // outlines that are too complex turns it on again.
  acRefresh->setEnabled(!settings.EnableGlyphProblemDetection);
  QAction* const repairs[] = {acCorrectContourDirection, acRemoveDuplicates, acRemoveEmptyElements,
                              acRemoveRedundantPoints,   acAddOnCurveExtremes, acFixDuplicateKnots};
  // All repairs start disabled and the code below only switches them on, so a branch that knows
  // nothing about the findings offers none.
  for (QAction* repair : repairs) repair->setEnabled(false);

  if (!fLayer) {
    fHost.SetPanelCaption("Validation", false);
    ClearReport();
  } else if (!fLayer->Outline().AllowValidation()) {
    // Automatic validation is left out for this outline, but the user may still ask for it.
    // Refresh validates and then calls Update, which comes through here without validating a
    // second time.
    fHost.SetPanelCaption(TranslateSnippet(PanelsValidationSkipped), true);
    acRefresh->setEnabled(true);
  } else if (settings.EnableGlyphProblemDetection) {
    fHost.SetPanelCaption(TranslateSnippet(PanelsValidationAuto), true);
    Validate();
    // For a layer that is not a master the report is still built, but the findings switch on no
    // repairs.
    if (fLayer->AsLayerMaster()) {
      try {
        // Each button follows its own findings: with 3 redundant points and the other lists empty,
        // only acRemoveRedundantPoints is enabled.
        TOutlineIssues& issues = fLayer->Issues();
        acAddOnCurveExtremes->setEnabled(issues.OffCurveExtremePoints().Count() > 0);
        acRemoveDuplicates->setEnabled(issues.DuplicateContours().Count() > 0 || issues.DuplicateGlyphs().Count() > 0);
        acRemoveEmptyElements->setEnabled(issues.OneAndTwoPointsContours().Count() > 0 ||
                                          issues.EmptyComposites().Count() > 0);
        acRemoveRedundantPoints->setEnabled(issues.RedundantPoints().Count() > 0);
        acFixDuplicateKnots->setEnabled(issues.DuplicateKnots().Count() > 0);
        acCorrectContourDirection->setEnabled(issues.ContoursWrongDirection().Count() > 0);
      } catch (const std::exception&) {
        // The findings could not be computed: the report says so, and no
        // repair is offered for what is not known.
      }
    }
  } else {
    // The report and fValidated stay as they are here, so a result just made by RefreshExecute
    // survives the Update that follows it.
    fHost.SetPanelCaption(TranslateSnippet(PanelsValidationManual), true);
  }
  // With several glyphs selected the findings of one layer say nothing about the others, so every
  // repair is offered whatever was found above.
  if (fSelectionCount >= 2)
    for (QAction* repair : repairs) repair->setEnabled(true);
  acRealTime->setEnabled(true);
  // This must come after the branches above, because Validate and ClearReport change the count.
  acSave->setEnabled(fProblemReport->Count() > 0);
  UpdateHint();
}

// Clearing fValidated as well makes an empty list read as "not validated" and not as "no problems"
// once a layer is set.
void TFrameValidation::ClearReport() {
  fModel->BeginRebuild();
  fProblemReport->Clear();
  fModel->EndRebuild();
  fValidated = false;
}

void TFrameValidation::Validate() {
  // Set even if building the report fails later: the attempt counts, and the failure line tells
  // the user about it.
  fValidated = true;
  // Repainting is held back until the report is complete and expanded. The catch below lets a
  // failed build still reach EndRebuild and the call that turns updates on again.
  vstValidation->setUpdatesEnabled(false);
  fModel->BeginRebuild();
  fProblemReport->Clear();
  if (fLayer && fFontManager) {
    // The builder lives for one run and is given the limits from the settings each time, so a
    // changed setting takes effect at the next validation.
    TProblemReportBuilder builder;
    const TAppSettings& settings = fHost.Settings();
    builder.FontContainer = &fFontManager->FontContainer();
    builder.AllowOnCurveDiagonals = settings.DiagonalRedundantOnCurvePointsDetection;
    builder.AllowOffCurveDiagonals = settings.DiagonalRedundantOffCurvePointsDetection;
    builder.TheMaximumRedundantOnCurvePointDistance = settings.MaximumRedundantOnCurvePointsDistance;
    builder.TheMaximumRedundantOffCurvePointDistance = settings.MaximumRedundantOffCurvePointsDistance;
    builder.OpenContours = fFontManager->OpenContours();
    try {
      BuildReport(builder);
    } catch (const std::exception& e) {
      // What was built stays; the failure is a line of its own, so an
      // unfinished report never reads as one without problems.
      fProblemReport->Add(fGlyph ? fGlyph->GlyphIndex() : -1,
                          TranslateSnippetFmt(ValidationFailed, {std::string(e.what())}),
                          TValidationReportType::vrtNone);
    }
  }
  fModel->EndRebuild();
  // Has to follow EndRebuild, since only then does the model offer the new rows to expand.
  vstValidation->expandAll();
  vstValidation->setUpdatesEnabled(true);
}

void TFrameValidation::BuildReport(TProblemReportBuilder& aBuilder) {
  TRecurReportList& root = *fProblemReport;
  // When editing across layers the glyph report stands alone, without the interpolation, smart
  // component and active layer parts.
  if (fHost.Settings().EditAcrossLayers) {
    aBuilder.AddGlyphReport(fGlyph, root);
    return;
  }
  TFontContainer& font = fFontManager->FontContainer();
  const int32_t glyphIndex = fGlyph ? fGlyph->GlyphIndex() : fLayer->GlyphIndex();
  // Only a variable font has masters to compare. These findings get a heading of their own, while
  // the smart component lines below go straight to the top level.
  if (font.IsVariable())
    aBuilder.AddGlyphInterpolationReport(
        fGlyph, *root.Add(glyphIndex, "Interpolation", TValidationReportType::vrtNone));
  if (fGlyph && fGlyph->IsSmartComponent()) aBuilder.AddSmartComponentReport(fGlyph, root);
  // The layer's name is added when there is a base layer to take it from: a layer called "Bold"
  // gives "Active layer (Bold)", otherwise the caption is plain.
  TBaseLayer* base = fLayer->GetBaseLayer();
  const std::string caption = base ? "Active layer (" + font.GetLayerName(base) + ")" : std::string("Active layer");
  TRecurReportList& active = *root.Add(glyphIndex, caption, TValidationReportType::vrtNone);
  // An optional callback, called after the heading exists and just before the layer is examined.
  if (OnBeforeLayerReport) OnBeforeLayerReport();
  aBuilder.AddLayerReport(fLayer, active);
}

// There are three cases: no layer gives no hint, a layer not yet validated asks for validation,
// and a validated layer with an empty report says that nothing was found.
void TFrameValidation::UpdateHint() {
  QString hint;
  if (fLayer && !fValidated)
    hint = QString::fromStdString(TranslateSnippet(ValidationNotValidated));
  else if (fLayer && fProblemReport->Count() == 0)
    hint = QString::fromStdString(TranslateSnippet(ValidationNoProblems));
  vstValidation->SetHint(hint);
  // SetHint does nothing when the text is the same, so the repaint is asked for here in any case.
  vstValidation->viewport()->update();
}

// Validate is called directly and so also covers an outline that Update passes over as too
// complex. The closing Update brings the Save button, the caption and the hint in line with the
// new report.
void TFrameValidation::RefreshExecute() {
  if (fGlyph) {
    fHost.SetPanelCaption(TranslateSnippet(PanelsValidationManual), true);
    Validate();
  } else {
    ClearReport();
  }
  Update();
}

void TFrameValidation::SaveExecute() {
  // Cancelling, or accepting without a file, leaves before anything is written.
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  SaveReportShowingErrors(*fProblemReport, SaveDialog->selectedFiles().front().toStdString());
}

void TFrameValidation::Repair(void (TTrueTypeFontManager::*aCommand)()) {
  if (!fFontManager) return;
  try {
    // The command takes no arguments, so the selection it works on must be brought up to date
    // before the call.
    fHost.SyncActiveSelection();
    (fFontManager->*aCommand)();
  } catch (const std::exception& e) {
    // The error is dealt with here because Qt does not support exceptions that pass out of a slot
    // into its event loop.
    TExceptionHandler::HandleApplicationException(e);
  }
}

void TFrameValidation::NodeDoubleClicked(const QModelIndex& aIndex) {
  // A local copy, because moving the glyph window below can refresh the panel and replace the
  // member.
  TFrameGlyph* frame = fFrameGlyph;
  const TRecurReportList* node = fModel->Node(aIndex);
  if (!frame || !frame->ValidGlyph() || !node || !fFontManager) return;
  TNavigationTarget target;
  target.Layer1 = node->InterpolationLayer1;
  target.Layer2 = node->InterpolationLayer2;
  // Despite its name, HasValidData holds the kind of spot (element, point, coordinate or unknown),
  // which the switch at the end acts on.
  target.Kind = node->HasValidData;
  target.ElementIndex = node->ElementIndex;
  target.PointIndex = node->PointIndex;
  target.Coordinate = node->Coordinate;
  // Detail lines carry no glyph: theirs is the nearest line above that does.
  for (QModelIndex up = aIndex; up.isValid() && target.GlyphIndex < 0; up = up.parent())
    target.GlyphIndex = fModel->Node(up)->GlyphIndex;

  // The report may be older than the glyph window's state (a manual one,
  // or masters since deleted): what it names is checked before it is used.
  TFontMasters& masters = fFontManager->FontContainer().FontMasters();
  TGlyphContainer* glyph = frame->GlyphContainer();
  bool valid = glyph && (target.GlyphIndex < 0 || target.GlyphIndex == frame->GlyphIndex());
  // The layer pointers come from the report and may outlive their masters, so they are looked up
  // in the current list before Tuple() is called on them.
  for (TBaseLayer* layer : {target.Layer1, target.Layer2})
    if (layer && masters.IndexOf(layer) < 0) valid = false;
  // The element and point indexes count within one outline: that of Layer1 in this glyph if the
  // line names it, else that of the window's active layer.
  TBaseGlyphLayer* spotLayer = nullptr;
  if (valid && target.Layer1)
    spotLayer = glyph->Layers() ? glyph->Layers()->FindByLayer(target.Layer1) : nullptr;
  else if (valid)
    spotLayer = frame->ControllerGlyph().ActiveLayer();
  // Everything is checked before the window is touched, so a stale line only beeps and leaves the
  // view as it was.
  if (!valid || !spotLayer || !SpotInOutline(target, *spotLayer)) {
    QApplication::beep();
    return;
  }

  // Averaging needs the same number of axes in both masters; if the counts differ, the branch
  // below shows Layer1 alone.
  if (target.Layer1 && target.Layer2 && target.Layer1->Tuple().Count() == target.Layer2->Tuple().Count()) {
    // Mid-way between the two masters, held by the window's own instance.
    TVarTuple mean;
    // The mean is taken axis by axis: 400 and 700 on one axis give 550.
    for (int i = 0; i < target.Layer1->Tuple().Count(); ++i)
      mean.Add((target.Layer1->Tuple()[i] + target.Layer2->Tuple()[i]) / 2);
    frame->UpdateTupleEx(mean);
  } else if (target.Layer1) {
    frame->UpdateLayer(target.Layer1);
  }
  // Comes after the layer has been switched, since the indexes are meant for the outline now
  // shown.
  switch (target.Kind) {
    case TValidationDetailType::dtElement:
      frame->ControllerGlyph().SelectAndCenterContour(target.ElementIndex);
      break;
    case TValidationDetailType::dtPoint:
      // The zoom is set first, so that the centring that follows is done at the final scale.
      frame->SetActualZoomFactor(5, true);
      frame->ControllerGlyph().SelectAndCenterPoint(target.ElementIndex, target.PointIndex);
      break;
    case TValidationDetailType::dtCoordinate:
      frame->SetActualZoomFactor(5, true);
      frame->CenterCoordinate(TPointF{static_cast<float>(target.Coordinate.X), static_cast<float>(target.Coordinate.Y)});
      break;
    // A line without a spot still switches the layer if it names one, but selects nothing.
    default:
      break;
  }
}

}  // namespace vc
