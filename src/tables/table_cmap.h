#pragma once
// The OpenType `cmap` table in memory: its encoding records (platform ID,
// encoding ID), each owning one subtable that keeps its character-to-glyph
// mappings as a flat list, whatever format it is read from or written to
// (formats 0, 2, 4, 6, 12, 13; format 14 keeps Unicode variation sequences
// instead).
//
// The importer reads a cmap and takes the code points of the glyphs from its
// subtables; the exporter builds a fresh table with AddNewPlatform and feeds
// every (glyph, code point) pair of the font through AddCharacterEx.
//
// A subtable may hold several mappings for one code; every look-up answers
// the first one in list order, and writing keeps only that one. Records stay
// in ascending order of platform ID, then encoding ID. A pair occurs at most
// once, except on the Macintosh platform (1), where look-ups take the last
// record of a pair. Glyph index 0 is an ordinary value of the list.

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"
#include "tables/table_cmap_uvs.h"

namespace vc {

// A list of mappings, in insertion order until sorted.
class TCharacterToGlyphIndexMappings : public TObjectEx {
public:
  int Count() const { return static_cast<int>(CharacterToGlyphIndexMappingsList.size()); }
  // Raise EListError outside 0 ... Count - 1.
  const TCharacterToGlyphIndexMapping& Get(int aIndex) const;
  void Delete(int aIndex);
  void Add(const TCharacterToGlyphIndexMapping& aMapping) { CharacterToGlyphIndexMappingsList.push_back(aMapping); }
  void Clear() { CharacterToGlyphIndexMappingsList.clear(); }
  // Ascending code (signed comparison); mappings of one code keep their order.
  void SortTheMappings();

  std::vector<TCharacterToGlyphIndexMapping> CharacterToGlyphIndexMappingsList;
};

// One subtable: its format, its language value and its mappings (plus, for
// format 14, the variation sequences).
class TCmapEncodingSubTable : public TObjectEx {
public:
  // Empty, format 0, language 0.
  TCmapEncodingSubTable() = default;

  int Count() const { return CharacterToGlyphIndexMappings.Count(); }
  // Raises EListError outside 0 ... Count - 1.
  const TCharacterToGlyphIndexMapping& Get(int aIndex) const { return CharacterToGlyphIndexMappings.Get(aIndex); }
  // Drops the mappings; the variation sequences stay.
  void Clear() { CharacterToGlyphIndexMappings.Clear(); }

  uint16_t SubTableFormat() const { return FSubTableFormat; }
  void SetSubTableFormat(uint16_t aValue) { FSubTableFormat = aValue; }
  uint32_t SubTableLanguage() const { return FSubTableLanguage; }
  void SetSubTableLanguage(uint32_t aValue) { FSubTableLanguage = aValue; }
  TUnicodeVariationSequences& UnicodeVariationSequences() { return fUnicodeVariationSequences; }
  const TUnicodeVariationSequences& UnicodeVariationSequences() const { return fUnicodeVariationSequences; }

  // Appends a mapping.
  void AddCharacterToGlyphIndexMappings(uint16_t aGlyphIndex, int32_t aCharacter);
  // Deletes every mapping of this code to this glyph.
  void DeleteCharacterValue(uint16_t aGlyphIndex, int32_t aCharacter);
  // The glyph of the first mapping of the code; -1 when none.
  int32_t GetGlyphIndex(int32_t aCharacter) const;
  // A glyph was removed from the font: deletes its mappings and lowers every
  // larger glyph index by 1.
  void DeleteGlyphMappings(uint16_t aGlyphIndex);
  // A glyph was inserted: raises every glyph index of at least aGlyphIndex
  // by 1 (65535 stays).
  void InsertGlyphMappings(uint16_t aGlyphIndex);
  // Deletes the mappings to the glyph; other glyph indices stay.
  void ClearGlyphMappings(uint16_t aGlyphIndex);
  // Exchanges the two glyph indices in every mapping.
  void Swap(uint16_t aIndex1, uint16_t aIndex2);
  bool GlyphHasMappings(uint16_t aGlyphIndex) const;
  // The code of the first mapping (list order) to the glyph; -1 when none.
  int32_t GlyphsFirstMapping(uint16_t aGlyphIndex) const;
  // Some mapping to a glyph other than 0 has a code in the closed range.
  bool HasCharacterInUnicodeRange(int32_t aRangeStart, int32_t aRangeEnd) const;
  // Over the mappings to a glyph other than 0, in list order: a code
  // replaces aFirstIndex (and its glyph aFirstCharIndexIndex) when
  // aFirstIndex is 0 or less or the code is smaller, and aLastIndex (with
  // aLastCharIndexIndex) when aLastIndex is 0 or less or the code is larger.
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex) const;
  // Deletes every mapping to a glyph index of aNumberOfGlyphs or more, with
  // a report for each; true when something was deleted.
  bool RemoveInvalidMappings(uint16_t aNumberOfGlyphs);
  // Deletes every mapping whose code is above 0xFFFF.
  void RemoveAbove64K();
  // True for formats 12 and 13.
  bool SupportsSupplementaryPlanes() const { return FSubTableFormat == 12 || FSubTableFormat == 13; }
  // No mappings and no variation sequences.
  bool IsEmpty() const { return Count() == 0 && fUnicodeVariationSequences.Count() == 0; }
  // Every mapping to a glyph other than 0 whose code has a Unicode value by
  // the Macintosh Roman table gets that value as its code; the others are
  // deleted.
  void ConvertFromMacToMicrosoftUnicodeBMPOnly();

