/*
 * Builds and drives the page that edits kerning pairs: a filterable pair list, a glyph combo per
 * side, and either one kerning field or a grid of eight value fields. User actions go to the pair
 * state inside the window's EditInUpdate, and Refresh later reads the state's change sets and
 * refills just the controls concerned. The list and combo rows carry no data of their own; a row
 * number is an index into fListed, fGlyphsLeft or fGlyphsRight, so widget and vector have to be
 * filled together. In right-to-left lookups the left and right values swap their first and second
 * roles, and that choice runs through the captions, the basic field and the arrow-key steps.
 */
#include "designer/qt/page_pair.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

// Creates the widgets first, then the painter that draws the list, and connects signals last, so
// nothing set during construction reaches a handler while the page is half built. Child widgets
// belong to their Qt parents; the raw pointers kept in the page are for access, not ownership.
TPairPage::TPairPage(TOpenTypeDesignerForm& aForm, TActiveGPOSPairData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("PairPage");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* spPairVisual = new QSplitter(Qt::Horizontal, this);
  spPairVisual->setObjectName("spPairVisual");
  root->addWidget(spPairVisual);

  pnlPairVisualLeft = new QWidget(spPairVisual);
  pnlPairVisualLeft->setObjectName("pnlPairVisualLeft");
  auto* left = new QVBoxLayout(pnlPairVisualLeft);
  left->setContentsMargins(0, 0, 0, 0);
  tbPair = new QToolBar(pnlPairVisualLeft);
  tbPair->setObjectName("tbPair");
  acPairAdd = NamedAction(tbPair, "acPairAdd", "Add...");
  acPairDelete = NamedAction(tbPair, "acPairDelete", "Delete");
  edFilterPair = new QLineEdit(pnlPairVisualLeft);
  edFilterPair->setObjectName("edFilterPair");
  lbKerningPairs = new QListWidget(pnlPairVisualLeft);
  lbKerningPairs->setObjectName("lbKerningPairs");
  // Lets eventFilter see the list's key presses before the list does, which is how the arrow keys
  // change kerning instead of moving or scrolling the list.
  lbKerningPairs->installEventFilter(this);
  left->addWidget(tbPair);
  left->addWidget(edFilterPair);
  left->addWidget(lbKerningPairs, 1);

  auto* right = new QWidget(spPairVisual);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* glyphRow = new QHBoxLayout;
  lblFirstGlyph = NamedLabel(right, "lblFirstGlyph", "&First:");
  cmbPairLeft = new QComboBox(right);
  cmbPairLeft->setObjectName("cmbPairLeft");
  lblSecondGlyph = NamedLabel(right, "lblSecondGlyph", "&Second:");
  cmbPairRight = new QComboBox(right);
  cmbPairRight->setObjectName("cmbPairRight");
  lblFirstGlyph->setBuddy(cmbPairLeft);
  lblSecondGlyph->setBuddy(cmbPairRight);
  glyphRow->addWidget(lblFirstGlyph);
  glyphRow->addWidget(cmbPairLeft, 1);
  glyphRow->addWidget(lblSecondGlyph);
  glyphRow->addWidget(cmbPairRight, 1);
  rightLayout->addLayout(glyphRow);
  pnlPairVisualArea = new QWidget(right);
  pnlPairVisualArea->setObjectName("pnlPairVisualArea");
  auto* area = new QVBoxLayout(pnlPairVisualArea);
  area->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pnlPairVisualArea, 1);

  auto* values = new QWidget(right);
  values->setObjectName("pnlPairValues");
  auto* valuesLayout = new QVBoxLayout(values);
  valuesLayout->setContentsMargins(0, 0, 0, 0);
  lblPairWarning = NamedLabel(values, "lblPairWarning",
                              "If values are set for the second glyph, kerning might not work as expected. See help "
                              "for details.");
  lblPairWarning->setWordWrap(true);
  lblPairWarning->setStyleSheet("color: red");
  lblPairWarning->setVisible(false);
  valuesLayout->addWidget(lblPairWarning);
  auto* buttons = new QHBoxLayout;
  btnPairReset = NamedButton(values, "btnPairReset", "Reset");
  btnPairClear = NamedButton(values, "btnPairClear", "Clear");
  cbPairShowAdvanced = NamedCheckBox(values, "cbPairShowAdvanced", "Show advanced settings");
  buttons->addWidget(btnPairReset);
  buttons->addWidget(btnPairClear);
  buttons->addWidget(cbPairShowAdvanced);
  buttons->addStretch(1);
  valuesLayout->addLayout(buttons);

  pnlPairAdvanced = new QWidget(values);
  pnlPairAdvanced->setObjectName("pnlPairAdvanced");
  auto* grid = new QGridLayout(pnlPairAdvanced);
  grid->setContentsMargins(0, 0, 0, 0);
  lblPairValuesLeft = NamedLabel(pnlPairAdvanced, "lblPairValuesLeft", "First:");
  lblPairValuesRight = NamedLabel(pnlPairAdvanced, "lblPairValuesRight", "Second:");
  grid->addWidget(lblPairValuesLeft, 0, 1);
  grid->addWidget(lblPairValuesRight, 0, 2);
  seLeftXAdvance = NewValueField(pnlPairAdvanced, "seLeftXAdvance");
  seLeftXPlacement = NewValueField(pnlPairAdvanced, "seLeftXPlacement");
  seLeftYAdvance = NewValueField(pnlPairAdvanced, "seLeftYAdvance");
  seLeftYPlacement = NewValueField(pnlPairAdvanced, "seLeftYPlacement");
  seRightXAdvance = NewValueField(pnlPairAdvanced, "seRightXAdvance");
  seRightXPlacement = NewValueField(pnlPairAdvanced, "seRightXPlacement");
  seRightYAdvance = NewValueField(pnlPairAdvanced, "seRightYAdvance");
  seRightYPlacement = NewValueField(pnlPairAdvanced, "seRightYPlacement");
  // Pairs the left and right field of each value so that one loop lays out the grid. The order
  // here is the order on screen and differs from the argument order of SetValueLeftCoord, which
  // takes both advances before both placements.
  const struct {
    const char* Caption;
    QDoubleSpinBox* Left;
    QDoubleSpinBox* Right;
  } rows[] = {{"&XAdvance", seLeftXAdvance, seRightXAdvance},
              {"X&Placement", seLeftXPlacement, seRightXPlacement},
              {"&YAdvance", seLeftYAdvance, seRightYAdvance},
              {"YPlacemen&t", seLeftYPlacement, seRightYPlacement}};
  // Grid row 0 already holds the First and Second headings, so the captions and fields fill rows 1
  // to 4.
  int row = 1;
  for (const auto& r : rows) {
    auto* caption = new QLabel(QString::fromUtf8(r.Caption), pnlPairAdvanced);
    // A label can have one buddy, so the Alt shortcut goes to the left field; the right one is
    // reached by Tab or mouse.
    caption->setBuddy(r.Left);
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.Left, row, 1);
    grid->addWidget(r.Right, row, 2);
    ++row;
  }
  valuesLayout->addWidget(pnlPairAdvanced);
  pnlPairBasic = new QWidget(values);
  pnlPairBasic->setObjectName("pnlPairBasic");
  auto* basic = new QHBoxLayout(pnlPairBasic);
  basic->setContentsMargins(0, 0, 0, 0);
  auto* kerningCaption = new QLabel("&Kerning value", pnlPairBasic);
  seKerning = NewValueField(pnlPairBasic, "seKerning");
  kerningCaption->setBuddy(seKerning);
  basic->addWidget(kerningCaption);
  basic->addWidget(seKerning);
  basic->addStretch(1);
  valuesLayout->addWidget(pnlPairBasic);
  rightLayout->addWidget(values);
  spPairVisual->addWidget(pnlPairVisualLeft);
  spPairVisual->addWidget(right);
  // Index 1 is the right-hand pane, which takes the extra width when the window grows while the
  // pair list keeps its size.
  spPairVisual->setStretchFactor(1, 1);
  spPairVisual->setSizes({220, 500});

  fPainter = std::make_unique<TListBoxGlyphPainterPairGroup>(lbKerningPairs, &fForm.FontContainer(),
                                                              fForm.BaseLayerInstance().Layer());
  fPainter->SetItemHeight(40);
  // Supplies the pair for a row when it is painted. The early return leaves aFound and the other
  // outputs as the caller set them. Painting can happen at any moment, also while a lookup is
  // being switched, and fListed holds plain pointers that must not be handed out then.
  fPainter->OnGetPairGroup = [this](TAbstractGlyphPainter&, int32_t aIndex, TGPOSPair*& aPair, bool& aRightToLeft,
                                    bool& aFound) {
    if (fForm.IsLookupChanging() || !fState.SubTable() || aIndex < 0 ||
        aIndex >= static_cast<int32_t>(fListed.size()))
      return;
    aPair = fListed[static_cast<size_t>(aIndex)];
    aRightToLeft = RightToLeft();
    aFound = true;
  };

  connect(edFilterPair, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
  connect(lbKerningPairs, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(); });
  // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
  // combos in a refresh doesn't start an edit.
  connect(cmbPairLeft, &QComboBox::activated, this, [this](int aIndex) { ComboChosen(true, aIndex); });
  connect(cmbPairRight, &QComboBox::activated, this, [this](int aIndex) { ComboChosen(false, aIndex); });
  // Unlike activated and clicked, valueChanged also fires when code sets a new value. The handlers
  // for these fields and for seKerning therefore begin with the Writable test.
  for (QDoubleSpinBox* field : {seLeftXAdvance, seLeftYAdvance, seLeftXPlacement, seLeftYPlacement, seRightXAdvance,
                                seRightYAdvance, seRightXPlacement, seRightYPlacement})
    connect(field, &QDoubleSpinBox::valueChanged, this, [this] { ApplyKerningPairValues(); });
  connect(seKerning, &QDoubleSpinBox::valueChanged, this, [this] { ApplyKerningPairValuesBasic(); });
  connect(btnPairReset, &QPushButton::clicked, this, [this] {
    if (fState.ValidPair() && fState.ValueLeft() && fState.ValueRight()) fForm.EditInUpdate([this] { fState.ResetValues(); });
  });
  connect(btnPairClear, &QPushButton::clicked, this, [this] {
    if (fState.ValidPair() && fState.ValueLeft() && fState.ValueRight()) fForm.EditInUpdate([this] { fState.ClearValues(); });
  });
  connect(cbPairShowAdvanced, &QCheckBox::clicked, this, [this] { fForm.EditInUpdate([this] { fState.ForceHideSettingsFlag(); }); });
  // This check box belongs to the window, not to the page. Passing this as the context object
  // makes Qt drop the connection when the page is destroyed, so the lambda can't run on a dead
  // page.
  connect(fForm.cbPairPosFormat1, &QCheckBox::clicked, this, [this](bool aChecked) {
    if (fForm.IsViewRefreshing() || !fState.SubTable()) return;
    fForm.EditInUpdate([this, aChecked] { fState.SubTable()->SetPairPosFormat1(aChecked); });
  });
  connect(acPairAdd, &QAction::triggered, this, [this] { AddPair(); });
  connect(acPairDelete, &QAction::triggered, this, [this] { DeletePair(); });
}

