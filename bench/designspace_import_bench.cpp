// Reading a designspace: Inter.var saved as a designspace with one UFO per
// master (all masters, the whole glyph set; written untimed by our
// designspace writer once per build folder) read into a new font, every
// source UFO merged as a master. The peer loads the same document with
// designspaceLib and opens every source with ufoLib2 (lazy=False), three
// runs (bench/peers/designspace_open.py). Rounds alternate the peer, our
// import in a fresh process and in this process (bench_paired_runs.h:
// medians and ranges, wall and CPU).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_paired_runs.h"
#include "bench_peer_process.h"
#include "bench_reference_data.h"
#include "export/designspace_exporter.h"
#include "export/ufo_exporter.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/designspace_importer.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

namespace fs = std::filesystem;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// The document and its masters, made once per build folder.
std::string Document() {
  const std::string folder = std::string(VC_BINARY_DIR) + "/designspace_import_bench";
  const std::string path = folder + "/Inter.designspace";
  if (fs::exists(path)) return path;
  fs::remove_all(folder + ".part");
  fs::create_directories(folder + ".part");
  // The feature file stays empty: the document is about sources and masters.
  vc::SetUFOFeatureWriter([](vc::TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  {
    vc::TFontContainer font;
    vc::TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kInter);
    vc::TDesignSpaceExporter exporter;
    exporter.ExportToFile(font, folder + ".part/Inter.designspace");
  }
  vc::SetUFOFeatureWriter(nullptr);
  fs::remove_all(folder);
  fs::rename(folder + ".part", folder);
  return path;
}

void BM_DesignspaceImport(benchmark::State& state) {
  if (!fs::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  vc::TGarbageCollector::SetActive(false);
  vc::bench::EnsureReferenceData("vc-designspace-bench");
  const std::string document = Document();
  int32_t masters = 0, glyphs = 0;
  const auto once = [&] {
    return vc::bench::TimeOnce([&] {
      vc::TFontContainer font;
      vc::TDesignSpaceImporter importer(&font, document);
      importer.Import();
      masters = font.FontMasters().Count();
      glyphs = font.Count();
    });
  };
  vc::bench::TPairedRuns runs("^BM_DesignspaceImport(/|$)", once);
  const auto peer = vc::bench::PeerScript("designspace_open.py", {document, "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["masters"] = masters;
  state.counters["glyphs"] = glyphs;
  runs.Report(state);
}
BENCHMARK(BM_DesignspaceImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
