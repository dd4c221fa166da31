/*
 * Holds the list helpers shared with the pair dialog, and a dialog that picks from one such list.
 * FillKernListBox rebuilds a TKernListBoxView from the filter choices and copies its names to the
 * list row by row, so a row number is valid in both. RowGroup and ItemClass turn an item into a
 * glyph class, the first for painting, the second for comparing with a subtable. Initialize fills
 * the list and so must run before SetSelected or GetSelected can find a row. btnOKClick tests the
 * choice before closing, and Finalize stores the kind and filter for the next use.
 */
#include "designer/qt/kerning_new_single_frm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/qt/list_box_glyph_painter.h"
#include "dialogs/qt/dialog_buttons.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

// The order is fixed by FillKernListBox, which reads index 1 as classes and 2 as glyphs, and by
// the index kept in the settings.
void FillKindChoice(QComboBox& aCombo) {
  aCombo.clear();
  aCombo.addItems({"Classes and Glyphs", "Classes", "Glyphs"});
}

// The positions serve as TFilterGlyphType values: "Mark" at index 4 becomes the value 4. Only the
// text at index 2 depends on aSingle.
void FillGlyphTypeChoice(QComboBox& aCombo, bool aSingle) {
  aCombo.clear();
  aCombo.addItems({"All", "Unassigned", aSingle ? "Base" : "Simple", "Ligature", "Mark", "Component"});
}

void FillKernListBox(QListWidget& aList, TKernListBoxView& aView, const TFontContainer& aFont,
                     const TOpenTypeFeatureSet& aSet, bool aAllowClass0, const QLineEdit& aFilter,
                     const QComboBox& aKind, const QComboBox& aGlyphType, bool aKeepSelection) {
  const TGlyphContainer* keptGlyph = nullptr;
  const TGlyphClass* keptClass = nullptr;
  // A flag of its own is needed because an item may have neither glyph nor class, and two null
  // pointers could then be a real match.
  bool kept = false;
  const int row = aList.currentRow();
  // The kept item must be read before BuildFromKerningSet refills the view. Of several selected
  // rows only the current one is carried over.
  if (aKeepSelection && row >= 0 && row < aView.Count() && aList.item(row)->isSelected()) {
    keptGlyph = aView[row]->Glyph();
    keptClass = aView[row]->GlyphClass();
    kept = true;
  }
  const int kind = aKind.currentIndex();
  const TFilterClassGlyph filterKind =
      kind == 1 ? TFilterClassGlyph::fcgClasses : kind == 2 ? TFilterClassGlyph::fcgGlyphs : TFilterClassGlyph::fcgBoth;
  const int type = aGlyphType.currentIndex();
  const TFilterGlyphType filterType = type >= 1 && type <= 5 ? static_cast<TFilterGlyphType>(type)
                                                             : TFilterGlyphType::fgtAll;
  aView.BuildFromKerningSet(aFont, aSet, aAllowClass0, filterKind, filterType,
                            aFilter.text().trimmed().toStdString());

  // Unblocked, clear and setCurrentRow would report selection changes halfway through the refill.
  // Callers that depend on the selection update themselves afterwards.
  const QSignalBlocker block(&aList);
  aList.clear();
  int select = -1;
  for (int i = 0; i < aView.Count(); ++i) {
    const TKernListBoxItem* item = aView[i];
    aList.addItem(QString::fromStdString(item->Name()));
    if (kept && select < 0 && item->Glyph() == keptGlyph && item->GlyphClass() == keptClass) select = i;
  }
  // If the kept item was at row 7 and is now at row 2, row 2 is selected; if it is filtered out,
  // row 0 is. Only an empty list ends without a selection.
  if (select < 0 && aList.count() > 0) select = 0;
  if (select >= 0) aList.setCurrentRow(select, QItemSelectionModel::ClearAndSelect);
}

