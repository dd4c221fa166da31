#pragma once
// Pairs of one run of ours and one of a peer's, the order switched from
// pair to pair (the peer first in the even pairs), both timed on the same
// clocks. Report gives what ReportPeer gives (the median, minimum and
// maximum of each side, wall and CPU), with ratio_wall and ratio_cpu the
// median of the per-pair ratios (ours / the peer's) and their range
// (_min, _max), and the machine's load average (load_1min).

#include <cstdlib>

#include "bench_paired_runs.h"

namespace vc::bench {

class TAlternatingPairs {
public:
  // aOurs runs our side once and answers its seconds; aPeer runs the peer
  // once into its argument, false when it failed.
  template <class TOurs, class TPeer>
  bool Pair(size_t aIndex, const TOurs& aOurs, const TPeer& aPeer) {
    TSeconds ours, peer;
    if (aIndex % 2 == 0) {
      if (!aPeer(peer)) return false;
      ours = aOurs();
    } else {
      ours = aOurs();
      if (!aPeer(peer)) return false;
    }
    Ours.Add(ours.Wall, ours.Cpu);
    Peer.Add(peer.Wall, peer.Cpu);
    return true;
  }

  void Report(benchmark::State& state) const {
    ReportPeer(state, Ours, Peer);
    const auto ratios = [&](const std::string& aName, const std::vector<double>& aOurs,
                            const std::vector<double>& aPeer) {
      std::vector<double> r;
      for (size_t i = 0; i < aOurs.size() && i < aPeer.size(); ++i)
        if (aPeer[i] > 0) r.push_back(aOurs[i] / aPeer[i]);
      if (r.empty()) return;
      state.counters[aName] = Median(r);
      state.counters[aName + "_min"] = *std::min_element(r.begin(), r.end());
      state.counters[aName + "_max"] = *std::max_element(r.begin(), r.end());
    };
    ratios("ratio_wall", Ours.Wall, Peer.Wall);
    ratios("ratio_cpu", Ours.Cpu, Peer.Cpu);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
  }

  TTimes Ours, Peer;
};

}  // namespace vc::bench
