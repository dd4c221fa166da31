/*
 * Shapes the text typed into the preview box with the font's layout features, paints the result
 * and lists the names of the resulting glyphs. Changes to the boxes end in RefreshPreview, which
 * works on two glyph runs: the complete run is shaped and drawn by DrawComplete, the breakpoint
 * run is shaped and handed to a callback. The ticked features live outside the widget, in the
 * program-wide tag list and the layout mode setting, and the feature list is rebuilt from them.
 * fFilling mutes the boxes while code fills them, fDrawing drops refreshes during drawing, and
 * nothing is drawn until Initialize has set fReady.
 */
#include "designer/qt/opentypedesigner_preview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "document/clipboard_access.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/reference_data.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/run_drawing.h"
#include "runtime/application_settings.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "views/preview_layout.h"
#include "views/qt/preview_paint_box.h"

namespace vc {
namespace {

// First item of the script box. FillLanguages recognises it by its index 0, not by this text, so
// it has to stay the first item added.
constexpr const char* kAuto = "Auto";
// Caption of the list item that stands for the layout mode setting instead of a feature.
// FeatureChecked finds the item again by this text.
constexpr const char* kShaper = "_shaper";
constexpr int kFeatureRole = Qt::UserRole + 1;
constexpr int kShapingTimeout = 5000;

// The feature pointer travels as an integer in the item's data. The "_shaper" item has no such
// data, so it gives nullptr. The pointer is borrowed from the feature set, so the list must be
// refilled after features are removed there.
TOpenTypeFeature* ItemFeature(const QListWidgetItem& aItem) {
  return reinterpret_cast<TOpenTypeFeature*>(aItem.data(kFeatureRole).value<quintptr>());
}

// Replaces the alpha byte with FF, so a palette colour never lets the picture become translucent:
// red becomes 0xFFFF0000.
uint32_t OpaqueARGB(const QColor& aColor) { return 0xFF000000u | (aColor.rgb() & 0x00FFFFFFu); }

// A size box that takes any typed number and holds it within its range
// (typed below the minimum: the minimum; above the maximum: the maximum);
// text that is no number is refused.
class TClampingSpinBox : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  // A number outside the range is accepted here on purpose, since valueFromText brings it inside.
  // Empty text or a lone sign counts as unfinished, so typing can go on. Digits too many for an
  // int fail the conversion and are refused.
  QValidator::State validate(QString& aText, int&) const override {
    const QString text = aText.trimmed();
    if (text.isEmpty() || text == "-" || text == "+") return QValidator::Intermediate;
    bool ok = false;
    text.toInt(&ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
  }
  // With the range 4 to 2000, "1" becomes 4 and "9999" becomes 2000. Text that does not convert,
  // such as a lone "-", leaves the current value standing.
  int valueFromText(const QString& aText) const override {
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? std::clamp(value, minimum(), maximum()) : this->value();
  }
};

// The program-wide preview feature tags (none without reference data).
TOpenTypeFeatureTagRecList* GlobalTags() { return dmGlobalNon ? &dmGlobalNon->FeatureTags() : nullptr; }

}  // namespace

TOpenTypeDesignerPreview::TOpenTypeDesignerPreview(QWidget* aParent, TFontContainer& aFont,
                                                   TOpenTypeFeatureSet& aFeatureSet, TAppSettings& aSettings,
                                                   TBaseLayerInstance& aLayer)
    : QWidget(aParent),
      fFont(aFont),
      fFeatureSet(aFeatureSet),
      fSettings(aSettings),
      fLayer(aLayer),
      fGlyphRunComplete(std::make_unique<TGlyphRun>(&aFont)),
      fGlyphRunBreakpoint(std::make_unique<TGlyphRun>(&aFont)) {
  setObjectName("pnlDesignerPreview");
  // The trace view and the shaping debugger read these runs' traces.
  fGlyphRunComplete->SetTraced(true);
  fGlyphRunBreakpoint->SetTraced(true);
  BuildLayout();
  // The shared switches decide: some on is a custom choice, none is None.
  const TOpenTypeFeatureTagRecList* tags = GlobalTags();
  // FeatureChoiceChosen hangs on the activated signal, which a change made by code does not send,
  // so showing the initial choice here leaves the shared tags as they are.
  cbFeatures->setCurrentIndex(tags && !tags->Empty() ? fcCustom : fcNone);
}

TOpenTypeDesignerPreview::~TOpenTypeDesignerPreview() = default;

// Builds the controls first and connects them last, so the starting values set on the way do not
// reach the handlers. The widgets and layouts belong to their Qt parents and are not deleted by
// hand.
void TOpenTypeDesignerPreview::BuildLayout() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);

  pnlPreviewTop = new QWidget(this);
  pnlPreviewTop->setObjectName("pnlPreviewTop");
  auto* top = new QHBoxLayout(pnlPreviewTop);
  top->setContentsMargins(0, 0, 0, 0);
  edPreviewText = new QComboBox(pnlPreviewTop);
  edPreviewText->setObjectName("edPreviewText");
  edPreviewText->setEditable(true);
  // Pressing Return must not add the typed text to the list of sample texts.
  edPreviewText->setInsertPolicy(QComboBox::NoInsert);
  edPreviewText->lineEdit()->setPlaceholderText("<enter preview text here>");
  btnAddSelectionToPreview = new QToolButton(pnlPreviewTop);
  btnAddSelectionToPreview->setObjectName("btnAddSelectionToPreview");
  btnAddSelectionToPreview->setText("+");
  btnAddSelectionToPreview->setToolTip("Add Selected Input to Preview");
  cbOTLFScripts = new QComboBox(pnlPreviewTop);
  cbOTLFScripts->setObjectName("cbOTLFScripts");
  cbOTLFScripts->setToolTip("Select script");
  cbOTLFLanguages = new QComboBox(pnlPreviewTop);
  cbOTLFLanguages->setObjectName("cbOTLFLanguages");
  cbOTLFLanguages->setToolTip("Select language");
  cbFeatures = new QComboBox(pnlPreviewTop);
  cbFeatures->setObjectName("cbFeatures");
  cbFeatures->setToolTip("Define which OpenType layout features need to be active in preview");
  // The order has to match the fc constants, because FeatureChoiceChosen compares the item index
  // with them directly.
  cbFeatures->addItems({"Custom", "Default", "Kerning", "None", "All Known"});
  sePreviewSize = new TClampingSpinBox(pnlPreviewTop);
  sePreviewSize->setObjectName("sePreviewSize");
  // The same limits are repeated in Initialize and PreviewSize; change all three together.
  sePreviewSize->setRange(4, 2000);
  sePreviewSize->setValue(32);
  // Without tracking, valueChanged waits until the entry is finished, so typing 120 does not shape
  // the text at 1 and 12 on the way. PreviewSize allows for this by reading the typed text.
  sePreviewSize->setKeyboardTracking(false);
  seAlternates = new QSpinBox(pnlPreviewTop);
  seAlternates->setObjectName("seAlternates");
  // Counts from 1 for the user; ShapeRun subtracts 1 before passing it on.
  seAlternates->setRange(1, 512);
  seAlternates->setValue(1);
  top->addWidget(edPreviewText, 1);
  top->addWidget(btnAddSelectionToPreview);
  top->addWidget(cbOTLFScripts);
  top->addWidget(cbOTLFLanguages);
  top->addWidget(cbFeatures);
  top->addWidget(sePreviewSize);
  top->addWidget(seAlternates);
  root->addWidget(pnlPreviewTop);

  auto* body = new QHBoxLayout;
  body->setSpacing(2);
  clbFeatures = new QListWidget(this);
  clbFeatures->setObjectName("clbFeatures");
  clbFeatures->setSortingEnabled(false);  // "_shaper" first, then the tags sorted as added
  clbFeatures->setFlow(QListView::TopToBottom);
  clbFeatures->setWrapping(true);
  clbFeatures->setResizeMode(QListView::Adjust);
  clbFeatures->setMaximumWidth(260);
  pbPreview = new TPreviewPaintBox(this);
  pbPreview->setObjectName("pbPreview");
  pbPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  sbPreview = new QScrollBar(Qt::Vertical, this);
  sbPreview->setObjectName("sbPreview");
  body->addWidget(clbFeatures);
  body->addWidget(pbPreview, 1);
  body->addWidget(sbPreview);
  root->addLayout(body, 1);
  edPreviewOutput = new QLineEdit(this);
  edPreviewOutput->setObjectName("edPreviewOutput");
  edPreviewOutput->setReadOnly(true);
  edPreviewOutput->setBackgroundRole(QPalette::Button);
  root->addWidget(edPreviewOutput);

  pmPreview = new QMenu(this);
  pmPreview->setObjectName("pmPreview");
  acCopyInputAsText = pmPreview->addAction("Copy Input as Text");
  acCopyInputAsText->setObjectName("acCopyInputAsText");
  pmPreview->addSeparator();
  QMenu* layoutMode = pmPreview->addMenu("Layout Mode");
  layoutMode->setObjectName("miLayoutMode");
  acLayoutBasic = layoutMode->addAction("Basic");
  acLayoutBasic->setObjectName("acLayoutBasic");
  acLayoutBasic->setCheckable(true);
  acLayoutShapingEngine = layoutMode->addAction("Shaping Engine");
  acLayoutShapingEngine->setObjectName("acLayoutShapingEngine");
  acLayoutShapingEngine->setCheckable(true);
  connect(pmPreview, &QMenu::aboutToShow, this, [this] {
    // The marks are set anew at each opening because the feature list and the feature box change
    // the mode too. setChecked does not send triggered, so SetLayoutMode is not run by this.
    acLayoutBasic->setChecked(!fSettings.OpenTypeDesignerLayoutMode);
    acLayoutShapingEngine->setChecked(fSettings.OpenTypeDesignerLayoutMode);
  });
  connect(acLayoutBasic, &QAction::triggered, this, [this] { SetLayoutMode(false); });
  connect(acLayoutShapingEngine, &QAction::triggered, this, [this] { SetLayoutMode(true); });
  connect(acCopyInputAsText, &QAction::triggered, this, [this] { ClipboardSetTextRetry(InputAsText()); });
  connect(pbPreview, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& aPos) { pmPreview->popup(pbPreview->mapToGlobal(aPos)); });

  // Used for changes that affect shaping or size, so both runs are redone. The fFilling test keeps
  // a box being refilled from starting a refresh for each intermediate state.
  const auto refresh = [this] {
    if (!fFilling) RefreshPreview(true, true);
  };
  connect(edPreviewText, &QComboBox::currentTextChanged, this, refresh);
  connect(sePreviewSize, &QSpinBox::valueChanged, this, refresh);
  connect(seAlternates, &QSpinBox::valueChanged, this, refresh);
  connect(cbOTLFScripts, &QComboBox::currentIndexChanged, this, [this] {
    if (fFilling) return;
    // An empty name asks for the language now shown to be kept if the new script has it too. The
    // languages must be refilled before the refresh, which reads both boxes.
    FillLanguages({});
    RefreshPreview(true, true);
  });
  connect(cbOTLFLanguages, &QComboBox::currentIndexChanged, this, refresh);
  connect(cbFeatures, &QComboBox::activated, this, [this](int aIndex) { FeatureChoiceChosen(aIndex); });
  connect(clbFeatures, &QListWidget::itemChanged, this, [this](QListWidgetItem* aItem) { FeatureChecked(aItem); });
  connect(btnAddSelectionToPreview, &QToolButton::clicked, this, [this] {
    const std::string text = OnSelectionToPreviewText ? OnSelectionToPreviewText() : std::string();
    // The text goes to the end, wherever the cursor stands. An unset callback counts as an empty
    // selection.
    if (!text.empty()) edPreviewText->setEditText(edPreviewText->currentText() + QString::fromStdString(text));
    RefreshPreview(true, true);
  });
  connect(sbPreview, &QScrollBar::valueChanged, this, [this] {
    // Scrolling moves the picture only, so the breakpoint run is left alone. The fDrawing test
    // ignores value changes that come from DrawComplete itself.
    if (!fDrawing) RefreshPreview(true, false);
  });
  pbPreview->OnMouseDown = [this](QMouseEvent& aEvent) { MouseDown(aEvent); };
  pbPreview->OnMouseMove = [this](QMouseEvent& aEvent) { MouseMove(aEvent); };
  pbPreview->OnWheel = [this](QWheelEvent& aEvent) { return Wheel(aEvent); };
  pbPreview->OnResize = [this] { RefreshPreview(true, true); };
  // A wheel turn over the text box would change its choice: swallowed.
  edPreviewText->installEventFilter(this);
}

