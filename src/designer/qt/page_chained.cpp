/*
 * Shows one chained context subtable through list panels and turns clicks into changes of the
 * shared state object. Control runs in a circle: a control's signal calls a setter of fState
 * inside the form's EditInUpdate, and Refresh later copies the state back into the controls.
 * Filling is kept apart from user input by signal blockers and the form's view refresh check, so a
 * refill does not come back as an edit. The panels keep plain pointers to classes and lookups that
 * match their rows, and these hold until the next fill. Rule lists need a selected rule, while
 * exclusion lists need just a subtable.
 */
#include "designer/qt/page_chained.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "designer/opentypedesigner_common_activechain.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/rule_manager.h"
#include "designer/qt/select_lookup_table_frm.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

// ---------------------------------------------------------------- list panels

TContextListPanel::TContextListPanel(TOpenTypeDesignerForm& aForm, QWidget* aParent, const char* aCaption,
                                     const TNames& aNames, bool aClasses)
    : QWidget(aParent), fForm(aForm) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Caption = new QLabel(QString::fromUtf8(aCaption), this);
  Bar = new QToolBar(this);
  Add = NamedAction(Bar, aNames.Add, "Add...");
  Delete = NamedAction(Bar, aNames.Delete, "Delete");
  // The exclusion panels pass no names for moving, so MoveUp and MoveDown stay nullptr there and
  // have to be tested before use.
  if (aNames.MoveUp) MoveUp = NamedAction(Bar, aNames.MoveUp, "Move Up");
  if (aNames.MoveDown) MoveDown = NamedAction(Bar, aNames.MoveDown, "Move Down");
  List = new QListWidget(this);
  List->setObjectName(QString::fromLatin1(aNames.List));
  Caption->setBuddy(List);
  layout->addWidget(Caption);
  layout->addWidget(Bar);
  layout->addWidget(List, 1);
  // A class panel's rows carry no text; the painter draws them from the class this callback
  // returns. A panel of lookups has no painter and shows its item texts.
  if (aClasses) {
    fPainter = std::make_unique<TListBoxGlyphPainterSingleGroup>(List, &fForm.FontContainer(),
                                                                  fForm.BaseLayerInstance().Layer());
    fPainter->SetItemHeight(40);
    fPainter->OnGetSingleGroup = [this](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClass*& aGroup, bool& aFound) {
      // fClasses holds pointers taken at the last fill, so no row is resolved while the form is
      // changing its lookup. The early return leaves aGroup and aFound as the painter passed them
      // in.
      if (fForm.IsLookupChanging() || aIndex < 0 || aIndex >= static_cast<int32_t>(fClasses.size())) return;
      aGroup = fClasses[static_cast<size_t>(aIndex)];
      aFound = aGroup != nullptr;
    };
  }
  // Qt reports row -1 when the selection goes away, and that is passed on too, so a receiver of
  // OnSelect must accept -1. OnSelect may also be unset, as it is until the page's constructor
  // assigns it.
  connect(List, &QListWidget::currentRowChanged, this, [this](int aRow) {
    if (!fForm.IsViewRefreshing() && OnSelect) OnSelect(aRow);
  });
}

// Defined here and not in the header because the unique_ptr needs the painter's complete type to
// delete it, and the header just declares that class.
TContextListPanel::~TContextListPanel() = default;

// Refills the rows and fClasses together so that row i stands for fClasses[i]. Reversed, a stored
// list A, B, C gives the rows C, B, A: row 0 reads index 3 - 1 - 0 = 2. The panel does not own the
// classes.
void TContextListPanel::ShowClasses(const TGlyphClassReferenceList* aList, bool aReversed, int aSelected) {
  const QSignalBlocker block(List);
  List->clear();
  fClasses.clear();
  if (aList) {
    for (int32_t i = 0; i < aList->Count(); ++i) fClasses.push_back((*aList)[aReversed ? aList->Count() - 1 - i : i]);
    // The empty items are added after fClasses is complete, so a row that gets painted already has
    // its class.
    for (size_t i = 0; i < fClasses.size(); ++i) List->addItem(QString());
  }
  // An index outside the rows, for example 3 with three rows, clears the selection instead of
  // keeping a stale one. This still runs under the blocker, so OnSelect is not called.
  List->setCurrentRow(aSelected >= 0 && aSelected < List->count() ? aSelected : -1);
}

