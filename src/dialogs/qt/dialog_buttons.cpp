#include "dialogs/qt/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "runtime/kbl_dialogs.h"

namespace vc {

QHBoxLayout* MakeDialogButtons(QDialog& aForm, QPushButton*& aOK, QPushButton*& aCancel, QPushButton*& aHelp) {
  aOK = new QPushButton("OK", &aForm);
  aOK->setObjectName("btnOK");
  aOK->setDefault(true);
  aCancel = new QPushButton("Cancel", &aForm);
  aCancel->setObjectName("btnCancel");
  aHelp = new QPushButton("&Help", &aForm);
  aHelp->setObjectName("btnHelp");
  aHelp->hide();  // no help system
  QObject::connect(aCancel, &QPushButton::clicked, &aForm, [&aForm] { aForm.done(mrCancel); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(aOK);
  row->addWidget(aCancel);
  row->addWidget(aHelp);
  return row;
}

}  // namespace vc
