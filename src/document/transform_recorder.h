#pragma once
// The transformation record: the state a transform run changes, written so
// that replaying it (TTrueTypeFontManager::SwapTransformState) puts the font
// back and writes the opposite record.
//
// Layout (all integers little-endian; offsets counted from the record's
// first byte, so a record may be copied to any position of another stream):
//   0  Boolean  remove-added flag (1: the added glyphs are at the font's end
//               and a replay removes them; 0: a replay adds them back from
//               the added-glyphs block)
//   1  Int32    masters offset        5  Int32  glyph list offset
//   9  Int32    added count          13  Int32  glyph data offset
//  17  Int32    added glyphs offset (0: none)
//  21  Int32    characters offset (0: the map is not part of the record)
//  25  Int32    selection offset     29  Int32  next selection offset
//  33  blocks: masters (integer list of master indexes, each master's undo
//      state, every named instance's style names, the anchor classes'
//      names: Int32 count, then each name); glyph list (integer
//      list); glyph data (per glyph: index, AutoAttach, its master layers of
//      the listed masters, its anchors, its metric formulas, its
//      components' record flags); added glyphs (glyph records);
//      characters (the character map); selections (glyph lists).

#include <cstdint>
#include <set>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/streams_stream.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;
class TSelectedGlyphList;

namespace transform_record {

constexpr int64_t kHeaderSize = 33;

struct THeader {
  bool RemoveAdded = true;
  int32_t Masters = 0;
  int32_t GlyphList = 0;
  int32_t AddedCount = 0;
  int32_t GlyphData = 0;
  int32_t AddedGlyphs = 0;
  int32_t Characters = 0;
  int32_t Selection = 0;
  int32_t NextSelection = 0;
};

void WriteHeader(TStream& aOut, const THeader& aHeader);
THeader ReadHeader(TStream& aIn);
// Seeks to a block of the record starting at aStart; an offset inside the
// header or beyond the stream does not fit.
void SeekBlock(TStream& aIn, int64_t aStart, int32_t aOffset);
int32_t OffsetOf(TStream& aOut, int64_t aStart);

// An integer list of indexes, each checked to lie below aLimit.
std::vector<int32_t> ReadIndexList(TStream& aIn, int32_t aLimit);
void WriteIndexList(TStream& aOut, const std::vector<int32_t>& aIndexes);

// The masters block after its index list; reading it also puts the
// recorded anchor classes back (and removes the classes made since).
void WriteMasterStates(TFontContainer& aFont, TStream& aOut, const std::vector<int32_t>& aMasters);
void ReadMasterStates(TFontContainer& aFont, TStream& aIn, const std::vector<int32_t>& aMasters);

// The glyph's master layers whose master is listed, in layer order.
std::vector<TGlyphLayerMaster*> ListedMasterLayers(TGlyphContainer& aGlyph, const std::set<TFontMaster*>& aMasters);
std::set<TFontMaster*> MasterSet(TFontContainer& aFont, const std::vector<int32_t>& aMasters);
// One glyph's entry of the glyph data block; aClear empties the written
// layers' outlines.
void WriteGlyphData(TFontContainer& aFont, TStream& aOut, int32_t aGlyphIndex, const std::set<TFontMaster*>& aMasters,
                    bool aClear);
std::vector<uint8_t> CharacterMapBytes(TFontContainer& aFont);
// The masters a run with aTarget changes, as indexes in the font's order.
std::vector<int32_t> TargetMasters(TFontContainer& aFont, TSelectionTarget aTarget, TBaseLayer* aLayer);
std::vector<int32_t> AllMasters(TFontContainer& aFont);

}  // namespace transform_record

// Builds one record while a run works: Begin keeps the masters block, the
// character map and the selection as they are before the run; RecordGlyph
// keeps a glyph's entry the first time it is called for it (before the
// glyph's first change); Finish writes the whole record. Glyphs are
// recorded in the order of their first RecordGlyph.
class TTransformRecorder {
public:
  void Begin(TFontContainer& aFont, const std::vector<int32_t>& aMasters, const TSelectedGlyphList& aSelection);
  void RecordGlyph(int32_t aGlyphIndex);
  void RecordAllGlyphs();

  // Writes the record at aOut's position: header, masters, the touched
  // glyphs and their data, the character map when it changed since Begin
  // (always with aKeepCharacters), the selection from Begin and
  // aNextSelection (none when null: the next-selection offset stays 0).
  // The added count is the glyph count now minus the one at Begin; with
  // aPendingCount it holds minus one minus the count at Begin instead
  // (a record written before its run ends). Answers the record's start.
  int64_t Write(TStream& aOut, const TSelectedGlyphList* aNextSelection, bool aKeepCharacters = false,
                bool aPendingCount = false) const;

private:
  TFontContainer* fFont = nullptr;
  std::set<TFontMaster*> fMasterSet;
  int32_t fGlyphCount = 0;
  TMemoryStream fMastersBlock;
  TMemoryStream fGlyphData;
  std::vector<uint8_t> fCharacters;
  TMemoryStream fSelection;
  std::vector<int32_t> fTouched;
  std::vector<bool> fIsTouched;
};

}  // namespace vc
