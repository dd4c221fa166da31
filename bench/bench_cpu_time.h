#pragma once
// CPU time of this process in seconds. The benchmarks that compare with a
// peer program time both sides in CPU time (the peers use Python's
// time.process_time), so that other work on a busy machine does not count.

#include <time.h>

#include <algorithm>
#include <vector>

namespace vc::bench {

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Elapsed (monotonic) seconds, for the time a caller waits on work spread
// over worker threads.
inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times undoing a document's last step and redoing it (wall seconds), then
// undoes it again untimed, so that the next run meets the document as the
// first did.
template <class TDocument>
void TimeUndoRedo(TDocument& aDocument, std::vector<double>& aUndo, std::vector<double>& aRedo) {
  double start = WallSeconds();
  aDocument.PerformUndo(1);
  aUndo.push_back(WallSeconds() - start);
  start = WallSeconds();
  aDocument.PerformRedo(1);
  aRedo.push_back(WallSeconds() - start);
  aDocument.PerformUndo(1);
}

// The middle value (the mean of the two middle ones of an even count); 0
// for none.
inline double Median(std::vector<double> aValues) {
  if (aValues.empty()) return 0;
  std::sort(aValues.begin(), aValues.end());
  const size_t half = aValues.size() / 2;
  return aValues.size() % 2 ? aValues[half] : (aValues[half - 1] + aValues[half]) / 2;
}

}  // namespace vc::bench