void TContextListPanel::ShowLookups(const TContextSubstTableList* aList, int aSelected) {
  const QSignalBlocker block(List);
  List->clear();
  fLookups.clear();
  if (aList)
    for (const TContextSubstTable* record : *aList) {
      // A record without a table still gets a row, with an empty text. Skipping it would shift the
      // later rows against the rule's records, whose index the selected row is.
      fLookups.push_back(record->Table());
      List->addItem(record->Table() ? QString::fromStdString(record->Table()->DisplayName()) : QString());
    }
  List->setCurrentRow(aSelected >= 0 && aSelected < List->count() ? aSelected : -1);
}

// Returns nullptr without a selection and also on a panel of lookups, because ShowLookups leaves
// fClasses empty.
TGlyphClass* TContextListPanel::SelectedClass() const {
  const int row = List->currentRow();
  return row >= 0 && row < static_cast<int>(fClasses.size()) ? fClasses[static_cast<size_t>(row)] : nullptr;
}

TAbstractFeatureSetLookup* TContextListPanel::SelectedLookup() const {
  const int row = List->currentRow();
  return row >= 0 && row < static_cast<int>(fLookups.size()) ? fLookups[static_cast<size_t>(row)] : nullptr;
}

int TContextListPanel::Rows() const { return List->count(); }

// With three rows, row 0 can move down but not up, row 2 up but not down, and row 1 both ways.
// Without a selection the row is -1 and all of the actions are off.
void TContextListPanel::UpdateActions() {
  const int row = List->currentRow();
  Delete->setEnabled(row >= 0);
  if (MoveUp) MoveUp->setEnabled(row > 0);
  if (MoveDown) MoveDown->setEnabled(row >= 0 && row < List->count() - 1);
}

// The list owns the action, and it is added to the list widget and not to the toolbar, so it shows
// no button there.
QAction* TContextListPanel::AddListAction(const char* aName, const char* aCaption) {
  auto* action = new QAction(QString::fromUtf8(aCaption), List);
  action->setObjectName(QString::fromLatin1(aName));
  List->addAction(action);
  return action;
}

// ---------------------------------------------------------------- nested lookups

void GoToNestedLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup) {
  if (!aLookup) return;
  // The bracket is closed by hand on both ways out. Without the catch, an exception from the tree
  // or from LookupChanged would leave the form in its updating state.
  aForm.BeginUpdate();
  try {
    aForm.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(aLookup);
    aForm.LookupChanged(nullptr, aLookup);
  } catch (...) {
    aForm.EndUpdate(false);
    throw;
  }
  aForm.EndUpdate(false);
}

void ExcludeLookups(TOpenTypeDesignerForm& aForm, TFeatureSetLookupReferenceList& aList,
                    const std::function<bool(TAbstractFeatureSetLookup&)>& aExclude) {
  for (TAbstractFeatureSetLookup* lookup : aForm.FeatureSet().Lookups())
    if (aExclude(*lookup)) aList.Add(lookup);
}

void PickNestedLookups(TOpenTypeDesignerForm& aForm, const std::function<bool(TAbstractFeatureSetLookup&)>& aExclude,
                       const std::function<void(TAbstractFeatureSetLookup*)>& aAdd) {
  TSelectLookupTableForm picker(&aForm, aForm.FeatureSet());
  // The exclude list is complete before Initialize and exec run, so the picker is set up with the
  // lookups it has to leave out.
  ExcludeLookups(aForm, picker.ExcludeList(), aExclude);
  picker.Initialize();
  if (picker.exec() != QDialog::Accepted) return;
  // The choice is held in a local vector, so whatever aAdd changes in the feature set does not
  // disturb the loop over it.
  const std::vector<TAbstractFeatureSetLookup*> chosen = picker.SelectedLookups();
  // One bracket encloses the whole loop, so picking five lookups is a single edit of the form and
  // not five.
  aForm.EditInUpdate([&] {
    for (TAbstractFeatureSetLookup* lookup : chosen) aAdd(lookup);
  });
  picker.Finalize();
}

// ---------------------------------------------------------------- the page

