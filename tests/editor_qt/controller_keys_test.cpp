// The glyph editor's key map, driven as the window delivers keys (repeats
// as key-downs without key-ups), and the key codes of Qt key events.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "editor/qt/key_codes.h"
#include "fontdata/smart_text.h"
#include "editor_qt/controller_test_support.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/vellumcraft_project.h"
#include "geometry/contour.h"
#include "geometry/true_type_point.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

// Adds a ready two-point selection and a view of the last recorded command to the shared
// controller fixture. The tests send key codes through Key, where a third argument of true leaves
// the key held down, and then compare the recorded commands, the window's log or the controller's
// state.
class ControllerKeys : public ControllerFixture {
protected:
  // Points 0 and 2 of contour 0 are opposite corners of the box glyph, (100, 0) and (300, 200).
  // Tests below depend on these places: X cuts along the line between them and G makes a diagonal
  // from them.
  void SelectTwoPoints() {
    fController->SetSelectionMode(TElementSelectionMode::smPoint);
    Layer().GetSelection().AddPointSelection(0, 0);
    Layer().GetSelection().AddPointSelection(0, 2);
  }
  // Gives an empty text when no command was recorded, because back() on an empty list is
  // undefined.
  std::string LastArgs() const { return fCommands->Calls.empty() ? "" : fCommands->Calls.back().Args; }
};

// The step is 10 units on its own, 1 with Ctrl and 100 with Shift, and Shift wins when both are
// held. Alt with Up or Down keeps the step of 10 but passes the set {2} instead of {0,1}.
TEST_F(ControllerKeys, ArrowsNudgeBySteps) {
  SelectTwoPoints();
  struct Row {
    uint16_t Key;
    TShiftState Shift;
    std::string Args;
  };
  // The first two numbers of Args are the x and y offsets in glyph units, where y grows upward, so
  // Up gives 10 and Down gives -10.
  const Row rows[] = {
      {keys::Right, 0, "10 0 {0,1} 0"},           {keys::Right, kCtrl, "1 0 {0,1} 0"},
      {keys::Right, kShift, "100 0 {0,1} 0"},     {keys::Right, kShift | kCtrl, "100 0 {0,1} 0"},
      {keys::Up, kAlt, "0 10 {2} 0"},             {keys::Down, kAlt, "0 -10 {2} 0"},
      {keys::Left, 0, "-10 0 {0,1} 0"},
  };
  for (const Row& r : rows) {
    // The recorder keeps adding calls, so it is emptied for each row; otherwise the comparison
    // with exactly one name would fail from the second row on.
    fCommands->Calls.clear();
    Key(r.Key, r.Shift);
    // Stops the test on a mismatch, since the lines below read the last call and need one to
    // exist.
    ASSERT_EQ(fCommands->Names(), std::vector<std::string>{"GlyphMoveSelectedPoints"}) << r.Args;
    EXPECT_EQ(LastArgs(), r.Args);
    // The command must carry the index of the edited glyph, which is the box here.
    EXPECT_EQ(fCommands->Calls.back().SelectedGlyphs, std::vector<int32_t>{Glyph("box")->GlyphIndex()});
  }
  // Elements move the same way.
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Layer().GetSelection().AddElementSelection(0);
  fCommands->Calls.clear();
  Key(keys::Down, kShift);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"GlyphMoveSelectedElements"});
  // Element moves pass the two offsets alone, without the set and the trailing number that point
  // moves have.
  EXPECT_EQ(LastArgs(), "0 -100");
}

