// Composite recipes: building the anchor-based set from the Unicode
// database (what the first complete-composites command waits for), the
// very first build in this process, and loading and saving a recipe file of
// 2,000 recipes. BM_PythonAnchorSetPeer reports the same build done by
// Python's unicodedata (bench/peers/anchor_recipes.py, median of 20 builds
// in one process) as counters; BM_AnchorSetAgainstPython pairs the two
// sides fairly (fresh and warm runs, alternating, per-round ratios).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_paired_runs.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "tools/common_composites_unit.h"

namespace {

const vc::TUnicodeNames& Names() {
  static const vc::TUnicodeNames* names = [] {
    auto* n = new vc::TUnicodeNames();
    n->LoadFromFile("/usr/share/unicode/UnicodeData.txt");
    return n;
  }();
  return *names;
}

const vc::TUnicodeScripts& Scripts() {
  static const vc::TUnicodeScripts* scripts = [] {
    auto* s = new vc::TUnicodeScripts();
    s->LoadFromFile("/usr/share/unicode/Scripts.txt");
    return s;
  }();
  return *scripts;
}

// The first build in the process, as a user meets it (caches cold).
void BM_AnchorSetFirstBuild(benchmark::State& state) {
  const vc::TUnicodeNames& names = Names();
  const vc::TUnicodeScripts& scripts = Scripts();
  static double firstMs = -1;
  static int32_t count = 0;
  if (firstMs < 0) {
    const double t = vc::bench::WallSeconds();
    vc::TCommonCompositesInstance2 set(&names, &scripts);
    firstMs = (vc::bench::WallSeconds() - t) * 1000;
    count = set.Count();
  }
  for (auto _ : state) benchmark::DoNotOptimize(firstMs);
  state.counters["first_ms"] = firstMs;
  state.counters["recipes"] = count;
}
BENCHMARK(BM_AnchorSetFirstBuild)->Iterations(1);

void BM_AnchorSetBuild(benchmark::State& state) {
  const vc::TUnicodeNames& names = Names();
  const vc::TUnicodeScripts& scripts = Scripts();
  for (auto _ : state) {
    vc::TCommonCompositesInstance2 set(&names, &scripts);
    benchmark::DoNotOptimize(set.Count());
  }
}
BENCHMARK(BM_AnchorSetBuild)->Unit(benchmark::kMillisecond);

void BM_PythonAnchorSetPeer(benchmark::State& state) {
  static double wallMs = -1, cpuMs = -1;
  if (wallMs < 0) {
    const std::string cmd =
        "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) + "/bench/peers/anchor_recipes.py' 20";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      int n = 0;
      if (std::fscanf(p, "%lf %lf %d", &wallMs, &cpuMs, &n) != 3) wallMs = cpuMs = 0;
      pclose(p);
    }
  }
  if (wallMs <= 0) {
    state.SkipWithError("the Python peer did not run");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(wallMs);
  state.counters["peer_wall_ms"] = wallMs;
  state.counters["peer_cpu_ms"] = cpuMs;
}
BENCHMARK(BM_PythonAnchorSetPeer)->Iterations(1);

// Our build beside Python's in rounds of bench_paired_runs.h: a fresh
// process of each side (its first build, the Unicode files read untimed)
// and warm builds, the order switching from round to round.
void BM_AnchorSetAgainstPython(benchmark::State& state) {
  vc::bench::TPairedRuns runs("^BM_AnchorSetAgainstPython(/|$)", [] {
    const vc::TUnicodeNames& names = Names();
    const vc::TUnicodeScripts& scripts = Scripts();
    int32_t count = 0;
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      vc::TCommonCompositesInstance2 set(&names, &scripts);
      count = set.Count();
    });
    benchmark::DoNotOptimize(count);
    return s;
  });
  const std::vector<std::string> peer = vc::bench::PeerScript("anchor_recipes.py", {"3", "--times"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  runs.Report(state);
}
BENCHMARK(BM_AnchorSetAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(5);

// A recipe file of 2,000 recipes with members, positions and rules.
class TRecipeFile {
public:
  TRecipeFile() {
    fFolder = (std::filesystem::temp_directory_path() / "vc-bench-recipes-XXXXXX").string();
    if (!mkdtemp(fFolder.data())) fFolder.clear();
    vc::TCommonCompositesInstance list;
    for (int32_t i = 0; i < 2000; ++i) {
      auto c = std::make_unique<vc::TCommonComposite>(&list);
      c->SetCodePoint(0xC0 + i);
      auto base = std::make_unique<vc::TCommonCompositeMember>();
      base->SetObjectId("base");
      base->AddGlyphMapping(0x41 + i % 26);
      base->GlyphNames().push_back("A");
      base->SetUseMetrics(true);
      c->Add(std::move(base));
      auto mark = std::make_unique<vc::TCommonCompositeMember>();
      mark->SetObjectId("mark");
      mark->AddGlyphMapping(0x300 + i % 0x70);
      mark->GlyphNames().push_back("gravecomb.case");
      mark->SetBase("base");
      mark->SetPos("Auto");
      mark->SetYPos(static_cast<int16_t>(i % 300));
      c->Add(std::move(mark));
      auto rule = std::make_unique<vc::TCommonCompositeAlignHorizontal>();
      rule->SourceMember = "base";
      rule->SourceMemberType = vc::TAlignmentMemberType::amtCompositeGlyphMember;
      rule->SourcePosition = vc::TAlignmentPosition::apCenter;
      rule->DestMember = "mark";
      rule->DestMemberType = vc::TAlignmentMemberType::amtCompositeGlyphMember;
      rule->DestPosition = vc::TAlignmentPosition::apCenter;
      rule->DestOffsetType = vc::TAlignmentOffsetType::aotPercentage;
      rule->DestOffset = 0.125;
      c->AddAlignment(std::move(rule));
      list.Add(std::move(c));
    }
    fPath = fFolder + "/CompositeData.xml";
    list.SaveToFile(fPath);
  }
  ~TRecipeFile() {
    std::error_code ec;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ec);
  }
  const std::string& Path() const { return fPath; }
  const std::string& Folder() const { return fFolder; }

private:
  std::string fFolder, fPath;
};

const TRecipeFile& RecipeFile() {
  static const TRecipeFile file;
  return file;
}

void BM_LoadRecipeFile2000(benchmark::State& state) {
  const std::string& path = RecipeFile().Path();
  for (auto _ : state) {
    vc::TCommonCompositesInstance list;
    list.LoadFromFile(path);
    benchmark::DoNotOptimize(list.Count());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadRecipeFile2000)->Unit(benchmark::kMillisecond);

void BM_SaveRecipeFile2000(benchmark::State& state) {
  vc::TCommonCompositesInstance list;
  list.LoadFromFile(RecipeFile().Path());
  const std::string out = RecipeFile().Folder() + "/saved.xml";
  for (auto _ : state) list.SaveToFile(out);
}
BENCHMARK(BM_SaveRecipeFile2000)->Unit(benchmark::kMillisecond);

}  // namespace
