// The preview panel: the main window shapes the preview text with the active
// font at every update and draws the result into the panel's picture.

#include "app/main_frm_preview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "app/app_state.h"
#include "app/main_frm.h"
#include "app/shell_helpers.h"
#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "fontdata/reference_data.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/run_drawing.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

// This must stay above the registrar: objects in one source file are constructed in the order they
// are defined, so the record is complete when RegisterSnippet receives it.
const TSnippetRec PreviewShapingFailed{"MainForm.PreviewShapingFailed", "Shaping engine failed."};
// Its single global instance registers the text during static initialisation, before UpdatePreview
// can ask TranslateSnippet for it.
struct TSnippetRegistrar {
  TSnippetRegistrar() { RegisterSnippet(PreviewShapingFailed); }
} gSnippetRegistrar;

constexpr const char* kAuto = "Auto";
// Row text of the one entry in the feature list that is not a font feature. It is also the search
// key with which PreviewFeatureChecked finds that row again.
constexpr const char* kShaper = "_shaper";
// Lies in the range Qt leaves to applications, so it cannot clash with the display text, check
// state or tooltip stored on the same item.
constexpr int kFeatureRole = Qt::UserRole + 1;

// Converts a length given for 96 pixels per inch to the screen's resolution, rounding to nearest:
// 70 at 144 ppi gives 70 * 144 / 96 = 105.
int Scaled(int aValue, int aPPI) { return static_cast<int>(std::lround(static_cast<double>(aValue) * aPPI / 96.0)); }

QToolButton* ToggleButton(QWidget* aParent, const char* aName, const char* aText, const char* aHint) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setText(QString::fromUtf8(aText));
  button->setToolTip(QString::fromUtf8(aHint));
  button->setCheckable(true);
  return button;
}

// The range is set before the value because QSpinBox clamps a value to the range in force at that
// moment; its default range ends at 99.
QSpinBox* NumberBox(QWidget* aParent, const char* aName, const char* aHint, int aMin, int aMax, int aValue) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setToolTip(QString::fromUtf8(aHint));
  box->setAlignment(Qt::AlignRight);
  box->setRange(aMin, aMax);
  box->setValue(aValue);
  return box;
}

// The item holds the feature's address as an integer and does not own the feature, so the rows
// must be refilled when the feature set is replaced. A row without this role, such as _shaper,
// yields 0 and therefore a null pointer, which callers have to test.
TOpenTypeFeature* ItemFeature(const QListWidgetItem& aItem) {
  return reinterpret_cast<TOpenTypeFeature*>(aItem.data(kFeatureRole).value<quintptr>());
}

// Overwrites the alpha byte with full opacity and keeps the colour: 0x00112233 becomes 0xFF112233.
uint32_t Opaque(uint32_t aColor) { return aColor | 0xFF000000u; }
// Packs the channels as alpha, red, green, blue from the top byte down and ignores the alpha of
// the QColor: red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
uint32_t ToARGB(const QColor& aColor) {
  return 0xFF000000u | (static_cast<uint32_t>(aColor.red()) << 16) | (static_cast<uint32_t>(aColor.green()) << 8) |
         static_cast<uint32_t>(aColor.blue());
}

}  // namespace

// ---------------------------------------------------------------- the widgets

