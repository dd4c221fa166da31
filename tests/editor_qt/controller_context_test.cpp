// The glyph window's context panel as the controller chooses and fills it
// for each selection, the path-decoration commands as document steps (the
// glyph chooser scripted), and the preview-then-commit protocol of smart
// coordinates and stroke attributes: live changes without undo, one step
// at the commit, undone to the values from before the drag.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_forms.h"
#include "editor_qt/controller_test_support.h"
#include "fontdata/var_tuple.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "geometry/true_type_point.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/vellumcraft_project.h"
#include "variation/ds_location.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

using D = TPathDecorationType;
using B = TMouseButton;
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);

// The tests build their selections on the glyph "box" and read the recorded calls of the window:
// Context for what the panel was told, Log for repaints. The order in which SetUp adds elements
// fixes the indexes 0 to 4 that the tests use.
class ControllerContext : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    Font().BeginUpdate();
    // Both names contain "_corner.", the filter the controller passes to the chooser when a corner
    // decoration is wanted.
    fCornerA = AddGlyph("deco_corner.a", -1, 100, 0, 0, 40, 40);
    fCornerB = AddGlyph("deco_corner.b", -1, 100, 0, 0, 60, 60);
    fStem = AddGlyph("stem", -1, 100, 0, 0, 50, 300);
    // The axis, running from 0 over 50 to 100, is what makes a component of "stem" smart, so that
    // the panel offers its coordinates. A component of "tri" falls through to other content.
    TSmartAxis* axis = fStem->SmartAxes().Add();
    axis->SetName("weight");
    axis->SetMinValue(0);
    axis->SetDefaultValue(50);
    axis->SetMaxValue(100);
    // "box": 0 the square, 1 a curve with an off-curve point, 2 a component
    // of "tri" (not smart), 3 a component of "stem" (smart), 4 a line.
    TOutlineElements& e = Layer().Outline().Elements();
    auto curve = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    curve->AddNewPointDouble(400, 0, true);
    curve->AddNewPointDouble(500, 200, false);
    curve->AddNewPointDouble(600, 0, true);
    curve->SetClosed(true);
    e.AddPath(std::move(curve));
    e.AddComponent()->Component().SetGlyph(Glyph("tri"));
    e.AddComponent()->Component().SetGlyph(fStem);
    auto line = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    line->AddNewPointDouble(0, 500, true);
    line->AddNewPointDouble(300, 500, true);
    e.AddPath(std::move(line));
    Font().EndUpdate(false);
    fDocument->Project().GuideLines().SetShowGuideLines(false);
  }
  // The cast is to a reference, so a layer of another type throws instead of giving null.
  TGlyphLayerNew& Editable() { return dynamic_cast<TGlyphLayerNew&>(Layer()); }
  TOutlineElements& Elements() { return Layer().Outline().Elements(); }
  // A decoration stored on node aNode of contour aContour.
  TPathDecoration& Decorate(int32_t aContour, int32_t aNode, TGlyphContainer* aGlyph, double aScaleX,
                            double aScaleY, int32_t aOptions) {
    // Writes straight into the layer and not through a controller command, so that a test can
    // start from a given decoration. The node is recorded by its id, looked up from the two
    // indexes.
    TPathDecoration& d = *Editable().EditPathDecorations().Add();
    d.Glyph = aGlyph;
    d.DecorationType = D::pdCorner;
    d.NodeId = Elements().Items(aContour)->AsPath()->Contour()[aNode]->NodeId();
    d.ScaleX = aScaleX;
    d.ScaleY = aScaleY;
    d.Options = aOptions;
    return d;
  }
  // Changes just the width of default attributes and sets them directly on the path. The element
  // must be a path: indexes 0, 1 and 4 qualify, the components 2 and 3 do not.
  void Stroke(int32_t aElement, double aWidth) {
    TStrokeAttrs a;
    a.Width = aWidth;
    Elements().Items(aElement)->AsPath()->SetStrokeAttrs(a);
  }
  // The panel calls of one UpdateContextInfo.
  std::vector<std::string> Panel() {
    // Cleared first, so the returned copy holds the calls of this one update and nothing from
    // earlier repaints.
    fWindow.Context.clear();
    fController->UpdateContextInfo();
    return fWindow.Context;
  }
  // The chooser answers with aPick (none: cancelled) and records what it
  // was asked.
  void Chooser(TGlyphContainer* aPick) {
    DocumentForms().SelectCompositeGlyphMemberForm =
        [this, aPick](const TSelectCompositeGlyphMemberFormInput& aIn)
        -> std::optional<TSelectCompositeGlyphMemberFormResult> {
      // Recorded before the pick is examined, so a cancelled request leaves an entry as well. An
      // empty fAsked therefore proves that the chooser was not opened.
      fAsked.push_back(aIn.NameFilter);
      if (!aPick) return std::nullopt;
      return TSelectCompositeGlyphMemberFormResult{{aPick->GlyphIndex()}};
    };
  }
  TqmcUndoRedoRepeatStreamer& Undo() { return fDocument->UndoRedoRepeat(); }
  // Null when the node has no decoration. The tests look it up again after each command or undo
  // instead of keeping a pointer, as the decoration may have been removed or replaced.
  const TPathDecoration* DecorationAt(int32_t aContour, int32_t aNode) {
    return Editable().PathDecorations().FindAt(&Editable(), aContour, aNode);
  }

  TDocumentFormsRestorer fRestoreForms;
  TGlyphContainer* fCornerA = nullptr;
  TGlyphContainer* fCornerB = nullptr;
  TGlyphContainer* fStem = nullptr;
  std::vector<std::string> fAsked;
};

