/*
 * Edits a list of variable fonts and the axis subsets of the selected one. Initialize fills
 * fVariableFonts from the font container, and two table models show that list and the chosen
 * font's subsets. UpdateVariableFontSelection and UpdateSubsetSelection turn selected rows into
 * fSelectedVariableFont and fSelectedSubset and fill the fields; the edit handlers write through
 * those pointers and refresh the models. Adding, deleting and moving follow one order: change the
 * list, reset the model, set the selection, all under fUpdating, then run the matching update
 * after the guard has ended.
 */
#include "dialogs/qt/subsets_frm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

std::string NumberText(double aValue) { return FloatToDisplayStr(aValue, true); }

// A row's node data: the item at the row's index.
template <class TList>
auto* ItemAt(TList* aList, int aRow) {
  // Gives nullptr for a null list or a row outside 0..Count - 1, so callers can pass a row
  // unchecked. The pointer refers to the item inside the list and must be fetched again after the
  // list changes.
  return aList && aRow >= 0 && aRow < aList->Count() ? &aList->Items(aRow) : nullptr;
}

}  // namespace

// The text of the Values column. A user value stands alone and hides the other members. Otherwise
// the members present are joined: a minimum of 100 and a maximum of 900 give " min=100 max=900",
// and dropping the first space leaves "min=100 max=900". A subset with no member gives an empty
// text.
std::string SubsetValuesText(const TVFSubset& aSubset) {
  const TVFSubsetIncludes in = aSubset.Includes();
  if (in.Contains(TVFSubsetInclude::siUserValue)) return "user=" + NumberText(aSubset.UserValue());
  std::string text;
  if (in.Contains(TVFSubsetInclude::siUserMinimum)) text += " min=" + NumberText(aSubset.UserMinimum());
  if (in.Contains(TVFSubsetInclude::siUserDefault)) text += " default=" + NumberText(aSubset.UserDefault());
  if (in.Contains(TVFSubsetInclude::siUserMaximum)) text += " max=" + NumberText(aSubset.UserMaximum());
  if (!text.empty()) text.erase(0, 1);
  return text;
}

// ---------------------------------------------------------------------------
// TSubsetsListModel

TSubsetsListModel::TSubsetsListModel(TKind aKind, QObject* aParent) : QAbstractTableModel(aParent), fKind(aKind) {}

// The model keeps only the pointer, so the list must outlive it or be replaced here first. The
// reset makes the view drop its selection.
void TSubsetsListModel::SetVariableFonts(TVFVariableFonts* aList) {
  beginResetModel();
  fFonts = aList;
  endResetModel();
}

// A null font is allowed and empties the subset list.
void TSubsetsListModel::SetVariableFont(TVFVariableFont* aFont) {
  beginResetModel();
  fFont = aFont;
  endResetModel();
}

// For rows added, deleted or moved in the list itself. A reset clears the view's selection without
// emitting selectionChanged, so callers select a row again or force an update.
void TSubsetsListModel::Reset() {
  beginResetModel();
  endResetModel();
}

// For edits within existing rows: the cells are repainted while selection and scroll position
// stay. With no rows there would be no valid index to report.
void TSubsetsListModel::Refresh() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TSubsetsListModel::rowCount(const QModelIndex& aParent) const {
  // The list is flat, so a row has no children; without this the tree view would see the whole
  // list again under each row.
  if (aParent.isValid()) return 0;
  if (fKind == TKind::skVariableFonts) return fFonts ? fFonts->Count() : 0;
  return fFont ? fFont->Count() : 0;
}

int TSubsetsListModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : 2; }

QVariant TSubsetsListModel::data(const QModelIndex& aIndex, int aRole) const {
  // The tool tip repeats the cell's text, which lets the user read a text that the view has cut
  // short.
  if (!aIndex.isValid() || (aRole != Qt::DisplayRole && aRole != Qt::ToolTipRole)) return {};
  if (fKind == TKind::skVariableFonts) {
    const TVFVariableFont* font = ItemAt(fFonts, aIndex.row());
    if (!font) return {};
    return Q(aIndex.column() == 0 ? font->Name() : font->FileName());
  }
  // A variable font is itself the list of its subsets, so ItemAt works on it directly.
  const TVFSubset* subset = ItemAt(fFont, aIndex.row());
  if (!subset) return {};
  return Q(aIndex.column() == 0 ? subset->Name() : SubsetValuesText(*subset));
}

