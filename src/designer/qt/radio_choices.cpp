#include "designer/qt/radio_choices.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace vc {

namespace {

class TCheckOnFocus : public QObject {
public:
  TCheckOnFocus(QObject* aParent, QRadioButton* aRadio) : QObject(aParent), fRadio(aRadio) {}
  bool eventFilter(QObject*, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::FocusIn || aEvent->type() == QEvent::MouseButtonPress) fRadio->setChecked(true);
    return false;
  }

private:
  QRadioButton* fRadio;
};

}  // namespace

void CheckOnEdit(QLineEdit* aEdit, QRadioButton* aRadio) { aEdit->installEventFilter(new TCheckOnFocus(aEdit, aRadio)); }

void CheckOnChoice(QComboBox* aCombo, QRadioButton* aRadio) {
  QObject::connect(aCombo, &QComboBox::activated, aRadio, [aRadio] { aRadio->setChecked(true); });
}

}  // namespace vc
