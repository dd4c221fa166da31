/*
 * Reads a binary GSUB or GPOS table into a feature set. LoadFromStream takes the lookups first,
 * then the features, scripts and feature variations, because features name lookups by index and
 * the later parts name features by index. fLookupList keeps one entry per lookup index of the
 * table, null where a lookup could not be used, and fFeatureOffset shifts feature indices past the
 * features the set already held. Offsets are resolved through SeekTo from the start of the table
 * that contains them, so the reading order inside a table does not depend on where its parts lie.
 * CountItems adds up what is made over the whole load, and subtable readers join in through
 * tActiveReader.
 */
#include "layout/binary/otlf_reader.h"

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/lookups/otlf_extension_lookups.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

// The reader whose LoadFromStream runs on this thread; subtable readers
// count their items against its cap.
thread_local TOpenTypeFeatureSetReader* tActiveReader = nullptr;

constexpr uint32_t kTagDFLT = 0x44464C54;
constexpr uint32_t kTagBlank = 0x20202020;

// aCount 16-bit words read as one block.
std::vector<uint16_t> ReadWords(TStream& aStream, int64_t aCount) {
  // Checked before the vector is allocated, so a count that the remaining bytes cannot back fails
  // without claiming memory for it.
  aStream.CheckRemaining(aCount * 2);
  std::vector<uint16_t> words(static_cast<size_t>(aCount));
  if (aCount > 0) aStream.ReadBuffer(words.data(), aCount * 2);
  // Turned from big-endian in place.
  for (uint16_t& word : words) {
    // Working on the stored bytes gives the same result on either host byte order: 0x01 0x02
    // becomes 0x0102.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
    word = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  }
  return words;
}

// A tag whose characters are all blanks (or which is 0).
bool IsBlankTag(uint32_t aTag) {
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ch = (aTag >> shift) & 0xFF;
    if (ch != 0x20 && ch != 0) return false;
  }
  return true;
}

// The features of aLanguage, in order (nullptr: none).
std::vector<TOpenTypeFeature*> FeaturesOf(const TOpenTypeFeatureLanguage* aLanguage) {
  if (!aLanguage) return {};
  return aLanguage->Features().Items().ToVector();
}

void AppendFeatures(TOpenTypeFeatureLanguage* aLanguage, const std::vector<TOpenTypeFeature*>& aFeatures) {
  for (TOpenTypeFeature* feature : aFeatures) aLanguage->Features().Add(feature);
}

}  // namespace

// Entries whose Lookup is null are found too, so a lookup that failed before also counts as
// already processed.
const TReaderLookup* TReaderLookupList::FindByOffset(int64_t aOffset) const {
  for (const TReaderLookup& entry : fItems)
    if (entry.Offset == aOffset) return &entry;
  return nullptr;
}

TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {}

// Index 7 gives "___7" and index 12 gives "__12". The first character goes into the highest byte,
// as in a tag read from the file.
uint32_t TOpenTypeFeatureSetReader::PlaceholderTag(int32_t aIndex) {
  std::string text = std::to_string(aIndex);
  while (text.size() < 4) text.insert(text.begin(), '_');
  uint32_t tag = 0;
  for (size_t i = 0; i < 4; ++i) tag = (tag << 8) | static_cast<uint8_t>(text[i]);
  return tag;
}

// Without a handler the warning is dropped and reading goes on. A handler that sets its second
// argument to false turns the warning into an exception.
void TOpenTypeFeatureSetReader::DoWarning(const std::string& aText) {
  if (!fOnWarning) return;
  bool go = true;
  fOnWarning(aText, go);
  if (!go) RaiseError(aText);
}

// Offsets may lead to the same bytes many times over, so the size of the stream does not bound
// what gets built; this count does. It is not taken back when the cap is exceeded, so later calls
// throw as well.
void TOpenTypeFeatureSetReader::CountItems(int64_t aCount) {
  fItemCount += aCount;
  if (fItemCount > kMaxItems)
    throw EReadException(Format("Layout table makes more than %d items", {kMaxItems}));
}

void TOpenTypeFeatureSetReader::SeekTo(TOpenTypeFeatureFontStream& aStream, int64_t aBase, int64_t aOffset) const {
  const int64_t target = aBase + aOffset;
  // A target equal to the stream size is refused too, so at least one byte can be read after a
  // successful seek.
  if (aOffset < 0 || target >= aStream.Size())
    throw EReadException(Format("Offset %d lies outside the table", {aOffset}));
  aStream.SetPosition(target);
}