TEST_F(ControllerContext, PanelOfEachSelection) {
  // The scales 1.5 and 0.8 and the options 2 come back in the expected panel call of the first
  // case.
  Decorate(0, 2, fCornerA, 1.5, 0.8, 2);
  Decorate(1, 1, fCornerA, 1, 1, 0);  // on the off-curve point
  // Elements 0 and 1 get a stroke and element 4 stays without. Selecting 1, 4, 2, 0 therefore
  // gives "Stroke 1 0": the unstroked path and the component drop out, and the order of selection
  // remains.
  Stroke(0, 20);
  Stroke(1, 30);
  TAnchorClass* top = Font().FeatureSet().AnchorClasses().ForceClass("top");
  TOTGPOSAnchor* anchor =
      Font().FeatureSet().Anchors().ForceAnchor(Glyph("box"), top, false, 0, fController->ActiveLayerMaster()->Master());
  anchor->SetXCoord(250);
  anchor->SetYCoord(700);
  // Points holds pairs of element and point index. Several cases select more than one kind of
  // thing to show which one the panel prefers, or where it goes when the first candidate does not
  // qualify.
  struct Case {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Points;
    std::vector<int32_t> Elements;
    bool Anchor;
    bool NullAnchor;
    std::vector<std::string> Expected;
  } cases[] = {
      {"decoration beats stroke", {{0, 2}}, {0}, false, false,
       {"ShowContextInfo 1", "Decoration deco_corner.a 0 1.5 0.8 2 0 2"}},
      {"a point without decoration", {{0, 1}}, {}, false, false, {"HideContextInfo"}},
      {"an off-curve point never", {{1, 1}}, {}, false, false, {"HideContextInfo"}},
      {"an off-curve point falls through", {{1, 1}}, {1}, false, false, {"ShowContextInfo 4", "Stroke 1"}},
      {"two points", {{0, 2}, {0, 1}}, {}, false, false, {"HideContextInfo"}},
      {"a smart component", {}, {3}, false, false, {"ShowContextInfo 3", "Smart 3"}},
      {"a plain component falls through", {}, {2}, true, false,
       {"ShowContextInfo 2", "Anchor top base 250 700"}},
      {"a plain component alone", {}, {2}, false, false, {"HideContextInfo"}},
      {"two components", {}, {3, 2}, false, false, {"HideContextInfo"}},
      {"an anchor", {}, {}, true, false, {"ShowContextInfo 2", "Anchor top base 250 700"}},
      {"a NULL anchor", {}, {}, true, true, {"HideContextInfo"}},
      {"stroked paths in selection order", {}, {1, 4, 2, 0}, false, false, {"ShowContextInfo 4", "Stroke 1 0"}},
      {"unstroked paths", {}, {4}, false, false, {"HideContextInfo"}},
      {"nothing", {}, {}, false, false, {"HideContextInfo"}},
  };
  for (const Case& c : cases) {
    // This has to drop the anchor selection too: "a plain component alone" follows a case with a
    // selected anchor and expects a hidden panel.
    fController->ClearLayerSelection();
    for (auto [e, p] : c.Points) Layer().GetSelection().AddPointSelection(e, p);
    for (int32_t e : c.Elements) Layer().GetSelection().AddElementSelection(e);
    if (c.Anchor) Glyph("box")->EditAnchorSelection().AddSelection(top->Id(), false, 0);
    // All cases share one anchor, so the flag is written in both directions each time. Otherwise
    // the NULL case would affect those after it.
    anchor->SetIsNULL(c.NullAnchor);
    EXPECT_EQ(Panel(), c.Expected) << c.Name;
  }
  // Every repaint fills the panel anew.
  fController->ClearLayerSelection();
  Layer().GetSelection().AddElementSelection(3);
  fWindow.Context.clear();
  fController->PaintTheGlyph();
  EXPECT_EQ(fWindow.Context, (std::vector<std::string>{"ShowContextInfo 3", "Smart 3"}));
  // Compares addresses: the panel gets the member that lives in the outline, not a copy of it.
  EXPECT_EQ(fWindow.ContextMember, &Elements().Items(3)->AsComponent()->Component());
}

