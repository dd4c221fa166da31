// Completing composites on DejaVu Sans cut down to a few letters and marks:
// the anchor modes through the composer manager, the recipe-data mode with
// recipes made in the test, and the undo record (glyphs, anchors and the
// anchor classes the work creates).

#include "document/font_actions_composites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "action_test_support.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_element.h"
#include "tools/common_composites_unit.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

class CompleteComposites : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    VC_REQUIRE_FILE(kDejaVuSans);
    Reset();
  }
  // A fresh document of the cut-down font.
  void Reset() {
    fDoc = ImportFont(kDejaVuSans);
    KeepOnlyGlyphs(Font(), {'A', 'E', 'o', 0x301, 0xC1, 0xC9});
    // The undo record of a glyph does not carry the glyf record's component
    // flags, so the font's own composites start without them.
    for (int32_t g = 0; g < Font().Count(); ++g) {
      TOutlineElements& elements = Font().Items(g)->MainOutline()->Elements();
      for (int32_t e = 0; e < elements.Count(); ++e)
        if (TOutlineComponent* c = elements[e]->AsComponent()) {
          c->Component().UseMetrics = false;
          c->Component().UseRound = false;
          c->Component().OverlapCompound = false;
          c->Component().ScaledComponentOffset = false;
          c->Component().UnscaledComponentOffset = false;
        }
    }
    // DejaVu Sans's guide heights (its OS/2 table is too old to hold them).
    Font().FontMasters().DefaultMaster()->Metrics().f_xhgt = 1120;
    Font().FontMasters().DefaultMaster()->Metrics().f_cpht = 1493;
    // A glyph no anchor recipe knows: only recipe data can build it.
    TGlyphContainer* custom = Font().AddGlyph();
    custom->SetName("Ecustom");
  }
  TFontContainer& Font() { return fDoc->FontContainer(); }
  TGlyphContainer* Named(const std::string& aName) {
    TGlyphContainer* g = nullptr;
    return Font().GlyphByName(aName, g) ? g : nullptr;
  }
  // A recipe of the data set: for the glyph aName, members by candidate
  // name ("Next"/"Auto" position modes after a colon).
  void AddRecipe(const std::string& aName, const std::vector<std::string>& aMembers) {
    auto recipe = std::make_unique<TCommonComposite>(&fRecipes);
    recipe->SetGlyphName(aName);
    for (const std::string& text : aMembers) {
      auto member = std::make_unique<TCommonCompositeMember>();
      const size_t colon = text.find(':');
      member->GlyphNames().push_back(text.substr(0, colon));
      if (colon != std::string::npos) member->SetPos(text.substr(colon + 1));
      recipe->Add(std::move(member));
    }
    fRecipes.Add(std::move(recipe));
  }
  std::unique_ptr<TActionFontCompleteComposites> Action(TCompleteCompositesAction aMode) {
    auto action = std::make_unique<TActionFontCompleteComposites>(&Font(), TActionType::atFontCompleteComposites,
                                                                  TSelectionTarget::stFont);
    action->SetAction(aMode);
    action->SetRecipes(nullptr, &fRecipes);
    return action;
  }
  TFreshAction Fresh(TCompleteCompositesAction aMode) {
    return [this, aMode] { return std::unique_ptr<TActionBase>(Action(aMode)); };
  }
  // Performs aMode, then undo, redo and undo: the font (selection aside)
  // is back, done again and back. Answers whether the work changed it.
  bool RoundTripFont(TActionSteps& aDriver, TCompleteCompositesAction aMode) {
    const TSelectedGlyphList none;
    const std::vector<uint8_t> before = Snapshot(Font(), none);
    auto action = Action(aMode);
    const TActionSteps::TPerformed done = aDriver.Perform(*action);
    EXPECT_TRUE(done.Recorded);
    if (!done.Recorded) return false;
    fSelectionAfter.Assign(aDriver.Selection);
    const std::vector<uint8_t> after = Snapshot(Font(), none);
    const TActionRecord undo = aDriver.Replay(done.Record, Fresh(aMode)());
    std::vector<uint8_t> s = Snapshot(Font(), none);
    EXPECT_TRUE(s == before) << "undo: " << SnapshotDifference(s, before);
    const TActionRecord redo = aDriver.Replay(undo, Fresh(aMode)());
    s = Snapshot(Font(), none);
    EXPECT_TRUE(s == after) << "redo: " << SnapshotDifference(s, after);
    aDriver.Replay(redo, Fresh(aMode)());
    s = Snapshot(Font(), none);
    EXPECT_TRUE(s == before) << "second undo: " << SnapshotDifference(s, before);
    return before != after;
  }
  std::string TopAnchor(TGlyphContainer* aGlyph) {
    TAnchorClass* top = Font().FeatureSet().AnchorClasses().FindClass("top");
    TOTGPOSAnchor* a = top ? Font().FeatureSet().Anchors().FindAnchor(aGlyph, top, false, 0, nullptr) : nullptr;
    return TOTGPOSAnchor::IsSet(a) ? std::to_string(a->XCoord()) + "," + std::to_string(a->YCoord()) : "none";
  }
  std::unique_ptr<TTestDocument> fDoc;
  TCommonCompositesInstance fRecipes;
  TSelectedGlyphList fSelectionAfter;  // after the round trip's perform
};

