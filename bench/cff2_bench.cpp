// Writing the variable CFF2 table of Inter.var: the font imported and
// exported once with CFF outlines (untimed, so the working copy is
// prepared: components decomposed, curves cubic, interpolators made), then
// TTableCFF2::SaveToStream into memory timed, subroutinising included.
// fontTools compiling the same table (bench/peers/fonttools_cff2_compile.py:
// decompiled untimed, compile() timed once per process) is the peer; each
// iteration runs it and one of ours, the order switching from iteration to
// iteration. Counters: charstrings_before / charstrings_after (the
// CharStrings bytes around the subroutiniser), table_bytes, the medians and
// per-pair ratios of bench_paired_runs.h (wall_s, cpu_s, peer_wall_s,
// ratio_wall, ...), fonttools_recompile_s and ratio_recompile (fontTools
// encoding every charstring program again).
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
  vc::bench::TPairs pairs;
  std::vector<double> recompile;
  double peerBytes = 0;
  for (auto _ : state)
    pairs.Add(
        [&] {
          return vc::bench::TimeOnce([&] {
            vc::TMemoryStream out;
            p->Table->SaveToStream(out);
            bytes = out.Size();
          });
        },
        [&](vc::bench::TSeconds& aSeconds) {
          const std::map<std::string, double> figures = RunPeerOnce(p->Path);
          if (!figures.count("compile_seconds") || !figures.count("recompile_seconds")) return false;
          aSeconds = {figures.at("compile_seconds"), figures.at("compile_cpu_seconds")};
          recompile.push_back(figures.at("recompile_seconds"));
          peerBytes = figures.at("compile_bytes");
          return true;
        });
  std::filesystem::remove(p->Path);
  state.counters["table_bytes"] = double(bytes);
  state.counters["charstrings_before"] = double(p->Before);
  state.counters["charstrings_after"] = double(p->After);
  pairs.Report(state);
  if (pairs.PeerFailed()) {
    state.SkipWithError("the fontTools peer failed");
    return;
  }
  state.counters["fonttools_bytes"] = peerBytes;
  state.counters["fonttools_recompile_s"] = vc::bench::Median(recompile);
  vc::bench::PutRatios(state, "ratio_recompile", pairs.Ours.Wall, recompile);
}
BENCHMARK(BM_SaveInterCFF2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
