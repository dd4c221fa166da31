/*
 * Puts the working copy's feature parameters into lists and fields and writes the user's changes
 * straight back into the same records. A Fill method clears its lists and adds rows that carry
 * either a record's address or a language number; the button handlers start from the selected row,
 * use that key to reach the model, change it and then bring the row into line. The pages hold no
 * copy of the data, so rows are good only while the records they point at exist.
 * BuildParameterPages has to run before FillParameterPage, which calls through the page pointers
 * it sets.
 */
#include "designer/qt/page_feature_params.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "designer/qt/feature_param_dialogs.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/page_variations.h"
#include "fontdata/character_selection.h"
#include "fontdata/font_data_types.h"
#include "fontdata/name_data_types.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;
constexpr int kLanguageRole = Qt::UserRole + 2;

class TNamingRow : public QTreeWidgetItem {
public:
  explicit TNamingRow(bool aNatural) : fNatural(aNatural) {}
  bool operator<(const QTreeWidgetItem& aOther) const override {
    if (!fNatural) return QTreeWidgetItem::operator<(aOther);
    // Compares column 0 whatever column the tree sorts by; this fits because TNamingList fixes its
    // sort on column 0 and turns header clicks off.
    return NaturalCompareText(text(0).toStdString(), aOther.text(0).toStdString()) < 0;
  }

private:
  bool fNatural;
};

QString Q(const std::string& aText) { return QString::fromStdString(aText); }
QString LanguageText(int aLanguage) { return Q(LanguageIdToName(aLanguage)); }

// A spin edit of the size values: one decimal (the subfamily value whole
// numbers), a range wide enough for the write-back clamps to decide.
QDoubleSpinBox* SizeField(QWidget* aParent, const char* aName, int aDecimals) {
  auto* field = new QDoubleSpinBox(aParent);
  field->setObjectName(QString::fromLatin1(aName));
  field->setDecimals(aDecimals);
  field->setRange(-100000, 100000);
  return field;
}

// The page's layout: aGroup over the whole page.
QVBoxLayout* PageLayout(QWidget& aPage, QWidget* aHost) {
  // aHost must not have a layout yet, because a QWidget takes just one. The layout returned is the
  // inner one, on aPage, and callers add their group box to that.
  auto* host = new QVBoxLayout(aHost);
  host->setContentsMargins(0, 0, 0, 0);
  host->addWidget(&aPage);
  return new QVBoxLayout(&aPage);
}

// A size value in tenths of a point, rounded halves to even, within
// aLow..aHigh.
uint16_t Tenths(const QDoubleSpinBox& aField, int aLow, int aHigh) {
  // Scaling, rounding and clamping come before the cast, since a value outside 16 bits would wrap
  // in it. A field at 12.3 gives 123; one at 7000.0 gives 70000, which an aHigh of 65535 cuts to
  // 65535; -1.0 gives -10, which becomes 0 with an aLow of 0.
  return static_cast<uint16_t>(std::clamp(RoundValue(aField.value() * 10), aLow, aHigh));
}

}  // namespace

// ---------------------------------------------------------------- lists and buttons

TNamingList::TNamingList(QWidget* aParent, const char* aName, const QStringList& aColumns, bool aNatural)
    : QTreeWidget(aParent), fNatural(aNatural) {
  setObjectName(QString::fromLatin1(aName));
  setColumnCount(static_cast<int>(aColumns.size()));
  setHeaderLabels(aColumns);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  // With sorting on, a row's position says nothing about where its record stands in the model's
  // list, which is why rows carry the record's address instead of relying on an index.
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  header()->setSectionsClickable(false);
}

