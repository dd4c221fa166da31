// Variable CFF2 exports of real fonts: a fontTools-built CFF2 font and
// Inter.var imported and written again with CFF outlines, checked by
// fontTools (outlines at the masters and between them), ots-sanitize and
// hb-shape; composites and smart components drawn into the outlines; the
// writer's limits refusing before anything is written.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/cff/table_cff2.h"
#include "tables/open_type_importer.h"
#include "tables/var_fixture_font.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

std::string Bytes(TMemoryStream& aStream) {
  return std::string(reinterpret_cast<const char*>(aStream.Memory()), size_t(aStream.Size()));
}

class CFF2Export : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    options.ExportAsCFF = true;
    options.ExportVar = TExportVar::evVariable;
    options.ExcludeUnusedGlyphs = false;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  }
  void Import(const std::string& aPath) {
    font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  // The exported file's path.
  std::string Export(const std::string& aName) {
    exporter = std::make_unique<TOpenTypeExporter>(*font, options, nullptr);
    TMemoryStream stream;
    exporter->ExportToStream(stream);
    const std::string file = out.Write(aName, Bytes(stream));
    if (const char* keep = getenv("VC_KEEP_EXPORTS"))
      fs::copy_file(file, fs::path(keep) / aName, fs::copy_options::overwrite_existing);
    return file;
  }

  testing::TTempFolder home{"vc-cff2-home"};
  testing::TTempFolder out{"vc-cff2-out"};
  // The export's warnings about glyphs written without their variations
  // (the other warnings report tables and names the file differs in).
  std::string VariationWarnings() const {
    std::string out;
    for (const std::string& w : exporter->Warnings())
      if (w.find("without variations") != std::string::npos) out += w + "\n";
    return out;
  }
  std::unique_ptr<TFontContainer> font;
  std::unique_ptr<TOpenTypeExporter> exporter;
  TCustomTTFExportOptions options;
};

// The fontTools-built fixture (five masters, a region peaking between the
// axis ends) read and written again: fontTools reads our CFF2 and
// ots-sanitize passes; at every master each glyph is the source's exactly
// (its deltas are integers), between masters within a unit.
TEST_F(CFF2Export, TheVariableFixtureComesBackAtMastersAndBetween) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/tables/var-cff2.otf";
  Import(source);
  const std::string file = Export("var-cff2.otf");
  ASSERT_NE(exporter->FontTables().TableByName(TTag("CFF2")), nullptr);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("CFF ")), nullptr);
  EXPECT_EQ(VariationWarnings(), "");
  const auto check = testing::RunOracle("export/oracle/cff2_compare.py", {file, source});
  EXPECT_EQ(check.Output, "ots ok\nmaster 0.0\nbetween " + check.Lines().at(2).substr(8) + "\nok\n");
  ASSERT_EQ(check.Status, 0) << check.Output;
  EXPECT_LE(std::stod(check.Lines().at(2).substr(8)), 1.0);
}

// Inter.var (TrueType, composites) exported with CFF outlines: ots-sanitize
// passes, every named instance shapes as the source does (glyphs, advances
// and offsets within a unit), and at every master each glyph equals the
// source's outline raised to cubic and reversed, up to the contour's start,
// within a unit.
TEST_F(CFF2Export, InterShapesAndDrawsAsTheSource) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(source);
  Import(source);
  options.ExcludeLegacyFontData = true;
  const std::string file = Export("Inter.otf");
  ASSERT_NE(exporter->FontTables().TableByName(TTag("CFF2")), nullptr);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("gvar")), nullptr);
  EXPECT_NE(exporter->FontTables().TableByName(TTag("HVAR")), nullptr);
  const auto shaped = testing::RunOracle("export/oracle/cff2_shape.py", {file, source});
  EXPECT_EQ(shaped.Lines().back(), "ok") << shaped.Output;
  const auto drawn = testing::RunOracle("export/oracle/cff2_compare.py", {file, source, "--cubic"});
  ASSERT_EQ(drawn.Status, 0) << drawn.Output;
  const std::vector<std::string> lines = drawn.Lines();
  ASSERT_EQ(lines.size(), 4u) << drawn.Output;
  EXPECT_EQ(lines[0], "ots ok");
  EXPECT_LE(std::stod(lines[1].substr(7)), 1.0) << lines[1];
  EXPECT_LE(std::stod(lines[2].substr(8)), 1.0) << lines[2];
}

