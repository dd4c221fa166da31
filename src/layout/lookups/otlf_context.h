#pragma once
// Context and chained context lookups: the rule model they share.
//
// A subtable of a context lookup (GSUB 5, GPOS 7) or a chained context
// lookup (GSUB 6, GPOS 8) holds an ordered list of rules. A rule is three
// sequences of class references (backtrack, input, lookahead) and the
// nested lookup records applied when it matches, each a sequence index and
// a lookup. The classes belong to the feature set's class list; class 0
// at a position stands for every glyph that no other class of the
// subtable at that position holds, and the subtable's exclusion lists keep
// classes a ClassDef defined but no rule uses, so class 0 keeps excluding
// their glyphs.
//
// Both families report the chained kinds (5 and 15): a context lookup read
// from a font becomes a chained context lookup with the same rules as soon
// as the feature set is copied or saved. Only the chained subtables write
// binary data; the binary reading and writing live in
// otlf_context_formats.cpp, the reverse chaining subtable in
// otlf_gsub_reverse.h.
//
// Nested lookups may call one another in a cycle: the reference count walk
// stops descending at 100 and GetUsedLookups at its depth.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "layout/lookups/otlf_glyph_index.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

class TFeatureSetLookupList;
class TScriptSegment;
class TAbstractContextBaseLookupSub;
class TOpenTypeCoverageTable;
class TOTClassDef;

enum class TContextFlag : uint8_t { ccfDelete, ccfChanged, ccfExclusionChanged };
using TContextFlags = TSet<TContextFlag>;

// ---- nested lookup records --------------------------------------------------------

// One nested lookup record: the lookup applied at input position Sequence.
// A record read from a stream or copied from another set holds the lookup's
// position (Index) until ResolveLookupReferences finds the lookup.
class TContextSubstTable : public TAbstractFeatureSetObject {
public:
  VC_POOLED_OBJECT(TContextSubstTable)

  explicit TContextSubstTable(TOpenTypeFeatureSet* aFeatureSet) : TAbstractFeatureSetObject(aFeatureSet) {}

  TAbstractFeatureSetLookup* Table() const { return fTable; }
  void SetTable(TAbstractFeatureSetLookup* aTable) { fTable = aTable; }
  int32_t Index() const { return fIndex; }
  void SetIndex(int32_t aIndex) { fIndex = aIndex; }
  int32_t Sequence() const { return fSequence; }
  void SetSequence(int32_t aSequence) { fSequence = aSequence; }

  // Clears, copies name and comment; the record becomes unresolved with
  // the Id234 of the source's lookup as its index.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  // Counts one reference of the nested lookup; below a count of 100 the
  // nested lookup counts the lookups it calls in turn.
  void ReferenceLookups(bool aIncludeRev);
  // Two signed 32-bit values: the lookup's Id234 (the stored index while
  // unresolved) and the sequence index. No name or comment.
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Reads the two values; the record is unresolved afterwards.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;

  // Applies the lookup at the matched input glyph of the record's sequence
  // index (aPositions: the rule's input positions in the segment), inside an
  // operating range of aOperateRange minus that index (restored
  // afterwards), with the nested lookup's own flags. An index past the
  // input is a trace error and applies nothing. When the nested lookup
  // changed the segment's length, the positions after the one it applied at
  // move as the segment did: glyphs it added count as input glyphs right
  // after that position, glyphs it removed drop out (as every shaping
  // engine keeps a rule's match). Raises Exception "Shaping engine out of
  // time" when the segment's time is up. aAtFirstInput takes sequence index
  // 0 instead of the record's.
  bool ApplyToRun(TScriptSegment& aSegment, std::vector<int32_t>& aPositions, int32_t aOperateRange,
                  int32_t aAlternateIndex, bool aAtFirstInput = false) const;

protected:
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

private:
  TAbstractFeatureSetLookup* fTable = nullptr;
  int32_t fIndex = 0;
  int32_t fSequence = 0;
};

