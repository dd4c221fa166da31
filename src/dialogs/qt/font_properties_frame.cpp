/*
 * Builds the font properties panel, fills it from the host's current font and turns user edits
 * into change records for the document. RefreshAll writes the controls under a TUpdateGuard, and
 * handlers that would record a change return while IsUpdatingUI holds, so a refresh is not taken
 * for an edit. Edits come back by two routes: DetermineChangedFontData reads the controls listed
 * by CommitControls, while buttons and the last resort box build a change themselves and pass it
 * to RecordDirect. The automatic options go to the project's export settings instead. The host may
 * have no document, so the methods ask it for one each time and test the answer.
 */
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs/qt/font_properties_frame_list.h"
#include "dialogs/qt/font_properties_frame_widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <set>

#include "dialogs/font_property_readers.h"
#include "dialogs/qt/font_properties_display.h"
#include "dialogs/qt/vendor_item_delegate.h"
#include "document/font_actions_names.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_vendors.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/name_data_types.h"
#include "fontdata/os2_range_names.h"
#include "model/code_pages_unit.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_url.h"
#include "runtime/utils_numbers.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "views/qt/axislocation.h"

namespace vc {


namespace {

using P = TUniversalFontProperty;

const TSnippetRec FontPropertiesSampleComplete{"FontProperties.SampleComplete",
                                               "All characters from the sample text are available in the font."};
const TSnippetRec FontPropertiesSampleMissing{
    "FontProperties.SampleMissing", "The sample text contains characters that are not included in the font:"};
const TSnippetRec FontPropertiesNotAvailable{"FontProperties.NotAvailable", "This command is not available yet."};

// The name-table ID of a font-wide name property; -1 for the others.
int32_t FontNameIdOf(P aProperty) {
  // These are OpenType name IDs. The family name uses 16, the typographic family, and not 1, the
  // legacy one. Axis, axis value and instance names fall to -1, and EditLocalizedName passes that
  // on to the dialog.
  switch (aProperty) {
    case P::ufpFontName: return 16;
    case P::ufpFontCopyright: return 0;
    case P::ufpFontTrademark: return 7;
    case P::ufpFontDescription: return 10;
    case P::ufpFontLicense: return 13;
    case P::ufpFontLicenseURL: return 14;
    case P::ufpFontVendor: return 8;
    case P::ufpFontVendorURL: return 11;
    case P::ufpFontDesigner: return 9;
    case P::ufpFontDesignerURL: return 12;
    case P::ufpFontSample: return 19;
    case P::ufpFontVarPostScriptPrefix: return 25;
    default: return -1;
  }
}

// This index and the next pick a picture from the scaled image list in SetCollapsed.
constexpr int kIconCollapsed = 232;
constexpr int kIconExpanded = 233;

using namespace font_properties;

// Also serves the language fields. It clears the placeholder, so a hint left from an earlier state
// cannot remain in the box.
void ShowNumber(QLineEdit& aEdit, bool aEnabled, const QString& aText) {
  aEdit.setEnabled(aEnabled);
  aEdit.setText(aText);
  aEdit.setPlaceholderText(QString());
}

QListView* MakeList(QWidget* aParent, const char* aName, QStringListModel* aModel) {
  auto* list = new QListView(aParent);
  list->setObjectName(QString::fromLatin1(aName));
  list->setModel(aModel);
  // Needed because items of a QStringListModel are editable by default; without it a double click
  // would open an editor on a range name.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformItemSizes(true);
  list->setMinimumHeight(90);
  list->setMaximumHeight(140);
  return list;
}

// The text of a range list: the names of the set bits of aWords (32 bits
// each) in bit order, or sorted by name.
template <size_t N, class TNameOf>
QStringList RangeTexts(const std::array<uint32_t, N>& aWords, bool aSort, TNameOf aNameOf) {
  QStringList texts;
  // Bit n is bit n % 32 of word n / 32, so bit 57 is bit 25 of the second word. aNameOf has to
  // answer for each index below 32 * N: 128 for the Unicode ranges, 64 for the code pages.
  for (size_t bit = 0; bit < 32 * N; ++bit)
    if (aWords[bit / 32] & (1u << (bit % 32))) texts << aNameOf(static_cast<int>(bit));
  // After sorting, a row's position no longer follows the bit order, so the bits cannot be worked
  // out from the rows; the edit handlers start from the stored words instead.
  if (aSort) texts.sort(Qt::CaseInsensitive);
  return texts;
}

// Tells whether a nested control should keep the wheel. That needs an item view with rows or a
// memo with text, and room left in the wheel's direction; other scroll areas answer false, so the
// page scrolls under them.
bool CanScroll(QWidget& aWidget, bool aUp) {
  auto* area = qobject_cast<QAbstractScrollArea*>(&aWidget);
  if (!area) return false;
  if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
    if (!view->model() || view->model()->rowCount(view->rootIndex()) == 0) return false;
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(area)) {
    if (memo->document()->isEmpty()) return false;
  } else {
    return false;
  }
  const QScrollBar* bar = area->verticalScrollBar();
  // With a bar from 0 to 40 standing at 0, wheeling up gives false and wheeling down gives true.
  return aUp ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
}

}  // namespace

// ---- TFontPropertiesSection

TFontPropertiesSection::TFontPropertiesSection(const char* aName, const char* aTitle, const char* aHint,
                                               QWidget* aParent)
    : QWidget(aParent) {
  setObjectName(QString::fromLatin1(aName));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(4, 4, 4, 0);
  // aName is the stem of the object names: "FontGeneral" names the section itself, the label
  // lblFontGeneral and the button btnFontGeneral.
  fTitle = MakeLabel(header, (std::string("lbl") + aName).c_str(), aTitle);
  QFont bold = fTitle->font();
  bold.setBold(true);
  fTitle->setFont(bold);
  row->addWidget(fTitle, 1);
  fToggle = MakeButton(header, (std::string("btn") + aName).c_str(), "", aHint);
  fToggle->setAutoRaise(true);
  row->addWidget(fToggle);
  outer->addWidget(header);
  fContent = new QWidget(this);
  outer->addWidget(fContent);
  connect(fToggle, &QToolButton::clicked, this, [this] { SetCollapsed(!Collapsed()); });
  // An unset Tag already reads as expanded; the call is needed to give the new button its first
  // picture.
  SetCollapsed(false);
}

// The state is kept in the button's dynamic property Tag, with 1 for collapsed. A property that
// was never set converts to 0, which means expanded.
bool TFontPropertiesSection::Collapsed() const { return fToggle->property("Tag").toInt() == 1; }

void TFontPropertiesSection::SetCollapsed(bool aCollapsed) {
  fToggle->setProperty("Tag", aCollapsed ? 1 : 0);
  const int icon = aCollapsed ? kIconCollapsed : kIconExpanded;
  // When dm is null, Qt's own arrows are used, so the button shows its state without the image
  // list.
  if (dm)
    AssignImageList(*fToggle, dm->GetScaledIcons(ScalePercentage(*this), true), icon);
  else
    fToggle->setArrowType(aCollapsed ? Qt::RightArrow : Qt::DownArrow);
  fContent->setVisible(!aCollapsed);
}

// ---- TFontPropertiesFrame