TPreviewPanel::TPreviewPanel(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("PreviewPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  pnlPreviewTop = new QWidget(this);
  pnlPreviewTop->setObjectName(QStringLiteral("pnlPreviewTop"));
  pnlPreviewTop->setFixedHeight(29);
  auto* top = new QHBoxLayout(pnlPreviewTop);
  top->setContentsMargins(2, 1, 2, 1);
  btnPreviewInstances = ToggleButton(pnlPreviewTop, "btnPreviewInstances", "Instances",
                                     "Show all instances of the selected glyph");
  btnUnderline = ToggleButton(pnlPreviewTop, "btnUnderline", "U", "Underline");
  btnStrikeThrough = ToggleButton(pnlPreviewTop, "btnStrikeThrough", "S", "Strikethrough");
  cbOTLFScripts = new QComboBox(pnlPreviewTop);
  cbOTLFScripts->setObjectName(QStringLiteral("cbOTLFScripts"));
  cbOTLFScripts->setToolTip(QStringLiteral("The active Script"));
  cbOTLFLanguages = new QComboBox(pnlPreviewTop);
  cbOTLFLanguages->setObjectName(QStringLiteral("cbOTLFLanguages"));
  cbOTLFLanguages->setToolTip(QStringLiteral("The active Language"));
  cbFeatures = new QComboBox(pnlPreviewTop);
  cbFeatures->setObjectName(QStringLiteral("cbFeatures"));
  cbFeatures->setToolTip(QStringLiteral("Define which OpenType layout features need to be active"));
  cbFeatures->setMaxVisibleItems(15);
  // The order is part of the settings format: the index is stored as PreviewFeatures and handed to
  // ApplyPreviewFeaturePreset, and index 0 is tested as the custom list. A new entry also needs
  // the clamp to 0..4 in InstallPreviewPanel widened.
  cbFeatures->addItems({QStringLiteral("Custom"), QStringLiteral("Default"), QStringLiteral("Kerning"),
                        QStringLiteral("None"), QStringLiteral("All Known")});
  // Counts from 1 for the user, while the shaping code gets the zero-based value from
  // AlternateIndex.
  seAlternates = NumberBox(pnlPreviewTop, "seAlternates", "The alternate substitution index", 1, 999, 1);
  sePreviewSize = NumberBox(pnlPreviewTop, "sePreviewSize", "The font size", 1, 2000, 72);
  edPreviewText = new QComboBox(pnlPreviewTop);
  edPreviewText->setObjectName(QStringLiteral("edPreviewText"));
  edPreviewText->setToolTip(QStringLiteral("The preview text"));
  edPreviewText->setEditable(true);
  // An editable combo box completes typed text from its list by default, which would change the
  // preview text while the user is still typing it.
  edPreviewText->setCompleter(nullptr);
  // Pressing Enter must not add an entry, because the list mirrors the texts stored in
  // dmGlobalNon; new ones come in through miAddToPreviewText.
  edPreviewText->setInsertPolicy(QComboBox::NoInsert);
  edPreviewText->setMaxVisibleItems(15);
  edPreviewText->setEditText(QStringLiteral("<enter preview text here>"));
  for (QWidget* w : std::initializer_list<QWidget*>{btnPreviewInstances, btnUnderline, btnStrikeThrough, cbOTLFScripts,
                                                    cbOTLFLanguages, cbFeatures, seAlternates, sePreviewSize})
    top->addWidget(w);
  // The stretch factor gives the text box the width that the fixed controls leave over.
  top->addWidget(edPreviewText, 1);
  layout->addWidget(pnlPreviewTop);

  SpTBXSplitter1 = new QSplitter(Qt::Horizontal, this);
  SpTBXSplitter1->setObjectName(QStringLiteral("SpTBXSplitter1"));
  clbFeatures = new QListWidget(SpTBXSplitter1);
  clbFeatures->setObjectName(QStringLiteral("clbFeatures"));
  // Sorting means that a row number says nothing about a feature's position in the font, so the
  // code finds rows by text or through the stored pointer.
  clbFeatures->setSortingEnabled(true);
  clbFeatures->setFlow(QListView::TopToBottom);
  // With the top-to-bottom flow, wrapping arranges the rows in columns; LayoutFeatureColumns sets
  // the width of these.
  clbFeatures->setWrapping(true);
  clbFeatures->setResizeMode(QListView::Adjust);
  clbFeatures->setMouseTracking(true);
  pnlPreviewContentRight = new QWidget(SpTBXSplitter1);
  pnlPreviewContentRight->setObjectName(QStringLiteral("pnlPreviewContentRight"));
  auto* right = new QHBoxLayout(pnlPreviewContentRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  pbPreview = new TPreviewPaintBox(pnlPreviewContentRight);
  pbPreview->setObjectName(QStringLiteral("pbPreview"));
  sbPreview = new QScrollBar(Qt::Vertical, pnlPreviewContentRight);
  sbPreview->setObjectName(QStringLiteral("sbPreview"));
  sbPreview->setPageStep(20);
  right->addWidget(pbPreview, 1);
  right->addWidget(sbPreview);
  SpTBXSplitter1->addWidget(clbFeatures);
  SpTBXSplitter1->addWidget(pnlPreviewContentRight);
  // Only the right side stretches, so resizing the window gives the extra room to the picture and
  // leaves the feature list near the width the user chose.
  SpTBXSplitter1->setStretchFactor(1, 1);
  layout->addWidget(SpTBXSplitter1, 1);

  edPreviewOutput = new QLineEdit(this);
  edPreviewOutput->setObjectName(QStringLiteral("edPreviewOutput"));
  edPreviewOutput->setReadOnly(true);
  // Gives the read-only field the colour of a button face, so that it does not look like a place
  // to type.
  QPalette face = edPreviewOutput->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  edPreviewOutput->setPalette(face);
  layout->addWidget(edPreviewOutput);

  pmPreview = new QMenu(this);
  pmPreview->setObjectName(QStringLiteral("pmPreview"));
  miAddToPreviewText = pmPreview->addAction(QStringLiteral("Add to Preview Text"));
  miAddToPreviewText->setObjectName(QStringLiteral("miAddToPreviewText"));
  miEditPreviewText = pmPreview->addAction(QStringLiteral("Edit Preview Text..."));
  miEditPreviewText->setObjectName(QStringLiteral("miEditPreviewText"));
  pmPreview->addSeparator();
  miCopyInputAsText = pmPreview->addAction(QStringLiteral("Copy Input as Text"));
  miCopyInputAsText->setObjectName(QStringLiteral("miCopyInputAsText"));
  pmPreview->addSeparator();
  miWritingDirection = pmPreview->addMenu(QStringLiteral("Writing Direction"));
  miWritingDirection->setObjectName(QStringLiteral("miWritingDirection"));
  miHorizontal = miWritingDirection->addAction(QStringLiteral("Horizontal"));
  miHorizontal->setObjectName(QStringLiteral("miHorizontal"));
  miHorizontal->setCheckable(true);
  miVertical = miWritingDirection->addAction(QStringLiteral("Vertical"));
  miVertical->setObjectName(QStringLiteral("miVertical"));
  miVertical->setCheckable(true);
  // The three widgets share one menu. Each connection keeps its own w because the position arrives
  // in that widget's coordinates and has to be mapped to the screen from there.
  for (QWidget* w : std::initializer_list<QWidget*>{btnUnderline, btnStrikeThrough, pbPreview}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& aPos) { pmPreview->popup(w->mapToGlobal(aPos)); });
  }
}

// The spin box starts at 1, so the result runs from 0 to 998.
int TPreviewPanel::AlternateIndex() const { return seAlternates->value() - 1; }

// Fits as many columns of about 70 pixels (at 96 ppi) as the list can hold and shares the viewport
// width among them. A list 300 wide with a viewport of 296 gets 300 / 70 = 4 columns of 74 each.
// The lower bounds of 1 prevent a division by zero and an empty grid when the list is collapsed.
void TPreviewPanel::LayoutFeatureColumns(int aPPI) {
  const int column = std::max(1, Scaled(70, aPPI));
  const int columns = std::max(1, clbFeatures->width() / column);
  clbFeatures->setGridSize(QSize(std::max(1, clbFeatures->viewport()->width() / columns),
                                 clbFeatures->fontMetrics().height() + 4));
}

