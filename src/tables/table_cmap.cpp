/*
 * Holds a font's character-to-glyph mappings as a sorted list of platform and encoding records,
 * each with its own subtable, and reads, edits and writes that list. LoadFromStream builds a
 * separate record list and swaps it in at the end; SaveToStream lays out the subtables and stores
 * identical ones once. Records in a Windows code page are kept in Unicode in memory and converted
 * at both ends. Mapping lists may hold duplicates, and character look-ups answer with the first
 * match, so list order carries meaning throughout. Glyph edits on the table are passed on to each
 * subtable.
 */
#include "tables/table_cmap.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "fontdata/code_pages.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {

namespace {

// Codes and sequences all records of one table may yield together: room for
// four subtables covering every code point.
constexpr int64_t kMaxCodesPerTable = 4 * 0x110000;

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

// The Windows code page of the (3, 3), (3, 4) and (3, 5) records; 0 for the
// others.
int32_t CodePageOfRecord(uint16_t aPlatformID, uint16_t aEncodingID) {
  // The answer 0 tells both loading and saving to leave the codes as they stand.
  if (aPlatformID != 3) return 0;
  switch (aEncodingID) {
    case 3: return 936;
    case 4: return 950;
    case 5: return 949;
    default: return 0;
  }
}

// Every code converted in one pass; mappings whose code does not convert are
// dropped.
template <class TConvert>
void ConvertCodes(TCharacterToGlyphIndexMappings& aList, TConvert aConvert) {
  // Builds a new list instead of erasing in place, which keeps the work linear and the order of
  // the surviving mappings unchanged.
  std::vector<TCharacterToGlyphIndexMapping> converted;
  converted.reserve(aList.CharacterToGlyphIndexMappingsList.size());
  for (const TCharacterToGlyphIndexMapping& m : aList.CharacterToGlyphIndexMappingsList) {
    const int32_t code = aConvert(m.Character);
    // A negative result means that the code has no counterpart; code 0 is a valid result and
    // stays.
    if (code >= 0) converted.push_back({code, m.GlyphIndex});
  }
  aList.CharacterToGlyphIndexMappingsList = std::move(converted);
}

uint64_t MappingKey(int32_t aCode, uint16_t aGlyph) {
  // The code fills the bits above the 16-bit glyph index, so distinct pairs get distinct keys:
  // code 0x41 with glyph 3 gives 0x410003. The step through uint32_t keeps a negative code from
  // filling the upper half with sign bits.
  return static_cast<uint64_t>(static_cast<uint32_t>(aCode)) << 16 | aGlyph;
}

// The (code, glyph) pairs that the look-ups of the format 12 and 13
// subtables answer.
std::unordered_set<uint64_t> MappingsOfFullSubTables(const TCmapMappingTable& aTable) {
  std::unordered_set<uint64_t> pairs;
  for (const auto& entry : aTable.EncodingTableEntries) {
    const TCmapEncodingSubTable& s = *entry->CmapEncodingSubTable;
    if (!s.SupportsSupplementaryPlanes()) continue;
    std::unordered_set<int32_t> seen;
    // Only the first mapping of a character counts, as in GetGlyphIndex. If a subtable maps 0x41
    // to glyph 3 and later to glyph 7, only the pair with 3 is held. The set of seen characters
    // starts afresh for each subtable, so two subtables may contribute different glyphs for one
    // character.
    for (const auto& m : s.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
      if (seen.insert(m.Character).second) pairs.insert(MappingKey(m.Character, m.GlyphIndex));
  }
  return pairs;
}

// The character Apple's Mac Roman gives aMacCode where an older one shares
// it, or -1.
int32_t CurrentMacRomanCharacter(int32_t aMacCode) {
  switch (aMacCode) {
    case 189: return 0x03A9;
    case 218: return 0x2044;
    case 219: return 0x20AC;
    case 225: return 0x00B7;
    default: return -1;
  }
}

}  // namespace

// ---- TCharacterToGlyphIndexMappings ------------------------------------

const TCharacterToGlyphIndexMapping& TCharacterToGlyphIndexMappings::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return CharacterToGlyphIndexMappingsList[static_cast<size_t>(aIndex)];
}

void TCharacterToGlyphIndexMappings::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  CharacterToGlyphIndexMappingsList.erase(CharacterToGlyphIndexMappingsList.begin() + aIndex);
}

void TCharacterToGlyphIndexMappings::SortTheMappings() {
  // The stable sort keeps equal characters in their old order, so GetGlyphIndex gives the same
  // answer before and after sorting.
  std::stable_sort(CharacterToGlyphIndexMappingsList.begin(), CharacterToGlyphIndexMappingsList.end(),
                   [](const auto& a, const auto& b) { return a.Character < b.Character; });
}

// ---- TCmapEncodingSubTable: model --------------------------------------