TFontPropertiesFrame::TFontPropertiesFrame(IFontPropertiesHost& aHost, QWidget* aParent)
    : TQMBaseFrame(aParent), fHost(aHost) {
  setObjectName(QStringLiteral("FontPropertiesFrame1"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  outer->addWidget(pcMain);
  // Both models have to exist before BuildFontTab, which hands them to the two range lists.
  fUnicodeRangesModel = new QStringListModel(this);
  fCodePageRangesModel = new QStringListModel(this);
  BuildFontTab();
  BuildAxesTab();
  BuildMastersTab();
  BuildInstancesTab();
  // Wheel events reach a scroll area through its viewport, so the filter is installed there and
  // not on the box itself.
  for (QScrollArea* box : fScrollBoxes) box->viewport()->installEventFilter(this);
  for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
           lvUnicodeRanges, lvCodePageRanges, lvAxes, lvAxisValues, lvAxisValueMulti, lvMasters, lvGasp, lvInstances}) {
    list->viewport()->installEventFilter(this);
    // The delegate gets a callback and not a result, so it asks the host again on each use, with
    // the value fViewCounter has at that moment. The list is passed as its parent because
    // setItemDelegate does not take ownership.
    list->setItemDelegate(new TPropertiesListDelegate([this] { return fHost.IsAvailableAt(fViewCounter); }, list));
  }
  {
    // Puts the controls into their state without a font before SetData has bound the panel. The
    // guard keeps signals such as cbLastResort's toggled from being recorded as edits.
    TUpdateGuard guard(*this);
    ClearFontTab();
    UpdateAxes(0);
    UpdateAxisValues(0);
    UpdateElidedFallbackName();
    UpdateMastersLocationBox();
    RebuildAxisColumns();
    UpdateMasters(0);
    UpdateInstancesLocationBox();
    RebuildInstanceAxisColumns();
    UpdateInstances(0);
  }
}

TFontPropertiesFrame::~TFontPropertiesFrame() = default;

// Adds caption, edit and "..." button in columns 0 to 2 and registers them in fNameRows. That list
// is what ClearFontTab, UpdateFontTab, CommitControls and DetermineChangedFontData walk, so a new
// name needs no code of its own there, provided NameListOf knows its property.
QToolButton* TFontPropertiesFrame::AddNameRow(QWidget& aParent, QGridLayout& aGrid, int aRow, const char* aCaption,
                                              P aProperty, QLineEdit*& aEdit, const char* aName, int aMaxLength) {
  const std::string name = aName;
  aGrid.addWidget(MakeLabel(&aParent, ("lbl" + name).c_str(), aCaption), aRow, 0);
  aEdit = MakeEdit(&aParent, ("ed" + name).c_str(), aMaxLength);
  aGrid.addWidget(aEdit, aRow, 1);
  QToolButton* button = MakeButton(&aParent, ("btn" + name).c_str(), "...");
  aGrid.addWidget(button, aRow, 2);
  fNameRows.push_back({aProperty, aEdit, button});
  connect(button, &QToolButton::clicked, this, [this, aProperty] { EditLocalizedName(aProperty); });
  return button;
}

// Makes a scrolling tab page and returns the scroll box; page and layout come back through the
// reference parameters. The box is also entered in fScrollBoxes, through which it gets the wheel
// filter, the scroll reset in Initialize and the wheel handling in eventFilter.
QScrollArea* TFontPropertiesFrame::AddScrollPage(QWidget* aParent, const char* aScrollName, const char* aPageName,
                                                QWidget*& aPage, QVBoxLayout*& aStack) {
  auto* box = new QScrollArea(aParent);
  box->setObjectName(QString::fromLatin1(aScrollName));
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  aPage = new QWidget;
  aPage->setObjectName(QString::fromLatin1(aPageName));
  aStack = new QVBoxLayout(aPage);
  aStack->setContentsMargins(0, 0, 0, 0);
  aStack->setSpacing(4);
  // The page was created without a parent; the scroll area takes ownership of it here.
  box->setWidget(aPage);
  fScrollBoxes.push_back(box);
  return box;
}

// The section is also kept in fSections, which ReinitDPIAwareness walks to set the title fonts. In
// the returned grid, column 1 takes the spare width, so captions and buttons keep their natural
// size.
std::pair<TFontPropertiesSection*, QGridLayout*> TFontPropertiesFrame::AddSection(QWidget* aPage, QVBoxLayout* aStack,
                                                                                  const char* aName, const char* aTitle,
                                                                                  const char* aHint) {
  auto* section = new TFontPropertiesSection(aName, aTitle, aHint, aPage);
  aStack->addWidget(section);
  fSections.push_back(section);
  auto* grid = new QGridLayout(&section->Content());
  grid->setContentsMargins(8, 2, 8, 4);
  grid->setColumnStretch(1, 1);
  return {section, grid};
}

