// Font-wide passes and suggestions over small fonts built in code: gasp
// defaults, cap and x-height suggestions, horizontal metrics, slant, line
// height, component metrics, component actions, composite links after
// loading, variable composites, stroke passes, the missing-glyph box and
// glyph queries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "box_glyph_font.h"
#include "model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"

namespace vc {
namespace {

// Builds small fonts of rectangular glyphs and runs TFontContainer's font-wide passes on them. A
// test adds its glyphs to the fixture's fFont, calls one or more passes, then reads the results
// back from the default master's metrics or from the outlines of the glyph pointers it kept.
// Composite supplies the glyphs that place others, with one matrix per member. Several tests call
// passes in sequence, and there the later expectations build on what the earlier pass left behind.
class FontWide : public testing::BoxGlyphFont {
protected:
  // A composite of aWidth placing each member with its matrix.
  TGlyphContainer* Composite(const std::string& aName, double aWidth,
                             const std::vector<std::pair<TGlyphContainer*, TCM>>& aMembers) {
    // The code point -1 leaves the glyph unmapped, and without a box its outline starts empty, so
    // the members become its only elements, in the order given.
    TGlyphContainer* g = Glyph(aName, -1, aWidth);
    for (const auto& [member, matrix] : aMembers) {
      TOutlineElements& elements = g->MainOutline()->Elements();
      EXPECT_TRUE(g->MainOutline()->AddGlyphMember(member));
      // AddGlyphMember reports only success, so the component it appended is fetched as the last
      // element. The count has to be read after the call, once for each member.
      elements[elements.Count() - 1]->AsComponent()->Component().SetMatrix(matrix);
    }
    return g;
  }
};

TEST_F(FontWide, GaspDefaults) {
  // A range that is already there keeps UpdateGasp from adding defaults: the count stays at 1, and
  // the master's f_gsp0 is not filled from it either.
  fFont.GaspRanges().AddGaspRange(8, 2);
  fFont.UpdateGasp();
  EXPECT_EQ(fFont.GaspRanges().Count(), 1);
  EXPECT_EQ(Master().Metrics().f_gsp0, 0);
  // With the list emptied the same call takes the other path: it adds the default ranges and
  // copies the limit of the first one into the master.
  fFont.GaspRanges().Clear();
  fFont.UpdateGasp();
  ASSERT_GT(fFont.GaspRanges().Count(), 0);
  EXPECT_EQ(Master().Metrics().f_gsp0, fFont.GaspRanges()[0].RangeMaxPPEM);
  EXPECT_NE(Master().Metrics().f_gsp0, 0);
}

TEST_F(FontWide, CapAndXHeightSuggestions) {
  fFont.GlobalMetrics().fUnitsPerEm = 2048;
  // Without an H or x to measure, the suggestions are shares of the em: 0.7 * 2048 = 1433.6,
  // rounded to 1434, and 0.5 * 2048 = 1024.
  EXPECT_EQ(fFont.SuggestedAdditionalMetricsCapHeight(&Master()), 1434);  // 1433.6
  EXPECT_EQ(fFont.SuggestedAdditionalMetricsxHeight(&Master()), 1024);
  Glyph("H", 'H', 600);  // empty: a top of 0
  // An H that exists but has no outline must not give a cap height of 0, so the em share is used
  // again.
  EXPECT_EQ(fFont.SuggestedAdditionalMetricsCapHeight(&Master()), 1434);
  Glyph("x", 'x', 600, 0, 0, 500, 1100.5);  // halves to even
  EXPECT_EQ(fFont.SuggestedAdditionalMetricsxHeight(&Master()), 1100);
  // The pass stores the same two suggestions in the master: the em share for the empty H and the
  // measured top for the x.
  fFont.PerformMetricsCapx();
  EXPECT_EQ(Master().Metrics().f_cpht, 1434);
  EXPECT_EQ(Master().Metrics().f_xhgt, 1100);
}

TEST_F(FontWide, HorizontalMetrics) {
  fFont.GlobalMetrics().fUnitsPerEm = 2048;
  // 77 is only a marker. If it survives the call, the pass has left the metrics alone instead of
  // writing zeros.
  Master().Metrics().f_hasc = 77;
  fFont.PerformMetricsHorizontal();  // no outlines: nothing to measure
  EXPECT_EQ(Master().Metrics().f_hasc, 77);

  Glyph("A", 'A', 600, 0, 0, 500, 1000);
  // This taller and deeper box separates two kinds of result: it must widen f_hcla and f_hcld but
  // have no influence on f_hasc and f_hdsc.
  Glyph("gbar", 0x2502, 600, 0, -300, 500, 1200);  // outside the basic set
  fFont.PerformMetricsHorizontal();
  const TVariationMetrics& m = Master().Metrics();
  // Only A counts here: its height of 1000 is scaled by 2.048 to fill the em, which puts f_hasc at
  // 2048 and f_hdsc at 0.
  EXPECT_EQ(m.f_hasc - m.f_hdsc, 2048);  // the basic box 0..1000 stretched to the em
  EXPECT_EQ(m.f_hasc, 2048);
  // These two take the extremes over both glyphs, unscaled: 1200 and -300, a span of 1500.
  EXPECT_EQ(m.f_hcla, 1200);
  EXPECT_EQ(m.f_hcld, -300);
  EXPECT_EQ(m.f_hlgp, 0);  // (1500 - 2048) is below 0
  EXPECT_EQ(Master().MetricsEx().fAscender, 1200);
  EXPECT_EQ(Master().MetricsEx().fLineGap, 0);
}

TEST_F(FontWide, SafeLineHeightAndSlant) {
  // When both values are 0 their difference would be a line height of 0, so the result falls back
  // to 1000. With 900 and -250 it is 900 + 250 = 1150.
  Master().Metrics().f_hcla = 0;
  Master().Metrics().f_hcld = 0;
  EXPECT_EQ(fFont.GetSafeLineHeight(Master().Metrics()), 1000);
  Master().Metrics().f_hcla = 900;
  Master().Metrics().f_hcld = -250;
  EXPECT_EQ(fFont.GetSafeLineHeight(Master().Metrics()), 1150);

  // A null master is accepted and gives an upright slant.
  EXPECT_EQ(fFont.SlantData(nullptr).SlantAngle, 0);
  Master().Metrics().f_hcof = -40;
  // The slant angle is limited, so -75 comes back as -60, while the offset of -40 passes through
  // unchanged.
  Master().MetricsEx().SetItalicAngle(-75);
  const TSlantData slant = fFont.SlantData(&Master());
  EXPECT_EQ(slant.SlantOffset, -40);
  EXPECT_EQ(slant.SlantAngle, -60);
  Master().MetricsEx().SetItalicAngle(-12);
  EXPECT_EQ(fFont.ItalicAngle(&Master()), -12);
}

TEST_F(FontWide, ComponentMetrics) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TGlyphContainer* acute = Glyph("acute", 0xB4, 300, 0, 600, 300, 700);
  const TCM identity = AffineMatrix(0, 0, 1, 1, 0, 0);
  // A component can lend its metrics only if it is unmoved, unscaled and as wide as the composite.
  // The acute fails with its shift of 100 and its width of 300 against 500; the a passes with 500
  // against 500.
  TGlyphContainer* aacute = Composite("aacute", 500, {{acute, AffineMatrix(100, 0, 1, 1, 0, 0)}, {a, identity}});
  TGlyphContainer* wide = Composite("a.wide", 600, {{a, identity}});
  // The widths agree at 500 here, so the scale of 1.2 alone must rule the component out. In a.wide
  // it is the width, 600 against 500.
  TGlyphContainer* scaled = Composite("a.big", 500, {{a, AffineMatrix(0, 0, 1.2, 1.2, 0, 0)}});
  fFont.UpdateUseMyMetrics();
  // Lists the UseMetrics flag of each component in element order and skips elements that are not
  // components, so a position in the result counts components, not elements.
  auto flags = [](TGlyphContainer* g) {
    std::vector<bool> result;
    for (int32_t k = 0; k < g->MainOutline()->Elements().Count(); ++k)
      if (TOutlineComponent* c = g->MainOutline()->Elements()[k]->AsComponent())
        result.push_back(c->Component().UseMetrics);
    return result;
  };
  EXPECT_EQ(flags(aacute), (std::vector<bool>{false, true}));  // the acute is moved and narrower
  EXPECT_EQ(flags(wide), std::vector<bool>{false});
  EXPECT_EQ(flags(scaled), std::vector<bool>{false});