QVariant TSubsetsListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole) return {};
  if (fKind == TKind::skVariableFonts) return aSection == 0 ? QStringLiteral("Name") : QStringLiteral("File name");
  return aSection == 0 ? QStringLiteral("Axis") : QStringLiteral("Values");
}

// ---------------------------------------------------------------------------
// TSubsetsForm

namespace {

// RAII for fUpdating.
class TUpdating {
public:
  // Remembers the earlier value instead of clearing the flag at the end, because guards nest:
  // UpdateVariableFontSelection selects a subset row, whose signal runs UpdateSubsetSelection with
  // a guard of its own. Clearing the flag there would end the outer guard too early.
  explicit TUpdating(bool& aFlag) : fFlag(aFlag), fOld(aFlag) { fFlag = true; }
  ~TUpdating() { fFlag = fOld; }

private:
  bool& fFlag;
  bool fOld;
};

// Several rows can be selected at once. Deleting takes them all, while editing and moving need
// exactly one. The selection model exists only after setModel, and a later setModel would replace
// it and lose the constructor's connections to it.
QTreeView* MakeList(QWidget* aParent, const char* aName, TSubsetsListModel* aModel) {
  auto* view = new QTreeView(aParent);
  view->setObjectName(aName);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setTextElideMode(Qt::ElideRight);
  view->setModel(aModel);
  view->header()->setStretchLastSection(true);
  return view;
}

QAction* MakeAction(QToolBar* aBar, const char* aName, const char* aText, const char* aHint, int aImage) {
  QAction* action = aBar->addAction(aText);
  action->setObjectName(aName);
  action->setToolTip(aHint);
  // Stores the image index on the action as a dynamic property; the image lists themselves are
  // assigned later in the constructor, and only if dm exists.
  action->setProperty("vcImageIndex", aImage);
  return action;
}

}  // namespace

