#pragma once
// The editing state behind the chained context page: context and chained
// context lookups of GSUB and GPOS. It keeps the selected rule of the bound
// subtable and one selected position (-1: none) in each of the seven lists
// the page shows: the rule's backtrack, input and lookahead classes and
// nested lookups, and the subtable's three exclusion lists. Choosing a rule
// resets all seven, the exclusion lists too. The backtrack list is stored
// nearest-first and shown in reading order (SelectedBackTrackReversed).

#include <string>

#include "designer/opentypedesigner_common_active.h"

namespace vc {

class TAbstractContextBaseLookupSub;
class TContextRule;
class TContextSubstTableList;
class TGlyphClassReferenceList;

enum class TChainedContextDataChange : uint8_t {
  ccdcUpdateRefCounters,  // 1: the nested lookups changed
  ccdcRebuildListBoxes,   // 2
};
using TChainedContextDataChanges = TSet<TChainedContextDataChange>;

class TActiveChainedContextData : public TActiveData {
public:
  using TActiveData::TActiveData;

  TChainedContextDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  TAbstractContextBaseLookupSub* SubTable() const;
  // nullptr without a rule at the selected index.
  TContextRule* SelectedRule() const;
  int32_t SelectedRuleIndex() const { return fSelectedRuleIndex; }
  // Stores aIndex; every list selection becomes 0 for a list that is not
  // empty, else -1 (all -1 for a negative index). ccdcRebuildListBoxes.
  void SetSelectedRuleIndex(int32_t aIndex);
  // The selected rule's lists (require a rule) and the subtable's exclusion
  // lists (require a subtable).
  TGlyphClassReferenceList& BackTrack() const;
  TGlyphClassReferenceList& Input() const;
  TGlyphClassReferenceList& LookAhead() const;
  TContextSubstTableList& SubstTables() const;
  TGlyphClassReferenceList& BackTrackExcl() const;
  TGlyphClassReferenceList& InputExcl() const;
  TGlyphClassReferenceList& LookAheadExcl() const;

  int32_t SelectedBackTrack() const { return fSelectedBackTrack; }
  int32_t SelectedBackTrackReversed() const;
  // A negative aIndex stores -1.
  void SetSelectedBackTrackReversed(int32_t aIndex);
  int32_t SelectedBackTrackExcl() const { return fSelectedBackTrackExcl; }
  void SetSelectedBackTrackExcl(int32_t aIndex) { fSelectedBackTrackExcl = aIndex; }
  int32_t SelectedInput() const { return fSelectedInput; }
  void SetSelectedInput(int32_t aIndex) { fSelectedInput = aIndex; }
  int32_t SelectedInputExcl() const { return fSelectedInputExcl; }
  void SetSelectedInputExcl(int32_t aIndex) { fSelectedInputExcl = aIndex; }
  int32_t SelectedLookAhead() const { return fSelectedLookAhead; }
  void SetSelectedLookAhead(int32_t aIndex) { fSelectedLookAhead = aIndex; }
  int32_t SelectedLookAheadExcl() const { return fSelectedLookAheadExcl; }
  void SetSelectedLookAheadExcl(int32_t aIndex) { fSelectedLookAheadExcl = aIndex; }
  int32_t SelectedSubstTable() const { return fSelectedSubstTable; }
  void SetSelectedSubstTable(int32_t aIndex) { fSelectedSubstTable = aIndex; }
  // The selected nested record's sequence index; -1 without selection.
  int32_t Sequence() const;
  // Nothing without a selected nested record.
  void SetSequence(int32_t aSequence);

  void ClearChanges() override;
  // The first rule selected (none without rules).
  void Init() override;
  // "/" and the first glyph of each backtrack class in reading order, each
  // input class, each lookahead class; empty without rule.
  std::string SelectionToPreviewText() override;

  void AddBackTrack(TGlyphClass* aClass);
  void AddBackTrackExcl(TGlyphClass* aClass);
  void AddInput(TGlyphClass* aClass);
  void AddInputExcl(TGlyphClass* aClass);
  void AddLookAhead(TGlyphClass* aClass);
  void AddLookAheadExcl(TGlyphClass* aClass);
  void AddSubstTable(TAbstractFeatureSetLookup* aLookup);
  void DeleteBackTrack();
  void DeleteBackTrackExcl();
  void DeleteInput();
  void DeleteInputExcl();
  void DeleteLookAhead();
  void DeleteLookAheadExcl();
  void DeleteSubstTable();
  void MoveSelectedBacktrack(bool aUp);
  void MoveInput(int32_t aIndex, bool aUp);
  void MoveLookahead(int32_t aIndex, bool aUp);
  void MoveSubst(int32_t aIndex, bool aUp);
  void SubstTablesChanged();
  void ForceRebuildListBoxes() { Include(TChainedContextDataChange::ccdcRebuildListBoxes); }

private:
  void Include(TChainedContextDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;
  void Append(TGlyphClassReferenceList& aList, int32_t& aSelected, TGlyphClass* aClass);
  void Delete(TGlyphClassReferenceList& aList, int32_t& aSelected);

  TChainedContextDataChanges fRequiredAdditionalUpdatesUI;
  int32_t fSelectedRuleIndex = -1;
  int32_t fSelectedBackTrack = -1;
  int32_t fSelectedBackTrackExcl = -1;
  int32_t fSelectedInput = -1;
  int32_t fSelectedInputExcl = -1;
  int32_t fSelectedLookAhead = -1;
  int32_t fSelectedLookAheadExcl = -1;
  int32_t fSelectedSubstTable = -1;
};

}  // namespace vc
