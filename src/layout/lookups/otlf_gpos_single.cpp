/*
 * Implements single adjustment positioning, where an item pairs a glyph class with value layers
 * per font master, a list keeps, sorts and copies items, and a subtable moves them between the
 * project, undo and font formats. Reading a font turns coverage glyphs into one-glyph items.
 * Writing one relies on PrepareForFontSave having broken the classes, sorted the items and dropped
 * repeats, because records and coverage are paired by position alone. Shaping looks the glyph up
 * through a rule index and stores the value of the first item whose class holds it. Undo records
 * carry item indexes in ascending order and must be replayed in that order.
 */
#include "layout/lookups/otlf_gpos_single.h"

#include "layout/class_kern_converter.h"
#include "layout/otlf_explorer.h"

#include <algorithm>
#include <vector>

#include "layout/shaping/otlf_shapingengine.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_gposvalues.h"
#include "layout/lookups/otlf_repeat_runs.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// The smallest stored item: class id and an empty value set.
constexpr int64_t kMinItemBytes = 8;

// A missing class counts as not marked, so an item without a class is neither recorded by
// SaveToUndoStream nor removed by DeleteMarkedGlyphs.
bool MarkedForDeletion(const TGlyphClass* aClass) {
  return aClass && aClass->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion);
}

}  // namespace

TGlyphClass* ResolveImportedClass(TOpenTypeFeatureSet& aSet, const TGlyphClass& aSource) {
  TGlyphClassList& classes = aSet.GlyphClasses();
  TGlyphClass* cls = nullptr;
  if (aSource.IsSingleClass()) {
    TGlyphContainer* glyph = nullptr;
    if (!aSource.TryGetPrimaryGlyph(glyph) || !classes.ForceByGlyphName(glyph->Name(), cls)) return nullptr;
  } else {
    TFontContainer* font = aSet.FontContainer();
    if (!font) return nullptr;
    cls = classes.ForceByName(aSource.Name());
    for (const TGlyphContainer* glyph : aSource.Glyphs().Items()) {
      TGlyphContainer* own = nullptr;
      if (!font->GlyphByName(glyph->Name(), own)) return nullptr;
      // Only glyphs the class lacks are added. A class of that name that already existed keeps any
      // further glyphs of its own.
      cls->AddUniqueByGlyph(own);
    }
  }
  // A one-glyph class was found by its glyph's name, which may differ from the class name.
  // ImportMaster finds items by class name, so the name has to follow the source.
  cls->SetName(aSource.Name());
  return cls;
}

// ---- TGPOSSingle --------------------------------------------------------------------------

TGPOSSingle::TGPOSSingle(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aClass)
    : TAbstractFeatureSetObject(aFeatureSet), fGlyphClass(aClass), fLayers(std::make_unique<TGPOSValueLayers>(aFeatureSet)) {}

TGPOSSingle::~TGPOSSingle() = default;

const TOTGPOSValue* TGPOSSingle::ValueNoMoreUse() const { return fLayers->Count() > 0 ? &(*fLayers)[0].Value() : nullptr; }

uint16_t TGPOSSingle::GetValueFormats() const { return ValueFormatsToWord(fLayers->GetValueFormats()); }

// An item without a class matches nothing, not even another item without one.
bool TGPOSSingle::Matches(const TGPOSSingle& aOther) const {
  if (!fGlyphClass || !aOther.fGlyphClass || !fGlyphClass->Matches(*aOther.fGlyphClass)) return false;
  return fLayers->Matches(*aOther.fLayers);
}

void TGPOSSingle::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  const int32_t id = ReadInteger(aStream);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // -1 is what saving writes for an item without a class, so it passes the range check.
  if (id != -1 && !classes.ValidIndex(id)) throw EReadException(Format("Invalid glyph class id (%d)", {id}));
  // The values go into a local set first. If reading throws, neither the class nor the layers of
  // this item have been touched.
  TGPOSValueLayers layers(fFeatureSet);
  if (aVersion > 10)
    layers.LoadFromStreamVL14(aStream);
  else
    layers.LoadFromStreamVL13(aStream);
  TFeatureSetEdits::Note();
  fGlyphClass = classes.GetItem(id);
  fLayers->Assign(layers);
}

