// Positioning, mark attachment and substitution lookups compiled from feature-definition text over the
// glyph-set font, written into a real font: ots-sanitize accepts it and
// HarfBuzz moves the glyphs as the rules say (each run shaped with its
// feature on and off).

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "model/glyphcontainer.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

struct TGlyphPos {
  int Glyph = 0, X = 0, Y = 0, Advance = 0;
};

std::vector<TGlyphPos> Shape(const std::string& aFile, const std::string& aFeatures, const std::string& aText) {
  const testing::TOracleResult result =
      testing::RunOracle("layout/oracle/shape_oracle.py", {aFile, "Latn", "ltr", aFeatures, "", aText});
  EXPECT_EQ(result.Status, 0) << aText;
  std::vector<TGlyphPos> out;
  for (const std::string& line : result.Lines()) {
    std::istringstream in(line);
    TGlyphPos pos;
    in >> pos.Glyph >> pos.X >> pos.Y >> pos.Advance;
    out.push_back(pos);
  }
  return out;
}

TEST(OTLFDLookupsExport, PositioningAndMarkRulesShapeAsWritten) {
  testing::TTempFolder out{"vc-otlfd-lookups-export"};
  test::TOpenedFont font;
  const std::string text =
      "class @round [o c];\n"
      "script latn { feature kerning; feature spacing; feature joining; feature marks; feature stacking; }\n"
      "feature kerning kern { lookup pairs; }\n"
      "feature spacing cpsp { lookup singles; }\n"
      "feature joining curs { lookup joins; }\n"
      "feature marks mark { lookup above; lookup ligatures; }\n"
      "feature stacking mkmk { lookup stacks; }\n"
      "lookup pairs {\n"
      "  lookupflags IgnoreMarks;\n"
      "  subtable glyphs { pos A V <-80>; pos T @round <-40> <0 0 10 0>; }\n"
      "  subtable \"by class\" { option PairPosFormat1; pos V A <-60>; }\n"
      "}\n"
      "lookup singles { pos B <1 2 3 4>; pos C <25>; }\n"
      "lookup joins { cursive a exit 300 50; cursive b entry 20 10; }\n"
      "lookup above { anchor top; mark gravemark 10 20; mark acutemark 30 40; pos a mark 250 500; pos b mark 260 510; }\n"
      "lookup ligatures { anchor top; mark gravemark 10 20; pos f_i index 1 mark 100 600; pos f_i index 2 mark 400 700; }\n"
      "lookup stacks { mark acutemark 30 40; pos mark gravemark mark 15 300; }\n";
  test::TCompileRun run = test::CompileOTLFD(*font, text);
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  EXPECT_EQ(run.Reports, "");
  font->FeatureSet().AssignVL14(*run.Result);
  // The font says how many components a ligature has; the text's second
  // component needs two.
  TGlyphContainer* ligature = nullptr;
  ASSERT_TRUE(font->GlyphByName("f_i", ligature) && ligature);
  ligature->SetOTType(TGlyphOpenTypeType::gotLigature);
  ligature->SetLigaCompCount(2);
  run.Result.reset();
  int sanitized = -1;
  const std::string file = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);

  // Pairs: the first glyph's advance (and for the second record the
  // second glyph's) changes by the rule's value; the mark between A and V
  // is skipped by IgnoreMarks. Each pair is shaped alone: a glyph that a
  // pair gave a second value is not the first of the next pair.
  for (const auto& [run, first, second] : std::vector<std::tuple<std::string, int, int>>{
           {"AV", -80, 0}, {"VA", -60, 0}, {"To", -40, 10}, {"Tc", -40, 10}, {"Ta", 0, 0}, {"A\u0300V", -80, 0}}) {
    const std::vector<TGlyphPos> on = Shape(file, "", run), off = Shape(file, "-kern", run);
    ASSERT_EQ(on.size(), off.size()) << run;
    ASSERT_GE(on.size(), 2u) << run;
    EXPECT_EQ(on[0].Advance - off[0].Advance, first) << run;
    EXPECT_EQ(on.back().Advance - off.back().Advance, second) << run;
  }
  // Singles: four numbers are x and y placement, x and y advance.
  {
    const std::vector<TGlyphPos> on = Shape(file, "cpsp", "BC"), off = Shape(file, "", "BC");
    ASSERT_EQ(on.size(), 2u);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(on[0].X, off[0].X + 1);
    EXPECT_EQ(on[0].Y, off[0].Y + 2);
    EXPECT_EQ(on[0].Advance, off[0].Advance + 3);
    EXPECT_EQ(on[1].Advance, off[1].Advance + 25);
  }
  // Cursive: b's entry (20, 10) lands on a's exit (300, 50).
  {
    const std::vector<TGlyphPos> on = Shape(file, "", "ab"), off = Shape(file, "-curs", "ab");
    ASSERT_EQ(on.size(), 2u);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_NE(off[1].X, 280);
    EXPECT_EQ(on[1].X + 20, 300);
    EXPECT_EQ(on[1].Y + 10 - on[0].Y, 50);
  }
  // Marks: the mark's anchor lands on its base's anchor; after a ligature
  // on the last component's; a second mark on the first mark's.
  {
    const std::vector<TGlyphPos> base = Shape(file, "-mkmk", "b\u0301");
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[1].X - base[0].X, 260 - 30);
    EXPECT_EQ(base[1].Y - base[0].Y, 510 - 40);
    const std::vector<TGlyphPos> ligature = Shape(file, "", "\uFB01\u0300");
    ASSERT_EQ(ligature.size(), 2u);
    EXPECT_EQ(ligature[1].X - ligature[0].X, 400 - 10);
    EXPECT_EQ(ligature[1].Y - ligature[0].Y, 700 - 20);
    const std::vector<TGlyphPos> stacked = Shape(file, "", "a\u0300\u0301");
    ASSERT_EQ(stacked.size(), 3u);
    EXPECT_EQ(stacked[1].X - stacked[0].X, 250 - 10);
    EXPECT_EQ(stacked[2].X - stacked[1].X, 15 - 30);
    EXPECT_EQ(stacked[2].Y - stacked[1].Y, 300 - 40);
  }
}