// Members are destroyed before the QWidget base deletes its children, so fPainter goes away while
// the list it was given still exists.
TPairPage::~TPairPage() = default;

// Tests Valid before reading the flags, so a state that isn't valid counts as left to right.
bool TPairPage::RightToLeft() const { return fState.Valid() && (fState.GetFlags() & lfRightToLeft) != 0; }

// Tells a user's edit from a value change caused by the program. Without it, a field filled during
// a refresh or an update in progress could be written back to the state as a new edit.
bool TPairPage::Writable() const { return !fForm.IsUpdating() && !fForm.IsViewRefreshing(); }

// Swaps the captions but not the combos: the left combo still edits GlyphLeft, though right to
// left it is captioned Second. The shortcut letters move with the words, so Alt+F then leads to
// the right combo.
void TPairPage::ShowGlyphCaptions(bool aRightToLeft) {
  lblFirstGlyph->setText(aRightToLeft ? "&Second:" : "&First:");
  lblSecondGlyph->setText(aRightToLeft ? "&First:" : "&Second:");
}

// Brings the controls in line with the state, doing just the parts named in its change sets. The
// guard comes first and lives until the function returns, covering the handlers that test
// IsViewRefreshing. The order matters: lists are refilled before a glyph is selected in them, and
// FillList sets the current row that ShowValues may use for its repaint.
void TPairPage::Refresh() {
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  const TPairDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  if (bits.Contains(TPairDataChange::pdcRebuildPairListBox)) FillList();
  if (bits.Contains(TPairDataChange::pdcRebuildPairCombos)) FillCombos();
  if (bits.Contains(TPairDataChange::pdcGlyphLeft)) SelectGlyphItem(*cmbPairLeft, fGlyphsLeft, fState.GlyphLeft());
  if (bits.Contains(TPairDataChange::pdcGlyphRight)) SelectGlyphItem(*cmbPairRight, fGlyphsRight, fState.GlyphRight());
  // Decides how much of the list ShowValues repaints. A change of glyph, of the hidden settings or
  // of the whole edit area repaints all visible rows; a plain value change leaves this false and
  // costs one row.
  const bool wholeList = fState.RequiredUpdatesUI().Contains(TCommonDataChange::cdcRepaintEditArea) ||
                         bits.Contains(TPairDataChange::pdcHideSettings) ||
                         bits.Contains(TPairDataChange::pdcGlyphLeft) || bits.Contains(TPairDataChange::pdcGlyphRight);
  if (wholeList || bits.Contains(TPairDataChange::pdcValueLeft) || bits.Contains(TPairDataChange::pdcValueRight))
    ShowValues(wholeList);
  UpdateActions();
}