// For a glyph row the result is aTemp, which the next glyph row overwrites, so it must be used at
// once and not stored. An item with neither glyph nor class gives an empty aTemp.
TGlyphClass* RowGroup(const TKernListBoxView& aView, int aRow, TGlyphClass& aTemp) {
  if (aRow < 0 || aRow >= aView.Count()) return nullptr;
  const TKernListBoxItem* item = aView[aRow];
  if (item->GlyphClass()) return item->GlyphClass();
  aTemp.Glyphs().Clear();
  if (item->Glyph()) aTemp.Glyphs().Add(item->Glyph());
  return &aTemp;
}

std::unique_ptr<TListBoxGlyphPainterSingleGroup> MakeRowPainter(QListWidget& aList, TFontContainer& aFont,
                                                                const TKernListBoxView& aView, TGlyphClass& aTemp) {
  auto painter = std::make_unique<TListBoxGlyphPainterSingleGroup>(&aList, &aFont, nullptr);
  // The callback keeps references, so aView and aTemp must outlive the painter. A row outside the
  // view is reported as not found.
  painter->OnGetSingleGroup = [&aView, &aTemp](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClass*& aGroup,
                                               bool& aFound) {
    aGroup = RowGroup(aView, aIndex, aTemp);
    aFound = aGroup != nullptr;
  };
  return painter;
}

// Unlike RowGroup this never answers with a scratch class: a glyph without a class in the set
// gives nullptr.
TGlyphClass* ItemClass(const TOpenTypeFeatureSet& aSet, const TKernListBoxItem* aItem) {
  if (!aItem) return nullptr;
  if (aItem->GlyphClass()) return aItem->GlyphClass();
  TGlyphClass* single = nullptr;
  return aItem->Glyph() && aSet.GlyphClasses().FindByGlyph(aItem->Glyph(), single) ? single : nullptr;
}

// ---------------------------------------------------------------- the dialog

