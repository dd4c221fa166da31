// Mode switch, selection kind, text tool and status texts of the glyph
// editor controller.

#include <QTimer>

#include <exception>

#include "document/glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "fontdata/smart_text.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/layer_instance.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Degrees per radian (180 divided by pi). The transform records hold their angles in radians,
// while the status texts print degrees.
constexpr double kRadToDeg = 57.29577951308232;

// An angle in degrees brought into (-180, 180].
double FoldDegrees(double aDegrees) {
  // One turn is added or taken off at most once, so the result lies in range only for input above
  // -540 and up to 540. For example 270 becomes -90, and -180 becomes 180 because the lower bound
  // is excluded.
  if (aDegrees <= -180) aDegrees += 360;
  if (aDegrees > 180) aDegrees -= 360;
  return aDegrees;
}
// Converts first and folds afterwards: 3.5 radians are about 200.54 degrees and come out as about
// -159.46.
double FoldedDegrees(double aRadians) { return FoldDegrees(aRadians * kRadToDeg); }

// Lists the running guideline drags only, not their Start modes. SetGlyphMode resets the guideline
// indexes when it leaves one of these, so an index found at the press survives the step from Start
// to Started. A new guideline drag mode has to be added here to get the same reset.
bool IsGuidelineDrag(TGlyphMode aMode) {
  switch (aMode) {
    case TGlyphMode::GM_MoveGuidelineDiagonalStarted:
    case TGlyphMode::GM_MoveGuidelineDiagonalAngleStarted:
    case TGlyphMode::GM_GuidelineHorizontalStarted:
    case TGlyphMode::GM_MoveGuidelineHorizontalStarted:
    case TGlyphMode::GM_GuidelineVerticalStarted:
    case TGlyphMode::GM_MoveGuidelineVerticalStarted:
      return true;
    default:
      return false;
  }
}

// The three modes form one sketching session. SetGlyphMode commits the sketch only when it goes
// from a mode inside this group to one outside it, so a change from one of the three to another
// keeps the strokes pending.
bool IsFreeDrawMode(TGlyphMode aMode) {
  return aMode == TGlyphMode::GM_FreeDrawStart || aMode == TGlyphMode::GM_FreeDrawStarted ||
         aMode == TGlyphMode::GM_FreeDrawRestart;
}

}  // namespace

// Every mode change goes through here, because the work of leaving the old mode and entering the
// new one hangs on the comparison of both. Setting the current mode again skips that work, with
// one exception: a repeated GM_None clears the selection. Leaving the knife for GM_None keeps the
// selection, a second GM_None clears it, and a third does nothing.
void TControllerGlyph::SetGlyphMode(TGlyphMode aValue) {
  const TGlyphMode old = fGlyphMode;
  if (aValue == old && old == TGlyphMode::GM_None) {
    if (ValidGlyph() && fNoneCount == 0) {
      // Set before the selection is touched, so a nested call with GM_None returns at once instead
      // of clearing again.
      fNoneCount = 1;
      TFontUpdate update(*this);
      if (TBaseGlyphLayer* layer = ActiveLayer()) layer->GetSelection().Clear();
    }
    return;
  }
  // Any call that is not a repeated GM_None re-arms the clearing, so the first repeat after a real
  // mode change works again.
  fNoneCount = 0;
  if (aValue != old) {
    if (aValue != TGlyphMode::GM_DUMMY) TExceptionHandler::StoreTrail("Mode", GlyphModeName(aValue), "");
    TFontUpdate update(*this);
    // The paint bucket starts without selected colour glyphs; the rest of the selection is left
    // alone.
    if (aValue == TGlyphMode::GM_PaintBucket) {
      if (TBaseGlyphLayer* layer = ActiveLayer()) layer->GetSelection().ClearColorGlyphSelection();
    }
    // The timer must stop here, since the blink tick itself does not look at the mode. The text
    // selection is collapsed before the cursor is followed.
    if (old == TGlyphMode::GM_TextToolStarted) {
      tmrBlinkingCaret->stop();
      fSmartText->SetSelCount(0);
      // Assigned early so that FollowTextCursor and RefreshGlyph already run under the new mode.
      // The common assignment further down then stores the same value again.
      fGlyphMode = aValue;
      FollowTextCursor();
      RefreshGlyph();
    }
    if (IsGuidelineDrag(old)) {
      TheHorizontalGuidelineIndex = -1;
      TheVerticalGuidelineIndex = -1;
      TheDiagonalGuidelineIndex = -1;
    }
    // A sketch commit that raises still ends the switch (the window hears
    // of the new mode); its error follows afterwards.
    std::exception_ptr commitError;
    // The new mode is in place before CommitFreeDraw runs, so code called by the commit sees the
    // mode being entered, not the sketch that is ending.
    if (IsFreeDrawMode(old)) {
      fGlyphMode = aValue;
      if (!IsFreeDrawMode(aValue)) {
        try {
          CommitFreeDraw();
        } catch (...) {
          commitError = std::current_exception();
        }
      }
      RefreshGlyph();
    }
    fGlyphMode = aValue;
    // The caret starts in its visible phase, so the user sees it at once and not only after the
    // first timer interval.
    if (aValue == TGlyphMode::GM_TextToolStarted) {
      UpdateCurrentOffsetUnits();
      fCaretVisible = true;
      tmrBlinkingCaret->start();
      RefreshGlyph();
    } else if (aValue == TGlyphMode::GM_FreeDrawStart || aValue == TGlyphMode::GM_MeasureStart) {
      RefreshGlyph();
    }
    // Listeners are told last, when fGlyphMode and the caret, guideline and sketch state already
    // match the new mode.
    if (fControllerGlyphActions) fControllerGlyphActions->GlyphModeChanged(old, aValue);
    if (commitError) std::rethrow_exception(commitError);
  }
  // Stands outside the comparison above, so it also repaints when GM_HandStart is set again. The
  // repaint is needed because HandPainterState turns fShowAll off in the hand modes, which changes
  // what the canvas shows.
  if (old == TGlyphMode::GM_HandStart || aValue == TGlyphMode::GM_HandStart ||
      old == TGlyphMode::GM_UserDefinedContour)
    InvalidateCanvas();
}