// Rebuilds the rows and fListed from the subtable, keeping pairs whose first or second class
// contains the filter glyph, or all pairs when the filter is blank. Signals are blocked because
// clearing and reselecting would otherwise call ListClicked and change the pair in the state.
void TPairPage::FillList() {
  const QSignalBlocker block(lbKerningPairs);
  lbKerningPairs->clear();
  fListed.clear();
  TGPOSPairLookupSub* sub = fState.SubTable();
  if (!sub) return;
  const QString filter = edFilterPair->text().trimmed();
  TGlyphContainer* glyph = FilterGlyph(fForm.FontContainer(), filter);
  // A filter that names no glyph lists nothing.
  if (!filter.isEmpty() && !glyph) return;
  int selected = -1;
  const TGPOSPairList& items = sub->Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TGPOSPair* pair = items[i];
    if (glyph && !((pair->ClassFirst() && pair->ClassFirst()->Glyphs().Contains(glyph)) ||
                   (pair->ClassSecond() && pair->ClassSecond()->Glyphs().Contains(glyph))))
      continue;
    // Read before the push, the size of fListed is the row this pair is about to get. With pairs 0
    // to 3 of which 1 and 3 match the filter, a selected pair 3 gets row 1, not 3.
    if (pair == fState.Pair()) selected = static_cast<int>(fListed.size());
    fListed.push_back(pair);
  }
  // The items are empty because the painter draws them from fListed; they are there to give the
  // list its row count.
  for (size_t i = 0; i < fListed.size(); ++i) lbKerningPairs->addItem(QString());
  // If the state's pair was filtered out, selected is still -1 and the list ends up without a
  // current row, which FilterChanged relies on.
  lbKerningPairs->setCurrentRow(selected);
}

