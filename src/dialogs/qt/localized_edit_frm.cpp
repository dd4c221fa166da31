/*
 * Lets the user edit a list of language and text entries, with a table on top and editors for the
 * selected row below. The view's selection drives the form: SelectionChanged points fSingleName at
 * the one selected entry and fills the editors, whose change handlers write straight back into
 * SingleNameList and refresh the model. While code fills the editors, fUpdateUICount is above zero
 * and those handlers store nothing. Initialize has to run after the caller has set the public
 * fields and before the dialog is shown. OK passes through CheckLanguages, which compares the list
 * with the copy Initialize took.
 */
#include "dialogs/qt/localized_edit_frm.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <mutex>

#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/naming_text_edit.h"
#include "fontdata/font_data_types.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

const TSnippetRec DialogsLocalizedBadLanguage{
    "Dialogs.LocalizedBadLanguage", "Row %d: \"%s\" is not a language. Choose a language or type a language ID from 1 to 65535."};
const TSnippetRec DialogsLocalizedSameLanguage{"Dialogs.LocalizedSameLanguage",
                                               "Rows %d and %d are both in the language \"%s\". Each language can "
                                               "have one value only."};

// The form's constructor calls this each time a form is made; the once_flag lets only the first
// call register the texts, also when calls come from several threads.
void RegisterLocalizedTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&DialogsLocalizedBadLanguage, &DialogsLocalizedSameLanguage}) RegisterSnippet(*s);
  });
}

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// An ID's text in the language box: empty for 0 and below.
QString LanguageText(int32_t aLanguage) { return aLanguage > 0 ? Q(LanguageIdToName(aLanguage)) : QString(); }
// An ID's text in the list: empty for a new entry's 0; a typed text that is
// no number (-1) shows as an unknown language, so the row that OK refuses
// can be seen.
QString LanguageCellText(int32_t aLanguage) { return aLanguage != 0 ? Q(LanguageIdToName(aLanguage)) : QString(); }

// Scope guard that marks a stretch of code as filling the controls itself. It counts instead of
// setting a flag, so an inner scope that ends does not reopen the handlers while an outer one
// still runs.
class TUpdateUI {
public:
  explicit TUpdateUI(int& aCount) : fCount(aCount) { ++fCount; }
  ~TUpdateUI() { --fCount; }

private:
  int& fCount;
};

}  // namespace

// ---------------------------------------------------------------------------
// TLocalizedNamesModel

TLocalizedNamesModel::TLocalizedNamesModel(QObject* aParent) : QAbstractTableModel(aParent) {}

// Keeps the pointers without copying or owning anything, so the list, font and instance must stay
// alive while a view shows this model. The change stands between the reset calls because the row
// count changes with the list.
void TLocalizedNamesModel::SetList(TSingleNameList* aList, const TFontContainer* aFont, const TVarInstance* aInstance,
                                   int32_t aNameID) {
  beginResetModel();
  fList = aList;
  fFont = aFont;
  fInstance = aInstance;
  fNameID = aNameID;
  endResetModel();
}

// The rows are read from the list on demand, so telling the views to start over is enough. A reset
// also empties the view's selection without a selectionChanged signal, which is why callers select
// a row afterwards.
void TLocalizedNamesModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Repaints the cells but keeps the selection, so it suits edits made while the user types; Reset
// would drop the selected row. With no rows there is no valid index to report, hence the check.
void TLocalizedNamesModel::Refresh() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A valid parent means a cell, and cells of a flat table have no children. Before SetList the list
// is null and the table is empty.
int TLocalizedNamesModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() || !fList ? 0 : fList->Count();
}

int TLocalizedNamesModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : 2; }

