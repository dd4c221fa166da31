// Reading and writing the cmap subtable formats 0, 2, 4, 6, 12, 13 and 14
// (the variation sequences of format 14 are read and written in
// table_cmap_uvs.cpp).

#include "tables/table_cmap_formats.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "tables/table_cmap.h"

namespace vc {

namespace {

// Codes one subtable may yield (one per code point); more can only come from
// overlapping segments or groups.
constexpr int64_t kMaxCodesPerSubTable = 0x110000;
// The subtable's length field has 16 bits, so a larger format 4 subtable could not state its own
// size.
constexpr int64_t kMaxFormat4Bytes = 65535;

// The mappings a subtable writes: sorted by code, the first mapping of each
// code (the one look-ups answer), negative codes left out.
std::vector<TCharacterToGlyphIndexMapping> FirstMappingsByCode(const TCharacterToGlyphIndexMappings& aList) {
  std::vector<TCharacterToGlyphIndexMapping> sorted;
  sorted.reserve(aList.CharacterToGlyphIndexMappingsList.size());
  for (const TCharacterToGlyphIndexMapping& m : aList.CharacterToGlyphIndexMappingsList)
    if (m.Character >= 0) sorted.push_back(m);
  // The sort has to be stable: of two mappings for code 65, the one earlier in the list stays in
  // front, and the unique step below keeps exactly that one. A plain sort could let the later one
  // win.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.Character < b.Character; });
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const auto& a, const auto& b) { return a.Character == b.Character; }),
               sorted.end());
  return sorted;
}

// Returns the leading part of aSorted with codes up to and including aLastCode. The binary search
// needs input in ascending order, as FirstMappingsByCode returns it. Because the result is a
// prefix, its size is also the index in aSorted of the first code above the limit, which
// Format4DroppedMappings relies on.
std::vector<TCharacterToGlyphIndexMapping> UpTo(const std::vector<TCharacterToGlyphIndexMapping>& aSorted,
                                                int32_t aLastCode) {
  auto end = std::upper_bound(aSorted.begin(), aSorted.end(), aLastCode,
                              [](int32_t code, const auto& m) { return code < m.Character; });
  return {aSorted.begin(), end};
}

// Collects the mappings of one subtable being read: the glyph check, and
// the bound on the codes it may visit.
class TMappingCollector {
public:
  // aBudget is held by reference and must outlive the collector. An aInitialNumGlyphs of 0 means
  // the number of glyphs is not known, and then just the 16-bit limit on glyph indexes applies.
  TMappingCollector(uint16_t aFormat, uint32_t aInitialNumGlyphs, int64_t& aBudget)
      : fFormat(aFormat), fNumGlyphs(aInitialNumGlyphs), fBudget(aBudget) {}

  // To be called before visiting aCount more codes.
  void Visit(int64_t aCount) {
    // Codes are charged by the size of the range, before the loop over it, whether or not they end
    // up as mappings. A huge range is therefore refused before any of it is stored.
    fVisited += aCount;
    // fVisited limits this one subtable, while the budget belongs to the caller and keeps falling
    // over successive ReadSubTable calls that are handed the same variable.
    fBudget -= aCount;
    if (fVisited > kMaxCodesPerSubTable || fBudget < 0)
      throw EReadException(Format("cmap encoding format %d: too many character codes", {int64_t(fFormat)}));
  }

  // A mapping to a glyph the font lacks is dropped; the first one is said,
  // the others counted (a damaged segment may send a million codes there).
  void Add(int64_t aCode, int64_t aGlyph) {
    if (aGlyph > 0xFFFF || (fNumGlyphs != 0 && aGlyph >= fNumGlyphs)) {
      if (fInvalid++ == 0)
        TWarningCollector::AddFmt("[cmap encoding format %d] A character maps to an invalid glyphindex %d.",
                                  {int64_t(fFormat), aGlyph});
      return;
    }
    // Mappings keep the order of reading and may hold a code twice when segments overlap. Sorting
    // and removing duplicates is left to FirstMappingsByCode at writing time.
    Mappings.push_back({static_cast<int32_t>(aCode), static_cast<uint16_t>(aGlyph)});
  }

  // Once the subtable is read: how many more were dropped.
  void ReportDropped() const {
    // Add has already warned about the first dropped mapping, so the count given here leaves that
    // one out.
    if (fInvalid > 1)
      TWarningCollector::AddFmt("[cmap encoding format %d] %d more characters map to invalid glyph indexes.",
                                {int64_t(fFormat), fInvalid - 1});
  }

  std::vector<TCharacterToGlyphIndexMapping> Mappings;

private:
  uint16_t fFormat;
  uint32_t fNumGlyphs;
  int64_t& fBudget;
  int64_t fVisited = 0;
  int64_t fInvalid = 0;
};

