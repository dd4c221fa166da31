/*
 * Lets the user pick a new tag for a script, a language or a feature and applies it to the feature
 * set. The target pointers choose the mode in a fixed order: a feature wins over a language, and a
 * language over a script. Initialize fills the list and checks the radio button that matches the
 * current tag; btnOkClick turns the choice back into a tag and hands it to the Change method of
 * the same mode. Those methods return true only when they changed something, and only then does
 * the dialog close.
 */
#include "designer/qt/change_tag_frm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "designer/qt/radio_choices.h"
#include "dialogs/qt/dialog_buttons.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

constexpr uint32_t kDFLT = MakeOTTag("DFLT");

}  // namespace

TChangeTagForm::TChangeTagForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("ChangeTagForm");
  setWindowTitle("Change Tag");
  setModal(true);
  gbChangeTag = new QGroupBox(" &Change Tag", this);
  gbChangeTag->setObjectName("gbChangeTag");
  rbDefault = new QRadioButton("Default (DFLT)", gbChangeTag);
  rbDefault->setObjectName("rbDefault");
  rbPredefined = new QRadioButton("Predefined", gbChangeTag);
  rbPredefined->setObjectName("rbPredefined");
  rbCustom = new QRadioButton("Custom", gbChangeTag);
  rbCustom->setObjectName("rbCustom");
  lbPredefined = new QComboBox(gbChangeTag);
  lbPredefined->setObjectName("lbPredefined");
  lbPredefined->setMaxVisibleItems(20);
  lbPredefined->setMinimumContentsLength(28);
  edCustom = new QLineEdit(gbChangeTag);
  edCustom->setObjectName("edCustom");
  // A layout tag has four characters, so longer input is stopped while typing.
  edCustom->setMaxLength(4);
  edCustom->setMaximumWidth(80);
  rbDefault->setChecked(true);
  auto* g = new QGridLayout(gbChangeTag);
  g->addWidget(rbDefault, 0, 0, 1, 2);
  g->addWidget(rbPredefined, 1, 0);
  g->addWidget(lbPredefined, 1, 1);
  g->addWidget(rbCustom, 2, 0);
  g->addWidget(edCustom, 2, 1, Qt::AlignLeft);
  CheckOnChoice(lbPredefined, rbPredefined);
  CheckOnEdit(edCustom, rbCustom);

  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText("&OK");
  btnCancel->setText("&Cancel");
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOkClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbChangeTag);
  layout->addLayout(buttons);
}

void TChangeTagForm::Initialize() {
  lbPredefined->clear();
  uint32_t current = 0;
  auto add = [&](const std::string& aText, uint32_t aTag) {
    // The tag travels as item data of one fixed type. The search and the read-out below use the
    // same type, as findData compares variants.
    lbPredefined->addItem(QString::fromStdString(aText), QVariant::fromValue(static_cast<quintptr>(aTag)));
  };
  if (fFeature) {
    // A feature has no default tag, so the choice is hidden. It was checked in the constructor,
    // which is why btnOkClick also tests that it is not hidden.
    rbDefault->hide();
    current = fFeature->Tag().Signature;
    for (const TOpenTypeFeatureDesc& d : OpenTypeFeatureTable())
      add(std::string(d.Description) + " (" + FeatureTagToTrimmedString(d.Feature) + ")", d.Feature.Signature);
  } else if (fLanguage) {
    rbDefault->setText("Default");
    current = fLanguage->Tag().Signature;
    for (const TOpenTypeLanguageDesc& d : OpenTypeLanguageTable())
      add(std::string(d.Description) + " (" + OTTagToTrimmedString(d.Language.Signature) + ")", d.Language.Signature);
  } else if (fScript) {
    current = fScript->Tag().Signature;
    for (const TOpenTypeScriptDesc& d : OpenTypeScriptTable())
      if (d.Script.Signature != kDFLT)
        add(std::string(d.Description) + " (" + ScriptTagToText(d.Script.Signature) + ")", d.Script.Signature);
  }
  // Three outcomes follow: a listed tag selects its row, a default tag checks Default, and an
  // unlisted one goes into the custom field as text.
  const int match = lbPredefined->findData(QVariant::fromValue(static_cast<quintptr>(current)));
  if (match >= 0) {
    lbPredefined->setCurrentIndex(match);
    rbPredefined->setChecked(true);
  }
  // The default tag differs by mode: "DFLT" for a script, but 0 for a language, which marks the
  // script's default language.
  if ((!fFeature && !fLanguage && fScript && current == kDFLT) || (!fFeature && fLanguage && current == 0)) {
    rbDefault->setChecked(true);
  } else if (match < 0) {
    rbCustom->setChecked(true);
    edCustom->setText(QString::fromStdString(OTTagToTrimmedString(current)));
  }
  // With a custom or default tag no row was chosen. Selecting the first one means a click on
  // Predefined always has a tag to offer if the list has rows.
  if (lbPredefined->currentIndex() < 0 && lbPredefined->count() > 0) lbPredefined->setCurrentIndex(0);
}