void TOpenTypeFeatureSetReader::LoadFromStream(TOpenTypeFeatureFontStream& aStream) {
  TOpenTypeFeatureSetReader* const outer = tActiveReader;
  tActiveReader = this;
  // Putting the outer reader back in a destructor covers the early return and exceptions, and
  // keeps a nested load from leaving the outer one without its count.
  struct TRestore {
    TOpenTypeFeatureSetReader* Outer;
    ~TRestore() { tActiveReader = Outer; }
  } restore{outer};
  // Taken before anything is added. If the set already holds 12 features, feature index 3 of this
  // table is found at position 15.
  fFeatureOffset = fFeatureSet.Features().Count();
  fScriptLangCheck = fFeatureSet.Scripts().Count() > 0;
  const int64_t start = aStream.Position();
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  const uint16_t scriptList = ReadUInt16BE(aStream);
  const uint16_t featureList = ReadUInt16BE(aStream);
  const uint16_t lookupList = ReadUInt16BE(aStream);
  if (major >= 2) {
    LogInfo("Unsupported OpenType Header Version %d.%d", {int32_t{major}, int32_t{minor}});
    return;
  }
  uint32_t featureVariations = 0;
  if (major == 1 && minor == 1) featureVariations = ReadUInt32BE(aStream);
  TFeatureSetUpdate update(fFeatureSet);
  // The version and the three offsets fill 10 bytes, so a smaller offset, 0 included, cannot point
  // at a list and means that there is none.
  if (lookupList >= 10) {
    SeekTo(aStream, start, lookupList);
    ReadLookupList(aStream);
  }
  if (featureList >= 10) {
    SeekTo(aStream, start, featureList);
    ReadFeatureList(aStream);
  }
  if (scriptList >= 10) {
    SeekTo(aStream, start, scriptList);
    ReadScriptList(aStream);
  }
  if (featureVariations != 0) {
    SeekTo(aStream, start, featureVariations);
    ReadFeatureVariations(aStream);
  }
}

// ---- lookups ---------------------------------------------------------------------

void TOpenTypeFeatureSetReader::ReadLookupList(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  TGlyphClassList& classes = fFeatureSet.GlyphClasses();
  // The fast indexes have to be ended on both ways out, hence the catch that ends them and
  // rethrows.
  classes.BeginFastGlyphIdAndClassIndex();
  try {
    for (const uint16_t offset : offsets) {
      SeekTo(aStream, start, offset);
      ReadLookup(aStream);
    }
  } catch (...) {
    classes.EndClassIndex();
    classes.EndFastGlyphId();
    throw;
  }
  classes.EndClassIndexAndFastGlyphId();
  // References between lookups are table indices and may point forward, so they are resolved after
  // the whole list is read. The null entries are passed along to keep the indices aligned: if
  // lookup 1 failed, lookup 2 still stands at index 2.
  TFeatureSetLookupList plain(&fFeatureSet, false);
  for (int32_t i = 0; i < fLookupList.Count(); ++i) plain.Add(fLookupList.Get(i).Lookup);
  fFeatureSet.ResolveReferences(&plain);
  fFeatureSet.MoveRevToActualLookups();
}

