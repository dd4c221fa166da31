#pragma once
// "Rule Manager": edits the rule list of one context or chained-context
// subtable in place: add (named by the user, "Rule <n>" proposed), rename,
// delete the selected rules, move one rule up or down, select all. Every
// change is made in the subtable at once; the caller refreshes its views
// afterwards, whatever the modal result.
//
//   TRuleMgr manager(owner, subtable);
//   manager.Initialize();
//   manager.exec();
//   manager.Finalize();

#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QListWidget;
class QPushButton;

namespace vc {

class TAbstractContextBaseLookupSub;
class TContextRule;

class TRuleMgr : public TQMBaseDialog {
  Q_OBJECT
public:
  TRuleMgr(QWidget* aOwner, TAbstractContextBaseLookupSub& aLookupSub);

  void Initialize() { FillList(); }
  void Finalize() {}
  void PrepareScreenshot();

  // The actions (also bound to the buttons).
  void AddRule();
  void RenameRule();
  void DeleteRules();
  void MoveRule(int aDelta);
  void SelectAll();
  // Recomputes which actions are enabled.
  void UpdateActions();

  // The rule an entry carries.
  TContextRule* RuleAt(int aRow) const;

  QListWidget* lbRules;
  QAction* acNewLookup;
  QAction* acDelete;
  QAction* acRename;
  QAction* acMoveUp;
  QAction* acMovedown;
  QAction* acEditSelectAll;
  QPushButton* btnAdd;
  QPushButton* btnDelete;
  QPushButton* btnRename;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnClose;

private:
  void FillList();
  void SelectOnly(int aRow);
  int SelectedCount() const;

  TAbstractContextBaseLookupSub& fLookupSub;
};

}  // namespace vc
