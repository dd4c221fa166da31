#pragma once
// Anchor attachment: the subtable base shared by mark-to-base, mark-to-mark,
// mark-to-ligature and cursive attachment, and the mark subtable and lookup
// of mark-to-base (GPOS LookupType 4) and mark-to-mark (LookupType 6).
//
// A subtable holds no coordinates. Anchors live in the feature set's glyph
// anchors (otlf_glyphanchors.h), keyed by glyph, anchor class, side, ligature
// component and master; a subtable only says which glyph classes take part.
// Its bases (fBases) are the glyphs marks attach to (base glyphs, base marks,
// ligatures, or glyphs with an exit anchor), its marks (fMarks) the glyphs
// that attach (marks, or glyphs with an entry anchor). A mark subtable pairs
// every mark class with the anchor class it attaches through
// (TMarkBaseSetAnchorPair); base classes attach through every anchor class
// of the pairs.
//
// Reading a font fills both the subtable's classes and the glyphs' anchors:
// one anchor class is created per mark class of the binary subtable. The
// readers parse the whole subtable first and change the feature set only
// once nothing more can fail, so a damaged subtable leaves no trace. Glyph
// ids the font does not have are skipped with their records (they would
// otherwise become glyph 0 and give .notdef a mark class and anchors).
// AnchorFormat 3 in a variable font adds the anchors of the masters at the
// locations its VariationIndex tables name; a coordinate that the delta
// pushes outside the 16-bit range is clamped.
//
// Writing takes the anchors from the glyph anchors through the table
// optimizer: mark classes are numbered by the first appearance of their
// anchor class in the pair list, the base array follows the header at
// offset 12, and a base without an anchor of a mark class gets a NULL
// offset (engines read it as "does not attach"). A mark subtable is never
// split; one that outgrows its 16-bit offsets fails in the optimizer.

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/var_tuple.h"
#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_base.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

class IOptimizerAnchorSource;
class TAnchorClass;
class TGlyphContainer;
class TOpenTypeCoverageTable;

// ---- anchors while a subtable is read ------------------------------------------------

// A variable anchor's coordinates at one location its deltas name.
struct TReadAnchorValue {
  const TVarTuple* Location = nullptr;  // a region location of the font's item variation store
  int16_t X = 0;
  int16_t Y = 0;
};

// An anchor read for a glyph: ClassIndex is the mark class of the binary
// subtable (-1: the entry/exit class of cursive attachment); X and Y at the
// default master, then, for a variable anchor, the coordinates at each
// location its deltas name: ValueCount values of its list from FirstValue
// on (most anchors have none).
struct TReadAnchor {
  TGlyphContainer* Glyph = nullptr;
  int32_t ClassIndex = 0;
  bool Mark = false;
  int32_t Component = 0;
  int16_t X = 0;
  int16_t Y = 0;
  uint32_t FirstValue = 0;
  uint32_t ValueCount = 0;
};

// The anchors read from a subtable, in reading order, and the values of the
// variable ones, one after the other (one list for all).
struct TReadAnchors {
  std::vector<TReadAnchor> Items;
  std::vector<TReadAnchorValue> Values;
};

// What one mark subtable holds once read, before it enters the model.
struct TMarkSubTableRead {
  int32_t ClassCount = 0;
  // The glyphs of each mark class, in MarkArray order.
  std::vector<std::vector<TGlyphContainer*>> MarkClasses;
  // The base (mark-2, ligature) glyphs in coverage order, and whether the
  // coverage held several glyphs (then they form one class).
  std::vector<TGlyphContainer*> Bases;
  bool BaseClass = false;
  TReadAnchors Anchors;
  // Ligature component counts to raise: glyph and count read.
  std::vector<std::pair<TGlyphContainer*, int32_t>> ComponentCounts;
};

// ---- the common subtable base ---------------------------------------------------------

class TGPOSXXXLookupSub : public TAbstractGPOSLookupSub {
public:
  TGPOSXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSXXXLookupSub() override;