// Moves to aPosition when aSize bytes from there lie inside the stream.
void SeekInside(TStream& aStream, int64_t aPosition, int64_t aSize, const char* aWhat) {
  // The limit is the end of the stream, not the subtable's length field. The sum is made in 64
  // bits, so offsets built from 16-bit fields cannot wrap round and pass the test.
  if (aPosition < 0 || aSize < 0 || aPosition + aSize > aStream.Size())
    throw EReadException(std::string("cmap: ") + aWhat + " outside the table");
  aStream.SetPosition(aPosition);
}

// Like the other readers, this starts just behind the format field, which ReadSubTable has
// consumed. The language is stored before any early return, so an empty subtable still reports it.
void ReadFormat0(TStream& aStream, TMappingCollector& aOut, uint32_t& aLanguage) {
  const uint16_t length = ReadUInt16BE(aStream);
  aLanguage = ReadUInt16BE(aStream);
  if (length <= 6) {
    TWarningCollector::AddFmt("Cmap Format 0 seems to be empty as the length value is %d bytes", {int64_t(length)});
    return;
  }
  // The length includes the 6 bytes of format, length and language. A full table has length 262,
  // which gives 256 codes; a shorter one of length 106 gives codes 0 to 99.
  int count = length - 6;
  if (length >= 263) {
    TWarningCollector::AddFmt("Length Cmap Format 0 is limited to 256 glyphs, while this table has a length value of %d bytes",
                              {int64_t(length)});
    count = 256;
  }
  aStream.CheckRemaining(count);
  aOut.Visit(count);
  for (int code = 0; code < count; ++code) aOut.Add(code, ReadUInt8(aStream));
}

// Goes through the 256 possible high bytes. A key leads to a subheader, and the subheader to a run
// of glyph entries, both reached by absolute seeks, because rows may share a run or store them in
// any order.
void ReadFormat2(TStream& aStream, int64_t aStart, TMappingCollector& aOut, uint32_t& aLanguage) {
  const uint16_t length = ReadUInt16BE(aStream);
  aLanguage = ReadUInt16BE(aStream);
  if (length < 512) return;
  aStream.CheckRemaining(512);
  std::array<uint16_t, 256> keys{};
  for (uint16_t& key : keys) key = ReadUInt16BE(aStream);
  // The subheaders follow the 6-byte header and the 256 two-byte keys. A key is used directly as a
  // byte offset from here, so key 16 means the third 8-byte subheader.
  const int64_t subHeaders = aStart + 6 + 512;
  bool keyZeroUsed = false;
  for (int high = 0; high < 256; ++high) {
    const uint16_t key = keys[high];
    // Subheader 0 holds the one-byte codes; it is read once.
    if (key == 0) {
      // Rows without a subheader of their own also carry key 0. Without this test their codes
      // would be filled with the glyphs of the one-byte codes again.
      if (keyZeroUsed) continue;
      keyZeroUsed = true;
    }
    SeekInside(aStream, subHeaders + key, 8, "format 2 subheader");
    const uint16_t firstCode = ReadUInt16BE(aStream);
    const uint16_t entryCount = ReadUInt16BE(aStream);
    const int16_t idDelta = ReadInt16BE(aStream);
    const uint16_t idRangeOffset = ReadUInt16BE(aStream);
    // Entries past low byte 255 would belong to no code of this row.
    const int count = firstCode > 255 ? 0 : std::min<int>(entryCount, 256 - firstCode);
    if (count == 0) continue;
    // idRangeOffset counts from its own position in the file, which is 6 bytes into the subheader.
    // TFormat2MappingGroups::Write computes the matching value.
    SeekInside(aStream, subHeaders + key + 6 + idRangeOffset, 2 * int64_t(count), "format 2 glyph run");
    aOut.Visit(count);
    for (int k = 0; k < count; ++k) {
      const uint16_t entry = ReadUInt16BE(aStream);
      // A zero entry means that the code has no glyph. It is tested before idDelta is added, since
      // the sum would otherwise turn it into a real glyph index.
      if (entry == 0) continue;
      aOut.Add(high * 256 + firstCode + k, (entry + idDelta) & 0xFFFF);
    }
  }
}