// An arrow has three outcomes: it moves a selection, scrolls by 10 pixels when nothing is
// selected, and does nothing at all when the master is locked.
TEST_F(ControllerKeys, ArrowsScrollWithoutASelectionAndDoNothingOnALockedMaster) {
  Key(keys::Right);
  Key(keys::Up);
  EXPECT_EQ(fWindow.Count("ScrollByPixels 10 0"), 1);
  // Window pixels grow downward, so scrolling up is -10 here, while the same key nudges points by
  // +10.
  EXPECT_EQ(fWindow.Count("ScrollByPixels 0 -10"), 1);
  SelectTwoPoints();
  Font().FontMasters().DefaultMaster()->SetLocked(true);
  // The first Right already logged a scroll, so the log is emptied to make the zero count below
  // speak for the locked press alone. The locked press must not fall back to scrolling either.
  fWindow.Log.clear();
  Key(keys::Right);
  EXPECT_TRUE(fCommands->Calls.empty());
  EXPECT_EQ(fWindow.Count("ScrollByPixels 10 0"), 0);
}

// The two callbacks play the glyph list: they get the current index and return the new one by
// reference. The path is box, Alt+Right to empty, Ctrl+Shift+Comma back to box, Period to empty
// and Ctrl+[ back to box, which makes two calls of each callback.
TEST_F(ControllerKeys, NavigationKeys) {
  int previous = 0, next = 0;
  fController->SetGetPrevGlyph([&](void*, int aIndex, int& aNew) {
    ++previous;
    // Index 0 has no predecessor, so it is handed back unchanged instead of becoming -1.
    aNew = aIndex > 0 ? aIndex - 1 : aIndex;
  });
  fController->SetGetNextGlyph([&](void*, int aIndex, int& aNew) {
    ++next;
    aNew = aIndex + 1;
  });
  SelectTwoPoints();
  // Alt+Right moves to the next glyph even though Alt+Up and Alt+Down still nudge the selected
  // points.
  Key(keys::Right, kAlt);  // also with points selected
  EXPECT_EQ(fController->GlyphContainer(), Glyph("empty"));
  Key(keys::Comma, kCtrl | kShift);
  EXPECT_EQ(fController->GlyphContainer(), Glyph("box"));
  // FormKeyDown takes the key by reference and can change it, so it needs a variable rather than a
  // constant.
  uint16_t k = keys::BracketLeft;
  fController->FormKeyDown(k, kAlt);  // '[' with Alt does nothing
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(fController->GlyphContainer(), Glyph("box"));
  Key(keys::Period);
  Key(keys::BracketLeft, kCtrl);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(previous, 2);
  // The points selected at the start must not turn one of these keys into an edit.
  EXPECT_TRUE(fCommands->Calls.empty());
}

// A letter command runs on the first key-down and then stays blocked until that key is released,
// so auto-repeat cannot run it again. The table after the held-key checks ties each remaining key
// to its command and arguments.
TEST_F(ControllerKeys, LetterCommandsRunOncePerPress) {
  SelectTwoPoints();
  // A held: repeats arrive as key-downs only.
  Key(keys::Letter('A'), 0, true);
  Key(keys::Letter('A'), 0, true);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"AddSelectedPoints"});
  // This call's key-down still counts as a repeat and runs nothing; its release lifts the block.
  // Only the next call runs the command, so the total is 2 and not 3.
  Key(keys::Letter('A'));  // the release re-arms it
  Key(keys::Letter('A'));
  EXPECT_EQ(fCommands->Calls.size(), 2u);
  // X held cuts once along the two selected points.
  fCommands->Calls.clear();
  Key(keys::Letter('X'), 0, true);
  Key(keys::Letter('X'), 0, true);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"KnifeOperation"});
  // The cut runs from the first selected point (100, 0) to the second (300, 200).
  EXPECT_EQ(LastArgs(), "100 0 300 200");
  // Lets go of X so that no held key is carried into the rows below.
  Key(keys::Letter('X'));
  struct Row {
    uint16_t Key;
    TShiftState Shift;
    std::string Name;
    std::string Args;
  };
  // N and F share one command and differ only in its true or false argument. D uses the move
  // command with a zero offset, so what sets it apart from an arrow nudge is the set it passes.
  const Row rows[] = {
      {keys::Letter('N'), 0, "GlyphSelectedPointsChangeCurveKind", "true"},
      {keys::Letter('F'), 0, "GlyphSelectedPointsChangeCurveKind", "false"},
      {keys::Letter('D'), 0, "GlyphMoveSelectedPoints", "0 0 {6} 0"},
      {keys::Backspace, 0, "DeleteSelectedPoints", "true"},
      {keys::Delete, kShift, "ActionContourBreakAtSelectedPoint", ""},
      {keys::Semicolon, 0, "ActionOutlineAutoSideBearings", ""},
  };
  for (const Row& r : rows) {
    fCommands->Calls.clear();
    Key(r.Key, r.Shift);
    ASSERT_EQ(fCommands->Names(), std::vector<std::string>{r.Name}) << r.Name;
    EXPECT_EQ(LastArgs(), r.Args) << r.Name;
  }
  // Shift+F makes a single selected point the first one.
  fCommands->Calls.clear();
  Key(keys::Letter('F'), kShift);
  // With two points selected there is no single candidate, so the key runs nothing until one of
  // them is removed.
  EXPECT_TRUE(fCommands->Calls.empty());
  Layer().GetSelection().RemovePointSelection(0, 2);
  Key(keys::Letter('F'), kShift);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"SetFirstPoint"});
}