// Does nothing if the layer already has this selection mode. The active tool is dropped after the
// change, but only when one is running: calling SetGlyphMode with GM_None while idle would count
// as a repeat and clear the selection.
void TControllerGlyph::SetSelectionMode(TElementSelectionMode aValue) {
  if (!ValidLayer()) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer || layer->SelectionMode() == aValue) return;
  TFontUpdate update(*this);
  layer->SetSelectionMode(aValue);
  if (fGlyphMode != TGlyphMode::GM_None) SetGlyphMode(TGlyphMode::GM_None);
}

// The object type is stored before the mode switch, so whatever reacts to the switch finds the
// right shape. If GM_NewObjectStart is already active only the type changes, which is enough to go
// from ellipse to rectangle.
void TControllerGlyph::StartNewRectangle() {
  ObjectType = TObjectType::Rectangle;
  SetGlyphMode(TGlyphMode::GM_NewObjectStart);
}

void TControllerGlyph::StartNewEllipse() {
  ObjectType = TObjectType::Ellipse;
  SetGlyphMode(TGlyphMode::GM_NewObjectStart);
}

// When the editor is already idle this also clears the selection, because SetGlyphMode treats a
// repeated GM_None that way.
void TControllerGlyph::ResetMode() {
  SetGlyphMode(TGlyphMode::GM_None);
  SetCanvasCursor(crDefault);
}

// ---------------------------------------------------------------- text tool

void TControllerGlyph::RestartCaret() {
  // Without this check, a text change made outside the text tool would start the blink timer, and
  // nothing would stop it until the tool had been entered and left.
  if (fGlyphMode != TGlyphMode::GM_TextToolStarted) return;
  // Stopping and starting begins a fresh interval, so the caret stays visible for a whole blink
  // period after each edit or cursor move.
  tmrBlinkingCaret->stop();
  tmrBlinkingCaret->start();
  fCaretVisible = true;
  InvalidateCanvas();
}

// RestartCaret returns early outside the text tool, so the repaint at the end is what shows the
// new text in the other modes.
void TControllerGlyph::TextChanged() {
  RestartCaret();
  if (fControllerGlyphActions) fControllerGlyphActions->TextToolChanged();
  InvalidateCanvas();
}

// Asks for a repaint of the caret only, not of the whole canvas. The painter gets the phase
// through HandPainterState as fCaretHide.
void TControllerGlyph::BlinkingCaretTick() {
  fCaretVisible = !fCaretVisible;
  if (fControllerGlyphActions) fControllerGlyphActions->InvalidateCaret();
}

void TControllerGlyph::AutoScrollTimerTick() {
  if (fControllerGlyphActions) fControllerGlyphActions->AutoScrollTick();
}

void TControllerGlyph::TextToolAddGlyphs() {
  if (!fLayerInstance && !fBaseLayerInstance) return;
  const std::vector<TGlyphContainer*> picked = fSelection.Commands().SelectCompositeGlyphMembers(
      *fBaseLayerInstance, TGlyphMemberFormStyle::gmfsTextTool, -1);
  // Glyphs are entered by their stable id and in the order picked; null entries are skipped.
  for (TGlyphContainer* glyph : picked)
    if (glyph) fSmartText->AddCharacter(0, glyph->StableId(), true);
}