TChainedPage::TChainedPage(TOpenTypeDesignerForm& aForm, TActiveChainedContextData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("ChainedPage");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  root->addWidget(PageControl1);

  tsChainedContextRules = new QWidget(PageControl1);
  tsChainedContextRules->setObjectName("tsChainedContextRules");
  PageControl1->addTab(tsChainedContextRules, "Rules");
  auto* rules = new QVBoxLayout(tsChainedContextRules);
  auto* ruleRow = new QHBoxLayout;
  lblRules = NamedLabel(tsChainedContextRules, "lblRules", "Rule");
  cbChainRules = new QComboBox(tsChainedContextRules);
  cbChainRules->setObjectName("cbChainRules");
  cbChainRules->setMinimumWidth(200);
  lblRules->setBuddy(cbChainRules);
  spbManageChainRules = NamedButton(tsChainedContextRules, "spbManageChainRules", "Manage Rules");
  ruleRow->addWidget(lblRules);
  ruleRow->addWidget(cbChainRules);
  ruleRow->addWidget(spbManageChainRules);
  ruleRow->addStretch(1);
  rules->addLayout(ruleRow);

  auto* sequences = new QHBoxLayout;
  fBack = new TContextListPanel(fForm, tsChainedContextRules, "Backtrack",
                                {"lbChainBack", "acBacktrackAdd", "acBacktrackDelete", "acBacktrackMoveUp",
                                 "acBacktrackMoveDown"},
                                true);
  fInput = new TContextListPanel(
      fForm, tsChainedContextRules, "Input",
      {"lbChainInput", "acInputAdd", "acInputDelete", "acInputMoveUp", "acInputMoveDown"}, true);
  fAhead = new TContextListPanel(fForm, tsChainedContextRules, "Lookahead",
                                 {"lbChainAhead", "acLookaheadAdd", "acLookaheadDelete", "acLookaheadMoveUp",
                                  "acLookaheadMoveDown"},
                                 true);
  for (TContextListPanel* panel : {fBack, fInput, fAhead}) sequences->addWidget(panel);
  rules->addLayout(sequences, 2);

  fSubst = new TContextListPanel(
      fForm, tsChainedContextRules, "Substitution Tables",
      {"lbChainSubst", "acSubstAdd", "acSubstDelete", "acSubstMoveUp", "acSubstMoveDown"}, false);
  // This is the panel's own caption under a second name, not another label; FillLists changes its
  // text to fit the kind of lookup.
  lblChainTables = fSubst->Caption;
  lblChainTables->setObjectName("lblChainTables");
  auto* nested = new QHBoxLayout;
  nested->addWidget(fSubst, 1);
  auto* sequenceBox = new QVBoxLayout;
  lblSequenceIndex = NamedLabel(tsChainedContextRules, "lblSequenceIndex", "Sequence Index");
  seSequenceIndex = new QSpinBox(tsChainedContextRules);
  seSequenceIndex->setObjectName("seSequenceIndex");
  // The upper end is the largest unsigned 16-bit number, the size OpenType gives a sequence index.
  seSequenceIndex->setRange(0, 65535);
  lblSequenceIndex->setBuddy(seSequenceIndex);
  sequenceBox->addWidget(lblSequenceIndex);
  sequenceBox->addWidget(seSequenceIndex);
  sequenceBox->addStretch(1);
  nested->addLayout(sequenceBox);
  rules->addLayout(nested, 1);

  tsChainedContextIncludes = new QWidget(PageControl1);
  tsChainedContextIncludes->setObjectName("tsChainedContextIncludes");
  PageControl1->addTab(tsChainedContextIncludes, "Includes");
  auto* includes = new QHBoxLayout(tsChainedContextIncludes);
  // Just three names are given here, so the exclusion panels come without the move actions.
  fBackExcl = new TContextListPanel(fForm, tsChainedContextIncludes, "Backtrack",
                                    {"lbChainBackExcl", "acBackTrackExclAdd", "acBackTrackExclDel"}, true);
  fInputExcl = new TContextListPanel(fForm, tsChainedContextIncludes, "Input",
                                     {"lbChainInputExcl", "acInputExclAdd", "acInputExclDel"}, true);
  fAheadExcl = new TContextListPanel(fForm, tsChainedContextIncludes, "Lookahead",
                                     {"lbChainAheadExcl", "acLookaheadExclAdd", "acLookaheadExclDel"}, true);
  for (TContextListPanel* panel : {fBackExcl, fInputExcl, fAheadExcl}) includes->addWidget(panel);

  // These members are shortcuts to the lists inside the panels. The panels own them, and a list
  // must not be replaced without updating its shortcut.
  lbChainBack = fBack->List;
  lbChainInput = fInput->List;
  lbChainAhead = fAhead->List;
  lbChainSubst = fSubst->List;
  lbChainBackExcl = fBackExcl->List;
  lbChainInputExcl = fInputExcl->List;
  lbChainAheadExcl = fAheadExcl->List;
  acBacktrackClassEdit = fBack->AddListAction("acBacktrackClassEdit", "Edit Class");
  acInputClassEdit = fInput->AddListAction("acInputClassEdit", "Edit Class");
  acLookaheadClassEdit = fAhead->AddListAction("acLookaheadClassEdit", "Edit Class");
  acSubstSelect = fSubst->AddListAction("acSubstSelect", "Go to");
  acSubstCodeEditor = fSubst->AddListAction("acSubstCodeEditor", "Open in Code Editor");

  // The handlers below capture this small function by value, because it is a local of the
  // constructor and would be gone when a signal arrives.
  const auto edit = [this](const std::function<void()>& aEdit) { fForm.EditInUpdate(aEdit); };
  // activated is sent for a choice by the user and not for setCurrentIndex, so filling the box
  // does not select a rule.
  connect(cbChainRules, &QComboBox::activated, this,
          [this, edit](int aIndex) { edit([this, aIndex] { fState.SetSelectedRuleIndex(aIndex); }); });
  // The backtrack rows run opposite to the stored order, so the row goes to the setter for
  // reversed positions: with three classes, row 0 is stored index 2. The other panels pass a row
  // that equals the stored index.
  fBack->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedBackTrackReversed(aRow); }); };
  fInput->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedInput(aRow); }); };
  fAhead->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedLookAhead(aRow); }); };
  fSubst->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedSubstTable(aRow); }); };
  fBackExcl->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedBackTrackExcl(aRow); }); };
  fInputExcl->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedInputExcl(aRow); }); };
  fAheadExcl->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedLookAheadExcl(aRow); }); };
  connect(seSequenceIndex, &QSpinBox::valueChanged, this, [this, edit](int aValue) {
    // valueChanged also fires when the program sets the value, hence the checks for an update or
    // refresh in progress. Without a selected nested lookup there is no record to take the index.
    if (fForm.IsUpdating() || fForm.IsViewRefreshing() || fState.SelectedSubstTable() < 0) return;
    edit([this, aValue] { fState.SetSequence(aValue); });
  });

  // Wraps a plain function so that the checked flag of triggered is dropped; the function moves
  // into the connection and lives as long as that does.
  const auto onTrigger = [this](QAction* aAction, std::function<void()> aDo) {
    connect(aAction, &QAction::triggered, this, [aDo = std::move(aDo)] { aDo(); });
  };
  // The flag passed to AddClass is true for the three rule lists and false for the three exclusion
  // lists. It also decides there whether a rule or a subtable is required.
  onTrigger(fBack->Add, [this] { AddClass(*fBack, true, [this](TGlyphClass* c) { fState.AddBackTrack(c); }); });
  onTrigger(fInput->Add, [this] { AddClass(*fInput, true, [this](TGlyphClass* c) { fState.AddInput(c); }); });
  onTrigger(fAhead->Add, [this] { AddClass(*fAhead, true, [this](TGlyphClass* c) { fState.AddLookAhead(c); }); });
  onTrigger(fBackExcl->Add,
            [this] { AddClass(*fBackExcl, false, [this](TGlyphClass* c) { fState.AddBackTrackExcl(c); }); });
  onTrigger(fInputExcl->Add,
            [this] { AddClass(*fInputExcl, false, [this](TGlyphClass* c) { fState.AddInputExcl(c); }); });
  onTrigger(fAheadExcl->Add,
            [this] { AddClass(*fAheadExcl, false, [this](TGlyphClass* c) { fState.AddLookAheadExcl(c); }); });
  // Deleting and moving act on the state's selection in that list.
  onTrigger(fBack->Delete, [this, edit] {
    // The handlers test the state again instead of relying on the action being disabled, because
    // UpdateActions sets that at the last refresh and the state may have moved on since.
    if (fState.SelectedRule() && fState.SelectedBackTrack() >= 0) edit([this] { fState.DeleteBackTrack(); });
  });
  onTrigger(fInput->Delete, [this, edit] {
    if (fState.SelectedRule() && fState.SelectedInput() >= 0) edit([this] { fState.DeleteInput(); });
  });
  onTrigger(fAhead->Delete, [this, edit] {
    if (fState.SelectedRule() && fState.SelectedLookAhead() >= 0) edit([this] { fState.DeleteLookAhead(); });
  });
  onTrigger(fSubst->Delete, [this, edit] {
    if (fState.SelectedRule() && fState.SelectedSubstTable() >= 0) edit([this] { fState.DeleteSubstTable(); });
  });
  onTrigger(fBackExcl->Delete, [this, edit] {
    // Exclusion lists belong to the subtable, so deleting from them asks for a subtable and works
    // without a selected rule.
    if (fState.SubTable() && fState.SelectedBackTrackExcl() >= 0) edit([this] { fState.DeleteBackTrackExcl(); });
  });
  onTrigger(fInputExcl->Delete, [this, edit] {
    if (fState.SubTable() && fState.SelectedInputExcl() >= 0) edit([this] { fState.DeleteInputExcl(); });
  });
  onTrigger(fAheadExcl->Delete, [this, edit] {
    if (fState.SubTable() && fState.SelectedLookAheadExcl() >= 0) edit([this] { fState.DeleteLookAheadExcl(); });
  });
  // Runs once for up and once for down. The direction is captured by value, so each connection
  // keeps its own.
  for (const bool up : {true, false}) {
    onTrigger(up ? fBack->MoveUp : fBack->MoveDown, [this, edit, up] {
      if (fState.SelectedRule() && fState.SelectedBackTrack() >= 0)
        edit([this, up] { fState.MoveSelectedBacktrack(up); });
    });
    onTrigger(up ? fInput->MoveUp : fInput->MoveDown, [this, edit, up] {
      // The selected index is read when the edit runs, not when the connection is made, so the
      // move applies to the selection of that moment.
      if (fState.SelectedRule() && fState.SelectedInput() >= 0)
        edit([this, up] { fState.MoveInput(fState.SelectedInput(), up); });
    });
    onTrigger(up ? fAhead->MoveUp : fAhead->MoveDown, [this, edit, up] {
      if (fState.SelectedRule() && fState.SelectedLookAhead() >= 0)
        edit([this, up] { fState.MoveLookahead(fState.SelectedLookAhead(), up); });
    });
    onTrigger(up ? fSubst->MoveUp : fSubst->MoveDown, [this, edit, up] {
      if (fState.SelectedRule() && fState.SelectedSubstTable() >= 0)
        edit([this, up] { fState.MoveSubst(fState.SelectedSubstTable(), up); });
    });
  }
  // Takes pointers to the state's getters and not a list, because the list belongs to the selected
  // rule and changes with it. The getters are called afresh on each trigger.
  const auto classEdit = [this](QAction* aAction, TGlyphClassReferenceList& (TActiveChainedContextData::*aList)() const,
                                int32_t (TActiveChainedContextData::*aSelected)() const) {
    connect(aAction, &QAction::triggered, this, [this, aList, aSelected] {
      const int32_t index = (fState.*aSelected)();
      // The rule is tested first, so the list getter is not called without one. The index is the
      // stored one, which for the backtrack differs from the visible row.
      if (!fState.SelectedRule() || index < 0 || index >= (fState.*aList)().Count()) return;
      fForm.OpenClassManager((fState.*aList)()[index]);
    });
  };
  classEdit(acBacktrackClassEdit, &TActiveChainedContextData::BackTrack, &TActiveChainedContextData::SelectedBackTrack);
  classEdit(acInputClassEdit, &TActiveChainedContextData::Input, &TActiveChainedContextData::SelectedInput);
  classEdit(acLookaheadClassEdit, &TActiveChainedContextData::LookAhead, &TActiveChainedContextData::SelectedLookAhead);
  onTrigger(fSubst->Add, [this] { AddNested(); });
  onTrigger(acSubstSelect, [this] { GoToNestedLookup(fForm, fSubst->SelectedLookup()); });
  onTrigger(acSubstCodeEditor, [this] { OpenNestedInCodeEditor(); });
  connect(spbManageChainRules, &QPushButton::clicked, this, [this] { ManageRules(); });
}

