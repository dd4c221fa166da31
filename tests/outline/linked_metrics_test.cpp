// Linked-metrics formulas in a font built in code: the formula language
// (scanner, grammar, rounding, bounds on hostile input) and its vocabulary
// (other glyphs' metrics and boxes, masters by name, component placement,
// font heights, the metric's own value), then the update pass that applies
// a layer's six formulas, across glyphs, cycles and long chains.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "model/fontcontainer.h"
#include "outline/basic_expression.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using ED = TExpressionDestination;
using GS = TGlyphContainerState;
using M = TOutlineMetrics;

std::unique_ptr<TContour> Box(double x0, double y0, double x1, double y1) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(x0, y0, true);
  c->AddNewPointDouble(x0, y1, true);
  c->AddNewPointDouble(x1, y1, true);
  c->AddNewPointDouble(x1, y0, true);
  c->SetClosed(true);
  return c;
}

// Masters Regular and Bold; H (LSB 50, RSB 60), O, A, A-10, 1.alt; T, the
// glyph the formulas are written for; Жé, Aé and © (names
// beyond ASCII); Hhalf and Hmirror start with H scaled
// by 0.5 and -0.5; AOA places A, O and A. Cap height 700 in Regular.
class LinkedMetrics : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fFont.ForceDefaultInstance();
    Regular = fFont.FontMasters().DefaultMaster();
    Regular->SetName("Regular");
    Regular->Metrics().f_cpht = 700;
    Bold = fFont.FontMasters().AddMaster();
    Bold->SetName("Bold");
    fFont.BeginUpdate();
    H = Simple("H", {50, 0, 540, 700}, 600, {40, 0, 660, 700}, 700);
    O = Simple("O", {30, -10, 570, 710}, 600, {20, -10, 640, 710}, 660);
    A = Simple("A", {10, 0, 490, 700}, 500, {10, 0, 590, 700}, 600);
    Simple("A-10", {77, 0, 177, 100}, 300, {77, 0, 177, 100}, 300);
    Simple("1.alt", {33, 0, 233, 700}, 280, {33, 0, 233, 700}, 280);
    // Names beyond ASCII: letters of any script, and a symbol.
    Simple("Жé", {44, 0, 244, 700}, 300, {44, 0, 244, 700}, 300);
    Simple("Aé", {66, 0, 266, 700}, 300, {66, 0, 266, 700}, 300);
    Simple("©", {55, 0, 255, 700}, 300, {55, 0, 255, 700}, 300);
    T = Simple("T", {100, 0, 400, 500}, 500, {100, 0, 400, 500}, 500);
    Hhalf = Composite("Hhalf", {{H, 0.5, 100}});
    Main(Hhalf).Elements().AddPath(Box(60, 0, 80, 100));
    Hmirror = Composite("Hmirror", {{H, -0.5, 400}});
    AOA = Composite("AOA", {{A, 1, 0}, {O, 1, 500}, {A, 1, 1100}});
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  struct TRect {
    double x0, y0, x1, y1;
  };
  struct TPlace {
    TGlyphContainer* Glyph;
    double Scale, Offset;
  };
  static TOutlineBase& Main(TGlyphContainer* aGlyph) { return *aGlyph->MainOutline(); }
  TGlyphLayerNew* LayerOf(TGlyphContainer* aGlyph, TFontMaster* aMaster) {
    return aGlyph->Layers()->ForceMaster(aMaster, false);
  }
  TGlyphContainer* Simple(const std::string& aName, TRect aRegular, double aRegularAW, TRect aBold, double aBoldAW) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    for (auto [master, r, aw] : {std::tuple{Regular, aRegular, aRegularAW}, std::tuple{Bold, aBold, aBoldAW}}) {
      TGlyphLayerNew* layer = LayerOf(g, master);
      layer->Outline().Elements().AddPath(Box(r.x0, r.y0, r.x1, r.y1));
      layer->Metrics().InitAW(aw);
    }
    return g;
  }
  TGlyphContainer* Composite(const std::string& aName, const std::vector<TPlace>& aPlaces) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    TOutlineBase& outline = Main(g);
    for (const TPlace& p : aPlaces) {
      EXPECT_TRUE(outline.AddGlyphMember(p.Glyph));
      TCompositeMember& member = outline.Elements()[outline.Elements().Count() - 1]->AsComponent()->Component();
      member.xScale = p.Scale;
      member.Move(p.Offset, 0);
    }
    outline.Changed();
    LayerOf(g, Regular)->Metrics().InitAW(1700);
    return g;
  }
  // The formula evaluated for aGlyph's Regular layer; nothing on failure.
  std::optional<int32_t> Eval(TGlyphContainer* aGlyph, const std::string& aFormula, ED aDestination) {
    M& metrics = LayerOf(aGlyph, Regular)->Metrics();
    TBasicExpression e(
        [&metrics](TBasicExpression& s, ED d, const std::string& f, const std::vector<std::string>& p, bool& ok,
                   double& v) { metrics.ExpressionCallback(s, d, f, p, ok, v); },
        aDestination);
    const std::optional<int32_t> result = e.Process(aFormula) ? std::optional<int32_t>(e.Value()) : std::nullopt;
    // The formula scanned once (and kept by the active cache, if any) gives
    // the same result, also when evaluated again.
    std::optional<TScannedExpressionCache> own;
    if (!TScannedExpressionCache::Find(aFormula)) own.emplace();
    if (const TScannedExpression* scanned = TScannedExpressionCache::Find(aFormula)) {
      for (int32_t pass = 0; pass < 2; ++pass) {
        const bool ok = e.Process(*scanned);
        EXPECT_EQ(ok ? std::optional<int32_t>(e.Value()) : std::nullopt, result) << "scanned, pass " << pass;
      }
    }
    return result;
  }
  // The layer's own left and right side formulas.
  static void SetLayerSideFormulas(M& aMetrics, const std::string& aLSB, const std::string& aRSB) {
    aMetrics.SetTargetLSB(TExpressionTarget::etLayer);
    aMetrics.SetExpressionLSB(aLSB);
    aMetrics.SetTargetRSB(TExpressionTarget::etLayer);
    aMetrics.SetExpressionRSB(aRSB);
  }
  void SetItalicAngle(double aDegrees) {
    for (TFontMaster* m : {Regular, Bold}) m->MetricsEx().SetItalicAngle(aDegrees);
    for (int32_t i = 0; i < fFont.Count(); ++i)
      for (int32_t k = 0; k < fFont.GlyphAt(i)->Layers()->Count(); ++k)
        fFont.GlyphAt(i)->Layers()->Items(k)->Outline().Changed();
  }

  TFontContainer fFont;
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TGlyphContainer *H = nullptr, *O = nullptr, *A = nullptr, *T = nullptr;
  TGlyphContainer *Hhalf = nullptr, *Hmirror = nullptr, *AOA = nullptr;
};