// The helper lambdas capture by reference and run only during this call. The handlers given to
// connect live on after it, so they capture just this, a property or a pointer by value; a
// reference to a local such as gp or r would dangle there.
void TFontPropertiesFrame::BuildFontTab() {
  QWidget* page = nullptr;
  QVBoxLayout* stack = nullptr;
  sbFont = AddScrollPage(pcMain, "sbFont", "pnlFont", page, stack);
  pcMain->addTab(sbFont, QStringLiteral("Font"));

  auto makeSection = [&](const char* aName, const char* aTitle, const char* aHint) {
    return AddSection(page, stack, aName, aTitle, aHint);
  };

  // General
  const auto general = makeSection("FontGeneral", "General", "Show or hide general properties");
  secFontGeneral = general.first;
  QGridLayout* g = general.second;
  QWidget& gp = secFontGeneral->Content();
  btnFontName = AddNameRow(gp, *g, 0, "Family Name", P::ufpFontName, edFontName, "FontName");
  g->addWidget(MakeLabel(&gp, "lblUnitsPerEm", "Units per Em"), 1, 0);
  edUnitsPerEm = MakeEdit(&gp, "edUnitsPerEm");
  g->addWidget(edUnitsPerEm, 1, 1);
  g->addWidget(MakeLabel(&gp, "lblVersion", "Version"), 2, 0);
  auto* version = new QWidget(&gp);
  auto* versionRow = new QHBoxLayout(version);
  versionRow->setContentsMargins(0, 0, 0, 0);
  edVersionMajor = MakeEdit(version, "edVersionMajor", 6);
  edVersionMinor = MakeEdit(version, "edVersionMinor", 5);
  versionRow->addWidget(edVersionMajor, 1);
  versionRow->addWidget(MakeLabel(version, "lblVersionDot", "."));
  versionRow->addWidget(edVersionMinor, 1);
  g->addWidget(version, 2, 1);

  auto addStamp = [&](int aRow, const char* aCaption, const char* aLabel, const char* aDate, const char* aTime,
                      const char* aNow, QDateEdit*& aDateEdit, QTimeEdit*& aTimeEdit, QToolButton*& aNowButton,
                      P aProperty) {
    g->addWidget(MakeLabel(&gp, aLabel, aCaption), aRow, 0);
    auto* box = new QWidget(&gp);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    aDateEdit = new QDateEdit(box);
    aDateEdit->setObjectName(QString::fromLatin1(aDate));
    aDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // 1904-01-01 is the zero point of the timestamps in a font's head table, and 9999 is the last
    // year that fits the four-digit format.
    aDateEdit->setDateRange(QDate(1904, 1, 1), QDate(9999, 12, 31));
    aTimeEdit = new QTimeEdit(box);
    aTimeEdit->setObjectName(QString::fromLatin1(aTime));
    aTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    row->addWidget(aDateEdit, 3);
    row->addWidget(aTimeEdit, 2);
    g->addWidget(box, aRow, 1);
    aNowButton = MakeButton(&gp, aNow, "Now");
    g->addWidget(aNowButton, aRow, 2);
    connect(aNowButton, &QToolButton::clicked, this, [this, aProperty] { SetTimestampNow(aProperty); });
  };
  addStamp(3, "Created", "lblCreated", "dtCreatedDate", "dtCreatedTime", "btnCreatedNow", dtCreatedDate,
           dtCreatedTime, btnCreatedNow, P::ufpFontCreated);
  addStamp(4, "Modified", "lblModified", "dtModifiedDate", "dtModifiedTime", "btnModifiedNow", dtModifiedDate,
           dtModifiedTime, btnModifiedNow, P::ufpFontModified);
  cbAutoModified = MakeCheck(&gp, "cbAutoModified", "Update modified timestamp on export (recommended)");
  g->addWidget(cbAutoModified, 5, 0, 1, 3);
  // toggled also fires when UpdateAutoUpdateOptions sets the box; WriteAutoOption drops that call
  // because the refresh holds the guard.
  connect(cbAutoModified, &QCheckBox::toggled, this, [this](bool aOn) { WriteAutoOption("automodified", aOn); });

  // Legal
  const auto legal = makeSection("FontLegal", "Legal", "Show or hide legal properties");
  secFontLegal = legal.first;
  QGridLayout* l = legal.second;
  QWidget& lp = secFontLegal->Content();
  int r = 0;
  btnCopyright = AddNameRow(lp, *l, r++, "Copyright", P::ufpFontCopyright, edCopyright, "Copyright");
  btnTrademark = AddNameRow(lp, *l, r++, "Trademark", P::ufpFontTrademark, edTrademark, "Trademark");
  btnDescription = AddNameRow(lp, *l, r++, "Description", P::ufpFontDescription, edDescription, "Description");
  btnLicense = AddNameRow(lp, *l, r++, "License Agreement", P::ufpFontLicense, edLicense, "License");
  auto addUrl = [&](const char* aCaption, P aProperty, QLineEdit*& aEdit, const char* aName, const char* aOpen,
                    const char* aHint, QToolButton*& aOpenButton) {
    // r is not advanced yet, because the "Go" button belongs in column 3 of the same row; the
    // increment follows when that button is added. The Sample Text row shares its row with the
    // check button in the same way.
    QToolButton* names = AddNameRow(lp, *l, r, aCaption, aProperty, aEdit, aName, 1024);
    aOpenButton = MakeButton(&lp, aOpen, "Go", aHint);
    l->addWidget(aOpenButton, r++, 3);
    QLineEdit* edit = aEdit;
    connect(aOpenButton, &QToolButton::clicked, this, [this, edit] { OpenAddress(*edit); });
    return names;
  };
  btnLicenseURL = addUrl("License URL", P::ufpFontLicenseURL, edLicenseURL, "LicenseURL", "btnOpenLicenseURL",
                         "Go to license page", btnOpenLicenseURL);

  QLabel* embedding = MakeLabel(&lp, "lblEmbedding", "Embedding Licensing Rights");
  embedding->setWordWrap(true);
  l->addWidget(embedding, r, 0);
  cbEmbedding = new QComboBox(&lp);
  cbEmbedding->setObjectName(QStringLiteral("cbEmbedding"));
  // The order of these items matters: UpdateFontTab selects one by the index from EmbeddingItemOf,
  // and a commit passes the index to ReadEmbeddingValue. Reordering them without changing both
  // would show and store the wrong right.
  for (const char* item : {"Installable (no embedding restrictions)", "Editable (read-write)",
                           "Preview & Print (read-only)", "Restricted (embedding is not allowed)"})
    cbEmbedding->addItem(QString::fromUtf8(item));
  // The long item texts do not set the panel's width.
  cbEmbedding->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbEmbedding->setMinimumContentsLength(10);
  l->addWidget(cbEmbedding, r++, 1, 1, 3);
  cbEmbeddingBitmapOnly = MakeCheck(&lp, "cbEmbeddingBitmapOnly", "Bitmap embedding only");
  l->addWidget(cbEmbeddingBitmapOnly, r++, 1, 1, 3);
  cbEmbeddingNoSubsetting = MakeCheck(&lp, "cbEmbeddingNoSubsetting", "No subsetting");
  l->addWidget(cbEmbeddingNoSubsetting, r++, 1, 1, 3);

  l->addWidget(MakeLabel(&lp, "lblVendorID", "Vendor ID"), r, 0);
  cbVendorID = new QComboBox(&lp);
  cbVendorID->setObjectName(QStringLiteral("cbVendorID"));
  cbVendorID->setEditable(true);
  // The user may type an ID that is not in the list; NoInsert keeps Enter from adding it as an
  // item.
  cbVendorID->setInsertPolicy(QComboBox::NoInsert);
  cbVendorID->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbVendorID->setMinimumContentsLength(6);
  // A vendor ID is a four-character tag in the OS/2 table, so longer input is stopped while
  // typing.
  cbVendorID->lineEdit()->setMaxLength(4);
  fVendorDelegate = new TVendorItemDelegate(FontVendorList, cbVendorID);
  cbVendorID->setItemDelegate(fVendorDelegate);
  l->addWidget(cbVendorID, r++, 1);
  btnVendor = AddNameRow(lp, *l, r++, "Vendor (Manufacturer)", P::ufpFontVendor, edVendor, "Vendor");
  btnVendorURL = addUrl("Vendor URL", P::ufpFontVendorURL, edVendorURL, "VendorURL", "btnOpenVendorURL",
                        "Go to vendor page", btnOpenVendorURL);
  btnDesigner = AddNameRow(lp, *l, r++, "Designer", P::ufpFontDesigner, edDesigner, "Designer");
  btnDesignerURL = addUrl("Designer URL", P::ufpFontDesignerURL, edDesignerURL, "DesignerURL",
                          "btnOpenDesignerURL", "Go to designer page", btnOpenDesignerURL);
  btnSampleText = AddNameRow(lp, *l, r, "Sample Text", P::ufpFontSample, edSampleText, "SampleText");
  btnCheckSampleText = MakeButton(&lp, "btnCheckSampleText", "✓", "Validate");
  l->addWidget(btnCheckSampleText, r++, 3);
  connect(btnCheckSampleText, &QToolButton::clicked, this, [this] { CheckSampleText(); });
  btnVarPostScriptPrefix = AddNameRow(lp, *l, r++, "Variations PostScript Prefix", P::ufpFontVarPostScriptPrefix,
                                      edVarPostScriptPrefix, "VarPostScriptPrefix");

  // Coverage
  const auto coverage = makeSection("FontCoverage", "Coverage", "Show or hide coverage properties");
  secFontCoverage = coverage.first;
  QGridLayout* c = coverage.second;
  QWidget& cp = secFontCoverage->Content();
  auto addRanges = [&](int aRow, const char* aCaption, const char* aLabel, const char* aList, const char* aCalc,
                       const char* aSort, const char* aEdit, QStringListModel* aModel, QListView*& aListView,
                       QToolButton*& aCalcButton, QToolButton*& aSortButton, QToolButton*& aEditButton) {
    // Each call fills two grid rows, the caption in aRow and the list with its buttons in aRow +
    // 1. The calls with 0 and 2 therefore take rows 0 to 3, and the check box below starts at row
    // 4.
    c->addWidget(MakeLabel(&cp, aLabel, aCaption), aRow, 0, 1, 3);
    aListView = MakeList(&cp, aList, aModel);
    c->addWidget(aListView, aRow + 1, 0, 1, 2);
    auto* buttons = new QToolBar(&cp);
    buttons->setObjectName(QString::fromLatin1(aList) + QStringLiteral("Toolbar"));
    buttons->setOrientation(Qt::Vertical);
    aCalcButton = MakeButton(buttons, aCalc, "Calc", "Calculate");
    aSortButton = MakeButton(buttons, aSort, "A-Z", "Sort");
    aSortButton->setCheckable(true);
    aEditButton = MakeButton(buttons, aEdit, "...");
    for (QToolButton* b : {aCalcButton, aSortButton, aEditButton}) buttons->addWidget(b);
    c->addWidget(buttons, aRow + 1, 2, Qt::AlignTop);
  };
  addRanges(0, "Unicode Character Ranges", "lblUnicodeRanges", "lvUnicodeRanges", "btnCalcUnicodeRanges",
            "btnSortUnicodeRanges", "btnEditUnicodeRanges", fUnicodeRangesModel, lvUnicodeRanges,
            btnCalcUnicodeRanges, btnSortUnicodeRanges, btnEditUnicodeRanges);
  addRanges(2, "Code Page Character Ranges", "lblCodePageRanges", "lvCodePageRanges", "btnCalcCodePageRanges",
            "btnSortCodePageRanges", "btnEditCodePageRanges", fCodePageRangesModel, lvCodePageRanges,
            btnCalcCodePageRanges, btnSortCodePageRanges, btnEditCodePageRanges);
  connect(btnCalcUnicodeRanges, &QToolButton::clicked, this, [this] { CalculateUnicodeRanges(); });
  connect(btnCalcCodePageRanges, &QToolButton::clicked, this, [this] { CalculateCodePageRanges(); });
  connect(btnEditUnicodeRanges, &QToolButton::clicked, this, [this] { EditUnicodeRanges(); });
  connect(btnEditCodePageRanges, &QToolButton::clicked, this, [this] { EditCodePageRanges(); });
  connect(btnSortUnicodeRanges, &QToolButton::toggled, this, [this](bool aOn) {
    // Initialize sets this button from the settings; without the test that would write the setting
    // straight back and refill the lists.
    if (IsUpdatingUI()) return;
    fUnicodeRangesSort = aOn;
    // Sorting is a matter of display, so it goes to the application settings and leaves the
    // document unchanged. FillRangeLists then rebuilds the rows from the words last shown, without
    // asking the font.
    fHost.Settings().UnicodeRangesSort = aOn;
    FillRangeLists();
  });
  connect(btnSortCodePageRanges, &QToolButton::toggled, this, [this](bool aOn) {
    if (IsUpdatingUI()) return;
    fCodePageRangesSort = aOn;
    fHost.Settings().CodePageRangesSort = aOn;
    FillRangeLists();
  });
  cbAutoCharRanges = MakeCheck(&cp, "cbAutoCharRanges", "Update character ranges on export (recommended)");
  c->addWidget(cbAutoCharRanges, 4, 0, 1, 3);
  connect(cbAutoCharRanges, &QCheckBox::toggled, this, [this](bool aOn) { WriteAutoOption("autocharranges", aOn); });
  c->addWidget(MakeLabel(&cp, "lblDesignLanguages", "Design Languages"), 5, 0);
  edDesignLanguages = MakeEdit(&cp, "edDesignLanguages");
  c->addWidget(edDesignLanguages, 5, 1, 1, 2);
  c->addWidget(MakeLabel(&cp, "lblSupportedLanguages", "Supported Languages"), 6, 0);
  edSupportedLanguages = MakeEdit(&cp, "edSupportedLanguages");
  c->addWidget(edSupportedLanguages, 6, 1, 1, 2);
  cbLastResort = MakeCheck(&cp, "cbLastResort", "Last resort font (not supported by Windows, so use with care)");
  c->addWidget(cbLastResort, 7, 0, 1, 3);
  connect(cbLastResort, &QCheckBox::toggled, this, [this](bool aOn) {
    if (IsUpdatingUI()) return;
    // This box is not among CommitControls, so the toggle records the whole change at once.
    TChangedFontData change;
    change.FontProperty = P::ufpFontLastResort;
    change.PropertyType = TFontPropertyType::fptBoolean;
    change.ValueBoolean = aOn;
    RecordDirect(change);
  });
  // Takes the spare height, so the sections stay together at the top when some are collapsed.
  stack->addStretch(1);
}