QVariant TLocalizedNamesModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid() || !fList || aIndex.row() >= fList->Count()) return {};
  if (aRole != Qt::DisplayRole && aRole != Qt::ToolTipRole) return {};
  const TSingleName& name = fList->Items(aIndex.row());
  if (aIndex.column() == 0) return LanguageCellText(name.Language);
  // Without a font the raw value is shown, placeholders included. The tooltip gets the text with
  // its line breaks; the display role goes on to flatten them.
  QString shown = Q(fFont ? fFont->GetSingleNameOutput(fInstance, name, fNameID) : name.Value);
  if (aRole == Qt::DisplayRole) {
    // One line per row: the breaks of a multi-line text show as spaces.
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // Runs after the CR LF pairs are gone, so a pair gives one space: "a\r\nb\nc" shows as "a b
    // c". Replacing single characters first would put two spaces between a and b.
    shown.replace(u'\r', u' ');
    shown.replace(u'\n', u' ');
  }
  return shown;
}

QVariant TLocalizedNamesModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole) return {};
  return aSection == 0 ? QStringLiteral("Language") : QStringLiteral("Content");
}

// ---------------------------------------------------------------------------
// TLocalizedEditForm

TLocalizedEditForm::TLocalizedEditForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  RegisterLocalizedTexts();
  setObjectName("LocalizedEditForm");
  setWindowTitle("Edit Localized Name Values");
  setSizeGripEnabled(true);
  ApplySystemFont(*this, 0);
  fModel = new TLocalizedNamesModel(this);

  tbActions = new QToolBar(this);
  tbActions->setObjectName("tbActions");
  tbActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actAddLocalizedValue = tbActions->addAction("Add Localized Value");
  actAddLocalizedValue->setObjectName("actAddLocalizedValue");
  actAddLocalizedValue->setProperty("vcImageIndex", icons::kPlus);
  actDeleteLocalizedValues = tbActions->addAction("Delete Localized Values");
  actDeleteLocalizedValues->setObjectName("actDeleteLocalizedValues");
  actDeleteLocalizedValues->setProperty("vcImageIndex", icons::kMinus);

  vstValues = new QTreeView(this);
  vstValues->setObjectName("vstValues");
  vstValues->setRootIsDecorated(false);
  vstValues->setUniformRowHeights(true);
  vstValues->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstValues->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstValues->setModel(fModel);
  vstValues->header()->setStretchLastSection(true);
  vstValues->setColumnWidth(0, 160);
  vstValues->setColumnWidth(1, 400);

  lblLanguage = new QLabel("Language", this);
  lblLanguage->setObjectName("lblLanguage");
  cbLanguage = new QComboBox(this);
  cbLanguage->setObjectName("cbLanguage");
  cbLanguage->setEditable(true);
  // With the default policy, Enter would add the typed text to the box as an item without a
  // language ID, and LanguageEdited would then find that item and read 0 from it.
  cbLanguage->setInsertPolicy(QComboBox::NoInsert);
  cbLanguage->setMaxVisibleItems(16);
  lblLanguage->setBuddy(cbLanguage);
  lblContent = new QLabel("Content", this);
  lblContent->setObjectName("lblContent");
  edContent = new QLineEdit(this);
  edContent->setObjectName("edContent");
  mmContent = new TNamingTextEdit(this);
  mmContent->setObjectName("mmContent");
  btnFixLineBreaks = new QPushButton("Fix Line Breaks", this);
  btnFixLineBreaks->setObjectName("btnFixLineBreaks");
  btnLoad = new QPushButton("&Load...", this);
  btnLoad->setObjectName("btnLoad");
  btnSave = new QPushButton("&Save...", this);
  btnSave->setObjectName("btnSave");
  OpenDialog = MakeNamingOpenDialog(this, "OpenDialog");
  SaveDialog = MakeNamingSaveDialog(this, "SaveDialog");

  // The combo and the editor take the width left of the right-hand
  // buttons; the editing area is as high as its editor.
  auto* side = new QVBoxLayout;
  side->addWidget(btnFixLineBreaks);
  side->addWidget(btnLoad);
  side->addWidget(btnSave);
  side->addStretch(1);
  auto* editing = new QGridLayout;
  editing->addWidget(lblLanguage, 0, 0);
  editing->addWidget(cbLanguage, 0, 1);
  editing->addWidget(lblContent, 1, 0, Qt::AlignTop);
  editing->addWidget(edContent, 1, 1, Qt::AlignTop);
  // The one-line box and the memo have grid rows of their own; Initialize shows one of them and
  // hides the other, depending on SingleLine.
  editing->addWidget(mmContent, 2, 0, 1, 2);
  editing->addLayout(side, 0, 2, 3, 1);
  editing->setColumnStretch(1, 1);
  editing->setRowStretch(2, 1);
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbActions);
  layout->addWidget(vstValues, 1);
  layout->addLayout(editing);
  layout->addLayout(buttons);
  resize(600, 480);

  if (dm) {
    AssignImageList(*tbActions, dm->ilIcons24);
    for (QAction* action : tbActions->actions()) AssignImageList(*action, dm->ilIcons24, ImageIndexOf(*action));
  }

  // When the check fails the dialog is not closed, and the user goes on with the edits made so
  // far.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (CheckLanguages()) done(mrOk);
  });
  connect(actAddLocalizedValue, &QAction::triggered, this, [this] { AddValue(); });
  connect(actDeleteLocalizedValues, &QAction::triggered, this, [this] { DeleteValues(); });
  // Must come after setModel above, because setting a model gives the view a new selection model
  // and a connection to the old one would no longer report anything.
  connect(vstValues->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  connect(cbLanguage, &QComboBox::editTextChanged, this, [this](const QString& aText) { LanguageEdited(aText); });
  // Both editors are filled for the selected entry, but only the one matching SingleLine may write
  // to it. The callback of mmContent below makes the opposite test.
  connect(edContent, &QLineEdit::textChanged, this, [this](const QString& aText) {
    if (fUpdateUICount > 0 || !fSingleName || !SingleLine) return;
    fSingleName->Value = aText.toStdString();
    fModel->Refresh();
  });
  // UpdateControls runs even while the form fills the memo, since whether btnFixLineBreaks is
  // enabled depends on the text just set.
  mmContent->OnTextChanged = [this] {
    if (fUpdateUICount == 0 && fSingleName && !SingleLine) {
      fSingleName->Value = mmContent->Text();
      fModel->Refresh();
    }
    UpdateControls();
  };
  // The entry is not touched here: SetText ends in OnTextChanged, which stores the new text.
  // SetText also starts a new undo history, so the user cannot undo this step; the same holds for
  // a loaded file.
  connect(btnFixLineBreaks, &QPushButton::clicked, this,
          [this] { mmContent->SetText(LineBreaksToCrLf(mmContent->Text())); });
  connect(btnLoad, &QPushButton::clicked, this, [this] {
    std::string text;
    if (fSingleName && LoadNamingTextFile(*OpenDialog, AppSettings, text)) mmContent->SetText(text);
  });
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (fSingleName) SaveNamingTextFile(*SaveDialog, mmContent->Text());
  });
  UpdateControls();
}

