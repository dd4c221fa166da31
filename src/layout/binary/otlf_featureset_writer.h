#pragma once
// The writer of one binary GSUB or GPOS table from a feature set.
//
// The exporter splits the font's set into a GSUB part and a GPOS part and
// writes each through TOpenTypeFeatureSet::SaveToFontStream, which makes a
// writer on the part and calls SaveToStream. The writer lays the table out:
// header, ScriptList, FeatureList, LookupList and, for a variable font with
// feature variations, FeatureVariations. Subtables write themselves
// (SaveToFontStream of each subtable class) through table optimizers that
// place the structures they reach by offsets. The writer decides what is
// shared (equal lookups share one Lookup table, equal LangSys tables and
// equal Script tables are written once) and which lookups are wrapped in
// Extension subtables so that every 16-bit subtable offset fits.
//
// Everything is assembled in memory streams and copied to the output once,
// so a writer that raises leaves the output untouched. A structure whose
// 16-bit offset cannot reach it raises FontException naming the table and
// the structure; nothing is ever wrapped silently.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_objects.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TAppSettings;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// ---- the LookupList plan -----------------------------------------------------------

// One subtable of a lookup as measured and placed.
class TLookupSub {
public:
  explicit TLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) : fLookupSub(aLookupSub) {}
  TAbstractFeatureSetLookupSub* fLookupSub;
  // The subtable's own bytes as measured (its out-of-line data excluded).
  TOpenTypeFeatureFontStream fStream;
  // The entries the lookup's measuring optimizer made for this subtable:
  // from fFirstEntry to fEndEntry. Writing takes them over with the bytes.
  int32_t fFirstEntry = 0;
  int32_t fEndEntry = 0;
  // Where the subtable, or its Extension subtable, starts in the subtable
  // area.
  int64_t fLookupOffset = 0;
  // Where the real subtable of an extended lookup starts in the extension
  // area.
  int64_t fExtensionOffset = 0;
  int64_t Size() { return fStream.Size(); }
};

// One lookup of the set as measured and placed.
class TLookup {
public:
  explicit TLookup(TAbstractFeatureSetLookup* aLookup) : fLookup(aLookup) {}
  TAbstractFeatureSetLookup* fLookup;
  std::vector<std::unique_ptr<TLookupSub>> fSubs;
  // Sum of the subtables' measured sizes.
  int64_t fSize = 0;
  // Size of the subtables' out-of-line data, measured with the lookup's
  // own optimizer.
  int64_t fOptiSize = 0;
  // That optimizer, holding the subtables' entries until they are written.
  std::unique_ptr<TTableOptimizer> fOptimizer;
  // Written through Extension subtables.
  bool fExtended = false;
  // Position of the Lookup table among the Lookup tables.
  int64_t fOffset = 0;
  // An earlier lookup whose Lookup table this one shares, or nullptr.
  TLookup* fDupe = nullptr;

  int32_t SubCount() const { return static_cast<int32_t>(fSubs.size()); }
  // The bytes moving the lookup to the extension area saves in the
  // subtable area: its subtables and their data, less the 8-byte Extension
  // subtables.
  int64_t ExtensionSaving() const { return fSize + fOptiSize - 8 * int64_t{SubCount()}; }
};

// Lookups referred to, not owned.
class TLookupRefList {
public:
  std::vector<TLookup*>& Items() { return fItems; }
  // Ascending by ExtensionSaving; equal savings keep their order, so the
  // choice of extended lookups (and the bytes) is reproducible.
  void SortByStreamSize();

private:
  std::vector<TLookup*> fItems;
};

// The plan of the LookupList: one TLookup per lookup of the set, in order.
class TLookupObjectList {
public:
  // Measures every lookup (each subtable written once into its own stream
  // with a measuring optimizer) and chooses the extended lookups: from the
  // largest saving down, until the Lookup tables, subtables and their data
  // fit 65,535 bytes. A lookup that Matches an earlier one shares its
  // Lookup table and is not measured. aSettings (may be nullptr) is read
  // for the packing option.
  void Build(TOpenTypeFeatureSet& aFeatureSet, const TAppSettings* aSettings);