bool TOpenTypeDesignerPreview::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == edPreviewText && aEvent->type() == QEvent::Wheel) return true;
  return QWidget::eventFilter(aObject, aEvent);
}

// Draws nothing itself: fReady is set last, and the first picture comes with the next refresh.
// Meant to run once, as a second call would append the sample texts again.
void TOpenTypeDesignerPreview::Initialize() {
  fFilling = true;
  if (dmGlobalNon)
    for (const std::string& text : dmGlobalNon->PreviewText()) edPreviewText->addItem(QString::fromStdString(text));
  // Has to follow the loop, because adding the first item to an empty box selects it and would
  // replace the stored text.
  edPreviewText->setEditText(QString::fromStdString(fSettings.OpenTypeDesignerPreviewSampleText));
  sePreviewSize->setValue(std::clamp(fSettings.OpenTypeDesignerPreviewSampleFontSize, 4, 2000));
  fFilling = false;
  FillScripts(fSettings.OpenTypeDesignerPreviewScript, fSettings.OpenTypeDesignerPreviewLanguage);
  fReady = true;
}

// Script and language are stored by display name, so FillScripts can find them again even if their
// positions have changed. The layout mode is missing here because it is written to the settings as
// soon as it is chosen.
void TOpenTypeDesignerPreview::StoreSettings() {
  fSettings.OpenTypeDesignerPreviewSampleText = edPreviewText->currentText().toStdString();
  fSettings.OpenTypeDesignerPreviewSampleFontSize = PreviewSize();
  fSettings.OpenTypeDesignerPreviewScript = cbOTLFScripts->currentText().toStdString();
  fSettings.OpenTypeDesignerPreviewLanguage = cbOTLFLanguages->currentText().toStdString();
}

