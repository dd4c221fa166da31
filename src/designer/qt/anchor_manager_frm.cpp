/*
 * Edits the anchor classes of a feature set through a list widget whose row numbers equal the
 * positions in AnchorClasses. An action finds its class with CurrentClass, changes the feature set
 * directly and then calls Refill, which rebuilds the rows, picks the current one and has
 * UpdateActions enable what applies to it. Cursive classes can be moved and sorted but not renamed
 * or deleted.
 */
#include "designer/qt/anchor_manager_frm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

// Case-insensitive ASCII comparison: negative, 0 or positive.
int CompareTextAscii(const std::string& aA, const std::string& aB) {
  // Only the common length is compared byte by byte; when that part is equal the shorter text
  // comes first. "Top" and "topright" agree over 3 bytes, so the result is -1.
  const size_t n = std::min(aA.size(), aB.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can give
    // for bytes above 127.
    const int a = std::tolower(static_cast<unsigned char>(aA[i]));
    const int b = std::tolower(static_cast<unsigned char>(aB[i]));
    if (a != b) return a - b;
  }
  return aA.size() < aB.size() ? -1 : aA.size() > aB.size() ? 1 : 0;
}

constexpr const char* kNameExists = "This anchor name already exists.";

}  // namespace

TAnchorManagerForm::TAnchorManagerForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("AnchorManagerForm");
  setWindowTitle("Anchor Manager");
  setModal(true);
  ApplySystemFont(*this, 0);

  lbClasses = new QListWidget(this);
  lbClasses->setObjectName("lbClasses");
  // Adding the action to the dialog as well lets its shortcut work while the focus is elsewhere in
  // the window.
  const auto action = [this](const char* aName, const char* aCaption) {
    auto* a = new QAction(QString::fromUtf8(aCaption), this);
    a->setObjectName(aName);
    addAction(a);
    return a;
  };
  acAdd = action("acAdd", "Add...");
  acRename = action("acRename", "Rename");
  acRename->setShortcut(QKeySequence(Qt::Key_F2));
  acDelete = action("acDelete", "&Delete");
  acMoveUp = action("acMoveUp", "Move &Up");
  acMoveDown = action("acMoveDown", "Move &Down");
  acSortByName = action("acSortByName", "Sort &A-Z");
  connect(acAdd, &QAction::triggered, this, [this] { acAddExecute(); });
  connect(acRename, &QAction::triggered, this, [this] { acRenameExecute(); });
  connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });
  connect(acMoveUp, &QAction::triggered, this, [this] { acMoveUpExecute(); });
  connect(acMoveDown, &QAction::triggered, this, [this] { acMoveDownExecute(); });
  connect(acSortByName, &QAction::triggered, this, [this] { acSortByNameExecute(); });
  connect(lbClasses, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });

  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  // Closes with mrOk rather than through reject, since the modal result is what tells the caller
  // to keep the changes.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });

  auto* buttons = new QVBoxLayout;
  for (QAction* a : {acAdd, acRename, acDelete, acMoveUp, acMoveDown, acSortByName}) {
    auto* b = new QToolButton(this);
    // Swaps the "ac" prefix for "btn", so acMoveUp gets a button named btnMoveUp. New actions need
    // the same two-letter prefix.
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
    // The button takes its caption and enabled state from the action, so UpdateActions needs to
    // touch only the actions.
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lbClasses, 1);
  layout->addLayout(buttons);
  resize(380, 320);
  // No feature set is known yet, so this leaves all six actions disabled until Initialize.
  UpdateActions();
}

void TAnchorManagerForm::Initialize(TOpenTypeFeatureSet* aFeatureSet) {
  fFeatureSet = aFeatureSet;
  Refill(nullptr, 0);
}

// Relies on rows and classes having the same order. The row is -1 when nothing is current, and the
// upper bound guards against a list that no longer matches the feature set.
TAnchorClass* TAnchorManagerForm::CurrentClass() const {
  const int row = lbClasses->currentRow();
  if (!fFeatureSet || row < 0 || row >= fFeatureSet->AnchorClasses().Count()) return nullptr;
  return fFeatureSet->AnchorClasses().Items(row);
}

