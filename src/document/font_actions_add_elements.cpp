// Adding elements to layers, pasting element lists, and fitting outside
// artwork to the font.

#include "document/font_actions_add_elements.h"

#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The project form the element records of an undo record are read in.
constexpr uint32_t kElementRecordVersion = 27;

// The stored fit of outside artwork, or the fit a reset starts from.
constexpr double kResetPixelsPerEm = 512;
// The artwork point (100, 600) lands on the font's origin when the reset fit is used without
// measuring the artwork.
constexpr double kResetOriginX = 100;
constexpr double kResetOriginY = 600;

}  // namespace

// ---- TActionOutlineBase::ExchangeTransform ---------------------------------

void TActionOutlineBase::ExchangeTransform(TOutlineContours& aContours) {
  // Without attached settings the call works on this local copy, so the fit it computes is gone
  // when the method returns.
  TAppSettings defaults;
  TAppSettings& settings = fExchangeSettings ? *fExchangeSettings : defaults;
  const double unitsPerEm = fFontContainer->GlobalMetrics().fUnitsPerEm;
  // A stored value that cannot divide gives infinite coordinates: it is
  // fitted anew instead.
  const bool usable = std::isfinite(settings.VectorImageEPSPixelsPerEm) && settings.VectorImageEPSPixelsPerEm > 0 &&
                      std::isfinite(settings.VectorImageEPSOriginX) && std::isfinite(settings.VectorImageEPSOriginY);
  // Sends unusable values through the reset branch, which overwrites them, so the next call finds
  // finite numbers.
  if (!usable) settings.VectorImageEPSReset = true;
  // With 1000 units per em and 500 stored pixels per em the scale is 2.
  double scale = usable ? unitsPerEm / settings.VectorImageEPSPixelsPerEm : unitsPerEm / kResetPixelsPerEm;
  if (settings.VectorImageEPSReset) {
    // The reset is used up by one call. Later artwork then gets the same scale and origin, so
    // pieces fitted one after another keep their relative size and position.
    settings.VectorImageEPSReset = false;
    settings.VectorImageEPSPixelsPerEm = kResetPixelsPerEm;
    settings.VectorImageEPSOriginX = kResetOriginX;
    settings.VectorImageEPSOriginY = kResetOriginY;
    if (!usable) scale = unitsPerEm / kResetPixelsPerEm;
    const TDoubleRect box = aContours.CalculateContourVisualBoundings();
    // Artwork less than one unit high is not measured against the capital height, which also keeps
    // the division below away from zero.
    if (box.Bottom - box.Top >= 1) {
      TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
      const double capHeight = master ? master->Metrics().f_cpht : 0;
      const double fitted = capHeight / (box.Bottom - box.Top);
      // A font without a capital height keeps the reset fit rather than
      // collapsing the artwork onto one point.
      if (fitted != 0) {
        scale = fitted;
        // Stored so that a later call without reset arrives at the same scale: a capital height of
        // 700 over artwork 350 high gives 2, and 1000 units per em are kept as 500 pixels per em.
        settings.VectorImageEPSPixelsPerEm = unitsPerEm / scale;
        settings.VectorImageEPSOriginX = box.Left;
        settings.VectorImageEPSOriginY = box.Top;
      }
    }
  }
  const double ox = settings.VectorImageEPSOriginX;
  const double oy = settings.VectorImageEPSOriginY;
  // A point p becomes (p - origin) * scale. The offsets are multiplied by the scale because the
  // move applies to coordinates already scaled: with origin 100 and scale 2, x = 150 gives 300 -
  // 200 = 100.
  aContours.TransMatrix(AffineMatrix(-ox * scale, -oy * scale, scale, scale, 0, 0));
  // Measured again after the transform, since the stored origin may come from other artwork. The
  // extra move is not written back to the settings.
  if (settings.VectorImageEPSForceRepositioning) {
    const TDoubleRect box = aContours.CalculateContourVisualBoundings();
    if (box.Left != 0 || box.Top != 0) {
      TCM move;
      TranslationMatrix(move, -box.Left, -box.Top);
      aContours.TransMatrix(move);
    }
  }
}

// ---- TActionOutlineAddElementsBase ------------------------------------------

bool TActionOutlineAddElementsBase::IncludeLayer(TGlyphLayerNew&) { return true; }

