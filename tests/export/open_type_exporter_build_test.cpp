// Export preparation and table building: real fonts imported, exported
// through the whole pipeline and compared table by table with their
// sources by fontTools (tests/export/oracle/table_compare.py) and
// ots-sanitize; the glyf/loca and cmap step cases; the preparation's glyph
// filter, limits and first-glyph rule; aborts; steps not built yet refuse.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featurevariations.h"
#include "model/export_glyph_filter.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "model/table_stream.h"
#include "geometry/contour.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "tables/table_ot_base.h"
#include "tables/table_cmap.h"
#include "tables/table_kern.h"
#include "tables/table_loca.h"
#include "tables/table_os2.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "variation/variation_axis.h"
#include "tables/table_maxp.h"
#include "tables/var_fixture_font.h"
#include "tools/tools_initializer.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

std::string Bytes(TMemoryStream& aStream) {
  return std::string(reinterpret_cast<const char*>(aStream.Memory()), size_t(aStream.Size()));
}

// Exports with an abort at progress report aAt (counted from 1): true when
// the export raised ETTFExportAborted, false when it ended normally.
bool AbortedAtReport(TOpenTypeExporter& aExporter, int aAt) {
  int seen = 0;
  aExporter.SetOnProgress([&](TOpenTypeExporter* aSender, const std::string&, int, bool) {
    if (++seen == aAt) aSender->Abort();
  });
  TMemoryStream stream;
  try {
    aExporter.ExportToStream(stream);
  } catch (const ETTFExportAborted&) {
    return true;
  }
  return false;
}

template <class F>
std::string MessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

class ExportBuild : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    // The glyph-name lists release names come from.
    testing::EnsureReferenceData();
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  }
  void Import(const char* aPath) {
    fontHolder = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(fontHolder.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);  // exported names compare with the file's
    importer.ImportFromFile(aPath);
  }
  std::unique_ptr<TOpenTypeExporter> MakeExporter() {
    return std::make_unique<TOpenTypeExporter>(*fontHolder, options, nullptr);
  }
  TFontContainer& Font() { return *fontHolder; }
  std::string ExportToFile(const std::string& aName) {
    auto exporter = MakeExporter();
    TMemoryStream stream;
    exporter->ExportToStream(stream);
    return out.Write(aName, Bytes(stream));
  }

  testing::TTempFolder home{"vc-build-home"};
  testing::TTempFolder out{"vc-build-out"};
  std::unique_ptr<TFontContainer> fontHolder = std::make_unique<TFontContainer>();
  TCustomTTFExportOptions options;
};

// A real font imported and exported again through the whole pipeline.
struct TRealFont {
  std::string Path;
  bool AsCFF;
  // Macintosh names and cmap only where the source has them.
  bool ExcludeLegacy;
  // Scripts (ISO 15924) left out of the shaping corpus, with the reason.
  std::vector<std::string> NoScripts;
  // Exported as a variable font (evVariable) over its whole design space.
  bool Variable = false;
};

void PrintTo(const TRealFont& aFont, std::ostream* aOut) { *aOut << aFont.Path; }

class ExportRealFonts : public ExportBuild, public ::testing::WithParamInterface<TRealFont> {};

TEST_P(ExportRealFonts, ExportedAgainMatchTheirSources) {
  const TRealFont& c = GetParam();
  VC_REQUIRE_FILE(c.Path);
  Import(c.Path.c_str());
  options = TCustomTTFExportOptions();
  options.ExportAsCFF = c.AsCFF;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = c.ExcludeLegacy;
  options.ExcludeUnusedGlyphs = false;
  if (c.Variable) options.ExportVar = TExportVar::evVariable;
  // The user's glyphs and layout stay as they were (the export prepares,
  // splits and renames on its working copy).
  auto snapshot = [&] {
    TMemoryStream stream;
    for (int i = 0; i < Font().Count(); ++i) {
      Font().Items(i)->Layers()->SaveCompleteToStream(stream);
      const std::string& name = Font().Items(i)->Name();
      stream.WriteBuffer(name.data(), int64_t(name.size()));
    }
    Font().FeatureSet().SaveToProjectStreamEx(stream);
    return Bytes(stream);
  };
  const std::string before = snapshot();
  auto exporter = MakeExporter();
  const std::string file = out.Path() + "/" + fs::path(c.Path).filename().string();
  exporter->ExportToFile(file);
  EXPECT_TRUE(snapshot() == before) << "the user's font changed";
  if (const char* keep = getenv("VC_KEEP_EXPORTS")) fs::copy_file(file, fs::path(keep) / fs::path(file).filename(),
                                                               fs::copy_options::overwrite_existing);
  // The split set's feature tags, sorted, each once.
  const std::vector<TTag>& tags = exporter->FeatureTags();
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());
  EXPECT_FALSE(tags.empty());
  // The font's hinting tables kept for TrueType outlines (their bytes are
  // compared below); kerning went into GPOS, not kern.
  const std::pair<const char*, TTableHinting*> hinting[] = {
      {"cvt ", exporter->FontTableCvt()}, {"fpgm", exporter->FontTableFpgm()}, {"prep", exporter->FontTablePrep()}};
  for (const auto& [tag, table] : hinting)
    EXPECT_EQ(table != nullptr, !c.AsCFF && Font().HintingTables().TableByTag(TTag(tag)) != nullptr) << tag;
  EXPECT_EQ(exporter->FontTableKern(), nullptr);
  // DSIG beside the layout tables unless legacy data is excluded.
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("DSIG")) != nullptr, !c.ExcludeLegacy);

  // The table objects assembled by fontTools give the same tables.
  testing::TTempFolder tables{"vc-export-tables"};
  for (int i = 0; i < exporter->FontTables().Count(); ++i) {
    const TFontTable& table = *exporter->FontTables().Get(i);
    TMemoryStream bytes;
    table.SaveToStream(bytes);
    char name[9];
    const TTag& tag = table.TableTag();
    snprintf(name, sizeof name, "%02x%02x%02x%02x", uint8_t(tag[0]), uint8_t(tag[1]), uint8_t(tag[2]), uint8_t(tag[3]));
    tables.Write(name, Bytes(bytes));
  }
  char version[9];
  snprintf(version, sizeof version, "%08X", exporter->Version());
  const auto assembled = testing::RunOracle("export/oracle/sfnt_assemble.py", {tables.Path(), version, file});
  EXPECT_EQ(assembled.Output, "ok\n");

  std::vector<std::string> args{file, c.Path, "--cache", std::string(VC_BINARY_DIR) + "/oracle-cache"};
  for (const std::string& script : c.NoScripts) args.insert(args.end(), {"--no", script});
  // CFF glyphs get release names: matched by index.
  if (c.AsCFF) args.push_back("--renamed");
  const auto check = testing::RunOracle("export/oracle/table_compare.py", args);
  EXPECT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n");
}

const TRealFont kRealFonts[] = {
    // The model keeps no required feature: DejaVu's N'Ko one becomes an
    // ordinary first feature, which HarfBuzz does not apply the same way.
    {kDejaVu, false, false, {"Nkoo"}},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", false, true, {}},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", false, true, {}},
    {kCantarell, true, true, {}},
    {"/usr/share/fonts/truetype/noto/NotoLoopedThai-Regular.ttf", false, true, {}},
    // Feature parameters of size, ss01 and cv01 with names (name IDs 256
    // and up; tests/export/oracle/layout_fixtures.py).
    {std::string(VC_TEST_DATA_DIR) + "/export/feature-params.ttf", false, false, {}},
    // An oblique bold style: its italic bits are recomputed from the name.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", false, false, {"Nkoo"}},
    // The source's GPOS has an empty DFLT script; the split set keeps only
    // scripts whose features reach lookups of the table's kind, so a run of
    // inherited-script marks falls back to latn's mark positioning.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", false, false, {"Nkoo", "Zinh"}},
    // Its stored usMaxContext is 0: ours is compared with the layout's.
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", false, true, {}},
    // A variable TrueType font (wght and slnt, 18 named instances): compared
    // at every location and shaped at every named instance too.
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", false, true, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Fonts, ExportRealFonts, ::testing::ValuesIn(kRealFonts),
                         [](const ::testing::TestParamInfo<TRealFont>& aInfo) {
                           std::string name = fs::path(aInfo.param.Path).stem().string();
                           name.erase(std::remove_if(name.begin(), name.end(),
                                                     [](char aChar) { return aChar == '-' || aChar == '.'; }),
                                      name.end());
                           return name;
                         });

