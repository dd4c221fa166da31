// Writing the variable CFF2 table of Inter.var: the font imported and
// exported once with CFF outlines (untimed, so the working copy is
// prepared: components decomposed, curves cubic, interpolators made), then
// TTableCFF2::SaveToStream into memory timed, subroutinising included.
// fontTools compiling the same table (bench/peers/fonttools_cff2_compile.py:
// decompiled untimed, compile() timed once per process) is the peer; each
// iteration runs it and one of ours, the order switching from iteration to
// iteration. Counters: charstrings_before / charstrings_after (the
// CharStrings bytes around the subroutiniser), table_bytes, ms and cpu_ms
// (ours, medians), fonttools_ms and speedup (the median of the per-pair
// ratios of its wall time to ours, with its range; speedup_cpu beside it),
// fonttools_recompile_ms and speedup_recompile (fontTools encoding every
// charstring program again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/cff/cff2_exporter.h"
#include "tables/cff/table_cff2.h"
#include "tables/open_type_importer.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TPrepared {
  std::unique_ptr<vc::TFontContainer> Font;
  vc::TCustomTTFExportOptions Options;
  std::unique_ptr<vc::TOpenTypeExporter> Exporter;
  const vc::TTableCFF2* Table = nullptr;
  int64_t Before = 0, After = 0;
  std::string Path;
};

// One run of the peer: its printed figures by name (none when it failed).
std::map<std::string, double> RunPeerOnce(const std::string& aPath) {
  std::map<std::string, double> figures;
  std::string error;
  vc::bench::RunPeerFigures(vc::bench::PeerScript("fonttools_cff2_compile.py", {aPath, "1"}), figures, error);
  return figures;
}

const TPrepared* Prepared() {
  static const TPrepared* prepared = []() -> TPrepared* {
    if (!std::filesystem::exists(kInter)) return nullptr;
    vc::TGarbageCollector::SetActive(false);
    auto* p = new TPrepared;
    p->Font = std::make_unique<vc::TFontContainer>();
    vc::TOpenTypeImporter importer(p->Font.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kInter);
    p->Options.ExportAsCFF = true;
    p->Options.ExportVar = vc::TExportVar::evVariable;
    p->Options.ExcludeUnusedGlyphs = false;
    p->Options.ExcludeLegacyFontData = true;
    p->Exporter = std::make_unique<vc::TOpenTypeExporter>(*p->Font, p->Options, nullptr);
    vc::TMemoryStream file;
    p->Exporter->ExportToStream(file);
    p->Table = dynamic_cast<const vc::TTableCFF2*>(p->Exporter->FontTables().TableByName(vc::TTag("CFF2")));
    if (!p->Table) return nullptr;
    vc::TCFF2Exporter writer(*p->Table->FontContainer(), p->Table->DefaultMaster());
    vc::TMemoryStream table;
    writer.SaveToStream(table);
    p->Before = writer.CharStringBytesBefore();
    p->After = writer.CharStringBytesAfter();
    p->Path = std::filesystem::temp_directory_path() / "vc-cff2-bench-Inter.otf";
    {
      std::FILE* f = std::fopen(p->Path.c_str(), "wb");
      if (!f) return nullptr;
      std::fwrite(file.Memory(), 1, size_t(file.Size()), f);
      std::fclose(f);
    }
    return p;
  }();
  return prepared;
}

void BM_SaveInterCFF2(benchmark::State& state) {
  const TPrepared* p = Prepared();
  if (!p) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  int64_t bytes = 0;
  std::vector<double> ours, oursCpu, peer, peerCpu, recompile;
  double peerBytes = 0;
  size_t pair = 0;
  for (auto _ : state) {
    const bool oursFirst = vc::bench::OursFirstInPair(pair++);
    const auto runOurs = [&] {
      const double wall = vc::bench::WallSeconds(), cpu = vc::bench::CpuSeconds();
      vc::TMemoryStream out;
      p->Table->SaveToStream(out);
      bytes = out.Size();
      ours.push_back(vc::bench::WallSeconds() - wall);
      oursCpu.push_back(vc::bench::CpuSeconds() - cpu);
      benchmark::DoNotOptimize(bytes);
    };
    if (oursFirst) runOurs();
    const std::map<std::string, double> figures = RunPeerOnce(p->Path);
    if (figures.count("compile_seconds") && figures.count("recompile_seconds")) {
      peer.push_back(figures.at("compile_seconds"));
      peerCpu.push_back(figures.at("compile_cpu_seconds"));
      recompile.push_back(figures.at("recompile_seconds"));
      peerBytes = figures.at("compile_bytes");
    }
    if (!oursFirst) runOurs();
  }
  std::filesystem::remove(p->Path);
  state.counters["table_bytes"] = double(bytes);
  state.counters["charstrings_before"] = double(p->Before);
  state.counters["charstrings_after"] = double(p->After);
  state.counters["ms"] = vc::bench::Median(ours) * 1000;
  state.counters["cpu_ms"] = vc::bench::Median(oursCpu) * 1000;
  state.counters["load1"] = vc::bench::LoadAverage();
  if (peer.size() != ours.size()) {
    state.SkipWithError("the fontTools peer failed");
    return;
  }
  state.counters["fonttools_ms"] = vc::bench::Median(peer) * 1000;
  state.counters["fonttools_bytes"] = peerBytes;
  vc::bench::PutRatios(state, "speedup", peer, ours);
  vc::bench::PutRatios(state, "speedup_cpu", peerCpu, oursCpu);
  state.counters["fonttools_recompile_ms"] = vc::bench::Median(recompile) * 1000;
  vc::bench::PutRatios(state, "speedup_recompile", recompile, ours);
}

BENCHMARK(BM_SaveInterCFF2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
