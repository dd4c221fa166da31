/*
 * Shows one GPOS mark or cursive subtable as two class lists with anchor, glyph and coordinate
 * fields, and turns user actions into changes of the shared fState. A handler checks its
 * conditions, then changes fState inside the form's EditInUpdate; Refresh reads the change bits of
 * fState and updates the widgets those bits name. Lists and combos hold no model pointers: vectors
 * such as fListedFirst and fAnchors map a row to its object, so the two must be filled together.
 * Signal blockers and the IsViewRefreshing test keep a refresh from coming back as an edit.
 */
#include "designer/qt/page_mark.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/qt/anchor_manager_frm.h"
#include "designer/qt/kerning_new_single_frm.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "variation/base_layer.h"

namespace vc {

// aForm and aState are kept by reference and must outlive the page. The order below matters:
// widgets, then the painters that need the lists, then the connections.
TMarkPage::TMarkPage(TOpenTypeDesignerForm& aForm, TActiveGPOSMarkData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("MarkPage");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* spMarkVisual = new QSplitter(Qt::Horizontal, this);
  spMarkVisual->setObjectName("spMarkVisual");
  root->addWidget(spMarkVisual);

  pnlMarkVisualLeft = new QWidget(spMarkVisual);
  pnlMarkVisualLeft->setObjectName("pnlMarkVisualLeft");
  auto* halves = new QHBoxLayout(pnlMarkVisualLeft);
  halves->setContentsMargins(0, 0, 0, 0);
  // Builds one side. aFirst picks the object names and, at the end, which members receive the
  // pointers, so both calls have to come before the painters and connections that use those
  // members.
  const auto half = [&](bool aFirst) {
    auto* panel = new QWidget(pnlMarkVisualLeft);
    panel->setObjectName(aFirst ? "pnlMarkVisualLeftFirst" : "pnlMarkVisualLeftSecond");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = NamedLabel(panel, aFirst ? "lblMarkGroupFirst" : "lblMarkGroupSecond", aFirst ? "Base" : "Mark");
    auto* bar = new QToolBar(panel);
    bar->setObjectName(aFirst ? "tbMarkFirst" : "tbMarkSecond");
    QAction* add = NamedAction(bar, aFirst ? "acMarkAddFirst" : "acMarkAddSecond", "Add...");
    QAction* del = NamedAction(bar, aFirst ? "acMarkDeleteFirst" : "acMarkDeleteSecond", "Delete");
    QAction* edit = new QAction("Edit Class", panel);
    edit->setObjectName(aFirst ? "acMarkClassEditFirst" : "acMarkClassEditSecond");
    panel->addAction(edit);
    auto* list = new QListWidget(panel);
    list->setObjectName(aFirst ? "lbKerningMarkLeft" : "lbKerningMarkRight");
    // Sends the list's key presses through eventFilter, which gives Insert and Delete their
    // meaning.
    list->installEventFilter(this);
    layout->addWidget(caption);
    layout->addWidget(bar);
    layout->addWidget(list, 1);
    // The two halves share the width equally.
    panel->setMinimumWidth(60);
    halves->addWidget(panel, 1);
    (aFirst ? pnlMarkVisualLeftFirst : pnlMarkVisualLeftSecond) = panel;
    (aFirst ? lblMarkGroupFirst : lblMarkGroupSecond) = caption;
    (aFirst ? acMarkAddFirst : acMarkAddSecond) = add;
    (aFirst ? acMarkDeleteFirst : acMarkDeleteSecond) = del;
    (aFirst ? acMarkClassEditFirst : acMarkClassEditSecond) = edit;
    (aFirst ? lbKerningMarkLeft : lbKerningMarkRight) = list;
  };
  half(true);
  half(false);

  auto* right = new QWidget(spMarkVisual);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* anchorRow = new QHBoxLayout;
  lblAnchor = NamedLabel(right, "lblAnchor", "Anchor:");
  cmbAnchor = new QComboBox(right);
  cmbAnchor->setObjectName("cmbAnchor");
  spbAnchorManager = NamedButton(right, "spbAnchorManager", "...");
  spbAnchorManager->setToolTip("Anchor manager");
  btnMarkPrev = NamedButton(right, "btnMarkPrev", "< Prev");
  btnMarkNext = NamedButton(right, "btnMarkNext", "Next >");
  anchorRow->addWidget(lblAnchor);
  anchorRow->addWidget(cmbAnchor, 1);
  anchorRow->addWidget(spbAnchorManager);
  anchorRow->addStretch(1);
  anchorRow->addWidget(btnMarkPrev);
  anchorRow->addWidget(btnMarkNext);
  rightLayout->addLayout(anchorRow);
  auto* glyphRow = new QHBoxLayout;
  lblMarkFirst = NamedLabel(right, "lblMarkFirst", "Base");
  cmbMarkLeft = new QComboBox(right);
  cmbMarkLeft->setObjectName("cmbMarkLeft");
  lblMarkSecond = NamedLabel(right, "lblMarkSecond", "Mark");
  cmbMarkRight = new QComboBox(right);
  cmbMarkRight->setObjectName("cmbMarkRight");
  glyphRow->addWidget(lblMarkFirst);
  glyphRow->addWidget(cmbMarkLeft, 1);
  glyphRow->addWidget(lblMarkSecond);
  glyphRow->addWidget(cmbMarkRight, 1);
  rightLayout->addLayout(glyphRow);
  pnlMarkVisualArea = new QWidget(right);
  pnlMarkVisualArea->setObjectName("pnlMarkVisualArea");
  auto* area = new QVBoxLayout(pnlMarkVisualArea);
  area->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pnlMarkVisualArea, 1);