  // Reads one subtable starting at its `format` field; its data must lie
  // inside aStream. A non-zero aInitialNumGlyphs rejects glyph indices of
  // that value or more (reported, no mapping). Mappings are replaced; the
  // variation sequences of format-14 data are appended to the list. A
  // format it cannot read is reported and becomes an empty format 4.
  // Raises EReadException for data outside aStream, or for more than
  // 0x110000 codes or sequences; FontException for a format-4 subtable
  // without segments. The subtable is unchanged when reading raises.
  void LoadFromStream(TStream& aStream, uint32_t aInitialNumGlyphs);
  // Writes the subtable at the end of aStream in its format, from a copy of
  // the mappings sorted by code that keeps the first mapping of each code;
  // the subtable is not changed. Codes the format cannot hold are left out
  // (format 4: see Format4FirstDroppedCode). Raises FontException for a
  // format it cannot write and EWriteException for a value that does not
  // fit its field.
  void SaveToStream(TStream& aStream) const;
  // Becomes what aSource writes, read back: format, language, the first
  // mapping of each code the format holds, sorted, and the variation
  // sequences of format 14 (those of any other format are dropped).
  void Assign(const TCmapEncodingSubTable& aSource);

  // Format 4 holds codes 0 ... 0xFFFE in at most 65,535 bytes. The first
  // code, in ascending order, of a mapping that writing the subtable as
  // format 4 leaves out, code 0xFFFF and negative codes aside; -1 when none.
  int32_t Format4FirstDroppedCode() const;
  bool Format4Fits() const { return Format4FirstDroppedCode() < 0; }
  // The bytes a format-4 subtable of all the mappings takes, whether or not
  // they fit.
  int64_t Format4ByteSize() const;
  // The mappings writing as format 4 leaves out (see
  // Format4FirstDroppedCode), ascending.
  std::vector<TCharacterToGlyphIndexMapping> Format4DroppedMappings() const;

  TCharacterToGlyphIndexMappings CharacterToGlyphIndexMappings;

private:
  friend class TTableCmap;
  // LoadFromStream with a bound on the codes and sequences it may add to the
  // whole table (lowered by what it adds; raises EReadException when passed).
  void ReadSubTable(TStream& aStream, uint32_t aInitialNumGlyphs, int64_t& aBudget);

  TUnicodeVariationSequences fUnicodeVariationSequences;
  uint32_t FSubTableLanguage = 0;
  uint16_t FSubTableFormat = 0;
};

// One encoding record with its subtable.
class TCmapEncodingTableEntry : public TObjectEx {
public:
  TCmapEncodingTableEntry(uint16_t aPlatformID, uint16_t aEncodingID)
      : PlatFormID(aPlatformID), PlatformSpecificEncodingID(aEncodingID) {}

  uint16_t PlatFormID = 0;
  uint16_t PlatformSpecificEncodingID = 0;
  std::unique_ptr<TCmapEncodingSubTable> CmapEncodingSubTable = std::make_unique<TCmapEncodingSubTable>();
};