// ---------------------------------------------------------------- status

std::string TControllerGlyph::OutlineSummary() {
  TBaseGlyphLayer* layer = ActiveLayer();
  return layer ? layer->Outline().GetStatusGlyphInfoBasic() : std::string();
}

// Returns nothing without a valid glyph, the bare name without a layer, and otherwise the name, an
// arrow and a text chosen by selection mode. The text can stay empty, for instance when a selected
// element cannot be resolved, and then the arrow ends the line.
std::string TControllerGlyph::StatusGlyphInfo() {
  if (!ValidGlyph()) return {};
  const std::string name = fGlyphContainer->Name();
  if (!ValidLayer()) return name;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return name;
  const TOutlineSelectionInfo info = layer->GetSelectionInfo();
  TGlyphLayerSelection& selection = layer->GetSelection();
  std::string text;
  const TElementSelectionMode mode = layer->SelectionMode();
  if (mode == TElementSelectionMode::smColorCOLR || mode == TElementSelectionMode::smColorSVG) {
    const TElementSelection& colour = selection.ColorGlyphSelection();
    const int32_t count = colour.Count();
    if (count == 0) {
      text = SafeFormat("%d glyphs", {layer->ColorLayerCount()});
    } else {
      text = count == 1 ? SafeFormat("Glyph [%d] selected", {colour.ElementIndex(0)})
                        : SafeFormat("%d glyphs selected", {count});
      // The position is the left and top of the box around the selected colour glyphs, rounded to
      // whole units, as in "Glyph [3] selected (120, 700)". It is left out when nothing is
      // selected.
      const TDoubleRect box = layer->SelectionBoundingBoxes().ColorGlyph();
      text += SafeFormat(" (%d, %d)", {RoundToInt(box.Left), RoundToInt(box.Top)});
    }
  } else if (mode == TElementSelectionMode::smElement) {
    if (info.NumberOfComponents == 0) {
      if (info.NumberOfConctours == 0) {
        text = OutlineSummary();
      } else if (info.NumberOfConctours == 1) {
        // With one contour and no component selected, the first entry of the element selection is
        // that contour. Items or AsPath may still give null, and then the text stays empty.
        const int32_t index = selection.ElementSelection().ElementIndex(0);
        TOutlineElement* element = layer->Outline().Elements().Items(index);
        if (TOutlinePath* path = element ? element->AsPath() : nullptr) {
          TContour& contour = path->Contour();
          const char* kind = contour.BezierCurve() == TBezierCurve::bcCubicCFF ? "Cubic" : "Quadratic";
          const char* shape = contour.Closed() ? "contour" : "open contour";
          const char* direction = "unknown";
          switch (contour.ContourDirection()) {
            case TContourDirection::cdClockwise:
              direction = "clockwise";
              break;
            case TContourDirection::cdCounterClockwise:
              direction = "counter clockwise";
              break;
            default:
              break;
          }
          // Gives for example "Cubic open contour [2] with 12 nodes and clockwise direction
          // selected".
          text = SafeFormat("%s [%d] with %d nodes and %s direction selected",
                            {std::string(kind) + " " + shape, index, contour.Count(), direction});
        }
      } else {
        text = SafeFormat("%d contours selected", {info.NumberOfConctours});
      }
    } else if (info.NumberOfConctours > 0) {
      text = SafeFormat("%d components and %d contours selected", {info.NumberOfComponents, info.NumberOfConctours});
    } else if (info.NumberOfComponents == 1) {
      int32_t index = -1;
      const TElementSelection& elements = selection.ElementSelection();
      // Looks for the first selected element that really is a component, passing over null
      // elements and other kinds. The index stays -1 if there is none.
      for (int32_t i = 0; i < elements.Count() && index < 0; ++i) {
        TOutlineElement* element = layer->Outline().Elements().Items(elements.ElementIndex(i));
        if (element && element->AsComponent()) index = elements.ElementIndex(i);
      }
      if (index >= 0) {
        // The loop has already seen AsComponent succeed for this index, so the result is used
        // without another check.
        TOutlineComponent* component = layer->Outline().Elements().Items(index)->AsComponent();
        text = SafeFormat("Selected component [%d] --> %s", {index, component->Component().Info()});
      }
    } else {
      text = SafeFormat("%d components selected", {info.NumberOfComponents});
    }
  } else if (mode == TElementSelectionMode::smPoint) {
    // With no point selected, or with an empty point text, the summary of the whole outline stands
    // in.
    text = info.NumberOfPoints > 0 ? layer->GetStatusGlyphInfoPoints() : OutlineSummary();
    if (text.empty()) text = OutlineSummary();
  }
  return name + " -->      " + text;
}