void TCmapEncodingSubTable::AddCharacterToGlyphIndexMappings(uint16_t aGlyphIndex, int32_t aCharacter) {
  // Appends without looking for an earlier mapping of the character. To replace a mapping, remove
  // the old one first; otherwise GetGlyphIndex goes on answering with the old glyph.
  CharacterToGlyphIndexMappings.Add({aCharacter, aGlyphIndex});
}

void TCmapEncodingSubTable::DeleteCharacterValue(uint16_t aGlyphIndex, int32_t aCharacter) {
  // Both values must match, so other glyphs mapped from the same character stay, while exact
  // duplicates of the pair all go.
  std::erase_if(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                [&](const auto& m) { return m.Character == aCharacter && m.GlyphIndex == aGlyphIndex; });
}

int32_t TCmapEncodingSubTable::GetGlyphIndex(int32_t aCharacter) const {
  for (const auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.Character == aCharacter) return m.GlyphIndex;
  // -1 means not mapped, which differs from 0, a mapping to glyph 0 that is present in the list.
  return -1;
}

void TCmapEncodingSubTable::DeleteGlyphMappings(uint16_t aGlyphIndex) {
  // Clearing comes before the shift. When glyph 5 is deleted, its mappings go and glyph 6 becomes
  // 5; in the reverse order the mappings moved from 6 to 5 would be erased too.
  ClearGlyphMappings(aGlyphIndex);
  for (auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.GlyphIndex > aGlyphIndex) --m.GlyphIndex;
}

void TCmapEncodingSubTable::InsertGlyphMappings(uint16_t aGlyphIndex) {
  // Makes room at aGlyphIndex: inserting at 5 moves 5 to 6 and leaves 4 alone. Index 0xFFFF stays
  // where it is, since the increment would wrap it to glyph 0.
  for (auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.GlyphIndex >= aGlyphIndex && m.GlyphIndex < 0xFFFF) ++m.GlyphIndex;
}

void TCmapEncodingSubTable::ClearGlyphMappings(uint16_t aGlyphIndex) {
  std::erase_if(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                [&](const auto& m) { return m.GlyphIndex == aGlyphIndex; });
}

void TCmapEncodingSubTable::Swap(uint16_t aIndex1, uint16_t aIndex2) {
  for (auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
    // The else matters: with two independent tests, a mapping just moved to aIndex2 would be moved
    // straight back.
    if (m.GlyphIndex == aIndex1)
      m.GlyphIndex = aIndex2;
    else if (m.GlyphIndex == aIndex2)
      m.GlyphIndex = aIndex1;
  }
}

bool TCmapEncodingSubTable::GlyphHasMappings(uint16_t aGlyphIndex) const { return GlyphsFirstMapping(aGlyphIndex) >= 0; }

int32_t TCmapEncodingSubTable::GlyphsFirstMapping(uint16_t aGlyphIndex) const {
  for (const auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.GlyphIndex == aGlyphIndex) return m.Character;
  // Characters are searched in list order, so the result is the first one listed for the glyph and
  // not necessarily the lowest, unless the list is sorted.
  return -1;
}

bool TCmapEncodingSubTable::HasCharacterInUnicodeRange(int32_t aRangeStart, int32_t aRangeEnd) const {
  // Both ends of the range are included. A mapping to glyph 0 does not count as having the
  // character.
  for (const auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.GlyphIndex != 0 && m.Character >= aRangeStart && m.Character <= aRangeEnd) return true;
  return false;
}

void TCmapEncodingSubTable::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex,
                                                 int32_t& aFirstCharIndexIndex, int32_t& aLastCharIndexIndex) const {
  // Widens the bounds passed in rather than starting over, so results of several subtables can be
  // combined. A bound of 0 or less counts as not yet set. Starting from zeros, 0x20 to glyph 3 and
  // 0x7E to glyph 97 give first 0x20 with 3 and last 0x7E with 97.
  for (const auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
    if (m.GlyphIndex == 0) continue;
    if (aFirstIndex <= 0 || m.Character < aFirstIndex) {
      aFirstIndex = m.Character;
      aFirstCharIndexIndex = m.GlyphIndex;
    }
    if (aLastIndex <= 0 || m.Character > aLastIndex) {
      aLastIndex = m.Character;
      aLastCharIndexIndex = m.GlyphIndex;
    }
  }
}

bool TCmapEncodingSubTable::RemoveInvalidMappings(uint16_t aNumberOfGlyphs) {
  const size_t before = CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList.size();
  std::erase_if(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList, [&](const auto& m) {
    // Valid indices run from 0 to aNumberOfGlyphs - 1, so with 100 glyphs index 99 stays and 100
    // goes. Each dropped mapping leaves its own warning.
    if (m.GlyphIndex < aNumberOfGlyphs) return false;
    TWarningCollector::AddFmt(
        "[fixed] TCmapEncodingSubTable with FSubTableFormat %d has illegal mapping from glyph index %d to character %d.",
        {int64_t(FSubTableFormat), int64_t(m.GlyphIndex), int64_t(m.Character)});
    return true;
  });
  return CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList.size() != before;
}

