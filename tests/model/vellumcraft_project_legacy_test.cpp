// Older project files, written by oracle/legacy_projects.py: format 20
// (an older project that keeps its export settings) and format 14, whose
// FONT block is a TrueType font made with FontBuilder, with the old blocks
// NOTE, PROP, LUTL, GLYF, ANCH and KERN; the import path, FixLSB and the
// export-setting upgrade.

#include <gtest/gtest.h>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "project_section_fixture.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "vellumcraft_project_test_support.h"

namespace vc {
namespace {

const char* const cScript = "model/oracle/legacy_projects.py";

class VellumcraftProjectLegacy : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    const auto fonts = testing::RunOracle(cScript, {"fonts", folder.Path()});
    ASSERT_EQ(fonts.Status, 0) << fonts.Output;
    // The font section of format 20 and the KERN block (a feature set with
    // a kern feature) come from our own writers.
    TFontContainer section;
    testing::FillRichFont(section);
    TFontContainer kerned;
    {
      TOpenTypeImporter importer(&kerned);
      importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
      importer.ImportFromFile(Path("legacy-kern.ttf"));
    }
    ASSERT_GT(kerned.FeatureSet().Lookups().Count(), 0);
    TMemoryStream kern;
    kerned.FeatureSet().SaveToProjectStreamEx(kern);
    folder.Write("section.bin", testing::SectionOf(section));
    folder.Write("kern.bin", kern.Bytes());
    const auto projects = testing::RunOracle(cScript, {"projects", folder.Path(), Path("section.bin"), Path("kern.bin")});
    ASSERT_EQ(projects.Status, 0) << projects.Output;
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  std::string Path(const std::string& aName) const { return folder.Path() + "/" + aName; }

  testing::TTempFolder folder{"vc-project-legacy"};
};

TEST_F(VellumcraftProjectLegacy, Format20KeepsExportSettings) {
  testing::TProjectWithFont p(Path("format20.vlp"));
  p.Project->LoadFromFile();
  EXPECT_EQ(p.Project->State(), TVLProjectState::psOlderProject);
  EXPECT_EQ(p.Font->Count(), 5);
  TMemIniFileEx& ini = p.Project->ExportSettings();
  EXPECT_EQ(ini.ReadString("options.ttf", "path", ""), "C:\\fonts\\a.ttf");
  EXPECT_EQ(ini.ReadInteger("options.ttf", "components", -1), 4);
  EXPECT_EQ(ini.ReadInteger("options.ttf", "files", -1), 2);
  EXPECT_FALSE(ini.ValueExists("options.ttf", "psnames"));  // the stored ini replaces the defaults
  EXPECT_EQ(p.Project->Meta().Data().ReadString("initial", "vlversion", ""), "13.0.0.0");
}

TEST_F(VellumcraftProjectLegacy, Format14ImportsTheFontAndTheOldBlocks) {
  testing::TProjectWithFont p(Path("format14.vlp"));
  p.Project->LoadFromFile();
  EXPECT_EQ(p.Project->State(), TVLProjectState::psOlderProject);
  EXPECT_FALSE(p.Font->IsUpdating());
  TFontContainer& font = *p.Font;
  ASSERT_EQ(font.Count(), 4);
  // The export settings upgraded: the font file's folder, the component
  // and contour defaults.
  TMemIniFileEx& ini = p.Project->ExportSettings();
  EXPECT_EQ(ini.ReadString("options.ttf", "path", ""), "C:\\fonts");
  EXPECT_EQ(ini.ReadString("options.woff", "path", ""), "C:\\fonts\\web");
  EXPECT_EQ(ini.ReadInteger("options.ttf", "components", -1), 2);
  EXPECT_EQ(ini.ReadInteger("options.ttf", "contours", -1), 0);
  EXPECT_EQ(ini.ReadInteger("options.ttf", "files", -1), 0);
  // NOTE in Windows-1252 becomes the default master's note.
  EXPECT_EQ(p.Project->UserNotesLegacy(), (std::vector<std::string>{"Caf\xC3\xA9 notes", "second line"}));
  EXPECT_EQ(font.FontMasters().DefaultMaster()->Note(), "Caf\xC3\xA9 notes\nsecond line\n");
  // PROP: the family name.
  EXPECT_EQ(font.GetDefaultVarInstance().NameFullFontName.DefaultName(), "Legacy Full");
  EXPECT_EQ(font.GlobalMetrics().fNameCopyright.DefaultName(), "(c) Legacy");
  // LUTL: glyph 0's outline replaced by an empty one.
  EXPECT_EQ(font.Items(0)->MainOutline()->Elements().Count(), 0);
  EXPECT_GT(font.Items(1)->MainOutline()->Elements().Count(), 0);
  // GLYF: names, widths, the width expression.
  EXPECT_EQ(font.Items(2)->Name(), "Bee");
  EXPECT_EQ(font.Items(2)->ExpressionAW(), "=600");
  EXPECT_EQ(font.Items(2)->DefaultMetrics()->AdvanceWidth(), 600);
  EXPECT_EQ(font.Items(1)->DefaultMetrics()->AdvanceWidth(), 600);
  // FixLSB: A's stored LSB (80) wins over its box in the font (50).
  EXPECT_NEAR(font.Items(1)->MainOutline()->BoundingBoxInk().Left, 80, 0.5);
  EXPECT_NEAR(font.Items(2)->MainOutline()->BoundingBoxInk().Left, 60, 0.5);
  // ANCH: the class list and a base anchor on A.
  TAnchorClass* top = font.FeatureSet().AnchorClasses().FindClass("top");
  ASSERT_NE(top, nullptr);
  EXPECT_NE(font.FeatureSet().Anchors().FindAnchorSet(font.Items(1), top, false), nullptr);
}

TEST_F(VellumcraftProjectLegacy, Format14WithKernBlock) {
  testing::TProjectWithFont p(Path("format14k.vlp"));
  p.Project->LoadFromFile();
  EXPECT_EQ(p.Project->State(), TVLProjectState::psOlderProject);
  // The font in FONT has no layout tables: the kern feature is the KERN
  // block's.
  EXPECT_NE(p.Font->FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern"))), nullptr);
  EXPECT_GT(p.Font->FeatureSet().Lookups().Count(), 0);
}

}  // namespace
}  // namespace vc
