/*
 * Turns a feature set into one binary GSUB or GPOS table. SaveToStream prepares the set and hands
 * over to SavePreparedToStream, which builds the lookup, feature and script lists in memory, adds
 * the feature variations of a variable font, and joins them behind a header. The lookup list is
 * planned before it is written: the helper measures the lookups, finds duplicates and picks those
 * that must move behind Extension subtables, and BuildLookupList then lays out its streams by that
 * plan. Sizes computed in advance become offsets, so a size formula and the code writing that
 * structure must change together. Feature and lookup ids go out as indices and must match the list
 * order.
 */
#include "layout/binary/otlf_featureset_writer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_gpos_base.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

constexpr int64_t kMaxOffset16 = 0xFFFF;

// A tag as four characters with trailing zero bytes turned into blanks.
uint32_t BlankPadded(uint32_t aTag) {
  // Goes from the last character to the first and stops at the first non-zero byte, so a zero byte
  // inside a tag stays. 0x61620000 becomes 0x61622020, and a zero tag becomes four blanks.
  for (int shift = 0; shift < 32; shift += 8) {
    if (((aTag >> shift) & 0xFF) != 0) break;
    aTag |= uint32_t{0x20} << shift;
  }
  return aTag;
}

// Writes at the target's current position, so a caller that wants to append must have the target
// at its end. An empty source writes nothing.
void AppendStream(TStream& aTarget, const TMemoryStream& aSource) {
  if (!aSource.Bytes().empty()) aTarget.WriteBuffer(aSource.Bytes().data(), static_cast<int64_t>(aSource.Bytes().size()));
}

}  // namespace

// ---- TLookupRefList / TLookupObjectList ----------------------------------------------

void TLookupRefList::SortByStreamSize() {
  // Ascending by what moving a lookup behind Extension subtables saves. Build walks the list from
  // its end, so the biggest savers move first; among equal savings the later lookup does.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TLookup* a, const TLookup* b) { return a->ExtensionSaving() < b->ExtensionSaving(); });
}