// Without a pair the group is passed as null rather than asked from the state.
void TPairPage::FillCombos() {
  FillGlyphCombo(*cmbPairLeft, fGlyphsLeft, fState.Pair() ? fState.GroupLeft() : nullptr, fState.GlyphLeft());
  FillGlyphCombo(*cmbPairRight, fGlyphsRight, fState.Pair() ? fState.GroupRight() : nullptr, fState.GlyphRight());
}

// Shows the values in one of three ways: all fields zeroed and disabled without a usable pair, the
// eight fields in advanced mode, or the single kerning field. A pair that isn't basic forces the
// advanced panel and hides the check box, since one number can't represent it.
void TPairPage::ShowValues(bool aWholeList) {
  const bool basic = fState.IsBasic();
  const bool advanced = !basic || cbPairShowAdvanced->isChecked();
  cbPairShowAdvanced->setVisible(basic);
  pnlPairAdvanced->setVisible(advanced);
  pnlPairBasic->setVisible(!advanced);
  const bool rtl = RightToLeft();
  // Both masks start from their defaults on each call, so the branches below set just what applies
  // and nothing stays enabled from the pair shown before.
  fMaskLeft = {};
  fMaskRight = {};
  // These arrays follow the argument order of the coordinate setters: XAdvance, YAdvance,
  // XPlacement, YPlacement. The indices 0 to 3 used below depend on it, so a reordering here has
  // to be made there too.
  QDoubleSpinBox* const leftFields[] = {seLeftXAdvance, seLeftYAdvance, seLeftXPlacement, seLeftYPlacement};
  QDoubleSpinBox* const rightFields[] = {seRightXAdvance, seRightYAdvance, seRightXPlacement, seRightYPlacement};
  if (fState.Pair()) {
    lblPairValuesLeft->setText(rtl ? "Second" : "First");
    lblPairValuesRight->setText(rtl ? "First" : "Second");
  }
  TOTGPOSValue* valueLeft = fState.ValueLeft();
  TOTGPOSValue* valueRight = fState.ValueRight();
  if (!fState.ValidPair() || !valueLeft || !valueRight) {
    lblPairWarning->setVisible(false);
    for (QDoubleSpinBox* f : leftFields) ShowValueField(*f, 0, false);
    for (QDoubleSpinBox* f : rightFields) ShowValueField(*f, 0, false);
    ShowValueField(*seKerning, 0, false);
  } else if (advanced) {
    const TOTGPOSValue* const sides[] = {valueLeft, valueRight};
    // Each side is enabled on its own, so one glyph's values can be editable while the other's are
    // shown but locked.
    const bool enabled[] = {fState.IsMasterLeft(), fState.IsMasterRight()};
    for (int side = 0; side < 2; ++side) {
      QDoubleSpinBox* const* fields = side == 0 ? leftFields : rightFields;
      const TOTGPOSValue& v = *sides[side];
      ShowValueField(*fields[0], v.XAdvance(), enabled[side]);
      ShowValueField(*fields[1], v.YAdvance(), enabled[side]);
      ShowValueField(*fields[2], v.XPlacement(), enabled[side]);
      ShowValueField(*fields[3], v.YPlacement(), enabled[side]);
      TKerningValueMask& mask = side == 0 ? fMaskLeft : fMaskRight;
      mask.XAdvance = mask.XPlacement = mask.YPlacement = enabled[side];
    }
    // The formats are asked of the subtable's whole pair list, so the warning can appear even when
    // the selected pair has no values on its right side.
    lblPairWarning->setVisible(fState.SubTable() && fState.SubTable()->Items().GetValueFormatsRight() != 0);
  } else {
    // Right to left, the kerning is held in the right value, the one labelled First. XPlacement is
    // unlocked with XAdvance there because the two carry the same number; left to right it stays
    // out of the mask.
    const bool enabled = rtl ? fState.IsMasterRight() : fState.IsMasterLeft();
    ShowValueField(*seKerning, (rtl ? valueRight : valueLeft)->XAdvance(), enabled);
    TKerningValueMask& mask = rtl ? fMaskRight : fMaskLeft;
    mask.XAdvance = enabled;
    mask.XPlacement = rtl && enabled;
    lblPairWarning->setVisible(false);
  }
  // A value edit changes the selected pair's row only: repainting every
  // row (each glyph drawn super-sampled) would cost a drag step many times
  // the rest of its work.
  QListWidgetItem* current = lbKerningPairs->currentItem();
  if (aWholeList || !current)
    lbKerningPairs->viewport()->update();
  else
    lbKerningPairs->viewport()->update(lbKerningPairs->visualItemRect(current));
  fForm.pbKerningMark->update();
}

