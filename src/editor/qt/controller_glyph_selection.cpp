// Selection and editing commands of the glyph editor controller, their
// queries, and the anchor operations.

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_anchors.h"
#include "editor/glyph_canvas_commands.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "fontdata/smart_text.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {
using M = TGlyphMode;
using S = TElementSelectionMode;
}  // namespace

// Text mode is tested first and asks only the text object, so copying text needs no valid glyph;
// fSmartText must exist while that mode is on. In colour mode a non-empty SVG document is enough,
// with nothing selected, because CopySelection then copies the glyph by its index. Selected points
// do not enable copying, only selected elements do.
bool TControllerGlyph::AllowCopyToClipboard() {
  if (fGlyphMode == M::GM_TextToolStarted) return fSmartText->HasSelection();
  if (!ValidGlyph()) return false;
  if (InColorEditMode()) return fGlyphContainer->ColorSVGDocument().Bytes().size() > 0;
  return SelectionMode() == S::smElement && NumberOfSelectedElements() > 0;
}

// Uses the same tests as AllowCopyToClipboard, except that outside text mode the active layer must
// be editable, since a cut also removes what it copies. A layer that is not editable can therefore
// still allow a copy while it refuses a cut.
bool TControllerGlyph::AllowCutToClipboard() {
  if (fGlyphMode == M::GM_TextToolStarted) return fSmartText->HasSelection();
  if (!ActiveLayerIsEditable()) return false;
  if (InColorEditMode()) return fGlyphContainer->ColorSVGDocument().Bytes().size() > 0;
  return SelectionMode() == S::smElement && NumberOfSelectedElements() > 0;
}

// The tests run in the order in which DeleteSelection picks its target: anchors, artwork, colour
// glyphs, then elements or points. Keep both methods in step when a new kind of selection is
// added.
bool TControllerGlyph::CanDelete() {
  if (!ValidGlyph()) return false;
  // Comes before the editable test, so selected anchors can be deleted on a shown master even when
  // the outline layer is not editable. Artwork below gets the same treatment.
  if (fGlyphContainer->AnchorSelection().Count() > 0 && ShownMaster()) return true;

  if (ArtworkContextActive()) return true;

  if (!ActiveLayerIsEditable()) return false;
  if (InColorEditMode()) return NumberOfSelectedColorGlyphs() > 0;
  if (SelectionMode() == S::smPoint) return NumberOfSelectedPoints() > 0;
  if (SelectionMode() == S::smElement) return NumberOfSelectedElements() > 0;
  return false;
}

// The clipboard may be null, which counts as nothing to paste. Colour mode accepts SVG only and
// the other modes accept image data only, so a bitmap on the clipboard does not enable pasting in
// colour mode.
bool TControllerGlyph::AllowPasteImageFromClipboard() {
  if (!ValidGlyph() || !ActiveLayerIsEditable() || !fClipboard) return false;
  return InColorEditMode() ? fClipboard->HasSVG() : fClipboard->HasImageData();
}

// In text mode only clipboard text counts, and neither the glyph nor the layer is tested.
// Elsewhere either of the two outline formats will do.
bool TControllerGlyph::AllowPasteOutlineFromClipboard() {
  if (fGlyphMode == M::GM_TextToolStarted) return fClipboard && fClipboard->HasText();
  if (!ValidGlyph() || !ActiveLayerIsEditable() || !fClipboard) return false;
  return fClipboard->HasContourFormat() || fClipboard->HasSelectionFormat();
}

// Removes one kind of thing per call, the first that applies. With two anchors and three points
// selected, the first branch runs and the points stay. Nothing here tests whether the layer is
// editable, so callers should ask CanDelete first.
void TControllerGlyph::DeleteSelection() {
  if (fGlyphContainer && fGlyphContainer->AnchorSelection().Count() > 0) {
    DeleteSelectedAnchors();

  } else if (ArtworkContextActive()) {
    DeleteSelectedArtwork();

  } else if (InColorEditMode()) {
    if (fCanvasCommands) fCanvasCommands->DeleteSelectedColorGlyphs(GlyphIndex());
  } else if (SelectionMode() == S::smElement) {
    fSelection.DeleteSelectedElements();
  } else if (SelectionMode() == S::smPoint) {
    fSelection.DeleteSelectedPoints(false);
  }
}

