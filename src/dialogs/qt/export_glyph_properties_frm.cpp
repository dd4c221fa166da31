/*
 * Lets the user choose how glyph properties are exported and turns the choices into
 * TExportOptions. The constructor builds the controls, sets defaults, loads the stored settings
 * over them, and only then connects the signals and calls UpdateControls once. The getters
 * translate control states into numbers, and loading, storing and GetOptions all share that one
 * numbering. On OK, accept asks for a file name if one is needed, stores the settings and closes
 * the dialog.
 */
#include "dialogs/qt/export_glyph_properties_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

const TSnippetRec kChooseFileName{"Forms.ExportGlyphPropertiesForm.ChooseFileName",
                                  "Please choose an output file name, or select \"Copy to Clipboard\"."};

// The vertical layout is installed here already, because Radio adds its button to aGroup->layout()
// and would otherwise get a null pointer.
QGroupBox* Group(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  group->setObjectName(QString::fromLatin1(aName));
  new QVBoxLayout(group);
  return group;
}

// Radio buttons with the same parent exclude each other in Qt, so parenting each one to its group
// box makes the groups independent choices.
QRadioButton* Radio(QGroupBox* aGroup, const char* aCaption) {
  auto* radio = new QRadioButton(QString::fromUtf8(aCaption), aGroup);
  aGroup->layout()->addWidget(radio);
  return radio;
}

QCheckBox* Check(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* box = new QCheckBox(QString::fromUtf8(aCaption), aParent);
  box->setObjectName(QString::fromLatin1(aName));
  return box;
}

}  // namespace

