// Zoom, centring and the editing commands of the glyph editor controller.

#include <gtest/gtest.h>

#include "document/glyph_edit_commands.h"
#include "editor_qt/controller_test_support.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

// Runs the editor controller against the fixture's window and command recorder, then compares the
// resulting zoom, selection and recorded command names with expected values. The view tests set a
// window size, issue a zoom command and read back the zoom and the font units at the window's
// middle. The paste tests feed the controller a clipboard made of plain flags, and its answers
// depend on those flags together with the layer's selection kind and the glyph mode. The expected
// numbers rest on the metrics written in SetUp after the base fixture has run.
class ControllerView : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    TVariationMetrics& m = Font().FontMasters().DefaultMaster()->Metrics();
    // Together with the value below this spans 900 - (-200) = 1100 units with its middle at 350;
    // the empty glyph test relies on both numbers.
    m.f_hcla = 900;
    m.f_hcld = -200;
  }
  TPointF Centre() const {
    // Converts with the window's present zoom and scroll, so call it after the command under test.
    return {fWindow.CanvasXToUnits(fWindow.Width / 2.0f), fWindow.CanvasYToUnits(fWindow.Height / 2.0f)};
  }
};

TEST_F(ControllerView, EmptyGlyphFitsTheClippingLines) {
  // Much wider than high, so the height decides the zoom.
  fWindow.Width = 2000;
  fWindow.Height = 500;
  fController->SetGlyphContainer(Glyph("empty"));
  fController->CenterAndZoomGlyph();
  // With no outline to measure, the 1100 units between the lines take 92 percent of the 500
  // pixels, about 0.418.
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 0.92 * 500 / 1100);
  EXPECT_TRUE(fController->AutoCenterAndZoomGlyph);
  EXPECT_NEAR(Centre().X, 250, 1e-3);
  EXPECT_NEAR(Centre().Y, 350, 1e-3);
}

TEST_F(ControllerView, ZoomToSelection) {
  fWindow.Width = 800;
  fWindow.Height = 600;
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  TGlyphLayerSelection& s = Layer().GetSelection();
  // One point: a box of zero size zooms to 5 around the point.
  s.AddPointSelection(0, 1);  // (100, 200)
  fController->ZoomToSelection(0.75);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 5);
  EXPECT_NEAR(Centre().X, 100, 1e-3);
  EXPECT_NEAR(Centre().Y, 200, 1e-3);
  // Unlike CenterAndZoomGlyph, zooming to a selection leaves automatic centring off.
  EXPECT_FALSE(fController->AutoCenterAndZoomGlyph);
  // A flat selection 100 units wide: 0.75 x 800 / 100.
  Font().BeginUpdate();
  TGlyphContainer* flat = AddGlyph("flat", -1, 500, 0, 0, 0, 0);
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(0, 0, true);
  c->AddNewPointDouble(100, 0, true);
  // This point gives the contour some height but stays unselected below, so the selected box is
  // still flat.
  c->AddNewPointDouble(50, 50, true);
  c->SetClosed(true);
  flat->MainOutline()->Elements().AddPath(std::move(c));
  Font().EndUpdate(false);
  fController->SetGlyphContainer(flat);
  // Layer() is asked again here because s was taken while another glyph was being edited.
  Layer().GetSelection().AddPointSelection(0, 0);
  Layer().GetSelection().AddPointSelection(0, 1);
  fController->ZoomToSelection(0.75);
  // The zero height sets no limit, and a result of 6 shows that the 5 above is not a general
  // maximum.
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 6);
}

TEST_F(ControllerView, SelectAllTwiceSelectsContoursThenEverything) {
  Font().BeginUpdate();
  TOutlineComponent* component = Glyph("box")->MainOutline()->Elements().AddComponent();
  component->Component().SetGlyph(Glyph("tri"));
  Font().EndUpdate(false);
  TGlyphLayerSelection& s = Layer().GetSelection();
  fController->SelectAll();
  EXPECT_EQ(s.ElementSelection().Count(), 1);
  // The same call gives a different result because it starts from the selection the first one
  // left: the contour first, then the component as well.
  fController->SelectAll();
  EXPECT_EQ(s.ElementSelection().Count(), 2);
  // Outside the idle tools nothing is selected.
  s.Clear();
  fController->SetGlyphMode(TGlyphMode::GM_MovePointsStarted);
  fController->SelectAll();
  EXPECT_EQ(s.ElementSelection().Count(), 0);
}

// A clipboard whose answers are set directly by the tests. Everything starts out absent, so a test
// switches on just what it needs.
class TClipboard : public IGlyphEditClipboard {
public:
  bool HasSelectionFormat() override { return Selection; }
  bool HasContourFormat() override { return Contours; }
  bool GetFileNames(std::vector<std::string>& aFileNames) override {
    // Replaces the caller's list even when there are no files; the return value tells the two
    // cases apart.
    aFileNames = Files;
    return !Files.empty();
  }
  bool HasText() override { return Text; }
  bool HasSVG() override { return SVG; }
  // An SVG also counts as image data, while a bitmap does not count as SVG. The colour SVG rows
  // below depend on this difference.
  bool HasImageData() override { return Image || SVG; }
  bool Selection = false, Contours = false, Text = false, SVG = false, Image = false;
  std::vector<std::string> Files;
};