void TGPOSSingle::SaveToProjectStreamVL14(TStream& aStream) const {
  // Reading uses this number as an index into the class list, so the classes must be numbered by
  // list position when it is written.
  WriteInteger(aStream, fGlyphClass ? fGlyphClass->Id234() : -1);
  fLayers->SaveToStreamVL14(aStream);
}

// ---- TGPOSSingleList ----------------------------------------------------------------------

void TGPOSSingleList::AssignVL14(const TGPOSSingleList& aOther) {
  // Copying a list onto itself would replace its items by new objects and leave pointers to the
  // old ones dangling.
  if (&aOther == this) return;
  std::vector<std::unique_ptr<TGPOSSingle>> copies;
  for (const TGPOSSingle* source : aOther.Items()) {
    TGlyphClass* cls = source->GlyphClass() ? fFeatureSet->GlyphClasses().GetClass(source->GlyphClass()) : nullptr;
    auto item = std::make_unique<TGPOSSingle>(fFeatureSet, cls);
    item->Layers().Assign(source->Layers());
    copies.push_back(std::move(item));
  }
  // The old items go only after all copies exist, so an exception while copying leaves the list as
  // it was.
  Clear();
  for (auto& item : copies) Add(item.release());
}

// Classes are compared by content here, whereas BreakClass and RemoveClass compare the class
// pointer. A null aClass finds nothing.
TGPOSSingle* TGPOSSingleList::FindSingle(const TGlyphClass* aClass) const {
  for (TGPOSSingle* item : fItems)
    if (item->GlyphClass() && aClass && item->GlyphClass()->Matches(*aClass)) return item;
  return nullptr;
}

// This also overwrites a -1 left by an earlier sort, so every item competes afresh in the next
// one.
void TGPOSSingleList::NumberItems() {
  for (int32_t i = 0; i < Count(); ++i) Get(i)->SetItemIndex(i);
}

// For example, items on glyphs 7, 3, 7 stamped 0, 1, 2 end up as 3 (stamp 1), 7 (stamp 0), 7
// (stamp -1). Only the first glyph of a class counts, so classes {A, B} and {A, C} are repeats of
// each other until they are broken up.
void TGPOSSingleList::SortByGlyphIndex() {
  // By the first glyph's index (-1 without a class); in each run of one
  // glyph the first item not yet marked stays.
  SortByKeyMarkingRepeats(fItems, [](const TGPOSSingle* aItem) {
    return aItem->GlyphClass() ? aItem->GlyphClass()->PrimaryGlyphIndex() : -1;
  });
}

void TGPOSSingleList::RemoveDuplicates() {
  // One pass that closes the list up, not a deletion per item; the stamped
  // items are freed afterwards, last first.
  if (!HasMarkedRepeats(fItems)) return;
  // This is reached only when something leaves, so a list without repeats notes no edit.
  NoteEdit();
  const auto leaving = TakeMarkedRepeats(fItems);
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) Release(*it);
}

// The n-th glyph belongs to the n-th item only while every item has a one-glyph class: a larger
// class adds several glyphs and a missing class adds none.
void TGPOSSingleList::BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  for (const TGPOSSingle* item : fItems)
    if (item->GlyphClass())
      for (const TGlyphContainer* glyph : item->GlyphClass()->Glyphs().Items())
        aCoverage.Add(static_cast<GlyphID>(glyph->GlyphIndex()));
}

// An empty list also gives true, so callers that need a first item must test the count themselves.
bool TGPOSSingleList::AllValuesEqual() const {
  for (int32_t i = 1; i < Count(); ++i)
    if (!Get(i)->Layers().Matches(Get(0)->Layers())) return false;
  return true;
}

// All records of a subtable share one format, so it has to cover the fields of every item. Formats
// 0x0001 and 0x0004 combine to 0x0005, which makes each record two 16-bit fields, or 4 bytes, even
// where an item uses one of them.
uint16_t TGPOSSingleList::GetValueFormats() const {
  uint16_t formats = 0;
  for (const TGPOSSingle* item : fItems) formats |= item->GetValueFormats();
  return formats;
}