class TContextSubstTableList : public TFeatureSetObjectList<TContextSubstTable> {
public:
  explicit TContextSubstTableList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}
  using TFeatureSetObjectList::Add;

  // Appends an unresolved record of lookup position aIndex.
  TContextSubstTable* Add(int32_t aIndex, int32_t aSequence);
  // Appends a record of aTable.
  TContextSubstTable* Add(TAbstractFeatureSetLookup* aTable, int32_t aSequence);
  // Append copies of aSource's records (the list is not cleared).
  void Assign(const TContextSubstTableList& aSource);
  void AssignVL14(const TContextSubstTableList& aSource);
  // Same count and, pairwise, the same lookup and sequence index.
  bool Matches(const TContextSubstTableList& aOther) const;
  // The highest sequence index; -1 for an empty list.
  int32_t MaxSequence() const;
  // Removes the last record of aTable (one record only).
  void RemoveByTable(const TAbstractFeatureSetLookup* aTable);
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew);
  void ReferenceLookups(bool aIncludeRev);
  // Last to first: an unresolved record takes the lookup at its index of
  // aList (the set's lookup list for nullptr); an index outside the list,
  // or of an empty entry, deletes the record.
  void ResolveLookupReferences(TFeatureSetLookupList* aList);
  // A signed 32-bit count, then each record. Reading appends; raises
  // EReadException for a count the stream cannot hold.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStream(TStream& aStream) const override;
};

// ---- rules ----------------------------------------------------------------------------

class TContextRule : public TAbstractFeatureSetObject {
public:
  VC_POOLED_OBJECT(TContextRule)

  explicit TContextRule(TOpenTypeFeatureSet* aFeatureSet);

  // Entry 0 is the glyph right before the first input glyph, entry 1 the
  // one before it.
  TGlyphClassReferenceList& BackTrack() { return fBackTrack; }
  const TGlyphClassReferenceList& BackTrack() const { return fBackTrack; }
  TGlyphClassReferenceList& Input() { return fInput; }
  const TGlyphClassReferenceList& Input() const { return fInput; }
  // Entry 0 is the glyph right after the last input glyph.
  TGlyphClassReferenceList& LookAhead() { return fLookAhead; }
  const TGlyphClassReferenceList& LookAhead() const { return fLookAhead; }
  TContextSubstTableList& SubstTables() { return fSubstTables; }
  const TContextSubstTableList& SubstTables() const { return fSubstTables; }
  TContextFlags Flags() const { return fFlags; }
  void SetFlags(TContextFlags aFlags) { fFlags = aFlags; }

  // Empties the three class lists and the records.
  void Clear() override;
  // Clears, copies name and comment, the classes mapped into this set by
  // id and the records as unresolved ones.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  // No input class.
  bool IsEmpty() const { return fInput.Count() == 0; }
  // One of the three lists refers to the set's class 0.
  bool UsesClass0() const;
  // Matching class lists (same glyphs in order) and matching records.
  bool Matches(const TContextRule& aOther) const;
  // The nested lookups' item counts (their full count when above 0), up
  // to the first record of a context kind.
  int32_t GetItemCount() const;
  // Input count plus lookahead count.
  int32_t GetContextLength() const { return fInput.Count() + fLookAhead.Count(); }
  // Matches the rule at aIndex (backtrack, input and lookahead found past
  // the glyphs aSub's lookup ignores; input glyphs marked in sequence) and
  // applies its records in order. A match nested 100 deep applies nothing
  // but a trace warning.
  bool ApplyToRun(const TAbstractContextBaseLookupSub& aSub, TScriptSegment& aSegment, int32_t aIndex,
                  int32_t aAlternateIndex);
  // Applies the records in order, each through ApplyToRun, with
  // aOperateRange (at the first input glyph with aAtFirstInput); with
  // aUntilApplied it stops at the first that applied.
  // Inside the segment's nesting counter (restored also on an exception);
  // at 100 levels or more nothing is applied and aDepthWarning, when set,
  // is recorded in the trace. Answers whether a record applied.
  // aPositions: the matched input glyphs' positions in the segment, kept
  // by this application alone (a nested rule has its own).
  bool ApplyRecords(TScriptSegment& aSegment, std::vector<int32_t>& aPositions, int32_t aOperateRange,
                    int32_t aAlternateIndex, bool aUntilApplied, const std::string& aMatchText, bool aDepthWarning,
                    bool aAtFirstInput = false);
  // ccfDelete alone when a class of the three lists is marked for deletion.
  void CalculateDeletionFlags();
  // Drops empty references from the three lists, last to first.
  void RemoveInvalidItems();
  void ReferenceClasses(bool aIncludeSingle);
  void ReferenceLookups(bool aIncludeRev) { fSubstTables.ReferenceLookups(aIncludeRev); }
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
    fSubstTables.ReplaceLookup(aOld, aNew);
  }
  void ResolveLookupReferences(TFeatureSetLookupList* aList) { fSubstTables.ResolveLookupReferences(aList); }
  // Removes every reference to aClass from the three lists; true when one
  // was there.
  bool RemoveClassReferences(const TGlyphClass* aClass);
  // One of the three lists refers to aClass.
  bool ReferencesClass(const TGlyphClass* aClass) const;

  // Name and comment, then the backtrack, input and lookahead lists (a
  // count and class ids each), then the records.
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  // The three lists and the records without name and comment (the form
  // before version 8, and the body of the form above).
  void LoadBody(TStream& aStream, uint32_t aVersion);
  void SaveBody(TStream& aStream) const;