  auto* values = new QWidget(right);
  values->setObjectName("pnlMarkValues");
  auto* grid = new QGridLayout(values);
  grid->setContentsMargins(0, 0, 0, 0);
  lblMarkValuesFirst = NamedLabel(values, "lblMarkValuesFirst", "Base");
  lblMarkValuesSecond = NamedLabel(values, "lblMarkValuesSecond", "Mark");
  grid->addWidget(lblMarkValuesFirst, 0, 1);
  grid->addWidget(lblMarkValuesSecond, 0, 2);
  seMarkLeftX = NewValueField(values, "seMarkLeftX");
  seMarkLeftY = NewValueField(values, "seMarkLeftY");
  seMarkRightX = NewValueField(values, "seMarkRightX");
  seMarkRightY = NewValueField(values, "seMarkRightY");
  grid->addWidget(new QLabel("X", values), 1, 0);
  grid->addWidget(seMarkLeftX, 1, 1);
  grid->addWidget(seMarkRightX, 1, 2);
  grid->addWidget(new QLabel("Y", values), 2, 0);
  grid->addWidget(seMarkLeftY, 2, 1);
  grid->addWidget(seMarkRightY, 2, 2);
  cbAnchorFirstNULL = NamedCheckBox(values, "cbAnchorFirstNULL", "NULL");
  cbAnchorSecondNULL = NamedCheckBox(values, "cbAnchorSecondNULL", "NULL");
  cbAnchorFirstLock = NamedCheckBox(values, "cbAnchorFirstLock", "Lock");
  cbAnchorSecondLock = NamedCheckBox(values, "cbAnchorSecondLock", "Lock");
  // The second side starts locked and the first doesn't. LockFirst and LockSecond read the boxes
  // directly, so the page keeps no second copy of this state.
  cbAnchorSecondLock->setChecked(true);
  btnMarkSameFirst = NamedButton(values, "btnMarkSameFirst", "All Same");
  btnMarkSecond = NamedButton(values, "btnMarkSecond", "All Same");
  grid->addWidget(cbAnchorFirstNULL, 3, 1);
  grid->addWidget(cbAnchorSecondNULL, 3, 2);
  grid->addWidget(cbAnchorFirstLock, 4, 1);
  grid->addWidget(cbAnchorSecondLock, 4, 2);
  grid->addWidget(btnMarkSameFirst, 5, 1);
  grid->addWidget(btnMarkSecond, 5, 2);
  btnMarkReset = NamedButton(values, "btnMarkReset", "Reset");
  btnMarkClear = NamedButton(values, "btnMarkClear", "Clear");
  grid->addWidget(btnMarkReset, 1, 3);
  grid->addWidget(btnMarkClear, 2, 3);
  lblMarkCompIndex = NamedLabel(values, "lblMarkCompIndex", "Index:");
  cmbMarkCompIndex = new QComboBox(values);
  cmbMarkCompIndex->setObjectName("cmbMarkCompIndex");
  grid->addWidget(lblMarkCompIndex, 3, 3);
  grid->addWidget(cmbMarkCompIndex, 3, 4);
  grid->setColumnStretch(5, 1);
  rightLayout->addWidget(values);
  spMarkVisual->addWidget(pnlMarkVisualLeft);
  spMarkVisual->addWidget(right);
  // Gives the right side the added width when the window grows, while the class lists stay near
  // their starting 300 of 720.
  spMarkVisual->setStretchFactor(1, 1);
  spMarkVisual->setSizes({300, 420});