// ---- binding and refresh

TFontContainer* TFontPropertiesFrame::ActiveFontContainer() const {
  TTrueTypeFontManager* document = fHost.FontManager();
  return document ? &document->FontContainer() : nullptr;
}

// Returns the panel to its starting view: first tab, scrolled to the top, with the sort order from
// the settings. It loads no font data; SetData does that.
void TFontPropertiesFrame::Initialize() {
  TUpdateGuard guard(*this);
  pcMain->setCurrentIndex(0);
  for (QScrollArea* box : fScrollBoxes) box->verticalScrollBar()->setValue(0);
  const TAppSettings& settings = fHost.Settings();
  // The flags are set here as well as the buttons, because the toggled handlers return early under
  // the guard and would leave them at their old values.
  fUnicodeRangesSort = settings.UnicodeRangesSort;
  fCodePageRangesSort = settings.CodePageRangesSort;
  btnSortUnicodeRanges->setChecked(fUnicodeRangesSort);
  btnSortCodePageRanges->setChecked(fCodePageRangesSort);
  fDisplayAsHex = settings.PanoseValueHexadecimal;
  fPanoseListsFilled = false;
  FillVendorList();
}

void TFontPropertiesFrame::FillVendorList() {
  // Saved because clear also empties the edit text. Adding the first item to an empty box can
  // select it, so the index goes back to -1 at the end and the saved text is restored; otherwise
  // the box could show the first vendor's ID.
  const QString text = cbVendorID->currentText();
  cbVendorID->clear();
  if (FontVendorList)
    for (int32_t i = 0; i < FontVendorList->Count(); ++i) cbVendorID->addItem(Q(FontVendorList->Get(i).Id));
  cbVendorID->setCurrentIndex(-1);
  cbVendorID->setEditText(text);
}

// Marks the panel as bound and fills it. Until then RefreshData returns at once and
// LanguageChanged does no more than its base class.
void TFontPropertiesFrame::SetData() {
  fBound = true;
  RefreshAll(2);
}

// Repaints the lists when the host's counter has moved, so that their delegates ask about
// availability with the new number. It does not reload any value; that is the task of RefreshAll.
void TFontPropertiesFrame::RefreshData() {
  if (!fBound) return;
  const int32_t counter = fHost.Counter();
  if (counter == fViewCounter) return;
  fViewCounter = counter;
  for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
           lvUnicodeRanges, lvCodePageRanges, lvAxes, lvAxisValues, lvAxisValueMulti, lvMasters, lvGasp, lvInstances})
    list->viewport()->update();
}