// The texts and both keys are set before the row joins the list, so the sort sees the finished
// first column. The list takes ownership of the row but not of aRecord.
QTreeWidgetItem* TNamingList::AddRow(const QStringList& aTexts, void* aRecord, int aLanguage) {
  auto* row = new TNamingRow(fNatural);
  for (int i = 0; i < aTexts.size(); ++i) row->setText(i, aTexts[i]);
  // The address is kept as a plain integer in the variant. Nothing tracks the record's lifetime,
  // so whoever frees a record must also remove its row or refill the list.
  row->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(aRecord)));
  row->setData(0, kLanguageRole, aLanguage);
  addTopLevelItem(row);
  return row;
}

// Gives nullptr both for a missing row and for a row added with a null record, such as the
// per-language rows, so callers can test one pointer for both cases.
void* TNamingList::RecordOf(const QTreeWidgetItem* aRow) {
  return aRow ? reinterpret_cast<void*>(aRow->data(0, kRecordRole).value<quintptr>()) : nullptr;
}

int TNamingList::Language(const QTreeWidgetItem* aRow) { return aRow ? aRow->data(0, kLanguageRole).toInt() : -1; }

// Asks for the selection, not the current item, as an item can stay current after the selection is
// cleared. Single selection mode means the returned list holds at most one row.
QTreeWidgetItem* TNamingList::SelectedRow() const {
  const QList<QTreeWidgetItem*> rows = selectedItems();
  return rows.isEmpty() ? nullptr : rows.front();
}

void TNamingList::SelectRow(QTreeWidgetItem* aRow) {
  clearSelection();
  if (!aRow) return;
  setCurrentItem(aRow);
  aRow->setSelected(true);
  scrollToItem(aRow);
}

void TNamingList::SelectFirst() { SelectRow(topLevelItemCount() > 0 ? topLevelItem(0) : nullptr); }

void TNamingList::DeleteSelected() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row) return;
  const int index = indexOfTopLevelItem(row);
  // takeTopLevelItem hands the row back to the caller, so it has to be deleted here.
  delete takeTopLevelItem(index);
  // With rows 0 to 3, deleting row 2 selects row 1. Deleting row 0 gives max(0, -1) = 0, the row
  // that was second before.
  if (topLevelItemCount() > 0) SelectRow(topLevelItem(std::max(0, index - 1)));
}

// aButtons must have been through Bind already, for that is where its three pointers are set.
// Adding the row to the group's layout makes the group the parent of the buttons, which Bind
// created on the page.
QGroupBox* NamingListGroup(QWidget* aParent, const char* aCaption, TNamingList* aList, const TNamingButtons& aButtons,
                           bool aDeleteBeforeModify) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  auto* layout = new QVBoxLayout(group);
  aList->setParent(group);
  layout->addWidget(aList, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(aButtons.Add);
  row->addWidget(aDeleteBeforeModify ? aButtons.Delete : aButtons.Modify);
  row->addWidget(aDeleteBeforeModify ? aButtons.Modify : aButtons.Delete);
  row->addStretch(1);
  layout->addLayout(row);
  return group;
}

// The record is changed first and the row then shows the same text, so the two agree without a
// refill. A cancelled dialog gives no text and leaves both as they were.
void TNamingList::ModifySelectedText(QWidget* aOwner, const std::function<std::string(const TNameInfo&)>& aTitle,
                                     int aColumn) {
  QTreeWidgetItem* row = SelectedRow();
  TNameInfo* record = Record(row);
  if (!record) return;
  if (auto text = EditNamingField(aOwner, aTitle(*record), record->NameString)) {
    record->NameString = *text;
    row->setText(aColumn, Q(*text));
  }
}

// The record pointer is fetched while the row is still selected. After aNames frees the record the
// row holds a dead address for a moment, so nothing may use the result of Record on it before
// DeleteSelected takes it out.
void TNamingList::DeleteSelectedRecord(TNameInfoList& aNames) {
  TNameInfo* record = Record(SelectedRow());
  if (!record) return;
  aNames.Delete(record);
  DeleteSelected();
}