  // aListed is one of the member vectors, held by reference, so rows painted after FillLists show
  // the new classes without setting the painter up again.
  const auto painter = [this](QListWidget* aList, const std::vector<TGlyphClass*>& aListed) {
    auto p = std::make_unique<TListBoxGlyphPainterSingleGroup>(aList, &fForm.FontContainer(),
                                                               fForm.BaseLayerInstance().Layer());
    p->SetItemHeight(40);
    p->OnGetSingleGroup = [this, &aListed](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClass*& aGroup,
                                           bool& aFound) {
      // Returns with aGroup and aFound as the caller left them while the lookup changes, without a
      // subtable, or for a row with no entry in aListed.
      if (fForm.IsLookupChanging() || !fState.SubTable() || aIndex < 0 ||
          aIndex >= static_cast<int32_t>(aListed.size()))
        return;
      aGroup = aListed[static_cast<size_t>(aIndex)];
      aFound = true;
    };
    return p;
  };
  fPainterFirst = painter(lbKerningMarkLeft, fListedFirst);
  fPainterSecond = painter(lbKerningMarkRight, fListedSecond);

  // currentRowChanged also fires when code moves the row, so SelectListed blocks it and
  // ListClicked tests for a refresh. The combos use activated, which comes from the user alone.
  connect(lbKerningMarkLeft, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(true); });
  connect(lbKerningMarkRight, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(false); });
  connect(cmbAnchor, &QComboBox::activated, this, [this](int aIndex) {
    // Refresh hides this combo for cursive lookups and UpdateActions disables it without a right
    // group; the test keeps to the same rules.
    if (aIndex < 0 || aIndex >= static_cast<int>(fAnchors.size()) || !fState.GroupRight() || fState.IsCursive())
      return;
    TAnchorClass* anchor = fAnchors[static_cast<size_t>(aIndex)];
    fForm.EditInUpdate([this, anchor] { fState.ChangeAnchor(anchor); });
  });
  connect(cmbMarkCompIndex, &QComboBox::activated, this, [this](int aIndex) {
    if (aIndex < 0 || !fState.GlyphLeft()) return;
    // The items count from 1 but the state from 0: choosing the item 2 passes on index 1.
    fForm.EditInUpdate([this, aIndex] { fState.SetComponentIndex(aIndex); });
  });
  const auto glyphChosen = [this](bool aLeft, int aIndex) {
    const std::vector<TGlyphContainer*>& glyphs = aLeft ? fGlyphsLeft : fGlyphsRight;
    if (aIndex < 0 || aIndex >= static_cast<int>(glyphs.size())) return;
    // The pointer is taken out before the edit starts, so the lambda doesn't depend on the vector,
    // which a refresh may fill anew.
    TGlyphContainer* glyph = glyphs[static_cast<size_t>(aIndex)];
    fForm.EditInUpdate([this, aLeft, glyph] { aLeft ? fState.SetGlyphLeft(glyph) : fState.SetGlyphRight(glyph); });
  };
  connect(cmbMarkLeft, &QComboBox::activated, this, [glyphChosen](int aIndex) { glyphChosen(true, aIndex); });
  connect(cmbMarkRight, &QComboBox::activated, this, [glyphChosen](int aIndex) { glyphChosen(false, aIndex); });
  // valueChanged fires for values set by code too; ApplyKerningMarkValues drops those that come
  // during an update or a refresh.
  for (QDoubleSpinBox* field : {seMarkLeftX, seMarkLeftY, seMarkRightX, seMarkRightY})
    connect(field, &QDoubleSpinBox::valueChanged, this, [this] { ApplyKerningMarkValues(); });
  for (QCheckBox* box : {cbAnchorFirstNULL, cbAnchorSecondNULL})
    connect(box, &QCheckBox::clicked, this, [this] { ApplyKerningMarkValues(); });
  // A lock is no edit of the data, so it goes to the form as a flag change and not through
  // EditInUpdate.
  for (QCheckBox* box : {cbAnchorFirstLock, cbAnchorSecondLock})
    connect(box, &QCheckBox::clicked, this, [this] { fForm.CheckBoxFlagChanged(); });
  connect(btnMarkSameFirst, &QPushButton::clicked, this, [this] { SameValues(true); });
  connect(btnMarkSecond, &QPushButton::clicked, this, [this] { SameValues(false); });
  // This handler and the three after it repeat the conditions UpdateActions uses for enabling
  // their buttons, so the two places have to be changed together.
  connect(btnMarkPrev, &QPushButton::clicked, this, [this] {
    if (fState.GroupLeft() && fState.GroupRight()) fForm.EditInUpdate([this] { fState.SelectPrevious(); });
  });
  connect(btnMarkNext, &QPushButton::clicked, this, [this] {
    if (fState.GroupLeft() && fState.GroupRight()) fForm.EditInUpdate([this] { fState.SelectNext(); });
  });
  connect(btnMarkReset, &QPushButton::clicked, this, [this] {
    if (fState.ValueLeft() && fState.ValueRight()) fForm.EditInUpdate([this] { fState.ResetValues(); });
  });
  connect(btnMarkClear, &QPushButton::clicked, this, [this] {
    if (fState.ValueLeft() && fState.ValueRight()) fForm.EditInUpdate([this] { fState.ClearValues(); });
  });
  connect(spbAnchorManager, &QPushButton::clicked, this, [this] { OpenAnchorManager(); });
  connect(acMarkAddFirst, &QAction::triggered, this, [this] { AddClass(true); });
  connect(acMarkAddSecond, &QAction::triggered, this, [this] { AddClass(false); });
  connect(acMarkDeleteFirst, &QAction::triggered, this, [this] { DeleteClass(true); });
  connect(acMarkDeleteSecond, &QAction::triggered, this, [this] { DeleteClass(false); });
  connect(acMarkClassEditFirst, &QAction::triggered, this, [this] { EditClass(true); });
  connect(acMarkClassEditSecond, &QAction::triggered, this, [this] { EditClass(false); });
}