void TFontPropertiesFrame::RefreshAll(int aDirection) {
  TUpdateGuard guard(*this);
  UpdateAutoUpdateOptions();
  UpdateFontTab();
  UpdateAxes(aDirection);
  UpdateAxisValues(aDirection);
  // The axis-dependent layout: the elided fallback name, the masters
  // list's axis columns and the masters location editor.
  UpdateElidedFallbackName();
  // Columns and location boxes are laid out before UpdateMasters and UpdateInstances run, so the
  // rows are written into the layout for the current axes.
  RebuildAxisColumns();
  UpdateMastersLocationBox();
  RebuildInstanceAxisColumns();
  UpdateInstancesLocationBox();
  UpdateMasters(aDirection);
  UpdateInstances(aDirection);
  // Taken last, so the number belongs to what has just been shown, and RefreshData does nothing
  // until the host's counter changes again.
  fViewCounter = fHost.Counter();
}

void TFontPropertiesFrame::LanguageChanged(const std::string& aLanguage) {
  TQMBaseFrame::LanguageChanged(aLanguage);
  if (fBound) RefreshAll(2);
}

void TFontPropertiesFrame::UpdateAutoUpdateOptions() {
  TTrueTypeFontManager* document = fHost.FontManager();
  struct TOption {
    QCheckBox* Box;
    const char* Key;
  };
  // Ties each box to its key in the "options" section of the export settings. The key has to match
  // the one its handler gives to WriteAutoOption. An absent key reads as true, so the options are
  // on by default; without a document the boxes are unchecked and disabled.
  for (const TOption& o : {TOption{cbAutoModified, "automodified"}, TOption{cbAutoCharRanges, "autocharranges"},
                           TOption{cbAutoMetrics, "autometrics"}, TOption{cbAutoCalcNaming, "autocalcnaming"},
                           TOption{cbAutoCalcNaming2, "autocalcnaming2"}}) {
    o.Box->setEnabled(document != nullptr);
    o.Box->setChecked(document && document->Project().ExportSettings().ReadBool("options", o.Key, true));
  }
}

void TFontPropertiesFrame::ClearFontTab() {
  for (const TNameRow& row : fNameRows) ShowNameDisplay(*row.Edit, *row.Button, TNameDisplay{});
  for (QLineEdit* edit : {edUnitsPerEm, edVersionMajor, edVersionMinor, edDesignLanguages, edSupportedLanguages})
    ShowNumber(*edit, false, QString());
  // A date or time edit cannot be left blank, so the current moment fills the disabled controls.
  const QDateTime now = QDateTime::currentDateTime();
  for (QDateEdit* date : {dtCreatedDate, dtModifiedDate}) {
    date->setDate(now.date());
    date->setEnabled(false);
  }
  for (QTimeEdit* time : {dtCreatedTime, dtModifiedTime}) {
    time->setTime(now.time());
    time->setEnabled(false);
  }
  cbEmbedding->setCurrentIndex(-1);
  cbEmbedding->setEnabled(false);
  for (QCheckBox* box : {cbEmbeddingBitmapOnly, cbEmbeddingNoSubsetting, cbLastResort}) {
    box->setChecked(false);
    box->setEnabled(false);
  }
  cbVendorID->setCurrentIndex(-1);
  cbVendorID->setEditText(QString());
  cbVendorID->setEnabled(false);
  // The stored words are cleared and not just the list models, because a later click on a sort
  // button refills the lists from these arrays.
  fShownUnicodeRanges = {};
  fShownCodePageRanges = {};
  FillRangeLists();
  // The two sort buttons are left out on purpose of this list: they change a display setting and
  // need no font.
  for (QToolButton* b : {btnCreatedNow, btnModifiedNow, btnOpenLicenseURL, btnOpenVendorURL, btnOpenDesignerURL,
                         btnCheckSampleText, btnCalcUnicodeRanges, btnEditUnicodeRanges, btnCalcCodePageRanges,
                         btnEditCodePageRanges})
    b->setEnabled(false);
}

void TFontPropertiesFrame::UpdateFontTab() {
  TFontContainer* font = ActiveFontContainer();
  if (!font) {
    ClearFontTab();
    return;
  }
  const TGlobalMetrics& g = font->GlobalMetrics();
  // A row whose property has no name list in the font is skipped and keeps what it showed before.
  for (const TNameRow& row : fNameRows)
    if (const TSingleNameList* names = NameListOf(*font, row.Property))
      ShowNameDisplay(*row.Edit, *row.Button, NameListDisplay(*names));
  ShowNumber(*edUnitsPerEm, true, QString::number(g.fUnitsPerEm));
  ShowNumber(*edVersionMajor, true, QString::number(g.fFontRevision.Major));
  // Padded to three digits so that the two boxes read as one version number: major 1 and minor 5
  // show as 1 and 005, not as 1.5.
  ShowNumber(*edVersionMinor, true, QStringLiteral("%1").arg(g.fFontRevision.GetMinor(), 3, 10, QLatin1Char('0')));
  auto showStamp = [](int64_t aStamp, QDateEdit& aDate, QTimeEdit& aTime) {
    // The stamp is turned into Unix seconds and shown in the user's local time.
    // DetermineChangedFontData goes the opposite way, so the two have to stay in step or an edited
    // date would shift by the zone's offset.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(ShownUnixSeconds(aStamp), Qt::UTC).toLocalTime();
    aDate.setDate(local.date());
    aTime.setTime(local.time());
    aDate.setEnabled(true);
    aTime.setEnabled(true);
  };
  showStamp(g.fCreated, *dtCreatedDate, *dtCreatedTime);
  showStamp(g.fModified, *dtModifiedDate, *dtModifiedTime);
  for (QToolButton* b : {btnCreatedNow, btnModifiedNow, btnOpenLicenseURL, btnOpenVendorURL, btnOpenDesignerURL,
                         btnCheckSampleText, btnCalcUnicodeRanges, btnEditUnicodeRanges, btnCalcCodePageRanges,
                         btnEditCodePageRanges})
    b->setEnabled(true);
  cbEmbedding->setEnabled(true);
  cbEmbedding->setCurrentIndex(EmbeddingItemOf(g.fFontEmbedding));
  cbEmbeddingNoSubsetting->setEnabled(true);
  // No subsetting (0x100) and bitmap only (0x200) are separate flag bits in the same number as the
  // licensing choice, so they combine with any item: 0x300 checks both boxes.
  cbEmbeddingNoSubsetting->setChecked(g.fFontEmbedding & 0x100);
  cbEmbeddingBitmapOnly->setEnabled(true);
  cbEmbeddingBitmapOnly->setChecked(g.fFontEmbedding & 0x200);
  cbVendorID->setEnabled(true);
  // The index is cleared first because changing it replaces the text. Showing the ID as edit text
  // also works for a vendor that is not in the list.
  cbVendorID->setCurrentIndex(-1);
  cbVendorID->setEditText(Q(TagToString(g.fVendID)));
  // Kept as members so that the sort buttons can rebuild the lists without going back to the font.
  fShownUnicodeRanges = {g.fUnicodeRange1, g.fUnicodeRange2, g.fUnicodeRange3, g.fUnicodeRange4};
  fShownCodePageRanges = {g.fCodePageRange1, g.fCodePageRange2};
  FillRangeLists();
  ShowNumber(*edDesignLanguages, true, Q(g.fDataDlng));
  ShowNumber(*edSupportedLanguages, true, Q(g.fDataSlng));
  cbLastResort->setEnabled(true);
  cbLastResort->setChecked(g.GetLastResort());
}