// Reads the four parallel segment arrays in full, then expands the segments one after another. The
// search fields are compared with the expected values for a warning but play no part in finding
// the glyphs.
void ReadFormat4(TStream& aStream, int64_t aStart, TMappingCollector& aOut, uint32_t& aLanguage) {
  ReadUInt16BE(aStream);  // length: wrong in many fonts whose subtable passes 64 KB
  aLanguage = ReadUInt16BE(aStream);
  const uint16_t segCountX2 = ReadUInt16BE(aStream);
  const uint16_t searchRange = ReadUInt16BE(aStream);
  const uint16_t entrySelector = ReadUInt16BE(aStream);
  const uint16_t rangeShift = ReadUInt16BE(aStream);
  if (segCountX2 < 2) RaiseFontException("Cmap Format 4 NumberOfSegments=0 !");
  const int segCount = segCountX2 / 2;
  const TBinarySearchHeader expected = CalcBinarySearchHeader(segCount, 2);
  if (searchRange != expected.searchRange)
    TWarningCollector::AddFmt("Integrity: Cmap SubtableFormat4 SearchRange not correct (%d should be %d).",
                              {int64_t(searchRange), int64_t(expected.searchRange)});
  if (entrySelector != expected.entrySelector)
    TWarningCollector::AddFmt("Integrity: Cmap SubtableFormat4 EntrySelector not correct (%d should be %d).",
                              {int64_t(entrySelector), int64_t(expected.entrySelector)});
  if (rangeShift != expected.rangeShift)
    TWarningCollector::AddFmt("Integrity: Cmap SubtableFormat4 RangeShift not correct (%d should be %d).",
                              {int64_t(rangeShift), int64_t(expected.rangeShift)});
  // A single segment is the closing one, which the loop below leaves out as well, so there is
  // nothing to map.
  if (segCount == 1) return;

  // Four arrays of two-byte values plus the pad word make 8 bytes per segment and 2 more. The
  // check comes before the vectors are allocated and filled.
  aStream.CheckRemaining(8 * int64_t(segCount) + 2);
  std::vector<uint16_t> endCode(segCount), startCode(segCount), idRangeOffset(segCount);
  std::vector<int16_t> idDelta(segCount);
  for (uint16_t& v : endCode) v = ReadUInt16BE(aStream);
  const uint16_t reservedPad = ReadUInt16BE(aStream);
  if (reservedPad != 0)
    TWarningCollector::AddFmt("[cmap encoding format 4] ReservedPad in cmap should be 0 but is %d", {int64_t(reservedPad)});
  for (uint16_t& v : startCode) v = ReadUInt16BE(aStream);
  for (int16_t& v : idDelta) v = ReadInt16BE(aStream);
  for (uint16_t& v : idRangeOffset) v = ReadUInt16BE(aStream);
  // Start of the idRangeOffset array: 14 bytes of header, 2 of padding and three arrays of 2 bytes
  // per segment lie before it. The glyph offsets below count from the segment's own element in
  // this array.
  const int64_t rangeOffsets = aStart + 16 + 6 * int64_t(segCount);

  // The last segment ends the table, whatever it holds.
  for (int i = 0; i + 1 < segCount; ++i) {
    const int32_t first = startCode[i];
    const int32_t last = endCode[i];
    if (last < first) continue;
    aOut.Visit(last - first + 1);
    if (idRangeOffset[i] == 0) {
      // The sum is taken modulo 65536, so a negative delta works: code 65 with delta -55 gives
      // glyph 10.
      for (int32_t c = first; c <= last; ++c) aOut.Add(c, (c + idDelta[i]) & 0xFFFF);
      continue;
    }
    // The codes of a segment have consecutive entries, so one seek and one size check cover the
    // whole range, and the loop can read straight on.
    SeekInside(aStream, rangeOffsets + 2 * i + idRangeOffset[i], 2 * int64_t(last - first + 1), "format 4 glyphIdArray entry");
    for (int32_t c = first; c <= last; ++c) {
      const int32_t v = ReadUInt16BE(aStream);
      // Entry 0 stays glyph 0 whatever the delta is. Unlike in ReadFormat2, such a code is still
      // passed on as a mapping to glyph 0.
      aOut.Add(c, v == 0 || idDelta[i] == 0 ? v : (v + idDelta[i]) & 0xFFFF);
    }
  }
}

// One dense run of glyphs starting at firstCode. Apart from the test for 0, the length field is
// not used; entryCount decides how much is read.
void ReadFormat6(TStream& aStream, TMappingCollector& aOut, uint32_t& aLanguage) {
  const uint16_t length = ReadUInt16BE(aStream);
  aLanguage = ReadUInt16BE(aStream);
  const uint16_t firstCode = ReadUInt16BE(aStream);
  const uint16_t entryCount = ReadUInt16BE(aStream);
  if (length == 0) return;
  aStream.CheckRemaining(2 * int64_t(entryCount));
  aOut.Visit(entryCount);
  for (int k = 0; k < entryCount; ++k) aOut.Add(firstCode + k, ReadUInt16BE(aStream));
}