// Keeps the feature list between 120 and 500 pixels at 96 ppi, or folds it away entirely. A width
// of 600 becomes 500, 200 stays, 80 grows to 120, and 50, being under half the minimum, becomes 0.
int TPreviewPanel::SnapFeaturesWidth(int aWidth, int aPPI) {
  const int minimum = Scaled(120, aPPI);
  const int maximum = Scaled(500, aPPI);
  if (aWidth > maximum) return maximum;
  if (aWidth < minimum) return aWidth < minimum / 2 ? 0 : minimum;
  return aWidth;
}

// ---------------------------------------------------------------- the window's part

void TMainFormVellumcraft::InstallPreviewPanel() {
  // The controls are loaded with the stored choices before any signal is connected, so that
  // setting them does not start preview updates. Connections follow, then the refresh callback,
  // and last the first filling of the script, language and feature lists.
  fPreview = new TPreviewPanel;
  PlaceInDockScroller(*dpPreview, *fPreview);
  TPreviewPanel& p = *fPreview;
  // The stored preview texts and the feature list's width.
  if (dmGlobalNon)
    for (const std::string& text : dmGlobalNon->PreviewText()) p.edPreviewText->addItem(QString::fromStdString(text));
  // The stored width may be 0 when the list was folded away. QSplitter treats the two numbers as
  // wishes and shares out its real width accordingly.
  p.SpTBXSplitter1->setSizes({std::max(0, fSettings.PreviewTWFeaturesWidth), 800});
  // The choices of the last run.
  p.sePreviewSize->setValue(std::clamp(fSettings.PreviewSampleFontSize, 1, 2000));
  // The clamp protects against a stored index outside the five entries. Selecting an entry in code
  // does not run a preset, so the matching feature list is built explicitly below.
  p.cbFeatures->setCurrentIndex(std::clamp(fSettings.PreviewFeatures, 0, 4));
  // The list the box shows: the stored custom list, else the preset's.
  if (fSettings.PreviewFeatures == 0 && dmGlobalNon) dmGlobalNon->FeatureTags().LoadFromString(fSettings.PreviewFeatureTags);
  else if (dmGlobalNon)
    fSettings.OpenTypeDesignerLayoutMode = ApplyPreviewFeaturePreset(
        p.cbFeatures->currentIndex(), dmGlobalNon->FeatureTags(), fSettings.OpenTypeDesignerLayoutMode);
  // Comes after the list is filled, because the first item added to an empty combo box becomes
  // current and puts its own text into the edit field.
  p.edPreviewText->setEditText(QString::fromStdString(fSettings.PreviewSampleText));
  if (dmGlobalNon) dmGlobalNon->SaveSettings();

  // mcAny passes every filter in UpdatePreviewIfNeeded, so controls connected to this lambda
  // always ask for a fresh picture.
  auto any = [this] { UpdatePreviewIfNeeded({TModelChange::mcAny}); };
  connect(p.edPreviewText, &QComboBox::editTextChanged, this, any);
  connect(p.btnUnderline, &QToolButton::clicked, this, any);
  connect(p.btnStrikeThrough, &QToolButton::clicked, this, any);
  connect(p.btnPreviewInstances, &QToolButton::clicked, this, any);
  connect(p.sbPreview, &QScrollBar::valueChanged, this, any);
  // While fCreating is set the window is still being built, so a change of the value then must not
  // draw.
  connect(p.sePreviewSize, &QSpinBox::valueChanged, this, [this] {
    if (!fCreating) UpdatePreviewIfNeeded({TModelChange::mcAny});
  });
  connect(p.seAlternates, &QSpinBox::valueChanged, this, [this] {
    if (fCreating) return;
    UpdatePreviewIfNeeded({TModelChange::mcAny});
    // Glyph windows' text runs use the same alternate.
    UpdateAllGlyphForms();
  });
  p.pbPreview->OnResize = any;
  // The languages on offer depend on the script, so they are refilled before the preview reads
  // both boxes. Filling a box emits this signal too, and fFillingPreview stops those half-finished
  // states from being shaped.
  connect(p.cbOTLFScripts, &QComboBox::currentIndexChanged, this, [this] {
    if (fFillingPreview) return;
    if (TTrueTypeFontManager* document = PreviewDocument()) FillPreviewLanguages(&document->FontContainer().FeatureSet());
    UpdatePreviewIfNeeded({TModelChange::mcAny});
    UpdateAllGlyphForms();
  });
  connect(p.cbOTLFLanguages, &QComboBox::currentIndexChanged, this, [this] {
    if (fFillingPreview) return;
    UpdatePreviewIfNeeded({TModelChange::mcAny});
    UpdateAllGlyphForms();
  });
  // Connected to activated rather than to an index change: only a choice by the user applies a
  // preset. PreviewFeatureChecked can therefore switch the box to Custom without losing the boxes
  // just ticked.
  connect(p.cbFeatures, &QComboBox::activated, this, [this](int aIndex) { PreviewFeaturePresetChosen(aIndex); });
  // itemChanged reports changes made by code as well as by the user; the flag lets only the user's
  // ticks through.
  connect(p.clbFeatures, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!fFillingPreview) PreviewFeatureChecked();
  });
  connect(p.SpTBXSplitter1, &QSplitter::splitterMoved, this, [this] {
    TPreviewPanel& panel = *fPreview;
    const int ppi = panel.logicalDpiX();
    const int snapped = TPreviewPanel::SnapFeaturesWidth(panel.clbFeatures->width(), ppi);
    if (snapped != panel.clbFeatures->width()) {
      const QList<int> sizes = panel.SpTBXSplitter1->sizes();
      // The total is kept when the list snaps, so what it gains or loses is taken from or given to
      // the picture: with sizes 80 and 720, snapping to 120 leaves 680.
      const int total = sizes.value(0) + sizes.value(1);
      panel.SpTBXSplitter1->setSizes({snapped, std::max(0, total - snapped)});
    }
    panel.LayoutFeatureColumns(ppi);
    // Recorded after snapping, so the next start restores the snapped width and not the raw mouse
    // position.
    fSettings.PreviewTWFeaturesWidth = panel.clbFeatures->width();
  });
  p.pbPreview->OnWheel = [this](QWheelEvent& aEvent) { return PreviewWheel(aEvent); };
  p.pbPreview->OnMouseDown = [this](QMouseEvent& aEvent) { PreviewMouseDown(aEvent); };
  p.pbPreview->OnMouseMove = [this](QMouseEvent& aEvent) { PreviewMouseMove(aEvent); };
  connect(p.miAddToPreviewText, &QAction::triggered, this, [this] {
    if (!dmGlobalNon) return;
    TPreviewPanel& panel = *fPreview;
    // The text is read before the list is rebuilt and put back afterwards, so that adding an entry
    // leaves the edited text in place.
    const QString text = panel.edPreviewText->currentText();
    dmGlobalNon->PreviewText().push_back(text.toStdString());
    SavePreviewText();
    RefillPreviewTexts();
    panel.edPreviewText->setEditText(text);
  });
  connect(p.miEditPreviewText, &QAction::triggered, this, [this] { ShowOptions(2); });
  connect(p.miCopyInputAsText, &QAction::triggered, this, [this] { ClipboardSetTextRetry(PreviewInputAsText()); });
  // Clicking a checkable action flips its own mark, and these two are not in an exclusive group.
  // The marks are therefore set from the setting each time the submenu is about to open.
  connect(p.miWritingDirection, &QMenu::aboutToShow, this, [this] {
    fPreview->miHorizontal->setChecked(!fSettings.PreviewWritingDirectionVertical);
    fPreview->miVertical->setChecked(fSettings.PreviewWritingDirectionVertical);
  });
  connect(p.miHorizontal, &QAction::triggered, this, [this] {
    fSettings.PreviewWritingDirectionVertical = false;
    UpdatePreviewIfNeeded({TModelChange::mcAny});
  });
  connect(p.miVertical, &QAction::triggered, this, [this] {
    fSettings.PreviewWritingDirectionVertical = true;
    UpdatePreviewIfNeeded({TModelChange::mcAny});
  });

  // The lists come first because the preview reads the script and language chosen in them; in the
  // other order a new font would be shaped with the choices left from the previous one.
  AddPanelRefresh({}, [this](TModelChanges aChanges) {
    UpdatePreviewScripts(aChanges);
    UpdatePreviewIfNeeded(aChanges);
  });
  UpdatePreviewScripts({TModelChange::mcAny});
}