// A variable font with feature variations (featurevars.ttf, made by
// tests/export/oracle/layout_fixtures.py) exported as one static font per
// named instance: no variation tables, no rvrn and no FeatureVariations
// left, the substitution valid at the instance applied to the character
// map, and each file shapes as the source does at its location.
TEST_F(ExportBuild, StaticInstancesOfAVariableFontWithFeatureVariations) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/export/featurevars.ttf";
  Import(source.c_str());
  ASSERT_TRUE(Font().IsVariable());
  struct TExpected {
    const char* Suffix;
    const char* Location;
    const char* A;
  };
  const TExpected expected[] = {{"-Bold.ttf", "wght=700", "A: A.alt 600\n"}, {"-Regular.ttf", "wght=400", "A: A 600\n"}};
  // The named instances, and instances made from the STAT values (the
  // same two here).
  for (TExportVar exportVar : {TExportVar::evAllInstances, TExportVar::evFromAxisValues}) {
    SCOPED_TRACE(int(exportVar));
    options = TCustomTTFExportOptions();
    options.ExportVar = exportVar;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ExcludeUnusedGlyphs = false;
    testing::TTempFolder folder{"vc-static-out"};
    auto exporter = MakeExporter();
    exporter->ExportToFolder(folder.Path());
    EXPECT_EQ(options.ExportVar, TExportVar::evAllInstances);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i]);
      const std::string& file = files[i];
      const size_t suffix = strlen(expected[i].Suffix);
      EXPECT_TRUE(file.size() > suffix && file.compare(file.size() - suffix, suffix, expected[i].Suffix) == 0);
      const std::string ours = testing::RunOracle("export/oracle/static_summary.py", {file}).Output;
      const std::string theirs =
          testing::RunOracle("export/oracle/static_summary.py", {source, expected[i].Location}).Output;
      for (const char* absent : {"fvar", "gvar", "rvrn"}) EXPECT_EQ(ours.find(absent), std::string::npos) << ours;
      EXPECT_NE(ours.find("featurevariations: no\n"), std::string::npos) << ours;
      EXPECT_NE(ours.find(expected[i].A), std::string::npos) << ours;
      ASSERT_NE(theirs.find("shape:"), std::string::npos);
      EXPECT_EQ(ours.substr(std::min(ours.size(), ours.find("shape:"))), theirs.substr(theirs.find("shape:")));
    }
  }
  // The user's font keeps its variations.
  EXPECT_TRUE(Font().IsVariable());
  EXPECT_GT(Font().FeatureSet().Variations().Count(), 0);
}

// The variation fixture's model (tests/tables/var_fixture_font.h) as a
// whole font to export: its clipping descenders below the baseline, as
// the importer stores them.
void AddExportableVarFixture(TFontContainer& aFont, TVariationAxis*& aWght, TVariationAxis*& aWdth) {
  testing::AddVarFixtureAxes(aFont, aWght, aWdth);
  testing::AddVarFixtureGlyphs(aFont);
  for (int i = 0; i < aFont.FontMasters().Count(); ++i) {
    TVariationMetrics& metrics = aFont.FontMasters().Items(i).Metrics();
    metrics.f_hcld = -std::abs(metrics.f_hcld);
  }
}

// A variable TrueType font writes its layout tables beside gvar: an abort
// at any progress report still ends the export with ETTFExportAborted (the
// layout writing finished or joined first), and the export after the
// aborted ones writes the same bytes as the first.
TEST_F(ExportBuild, AnAbortAtAnyPhaseOfAVariableFontEndsTheExport) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/export/featurevars.ttf";
  Import(source.c_str());
  ASSERT_TRUE(Font().IsVariable());
  options = TCustomTTFExportOptions();
  options.ExportVar = TExportVar::evVariable;
  options.ExcludeUnusedGlyphs = false;
  int reports = 0;
  auto exporter = MakeExporter();
  exporter->SetOnProgress([&](TOpenTypeExporter*, const std::string&, int, bool) { ++reports; });
  TMemoryStream first;
  exporter->ExportToStream(first);
  ASSERT_NE(exporter->FontTables().TableByName(TTag("GSUB")), nullptr);
  ASSERT_NE(exporter->FontTables().TableByName(TTag("gvar")), nullptr);
  for (int at = 1; at < reports - 1; ++at) {
    SCOPED_TRACE(at);
    exporter = MakeExporter();
    EXPECT_TRUE(AbortedAtReport(*exporter, at));
  }
  exporter = MakeExporter();
  TMemoryStream again;
  exporter->ExportToStream(again);
  EXPECT_EQ(Bytes(again), Bytes(first));
}

// A static instance of a real variable font: Inter.var's Bold (wght 700)
// alone, exported as a static font, shapes as the variable font does at
// that location (glyphs equal, positions within a unit) and passes
// ots-sanitize.
// The imported palettes and colour layers are written again as CPAL and
// COLR: fontTools reads the exported tables as it reads the source's. An
// SVG-only export drops both.
TEST_F(ExportBuild, ColourLayersAndPalettesAreWrittenAgain) {
  const std::string path = std::string(VC_TEST_DATA_DIR) + "/tables/colr_svg_fixture.ttf";
  ASSERT_TRUE(fs::exists(path));
  Import(path.c_str());
  ASSERT_GT(Font().Palettes().Count(), 0);
  const auto source = testing::RunOracle("tables/oracle/colr_cpal_dump.py", {path});
  ASSERT_EQ(source.Status, 0);
  ASSERT_NE(source.Output.find("layers "), std::string::npos);
  options.ExcludeUnusedGlyphs = false;
  options.ColorFormat = TColorFormat::cfCOLR;
  const std::string file = ExportToFile("colr.ttf");
  const auto written = testing::RunOracle("tables/oracle/colr_cpal_dump.py", {file});
  ASSERT_EQ(written.Status, 0);
  EXPECT_EQ(written.Output, source.Output);

  options.ColorFormat = TColorFormat::cfSVG;
  auto exporter = MakeExporter();
  TMemoryStream stream;
  exporter->ExportToStream(stream);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("COLR")), nullptr);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("CPAL")), nullptr);
}

// An SVG colour export draws the COLR layers of every colour glyph as its
// SVG document: ots-sanitize passes the file and fontTools finds one
// document per colour glyph with one path per layer; COLR goes.
TEST_F(ExportBuild, SvgColourFormatDrawsTheColourLayers) {
  const std::string path = std::string(VC_TEST_DATA_DIR) + "/model/colour_convert_fixture.ttf";
  ASSERT_TRUE(fs::exists(path));
  Import(path.c_str());
  options.ExcludeUnusedGlyphs = false;
  for (const TColorFormat format : {TColorFormat::cfSVG, TColorFormat::cfSVGCPAL, TColorFormat::cfBoth}) {
    SCOPED_TRACE(static_cast<int>(format));
    options.ColorFormat = format;
    const std::string file = ExportToFile("svg" + std::to_string(static_cast<int>(format)) + ".ttf");
    const auto check = testing::RunOracle("export/oracle/svg_colour_check.py", {file, path});
    ASSERT_EQ(check.Status, 0);
    const std::vector<std::string> lines = check.Lines();
    ASSERT_EQ(lines.size(), 2u) << check.Output;
    EXPECT_EQ(lines[1], "ok 4");
    EXPECT_EQ(lines[0].find(" COLR") != std::string::npos, format == TColorFormat::cfBoth) << lines[0];
  }
  // The user's font keeps its colour layers and has no documents.
  EXPECT_GT(Font().Items(1)->ColorGlyphs().Count(), 0);
  EXPECT_EQ(Font().Items(1)->ColorSVGDocument().Bytes().size(), 0u);
}

TEST_F(ExportBuild, AStaticInstanceOfInterShapesAsTheVariableFontThere) {
  const char* const path = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(path);
  Import(path);
  TVarInstances& instances = Font().VarInstances();
  int bold = -1;
  for (int i = 0; i < instances.Count(); ++i) {
    instances.Items(i).Include = instances.Items(i).StyleName.DefaultName() == "Bold";
    if (instances.Items(i).Include) bold = i;
  }
  ASSERT_GE(bold, 0);
  options = TCustomTTFExportOptions();
  options.ExportVar = TExportVar::evAllInstances;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = true;
  options.ExcludeUnusedGlyphs = false;
  auto exporter = MakeExporter();
  exporter->ExportToFolder(out.Path());
  const std::string file = out.Path() + "/Inter-Bold.ttf";
  ASSERT_TRUE(fs::exists(file));
  for (const char* tag : {"fvar", "gvar", "avar", "MVAR", "HVAR"})
    EXPECT_EQ(exporter->FontTables().TableByName(TTag(tag)), nullptr) << tag;
  EXPECT_FALSE(exporter->FontContainer().IsVariable());
  const auto check = testing::RunOracle("export/oracle/shape_compare.py", {file, path, "wght=700,slnt=0"});
  EXPECT_EQ(check.Output, "ok\n");
}