// This body runs before the members are destroyed, whereas the view and the model are child
// objects that the base class destructor deletes later, when SingleNameList is already gone.
TLocalizedEditForm::~TLocalizedEditForm() {
  // The view lets go of the model before the list it shows is freed.
  vstValues->setModel(nullptr);
}

// The text is stored as well as shown, because showEvent and LanguageChanged set the title again
// from it. An empty caption leaves whatever title is there at that time.
void TLocalizedEditForm::SetCaption(const std::string& aCaption) {
  fCaption = aCaption;
  setWindowTitle(Q(aCaption));
}

void TLocalizedEditForm::Initialize() {
  {
    // Adding the first item to the box selects it and changes the edit text, so the handlers are
    // held off until the box, the editors and the model are set up.
    TUpdateUI update(fUpdateUICount);
    cbLanguage->clear();
    for (const TLocaleLanguageRecord& row : kLocaleLanguages)
      cbLanguage->addItem(QString::fromUtf8(row.LCStr.data(), static_cast<qsizetype>(row.LCStr.size())), row.LCID);
    cbLanguage->setCurrentIndex(-1);
    // The copy is what CheckLanguages later measures the edits against, so it has to be taken
    // before the user can change anything.
    fHandedIn.Assign(SingleNameList);
    edContent->setVisible(SingleLine);
    mmContent->setVisible(!SingleLine);
    btnFixLineBreaks->setVisible(!SingleLine);
    btnLoad->setVisible(!SingleLine);
    btnSave->setVisible(!SingleLine);
    fModel->SetList(&SingleNameList, FontContainer, VarInstance, NameID);
  }
  // The first default entry wins, then row 0, and -1 stands for an empty list. For that case
  // SelectionChanged is called directly, because no selection changes and no signal would disable
  // the editors.
  int row = SingleNameList.Count() > 0 ? 0 : -1;
  for (int i = 0; i < SingleNameList.Count(); ++i)
    if (SingleNameList.Items(i).IsDefault()) {
      row = i;
      break;
    }
  if (row >= 0)
    SelectRow(row);
  else
    SelectionChanged();
}