void TGPOSSingleList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid item count (%d)", {count}));
  // A damaged count fails here before anything is allocated: 1000 items need at least 8000 bytes.
  // The product is taken in 64 bits because a large count times 8 overflows 32.
  aStream.CheckRemaining(int64_t{count} * kMinItemBytes);
  std::vector<std::unique_ptr<TGPOSSingle>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TGPOSSingle>(fFeatureSet, nullptr));
    read.back()->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  // The old items are given up only once all new ones have been read.
  Clear();
  for (auto& item : read) Add(item.release());
}

// ---- TGPOSSingleLookupSub -----------------------------------------------------------------

TGPOSSingleLookupSub::TGPOSSingleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fItems(aFeatureSet, true) {}

void TGPOSSingleLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractGPOSLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  fItems.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSSingleLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // Everything is collected in memory first, so an exception while saving leaves aStream without a
  // partial record.
  TMemoryStream scratch;
  TAbstractGPOSLookupSub::SaveToProjectStreamVL14(scratch);
  fItems.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TGPOSSingleLookupSub::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  // Holds the place of the count, which is known only after the loop and is then written over this
  // zero.
  WriteInteger(scratch, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    if (!MarkedForDeletion(fItems[i]->GlyphClass())) continue;
    // The index is the position before deletion. With items 1 and 3 of five marked, the records
    // read 1, 3; inserting at 1 and then at 3 into the remaining three items restores the old
    // order.
    WriteInteger(scratch, i);
    fItems[i]->SaveToProjectStreamVL14(scratch);
    ++count;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, count);
  scratch.SaveToStream(aStream);
}

void TGPOSSingleLookupSub::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {count}));
  // A record is at least 12 bytes, a 4-byte index and the smallest item.
  aStream.CheckRemaining(int64_t{count} * (4 + kMinItemBytes));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    // An index equal to the count is valid and appends, which is the case when the last item had
    // been deleted.
    if (index < 0 || index > fItems.Count()) RaiseError("Undo/Redo stream error: Single index out of bounds (%d)", {index});
    auto item = std::make_unique<TGPOSSingle>(fFeatureSet, nullptr);
    // The version must be above 10 so that the per-master reader is chosen, the counterpart of
    // what SaveToProjectStreamVL14 writes.
    item->LoadFromProjectStreamVL13(aStream, 12);
    fItems.Insert(index, item.release());
  }
}

void TGPOSSingleLookupSub::Clear() {
  TAbstractGPOSLookupSub::Clear();
  fItems.Clear();
}

void TGPOSSingleLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignVL14(aSource);
  // For a source of another subtable type only the base part is copied, and the items here stay.
  if (const auto* source = dynamic_cast<const TGPOSSingleLookupSub*>(&aSource)) fItems.AssignVL14(source->fItems);
}

void TGPOSSingleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const uint16_t format = ReadUInt16BE(aStream);
  if (format != 1 && format != 2) return;
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const TValueFormats valueFormat = ValueFormatsFromWord(ReadUInt16BE(aStream));
  TOpenTypeCoverageTable coverage(FeatureSet());
  // Offsets count from the start of the subtable. Loading the coverage moves the stream, so format
  // 1 reads its record beforehand and format 2 seeks back afterwards.
  const auto loadCoverage = [&] {
    if (start + coverageOffset >= aStream.Size()) throw EReadException("Coverage offset lies outside the table");
    aStream.SetPosition(start + coverageOffset);
    coverage.LoadFromStream(aStream);
  };
  std::vector<std::unique_ptr<TGPOSValueLayers>> values;
  size_t count = 0;
  if (format == 1) {
    values.push_back(std::make_unique<TGPOSValueLayers>(FeatureSet()));
    values.back()->ReadValueRecord(aStream, start, valueFormat);
    loadCoverage();
    count = coverage.Items().size();
  } else {
    const uint16_t valueCount = ReadUInt16BE(aStream);
    loadCoverage();
    if (valueCount != coverage.Count()) LogWarning("Coverage count does not match valuecount!! Ignoring missing values!");
    // With 10 values and 8 coverage glyphs, 8 records are read. The smaller count keeps both lists
    // within range.
    count = std::min<size_t>(valueCount, coverage.Items().size());
    const int64_t recordSize = ValueRecordSize(ValueFormatsToWord(valueFormat));
    // The records of format 2 follow four 16-bit fields: format, coverage offset, value format and
    // value count.
    aStream.SetPosition(start + 8);
    aStream.CheckRemaining(static_cast<int64_t>(count) * recordSize);
    for (size_t i = 0; i < count; ++i) {
      values.push_back(std::make_unique<TGPOSValueLayers>(FeatureSet()));
      values.back()->ReadValueRecord(aStream, start, valueFormat);
    }
  }
  CountLayoutReadItems(static_cast<int64_t>(count));
  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // Items are added only after all values and the coverage have been read, so damaged data adds
  // none.
  for (size_t i = 0; i < count; ++i) {
    const GlyphID id = coverage.Items()[i];
    // A glyph the font lacks is skipped, but i still advances, so the following glyphs keep their
    // own records.
    if (!font || !font->ValidGlyphId(id)) continue;
    auto item = std::make_unique<TGPOSSingle>(FeatureSet(), classes.ForceByGlyphId(id));
    // Format 1 has a single record, so each item is filled from entry 0; format 2 pairs entry i
    // with coverage glyph i.
    item->Layers().Assign(*values[format == 1 ? 0 : i]);
    fItems.Add(item.release());
  }
}

// aOptimizer is dereferenced at once and must not be null.
void TGPOSSingleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  TTableOptimizer& optimizer = *aOptimizer;
  const int64_t start = aStream.Position();
  const uint16_t valueFormat = fItems.GetValueFormats();
  // The count is tested first because AllValuesEqual is true for an empty list, and format 1 takes
  // its record from item 0.
  const bool format1 = fItems.Count() > 0 && fItems.AllValuesEqual();
  TOpenTypeCoverageTable coverage(FeatureSet());
  fItems.BuildCoverageTable(coverage);
  // The item count of format 2 is a 16-bit field. Format 1 stores no such count and is exempt.
  if (!format1 && fItems.Count() > 0xFFFF) RaiseError("Single adjustment subtable holds too many items (%d)", {fItems.Count()});
  WriteUInt16BE(aStream, format1 ? 1 : 2);
  // start + 2 is the position of the offset field being written, right after the 16-bit format.
  WriteUInt16BE(aStream, optimizer.OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, valueFormat);
  if (format1) {
    WriteValueRecord(aStream, valueFormat, fItems[0]->Layers(), optimizer);
    return;
  }
  WriteUInt16BE(aStream, fItems.Count());
  for (const TGPOSSingle* item : fItems) WriteValueRecord(aStream, valueFormat, item->Layers(), optimizer);
}

void TGPOSSingleLookupSub::ForceDefault(TFontMaster* aMaster) {
  for (TGPOSSingle* item : fItems) item->Layers().ForceDefault(aMaster);
}

void TGPOSSingleLookupSub::ForceIntersections() {
  for (TGPOSSingle* item : fItems) item->Layers().ForceIntersections();
}

void TGPOSSingleLookupSub::DeleteVarLayers() {
  for (TGPOSSingle* item : fItems) item->Layers().DeleteVarLayers();
}

void TGPOSSingleLookupSub::DeleteMaster(TFontMaster* aMaster) {
  // Running backwards keeps the indexes still to be visited valid when an item is deleted.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) {
    fItems[i]->Layers().DeleteMaster(aMaster);
    if (fItems[i]->Layers().Count() == 0) fItems.Delete(i);
  }
}

void TGPOSSingleLookupSub::Reinterpolate(TFontMaster* aMaster) {
  for (TGPOSSingle* item : fItems) item->Layers().Reinterpolate(aMaster);
}

void TGPOSSingleLookupSub::ClearValues() {
  for (TGPOSSingle* item : fItems) item->Layers().ClearValues();
}

