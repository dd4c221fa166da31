// The font properties panel's "Masters" tab: the masters list with its
// per-axis columns, the combined properties of the selected masters, the
// font-wide typo and vertical switches and the gasp ranges.

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/font_property_readers.h"
#include "dialogs/qt/font_properties_display.h"
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs/qt/font_properties_frame_list.h"
#include "dialogs/qt/font_properties_frame_widgets.h"
#include "document/true_type_font_manager.h"
#include "fontdata/combinedproperties.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "views/qt/axislocation.h"

namespace vc {

namespace {

using P = TUniversalFontProperty;
using M = TCombinedMasterProperties;

const TNumberSnippetRec FontPropertiesMastersNumber{"FontPropertiesMastersNumber", "%d Master", "%d Masters"};
const TSnippetRec FontPropertiesInterpolated{"FontProperties.Interpolated", "Interpolated"};
const TSnippetRec FontPropertiesMultiple{"FontProperties.Multiple", "Multiple"};

using namespace font_properties;

// One integer metric box of the tab.
struct TMetricRow {
  P Property;
  const char* Caption;
  // Must start with a two-letter prefix, which BuildMastersTab cuts off to name the label:
  // edMasterWinAscent gives lblMasterWinAscent.
  const char* Name;
  // A pointer to member, so that one loop in UpdateMastersSelection can fetch the value of any
  // metric from the combined properties.
  TCombinedInteger M::*Field;
};

// The horizontal and vertical metrics are split into several groups because BuildMastersTab places
// the angle boxes between them.
enum class TMetricSection { Horizontal, HorizontalCapx, HorizontalCaret, Vertical, VerticalCaret, Additional };

struct TMetricGroup {
  TMetricSection Section;
  std::vector<TMetricRow> Rows;
};

// The one table behind both the building and the filling of the integer boxes; the order of rows
// here is their order on the tab. HorizontalCapx must keep two rows, since the place of its
// Calculate button is counted back from them.
const std::vector<TMetricGroup>& MetricGroups() {
  static const std::vector<TMetricGroup> groups{
      {TMetricSection::Horizontal,
       {{P::ufpMasterTypoAscender, "Typo Ascender", "edMasterTypoAscender", &M::fTypoAscender},
        {P::ufpMasterTypoDescender, "Typo Descender", "edMasterTypoDescender", &M::fTypoDescender},
        {P::ufpMasterTypoLineGap, "Typo Line Gap", "edMasterTypoLineGap", &M::fTypoLineGap},
        {P::ufpMasterWinAscent, "Win Ascent", "edMasterWinAscent", &M::fWinAscent},
        {P::ufpMasterWinDescent, "Win Descent", "edMasterWinDescent", &M::fWinDescent},
        {P::ufpMasterAscender, "Ascender", "edMasterAscender", &M::fAscender},
        {P::ufpMasterDescender, "Descender", "edMasterDescender", &M::fDescender},
        {P::ufpMasterLineGap, "Line Gap", "edMasterLineGap", &M::fLineGap}}},
      {TMetricSection::HorizontalCapx,
       {{P::ufpMasterxHeight, "x-Height", "edMasterxHeight", &M::fxHeight},
        {P::ufpMasterCapHeight, "Cap Height", "edMasterCapHeight", &M::fCapHeight}}},
      {TMetricSection::HorizontalCaret,
       {{P::ufpMasterCaretOffset, "Caret Offset", "edMasterCaretOffset", &M::fCaretOffset}}},
      {TMetricSection::Vertical,
       {{P::ufpMasterVertTypoAscender, "Vertical Typo Ascender", "edMasterVertTypoAscender", &M::fVertTypoAscender},
        {P::ufpMasterVertTypoDescender, "Vertical Descender", "edMasterVertTypoDescender", &M::fVertTypoDescender},
        {P::ufpMasterVertTypoLineGap, "Vertical Typo Line Gap", "edMasterVertTypoLineGap", &M::fVertTypoLineGap}}},
      {TMetricSection::VerticalCaret,
       {{P::ufpMasterVertCaretOffset, "Vertical Caret Offset", "edMasterVertCaretOffset", &M::fVertCaretOffset}}},
      {TMetricSection::Additional,
       {{P::ufpMasterSubscriptXSize, "Subscript horizontal font size", "edMasterSubscriptXSize", &M::fSubscriptXSize},
        {P::ufpMasterSubscriptYSize, "Subscript vertical font size", "edMasterSubscriptYSize", &M::fSubscriptYSize},
        {P::ufpMasterSubscriptXOffset, "Subscript x offset", "edMasterSubscriptXOffset", &M::fSubscriptXOffset},
        {P::ufpMasterSubscriptYOffset, "Subscript y offset", "edMasterSubscriptYOffset", &M::fSubscriptYOffset},
        {P::ufpMasterSuperscriptXSize, "Superscript horizontal font size", "edMasterSuperscriptXSize",
         &M::fSuperscriptXSize},
        {P::ufpMasterSuperscriptYSize, "Superscript vertical font size", "edMasterSuperscriptYSize",
         &M::fSuperscriptYSize},
        {P::ufpMasterSuperscriptXOffset, "Superscript x offset", "edMasterSuperscriptXOffset",
         &M::fSuperscriptXOffset},
        {P::ufpMasterSuperscriptYOffset, "Superscript y offset", "edMasterSuperscriptYOffset",
         &M::fSuperscriptYOffset},
        {P::ufpMasterStrikeoutSize, "Strikeout Thickness", "edMasterStrikeoutSize", &M::fStrikeoutSize},
        {P::ufpMasterStrikeoutPosition, "Strikeout Position", "edMasterStrikeoutPosition", &M::fStrikeoutPosition},
        {P::ufpMasterUnderlinePosition, "Underline Position", "edMasterUnderlinePosition", &M::fUnderlinePosition},
        {P::ufpMasterUnderlineThickness, "Underline Thickness", "edMasterUnderlineThickness",
         &M::fUnderlineThickness}}},
  };
  return groups;
}


}  // namespace

void TFontPropertiesFrame::PlaceLocationBox(TAxisLocationBox& aBox, QWidget& aContent) {
  // The rows place their label and edit box at fixed offsets and have no
  // size hint of their own: the box spans the section and keeps the width
  // the rows need, or a grid cell would give it none.
  aBox.setMinimumWidth(aBox.Scaled(272));
  aBox.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The layout is cast unchecked, so aContent must already have a grid layout. The column span of
  // -1 reaches to the grid's right edge.
  static_cast<QGridLayout*>(aContent.layout())->addWidget(&aBox, 0, 0, 1, -1);
}

// Reads bits 0 and 1 and ignores the rest; GaspClearTypeText reads bits 2 and 3 of the same value.
// A behavior of 10 (binary 1010) gives "Grayscale" here and "Smoothing" there. With neither bit
// set the text is empty.
QString TFontPropertiesFrame::GaspStandardText(int32_t aBehavior) {
  switch (aBehavior & 3) {
    case 3: return QStringLiteral("Gridfitting & Grayscale");
    case 1: return QStringLiteral("Gridfitting");
    case 2: return QStringLiteral("Grayscale");
    default: return {};
  }
}

QString TFontPropertiesFrame::GaspClearTypeText(int32_t aBehavior) {
  switch ((aBehavior >> 2) & 3) {
    case 3: return QStringLiteral("Gridfitting & Smoothing");
    case 1: return QStringLiteral("Gridfitting");
    case 2: return QStringLiteral("Smoothing");
    default: return {};
  }
}

// Creates the widgets of the tab and connects them, but puts no font data in them; that is left to
// the Update methods. The sections stand on the page in the order in which they are made here.
void TFontPropertiesFrame::BuildMastersTab() {
  pnlMasters = new QWidget(pcMain);
  pnlMasters->setObjectName(QStringLiteral("pnlMasters"));
  auto* split = new QVBoxLayout(pnlMasters);
  split->setContentsMargins(0, 0, 0, 0);
  split->setSpacing(2);

  auto* toolbar = new QToolBar(pnlMasters);
  toolbar->setObjectName(QStringLiteral("tbMasters"));
  btnMastersAdd = MakeButton(toolbar, "btnMastersAdd", "Add Master");
  mnuMastersAdd = new QMenu(btnMastersAdd);
  mnuMastersAdd->setObjectName(QStringLiteral("mnuMastersAdd"));
  btnMastersAdd->setMenu(mnuMastersAdd);
  btnMastersAdd->setPopupMode(QToolButton::InstantPopup);
  connect(mnuMastersAdd, &QMenu::aboutToShow, this, [this] {
    // The menu is filled anew each time it opens. Clearing it first keeps the entries of the last
    // opening from piling up, and the pending edit is committed before the host fills it.
    mnuMastersAdd->clear();
    fHost.CommitPendingEdit();
    fHost.FillAddMasterPopup(*mnuMastersAdd);
  });
  btnMastersDelete = MakeButton(toolbar, "btnMastersDelete", "Delete Masters");
  connect(btnMastersDelete, &QToolButton::clicked, this, [this] { DeleteMasters(); });
  toolbar->addWidget(btnMastersAdd);
  toolbar->addWidget(btnMastersDelete);
  split->addWidget(toolbar);

  // Starts without columns, because their number depends on the font's axes; RebuildAxisColumns
  // sets them.
  lvMasters = MakePropertiesList(pnlMasters, "lvMasters", {}, QAbstractItemView::ExtendedSelection);
  lvMasters->setMinimumHeight(90);
  lvMasters->setMaximumHeight(180);
  lvMasters->setContextMenuPolicy(Qt::ActionsContextMenu);
  acMastersSetAsDefault = new QAction(QStringLiteral("Set as Default"), lvMasters);
  acMastersSetAsDefault->setObjectName(QStringLiteral("acMastersSetAsDefault"));
  lvMasters->addAction(acMastersSetAsDefault);
  connect(acMastersSetAsDefault, &QAction::triggered, this, [this] { SetMasterAsDefault(); });
  connect(lvMasters->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // UpdateMastersSelection may itself select rows, which fires this signal again; the check
    // stops that loop. The 1 means that the list's selection is written to the masters.
    if (!IsUpdatingUI()) UpdateMastersSelection(1);
  });
  connect(lvMasters, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    TFontContainer* font = ActiveFontContainer();
    if (!font) return;
    // The master comes from the Selected flags that the selection handler wrote, not from the
    // clicked index. If there is no single selected master, nothing happens.
    if (TFontMaster* master = font->FontMasters().SingleSelected()) fHost.SetMaster(*master);
  });
  split->addWidget(lvMasters);

  QWidget* page = nullptr;
  QVBoxLayout* stack = nullptr;
  // Sets page and stack, which the lambdas below capture by reference; no section can be made
  // before this call.
  sbMasters = AddScrollPage(pnlMasters, "sbMasters", "pnlMastersProperties", page, stack);
  split->addWidget(sbMasters, 1);
  pcMain->addTab(pnlMasters, QStringLiteral("Masters"));

  auto makeSection = [&](const char* aName, const char* aTitle, const char* aHint) {
    return AddSection(page, stack, aName, aTitle, aHint);
  };
  auto addBox = [&](QWidget& aParent, QGridLayout& aGrid, int aRow, const TMetricRow& aMetric) {
    aGrid.addWidget(MakeLabel(&aParent, (std::string("lbl") + (aMetric.Name + 2)).c_str(), aMetric.Caption), aRow, 0);
    auto* box = new QLineEdit(&aParent);
    box->setObjectName(QString::fromLatin1(aMetric.Name));
    aGrid.addWidget(box, aRow, 1);
    // The pair is used both ways: UpdateMastersSelection finds the box to fill by its property,
    // and DetermineMastersData finds the property of the box that was edited.
    fMasterBoxes.emplace_back(aMetric.Property, box);
  };
  // aRow is taken by reference and moves on past each metric added, so the caller goes on placing
  // widgets right below the group.
  auto addGroup = [&](QWidget& aParent, QGridLayout& aGrid, int& aRow, TMetricSection aSection) {
    for (const TMetricGroup& group : MetricGroups())
      if (group.Section == aSection)
        for (const TMetricRow& metric : group.Rows) addBox(aParent, aGrid, aRow++, metric);
  };
  // Adds a caption, an edit box and a rise/run label in one row. The last two are handed back
  // through aBox and aRiseRun, which are the frame's own fields.
  auto addAngle = [&](QWidget& aParent, QGridLayout& aGrid, int aRow, const char* aCaption, const char* aName,
                      QLineEdit*& aBox, QLabel*& aRiseRun) {
    aGrid.addWidget(MakeLabel(&aParent, (std::string("lbl") + (aName + 2)).c_str(), aCaption), aRow, 0);
    aBox = new QLineEdit(&aParent);
    aBox->setObjectName(QString::fromLatin1(aName));
    aGrid.addWidget(aBox, aRow, 1);
    aRiseRun = MakeLabel(&aParent, (std::string("lbl") + (aName + 2) + "RiseRun").c_str(), "");
    aRiseRun->setToolTip(QStringLiteral("Rise / run"));
    aRiseRun->setMinimumWidth(70);
    aGrid.addWidget(aRiseRun, aRow, 2);
    // The handler runs long after this call has returned, so it captures copies of the pointers
    // and not the reference parameters.
    QLineEdit* box = aBox;
    QLabel* label = aRiseRun;
    // textChanged follows every keystroke, so the label shows the rise and run of the text being
    // typed, before it is committed.
    connect(aBox, &QLineEdit::textChanged, this, [this, box, label] { ShowRiseRun(*box, *label); });
  };

  // General
  auto [general, g] = makeSection("MasterGeneral", "General", "Show or hide general properties");
  QWidget& gp = general->Content();
  g->addWidget(MakeLabel(&gp, "lblMasterName", "Name"), 0, 0);
  edMasterName = new QLineEdit(&gp);
  edMasterName->setObjectName(QStringLiteral("edMasterName"));
  g->addWidget(edMasterName, 0, 1);
  cbMasterIncludeMetrics = MakeCheck(&gp, "cbMasterIncludeMetrics", "Include metrics");
  g->addWidget(cbMasterIncludeMetrics, 1, 0, 1, 2);
  // clicked fires for the user's clicks but not for setChecked, so a refresh that sets the box
  // records no change.
  connect(cbMasterIncludeMetrics, &QCheckBox::clicked, this, [this](bool aOn) {
    TChangedFontData change;
    change.FontProperty = P::ufpMasterIncludeMetrics;
    change.PropertyType = TFontPropertyType::fptBoolean;
    change.ValueBoolean = aOn;
    RecordDirect(change);
  });

  // Axis location
  secMasterLocation = makeSection("MasterLocation", "Axis Location", "Show or hide axis location").first;
  fMastersAxisLocationBox = new TAxisLocationBox(&secMasterLocation->Content());
  fMastersAxisLocationBox->setObjectName(QStringLiteral("fMastersAxisLocationBox"));
  PlaceLocationBox(*fMastersAxisLocationBox, secMasterLocation->Content());
  // Commits the edit in progress when the location box forces a value change.
  fMastersAxisLocationBox->OnForceValueChanged = [this](QObject*) { fHost.CommitPendingEdit(); };

  // Horizontal metrics
  auto [horizontal, h] = makeSection("MasterHorizontal", "Metrics for Horizontal Writing Mode",
                                     "Show or hide metrics for horizontal layout");
  QWidget& hp = horizontal->Content();
  // Counts the grid rows of the section across the groups, angles and boxes added below.
  int r = 0;
  addGroup(hp, *h, r, TMetricSection::Horizontal);
  btnCalcHorizontal = MakeButton(&hp, "btnCalcHorizontal", "Calculate");
  h->addWidget(btnCalcHorizontal, 0, 2);
  addGroup(hp, *h, r, TMetricSection::HorizontalCapx);
  btnCalcCapx = MakeButton(&hp, "btnCalcCapx", "Calculate");
  // Puts the button beside x-Height: the eight metrics above take rows 0 to 7, the two of this
  // group rows 8 and 9, so r is 10 here and r - 2 is 8.
  h->addWidget(btnCalcCapx, r - 2, 2);
  addAngle(hp, *h, r++, "Italic Angle (degrees)", "edMasterItalicAngle", edMasterItalicAngle,
           lblMasterItalicAngleRiseRun);
  addAngle(hp, *h, r++, "Caret Slope (degrees)", "edMasterCaretSlope", edMasterCaretSlope,
           lblMasterCaretSlopeRiseRun);
  addGroup(hp, *h, r, TMetricSection::HorizontalCaret);
  cbUseTypoMetrics = MakeCheck(&hp, "cbUseTypoMetrics", "Use typo metrics for line spacing (recommended)");
  h->addWidget(cbUseTypoMetrics, r++, 0, 1, 3);
  connect(cbUseTypoMetrics, &QCheckBox::clicked, this, [this](bool aOn) {
    TChangedFontData change;
    change.FontProperty = P::ufpFontUseTypoMetrics;
    change.PropertyType = TFontPropertyType::fptBoolean;
    change.ValueBoolean = aOn;
    RecordDirect(change);
  });
  connect(btnCalcHorizontal, &QToolButton::clicked, this,
          [this] { CalculateMasters(TCalcProperty::cpMetricsHorizontal); });
  connect(btnCalcCapx, &QToolButton::clicked, this, [this] { CalculateMasters(TCalcProperty::cpMetricsCapx); });

  // Vertical metrics
  auto [vertical, v] = makeSection("MasterVertical", "Metrics for Vertical Writing Mode",
                                   "Show or hide metrics for vertical layout");
  QWidget& vp = vertical->Content();
  // The vertical section has a grid of its own, so the count starts again.
  r = 0;
  cbIncludeVertical =
      MakeCheck(&vp, "cbIncludeVertical", "Include (recommended for fonts that are used for vertical writing)");
  v->addWidget(cbIncludeVertical, r++, 0, 1, 3);
  connect(cbIncludeVertical, &QCheckBox::clicked, this, [this](bool aOn) { SetIncludesVertical(aOn); });
  addGroup(vp, *v, r, TMetricSection::Vertical);
  addAngle(vp, *v, r++, "Vertical Caret Slope (degrees)", "edMasterVertCaretSlope", edMasterVertCaretSlope,
           lblMasterVertCaretSlopeRiseRun);
  addGroup(vp, *v, r, TMetricSection::VerticalCaret);

  // Additional metrics
  auto [additional, a] = makeSection("MasterAdditional", "Additional Metrics", "Show or hide additional metrics");
  QWidget& ap = additional->Content();
  r = 0;
  addGroup(ap, *a, r, TMetricSection::Additional);
  btnCalcAdditional = MakeButton(&ap, "btnCalcAdditional", "Calculate");
  // Row 0 is the first metric of the group; its button goes in the free third column.
  a->addWidget(btnCalcAdditional, 0, 2);
  connect(btnCalcAdditional, &QToolButton::clicked, this,
          [this] { CalculateMasters(TCalcProperty::cpMetricsAdditional); });
  cbAutoMetrics = MakeCheck(&ap, "cbAutoMetrics", "Update additional metrics on export");
  a->addWidget(cbAutoMetrics, r++, 0, 1, 3);
  // Unlike clicked, toggled also fires when code changes the box, so WriteAutoOption runs in that
  // case too.
  connect(cbAutoMetrics, &QCheckBox::toggled, this, [this](bool aOn) { WriteAutoOption("autometrics", aOn); });

  // Hinting
  auto [hinting, hg] = makeSection("MasterHinting", "Hinting", "Show or hide hinting  properties");
  QWidget& hgp = hinting->Content();
  QLabel* gaspText = MakeLabel(&hgp, "lblGasp", "Preferred rasterization techniques for fonts with TrueType based outlines.");
  gaspText->setWordWrap(true);
  hg->addWidget(gaspText, 0, 0, 1, 2);
  // FillGaspList writes its texts by column number, so it depends on this order: limit, standard,
  // ClearType.
  lvGasp = MakePropertiesList(&hgp, "lvGasp", {{"Limit", 54}, {"Standard", 230}, {"ClearType", 230}},
                              QAbstractItemView::SingleSelection);
  lvGasp->setMinimumHeight(90);
  lvGasp->setMaximumHeight(200);
  hg->addWidget(lvGasp, 1, 0);
  auto* gaspButtons = new QWidget(&hgp);
  auto* gaspColumn = new QVBoxLayout(gaspButtons);
  gaspColumn->setContentsMargins(0, 0, 0, 0);
  btnGaspAdd = MakeButton(gaspButtons, "btnGaspAdd", "Add...");
  btnGaspModify = MakeButton(gaspButtons, "btnGaspModify", "Modify...");
  btnGaspDelete = MakeButton(gaspButtons, "btnGaspDelete", "Delete");
  btnGaspDefault = MakeButton(gaspButtons, "btnGaspDefault", "Default");
  for (QToolButton* b : {btnGaspAdd, btnGaspModify, btnGaspDelete, btnGaspDefault}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gaspColumn->addWidget(b);
  }
  gaspColumn->addStretch(1);
  hg->addWidget(gaspButtons, 1, 1, Qt::AlignTop);
  hg->setColumnStretch(0, 1);
  hg->setColumnStretch(1, 0);
  connect(btnGaspAdd, &QToolButton::clicked, this, [this] { AddGaspRange(); });
  connect(btnGaspModify, &QToolButton::clicked, this, [this] { ModifyGaspRange(); });
  connect(btnGaspDelete, &QToolButton::clicked, this, [this] { DeleteGaspRange(); });
  connect(btnGaspDefault, &QToolButton::clicked, this, [this] { GenerateGaspRanges(); });
  // Needs no check for a running refresh, as UpdateGaspButtons only sets the enabled state of
  // buttons and changes neither selection nor font.
  connect(lvGasp->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateGaspButtons(); });
  connect(lvGasp, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { ModifyGaspRange(); });

  // Note
  auto [note, n] = makeSection("MasterNote", "Note", "Show or hide note");
  memMasterNote = new QPlainTextEdit(&note->Content());
  memMasterNote->setObjectName(QStringLiteral("memMasterNote"));
  memMasterNote->setMaximumHeight(120);
  n->addWidget(memMasterNote, 0, 0, 1, 2);
  // Takes up the spare height, so that the sections stay together at the top.
  stack->addStretch(1);
}

