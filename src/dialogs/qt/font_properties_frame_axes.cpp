// The font properties panel's "Axes" tab: the axes list with its toolbar
// and the combined properties of the selected axes, the STAT axis values
// and the properties of the single selected value, whose axis/value pairs
// (multi-axis values) have a list of their own.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/font_property_readers.h"
#include "dialogs/qt/font_properties_display.h"
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs/qt/font_properties_frame_list.h"
#include "dialogs/qt/font_properties_frame_widgets.h"
#include "document/true_type_font_manager.h"
#include "fontdata/combinedproperties.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"
#include "variation/style_attributes.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

using namespace font_properties;
using P = TUniversalFontProperty;

// The two forms are for one axis and for other counts. UpdateAxes hands the pair and the axis
// count to TranslateNumberSnippet for the tab caption.
const TNumberSnippetRec FontPropertiesAxesNumber{"FontPropertiesAxesNumber", "%d Axis", "%d Axes"};
// The %d is replaced by hand in UpdateAxisValues after translation, so a translated text has to
// keep it or the count will not show.
const TSnippetRec FontPropertiesAxisValuesTitle{"FontProperties.AxisValuesTitle", "Axis Values (%d)"};

// A disabled edit is blanked whatever aText holds, so callers can pass a value that doesn't apply
// and let aEnabled decide. The placeholder is cleared in both cases, because a hint set by an
// earlier refresh would otherwise stay in the empty field.
void ShowValueEdit(QLineEdit& aEdit, bool aEnabled, const QString& aText) {
  aEdit.setEnabled(aEnabled);
  aEdit.setText(aEnabled ? aText : QString());
  aEdit.setPlaceholderText(QString());
}

// Shared by the list cells and the Default and Linked edits, so that one coordinate reads the same
// in each place.
QString DisplayNumber(double aValue) { return Q(FloatToDisplayStr(aValue, true)); }

}  // namespace