void TGPOSSingleLookupSub::SaveToUndoStreamMasters(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    // Items whose layers all belong to marked masters are flagged as whole, since DeleteMaster
    // removes an item left without layers. The others stay in the list and only need their content
    // back.
    const TDeleteRange range = fItems[i]->Layers().ContainsMasterMarkedForDeletion();
    if (range == TDeleteRange::drNone) continue;
    WriteBoolean(scratch, range == TDeleteRange::drAll);
    WriteInteger(scratch, i);
    fItems[i]->SaveToProjectStreamVL14(scratch);
    ++count;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, count);
  scratch.SaveToStream(aStream);
}

void TGPOSSingleLookupSub::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {count}));
  // A record is at least 13 bytes: the flag byte, the 4-byte index and the smallest item.
  aStream.CheckRemaining(int64_t{count} * (5 + kMinItemBytes));
  for (int32_t i = 0; i < count; ++i) {
    const bool whole = ReadBoolean(aStream);
    const int32_t index = ReadInteger(aStream);
    // The records must be applied in stored order. If item 1 of three was deleted whole and item 2
    // only lost a layer, item 2 now sits at 1, and inserting record 1 moves it back to 2 before
    // its own record is read.
    if (whole) {
      auto item = std::make_unique<TGPOSSingle>(fFeatureSet, nullptr);
      item->LoadFromProjectStreamVL13(aStream, 12);
      fItems.Insert(index, item.release());
    } else {
      // Reading replaces the class and the entire value set of the existing item, not just the
      // lost layer.
      fItems[index]->LoadFromProjectStreamVL13(aStream, 12);
    }
  }
}

void TGPOSSingleLookupSub::BreakClass(TGlyphClass* aClass) {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // Going backwards, the inserted items land at or after i and are not visited again, even if one
  // of them has aClass itself.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) {
    if (fItems[i]->GlyphClass() != aClass) continue;
    // The item leaves the list without being freed, because its values are still needed for the
    // copies.
    std::unique_ptr<TGPOSSingle> old(fItems.Extract(fItems[i]));
    const auto& glyphs = aClass->Glyphs().Items();
    // Each insertion at i pushes the earlier ones back, so glyphs A, B, C are inserted as C, B, A
    // to end in class order. An empty class inserts nothing, and its item disappears.
    for (auto glyph = glyphs.rbegin(); glyph != glyphs.rend(); ++glyph) {
      auto item = std::make_unique<TGPOSSingle>(FeatureSet(), classes.ForceByGlyph(*glyph));
      item->Layers().Assign(old->Layers());
      fItems.Insert(i, item.release());
    }
  }
}

void TGPOSSingleLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (fItems[i]->GlyphClass() == aClass) fItems.Delete(i);
}

void TGPOSSingleLookupSub::DeleteMarkedGlyphs() {
  // This is the same test as in SaveToUndoStream, so undo records must be written before this
  // runs.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (MarkedForDeletion(fItems[i]->GlyphClass())) fItems.Delete(i);
}

bool TGPOSSingleLookupSub::GetInputClass(int32_t, TGlyphClass* aClass) {
  for (const TGPOSSingle* item : fItems)
    if (item->GlyphClass()) aClass->AddByClass(*item->GlyphClass());
  return true;
}

// A glyph that occurs in the classes of two items is counted twice.
int32_t TGPOSSingleLookupSub::GetFullItemCount() const {
  int32_t count = 0;
  for (const TGPOSSingle* item : fItems)
    if (item->GlyphClass()) count += item->GlyphClass()->Glyphs().Count();
  return count;
}

bool TGPOSSingleLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  // A subtable is no match for itself, so a search for an equal one does not return the subtable
  // it started from.
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSSingleLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind()) return false;
  if (fItems.Count() != other->fItems.Count()) return false;
  for (int32_t i = 0; i < fItems.Count(); ++i)
    if (!fItems[i]->Matches(*other->fItems[i])) return false;
  return true;
}

void TGPOSSingleLookupSub::RemoveInvalidItems() {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (!fItems[i]->GlyphClass() || fItems[i]->GlyphClass()->Glyphs().Count() == 0) fItems.Delete(i);
}