TKerningNewSingleForm::TKerningNewSingleForm(QWidget* aOwner, TAppSettings& aSettings, TFontContainer* aFontContainer,
                                             TOpenTypeFeatureSet* aFeatureSet)
    : TQMBaseDialog(aOwner),
      fSettings(aSettings),
      fFontContainer(aFontContainer),
      fFeatureSet(aFeatureSet),
      fTempGroup(aFeatureSet->GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsSingle, "")),
      fListBoxView(std::make_unique<TKernListBoxView>()) {
  setObjectName("KerningNewSingleForm");
  setWindowTitle("New Single Adjustment");
  setModal(true);
  ApplySystemFont(*this, 0);

  lbGlyphs = new QListWidget(this);
  lbGlyphs->setObjectName("lbGlyphs");
  fPainter = MakeRowPainter(*lbGlyphs, *aFontContainer, *fListBoxView, *fTempGroup);
  edFilter = new QLineEdit(this);
  edFilter->setObjectName("edFilter");
  cbGlyphType = new QComboBox(this);
  cbGlyphType->setObjectName("cbGlyphType");
  FillGlyphTypeChoice(*cbGlyphType, true);
  cbKind = new QComboBox(this);
  cbKind->setObjectName("cbKind");
  FillKindChoice(*cbKind);
  const auto label = [this](const char* aName, const char* aCaption, QWidget* aBuddy) {
    auto* l = new QLabel(QString::fromUtf8(aCaption), this);
    l->setObjectName(aName);
    l->setBuddy(aBuddy);
    return l;
  };
  lblFilter = label("lblFilter", "&Filter:", edFilter);
  lblGlyphType = label("lblGlyphType", "&Glyph Type:", cbGlyphType);
  lblKind = label("lblKind", "&Kind:", cbKind);
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnOK->setText("&OK");
  btnCancel->setText("&Cancel");

  auto* choices = new QGridLayout;
  choices->addWidget(lblFilter, 0, 0);
  choices->addWidget(edFilter, 0, 1);
  choices->addWidget(lblGlyphType, 1, 0);
  choices->addWidget(cbGlyphType, 1, 1);
  choices->addWidget(lblKind, 2, 0);
  choices->addWidget(cbKind, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbGlyphs, 1);
  layout->addLayout(choices);
  layout->addLayout(buttons);
  resize(300, 460);

  connect(edFilter, &QLineEdit::textChanged, this, [this] { FillList(true); });
  connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { FillList(true); });
  connect(cbGlyphType, &QComboBox::currentIndexChanged, this, [this] { FillList(true); });
  connect(lbGlyphs, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

TKerningNewSingleForm::~TKerningNewSingleForm() = default;

void TKerningNewSingleForm::SetGlyphType(TFilterGlyphType aType) {
  // The list is not refilled here. The type takes effect at the next fill, so set it before
  // Initialize.
  const QSignalBlocker block(cbGlyphType);
  cbGlyphType->setCurrentIndex(static_cast<int>(aType));
}

void TKerningNewSingleForm::Initialize(TKerningNewSingleFormStyle aStyle, bool aAllowMultiSelect, bool aAllowClass0) {
  fStyle = aStyle;
  fAllowClass0 = aAllowClass0;
  {
    // The stored values are set silently so that the list is filled once, by FillList below, with
    // all choices in place.
    const QSignalBlocker blockKind(cbKind);
    const QSignalBlocker blockFilter(edFilter);
    const int kind = fSettings.OpenTypeDesignerSingleKind;
    cbKind->setCurrentIndex(kind >= 0 && kind < cbKind->count() ? kind : 0);
    edFilter->setText(QString::fromStdString(fSettings.OpenTypeDesignerSingleFilter));
  }
  if (aStyle == TKerningNewSingleFormStyle::knsfItemSelect) setWindowTitle("Select Glyph or Class");
  lbGlyphs->setSelectionMode(aAllowMultiSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
  FillList(false);
}

void TKerningNewSingleForm::FillList(bool aKeepSelection) {
  FillKernListBox(*lbGlyphs, *fListBoxView, *fFontContainer, *fFeatureSet, fAllowClass0, *edFilter, *cbKind,
                  *cbGlyphType, aKeepSelection);
}

void TKerningNewSingleForm::SetSelected(const TGlyphClass* aClass) {
  if (!aClass) return;
  const int index = fListBoxView->IndexOfClass(aClass);
  if (index >= 0) lbGlyphs->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

const TKernListBoxItem* TKerningNewSingleForm::GetSelected() const {
  const int row = lbGlyphs->currentRow();
  // With multiple selection this looks at the current row alone, and gives nullptr if that row was
  // deselected while others stay selected.
  if (row < 0 || row >= fListBoxView->Count() || !lbGlyphs->item(row)->isSelected()) return nullptr;
  return fListBoxView->Items(row);
}

void TKerningNewSingleForm::Finalize() {
  fSettings.OpenTypeDesignerSingleKind = cbKind->currentIndex();
  fSettings.OpenTypeDesignerSingleFilter = edFilter->text().toStdString();
}

void TKerningNewSingleForm::btnOKClick() {
  const TKernListBoxItem* item = GetSelected();
  if (!item) {
    MessageDlgTranslated("No item selected.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  // A glyph without a class in the set cannot be in a subtable yet, so a null cls skips the tests
  // and is accepted.
  const TGlyphClass* cls = ItemClass(*fFeatureSet, item);
  if (cls) {
    const char* refusal = nullptr;
    // A null subtable pointer skips its test, and with all three null any item passes. The dialog
    // stays open after a refusal, so another item can be chosen.
    if (fSubSingle && fSubSingle->ItemExists(cls))
      refusal = "This glyph/group already exists.";
    else if (fSubMark && fSubMark->Marks().Contains(cls))
      refusal = "This mark glyph/group already exists.";
    else if (fSubBase && fSubBase->Bases().Contains(cls))
      refusal = "This base glyph/group already exists.";
    if (refusal) {
      MessageDlgTranslated(refusal, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      return;
    }
  }
  done(mrOk);
}

}  // namespace vc