int TOpenTypeDesignerPreview::PPI() const { return std::max(1, pbPreview->logicalDpiX()); }

// Reads the text in the box rather than its value, so a size still being typed already counts:
// "5000" gives 2000 at once. If the text is no number, the last accepted value is used.
int TOpenTypeDesignerPreview::PreviewSize() const {
  bool ok = false;
  const double typed = sePreviewSize->cleanText().toDouble(&ok);
  const double size = ok ? typed : sePreviewSize->value();
  return std::clamp(static_cast<int>(RoundToInt(size)), 4, 2000);
}

// ---------------------------------------------------------------- boxes

void TOpenTypeDesignerPreview::FillScripts(const std::string& aScript, const std::string& aLanguage) {
  // An empty name keeps the present choice, which has to be read before clear() removes it.
  const QString wanted = aScript.empty() ? cbOTLFScripts->currentText() : QString::fromStdString(aScript);
  std::string language = aLanguage;
  fFilling = true;
  cbOTLFScripts->clear();
  cbOTLFScripts->addItem(QString::fromLatin1(kAuto));
  TOpenTypeFeatureScriptList& scripts = fFeatureSet.Scripts();
  for (int32_t i = 0; i < scripts.Count(); ++i)
    cbOTLFScripts->addItem(QString::fromStdString(scripts.Get(i)->DisplayName()));
  const int found = cbOTLFScripts->findText(wanted);
  cbOTLFScripts->setCurrentIndex(found >= 0 ? found : 0);
  // A stored language belongs to its script, so it is dropped when that script is gone and the box
  // falls back to "Auto".
  if (found < 0) language.clear();
  // fFilling is a plain flag, not a counter. The two calls below raise it and lower it again
  // themselves, so they come after this fill is finished and not inside it. None of them refreshes
  // the picture; that is left to the caller.
  fFilling = false;
  FillLanguages(language);
  FillPreviewFeatures();
}