void TGPOSSingleLookupSub::ReferenceClasses(bool aIncludeSingle) {
  // The class is referenced once per item, so one used by two items is referenced twice.
  for (TGPOSSingle* item : fItems)
    if (item->GlyphClass() && (aIncludeSingle || !item->GlyphClass()->IsSingleClass())) item->GlyphClass()->Reference();
}

void TGPOSSingleLookupSub::SplitLargeSubTable() {
  // Equal values are written as format 1 with a single record, whose value data does not grow with
  // the number of items.
  if (fItems.Count() == 0 || !fParent || fItems.AllValuesEqual()) return;
  const int32_t size = ValueRecordSize(fItems.GetValueFormats());
  // At 4 bytes per record the limit is 65515 / 4 = 16378 items. A record size of 0 would divide by
  // zero, so the item count itself is limited to 65515 then.
  const int32_t limit = size > 0 ? (65535 - 20) / size : 65535 - 20;
  if (fItems.Count() <= limit) return;
  std::unique_ptr<TAbstractFeatureSetLookupSub> created = fParent->CreateSubTable();
  auto* target = dynamic_cast<TGPOSSingleLookupSub*>(created.get());
  if (!target) RaiseError("SplitLargeSubTable: the lookup's subtable class holds no single adjustments");
  TFeatureSetLookupSubList& siblings = fParent->SubTables();
  // The sibling list takes the new subtable over here; target remains as the typed pointer to it.
  siblings.Insert(siblings.IndexOf(this) + 1, created.release());
  for (int32_t i = limit; i < fItems.Count(); ++i) target->fItems.Add(fItems[i]);
  const bool owns = fItems.OwnsObjects();
  // The moved items are now in both lists. Ownership is switched off while this one is cut short,
  // otherwise SetCount would free items that target holds.
  fItems.SetOwnsObjects(false);
  fItems.SetCount(limit);
  fItems.SetOwnsObjects(owns);
  // One call splits once: of 40000 items at 4 bytes, 16378 stay and 23622 move, so the new
  // subtable is still above the limit and needs a call of its own.
  target->PrepareForFontSave();
}

// Breaking must come first, since sorting marks repeats by first glyph only. With {A, B} before
// {A, C}, dropping repeats early would lose C; broken up, they give A, A, B, C and only the second
// A goes. Removal relies on the stamps the sort leaves.
void TGPOSSingleLookupSub::PrepareForFontSave() {
  BreakReferencedClasses();
  SortItems();
  RemoveUnresolvedItems();
}

// The sort keeps the item with the lowest stamp among repeats, so the stamps must reflect the
// current order before it runs.
void TGPOSSingleLookupSub::SortItems() {
  fItems.NumberItems();
  fItems.SortByGlyphIndex();
}

// ---- TGPOSSingleLookup --------------------------------------------------------------------

void TGPOSSingleLookup::Optimize() {
  for (TAbstractFeatureSetLookupSub* sub : SubTables()) sub->RemoveInvalidItems();
}

void TGPOSSingleLookup::ImportMaster(TFontMaster* aTargetMaster, const TAbstractFeatureSetLookup& aSource,
                                     TFontMaster* aSourceMaster) {
  const auto* source = dynamic_cast<const TGPOSSingleLookup*>(&aSource);
  if (!source || SubTables().Count() == 0) return;
  TFontContainer* font = FeatureSet()->FontContainer();
  // All subtables are searched, not just the one at the source's position, so an existing item is
  // updated where it is. Items added earlier in the same import are found too.
  const auto find = [&](const std::string& aName) -> TGPOSSingle* {
    for (TAbstractFeatureSetLookupSub* sub : SubTables())
      for (TGPOSSingle* item : static_cast<TGPOSSingleLookupSub*>(sub)->Items())
        if (item->GlyphClass() && item->GlyphClass()->Name() == aName) return item;
    return nullptr;
  };
  for (int32_t i = 0; i < source->SubTables().Count(); ++i) {
    // With two subtables here and three in the source, the items of the third go to the second.
    auto* target = static_cast<TGPOSSingleLookupSub*>(SubTables()[std::min(i, SubTables().Count() - 1)]);
    for (const TGPOSSingle* sourceItem : static_cast<const TGPOSSingleLookupSub*>(source->SubTables()[i])->Items()) {
      if (!sourceItem->GlyphClass()) continue;
      TGPOSSingle* item = find(sourceItem->GlyphClass()->Name());
      if (!item) {
        TGlyphClass* cls = ResolveImportedClass(*FeatureSet(), *sourceItem->GlyphClass());
        if (!cls) continue;
        item = new TGPOSSingle(FeatureSet(), cls);
        target->Items().Add(item);
        // A new item starts without layers, so it gets one for every master of this font before
        // the imported value is set.
        for (int m = 0; m < font->FontMasters().Count(); ++m) item->Layers().ForceMaster(&font->FontMasters()[m], false);
      }
      const std::unique_ptr<TGPOSLayerInstance> value = sourceItem->Layers().InstanceNeededEx(aSourceMaster);
      // Only the layer of aTargetMaster changes; an existing item keeps its values in the other
      // masters.
      item->Layers().ForceMaster(aTargetMaster, false)->Value().Assign(value->Value());
    }
  }
}


