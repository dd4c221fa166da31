#pragma once
// The embedded bitmap tables a font keeps as bytes, read for the glyphs
// they hold and written again for another glyph order (kept_table_glyphs.h
// uses them for the tags EBLC/EBDT, CBLC/CBDT and sbix).
//
// EBLC locates each strike's bitmaps in EBDT (CBLC in CBDT, the same
// layout with colour image formats): index subtables name ranges or lists
// of glyphs and the offsets of their images. The two tables are read
// together; a bitmap of image format 8 or 9 is made of other glyphs'
// bitmaps, which it references by glyph id. sbix holds per strike one
// image record per glyph of the font; an image of the graphic type 'dupe'
// references the glyph whose image it repeats.
//
// Writing for new glyph ids keeps each strike, each bitmap with its image
// format, metrics and bytes, and each index subtable's formats: the glyphs
// of a subtable whose new ids no longer form a run it can hold are split
// over several subtables of its formats. A glyph without a new id leaves
// its bitmaps out, and so does a bitmap built of (or repeating) one left
// out; the glyphs whose bitmaps were left out are reported.
//
// Readers never trust the data: every offset and count is checked against
// the table's length, and a damaged table raises TBitmapTableDamage with
// what is wrong and where.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vc {

struct TBitmapTableDamage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The tables a bitmap table is written with (a new id per glyph of the
// source, -1 for one left out, and the written font's glyph count).
struct TBitmapRenumbering {
  const std::vector<int32_t>& NewIds;
  int32_t WrittenGlyphs;
};

// An EBLC/EBDT or CBLC/CBDT pair.
class TBitmapLocations {
public:
  // aLocationTag is "EBLC" or "CBLC"; aData the bytes of its data table.
  TBitmapLocations(const std::string& aLocationTag, const std::string& aLocations, const std::string& aData,
                   int32_t aNumGlyphs);

  // Every glyph with a bitmap in some strike or placed by a composite
  // bitmap, ascending, each once.
  std::vector<uint16_t> Glyphs() const;

  // The location table for the new ids, and the data table when aData
  // (the data table read) is given; aLeftOut gets the source glyphs whose
  // bitmaps were left out, ascending. Throws TBitmapTableDamage when two
  // glyphs of a strike get one id.
  void Write(const TBitmapRenumbering& aTo, const std::string* aData, std::string& aLocationsOut,
             std::string& aDataOut, std::vector<uint16_t>& aLeftOut) const;

private:
  struct TBitmap {
    uint16_t Glyph;
    uint32_t Offset;  // in the data table
    uint32_t Length;
    std::vector<uint16_t> Components;  // image formats 8 and 9
  };
  struct TSubtable {
    uint16_t IndexFormat;
    uint16_t ImageFormat;
    uint32_t ImageSize;      // index formats 2 and 5
    std::string BigMetrics;  // index formats 2 and 5: 8 bytes
    std::vector<TBitmap> Bitmaps;
  };
  struct TStrike {
    std::string Record;  // its 48 bytes in the location table
    std::vector<TSubtable> Subtables;
  };
  friend class TBitmapLocationReader;

  std::string fLocationHeader;  // its version
  std::string fDataHeader;      // the data table's version
  std::vector<TStrike> fStrikes;
};

// An sbix table.
class TSbixTable {
public:
  TSbixTable(const std::string& aBytes, int32_t aNumGlyphs);

  // Every glyph with an image in some strike or repeated by a 'dupe'.
  std::vector<uint16_t> Glyphs() const;

  // The table (aBytes, the table read) for the new ids, each strike with a
  // record per written glyph; aLeftOut as for TBitmapLocations::Write.
  // Throws TBitmapTableDamage when two glyphs get one id or a new id lies
  // outside the written glyphs.
  void Write(const TBitmapRenumbering& aTo, const std::string& aBytes, std::string& aOut,
             std::vector<uint16_t>& aLeftOut) const;

private:
  struct TImage {
    uint16_t Glyph;
    uint32_t Offset;  // in the table
    uint32_t Length;
    int32_t Repeats;  // the glyph a 'dupe' repeats, else -1
  };
  struct TStrike {
    uint32_t Header;  // ppem and ppi
    std::vector<TImage> Images;
  };
  std::string fHeader;  // version and flags
  std::vector<TStrike> fStrikes;
};

}  // namespace vc
