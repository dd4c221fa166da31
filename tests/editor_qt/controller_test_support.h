/*
 * Lets a test drive the real controller with mouse and key input and then read what came out as
 * plain text. The controller turns canvas pixels into font units through the window's conversions,
 * and its edits reach the recording commands, which the selection helper is given along with the
 * document. By default a recorded command leaves the outlines as they were, so a test checks the
 * request and not its effect. Selection is different: it lives in the document that the commands
 * and the helper share. Logs grow until a test clears them.
 */
#pragma once
// Fixtures of the glyph editor controller tests: a glyph window and a font
// frame that record what the controller asks of them, document commands
// that record each call together with the document's selection at that
// moment, and a document with a small box font.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"

namespace vc::testing {

// The window's conversions (canvas = (units - scroll) * zoom, y flipped)
// and a log of the other calls.
class TRecordingWindow : public IControllerGlyphActions {
public:
  int32_t GetCanvasWidth() const override { return Width; }
  int32_t GetCanvasHeight() const override { return Height; }
  // Multiplies before dividing, in whole numbers, so a fraction is cut off: at 96 PPI a value
  // comes back unchanged, while at 144 PPI a 5 becomes 720 / 96 = 7.
  int32_t ScaleToPPI(int32_t aValue) const override { return aValue * PPI / 96; }
  TPointF CanvasPointToUnits(const TPointF& aPoint) const override {
    return {CanvasXToUnits(aPoint.X), CanvasYToUnits(aPoint.Y)};
  }
  float CanvasXToUnits(float aX) const override { return static_cast<float>(aX / Zoom + ScrollX); }
  // Undoes UnitsYToCanvas. With zoom 1 and ScrollY -800, canvas 700 gives -700 + 800 = 100 units.
  // The division means Zoom must not be zero. The sum is done in double, and just the result is
  // rounded to float.
  float CanvasYToUnits(float aY) const override { return static_cast<float>(-aY / Zoom - ScrollY); }
  float UnitsXToCanvas(float aX) const override { return static_cast<float>((aX - ScrollX) * Zoom); }
  // The scroll is added here but subtracted for x, because ScrollY holds the negated height of the
  // canvas's top edge. With ScrollY -800 and zoom 1, y = 0 lands on canvas 800 and y = 800 on
  // canvas 0. Change this together with CanvasYToUnits, or a click no longer hits the point it was
  // aimed at.
  float UnitsYToCanvas(float aY) const override { return static_cast<float>(-(aY + ScrollY) * Zoom); }
  double GetActualZoomFactor() const override { return Zoom; }
  TCoordinatePoint GetScrollPosition() const override { return {ScrollX, ScrollY}; }

  void RefreshGlyph() override;
  // Leaves a note and paints nothing, so a test can count repaint requests without a real canvas.
  void InvalidateCanvas() override { Log.push_back("InvalidateCanvas"); }
  void InvalidateCaret() override { Log.push_back("InvalidateCaret"); }
  void UpdateStatus() override { Log.push_back("UpdateStatus"); }
  // Dropped without a log entry, so tests can't check status texts through this window.
  void SetStatusText(const std::string&, const std::string&, const std::string&) override {}
  void AutoScrollTick() override { Log.push_back("AutoScrollTick"); }
  void GlyphModeChanged(TGlyphMode, TGlyphMode aNewMode) override {
    // Logs just the new mode, by name, as in "GlyphModeChanged GM_KnifeStart". The mode that was
    // left is not kept.
    Log.push_back(std::string("GlyphModeChanged ") + GlyphModeName(aNewMode));
  }
  void SetMeasureInfo(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d) override {
    // Replaces the earlier four texts, so Measure shows the latest call alone and is empty until
    // the first one.
    Measure = {a, b, c, d};
  }
  void FreeDrawGlobalInc() override { Log.push_back("FreeDrawGlobalInc"); }
  void FreeDrawGlobalDec() override { Log.push_back("FreeDrawGlobalDec"); }
  void TextToolChanged() override { Log.push_back("TextToolChanged"); }
  void DoResetToolBar() override { Log.push_back("DoResetToolBar"); }
  void UpdateCaption() override { Log.push_back("UpdateCaption"); }
  // Logs "EditGuideline" and the guideline's text ("Horizontal: Y = 100");
  // cancels.
  TGuideline* EditGuideline(TGuideLineSettings&, TGuideline* aGuideline) override;
  // The point is ignored: the zoom goes straight to SetActualZoomFactor, and a test can't see from
  // here which point was asked for.
  void ZoomAtPoint(double aZoom, const TPointF&) override { SetActualZoomFactor(aZoom, true); }
  void SetActualZoomFactor(double aValue, bool aStop) override;
  void CenterCoordinate(const TPointF& aPointUnits) override;
  // Really moves the view and logs nothing. After ScrollByUnits(0, 100) from the default, ScrollY
  // is -700 and y = 0 lands on canvas 700 instead of 800, so canvas points worked out earlier no
  // longer fit.
  void ScrollByUnits(float aDX, float aDY) override {
    ScrollX += aDX;
    ScrollY += aDY;
  }
  // Unlike ScrollByUnits this is only logged; the scroll position and the conversions stay as they
  // were.
  void ScrollByPixels(int32_t aDX, int32_t aDY) override {
    Log.push_back("ScrollByPixels " + std::to_string(aDX) + " " + std::to_string(aDY));
  }
  // Keeps the last cursor alone and drops the flag, so compare Cursor right after the action under
  // test.
  void SetCanvasCursor(TCursor aCursor, bool) override { Cursor = aCursor; }
  // No mouse move is sent back to the controller from here; a test that needs one has to send it
  // itself.
  void RepeatMousePosition() override { Log.push_back("RepeatMousePosition"); }
  int32_t GetSelectedPaletteIndex() override { return 0; }
  void GuidelinesChanged() override { Log.push_back("GuidelinesChanged"); }