// Has to run before the Update methods and DetermineAxesData, which use the widget members without
// null checks. The widgets get Qt parents here, so the parents delete them. The line edits are not
// connected to a commit in this method: DetermineAxesData reads them when it is asked about a
// control, while check boxes and combo boxes for the format and the axis record their change at
// once.
void TFontPropertiesFrame::BuildAxesTab() {
  pnlAxes = new QWidget(pcMain);
  pnlAxes->setObjectName(QStringLiteral("pnlAxes"));
  auto* split = new QVBoxLayout(pnlAxes);
  split->setContentsMargins(0, 0, 0, 0);
  split->setSpacing(2);

  // Axes toolbar and list.
  auto* toolbar = new QToolBar(pnlAxes);
  toolbar->setObjectName(QStringLiteral("tbAxes"));
  btnAxesAdd = MakeButton(toolbar, "btnAxesAdd", "Add Axis");
  mnuAxesAdd = new QMenu(btnAxesAdd);
  mnuAxesAdd->setObjectName(QStringLiteral("mnuAxesAdd"));
  btnAxesAdd->setMenu(mnuAxesAdd);
  btnAxesAdd->setPopupMode(QToolButton::InstantPopup);
  // These tags are remembered in fAxisAddActions further down, so that each entry can be disabled
  // while the font already has an axis with that tag.
  const std::pair<const char*, const char*> registered[] = {{"Weight (wght)", "wght"},
                                                            {"Width (wdth)", "wdth"},
                                                            {"Optical Size (opsz)", "opsz"},
                                                            {"Italic (ital)", "ital"},
                                                            {"Slant (slnt)", "slnt"}};
  for (const auto& [caption, tag] : registered) {
    QAction* action = mnuAxesAdd->addAction(QString::fromUtf8(caption));
    action->setObjectName(QStringLiteral("acAxisAdd_%1").arg(QString::fromLatin1(tag)));
    // The lambda runs long after the loop has ended and needs a string of its own. A named copy is
    // used because a structured binding cannot be captured portably before C++20.
    const std::string axisTag = tag;
    connect(action, &QAction::triggered, this, [this, axisTag] { AddAxis(axisTag); });
    fAxisAddActions.emplace_back(action, axisTag);
  }
  mnuAxesAdd->addSeparator();
  mnuAxesUnofficial = mnuAxesAdd->addMenu(QStringLiteral("Unofficial"));
  mnuAxesUnofficial->setObjectName(QStringLiteral("mnuAxesUnofficial"));
  for (size_t i = 0; i < kAxisTable.size(); ++i) {
    const TAxisRecordText& entry = kAxisTable[i];
    // Only table entries not marked Official go into the submenu. They are not added to
    // fAxisAddActions, so UpdateAxesAddMenu leaves their enabled state alone.
    if (entry.Official) continue;
    // Name and Tag are converted with an explicit length, so the conversion doesn't depend on a
    // terminating zero.
    QAction* action = mnuAxesUnofficial->addAction(
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(entry.Name.data(), static_cast<qsizetype>(entry.Name.size())),
                                      QString::fromUtf8(entry.Tag.data(), static_cast<qsizetype>(entry.Tag.size()))));
    action->setData(static_cast<int>(i));
    // The index is captured by value and the tag is looked up in kAxisTable again when the action
    // fires.
    connect(action, &QAction::triggered, this, [this, i] { AddAxis(std::string(kAxisTable[i].Tag)); });
  }
  mnuAxesAdd->addSeparator();
  acAxisCustom = mnuAxesAdd->addAction(QStringLiteral("Custom Axis"));
  acAxisCustom->setObjectName(QStringLiteral("acAxisCustom"));
  // An empty tag tells the document's add action that no tag was chosen beforehand.
  connect(acAxisCustom, &QAction::triggered, this, [this] { AddAxis(std::string()); });
  mnuAxesAdd->addSeparator();
  acAxisGlobal = mnuAxesAdd->addAction(QStringLiteral("Global Axis (not used with masters and interpolation)"));
  acAxisGlobal->setObjectName(QStringLiteral("acAxisGlobal"));
  acAxisGlobal->setToolTip(QStringLiteral("Add a global axis which is not used for interpolating"));
  // QMenu doesn't show the tooltips of its actions by default; without this the hint on the global
  // axis entry would never appear.
  mnuAxesAdd->setToolTipsVisible(true);
  connect(acAxisGlobal, &QAction::triggered, this, [this] { AddGlobalAxis(); });
  // The enabled states are worked out each time the menu opens, so nothing has to refresh them
  // when axes are added, deleted or retagged.
  connect(mnuAxesAdd, &QMenu::aboutToShow, this, [this] { UpdateAxesAddMenu(); });
  btnAxesDelete = MakeButton(toolbar, "btnAxesDelete", "Delete Axes");
  btnAxisMoveUp = MakeButton(toolbar, "btnAxisMoveUp", "Move Up");
  btnAxisMoveDown = MakeButton(toolbar, "btnAxisMoveDown", "Move Down");
  connect(btnAxesDelete, &QToolButton::clicked, this, [this] { DeleteAxes(); });
  connect(btnAxisMoveUp, &QToolButton::clicked, this, [this] { MoveAxis(TOrderAction::oaUp); });
  connect(btnAxisMoveDown, &QToolButton::clicked, this, [this] { MoveAxis(TOrderAction::oaDown); });
  for (QToolButton* b : {btnAxesAdd, btnAxesDelete, btnAxisMoveUp, btnAxisMoveDown}) toolbar->addWidget(b);
  split->addWidget(toolbar);

  // The column order is a contract with UpdateAxes, which writes cells by number: 0 is "#", 1 is
  // "Tag", and so on up to 7 for "Hidden". A column inserted here shifts the numbers there.
  lvAxes = MakePropertiesList(pnlAxes, "lvAxes",
                    {{"#", 30}, {"Tag", 60}, {"Name", 180}, {"Used", 45}, {"Min", 70}, {"Default", 70}, {"Max", 70},
                     {"Hidden", 45}},
                    QAbstractItemView::ExtendedSelection);
  lvAxes->setMinimumHeight(90);
  lvAxes->setMaximumHeight(180);
  // Direction 1 copies the list's selection to the axes. The IsUpdatingUI test drops the signals
  // caused by the frame's own SelectRows calls, which would otherwise start a second refresh
  // inside the running one.
  connect(lvAxes->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!IsUpdatingUI()) UpdateAxesSelection(1);
  });
  split->addWidget(lvAxes);

  QWidget* page = nullptr;
  QVBoxLayout* stack = nullptr;
  // AddScrollPage fills in page and stack, both null until now. The makeSection lambda captures
  // them by reference and the closing addStretch uses stack, so this call has to come before the
  // first section.
  sbAxes = AddScrollPage(pnlAxes, "sbAxes", "pnlAxesProperties", page, stack);
  split->addWidget(sbAxes, 1);
  pcMain->addTab(pnlAxes, QStringLiteral("Axes"));

  auto makeSection = [&](const char* aName, const char* aTitle, const char* aHint) {
    return AddSection(page, stack, aName, aTitle, aHint);
  };
  // Each section is a grid of three columns: label, control and an optional button. That is why
  // check boxes, toolbars and lists placed straight into a section span three columns.
  auto addRow = [](QGridLayout& aGrid, int aRow, QWidget* aLabel, QWidget* aControl, QWidget* aButton = nullptr) {
    aGrid.addWidget(aLabel, aRow, 0);
    aGrid.addWidget(aControl, aRow, 1);
    if (aButton) aGrid.addWidget(aButton, aRow, 2);
  };

  // Axis properties.
  auto [axisSection, ag] = makeSection("AxisProperties", "Axis Properties", "Show or hide axis properties");
  QWidget& ap = axisSection->Content();
  cbAxisTag = new QComboBox(&ap);
  cbAxisTag->setObjectName(QStringLiteral("cbAxisTag"));
  // An editable box lets the user type a tag that isn't in the list. NoInsert keeps typed tags
  // from being added to the drop-down as new items.
  cbAxisTag->setEditable(true);
  cbAxisTag->setInsertPolicy(QComboBox::NoInsert);
  cbAxisTag->addItems({QStringLiteral("wght"), QStringLiteral("wdth"), QStringLiteral("opsz"), QStringLiteral("slnt"),
                       QStringLiteral("ital")});
  // An OpenType tag has four characters, so longer input is stopped while typing.
  cbAxisTag->lineEdit()->setMaxLength(4);
  addRow(*ag, 0, MakeLabel(&ap, "lblAxisTag", "Tag"), cbAxisTag);
  edAxisName = MakeEdit(&ap, "edAxisName");
  btnAxisName = MakeButton(&ap, "btnAxisName", "...");
  connect(btnAxisName, &QToolButton::clicked, this, [this] { EditLocalizedName(P::ufpAxisName); });
  addRow(*ag, 1, MakeLabel(&ap, "lblAxisName", "Name"), edAxisName, btnAxisName);
  edAxisOrdering = MakeEdit(&ap, "edAxisOrdering");
  addRow(*ag, 2, MakeLabel(&ap, "lblAxisOrdering", "Ordering"), edAxisOrdering);
  edAxisMappings = MakeEdit(&ap, "edAxisMappings");
  // The maps are edited as text; the "..." of the mappings has no editor
  // of its own and is left out.
  addRow(*ag, 3, MakeLabel(&ap, "lblAxisMappings", "Mappings"), edAxisMappings);
  cbAxisHidden =
      MakeCheck(&ap, "cbAxisHidden", "Hidden (the axis should not be exposed directly in user interfaces)");
  cbAxisDiscrete = MakeCheck(&ap, "cbAxisDiscrete", "Discrete (non-interpolatable)");
  ag->addWidget(cbAxisHidden, 4, 0, 1, 3);
  ag->addWidget(cbAxisDiscrete, 5, 0, 1, 3);
  // Records a check box change directly, without the detour through DetermineAxesData that the
  // text fields take. PropertyType has to match the value field that is filled, here ValueBoolean.
  auto recordBoolean = [this](P aProperty, bool aOn) {
    TChangedFontData change;
    change.FontProperty = aProperty;
    change.PropertyType = TFontPropertyType::fptBoolean;
    change.ValueBoolean = aOn;
    RecordDirect(change);
  };
  // The counterpart for combo boxes, which record an integer made from the item index: the format
  // number or the position of an axis.
  auto recordInteger = [this](P aProperty, int aValue) {
    TChangedFontData change;
    change.FontProperty = aProperty;
    change.PropertyType = TFontPropertyType::fptInteger;
    change.ValueInteger = aValue;
    RecordDirect(change);
  };
  // The clicked signal comes from the user only. A toggled signal would also fire when a refresh
  // calls setChecked, and merely selecting another axis would then record a change. The lambda
  // captures recordBoolean by value, as the local is gone once this method returns.
  connect(cbAxisHidden, &QCheckBox::clicked, this, [=](bool aOn) { recordBoolean(P::ufpAxisHidden, aOn); });
  connect(cbAxisDiscrete, &QCheckBox::clicked, this, [=](bool aOn) { recordBoolean(P::ufpAxisDiscrete, aOn); });

  // Axis values.
  auto [valuesSection, vg] = makeSection("AxisValues", "Axis Values (0)", "Show or hide axis values");
  // Kept as a member because UpdateAxisValues rewrites the section title with the current count.
  secAxisValues = valuesSection;
  QWidget& vp = valuesSection->Content();
  auto* valuesBar = new QToolBar(&vp);
  valuesBar->setObjectName(QStringLiteral("tbAxisValues"));
  btnAxisValuesAdd = MakeButton(valuesBar, "btnAxisValuesAdd", "Add Axis Value");
  mnuAxisValuesAdd = new QMenu(btnAxisValuesAdd);
  mnuAxisValuesAdd->setObjectName(QStringLiteral("mnuAxisValuesAdd"));
  // The order follows the format numbers used throughout this tab: 1 Value, 2 Range, 3 Linked, 4
  // Multi-axis.
  const char* const formats[] = {"Value", "Range", "Linked", "Multi-axis"};
  // Counts from 1 because the format number itself is passed to AddAxisValue. The caption is one
  // place lower: format 3 takes formats[2], "Linked".
  for (int32_t format = 1; format <= 4; ++format) {
    QAction* action = mnuAxisValuesAdd->addAction(QString::fromLatin1(formats[format - 1]));
    action->setObjectName(QStringLiteral("acAxisValueAdd%1").arg(format));
    connect(action, &QAction::triggered, this, [this, format] { AddAxisValue(format); });
  }
  btnAxisValuesAdd->setMenu(mnuAxisValuesAdd);
  btnAxisValuesAdd->setPopupMode(QToolButton::InstantPopup);
  btnAxisValuesDelete = MakeButton(valuesBar, "btnAxisValuesDelete", "Delete Axes Values");
  connect(btnAxisValuesDelete, &QToolButton::clicked, this, [this] { DeleteAxisValues(); });
  btnAxisValuesGenerate = MakeButton(valuesBar, "btnAxisValuesGenerate", "Generate");
  auto* generate = new QMenu(btnAxisValuesGenerate);
  generate->setObjectName(QStringLiteral("mnuAxisValuesGenerate"));
  QAction* fromAxes = generate->addAction(QStringLiteral("Generate from Axes"));
  fromAxes->setObjectName(QStringLiteral("acAxisValuesFromAxes"));
  QAction* fromInstances = generate->addAction(QStringLiteral("Generate from Instances"));
  fromInstances->setObjectName(QStringLiteral("acAxisValuesFromInstances"));
  // The flag is aFromInstances: false builds the values from the axes, true from the instances.
  connect(fromAxes, &QAction::triggered, this, [this] { GenerateAxisValues(false); });
  connect(fromInstances, &QAction::triggered, this, [this] { GenerateAxisValues(true); });
  btnAxisValuesGenerate->setMenu(generate);
  btnAxisValuesGenerate->setPopupMode(QToolButton::InstantPopup);
  for (QToolButton* b : {btnAxisValuesAdd, btnAxisValuesDelete, btnAxisValuesGenerate}) valuesBar->addWidget(b);
  vg->addWidget(valuesBar, 0, 0, 1, 3);
  // UpdateAxisValues fills these columns by number, 0 for "Format" to 4 for "Flags", so the two
  // have to change together.
  lvAxisValues = MakePropertiesList(&vp, "lvAxisValues", {{"Format", 70}, {"Name", 150}, {"Values", 175}, {"Linked", 80}, {"Flags", 80}},
                          QAbstractItemView::ExtendedSelection);
  lvAxisValues->setMinimumHeight(140);
  lvAxisValues->setMaximumHeight(200);
  // As with the axes list, only a selection made by the user is copied to the values; changes made
  // during a refresh are ignored.
  connect(lvAxisValues->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!IsUpdatingUI()) UpdateAxisValuesSelection(1);
  });
  vg->addWidget(lvAxisValues, 1, 0, 1, 3);

  // Axis value properties.
  auto [valueSection, pg] = makeSection("AxisValueProperties", "Axis Value Properties", "Show or hide characteristics");
  QWidget& pp = valueSection->Content();
  edAxisValueName = MakeEdit(&pp, "edAxisValueName");
  btnAxisValueName = MakeButton(&pp, "btnAxisValueName", "...");
  connect(btnAxisValueName, &QToolButton::clicked, this, [this] { EditLocalizedName(P::ufpAxisValueName); });
  addRow(*pg, 0, MakeLabel(&pp, "lblAxisValueName", "Name"), edAxisValueName, btnAxisValueName);
  cbAxisValueFormat = new QComboBox(&pp);
  cbAxisValueFormat->setObjectName(QStringLiteral("cbAxisValueFormat"));
  cbAxisValueFormat->addItems(
      {QStringLiteral("Value"), QStringLiteral("Range"), QStringLiteral("Linked"), QStringLiteral("Multi-axis value combination")});
  // Item indexes start at 0 and formats at 1: choosing "Linked", item 2, records format 3.
  // UpdateAxisValuesSelection does the reverse with format - 1. The activated signal is sent for
  // user choices only, so setting the index during a refresh records nothing.
  connect(cbAxisValueFormat, &QComboBox::activated, this,
          [=](int aIndex) { recordInteger(P::ufpAxisValueFormat, aIndex + 1); });
  addRow(*pg, 1, MakeLabel(&pp, "lblAxisValueFormat", "Format"), cbAxisValueFormat);
  // This name belongs to the font's style attributes and not to the selected value, although it
  // sits among the value's fields. It is therefore filled by UpdateElidedFallbackName and stays
  // usable when no value is selected.
  edElidedFallbackName = MakeEdit(&pp, "edElidedFallbackName");
  btnElidedFallbackName = MakeButton(&pp, "btnElidedFallbackName", "...");
  connect(btnElidedFallbackName, &QToolButton::clicked, this,
          [this] { EditLocalizedName(P::ufpFontElidedFallbackName); });
  addRow(*pg, 2, MakeLabel(&pp, "lblElidedFallbackName", "Elided Fallback Name"), edElidedFallbackName,
         btnElidedFallbackName);
  cbAxisValueElidable =
      MakeCheck(&pp, "cbAxisValueElidable", "Elidable axis value name (represents the normal value)");
  cbAxisValueOlderSibling = MakeCheck(&pp, "cbAxisValueOlderSibling", "Older sibling font attribute");
  pg->addWidget(cbAxisValueElidable, 3, 0, 1, 3);
  pg->addWidget(cbAxisValueOlderSibling, 4, 0, 1, 3);
  connect(cbAxisValueElidable, &QCheckBox::clicked, this,
          [=](bool aOn) { recordBoolean(P::ufpAxisValueElidable, aOn); });
  connect(cbAxisValueOlderSibling, &QCheckBox::clicked, this,
          [=](bool aOn) { recordBoolean(P::ufpAxisValueOlderSiblingFont, aOn); });

  // Formats 1 to 3 share the "Common" card with its axis and number fields; format 4 shows the
  // "Multi" card with the list of pairs. UpdateAxisValuesSelection picks the card.
  stAxisValueCards = new QStackedWidget(&pp);
  stAxisValueCards->setObjectName(QStringLiteral("stAxisValueCards"));
  crdAxisValueCommon = new QWidget(stAxisValueCards);
  crdAxisValueCommon->setObjectName(QStringLiteral("Common"));
  auto* cg = new QGridLayout(crdAxisValueCommon);
  cg->setContentsMargins(0, 0, 0, 0);
  cg->setColumnStretch(1, 1);
  cbAxisValueAxis = new QComboBox(crdAxisValueCommon);
  cbAxisValueAxis->setObjectName(QStringLiteral("cbAxisValueAxis"));
  // The recorded number is the item's position, which equals the axis position only because
  // UpdateAxisValuesSelection adds one item per axis in the order of VariationAxes. Sorting or
  // filtering the items would make this point to the wrong axis.
  connect(cbAxisValueAxis, &QComboBox::activated, this, [=](int aIndex) { recordInteger(P::ufpAxisValueAxis, aIndex); });
  addRow(*cg, 0, MakeLabel(crdAxisValueCommon, "lblAxisValueAxis", "Axis"), cbAxisValueAxis);
  edAxisValueDefault = MakeEdit(crdAxisValueCommon, "edAxisValueDefault");
  addRow(*cg, 1, MakeLabel(crdAxisValueCommon, "lblAxisValueDefault", "Default Value"), edAxisValueDefault);
  edAxisValueMin = MakeEdit(crdAxisValueCommon, "edAxisValueMin");
  addRow(*cg, 2, MakeLabel(crdAxisValueCommon, "lblAxisValueMin", "Min Value"), edAxisValueMin);
  edAxisValueMax = MakeEdit(crdAxisValueCommon, "edAxisValueMax");
  addRow(*cg, 3, MakeLabel(crdAxisValueCommon, "lblAxisValueMax", "Max Value"), edAxisValueMax);
  edAxisValueLinked = MakeEdit(crdAxisValueCommon, "edAxisValueLinked");
  addRow(*cg, 4, MakeLabel(crdAxisValueCommon, "lblAxisValueLinked", "Linked Value"), edAxisValueLinked);
  stAxisValueCards->addWidget(crdAxisValueCommon);

  crdAxisValueMulti = new QWidget(stAxisValueCards);
  crdAxisValueMulti->setObjectName(QStringLiteral("Multi"));
  auto* mg = new QGridLayout(crdAxisValueMulti);
  mg->setContentsMargins(0, 0, 0, 0);
  mg->addWidget(MakeLabel(crdAxisValueMulti, "lblAxisValueMulti", "Axis value combinations"), 0, 0, 1, 2);
  lvAxisValueMulti = MakePropertiesList(crdAxisValueMulti, "lvAxisValueMulti", {{"Axis", 280}, {"Value", 70}},
                              QAbstractItemView::ExtendedSelection);
  lvAxisValueMulti->setMinimumHeight(90);
  lvAxisValueMulti->setMaximumHeight(160);
  connect(lvAxisValueMulti->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!IsUpdatingUI()) UpdateAxisValuesMultiSelection(1);
  });
  // A double click takes the same path as the Modify button. The command checks for itself that
  // exactly one pair is selected, so the clicked index isn't needed.
  connect(lvAxisValueMulti, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex&) { ModifyAxisValueCombination(); });
  mg->addWidget(lvAxisValueMulti, 1, 0);
  auto* multiButtons = new QWidget(crdAxisValueMulti);
  auto* multiColumn = new QVBoxLayout(multiButtons);
  multiColumn->setContentsMargins(0, 0, 0, 0);
  btnAxisValueMultiAdd = MakeButton(multiButtons, "btnAxisValueMultiAdd", "Add...");
  btnAxisValueMultiModify = MakeButton(multiButtons, "btnAxisValueMultiModify", "Modify...");
  btnAxisValueMultiDelete = MakeButton(multiButtons, "btnAxisValueMultiDelete", "Delete");
  for (QToolButton* b : {btnAxisValueMultiAdd, btnAxisValueMultiModify, btnAxisValueMultiDelete}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    multiColumn->addWidget(b);
  }
  multiColumn->addStretch(1);
  mg->addWidget(multiButtons, 1, 1, Qt::AlignTop);
  mg->setColumnStretch(0, 1);
  connect(btnAxisValueMultiAdd, &QToolButton::clicked, this, [this] { AddAxisValueCombination(); });
  connect(btnAxisValueMultiModify, &QToolButton::clicked, this, [this] { ModifyAxisValueCombination(); });
  connect(btnAxisValueMultiDelete, &QToolButton::clicked, this, [this] { DeleteAxisValueCombinations(); });
  stAxisValueCards->addWidget(crdAxisValueMulti);
  pg->addWidget(stAxisValueCards, 5, 0, 1, 3);
  // Takes up spare height below the last section, so that the sections stay together at the top of
  // the page.
  stack->addStretch(1);
}