TEST_F(CompleteComposites, AnchorBasedRebuildsAndUndoRemovesTheClassesItMade) {
  TActionSteps driver(Font());
  TGlyphContainer* aacute = Named("Aacute");
  driver.Selection.SetSelected(aacute->GlyphIndex(), true);
  EXPECT_EQ(Action(TCompleteCompositesAction::ccAnchorBased)->GetName(), "Complete Composites - Anchor Based");
  const int32_t classesBefore = Font().FeatureSet().AnchorClasses().Count();
  EXPECT_TRUE(RoundTripFont(driver, TCompleteCompositesAction::ccAnchorBased));
  // Undone: the classes the work made are gone, and so are the anchors.
  EXPECT_EQ(Font().FeatureSet().AnchorClasses().Count(), classesBefore);
  EXPECT_EQ(Font().FeatureSet().AnchorClasses().FindClass("top"), nullptr);
  EXPECT_EQ(fSelectionAfter.Count(), 1);
  EXPECT_TRUE(fSelectionAfter.GetSelected(aacute->GlyphIndex()));

  ASSERT_TRUE(driver.Perform(*Action(TCompleteCompositesAction::ccAnchorBased)).Recorded);
  EXPECT_NE(Font().FeatureSet().AnchorClasses().FindClass("top"), nullptr);
  EXPECT_NE(TopAnchor(Named("A")), "none");
  EXPECT_TRUE(aacute->AutoAttach());
  EXPECT_EQ(aacute->MainOutline()->NumberOfComponentsElements(), 2);
}

TEST_F(CompleteComposites, RepositionMovesAnchorsThatAnchorBasedKeeps) {
  for (auto mode : {TCompleteCompositesAction::ccAnchorBased, TCompleteCompositesAction::ccAnchorBasedReposition}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Reset();
    TActionSteps driver(Font());
    TGlyphContainer* a = Named("A");
    TAnchorClass* top = Font().FeatureSet().AnchorClasses().ForceClass("top");
    TOTGPOSAnchor* anchor =
        Font().FeatureSet().Anchors().ForceAnchor(a, top, false, 0, Font().FontMasters().DefaultMaster());
    anchor->SetXCoord(11);
    anchor->SetYCoord(22);
    driver.Selection.SetSelected(Named("Aacute")->GlyphIndex(), true);
    RoundTripFont(driver, mode);
    EXPECT_EQ(TopAnchor(a), "11,22");  // undone
    ASSERT_TRUE(driver.Perform(*Action(mode)).Recorded);
    if (mode == TCompleteCompositesAction::ccAnchorBased)
      EXPECT_EQ(TopAnchor(a), "11,22");
    else
      EXPECT_NE(TopAnchor(a), "11,22");
  }
}

TEST_F(CompleteComposites, AutoFillsOnlyEmptyGlyphsFromRecipeData) {
  AddRecipe("Ecustom", {"E", "acutecomb:Auto"});
  TActionSteps driver(Font());
  TGlyphContainer* o = Named("o");
  TGlyphContainer* custom = Named("Ecustom");
  driver.Selection.SetSelected(o->GlyphIndex(), true);
  driver.Selection.SetSelected(custom->GlyphIndex(), true);
  const std::vector<uint8_t> oBefore = [&] {
    TMemoryStream s;
    o->SaveGlyphToStreamVL14(s);
    return s.Bytes();
  }();
  EXPECT_TRUE(RoundTripFont(driver, TCompleteCompositesAction::ccAuto));
  // The drawn "o" has no recipe: unchanged and out of the list.
  EXPECT_FALSE(fSelectionAfter.GetSelected(o->GlyphIndex()));
  EXPECT_TRUE(fSelectionAfter.GetSelected(custom->GlyphIndex()));

  ASSERT_TRUE(driver.Perform(*Action(TCompleteCompositesAction::ccAuto)).Recorded);
  TMemoryStream oAfter;
  o->SaveGlyphToStreamVL14(oAfter);
  EXPECT_TRUE(oAfter.Bytes() == oBefore);
  // The empty glyph is built from the data: the acute a third into its box
  // over the E's middle, and moved up from the x-height to the capitals.
  TOutlineBase& outline = *custom->MainOutline();
  ASSERT_EQ(outline.NumberOfComponentsElements(), 2);
  const TDoubleRect e = outline.GlyphVisualBoundingBox(0), acute = outline.GlyphVisualBoundingBox(1);
  EXPECT_NEAR(acute.Left + 0.33333 * acute.GetWidth(), (e.Left + e.Right) / 2, 1);
  EXPECT_GT(acute.Top, e.Bottom);
}