// Defined here, where the painter class is complete; a unique_ptr to a merely declared class can't
// be destroyed.
TMarkPage::~TMarkPage() = default;

bool TMarkPage::LockFirst() const { return cbAnchorFirstLock->isChecked(); }
bool TMarkPage::LockSecond() const { return cbAnchorSecondLock->isChecked(); }

void TMarkPage::ShowCaptions(TLookupKind aKind) {
  // Kept for AddClass, which picks its glyph filter by lookup kind, so a change of kind must come
  // through here.
  fKind = aKind;
  const TMarkPageCaptions captions = MarkPageCaptions(aKind);
  lblMarkGroupFirst->setText(QString::fromStdString(captions.GroupFirst));
  lblMarkValuesFirst->setText(QString::fromStdString(captions.GroupFirst));
  lblMarkGroupSecond->setText(QString::fromStdString(captions.GroupSecond));
  lblMarkValuesSecond->setText(QString::fromStdString(captions.GroupSecond));
  lblMarkFirst->setText(QString::fromStdString(captions.BoxFirst));
  lblMarkSecond->setText(QString::fromStdString(captions.BoxSecond));
  lblMarkCompIndex->setVisible(captions.ComponentIndex);
  cmbMarkCompIndex->setVisible(captions.ComponentIndex);
}

