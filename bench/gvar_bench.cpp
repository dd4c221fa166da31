// Glyph variations of Inter: reading every glyph's record into headers (with
// inference of untouched points), and preparing and writing them all again
// with one shared tuple list. Each iteration pairs one run of ours with one
// of fontTools doing the same work (bench/peers/gvar_peer.py, a fresh
// process timing its step itself), the order switching from pair to pair,
// and reports the medians, the ratios and the sizes:
//   wall_s, cpu_s            ours (medians)
//   peer_wall_s, peer_cpu_s  fontTools' (medians)
//   ratio_wall, ratio_cpu    the median of the per-pair ratios of ours to
//                            fontTools' with its range (below 1: faster)
//   written_bytes    our records plus shared tuples
//   fonttools_bytes  fontTools' records plus shared tuples
//   original_bytes   the font's own records plus shared tuples

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "bench_paired_runs.h"
#include "../tests/variation/tuple_variations_fixture.h"

namespace {

using vc::testing::TGvarWalk;
using vc::testing::TOracleGlyph;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TInter {
  std::vector<TOracleGlyph> Glyphs;
  std::unique_ptr<TGvarWalk> Walk;
};

const TInter* Inter() {
  static const TInter* inter = [] {
    if (!std::filesystem::exists(kInter)) return static_cast<TInter*>(nullptr);
    auto* t = new TInter;
    const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
    t->Glyphs = vc::testing::ParseGvarDump(dump.Output);
    t->Walk = std::make_unique<TGvarWalk>(kInter);
    return t;
  }();
  return inter;
}

// Pairs each run of ours (aOnce) with one run of the peer timing its aStep
// ("read", "write"), and reports both (TPairs); aFigures keeps what the
// peer printed last.
template <class F>
void PairWithPeer(benchmark::State& state, const char* aStep, const F& aOnce, std::map<std::string, double>& aFigures) {
  vc::bench::TPairs pairs;
  std::string error;
  for (auto _ : state)
    pairs.Add([&] { return vc::bench::TimeOnce(aOnce); },
              [&](vc::bench::TSeconds& aSeconds) {
                if (!vc::bench::RunPeerFigures(vc::bench::PeerScript("gvar_peer.py", {kInter, "1"}), aFigures, error))
                  return false;
                aSeconds = {aFigures[std::string(aStep) + "_seconds"], aFigures[std::string(aStep) + "_cpu_seconds"]};
                return true;
              });
  if (!error.empty()) std::printf("peer left out: %s\n", error.c_str());
  pairs.Report(state);
}

// FNV-1a over the records, each followed by its size.
constexpr uint64_t kDigestStart = 14695981039346656037ull;
uint64_t Digest(uint64_t aDigest, const std::vector<uint8_t>& aBytes) {
  for (uint8_t b : aBytes) aDigest = (aDigest ^ b) * 1099511628211ull;
  for (int shift = 0; shift < 64; shift += 8) aDigest = (aDigest ^ ((aBytes.size() >> shift) & 0xFF)) * 1099511628211ull;
  return aDigest;
}

// FNV-1a over what reading made of the records: per header its region,
// data size, private point numbers and every delta with its flag.
uint64_t ReadDigest(const std::vector<std::unique_ptr<vc::TTupleVariationHeaders>>& aLists) {
  uint64_t digest = kDigestStart;
  auto mix = [&digest](const void* aData, size_t aSize) {
    const auto* p = static_cast<const uint8_t*>(aData);
    for (size_t k = 0; k < aSize; ++k) digest = (digest ^ p[k]) * 1099511628211ull;
  };
  auto mixTuple = [&mix](const vc::TVarTuple& aTuple) {
    const int32_t n = aTuple.Count();
    mix(&n, sizeof n);
    for (int k = 0; k < n; ++k) {
      const double v = aTuple[k];
      mix(&v, sizeof v);
    }
  };
  for (const auto& l : aLists) {
    const int32_t count = l->Count();
    mix(&count, sizeof count);
    for (int h = 0; h < count; ++h) {
      const vc::TTupleVariationHeader& header = *l->Items(h);
      mixTuple(header.StartTuple());
      mixTuple(header.PeakTuple());
      mixTuple(header.EndTuple());
      const int32_t fields[3] = {header.VariationDataSize(), header.HasPrivatePointNumbers() ? 1 : 0,
                                 header.PrivatePointNumbers().UseAll() ? 1 : 0};
      mix(fields, sizeof fields);
      const auto& numbers = header.PrivatePointNumbers().Items();
      mix(numbers.data(), numbers.size() * sizeof(int32_t));
      const vc::TDeltaList& deltas = header.Deltas();
      for (int k = 0; k < deltas.Count(); ++k) {
        const vc::TVarDelta& d = deltas[k];
        const uint8_t available = d.available ? 1 : 0;
        mix(&available, 1);
        mix(&d.delta.X, sizeof d.delta.X);
        mix(&d.delta.Y, sizeof d.delta.Y);
      }
    }
  }
  return digest;
}

void BM_ReadInterGlyphVariations(benchmark::State& state) {
  const TInter* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int64_t headers = 0;
  std::map<std::string, double> figures;
  PairWithPeer(
      state, "read",
      [&] {
        const auto lists = inter->Walk->ReadAll(inter->Glyphs);
        headers = 0;
        for (const auto& l : lists) headers += l->Count();
        benchmark::DoNotOptimize(headers);
      },
      figures);
  // A digest of what was read: a change of the reader that should keep
  // its results shows here first.
  char label[40];
  std::snprintf(label, sizeof label, "read_digest=%016llx",
                static_cast<unsigned long long>(ReadDigest(inter->Walk->ReadAll(inter->Glyphs))));
  state.SetLabel(label);
  state.counters["glyphs"] = double(inter->Glyphs.size());
  state.counters["headers"] = double(headers);
}
BENCHMARK(BM_ReadInterGlyphVariations)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteInterGlyphVariations(benchmark::State& state) {
  const TInter* inter = Inter();
  if (!inter) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  auto lists = inter->Walk->ReadAll(inter->Glyphs);
  int64_t bytes = 0;
  uint64_t digest = 0;
  std::map<std::string, double> figures;
  PairWithPeer(
      state, "write",
      [&] {
        vc::TVarTuples shared;
        bytes = 0;
        digest = kDigestStart;
        for (auto& l : lists) {
          vc::TMemoryStream out;
          l->SaveToStream(out, shared);
          bytes += out.Size();
          digest = Digest(digest, out.Bytes());
        }
        bytes += int64_t(shared.Count()) * inter->Walk->AxisCount * 2;
        benchmark::DoNotOptimize(bytes);
      },
      figures);
  state.counters["written_bytes"] = double(bytes);
  // A digest of the records' bytes: a change of the writer that should
  // keep its output shows here first.
  char label[40];
  std::snprintf(label, sizeof label, "records_digest=%016llx", static_cast<unsigned long long>(digest));
  state.SetLabel(label);
  if (figures.count("write_bytes")) {
    state.counters["fonttools_bytes"] = figures.at("write_bytes");
    state.counters["original_bytes"] = figures.at("original_bytes");
  }
}
BENCHMARK(BM_WriteInterGlyphVariations)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
