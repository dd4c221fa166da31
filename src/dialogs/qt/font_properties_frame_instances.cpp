// The font properties panel's "Instances" tab: the sortable list of named
// instances with their per-axis columns, and the combined properties of the
// selected instances: names, location, OS/2 weight and width classes, the
// family class and the PANOSE value (as text and as ten digit lists).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "dialogs/font_property_readers.h"
#include "dialogs/qt/font_properties_display.h"
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs/qt/font_properties_frame_list.h"
#include "dialogs/qt/font_properties_frame_widgets.h"
#include "document/true_type_font_manager.h"
#include "fontdata/var_tuple.h"
#include "layout/otlf_featureset_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "views/qt/axislocation.h"

namespace vc {

namespace {

using namespace font_properties;
using P = TUniversalFontProperty;
using I = TCombinedInstanceProperties;

// Singular and plural caption of the tab. UpdateInstances passes it on with the current count on
// every refill, so the tab title doubles as the instance counter; without a font the count is 0.
const TNumberSnippetRec FontPropertiesInstancesNumber{"FontPropertiesInstancesNumber", "%d Instance", "%d Instances"};
// Hint for fields whose value differs between the selected instances. Here it is set as
// placeholder text on the family class lists and the PANOSE edit, so those fields stay empty while
// saying why.
const QString kMultipleHint = QStringLiteral("Multiple");

// The number in front is part of the data: ShowWeightClass finds the item by parsing the text
// before the first space. A new entry must therefore start with its number, followed by a space.
const char* const kWeightClasses[] = {"100 - Thin",
                                      "200 - Extra-light (Ultra-light)",
                                      "300 - Light",
                                      "400 - Normal (Regular)",
                                      "500 - Medium",
                                      "600 - Semi-bold (Demi-bold)",
                                      "700 - Bold",
                                      "800 - Extra-bold (Ultra-bold)",
                                      "900 - Black (Heavy)",
                                      "950 - Extra-black (Ultra-black)",
                                      "1000 - Fat"};
// Position plus one is the width class: "Medium (normal)" at position 4 stands for class 5.
// UpdateInstancesSelection passes -1 as the offset for this reason.
const char* const kWidthClasses[] = {"Ultra-condensed", "Extra-condensed", "Condensed",
                                     "Semi-condensed",  "Medium (normal)", "Semi-expanded",
                                     "Expanded",        "Extra-expanded",  "Ultra-expanded"};
// The position is the class number, 0 to 14, and ShowFamilyClass uses it directly as the combo
// index. The reserved entries hold their places, so removing one would shift each class after it.
const char* const kFamilyClasses[] = {"No Classification",        "OldStyle Serifs", "Transitional Serifs",
                                      "Modern Serifs",            "Clarendon Serifs", "Slab Serifs",
                                      "(reserved for future use)", "Freeform Serifs", "Sans Serif",
                                      "Ornamentals",              "Scripts",          "(reserved for future use)",
                                      "Symbolic",                 "Reserved",         "Reserved"};
// Also serves as a marker. ShowFamilyClass and DetermineInstancesData compare the last subclass
// item with this text to learn whether the list ends in the entry for subclass 15.
constexpr const char* kMiscellaneous = "Miscellaneous";
constexpr const char* kReservedSubclass = "(reserved for future use)";

// The subclass entries of a family class, at their subclass numbers; the
// "Miscellaneous" entry (subclass 15) follows them.
std::vector<const char*> FamilySubclasses(int aClass) {
  // Reserved entries fill gaps so that position and subclass number stay equal: in class 8
  // "Matrix" is at position 10, and it would land on 8 without the two fillers. Classes not listed
  // here, such as 0, 6 or 13, return an empty list.
  switch (aClass) {
    case 1:
      return {"No Classification", "IBM Rounded Legibility", "Garalde", "Venetian", "Modified Venetian",
              "Dutch Modern", "Dutch Traditional", "Contemporary", "Calligraphic"};
    case 2: return {"No Classification", "Direct Line", "Script"};
    case 3: return {"No Classification", "Italian", "Script"};
    case 4:
      return {"No Classification", "Clarendon", "Modern", "Traditional", "Newspaper", "Stub Serif", "Monotone",
              "Typewriter"};
    case 5: return {"No Classification", "Monotone", "Humanist", "Geometric", "Swiss", "Typewriter"};
    case 7: return {"No Classification", "Modern"};
    case 8:
      return {"No Classification",     "IBM Neo-grotesque Gothic",     "Humanist",
              "Low-x Round Geometric", "High-x Round Geometric",       "Neo-grotesque Gothic",
              "Modified Neo-grotesque Gothic", kReservedSubclass,    kReservedSubclass,
              "Typwriter Gothic",      "Matrix"};
    case 9: return {"No Classification", "Engraver", "Black Letter", "Decorative", "Three Dimensional"};
    case 10:
      return {"No Classification", "Unical",          "Brush Joined",    "Formal Joined",   "Monotone Joined",
              "Calligraphic",      "Brush Unjoined",  "Formal Unjoined", "Monotone Unjoined"};
    case 12:
      return {"No Classification", kReservedSubclass, kReservedSubclass, "Mixed Serif",
              kReservedSubclass,   kReservedSubclass, "Oldstyle Serif",  "Neo-grotesque Sans Serif"};
    default: return {};
  }
}

// The value-name list (in PanoseValueCaptions) of digit 2 ... 10 for family
// kind 2 ... 5; -1 where the digit has only "Any" and "No Fit".
constexpr int kPanoseLists[4][9] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9},            // Latin Text
    {10, 11, 12, 13, 4, 14, 15, 16, 17},    // Latin Hand Written (contrast as Latin Text's)
    {18, 2, 19, 20, 21, 22, 23, 24, 25},    // Latin Decorative (weight as Latin Text's)
    {26, -1, 12, -1, 27, 27, 27, 27, 27}};  // Latin Symbol (spacing as Latin Hand Written's)