// The encoding records of a table.
class TCmapMappingTable : public TObjectEx {
public:
  int Count() const { return static_cast<int>(EncodingTableEntries.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TCmapEncodingTableEntry* Get(int aIndex) const;
  // The last record of the pair; null when none.
  TCmapEncodingTableEntry* Exists(uint16_t aPlatformID, uint16_t aEncodingID) const;
  // A new record at its sorted place (after every record of a smaller
  // platform, and of the same platform with an encoding not larger), and
  // its subtable (format 0). Null, with a report, when the pair exists on a
  // platform other than 1.
  TCmapEncodingSubTable* Add(uint16_t aPlatformID, uint16_t aEncodingID);
  // Add, then the subtable's format: aSubTableFormat, or when negative the
  // default of the pair (platform 0: encoding 4 -> 12, 5 -> 14, others 4;
  // platform 3: encoding 10 -> 12, others 4; other platforms 0). Null when
  // Add gives none.
  TCmapEncodingSubTable* AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aSubTableFormat);
  // Adds the mapping to the subtable of the pair's (last) record; a missing
  // record is made with format 4 at its sorted place.
  void AddMapping(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aGlyphIndex, int32_t aCharacter);
  // Frees every record of the pair.
  void Remove(uint16_t aPlatformID, uint16_t aEncodingID);
  // Frees every record whose subtable is empty.
  void RemoveEmptyEncodingTables();
  // Empties the list; the records are freed later by the garbage collector.
  void Clear();

  // The subtable operations on every record.
  void DeleteGlyphMappings(uint16_t aGlyphIndex);
  void InsertGlyphMappings(uint16_t aGlyphIndex);
  void Swap(uint16_t aIndex1, uint16_t aIndex2);
  // True when any record deleted something.
  bool RemoveInvalidMappings(uint16_t aNumberOfGlyphs);

  std::vector<std::unique_ptr<TCmapEncodingTableEntry>> EncodingTableEntries;
};

// One record's subtable bytes while the table is written.
class TCompareCmapEncodingSubTables : public TObjectEx {
public:
  TMemoryStream TheMemoryStream;
  uint32_t Offset = 0;
};

class TTableCmap : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableCmap with tag <tag>" for
  // any tag but "cmap".
  explicit TTableCmap(const TTag& aTag = TTag("cmap"));

  void Clear() { CmapMappingTable.Clear(); }
  uint16_t TableVersionNumber() const { return FTableVersionNumber; }
  void SetTableVersionNumber(uint16_t aValue) { FTableVersionNumber = aValue; }
  int32_t InitialNumGlyphs() const { return FInitialNumGlyphs; }
  // The glyph count the next LoadFromStream checks glyph indices against
  // (0: no check). It is set back to 0 after that read.
  void InitializeNumGlyphs(uint16_t aValue) { FInitialNumGlyphs = aValue; }

  // Reads the table from the position of aStream to its end. A second
  // record of a pair on a platform other than 1 is skipped; codes of the
  // (3, 3), (3, 4) and (3, 5) records are converted from code pages 936, 950
  // and 949 to Unicode (codes that do not convert are dropped); language
  // values other than those of Macintosh records other than (1, 0) become
  // 0, with a report. Raises EReadException (or FontException, see
  // TCmapEncodingSubTable::LoadFromStream) for damaged data, or when the
  // records yield more than 0x440000 mappings and sequences together; the
  // table is then unchanged.
  void LoadFromStream(TStream& aStream) override;
  // Writes the records in list order, each subtable right after the other,
  // identical subtables once. Raises FontException naming the record and
  // the code when a format-4 subtable is too large for a mapping that no
  // format 12 or 13 subtable of the table holds; the stream is then
  // unchanged, as for any other error of writing.
  void SaveToStream(TStream& aStream) const override;
  // No record holds anything (RemoveEmptyParts would leave none).
  bool IsEmpty() const override;
  // Frees the records whose subtables are empty.
  void RemoveEmptyParts() override { CmapMappingTable.RemoveEmptyEncodingTables(); }

  int NumberOfEncodingTables() const { return CmapMappingTable.Count(); }
  // Raise EListError outside 0 ... NumberOfEncodingTables - 1.
  TEncodingEntryRecord GetEncodingEntry(int aIndex) const;
  TCmapEncodingTableEntry* GetCmapEncodingTableEntry(int aIndex) const { return CmapMappingTable.Get(aIndex); }
  TCmapEncodingTableEntry* GetCmapEncodingTableEntryFromPP(uint16_t aPlatformID, uint16_t aEncodingID) const {
    return CmapMappingTable.Exists(aPlatformID, aEncodingID);
  }
  // The subtable of the pair's last record; null when none.
  TCmapEncodingSubTable* GetCmapEncodingSubTable(uint16_t aPlatformID, uint16_t aEncodingID) const;

