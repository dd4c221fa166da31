/*
 * Holds the vertical metrics list and leaves range checks, counting and the binary form to the
 * long_metrics helpers. The file form carries no counts, so both must be set before loading;
 * saving works out the long-record count again and keeps it.
 */
#include "tables/table_vmtx.h"

#include "tables/table_hmtx.h"

namespace vc {

TTableVmtx::TTableVmtx(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("vmtx"), "TTableVmtx"); }

// The index is checked while still signed, before the cast could turn -1 into a huge position.
// aAccessor names the public method in the error.
TVmtxMetrics& TTableVmtx::Entry(int aIndex, const char* aAccessor) {
  long_metrics::CheckIndex(aIndex, VmtxMetricsList.size(), aAccessor);
  return VmtxMetricsList[static_cast<size_t>(aIndex)];
}

const TVmtxMetrics& TTableVmtx::Entry(int aIndex, const char* aAccessor) const {
  long_metrics::CheckIndex(aIndex, VmtxMetricsList.size(), aAccessor);
  return VmtxMetricsList[static_cast<size_t>(aIndex)];
}

void TTableVmtx::AddVerticalMetrics(int64_t aTopSideBearing, int64_t aAdvanceHeight) {
  const char* accessor = "AddVerticalMetrics";
  TVmtxMetrics entry;
  // Both values are checked before the entry joins the list, so a bad one appends nothing.
  entry.advanceHeight = long_metrics::CheckedAdvance(aAdvanceHeight, accessor);
  entry.topSideBearing = long_metrics::CheckedBearing(aTopSideBearing, accessor);
  VmtxMetricsList.push_back(entry);
}

int32_t TTableVmtx::GetVerticalMetricsTopSide(int aIndex) const {
  return Entry(aIndex, "GetVerticalMetricsTopSide").topSideBearing;
}

void TTableVmtx::SetVerticalMetricsTopSide(int aIndex, int64_t aValue) {
  const char* accessor = "SetVerticalMetricsTopSide";
  // The right side is evaluated first, so a bad value is reported before a bad index; either way
  // nothing is stored.
  Entry(aIndex, accessor).topSideBearing = long_metrics::CheckedBearing(aValue, accessor);
}

int32_t TTableVmtx::GetVerticalMetricsHeight(int aIndex) const {
  return Entry(aIndex, "GetVerticalMetricsHeight").advanceHeight;
}

void TTableVmtx::SetVerticalMetricsHeight(int aIndex, int64_t aValue) {
  const char* accessor = "SetVerticalMetricsHeight";
  Entry(aIndex, accessor).advanceHeight = long_metrics::CheckedAdvance(aValue, accessor);
}

uint16_t TTableVmtx::LongRecordCount() const {
  return long_metrics::Count(VmtxMetricsList, true, "vmtx table with more than 65535 entries");
}

void TTableVmtx::UpdateNumberOfVMetrics() { fNumOfLongVerMetrics = LongRecordCount(); }

void TTableVmtx::LoadFromStream(TStream& aStream) {
  // Without a long record there is no advance height for the glyphs to take. Zero for both counts
  // is let through.
  if (fNumOfLongVerMetrics == 0 && fNumGlyphs > 0) {
    Clear();
    RaiseFontException("vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!");
  }
  VmtxMetricsList = long_metrics::Read<TVmtxMetrics>(aStream, fNumOfLongVerMetrics, fNumGlyphs);
}

void TTableVmtx::SaveToStream(TStream& aStream) const {
  // The member is mutable so that this const method can refresh it; the same count then governs
  // the writing.
  fNumOfLongVerMetrics = LongRecordCount();
  long_metrics::Write(aStream, VmtxMetricsList, fNumOfLongVerMetrics);
}

}  // namespace vc