// Both formats have the same layout and differ in the meaning of the glyph field. For the group
// 100-102 with glyph 5, format 12 yields glyphs 5, 6, 7 and format 13 yields 5 three times.
void ReadFormat12Or13(TStream& aStream, uint16_t aFormat, TMappingCollector& aOut, uint32_t& aLanguage) {
  ReadUInt16BE(aStream);  // reserved
  ReadUInt32BE(aStream);  // length
  aLanguage = ReadUInt32BE(aStream);
  const uint32_t numGroups = ReadUInt32BE(aStream);
  aStream.CheckRemaining(12 * int64_t(numGroups));
  for (uint32_t g = 0; g < numGroups; ++g) {
    // The unsigned 32-bit fields are widened to 64 bits, so neither the range size nor glyph + (c
    // - first) can overflow. Add then rejects glyph indexes above 0xFFFF.
    const int64_t first = ReadUInt32BE(aStream);
    const int64_t last = ReadUInt32BE(aStream);
    const int64_t glyph = ReadUInt32BE(aStream);
    // A bad group is skipped with a warning and the following groups are still read. This also
    // guarantees a positive count for Visit.
    if (first > 0x10FFFF || last > 0x10FFFF || last < first) {
      TWarningCollector::AddFmt("[cmap encoding format %d] invalid character range %d-%d.",
                                {int64_t(aFormat), first, last});
      continue;
    }
    aOut.Visit(last - first + 1);
    for (int64_t c = first; c <= last; ++c) aOut.Add(c, aFormat == 12 ? glyph + (c - first) : glyph);
  }
}

// ---- writing -------------------------------------------------------------

void WriteFormat0(TStream& aStream, const std::vector<TCharacterToGlyphIndexMapping>& aMappings, uint32_t aLanguage) {
  WriteUInt16BE(aStream, 262);
  WriteUInt16BE(aStream, aLanguage);
  std::array<uint8_t, 256> glyphs{};
  for (const auto& m : aMappings)
    if (m.Character <= 255 && m.GlyphIndex <= 255) glyphs[m.Character] = static_cast<uint8_t>(m.GlyphIndex);
  aStream.WriteBuffer(glyphs.data(), 256);
}

// Writes the segments that fit in 64 KB, followed by the closing segment. Format4DroppedMappings
// repeats the same steps to tell what is lost, so a change to the selection here has to be made
// there too.
void WriteFormat4(TStream& aStream, const std::vector<TCharacterToGlyphIndexMapping>& aMappings, uint32_t aLanguage) {
  const std::vector<TCharacterToGlyphIndexMapping> bmp = UpTo(aMappings, 0xFFFF);
  std::vector<TCmapFormat4Segment> segments = CmapFormat4Segments(bmp);
  // Cutting from the end means that the highest codes are lost first. It must happen before
  // segCount is taken, because the header, the arrays and the offsets all depend on that number.
  segments.resize(CmapFormat4FittingSegments(segments));
  const int64_t segCount = static_cast<int64_t>(segments.size()) + 1;
  const TBinarySearchHeader header = CalcBinarySearchHeader(segCount, 2);
  WriteUInt16BE(aStream, CmapFormat4Size(segments));
  WriteUInt16BE(aStream, aLanguage);
  WriteUInt16BE(aStream, 2 * segCount);
  WriteUInt16BE(aStream, header.searchRange);
  WriteUInt16BE(aStream, header.entrySelector);
  WriteUInt16BE(aStream, header.rangeShift);
  for (const auto& s : segments) WriteUInt16BE(aStream, s.EndCode);
  // The closing segment covers code 0xFFFF alone. Its delta of 1, written further down, gives
  // (0xFFFF + 1) & 0xFFFF = 0, the missing glyph.
  WriteUInt16BE(aStream, 0xFFFF);
  WriteUInt16BE(aStream, 0);  // reservedPad
  for (const auto& s : segments) WriteUInt16BE(aStream, s.StartCode);
  WriteUInt16BE(aStream, 0xFFFF);
  for (const auto& s : segments)
    WriteUInt16BE(aStream, s.Delta ? (bmp[s.First].GlyphIndex - s.StartCode) & 0xFFFF : 0);
  WriteUInt16BE(aStream, 1);
  // Counts the glyph entries that belong to earlier segments, so that the offset of the next one
  // can step over them.
  int64_t entries = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].Delta) {
      WriteUInt16BE(aStream, 0);
      continue;
    }
    // The offset counts from this very field: first over the rest of the offset array, then over
    // earlier entries. With segCount 3, i = 1 and 5 entries before it, that is 2 * (3 - 1 + 5) =
    // 14 bytes.
    WriteUInt16BE(aStream, 2 * (segCount - static_cast<int64_t>(i) + entries));
    entries += segments[i].Entries();
  }
  WriteUInt16BE(aStream, 0);
  // The order must be that of the offset loop above. That loop adds nothing for delta segments, so
  // the layout holds only while Entries() is 0 for them.
  for (const auto& s : segments)
    for (int32_t k = 0; k < s.Entries(); ++k) WriteUInt16BE(aStream, bmp[s.First + k].GlyphIndex);
}

