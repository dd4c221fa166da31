/*
 * Reads, writes, edits and applies cursive attachment subtables. Exit glyph classes sit in fBases
 * and entry glyph classes in fMarks, while the anchor coordinates live in the feature set's shared
 * anchors, filed under the subtable's cursive anchor class. Reading gathers the anchors first,
 * stores them under a new class, fills both lists and then settles that class; settling looks at
 * the listed glyphs, so the lists must be filled before it. Writing turns the two lists into one
 * sorted coverage with an entry and an exit offset per glyph, and shaping looks up the same lists
 * and anchors to join a glyph to the one before it.
 */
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

#include <algorithm>
#include <string>

namespace vc {

// LoadFromUndoStream reads the two lists in this same order. No tag stands between them, so both
// methods have to change together.
void TGPOSCursiveLookupSub::SaveToUndoStream(TStream& aStream) const {
  fBases.SaveToUndoStream(aStream);
  fMarks.SaveToUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromUndoStream(TStream& aStream) {
  fBases.LoadFromUndoStream(aStream);
  fMarks.LoadFromUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // The offsets inside the subtable count from its format word, so the position is taken before
  // that word is read.
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) == 1) ReadFormat1(aStream, start);
}

void TGPOSCursiveLookupSub::ReadFormat1(TStream& aStream, int64_t aStart) {
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const uint16_t count = ReadUInt16BE(aStream);
  // Reading the coverage moves the stream away from the records that follow the count, so their
  // position is kept for the return.
  const int64_t records = aStream.Position();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  SeekInside(aStream, aStart, coverageOffset);
  coverage.LoadFromStream(aStream);
  // Record i belongs to coverage glyph i; with unequal counts the pairing would be undefined.
  if (count != coverage.Items().size())
    RaiseError("Expecting coverage table to be the same size as number of EntryExit records");
  aStream.SetPosition(records);
  // A record is two 16-bit offsets, 4 bytes, so 100 records need 400 bytes. The check comes before
  // the loop, so a count larger than the data fails early.
  aStream.CheckRemaining(int64_t{count} * 4);
  CountLayoutReadItems(count);
  TReadAnchors anchors;
  std::vector<TGlyphContainer*> entries, exits;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t entry = ReadUInt16BE(aStream);
    const uint16_t exit = ReadUInt16BE(aStream);
    // Both offsets are already read here, so skipping an id the font does not have leaves the
    // stream at the next record.
    TGlyphContainer* glyph = ValidGlyph(coverage.Items()[i]);
    if (!glyph) continue;
    // Reading an anchor moves the stream; the position after this record is restored at the end of
    // the pass.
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
  // The first change to the feature set comes after every record has been read, so a read error
  // above leaves lists and anchors as they were. Anchors with a negative class index go to the
  // class passed last, which is why the list of classes can be empty.
  StoreReadAnchors(anchors, {}, BeginAnchorClass());
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // A glyph with both offsets enters both lists, and one with neither enters none.
  for (TGlyphContainer* glyph : entries) fMarks.Add(classes.ForceByGlyph(glyph));
  for (TGlyphContainer* glyph : exits) fBases.Add(classes.ForceByGlyph(glyph));
  // Has to come last: it compares the anchors of the glyphs found in fBases and fMarks, and with
  // empty lists every candidate class would seem to agree.
  SettleAnchorClass();
}

// The entry/exit class is looked up at each call instead of being stored, so callers get a usable
// class also when the field is null.
TAnchorClass* TGPOSCursiveLookupSub::AnchorClass() const {
  return fAnchorClass ? fAnchorClass : fFeatureSet->AnchorClasses().EntryExitClass();
}

void TGPOSCursiveLookupSub::SetAnchorClass(TAnchorClass* aClass) {
  TFeatureSetEdits::Note();
  // The shared class is stored as null, so it has one form in the field. SettleAnchorClass relies
  // on this to tell a class of the subtable's own from the shared one.
  fAnchorClass = aClass == fFeatureSet->AnchorClasses().EntryExitClass() ? nullptr : aClass;
}

TAnchorClass* TGPOSCursiveLookupSub::BeginAnchorClass() {
  TAnchorClass* own = fFeatureSet->AnchorClasses().CreateCursiveClass();
  SetAnchorClass(own);
  return own;
}

std::vector<TGlyphContainer*> TGPOSCursiveLookupSub::ListedGlyphs() const {
  std::vector<TGlyphContainer*> glyphs;
  for (const TGlyphClassReferenceList* list : {&fBases, &fMarks})
    for (const TGlyphClass* cls : *list)
      if (cls) glyphs.insert(glyphs.end(), cls->Glyphs().Items().begin(), cls->Glyphs().Items().end());
  return glyphs;
}