void TMarkPage::Refresh() {
  // Must live until the end of the method: while it does, IsViewRefreshing makes ListClicked and
  // ApplyKerningMarkValues ignore the signals of widgets set below.
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  const TMarkDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  using M = TMarkDataChange;
  // The rebuild bits come before the selection bits further down: the selecting calls search the
  // vectors that the rebuilds fill, and would otherwise look in the old ones.
  if (bits.Contains(M::mdcRebuildMarkListBox)) FillLists();
  if (bits.Contains(M::mdcRebuildAnchorCombo)) FillAnchors();
  if (bits.Contains(M::mdcRebuildMarkComboLeft)) {
    FillGlyphCombo(*cmbMarkLeft, fGlyphsLeft, fState.GroupLeft(), nullptr);
    const QSignalBlocker block(cmbMarkLeft);
    // A default only: if the left glyph changed as well, SelectGlyphItem below moves the combo to
    // it.
    if (!fGlyphsLeft.empty()) cmbMarkLeft->setCurrentIndex(0);
  }
  if (bits.Contains(M::mdcRebuildComponentIndex)) {
    const QSignalBlocker block(cmbMarkCompIndex);
    cmbMarkCompIndex->clear();
    for (int i = 1; i <= fState.ComponentCount(); ++i) cmbMarkCompIndex->addItem(QString::number(i));
    // The combo has ComponentCount items, so valid indexes end one below it. With three
    // components, index 2 selects the item 3, and index 3 gives -1, an empty choice.
    cmbMarkCompIndex->setCurrentIndex(fState.ComponentIndex() < cmbMarkCompIndex->count() ? fState.ComponentIndex()
                                                                                            : -1);
  }
  if (bits.Contains(M::mdcRebuildMarkComboRight)) {
    FillGlyphCombo(*cmbMarkRight, fGlyphsRight, fState.GroupRight(), nullptr);
    const QSignalBlocker block(cmbMarkRight);
    if (!fGlyphsRight.empty()) cmbMarkRight->setCurrentIndex(0);
  }
  if (bits.Contains(M::mdcAnchor)) SelectAnchor();
  if (bits.Contains(M::mdcGlyphLeft)) SelectGlyphItem(*cmbMarkLeft, fGlyphsLeft, fState.GlyphLeft());
  if (bits.Contains(M::mdcGlyphRight)) SelectGlyphItem(*cmbMarkRight, fGlyphsRight, fState.GlyphRight());
  if (bits.Contains(M::mdcGroupLeft)) SelectListed(*lbKerningMarkLeft, fListedFirst, fState.GroupLeft());
  if (bits.Contains(M::mdcGroupRight)) SelectListed(*lbKerningMarkRight, fListedSecond, fState.GroupRight());
  // Coordinates, NULL boxes and the repaint depend on the glyphs and values of both sides, so any
  // one of these bits is enough to show both sides again.
  if (fState.RequiredUpdatesUI().Contains(TCommonDataChange::cdcRepaintEditArea) || bits.Contains(M::mdcGlyphLeft) ||
      bits.Contains(M::mdcValueLeft) || bits.Contains(M::mdcGlyphRight) || bits.Contains(M::mdcValueRight))
    ShowSides();
  const bool cursive = fState.IsCursive();
  lblAnchor->setVisible(!cursive);
  cmbAnchor->setVisible(!cursive);
  spbAnchorManager->setVisible(!cursive);
  // Runs on each refresh whatever the bits say, because enabling depends on groups and values that
  // several of them can change.
  UpdateActions();
}

