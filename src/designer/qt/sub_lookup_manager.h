#pragma once
// "Subtable Manager": lists the subtables of one lookup (display name: the
// name with its item count) and adds, renames, deletes and reorders them
// in place; "&Close" closes with OK. There is no undo inside the dialog:
// the caller runs it inside its lookup-change bracket and refreshes its
// page, recounts references and rebuilds its tree afterwards, since a
// deleted subtable is freed.

#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QListWidget;
class QPushButton;

namespace vc {

class TAbstractFeatureSetLookup;

class TSubLookupMgr : public TQMBaseDialog {
  Q_OBJECT
public:
  TSubLookupMgr(QWidget* aOwner, TAbstractFeatureSetLookup* aLookup);

  // Fills the list with the lookup's subtables (the first current).
  void Initialize();
  void Finalize() {}
  // Makes the second entry current and focuses Close.
  void PrepareScreenshot();

  void acNewLookupExecute();
  void acRenameExecute();
  void acDeleteExecute();
  void acMoveUpExecute();
  void acMovedownExecute();
  void acEditSelectAllExecute();
  void UpdateActions();

  QListWidget* lbLookups;
  QAction* acNewLookup;
  QAction* acDelete;
  QAction* acRename;
  QAction* acMoveUp;
  QAction* acMovedown;
  QAction* acEditSelectAll;
  QPushButton* btnClose;

private:
  // Rebuilds the list from the lookup; aCurrent becomes the current and
  // only selected entry (none when out of range).
  void Refill(int aCurrent);
  void MoveCurrent(int aDelta);
  int SelectedCount() const;

  TAbstractFeatureSetLookup* fLookup;
};

}  // namespace vc