// ---- refresh

void TFontPropertiesFrame::UpdateLocationBox(TAxisLocationBox& aBox) {
  TFontContainer* font = ActiveFontContainer();
  // Counted before SetAxes, which may add panels; the difference shows below which ones are new.
  const size_t rows = aBox.AxisPanels().size();
  if (font) {
    aBox.SetAxes(font->VariationAxes());
    aBox.show();
  } else {
    aBox.hide();
  }
  std::vector<QWidget*> added;
  // Only the edit boxes of panels past the old count are reported to the host. With 2 panels
  // before and 3 after, that is the box of panel 2 alone; when none were added, the host is not
  // called.
  for (size_t i = rows; i < aBox.AxisPanels().size(); ++i) added.push_back(&aBox.AxisPanels()[i]->Edit());
  if (!added.empty()) fHost.CommitControlsAdded(added);
}

void TFontPropertiesFrame::UpdateMastersLocationBox() { UpdateLocationBox(*fMastersAxisLocationBox); }

// Lays out the list as preview, name and then one column per axis, so axis n stands in column 2 +
// n, where FillMastersList writes it. After a change of axes this has to run before the list is
// filled, since SetText drops texts for columns that do not exist yet.
void TFontPropertiesFrame::RebuildAxisColumns() {
  TFontContainer* font = ActiveFontContainer();
  QStringList headers{QStringLiteral("Preview"), QStringLiteral("Name")};
  if (font) {
    const TVariationAxes& axes = font->VariationAxes();
    for (int i = 0; i < axes.Used(); ++i) headers << Q(TagToString(axes[i].AxisTag));
  }
  ListModel(*lvMasters).SetHeaders(headers);
  // The widths are meant for 96 dpi and scaled to the screen: 70 becomes 105 at 144 dpi.
  // Multiplying before dividing keeps the integer division from losing the fraction of the scale.
  lvMasters->setColumnWidth(0, 20 * logicalDpiX() / 96);
  lvMasters->setColumnWidth(1, 200 * logicalDpiX() / 96);
  for (int c = 2; c < headers.size(); ++c) lvMasters->setColumnWidth(c, 70 * logicalDpiX() / 96);
  // Leaves out the two fixed columns, preview and name.
  fMasterAxisColumns = static_cast<int>(headers.size()) - 2;
}