void TCmapEncodingSubTable::RemoveAbove64K() {
  std::erase_if(CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList,
                [](const auto& m) { return m.Character > 0xFFFF; });
}

void TCmapEncodingSubTable::ConvertFromMacToMicrosoftUnicodeBMPOnly() {
  std::vector<TCharacterToGlyphIndexMapping> converted;
  for (const auto& m : CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
    // Mappings to glyph 0 are left out, and so are codes whose conversion gives 0 or less. Only
    // the mappings change: the format and the record's platform stay as they were.
    if (m.GlyphIndex == 0) continue;
    const int unicode = MacRomanToUnicode(m.Character);
    if (unicode > 0) converted.push_back({unicode, m.GlyphIndex});
  }
  CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList = std::move(converted);
}

// ---- TCmapMappingTable ---------------------------------------------------

TCmapEncodingTableEntry* TCmapMappingTable::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return EncodingTableEntries[static_cast<size_t>(aIndex)].get();
}

TCmapEncodingTableEntry* TCmapMappingTable::Exists(uint16_t aPlatformID, uint16_t aEncodingID) const {
  TCmapEncodingTableEntry* found = nullptr;
  // The loop runs to the end, so the last match wins. This shows only for platform 1, where Add
  // allows repeated records: the one added latest is returned.
  for (const auto& entry : EncodingTableEntries)
    if (entry->PlatFormID == aPlatformID && entry->PlatformSpecificEncodingID == aEncodingID) found = entry.get();
  return found;
}

TCmapEncodingSubTable* TCmapMappingTable::Add(uint16_t aPlatformID, uint16_t aEncodingID) {
  // A second record with the same ids is refused, except on platform 1, where subtables may differ
  // in language alone. Callers must be ready for the null result.
  if (aPlatformID != 1 && Exists(aPlatformID, aEncodingID)) {
    TWarningCollector::AddFmt("CmapEncodingSubTable with PlatFormID %d and PlatformSpecificEncodingID %d already exists",
                              {int64_t(aPlatformID), int64_t(aEncodingID)});
    return nullptr;
  }
  // Finds the first record that sorts after the new one by platform, then encoding. Adding (3, 1)
  // to (1, 0), (3, 10) puts it between the two, and a repeated platform 1 record lands behind its
  // equals. SaveToStream writes the records in this order without sorting.
  auto place = std::find_if(EncodingTableEntries.begin(), EncodingTableEntries.end(), [&](const auto& entry) {
    return entry->PlatFormID > aPlatformID ||
           (entry->PlatFormID == aPlatformID && entry->PlatformSpecificEncodingID > aEncodingID);
  });
  auto inserted = EncodingTableEntries.insert(place, std::make_unique<TCmapEncodingTableEntry>(aPlatformID, aEncodingID));
  return (*inserted)->CmapEncodingSubTable.get();
}

TCmapEncodingSubTable* TCmapMappingTable::AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID,
                                                         int32_t aSubTableFormat) {
  TCmapEncodingSubTable* subTable = Add(aPlatformID, aEncodingID);
  if (!subTable) return nullptr;
  int32_t format = aSubTableFormat;
  // A negative format asks for the default of the pair: (0, 4) and (3, 10) get 12, (0, 5) gets 14,
  // other records of platforms 0 and 3 get 4, and any other platform gets 0.
  if (format < 0) {
    if (aPlatformID == 0)
      format = aEncodingID == 4 ? 12 : aEncodingID == 5 ? 14 : 4;
    else if (aPlatformID == 3)
      format = aEncodingID == 10 ? 12 : 4;
    else
      format = 0;
  }
  subTable->SetSubTableFormat(static_cast<uint16_t>(format));
  return subTable;
}

void TCmapMappingTable::AddMapping(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aGlyphIndex,
                                   int32_t aCharacter) {
  TCmapEncodingTableEntry* entry = Exists(aPlatformID, aEncodingID);
  // The record is known to be absent when AddNewPlatform runs, so Add cannot refuse it and the
  // result is not null.
  TCmapEncodingSubTable* subTable = entry ? entry->CmapEncodingSubTable.get() : AddNewPlatform(aPlatformID, aEncodingID, 4);
  subTable->AddCharacterToGlyphIndexMappings(aGlyphIndex, aCharacter);
}

void TCmapMappingTable::Remove(uint16_t aPlatformID, uint16_t aEncodingID) {
  // Removes each match, so repeated platform 1 records with these ids go together. Pointers to
  // their subtables become invalid.
  std::erase_if(EncodingTableEntries, [&](const auto& entry) {
    return entry->PlatFormID == aPlatformID && entry->PlatformSpecificEncodingID == aEncodingID;
  });
}