QStringList TFontPropertiesFrame::UnicodeRangeTexts(const std::array<uint32_t, 4>& aRanges, bool aSort) {
  std::array<QString, 128> names;
  // Each of the 128 names starts as the reserved text, so a set bit without an entry in the name
  // table still gives a row. Entries outside 0 to 127 are skipped, which keeps the index within
  // the array.
  names.fill(Q(std::string(kReservedUnicodeSubRanges)));
  for (const TUnicodeRangeName& entry : UnicodeRangeNames(4))
    if (entry.Bit >= 0 && entry.Bit < 128) names[static_cast<size_t>(entry.Bit)] = Q(std::string(entry.Name));
  return RangeTexts(aRanges, aSort, [&](int aBit) { return names[static_cast<size_t>(aBit)]; });
}

QStringList TFontPropertiesFrame::CodePageRangeTexts(const std::array<uint32_t, 2>& aRanges, bool aSort) {
  // The name table is indexed directly by bit, so it needs an entry for each of the 64 bits.
  return RangeTexts(aRanges, aSort,
                    [](int aBit) { return Q(std::string(kCodePageRangeNames[static_cast<size_t>(aBit)])); });
}

void TFontPropertiesFrame::FillRangeLists() {
  // Both lists are rebuilt on each call, even when just one sort flag has changed. Setting the
  // string list resets the model, so the views lose their selection.
  fUnicodeRangesModel->setStringList(UnicodeRangeTexts(fShownUnicodeRanges, fUnicodeRangesSort));
  fCodePageRangesModel->setStringList(CodePageRangeTexts(fShownCodePageRanges, fCodePageRangesSort));
}

void TFontPropertiesFrame::StyleChanged() {
  // The toolbars get the panel's button colour as their Window colour, the one that automatic
  // background filling paints with. findChildren searches the whole tree, so toolbars on the other
  // tabs are included.
  const QColor face = palette().color(QPalette::Button);
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, face);
    bar->setPalette(p);
    bar->setAutoFillBackground(true);
  }
}

void TFontPropertiesFrame::ReinitDPIAwareness() {
  if (dm) {
    const int scale = ScalePercentage(*this);
    ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
  }
  for (TFontPropertiesSection* section : fSections) {
    // One point larger than the panel's font, which the window sizes in
    // pixels (its point size then reads -1).
    QFont title = font();
    // One point is dpi / 72 pixels: at 96 dpi 1.33 rounds to 1 pixel, at 192 dpi 2.67 rounds to 3,
    // and the maximum guarantees at least one. The size starts from the panel's own font each
    // time, so repeated calls do not make the titles grow.
    if (title.pixelSize() > 0)
      title.setPixelSize(title.pixelSize() + std::max(1, static_cast<int>(std::lround(logicalDpiY() / 72.0))));
    else
      title.setPointSizeF(title.pointSizeF() + 1);
    title.setBold(true);
    section->Title().setFont(title);
  }
}

void TFontPropertiesFrame::resizeEvent(QResizeEvent* aEvent) { TQMBaseFrame::resizeEvent(aEvent); }

void TFontPropertiesFrame::showEvent(QShowEvent* aEvent) {
  TQMBaseFrame::showEvent(aEvent);
  // Tried on each show, because the native window that WatchScreen needs may not exist before
  // then.
  WatchScreen();
}

void TFontPropertiesFrame::WatchScreen() {
  QWindow* shown = window()->windowHandle();
  // Without a native window the next show tries again. The second test keeps repeated shows of one
  // window from adding further connections.
  if (!shown || shown == fWatchedWindow) return;
  fWatchedWindow = shown;
  // The panel may have moved to another top-level window; the old window's screen changes no
  // longer concern it.
  QObject::disconnect(fScreenConnection);
  // Queued: the window sets its own font for the new density first, and
  // the panel's titles are made from it.
  auto follow = [this](QScreen* aScreen) {
    // Just the current screen's density is followed, so the connection to the previous screen goes
    // first. With no screen, none is made.
    QObject::disconnect(fDpiConnection);
    if (aScreen)
      fDpiConnection = connect(aScreen, &QScreen::logicalDotsPerInchChanged, this,
                               [this] { ReinitDPIAwareness(); }, Qt::QueuedConnection);
  };
  // follow is copied into the handler because the connection outlives this call. Passing this as
  // the context ends the connection when the panel is destroyed.
  fScreenConnection = connect(shown, &QWindow::screenChanged, this, [this, follow](QScreen* aScreen) {
    follow(aScreen);
    QMetaObject::invokeMethod(this, [this] { ReinitDPIAwareness(); }, Qt::QueuedConnection);
  });
  // screenChanged reports later moves only, so the screen the window is on now has to be followed
  // explicitly.
  follow(shown->screen());
}

// ---- commits

std::vector<QWidget*> TFontPropertiesFrame::CommitControls() const {
  // Collects the controls whose edits are read by DetermineChangedFontData. Controls that act on a
  // click, such as the automatic options and the last resort box, are absent because their
  // handlers write at once; a new value field has to be added both here and there.
  std::vector<QWidget*> controls;
  for (const TNameRow& row : fNameRows) controls.push_back(row.Edit);
  for (QWidget* w : std::initializer_list<QWidget*>{
           edUnitsPerEm, edVersionMajor, edVersionMinor, dtCreatedDate, dtCreatedTime, dtModifiedDate,
           dtModifiedTime, cbEmbedding, cbEmbeddingBitmapOnly, cbEmbeddingNoSubsetting, cbVendorID,
           edDesignLanguages, edSupportedLanguages, edMasterName, edMasterItalicAngle, edMasterCaretSlope,
           edMasterVertCaretSlope, memMasterNote, cbAxisTag, edAxisName, edAxisOrdering, edAxisMappings,
           edAxisValueName, edElidedFallbackName, edAxisValueDefault, edAxisValueMin, edAxisValueMax,
           edAxisValueLinked, cbInstanceFontSubfamily, cbInstanceWeightClass, cbInstanceWidthClass, cbFamilyClass,
           cbFamilySubclass, edPanose})
    controls.push_back(w);
  for (const auto& entry : fMasterBoxes) controls.push_back(entry.second);
  // Rows made so far; later ones go to the host as they are made.
  for (TAxisPanel* row : fMastersAxisLocationBox->AxisPanels()) controls.push_back(&row->Edit());
  for (TAxisPanel* row : fInstancesAxisLocationBox->AxisPanels()) controls.push_back(&row->Edit());
  for (const TInstanceNameRow& row : fInstanceNameRows) controls.push_back(row.Edit);
  for (QComboBox* digit : cbPanoseDigits) controls.push_back(digit);
  return controls;
}