  // The context panel's calls go to Context as text ("ShowContextInfo 1",
  // "Decoration name 0 1.5 0.8 2 0 3", "Smart 1", "Anchor top base 250 700",
  // "Stroke 0 2", "HideContextInfo").
  void ShowContextInfo(uint8_t aKind) override;
  void HideContextInfo() override;
  void ShowDecorationInfo(const std::string& aName, TPathDecorationType aType, double aScaleX, double aScaleY,
                          int32_t aAlign, int32_t aContourIndex, int32_t aNodeIndex) override;
  void ShowSmartInfo(TCompositeMember* aMember, int32_t aElementIndex) override;
  void ShowAnchorInfo(const std::string& aName, bool aIsMark, int32_t aX, int32_t aY) override;
  void ShowStrokeInfo(const std::vector<int32_t>& aIndices) override;
  std::vector<std::string> Context;
  TCompositeMember* ContextMember = nullptr;


  // How often aEntry was logged.
  int Count(const std::string& aEntry) const;

  // Not owned: a plain pointer that starts as null.
  TControllerGlyph* Controller = nullptr;
  // Entries in call order, including those made while a test sets things up. Clear it just before
  // the action of interest when counting with Count.
  std::vector<std::string> Log;
  std::vector<std::string> Measure;
  TCursor Cursor = crDefault;
  // One pixel a unit by default. Together with the scroll and size below, the canvas then shows x
  // from 0 to 1000 and y from 0 at the bottom edge to 800 at the top, so a test can work out
  // pixels in its head: the point (200, 500) is at pixel (200, 300).
  double Zoom = 1;
  double ScrollX = 0;
  double ScrollY = -800;
  int32_t Width = 1000;
  int32_t Height = 800;
  int32_t PPI = 96;
};

// Counts two of the calls; the other two answer with fixed defaults and leave no trace.
class TRecordingFontFrame : public IControllerFontActions {
public:
  void UpdateAllGlyphForms() override { ++UpdateAll; }
  TScriptLanguageInfo GetScriptLanguageInfo() override { return {}; }
  int32_t AlternateIndex() override { return 0; }
  void ToggleShowBackgroundNodes() override { ++ToggleBackgroundNodes; }
  int UpdateAll = 0;
  int ToggleBackgroundNodes = 0;
};

// One call of a document command: its name, its arguments as text and the
// document's selected glyph indexes when it ran.
struct TCommandCall {
  std::string Name;
  // The arguments stand in one line with a space between them, and a text argument may hold spaces
  // itself, as in "Insert Contour false true 4". Compare the whole string; splitting it at spaces
  // would not give the arguments back.
  std::string Args;
  // A copy of the indexes, so a later change of the selection does not alter an earlier entry.
  std::vector<int32_t> SelectedGlyphs;
};

// Document commands that record their calls.
class TRecordingCommands : public IGlyphEditCommands {
public:
  // Keeps a reference to the document, which therefore has to outlive this object.
  explicit TRecordingCommands(TTrueTypeFontManager& aDocument) : fDocument(aDocument) {}