std::vector<int> Glyphs(const std::string& aFile, const std::string& aFeatures, const std::string& aText) {
  std::vector<int> out;
  for (const TGlyphPos& pos : Shape(aFile, aFeatures, aText)) out.push_back(pos.Glyph);
  return out;
}

// Each substitution form written into a real font: with its feature on the
// text shapes to the glyphs the rule names (the glyphs of the written-out
// result text), with it off to the text's own.
TEST(OTLFDLookupsExport, SubstitutionsShapeAsWritten) {
  testing::TTempFolder out{"vc-otlfd-subs-export"};
  test::TOpenedFont font;
  const std::string text =
      "script latn { feature single; feature multiple; feature ligature; feature alternate; feature deletion; }\n"
      "feature single ss01 { lookup singles; }\n"
      "feature multiple ss02 { lookup multiples; }\n"
      "feature ligature dlig { lookup ligatures; }\n"
      "feature alternate salt { lookup alternates; }\n"
      "feature deletion ss03 { lookup deletions; }\n"
      "lookup singles { sub a -> b; sub c -> d; }\n"
      "lookup multiples { sub f_i -> f i; }\n"
      "lookup ligatures { sub f f i -> f_l; sub f i -> f_i; }\n"
      "lookup alternates { sub a -> [b c d]; }\n"
      "lookup deletions { sub x -> \"<delete>\"; }\n";
  test::TCompileRun run = test::CompileOTLFD(*font, text);
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  EXPECT_EQ(run.Reports, "[Hint] (11: 20): Glyph deletion is not recommended\n");
  font->FeatureSet().AssignVL14(*run.Result);
  run.Result.reset();
  int sanitized = -1;
  const std::string file = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  for (const auto& [features, input, result] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"ss01", "acx", "bdx"},
           {"ss02", "\uFB01a", "fia"},
           {"dlig", "afi", "a\uFB01"},
           {"dlig", "ffi", "\uFB02"},
           {"salt", "a", "b"},
           {"salt=3", "a", "d"},
           {"ss03", "axb", "ab"},
       }) {
    EXPECT_EQ(Glyphs(file, features, input), Glyphs(file, "", result)) << features << " " << input;
    EXPECT_NE(Glyphs(file, "", input), Glyphs(file, "", result)) << features << " " << input;
  }
}

}  // namespace
}  // namespace vc