  // Formulas follow a first component that lends its metrics only.
  TGlyphContainer* alt = Composite("a.alt", 500, {{a, identity}});
  // a.alt was added after the first run, so the flags are worked out again before formulas are
  // derived from them.
  fFont.UpdateUseMyMetrics();
  fFont.SetUseMetricsExpressions();
  EXPECT_EQ(alt->ExpressionLSB(), "base()");
  EXPECT_EQ(alt->ExpressionAW(), "base()");
  // A formula needs its target as well: etGlyph makes base() refer to a glyph.
  EXPECT_EQ(alt->DefaultMetrics()->TargetLSB(), TExpressionTarget::etGlyph);
  EXPECT_EQ(alt->DefaultMetrics()->TargetAW(), TExpressionTarget::etGlyph);
  EXPECT_EQ(aacute->ExpressionAW(), "");  // its first component does not lend
  EXPECT_EQ(wide->ExpressionAW(), "");
}

TEST_F(FontWide, ComponentActionsAndDependencies) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TGlyphContainer* b = Glyph("b", 'b', 500, 20, 0, 480, 700);
  const TCM identity = AffineMatrix(0, 0, 1, 1, 0, 0);
  TGlyphContainer* plain = Composite("plain", 500, {{a, identity}});
  TGlyphContainer* scaled = Composite("scaled", 500, {{a, AffineMatrix(0, 0, 0.5, 0.5, 0, 0)}});
  // Both members sit unmoved at the origin, so the boxes 20..480 by 0..500 and 20..480 by 0..700
  // overlap without any scaling.
  TGlyphContainer* overlapping = Composite("overlapping", 500, {{a, identity}, {b, identity}});
  // The question is whether some composite places the glyph, not whether the glyph is a composite
  // itself: a is placed three times, plain nowhere.
  EXPECT_TRUE(fFont.HasDependancy(a->GlyphIndex()));
  EXPECT_FALSE(fFont.HasDependancy(plain->GlyphIndex()));
  fFont.ProcessComponentAction(TComponentAction::comNoChange);
  EXPECT_TRUE(scaled->MainOutline()->HasComposites());
  // This action takes apart composites with a scaled component or with overlapping ones; plain has
  // neither and stays as it is.
  fFont.ProcessComponentAction(TComponentAction::comDecomposeOverScal);
  EXPECT_TRUE(plain->MainOutline()->HasComposites());
  EXPECT_FALSE(scaled->MainOutline()->HasComposites());
  EXPECT_FALSE(overlapping->MainOutline()->HasComposites());
  EXPECT_TRUE(scaled->MainOutline()->HasContours());
  // After the previous action plain is the last composite placing a, so taking it apart also ends
  // the dependency checked below.
  fFont.DecomposeCompositesThatUseGlyph(a->GlyphIndex());
  EXPECT_FALSE(plain->MainOutline()->HasComposites());
  EXPECT_FALSE(fFont.HasDependancy(a->GlyphIndex()));
}