void TNamingButtons::Bind(QWidget& aPage, TNamingList& aList, const char* aPrefix, std::function<void()> aAdd,
                          std::function<void()> aModify, std::function<void()> aDelete) {
  const QString prefix = QString::fromLatin1(aPrefix);
  Add = NamedButton(&aPage, (prefix + "Add").toLatin1().constData(), "&Add...");
  Modify = NamedButton(&aPage, (prefix + "Modify").toLatin1().constData(), "&Modify...");
  Delete = NamedButton(&aPage, (prefix + "Delete").toLatin1().constData(), "&Delete");
  QObject::connect(Add, &QPushButton::clicked, &aPage, std::move(aAdd));
  // aModify is copied, not moved like the other two, because the double-click connection below
  // needs it again.
  QObject::connect(Modify, &QPushButton::clicked, &aPage, aModify);
  QObject::connect(Delete, &QPushButton::clicked, &aPage, std::move(aDelete));
  QObject::connect(&aList, &QTreeWidget::itemDoubleClicked, &aPage, [aModify] { aModify(); });
  // The lambda keeps the address of this struct and of the list, so neither may be moved or freed
  // while aPage lives. The pages meet this by holding the struct as a member; aPage as context
  // ends the connection with the page.
  QObject::connect(&aList, &QTreeWidget::itemSelectionChanged, &aPage, [this, &aList] { Update(aList); });
  Update(aList);
}

void TNamingButtons::Update(const TNamingList& aList) const {
  const bool selected = aList.SelectedRow() != nullptr;
  Modify->setEnabled(selected);
  Delete->setEnabled(selected);
}

// ---------------------------------------------------------------- optical size

TSizeParamPage::TSizeParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent) : QWidget(aParent), fForm(aForm) {
  setObjectName("SizeParamPage");
  QVBoxLayout* layout = PageLayout(*this, aParent);
  auto* group = new QGroupBox(" Feature Parameters - Optical Size - Size Information ", this);
  auto* groupLayout = new QVBoxLayout(group);
  auto* values = new QFormLayout;
  seFPSZDesignSize = SizeField(group, "seFPSZDesignSize", 1);
  seFPSZSubfamilyValue = SizeField(group, "seFPSZSubfamilyValue", 0);
  seFPSZRangeStartAfter = SizeField(group, "seFPSZRangeStartAfter", 1);
  seFPSZRangeEndAt = SizeField(group, "seFPSZRangeEndAt", 1);
  values->addRow("Design Size", seFPSZDesignSize);
  values->addRow("Subfamily Value", seFPSZSubfamilyValue);
  values->addRow("Range Start After", seFPSZRangeStartAfter);
  values->addRow("Range End At", seFPSZRangeEndAt);
  groupLayout->addLayout(values);
  // The list must exist before Bind, which connects to its signals, and Bind before
  // NamingListGroup, which lays out the buttons.
  lvFPSizeNamingFields = new TNamingList(group, "lvFPSizeNamingFields", {"Language ID", "Content"}, false);
  Buttons.Bind(*this, *lvFPSizeNamingFields, "btnFPSZ", [this] { AddName(); }, [this] { ModifyName(); },
               [this] { DeleteName(); });
  groupLayout->addWidget(NamingListGroup(group, "", lvFPSizeNamingFields, Buttons), 1);
  layout->addWidget(group, 1);
  for (QDoubleSpinBox* field : {seFPSZDesignSize, seFPSZSubfamilyValue, seFPSZRangeStartAfter, seFPSZRangeEndAt})
    connect(field, &QDoubleSpinBox::valueChanged, this, [this] { ValuesChanged(); });
}