// P switches between points and elements, while C goes round from elements to COLR, SVG and back
// to elements. A tool key works only in a fitting kind: K starts the knife for elements but not
// for COLR, and B starts the paint bucket for COLR but not for elements.
TEST_F(ControllerKeys, SelectionKindsAndTools) {
  struct Row {
    TElementSelectionMode From;
    uint16_t Key;
    TElementSelectionMode Kind;
    TGlyphMode Mode;
  };
  using K = TElementSelectionMode;
  using M = TGlyphMode;
  const Row rows[] = {
      {K::smPoint, 'P', K::smElement, M::GM_None},    {K::smElement, 'P', K::smPoint, M::GM_None},
      {K::smElement, 'C', K::smColorCOLR, M::GM_None}, {K::smColorCOLR, 'C', K::smColorSVG, M::GM_None},
      {K::smColorSVG, 'C', K::smElement, M::GM_None},  {K::smElement, 'K', K::smElement, M::GM_KnifeStart},
      {K::smColorCOLR, 'K', K::smColorCOLR, M::GM_None}, {K::smColorCOLR, 'B', K::smColorCOLR, M::GM_PaintBucket},
      {K::smElement, 'B', K::smElement, M::GM_None},   {K::smElement, 'M', K::smElement, M::GM_MeasureStart},
  };
  for (const Row& r : rows) {
    // Ends the tool the previous row started, so that a row expecting GM_None cannot see a
    // leftover mode.
    fController->ResetMode();
    Layer().SetSelectionMode(r.From);
    // A letter's key code is its upper-case character, so the rows can hold plain characters and
    // print them on failure.
    Key(r.Key);
    EXPECT_EQ(fController->SelectionMode(), r.Kind) << char(r.Key);
    EXPECT_EQ(fController->GlyphMode(), r.Mode) << char(r.Key);
  }
  // The paint bucket ends on any key.
  fController->SetGlyphMode(TGlyphMode::GM_PaintBucket);
  // Q has no tool of its own, so the return to GM_None comes from the bucket ending and not from a
  // switch to another tool.
  Key(keys::Letter('Q'));
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
}