void TAnchorManagerForm::Refill(const TAnchorClass* aClass, int aIndex) {
  // Clearing and filling would emit currentRowChanged while the rows only partly match the
  // classes. With the signal blocked, UpdateActions has to be called by hand at the end.
  const QSignalBlocker block(lbClasses);
  lbClasses->clear();
  if (fFeatureSet) {
    const TAnchorClassList& classes = fFeatureSet->AnchorClasses();
    for (const TAnchorClass* c : classes.List()) lbClasses->addItem(QString::fromStdString(c->Name()));
    const int count = classes.Count();
    int current = aClass ? classes.IndexOf(aClass) : -1;
    // After deleting row 2 of three classes, count is 2 and the index is clamped to 1, the new
    // last row. The inner max keeps the upper bound from being -1 for an empty list, which
    // std::clamp does not allow.
    if (current < 0) current = std::clamp(aIndex, 0, std::max(count - 1, 0));
    if (count > 0) lbClasses->setCurrentRow(current);
  }
  UpdateActions();
}

void TAnchorManagerForm::UpdateActions() {
  const TAnchorClass* current = CurrentClass();
  const int row = lbClasses->currentRow();
  const int count = lbClasses->count();
  acRename->setEnabled(current && !current->IsCursive());
  acDelete->setEnabled(current && !current->IsCursive());
  // With three rows, row 0 cannot move up and row 2 cannot move down, as 2 < 2 fails.
  acMoveUp->setEnabled(current && row > 0);
  acMoveDown->setEnabled(current && row < count - 1);
  acSortByName->setEnabled(count > 1);
}

void TAnchorManagerForm::acAddExecute() {
  if (!fFeatureSet) return;
  std::string name;
  if (!InputQueryTranslated("Enter anchor name", "Anchor name", name)) return;
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  if (classes.FindClass(name)) {
    MessageDlgTranslated(kNameExists, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return;
  }
  // Passing the new class on makes it the current row, wherever the feature set placed it.
  Refill(classes.CreateClass(name));
}

void TAnchorManagerForm::acRenameExecute() {
  TAnchorClass* current = CurrentClass();
  // Repeats the test of UpdateActions because the method is public and can be called without the
  // action being enabled.
  if (!current || current->IsCursive()) return;
  std::string name = current->Name();
  // A cancelled query and an unchanged name both end here, before the list is rebuilt.
  if (!InputQueryTranslated("Enter new name", "New name", name) || name == current->Name()) return;
  const TAnchorClass* other = fFeatureSet->AnchorClasses().FindClass(name);
  // Finding the class that is being renamed is no clash; only another class with the name is.
  if (other && other != current) {
    MessageDlgTranslated(kNameExists, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return;
  }
  current->SetName(name);
  Refill(current);
}

void TAnchorManagerForm::acDeleteExecute() {
  TAnchorClass* current = CurrentClass();
  if (!current || current->IsCursive()) return;
  // Any answer but Yes, including closing the message, leaves the class alone.
  if (MessageDlgTranslated("This will also remove all references from mark to base, mark to mark, and mark to "
                           "ligature lookups. Do you want to continue? ",
                           TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  // The row is read before the deletion, since afterwards the pointer can no longer identify the
  // place. Refill then selects the class that moved up into this row.
  const int row = lbClasses->currentRow();
  fFeatureSet->DeleteAnchorClass(current);
  Refill(nullptr, row);
}

void TAnchorManagerForm::MoveCurrent(int aDelta) {
  TAnchorClass* current = CurrentClass();
  if (!current) return;
  const int row = lbClasses->currentRow();
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  // Stops a move past either end, so Move gets two valid positions. Refill looks the class up by
  // pointer, and the selection travels with it.
  if (row + aDelta < 0 || row + aDelta >= classes.Count()) return;
  classes.Move(row, row + aDelta);
  Refill(current);
}

void TAnchorManagerForm::acMoveUpExecute() { MoveCurrent(-1); }

void TAnchorManagerForm::acMoveDownExecute() { MoveCurrent(1); }

void TAnchorManagerForm::acSortByNameExecute() {
  if (!fFeatureSet) return;
  // Remembered by pointer because sorting changes the row numbers; the same class stays current
  // afterwards.
  const TAnchorClass* current = CurrentClass();
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  // Each later class smaller than the one at i moves to i: a stable
  // ascending order by name.
  for (int i = 0; i + 1 < classes.Count(); ++i)
    for (int j = i + 1; j < classes.Count(); ++j)
      if (CompareTextAscii(classes.Items(j)->Name(), classes.Items(i)->Name()) < 0) classes.Move(j, i);
  Refill(current);
}

}  // namespace vc
