/*
 * Asks how far a feature or lookup should be deleted, and puts Yes/No questions for scripts,
 * languages and variations. AskDeleteFeature and AskDeleteLookup go through Ask, which fills the
 * dialog with Initialize, runs it and turns the checked button into an answer code. The code keeps
 * its meaning even when the first choice is not listed. Nothing is deleted here; the caller acts
 * on the returned value.
 */
#include "designer/qt/form_delete_feature_lookup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

namespace {

// Each record pairs a dotted name with its English text. TranslateSnippet is applied when a text
// is shown, not when these constants are set up.
const TSnippetRec DeleteLookupFromFeature{"DeleteFeatureLookup.LookupFromFeature", "Delete reference from feature"};
const TSnippetRec DeleteLookupFromAll{
    "DeleteFeatureLookup.LookupFromAll",
    "Delete reference from all features and lookups (Note: this will also remove all Chained Context subtables "
    "referencing this lookup!)"};
const TSnippetRec DeleteLookupWhole{
    "DeleteFeatureLookup.LookupDelete",
    "Delete lookup (Note: this will also remove all Chained Context subtables referencing this lookup!)"};
const TSnippetRec DeleteFeatureFromLanguage{"DeleteFeatureLookup.FeatureFromLanguage",
                                            "Delete reference from language"};
const TSnippetRec DeleteFeatureFromAll{"DeleteFeatureLookup.FeatureFromAll", "Delete reference from all languages"};
const TSnippetRec DeleteFeatureWhole{"DeleteFeatureLookup.FeatureDelete", "Delete feature"};
const TSnippetRec HowToDeleteLookup{"DeleteFeatureLookup.HowLookup", "How to delete lookup?"};
const TSnippetRec HowToDeleteFeature{"DeleteFeatureLookup.HowFeature", "How to delete feature?"};
const TSnippetRec ConfirmScript{"FeatureSetTree.ConfirmDeleteScript", "Are you sure you want to delete this script?"};
const TSnippetRec ConfirmLanguage{"FeatureSetTree.ConfirmDeleteLanguage",
                                  "Are you sure you want to delete this language?"};
const TSnippetRec ConfirmVariation{"FeatureSetTree.ConfirmDeleteVariation",
                                   "Are you sure you want to delete this variation?"};

// Any result other than Yes, including closing the box, counts as a refusal.
bool Confirm(const TSnippetRec& aText) {
  return MessageDlgTranslated(TranslateSnippet(aText), TMsgDlgType::mtConfirmation,
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

int Ask(QWidget* aOwner, TDeleteConfirmationType aType, TDeleteConfirmationOpts aOpts) {
  TDeleteFeatureLookupForm form(aOwner);
  form.Initialize(aType, aOpts);
  if (form.exec() != mrOk) return -1;
  const int index = form.ChoiceIndex();
  // Has to be tested before the shift below, which would turn -1 into 0, the code for removing a
  // single reference.
  if (index < 0) return -1;
  // With the first choice left out the list is "all", "delete", so checking "delete" gives index 1
  // and the answer 2. With all three listed, "delete" is index 2 and the answer is 2 as well.
  return index + (aOpts.Contains(TDeleteConfirmationOpt::dcoNoSingleRefDelete) ? 1 : 0);
}

}  // namespace

TDeleteFeatureLookupForm::TDeleteFeatureLookupForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("DeleteFeatureLookupForm");
  setWindowTitle("Delete Feature/Lookup");
  setModal(true);
  rgOptions = new QGroupBox("Options", this);
  rgOptions->setObjectName("rgOptions");
  // The layout installs itself on the group box, where Initialize finds it again through layout().
  new QVBoxLayout(rgOptions);
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // The value given to done is what exec returns, so Ask can compare it with mrOk.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgOptions);
  layout->addLayout(buttons);
  resize(460, 200);
}

void TDeleteFeatureLookupForm::Initialize(TDeleteConfirmationType aType, TDeleteConfirmationOpts aOpts) {
  // Deleting a radio button also takes it out of the group box and its layout, so Initialize can
  // run again without leaving old choices behind.
  for (QRadioButton* b : fChoices) delete b;
  fChoices.clear();
  const bool lookup = aType == TDeleteConfirmationType::dctLookup;
  std::vector<std::string> texts;
  // The order of the texts is part of the contract: single reference, all references, whole item.
  // Ask relies on only the first one ever being left out.
  if (!aOpts.Contains(TDeleteConfirmationOpt::dcoNoSingleRefDelete))
    texts.push_back(TranslateSnippet(lookup ? DeleteLookupFromFeature : DeleteFeatureFromLanguage));
  texts.push_back(TranslateSnippet(lookup ? DeleteLookupFromAll : DeleteFeatureFromAll));
  texts.push_back(TranslateSnippet(lookup ? DeleteLookupWhole : DeleteFeatureWhole));
  for (const std::string& text : texts) {
    // Sharing rgOptions as parent makes the buttons exclude each other, so checking one unchecks
    // the rest.
    auto* b = new QRadioButton(QString::fromStdString(text), rgOptions);
    rgOptions->layout()->addWidget(b);
    fChoices.push_back(b);
  }
  // With the first choice left out, the plain delete (the second listed)
  // is preselected.
  fChoices[aOpts.Contains(TDeleteConfirmationOpt::dcoNoSingleRefDelete) ? 1 : 0]->setChecked(true);
  const QString caption = QString::fromStdString(TranslateSnippet(lookup ? HowToDeleteLookup : HowToDeleteFeature));
  setWindowTitle(caption);
  rgOptions->setTitle(caption);
}

int TDeleteFeatureLookupForm::ChoiceIndex() const {
  for (size_t i = 0; i < fChoices.size(); ++i)
    if (fChoices[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

int AskDeleteFeature(QWidget* aOwner, TDeleteConfirmationOpts aOpts) {
  return Ask(aOwner, TDeleteConfirmationType::dctFeature, aOpts);
}

int AskDeleteLookup(QWidget* aOwner, TDeleteConfirmationOpts aOpts) {
  return Ask(aOwner, TDeleteConfirmationType::dctLookup, aOpts);
}

bool ConfirmDeleteScript() { return Confirm(ConfirmScript); }
bool ConfirmDeleteLanguage() { return Confirm(ConfirmLanguage); }
bool ConfirmDeleteVariation() { return Confirm(ConfirmVariation); }

}  // namespace vc
