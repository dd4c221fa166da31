// Code-point sets and layer metric edits through the document's commands:
// code points taken from another glyph and given back, an empty set, a text
// that parses only in part, and a metric set to a reset, a number or a
// formula; each step undone and redone exactly.

#include <gtest/gtest.h>

#include "document/font_actions_codepoints.h"
#include "metrics_test_support.h"

namespace vc {
namespace testing {
namespace {

using ET = TExpressionTarget;

// The text comes from the selection class itself, so the cases do not depend on how it writes code
// points.
std::string CodePointText(const std::vector<int32_t>& aCodePoints) {
  TCharacterSelection s;
  for (int32_t cp : aCodePoints) s.Add(cp);
  return s.ToStringEx(true);
}

// Works on a sorted copy, so the comparisons do not depend on the order in which the glyph stores
// its code points.
std::vector<int32_t> CodePoints(TGlyphContainer* aGlyph) {
  std::vector<int32_t> result = aGlyph->CodePoints().Items();
  std::sort(result.begin(), result.end());
  return result;
}

class CodePointActions : public ActionTest {};

TEST_F(CodePointActions, CodePointsAreTakenFromOtherGlyphsAndGivenBack) {
  TMetricsFont f;
  f.Font.BeginUpdate();
  TGlyphContainer* alpha = f.Box("Alpha", 0x391, 600, 30, 570);
  f.Font.EndUpdate();
  TGlyphContainer* h = f.Glyph("H");
  TGlyphContainer* a = f.Glyph("A");
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<int32_t> Glyph;  // H's code points after the step
    std::vector<int32_t> Alpha;  // Alpha's
  };
  // The text replaces the whole set of H. Giving 0x391 to H empties Alpha, an empty text leaves H
  // with nothing and Alpha as it was, and in the last case 0x49 is used while the unreadable rest
  // is dropped, so 0x48 is gone as well.
  const TCase cases[] = {
      {"taken from Alpha", CodePointText({0x48, 0x391}), {0x48, 0x391}, {}},
      {"an empty set", "", {}, {0x391}},
      {"parsed in part", CodePointText({0x49}) + ", ?!", {0x49}, {0x391}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(f.Doc.SelectedGlyphList(), f.Font, {"H"});
    // The second callback checks the state with the command applied. The helper leaves the command
    // undone, so the next case starts from the original sets.
    ExpectReversibleCommand(
        f.Doc, f.Font, "Glyph " + std::to_string(h->GlyphIndex()) + " (H) - Change Code-point(s)", [&] { f.Doc.ActionGlyphCodepointsChange(c.Text); },
        [&] {
          EXPECT_EQ(CodePoints(h), c.Glyph);
          EXPECT_EQ(CodePoints(alpha), c.Alpha);
          // The lookup from code point to glyph has to follow the change too. For the empty set
          // there is nothing to look up.
          for (int32_t cp : c.Glyph) EXPECT_EQ(f.Font.GlyphIndexByCodepoint(cp), h->GlyphIndex());
        });
    // After the undo both glyphs have their own code points again, and 0x391 leads back to Alpha.
    EXPECT_EQ(CodePoints(h), std::vector<int32_t>{0x48});
    EXPECT_EQ(CodePoints(alpha), std::vector<int32_t>{0x391});
    EXPECT_EQ(f.Font.GlyphIndexByCodepoint(0x391), alpha->GlyphIndex());
  }
  // The same set, or more than one glyph selected: nothing.
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionGlyphCodepointsChange(CodePointText({0x48})); });
  // With two glyphs selected the request for 0x50 is dropped, so A keeps its 0x41.
  Select(f.Doc.SelectedGlyphList(), f.Font, {"H", "A"});
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionGlyphCodepointsChange(CodePointText({0x50})); });
  EXPECT_EQ(CodePoints(a), std::vector<int32_t>{0x41});
}

TEST_F(CodePointActions, DamagedRecordsRaiseTheMisfitUnchanged) {
  TMetricsFont f;
  TActionSteps driver(f.Font);
  Select(driver, f.Font, {"H"});
  struct TCase {
    size_t Offset;  // in the glyph's data, after the stGlyphs included flag
    int32_t Value;
  };
  // The font and the driver are shared by the passes. The perform is not undone, because its
  // damaged replay fails, so the next pass performs on the state the last one left.
  for (const TCase c : {TCase{0, 4}, TCase{4, 9999}, TCase{16, 100000}}) {
    SCOPED_TRACE(c.Offset);
    TCharacterSelection add, taken;
    add.Add(0x41);
    taken.Add(0x41);
    TActionGlyphCodePointsChange action(&f.Font, TActionType::atGlyphCodePointsChange, TSelectionTarget::stGlyphs);
    // The action gets pointers to the two sets, so they are declared before it and outlive it.
    action.fCodePointsAdd = &add;
    action.fCodePointsDelete = &taken;
    const TActionSteps::TPerformed performed = driver.Perform(action);
    ASSERT_TRUE(performed.Recorded);
    // Taken after the perform and with the driver's selection included: a replay that throws
    // halfway must leave neither the font nor the selection changed.
    const std::vector<uint8_t> after = Snapshot(f.Font, driver.Selection);
    TActionRecord damaged = performed.Record;
    // The 1 skips the included flag, then four bytes of the glyph's data are overwritten in a copy
    // of the record.
    std::memcpy(&damaged.Data[1 + c.Offset], &c.Value, 4);
    EXPECT_ANY_THROW(driver.Replay(damaged));
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == after);
  }
}

