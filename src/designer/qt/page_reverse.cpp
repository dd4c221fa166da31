/*
 * Builds three list panels for one reverse chaining rule and wires their actions to the reverse
 * state. User input goes from a panel callback or action into fForm.EditInUpdate, which runs a
 * change on fState; nothing here writes a panel's contents directly from a handler. The way back
 * is Refresh, which reads the state's change flags, refills the panels where asked and then sets
 * which actions are enabled. The backtrack panel is the odd one, since its rows run opposite to
 * the stored order and its selection goes through separate reversed accessors.
 */
#include "designer/qt/page_reverse.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "designer/opentypedesigner_gsub_activereverse.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/page_chained.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

TReversePage::TReversePage(TOpenTypeDesignerForm& aForm, TActiveGSUBReverseData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("ReversePage");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  pnlRevChain = new QWidget(this);
  pnlRevChain->setObjectName("pnlRevChain");
  root->addWidget(pnlRevChain);
  auto* layout = new QVBoxLayout(pnlRevChain);
  auto* sequences = new QHBoxLayout;
  fBack = new TContextListPanel(fForm, pnlRevChain, "Backtrack",
                                {"lbRevChainedBackTrack", "acRevBackTrackAdd", "acRevBackTrackDelete",
                                 "acRevBackTrackMoveUp", "acRevBackTrackMoveDown"},
                                true);
  fAhead = new TContextListPanel(fForm, pnlRevChain, "Lookahead",
                                 {"lbRevChainedLookahead", "acRevLookAheadAdd", "acRevLookAheadDelete",
                                  "acRevLookAheadMoveUp", "acRevLookAheadMoveDown"},
                                 true);
  sequences->addWidget(fBack);
  sequences->addWidget(fAhead);
  layout->addLayout(sequences, 2);
  fSubst = new TContextListPanel(
      fForm, pnlRevChain, "Substitution Tables",
      {"lbRevChainSubst", "acRevSubstAdd", "acRevSubstDelete", "acRevSubstMoveUp", "acRevSubstMoveDown"}, false);
  layout->addWidget(fSubst, 1);
  // The page's own list pointers are aliases of the lists inside the panels, so they are valid
  // only as long as the panels are.
  lbRevChainedBackTrack = fBack->List;
  lbRevChainedLookahead = fAhead->List;
  lbRevChainSubst = fSubst->List;
  acRevSubstSelect = fSubst->AddListAction("acRevSubstSelect", "Go to");
  acRevCodeEditor = fSubst->AddListAction("acRevCodeEditor", "Open in Code Editor");

  // Captures nothing but this, so the handlers below can hold a copy. Capturing it by reference
  // would leave them with a dangling lambda once the constructor returns.
  const auto edit = [this](const std::function<void()>& aEdit) { fForm.EditInUpdate(aEdit); };
  // The backtrack row is a position in reading order, so it needs the reversed setter. FillLists
  // passes SelectedBackTrackReversed for the same reason, and the two must stay a pair. Lookahead
  // and substitution rows are used as they are.
  fBack->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedBackTrackReversed(aRow); }); };
  fAhead->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedLookAhead(aRow); }); };
  fSubst->OnSelect = [this, edit](int aRow) { edit([this, aRow] { fState.SetSelectedSubstTable(aRow); }); };
  // Wraps a handler without arguments, dropping the checked flag that triggered carries.
  const auto onTrigger = [this](QAction* aAction, std::function<void()> aDo) {
    connect(aAction, &QAction::triggered, this, [aDo = std::move(aDo)] { aDo(); });
  };
  // The dialog runs before the update bracket opens, so a cancelled pick or an empty choice
  // changes nothing. The panel's selected class is what the dialog starts from.
  const auto addClass = [this](TContextListPanel& aPanel, const std::function<void(TGlyphClass*)>& aAdd) {
    if (!fState.SubTable()) return;
    TGlyphClass* chosen = aPanel.SelectedClass();
    if (!fForm.PickGlyphOrClass(chosen, false) || !chosen) return;
    // Captures locals by reference, which relies on EditInUpdate running the function before it
    // returns.
    fForm.EditInUpdate([&] { aAdd(chosen); });
  };
  onTrigger(fBack->Add, [this, addClass] { addClass(*fBack, [this](TGlyphClass* c) { fState.AddBackTrack(c); }); });
  onTrigger(fAhead->Add, [this, addClass] { addClass(*fAhead, [this](TGlyphClass* c) { fState.AddLookAhead(c); }); });
  onTrigger(fSubst->Add, [this] { AddNested(); });
  // Each delete checks for a subtable and a selected index before opening the bracket, so a press
  // without a selection starts no update.
  onTrigger(fBack->Delete, [this, edit] {
    if (fState.SubTable() && fState.SelectedBackTrack() >= 0) edit([this] { fState.DeleteBackTrack(); });
  });
  onTrigger(fAhead->Delete, [this, edit] {
    if (fState.SubTable() && fState.SelectedLookAhead() >= 0) edit([this] { fState.DeleteLookAhead(); });
  });
  onTrigger(fSubst->Delete, [this, edit] {
    if (fState.SubTable() && fState.SelectedSubstTable() >= 0) edit([this] { fState.DeleteSubstTable(); });
  });
  // The direction is captured by value, giving each of the six move handlers its own copy. The
  // backtrack move works on the state's own selection and takes no index, while the other two pass
  // the selected index.
  for (const bool up : {true, false}) {
    onTrigger(up ? fBack->MoveUp : fBack->MoveDown, [this, edit, up] {
      if (fState.SubTable() && fState.SelectedBackTrack() >= 0) edit([this, up] { fState.MoveSelectedBacktrack(up); });
    });
    onTrigger(up ? fAhead->MoveUp : fAhead->MoveDown, [this, edit, up] {
      if (fState.SubTable() && fState.SelectedLookAhead() >= 0)
        edit([this, up] { fState.MoveLookahead(fState.SelectedLookAhead(), up); });
    });
    onTrigger(up ? fSubst->MoveUp : fSubst->MoveDown, [this, edit, up] {
      if (fState.SubTable() && fState.SelectedSubstTable() >= 0)
        edit([this, up] { fState.MoveSubst(fState.SelectedSubstTable(), up); });
    });
  }
  onTrigger(acRevSubstSelect, [this] { GoToNestedLookup(fForm, fSubst->SelectedLookup()); });
  onTrigger(acRevCodeEditor, [this] {
    TAbstractFeatureSetLookup* lookup = fSubst->SelectedLookup();
    if (!lookup) return;
    // The lookup is fetched before the bracket, as the rebuild requested after the editor call may
    // replace the rows it was read from.
    fForm.EditInUpdate([this, lookup] {
      fForm.OpenLookupInCodeEditor(lookup, false);
      fState.ForceRebuildListBoxes();
    });
  });
}

