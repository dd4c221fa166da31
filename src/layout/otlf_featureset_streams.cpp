// The project and undo streams of the feature set, and the records of its
// features, scripts and language systems.

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "model/fontcontainer.h"
#include "runtime/streams_memoryview.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Version number written in front of the offset form. LoadFromProjectStreamEx picks the reader by
// it: 2 to 10 go to the VL13 reader, 11 to the VL14 reader and 12 to the reader of section
// offsets. ReadTrailingTag tests it too, so raising it means going through both places.
constexpr int32_t cRecentFormat = 12;
constexpr int32_t cSectionCount = 8;
// Size of the offset table: 8 entries of 4 bytes, 32 in all. No section can start below this, and
// an entry of 0 marks a section that was not written.
constexpr int64_t cOffsetsSize = cSectionCount * 4;
// The smallest records: a feature (name, comment, tag, lookup count), a
// script (tag, flag, language count) and a language system (name, comment,
// tag, feature count).
constexpr int64_t cMinFeatureRecord = 16;
constexpr int64_t cMinScriptRecord = 12;
constexpr int64_t cMinLanguageRecord = 16;

// Refuses a count that the rest of the stream cannot hold, before the caller sizes a list by it.
// With 100 bytes left and records of at least 16, a count of 6 (96 bytes) passes and 7 (112 bytes)
// throws. The product is taken in 64 bits so that a huge count cannot wrap round and pass.
int32_t ReadCount(TStream& aStream, int64_t aMinRecord, const char* aWhat) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * aMinRecord > aStream.Remaining())
    throw EReadException(Format("Invalid %s count (%d)", {std::string(aWhat), count}));
  return count;
}

// Reads aCount items into places 0 .. aCount - 1 of aList, which has them
// empty; on an error the empty places are dropped before the error passes
// on.
template <class TList, class TNew>
void ReadItems(TList& aList, TStream& aStream, uint32_t aVersion, int32_t aCount, TNew aNew) {
  // Items go in behind those the list already holds, so a caller that wants a fresh list clears it
  // first.
  const int32_t first = aList.Count();
  aList.SetCount(first + aCount);
  try {
    for (int32_t i = 0; i < aCount; ++i) {
      auto item = aNew();
      item->LoadFromProjectStreamVL13(aStream, aVersion);
      // The list takes the item over only once it has loaded completely; if loading throws, the
      // unique_ptr still owns it and frees it, and its place stays empty.
      aList.Put(first + i, item.release());
    }
  } catch (...) {
    // Items read before the error stay in the list; only the places that were never filled go.
    aList.Pack();
    throw;
  }
}

}  // namespace

// ---- features, language systems and scripts ------------------------------------

void TOpenTypeFeature::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  // The base part comes first, then tag, lookups and parameters, the same order in which
  // SaveToProjectStreamVL14 writes them.
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  SetTag(TOpenTypeFeatureTagRec(ReadUInt32BE(aStream)));
  fLookups.LoadFromProjectStream(aStream, aVersion);
  fFeatureParams.Clear();
  // Records before version 9 end after the lookups. Reading a length here would eat the first
  // bytes of the next record, so the parameters just stay cleared.
  if (aVersion < 9) return;
  const uint32_t length = ReadUInt32BE(aStream);
  if (length == 0) return;
  // The length comes straight from the stream, so it is checked against what is left before that
  // many bytes are copied.
  aStream.CheckRemaining(length);
  fFeatureParams.CopyFrom(aStream, length);
  // Rewinds the parameters so that their next reader starts at the first byte and not behind the
  // copied data.
  fFeatureParams.SetPosition(0);
}