// ---- refresh

void TFontPropertiesFrame::UpdateAxes(int aDirection) {
  // Rebuilds all rows and then the selection-dependent part. In aDirection, 1 copies the list's
  // selection to the axes and 2 copies the axes' own flags to the list; other values copy neither
  // way.
  TFontContainer* font = ActiveFontContainer();
  // Without a font the count is 0, which empties the list and also keeps the loop below from
  // touching the null pointer.
  const int count = font ? font->VariationAxes().Count() : 0;
  pcMain->setTabText(pcMain->indexOf(pnlAxes), Q(TranslateNumberSnippet(FontPropertiesAxesNumber, count)));
  TPropertiesListModel& rows = ListModel(*lvAxes);
  rows.SetRowCount(count);
  for (int i = 0; i < count; ++i) {
    const TVariationAxis& axis = font->VariationAxes().Items(i);
    const bool used = axis.axisUsed;
    rows.SetText(i, 0, QString::number(axis.axisOrdering));
    rows.SetText(i, 1, Q(TagToString(axis.AxisTag)));
    rows.SetText(i, 2, Q(axis.Names.DefaultName()));
    // An axis not in use shows just its ordering, tag and name, with columns 3 to 7 blank. A used
    // axis from 100 to 900 with default 400 shows "Yes", or "D" if it is discrete, followed by
    // 100, 400 and 900, and its row is bold.
    rows.SetText(i, 3, used ? (axis.axisDiscrete ? QStringLiteral("D") : QStringLiteral("Yes")) : QString());
    rows.SetText(i, 4, used ? DisplayNumber(axis.minValue) : QString());
    rows.SetText(i, 5, used ? DisplayNumber(axis.defaultValue) : QString());
    rows.SetText(i, 6, used ? DisplayNumber(axis.maxValue) : QString());
    rows.SetText(i, 7, used && axis.axisHidden ? QStringLiteral("Yes") : QString());
    rows.SetBold(i, used);
  }
  // The model announces the new contents before the selection is handled, since that step works on
  // the list's rows.
  rows.Changed();
  UpdateAxesSelection(aDirection);
}