  std::vector<std::unique_ptr<TLookup>>& Items() { return fItems; }
  // Total size of the Lookup tables written (shared ones once).
  int64_t LookupHeaderSize() const { return fLookupHeaderSize; }
  // How far the Lookup tables exceed 65,535 bytes, in steps of 5 percent
  // (0 or negative when they fit).
  int32_t OverrunPercentage() const { return fOverrunPercentage; }
  // The size the subtable area has before the out-of-line data is added.
  int64_t OptimizerOffset() const { return fOptimizerOffset; }

private:
  std::vector<std::unique_ptr<TLookup>> fItems;
  int64_t fLookupHeaderSize = 0;
  int32_t fOverrunPercentage = 0;
  int64_t fOptimizerOffset = 0;
};

// ---- the ScriptList ----------------------------------------------------------------

// One LangSys table: its bytes and its place from the ScriptList's start.
class TLangSysTable {
public:
  TMemoryStream fStream;
  int64_t fOffset = 0;
};

// The LangSys tables of a ScriptList, each written once.
class TLangSysTables {
public:
  // The LangSys table of aLanguage: an earlier one with the same bytes, or
  // a new one appended.
  TLangSysTable* Force(const TOpenTypeFeatureLanguage& aLanguage);
  // The first table holding aBytes, or nullptr.
  TLangSysTable* FindSame(const std::vector<uint8_t>& aBytes) const;
  std::vector<std::unique_ptr<TLangSysTable>>& Items() { return fItems; }

private:
  std::vector<std::unique_ptr<TLangSysTable>> fItems;
};

class TLangSysRecord {
public:
  uint32_t fLanguage = 0;
  TLangSysTable* fLangSysTable = nullptr;
};

class TLangSysRecords {
public:
  std::vector<std::unique_ptr<TLangSysRecord>>& Items() { return fItems; }
  const std::vector<std::unique_ptr<TLangSysRecord>>& Items() const { return fItems; }
  // The same tags with the same LangSys tables, in order.
  bool EqualsEx(const TLangSysRecords& aOther) const;

private:
  std::vector<std::unique_ptr<TLangSysRecord>> fItems;
};

class TScriptTable {
public:
  int64_t fOffset = 0;
  TLangSysTable* fDefaultLangSysTable = nullptr;
  TLangSysRecords fLangSysRecords;
  // 4 + 6 x the number of LangSysRecords.
  int64_t CalcSize() const;
  // Writes the table; the LangSys tables must have their offsets. Raises
  // FontException (naming aTableTag) for a LangSys offset past 16 bits.
  void SaveToStream(TStream& aStream, const std::string& aTableTag) const;
};

class TScriptTables {
public:
  // An earlier table with the same default LangSys table and equal
  // LangSysRecords, or nullptr.
  TScriptTable* FindSame(const TScriptTable& aTable) const;
  std::vector<std::unique_ptr<TScriptTable>>& Items() { return fItems; }

private:
  std::vector<std::unique_ptr<TScriptTable>> fItems;
};

class TScriptRecord {
public:
  uint32_t fScript = 0;
  TScriptTable* fScriptTable = nullptr;
};

class TScriptRecords {
public:
  // Adds the record of aScript, sorting its languages by tag; languages
  // that would behave as the default one get no record, and a Script table
  // equal to an earlier one is shared.
  void AddScript(TOpenTypeFeatureScript& aScript);
  // Lays out and writes scriptCount, the ScriptRecords, the Script tables
  // and the LangSys tables. Raises FontException (naming aTableTag) for an
  // offset past 16 bits.
  void SaveToStream(TStream& aStream, const std::string& aTableTag);
  std::vector<std::unique_ptr<TScriptRecord>>& Items() { return fItems; }
  TScriptTables& ScriptTables() { return fScriptTables; }
  TLangSysTables& LangSysTables() { return fLangSysTables; }

private:
  std::vector<std::unique_ptr<TScriptRecord>> fItems;
  TScriptTables fScriptTables;
  TLangSysTables fLangSysTables;
};