// Each normal return adds exactly one entry to fLookupList, with a null Lookup on failure;
// features and lookup references find lookups by that position. A Lookup table named by two list
// entries is read twice and gives two separate lookups.
void TOpenTypeFeatureSetReader::ReadLookup(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  if (fLookupList.FindByOffset(start)) LogInfo("Lookup has already been processed! We just do it again...");
  const uint16_t type = ReadUInt16BE(aStream);
  uint16_t flags = ReadUInt16BE(aStream);
  const std::vector<uint16_t> subOffsets = ReadWords(aStream, ReadUInt16BE(aStream));
  CountItems(1 + static_cast<int64_t>(subOffsets.size()));
  TGlyphClass* filterClass = nullptr;
  // The set index follows the subtable offsets in the file, so it can be read only after them. If
  // the index is unknown, the flag is cleared and the lookup loads without that filter.
  if (flags & lfUseMarkFilteringSet) {
    const uint16_t set = ReadUInt16BE(aStream);
    if (fFeatureSet.FilterClasses().ValidIndex(set))
      filterClass = fFeatureSet.FilterClasses().Get(set);
    else
      flags = static_cast<uint16_t>(flags & ~lfUseMarkFilteringSet);
  }
  TGlyphClass* attachClass = nullptr;
  // The high byte of the flags holds the mark attachment class, 0 for none: flags 0x0200 select
  // class 2. The class is used further down only if no filtering set was found.
  const int32_t attachType = flags >> 8;
  if (attachType != 0 && fFeatureSet.AttachmentClasses().ValidIndex(attachType))
    attachClass = fFeatureSet.AttachmentClasses().Get(attachType);

  const TLookupClass create = GetLookupClass(type);
  if (!create) {
    fLookupList.AddLookup(start, nullptr);
    return;
  }
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = create(&fFeatureSet);
  lookup->SetFlags(flags);
  lookup->SetFilterClass(filterClass);
  if (!lookup->FilterClass() && attachClass) lookup->SetFilterClass(attachClass);
  lookup->NormalizeMarks();
  if (lookup->IsUnknown()) {
    fLookupList.AddLookup(start, nullptr);
    return;
  }
  try {
    // A subtable that fails is removed and the rest of the lookup is kept. Table reader errors
    // also reach the warning handler, while other errors are just logged.
    for (const uint16_t offset : subOffsets) {
      TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
      try {
        SeekTo(aStream, start, offset);
        sub->LoadFromFontStream(aStream);
        sub->SortReadItems();
      } catch (const EOTLFTableReaderException& e) {
        lookup->SubTables().Remove(sub);
        LogInfo("Failed to load subtable! \"" + std::string(e.what()) + "\"");
        DoWarning(e.what());
      } catch (const Exception& e) {
        lookup->SubTables().Remove(sub);
        LogInfo("Failed to load subtable! \"" + std::string(e.what()) + "\"");
      }
    }
    // An extension lookup is a wrapper. The lookup inside it takes over the flags and filter class
    // and is stored under the wrapper's index, so features refer to the real lookup directly.
    if (auto* extension = dynamic_cast<TAbstractExtensionLookup*>(lookup.get())) {
      std::unique_ptr<TAbstractFeatureSetLookup> inner = extension->TakeTable();
      if (!inner || inner->IsUnknown()) {
        fLookupList.AddLookup(start, nullptr);
        return;
      }
      inner->SetFlags(lookup->Flags());
      inner->SetFilterClass(lookup->FilterClass());
      inner->SetFlags(lookup->Flags());
      fFeatureSet.Lookups().Add(inner.get());
      fLookupList.AddLookup(start, inner.release());
      return;
    }
    // The position in the set may differ from the table index, because failed lookups are missing
    // from the set and earlier ones may precede it; fLookupList keeps the table index.
    fFeatureSet.Lookups().Add(lookup.get());
    fLookupList.AddLookup(start, lookup.release());
  } catch (const EOTLFTableReaderException& e) {
    fLookupList.AddLookup(start, nullptr);
    DoWarning(e.what());
  }
}

// ---- features ---------------------------------------------------------------------

void TOpenTypeFeatureSetReader::ReadFeatureList(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  // A record is three words, the tag's high half, its low half and the offset: 0x6C69 and 0x6761
  // join to 0x6C696761, "liga".
  const std::vector<uint16_t> records = ReadWords(aStream, int64_t{ReadUInt16BE(aStream)} * 3);
  CountItems(static_cast<int64_t>(records.size() / 3));
  for (size_t i = 0; i < records.size() / 3; ++i) {
    uint32_t tag = (uint32_t{records[3 * i]} << 16) | records[3 * i + 1];
    // A record with a blank tag still makes a feature, since scripts refer to features by record
    // position and a gap would shift those after it.
    if (IsBlankTag(tag)) tag = PlaceholderTag(static_cast<int32_t>(i));
    TOpenTypeFeature* feature = fFeatureSet.AddFeature(tag, false);
    SeekTo(aStream, start, records[3 * i + 2]);
    ReadFeature(aStream, feature);
  }
}

void TOpenTypeFeatureSetReader::AddFeatureLookup(TOpenTypeFeature* aFeature, uint16_t aIndex) {
  if (aIndex >= fLookupList.Count()) {
    DoWarning("Feature is referencing a lookuptable that is out of bounds");
    return;
  }
  // A null entry is a lookup that was not usable; the feature leaves it out without a warning,
  // unlike an index past the end.
  if (TAbstractFeatureSetLookup* lookup = fLookupList.Get(aIndex).Lookup) aFeature->Lookups().Add(lookup);
}

