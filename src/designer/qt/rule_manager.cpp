#include "designer/qt/rule_manager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "layout/lookups/otlf_context.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_format.h"

namespace vc {

TRuleMgr::TRuleMgr(QWidget* aOwner, TAbstractContextBaseLookupSub& aLookupSub)
    : TQMBaseDialog(aOwner), fLookupSub(aLookupSub) {
  setObjectName(QStringLiteral("RuleMgr"));
  setWindowTitle(QStringLiteral("Rule Manager"));
  setModal(true);
  lbRules = new QListWidget(this);
  lbRules->setObjectName(QStringLiteral("lbRules"));
  lbRules->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto action = [this](QAction*& aAction, const char* aName, const char* aCaption, const QKeySequence& aKey = {}) {
    aAction = new QAction(QString::fromUtf8(aCaption), this);
    aAction->setObjectName(QString::fromLatin1(aName));
    if (!aKey.isEmpty()) aAction->setShortcut(aKey);
    addAction(aAction);
  };
  action(acNewLookup, "acNewLookup", "Add...");
  action(acDelete, "acDelete", "Delete");
  action(acRename, "acRename", "Rename", QKeySequence(Qt::Key_F2));
  action(acMoveUp, "acMoveUp", "Move &Up");
  action(acMovedown, "acMovedown", "Move &Down");
  action(acEditSelectAll, "acEditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(acNewLookup, &QAction::triggered, this, [this] { AddRule(); });
  connect(acDelete, &QAction::triggered, this, [this] { DeleteRules(); });
  connect(acRename, &QAction::triggered, this, [this] { RenameRule(); });
  connect(acMoveUp, &QAction::triggered, this, [this] { MoveRule(-1); });
  connect(acMovedown, &QAction::triggered, this, [this] { MoveRule(1); });
  connect(acEditSelectAll, &QAction::triggered, this, [this] { SelectAll(); });

  auto button = [this](QPushButton*& aButton, const char* aName, QAction* aAction) {
    aButton = new QPushButton(aAction->text(), this);
    aButton->setObjectName(QString::fromLatin1(aName));
    aButton->setAutoDefault(false);
    connect(aButton, &QPushButton::clicked, aAction, &QAction::trigger);
    connect(aAction, &QAction::changed, aButton, [aButton, aAction] { aButton->setEnabled(aAction->isEnabled()); });
  };
  button(btnAdd, "btnAdd", acNewLookup);
  button(btnDelete, "btnDelete", acDelete);
  button(btnRename, "btnRename", acRename);
  button(btnMoveUp, "btnMoveUp", acMoveUp);
  button(btnMoveDown, "btnMoveDown", acMovedown);
  btnRename->setEnabled(false);
  btnClose = new QPushButton(QStringLiteral("&Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {btnAdd, btnDelete, btnRename, btnMoveUp, btnMoveDown}) side->addWidget(b);
  side->addStretch();
  side->addWidget(btnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lbRules, 1);
  layout->addLayout(side);

  connect(lbRules, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(lbRules, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
  UpdateActions();
}

TContextRule* TRuleMgr::RuleAt(int aRow) const {
  const QListWidgetItem* item = lbRules->item(aRow);
  return item ? reinterpret_cast<TContextRule*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

int TRuleMgr::SelectedCount() const { return static_cast<int>(lbRules->selectedItems().size()); }

void TRuleMgr::UpdateActions() {
  const int focused = lbRules->currentRow();
  const bool one = SelectedCount() == 1;
  acDelete->setEnabled(focused >= 0);
  acRename->setEnabled(focused >= 0 && one);
  acMoveUp->setEnabled(focused > 0 && one);
  acMovedown->setEnabled(focused >= 0 && focused < lbRules->count() - 1 && one);
}

void TRuleMgr::FillList() {
  const QSignalBlocker block(lbRules);
  lbRules->setUpdatesEnabled(false);
  lbRules->clear();
  const TContextRuleList& rules = fLookupSub.Rules();
  for (int32_t i = 0; i < rules.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(rules[i]->DisplayName()), lbRules);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(rules[i])));
  }
  lbRules->setCurrentRow(-1);
  lbRules->setUpdatesEnabled(true);
  UpdateActions();
}

void TRuleMgr::SelectOnly(int aRow) {
  lbRules->clearSelection();
  lbRules->setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
  UpdateActions();
}

void TRuleMgr::AddRule() {
  TContextRuleList& rules = fLookupSub.Rules();
  std::string name = SafeFormat("Rule %d", {rules.Count() + 1});
  if (!InputQueryTranslated("Enter rule name", "Rule name", name)) return;
  auto* rule = new TContextRule(rules.FeatureSet());
  rule->SetName(name);
  rules.Add(rule);
  fLookupSub.CreatePrettyRuleNames(false);
  FillList();
  SelectOnly(lbRules->count() - 1);
}

void TRuleMgr::RenameRule() {
  TContextRule* rule = RuleAt(lbRules->currentRow());
  if (!rule || SelectedCount() != 1) return;
  std::string name = rule->Name();
  if (!InputQueryTranslated("Enter new name", "New name", name)) return;
  rule->SetName(name);
  fLookupSub.CreatePrettyRuleNames(false);
  const int row = lbRules->currentRow();
  FillList();
  SelectOnly(row);
}

void TRuleMgr::DeleteRules() {
  if (lbRules->currentRow() < 0) return;
  TContextRuleList& rules = fLookupSub.Rules();
  for (int row = lbRules->count() - 1; row >= 0; --row)
    if (lbRules->item(row)->isSelected()) {
      const int32_t index = rules.IndexOf(RuleAt(row));
      if (index >= 0) rules.Delete(index);
    }
  FillList();
}

void TRuleMgr::MoveRule(int aDelta) {
  const int row = lbRules->currentRow();
  const int target = row + aDelta;
  if (row < 0 || SelectedCount() != 1 || target < 0 || target >= lbRules->count()) return;
  fLookupSub.Rules().Exchange(row, target);
  FillList();
  SelectOnly(target);
}

void TRuleMgr::SelectAll() { lbRules->selectAll(); }

void TRuleMgr::PrepareScreenshot() {
  lbRules->setCurrentRow(1);
  btnClose->setFocus();
}

}  // namespace vc
