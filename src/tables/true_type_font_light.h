#pragma once
// An sfnt font file as a table directory plus the raw bytes of each table,
// with no table interpreted: what the WOFF writer wraps and what the WOFF
// reader fills and saves as a plain font.
//
// TSimpleTrueTypeFont loads a font's header, directory and table bytes
// (bounds-checked, no checksum tested) and saves a font from its list of
// table infos: the header as held with the search fields computed, the
// directory in list order and every table padded to four bytes. A caller
// that wants tag order sorts the list first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(ESimpleTrueTypeFontException, Exception)

// The 12-byte offset table; the version as its four bytes in file order.
struct TTrueTypeFontHeader {
  uint8_t SFNTVersion[4] = {0, 0, 0, 0};
  uint16_t numTables = 0;
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;
};

// A 16-byte table record; the tag as the big-endian number of its characters.
struct TTrueTypeTableEntry {
  uint32_t Tag = 0;
  uint32_t CheckSum = 0;
  uint32_t Offset = 0;
  uint32_t Length = 0;
};

class TTrueTypeTableInfoList;

class TTrueTypeTableInfo : public TObjectEx {
public:
  // Numbered fLastId + 1 of its list.
  explicit TTrueTypeTableInfo(uint32_t aId) : fId(aId) {}

  uint32_t Id() const { return fId; }
  TMemoryStream& Stream() { return fStream; }
  const TMemoryStream& Stream() const { return fStream; }
  // The four characters of Entry.Tag.
  TTag Tag() const;

  // The WOFF 2 transformLength; -1 when the entry carries none.
  int64_t TransformLength = -1;
  TTrueTypeTableEntry Entry;

private:
  uint32_t fId;
  TMemoryStream fStream;
};

class TTrueTypeTableInfoList : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TTrueTypeTableInfo* Items(int aIndex) const;
  TTrueTypeTableInfo* operator[](int aIndex) const { return Items(aIndex); }
  // Creates a table info numbered one above the last one handed out and
  // appends it; the list owns it.
  TTrueTypeTableInfo* Add();
  void Clear() { fItems.clear(); }

  // The first entry whose tag equals aTag exactly (case counts); null
  // when there is none.
  TTrueTypeTableInfo* GetTableByTag(const TTag& aTag) const;
  // Ascending creation number, table offset, and tag as a number.
  void SortByIndex();
  void SortByOffset();
  void SortByWOFF2Order();

private:
  std::vector<std::unique_ptr<TTrueTypeTableInfo>> fItems;
  uint32_t fLastId = 0;
};

class TSimpleTrueTypeFont : public TObjectEx {
  VC_EXCEPTION_CLASS(ESimpleTrueTypeFontException)
  VC_LOG_TAG("SimpleTrueTypeFont")

public:
  TTrueTypeTableInfoList& Tables() { return fTables; }
  const TTrueTypeTableInfoList& Tables() const { return fTables; }
  const TTrueTypeFontHeader& Header() const { return fHeader; }
  // The size of the stream last loaded.
  int64_t Size() const { return fSize; }
  // The version as a big-endian number (0x00010000, 'OTTO', 'true').
  uint32_t SFNTVersion() const;

  // Reads the header, the directory and each table's bytes from position 0
  // of aStream; returns true. Raises ESimpleTrueTypeFontException "Not a
  // valid TrueTypeFont" for fewer than 12 bytes and EReadException "Stream
  // index out of bounds" for a directory or table that reaches past the
  // end; table infos read before the failure stay in the list.
  bool LoadFromStream(TStream& aStream);
  bool LoadFromFile(const std::string& aFileName);
  // Writes the font at position 0 of aStream (see the unit's comment).
  // Raises EWriteException when a table lies beyond the 32-bit offsets.
  void SaveToStream(TStream& aStream);
  // Writes the font into memory, then the file (atomically).
  void SaveToFile(const std::string& aFileName);
  // The version (a big-endian number) and numTables written next.
  void SetHeaderFields(uint32_t aSFNTVersion, uint16_t aNumTables);

private:
  TTrueTypeTableInfoList fTables;
  int64_t fSize = 0;
  TTrueTypeFontHeader fHeader;
};

}  // namespace vc
