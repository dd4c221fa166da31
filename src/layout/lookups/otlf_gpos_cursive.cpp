#include "layout/lookups/otlf_gpos_cursive.h"

#include "layout/lookups/otlf_glyph_index.h"

#include "layout/otlf_anchors.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "runtime/streams_stream.h"

namespace vc {

void TGPOSCursiveLookupSub::SaveToUndoStream(TStream& aStream) const {
  fBases.SaveToUndoStream(aStream);
  fMarks.SaveToUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromUndoStream(TStream& aStream) {
  fBases.LoadFromUndoStream(aStream);
  fMarks.LoadFromUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) == 1) ReadFormat1(aStream, start);
}

void TGPOSCursiveLookupSub::ReadFormat1(TStream& aStream, int64_t aStart) {
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const uint16_t count = ReadUInt16BE(aStream);
  const int64_t records = aStream.Position();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  SeekInside(aStream, aStart, coverageOffset);
  coverage.LoadFromStream(aStream);
  if (count != coverage.Items().size())
    RaiseError("Expecting coverage table to be the same size as number of EntryExit records");
  aStream.SetPosition(records);
  aStream.CheckRemaining(int64_t{count} * 4);
  CountLayoutReadItems(count);
  TReadAnchors anchors;
  std::vector<TGlyphContainer*> entries, exits;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t entry = ReadUInt16BE(aStream);
    const uint16_t exit = ReadUInt16BE(aStream);
    TGlyphContainer* glyph = ValidGlyph(coverage.Items()[i]);
    if (!glyph) continue;
    const int64_t back = aStream.Position();
    if (entry != 0) {
      SeekInside(aStream, aStart, entry);
      ReadAnchor(aStream, glyph, -1, true, anchors);
      entries.push_back(glyph);
    }
    if (exit != 0) {
      SeekInside(aStream, aStart, exit);
      ReadAnchor(aStream, glyph, -1, false, anchors);
      exits.push_back(glyph);
    }
    aStream.SetPosition(back);
  }
  StoreReadAnchors(anchors, {});
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (TGlyphContainer* glyph : entries) fMarks.Add(classes.ForceByGlyph(glyph));
  for (TGlyphContainer* glyph : exits) fBases.Add(classes.ForceByGlyph(glyph));
}

void TGPOSCursiveLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  if (!aOptimizer) RaiseError("Cursive attachment subtables are written through a table optimizer");
  WriteFormat1(aStream, *aOptimizer);
}

void TGPOSCursiveLookupSub::WriteFormat1(TStream& aStream, TTableOptimizer& aOptimizer) const {
  TFontAnchorSource source(*fFeatureSet);
  TGlyphClass exits(fFeatureSet, TGlyphClassSource::gcsAuto), entries(fFeatureSet, TGlyphClassSource::gcsAuto),
      all(fFeatureSet, TGlyphClassSource::gcsAuto);
  fBases.GetFlatClass(exits, true);
  fMarks.GetFlatClass(entries, true);
  all.AddUniqueByClass(exits);
  all.AddUniqueByClass(entries);
  all.SortByGlyphId();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  all.BuildCoverageTable(coverage);
  WriteUInt16BE(aStream, 1);
  const int32_t field = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream, aOptimizer.OptStoreCoverage(aStream, field, TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, all.Glyphs().Count());
  TAnchorClass* entryExit = fFeatureSet->AnchorClasses().EntryExitClass();
  for (const TGlyphContainer* glyph : all.Glyphs().Items())
    for (const auto& [side, mark] : {std::pair{&entries, true}, std::pair{&exits, false}}) {
      const int32_t at = static_cast<int32_t>(aStream.Position());
      WriteUInt16BE(aStream, side->Glyphs().Contains(glyph) ? aOptimizer.OptStoreAnchorEx(aStream, at, TOffsetFormat::ofuint16,
                                                                                           source, glyph, entryExit, mark, 0, true)
                                                            : 0);
    }
}

void TGPOSCursiveLookupSub::BreakClass(TGlyphClass* aClass) {
  BreakInList(fBases, aClass);
  BreakInList(fMarks, aClass);
}

void TGPOSCursiveLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (TGlyphClassReferenceList* list : {&fBases, &fMarks})
    for (int32_t i = list->Count() - 1; i >= 0; --i)
      if ((*list)[i] == aClass) list->Delete(i);
}

bool TGPOSCursiveLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSCursiveLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind())
    return false;
  return fBases.Items() == other->fBases.Items() && fMarks.Items() == other->fMarks.Items();
}

void TGPOSCursiveLookupSub::DeleteMarkedGlyphs() {
  fBases.DeleteMarkedGlyphs();
  fMarks.DeleteMarkedGlyphs();
}

void TGPOSCursiveLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  const TAnchorClass* entryExit = fFeatureSet->AnchorClasses().EntryExitClass();
  for (const auto& [list, mark] : {std::pair{&fBases, false}, std::pair{&fMarks, true}})
    for (const TGlyphClass* cls : *list)
      if (cls)
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) anchors.ReferenceAnchor(glyph, entryExit, mark, 0);
}


bool TGPOSCursiveLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  if (aSegment.AtBreakPoint() || aIndex <= 0 || !aSegment.ValidIndex(aIndex)) return false;
  // The first entry class holding this glyph (looked for first: most
  // glyphs have none), the first exit class holding the glyph before.
  const auto first = [](const TGlyphRuleIndex& aIndexOf, const TGlyphClassReferenceList& aClasses,
                        const TGlyphContainer* aGlyph) -> TGlyphClass* {
    const TGlyphRuleIndex::TTable& table =
        aIndexOf.Current(aClasses.Count(), [&aClasses](int32_t aClass) { return TGlyphRuleIndex::TKey{aClasses.Get(aClass)}; });
    const int32_t at = TGlyphRuleIndex::FirstRule(table, aGlyph, [&](int32_t aClass) {
      const TGlyphClass* cls = aClasses.Get(aClass);
      return cls && cls->Glyphs().Contains(aGlyph);
    });
    return at < 0 ? nullptr : aClasses.Get(at);
  };
  TGlyphContainer* entryGlyph = aSegment.Items(aIndex)->Glyph();
  TGlyphClass* entryClass = first(fEntryIndex, fMarks, entryGlyph);
  if (!entryClass) return false;
  const int32_t previous = aSegment.GetPrecedingBaseGlyph(aIndex, flags, filter, lkGPOSCursive);
  if (previous < 0) return false;
  TGlyphContainer* exitGlyph = aSegment.Items(previous)->Glyph();
  TGlyphClass* exitClass = first(fExitIndex, fBases, exitGlyph);
  if (!exitClass) return false;
  const TGlyphAnchors& anchors = FeatureSet()->Anchors();
  const TAnchorClass* entryExit = FeatureSet()->AnchorClasses().EntryExitClass();
  const TOTGPOSAnchorList* exits = aSegment.AnchorsAt(anchors, exitGlyph, entryExit, false);
  const TOTGPOSAnchorList* entries = aSegment.AnchorsAt(anchors, entryGlyph, entryExit, true);
  TOTGPOSAnchor* exitAnchor = exits ? exits->FindAnchor(0) : nullptr;
  TOTGPOSAnchor* entryAnchor = entries ? entries->FindAnchor(0) : nullptr;
  aSegment.StoreMark(previous, aIndex, exitClass, entryClass, exitGlyph, entryGlyph, 0, exitAnchor, entryAnchor, true,
                     (flags & lfRightToLeft) != 0);
  return true;
}

}  // namespace vc
