#pragma once
// The split schedule of stroke expansion. Adaptive curve offsetting splits
// each curve where one master's geometry needs it, so masters expanded on
// their own end with different point counts. To keep them interpolatable the
// layer stack expands every master twice through one schedule: the collect
// pass records every split parameter per path, segment and side; the union
// of those parameters is then forced on every master in the second pass.
//
// The offsetting finds the schedule through the per-thread current
// schedule: none means plain adaptive offsetting. Expansions on different
// threads never share a schedule.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vc {

// A path (its element index in the layer), a segment of its contour and a
// side of the stroke (+1 or -1).
struct TStrokeScheduleKey {
  int32_t PathIndex = 0;
  int32_t SegmentIndex = 0;
  int32_t Side = 0;
  static TStrokeScheduleKey Make(int32_t aPathIndex, int32_t aSegmentIndex, int32_t aSide) {
    return {aPathIndex, aSegmentIndex, aSide};
  }
  friend bool operator==(const TStrokeScheduleKey&, const TStrokeScheduleKey&) = default;
};

// Equality of all three fields; the hash mixes them with wrap-around
// products (73856093, 19349663, 83492791).
struct TStrokeScheduleKeyComparer {
  bool Equals(const TStrokeScheduleKey& aLeft, const TStrokeScheduleKey& aRight) const { return aLeft == aRight; }
  int32_t GetHashCode(const TStrokeScheduleKey& aValue) const;
  size_t operator()(const TStrokeScheduleKey& aValue) const {
    return static_cast<size_t>(static_cast<uint32_t>(GetHashCode(aValue)));
  }
};

enum class TStrokeScheduleMode : uint8_t { smCollect, smForced };

class TStrokeScheduleContext {
public:
  // Collect mode, path 0, nothing collected or forced.
  TStrokeScheduleContext() = default;

  TStrokeScheduleMode Mode() const { return fMode; }
  void SetMode(TStrokeScheduleMode aMode) { fMode = aMode; }
  // The path whose segments are being offset; set before each path.
  int32_t CurrentPathIndex() const { return fCurrentPathIndex; }
  void SetCurrentPathIndex(int32_t aIndex) { fCurrentPathIndex = aIndex; }

  // In collect mode appends aT (a parameter of the whole segment, 0 at its
  // start, 1 at its end) for the current path, the segment and the side,
  // repeated values too; nothing in forced mode.
  void RecordSplit(int32_t aSegmentIndex, int32_t aSide, double aT);
  // In forced mode the united ascending parameters of the current path, the
  // segment and the side; empty in collect mode or for an unknown key.
  std::vector<double> GetForcedSchedule(int32_t aSegmentIndex, int32_t aSide) const;
  // Replaces the forced schedules by the collected values of every key,
  // sorted, keeping the first and then each value more than aTolerance
  // above the last one kept (NaN dropped). The collected values stay.
  void ComputeUnion(double aTolerance);
  // Forgets the collected values; forced schedules and mode stay.
  void ResetCollect() { fCollected.clear(); }

private:
  using TMap = std::unordered_map<TStrokeScheduleKey, std::vector<double>, TStrokeScheduleKeyComparer>;
  TStrokeScheduleMode fMode = TStrokeScheduleMode::smCollect;
  int32_t fCurrentPathIndex = 0;
  TMap fCollected;
  TMap fForced;
};

// The schedule the curve offsetting of this thread reports to and obeys;
// null (the start value of every thread) for none. Not owned.
TStrokeScheduleContext* CurrentStrokeSchedule();
void SetCurrentStrokeSchedule(TStrokeScheduleContext* aContext);

}  // namespace vc