  // Adds the record with its default format (see
  // TCmapMappingTable::AddNewPlatform).
  void AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID) {
    CmapMappingTable.AddNewPlatform(aPlatformID, aEncodingID, -1);
  }
  // Adds the record (3, 10) with format 13.
  void AddForLastResort() { CmapMappingTable.AddNewPlatform(3, 10, 13); }
  void DeletePlatform(uint16_t aPlatformID, uint16_t aEncodingID) { CmapMappingTable.Remove(aPlatformID, aEncodingID); }
  // AddMapping with a 16-bit code.
  void Add(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aGlyphIndex, uint16_t aCharacter) {
    CmapMappingTable.AddMapping(aPlatformID, aEncodingID, aGlyphIndex, aCharacter);
  }
  // Adds a glyph's code point to every record: Macintosh records get its
  // Macintosh Roman code (a Unicode font's code points 0, 8, 9, 13 and 29
  // stay; a symbol font's 0xF000 ... 0xF0FF lose 0xF000; code 240 maps to
  // glyph 0), the others the code point itself unless it is above 0xFFFF
  // and the subtable's format is neither 12 nor 13.
  void AddCharacterEx(uint16_t aGlyphIndex, int32_t aCodepoint, bool aIsUnicodeFont);

  void DeleteGlyphMappings(uint16_t aGlyphIndex) { CmapMappingTable.DeleteGlyphMappings(aGlyphIndex); }
  void InsertGlyphMappings(uint16_t aGlyphIndex) { CmapMappingTable.InsertGlyphMappings(aGlyphIndex); }
  void Swap(uint16_t aIndex1, uint16_t aIndex2) { CmapMappingTable.Swap(aIndex1, aIndex2); }
  bool RemoveInvalidMappings(uint16_t aNumberOfGlyphs) { return CmapMappingTable.RemoveInvalidMappings(aNumberOfGlyphs); }

  // Replaces (platform, source encoding) by (platform, destination
  // encoding) with format 4; on platform 3 the new record gets the mappings
  // of the (1, 0) record (as it was before) to glyphs other than 0 whose
  // codes have Unicode values: as Macintosh code + 0xF000 for encoding 0, as
  // the Unicode value for encoding 1.
  void ChangePlatform(uint16_t aPlatformID, uint16_t aSourceEncodingID, uint16_t aDestinationEncodingID);
  // Needs a (3, 0) record: clears it, makes it format 4 and gives it
  // (glyph, Macintosh code + 0xF000) for every mapping of (1, 0) to a glyph
  // other than 0 whose code has a Unicode value.
  void CopyFromMacintoshRomanToSymbol();

  // Look-ups; each answers -1 when the record or the mapping is missing.
  // (1, 0).
  int32_t GetGlyphIndexFromMacCharMapping(int32_t aValue) const;
  // (3, 10) for a value above 0xFFFF, else (3, 1).
  int32_t GetGlyphIndexFromUnicodeCharMapping(int32_t aValue) const;
  // (3, 0), at aValue + 0xF000.
  int32_t GetGlyphIndexFromSymbolCharMapping(int32_t aValue) const;
  // The first code of the glyph in (3, 1).
  int32_t GetFirstUnicodeCharMappingFromGlyphIndex(uint16_t aGlyphIndex) const;
  // The first code of the glyph in (3, 0), less 0xF000 when at least that.
  int32_t GetFirstSymbolCharMappingFromGlyphIndex(uint16_t aGlyphIndex) const;
  // The glyph of an Adobe StandardEncoding code: the Unicode look-up of its
  // Unicode value, else the Macintosh look-up of that value's Macintosh
  // Roman code.
  int32_t GetGlyphIndexFromAdobeStandardEncodingVector(int32_t aCode) const;
  // False when the record or the mapping is missing or the glyph is smaller
  // than aTheGlyphIndex; otherwise stores the glyph there and answers true.
  bool GetGlyphIndexFromCharMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aTheCharValue,
                                    uint16_t& aTheGlyphIndex) const;
  // From 0, 0, -1, -1: the subtable operation of (3, 0), or of (3, 1) when
  // (3, 0) is missing, then of (3, 10) when present.
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex) const;

  // The mappings of one glyph (clipboard and undo data), big-endian: for
  // each record from the last to the first, a 16-bit count and that many
  // 32-bit codes (the record's mappings to the glyph in list order).
  // Raises EWriteException for a code that does not fit 32 bits unsigned.
  void SaveGlyphMappingsToStream(TStream& aStream, uint16_t aTheGlyphIndex) const;
  // Reads that layout for the present records in the same order and adds
  // each code as a mapping to aTheGlyphIndex. Raises EReadException when the
  // stream ends early; the table is then unchanged.
  void LoadGlyphMappingsFromStream(TStream& aStream, uint16_t aTheGlyphIndex);
  // A 16-bit total count, then for each record from the last to the first
  // and each of its mappings to the glyph: platform ID, encoding ID (16
  // bits each), code (32 bits).
  void SaveToOtherFontGlyphMappingsToStream(TStream& aStream, uint16_t aTheGlyphIndex) const;

  TCmapMappingTable CmapMappingTable;

private:
  uint16_t FTableVersionNumber = 0;
  int32_t FInitialNumGlyphs = 0;
};

}  // namespace vc
