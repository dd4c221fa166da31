// The painter's outline routines: the edited layer (with its faded
// background, its flattened form and the placeholder character of a glyph
// without outlines), the text run, the foreground master of an auxiliary
// layer, the helper layers, the other masters and the compatibility view.

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/qt/glyphedit_painter.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Null when the layer has no glyph or one of another class, so callers test the result.
TGlyphContainer* GlyphOfLayer(const TBaseGlyphLayer& aLayer) {
  return dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph());
}

// Replaces the alpha instead of scaling it: 0xFFD3D3D3 with 0x3C gives 0x3CD3D3D3. aAlpha must lie
// within 0 to 255.
TAlphaColor WithAlphaByte(TAlphaColor aColor, uint32_t aAlpha) { return (aColor & 0x00FFFFFFu) | (aAlpha << 24); }

// A range test, so it relies on the pen modes standing together in the enum between these two
// values.
bool IsPenMode(TGlyphMode m) {
  return m >= TGlyphMode::GM_UserDefinedContour_First && m <= TGlyphMode::GM_UserDefinedContour_Last;
}
bool IsFreeDraw(TGlyphMode m) {
  return m == TGlyphMode::GM_FreeDrawStart || m == TGlyphMode::GM_FreeDrawStarted || m == TGlyphMode::GM_FreeDrawRestart;
}
bool IsNewObject(TGlyphMode m) { return m == TGlyphMode::GM_NewObjectStart || m == TGlyphMode::GM_NewObjectStarted; }

// Leaves out the surrogates 0xD800 to 0xDFFF and negative values, and with them the -1 that stands
// for no code point.
bool IsScalarValue(int32_t c) { return (c >= 0 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0x10FFFF); }