// Also reads the replacement features of feature variations, so both kinds get their lookups and
// parameters the same way. The lookups are added before the parameters are tried, so damaged
// parameters do not cost the feature its lookups.
void TOpenTypeFeatureSetReader::ReadFeature(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeature* aFeature) {
  const int64_t start = aStream.Position();
  const uint16_t paramsOffset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> indices = ReadWords(aStream, ReadUInt16BE(aStream));
  CountItems(static_cast<int64_t>(indices.size()));
  for (const uint16_t index : indices) AddFeatureLookup(aFeature, index);
  if (paramsOffset == 0) return;
  // The size, ssNN and cvNN parameters are kept font-wide by the set.
  const int64_t next = aStream.Position();
  try {
    SeekTo(aStream, start, paramsOffset);
    fFeatureSet.FeatureParams().LoadFromFontStream(aFeature->Tag(), aStream);
  } catch (const EReadException& e) {
    DoWarning(Format("Damaged feature parameters of %s: %s", {FeatureTagToTrimmedString(aFeature->Tag()), std::string(e.what())}));
  }
  // Reading the parameters moves the stream elsewhere, so it is put back behind the lookup
  // indices.
  aStream.SetPosition(next);
}

// ---- scripts ----------------------------------------------------------------------

void TOpenTypeFeatureSetReader::ReadScriptList(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const std::vector<uint16_t> records = ReadWords(aStream, int64_t{ReadUInt16BE(aStream)} * 3);
  for (size_t i = 0; i < records.size() / 3; ++i) {
    uint32_t tag = (uint32_t{records[3 * i]} << 16) | records[3 * i + 1];
    // A tag of four blanks or four zero bytes becomes DFLT, while a mixture such as 0x20200000
    // gets a placeholder.
    if (tag == 0 || tag == kTagBlank)
      tag = kTagDFLT;
    else if (IsBlankTag(tag))
      tag = PlaceholderTag(static_cast<int32_t>(i));
    // The script is filled while still detached from the set, so its features can be merged if the
    // tag exists already. That can happen within one table as well, when a blank tag and a real
    // DFLT record both end up as DFLT.
    auto script = std::make_unique<TOpenTypeFeatureScript>(&fFeatureSet, TOpenTypeScriptTag(tag));
    SeekTo(aStream, start, records[3 * i + 2]);
    ReadScriptTable(aStream, script.get());
    if (TOpenTypeFeatureScript* existing = fFeatureSet.Scripts().FindByTag(TOpenTypeScriptTag(tag))) {
      MergeScript(existing, script.get());
    } else {
      fFeatureSet.Scripts().Add(script.release());
      fFeatureSet.Scripts().SortByName();
    }
  }
}

// Keeps what a language got through the default before the merge. Say the existing script has
// default {a} and DEU {b}, and the new one default {c} and TRK {d}: TRK becomes {a, d}, DEU {b, c}
// and the default {a, c}.
void TOpenTypeFeatureSetReader::MergeScript(TOpenTypeFeatureScript* aExisting, TOpenTypeFeatureScript* aNew) {
  // What each side falls back to, taken before anything is appended.
  const std::vector<TOpenTypeFeature*> oldDefault = FeaturesOf(aExisting->DefaultLanguage());
  const std::vector<TOpenTypeFeature*> newDefault = FeaturesOf(aNew->DefaultLanguage());
  const std::vector<TOpenTypeFeatureLanguage*> oldLanguages = aExisting->Languages().Items().ToVector();
  for (TOpenTypeFeatureLanguage* language : aNew->Languages()) {
    TOpenTypeFeatureLanguage* target = aExisting->Languages().FindByTag(language->Tag());
    if (!target) {
      target = aExisting->ForceLanguage(language->Tag());
      AppendFeatures(target, oldDefault);
    }
    AppendFeatures(target, FeaturesOf(language));
  }
  for (TOpenTypeFeatureLanguage* language : oldLanguages)
    if (!aNew->Languages().FindByTag(language->Tag())) AppendFeatures(language, newDefault);
  if (aNew->DefaultLanguage()) AppendFeatures(aExisting->ForceLanguage(TOpenTypeLanguageTag(0)), newDefault);
}