void TSizeParamPage::Fill() {
  const TFeatureParamOpticalSize& size = fForm.FeatureSet().FeatureParams().OpticalSize();
  // setValue fires valueChanged, and ValuesChanged stores all four fields at once. Without this
  // bracket, setting the design size would write the three old field values into size before the
  // lines below read them.
  fForm.BeginUpdateFeature();
  // Dividing by 10.0 keeps the tenth: a stored 105 shows as 10.5, where integer division would
  // give 10.
  seFPSZDesignSize->setValue(size.DesignSize / 10.0);
  seFPSZSubfamilyValue->setValue(size.SubfamilyValue);
  seFPSZRangeStartAfter->setValue(size.RangeStartAfter / 10.0);
  seFPSZRangeEndAt->setValue(size.RangeEndAt / 10.0);
  fForm.EndUpdateFeature();
  lvFPSizeNamingFields->clear();
  for (int i = 0; i < size.Names.Count(); ++i) {
    // Must be a reference, as its address goes into the row; a local copy would leave the row
    // pointing at a dead object.
    TNameInfo& name = size.Names.Items(i);
    lvFPSizeNamingFields->AddRow({LanguageText(name.LanguageID), Q(name.NameString)}, &name);
  }
  lvFPSizeNamingFields->SelectFirst();
  Buttons.Update(*lvFPSizeNamingFields);
}

void TSizeParamPage::ValuesChanged() {
  if (!fForm.ReadyToRock() || fForm.IsUpdatingFeature()) return;
  TFeatureParamOpticalSize& size = fForm.FeatureSet().FeatureParams().OpticalSize();
  size.DesignSize = Tenths(*seFPSZDesignSize, 0, 65535);
  size.SubfamilyValue = static_cast<uint16_t>(std::clamp(RoundValue(seFPSZSubfamilyValue->value()), 0, 65535));
  // The start has a top of 65534, one below the end's: with both fields at 7000.0 the start is
  // stored as 65534 and the end as 65535.
  size.RangeStartAfter = Tenths(*seFPSZRangeStartAfter, 0, 65534);
  size.RangeEndAt = Tenths(*seFPSZRangeEndAt, 0, 65535);
}

void TSizeParamPage::AddName() {
  TNameInfoList& names = fForm.FeatureSet().FeatureParams().OpticalSize().Names;
  TAddFPSizeNameForm dialog(&fForm);
  dialog.Names = &names;
  if (dialog.exec() != mrOk) return;
  TNameInfo* record = names.AddName(dialog.GetLanguageID(), 0, dialog.GetContent());
  lvFPSizeNamingFields->SelectRow(
      lvFPSizeNamingFields->AddRow({LanguageText(record->LanguageID), Q(record->NameString)}, record));
  Buttons.Update(*lvFPSizeNamingFields);
}

void TSizeParamPage::ModifyName() {
  lvFPSizeNamingFields->ModifySelectedText(&fForm, [](const TNameInfo&) { return std::string("Optical Size - Edit Subfamily Name"); }, 1);
}

void TSizeParamPage::DeleteName() {
  lvFPSizeNamingFields->DeleteSelectedRecord(fForm.FeatureSet().FeatureParams().OpticalSize().Names);
  Buttons.Update(*lvFPSizeNamingFields);
}

// ---------------------------------------------------------------- stylistic sets

TStylisticSetParamPage::TStylisticSetParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent)
    : QWidget(aParent), fForm(aForm) {
  setObjectName("StylisticSetParamPage");
  QVBoxLayout* layout = PageLayout(*this, aParent);
  lvFPSSNamingFields =
      new TNamingList(this, "lvFPSSNamingFields", {"Stylistic Set", "Language ID", "Content"}, true);
  Buttons.Bind(*this, *lvFPSSNamingFields, "btnFPSS", [this] { AddName(); }, [this] { ModifyName(); },
               [this] { DeleteName(); });
  layout->addWidget(
      NamingListGroup(this, " Feature Parameters - Stylistic Sets - Descriptive Names ", lvFPSSNamingFields, Buttons), 1);
}