// Expects a value that passed IsScalarValue; nothing is checked here. 0x20AC takes the three-byte
// branch and gives E2 82 AC.
std::string Utf8Of(int32_t aCodePoint) {
  std::string s;
  const auto c = static_cast<uint32_t>(aCodePoint);
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------- layer

void TGlyphEditPainterBase::DrawLayer(TBaseGlyphLayer& aLayer, TOutlineDrawOptions aOptions, bool aTextRunGlyph) {
  TGlyphContainer* glyph = GlyphOfLayer(aLayer);
  // An empty layer shows its character only while no drawing mode is on, so it does not sit under
  // a contour being drawn. In the colour modes a glyph with colour gets no placeholder. The test
  // for a null glyph has to stay ahead of the calls on it.
  const bool placeholder = !IsPenMode(fGlyphMode) && !IsFreeDraw(fGlyphMode) && !IsNewObject(fGlyphMode) &&
                           !aLayer.Outline().HasOutlines() && glyph && glyph->MissingOutlines() &&
                           (aOptions.GlyphDrawMode == TGlyphDrawMode::gdmMonochrome || !glyph->HasColor());
  auto* concrete = dynamic_cast<TGlyphLayerNew*>(&aLayer);
  // The background is painted first so that it lies beneath the outline or the placeholder. The
  // flag is cleared afterwards, so the drawing calls below do not receive it again.
  if (!aTextRunGlyph && aOptions.GlyphDrawMode == TGlyphDrawMode::gdmMonochrome && aOptions.ShowBackground &&
      concrete)
    DrawBackgroundLayer(*concrete, aOptions);
  aOptions.ShowBackground = false;
  if (placeholder) {
    int32_t cp = glyph->PreferredCodePoint();
    // If the fallback is -1 too, the scalar test fails and nothing is drawn.
    if (cp == -1) cp = glyph->FallbackCodePoint();
    if (!IsScalarValue(cp)) return;
    TFontContainer* font = glyph->FontContainer();
    const double upm = font ? font->GlobalMetrics().fUnitsPerEm : 1000;
    const TPointF o = fOutlinePositionScaleTransformData.Origin;
    // The middle of the advance width in canvas pixels. The text box reaches a full canvas width
    // to either side of it, so a narrow or zero advance does not squeeze the centred character.
    const double x = o.X + fScaleFactor * aLayer.Metrics().AdvanceWidth() / 2;
    const double width = fRect.Right - fRect.Left;
    // DrawTextInBox takes no colour argument, so the grey goes through the member, which is put
    // back after the call.
    const TAlphaColor saved = fFillColor;
    fFillColor = 0xFFD8D8D8;
    // The box starts 1.08 em above the baseline: with 1000 units per em and a scale of 0.5 that is
    // 540 pixels. The character is aligned to this top edge.
    DrawTextInBox(Utf8Of(cp), QRectF(QPointF(x - width, o.Y - fScaleFactor * 1.08 * upm), QPointF(x + width, fRect.Bottom)),
                  static_cast<float>(fScaleFactor * upm), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, 1.0,
                  false);
    fFillColor = saved;
    return;
  }
  // Only a monochrome TGlyphLayerNew is flattened; colour modes and other layer classes go
  // straight to the bitmap routine. The raw outline is asked for only with fShowAll and never for
  // glyphs of the text run.
  if (aOptions.GlyphDrawMode != TGlyphDrawMode::gdmMonochrome) {
    DrawOnBitmap(aLayer, *fCanvas, aOptions, fOutlinePositionScaleTransformData);
  } else if (concrete) {
    DrawFlattened(aLayer, aOptions, true, fShowAll && !aTextRunGlyph);
  } else {
    DrawOnBitmap(aLayer, *fCanvas, aOptions, fOutlinePositionScaleTransformData);
  }
}

void TGlyphEditPainterBase::DrawBackgroundLayer(TGlyphLayerNew& aLayer, const TOutlineDrawOptions& aOptions) {
  TBackgroundLayer* background = aLayer.BackgroundIfExists();
  if (!background || background->Outline().Elements().Count() == 0) return;
  TOutlineDrawOptions o = aOptions;
  // 0x3C is 60 of 255, so line and fill keep a little under a quarter of full opacity, whatever
  // alpha they had before.
  o.LineColor = WithAlphaByte(o.LineColor, 0x3C);
  o.FillColor = WithAlphaByte(o.FillColor, 0x3C);
  o.SuppressDecorations = true;
  o.ShowBackground = false;
  if (o.ShowBackgroundNodes) {
    o.ShowNodes = true;
    o.NodeColor = WithAlphaByte(0x808080, 0x78);
  } else {
    o.ShowNodes = false;
  }
  // The first false keeps the default master's decorations off the background, the second leaves
  // out the grey raw outline.
  DrawFlattened(*background, o, false, false);
}

void TGlyphEditPainterBase::DrawFlattened(TBaseGlyphLayer& aLayer, const TOutlineDrawOptions& aOptions,
                                          bool aDefaultDecorations, bool aRawOutline) {
  auto* layer = dynamic_cast<TGlyphLayerNew*>(&aLayer);
  TGlyphContainer* glyph = GlyphOfLayer(aLayer);
  const TOutlinePositionScaleTransformData& data = fOutlinePositionScaleTransformData;
  // Flattening needs the owner, the glyph and its font container. A layer lacking one of them is
  // drawn as it is.
  if (!layer || !layer->Owner() || !glyph || !glyph->FontContainer()) {
    DrawOnBitmap(aLayer, *fCanvas, aOptions, data);
    return;
  }
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The layer's own decorations win. Only when it has none, and the caller allows it, are those of
  // the default master borrowed; the pointer then refers to that master's list, which must not be
  // changed from here.
  const TPathDecorations* decorations = &layer->PathDecorations();
  if (aDefaultDecorations && decorations->Count() == 0)
    if (TGlyphLayerMaster* main = glyph->Layers() ? glyph->Layers()->DefaultMaster() : nullptr;
        main && main->PathDecorations().Count() > 0)
      decorations = &main->PathDecorations();
  const bool hasDecorations = decorations->Count() > 0;
  const bool stroked = std::any_of(elements.begin(), elements.end(), [](const auto& e) { return e->IsStroked(); });

  // The decorations are worked into the copied elements below, so the drawing call must not add
  // them a second time.
  TOutlineDrawOptions plain = aOptions;
  plain.SuppressDecorations = true;
  // Nothing to resolve: the layer's own elements, uncopied.
  if (!NeedsFlattening(elements, hasDecorations ? decorations : nullptr)) {
    DrawElementsOnCanvas(*fCanvas, elements, plain, data);
    return;
  }
  // A: decorations applied (when the decomposer is there), components
  // decomposed, strokes expanded; C: A with the masks applied.
  TOutlineElements flat(&aLayer.Outline());
  // All steps from here on change the elements, so they work on copies and the layer itself stays
  // as it was.
  for (const auto& e : elements) CopyElementInto(flat, *e);
  if (hasDecorations && HasPathDecorationHook()) {
    // The decomposer gets its own copy, so neither the layer's list nor the default master's can
    // be altered through it.
    TPathDecorations copy;
    copy.Assign(*decorations);
    DecomposePathDecorations(aLayer, flat, copy);
  }
  DecomposeComponentsIn(flat, [](const TOutlineElement&) { return true; });
  // Expanding comes first because it needs the stroked paths as its source; only then are those
  // originals removed and the expanded shapes left.
  if (stroked) {
    ExpandStrokesIn(flat, nullptr, nullptr);
    DeleteStrokedPathsIn(flat);
  }
  // The raw outline goes under the result as thin grey lines: B, the
  // layer's own outline with its components decomposed, where decorations
  // or strokes change it; else A before the masks cut it (without masks A
  // is the result itself and its lines would not show).
  std::unique_ptr<TOutlineElements> raw;
  // This case copies from the layer's elements, since flat already carries the decorations and
  // expanded strokes. The mask case copies from flat and therefore has to run before the
  // subtraction below.
  if (aRawOutline && (hasDecorations || stroked)) {
    raw = std::make_unique<TOutlineElements>(&aLayer.Outline());
    for (const auto& e : elements) CopyElementInto(*raw, *e);
    DecomposeComponentsIn(*raw, [](const TOutlineElement&) { return true; });
  } else if (aRawOutline && std::any_of(flat.begin(), flat.end(), [](const auto& e) { return e->Mask(); })) {
    raw = std::make_unique<TOutlineElements>(&aLayer.Outline());
    for (const auto& e : flat) CopyElementInto(*raw, *e);
  }
  // Masks come last, when components and strokes have become plain paths that can cut and be cut.
  ApplyOrderBasedMaskSubtractionIn(flat, 0, false, true);

  if (raw) {
    // Lines only, without fill or nodes, and drawn before the result so that the result covers
    // them where both meet.
    TOutlineDrawOptions r = aOptions;
    r.FillOutline = false;
    r.DrawLine = true;
    r.ShowNodes = false;
    r.LineColor = 0xFFAAAAAA;
    r.SuppressDecorations = true;
    DrawElementsOnCanvas(*fCanvas, *raw, r, data);
  }
  DrawElementsOnCanvas(*fCanvas, flat, plain, data);
}

// ---------------------------------------------------------------- text run

void TGlyphEditPainterBase::DrawTextRun(TOutlineDrawOptions aOptions) {
  if (!fGlyphRun) return;
  if (IsColorMode()) aOptions.GlyphDrawMode = TGlyphDrawMode::gdmColorIfAvailable;
  // With GlyphFillApplyAll the whole run follows the user's fill switch and alpha and gets lines;
  // otherwise it is plain solid text without lines.
  if (GlyphFillApplyAll) {
    aOptions.DrawLine = true;
    aOptions.FillColor = WithAlphaByte(fColorText, static_cast<uint32_t>(std::clamp(GlyphFillAlpha, 0, 255)));
    aOptions.FillOutline = FilledOutline;
  } else {
    aOptions.FillColor = fColorText;
    aOptions.FillOutline = true;
    aOptions.DrawLine = false;
  }
  QPainter& p = P();
  // All selection rectangles are painted in a pass of their own. In a single pass, the rectangle
  // of one glyph could cover the part of its neighbour that reaches over into it.
  for (int32_t s = 0; s < fGlyphRun->Count(); ++s) {
    TScriptSegment* segment = fGlyphRun->Items(s);
    for (int32_t i = 0; i < segment->Count(); ++i) {
      TGlyphPositioning* g = segment->Items(i);
      if (g->IsSelected() && !g->IsNewLine())
        p.fillRect(QRectF(QPointF(g->fLeft, g->fTop), QPointF(g->fRight, g->fBottom)), ToQColor(ColorSelectFill));
    }
  }
  // DrawLayer takes its position from this member, which is moved for every glyph. The loop leaves
  // glyphs out with continue only, so the restore after it is always reached; a return added
  // inside would leave the origin displaced.
  const TPointF savedOrigin = fOutlinePositionScaleTransformData.Origin;
  for (int32_t s = 0; s < fGlyphRun->Count(); ++s) {
    TScriptSegment* segment = fGlyphRun->Items(s);
    for (int32_t i = 0; i < segment->Count(); ++i) {
      TGlyphPositioning* g = segment->Items(i);
      if (g->IsNewLine()) continue;
      // Outside the text tool the current glyph is left out of the run; with the text tool it is
      // drawn like the others.
      if (g->IsCurrent() && !IsTextTool()) continue;
      TLayerInstance* instance = g->InstanceObject();
      if (!instance || !instance->Layer()) continue;
      // The left edge and the baseline of the glyph's position, already in canvas pixels, so no
      // scale is applied.
      fOutlinePositionScaleTransformData.Origin =
          TPointF{static_cast<float>(g->fLeft), static_cast<float>(g->fBase)};
      TOutlineDrawOptions o = aOptions;
      // Under the text tool this replaces the fill colour chosen above, including its alpha. A
      // placeholder keeps its orange even when it is selected.
      if (IsTextTool()) o.FillColor = g->IsPlaceholder() ? 0xFFFF6600 : g->IsSelected() ? fColorTextSelected : fColorText;
      DrawLayer(*instance->Layer(), o, true);
    }
  }
  fOutlinePositionScaleTransformData.Origin = savedOrigin;
}

// ---------------------------------------------------------------- other layers

void TGlyphEditPainterBase::DrawForegroundLayer(TOutlineDrawOptions aOptions) {
  if (!fEditingAuxiliary || !fForegroundLayer) return;
  aOptions.FillOutline = false;
  aOptions.PenWidth = 1.0f;
  aOptions.LineColor = 0xFFD3D3D3;
  aOptions.ShowNodes = false;
  aOptions.ShowBackground = false;
  DrawOnBitmap(*fForegroundLayer, *fCanvas, aOptions, fOutlinePositionScaleTransformData);
}

void TGlyphEditPainterBase::DrawHelperLayers(TOutlineDrawOptions aOptions) {
  if (!fGlyph || !fGlyph->Layers() || !fActiveLayer) return;
  auto* activeMaster = dynamic_cast<TGlyphLayerMaster*>(fActiveLayer);
  if (!activeMaster && !fEditingAuxiliary) return;
  TFontMaster* master = nullptr;
  // While an auxiliary layer is edited, the master of the foreground layer decides which helpers
  // belong to the view; otherwise it is the active master's own. The static_cast relies on the
  // dynamic_cast in this condition.
  if (fEditingAuxiliary && dynamic_cast<TGlyphLayerMaster*>(fForegroundLayer))
    master = static_cast<TGlyphLayerMaster*>(fForegroundLayer)->Master();
  else if (activeMaster)
    master = activeMaster->Master();
  // Has to come before the loop: a null master would match the helpers whose MasterRef is null.
  if (!master) return;
  aOptions.FillOutline = false;
  aOptions.PenWidth = 1.0f;
  aOptions.ShowNodes = false;
  aOptions.ShowBackground = false;
  TGlyphLayers& layers = *fGlyph->Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(layers[i]);
    if (!helper || helper->MasterRef() != master || !helper->LayerVisible) continue;
    // The helper being edited is the active layer itself and is not drawn again as a faint line.
    if (fEditingAuxiliary && helper == fActiveLayer) continue;
    // A colour of 0 counts as not set and becomes mid grey.
    TAlphaColor color = helper->LayerColor == 0 ? 0xFF808080 : helper->LayerColor;
    // The opacity scales the alpha the colour already has: 0xFF at 0.4 gives 102. Negative opacity
    // counts as 0, and 1 or more leaves the colour unchanged.
    if (helper->LayerOpacity < 1)
      color = WithAlphaByte(color, static_cast<uint32_t>(std::clamp<int64_t>(
                                       RoundToInt((color >> 24) * std::max(0.0, helper->LayerOpacity)), 0, 255)));
    TOutlineDrawOptions o = aOptions;
    o.LineColor = color;
    DrawOnBitmap(*helper, *fCanvas, o, fOutlinePositionScaleTransformData);
  }
}