std::vector<int> TLocalizedEditForm::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : vstValues->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Works through the selection model, so a real change of selection reaches SelectionChanged by its
// signal. A row out of range clears the selection; if nothing was selected, no signal follows and
// the caller has to update the form itself.
void TLocalizedEditForm::SelectRow(int aRow) {
  QItemSelectionModel* selection = vstValues->selectionModel();
  if (aRow < 0 || aRow >= fModel->rowCount()) {
    selection->clearSelection();
    return;
  }
  const QModelIndex index = fModel->index(aRow, 0);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  vstValues->scrollTo(index);
}

// Sets fSingleName again, a pointer into SingleNameList, and loads its values into the editors.
// The guard matters for the values too: filling the box with the empty text of a new entry would
// otherwise reach LanguageEdited and turn its ID 0 into -1. None or several selected rows give
// null and empty editors.
void TLocalizedEditForm::SelectionChanged() {
  {
    TUpdateUI update(fUpdateUICount);
    const std::vector<int> rows = SelectedRows();
    actDeleteLocalizedValues->setEnabled(!rows.empty());
    fSingleName = rows.size() == 1 && rows[0] < SingleNameList.Count() ? &SingleNameList.Items(rows[0]) : nullptr;
    if (fSingleName) {
      cbLanguage->setEditText(LanguageText(fSingleName->Language));
      edContent->setText(Q(fSingleName->Value));
      mmContent->SetText(fSingleName->Value);
    } else {
      cbLanguage->setEditText({});
      edContent->clear();
      mmContent->SetText({});
    }
  }
  UpdateControls();
}

// Fixing line breaks is offered only while the memo holds a break other than CR LF, so this has to
// run after each change of the text as well as of the selection.
void TLocalizedEditForm::UpdateControls() {
  const bool editing = fSingleName != nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{cbLanguage, edContent, mmContent, btnLoad, btnSave})
    w->setEnabled(editing);
  btnFixLineBreaks->setEnabled(editing && mmContent->NeedsLineBreakFix());
}

// A text equal to an item takes that item's ID; otherwise it is read as a decimal number. "1033"
// and " 1033 " both give 1033, "abc" gives -1, and 70000 is stored as typed. Nothing is refused
// here, since half-typed input passes through on each key; CheckLanguages judges the result on OK.
void TLocalizedEditForm::LanguageEdited(const QString& aText) {
  if (fUpdateUICount > 0 || !fSingleName) return;
  const int item = cbLanguage->findText(aText, Qt::MatchExactly);
  if (item >= 0) {
    fSingleName->Language = cbLanguage->itemData(item).toInt();
  } else {
    bool ok = false;
    const int id = aText.trimmed().toInt(&ok);
    fSingleName->Language = ok ? id : -1;
  }
  fModel->Refresh();
}

