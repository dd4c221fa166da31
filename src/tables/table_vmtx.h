#pragma once
// The `vmtx` table: one advance height and top side bearing per glyph, in
// glyph order, for fonts with vertical metrics.
//
// As with `hmtx`, the counts live elsewhere: the long-record count in
// `vhea`, the glyph count in `maxp`. The importer primes both before
// LoadFromStream; the exporter appends one entry per glyph, calls
// UpdateNumberOfVMetrics and copies the count into `vhea`.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/table_base.h"

namespace vc {

class TTableVmtx : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableVmtx with tag <tag>" for
  // any tag but "vmtx".
  explicit TTableVmtx(const TTag& aTag = TTag("vmtx"));

  void Clear() { VmtxMetricsList.clear(); }
  int Count() const { return static_cast<int>(VmtxMetricsList.size()); }

  uint16_t NumGlyphs() const { return fNumGlyphs; }
  void InitializeNumGlyphs(uint16_t aValue) { fNumGlyphs = aValue; }

  // How many entries are stored with their advance; set by the reader,
  // recomputed by UpdateNumberOfVMetrics and by every save.
  uint16_t NumOfLongVerMetrics() const { return fNumOfLongVerMetrics; }
  void SetNumOfLongVerMetrics(uint16_t aValue) { fNumOfLongVerMetrics = aValue; }

  // Appends an entry (top side bearing first). A negative height stores 0;
  // a height above 65535 or a bearing outside -32768 .. 32767 raises
  // FontException "AddVerticalMetrics" and appends nothing.
  void AddVerticalMetrics(int64_t aTopSideBearing, int64_t aAdvanceHeight);

  // Raise FontException named after themselves for an index outside the
  // list, and the setters for a value their field cannot hold; a negative
  // height stores 0.
  int32_t GetVerticalMetricsTopSide(int aIndex) const;
  void SetVerticalMetricsTopSide(int aIndex, int64_t aValue);
  int32_t GetVerticalMetricsHeight(int aIndex) const;
  void SetVerticalMetricsHeight(int aIndex, int64_t aValue);

  // A final run of equal heights is stored once, but never fewer than 2
  // long records when there are two entries or more. Raises FontException
  // when the table holds more than 65535 entries.
  void UpdateNumberOfVMetrics();

  // Reads NumGlyphs entries from the position of aStream. Raises
  // FontException "vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!"
  // (the list is then empty) when there are glyphs but no long records,
  // and EReadException, with the table left as it was, when the stream is
  // too short.
  void LoadFromStream(TStream& aStream) override;
  // Recomputes NumOfLongVerMetrics, then writes at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

  std::vector<TVmtxMetrics> VmtxMetricsList;

private:
  TVmtxMetrics& Entry(int aIndex, const char* aAccessor);
  const TVmtxMetrics& Entry(int aIndex, const char* aAccessor) const;
  uint16_t LongRecordCount() const;

  mutable uint16_t fNumOfLongVerMetrics = 0;
  uint16_t fNumGlyphs = 0;
};

}  // namespace vc