void TGlyphEditPainterBase::DrawOtherMasters(TOutlineDrawOptions aOptions) {
  if (!fGlyph || !fGlyph->Layers()) return;
  TGlyphLayers& layers = *fGlyph->Layers();
  // The whole structure is kept and put back after the loop, so nothing changed in it on the way
  // reaches later drawing.
  const TOutlinePositionScaleTransformData saved = fOutlinePositionScaleTransformData;
  for (int32_t i = 0; i < layers.Count(); ++i) {
    auto* layer = dynamic_cast<TGlyphLayerMaster*>(layers[i]);
    if (!layer || layer == fActiveLayer || !layer->Master() || !layer->Master()->Visible()) continue;
    // The same options are used again for every master, so the preset and the background flag are
    // set anew in each round.
    MasterPreset(aOptions, layer->Master(), layer->Master());
    aOptions.ShowBackground = false;
    DrawOnBitmap(*layer, *fCanvas, aOptions, fOutlinePositionScaleTransformData);
  }
  fOutlinePositionScaleTransformData = saved;
}

// ---------------------------------------------------------------- compatibility view

void TGlyphEditPainterBase::DrawCompatibilityView(TOutlineDrawOptions aOptions) {
  if (!fGlyph || !fGlyph->Layers() || !fActiveLayer || !fVellumcraftProject) return;
  TGlyphLayers& layers = *fGlyph->Layers();
  TGlyphLayerMaster* defaultMaster = layers.DefaultMaster();
  if (!defaultMaster) return;
  const TCompatibilityOptions opts = fVellumcraftProject->ShowCompatibility();
  const TInterpolationIssues glyphIssues = layers.InterpolationIssues();
  const TInterpolationIssuesExtended glyphIssuesEx = layers.InterpolationIssuesExtended();

  TGlyphLayerList list;
  // The active layer goes in whatever its class, as the view is built around it. The loop passes
  // over it so that it is not listed twice.
  list.Items.push_back(fActiveLayer);
  for (int32_t i = 0; i < layers.Count(); ++i) {
    auto* layer = dynamic_cast<TGlyphLayerMaster*>(layers[i]);
    if (!layer || layer == fActiveLayer) continue;
    bool add;
    // The options rank in this order: all masters, then the incompatible ones, then the visible
    // ones. For the incompatible ones, issues of the glyph as a whole also bring in the default
    // master.
    if (opts.Contains(TCompatibilityOption::copAllMasters))
      add = true;
    else if (opts.Contains(TCompatibilityOption::copIncompatible))
      add = !layer->CompatibilityIssues().Empty() || !layer->CompatibilityIssuesExtended().Empty() ||
            (layer == defaultMaster && (!glyphIssues.Empty() || !glyphIssuesEx.Empty()));
    else
      add = layer->Master() && layer->Master()->Visible();
    if (add) list.Items.push_back(layer);
  }
  list.SortLogical();

  double step = 0;
  // One step width serves all layers: the widest advance or ink width. Advances of 600 and 640
  // with an ink width of 702.4 give 702, so no layer is wider than its place.
  for (TBaseGlyphLayer* l : list.Items) {
    const TDoubleRect& ink = l->Outline().BoundingBoxInk();
    step = std::max({step, l->Metrics().AdvanceWidth(), static_cast<double>(RoundToInt(ink.GetWidth()))});
  }
  // Looked up only after sorting, which may have moved the active layer from the front. Its index
  // is the anchor: it stays in place and the others are set off from it.
  int32_t active = 0;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list[i] == fActiveLayer) active = i;
  TFontContainer* font = fGlyph->FontContainer();
  const double upm = font ? font->GlobalMetrics().fUnitsPerEm : 1000;
  const bool offset = opts.Contains(TCompatibilityOption::copOffset);
  const TOutlinePositionScaleTransformData saved = fOutlinePositionScaleTransformData;
  const TElementSelectionMode mode = ActiveSelectionMode();
  TGlyphLayerSelection& activeSelection = fActiveLayer->GetSelection();
  // Selected points count only in point mode; selected elements count in every mode.
  const bool pointsSelected = mode == TElementSelectionMode::smPoint && activeSelection.PointSelection().Count() > 0;
  const bool elementsSelected = activeSelection.ElementSelection().Count() > 0;

  // Font units to canvas pixels, with y turned over and rounded to whole pixels. With origin (100,
  // 400) and scale 0.5 the point (200, 300) lands on (200, 250).
  auto canvasAt = [&](TPointF aOrigin, double x, double y) {
    return QPointF(std::round(aOrigin.X + x * fScaleFactor), std::round(aOrigin.Y - y * fScaleFactor));
  };

  // Each layer is connected to the one before it in the list, so that layer and the origin it was
  // drawn at are carried along.
  TBaseGlyphLayer* previous = nullptr;
  TPointF previousOrigin{};
  for (int32_t i = 0; i < list.Count(); ++i) {
    TBaseGlyphLayer* layer = list[i];
    TPointF origin = fOrigin;
    TOutlineDrawOptions o = aOptions;
    auto* master = dynamic_cast<TGlyphLayerMaster*>(layer);
    if (layer != fActiveLayer) {
      // The step is rounded before it is multiplied, so all gaps are equal. At scale 0.5, step 702
      // and 1000 units per em it is 351 pixels across and 150 down; the layer just before the
      // active one lies at -351, -150. Without the offset all layers lie on top of each other.
      const float dx = offset ? static_cast<float>(RoundToInt(fScaleFactor * step) * (i - active)) : 0.f;
      const float dy = offset ? static_cast<float>(RoundToInt(fScaleFactor * upm * 0.3) * (i - active)) : 0.f;
      MasterPreset(o, master ? master->Master() : nullptr, master ? master->Master() : nullptr);
      origin = TPointF{fOrigin.X + dx, fOrigin.Y + dy};
    }
    // DrawOnBitmap is handed this member, while the boxes, markers and lines use the local origin;
    // both must hold the same point.
    fOutlinePositionScaleTransformData.Origin = origin;
    TOutlineElements& elements = layer->Outline().Elements();
    for (int32_t e = 0; e < elements.Count(); ++e)
      if (elements[e]->AsComponent()) {
        // Turning y over can give the rectangle a negative height, which normalized() puts right.
        const TDoubleRect b = elements[e]->VisualBoundingBox();
        DrawComponentBox(QRectF(canvasAt(origin, b.Left, b.Bottom), canvasAt(origin, b.Right, b.Top)).normalized());
      }
    if (master && layer != fActiveLayer) {
      o.LineColor = !master->CompatibilityIssues().Empty() ? 0xFFFF0000 : 0xFF008000;
      o.ShowNodes = layer->Outline().HasContours();
      o.ShowBackground = false;
      DrawOnBitmap(*layer, *fCanvas, o, fOutlinePositionScaleTransformData);
      // The first point whose counterpart is missing or of the other kind.
      TOutlineElements& activeElements = fActiveLayer->Outline().Elements();
      // At most one marker per layer: the flag ends the outer loop, the break the inner one.
      bool marked = false;
      for (int32_t e = 0; e < std::min(elements.Count(), activeElements.Count()) && !marked; ++e) {
        const TOutlinePath* mine = elements[e]->AsPath();
        const TOutlinePath* theirs = activeElements[e]->AsPath();
        if (!mine || !theirs) continue;
        const TContour& c = mine->Contour();
        const TContour& a = theirs->Contour();
        // The count is tested first, since a[k] would otherwise read past the shorter contour. If
        // this contour has 4 points and the active one 3 of the same kinds, point 3 is marked;
        // surplus points on the active side are not.
        for (int32_t k = 0; k < c.Count(); ++k)
          if (k >= a.Count() || a[k]->OnCurve != c[k]->OnCurve) {
            DrawMismatchPoint(canvasAt(origin, c[k]->Coordinate.X, c[k]->Coordinate.Y));
            marked = true;
            break;
          }
      }
    }
    if (previous) {
      TOutlineElements& e1 = previous->Outline().Elements();
      for (int32_t e = 0; e < std::min(e1.Count(), elements.Count()); ++e) {
        const TOutlineComponent* k1 = e1[e]->AsComponent();
        const TOutlineComponent* k2 = elements[e]->AsComponent();
        // Elements are paired by index. Two components get a single line between box corners, with
        // the last argument set when they refer to different glyphs; a component paired with a
        // path gets none.
        if (k1 && k2) {
          const TDoubleRect b1 = e1[e]->VisualBoundingBox();
          const TDoubleRect b2 = elements[e]->VisualBoundingBox();
          DrawConnection(canvasAt(previousOrigin, b1.Left, b1.Bottom), canvasAt(origin, b2.Left, b2.Bottom), false,
                         k1->Component().GetGlyph() != k2->Component().GetGlyph());
          continue;
        }
        const TOutlinePath* p1 = e1[e]->AsPath();
        const TOutlinePath* p2 = elements[e]->AsPath();
        if (!p1 || !p2 || p1->Contour().Count() == 0 || p2->Contour().Count() == 0) continue;
        const TContour& c1 = p1->Contour();
        const TContour& c2 = p2->Contour();
        // Indices outside either contour are dropped here, so the callers may pass a recommended
        // start point or count up to the longer contour without a check.
        auto connect = [&](int32_t k) {
          if (k < 0 || k >= c1.Count() || k >= c2.Count()) return;
          DrawConnection(canvasAt(previousOrigin, c1[k]->Coordinate.X, c1[k]->Coordinate.Y),
                         canvasAt(origin, c2[k]->Coordinate.X, c2[k]->Coordinate.Y),
                         activeSelection.PointSelectionExists(e, k), c1[k]->OnCurve != c2[k]->OnCurve);
        };
        const bool all = opts.Contains(TCompatibilityOption::copAllConnections);
        // With nothing selected and not all connections wanted, a line appears only where a change
        // is recommended. The earlier layer's contour is asked first. A recommended swap or change
        // of direction with start point 0 connects point 0.
        if (!all && !pointsSelected && !elementsSelected) {
          auto recommends = [](const TContour& c) {
            return c.RecommendedStartPoint != 0 || c.RecommendedChangeDirection || c.RecommendedSwap;
          };
          if (recommends(c1))
            connect(c1.RecommendedStartPoint);
          else if (recommends(c2))
            connect(c2.RecommendedStartPoint);
          continue;
        }
        const int32_t n = std::max(c1.Count(), c2.Count());
        for (int32_t k = 0; k < n; ++k) {
          // With points selected, only those are connected. With only elements selected, each pair
          // of contours gets one line, at its first point.
          if (all || (pointsSelected ? activeSelection.PointSelectionExists(e, k) : k == 0)) connect(k);
        }
      }
    }
    // Labels are drawn only when the layers are set apart; on top of each other they would be
    // unreadable.
    if (offset) {
      fFillColor = fColorText;
      const TDoubleRect& ink = layer->Outline().BoundingBoxInk();
      const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
      // The box runs from the given point to the canvas corner, and the text is aligned to its top
      // left, so that point is where the label starts.
      auto box = [&](QPointF aTopLeft) { return QRectF(aTopLeft, QPointF(fRect.Right, fRect.Bottom)); };
      const float size = static_cast<float>(DPIValue10);
      DrawTextInBox(layer->DisplayName(), box(canvasAt(origin, ink.Left, ink.Bottom) - QPointF(0, 4 * DPIValue10)), size,
                    flags, 1.0, false);
      for (int32_t e = 0; e < elements.Count(); ++e) {
        if (const TOutlinePath* path = elements[e]->AsPath(); path && path->Contour().Count() > 0) {
          const TCoordinatePoint& first = path->Contour()[0]->Coordinate;
          DrawTextInBox("Contour " + std::to_string(e) + " with " + std::to_string(path->Contour().Count()) + " points",
                        box(canvasAt(origin, first.X, first.Y) - QPointF(5 * DPIValue10, 2 * DPIValue10)), size, flags,
                        1.0, false);
        } else if (const TOutlineComponent* comp = elements[e]->AsComponent()) {
          const TDoubleRect b = elements[e]->VisualBoundingBox();
          // The name stays empty for a component without a glyph, and the label then ends after
          // the word Glyph. A glyph of another class than TGlyphContainer gives its GlyphName
          // instead.
          std::string name;
          if (auto* g = dynamic_cast<TGlyphContainer*>(comp->Component().GetGlyph()))
            name = g->DisplayName();
          else if (comp->Component().GetGlyph())
            name = comp->Component().GetGlyph()->GlyphName();
          DrawTextInBox("Member " + std::to_string(e) + " Glyph " + name,
                        box(canvasAt(origin, b.Left, b.Bottom) - QPointF(5 * DPIValue10, 2 * DPIValue10)), size, flags,
                        1.0, false);
        }
      }
    }
    // Set only after the connections have used the old values. Layer and origin must change
    // together, or the lines would start from the wrong place.
    previous = layer;
    previousOrigin = origin;
  }
  fOutlinePositionScaleTransformData = saved;
}

}  // namespace vc