TChainedPage::~TChainedPage() = default;

void TChainedPage::Refresh() {
  // The guard comes first and lives to the end of the method, so it covers the refilling of all
  // controls below.
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  // The lists are rebuilt just when the state asks for it; otherwise rows and selection stay as
  // they are. An edit that changes what the lists show therefore has to set that bit, as
  // OpenNestedInCodeEditor does through ForceRebuildListBoxes.
  const TChainedContextDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  if (bits.Contains(TChainedContextDataChange::ccdcRebuildListBoxes)) FillLists();
  if (bits.Contains(TChainedContextDataChange::ccdcUpdateRefCounters)) {
    fForm.FeatureSet().UpdateReferenceCounters();
    // A repaint is enough here, since the counters change but the tree's nodes do not.
    fForm.FeaturesFrame().Tree().viewport()->update();
  }
  const bool nested = fState.SelectedSubstTable() >= 0;
  lblSequenceIndex->setEnabled(nested);
  seSequenceIndex->setEnabled(nested);
  {
    const QSignalBlocker block(seSequenceIndex);
    // A negative sequence is shown as 0, and so is the case without a nested lookup. The blocker
    // keeps this display value from being written back into the record.
    seSequenceIndex->setValue(nested ? std::max(0, fState.Sequence()) : 0);
  }
  // Comes last because it reads the rows that FillLists has just set.
  UpdateActions();
}

