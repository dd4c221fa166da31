// Building and writing an item variation store from per-glyph advance
// deltas, as the HVAR writer does: Inter's 2548 advances (regions and deltas
// from its own HVAR) and a synthetic font of 20 000 glyphs over 8 regions.
// BM_*_FontTools runs fontTools' OnlineVarStoreBuilder + VarStore.optimize()
// on the same entries, one fresh run paired with each build and save of
// ours in switching order, and reports both sides' medians, wall and CPU,
// the median of the per-pair ratios (bench_paired_runs.h) and both store
// sizes as counters.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_paired_runs.h"
#include "bench_font_tables.h"
#include "fontdata/font_stream_helpers.h"
#include "platform/process.h"
#include "runtime/streams_substream.h"
#include "variation/item_variation_store.h"
#include "variation/item_variation_store_builder.h"

namespace {

using namespace vc;
using vc::bench::TableOffset;


// The regions (one triple per axis) and the per-glyph (region, delta) lists.
struct TEntries {
  // The number of axes in every region, which Save and the peer's entries file need as well.
  int Axes = 0;
  // A region's position here is the number by which the pairs in Glyphs refer to it.
  std::vector<std::unique_ptr<TVariationRegion>> Regions;
  // One list per glyph, in order. Zero deltas are left out, so an empty list stands for a glyph
  // that does not vary and still keeps its place.
  std::vector<std::vector<std::pair<int, int>>> Glyphs;
};

// Inter's advance deltas: its HVAR store and advance-width map.
const TEntries& InterEntries() {
  // Made on the first call and kept, so repeated runs of a benchmark share one parse, and it falls
  // outside their timed loops.
  static const TEntries entries = [] {
    TEntries e;
    TMemoryStream font;
    font.LoadFromFile("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
    uint32_t length = 0;
    const uint32_t hvar = TableOffset(font, "HVAR", length);
    // Skips the table's version. The two offsets read next count from the start of HVAR, hence the
    // hvar + below.
    font.SetPosition(hvar + 4);
    const uint32_t storeOffset = ReadUInt32BE(font), mapOffset = ReadUInt32BE(font);
    TItemVariationStore store;
    // Offsets inside the store count from its own first byte, so it is read through a window that
    // begins there and ends with the table.
    TSubStream window(font, hvar + storeOffset, length - storeOffset);
    store.LoadFromStream(window, 2);
    e.Axes = 2;
    for (int r = 0; r < store.VariationRegionList().Count(); ++r) {
      // The store dies with this lambda, so each region is assigned to an object that the entries
      // own.
      auto region = std::make_unique<TVariationRegion>();
      region->Assign(store.VariationRegionList().Items(r));
      e.Regions.push_back(std::move(region));
    }
    font.SetPosition(hvar + mapOffset);
    const uint8_t format = ReadUInt8(font), entryFormat = ReadUInt8(font);
    const uint32_t count = format == 1 ? ReadUInt32BE(font) : ReadUInt16BE(font);
    // The entry format packs two sizes, each stored less one. With 0x13, size is 2 bytes and
    // innerBits is 4, so a value v of 0x25 picks subtable 2 and row 5.
    const int size = ((entryFormat >> 4) & 3) + 1, innerBits = (entryFormat & 0xF) + 1;
    for (uint32_t g = 0; g < count; ++g) {
      const uint32_t v = ReadUIntN(font, size);
      const auto& subtable = store.ItemVariationDataSubtables().Items(int(v >> innerBits));
      const auto& row = subtable.DeltaSets().Items(int(v & ((1u << innerBits) - 1)));
      e.Glyphs.emplace_back();
      // A row has one column per region of its subtable, not per region of the store, so each
      // column is translated through RegionIndexes.
      for (int c = 0; c < row.Count(); ++c)
        if (row.Get(c) != 0) e.Glyphs.back().emplace_back(subtable.RegionIndexes().Get(c), row.Get(c));
    }
    return e;
  }();
  return entries;
}

// 20 000 glyphs over 8 regions of 3 axes: most glyphs vary over one of a
// few region sets, with mostly small and some wide deltas; a few do not vary.
const TEntries& SyntheticEntries() {
  static const TEntries entries = [] {
    TEntries e;
    e.Axes = 3;
    const double peaks[8][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
                                {0, 0, 1}, {1, 1, 0},  {1, 0, 1}, {-1, 1, 0}};
    for (const auto& p : peaks) {
      auto region = std::make_unique<TVariationRegion>();
      for (double v : p) {
        // The region runs from 0 to its peak on each axis: a peak of 1 gives (0, 1, 1), a peak of
        // -1 gives (-1, -1, 0), and a peak of 0 gives (0, 0, 0), which leaves that axis without
        // influence.
        region->StartTuple().Add(std::min(v, 0.0));
        region->PeakTuple().Add(v);
        region->EndTuple().Add(std::max(v, 0.0));
      }
      e.Regions.push_back(std::move(region));
    }
    const std::vector<std::vector<int>> sets = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}, {0, 1, 2, 3}, {0, 2, 5},
                                                {4}, {0, 1, 4, 6}, {2, 3, 7}};
    // With a fixed seed and plain remainders instead of the library's distributions, every run
    // works on the same entries.
    std::mt19937 random(20000);
    for (int g = 0; g < 20000; ++g) {
      e.Glyphs.emplace_back();
      // About one glyph in twenty keeps the empty list just added.
      if (random() % 20 == 0) continue;
      const auto& set = sets[random() % sets.size()];
      for (int r : set) {
        const int scale = random() % 4 == 0 ? 400 : 60;
        // The remainder is shifted to lie evenly around zero: scale 60 gives 0 to 120 less 60, so
        // -60 to 60. The wide scale gives -400 to 400, more than one signed byte can hold.
        const int delta = int(random() % uint32_t(2 * scale + 1)) - scale;
        if (delta != 0) e.Glyphs.back().emplace_back(r, delta);
      }
    }
    return e;
  }();
  return entries;
}