void TStylisticSetParamPage::Fill() {
  const TNameInfoList& names = fForm.FeatureSet().FeatureParams().StylisticSets().Names;
  lvFPSSNamingFields->clear();
  for (int i = 0; i < names.Count(); ++i) {
    TNameInfo& name = names.Items(i);
    // The name ID is the set's number as it stands, so a record with ID 3 reads Stylistic Set 3.
    // Character variants use an offset instead.
    lvFPSSNamingFields->AddRow(
        {"Stylistic Set " + QString::number(name.NameID), LanguageText(name.LanguageID), Q(name.NameString)}, &name);
  }
  lvFPSSNamingFields->SelectFirst();
  Buttons.Update(*lvFPSSNamingFields);
}

void TStylisticSetParamPage::AddName() {
  TNameInfoList& names = fForm.FeatureSet().FeatureParams().StylisticSets().Names;
  TAddFPStylisticSetNameForm dialog(&fForm);
  dialog.Features = &fForm.FeatureSet().Features();
  dialog.Names = &names;
  dialog.Initialize();
  if (dialog.exec() != mrOk) return;
  TNameInfo* record = names.AddName(dialog.GetLanguageID(), dialog.GetNameID(), dialog.GetContent());
  lvFPSSNamingFields->SelectRow(lvFPSSNamingFields->AddRow(
      {"Stylistic Set " + QString::number(record->NameID), LanguageText(record->LanguageID), Q(record->NameString)},
      record));
  Buttons.Update(*lvFPSSNamingFields);
}

void TStylisticSetParamPage::ModifyName() {
  lvFPSSNamingFields->ModifySelectedText(
      &fForm,
      [](const TNameInfo& aRecord) { return "Stylistic Set " + std::to_string(aRecord.NameID) + " - Edit Description"; },
      2);
}

void TStylisticSetParamPage::DeleteName() {
  lvFPSSNamingFields->DeleteSelectedRecord(fForm.FeatureSet().FeatureParams().StylisticSets().Names);
  Buttons.Update(*lvFPSSNamingFields);
}

// ---------------------------------------------------------------- character variants

TCharacterVariantParamPage::TCharacterVariantParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent)
    : QWidget(aParent), fForm(aForm) {
  setObjectName("CharacterVariantParamPage");
  QVBoxLayout* layout = PageLayout(*this, aParent);
  auto* group = new QGroupBox(" Feature Parameters - Character Variant - Descriptive Names and Code-points ", this);
  auto* groupLayout = new QVBoxLayout(group);
  // Rows of this list stand for a language and carry no record, while those of the variants list
  // below carry one record each; the two therefore need different edit and delete code.
  lvFPCVNamingFieldsLabelTooltipSample =
      new TNamingList(group, "lvFPCVNamingFieldsLabelTooltipSample",
                      {"Language ID", "Descriptive Label", "Tooltip", "Sample Text"}, false);
  TextButtons.Bind(*this, *lvFPCVNamingFieldsLabelTooltipSample, "btnFPCVText", [this] { AddTexts(); },
                   [this] { ModifyTexts(); }, [this] { DeleteTexts(); });
  lvFPCVNamingFieldsVariants =
      new TNamingList(group, "lvFPCVNamingFieldsVariants", {"Variant", "Language ID", "Variant Label"}, true);
  VariantButtons.Bind(*this, *lvFPCVNamingFieldsVariants, "btnFPCVVariant", [this] { AddVariantName(); },
                      [this] { ModifyVariantName(); }, [this] { DeleteVariantName(); });
  groupLayout->addWidget(NamingListGroup(group, "", lvFPCVNamingFieldsLabelTooltipSample, TextButtons), 1);
  groupLayout->addWidget(NamingListGroup(group, "", lvFPCVNamingFieldsVariants, VariantButtons), 1);
  auto* label = NamedLabel(group, "lblFPCVCodepoints",
                           "Character code-points for which this feature provides glyph variants:");
  edFPCVCodepoints = new QLineEdit(group);
  edFPCVCodepoints->setObjectName("edFPCVCodepoints");
  label->setBuddy(edFPCVCodepoints);
  btnValidateCodepoints = NamedButton(group, "btnValidateCodepoints", "...");
  btnValidateCodepoints->setToolTip("Validate and clean-up code-points");
  auto* codes = new QHBoxLayout;
  codes->addWidget(edFPCVCodepoints, 1);
  codes->addWidget(btnValidateCodepoints);
  groupLayout->addWidget(label);
  groupLayout->addLayout(codes);
  layout->addWidget(group, 1);
  connect(edFPCVCodepoints, &QLineEdit::editingFinished, this, [this] {
    // Leaving the edit keeps what parses; the edit then shows what was stored.
    try {
      // CleanedCodePoints throws before the variant is assigned, so a text that doesn't parse
      // leaves the characters alone. The exception is swallowed here because it must not escape
      // from a Qt signal handler.
      ApplyCodePoints();
    } catch (const ECharacterSelectionException&) {
    }
    ShowCodePoints();
  });
  connect(btnValidateCodepoints, &QPushButton::clicked, this, [this] { ValidateCodePoints(); });
}

