/*
 * Runs a dialog of two parallel columns, each a list backed by a TKernListBoxView whose item i
 * belongs to list row i. Initialize restores the stored choices, fills both lists and preselects
 * the classes of the active editing state. After that a changed filter or choice refills its
 * column, and each refill or selection change runs RefreshLabels and Validate, which decides
 * whether OK is enabled. Widgets are left and right by position, while GetLeftSelected and
 * GetRightSelected answer in logical order, which depends on TextDirection and the kind of
 * subtable.
 */
#include "designer/qt/kerning_new_pair_frm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "dialogs/qt/dialog_buttons.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

// A row outside the list is ignored, so a failed lookup or a short list leaves the selection as it
// was.
void SelectRow(QListWidget& aList, int aRow) {
  if (aRow >= 0 && aRow < aList.count()) aList.setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
}

std::string ItemCaption(const TKernListBoxItem* aItem) {
  if (!aItem) return {};
  if (aItem->GlyphClass()) return aItem->GlyphClass()->DisplayName();
  return aItem->Glyph() ? aItem->Glyph()->Name() : std::string();
}

}  // namespace

TKerningNewPairForm::TKerningNewPairForm(QWidget* aOwner, TAppSettings& aSettings, TFontContainer* aFontContainer,
                                         TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookupSub* aSub)
    : TQMBaseDialog(aOwner),
      fSettings(aSettings),
      fFontContainer(aFontContainer),
      fFeatureSet(aFeatureSet),
      fSub(aSub),
      fTempGroup(aFeatureSet->GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsSingle, "")),
      fListBoxViewLeft(std::make_unique<TKernListBoxView>()),
      fListBoxViewRight(std::make_unique<TKernListBoxView>()) {
  setObjectName("KerningNewPairForm");
  setWindowTitle("New Pair Adjustment");
  setModal(true);
  ApplySystemFont(*this, 0);

  // The pointer fields are references to the form's members, so the loop below creates each
  // column's widgets and stores them straight in lblLeft, lblRight and the rest.
  struct TColumn {
    QLabel*& Label;
    QListWidget*& List;
    QLineEdit*& Name;
    QLineEdit*& Filter;
    QComboBox*& Kind;
    QComboBox*& GlyphType;
    const char* Side;
    const char* Caption;
    const char* FilterCaption;
    const char* KindCaption;
    const char* GlyphTypeCaption;
    const char* ListName;
    const char* NameName;
  };
  TColumn columns[] = {
      {lblLeft, lbGlyphsLeft, edLeftGlyph, edFilterLeft, cbKindLeft, cbGlyphTypeLeft, "Left", "First:", "&Filter:",
       "&Kind:", "&Glyph Type:", "lbGlyphsLeft", "edLeftGlyph"},
      {lblRight, lbGlyphsRight, edRightGlyph, edFilterRight, cbKindRight, cbGlyphTypeRight, "Right", "Second:",
       "Filt&er:", "Ki&nd:", "Glyph &Type:", "lbGlyphsRight", "edRightGlyph"},
  };
  auto* grid = new QGridLayout;
  int col = 0;
  for (TColumn& c : columns) {
    const QString side = QString::fromLatin1(c.Side);
    c.List = new QListWidget(this);
    c.List->setObjectName(c.ListName);
    c.Label = new QLabel(QString::fromUtf8(c.Caption), this);
    c.Label->setObjectName("lbl" + side);
    c.Label->setBuddy(c.List);
    c.Name = new QLineEdit(this);
    c.Name->setObjectName(c.NameName);
    c.Name->setReadOnly(true);
    c.Filter = new QLineEdit(this);
    c.Filter->setObjectName("edFilter" + side);
    c.Kind = new QComboBox(this);
    c.Kind->setObjectName("cbKind" + side);
    FillKindChoice(*c.Kind);
    c.GlyphType = new QComboBox(this);
    c.GlyphType->setObjectName("cbGlyphType" + side);
    FillGlyphTypeChoice(*c.GlyphType, false);
    const auto label = [&](const char* aCaption, QWidget* aBuddy, const QString& aName) {
      auto* l = new QLabel(QString::fromUtf8(aCaption), this);
      l->setObjectName(aName);
      l->setBuddy(aBuddy);
      return l;
    };
    auto* form = new QGridLayout;
    form->addWidget(label(c.FilterCaption, c.Filter, "lblFilter" + side), 0, 0);
    form->addWidget(c.Filter, 0, 1);
    form->addWidget(label(c.KindCaption, c.Kind, "lblKind" + side), 1, 0);
    form->addWidget(c.Kind, 1, 1);
    form->addWidget(label(c.GlyphTypeCaption, c.GlyphType, "lblGlyphType" + side), 2, 0);
    form->addWidget(c.GlyphType, 2, 1);
    grid->addWidget(c.Label, 0, col);
    grid->addWidget(c.List, 1, col);
    grid->addWidget(c.Name, 2, col);
    grid->addLayout(form, 3, col);
    ++col;
  }
  grid->setRowStretch(1, 1);
  // Both painters share fTempGroup as scratch space, which RowGroup refills for each glyph row.
  // They keep references to it and to the views, so the header declares them after those members:
  // destruction runs in reverse order, and the painters go first.
  fPainterLeft = MakeRowPainter(*lbGlyphsLeft, *aFontContainer, *fListBoxViewLeft, *fTempGroup);
  fPainterRight = MakeRowPainter(*lbGlyphsRight, *aFontContainer, *fListBoxViewRight, *fTempGroup);
  lblInformation = new QLabel("Information", this);
  lblInformation->setObjectName("lblInformation");
  QHBoxLayout* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addWidget(lblInformation);
  layout->addLayout(buttons);
  resize(520, 520);

  // Connected last, so filling the combo boxes above cannot start a refill before the lists,
  // labels and OK button exist.
  for (QLineEdit* e : {edFilterLeft}) connect(e, &QLineEdit::textChanged, this, [this] { FillLeft(true); });
  for (QLineEdit* e : {edFilterRight}) connect(e, &QLineEdit::textChanged, this, [this] { FillRight(true); });
  for (QComboBox* c : {cbKindLeft, cbGlyphTypeLeft})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { FillLeft(true); });
  for (QComboBox* c : {cbKindRight, cbGlyphTypeRight})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { FillRight(true); });
  for (QListWidget* l : {lbGlyphsLeft, lbGlyphsRight})
    connect(l, &QListWidget::itemSelectionChanged, this, [this] {
      RefreshLabels();
      Validate();
    });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// Defined here because deleting the TGlyphClass held by fTempGroup needs its full type, which the