void TFontPropertiesFrame::FillMastersList() {
  TFontContainer* font = ActiveFontContainer();
  const int count = font ? font->FontMasters().Count() : 0;
  TPropertiesListModel& rows = ListModel(*lvMasters);
  // Comes before any text is written, because the setters ignore rows that do not exist. Without a
  // font the count is 0, which empties the list.
  rows.SetRowCount(count);
  if (!font) return;
  const TFontMasters& masters = font->FontMasters();
  const int used = font->VariationAxes().Used();
  for (int i = 0; i < count; ++i) {
    const TFontMaster& master = masters[i];
    rows.SetText(i, 0, master.GetIsDefault() ? QStringLiteral("D") : QString());
    rows.SetText(i, 1, Q(master.GetName()));
    // A master may hold fewer coordinates than the font has axes; the cells left over are blanked,
    // which also wipes text from an earlier refresh.
    for (int axis = 0; axis < used; ++axis)
      rows.SetText(i, 2 + axis, axis < master.Coordinates().Count()
                                    ? Q(FloatToDisplayStr(master.Coordinates()[axis], true))
                                    : QString());
    rows.SetBold(i, master.IsPrimary());
  }
  // The setters notify nobody, so without this the views would go on showing the old cells.
  rows.Changed();
}

void TFontPropertiesFrame::UpdateMasters(int aDirection) {
  TFontContainer* font = ActiveFontContainer();
  const int count = font ? font->FontMasters().Count() : 0;
  pcMain->setTabText(pcMain->indexOf(pnlMasters), Q(TranslateNumberSnippet(FontPropertiesMastersNumber, count)));
  // The rows must be there before the selection is handled, as UpdateMastersSelection goes no
  // further than the list's row count.
  FillMastersList();
  UpdateMastersSelection(aDirection);
}