protected:
  // Name and comment, then the source's class references and copies of its
  // records appended.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

private:
  TGlyphClassReferenceList fBackTrack;
  TContextFlags fFlags;
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fLookAhead;
  TContextSubstTableList fSubstTables;
};

// Rules referred to, not owned.
using TRuleList = std::vector<TContextRule*>;

// Rules sharing a first input class (same glyphs in the same order).
struct TClassTreeItem {
  TRuleList Rules;
  TGlyphClass* GlyphClass = nullptr;
};

class TClassTree {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TClassTreeItem& Get(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  TClassTreeItem& Add();
  void Clear() { fItems.clear(); }
  // The rules of the first item whose class has aClass's glyphs in order;
  // nullptr when none has.
  const TRuleList* GetRuleList(const TGlyphClass* aClass) const;

private:
  std::vector<std::unique_ptr<TClassTreeItem>> fItems;
};

class TContextRuleList : public TFeatureSetObjectList<TContextRule> {
public:
  explicit TContextRuleList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  // The first rule named exactly aName, or nullptr.
  TContextRule* FindByName(const std::string& aName) const;
  bool UsesClass0() const;
  // No rule has an input class (also for an empty list).
  bool GetEmpty() const;
  int32_t GetItemCount() const;
  // The largest context length; 0 for an empty list.
  int32_t GetMaxContext() const;
  // False for this very list or another count; else pairwise Matches.
  bool Matches(const TContextRuleList& aOther) const;
  // Appends a copy (AssignVL14) of every rule of aSource.
  void AssignVL14(const TContextRuleList& aSource);
  // Appends aSource's rules and leaves aSource empty without freeing them.
  void AssignMove(TContextRuleList& aSource);
  // Every rule's Id234 becomes its position.
  void NumberRules();
  // Rules without input first, then rules whose first input is class 0,
  // then by the glyph index of the first glyph of the first input class;
  // equal keys keep their order.
  void SortByClass();
  // Groups adjacent rules whose first input classes hold the same glyphs
  // in order; rules without input are left out.
  void GetClassTree(TClassTree& aTree) const;
  void CalculateDeletionFlags();
  void ReferenceClasses(bool aIncludeSingle);
  void ReferenceLookups(bool aIncludeRev);
  void RemoveInvalidItems();
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew);
  void ResolveLookupReferences(TFeatureSetLookupList* aList);
  // Deletes, last to first, every rule with a record of aLookup.
  void RemoveRulesUsingLookup(const TAbstractFeatureSetLookup* aLookup);
};

// The class lists of a format-2 subtable, one per ClassDef: a class's
// position is its class value, position 0 is always class 0.
class TChainedContextFormat2Helper {
public:
  TChainedContextFormat2Helper() : fBackTrack(nullptr), fInput(nullptr), fLookahead(nullptr) {}
  TGlyphClassReferenceList& BackTrack() { return fBackTrack; }
  const TGlyphClassReferenceList& BackTrack() const { return fBackTrack; }
  TGlyphClassReferenceList& Input() { return fInput; }
  const TGlyphClassReferenceList& Input() const { return fInput; }
  TGlyphClassReferenceList& Lookahead() { return fLookahead; }
  const TGlyphClassReferenceList& Lookahead() const { return fLookahead; }

private:
  TGlyphClassReferenceList fBackTrack;
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fLookahead;
};

// ---- reference passes ---------------------------------------------------------------

