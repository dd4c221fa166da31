/*
 * Replaces a single glyph by another when the glyphs before and after it fit given classes.
 * Loading puts the context classes into the subtable's one rule and the substitutions into a
 * separate single substitution lookup that the rule refers to. Shaping and the explorer follow
 * those references. PrepareForExport turns them into the pairs in fList and removes them, so from
 * then on fPreparedForExport tells which of the two holds the substitutions, and ApplyToRun finds
 * nothing to apply. Deletion runs in steps: CalculateDeletionFlags sets the flag that the undo
 * record and DeleteMarkedGlyphs of the lookup read.
 */
#include "layout/lookups/otlf_gsub_reverse.h"

#include "layout/otlf_explorer.h"

#include <algorithm>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_context_formats.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

void SeekTo(TStream& aStream, int64_t aBase, int64_t aOffset) { SeekToSubtableOffset(aStream, aBase, aOffset); }

std::vector<uint16_t> ReadWords(TStream& aStream) {
  const uint16_t count = ReadUInt16BE(aStream);
  // Checked before the vector is allocated: a count of 65535 needs 131070 bytes left in the
  // stream.
  aStream.CheckRemaining(int64_t{count} * 2);
  std::vector<uint16_t> words(count);
  for (uint16_t& word : words) word = ReadUInt16BE(aStream);
  return words;
}

}  // namespace

// ---- subtable -------------------------------------------------------------------------------

TGSUBRevChainingContextLookupSub::TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                                   TAbstractFeatureSetLookup* aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent), fRule(std::make_unique<TContextRule>(aFeatureSet)) {}

bool TGSUBRevChainingContextLookupSub::GetEmpty() const {
  // The records are gone after PrepareForExport, so testing them then would call a subtable with
  // pairs empty.
  return fPreparedForExport ? fList.Count() == 0 : fRule->SubstTables().Count() == 0;
}

void TGSUBRevChainingContextLookupSub::Clear() { fRule->Clear(); }

void TGSUBRevChainingContextLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignVL14(aSource);
  // The reference cast throws std::bad_cast when the source is a subtable of another type.
  fRule->AssignVL14(*dynamic_cast<const TGSUBRevChainingContextLookupSub&>(aSource).fRule);
}

