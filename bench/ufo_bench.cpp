// Writing sources: a UFO of Noto Sans (the exporter's working copy
// included) and a designspace of Inter.var with its master UFOs, into a
// fresh folder each run, timed with everything they do (copy, naming,
// preparation, every file written and flushed). ufoLib2 saving the same
// UFO (opened and loaded untimed from our output, save() into a new folder
// timed) pairs with each of our runs, the order switching from pair to
// pair; the counters give both medians, wall and CPU, and our speed-up, the
// median of the per-pair ratios with its range: "speedup" in wall time
// (what the user waits), "speedup_cpu" beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "export/designspace_exporter.h"
#include "export/ufo_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "../tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

const char* kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// The feature file is left empty: the feature-file writer comes later.
struct TFeatureWriter {
  TFeatureWriter() {
    vc::SetUFOFeatureWriter([](vc::TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  }
  ~TFeatureWriter() { vc::SetUFOFeatureWriter(nullptr); }
};

void Import(vc::TFontContainer& aFont, const char* aPath) {
  vc::TOpenTypeImporter importer(&aFont);
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
}

std::string BenchFolder(const char* aName) {
  const fs::path folder = fs::temp_directory_path() / aName;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

using vc::bench::Median;

void BM_UFOExport(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  TFeatureWriter features;
  vc::TFontContainer font;
  Import(font, kNoto);
  const std::string folder = BenchFolder("vc-ufo-bench");
  auto exportOnce = [&] {
    fs::remove_all(folder + "/noto.ufo");
    return vc::bench::TimeOnce([&] {
      vc::TUFOExporter exporter;
      exporter.ExportToFolder(font, font.FontMasters().DefaultMaster(), folder + "/noto.ufo");
    });
  };
  // The peer saves what our first run wrote.
  exportOnce();
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(exportOnce, [&](vc::bench::TSeconds& aSeconds) {
      const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/ufolib2_save.py",
                                              {folder + "/noto.ufo", folder + "/peer.ufo"});
      if (run.Status != 0 || run.Output.empty()) return false;
      const size_t space = run.Output.find(' ');
      aSeconds = {std::stod(run.Output.substr(0, space)), std::stod(run.Output.substr(space + 1))};
      return true;
    });
  if (pairs.PeerFailed()) {
    state.SkipWithError("the ufoLib2 peer failed");
    return;
  }
  pairs.Report(state);
  // Our speed-up, in wall time (what the user waits) first.
  vc::bench::PutRatios(state, "speedup", pairs.Peer.Wall, pairs.Ours.Wall);
  vc::bench::PutRatios(state, "speedup_cpu", pairs.Peer.Cpu, pairs.Ours.Cpu);
  state.counters["glyphs"] = font.Count();
  fs::remove_all(folder);
}

void BM_DesignspaceExport(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  TFeatureWriter features;
  vc::TFontContainer font;
  Import(font, kInter);
  const std::string folder = BenchFolder("vc-designspace-bench");
  std::vector<double> ours, oursCpu;
  for (auto _ : state) {
    fs::remove_all(folder + "/masters");
    const double wall = vc::bench::WallSeconds(), cpu = vc::bench::CpuSeconds();
    vc::TDesignSpaceExporter exporter;
    exporter.ExportToFile(font, folder + "/inter.designspace");
    ours.push_back(vc::bench::WallSeconds() - wall);
    oursCpu.push_back(vc::bench::CpuSeconds() - cpu);
  }
  state.counters["wall_s"] = Median(ours);
  state.counters["cpu_s"] = Median(oursCpu);
  state.counters["masters"] = font.FontMasters().Count();
  fs::remove_all(folder);
}

BENCHMARK(BM_UFOExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DesignspaceExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