// The selection is stored in the axes themselves, and the list is a view of it. This method brings
// the two into step in the given direction, then fills the property fields from the combined
// values of the selected axes and sets the toolbar buttons. The guard makes the selection handlers
// ignore signals raised meanwhile.
void TFontPropertiesFrame::UpdateAxesSelection(int aDirection) {
  TUpdateGuard guard(*this);
  TFontContainer* font = ActiveFontContainer();
  TCombinedAxisProperties properties;
  int selected = 0;
  int first = -1;
  int last = -1;
  if (font) {
    TVariationAxes& axes = font->VariationAxes();
    // Limits the loop to rows that exist on both sides, so that neither an axis nor a list row is
    // read out of range if the counts differ.
    const int rows = std::min(axes.Count(), lvAxes->model()->rowCount());
    // The list is set before the loop starts counting, and the row test comes first in the
    // condition so that Items is not called with an index past the limit.
    if (aDirection == 2) SelectRows(*lvAxes, [&](int aRow) { return aRow < rows && axes.Items(aRow).Selected(); });
    for (int i = 0; i < rows; ++i) {
      if (aDirection == 1) axes.Items(i).SetSelected(IsRowSelected(*lvAxes, i));
      if (axes.Items(i).Selected()) {
        ++selected;
        // With exactly one axis selected, first and last are the same row; the Move buttons below
        // rely on that.
        if (first < 0) first = i;
        last = i;
      }
    }
    // Comes after the loop because the call takes no list of axes: the selection flags must
    // already be up to date when it runs.
    properties = axes.CalcCombinedProperties();
  }
  ShowCombinedComboString(*cbAxisTag, properties.fTag);
  ShowCombinedName(*edAxisName, *btnAxisName, properties.fName);
  ShowCombinedNumber(*edAxisOrdering, properties.fOrdering, false);
  // Hidden, discrete and the maps belong to axes in use: shown when some
  // selected axis is used.
  bool axisFields = false;
  // With two selected axes that are both unused, the combined state is one shared value, false,
  // and the fields are disabled. If one is used and the other isn't, the state is cpMultiple and
  // the fields are enabled.
  switch (properties.fAxisUse.fCombined) {
    case TCombinedProperty::cpNone: axisFields = false; break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame: axisFields = properties.fAxisUse.fValue; break;
    case TCombinedProperty::cpMultiple: axisFields = true; break;
  }
  if (axisFields) {
    ShowCombinedCheck(*cbAxisHidden, properties.fAxisHidden);
    ShowCombinedCheck(*cbAxisDiscrete, properties.fAxisDiscrete);
    ShowCombinedString(*edAxisMappings, properties.fAxisMappings);
  } else {
    // The boxes are unchecked as well as disabled, so that they don't keep showing the state of
    // the axis selected before.
    for (QCheckBox* box : {cbAxisHidden, cbAxisDiscrete}) {
      box->setEnabled(false);
      box->setChecked(false);
    }
    ShowValueEdit(*edAxisMappings, false, QString());
  }
  btnAxesAdd->setEnabled(font != nullptr);
  btnAxesDelete->setEnabled(selected > 0);
  const int count = font ? font->VariationAxes().Count() : 0;
  // Moving needs a single selected axis with a neighbour on that side. With three axes, row 0 can
  // only move down, and row 2 can only move up because 2 < 2 fails.
  btnAxisMoveUp->setEnabled(selected == 1 && first > 0);
  btnAxisMoveDown->setEnabled(selected == 1 && last < count - 1);
}

