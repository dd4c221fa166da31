#pragma once
// The `gasp` table: which rasterisation a font asks for up to each size,
// as a list of ranges kept sorted by their upper limit (rangeMaxPPEM).

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"
#include "variation/variation_metrics.h"

namespace vc {

class TTableGasp : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableGasp with tag <tag>" for
  // any tag but "gasp".
  explicit TTableGasp(const TTag& aTag = TTag("gasp"));

  uint16_t Version() const { return FVersion; }
  void SetVersion(uint16_t aValue) { FVersion = aValue; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TGaspRange* Get(int aIndex) const;
  // Takes the range and inserts it before the first range with a greater
  // limit (after every range of an equal one); returns it.
  TGaspRange* Add(std::unique_ptr<TGaspRange> aGaspRange);
  TGaspRange* AddRange(uint16_t aRangeMaxPPEM, uint16_t aRangeGaspBehavior);
  // Raises EListError outside 0 .. Count - 1.
  void Delete(int aIndex);
  // Frees that range; a range the table does not hold is left alone.
  void Remove(const TGaspRange* aGaspRange);
  void Clear() { FList.clear(); }
  // Version 0 with one range: every size grey-scale with symmetric smoothing.
  void SetSingleGrayRange();

  // The limits of the first ten ranges into gsp0 .. gsp9; later ranges are
  // not copied.
  void VariationMetricsImport(TVariationMetrics& aVariationMetrics) const;
  // The limits of the first ten ranges from gsp0 .. gsp9, then the ranges
  // sorted again by limit (stably, as Add places them). Raises
  // EWriteException naming the field, with the ranges unchanged, when a
  // value does not fit 16 unsigned bits.
  void MetricsExport(const TVariationMetrics& aVariationMetrics);

  // Reads version 0 or 1 with its ranges, each placed by Add. Another version
  // is kept with no ranges (not an error). Raises EReadException, with the
  // table unchanged, when the stream ends early.
  void LoadFromStream(TStream& aStream) override;
  // Writes the version (1 in place of 0 when a range uses a symmetric
  // behaviour flag, 4 or 8), the count and the ranges in list order. Raises
  // EWriteException, writing nothing, when a limit or behaviour does not fit
  // 16 bits or there are more than 65,535 ranges.
  void SaveToStream(TStream& aStream) const override;
  // The version SaveToStream writes.
  uint16_t VersionToWrite() const;

private:
  std::vector<std::unique_ptr<TGaspRange>> FList;
  uint16_t FVersion = 0;
};

}  // namespace vc
