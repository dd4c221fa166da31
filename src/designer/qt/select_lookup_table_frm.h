#pragma once
// "Select lookup table": offers the lookups of the working feature set in
// its order, except positioning chained-context lookups (kind 5) and those
// the caller put into the exclude list; the user picks one or more.
//
//   TSelectLookupTableForm picker(owner, set);
//   picker.ExcludeList().Add(current);
//   picker.Initialize();
//   if (picker.exec() == QDialog::Accepted) use(picker.SelectedLookups());

#include <memory>
#include <vector>

#include "runtime/qt/vcl_forms_qmbase.h"

class QListWidget;
class QPushButton;

namespace vc {

class TAbstractFeatureSetLookup;
class TFeatureSetLookupReferenceList;
class TOpenTypeFeatureSet;

class TSelectLookupTableForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TSelectLookupTableForm(QWidget* aOwner, TOpenTypeFeatureSet& aFeatureSet);
  ~TSelectLookupTableForm() override;

  // Lookups never offered; fill before Initialize.
  TFeatureSetLookupReferenceList& ExcludeList() { return *fExcludeList; }
  void Initialize();
  void Finalize() {}
  // The selected entries' lookups, in list order.
  std::vector<TAbstractFeatureSetLookup*> SelectedLookups() const;
  TAbstractFeatureSetLookup* LookupAt(int aRow) const;

  QListWidget* lbLookupTables;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TOpenTypeFeatureSet& fFeatureSet;
  std::unique_ptr<TFeatureSetLookupReferenceList> fExcludeList;
};

}  // namespace vc
