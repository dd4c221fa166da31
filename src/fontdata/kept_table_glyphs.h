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
//
// The embedded bitmap tables (kept_bitmap_tables.h) are written again
// instead: EBLC and EBDT (CBLC and CBDT) are read together, each with the
// other as its companion, and sbix holds a record per glyph of the font.
// Renumbering them leaves out the bitmaps of glyphs without a new id
// rather than failing, and says whose.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vc {

class TBitmapLocations;
class TSbixTable;

class TKeptTableGlyphs {
public:
  // Reads the bytes of the table tagged aTag (four characters, blanks
  // padded) from a font of aNumGlyphs glyphs. Never raises: a damaged table
  // or an id at or above aNumGlyphs leaves it unreadable, with the reason.
  // aCompanion: the bytes of the table CompanionTag names, where the font
  // has it (a bitmap table without its companion is unreadable).
  TKeptTableGlyphs(const std::string& aTag, const std::string& aBytes, int32_t aNumGlyphs,
                   const std::string* aCompanion = nullptr);

  // The table a table of aTag is read with ("EBDT" for "EBLC" and the
  // reverse, "CBDT" and "CBLC"); empty for every other tag.
  static std::string CompanionTag(const std::string& aTag);

  const std::string& Tag() const { return fTag; }
  // A reader knows the format and read the table whole.
  bool Readable() const { return fReadable; }
  // Why the table is unreadable ("no reader for this table", "a coverage
  // table at byte 1234 runs past the end"); empty when readable.
  const std::string& Problem() const { return fProblem; }
  // Every glyph the table references, ascending, each once; empty for an
  // unreadable table.
  const std::vector<uint16_t>& Glyphs() const { return fGlyphs; }

  // The table with each referenced glyph g renumbered to aNewIds[g], for a
  // file of aWrittenGlyphs glyphs. Returns false and leaves aOut unchanged
  // when the table is unreadable, a referenced glyph has no new id (outside
  // aNewIds, negative or above 65535), two covered glyphs get one id, or a
  // coverage cannot be written again: it must move past the table's end
  // and an offset to it cannot reach that far, or its glyphs move while a
  // record array it addresses does not hold one record per covered glyph;
  // aProblem then tells which. A coverage keeps its format and place where
  // the new glyphs fit them.
  //
  // A bitmap table leaves out the bitmaps of glyphs without a new id (and
  // those built of them) and adds those glyphs to aLeftOut, ascending; it
  // fails only when two of its glyphs get one id or (sbix) a new id lies at
  // or above aWrittenGlyphs. Where no glyph of it moves and the glyph count
  // stays, it is returned as it was read.
  bool Renumber(const std::vector<int32_t>& aNewIds, int32_t aWrittenGlyphs, std::string& aOut,
                std::string& aProblem, std::vector<uint16_t>* aLeftOut = nullptr) const;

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
  bool RenumberBitmaps(const std::vector<int32_t>& aNewIds, int32_t aWrittenGlyphs, std::string& aOut,
                       std::string& aProblem, std::vector<uint16_t>* aLeftOut) const;
  friend class TKeptTableReader;

  std::string fTag;
  std::string fBytes;
  int32_t fNumGlyphs = 0;
  // A bitmap table read: the pair this table belongs to (and whether it is
  // the pair's data table), or sbix.
  std::shared_ptr<const TBitmapLocations> fBitmapLocations;
  bool fBitmapData = false;
  std::shared_ptr<const TSbixTable> fSbix;
  bool fReadable = false;
  std::string fProblem;
  std::vector<TSite> fSites;
  std::vector<uint16_t> fGlyphs;
};

}  // namespace vc