// Returns null when no form is active or the active one is not available. Callers use this as the
// test for whether there is a font to work on.
TTrueTypeFontManager* TMainFormVellumcraft::PreviewDocument() const {
  if (!fActiveFormInfo || !fActiveFormInfo->IsAvailable()) return nullptr;
  return fActiveFormInfo->FontManager();
}

// The overview owns the glyph run that is drawn here, so without it there is nothing to shape or
// hit-test. The cast also gives null when the recorded frame is of another type.
TFrameFont* TMainFormVellumcraft::PreviewOverview() const {
  if (!fActiveFormInfo || !fActiveFormInfo->IsAvailableFont()) return nullptr;
  return dynamic_cast<TFrameFont*>(fActiveFormInfo->RecordedFrameFont());
}

// Filters model changes and blocks re-entry, since an update can itself set off signals that lead
// back here. In instances mode no change is filtered out; otherwise at least one of the five
// listed kinds must be present.
void TMainFormVellumcraft::UpdatePreviewIfNeeded(TModelChanges aModelChanges) {
  if (!fPreview || fInUpdatePreview) return;
  using C = TModelChange;
  if (!fPreview->btnPreviewInstances->isChecked() &&
      (aModelChanges * TModelChanges{C::mcAny, C::mcFontProperties, C::mcGlyph, C::mcCoordinates, C::mcMaster})
          .Empty())
    return;
  fInUpdatePreview = true;
  try {
    UpdatePreview();
  } catch (...) {
    // The flag has to be cleared on this path too. If it stayed set, every later call would return
    // at the first line and the preview would freeze. UpdatePreview handles standard exceptions
    // from shaping and drawing itself, but others can still arrive here.
    fInUpdatePreview = false;
    throw;
  }
  fInUpdatePreview = false;
}

// Refills the lists only when the font or its properties may have changed; a glyph edit leaves
// them alone. Without a document the whole panel is disabled and emptied.
void TMainFormVellumcraft::UpdatePreviewScripts(TModelChanges aModelChanges) {
  if (!fPreview) return;
  using C = TModelChange;
  if ((aModelChanges * TModelChanges{C::mcAny, C::mcFontProperties}).Empty()) return;
  TPreviewPanel& p = *fPreview;
  if (TTrueTypeFontManager* document = PreviewDocument()) {
    SetControlTreeEnabled(p, true);
    FillPreviewScripts(&document->FontContainer().FeatureSet());
  } else {
    SetControlTreeEnabled(p, false);
    // Clearing a combo box changes its current index, which would otherwise start an update in the
    // middle of the emptying.
    fFillingPreview = true;
    p.cbOTLFScripts->clear();
    p.cbOTLFLanguages->clear();
    p.clbFeatures->clear();
    fFillingPreview = false;
    p.pbPreview->update();
  }
}

void TMainFormVellumcraft::FillPreviewScripts(TOpenTypeFeatureSet* aFeatureSet) {
  TPreviewPanel& p = *fPreview;
  // The choice is carried over by its shown name, because the items of another font hold other
  // pointers. If the new font lacks that name, or nothing was chosen before, the box falls back to
  // Auto at index 0.
  const QString remembered = p.cbOTLFScripts->currentText();
  fFillingPreview = true;
  p.cbOTLFScripts->clear();
  p.cbOTLFScripts->addItem(QString::fromLatin1(kAuto));
  if (aFeatureSet) {
    TOpenTypeFeatureScriptList& scripts = aFeatureSet->Scripts();
    for (int32_t i = 0; i < scripts.Count(); ++i)
      p.cbOTLFScripts->addItem(QString::fromStdString(scripts.Get(i)->DisplayName()),
                               QVariant::fromValue(reinterpret_cast<quintptr>(scripts.Get(i))));
  }
  const int found = p.cbOTLFScripts->findText(remembered);
  p.cbOTLFScripts->setCurrentIndex(found >= 0 ? found : 0);
  p.cbOTLFScripts->setEnabled(p.cbOTLFScripts->count() > 0);
  fFillingPreview = false;
  // Called only after the flag is cleared: both fill methods set fFillingPreview and clear it at
  // their end, so calling them inside a guarded stretch would end that guard early. The script
  // must also be settled, as the languages depend on it.
  FillPreviewLanguages(aFeatureSet);
  FillPreviewFeatures(aFeatureSet);
}