// Brings the selection of list and masters together, then shows the combined properties and sets
// the buttons. With aDirection 1 the list's selection is written to the masters, with 2 the
// masters' selection goes to the list; any other value leaves both as they are and only refreshes
// the controls.
void TFontPropertiesFrame::UpdateMastersSelection(int aDirection) {
  // Marks the refresh as running, so that handlers which check IsUpdatingUI ignore the changes
  // made here.
  TUpdateGuard guard(*this);
  TFontContainer* font = ActiveFontContainer();
  TFontMaster* single = nullptr;
  TCombinedMasterProperties properties;
  // Without a font these initial values are what the controls show, so nothing of an earlier font
  // stays behind.
  properties.Init(0);
  if (font) {
    TFontMasters& masters = font->FontMasters();
    // The list may not have been refilled since masters were added or deleted, so indexes stay
    // within the smaller of the two counts. With 5 masters and 3 rows, only masters 0 to 2 are
    // touched.
    const int rows = std::min(masters.Count(), lvMasters->model()->rowCount());
    if (aDirection == 1)
      for (int i = 0; i < rows; ++i) masters[i].SetSelected(IsRowSelected(*lvMasters, i));
    if (aDirection == 2) SelectRows(*lvMasters, [&](int aRow) { return aRow < rows && masters[aRow].Selected(); });
    // Read after the flags have been brought up to date; before that, they would describe the
    // previous selection.
    single = masters.SingleSelected();
    properties = masters.CalcCombinedProperties();
  }
  ShowCombinedString(*edMasterName, properties.fName);
  // For the default primary master, selected alone, the box is fixed as checked and cannot be
  // changed.
  if (single && single->GetIsDefault() && single->IsPrimary()) {
    cbMasterIncludeMetrics->setEnabled(false);
    cbMasterIncludeMetrics->setChecked(true);
  } else {
    ShowCombinedCheck(*cbMasterIncludeMetrics, properties.fIncludeMetrics);
  }
  // The location is passed on only when there is a panel for each of its values; the panels come
  // from UpdateLocationBox, which may not have run yet for the present axes.
  if (font && fMastersAxisLocationBox->AxisPanels().size() >= properties.fAxesLocation.size())
    fMastersAxisLocationBox->SetAxesLocation(properties.fAxesLocation);
  // The boxes become read-only only when the selected masters agree on being interpolated. A mixed
  // selection has no common value and stays editable.
  const bool readOnly = HasCommonValue(properties.fInterpolated.fCombined) && properties.fInterpolated.fValue;
  for (const TMetricGroup& group : MetricGroups())
    for (const TMetricRow& metric : group.Rows)
      for (const auto& [property, box] : fMasterBoxes)
        if (property == metric.Property) ShowCombinedNumber(*box, properties.*metric.Field, readOnly);
  ShowCombinedNumber(*edMasterItalicAngle, properties.fItalicAngle, readOnly);
  ShowCombinedNumber(*edMasterCaretSlope, properties.fCaretSlope, readOnly);
  ShowCombinedNumber(*edMasterVertCaretSlope, properties.fVertCaretSlope, readOnly);
  // The labels are also refreshed directly: textChanged stays silent when the angle text is the
  // same as before, though the units per em or the enabled state of the box may have changed.
  ShowRiseRun(*edMasterItalicAngle, *lblMasterItalicAngleRiseRun);
  ShowRiseRun(*edMasterCaretSlope, *lblMasterCaretSlopeRiseRun);
  ShowRiseRun(*edMasterVertCaretSlope, *lblMasterVertCaretSlopeRiseRun);
  FillGaspList(properties, readOnly);
  ShowCombinedMemo(*memMasterNote, properties.fNote, readOnly);

  // The font-wide switches beside the metrics.
  cbUseTypoMetrics->setEnabled(font != nullptr);
  // setChecked does not emit clicked, so showing the font's value does not record it as a change.
  cbUseTypoMetrics->setChecked(font && font->GlobalMetrics().fUseTypoMetrics);
  cbIncludeVertical->setEnabled(font != nullptr);
  cbIncludeVertical->setChecked(font && font->IncludesVertical());
  for (QToolButton* b : {btnCalcHorizontal, btnCalcCapx, btnCalcAdditional}) b->setEnabled(font != nullptr);

  // Commands.
  const int masterCount = font ? font->FontMasters().Count() : 0;
  // Masters can be added to a variable font, or to any font that has none yet.
  btnMastersAdd->setEnabled(font && (font->IsVariable() || masterCount == 0));
  // A master selected alone can be deleted unless it is the default. With no single master, the
  // button depends on whether any row is selected at all, so a group may include the default.
  if (single)
    btnMastersDelete->setEnabled(!single->GetIsDefault());
  else
    btnMastersDelete->setEnabled(SelectedRowCount(*lvMasters) > 0);
  // Offered for exactly one master, which must be primary and not the default already.
  acMastersSetAsDefault->setEnabled(single && single->IsPrimary() && !single->GetIsDefault());
}