// Records has one pointer per glyph, in glyph order. They were obtained from entries that Store
// has taken over, so use them only while Store lives.
struct TBuilt {
  std::unique_ptr<TItemVariationStore> Store;
  std::vector<TVarValueRecord*> Records;
};

TBuilt Build(const TEntries& aEntries) {
  TBuilt built;
  built.Store = std::make_unique<TItemVariationStore>();
  // The pairs name regions by position, so the new store receives them in that same order before
  // any entry refers to them.
  for (const auto& region : aEntries.Regions) built.Store->ForceRegion(*region);
  for (const auto& glyph : aEntries.Glyphs) {
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    for (auto [r, d] : glyph) entry->Add(r, d);
    // Taken before the move below, which leaves entry null. The entry object itself stays where it
    // is, so the address remains good.
    built.Records.push_back(&entry->ValueRecord());
    built.Store->CollectVariation(std::move(entry));
  }
  // Runs once every glyph is collected; Save reads the records only after this step.
  built.Store->ProcessCollectedEntries();
  return built;
}

// Writes the store and the glyph-to-row map into memory. The result is the store's size alone; the
// map's size goes to aMapSize.
int64_t Save(const TBuilt& aBuilt, int aAxes, int64_t& aMapSize) {
  TMemoryStream store, map;
  aBuilt.Store->SaveToStream(store, aAxes);
  TDeltaSetIndexMap indexMap;
  for (TVarValueRecord* r : aBuilt.Records) indexMap.Add(r);
  indexMap.SaveToStream(map);
  aMapSize = map.Size();
  return store.Size();
}

void BuildBench(benchmark::State& state, const TEntries& aEntries) {
  int64_t size = 0, mapSize = 0;
  for (auto _ : state) {
    TBuilt built = Build(aEntries);
    state.PauseTiming();
    size = Save(built, aEntries.Axes, mapSize);
    // Freed while the clock is stopped; left to the end of the loop body, the store's destruction
    // would count as build time.
    built.Store.reset();
    state.ResumeTiming();
  }
  state.counters["store_bytes"] = double(size);
  state.counters["map_bytes"] = double(mapSize);
}