// The preparation steps run on worker threads end as the steps one glyph
// after the other leave the glyphs: the same points, element counts,
// compatibility answers, instance generations and mutation tokens. Inter.var
// (2548 glyphs, several masters) with every point moved by halves, once
// glyph by glyph and once at once; hybrid decomposition also with a path
// added to a composite glyph (the glyphs then go one after the other).
TEST_F(ExportBuild, PreparationOnWorkersMatchesGlyphByGlyph) {
  const char* const path = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(path);
  using TStep = std::function<void(TFontContainer&)>;
  const auto eachLayer = [](TFontContainer& aFont, const std::function<void(TBaseGlyphLayer&)>& aDo) {
    for (int32_t i = 0; i < aFont.Count(); ++i) {
      TGlyphLayers& layers = *aFont.Items(i)->Layers();
      for (int32_t j = 0; j < layers.Count(); ++j) aDo(*layers.Items(j));
    }
  };
  struct Case {
    const char* what;
    bool hybrid;
    TStep serial, parallel;
  };
  const TStep round = [&](TFontContainer& f) {
    eachLayer(f, [](TBaseGlyphLayer& l) { l.Outline().Elements().RoundCoordinates(); });
  };
  const TStep decompose = [](TFontContainer& f) { f.DecomposeHybrids(); };
  const Case cases[] = {
      {"rounding", false, round, TOpenTypeExporter::RoundAllCoordinates},
      {"no hybrid", false, decompose, TOpenTypeExporter::DecomposeAllHybrids},
      {"a hybrid", true, decompose, TOpenTypeExporter::DecomposeAllHybrids},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto load = [&] {
      Import(path);
      auto font = std::move(fontHolder);
      eachLayer(*font, [](TBaseGlyphLayer& l) {
        TOutlineElements& elements = l.Outline().Elements();
        for (int32_t k = 0; k < elements.Count(); ++k)
          if (TOutlinePath* p = elements[k]->AsPath())
            for (TTrueTypePoint* point : p->Contour())
              point->Coordinate = {point->Coordinate.X + 0.5, point->Coordinate.Y - 1.5};
      });
      if (c.hybrid) {
        // A square path beside the components of the first composite glyph.
        for (int32_t i = 0; i < font->Count(); ++i) {
          TGlyphLayers& layers = *font->Items(i)->Layers();
          if (layers.Count() == 0 || layers.Items(0)->Outline().GlyphType() != TGlyphType::gtComposite) continue;
          for (int32_t j = 0; j < layers.Count(); ++j) {
            auto square = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
            for (const auto& [x, y] : {std::pair{0, 0}, {0, 100}, {100, 100}, {100, 0}})
              square->AddNewPointDouble(x, y, true);
            layers.Items(j)->Outline().Elements().AddPath(std::move(square));
          }
          break;
        }
      }
      return font;
    };
    std::unique_ptr<TFontContainer> serial = load(), parallel = load();
    ASSERT_EQ(serial->Count(), parallel->Count());
    ASSERT_GT(serial->Count(), 512);
    serial->BeginUpdate();
    c.serial(*serial);
    serial->EndUpdate(false);
    parallel->BeginUpdate();
    c.parallel(*parallel);
    parallel->EndUpdate(false);
    int64_t points = 0;
    for (int32_t i = 0; i < serial->Count(); ++i) {
      SCOPED_TRACE(serial->Items(i)->Name());
      EXPECT_EQ(parallel->Items(i)->MutationToken(), serial->Items(i)->MutationToken());
      TGlyphLayers& a = *serial->Items(i)->Layers();
      TGlyphLayers& b = *parallel->Items(i)->Layers();
      EXPECT_EQ(b.InstanceGeneration(), a.InstanceGeneration());
      EXPECT_EQ(b.CompatibleLayers(), a.CompatibleLayers());
      ASSERT_EQ(a.Count(), b.Count());
      for (int32_t j = 0; j < a.Count(); ++j) {
        TOutlineElements& ea = a.Items(j)->Outline().Elements();
        TOutlineElements& eb = b.Items(j)->Outline().Elements();
        ASSERT_EQ(ea.Count(), eb.Count());
        for (int32_t k = 0; k < ea.Count(); ++k) {
          const TOutlinePath* pa = ea[k]->AsPath();
          const TOutlinePath* pb = eb[k]->AsPath();
          ASSERT_EQ(pa == nullptr, pb == nullptr);
          if (!pa) continue;
          ASSERT_EQ(pa->Contour().Count(), pb->Contour().Count());
          for (int32_t q = 0; q < pa->Contour().Count(); ++q) {
            ASSERT_EQ(pb->Contour().Items(q)->Coordinate.X, pa->Contour().Items(q)->Coordinate.X);
            ASSERT_EQ(pb->Contour().Items(q)->Coordinate.Y, pa->Contour().Items(q)->Coordinate.Y);
            ++points;
          }
        }
      }
    }
    EXPECT_GT(points, 0);
  }
}

// A font with a discrete axis gets one variable-font definition (its
// continuous axes): the folder export reduces the copy to it (SubSet pins
// the discrete wdth at its default), one file named after the definition.
TEST_F(ExportBuild, ADefinitionOfADiscreteAxisIsExportedAsItsSubset) {
  TVariationAxis *wght = nullptr, *wdth = nullptr;
  AddExportableVarFixture(Font(), wght, wdth);
  Font().GlobalMetrics().fFontName.SetDefaultName("Subset Test");
  wdth->axisDiscrete = true;
  options = TCustomTTFExportOptions();
  options.ExportVar = TExportVar::evVariable;
  options.ExcludeUnusedGlyphs = false;
  auto exporter = MakeExporter();
  exporter->ExportToFolder(out.Path());
  ASSERT_EQ(exporter->VariableFonts().Count(), 1);
  EXPECT_TRUE(fs::exists(out.Path() + "/Subset Test.ttf"));
  TFontContainer& copy = exporter->FontContainer();
  EXPECT_EQ(copy.VariationAxes().Used(), 1);
  EXPECT_EQ(copy.FontMasters().Count(), 3) << "the condensed master is outside the subset";
  TFontMaster* condensed = nullptr;
  EXPECT_FALSE(copy.FontMasters().FindByName("Condensed", condensed));
  ASSERT_NE(exporter->FontTables().TableByName(TTag("fvar")), nullptr);
  EXPECT_EQ(Font().FontMasters().Count(), 4) << "the user's font keeps its masters";
}

// A variable export names what it could not vary: a glyph whose masters
// are incompatible is written without gvar data and listed in Warnings.
TEST_F(ExportBuild, WarningsNameGlyphsWrittenWithoutVariations) {
  TVariationAxis *wght = nullptr, *wdth = nullptr;
  AddExportableVarFixture(Font(), wght, wdth);
  Font().GlobalMetrics().fFontName.SetDefaultName("Warn Test");
  options = TCustomTTFExportOptions();
  options.ExportVar = TExportVar::evVariable;
  options.ExcludeUnusedGlyphs = false;
  auto exporter = MakeExporter();
  TMemoryStream compatible;
  exporter->ExportToStream(compatible);
  // The fixture's .notdef has no outline: the export gives it one.
  const std::string notdef = "The .notdef glyph had no outline and was given the default one.";
  EXPECT_EQ(exporter->Warnings(), std::vector<std::string>{notdef});
  ASSERT_NE(exporter->FontTables().TableByName(TTag("gvar")), nullptr);

  TFontMaster* bold = nullptr;
  ASSERT_TRUE(Font().FontMasters().FindByName("Bold", bold));
  TGlyphContainer* h = Font().Items(Font().GlyphIndexByName("H"));
  TOutlineElements& elements = h->Layers()->FindByMaster(bold)->Outline().Elements();
  elements.Delete(elements.Count() - 1);
  exporter = MakeExporter();
  TMemoryStream incompatible;
  exporter->ExportToStream(incompatible);
  EXPECT_EQ(exporter->Warnings(),
            (std::vector<std::string>{"Glyph H: written without variations (incompatible masters)", notdef}));
}

// Folder runs over the masters and over the named instances of a small
// variable font: one file each, progress moving once from 0 to 100 over
// the run (instances left out still count); ExportToStream refuses both.
TEST_F(ExportBuild, FolderRunsOverMastersAndInstances) {
  TVariationAxis *wght = nullptr, *wdth = nullptr;
  AddExportableVarFixture(Font(), wght, wdth);
  Font().GlobalMetrics().fFontName.SetDefaultName("Runs Test");
  TFontMaster* condensed = nullptr;
  ASSERT_TRUE(Font().FontMasters().FindByName("Condensed", condensed));
  Font().DeleteMaster(Font().FontMasters().IndexOf(condensed));
  ASSERT_EQ(Font().FontMasters().Count(), 3);
  // Regular (the default instance), Light and Bold in design coordinates;
  // only the first and the last are included.
  TVarInstances& instances = Font().VarInstances();
  ASSERT_EQ(instances.Count(), 1);
  instances.Items(0).StyleName.SetDefaultName("Regular");
  for (auto [name, value] : {std::pair{"Light", 20.0f}, {"Semi", 120.0f}, {"Bold", 200.0f}}) {
    TVarInstance* instance = Font().AddVarInstance();
    instance->StyleName.SetDefaultName(name);
    instance->Coordinates.Put(wght->LocationIndex(), value);
  }
  for (int i = 0; i < instances.Count(); ++i) instances.Items(i).Include = i == 0 || i == 3;
  options = TCustomTTFExportOptions();
  options.ExcludeUnusedGlyphs = false;
  struct TRun {
    TExportVar ExportVar;
    std::vector<std::string> Files;
    // Progress reported never lies strictly between these.
    int GapFrom, GapTo;
  };
  const TRun runs[] = {
      {TExportVar::evAllMasters, {"RunsTest-Bold.ttf", "RunsTest-Light.ttf", "RunsTest-Regular.ttf"}, 100, 0},
      {TExportVar::evAllInstances, {"RunsTest-Bold.ttf", "RunsTest-Regular.ttf"}, 25, 75},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(int(run.ExportVar));
    options.ExportVar = run.ExportVar;
    testing::TTempFolder folder{"vc-runs-out"};
    auto exporter = MakeExporter();
    std::vector<int> progress;
    exporter->SetOnProgress([&](TOpenTypeExporter*, const std::string&, int aValue, bool) { progress.push_back(aValue); });
    exporter->ExportToFolder(folder.Path());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, run.Files);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress.front(), 1);
    EXPECT_EQ(progress.back(), 100);
    if (run.ExportVar == TExportVar::evAllMasters) {
      for (int boundary : {33, 66})
        EXPECT_NE(std::find(progress.begin(), progress.end(), boundary), progress.end()) << boundary;
    }
    for (int value : progress) EXPECT_FALSE(value > run.GapFrom && value < run.GapTo) << value;

    options.ExportVar = run.ExportVar;
    exporter = MakeExporter();
    TMemoryStream stream;
    EXPECT_EQ(MessageOf([&] { exporter->ExportToStream(stream); }), "This ExportVar is not supported!");
  }
}