// Labels that go with kPanoseLists, indexed the same way: row is family kind minus 2, column is
// the zero-based digit position minus 1. For kind 3 and position 5, row 1 and column 4 give
// "Contrast", and the same cell of kPanoseLists is 4, the list Latin Text uses for its contrast.
const char* const kPanoseCaptions[4][9] = {
    {"Serif Style", "Weight", "Proportion", "Contrast", "Stroke Variation", "Arm Style", "Letterform", "Midline",
     "X-height"},
    {"Tool Kind", "Weight", "Spacing", "Aspect Ratio", "Contrast", "Topology", "Form", "Finials", "X-ascent"},
    {"Class", "Weight", "Aspect", "Contrast", "Serif Variant", "Treatment", "Lining", "Topology",
     "Range of Characters"},
    {"Kind", "Weight", "Spacing", "Aspect Ratio & Contrast", "Aspect R. of Char. 94", "Aspect R. of Char. 119",
     "Aspect R. of Char. 157", "Aspect R. of Char. 163", "Aspect R. of Char. 211"}};

// Member pointers in digit order, so that loops can treat the ten named fields as an array. The
// order must match cbPanoseDigits and the local digits array in ShowPanose, or values would appear
// under the wrong digit.
TCombinedInteger TCombinedPanose::*const kPanoseDigits[10] = {
    &TCombinedPanose::fFamilyType, &TCombinedPanose::fSerifStyle,      &TCombinedPanose::fWeight,
    &TCombinedPanose::fProportion, &TCombinedPanose::fContrast,        &TCombinedPanose::fStrokeVariation,
    &TCombinedPanose::fArmStyle,   &TCombinedPanose::fLetterform,      &TCombinedPanose::fMidline,
    &TCombinedPanose::fXHeight};

// The values are compared only when the state carries a common value. Two "multiple" results count
// as equal whatever is left in their fValue.
bool SameCombined(const TCombinedInteger& a, const TCombinedInteger& b) {
  return a.fCombined == b.fCombined && (!HasCommonValue(a.fCombined) || a.fValue == b.fValue);
}

// Returns -1 when the selected instances share no family kind. FillPanoseLists treats that like a
// kind outside 2 to 5 and offers only the two generic values for the other digits.
int SingleFamilyKind(const TCombinedPanose& aValue) {
  const TCombinedInteger& kind = aValue.fFamilyType;
  return HasCommonValue(kind.fCombined) ? kind.fValue : -1;
}

// A combo box holding an integer: none disabled and empty, multiple empty
// with the hint, else the item of the value (no item when there is none).
void ShowComboItem(QComboBox& aCombo, const TCombinedInteger& aValue) { ShowCombinedComboIndex(aCombo, aValue, 0); }

// An instance at the default location (every axis in use at its default).
bool AtDefault(TVariationAxes& aAxes, const TVarInstance& aInstance) {
  // The count is tested first: an instance with fewer coordinates than the font has axes in use is
  // not reported as default, and its coordinates are not passed on to IsDefault.
  return aInstance.Coordinates.Count() >= aAxes.Used() && aAxes.IsDefault(aInstance.Coordinates);
}

}  // namespace

