// Glyph look-up in a font of 65,535 glyphs (Noto Sans CJK JP's glyph order
// and cmap, dumped by fontTools at start): every name and every mapped code
// point per iteration, beside fontTools' getGlyphID and cmap dictionary on
// the same keys in the same run: both sides the median of five passes in
// wall time, in their own process (the look-ups are too short to pair
// process by process; ratio is ours over fontTools'); one glyph edit
// bracket with one listener; and a bracket in which each of a selection's
// glyphs reports a change of its master layers, as the per-glyph
// master-layer actions of the document do (the selection's size is the
// argument).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "platform/process.h"

namespace {

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct TReference {
  std::vector<std::string> GlyphOrder;
  std::vector<std::pair<int64_t, int32_t>> Cmap;
  double NameNs = 0;
  double CmapNs = 0;
  bool Valid = false;
};

// Runs the fontTools script once: the dump and its timings.
TReference RunReference() {
  TReference r;
  std::string folder = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return r;
  const std::string out = folder + "/reference.json";
  const int status = vc::platform::SpawnAndWait(
      {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/fontcontainer_reference.py", cFont, out});
  std::ifstream in(out);
  if (status == 0 && in) {
    const nlohmann::json j = nlohmann::json::parse(in);
    r.GlyphOrder = j["glyphOrder"].get<std::vector<std::string>>();
    for (const auto& p : j["cmap"]) r.Cmap.emplace_back(p[0].get<int64_t>(), p[1].get<int32_t>());
    r.NameNs = j["name_ns"].get<double>();
    r.CmapNs = j["cmap_ns"].get<double>();
    r.Valid = true;
  }
  std::filesystem::remove_all(folder);
  return r;
}

const TReference& Reference() {
  static const TReference r = RunReference();
  return r;
}

vc::TFontContainer& Font() {
  static const std::unique_ptr<vc::TFontContainer> font = [] {
    auto f = std::make_unique<vc::TFontContainer>();
    const TReference& r = Reference();
    f->BeginUpdate();
    f->SetGlyphCount(static_cast<int32_t>(r.GlyphOrder.size()));
    for (size_t i = 0; i < r.GlyphOrder.size(); ++i) f->Items(static_cast<int32_t>(i))->SetName(r.GlyphOrder[i]);
    for (const auto& [cp, gid] : r.Cmap) f->AddCharacter(cp, gid);
    f->EndUpdate(false);
    return f;
  }();
  return *font;
}

// Nanoseconds per look-up, the median of the passes in wall time as the
// reference takes fontTools', and the ratio to fontTools' (below 1: we are
// faster).
void ReportPasses(benchmark::State& state, const std::vector<double>& aPasses, size_t aKeys, double aPeerNs) {
  const double ns = vc::bench::Median(aPasses) * 1e9 / double(aKeys);
  state.counters["ns_per_lookup"] = ns;
  state.counters["fonttools_ns_per_lookup"] = aPeerNs;
  if (aPeerNs > 0) state.counters["ratio"] = ns / aPeerNs;
}

void BM_GlyphIndexByName(benchmark::State& state) {
  if (!Reference().Valid) return state.SkipWithError("the fontTools reference did not run");
  vc::TFontContainer& font = Font();
  const auto& names = Reference().GlyphOrder;
  int64_t wrong = 0;
  std::vector<double> passes;
  for (auto _ : state) {
    const double start = vc::bench::WallSeconds();
    for (size_t i = 0; i < names.size(); ++i) wrong += font.GlyphIndexByName(names[i]) != static_cast<int32_t>(i);
    passes.push_back(vc::bench::WallSeconds() - start);
  }
  if (wrong) state.SkipWithError("a look-up gave another glyph than fontTools");
  ReportPasses(state, passes, names.size(), Reference().NameNs);
}
BENCHMARK(BM_GlyphIndexByName)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GlyphIndexByCodepoint(benchmark::State& state) {
  if (!Reference().Valid) return state.SkipWithError("the fontTools reference did not run");
  vc::TFontContainer& font = Font();
  const auto& cmap = Reference().Cmap;
  int64_t wrong = 0;
  std::vector<double> passes;
  for (auto _ : state) {
    const double start = vc::bench::WallSeconds();
    for (const auto& [cp, gid] : cmap) wrong += font.GlyphIndexByCodepoint(cp) != gid;
    passes.push_back(vc::bench::WallSeconds() - start);
  }
  if (wrong) state.SkipWithError("a look-up gave another glyph than fontTools");
  ReportPasses(state, passes, cmap.size(), Reference().CmapNs);
}
BENCHMARK(BM_GlyphIndexByCodepoint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FontToolsReference(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Reference().Valid);
  if (!Reference().Valid) return state.SkipWithError("the fontTools reference did not run");
  state.counters["name_ns"] = Reference().NameNs * 1e-9;
  state.counters["cmap_ns"] = Reference().CmapNs * 1e-9;
}
BENCHMARK(BM_FontToolsReference)->Iterations(1);

// Counts the events of a cycle.
class TCounter : public vc::IFontContainerEventListener {
public:
  void BeginDispatch(vc::TFontContainerEventManager&) override { ++fEvents; }
  void EndDispatch(vc::TFontContainerEventManager&) override { ++fEvents; }
  void FontChanged(vc::TFontContainerEventManager&, vc::TFontChangeStates) override { ++fEvents; }
  void GlyphsInserted(vc::TFontContainerEventManager&, const vc::TGlyphListEx&) override { ++fEvents; }
  void GlyphsChanged(vc::TFontContainerEventManager&, const vc::TGlyphListEx&) override { ++fEvents; }
  void GlyphsDeleted(vc::TFontContainerEventManager&, const vc::TGlyphListEx&) override { ++fEvents; }
  void GlyphPropertiesChanged(vc::TFontContainerEventManager&, const vc::TGlyphListEx&) override { ++fEvents; }
  void GlyphOutlineSelectionChanged(vc::TFontContainerEventManager&, const vc::TGlyphListEx&) override {
    ++fEvents;
  }
  void GlyphSyncSelection(vc::TFontContainerEventManager&) override { ++fEvents; }
  int64_t fEvents = 0;
};

// Renames one glyph inside a bracket: the end of the bracket re-indexes,
// positions, recomputes linked metrics and dispatches over the whole font.
void BM_OneGlyphEditBracket(benchmark::State& state) {
  if (!Reference().Valid) return state.SkipWithError("the fontTools reference did not run");
  vc::TFontContainer& font = Font();
  auto listener = std::make_shared<TCounter>();
  font.AddListener(listener);
  vc::TGlyphContainer* glyph = font.Items(1000);
  const std::string name = glyph->Name();
  int64_t n = 0;
  for (auto _ : state) {
    font.BeginUpdate();
    glyph->SetName(name + (++n % 2 ? ".x" : ""));
    font.EndUpdate();
  }
  font.BeginUpdate();
  glyph->SetName(name);
  font.EndUpdate();
  font.RemoveListener(listener.get());
  state.counters["events"] = double(listener->fEvents);
}
BENCHMARK(BM_OneGlyphEditBracket)->Unit(benchmark::kMillisecond);

// One bracket over aSelection glyphs, each reporting changed master layers
// (MastersChanged), as adding, deleting or interpolating the master layer of
// every selected glyph does; the figure should follow the font, not the
// font times the selection.
void BM_MastersChangedPerGlyph(benchmark::State& state) {
  if (!Reference().Valid) return state.SkipWithError("the fontTools reference did not run");
  vc::TFontContainer& font = Font();
  const int32_t selection = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    font.BeginUpdate();
    for (int32_t i = 0; i < selection; ++i) {
      font.Items(i * (font.Count() / selection))->Layers()->InvalidateCompatibility();
      font.MastersChanged();
    }
    font.EndUpdate(false);
  }
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_MastersChangedPerGlyph)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