// header only forward-declares.
TKerningNewPairForm::~TKerningNewPairForm() = default;

// Without a subtable the cast gives null, and the dialog acts as one for pairs.
bool TKerningNewPairForm::IsSubstitution() const { return dynamic_cast<TAbstractGSUBSimpleLookupSub*>(fSub); }

void TKerningNewPairForm::Initialize() {
  {
    // Each of these changes would otherwise refill a list, at first with only part of the stored
    // choices in place. The glyph types are not stored and keep their current choice.
    const QSignalBlocker b1(cbKindLeft), b2(cbKindRight), b3(edFilterLeft), b4(edFilterRight);
    const auto kind = [](QComboBox* aCombo, int aIndex) {
      // A stored index outside the box falls back to 0: with three kinds, 5 or -1 gives "Classes
      // and Glyphs".
      aCombo->setCurrentIndex(aIndex >= 0 && aIndex < aCombo->count() ? aIndex : 0);
    };
    kind(cbKindLeft, fSettings.OpenTypeDesignerPairKindFirst);
    kind(cbKindRight, fSettings.OpenTypeDesignerPairKindSecond);
    edFilterLeft->setText(QString::fromStdString(fSettings.OpenTypeDesignerPairFilterFirst));
    edFilterRight->setText(QString::fromStdString(fSettings.OpenTypeDesignerPairFilterSecond));
  }
  if (IsSubstitution()) setWindowTitle("New Substitution");
  {
    // Row changes are silent in this block, so the labels and the OK state are brought up to date
    // by hand after it.
    const QSignalBlocker b1(lbGlyphsLeft), b2(lbGlyphsRight);
    FillLeft(false);
    FillRight(false);
    TGlyphClass* left = nullptr;
    TGlyphClass* right = nullptr;
    // A pair state with a selected pair goes before a substitution state. Of a rule only the first
    // input and first output class are used, and either may be missing.
    if (ActiveGPOSPair && ActiveGPOSPair->Pair()) {
      left = ActiveGPOSPair->GroupLeft();
      right = ActiveGPOSPair->GroupRight();
    } else if (ActiveGSUBSimple && ActiveGSUBSimple->SelectedItem()) {
      const TGSUBSimpleItem& rule = *ActiveGSUBSimple->SelectedItem();
      if (rule.Input().Count() > 0) left = rule.Input()[0];
      if (rule.Output().Count() > 0) right = rule.Output()[0];
    }
    // If the class has no row, SelectRow does nothing and the first row, chosen by FillLeft, stays
    // selected.
    if (left) SelectRow(*lbGlyphsLeft, fListBoxViewLeft->IndexOfClass(left));
    if (right) SelectRow(*lbGlyphsRight, fListBoxViewRight->IndexOfClass(right));
  }
  RefreshLabels();
  Validate();
}