// The passes after loading: components stored by index are linked, a loop
// of two glyphs placing each other is broken (one of them keeps the other),
// paths without points go also from glyphs without components, glyphs
// with only real paths keep them, and no glyph stays in gsLoading.
TEST_F(FontWide, CompositeConnectionsAfterLoading) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TGlyphContainer* acute = Glyph("aacute", 0xE1, 500);
  TGlyphContainer* p = Glyph("p", -1, 500);
  TGlyphContainer* q = Glyph("q", -1, 500);
  TGlyphContainer* hollow = Glyph("hollow", -1, 500, 0, 0, 100, 100);
  // The box path is joined by a second path without points, so the count must drop from 2 to 1,
  // with the real path left.
  hollow->MainOutline()->Elements().AddPath(TBezierCurve::bcQuadraticTTF);
  TGlyphContainer* bold = Glyph("bold", -1, 500, 0, 0, 100, 100);
  // Here the empty path lies on the second master's layer only. The pass has to visit every layer:
  // layer 0 keeps its box, the other ends with no elements.
  bold->Layers()->ForceMaster(fFont.FontMasters().AddMaster(), false)->Outline().Elements().AddPath(
      TBezierCurve::bcQuadraticTTF);
  // Imitates a freshly loaded component: it carries only the stored glyph index and no glyph
  // pointer, so the pass has to turn the index into a link.
  auto stored = [](TGlyphContainer* aUser, TGlyphContainer* aMember) {
    aUser->MainOutline()->Elements().AddComponent()->Component().GlyphIndexOrg =
        static_cast<uint16_t>(aMember->GlyphIndex());
  };
  stored(acute, a);
  stored(p, q);
  stored(q, p);
  // Every glyph is put into gsLoading first, otherwise the check that the pass clears this state
  // would prove nothing.
  for (TGlyphContainer* g : fFont.List()) g->DoStateChange({TGlyphContainerState::gsLoading}, {});
  fFont.InitCompositeConnections();
  EXPECT_EQ(a->MainOutline()->Elements().Count(), 1);
  EXPECT_EQ(hollow->MainOutline()->Elements().Count(), 1);
  for (int32_t i = 0; i < bold->Layers()->Count(); ++i)
    EXPECT_EQ(bold->Layers()->Items(i)->Outline().Elements().Count(), i == 0 ? 1 : 0) << i;
  const TOutlineComponents& members = acute->MainOutline()->Elements().OutlineComponents();
  ASSERT_EQ(members.Count(), 1);
  EXPECT_EQ(members[0]->GetGlyph(), a);
  // On two booleans this comparison means exactly one: breaking the loop removes one direction and
  // must not remove both.
  EXPECT_NE(p->UsesGlyph(q->GlyphIndex()), q->UsesGlyph(p->GlyphIndex()));
  for (TGlyphContainer* g : fFont.List()) EXPECT_FALSE(g->States().Contains(TGlyphContainerState::gsLoading));
  EXPECT_TRUE(fFont.IsUpdating());  // the caller's bracket stays open
  fFont.AdjustKerningPairs(a->GlyphIndex(), 10, 10);
  EXPECT_EQ(a->DefaultMetrics()->AdvanceWidth(), 500);
}