void TOpenTypeDesignerPreview::FillLanguages(const std::string& aLanguage) {
  fFilling = true;
  const QString wanted = aLanguage.empty() ? cbOTLFLanguages->currentText() : QString::fromStdString(aLanguage);
  cbOTLFLanguages->clear();
  // Without a chosen script there are no languages to list, so "Auto" is the one item.
  if (cbOTLFScripts->currentIndex() <= 0) {
    cbOTLFLanguages->addItem(QString::fromLatin1(kAuto));
    cbOTLFLanguages->setCurrentIndex(0);
  } else if (TOpenTypeFeatureScript* script =
                 fFeatureSet.Scripts().FindByDisplayName(cbOTLFScripts->currentText().toStdString())) {
    // The default language goes in first, so where the script has one, it is also the fallback at
    // index 0 when the wanted name is not found.
    if (TOpenTypeFeatureLanguage* language = script->DefaultLanguage())
      cbOTLFLanguages->addItem(QString::fromStdString(language->DisplayName()));
    for (int32_t i = 0; i < script->Languages().Count(); ++i)
      cbOTLFLanguages->addItem(QString::fromStdString(script->Languages().Get(i)->DisplayName()));
    const int found = cbOTLFLanguages->findText(wanted);
    if (found >= 0)
      cbOTLFLanguages->setCurrentIndex(found);
    else if (cbOTLFLanguages->count() > 0)
      cbOTLFLanguages->setCurrentIndex(0);
  }
  // The box is empty when the script is not found or has no languages. SelectedScriptLanguage then
  // passes an empty language name.
  cbOTLFLanguages->setEnabled(cbOTLFLanguages->count() > 0);
  fFilling = false;
}