// Clears only the selection that belongs to the current mode and leaves selected anchors alone;
// ClearLayerSelection is the one that drops anchors too. In text mode the text is deselected
// first, and the glyph part still has to pass the InNormalMode test.
void TControllerGlyph::DeselectSelection() {
  if (fGlyphMode == M::GM_TextToolStarted) fSmartText->ChangeCurrent(TCursorAction::caSelectNone, false);
  if (!InNormalMode()) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TFontUpdate update(*this);
  TGlyphLayerSelection& selection = layer->GetSelection();
  if (InColorEditMode())
    selection.ClearColorGlyphSelection();
  else if (layer->Outline().NumberOfContours() == 0)
    selection.ClearElementSelection();
  else if (SelectionMode() == S::smElement)
    selection.ClearElementSelection();
  else if (SelectionMode() == S::smPoint)
    selection.ClearPointSelection();
}

// Works on the kind of item the current mode selects; in a mode that is neither colour, element
// nor point nothing is inverted. Anchors are not touched.
void TControllerGlyph::InvertSelection() {
  if (!InNormalMode()) return;
  TBaseGlyphLayer* layer = ActiveLayer();
  if (!layer) return;
  TFontUpdate update(*this);
  TGlyphLayerSelection& selection = layer->GetSelection();
  if (InColorEditMode())
    selection.InvertAllColorGlyphs();
  else if (SelectionMode() == S::smElement)
    selection.InvertAllElements();
  else if (SelectionMode() == S::smPoint)
    selection.InvertAllPoints();
}

// Text mode returns early, so one call never copies both text and outlines. The selection mode is
// not tested here; AllowCopyToClipboard is where copying is limited to elements.
void TControllerGlyph::CopySelection() {
  if (fGlyphMode == M::GM_TextToolStarted) {
    fSmartText->ChangeCurrent(TCursorAction::caCopy, false);
    return;
  }
  if (!InNormalMode()) return;
  if (InColorEditMode()) {
    if (fCanvasCommands) fCanvasCommands->CopyGlyphAsColor(GlyphIndex());
  } else
    fSelection.CopySelectedContours();
}

// Clears anchors, elements and points whatever the selection mode, so no selection of another mode
// is left behind. Selected colour glyphs stay selected. Anchors belong to the glyph container and
// are cleared even when there is no active layer.
void TControllerGlyph::ClearLayerSelection() {
  if (fGlyphContainer) fGlyphContainer->ClearAnchorSelection();
  if (TBaseGlyphLayer* layer = ActiveLayer()) {
    layer->GetSelection().ClearElementSelection();
    layer->GetSelection().ClearPointSelection();
  }
}

// Scales about the centre of the selection, so the shape turns over in place. For elements from x
// 100 to 300, a mirror with scale -1 uses pivot 200, and the edge at 100 lands on 200 - (100 -
// 200) = 300. Without a layer, or in another selection mode, the pivot stays at the origin.
void TControllerGlyph::FlipSelection(double aScaleX, double aScaleY) {
  TCoordinatePoint pivot{0, 0};
  TBaseGlyphLayer* layer = ActiveLayer();
  if (layer && SelectionMode() == S::smElement) {
    // An empty selection means everything. Selecting all must come before the box is read, or the
    // pivot would be taken from an empty selection; the items stay selected afterwards.
    if (NumberOfSelectedElements() == 0) layer->GetSelection().SelectAllElements();
    pivot = SelectionBoundingBoxUnitsElements().CenterPoint();
  } else if (layer && SelectionMode() == S::smPoint) {
    if (NumberOfSelectedPoints() == 0) layer->GetSelection().SelectAllPoints();
    pivot = PointSelectionBoundingBoxUnits().CenterPoint();
  }
  ApplyScale(aScaleX, aScaleY, pivot);
}

