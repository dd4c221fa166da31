// Kerning previewed at an instance: every pair value of Inter.var (its
// PairPos value records, 0x0044 with VariationIndex tables into GDEF's item
// variation store) read into value sets per master, then asked for its value
// at 100 seeded locations (InstanceNeededEx). BM_Inter_FontTools times
// fontTools' VarStoreInstancer computing the same values at the same
// locations, paired with ours run by run, and reports both sides' medians
// and the median of the per-pair ratios.
//
// The value records are listed by the fontTools peer (bench/peers/
// gposvalues_peer.py dump); each is written back as a ValueRecord with its
// VariationIndex tables and read by ReadValueRecord.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bench_font_tables.h"
#include "bench_paired_runs.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "platform/process.h"
#include "runtime/streams_substream.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace {

using namespace vc;
using vc::bench::TableOffset;

constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr int kLocations = 100;

std::string Peer() { return std::string(VC_SOURCE_DIR) + "/bench/peers/gposvalues_peer.py"; }

std::string TempFolder() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
    if (!mkdtemp(f.data())) throw std::runtime_error("mkdtemp failed");
    return f;
  }();
  return folder;
}

// Inter's axes, default master and GDEF item variation store; the value
// records as ValueRecord bytes.
struct TInter {
  TFontContainer Font;
  std::vector<std::vector<uint8_t>> Records;  // each: the record, then its VariationIndex tables
  std::vector<std::vector<double>> Locations;
  std::string LocationsFile;

  TInter() {
    for (auto [tag, mn, df, mx] : {std::tuple{"wght", 100.0, 400.0, 900.0}, std::tuple{"slnt", -10.0, 0.0, 0.0}}) {
      TVariationAxis* a = Font.VariationAxes().AddVariationAxis(-1);
      a->InitByTag(tag);
      a->minValue = mn;
      a->defaultValue = df;
      a->maxValue = mx;
    }
    Font.VariationAxes().RebuildIds();
    Font.FontMasters().AddDefault();

    TMemoryStream file;
    file.LoadFromFile(kInter);
    uint32_t length = 0;
    const uint32_t gdef = TableOffset(file, "GDEF", length);
    file.SetPosition(gdef + 14);
    const uint32_t storeOffset = ReadUInt32BE(file);
    TSubStream window(file, gdef + storeOffset, length - storeOffset);
    Font.ItemVariationStore().LoadFromStream(window, 2);

    const std::string dump = TempFolder() + "/values.txt";
    if (platform::SpawnAndWait({"/usr/bin/python3", Peer(), "dump", kInter, dump}) != 0)
      throw std::runtime_error("the fontTools peer did not run");
    std::ifstream in(dump);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line.substr(6));
      int fields[4];
      int64_t indexes[4];
      for (int& v : fields) words >> v;
      for (int64_t& v : indexes) words >> v;
      TMemoryStream record;
      for (int v : fields) WriteInt16BE(record, v);
      for (int i = 0; i < 4; ++i) WriteUInt16BE(record, indexes[i] < 0 ? 0 : 16 + 6 * i);
      for (int64_t v : indexes) {
        WriteUInt16BE(record, v < 0 ? 0 : v >> 16);
        WriteUInt16BE(record, v < 0 ? 0 : v & 0xFFFF);
        WriteUInt16BE(record, v < 0 ? 0 : 0x8000);
      }
      Records.push_back(record.Bytes());
    }

    std::mt19937 random(2026);
    std::uniform_real_distribution<double> weight(-1, 1), slant(-1, 0);
    LocationsFile = TempFolder() + "/locations.txt";
    std::ofstream out(LocationsFile);
    for (int i = 0; i < kLocations; ++i) {
      Locations.push_back({weight(random), slant(random)});
      out << Locations.back()[0] << " " << Locations.back()[1] << "\n";
    }
  }

  ~TInter() { std::filesystem::remove_all(TempFolder()); }

  // Every record read into its own value set (format 0x00FF: all four
  // values and all four offsets).
  std::vector<std::unique_ptr<TGPOSValueLayers>> Read() {
    std::vector<std::unique_ptr<TGPOSValueLayers>> sets;
    for (const auto& bytes : Records) {
      TBytesStream stream(bytes);
      auto set = std::make_unique<TGPOSValueLayers>(&Font.FeatureSet());
      set->ReadValueRecord(stream, 0, ValueFormatsFromWord(0x00FF));
      sets.push_back(std::move(set));
    }
    return sets;
  }
};

TInter& Inter() {
  static TInter inter;
  return inter;
}

int64_t AllValuesAt(std::vector<std::unique_ptr<TGPOSValueLayers>>& aSets, const std::vector<double>& aLocation) {
  TLayerInterpolated layer(TVarTuple{aLocation[0], aLocation[1]});
  int64_t sum = 0;
  for (auto& set : aSets) sum += set->InstanceNeededEx(&layer)->Value().XAdvance();
  return sum;
}

void BM_Inter_ReadValueRecords(benchmark::State& state) {
  TInter& inter = Inter();
  for (auto _ : state) benchmark::DoNotOptimize(inter.Read());
  state.counters["values"] = double(inter.Records.size());
  state.counters["masters"] = double(inter.Font.FontMasters().Count());
}

void BM_Inter_InstanceNeededEx(benchmark::State& state) {
  TInter& inter = Inter();
  auto sets = inter.Read();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AllValuesAt(sets, inter.Locations[next]));
    next = (next + 1) % inter.Locations.size();
  }
  state.counters["values"] = double(sets.size());
}

// All 100 locations, ours paired with a fresh fontTools run, the order
// switching from pair to pair (bench_paired_runs.h).
void BM_Inter_FontTools(benchmark::State& state) {
  TInter& inter = Inter();
  auto sets = inter.Read();
  std::string error;
  const auto peer = vc::bench::PeerProcess({"/usr/bin/python3", Peer(), "time", kInter, inter.LocationsFile}, error);
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          return vc::bench::TimeOnce([&] {
            int64_t sum = 0;
            for (const auto& location : inter.Locations) sum += AllValuesAt(sets, location);
            benchmark::DoNotOptimize(sum);
          });
        },
        peer);
  if (pairs.PeerFailed()) {
    state.SkipWithError(("the fontTools peer did not run: " + error).c_str());
    return;
  }
  pairs.Report(state);
}

BENCHMARK(BM_Inter_ReadValueRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inter_InstanceNeededEx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inter_FontTools)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