constexpr std::optional<int32_t> kFails = std::nullopt;

TEST_F(LinkedMetrics, FormulaTable) {
  struct TCase {
    std::string Glyph;
    std::string Formula;
    ED Destination;
    std::optional<int32_t> Value;
    bool Attached = false;  // the glyph's member positioning already ran
  };
  const std::string deep(100000, '(');
  const TCase cases[] = {
      // names and calls
      {"T", "H", ED::edLSB, 50},
      {"T", "=H", ED::edLSB, 50},
      {"T", "rsb(H)", ED::edLSB, 60},
      {"T", "H", ED::edRSB, 60},
      {"T", "lsb(H, Bold)", ED::edLSB, 40},
      {"T", "lsb(H,Black)", ED::edLSB, kFails},
      {"T", "lsb(H,Bold,x)", ED::edLSB, kFails},
      {"T", "lsb()", ED::edLSB, kFails},
      {"T", "rsb()", ED::edLSB, 100},
      {"T", "aw(O)+20", ED::edAW, 620},
      {"T", "aw(O, Bold)", ED::edAW, 660},
      {"T", "A-10", ED::edLSB, 77},
      {"T", "A - 10", ED::edLSB, 0},
      {"T", "\"1.alt\"", ED::edLSB, 33},
      {"T", "1.alt", ED::edLSB, kFails},
      {"T", "lsb(\"1.alt\")", ED::edLSB, kFails},
      {"T", "lsb(\"A B\")", ED::edLSB, kFails},
      {"T", "lsb(\"A\")", ED::edLSB, 10},
      // a bare name starts with an ASCII letter and goes on with letters of
      // any script; a call takes any letters, quotes anything
      {"T", "Aé", ED::edLSB, 66},
      {"T", "Aé - 6", ED::edLSB, 60},
      {"T", "Жé", ED::edLSB, kFails},
      {"T", "\"Жé\"", ED::edLSB, 44},
      {"T", "lsb(Жé)+1", ED::edLSB, 45},
      {"T", "\"©\"", ED::edLSB, 55},
      {"T", "©", ED::edLSB, kFails},
      {"T", "lsb(©)", ED::edLSB, kFails},
      {"T", "lsb(Nothing)", ED::edLSB, kFails},
      {"T", "\"unclosed", ED::edLSB, kFails},
      {"T", "lsb(A", ED::edLSB, kFails},
      {"T", "min(H, O)", ED::edLSB, 30},
      {"T", "max(H, O)", ED::edLSB, 50},
      {"T", "bl(H)+br(H)", ED::edLSB, 590},
      {"T", "bw(O)", ED::edLSB, 540},
      {"T", "bt(O) - bb(O)", ED::edLSB, 720},
      {"T", "bh(O)", ED::edLSB, 720},
      {"T", "tsb(O)", ED::edLSB, -710},
      {"T", "bsb(O)", ED::edLSB, -10},
      {"T", "ah(O)", ED::edLSB, 0},
      {"T", "rsb() + aw()", ED::edLSB, 600},
      {"T", "lsb()", ED::edLSB, kFails},
      {"T", "self(O)", ED::edLSB, kFails},
      // arithmetic
      {"T", "12.5", ED::edLSB, 12},
      {"T", "13.5", ED::edLSB, 14},
      {"T", "12.", ED::edLSB, 12},
      {"T", "round(2.5)*2", ED::edLSB, 4},
      {"T", "abs(-5)", ED::edLSB, 5},
      {"T", "--5", ED::edLSB, 5},
      {"T", "+-+5", ED::edLSB, -5},
      {"T", "10/4", ED::edLSB, 2},
      {"T", "2+3*4-(1+1)", ED::edLSB, 12},
      {"T", "  7  ", ED::edLSB, 7},
      {"T", "min(1,2,3)", ED::edLSB, kFails},
      {"T", "min(1 2)", ED::edLSB, kFails},
      {"T", "10/0", ED::edLSB, kFails},
      {"T", "10/", ED::edLSB, kFails},
      {"T", "(10", ED::edLSB, kFails},
      {"T", "10)", ED::edLSB, kFails},
      {"T", "\t5", ED::edLSB, kFails},
      {"T", "1e5", ED::edLSB, kFails},
      {"T", "5 %", ED::edLSB, kFails},
      {"T", "99999999999 - 99999999990", ED::edLSB, 9},
      {"T", "99999999999", ED::edLSB, kFails},
      {"T", std::string(400, '9'), ED::edLSB, kFails},
      {"T", deep + "1", ED::edLSB, kFails},
      {"T", std::string(100000, '-') + "1", ED::edLSB, kFails},
      // the metric's own value
      {"T", "+=10", ED::edLSB, kFails},
      {"T", "+=10", ED::edLSB, 110, true},
      {"T", "-=5", ED::edLSB, 95, true},
      {"T", "self()*2", ED::edAW, 1000, true},
      // font heights
      {"T", "snap(capheight)", ED::edTSB, 200},
      {"T", "snap(capheight)", ED::edBSB, -700},
      {"T", "snap(baseline)", ED::edBSB, 0},
      {"T", "snap(capheight)", ED::edLSB, kFails},
      {"T", "snap(nothing)", ED::edTSB, kFails},
      // component placement
      {"Hhalf", "base()", ED::edLSB, -40},
      {"Hhalf", "base()", ED::edRSB, 30},
      {"Hhalf", "base()", ED::edAW, 600},
      {"Hmirror", "base()", ED::edLSB, 30},
      {"Hmirror", "base()", ED::edRSB, 25},
      {"T", "base()", ED::edLSB, kFails},
      {"AOA", "comp(A)", ED::edLSB, 10},
      {"AOA", "comp(A)", ED::edRSB, 10},
      {"AOA", "umm(A)", ED::edLSB, 10},
      {"AOA", "comp(O)", ED::edLSB, -490},
      {"AOA", "comp(H)", ED::edLSB, kFails},
      {"AOA", "comp()", ED::edLSB, kFails},
  };
  // One cache for the whole table: a text met again (for another glyph,
  // metric or state) reuses its scan.
  const TScannedExpressionCache cache;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Glyph + ": " + c.Formula.substr(0, 40));
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(fFont.GlyphByName(c.Glyph, glyph));
    if (c.Attached) glyph->DoStateChange({GS::gsAutoAttachProcessed}, {});
    EXPECT_EQ(Eval(glyph, c.Formula, c.Destination), c.Value);
    glyph->DoStateChange({}, {GS::gsAutoAttachProcessed});
  }
}