TExportGlyphPropertiesForm::TExportGlyphPropertiesForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  RegisterSnippet(kChooseFileName);
  setObjectName(QStringLiteral("ExportGlyphPropertiesForm"));
  setWindowTitle(QStringLiteral("Export Glyph Properties"));
  ApplySystemFont(*this, 0);

  rgScope = Group(this, "rgScope", "Scope");
  rbSelection = Radio(rgScope, "Current selection");
  rbEntireFont = Radio(rgScope, "Entire font");
  rbMarkedDesktop = Radio(rgScope, "Marked for Desktop export");
  rbMarkedWeb = Radio(rgScope, "Marked for Web export");
  rgFormat = Group(this, "rgFormat", "Format");
  rbFlatList = Radio(rgFormat, "Flat list");
  rbCondensed = Radio(rgFormat, "Condensed code-point ranges");
  rgOrdering = Group(this, "rgOrdering", "Ordering");
  rbByCodePoint = Radio(rgOrdering, "By code point");
  rbByGlyphOrder = Radio(rgOrdering, "By glyph order");
  rgOutput = Group(this, "rgOutput", "Output");
  rbClipboard = Radio(rgOutput, "Copy to clipboard");
  rbFile = Radio(rgOutput, "Save to file");
  // These defaults remain when a stored value matches no button. The scope has no default, and
  // GetScope then falls back to 1.
  rbFlatList->setChecked(true);
  rbByCodePoint->setChecked(true);
  rbClipboard->setChecked(true);

  gbColumns = Group(this, "gbColumns", "Columns");
  clbColumns = new QListWidget(gbColumns);
  clbColumns->setObjectName(QStringLiteral("clbColumns"));
  // Row i stands for column i of TGlyphColumn and for bit i of the stored mask, so the rows must
  // not be sorted or reordered.
  for (int i = 0; i < kGlyphColumnCount; ++i) {
    auto* item = new QListWidgetItem(QString::fromUtf8(GlyphColumnTitle(static_cast<TGlyphColumn>(i))), clbColumns);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  gbColumns->layout()->addWidget(clbColumns);

  gbFormatting = new QGroupBox(QStringLiteral("Formatting"), this);
  gbFormatting->setObjectName(QStringLiteral("gbFormatting"));
  cbIncludeColumnNames = Check(gbFormatting, "cbIncludeColumnNames", "Include column names");
  cbSeparator = new QComboBox(gbFormatting);
  cbSeparator->setObjectName(QStringLiteral("cbSeparator"));
  // The order of the items matters: the loading code below, UpdateControls, GetDelimiter and
  // accept all work with these indexes, for example 2 for Tab and 3 for Custom.
  cbSeparator->addItems({"Comma", "Semicolon", "Tab", "Custom"});
  edCustomSeparator = new QLineEdit(QStringLiteral(","), gbFormatting);
  edCustomSeparator->setObjectName(QStringLiteral("edCustomSeparator"));
  // One character is the limit because the delimiter is kept as a single char16_t.
  edCustomSeparator->setMaxLength(1);
  edCustomSeparator->setFixedWidth(40);
  cbEnclosure = new QComboBox(gbFormatting);
  cbEnclosure->setObjectName(QStringLiteral("cbEnclosure"));
  cbEnclosure->addItems({"Nothing", "Double quote (\")", "Single quote (')"});
  auto* formatting = new QGridLayout(gbFormatting);
  formatting->addWidget(cbIncludeColumnNames, 0, 0, 1, 3);
  formatting->addWidget(new QLabel(QStringLiteral("Separator"), gbFormatting), 1, 0);
  formatting->addWidget(cbSeparator, 1, 1);
  formatting->addWidget(edCustomSeparator, 1, 2);
  formatting->addWidget(new QLabel(QStringLiteral("Columns enclosed with"), gbFormatting), 2, 0);
  formatting->addWidget(cbEnclosure, 2, 1, 1, 2);

  cbExcludeUnencoded = Check(this, "cbExcludeUnencoded", "Exclude unencoded glyphs");
  cbExcludePUA = Check(this, "cbExcludePUA", "Exclude private use areas");

  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);

  auto* left = new QVBoxLayout;
  left->addWidget(rgScope);
  left->addWidget(rgFormat);
  left->addWidget(rgOrdering);
  left->addWidget(rgOutput);
  left->addWidget(cbExcludeUnencoded);
  left->addWidget(cbExcludePUA);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(gbColumns, 1);
  right->addWidget(gbFormatting);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  // The settings into the controls; a stored value outside the listed ones
  // leaves the form's own state.
  const auto pick = [](int32_t aValue, std::initializer_list<QRadioButton*> aButtons) {
    // The buttons are listed in the order of their stored numbers, so with aValue 2 the counter
    // matches at the third button.
    int i = 0;
    for (QRadioButton* b : aButtons)
      if (i++ == aValue) b->setChecked(true);
  };
  // These lists must keep the numbering of the getters, for the scope 0 selection, 1 entire font,
  // 2 desktop and 3 web. Otherwise a stored choice would come back as a different one.
  pick(aSettings.ExportGlyphPropertiesScope, {rbSelection, rbEntireFont, rbMarkedDesktop, rbMarkedWeb});
  pick(aSettings.ExportGlyphPropertiesExportFormat, {rbFlatList, rbCondensed});
  pick(aSettings.ExportGlyphPropertiesOrdering, {rbByCodePoint, rbByGlyphOrder});
  pick(aSettings.ExportGlyphPropertiesFileFormat, {rbClipboard, rbFile});
  for (int i = 0; i < kGlyphColumnCount; ++i)
    clbColumns->item(i)->setCheckState((aSettings.ExportGlyphPropertiesColumns >> i) & 1 ? Qt::Checked : Qt::Unchecked);
  cbIncludeColumnNames->setChecked(aSettings.ExportGlyphPropertiesIncludeColumnNames);
  cbExcludeUnencoded->setChecked(aSettings.ExportGlyphPropertiesExcludeUnencoded);
  cbExcludePUA->setChecked(aSettings.ExportGlyphPropertiesExcludePUA);
  // Turns the stored character back into a separator item. A character above 31 other than comma
  // and semicolon, such as '|' (124), becomes Custom and fills the edit; everything from 0 to 31,
  // tab (9) included, selects Tab.
  const char16_t delimiter = aSettings.ExportGlyphPropertiesDelimiter;
  if (delimiter == u',') {
    cbSeparator->setCurrentIndex(0);
  } else if (delimiter == u';') {
    cbSeparator->setCurrentIndex(1);
  } else if (delimiter > 31) {
    cbSeparator->setCurrentIndex(3);
    edCustomSeparator->setText(QString(QChar(delimiter)));
  } else {
    cbSeparator->setCurrentIndex(2);
  }
  const int32_t enclosure = aSettings.ExportGlyphPropertiesEnclosure;
  // A value outside 0 to 2 is ignored, which leaves the combo box on its first item.
  if (enclosure >= 0 && enclosure <= 2) cbEnclosure->setCurrentIndex(enclosure);

  // The signal clicked is not emitted by setChecked, so code that checks one of these buttons has
  // to call UpdateControls itself, as the constructor does at its end.
  for (QRadioButton* b : {rbFlatList, rbCondensed, rbClipboard, rbFile})
    connect(b, &QRadioButton::clicked, this, [this] { UpdateControls(); });
  connect(cbSeparator, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  // Goes through the overridden accept rather than done, so that the file prompt can still keep
  // the dialog open.
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  UpdateControls();
}