// While one lives, the lookup references counted on this thread form one
// pass over a feature set that does not change meanwhile, so context
// subtables may keep what they found in their rules for the pass.
class TReferencePass {
public:
  TReferencePass();
  ~TReferencePass();
  TReferencePass(const TReferencePass&) = delete;
  TReferencePass& operator=(const TReferencePass&) = delete;
  // The running pass on this thread; 0 outside any.
  static uint64_t Current();

private:
  uint64_t fOuter;
};

// ---- the rules' quick test -------------------------------------------------------------

// A subtable's rules in a flat form for the quick test of whether a rule can
// match at a glyph: per rule its sequence lengths and per position the
// class's glyphs as a bitset by glyph index, so that a rule that fails
// (mostly in its backtrack or lookahead) is rejected without reading the
// rule and its classes. A position the bits cannot answer (class 0, a class
// holding a glyph the font does not hold at its index) passes; the rule's
// own test then decides.
//
// Built on first use and again once a list of the layout model, a glyph
// class or the font's glyph indexes changed, or the rule count; shared by
// shaping threads like TGlyphRuleIndex.
class TContextMatchIndex {
public:
  struct TTable;
  TContextMatchIndex();
  // A copy starts empty: it belongs to another subtable.
  TContextMatchIndex(const TContextMatchIndex&);
  TContextMatchIndex& operator=(const TContextMatchIndex&) { return *this; }
  ~TContextMatchIndex();

  // The table for aSub's rules as they stand; null while the font's glyph
  // indexes are out of step with its list (no table by index holds then).
  const TTable* Current(const TAbstractContextBaseLookupSub& aSub) const;
  // False when rule aRule cannot match at aIndex (the rule's own test would
  // answer false); true when it may.
  static bool MayMatch(const TTable& aTable, int32_t aRule, const TScriptSegment& aSegment, int32_t aIndex,
                       uint16_t aFlags, const TGlyphClass* aFilter);

  // What a table stands for beside the edit epochs: the subtable's rule
  // count and the font's glyph indexes.
  struct TKey {
    int32_t RuleCount = -1;
    const TFontContainer* Font = nullptr;
    uint64_t IndexEpoch = 0;
  };

private:
  static void Fill(TTable& aTable, const TAbstractContextBaseLookupSub& aSub);

  TStampedTable<TTable, TKey> fTables;
};

// ---- the subtable base ------------------------------------------------------------------

