// Design-space steps on Inter (cut down to the Latin letters) judged by
// fontTools on the exported variable font
// (tests/document/oracle/design_space_actions.py): a master added at an
// interpolated location leaves the design as it was, undo gives back the
// export from before the step, the exported named instances are the
// model's, and layers added for a master are what the other masters give
// at its location.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "design_space_action_support.h"
#include "document/font_actions_axes.h"
#include "document/font_actions_instances.h"
#include "document/font_actions_master_layers.h"
#include "document/font_actions_masters.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

constexpr const char* kOracle = "document/oracle/design_space_actions.py";

// Inter with glyph 0 and the 52 Latin letters, in a document of its own.
std::unique_ptr<TTestDocument> InterLetters() {
  // Imports the full font and deletes what is not wanted inside one update. Each call gives a new
  // document, so the caller may change it freely.
  std::unique_ptr<TTestDocument> doc = ImportFont(kInterVar);
  TFontContainer* font = &doc->FontContainer();
  std::vector<bool> keep(static_cast<size_t>(font->Count()), false);
  // Glyph 0 has no letter that would keep it, but an OpenType font needs it as the glyph for
  // missing characters.
  keep[0] = true;
  for (int64_t c = 'A'; c <= 'z'; ++c) {
    // 'A' to 'z' runs from 65 to 122; the six characters 91 to 96 between the two cases are
    // skipped, which leaves 52 letters.
    if (c > 'Z' && c < 'a') continue;
    const int32_t g = font->GlyphIndexByCodepoint(c);
    // A code point without a glyph gives a negative index and must not reach the vector.
    if (g >= 0) keep[static_cast<size_t>(g)] = true;
  }
  // The layout features go before the glyphs do, so none is left that refers to a deleted glyph.
  font->FeatureSet().Clear(true);
  font->BeginUpdate();
  for (int32_t g = 0; g < font->Count(); ++g)
    if (!keep[static_cast<size_t>(g)]) {
      // The glyph is still in the list after this call, as the next line fetches it by the same
      // index. The loop depends on that: g and keep must stay in step until the last glyph is
      // marked.
      font->DeleteByGlyph(font->Items(g));
      font->Items(g)->MarkForDeletion();
    }
  // These calls come after all marks are set and before EndUpdate closes the update, so they see
  // the complete set of glyphs to delete.
  font->RemoveDeletedGlyphsFromColor();
  font->PrepareForGlyphDeletion();
  font->DataForUndoStored();
  font->EndUpdate();
  return doc;
}

class DesignSpaceOracle : public ActionTest {
protected:
  // Runs before each test, so each one starts from a newly imported font and no test sees the
  // masters or instances of another.
  void SetUp() override {
    ActionTest::SetUp();
    VC_REQUIRE_FILE(kInterVar);
    fDoc = InterLetters();
  }
  TFontContainer& Font() { return fDoc->FontContainer(); }
  // Exports the font as it is now and returns the path. Names may be used again, as the undo test
  // does with "changed" and "undone", so the script has to run on a file before the next export
  // under its name.
  std::string Export(const std::string& aName) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    // Keeps glyphs that nothing refers to, so two exports can be compared over the same set of
    // glyphs.
    options.ExcludeUnusedGlyphs = false;
    options.ExportVar = TExportVar::evVariable;
    TOpenTypeExporter exporter(Font(), options, nullptr);
    const std::string file = fFolder.Path() + "/" + aName + ".ttf";
    exporter.ExportToFile(file);
    return file;
  }
  // Coordinates are given in axis order, weight first and slant second. The result is null if no
  // master sits exactly there.
  TFontMaster* MasterAt(float aWeight, float aSlant) {
    TFontMaster* master = nullptr;
    Font().FontMasters().FindByCoordinates(TVarCoordinates{aWeight, aSlant}, master);
    return master;
  }
  std::unique_ptr<TTestDocument> fDoc;
  TTempFolder fFolder{"vc-design-space-oracle"};
};

