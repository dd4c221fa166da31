#pragma once
// The working objects of writing cmap subtables: the row groups of format 2
// (high byte of a two-byte code) with the sharing of glyph runs between
// rows, and the segments of format 4. TCmapEncodingSubTable builds them from
// its sorted mappings for one write.

#include <array>
#include <cstdint>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "runtime/streams_stream.h"

namespace vc {

// One row of a format-2 subtable: the codes of one high byte.
struct TFormat2MappingGroup {
  int32_t FirstCode = 0;    // low byte of the row's first mapping
  int32_t LastCode = 0;     // largest low byte
  int32_t Count = 0;        // mappings while grouping, then the entry count
  int16_t IdDelta = 0;      // 0 unless the row is shared
  bool Shared = false;      // the row reads its glyphs from the run of SourceGroup
  bool IsSource = false;    // some shared row reads from this row's run
  int32_t SourceGroup = 0;  // high byte of the row whose run is used
  int32_t SourceStart = 0;  // low byte in the source row where this row's entries start
  int32_t RangeOffsetBase = 0;  // byte offset of the row's run inside glyphIdArray
  std::array<uint16_t, 256> Glyphs{};  // by low byte, 0 where nothing is mapped
};

class TFormat2MappingGroups {
public:
  // Groups aMappings (sorted by code, one per code) by high byte; codes
  // outside 0 ... 0xFFFF are left out. Rows with the same glyph pattern up
  // to a constant share one glyph run.
  TFormat2MappingGroups(const std::vector<TCharacterToGlyphIndexMapping>& aMappings, uint32_t aLanguage);

  // Writes `length`, `language` and the rest of the subtable after the
  // `format` field that aSubTableStart points to. Raises EWriteException
  // when the subtable passes 65,535 bytes.
  void Write(TStream& aStream, int64_t aSubTableStart);

  uint32_t TheSubTableLanguage = 0;
  std::array<TFormat2MappingGroup, 256> Groups;

private:
  bool Matches(int aJ, int aK, int aOffset, int16_t& aDelta) const;
  void Share();
};

// One segment of a format-4 subtable, over the mappings First ... Last of
// the sorted list.
struct TCmapFormat4Segment {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t StartCode = 0;
  int32_t EndCode = 0;  // 0xFFFE where the last mapping is code 0xFFFF
  bool Delta = true;    // false: an array segment with one entry per code
  int32_t Entries() const { return Delta ? 0 : EndCode - StartCode + 1; }
};

// The segments of all mappings (sorted by code, one per code, codes 0 ...
// 0xFFFF), before any cut; the final 0xFFFF segment is not among them.
std::vector<TCmapFormat4Segment> CmapFormat4Segments(const std::vector<TCharacterToGlyphIndexMapping>& aMappings);
// The bytes of a subtable made of these segments and the final one.
int64_t CmapFormat4Size(const std::vector<TCmapFormat4Segment>& aSegments);
// How many of the segments, from the first, fit a subtable of 65,535 bytes
// together with the final segment.
size_t CmapFormat4FittingSegments(const std::vector<TCmapFormat4Segment>& aSegments);

}  // namespace vc