// Columns, ordering and formatting are greyed out for condensed ranges but keep their values,
// which the getters still return and StoreSettings still saves. The custom separator's edit
// follows the Custom item; while gbFormatting is disabled it stays disabled too, whatever is set
// here.
void TExportGlyphPropertiesForm::UpdateControls() {
  const bool flat = rbFlatList->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(gbColumns), static_cast<QWidget*>(rgOrdering),
                     static_cast<QWidget*>(gbFormatting)})
    w->setEnabled(flat);
  edCustomSeparator->setEnabled(cbSeparator->currentIndex() == 3);
}

// The entire font is the fallback: its button is not tested, and 1 is also the result when no
// scope button is checked.
int32_t TExportGlyphPropertiesForm::GetScope() const {
  if (rbSelection->isChecked()) return 0;
  if (rbMarkedDesktop->isChecked()) return 2;
  if (rbMarkedWeb->isChecked()) return 3;
  return 1;
}
int32_t TExportGlyphPropertiesForm::GetExportFormat() const { return rbFlatList->isChecked() ? 0 : 1; }
int32_t TExportGlyphPropertiesForm::GetOrdering() const { return rbByCodePoint->isChecked() ? 0 : 1; }
int32_t TExportGlyphPropertiesForm::GetFileFormat() const { return rbClipboard->isChecked() ? 0 : 1; }

// Sets bit i for a ticked row i, so ticks in rows 0 and 3 give 1 + 8 = 9. The mask must not reach
// the sign bit, because GetOptions widens it to 64 bits and a negative value would fill the upper
// half with ones. That holds for up to 31 columns.
int32_t TExportGlyphPropertiesForm::GetColumns() const {
  int32_t mask = 0;
  for (int i = 0; i < kGlyphColumnCount; ++i)
    if (clbColumns->item(i)->checkState() == Qt::Checked) mask |= 1 << i;
  return mask;
}

bool TExportGlyphPropertiesForm::GetIncludeColumnNames() const { return cbIncludeColumnNames->isChecked(); }
bool TExportGlyphPropertiesForm::GetExcludeUnencodedGlyphs() const { return cbExcludeUnencoded->isChecked(); }
bool TExportGlyphPropertiesForm::GetExcludePUA() const { return cbExcludePUA->isChecked(); }

// An empty custom edit counts as a comma, so there is a separator even then. Since only the
// character is stored, a comma or semicolon typed as Custom selects the Comma or Semicolon item
// the next time the dialog is built.
char16_t TExportGlyphPropertiesForm::GetDelimiter() const {
  switch (cbSeparator->currentIndex()) {
    case 0: return u',';
    case 1: return u';';
    case 2: return u'\t';
    default: {
      const QString text = edCustomSeparator->text();
      return text.isEmpty() ? u',' : static_cast<char16_t>(text.at(0).unicode());
    }
  }
}