// Creates the widgets that the refresh and commit methods below dereference without a null test,
// so it has to run before any of them. It fills in no instance data; that is left to
// UpdateInstances and UpdateInstancesSelection.
void TFontPropertiesFrame::BuildInstancesTab() {
  pnlInstances = new QWidget(pcMain);
  pnlInstances->setObjectName(QStringLiteral("pnlInstances"));
  auto* split = new QVBoxLayout(pnlInstances);
  split->setContentsMargins(0, 0, 0, 0);
  split->setSpacing(2);

  auto* toolbar = new QToolBar(pnlInstances);
  toolbar->setObjectName(QStringLiteral("tbInstances"));
  btnInstancesAdd = MakeButton(toolbar, "btnInstancesAdd", "Add Instance");
  btnInstancesDelete = MakeButton(toolbar, "btnInstancesDelete", "Delete Instances");
  btnInstancesGenerate = MakeButton(toolbar, "btnInstancesGenerate", "Generate from Axis Values");
  connect(btnInstancesAdd, &QToolButton::clicked, this, [this] { AddInstance(); });
  connect(btnInstancesDelete, &QToolButton::clicked, this, [this] { DeleteInstances(); });
  connect(btnInstancesGenerate, &QToolButton::clicked, this, [this] { GenerateInstances(); });
  for (QToolButton* b : {btnInstancesAdd, btnInstancesDelete, btnInstancesGenerate}) toolbar->addWidget(b);
  split->addWidget(toolbar);

  lvInstances = MakePropertiesList(pnlInstances, "lvInstances", {}, QAbstractItemView::ExtendedSelection);
  lvInstances->setMinimumHeight(90);
  lvInstances->setMaximumHeight(180);
  // The sort is ours: the header only reports clicks and shows the glyph.
  lvInstances->setSortingEnabled(false);
  // With sorting disabled the view does not make its header clickable by itself, and
  // sectionClicked would not be emitted without this.
  lvInstances->header()->setSectionsClickable(true);
  lvInstances->header()->setSortIndicatorShown(true);
  // Section -1 means that no column is marked as sorted. RebuildInstanceAxisColumns and
  // SortInstancesBy later set the glyph from the frame's own sort fields.
  lvInstances->header()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(lvInstances->header(), &QHeaderView::sectionClicked, this, [this](int aColumn) { SortInstancesBy(aColumn); });
  // Direction 1 copies the list's selection into the instances. Refills select rows under a
  // TUpdateGuard, and the check keeps those changes from being taken for the user's.
  connect(lvInstances->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!IsUpdatingUI()) UpdateInstancesSelection(1);
  });
  // The clicked index is ignored. The instances are scanned for the Selected flag, which the
  // selection handler above has already written, and the host gets the instance only if exactly
  // one is flagged; a second one ends the scan without any action.
  connect(lvInstances, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    TFontContainer* font = ActiveFontContainer();
    if (!font) return;
    const TVarInstances& instances = font->VarInstances();
    const TVarInstance* single = nullptr;
    for (int i = 0; i < instances.Count(); ++i)
      if (instances[i].Selected) {
        if (single) return;
        single = &instances[i];
      }
    if (single) fHost.SetVarInstance(*single);
  });
  split->addWidget(lvInstances);

  QWidget* page = nullptr;
  QVBoxLayout* stack = nullptr;
  sbInstances = AddScrollPage(pnlInstances, "sbInstances", "pnlInstancesProperties", page, stack);
  split->addWidget(sbInstances, 1);
  pcMain->addTab(pnlInstances, QStringLiteral("Instances"));

  auto makeSection = [&](const char* aName, const char* aTitle, const char* aHint) {
    return AddSection(page, stack, aName, aTitle, aHint);
  };
  // Adds one caption, edit and "..." button as a grid row, and records them in fInstanceNameRows
  // with the property and the member pointer of the combined value. UpdateInstancesSelection loops
  // over these records to show the names and DetermineInstancesData to find the edited property,
  // so a name added here needs no further code in either.
  auto addName = [&](QWidget& aParent, QGridLayout& aGrid, int aRow, const char* aCaption, P aProperty,
                     TCombinedName I::*aField, const char* aName) {
    const std::string name = aName;
    aGrid.addWidget(MakeLabel(&aParent, ("lbl" + name).c_str(), aCaption), aRow, 0);
    QLineEdit* edit = MakeEdit(&aParent, ("ed" + name).c_str());
    aGrid.addWidget(edit, aRow, 1);
    QToolButton* button = MakeButton(&aParent, ("btn" + name).c_str(), "...");
    aGrid.addWidget(button, aRow, 2);
    connect(button, &QToolButton::clicked, this, [this, aProperty] { EditLocalizedName(aProperty); });
    fInstanceNameRows.push_back({aProperty, edit, button, aField});
    return edit;
  };

  // General
  auto [general, g] = makeSection("InstanceGeneral", "General", "Show or hide general properties");
  QWidget& gp = general->Content();
  edInstanceName = addName(gp, *g, 0, "Style Name", P::ufpInstanceName, &I::fName, "InstanceName");
  // back() is the row that the addName call just above has appended, so this line must stay
  // directly after it.
  btnInstanceName = fInstanceNameRows.back().Button;
  cbInstanceInclude = MakeCheck(&gp, "cbInstanceInclude", "Include on export");
  g->addWidget(cbInstanceInclude, 1, 0, 1, 3);
  // Qt emits clicked for a user's action but not for setChecked, so showing another selection does
  // not record a change here.
  connect(cbInstanceInclude, &QCheckBox::clicked, this, [this](bool aOn) {
    TChangedFontData change;
    change.FontProperty = P::ufpInstanceInclude;
    change.PropertyType = TFontPropertyType::fptBoolean;
    change.ValueBoolean = aOn;
    RecordDirect(change);
  });

  // Axis location
  secInstanceLocation = makeSection("InstanceLocation", "Axis Location", "Show or hide axis location").first;
  fInstancesAxisLocationBox = new TAxisLocationBox(&secInstanceLocation->Content());
  fInstancesAxisLocationBox->setObjectName(QStringLiteral("fInstancesAxisLocationBox"));
  PlaceLocationBox(*fInstancesAxisLocationBox, secInstanceLocation->Content());
  fInstancesAxisLocationBox->OnForceValueChanged = [this](QObject*) { fHost.CommitPendingEdit(); };

  // Identification
  auto [identification, id] =
      makeSection("InstanceIdentification", "Identification", "Show or hide indentification properties");
  QWidget& ip = identification->Content();
  cbInstanceWeightClass = new QComboBox(&ip);
  cbInstanceWeightClass->setObjectName(QStringLiteral("cbInstanceWeightClass"));
  cbInstanceWeightClass->setEditable(true);
  // Typed text must not become a list item: ShowWeightClass searches all items by their leading
  // number. A free value stays in the line edit, from where DetermineInstancesData reads it as
  // text.
  cbInstanceWeightClass->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : kWeightClasses) cbInstanceWeightClass->addItem(QString::fromLatin1(item));
  id->addWidget(MakeLabel(&ip, "lblInstanceWeightClass", "Weight Class"), 0, 0);
  id->addWidget(cbInstanceWeightClass, 0, 1);
  cbInstanceWidthClass = new QComboBox(&ip);
  cbInstanceWidthClass->setObjectName(QStringLiteral("cbInstanceWidthClass"));
  for (const char* item : kWidthClasses) cbInstanceWidthClass->addItem(QString::fromLatin1(item));
  id->addWidget(MakeLabel(&ip, "lblInstanceWidthClass", "Width Class"), 1, 0);
  id->addWidget(cbInstanceWidthClass, 1, 1);

  // Additional naming fields
  auto [naming, n] =
      makeSection("InstanceNaming", "Additional Naming Fields", "Show or hide additional naming fields");
  QWidget& np = naming->Content();
  // Running grid row. Calls that fill a whole row advance it themselves; the style map row below
  // is built from three separate calls and advances it only with the last one.
  int r = 0;
  cbAutoCalcNaming = MakeCheck(&np, "cbAutoCalcNaming", "Generate the following naming fields on export (recommended)");
  n->addWidget(cbAutoCalcNaming, r++, 0, 1, 3);
  connect(cbAutoCalcNaming, &QCheckBox::toggled, this, [this](bool aOn) { WriteAutoOption("autocalcnaming", aOn); });
  addName(np, *n, r++, "Typographic Family Name", P::ufpInstanceTypographicFamily, &I::fNameTypographicFamily,
          "InstanceTypographicFamily");
  addName(np, *n, r++, "Typographic Subfamily Name", P::ufpInstanceTypographicSubfamily,
          &I::fNameTypographicSubfamily, "InstanceTypographicSubfamily");
  addName(np, *n, r++, "Style Map Family Name", P::ufpInstanceFontFamily, &I::fNameFontFamily, "InstanceFontFamily");
  // Built by hand because this name uses an editable combo box instead of a line edit. It is
  // therefore not in fInstanceNameRows, and both UpdateInstancesSelection and
  // DetermineInstancesData handle it separately.
  n->addWidget(MakeLabel(&np, "lblInstanceFontSubfamily", "Style Map Style Name"), r, 0);
  cbInstanceFontSubfamily = new QComboBox(&np);
  cbInstanceFontSubfamily->setObjectName(QStringLiteral("cbInstanceFontSubfamily"));
  cbInstanceFontSubfamily->setEditable(true);
  cbInstanceFontSubfamily->setInsertPolicy(QComboBox::NoInsert);
  cbInstanceFontSubfamily->addItems(
      {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"), QStringLiteral("Bold Italic")});
  n->addWidget(cbInstanceFontSubfamily, r, 1);
  btnInstanceFontSubfamily = MakeButton(&np, "btnInstanceFontSubfamily", "...");
  connect(btnInstanceFontSubfamily, &QToolButton::clicked, this,
          [this] { EditLocalizedName(P::ufpInstanceFontSubfamily); });
  n->addWidget(btnInstanceFontSubfamily, r++, 2);
  // A second check box with its own option: the first one stands above the typographic and style
  // map names and writes "autocalcnaming", this one stands above the full name, version,
  // identifier and PostScript name and writes "autocalcnaming2".
  cbAutoCalcNaming2 =
      MakeCheck(&np, "cbAutoCalcNaming2", "Generate the following naming fields on export (recommended)");
  n->addWidget(cbAutoCalcNaming2, r++, 0, 1, 3);
  connect(cbAutoCalcNaming2, &QCheckBox::toggled, this, [this](bool aOn) { WriteAutoOption("autocalcnaming2", aOn); });
  addName(np, *n, r++, "Full Font Name", P::ufpInstanceFullFontName, &I::fNameFullFontName, "InstanceFullFontName");
  addName(np, *n, r++, "Version String", P::ufpInstanceVersion, &I::fNameVersion, "InstanceVersion");
  addName(np, *n, r++, "Unique Font Identifier", P::ufpInstanceUniqueFontID, &I::fNameUniqueFontID,
          "InstanceUniqueFontID");
  addName(np, *n, r++, "PostScript Name", P::ufpInstancePostScript, &I::fNamePostscript, "InstancePostScript");
  QLabel* empty = MakeLabel(&np, "lblInstanceNamesEmpty", "In general it is best to leave the following naming fields empty.");
  empty->setWordWrap(true);
  n->addWidget(empty, r++, 0, 1, 3);
  addName(np, *n, r++, "WWS Family Name", P::ufpInstanceWWSFamily, &I::fNameWWSFamily, "InstanceWWSFamily");
  addName(np, *n, r++, "WWS Subfamily Name", P::ufpInstanceWWSSubfamily, &I::fNameWWSSubfamily,
          "InstanceWWSSubfamily");
  addName(np, *n, r++, "PostScript CID Findfont Name", P::ufpInstancePostScriptCIDFindfontName,
          &I::fNamePostScriptCIDFindfontName, "InstancePostScriptCIDFindfontName");
  addName(np, *n, r++, "Compatible Full (Mac only)", P::ufpInstanceCompatibleFull, &I::fNameCompatibleFull,
          "InstanceCompatibleFull");

  // Family classification
  auto [classification, c] = makeSection("InstanceFamilyClass", "Font Family Classification",
                                         "Show or hide font family classification properties");
  QWidget& cp = classification->Content();
  cbFamilyClass = new QComboBox(&cp);
  cbFamilyClass->setObjectName(QStringLiteral("cbFamilyClass"));
  for (const char* item : kFamilyClasses) cbFamilyClass->addItem(QString::fromLatin1(item));
  cbFamilySubclass = new QComboBox(&cp);
  cbFamilySubclass->setObjectName(QStringLiteral("cbFamilySubclass"));
  c->addWidget(MakeLabel(&cp, "lblFamilyClass", "Class"), 0, 0);
  c->addWidget(cbFamilyClass, 0, 1);
  c->addWidget(MakeLabel(&cp, "lblFamilySubclass", "Subclass"), 1, 0);
  c->addWidget(cbFamilySubclass, 1, 1);

  // PANOSE
  auto [panose, pg] = makeSection("InstancePanose", "PANOSE", "Show or hide Panose");
  QWidget& pp = panose->Content();
  pg->addWidget(MakeLabel(&pp, "lblPanose", "Value"), 0, 0);
  edPanose = MakeEdit(&pp, "edPanose");
  pg->addWidget(edPanose, 0, 1);
  // Grid row 0 holds the text value, so digit d goes to row d + 1, and the hex check box and the
  // note follow in rows 11 and 12. The object names count from 1 as well. The combo boxes stay
  // empty until ShowPanose has them filled.
  for (int d = 0; d < 10; ++d) {
    lblPanoseDigits[d] = MakeLabel(&pp, QStringLiteral("lblPanose%1").arg(d + 1).toLatin1().constData(),
                                   d == 0 ? "Family Kind" : "Undefined");
    cbPanoseDigits[d] = new QComboBox(&pp);
    cbPanoseDigits[d]->setObjectName(QStringLiteral("cbPanose%1").arg(d + 1));
    pg->addWidget(lblPanoseDigits[d], d + 1, 0);
    pg->addWidget(cbPanoseDigits[d], d + 1, 1);
  }
  // The other lists follow a new family kind at once.
  connect(cbPanoseDigits[0], &QComboBox::activated, this, [this] {
    if (!IsUpdatingUI()) fHost.CommitPendingEdit();
  });
  cbPanoseHex = MakeCheck(&pp, "cbPanoseHex", "Show hexadecimal ");
  pg->addWidget(cbPanoseHex, 11, 0, 1, 2);
  // Unlike clicked, toggled is also emitted when code changes the state. UpdateInstancesSelection
  // does that with setChecked, so SetPanoseHex has to return early while the UI is being updated.
  connect(cbPanoseHex, &QCheckBox::toggled, this, [this](bool aOn) { SetPanoseHex(aOn); });
  QLabel* note = MakeLabel(&pp, "lblPanoseNote", "Note: for monospaced fonts set Family Kind to 2 and Proportion to 9");
  note->setWordWrap(true);
  pg->addWidget(note, 12, 0, 1, 2);
  stack->addStretch(1);
}

// ---- refresh

void TFontPropertiesFrame::UpdateInstancesLocationBox() { UpdateLocationBox(*fInstancesAxisLocationBox); }

// Axis i of the font becomes column i + 2, after the two fixed columns; SortedInstances and
// UpdateInstances rely on the same offset. Call it when the axes change, before the rows are
// refilled, so that the cells have their columns.
void TFontPropertiesFrame::RebuildInstanceAxisColumns() {
  TFontContainer* font = ActiveFontContainer();
  QStringList headers{QStringLiteral("Preview"), QStringLiteral("Style Name")};
  if (font) {
    const TVariationAxes& axes = font->VariationAxes();
    for (int i = 0; i < axes.Used(); ++i) headers << Q(TagToString(axes[i].AxisTag));
  }
  ListModel(*lvInstances).SetHeaders(headers);
  // Widths are given for 96 dpi and scaled to the screen: at 144 dpi the name column gets 200 *
  // 144 / 96 = 300 pixels. Multiplying first keeps the integer division from dropping the fraction
  // of the scale.
  lvInstances->setColumnWidth(0, 20 * logicalDpiX() / 96);
  lvInstances->setColumnWidth(1, 200 * logicalDpiX() / 96);
  for (int c = 2; c < headers.size(); ++c) lvInstances->setColumnWidth(c, 70 * logicalDpiX() / 96);
  // The sort column is found again by its title.
  if (!fInstancesSortColumnText.empty())
    fInstancesSortColumn = static_cast<int>(headers.indexOf(Q(fInstancesSortColumnText)));
  else if (fInstancesSortColumn != 0)
    fInstancesSortColumn = -1;
  lvInstances->header()->setSortIndicator(fInstancesSortColumn,
                                          fInstancesSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Returns instance indexes in display order and leaves the instances themselves where they are.
// The result is empty without a font, and plain 0, 1, 2 ... when no sort column is set.
std::vector<int> TFontPropertiesFrame::SortedInstances() const {
  TFontContainer* font = ActiveFontContainer();
  std::vector<int> order(font ? static_cast<size_t>(font->VarInstances().Count()) : 0);
  std::iota(order.begin(), order.end(), 0);
  if (!font || fInstancesSortColumn < 0) return order;
  const TVarInstances& instances = font->VarInstances();
  TVariationAxes& axes = font->VariationAxes();
  const int column = fInstancesSortColumn;
  // The sort keys once per instance, not once per comparison.
  std::vector<bool> atDefault(order.size());
  std::vector<std::string> names(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const TVarInstance& instance = instances[static_cast<int>(i)];
    // Only the key of the active column is computed. For axis columns both vectors keep their
    // initial values and the comparison reads the coordinates directly.
    if (column == 0) atDefault[i] = AtDefault(axes, instance);
    if (column == 1) names[i] = instance.StyleName.DefaultName();
  }
  // Compares by the sort column alone, always in ascending sense; the caller applies the
  // direction. Default instances come before the others in column 0.
  auto primary = [&](int a, int b) -> int {
    if (column == 0) return atDefault[a] == atDefault[b] ? 0 : (atDefault[a] ? -1 : 1);
    if (column == 1) return NaturalCompareText(names[a], names[b]);
    const int axis = column - 2;
    const TVarCoordinates& ca = instances[a].Coordinates;
    const TVarCoordinates& cb = instances[b].Coordinates;
    // An instance may have fewer coordinates than there are axis columns; a missing one sorts as
    // 0, although UpdateInstances shows its cell empty.
    const double va = axis < ca.Count() ? ca[axis] : 0;
    const double vb = axis < cb.Count() ? cb[axis] : 0;
    return va < vb ? -1 : (va > vb ? 1 : 0);
  };
  // Direction applies to the sort column only. Ties are ordered by coordinates and then by index,
  // ascending in both directions: two instances "Bold" at indexes 2 and 4 with equal coordinates
  // stay 2 before 4 even when names sort descending. The index as last key matters because
  // std::sort does not keep the order of equal elements.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    int result = primary(a, b);
    if (!fInstancesSortAscending) result = -result;
    if (result == 0) result = CompareVarCoordinates(instances[a].Coordinates, instances[b].Coordinates);
    return result != 0 ? result < 0 : a < b;
  });
  return order;
}

// A click on the current sort column reverses the direction; a click on another column starts
// ascending. Column numbers outside the model are ignored.
void TFontPropertiesFrame::SortInstancesBy(int aColumn) {
  if (aColumn < 0 || aColumn >= lvInstances->model()->columnCount()) return;
  if (aColumn == fInstancesSortColumn) {
    fInstancesSortAscending = !fInstancesSortAscending;
  } else {
    fInstancesSortColumn = aColumn;
    fInstancesSortAscending = true;
  }
  // Column 0 is remembered by number only, with an empty title. RebuildInstanceAxisColumns tells
  // the two cases apart by that empty string.
  fInstancesSortColumnText = aColumn > 0 ? S(ListModel(*lvInstances).Headers()[aColumn]) : std::string();
  lvInstances->header()->setSortIndicator(fInstancesSortColumn,
                                          fInstancesSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  TUpdateGuard guard(*this);
  // Direction 2 takes the selection from the instances, so the same instances stay selected
  // although their rows move.
  UpdateInstances(2);
}

// aDirection says which side owns the selection: 1 writes the list's selection to the instances
// before refilling, 2 takes it from the instances, and 0 refills without transferring it either
// way. In cases 1 and 2 the rows are selected again afterwards, since sorting can place an
// instance in a different row.
void TFontPropertiesFrame::UpdateInstances(int aDirection) {
  TFontContainer* font = ActiveFontContainer();
  const int count = font ? font->VarInstances().Count() : 0;
  pcMain->setTabText(pcMain->indexOf(pnlInstances), Q(TranslateNumberSnippet(FontPropertiesInstancesNumber, count)));
  {
    TUpdateGuard guard(*this);
    // Rows are refilled in sort order; each keeps its instance's index.
    // Before that the list's selection is written to the instances.
    TPropertiesListModel& rows = ListModel(*lvInstances);
    // The rows still carry the indexes of the previous fill, so this must happen before
    // SetRowCount and SetItem replace them. The range test skips rows whose instance no longer
    // exists because the count has shrunk.
    if (aDirection == 1 && font)
      for (int row = 0; row < rows.rowCount(); ++row) {
        const int index = rows.Item(row);
        if (index >= 0 && index < count) font->VarInstances()[index].Selected = IsRowSelected(*lvInstances, row);
      }
    rows.SetRowCount(count);
    if (font) {
      const std::vector<int> order = SortedInstances();
      TVariationAxes& axes = font->VariationAxes();
      const int used = axes.Used();
      // Coordinates repeat (defaults, stops shared by many instances):
      // each value is formatted once per refresh.
      std::unordered_map<double, QString> shown;
      // The returned reference points into the map. It stays valid when later values are added,
      // because unordered_map does not move its elements on rehashing.
      auto coordinateText = [&](double aValue) -> const QString& {
        auto [entry, added] = shown.try_emplace(aValue);
        if (added) entry->second = Q(FloatToDisplayStr(aValue, true));
        return entry->second;
      };
      for (int row = 0; row < count; ++row) {
        const TVarInstance& instance = font->VarInstances()[order[static_cast<size_t>(row)]];
        // Stores the instance's index with the row. This is the only link from a sorted row back
        // to its instance, and every selection transfer goes through it.
        rows.SetItem(row, order[static_cast<size_t>(row)]);
        // The Preview column marks instances at the default location with "D"; bold text, set
        // below, marks those with Include on.
        rows.SetText(row, 0, AtDefault(axes, instance) ? QStringLiteral("D") : QString());
        rows.SetText(row, 1, Q(instance.StyleName.DefaultName()));
        for (int axis = 0; axis < used; ++axis)
          rows.SetText(row, 2 + axis,
                       axis < instance.Coordinates.Count() ? coordinateText(instance.Coordinates[axis]) : QString());
        rows.SetBold(row, instance.Include);
      }
      if (aDirection != 0) {
        const TVarInstances& instances = font->VarInstances();
        SelectRows(*lvInstances, [&](int aRow) {
          const int index = rows.Item(aRow);
          return index >= 0 && index < instances.Count() && instances[index].Selected;
        });
      }
    }
    rows.Changed();
  }
  // For direction 1 the flags were already written above, before the refill, so the properties are
  // refreshed with 0 instead of reading the list a second time.
  UpdateInstancesSelection(aDirection == 1 ? 0 : aDirection);
}

// A value without its own item is still shown: 400 selects "400 - Normal (Regular)", while 350
// matches nothing and appears as plain text in the edit. States without a common value are left to
// the shared combo helper.
void TFontPropertiesFrame::ShowWeightClass(const TCombinedInteger& aValue) {
  QComboBox& combo = *cbInstanceWeightClass;
  if (!HasCommonValue(aValue.fCombined)) {
    ShowCombinedComboIndex(combo, aValue, 0);
    return;
  }
  combo.setEnabled(true);
  // Removes a hint that an earlier selection with differing values may have left behind.
  combo.lineEdit()->setPlaceholderText(QString());
  int item = -1;
  for (int i = 0; i < combo.count(); ++i)
    if (combo.itemText(i).section(QLatin1Char(' '), 0, 0).toInt() == aValue.fValue) item = i;
  combo.setCurrentIndex(item);
  // Must follow setCurrentIndex, which can overwrite the edit text when the index changes.
  if (item < 0) combo.setEditText(QString::number(aValue.fValue));
}

// A class with subclasses gets "Miscellaneous" as its last item, so that item's position is not
// its number: class 3 has three entries, and subclass 15 sits at position 3. A class without any
// gets the single item "No Classification".
void TFontPropertiesFrame::FillFamilySubclasses(int aClass) {
  cbFamilySubclass->clear();
  for (const char* entry : FamilySubclasses(aClass)) cbFamilySubclass->addItem(QString::fromLatin1(entry));
  cbFamilySubclass->addItem(QString::fromLatin1(FamilySubclasses(aClass).empty() ? "No Classification" : kMiscellaneous));
}

// The class is settled first, because the subclass list depends on it. Without a common class
// there is no single list to offer, so the subclass box is emptied and disabled even though the
// class box stays usable for differing values.
void TFontPropertiesFrame::ShowFamilyClass(const TCombinedPair& aValue) {
  const TCombinedInteger& main = aValue.fMain;
  const TCombinedInteger& sub = aValue.fSub;
  cbFamilyClass->setPlaceholderText(QString());
  cbFamilySubclass->setPlaceholderText(QString());
  if (main.fCombined == TCombinedProperty::cpNone) {
    cbFamilyClass->setEnabled(false);
    cbFamilyClass->setCurrentIndex(-1);
    cbFamilySubclass->clear();
    cbFamilySubclass->setEnabled(false);
    return;
  }
  if (main.fCombined == TCombinedProperty::cpMultiple) {
    cbFamilyClass->setEnabled(true);
    cbFamilyClass->setCurrentIndex(-1);
    cbFamilyClass->setPlaceholderText(kMultipleHint);
    cbFamilySubclass->clear();
    cbFamilySubclass->setEnabled(false);
    return;
  }
  cbFamilyClass->setEnabled(true);
  // A class number beyond the list shows as no selection instead of a wrong item.
  cbFamilyClass->setCurrentIndex(main.fValue >= 0 && main.fValue < cbFamilyClass->count() ? main.fValue : -1);
  // Replaces the items and with them the current index, so it has to come before the subclass is
  // selected below.
  FillFamilySubclasses(main.fValue);
  switch (sub.fCombined) {
    case TCombinedProperty::cpNone:
      cbFamilySubclass->setEnabled(false);
      cbFamilySubclass->setCurrentIndex(-1);
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame: {
      cbFamilySubclass->setEnabled(true);
      const int last = cbFamilySubclass->count() - 1;
      const bool misc = cbFamilySubclass->itemText(last) == QLatin1String(kMiscellaneous);
      // Subclass numbers equal positions except for 15. In class 3 the list has four items, last
      // is 3: subclass 2 selects item 2, 15 selects item 3, and 3 selects nothing, as it would
      // otherwise hit "Miscellaneous". In class 0 there is no such item, and only subclass 0 is
      // found.
      int item = -1;
      if (sub.fValue == 15 && misc)
        item = last;
      else if (sub.fValue >= 0 && sub.fValue < (misc ? last : last + 1))
        item = sub.fValue;
      cbFamilySubclass->setCurrentIndex(item);
      break;
    }
    case TCombinedProperty::cpMultiple:
      cbFamilySubclass->setEnabled(true);
      cbFamilySubclass->setCurrentIndex(-1);
      cbFamilySubclass->setPlaceholderText(kMultipleHint);
      break;
  }
}

// Rebuilds all ten lists and the captions of digits 2 to 10 for one family kind, with numbers in
// decimal or hex as fDisplayAsHex says. Items are added in value order from 0, so the combo index
// is the digit's value; ShowPanose and DetermineInstancesData depend on that. Refilling loses the
// current items, and the caller has to select them again.
void TFontPropertiesFrame::FillPanoseLists(int aFamilyKind) {
  // Kinds 2 to 5 map to table rows 0 to 3. Any other kind, and -1 for no common kind, gives
  // "Undefined" captions and lists with just "Any" and "No Fit".
  const int kind = aFamilyKind >= 2 && aFamilyKind <= 5 ? aFamilyKind - 2 : -1;
  auto label = [this](int aValue) {
    return fDisplayAsHex ? QString::number(aValue, 16).toUpper() : QString::number(aValue);
  };
  for (int d = 0; d < 10; ++d) {
    QComboBox& combo = *cbPanoseDigits[static_cast<size_t>(d)];
    combo.clear();
    combo.addItem(label(0) + QStringLiteral(" - Any"));
    combo.addItem(label(1) + QStringLiteral(" - No Fit"));
    // The first digit is the family kind itself and uses list 0 whatever the kind; the tables
    // start with the second digit, hence d - 1.
    const int list = d == 0 ? 0 : (kind >= 0 ? kPanoseLists[kind][d - 1] : -1);
    if (list >= 0) {
      // Named values start at 2, after the two generic ones. The tenth name of a list thus has
      // value 11 and reads "B - ..." in hex.
      int value = 2;
      for (std::string_view name : PanoseValueCaptions[static_cast<size_t>(list)])
        combo.addItem(label(value++) + QStringLiteral(" - ") +
                      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    if (d > 0)
      lblPanoseDigits[static_cast<size_t>(d)]->setText(
          QString::fromLatin1(kind >= 0 ? kPanoseCaptions[kind][d - 1] : "Undefined"));
  }
}

// Avoids rebuilding ten combo boxes on each selection change. Nothing is done when the value
// equals the one shown, and the lists are refilled only for a different family kind or after
// fPanoseListsFilled was reset.
void TFontPropertiesFrame::ShowPanose(const TCombinedPanose& aValue) {
  auto same = [&] {
    if (aValue.fCombined != fCurrentPanose.fCombined) return false;
    for (auto digit : kPanoseDigits)
      if (!SameCombined(aValue.*digit, fCurrentPanose.*digit)) return false;
    return true;
  };
  // An empty selection is not skipped, so the controls are disabled even if fCurrentPanose already
  // holds that state.
  if (fPanoseListsFilled && aValue.fCombined != TCombinedProperty::cpNone && same()) return;
  if (!fPanoseListsFilled || !SameCombined(aValue.fFamilyType, fCurrentPanose.fFamilyType)) {
    FillPanoseLists(SingleFamilyKind(aValue));
    fPanoseListsFilled = true;
  }
  // Stored only now, because the two tests above compare against the value shown before.
  fCurrentPanose = aValue;
  edPanose->setPlaceholderText(QString());
  switch (aValue.fCombined) {
    case TCombinedProperty::cpNone:
      edPanose->setEnabled(false);
      edPanose->clear();
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame: {
      edPanose->setEnabled(true);
      TPanose panose;
      // Must list the fields in the same order as kPanoseDigits, since the loop below copies by
      // position.
      uint8_t* digits[10] = {&panose.FamilyType, &panose.SerifStyle, &panose.Weight,          &panose.Proportion,
                             &panose.Contrast,   &panose.StrokeVariation, &panose.ArmStyle, &panose.Letterform,
                             &panose.Midline,    &panose.XHeight};
      for (size_t d = 0; d < 10; ++d) *digits[d] = static_cast<uint8_t>((aValue.*kPanoseDigits[d]).fValue);
      edPanose->setText(Q(PanoseText(panose, fDisplayAsHex)));
      break;
    }
    case TCombinedProperty::cpMultiple:
      edPanose->setEnabled(true);
      edPanose->clear();
      edPanose->setPlaceholderText(kMultipleHint);
      break;
  }
  // Each digit has its own combined state, so digits the instances agree on still show their value
  // when the text field as a whole says "Multiple".
  for (size_t d = 0; d < 10; ++d) ShowComboItem(*cbPanoseDigits[d], aValue.*kPanoseDigits[d]);
}

// aDirection works as in UpdateInstances: 1 reads the selection from the list, 2 writes it to the
// list, 0 leaves both alone. The flags are settled before CalcCombinedProperties runs, because it
// works on the instances and not on the rows. The guard covers the whole method, so setting the
// controls is not taken for editing.
void TFontPropertiesFrame::UpdateInstancesSelection(int aDirection) {
  TUpdateGuard guard(*this);
  TFontContainer* font = ActiveFontContainer();
  TCombinedInstanceProperties properties;
  // Starting state for the case without a font; the controls below are then set from it as well.
  properties.Init(0);
  int selected = 0;
  if (font) {
    TVarInstances& instances = font->VarInstances();
    const TPropertiesListModel& rows = ListModel(*lvInstances);
    if (aDirection == 1)
      for (int row = 0; row < rows.rowCount(); ++row) {
        const int index = rows.Item(row);
        if (index >= 0 && index < instances.Count()) instances[index].Selected = IsRowSelected(*lvInstances, row);
      }
    if (aDirection == 2)
      SelectRows(*lvInstances, [&](int aRow) {
        const int index = rows.Item(aRow);
        return index >= 0 && index < instances.Count() && instances[index].Selected;
      });
    for (int i = 0; i < instances.Count(); ++i)
      if (instances[i].Selected) ++selected;
    properties = instances.CalcCombinedProperties();
  }
  ShowCombinedCheck(*cbInstanceInclude, properties.fInclude);
  for (const TInstanceNameRow& row : fInstanceNameRows) ShowCombinedName(*row.Edit, *row.Button, properties.*row.Field);
  // The box is filled only if it has a panel for every location entry, so that no entry is passed
  // for an axis without a panel. Otherwise it keeps what it shows.
  if (font && fInstancesAxisLocationBox->AxisPanels().size() >= properties.fAxesLocation.size())
    fInstancesAxisLocationBox->SetAxesLocation(properties.fAxesLocation);
  ShowWeightClass(properties.fWeightClass);
  ShowCombinedComboIndex(*cbInstanceWidthClass, properties.fWidthClass, -1);
  {
    const TNameDisplay display = CombinedNameDisplay(properties.fNameFontSubfamily);
    cbInstanceFontSubfamily->setEnabled(display.EditEnabled);
    // The index is reset first because that can clear the edit text; the name is then set as free
    // text, whether or not it is one of the four listed styles.
    cbInstanceFontSubfamily->setCurrentIndex(-1);
    cbInstanceFontSubfamily->setEditText(Q(display.Text));
    cbInstanceFontSubfamily->lineEdit()->setPlaceholderText(Q(display.Hint));
    btnInstanceFontSubfamily->setEnabled(display.ButtonEnabled);
    btnInstanceFontSubfamily->setText(Q(display.ButtonText));
  }
  cbPanoseHex->setChecked(fDisplayAsHex);
  ShowPanose(properties.fPanose);
  ShowFamilyClass(properties.fFamilyClass);

  const int count = font ? font->VarInstances().Count() : 0;
  const bool variable = font && font->IsVariable();
  // A font that is not variable may add an instance only while it has none, and delete only while
  // it has more than one: with exactly one instance both buttons are off. A variable font can
  // always add, and can delete whatever is selected. Without a font all three buttons are
  // disabled.
  btnInstancesAdd->setEnabled(font && (variable || count == 0));
  btnInstancesDelete->setEnabled(font && (variable ? selected > 0 : count > 1 && selected > 0));
  btnInstancesGenerate->setEnabled(variable);
}

// ---- commits

bool TFontPropertiesFrame::DetermineInstancesData(const QObject* aControl, TChangedFontData& aChange) const {
  // Finds the property behind the edited control and reads its text or index into aChange. The
  // result is false if the control is none of those tested here, or if the matching branch finds
  // no value to take.
  for (const TInstanceNameRow& row : fInstanceNameRows)
    if (aControl == row.Edit) return ReadTextValue(row.Property, S(row.Edit->text()), aChange);
  // The control may be the combo box or the line edit inside it, so both are tested. A disabled
  // box yields no change.
  if (aControl == cbInstanceFontSubfamily || aControl == cbInstanceFontSubfamily->lineEdit())
    return cbInstanceFontSubfamily->isEnabled() &&
           ReadTextValue(P::ufpInstanceFontSubfamily, S(cbInstanceFontSubfamily->currentText()), aChange);
  if (aControl == cbInstanceWeightClass || aControl == cbInstanceWeightClass->lineEdit())
    return cbInstanceWeightClass->isEnabled() && ReadWeightClassValue(S(cbInstanceWeightClass->currentText()), aChange);
  if (aControl == cbInstanceWidthClass) return ReadWidthClassValue(cbInstanceWidthClass->currentIndex(), aChange);
  if (aControl == cbFamilyClass || aControl == cbFamilySubclass) {
    // Class and subclass are one value and are read together, whichever box was edited.
    // "Miscellaneous" is reported by a flag, because its position differs from class to class and
    // is not its number. The test for subclass >= 0 matters when the list is empty: last and
    // currentIndex are then both -1.
    const int last = cbFamilySubclass->count() - 1;
    const int subclass = cbFamilySubclass->currentIndex();
    const bool misc = subclass >= 0 && subclass == last && cbFamilySubclass->itemText(last) == QLatin1String(kMiscellaneous);
    return ReadFamilyClassValue(cbFamilyClass->currentIndex(), subclass, misc, aChange);
  }
  if (aControl == edPanose) return ReadPanoseTextValue(S(edPanose->text()), fDisplayAsHex, aChange);
  for (size_t d = 0; d < 10; ++d)
    if (aControl == cbPanoseDigits[d])
      return ReadPanoseDigitValue(static_cast<int>(d) + 1, cbPanoseDigits[d]->currentIndex(), aChange);
  return false;
}

// ---- commands

void TFontPropertiesFrame::AddInstance() {
  // Without a font manager the pending edit is left alone too. The manager is fetched again after
  // CommitPendingEdit, so no pointer obtained before the commit is used after it.
  if (!fHost.FontManager()) return;
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontInstancesAdd(fHost.ActiveBaseLayer());
}

void TFontPropertiesFrame::DeleteInstances() {
  if (!fHost.FontManager()) return;
  // Committed first, while the instances that the edit belongs to still exist.
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontInstancesDelete();
}

void TFontPropertiesFrame::GenerateInstances() {
  if (!fHost.FontManager()) return;
  // An open edit is committed before new instances are generated, so that it applies to the list
  // as the user sees it.
  fHost.CommitPendingEdit();
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontInstancesGenerate();
}

// Returns early when the check box is being set by UpdateInstancesSelection, which merely shows
// fDisplayAsHex. For a user's click the choice is kept in the frame and in the application
// settings.
void TFontPropertiesFrame::SetPanoseHex(bool aOn) {
  if (IsUpdatingUI()) return;
  fDisplayAsHex = aOn;
  fHost.Settings().PanoseValueHexadecimal = aOn;
  // The lists are rebuilt with the new digits.
  fCurrentPanose.Init();
  fPanoseListsFilled = false;
  TUpdateGuard guard(*this);
  // Direction 0 refreshes the properties without touching the selection.
  UpdateInstancesSelection(0);
}

}  // namespace vc