void TKerningNewPairForm::FillLeft(bool aKeepSelection) {
  FillKernListBox(*lbGlyphsLeft, *fListBoxViewLeft, *fFontContainer, *fFeatureSet, false, *edFilterLeft, *cbKindLeft,
                  *cbGlyphTypeLeft, aKeepSelection);
  // FillKernListBox blocks the list's signals, so the itemSelectionChanged handler does not run
  // and both updates must follow here.
  RefreshLabels();
  Validate();
}

void TKerningNewPairForm::FillRight(bool aKeepSelection) {
  FillKernListBox(*lbGlyphsRight, *fListBoxViewRight, *fFontContainer, *fFeatureSet, false, *edFilterRight,
                  *cbKindRight, *cbGlyphTypeRight, aKeepSelection);
  RefreshLabels();
  Validate();
}

const TKernListBoxItem* TKerningNewPairForm::Selected(const QListWidget& aList, const TKernListBoxView& aView) {
  const int row = aList.currentRow();
  // A row can stay current after the user deselects it, so isSelected is asked too. The range
  // tests come first because item(row) is null outside the list.
  if (row < 0 || row >= aView.Count() || !aList.item(row)->isSelected()) return nullptr;
  return aView[row];
}

const TKernListBoxItem* TKerningNewPairForm::GetLeftSelected() const {
  // Right-to-left pairs swap the lists, substitutions never do. With T selected on the left and o
  // on the right, a right-to-left pair has o first and T second.
  if (!IsSubstitution() && TextDirection == TTextDirection::tdRightToLeft)
    return Selected(*lbGlyphsRight, *fListBoxViewRight);
  return Selected(*lbGlyphsLeft, *fListBoxViewLeft);
}

const TKernListBoxItem* TKerningNewPairForm::GetRightSelected() const {
  if (!IsSubstitution() && TextDirection == TTextDirection::tdRightToLeft)
    return Selected(*lbGlyphsLeft, *fListBoxViewLeft);
  return Selected(*lbGlyphsRight, *fListBoxViewRight);
}

void TKerningNewPairForm::RefreshLabels() {
  if (IsSubstitution()) {
    lblLeft->setText("&Input:");
    lblRight->setText("&Output:");
  } else if (TextDirection == TTextDirection::tdRightToLeft) {
    lblLeft->setText("&Second:");
    lblRight->setText("&First:");
  } else {
    lblLeft->setText("&First:");
    lblRight->setText("&Second:");
  }
  // These captions go by position, not by logical order, so each name stands below the list it was
  // picked from.
  edLeftGlyph->setText(QString::fromStdString(ItemCaption(Selected(*lbGlyphsLeft, *fListBoxViewLeft))));
  edRightGlyph->setText(QString::fromStdString(ItemCaption(Selected(*lbGlyphsRight, *fListBoxViewRight))));
}

bool TKerningNewPairForm::SelectionExists() const {
  // ItemClass gives nullptr for a glyph that has no class in the set yet. No entry can refer to
  // it, so the selection counts as new.
  TGlyphClass* first = ItemClass(*fFeatureSet, GetLeftSelected());
  TGlyphClass* second = ItemClass(*fFeatureSet, GetRightSelected());
  if (!first || !second) return false;
  if (const auto* pairs = dynamic_cast<const TGPOSPairLookupSub*>(fSub)) return pairs->PairExists(first, second);
  if (const auto* simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(fSub)) {
    // The trial rule lives only for this test and is not added to the subtable.
    TGSUBSimpleItem rule(fFeatureSet);
    rule.Input().Add(first);
    rule.Output().Add(second);
    return simple->Items().InputExists(rule);
  }
  return false;
}

void TKerningNewPairForm::Validate() {
  if (!GetLeftSelected() || !GetRightSelected()) {
    btnOK->setEnabled(false);
    lblInformation->clear();
  } else if (SelectionExists()) {
    btnOK->setEnabled(false);
    lblInformation->setText("The current selection already exists.");
  } else {
    btnOK->setEnabled(true);
    lblInformation->clear();
  }
}

void TKerningNewPairForm::Finalize() {
  fSettings.OpenTypeDesignerPairKindFirst = cbKindLeft->currentIndex();
  fSettings.OpenTypeDesignerPairKindSecond = cbKindRight->currentIndex();
  // The filters are stored untrimmed; FillKernListBox trims them at each use.
  fSettings.OpenTypeDesignerPairFilterFirst = edFilterLeft->text().toStdString();
  fSettings.OpenTypeDesignerPairFilterSecond = edFilterRight->text().toStdString();
}

void TKerningNewPairForm::PrepareScreenshot() {
  SelectRow(*lbGlyphsLeft, 58);
  SelectRow(*lbGlyphsRight, 36);
  RefreshLabels();
  btnOK->setFocus();
}

}  // namespace vc