// Builds the two panels, then connects the signals, and last forces both updates. As no list is
// assigned yet, these leave the fields and the row actions disabled until Initialize is called.
TSubsetsForm::TSubsetsForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("SubsetsForm");
  setWindowTitle("Variable Font - Subsets");
  ApplySystemFont(*this, 0);
  fFontsModel = new TSubsetsListModel(TSubsetsListModel::TKind::skVariableFonts, this);
  fSubsetsModel = new TSubsetsListModel(TSubsetsListModel::TKind::skSubsets, this);

  // Top: the variable fonts.
  auto* top = new QWidget(this);
  tbVariableFonts = new QToolBar(top);
  tbVariableFonts->setObjectName("tbVariableFonts");
  tbVariableFonts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actAddVariableFont = MakeAction(tbVariableFonts, "actAddVariableFont", "Add...", "Add variable font", icons::kPlus);
  actDeleteVariableFont = MakeAction(tbVariableFonts, "actDeleteVariableFont", "Delete",
                                     "Delete the selected variable font", icons::kDeleteRed);
  actMoveUpVariableFont = MakeAction(tbVariableFonts, "actMoveUpVariableFont", "Move &Up",
                                     "Move the selected variable font up", icons::kArrowUpBlue);
  actMoveDownVariableFont = MakeAction(tbVariableFonts, "actMoveDownVariableFont", "Move &Down",
                                       "Move the selected variable font down", icons::kArrowDownBlue);
  vstVariableFonts = MakeList(top, "vstVariableFonts", fFontsModel);
  edVFName = new QLineEdit(top);
  edVFName->setObjectName("edVFName");
  edVFFileName = new QLineEdit(top);
  edVFFileName->setObjectName("edVFFileName");
  auto* lblVFName = new QLabel("Name", top);
  lblVFName->setObjectName("lblVFName");
  lblVFName->setBuddy(edVFName);
  auto* lblVFFileName = new QLabel("File Name", top);
  lblVFFileName->setObjectName("lblVFFileName");
  lblVFFileName->setBuddy(edVFFileName);
  auto* lblVFFileNameHint = new QLabel("(optional)", top);
  lblVFFileNameHint->setObjectName("lblVFFileNameHint");
  auto* fontFields = new QGridLayout;
  fontFields->addWidget(lblVFName, 0, 0);
  fontFields->addWidget(edVFName, 0, 1, 1, 2);
  fontFields->addWidget(lblVFFileName, 1, 0);
  fontFields->addWidget(edVFFileName, 1, 1);
  fontFields->addWidget(lblVFFileNameHint, 1, 2);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(tbVariableFonts);
  topLayout->addWidget(vstVariableFonts, 1);
  topLayout->addLayout(fontFields);

  // Bottom: the subsets of the selected variable font.
  auto* bottom = new QWidget(this);
  tbSubsets = new QToolBar(bottom);
  tbSubsets->setObjectName("tbSubsets");
  tbSubsets->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actAddSubset = MakeAction(tbSubsets, "actAddSubset", "Add...", "Add subset", icons::kPlus);
  actDeleteSubset = MakeAction(tbSubsets, "actDeleteSubset", "Delete", "Delete the selected subset", icons::kDeleteRed);
  actMoveUpSubset = MakeAction(tbSubsets, "actMoveUpSubset", "Move &Up", "Move the selected subset up",
                               icons::kArrowUpBlue);
  actMoveDownSubset = MakeAction(tbSubsets, "actMoveDownSubset", "Move &Down", "Move the selected subset down",
                                 icons::kArrowDownBlue);
  vstSubsets = MakeList(bottom, "vstSubsets", fSubsetsModel);
  cbAxis = new QComboBox(bottom);
  cbAxis->setObjectName("cbAxis");
  // The user may pick an axis of the font or type another name. NoInsert keeps Enter from adding
  // the typed text to the drop-down list.
  cbAxis->setEditable(true);
  cbAxis->setInsertPolicy(QComboBox::NoInsert);
  cbSingleValue = new QCheckBox("Single value (required with a discrete axis)", bottom);
  cbSingleValue->setObjectName("cbSingleValue");
  // This label and its hint are members because UpdateSubsetSelection changes their texts: the
  // same edit holds the default or, in single value mode, the user value.
  lblAxisValueDefault = new QLabel("Default Value", bottom);
  lblAxisValueDefault->setObjectName("lblAxisValueDefault");
  edAxisValueDefault = new QLineEdit(bottom);
  edAxisValueDefault->setObjectName("edAxisValueDefault");
  lblAxisValueDefaultHint = new QLabel("(leave empty for axis\u2019s default)", bottom);
  lblAxisValueDefaultHint->setObjectName("lblAxisValueDefaultHint");
  edAxisValueMin = new QLineEdit(bottom);
  edAxisValueMin->setObjectName("edAxisValueMin");
  edAxisValueMax = new QLineEdit(bottom);
  edAxisValueMax->setObjectName("edAxisValueMax");
  auto* lblAxis = new QLabel("Axis", bottom);
  lblAxis->setObjectName("lblAxis");
  auto* lblMin = new QLabel("Min Value", bottom);
  lblMin->setObjectName("lblAxisValueMin");
  auto* lblMinHint = new QLabel("(leave empty for axis\u2019s minimum)", bottom);
  lblMinHint->setObjectName("lblAxisValueMinHint");
  auto* lblMax = new QLabel("Max Value", bottom);
  lblMax->setObjectName("lblAxisValueMax");
  auto* lblMaxHint = new QLabel("(leave empty for axis\u2019s maximum)", bottom);
  lblMaxHint->setObjectName("lblAxisValueMaxHint");
  auto* subsetFields = new QGridLayout;
  subsetFields->addWidget(lblAxis, 0, 0);
  subsetFields->addWidget(cbAxis, 0, 1, 1, 2);
  subsetFields->addWidget(cbSingleValue, 1, 1, 1, 2);
  subsetFields->addWidget(lblAxisValueDefault, 2, 0);
  subsetFields->addWidget(edAxisValueDefault, 2, 1);
  subsetFields->addWidget(lblAxisValueDefaultHint, 2, 2);
  subsetFields->addWidget(lblMin, 3, 0);
  subsetFields->addWidget(edAxisValueMin, 3, 1);
  subsetFields->addWidget(lblMinHint, 3, 2);
  subsetFields->addWidget(lblMax, 4, 0);
  subsetFields->addWidget(edAxisValueMax, 4, 1);
  subsetFields->addWidget(lblMaxHint, 4, 2);
  subsetFields->setColumnStretch(1, 1);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(tbSubsets);
  bottomLayout->addWidget(vstSubsets, 1);
  bottomLayout->addLayout(subsetFields);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("splPanels");
  splitter->addWidget(top);
  splitter->addWidget(bottom);
  splitter->setChildrenCollapsible(false);

  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // no help system yet
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(520, 620);

  // Without dm the actions keep their texts and simply have no images.
  if (dm) {
    for (QToolBar* bar : {tbVariableFonts, tbSubsets}) {
      AssignImageList(*bar, dm->ilIcons16);
      for (QAction* action : bar->actions()) AssignImageList(*action, dm->ilIcons16);
    }
    ReinitDPIAwareness();
  }

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(actAddVariableFont, &QAction::triggered, this, [this] { AddVariableFont(); });
  connect(actDeleteVariableFont, &QAction::triggered, this, [this] { DeleteVariableFonts(); });
  connect(actMoveUpVariableFont, &QAction::triggered, this, [this] { MoveVariableFont(-1); });
  connect(actMoveDownVariableFont, &QAction::triggered, this, [this] { MoveVariableFont(1); });
  connect(actAddSubset, &QAction::triggered, this, [this] { AddSubset(); });
  connect(actDeleteSubset, &QAction::triggered, this, [this] { DeleteSubsets(); });
  connect(actMoveUpSubset, &QAction::triggered, this, [this] { MoveSubset(-1); });
  connect(actMoveDownSubset, &QAction::triggered, this, [this] { MoveSubset(1); });
  // Unforced, so the fields are refilled only when the selected item really differs.
  connect(vstVariableFonts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateVariableFontSelection(false); });
  connect(vstSubsets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateSubsetSelection(false); });
  // textEdited reports only the user's typing, not setText. Refresh repaints the row without
  // touching the selection, so the edit keeps its focus and cursor while the name is typed.
  connect(edVFName, &QLineEdit::textEdited, this, [this](const QString& aText) {
    if (fUpdating || !fSelectedVariableFont) return;
    fSelectedVariableFont->SetName(aText.toStdString());
    fFontsModel->Refresh();
  });
  connect(edVFFileName, &QLineEdit::textEdited, this, [this](const QString& aText) {
    if (fUpdating || !fSelectedVariableFont) return;
    fSelectedVariableFont->SetFileName(aText.toStdString());
    fFontsModel->Refresh();
  });
  // Unlike textEdited, editTextChanged also fires when the program calls setEditText or clears the
  // box, so here fUpdating is what keeps filling the fields from writing names back.
  connect(cbAxis, &QComboBox::editTextChanged, this, [this](const QString& aText) {
    if (fUpdating || !fSelectedSubset) return;
    fSelectedSubset->SetName(aText.toStdString());
    fSubsetsModel->Refresh();
  });
  connect(edAxisValueDefault, &QLineEdit::textEdited, this, [this] { ValueEdited(); });
  connect(edAxisValueMin, &QLineEdit::textEdited, this, [this] { MinimumEdited(); });
  connect(edAxisValueMax, &QLineEdit::textEdited, this, [this] { MaximumEdited(); });
  // toggled fires for setChecked as well; SingleValueToggled returns at once while fUpdating is
  // set.
  connect(cbSingleValue, &QCheckBox::toggled, this, [this](bool aChecked) { SingleValueToggled(aChecked); });

  UpdateVariableFontSelection(true);
  UpdateSubsetSelection(true);
}

