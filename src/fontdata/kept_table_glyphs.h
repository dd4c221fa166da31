#pragma once
// The glyph ids inside the tables a font keeps as bytes (MATH, BASE, and
// any table the font model does not rebuild). An export that leaves glyphs
// out, or moves one, reads each such table here: the glyphs the table
// references stay in the font, and its ids are renumbered to the order the
// file is written in.
//
// A reader per table format records every place that holds a glyph id:
// single ids and coverage tables, each coverage with the record arrays its
// coverage indexes address (a MATH italics correction per covered glyph,
// ...). Renumbering patches those places in a copy of the bytes. A coverage
// whose glyphs no longer ascend under the new numbers (the glyphs were
// sorted) is written again, ascending, and its record arrays are put in
// the same order: in its own bytes where it fits them, else after the
// table's end, with the offsets that lead to it changed. Nothing else of
// the table changes, so a renumbered table equals the original once glyph
// ids are mapped to names. A table of a format no
// reader knows, or one that does not read whole, is unreadable: its
// references are unknown and it cannot be renumbered.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

class TKeptTableGlyphs {
public:
  // Reads the bytes of the table tagged aTag (four characters, blanks
  // padded) from a font of aNumGlyphs glyphs. Never raises: a damaged table
  // or an id at or above aNumGlyphs leaves it unreadable, with the reason.
  TKeptTableGlyphs(const std::string& aTag, const std::string& aBytes, int32_t aNumGlyphs);

  const std::string& Tag() const { return fTag; }
  // A reader knows the format and read the table whole.
  bool Readable() const { return fReadable; }
  // Why the table is unreadable ("no reader for this table", "a coverage
  // table at byte 1234 runs past the end"); empty when readable.
  const std::string& Problem() const { return fProblem; }
  // Every glyph the table references, ascending, each once; empty for an
  // unreadable table.
  const std::vector<uint16_t>& Glyphs() const { return fGlyphs; }

  // The table with each referenced glyph g renumbered to aNewIds[g]. Returns
  // false and leaves aOut unchanged when the table is unreadable, a
  // referenced glyph has no new id (outside aNewIds, negative or above
  // 65535), two covered glyphs get one id, or a coverage cannot be written
  // again: it must move past the table's end and an offset to it cannot
  // reach that far, or its glyphs move while a record array it addresses
  // does not hold one record per covered glyph; aProblem then tells which.
  // A coverage keeps its format and place where the new glyphs fit them.
  bool Renumber(const std::vector<int32_t>& aNewIds, std::string& aOut, std::string& aProblem) const;

private:
  // One place of glyph ids: a single id at Offset, or a coverage table at
  // Offset holding Count glyphs (format 1) or Count ranges (format 2), with
  // the record arrays its coverage indexes address.
  enum class TSiteKind : uint8_t { skSingle, skArray, skRanges };
  struct TRecords {
    uint32_t Offset;
    uint16_t Count;
    uint16_t Size;
  };
  // An offset field at At leading to a coverage, counted from Base.
  struct TReferrer {
    uint32_t At;
    uint32_t Base;
  };
  struct TSite {
    uint32_t Offset;
    uint16_t Count;
    TSiteKind Kind;
    std::vector<TRecords> Records;
    std::vector<TReferrer> Referrers;
  };
  bool RenumberCoverage(const TSite& aSite, const std::vector<int32_t>& aNewIds, std::string& aBytes,
                        std::string& aProblem) const;
  friend class TKeptTableReader;

  std::string fTag;
  std::string fBytes;
  bool fReadable = false;
  std::string fProblem;
  std::vector<TSite> fSites;
  std::vector<uint16_t> fGlyphs;
};

}  // namespace vc