// Fills from two sources: the selected rule feeds the first four panels, the subtable the three
// exclusion panels. Without a rule the first four are emptied while the exclusions still show.
void TChainedPage::FillLists() {
  TAbstractContextBaseLookupSub* sub = fState.SubTable();
  // Without a subtable the count is 0, so the loop below does not run and sub is not used.
  const int32_t rules = sub ? sub->Rules().Count() : 0;
  lblRules->setText(QString("%1 rules").arg(rules));
  {
    const QSignalBlocker block(cbChainRules);
    cbChainRules->clear();
    for (int32_t i = 0; i < rules; ++i) cbChainRules->addItem(QString::fromStdString(sub->Rules()[i]->DisplayName()));
    // A selected index past the end shows no rule: with two rules, index 2 gives -1. The blocker
    // covers clearing, filling and selecting together.
    cbChainRules->setCurrentIndex(fState.SelectedRuleIndex() < rules ? fState.SelectedRuleIndex() : -1);
  }
  TContextRule* rule = fState.SelectedRule();
  // The backtrack is the one list shown last stored first, so both the reversed flag and the
  // reversed selection are passed; changing one without the other would mark the wrong row.
  fBack->ShowClasses(rule ? &rule->BackTrack() : nullptr, true, fState.SelectedBackTrackReversed());
  fInput->ShowClasses(rule ? &rule->Input() : nullptr, false, fState.SelectedInput());
  fAhead->ShowClasses(rule ? &rule->LookAhead() : nullptr, false, fState.SelectedLookAhead());
  fSubst->ShowLookups(rule ? &rule->SubstTables() : nullptr, fState.SelectedSubstTable());
  fBackExcl->ShowClasses(sub ? &sub->BackTrackExcl() : nullptr, false, fState.SelectedBackTrackExcl());
  fInputExcl->ShowClasses(sub ? &sub->InputExcl() : nullptr, false, fState.SelectedInputExcl());
  fAheadExcl->ShowClasses(sub ? &sub->LookAheadExcl() : nullptr, false, fState.SelectedLookAheadExcl());
  TAbstractFeatureSetLookup* lookup = fState.Lookup();
  const TLookupKind kind = lookup ? lookup->GetLookupKind() : lkUnknown;
  // The comparisons rely on the substitution kinds, and likewise the positioning kinds, being
  // neighbours in the enumeration. A new kind has to be placed inside its range to get the right
  // caption; a kind outside both gives "Tables".
  lblChainTables->setText(kind >= lkGSUBSingle && kind <= lkGSUBReverseChainingContext ? "Substitution Tables"
                          : kind >= lkGPOSSingleAdjustment && kind <= lkGPOSContext
                              ? "Positioning Tables"
                              : "Tables");
}