TEST_F(LinkedMetrics, WithoutCallbackOnlyNumbersEvaluate) {
  TBasicExpression e(nullptr, ED::edLSB);
  EXPECT_TRUE(e.Process("1+2"));
  EXPECT_EQ(e.Value(), 3);
  EXPECT_FALSE(e.Process("H"));
  EXPECT_FALSE(e.Process("1+lsb(H)"));
  // A raising callback fails the formula, it does not pass the exception on.
  TBasicExpression raising(
      [](TBasicExpression&, ED, const std::string&, const std::vector<std::string>&, bool&, double&) {
        throw std::runtime_error("boom");
      },
      ED::edLSB);
  EXPECT_FALSE(raising.Process("H"));
}

TEST_F(LinkedMetrics, SlantedFontMeasuresAlongTheItalicAngle) {
  SetItalicAngle(-12);  // leaning forward
  M& h = LayerOf(H, Regular)->Metrics();
  const int32_t slanted = h.IntValueLSBSlanted();
  ASSERT_NE(slanted, 50);  // the angle reaches the boxes
  EXPECT_EQ(Eval(T, "H", ED::edLSB), slanted);
  EXPECT_EQ(Eval(T, "rsb(H)", ED::edLSB), h.IntValueRSBSlanted());

  // Applied, base() puts the scaled component's slanted left edge at half
  // of H's slanted LSB from the left line.
  M& half = LayerOf(Hhalf, Regular)->Metrics();
  half.SetTargetLSB(TExpressionTarget::etLayer);
  half.SetExpressionLSB("base()");
  half.UpdateLinkedMetrics();
  EXPECT_TRUE(half.ExpressionValidLSB());
  const double angle = -12 * 3.141592653589793 / 180;
  const TDoubleRect component = Main(Hhalf).VisualBoundingBoxSkewedMember(0, angle);
  EXPECT_NEAR(component.Left - half.HorizontalOffset(), 0.5 * h.ValueLSBSlanted(), 0.51);
}