// Rebuilds the list from the shared tags and the layout mode, never the other way round. fFilling
// is up throughout, because setting check marks on listed items would otherwise run FeatureChecked
// and overwrite the tags halfway.
void TOpenTypeDesignerPreview::FillPreviewFeatures() {
  fFilling = true;
  clbFeatures->clear();
  auto* shaper = new QListWidgetItem(QString::fromLatin1(kShaper));
  shaper->setFlags(shaper->flags() | Qt::ItemIsUserCheckable);
  shaper->setCheckState(fSettings.OpenTypeDesignerLayoutMode ? Qt::Checked : Qt::Unchecked);
  clbFeatures->addItem(shaper);
  const TOpenTypeFeatureTagRecList* tags = GlobalTags();
  TOpenTypeFeatureList& features = fFeatureSet.Features();
  std::vector<QListWidgetItem*> items;
  for (int32_t i = 0; i < features.Count(); ++i) {
    TOpenTypeFeature* feature = features.Get(i);
    const QString tag = QString::fromStdString(FeatureTagToString(feature->Tag()));
    // Several features can carry the same tag, for example for different languages. The first one
    // gets the item and stands for the rest, which is enough because ticking works by tag.
    if (std::any_of(items.begin(), items.end(), [&](QListWidgetItem* aItem) { return aItem->text() == tag; }))
      continue;
    auto* item = new QListWidgetItem(tag);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(kFeatureRole, QVariant::fromValue(reinterpret_cast<quintptr>(feature)));
    item->setCheckState(tags && tags->Contains(feature->Tag()) ? Qt::Checked : Qt::Unchecked);
    items.push_back(item);
  }
  // The list is sorted by tag ("_shaper" sorts before the letters anyway).
  std::stable_sort(items.begin(), items.end(),
                   [](QListWidgetItem* a, QListWidgetItem* b) { return a->text() < b->text(); });
  for (QListWidgetItem* item : items) clbFeatures->addItem(item);
  FitFeatureColumns();
  fFilling = false;
}

void TOpenTypeDesignerPreview::FitFeatureColumns() {
  // A column is at least 70 pixels wide at 96 ppi, scaled with the resolution, and the columns
  // then share the full width. A list 260 wide gets 260 / 70 = 3 columns of 86 at 96 ppi, and at
  // 144 ppi 260 / 105 = 2 columns of 130.
  const int column = std::max(1, 70 * PPI() / 96);
  const int columns = std::max(1, clbFeatures->width() / column);
  clbFeatures->setGridSize(QSize(clbFeatures->width() / columns, clbFeatures->fontMetrics().height() + 4));
}

void TOpenTypeDesignerPreview::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  FitFeatureColumns();
}

TScriptLanguageInfo TOpenTypeDesignerPreview::SelectedScriptLanguage() const {
  return GetScriptLanguageInfo(fFeatureSet, cbOTLFScripts->currentIndex(),
                               cbOTLFScripts->currentText().toStdString(),
                               cbOTLFLanguages->currentIndex() >= 0 ? cbOTLFLanguages->currentText().toStdString()
                                                                    : std::string());
}