class TAbstractContextBaseLookupSub : public TAbstractFeatureSetLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  TAbstractContextBaseLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);

  TGlyphClassReferenceList& BackTrackExcl() { return fBackTrackExcl; }
  const TGlyphClassReferenceList& BackTrackExcl() const { return fBackTrackExcl; }
  TGlyphClassReferenceList& InputExcl() { return fInputExcl; }
  const TGlyphClassReferenceList& InputExcl() const { return fInputExcl; }
  TGlyphClassReferenceList& LookAheadExcl() { return fLookAheadExcl; }
  const TGlyphClassReferenceList& LookAheadExcl() const { return fLookAheadExcl; }
  TContextRuleList& Rules() { return *fRules; }
  const TContextRuleList& Rules() const { return *fRules; }
  TContextFlags Flags() const { return fFlags; }

  int32_t GetItemCount() const override { return fRules->GetItemCount(); }
  int32_t GetMaxContext() const override { return fRules->GetMaxContext(); }
  bool UsesClass0() const { return fRules->UsesClass0(); }
  // Tries the rules in order at aIndex (each in its own trace node); true
  // at the first that matched. Not at the trace's break point.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const override {
    return TGlyphRuleIndex::AddKeyGlyphs(RuleIndex(), aGlyphs);
  }
  // Another subtable of a lookup of the same kind with equal flags,
  // matching exclusion lists and matching rules; never this subtable.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;

  // Empties the exclusion lists and the rules.
  void Clear() override;
  // Clears, copies name and comment, the exclusion lists and the rules
  // mapped into this set by id.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  // Context rules keep their classes.
  void BreakClass(TGlyphClass*) override {}
  // The exclusion lists drop aClass; rules lose their references to it
  // and stay.
  void RemoveClass(TGlyphClass* aClass) override;
  // The rules' flags, then ccfChanged when some rule is to go, ccfDelete
  // when all are (or there are none), ccfExclusionChanged when an
  // exclusion class is marked for deletion.
  void CalculateDeletionFlags() override;
  // Deletes the rules flagged ccfDelete and the exclusion references to
  // marked classes.
  void DeleteMarkedGlyphs() override;
  void RemoveInvalidItems() override;
  void ReferenceClasses(bool aIncludeSingle) override;
  // Every record's lookup is referenced (and, below the nesting limit,
  // its own nested lookups). Within a reference pass (TReferencePass) the
  // rules are walked once: features reach the same lookups through every
  // language, and later walks take the records' lookups from lists.
  void ReferenceLookups(bool aIncludeRev) override;
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) override {
    fRules->ReplaceLookup(aOld, aNew);
  }
  void ResolveLookupReferences(TFeatureSetLookupList* aList) override { fRules->ResolveLookupReferences(aList); }
  // Names the rules "Rule <n>" (n from 1) when aForce is set or their
  // trimmed name is empty.
  void CreatePrettyRuleNames(bool aForce);
  // Moves rules aFrom to the end, in order, to aTarget.
  void MoveRulesTo(int32_t aFrom, TAbstractContextBaseLookupSub& aTarget);

  // ---- explorer
  // Per rule: a leaf when its backtrack, input or lookahead holds
  // aGlyph (class 0 aside), another when one of them refers to aClass.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;

  // The base part, the rule count and the rules, then the backtrack,
  // input and lookahead exclusion lists. Before version 8 the stream holds
  // one rule, named "Rule 1", without name, comment or exclusion lists.
  // Raises EReadException for damaged data.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // The project form, read back at version 12 (replacing the content).
  void SaveToUndoStream(TStream& aStream) const override { SaveToProjectStreamVL14(aStream); }
  void LoadFromUndoStream(TStream& aStream) override { LoadFromProjectStreamVL13(aStream, 12); }

  // Reads a SequenceContext or ChainedSequenceContext subtable of format 1,
  // 2 or 3 from the stream's position, appending rules. Raises
  // EFeatureSetException "Unknown (chaining) context format (%d): not
  // supported" for another format, EOTLFTableReaderException for an
  // unknown Coverage format and EReadException for data the stream does
  // not hold.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;

protected:
  // No rule has an input class.
  bool GetEmpty() const override { return fRules->GetEmpty(); }
  // Name and comment; takes over the source's rules (leaving it without
  // any) and appends its exclusion references.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

  // ---- reading the binary form (stream after the format word) ----------
  void ReadContextFormat1(TStream& aStream);
  virtual void ReadContextFormat2(TStream&) {}
  virtual void ReadContextFormat3(TStream&) {}
  // Reads one rule whose first input glyph is aFirstGlyph; false drops it.
  virtual bool ReadRule(TStream& aStream, TContextRule& aRule, int32_t aFirstGlyph) = 0;
  void ReadRuleSet(TStream& aStream, int32_t aFirstGlyph);
  void ReadClassRuleSet(TStream& aStream, const TChainedContextFormat2Helper& aClasses, int32_t aClassValue);
  // Reads one class rule whose first input class value is aClassValue;
  // false drops it (a class value the ClassDef lacks).
  virtual bool ReadClassRule(TStream&, const TChainedContextFormat2Helper&, int32_t, TContextRule&) { return false; }
  // The class sets of a format-2 subtable starting at aStart, for the class
  // values the input ClassDef defines, then the exclusions.
  void ReadClassRuleSets(TStream& aStream, int64_t aStart, const std::vector<uint16_t>& aOffsets,
                         const TChainedContextFormat2Helper& aClasses);
  // Nested lookup records: aCount (sequenceIndex, lookupListIndex) pairs.
  static void ReadSubstRecords(TStream& aStream, int32_t aCount, TContextRule& aRule);
  // The class list of a ClassDef: class 0, then one class per class value
  // (shared with equal classes of the set, new ones named "CG_...").
  void ReadClassDef(const TOTClassDef& aClassDef, TGlyphClassReferenceList& aList);
  // Every class from entry 1 on that no rule refers to at that position
  // joins that position's exclusion list.
  void ComputeExclusions(const TChainedContextFormat2Helper& aClasses);
  // A class of source gcsFont with aIds' glyphs, shared through the class
  // list (named "CG_..." when added).
  TGlyphClass* ForceFontClass(const std::vector<uint16_t>& aIds);

  TGlyphClassReferenceList fBackTrackExcl;
  TGlyphClassReferenceList fInputExcl;
  TGlyphClassReferenceList fLookAheadExcl;
  // Held by pointer: the writer, a const member, sorts the rules it writes.
  std::unique_ptr<TContextRuleList> fRules;
  TContextFlags fFlags;
  // The rules by the glyphs of their first input class (ApplyToRun).
  const TGlyphRuleIndex::TTable& RuleIndex() const;
  TGlyphRuleIndex fRuleIndex;
  // The rules' quick test (ApplyToRun).
  TContextMatchIndex fMatchIndex;