// Plans the lookup list: finds duplicates, writes each remaining lookup's subtables into streams
// of their own to learn their sizes, then decides which lookups become Extension lookups. The
// measured bytes are kept and later copied into the table, so the model must not change between
// this call and the writing.
void TLookupObjectList::Build(TOpenTypeFeatureSet& aFeatureSet, const TAppSettings* aSettings) {
  fItems.clear();
  fLookupHeaderSize = 0;
  fOptimizerOffset = 0;
  TLookupRefList measured;
  for (TAbstractFeatureSetLookup* lookup : aFeatureSet.Lookups()) {
    auto item = std::make_unique<TLookup>(lookup);
    // Only lookups that are no duplicates themselves are compared, so fDupe leads straight to a
    // lookup that gets written, never through a chain, and that lookup stands earlier in the list.
    for (const auto& earlier : fItems)
      if (!earlier->fDupe && earlier->fLookup->Matches(*lookup)) {
        item->fDupe = earlier.get();
        break;
      }
    if (!item->fDupe) {
      // Type, flags and subtable count take 6 bytes, each subtable offset 2, and the filter set
      // index 2 more. A lookup with three subtables and a filter class takes 14 bytes.
      // BuildLookupList checks the written total against this sum.
      fLookupHeaderSize += 6 + 2 * int64_t{lookup->SubTables().Count()} + (lookup->FilterClass() ? 2 : 0);
      item->fOptimizer = std::make_unique<TTableOptimizer>();
      TTableOptimizer& optimizer = *item->fOptimizer;
      optimizer.SetSettings(aSettings);
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
        auto measure = std::make_unique<TLookupSub>(sub);
        // fFirstEntry and fEndEntry bound, end excluded, the optimizer entries this subtable adds.
        // They let the writer take over one subtable's entries without those of its neighbours.
        measure->fFirstEntry = optimizer.Count();
        // A pair subtable measured while the save was prepared hands over
        // what it wrote then.
        const auto* pairs = dynamic_cast<const TGPOSPairLookupSub*>(sub);
        if (!pairs || !pairs->TakeMeasured(measure->fStream, optimizer)) sub->SaveToFontStream(measure->fStream, &optimizer);
        measure->fEndEntry = optimizer.Count();
        item->fSize += measure->Size();
        item->fSubs.push_back(std::move(measure));
      }
      item->fOptiSize = optimizer.StreamSize();
      measured.Items().push_back(item.get());
    }
    // Duplicates stay in the list as well: features refer to lookups by index, so every lookup
    // keeps its place and a duplicate merely repeats an offset.
    fItems.push_back(std::move(item));
  }

  // By how much the lookup tables alone exceed 65535 bytes, rounded to steps of 5 percent, for the
  // message in SubtableOffset. 78642 bytes are 1.2 times the limit and give 20; a size below the
  // limit gives zero or a negative number, which the message leaves out.
  fOverrunPercentage =
      5 * static_cast<int32_t>(std::nearbyint(20.0 * (static_cast<double>(fLookupHeaderSize) / 65535.0 - 1.0)));

  measured.SortByStreamSize();
  // The worst case is assumed: all lookup tables, subtables and their optimizer data must lie
  // within 16-bit reach. With a total of 70000 and savings of 1000, 3000 and 9000, the lookup
  // saving 9000 moves, 61000 remain and the loop stops.
  int64_t total = fLookupHeaderSize;
  for (const TLookup* lookup : measured.Items()) total += lookup->fSize + lookup->fOptiSize;
  for (auto it = measured.Items().rbegin(); it != measured.Items().rend() && total > kMaxOffset16; ++it) {
    (*it)->fExtended = true;
    total -= (*it)->ExtensionSaving();
  }
  // The size of the subtable area before the optimizer appends shared data: an extended lookup
  // leaves 8 bytes per subtable there, any other its full subtables. BuildLookupList compares its
  // stream with this figure.
  for (const TLookup* lookup : measured.Items())
    fOptimizerOffset += lookup->fExtended ? 8 * int64_t{lookup->SubCount()} : lookup->fSize;
}

// ---- ScriptList ---------------------------------------------------------------------------

TLangSysTable* TLangSysTables::FindSame(const std::vector<uint8_t>& aBytes) const {
  for (const auto& table : fItems)
    if (table->fStream.Bytes() == aBytes) return table.get();
  return nullptr;
}

// Serializes the language's feature list and returns the table with the same bytes if there is
// one, else a new one that this list owns. Equal content therefore means the same pointer, which
// EqualsEx and AddScript rely on.
TLangSysTable* TLangSysTables::Force(const TOpenTypeFeatureLanguage& aLanguage) {
  TMemoryStream bytes;
  WriteUInt16BE(bytes, 0);       // lookupOrderOffset
  WriteUInt16BE(bytes, 0xFFFF);  // requiredFeatureIndex: none
  const auto& features = aLanguage.Features().Items();
  if (features.size() > 0xFFFF)
    throw FontException(SafeFormat("A language system has too many features (%d)", {static_cast<int64_t>(features.size())}));
  WriteUInt16BE(bytes, static_cast<int64_t>(features.size()));
  // The id serves as the index into the FeatureList, so ids must follow the order in which
  // BuildFeatureList writes the features.
  for (const TOpenTypeFeature* feature : features) WriteUInt16BE(bytes, feature->Id234());
  if (TLangSysTable* same = FindSame(bytes.Bytes())) return same;
  auto table = std::make_unique<TLangSysTable>();
  table->fStream.LoadFromStream(bytes);
  fItems.push_back(std::move(table));
  return fItems.back().get();
}

// Comparing the table pointers is enough because Force never makes two tables with the same bytes.
// This holds only for records whose tables come from the same TLangSysTables.
bool TLangSysRecords::EqualsEx(const TLangSysRecords& aOther) const {
  if (fItems.size() != aOther.fItems.size()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->fLanguage != aOther.fItems[i]->fLanguage ||
        fItems[i]->fLangSysTable != aOther.fItems[i]->fLangSysTable)
      return false;
  return true;
}