TEST_F(DesignSpaceOracle, MasterAtAnInterpolatedLocationKeepsTheDesign) {
  // The coordinate pairs used below fit a font with exactly two axes in use.
  ASSERT_EQ(Font().VariationAxes().Used(), 2);
  const std::string before = Export("before");
  TActionSteps steps(Font());
  // The action keeps only a pointer to the tuple, so the tuple has to live until the perform is
  // done.
  TVarTuple tuple;
  Font().VariationAxes().SetTuple(tuple, TVarCoordinates{550, 0});
  TActionFontMastersAdd add(&Font(), TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  // The new master is drawn from the same font, not from another one.
  add.fFontContainerSrc = &Font();
  add.fTuple = &tuple;
  ASSERT_TRUE(steps.Perform(add).Recorded);
  // One more than before the step, so the font came with six masters.
  ASSERT_EQ(Font().FontMasters().Count(), 7);
  const std::string after = Export("after");
  // On the line of the new master (slnt 0). Off it the variation model
  // changes: the new master narrows the regions of the masters beside it,
  // slanted ones included, so instances at slnt -10 move by a few units.
  const TOracleResult r =
      RunOracle(kOracle, {"instances", before, after, "wght=550,slnt=0", "wght=350,slnt=0", "wght=800,slnt=0"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Output, "ok\n");
}

TEST_F(DesignSpaceOracle, UndoGivesBackTheExportFromBeforeTheStep) {
  const std::string before = Export("before");
  struct TCase {
    const char* Name;
    // Sets up the selection where the step needs one and returns the action, so it must be called
    // right before the perform.
    std::function<std::unique_ptr<TActionBase>(TFontContainer&)> Make;
  };
  // The cases share one document and one "before" export. Each relies on the undo of the case
  // ahead of it, and a faulty undo would also disturb the ones that follow.
  const TCase cases[] = {
      {"delete the wght 900 slnt 0 master",
       [this](TFontContainer& aFont) {
         TFontMaster* black = MasterAt(900, 0);
         EXPECT_TRUE(black);
         // The delete works on the selected masters, so a selection left from the import would
         // remove more than the one intended.
         aFont.FontMasters().ClearSelection();
         if (black) black->SetSelected(true);
         return std::make_unique<TActionFontMastersDelete>(&aFont, TActionType::atFontMastersDelete,
                                                           TSelectionTarget::stFont);
       }},
      {"add an axis wdth",
       [](TFontContainer& aFont) {
         auto add = std::make_unique<TActionFontAxesAdd>(&aFont, TActionType::atFontAxesAdd, TSelectionTarget::stFont);
         add->fAxisTag = TTag("wdth");
         return add;
       }},
      {"delete the slnt axis",
       [](TFontContainer& aFont) {
         // Axis 1 is the slant, in the same order as in MasterAt.
         SelectAxes(aFont, {1});
         return std::make_unique<TActionFontAxesDelete>(&aFont, TActionType::atFontAxesDelete,
                                                        TSelectionTarget::stFont);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionSteps steps(Font());
    std::unique_ptr<TActionBase> action = c.Make(Font());
    const TActionSteps::TPerformed done = steps.Perform(*action);
    ASSERT_TRUE(done.Recorded);
    const std::string changed = Export("changed");
    // Guards the comparison below: a step that changed nothing in the export would pass the undo
    // check without proving anything.
    EXPECT_NE(RunOracle(kOracle, {"tables", before, changed}).Output, "ok\n");
    steps.Replay(done.Record);
    const std::string undone = Export("undone");
    const TOracleResult r = RunOracle(kOracle, {"tables", before, undone});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Output, "ok\n");
  }
}

// Declared ahead because ModelInstances calls it, while its body follows further down.
std::string Sorted(const std::string& aFirst, std::vector<std::string> aLines);

// The included instances as the oracle lists them, sorted (the exporter
// orders fvar's instances by location).
std::string ModelInstances(TFontContainer& aFont) {
  std::vector<std::string> lines;
  TVariationAxes& axes = aFont.VariationAxes();
  for (int i = 0; i < aFont.VarInstances().Count(); ++i) {
    const TVarInstance& instance = aFont.VarInstances()[i];
    // Instances that are not marked for inclusion do not reach the exported font, so they must not
    // be expected there.
    if (!instance.Include) continue;
    std::string line;
    for (int a = 0; a < axes.Count(); ++a) {
      if (!axes[a].axisUsed) continue;
      char value[64];
      // The coordinate is found through the axis' own location index, not its place in the list.
      // %g drops trailing zeros, so 550.0 is written as 550.
      std::snprintf(value, sizeof value, "%g", double(instance.Coordinates[axes[a].LocationIndex()]));
      line += (line.empty() ? "" : " ") + TagToString(axes[a].AxisTag) + "=" + value;
    }
    // A finished line looks like "wght=550 slnt=-5 | wght 550 slnt -5".
    lines.push_back(line + " | " + instance.StyleName.DefaultName());
  }
  // The script's output starts with this status line, so the expected text gets it too.
  return Sorted("ots ok\n", lines);
}

// Takes the lines by value and sorts its own copy. The first line stays on top, outside the
// sorting.
std::string Sorted(const std::string& aFirst, std::vector<std::string> aLines) {
  std::sort(aLines.begin(), aLines.end());
  std::string text = aFirst;
  for (const std::string& line : aLines) text += line + "\n";
  return text;
}

TEST_F(DesignSpaceOracle, ExportedInstancesAreTheModels) {
  TActionSteps steps(Font());
  // The steps run one after another on the same font without an undo, so the delete works on the
  // list that the add left, and the generate on what remains.
  const std::function<std::unique_ptr<TActionBase>(TFontContainer&)> makes[] = {
      [](TFontContainer& aFont) {
        auto add = std::make_unique<TActionFontInstancesAdd>(&aFont, TActionType::atFontInstancesAdd,
                                                             TSelectionTarget::stFont);
        // No name is given; the check in the first round below expects one made from the
        // coordinates.
        add->fCoordinates.Assign(TVarCoordinates{550, -5});
        return add;
      },
      [](TFontContainer& aFont) {
        SelectInstances(aFont, {0, 2});
        return std::make_unique<TActionFontInstancesDelete>(&aFont, TActionType::atFontInstancesDelete,
                                                            TSelectionTarget::stFont);
      },
      [](TFontContainer& aFont) {
        return std::make_unique<TActionFontInstancesGenerate>(&aFont, TActionType::atFontInstancesGenerate,
                                                              TSelectionTarget::stFont);
      },
  };
  int step = 0;
  for (const auto& make : makes) {
    SCOPED_TRACE(step);
    std::unique_ptr<TActionBase> action = make(Font());
    ASSERT_TRUE(steps.Perform(*action).Recorded);
    // step goes up here, so from this line on it is 1 in the first round, which is what the
    // condition below tests for.
    const std::string file = Export("instances" + std::to_string(step++));
    const TOracleResult r = RunOracle(kOracle, {"fvar", file});
    EXPECT_EQ(r.Status, 0);
    std::vector<std::string> lines = r.Lines();
    ASSERT_FALSE(lines.empty());
    // The status line is taken off first; sorted in with the instances it could end up anywhere.
    const std::string first = lines.front() + "\n";
    lines.erase(lines.begin());
    EXPECT_EQ(Sorted(first, lines), ModelInstances(Font()));
    if (step == 1) {
      EXPECT_NE(r.Output.find("wght=550 slnt=-5 | wght 550 slnt -5\n"), std::string::npos);
    }
  }
}

// The master is added, loses its layers again, and gets them back through the action under test.
// As those are interpolated from the other masters, the design at its location must not change.
TEST_F(DesignSpaceOracle, AddedLayersAreWhatTheOtherMastersGive) {
  const std::string before = Export("before");
  TActionSteps steps(Font());
  TVarTuple tuple;
  Font().VariationAxes().SetTuple(tuple, TVarCoordinates{550, 0});
  TActionFontMastersAdd add(&Font(), TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  add.fFontContainerSrc = &Font();
  add.fTuple = &tuple;
  ASSERT_TRUE(steps.Perform(add).Recorded);
  // The new master is the last one in the list.
  TFontMaster* added = &Font().FontMasters()[Font().FontMasters().Count() - 1];
  Font().BeginUpdate();
  // Adding the master also gave the glyphs layers for it. Without this deletion the action would
  // have nothing to add and the test would prove nothing.
  for (int32_t g = 0; g < Font().Count(); ++g) Font().Items(g)->Layers()->DeleteMaster(added);
  Font().EndUpdate();
  for (int32_t g = 0; g < Font().Count(); ++g) steps.Selection.SetSelected(g, true);
  // At most 53 glyphs can be left, glyph 0 and the letters; this makes sure the test does not pass
  // on a nearly empty font.
  ASSERT_GE(Font().Count(), 50);
  TActionFontMastersAddLayer layers(&Font(), TActionType::atFontMastersAddLayer, TSelectionTarget::stGlyphs);
  layers.fFontMaster = added;
  ASSERT_TRUE(steps.Perform(layers).Recorded);
  for (int32_t g = 0; g < Font().Count(); ++g) ASSERT_TRUE(Font().Items(g)->Layers()->FindByMaster(added)) << g;
  const std::string after = Export("after");
  const TOracleResult r = RunOracle(kOracle, {"instances", before, after, "wght=550,slnt=0"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Output, "ok\n");
}

}  // namespace
}  // namespace testing
}  // namespace vc