// Asked anew on each use and not kept, because the active variant changes with the window's
// selection. It can be null, so callers test it first.
TCharacterVariant* TCharacterVariantParamPage::Variant() const { return fForm.ActiveCharacterVariant(); }

void TCharacterVariantParamPage::Fill() {
  setEnabled(Variant() != nullptr);
  ShowCodePoints();
  FillVariantTexts();
  FillVariantNames();
}

QStringList TCharacterVariantParamPage::TextRow(int aLanguage) const {
  QStringList texts{LanguageText(aLanguage)};
  // The role number is both the record's name ID and its column: 1 label, 2 tooltip, 3 sample. A
  // role without a record gives an empty text to hold the column, so a language with just a
  // tooltip yields language, empty, tooltip, empty.
  for (int role = 1; role <= 3; ++role) {
    const TNameInfo* record = Variant() ? Variant()->Names.FindByLangName(aLanguage, role) : nullptr;
    texts << (record ? Q(record->NameString) : QString());
  }
  return texts;
}

void TCharacterVariantParamPage::FillVariantTexts() {
  TNamingList& list = *lvFPCVNamingFieldsLabelTooltipSample;
  list.clear();
  if (TCharacterVariant* variant = Variant()) {
    std::vector<int> languages;
    for (int i = 0; i < variant->Names.Count(); ++i) {
      const TNameInfo& name = variant->Names.Items(i);
      // The variant keeps both kinds of names in one list: IDs 1 to 3 belong here, IDs from 100 to
      // FillVariantNames, and 4 to 99 show in neither. The search stops a language with a label
      // and a tooltip from getting two rows.
      if (name.NameID >= 1 && name.NameID <= 3 &&
          std::find(languages.begin(), languages.end(), name.LanguageID) == languages.end())
        languages.push_back(name.LanguageID);
    }
    // A row per language: the three roles of that language side by side.
    for (int language : languages) list.AddRow(TextRow(language), nullptr, language);
  }
  list.SelectFirst();
  TextButtons.Update(list);
}

void TCharacterVariantParamPage::FillVariantNames() {
  TNamingList& list = *lvFPCVNamingFieldsVariants;
  list.clear();
  if (TCharacterVariant* variant = Variant())
    for (int i = 0; i < variant->Names.Count(); ++i) {
      TNameInfo& name = variant->Names.Items(i);
      // Variant names start at ID 100, so subtracting 99 gives a number from 1: ID 100 shows as
      // Variant 1 and ID 102 as Variant 3.
      if (name.NameID >= 100)
        list.AddRow({"Variant " + QString::number(name.NameID - 99), LanguageText(name.LanguageID),
                     Q(name.NameString)},
                    &name);
    }
  list.SelectFirst();
  VariantButtons.Update(list);
}

