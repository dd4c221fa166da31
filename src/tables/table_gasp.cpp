/*
 * Keeps the gasp ranges in ascending order of their upper ppem limit and moves them between the
 * stream, the list and the variation metrics. Adding and loading both insert in sorted position,
 * and MetricsExport sorts again after changing limits. The list owns its ranges; callers get plain
 * pointers that last as long as the range stays in it.
 */
#include "tables/table_gasp.h"

#include <algorithm>

#include "runtime/debug_logging.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Inserts before the first range with a larger limit, so a range with an equal limit lands behind
// those already there: 16 added to 8, 16, 65535 becomes the third item.
void InsertSorted(std::vector<std::unique_ptr<TGaspRange>>& aList, std::unique_ptr<TGaspRange> aRange) {
  const int32_t limit = aRange->RangeMaxPPEM;
  auto at = std::find_if(aList.begin(), aList.end(),
                         [limit](const std::unique_ptr<TGaspRange>& r) { return r->RangeMaxPPEM > limit; });
  aList.insert(at, std::move(aRange));
}

}  // namespace

TTableGasp::TTableGasp(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("gasp"), "TTableGasp"); }

TGaspRange* TTableGasp::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return FList[static_cast<size_t>(aIndex)].get();
}

TGaspRange* TTableGasp::Add(std::unique_ptr<TGaspRange> aGaspRange) {
  if (!aGaspRange) throw EListError("Cannot add a null gasp range");
  TGaspRange* range = aGaspRange.get();
  InsertSorted(FList, std::move(aGaspRange));
  return range;
}

TGaspRange* TTableGasp::AddRange(uint16_t aRangeMaxPPEM, uint16_t aRangeGaspBehavior) {
  auto range = std::make_unique<TGaspRange>();
  range->RangeMaxPPEM = aRangeMaxPPEM;
  range->RangeGaspBehavior = aRangeGaspBehavior;
  return Add(std::move(range));
}

void TTableGasp::Delete(int aIndex) {
  // Called for its bounds check; a bad index raises EListError before erase could see it.
  Get(aIndex);
  FList.erase(FList.begin() + aIndex);
}

// Compares addresses, not values; a pointer that is not in the list removes nothing.
void TTableGasp::Remove(const TGaspRange* aGaspRange) {
  std::erase_if(FList, [aGaspRange](const std::unique_ptr<TGaspRange>& r) { return r.get() == aGaspRange; });
}

void TTableGasp::SetSingleGrayRange() {
  Clear();
  FVersion = 0;
  // Behaviour 10 is above 3, so VersionToWrite yields 1 although FVersion is 0 here.
  AddRange(0xFFFF, 10);
}

void TTableGasp::LoadFromStream(TStream& aStream) {
  const uint16_t version = ReadUInt16BE(aStream);
  std::vector<std::unique_ptr<TGaspRange>> ranges;
  // An unknown version is logged, not raised: the table ends up with that version and no ranges.
  if (version <= 1) {
    const uint16_t numRanges = ReadUInt16BE(aStream);
    aStream.CheckRemaining(int64_t(numRanges) * 4);
    for (uint16_t i = 0; i < numRanges; ++i) {
      auto range = std::make_unique<TGaspRange>();
      range->RangeMaxPPEM = ReadUInt16BE(aStream);
      range->RangeGaspBehavior = ReadUInt16BE(aStream);
      InsertSorted(ranges, std::move(range));
    }
  } else {
    TLogCollector::LogString("Unknown gasp table version (%d)", {int(version)});
  }
  FVersion = version;
  FList = std::move(ranges);
}

void TTableGasp::VariationMetricsImport(TVariationMetrics& aVariationMetrics) const {
  for (int i = 0; i < std::min(Count(), 10); ++i) aVariationMetrics.SetGasp(i, FList[size_t(i)]->RangeMaxPPEM);
}

void TTableGasp::MetricsExport(const TVariationMetrics& aVariationMetrics) {
  const int n = std::min(Count(), 10);
  // Checks all values before the next loop assigns any, so a bad one leaves the ranges unchanged.
  for (int i = 0; i < n; ++i)
    if (!IsUInt16Range(aVariationMetrics.GetGasp(i)))
      throw EWriteException(SafeFormat("gasp gsp%d %d does not fit 16 bits", {i, aVariationMetrics.GetGasp(i)}));
  for (int i = 0; i < n; ++i) FList[size_t(i)]->RangeMaxPPEM = aVariationMetrics.GetGasp(i);
  // New limits can cross each other: 8 and 16 changed to 20 and 16 must swap. Value i belongs to
  // position i before this sort.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const std::unique_ptr<TGaspRange>& a, const std::unique_ptr<TGaspRange>& b) {
                     return a->RangeMaxPPEM < b->RangeMaxPPEM;
                   });
}

// Raises version 0 to 1 when a behaviour exceeds 3, as 3 and 10 together do, but never lowers a
// version: a stored 1 stays 1 even if all behaviours are 3 or less.
uint16_t TTableGasp::VersionToWrite() const {
  if (FVersion != 0) return FVersion;
  const bool symmetric = std::any_of(FList.begin(), FList.end(),
                                     [](const std::unique_ptr<TGaspRange>& r) { return r->RangeGaspBehavior > 3; });
  return symmetric ? 1 : 0;
}

void TTableGasp::SaveToStream(TStream& aStream) const {
  // The range checks below can throw midway; aStream receives the table only once it is complete.
  TMemoryStream scratch;
  WriteUInt16BE(scratch, VersionToWrite());
  if (FList.size() > 0xFFFF) throw EWriteException(SafeFormat("Too many gasp ranges (%d)", {Count()}));
  WriteUInt16BE(scratch, static_cast<int64_t>(FList.size()));
  for (const auto& range : FList) {
    if (!IsUInt16Range(range->RangeMaxPPEM))
      throw EWriteException(SafeFormat("gasp rangeMaxPPEM %d does not fit 16 bits", {range->RangeMaxPPEM}));
    if (!IsUInt16Range(range->RangeGaspBehavior))
      throw EWriteException(
          SafeFormat("gasp rangeGaspBehavior %d does not fit 16 bits", {range->RangeGaspBehavior}));
    WriteUInt16BE(scratch, range->RangeMaxPPEM);
    WriteUInt16BE(scratch, range->RangeGaspBehavior);
  }
  scratch.SaveToStream(aStream);
}

}  // namespace vc