void TMainFormVellumcraft::FillPreviewLanguages(TOpenTypeFeatureSet* aFeatureSet) {
  TPreviewPanel& p = *fPreview;
  fFillingPreview = true;
  // Index 0 is Auto and -1 an empty box; neither names a script, so Auto is the only language on
  // offer.
  if (p.cbOTLFScripts->currentIndex() <= 0) {
    p.cbOTLFLanguages->clear();
    p.cbOTLFLanguages->addItem(QString::fromLatin1(kAuto));
    p.cbOTLFLanguages->setCurrentIndex(0);
  } else {
    const QString remembered = p.cbOTLFLanguages->currentText();
    p.cbOTLFLanguages->clear();
    TOpenTypeFeatureScript* script =
        aFeatureSet ? aFeatureSet->Scripts().FindByDisplayName(p.cbOTLFScripts->currentText().toStdString()) : nullptr;
    // The default language goes first, so index 0 selects it when the remembered name is missing.
    // If the script is not found the box stays empty and is disabled, and GetScriptLanguageInfo
    // then passes an empty language name.
    if (script) {
      if (TOpenTypeFeatureLanguage* language = script->DefaultLanguage())
        p.cbOTLFLanguages->addItem(QString::fromStdString(language->DisplayName()));
      for (int32_t i = 0; i < script->Languages().Count(); ++i)
        p.cbOTLFLanguages->addItem(QString::fromStdString(script->Languages().Get(i)->DisplayName()));
    }
    const int found = p.cbOTLFLanguages->findText(remembered);
    if (found >= 0)
      p.cbOTLFLanguages->setCurrentIndex(found);
    else if (p.cbOTLFLanguages->count() > 0)
      p.cbOTLFLanguages->setCurrentIndex(0);
  }
  p.cbOTLFLanguages->setEnabled(p.cbOTLFLanguages->count() > 0);
  fFillingPreview = false;
}

// Builds one checkable row per feature tag, plus the _shaper row that shows the layout mode
// setting. The ticks come from the tag list in dmGlobalNon and not from the font, so a choice
// carries over from one font to the next.
void TMainFormVellumcraft::FillPreviewFeatures(TOpenTypeFeatureSet* aFeatureSet) {
  TPreviewPanel& p = *fPreview;
  fFillingPreview = true;
  p.clbFeatures->clear();
  auto* shaper = new QListWidgetItem(QString::fromLatin1(kShaper));
  shaper->setFlags(shaper->flags() | Qt::ItemIsUserCheckable);
  shaper->setCheckState(fSettings.OpenTypeDesignerLayoutMode ? Qt::Checked : Qt::Unchecked);
  p.clbFeatures->addItem(shaper);
  const TOpenTypeFeatureTagRecList* tags = dmGlobalNon ? &dmGlobalNon->FeatureTags() : nullptr;
  if (aFeatureSet) {
    TOpenTypeFeatureList& features = aFeatureSet->Features();
    for (int32_t i = 0; i < features.Count(); ++i) {
      TOpenTypeFeature* feature = features.Get(i);
      const QString tag = QString::fromStdString(FeatureTagToString(feature->Tag()));
      // An OpenType font may hold several features with the same tag, for different scripts or
      // languages. Only the first gets a row, which is enough because the choice is stored by tag.
      if (!p.clbFeatures->findItems(tag, Qt::MatchExactly).isEmpty()) continue;
      auto* item = new QListWidgetItem(tag);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(kFeatureRole, QVariant::fromValue(reinterpret_cast<quintptr>(feature)));
      item->setCheckState(tags && tags->Contains(feature->Tag()) ? Qt::Checked : Qt::Unchecked);
      item->setToolTip(QString::fromStdString(PreviewFeatureHint(*feature)));
      p.clbFeatures->addItem(item);
    }
  }
  p.LayoutFeatureColumns(p.logicalDpiX());
  fFillingPreview = false;
}

// Adds the font's own name to numbered features, for example the name stored for ss05. Tags that
// are not four characters ending in two digits, such as liga, keep the general name.
std::string TMainFormVellumcraft::PreviewFeatureHint(const TOpenTypeFeature& aFeature) const {
  std::string hint = FeatureTagToDisplayName(aFeature.Tag());
  TTrueTypeFontManager* document = PreviewDocument();
  if (!document) return hint;
  const std::string tag = FeatureTagToString(aFeature.Tag());
  // The casts matter because isdigit is undefined for a negative char, which a tag byte above 127
  // can be.
  if (tag.size() != 4 || !std::isdigit(static_cast<unsigned char>(tag[2])) ||
      !std::isdigit(static_cast<unsigned char>(tag[3])))
    return hint;
  // Turns the last two characters into a number: for cv12 this is 1 * 10 + 2 = 12.
  const int n = (tag[2] - '0') * 10 + (tag[3] - '0');
  const TFeatureParams& params = document->FontContainer().FeatureSet().FeatureParams();
  // Character variants are indexed from 0, so cv12 is looked up at 11, and cv00 is turned away by
  // the test for n >= 1. Stylistic sets below use the number as it stands.
  if (tag.compare(0, 2, "cv") == 0 && n >= 1 && params.CharacterVariants().IncludesCharacterVariant(n - 1))
    hint += " -> " + params.CharacterVariants().Items(n - 1).Names.DefaultName(1);
  else if (tag.compare(0, 2, "ss") == 0 && params.StylisticSets().IncludesStylisticSet(n))
    hint += " -> " + params.StylisticSets().Names.DefaultName(n);
  return hint;
}