void TCmapMappingTable::RemoveEmptyEncodingTables() {
  std::erase_if(EncodingTableEntries, [](const auto& entry) { return entry->CmapEncodingSubTable->IsEmpty(); });
}

void TCmapMappingTable::Clear() { TGarbageCollector::CollectList(EncodingTableEntries); }

void TCmapMappingTable::DeleteGlyphMappings(uint16_t aGlyphIndex) {
  for (const auto& entry : EncodingTableEntries) entry->CmapEncodingSubTable->DeleteGlyphMappings(aGlyphIndex);
}

void TCmapMappingTable::InsertGlyphMappings(uint16_t aGlyphIndex) {
  for (const auto& entry : EncodingTableEntries) entry->CmapEncodingSubTable->InsertGlyphMappings(aGlyphIndex);
}

void TCmapMappingTable::Swap(uint16_t aIndex1, uint16_t aIndex2) {
  for (const auto& entry : EncodingTableEntries) entry->CmapEncodingSubTable->Swap(aIndex1, aIndex2);
}

bool TCmapMappingTable::RemoveInvalidMappings(uint16_t aNumberOfGlyphs) {
  bool removed = false;
  for (const auto& entry : EncodingTableEntries)
    if (entry->CmapEncodingSubTable->RemoveInvalidMappings(aNumberOfGlyphs)) removed = true;
  return removed;
}

// ---- TTableCmap: reading and writing ----------------------------------

TTableCmap::TTableCmap(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("cmap"), "TTableCmap"); }

// Parses into a local record list and touches the member table only in the last lines, so an
// exception on the way leaves the old mappings and version in place. Converting code pages waits
// until all records are read, because a later record that shares a subtable copies it in its
// stored codes.
void TTableCmap::LoadFromStream(TStream& aStream) {
  // The glyph count serves this one read, whatever its outcome.
  const uint32_t numGlyphs = static_cast<uint32_t>(std::max(FInitialNumGlyphs, 0));
  FInitialNumGlyphs = 0;

  // The table's bytes in memory: the subtables are read with many seeks.
  TMemoryStream data;
  const int64_t size = aStream.Remaining();
  // From here on positions count from the start of the table, which is what the offsets in the
  // records are relative to.
  if (size > 0) data.CopyFrom(aStream, size);
  data.SetPosition(0);

  const uint16_t version = ReadUInt16BE(data);
  const uint16_t numTables = ReadUInt16BE(data);
  data.CheckRemaining(8 * int64_t(numTables));
  TCmapMappingTable records;
  int64_t budget = kMaxCodesPerTable;
  // Records often share one subtable: each offset is read once.
  std::unordered_map<uint32_t, const TCmapEncodingSubTable*> readAt;
  for (int i = 0; i < numTables; ++i) {
    // Reading a subtable moves the stream, so each record's position is computed anew: the header
    // takes 4 bytes and a record 8, which puts record 2 at 20.
    data.SetPosition(4 + 8 * int64_t(i));
    const uint16_t platformID = ReadUInt16BE(data);
    const uint16_t encodingID = ReadUInt16BE(data);
    const uint32_t offset = ReadUInt32BE(data);
    // The two bytes are the format number that opens a subtable.
    if (int64_t(offset) + 2 > data.Size()) throw EReadException("cmap: subtable outside the table");
    TCmapEncodingSubTable* subTable = records.Add(platformID, encodingID);
    // A repeated record has already been reported by Add; it is skipped and the first one stays.
    if (!subTable) continue;
    if (auto it = readAt.find(offset); it != readAt.end()) {
      const TCmapEncodingSubTable& read = *it->second;
      // Copies are charged like fresh reads. Otherwise a small file whose many records point at
      // one large subtable could multiply its mappings in memory without limit.
      budget -= read.Count() + read.UnicodeVariationSequences().Count();
      if (budget < 0) throw EReadException("cmap: too many character codes");
      subTable->SetSubTableFormat(read.SubTableFormat());
      subTable->SetSubTableLanguage(read.SubTableLanguage());
      // Each record gets its own copy, since records are converted and edited separately later on.
      subTable->CharacterToGlyphIndexMappings = read.CharacterToGlyphIndexMappings;
      subTable->UnicodeVariationSequences().Items = read.UnicodeVariationSequences().Items;
    } else {
      data.SetPosition(offset);
      subTable->ReadSubTable(data, numGlyphs, budget);
      // The pointer survives later Add calls: an insertion moves the owning pointers in the list,
      // not the subtables themselves.
      readAt[offset] = subTable;
    }
  }

  for (const auto& entry : records.EncodingTableEntries) {
    TCmapEncodingSubTable& subTable = *entry->CmapEncodingSubTable;
    if (const int32_t codePage = CodePageOfRecord(entry->PlatFormID, entry->PlatformSpecificEncodingID))
      ConvertCodes(subTable.CharacterToGlyphIndexMappings,
                   [codePage](int32_t aCode) { return CodePageCharToUnicode(aCode, codePage); });
    if (subTable.SubTableLanguage() == 0) continue;
    if (entry->PlatFormID == 1) {
      // Other Macintosh encodings keep their language without a warning. For Macintosh Roman and
      // for the other platforms the value is reported and then reset to 0 below.
      if (entry->PlatformSpecificEncodingID != 0) continue;
      TWarningCollector::AddFmt("cmap. The Macintosh Roman subtable has a non-zero language value. PID %d PSEID %d LV %d",
                                {int64_t(entry->PlatFormID), int64_t(entry->PlatformSpecificEncodingID),
                                 int64_t(subTable.SubTableLanguage())});
    } else {
      TWarningCollector::AddFmt("cmap. A non-mac subtable has a non-zero language value. PID %d PSEID %d LV %d",
                                {int64_t(entry->PlatFormID), int64_t(entry->PlatformSpecificEncodingID),
                                 int64_t(subTable.SubTableLanguage())});
    }
    subTable.SetSubTableLanguage(0);
  }

  FTableVersionNumber = version;
  // After the swap the old entries sit in records, and Clear disposes of them in the same way as
  // for a member table.
  std::swap(CmapMappingTable.EncodingTableEntries, records.EncodingTableEntries);
  records.Clear();
}