// The new entry starts with ID 0, which CheckLanguages refuses until a language is chosen. The
// model must be reset before the selection, so that the view knows the added row, and selecting it
// replaces the earlier fSingleName.
void TLocalizedEditForm::AddValue() {
  SingleNameList.AddName(0, {});
  fModel->Reset();
  SelectRow(SingleNameList.Count() - 1);
}

void TLocalizedEditForm::DeleteValues() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  {
    TUpdateUI update(fUpdateUICount);
    // Assign below replaces the entries this pointer leads into, so it is dropped first.
    fSingleName = nullptr;
    // The list keeps the entries of the rows not selected, in their order.
    TSingleNameList kept;
    // One pass is enough because SelectedRows is ascending. With four entries and rows 1 and 3
    // selected, next moves on at i = 1 and i = 3, and entries 0 and 2 are kept.
    size_t next = 0;
    for (int i = 0; i < SingleNameList.Count(); ++i) {
      if (next < rows.size() && rows[next] == i) {
        ++next;
        continue;
      }
      const TSingleName& n = SingleNameList.Items(i);
      kept.AddName(n.Language, n.Value);
    }
    SingleNameList.Assign(kept);
    fModel->Reset();
  }
  SelectRow(0);
  // The model reset has already emptied the selection silently, so with no rows left SelectRow(0)
  // causes no signal and the editors would keep the deleted entry's text.
  if (SingleNameList.Count() == 0) SelectionChanged();
}

bool TLocalizedEditForm::CheckLanguages() {
  // Same sorts both lists: compare copies, so the edited list keeps its
  // order.
  TSingleNameList edited(SingleNameList), handedIn(fHandedIn);
  if (edited.Same(handedIn)) return true;
  // Remembers the first row of each language. If rows 0 and 2 both have 1033, the emplace at i = 2
  // fails and the message names rows 1 and 3, counted from 1 as the user sees them.
  std::map<int32_t, int> rowOfLanguage;
  for (int i = 0; i < SingleNameList.Count(); ++i) {
    const int32_t language = SingleNameList.Items(i).Language;
    std::string message;
    if (language < 1 || language > 0xFFFF) {
      // IDs of 0 and below are shown as plain numbers, so text that was no number appears as -1.
      const std::string shown = language > 0 ? LanguageIdToName(language) : std::to_string(language);
      message = TranslateSnippetFmt(DialogsLocalizedBadLanguage, {i + 1, shown});
    } else if (const auto [at, added] = rowOfLanguage.emplace(language, i); !added) {
      message = TranslateSnippetFmt(DialogsLocalizedSameLanguage, {at->second + 1, i + 1, LanguageIdToName(language)});
    }
    if (!message.empty()) {
      // The row is selected before the message appears, so the user finds the faulty entry ready
      // for editing after closing it.
      SelectRow(i);
      MessageDlgTranslated(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
      return false;
    }
  }
  return true;
}

// The entry gets the text through the memo's OnTextChanged, which writes it only when SingleLine
// is false. Without a single selected entry the file is not even read.
bool TLocalizedEditForm::LoadFromFile(const std::string& aFileName) {
  if (!fSingleName) return false;
  std::string text;
  if (!ReadNamingTextFile(aFileName, text)) return false;
  mmContent->SetText(text);
  return true;
}

void TLocalizedEditForm::ReinitDPIAwareness() {
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
}

// The base class call may set the form's own title, so the caption is put back after it.
void TLocalizedEditForm::LanguageChanged(const std::string& aLang) {
  TQMBaseDialog::LanguageChanged(aLang);
  if (!fCaption.empty()) setWindowTitle(Q(fCaption));
}

void TLocalizedEditForm::showEvent(QShowEvent* aEvent) {
  if (!fCaption.empty()) setWindowTitle(Q(fCaption));
  ReinitDPIAwareness();
  TQMBaseDialog::showEvent(aEvent);
}

// Edits are not rolled back: SingleNameList still holds them after a cancel, and only the result
// code tells the caller to ignore the list.
void TLocalizedEditForm::reject() { done(mrCancel); }

}  // namespace vc