// A font with GPOS only (tests/export/oracle/gpos_latn_fixture.py): as
// TrueType it gets a GSUB with the script latn, as CFF none; usMaxContext
// comes from the contextual positioning.
TEST_F(ExportBuild, GposLatnGivesTrueTypeFontsAGsubLatn) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/export/gpos-latn.ttf";
  for (bool asCFF : {false, true}) {
    SCOPED_TRACE(asCFF ? "CFF" : "TrueType");
    Import(source.c_str());
    options = TCustomTTFExportOptions();
    options.ExportAsCFF = asCFF;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ExcludeLegacyFontData = false;
    options.ExcludeUnusedGlyphs = false;
    auto exporter = MakeExporter();
    TMemoryStream stream;
    exporter->ExportToStream(stream);
    EXPECT_EQ(exporter->FontTableGSUB() != nullptr, !asCFF);
    ASSERT_NE(exporter->FontTableGPOS(), nullptr);
    EXPECT_NE(exporter->FontTableGDEF(), nullptr);
    EXPECT_EQ(exporter->FontTableOS_2()->usMaxContext, 2);
    EXPECT_EQ(exporter->FeatureTags(), (std::vector<TTag>{TTag("dist"), TTag("kern")}));
    if (asCFF) continue;
    const std::string file = out.Write("gpos-latn.ttf", Bytes(stream));
    const auto check = testing::RunOracle("export/oracle/table_compare.py", {file, source});
    EXPECT_EQ(check.Output, "ok\n");
  }
}

TEST(ExportGlyf, RecordsPaddedWhileTheShortLocaFormHoldsThem) {
  struct TCase {
    const char* Name;
    std::vector<size_t> Lengths;
    int64_t GlyfSize;
    std::vector<int64_t> Loca;  // empty: not checked
  };
  const std::vector<TCase> cases = {
      {"10, 13 and 0 bytes", {10, 13, 0}, 24, {0, 10, 24, 24}},
      {"at least 131072 bytes with odd records", {65535, 65535, 3}, 131073, {0, 65535, 131070, 131073}},
      {"all glyphs empty", {0, 0}, 1, {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> records;
    for (size_t length : c.Lengths) records.emplace_back(length, '\x11');
    TTableGlyf glyf;
    TTableLoca loca;
    TOpenTypeExporter::FillGlyf(records, glyf, loca);
    EXPECT_EQ(glyf.MemoryStream().Size(), c.GlyfSize);
    std::vector<int64_t> offsets;
    for (int i = 0; i < loca.Count(); ++i) offsets.push_back(loca.Items(i).Offset);
    EXPECT_EQ(offsets, c.Loca);
  }
}

// A small font made in code: ".notdef" (with its outline) and "space".
class ExportSmall : public ExportBuild {
protected:
  void SetUp() override {
    ExportBuild::SetUp();
    Font().Init(false, 0);
    options.ExcludeLegacyFontData = false;
  }
  // Exports into memory; the exporter stays for its tables.
  std::string Export() {
    exporter = MakeExporter();
    TMemoryStream stream;
    exporter->ExportToStream(stream);
    return Bytes(stream);
  }
  std::vector<std::pair<int, int>> CmapRecords() {
    std::vector<std::pair<int, int>> records;
    auto* cmap = dynamic_cast<TTableCmap*>(exporter->FontTables().TableByName(TTag("cmap")));
    for (int i = 0; i < cmap->NumberOfEncodingTables(); ++i) {
      const TCmapEncodingTableEntry* entry = cmap->GetCmapEncodingTableEntry(i);
      records.emplace_back(entry->PlatFormID, entry->PlatformSpecificEncodingID);
    }
    return records;
  }
  bool HasTable(const char* aTag) { return exporter->FontTables().TableByName(TTag(aTag)) != nullptr; }

  std::unique_ptr<TOpenTypeExporter> exporter;
};

TEST_F(ExportSmall, TablesOfAFontWithoutFeatures) {
  Export();
  for (const char* tag : {"glyf", "loca", "cmap", "head", "hhea", "hmtx", "maxp", "OS/2", "post", "name"})
    EXPECT_TRUE(HasTable(tag)) << tag;
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "DSIG", "COLR", "CPAL", "SVG ", "CFF ", "STAT", "fvar"})
    EXPECT_FALSE(HasTable(tag)) << tag;
  EXPECT_EQ(exporter->FontTableOS_2()->usMaxContext, 0);
  EXPECT_EQ(exporter->Version(), 0x00010000u);
  EXPECT_TRUE(exporter->FeatureTags().empty());
}

TEST_F(ExportSmall, CmapSubtablesByCharacterSet) {
  using R = std::vector<std::pair<int, int>>;
  Export();
  EXPECT_EQ(CmapRecords(), (R{{0, 3}, {1, 0}, {3, 1}})) << "BMP only";

  options.ExcludeLegacyFontData = true;
  Export();
  EXPECT_EQ(CmapRecords(), (R{{0, 3}, {3, 1}})) << "without legacy data";

  options.ExcludeLegacyFontData = false;
  Font().BeginUpdate();
  Font().AddCharacter(0x1F600, 1);
  Font().EndUpdate();
  Export();
  EXPECT_EQ(CmapRecords(), (R{{0, 3}, {0, 4}, {1, 0}, {3, 1}, {3, 10}})) << "with U+1F600";

  Font().BeginUpdate();
  Font().SetIsSymbol(true);
  Font().EndUpdate();
  Export();
  EXPECT_EQ(CmapRecords(), (R{{1, 0}, {3, 0}})) << "symbol font";
}

// The Macintosh subtable keeps glyphs past 255 (the trimmed-array format
// instead of the byte one) and gives 0xDB, 0xBD, 0xDA and 0xE1 to the euro
// sign, Omega, the fraction slash and the middle dot, mapped before or
// after the currency sign, the ohm sign, the division slash and the bullet
// operator that shared those codes.
TEST_F(ExportSmall, MacintoshSubtableKeepsHighGlyphsAndTheEuro) {
  options.ExcludeUnusedGlyphs = false;
  for (const bool currentFirst : {false, true}) {
    SCOPED_TRACE(currentFirst ? "current character first" : "older character first");
    Font().Init(false, 0);
    Font().BeginUpdate();
    while (Font().Count() < 400) Font().InsertGlyphEx(Font().Count());
    Font().AddCharacter(0x2020, 300);  // dagger: Mac Roman 0xA0
    // (current, older) pairs, on glyphs (301 + 10k, 302 + 10k).
    const std::pair<int32_t, int32_t> pairs[] = {{0x20AC, 0xA4}, {0x03A9, 0x2126}, {0x2044, 0x2215}, {0xB7, 0x2219}};
    for (int k = 0; k < 4; ++k) {
      const auto [current, older] = pairs[k];
      const int32_t glyph = 301 + 10 * k;
      Font().AddCharacter(currentFirst ? current : older, currentFirst ? glyph : glyph + 1);
      Font().AddCharacter(currentFirst ? older : current, currentFirst ? glyph + 1 : glyph);
    }
    Font().AddCharacter(0x41, 7);
    Font().EndUpdate();
    Export();
    auto* cmap = dynamic_cast<TTableCmap*>(exporter->FontTables().TableByName(TTag("cmap")));
    const TCmapEncodingSubTable* mac = cmap->GetCmapEncodingSubTable(1, 0);
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->SubTableFormat(), 6);
    // Read back from the written bytes.
    TMemoryStream bytes;
    cmap->SaveToStream(bytes);
    bytes.SetPosition(0);
    TTableCmap again;
    again.InitializeNumGlyphs(400);
    again.LoadFromStream(bytes);
    const TCmapEncodingSubTable* read = again.GetCmapEncodingSubTable(1, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetGlyphIndex(0xA0), 300);
    EXPECT_EQ(read->GetGlyphIndex(0xDB), 301);
    EXPECT_EQ(read->GetGlyphIndex(0xBD), 311);
    EXPECT_EQ(read->GetGlyphIndex(0xDA), 321);
    EXPECT_EQ(read->GetGlyphIndex(0xE1), 331);
    EXPECT_EQ(read->GetGlyphIndex(0x41), 7);
    const TCmapEncodingSubTable* unicode = again.GetCmapEncodingSubTable(3, 1);
    EXPECT_EQ(unicode->GetGlyphIndex(0xA4), 302);
    EXPECT_EQ(unicode->GetGlyphIndex(0x2126), 312);
    EXPECT_EQ(unicode->GetGlyphIndex(0x2215), 322);
    EXPECT_EQ(unicode->GetGlyphIndex(0x2219), 332);
  }
  // Glyphs up to 255 keep the byte format.
  Font().Init(false, 0);
  Export();
  auto* cmap = dynamic_cast<TTableCmap*>(exporter->FontTables().TableByName(TTag("cmap")));
  EXPECT_EQ(cmap->GetCmapEncodingSubTable(1, 0)->SubTableFormat(), 0);
}