void TCharacterVariantParamPage::AddTexts() {
  TCharacterVariant* variant = Variant();
  if (!variant) return;
  TAddFPCVLTSForm dialog(&fForm);
  dialog.Names = &variant->Names;
  dialog.Initialize();
  if (dialog.exec() != mrOk) return;
  const int language = dialog.GetLanguageID();
  // The order must follow the roles, as edits[role - 1] pairs label with 1, tooltip with 2 and
  // sample with 3.
  const QLineEdit* edits[] = {dialog.edLabel, dialog.edTooltip, dialog.edSample};
  for (int role = 1; role <= 3; ++role)
    if (!edits[role - 1]->text().isEmpty())
      variant->Names.AddName(language, role, edits[role - 1]->text().toStdString());
  // A language with only a tooltip or a sample has its row already.
  TNamingList& list = *lvFPCVNamingFieldsLabelTooltipSample;
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < list.topLevelItemCount() && !row; ++i)
    if (TNamingList::Language(list.topLevelItem(i)) == language) row = list.topLevelItem(i);
  if (row) {
    // Read back from the model, not from the dialog, so texts the language had before stay in the
    // row next to the new ones.
    const QStringList texts = TextRow(language);
    for (int i = 0; i < texts.size(); ++i) row->setText(i, texts[i]);
  } else {
    row = list.AddRow(TextRow(language), nullptr, language);
  }
  list.SelectRow(row);
  TextButtons.Update(list);
}

void TCharacterVariantParamPage::ModifyTexts() {
  TCharacterVariant* variant = Variant();
  QTreeWidgetItem* row = lvFPCVNamingFieldsLabelTooltipSample->SelectedRow();
  if (!variant || !row) return;
  const int language = TNamingList::Language(row);
  TAddFPCVLTSForm dialog(&fForm);
  dialog.Names = &variant->Names;
  // Set before Initialize, and the texts after it, so that Initialize sees the mode and can't
  // overwrite what is filled in.
  dialog.fEditMode = true;
  dialog.Initialize();
  QLineEdit* edits[] = {dialog.edLabel, dialog.edTooltip, dialog.edSample};
  for (int role = 1; role <= 3; ++role) edits[role - 1]->setText(row->text(role));
  if (dialog.exec() != mrOk) return;
  for (int role = 1; role <= 3; ++role) {
    const QString text = edits[role - 1]->text();
    if (text.isEmpty())
      variant->Names.DeleteByLanguageName(language, role);
    else
      variant->Names.ForceName(language, role, text.toStdString());
    row->setText(role, text);
  }
}

void TCharacterVariantParamPage::DeleteTexts() {
  TCharacterVariant* variant = Variant();
  QTreeWidgetItem* row = lvFPCVNamingFieldsLabelTooltipSample->SelectedRow();
  if (!variant || !row) return;
  const int language = TNamingList::Language(row);
  // Deletes by language and role because the row carries no record; DeleteSelectedRecord would
  // find nullptr and do nothing. The variant labels of the same language have IDs from 100 and
  // stay.
  for (int role = 1; role <= 3; ++role) variant->Names.DeleteByLanguageName(language, role);
  lvFPCVNamingFieldsLabelTooltipSample->DeleteSelected();
  TextButtons.Update(*lvFPCVNamingFieldsLabelTooltipSample);
}

void TCharacterVariantParamPage::AddVariantName() {
  TCharacterVariant* variant = Variant();
  if (!variant) return;
  TAddFPStylisticSetNameForm dialog(&fForm);
  dialog.Names = &variant->Names;
  // The stylistic set dialog serves for variants too; the type has to be set before Initialize.
  // Its name ID is stored as it comes, so an ID of 100 appears as Variant 1.
  dialog.FeatureParamType = TAddFPStylisticSetNameForm::TFeatureParamType::fptCharacterVariant;
  dialog.Initialize();
  if (dialog.exec() != mrOk) return;
  TNameInfo* record = variant->Names.AddName(dialog.GetLanguageID(), dialog.GetNameID(), dialog.GetContent());
  lvFPCVNamingFieldsVariants->SelectRow(lvFPCVNamingFieldsVariants->AddRow(
      {"Variant " + QString::number(record->NameID - 99), LanguageText(record->LanguageID), Q(record->NameString)},
      record));
  VariantButtons.Update(*lvFPCVNamingFieldsVariants);
}