// The tool has two stages. Pressing T enters GM_TextToolStart, where characters are ignored, and
// releasing T enters GM_TextToolStarted, where they are inserted. Without the first stage, the
// character sent by the T key itself would land in the text.
TEST_F(ControllerKeys, TextToolStartsOnTheReleaseOfT) {
  Key(keys::Letter('T'), 0, true);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_TextToolStart);
  char32_t c = U'x';
  fController->FormKeyPress(c);
  // The text is still the edited glyph's own "b": the x arrived while T was down and was dropped.
  EXPECT_EQ(fController->SmartText().GetText(), "b");
  uint16_t k = keys::Letter('T');
  fController->FormKeyUp(k, 0);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_TextToolStarted);
  // FormKeyPress takes the character by reference and may zero it, so it is set again before the
  // second try.
  c = U'x';
  fController->FormKeyPress(c);
  EXPECT_EQ(fController->SmartText().GetText(), "xb");  // typed before the current item
  Key(keys::Esc);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
  // Typing a lower-case t chooses the text tool.
  c = U't';
  // A character event is enough to choose the tool, without a key-down before it.
  fController->FormKeyPress(c);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_TextToolStart);
  EXPECT_GE(fWindow.Count("DoResetToolBar"), 2);
}

// AutoCenterAndZoomGlyph tells which view is showing. Z leaves the whole glyph for the selection
// and clears the flag; the next Z returns to the glyph and sets it again.
TEST_F(ControllerKeys, ZAlternatesBetweenGlyphAndSelection) {
  fController->CenterAndZoomGlyph();
  ASSERT_TRUE(fController->AutoCenterAndZoomGlyph);
  SelectTwoPoints();
  // Taken after the glyph was centred, so the second Z must bring back this very value.
  const double glyphZoom = fWindow.Zoom;
  Key(keys::Letter('Z'));
  EXPECT_FALSE(fController->AutoCenterAndZoomGlyph);
  EXPECT_NE(fWindow.Zoom, glyphZoom);
  Key(keys::Letter('Z'));
  EXPECT_TRUE(fController->AutoCenterAndZoomGlyph);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, glyphZoom);
}

// Space starts the hand only from GM_None. With the knife chosen it leaves the mode alone.
TEST_F(ControllerKeys, SpacePansOnlyWhenIdle) {
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  Key(keys::Space, 0, true);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_KnifeStart);
  // Releases Space while the knife is still chosen, so that the presses after the reset start from
  // a key that is up.
  Key(keys::Space);
  fController->ResetMode();
  Key(keys::Space, 0, true);
  // The repeat must keep the hand mode and not switch it off again.
  Key(keys::Space, 0, true);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_HandStart);
  EXPECT_EQ(fWindow.Cursor, crHandPoint);
  uint16_t k = keys::Space;
  // Letting go of Space ends the panning and restores both the idle mode and the default cursor.
  fController->FormKeyUp(k, 0);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
  EXPECT_EQ(fWindow.Cursor, crDefault);
}

// Unlike plain Space, Ctrl+Space may interrupt a chosen tool: the controller remembers the tool
// and returns to it when Space is released.
TEST_F(ControllerKeys, CtrlSpaceMarqueeZoomWithAltAndRestore) {
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  Key(keys::Space, kCtrl, true);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_MarqueeZoomStart);
  EXPECT_EQ(fController->InitialZoomMode(), TInitialZoomMode::IZM_ZoomIn);
  // Pressing Alt while Space is still held turns zooming in into zooming out, without leaving the
  // marquee mode.
  Key(keys::Alt, kCtrl | kAlt, true);
  EXPECT_EQ(fController->InitialZoomMode(), TInitialZoomMode::IZM_ZoomOut);
  uint16_t k = keys::Space;
  // The release of Space alone ends the zoom, even with Ctrl and Alt still down.
  fController->FormKeyUp(k, kCtrl | kAlt);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_KnifeStart);
  EXPECT_EQ(fController->InitialZoomMode(), TInitialZoomMode::IZM_None);
  // During a drag it does nothing.
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStarted);
  Key(keys::Space, kCtrl, true);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_KnifeStarted);
  // The flag must stay false as well; otherwise a later release of Space could restore a mode that
  // was never interrupted.
  EXPECT_FALSE(fController->TemporaryMarqueeZoom());
}