// Rebuilds the whole tag list from the ticked rows instead of editing a single entry, so list and
// rows agree after each click. The box moves to Custom because the ticks may no longer match a
// preset.
void TMainFormVellumcraft::PreviewFeatureChecked() {
  if (!dmGlobalNon) return;
  TPreviewPanel& p = *fPreview;
  p.cbFeatures->setCurrentIndex(0);
  TOpenTypeFeatureTagRecList& tags = dmGlobalNon->FeatureTags();
  tags.Clear();
  for (int i = 0; i < p.clbFeatures->count(); ++i) {
    QListWidgetItem& item = *p.clbFeatures->item(i);
    if (item.checkState() != Qt::Checked) continue;
    // The _shaper row has no feature and drops out here; its tick is read separately below.
    if (TOpenTypeFeature* feature = ItemFeature(item)) tags.Add(feature->Tag());
  }
  const auto shaper = p.clbFeatures->findItems(QString::fromLatin1(kShaper), Qt::MatchExactly);
  fSettings.OpenTypeDesignerLayoutMode = !shaper.isEmpty() && shaper[0]->checkState() == Qt::Checked;
  UpdatePreviewIfNeeded({TModelChange::mcAny});
  UpdateAllGlyphForms();
}

// Writes the preset into the shared tag list, then refills the rows from it so that the ticks
// match, and only then redraws. The false passed as layout mode means that the earlier mode does
// not carry over, unlike at start-up, where the stored one is passed.
void TMainFormVellumcraft::PreviewFeaturePresetChosen(int aIndex) {
  if (fCreating || !fAvailable || !dmGlobalNon) return;
  fSettings.OpenTypeDesignerLayoutMode = ApplyPreviewFeaturePreset(aIndex, dmGlobalNon->FeatureTags(), false);
  TTrueTypeFontManager* document = PreviewDocument();
  FillPreviewFeatures(document ? &document->FontContainer().FeatureSet() : nullptr);
  UpdatePreviewIfNeeded({TModelChange::mcAny});
  UpdateActiveGlyphForms();
}

TScriptLanguageInfo TMainFormVellumcraft::GetScriptLanguageInfo(TOpenTypeFeatureSet& aFeatureSet) const {
  if (!fPreview) return {};
  // The namespace is needed: inside the class the plain name finds this member, which hides the
  // free function that takes the box contents.
  return vc::GetScriptLanguageInfo(aFeatureSet, fPreview->cbOTLFScripts->currentIndex(),
                                   fPreview->cbOTLFScripts->currentText().toStdString(),
                                   fPreview->cbOTLFLanguages->currentIndex() >= 0
                                       ? fPreview->cbOTLFLanguages->currentText().toStdString()
                                       : std::string());
}