void TChainedPage::UpdateActions() {
  const bool rule = fState.SelectedRule() != nullptr;
  // Answers whether the selected entry is a class that can be opened for editing. A missing rule,
  // an index out of range, a null entry and a single class all answer false.
  const auto notSingle = [this, rule](TGlyphClassReferenceList& (TActiveChainedContextData::*aList)() const,
                                      int32_t aIndex) {
    if (!rule || aIndex < 0 || aIndex >= (fState.*aList)().Count()) return false;
    const TGlyphClass* c = (fState.*aList)()[aIndex];
    return c && !c->IsSingleClass();
  };
  acBacktrackClassEdit->setEnabled(notSingle(&TActiveChainedContextData::BackTrack, fState.SelectedBackTrack()));
  acInputClassEdit->setEnabled(notSingle(&TActiveChainedContextData::Input, fState.SelectedInput()));
  acLookaheadClassEdit->setEnabled(notSingle(&TActiveChainedContextData::LookAhead, fState.SelectedLookAhead()));
  for (TContextListPanel* panel : {fBack, fInput, fAhead, fSubst, fBackExcl, fInputExcl, fAheadExcl})
    panel->UpdateActions();
  // Adding to the sequences or the nested lookups needs a rule to add to, whereas the exclusions
  // need just the subtable.
  for (TContextListPanel* panel : {fBack, fInput, fAhead, fSubst}) panel->Add->setEnabled(rule);
  for (TContextListPanel* panel : {fBackExcl, fInputExcl, fAheadExcl})
    panel->Add->setEnabled(fState.SubTable() != nullptr);
  // This looks at the row alone, so a row whose record has no table enables both actions. Their
  // handlers then do nothing, since SelectedLookup returns nullptr for it.
  const bool nested = fSubst->List->currentRow() >= 0;
  acSubstSelect->setEnabled(nested);
  acSubstCodeEditor->setEnabled(nested);
}