// Works in two steps: the first loop serialises the subtables and fixes their offsets, then the
// header records and the bodies are written in the same order. The table is put together in
// memory, so a subtable that cannot be written raises before aStream receives anything.
void TTableCmap::SaveToStream(TStream& aStream) const {
  const int64_t count = CmapMappingTable.Count();
  TMemoryStream table;
  WriteUInt16BE(table, FTableVersionNumber);
  WriteUInt16BE(table, count);
  std::vector<TCompareCmapEncodingSubTables> subTables(static_cast<size_t>(count));
  std::unordered_set<uint64_t> held;  // made when a format-4 subtable needs it
  // Subtables start right behind the header and the records: with 3 records the first offset is 4
  // + 24 = 28.
  int64_t offset = 4 + 8 * count;
  for (int64_t i = 0; i < count; ++i) {
    const TCmapEncodingTableEntry& entry = *CmapMappingTable.EncodingTableEntries[static_cast<size_t>(i)];
    const int32_t codePage = CodePageOfRecord(entry.PlatFormID, entry.PlatformSpecificEncodingID);
    // The subtable as written: code-page records in their code page.
    TCmapEncodingSubTable converted;
    // A record without a code page is written straight from the model. One with a code page is
    // written from a local copy, so the model keeps its Unicode codes and saving can be repeated.
    const TCmapEncodingSubTable* source = entry.CmapEncodingSubTable.get();
    if (codePage) {
      converted.SetSubTableFormat(source->SubTableFormat());
      converted.SetSubTableLanguage(source->SubTableLanguage());
      converted.CharacterToGlyphIndexMappings = source->CharacterToGlyphIndexMappings;
      converted.UnicodeVariationSequences().Items = source->UnicodeVariationSequences().Items;
      ConvertCodes(converted.CharacterToGlyphIndexMappings,
                   [codePage](int32_t aCode) { return UnicodeToCodePageChar(aCode, codePage); });
      source = &converted;
    }
    if (source->SubTableFormat() == 4) {
      // A format-4 subtable past its size limit loses mappings; a format 12
      // or 13 subtable of the table must hold them.
      const std::vector<TCharacterToGlyphIndexMapping> dropped = source->Format4DroppedMappings();
      // Collecting the pairs walks whole subtables, so it is put off until a format-4 subtable
      // really drops something, and the result is reused for later records.
      if (!dropped.empty() && held.empty()) held = MappingsOfFullSubTables(CmapMappingTable);
      for (const TCharacterToGlyphIndexMapping& m : dropped) {
        // Dropped codes of a code-page record are in that code page, whereas the pairs in held are
        // Unicode, so they are converted back before the comparison. The glyph has to match as
        // well: the same character with a different glyph still counts as lost.
        const int32_t code = codePage ? CodePageCharToUnicode(m.Character, codePage) : m.Character;
        if (code < 0 || !held.contains(MappingKey(code, m.GlyphIndex)))
          RaiseFontExceptionFmt(
              "The cmap subtable with PlatformID %d and PlatformSpecificEncodingID %d does not fit format 4: "
              "character %d (U+%.4x) and the ones after it would be lost. A format 12 subtable can hold them.",
              {int64_t(entry.PlatFormID), int64_t(entry.PlatformSpecificEncodingID), int64_t(m.Character),
               int64_t(code < 0 ? m.Character : code)});
      }
    }
    TCompareCmapEncodingSubTables& current = subTables[static_cast<size_t>(i)];
    source->SaveToStream(current.TheMemoryStream);
    current.Offset = static_cast<uint32_t>(offset);
    for (int64_t j = 0; j < i; ++j) {
      const TCompareCmapEncodingSubTables& earlier = subTables[static_cast<size_t>(j)];
      if (earlier.TheMemoryStream.Bytes().empty() ||
          !SameStreamContent(earlier.TheMemoryStream, current.TheMemoryStream))
        continue;
      // Equal bytes are stored once. If the first subtable lies at 28 with 100 bytes and the
      // second is identical, the second record also points to 28, its stream is emptied and the
      // next offset stays 128. Emptied streams are passed over in the comparison above, since
      // their content is already held by an earlier one.
      current.TheMemoryStream.Clear();
      current.Offset = earlier.Offset;
      break;
    }
    offset += static_cast<int64_t>(current.TheMemoryStream.Bytes().size());
    // The offset field in a record has 32 bits.
    if (offset > UINT32_MAX) throw EWriteException("cmap: the table passes 4 GB");
  }
  for (int64_t i = 0; i < count; ++i) {
    const TCmapEncodingTableEntry& entry = *CmapMappingTable.EncodingTableEntries[static_cast<size_t>(i)];
    WriteUInt16BE(table, entry.PlatFormID);
    WriteUInt16BE(table, entry.PlatformSpecificEncodingID);
    WriteUInt32BE(table, subTables[static_cast<size_t>(i)].Offset);
  }
  for (const TCompareCmapEncodingSubTables& s : subTables) s.TheMemoryStream.SaveToStream(table);
  table.SaveToStream(aStream);
}