class TOTLFScriptList {
public:
  explicit TOTLFScriptList(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {}
  // The ScriptList of every script of the set, in the set's order.
  void SaveToStream(TStream& aStream, const std::string& aTableTag);

private:
  TOpenTypeFeatureSet& fFeatureSet;
};

// ---- the writer --------------------------------------------------------------------

class TOpenTypeFeatureSetWriter : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  // A writer of aFeatureSet (not owned). aSettings (may be nullptr, then
  // packing is off) is read for "FontExportCompressOTLF".
  explicit TOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet, const TAppSettings* aSettings = nullptr);
  ~TOpenTypeFeatureSetWriter() override;
  TOpenTypeFeatureSetWriter(const TOpenTypeFeatureSetWriter&) = delete;
  TOpenTypeFeatureSetWriter& operator=(const TOpenTypeFeatureSetWriter&) = delete;

  // Runs the set's save preparation (PrepareForSave), then
  // SavePreparedToStream.
  void SaveToStream(TStream& aStream);
  // Writes the whole table at the stream's position, leaving the stream
  // after it, from the set as it stands: features and lookups are written
  // by their Id234, which must be their positions in the set's lists. It
  // sorts every script's languages by tag and appends missing filtering
  // classes to the set's mark filtering sets. Raises FontException for a
  // structure its offsets cannot reach, TableOptimizerOffsetException from
  // the optimizers; the stream is then unchanged.
  void SavePreparedToStream(TStream& aStream);

  // "GSUB" or "GPOS": the table of the set's first lookup that belongs to
  // one ("GSUB" without such a lookup).
  std::string TableTag() const;
  // The plan of the last write.
  TLookupObjectList& Helper() { return *fHelper; }

private:
  void BuildFeatureList(TStream& aStream);
  void BuildLookupList(TStream& aStream);
  void BuildFeatureVariations(TStream& aStream);
  // Writes the subtables of an extended lookup into the subtable and
  // extension areas; with aSeparate nothing is shared between them. With
  // aMeasured the subtables' measured bytes and entries are placed (where
  // they serve), else the subtables are written again.
  void WriteExtendedSubtables(TLookup& aLookup, TStream& aLookupTable, int64_t aLookupPos, bool aSeparate,
                              bool aMeasured);
  // Sharing the data of aLookup's subtables behind all of them cannot work:
  // a subtable with a 16-bit field ends more than 65,535 bytes before the
  // end of the subtables.
  static bool CannotShareExtendedData(TLookup& aLookup);
  // The offset of a subtable (or its Extension subtable) about to be
  // appended to the subtable area, from the Lookup table at aLookupPos;
  // raises the overrun error past 65,535.
  int64_t SubtableOffset(int64_t aLookupPos);
  // Raises FontException "<table> <structure> offset <value> exceeds 65535"
  // when aValue does not fit a 16-bit offset.
  void CheckOffset16(int64_t aValue, const std::string& aStructure) const;

  TOpenTypeFeatureSet* fFeatureSet;
  const TAppSettings* fSettings;
  std::unique_ptr<TLookupObjectList> fHelper;
  std::unique_ptr<TOpenTypeFeatureFontStream> fLookupStream;
  std::unique_ptr<TOpenTypeFeatureFontStream> fSubTableStream;
  std::unique_ptr<TOpenTypeFeatureFontStream> fExtensionStream;
  int64_t fLookupListSize = 0;
  std::string fTableTag;
};

}  // namespace vc