// Offset of the default table and record count take 4 bytes, then each record has a 4-byte tag and
// a 2-byte offset. Must match what SaveToStream writes, as the offsets of all following tables are
// summed from it.
int64_t TScriptTable::CalcSize() const { return 4 + 6 * static_cast<int64_t>(fLangSysRecords.Items().size()); }

void TScriptTable::SaveToStream(TStream& aStream, const std::string& aTableTag) const {
  auto offsetOf = [&](const TLangSysTable* aTable) {
    // Both positions count from the start of the ScriptList, while the format wants the distance
    // from this script table. TScriptRecords::SaveToStream must have set them before.
    const int64_t offset = aTable->fOffset - fOffset;
    if (offset > kMaxOffset16)
      throw FontException(SafeFormat("%s ScriptList: LangSys table offset %d exceeds 65535",
                                     {aTableTag, offset}));
    return offset;
  };
  // Zero tells the reader that the script has no default language system.
  WriteUInt16BE(aStream, fDefaultLangSysTable ? offsetOf(fDefaultLangSysTable) : 0);
  WriteUInt16BE(aStream, static_cast<int64_t>(fLangSysRecords.Items().size()));
  for (const auto& record : fLangSysRecords.Items()) {
    WriteUInt32BE(aStream, BlankPadded(record->fLanguage));
    WriteUInt16BE(aStream, offsetOf(record->fLangSysTable));
  }
}

TScriptTable* TScriptTables::FindSame(const TScriptTable& aTable) const {
  for (const auto& table : fItems)
    if (table->fDefaultLangSysTable == aTable.fDefaultLangSysTable &&
        table->fLangSysRecords.EqualsEx(aTable.fLangSysRecords))
      return table.get();
  return nullptr;
}

// Builds the script's table, then keeps it only if no equal one exists; otherwise the record
// points to the earlier table and the new one is dropped. Scripts with the same language behaviour
// thus share one table.
void TScriptRecords::AddScript(TOpenTypeFeatureScript& aScript) {
  auto table = std::make_unique<TScriptTable>();
  if (aScript.DefaultLanguage()) table->fDefaultLangSysTable = fLangSysTables.Force(*aScript.DefaultLanguage());
  // Sets the order in which the records go out; the format wants language records in alphabetical
  // order of their tags.
  aScript.Languages().SortByName();
  bool allDefault = true;
  for (const TOpenTypeFeatureLanguage* language : aScript.Languages()) {
    auto record = std::make_unique<TLangSysRecord>();
    record->fLanguage = language->Tag().Signature;
    record->fLangSysTable = fLangSysTables.Force(*language);
    // A single language that differs from the default keeps the records of all languages,
    // including those equal to the default. Without a default table the comparison is with null
    // and fails for each language.
    allDefault = allDefault && record->fLangSysTable == table->fDefaultLangSysTable;
    table->fLangSysRecords.Items().push_back(std::move(record));
  }
  // Languages that behave exactly as the default one need no record.
  if (table->fDefaultLangSysTable && allDefault) table->fLangSysRecords.Items().clear();

  auto record = std::make_unique<TScriptRecord>();
  record->fScript = aScript.Tag().Signature;
  record->fScriptTable = fScriptTables.FindSame(*table);
  if (!record->fScriptTable) {
    record->fScriptTable = table.get();
    fScriptTables.Items().push_back(std::move(table));
  }
  fItems.push_back(std::move(record));
}