TEST_F(CompleteComposites, RecipeDataResolvesMembersAndRefusesTheGlyphItself) {
  struct TCase {
    std::vector<std::string> Members;
    bool Built;
  };
  const TCase cases[] = {
      {{"E", "acutecombcomb:Auto"}, true},  // not found, then found without "comb"
      {{"E", "Ecustom"}, false},            // the only candidate is the glyph itself
      {{"E", "nosuchglyph"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Members[1]);
    fRecipes.Clear();
    AddRecipe("Ecustom", c.Members);
    TActionSteps driver(Font());
    TGlyphContainer* custom = Named("Ecustom");
    driver.Selection.SetSelected(custom->GlyphIndex(), true);
    EXPECT_EQ(RoundTripFont(driver, TCompleteCompositesAction::ccCompositeData), c.Built);
    EXPECT_EQ(fSelectionAfter.GetSelected(custom->GlyphIndex()), c.Built);
  }
}

TEST_F(CompleteComposites, AnEmptySelectionRecordsAStepThatChangesNothing) {
  TActionSteps driver(Font());
  EXPECT_FALSE(RoundTripFont(driver, TCompleteCompositesAction::ccAuto));
}

// The component choice against the Unicode decompositions: the font cut
// down to Basic Latin and the combining marks (fontTools), its Latin letters
// with marks made again as empty glyphs of their names and code points and
// completed by anchors. Each built glyph places the base of its canonical
// decomposition and then its marks (or their ".case" variants), in order;
// the letters built otherwise (the recipes' comma accents and the caron's
// apostrophe form on tall letters) or not at all are listed in a committed
// file.
class CompleteCompositesOnSubsets : public ActionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CompleteCompositesOnSubsets, ComponentsAreTheDecompositionsPieces) {
  const std::string font = std::string("/usr/share/fonts/truetype/") + GetParam();
  VC_REQUIRE_FILE(font);
  TTempFolder folder;
  const std::string cut = folder.Path() + "/cut.ttf";
  const TOracleResult letters = RunOracle("document/oracle/composite_subset.py", {font, cut});
  ASSERT_EQ(letters.Status, 0);
  std::unique_ptr<TTestDocument> doc = ImportFont(cut);
  TFontContainer& f = doc->FontContainer();
  struct TLetter {
    std::string Line;
    TGlyphContainer* Glyph;
    std::vector<std::string> Pieces;
    int32_t MarkCodePoint = -1;
    std::string ShapedMark;  // HarfBuzz's mark glyph for base + mark
    double ShapedX = 0, ShapedY = 0;
  };
  std::vector<TLetter> made;
  TActionSteps driver(f);
  for (const std::string& line : letters.Lines()) {
    std::istringstream in(line);
    std::string code, name, piece;
    in >> code >> name;
    TLetter letter;
    letter.Line = code + " " + name;
    letter.Glyph = f.AddGlyph();
    while (in >> piece && piece != "@") letter.Pieces.push_back(piece);
    if (piece == "@") in >> letter.ShapedMark >> letter.ShapedX >> letter.ShapedY;
    letter.Glyph->SetName(name);
    f.AddCharacter(std::stoi(code, nullptr, 16), letter.Glyph->GlyphIndex());
    driver.Selection.SetSelected(letter.Glyph->GlyphIndex(), true);
    made.push_back(letter);
  }
  ASSERT_GT(made.size(), 100u);
  // The guide heights from the letters themselves (DejaVu's OS/2 table is
  // too old to hold them, and the import then guesses half and 0.7 em).
  TGlyphContainer* x = nullptr;
  TGlyphContainer* h = nullptr;
  ASSERT_TRUE(f.GlyphByName("x", x) && f.GlyphByName("H", h));
  f.FontMasters().DefaultMaster()->Metrics().f_xhgt =
      static_cast<int32_t>(std::lround(x->MainOutline()->BoundingBoxInk().Bottom));
  f.FontMasters().DefaultMaster()->Metrics().f_cpht =
      static_cast<int32_t>(std::lround(h->MainOutline()->BoundingBoxInk().Bottom));
  auto action = std::make_unique<TActionFontCompleteComposites>(&f, TActionType::atFontCompleteComposites,
                                                                TSelectionTarget::stFont);
  // Anchors by the rules, over the font's own.
  action->SetAction(TCompleteCompositesAction::ccAnchorBasedReposition);
  ASSERT_TRUE(driver.Perform(*action).Recorded);

