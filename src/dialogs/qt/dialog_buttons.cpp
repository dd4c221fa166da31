/*
 * Builds the shared parts of the dialogs: a gradient picture, a row of buttons and the frame of a
 * wizard. The buttons are children of the form, which therefore deletes them, and are handed back
 * through reference parameters. MakeDialogButtons connects Cancel itself, while MakeWizardFrame
 * leaves every button to its caller.
 */
#include "dialogs/qt/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/kbl_dialogs.h"

namespace vc {

QPixmap WizardBand(const QPalette& aPalette, int aWidth, int aHeight) {
  QPixmap picture(aWidth, aHeight);
  QPainter p(&picture);
  QLinearGradient band(0, 0, 0, aHeight);
  band.setColorAt(0, aPalette.color(QPalette::Highlight).lighter(130));
  band.setColorAt(1, aPalette.color(QPalette::Highlight).darker(140));
  p.fillRect(picture.rect(), band);
  return picture;
}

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
  // The row has no parent yet, so the caller must add it to the form's layout, which then owns it.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(aOK);
  row->addWidget(aCancel);
  row->addWidget(aHelp);
  return row;
}

void MakeWizardFrame(QDialog& aForm, const QPixmap& aPicture, QWidget* aPages, QPushButton*& aBack,
                     QPushButton*& aNext, QPushButton*& aCancel, QPushButton*& aHelp) {
  auto* picture = new QLabel(&aForm);
  picture->setObjectName("imWizard");
  picture->setFixedWidth(aPicture.width());
  picture->setPixmap(aPicture);
  picture->setAlignment(Qt::AlignTop);

  aBack = new QPushButton("< &Back", &aForm);
  aBack->setObjectName("btnBack");
  aNext = new QPushButton("&Next >", &aForm);
  aNext->setObjectName("btnNext");
  aNext->setDefault(true);
  aCancel = new QPushButton("Cancel", &aForm);
  aCancel->setObjectName("btnCancel");
  aHelp = new QPushButton("&Help", &aForm);
  aHelp->setObjectName("btnHelp");
  aHelp->hide();  // the program has no help system yet
  // Push buttons in a QDialog are auto-default, so one of these would take Enter from Next while
  // it has the focus.
  for (QPushButton* b : {aBack, aCancel, aHelp}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(aBack);
  buttons->addWidget(aNext);
  buttons->addSpacing(8);
  buttons->addWidget(aCancel);
  buttons->addWidget(aHelp);

  auto* body = new QHBoxLayout;
  body->addWidget(picture);
  body->addWidget(aPages, 1);
  // Passing the form installs this as its top-level layout, so aForm must not have a layout of its
  // own yet.
  auto* layout = new QVBoxLayout(&aForm);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
}

}  // namespace vc