// The six formulas of T's Regular layer (empty: none), applied by the
// update pass; T is a 300-unit box from x 100 with advance 500, top line at
// 800, advance height 1000 (TSB 300, BSB 200).
TEST_F(LinkedMetrics, UpdateAppliesTheCombinations) {
  struct TCase {
    std::string Name;
    std::array<std::string, 6> Formulas;  // LSB RSB AW TSB BSB AH
    std::array<int32_t, 6> Expected;      // LSB RSB AW TSB BSB AH after the pass
    std::array<bool, 6> Valid;
  };
  const std::array<bool, 6> all{true, true, true, true, true, true};
  const TCase cases[] = {
      {"nothing", {}, {100, 100, 500, 300, 200, 1000}, all},
      {"LSB keeps the RSB", {"50"}, {50, 100, 450, 300, 200, 1000}, all},
      {"RSB widens", {"", "20"}, {100, 20, 420, 300, 200, 1000}, all},
      {"LSB and RSB", {"50", "20"}, {50, 20, 370, 300, 200, 1000}, all},
      {"AW beside both is not evaluated", {"50", "20", "999"}, {50, 20, 370, 300, 200, 1000},
       {true, true, false, true, true, true}},
      {"LSB and AW", {"50", "", "600"}, {50, 250, 600, 300, 200, 1000}, all},
      {"RSB and AW move the outline", {"", "20", "600"}, {280, 20, 600, 300, 200, 1000}, all},
      {"AW alone", {"", "", "600"}, {100, 200, 600, 300, 200, 1000}, all},
      {"a failure beside applied ones", {"lsb(", "20", "", "", "nothing"}, {100, 20, 420, 300, 200, 1000},
       {false, true, true, true, false, true}},
      {"TSB moves the top line", {"", "", "", "100"}, {100, 100, 500, 100, 200, 800}, all},
      {"BSB changes the height", {"", "", "", "", "50"}, {100, 100, 500, 300, 50, 850}, all},
      {"BSB and AH move the top line", {"", "", "", "", "50", "1000"}, {100, 100, 500, 450, 50, 1000}, all},
      {"AH beside both is not evaluated", {"", "", "", "100", "50", "5"}, {100, 100, 500, 100, 50, 650},
       {true, true, true, true, true, false}},
      {"formulas naming other glyphs", {"H", "rsb(H, Bold)", "", "snap(capheight)"}, {50, 40, 390, 200, 200, 900},
       all},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlyphLayerNew* layer = LayerOf(T, Regular);
    layer->Outline().Elements().Clear();
    layer->Outline().Elements().AddPath(Box(100, 0, 400, 500));
    M& m = layer->Metrics();
    m.InitAW(500);
    m.SetVerticalOffset(800);
    m.InitAH(1000);
    for (int32_t k = 0; k < 6; ++k) {
      m.SetTarget(static_cast<M::TMetric>(k), TExpressionTarget::etLayer);
      m.SetExpression(static_cast<M::TMetric>(k), c.Formulas[static_cast<size_t>(k)]);
    }
    m.UpdateLinkedMetrics();
    const std::array<int32_t, 6> got{m.IntValueLSBSlanted(), m.IntValueRSBSlanted(), m.IntValueAW(),
                                     m.IntValueTSB(),        m.IntValueBSB(),        m.IntValueAH()};
    EXPECT_EQ(got, c.Expected);
    const std::array<bool, 6> valid{m.ExpressionValidLSB(), m.ExpressionValidRSB(), m.ExpressionValidAW(),
                                    m.ExpressionValidTSB(), m.ExpressionValidBSB(), m.ExpressionValidAH()};
    EXPECT_EQ(valid, c.Valid);
  }
}

