// The glyph properties panel's refresh with every glyph of Noto Sans CJK JP
// (65,535) selected: TGlyphPropertiesFrame::SetData, which runs on every
// selection change (the document combines the properties of the selected
// glyphs and the frame fills its fields).
// Figures (milliseconds per refresh, median over the runs, with the range);
// the aim is under 50 ms. No peer does this work.
// The font is imported before timing starts.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "views/qt/frames_glyphproperties.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kRuns = 15;

// The application is built on the first call and never deleted. QApplication keeps references to
// argc and argv, so they are static and outlive this call.
QApplication& App() {
  static int argc = 1;
  static char name[] = "glyph_properties_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Set before the constructor runs, because Qt picks its platform plugin there; with offscreen
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::unique_ptr<TTrueTypeFontManager> Document() {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&document->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(kFont);
  // A TrueType collection starts with a 4-byte tag, a 4-byte version and a 4-byte face count, so
  // the offset of face 0 is at byte 12. A plain font file has no such offset there and could not
  // be read this way.
  stream.SetPosition(12);
  const uint32_t offset = ReadUInt32BE(stream);
  stream.SetPosition(offset);
  importer.ImportFromStream(stream, TImportContext::Normal);
  return document;
}

// Stands in for the window that hosts the panel: it answers from two plain pointers, and the sync
// and generate requests do nothing. Doc must be set before BaseLayer is called, while a null Glyph
// gives a null layer.
class THost : public IGlyphPropertiesHost {
public:
  TTrueTypeFontManager* FontManager() override { return Doc; }
  TGlyphContainer* SelectedGlyph() override { return Glyph; }
  TGlyphLayerNew* Layer() override { return Glyph ? Glyph->Layers()->FindByLayer(BaseLayer()) : nullptr; }
  TBaseLayer* BaseLayer() override { return Doc->FontContainer().FontMasters().DefaultMaster(); }
  void SyncActiveSelection() override {}
  void SyncSelectedGlyph() override {}
  void GenerateName() override {}
  void GenerateCodePoint() override {}
  TTrueTypeFontManager* Doc = nullptr;
  TGlyphContainer* Glyph = nullptr;
};

void BM_GlyphPropertiesSetData(benchmark::State& aState) {
  App();
  TGarbageCollector::SetActive(false);
  std::unique_ptr<TTrueTypeFontManager> document = Document();
  TFontContainer& font = document->FontContainer();
  document->SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  for (int32_t i = 0; i < font.Count(); ++i) document->SelectedGlyphList().SetSelected(i, true);
  // Declared after the document and before the frame, so the frame is destroyed first and the
  // document last.
  THost host;
  host.Doc = document.get();
  // The middle glyph: with 65,535 glyphs, index 32,767.
  host.Glyph = font.Items(font.Count() / 2);
  TGlyphPropertiesFrame frame(host);
  for (auto _ : aState) {
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
      const auto start = std::chrono::steady_clock::now();
      frame.SetData();
      runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    // The runs are sorted, so with 15 of them index 7 is the median, with seven on either side.
    aState.counters["set_data_ms"] = runs[runs.size() / 2];
    aState.counters["set_data_min"] = runs.front();
    aState.counters["set_data_max"] = runs.back();
    aState.counters["selected"] = document->SelectedGlyphList().Count();
  }
  TGarbageCollector::SetActive(true);
}
// One iteration already holds all kRuns refreshes, so the time the library prints covers the whole
// batch; the set_data counters give the time per refresh.
BENCHMARK(BM_GlyphPropertiesSetData)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
