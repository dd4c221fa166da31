// The font validation worker over whole imported fonts (DejaVu Sans, 6,000
// glyphs; Noto Sans CJK JP, 65,535 glyphs): the report alone, a second run
// served from the per-glyph cache, and a run with repairs, each on a fresh
// import. Prints seconds per run (wall and CPU). The peer, in the same run
// and alternating with ours, is FontForge's validate() over the same font
// (bench/peers/ff_validate.py, its validate call timed alone), with the
// median of the per-round ratios. Aims: the cached run under 5 % of the first; the
// first within the peer's time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_peer_process.h"
#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_reference_data.h"
#include "dialogs/problem_report_generator_thread_unit.h"
#include "dialogs/problem_report_unit.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

std::unique_ptr<vc::TTrueTypeFontManager> Import(const std::string& aPath) {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), aPath);
  return doc;
}

struct TTimed {
  double Wall = 0, Cpu = 0;
  int32_t Nodes = 0;
};

// One run of the worker with the wizard's default boxes.
TTimed Validate(vc::TTrueTypeFontManager& aDoc, bool aFix) {
  vc::TRecurReportList report;
  TTimed t;
  const double wall = vc::bench::WallSeconds(), cpu = vc::bench::CpuSeconds();
  {
    vc::TProblemReportGeneratorThreadEx worker(aDoc, report);
    vc::TProblemReportBuilder& b = worker.ProblemReportBuilder();
    b.TestIntersectingComponents = b.TestOffCurveExtremeCoordinates = b.TestRedundantPoints = false;
    b.TestDuplicateKnots = b.TestIntersectingContours = false;
    b.FixValidations = aFix;
    worker.Run();
  }
  t.Wall = vc::bench::WallSeconds() - wall;
  t.Cpu = vc::bench::CpuSeconds() - cpu;
  t.Nodes = report.Count();
  return t;
}

double PeerSeconds(const std::string& aPath) {
  const std::string command =
      "/usr/bin/python3 " + std::string(VC_SOURCE_DIR) + "/bench/peers/ff_validate.py '" + aPath + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  char line[256];
  while (fgets(line, sizeof line, pipe)) std::sscanf(line, "seconds %lf", &seconds);
  pclose(pipe);
  return seconds;
}

void Run(benchmark::State& state, const std::string& aPath, int aRounds) {
  vc::bench::EnsureReferenceData("vc-validation-bench");
  vc::TGarbageCollector::SetActive(false);
  std::vector<double> first, firstCpu, cached, repair, peer;
  int32_t glyphs = 0;
  for (auto _ : state) {
    for (int round = 0; round < aRounds; ++round) {
      // The order switches from round to round.
      const bool oursFirst = vc::bench::OursFirstInPair(size_t(round));
      const auto runPeer = [&] {
        const double p = PeerSeconds(aPath);
        if (p >= 0) peer.push_back(p);
      };
      if (!oursFirst) runPeer();
      {
        auto doc = Import(aPath);
        glyphs = doc->FontContainer().Count();
        const TTimed a = Validate(*doc, false);
        first.push_back(a.Wall);
        firstCpu.push_back(a.Cpu);
        cached.push_back(Validate(*doc, false).Wall);
      }
      {
        auto doc = Import(aPath);
        repair.push_back(Validate(*doc, true).Wall);
      }
      std::printf("%s round %d: report %.2f s (CPU %.2f s), cached %.3f s, with repairs %.2f s\n", aPath.c_str(),
                  round + 1, first.back(), firstCpu.back(), cached.back(), repair.back());
      std::fflush(stdout);
      if (oursFirst) runPeer();
    }
  }
  using vc::bench::Median;
  std::printf("%s, %d glyphs: report %.2f s (CPU %.2f s), cached %.3f s (%.1f %% of the first, aim under 5 %%), "
              "with repairs %.2f s\n",
              aPath.c_str(), glyphs, Median(first), Median(firstCpu), Median(cached),
              100 * Median(cached) / Median(first), Median(repair));
  // The median of the per-round ratios; rounds alternate ours and the peer.
  const double ratio = Median(vc::bench::PairRatios(first, peer));
  if (!peer.empty())
    std::printf("  peer fontforge validate(): %.2f s; ratio ours/peer %.2f, the median of the rounds' (aim at most 1); "
                "load %.1f\n",
                Median(peer), ratio, vc::bench::LoadAverage());
  state.counters["report_s"] = Median(first);
  state.counters["cached_s"] = Median(cached);
  state.counters["repair_s"] = Median(repair);
  if (!peer.empty()) {
    state.counters["peer_s"] = Median(peer);
    state.counters["ratio"] = ratio;
  }
}

void BM_ValidateDejaVuSans(benchmark::State& state) {
  Run(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 3);
}
void BM_ValidateNotoSansCJK(benchmark::State& state) {
  Run(state, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1);
}

BENCHMARK(BM_ValidateDejaVuSans)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ValidateNotoSansCJK)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