// Writes one dense array from the lowest to the highest code up to 255; higher codes are left out.
// Codes 65 and 68 give first 65, count 4 and length 18, with glyph 0 for 66 and 67.
void WriteFormat6(TStream& aStream, const std::vector<TCharacterToGlyphIndexMapping>& aMappings, uint32_t aLanguage) {
  const std::vector<TCharacterToGlyphIndexMapping> low = UpTo(aMappings, 255);
  const int32_t first = low.empty() ? 0 : low.front().Character;
  // Without any code the subtable still gets one entry, code 0 with glyph 0, so low.front() and
  // low.back() are not touched on an empty vector.
  const int32_t count = low.empty() ? 1 : low.back().Character - first + 1;
  WriteUInt16BE(aStream, 10 + 2 * count);
  WriteUInt16BE(aStream, aLanguage);
  WriteUInt16BE(aStream, first);
  WriteUInt16BE(aStream, count);
  std::vector<uint16_t> glyphs(static_cast<size_t>(count), 0);
  for (const auto& m : low) glyphs[static_cast<size_t>(m.Character - first)] = m.GlyphIndex;
  for (uint16_t g : glyphs) WriteUInt16BE(aStream, g);
}

// Merges neighbouring mappings into groups before writing, since the length and the number of
// groups come first. The mappings must be sorted with unique codes, as a new one is compared with
// the last group alone.
void WriteFormat12Or13(TStream& aStream, uint16_t aFormat, const std::vector<TCharacterToGlyphIndexMapping>& aMappings,
                       uint32_t aLanguage) {
  struct TGroup {
    int64_t First, Last, Glyph;
  };
  std::vector<TGroup> groups;
  for (const auto& m : aMappings) {
    if (!groups.empty()) {
      TGroup& g = groups.back();
      // The glyph that would extend the group. For format 12, a group 65-66 starting at glyph 10
      // needs 10 + 1 + 1 = 12 for code 67; for format 13 the glyph must stay the same.
      const int64_t nextGlyph = aFormat == 12 ? g.Glyph + (g.Last - g.First) + 1 : g.Glyph;
      if (m.Character == g.Last + 1 && m.GlyphIndex == nextGlyph) {
        g.Last = m.Character;
        continue;
      }
    }
    groups.push_back({m.Character, m.Character, m.GlyphIndex});
  }
  WriteUInt16BE(aStream, 0);
  WriteUInt32BE(aStream, 16 + 12 * static_cast<int64_t>(groups.size()));
  WriteUInt32BE(aStream, aLanguage);
  WriteUInt32BE(aStream, static_cast<int64_t>(groups.size()));
  for (const TGroup& g : groups) {
    WriteUInt32BE(aStream, g.First);
    WriteUInt32BE(aStream, g.Last);
    WriteUInt32BE(aStream, g.Glyph);
  }
}

bool Continues(const TCharacterToGlyphIndexMapping& a, const TCharacterToGlyphIndexMapping& b) {
  return b.Character == a.Character + 1 && b.GlyphIndex == a.GlyphIndex + 1;
}

}  // namespace

// ---- format 4 segments -------------------------------------------------

std::vector<TCmapFormat4Segment> CmapFormat4Segments(const std::vector<TCharacterToGlyphIndexMapping>& aMappings) {
  const int32_t n = static_cast<int32_t>(aMappings.size());
  // The last mapping of the delta run (next code, next glyph) and of the
  // stretch of consecutive codes that start at each mapping.
  std::vector<int32_t> runEnd(static_cast<size_t>(n)), stretchEnd(static_cast<size_t>(n));
  // Going backwards lets an element take over the end already found for its successor, so both
  // arrays are filled in one pass.
  for (int32_t i = n - 1; i >= 0; --i) {
    const bool last = i + 1 == n;
    runEnd[i] = !last && Continues(aMappings[i], aMappings[i + 1]) ? runEnd[i + 1] : i;
    stretchEnd[i] = !last && aMappings[i + 1].Character == aMappings[i].Character + 1 ? stretchEnd[i + 1] : i;
  }
  // A run never takes code 0xFFFF along unless it is alone.
  auto run = [&](int32_t aStart) {
    int32_t end = runEnd[aStart];
    if (end > aStart && aMappings[end].Character == 0xFFFF) --end;
    return end;
  };

  std::vector<TCmapFormat4Segment> segments;
  for (int32_t s = 0; s < n;) {
    // Code 0xFFFF alone is left to the final segment.
    if (aMappings[s].Character == 0xFFFF) break;
    TCmapFormat4Segment segment;
    segment.First = s;
    const int32_t j = run(s);
    // A delta segment is taken when the run has at least 4 codes or no consecutive code follows
    // it. Codes 65, 66, 67 with glyphs 10, 11, 20 fail both tests: the run is 2 long and 67
    // follows, so all three go into one listed segment.
    if (j - s + 1 >= 4 || j == n - 1 || aMappings[j + 1].Character != aMappings[j].Character + 1) {
      segment.Last = j;
    } else {
      segment.Delta = false;
      const int32_t k = stretchEnd[s];
      segment.Last = k;
      // Splitting out a delta run can add two segments, itself and one for the rest, which is 16
      // bytes. Nine listed glyphs take 18, so from that length on the split pays.
      if (k - s + 1 > 9) {
        // A long delta run inside the stretch starts a segment of its own.
        for (int32_t p = s; p <= k;) {
          const int32_t q = run(p);
          if (q - p + 1 >= 9) {
            // This cannot leave the segment empty: the run at s itself has fewer than 4 codes, so
            // p has moved past s by the time a run of 9 is found. The next round starts at p and
            // makes it a delta segment.
            segment.Last = p - 1;
            break;
          }
          p = q + 1;
        }
      }
    }
    segment.StartCode = aMappings[s].Character;
    segment.EndCode = aMappings[segment.Last].Character;
    // Only EndCode is pulled back; Last still includes the mapping of 0xFFFF, so the loop moves
    // past it and code 0xFFFF is covered once, by the closing segment.
    if (segment.EndCode == 0xFFFF && segment.StartCode != 0xFFFF) segment.EndCode = 0xFFFE;
    segments.push_back(segment);
    s = segment.Last + 1;
  }
  return segments;
}