// Runs just before the menu opens. A registered tag is offered only while no axis of the font
// carries it; the custom and global entries need nothing but a font.
void TFontPropertiesFrame::UpdateAxesAddMenu() {
  TFontContainer* font = ActiveFontContainer();
  for (const auto& [action, tag] : fAxisAddActions)
    action->setEnabled(font && font->VariationAxes().FindByTag(StringToTag(tag)) == nullptr);
  acAxisCustom->setEnabled(font != nullptr);
  acAxisGlobal->setEnabled(font != nullptr);
}

// Depends on the font alone, so a change of the selected axis value doesn't call for it.
void TFontPropertiesFrame::UpdateElidedFallbackName() {
  TFontContainer* font = ActiveFontContainer();
  if (font) {
    ShowNameDisplay(*edElidedFallbackName, *btnElidedFallbackName,
                    NameListDisplay(font->StyleAttributes().ElidedFallbackNames));
  } else {
    ShowValueEdit(*edElidedFallbackName, false, QString());
    btnElidedFallbackName->setEnabled(false);
  }
}

void TFontPropertiesFrame::UpdateAxisValues(int aDirection) {
  TFontContainer* font = ActiveFontContainer();
  const int count = font ? font->StyleAttributes().StatAxisValues.Count() : 0;
  // The count goes in after translation: with three values the untranslated title becomes "Axis
  // Values (3)".
  secAxisValues->Title().setText(
      Q(TranslateSnippet(FontPropertiesAxisValuesTitle)).replace(QStringLiteral("%d"), QString::number(count)));
  TPropertiesListModel& rows = ListModel(*lvAxisValues);
  rows.SetRowCount(count);
  for (int i = 0; i < count; ++i) {
    const TStatAxisValue& value = font->StyleAttributes().StatAxisValues.Items(i);
    rows.SetText(i, 0, Q(value.FormatToString()));
    rows.SetText(i, 1, Q(value.ValueNames.DefaultName()));
    rows.SetText(i, 2, Q(value.ValuesToString()));
    rows.SetText(i, 3, Q(value.LinkedToString()));
    rows.SetText(i, 4, Q(value.FlagsToString()));
  }
  rows.Changed();
  // Has to follow the refill, as it compares the values with the rows now in the list.
  UpdateAxisValuesSelection(aDirection);
}

