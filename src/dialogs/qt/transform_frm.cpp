/*
 * Runs the dialog in which the user composes a script of transform features and edits their
 * settings. The slot set by InstallTransformForm fills the inputs, calls Initialize, shows the
 * dialog and, after OK, calls Finalize and returns the script with its range. Features live in
 * fTransformProgram, and lbProgram shows them in the same order. Features of one kind share a
 * settings page, so fActiveTransformFeature and fListBoxIndex remember whose values the page
 * holds. SelectEntry stores the page into that feature before ShowPage loads the next, and
 * fFillingList mutes the list's signal while code changes its rows.
 */
#include "dialogs/qt/transform_frm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs/qt/dialog_buttons.h"
#include "document/document_forms.h"
#include "fontdata/character_selection.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_metrics.h"
#include "tools/transform_features_outline.h"
#include "tools/transform_program.h"

namespace vc {

// These texts are looked up by their key at the moment of use. TranslateSnippetFmt fills the %d
// and %s places, so a changed text needs the same places as the arguments passed by its caller.
const TSnippetRec TransformClearScript{"Transform.ClearScript", "Are you sure you want to clear this script?"};
const TSnippetRec TransformNoGlyphNameMatch{"Transform.NoGlyphNameMatch",
                                            "None of the glyph names match with the font. None will be selected."};
const TSnippetRec TransformFoundGlyphs{"Transform.FoundGlyphs", "The number of found glyphs is %d"};
const TSnippetRec TransformAllGlyphNamesExist{"Transform.AllGlyphNamesExist",
                                              "All of the glyph names already exist in the font. None will be added."};
const TSnippetRec TransformNewGlyphNames{"Transform.NewGlyphNames", "The number of new glyph names is %d"};
const TSnippetRec TransformCharacterCount{"Transform.CharacterCount", "Number of characters: %d"};
const TSnippetRec TransformScriptLabel{"Transform.ScriptLabel", "Script (%s)"};

namespace {

// Finalize writes the script under this name and the next Initialize reads it back, so the dialog
// opens with the last accepted script.
const char* const kStoredProgramName = "CurrentTransformProgram.xml";
const char* const kNoSettings = "<No Settings>";

void RegisterTransformFormTexts() {
  // The constructor calls this for every dialog, and call_once makes the registration happen a
  // single time per process.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterTransformCaptions();
    for (const TSnippetRec* s : {&TransformClearScript, &TransformNoGlyphNameMatch, &TransformFoundGlyphs,
                                 &TransformAllGlyphNamesExist, &TransformNewGlyphNames, &TransformCharacterCount,
                                 &TransformScriptLabel})
      RegisterSnippet(*s);
  });
}

// The settings page of each kind 1 ... 29 (without the "ts").
const char* const kPageNames[30] = {"None",
                                    "GlyphOverrideRangeByCodepoints",
                                    "GlyphOverrideRangeByGlyphNames",
                                    "GlyphInsertGlyphs",
                                    "GlyphInsertCharacters",
                                    "GlyphCompleteComposites",
                                    "GlyphDecomposeComposite",
                                    "OutlinesPosition",
                                    "OutlinesMove",
                                    "OutlinesRotate",
                                    "OutlinesScale",
                                    "OutlinesMirror",
                                    "OutlinesSkew",
                                    "OutlinesOnOffCurve",
                                    "OutlinesOptimize",
                                    "OutlinesFixContourDirection",
                                    "OutlinesRound",
                                    "OutlinesJoinContours",
                                    "MetricsLeftSideBearing",
                                    "MetricsWidth",
                                    "MetricsBearings",
                                    "MetricsCenterGlyph",
                                    "EffectsItalic",
                                    "EffectsBold",
                                    "EffectsThin",
                                    "EffectsHollow",
                                    "EffectsInverse",
                                    "EffectsRandomMovePoints",
                                    "EffectsRandomOnOffCurve",
                                    "OtherComments"};

// The tree's groups and the kinds each offers, in tree order.
const std::vector<std::vector<int>> kTreeGroups = {
    {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12, 13, 17, 14, 15, 16}, {19, 20, 21}, {22, 23, 24, 25, 26, 27}, {29}};

// The index is both the button id in CornerGrid and the corner number stored in a feature, so the
// order must not change. Id 6 lands in row 6 / 3 = 2, column 6 % 3 = 0, which is LeftBottom.
const char* const kCornerNames[9] = {"LeftTop", "Top",        "RightTop", "Left",       "Middle",
                                     "Right",   "LeftBottom", "Bottom",   "RightBottom"};

// Returns the pointer with its own type, so a widget can be created, named and assigned to a typed
// field in one expression.
template <class T>
T* Named(T* aWidget, const QString& aName) {
  aWidget->setObjectName(aName);
  return aWidget;
}

QSpinBox* IntEdit(const QString& aName, int aMin, int aMax, QWidget* aParent) {
  auto* edit = Named(new QSpinBox(aParent), aName);
  edit->setRange(aMin, aMax);
  return edit;
}

QDoubleSpinBox* DecimalEdit(const QString& aName, double aMin, double aMax, QWidget* aParent) {
  auto* edit = Named(new QDoubleSpinBox(aParent), aName);
  // The decimals are set before the range because QDoubleSpinBox rounds its bounds and its value
  // to the decimals in force at the time.
  edit->setDecimals(4);
  edit->setRange(aMin, aMax);
  return edit;
}

QComboBox* ComboBox(const QString& aName, const QStringList& aItems, QWidget* aParent) {
  auto* box = Named(new QComboBox(aParent), aName);
  box->addItems(aItems);
  return box;
}

QCheckBox* CheckBox(const QString& aName, const char* aText, QWidget* aParent) {
  return Named(new QCheckBox(aText, aParent), aName);
}

// A 3 x 3 block of radio buttons, ids 0 ... 8 row by row; the middle is checked.
QButtonGroup* CornerGrid(const QString& aPrefix, QWidget* aPanel) {
  auto* group = new QButtonGroup(aPanel);
  group->setObjectName(aPrefix + "Corner");
  auto* grid = new QGridLayout(aPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 9; ++i) {
    auto* button = Named(new QRadioButton(aPanel), aPrefix + kCornerNames[i]);
    group->addButton(button, i);
    grid->addWidget(button, i / 3, i % 3);
  }
  // Checking the middle at once means checkedId gives a corner from 0 to 8, not the -1 of a group
  // with nothing checked.
  group->button(4)->setChecked(true);
  return group;
}

// lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Rounded(double aValue) { return static_cast<int32_t>(std::lround(aValue)); }

// A feature may hold a corner number that no button has. The group then returns null and the
// button checked before stays checked.
void CheckCorner(QButtonGroup& aGroup, int32_t aCorner) {
  if (QAbstractButton* button = aGroup.button(aCorner)) button->setChecked(true);
}

std::string Text(const QLineEdit& aEdit) { return aEdit.text().toStdString(); }
std::string Text(const QPlainTextEdit& aMemo) { return aMemo.toPlainText().toStdString(); }
void SetText(QLineEdit& aEdit, const std::string& aText) { aEdit.setText(QString::fromStdString(aText)); }
void SetText(QPlainTextEdit& aMemo, const std::string& aText) { aMemo.setPlainText(QString::fromStdString(aText)); }

