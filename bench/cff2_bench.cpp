// Writing the variable CFF2 table of Inter.var: the font imported and
// exported once with CFF outlines (untimed, so the working copy is
// prepared: components decomposed, curves cubic, interpolators made), then
// TTableCFF2::SaveToStream into memory timed, subroutinising included.
// fontTools compiling the same table (bench/peers/fonttools_cff2_compile.py:
// decompiled untimed, compile() timed, median of 3 runs) is the peer.
// Counters: charstrings_before / charstrings_after (the CharStrings bytes
// around the subroutiniser), table_bytes, fonttools_ms and speedup (its
// median wall time over our fastest run), fonttools_recompile_ms and
// speedup_recompile (fontTools encoding every charstring program again).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/cff/cff2_exporter.h"
#include "tables/cff/table_cff2.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TPrepared {
  std::unique_ptr<vc::TFontContainer> Font;
  vc::TCustomTTFExportOptions Options;
  std::unique_ptr<vc::TOpenTypeExporter> Exporter;
  const vc::TTableCFF2* Table = nullptr;
  int64_t Before = 0, After = 0;
  std::map<std::string, double> Peer;
};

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
    const std::string path = std::filesystem::temp_directory_path() / "vc-cff2-bench-Inter.otf";
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return nullptr;
      std::fwrite(file.Memory(), 1, size_t(file.Size()), f);
      std::fclose(f);
    }
    const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_cff2_compile.py",
                                             {path, "3"});
    for (const std::string& line : peer.Lines()) {
      const size_t space = line.find(' ');
      if (space != std::string::npos) p->Peer[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    std::filesystem::remove(path);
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
  double fastest = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vc::TMemoryStream out;
    p->Table->SaveToStream(out);
    bytes = out.Size();
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["table_bytes"] = double(bytes);
  state.counters["charstrings_before"] = double(p->Before);
  state.counters["charstrings_after"] = double(p->After);
  if (p->Peer.count("compile_seconds") && p->Peer.count("compile_bytes")) {
    state.counters["fonttools_ms"] = p->Peer.at("compile_seconds") * 1000;
    state.counters["fonttools_bytes"] = p->Peer.at("compile_bytes");
    state.counters["speedup"] = p->Peer.at("compile_seconds") / fastest;
  }
  if (p->Peer.count("recompile_seconds")) {
    state.counters["fonttools_recompile_ms"] = p->Peer.at("recompile_seconds") * 1000;
    state.counters["speedup_recompile"] = p->Peer.at("recompile_seconds") / fastest;
  }
}
BENCHMARK(BM_SaveInterCFF2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