int64_t CmapFormat4Size(const std::vector<TCmapFormat4Segment>& aSegments) {
  // 14 bytes of header, 2 of padding and 8 for the closing segment, which is not part of
  // aSegments.
  int64_t size = 16 + 8;
  for (const auto& s : aSegments) size += 8 + 2 * int64_t(s.Entries());
  return size;
}

// Returns how many leading segments fit, adding up sizes as CmapFormat4Size does. For segments
// without listed glyphs the limit is 8188, since 24 + 8 * 8188 = 65528 and one more would pass
// 65535.
size_t CmapFormat4FittingSegments(const std::vector<TCmapFormat4Segment>& aSegments) {
  int64_t size = 16 + 8;
  for (size_t i = 0; i < aSegments.size(); ++i) {
    size += 8 + 2 * int64_t(aSegments[i].Entries());
    if (size > kMaxFormat4Bytes) return i;
  }
  return aSegments.size();
}

// ---- format 2 ------------------------------------------------------------

TFormat2MappingGroups::TFormat2MappingGroups(const std::vector<TCharacterToGlyphIndexMapping>& aMappings,
                                             uint32_t aLanguage)
    : TheSubTableLanguage(aLanguage) {
  for (const auto& m : aMappings) {
    if (m.Character < 0 || m.Character > 0xFFFF) continue;
    // The high byte selects the row and the low byte the place in it. FirstCode is set by the
    // first mapping of a row and not lowered later, so aMappings must be in ascending order.
    TFormat2MappingGroup& g = Groups[m.Character >> 8];
    const int32_t low = m.Character & 0xFF;
    if (g.Count == 0) {
      g.FirstCode = low;
      g.LastCode = low;
    } else {
      g.LastCode = std::max(g.LastCode, low);
    }
    ++g.Count;
    g.Glyphs[low] = m.GlyphIndex;
  }
  for (TFormat2MappingGroup& g : Groups)
    if (g.Count > 0) g.Count = g.LastCode - g.FirstCode + 1;
  Share();
}

// Tells whether the run of row aJ equals a part of the run of row aK, starting aOffset entries in,
// up to one constant delta. Glyphs 20, 21, 0 match 10, 11, 0 with delta 10, because a zero must
// meet a zero. Share keeps aOffset + j.Count within k.Count.
bool TFormat2MappingGroups::Matches(int aJ, int aK, int aOffset, int16_t& aDelta) const {
  const TFormat2MappingGroup& j = Groups[aJ];
  const TFormat2MappingGroup& k = Groups[aK];
  aDelta = static_cast<int16_t>(j.Glyphs[j.FirstCode] - k.Glyphs[k.FirstCode + aOffset]);
  for (int t = 0; t < j.Count; ++t) {
    const uint16_t a = k.Glyphs[k.FirstCode + aOffset + t];
    const uint16_t b = j.Glyphs[j.FirstCode + t];
    if (a == 0 ? b != 0 : b != ((a + aDelta) & 0xFFFF)) return false;
  }
  return true;
}

// Lets a row reuse the glyph run of a lower row with at least as many codes. Row 0 has no lower
// row and so keeps its own run.
void TFormat2MappingGroups::Share() {
  for (int n = 1; n <= 255; ++n) {
    for (int j = 255; j >= 0; --j) {
      TFormat2MappingGroup& gj = Groups[j];
      // A row that others point to must keep its own run. Together with the test on gk.Shared
      // below, this prevents chains: a source is itself not shared.
      if (gj.Count != n || gj.IsSource) continue;
      for (int k = 0; k < j && !gj.Shared; ++k) {
        TFormat2MappingGroup& gk = Groups[k];
        if (gk.Shared || gk.Count < n) continue;
        const int lastOffset = std::max(0, gk.Count - n - 2);
        for (int o = 0; o <= lastOffset; ++o) {
          int16_t delta = 0;
          if (!Matches(j, k, o, delta)) continue;
          gj.Shared = true;
          gj.SourceGroup = k;
          gj.SourceStart = gk.FirstCode + o;
          gj.IdDelta = delta;
          gk.IsSource = true;
          break;
        }
      }
    }
  }
}