void TCharacterVariantParamPage::ModifyVariantName() {
  lvFPCVNamingFieldsVariants->ModifySelectedText(
      &fForm,
      [](const TNameInfo& aRecord) { return "Variant " + std::to_string(aRecord.NameID - 99) + " - Edit Description"; },
      2);
}

void TCharacterVariantParamPage::DeleteVariantName() {
  if (TCharacterVariant* variant = Variant()) lvFPCVNamingFieldsVariants->DeleteSelectedRecord(variant->Names);
  VariantButtons.Update(*lvFPCVNamingFieldsVariants);
}

void TCharacterVariantParamPage::ShowCodePoints() {
  TCharacterVariant* variant = Variant();
  const QSignalBlocker block(edFPCVCodepoints);
  edFPCVCodepoints->setText(variant ? Q(variant->Characters.ToStringEx(false)) : QString());
}

void TCharacterVariantParamPage::CleanedCodePoints(TCharacterSelection& aResult) const {
  aResult.AssignCharactersEx(edFPCVCodepoints->text().toStdString());
  aResult.RemoveDuplicates();
  TFontContainer& font = fForm.FontContainer();
  // Goes from the end, so a deletion shifts only entries already checked. Going forward, deleting
  // index 1 would move index 2 into its place and the next step would skip it. An empty selection
  // starts at -1 and does nothing.
  for (int32_t i = aResult.Count() - 1; i >= 0; --i)
    if (font.GlyphIndexByCodepoint(aResult[i]) < 0) aResult.Delete(i);
}

void TCharacterVariantParamPage::ApplyCodePoints() {
  TCharacterVariant* variant = Variant();
  if (!variant) return;
  TCharacterSelection cleaned;
  CleanedCodePoints(cleaned);
  variant->Characters = cleaned;
}

void TCharacterVariantParamPage::ValidateCodePoints() {
  if (!Variant()) return;
  TCharacterSelection cleaned;
  try {
    CleanedCodePoints(cleaned);
  } catch (const ECharacterSelectionException& e) {
    MessageDlgTranslated(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  // The cleaned text goes into the edit first because ApplyCodePoints parses the edit again, not
  // the local selection.
  edFPCVCodepoints->setText(Q(cleaned.ToStringEx(false)));
  MessageDlgTranslated("Number of characters after validating and clean-up: " + std::to_string(cleaned.Count()),
                       TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  ApplyCodePoints();
  ShowCodePoints();
}

// ---------------------------------------------------------------- the window's part

void TOpenTypeDesignerForm::BuildParameterPages() {
  fSizeParamPage = new TSizeParamPage(*this, pcMain->widget(mpSize));
  fStylisticSetParamPage = new TStylisticSetParamPage(*this, pcMain->widget(mpStylisticSet));
  fCharacterVariantParamPage = new TCharacterVariantParamPage(*this, pcMain->widget(mpCharacterVariant));
  fVariationsPage = new TVariationsPage(*this, pcMain->widget(mpVariations));
}

// Page numbers without a case are left alone, so callers need not sort them out first.
void TOpenTypeDesignerForm::FillParameterPage(int aPage) {
  switch (aPage) {
    case mpSize: fSizeParamPage->Fill(); break;
    case mpStylisticSet: fStylisticSetParamPage->Fill(); break;
    case mpCharacterVariant: fCharacterVariantParamPage->Fill(); break;
    case mpVariations: fVariationsPage->ShowVariation(); break;
    default: break;
  }
}

}  // namespace vc
