#pragma once
// The reader of a binary GSUB or GPOS table into a layout feature set.
//
// It reads the table frame itself (header, LookupList and its Lookup
// tables, FeatureList, ScriptList, FeatureVariations) and positions the
// stream for each subtable, whose class (chosen by table and LookupType,
// see otlf_lookup_classes.h) reads its own bytes. A reader always adds to
// what the set already holds: the importer runs the GSUB reader and then
// the GPOS reader on one set, so GPOS features and lookups follow those of
// GSUB and scripts of the same tag are merged (a language one table lacks
// falls back to that table's default language, as engines do).
//
// The table is untrusted: offsets must land inside the stream, counts are
// checked against the bytes left before anything is allocated, and the
// model items one table makes are capped (offsets may be shared, so a tiny
// table could otherwise ask for billions). A subtable that fails is dropped
// from its lookup; damage in the frame raises out of LoadFromStream and the
// caller discards the set.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_featureset.h"

namespace vc {

class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureVariation;

// A warning and an in/out "continue" flag that starts true; answering false
// ends the read with the warning as the reader's exception.
using TOnOTLFTableReaderWarning = std::function<void(const std::string& aText, bool& aContinue)>;

// One Lookup table of the LookupList: its absolute stream offset and the
// lookup read from it (nullptr when it yielded none). Not owned.
struct TReaderLookup {
  int64_t Offset = 0;
  TAbstractFeatureSetLookup* Lookup = nullptr;
};

// The lookups of one table in LookupList order; the position is the index
// features and nested lookup records use.
class TReaderLookupList {
public:
  void AddLookup(int64_t aOffset, TAbstractFeatureSetLookup* aLookup) { fItems.push_back({aOffset, aLookup}); }
  // The first entry with aOffset, or nullptr.
  const TReaderLookup* FindByOffset(int64_t aOffset) const;
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TReaderLookup& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }

private:
  std::vector<TReaderLookup> fItems;
};

class TOpenTypeFeatureSetReader : public TObjectEx {
  VC_EXCEPTION_CLASS(EOTLFTableReaderException)

public:
  // The most model items (lookups, subtables, feature and language entries)
  // one table may make before the read raises EReadException.
  static constexpr int64_t kMaxItems = int64_t{1} << 24;

  // A reader filling aFeatureSet (not owned); no warning callback.
  explicit TOpenTypeFeatureSetReader(TOpenTypeFeatureSet& aFeatureSet);
  ~TOpenTypeFeatureSetReader() override = default;
  TOpenTypeFeatureSetReader(const TOpenTypeFeatureSetReader&) = delete;
  TOpenTypeFeatureSetReader& operator=(const TOpenTypeFeatureSetReader&) = delete;

  void SetOnWarning(TOnOTLFTableReaderWarning aOnWarning) { fOnWarning = std::move(aOnWarning); }
  // Counts aCount more items; raises EReadException past kMaxItems.
  void CountItems(int64_t aCount);
  // The lookups of the table read, by LookupList index.
  const TReaderLookupList& LookupList() const { return fLookupList; }

  // Reads the table whose first byte is at the stream's position; the
  // stream ends where the table ends. A major version of 2 or more reads
  // nothing. Raises EReadException for a frame that runs past the stream
  // or makes more than kMaxItems items, EOTLFTableReaderException when the
  // warning callback ends the read; what was added before stays in the set.
  void LoadFromStream(TOpenTypeFeatureFontStream& aStream);

  // The tag standing in for a blank tag of record aIndex: the decimal index
  // prefixed with '_' to at least four characters, the first four taken.
  static uint32_t PlaceholderTag(int32_t aIndex);

protected:
  virtual void ReadLangSysTable(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeatureLanguage* aLanguage);
  virtual void ReadScriptList(TOpenTypeFeatureFontStream& aStream);
  virtual void ReadScriptTable(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeatureScript* aScript);
  virtual void ReadFeatureList(TOpenTypeFeatureFontStream& aStream);
  virtual void ReadFeature(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeature* aFeature);
  virtual void ReadLookupList(TOpenTypeFeatureFontStream& aStream);
  virtual void ReadLookup(TOpenTypeFeatureFontStream& aStream);
  virtual void ReadFeatureVariations(TOpenTypeFeatureFontStream& aStream);
  // False when the condition set can never hold (the record is dropped).
  virtual bool ReadConditionSet(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeatureVariation* aVariation);
  virtual void ReadFeatureTableSubstitution(TOpenTypeFeatureFontStream& aStream, TOpenTypeFeatureVariation* aVariation);
  // The lookup class of a LookupType of this reader's table.
  virtual TLookupClass GetLookupClass(uint16_t aType) const = 0;

  // Passes aText to the callback; raises when it answers false.
  void DoWarning(const std::string& aText);
  // Places the stream at aBase + aOffset; raises EReadException when that
  // is not inside the stream.
  void SeekTo(TOpenTypeFeatureFontStream& aStream, int64_t aBase, int64_t aOffset) const;

  TOpenTypeFeatureSet& fFeatureSet;
  int32_t fFeatureOffset = 0;
  bool fScriptLangCheck = false;
  TOnOTLFTableReaderWarning fOnWarning;
  TReaderLookupList fLookupList;
  int64_t fItemCount = 0;

private:
  // Merges aNew (read from this table) into aExisting, a script of the same
  // tag read before.
  void MergeScript(TOpenTypeFeatureScript* aExisting, TOpenTypeFeatureScript* aNew);
  // Appends the lookup at aIndex of this table to aFeature.
  void AddFeatureLookup(TOpenTypeFeature* aFeature, uint16_t aIndex);
};

class TGSUBOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
public:
  using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

protected:
  TLookupClass GetLookupClass(uint16_t aType) const override { return fFeatureSet.GetGSUBLookupType(aType); }
};

class TGPOSOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
public:
  using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

protected:
  TLookupClass GetLookupClass(uint16_t aType) const override { return fFeatureSet.GetGPOSLookupType(aType); }
};

// ---- helpers for subtable readers ----------------------------------------------------

// Counts aCount model items against the item cap of the table reader
// running on this thread (nothing without one); raises EReadException past
// the cap. Subtable readers call it before making items that shared
// offsets could multiply.
void CountLayoutReadItems(int64_t aCount);

// A Coverage and, per covered glyph, the glyph array an offset points to:
// the Sequences of multiple substitution and the AlternateSets of alternate
// substitution.
struct TCoveredGlyphArrays {
  std::vector<GlyphID> Covered;
  std::vector<std::vector<GlyphID>> Arrays;
};

// Reads coverageOffset, the count and the offsets that follow the format
// word of a subtable starting at aStart (the stream stands after the
// format word), the Coverage, then every array (16-bit count, ids). Raises
// Exception aCountError when the count differs from the coverage's,
// EOTLFTableReaderException for an unknown Coverage format and
// EReadException for offsets or data outside the stream or past the item
// cap.
TCoveredGlyphArrays ReadCoveredGlyphArrays(TStream& aStream, int64_t aStart, const std::string& aCountError);

}  // namespace vc