// A y scale of -1 swaps top and bottom; the mirror below negates x and swaps left and right.
void TControllerGlyph::TransformFlip() { FlipSelection(1, -1); }
void TControllerGlyph::TransformMirror() { FlipSelection(-1, 1); }

// ---- forwarding commands

void TControllerGlyph::AddCompositeGlyphMember() { fSelection.ShowAddCompositeGlyphMember(); }
// The commands from here to SwapWithBackground pass straight to fSelection without testing glyph,
// layer or mode, so any such condition has to be met by the caller or tested in fSelection.
void TControllerGlyph::AddSelectedPoints() { fSelection.AddSelectedPoints(); }
void TControllerGlyph::ChangeSelectedContoursDirection() { fSelection.ChangeDirectionSelectedContours(); }
void TControllerGlyph::ChangeSelectedPointsCurveKind(bool aCurveKind) {
  fSelection.GlyphSelectedPointsChangeCurveKind(aCurveKind);
}
void TControllerGlyph::ClearElements() { fSelection.ActionGlyphMakeEmpty(); }
void TControllerGlyph::Colorize() { fSelection.Colorize(); }
void TControllerGlyph::ColrToSvg() { fSelection.ColrToSvg(); }
void TControllerGlyph::CompleteComposites(TCompleteCompositesAction aAction) { fSelection.CompleteComposites(aAction); }
void TControllerGlyph::ContoursOperation(TMSIOperation aOperation) { fSelection.ContoursOperation(aOperation); }
void TControllerGlyph::ConvertGlyphOutlines(TBezierCurve aConvertTo) { fSelection.ActionConvertCurves(aConvertTo); }
void TControllerGlyph::Decolorize() { fSelection.Decolorize(); }
void TControllerGlyph::Decompose() { fSelection.ActionGlyphDecompose(); }
void TControllerGlyph::OptimizeContours() { fSelection.OptimizeContours(); }
void TControllerGlyph::FlattenOutlines() { fSelection.ActionFlattenOutlines(); }
void TControllerGlyph::DecomposePathDecorations() { fSelection.ActionDecomposePathDecorations(); }
void TControllerGlyph::AddToBackground() { fSelection.ActionOutlineAddToBackground(); }
void TControllerGlyph::SetAsBackground() { fSelection.ActionOutlineSetAsBackground(); }
void TControllerGlyph::ClearBackground() { fSelection.ActionOutlineClearBackground(); }
void TControllerGlyph::SwapWithBackground() { fSelection.ActionOutlineSwapWithBackground(); }

// ---- anchors

TGlyphLayerDesignHelper* TControllerGlyph::EditedHelperLayer() const {
  return dynamic_cast<TGlyphLayerDesignHelper*>(fAuxiliaryLayer);
}

// Null when no layer is shown or the shown one is not a master. Edits of font anchors need a
// master to write to, so they do nothing in that case. fBaseLayerInstance itself must be set.
TFontMaster* TControllerGlyph::ShownMaster() {
  TBaseLayer* shown = fBaseLayerInstance->Layer();
  return shown && shown->IsMaster() ? shown->AsMaster() : nullptr;
}

// While a helper layer is edited its anchors hide those of the font, and aLayer is not used.
bool TControllerGlyph::AnchorsInRectangleEx(TBaseGlyphLayer& aLayer, const TDoubleRect& aRect,
                                            TAnchorSelection* aAnchors) {
  if (TGlyphLayerDesignHelper* helper = EditedHelperLayer())
    return HelperLayerAnchorsInRectangle(*helper, aRect, aAnchors);
  return FontAnchorsInRectangle(fFontManager.FontContainer().FeatureSet().Anchors(), aLayer, aRect, aAnchors);
}