// Guidelines belong to the project and not to the glyph, so G changes the project's lines and its
// dirty flag, and no glyph command is recorded.
TEST_F(ControllerKeys, GuidelinesFromTheSelectionMarkTheProjectChanged) {
  TGuideLineSettings& g = fDocument->Project().GuideLines();
  SelectTwoPoints();  // (100, 0) and (300, 200): a diagonal
  // Shows that selecting points does not mark the project, so the later true is the work of G.
  EXPECT_FALSE(fDocument->Project().IsDirty());
  Key(keys::Letter('G'));
  // The points differ in both x and y, so the line through them is neither vertical nor
  // horizontal.
  EXPECT_EQ(g.GuidelinesDiagonal().Count(), 1);
  EXPECT_TRUE(fDocument->Project().IsDirty());
  EXPECT_EQ(fFrame.UpdateAll, 1);
  // Element mode: the box edges; existing lines are not doubled.
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Layer().GetSelection().AddElementSelection(0);
  Key(keys::Letter('G'));
  // The box has two vertical edges, x = 100 and x = 300, and two horizontal ones, y = 0 and y =
  // 200. The second press finds all four present, so the counts stay at 2 and 2.
  Key(keys::Letter('G'));
  EXPECT_EQ(g.GuidelinesVertical().Count(), 2);
  EXPECT_EQ(g.GuidelinesHorizontal().Count(), 2);
  EXPECT_TRUE(fCommands->Calls.empty());
}

TEST_F(ControllerKeys, QtKeyEventsMapToTheKeyCodes) {
  struct Row {
    int QtKey;
    Qt::KeyboardModifiers Mods;
    QString Text;
    uint16_t Key;
    char32_t Char;
  };
  // The keypad modifier separates keypad 5 from the 5 of the main row. With Ctrl or Alt the event
  // has no text, so the code comes from the Qt key and the character is 0.
  const Row rows[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 'A', U'a'},
      {Qt::Key_5, Qt::KeypadModifier, "5", keys::Numpad0 + 5, U'5'},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", keys::NumpadPlus, U'+'},
      {Qt::Key_Slash, Qt::NoModifier, "/", keys::Slash, U'/'},
      // A layout whose ';' sits elsewhere: the printed sign decides.
      {Qt::Key_Odiaeresis, Qt::NoModifier, ";", keys::Semicolon, U';'},
      {Qt::Key_BracketLeft, Qt::ControlModifier, "", keys::BracketLeft, 0},
      {Qt::Key_Left, Qt::AltModifier, "", keys::Left, 0},
  };
  for (const Row& r : rows) {
    QKeyEvent e(QEvent::KeyPress, r.QtKey, r.Mods, r.Text);
    const TKeyInput in = KeyInputOf(e);
    EXPECT_EQ(in.Key, r.Key) << r.Text.toStdString();
    EXPECT_EQ(in.KeyChar, r.Char) << r.Text.toStdString();
  }
  QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  TKeyInput in = KeyInputOf(altLeft);
  EXPECT_EQ(in.Shift, kAlt);
  // Through the controller: Ctrl+] from a Qt event goes to the next glyph.
  fController->SetGetNextGlyph([](void*, int aIndex, int& aNew) { aNew = aIndex + 1; });
  QKeyEvent ctrlBracket(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier);
  in = KeyInputOf(ctrlBracket);
  fController->FormKeyDown(in.Key, in.Shift);
  // The controller zeroes a key it has handled, which is how the caller can tell that it was used.
  EXPECT_EQ(in.Key, 0);
  EXPECT_EQ(fController->GlyphContainer(), Glyph("empty"));
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

