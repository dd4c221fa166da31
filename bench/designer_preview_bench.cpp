// The designer's preview with its proofing and explorer windows over
// DejaVu Sans, offscreen:
// - one kerning-pair edit through the window's update bracket to the
//   redrawn preview (the pair page's refresh, both runs shaped, the
//   proofing tree rebuilt and its picture drawn, the explorer's where-used
//   list rebuilt, the posted paints), for preview texts of 100 and 2,000
//   characters; aims 30 and 150 ms per edit;
// - the proofing tree filled from the largest trace the preview text box
//   allows (it holds 32,767 characters: with a combining mark on every
//   letter about 60,000 nodes), then filtered by one glyph clicked in its
//   picture; aim 200 ms for both (set for 100,000 nodes).
// Figures: milliseconds per step, median over the runs with the range,
// wall and CPU time. No peer builds such a tree or redraws such a window;
// shaping alone is measured against HarfBuzz by shaping_bench. Import,
// the window's creation and the first shaping are not timed.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QMouseEvent>

#include <memory>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_milliseconds.h"
#include "bench_offscreen_app.h"
#include "bench_reference_data.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/flat_tree_model.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/opentypedesigner_proofing_frm.h"
#include "designer/qt/opentypedesigner_search_frm.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "views/qt/preview_paint_box.h"