// Expects the format field to be written already at aSubTableStart, with the stream just behind
// it. Layout is settled first, then keys, subheaders and glyph runs are written in row order.
void TFormat2MappingGroups::Write(TStream& aStream, int64_t aSubTableStart) {
  // Which rows get a subheader (row 0 always: it holds the one-byte codes).
  std::array<int, 256> subHeader{};
  int numSubHeaders = 0;
  for (int j = 0; j < 256; ++j) subHeader[j] = j == 0 || Groups[j].Count > 0 ? numSubHeaders++ : -1;
  int64_t run = 0;
  for (int j = 0; j < 256; ++j) {
    if (subHeader[j] < 0 || Groups[j].Shared) continue;
    // Byte position of the row's run within the glyph array. Rows are taken in the same order,
    // with the same ones skipped, as in the loop that writes the glyphs.
    Groups[j].RangeOffsetBase = static_cast<int32_t>(run);
    run += 2 * int64_t(Groups[j].Count);
  }
  // Needs the positions of the sources, which are final after the loop above as sources own their
  // runs. A source at 100 with FirstCode 0x40 and SourceStart 0x43 gives 100 + 2 * 3 = 106.
  for (TFormat2MappingGroup& g : Groups)
    if (g.Shared) g.RangeOffsetBase = Groups[g.SourceGroup].RangeOffsetBase + 2 * (g.SourceStart - Groups[g.SourceGroup].FirstCode);

  WriteUInt16BE(aStream, 0);  // length, patched below
  WriteUInt16BE(aStream, TheSubTableLanguage);
  // A row without a subheader gets key 0, the same as row 0, whose subheader is number 0.
  // ReadFormat2 tells them apart by reading key 0 once.
  for (int j = 0; j < 256; ++j) WriteUInt16BE(aStream, subHeader[j] < 0 ? 0 : 8 * subHeader[j]);
  for (int j = 0; j < 256; ++j) {
    if (subHeader[j] < 0) continue;
    const TFormat2MappingGroup& g = Groups[j];
    WriteUInt16BE(aStream, g.FirstCode);
    WriteUInt16BE(aStream, g.Count);
    WriteInt16BE(aStream, g.IdDelta);
    // Distance from this field to the run: the field lies 6 bytes into its subheader, and the
    // glyphs start after the last one. For subheader 1 of 3 and position 0 that is 8 * 2 - 6 = 10.
    WriteUInt16BE(aStream, g.RangeOffsetBase + 8 * (numSubHeaders - subHeader[j]) - 6);
  }
  for (int j = 0; j < 256; ++j) {
    if (subHeader[j] < 0 || Groups[j].Shared) continue;
    for (int t = 0; t < Groups[j].Count; ++t) WriteUInt16BE(aStream, Groups[j].Glyphs[Groups[j].FirstCode + t]);
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(aSubTableStart + 2);
  WriteUInt16BE(aStream, end - aSubTableStart);
  // The stream must be left at the end again, or whatever is written next would overwrite the
  // keys.
  aStream.SetPosition(end);
}

// ---- TCmapEncodingSubTable: reading and writing ------------------------

void TCmapEncodingSubTable::LoadFromStream(TStream& aStream, uint32_t aInitialNumGlyphs) {
  // A subtable read on its own gets a fresh budget, twice the limit per subtable, so here the
  // limit in the collector is reached first for character codes.
  int64_t budget = 2 * kMaxCodesPerSubTable;
  ReadSubTable(aStream, aInitialNumGlyphs, budget);
}

// Reads from the format field at the current position. Results are gathered in locals and stored
// after the switch, so an exception leaves the members as they were, though aBudget may already
// have been reduced.
void TCmapEncodingSubTable::ReadSubTable(TStream& aStream, uint32_t aInitialNumGlyphs, int64_t& aBudget) {
  const int64_t start = aStream.Position();
  uint16_t format = ReadUInt16BE(aStream);
  // Starting from the present value keeps the language for format 14 and for unsupported formats,
  // where nothing is read into it.
  uint32_t language = FSubTableLanguage;
  TMappingCollector mappings(format, aInitialNumGlyphs, aBudget);
  TUnicodeVariationSequences sequences;
  switch (format) {
    case 0: ReadFormat0(aStream, mappings, language); break;
    case 2: ReadFormat2(aStream, start, mappings, language); break;
    case 4: ReadFormat4(aStream, start, mappings, language); break;
    case 6: ReadFormat6(aStream, mappings, language); break;
    case 12:
    case 13: ReadFormat12Or13(aStream, format, mappings, language); break;
    case 14:
      ReadCmapFormat14(aStream, start, sequences);
      aBudget -= sequences.Count();
      if (aBudget < 0) throw EReadException("cmap: too many variation sequences");
      break;
    default:
      TWarningCollector::AddFmt("Unsupported cmap encoding format: Format %d", {int64_t(format)});
      // An unknown format becomes an empty format 4 subtable, which SaveToStream accepts. The
      // collector keeps its own copy of the number that was read.
      format = 4;
      break;
  }
  mappings.ReportDropped();
  FSubTableFormat = format;
  FSubTableLanguage = language;
  CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList = std::move(mappings.Mappings);
  // Sequences are added to those already present, whereas the mappings above are replaced.
  fUnicodeVariationSequences.Items.insert(fUnicodeVariationSequences.Items.end(), sequences.Items.begin(),
                                          sequences.Items.end());
}

void TCmapEncodingSubTable::SaveToStream(TStream& aStream) const {
  switch (FSubTableFormat) {
    case 0: case 2: case 4: case 6: case 12: case 13: case 14: break;
    default:
      RaiseFontExceptionFmt("Unsupported cmap encoding format: Format %d Version %d",
                            {int64_t(FSubTableFormat), int64_t(FSubTableLanguage)});
  }
  // Written aside: every length field counts from the `format` field to the
  // end of the subtable, and nothing partial reaches aStream.
  TMemoryStream subTable;
  WriteUInt16BE(subTable, FSubTableFormat);
  const std::vector<TCharacterToGlyphIndexMapping> mappings = FirstMappingsByCode(CharacterToGlyphIndexMappings);
  switch (FSubTableFormat) {
    case 0: WriteFormat0(subTable, mappings, FSubTableLanguage); break;
    case 2: TFormat2MappingGroups(mappings, FSubTableLanguage).Write(subTable, 0); break;
    case 4: WriteFormat4(subTable, mappings, FSubTableLanguage); break;
    case 6: WriteFormat6(subTable, mappings, FSubTableLanguage); break;
    case 12:
    case 13: WriteFormat12Or13(subTable, FSubTableFormat, mappings, FSubTableLanguage); break;
    case 14: WriteCmapFormat14(subTable, 0, fUnicodeVariationSequences); break;
  }
  subTable.SaveToStream(aStream);
}

// Copies by saving and reading back, so the target receives what the source's format can hold:
// from a format 0 source, codes above 255 do not arrive. If saving raises an exception, this
// object is unchanged.
void TCmapEncodingSubTable::Assign(const TCmapEncodingSubTable& aSource) {
  if (&aSource == this) return;
  TMemoryStream bytes;
  aSource.SaveToStream(bytes);
  bytes.SetPosition(0);
  TCmapEncodingSubTable copy;
  // Set before loading because ReadSubTable keeps this value for format 14, whose bytes do not
  // deliver a language to it.
  copy.FSubTableLanguage = aSource.FSubTableLanguage;
  // The 0 switches off the check against the number of glyphs, so no mapping is dropped for lying
  // beyond the font's glyphs.
  copy.LoadFromStream(bytes, 0);
  FSubTableFormat = copy.FSubTableFormat;
  FSubTableLanguage = copy.FSubTableLanguage;
  CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList =
      std::move(copy.CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList);
  fUnicodeVariationSequences.Items = std::move(copy.fUnicodeVariationSequences.Items);
}

// Lists what WriteFormat4 would leave out: the mappings from the first segment that no longer
// fits, then the codes above 0xFFFF. Both parts are ascending, so the lowest lost code comes
// first.
std::vector<TCharacterToGlyphIndexMapping> TCmapEncodingSubTable::Format4DroppedMappings() const {
  const std::vector<TCharacterToGlyphIndexMapping> mappings = FirstMappingsByCode(CharacterToGlyphIndexMappings);
  const std::vector<TCharacterToGlyphIndexMapping> bmp = UpTo(mappings, 0xFFFF);
  const std::vector<TCmapFormat4Segment> segments = CmapFormat4Segments(bmp);
  std::vector<TCharacterToGlyphIndexMapping> dropped;
  const size_t fitting = CmapFormat4FittingSegments(segments);
  if (fitting < segments.size())
    for (int32_t i = segments[fitting].First; i < static_cast<int32_t>(bmp.size()); ++i)
      if (bmp[i].Character != 0xFFFF) dropped.push_back(bmp[i]);
  // bmp is a prefix of mappings, so its size is the index of the first code above 0xFFFF.
  dropped.insert(dropped.end(), mappings.begin() + static_cast<std::ptrdiff_t>(bmp.size()), mappings.end());
  return dropped;
}

int32_t TCmapEncodingSubTable::Format4FirstDroppedCode() const {
  const std::vector<TCharacterToGlyphIndexMapping> dropped = Format4DroppedMappings();
  // Negative codes were removed beforehand, so -1 cannot be mistaken for a dropped code.
  return dropped.empty() ? -1 : dropped.front().Character;
}

// The size with all segments counted, before any are cut. It can therefore exceed 65535, unlike
// the length that WriteFormat4 writes.
int64_t TCmapEncodingSubTable::Format4ByteSize() const {
  return CmapFormat4Size(CmapFormat4Segments(UpTo(FirstMappingsByCode(CharacterToGlyphIndexMappings), 0xFFFF)));
}

}  // namespace vc
