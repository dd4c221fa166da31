#pragma once
// "Anchor Manager": lists the anchor classes of a feature set (the classes
// mark-to-base, mark-to-mark and mark-to-ligature lookups attach by) and
// adds, renames, deletes, reorders and sorts them in place. The caller
// hands it a working copy (the document's anchor-manager command, the
// designer's mark page) and keeps or drops the copy by the modal result:
// "&Close" closes with OK, closing the window otherwise cancels.
//
// Every change refills the list from the feature set, so the list never
// shows a class that was freed.

#include <QDialog>

#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vc {

class TAnchorClass;
class TOpenTypeFeatureSet;

class TAnchorManagerForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TAnchorManagerForm(QWidget* aOwner = nullptr);

  // Keeps the feature set and fills the list with the first class current.
  void Initialize(TOpenTypeFeatureSet* aFeatureSet);
  void Finalize() {}

  // The class of the current entry, or nullptr.
  TAnchorClass* CurrentClass() const;

  void acAddExecute();
  void acRenameExecute();
  void acDeleteExecute();
  void acMoveUpExecute();
  void acMoveDownExecute();
  void acSortByNameExecute();
  void UpdateActions();

  QListWidget* lbClasses;
  QAction* acAdd;
  QAction* acRename;
  QAction* acDelete;
  QAction* acMoveUp;
  QAction* acMoveDown;
  QAction* acSortByName;
  QPushButton* btnClose;

private:
  // Rebuilds the list; the current entry becomes aClass's position when it
  // is listed, else aIndex clamped to the list (none when it is empty).
  void Refill(const TAnchorClass* aClass, int aIndex = 0);
  void MoveCurrent(int aDelta);

  TOpenTypeFeatureSet* fFeatureSet = nullptr;
};

}  // namespace vc
