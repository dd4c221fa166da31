/*
 * Shows the active feature variation as two lists, its conditions on the axes and its feature
 * substitutions, and edits both through small modal dialogs. A caller presets a dialog's public
 * fields, calls Initialize to fill the combos from them, runs it, and reads the same fields back
 * only after mrOk. Each list row carries a pointer to its record, which is how a selection leads
 * back to the data. After a change to the records, VariationDataChanged brings the buttons, the
 * feature tree and the preview up to date.
 */
#include "designer/qt/page_variations.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "designer/qt/feature_param_dialogs.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

QString AxisCaption(const TVariationAxis& aAxis) {
  return Q(TagToString(aAxis.AxisTag) + " (" + aAxis.Names.DefaultName() + ")");
}

// The cells follow the column order given to the list in the page constructor. A condition without
// an axis gets an empty first cell.
QStringList ConditionRow(const TVarCondition& aCondition) {
  return {aCondition.Axis ? AxisCaption(*aCondition.Axis) : QString(), DisplayNumber(aCondition.MinValue),
          DisplayNumber(aCondition.MaxValue)};
}

QStringList SubstitutionRow(const TVarFeatureSubstitution& aSubstitution) {
  return {aSubstitution.FeatureFrom ? Q(aSubstitution.FeatureFrom->DisplayName()) : QString(),
          aSubstitution.FeatureTo ? Q(aSubstitution.FeatureTo->DisplayName()) : QString()};
}

// Rewrites the cells of an existing row in place, so it keeps its position and its attached record
// after an edit.
void SetTexts(QTreeWidgetItem& aRow, const QStringList& aTexts) {
  for (int i = 0; i < aTexts.size(); ++i) aRow.setText(i, aTexts[i]);
}

// The field keeps four decimals and clamps to its range, so a limit passed through the dialog can
// come back rounded: 0.12345 does not survive as such even if the user changes nothing.
QDoubleSpinBox* LimitField(QWidget* aParent, const char* aName) {
  auto* field = new QDoubleSpinBox(aParent);
  field->setObjectName(QString::fromLatin1(aName));
  field->setDecimals(4);
  field->setRange(-100000, 100000);
  return field;
}

// Reads back the pointer that Initialize stored as an integer in the entry's data; null when no
// entry is current. The cast is unchecked, so T must be the type that was stored, and the record
// must outlive the combo's use.
template <class T>
T* ChosenItem(const QComboBox& aCombo) {
  return aCombo.currentIndex() >= 0 ? reinterpret_cast<T*>(aCombo.currentData().value<quintptr>()) : nullptr;
}

}  // namespace

// Formats with five decimals in the user's locale, then drops trailing zeros and a decimal point
// left bare: 0.5 goes from 0.50000 to 0.5, and 400 from 400.00000 to 400.
QString DisplayNumber(double aValue) {
  QString text = QLocale().toString(aValue, 'f', 5);
  const QString point = QLocale().decimalPoint();
  // Zeros are stripped only when a decimal point is present, since otherwise the zeros of a whole
  // number such as 400 would go too.
  if (text.contains(point)) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith(point)) text.chop(point.size());
  }
  // A tiny negative value such as -0.000001 rounds to -0.00000 and is stripped to -0, which is
  // shown as plain 0.
  return text == "-0" ? QString("0") : text;
}

// ---------------------------------------------------------------- dialogs

TAddVariationConditionForm::TAddVariationConditionForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form = MakeFieldDialog(*this, "AddVariationConditionForm", "Add Variation Condition", btnOK, btnCancel, btnHelp);
  cbAxis = new QComboBox(this);
  cbAxis->setObjectName("cbAxis");
  seMin = LimitField(this, "seMin");
  seMax = LimitField(this, "seMax");
  form->addRow("Axis", cbAxis);
  form->addRow("Minimum Value", seMin);
  form->addRow("Maximum Value", seMax);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Needs VariationAxes, fAxis and the two limits set beforehand. Without an axis list the combo