void TOpenTypeDesignerPreview::FeatureChoiceChosen(int aIndex) {
  // Of the five choices, "Default" alone switches to the shaping engine; the others, "Custom"
  // included, switch to the basic mode.
  fSettings.OpenTypeDesignerLayoutMode = aIndex == fcDefault;
  if (TOpenTypeFeatureTagRecList* tags = GlobalTags()) {
    // Each preset clears the list first, so it replaces the earlier tags instead of adding to
    // them. "Custom" keeps the tags as they are. FillPreviewFeatures then brings the check marks
    // in line.
    switch (aIndex) {
      case fcDefault: tags->Clear(); tags->AddDefaultFeatures(); break;
      case fcKerning: tags->Clear(); tags->AddKernFeature(); break;
      case fcNone: tags->Clear(); break;
      case fcAllKnown: tags->Clear(); tags->AddAllKnownFeatures(); break;
      default: break;
    }
  }
  FillPreviewFeatures();
  RefreshPreview(true, true);
}

void TOpenTypeDesignerPreview::FeatureChecked(QListWidgetItem*) {
  if (fFilling) return;
  {
    const QSignalBlocker block(cbFeatures);
    cbFeatures->setCurrentIndex(fcCustom);
  }
  if (TOpenTypeFeatureTagRecList* tags = GlobalTags()) {
    // The tags are collected again from the ticked items, so tags without an item here, such as
    // those "All Known" brought in for features the font lacks, drop out at the first manual tick.
    tags->Clear();
    for (int i = 0; i < clbFeatures->count(); ++i) {
      QListWidgetItem& item = *clbFeatures->item(i);
      if (item.checkState() != Qt::Checked) continue;
      if (TOpenTypeFeature* feature = ItemFeature(item)) tags->Add(feature->Tag());
    }
  }
  const auto shaper = clbFeatures->findItems(QString::fromLatin1(kShaper), Qt::MatchExactly);
  fSettings.OpenTypeDesignerLayoutMode = !shaper.isEmpty() && shaper[0]->checkState() == Qt::Checked;
  RefreshPreview(true, true);
}

void TOpenTypeDesignerPreview::SetLayoutMode(bool aShapingEngine) {
  fSettings.OpenTypeDesignerLayoutMode = aShapingEngine;
  // Needed to bring the "_shaper" check mark in line with the new mode; the feature tags stay
  // unchanged.
  FillPreviewFeatures();
  RefreshPreview(true, true);
}

// ---------------------------------------------------------------- shaping and drawing

void TOpenTypeDesignerPreview::ShapeRun(TGlyphRun& aRun, bool aBreakpointEnabled) {
  ++fShapeCount;
  // Comes before the run is cleared, so that a listener can let go of trace items it holds from
  // the previous shaping.
  if (OnReleaseRun) OnReleaseRun(aRun);
  aRun.ClearAndInit(aBreakpointEnabled);
  const TScriptLanguageInfo info = SelectedScriptLanguage();
  if (info.Script) aRun.SetDefaultScript(info.Script->Tag().Signature);
  // A failure is absorbed here and leaves a cleared run. DrawComplete therefore carries on and
  // paints an empty picture instead of leaving the previous one standing.
  try {
    aRun.AddText(edPreviewText->currentText().toStdString(), nullptr, fLayer.Layer());
    aRun.AddMissingCharsToDebug();
    aRun.Prepare(kShapingTimeout);
    ShapePreviewRun(fFeatureSet, aRun, info, GlobalTags(), seAlternates->value() - 1,
                    fSettings.OpenTypeDesignerLayoutMode);
  } catch (const std::exception&) {
    // The time limit, a trace too large or a damaged lookup: no picture.
    aRun.ClearAndInit(aBreakpointEnabled);
  }
}