// A member box one formula measured serves the next ones only while it
// still holds: not once the first moved the outline, nor once a formula
// brought up to date a glyph (Y) that moves inside the placed one (G). The
// applied right side is what the formula gives when asked afterwards.
TEST_F(LinkedMetrics, LaterFormulasMeasureMemberBoxesAfresh) {
  M& aoa = LayerOf(AOA, Regular)->Metrics();
  SetLayerSideFormulas(aoa, "comp(O) + 25", "comp(O)");
  const int32_t lsbBefore = aoa.IntValueLSBSlanted();
  AOA->UpdateLinkedMetrics(false);
  EXPECT_NE(aoa.IntValueLSBSlanted(), lsbBefore);
  EXPECT_EQ(aoa.IntValueRSBSlanted(), Eval(AOA, "comp(O)", ED::edRSB));

  TGlyphContainer* Y = Simple("Y", {10, 0, 110, 100}, 200, {10, 0, 110, 100}, 200);
  Y->SetExpressionLSB("40");
  LayerOf(Y, Regular)->Metrics().SetTargetLSB(TExpressionTarget::etGlyph);
  TGlyphContainer* G = Composite("G", {{Y, 1, 0}});
  TGlyphContainer* C = Composite("C", {{G, 1, 0}});
  M& c = LayerOf(C, Regular)->Metrics();
  SetLayerSideFormulas(c, "base()", "lsb(Y) - lsb(Y) + base()");
  C->UpdateLinkedMetrics(false);
  EXPECT_EQ(LayerOf(Y, Regular)->Metrics().IntValueLSBSlanted(), 40);
  EXPECT_EQ(c.IntValueRSBSlanted(), Eval(C, "base()", ED::edRSB));
}