// Choosing glyphs and deleting need just a selected pair, while Reset and Clear need a valid one.
// A pair that isn't valid can thus still be changed or removed.
void TPairPage::UpdateActions() {
  const bool selected = fState.Pair() != nullptr;
  cmbPairLeft->setEnabled(selected);
  cmbPairRight->setEnabled(selected);
  btnPairReset->setEnabled(fState.ValidPair());
  btnPairClear->setEnabled(fState.ValidPair());
  acPairAdd->setEnabled(fState.SubTable() != nullptr);
  acPairDelete->setEnabled(selected);
  TGPOSPairLookupSub* sub = fState.SubTable();
  fForm.cbPairPosFormat1->setEnabled(sub != nullptr);
  // Keeps setChecked from sending toggled to listeners on the window's box; this page's own
  // handler uses clicked, which setChecked doesn't emit.
  const QSignalBlocker block(fForm.cbPairPosFormat1);
  fForm.cbPairPosFormat1->setChecked(sub && sub->PairPosFormat1());
}

// Refills the list and keeps the state's pair if it is still listed. If it was filtered out, the
// first remaining pair is selected, or none when the list is empty. FillList and setCurrentRow run
// with signals blocked, so the state has to be told through SetPair explicitly.
void TPairPage::FilterChanged() {
  fForm.EditInUpdate([this] {
    FillList();
    if (lbKerningPairs->currentRow() >= 0) return;
    if (fListed.empty()) {
      fState.SetPair(nullptr);
    } else {
      const QSignalBlocker block(lbKerningPairs);
      lbKerningPairs->setCurrentRow(0);
      fState.SetPair(fListed.front());
    }
  });
}