// Noto Sans "a": a press on each mark-to-base anchor fontTools reads from
// GPOS shows that anchor's coordinates in the panel.
TEST(ControllerContextOnNoto, AnchorPanelShowsTheGposAnchors) {
  const char* path = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  VC_REQUIRE_FILE(path);
  const TOracleResult oracle = RunOracle("editor/oracle/base_anchors.py", {path, "a"});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  // Without this check an empty answer would skip the loop and the test would pass without having
  // compared anything.
  ASSERT_FALSE(oracle.Lines().empty());
  TControllerOnFont f(path);
  f.Window.ScrollY = -1600;
  f.Window.Width = 1600;
  f.Window.Height = 1900;
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(f.Document.FontContainer().GlyphByName("a", a));
  f.Controller->SetGlyphContainer(a);
  for (const std::string& line : oracle.Lines()) {
    // Each line of the oracle starts with the x and y of one anchor, in font units.
    std::istringstream in(line);
    int32_t x = 0, y = 0;
    in >> x >> y;
    // Starts each anchor from an empty selection, so that the count of 1 below stems from this
    // press.
    f.Controller->ClearLayerSelection();
    // The controller does the conversion itself, so the press follows the scroll position and
    // window size set above. Press and release at the same pixel select without dragging.
    const TPoint at = f.Controller->UnitsToCanvas({static_cast<double>(x), static_cast<double>(y)});
    f.Controller->MouseDown(B::mbLeft, kLeft, at.X, at.Y);
    f.Controller->MouseUp(B::mbLeft, 0, at.X, at.Y);
    ASSERT_EQ(a->AnchorSelection().Count(), 1) << line;
    f.Window.Context.clear();
    f.Controller->UpdateContextInfo();
    ASSERT_EQ(f.Window.Context.size(), 2u) << line;
    EXPECT_EQ(f.Window.Context[0], "ShowContextInfo 2");
    const std::string& shown = f.Window.Context[1];
    // The class name in front varies, so just the end is compared. An anchor at 250, 700 would
    // need the ending " base 250 700".
    const std::string tail = " base " + std::to_string(x) + " " + std::to_string(y);
    // The 7 is the length of "Anchor ", and the strict comparison demands at least one character
    // of class name. It also keeps the subtraction in the next line from going below zero.
    ASSERT_GT(shown.size(), tail.size() + 7) << shown;  // "Anchor " and a class name
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << line;
  }
}