  void ActionOutlineAutoSideBearings() override { Record("ActionOutlineAutoSideBearings"); }
  void ActionConvertCurves(TBezierCurve a, TSelectionTarget t) override { Record("ActionConvertCurves", {E(a), E(t)}); }
  void ActionFlattenOutlines(TSelectionTarget t) override { Record("ActionFlattenOutlines", {E(t)}); }
  void ActionGlyphDecompose(TSelectionTarget t) override { Record("ActionGlyphDecompose", {E(t)}); }
  void ActionDecomposePathDecorations(TSelectionTarget t) override { Record("ActionDecomposePathDecorations", {E(t)}); }
  void ActionGlyphMakeEmpty(TSelectionTarget t) override { Record("ActionGlyphMakeEmpty", {E(t)}); }
  void ContoursOperation(TMSIOperation o, TSelectionTarget t) override { Record("ContoursOperation", {E(o), E(t)}); }
  void ActionOutlineAddContours(const std::string& a, TOutlineContours& c, bool x, bool f, TSelectionTarget t) override {
    // The contours themselves are not part of the text. "Insert Contour false true 4" is the
    // title, the two flags and the number of the selection target.
    Record("ActionOutlineAddContours", {a, B(x), B(f), E(t)});
    // Only the extent is kept, as text. Entry k belongs to the k-th call of this command, not to
    // Calls[k], and clearing Calls leaves the boxes in place, so after a clear the two lists start
    // at different points.
    AddedBoxes.push_back(BoxOf(c));
  }
  void AddContoursToGlyphEx(TGlyphLayerNew*, const std::string& a) override { Record("AddContoursToGlyphEx", {a}); }
  void ActionOutlineAddToBackground(TSelectionTarget t) override { Record("ActionOutlineAddToBackground", {E(t)}); }
  void ActionOutlineClearBackground(TSelectionTarget t) override { Record("ActionOutlineClearBackground", {E(t)}); }
  void ActionOutlineSetAsBackground(TSelectionTarget t) override { Record("ActionOutlineSetAsBackground", {E(t)}); }
  void ActionOutlineSwapWithBackground(TSelectionTarget t) override {
    Record("ActionOutlineSwapWithBackground", {E(t)});
  }
  void ActionOutlineToggleMask(TSelectionTarget t) override { Record("ActionOutlineToggleMask", {E(t)}); }
  void ActionOutlineToggleStroke(TSelectionTarget t) override { Record("ActionOutlineToggleStroke", {E(t)}); }
  void PasteSelectedContoursToGlyphLayer(TSelectionTarget t) override {
    Record("PasteSelectedContoursToGlyphLayer", {E(t)});
  }
  void CopySelectedContours() override { Record("CopySelectedContours"); }
  void CutSelectedContours() override { Record("CutSelectedContours"); }
  void ActionOutlineContoursDirection() override { Record("ActionOutlineContoursDirection"); }
  void GlyphDuplicateSelectedElements(double x, double y) override {
    Record("GlyphDuplicateSelectedElements", {D(x), D(y)});
  }
  void GlyphMoveSelectedElements(double x, double y) override;
  // The matrix is not recorded. A test can tell that a transform was asked for and under which
  // title, but not its numbers.
  void GlyphTransformSelectedElements(const std::string& a, TCM) override {
    Record("GlyphTransformSelectedElements", {a});
  }
  void DeleteSelectedElements() override { Record("DeleteSelectedElements"); }
  void ActionOutlineElementsOrder(TOrderAction a) override { Record("ActionOutlineElementsOrder", {E(a)}); }
  void ActionOutlineElementsAlign(TAlignAction a) override { Record("ActionOutlineElementsAlign", {E(a)}); }
  void ActionOutlineElementsDistribute(TDistributeAction a) override {
    Record("ActionOutlineElementsDistribute", {E(a)});
  }
  void ActionDecomposeComponents() override { Record("ActionDecomposeComponents"); }
  void ActionDecomposeMask() override { Record("ActionDecomposeMask"); }
  void ActionDecomposeStroke() override { Record("ActionDecomposeStroke"); }
  void ActionDecomposeCorner(int32_t c, int32_t n) override { Record("ActionDecomposeCorner", {I(c), I(n)}); }
  void ActionTurnIntoComponent(const std::string& a) override { Record("ActionTurnIntoComponent", {a}); }
  void JoinContours() override { Record("JoinContours"); }
  void SplitContours() override { Record("SplitContours"); }
  void SplitSelfIntersectingContours() override { Record("SplitSelfIntersectingContours"); }
  void ToggleOpenContours() override { Record("ToggleOpenContours"); }
  void OptimizeContours() override { Record("OptimizeContours"); }
  void AddOverlap() override { Record("AddOverlap"); }
  void ExtendCorner() override { Record("ExtendCorner"); }
  // The two points are written as four numbers in a row, x before y and the first point before the
  // second.
  void KnifeOperation(const TCoordinatePoint& a, const TCoordinatePoint& b) override {
    Record("KnifeOperation", {D(a.X), D(a.Y), D(b.X), D(b.Y)});
  }
  void SegmentMove(const TCoordinatePoint& a, const TCoordinatePoint& b, double m) override {
    Record("SegmentMove", {D(a.X), D(a.Y), D(b.X), D(b.Y), D(m)});
  }
  void SplitContourSegmentAtPos(const TCoordinatePoint& a, double m) override {
    Record("SplitContourSegmentAtPos", {D(a.X), D(a.Y), D(m)});
  }
  // Virtual, so a test can pass the move on to the document: the DejaVu test overrides it that way
  // to get a real undo step.
  void GlyphMoveSelectedPoints(double x, double y, TPointActions a, double m) override;
  void GlyphTransformSelectedPoints(const std::string& a, TCM) override { Record("GlyphTransformSelectedPoints", {a}); }
  void GlyphSelectedPointsChangeCurveKind(bool a) override { Record("GlyphSelectedPointsChangeCurveKind", {B(a)}); }
  void DeleteSelectedPoints(bool a) override { Record("DeleteSelectedPoints", {B(a)}); }
  void AddSelectedPoints() override { Record("AddSelectedPoints"); }
  void ActionContourBreakAtSelectedPoint() override { Record("ActionContourBreakAtSelectedPoint"); }
  void ActionOutlinePointsAlign(TAlignAction a) override { Record("ActionOutlinePointsAlign", {E(a)}); }
  void ActionOutlinePointsDistribute(TDistributeAction a) override { Record("ActionOutlinePointsDistribute", {E(a)}); }
  void ApplyPointPosition(bool ux, bool uy, bool uc, double x, double y, bool on) override {
    Record("ApplyPointPosition", {B(ux), B(uy), B(uc), D(x), D(y), B(on)});
  }
  void SetFirstPoint() override { Record("SetFirstPoint"); }
  void CompleteComposites(TCompleteCompositesAction a) override { Record("CompleteComposites", {E(a)}); }
  void CompositesAutoAttach(bool a) override { Record("CompositesAutoAttach", {B(a)}); }
  void ShowAddCompositeGlyphMember() override { Record("ShowAddCompositeGlyphMember"); }
  void ShowReplaceCompositeGlyphMember() override { Record("ShowReplaceCompositeGlyphMember"); }
  void PasteSelectedGlyphsToGlyph(bool a) override { Record("PasteSelectedGlyphsToGlyph", {B(a)}); }
  void ActionGlyphColorize() override { Record("ActionGlyphColorize"); }
  void ActionGlyphCOLRtoSVG() override { Record("ActionGlyphCOLRtoSVG"); }
  void ActionGlyphDecolorize() override { Record("ActionGlyphDecolorize"); }
  void ColorGlyphOrder(int32_t g, TOrderAction a) override { Record("ColorGlyphOrder", {I(g), E(a)}); }
  void ColorSVGLoadFromFilePerform(int32_t g, const std::string& f) override {
    Record("ColorSVGLoadFromFilePerform", {I(g), f});
  }
  void ImportGlyphColorFromClipBoard(int32_t g) override { Record("ImportGlyphColorFromClipBoard", {I(g)}); }
  void ActionLayerPropertyChange(TGlyphProperty p, const std::string& v) override {
    Record("ActionLayerPropertyChange", {E(p), v});
  }
  bool ActionOutlineImportFromFiles(const std::vector<std::string>& f, bool o, bool u) override {
    // Records how many files were given, not their paths, and then reports success whatever the
    // list holds, even when it is empty.
    Record("ActionOutlineImportFromFiles", {I(static_cast<int32_t>(f.size())), B(o), B(u)});
    return true;
  }
  void ImportGlyphOutlineFromClipBoard() override { Record("ImportGlyphOutlineFromClipBoard"); }
  void CustomFormula() override { Record("CustomFormula"); }
  void ImportImage() override { Record("ImportImage"); }
  void SaveSVG() override { Record("SaveSVG"); }
  void Transform() override { Record("Transform"); }
  std::vector<TGlyphContainer*> SelectCompositeGlyphMembers(TBaseLayerInstance&, TGlyphMemberFormStyle s,
                                                            int32_t g) override {
    Record("SelectCompositeGlyphMembers", {E(s), I(g)});
    // Hands back what the test put into Picked beforehand. Left alone it is empty, which gives the
    // caller no glyphs.
    return Picked;
  }