void TChangeTagForm::Refuse(const char* aMessage) {
  MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// Does nothing without a feature set and a target. A refused or unchanged tag leaves the dialog
// open for another try.
void TChangeTagForm::btnOkClick() {
  if (!fFeatureSet || (!fFeature && !fScript)) return;
  uint32_t tag = 0;
  if (rbDefault->isChecked() && !rbDefault->isHidden()) {
    // Default means 0 for a language and "DFLT" for a script, matching the test in Initialize.
    tag = fLanguage && !fFeature ? 0 : kDFLT;
  } else if (rbPredefined->isChecked() && lbPredefined->currentIndex() >= 0) {
    tag = static_cast<uint32_t>(lbPredefined->currentData().value<quintptr>());
  } else if (!TryStringToLayoutTag(edCustom->text().toStdString(), tag)) {
    Refuse("The tag in invalid. Please provide a unique tag.");
    return;
  }
  bool changed = false;
  if (fFeature)
    changed = ChangeFeature(tag);
  else if (fLanguage)
    changed = ChangeLanguage(tag);
  else
    changed = ChangeScript(tag);
  if (changed) done(mrOk);
}

bool TChangeTagForm::ChangeScript(uint32_t aTag) {
  if (aTag == fScript->Tag().Signature) return false;
  if (fFeatureSet->Scripts().FindByTag(aTag)) {
    Refuse("A script with this tag already exist. Please provide a unique tag.");
    return false;
  }
  // The default script may hold its default language and nothing else, so the new tag is accepted
  // only when that already holds.
  if (aTag == kDFLT && !(fScript->DefaultLanguage() && fScript->Languages().Count() == 0)) {
    Refuse("The default script is only allowed in combination with a default language. No other languages are "
           "allowed, so please first ensure the language requirement is fixed.");
    return false;
  }
  fScript->SetTag(aTag);
  // The script list is kept in name order, which the new tag may have changed.
  fFeatureSet->Scripts().SortByName();
  return true;
}

bool TChangeTagForm::ChangeLanguage(uint32_t aTag) {
  TOpenTypeFeatureScript* script = fScript;
  if (!script) return false;
  if (aTag == fLanguage->Tag().Signature) return false;
  // The default language sits in a slot of its own and not in the list, so a tag of 0 is checked
  // against the slot and other tags against the list.
  const bool taken = aTag == 0 ? script->DefaultLanguage() != nullptr : script->Languages().FindByTag(aTag) != nullptr;
  if (taken) {
    Refuse("A language with this tag already exist. Please provide a unique tag.");
    return false;
  }
  if (aTag == 0) {
    // The language leaves the list (not freed) and becomes the default one.
    TOpenTypeFeatureLanguage* language = script->Languages().Extract(fLanguage);
    if (!language) return false;
    language->SetTag(0);
    script->SetDefaultLanguage(std::unique_ptr<TOpenTypeFeatureLanguage>(language));
    fFeatureSet->Changed();
    return true;
  }
  if (script->Tag().Signature == kDFLT) {
    Refuse("The default script is only allowed in combination with a default language.");
    return false;
  }
  // Reached only when the script is not the default one, so losing its default language breaks no
  // rule. The tag is set before sorting.
  if (fLanguage == script->DefaultLanguage()) {
    // The default language moves into the list; the script has none then.
    TOpenTypeFeatureLanguage* language = script->ReleaseDefaultLanguage().release();
    language->SetTag(aTag);
    script->Languages().Add(language);
    script->Languages().SortByName();
    fFeatureSet->Changed();
    return true;
  }
  fLanguage->SetTag(aTag);
  fFeatureSet->Changed();
  return true;
}

bool TChangeTagForm::ChangeFeature(uint32_t aTag) {
  if (aTag == fFeature->Tag().Signature) return false;
  for (const TOpenTypeFeature* f : fFeatureSet->Features())
    if (f->Tag().Signature == aTag) {
      Refuse("A feature with this tag already exists. Please provide a unique tag.");
      return false;
    }
  fFeature->SetTag(aTag);
  // For a known tag the old name is cleared and ForceUniqueName run on the feature before the list
  // is sorted. An unknown tag keeps both its name and its place.
  if (IsKnownFeatureTag(aTag)) {
    fFeature->SetName(std::string());
    fFeatureSet->Features().ForceUniqueName(fFeature);
    fFeatureSet->Features().SortByNaturalName();
  }
  return true;
}

}  // namespace vc