const TGlyphRuleIndex::TTable& TGPOSSingleLookupSub::Index() const {
  return fIndex.Current(fItems.Count(),
                        [this](int32_t aItem) { return TGlyphRuleIndex::TKey{fItems.Get(aItem)->GlyphClass()}; });
}

bool TGPOSSingleLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  if (aSegment.AtBreakPoint() || !aSegment.ValidIndex(aIndex)) return false;
  TGlyphContainer* glyph = aSegment.Items(aIndex)->Glyph();
  const TGlyphRuleIndex::TTable& index = Index();
  // The result is an item number in fItems, negative when no item applies. The callback confirms
  // that the class really holds the glyph.
  const int32_t found = TGlyphRuleIndex::FirstRule(index, glyph, [&](int32_t aItem) {
    const TGlyphClass* cls = fItems.Get(aItem)->GlyphClass();
    return cls && cls->HasGlyph(glyph);
  });
  if (found < 0) return false;
  TGPOSSingle* item = fItems.Get(found);
  const TBaseLayer* layer = aSegment.LayerInstance().Layer();
  // A value stored for exactly this layer is used directly; otherwise an instance is computed for
  // the location and released after it has been stored.
  if (const TOTGPOSValue* value = item->Layers().MasterValue(layer)) {
    aSegment.StoreSingle(aIndex, item, glyph, *value);
  } else {
    const std::unique_ptr<TGPOSLayerInstance> computed = item->Layers().InstanceNeededEx(layer);
    aSegment.StoreSingle(aIndex, item, glyph, computed->Value());
  }
  return true;
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

void TGPOSSingleLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  for (TGPOSSingle* item : fItems) {
    const TGlyphClass* cls = item->GlyphClass();
    // The glyph is tested by membership but the class by identity, so another class with the same
    // glyphs gives no leaf for aClass.
    if (aGlyph && cls && cls->Glyphs().Contains(aGlyph)) aGroup.AddLeaf<TOTLFExplorerGPOSSingle>()->fGPOSSingle = item;
    if (aClass && cls == aClass) aGroup.AddLeaf<TOTLFExplorerGPOSSingle>()->fGPOSSingle = item;
  }
}

}  // namespace vc

// ---- automatic classes -------------------------------------------------------------

namespace vc {

void TGPOSSingleLookupSub::AutoClass() {
  SortItems();
  // A repeated one-glyph item never applies: the earlier item of its glyph
  // does. Repeats on larger classes stay, their other glyphs need them.
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    const TGPOSSingle* item = fItems[i];
    // Emptying the slot instead of deleting it keeps the positions steady during the loop; Pack
    // closes the gaps afterwards.
    if (item->ItemIndex() == -1 && item->GlyphClass() && item->GlyphClass()->IsSingleClass()) fItems.Put(i, nullptr);
  }
  fItems.Pack();
  TAdvancedSingleToClassKernConverter converter(FeatureSet());
  converter.ConvertSingleLookupSub(*this);
  // The conversion replaces one-glyph items by items on classes, so positions and stamps have to
  // be set anew.
  SortItems();
}

}  // namespace vc