void SaveBench(benchmark::State& state, const TEntries& aEntries) {
  // Built once, untimed. Each iteration then saves the same store again, and filling the index map
  // is part of the measured time.
  const TBuilt built = Build(aEntries);
  int64_t mapSize = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Save(built, aEntries.Axes, mapSize));
}

// fontTools on the same entries, beside one timed build and save of ours.
void FontToolsBench(benchmark::State& state, const TEntries& aEntries) {
  // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards.
  std::string folder = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    // The enclosing block closes the file, and so flushes it, before the peer reads it.
    std::ofstream out(folder + "/entries.txt");
    out << "axes " << aEntries.Axes << "\n";
    for (const auto& region : aEntries.Regions) {
      out << "region";
      for (int a = 0; a < aEntries.Axes; ++a)
        out << " " << region->StartTuple().Get(a) << " " << region->PeakTuple().Get(a) << " "
            << region->EndTuple().Get(a);
      out << "\n";
    }
    for (const auto& glyph : aEntries.Glyphs) {
      // The count comes first, then the pairs: (0, -12) and (1, 30) become "glyph 2 0 -12 1 30",
      // and a glyph that does not vary becomes "glyph 0".
      out << "glyph " << glyph.size();
      for (auto [r, d] : glyph) out << " " << r << " " << d;
      out << "\n";
    }
  }
  int64_t ours = 0;
  std::map<std::string, double> figures;
  std::string error;
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          return vc::bench::TimeOnce([&] {
            // Goes out of scope inside the timed call, so freeing the store is counted here,
            // unlike in BuildBench.
            const TBuilt built = Build(aEntries);
            int64_t mapSize = 0;
            ours = Save(built, aEntries.Axes, mapSize);
          });
        },
        [&](vc::bench::TSeconds& aSeconds) {
          if (!vc::bench::RunPeerFigures(vc::bench::PeerScript("item_variation_store_peer.py",
                                                               {folder + "/entries.txt", folder + "/result.txt", "1"}),
                                         figures, error))
            return false;
          // The peer times building and saving apart; their sum matches our single call, which
          // does both.
          aSeconds = {figures["build_seconds"] + figures["save_seconds"],
                      figures["build_cpu_seconds"] + figures["save_cpu_seconds"]};
          return true;
        });
  // There is no return here, so the temporary folder is still removed below.
  if (pairs.PeerFailed()) state.SkipWithError(("the fontTools peer did not run: " + error).c_str());
  pairs.Report(state);
  state.counters["fonttools_bytes"] = figures["store_bytes"];
  // The store without its index map, from the last run.
  state.counters["ours_bytes"] = double(ours);
  std::filesystem::remove_all(folder);
}

void BM_Inter_Build(benchmark::State& state) { BuildBench(state, InterEntries()); }
void BM_Inter_Save(benchmark::State& state) { SaveBench(state, InterEntries()); }
void BM_Inter_FontTools(benchmark::State& state) { FontToolsBench(state, InterEntries()); }
void BM_Synthetic20000_Build(benchmark::State& state) { BuildBench(state, SyntheticEntries()); }
void BM_Synthetic20000_Save(benchmark::State& state) { SaveBench(state, SyntheticEntries()); }
void BM_Synthetic20000_FontTools(benchmark::State& state) { FontToolsBench(state, SyntheticEntries()); }

BENCHMARK(BM_Inter_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inter_Save)->Unit(benchmark::kMillisecond);
// The count is fixed because each iteration also starts a peer process; otherwise the library
// would choose it from the measured time.
BENCHMARK(BM_Inter_FontTools)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Synthetic20000_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Synthetic20000_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Synthetic20000_FontTools)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