bool TFontPropertiesFrame::DetermineChangedFontData(const QObject* aControl, TChangedFontData& aChange) const {
  // The change is tried against one group of controls after another: the two location boxes,
  // instances, masters, axes, then the Font tab. Init runs before each attempt, so nothing that a
  // group wrote before answering false can leak into the next.
  aChange.Init();
  if (!aControl) return false;
  if (fMastersAxisLocationBox->DetermineChangedFontData(aControl, aChange)) {
    aChange.FontProperty = P::ufpMasterLocation;
    return true;
  }
  aChange.Init();
  if (fInstancesAxisLocationBox->DetermineChangedFontData(aControl, aChange)) {
    aChange.FontProperty = P::ufpInstanceLocation;
    return true;
  }
  aChange.Init();
  // A true answer means that the group knows the control, not that there is something to record.
  // If the property is still ufpUndefined, the method returns false and asks no further group.
  if (DetermineInstancesData(aControl, aChange)) return aChange.FontProperty != P::ufpUndefined;
  aChange.Init();
  if (DetermineMastersData(aControl, aChange)) return aChange.FontProperty != P::ufpUndefined;
  aChange.Init();
  if (DetermineAxesData(aControl, aChange)) return aChange.FontProperty != P::ufpUndefined;
  aChange.Init();
  // The inner edit of a combo box or picker stands for its control.
  if (aControl == cbVendorID->lineEdit()) aControl = cbVendorID;
  for (QAbstractSpinBox* picker : {static_cast<QAbstractSpinBox*>(dtCreatedDate), static_cast<QAbstractSpinBox*>(dtCreatedTime),
                                   static_cast<QAbstractSpinBox*>(dtModifiedDate), static_cast<QAbstractSpinBox*>(dtModifiedTime)})
    if (aControl->parent() == picker) aControl = picker;
  const char separator = UserDecimalSeparator();
  for (const TNameRow& row : fNameRows)
    if (aControl == row.Edit) ReadTextValue(row.Property, S(row.Edit->text()), aChange);
  if (aControl == edUnitsPerEm) ReadIntegerValue(P::ufpFontUnitsPerEm, S(edUnitsPerEm->text()), separator, aChange);
  // The revision, a timestamp and the embedding value are each one property spread over several
  // controls. An edit in one of them therefore reads the whole set; otherwise changing the minor
  // number would lose the major one.
  if (aControl == edVersionMajor || aControl == edVersionMinor)
    ReadRevisionValue(S(edVersionMajor->text()), S(edVersionMinor->text()), aChange);
  auto stamp = [&](P aProperty, const QDateEdit& aDate, const QTimeEdit& aTime) {
    // Reads the two edits as local time and converts to UTC: in a zone two hours ahead of UTC,
    // 14:00:00 becomes 12:00:00. The reader gets Unix seconds, as in SetTimestampNow.
    const QDateTime local(aDate.date(), aTime.time(), Qt::LocalTime);
    ReadTimestampValue(aProperty, static_cast<double>(local.toUTC().toSecsSinceEpoch()), aChange);
  };
  if (aControl == dtCreatedDate || aControl == dtCreatedTime) stamp(P::ufpFontCreated, *dtCreatedDate, *dtCreatedTime);
  if (aControl == dtModifiedDate || aControl == dtModifiedTime)
    stamp(P::ufpFontModified, *dtModifiedDate, *dtModifiedTime);
  if (aControl == cbEmbedding || aControl == cbEmbeddingBitmapOnly || aControl == cbEmbeddingNoSubsetting)
    ReadEmbeddingValue(cbEmbedding->currentIndex(), cbEmbeddingNoSubsetting->isChecked(),
                       cbEmbeddingBitmapOnly->isChecked(), aChange);
  if (aControl == cbVendorID) ReadTextValue(P::ufpFontVendorID, S(cbVendorID->currentText()), aChange);
  if (aControl == edDesignLanguages) ReadTextValue(P::ufpFontDesignLanguages, S(edDesignLanguages->text()), aChange);
  if (aControl == edSupportedLanguages)
    ReadTextValue(P::ufpFontSupportedLanguages, S(edSupportedLanguages->text()), aChange);
  return aChange.FontProperty != P::ufpUndefined;
}

void TFontPropertiesFrame::RecordDirect(const TChangedFontData& aChange) {
  // Together with the test for a document this makes the method a plain no-op when there is
  // nothing to record, so handlers may call it without checking first.
  if (IsUpdatingUI()) return;
  if (TTrueTypeFontManager* document = fHost.FontManager()) document->ActionFontPropertyChange(aChange);
}

void TFontPropertiesFrame::WriteAutoOption(const char* aKey, bool aValue) {
  if (IsUpdatingUI()) return;
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document) return;
  // The option is stored in the project's export settings and not through a font action. Undo
  // therefore does not cover it, but the document still has to be marked as changed.
  document->Project().ExportSettings().WriteBool("options", aKey, aValue);
  document->MarkChangedWithoutUndo();
}

// ---- handlers

IFontPropertiesDialogs* TFontPropertiesFrame::InstalledDialogs() {
  // When the host offers no dialogs, the user gets a message here and the caller gets null, so
  // callers just test the result and return without a message of their own.
  IFontPropertiesDialogs* dialogs = fHost.Dialogs();
  if (!dialogs)
    MessageDlgTranslated(TranslateSnippet(FontPropertiesNotAvailable), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK});
  return dialogs;
}

void TFontPropertiesFrame::EditLocalizedName(P aProperty) {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document) return;
  // Text still being typed is committed first, so the dialog opens with it and not with the older
  // names. The document is then fetched again, since the pointer from before the commit may no
  // longer be the host's current one.
  fHost.CommitPendingEdit();
  document = fHost.FontManager();
  if (!document) return;
  TFontContainer& font = document->FontContainer();
  // Font-wide names are found directly; axis, axis value and instance names depend on the
  // selection and are looked up below. If nothing suitable is selected, current stays null and no
  // dialog opens.
  const TSingleNameList* current = NameListOf(font, aProperty);
  // An axis name opens with the first selected axis's names, a value name
  // with the single selected value's.
  if (aProperty == P::ufpAxisName) {
    TVariationAxes& axes = font.VariationAxes();
    for (int i = 0; i < axes.Count() && !current; ++i)
      if (axes.Items(i).Selected()) current = &axes.Items(i).Names;
  }
  if (aProperty == P::ufpAxisValueName)
    if (TStatAxisValue* value = SelectedAxisValue()) current = &value->ValueNames;
  // An instance name opens with the first selected instance's names.
  TVarInstance* instance = nullptr;
  if (aProperty >= P::ufpInstanceFirst && aProperty <= P::ufpInstanceLast) {
    TVarInstances& instances = font.VarInstances();
    // The loop ends at the first selected instance. The dialog receives this pointer too; for the
    // other properties it stays null.
    for (int i = 0; i < instances.Count() && !instance; ++i)
      if (instances[i].Selected) instance = &instances[i];
    if (instance) current = NameListOf(*instance, aProperty);
  }
  if (!current) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  // Both are copies: the dialog edits one, and the other stays for the comparison at the end.
  // current points into the font and is not used after the dialog, which runs an event loop in
  // which the font may change.
  TSingleNameList original = *current;
  TSingleNameList edited = original;
  // The four long legal texts may contain line breaks; the other names are edited as a single
  // line.
  const bool multiLine = aProperty == P::ufpFontCopyright || aProperty == P::ufpFontTrademark ||
                         aProperty == P::ufpFontDescription || aProperty == P::ufpFontLicense;
  if (!dialogs->EditLocalizedNames(this, font, instance, UniversalFontPropertyToString(aProperty), !multiLine,
                                   FontNameIdOf(aProperty), edited))
    return;
  // The font may have been closed while the dialog ran.
  if (fHost.FontManager() != document) return;
  // Pressing OK without a change records nothing. The new names go to the document together with
  // the property, and the action applies them.
  if (!edited.Same(original)) document->ActionFontSetSingleName(aProperty, edited);
}