TEST_F(LinkedMetrics, FontPassReadsPlacedCompositesWhereTheyEndUp) {
  // Composites placing composites: one no formula moves, one its own formula
  // moves, and one placing that moving one. Each composite after them starts
  // with one of those and has a mark at 0, so base() sets its left side to
  // 0 only when it reads where the placed glyph ends up. Enough of them read
  // boxes for the pass to measure those on worker threads; in the larger
  // font, run by the end of the update that made them, the pass also looks
  // for them on worker threads.
  struct TCase {
    int Composites;
    bool ByEndOfUpdate;
  };
  for (const TCase& c : {TCase{400, false}, TCase{1300, true}}) {
    SCOPED_TRACE(c.Composites);
    auto formulaLSB = [this](TGlyphContainer* aGlyph, const std::string& aFormula) -> M& {
      M& metrics = LayerOf(aGlyph, Regular)->Metrics();
      metrics.SetTargetLSB(TExpressionTarget::etLayer);
      metrics.SetExpressionLSB(aFormula);
      return metrics;
    };
    const std::string tag = std::to_string(c.Composites);
    TGlyphContainer* still = Composite("Astill" + tag, {{A, 1, 20}});
    TGlyphContainer* moving = Composite("Amoving" + tag, {{A, 1, 0}});
    M& moved = formulaLSB(moving, "120");
    TGlyphContainer* deep = Composite("Adeep" + tag, {{moving, 1, 0}});
    std::vector<TGlyphContainer*> composites;
    for (int i = 0; i < c.Composites; ++i) {
      TGlyphContainer* placed = i % 8 == 1 ? moving : i % 8 == 2 ? deep : still;
      TGlyphContainer* g = Composite("c" + tag + "." + std::to_string(i), {{placed, 1, 0}});
      Main(g).Elements().AddPath(Box(0, 0, 5, 5));
      formulaLSB(g, "base()");
      composites.push_back(g);
    }
    if (c.ByEndOfUpdate) {
      fFont.EndUpdate(true);
      fFont.BeginUpdate();
    } else {
      fFont.ProcessAutoAttach();
    }
    EXPECT_EQ(moved.IntValueLSBSlanted(), 120);
    for (TGlyphContainer* g : composites) {
      EXPECT_TRUE(LayerOf(g, Regular)->Metrics().ExpressionValidLSB()) << g->Name();
      EXPECT_EQ(LayerOf(g, Regular)->Metrics().IntValueLSBSlanted(), 0) << g->Name();
    }
  }
}

TEST_F(LinkedMetrics, TargetsSelectTheFormula) {
  M& m = LayerOf(T, Regular)->Metrics();
  T->SetExpressionLSB("H");  // the glyph's formula
  m.SetExpressionLSB("A");   // the layer's own
  m.SetTargetLSB(TExpressionTarget::etValue);
  m.UpdateLinkedMetrics();
  EXPECT_EQ(m.IntValueLSBSlanted(), 100);
  m.SetTargetLSB(TExpressionTarget::etReset);  // stored as etValue: no formula
  m.UpdateLinkedMetrics();
  EXPECT_EQ(m.IntValueLSBSlanted(), 100);
  m.SetTargetLSB(TExpressionTarget::etGlyph);
  m.UpdateLinkedMetrics();
  EXPECT_EQ(m.IntValueLSBSlanted(), 50);
  m.SetTargetLSB(TExpressionTarget::etLayer);
  m.UpdateLinkedMetrics();
  EXPECT_EQ(m.IntValueLSBSlanted(), 10);

  // base() as the formula in force, the glyph's or the layer's.
  M& half = LayerOf(Hhalf, Regular)->Metrics();
  EXPECT_FALSE(half.UseBaseLeft());
  Hhalf->SetExpressionLSB("base()");
  half.SetTargetLSB(TExpressionTarget::etGlyph);
  EXPECT_TRUE(half.UseBaseLeft());
  EXPECT_FALSE(half.UseBaseRight());
  half.SetTargetAW(TExpressionTarget::etLayer);
  half.SetExpressionAW("base()");
  EXPECT_TRUE(half.UseBaseWidth());
  EXPECT_TRUE(half.UseBaseRight());  // left and width together
  half.SetTargetLSB(TExpressionTarget::etLayer);
  EXPECT_FALSE(half.UseBaseRight());
  half.SetTargetRSB(TExpressionTarget::etLayer);
  half.SetExpressionRSB(" base() ");  // stored trimmed
  EXPECT_TRUE(half.UseBaseRight());
}