namespace {

using namespace vc;

constexpr int kRuns = 21;
const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Latin text with kerning pairs and ligatures, aLength characters.
std::string SampleText(size_t aLength) {
  static const std::string kWords = "AVATAR To Wave fi flow Yes LT office ";
  std::string text;
  while (text.size() < aLength) text += kWords;
  text.resize(aLength);
  return text;
}

// Kerning pairs with combining marks on every letter (several actions per
// character), aCount repetitions.
std::string MarkedText(size_t aCount) {
  static const std::string kWord = "A\u0301V\u0308A\u0323T\u0301o\u0308 ";
  std::string text;
  for (size_t i = 0; i < aCount; ++i) text += kWord;
  return text;
}

// The designer over a working copy of DejaVu Sans, shown with its proofing
// and explorer windows (the explorer searching "A").
struct TDesigner {
  TDesigner() {
    bench::OffscreenApplication();
    bench::EnsureReferenceData("vc-designer-preview-bench");
    TGarbageCollector::SetActive(false);
    if (!dm) new Tdm;
    TOpenTypeImporter importer(&Doc.FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    Working = std::make_unique<TOpenTypeFeatureSet>(&Doc.FontContainer());
    Working->AssignVL14(Doc.FontContainer().FeatureSet());
    Working->UpdateReferenceCounters();
    Form = std::make_unique<TOpenTypeDesignerForm>(nullptr, Doc, *Working, Settings);
    Form->Initialize();
    Form->resize(1200, 800);
    Form->show();
    TOpenTypeDesignerPreview& p = Form->Preview();
    p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
    emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
    Form->ProofingForm().show();
    Form->SearchForm().show();
    QApplication::processEvents();
    Form->SearchForm().edSearch->setEditText("A");
  }
  ~TDesigner() {
    Form->done(QDialog::Rejected);
    Form.reset();
  }
  void SetText(const std::string& aText) {
    Form->Preview().edPreviewText->setEditText(QString::fromStdString(aText));
    QApplication::processEvents();
  }

  TTrueTypeFontManager Doc;
  std::unique_ptr<TOpenTypeFeatureSet> Working;
  TAppSettings Settings;
  std::unique_ptr<TOpenTypeDesignerForm> Form;
};

// Times aStep kRuns times: wall and CPU milliseconds.
void TimeSteps(benchmark::State& aState, const std::function<void(int)>& aStep) {
  std::vector<double> wall, cpu;
  for (auto _ : aState) {
    wall.clear();
    cpu.clear();
    for (int i = 0; i < kRuns; ++i) {
      const double w = bench::WallSeconds();
      const double c = bench::CpuSeconds();
      aStep(i);
      cpu.push_back((bench::CpuSeconds() - c) * 1000);
      wall.push_back((bench::WallSeconds() - w) * 1000);
    }
  }
  bench::ReportMilliseconds(aState, wall);
  aState.counters["cpu_median_ms"] = bench::Median(cpu);
}

void BM_PairEditToRedrawnPreview(benchmark::State& aState) {
  TDesigner d;
  d.SetText(SampleText(static_cast<size_t>(aState.range(0))));
  TAbstractFeatureSetLookup* kern = nullptr;
  for (TAbstractFeatureSetLookup* l : d.Working->Lookups())
    if (!kern && l->GetLookupKind() == lkGPOSPairAdjustment && l->SubTables().Count() > 0) kern = l;
  if (!kern) {
    aState.SkipWithError("no pair lookup");
    return;
  }
  d.Form->FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(kern);
  QApplication::processEvents();
  auto* state = dynamic_cast<TActiveGPOSPairData*>(d.Form->CurrentPageState());
  auto* sub = state ? state->SubTable() : nullptr;
  if (!sub || sub->Items().Count() == 0) {
    aState.SkipWithError("no pair to edit");
    return;
  }
  d.Form->EditInUpdate([&] { state->SetPair(sub->Items()[0]); });
  QApplication::processEvents();
  const int64_t drawnBefore = d.Form->Preview().RefreshCount();
  TimeSteps(aState, [&](int aRun) {
    d.Form->EditInUpdate([&] { state->SetValueLeftCoord(aRun % 2 ? -40 : -60, 0, 0, 0); });
    QApplication::processEvents();
  });
  aState.counters["redraws"] = static_cast<double>(d.Form->Preview().RefreshCount() - drawnBefore);
  aState.counters["trace_rows"] = d.Form->ProofingForm().Model().NodeCount();
  aState.counters["explorer_rows"] = d.Form->SearchForm().Model().NodeCount();
}

void BM_ProofingFillAndFilter(benchmark::State& aState) {
  TDesigner d;
  TOpenTypeDesignerProofingForm& w = d.Form->ProofingForm();
  // Compact off: every trace node that stays gets its row.
  if (w.acCompact->isChecked()) w.acCompact->trigger();
  // Grow the text until the trace holds 100,000 nodes or the box is full.
  size_t length = 100;
  int64_t nodes = 0, previous = -1;
  const auto countNodes = [](const TOTLFDebugBase& aNode, const auto& aSelf) -> int64_t {
    int64_t count = 1;
    if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
      for (const auto& child : actions->Actions()) count += aSelf(*child, aSelf);
    return count;
  };
  TGlyphRun& complete = d.Form->Preview().GlyphRunComplete();
  for (; length < 20000; length = length * 3 / 2) {
    d.SetText(MarkedText(length));
    nodes = countNodes(complete.DebugRoot(), countNodes);
    if (nodes >= 100000 || nodes == previous) break;
    previous = nodes;
  }
  TGlyphRun& breakpoint = d.Form->Preview().GlyphRunBreakpoint();
  // A pixel on the ink of the picture's first glyph.
  QPoint at;
  if (breakpoint.Count() > 0 && breakpoint.Items(0)->Count() > 0) {
    TGlyphPositioning& first = *breakpoint.Items(0)->Items(0);
    const TDoubleRect box = first.OutlineBoundingBox();
    for (int y = static_cast<int>(box.Top); y <= static_cast<int>(box.Bottom) && at.isNull(); ++y)
      for (int x = static_cast<int>(box.Left); x <= static_cast<int>(box.Right) && at.isNull(); ++x)
        if (breakpoint.GlyphAtPos(x, y, true) == &first) at = QPoint(x, y);
  }
  if (at.isNull()) {
    aState.SkipWithError("no glyph to click");
    return;
  }
  std::vector<double> fill, filter;
  TimeSteps(aState, [&](int) {
    const double start = bench::WallSeconds();
    w.UpdateGlyphRunComplete(&complete);
    const double filled = bench::WallSeconds();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.imPreview->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w.imPreview, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.imPreview->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w.imPreview, &release);
    fill.push_back((filled - start) * 1000);
    filter.push_back((bench::WallSeconds() - filled) * 1000);
  });
  // Apart: one drawing of the picture (the fill and the filter draw it once each).
  std::vector<double> picture;
  for (int i = 0; i < 5; ++i) {
    const double start = bench::WallSeconds();
    w.UpdatePreview();
    picture.push_back((bench::WallSeconds() - start) * 1000);
  }
  aState.counters["picture_ms"] = bench::Median(picture);
  aState.counters["fill_ms"] = bench::Median(fill);
  aState.counters["filter_ms"] = bench::Median(filter);
  aState.counters["trace_nodes"] = static_cast<double>(nodes);
  aState.counters["rows"] = w.Model().NodeCount();
  int32_t shown = 0;
  for (int32_t n = w.Model().NextShown(0); n; n = w.Model().NextShown(n)) ++shown;
  aState.counters["filtered_rows"] = shown;
  aState.counters["characters"] = d.Form->Preview().edPreviewText->currentText().size();
}

BENCHMARK(BM_PairEditToRedrawnPreview)->Arg(100)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProofingFillAndFilter)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