// Returns the value only if exactly one is selected and its format is 1 to 4, otherwise null. It
// reads the Selected flags of the values and not the list, so a new list selection counts only
// once UpdateAxisValuesSelection has copied it. The pointer refers into the font's own collection;
// fetch it again after anything that may change the document.
TStatAxisValue* TFontPropertiesFrame::SelectedAxisValue() const {
  TFontContainer* font = ActiveFontContainer();
  if (!font) return nullptr;
  TStatAxisValues& values = font->StyleAttributes().StatAxisValues;
  TStatAxisValue* single = nullptr;
  for (int i = 0; i < values.Count(); ++i) {
    if (!values.Items(i).Selected) continue;
    // A second selected value means there is no single one, so the search can stop.
    if (single) return nullptr;
    single = &values.Items(i);
  }
  // The format test protects callers that turn the format into an item index or a choice of card.
  return single && single->format >= 1 && single->format <= 4 ? single : nullptr;
}

// Works like UpdateAxesSelection, but the fields below the list show one value and not a
// combination: with none or several selected they are all disabled. It also refills the list of
// pairs, which belongs to the selected value.
void TFontPropertiesFrame::UpdateAxisValuesSelection(int aDirection) {
  TUpdateGuard guard(*this);
  TFontContainer* font = ActiveFontContainer();
  int selected = 0;
  if (font) {
    TStatAxisValues& values = font->StyleAttributes().StatAxisValues;
    const int rows = std::min(values.Count(), lvAxisValues->model()->rowCount());
    if (aDirection == 2) SelectRows(*lvAxisValues, [&](int aRow) { return aRow < rows && values.Items(aRow).Selected; });
    for (int i = 0; i < rows; ++i) {
      if (aDirection == 1) values.Items(i).Selected = IsRowSelected(*lvAxisValues, i);
      if (values.Items(i).Selected) ++selected;
    }
  }
  // Asked for only after the loop, because the answer depends on the flags the loop may just have
  // written.
  TStatAxisValue* value = SelectedAxisValue();
  // Emptied in every case; only formats 1 to 3 fill it again, so no axis names of a previous font
  // remain.
  cbAxisValueAxis->clear();
  if (value) {
    const TVariationAxes& axes = font->VariationAxes();
    cbAxisValueFormat->setEnabled(true);
    cbAxisValueFormat->setCurrentIndex(value->format - 1);
    ShowNameDisplay(*edAxisValueName, *btnAxisValueName, NameListDisplay(value->ValueNames));
    if (value->format <= 3) {
      stAxisValueCards->setCurrentWidget(crdAxisValueCommon);
      // One item for every axis, unused ones included, to keep item index and axis position equal
      // for the handler that records the choice.
      for (int i = 0; i < axes.Count(); ++i) cbAxisValueAxis->addItem(Q(axes.Items(i).Names.DefaultName()));
      cbAxisValueAxis->setEnabled(true);
      // Formats 1 to 3 keep their axis and main number in the first pair of the same list that
      // format 4 uses for all its pairs.
      const TAxisCombinations& pairs = value->axisCombinations;
      // Stays -1, an empty choice, if the value has no pair or its axis isn't found in the font.
      // Axes are matched by address, as a pair points to its axis.
      int axisItem = -1;
      if (pairs.Count() > 0)
        for (int i = 0; i < axes.Count(); ++i)
          if (&axes.Items(i) == pairs.Items(0).axis) axisItem = i;
      cbAxisValueAxis->setCurrentIndex(axisItem);
      ShowValueEdit(*edAxisValueDefault, true, pairs.Count() > 0 ? DisplayNumber(pairs.Items(0).value) : QString());
      // The minimum and maximum are open for format 2 only and the linked value for format 3 only.
      // A Range value thus shows default, minimum and maximum, while its linked field is blank
      // whatever linkedValue holds.
      const bool range = value->format == 2;
      ShowValueEdit(*edAxisValueMin, range, Q(value->rangeMinValue.ToStringUI()));
      ShowValueEdit(*edAxisValueMax, range, Q(value->rangeMaxValue.ToStringUI()));
      ShowValueEdit(*edAxisValueLinked, value->format == 3, DisplayNumber(value->linkedValue));
    } else {
      stAxisValueCards->setCurrentWidget(crdAxisValueMulti);
      cbAxisValueAxis->setEnabled(false);
      // The card with these fields is hidden for format 4, but they are still cleared and disabled
      // so that they hold nothing from the value shown before.
      for (QLineEdit* edit : {edAxisValueDefault, edAxisValueMin, edAxisValueMax, edAxisValueLinked})
        ShowValueEdit(*edit, false, QString());
    }
    cbAxisValueElidable->setEnabled(true);
    cbAxisValueElidable->setChecked(value->Elidable);
    cbAxisValueOlderSibling->setEnabled(true);
    cbAxisValueOlderSibling->setChecked(value->OlderSiblingFont);
  } else {
    cbAxisValueFormat->setEnabled(false);
    // Index -1 leaves the box empty, so that no format seems to be chosen.
    cbAxisValueFormat->setCurrentIndex(-1);
    ShowValueEdit(*edAxisValueName, false, QString());
    btnAxisValueName->setEnabled(false);
    // The caption is reset as well, so that nothing shown for the previous value stays on the
    // button.
    btnAxisValueName->setText(QStringLiteral("..."));
    stAxisValueCards->setCurrentWidget(crdAxisValueCommon);
    cbAxisValueAxis->setEnabled(false);
    for (QLineEdit* edit : {edAxisValueDefault, edAxisValueMin, edAxisValueMax, edAxisValueLinked})
      ShowValueEdit(*edit, false, QString());
    for (QCheckBox* box : {cbAxisValueElidable, cbAxisValueOlderSibling}) {
      box->setEnabled(false);
      box->setChecked(false);
    }
  }
  // Outside the branches because it also has to empty the list of pairs when no single value is
  // selected.
  UpdateAxisValuesMulti(aDirection);
  // An axis value refers to an axis, so adding and generating are offered only once the font has
  // one.
  const bool axes = font && font->VariationAxes().Count() > 0;
  btnAxisValuesAdd->setEnabled(axes);
  btnAxisValuesGenerate->setEnabled(axes);
  btnAxisValuesDelete->setEnabled(selected > 0);
}