// The position of an anchor of the edited helper layer or of the font's
// anchors at the shown layer.
const TOTGPOSAnchor* TControllerGlyph::AnchorOfSelectionItem(const TAnchorSelectionItem& aItem,
                                                             std::string* aClassName) {
  const TOTGPOSAnchor* anchor = nullptr;
  const TVarAnchorSet* found = nullptr;
  if (TGlyphLayerDesignHelper* helper = EditedHelperLayer()) {
    const TVarAnchorSetList& sets = helper->Anchors();
    for (int s = 0; s < sets.Count() && !anchor; ++s) {
      const TVarAnchorSet& set = sets.Items(s);
      // A set matches only if both the mark flag and the class id agree; sets without a class are
      // skipped.
      if (set.Mark() != aItem.Mark || !set.AnchorClass() || set.AnchorClass()->Id() != aItem.AnchorClassIndex)
        continue;
      if (const TVarAnchorLayerPrimary* layer = set.AnchorsLayers().FindByLayer(helper->MasterRef()))
        if (aItem.ComponentIndex >= 0 && aItem.ComponentIndex < layer->Anchors().Count()) {
          anchor = &layer->Anchors()[aItem.ComponentIndex];
          found = &set;
        }
    }
  } else if (fGlyphContainer) {
    TBaseGlyphLayer* layer = ActiveLayer();
    const TGlyphAnchors& anchors = fFontManager.FontContainer().FeatureSet().Anchors();
    anchor = anchors.FindAnchor(fGlyphContainer, aItem.AnchorClassIndex, aItem.Mark, aItem.ComponentIndex,
                                layer ? layer->GetBaseLayer() : nullptr);
    // The set is needed only for its class name, so this second search is skipped when the caller
    // wants just the position.
    if (anchor && layer && aClassName) found = anchors.FindAnchorSet(*layer, aItem.AnchorClassIndex, aItem.Mark);
  }
  // A requested name is always written, as an empty string when no set was found, so the caller
  // never reads a stale one.
  if (aClassName) *aClassName = found && found->AnchorClass() ? found->AnchorClass()->Name() : std::string();
  return anchor;
}

// On false aPosition keeps its old value. An anchor that exists but is marked NULL has no position
// and counts as not found.
bool TControllerGlyph::AnchorPosition(const TAnchorSelectionItem& aItem, TCoordinatePoint& aPosition) {
  const TOTGPOSAnchor* anchor = AnchorOfSelectionItem(aItem, nullptr);
  if (!anchor || anchor->IsNULL()) return false;
  aPosition = {static_cast<double>(anchor->XCoord()), static_cast<double>(anchor->YCoord())};
  return true;
}

// Takes an absolute position, so it acts only when exactly one anchor is selected; with several,
// all of them would land on the same spot.
void TControllerGlyph::UpdateAnchorPosition(int32_t aX, int32_t aY) {
  if (!fGlyphContainer || !fCanvasCommands) return;
  const TAnchorSelection& selection = fGlyphContainer->AnchorSelection();
  if (selection.Count() != 1) return;
  // Copied rather than referenced, so the class, mark and component stay valid even if the command
  // changes the selection.
  const TAnchorSelectionItem item = selection[0];
  if (EditedHelperLayer()) {
    fCanvasCommands->ActionModifyHelperAnchor(item.AnchorClassIndex, item.Mark, item.ComponentIndex, aX, aY);
  } else if (TFontMaster* master = ShownMaster()) {
    fCanvasCommands->ModifyAnchor(*fGlyphContainer, *master, item.AnchorClassIndex, item.Mark, item.ComponentIndex,
                                  aX, aY);
  }
}

// Takes a distance, unlike UpdateAnchorPosition, and does nothing unless a helper layer is being
// edited.
void TControllerGlyph::MoveHelperLayerAnchors(int32_t aDiffX, int32_t aDiffY) {
  if (EditedHelperLayer() && fCanvasCommands) fCanvasCommands->ActionMoveHelperAnchors(aDiffX, aDiffY);
}

// Helper anchors are removed without a master, while font anchors need the shown one. With neither
// present the call changes nothing.
void TControllerGlyph::DeleteSelectedAnchors() {
  if (!fCanvasCommands || !fGlyphContainer) return;
  if (EditedHelperLayer()) {
    fCanvasCommands->DeleteHelperLayerAnchors();
  } else if (TFontMaster* master = ShownMaster()) {
    fCanvasCommands->DeleteAnchors(*fGlyphContainer, *master);
  }
}

}  // namespace vc