class LayerPropertyActions : public ActionTest {};

TEST_F(LayerPropertyActions, ResetNumberAndFormula) {
  TMetricsFont f;
  // The checks below read the metrics of H through this reference, so they see the layer as it is
  // after the command and not a copy.
  TOutlineMetrics& m = f.Metrics("H");
  struct TCase {
    TGlyphProperty Property;
    const char* Value;
    const char* Title;
    std::function<void()> Check;
  };
  // Each case starts from the formulas set below, because the one before it is undone. "#" leaves
  // a plain 40 where the layer had a formula, a number does the same with its own value, and text
  // starting with "=" becomes the layer's expression.
  const TCase cases[] = {
      {TGlyphProperty::gpLSB, "#", "Set Left Side-bearing",
       [&] {
         EXPECT_EQ(m.TargetLSB(), ET::etValue);
         EXPECT_EQ(m.IntValueLSB(), 40);
       }},
      {TGlyphProperty::gpLSB, "80", "Set Left Side-bearing",
       [&] {
         EXPECT_EQ(m.TargetLSB(), ET::etValue);
         EXPECT_EQ(m.IntValueLSB(), 80);
       }},
      {TGlyphProperty::gpLSB, "=A+5", "Set Left Side-bearing",
       [&] {
         EXPECT_EQ(m.TargetLSB(), ET::etLayer);
         EXPECT_EQ(m.ExpressionLSB(), "=A+5");
       }},
      {TGlyphProperty::gpRSB, "30", "Set Right Side-bearing",
       [&] {
         EXPECT_EQ(m.IntValueRSB(), 30);
         EXPECT_EQ(m.TargetAW(), ET::etValue);
         // The edit ends the formula by switching the target to a value; the text "=A" stays in
         // the expression.
         EXPECT_EQ(m.ExpressionAW(), "=A");
       }},
      {TGlyphProperty::gpAW, "700", "Set Advance Width",
       [&] {
         EXPECT_EQ(m.IntValueAW(), 700);
         EXPECT_EQ(m.TargetRSB(), ET::etValue);
       }},
      {TGlyphProperty::gpTSB, "150", "Set Top Side-bearing", [&] { EXPECT_EQ(m.IntValueTSB(), 150); }},
      {TGlyphProperty::gpBSB, "20", "Set Bottom Side-bearing", [&] { EXPECT_EQ(m.IntValueBSB(), 20); }},
      {TGlyphProperty::gpAH, "1200", "Set Advance Height", [&] { EXPECT_EQ(m.IntValueAH(), 1200); }},
  };
  // The advance width follows a formula the right side bearing edit ends.
  m.SetTargetLSB(ET::etLayer);
  // A formula that is just a number: after "#" the value is still 40, so the change shows in the
  // target, which goes from etLayer to etValue.
  m.SetExpressionLSB("40");
  m.SetTargetAW(ET::etLayer);
  m.SetExpressionAW("=A");
  f.Font.BeginUpdate();
  f.Font.EndUpdate();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Title) + " " + c.Value);
    Select(f.Doc.SelectedGlyphList(), f.Font, {"H"});
    ExpectReversibleCommand(
        f.Doc, f.Font, c.Title, [&] { f.Doc.ActionLayerPropertyChange(c.Property, c.Value); }, c.Check);
  }
  // An empty value, or the value the selection already shows: nothing.
  Select(f.Doc.SelectedGlyphList(), f.Font, {"H"});
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionLayerPropertyChange(TGlyphProperty::gpTSB, ""); });
  // The cases were all undone, so this is the layer's original value and not the 150 set above. It
  // is read from the layer so that the command gets exactly what is there.
  const std::string tsb = std::to_string(m.IntValueTSB());
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionLayerPropertyChange(TGlyphProperty::gpTSB, tsb); });
}

TEST_F(LayerPropertyActions, NamesFollowTheProperty) {
  TMetricsFont f;
  TActionLayerPropertyChange action(&f.Font, TActionType::atLayerPropertyChange, TSelectionTarget::stFontGlyphs);
  // A name set from outside has no effect, since the title is worked out from the property.
  action.SetName("ignored");
  const std::pair<TGlyphProperty, const char*> names[] = {
      {TGlyphProperty::gpLSB, "Set Left Side-bearing"},   {TGlyphProperty::gpRSB, "Set Right Side-bearing"},
      {TGlyphProperty::gpAW, "Set Advance Width"},        {TGlyphProperty::gpTSB, "Set Top Side-bearing"},
      {TGlyphProperty::gpBSB, "Set Bottom Side-bearing"}, {TGlyphProperty::gpAH, "Set Advance Height"},
      {TGlyphProperty::gpNote, "Set Layer Property"},
  };
  // One action object serves for the whole list, so the name must be worked out when it is asked
  // for. gpNote is no metric and gets the general title.
  for (const auto& [property, name] : names) {
    action.fGlyphProperty = property;
    EXPECT_EQ(action.Name(), name);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