// Writes the font's gasp ranges to the list: the limits come from the combined properties of the
// selected masters, the two behavior texts from the font itself. Then it selects a row again and
// updates the buttons.
void TFontPropertiesFrame::FillGaspList(const TCombinedMasterProperties& aProperties, bool aInterpolated) {
  TFontContainer* font = ActiveFontContainer();
  const QModelIndex current = lvGasp->currentIndex();
  // Taken before the row count changes, which can move the current index. A current row that is
  // not selected does not count as the previous choice.
  const int previous = current.isValid() && IsRowSelected(*lvGasp, current.row()) ? current.row() : -1;
  TPropertiesListModel& rows = ListModel(*lvGasp);
  rows.SetRowCount(font ? font->GaspRanges().Count() : 0);
  if (font) {
    const TGaspRanges& ranges = font->GaspRanges();
    for (int i = 0; i < ranges.Count(); ++i) {
      QString limit;
      if (aInterpolated) {
        limit = Q(TranslateSnippet(FontPropertiesInterpolated));
      } else if (i < TGaspRanges::kMetricRanges) {
        // Only the first kMetricRanges ranges have a combined limit; for any after them, and for a
        // value neither common nor multiple, the limit stays empty.
        const TCombinedInteger& value = aProperties.fGaspRange[static_cast<size_t>(i)];
        // The number is padded to five places so that shorter limits line up on the right: 8 gets
        // four spaces in front.
        if (HasCommonValue(value.fCombined))
          limit = QString::asprintf("%5d", value.fValue);
        else if (value.fCombined == TCombinedProperty::cpMultiple)
          limit = Q(TranslateSnippet(FontPropertiesMultiple));
      }
      rows.SetText(i, 0, limit);
      rows.SetText(i, 1, GaspStandardText(ranges[i].RangeGaspBehavior));
      rows.SetText(i, 2, GaspClearTypeText(ranges[i].RangeGaspBehavior));
    }
  }
  rows.Changed();
  const int count = rows.rowCount();
  // Goes back to the row selected before if it still exists, else to the first: with row 3
  // selected and 3 rows left, row 0 is taken. A list with rows thus always ends up with one
  // selected.
  if (count > 0)
    lvGasp->selectionModel()->setCurrentIndex(rows.index(previous >= 0 && previous < count ? previous : 0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  else
    lvGasp->selectionModel()->clear();
  // Called directly because the selection may be the same as before, which sends no signal, while
  // the number of rows, on which the Add button depends, has changed.
  UpdateGaspButtons();
}

void TFontPropertiesFrame::UpdateGaspButtons() {
  const bool font = ActiveFontContainer() != nullptr;
  const int rows = lvGasp->model()->rowCount();
  const bool one = SelectedRowCount(*lvGasp) == 1;
  // No more ranges can be added once there are kMetricRanges of them, the number for which the
  // combined properties hold limits.
  btnGaspAdd->setEnabled(font && rows < TGaspRanges::kMetricRanges);
  btnGaspModify->setEnabled(font && one);
  btnGaspDelete->setEnabled(font && one);
  btnGaspDefault->setEnabled(font);
}

void TFontPropertiesFrame::ShowRiseRun(QLineEdit& aBox, QLabel& aLabel) {
  TFontContainer* font = ActiveFontContainer();
  const char separator = UserDecimalSeparator();
  const std::optional<double> value = ReadNumberText(S(aBox.text()), separator);
  // Without a font the rise and run are worked out for 1000 units per em.
  const int32_t unitsPerEm = font ? font->GlobalMetrics().fUnitsPerEm : 1000;
  // Text that is not a number is passed on as NaN together with the text itself, so
  // AngleRiseRunText can tell it from an angle of 0.
  aLabel.setText(Q(AngleRiseRunText(S(aBox.text()), value ? *value : std::nan(""), aBox.isEnabled(), unitsPerEm,
                                    separator)));
}

// ---- commits

bool TFontPropertiesFrame::DetermineMastersData(const QObject* aControl, TChangedFontData& aChange) const {
  // Looks up the edited control by its address and reads its text into aChange under the matching
  // property. The result is that of the reader; for a control not listed here it is false and
  // aChange is left alone.
  const char separator = UserDecimalSeparator();
  if (aControl == edMasterName) return ReadTextValue(P::ufpMasterName, S(edMasterName->text()), aChange);
  if (aControl == memMasterNote) return ReadTextValue(P::ufpMasterNote, S(memMasterNote->toPlainText()), aChange);
  for (const auto& [property, box] : fMasterBoxes)
    if (aControl == box) return ReadIntegerValue(property, S(box->text()), separator, aChange);
  // The two arrays run in parallel: the property at an index belongs to the box at the same index,
  // so both must change together.
  const P angles[] = {P::ufpMasterItalicAngle, P::ufpMasterCaretSlope, P::ufpMasterVertCaretSlope};
  QLineEdit* const boxes[] = {edMasterItalicAngle, edMasterCaretSlope, edMasterVertCaretSlope};
  for (size_t i = 0; i < 3; ++i)
    if (aControl == boxes[i]) {
      const std::optional<double> value = ReadNumberText(S(boxes[i]->text()), separator);
      return ReadAngleValue(angles[i], S(boxes[i]->text()), value ? *value : std::nan(""), aChange);
    }
  // The check boxes end up here as well; their own click handlers deal with them.
  return false;
}

// ---- commands

void TFontPropertiesFrame::DeleteMasters() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  // The document is asked for again because committing the edit runs host code, after which the
  // earlier one may be gone or replaced. The other commands of the tab do the same.
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontMastersDelete();
}

void TFontPropertiesFrame::SetMasterAsDefault() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontMastersSetAsDefault();
}