// Runs in a fixed order: choose colours and scale, fill the run, shape it, compute positions, set
// the scroll range, scroll, then draw. Each step uses the result of the one before. A hidden or
// zero-sized box is skipped because no picture could be shown.
void TMainFormVellumcraft::UpdatePreview() {
  TPreviewPanel& p = *fPreview;
  TPreviewPaintBox& box = *p.pbPreview;
  if (QApplication::closingDown() || !dpPreview->isVisible() || box.width() <= 0 || box.height() <= 0) return;
  TFrameFont* overview = PreviewOverview();
  TTrueTypeFontManager* document = PreviewDocument();
  if (!overview || !document) {
    QImage empty(box.size(), QImage::Format_ARGB32_Premultiplied);
    empty.fill(box.palette().color(QPalette::Window));
    box.SetImage(std::move(empty));
    p.edPreviewOutput->clear();
    return;
  }
  TFontContainer& font = document->FontContainer();
  ProgramTrace("UpdatePreview -> ActiveFormInfo.FrameFont.RenewGlyphRun");
  // The run stays with the overview after this call, and the mouse handlers hit-test it. It must
  // therefore keep the positions it was drawn with until the next update.
  TGlyphRun& run = *overview->RenewGlyphRun();
  // Dropped only after the run has been renewed, because glyphs added in instances mode were given
  // pointers to the layers of these objects.
  fPreviewLayers.clear();
  run.fUnderline = p.btnUnderline->isChecked();
  run.fStrikeThrough = p.btnStrikeThrough->isChecked();
  std::string output;
  const int alternate = p.AlternateIndex();
  const bool layoutMode = fSettings.OpenTypeDesignerLayoutMode;
  const int size = p.sePreviewSize->value();
  // QImage does not initialise its pixels. The drawing is asked to fill the background through
  // FillBackground, and the failure path fills the image itself.
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);

  // Colours: the palette's in colour modes, else black on white when forced,
  // else the style's.
  uint32_t background = 0;
  uint32_t foreground = 0;
  const TGlyphDrawMode mode = fSettings.GlyphDrawMode;
  if (mode == TGlyphDrawMode::gdmColorCOLR || mode == TGlyphDrawMode::gdmColorIfAvailable ||
      mode == TGlyphDrawMode::gdmColorSVG) {
    if (font.Palettes().Count() > 0) {
      const TFontPalette& palette = font.Palettes().Items(font.ColorPaletteIndex());
      background = palette.BackgroundColor;
      foreground = palette.ForegroundColor;
    } else {
      background = 0xFFFFFFFFu;
      foreground = 0xFF000000u;
    }
  } else if (fSettings.ForceLightGlyphBackground) {
    background = 0xFFFFFFFFu;
    foreground = 0xFF000000u;
  } else {
    background = ToARGB(box.palette().color(QPalette::Base));
    foreground = ToARGB(box.palette().color(QPalette::WindowText));
  }
  // Palette entries can carry transparency; the background and line colours must be solid
  // whichever branch chose them.
  background = Opaque(background);
  foreground = Opaque(foreground);

  const int ppi = box.logicalDpiX();
  const TPreviewMargins margins = PreviewMargins(size, ppi);
  const TRect rect{margins.Horizontal, 0, box.width() - margins.Horizontal, box.height() - margins.Vertical};
  const TPointF origin{static_cast<float>(margins.Horizontal), static_cast<float>(margins.Vertical)};

  TOutlineDrawOptions options;
  document->InitOutlineDrawOptions(options, ppi, false);
  options.LineColor = foreground;
  if (fSettings.GlyphFillApplyAll) {
    // The setting is limited to 0..255 so that it fits the alpha byte.
    options.FillColor = SetAlpha(foreground, std::min(255, std::max(0, fSettings.GlyphFillAlpha)));
  } else {
    options.FillColor = foreground;
    options.FillOutline = true;
    options.DrawLine = false;
  }
  options.FillBackground = true;
  options.BackgroundColor = background;
  TPreviewColors colors;
  InitPreviewColors(colors);
  // Set after InitPreviewColors, which prepares the whole structure, and after FillColor has been
  // decided above.
  colors.TextColor = options.FillColor;

  // A font with 0 units per em would otherwise cause a division by zero in the scale.
  const int upm = std::max(1, static_cast<int>(font.GlobalMetrics().fUnitsPerEm));
  // Pixels per font unit, with the size in points at 72 to the inch. For size 72, 1000 units per
  // em and 96 ppi this is 72 * 96 / 72000 = 0.096, so one em is 96 pixels high; at 144 ppi it is
  // 0.144.
  const double scale = size * 96.0 / (upm * 72.0) * ppi / 96.0;
  const TScriptLanguageInfo info = GetScriptLanguageInfo(font.FeatureSet());
  TGlyphContainer* selected = fActiveFormInfo->GetSelectedGlyph();
  TBaseLayer* layer = fActiveFormInfo->BaseLayer();
  if (!layer) layer = font.FontMasters().DefaultMaster();

  if (p.btnPreviewInstances->isChecked()) {
    // This mode ignores the preview text and adds the selected glyph once per named instance. With
    // no glyph selected the run stays empty.
    run.SetAllInstances(true);
    if (selected) {
      TVarInstances& instances = font.VarInstances();
      for (int i = 0; i < instances.Count(); ++i) {
        auto instance = std::make_unique<TBaseLayerInstance>();
        TVarTuple tuple;
        font.VariationAxes().SetTuple(tuple, instances.Items(i).Coordinates);
        TFontMaster* master = nullptr;
        // An instance that sits exactly on a master uses that master as its layer; other positions
        // are described by their tuple.
        if (font.FontMasters().FindByTuple(tuple, master))
          instance->SetLayer(master);
        else
          instance->SetInstance(tuple);
        run.AddGlyph(selected, nullptr, selected->PreferredCodePoint(), true, instance->Layer());
        // The run received a plain pointer to the layer, so the object is kept in fPreviewLayers
        // for as long as the run may be drawn or hit-tested.
        fPreviewLayers.push_back(std::move(instance));
      }
    }
  } else {
    run.AddText(p.edPreviewText->currentText().toStdString(), selected, layer);
  }
  run.Prepare(2000);

  try {
    // Inside the try block, so a hook that throws a standard exception takes the same path as a
    // failed shaping.
    if (PreviewShapingHook) PreviewShapingHook(run);
    ShapePreviewRun(font.FeatureSet(), run, info, dmGlobalNon ? &dmGlobalNon->FeatureTags() : nullptr, alternate,
                    layoutMode);
    std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(layer);
    run.CalcPositions(rect, scale, origin, false, true,
                      fSettings.PreviewWritingDirectionVertical ? TWritingMode::wmVerticalRL
                                                                : TWritingMode::wmHorizontalTB,
                      metrics->Metrics(), true, false, options.GlyphDrawMode);
    const int lineHeight = static_cast<int>(std::lround(font.GetSafeLineHeight(metrics->Metrics()) * scale));
    metrics.reset();
    const TPreviewScrollRange range = PreviewScrollRange(run.LineCount(), lineHeight, box.height(), margins.Vertical);
    {
      // A new range can force the bar's value to change, and its valueChanged signal asks for
      // another update.
      const QSignalBlocker block(p.sbPreview);
      SetScrollBarParams(*p.sbPreview, range.Min, range.Max, range.PageSize, range.SmallChange, range.LargeChange);
    }
    // The value is read after the range was set, since the bar may have corrected it. The sign is
    // reversed because scrolling down moves the lines up: a value of 40 shifts them by -40.
    if (range.Enabled) run.Scroll(0, -p.sbPreview->value());
    DrawGlyphLinesOnBitmap(image, run, nullptr, scale, options, colors);
    // Collected after shaping, so the field lists the glyphs that resulted and not the typed
    // characters; two glyphs named A and B give /A/B.
    for (int32_t s = 0; s < run.Count(); ++s) {
      TScriptSegment& segment = *run.Items(s);
      for (int32_t g = 0; g < segment.Count(); ++g) output += "/" + segment.Items(g)->GlyphName();
    }
  } catch (const std::exception&) {
    // Emptying the run keeps the mouse handlers from finding glyphs that are not on screen, and
    // the fill replaces an image that may be partly drawn or not drawn at all.
    run.ClearAndInit(false);
    output = TranslateSnippet(PreviewShapingFailed);
    image.fill(QColor::fromRgba(background));
  }
  box.SetImage(std::move(image));
  p.edPreviewOutput->setText(QString::fromStdString(output));
}