void TChainedPage::AddClass(TContextListPanel& aPanel, bool aAllowClass0,
                            const std::function<void(TGlyphClass*)>& aAdd) {
  const bool exclusion = !aAllowClass0;
  // Checked before the picker opens, so the user is not asked for a class that has nowhere to go.
  if (exclusion ? !fState.SubTable() : !fState.SelectedRule()) return;
  // The variable goes into the picker holding the panel's selected class, or nullptr, and is read
  // again afterwards as the choice. A cancelled or empty choice leaves before any edit starts.
  TGlyphClass* chosen = aPanel.SelectedClass();
  if (!fForm.PickGlyphOrClass(chosen, aAllowClass0) || !chosen) return;
  fForm.EditInUpdate([&] { aAdd(chosen); });
}

void TChainedPage::AddNested() {
  if (!fState.SelectedRule()) return;
  TAbstractFeatureSetLookup* self = fState.Lookup();
  // Both flags are false when there is no current lookup, and then the filter below leaves out
  // just the lookups of unknown kind.
  const bool gsub = self && self->IsGSUB();
  const bool gpos = self && self->IsGPOS();
  PickNestedLookups(
      fForm,
      [&](TAbstractFeatureSetLookup& aLookup) {
        // A lookup must not call itself, and OpenType lets a context rule call lookups of its own
        // table alone. From a GPOS context, for example, a pair adjustment is offered but a
        // ligature substitution is not.
        return &aLookup == self || (gsub && aLookup.IsGPOS()) || (gpos && aLookup.IsGSUB()) ||
               aLookup.GetLookupKind() == lkUnknown;
      },
      [this](TAbstractFeatureSetLookup* aLookup) { fState.AddSubstTable(aLookup); });
}

void TChainedPage::OpenNestedInCodeEditor() {
  // The pointer is fetched before the edit begins, because the call below can put another lookup
  // in its place.
  TAbstractFeatureSetLookup* lookup = fSubst->SelectedLookup();
  if (!lookup) return;
  fForm.EditInUpdate([this, lookup] {
    fForm.OpenLookupInCodeEditor(lookup, false);
    // The panel still holds the pointer and name from before the editor ran, so the lists are
    // marked to be filled again at the next Refresh.
    fState.ForceRebuildListBoxes();
  });
}

void TChainedPage::ManageRules() {
  TAbstractContextBaseLookupSub* sub = fState.SubTable();
  if (!sub) return;
  TRuleMgr manager(&fForm, *sub);
  manager.Initialize();
  // The result of exec is not looked at: the steps below run however the dialog was closed.
  manager.exec();
  // The manager works on the subtable directly and outside EditInUpdate, so the subtable box,
  // reference counters, tree and preview are brought up to date by hand. The counters are renewed
  // before the tree is rebuilt.
  fForm.FillSubTableBox();
  fForm.FeatureSet().UpdateReferenceCounters();
  fForm.RebuildTree(true, false);
  manager.Finalize();
  fForm.Preview().RefreshPreview(true, true);
}

}  // namespace vc
