/*
 * Builds the Options dialog page by page and carries the program's settings into its controls and
 * back. The constructor creates and connects the controls, Initialize fills them from fSettings,
 * and Finalize writes them back through the same tables for check boxes and naming texts. Those
 * tables address NamingRows by position, so the order in which MakePersonalizePage adds its rows
 * matters far beyond that page. A chosen language takes effect at once; Finalize records it and
 * RestoreSettings switches back. The last part copies data files into the settings folder, keeping
 * files that are already there, and does not depend on OK or Cancel.
 */
#include "dialogs/qt/options_frm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include "dialogs/qt/advanced_edit_frm.h"
#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/vendor_item_delegate.h"
#include "fontdata/font_vendors.h"
#include "fontdata/reference_data.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/qt/utils_url.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Help topics of the pages, in page order.
constexpr int kPageHelp[] = {191, 196, 351, 357, 226, 219, 197, 231};
// Bounds the stored page in Initialize and the argument of SelectPage. It has to equal both the
// length of kPageHelp and the number of pages the constructor makes; a page added without a help
// entry would make the help lambda read past the array.
constexpr int kPageCount = 8;

// With aLayout null the box is created but not placed, for callers that put it into a grid
// themselves.
QCheckBox* Check(QWidget* aParent, QLayout* aLayout, const char* aName, const char* aCaption) {
  auto* box = new QCheckBox(QString::fromUtf8(aCaption), aParent);
  box->setObjectName(QString::fromLatin1(aName));
  if (aLayout) aLayout->addWidget(box);
  return box;
}

QComboBox* Combo(QWidget* aParent, const char* aName, std::initializer_list<const char*> aItems) {
  auto* combo = new QComboBox(aParent);
  combo->setObjectName(QString::fromLatin1(aName));
  for (const char* item : aItems) combo->addItem(QString::fromUtf8(item));
  return combo;
}

// The box clamps and rounds what it is given, and Finalize stores the result. With the range 0 to
// 4 and 2 decimals, a stored 5 comes back as 4 and 1.234 as 1.23.
QDoubleSpinBox* RealBox(QWidget* aParent, const char* aName, double aMin, double aMax, double aStep, int aDecimals) {
  auto* box = new QDoubleSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setRange(aMin, aMax);
  box->setSingleStep(aStep);
  box->setDecimals(aDecimals);
  return box;
}

// Values outside the range are clamped here as well: with a maximum of 65535, a stored 70000 is
// shown, and later stored, as 65535.
QSpinBox* WholeBox(QWidget* aParent, const char* aName, int aMin, int aMax) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setRange(aMin, aMax);
  return box;
}

QWidget* Page(QTabWidget* aTabs, const char* aName, const char* aCaption) {
  auto* page = new QWidget(aTabs);
  page->setObjectName(QString::fromLatin1(aName));
  aTabs->addTab(page, QString::fromUtf8(aCaption));
  return page;
}

QGroupBox* Group(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  group->setObjectName(QString::fromLatin1(aName));
  return group;
}

// The program's data files the settings folder may take a copy of: the
// subfolder ("" for the folder itself) and the file.
const std::pair<const char*, const char*> kDataFiles[] = {
    {"", "vendor.dat"},          {"", "tags.txt"},           {"", "preview.txt"},
    {"", "glyphlist.dat"},       {"", "glyphnamesnew.dat"},  {"Unicode", "UnicodeData.txt"},
    {"Unicode", "Blocks.txt"},   {"Unicode", "Scripts.txt"}, {"Unicode", "ArabicShaping.txt"},
    {"Composites", "CompositeData.xml"}};
// Whole folders of the program's data copied entry by entry.
const char* const kDataFolders[] = {"Transform", "WOFFTest"};

// Copies aSource to aTarget unless aTarget exists, also when it appears
// meanwhile: the copy is written beside the target under a temporary name
// and linked to the target's name, which fails when that name is taken.
void CopyNoReplace(const std::string& aSource, const std::string& aTarget) {
  namespace fs = std::filesystem;
  std::error_code error;
  // symlink_status looks at the link itself and does not follow it, so even a dangling link counts
  // as an existing target. This early test merely saves the copying; the link call at the end
  // decides.
  if (fs::exists(fs::symlink_status(aTarget, error))) return;
  std::ifstream in(aSource, std::ios::binary);
  if (!in) return;
  // mkstemp replaces the six X's in place, so temp must be a writable string and holds the real
  // name afterwards. The temporary file sits in the target's folder because link works only within
  // one file system.
  std::string temp = aTarget + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return;
  bool written = true;
  char buffer[65536];
  // The last read usually comes up short and puts the stream into a failed state, yet gcount still
  // tells how many bytes arrived. A file of 70000 bytes gives 65536, then 4464, and the loop ends
  // after those are written.
  while (written && in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize n = in.gcount();
    // write may take fewer bytes than offered, so done advances by what was taken and the rest is
    // offered again. A result of 0 or less gives up the copy.
    for (std::streamsize done = 0; written && done < n;) {
      const ssize_t w = ::write(fd, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) written = false;
      done += w > 0 ? w : 0;
    }
  }
  // The copy is for its owner alone, whatever the mode of the source file.
  fchmod(fd, 0600);
  // close stands first in the expression so that the descriptor is released even when writing has
  // failed. An error it reports, or a read error on the source, keeps the file from getting its
  // final name.
  written = ::close(fd) == 0 && written && !in.bad();
  // link gives the finished file its second name in one step, so a half-written copy does not show
  // up under the target's name. Removing the temporary name afterwards leaves the content under
  // the target's name, or discards it when nothing was linked.
  if (written) (void)::link(temp.c_str(), aTarget.c_str());
  ::unlink(temp.c_str());
}

}  // namespace