// What the paste commands may take: pictures (SVG only for colour glyphs),
// the program's outline formats, and text in the text tool.
TEST_F(ControllerView, PasteQueriesFollowTheClipboardAndTheTool) {
  TClipboard clipboard;
  EXPECT_FALSE(fController->AllowPasteImageFromClipboard());  // no clipboard given
  // The controller gets the address of a local, which is gone once the test body ends.
  fController->SetClipboard(&clipboard);
  using K = TElementSelectionMode;
  // The rows are filled by position: kind and mode, four clipboard flags, then the two expected
  // answers. Reordering the fields would silently change their meaning.
  struct Row {
    K Kind;
    TGlyphMode Mode;
    bool Text, SVG, Image, Contours;
    bool PasteImage, PasteOutline;
  };
  // Row 2 offers only an SVG and is still accepted as a picture for an outline. The last two rows
  // show the text tool taking text but refusing contours.
  const Row rows[] = {
      {K::smElement, TGlyphMode::GM_None, false, false, false, false, false, false},
      {K::smElement, TGlyphMode::GM_None, false, false, true, false, true, false},
      {K::smElement, TGlyphMode::GM_None, false, true, false, false, true, false},
      {K::smElement, TGlyphMode::GM_None, true, false, false, true, false, true},
      {K::smColorSVG, TGlyphMode::GM_None, false, false, true, false, false, false},  // a bitmap is no SVG
      {K::smColorSVG, TGlyphMode::GM_None, false, true, false, false, true, false},
      {K::smElement, TGlyphMode::GM_TextToolStarted, true, false, false, false, false, true},
      {K::smElement, TGlyphMode::GM_TextToolStarted, false, false, false, true, false, false},
  };
  for (const Row& r : rows) {
    // The row number comes from the address, so r must stay a reference into the array.
    SCOPED_TRACE(std::to_string(&r - rows));
    Layer().SetSelectionMode(r.Kind);
    fController->SetGlyphMode(r.Mode);
    clipboard.Text = r.Text;
    clipboard.SVG = r.SVG;
    clipboard.Image = r.Image;
    clipboard.Contours = r.Contours;
    EXPECT_EQ(fController->AllowPasteImageFromClipboard(), r.PasteImage);
    EXPECT_EQ(fController->AllowPasteOutlineFromClipboard(), r.PasteOutline);
  }
  // Without a glyph nothing is taken.
  fController->SetGlyphMode(TGlyphMode::GM_None);
  // Kind, mode and image flag now match row 1, which was accepted, leaving the absent glyph as the
  // reason for refusal.
  Layer().SetSelectionMode(K::smElement);
  clipboard.Image = true;
  fController->SetGlyphContainer(nullptr);
  EXPECT_FALSE(fController->AllowPasteImageFromClipboard());
}

TEST_F(ControllerView, PasteTakesTheFirstClipboardContent) {
  TClipboard clipboard;
  fController->SetClipboard(&clipboard);
  struct Row {
    bool Selection, Contours;
    std::vector<std::string> Files;
    TElementSelectionMode Kind;
    std::string Command;
  };
  using K = TElementSelectionMode;
  // Each of the first three rows drops the content that won before it: glyph selection, contours,
  // then files. The last two offer nothing at all, yet an import command is still issued, chosen
  // by the kind.
  const Row rows[] = {
      {true, true, {"a.svg"}, K::smElement, "PasteSelectedGlyphsToGlyph"},
      {false, true, {"a.svg"}, K::smElement, "PasteSelectedContoursToGlyphLayer"},
      {false, false, {"a.svg", "b.svg"}, K::smElement, "ActionOutlineImportFromFiles"},
      {false, false, {"a.svg"}, K::smColorSVG, "ColorSVGLoadFromFilePerform"},
      {false, false, {}, K::smColorCOLR, "ImportGlyphColorFromClipBoard"},
      {false, false, {}, K::smElement, "ImportGlyphOutlineFromClipBoard"},
  };
  for (const Row& r : rows) {
    clipboard.Selection = r.Selection;
    clipboard.Contours = r.Contours;
    clipboard.Files = r.Files;
    Layer().SetSelectionMode(r.Kind);
    fCommands->Calls.clear();
    fController->PasteSelection();
    // Stops the test here on failure, since the next lines read the first call.
    ASSERT_EQ(fCommands->Calls.size(), 1u) << r.Command;
    EXPECT_EQ(fCommands->Calls[0].Name, r.Command);
    EXPECT_EQ(fCommands->Calls[0].SelectedGlyphs, std::vector<int32_t>{Glyph("box")->GlyphIndex()});
  }
  // Colour members are pasted as such in the colour-layer kind.
  clipboard.Selection = true;
  Layer().SetSelectionMode(K::smColorCOLR);
  fCommands->Calls.clear();
  fController->PasteSelection();
  EXPECT_EQ(fCommands->Calls[0].Args, "true");
}

TEST_F(ControllerView, ForwardedCommandsByKind) {
  fController->ActionAlign(TAlignAction::aaAlignLeft);
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  fController->ActionDistribute(TDistributeAction::daVertically);
  fController->ActionOrder(TOrderAction::oaUp);
  Layer().SetSelectionMode(TElementSelectionMode::smColorCOLR);
  // The same order action as before now ends in a different command, because the kind has changed
  // to colour layers.
  fController->ActionOrder(TOrderAction::oaUp);
  fController->ActionAlign(TAlignAction::aaAlignLeft);  // nothing in colour editing
  fController->Union();
  // Six calls leave five names: comparing the whole list also proves that the align in colour
  // editing recorded nothing, while Union was still forwarded.
  EXPECT_EQ(fCommands->Names(),
            (std::vector<std::string>{"ActionOutlineElementsAlign", "ActionOutlinePointsDistribute",
                                      "ActionOutlineElementsOrder", "ColorGlyphOrder", "ContoursOperation"}));
}

}  // namespace
}  // namespace vc::testing