bool TGPOSCursiveLookupSub::AgreesWith(const std::vector<TGlyphContainer*>& aGlyphs, const TAnchorClass* aOwn,
                                       const TAnchorClass* aCandidate) const {
  // A set missing on either side is no conflict. If the own entry anchor is (50, 0), a candidate
  // without an entry set for that glyph agrees and one with (50, 10) does not. The match is asked
  // in both directions, so the answer does not depend on which set is taken as the measure.
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  for (const TGlyphContainer* glyph : aGlyphs)
    for (const bool mark : {false, true}) {
      const TVarAnchorSet* own = anchors.FindAnchorSet(glyph, aOwn, mark);
      const TVarAnchorSet* other = own ? anchors.FindAnchorSet(glyph, aCandidate, mark) : nullptr;
      if (other && !(own->AnchorsLayers().MatchesComponent(other->AnchorsLayers(), 0) &&
                     other->AnchorsLayers().MatchesComponent(own->AnchorsLayers(), 0)))
        return false;
    }
  return true;
}

void TGPOSCursiveLookupSub::SettleAnchorClass(const std::vector<const TAnchorClass*>& aSkipped) {
  TAnchorClass* own = fAnchorClass;
  // A subtable on the shared entry/exit class has nothing to settle.
  if (!own) return;
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  const std::vector<TGlyphContainer*> glyphs = ListedGlyphs();
  TAnchorClass* target = nullptr;
  // Candidates are tried in list order and the first that agrees ends the search, so the result
  // depends on the order of the cursive classes.
  for (int i = 0; i < classes.CursiveCount() && !target; ++i) {
    TAnchorClass* candidate = classes.CursiveClass(i);
    // The own class is in this list too. It would agree with itself and then be removed as its own
    // target, so it is passed over.
    if (candidate == own || std::find(aSkipped.begin(), aSkipped.end(), candidate) != aSkipped.end()) continue;
    if (AgreesWith(glyphs, own, candidate)) target = candidate;
  }
  if (!target) {
    // Kept: named after the first free number, whatever number the class
    // was made with.
    std::string name;
    // With Cursive_2 and Cursive_3 held by other classes the name becomes Cursive_4. A name
    // already held by the own class counts as free, so settling again does not push the number up.
    for (int n = 2;; ++n) {
      name = "Cursive_" + std::to_string(n);
      const TAnchorClass* holder = classes.FindCursiveClass(name);
      if (!holder || holder == own) break;
    }
    own->SetName(name);
    return;
  }
  // The own sets move where the target has none; what is left of the own
  // class repeats the target's anchors. Only these glyphs have sets of it.
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // ListedGlyphs can name a glyph twice. Its sets are moved or dropped at the first visit, so the
  // second finds none of the own class.
  for (TGlyphContainer* glyph : glyphs) {
    for (const bool mark : {false, true})
      if (TVarAnchorSet* set = anchors.FindAnchorSet(glyph, own, mark))
        if (!anchors.FindAnchorSet(glyph, target, mark)) set->SetAnchorClass(target);
    TVarAnchorSetList* sets = nullptr;
    if (anchors.FindByGlyph(glyph, sets)) sets->DeleteClassReferences(own);
  }
  // The subtable switches class before the old one is removed, so fAnchorClass does not point at a
  // removed class.
  SetAnchorClass(target);
  classes.Remove(own);
}

void SettleCursiveAnchorClasses(std::vector<TGPOSCursiveLookupSub*>& aSubTables) {
  std::vector<const TAnchorClass*> later;
  // For subtables with classes a, b and c, the first settles with b and c barred, the second with
  // c barred and the third with none. A following subtable on the shared class bars that one as
  // well, since AnchorClass resolves the null.
  for (const TGPOSCursiveLookupSub* sub : aSubTables) later.push_back(sub->AnchorClass());
  for (size_t i = 0; i < aSubTables.size(); ++i) {
    later.erase(later.begin());
    aSubTables[i]->SettleAnchorClass(later);
  }
  aSubTables.clear();
}

void TGPOSCursiveLookupSub::RemoveAnchorClass(TAnchorClass* aClass) {
  // Compares the raw field: for a subtable on the entry/exit class it is null, so removing that
  // class changes nothing here.
  if (fAnchorClass == aClass) SetAnchorClass(nullptr);
}

void TGPOSCursiveLookupSub::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  // Compares the resolved class, unlike RemoveAnchorClass, so replacing the entry/exit class also
  // reaches subtables whose field is null. A null or non-cursive replacement is ignored.
  if (AnchorClass() == aOld && aNew && aNew->IsCursive()) SetAnchorClass(aNew);
}

void TGPOSCursiveLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TGPOSXXXLookupSub::AssignVL14(aSource);
  // The source's class belongs to the source's set and cannot be stored here as it is; it is
  // resolved to a class of this set. Null stays null and so means this set's own entry/exit class.
  if (const auto* source = dynamic_cast<const TGPOSCursiveLookupSub*>(&aSource))
    SetAnchorClass(source->fAnchorClass ? fFeatureSet->AnchorClasses().ResolveCursiveClass(*source->fAnchorClass)
                                        : nullptr);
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
  // Coverage and records both follow this sorted union. With exits 5 and 9 and entries 9 and 12
  // the coverage is 5, 9, 12, and the records are (none, exit), (entry, exit), (entry, none).
  all.AddUniqueByClass(exits);
  all.AddUniqueByClass(entries);
  all.SortByGlyphId();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  all.BuildCoverageTable(coverage);
  WriteUInt16BE(aStream, 1);
  // The optimizer gets the position of the offset word itself, so it is taken just before that
  // word is written.
  const int32_t field = static_cast<int32_t>(aStream.Position());
  WriteUInt16BE(aStream, aOptimizer.OptStoreCoverage(aStream, field, TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, all.Glyphs().Count());
  TAnchorClass* entryExit = AnchorClass();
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
  // Goes from the back, so a deletion does not shift the entries still to be looked at.
  for (TGlyphClassReferenceList* list : {&fBases, &fMarks})
    for (int32_t i = list->Count() - 1; i >= 0; --i)
      if ((*list)[i] == aClass) list->Delete(i);
}

bool TGPOSCursiveLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSCursiveLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind())
    return false;
  // The anchor class counts as well: equal lists under different cursive classes can carry
  // different coordinates.
  return fBases.Items() == other->fBases.Items() && fMarks.Items() == other->fMarks.Items() &&
         AnchorClass() == other->AnchorClass();
}

void TGPOSCursiveLookupSub::DeleteMarkedGlyphs() {
  fBases.DeleteMarkedGlyphs();
  fMarks.DeleteMarkedGlyphs();
}

void TGPOSCursiveLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  const TAnchorClass* entryExit = AnchorClass();
  for (const auto& [list, mark] : {std::pair{&fBases, false}, std::pair{&fMarks, true}})
    for (const TGlyphClass* cls : *list)
      if (cls)
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) anchors.ReferenceAnchor(glyph, entryExit, mark, 0);
}


bool TGPOSCursiveLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  // The first glyph of a run has nothing before it to join.
  if (aSegment.AtBreakPoint() || aIndex <= 0 || !aSegment.ValidIndex(aIndex)) return false;
  // The first entry class holding this glyph (looked for first: most
  // glyphs have none), the first exit class holding the glyph before.
  const auto first = [](const TGlyphRuleIndex& aIndexOf, const TGlyphClassReferenceList& aClasses,
                        const TGlyphContainer* aGlyph) -> TGlyphClass* {
    const TGlyphRuleIndex::TTable& table =
        aIndexOf.Current(aClasses.Count(), [&aClasses](int32_t aClass) { return TGlyphRuleIndex::TKey{aClasses.Get(aClass)}; });
    // The callback tests a class directly for the glyph. The lowest matching position is wanted,
    // since the first class in the list wins.
    const int32_t at = TGlyphRuleIndex::FirstRule(table, aGlyph, [&](int32_t aClass) {
      const TGlyphClass* cls = aClasses.Get(aClass);
      return cls && cls->HasGlyph(aGlyph);
    });
    return at < 0 ? nullptr : aClasses.Get(at);
  };
  TGlyphContainer* entryGlyph = aSegment.Items(aIndex)->Glyph();
  TGlyphClass* entryClass = first(fEntryIndex, fMarks, entryGlyph);
  if (!entryClass) return false;
  // The step back passes over glyphs by the lookup's flags and filter, so the partner may stand
  // further back than aIndex - 1.
  const int32_t previous = aSegment.GetPrecedingBaseGlyph(aIndex, flags, filter, lkGPOSCursive);
  if (previous < 0) return false;
  TGlyphContainer* exitGlyph = aSegment.Items(previous)->Glyph();
  TGlyphClass* exitClass = first(fExitIndex, fBases, exitGlyph);
  if (!exitClass) return false;
  const TGlyphAnchors& anchors = FeatureSet()->Anchors();
  const TAnchorClass* entryExit = AnchorClass();
  const TOTGPOSAnchorList* exits = aSegment.AnchorsAt(anchors, exitGlyph, entryExit, false);
  const TOTGPOSAnchorList* entries = aSegment.AnchorsAt(anchors, entryGlyph, entryExit, true);
  // A listed glyph may lack an anchor. The null is handed on and the lookup still counts as
  // applied, so the return value means that both glyphs are listed, not that something moved.
  TOTGPOSAnchor* exitAnchor = exits ? exits->FindAnchor(0) : nullptr;
  TOTGPOSAnchor* entryAnchor = entries ? entries->FindAnchor(0) : nullptr;
  // The preceding glyph takes the base's place and the current one the mark's. The right-to-left
  // flag goes along because in OpenType it tells which end of a cursive chain stays on the
  // baseline.
  aSegment.StoreMark(previous, aIndex, exitClass, entryClass, exitGlyph, entryGlyph, 0, exitAnchor, entryAnchor, true,
                     (flags & lfRightToLeft) != 0);
  return true;
}

}  // namespace vc
