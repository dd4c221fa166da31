/*
 * Keeps an owned list of size limits with their rasterisation flags, and exchanges it with streams
 * and with the per-master metrics. Metrics are matched by list position, so the order of the
 * ranges decides which metric each one gets. Adding and loading keep the order given; sorting and
 * renumbering are separate calls.
 */
#include "model/gasp_ranges.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_serialization.h"
#include "variation/variation_metrics.h"

namespace vc {

TGaspRange& TGaspRanges::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

void TGaspRanges::Delete(int aIndex) {
  // Called only for its bounds check, as erasing at a bad index is undefined. Later ranges move
  // down but keep their old Index.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

TGaspRange* TGaspRanges::AddGaspRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior) {
  auto range = std::make_unique<TGaspRange>();
  range->RangeMaxPPEM = aRangeMaxPPEM;
  range->RangeGaspBehavior = aRangeGaspBehavior;
  fItems.push_back(std::move(range));
  // The pointer survives growth and sorting of the list, as each range has its own allocation, but
  // not the range's removal.
  return fItems.back().get();
}

void TGaspRanges::Assign(const TGaspRanges& aSource) {
  // Clearing first would otherwise empty the source too.
  if (&aSource == this) return;
  Clear();
  for (const auto& range : aSource.fItems) AddGaspRange(range->RangeMaxPPEM, range->RangeGaspBehavior);
}

void TGaspRanges::ClearSelection() {
  for (auto& range : fItems) range->Selected = false;
}

void TGaspRanges::Generate(int32_t aWeight) {
  Clear();
  // The flags add up: 10 is 2 + 8, 5 is 1 + 4 and 15 is all four. Weight 400 gives limits 8, 17
  // and 0xFFFF, already ascending.
  AddGaspRange(aWeight < 400 ? 9 : aWeight >= 700 ? 7 : 8, 10);
  AddGaspRange(17, 5);
  AddGaspRange(0xFFFF, 15);
}

void TGaspRanges::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->Index = static_cast<int32_t>(i);
}

void TGaspRanges::SortRangesByLimit() {
  // Numbers the ranges first, as Index breaks ties. Afterwards Index holds the old positions:
  // limits 17, 8, 17 end as 8, 17, 17 with Index 1, 0, 2.
  RebuildIds();
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return a->RangeMaxPPEM != b->RangeMaxPPEM ? a->RangeMaxPPEM < b->RangeMaxPPEM : a->Index < b->Index;
  });
}

void TGaspRanges::ProcessMetrics(const TVariationMetrics& aMetrics) {
  // Ranges past the tenth keep their limits, and the list is not sorted again.
  const int n = std::min(Count(), kMetricRanges);
  for (int i = 0; i < n; ++i) fItems[static_cast<size_t>(i)]->RangeMaxPPEM = aMetrics.GetGasp(i);
}

void TGaspRanges::UpdateMetrics(TVariationMetrics& aMetrics) const {
  const int n = std::min(Count(), kMetricRanges);
  for (int i = 0; i < n; ++i) aMetrics.SetGasp(i, fItems[static_cast<size_t>(i)]->RangeMaxPPEM);
}

void TGaspRanges::LoadFromStream(TStream& aStream) {
  ReadStreamInteger(aStream);  // version
  const int32_t count = ReadStreamInteger(aStream);
  // A range takes 4 bytes, so 10 bytes left allow at most 2. Dividing avoids an overflowing
  // product.
  if (count < 0 || count > (aStream.GetSize() - aStream.GetPosition()) / 4)
    throw EReadException(SafeFormat("Invalid gasp range count: %d", {count}));
  // Filled aside, so a read that throws midway leaves fItems alone.
  std::vector<std::unique_ptr<TGaspRange>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto range = std::make_unique<TGaspRange>();
    range->RangeMaxPPEM = ReadUInt16BE(aStream);
    range->RangeGaspBehavior = ReadUInt16BE(aStream);
    read.push_back(std::move(range));
  }
  fItems = std::move(read);
}

void TGaspRanges::SaveToStream(TStream& aStream) const {
  for (const auto& range : fItems)
    if (range->RangeGaspBehavior < 0 || range->RangeGaspBehavior > 0xFFFF)
      throw EWriteException(SafeFormat("Invalid gasp behaviour: %d", {range->RangeGaspBehavior}));
  TMemoryStream scratch;
  WriteStreamInteger(scratch, 1);
  WriteStreamInteger(scratch, Count());
  for (const auto& range : fItems) {
    // For example, -5 becomes 0 and 70000 becomes 65535.
    WriteUInt16BE(scratch, std::clamp<int32_t>(range->RangeMaxPPEM, 0, 0xFFFF));
    WriteUInt16BE(scratch, range->RangeGaspBehavior);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

}  // namespace vc