void TOpenTypeFeatureSetReader::ReadScriptTable(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeatureScript* aScript) {
  const int64_t start = aStream.Position();
  const uint16_t defaultOffset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> records = ReadWords(aStream, int64_t{ReadUInt16BE(aStream)} * 3);
  // The choice was fixed when loading began, so all scripts of one table make their languages the
  // same way, whatever scripts are added meanwhile.
  const auto language = [&](uint32_t aTag) {
    return fScriptLangCheck ? aScript->ForceLanguage(TOpenTypeLanguageTag(aTag))
                            : fFeatureSet.AddLanguage(aScript, aTag);
  };
  for (size_t i = 0; i < records.size() / 3; ++i) {
    uint32_t tag = (uint32_t{records[3 * i]} << 16) | records[3 * i + 1];
    TOpenTypeLanguageTag fixed;
    if (FixLanguageTagCase(TOpenTypeLanguageTag(tag), fixed)) tag = fixed.Signature;
    // Tag 0 stands for the default language, as in the call for defaultOffset below, so it is not
    // replaced by a placeholder.
    if (tag != 0 && IsBlankTag(tag)) tag = PlaceholderTag(static_cast<int32_t>(i));
    TOpenTypeFeatureLanguage* target = language(tag);
    SeekTo(aStream, start, records[3 * i + 2]);
    ReadLangSysTable(aStream, target);
  }
  if (defaultOffset != 0) {
    TOpenTypeFeatureLanguage* target = language(0);
    SeekTo(aStream, start, defaultOffset);
    ReadLangSysTable(aStream, target);
  }
}

void TOpenTypeFeatureSetReader::ReadLangSysTable(TOpenTypeFeatureFontStream& aStream,
                                                 TOpenTypeFeatureLanguage* aLanguage) {
  ReadUInt16BE(aStream);  // lookupOrderOffset: reserved
  const uint16_t required = ReadUInt16BE(aStream);
  const std::vector<uint16_t> indices = ReadWords(aStream, ReadUInt16BE(aStream));
  CountItems(static_cast<int64_t>(indices.size()) + 1);
  TOpenTypeFeatureList& features = fFeatureSet.Features();
  // 0xFFFF means that no feature is required. A required feature goes in ahead of the others and
  // is then treated like them; indices outside the set's feature list are skipped.
  if (required != 0xFFFF && features.ValidIndex(fFeatureOffset + required))
    aLanguage->Features().Add(features.Get(fFeatureOffset + required));
  for (const uint16_t index : indices)
    if (features.ValidIndex(fFeatureOffset + index)) aLanguage->Features().Add(features.Get(fFeatureOffset + index));
}

// ---- feature variations -----------------------------------------------------------------

void TOpenTypeFeatureSetReader::ReadFeatureVariations(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  ReadUInt16BE(aStream);
  ReadUInt16BE(aStream);
  const uint32_t count = ReadUInt32BE(aStream);
  // The product is taken in 64 bits, so a huge 32-bit count cannot wrap to a small size and pass
  // the check before the allocation.
  aStream.CheckRemaining(int64_t{count} * 8);
  CountItems(count);
  std::vector<uint32_t> records(static_cast<size_t>(count) * 2);
  for (uint32_t& value : records) value = ReadUInt32BE(aStream);
  for (size_t i = 0; i < count; ++i) {
    TOpenTypeFeatureVariation* variation = fFeatureSet.Variations().AddVariation();
    bool keep = true;
    // Each record is a pair of offsets. A condition set offset of 0 means no conditions, so the
    // variation applies everywhere. A substitution offset of 0 leaves a variation without
    // substitutions, which still matters because the first matching record wins.
    if (records[2 * i] != 0) {
      SeekTo(aStream, start, records[2 * i]);
      keep = ReadConditionSet(aStream, variation);
    }
    if (keep && records[2 * i + 1] != 0) {
      SeekTo(aStream, start, records[2 * i + 1]);
      ReadFeatureTableSubstitution(aStream, variation);
    }
    if (!keep) fFeatureSet.Variations().Remove(variation);
  }
}