bool TTableCmap::IsEmpty() const {
  // Also true for a table without any records.
  return std::all_of(CmapMappingTable.EncodingTableEntries.begin(), CmapMappingTable.EncodingTableEntries.end(),
                     [](const auto& entry) { return entry->CmapEncodingSubTable->IsEmpty(); });
}

// ---- TTableCmap: records and characters --------------------------------

TEncodingEntryRecord TTableCmap::GetEncodingEntry(int aIndex) const {
  const TCmapEncodingTableEntry* entry = CmapMappingTable.Get(aIndex);
  return {entry->PlatFormID, entry->PlatformSpecificEncodingID};
}

TCmapEncodingSubTable* TTableCmap::GetCmapEncodingSubTable(uint16_t aPlatformID, uint16_t aEncodingID) const {
  const TCmapEncodingTableEntry* entry = CmapMappingTable.Exists(aPlatformID, aEncodingID);
  return entry ? entry->CmapEncodingSubTable.get() : nullptr;
}

// Offers one character to every record and lets each decide whether it can hold it. Nothing is
// reported when a record cannot: U+1F600, for example, reaches only subtables that support the
// supplementary planes.
void TTableCmap::AddCharacterEx(uint16_t aGlyphIndex, int32_t aCodepoint, bool aIsUnicodeFont) {
  // The Macintosh code, looked up only for a Macintosh subtable (a search
  // of the character set table).
  const auto macCodeOf = [&]() -> int32_t {
    if (aIsUnicodeFont) {
      // These codes are taken over unchanged instead of being looked up in Mac Roman.
      switch (aCodepoint) {
        case 0: case 8: case 9: case 13: case 29: return aCodepoint;
        default: return UnicodeToMacRoman(aCodepoint);
      }
    }
    // A symbol font keeps its codes in 0xF000 to 0xF0FF, so 0xF041 becomes Macintosh code 0x41;
    // anything outside that range has none.
    return aCodepoint >= 0xF000 && aCodepoint <= 0xF0FF ? aCodepoint - 0xF000 : -1;
  };
  for (const auto& entry : CmapMappingTable.EncodingTableEntries) {
    TCmapEncodingSubTable& subTable = *entry->CmapEncodingSubTable;
    if (entry->PlatFormID == 1) {
      const int32_t macCode = macCodeOf();
      const int32_t current = aIsUnicodeFont ? CurrentMacRomanCharacter(macCode) : -1;
      if (current >= 0) {
        // Mac Roman holds the euro sign at 0xDB, Omega at 0xBD, the
        // fraction slash at 0xDA and the middle dot at 0xE1, where the
        // currency sign, the ohm sign, the division slash and the bullet
        // operator were before: the current character keeps the code
        // whichever comes first.
        auto& list = subTable.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
        // The current character evicts whatever holds the code before it is added, as a mapping
        // appended behind the old one would never be found. The older character gives way if the
        // code is taken. Adding U+00A4 and then U+20AC, or the other way round, leaves the euro's
        // glyph at 219.
        if (aCodepoint == current)
          std::erase_if(list, [macCode](const auto& m) { return m.Character == macCode; });
        else if (subTable.GetGlyphIndex(macCode) >= 0)
          continue;
      }
      // Code 240 is the Apple logo, which no font may claim.
      if (macCode >= 0) subTable.AddCharacterToGlyphIndexMappings(macCode == 240 ? 0 : aGlyphIndex, macCode);
    } else if (aCodepoint <= 0xFFFF || subTable.SupportsSupplementaryPlanes()) {
      subTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, aCodepoint);
    }
  }
}