// In a font whose composites are all linked as loading links them, a
// composite that also holds a path without points loses that path, and
// the others keep their links.
TEST_F(FontWide, LinkedCompositesKeepTheirLinksAndEmptyPathsGo) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TGlyphContainer* b = Glyph("b", 'b', 500);
  TGlyphContainer* c = Glyph("c", 'c', 500);
  TGlyphContainer* d = Glyph("d", 'd', 500);
  // AddGlyphMember links to the glyph itself, unlike the stored indexes of the test above. c
  // places b, which places a, so a nested link is covered too.
  b->MainOutline()->AddGlyphMember(a);
  c->MainOutline()->AddGlyphMember(b);
  d->MainOutline()->AddGlyphMember(a);
  d->MainOutline()->Elements().AddPath(TBezierCurve::bcQuadraticTTF);
  fFont.InitCompositeConnections();
  const std::vector<std::pair<TGlyphContainer*, TGlyphContainer*>> links = {{b, a}, {c, b}, {d, a}};
  for (const auto& [glyph, member] : links) {
    const TOutlineElements& elements = glyph->MainOutline()->Elements();
    // The count is asserted before element 0 is read. For d it falls from 2 to 1, and what remains
    // must be the component.
    ASSERT_EQ(elements.Count(), 1) << glyph->GlyphName();
    ASSERT_NE(elements[0]->AsComponent(), nullptr) << glyph->GlyphName();
    EXPECT_EQ(elements[0]->AsComponent()->Component().GetGlyph(), member) << glyph->GlyphName();
  }
}