void TGSUBRevChainingContextLookupSub::RemoveClass(TGlyphClass* aClass) {
  // Class k of a context list is tested against the k-th neighbour, so taking out one class would
  // shift the others onto the wrong glyphs. The whole rule goes instead.
  if (fRule->LookAhead().IndexOf(aClass) >= 0 || fRule->BackTrack().IndexOf(aClass) >= 0) fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::CalculateDeletionFlags() {
  fRule->CalculateDeletionFlags();
  // Copied out of the rule so that it outlasts fRule->Clear(): the lookup still finds the subtable
  // by bit 0 after the rule has been emptied.
  fFlags = fRule->Flags().Contains(TContextFlag::ccfDelete) ? 1 : 0;
}

void TGSUBRevChainingContextLookupSub::DeleteMarkedGlyphs() {
  if (fRule->Flags().Contains(TContextFlag::ccfDelete)) fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::ReferenceLookups(bool aIncludeRev) {
  if (aIncludeRev) fRule->ReferenceLookups(aIncludeRev);
}

void TGSUBRevChainingContextLookupSub::BuildFlatList(TFlatItemList& aList) const {
  // Cleared once here, since each GetFlatList call below adds to the same list.
  aList.Clear();
  for (const TContextSubstTable* record : fRule->SubstTables()) {
    const auto* single = dynamic_cast<const TGSUBSingleLookup*>(record->Table());
    if (!single) continue;
    for (const TAbstractFeatureSetLookupSub* sub : single->SubTables())
      if (const auto* pairs = dynamic_cast<const TGSUBSingleLookupSub*>(sub)) pairs->GetFlatList(aList);
  }
}

// The list has to be built before the records are cleared, because BuildFlatList walks them. Run
// it once per loaded rule: a second run would find no records and leave fList empty.
void TGSUBRevChainingContextLookupSub::PrepareForExport() {
  fPreparedForExport = true;
  BuildFlatList(fList);
  fRule->SubstTables().Clear();
}

void TGSUBRevChainingContextLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // Coverage and context offsets count from here.
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) != 1) RaiseError("Unsupported ReverseChainSingleSubstFormat");
  // Only noted for now; the three arrays follow directly in the stream, and seeking to the
  // coverage would lose their place.
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> backtrack = ReadWords(aStream);
  const std::vector<uint16_t> lookahead = ReadWords(aStream);
  const std::vector<uint16_t> substitutes = ReadWords(aStream);
  SeekTo(aStream, start, coverageOffset);
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.LoadFromStream(aStream);
  // Coverage entry k is replaced by substitute k, so the counts must agree. The test comes before
  // the rule is touched.
  if (coverage.Items().size() != substitutes.size())
    RaiseError("ReverseChainingContext: Coverage(%d) and substition(%d) counts do not match!",
               {static_cast<int32_t>(coverage.Items().size()), static_cast<int32_t>(substitutes.size())});
  // Two backtrack, three lookahead and ten substitute entries count as 16 items, the subtable
  // itself being the extra one.
  CountLayoutReadItems(static_cast<int64_t>(backtrack.size() + lookahead.size() + substitutes.size()) + 1);

  // The context classes, read before anything joins the rule.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  std::vector<TGlyphClass*> context[2];
  const std::vector<uint16_t>* offsets[2] = {&backtrack, &lookahead};
  for (int which = 0; which < 2; ++which)
    for (const uint16_t offset : *offsets[which]) {
      SeekTo(aStream, start, offset);
      TOpenTypeCoverageTable ids(FeatureSet());
      ids.LoadFromStream(aStream);
      CountLayoutReadItems(static_cast<int64_t>(ids.Items().size()));
      // A coverage of one glyph uses the class the set keeps for that glyph. Larger ones, and an
      // empty one, get a class built from the coverage.
      if (ids.Items().size() == 1) {
        context[which].push_back(classes.ForceByGlyphId(ids.Items()[0]));
        continue;
      }
      std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "");
      made->BuildFromCoverageTable(ids);
      // Held by the unique_ptr until the class is built, so that an exception while building it
      // frees it.
      TGlyphClass* cls = made.release();
      if (classes.ForceByClass(cls)) classes.CreateUniqueContextClassName(cls);
      context[which].push_back(cls);
    }
  // Added only after all coverages were read: an unreadable one raises while fRule is still
  // unchanged. The order is kept, as ApplyToRun relies on it.
  for (TGlyphClass* cls : context[0]) fRule->BackTrack().Add(cls);
  for (TGlyphClass* cls : context[1]) fRule->LookAhead().Add(cls);

  // The substitutions go into a single substitution lookup of their own.
  TAbstractFeatureSetLookup* single = FeatureSet()->AddTempRevLookup(&TGSUBSingleLookup::New);
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(single->AddSubTable());
  fRule->SubstTables().Add(single, -1);
  // Coverage {10, 12} with substitutes {40, 41} gives the rules 10 to 40 and 12 to 41.
  for (size_t k = 0; k < substitutes.size(); ++k) {
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(coverage.Items()[k]));
    item->Output().Add(classes.ForceByGlyphId(substitutes[k]));
    sub->Items().Add(item.release());
  }
}

void TGSUBRevChainingContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream,
                                                        TTableOptimizer* aOptimizer) const {
  // Tested first, so that nothing has been written when it throws.
  if (!aOptimizer) throw FontException("A reverse chaining subtable is written through a table optimizer");
  TFlatItemList built;
  if (!fPreparedForExport) BuildFlatList(built);
  // Refers to one of the two lists without copying; built is declared outside the branch so that
  // it lives until the last write.
  const TFlatItemList& pairs = fPreparedForExport ? fList : built;
  WriteUInt16BE(aStream, 1);
  TOpenTypeCoverageTable coverage(FeatureSet());
  // The coverage and the substitutes at the end are both taken from pairs in the same order, which
  // keeps entry k of one matched to entry k of the other.
  for (const TFlatListItem& pair : pairs.Items()) coverage.Add(pair.Left->GlyphIndex());
  aOptimizer->OptStoreInstantCoverage(aStream, coverage);
  // Backtrack before lookahead, each with its count first, as LoadFromFontStream reads them.
  for (const TGlyphClassReferenceList* list : {&fRule->BackTrack(), &fRule->LookAhead()}) {
    WriteUInt16BE(aStream, list->Count());
    for (const TGlyphClass* cls : *list) {
      TOpenTypeCoverageTable classCoverage(FeatureSet());
      cls->BuildCoverageTable(classCoverage);
      aOptimizer->OptStoreInstantCoverage(aStream, classCoverage);
    }
  }
  WriteUInt16BE(aStream, pairs.Count());
  for (const TFlatListItem& pair : pairs.Items()) WriteUInt16BE(aStream, pair.Right->GlyphIndex());
}

void TGSUBRevChainingContextLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // Everything is gathered in scratch first, so aStream receives nothing if saving the rule
  // throws.
  TMemoryStream scratch;
  TAbstractFeatureSetLookupSub::SaveToProjectStreamVL14(scratch);
  WriteInteger(scratch, 1);
  fRule->SaveToProjectStreamVL14(scratch);
  scratch.SaveToStream(aStream);
}

void TGSUBRevChainingContextLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  // Cleared before the marker is tested: any value other than 1 leaves an empty rule, not the
  // previous one.
  fRule->Clear();
  if (ReadInteger(aStream) == 1) fRule->LoadFromProjectStreamVL13(aStream, aVersion);
}

// ---- lookup ---------------------------------------------------------------------------------------

void TGSUBRevChainingContextLookup::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
  // Backwards, so that deleting a subtable does not move those still to be visited.
  for (int32_t i = fSubTables->Count() - 1; i >= 0; --i) {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(fSubTables->Get(i));
    if (sub && (sub->Flags() & 1)) fSubTables->Delete(i);
  }
}

void TGSUBRevChainingContextLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (int32_t i = fSubTables->Count() - 1; i >= 0; --i) {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(fSubTables->Get(i));
    if (!sub) continue;
    const TContextSubstTableList& records = sub->Rule().SubstTables();
    // One record that refers to aLookup is enough to delete the subtable, even if others name
    // different lookups.
    if (std::any_of(records.begin(), records.end(),
                    [aLookup](const TContextSubstTable* record) { return record->Table() == aLookup; }))
      fSubTables->Delete(i);
  }
}

void TGSUBRevChainingContextLookup::SaveToInternalStream() {
  for (TAbstractFeatureSetLookupSub* sub : *fSubTables)
    if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(sub)) reverse->PrepareForExport();
}

void TGSUBRevChainingContextLookup::SaveToUndoStream(TStream& aStream) const {
  // Answers 1 for a subtable to be recorded and -1 for one to be left out. The flags must have
  // been calculated before, and the record written before DeleteMarkedGlyphs removes the
  // subtables.
  WriteContextUndoRecords(*this, aStream, [](const TAbstractFeatureSetLookupSub& aSub) {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(&aSub);
    return sub && (sub->Flags() & 1) ? 1 : -1;
  });
}

void TGSUBRevChainingContextLookup::LoadFromUndoStream(TStream& aStream) { ReadContextUndoRecords(*this, aStream); }


namespace {

// The reverse rule's own trace node, closed on every way out.
class TReverseRuleNodeScope {
public:
  TReverseRuleNodeScope(TOTLFDebugData* aTrace, const TAbstractFeatureSetObject* aRule) : fTrace(aTrace) {
    if (fTrace) fTrace->StoreBeginContextRuleRev(aRule);
  }
  ~TReverseRuleNodeScope() {
    if (fTrace) fTrace->StoreEndContextRule();
  }
  // Not copyable, since a copy would close the trace node a second time.
  TReverseRuleNodeScope(const TReverseRuleNodeScope&) = delete;
  TReverseRuleNodeScope& operator=(const TReverseRuleNodeScope&) = delete;

private:
  TOTLFDebugData* fTrace;
};

}  // namespace

bool TGSUBRevChainingContextLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  TOTLFDebugData* trace = aSegment.DebugData();
  // Opened before the first test, so the trace shows the rule even when it is turned down at once.
  TReverseRuleNodeScope node(trace, fRule.get());
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  const int32_t backCount = fRule->BackTrack().Count();
  const int32_t aheadCount = fRule->LookAhead().Count();
  if (aSegment.AtBreakPoint() || !aSegment.ValidIndex(aIndex) || aSegment.IgnoreGlyph(aIndex, flags, filter)) return false;
  // A quick bounds test that counts ignored glyphs too. In a segment of 5 glyphs, index 3 leaves
  // room for one lookahead class (3 + 1 + 1 = 5) but not for two. Passing it is not enough: the
  // walks below skip glyphs and can still run out.
  if (aIndex < backCount || aIndex + 1 + aheadCount > aSegment.Count() || fRule->SubstTables().Count() == 0)
    return false;
  const TGlyphContainer* glyph = aSegment.Items(aIndex)->Glyph();
  bool match = false;
  for (const TContextSubstTable* record : fRule->SubstTables()) {
    const auto* single = dynamic_cast<const TGSUBSingleLookup*>(record->Table());
    if (!single) {
      if (trace)
        trace->StoreError(SafeFormat("Invalid substitution table %s as only single substitution tables are supported here",
                                     {record->Table() ? record->Table()->Name() : std::string()}));
      continue;
    }
    // Through each nested subtable's glyph index.
    for (const TAbstractFeatureSetLookupSub* sub : single->SubTables()) {
      // Leaves only the inner loop. The remaining records are still visited, so nested lookups of
      // an unsupported kind are reported to the trace after a match as well.
      if (match) break;
      const auto* singleSub = dynamic_cast<const TGSUBSingleLookupSub*>(sub);
      match = singleSub && singleSub->IncludesGlyph(glyph);
    }
  }
  std::string backText, aheadText;
  int32_t p = aIndex;
  for (int32_t k = 0; k < backCount; ++k) {
    // Walks outwards from the glyph, so class 0 of the backtrack is tested against the nearest
    // glyph on the left that is not ignored, class 1 against the one before it.
    p = aSegment.GetPrevCompGlyph(p, flags, filter);
    if (p < 0) return false;
    const TGlyphContainer* other = aSegment.Items(p)->Glyph();
    if (trace) backText += " " + other->Name();
    const TGlyphClass* cls = fRule->BackTrack()[k];
    // A mismatch only clears match and the walk goes on; running out of glyphs ends the call at
    // once.
    if (!cls || !cls->HasGlyph(other)) match = false;
  }
  // Starts again at the glyph itself, now towards the end of the segment.
  p = aIndex;
  for (int32_t k = 0; k < aheadCount; ++k) {
    p = aSegment.GetNextCompGlyph(p, flags, filter);
    if (p < 0) return false;
    const TGlyphContainer* other = aSegment.Items(p)->Glyph();
    if (trace) aheadText += " " + other->Name();
    const TGlyphClass* cls = fRule->LookAhead()[k];
    if (!cls || !cls->HasGlyph(other)) match = false;
  }
  // Decides on the coverage test and both context walks together; up to here the segment has not
  // been changed.
  if (!match) return false;
  std::vector<int32_t> positions{aIndex};
  std::string text;
  if (trace) {
    // Backtrack names appear nearest first. With a and b before c, and d after it, the text reads
    // " BackTrack: b a Input: c LookAhead: d".
    if (backCount > 0) text += " BackTrack:" + backText;
    text += " Input: " + glyph->Name();
    if (aheadCount > 0) text += " LookAhead:" + aheadText;
  }
  fRule->ApplyRecords(aSegment, positions, 1, aAlternateIndex, true, text, false, true);
  return true;
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

void TGSUBRevChainingContextLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph,
                                                     TGlyphClass* aClass) {
  bool shown = false;
  if (aGlyph) {
    shown = fRule->BackTrack().ContainsGlyph(aGlyph) || fRule->LookAhead().ContainsGlyph(aGlyph);
    for (const TContextSubstTable* record : fRule->SubstTables()) {
      // Skips the nested lookups once the glyph is found, in the context or in an earlier record;
      // the break further down leaves only the subtable loop.
      if (shown) break;
      const auto* single = dynamic_cast<const TGSUBSingleLookup*>(record->Table());
      if (!single) continue;
      for (const TAbstractFeatureSetLookupSub* sub : single->SubTables()) {
        const auto* pairs = dynamic_cast<const TGSUBSingleLookupSub*>(sub);
        if (pairs && pairs->IncludesGlyph(aGlyph)) {
          shown = true;
          break;
        }
      }
    }
  } else if (aClass) {
    shown = fRule->BackTrack().Contains(aClass) || fRule->LookAhead().Contains(aClass);
  }
  // At most one leaf per call, however often the glyph or class occurs. It points to the rule this
  // subtable owns, so it must not be used after the subtable is gone.
  if (shown) aGroup.AddLeaf<TOTLFExplorerContextRule>()->fContextRule = fRule.get();
}

}  // namespace vc