  TGlyphClassReferenceList& Bases() { return fBases; }
  const TGlyphClassReferenceList& Bases() const { return fBases; }
  TGlyphClassReferenceList& Marks() { return fMarks; }
  const TGlyphClassReferenceList& Marks() const { return fMarks; }

  // The base part, then the base and the mark class ids. Reading raises
  // EReadException for damaged data.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Empties both class lists; name and comment stay.
  void Clear() override;
  // Name and comment, then both lists from aSource (of the same class, its
  // set numbered).
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  // Glyphs of the bases times glyphs of the marks.
  int32_t GetItemCount() const override;
  int32_t GetMaxContext() const override { return 1; }
  void ReferenceClasses(bool aIncludeSingle) override;

  // Reads one Anchor table at the stream's position (any format; format 2
  // and unknown formats log a warning and keep their coordinates) into
  // aAnchors for aGlyph. Raises EReadException for data outside the stream.
  void DoReadAnchor(TStream& aStream, TGlyphContainer* aGlyph, int32_t aClassIndex, bool aMark, int32_t aComponent,
                    TReadAnchors& aAnchors) const;
  void ReadAnchor(TStream& aStream, TGlyphContainer* aGlyph, int32_t aClassIndex, bool aMark,
                  TReadAnchors& aAnchors) const {
    DoReadAnchor(aStream, aGlyph, aClassIndex, aMark, 0, aAnchors);
  }
  void ReadComponentAnchor(TStream& aStream, TGlyphContainer* aGlyph, int32_t aClassIndex, int32_t aComponent,
                           TReadAnchors& aAnchors) const {
    DoReadAnchor(aStream, aGlyph, aClassIndex, false, aComponent, aAnchors);
  }
  // Sets the read anchors in the glyph anchors: class index i is
  // aClasses[i], -1 aCursive (none: the entry/exit class); masters at the
  // locations of variable anchors are created when missing.
  void StoreReadAnchors(const TReadAnchors& aAnchors, const std::vector<TAnchorClass*>& aClasses,
                        TAnchorClass* aCursive = nullptr) const;

  // ---- explorer
  // Per class of the bases (then of the marks): a leaf naming it as
  // the first (second) side when it holds aGlyph, another when it is
  // aClass. Cursive subtables list exit classes as bases, entry classes as
  // marks.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;

protected:
  // True unless both lists hold a class.
  bool GetEmpty() const override { return fBases.Count() == 0 || fMarks.Count() == 0; }
  // Places the stream at aBase + aOffset; EReadException when that lies
  // outside the stream.
  static void SeekInside(TStream& aStream, int64_t aBase, int64_t aOffset);
  // The font's glyph of aId; nullptr for an id the font does not have.
  TGlyphContainer* ValidGlyph(int32_t aId) const;
  // Replaces every entry of aList that is aClass by the one-glyph classes
  // of its glyphs, at its position, in glyph order.
  void BreakInList(TGlyphClassReferenceList& aList, TGlyphClass* aClass);

  TGlyphClassReferenceList fBases;
  TGlyphClassReferenceList fMarks;
};

// ---- pairs of mark class and anchor class ----------------------------------------------

class TMarkBaseSetAnchorPair : public TAbstractFeatureSetObject {
public:
  explicit TMarkBaseSetAnchorPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aMarkClass = nullptr,
                                  TAnchorClass* aAnchorClass = nullptr)
      : TAbstractFeatureSetObject(aFeatureSet), fMarkClass(aMarkClass), fAnchorClass(aAnchorClass) {}

  TGlyphClass* MarkClass() const { return fMarkClass; }
  void SetMarkClass(TGlyphClass* aClass) {
    TFeatureSetEdits::Note();
    fMarkClass = aClass;
  }
  TAnchorClass* AnchorClass() const { return fAnchorClass; }
  void SetAnchorClass(TAnchorClass* aClass) { fAnchorClass = aClass; }
  // Both fields hold the same objects.
  bool Matches(const TMarkBaseSetAnchorPair& aOther) const {
    return fMarkClass == aOther.fMarkClass && fAnchorClass == aOther.fAnchorClass;
  }

  // In version 2 one int32 precedes and is ignored; then the mark class's
  // position in the set's class list and the anchor class index, one-based
  // up to version 10; -1 is the entry/exit class. Raises EReadException for
  // damaged data or an index that names no class; the pair is unchanged
  // then. No name or comment.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  // The mark class's id and the anchor class's id (-1 for the entry/exit
  // class), as the set numbered them.
  void SaveToProjectStreamVL14(TStream& aStream) const override;