// The pages are made in tab order, and that order is the page index used by kPageHelp, SelectPage
// and the stored OptionsPage. The controls show no settings until Initialize has run.
TOptionsForm::TOptionsForm(TAppSettings& aSettings, QWidget* aOwner) : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Options"));
  ApplySystemFont(*this, 0);

  pcPages = new QTabWidget(this);
  pcPages->setObjectName(QStringLiteral("pcPages"));
  MakeGeneralPage();
  MakeViewPage();
  MakePreviewPage();
  MakeFontPage();
  MakePersonalizePage();
  MakeValidationPage();
  MakeExchangePage();
  MakeAdvancedPage();

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters({QStringLiteral("All Font Files (*.ttf *.otf)"), QStringLiteral("TrueType Fonts (*.ttf)"),
                              QStringLiteral("OpenType Fonts (*.otf)")});

  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcPages, 1);
  layout->addLayout(buttons);
  resize(620, 520);

  // This handler ends the dialog and stores nothing; the settings change in Finalize, which is a
  // separate call.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Keeps the topic of the Help button in step with the page on show. The max covers index -1,
  // which Qt reports when there is no current page. The lambda is also run once by hand, because
  // the tabs were added before the signal was connected.
  const auto help = [this] { btnHelp->setProperty("HelpContext", kPageHelp[std::max(0, pcPages->currentIndex())]); };
  connect(pcPages, &QTabWidget::currentChanged, this, help);
  help();
}

// The page on show is remembered however the dialog ends, also after Cancel. pcPages can still be
// read here, since Qt deletes child widgets in the base class destructor, which runs after this
// body.
TOptionsForm::~TOptionsForm() { fSettings.OptionsPage = pcPages->currentIndex(); }