private:
  // The reference pass the lists below were taken in (0: none): the
  // records' lookups without nested lookups with their record counts, in
  // first-record order, and the records' other lookups in record order,
  // each with its place in fReferenceNestedTotals (those lookups, once
  // each, with their record counts).
  uint64_t fReferencePass = 0;
  std::vector<std::pair<TAbstractFeatureSetLookup*, int32_t>> fReferenceCounts;
  std::vector<TAbstractFeatureSetLookup*> fReferenceNested;
  std::vector<uint32_t> fReferenceNestedSlots;
  std::vector<std::pair<TAbstractFeatureSetLookup*, int32_t>> fReferenceNestedTotals;
};

// ---- the two subtable families ------------------------------------------------------------

// SequenceContext subtables (GSUB 5, GPOS 7): read, never written.
class TAbstractContextLookupSub : public TAbstractContextBaseLookupSub {
public:
  using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

  // Raises FontException "Not implemented, should have been converted to
  // Chained Context!": context lookups are written as chained ones.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

protected:
  void ReadContextFormat2(TStream& aStream) override;
  void ReadContextFormat3(TStream& aStream) override;
  bool ReadRule(TStream& aStream, TContextRule& aRule, int32_t aFirstGlyph) override;
  bool ReadClassRule(TStream& aStream, const TChainedContextFormat2Helper& aClasses, int32_t aClassValue,
                     TContextRule& aRule) override;
};

// ChainedSequenceContext subtables (GSUB 6, GPOS 8).
class TAbstractChainedContextLookupSub : public TAbstractContextBaseLookupSub {
public:
  using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

  // Writes format 2 when a rule uses class 0; else, with one-glyph classes
  // only, format 3 for one rule of at most three classes and format 1
  // otherwise; else format 3 for one rule and format 2 for more. Formats 1
  // and 2 sort the rules (SortByClass) on the way. Offsets go through
  // aOptimizer, counted from the stream's position.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;
  // Without a rule using class 0 the exclusion lists are emptied.
  void PrepareForFontSave() override;
  // From the first rule (after the first) whose classes overlap, at one
  // position, a class already seen at that position in this subtable,
  // moves the rules into a new subtable right after this one. Both parts
  // keep the exclusions, and each gets as one more exclusion class per
  // position the glyphs of the other part's classes there that its own
  // classes lack, so class 0 matches in each part what it matched before.
  void SplitLargeSubTable() override;

  // Every class of every rule holds exactly one glyph (true without rules).
  bool AllClassesSingle() const;

protected:
  void ReadContextFormat2(TStream& aStream) override;
  void ReadContextFormat3(TStream& aStream) override;
  bool ReadRule(TStream& aStream, TContextRule& aRule, int32_t aFirstGlyph) override;
  bool ReadClassRule(TStream& aStream, const TChainedContextFormat2Helper& aClasses, int32_t aClassValue,
                     TContextRule& aRule) override;

private:
  void WriteFormat1(TStream& aStream, TTableOptimizer& aOptimizer) const;
  void WriteFormat2(TStream& aStream, TTableOptimizer& aOptimizer) const;
  void WriteFormat3(TStream& aStream, TTableOptimizer& aOptimizer) const;
  // The first glyph of every rule's first input class and of the first
  // input-exclusion class, once each, by glyph index.
  void BuildCoverage(TOpenTypeCoverageTable& aCoverage) const;
  // The class lists of format 2: class 0, the first input classes, every
  // rule's classes by position, then the exclusion classes; equal classes
  // once.
  void CollectFormat2Classes(TChainedContextFormat2Helper& aHelper) const;
};