TEST_F(ControllerContext, DecorationCommandsAreDocumentSteps) {
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  Layer().GetSelection().AddPointSelection(0, 2);
  // Cancelling the chooser adds nothing; brushes are never offered.
  Chooser(nullptr);
  const int steps = Undo().UndoCount();
  fController->AddPathDecoration(D::pdCorner);
  fController->AddPathDecoration(D::pdBrush);
  // One entry for two calls: the corner asked and was cancelled, while the brush returned without
  // asking. Neither of them touched the undo count.
  EXPECT_EQ(fAsked, (std::vector<std::string>{"_corner."}));
  EXPECT_EQ(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(Undo().UndoCount(), steps);

  Chooser(fCornerA);
  fController->AddPathDecoration(D::pdCorner);
  ASSERT_NE(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(DecorationAt(0, 2)->GlyphName(), "deco_corner.a");
  EXPECT_EQ(DecorationAt(0, 2)->ScaleX, 1.0);
  EXPECT_EQ(Undo().UndoCount(), steps + 1);

  // The panel's percent boxes: 150 and 80 become 1.5 and 0.8; the options
  // set before stay.
  fController->UpdateDecorationOptions(2);
  // Dividing by 100.0 keeps the fraction, where an integer division of 150 by 100 would give 1.
  // The quotients are the same doubles as the literals 1.5 and 0.8, so the exact comparisons hold.
  fController->UpdateDecorationScale(150 / 100.0, 80 / 100.0);
  EXPECT_EQ(DecorationAt(0, 2)->ScaleX, 1.5);
  EXPECT_EQ(DecorationAt(0, 2)->ScaleY, 0.8);
  EXPECT_EQ(DecorationAt(0, 2)->Options, 2);
  // One step for adding, one for the options and one for the scale.
  EXPECT_EQ(Undo().UndoCount(), steps + 3);

  // Another glyph: a cancelled choice removes nothing; a pick is two
  // steps, keeping scales and options.
  fAsked.clear();
  Chooser(nullptr);
  fController->ChangePathDecorationGlyph();
  EXPECT_EQ(DecorationAt(0, 2)->GlyphName(), "deco_corner.a");
  EXPECT_EQ(Undo().UndoCount(), steps + 3);
  Chooser(fCornerB);
  fController->ChangePathDecorationGlyph();
  EXPECT_EQ(fAsked, (std::vector<std::string>{"_corner.", "_corner."}));
  ASSERT_NE(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(DecorationAt(0, 2)->GlyphName(), "deco_corner.b");
  EXPECT_EQ(DecorationAt(0, 2)->ScaleX, 1.5);
  EXPECT_EQ(DecorationAt(0, 2)->ScaleY, 0.8);
  EXPECT_EQ(DecorationAt(0, 2)->Options, 2);
  EXPECT_EQ(DecorationAt(0, 2)->DecorationType, D::pdCorner);
  // Removing the old decoration and adding the new one are separate steps, 3 + 2 = 5. The undos
  // below pass through the state between them, where the node carries no decoration.
  EXPECT_EQ(Undo().UndoCount(), steps + 5);
  fDocument->PerformUndo(1);
  EXPECT_EQ(DecorationAt(0, 2), nullptr);  // the first of the two removed it
  fDocument->PerformUndo(1);
  ASSERT_NE(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(DecorationAt(0, 2)->GlyphName(), "deco_corner.a");

  // Without exactly one selected point nothing happens.
  Layer().GetSelection().AddPointSelection(0, 1);
  fController->RemovePathDecoration();
  fController->UpdateDecorationScale(3, 3);
  EXPECT_NE(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(DecorationAt(0, 2)->ScaleX, 1.5);

  // The source button: the window now edits the decoration's glyph.
  fController->ClearLayerSelection();
  fController->GoToPathDecorationSourceAt(0, 1);  // no decoration there
  EXPECT_EQ(fController->GlyphContainer(), Glyph("box"));
  fController->GoToPathDecorationSourceAt(0, 2);
  EXPECT_EQ(fController->GlyphContainer(), fCornerA);
  // The source command moved the window to the corner glyph. The window returns to the box before
  // point 2 of its outline is selected again.
  fController->SetGlyphContainer(Glyph("box"));

  Layer().GetSelection().AddPointSelection(0, 2);
  // Counted afresh, because the two undos above have lowered the number since steps was taken.
  const int before = Undo().UndoCount();
  fController->RemovePathDecoration();
  EXPECT_EQ(DecorationAt(0, 2), nullptr);
  EXPECT_EQ(Undo().UndoCount(), before + 1);
}

TEST_F(ControllerContext, SmartSliderDragIsOneStep) {
  TCompositeMember& member = Elements().Items(3)->AsComponent()->Component();
  member.SetSmartCoordinates(TVarCoordinates{20.0f});
  // Copied before the first preview. Previews overwrite the member in place, so by the time of the
  // commit the starting value can no longer be read from it.
  const TVarCoordinates original = member.SmartCoordinates();
  const int steps = Undo().UndoCount();
  // Five slider moves: each is shown at once, none is a step.
  fWindow.Log.clear();
  for (int i = 1; i <= 5; ++i) {
    // The moves run through 30, 40, 50, 60 and 70, and the commit below names the last of them.
    const TVarCoordinates at{20.0f + 10.0f * static_cast<float>(i)};
    fController->PreviewSmartCoordinates(3, at);
    EXPECT_TRUE(member.SmartCoordinates().Equals(&at)) << i;
  }
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 5);
  EXPECT_EQ(Undo().UndoCount(), steps);
  // The caller supplies the old value. The member already holds 70 here, so an undo could not get
  // back to 20 from the model alone.
  fController->CommitSmartCoordinates(3, original, TVarCoordinates{70.0f});
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Smart Component");
  const TVarCoordinates seventy{70.0f};
  EXPECT_TRUE(member.SmartCoordinates().Equals(&seventy));
  fDocument->PerformUndo(1);
  // Fetched through the outline again instead of using member, so the check does not rely on the
  // undo keeping the same object.
  EXPECT_TRUE(Elements().Items(3)->AsComponent()->Component().SmartCoordinates().Equals(&original));

  // Elsewhere nothing: a path, an index beyond the outline.
  fController->PreviewSmartCoordinates(0, seventy);
  fController->PreviewSmartCoordinates(99, seventy);
  // The undo brought the count back to steps, and the two ignored previews leave it there.
  EXPECT_EQ(Undo().UndoCount(), steps);
}

TEST_F(ControllerContext, ConnectedComponentsFollowThePreview) {
  // "pq" places p and then q; p's connect exit is at (300, 40), q's entry
  // at (20, 10).
  Font().BeginUpdate();
  TGlyphContainer* p = AddGlyph("p", -1, 300, 0, 0, 50, 50);
  TGlyphContainer* q = AddGlyph("q", -1, 300, 0, 0, 50, 50);
  TGlyphContainer* pq = AddGlyph("pq", -1, 600, 0, 0, 0, 0);
  TFontMaster* master = fController->ActiveLayerMaster()->Master();
  TAnchorClass* connect = Font().FeatureSet().AnchorClasses().ForceClass("connect");
  // The two anchors share the class "connect" and differ in the boolean: false for the exit on p,
  // true for the entry on q.
  TOTGPOSAnchor* exit = Font().FeatureSet().Anchors().ForceAnchor(p, connect, false, 0, master);
  exit->SetXCoord(300);
  exit->SetYCoord(40);
  TOTGPOSAnchor* entry = Font().FeatureSet().Anchors().ForceAnchor(q, connect, true, 0, master);
  entry->SetXCoord(20);
  entry->SetYCoord(10);
  // The order matters: p becomes element 0 and q element 1, and q is placed by the exit of the
  // member before it.
  pq->MainOutline()->AddGlyphMember(p);
  pq->MainOutline()->AddGlyphMember(q);
  Font().EndUpdate(false);
  fController->SetGlyphContainer(pq);
  const int steps = Undo().UndoCount();
  fController->PreviewSmartCoordinates(1, TVarCoordinates{0.5f});
  const TCompositeMember& member = Elements().Items(1)->AsComponent()->Component();
  // The exit of p minus the entry of q: 300 - 20 = 280 across and 40 - 10 = 30 up. The preview of
  // q's coordinates has to bring this placement about without adding a step.
  EXPECT_EQ(member.offsetX, 280);
  EXPECT_EQ(member.offsetY, 30);
  EXPECT_EQ(Undo().UndoCount(), steps);
}

TEST_F(ControllerContext, StrokeWidthPreviewAndCommit) {
  Stroke(0, 20);
  Stroke(1, 30);
  // The values from before the previews, kept for the commit. They differ, 20 and 30, so the undo
  // below shows that each path gets its own width back.
  const TStrokeAttrs a0 = Elements().Items(0)->AsPath()->StrokeAttrs();
  const TStrokeAttrs a1 = Elements().Items(1)->AsPath()->StrokeAttrs();
  TStrokeAttrs wide = a0;
  wide.Width = 44;
  const int steps = Undo().UndoCount();
  for (double w : {25.0, 33.0, 44.0}) {
    TStrokeAttrs t = a0;
    t.Width = w;
    // Indexes and attributes are passed as lists of equal length, one entry for each path. Three
    // previews leave both paths at 44 with no undo step.
    fController->PreviewStrokeAttrs({0, 1}, {t, t});
  }
  EXPECT_EQ(Elements().Items(1)->AsPath()->StrokeAttrs().Width, 44);
  EXPECT_EQ(Undo().UndoCount(), steps);
  // Takes the old values along with the new ones, since both paths already show 44. The two paths
  // together make one step.
  fController->CommitStrokeAttrs({0, 1}, {a0, a1}, {wide, wide});
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Change Stroke");
  EXPECT_EQ(Elements().Items(0)->AsPath()->StrokeAttrs().Width, 44);
  fDocument->PerformUndo(1);
  EXPECT_EQ(Elements().Items(0)->AsPath()->StrokeAttrs().Width, 20);
  EXPECT_EQ(Elements().Items(1)->AsPath()->StrokeAttrs().Width, 30);

  // A component's index is skipped; the glyph still repaints.
  fWindow.Log.clear();
  // The undo above left path 0 at 20, so the 44 found afterwards comes from this call. The repaint
  // is counted once for the call, not once for each index.
  fController->PreviewStrokeAttrs({2, 0}, {wide, wide});
  EXPECT_EQ(Elements().Items(0)->AsPath()->StrokeAttrs().Width, 44);
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 1);
}

}  // namespace
}  // namespace vc::testing