void TOpenTypeFeature::SaveToProjectStreamVL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(aStream);
  WriteUInt32BE(aStream, fTag.Signature);
  fLookups.SaveToProjectStream(aStream);
  // The length is written even when it is 0, because the reader expects it from version 9 on and
  // takes 0 as no parameters.
  WriteUInt32BE(aStream, fFeatureParams.Bytes().size());
  if (!fFeatureParams.Bytes().empty())
    aStream.WriteBuffer(fFeatureParams.Bytes().data(), static_cast<int64_t>(fFeatureParams.Bytes().size()));
}

void TOpenTypeFeatureList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  // Cleared before the count is read, so an invalid count leaves the list empty rather than with
  // its old features.
  Clear();
  const int32_t count = ReadCount(aStream, cMinFeatureRecord, "feature");
  ReadItems(*this, aStream, aVersion, count,
            [&] { return std::make_unique<TOpenTypeFeature>(fFeatureSet, TOpenTypeFeatureTagRec(0)); });
}

void TOpenTypeFeatureLanguage::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  fTag = TOpenTypeLanguageTag(ReadUInt32BE(aStream));
  // Emptied first so that loading into a language system already in use does not mix its old
  // features with those of the stream.
  fFeatures.Clear();
  fFeatures.LoadFromProjectStream(aStream, aVersion);
}

void TOpenTypeFeatureLanguage::SaveToProjectStreamVL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(aStream);
  WriteUInt32BE(aStream, fTag.Signature);
  fFeatures.SaveToProjectStream(aStream);
}

// Does not clear the list itself: what is read is added behind the languages already there. The
// script that owns the list calls its own Clear before it comes here.
void TOpenTypeFeatureLanguageList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  const int32_t count = ReadCount(aStream, cMinLanguageRecord, "language");
  ReadItems(*this, aStream, aVersion, count,
            [&] { return std::make_unique<TOpenTypeFeatureLanguage>(fFeatureSet, this, TOpenTypeLanguageTag(0)); });
}

// Reads tag, flag, the default language system if the flag announces one, then the list of the
// others. Unlike features and languages, a script record has no base part with name and comment.
void TOpenTypeFeatureScript::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  Clear();
  fTag = TOpenTypeScriptTag(ReadUInt32BE(aStream));
  const int32_t flag = ReadInteger(aStream);
  // Only the lowest bit counts: 1 means a default language record follows at once, 0 means the
  // language list does. The writer produces just these two values.
  if (flag & 1) {
    auto language = std::make_unique<TOpenTypeFeatureLanguage>(fFeatureSet, &fLanguages, TOpenTypeLanguageTag(0));
    language->LoadFromProjectStreamVL13(aStream, aVersion);
    // Handed over only after a complete read, so a half-loaded record never becomes the default
    // language.
    fDefaultLanguage = std::move(language);
  }
  fLanguages.LoadFromProjectStream(aStream, aVersion);
}

void TOpenTypeFeatureScript::SaveToProjectStreamVL14(TStream& aStream) const {
  WriteUInt32BE(aStream, fTag.Signature);
  WriteInteger(aStream, fDefaultLanguage ? 1 : 0);
  if (fDefaultLanguage) fDefaultLanguage->SaveToProjectStreamVL14(aStream);
  fLanguages.SaveToProjectStream(aStream);
}

void TOpenTypeFeatureScriptList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  Clear();
  const int32_t count = ReadCount(aStream, cMinScriptRecord, "script");
  ReadItems(*this, aStream, aVersion, count,
            [&] { return std::make_unique<TOpenTypeFeatureScript>(fFeatureSet, TOpenTypeScriptTag(0)); });
}

// ---- the whole set -------------------------------------------------------------

namespace {

// The sections of the snapshot form in their order: whether the set has
// one, how it is written and how it is read.
struct TSection {
  // Asked only by the writer with offsets, which skips a section that answers false. The form
  // without offsets and EqualContent call Save regardless.
  std::function<bool()> Present;
  std::function<void(TStream&)> Save;
  std::function<void(TStream&, uint32_t)> Load;
};

}  // namespace