void TFontPropertiesFrame::CalculateMasters(TCalcProperty aWhat) {
  if (!fHost.FontManager()) return;
  // The pending edit goes in first, so that a metric still being typed is not left to be committed
  // over the calculated values.
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontMastersCalc(aWhat);
}

void TFontPropertiesFrame::AddGaspRange() {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document) return;
  fHost.CommitPendingEdit();
  // Asked for again after the commit; the pointer from above is only good up to that call.
  document = fHost.FontManager();
  if (!document) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  int32_t limit = 0;
  int32_t behavior = 0;
  // The index -1 stands for a range that does not exist yet. The dialog may stay open for long, so
  // the range is added only if the same document is still the active one when it returns; a
  // cancelled dialog changes nothing.
  if (dialogs->EditGaspRange(this, document->FontContainer().GaspRanges(), -1, limit, behavior) &&
      fHost.FontManager() == document)
    document->ActionFontGaspRangeAdd(limit, behavior);
}

void TFontPropertiesFrame::ModifyGaspRange() {
  TTrueTypeFontManager* document = fHost.FontManager();
  const QModelIndex row = lvGasp->currentIndex();
  // The current index can outlive the selection, so the row must also be selected; otherwise a
  // double click or button could act on a row that is not highlighted.
  if (!document || !row.isValid() || !IsRowSelected(*lvGasp, row.row())) return;
  // Kept as a number before the commit, since a refresh caused by it can move the current index.
  const int index = row.row();
  fHost.CommitPendingEdit();
  document = fHost.FontManager();
  if (!document) return;
  const TGaspRanges& ranges = document->FontContainer().GaspRanges();
  // Checked against the font after the commit, which may have left fewer ranges than the list
  // showed.
  if (index < 0 || index >= ranges.Count()) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  // The dialog starts from the range's present values and writes the new ones into these two
  // variables.
  int32_t limit = ranges[index].RangeMaxPPEM;
  int32_t behavior = ranges[index].RangeGaspBehavior;
  if (dialogs->EditGaspRange(this, ranges, index, limit, behavior) && fHost.FontManager() == document)
    document->ActionFontGaspRangeChange(index, limit, behavior);
}