  // Where the anchors made put the mark against where HarfBuzz puts it by
  // the font's own anchors, in 2048-unit ems; the letters beyond the
  // tolerance are listed in a committed file.
  const double toEm = 2048.0 / f.GlobalMetrics().fUnitsPerEm;
  std::vector<double> dxs, dys;
  std::string farOff;
  int32_t compared = 0, within = 0;
  TGlyphAnchors& anchors = f.FeatureSet().Anchors();
  std::string differing;
  for (const TLetter& letter : made) {
    if (!driver.Selection.GetSelected(letter.Glyph->GlyphIndex())) {
      differing += letter.Line + ": not composed\n";
      continue;
    }
    std::vector<std::string> placed;
    TOutlineElements& elements = letter.Glyph->MainOutline()->Elements();
    for (int32_t e = 0; e < elements.Count(); ++e)
      if (const TOutlineComponent* c = elements[e]->AsComponent())
        placed.push_back(c->Component().GetGlyph() ? c->Component().GetGlyph()->GlyphName() : "?");
    bool same = placed.size() == letter.Pieces.size();
    for (size_t i = 0; same && i < placed.size(); ++i)
      same = placed[i] == letter.Pieces[i] || (i > 0 && placed[i] == letter.Pieces[i] + ".case");
    if (same && placed.size() == 2 && placed[1] == letter.ShapedMark) {
      TGlyphContainer* base = nullptr;
      TGlyphContainer* mark = nullptr;
      f.GlyphByName(placed[0], base);
      f.GlyphByName(placed[1], mark);
      const TMarkAnchorClasses classes = f.FeatureSet().AnchorClasses().GetMarkAnchorClasses(mark->FirstCodePoint());
      TOTGPOSAnchor* b = classes.AnchorClassBase
                             ? anchors.FindAnchor(base, classes.AnchorClassBase, false, 0, nullptr)
                             : nullptr;
      TOTGPOSAnchor* m = classes.AnchorClassMark
                             ? anchors.FindAnchor(mark, classes.AnchorClassMark, true, 0, nullptr)
                             : nullptr;
      if (TOTGPOSAnchor::IsSet(b) && TOTGPOSAnchor::IsSet(m)) {
        const double dx = ((b->XCoord() - m->XCoord()) - letter.ShapedX) * toEm;
        const double dy = ((b->YCoord() - m->YCoord()) - letter.ShapedY) * toEm;
        dxs.push_back(std::fabs(dx));
        dys.push_back(std::fabs(dy));
        ++compared;
        if (std::fabs(dx) <= 60 && std::fabs(dy) <= 80)
          ++within;
        else
          farOff += letter.Line + ": " + std::to_string(std::lround(dx)) + " " + std::to_string(std::lround(dy)) + "\n";
      }
    }
    if (same) continue;
    differing += letter.Line + ":";
    for (const std::string& p : placed) differing += " " + p;
    differing += "\n";
  }
  const std::string listFile = std::string(VC_SOURCE_DIR) + "/tests/document/oracle/composed_otherwise_" +
                               std::filesystem::path(font).stem().string() + ".txt";
  std::ifstream in(listFile);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(differing, expected.str()) << "the letters built otherwise differ from " << listFile;

  ASSERT_GT(compared, 50);
  EXPECT_GE(within, 0.9 * compared) << within << " of " << compared << " within 60/80 units";
  auto percentile = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * (v.size() - 1))];
  };
  std::printf("%s: %d marks compared, %d within; |dx| median %.0f, 90th %.0f; |dy| median %.0f, 90th %.0f\n",
              GetParam(), compared, within, percentile(dxs, 0.5), percentile(dxs, 0.9), percentile(dys, 0.5),
              percentile(dys, 0.9));
  const std::string farFile = std::string(VC_SOURCE_DIR) + "/tests/document/oracle/marks_placed_otherwise_" +
                              std::filesystem::path(font).stem().string() + ".txt";
  std::ifstream farIn(farFile);
  std::stringstream farExpected;
  farExpected << farIn.rdbuf();
  EXPECT_EQ(farOff, farExpected.str()) << "the marks beyond the tolerance differ from " << farFile;
}

INSTANTIATE_TEST_SUITE_P(Fonts, CompleteCompositesOnSubsets,
                         ::testing::Values("dejavu/DejaVuSans.ttf", "noto/NotoSans-Regular.ttf",
                                           "dejavu/DejaVuSans-Oblique.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                           return std::string(aInfo.index == 0   ? "DejaVuSans"
                                              : aInfo.index == 1 ? "NotoSans"
                                                                 : "DejaVuSansOblique");
                         });

}  // namespace
}  // namespace testing
}  // namespace vc