private:
  TGlyphClass* fMarkClass;
  TAnchorClass* fAnchorClass;
};

class TMarkBaseSetAnchorPairList : public TFeatureSetObjectList<TMarkBaseSetAnchorPair> {
public:
  explicit TMarkBaseSetAnchorPairList(TOpenTypeFeatureSet* aFeatureSet)
      : TFeatureSetObjectList(aFeatureSet, true) {}

  // The anchor class of the first pair whose mark class holds aGlyph, or
  // nullptr.
  TAnchorClass* AnchorClassByGlyph(const TGlyphContainer* aGlyph) const;
  // The anchor class of the first pair of that very mark class, or nullptr.
  TAnchorClass* FindAnchor(const TGlyphClass* aMarkClass) const;
  // Appends a new pair of the two and answers it (no search).
  TMarkBaseSetAnchorPair* ForceAnchor(TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass);
  // Deletes the first pair of aMarkClass, handing out its anchor class;
  // false, aAnchorClass untouched, when there is none.
  bool RemoveByMark(const TGlyphClass* aMarkClass, TAnchorClass*& aAnchorClass);
  // Gives the first pair of aMarkClass aAnchorClass; false when none.
  bool UpdateAnchor(const TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass);
  // Copies of aSource's pairs: the class of this set with the source
  // class's id, the anchor class of the same name (nullptr when absent).
  void AssignVL14(const TMarkBaseSetAnchorPairList& aSource);
  // Deletes the pairs whose mark class is marked for deletion.
  void DeleteMarkedGlyphs();

  // Count, then every pair. Reading replaces the list (all or nothing).
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  // A count, then per pair whose mark class is marked for deletion its
  // position and the pair.
  void SaveToUndoStream(TStream& aStream) const override;
  // Inserts the recorded pairs at their positions. Raises Exception
  // "Undo/Redo stream error: Anchor Pair index out of bounds (%d)" for a
  // position past the list (records before stay applied).
  void LoadFromUndoStream(TStream& aStream) override;
};

// ---- mark-to-base and mark-to-mark ------------------------------------------------------

enum class TMarkType : uint8_t { mtMarkToBase, mtMarkToMark, mtMarkToLigature };

class TGPOSMarkToXXXLookupSub : public TGPOSXXXLookupSub {
public:
  TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSMarkToXXXLookupSub() override;

  TMarkBaseSetAnchorPairList& Pairs() { return fPairs; }
  const TMarkBaseSetAnchorPairList& Pairs() const { return fPairs; }
  // Attaches the mark at aIndex to the glyph its lookup kind attaches to
  // (base, preceding mark of the same ligature component, or ligature at
  // the mark's component) through the first base class and the first pair
  // holding the two glyphs. Applied also when an anchor is missing, moving
  // nothing then. Not at the trace's break point, nor at index 0.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // It applies only at a glyph of a pair's mark class.
  bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const override {
    return TGlyphRuleIndex::AddKeyGlyphs(PairIndex(), aGlyphs);
  }

  // The base part, bases and marks; before version 6 an obsolete list
  // (skipped); then the pairs.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // The undo records of the bases, the marks and the pairs of a glyph
  // deletion.
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  void Clear() override;
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;

