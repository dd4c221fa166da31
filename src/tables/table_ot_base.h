#pragma once
// Tables kept as raw bytes for another component to read or write.
//
// TTableOTBase holds a table's bytes in a memory stream: the layout writers
// write the binary GSUB, GPOS and GDEF tables straight into Data, and the
// importer hands Data to the layout readers and to the CFF2 reader
// (TTableCFF2 keeps its read bytes here).
// TTableGlyf keeps the glyf table's bytes for the outline reader.

#include <cstdint>

#include "fontdata/table_base.h"

namespace vc {

class TTableOTBase : public TFontTable {
public:
  // Any tag; Data starts empty.
  explicit TTableOTBase(const TTag& aTag) : TFontTable(aTag) {}

  TMemoryStream& Data() { return fData; }
  const TMemoryStream& Data() const { return fData; }

  // Replaces Data with the whole of aStream, from its first byte whatever
  // its position; aStream ends at its end and Data at position 0. A failing
  // read raises and leaves Data as it was.
  void LoadFromStream(TStream& aStream) override;
  // The next aLength bytes of aStream from its position become Data; aStream
  // is left after them. Raises EReadException, with Data unchanged, when
  // fewer remain.
  void CopyFrom(TStream& aStream, int64_t aLength);
  // Appends all of Data at the position of aStream; an empty table writes
  // nothing.
  void SaveToStream(TStream& aStream) const override;
  // True when Data holds no bytes.
  bool IsEmpty() const override { return fData.Bytes().empty(); }

private:
  TMemoryStream fData;
};

// GSUB and GPOS also carry the largest context length of their lookups,
// which the exporter turns into the OS/2 usMaxContext.
class TTableGSUB : public TTableOTBase {
public:
  // Raises FontException "Creating Fonttable TTableGSUB with tag <tag>" for
  // any tag but "GSUB".
  explicit TTableGSUB(const TTag& aTag = TTag("GSUB"));
  int32_t MaxContext() const { return fMaxContext; }
  void SetMaxContext(int32_t aValue) { fMaxContext = aValue; }

private:
  int32_t fMaxContext = 0;
};

class TTableGPOS : public TTableOTBase {
public:
  // Raises FontException for any tag but "GPOS".
  explicit TTableGPOS(const TTag& aTag = TTag("GPOS"));
  int32_t MaxContext() const { return fMaxContext; }
  void SetMaxContext(int32_t aValue) { fMaxContext = aValue; }

private:
  int32_t fMaxContext = 0;
};

class TTableGDEF : public TTableOTBase {
public:
  // Raises FontException for any tag but "GDEF".
  explicit TTableGDEF(const TTag& aTag = TTag("GDEF"));
};

// The glyf table as raw bytes (read and written as a TStreamTable).
class TTableGlyf : public TStreamTable {
public:
  // Raises FontException for any tag but "glyf".
  explicit TTableGlyf(const TTag& aTag = TTag("glyf"));
};

}  // namespace vc