namespace {

// What the sections of anchor classes and lookups carry after their own
// data, in the form with section offsets only (older streams end without
// it and read as before): the tag "curs", then the further cursive anchor
// classes (anchor classes), or per cursive subtable with such a class its
// lookup index, subtable index and class id (lookups).
constexpr uint32_t cCursiveTag = 0x63757273;

// Tells whether further cursive data follows in the section. The version test has to come first:
// in the older forms the sections share one stream, so bytes left over there belong to the next
// section. In the offset form the stream is a window on a single section, and nothing remaining
// means its end.
bool ReadTrailingTag(TStream& aStream, uint32_t aVersion) {
  if (aVersion < cRecentFormat || aStream.Remaining() == 0) return false;
  if (ReadCardinal(aStream) != cCursiveTag) throw EReadException("Unknown data after a feature-set section");
  return true;
}

// Collects the cursive subtables whose anchor class differs from the set's entry/exit class.
// Subtable 1 of lookup 4 with a class of id -2 gives the record (4, 1, -2). The class ids must be
// current, which is why the savers call RebuildIds beforehand.
std::vector<std::array<int32_t, 3>> CursiveSubTableClasses(TOpenTypeFeatureSet& aSet) {
  std::vector<std::array<int32_t, 3>> records;
  for (int32_t l = 0; l < aSet.Lookups().Count(); ++l) {
    const TAbstractFeatureSetLookup* lookup = aSet.Lookups()[l];
    if (!lookup || lookup->GetLookupKind() != lkGPOSCursive) continue;
    for (int32_t t = 0; t < lookup->SubTables().Count(); ++t) {
      const auto* sub = dynamic_cast<const TGPOSCursiveLookupSub*>(lookup->SubTables()[t]);
      if (sub && sub->AnchorClass() != aSet.AnchorClasses().EntryExitClass())
        records.push_back({l, t, sub->AnchorClass()->Id()});
    }
  }
  return records;
}

void SaveCursiveSubTableClasses(TOpenTypeFeatureSet& aSet, TStream& aStream) {
  const auto records = CursiveSubTableClasses(aSet);
  // Writes no tag when there is nothing to record, so the section ends right after the lookups and
  // the reader finds no bytes left.
  if (records.empty()) return;
  WriteCardinal(aStream, cCursiveTag);
  WriteInteger(aStream, static_cast<int32_t>(records.size()));
  for (const auto& record : records)
    for (const int32_t value : record) WriteInteger(aStream, value);
}

// Runs after the lookups of the same section are loaded, and needs the anchor classes too, since
// it finds subtables by index and classes by id. A record is three integers, hence the minimum of
// 12 bytes.
void LoadCursiveSubTableClasses(TOpenTypeFeatureSet& aSet, TStream& aStream) {
  const int32_t count = ReadCount(aStream, 12, "cursive subtable");
  std::vector<std::pair<TGPOSCursiveLookupSub*, TAnchorClass*>> found;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t l = ReadInteger(aStream), t = ReadInteger(aStream), id = ReadInteger(aStream);
    const TAbstractFeatureSetLookup* lookup = aSet.Lookups().ValidIndex(l) ? aSet.Lookups()[l] : nullptr;
    auto* sub = lookup && lookup->SubTables().ValidIndex(t)
                    ? dynamic_cast<TGPOSCursiveLookupSub*>(lookup->SubTables()[t])
                    : nullptr;
    // Only negative ids are accepted for these classes; an id of 0 or more makes the record
    // invalid.
    TAnchorClass* cls = id < 0 ? aSet.AnchorClasses().FindClassByIndex(id) : nullptr;
    if (!sub || !cls) throw EReadException(Format("Invalid cursive subtable record (%d, %d, %d)", {l, t, id}));
    found.emplace_back(sub, cls);
  }
  // Classes are assigned only when the whole list of records has proved valid, so a bad record
  // late in the list leaves no subtable changed by the earlier ones.
  for (const auto& [sub, cls] : found) sub->SetAnchorClass(cls);
}

