/*
 * Converts a list of glyph ids to and from the two binary Coverage forms, a plain id array (format
 * 1) and start/end ranges (format 2). Loading gathers the ids in a local vector and hands them to
 * the list only once the whole read has succeeded. Saving builds the complete table in a
 * TWordBuffer before the target stream is touched, so a value that does not fit raises before any
 * byte is written.
 */
#include "layout/binary/otlf_common_coverage.h"

#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_common_rangelist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

constexpr int64_t kMaxCount = 65535;
constexpr int64_t kMaxExpandedIds = 65536;

// Reads aCount big-endian ids as one block and appends them to aIds.
void ReadIdBlock(TStream& aStream, int64_t aCount, std::vector<GlyphID>& aIds) {
  // The size check comes before the allocation, so a count larger than the stream can back fails
  // without reserving memory for it.
  aStream.CheckRemaining(aCount * 2);
  std::vector<uint8_t> block(static_cast<size_t>(aCount) * 2);
  if (aCount > 0) aStream.ReadBuffer(block.data(), static_cast<int64_t>(block.size()));
  aIds.reserve(aIds.size() + static_cast<size_t>(aCount));
  for (size_t i = 0; i < block.size(); i += 2) aIds.push_back(static_cast<GlyphID>((block[i] << 8) | block[i + 1]));
}

// Works in two passes over the raw records: the first checks and sums the range lengths, the
// second appends the ids. Ranges 5..7 and 10..10 give a total of 4 and the ids 5, 6, 7, 10.
// Overlapping ranges repeat their ids.
void ReadFormat2(TStream& aStream, std::vector<GlyphID>& aIds) {
  const uint16_t rangeCount = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{rangeCount} * 6);
  std::vector<uint8_t> block(static_cast<size_t>(rangeCount) * 6);
  if (rangeCount > 0) aStream.ReadBuffer(block.data(), static_cast<int64_t>(block.size()));
  const auto word = [&](size_t at) { return static_cast<int32_t>((block[at] << 8) | block[at + 1]); };
  int64_t total = 0;
  for (size_t r = 0; r < rangeCount; ++r) {
    const int32_t start = word(r * 6);
    const int32_t end = word(r * 6 + 2);
    if (end < start) continue;
    total += end - start + 1;
    // Tested after each range, so the sum stops growing early. One range 0..65535 gives exactly
    // 65536 and still passes.
    if (total > kMaxExpandedIds)
      throw EReadException(Format("Coverage ranges expand to more than %d glyph ids", {int32_t{kMaxExpandedIds}}));
  }
  aIds.reserve(static_cast<size_t>(total));
  // The counter is wider than 16 bits because a range may end at 65535, which a 16-bit counter
  // could never pass.
  for (size_t r = 0; r < rangeCount; ++r)
    for (int32_t id = word(r * 6); id <= word(r * 6 + 2); ++id) aIds.push_back(static_cast<GlyphID>(id));
}

// Big-endian words stored into a byte buffer sized up front, written to a
// stream in one go.
class TWordBuffer {
public:
  // aWords must cover every later Put, which does not check for room.
  explicit TWordBuffer(size_t aWords) : fBytes(2 * aWords) {}
  // Raises for a value outside 0 to 65,535 as WriteUInt16BE does; nothing
  // reaches the stream then.
  void Put(int64_t aValue) {
    if (aValue < 0 || aValue > 0xFFFF) {
      TMemoryStream unused;
      WriteUInt16BE(unused, aValue);
    }
    fBytes[fAt] = static_cast<uint8_t>(aValue >> 8);
    fBytes[fAt + 1] = static_cast<uint8_t>(aValue);
    fAt += 2;
  }
  void WriteTo(TStream& aStream) const { aStream.WriteBuffer(fBytes.data(), static_cast<int64_t>(fAt)); }

private:
  std::vector<uint8_t> fBytes;
  size_t fAt = 0;
};

void WriteFormat1(TStream& aTarget, const std::vector<GlyphID>& aIds) {
  TWordBuffer words(2 + aIds.size());
  words.Put(1);
  words.Put(static_cast<int64_t>(aIds.size()));
  for (const GlyphID id : aIds) words.Put(id);
  words.WriteTo(aTarget);
}

}  // namespace

void TOpenTypeCoverageTable::LoadFromStream(TStream& aStream) {
  Clear();
  std::vector<GlyphID> read;
  const uint16_t format = ReadUInt16BE(aStream);
  switch (format) {
    case 1:
      ReadIdBlock(aStream, ReadUInt16BE(aStream), read);
      break;
    case 2:
      ReadFormat2(aStream, read);
      break;
    default:
      throw EOTLFTableReaderException("Unsupported Coverage table format");
  }
  fItems.swap(read);
}

void TOpenTypeCoverageTable::LoadFromStreamFormat1(TStream& aStream, bool aStartWithSecondGlyph) {
  int64_t count = ReadUInt16BE(aStream);
  // A count of 3 reads two ids; a count of 0 stays 0.
  if (aStartWithSecondGlyph && count > 0) --count;
  std::vector<GlyphID> read;
  ReadIdBlock(aStream, count, read);
  fItems.insert(fItems.end(), read.begin(), read.end());
}

void TOpenTypeCoverageTable::SaveToStream(TStream& aStream) const {
  const int64_t count = Count();
  // The runs TCoverageRangeList::Assign makes: a new one at every id that
  // does not follow the one before. They are made only for format 2.
  int64_t runCount = count > 0 ? 1 : 0;
  for (size_t i = 1; i < fItems.size(); ++i)
    if (int32_t{fItems[i]} != int32_t{fItems[i - 1]} + 1) ++runCount;
  const bool format1Fits = count <= kMaxCount;
  const bool format2Fits = runCount <= kMaxCount;
  if (!format1Fits && !format2Fits)
    throw EWriteException(Format("Coverage table of %d glyph ids in %d runs fits neither format",
                                 {static_cast<int32_t>(count), static_cast<int32_t>(runCount)}));
  // Both sizes share the 4 header bytes, so 2 * count < 6 * runs reduces to this test. Ids 5, 6,
  // 7, 10 make 2 runs, and 4 < 6 picks format 1; ids 5..7 make one run, and the tie 3 = 3 goes to
  // format 2. An empty list also ends in format 2, with no ranges.
  const bool useFormat1 = format1Fits && (!format2Fits || count < 3 * runCount);
  if (useFormat1) {
    WriteFormat1(aStream, fItems);
    return;
  }
  TCoverageRangeList runs;
  runs.Assign(*this);
  // Sized from the runs counted above, so that count must agree with the ranges Assign makes.
  TWordBuffer words(2 + 3 * static_cast<size_t>(runCount));
  words.Put(2);
  words.Put(runCount);
  for (const TGlyphRangeEntry& run : runs.Items()) {
    words.Put(run.StartGlyph);
    words.Put(run.EndGlyph);
    words.Put(run.Data);
  }
  words.WriteTo(aStream);
}

void TOpenTypeCoverageTable::SaveToStreamFormat1(TStream& aStream) const { WriteFormat1(aStream, fItems); }

void TOpenTypeCoverageTable::AddUnique(GlyphID aId) {
  if (!Contains(aId)) Add(aId);
}

}  // namespace vc
