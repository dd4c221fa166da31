/*
 * Renames one lookup or feature in place by setting the new name on the object first and asking
 * its list whether that name is still unique. Initialize remembers the old name, which btnOkClick
 * puts back when the new one is refused, so Initialize has to run after the target is set and
 * before the dialog is shown.
 */
#include "designer/qt/otlf_rename_frm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

TOTLFRenameForm::TOTLFRenameForm(QWidget* aOwner) : QDialog(aOwner) {
  setObjectName("OTLFRenameForm");
  setWindowTitle("Change Name");
  setModal(true);
  gbChangeName = new QGroupBox(" &Change Name", this);
  gbChangeName->setObjectName("gbChangeName");
  edCustom = new QLineEdit(gbChangeName);
  edCustom->setObjectName("edCustom");
  (new QVBoxLayout(gbChangeName))->addWidget(edCustom);
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText("&OK");
  btnCancel->setText("&Cancel");
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOkClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbChangeName);
  layout->addLayout(buttons);
  resize(360, 130);
}

void TOTLFRenameForm::Initialize() {
  // fLookup wins when both targets are set. btnOkClick tests in the same order, so fOriginalName
  // belongs to the object being renamed.
  if (fLookup)
    fOriginalName = fLookup->Name();
  else if (fFeature)
    fOriginalName = fFeature->Name();
  edCustom->setText(QString::fromStdString(fOriginalName));
  edCustom->selectAll();
}

void TOTLFRenameForm::btnOkClick() {
  if (!fFeatureSet || (!fLookup && !fFeature)) return;
  const std::string name = edCustom->text().trimmed().toStdString();
  // A line break in a name would break every feature file written from
  // the set; such a name is refused like an empty one.
  const bool usable = !name.empty() && name.find_first_of("\r\n") == std::string::npos;
  bool unique = false;
  if (fLookup) {
    // HasUniqueName takes the entry and not a text, so the name has to be in place before the
    // test; a refused name is undone right after.
    fLookup->SetName(name);
    unique = usable && fFeatureSet->Lookups().HasUniqueName(fLookup);
    if (!unique) fLookup->SetName(fOriginalName);
  } else {
    fFeature->SetName(name);
    unique = usable && fFeatureSet->Features().HasUniqueName(fFeature);
    if (unique)
      fFeatureSet->Features().SortByNaturalName();
    else
      fFeature->SetName(fOriginalName);
  }
  if (unique) {
    done(mrOk);
    return;
  }
  MessageDlgTranslated("Please provide a unique name.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

}  // namespace vc