void SaveAnchorClassesSection(TOpenTypeFeatureSet& aSet, TStream& aStream) {
  aSet.AnchorClasses().SaveToStreamVL14(aStream);
  // A count of 1 means there is no cursive class beyond the standard one, so the section gets no
  // tag and no further data.
  if (aSet.AnchorClasses().CursiveCount() == 1) return;
  WriteCardinal(aStream, cCursiveTag);
  aSet.AnchorClasses().SaveCursiveClassesToStream(aStream);
}

// The sections of aSet in the order of the offsets.
std::array<TSection, cSectionCount> SectionsOf(TOpenTypeFeatureSet& aSet) {
  TOpenTypeFeatureSet* set = &aSet;
  // The place in this array is the place in the offset table, so reordering or inserting an entry
  // changes the stream format. Loading depends on the order as well: anchor classes come before
  // lookups, whose cursive records look classes up by id. The feature parameters always count as
  // present, so even an empty set writes that section. The lambdas keep a pointer to the set,
  // which must outlive the array.
  return {
      TSection{[set] { return set->AnchorClasses().Count() > 0 || set->AnchorClasses().CursiveCount() > 1; },
               [set](TStream& s) { SaveAnchorClassesSection(*set, s); },
               [set](TStream& s, uint32_t v) {
                 set->AnchorClasses().LoadFromStreamVL14(s);
                 if (ReadTrailingTag(s, v)) set->AnchorClasses().LoadCursiveClassesFromStream(s);
               }},
      TSection{[set] { return set->Anchors().Count() > 0; },
               [set](TStream& s) { set->Anchors().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t) { set->Anchors().LoadFromStreamVL14(s); }},
      TSection{[set] { return set->GlyphClasses().Count() > 0; },
               [set](TStream& s) { set->GlyphClasses().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t v) { set->GlyphClasses().LoadFromProjectStream(s, v); }},
      TSection{[set] { return set->Lookups().Count() > 0; },
               [set](TStream& s) {
                 set->Lookups().SaveToProjectStream(s);
                 SaveCursiveSubTableClasses(*set, s);
               },
               [set](TStream& s, uint32_t v) {
                 set->Lookups().LoadFromProjectStream(s, v);
                 if (ReadTrailingTag(s, v)) LoadCursiveSubTableClasses(*set, s);
               }},
      TSection{[set] { return set->Features().Count() > 0; },
               [set](TStream& s) { set->Features().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t v) { set->Features().LoadFromProjectStream(s, v); }},
      TSection{[set] { return set->Scripts().Count() > 0; },
               [set](TStream& s) { set->Scripts().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t v) { set->Scripts().LoadFromProjectStream(s, v); }},
      TSection{[] { return true; }, [set](TStream& s) { set->FeatureParams().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t) { set->FeatureParams().LoadFromProjectStream(s); }},
      TSection{[set] { return set->Variations().Count() > 0; },
               [set](TStream& s) { set->Variations().SaveToProjectStream(s); },
               [set](TStream& s, uint32_t v) { set->Variations().LoadFromProjectStream(s, v); }},
  };
}

}  // namespace

// Builds everything in memory first, so an error while saving leaves the target stream without a
// partial record.
void TOpenTypeFeatureSet::SaveToProjectStreamEx(TStream& aStream) {
  TMemoryStream scratch;
  WriteInteger(scratch, cRecentFormat);
  SaveToProjectStreamRecent(scratch);
  scratch.SaveToStream(aStream);
}