// Replaces one encoding record of a platform with a new format-4 subtable. The mappings of the
// removed record are not carried over: for (3, 0) and (3, 1) the new subtable is filled from
// Macintosh Roman, and in other cases it starts empty.
void TTableCmap::ChangePlatform(uint16_t aPlatformID, uint16_t aSourceEncodingID, uint16_t aDestinationEncodingID) {
  std::vector<TCharacterToGlyphIndexMapping> macMappings;
  if (const TCmapEncodingSubTable* mac = GetCmapEncodingSubTable(1, 0))
    macMappings = mac->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
  // Removal comes first, so source and destination may be the same encoding. If another record
  // already has the destination ids, Add returns null for platforms other than 1, and that record
  // stays as it is.
  CmapMappingTable.Remove(aPlatformID, aSourceEncodingID);
  TCmapEncodingSubTable* target = CmapMappingTable.AddNewPlatform(aPlatformID, aDestinationEncodingID, 4);
  if (!target || aPlatformID != 3 || aDestinationEncodingID > 1) return;
  for (const auto& m : macMappings) {
    if (m.GlyphIndex == 0) continue;
    const int unicode = MacRomanToUnicode(m.Character);
    if (unicode <= 0) continue;
    // Macintosh code 0x41 becomes 0xF041 in a symbol record and U+0041 in a Unicode one. The
    // conversion is computed in both cases, because codes without a Unicode value are left out of
    // the symbol record too.
    target->AddCharacterToGlyphIndexMappings(m.GlyphIndex, aDestinationEncodingID == 0 ? m.Character + 0xF000 : unicode);
  }
}

void TTableCmap::CopyFromMacintoshRomanToSymbol() {
  TCmapEncodingSubTable* symbol = GetCmapEncodingSubTable(3, 0);
  if (!symbol) return;
  // Clearing happens before the Macintosh subtable is looked up, so without a (1, 0) record the
  // symbol subtable ends up empty.
  symbol->Clear();
  symbol->SetSubTableFormat(4);
  const TCmapEncodingSubTable* mac = GetCmapEncodingSubTable(1, 0);
  if (!mac) return;
  for (const auto& m : mac->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
    if (m.GlyphIndex != 0 && MacRomanToUnicode(m.Character) > 0)
      symbol->AddCharacterToGlyphIndexMappings(m.GlyphIndex, m.Character + 0xF000);
}

int32_t TTableCmap::GetGlyphIndexFromMacCharMapping(int32_t aValue) const {
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(1, 0);
  return s ? s->GetGlyphIndex(aValue) : -1;
}

int32_t TTableCmap::GetGlyphIndexFromUnicodeCharMapping(int32_t aValue) const {
  // Codes up to 0xFFFF are sought only in (3, 1) and higher ones only in (3, 10); neither record
  // stands in for the other.
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(3, aValue > 0xFFFF ? 10 : 1);
  return s ? s->GetGlyphIndex(aValue) : -1;
}

int32_t TTableCmap::GetGlyphIndexFromSymbolCharMapping(int32_t aValue) const {
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(3, 0);
  // aValue is the code without the symbol offset, so 0x41 finds the mapping of 0xF041.
  return s ? s->GetGlyphIndex(aValue + 0xF000) : -1;
}

int32_t TTableCmap::GetFirstUnicodeCharMappingFromGlyphIndex(uint16_t aGlyphIndex) const {
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(3, 1);
  return s ? s->GlyphsFirstMapping(aGlyphIndex) : -1;
}

int32_t TTableCmap::GetFirstSymbolCharMappingFromGlyphIndex(uint16_t aGlyphIndex) const {
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(3, 0);
  if (!s) return -1;
  const int32_t code = s->GlyphsFirstMapping(aGlyphIndex);
  // Takes the symbol offset off again, so 0xF041 gives 0x41. Lower codes, and the -1 for an
  // unmapped glyph, pass through unchanged.
  return code >= 0xF000 ? code - 0xF000 : code;
}

int32_t TTableCmap::GetGlyphIndexFromAdobeStandardEncodingVector(int32_t aCode) const {
  const int unicode = StandardEncodingToUnicode(aCode);
  if (unicode < 0) return -1;
  // Tries the Unicode record first and falls back to Macintosh Roman only if that has no mapping.
  // A mapping to glyph 0 counts as found and stops the search.
  const int32_t glyph = GetGlyphIndexFromUnicodeCharMapping(unicode);
  if (glyph >= 0) return glyph;
  const int macCode = UnicodeToMacRoman(unicode);
  return macCode < 0 ? -1 : GetGlyphIndexFromMacCharMapping(macCode);
}

bool TTableCmap::GetGlyphIndexFromCharMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aTheCharValue,
                                              uint16_t& aTheGlyphIndex) const {
  const TCmapEncodingSubTable* s = GetCmapEncodingSubTable(aPlatformID, aEncodingID);
  if (!s) return false;
  const int32_t glyph = s->GetGlyphIndex(aTheCharValue);
  // aTheGlyphIndex is both input and output: the value passed in is the lowest glyph accepted.
  // With 5 passed in, a mapping to glyph 3 returns false and leaves 5, while one to glyph 8
  // returns true. Pass 0 to accept any glyph.
  if (glyph < 0 || glyph < aTheGlyphIndex) return false;
  aTheGlyphIndex = static_cast<uint16_t>(glyph);
  return true;
}