TEST_F(LinkedMetrics, ClearInvalidExpressionsDropsFailedTargets) {
  M& m = LayerOf(T, Regular)->Metrics();
  SetLayerSideFormulas(m, "lsb(Nothing)", "20");
  fFont.EndUpdate(false);  // the glyph opens its own bracket
  T->ClearInvalidExpressions();
  EXPECT_FALSE(fFont.IsUpdating());
  EXPECT_EQ(m.TargetLSB(), TExpressionTarget::etValue);
  EXPECT_EQ(m.ExpressionLSB(), "lsb(Nothing)");
  EXPECT_EQ(m.TargetRSB(), TExpressionTarget::etLayer);
  EXPECT_EQ(m.IntValueRSBSlanted(), 20);
  // The bracket closed: a later update runs again.
  m.SetExpressionRSB("30");
  T->UpdateLinkedMetrics(false);
  EXPECT_EQ(m.IntValueRSBSlanted(), 30);
}

TEST_F(LinkedMetrics, ReferencesAcrossGlyphsCyclesAndChains) {
  // Each glyph's formula first brings the glyph it names up to date.
  M& h = LayerOf(H, Regular)->Metrics();
  H->SetExpressionLSB("70");
  h.SetTargetLSB(TExpressionTarget::etGlyph);
  M& t = LayerOf(T, Regular)->Metrics();
  t.SetTargetLSB(TExpressionTarget::etLayer);
  t.SetExpressionLSB("H+1");
  T->UpdateLinkedMetrics(false);
  EXPECT_EQ(t.IntValueLSBSlanted(), 71);
  EXPECT_EQ(h.IntValueLSBSlanted(), 70);

  // Mutual references: both end with values, the second reached uses the
  // first one's current value.
  M& o = LayerOf(O, Regular)->Metrics();
  M& a = LayerOf(A, Regular)->Metrics();
  o.SetTargetLSB(TExpressionTarget::etLayer);
  o.SetExpressionLSB("A+5");
  a.SetTargetLSB(TExpressionTarget::etLayer);
  a.SetExpressionLSB("O+5");
  O->UpdateLinkedMetrics(false);
  A->UpdateLinkedMetrics(false);
  EXPECT_EQ(a.IntValueLSBSlanted(), 35);  // O's 30, unchanged when A ran
  EXPECT_EQ(o.IntValueLSBSlanted(), 40);
  EXPECT_TRUE(o.ExpressionValidLSB());
  EXPECT_TRUE(a.ExpressionValidLSB());

  // A chain of 1,000 glyphs, each one unit right of the one before.
  std::vector<TGlyphContainer*> chain;
  for (int32_t i = 0; i < 1000; ++i) {
    TGlyphContainer* g = Simple("c" + std::to_string(i), {10, 0, 20, 10}, 30, {10, 0, 20, 10}, 30);
    M& metrics = LayerOf(g, Regular)->Metrics();
    metrics.SetTargetLSB(TExpressionTarget::etLayer);
    metrics.SetExpressionLSB(i == 0 ? "5" : "c" + std::to_string(i - 1) + " + 1");
    chain.push_back(g);
  }
  // Asked from the far end, references nest 64 deep; beyond, a glyph is
  // read as it stands (LSB 10), as in a cycle.
  chain.back()->UpdateLinkedMetrics(false);
  EXPECT_EQ(LayerOf(chain.back(), Regular)->Metrics().IntValueLSBSlanted(), 10 + 65);
  fFont.EndUpdate(false);
  fFont.BeginUpdate();
  for (TGlyphContainer* g : chain) g->UpdateLinkedMetrics(false);
  for (int32_t i = 0; i < 1000; i += 111)
    EXPECT_EQ(LayerOf(chain[static_cast<size_t>(i)], Regular)->Metrics().IntValueLSBSlanted(), 5 + i);
}

}  // namespace
}  // namespace vc