void TFontPropertiesFrame::CheckSampleText() {
  TFontContainer* font = ActiveFontContainer();
  if (!font) return;
  std::vector<int64_t> missing;
  // toUcs4 yields whole code points, so a character outside the basic plane is tested once and not
  // as two surrogate halves.
  for (char32_t cp : edSampleText->text().toUcs4()) {
    // Glyph 0 is the .notdef glyph, so only an index of 1 or more counts as present.
    if (cp == 0 || font->GlyphIndexByCodepoint(cp) >= 1) continue;
    if (std::find(missing.begin(), missing.end(), int64_t{cp}) != missing.end()) continue;
    missing.push_back(cp);
    // The message names at most ten different characters, the first ten missing in text order.
    // Sorting follows, so a text "zya" of which nothing is in the font is reported in the order a,
    // y, z.
    if (missing.size() == 10) break;
  }
  if (missing.empty()) {
    MessageDlgTranslated(TranslateSnippet(FontPropertiesSampleComplete), TMsgDlgType::mtInformation,
                         {TMsgDlgBtn::mbOK});
    return;
  }
  std::sort(missing.begin(), missing.end());
  std::string message = TranslateSnippet(FontPropertiesSampleMissing);
  for (int64_t cp : missing) message += " " + CodePointToStr(cp);
  MessageDlgTranslated(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TFontPropertiesFrame::OpenAddress(QLineEdit& aEdit) { OpenExternalAddress(S(aEdit.text())); }

void TFontPropertiesFrame::SetTimestampNow(P aProperty) {
  TChangedFontData change;
  change.FontProperty = aProperty;
  // The clock already counts from the Unix epoch in UTC, so no local time step is needed; dividing
  // by 1000.0 turns milliseconds into the seconds that the reader expects.
  ReadTimestampValue(aProperty, QDateTime::currentMSecsSinceEpoch() / 1000.0, change);
  RecordDirect(change);
}

void TFontPropertiesFrame::ApplyUnicodeRanges(const std::array<uint32_t, 4>& aRanges) {
  TChangedFontData change;
  change.FontProperty = P::ufpFontUnicodeCharacterRanges;
  change.PropertyType = TFontPropertyType::fptRanges;
  // The four words travel in one change, so the document receives the ranges as a single action
  // and never a half-updated set.
  for (size_t i = 0; i < 4; ++i) change.SetRangeCell(i, aRanges[i]);
  RecordDirect(change);
}

void TFontPropertiesFrame::ApplyCodePageRanges(const std::array<uint32_t, 2>& aRanges) {
  TChangedFontData change;
  change.FontProperty = P::ufpFontCodePageRanges;
  change.PropertyType = TFontPropertyType::fptRanges;
  for (size_t i = 0; i < 2; ++i) change.SetRangeCell(i, aRanges[i]);
  RecordDirect(change);
}

void TFontPropertiesFrame::CalculateUnicodeRanges() {
  TFontContainer* font = ActiveFontContainer();
  if (!font || IsUpdatingUI()) return;
  const TUnicodeRanges r = font->CalculatedUnicodeRanges();
  ApplyUnicodeRanges({r.Range1, r.Range2, r.Range3, r.Range4});
}

void TFontPropertiesFrame::CalculateCodePageRanges() {
  TFontContainer* font = ActiveFontContainer();
  if (!font || IsUpdatingUI()) return;
  const uint64_t ranges = TCodePages::CalculatedCodePageRanges(*font);
  // The low half is the first word and the high half the second: 0x0000000200000001 gives 1 and 2,
  // so bit 33 of the whole becomes bit 1 of the second word.
  ApplyCodePageRanges({static_cast<uint32_t>(ranges), static_cast<uint32_t>(ranges >> 32)});
}

void TFontPropertiesFrame::EditUnicodeRanges() {
  TFontContainer* font = ActiveFontContainer();
  if (!font || IsUpdatingUI()) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  const TGlobalMetrics& g = font->GlobalMetrics();
  // The dialog works on this copy; the font changes only through ApplyUnicodeRanges after OK.
  std::array<uint32_t, 4> ranges{g.fUnicodeRange1, g.fUnicodeRange2, g.fUnicodeRange3, g.fUnicodeRange4};
  // Remembered to check after the dialog that the host still has the same document; otherwise the
  // ranges of one font could be written into another. The pointer is compared and not
  // dereferenced.
  TTrueTypeFontManager* document = fHost.FontManager();
  if (dialogs->EditUnicodeRanges(this, ranges, fUnicodeRangesSort, font->IsSymbol() ? 1 : 4) &&
      fHost.FontManager() == document)
    ApplyUnicodeRanges(ranges);
}

void TFontPropertiesFrame::EditCodePageRanges() {
  TFontContainer* font = ActiveFontContainer();
  if (!font || IsUpdatingUI()) return;
  IFontPropertiesDialogs* dialogs = InstalledDialogs();
  if (!dialogs) return;
  const TGlobalMetrics& g = font->GlobalMetrics();
  std::array<uint32_t, 2> ranges{g.fCodePageRange1, g.fCodePageRange2};
  TTrueTypeFontManager* document = fHost.FontManager();
  // Cancel ends the test at its first half. As with the Unicode ranges, the result is dropped when
  // the document has changed meanwhile.
  if (dialogs->EditCodePageRanges(this, ranges, fCodePageRangesSort) && fHost.FontManager() == document)
    ApplyCodePageRanges(ranges);
}

// ---- the wheel

bool TFontPropertiesFrame::WheelTakenByList(QScrollArea& aBox, QWheelEvent& aEvent) {
  const bool up = aEvent.angleDelta().y() > 0;
  // Global coordinates are used because the event's local position refers to whichever widget
  // received it, and the point has to be mapped into each nested viewport in turn.
  const QPoint global = aEvent.globalPosition().toPoint();
  for (QAbstractScrollArea* area : aBox.widget()->findChildren<QAbstractScrollArea*>()) {
    // Lists on a collapsed section or a hidden tab still have a geometry; without this test they
    // could claim the wheel at a place where they are not seen.
    if (!area->isVisible()) continue;
    const QWidget* viewport = area->viewport();
    if (!viewport->rect().contains(viewport->mapFromGlobal(global))) continue;
    if (CanScroll(*area, up)) return true;
  }
  return false;
}

bool TFontPropertiesFrame::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::Wheel) {
    auto& wheel = static_cast<QWheelEvent&>(*aEvent);
    for (QScrollArea* box : fScrollBoxes) {
      auto* widget = qobject_cast<QWidget*>(aWatched);
      // Finds the page this widget belongs to. The ancestor test is what matches the viewports of
      // the nested lists, which carry the same filter.
      if (!widget || (widget != box->viewport() && !box->isAncestorOf(widget))) continue;
      // A purely horizontal wheel movement is left to the widget.
      if (wheel.angleDelta().y() == 0) return false;
      // A list that can still scroll its way keeps the wheel.
      if (WheelTakenByList(*box, wheel)) return false;
      // Scrolls the page by a single step per event, whatever the size of the wheel delta; only
      // its sign counts.
      box->verticalScrollBar()->triggerAction(wheel.angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                         : QAbstractSlider::SliderSingleStepAdd);
      wheel.accept();
      // Returning true stops the event here, so the widget under the pointer does not handle the
      // same wheel movement again.
      return true;
    }
  }
  return TQMBaseFrame::eventFilter(aWatched, aEvent);
}

}  // namespace vc
