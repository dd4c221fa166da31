#include "designer/qt/sub_lookup_manager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "layout/otlf_featureset_lookups.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_format.h"

namespace vc {

TSubLookupMgr::TSubLookupMgr(QWidget* aOwner, TAbstractFeatureSetLookup* aLookup)
    : TQMBaseDialog(aOwner), fLookup(aLookup) {
  setObjectName("SubLookupMgr");
  setWindowTitle("Subtable Manager");
  setModal(true);
  ApplySystemFont(*this, 0);

  lbLookups = new QListWidget(this);
  lbLookups->setObjectName("lbLookups");
  lbLookups->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const auto action = [this](const char* aName, const char* aCaption, int aImage) {
    auto* a = new QAction(QString::fromUtf8(aCaption), this);
    a->setObjectName(aName);
    if (aImage >= 0 && dm) a->setIcon(dm->ilIcons16.Icon(aImage));
    addAction(a);
    return a;
  };
  acNewLookup = action("acNewLookup", "Add...", 141);
  acDelete = action("acDelete", "Delete", 142);
  acRename = action("acRename", "Rename", 105);
  acRename->setShortcut(QKeySequence(Qt::Key_F2));
  acMoveUp = action("acMoveUp", "Move &Up", 143);
  acMovedown = action("acMovedown", "Move &Down", 144);
  acEditSelectAll = action("acEditSelectAll", "Select &All", -1);
  acEditSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(acNewLookup, &QAction::triggered, this, [this] { acNewLookupExecute(); });
  connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });
  connect(acRename, &QAction::triggered, this, [this] { acRenameExecute(); });
  connect(acMoveUp, &QAction::triggered, this, [this] { acMoveUpExecute(); });
  connect(acMovedown, &QAction::triggered, this, [this] { acMovedownExecute(); });
  connect(acEditSelectAll, &QAction::triggered, this, [this] { acEditSelectAllExecute(); });
  connect(lbLookups, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(lbLookups, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });

  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });

  auto* buttons = new QVBoxLayout;
  for (QAction* a : {acNewLookup, acDelete, acRename, acMoveUp, acMovedown}) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lbLookups, 1);
  layout->addLayout(buttons);
  resize(420, 300);
  UpdateActions();
}

void TSubLookupMgr::Initialize() { Refill(0); }

void TSubLookupMgr::PrepareScreenshot() {
  if (lbLookups->count() > 1) lbLookups->setCurrentRow(1);
  btnClose->setFocus();
}

void TSubLookupMgr::Refill(int aCurrent) {
  {
    const QSignalBlocker block(lbLookups);
    lbLookups->clear();
    if (fLookup)
      for (const TAbstractFeatureSetLookupSub* sub : fLookup->SubTables())
        lbLookups->addItem(QString::fromStdString(sub->DisplayName()));
    if (aCurrent >= 0 && aCurrent < lbLookups->count())
      lbLookups->setCurrentRow(aCurrent, QItemSelectionModel::ClearAndSelect);
  }
  UpdateActions();
}

int TSubLookupMgr::SelectedCount() const { return static_cast<int>(lbLookups->selectedItems().size()); }

void TSubLookupMgr::UpdateActions() {
  const int row = lbLookups->currentRow();
  const bool current = row >= 0 && row < lbLookups->count();
  const bool one = SelectedCount() == 1;
  acDelete->setEnabled(current);
  acRename->setEnabled(current && one);
  acMoveUp->setEnabled(current && one && row > 0);
  acMovedown->setEnabled(current && one && row < lbLookups->count() - 1);
}

void TSubLookupMgr::acNewLookupExecute() {
  if (!fLookup) return;
  std::string name = Format("Subtable %d", {fLookup->SubTables().Count() + 1});
  if (!InputQueryTranslated("Enter subtable name", "Subtable name", name)) return;
  fLookup->AddSubTable(name);
  fLookup->CreatePrettySubTableNames(false);
  Refill(fLookup->SubTables().Count() - 1);
}

void TSubLookupMgr::acRenameExecute() {
  const int row = lbLookups->currentRow();
  if (!fLookup || !fLookup->SubTables().ValidIndex(row)) return;
  TAbstractFeatureSetLookupSub* sub = fLookup->SubTables()[row];
  std::string name = sub->Name();
  if (!InputQueryTranslated("Enter new name", "New name", name)) return;
  sub->SetName(name);
  fLookup->CreatePrettySubTableNames(false);
  Refill(row);
}

void TSubLookupMgr::acDeleteExecute() {
  if (!fLookup || lbLookups->currentRow() < 0) return;
  for (int i = lbLookups->count() - 1; i >= 0; --i)
    if (lbLookups->item(i)->isSelected() && fLookup->SubTables().ValidIndex(i)) fLookup->SubTables().Delete(i);
  Refill(0);
}

void TSubLookupMgr::MoveCurrent(int aDelta) {
  const int row = lbLookups->currentRow();
  if (!fLookup || !fLookup->SubTables().ValidIndex(row) || !fLookup->SubTables().ValidIndex(row + aDelta)) return;
  fLookup->SubTables().Move(row, row + aDelta);
  Refill(row + aDelta);
}

void TSubLookupMgr::acMoveUpExecute() { MoveCurrent(-1); }

void TSubLookupMgr::acMovedownExecute() { MoveCurrent(1); }

void TSubLookupMgr::acEditSelectAllExecute() {
  lbLookups->selectAll();
  UpdateActions();
}

}  // namespace vc
