#pragma once
// The editing state behind the reverse chaining substitution page. Its
// subtable holds one context rule; the page edits the rule's backtrack and
// lookahead classes and its nested substitution lookups, and the state
// keeps one selected position in each of the three lists (-1: none). The
// backtrack list is stored nearest-first and shown in reading order
// (SelectedBackTrackReversed).

#include <string>

#include "designer/opentypedesigner_common_active.h"

namespace vc {

class TContextSubstTableList;
class TGlyphClassReferenceList;
class TGSUBRevChainingContextLookupSub;

enum class TRevChainedContextDataChange : uint8_t {
  rccdcRebuildListBoxes,   // 1
  rccdcUpdateRefCounters,  // 2: the nested lookups changed
};
using TRevChainedContextDataChanges = TSet<TRevChainedContextDataChange>;

class TActiveGSUBReverseData : public TActiveData {
public:
  using TActiveData::TActiveData;

  TRevChainedContextDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  TGSUBRevChainingContextLookupSub* SubTable() const;
  // The rule's lists; require a bound subtable.
  TGlyphClassReferenceList& BackTrack() const;
  TGlyphClassReferenceList& LookAhead() const;
  TContextSubstTableList& SubstTables() const;
  // -1 for an empty backtrack list, else the reading-order position.
  int32_t SelectedBackTrackReversed() const;
  void SetSelectedBackTrackReversed(int32_t aIndex);
  int32_t SelectedBackTrack() const { return fSelectedBackTrack; }
  int32_t SelectedLookAhead() const { return fSelectedLookAhead; }
  void SetSelectedLookAhead(int32_t aIndex) { fSelectedLookAhead = aIndex; }
  int32_t SelectedSubstTable() const { return fSelectedSubstTable; }
  void SetSelectedSubstTable(int32_t aIndex) { fSelectedSubstTable = aIndex; }

  void ClearChanges() override;
  // Each selection 0 when its list is not empty, else -1.
  void Init() override;
  // Backtrack classes in reading order, the first input class of the first
  // nested single substitution, then the lookahead classes: "/" and the
  // first glyph of each, nothing between.
  std::string SelectionToPreviewText() override;

  // Inserts nearest the input (stored index 0, last in reading order) and
  // selects it.
  void AddBackTrack(TGlyphClass* aClass);
  void AddLookAhead(TGlyphClass* aClass);
  // A nested record of aLookup at sequence index 0, selected.
  void AddSubstTable(TAbstractFeatureSetLookup* aLookup);
  void DeleteBackTrack();
  void DeleteLookAhead();
  void DeleteSubstTable();
  // One place up (towards the start in reading order, stored index + 1) or
  // down, still selected; a neighbour must exist.
  void MoveSelectedBacktrack(bool aUp);
  void MoveLookahead(int32_t aIndex, bool aUp);
  void MoveSubst(int32_t aIndex, bool aUp);
  void SubstTablesChanged();
  void ForceRebuildListBoxes() { Include(TRevChainedContextDataChange::rccdcRebuildListBoxes); }

private:
  void Include(TRevChainedContextDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;

  TRevChainedContextDataChanges fRequiredAdditionalUpdatesUI;
  int32_t fSelectedBackTrack = -1;
  int32_t fSelectedLookAhead = -1;
  int32_t fSelectedSubstTable = -1;
};

}  // namespace vc
