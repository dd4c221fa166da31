// Glyph variations of Inter: reading every glyph's record into headers (with
// inference of untouched points), and preparing and writing them all again
// with one shared tuple list. The same run times fontTools doing the same
// work (bench/peers/gvar_peer.py) and reports the ratios and the sizes:
//   fonttools_ratio  fontTools' time / ours (higher is better for us)
//   written_bytes    our records plus shared tuples
//   fonttools_bytes  fontTools' records plus shared tuples
//   original_bytes   the font's own records plus shared tuples

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "../tests/variation/tuple_variations_fixture.h"

namespace {

using vc::testing::TGvarWalk;
using vc::testing::TOracleGlyph;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TInter {
  std::vector<TOracleGlyph> Glyphs;
  std::unique_ptr<TGvarWalk> Walk;
  std::map<std::string, double> Peer;
};

const TInter* Inter() {
  static const TInter* inter = [] {
    if (!std::filesystem::exists(kInter)) return static_cast<TInter*>(nullptr);
    auto* t = new TInter;
    const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
    t->Glyphs = vc::testing::ParseGvarDump(dump.Output);
    t->Walk = std::make_unique<TGvarWalk>(kInter);
    const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/gvar_peer.py", {kInter, "3"});
    for (const std::string& line : peer.Lines()) {
      const auto f = vc::testing::SplitFields(line, ' ');
      if (f.size() == 2) t->Peer[f[0]] = std::stod(f[1]);
    }
    return t;
  }();
  return inter;
}

void BM_ReadInterGlyphVariations(benchmark::State& state) {
  const TInter* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int64_t headers = 0;
  for (auto _ : state) {
    const auto lists = inter->Walk->ReadAll(inter->Glyphs);
    headers = 0;
    for (const auto& l : lists) headers += l->Count();
    benchmark::DoNotOptimize(headers);
  }
  state.counters["glyphs"] = double(inter->Glyphs.size());
  state.counters["headers"] = double(headers);
  // fontTools' seconds times iterations over our elapsed seconds.
  if (inter->Peer.count("read_seconds"))
    state.counters["fonttools_ratio"] =
        benchmark::Counter(inter->Peer.at("read_seconds"), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadInterGlyphVariations)->Unit(benchmark::kMillisecond);

void BM_WriteInterGlyphVariations(benchmark::State& state) {
  const TInter* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  auto lists = inter->Walk->ReadAll(inter->Glyphs);
  int64_t bytes = 0;
  for (auto _ : state) {
    vc::TVarTuples shared;
    bytes = 0;
    for (auto& l : lists) {
      vc::TMemoryStream out;
      l->SaveToStream(out, shared);
      bytes += out.Size();
    }
    bytes += int64_t(shared.Count()) * inter->Walk->AxisCount * 2;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["written_bytes"] = double(bytes);
  if (inter->Peer.count("write_seconds")) {
    state.counters["fonttools_ratio"] =
        benchmark::Counter(inter->Peer.at("write_seconds"), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fonttools_bytes"] = inter->Peer.at("write_bytes");
    state.counters["original_bytes"] = inter->Peer.at("original_bytes");
  }
}
BENCHMARK(BM_WriteInterGlyphVariations)->Unit(benchmark::kMillisecond);

}  // namespace