// An arrow nudge through the document's action road: one undo step, and
// undo puts the point back.
TEST_F(ControllerKeys, ArrowNudgeIsOneUndoStep) {
  // Makes the recorder carry out the moves as well; by recording alone the point would stay at 100
  // and there would be nothing to undo.
  fCommands->ApplyMoves = true;
  SelectTwoPoints();
  TqmcUndoRedoRepeatStreamer& undo = fDocument->UndoRedoRepeat();
  // The count is compared with this starting value, so undo steps left by the setup do not matter.
  const int32_t before = undo.UndoCount();
  // Walks down from the layer on each call and keeps no pointer to the point, since an undo may
  // rebuild the outline.
  auto pointX = [&] { return Layer().Outline().Elements().Items(0)->AsPath()->Contour().Items(0)->Coordinate.X; };
  fWindow.Log.clear();
  Key(keys::Right, kShift);
  EXPECT_EQ(undo.UndoCount(), before + 1);
  EXPECT_NE(undo.GetCurrentUndoName().find("Move Points"), std::string::npos) << undo.GetCurrentUndoName();
  // Shift moves by 100, so x goes from 100 to 200.
  EXPECT_EQ(pointX(), 200);
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 1);  // the change reaches the window once
  fDocument->PerformUndo(1);
  EXPECT_EQ(undo.UndoCount(), before);
  EXPECT_EQ(pointX(), 100);
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

// Tab, Shift+Tab, Q and W step through the elements or the points of a
// contour, wrapping at the ends; with Shift, Q and W add to the selection.
TEST_F(ControllerKeys, SteppingThroughElementsAndPoints) {
  // The glyph gets a box as element 0 and the triangle below as element 1. Two elements and three
  // points give different wrap-around places for the two kinds.
  TGlyphContainer* two = AddGlyph("two", -1, 700, 100, 0, 300, 200);
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(400, 0, true);
  c->AddNewPointDouble(500, 200, true);
  c->AddNewPointDouble(600, 0, true);
  c->SetClosed(true);
  // The outline takes ownership here, so c must not be used afterwards.
  two->MainOutline()->Elements().AddPath(std::move(c));
  fController->SetGlyphContainer(two);
  using S = TElementSelectionMode;
  struct Row {
    S Kind;
    std::vector<int32_t> Before;  // element indexes, or point indexes of contour 1
    uint16_t Key;
    TShiftState Shift;
    std::vector<int32_t> After;
  };
  // Shift means two things: with Tab it reverses the direction, with Q and W it keeps the old
  // selection and adds the neighbour. Going back from index 0 wraps to the last one, which is 1
  // for the elements and 2 for the points.
  const Row rows[] = {
      {S::smElement, {}, keys::Tab, 0, {0}},
      {S::smElement, {0}, keys::Tab, 0, {1}},
      {S::smElement, {1}, keys::Tab, 0, {0}},  // wraps
      {S::smElement, {0}, keys::Tab, kShift, {1}},
      {S::smElement, {1}, keys::Letter('Q'), 0, {0}},
      {S::smElement, {0}, keys::Letter('W'), 0, {1}},
      {S::smElement, {0}, keys::Letter('W'), kShift, {0, 1}},
      {S::smPoint, {0}, keys::Tab, 0, {1}},
      {S::smPoint, {2}, keys::Tab, 0, {0}},  // wraps inside the contour
      {S::smPoint, {0}, keys::Tab, kShift, {2}},
      {S::smPoint, {1}, keys::Letter('Q'), 0, {0}},
      {S::smPoint, {1}, keys::Letter('W'), 0, {2}},
      {S::smPoint, {1}, keys::Letter('Q'), kShift, {0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.Key) + (r.Shift ? " shifted" : "") + " from " +
                 (r.Before.empty() ? "nothing" : std::to_string(r.Before[0])));
    fController->SetSelectionMode(r.Kind);
    TGlyphLayerSelection& sel = Layer().GetSelection();
    sel.Clear();
    for (int32_t i : r.Before)
      r.Kind == S::smElement ? sel.AddElementSelection(i) : sel.AddPointSelection(1, i);
    // Starts from the other handle mode, so that the check for csmResize below proves that the
    // step itself set it.
    if (r.Kind == S::smElement) fController->SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
    Key(r.Key, r.Shift);
    if (r.Kind == S::smElement) {
      // An equal count together with every expected index being present means the selection is
      // exactly the expected set.
      ASSERT_EQ(sel.ElementSelection().Count(), static_cast<int32_t>(r.After.size()));
      for (int32_t i : r.After) EXPECT_TRUE(sel.ElementSelectionExists(i)) << i;
      EXPECT_EQ(fController->ContourSelectionMode(), TContourSelectionMode::csmResize);
    } else {
      ASSERT_EQ(sel.PointSelection().Count(), static_cast<int32_t>(r.After.size()));
      for (int32_t i : r.After) EXPECT_TRUE(sel.PointSelectionExists(1, i)) << i;
    }
  }
  // Q held steps once; its release re-arms it. Tab repeats.
  fController->SetSelectionMode(S::smPoint);
  Layer().GetSelection().Clear();
  Layer().GetSelection().AddPointSelection(1, 2);
  // From point 2, the first key-down steps to 1 and the repeat does nothing.
  Key(keys::Letter('Q'), 0, true);
  Key(keys::Letter('Q'), 0, true);
  EXPECT_TRUE(Layer().GetSelection().PointSelectionExists(1, 1));
  Key(keys::Letter('Q'));
  Key(keys::Letter('Q'));
  EXPECT_TRUE(Layer().GetSelection().PointSelectionExists(1, 0));  // the held press ran, the next one too
  // Tab is not blocked while held, so two key-downs step twice, from 0 to 1 to 2.
  Key(keys::Tab, 0, true);
  Key(keys::Tab, 0, true);
  EXPECT_TRUE(Layer().GetSelection().PointSelectionExists(1, 2));
  // Colour kinds do not step; no command runs.
  fController->SetSelectionMode(S::smColorCOLR);
  Key(keys::Tab);
  EXPECT_TRUE(fCommands->Calls.empty());
}