void TOpenTypeFeatureSet::SaveToProjectStreamRecent(TStream& aStream) {
  // Sections refer to objects by id, as the cursive records do to anchor classes, so the ids are
  // renewed before anything is written.
  RebuildIds();
  const auto sections = SectionsOf(*this);
  TMemoryStream scratch;
  std::array<uint32_t, cSectionCount> offsets{};
  // Leaves room for the offset table, which can only be filled in once the position of each
  // section is known.
  scratch.SetSize(cOffsetsSize);
  scratch.SetPosition(cOffsetsSize);
  for (int32_t i = 0; i < cSectionCount; ++i) {
    if (!sections[i].Present()) continue;
    // Offsets count from the start of the table, not of the target stream, so the block can be put
    // behind other data such as the format number. The first section written gets 32; if it takes
    // 100 bytes, the next one present gets 132.
    offsets[i] = static_cast<uint32_t>(scratch.Position());
    sections[i].Save(scratch);
  }
  scratch.SetPosition(0);
  for (const uint32_t offset : offsets) WriteCardinal(scratch, offset);
  scratch.SaveToStream(aStream);
  aStream.Seek(0, TSeekOrigin::soEnd);
}

void TOpenTypeFeatureSet::SaveToProjectStream(TStream& aStream) {
  RebuildIds();
  const auto sections = SectionsOf(*this);
  TMemoryStream scratch;
  // Saves sections without asking whether they are present. This form has no offsets to show a
  // gap, so an empty section must still write its own empty state for the reader to stay in step.
  for (const TSection& section : sections) section.Save(scratch);
  scratch.SaveToStream(aStream);
}

// Reads the leading format number and passes it on as the version, by which the readers of the
// parts tell which fields to expect. Numbers below 2 or above 12 end in an error before the set is
// touched.
void TOpenTypeFeatureSet::LoadFromProjectStreamEx(TStream& aStream) {
  const int32_t format = ReadInteger(aStream);
  const auto version = static_cast<uint32_t>(format);
  if (format >= 2 && format <= 10)
    LoadFromProjectStreamVL13(aStream, version);
  else if (format == 11)
    LoadFromProjectStreamVL14(aStream, version);
  else if (format == cRecentFormat)
    LoadFromProjectStreamRecent(aStream, version);
  else
    RaiseError("Unsupported OpenType feature format %.8x", {version});
}

// Expects the stream at the offset table, behind any format number. The data is taken to run to
// the end of the stream, so nothing else may follow it there.
void TOpenTypeFeatureSet::LoadFromProjectStreamRecent(TStream& aStream, uint32_t aVersion) {
  const int64_t start = aStream.Position();
  const int64_t end = aStream.Size();
  std::array<int64_t, cSectionCount> offsets{};
  // Read as signed 32-bit values: an entry with the top bit set turns negative and is skipped
  // below like a 0.
  for (int64_t& offset : offsets) offset = static_cast<int32_t>(ReadCardinal(aStream));
  for (const int64_t offset : offsets)
    if (offset > 0 && (offset < cOffsetsSize || start + offset > end))
      throw EReadException(Format("Invalid feature-set section offset (%d)", {offset}));
  // Comes after the offset checks, so a stream with a bad table leaves the present content alone.
  // An error inside a section comes too late for that.
  Clear(true);
  const auto sections = SectionsOf(*this);
  for (int32_t i = 0; i < cSectionCount; ++i) {
    if (offsets[i] <= 0) continue;
    // A section ends where the next one (by position) begins.
    int64_t next = end - start;
    // Takes the smallest offset beyond this one, so sections need not lie in table order. With
    // offsets 32, 0 and 132 the first section is 100 bytes long; the last one by position runs to
    // the end of the stream.
    for (const int64_t other : offsets)
      if (other > offsets[i]) next = std::min(next, other);
    // Read in place where the stream lies in memory, not from a copy.
    TReadWindow section(aStream, start + offsets[i], next - offsets[i]);
    sections[i].Load(section, aVersion);
  }
  // The sections are read through windows and may leave bytes unread, so the position is set
  // explicitly to the end.
  aStream.SetPosition(end);
}