// Assigns all positions first, then writes in the same order: script records, script tables,
// language system tables. Two scripts sharing one table without language records give 2 + 12 = 14
// for the script table and 14 + 4 = 18 for its language system, which the script table then stores
// as 18 - 14 = 4.
void TScriptRecords::SaveToStream(TStream& aStream, const std::string& aTableTag) {
  int64_t offset = 2 + 6 * static_cast<int64_t>(fItems.size());
  for (const auto& table : fScriptTables.Items()) {
    table->fOffset = offset;
    offset += table->CalcSize();
  }
  for (const auto& table : fLangSysTables.Items()) {
    table->fOffset = offset;
    offset += table->fStream.Size();
  }
  if (fItems.size() > 0xFFFF)
    throw FontException(SafeFormat("%s ScriptList: too many scripts (%d)", {aTableTag, static_cast<int64_t>(fItems.size())}));
  WriteUInt16BE(aStream, static_cast<int64_t>(fItems.size()));
  for (const auto& record : fItems) {
    if (record->fScriptTable->fOffset > kMaxOffset16)
      throw FontException(SafeFormat("%s ScriptList: Script table offset %d exceeds 65535",
                                     {aTableTag, record->fScriptTable->fOffset}));
    WriteUInt32BE(aStream, BlankPadded(record->fScript));
    WriteUInt16BE(aStream, record->fScriptTable->fOffset);
  }
  for (const auto& table : fScriptTables.Items()) table->SaveToStream(aStream, aTableTag);
  for (const auto& table : fLangSysTables.Items()) AppendStream(aStream, table->fStream);
}

// The records object holds the shared tables, so sharing reaches across all scripts of this one
// save and ends with it.
void TOTLFScriptList::SaveToStream(TStream& aStream, const std::string& aTableTag) {
  TScriptRecords records;
  for (TOpenTypeFeatureScript* script : fFeatureSet.Scripts()) records.AddScript(*script);
  records.SaveToStream(aStream, aTableTag);
}

// ---- the writer ---------------------------------------------------------------------------

TOpenTypeFeatureSetWriter::TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet, const TAppSettings* aSettings)
    : fFeatureSet(aFeatureSet),
      fSettings(aSettings),
      fHelper(std::make_unique<TLookupObjectList>()),
      fLookupStream(std::make_unique<TOpenTypeFeatureFontStream>()),
      fSubTableStream(std::make_unique<TOpenTypeFeatureFontStream>()),
      fExtensionStream(std::make_unique<TOpenTypeFeatureFontStream>()) {
  CheckCondition(fFeatureSet != nullptr, "FeatureSet is not assigned!");
}

TOpenTypeFeatureSetWriter::~TOpenTypeFeatureSetWriter() = default;

// The first lookup that is either GPOS or GSUB decides, so the set is expected to hold lookups of
// one table only. A set without lookups counts as GSUB.
std::string TOpenTypeFeatureSetWriter::TableTag() const {
  for (const TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    if (lookup->IsGPOS()) return "GPOS";
    if (lookup->IsGSUB()) return "GSUB";
  }
  return "GSUB";
}

// 65535 still passes, 65536 throws. The message uses fTableTag, which must be set by then.
void TOpenTypeFeatureSetWriter::CheckOffset16(int64_t aValue, const std::string& aStructure) const {
  if (aValue > kMaxOffset16)
    throw FontException(SafeFormat("%s %s offset %d exceeds 65535", {fTableTag, aStructure, aValue}));
}

void TOpenTypeFeatureSetWriter::SaveToStream(TStream& aStream) {
  // The preparation measures subtables, the writer writes them: both reuse
  // the variations of equal value sets, and the writer takes the pair
  // subtables as they were last measured.
  TGPOSValueVariationCacheScope valueVariations;
  // Must be open around both the preparation and the writing, or Build could not take over the
  // pair subtables measured during PrepareForSave.
  TPairMeasureScope pairMeasures;
  // One glyph-id table of the one-glyph classes serves the preparation and
  // the writing instead of one made for each (the preparation's steps before
  // the lookups' own change features and ids only, no class).
  TLookupsFastGlyphIdScope fast(fFeatureSet->Lookups());
  fFeatureSet->PrepareForSave();
  SavePreparedToStream(aStream);
}