// stays empty and OK is refused.
void TAddVariationConditionForm::Initialize() {
  cbAxis->clear();
  int preselect = -1;
  if (VariationAxes)
    for (int i = 0; i < VariationAxes->Count(); ++i) {
      TVariationAxis& axis = VariationAxes->Items(i);
      // Unused axes are skipped, so combo positions and axis indexes can differ. With axis 0
      // unused, axis 2 is entry 1, which is why the preselection is taken from the combo's count
      // and each entry carries its own axis pointer.
      if (!axis.axisUsed) continue;
      cbAxis->addItem(AxisCaption(axis) + " range [" + DisplayNumber(axis.minValue) + ", " +
                          DisplayNumber(axis.maxValue) + "]",
                      QVariant::fromValue(reinterpret_cast<quintptr>(&axis)));
      if (&axis == fAxis) preselect = cbAxis->count() - 1;
    }
  // If the preset axis is not among the entries, the first one is selected instead, and pressing
  // OK then takes that axis. An empty combo gets -1.
  cbAxis->setCurrentIndex(preselect >= 0 ? preselect : (cbAxis->count() > 0 ? 0 : -1));
  seMin->setValue(fMinValue);
  seMax->setValue(fMaxValue);
}

// The result fields are written only once an axis is chosen; a refusal returns before done, so the
// dialog stays open with them unchanged.
void TAddVariationConditionForm::btnOKClick() {
  TVariationAxis* axis = ChosenItem<TVariationAxis>(*cbAxis);
  if (!axis) return RefuseInput("Please provide a valid axis.");
  fAxis = axis;
  fMinValue = seMin->value();
  fMaxValue = seMax->value();
  // Limits given in reverse are not swapped: the minimum is lowered to the maximum, so 700 and 400
  // become the single point 400 to 400.
  if (fMinValue > fMaxValue) fMinValue = fMaxValue;
  done(mrOk);
}

