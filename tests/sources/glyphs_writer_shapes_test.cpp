// The .glyphs writer's glyph dictionaries: small fonts built in the test,
// one glyph rendered, and the fragments its text must (and must not) hold:
// component placements, nodes, masks and strokes, code points, export,
// master, smart and helper layers, hints and anchors.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/outline_test_support.h"
#include "outline/path_decorations.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_storage.h"
#include "sources/glyphs_writer_test_support.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// A new font (".notdef" and "space", one master) the cases add to.
struct TGlyphsMadeFont {
  // The collector is switched off through a static call before the font is set up, so the setting
  // isn't tied to this one font.
  TGlyphsMadeFont() {
    TGarbageCollector::SetActive(false);
    font.Init(false, 8);
  }
  // Adds a named glyph inside one update bracket. The code points are assigned by glyph index, so
  // the glyph has to be in the font before IndexOf can find it. They're added in the given order:
  // {65, 97} is later expected as "unicode = (65,97);".
  TGlyphContainer* Add(const std::string& aName, std::vector<int32_t> aCodes = {}) {
    font.BeginUpdate();
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(aName);
    for (int32_t c : aCodes) font.AddCharacter(c, font.IndexOf(g));
    font.EndUpdate(false);
    return g;
  }
  // The layer the cases edit is that of the default master. The pointer is dereferenced unchecked,
  // so the glyph must already have that layer.
  TGlyphLayerMaster& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  TOutlineElements& Elements(TGlyphContainer* aGlyph) { return Layer(aGlyph).Outline().Elements(); }
  // Appends a component to aGlyph's outline, points it at aBase and returns it by reference, so
  // the caller can still set its matrix or smart coordinates in place.
  TCompositeMember& Component(TGlyphContainer* aGlyph, TGlyphContainer* aBase) {
    TCompositeMember& member = Elements(aGlyph).AddComponent()->Component();
    member.SetGlyph(aBase);
    return member;
  }
  // The glyph's dictionary text, "|" for CR LF.
  std::string Render(TGlyphContainer* aGlyph) {
    // Decompose fills the dictionary from the font and the glyph, and only then can Export write
    // it out. The ids object is a member, so every rendering of one made font is handed the same
    // one.
    TGlyphsDictionaryGlyph dict;
    dict.Decompose(font, *aGlyph, ids);
    std::string text;
    dict.Export(text);
    return testing::Bars(text);
  }
  TFontContainer font;
  TGlyphsDictionaryLayer::TLayerIds ids;
};

// One row of the table. Holds and Lacks are plain substrings of the rendered text, with "|" for
// line ends, so a fragment can pin down several neighbouring lines and their order. A short entry
// in Lacks, such as "angle", bars that word anywhere in the text, glyph name included.
struct TGlyphCase {
  const char* Name;
  // Builds the font and answers the glyph to render.
  std::function<TGlyphContainer*(TGlyphsMadeFont&)> Build;
  std::vector<std::string> Holds;
  std::vector<std::string> Lacks;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const TGlyphCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class GlyphsGlyph : public ::testing::TestWithParam<TGlyphCase> {};

TEST_P(GlyphsGlyph, RendersTheFragments) {
  // Each case gets its own font, which has to outlive the glyph pointer that Build returns.
  TGlyphsMadeFont made;
  TGlyphContainer* glyph = GetParam().Build(made);
  const std::string text = made.Render(glyph);
  for (const std::string& fragment : GetParam().Holds) EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\nin " << text;
  for (const std::string& fragment : GetParam().Lacks) EXPECT_EQ(text.find(fragment), std::string::npos) << fragment << "\nin " << text;
}

using testing::MakeContour;

// Makes "comp" with a single component of "base". The six numbers are xScale, scale10, scale01,
// yScale, then the offset in x and y.
TGlyphContainer* ComponentCase(TGlyphsMadeFont& m, std::array<double, 6> aMatrix) {
  TGlyphContainer* base = m.Add("base");
  TGlyphContainer* g = m.Add("comp");
  TCompositeMember& c = m.Component(g, base);
  c.xScale = aMatrix[0];
  c.scale10 = aMatrix[1];
  c.scale01 = aMatrix[2];
  c.yScale = aMatrix[3];
  c.offsetX = aMatrix[4];
  c.offsetY = aMatrix[5];
  return g;
}

// Gives the font a weight axis from 400 to 700 and a second master at its far end. The master that
// was already there is put at 400, the axis default, so "Bold" at 700 is the one that isn't the
// default.
TFontMaster* AddWeightAxisAndBold(TGlyphsMadeFont& m) {
  TVariationAxis* axis = m.font.AddVariationAxis(-1, false);
  axis->InitByTag(TTag("wght"));
  axis->minValue = 400;
  axis->defaultValue = 400;
  axis->maxValue = 700;
  m.font.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400.0f});
  TVarTuple zero;
  // The tuple is filled from the font's axes, so the axis has to be added before this. The new
  // master starts at the default location and is moved to 700 afterwards.
  m.font.VariationAxes().DefaultTuple(zero);
  TFontMaster* bold = m.font.FontMasters().AddMasterAt(zero, false);
  bold->SetCoordinates(TVarCoordinates{700.0f});
  bold->SetName("Bold");
  return bold;
}