QWidget* TOptionsForm::MakeGeneralPage() {
  QWidget* page = Page(pcPages, "tsGeneral", "General");
  auto* layout = new QVBoxLayout(page);
  cbShowWelcome = Check(page, layout, "cbShowWelcome", "On start show &Welcome dialog");
  cbOpenLastFiles = Check(page, layout, "cbOpenLastFiles", "On start open &files from last time");
  auto* form = new QFormLayout;
  cbFillMode = Combo(page, "cbFillMode", {"Winding", "Alternate"});
  form->addRow(QStringLiteral("Glyph outline fill mode"), cbFillMode);
  cbLanguage = Combo(page, "cbLanguage", {});
  form->addRow(QStringLiteral("&Language"), cbLanguage);
  layout->addLayout(form);
  cbForceLightBackground = Check(page, layout, "cbForceLightBackground", "Force light glyph background");
  QGroupBox* samples = Group(page, "gbSamplesPanelFont", " Samples Panel Font ");
  auto* grid = new QGridLayout(samples);
  edSampleFileName = new QLineEdit(samples);
  edSampleFileName->setObjectName(QStringLiteral("edSampleFileName"));
  btnSampleFileName = new QToolButton(samples);
  btnSampleFileName->setObjectName(QStringLiteral("btnSampleFileName"));
  btnSampleFileName->setText(QStringLiteral("..."));
  auto* label = new QLabel(QStringLiteral("&Filename"), samples);
  label->setBuddy(edSampleFileName);
  grid->addWidget(label, 0, 0);
  grid->addWidget(edSampleFileName, 0, 1);
  grid->addWidget(btnSampleFileName, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Leave empty for default samples"), samples), 1, 1);
  layout->addWidget(samples);
  layout->addStretch(1);
  // activated comes from a choice by the user and not from changes made by code, so refilling the
  // list in FillLanguages does not switch the language.
  connect(cbLanguage, &QComboBox::activated, this, [this](int aIndex) { LanguageChosen(aIndex); });
  connect(btnSampleFileName, &QToolButton::clicked, this, [this] { BrowseSampleFile(); });
  return page;
}

QWidget* TOptionsForm::MakeViewPage() {
  QWidget* page = Page(pcPages, "tsView", "View");
  auto* layout = new QVBoxLayout(page);
  cbShowSample = Check(page, layout, "cbShowSample", "Sh&ow sample in empty glyphs");
  auto* form = new QFormLayout;
  cbSampleFont = Combo(page, "cbSampleFont", {});
  cbSampleFont->setEditable(true);
  // NoInsert keeps a typed name from becoming a list entry. The list stays the installed families,
  // while currentText still returns what was typed.
  cbSampleFont->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("&Font used in cells"), cbSampleFont);
  layout->addLayout(form);
  QGroupBox* notation = Group(page, "gbCodePointNotation", " Code-Point Notation ");
  auto* notationLayout = new QVBoxLayout(notation);
  // The position in this list is the notation's number, which Finalize stores and passes to
  // SetCodePointNotation: the 0x form is 2. Reordering the entries would change the meaning of
  // stored settings.
  cbCodePointNotation = Combo(notation, "cbCodePointNotation",
                              {"Decimal (8364)", "Hexadecimal $ prefix ($20AC)", "Hexadecimal 0x prefix (0x20AC)",
                               "Hexadecimal without prefix (20AC)"});
  notationLayout->addWidget(cbCodePointNotation);
  layout->addWidget(notation);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::MakePreviewPage() {
  QWidget* page = Page(pcPages, "tsPreview", "Preview");
  auto* layout = new QVBoxLayout(page);
  QGroupBox* group = Group(page, "gbPreviewText", " Preview Text ");
  auto* grid = new QGridLayout(group);
  lbPreviewTexts = new QListWidget(group);
  lbPreviewTexts->setObjectName(QStringLiteral("lbPreviewTexts"));
  edPreviewText = new QLineEdit(group);
  edPreviewText->setObjectName(QStringLiteral("edPreviewText"));
  btnAddPreviewText = new QPushButton(QStringLiteral("&Add"), group);
  btnAddPreviewText->setObjectName(QStringLiteral("btnAddPreviewText"));
  btnDeletePreviewText = new QPushButton(QStringLiteral("&Delete"), group);
  btnDeletePreviewText->setObjectName(QStringLiteral("btnDeletePreviewText"));
  grid->addWidget(lbPreviewTexts, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Text"), group), 1, 0);
  grid->addWidget(edPreviewText, 1, 1, 1, 2);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnAddPreviewText);
  row->addWidget(btnDeletePreviewText);
  grid->addLayout(row, 2, 0, 1, 3);
  layout->addWidget(group);
  connect(lbPreviewTexts, &QListWidget::currentRowChanged, this, [this] { PreviewSelectionChanged(); });
  // textEdited fires for typing but not for setText. With textChanged, the setText in
  // PreviewSelectionChanged would be written back into the list as if the user had typed it.
  connect(edPreviewText, &QLineEdit::textEdited, this, [this](const QString& aText) {
    if (QListWidgetItem* item = lbPreviewTexts->currentItem()) item->setText(aText);
  });
  connect(btnAddPreviewText, &QPushButton::clicked, this, [this] { AddPreviewText(); });
  connect(btnDeletePreviewText, &QPushButton::clicked, this, [this] { DeletePreviewText(); });
  return page;
}

QWidget* TOptionsForm::MakeFontPage() {
  QWidget* page = Page(pcPages, "tsFont", "Font");
  auto* layout = new QVBoxLayout(page);
  cbFriendlyNames = Check(page, layout, "cbFriendlyNames", "&Generate friendly glyph names (recommended)");
  cbExcludeLegacy = Check(page, layout, "cbExcludeLegacy", "E&xclude legacy data (recommended)");
  cbExcludeUnused = Check(page, layout, "cbExcludeUnused", "Exclude &unused glyphs (recommended)");
  cbCompressOTLF = Check(page, layout, "cbCompressOTLF", "Optimize storage of OpenType layout features");
  cbForceNotdef = Check(page, layout, "cbForceNotdef", "Ensure first glyph is .notdef (recommended)");
  cbFlattenComponents = Check(page, layout, "cbFlattenComponents", "Flatten components");
  cbCalcOverlap = Check(page, layout, "cbCalcOverlap", "Calculate overlap flags");
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::MakePersonalizePage() {
  QWidget* page = Page(pcPages, "tsPersonalize", "Personalize");
  auto* layout = new QVBoxLayout(page);
  QGroupBox* group = Group(page, "gbDefaultSettings", " Default Settings for New Fonts ");
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(1, 1);
  int row = 0;
  const auto addRow = [&](const char* aName, const char* aCaption, bool aLink) {
    TNamingRow r;
    r.Name = aCaption;
    r.Link = aLink;
    r.Included = Check(group, nullptr, (std::string("cb") + aName).c_str(), aCaption);
    r.Edit = new QLineEdit(group);
    r.Edit->setObjectName(QString::fromStdString(std::string("ed") + aName));
    r.Button = new QToolButton(group);
    r.Button->setObjectName(QString::fromStdString(std::string("btn") + aName));
    r.Button->setText(aLink ? QStringLiteral("Open link") : QStringLiteral("..."));
    if (dm) AssignImageList(*r.Button, dm->ilIcons16, -1);
    grid->addWidget(r.Included, row, 0);
    grid->addWidget(r.Edit, row, 1);
    grid->addWidget(r.Button, row, 2);
    ++row;
    NamingRows.push_back(r);
  };
  // The order of the addRow calls fixes the positions 0 to 7 in NamingRows. kNamingTexts and
  // BoolBindings count on them, so a row inserted in the middle needs the same insertion in both
  // tables, or texts and switches end up in the wrong settings.
  addRow("Copyright", "Copyright Notice", false);
  addRow("Trademark", "Trademark", false);
  addRow("LicenseAgreement", "License Agreement", false);
  addRow("LicenseURL", "License URL", true);
  addRow("Designer", "Designer", false);
  addRow("DesignerURL", "Designer URL", true);
  cbVendorIDIncluded = Check(group, nullptr, "cbVendorIDIncluded", "Vendor ID");
  cbVendorID = Combo(group, "cbVendorID", {});
  cbVendorID->setEditable(true);
  cbVendorID->setInsertPolicy(QComboBox::NoInsert);
  // The limit also cuts text set from code: a stored "ABCDE" would be shown as "ABCD", and
  // Finalize would then store that.
  cbVendorID->lineEdit()->setMaxLength(4);
  cbVendorID->setItemDelegate(new TVendorItemDelegate(FontVendorList, cbVendorID));
  grid->addWidget(cbVendorIDIncluded, row, 0);
  grid->addWidget(cbVendorID, row++, 1);
  addRow("Vendor", "Vendor", false);
  addRow("VendorURL", "Vendor URL", true);
  // The position of the entry is what gets stored, and Initialize clamps it to 0 to 3. A new entry
  // belongs at the end, together with a higher upper bound there.
  cbEmbedding = Combo(group, "cbEmbedding",
                      {"Installable (no embedding restrictions)", "Editable (read-write)",
                       "Preview & Print (read-only)", "Restricted (embedding is not allowed)"});
  auto* embeddingLabel = new QLabel(QStringLiteral("E&mbedding Lic. Rights"), group);
  embeddingLabel->setBuddy(cbEmbedding);
  grid->addWidget(embeddingLabel, row, 0);
  grid->addWidget(cbEmbedding, row++, 1);
  layout->addWidget(group);
  layout->addStretch(1);

  // The signals are connected in a second pass because the click handlers keep pointers into
  // NamingRows. While addRow is still pushing entries, the vector may move them and leave such
  // pointers dangling. For the same reason no row may be added after this loop.
  for (TNamingRow& r : NamingRows) {
    connect(r.Included, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
    TNamingRow* at = &r;
    connect(r.Button, &QToolButton::clicked, this, [this, at] {
      if (at->Link)
        OpenExternalAddress(at->Edit->text().toStdString());
      else
        EditNamingField(*at);
    });
  }
  connect(cbVendorIDIncluded, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  connect(cbVendorID, &QComboBox::activated, this, [this](int aIndex) { VendorChosen(aIndex); });
  return page;
}

QWidget* TOptionsForm::MakeValidationPage() {
  QWidget* page = Page(pcPages, "tsValidation", "Validation");
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  cbOnCurveDistance = Check(page, nullptr, "cbOnCurveDistance", "Maximum on-curve distance");
  seOnCurveDistance = RealBox(page, "seOnCurveDistance", 0, 4, 0.1, 2);
  cbOffCurveDistance = Check(page, nullptr, "cbOffCurveDistance", "Maximum off-curve distance");
  seOffCurveDistance = RealBox(page, "seOffCurveDistance", 0, 4, 0.1, 2);
  seMaxPoints = WholeBox(page, "seMaxPoints", 0, 65535);
  seMaxContours = WholeBox(page, "seMaxContours", 0, 65535);
  seMaxMembers = WholeBox(page, "seMaxMembers", 0, 65535);
  grid->addWidget(cbOnCurveDistance, 0, 0);
  grid->addWidget(seOnCurveDistance, 0, 1);
  grid->addWidget(cbOffCurveDistance, 1, 0);
  grid->addWidget(seOffCurveDistance, 1, 1);
  const std::pair<const char*, QSpinBox*> limits[] = {{"Disable when number of points exceeds", seMaxPoints},
                                                      {"Disable when number of contours exceeds", seMaxContours},
                                                      {"Disable when number of members exceeds", seMaxMembers}};
  int row = 2;
  for (const auto& [caption, box] : limits) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
    grid->addWidget(box, row++, 1);
  }
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  QGroupBox* extremes = Group(page, "gbExtremes", " Off-curve extreme coordinates ");
  auto* extremesLayout = new QVBoxLayout(extremes);
  // Both buttons have the group box as parent, so checking one unchecks the other. Finalize can
  // therefore read rbLocalExtremes alone.
  rbGlobalExtremes = new QRadioButton(QStringLiteral("Global detection"), extremes);
  rbGlobalExtremes->setObjectName(QStringLiteral("rbGlobalExtremes"));
  rbLocalExtremes = new QRadioButton(QStringLiteral("Local detection"), extremes);
  rbLocalExtremes->setObjectName(QStringLiteral("rbLocalExtremes"));
  extremesLayout->addWidget(rbGlobalExtremes);
  extremesLayout->addWidget(rbLocalExtremes);
  layout->addWidget(extremes);
  layout->addStretch(1);
  connect(cbOnCurveDistance, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  connect(cbOffCurveDistance, &QCheckBox::toggled, this, [this] { UpdateEnabledStates(); });
  return page;
}

QWidget* TOptionsForm::MakeExchangePage() {
  QWidget* page = Page(pcPages, "tsExchange", "Exchange");
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  // The lower bound of 0.01 keeps the value above zero: a stored 0 is shown as 0.01 and stored
  // back as that.
  sePixelsPerEm = RealBox(page, "sePixelsPerEm", 0.01, 10000, 1, 2);
  seOriginX = RealBox(page, "seOriginX", -32000, 32000, 1, 2);
  seOriginY = RealBox(page, "seOriginY", -32000, 32000, 1, 2);
  form->addRow(QStringLiteral("Pixels per em"), sePixelsPerEm);
  form->addRow(QStringLiteral("Origin X"), seOriginX);
  form->addRow(QStringLiteral("Origin Y"), seOriginY);
  layout->addLayout(form);
  cbMoveToOrigin = Check(page, layout, "cbMoveToOrigin", "Move imported outlines to origin (0,0)");
  cbResetOnNextImport = Check(page, layout, "cbResetOnNextImport", "Reset on next import");
  auto* formatForm = new QFormLayout;
  // Stored by position, 0 to 4, with the same bounds in Initialize.
  cbOutlineFormat = Combo(page, "cbOutlineFormat",
                          {"Don't change it, but use quadratic with new contours",
                           "Don't change it, but use cubic with new contours", "Always convert to quadratic",
                           "Always convert to cubic", "Project based (from desktop font export settings)"});
  formatForm->addRow(QStringLiteral("&Preferred outline format"), cbOutlineFormat);
  layout->addLayout(formatForm);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::MakeAdvancedPage() {
  QWidget* page = Page(pcPages, "tsAdvanced", "Advanced");
  auto* layout = new QVBoxLayout(page);
  cbWarnTenFonts = Check(page, layout, "cbWarnTenFonts", "Warn when opening 10 or more fonts");
  cbBackupCopy = Check(page, layout, "cbBackupCopy", "Create &backup copy (bck) on saving a font project");
  cbWarnDesignerClose = Check(page, layout, "cbWarnDesignerClose",
                              "Warn about losing changes when cancelling or closing OpenType Designer dialog");
  cbWarnAnchorDelete =
      Check(page, layout, "cbWarnAnchorDelete", "Warn when deleting an anchor used by OpenType layout features");
  cbWarnSmallImage = Check(page, layout, "cbWarnSmallImage", "Warn when importing small image");
  QGroupBox* data = Group(page, "gbDataFiles", " Data Files ");
  auto* dataLayout = new QVBoxLayout(data);
  auto* note = new QLabel(QStringLiteral("Restart Vellumcraft after making changes to these data files."), data);
  note->setWordWrap(true);
  dataLayout->addWidget(note);
  btnCopyDataFiles = new QPushButton(QStringLiteral("Copy Data Files to User Data Folder"), data);
  btnCopyDataFiles->setObjectName(QStringLiteral("btnCopyDataFiles"));
  btnOpenDataFolder = new QPushButton(QStringLiteral("Open User Data Folder"), data);
  btnOpenDataFolder->setObjectName(QStringLiteral("btnOpenDataFolder"));
  auto* row = new QHBoxLayout;
  row->addWidget(btnCopyDataFiles);
  row->addWidget(btnOpenDataFolder);
  row->addStretch(1);
  dataLayout->addLayout(row);
  layout->addWidget(data);
  layout->addStretch(1);
  // The copying happens at the click, so Cancel does not take it back.
  connect(btnCopyDataFiles, &QPushButton::clicked, this, [] { CopyUserDataFiles(); });
  connect(btnOpenDataFolder, &QPushButton::clicked, this, [] { OpenUserDataFolder(); });
  return page;
}

// ---- the settings in and out

namespace {

// Ties a check box to a bool member of TAppSettings through a pointer to member. One table can so
// serve both directions: Initialize reads s.*Field and Finalize assigns it.
struct TBoolBinding {
  QCheckBox* Box;
  bool TAppSettings::* Field;
};

// The naming rows' texts, in row order.
constexpr std::string TAppSettings::* kNamingTexts[] = {
    &TAppSettings::DefaultNamingCopyrightText,        &TAppSettings::DefaultNamingTrademarkText,
    &TAppSettings::DefaultNamingLicenseAgreementText, &TAppSettings::DefaultNamingLicenseAgreementLinkText,
    &TAppSettings::DefaultNamingFontDesignerText,     &TAppSettings::DefaultNamingFontDesignerLinkText,
    &TAppSettings::DefaultPersVendorText,             &TAppSettings::DefaultPersVendorURLText};

// Every check box of the pages and its switch, read by Initialize and
// written by Finalize.
std::vector<TBoolBinding> BoolBindings(const TOptionsForm& f) {
  // rows[0] to rows[7] are used without a size check, so the Personalize page must have been built
  // with its eight rows before this is called. The constructor sees to that.
  const auto& rows = f.NamingRows;
  return {{f.cbShowWelcome, &TAppSettings::OnStartupShowWelcome},
          {f.cbOpenLastFiles, &TAppSettings::OnStartupOpenFonts},
          {f.cbForceLightBackground, &TAppSettings::ForceLightGlyphBackground},
          {f.cbShowSample, &TAppSettings::OverviewShowSample},
          {f.cbFriendlyNames, &TAppSettings::FontOpenFriendlyGlyphNames},
          {f.cbExcludeLegacy, &TAppSettings::FontExportExcludeLegacy},
          {f.cbExcludeUnused, &TAppSettings::FontExportExcludeUnusedGlyphs},
          {f.cbCompressOTLF, &TAppSettings::FontExportCompressOTLF},
          {f.cbForceNotdef, &TAppSettings::FontExportForceNotdef},
          {f.cbFlattenComponents, &TAppSettings::FontExportFlattenComponents},
          {f.cbCalcOverlap, &TAppSettings::FontExportCalcOverlap},
          {rows[0].Included, &TAppSettings::DefaultNamingCopyrightIncluded},
          {rows[1].Included, &TAppSettings::DefaultNamingTrademarkIncluded},
          {rows[2].Included, &TAppSettings::DefaultNamingLicenseAgreementIncluded},
          {rows[3].Included, &TAppSettings::DefaultNamingLicenseAgreementLinkIncluded},
          {rows[4].Included, &TAppSettings::DefaultNamingFontDesignerIncluded},
          {rows[5].Included, &TAppSettings::DefaultNamingFontDesignerLinkIncluded},
          {f.cbVendorIDIncluded, &TAppSettings::DefaultVendorIDIncluded},
          {rows[6].Included, &TAppSettings::DefaultVendorIncluded},
          {rows[7].Included, &TAppSettings::DefaultVendorURLIncluded},
          {f.cbOnCurveDistance, &TAppSettings::DiagonalRedundantOnCurvePointsDetection},
          {f.cbOffCurveDistance, &TAppSettings::DiagonalRedundantOffCurvePointsDetection},
          {f.cbMoveToOrigin, &TAppSettings::VectorImageEPSForceRepositioning},
          {f.cbResetOnNextImport, &TAppSettings::VectorImageEPSReset},
          {f.cbWarnTenFonts, &TAppSettings::WarnWhenOpening10OrMoreFonts},
          {f.cbBackupCopy, &TAppSettings::AlwaysCreateBackupCopy},
          {f.cbWarnDesignerClose, &TAppSettings::WarnBeforeCloseOpenTypeDesigner},
          {f.cbWarnAnchorDelete, &TAppSettings::WarnBeforeAnchorDelete},
          {f.cbWarnSmallImage, &TAppSettings::WarnImportSmallImage}};
}

}  // namespace

// Fills the controls from the settings, bringing stored numbers into the range the controls can
// hold. It also notes the language active at this moment as the one RestoreSettings returns to, so
// it has to run before the user can choose another.
void TOptionsForm::Initialize() {
  fFilling = true;
  TAppSettings& s = fSettings;
  // A page out of range falls back to the first one and not to the nearest: both 8 and -1 give 0.
  pcPages->setCurrentIndex(s.OptionsPage >= 0 && s.OptionsPage < kPageCount ? s.OptionsPage : 0);
  fLangOrg = LanguageManager().Lang();
  fLangNew.clear();
  FillLanguages();

  for (const TBoolBinding& b : BoolBindings(*this)) b.Box->setChecked(s.*b.Field);

  // Any value other than 1 is shown as Winding, so a stored 5 becomes 0 when Finalize runs.
  cbFillMode->setCurrentIndex(s.GlyphOutlineFillMode == 1 ? 1 : 0);
  edSampleFileName->setText(QString::fromStdString(s.SampleFileName));
  // The installed families, read again, and the stored one chosen without
  // regard to case.
  cbSampleFont->clear();
  // Adding entries to an empty combo box makes the first one current. Without the explicit edit
  // text below, a family that is not installed would be replaced by the first in the list, and
  // Finalize would store that one.
  cbSampleFont->addItems(QFontDatabase::families());
  const int family = cbSampleFont->findText(QString::fromStdString(s.OverviewSampleFont), Qt::MatchFixedString);
  if (family >= 0) cbSampleFont->setCurrentIndex(family);
  // A stored name that matches takes the installed spelling, "my font" becoming "My Font"; one
  // without a match stays as it was stored.
  cbSampleFont->setEditText(family >= 0 ? cbSampleFont->itemText(family) : QString::fromStdString(s.OverviewSampleFont));
  // The notation in force is read here, not the field s.CodePointNotation; Finalize sets both. The
  // explicit int makes the value and the two bounds the same type, which clamp requires.
  cbCodePointNotation->setCurrentIndex(std::clamp<int>(GetCodePointNotation(), 0, 3));

  lbPreviewTexts->clear();
  if (dmGlobalNon)
    for (const std::string& text : dmGlobalNon->PreviewText()) lbPreviewTexts->addItem(QString::fromStdString(text));

  // Row i goes with kNamingTexts[i], so the table needs an entry for each row; a ninth row without
  // one would read past its end.
  for (size_t i = 0; i < NamingRows.size(); ++i)
    NamingRows[i].Edit->setText(QString::fromStdString(s.*kNamingTexts[i]));
  // The IDs are added in the order of FontVendorList with none skipped, so a position in the combo
  // box is also a position in that list. VendorChosen depends on this.
  cbVendorID->clear();
  if (FontVendorList)
    for (int32_t i = 0; i < FontVendorList->Count(); ++i)
      cbVendorID->addItem(QString::fromStdString(FontVendorList->Get(i).Id));
  // Replaces the first ID, which filling the list has made current, with the stored one, which
  // need not be in the list.
  cbVendorID->setEditText(QString::fromStdString(s.DefaultPersVendorIDText));
  cbEmbedding->setCurrentIndex(std::clamp(s.DefaultPersFontEmbeddingItemIndex, 0, 3));

  seOnCurveDistance->setValue(s.MaximumRedundantOnCurvePointsDistance);
  seOffCurveDistance->setValue(s.MaximumRedundantOffCurvePointsDistance);
  seMaxPoints->setValue(s.ValidationMaxNumberOfPoints);
  seMaxContours->setValue(s.ValidationMaxNumberOfContours);
  seMaxMembers->setValue(s.ValidationMaxNumberOfCompositeGlyphMembers);
  (s.LocalExtremeCoordinatesDetection ? rbLocalExtremes : rbGlobalExtremes)->setChecked(true);

  sePixelsPerEm->setValue(s.VectorImageEPSPixelsPerEm);
  seOriginX->setValue(s.VectorImageEPSOriginX);
  seOriginY->setValue(s.VectorImageEPSOriginY);
  // A stored value beyond the last entry selects the last one: 7 gives 4.
  cbOutlineFormat->setCurrentIndex(std::clamp(s.ExchangeOutlineFormat, 0, 4));
  fFilling = false;
  // Needed although the boxes' toggled signals are connected: a box that starts unchecked and
  // stays so emits nothing, and its field would be left enabled.
  UpdateEnabledStates();
  // Brings the text field in line with the refilled list; without a current row it is emptied and
  // disabled.
  PreviewSelectionChanged();
}

// An index out of range is ignored and the current page stays. Call this after Initialize, which
// selects the stored page and would override the choice.
void TOptionsForm::SelectPage(int aPage) {
  if (aPage >= 0 && aPage < kPageCount) pcPages->setCurrentIndex(aPage);
}

// Writes the controls back to the settings. A naming text is stored even when its box is
// unchecked, so leaving a field out does not lose what was typed in it.
void TOptionsForm::Finalize() {
  TAppSettings& s = fSettings;
  // fLangNew stays empty until the user picks a language, so the stored language is left alone
  // when none was picked, even if the list shows no selection.
  if (!fLangNew.empty()) s.Language = fLangNew;
  for (const TBoolBinding& b : BoolBindings(*this)) s.*b.Field = b.Box->isChecked();
  s.GlyphOutlineFillMode = cbFillMode->currentIndex();
  s.SampleFileName = edSampleFileName->text().toStdString();
  s.OverviewSampleFont = cbSampleFont->currentText().toStdString();
  s.CodePointNotation = cbCodePointNotation->currentIndex();
  SetCodePointNotation(static_cast<uint8_t>(s.CodePointNotation));
  if (dmGlobalNon) {
    // The reference makes clear and push_back work on the shared list itself. It is rebuilt from
    // the list widget, which carries over additions, deletions, edits and order in one go.
    TStringList& texts = dmGlobalNon->PreviewText();
    texts.clear();
    for (int i = 0; i < lbPreviewTexts->count(); ++i) texts.push_back(lbPreviewTexts->item(i)->text().toStdString());
  }
  for (size_t i = 0; i < NamingRows.size(); ++i) s.*kNamingTexts[i] = NamingRows[i].Edit->text().toStdString();
  s.DefaultPersVendorIDText = cbVendorID->currentText().toStdString();
  s.DefaultPersFontEmbeddingItemIndex = cbEmbedding->currentIndex();
  s.MaximumRedundantOnCurvePointsDistance = seOnCurveDistance->value();
  s.MaximumRedundantOffCurvePointsDistance = seOffCurveDistance->value();
  s.ValidationMaxNumberOfPoints = seMaxPoints->value();
  s.ValidationMaxNumberOfContours = seMaxContours->value();
  s.ValidationMaxNumberOfCompositeGlyphMembers = seMaxMembers->value();
  s.LocalExtremeCoordinatesDetection = rbLocalExtremes->isChecked();
  s.VectorImageEPSPixelsPerEm = sePixelsPerEm->value();
  s.VectorImageEPSOriginX = seOriginX->value();
  s.VectorImageEPSOriginY = seOriginY->value();
  s.ExchangeOutlineFormat = cbOutlineFormat->currentIndex();
}

// Undoes the switch LanguageChosen has already made, and skips the call when the original language
// is still active. Other choices need no undoing here, since the controls are written to the
// settings only by Finalize.
void TOptionsForm::RestoreSettings() {
  if (LanguageManager().Lang() != fLangOrg) LanguageManager().TrySetLang(fLangOrg);
}

// ---- the controls' behaviour

void TOptionsForm::FillLanguages() {
  cbLanguage->clear();
  // fLocales runs parallel to the combo box: entry i is the locale of item i. The two are cleared
  // and filled together so that LanguageChosen can turn an index into a locale.
  fLocales.clear();
  TTranslations& translations = LanguageManager().Translations();
  int current = -1;
  for (size_t i = 0; i < translations.Count(); ++i) {
    const TTranslation& t = translations.Items(i);
    cbLanguage->addItem(QString::fromStdString(t.GetDescription()));
    fLocales.push_back(t.fLocale);
    if (t.fLocale == fLangOrg) current = static_cast<int>(i);
  }
  // With the active language missing from the translations, current is still -1 and nothing is
  // selected.
  cbLanguage->setCurrentIndex(current);
}

// Switches the language at once and keeps the choice in fLangNew for Finalize. After several
// choices the last one counts, while fLangOrg still names the language to return to. The index is
// checked against fLocales because it is used to address that vector.
void TOptionsForm::LanguageChosen(int aIndex) {
  if (fFilling || aIndex < 0 || aIndex >= static_cast<int>(fLocales.size())) return;
  fLangNew = fLocales[static_cast<size_t>(aIndex)];
  LanguageManager().TrySetLang(fLangNew, true);
}

// Works out the states afresh from the check boxes, so any of the toggled signals can call it
// without saying which box changed. Disabling a field keeps its text.
void TOptionsForm::UpdateEnabledStates() {
  for (TNamingRow& r : NamingRows) {
    r.Edit->setEnabled(r.Included->isChecked());
    r.Button->setEnabled(r.Included->isChecked());
  }
  cbVendorID->setEnabled(cbVendorIDIncluded->isChecked());
  seOnCurveDistance->setEnabled(cbOnCurveDistance->isChecked());
  seOffCurveDistance->setEnabled(cbOffCurveDistance->isChecked());
}

void TOptionsForm::PreviewSelectionChanged() {
  QListWidgetItem* item = lbPreviewTexts->currentItem();
  edPreviewText->setEnabled(item != nullptr);
  edPreviewText->setText(item ? item->text() : QString());
}

void TOptionsForm::AddPreviewText() {
  lbPreviewTexts->addItem(QStringLiteral("New preview text"));
  // Making the new entry current loads it into the text field, where it can be edited right away.
  lbPreviewTexts->setCurrentRow(lbPreviewTexts->count() - 1);
  PreviewSelectionChanged();
}

void TOptionsForm::DeletePreviewText() {
  const int row = lbPreviewTexts->currentRow();
  if (row < 0) return;
  // takeItem removes the item from the list without destroying it, so it has to be deleted here.
  delete lbPreviewTexts->takeItem(row);
  // Selects the entry that moved up into the gap, or the new last one. Deleting row 2 of three
  // gives min(2, 1) = 1; deleting the only row gives min(0, -1) = -1, which means no current row.
  lbPreviewTexts->setCurrentRow(std::min(row, lbPreviewTexts->count() - 1));
  // The explicit call refreshes the field also when the current row keeps its number but now
  // stands for another entry.
  PreviewSelectionChanged();
}

void TOptionsForm::BrowseSampleFile() {
  const QString current = edSampleFileName->text();
  // The dialog starts in the folder of the present file; with an empty field its folder is left as
  // it was.
  if (!current.isEmpty()) OpenDialog->setDirectory(QFileInfo(current).absolutePath());
  OpenDialog->selectFile(QString());
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  edSampleFileName->setText(OpenDialog->selectedFiles().first());
}

// The editor works on a copy of the row's text, so anything but OK leaves the row as it was. Even
// then only the field changes; the setting follows in Finalize.
void TOptionsForm::EditNamingField(TNamingRow& aRow) {
  TAdvancedEditForm editor(this);
  editor.SetCaption(SafeFormat("Edit Naming Field: %s", {std::string(aRow.Name)}));
  editor.SetText(aRow.Edit->text().toStdString());
  if (editor.exec() == mrOk) aRow.Edit->setText(QString::fromStdString(editor.Text()));
}

// Choosing an ID puts that vendor's name into the Vendor row. It replaces the text there, also
// when the row's box is unchecked. The index is checked against FontVendorList as well, since the
// combo box was filled from it earlier.
void TOptionsForm::VendorChosen(int aIndex) {
  if (aIndex < 0 || !FontVendorList || aIndex >= FontVendorList->Count()) return;
  if (TNamingRow* vendor = NamingRow("Vendor"))
    vendor->Edit->setText(QString::fromStdString(FontVendorList->Get(aIndex).Name));
}

// Compares whole captions, so "Vendor" does not find "Vendor URL". The caption is the one given to
// addRow, not the present text of the check box. Returns null when no row matches; the pointer
// stays valid because rows are not added once the page is built.
TOptionsForm::TNamingRow* TOptionsForm::NamingRow(const std::string& aCaption) {
  for (TNamingRow& r : NamingRows)
    if (aCaption == r.Name) return &r;
  return nullptr;
}

// ---- the data files

void TOptionsForm::CopyUserDataFiles() {
  // The order of this list is the order of preference: CopyDataFiles takes a file from the first
  // source that has it, so the application path comes before the folder of the executable.
  std::vector<std::string> sources{TSystemUtils::AppPath()};
  const std::string exe = TSystemUtils::GetVellumcraftExeFileName();
  if (!exe.empty()) sources.push_back(std::filesystem::path(exe).parent_path().string());
  CopyDataFiles(sources, TSystemUtils::GetSettingsFolder());
}

// Adds the data files the settings folder lacks and leaves existing ones alone, so a second run
// keeps the user's own changes. A file that cannot be copied is passed over without a message, and
// the remaining ones are still tried.
void TOptionsForm::CopyDataFiles(const std::vector<std::string>& aSources, const std::string& aSettingsFolder) {
  namespace fs = std::filesystem;
  if (aSettingsFolder.empty() || !platform::ForceFolders(aSettingsFolder, 0700)) return;
  std::error_code error;
  for (const auto& [folder, file] : kDataFiles) {
    // The empty folder name in kDataFiles adds no more than a separator: "/s" / "" / "tags.txt"
    // gives "/s/tags.txt".
    const fs::path targetFolder = fs::path(aSettingsFolder) / folder;
    const fs::path target = targetFolder / file;
    if (fs::exists(fs::symlink_status(target, error))) continue;
    for (const std::string& source : aSources) {
      const fs::path from = fs::path(source) / folder / file;
      if (!fs::is_regular_file(from, error)) continue;
      if (platform::ForceFolders(targetFolder.string(), 0700)) CopyNoReplace(from.string(), target.string());
      // The first source that has the file ends the search, even when copying it failed; a later
      // source is not used as a substitute.
      break;
    }
  }
  for (const char* folder : kDataFolders) {
    const fs::path targetFolder = fs::path(aSettingsFolder) / folder;
    if (!platform::ForceFolders(targetFolder.string(), 0700)) continue;
    // A folder comes as a whole from the first source that has it. Files found only in a later
    // source's folder of the same name are not merged in.
    for (const std::string& source : aSources) {
      const fs::path sourceFolder = fs::path(source) / folder;
      if (!fs::is_directory(sourceFolder, error)) continue;
      // With the error_code forms, a folder that cannot be read ends the walk instead of throwing,
      // and what was copied so far stays. A failed is_regular_file skips just that entry, because
      // increment sets error anew before the loop tests it.
      for (fs::recursive_directory_iterator it(sourceFolder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path target = targetFolder / fs::relative(it->path(), sourceFolder, error);
        if (error) break;
        // Subfolders are created when a file needs them, so a subfolder without files is not
        // copied.
        if (platform::ForceFolders(target.parent_path().string(), 0700)) CopyNoReplace(it->path().string(), target.string());
      }
      break;
    }
  }
}

void TOptionsForm::OpenUserDataFolder() {
  const std::string settings = TSystemUtils::GetSettingsFolder();
  // Makes sure the folder exists first, so that there is something to open even before anything
  // was saved or copied there.
  if (settings.empty() || !platform::ForceFolders(settings, 0700)) return;
  // fromLocalFile treats the path as plain text, so a character such as "#" or "%" in a folder
  // name is not read as URL syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(settings)));
}

}  // namespace vc