// Expects a set that PrepareForSave has gone through; called directly, it does not prepare
// anything itself.
void TOpenTypeFeatureSetWriter::SavePreparedToStream(TStream& aStream) {
  // Subtables that look up one-glyph classes share one glyph-id table.
  TLookupsFastGlyphIdScope fast(fFeatureSet->Lookups());
  // The anchor sets stay as they are while the prepared set is written.
  TAnchorInterpolatorCacheScope anchorInterpolators;
  // Comes before the builders because their error messages name the table.
  fTableTag = TableTag();
  TFontContainer* font = fFeatureSet->FontContainer();
  const bool hasVariations = font && font->IsVariable() && fFeatureSet->Variations().Count() > 0;

  TMemoryStream variations, lookupList, featureList, scriptList;
  if (hasVariations) BuildFeatureVariations(variations);
  BuildLookupList(lookupList);
  BuildFeatureList(featureList);
  TOTLFScriptList(*fFeatureSet).SaveToStream(scriptList, fTableTag);

  // The table is put together in memory and copied out last, so an exception while building leaves
  // aStream untouched.
  TMemoryStream table;
  // The header of version 1.0 has 10 bytes; version 1.1 adds a 32-bit offset to the feature
  // variations, which makes 14. Being 32 bits wide, that offset needs no 16-bit check, and a
  // lookup list longer than 65535 bytes may stand before it.
  const int64_t scriptListOffset = hasVariations ? 14 : 10;
  const int64_t featureListOffset = scriptListOffset + scriptList.Size();
  const int64_t lookupListOffset = featureListOffset + featureList.Size();
  CheckOffset16(featureListOffset, "header: FeatureList");
  CheckOffset16(lookupListOffset, "header: LookupList");
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, hasVariations ? 1 : 0);
  WriteUInt16BE(table, scriptListOffset);
  WriteUInt16BE(table, featureListOffset);
  WriteUInt16BE(table, lookupListOffset);
  if (hasVariations) WriteUInt32BE(table, lookupListOffset + lookupList.Size());
  AppendStream(table, scriptList);
  AppendStream(table, featureList);
  AppendStream(table, lookupList);
  if (hasVariations) AppendStream(table, variations);
  AppendStream(aStream, table);
}

// Two passes over the same list: the first writes the records with offsets computed from sizes,
// the second the feature tables. For two features with one and three lookups and no parameters the
// offsets are 2 + 12 = 14 and 14 + 6 = 20.
void TOpenTypeFeatureSetWriter::BuildFeatureList(TStream& aStream) {
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  const int32_t count = features.Count();
  if (count > 0xFFFF) throw FontException(SafeFormat("%s FeatureList: too many features (%d)", {fTableTag, count}));
  WriteUInt16BE(aStream, count);
  int64_t offset = 2 + 6 * int64_t{count};
  for (TOpenTypeFeature* feature : features) {
    CheckOffset16(offset, "FeatureList: Feature table");
    WriteUInt32BE(aStream, feature->Tag().Signature);
    WriteUInt16BE(aStream, offset);
    offset += 4 + 2 * int64_t{feature->Lookups().Count()} + feature->FeatureParams().Size();
  }
  for (TOpenTypeFeature* feature : features) {
    const int64_t lookups = feature->Lookups().Count();
    if (lookups > 0xFFFF)
      throw FontException(SafeFormat("%s FeatureList: a feature has too many lookups (%d)", {fTableTag, lookups}));
    // The parameters follow directly after the lookup indices, so their offset within the feature
    // table is 4 + 2 * lookups; zero means there are none.
    WriteUInt16BE(aStream, feature->FeatureParams().Size() > 0 ? 4 + 2 * lookups : 0);
    WriteUInt16BE(aStream, lookups);
    for (const TAbstractFeatureSetLookup* lookup : feature->Lookups()) WriteUInt16BE(aStream, lookup->Id234());
    AppendStream(aStream, feature->FeatureParams());
  }
}