// Sections follow one another without offsets or lengths, so each loader must stop exactly where
// its data ends; one byte too many or too few throws off all that come after it.
void TOpenTypeFeatureSet::LoadFromProjectStreamVL14(TStream& aStream, uint32_t aVersion) {
  Clear(true);
  const auto sections = SectionsOf(*this);
  for (const TSection& section : sections) section.Load(aStream, aVersion);
}

// The oldest layout: five parts in a fixed order, with no anchor classes, glyph anchors or
// variations. The feature parameters exist from version 9 on, the same limit that TOpenTypeFeature
// applies to its own.
void TOpenTypeFeatureSet::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  fGlyphClasses->LoadFromProjectStream(aStream, aVersion);
  fLookups->LoadFromProjectStream(aStream, aVersion);
  fFeatures->LoadFromProjectStream(aStream, aVersion);
  fScripts->LoadFromProjectStream(aStream, aVersion);
  if (aVersion > 8) fFeatureParams->LoadFromProjectStreamFC13(aStream);
}

// Takes the form that SaveToProjectStreamRecent writes, with no format number in front. It is
// loaded into a separate set on the same font container, so a damaged snapshot throws before this
// set has changed.
void TOpenTypeFeatureSet::LoadSnapshot(TStream& aStream) {
  TOpenTypeFeatureSet scratch(fFontContainer);
  scratch.LoadFromProjectStreamRecent(aStream, cRecentFormat);
  AssignVL14(scratch);
  // The copy leaves out what only the binary tables fill; the snapshot has
  // none of it either.
  DetachAllClasses();
}

// Two sets are equal when all eight sections save to the same bytes. Ids are renewed on both sides
// first; otherwise stale numbering could make equal content look different. That renewal is also
// why neither set can be const.
bool TOpenTypeFeatureSet::EqualContent(TOpenTypeFeatureSet& aSource) {
  aSource.RebuildIds();
  RebuildIds();
  const auto ours = SectionsOf(*this);
  const auto theirs = SectionsOf(aSource);
  // The comparison order: anchor classes, glyph anchors, glyph classes,
  // features, scripts, parameters, variations, lookups.
  for (const int32_t i : {0, 1, 2, 4, 5, 6, 7, 3}) {
    TMemoryStream a, b;
    ours[i].Save(a);
    theirs[i].Save(b);
    if (!SameStreamContent(a, b)) return false;
  }
  return true;
}

// ---- undo records ----------------------------------------------------------------

namespace {

// Deletes the classes at aFirst and after that nothing refers to: the
// one-glyph classes that splitting rules into per-glyph rules left behind.
void DropUnreferencedClassesFrom(TOpenTypeFeatureSet& aSet, int32_t aFirst) {
  TGlyphClassList& classes = aSet.GlyphClasses();
  if (aFirst < 0 || aFirst >= classes.Count()) return;
  // Counts are rebuilt from zero rather than trusted: all are cleared, then lookups, attachment
  // classes and filter classes each mark what they use. Any new holder of glyph classes has to be
  // added here, or its classes may be deleted while in use.
  for (TGlyphClass* cls : classes) cls->ClearReferences();
  aSet.Lookups().ReferenceClasses(true);
  aSet.AttachmentClasses().ReferenceClasses(true);
  aSet.FilterClasses().ReferenceClasses(true);
  // Runs backwards so that a removal does not shift the classes still to be visited. Classes
  // before aFirst stay even when nothing refers to them.
  for (int32_t i = classes.Count() - 1; i >= aFirst; --i)
    if (classes.Get(i)->RefCount() == 0) classes.RemoveClass(classes.Get(i));
}

}  // namespace