// currentIndex is -1 when a combo box has no selection, which is reported as 0, no enclosure.
int32_t TExportGlyphPropertiesForm::GetEnclosure() const {
  const int index = cbEnclosure->currentIndex();
  return index >= 0 && index <= 2 ? index : 0;
}

// The casts rely on the export enums numbering their values exactly as the getters do, so a change
// to either side has to be made in both.
TExportOptions TExportGlyphPropertiesForm::GetOptions() const {
  TExportOptions options;
  options.Scope = static_cast<TExportScope>(GetScope());
  options.FormatKind = static_cast<TExportFormat>(GetExportFormat());
  options.Ordering = static_cast<TExportOrdering>(GetOrdering());
  options.FileFormat = static_cast<TExportFileFormat>(GetFileFormat());
  options.Columns = TGlyphColumns::FromBits(static_cast<uint64_t>(GetColumns()));
  options.IncludeColumnNames = GetIncludeColumnNames();
  options.ExcludeUnencoded = GetExcludeUnencodedGlyphs();
  options.ExcludePUA = GetExcludePUA();
  // Any character, written in UTF-8 (a lone surrogate as U+FFFD).
  options.Delimiter = QString(QChar(GetDelimiter())).toStdString();
  options.Enclosure = static_cast<TExportFieldEnclosure>(GetEnclosure());
  // accept fills fSaveFileName, so with file output this path is meaningful only after the dialog
  // has been accepted.
  if (options.FileFormat == TExportFileFormat::ffFile) options.OutputPath = fSaveFileName;
  return options;
}

// Each early return comes before StoreSettings, so a cancelled file dialog or an empty name leaves
// the settings untouched as well as the form open.
void TExportGlyphPropertiesForm::accept() {
  if (rbFile->isChecked()) {
    // A tab separator switches the filter, the suffix and the suggested name to TSV. Every other
    // separator counts as CSV, semicolon and custom ones included.
    const bool tab = cbSeparator->currentIndex() == 2;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({tab ? QStringLiteral("TSV files (*.tsv)") : QStringLiteral("CSV files (*.csv)"),
                           QStringLiteral("All files (*)")});
    // The suffix is added when the user types a name without one, so "glyphs" becomes "glyphs.tsv"
    // with a tab separator.
    dialog.setDefaultSuffix(tab ? QStringLiteral("tsv") : QStringLiteral("csv"));
    dialog.selectFile(tab ? QStringLiteral("GlyphProperties.tsv") : QStringLiteral("GlyphProperties.csv"));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    fSaveFileName = files.isEmpty() ? std::string() : files.front().toStdString();
    if (fSaveFileName.empty()) {
      MessageDlgTranslated(TranslateSnippet(kChooseFileName), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      return;
    }
  }
  StoreSettings();
  TQMBaseDialog::accept();
}

// Saves what the getters return, so the numbers are those the constructor's pick lists expect.
// fSettings is a reference taken at construction, so the settings object must outlive the dialog.
void TExportGlyphPropertiesForm::StoreSettings() {
  fSettings.ExportGlyphPropertiesScope = GetScope();
  fSettings.ExportGlyphPropertiesExportFormat = GetExportFormat();
  fSettings.ExportGlyphPropertiesOrdering = GetOrdering();
  fSettings.ExportGlyphPropertiesFileFormat = GetFileFormat();
  fSettings.ExportGlyphPropertiesColumns = GetColumns();
  fSettings.ExportGlyphPropertiesIncludeColumnNames = GetIncludeColumnNames();
  fSettings.ExportGlyphPropertiesExcludeUnencoded = GetExcludeUnencodedGlyphs();
  fSettings.ExportGlyphPropertiesExcludePUA = GetExcludePUA();
  fSettings.ExportGlyphPropertiesDelimiter = GetDelimiter();
  fSettings.ExportGlyphPropertiesEnclosure = GetEnclosure();
}

}  // namespace vc