TSubsetsForm::~TSubsetsForm() {
  // The views let go of the models before the copy they show is freed.
  vstVariableFonts->setModel(nullptr);
  // The child views are deleted by the base class, after this class's own members are gone, so
  // they must not reach the list any more by then.
  vstSubsets->setModel(nullptr);
}

void TSubsetsForm::ReinitDPIAwareness() {
  if (!dm) return;
  const int scale = ScalePercentage(*this);
  ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
}

void TSubsetsForm::Initialize(TFontContainer& aFontContainer) {
  fFontContainer = &aFontContainer;
  {
    // Clearing the box, resetting the model and selecting row 0 all emit signals. The guard holds
    // their handlers back until the whole state is in place.
    TUpdating updating(fUpdating);
    cbAxis->clear();
    const TVariationAxes& axes = aFontContainer.VariationAxes();
    for (int i = 0; i < axes.Used(); ++i) cbAxis->addItem(Q(axes.Items(i).Names.DefaultName()));
    // Adding items to an empty combo box makes the first one current; -1 undoes that, so no axis
    // seems chosen.
    cbAxis->setCurrentIndex(-1);
    fVariableFonts.Assign(aFontContainer.VariableFonts());
    // Comes after Assign, so that the reset makes the view read the final rows.
    fFontsModel->SetVariableFonts(&fVariableFonts);
    if (fVariableFonts.Count() > 0) SelectRow(*vstVariableFonts, 0);
  }
  // Must stand outside the guarded block, since the function returns at once while fUpdating is
  // set.
  UpdateVariableFontSelection(true);
  UpdateSubsetSelection(true);
}