// The conditions of a set must all hold, so one that cannot hold makes the whole record useless
// and the result false. The variation may already have received conditions by then; the caller
// removes it.
bool TOpenTypeFeatureSetReader::ReadConditionSet(TOpenTypeFeatureFontStream& aStream,
                                                 TOpenTypeFeatureVariation* aVariation) {
  const int64_t start = aStream.Position();
  const uint16_t count = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{count} * 4);
  std::vector<uint32_t> offsets(count);
  for (uint32_t& offset : offsets) offset = ReadUInt32BE(aStream);
  TVariationAxes* axes = fFeatureSet.FontContainer() ? &fFeatureSet.FontContainer()->VariationAxes() : nullptr;
  for (const uint32_t offset : offsets) {
    SeekTo(aStream, start, offset);
    const uint16_t format = ReadUInt16BE(aStream);
    // Engines evaluate a condition they do not know as false.
    if (format != 1) return false;
    const uint16_t axis = ReadUInt16BE(aStream);
    const double minValue = ReadF2Dot14(aStream);
    const double maxValue = ReadF2Dot14(aStream);
    // Without a font container no axis is known. For an unknown axis the range -0.5 to 1 contains
    // 0 and the condition is dropped as true, while 0.2 to 1 rejects the record.
    if (axes && axes->ValidAxisId(axis)) {
      aVariation->AddCondition(&(*axes)[axis], minValue, maxValue);
    } else if (minValue > 0 || maxValue < 0) {
      // An axis the font lacks stands at 0: outside the range the record never applies.
      return false;
    }
  }
  return true;
}

void TOpenTypeFeatureSetReader::ReadFeatureTableSubstitution(TOpenTypeFeatureFontStream& aStream,
                                                             TOpenTypeFeatureVariation* aVariation) {
  const int64_t start = aStream.Position();
  ReadUInt16BE(aStream);
  ReadUInt16BE(aStream);
  const uint16_t count = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{count} * 6);
  CountItems(count);
  struct TRecord {
    uint16_t Index;
    uint32_t Offset;
  };
  // The records are read in full first, because loading a replacement feature moves the stream
  // away from them. One record takes 6 bytes, a 16-bit index and a 32-bit offset.
  std::vector<TRecord> records(count);
  for (TRecord& record : records) {
    record.Index = ReadUInt16BE(aStream);
    record.Offset = ReadUInt32BE(aStream);
  }
  TOpenTypeFeatureList& features = fFeatureSet.Features();
  for (const TRecord& record : records) {
    if (!features.ValidIndex(fFeatureOffset + record.Index)) {
      DoWarning(Format("Feature variation substitutes feature %d, which does not exist", {int32_t{record.Index}}));
      continue;
    }
    TOpenTypeFeature* from = features.Get(fFeatureOffset + record.Index);
    // The replacement gets the tag of the feature it stands in for, and that tag also decides how
    // ReadFeature interprets its parameters.
    TOpenTypeFeature* to = fFeatureSet.AddVarFeature(from->Tag().Signature);
    SeekTo(aStream, start, record.Offset);
    ReadFeature(aStream, to);
    aVariation->Substitutions().AddSubstitution(from, to);
  }
}

// ---- helpers for subtable readers ----------------------------------------------------

void CountLayoutReadItems(int64_t aCount) {
  // Outside a running LoadFromStream there is no reader to count against, and the call does
  // nothing.
  if (tActiveReader) tActiveReader->CountItems(aCount);
}

// The stream must stand at the coverage offset field, while aStart is the start of the subtable
// from which the offsets count: with aStart 100, an offset of 10 leads to 110. Arrays[i] belongs
// to Covered[i].
TCoveredGlyphArrays ReadCoveredGlyphArrays(TStream& aStream, int64_t aStart, const std::string& aCountError) {
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  TCoveredGlyphArrays result;
  if (aStart + coverageOffset >= aStream.Size()) throw EReadException("Coverage offset lies outside the table");
  aStream.SetPosition(aStart + coverageOffset);
  TOpenTypeCoverageTable coverage;
  coverage.LoadFromStream(aStream);
  // Unequal counts would leave a glyph without an array or an array without a glyph, so the
  // caller's message is raised.
  if (coverage.Items().size() != offsets.size()) throw Exception(aCountError);
  result.Covered = coverage.Items();
  result.Arrays.reserve(offsets.size());
  int64_t total = 0;
  for (const uint16_t offset : offsets) {
    if (aStart + offset >= aStream.Size()) throw EReadException("Glyph array offset lies outside the table");
    aStream.SetPosition(aStart + offset);
    const std::vector<uint16_t> ids = ReadWords(aStream, ReadUInt16BE(aStream));
    CountLayoutReadItems(static_cast<int64_t>(ids.size()) + 1);
    // This local total applies the cap even when no reader is active. An array counts its glyphs
    // plus one, so 3 glyphs count as 4 and empty arrays add up too.
    total += static_cast<int64_t>(ids.size()) + 1;
    if (total > TOpenTypeFeatureSetReader::kMaxItems) throw EReadException("Glyph arrays hold too many items");
    result.Arrays.emplace_back(ids.begin(), ids.end());
  }
  return result;
}

}  // namespace vc