void TFontPropertiesFrame::DeleteGaspRange() {
  TTrueTypeFontManager* document = fHost.FontManager();
  const QModelIndex row = lvGasp->currentIndex();
  if (!document || !row.isValid() || !IsRowSelected(*lvGasp, row.row())) return;
  const int index = row.row();
  fHost.CommitPendingEdit();
  document = fHost.FontManager();
  if (!document) return;
  TGaspRanges& ranges = document->FontContainer().GaspRanges();
  if (index < 0 || index >= ranges.Count()) return;
  // ActionFontGaspRangeDelete takes no index, so the row to delete is marked through the Selected
  // flags. Setting all of them also clears marks left from earlier, which could otherwise take
  // other ranges along.
  for (int i = 0; i < ranges.Count(); ++i) ranges[i].Selected = i == index;
  document->ActionFontGaspRangeDelete();
}

void TFontPropertiesFrame::GenerateGaspRanges() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  // No row is needed here: the command works on the font's ranges as a whole, which is why its
  // button is enabled whenever there is a font.
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontGaspRangesGenerate();
}

void TFontPropertiesFrame::SetIncludesVertical(bool aOn) {
  // A refresh that sets the check box must not write back to the font or mark the document as
  // changed.
  if (IsUpdatingUI()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document) return;
  // Not an undoable step; the document is marked changed so that closing
  // asks to save it.
  document->FontContainer().SetIncludesVertical(aOn);
  document->MarkChangedWithoutUndo();
  // Comes last, once the font holds the new setting.
  fHost.InvalidateActiveFont();
}

}  // namespace vc