// A CFF font of 65,535 glyphs, the most the format allows: their names
// need more strings than SIDs can number, so the font is written CID-keyed
// (glyph i is CID i), with a warning; fontTools draws every glyph and
// ots-sanitize accepts it. A few glyphs stay name-keyed.
TEST_F(ExportSmall, AFullCFFFontIsWrittenCIDKeyed) {
  options.ExcludeUnusedGlyphs = false;
  options.ExportAsCFF = true;
  for (const bool forceNotdef : {true, false}) {
    SCOPED_TRACE(forceNotdef ? "ForceNotdef" : "without ForceNotdef");
    options.ForceNotdef = forceNotdef;
    Font().Init(false, 0);
    Font().BeginUpdate();
    while (Font().Count() < 65535) Font().InsertGlyphEx(Font().Count());
    Font().EndUpdate();
    const std::string file = out.Write("full.otf", Export());
    EXPECT_EQ(testing::RunOracle("export/oracle/round_trip_compare.py", {"--cff", file}).Output,
              "glyphs 65535 ros Adobe-Identity-0 drawn 1 ots ok\n");
    const std::vector<std::string>& warnings = exporter->Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "65535 glyphs written CID-keyed, without glyph names: the names do not fit the CFF "
                        "table's strings."),
              warnings.end());
  }
  Font().Init(false, 0);
  const std::string file = out.Write("small.otf", Export());
  EXPECT_EQ(testing::RunOracle("export/oracle/round_trip_compare.py", {"--cff", file}).Output,
            "glyphs 2 ros none drawn 1 ots ok\n");
}

TEST_F(ExportSmall, StyleFlagsFromTheDefaultInstancesStyleName) {
  struct TCase {
    const char* Style;
    const char* TypographicFamily;
    uint16_t Selection;  // bits 0, 5, 6 and 8
  };
  const TCase cases[] = {
      {"Bold Italic", "", 0x0021 | 0x0100},
      {"SemiBold", "", 0x0100},
      {"Regular", "", 0x0040 | 0x0100},
      {"Regular", "Other Family", 0x0100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Style) + " / " + c.TypographicFamily);
    TVarInstance& instance = const_cast<TVarInstance&>(Font().GetDefaultVarInstance());
    instance.StyleName.Clear();
    instance.StyleName.SetDefaultName(c.Style);
    instance.NameFontFamily.Clear();
    Font().GlobalMetrics().fFontName.Clear();
    Font().GlobalMetrics().fFontName.SetDefaultName("New Font");
    if (c.TypographicFamily[0]) {
      instance.NameFontFamily.SetDefaultName("New Font");
      Font().GlobalMetrics().fFontName.Clear();
      Font().GlobalMetrics().fFontName.SetDefaultName(c.TypographicFamily);
    }
    Export();
    EXPECT_EQ(exporter->FontTableOS_2()->fsSelection & 0x0161, c.Selection);
  }
}

TEST_F(ExportSmall, PostNamesAndColourTables) {
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  Export();
  EXPECT_EQ(exporter->FontTablePost()->NumberOfEntries(), 2);
  EXPECT_EQ(exporter->FontTablePost()->GetPostScriptName(1), "space");

  options.ExportAsCFF = true;
  Export();
  EXPECT_EQ(exporter->FontTablePost()->NumberOfEntries(), 0) << "a static CFF font has no post names";
  EXPECT_EQ(exporter->Version(), 0x4F54544Fu);
  EXPECT_TRUE(HasTable("CFF "));
  options.ExportAsCFF = false;

  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>";
  Font().Items(1)->EditColorSVGDocument().WriteBuffer(svg.data(), int64_t(svg.size()));
  struct TCase {
    TColorFormat Format;
    bool Svg;
  };
  for (const TCase& c : {TCase{TColorFormat::cfNone, false}, TCase{TColorFormat::cfBoth, true},
                         TCase{TColorFormat::cfCOLR, false}, TCase{TColorFormat::cfSVGCPAL, true},
                         TCase{TColorFormat::cfSVG, true}}) {
    SCOPED_TRACE(int(c.Format));
    options.ColorFormat = c.Format;
    Export();
    EXPECT_EQ(HasTable("SVG "), c.Svg);
    // No colour layers or palettes in this font: COLR and CPAL are empty and dropped.
    EXPECT_FALSE(HasTable("COLR"));
    EXPECT_FALSE(HasTable("CPAL"));
  }
}

TEST_F(ExportSmall, GlyphFilterAndLimits) {
  options.ExportOption = TGlyphExportOption::eoDesktop;
  options.ForceNotdef = false;
  Font().BeginUpdate();
  for (int i = 0; i < Font().Count(); ++i) Font().Items(i)->SetExportOptions({TGlyphExportOption::eoWeb});
  Font().EndUpdate();
  EXPECT_EQ(MessageOf([&] { Export(); }),
            "There are no glyphs included for this export. Can't save font files without glyphs.");

  Font().BeginUpdate();
  Font().Items(1)->SetExportOptions({TGlyphExportOption::eoDesktop});
  Font().EndUpdate();
  options.ExcludeUnusedGlyphs = false;
  Export();
  EXPECT_EQ(exporter->FontContainer().Count(), 1) << "only the desktop glyph";
  EXPECT_EQ(exporter->FontContainer().Items(0)->Name(), "space");
}

TEST_F(ExportSmall, StrokesWithoutInkAreNotWrittenFilled) {
  // A plain contour and a closed path stroked too thin to give ink, in the
  // glyph and placed in another through a component.
  ToolsInitializer(TInitializerEvent::ieInitialize);
  const auto box = [](double aX0, double aY0, double aX1, double aY1) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const auto& [x, y] : {std::pair{aX0, aY0}, {aX0, aY1}, {aX1, aY1}, {aX1, aY0}}) c->AddNewPointDouble(x, y, true);
    c->SetClosed(true);
    return c;
  };
  Font().BeginUpdate();
  TGlyphContainer* hairline = Font().AddGlyph();
  hairline->SetName("hairline");
  TOutlineElements& elements = hairline->Layers()->DefaultMaster()->Outline().Elements();
  elements.AddPath(box(0, 0, 100, 100));
  TStrokeAttrs thin = TStrokeAttrs::Default();
  thin.Width = 0.05;
  elements.AddPath(box(200, 200, 300, 300))->SetStrokeAttrs(thin);
  TGlyphContainer* placing = Font().AddGlyph();
  placing->SetName("placing");
  placing->Layers()->DefaultMaster()->Outline().Elements().AddComponent()->Component().SetGlyph(hairline);
  Font().AddCharacter(0x41, Font().IndexOf(hairline));
  Font().AddCharacter(0x42, Font().IndexOf(placing));
  Font().EndUpdate();
  options.ComponentAction = TComponentAction::comDecomposeAll;
  Export();
  ToolsInitializer(TInitializerEvent::ieFinalize);
  TFontContainer& copy = exporter->FontContainer();
  for (const char* name : {"hairline", "placing"}) {
    const TOutlineBase& outline = copy.Items(copy.GlyphIndexByName(name))->Layers()->DefaultMaster()->Outline();
    EXPECT_EQ(outline.NumberOfContours(), 1) << name;
    EXPECT_EQ(outline.Elements()[0]->AsPath()->Contour().CalculateFullBoundingBox().Right, 100) << name;
  }
  EXPECT_TRUE(elements[1]->IsStroked()) << "the user's glyph keeps its stroked path";
}