void TOpenTypeDesignerPreview::RefreshPreview(bool aComplete, bool aBreakpoint) {
  // A refresh asked for before Initialize, during drawing or at shutdown is dropped, not queued.
  if (!fReady || fDrawing || QApplication::closingDown()) return;
  // Also skips the breakpoint run, so while the picture has no area neither callback is called.
  if (pbPreview->width() <= 0 || pbPreview->height() <= 0) return;
  try {
    if (aComplete) DrawComplete();
    if (aBreakpoint) {
      ShapeRun(*fGlyphRunBreakpoint, true);
      if (OnBreakpointRun) OnBreakpointRun(*fGlyphRunBreakpoint);
    }
  } catch (const std::exception& e) {
    // DrawComplete lowers the flag only when it reaches its end. Left up after an exception, it
    // would make every later refresh return at once.
    fDrawing = false;
    TExceptionHandler::HandleException(e);
  }
}

void TOpenTypeDesignerPreview::DrawComplete() {
  fDrawing = true;
  const int ppi = PPI();
  const int size = PreviewSize();
  TOutlineDrawOptions options;
  if (InitOutlineDrawOptions)
    InitOutlineDrawOptions(options, ppi);
  else
    fFont.InitOutlineDrawOptions(options, ppi, fSettings.GlyphDrawMode, TGlyphOutlineMode::gomFMX_Winding, true,
                                 false);
  uint32_t background = 0xFFFFFFFFu;
  uint32_t foreground = 0xFF000000u;
  if (!fSettings.ForceLightGlyphBackground) {
    background = OpaqueARGB(pbPreview->palette().color(QPalette::Base));
    foreground = OpaqueARGB(pbPreview->palette().color(QPalette::WindowText));
  }
  options.LineColor = foreground;
  options.FillColor = foreground;
  options.FillOutline = true;
  options.DrawLine = false;
  options.FillBackground = true;
  options.BackgroundColor = background;
  TPreviewColors colors;
  InitPreviewColors(colors);
  colors.TextColor = foreground;

  const TPreviewMargins margins = PreviewMargins(size, ppi);
  const int width = pbPreview->width();
  const int height = pbPreview->height();
  const TRect rect{margins.Horizontal, 0, width - margins.Horizontal, height - margins.Vertical};
  const TPointF origin{static_cast<float>(margins.Horizontal), static_cast<float>(margins.Vertical)};
  // Kept at 1 or more because the scale divides by it.
  const int upm = std::max(1, static_cast<int>(fFont.GlobalMetrics().fUnitsPerEm));
  // Pixels per font unit, a point being 1/72 inch. Size 32 at 96 ppi with 1000 units per em gives
  // 3072 / 72000, about 0.0427, so one em is some 43 pixels high.
  const double scale = static_cast<double>(size) * ppi / (72.0 * upm);

  TGlyphRun& run = *fGlyphRunComplete;
  // The run is shaped again for each picture, even after mere scrolling, so its positions start
  // unscrolled before the offset is applied below.
  ShapeRun(run, false);
  TBaseLayer* layer = fLayer.Layer() ? fLayer.Layer() : fFont.FontMasters().DefaultMaster();
  std::unique_ptr<TMetricsInstance> metrics = fFont.FontMasters().MetricsNeeded(layer);
  run.CalcPositions(rect, scale, origin, false, true, TWritingMode::wmHorizontalTB, metrics->Metrics(), true, false,
                    options.GlyphDrawMode);
  const int lineHeight = static_cast<int>(RoundToInt(fFont.GetSafeLineHeight(metrics->Metrics()) * scale));
  metrics.reset();
  const TPreviewScrollRange range = PreviewScrollRange(run.LineCount(), lineHeight, height, margins.Vertical);
  {
    const QSignalBlocker block(sbPreview);
    // The computed maximum includes the visible page, while a Qt scroll bar's maximum is the last
    // top position. From 0 to 999 with a page of 400, the bar ends at 999 - 400 + 1 = 600. The
    // outer max keeps the range valid when the page is larger than the content.
    sbPreview->setRange(range.Min, std::max(range.Min, range.Max - range.PageSize + 1));
    sbPreview->setPageStep(std::max(1, range.PageSize));
    sbPreview->setSingleStep(std::max(1, range.SmallChange));
    sbPreview->setEnabled(range.Enabled);
  }
  // Read after setRange, which has already pulled the value into the new range. Moving the run
  // itself, not just the picture, keeps GlyphAtPos in step with what is seen under the mouse.
  if (range.Enabled) run.Scroll(0, -sbPreview->value());
  QImage image(pbPreview->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromRgba(background));
  DrawGlyphLinesOnBitmap(image, run, nullptr, scale, options, colors);
  std::string output;
  for (int32_t s = 0; s < run.Count(); ++s) {
    TScriptSegment& segment = *run.Items(s);
    // Each name gets a leading slash and no other separator, as in "/A/B", across all segments and
    // including glyphs scrolled out of view.
    for (int32_t g = 0; g < segment.Count(); ++g) output += "/" + segment.Items(g)->GlyphName();
  }
  pbPreview->SetImage(std::move(image));
  edPreviewOutput->setText(QString::fromStdString(output));
  ++fRefreshCount;
  // Lowered before the callback, so a refresh requested from there is carried out and not dropped.
  fDrawing = false;
  if (OnCompleteRun) OnCompleteRun(run);
}