// The component rows fix how a matrix is written. Offsets are rounded to whole units with halves
// going to the even number, so (2.5, 3.5) gives (2,4), while (0.4, -0.4) becomes zero and "pos" is
// left out. A half turn is written as an angle without a scale, and a mirrored x as scale (-1,1)
// without an angle. The identity writes only "ref".
const TGlyphCase kGlyphCases[] = {
    {"ComponentIdentity", [](TGlyphsMadeFont& m) { return ComponentCase(m, {1, 0, 0, 1, 0, 0}); },
     {"shapes = (|{|ref = base;|}|);"}, {"angle", "pos =", "scale"}},
    {"ComponentMovedBelowHalf", [](TGlyphsMadeFont& m) { return ComponentCase(m, {1, 0, 0, 1, 0.4, -0.4}); },
     {"shapes = (|{|ref = base;|}|);"}, {"pos ="}},
    {"ComponentMovedHalvesToEven", [](TGlyphsMadeFont& m) { return ComponentCase(m, {1, 0, 0, 1, 2.5, 3.5}); },
     {"{|pos = (2,4);|ref = base;|}"}, {}},
    {"ComponentHalfTurn", [](TGlyphsMadeFont& m) { return ComponentCase(m, {-1, 0, 0, -1, 0, 0}); },
     {"{|angle = 180;|ref = base;|}"}, {"scale"}},
    {"ComponentMirrored", [](TGlyphsMadeFont& m) { return ComponentCase(m, {-1, 0, 0, 1, 0, 0}); },
     {"{|ref = base;|scale = (-1,1);|}"}, {"angle"}},
    {"QuadraticStartingOffCurve",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("q");
       // An on-curve node's letter tells how the curve arrives there: (100,0) follows an off-curve
       // point and gets "q", (0,0) follows an on-curve point and gets "l". The list keeps its
       // off-curve start, and -10.25 keeps its fraction, unlike a component offset.
       m.Elements(g).AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                         {{50, 100, false}, {100, 0, true}, {0, 0, true}, {-10.25, 40, false}}));
       return g;
     },
     {"{|nodes = (|(50,100,o),|(100,0,q),|(0,0,l),|(-10.25,40,o)|);|}"}, {"closed"}},
    {"OpenContourTakesTheLastPoint",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("open");
       // The first node's letter looks back round the end of the list, even in an open contour:
       // the last point (20,20) is off-curve, so (0,0) is written as "c".
       m.Elements(g).AddPath(
           MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {10, 10, true}, {20, 20, false}}, false));
       return g;
     },
     {"{|closed = 0;|nodes = (|(0,0,c),|(10,10,l),|(20,20,o)|);|}"}, {}},
    {"MaskedPath",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("mask");
       m.Elements(g).AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {10, 0, true}, {10, 10, true}}));
       // The flag belongs to the element, not to the contour, so it's set once the path is in the
       // outline. It's expected in an "attr" block ahead of the nodes.
       m.Elements(g)[0]->SetMask(true);
       return g;
     },
     {"{|attr = {|mask = 1;|};|nodes = (|(0,0,l),"}, {"stroke"}},
    {"StrokedPath",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("stroke");
       m.Elements(g).AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {10, 0, true}}, false));
       // Width and height differ here, so both are expected, with the caps written as numbers:
       // round is 1, square is 3.
       TStrokeAttrs s;
       s.Width = 10;
       s.Height = 20;
       s.Pos = 2;
       s.CapStart = TCapKind::ckRound;
       s.CapEnd = TCapKind::ckSquare;
       s.Fill = true;
       m.Elements(g)[0]->SetStrokeAttrs(s);
       m.Elements(g).AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {10, 0, true}}, false));
       // Equal width and height need only "strokeWidth", and the attributes left at their defaults
       // aren't written at all.
       TStrokeAttrs even;
       even.Width = 5;
       even.Height = 5;
       m.Elements(g)[1]->SetStrokeAttrs(even);
       return g;
     },
     {"attr = {|fill = 1;|lineCapEnd = 3;|lineCapStart = 1;|strokeHeight = 20;|strokePos = 2;|strokeWidth = 10;|};",
      "attr = {|strokeWidth = 5;|};"},
     {"mask"}},
    {"TwoCodePointsUnexportedNoDate",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("Aa", {65, 97});
       // Empty export options are what brings out "export = 0;". The next case leaves them alone
       // and expects no "export" key.
       g->SetExportOptions({});
       // A last change of zero counts as no date, so the key is dropped.
       g->SetLastChange(0);
       return g;
     },
     {"export = 0;", "glyphname = Aa;", "unicode = (65,97);"}, {"lastChange"}},
    {"OneCodePointExportedWithNoteAndMetrics",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("A", {65});
       // The value counts days and its fraction is the time of day, so .5 comes out as 12:00:00.
       g->SetLastChange(45658.5);
       g->SetGlyphNote("see \"B\"");
       g->SetExpressionLSB("=H");
       // Widths are rounded to whole units: 612.4 is written as 612.
       m.Layer(g).Metrics().InitAW(612.4);
       return g;
     },
     {"lastChange = \"2025-01-01 12:00:00\";", "metricLeft = \"=H\";", "note = \"see \\\"B\\\"\";", "unicode = 65;",
      "width = 612;"},
     {"export"}},
    {"NonPrimaryMasterLayer",
     [](TGlyphsMadeFont& m) {
       TFontMaster* bold = AddWeightAxisAndBold(m);
       TGlyphContainer* g = m.Add("b");
       // The glyph needs a layer for the second master, or there would be no second block to
       // check.
       g->Layers()->ForceMaster(bold, false);
       // With this type the layer is written under the first master's id, m000, and carries its
       // own location, 700, as an attribute.
       bold->SetLayerType(TLayerType::ltIntermediateMaster);
       return g;
     },
     {"{|layerId = m000;|width = 0;|}",
      "{|associatedMasterId = m000;|attr = {|coordinates = (|700|);|};|layerId = m001;|name = Bold;|width = 0;|}"},
     {}},
    {"SmartComponent",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("_part");
       TSmartAxis* width = g->SmartAxes().Add();
       width->SetName("Width");
       width->SetMinValue(0);
       // The default 0.4 must not turn up as a rounded "defaultValue = 0;": the Lacks entry checks
       // that the key is absent.
       width->SetDefaultValue(0.4);
       width->SetMaxValue(1);
       TSmartAxis* height = g->SmartAxes().Add();
       height->SetName("Height");
       height->SetMinValue(0);
       // This default equals the top of the axis. It's written out as 100, and the master layer's
       // "partSelection" gives Height the value 2, which stands for the top end.
       height->SetDefaultValue(100);
       height->SetMaxValue(100);
       height->SetTopName("tall");
       auto smart = std::make_unique<TGlyphLayerSmart>(g->Layers());
       smart->SetName("Wide");
       // The tuple has an entry for Width alone. Its value 1 is the axis maximum, so Width gets 2,
       // and Height isn't mentioned for this layer.
       smart->SmartTuple().Add(1);
       // The layer list takes over ownership, so the name and the tuple are set before the move,
       // after which "smart" is empty.
       g->Layers()->Add(std::move(smart));
       TGlyphContainer* user = m.Add("user");
       TCompositeMember& c = m.Component(user, g);
       // Three coordinates are given for a part with two axes. The part is rendered, not "user",
       // so the expected text holds none of them.
       c.SetSmartCoordinates(TVarCoordinates{0.5f, 20.0f, 3.0f});
       return g;
     },
     {"partsSettings = (|{|bottomValue = 0;|name = Width;|topValue = 1;|},|"
      "{|bottomValue = 0;|defaultValue = 100;|name = Height;|topName = tall;|topValue = 100;|}|);",
      "layerId = m000;|partSelection = {|Height = 2;|};",
      "{|associatedMasterId = m000;|layerId = \"Wide-0\";|name = Wide;|partSelection = {|Width = 2;|};|width = 0;|}"},
     {"defaultValue = 0;"}},
    {"HelperLayers",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("h");
       TFontMaster* master = m.font.FontMasters().DefaultMaster();
       // This helper stays empty and is expected to be left out. Its name differs from the next
       // one only in case, which is why "Background-" can be barred while "background-0" is
       // required.
       g->Layers()->AddHelper(master, "Background");
       TGlyphLayerDesignHelper* helper = g->Layers()->AddHelper(master, "background");
       helper->Outline().Elements().AddPath(
           MakeContour(TBezierCurve::bcCubicCFF, {{1, 2, true}, {3, 4, true}}, false));
       return g;
     },
     {"{|associatedMasterId = m000;|layerId = \"background-0\";|name = background;|shapes = (|{|closed = 0;|"},
     {"Background-"}},
    {"Hints",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* brush = m.Add("brush");
       TGlyphContainer* g = m.Add("hinted");
       // The component becomes shape 0 and the path below shape 1, which is the first number in
       // each hint's "origin".
       m.Component(g, brush);
       TOutlinePath* path = m.Elements(g).AddPath(
           MakeContour(TBezierCurve::bcCubicCFF, {{0, 0, true}, {10, 0, true}, {10, 10, true}}));
       TPathDecorations& d = m.Layer(g).EditPathDecorations();
       TPathDecoration* linked = d.Add();
       linked->Glyph = brush;
       // The decoration refers to a node by its id, and the writer turns that into places: shape
       // 1, node 2 gives "(1,2)".
       linked->NodeId = path->Contour()[2]->NodeId();
       linked->DecorationType = TPathDecorationType::pdBrush;
       // Only x is scaled, and the pair is written in full as (2,1). The corner hint below sets no
       // scale and has no such key.
       linked->ScaleX = 2;
       linked->Options = 3;
       TPathDecoration* gone = d.Add();
       gone->SetGlyphName("brush");
       // No node of the outline is meant to have this id, so the hint can't be placed. The
       // expected list goes straight from the brush to the corner.
       gone->NodeId = 987654321;
       TPathDecoration* named = d.Add();
       // Named by text only, with no glyph of that name in the font. No type is set either, and
       // the hint is expected as "Corner".
       named->SetGlyphName("_corner.a");
       named->NodeId = path->Contour()[0]->NodeId();
       return g;
     },
     {"hints = (|{|name = brush;|options = 3;|origin = (1,2);|scale = (2,1);|type = Brush;|},|"
      "{|name = _corner.a;|origin = (1,0);|type = Corner;|}|);"},
     {}},
    {"Anchors",
     [](TGlyphsMadeFont& m) {
       TGlyphContainer* g = m.Add("acute");
       TOpenTypeFeatureSet& set = m.font.FeatureSet();
       TAnchorClass* top = set.AnchorClasses().CreateClass("top");
       // A mark anchor is written with an underscore before the class name, so the class "top"
       // gives "_top" here and plain "top" for the base anchor.
       TOTGPOSAnchor* mark = set.Anchors().ForceAnchor(g, top, true, 0, nullptr);
       mark->SetXCoord(120);
       mark->SetYCoord(-5);
       // This anchor keeps its initial position, and the expected entry has no "pos" key.
       set.Anchors().ForceAnchor(g, top, false, 0, nullptr);
       return g;
     },
     {"anchors = (|{|name = _top;|pos = (120,-5);|},|{|name = top;|}|);"}, {}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, GlyphsGlyph, ::testing::ValuesIn(kGlyphCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