  // The names of the calls, in order.
  std::vector<std::string> Names() const;

  std::vector<TCommandCall> Calls;
  std::vector<TGlyphContainer*> Picked;
  // The extent of the contours each ActionOutlineAddContours was given:
  // "<left> <bottom> <width>x<height>" in font units.
  std::vector<std::string> AddedBoxes;
  // When set, point moves also run as the document's point-move action (one
  // undo step on the selected glyph's shown layer).
  bool ApplyMoves = false;

private:
  // The overrides above pass their own name by hand. Keep that text equal to the method's name
  // when renaming, since tests compare it literally.
  void Record(const std::string& aName, const std::vector<std::string>& aArgs = {});
  // Tests take the size from the text after the last space, such as "100x100", so that part must
  // stay free of spaces.
  static std::string BoxOf(const TOutlineContours& aContours);
  template <class T>
  static std::string E(T aValue) {
    // The cast is needed because std::to_string does not accept a scoped enum. Expected texts
    // therefore hold enum numbers, and reordering an enum's values changes them.
    return std::to_string(static_cast<int>(aValue));
  }
  // Words instead of 1 and 0 keep flags apart from enum numbers and indexes in Args.
  static std::string B(bool aValue) { return aValue ? "true" : "false"; }
  static std::string I(int32_t aValue) { return std::to_string(aValue); }
  static std::string D(double aValue);