TReversePage::~TReversePage() = default;

// The guard is created first and lives to the end, so the whole refill counts as a view refresh.
// Filling the lists comes before UpdateActions, which reads their current rows.
void TReversePage::Refresh() {
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  const TRevChainedContextDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  if (bits.Contains(TRevChainedContextDataChange::rccdcRebuildListBoxes)) FillLists();
  // Nested lookups count as uses: "<- not used!" in the tree follows them.
  if (bits.Contains(TRevChainedContextDataChange::rccdcUpdateRefCounters)) {
    // Counting has to come before the repaint, or the tree would draw the old counts.
    fForm.FeatureSet().UpdateReferenceCounters();
    fForm.FeaturesFrame().Tree().viewport()->update();
  }
  UpdateActions();
}

void TReversePage::FillLists() {
  const bool sub = fState.SubTable() != nullptr;
  // Without a subtable the panels get a null list instead of a reference into the state. Only the
  // backtrack call passes true for the second argument, matching its reversed selection index.
  fBack->ShowClasses(sub ? &fState.BackTrack() : nullptr, true, fState.SelectedBackTrackReversed());
  fAhead->ShowClasses(sub ? &fState.LookAhead() : nullptr, false, fState.SelectedLookAhead());
  fSubst->ShowLookups(sub ? &fState.SubstTables() : nullptr, fState.SelectedSubstTable());
}

void TReversePage::UpdateActions() {
  for (TContextListPanel* panel : {fBack, fAhead, fSubst}) panel->UpdateActions();
  // currentRow is -1 when nothing is selected, which turns off both actions that need a nested
  // lookup.
  const bool nested = fSubst->List->currentRow() >= 0;
  acRevSubstSelect->setEnabled(nested);
  acRevCodeEditor->setEnabled(nested);
}

// Hands PickNestedLookups a filter and an add callback. The list is held by reference, so the
// filter checks the state's own list and not a copy made beforehand.
void TReversePage::AddNested() {
  if (!fState.SubTable()) return;
  const TContextSubstTableList& nested = fState.SubstTables();
  PickNestedLookups(
      fForm,
      [&nested](TAbstractFeatureSetLookup& aLookup) {
        // True marks a lookup to leave out. With A (single) already nested, B (ligature) and C
        // (single, not nested), A and B give true and C gives false.
        if (aLookup.GetLookupKind() != lkGSUBSingle) return true;
        for (const TContextSubstTable* record : nested)
          if (record->Table() == &aLookup) return true;
        return false;
      },
      [this](TAbstractFeatureSetLookup* aLookup) { fState.AddSubstTable(aLookup); });
}

}  // namespace vc