// A subset of DejaVu Sans (tests/export/oracle/make_dejavu_composites.py)
// with a second master, wider than the first, exports as CFF2: every
// composite (one of them placing a composite) is drawn in both masters as
// its components are, moved by their offsets.
TEST_F(CFF2Export, CompositesAreDrawnInEveryMaster) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/export/dejavu-composites.ttf";
  Import(source);
  TVariationAxes& axes = font->VariationAxes();
  TVariationAxis* wght = axes.AddVariationAxis(-1);
  wght->InitByTag("wght");
  wght->minValue = 400, wght->defaultValue = 400, wght->maxValue = 700, wght->axisNameID = 256;
  axes.RebuildIds();
  font->ForceDefaultInstance();
  TFontMaster* bold = font->FontMasters().AddMasterAt(TVarTuple{1}, true);
  int composites = 0;
  font->BeginUpdate();
  for (int i = 0; i < font->Count(); ++i) {
    TGlyphLayers& layers = *font->Items(i)->Layers();
    TGlyphLayerMaster* layer = layers.ForceMaster(bold, true);
    TOutlineElements& elements = layer->Outline().Elements();
    if (elements.OutlineComponents().Count() > 0) {
      ++composites;
      continue;
    }
    for (TContour* contour : elements.OutlineContours())
      for (int32_t j = 0; j < contour->Count(); ++j) contour->Items(j)->Coordinate.X *= 1.2;
    elements.Changed();
  }
  font->EndUpdate(false);
  ASSERT_GE(composites, 6);
  const std::string file = Export("dejavu-composites.otf");
  ASSERT_NE(exporter->FontTables().TableByName(TTag("CFF2")), nullptr);
  EXPECT_EQ(VariationWarnings(), "");
  EXPECT_EQ(font->Items(font->GlyphIndexByName("Agrave"))->Layers()->FindByMaster(bold)->Outline().Elements()
                .OutlineComponents().Count(), 2) << "the user's composites stay";
  const auto check = testing::RunOracle("export/oracle/cff2_composites.py", {file, source, "wght=1"});
  EXPECT_EQ(check.Lines().back(), "ok") << check.Output;
  const auto ots = testing::RunOracle("export/oracle/cff2_compare.py", {file, file});
  EXPECT_EQ(ots.Lines().front(), "ots ok") << ots.Output;
}