// aHint gets the cursor position in every case, even when the result is false. False means that
// aHintInfo has nothing to show: there is no valid glyph, or the mode reports through another
// channel, as UpdateMeasureInfo does for measuring and DragMove for turning a diagonal guideline.
bool TControllerGlyph::GetStatus(std::string& aHint, std::string& aHintInfo) {
  aHint = SafeFormat("(%.0f,%.0f)", {CursorPositionInUnits.X, CursorPositionInUnits.Y});
  aHintInfo.clear();
  if (!ValidGlyph()) return false;
  bool result = true;
  try {
    switch (fGlyphMode) {
      case TGlyphMode::GM_MeasureStarted:
      case TGlyphMode::GM_MoveGuidelineDiagonalAngleStarted:
        result = false;
        break;
      case TGlyphMode::GM_ContourWorkingPointStarted:
        if (ContourSelectionMode() == TContourSelectionMode::csmResize) {
          // The scales are factors, so 1.25 is shown as 125.00%.
          aHintInfo = SafeFormat("Resizing: H:%.2f%% V:%.2f%%",
                                 {fTransform.fResizeRecord.ScaleX * 100, fTransform.fResizeRecord.ScaleY * 100});
        } else {
          switch (fTransform.fActiveWorkingPoint) {
            case TWorkingPoint::wpTop:
            case TWorkingPoint::wpBottom:
              aHintInfo = SafeFormat("Horizontal skew: %.2f degrees", {FoldedDegrees(fTransform.fSkewRecord.AngleX)});
              break;
            case TWorkingPoint::wpRight:
            case TWorkingPoint::wpLeft:
              aHintInfo = SafeFormat("Vertical skew: %.2f degrees", {FoldedDegrees(fTransform.fSkewRecord.AngleY)});
              break;
            default:
              aHintInfo = SafeFormat("Rotating: %.2f degrees", {FoldedDegrees(fTransform.fRotateRecord.TheAngle)});
              break;
          }
        }
        break;
      case TGlyphMode::GM_MoveBearingLeftStarted:
      case TGlyphMode::GM_MoveBearingRightStarted:
      case TGlyphMode::GM_MoveBearingTopStarted:
      case TGlyphMode::GM_MoveBearingBottomStarted:
      case TGlyphMode::GM_MovePointsStarted:
      case TGlyphMode::GM_MoveElementsStarted:
      case TGlyphMode::GM_MoveGuidelineDiagonalStarted:
      case TGlyphMode::GM_MoveGuidelineHorizontalStarted:
      case TGlyphMode::GM_MoveGuidelineVerticalStarted:
      case TGlyphMode::GM_MoveAnchorStarted: {
        // The start point is kept in canvas pixels and converted on each call, so the difference
        // is in font units. A start at (100,200) with the cursor at (130,180) reads "Move
        // (30,-20)".
        const TCoordinatePoint start = CanvasToUnitsCP(fTransform.StartPointObsolete);
        aHintInfo = SafeFormat("Move (%.0f,%.0f)",
                               {CursorPositionInUnits.X - start.X, CursorPositionInUnits.Y - start.Y});
        break;
      }
      case TGlyphMode::GM_KnifeStarted: {
        const TDragData& d = *fDragData;
        // The angle is folded here, so a cut at 270 degrees reads -90, whereas UpdateMeasureInfo
        // prints the angle as the drag data gives it.
        aHintInfo = SafeFormat("(%.0f,%.0f) - (%.0f,%.0f) length %1.3f angle %1.3f degrees",
                               {d.PointStartUnits().X, d.PointStartUnits().Y, d.PointEndUnits().X, d.PointEndUnits().Y,
                                d.LenghtUnits(), FoldDegrees(d.AngleDegrees())});
        break;
      }
      default:
        aHintInfo = StatusGlyphInfo();
        break;
    }
  } catch (...) {
    // A status line is informative only: what was built so far stays.
  }
  return result;
}

// Any mode other than a running measurement writes dashes, so old figures do not stay on display
// once this is called after the drag.
void TControllerGlyph::UpdateMeasureInfo() {
  if (!fControllerGlyphActions) return;
  if (fGlyphMode == TGlyphMode::GM_MeasureStarted) {
    const TDragData& d = *fDragData;
    fControllerGlyphActions->SetMeasureInfo(
        SafeFormat("(%.0f, %.0f)", {d.PointStartUnits().X, d.PointStartUnits().Y}),
        SafeFormat("(%.0f, %.0f)", {d.WidthUnits(), d.HeightUnits()}), SafeFormat("%1.2f", {d.LenghtUnits()}),
        SafeFormat("%1.2f", {d.AngleDegrees()}));
  } else {
    fControllerGlyphActions->SetMeasureInfo("-", "-", "-", "-");
  }
}

}  // namespace vc