// The pen's keys: Enter adds the contour as one command, a contour too
// small to close is dropped; Escape leaves without adding.
TEST_F(ControllerKeys, PenEnterAndEscape) {
  struct Row {
    std::vector<TPoint> Clicks;  // canvas pixels
    uint16_t Key;
    size_t Added;
  };
  const Row rows[] = {
      {{{500, 700}, {600, 700}, {550, 600}}, keys::Enter, 1},
      {{{500, 700}, {600, 700}}, keys::Enter, 0},  // two points make no closed contour
      {{{500, 700}, {600, 700}, {550, 600}}, keys::Esc, 0},
  };
  for (const Row& r : rows) {
    fCommands->Calls.clear();
    // Starts a new contour for each row, so points from the row before cannot count towards this
    // one.
    fController->NewUserDefinedContour();
    for (const TPoint& p : r.Clicks) {
      // The press carries the left button's bit in the shift state and the release does not,
      // because the button is then up.
      fController->MouseDown(TMouseButton::mbLeft, ShiftBit(TShiftStateItem::ssLeft), p.X, p.Y);
      fController->MouseUp(TMouseButton::mbLeft, 0, p.X, p.Y);
    }
    // Each click must have added one point before the key is sent, otherwise a count of 0 commands
    // could come from missed clicks.
    EXPECT_EQ(fController->NewTrueTypeContour().Count(), static_cast<int32_t>(r.Clicks.size()));
    Key(r.Key);
    EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
    EXPECT_EQ(fCommands->Calls.size(), r.Added);
    if (r.Added) {
      EXPECT_EQ(fCommands->Names()[0], "ActionOutlineAddContours");
      // A committed contour is handed over and the pen's own contour is emptied.
      EXPECT_EQ(fController->NewTrueTypeContour().Count(), 0);
    }
  }
}

}  // namespace
}  // namespace vc::testing