// Returns false with Ctrl held, to report the event as not handled. Otherwise the view moves by a
// third of a page per event, however large the turn: with a page step of 20 that is 20 / 3 = 6. A
// negative delta raises the value, and the bar's signal then redraws the picture.
bool TMainFormVellumcraft::PreviewWheel(QWheelEvent& aEvent) {
  if (aEvent.modifiers() & Qt::ControlModifier) return false;
  QScrollBar& bar = *fPreview->sbPreview;
  const int step = bar.pageStep() / 3;
  const int delta = aEvent.angleDelta().y();
  // A purely horizontal turn moves nothing but still counts as handled.
  if (delta == 0) return true;
  bar.setValue(std::clamp(bar.value() + (delta < 0 ? step : -step), bar.minimum(), bar.maximum()));
  return true;
}

// Selects the clicked glyph with the layer it was drawn in, either in the active glyph window or,
// when there is none, in the overview.
void TMainFormVellumcraft::PreviewMouseDown(QMouseEvent& aEvent) {
  if (aEvent.button() != Qt::LeftButton) return;
  TFrameFont* overview = PreviewOverview();
  if (!overview || !overview->GlyphRun()) return;
  TGlyphPositioning* hit = overview->GlyphRun()->GlyphAtPos(aEvent.position().x(), aEvent.position().y(), true);
  if (!hit || !hit->Glyph()) return;
  // The layer is copied out of the run before anything is selected, because a selection can lead
  // to a preview update that renews the run hit points into.
  TBaseLayerInstance layer;
  layer.Assign(hit->ScriptSegment()->LayerInstance());
  if (TFrameGlyph* glyphWindow = ActiveGlyphWindow()) {
    glyphWindow->ControllerGlyph().SelectGlyphLayer(hit->Glyph(), layer.Layer());
  } else {
    SelectGlyph(hit->Glyph()->GlyphIndex());
    // The layer is switched only when it differs from the current one, which spares the work of a
    // needless change.
    if (layer.Layer() && layer.Layer() != fActiveFormInfo->BaseLayer()) LayerChange(layer.Layer());
  }
}

void TMainFormVellumcraft::PreviewMouseMove(QMouseEvent& aEvent) {
  TPreviewPaintBox& box = *fPreview->pbPreview;
  TFrameFont* overview = PreviewOverview();
  std::string hint;
  TGlyphPositioning* hit = nullptr;
  if (overview && overview->GlyphRun())
    hit = overview->GlyphRun()->GlyphAtPos(aEvent.position().x(), aEvent.position().y(), true);
  if (hit && hit->Glyph()) {
    box.setCursor(Qt::PointingHandCursor);
    hint = hit->Glyph()->Name();
    // In instances mode the same glyph appears many times, so the layer name is added to tell the
    // copies apart.
    if (overview->GlyphRun()->AllInstances() && overview->FontManager())
      hint += " " + overview->FontManager()->FontContainer().GetLayerName(hit->ScriptSegment()->LayerInstance().Layer());
  } else {
    box.setCursor(Qt::ArrowCursor);
  }
  const QString text = QString::fromStdString(hint);
  // Mouse moves arrive constantly, so the tooltip is touched only when its text differs. Hiding
  // the old one stops the previous glyph's name from lingering over the next glyph.
  if (text != box.toolTip()) {
    QToolTip::hideText();
    box.setToolTip(text);
  }
}

// Builds a separate run, so the one on screen keeps its positions. It is never shaped, which is
// why the result reflects the input before any substitutions, and it uses the preview text even in
// instances mode.
std::string TMainFormVellumcraft::PreviewInputAsText() {
  TTrueTypeFontManager* document = PreviewDocument();
  if (!document || !fPreview) return {};
  TGlyphRun run(&document->FontContainer());
  TBaseLayer* layer = fActiveFormInfo->BaseLayer();
  if (!layer) layer = document->FontContainer().FontMasters().DefaultMaster();
  run.AddText(fPreview->edPreviewText->currentText().toStdString(), fActiveFormInfo->GetSelectedGlyph(), layer);
  return run.ToText();
}

void TMainFormVellumcraft::SetPreviewText(const std::string& aText, bool aAppend) {
  if (!fPreview) return;
  QComboBox& box = *fPreview->edPreviewText;
  const QString text = QString::fromStdString(aText);
  box.setEditText(aAppend ? box.currentText() + text : text);
  // The panel is shown before the update at the end, since UpdatePreview does nothing while it is
  // hidden.
  if (!dpPreview->isVisible()) {
    dpPreview->show();
    dpPreview->raise();
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  }
  // Needed although editing the text already asks for an update: that request is lost when the
  // panel was hidden and never made when the text did not change.
  UpdatePreviewIfNeeded({TModelChange::mcAny});
}

// Copies the panel's state into fSettings for InstallPreviewPanel to read at the next start. The
// tag list is kept only for Custom, as the presets are rebuilt from their index.
void TMainFormVellumcraft::StorePreviewSettings() {
  if (!fPreview) return;
  fSettings.PreviewSampleFontSize = fPreview->sePreviewSize->value();
  fSettings.PreviewFeatures = fPreview->cbFeatures->currentIndex();
  if (fSettings.PreviewFeatures == 0 && dmGlobalNon)
    fSettings.PreviewFeatureTags = dmGlobalNon->FeatureTags().SaveToString();
  fSettings.PreviewSampleText = fPreview->edPreviewText->currentText().toStdString();
}

void TMainFormVellumcraft::RefillPreviewTexts() {
  if (!dmGlobalNon || !fPreview) return;
  QComboBox& box = *fPreview->edPreviewText;
  // Clearing the box also empties its edit field, so the text is saved here and restored at the
  // end.
  const QString text = box.currentText();
  // Without the blocker, clearing and refilling would emit editTextChanged and redraw the preview
  // with texts the user never chose.
  const QSignalBlocker block(&box);
  box.clear();
  for (const std::string& t : dmGlobalNon->PreviewText()) box.addItem(QString::fromStdString(t));
  box.setEditText(text);
}

void TMainFormVellumcraft::SavePreviewText() {
  if (dmGlobalNon) dmGlobalNon->SaveSettings();
}

}  // namespace vc