void TMarkPage::SelectListed(QListWidget& aList, const std::vector<TGlyphClass*>& aListed, TGlyphClass* aClass) {
  // Without the blocker setCurrentRow would call ListClicked, which takes a row change for a
  // user's choice.
  const QSignalBlocker block(&aList);
  int row = -1;
  // The search runs to the end, so the last match counts if a class is listed twice. No match
  // leaves -1, which clears the current row.
  for (size_t i = 0; i < aListed.size(); ++i)
    if (aListed[i] == aClass) row = static_cast<int>(i);
  aList.setCurrentRow(row);
}

void TMarkPage::FillLists() {
  const auto fill = [](QListWidget& aList, std::vector<TGlyphClass*>& aListed, const TGlyphClassReferenceList* aFrom) {
    // clear would report a row change; blocked, it can't reach ListClicked with the list and
    // aListed out of step.
    const QSignalBlocker block(&aList);
    aList.clear();
    aListed.clear();
    if (aFrom)
      for (TGlyphClass* c : *aFrom) aListed.push_back(c);
    // The items are blank: they only give the list its rows, and the painter draws each one from
    // the entry of aListed with the same index.
    for (size_t i = 0; i < aListed.size(); ++i) aList.addItem(QString());
  };
  TGPOSXXXLookupSub* sub = fState.SubTable();
  fill(*lbKerningMarkLeft, fListedFirst, sub ? &sub->Bases() : nullptr);
  fill(*lbKerningMarkRight, fListedSecond, sub ? &sub->Marks() : nullptr);
  SelectListed(*lbKerningMarkLeft, fListedFirst, fState.GroupLeft());
  SelectListed(*lbKerningMarkRight, fListedSecond, fState.GroupRight());
}

void TMarkPage::FillAnchors() {
  const QSignalBlocker block(cmbAnchor);
  cmbAnchor->clear();
  fAnchors.clear();
  if (TAnchorClassList* classes = fState.AnchorClasses())
    for (int i = 0; i < classes->Count(); ++i) {
      // Pushed together with the combo's item, so that item i names fAnchors[i], as SelectAnchor
      // and the activated handler assume.
      fAnchors.push_back(classes->Items(i));
      cmbAnchor->addItem(QString::fromStdString(classes->Items(i)->Name()));
    }
  // The blocker in SelectAnchor restores the blocked state it found, so the combo's signals stay
  // blocked until this method ends.
  SelectAnchor();
}

void TMarkPage::SelectAnchor() {
  const QSignalBlocker block(cmbAnchor);
  int row = -1;
  for (size_t i = 0; i < fAnchors.size(); ++i)
    if (fAnchors[i] == fState.AnchorClass()) row = static_cast<int>(i);
  cmbAnchor->setCurrentIndex(row);
}

void TMarkPage::ShowSides() {
  TBaseLayer* layer = fForm.BaseLayerInstance().Layer();
  const bool atMaster = layer && layer->IsMaster();
  // Fills one side and returns true when it has an anchor whose layer lies on a master; the result
  // decides fAnchorsEditable.
  const auto side = [atMaster](TOTGPOSAnchor* aAnchor, TVarAnchorLayerMaster* aLayer, QCheckBox& aNull,
                               QDoubleSpinBox& aX, QDoubleSpinBox& aY) {
    const QSignalBlocker block(&aNull);
    aNull.setEnabled(atMaster);
    if (TOTGPOSAnchor::IsSet(aAnchor)) {
      // own is true when the anchor's layer sits on a master. Otherwise the coordinates are still
      // shown, but NULL is checked and ShowValueField gets false, the same as for a missing
      // anchor.
      const bool own = aLayer && aLayer->BaseLayer() && aLayer->BaseLayer()->IsMaster();
      aNull.setChecked(!own);
      ShowValueField(aX, aAnchor->XCoord(), own);
      ShowValueField(aY, aAnchor->YCoord(), own);
      return own;
    }
    aNull.setChecked(true);
    ShowValueField(aX, 0, false);
    ShowValueField(aY, 0, false);
    return false;
  };
  // Each side goes into its own variable first. Writing side(...) && side(...) would skip the
  // second side's widgets whenever the first returned false.
  const bool left = side(fState.ValueLeft(), fState.AnchorLayerLeft(), *cbAnchorFirstNULL, *seMarkLeftX, *seMarkLeftY);
  const bool right =
      side(fState.ValueRight(), fState.AnchorLayerRight(), *cbAnchorSecondNULL, *seMarkRightX, *seMarkRightY);
  fAnchorsEditable = left && right;
  cmbMarkCompIndex->setEnabled(fState.GlyphLeft() != nullptr);
  lbKerningMarkLeft->viewport()->update();
  lbKerningMarkRight->viewport()->update();
  fForm.pbKerningMark->update();
}

