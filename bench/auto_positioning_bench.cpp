// The automatic positioning pass of a font update (ProcessAutoAttach) with
// AutoAttach switched on for every composite: DejaVu Sans (one master) and
// Inter (its masters imported from the variable font). The fonts are
// imported once, untimed; each iteration is one pass over every glyph, as an
// edit's update bracket runs it. The counters give the number of
// auto-attached composites and the pass in milliseconds.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "../tests/model/model_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

struct TFixture {
  std::unique_ptr<vc::TFontContainer> Font;
  int Composites = 0;
};

TFixture& Fixture(const std::string& aFile) {
  static std::map<std::string, TFixture> fixtures;
  TFixture& fixture = fixtures[aFile];
  if (fixture.Font) return fixture;
  vc::testing::EnsureReferenceData();
  fixture.Font = std::make_unique<vc::TFontContainer>();
  vc::TOpenTypeImporter importer(fixture.Font.get());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aFile);
  for (vc::TGlyphContainer* glyph : fixture.Font->List()) {
    const vc::TOutlineBase* main = glyph->MainOutline();
    if (!main || main->GlyphType() != vc::TGlyphType::gtComposite) continue;
    glyph->SetAutoAttach(true);
    ++fixture.Composites;
  }
  return fixture;
}

void Pass(benchmark::State& state, const char* aFile) {
  TFixture& fixture = Fixture(aFile);
  // Inside an update bracket, as the change dispatch runs the pass.
  for (auto _ : state) {
    fixture.Font->BeginUpdate();
    fixture.Font->ProcessAutoAttach();
    fixture.Font->EndUpdate(false);
  }
  state.counters["composites"] = fixture.Composites;
  state.counters["masters"] = fixture.Font->FontMasters().Count();
}

void BM_AutoAttachPassDejaVuSans(benchmark::State& state) {
  Pass(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}
void BM_AutoAttachPassInter(benchmark::State& state) {
  Pass(state, "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
}

BENCHMARK(BM_AutoAttachPassDejaVuSans)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AutoAttachPassInter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
