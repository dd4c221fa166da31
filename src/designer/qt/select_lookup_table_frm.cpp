#include "designer/qt/select_lookup_table_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {

TSelectLookupTableForm::TSelectLookupTableForm(QWidget* aOwner, TOpenTypeFeatureSet& aFeatureSet)
    : TQMBaseDialog(aOwner),
      fFeatureSet(aFeatureSet),
      fExcludeList(std::make_unique<TFeatureSetLookupReferenceList>(&aFeatureSet)) {
  setObjectName(QStringLiteral("SelectLookupTableForm"));
  setWindowTitle(QStringLiteral("Select lookup table"));
  setModal(true);
  lbLookupTables = new QListWidget(this);
  lbLookupTables->setObjectName(QStringLiteral("lbLookupTables"));
  lbLookupTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* label = new QLabel(QStringLiteral("&Lookup Table:"), this);
  label->setObjectName(QStringLiteral("lblLookupTables"));
  label->setBuddy(lbLookupTables);
  QPushButton* help = nullptr;
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, help);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(lbLookupTables, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(lbLookupTables, 1);
  layout->addLayout(buttons);
  resize(360, 420);
}

TSelectLookupTableForm::~TSelectLookupTableForm() = default;

void TSelectLookupTableForm::Initialize() {
  lbLookupTables->setUpdatesEnabled(false);
  lbLookupTables->clear();
  const TFeatureSetLookupList& lookups = fFeatureSet.Lookups();
  for (int32_t i = 0; i < lookups.Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = lookups[i];
    if (lookup->GetLookupKind() == lkGPOSChainedContext || fExcludeList->Contains(lookup)) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(lookup->DisplayName()), lbLookupTables);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(lookup)));
  }
  lbLookupTables->setUpdatesEnabled(true);
}

TAbstractFeatureSetLookup* TSelectLookupTableForm::LookupAt(int aRow) const {
  const QListWidgetItem* item = lbLookupTables->item(aRow);
  return item ? reinterpret_cast<TAbstractFeatureSetLookup*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

std::vector<TAbstractFeatureSetLookup*> TSelectLookupTableForm::SelectedLookups() const {
  std::vector<TAbstractFeatureSetLookup*> result;
  for (int row = 0; row < lbLookupTables->count(); ++row)
    if (lbLookupTables->item(row)->isSelected()) result.push_back(LookupAt(row));
  return result;
}

}  // namespace vc