void TMarkPage::UpdateActions() {
  TGlyphClass* first = fState.GroupLeft();
  TGlyphClass* second = fState.GroupRight();
  cmbMarkLeft->setEnabled(first != nullptr);
  acMarkDeleteFirst->setEnabled(first != nullptr);
  // A single class isn't opened in the class manager; EditClass makes the same test.
  acMarkClassEditFirst->setEnabled(first && !first->IsSingleClass());
  cmbMarkRight->setEnabled(second != nullptr);
  acMarkDeleteSecond->setEnabled(second != nullptr);
  acMarkClassEditSecond->setEnabled(second && !second->IsSingleClass());
  cmbAnchor->setEnabled(second != nullptr);
  btnMarkPrev->setEnabled(first && second);
  btnMarkNext->setEnabled(first && second);
  // Clear and Reset act on both sides and need both values; the All Same buttons act on one side
  // and need only that one.
  const bool both = fState.ValueLeft() && fState.ValueRight();
  btnMarkClear->setEnabled(both);
  btnMarkReset->setEnabled(both);
  btnMarkSameFirst->setEnabled(fState.ValueLeft() != nullptr);
  btnMarkSecond->setEnabled(fState.ValueRight() != nullptr);
}

void TMarkPage::ListClicked(bool aFirst) {
  // A refresh moves rows too; acting on that would write the state back into itself.
  if (fForm.IsViewRefreshing()) return;
  QListWidget& list = aFirst ? *lbKerningMarkLeft : *lbKerningMarkRight;
  const std::vector<TGlyphClass*>& listed = aFirst ? fListedFirst : fListedSecond;
  const int row = list.currentRow();
  // currentRow is -1 when nothing is current, as after the list is cleared.
  if (row < 0 || row >= static_cast<int>(listed.size())) return;
  TGlyphClass* glyphClass = listed[static_cast<size_t>(row)];
  fForm.EditInUpdate(
      [this, aFirst, glyphClass] { aFirst ? fState.SetGroupLeft(glyphClass) : fState.SetGroupRight(glyphClass); });
}

void TMarkPage::ApplyKerningMarkValues() {
  if (fForm.IsUpdating() || fForm.IsViewRefreshing()) return;
  if (!fState.GlyphLeft() && !fState.GlyphRight()) return;
  // Both sides are written in one edit, even if a single field changed. A side without a glyph is
  // passed over, and a checked NULL box wins over the numbers in the fields.
  fForm.EditInUpdate([this] {
    if (fState.GlyphLeft()) {
      if (cbAnchorFirstNULL->isChecked()) fState.AnchorFirstAsNull();
      else fState.SetValueLeftCoord(RoundValue(seMarkLeftX->value()), RoundValue(seMarkLeftY->value()));
    }
    if (fState.GlyphRight()) {
      if (cbAnchorSecondNULL->isChecked()) fState.AnchorSecondAsNull();
      else fState.SetValueRightCoord(RoundValue(seMarkRightX->value()), RoundValue(seMarkRightY->value()));
    }
  });
}

