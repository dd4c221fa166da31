// The drawing tools, the selection commands and anchors through the glyph
// editor controller, and a point drag on DejaVu Sans "A" through the real
// document: one "Move Points" step, undone to the original.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "editor/editor_cursor_numbers.h"
#include "editor/glyph_canvas_commands.h"
#include "editor/qt/free_draw.h"
#include "editor_qt/controller_test_support.h"
#include "fontdata/smart_text.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_anchors.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/utils_garbagecollector.h"
#include "tools/bitmap32.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using B = TMouseButton;
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);

// The canvas commands the document will carry out, recorded; the sketch is
// traced with the real tracer and its contours counted.
class TRecordingCanvasCommands : public IGlyphCanvasCommands {
public:
  void ModifyAnchor(TGlyphContainer&, TFontMaster&, int32_t c, bool m, int32_t k, int32_t x, int32_t y) override {
    Log.push_back("ModifyAnchor " + Item(c, m, k) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void ActionModifyHelperAnchor(int32_t c, bool m, int32_t k, int32_t x, int32_t y) override {
    Log.push_back("ActionModifyHelperAnchor " + Item(c, m, k) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void ActionMoveHelperAnchors(int32_t x, int32_t y) override {
    Log.push_back("ActionMoveHelperAnchors " + std::to_string(x) + " " + std::to_string(y));
  }
  void DeleteAnchors(TGlyphContainer&, TFontMaster&) override { Log.push_back("DeleteAnchors"); }
  void DeleteHelperLayerAnchors() override { Log.push_back("DeleteHelperLayerAnchors"); }
  void EditAnchor(TGlyphContainer&, TFontMaster&, int32_t c, bool m, int32_t k, int32_t x, int32_t y) override {
    Log.push_back("EditAnchor " + Item(c, m, k) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void ApplyColorPaletteIndex(int32_t, int32_t, int32_t) override { Log.push_back("ApplyColorPaletteIndex"); }
  void DeleteSelectedColorGlyphs(int32_t) override { Log.push_back("DeleteSelectedColorGlyphs"); }
  void CopyGlyphAsColor(int32_t) override { Log.push_back("CopyGlyphAsColor"); }
  void ImportFromFreeDraw(const TBitmap32& aBitmap, double aMultiplier, const TPoint& aPosition,
                          const std::string& aTitle) override {
    if (!FailWith.empty()) throw std::runtime_error(FailWith);
    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = aBitmap;
    tracer.SetThreshold(192);
    tracer.SetMultiplier(aMultiplier);
    tracer.SetGlyphPosition(aPosition);
    tracer.SetBitmapPositionOrigin(TBitmapPositionOrigin::bpoLeftBottom);
    tracer.SetBitmapPositionType(TBitmapPositionType::bptImage);
    tracer.ExecuteWithoutMultiThreadingEx();
    Log.push_back("ImportFromFreeDraw " + aTitle + " " + std::to_string(aBitmap.Width) + " " +
                  std::to_string(tracer.Contours().Count()));
  }
  static std::string Item(int32_t c, bool m, int32_t k) {
    return std::to_string(c) + (m ? "m" : "b") + std::to_string(k);
  }
  std::vector<std::string> Log;
  // When set, the sketch import raises this text.
  std::string FailWith;
};

class ControllerTools : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    fDocument->Project().GuideLines().SetShowGuideLines(false);
    fController->SetCanvasCommands(&fCanvas);
    fWindow.Height = 900;
    fSettings.ExchangeOutlineFormat = 2;  // new outlines quadratic
    fDocument->SetAppSettings(&fSettings);
  }
  static TPoint Px(double aX, double aY) { return {static_cast<int32_t>(aX), static_cast<int32_t>(800 - aY)}; }
  void Click(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseDown(aButton, aShift | (aButton == B::mbLeft ? kLeft : 0), aAt.X, aAt.Y);
    fController->MouseUp(aButton, aShift, aAt.X, aAt.Y);
  }
  void Drag(TPoint aFrom, TPoint aTo, TShiftState aShift = 0, B aButton = B::mbLeft) {
    const TShiftState held = aButton == B::mbLeft ? kLeft : ShiftBit(TShiftStateItem::ssRight);
    fController->MouseDown(aButton, aShift | held, aFrom.X, aFrom.Y);
    for (int i = 1; i <= 4; ++i)
      fController->MouseMove(aShift | held, aFrom.X + (aTo.X - aFrom.X) * i / 4, aFrom.Y + (aTo.Y - aFrom.Y) * i / 4);
    fController->MouseUp(aButton, aShift, aTo.X, aTo.Y);
  }
  std::vector<std::string> Names() const { return fCommands->Names(); }
  M Mode() const { return fController->GlyphMode(); }
  TRecordingCanvasCommands fCanvas;
  TAppSettings fSettings;
};

TEST_F(ControllerTools, PenPlacesPointsAndFinishesOnTheFirst) {
  fController->NewUserDefinedContour();
  EXPECT_EQ(Mode(), M::GM_UserDefinedContour);
  TContour& pen = fController->NewTrueTypeContour();
  Click(Px(500, 100), 0, B::mbRight);  // nothing yet: a right click adds no first point
  EXPECT_EQ(pen.Count(), 0);
  Click(Px(500, 100));
  Click(Px(600, 100), 0, B::mbRight);  // off-curve on a quadratic contour
  Click(Px(700, 100));
  // Dragging out of the placed point makes a handle before it.
  Drag(Px(700, 300), Px(740, 320));
  ASSERT_EQ(pen.Count(), 5);
  EXPECT_FALSE(pen[3]->OnCurve);
  EXPECT_EQ(pen[3]->Coordinate.X, 660);
  EXPECT_EQ(pen[3]->Coordinate.Y, 280);
  EXPECT_EQ(Mode(), M::GM_UserDefinedContour);
  // Backspace takes the point with its handle back; the click on the first
  // point finishes the contour as one step.
  uint16_t key = 8;
  fController->FormKeyDown(key, 0);
  EXPECT_EQ(pen.Count(), 3);
  Click(Px(500, 100));
  EXPECT_EQ(Mode(), M::GM_None);
  ASSERT_EQ(Names(), std::vector<std::string>{"ActionOutlineAddContours"});
  EXPECT_EQ(fCommands->Calls[0].Args, "Insert Contour false true 4");
  EXPECT_EQ(fController->NewTrueTypeContour().Count(), 0);

  // With the cubic preference the first point makes the contour cubic, a
  // right click adds nothing and a handle drag inserts two handles.
  fSettings.ExchangeOutlineFormat = 1;
  fController->NewUserDefinedContour();
  Click(Px(500, 100));
  Click(Px(600, 100), 0, B::mbRight);
  Drag(Px(700, 100), Px(740, 140));
  TContour& cubic = fController->NewTrueTypeContour();
  EXPECT_EQ(cubic.BezierCurve(), TBezierCurve::bcCubicCFF);
  ASSERT_EQ(cubic.Count(), 4);
  EXPECT_EQ(cubic[1]->Coordinate.X, 500);  // at the previous point
  EXPECT_EQ(cubic[2]->Coordinate.X, 660);  // mirrored from the pointer
  key = 8;
  fController->FormKeyDown(key, 0);
  EXPECT_EQ(cubic.Count(), 1);
  uint16_t esc = 27;
  fController->FormKeyDown(esc, 0);
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(Names().size(), 1u);
}

// A click of the rectangle tool adds a 100 x 100 unit square at the click,
// also when the hand moved a little without passing the drag threshold (it
// made a sliver of a few units before); a drag spans its shape; the tool
// stays.
TEST_F(ControllerTools, RectangleAndEllipse) {
  fController->StartNewRectangle();
  Click(Px(500, 300));
  EXPECT_EQ(Mode(), M::GM_NewObjectStart);
  fController->MouseDown(B::mbLeft, kLeft, Px(500, 300).X, Px(500, 300).Y);
  fController->MouseMove(kLeft, Px(502, 301).X, Px(502, 301).Y);
  fController->MouseUp(B::mbLeft, 0, Px(502, 301).X, Px(502, 301).Y);
  EXPECT_EQ(Mode(), M::GM_NewObjectStart);
  fController->StartNewEllipse();
  Drag(Px(500, 300), Px(700, 400));
  EXPECT_EQ(Mode(), M::GM_NewObjectStart);
  ASSERT_EQ(Names(), (std::vector<std::string>{"ActionOutlineAddContours", "ActionOutlineAddContours",
                                               "ActionOutlineAddContours"}));
  EXPECT_EQ(fCommands->Calls[0].Args, "New Rectangle false true 4");
  EXPECT_EQ(fCommands->Calls[1].Args, "New Rectangle false true 4");
  EXPECT_EQ(fCommands->Calls[2].Args, "New Ellipse false true 4");
  ASSERT_EQ(fCommands->AddedBoxes.size(), 3u);
  auto size = [](const std::string& aBox) { return aBox.substr(aBox.rfind(' ') + 1); };
  EXPECT_EQ(size(fCommands->AddedBoxes[0]), "100x100") << fCommands->AddedBoxes[0];
  EXPECT_EQ(size(fCommands->AddedBoxes[1]), "100x100") << fCommands->AddedBoxes[1];
  // The ellipse spans the drag: neither the click's square nor a sliver.
  const std::string ellipse = size(fCommands->AddedBoxes[2]);
  const int width = std::stoi(ellipse), height = std::stoi(ellipse.substr(ellipse.find('x') + 1));
  EXPECT_GT(width, 2 * height - 10) << ellipse;
  EXPECT_GT(height, 10) << ellipse;
}

TEST_F(ControllerTools, KnifeAndLasso) {
  fController->SetGlyphMode(M::GM_KnifeStart);
  Drag(Px(50, 100), Px(350, 100));
  EXPECT_EQ(Mode(), M::GM_KnifeStart);
  ASSERT_EQ(Names(), std::vector<std::string>{"KnifeOperation"});
  // The lasso around the box selects its points.
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  fController->SetGlyphMode(M::GM_FreehandStart);
  const TPoint loop[] = {Px(50, -50), Px(350, -50), Px(350, 250), Px(50, 250), Px(50, -40)};
  fController->MouseDown(B::mbLeft, kLeft, loop[0].X, loop[0].Y);
  EXPECT_EQ(Mode(), M::GM_FreehandStarted);
  for (const TPoint& p : loop) fController->MouseMove(kLeft, p.X, p.Y);
  fController->MouseUp(B::mbLeft, 0, loop[4].X, loop[4].Y);
  EXPECT_EQ(Mode(), M::GM_FreehandStart);
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 4);
  // From the lasso a press on a point moves it and returns to the lasso.
  Drag(Px(100, 0), Px(120, 0));
  EXPECT_EQ(Mode(), M::GM_FreehandStart);
  EXPECT_EQ(Names().back(), "GlyphMoveSelectedPoints");
}

TEST_F(ControllerTools, FreeDrawStrokesAreTracedWhenTheToolIsLeft) {
  fController->NewFreeDraw();
  EXPECT_EQ(Mode(), M::GM_FreeDrawStart);
  Drag(Px(200, 300), Px(600, 300));
  EXPECT_EQ(Mode(), M::GM_FreeDrawRestart);
  Drag(Px(400, 100), Px(400, 500));
  // The right button erases and returns to the restart mode too.
  Drag(Px(400, 300), Px(420, 300), 0, B::mbRight);
  EXPECT_EQ(Mode(), M::GM_FreeDrawRestart);
  EXPECT_EQ(fController->FreeDrawLayer().Strokes().Count(), 3);
  // Ctrl+Z takes the eraser stroke back.
  uint16_t z = 'Z';
  fController->FormKeyDown(z, kCtrl);
  EXPECT_EQ(fController->FreeDrawLayer().Strokes().Count(), 2);
  EXPECT_TRUE(fCanvas.Log.empty());
  fController->SetGlyphMode(M::GM_None);
  ASSERT_EQ(fCanvas.Log.size(), 1u);
  // A 1044-pixel picture at 1000 units per em; the cross is one contour.
  EXPECT_EQ(fCanvas.Log[0], "ImportFromFreeDraw Free Draw 1044 1");
  // Escape throws a sketch away.
  fController->NewFreeDraw();
  Drag(Px(200, 300), Px(600, 300));
  uint16_t esc = 27;
  fController->FormKeyDown(esc, 0);
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(fCanvas.Log.size(), 1u);
}

// A sketch import that raises still ends free draw: the window hears of the
// new mode, then the error reaches it.
TEST_F(ControllerTools, FailedSketchImportStillLeavesFreeDraw) {
  fCanvas.FailWith = "This command is not available yet.";
  fController->NewFreeDraw();
  Drag(Px(200, 300), Px(600, 300));
  fWindow.Log.clear();
  EXPECT_THROW(fController->SetGlyphMode(M::GM_KnifeStart), std::runtime_error);
  EXPECT_EQ(Mode(), M::GM_KnifeStart);
  EXPECT_EQ(fWindow.Count("GlyphModeChanged GM_KnifeStart"), 1);
  // Another tool afterwards switches without a second attempt.
  fController->SetGlyphMode(M::GM_None);
  EXPECT_EQ(Mode(), M::GM_None);
}

TEST_F(ControllerTools, SelectionCommands) {
  // Flip with nothing selected selects everything first.
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  fController->TransformFlip();
  EXPECT_EQ(fController->NumberOfSelectedPoints(), 4);
  ASSERT_FALSE(Names().empty());
  EXPECT_EQ(Names().back(), "GlyphTransformSelectedPoints");
  // Delete: anchors first, then points.
  fCommands->Calls.clear();
  EXPECT_TRUE(fController->CanDelete());
  fController->DeleteSelection();
  EXPECT_EQ(Names(), std::vector<std::string>{"DeleteSelectedPoints"});
  EXPECT_EQ(fCommands->Calls[0].Args, "false");
  fController->GlyphContainer()->EditAnchorSelection().AddSelection(0, false, 0);
  fController->DeleteSelection();
  EXPECT_EQ(fCanvas.Log, std::vector<std::string>{"DeleteAnchors"});
  EXPECT_EQ(Names().size(), 1u);
  // Tab steps through the points.
  fController->GlyphContainer()->ClearAnchorSelection();
  Layer().GetSelection().ClearPointSelection();
  Layer().GetSelection().AddPointSelection(0, 3);
  uint16_t tab = 9;
  fController->FormKeyDown(tab, 0);
  EXPECT_TRUE(Layer().GetSelection().PointSelectionExists(0, 0));
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 1);
  // Copy in the text tool goes to the text.
  fController->SetGlyphMode(M::GM_TextToolStarted);
  fCommands->Calls.clear();
  fController->CopySelection();
  EXPECT_TRUE(Names().empty());
}

// The queries the window's menus ask, by selection; and the selection
// commands, which in the text tool act on the text.
TEST_F(ControllerTools, QueriesAndSelectionCommands) {
  using K = TElementSelectionMode;
  struct Row {
    const char* Name;
    K Kind;
    std::function<void(TGlyphLayerSelection&)> Select;
    bool Copy, Cut, Delete;
  };
  const Row rows[] = {
      {"nothing selected", K::smElement, [](TGlyphLayerSelection&) {}, false, false, false},
      {"an element", K::smElement, [](TGlyphLayerSelection& s) { s.AddElementSelection(0); }, true, true, true},
      {"a point", K::smPoint, [](TGlyphLayerSelection& s) { s.AddPointSelection(0, 1); }, false, false, true},
      {"an anchor on the master", K::smPoint,
       [&](TGlyphLayerSelection&) { Glyph("box")->EditAnchorSelection().AddSelection(0, false, 0); }, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    fController->SetSelectionMode(r.Kind);
    fController->ClearLayerSelection();
    r.Select(Layer().GetSelection());
    EXPECT_EQ(fController->AllowCopyToClipboard(), r.Copy);
    EXPECT_EQ(fController->AllowCutToClipboard(), r.Cut);
    EXPECT_EQ(fController->CanDelete(), r.Delete);
    EXPECT_TRUE(fController->HasEditableElements());
  }
  fController->ClearLayerSelection();
  // Deselect and invert act on the current kind, in the idle modes only.
  fController->SetSelectionMode(K::smPoint);
  fController->InvertSelection();
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 4);
  fController->SetGlyphMode(M::GM_MovePointsStarted);
  fController->DeselectSelection();
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 4);
  fController->SetGlyphMode(M::GM_None);
  Layer().GetSelection().AddElementSelection(0);
  fController->DeselectSelection();
  EXPECT_EQ(Layer().GetSelection().PointSelection().Count(), 0);
  EXPECT_EQ(Layer().GetSelection().ElementSelection().Count(), 1);  // another kind stays
  // A glyph without contours: deselect clears the elements whatever the kind.
  Font().BeginUpdate();
  Glyph("empty")->MainOutline()->Elements().AddComponent()->Component().SetGlyph(Glyph("tri"));
  Font().EndUpdate(false);
  fController->SetGlyphContainer(Glyph("empty"));
  fController->SetSelectionMode(K::smPoint);
  Layer().GetSelection().AddElementSelection(0);
  fController->DeselectSelection();
  EXPECT_EQ(Layer().GetSelection().ElementSelection().Count(), 0);
  // The text tool: copy and cut need a text selection and act on the text.
  struct TTextClipboard : ISmartTextClipboard {
    bool ReadText(std::string& aText) override {
      aText = Text;
      return !Text.empty();
    }
    bool WriteText(const std::string& aText) override {
      Text = aText;
      return true;
    }
    std::string Text;
  };
  auto clipboard = std::make_shared<TTextClipboard>();
  auto saved = TSmartText::SetClipboard(clipboard);
  fController->SetGlyphMode(M::GM_TextToolStarted);
  TSmartText& text = fController->SmartText();
  text.SetText("ac");
  const std::string all = text.GetText();
  EXPECT_FALSE(fController->AllowCopyToClipboard());
  text.ChangeCurrent(TCursorAction::caSelectAll, false);
  EXPECT_TRUE(fController->AllowCopyToClipboard());
  EXPECT_TRUE(fController->AllowCutToClipboard());
  fCommands->Calls.clear();
  fController->CopySelection();
  EXPECT_EQ(clipboard->Text, all);
  fController->CutSelection();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(text.GetText(), "");
  fController->PasteSelection();
  EXPECT_EQ(text.GetText(), all);
  text.ChangeCurrent(TCursorAction::caSelectAll, false);
  fController->DeselectSelection();
  EXPECT_FALSE(text.HasSelection());
  EXPECT_TRUE(Names().empty());
  TSmartText::SetClipboard(saved);
}

// The pen's window buttons: preview, cancel; each point placed tells the
// window.
TEST_F(ControllerTools, PenPreviewCancelAndAppliedActions) {
  int applied = 0;
  fController->SetOnAppliedUserAction([&] { ++applied; });
  fController->NewUserDefinedContour();
  fController->ApplyPreviewNewUserDefinedContour();  // no points: nothing
  EXPECT_EQ(fPainter->fUserDefinedContourPoint, nullptr);
  Click(Px(500, 100));
  Click(Px(600, 100));
  EXPECT_EQ(applied, 2);
  // Closed contours: the rubber band runs back to the first point.
  fController->ApplyPreviewNewUserDefinedContour();
  ASSERT_NE(fPainter->fUserDefinedContourPoint, nullptr);
  EXPECT_EQ(fPainter->fUserDefinedContourPoint->Coordinate.X, 500);
  EXPECT_FALSE(fPainter->fUserDefinedContourOpen);
  uint16_t back = 8;
  fController->FormKeyDown(back, 0);
  EXPECT_EQ(applied, 3);
  fController->CancelUserDefinedContour();
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(fWindow.Cursor, crDefault);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ControllerTools, AnchorsArePressedDraggedAndTyped) {
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TAnchorClass* top = set.AnchorClasses().CreateClass("top");
  set.AnchorClasses().RebuildIds();
  TGlyphContainer* box = Glyph("box");
  TFontMaster* master = Font().FontMasters().DefaultMaster();
  TVarAnchorLayers& layers = set.Anchors().ForceAnchorSet(box, top, false)->AnchorsLayers();
  TOTGPOSAnchorList& anchorSlots = layers.ForceMaster(master, false)->Anchors();
  TOTGPOSAnchor* a = anchorSlots.ForceAnchor(0);
  a->SetXCoord(200);
  a->SetYCoord(500);
  TOTGPOSAnchor* null = anchorSlots.ForceAnchor(1);
  null->SetXCoord(700);
  null->SetYCoord(700);
  null->SetIsNULL(true);  // never hit
  // A press at the anchor selects it and a drag moves it as one command.
  Drag(Px(200, 500), Px(220, 500));
  EXPECT_EQ(Mode(), M::GM_None);
  ASSERT_EQ(box->AnchorSelection().Count(), 1);
  EXPECT_EQ(box->AnchorSelection()[0].ComponentIndex, 0);
  ASSERT_EQ(Names(), std::vector<std::string>{"GlyphMoveSelectedElements"});
  EXPECT_EQ(fCommands->Calls[0].Args, "20 0");
  // The NULL anchor is not hit: the press there clears.
  fController->MouseDown(B::mbLeft, kLeft, Px(700, 700).X, Px(700, 700).Y);
  fController->MouseUp(B::mbLeft, 0, Px(700, 700).X, Px(700, 700).Y);
  EXPECT_EQ(box->AnchorSelection().Count(), 0);
  // Typed coordinates go to the document even when unchanged.
  box->EditAnchorSelection().AddSelection(top->Id(), false, 0);
  fController->UpdateAnchorPosition(200, 500);
  ASSERT_EQ(fCanvas.Log.size(), 1u);
  EXPECT_EQ(fCanvas.Log[0], "ModifyAnchor " + TRecordingCanvasCommands::Item(top->Id(), false, 0) + " 200 500");
  // A double click on the anchor opens its dialog.
  fController->MouseDown(B::mbLeft, kLeft, Px(200, 500).X, Px(200, 500).Y);
  fController->MouseUp(B::mbLeft, 0, Px(200, 500).X, Px(200, 500).Y);
  fController->DblClick();
  ASSERT_EQ(fCanvas.Log.size(), 2u);
  EXPECT_EQ(fCanvas.Log[1], "EditAnchor " + TRecordingCanvasCommands::Item(top->Id(), false, 0) + " 200 500");
}

TEST_F(ControllerTools, HelperLayerAnchorsMoveThroughTheHelperCommand) {
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TAnchorClass* top = set.AnchorClasses().CreateClass("top");
  set.AnchorClasses().RebuildIds();
  TFontMaster* master = Font().FontMasters().DefaultMaster();
  TGlyphLayerDesignHelper* helper = Glyph("box")->Layers()->AddHelper(master, "Sketch");
  helper->Anchors().SetFeatureSet(&set);
  TOTGPOSAnchorList& anchorSlots =
      helper->Anchors().ForceAnchorSet(top, true)->AnchorsLayers().ForceMaster(master, false)->Anchors();
  anchorSlots.ForceAnchor(0)->SetXCoord(600);
  anchorSlots.ForceAnchor(0)->SetYCoord(300);
  fController->SetAuxiliaryLayer(helper);
  Drag(Px(600, 300), Px(600, 330));
  EXPECT_EQ(fCanvas.Log, std::vector<std::string>{"ActionMoveHelperAnchors 0 30"});
  EXPECT_TRUE(Names().empty());
  fController->DeleteSelection();
  EXPECT_EQ(fCanvas.Log.back(), "DeleteHelperLayerAnchors");
}

// A point of DejaVu Sans "A" dragged 30 pixels in five moves: one step, and
// its undo restores the point.
TEST(ControllerDejaVu, PointDragIsOneUndoStep) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(path);
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager doc;
  ImportFontFile(doc, path);
  // The document's own point move behind the recording commands.
  class TDocumentMoves : public TRecordingCommands {
  public:
    using TRecordingCommands::TRecordingCommands;
    void GlyphMoveSelectedPoints(double x, double y, TPointActions a, double m) override {
      Doc->GlyphMoveSelectedPoints(x, y, a, m);
    }
    TTrueTypeFontManager* Doc = nullptr;
  } commands(doc);
  commands.Doc = &doc;
  TRecordingWindow window;
  window.ScrollY = -1600;  // units 0 .. 1600 up the canvas, one pixel a unit
  window.Width = 1600;
  window.Height = 1700;
  TRecordingFontFrame frame;
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(doc, commands);
  TControllerGlyph controller(&frame, &window, doc, helper, painter);
  controller.UpdateActiveLayer();
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(doc.FontContainer().GlyphByName("A", a));
  controller.SetGlyphContainer(a);
  controller.SetSelectionMode(TElementSelectionMode::smPoint);
  TTrueTypePoint* node = nullptr;
  ASSERT_TRUE(controller.ActiveLayer()->Outline().Elements().GetNode(1, 0, node));
  const TCoordinatePoint start = node->Coordinate;  // (586, 1493)
  const TPoint at = controller.UnitsToCanvas(start);
  const int32_t steps = doc.UndoRedoRepeat().UndoCount();
  controller.MouseDown(TMouseButton::mbLeft, kLeft, at.X, at.Y);
  for (int i = 1; i <= 5; ++i) {
    controller.MouseMove(kLeft, at.X + 6 * i, at.Y);
    EXPECT_EQ(node->Coordinate.X, start.X);  // the glyph waits for the release
  }
  controller.MouseUp(TMouseButton::mbLeft, 0, at.X + 30, at.Y);
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(doc.UndoRedoRepeat().GetCurrentUndoName(), "Move Points");
  ASSERT_TRUE(controller.ActiveLayer()->Outline().Elements().GetNode(1, 0, node));
  EXPECT_EQ(node->Coordinate.X, start.X + 30);
  EXPECT_EQ(node->Coordinate.Y, start.Y);
  doc.PerformUndo(1);
  ASSERT_TRUE(controller.ActiveLayer()->Outline().Elements().GetNode(1, 0, node));
  EXPECT_EQ(node->Coordinate.X, start.X);
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps);
  controller.SetAvailable(false);
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc::testing