// A master added without generated metrics has every font-wide value at
// zero, the gasp limits among them: the variation tables must still pass
// ots-sanitize whole (a table it rejects takes fvar, gvar, HVAR, MVAR and
// STAT with it), and the instancer finds the bold master's values at its
// location.
TEST_F(ExportSmall, AMasterWithoutGeneratedMetricsKeepsTheVariationTables) {
  TVariationAxis* wght = Font().VariationAxes().AddVariationAxis(-1);
  wght->InitByTag("wght");
  wght->minValue = 400, wght->defaultValue = 400, wght->maxValue = 900;
  Font().VariationAxes().RebuildIds();
  Font().ForceDefaultInstance();
  TVariationMetrics& regular = Font().FontMasters().DefaultMaster()->Metrics();
  regular.f_hasc = 1600, regular.f_hdsc = -400, regular.f_xhgt = 1000, regular.f_cpht = 1400;
  regular.f_undo = -200;
  TFontMaster* bold = Font().FontMasters().AddMasterAt(TVarTuple{1}, false);
  bold->SetName("Bold");
  bold->Metrics().f_hasc = 1700, bold->Metrics().f_xhgt = 1100;
  Font().BeginUpdate();
  for (int i = 0; i < Font().Count(); ++i) {
    TGlyphLayers& layers = *Font().Items(i)->Layers();
    TGlyphLayerMaster* layer = layers.ForceMaster(bold, false);
    layer->Outline().Assign(layers.DefaultMaster()->Outline());
    layer->Metrics().InitAW(layers.DefaultMaster()->Metrics().ValueAW() + 100);
  }
  Font().EndUpdate(false);
  options.ExportVar = TExportVar::evVariable;
  options.ExcludeUnusedGlyphs = false;
  const std::string file = out.Write("bold-master.ttf", Export());
  ASSERT_TRUE(HasTable("MVAR"));
  const auto check = testing::RunOracle("export/oracle/variable_sanitize.py", {file, "wght=900"});
  ASSERT_EQ(check.Status, 0) << check.Output;
  EXPECT_EQ(check.Lines(), (std::vector<std::string>{
                               "ots: ok", "dropped: ",
                               "instance: sTypoAscender=1700 sTypoDescender=0 sxHeight=1100 sCapHeight=0 "
                               "underlinePosition=0 fvar=0"}));
}

TEST_F(ExportSmall, UnusedComponentGlyphsGoInTheSecondPass) {
  // "base" is placed only by "user", which is web-only: the first pass
  // drops "user", the second "base", which it left unused.
  Font().BeginUpdate();
  TGlyphContainer* base = Font().AddGlyph();
  base->SetName("base");
  TGlyphContainer* user = Font().AddGlyph();
  user->SetName("user");
  user->SetExportOptions({TGlyphExportOption::eoWeb});
  user->Layers()->DefaultMaster()->Outline().Elements().AddComponent()->Component().SetGlyph(base);
  Font().EndUpdate();
  options.ExportOption = TGlyphExportOption::eoDesktop;
  Export();
  EXPECT_EQ(exporter->FontContainer().Count(), 2);
  EXPECT_EQ(exporter->FontContainer().GlyphIndexByName("base"), -1);
  EXPECT_EQ(exporter->FontContainer().GlyphIndexByName("user"), -1);
}

// A closed box of on-curve points, clockwise from its lower left.
std::unique_ptr<TContour> ExportBox(double aX0, double aY0, double aX1, double aY1) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  for (const auto& [x, y] : {std::pair{aX0, aY0}, {aX0, aY1}, {aX1, aY1}, {aX1, aY0}}) c->AddNewPointDouble(x, y, true);
  c->SetClosed(true);
  return c;
}

// What the overview's export categories count (the glyph filter, asked of
// the document's font) is what the export writes: members of composites
// the export leaves out go with them, nested and in a cycle; a member that
// a written glyph places stays, and every written composite keeps its
// components and its outline (read back by fontTools).
TEST_F(ExportSmall, TheGlyphFilterCountsWhatTheExportWrites) {
  Font().BeginUpdate();
  const auto glyph = [&](const char* aName, int32_t aCodePoint = 0) {
    TGlyphContainer* g = Font().AddGlyph();
    g->SetName(aName);
    if (aCodePoint) Font().AddCharacter(aCodePoint, Font().Count() - 1);
    return g;
  };
  const auto place = [](TGlyphContainer* aUser, TGlyphContainer* aMember) {
    aUser->Layers()->DefaultMaster()->Outline().Elements().AddComponent()->Component().SetGlyph(aMember);
  };
  // The members have ink: a component of an empty glyph adds nothing and
  // the export removes it.
  const auto box = [](TGlyphContainer* aGlyph, double aX) {
    aGlyph->Layers()->DefaultMaster()->Outline().Elements().AddPath(ExportBox(aX, 0, aX + 100, 100));
  };
  TGlyphContainer* webOnly = glyph("webonly", 0x41);
  webOnly->SetExportOptions({TGlyphExportOption::eoWeb});
  TGlyphContainer* written = glyph("written", 0x42);
  TGlyphContainer* unmapped = glyph("unmapped");
  TGlyphContainer* dropped = glyph("dropped");  // placed only by the web-only glyph
  TGlyphContainer* droppedLeaf = glyph("dropped.leaf");
  TGlyphContainer* shared = glyph("shared");  // placed by a written and a dropped glyph
  TGlyphContainer* kept = glyph("kept");
  TGlyphContainer* keptLeaf = glyph("kept.leaf");
  TGlyphContainer* loop1 = glyph("loop1");  // placed by each other and the unused glyph
  TGlyphContainer* loop2 = glyph("loop2");
  box(droppedLeaf, 0);
  box(shared, 0);
  box(keptLeaf, 200);
  box(loop1, 0);
  box(loop2, 200);
  place(webOnly, dropped);
  place(dropped, droppedLeaf);
  place(webOnly, shared);
  place(written, shared);
  place(written, kept);
  place(kept, keptLeaf);
  place(unmapped, loop1);
  place(loop1, loop2);
  place(loop2, loop1);
  Font().EndUpdate();
  Font().UpdateUsageFlags(false);
  options.ExportOption = TGlyphExportOption::eoDesktop;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  const TExportGlyphFilter filter(Font(), TGlyphExportOption::eoDesktop, true);
  std::set<std::string> counted;
  for (int32_t i = 0; i < Font().Count(); ++i)
    if (filter.Writes(*Font().Items(i))) counted.insert(Font().Items(i)->Name());
  const std::string file = out.Write("members.ttf", Export());
  std::set<std::string> exported;
  for (int32_t i = 0; i < exporter->FontContainer().Count(); ++i) exported.insert(exporter->FontContainer().Items(i)->Name());
  EXPECT_EQ(counted, exported);
  for (const char* name : {"webonly", "unmapped", "dropped", "dropped.leaf", "loop1", "loop2"})
    EXPECT_EQ(counted.count(name), 0u) << name;

  const testing::TOracleResult run =
      testing::RunOracle("export/oracle/glyf_composites.py", {file, "written", "kept", "shared", "kept.leaf"});
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::string shared0 = "0,0 0,100 100,100 100,0", leaf200 = "200,0 200,100 300,100 300,0";
  EXPECT_EQ(run.Lines(), (std::vector<std::string>{"written shared,kept " + shared0 + " | " + leaf200,
                                                   "kept kept.leaf " + leaf200, "shared - " + shared0,
                                                   "kept.leaf - " + leaf200}));
}

TEST_F(ExportSmall, FirstGlyphRule) {
  // An unmapped glyph 0 becomes .notdef.
  Font().BeginUpdate();
  Font().Items(0)->SetName("first");
  Font().EndUpdate();
  Export();
  EXPECT_EQ(exporter->FontContainer().Items(0)->Name(), ".notdef");
  EXPECT_EQ(exporter->FontContainer().Count(), 2);

  // A .notdef elsewhere moves to the front.
  Font().BeginUpdate();
  Font().Items(0)->SetName(".notdef");
  Font().MoveGlyph(0, 1);
  Font().EndUpdate();
  ASSERT_EQ(Font().Items(1)->Name(), ".notdef");
  Export();
  EXPECT_EQ(exporter->FontContainer().Items(0)->Name(), ".notdef");
  EXPECT_EQ(exporter->FontContainer().Items(1)->FirstCodePoint(), 0x20);

  // A mapped glyph 0 and no .notdef: a new glyph 0 with the missing-glyph
  // box.
  Font().BeginUpdate();
  Font().Items(1)->SetName("other");
  Font().EndUpdate();
  Export();
  // "other" is unused and left out.
  ASSERT_EQ(exporter->FontContainer().Count(), 2);
  TGlyphContainer& notdef = *exporter->FontContainer().Items(0);
  EXPECT_EQ(notdef.Name(), ".notdef");
  EXPECT_FALSE(notdef.IsMapped());
  EXPECT_EQ(notdef.Layers()->DefaultMaster()->Outline().NumberOfContours(), 2);
  EXPECT_EQ(exporter->FontContainer().Items(1)->Name(), "space");
}

TEST_F(ExportSmall, TheUsersFontIsNeverChanged) {
  auto snapshot = [&] {
    TMemoryStream stream;
    for (int i = 0; i < Font().Count(); ++i) {
      Font().Items(i)->Layers()->SaveCompleteToStream(stream);
      const std::string& name = Font().Items(i)->Name();
      stream.WriteBuffer(name.data(), int64_t(name.size()));
    }
    return Bytes(stream);
  };
  Font().BeginUpdate();
  Font().Items(0)->SetName("first");
  Font().EndUpdate();
  const std::string before = snapshot();
  options.AutoCalcs = {TExportAutoCalc::eacModified, TExportAutoCalc::eacFamilyNames};
  const int64_t modified = Font().GlobalMetrics().fModified;
  Export();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(Font().GlobalMetrics().fModified, modified);
  EXPECT_EQ(Font().Items(0)->Name(), "first");
}