// After the three parts the record holds what they cannot carry: the class
// count before the record was written (writing and deleting split rules
// into per-glyph rules, whose new one-glyph classes the undo drops again)
// and the store positions of the anchor containers of the deleted glyphs
// (int32 count, then per container int32 position and glyph index), which
// the anchors' part gives back at the end of the store.
void TOpenTypeFeatureSet::SaveToUndoStream(TStream& aStream) {
  PrepareForGlyphDeletion();
  // Taken before the lookups are written, since that can add one-glyph classes. Whatever lies at
  // this index or beyond afterwards is new and may be dropped.
  const int32_t classCount = fGlyphClasses->Count();
  TMemoryStream scratch;
  fGlyphClasses->SaveToUndoStream(scratch);
  for (const TAbstractFeatureSetLookup* lookup : *fLookups) lookup->SaveToUndoStream(scratch);
  fAnchors->SaveToUndoStream(scratch);
  DropUnreferencedClassesFrom(*this, classCount);
  WriteInteger(scratch, classCount);
  std::vector<std::pair<int32_t, int32_t>> positions;
  for (int32_t i = 0; i < fAnchors->Count(); ++i) {
    const TGlyphContainer* glyph = fAnchors->Items(i).Glyph();
    // Only containers of glyphs about to be deleted are noted. They are collected in rising
    // position, and the undo depends on that order.
    if (glyph->States().Contains(TGlyphContainerState::gsDeletePending))
      positions.emplace_back(i, glyph->GlyphIndex());
  }
  WriteInteger(scratch, static_cast<int32_t>(positions.size()));
  for (const auto& [position, glyph] : positions) {
    WriteInteger(scratch, position);
    WriteInteger(scratch, glyph);
  }
  scratch.SaveToStream(aStream);
}

// Reads the parts in the order they were saved. The record holds no lookup count, so the set must
// have the same lookups in the same order as when it was written.
void TOpenTypeFeatureSet::LoadFromUndoStream(TStream& aStream) {
  fGlyphClasses->LoadFromUndoStream(aStream);
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->LoadFromUndoStream(aStream);
  fAnchors->LoadFromUndoStream(aStream);
  DropUnreferencedClassesFrom(*this, ReadInteger(aStream));
  const int32_t count = ReadInteger(aStream);
  // Each entry takes two integers, 8 bytes, so a count that the rest of the stream cannot hold is
  // refused before the loop.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid anchor position count (%d)", {count}));
  for (int32_t k = 0; k < count; ++k) {
    const int32_t position = ReadInteger(aStream);
    const int32_t index = ReadInteger(aStream);
    // Glyphs are found by their saved index, so the deleted glyphs must be back in the font
    // container, at their old indices, before this runs.
    if (!fFontContainer || !fFontContainer->ValidGlyphId(index))
      throw EReadException(Format("Invalid glyph index (%d)", {index}));
    const int current = fAnchors->IndexOfGlyph(fFontContainer->Items(index));
    // Moving in rising position puts each container behind those already settled. If X and Y were
    // deleted from X Y Z, the store holds Z X Y after the anchors' part; X to 0 gives X Z Y, then
    // Y to 1 gives X Y Z. The other way round would end in X Z Y. A glyph without a container is
    // passed over.
    if (current >= 0) fAnchors->MoveContainer(current, position);
  }
}

// A smaller record with only the master data of lookups and anchors: no glyph classes, class count
// or container positions. Loading must therefore meet the same lookups in the same order.
void TOpenTypeFeatureSet::SaveToUndoStreamMasters(TStream& aStream) {
  RebuildIds();
  TMemoryStream scratch;
  for (const TAbstractFeatureSetLookup* lookup : *fLookups) lookup->SaveToUndoStreamMasters(scratch);
  fAnchors->SaveToUndoStreamMasters(scratch);
  scratch.SaveToStream(aStream);
}

void TOpenTypeFeatureSet::LoadFromUndoStreamMasters(TStream& aStream) {
  // Renewed here as on saving, so that ids in the record and ids in the set come from the same
  // numbering.
  RebuildIds();
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->LoadFromUndoStreamMasters(aStream);
  fAnchors->LoadFromUndoStreamMasters(aStream);
}

}  // namespace vc