void TMarkPage::SameValues(bool aFirst) {
  if (!(aFirst ? fState.ValueLeft() : fState.ValueRight())) return;
  // The question comes before EditInUpdate, so an answer other than Yes starts no edit.
  if (MessageDlgTranslated(aFirst ? "Are you sure you want to set all values for the first items?"
                                  : "Are you sure you want to set all values for the second items?",
                           TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  fForm.EditInUpdate([this, aFirst] { aFirst ? fState.SameFirst() : fState.SameSecond(); });
}

void TMarkPage::AddClass(bool aFirst) {
  TGPOSXXXLookupSub* sub = fState.SubTable();
  if (!sub) return;
  TOpenTypeFeatureSet& set = fForm.FeatureSet();
  TKerningNewSingleForm dialog(&fForm, fForm.Settings(), &fForm.FontContainer(), &set);
  // Base glyphs are the default. The first side takes marks for mark-to-mark and ligatures for
  // mark-to-ligature; the second takes marks except for cursive, where both sides keep the base
  // filter.
  TFilterGlyphType filter = TFilterGlyphType::fgtBase;
  if (aFirst) {
    if (fKind == lkGPOSMarkToMark) filter = TFilterGlyphType::fgtMark;
    else if (fKind == lkGPOSMarkToLigature) filter = TFilterGlyphType::fgtLigature;
    // Just one of fSubBase and fSubMark is set, so the dialog gets the subtable under the side it
    // adds to.
    dialog.fSubBase = sub;
  } else {
    if (fKind != lkGPOSCursive) filter = TFilterGlyphType::fgtMark;
    dialog.fSubMark = sub;
  }
  dialog.SetGlyphType(filter);
  dialog.Initialize(TKerningNewSingleFormStyle::knsfItemSelect, false, false);
  if (TGlyphClass* current = aFirst ? fState.GroupLeft() : fState.GroupRight()) dialog.SetSelected(current);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  // ForceItemClass turns the choice into a class of the set; nullptr means there is no class to
  // add, so no edit starts.
  TGlyphClass* glyphClass = ForceItemClass(set, dialog.GetSelected());
  if (!glyphClass) return;
  fForm.EditInUpdate([this, aFirst, glyphClass] { aFirst ? fState.AddBase(glyphClass) : fState.AddMark(glyphClass); });
}

void TMarkPage::DeleteClass(bool aFirst) {
  if (!(aFirst ? fState.GroupLeft() : fState.GroupRight())) return;
  fForm.EditInUpdate([this, aFirst] { aFirst ? fState.DeleteBase() : fState.DeleteMark(); });
}

void TMarkPage::EditClass(bool aFirst) {
  TGlyphClass* glyphClass = aFirst ? fState.GroupLeft() : fState.GroupRight();
  if (!glyphClass || glyphClass->IsSingleClass()) return;
  fForm.OpenClassManager(glyphClass);
}

void TMarkPage::OpenAnchorManager() {
  // The manager edits a copy; OK hands the copy's content to the working
  // set, Cancel drops it.
  TOpenTypeFeatureSet copy(fForm.FeatureSet().FontContainer());
  copy.AssignVL14(fForm.FeatureSet());
  // Declared after copy, whose address it gets, so that it is destroyed first.
  TAnchorManagerForm manager(nullptr);
  manager.Initialize(&copy);
  if (manager.exec() != QDialog::Accepted) return;
  manager.Finalize();
  // The lambda refers to the local copy, so ReplaceSetContent has to run it before this method
  // returns.
  fForm.ReplaceSetContent([this, &copy] { fForm.FeatureSet().AssignVL14(copy); });
}

// Insert and Delete work on the side whose list has the focus. Returning true stops the list from
// handling the key itself; other events go on to the base class. AddClass and DeleteClass check
// for themselves that there is something to act on.
bool TMarkPage::eventFilter(QObject* aObject, QEvent* aEvent) {
  if ((aObject == lbKerningMarkLeft || aObject == lbKerningMarkRight) && aEvent->type() == QEvent::KeyPress) {
    const bool first = aObject == lbKerningMarkLeft;
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Insert) {
      AddClass(first);
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteClass(first);
      return true;
    }
  }
  return QWidget::eventFilter(aObject, aEvent);
}

}  // namespace vc