TAddVariationSubstitutionForm::TAddVariationSubstitutionForm(QWidget* aOwner) : QDialog(aOwner) {
  QFormLayout* form =
      MakeFieldDialog(*this, "AddVariationSubstitutionForm", "Add Variation Substitution", btnOK, btnCancel, btnHelp);
  cbFeatureFrom = new QComboBox(this);
  cbFeatureFrom->setObjectName("cbFeatureFrom");
  cbFeatureTo = new QComboBox(this);
  cbFeatureTo->setObjectName("cbFeatureTo");
  form->addRow("Feature From", cbFeatureFrom);
  form->addRow("Feature To", cbFeatureTo);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Both combos offer the same full feature list, so the same feature can be picked twice;
// btnOKClick rejects that. Features and the two preset pointers must be set before this call.
void TAddVariationSubstitutionForm::Initialize() {
  for (auto [combo, chosen] : {std::pair{cbFeatureFrom, fFeatureFrom}, std::pair{cbFeatureTo, fFeatureTo}}) {
    combo->clear();
    int preselect = -1;
    if (Features)
      for (TOpenTypeFeature* feature : *Features) {
        combo->addItem(Q(feature->DisplayName()), QVariant::fromValue(reinterpret_cast<quintptr>(feature)));
        if (feature == chosen) preselect = combo->count() - 1;
      }
    // With nothing preset, both combos start on the first feature, so a new substitution is
    // refused until at least one of them is changed.
    combo->setCurrentIndex(preselect >= 0 ? preselect : (combo->count() > 0 ? 0 : -1));
  }
}

void TAddVariationSubstitutionForm::btnOKClick() {
  TOpenTypeFeature* from = ChosenItem<TOpenTypeFeature>(*cbFeatureFrom);
  TOpenTypeFeature* to = ChosenItem<TOpenTypeFeature>(*cbFeatureTo);
  if (!from || !to) return RefuseInput("Please provide features.");
  // Compares the records themselves, not their captions, so two different features that happen to
  // share a display name are accepted.
  if (from == to) return RefuseInput("Feature From and Feature To can not be the same.");
  fFeatureFrom = from;
  fFeatureTo = to;
  done(mrOk);
}

// ---------------------------------------------------------------- the page

TVariationsPage::TVariationsPage(TOpenTypeDesignerForm& aForm, QWidget* aParent) : QWidget(aParent), fForm(aForm) {
  setObjectName("VariationsPage");
  auto* host = new QVBoxLayout(aParent);
  host->setContentsMargins(0, 0, 0, 0);
  host->addWidget(this);
  auto* layout = new QVBoxLayout(this);
  lvVariationConditions =
      new TNamingList(this, "lvVariationConditions", {"Axis", "Min Value", "Max Value"}, false);
  // Binding hands over the add, modify and delete handlers in that order; the same button set is
  // then placed beside its list by NamingListGroup.
  ConditionButtons.Bind(*this, *lvVariationConditions, "btnVarCondition", [this] { AddCondition(); },
                        [this] { ModifyCondition(); }, [this] { DeleteCondition(); });
  lvVariationSubstitutions = new TNamingList(this, "lvVariationSubstitutions", {"Feature From", "Feature To"}, false);
  SubstitutionButtons.Bind(*this, *lvVariationSubstitutions, "btnVarSubstitution", [this] { AddSubstitution(); },
                           [this] { ModifySubstitution(); }, [this] { DeleteSubstitution(); });
  layout->addWidget(NamingListGroup(this, " Variation Conditions ", lvVariationConditions, ConditionButtons, false), 1);
  layout->addWidget(
      NamingListGroup(this, " Variation Feature Substitutions  ", lvVariationSubstitutions, SubstitutionButtons, true),
      1);
}

// Asked from the window on each use and not cached, so the page keeps no pointer to a variation
// that is no longer active. Null means that none is active.
TOpenTypeFeatureVariation* TVariationsPage::Variation() const { return fForm.ActiveVariation(); }

// Rebuilds both lists from the active variation. They are cleared even when there is none, so no
// row keeps pointing at a record of the previous one, and the page is then disabled. The buttons
// are updated last because they depend on the selection just made.
void TVariationsPage::ShowVariation() {
  setEnabled(Variation() != nullptr);
  lvVariationConditions->clear();
  lvVariationSubstitutions->clear();
  if (TOpenTypeFeatureVariation* variation = Variation()) {
    for (TVarCondition* condition : variation->Conditions())
      lvVariationConditions->AddRow(ConditionRow(*condition), condition);
    for (TVarFeatureSubstitution* substitution : variation->Substitutions())
      lvVariationSubstitutions->AddRow(SubstitutionRow(*substitution), substitution);
  }
  lvVariationConditions->SelectFirst();
  lvVariationSubstitutions->SelectFirst();
  UpdateVariationButtons();
}

void TVariationsPage::UpdateVariationButtons() {
  ConditionButtons.Update(*lvVariationConditions);
  SubstitutionButtons.Update(*lvVariationSubstitutions);
}

// To be called after each change to conditions or substitutions. Substitutions refer to features,
// so the reference counters are renewed before the tree is asked to repaint.
void TVariationsPage::VariationDataChanged() {
  UpdateVariationButtons();
  fForm.FeatureSet().UpdateReferenceCounters();
  fForm.FeaturesFrame().Tree().viewport()->update();
  // The preview re-shapes at the new conditions.
  fForm.BeginUpdate();
  fForm.EndUpdate(true);
}

// Supplies the axes before Initialize, which reads them. Values to be edited must already be in
// the dialog, because Initialize copies them into the fields.
bool TVariationsPage::RunConditionDialog(TAddVariationConditionForm& aDialog) {
  aDialog.VariationAxes = &fForm.FontContainer().VariationAxes();
  aDialog.Initialize();
  return aDialog.exec() == mrOk;
}

void TVariationsPage::AddCondition() {
  TOpenTypeFeatureVariation* variation = Variation();
  if (!variation) return;
  TAddVariationConditionForm dialog(&fForm);
  if (!RunConditionDialog(dialog)) return;
  TVarCondition* condition =
      variation->Conditions().AddConditionUser(dialog.fAxis, dialog.fMinValue, dialog.fMaxValue);
  // The new row takes its texts from the stored condition, not from the dialog, so it shows what
  // the variation actually holds.
  lvVariationConditions->SelectRow(lvVariationConditions->AddRow(ConditionRow(*condition), condition));
  VariationDataChanged();
}

// Works on a copy of the values in the dialog; cancelling returns before the condition is touched.
// With nothing selected there is no record and the method does nothing.
void TVariationsPage::ModifyCondition() {
  QTreeWidgetItem* row = lvVariationConditions->SelectedRow();
  auto* condition = TNamingList::Record<TVarCondition>(row);
  if (!condition) return;
  TAddVariationConditionForm dialog(&fForm);
  dialog.fAxis = condition->Axis;
  dialog.fMinValue = condition->MinValue;
  dialog.fMaxValue = condition->MaxValue;
  if (!RunConditionDialog(dialog)) return;
  condition->Axis = dialog.fAxis;
  condition->MinValue = dialog.fMinValue;
  condition->MaxValue = dialog.fMaxValue;
  SetTexts(*row, ConditionRow(*condition));
  VariationDataChanged();
}

void TVariationsPage::DeleteCondition() {
  TOpenTypeFeatureVariation* variation = Variation();
  auto* condition = TNamingList::Record<TVarCondition>(lvVariationConditions->SelectedRow());
  if (!variation || !condition) return;
  // The record leaves the variation before its row is deleted, and the refresh comes after both,
  // so the preview and the counters no longer see the condition.
  variation->Conditions().Remove(condition);
  lvVariationConditions->DeleteSelected();
  VariationDataChanged();
}

void TVariationsPage::AddSubstitution() {
  TOpenTypeFeatureVariation* variation = Variation();
  if (!variation) return;
  TAddVariationSubstitutionForm dialog(&fForm);
  dialog.Features = &fForm.FeatureSet().Features();
  dialog.Initialize();
  if (dialog.exec() != mrOk) return;
  TVarFeatureSubstitution* substitution = variation->Substitutions().AddSubstitution(dialog.fFeatureFrom, dialog.fFeatureTo);
  lvVariationSubstitutions->SelectRow(lvVariationSubstitutions->AddRow(SubstitutionRow(*substitution), substitution));
  VariationDataChanged();
}

// Both features are preset before Initialize so that the combos open on the current pair. The
// record changes only after the dialog has accepted two different features.
void TVariationsPage::ModifySubstitution() {
  QTreeWidgetItem* row = lvVariationSubstitutions->SelectedRow();
  auto* substitution = TNamingList::Record<TVarFeatureSubstitution>(row);
  if (!substitution) return;
  TAddVariationSubstitutionForm dialog(&fForm);
  dialog.Features = &fForm.FeatureSet().Features();
  dialog.fFeatureFrom = substitution->FeatureFrom;
  dialog.fFeatureTo = substitution->FeatureTo;
  dialog.Initialize();
  if (dialog.exec() != mrOk) return;
  substitution->FeatureFrom = dialog.fFeatureFrom;
  substitution->FeatureTo = dialog.fFeatureTo;
  SetTexts(*row, SubstitutionRow(*substitution));
  VariationDataChanged();
}

// Takes out the substitution alone; the two features it names stay in the feature set, and their
// reference counters are recomputed by VariationDataChanged.
void TVariationsPage::DeleteSubstitution() {
  TOpenTypeFeatureVariation* variation = Variation();
  auto* substitution = TNamingList::Record<TVarFeatureSubstitution>(lvVariationSubstitutions->SelectedRow());
  if (!variation || !substitution) return;
  variation->Substitutions().Remove(substitution);
  lvVariationSubstitutions->DeleteSelected();
  VariationDataChanged();
}

}  // namespace vc