TEST_F(ExportSmall, ModifiedDateFromTheClock) {
  options.AutoCalcs = {TExportAutoCalc::eacModified};
  exporter = MakeExporter();
  exporter->SetClock([] { return int64_t(3786825600); });
  TMemoryStream stream;
  exporter->ExportToStream(stream);
  EXPECT_EQ(exporter->FontContainer().GlobalMetrics().fModified, 3786825600);
}

TEST_F(ExportSmall, AnAbortAtAnyPhaseEndsTheExport) {
  // Count the progress reports of a whole export, then abort at each.
  int reports = 0;
  Export();
  exporter = MakeExporter();
  exporter->SetOnProgress([&](TOpenTypeExporter*, const std::string&, int, bool) { ++reports; });
  TMemoryStream whole;
  exporter->ExportToStream(whole);
  ASSERT_GT(reports, 10);
  for (int at = 1; at <= reports; ++at) {
    SCOPED_TRACE(at);
    exporter = MakeExporter();
    // The last two reports come after the font is written.
    EXPECT_EQ(AbortedAtReport(*exporter, at), at < reports - 1);
  }
}

// The outline tools (merge, strokes, decorations) for one scope.
struct TToolsScope {
  TToolsScope() { ToolsInitializer(TInitializerEvent::ieInitialize); }
  ~TToolsScope() { ToolsInitializer(TInitializerEvent::ieFinalize); }
};

// Glyphs mapped from U+0041 on, one per entry of aShapes, each made by its
// function on the glyph's default-master elements.
void AddShapedGlyphs(TFontContainer& aFont,
                     const std::vector<std::pair<std::string, std::function<void(TOutlineElements&)>>>& aShapes) {
  aFont.BeginUpdate();
  int32_t code = 0x41;
  for (const auto& [name, shape] : aShapes) {
    TGlyphContainer* glyph = aFont.AddGlyph();
    glyph->SetName(name);
    shape(glyph->Layers()->DefaultMaster()->Outline().Elements());
    aFont.AddCharacter(code++, aFont.IndexOf(glyph));
  }
  aFont.EndUpdate();
}

// The contours fontTools reads back (oracle glyf_contours.py) of the
// glyphs AddShapedGlyphs made, by aNames in the order they were made.
std::map<std::string, std::string> ExportedContours(const std::string& aFile, const std::vector<std::string>& aNames) {
  std::vector<std::string> args{aFile};
  for (size_t i = 0; i < aNames.size(); ++i) args.push_back(std::to_string(41 + i));  // U+0041 ... in hexadecimal
  const testing::TOracleResult run = testing::RunOracle("export/oracle/glyf_contours.py", args);
  EXPECT_EQ(run.Status, 0);
  std::map<std::string, std::string> result;
  const std::vector<std::string> lines = run.Lines();
  for (size_t i = 0; i < lines.size() && i < aNames.size(); ++i) {
    const size_t space = lines[i].find(' ');
    result[aNames[i]] = space == std::string::npos ? "" : lines[i].substr(space + 1);
  }
  return result;
}

TEST_F(ExportSmall, OutlineStepsShapeTheWrittenContours) {
  // Overlaps united, masks cut out, open contours stroked there and back
  // or closed explicitly: what the file holds, read back by fontTools.
  TToolsScope tools;
  auto open = [](TOutlineElements& e) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const auto& [x, y] : {std::pair{0, 0}, {0, 100}, {100, 100}, {100, 0}}) c->AddNewPointDouble(x, y, true);
    c->SetClosed(false);
    e.AddPath(std::move(c));
  };
  AddShapedGlyphs(Font(), {{"overlap",
                            [](TOutlineElements& e) {
                              e.AddPath(ExportBox(0, 0, 200, 200));
                              e.AddPath(ExportBox(100, 100, 300, 300));
                            }},
                           {"masked",
                            [](TOutlineElements& e) {
                              e.AddPath(ExportBox(0, 0, 300, 300));
                              e.AddPath(ExportBox(100, 100, 200, 200))->SetMask(true);
                            }},
                           {"open", open},
                           {"closed", [](TOutlineElements& e) { e.AddPath(ExportBox(0, 0, 100, 100)); }}});
  const std::vector<std::string> names{"overlap", "masked", "open", "closed"};
  struct TCase {
    const char* Name;
    TContourAction Contours;
    TOpenContours Open;
    // Per glyph of names: the contour count (-1: not checked), and for
    // "open" and "closed" the points in file order (empty: not checked).
    // The double stroke turns closed contours into there-and-back paths
    // as well, which fill nothing.
    std::vector<int> Counts;
    std::string OpenPoints, ClosedPoints;
  };
  const std::vector<TCase> cases = {
      {"overlaps kept, open contours double-stroked", TContourAction::conNoChange, TOpenContours::ocDoubleStroke,
       {-1, -1, 1, 1}, "0,0 0,100 100,100 100,0 100,100 0,100",
       "0,0 0,100 100,100 100,0 0,0 100,0 100,100 0,100"},
      {"overlaps removed, open contours closed", TContourAction::conRemoveOverlap, TOpenContours::ocClose,
       {1, 2, 1, 1}, "0,0 0,100 100,100 100,0", ""},
      {"single stroke closes closed contours explicitly", TContourAction::conNoChange, TOpenContours::ocSingleStroke,
       {2, 2, 1, 1}, "", "0,0 0,100 100,100 100,0 0,0"},
      {"open contours left out", TContourAction::conNoChange, TOpenContours::ocExclude, {2, 2, 0, 1}, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    options = TCustomTTFExportOptions();
    options.ContourAction = c.Contours;
    options.OpenContours = c.Open;
    const std::string file = ExportToFile("steps.ttf");
    std::map<std::string, std::string> contours = ExportedContours(file, names);
    for (size_t g = 0; g < names.size(); ++g) {
      const std::string& written = contours.count(names[g]) ? contours.at(names[g]) : "(missing)";
      const int count = written.empty() ? 0 : int(std::count(written.begin(), written.end(), '|')) + 1;
      if (c.Counts[g] >= 0) {
        EXPECT_EQ(count, c.Counts[g]) << names[g] << ": " << written;
      }
    }
    if (!c.OpenPoints.empty()) {
      EXPECT_EQ(contours["open"], c.OpenPoints);
    }
    if (!c.ClosedPoints.empty()) {
      EXPECT_EQ(contours["closed"], c.ClosedPoints);
    }
    if (c.Contours == TContourAction::conRemoveOverlap) {
      // The union reaches over both boxes, without the corners inside.
      EXPECT_EQ(contours["overlap"].find("200,200"), std::string::npos) << contours["overlap"];
      EXPECT_NE(contours["overlap"].find("300,300"), std::string::npos) << contours["overlap"];
    }
    if (c.Counts[1] >= 0) {
      EXPECT_EQ(contours["masked"].find("*"), std::string::npos) << "the hole's corners stay on the curve";
    }
  }
  // The user's glyphs keep their own elements.
  const TOutlineElements& masked = Font().Items(Font().GlyphIndexByName("masked"))->Layers()->DefaultMaster()->Outline().Elements();
  ASSERT_EQ(masked.Count(), 2);
  EXPECT_TRUE(masked[1]->Mask());
  EXPECT_EQ(Font().Items(Font().GlyphIndexByName("open"))->Layers()->DefaultMaster()->Outline().Elements()[0]->AsPath()->Contour().Count(), 4);
}

TEST_F(ExportSmall, OverlapRemovalStopsAtTheFirstGlyphTheMergeFails) {
  // Glyphs in order: plain, overlapping (the merge raises there), another
  // overlapping one that is never reached.
  auto overlapping = [](TOutlineElements& e) {
    e.AddPath(ExportBox(0, 0, 200, 200));
    e.AddPath(ExportBox(100, 100, 300, 300));
  };
  AddShapedGlyphs(Font(), {{"plain", [](TOutlineElements& e) { e.AddPath(ExportBox(0, 0, 100, 100)); }},
                           {"first", overlapping},
                           {"second", overlapping}});
  std::vector<std::string> merged;
  SetMergeSelectedElementsHook([&](TOutlineElements& e, const TElementSelection&, TMSIOperation, int32_t) {
    merged.push_back(std::to_string(e.Count()));
    throw FontException("the merge failed");
  });
  options.ContourAction = TContourAction::conRemoveOverlap;
  exporter = MakeExporter();
  std::vector<std::string> texts;
  exporter->SetOnProgress([&](TOpenTypeExporter*, const std::string& aText, int, bool aForced) {
    if (aText.rfind("Removing overlap", 0) == 0) {
      texts.push_back(aText);
      EXPECT_FALSE(aForced) << aText;
    }
  });
  TMemoryStream stream;
  const std::string message = MessageOf([&] { exporter->ExportToStream(stream); });
  SetMergeSelectedElementsHook(nullptr);
  const int32_t first = exporter->FontContainer().GlyphIndexByName("first");
  ASSERT_GT(first, 0);
  EXPECT_EQ(message.rfind("the merge failed (glyph \"first\"", 0), 0u) << message;
  EXPECT_EQ(merged, std::vector<std::string>{"2"}) << "one merge, of the first overlapping glyph";
  ASSERT_EQ(texts.size(), size_t(first) + 1);
  EXPECT_EQ(texts.front(), "Removing overlap glyph 0 (.notdef)");
  EXPECT_EQ(texts.back(), "Removing overlap glyph " + std::to_string(first) + " (first)");
}