void TActionOutlineAddElementsBase::AddElementsToLayer(TGlyphLayerNew& aLayer, const TOutlineElements& aElements,
                                                       TStream& aStream) {
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  // The single false byte is the whole record here, and both replays stop after reading it.
  // Decorations are not appended either.
  if (aElements.Count() == 0) {
    selection.ClearSelections();
    WriteBoolean(aStream, false);
    return;
  }
  TOutlineElements& elements = aLayer.Outline().Elements();
  // AddElements may leave elements out, so the new ones are found from the count before and after.
  // With 5 elements present and 2 of 3 accepted, indexes 5 and 6 are selected.
  const int32_t start = elements.Count();
  elements.AddElements(aElements);
  if (fFixContourDirection) elements.CorrectContourDirections(start);
  selection.ClearSelections();
  for (int32_t i = start; i < elements.Count(); ++i) selection.AddElementSelection(i);
  WriteBoolean(aStream, true);
  // This saved selection is the list by which undo finds the added elements, so it must hold them
  // and nothing else.
  selection.ElementSelection().SaveToStream(aStream);
  aLayer.SelectionBoundingBoxes().ResetControlPointContour();
  int32_t added = 0;
  if (fDecorations) {
    TPathDecorations& decorations = aLayer.EditPathDecorations();
    for (int32_t i = 0; i < fDecorations->Count(); ++i) {
      decorations.Add()->Assign(*fDecorations->Items(i));
      ++added;
    }
  }
  WriteInt32(aStream, added);
  aLayer.Outline().Changed();
}

void TActionOutlineAddElementsBase::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  // The flag is passed on at once, so the opposite replay takes the same branch.
  const bool added = ReadRecordedFlag(aIn);
  WriteBoolean(aOut, added);
  if (!added) return;
  TElementSelection listed;
  listed.LoadFromStream(aIn);
  const int32_t count = ReadInt32(aIn);
  TOutlineElements& elements = aLayer.Outline().Elements();
  TPathDecorations& decorations = aLayer.EditPathDecorations();
  for (const TElementSelectionItem& item : listed.Items())
    if (!elements.ValidIndex(item.ElementIndex)) RaiseUndoHistoryMisfit();
  if (count < 0 || count > decorations.Count()) RaiseUndoHistoryMisfit();

  listed.SaveToStream(aOut);
  // The contents must be written before DeleteElements below. They follow the order of the list,
  // which is how redo pairs each record with its index.
  for (const TElementSelectionItem& item : listed.Items()) elements.SaveElementToStream(aOut, item.ElementIndex);
  WriteInt32(aOut, count);
  if (count > 0) {
    // With 5 decorations and a count of 2, the slice starts at 3 and the loop deletes index 4,
    // then 3.
    decorations.SaveSliceToStream(aOut, &aLayer, decorations.Count() - count, count);
    for (int32_t i = 0; i < count; ++i) decorations.Delete(decorations.Count() - 1);
  }
  elements.DeleteElements(listed);
  aLayer.GetSelection().ClearSelections();
  aLayer.Outline().Changed();
}

void TActionOutlineAddElementsBase::DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const bool added = ReadRecordedFlag(aIn);
  WriteBoolean(aOut, added);
  if (!added) return;
  TElementSelection listed;
  listed.LoadFromStream(aIn);
  // Flag, list and count go out in the layout of the perform step, so DoUndoLayer can read either
  // record.
  listed.SaveToStream(aOut);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : listed.Items()) {
    // An index equal to the count appends. The check runs per element because the list grows: for
    // indexes 5 and 6 in a layer of 5, 6 becomes acceptable only after 5 is inserted.
    if (item.ElementIndex < 0 || item.ElementIndex > elements.Count()) RaiseUndoHistoryMisfit();
    // A dropped element would shift every later index.
    if (!elements.LoadElementFromStream(aIn, kElementRecordVersion, item.ElementIndex)) RaiseUndoHistoryMisfit();
  }
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  for (const TElementSelectionItem& item : listed.Items()) selection.AddElementSelection(item.ElementIndex);
  int32_t count = ReadInt32(aIn);
  if (count < 0) RaiseUndoHistoryMisfit();
  // The number returned by the load is what gets recorded, because the next undo removes that many
  // from the end.
  if (count > 0) count = aLayer.EditPathDecorations().LoadAppendFromStream(aIn, fFontContainer, &aLayer, {});
  WriteInt32(aOut, count);
  aLayer.Outline().Changed();
}

// ---- TActionOutlineAddElements ------------------------------------------------

void TActionOutlineAddElements::Prepare() {
  // A null list is handled in DoPerformLayer.
  if (!fOutlineElements) return;
  switch (fPreferredOutlineFormat) {
    case TPreferredBezierCurve::pbcQuadraticTTF:
      fOutlineElements->SetAllBezierCurves(TBezierCurve::bcQuadraticTTF, 0.5);
      break;
    case TPreferredBezierCurve::pbcCubicCFF:
      fOutlineElements->SetAllBezierCurves(TBezierCurve::bcCubicCFF, 0.5);
      break;
    default:
      break;
  }
  // Fitting comes after the conversion, so the bounds are measured on the curves that will be
  // added. Both steps change the caller's list in place, and each layer then receives copies of
  // that result.
  if (fPerformExchangeTransform) {
    ExchangeTransform(fOutlineElements->OutlineContours());
    fOutlineElements->Changed();
  }
}

void TActionOutlineAddElements::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  if (fOutlineElements) {
    AddElementsToLayer(aLayer, *fOutlineElements, aStream);
  } else {
    // An empty list still goes through the shared step, so the selection is cleared and the flag
    // the replays expect is written.
    TOutlineElements none(nullptr);
    AddElementsToLayer(aLayer, none, aStream);
  }
}

}  // namespace vc