void TFontPropertiesFrame::UpdateAxisValuesMulti(int aDirection) {
  TStatAxisValue* value = SelectedAxisValue();
  // SelectedAxisValue accepts formats 1 to 4, so the list is filled for formats 1 to 3 too, even
  // though its card is not shown then.
  const int count = value ? value->axisCombinations.Count() : 0;
  TPropertiesListModel& rows = ListModel(*lvAxisValueMulti);
  rows.SetRowCount(count);
  for (int i = 0; i < count; ++i) {
    const TAxisItem& pair = value->axisCombinations.Items(i);
    // A pair may have no axis; its row then has an empty name but still shows its number.
    rows.SetText(i, 0, pair.axis ? Q(pair.axis->Names.DefaultName()) : QString());
    rows.SetText(i, 1, DisplayNumber(pair.value));
  }
  rows.Changed();
  UpdateAxisValuesMultiSelection(aDirection);
}

// The innermost level of selection: the flags belong to the pairs of the one selected value.
// Without such a value there is nothing to copy and all three buttons are disabled.
void TFontPropertiesFrame::UpdateAxisValuesMultiSelection(int aDirection) {
  TUpdateGuard guard(*this);
  TStatAxisValue* value = SelectedAxisValue();
  int selected = 0;
  if (value) {
    TAxisCombinations& pairs = value->axisCombinations;
    const int rows = std::min(pairs.Count(), lvAxisValueMulti->model()->rowCount());
    if (aDirection == 2) SelectRows(*lvAxisValueMulti, [&](int aRow) { return aRow < rows && pairs.Items(aRow).Selected; });
    for (int i = 0; i < rows; ++i) {
      if (aDirection == 1) pairs.Items(i).Selected = IsRowSelected(*lvAxisValueMulti, i);
      if (pairs.Items(i).Selected) ++selected;
    }
  }
  btnAxisValueMultiAdd->setEnabled(value != nullptr);
  btnAxisValueMultiModify->setEnabled(value && selected == 1);
  btnAxisValueMultiDelete->setEnabled(value && selected > 0);
}

// ---- commits

bool TFontPropertiesFrame::DetermineAxesData(const QObject* aControl, TChangedFontData& aChange) const {
  // Numbers are read with the user's decimal separator, which the readers get as an argument.
  const char separator = UserDecimalSeparator();
  // The combo box and its inner line edit are separate objects, and either may be the control
  // passed in. A disabled box yields no change.
  if (aControl == cbAxisTag || aControl == cbAxisTag->lineEdit())
    return cbAxisTag->isEnabled() && ReadTextValue(P::ufpAxisTag, S(cbAxisTag->currentText()), aChange);
  if (aControl == edAxisName) return ReadTextValue(P::ufpAxisName, S(edAxisName->text()), aChange);
  if (aControl == edAxisOrdering) return ReadIntegerValue(P::ufpAxisOrdering, S(edAxisOrdering->text()), separator, aChange);
  if (aControl == edAxisMappings) return ReadTextValue(P::ufpAxisMapping, S(edAxisMappings->text()), aChange);
  // Needs no selected value, since the name belongs to the font; it is therefore tested before the
  // fields that do.
  if (aControl == edElidedFallbackName)
    return ReadTextValue(P::ufpFontElidedFallbackName, S(edElidedFallbackName->text()), aChange);
  // The value's own fields need exactly one selected value.
  const bool value = SelectedAxisValue() != nullptr;
  // With no single selected value the test on the left fails and the reader isn't called, so
  // aChange is left as it was.
  if (aControl == edAxisValueName) return value && ReadTextValue(P::ufpAxisValueName, S(edAxisValueName->text()), aChange);
  if (aControl == edAxisValueDefault)
    return value && ReadNumberValue(P::ufpAxisValueDefault, S(edAxisValueDefault->text()), separator, aChange);
  if (aControl == edAxisValueLinked)
    return value && ReadNumberValue(P::ufpAxisValueLinked, S(edAxisValueLinked->text()), separator, aChange);
  // The range limits go through ReadFixedValue, unlike the default and linked numbers. They are
  // also shown through their own ToStringUI and not through DisplayNumber.
  if (aControl == edAxisValueMin)
    return value && ReadFixedValue(P::ufpAxisValueMin, S(edAxisValueMin->text()), separator, aChange);
  if (aControl == edAxisValueMax)
    return value && ReadFixedValue(P::ufpAxisValueMax, S(edAxisValueMax->text()), separator, aChange);
  // Reached for a control that has no text field here. Check boxes and the format and axis boxes
  // also end up here, since they record their changes directly.
  return false;
}