class TGPOSContextLookupSub : public TAbstractContextLookupSub {
public:
  using TAbstractContextLookupSub::TAbstractContextLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSContextLookupSub>(aSet, aParent);
  }
};

class TGSUBContextLookupSub : public TAbstractContextLookupSub {
public:
  using TAbstractContextLookupSub::TAbstractContextLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBContextLookupSub>(aSet, aParent);
  }
};

class TGPOSChainedContextLookupSub : public TAbstractChainedContextLookupSub {
public:
  using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSChainedContextLookupSub>(aSet, aParent);
  }
};

class TGSUBChainedContextLookupSub : public TAbstractChainedContextLookupSub {
public:
  using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBChainedContextLookupSub>(aSet, aParent);
  }
};

// ---- lookups ------------------------------------------------------------------------------

// The undo records of a glyph deletion shared by the context and reverse
// chaining lookups: aLookup's filtering class, a count, then for every
// subtable aFlag answers 0 (kept, content changed) or 1 (going whole) for
// (-1: not recorded) its index, that byte and its undo form.
void WriteContextUndoRecords(const TAbstractFeatureSetLookup& aLookup, TStream& aStream,
                             const std::function<int(const TAbstractFeatureSetLookupSub&)>& aFlag);
// Reads such records back: a record of byte 1 inserts a new subtable at its
// index, and the subtable there takes its undo form; then the nested
// records are resolved. Raises Exception "Undo/Redo stream error: Chain
// index out of bounds (%d)" for an index beyond the subtables (records
// before it stay applied).
void ReadContextUndoRecords(TAbstractFeatureSetLookup& aLookup, TStream& aStream);

class TAbstractContextBaseLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

  bool ParserIsReverse() const { return fParserIsReverse; }
  void SetParserIsReverse(bool aValue) { fParserIsReverse = aValue; }

  // -1: the rules' counts are those of the lookups they call.
  int32_t GetItemCount() const override { return -1; }
  // Some rule of some subtable has a nested record.
  bool IsReferencingTables() const;
  // The base naming, then every subtable names its rules.
  void CreatePrettySubTableNames(bool aForce) override;
  // The subtables' deletion, then the subtables flagged ccfDelete go.
  void DeleteMarkedGlyphs() override;
  // Rules calling aLookup go; a subtable left without rules goes too.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) override;
  // A rule whose single record calls an empty lookup loses that record.
  void Optimize() override;
  // Each nested lookup moves to the front of aLookups, followed by the
  // lookups it uses, aDepth - 1 levels deep.
  void GetUsedLookups(TFeatureSetLookupList* aLookups, int32_t aDepth) override;

  // The undo record of a glyph deletion, written after
  // CalculateDeletionFlags: the filtering class, a count, then per flagged
  // subtable its index, 1 when it goes whole (else 0) and its undo form.
  void SaveToUndoStream(TStream& aStream) const override;
  // Raises Exception "Undo/Redo stream error: Chain index out of bounds
  // (%d)" for an index beyond the subtable count (records before it stay
  // applied); resolves the nested records at the end.
  void LoadFromUndoStream(TStream& aStream) override;

private:
  bool fParserIsReverse = false;
};

class TAbstractContextLookup : public TAbstractContextBaseLookup {
public:
  using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

class TAbstractChainedContextLookup : public TAbstractContextBaseLookup {
public:
  using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

class TGPOSContextLookup : public TAbstractContextLookup {
public:
  using TAbstractContextLookup::TAbstractContextLookup;
  TLookupKind GetLookupKind() const override { return lkGPOSChainedContext; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSContextLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSContextLookup>(aSet);
  }
};

class TGSUBContextLookup : public TAbstractContextLookup {
public:
  using TAbstractContextLookup::TAbstractContextLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBChainedContext; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBContextLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBContextLookup>(aSet);
  }
};

class TGPOSChainedContextLookup : public TAbstractChainedContextLookup {
public:
  using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
  TLookupKind GetLookupKind() const override { return lkGPOSChainedContext; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSChainedContextLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSChainedContextLookup>(aSet);
  }
};

class TGSUBChainedContextLookup : public TAbstractChainedContextLookup {
public:
  using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBChainedContext; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBChainedContextLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBChainedContextLookup>(aSet);
  }
};

}  // namespace vc