void TPairPage::ListClicked() {
  if (fForm.IsViewRefreshing()) return;
  const int row = lbKerningPairs->currentRow();
  // The row is -1 when the list has no current item, and it must lie within fListed before it is
  // used as an index.
  if (row < 0 || row >= static_cast<int>(fListed.size())) return;
  fForm.EditInUpdate([this, row] { fState.SetPair(fListed[static_cast<size_t>(row)]); });
}

void TPairPage::ComboChosen(bool aLeft, int aIndex) {
  const std::vector<TGlyphContainer*>& glyphs = aLeft ? fGlyphsLeft : fGlyphsRight;
  if (!fState.Pair() || aIndex < 0 || aIndex >= static_cast<int>(glyphs.size())) return;
  // The glyph is looked up before the update starts, so the edit doesn't depend on the combo
  // vectors, which FillCombos may rebuild.
  TGlyphContainer* glyph = glyphs[static_cast<size_t>(aIndex)];
  fForm.EditInUpdate([this, aLeft, glyph] { aLeft ? fState.SetGlyphLeft(glyph) : fState.SetGlyphRight(glyph); });
}

// A change in one of the eight fields writes all eight, the others carrying the numbers already
// shown. That works as long as ShowValues has filled the fields for the current pair, hence the
// Writable test while they are being filled.
void TPairPage::ApplyKerningPairValues() {
  if (!Writable() || !fState.ValidPair() || !fState.ValueLeft() || !fState.ValueRight()) return;
  fForm.EditInUpdate([this] {
    fState.SetValueLeftCoord(RoundValue(seLeftXAdvance->value()), RoundValue(seLeftYAdvance->value()),
                             RoundValue(seLeftXPlacement->value()), RoundValue(seLeftYPlacement->value()));
    fState.SetValueRightCoord(RoundValue(seRightXAdvance->value()), RoundValue(seRightYAdvance->value()),
                              RoundValue(seRightXPlacement->value()), RoundValue(seRightYPlacement->value()));
  });
}

// Writes the single kerning field to the side that carries the kerning. Entering -50 left to right
// sets the left XAdvance to -50 and keeps its other three values; right to left it sets both
// XAdvance and XPlacement of the right value to -50 and keeps the two Y values.
void TPairPage::ApplyKerningPairValuesBasic() {
  if (!Writable() || !fState.ValidPair() || !fState.ValueLeft() || !fState.ValueRight()) return;
  const int v = RoundValue(seKerning->value());
  fForm.EditInUpdate([this, v] {
    if (RightToLeft()) {
      const TOTGPOSValue& r = *fState.ValueRight();
      fState.SetValueRightCoord(v, r.YAdvance(), v, r.YPlacement());
    } else {
      const TOTGPOSValue& l = *fState.ValueLeft();
      fState.SetValueLeftCoord(v, l.YAdvance(), l.XPlacement(), l.YPlacement());
    }
  });
}