void TTableCmap::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                                      int32_t& aLastCharIndexIndex) const {
  aFirstIndex = 0;
  aLastIndex = 0;
  aFirstCharIndexIndex = -1;
  aLastCharIndexIndex = -1;
  const TCmapEncodingSubTable* bmp = GetCmapEncodingSubTable(3, 0);
  // The symbol record takes precedence over (3, 1), and only one of them is used. The (3, 10)
  // record then widens the same bounds. If nothing is mapped, the codes stay 0 and the glyph
  // indices -1.
  if (!bmp) bmp = GetCmapEncodingSubTable(3, 1);
  if (bmp) bmp->GetMinMaxIndexValues(aFirstIndex, aLastIndex, aFirstCharIndexIndex, aLastCharIndexIndex);
  if (const TCmapEncodingSubTable* full = GetCmapEncodingSubTable(3, 10))
    full->GetMinMaxIndexValues(aFirstIndex, aLastIndex, aFirstCharIndexIndex, aLastCharIndexIndex);
}

// ---- glyph-mapping streams -----------------------------------------------

void TTableCmap::SaveGlyphMappingsToStream(TStream& aStream, uint16_t aTheGlyphIndex) const {
  TMemoryStream out;
  // Writes one block per record, from last to first: a 16-bit count, then 32-bit codes. A record
  // without codes for the glyph still writes a count of 0, because the blocks carry no ids and are
  // matched by position.
  for (int i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    const TCmapEncodingSubTable& s = *CmapMappingTable.Get(i)->CmapEncodingSubTable;
    std::vector<int32_t> codes;
    for (const auto& m : s.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
      if (m.GlyphIndex == aTheGlyphIndex) codes.push_back(m.Character);
    WriteUInt16BE(out, static_cast<int64_t>(codes.size()));
    for (int32_t code : codes) WriteUInt32BE(out, code);
  }
  out.SaveToStream(aStream);
}

void TTableCmap::LoadGlyphMappingsFromStream(TStream& aStream, uint16_t aTheGlyphIndex) {
  // Read whole before anything is added.
  std::vector<std::pair<TCmapEncodingSubTable*, uint32_t>> read;
  // Runs in the same reverse order as SaveGlyphMappingsToStream. The table needs the same records
  // as when the stream was saved, or codes end up in the wrong subtables.
  for (int i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    TCmapEncodingTableEntry* entry = CmapMappingTable.Get(i);
    const uint16_t count = ReadUInt16BE(aStream);
    aStream.CheckRemaining(4 * int64_t(count));
    for (int k = 0; k < count; ++k) read.emplace_back(entry->CmapEncodingSubTable.get(), ReadUInt32BE(aStream));
  }
  // A stream that ends early raises during the loop above, so no subtable is left with part of the
  // mappings.
  for (const auto& [subTable, code] : read)
    subTable->AddCharacterToGlyphIndexMappings(aTheGlyphIndex, static_cast<int32_t>(code));
}

void TTableCmap::SaveToOtherFontGlyphMappingsToStream(TStream& aStream, uint16_t aTheGlyphIndex) const {
  TMemoryStream records;
  int64_t total = 0;
  for (int i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    const TCmapEncodingTableEntry& entry = *CmapMappingTable.Get(i);
    for (const auto& m : entry.CmapEncodingSubTable->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
      if (m.GlyphIndex != aTheGlyphIndex) continue;
      // Unlike SaveGlyphMappingsToStream, this names platform and encoding with each code, 8 bytes
      // per mapping, so the data does not depend on which records the receiving font has or on
      // their order.
      WriteUInt16BE(records, entry.PlatFormID);
      WriteUInt16BE(records, entry.PlatformSpecificEncodingID);
      WriteUInt32BE(records, m.Character);
      ++total;
    }
  }
  TMemoryStream out;
  // The count stands in front of the mappings but is known only after the walk, hence the separate
  // stream for the records. A glyph without mappings gives just a count of 0.
  WriteUInt16BE(out, total);
  records.SaveToStream(out);
  out.SaveToStream(aStream);
}

}  // namespace vc