// ---- commands

void TFontPropertiesFrame::AddAxis(const std::string& aTag) {
  // The commands down to GenerateAxisValues share this pattern. Without a document nothing is
  // committed. The pending edit is then committed first, so that typed text goes to the current
  // selection before the action changes it. The manager is fetched again because the commit may
  // have run code that replaced or closed the document.
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxesAdd(aTag);
}

void TFontPropertiesFrame::AddGlobalAxis() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxesAddGlobal();
}

void TFontPropertiesFrame::DeleteAxes() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  // No axes are passed along: the choice reaches the document only through the flags that
  // UpdateAxesSelection writes to the axes.
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxesDelete();
}

void TFontPropertiesFrame::MoveAxis(TOrderAction aOrderAction) {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  // The direction is all that is passed; the axis to move is the selected one, and the buttons are
  // enabled only when it is a single axis with room to move.
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxisMove(aOrderAction);
}

// aFormat is a format number from 1 to 4 as set by the menu, not an item index.
void TFontPropertiesFrame::AddAxisValue(int32_t aFormat) {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxisValuesAdd(aFormat);
}

void TFontPropertiesFrame::DeleteAxisValues() {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxisValuesDelete();
}

void TFontPropertiesFrame::GenerateAxisValues(bool aFromInstances) {
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontAxisValuesGenerate(aFromInstances);
}

void TFontPropertiesFrame::AddAxisValueCombination() {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document || !SelectedAxisValue()) return;
  fHost.CommitPendingEdit();
  // Both pointers are fetched after the commit, because an edit that was still pending can change
  // the document, the values or which one is selected.
  document = fHost.FontManager();
  TStatAxisValue* value = SelectedAxisValue();
  // One null test covers three cases: no document, no single selected value and no dialogs
  // installed.
  IFontPropertiesDialogs* dialogs = document && value ? InstalledDialogs() : nullptr;
  if (!dialogs) return;
  TFontContainer& font = document->FontContainer();
  // The axis starts as null and the coordinate as 0. The dialog fills in both, and accepting it
  // without an axis counts as cancelling.
  TVariationAxis* axis = nullptr;
  double coordinate = 0;
  // The document or the selection may have changed while the dialog was open. The stored pointers
  // are only compared here, and value and font are not used until both comparisons hold. The
  // manager is compared first, so a changed document ends the command before the selection is
  // asked for.
  if (!dialogs->EditAxisValueCombination(this, font.VariationAxes(), axis, coordinate) || !axis ||
      fHost.FontManager() != document || SelectedAxisValue() != value)
    return;
  // The ids are rebuilt first because the action finds the value by ItemIndex, which has to fit
  // the present order of the values.
  font.StyleAttributes().StatAxisValues.RebuildIds();
  document->ActionFontAxisValuesMultiAdd(value->ItemIndex, *axis, coordinate);
}

// Follows the same steps as AddAxisValueCombination, with the extra condition of exactly one
// selected pair. It is checked here and not just on the button, since a double click in the list
// also leads here.
void TFontPropertiesFrame::ModifyAxisValueCombination() {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document || !SelectedAxisValue()) return;
  fHost.CommitPendingEdit();
  document = fHost.FontManager();
  TStatAxisValue* value = SelectedAxisValue();
  if (!document || !value) return;
  TAxisItem* pair = nullptr;
  int selected = 0;
  for (int i = 0; i < value->axisCombinations.Count(); ++i)
    if (value->axisCombinations.Items(i).Selected) {
      // Keeps the last selected pair found, which is used only if the count turns out to be 1.
      pair = &value->axisCombinations.Items(i);
      ++selected;
    }
  if (selected != 1) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  TFontContainer& font = document->FontContainer();
  // The dialog starts from copies of the pair's axis and number. The pair itself isn't written to
  // here, so cancelling leaves it untouched and an accepted change goes through the document's
  // action.
  TVariationAxis* axis = pair->axis;
  double coordinate = pair->value;
  if (!dialogs->EditAxisValueCombination(this, font.VariationAxes(), axis, coordinate) || !axis ||
      fHost.FontManager() != document || SelectedAxisValue() != value)
    return;
  font.StyleAttributes().StatAxisValues.RebuildIds();
  // Only the value's index is passed and not the pair's; the pair to change is known by its
  // Selected flag.
  document->ActionFontAxisValuesMultiChange(value->ItemIndex, *axis, coordinate);
}

void TFontPropertiesFrame::DeleteAxisValueCombinations() {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document || !SelectedAxisValue()) return;
  fHost.CommitPendingEdit();
  document = fHost.FontManager();
  TStatAxisValue* value = SelectedAxisValue();
  if (!document || !value) return;
  // Rebuilt before ItemIndex is read, as in the other two pair commands. No dialog comes in
  // between, so the pointers fetched after the commit are used without another comparison.
  document->FontContainer().StyleAttributes().StatAxisValues.RebuildIds();
  document->ActionFontAxisValuesMultiDelete(value->ItemIndex);
}

}  // namespace vc