  // Reads MarkBasePosFormat1 / MarkMarkPosFormat1 (MarkLigPosFormat1 in the
  // subclass) at the stream's position. Raises "Unsupported Mark To Base
  // format %d", "Invalid GPOS table: MarkCount does not match
  // CoverageCount", "Invalid GPOS table: BaseCount does not match
  // CoverageCount", "MarkToBase/MarkToMark Mark class index out of bounds
  // "%s"" and EReadException for data outside the stream; the set is
  // unchanged then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes the subtable at the stream's position, its structures handed to
  // aOptimizer (whose SubOffset must be the subtable's start). Raises
  // Exception without an optimizer.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override;
  // Gathers one-glyph base classes into one class and one-glyph mark
  // classes into one class per anchor class (in the order of the anchor
  // classes' first appearance).
  void AutoClass() override;
  void DeleteMarkedGlyphs() override;
  // Appends the glyphs of every pair's mark class; true.
  bool GetInputClass(int32_t aPosition, TGlyphClass* aClass) override;
  // False for itself and for a subtable of another lookup kind; else the
  // same bases, marks and matching pairs, in order.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  // Drops empty class references and pairs without a mark class.
  void RemoveInvalidItems() override;
  void ReferenceAnchors() override;
  // Deletes every pair of aClass with its mark class's entry in the marks.
  void RemoveAnchorClass(TAnchorClass* aClass) override;
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) override;
  // Bases get gfOTLFGPOS; marks get gfOTLFGPOS and the computed type mark.
  // Answers 0.
  int32_t MarkGlyphFlags() override;

  // 2 + glyphs × anchor classes × 2: the BaseArray without its anchors.
  virtual int32_t AnchorRecordSize(const TGlyphClass& aClass, int32_t aAnchorClassCount) const;
  // Reads the BaseArray (Mark2Array) at the stream's position into aRead.
  virtual void ReadBaseArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage,
                             TMarkSubTableRead& aRead) const;
  // Writes the BaseArray at the stream's position: baseCount, then per
  // base glyph and anchor class its base anchor (NULL when missing).
  virtual void WriteBaseArray(TStream& aStream, const TGlyphClass& aBases,
                              const std::vector<const TAnchorClass*>& aAnchorClasses, TTableOptimizer& aOptimizer,
                              IOptimizerAnchorSource& aSource) const;
  // The anchor classes of the pairs in order of first appearance: the
  // position of an anchor class is its mark class number.
  std::vector<const TAnchorClass*> CollectAnchorClasses() const;

protected:
  // The MarkArray at the stream's position into aRead.
  void ReadMarkArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage, TMarkSubTableRead& aRead) const;
  // Takes a read subtable into the model (classes, pairs, anchors).
  void TakeRead(TMarkSubTableRead& aRead);
  // True for a mark-to-base parent (class names "M2B_..."), else "M2M_...".
  bool IsMarkToBase() const;
  void AutoClassBases();
  void AutoClassMarks();
  static void SkipLegacyList(TStream& aStream);

  TMarkBaseSetAnchorPairList fPairs;
  // The base classes and the pairs by glyph (ApplyToRun).
  TGlyphRuleIndex fBaseIndex;
  const TGlyphRuleIndex::TTable& PairIndex() const;
  TGlyphRuleIndex fPairIndex;
};

class TGPOSMarkToXXXLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TMarkType MarkType() const { return fMarkType; }
  void SetMarkType(TMarkType aType) { fMarkType = aType; }
  // lkGPOSMarkToBase, lkGPOSMarkToMark or lkGPOSMarkToLigature; raises
  // "Unknown lookup type" for another value.
  TLookupKind GetLookupKind() const override;
  TLookupSubClass GetSubTableClass() const override;
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSMarkToXXXLookup>(aSet);
  }

protected:
  TMarkType fMarkType = TMarkType::mtMarkToBase;
};

class TGPOSMarkToMarkLookup : public TGPOSMarkToXXXLookup {
public:
  explicit TGPOSMarkToMarkLookup(TOpenTypeFeatureSet* aFeatureSet) : TGPOSMarkToXXXLookup(aFeatureSet) {
    fMarkType = TMarkType::mtMarkToMark;
  }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSMarkToMarkLookup>(aSet);
  }
};

}  // namespace vc