// Adds aStep to the stored kerning rather than to the field, so it works in basic and advanced
// mode alike. Right to left, the new XPlacement is taken from XAdvance and not stepped itself:
// XAdvance -40 and XPlacement 0 with a step of 10 both become -30.
void TPairPage::StepKerning(int aStep) {
  if (!fState.ValidPair() || !fState.ValueLeft() || !fState.ValueRight()) return;
  fForm.EditInUpdate([this, aStep] {
    // Right to left, the kerning is the first glyph's XAdvance and
    // XPlacement together; a step on the second glyph's value would make
    // the subtable leave plain kerning.
    if (RightToLeft()) {
      const TOTGPOSValue& r = *fState.ValueRight();
      const int v = r.XAdvance() + aStep;
      fState.SetValueRightCoord(v, r.YAdvance(), v, r.YPlacement());
    } else {
      const TOTGPOSValue& l = *fState.ValueLeft();
      fState.SetValueLeftCoord(l.XAdvance() + aStep, l.YAdvance(), l.XPlacement(), l.YPlacement());
    }
  });
}

// Asks for two sides in a modal dialog and adds the pair they form. Cancelling returns before a
// class is looked up or a pair is made, and a side that yields no class ends the call as well.
void TPairPage::AddPair() {
  TGPOSPairLookupSub* sub = fState.SubTable();
  if (!sub) return;
  TOpenTypeFeatureSet& set = fForm.FeatureSet();
  TKerningNewPairForm dialog(&fForm, fForm.Settings(), &fForm.FontContainer(), &set, sub);
  dialog.TextDirection =
      fForm.cbRightToLeft->isChecked() ? TTextDirection::tdRightToLeft : TTextDirection::tdLeftToRight;
  dialog.ActiveGPOSPair = &fState;
  dialog.Initialize();
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  TGlyphClass* first = ForceItemClass(set, dialog.GetLeftSelected());
  TGlyphClass* second = ForceItemClass(set, dialog.GetRightSelected());
  if (!first || !second) return;
  // The capture by reference needs EditInUpdate to run the lambda before it returns, as first and
  // second are locals.
  fForm.EditInUpdate([&] {
    auto pair = std::make_unique<TGPOSPair>(&set, first, second);
    TFontMaster* master = fForm.FontContainer().FontMasters().DefaultMaster();
    // Both sides get the default master's layer before the pair is moved into the state, which
    // owns it from then on.
    pair->LayersFirst().AddMaster(master);
    pair->LayersSecond().AddMaster(master);
    fState.AddPair(std::move(pair));
  });
}

void TPairPage::DeletePair() {
  if (!fState.Pair()) return;
  fForm.EditInUpdate([this] { fState.DeletePair(); });
}

// Handles the list's editing keys: Left and Right step the kerning, Insert adds a pair and Delete
// removes the selected one. Returning true stops the list from acting on the key too; other keys
// and objects go on to QWidget.
bool TPairPage::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == lbKerningPairs && aEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right: {
        // Other flags, such as the keypad one that arrow keys can carry, are masked out so that
        // the equality tests below still match.
        const Qt::KeyboardModifiers shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                               Qt::AltModifier | Qt::MetaModifier);
        // The step is 10 without modifiers, 100 with Shift and 1 with Ctrl. The tests want exactly
        // one modifier, so Shift and Ctrl together give 10 again; Ctrl+Left passes -1.
        int step = 10;
        if (shift == Qt::ShiftModifier) step = 100;
        else if (shift == Qt::ControlModifier) step = 1;
        StepKerning(key->key() == Qt::Key_Left ? -step : step);
        return true;
      }
      case Qt::Key_Insert: AddPair(); return true;
      case Qt::Key_Delete: DeletePair(); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(aObject, aEvent);
}

}  // namespace vc