  TTrueTypeFontManager& fDocument;
};

// A document whose 1000-unit font has a default master and the glyphs
// "box" (square 100..300 x 0..200, advance 400, U+0062), "empty" (advance
// 500, U+0065) and "tri" (triangle, U+0074), with a window, a font frame,
// recording commands, a painter, a selection helper and a controller that
// shows "box".
class ControllerFixture : public ::testing::Test {
protected:
  // Builds the objects the tests use, so a derived fixture calls this first and only then touches
  // the document or the controller, as ControllerTools does.
  void SetUp() override;
  void TearDown() override;
  TFontContainer& Font() { return fDocument->FontContainer(); }
  TGlyphContainer* Glyph(const std::string& aName);
  // A glyph with the box outline from (x0, y0) to (x1, y1) (none when empty).
  TGlyphContainer* AddGlyph(const std::string& aName, int32_t aCodePoint, double aWidth, double x0, double y0,
                            double x1, double y1);
  // Presses (and releases unless aHold) a key.
  void Key(uint16_t aKey, TShiftState aShift = 0, bool aHold = false);
  // Needs a controller with an active layer. It looks the layer up on each call, so after another
  // glyph is shown call it again instead of keeping the old reference.
  TBaseGlyphLayer& Layer() { return *fController->ActiveLayer(); }
  // The painter the controller paints with (default: one without a paint
  // box, which paints nothing).
  virtual std::unique_ptr<TGlyphEditPainter> MakePainter() { return std::make_unique<TGlyphEditPainter>(nullptr); }

  // Declared first because members are destroyed in reverse order: the controller goes before the
  // helper, painter, commands and window, and the document they work on goes last. Keep new
  // members that refer to the document below this line.
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  TRecordingWindow fWindow;
  TRecordingFontFrame fFrame;
  std::unique_ptr<TRecordingCommands> fCommands;
  std::unique_ptr<TGlyphEditPainter> fPainter;
  std::unique_ptr<TGlyphSelectionHelper> fHelper;
  std::unique_ptr<TControllerGlyph> fController;
};

// Imports the font file at aPath into aDocument, glyph names as stored.
void ImportFontFile(TTrueTypeFontManager& aDocument, const std::string& aPath);

// A document with a font imported from a file and a controller on it (no
// glyph shown yet).
struct TControllerOnFont {
  explicit TControllerOnFont(const std::string& aPath);
  ~TControllerOnFont();
  TTrueTypeFontManager Document;
  TRecordingWindow Window;
  TRecordingFontFrame Frame;
  // Initialised in declaration order: Commands binds to Document, and Helper below binds to both,
  // so these lines must not be reordered.
  TRecordingCommands Commands{Document};
  TGlyphEditPainter Painter{nullptr};
  TGlyphSelectionHelper Helper{Document, Commands};
  // The last member and so the first one destroyed, while the window, frame, painter, helper and
  // document still exist.
  std::unique_ptr<TControllerGlyph> Controller;
};

// Single bits, so they can be joined with | to each other or to a held mouse button and passed as
// one shift state.
constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kAlt = ShiftBit(TShiftStateItem::ssAlt);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

}  // namespace vc::testing