// The points of a model outline, as glyph_points.py prints a drawn glyph.
std::string PointsText(TOutlineBase& aOutline) {
  TOutlineContours contours(true);
  aOutline.ConvertToSimple(contours);
  std::set<std::pair<int64_t, int64_t>> points;
  for (const TContour* c : contours)
    for (int32_t j = 0; j < c->Count(); ++j)
      points.insert({std::llround(c->Items(j)->Coordinate.X), std::llround(c->Items(j)->Coordinate.Y)});
  std::string s;
  for (const auto& [x, y] : points) s += (s.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
  return s;
}

// A glyph placing a smart component twice, at two smart locations, in two
// masters: TrueType (gvar), static CFF and CFF2 exports draw it as the
// decomposed smart instances of each master; the user's font keeps its
// components and smart layers.
TEST_F(CFF2Export, SmartComponentsAreDrawnAsTheirInstances) {
  font = std::make_unique<TFontContainer>();
  TVariationAxis *wght = nullptr, *wdth = nullptr;
  testing::AddVarFixtureAxes(*font, wght, wdth);
  font->GlobalMetrics().fFontName.SetDefaultName("Smart Test");
  TFontMaster* regular = font->FontMasters().DefaultMaster();
  TFontMaster* bold = font->FontMasters().AddMasterAt(TVarTuple{1, 0}, false);
  using testing::MakeContour;
  using testing::TPt;
  auto box = [](double aWidth) {
    return MakeContour(TBezierCurve::bcCubicCFF,
                       {TPt{0, 0, true}, TPt{0, 100, true}, TPt{aWidth, 100, true}, TPt{aWidth, 0, true}});
  };
  font->BeginUpdate();
  TGlyphContainer* notdef = font->AddGlyph();
  notdef->SetName(".notdef");
  TGlyphContainer* stem = font->AddGlyph();
  stem->SetName("stem");
  TGlyphContainer* user = font->AddGlyph();
  user->SetName("user");
  for (TFontMaster* master : {regular, bold}) {
    notdef->Layers()->ForceMaster(master, false)->Metrics().InitAW(500);
    TGlyphLayerMaster* layer = stem->Layers()->ForceMaster(master, false);
    layer->Metrics().InitAW(300);
    layer->Outline().Elements().AddPath(box(master == bold ? 140 : 100));
  }
  TSmartAxis* axis = stem->SmartAxes().Add();
  axis->SetName("width");
  axis->SetMinValue(0);
  axis->SetDefaultValue(50);
  axis->SetMaxValue(100);
  auto smart = std::make_unique<TGlyphLayerSmart>(stem->Layers());
  smart->SmartTuple().Assign(TVarTuple{1});
  smart->Outline().Elements().AddPath(box(200));
  stem->Layers()->Add(std::move(smart));
  for (TFontMaster* master : {regular, bold}) {
    TGlyphLayerMaster* layer = user->Layers()->ForceMaster(master, false);
    layer->Metrics().InitAW(800);
    ASSERT_TRUE(layer->Outline().AddGlyphMember(stem));
    ASSERT_TRUE(layer->Outline().AddGlyphMember(stem));
    TOutlineComponents& members = layer->Outline().Elements().OutlineComponents();
    members[0]->SetSmartCoordinates(TVarCoordinates{100});
    members[1]->SetSmartCoordinates(TVarCoordinates{75});
    members[1]->Move(300, 0);
  }
  font->EndUpdate(false);
  const std::string atRegular = PointsText(user->Layers()->FindByMaster(regular)->Outline());
  const std::string atBold = PointsText(user->Layers()->FindByMaster(bold)->Outline());
  ASSERT_EQ(atRegular, "0,0 0,100 200,0 200,100 300,0 300,100 450,0 450,100");
  ASSERT_EQ(atBold, "0,0 0,100 240,0 240,100 300,0 300,100 490,0 490,100");
  auto snapshot = [&] {
    TMemoryStream stream;
    for (int i = 0; i < font->Count(); ++i) font->Items(i)->Layers()->SaveCompleteToStream(stream);
    return Bytes(stream);
  };
  const std::string before = snapshot();

  struct TCase {
    const char* Name;
    bool AsCFF;
    TExportVar Var;
  } const cases[] = {{"smart.ttf", false, TExportVar::evVariable},
                     {"smart-cff.otf", true, TExportVar::evSingleInstance},
                     {"smart-cff2.otf", true, TExportVar::evVariable}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    options.ExportAsCFF = c.AsCFF;
    options.ExportVar = c.Var;
    const std::string file = Export(c.Name);
    EXPECT_EQ(testing::RunOracle("export/oracle/glyph_points.py", {file, "user"}).Output, atRegular + "\n");
    if (c.Var == TExportVar::evVariable) {
      EXPECT_EQ(testing::RunOracle("export/oracle/glyph_points.py", {file, "user", "wght=1,wdth=0"}).Output,
                atBold + "\n");
    }
  }
  EXPECT_TRUE(snapshot() == before) << "the user's font changed";
}

}  // namespace
}  // namespace vc