// The selection model promises no order of rows. Deleting depends on the ascending order made
// here.
std::vector<int> TSubsetsForm::SelectedRows(QTreeView& aView) const {
  std::vector<int> rows;
  for (const QModelIndex& index : aView.selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TSubsetsForm::SelectRow(QTreeView& aView, int aRow) {
  const QModelIndex index = aView.model()->index(aRow, 0);
  aView.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Moves the current row along, so that keyboard navigation starts there. NoUpdate leaves the
  // selection made above as it is.
  aView.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// Brings the font fields, the subset list and the actions in line with the selected rows. aForce
// refills them even when the selected item is the same object, as is needed after the lists were
// rebuilt.
void TSubsetsForm::UpdateVariableFontSelection(bool aForce) {
  if (fUpdating) return;
  {
    TUpdating updating(fUpdating);
    const std::vector<int> rows = SelectedRows(*vstVariableFonts);
    // No row or several rows give nullptr, which empties and disables the name fields and the
    // subset list.
    TVFVariableFont* candidate = rows.size() == 1 ? ItemAt(&fVariableFonts, rows[0]) : nullptr;
    if (aForce || candidate != fSelectedVariableFont) {
      fSelectedVariableFont = candidate;
      fSubsetsModel->SetVariableFont(candidate);
      edVFName->setEnabled(candidate != nullptr);
      edVFFileName->setEnabled(candidate != nullptr);
      edVFName->setText(candidate ? Q(candidate->Name()) : QString());
      edVFFileName->setText(candidate ? Q(candidate->FileName()) : QString());
      // Emits selectionChanged, so UpdateSubsetSelection already runs here, nested in this guard.
      if (fSubsetsModel->rowCount() > 0) SelectRow(*vstSubsets, 0);
      // fSelectedSubset may still point into the font shown before, so the subset side has to be
      // updated by force below.
      aForce = true;
    }
    // A selected font implies exactly one row, so rows[0] exists. The -1 otherwise fails both move
    // conditions. With 3 fonts and row 2 selected, up is enabled (2 > 0) and down is not (2 < 2
    // fails).
    const int index = fSelectedVariableFont ? rows[0] : -1;
    actAddSubset->setEnabled(fSelectedVariableFont != nullptr);
    actDeleteVariableFont->setEnabled(!rows.empty());
    actMoveUpVariableFont->setEnabled(index > 0);
    actMoveDownVariableFont->setEnabled(index >= 0 && index < fVariableFonts.Count() - 1);
  }
  // A new font shows its own subsets.
  if (aForce) UpdateSubsetSelection(true);
}

// Has no early return on fUpdating, unlike the font version, because it must also work when called
// from inside another guard. Its own guard keeps the field changes below from being written back
// to the subset.
void TSubsetsForm::UpdateSubsetSelection(bool aForce) {
  TUpdating updating(fUpdating);
  const std::vector<int> rows = SelectedRows(*vstSubsets);
  TVFSubset* candidate =
      rows.size() == 1 && fSelectedVariableFont ? ItemAt(fSelectedVariableFont, rows[0]) : nullptr;
  if (aForce || candidate != fSelectedSubset) {
    fSelectedSubset = candidate;
    // The minimum and maximum edits are left out, as they also depend on whether the subset has a
    // single user value.
    for (QWidget* w : std::initializer_list<QWidget*>{cbAxis, cbSingleValue, edAxisValueDefault})
      w->setEnabled(candidate != nullptr);
    if (candidate) {
      cbAxis->setEditText(Q(candidate->Name()));
      const TVFSubsetIncludes in = candidate->Includes();
      // The presence of a user value alone decides the mode: the check box, the labels and the
      // disabled range edits all follow from it.
      if (in.Contains(TVFSubsetInclude::siUserValue)) {
        cbSingleValue->setChecked(true);
        lblAxisValueDefault->setText("User Value");
        lblAxisValueDefaultHint->setText("(required)");
        edAxisValueDefault->setText(Q(NumberText(candidate->UserValue())));
        edAxisValueMin->clear();
        edAxisValueMax->clear();
        edAxisValueMin->setEnabled(false);
        edAxisValueMax->setEnabled(false);
      } else {
        cbSingleValue->setChecked(false);
        lblAxisValueDefault->setText("Default Value");
        lblAxisValueDefaultHint->setText("(leave empty for axis\u2019s default)");
        edAxisValueMin->setEnabled(true);
        edAxisValueMax->setEnabled(true);
        // A member that is not included is shown as an empty edit, not as its number, so "use the
        // axis's value" stays distinct from a given 0.
        auto show = [&](QLineEdit* aEdit, TVFSubsetInclude aMember, double aValue) {
          aEdit->setText(in.Contains(aMember) ? Q(NumberText(aValue)) : QString());
        };
        show(edAxisValueDefault, TVFSubsetInclude::siUserDefault, candidate->UserDefault());
        show(edAxisValueMin, TVFSubsetInclude::siUserMinimum, candidate->UserMinimum());
        show(edAxisValueMax, TVFSubsetInclude::siUserMaximum, candidate->UserMaximum());
      }
    } else {
      cbAxis->setEditText(QString());
      cbSingleValue->setChecked(false);
      for (QLineEdit* e : {edAxisValueDefault, edAxisValueMin, edAxisValueMax}) {
        e->clear();
        e->setEnabled(false);
      }
    }
  }
  // As with the fonts, a selected subset implies exactly one row, and -1 disables both moves.
  // Deleting needs only some selected row, so it stays enabled for several.
  const int index = fSelectedSubset ? rows[0] : -1;
  const int count = fSelectedVariableFont ? fSelectedVariableFont->Count() : 0;
  actDeleteSubset->setEnabled(!rows.empty());
  actMoveUpSubset->setEnabled(index > 0);
  actMoveDownSubset->setEnabled(index >= 0 && index < count - 1);
}

void TSubsetsForm::AddVariableFont() {
  {
    TUpdating updating(fUpdating);
    // The new font goes to the end, hence the row Count() - 1 selected below. The forced update
    // afterwards fetches its pointer and puts its name in the edit.
    fVariableFonts.Add()->SetName("New");
    fFontsModel->Reset();
    SelectRow(*vstVariableFonts, fVariableFonts.Count() - 1);
  }
  UpdateVariableFontSelection(true);
}

void TSubsetsForm::DeleteVariableFonts() {
  {
    TUpdating updating(fUpdating);
    const std::vector<int> rows = SelectedRows(*vstVariableFonts);
    // Goes from the last row to the first. With rows 1 and 3 selected, 3 is deleted and then 1;
    // the other way round, deleting 1 would shift the old row 3 to 2 and the wrong font would go.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) fVariableFonts.Delete(*it);
    // Both pointers may refer to deleted items, so they and the subset model are cleared before
    // anything can read them. No row is selected after the reset, so the forced update disables
    // the fields.
    fSelectedVariableFont = nullptr;
    fSelectedSubset = nullptr;
    fSubsetsModel->SetVariableFont(nullptr);
    fFontsModel->Reset();
  }
  UpdateVariableFontSelection(true);
}

// aStep is -1 for up and 1 for down. With 3 fonts, moving row 2 down gives 3, which is outside the
// list, and nothing happens.
void TSubsetsForm::MoveVariableFont(int aStep) {
  const std::vector<int> rows = SelectedRows(*vstVariableFonts);
  if (rows.size() != 1) return;
  const int to = rows[0] + aStep;
  if (to < 0 || to >= fVariableFonts.Count()) return;
  {
    TUpdating updating(fUpdating);
    fVariableFonts.Move(rows[0], to);
    fFontsModel->Reset();
    // The reset has dropped the selection, so the moved font is selected at its new row; repeated
    // clicks then keep moving the same font.
    SelectRow(*vstVariableFonts, to);
  }
  // Unforced: the fields are refilled only if the pointer at the new row differs, but the move
  // actions are set again in either case.
  UpdateVariableFontSelection(false);
}

void TSubsetsForm::AddSubset() {
  if (!fSelectedVariableFont) return;
  {
    TUpdating updating(fUpdating);
    fSelectedVariableFont->AddSubset()->SetName("New");
    fSubsetsModel->Reset();
    // AddSubset has put the new subset last, so the last row is the one to select for editing.
    SelectRow(*vstSubsets, fSelectedVariableFont->Count() - 1);
  }
  UpdateSubsetSelection(true);
}

void TSubsetsForm::DeleteSubsets() {
  if (!fSelectedVariableFont) return;
  {
    TUpdating updating(fUpdating);
    const std::vector<int> rows = SelectedRows(*vstSubsets);
    // Last row first, for the same reason as in DeleteVariableFonts: the remaining row numbers
    // stay valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) fSelectedVariableFont->Delete(*it);
    // The font stays selected, so only the subset pointer is dropped and the model keeps its font.
    fSelectedSubset = nullptr;
    fSubsetsModel->Reset();
  }
  UpdateSubsetSelection(true);
}

void TSubsetsForm::MoveSubset(int aStep) {
  if (!fSelectedVariableFont) return;
  const std::vector<int> rows = SelectedRows(*vstSubsets);
  if (rows.size() != 1) return;
  // The limits are those of the selected font's own subset list; a subset cannot be moved to
  // another font.
  const int to = rows[0] + aStep;
  if (to < 0 || to >= fSelectedVariableFont->Count()) return;
  {
    TUpdating updating(fUpdating);
    fSelectedVariableFont->Move(rows[0], to);
    fSubsetsModel->Reset();
    SelectRow(*vstSubsets, to);
  }
  UpdateSubsetSelection(false);
}

// One edit serves two members, and the check box decides which of them a number goes to. Text that
// is no number, such as a lone "-", removes both. The fields are not refilled afterwards, so
// half-typed input stays as the user typed it.
void TSubsetsForm::ValueEdited() {
  if (fUpdating || !fSelectedSubset) return;
  double value = 0;
  if (TryStrToFloatLocal(edAxisValueDefault->text().trimmed().toStdString(), value)) {
    if (cbSingleValue->isChecked())
      fSelectedSubset->SetUserValue(value);
    else
      fSelectedSubset->SetUserDefault(value);
  } else {
    fSelectedSubset->Exclude(TVFSubsetInclude::siUserValue);
    fSelectedSubset->Exclude(TVFSubsetInclude::siUserDefault);
  }
  fSubsetsModel->Refresh();
}

// An unreadable text removes the minimum instead of keeping the last good number. The value is not
// compared with the default or the maximum here.
void TSubsetsForm::MinimumEdited() {
  if (fUpdating || !fSelectedSubset) return;
  double value = 0;
  if (TryStrToFloatLocal(edAxisValueMin->text().trimmed().toStdString(), value))
    fSelectedSubset->SetUserMinimum(value);
  else
    fSelectedSubset->Exclude(TVFSubsetInclude::siUserMinimum);
  fSubsetsModel->Refresh();
}

// Works like MinimumEdited, for the maximum alone.
void TSubsetsForm::MaximumEdited() {
  if (fUpdating || !fSelectedSubset) return;
  double value = 0;
  if (TryStrToFloatLocal(edAxisValueMax->text().trimmed().toStdString(), value))
    fSelectedSubset->SetUserMaximum(value);
  else
    fSelectedSubset->Exclude(TVFSubsetInclude::siUserMaximum);
  fSubsetsModel->Refresh();
}

// Switches between one user value and the range. Unchecking removes only the user value, so any
// default, minimum and maximum the subset still includes appear again.
void TSubsetsForm::SingleValueToggled(bool aChecked) {
  if (fUpdating || !fSelectedSubset) return;
  if (aChecked) {
    // The value shown is the user value, 0 until one is given.
    const double value = fSelectedSubset->UserValue();
    fSelectedSubset->SetUserValue(value);
  } else {
    fSelectedSubset->Exclude(TVFSubsetInclude::siUserValue);
  }
  fSubsetsModel->Refresh();
  // The selected subset is the same object, so an unforced call would skip the fields. Forcing it
  // changes the labels and enables or disables the range edits.
  UpdateSubsetSelection(true);
}

}  // namespace vc