// Both runs get the index, but only the breakpoint run is shaped again, since the drawn one is
// shaped with breakpoints disabled.
void TOpenTypeDesignerPreview::SetBreakPoint(int32_t aIndex) {
  fGlyphRunComplete->SetBreakPoint(aIndex);
  fGlyphRunBreakpoint->SetBreakPoint(aIndex);
  RefreshPreview(false, true);
}

std::string TOpenTypeDesignerPreview::InputAsText() const {
  // A separate run that gets the text but is never shaped, so the result reflects the input before
  // any substitution and the two displayed runs stay untouched.
  TGlyphRun run(&fFont);
  run.AddText(edPreviewText->currentText().toStdString(), nullptr, fLayer.Layer());
  return run.ToText();
}

// ---------------------------------------------------------------- mouse and wheel

void TOpenTypeDesignerPreview::MouseDown(QMouseEvent& aEvent) {
  // The wheel then reaches the picture, whatever had the focus.
  if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
  pbPreview->setFocus();
  // Any button moves the focus; only the left one goes on to the trace.
  if (aEvent.button() != Qt::LeftButton) return;
  const QPointF pos = aEvent.position();
  TGlyphPositioning* glyph = fGlyphRunComplete->GlyphAtPos(pos.x(), pos.y(), true);
  // A glyph without a recorded action has no place in the trace to jump to.
  if (!glyph || !glyph->LastAction()) return;
  if (OnGoToTraceItem) OnGoToTraceItem(glyph->LastAction());
}

void TOpenTypeDesignerPreview::MouseMove(QMouseEvent& aEvent) {
  const QPointF pos = aEvent.position();
  TGlyphPositioning* glyph = fGlyphRunComplete->GlyphAtPos(pos.x(), pos.y(), true);
  // The hand marks the glyphs for which a click leads into the trace, by the same test as in
  // MouseDown.
  pbPreview->setCursor(glyph && glyph->LastAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const QString hint = glyph ? QString::fromStdString(glyph->GlyphName()) : QString();
  // Acting only on a change keeps the tip from being hidden at each small move within one glyph.
  // Off the glyphs the hint is empty, which removes the tip.
  if (hint != pbPreview->toolTip()) {
    QToolTip::hideText();
    pbPreview->setToolTip(hint);
  }
}

void TOpenTypeDesignerPreview::ClampScrollPosition(int aPosition) {
  // The redraw follows from valueChanged. At either end of the range the value stays the same and
  // nothing is drawn.
  sbPreview->setValue(std::clamp(aPosition, sbPreview->minimum(), sbPreview->maximum()));
}

bool TOpenTypeDesignerPreview::Wheel(QWheelEvent& aEvent) {
  // False tells the paint box that the turn was not used here.
  if (aEvent.modifiers().testFlag(Qt::ControlModifier)) return false;
  // One turn moves a third of the visible page, however large the reported angle: a page step of
  // 300 gives 100. The lower bound keeps a tiny page from giving no movement.
  const int step = std::max(1, sbPreview->pageStep() / 3);
  const int delta = aEvent.angleDelta().y();
  // A purely horizontal turn is consumed without scrolling; otherwise it would count as an upward
  // step below.
  if (delta == 0) return true;
  ClampScrollPosition(sbPreview->value() + (delta < 0 ? step : -step));
  return true;
}

}  // namespace vc
