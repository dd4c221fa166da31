#pragma once
// Cursive attachment (GPOS LookupType 3): a glyph's exit anchor joined to
// the next glyph's entry anchor, so that cursive scripts connect.
//
// The subtable's bases are the classes of glyphs with an exit anchor, its
// marks those of glyphs with an entry anchor; a glyph may stand in both.
// All entry and exit anchors belong to the entry/exit class of the feature
// set's anchor classes: an entry anchor is a glyph's mark-side anchor of
// that class, an exit anchor its base-side anchor, both at component 0.
// A glyph listed without an entry (exit) anchor is written with a NULL
// offset. A CursivePosFormat other than 1 reads as an empty subtable.

#include <cstdint>
#include <memory>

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

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSCursiveLookupSub>(aSet, aParent);
  }

private:
  // The exit and the entry classes by glyph (ApplyToRun).
  TGlyphRuleIndex fExitIndex;
  TGlyphRuleIndex fEntryIndex;
};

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
