// Deleting and pasting glyphs on imported Noto Sans CJK JP (65,535 glyphs,
// its whole GSUB and GPOS) through the font document, with the undo
// records and replays: delete 100 glyphs spread over the font, then undo
// and redo; paste 1,000 of its glyphs into a new font, then undo. Prints
// milliseconds per step (median and range). The peer, in the same run, is
// the fontTools subsetter removing the same 100 glyphs with the layout
// pruned (bench/peers/fonttools_subset_delete.py); it times its subsetting
// step itself, on the font it has loaded, as ours times the deletion on the
// imported document. The two sides alternate which runs first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/document/glyph_data_stream_writer.h"
#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_paired_runs.h"
#include "bench_reference_data.h"
#include "document/font_actions_glyph_list.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

// Both benchmarks switch the garbage collector off, import the font once ahead of the measured
// loop, collect one wall time in seconds per step and round, and hand those lists to Report. The
// deletion keeps working on the one imported document, so every round acts on what the previous
// delete, undo and redo left. The paste instead serializes its glyphs once and replays those bytes
// into a new document each round.
const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::unique_ptr<vc::TTrueTypeFontManager> Import() {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), kNotoCJK);
  return doc;
}

// Takes seconds and shows milliseconds, so a median of 0.25 prints as 250.0 ms. An empty list
// returns early because the iterators from minmax_element would have nothing to point at. The step
// text also forms the counter's name, as in "delete 100 glyphs_ms".
void Report(benchmark::State& state, const char* aStep, std::vector<double>& aTimes) {
  if (aTimes.empty()) return;
  const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
  std::printf("%s: %.1f ms median (%.1f .. %.1f), aim under 1000 ms\n", aStep, vc::bench::Median(aTimes) * 1e3,
              *lo * 1e3, *hi * 1e3);
  state.counters[std::string(aStep) + "_ms"] = vc::bench::Median(aTimes) * 1e3;
}

void BM_DeleteGlyphs(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-glyph-list-bench");
  vc::TGarbageCollector::SetActive(false);
  std::unique_ptr<vc::TTrueTypeFontManager> doc = Import();
  vc::TFontContainer& font = doc->FontContainer();
  // With 65,535 glyphs the step is 655, so the picks run 1, 656, ... up to 1 + 99 * 655 = 64,846,
  // inside the font and never glyph 0. Under 100 glyphs the step would be 0 and every pick would
  // be glyph 1.
  const int32_t step = font.Count() / 100;
  vc::bench::TWorkFolder folder("vc-glyph-list-bench");
  const std::string namesFile = folder.Path + "/removed.txt";
  {
    // The inner scope closes the stream, which flushes the names to disk before the peer is given
    // the file.
    std::ofstream names(namesFile);
    for (int32_t k = 0; k < 100; ++k) names << font.Items(1 + k * step)->Name() << "\n";
  }
  std::vector<double> perform, undo, redo;
  std::string peerError;
  const auto peer = vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_subset_delete.py", {kNotoCJK, "0", namesFile}), peerError);
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          doc->SelectedGlyphList().Clear();
          // Uses the same index formula as the names file; change both together or the two sides
          // remove different glyphs.
          for (int32_t k = 0; k < 100; ++k) doc->SelectedGlyphList().SetSelected(1 + k * step, true);
          // Only the action is on the clock; rebuilding the selection and the undo and redo
          // replays stay out of the time returned for the pair.
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
            doc->PerformAction(vc::TActionType::atFontDeleteGlyphs, vc::TSelectionTarget::stFont, "Delete Glyphs");
          });
          perform.push_back(s.Wall);
          vc::bench::TimeUndoRedo(*doc, undo, redo);
          return s;
        },
        peer);
  Report(state, "delete 100 glyphs", perform);
  Report(state, "undo the deletion", undo);
  Report(state, "redo the deletion", redo);
  if (!peerError.empty()) std::printf("peer left out: %s\n", peerError.c_str());
  if (!pairs.PeerFailed())
    std::printf("fontTools subsetter removing the same glyphs: %.1f ms median, its subsetting step alone "
                "(font loaded; no undo record kept, which ours keeps)\n",
                vc::bench::Median(pairs.Peer.Wall) * 1e3);
  pairs.Report(state);
  vc::TGarbageCollector::SetActive(true);
}

void BM_PasteGlyphs(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-glyph-list-bench");
  vc::TGarbageCollector::SetActive(false);
  std::unique_ptr<vc::TTrueTypeFontManager> source = Import();
  vc::TFontContainer& from = source->FontContainer();
  std::vector<int32_t> glyphs;
  // For 65,535 glyphs this gives 65, and the last pick is 1 + 999 * 65 = 64,936.
  const int32_t step = from.Count() / 1000;
  for (int32_t k = 0; k < 1000; ++k) glyphs.push_back(1 + k * step);
  const vc::testing::TStreamParts parts = vc::testing::GlyphDataStream(from, glyphs);
  std::vector<double> perform, undo;
  for (auto _ : state) {
    // A new document each round means the paste never meets glyphs from an earlier one.
    vc::TTrueTypeFontManager doc;
    doc.FontContainer().Init(false, 0);
    vc::TMemoryStream stream;
    stream.WriteBuffer(parts.Bytes.data(), static_cast<int64_t>(parts.Bytes.size()));
    // Writing leaves the position at the end, so it goes back to the first byte for the paste to
    // read.
    stream.SetPosition(0);
    const vc::TGlyphPropertyFlags flags{
        vc::TGlyphPropertyFlag::gpfName,      vc::TGlyphPropertyFlag::gpNoteTagExport,
        vc::TGlyphPropertyFlag::gpOutline,    vc::TGlyphPropertyFlag::gpBackground,
        vc::TGlyphPropertyFlag::gpMetrics,    vc::TGlyphPropertyFlag::gpExpressions,
        vc::TGlyphPropertyFlag::gpAnchors,    vc::TGlyphPropertyFlag::gpOutlineColor,
        vc::TGlyphPropertyFlag::gpHelperLayers, vc::TGlyphPropertyFlag::gpPathDecorations,
        vc::TGlyphPropertyFlag::gpActiveLayer};
    doc.SelectedLayerInstance().SetLayer(doc.FontContainer().FontMasters().DefaultMaster());
    double t = vc::bench::WallSeconds();
    doc.ActionFontGlyphsFromStream("Paste", stream, false, 1, vc::TPasteDestination::pdNewGlyphs, flags,
                                   {vc::TMetricsPropertyFlag::mpLSB, vc::TMetricsPropertyFlag::mpAW},
                                   vc::TCharacterPropertyFlag::cpfKeep);
    perform.push_back(vc::bench::WallSeconds() - t);
    // The clock restarts here, keeping the paste out of the undo time.
    t = vc::bench::WallSeconds();
    doc.PerformUndo(1);
    undo.push_back(vc::bench::WallSeconds() - t);
  }
  Report(state, "paste 1000 glyphs into a new font", perform);
  Report(state, "undo the paste", undo);
  vc::TGarbageCollector::SetActive(true);
}

// The fixed count gives five rounds and spares the library's trial runs, each of which would
// import the font again.
BENCHMARK(BM_DeleteGlyphs)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteGlyphs)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