// Composites whose components scale differently between masters are
// decomposed; those placing them alike at every master stay composites.
TEST_F(FontWide, VariableCompositesAreDecomposed) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TFontMaster* bold = fFont.FontMasters().AddMaster();
  // With true the new layer starts with the glyph's outline; with false, as below, it starts empty
  // and the member is added by hand.
  a->Layers()->ForceMaster(bold, true);
  const TCM identity = AffineMatrix(0, 0, 1, 1, 0, 0);
  TGlyphContainer* alike = Composite("alike", 500, {{a, identity}});
  TGlyphContainer* scaled = Composite("scaled", 500, {{a, identity}});
  alike->Layers()->ForceMaster(bold, false)->Outline().AddGlyphMember(a);
  TOutlineBase& boldScaled = scaled->Layers()->ForceMaster(bold, false)->Outline();
  boldScaled.AddGlyphMember(a);
  // The scale is 1 at the default master and 0.8 at the bold one. That difference is the only
  // thing that sets this glyph apart from alike.
  boldScaled.Elements()[0]->AsComponent()->Component().SetMatrix(AffineMatrix(0, 0, 0.8, 0.8, 0, 0));
  fFont.ConvertVariableComposites();
  EXPECT_TRUE(alike->MainOutline()->HasComposites());
  EXPECT_FALSE(scaled->MainOutline()->HasComposites());
  EXPECT_TRUE(scaled->MainOutline()->HasContours());
  // The reference was taken before the pass, so the bold layer is converted in place along with
  // the main one.
  EXPECT_FALSE(boldScaled.HasComposites());
}

// Single strokes close the main outline's paths with a copy of their first
// point; double strokes run back along every layer's paths.
TEST_F(FontWide, StrokePasses) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TFontMaster* bold = fFont.FontMasters().AddMaster();
  TOutlineBase& boldOutline = a->Layers()->ForceMaster(bold, true)->Outline();
  TGlyphContainer* empty = Glyph("space", ' ', 250);
  // Reads the first element as a path, so it suits the box glyph only; the empty glyph is checked
  // with IsEmpty instead.
  auto points = [](TOutlineBase& aOutline) { return aOutline.Elements()[0]->AsPath()->Contour().Count(); };
  fFont.PerformSingleStroke();
  // Four corners and the copied first point make 5; the bold layer is not touched by this pass and
  // keeps 4.
  EXPECT_EQ(points(*a->MainOutline()), 5);
  EXPECT_EQ(points(boldOutline), 4);
  // Works on what the single stroke left, so the order of the passes shows in the numbers: 5
  // points double to 10 on the main layer, 4 to 8 on the bold one.
  fFont.PerformDoubleStroke();
  EXPECT_EQ(points(*a->MainOutline()), 10);  // first point, then the other four backwards
  EXPECT_EQ(points(boldOutline), 8);
  EXPECT_TRUE(empty->MainOutline()->IsEmpty());
}

TEST_F(FontWide, MoveCompositeMembers) {
  TGlyphContainer* a = Glyph("a", 'a', 500, 20, 0, 480, 500);
  TGlyphContainer* c = Composite("c", 500, {{a, AffineMatrix(10, 0, 1, 1, 0, 0)}});
  // The shift is added to the offset the component already has: 10 + 30 = 40.
  fFont.MoveCompositeMembers(a, 30);
  EXPECT_EQ(c->MainOutline()->Elements()[0]->AsComponent()->Component().offsetX, 40);
}

TEST_F(FontWide, MissingGlyphBox) {
  TGlyphContainer* notdef = Glyph(".notdef", -1, 500);
  // A quarter of the em of 1000 is 250, so 100 is rejected and the box becomes 0.7 * 1000 = 700
  // high.
  Master().Metrics().f_cpht = 100;  // below a quarter em: 0.7 em is taken
  fFont.ForceNotdefOutline(*notdef);
  TOutlineBase* outline = notdef->MainOutline();
  ASSERT_NE(outline, nullptr);
  const TDoubleRect box = outline->BoundingBox();
  EXPECT_EQ(box.GetWidth(), 525);
  EXPECT_EQ(box.GetHeight(), 700);
  EXPECT_EQ(box.Left, 90);
  const TDoubleRect before = box;
  // A cap height of 600 would be accepted, so a redrawn box would differ in height. An unchanged
  // box shows that an existing outline is left alone.
  Master().Metrics().f_cpht = 600;
  fFont.ForceNotdefOutline(*notdef);  // drawn already: kept
  EXPECT_EQ(notdef->MainOutline()->BoundingBox(), before);
}

