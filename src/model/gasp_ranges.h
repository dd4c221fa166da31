#pragma once
// The font's `gasp` ranges (TGaspRanges): per range the largest size in
// pixels per em it covers (0xFFFF for every larger size) and the
// rasterisation it asks for (1 grid-fit, 2 grey-scale, 4 symmetric
// grid-fit, 8 symmetric smoothing). The limits of the first ten ranges can
// vary per master: they are the masters' gasp metrics gsp0 .. gsp9.
//
// Stream form (project files): int32 version (1), int32 count, then per
// range the limit and the behaviour as big-endian uint16; integers
// little-endian. Reading checks the count against the stream first.

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TVariationMetrics;

class TGaspRanges : public TObjectEx {
public:
  // The number of ranges the masters' gasp metrics carry.
  static constexpr int kMetricRanges = 10;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TGaspRange& Items(int aIndex) const;
  TGaspRange& operator[](int aIndex) const { return Items(aIndex); }
  void Clear() { fItems.clear(); }
  void Delete(int aIndex);

  // Appends a range (Index 0, not selected) and returns it.
  TGaspRange* AddGaspRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior);
  // Clears, then copies the limit and behaviour of every range of aSource.
  void Assign(const TGaspRanges& aSource);
  void ClearSelection();
  // The ranges of a new font of weight class aWeight: up to 9 (below 400),
  // 8 (400 to 699) or 7 (700 and above) pixels grey-scale, up to 17
  // grid-fitted, then every size with all four behaviours.
  void Generate(int32_t aWeight);
  // Index := the position in the list.
  void RebuildIds();
  // Sorts by limit; ranges of the same limit keep their order.
  void SortRangesByLimit();
  // The limits of the first ten ranges from the metrics' gsp0 .. gsp9.
  void ProcessMetrics(const TVariationMetrics& aMetrics);
  // The reverse: gsp0 .. gsp9 from the limits of the first ten ranges.
  void UpdateMetrics(TVariationMetrics& aMetrics) const;

  // Replaces the ranges with those of the stream. Raises EReadException,
  // with the ranges unchanged, for a negative count or one the stream does
  // not hold.
  void LoadFromStream(TStream& aStream);
  // Version 1, the count, the ranges. A limit outside 0 .. 0xFFFF is
  // written clamped (0xFFFF already means every larger size); a behaviour
  // outside 0 .. 0xFFFF raises EWriteException and nothing is written.
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TGaspRange>> fItems;
};

}  // namespace vc