// Distance from a lookup table to the next subtable, which will start at the current end of
// fSubTableStream; so it must be called before that subtable is appended. With 100 bytes of lookup
// tables, 40 bytes of subtables so far and the lookup at 20, the offset is 120.
int64_t TOpenTypeFeatureSetWriter::SubtableOffset(int64_t aLookupPos) {
  const int64_t offset = fLookupListSize + fSubTableStream->Size() - aLookupPos;
  if (offset > kMaxOffset16) {
    LogDebug("Offset overrun; should never happen!", {});
    const int32_t overrun = fHelper->OverrunPercentage();
    RaiseError("The font contains too many OpenType features. Try to reduce the number of lookups, subtables, and "
               "rules%s.",
               {overrun > 0 ? SafeFormat(" by %d percent", {overrun}) : std::string()});
  }
  return offset;
}

// Tells early whether a 16-bit field surely cannot reach data placed behind the last subtable.
// With subtables of 40000, 40000 and 30000 bytes, 70000 bytes follow the first, so its fields are
// looked at; 30000 follow the second, and the loop stops as later distances are shorter still.
// False does not promise that sharing works, hence the exception handler in BuildLookupList.
bool TOpenTypeFeatureSetWriter::CannotShareExtendedData(TLookup& aLookup) {
  int64_t total = 0;
  for (const auto& sub : aLookup.fSubs) total += sub->Size();
  // The shared data lies behind the last subtable; a field's base lies
  // within its subtable.
  int64_t end = 0;
  for (const auto& sub : aLookup.fSubs) {
    end += sub->Size();
    if (total - end <= kMaxOffset16) break;
    if (aLookup.fOptimizer->HasField16(sub->fFirstEntry, sub->fEndEntry)) return true;
  }
  return false;
}

// Puts an 8-byte Extension subtable into the subtable area and the real subtable into the
// extension area. aSeparate places each subtable's data right behind it instead of sharing it
// behind the last one; aMeasured allows copying the bytes and entries Build measured instead of
// writing the subtable anew.
void TOpenTypeFeatureSetWriter::WriteExtendedSubtables(TLookup& aLookup, TStream& aLookupTable, int64_t aLookupPos,
                                                       bool aSeparate, bool aMeasured) {
  TTableOptimizer optimizer(fExtensionStream.get(), static_cast<int32_t>(fExtensionStream->Size()), fSettings);
  for (const auto& sub : aLookup.fSubs) {
    fSubTableStream->Seek(0, TSeekOrigin::soEnd);
    fExtensionStream->Seek(0, TSeekOrigin::soEnd);
    WriteUInt16BE(aLookupTable, SubtableOffset(aLookupPos));
    sub->fLookupOffset = fSubTableStream->Size();
    // Room for format, lookup type and 32-bit offset. BuildLookupList fills it in at the end, when
    // the distance to the extension area is known.
    const uint8_t reserved[8] = {};
    fSubTableStream->WriteBuffer(reserved, 8);
    sub->fExtensionOffset = fExtensionStream->Size();
    // Each subtable's data of its own: measured entries shared with an
    // earlier subtable's do not serve.
    if (!aMeasured || (aSeparate && aLookup.fOptimizer->SharesEarlierEntry(sub->fFirstEntry, sub->fEndEntry))) {
      optimizer.SetSubOffset(static_cast<int32_t>(sub->fExtensionOffset));
      sub->fLookupSub->SaveToFontStream(*fExtensionStream, &optimizer);
    } else {
      AppendStream(*fExtensionStream, sub->fStream);
      optimizer.TakeOver(*aLookup.fOptimizer, sub->fFirstEntry, sub->fEndEntry,
                         static_cast<int32_t>(sub->fExtensionOffset));
    }
    // A subtable written anew must have the measured size, since Build planned with it.
    if (fExtensionStream->Size() - sub->fExtensionOffset != sub->Size()) RaiseError("Lookup Size Mismatch!");
    if (aSeparate) {
      // Has to happen before the next subtable starts: the data lands behind the current one, and
      // the next fExtensionOffset is taken from the stream's end after it. Clearing keeps later
      // subtables from sharing these entries.
      optimizer.ProcessAll(*fExtensionStream, 0);
      optimizer.ClearFull();
    }
  }
  if (!aSeparate) optimizer.ProcessAll(*fExtensionStream, 0);
}

