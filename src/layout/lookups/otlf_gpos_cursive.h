#pragma once
// Cursive attachment (GPOS LookupType 3): a glyph's exit anchor joined to
// the next glyph's entry anchor, so that cursive scripts connect.
//
// The subtable's bases are the classes of glyphs with an exit anchor, its
// marks those of glyphs with an entry anchor; a glyph may stand in both.
// Its entry and exit anchors belong to one cursive class of the feature
// set's anchor classes (AnchorClass): the entry/exit class unless the
// subtable names a further one. An entry anchor is a glyph's mark-side
// anchor of that class, an exit anchor its base-side anchor, both at
// component 0. Reading (a font, a feature file) puts a subtable's anchors
// into the first cursive class they agree with, and into a new cursive class
// when they differ from every one (SettleAnchorClass), so that two lookups
// giving a glyph different anchors both keep theirs.
// A glyph listed without an entry (exit) anchor is written with a NULL
// offset. A CursivePosFormat other than 1 reads as an empty subtable.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_mark.h"

namespace vc {

class TGPOSCursiveLookupSub : public TGPOSXXXLookupSub {
public:
  using TGPOSXXXLookupSub::TGPOSXXXLookupSub;

  // The undo records of the exit list, then of the entry list.
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  // Reads the subtable at the stream's position: format 1 through
  // ReadFormat1, any other format nothing. Raises "Expecting coverage table
  // to be the same size as number of EntryExit records" and EReadException
  // for data outside the stream; the set is unchanged then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes CursivePosFormat1 at the stream's position through aOptimizer
  // (whose SubOffset must be the subtable's start). Raises Exception without
  // an optimizer.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;
  // The rest of a CursivePosFormat1 whose format word (at aStart) was read.
  void ReadFormat1(TStream& aStream, int64_t aStart);
  void WriteFormat1(TStream& aStream, TTableOptimizer& aOptimizer) const;

  // Both lists: each entry that is aClass becomes the one-glyph classes of
  // its glyphs, at its position.
  void BreakClass(TGlyphClass* aClass) override;
  // Joins the glyph at aIndex (its entry anchor) to the nearest preceding
  // glyph that is no mark and that the lookup does not ignore (its exit
  // anchor): applied when both glyphs are listed, moving nothing when an
  // anchor is missing. Not at the trace's break point, nor at index 0.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // Both lists lose every entry that is aClass.
  void RemoveClass(TGlyphClass* aClass) override;
  // False for itself and another lookup kind; else the same exit and entry
  // classes in order.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void DeleteMarkedGlyphs() override;
  // Exit glyphs reference their exit anchor, entry glyphs their entry
  // anchor.
  void ReferenceAnchors() override;
  // A subtable of aClass falls back to the entry/exit class.
  void RemoveAnchorClass(TAnchorClass* aClass) override;
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) override;
  // The base part, then the cursive class of the same name in this set.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;

  // The cursive class the entry and exit anchors belong to.
  TAnchorClass* AnchorClass() const;
  // aClass must be a cursive class of the set (none: the entry/exit class).
  void SetAnchorClass(TAnchorClass* aClass);
  // Gives the subtable a new cursive class of its own, to fill and then
  // settle.
  TAnchorClass* BeginAnchorClass();
  // The subtable's class holds the anchors just read for its glyphs. When
  // an earlier cursive class (the entry/exit class first, none of
  // aSkipped) agrees with them (per glyph and side: no set there, or the
  // same anchor at every master), the anchors move there, the subtable
  // takes that class and its own is deleted; otherwise it keeps its own,
  // named "Cursive_<n>" for the first free n from 2.
  void SettleAnchorClass(const std::vector<const TAnchorClass*>& aSkipped = {});

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSCursiveLookupSub>(aSet, aParent);
  }

private:
  // The glyphs of both lists (repeats possible).
  std::vector<TGlyphContainer*> ListedGlyphs() const;
  // Whether aCandidate's anchors agree with aOwn's for every glyph of
  // aGlyphs.
  bool AgreesWith(const std::vector<TGlyphContainer*>& aGlyphs, const TAnchorClass* aOwn,
                  const TAnchorClass* aCandidate) const;

  // None stands for the entry/exit class.
  TAnchorClass* fAnchorClass = nullptr;
  // The exit and the entry classes by glyph (ApplyToRun).
  TGlyphRuleIndex fExitIndex;
  TGlyphRuleIndex fEntryIndex;
};

// Settles the subtables' classes in order (SettleAnchorClass): a subtable
// joins no class of one that follows it, and the list is emptied. A parser
// that fills several cursive subtables before it knows them whole uses it.
void SettleCursiveAnchorClasses(std::vector<TGPOSCursiveLookupSub*>& aSubTables);

class TGPOSCursiveLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupKind GetLookupKind() const override { return lkGPOSCursive; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSCursiveLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSCursiveLookup>(aSet);
  }
};

}  // namespace vc
