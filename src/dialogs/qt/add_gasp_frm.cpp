/*
 * Carries one gasp range between GaspRanges, the two public Range fields and the widgets.
 * Initialize fills the fields from the list or from defaults and then sets the widgets from the
 * fields; Finalize goes the other way and reads the widgets back into the fields. The list itself
 * is only read here. Initialize also sets fEditing, which the caption code consults each time the
 * language changes or the form is shown.
 */
#include "dialogs/qt/add_gasp_frm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

#include "dialogs/qt/dialog_buttons.h"
#include "model/gasp_ranges.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

const TSnippetRec DialogsGaspEditRange{"Dialogs.GaspEditRange", "Edit Range"};

constexpr int32_t kAllSizes = 0xFFFF;

}  // namespace

TAddGaspForm::TAddGaspForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  static std::once_flag once;
  // The constructor runs for each dialog created, but the snippet is registered once per process.
  std::call_once(once, [] { RegisterSnippet(DialogsGaspEditRange); });
  setObjectName("AddGaspForm");
  setWindowTitle("Insert Range");
  ApplySystemFont(*this, 0);

  lblUpperLimit = new QLabel("&Upper limit:", this);
  lblUpperLimit->setObjectName("lblUpperLimit");
  edUpperLimit = new QSpinBox(this);
  edUpperLimit->setObjectName("edUpperLimit");
  // Must precede any setValue: a QSpinBox clamps to its range, and its default maximum of 99 would
  // cut 65535 down to 99.
  edUpperLimit->setRange(0, kAllSizes);
  edUpperLimit->setAlignment(Qt::AlignRight);
  lblUpperLimit->setBuddy(edUpperLimit);
  gbStandard = new QGroupBox(" Standard ", this);
  gbStandard->setObjectName("gbStandard");
  cbGridfitting = new QCheckBox("G&ridfitting", gbStandard);
  cbGridfitting->setObjectName("cbGridfitting");
  cbGrayscale = new QCheckBox("Gray&scale rendering", gbStandard);
  cbGrayscale->setObjectName("cbGrayscale");
  gbClearType = new QGroupBox(" ClearType ", this);
  gbClearType->setObjectName("gbClearType");
  cbSymmetricGridfit = new QCheckBox("Grid&fitting", gbClearType);
  cbSymmetricGridfit->setObjectName("cbSymmetricGridfit");
  cbSymmetricSmoothing = new QCheckBox("S&moothing", gbClearType);
  cbSymmetricSmoothing->setObjectName("cbSymmetricSmoothing");

  auto* limit = new QHBoxLayout;
  limit->addWidget(lblUpperLimit);
  limit->addWidget(edUpperLimit);
  limit->addStretch(1);
  auto* standard = new QVBoxLayout(gbStandard);
  standard->addWidget(cbGridfitting);
  standard->addWidget(cbGrayscale);
  auto* clearType = new QVBoxLayout(gbClearType);
  clearType->addWidget(cbSymmetricGridfit);
  clearType->addWidget(cbSymmetricSmoothing);
  auto* groups = new QHBoxLayout;
  groups->addWidget(gbStandard);
  groups->addWidget(gbClearType);
  // btnOK has no value until this call assigns it, so the connect below has to come later.
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(limit);
  layout->addLayout(groups);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // OK only closes the form. The Range fields keep what Initialize gave them until the caller runs
  // Finalize.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TAddGaspForm::Initialize() {
  const int count = GaspRanges ? GaspRanges->Count() : 0;
  bool limitEditable = true;
  // An index outside the list on either side means a new range. With 3 ranges, 0 to 2 edit, while
  // -1 and 3 insert; a null list counts as 0 ranges, so it always inserts.
  fEditing = GaspRangeIndex >= 0 && GaspRangeIndex < count;
  if (!fEditing) {
    // The only range must cover every size.
    if (count == 0) {
      RangeMaxPPEM = kAllSizes;
      limitEditable = false;
    }
    RangeGaspBehavior = 0;
  } else {
    const TGaspRange& range = GaspRanges->Items(GaspRangeIndex);
    RangeMaxPPEM = range.RangeMaxPPEM;
    RangeGaspBehavior = range.RangeGaspBehavior;
    // The last range's limit stays 65535.
    limitEditable = GaspRangeIndex < count - 1;
  }
  // Needs fEditing, so it comes after the branch above.
  UpdateCaption();
  edUpperLimit->setValue(RangeMaxPPEM);
  edUpperLimit->setEnabled(limitEditable);
  // Each box tests its own bit: a behaviour of 10 (8 + 2) checks cbGrayscale and
  // cbSymmetricSmoothing and clears the other two.
  cbGridfitting->setChecked((RangeGaspBehavior & 1) != 0);
  cbGrayscale->setChecked((RangeGaspBehavior & 2) != 0);
  cbSymmetricGridfit->setChecked((RangeGaspBehavior & 4) != 0);
  cbSymmetricSmoothing->setChecked((RangeGaspBehavior & 8) != 0);
}

void TAddGaspForm::Finalize() {
  // A disabled box still returns its value, so a fixed limit of 65535 comes back unchanged.
  RangeMaxPPEM = edUpperLimit->value();
  // Inverse of the tests in Initialize: cbGridfitting and cbSymmetricGridfit checked give 1 | 4 =
  // 5.
  RangeGaspBehavior = (cbGridfitting->isChecked() ? 1 : 0) | (cbGrayscale->isChecked() ? 2 : 0) |
                      (cbSymmetricGridfit->isChecked() ? 4 : 0) | (cbSymmetricSmoothing->isChecked() ? 8 : 0);
}

void TAddGaspForm::LanguageChanged(const std::string& aLang) {
  TQMBaseDialog::LanguageChanged(aLang);
  UpdateCaption();
}

void TAddGaspForm::showEvent(QShowEvent* aEvent) {
  // After the first translation, which gives the form's own caption.
  UpdateCaption();
  TQMBaseDialog::showEvent(aEvent);
}

void TAddGaspForm::UpdateCaption() {
  // For a new range the title is left as it stands.
  if (fEditing) setWindowTitle(QString::fromStdString(TranslateSnippet(DialogsGaspEditRange)));
}

void TAddGaspForm::reject() { done(mrCancel); }

}  // namespace vc