// Writes the lookup tables, subtables and extension data to three streams following the plan of
// Build, then joins them. The first loop can compute subtable offsets while lookup tables are
// still to come, because the planned size of all of them is already known.
void TOpenTypeFeatureSetWriter::BuildLookupList(TStream& aStream) {
  fHelper->Build(*fFeatureSet, fSettings);
  fLookupStream->Clear();
  fSubTableStream->Clear();
  fExtensionStream->Clear();
  fLookupListSize = fHelper->LookupHeaderSize();

  const int64_t lookupCount = static_cast<int64_t>(fHelper->Items().size());
  if (lookupCount > 0xFFFF)
    throw FontException(SafeFormat("%s LookupList: too many lookups (%d)", {fTableTag, lookupCount}));
  TMemoryStream header;
  WriteUInt16BE(header, lookupCount);
  // One optimizer for all lookups that are not extended, so equal data can be shared across them;
  // its data goes behind the last subtable.
  TTableOptimizer shared(fSubTableStream.get(), 0, fSettings);
  TGlyphClassReferenceList& filterClasses = fFeatureSet->FilterClasses();

  for (const auto& item : fHelper->Items()) {
    TLookup& lookup = *item;
    int64_t position = 0;
    if (lookup.fDupe) {
      // Already set, as the original stands earlier in the list and has been written.
      position = lookup.fDupe->fOffset;
    } else {
      position = fLookupStream->Size();
      lookup.fOffset = position;
      TAbstractFeatureSetLookup& model = *lookup.fLookup;
      // The flags written below are read from the model, so they must be refreshed first.
      model.UpdateFlags();
      const uint16_t type = LookupKindToLookupType(model.GetLookupKind());
      CheckCondition(type != 0, "Unable to determine lookup type!");
      TMemoryStream table;
      // An extended lookup announces the Extension type, 9 in GPOS and 7 in GSUB; its real type
      // goes into the Extension subtables.
      WriteUInt16BE(table, lookup.fExtended ? (model.IsGPOS() ? 9 : 7) : type);
      WriteUInt16BE(table, model.Flags() & 0x00FF);
      WriteUInt16BE(table, lookup.SubCount());
      if (lookup.fExtended) {
        // Remembered to undo a failed first attempt, which has by then added to both streams.
        const int64_t subTableSize = fSubTableStream->Size();
        const int64_t extensionSize = fExtensionStream->Size();
        if (CannotShareExtendedData(lookup)) {
          WriteExtendedSubtables(lookup, table, position, true, true);
        } else {
          try {
            WriteExtendedSubtables(lookup, table, position, false, true);
          } catch (const TableOptimizerOffsetException&) {
            // The subtables cannot share their data within 16-bit offsets:
            // write them again, each with its data of its own (the
            // measured entries went to the first attempt).
            fSubTableStream->SetSize(subTableSize);
            fExtensionStream->SetSize(extensionSize);
            // Keeps type, flags and subtable count, 6 bytes, and drops the subtable offsets of the
            // first attempt. The filter set index is not there yet, as it is written after the
            // offsets.
            table.SetSize(6);
            table.Seek(0, TSeekOrigin::soEnd);
            WriteExtendedSubtables(lookup, table, position, true, false);
          }
        }
      } else {
        for (const auto& sub : lookup.fSubs) {
          fSubTableStream->Seek(0, TSeekOrigin::soEnd);
          WriteUInt16BE(table, SubtableOffset(position));
          sub->fLookupOffset = fSubTableStream->Size();
          AppendStream(*fSubTableStream, sub->fStream);
          // The entries were measured relative to a stream of their own; the last argument gives
          // the subtable's place in the common stream.
          shared.TakeOver(*lookup.fOptimizer, sub->fFirstEntry, sub->fEndEntry,
                          static_cast<int32_t>(sub->fLookupOffset));
          if (fSubTableStream->Size() - sub->fLookupOffset != sub->Size()) RaiseError("Lookup Size Mismatch!");
        }
      }
      if (TGlyphClass* filter = model.FilterClass()) {
        // The index is stored in the lookup, so a missing class is added at the end and the
        // indices handed out before stay valid.
        int32_t index = filterClasses.IndexOf(filter);
        if (index < 0) index = filterClasses.Add(filter);
        WriteUInt16BE(table, index);
      }
      AppendStream(*fLookupStream, table);
    }
    // Lookup positions count from the first lookup table, offsets from the start of the list. With
    // three lookups the count and offsets take 8 bytes, so the first table is at 8.
    const int64_t lookupOffset = 2 + 2 * lookupCount + position;
    CheckOffset16(lookupOffset, "LookupList: Lookup table");
    WriteUInt16BE(header, lookupOffset);
  }

  // Must be checked before ProcessAll, which makes the stream longer with the shared data.
  if (fSubTableStream->Size() != fHelper->OptimizerOffset()) RaiseError("Feature Optimizer Mismatch.");
  shared.ProcessAll(*fSubTableStream, 0);
  if (header.Size() != 2 + 2 * lookupCount) RaiseError("Internal error: LookupListSize calculation failed");
  // Every subtable offset was computed with the planned size, so a difference here would mean that
  // all of them are off.
  if (fLookupStream->Size() != fLookupListSize) RaiseError("Internal error: LookupSize calculation failed");

  // The Extension subtables, now that the subtable area's size is known.
  const int64_t subTableAreaSize = fSubTableStream->Size();
  for (const auto& item : fHelper->Items()) {
    if (item->fDupe || !item->fExtended) continue;
    const uint16_t type = LookupKindToLookupType(item->fLookup->GetLookupKind());
    for (const auto& sub : item->fSubs) {
      fSubTableStream->SetPosition(sub->fLookupOffset);
      WriteUInt16BE(*fSubTableStream, 1);
      WriteUInt16BE(*fSubTableStream, type);
      // Counted from the Extension subtable itself. With a subtable area of 500 bytes, shared data
      // included, an Extension subtable at 20 and its real subtable at 40 in the extension area,
      // the offset is 500 + 40 - 20 = 520.
      WriteUInt32BE(*fSubTableStream, subTableAreaSize + sub->fExtensionOffset - sub->fLookupOffset);
    }
  }
  fSubTableStream->Seek(0, TSeekOrigin::soEnd);

  // The offsets written above assume exactly this order of the four parts.
  AppendStream(aStream, header);
  AppendStream(aStream, *fLookupStream);
  AppendStream(aStream, *fSubTableStream);
  AppendStream(aStream, *fExtensionStream);
}

// Writes version 1.0, the count and one record of two 32-bit offsets per variation. Records keep
// the order of the set, which matters because a layout engine applies the first one whose
// conditions match.
void TOpenTypeFeatureSetWriter::BuildFeatureVariations(TStream& aStream) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(&stream, 0, fSettings);
  WriteUInt16BE(stream, 1);
  WriteUInt16BE(stream, 0);
  WriteUInt32BE(stream, fFeatureSet->Variations().Count());
  for (TOpenTypeFeatureVariation* variation : fFeatureSet->Variations()) {
    // The position passed is that of the offset field about to be written: 8 for the first record,
    // 16 for the second. The optimizer needs it to settle the offset in ProcessAll, once all
    // records are out.
    WriteUInt32BE(stream, optimizer.OptStoreFeatVarConditionSet(stream, static_cast<int32_t>(stream.Position()),
                                                                TOffsetFormat::ofuint32, *variation));
    WriteUInt32BE(stream, optimizer.OptStoreFeatVarFeatureSubst(stream, static_cast<int32_t>(stream.Position()),
                                                                TOffsetFormat::ofuint32, *variation));
  }
  optimizer.ProcessAll(stream, 0);
  AppendStream(aStream, stream);
}

}  // namespace vc