TEST_F(ExportSmall, MasksWithoutTheBooleanOperationsStopTheExport) {
  // Mask contours written as they are would fill instead of cutting: with
  // no merge set up the export refuses, whatever the contour action.
  AddShapedGlyphs(Font(), {{"masked", [](TOutlineElements& e) {
                              e.AddPath(ExportBox(0, 0, 300, 300));
                              e.AddPath(ExportBox(100, 100, 200, 200))->SetMask(true);
                            }}});
  for (const TContourAction action : {TContourAction::conNoChange, TContourAction::conRemoveOverlap}) {
    options.ContourAction = action;
    EXPECT_EQ(MessageOf([&] { Export(); }), "Boolean operations on outlines are not available yet");
  }
  // Without the mask the same font exports.
  Font().Items(Font().GlyphIndexByName("masked"))->Layers()->DefaultMaster()->Outline().Elements()[1]->SetMask(false);
  options.ContourAction = TContourAction::conNoChange;
  EXPECT_NO_THROW(Export());
}

// Steps the options ask for run on the working copy: components
// decomposed, the test family name, the character ranges.
TEST_F(ExportSmall, OptionalStepsChangeTheCopy) {
  Font().BeginUpdate();
  TGlyphContainer* user = Font().AddGlyph();
  user->SetName("user");
  user->Layers()->DefaultMaster()->Outline().Elements().AddComponent()->Component().SetGlyph(Font().Items(0));
  Font().AddCharacter(0x41, Font().IndexOf(user));
  Font().EndUpdate();
  Font().GlobalMetrics().fUnicodeRange1 = 0;
  options.ComponentAction = TComponentAction::comDecomposeAll;
  options.FontFamily = "Trial";
  options.AutoCalcs = {TExportAutoCalc::eacCharRanges};
  Export();
  TFontContainer& copy = exporter->FontContainer();
  const TGlyphContainer* exported = copy.Items(copy.GlyphIndexByName("user"));
  EXPECT_FALSE(exported->Layers()->DefaultMaster()->Outline().HasComposites());
  EXPECT_EQ(exported->Layers()->DefaultMaster()->Outline().NumberOfContours(), 2);
  EXPECT_TRUE(Font().Items(2)->Layers()->DefaultMaster()->Outline().HasComposites()) << "the user's glyph kept";
  EXPECT_EQ(exporter->FontContainer().GlobalMetrics().fFontName.DefaultName(), "Trial");
  EXPECT_NE(exporter->FontTableOS_2()->ulUnicodeRange1 & 1u, 0u) << "Basic Latin";
}

TEST_F(ExportSmall, FilesInAFolderAndAtAPath) {
  options.ExportVar = TExportVar::evAllMasters;  // a static font exports its single instance
  exporter = MakeExporter();
  exporter->ExportToFolder(out.Path());
  EXPECT_EQ(options.ExportVar, TExportVar::evSingleInstance);
  EXPECT_TRUE(fs::exists(out.Path() + "/NewFont-Regular.ttf"));
  exporter = MakeExporter();
  exporter->ExportToFile(out.Path() + "/given.ttf");
  const auto check = testing::RunOracle("export/oracle/sfnt_check.py",
                                        {out.Path() + "/given.ttf", out.Path() + "/given.ttf"});
  EXPECT_EQ(check.Output, "ok\n");
}

TEST_F(ExportSmall, RawTablesAreCopiedUnlessTheyRepeatABuiltTable) {
  auto math = std::make_unique<TTableUnknown>(TTag("MATH"));
  math->MemoryStream().WriteBuffer("\x00\x01\x00\x00\x12", 5);
  Font().UnknownTables().Add(std::move(math));
  Export();
  auto* copied = dynamic_cast<TTableUnknown*>(exporter->FontTables().TableByName(TTag("MATH")));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(Bytes(copied->MemoryStream()), std::string("\x00\x01\x00\x00\x12", 5));

  Font().UnknownTables().Add(std::make_unique<TTableUnknown>(TTag("head")));
  EXPECT_EQ(MessageOf([&] { Export(); }), "Table head already exists!");
}

TEST_F(ExportSmall, AtMost65535Glyphs) {
  options.ExcludeUnusedGlyphs = false;
  Font().BeginUpdate();
  while (Font().Count() < 65535) Font().InsertGlyphEx(Font().Count());
  Font().EndUpdate();
  Export();
  EXPECT_EQ(exporter->FontTableMaxp()->NumGlyphs(), 65535);
  EXPECT_EQ(exporter->FontTableLoca()->Count(), 65536);

  Font().BeginUpdate();
  Font().InsertGlyphEx(Font().Count());
  Font().EndUpdate();
  EXPECT_EQ(MessageOf([&] { Export(); }), "Can't save font files with more than 65535 glyphs.");
}

// Without stored definitions, one is made from the font's used axes, a
// subset per continuous axis, when some used axis is discrete.
TEST_F(ExportSmall, VariableFontDefinitionsFromTheAxes) {
  struct TAxis {
    const char* Tag;
    bool Discrete;
    bool Used;
  };
  struct TCase {
    const char* Name;
    std::vector<TAxis> Axes;
    std::vector<std::string> Subsets;  // of the one definition; none made when empty
  };
  const std::vector<TCase> cases = {
      {"no axes", {}, {}},
      {"one continuous axis", {{"wght", false, true}}, {}},
      {"two discrete and one continuous axis", {{"ital", true, true}, {"wght", false, true}, {"CASL", true, true}}, {"wght"}},
      {"discrete axis unused", {{"ital", true, false}, {"wght", false, true}}, {}},
      {"continuous axes beside a discrete one", {{"wght", false, true}, {"wdth", false, true}, {"ital", true, true}},
       {"wght", "wdth"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Font().VariationAxes().Clear();
    for (const TAxis& a : c.Axes) {
      TVariationAxis* axis = Font().VariationAxes().AddVariationAxis(-1);
      axis->AxisTag = TTag(a.Tag);
      axis->Names.SetDefaultName(a.Tag);
      axis->axisDiscrete = a.Discrete;
      axis->axisUsed = a.Used;
    }
    Font().VariationAxes().RebuildIds();
    exporter = MakeExporter();
    exporter->BuildVariableFontDefinitions();
    const TVFVariableFonts& made = exporter->VariableFonts();
    if (c.Subsets.empty()) {
      EXPECT_EQ(made.Count(), 0);
      continue;
    }
    ASSERT_EQ(made.Count(), 1);
    EXPECT_EQ(made.Items(0).FileName(), Font().GlobalMetrics().fFontName.DefaultName());
    std::vector<std::string> subsets;
    for (int i = 0; i < made.Items(0).Count(); ++i) subsets.push_back(made.Items(0).Items(i).Name());
    EXPECT_EQ(subsets, c.Subsets);
  }
  Font().VariationAxes().Clear();
}

// Release names and CFF exports store valid, unique PostScript names on the
// working copy; the user's font keeps its names.
TEST_F(ExportSmall, ReleaseAndCFFNamesAreMadeValid) {
  Font().BeginUpdate();
  Font().Items(1)->SetName("blank");  // U+0020
  Font().AddGlyph()->SetName("a-b");
  Font().AddGlyph()->SetName("a.sc");
  Font().AddGlyph()->SetName("a.sc");
  Font().EndUpdate();
  struct TCase {
    const char* Name;
    TGlyphNameStyle Style;
    bool AsCFF;
    std::vector<std::string> Names;  // the copy's names after the export
  };
  const std::vector<TCase> cases = {
      {"production names stay", TGlyphNameStyle::gnsProduction, false, {".notdef", "blank", "a-b", "a.sc", "a.sc"}},
      {"release names", TGlyphNameStyle::gnsRelease, false, {".notdef", "space", "a", "a.sc", "a.sc.1"}},
      {"CFF", TGlyphNameStyle::gnsProduction, true, {".notdef", "space", "a", "a.sc", "a.sc.1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    options.IncludeGlyphNames = c.Style;
    options.ExportAsCFF = c.AsCFF;
    options.ExcludeUnusedGlyphs = false;
    Export();
    std::vector<std::string> names;
    for (int32_t i = 0; i < exporter->FontContainer().Count(); ++i)
      names.push_back(exporter->FontContainer().Items(i)->Name());
    EXPECT_EQ(names, c.Names);
    for (int32_t i = 0; i < int32_t(c.Names.size()) && !c.AsCFF; ++i)
      EXPECT_EQ(exporter->FontTablePost()->GetPostScriptName(i), c.Names[i]);
    EXPECT_EQ(Font().Items(1)->Name(), "blank");
    EXPECT_EQ(Font().Items(4)->Name(), "a.sc");
  }
}

}  // namespace
}  // namespace vc