// Splits at line feeds, trims each piece and drops the empty ones. For "A", an empty line and "B"
// the result is A and B. The loop also runs with start equal to the text's size, where substr is
// still valid and yields an empty piece, so an empty text gives an empty list.
std::vector<std::string> NonEmptyLines(const std::string& aText) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= aText.size()) {
    size_t end = aText.find('\n', start);
    if (end == std::string::npos) end = aText.size();
    const std::string line = Trim(aText.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void ShowInformation(const std::string& aMessage) {
  MessageDlgTranslated(aMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

}  // namespace

// ---------------------------------------------------------------- construction

TTransformForm::TTransformForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fTransformProgram(std::make_shared<TTransformProgram>()) {
  // The texts must be registered before BuildPages, which asks for the translated feature captions
  // to title the group boxes.
  RegisterTransformFormTexts();
  setObjectName("TransformForm");
  setWindowTitle("Transform Wizard");
  ApplySystemFont(*this, 0);

  // ---- range
  auto* gbTarget = Named(new QGroupBox(" Range ", this), "gbTarget");
  cbRangeGlyphs = ComboBox("cbRangeGlyphs", {"All", "Selected"}, gbTarget);
  cbRangeLayers = ComboBox("cbRangeLayers", {"Active Layer", "Visible Layers", "All Masters"}, gbTarget);
  auto* lblRangeGlyphs = Named(new QLabel("Glyphs", gbTarget), "lblRangeGlyphs");
  lblRangeGlyphs->setBuddy(cbRangeGlyphs);
  lblRangeLayers = Named(new QLabel("Layers", gbTarget), "lblRangeLayers");
  lblRangeLayers->setBuddy(cbRangeLayers);
  auto* targetLayout = new QHBoxLayout(gbTarget);
  targetLayout->addWidget(lblRangeGlyphs);
  targetLayout->addWidget(cbRangeGlyphs);
  targetLayout->addSpacing(16);
  targetLayout->addWidget(lblRangeLayers);
  targetLayout->addWidget(cbRangeLayers);
  targetLayout->addStretch(1);

  // ---- composition
  auto* gbCompose = Named(new QGroupBox(" Compose a Script ", this), "gbCompose");
  tvAvailableFeatures = Named(new QTreeWidget(gbCompose), "tvAvailableFeatures");
  tvAvailableFeatures->setHeaderHidden(true);
  tvAvailableFeatures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click on a feature adds it to the script, so it must not fold or unfold nodes as
  // well.
  tvAvailableFeatures->setExpandsOnDoubleClick(false);
  auto* lblAvailableFeatures = Named(new QLabel("Available Features", gbCompose), "lblAvailableFeatures");
  lblProgram = Named(new QLabel("Script", gbCompose), "lblProgram");
  lbProgram = Named(new QListWidget(gbCompose), "lbProgram");
  lbProgram->setAcceptDrops(true);
  lbProgram->viewport()->setAcceptDrops(true);
  // In an item view the viewport receives the drag and drop events, not the list itself. The
  // filter therefore sits on the viewport, and eventFilter handles dropped script files before the
  // list can treat them as items.
  lbProgram->viewport()->installEventFilter(this);
  lbProgram->setDragDropMode(QAbstractItemView::DropOnly);

  const auto toolButton = [gbCompose](const char* aName, const char* aHint, const char* aText) {
    auto* button = Named(new QToolButton(gbCompose), aName);
    button->setToolTip(aHint);
    button->setText(aText);
    return button;
  };
  sbAdd = toolButton("sbAdd", "Add feature to script", ">");
  sbRemove = toolButton("sbRemove", "Remove feature from script", "<");
  sbMoveUp = toolButton("sbMoveUp", "Move feature up", "Up");
  sbMoveDown = toolButton("sbMoveDown", "Move feature down", "Down");
  sbLoad = toolButton("sbLoad", "Open script", "Open");
  sbSave = toolButton("sbSave", "Save script", "Save");
  sbClear = toolButton("sbClear", "Clear script", "Clear");
  // Without dm the buttons keep the short texts given above. The lists used here are those for 100
  // percent; showEvent brings in the lists for the real screen density through ReinitDPIAwareness.
  if (dm) {
    const TImageList& icons = dm->GetScaledIcons(100, true);
    const std::pair<QToolButton*, int> images[] = {
        {sbAdd, icons::kPlus},         {sbRemove, icons::kMinus}, {sbMoveUp, icons::kArrowUpBlue},
        {sbMoveDown, icons::kArrowDownBlue}, {sbLoad, icons::kOpen},   {sbSave, icons::kSave},
        {sbClear, icons::kDeleteRed}};
    for (const auto& [button, index] : images) {
      AssignImageList(*button, icons, index);
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  }
  auto* middleButtons = new QVBoxLayout;
  middleButtons->addStretch(1);
  middleButtons->addWidget(sbAdd);
  middleButtons->addWidget(sbRemove);
  middleButtons->addStretch(1);
  auto* rightButtons = new QVBoxLayout;
  for (QToolButton* button : {sbMoveUp, sbMoveDown, sbLoad, sbSave, sbClear}) rightButtons->addWidget(button);
  rightButtons->addStretch(1);
  auto* composeLayout = new QGridLayout(gbCompose);
  composeLayout->addWidget(lblAvailableFeatures, 0, 0);
  composeLayout->addWidget(lblProgram, 0, 2);
  composeLayout->addWidget(tvAvailableFeatures, 1, 0);
  composeLayout->addLayout(middleButtons, 1, 1);
  composeLayout->addWidget(lbProgram, 1, 2);
  composeLayout->addLayout(rightButtons, 1, 3);
  composeLayout->setColumnStretch(0, 1);
  composeLayout->setColumnStretch(2, 1);

  // ---- settings pages
  pcFeatureSettings = Named(new QStackedWidget(this), "pcFeatureSettings");
  // The pages need the stack as their parent, so it is created first. After this call the controls
  // that StorePage, ShowPage and UpdateDependentControls read all exist.
  BuildPages();

  OpenDialog = Named(new QFileDialog(this), "OpenDialog");
  SaveDialog = Named(new QFileDialog(this), "SaveDialog");
  // Both dialogs live as long as the form, so a name preselected in SaveDialog by a load is still
  // there when the user saves. The widget-based dialog is requested before the other properties
  // because options are meant to be set first.
  for (QFileDialog* dialog : {OpenDialog, SaveDialog}) {
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter("Transform Script Files (*.xml)");
    dialog->setDefaultSuffix("xml");
  }
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOk, btnCancel, btnHelp);
  btnOk->setObjectName("btnOk");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbTarget);
  layout->addWidget(gbCompose, 1);
  layout->addWidget(pcFeatureSettings);
  layout->addLayout(buttons);
  resize(640, 620);

  connect(tvAvailableFeatures, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(tvAvailableFeatures, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* aItem) {
    // AddOperation works from the current item, so the item that was double-clicked is made
    // current first. A group node has no parent and adds nothing.
    tvAvailableFeatures->setCurrentItem(aItem);
    AddOperation();
  });
  connect(lbProgram, &QListWidget::currentRowChanged, this, [this](int aRow) {
    // Two cases are skipped: row changes made by code, which calls SelectEntry itself when it is
    // done, and a signal for the row whose page is already shown. Otherwise the page still belongs
    // to the previous row at this point, and SelectEntry stores it there before it loads the new
    // one.
    if (fFillingList || aRow == fListBoxIndex) return;
    UpdateButtons();
    SelectEntry();
  });
  connect(lbProgram, &QListWidget::itemDoubleClicked, this, [this] { RemoveOperation(); });
  connect(sbAdd, &QToolButton::clicked, this, [this] { AddOperation(); });
  connect(sbRemove, &QToolButton::clicked, this, [this] { RemoveOperation(); });
  connect(sbMoveUp, &QToolButton::clicked, this, [this] { MoveOperation(-1); });
  connect(sbMoveDown, &QToolButton::clicked, this, [this] { MoveOperation(1); });
  connect(sbLoad, &QToolButton::clicked, this, [this] { LoadClick(); });
  connect(sbSave, &QToolButton::clicked, this, [this] { SaveClick(); });
  connect(sbClear, &QToolButton::clicked, this, [this] { ClearClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
}

TTransformForm::~TTransformForm() = default;

void TTransformForm::BuildPages() {
  // All 30 pages are made up front, so that the stack index, the index in fPages and the feature
  // kind are the same number. Page 0 stays empty and is shown when no feature is selected. The
  // blocks below can then fill the pages in any order.
  for (int kind = 0; kind < 30; ++kind) {
    auto* page = Named(new QWidget(pcFeatureSettings), QString("ts") + kPageNames[kind]);
    fPages[kind] = page;
    pcFeatureSettings->addWidget(page);
  }
  tsNone = fPages[0];
  // A page's group box with a form layout, titled like its tree node.
  const auto group = [this](int aKind) {
    // Each kind gets one group box this way, as a page can take just one layout. Kind 18 has a
    // fixed title here in place of its caption.
    auto* box = Named(new QGroupBox(fPages[aKind]), QString("gb") + kPageNames[aKind]);
    box->setTitle(QString::fromStdString(aKind == 18 ? std::string(" Metrics - Left sidebearing point at x=0 ")
                                                     : " " + TransformFeatureCaption(aKind) + " "));
    auto* pageLayout = new QVBoxLayout(fPages[aKind]);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(box);
    return box;
  };
  const auto form = [](QGroupBox* aBox) { return new QFormLayout(aBox); };
  const auto validateButton = [](const QString& aName, QWidget* aParent) {
    return Named(new QPushButton("Validate", aParent), aName);
  };

  // 1, 4: code points.
  for (int kind : {1, 4}) {
    QGroupBox* box = group(kind);
    QFormLayout* rows = form(box);
    const QString name = kind == 1 ? "GlyphOverrideRange" : "GlyphInsertCharacters";
    auto* edit = Named(new QLineEdit(box), "ed" + name + "Characters");
    auto* validate = validateButton("btn" + name + "Validate", box);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(validate);
    rows->addRow("Code-point(s):", row);
    // The edit is captured as a pointer by value, so each button keeps its own field after the
    // loop variables are gone. The form is the context object, which ends the connection with the
    // form.
    connect(validate, &QPushButton::clicked, this, [this, edit] { ValidateCodepoints(*edit); });
    if (kind == 1) {
      edGlyphOverrideRangeCharacters = edit;
    } else {
      edGlyphInsertCharactersCharacters = edit;
      cbGlyphInsertCharactersOverrideRange = CheckBox(
          "cbGlyphInsertCharactersOverrideRange", "Apply subsequent features to the new characters (will override range)",
          box);
      rows->addRow(cbGlyphInsertCharactersOverrideRange);
    }
  }
  // 2, 3: glyph names.
  for (int kind : {2, 3}) {
    QGroupBox* box = group(kind);
    QFormLayout* rows = form(box);
    const QString name = kind == 2 ? "GlyphOverrideRangeGlyphNames" : "GlyphInsertGlyphsNames";
    auto* memo = Named(new QPlainTextEdit(box), "mm" + name);
    memo->setMaximumHeight(80);
    auto* validate = validateButton("btn" + name + "Validate", box);
    auto* row = new QHBoxLayout;
    row->addWidget(memo, 1);
    row->addWidget(validate, 0, Qt::AlignTop);
    rows->addRow("Glyph names:", row);
    // Kind 3 inserts new glyphs and kind 2 picks existing ones; the flag turns the check in
    // ValidateGlyphNames around accordingly.
    connect(validate, &QPushButton::clicked, this, [this, memo, kind] { ValidateGlyphNames(*memo, kind == 3); });
    if (kind == 2) {
      mmGlyphOverrideRangeGlyphNames = memo;
    } else {
      mmGlyphInsertGlyphsNames = memo;
      cbGlyphInsertGlyphsRanges = CheckBox("cbGlyphInsertGlyphsRanges", "Ranges", box);
      rows->addRow(cbGlyphInsertGlyphsRanges);
    }
  }
  // 5
  {
    QGroupBox* box = group(5);
    // StorePage writes the index of the chosen item into the feature, so the order of the items is
    // part of the script's meaning. New items belong at the end. The same holds for the other
    // combo boxes on these pages.
    cbCompleteCompositesMechanism = ComboBox(
        "cbCompleteCompositesMechanism", {"Auto", "Anchor Based", "Anchor Based Reposition", "Composite Data"}, box);
    form(box)->addRow("Mechanism:", cbCompleteCompositesMechanism);
  }
  // Pages without settings.
  for (int kind : {6, 14, 15, 16, 17, 18, 21, 26, 28}) {
    QGroupBox* box = group(kind);
    auto* label = Named(new QLabel(kNoSettings, box), QString("lbl") + kPageNames[kind] + "NoSettings");
    // The text is written in angle brackets. With automatic format detection a label could take it
    // for a markup tag and show nothing, so plain text is forced.
    label->setTextFormat(Qt::PlainText);
    (new QVBoxLayout(box))->addWidget(label);
  }
  // 7
  {
    QGroupBox* box = group(7);
    QFormLayout* rows = form(box);
    cbOutlinesPositionCoverage = ComboBox("cbOutlinesPositionCoverage", {"Full", "Horizontal", "Vertical"}, box);
    seOutlinesPositionHorizontal = IntEdit("seOutlinesPositionHorizontal", -32768, 32767, box);
    seOutlinesPositionVertical = IntEdit("seOutlinesPositionVertical", -32768, 32767, box);
    auto* grid = Named(new QWidget(box), "pnlOutlinesPositionCorner");
    OutlinesPositionCorner = CornerGrid("rbOutlinesPosition", grid);
    rows->addRow("Coverage:", cbOutlinesPositionCoverage);
    rows->addRow("Horizontal:", seOutlinesPositionHorizontal);
    rows->addRow("Vertical:", seOutlinesPositionVertical);
    rows->addRow("Map to corner or middle:", grid);
    // The signal is connected after the items went in. Adding the first item moves the index from
    // -1 to 0, and UpdateDependentControls reads combo boxes from several pages that do not exist
    // yet at this point. The other pages keep the same order for the same reason.
    connect(cbOutlinesPositionCoverage, &QComboBox::currentIndexChanged, this, [this] { UpdateDependentControls(); });
  }
  // 8
  {
    QGroupBox* box = group(8);
    QFormLayout* rows = form(box);
    seOutlinesMoveHorizontal = IntEdit("seOutlinesMoveHorizontal", -32768, 32767, box);
    seOutlinesMoveVertical = IntEdit("seOutlinesMoveVertical", -32768, 32767, box);
    rows->addRow("Horizontal:", seOutlinesMoveHorizontal);
    rows->addRow("Vertical:", seOutlinesMoveVertical);
  }
  // 9, 10, 12: the reference point below the page's own fields.
  const auto around = [this](QGroupBox* aBox, QFormLayout* aRows, const QString& aName, bool aContour,
                             TAroundControls& aControls) {
    // The index is stored as AroundType: 0 for the bearings, 1 for the glyph's corner, 2 for a
    // fixed point and 3 for the contour's corner. The contour choice is last because the scale
    // page alone offers it, which keeps 0 to 2 equal on the three pages.
    QStringList types{"Center of bearings", "Corner or middle of glyph", "Fixed Point"};
    if (aContour) types << "Corner or middle of contour";
    aControls.Type = ComboBox("cb" + aName + "AroundType", types, aBox);
    // The corner buttons and the position fields each sit in a panel of their own, so
    // UpdateDependentControls can switch a whole group on or off with one call.
    aControls.CornerPanel = Named(new QWidget(aBox), "pnl" + aName + "Corner");
    aControls.Corner = CornerGrid("rb" + aName, aControls.CornerPanel);
    aControls.FixedPanel = Named(new QWidget(aBox), "pnl" + aName + "FixedPoint");
    aControls.XPos = IntEdit("se" + aName + "XPos", -32768, 32767, aControls.FixedPanel);
    aControls.YPos = IntEdit("se" + aName + "YPos", -32768, 32767, aControls.FixedPanel);
    auto* fixed = new QFormLayout(aControls.FixedPanel);
    fixed->setContentsMargins(0, 0, 0, 0);
    fixed->addRow("X Position:", aControls.XPos);
    fixed->addRow("Y Position:", aControls.YPos);
    aRows->addRow("Around:", aControls.Type);
    auto* row = new QHBoxLayout;
    row->addWidget(aControls.CornerPanel);
    row->addSpacing(24);
    row->addWidget(aControls.FixedPanel, 1);
    aRows->addRow(row);
    connect(aControls.Type, &QComboBox::currentIndexChanged, this, [this] { UpdateDependentControls(); });
  };
  {
    QGroupBox* box = group(9);
    QFormLayout* rows = form(box);
    // The page shows the angle with the opposite sign to the stored one. StorePage and ShowPage
    // both negate it and have to be changed together.
    seOutlinesRotateAngle = DecimalEdit("seOutlinesRotateAngle", -360, 360, box);
    rows->addRow("Angle (degrees):", seOutlinesRotateAngle);
    around(box, rows, "OutlinesRotate", false, OutlinesRotateAround);
  }
  {
    QGroupBox* box = group(10);
    QFormLayout* rows = form(box);
    seOutlinesScaleHorizontal = DecimalEdit("seOutlinesScaleHorizontal", -1000, 1000, box);
    seOutlinesScaleVertical = DecimalEdit("seOutlinesScaleVertical", -1000, 1000, box);
    cbOutlinesScalePreserveBearings = CheckBox("cbOutlinesScalePreserveBearings", "Preserve side bearings", box);
    rows->addRow("Horizontal (%):", seOutlinesScaleHorizontal);
    rows->addRow("Vertical (%):", seOutlinesScaleVertical);
    rows->addRow(cbOutlinesScalePreserveBearings);
    around(box, rows, "OutlinesScale", true, OutlinesScaleAround);
  }
  // 11
  {
    QGroupBox* box = group(11);
    QFormLayout* rows = form(box);
    cbOutlinesMirrorHorizontal = CheckBox("cbOutlinesMirrorHorizontal", "Horizontal", box);
    cbOutlinesMirrorVertical = CheckBox("cbOutlinesMirrorVertical", "Vertical", box);
    cbOutlinesMirrorPreserveBearings = CheckBox("cbOutlinesMirrorPreserveBearings", "Preserve side bearings", box);
    for (QCheckBox* check : {cbOutlinesMirrorHorizontal, cbOutlinesMirrorVertical, cbOutlinesMirrorPreserveBearings})
      rows->addRow(check);
  }
  {
    QGroupBox* box = group(12);
    QFormLayout* rows = form(box);
    seOutlinesSkewHorizontal = DecimalEdit("seOutlinesSkewHorizontal", -1000, 1000, box);
    seOutlinesSkewVertical = DecimalEdit("seOutlinesSkewVertical", -1000, 1000, box);
    rows->addRow("Hor. (deg.):", seOutlinesSkewHorizontal);
    rows->addRow("Vert. (deg.):", seOutlinesSkewVertical);
    around(box, rows, "OutlinesSkew", false, OutlinesSkewAround);
  }
  // 13
  {
    QGroupBox* box = group(13);
    cbOutlinesOnOffCurveOnCurve = CheckBox("cbOutlinesOnOffCurveOnCurve", "On Curve", box);
    form(box)->addRow(cbOutlinesOnOffCurveOnCurve);
  }
  // 19
  {
    QGroupBox* box = group(19);
    QFormLayout* rows = form(box);
    cbMetricsWidthType =
        ComboBox("cbMetricsWidthType", {"Fixed value", "Increase by", "Decrease by", "Percentage"}, box);
    edMetricsWidthWidth = DecimalEdit("edMetricsWidthWidth", 0, 32767, box);
    // The first type, a fixed value, is counted in whole units. UpdateDependentControls raises the
    // decimals to 4 for Percentage and takes them back to 0 for the other types.
    edMetricsWidthWidth->setDecimals(0);
    cbMetricsWidthAdjust = ComboBox("cbMetricsWidthAdjust", {"Both Sides", "Left Side", "Right Side"}, box);
    rows->addRow("Change by:", cbMetricsWidthType);
    rows->addRow("Value:", edMetricsWidthWidth);
    rows->addRow("Adjust:", cbMetricsWidthAdjust);
    connect(cbMetricsWidthType, &QComboBox::currentIndexChanged, this, [this] { UpdateDependentControls(); });
  }
  // 20
  {
    QGroupBox* box = group(20);
    QFormLayout* rows = form(box);
    // Index 3, the entry that leaves a bearing alone, is tested by number in
    // UpdateDependentControls to disable the value beside it. Moving the entries would break that
    // test as well as stored scripts.
    const QStringList types{"Set To", "Increase By", "Decrease By", "Do  Nothing", "Percentage"};
    cbMetricsBearingsLeftType = ComboBox("cbMetricsBearingsLeftType", types, box);
    cbMetricsBearingsRightType = ComboBox("cbMetricsBearingsRightType", types, box);
    edMetricsBearingsLeft = IntEdit("edMetricsBearingsLeft", -32768, 32767, box);
    edMetricsBearingsRight = IntEdit("edMetricsBearingsRight", -32768, 32767, box);
    for (auto [type, value, caption] : {std::tuple{cbMetricsBearingsLeftType, edMetricsBearingsLeft, "Left Side Bearing:"},
                                        std::tuple{cbMetricsBearingsRightType, edMetricsBearingsRight,
                                                   "Right Side Bearing:"}}) {
      auto* row = new QHBoxLayout;
      row->addWidget(type);
      row->addWidget(value);
      rows->addRow(caption, row);
      connect(type, &QComboBox::currentIndexChanged, this, [this] { UpdateDependentControls(); });
    }
  }
  // 22
  {
    QGroupBox* box = group(22);
    QFormLayout* rows = form(box);
    seEffectsItalicAngle = DecimalEdit("seEffectsItalicAngle", -80, 80, box);
    cbEffectsItalicSetMetrics =
        CheckBox("cbEffectsItalicSetMetrics", "Set font subfamily and font design to italic", box);
    cbEffectsItalicPreserveBearings = CheckBox("cbEffectsItalicPreserveBearings", "Preserve side bearings", box);
    rows->addRow("Angle:", seEffectsItalicAngle);
    rows->addRow(cbEffectsItalicSetMetrics);
    rows->addRow(cbEffectsItalicPreserveBearings);
  }
  // 23, 24, 25
  for (auto [kind, name, controls] : {std::tuple{23, "Bold", &EffectsBold}, std::tuple{24, "Thin", &EffectsThin},
                                      std::tuple{25, "Hollow", &EffectsHollow}}) {
    QGroupBox* box = group(kind);
    QFormLayout* rows = form(box);
    const QString prefix = QString("Effects") + name;
    // controls points at the form's own EffectsBold, EffectsThin or EffectsHollow. Because the
    // three have the same shape, one pair of lambdas in StorePage and ShowPage can serve all these
    // pages.
    controls->Horizontal = IntEdit("se" + prefix + "Horizontal", 0, 65535, box);
    controls->Vertical = IntEdit("se" + prefix + "Vertical", 0, 65535, box);
    controls->PreserveBearings =
        CheckBox((kind == 24 ? "se" : "cb") + prefix + "PreserveBearings", "Preserve side bearings", box);
    rows->addRow("Horizontal:", controls->Horizontal);
    rows->addRow("Vertical:", controls->Vertical);
    rows->addRow(controls->PreserveBearings);
    if (kind == 23) {
      cbEffectsBoldSetMetrics = CheckBox("cbEffectsBoldSetMetrics", "Set font subfamily and font design to bold", box);
      // The box is hidden and gets no row in the layout, yet ShowPage still sets it and StorePage
      // still reads it. That way the flag of a loaded bold feature survives a visit to its page
      // instead of being reset.
      cbEffectsBoldSetMetrics->setVisible(false);
    }
  }
  // 27
  {
    QGroupBox* box = group(27);
    QFormLayout* rows = form(box);
    cbRandomMovePointsMoveType = ComboBox("cbRandomMovePointsMoveType", {"All", "On curve", "Off curve"}, box);
    seRandomMovePointsMaxHorizontal = IntEdit("seRandomMovePointsMaxHorizontal", 0, 32767, box);
    seRandomMovePointsMaxVertical = IntEdit("seRandomMovePointsMaxVertical", 0, 32767, box);
    rows->addRow("Move points:", cbRandomMovePointsMoveType);
    rows->addRow("Max hor:", seRandomMovePointsMaxHorizontal);
    rows->addRow("Max vert:", seRandomMovePointsMaxVertical);
  }
  // 29
  {
    QGroupBox* box = group(29);
    mmOtherCommentsContent = Named(new QPlainTextEdit(box), "mmOtherCommentsContent");
    mmOtherCommentsContent->setMaximumHeight(100);
    (new QVBoxLayout(box))->addWidget(mmOtherCommentsContent);
  }
  pcFeatureSettings->setCurrentWidget(tsNone);
}

// ---------------------------------------------------------------- use

void TTransformForm::Initialize() {
  // SelectedGlyphListCount and fFontContainer must be set before this call. With no glyph selected
  // the range is locked to All, so index 1 cannot come back from the dialog. With one or more
  // selected, Selected is the preset and All remains available.
  if (SelectedGlyphListCount > 0) {
    cbRangeGlyphs->setCurrentIndex(1);
  } else {
    cbRangeGlyphs->setCurrentIndex(0);
    cbRangeGlyphs->setEnabled(false);
  }
  if (!fFontContainer || !fFontContainer->IsVariable()) {
    // For a font that is not variable, or without a font, the layer choice is hidden. Its index
    // stays at 0, so GetTarget answers with the active layer.
    lblRangeLayers->setVisible(false);
    cbRangeLayers->setVisible(false);
  }
  pcFeatureSettings->setCurrentWidget(tsNone);
  BuildTree();
  // The buttons are set for an empty script first. LoadProgram updates them again when it
  // succeeds, but when there is no stored script or reading it throws, this state is the one that
  // stays.
  UpdateButtons();
  std::string path;
  if (TSystemUtils::GetDataPath("", kStoredProgramName, path, true)) {
    try {
      LoadProgram(path);
    } catch (const std::exception&) {
      // A damaged stored script starts the dialog empty.
    }
  }
}

// Group captions are counted from 1, so group index 0 asks for caption 1. The kind travels in the
// leaf's UserRole data, from which AddOperation creates the feature. Kinds 18 and 28 have a
// settings page but no leaf, so they cannot be added from the tree.
void TTransformForm::BuildTree() {
  tvAvailableFeatures->clear();
  for (size_t g = 0; g < kTreeGroups.size(); ++g) {
    auto* group = new QTreeWidgetItem(tvAvailableFeatures);
    group->setText(0, QString::fromStdString(TransformGroupCaption(static_cast<int>(g) + 1)));
    for (int kind : kTreeGroups[g]) {
      auto* item = new QTreeWidgetItem(group);
      item->setText(0, QString::fromStdString(TransformFeatureCaption(kind)));
      item->setData(0, Qt::UserRole, kind);
    }
  }
  tvAvailableFeatures->expandAll();
}

// Called after OK. SaveProgram runs SelectEntry once more, which is harmless here because OkClick
// has already stored the page.
void TTransformForm::Finalize() {
  try {
    std::string path;
    TSystemUtils::GetDataPath("", kStoredProgramName, path);
    SaveProgram(path);
  } catch (const std::exception&) {
    // The stored script is a convenience: a failure to write it is not reported.
  }
}

// Translates the position in cbRangeLayers, so the cases must follow the order of its items. The
// default covers index 0 as well as an empty selection of -1.
TSelectionTarget TTransformForm::GetTarget() const {
  switch (cbRangeLayers->currentIndex()) {
    case 1:
      return TSelectionTarget::stVisibleLayers;
    case 2:
      return TSelectionTarget::stAllLayers;
    default:
      return TSelectionTarget::stActiveLayer;
  }
}

// ---------------------------------------------------------------- the script list

void TTransformForm::UpdateButtons() {
  const QTreeWidgetItem* node = tvAvailableFeatures->currentItem();
  // Only leaves can be added, and a leaf is told from a group by having a parent. For the script,
  // no selection gives row -1, which disables removing and both moves. In a list of three, row 0
  // can go down but not up and row 2 up but not down.
  sbAdd->setEnabled(node && node->parent());
  const int row = lbProgram->currentRow();
  sbRemove->setEnabled(row >= 0);
  sbMoveUp->setEnabled(row > 0);
  sbMoveDown->setEnabled(row >= 0 && row < lbProgram->count() - 1);
  sbSave->setEnabled(fTransformProgram->Count() > 0);
}

// Moves the selection without running the handler of currentRowChanged. The caller must follow
// with SelectEntry, or the page keeps showing the former feature.
void TTransformForm::SetCurrentRow(int aRow) {
  fFillingList = true;
  lbProgram->setCurrentRow(aRow);
  fFillingList = false;
}

void TTransformForm::AddOperation() {
  const QTreeWidgetItem* node = tvAvailableFeatures->currentItem();
  if (!node || !node->parent()) return;
  std::unique_ptr<TBaseTransformFeature> feature =
      CreateTransformFeature(static_cast<TFeature>(node->data(0, Qt::UserRole).toInt()));
  if (!feature) return;
  // A new feature of this kind starts at index 0, the Auto entry of its combo box, whatever its
  // constructor chose.
  if (auto* composites = dynamic_cast<TTransformFeatureGlyphCompleteComposites*>(feature.get()))
    composites->Mechanism = 0;
  // The program takes over the feature and hands back a plain pointer for the label. Program and
  // list both append, so the row numbers of earlier features stay right. SelectEntry can then
  // still store the open page under the old fListBoxIndex before it shows the new one.
  TBaseTransformFeature* added = fTransformProgram->Add(std::move(feature));
  lbProgram->addItem(QString::fromStdString(added->ToShortString()));
  SetCurrentRow(lbProgram->count() - 1);
  UpdateButtons();
  SelectEntry();
}

void TTransformForm::RemoveOperation() {
  const int row = lbProgram->currentRow();
  if (row < 0) return;
  // Taking the item out moves the list's current row while the program still holds the removed
  // feature. If the handler ran now, it would look up features by row numbers that no longer
  // match.
  fFillingList = true;
  delete lbProgram->takeItem(row);
  // The row that moves up into the gap is selected, or the new last one. Removing row 2 of three
  // selects min(2, 1) = 1, and removing the sole row gives -1, which clears the selection.
  lbProgram->setCurrentRow(std::min(row, lbProgram->count() - 1));
  fFillingList = false;
  fTransformProgram->Remove(fTransformProgram->Get(row));
  // The removed feature is the one the page was showing. Without this reset, SelectEntry would
  // make StorePage write the page into a feature that has left the program.
  fActiveTransformFeature = nullptr;
  fListBoxIndex = lbProgram->currentRow();
  UpdateButtons();
  SelectEntry();
}

void TTransformForm::MoveOperation(int aDelta) {
  const int row = lbProgram->currentRow();
  const int to = row + aDelta;
  if (row < 0 || to < 0 || to >= lbProgram->count()) return;
  // The page and fActiveTransformFeature stay as they are, since the same feature remains
  // selected. Just its row changes, so fListBoxIndex must follow, or StorePage would later put the
  // new label on the neighbour's row.
  fTransformProgram->Move(row, to);
  fFillingList = true;
  QListWidgetItem* item = lbProgram->takeItem(row);
  lbProgram->insertItem(to, item);
  lbProgram->setCurrentRow(to);
  fFillingList = false;
  fListBoxIndex = to;
  UpdateButtons();
}

bool TTransformForm::SelectEntry() {
  const int row = lbProgram->currentRow();
  // With an empty list there is no feature to store into, so the page is dropped and the result
  // counts as success.
  if (row < 0) {
    fActiveTransformFeature = nullptr;
    pcFeatureSettings->setCurrentWidget(tsNone);
    return true;
  }
  // The order matters: ShowPage overwrites the shared controls and both fields that say whose page
  // it is, so the edits have to be stored first. Called with the row unchanged, this saves the
  // page and shows the stored values again. The result is false when a code-point text did not
  // parse.
  const bool stored = StorePage();
  ShowPage();
  return stored;
}

// ---------------------------------------------------------------- the pages

void TTransformForm::ShowPageOf(const TBaseTransformFeature* aFeature) {
  // Null counts as kind 0. That and a number outside the known kinds lead to the empty page, so
  // fPages is not read out of range.
  const int kind = aFeature ? static_cast<int>(aFeature->Feature()) : 0;
  pcFeatureSettings->setCurrentWidget(kind >= 1 && kind <= kTransformFeatureCount ? fPages[kind] : tsNone);
}

bool TTransformForm::StorePage() {
  TBaseTransformFeature* f = fActiveTransformFeature;
  // Nothing is being edited, as after a load, a removal or a clear, so there is nothing that could
  // fail.
  if (!f) return true;
  // Brings up the page being stored, so that an error message about a code-point text appears
  // while that text is in view.
  ShowPageOf(f);
  // Stores all four values, including those in a panel that is disabled for the chosen type. A
  // user who switches the type and back later finds the earlier corner and position again.
  const auto storeAround = [](const TAroundControls& aControls, TTransformFeatureAround& aFeature) {
    aFeature.AroundType = aControls.Type->currentIndex();
    aFeature.AroundCorner = aControls.Corner->checkedId();
    aFeature.AroundXPos = aControls.XPos->value();
    aFeature.AroundYPos = aControls.YPos->value();
  };
  const auto storeThickness = [](const TThicknessControls& aControls, TTransformFeatureEffectsThickness& aFeature) {
    aFeature.Horizontal = aControls.Horizontal->value();
    aFeature.Vertical = aControls.Vertical->value();
    aFeature.PreserveBearings = aControls.PreserveBearings->isChecked();
  };
  // A code-point text in notation 1, or none (after the message) when it does not parse.
  const auto characters = [](const QLineEdit& aEdit) -> std::optional<std::string> {
    // The optional keeps a text that failed apart from one that is valid but empty. Callers leave
    // the feature's former text alone when none comes back.
    try {
      return ConvertCharacterText(Text(aEdit));
    } catch (const std::exception& e) {
      ShowErrorMessage(e.what());
      return std::nullopt;
    }
  };
  bool stored = true;
  switch (f->Feature()) {
    case TFeature::fGlyphOverrideRangeByCodepoints: {
      const std::optional<std::string> text = characters(*edGlyphOverrideRangeCharacters);
      if (text) static_cast<TTransformFeatureGlyphOverrideRangeByCodepoints*>(f)->Characters = *text;
      stored = text.has_value();
      break;
    }
    case TFeature::fGlyphOverrideRangeByGlyphNames:
      static_cast<TTransformFeatureGlyphOverrideRangeByGlyphNames*>(f)->GlyphNames =
          Text(*mmGlyphOverrideRangeGlyphNames);
      break;
    case TFeature::fGlyphInsertGlyphs: {
      auto* g = static_cast<TTransformFeatureGlyphInsertGlyphs*>(f);
      g->GlyphNames = Text(*mmGlyphInsertGlyphsNames);
      g->Ranges = cbGlyphInsertGlyphsRanges->isChecked();
      break;
    }
    case TFeature::fGlyphInsertCharacters: {
      auto* g = static_cast<TTransformFeatureGlyphInsertCharacters*>(f);
      const std::optional<std::string> text = characters(*edGlyphInsertCharactersCharacters);
      if (text) g->Characters = *text;
      stored = text.has_value();
      // The check box is stored even when the text failed, so the false result concerns the text
      // alone.
      g->OverrideRange = cbGlyphInsertCharactersOverrideRange->isChecked();
      break;
    }
    case TFeature::fGlyphCompleteComposites:
      static_cast<TTransformFeatureGlyphCompleteComposites*>(f)->Mechanism =
          cbCompleteCompositesMechanism->currentIndex();
      break;
    case TFeature::fOutlinePosition: {
      auto* p = static_cast<TTransformFeatureOutlinePosition*>(f);
      p->Coverage = cbOutlinesPositionCoverage->currentIndex();
      p->Horizontal = seOutlinesPositionHorizontal->value();
      p->Vertical = seOutlinesPositionVertical->value();
      p->AroundCorner = OutlinesPositionCorner->checkedId();
      break;
    }
    case TFeature::fOutlineMove: {
      auto* m = static_cast<TTransformFeatureOutlineMove*>(f);
      m->Horizontal = seOutlinesMoveHorizontal->value();
      m->Vertical = seOutlinesMoveVertical->value();
      break;
    }
    case TFeature::fOutlineRotate: {
      auto* r = static_cast<TTransformFeatureOutlineRotate*>(f);
      // The sign is turned on the way in and out: 15 on the page is stored as -15, and ShowPage
      // displays 15 again. The italic angle below works the same way.
      r->Angle = -seOutlinesRotateAngle->value();
      storeAround(OutlinesRotateAround, *r);
      break;
    }
    case TFeature::fOutlineScale: {
      auto* s = static_cast<TTransformFeatureOutlineScale*>(f);
      s->Horizontal = seOutlinesScaleHorizontal->value();
      s->Vertical = seOutlinesScaleVertical->value();
      s->PreserveBearings = cbOutlinesScalePreserveBearings->isChecked();
      storeAround(OutlinesScaleAround, *s);
      break;
    }
    case TFeature::fOutlineMirror: {
      auto* m = static_cast<TTransformFeatureOutlineMirror*>(f);
      m->Horizontal = cbOutlinesMirrorHorizontal->isChecked();
      m->Vertical = cbOutlinesMirrorVertical->isChecked();
      m->PreserveBearings = cbOutlinesMirrorPreserveBearings->isChecked();
      break;
    }
    case TFeature::fOutlineSkew: {
      auto* s = static_cast<TTransformFeatureOutlineSkew*>(f);
      s->SetHorizontal(seOutlinesSkewHorizontal->value());
      s->SetVertical(seOutlinesSkewVertical->value());
      storeAround(OutlinesSkewAround, *s);
      break;
    }
    case TFeature::fOutlineOnOffCurve:
      static_cast<TTransformFeatureOutlineOnOffCurve*>(f)->OnCurve = cbOutlinesOnOffCurveOnCurve->isChecked();
      break;
    case TFeature::fMetricsWidth: {
      auto* w = static_cast<TTransformFeatureMetricsWidth*>(f);
      w->WidthType = cbMetricsWidthType->currentIndex();
      w->Width = Rounded(edMetricsWidthWidth->value());
      w->Adjust = cbMetricsWidthAdjust->currentIndex();
      break;
    }
    case TFeature::fMetricsBearings: {
      auto* b = static_cast<TTransformFeatureMetricsBearings*>(f);
      b->LeftSideType = cbMetricsBearingsLeftType->currentIndex();
      b->RightSideType = cbMetricsBearingsRightType->currentIndex();
      b->LeftSideValue = edMetricsBearingsLeft->value();
      b->RightSideValue = edMetricsBearingsRight->value();
      break;
    }
    case TFeature::fEffectsItalic: {
      auto* i = static_cast<TTransformFeatureEffectsItalic*>(f);
      i->Angle = -seEffectsItalicAngle->value();
      i->UpdateMetrics = cbEffectsItalicSetMetrics->isChecked();
      i->PreserveBearings = cbEffectsItalicPreserveBearings->isChecked();
      break;
    }
    case TFeature::fEffectsBold: {
      auto* b = static_cast<TTransformFeatureEffectsBold*>(f);
      storeThickness(EffectsBold, *b);
      b->UpdateMetrics = cbEffectsBoldSetMetrics->isChecked();
      break;
    }
    case TFeature::fEffectsThin:
      // Thin and Hollow are reached through the base class they share with Bold, because the three
      // values of that class are all their pages edit. Bold has one more field and is cast to its
      // own type.
      storeThickness(EffectsThin, *static_cast<TTransformFeatureEffectsThickness*>(f));
      break;
    case TFeature::fEffectsHollow:
      storeThickness(EffectsHollow, *static_cast<TTransformFeatureEffectsThickness*>(f));
      break;
    case TFeature::fEffectsRandomPointMovement: {
      auto* r = static_cast<TTransformFeatureEffectsRandomMovePoints*>(f);
      r->MoveType = cbRandomMovePointsMoveType->currentIndex();
      r->MaxHorizontal = seRandomMovePointsMaxHorizontal->value();
      r->MaxVertical = seRandomMovePointsMaxVertical->value();
      break;
    }
    case TFeature::fOtherComments:
      static_cast<TTransformFeatureOtherComments*>(f)->Content = Text(*mmOtherCommentsContent);
      break;
    // Kinds whose page has no settings end here; their label is still refreshed below.
    default:
      break;
  }
  // The label may depend on the settings just stored, so it is made anew. The row must be
  // fListBoxIndex: when the user has clicked another row, currentRow already names the new one. An
  // index without a row yields null and is skipped.
  if (QListWidgetItem* item = lbProgram->item(fListBoxIndex))
    item->setText(QString::fromStdString(f->ToShortString()));
  return stored;
}

void TTransformForm::ShowPage() {
  // Row and feature are taken over together, since StorePage later uses the pair to find its
  // target and its label. From here on the controls belong to the new feature.
  fListBoxIndex = lbProgram->currentRow();
  TBaseTransformFeature* f = fListBoxIndex >= 0 ? fTransformProgram->Get(fListBoxIndex) : nullptr;
  fActiveTransformFeature = f;
  ShowPageOf(f);
  if (!f) return;
  const auto showAround = [](TAroundControls& aControls, const TTransformFeatureAround& aFeature) {
    // The combo box is connected, so a changed type already runs UpdateDependentControls here. The
    // spin boxes limit a stored position to -32768 ... 32767, and leaving the page stores the
    // limited number.
    aControls.Type->setCurrentIndex(aFeature.AroundType);
    CheckCorner(*aControls.Corner, aFeature.AroundCorner);
    aControls.XPos->setValue(aFeature.AroundXPos);
    aControls.YPos->setValue(aFeature.AroundYPos);
  };
  const auto showThickness = [](TThicknessControls& aControls, const TTransformFeatureEffectsThickness& aFeature) {
    aControls.Horizontal->setValue(aFeature.Horizontal);
    aControls.Vertical->setValue(aFeature.Vertical);
    aControls.PreserveBearings->setChecked(aFeature.PreserveBearings);
  };
  // A stored code-point text in the user's notation (as stored when it does not parse).
  const auto characters = [](const std::string& aText) {
    try {
      return ConvertCharacterTextBack(aText);
    } catch (const std::exception&) {
      return aText;
    }
  };
  switch (f->Feature()) {
    case TFeature::fGlyphOverrideRangeByCodepoints:
      SetText(*edGlyphOverrideRangeCharacters,
              characters(static_cast<TTransformFeatureGlyphOverrideRangeByCodepoints*>(f)->Characters));
      break;
    case TFeature::fGlyphOverrideRangeByGlyphNames:
      SetText(*mmGlyphOverrideRangeGlyphNames,
              static_cast<TTransformFeatureGlyphOverrideRangeByGlyphNames*>(f)->GlyphNames);
      break;
    case TFeature::fGlyphInsertGlyphs: {
      const auto* g = static_cast<TTransformFeatureGlyphInsertGlyphs*>(f);
      SetText(*mmGlyphInsertGlyphsNames, g->GlyphNames);
      cbGlyphInsertGlyphsRanges->setChecked(g->Ranges);
      break;
    }
    case TFeature::fGlyphInsertCharacters: {
      const auto* g = static_cast<TTransformFeatureGlyphInsertCharacters*>(f);
      SetText(*edGlyphInsertCharactersCharacters, characters(g->Characters));
      cbGlyphInsertCharactersOverrideRange->setChecked(g->OverrideRange);
      break;
    }
    case TFeature::fGlyphCompleteComposites:
      cbCompleteCompositesMechanism->setCurrentIndex(
          static_cast<TTransformFeatureGlyphCompleteComposites*>(f)->Mechanism);
      break;
    case TFeature::fOutlinePosition: {
      const auto* p = static_cast<TTransformFeatureOutlinePosition*>(f);
      cbOutlinesPositionCoverage->setCurrentIndex(p->Coverage);
      seOutlinesPositionHorizontal->setValue(p->Horizontal);
      seOutlinesPositionVertical->setValue(p->Vertical);
      CheckCorner(*OutlinesPositionCorner, p->AroundCorner);
      break;
    }
    case TFeature::fOutlineMove: {
      const auto* m = static_cast<TTransformFeatureOutlineMove*>(f);
      seOutlinesMoveHorizontal->setValue(m->Horizontal);
      seOutlinesMoveVertical->setValue(m->Vertical);
      break;
    }
    case TFeature::fOutlineRotate: {
      const auto* r = static_cast<TTransformFeatureOutlineRotate*>(f);
      seOutlinesRotateAngle->setValue(-r->Angle);
      showAround(OutlinesRotateAround, *r);
      break;
    }
    case TFeature::fOutlineScale: {
      const auto* s = static_cast<TTransformFeatureOutlineScale*>(f);
      seOutlinesScaleHorizontal->setValue(s->Horizontal);
      seOutlinesScaleVertical->setValue(s->Vertical);
      cbOutlinesScalePreserveBearings->setChecked(s->PreserveBearings);
      showAround(OutlinesScaleAround, *s);
      break;
    }
    case TFeature::fOutlineMirror: {
      const auto* m = static_cast<TTransformFeatureOutlineMirror*>(f);
      cbOutlinesMirrorHorizontal->setChecked(m->Horizontal);
      cbOutlinesMirrorVertical->setChecked(m->Vertical);
      cbOutlinesMirrorPreserveBearings->setChecked(m->PreserveBearings);
      break;
    }
    case TFeature::fOutlineSkew: {
      const auto* s = static_cast<TTransformFeatureOutlineSkew*>(f);
      seOutlinesSkewHorizontal->setValue(s->Horizontal());
      seOutlinesSkewVertical->setValue(s->Vertical());
      showAround(OutlinesSkewAround, *s);
      break;
    }
    case TFeature::fOutlineOnOffCurve:
      cbOutlinesOnOffCurveOnCurve->setChecked(static_cast<TTransformFeatureOutlineOnOffCurve*>(f)->OnCurve);
      break;
    case TFeature::fMetricsWidth: {
      const auto* w = static_cast<TTransformFeatureMetricsWidth*>(f);
      cbMetricsWidthType->setCurrentIndex(w->WidthType);
      // A decimal spin box rounds a new value to the decimals it has at that moment. The type sets
      // the decimals, so the type and this update have to come before the value.
      UpdateDependentControls();
      edMetricsWidthWidth->setValue(w->Width);
      cbMetricsWidthAdjust->setCurrentIndex(w->Adjust);
      break;
    }
    case TFeature::fMetricsBearings: {
      const auto* b = static_cast<TTransformFeatureMetricsBearings*>(f);
      cbMetricsBearingsLeftType->setCurrentIndex(b->LeftSideType);
      cbMetricsBearingsRightType->setCurrentIndex(b->RightSideType);
      edMetricsBearingsLeft->setValue(b->LeftSideValue);
      edMetricsBearingsRight->setValue(b->RightSideValue);
      break;
    }
    case TFeature::fEffectsItalic: {
      const auto* i = static_cast<TTransformFeatureEffectsItalic*>(f);
      seEffectsItalicAngle->setValue(-i->Angle);
      cbEffectsItalicSetMetrics->setChecked(i->UpdateMetrics);
      cbEffectsItalicPreserveBearings->setChecked(i->PreserveBearings);
      break;
    }
    case TFeature::fEffectsBold: {
      const auto* b = static_cast<TTransformFeatureEffectsBold*>(f);
      showThickness(EffectsBold, *b);
      cbEffectsBoldSetMetrics->setChecked(b->UpdateMetrics);
      break;
    }
    case TFeature::fEffectsThin:
      showThickness(EffectsThin, *static_cast<TTransformFeatureEffectsThickness*>(f));
      break;
    case TFeature::fEffectsHollow:
      showThickness(EffectsHollow, *static_cast<TTransformFeatureEffectsThickness*>(f));
      break;
    case TFeature::fEffectsRandomPointMovement: {
      const auto* r = static_cast<TTransformFeatureEffectsRandomMovePoints*>(f);
      cbRandomMovePointsMoveType->setCurrentIndex(r->MoveType);
      seRandomMovePointsMaxHorizontal->setValue(r->MaxHorizontal);
      seRandomMovePointsMaxVertical->setValue(r->MaxVertical);
      break;
    }
    case TFeature::fOtherComments:
      SetText(*mmOtherCommentsContent, static_cast<TTransformFeatureOtherComments*>(f)->Content);
      break;
    default:
      break;
  }
  // The combo boxes signal only a real change of index. For the first rotate feature with type 0
  // nothing fires, and the corner and position panels would stay enabled without this call.
  UpdateDependentControls();
}

// Works on the dependent controls of all pages, visible or not, from the indices of their combo
// boxes, so it can be called at any time after BuildPages. Coverage 0 leaves both position fields
// enabled, 1 just the horizontal and 2 just the vertical one.
void TTransformForm::UpdateDependentControls() {
  const int coverage = cbOutlinesPositionCoverage->currentIndex();
  seOutlinesPositionHorizontal->setEnabled(coverage != 2);
  seOutlinesPositionVertical->setEnabled(coverage != 1);
  for (TAroundControls* around : {&OutlinesRotateAround, &OutlinesScaleAround, &OutlinesSkewAround}) {
    // Types 1 and 3 both use a corner, of the glyph or of the contour, and type 2 uses the fixed
    // point. With type 0 both panels are disabled.
    const int type = around->Type->currentIndex();
    around->CornerPanel->setEnabled(type == 1 || type == 3);
    around->FixedPanel->setEnabled(type == 2);
  }
  edMetricsWidthWidth->setDecimals(cbMetricsWidthType->currentIndex() == 3 ? 4 : 0);
  edMetricsBearingsLeft->setEnabled(cbMetricsBearingsLeftType->currentIndex() != 3);
  edMetricsBearingsRight->setEnabled(cbMetricsBearingsRightType->currentIndex() != 3);
}

// ---------------------------------------------------------------- validation

void TTransformForm::ValidateCodepoints(QLineEdit& aEdit) {
  // Reads the field into a selection and writes it back without duplicates, so the number reported
  // matches what the field shows afterwards. A text that does not parse brings up its message and
  // stays as typed for correction. The feature itself is not touched until StorePage runs.
  TCharacterSelection selection;
  try {
    selection.AssignCharactersEx(Text(aEdit));
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return;
  }
  selection.RemoveDuplicates();
  SetText(aEdit, selection.ToStringEx(false));
  ShowInformation(TranslateSnippetFmt(TransformCharacterCount, {selection.Count()}));
}

void TTransformForm::ValidateGlyphNames(QPlainTextEdit& aMemo, bool aInsert) {
  if (!fFontContainer) return;
  std::vector<std::string> lines = NonEmptyLines(Text(aMemo));
  // The page that overrides the range accepts ranges at all times, while the insert page follows
  // its own check box.
  const bool ranges = !aInsert || cbGlyphInsertGlyphsRanges->isChecked();
  const int32_t count = fFontContainer->CheckGlyphDefinitions(lines, true, aInsert, ranges);
  std::string text;
  // The memo is rebuilt from the lines as they are after the check, joined by line feeds with none
  // at the end. Blank lines the user typed are therefore gone.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  SetText(aMemo, text);
  // The count means glyph names new to the font when inserting and names found in it otherwise, so
  // zero needs a different message in each case.
  if (count == 0)
    ShowInformation(TranslateSnippet(aInsert ? TransformAllGlyphNamesExist : TransformNoGlyphNameMatch));
  else
    ShowInformation(TranslateSnippetFmt(aInsert ? TransformNewGlyphNames : TransformFoundGlyphs, {count}));
}

// ---------------------------------------------------------------- files

void TTransformForm::LoadProgram(const std::string& aFileName) {
  // Read into a scratch script: a file that fails part way leaves the one
  // being edited, its list and its page as they were.
  auto loaded = std::make_shared<TTransformProgram>();
  loaded->LoadFromFile(aFileName);
  fTransformProgram = std::move(loaded);
  // The former program was let go by the assignment above, and the active feature belonged to it.
  // Both markers are reset before SelectEntry runs, so that StorePage returns at once instead of
  // writing the old page.
  fActiveTransformFeature = nullptr;
  fListBoxIndex = -1;
  pcFeatureSettings->setCurrentWidget(tsNone);
  // The program is complete before the list is filled. Muting the handler means the first row is
  // selected just once, by the explicit calls below.
  fFillingList = true;
  lbProgram->clear();
  for (int i = 0; i < fTransformProgram->Count(); ++i)
    lbProgram->addItem(QString::fromStdString(fTransformProgram->Get(i)->ToShortString()));
  fFillingList = false;
  if (fTransformProgram->Count() > 0) {
    SetCurrentRow(0);
    SelectEntry();
  }
  UpdateButtons();
}

void TTransformForm::SaveProgram(const std::string& aFileName) {
  // Edits on the open page reach the feature only when it is stored, so this brings the script up
  // to date before it is written. Exceptions from the write pass on to the caller: SaveClick shows
  // them and Finalize drops them.
  SelectEntry();
  fTransformProgram->SaveToFile(aFileName);
}

// Shared by the Open button and a dropped file. On failure the script, its label and the suggested
// save name all stay as they were.
void TTransformForm::LoadNamedFile(const QString& aFileName) {
  try {
    LoadProgram(aFileName.toStdString());
  } catch (const std::exception& e) {
    const std::string file = aFileName.toStdString();
    const std::string message = e.what();
    // rfind with position 0 tests whether the message already begins with the file name. "a.xml:
    // bad data" is shown as it is, and "bad data" becomes "a.xml: bad data".
    ShowErrorMessage(message.rfind(file, 0) == 0 ? message : file + ": " + message);
    return;
  }
  const QString name = QFileInfo(aFileName).fileName();
  // Offers the name of the loaded file for the next save.
  SaveDialog->selectFile(name);
  lblProgram->setText(QString::fromStdString(TranslateSnippetFmt(TransformScriptLabel, {name.toStdString()})));
}

void TTransformForm::LoadClick() {
  const QString folder = QString::fromStdString(fSettings.OpenDialogInitialDirTransform);
  // Open and Save share one remembered folder. It is applied only while it still exists; otherwise
  // the dialog stays where it was.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) OpenDialog->setDirectory(folder);
  OpenDialog->selectFile(QString());
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const QString file = OpenDialog->selectedFiles().first();
  // The folder is remembered before the file is read, so a script that fails to load still moves
  // the starting point. SaveClick remembers it only after a successful write.
  fSettings.OpenDialogInitialDirTransform = QFileInfo(file).absolutePath().toStdString();
  LoadNamedFile(file);
}

void TTransformForm::SaveClick() {
  const QString folder = QString::fromStdString(fSettings.OpenDialogInitialDirTransform);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) SaveDialog->setDirectory(folder);
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  const QString file = SaveDialog->selectedFiles().first();
  try {
    SaveProgram(file.toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return;
  }
  const QString name = QFileInfo(file).fileName();
  lblProgram->setText(QString::fromStdString(TranslateSnippetFmt(TransformScriptLabel, {name.toStdString()})));
  fSettings.OpenDialogInitialDirTransform = QFileInfo(file).absolutePath().toStdString();
  SaveDialog->selectFile(name);
}

void TTransformForm::ClearClick() {
  // Anything but Yes, including a closed message box, leaves the script alone.
  if (MessageDlgTranslated(TranslateSnippet(TransformClearScript), TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  SaveDialog->selectFile(QString());
  fTransformProgram->Clear();
  fFillingList = true;
  lbProgram->clear();
  fFillingList = false;
  // The features are gone with the program's Clear, so the pointer must be dropped before the page
  // can be stored again. SelectEntry then finds no row and shows the empty page.
  fActiveTransformFeature = nullptr;
  fListBoxIndex = -1;
  UpdateButtons();
  SelectEntry();
}

void TTransformForm::OkClick() {
  // A code-point text that does not parse keeps the dialog open; StorePage has already shown the
  // message. Otherwise the last edits are now in the program, which the slot reads after exec
  // returns mrOk.
  if (!SelectEntry()) return;
  done(mrOk);
}

bool TTransformForm::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == lbProgram->viewport()) {
    // Yields the paths of the local files in the dragged data and leaves out web addresses.
    // Missing data gives an empty list.
    const auto localFiles = [](const QMimeData* aData) {
      QStringList files;
      if (aData)
        for (const QUrl& url : aData->urls())
          if (url.isLocalFile()) files << url.toLocalFile();
      return files;
    };
    switch (aEvent->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so the one cast fits both events.
        auto* drag = static_cast<QDragMoveEvent*>(aEvent);
        if ((drag->possibleActions() & Qt::CopyAction) && !localFiles(drag->mimeData()).isEmpty()) {
          // The source may propose a move. Setting the copy action before accept tells it that the
          // file is only read and must stay where it is.
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        // Returning true in both cases keeps the event from the list's own drag handling, which
        // would judge it by its own rules.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(aEvent);
        const QStringList files = localFiles(drop->mimeData());
        if (!(drop->possibleActions() & Qt::CopyAction) || files.isEmpty()) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Of several dropped files the first is loaded. The folder remembered for the file dialogs
        // is not changed by a drop.
        LoadNamedFile(files.first());
        return true;
      }
      default:
        break;
    }
  }
  return TQMBaseDialog::eventFilter(aObject, aEvent);
}

void TTransformForm::ReinitDPIAwareness(int aPixelsPerInch) {
  ApplySystemFont(*this, aPixelsPerInch);
  if (!dm) return;
  // 96 dots per inch count as 100 percent, so 144 gives 100 * 144 / 96 = 150.
  const int scale = MulDivInt(100, aPixelsPerInch, 96);
  ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
}

void TTransformForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  ReinitDPIAwareness(logicalDpiY());
  // The callback reads the density when it runs instead of keeping today's number, so a move to
  // another screen picks up that screen's value.
  FollowScreenDensity(*this, [this] { ReinitDPIAwareness(logicalDpiY()); });
}

// ---------------------------------------------------------------- the slot

void InstallTransformForm(TDocumentForms& aForms, TAppSettings& aSettings, QWidget* aOwner) {
  // The slot keeps a reference to aSettings and the pointer aOwner, so both must live as long as
  // the slot can be called. Every call builds a fresh form; what carries over between calls is the
  // stored script and the remembered folder.
  aForms.TransformForm = [&aSettings, aOwner](const TTransformFormInput& aInput) -> std::optional<TTransformFormResult> {
    TTransformForm form(aSettings, aOwner);
    // Both fields must be in place before Initialize, which decides from them whether the glyph
    // range and the layer choice are offered.
    form.SelectedGlyphListCount = aInput.SelectedGlyphListCount;
    form.fFontContainer = &aInput.Font;
    form.Initialize();
    if (form.exec() != mrOk) return std::nullopt;
    form.Finalize();
    // The result is put together while the form still exists, since its combo boxes supply the
    // range and the target. The glyph range goes out as a plain index, 0 for all and 1 for the
    // selected glyphs.
    return TTransformFormResult{form.TransformProgram(), form.cbRangeGlyphs->currentIndex(), form.GetTarget()};
  };
}

}  // namespace vc
