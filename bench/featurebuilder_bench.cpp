// The feature builder over real fonts.
//
// BM_AnchorFeatures: AddCursivePositioning and AddAnchorBased (the builder
// made over the font included) on Noto Sans and Noto Sans Arabic, imported
// and stripped of their lookups and features (anchors kept) untimed. The
// peer is ufo2ft's cursive and mark feature writers over the UFO our
// exporter writes of the same stripped font (bench/peers/ufo2ft_markwriter.py:
// the UFO loaded untimed, the writers making their syntax tree timed, three
// runs a round); neither side compiles binary tables. Rounds alternate the
// peer, ours in a fresh process and ours in this process
// (bench_paired_runs.h: medians and ranges, wall and CPU, ratios below 1
// when we are faster). Aim: ten times faster than the peer.
//
// BM_SubstitutionFamilies: AddStylisticSets, AddGenericSubst for the
// eleven tags of the generate run and AddLigaturesLiga, each timed on its
// own (the builder made untimed), on Noto Sans CJK JP (65,535 glyphs) and
// Noto Sans; no peer does this work. Aim: each under 100 ms on CJK.
//
// BM_GenerateRun: the whole generate run, every family in the designer's
// order with the dialog's defaults (the builder made over the font
// included), on the same fonts, imported untimed. No peer. Aim: under 2 s
// on CJK and under 0.2 s on Noto Sans.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_font_tables.h"
#include "bench_paired_runs.h"
#include "bench_reference_data.h"
#include "export/ufo_exporter.h"
#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                              "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

// The font (face 0 of a collection: JP for the CJK fonts) without lookups
// and features.
std::unique_ptr<vc::TFontContainer> Stripped(const char* aPath) {
  auto font = std::make_unique<vc::TFontContainer>();
  vc::TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  vc::TMemoryStream stream;
  stream.LoadFromFile(aPath);
  stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), 0));
  importer.ImportFromStream(stream, vc::TImportContext::Normal);
  vc::TOpenTypeFeatureSet& set = font->FeatureSet();
  while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
  while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
  return font;
}

// The UFO of the stripped font, written once per font and shared with the
// fresh processes through the environment.
std::string UfoOf(int aFont) {
  const std::string variable = "VC_FEATUREBUILDER_BENCH_UFO" + std::to_string(aFont);
  if (const char* given = getenv(variable.c_str())) return given;
  static vc::bench::TWorkFolder work("vc-featurebuilder-bench");
  const std::string ufo = work.Path + "/font" + std::to_string(aFont) + ".ufo";
  std::unique_ptr<vc::TFontContainer> font = Stripped(kFonts[aFont]);
  vc::SetUFOFeatureWriter([](vc::TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  vc::TUFOExporter exporter;
  exporter.ExportToFolder(*font, font->FontMasters().DefaultMaster(), ufo);
  vc::SetUFOFeatureWriter(nullptr);
  setenv(variable.c_str(), ufo.c_str(), 1);
  return ufo;
}

void BM_AnchorFeatures(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-featurebuilder-bench");
  vc::TGarbageCollector::SetActive(false);
  const int which = static_cast<int>(state.range(0));
  int lookups = 0;
  vc::bench::TPairedRuns runs("^BM_AnchorFeatures/" + std::to_string(which) + "(/|$)", [&] {
    std::unique_ptr<vc::TFontContainer> font = Stripped(kFonts[which]);
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] {
      vc::TOpenTypeFeatureBuilder builder(*font);
      builder.AddCursivePositioning();
      builder.AddAnchorBased();
    });
    lookups = font->FeatureSet().Lookups().Count();
    return seconds;
  });
  const std::vector<std::string> peer = vc::bench::PeerScript("ufo2ft_markwriter.py", {UfoOf(which), "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["lookups"] = lookups;
  state.SetLabel(kFonts[which]);
  runs.Report(state);
}
BENCHMARK(BM_AnchorFeatures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SubstitutionFamilies(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-featurebuilder-bench");
  vc::TGarbageCollector::SetActive(false);
  const char* path = kFonts[state.range(0)];
  std::unique_ptr<vc::TFontContainer> font = Stripped(path);
  double sets = 0, generic = 0, liga = 0, made = 0;
  for (auto _ : state) {
    vc::TOpenTypeFeatureBuilder builder(*font);
    sets += vc::bench::TimeOnce([&] { builder.AddStylisticSets(); }).Wall;
    generic += vc::bench::TimeOnce([&] {
                 for (const char* tag :
                      {"sinf", "zero", "nalt", "case", "subs", "sups", "titl", "lnum", "onum", "pnum", "tnum"})
                   builder.AddGenericSubst(vc::MakeOTTag(tag));
               }).Wall;
    liga += vc::bench::TimeOnce([&] { builder.AddLigaturesLiga(true); }).Wall;
    made = font->FeatureSet().Lookups().Count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stylistic_sets_ms"] = sets / n * 1000;
  state.counters["generic_11_tags_ms"] = generic / n * 1000;
  state.counters["liga_ms"] = liga / n * 1000;
  state.counters["glyphs"] = font->Count();
  state.counters["lookups"] = made;
  state.SetLabel(path);
}
BENCHMARK(BM_SubstitutionFamilies)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateRun(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-featurebuilder-bench");
  vc::TGarbageCollector::SetActive(false);
  const char* path = kFonts[state.range(0)];
  double wall = 0, cpu = 0, made = 0, glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<vc::TFontContainer> font = Stripped(path);
    state.ResumeTiming();
    const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] {
      vc::TOpenTypeFeatureBuilder builder(*font);
      builder.AddLoclCustom();
      builder.AddLoclCommon();
      builder.AddLigaturesLiga(true);
      builder.AddHist(false);
      builder.AddLigaturesHlig(false);
      builder.AddLigaturesDlig();
      builder.AddAnchorBased();
      builder.AddFractions(true);
      builder.AddAltFractions();
      builder.AddOrnaments();
      builder.AddCapitalSpacing(0, 0.05);
      for (const char* tag : {"c2sc", "smcp", "c2pc", "pcap"}) builder.AddCapitals(vc::MakeOTTag(tag));
      builder.AddStylisticSets();
      builder.AddSalt();
      builder.AddCharacterVariants();
      builder.AddOrdinals(false);
      builder.AddSwash();
      for (const char* tag : {"sinf", "zero", "nalt", "case", "subs", "sups", "titl", "lnum", "onum", "pnum", "tnum"})
        builder.AddGenericSubst(vc::MakeOTTag(tag));
      builder.AddCursivePositioning();
      for (const char* tag : {"init", "medi", "med2", "fina", "fin2", "fin3", "isol"}) builder.AddIMF(vc::MakeOTTag(tag));
      builder.AddAalt();
    });
    wall += seconds.Wall;
    cpu += seconds.Cpu;
    made = font->FeatureSet().Lookups().Count();
    glyphs = font->Count();
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["run_wall_ms"] = wall / n * 1000;
  state.counters["run_cpu_ms"] = cpu / n * 1000;
  state.counters["glyphs"] = glyphs;
  state.counters["lookups"] = made;
  state.SetLabel(path);
}
BENCHMARK(BM_GenerateRun)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