TEST_F(FontWide, OutlineModesAndGlyphQueries) {
  using O = TOpenContours;
  using M = TGlyphOutlineMode;
  // In these rows both stroke treatments give open contours whatever the flag says; for the other
  // two, true goes with alternate filling and false with winding.
  const std::vector<std::tuple<O, bool, M>> modes = {
      {O::ocSingleStroke, false, M::gomFMX_OpenContours}, {O::ocDoubleStroke, true, M::gomFMX_OpenContours},
      {O::ocClose, true, M::gomFMX_Alternate},           {O::ocExclude, false, M::gomFMX_Winding}};
  for (const auto& [open, fill, expected] : modes) EXPECT_EQ(TFontContainer::OutlineMode(open, fill), expected);

  TGlyphContainer* a = Glyph("a", 'a', 500);
  // All three accents have an advance width of 0, so the different answers come from their Unicode
  // categories and not from their width.
  TGlyphContainer* acute = Glyph("acutecomb", 0x301, 0);
  TGlyphContainer* caron = Glyph("caron", 0x2C7, 0);  // a modifier letter, no symbol
  TGlyphContainer* macron = Glyph("macron", 0xAF, 0);  // a modifier symbol
  EXPECT_FALSE(a->GlyphIsMark());
  EXPECT_TRUE(acute->GlyphIsMark());
  EXPECT_FALSE(caron->GlyphIsMark());
  EXPECT_TRUE(macron->GlyphIsMark());
  // An explicit type outweighs the character: U+0061 is a letter, yet the glyph now counts as a
  // mark.
  a->SetOTType(TGlyphOpenTypeType::gotMark);
  EXPECT_TRUE(a->GlyphIsMark());

  EXPECT_FALSE(a->HasColor());
  const char svg[] = "<svg/>";
  // Six bytes are the text without its terminating zero; a document with content is enough for the
  // glyph to count as coloured.
  a->EditColorSVGDocument().WriteBuffer(svg, 6);
  EXPECT_TRUE(a->HasColor());
  a->EditTagObject().SetTagType(TTagType::ttIndex);
  a->EditTagObject().SetTagIndex(3);
  EXPECT_TRUE(a->HasTag(3));
  EXPECT_FALSE(a->HasTag(2));
  EXPECT_FALSE(acute->HasTag(3));

  fFont.InitGlyphReordering();
  EXPECT_EQ(acute->GlyphReorderIndex(), acute->GlyphIndex() + 1008197300);
}

TEST_F(FontWide, NamesForTestsAndFiles) {
  fFont.GlobalMetrics().fFontName.SetDefaultName("My Sans");
  // Family and style lose their spaces and are joined by a hyphen.
  fFont.VarInstances().Items(0).StyleName.SetDefaultName("Bold Italic");
  EXPECT_EQ(fFont.CalcFileName(), "MySans-BoldItalic");
  // One call replaces the family name and the instance's full and PostScript names. The
  // placeholder below then resolves to the new family name, so this step has to come first.
  fFont.SetFontTestName("Probe");
  EXPECT_EQ(fFont.GlobalMetrics().fFontName.DefaultName(), "Probe");
  EXPECT_EQ(fFont.VarInstances().Items(0).NameFullFontName.DefaultName(), "Probe");
  EXPECT_EQ(fFont.VarInstances().Items(0).NamePostScript.DefaultName(), "Probe");
  fFont.GlobalMetrics().fNameCopyright.SetDefaultName("(c) <Family>");
  fFont.ReplaceNameVariables();
  EXPECT_EQ(fFont.GlobalMetrics().fNameCopyright.DefaultName(), "(c) Probe");
}

}  // namespace
}  // namespace vc
