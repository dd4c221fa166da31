// The anchors of the edited glyph on the canvas: an icon per anchor and a
// label with the class name beside it; labels that would overlap move
// down once.

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/application_settings.h"

namespace vc {

// Draws an icon for each set anchor of the edited glyph and a grey caption beside it. PaintAnchors
// first picks the anchor sets, either the helper layer's own or the font's for this glyph, and
// optionally the background layer's. Its visit step turns font units into pixels, draws the icon
// at once and collects the caption in a list. After both sources are visited, RepositionLabels
// spreads the collected captions and they are drawn in one go, so captions lie above the icons.
std::string AnchorLabelText(const std::string& aClassName, int aIndex, TAnchorType aType) {
  std::string text = aClassName;
  // The first anchor carries no number: class "top" at index 0 as a mark reads "top [M]", at index
  // 2 "top 2 [M]".
  if (aIndex > 0) text += " " + std::to_string(aIndex);
  switch (aType) {
    case TAnchorType::atEntry: text += " [Entry]"; break;
    case TAnchorType::atExit: text += " [Exit]"; break;
    case TAnchorType::atMark: text += " [M]"; break;
    case TAnchorType::atBase: break;
  }
  return text;
}

void RepositionLabels(TAnchorLabels& aLabels, int32_t aHeight) {
  for (auto& label : aLabels) label->vPointUse = label->vPointOrg;
  // Stable, so labels at identical positions keep the order in which the anchors were visited and
  // do not swap between paints.
  std::stable_sort(aLabels.begin(), aLabels.end(), [](const auto& a, const auto& b) {
    if (a->vPointUse.Y != b->vPointUse.Y) return a->vPointUse.Y < b->vPointUse.Y;
    return a->vPointUse.X < b->vPointUse.X;
  });
  const auto step = static_cast<int32_t>(std::nearbyint(1.25 * aHeight));
  // Written as i + 1 < size because size() - 1 would wrap round on an empty list. A shift carries
  // on down the list: with height 20 (step 25) and Y 100, 100, 120 in one column, the second goes
  // to 125, which pushes the third to 145.
  for (size_t i = 0; i + 1 < aLabels.size(); ++i) {
    const TAnchorLabel& p = *aLabels[i];
    TAnchorLabel& q = *aLabels[i + 1];
    const int32_t dx = std::abs(p.vPointUse.X - q.vPointUse.X);
    if (std::abs(p.vPointUse.Y - q.vPointUse.Y) < aHeight && (dx < q.vTextWidth || dx < p.vTextWidth))
      q.vPointUse.Y += step;
  }
}

void TGlyphEditPainterBase::PaintAnchors() {
  static const TAppSettings defaults;
  const TAppSettings& settings = fSettings ? *fSettings : defaults;
  if (!settings.ShowAnchors || !fGlyph) return;
  TFontContainer* font = ActiveFont();
  if (!font) return;

  // In auxiliary editing a design helper brings its own anchors. If the cast gives null, the
  // font's sets for the glyph are used instead.
  auto* helper = fEditingAuxiliary ? dynamic_cast<TGlyphLayerDesignHelper*>(fActiveLayer) : nullptr;
  const TVarAnchorSetList* sets = nullptr;
  if (helper) {
    if (helper->Anchors().Count() == 0) return;
    sets = &helper->Anchors();
  } else {
    TVarAnchorSetList* list = nullptr;
    if (font->FeatureSet().Anchors().FindByGlyph(fGlyph, list)) sets = list;
  }
  auto* master = dynamic_cast<TGlyphLayerMaster*>(fActiveLayer);
  TBackgroundLayer* background =
      !fEditingAuxiliary && master && settings.ShowBackground ? master->BackgroundIfExists() : nullptr;
  if ((!sets || sets->Count() == 0) && !background) return;

  // One height serves twice: it lifts a label above its anchor and is the overlap distance in
  // RepositionLabels.
  const int32_t h = CanvasTextHeight() - DPIValue2;
  // Stays zero unless elements or anchors are being moved. It is in font units, so it is added
  // before the conversion to pixels.
  TPoint drag{};
  if (fDragData && (fGlyphMode == TGlyphMode::GM_MoveElementsStarted || fGlyphMode == TGlyphMode::GM_MoveAnchorStarted))
    drag = fDragData->DiffUnits();
  const QFontMetricsF metrics(fCanvasFont);
  TAnchorLabels labels;
  // With h = 18 and DPIValue2 = 2, an anchor at pixel (300, 200) gets its label at (298, 182).
  auto addLabel = [&](const TPoint& aPosition, const TVarAnchorSet& aSet, int aIndex) {
    const std::string text =
        AnchorLabelText(aSet.AnchorClass() ? aSet.AnchorClass()->Name() : std::string(), aIndex, aSet.AnchorType());
    auto label = std::make_unique<TAnchorLabel>();
    label->vPointOrg = TPoint{aPosition.X - DPIValue2, aPosition.Y - h};
    label->vAnchorName = text;
    label->vTextWidth =
        static_cast<int32_t>(std::lround(metrics.horizontalAdvance(QString::fromStdString(text)))) + DPIValue4;
    labels.push_back(std::move(label));
  };
  const TAnchorSelection* selection = fActiveLayer ? &fActiveLayer->GetSelection().AnchorSelection() : nullptr;
  auto visit = [&](const TVarAnchorSet& aSet, const TOTGPOSAnchorList& aAnchors, bool aFollow) {
    for (int i = 0; i < aAnchors.Count(); ++i) {
      const TOTGPOSAnchor& a = aAnchors[i];
      // Unset anchors are skipped but still counted, so the number in a label remains the anchor's
      // index in its list.
      if (!a.IsSet()) continue;
      const int32_t classId = aSet.AnchorClass() ? aSet.AnchorClass()->Id() : 0;
      const bool selected = aFollow && selection && selection->AnchorSelectionExists(classId, aSet.Mark(), i);
      // A selected anchor that attaches automatically is drawn as selected but does not follow the
      // drag.
      const bool moves = selected && !a.AutoAttach();
      const TPoint position = UnitsToCanvas(a.XCoord() + (moves ? drag.X : 0), a.YCoord() + (moves ? drag.Y : 0));
      DrawAnchorIndicator(QPointF(position.X, position.Y), selected);
      addLabel(position, aSet, i);
    }
  };
  if (sets)
    for (int s = 0; s < sets->Count(); ++s) {
      const TVarAnchorSet& set = sets->Items(s);
      if (helper) {
        if (const TVarAnchorLayerPrimary* layer = set.AnchorsLayers().FindByLayer(helper->MasterRef()))
          visit(set, layer->Anchors(), true);
      } else if (fLayer) {
        // The instance is owned here and must live until visit returns; the labels keep copies of
        // text and position, not references into it.
        std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(*fLayer);
        if (instance) visit(set, instance->Anchors(), true);
      }
    }
  // Background anchors pass false, so they neither show as selected nor move with a drag, even
  // when class and index match a selected one.
  if (background) {
    const TVarAnchorSetList& own = background->Anchors();
    for (int s = 0; s < own.Count(); ++s) {
      const TVarAnchorSet& set = own.Items(s);
      if (const TVarAnchorLayerPrimary* layer = set.AnchorsLayers().FindByLayer(background->MasterRef()))
        visit(set, layer->Anchors(), false);
    }
  }
  RepositionLabels(labels, h);
  const TAlphaColor saved = fFillColor;
  fFillColor = 0xFF808080;
  // The box reaches 200 pixels above and below the label's Y, and vertical centring puts the text
  // on that Y.
  for (const auto& label : labels)
    DrawTextInBox(label->vAnchorName,
                  QRectF(QPointF(label->vPointUse.X, label->vPointUse.Y - 200), QPointF(fRect.Right, label->vPointUse.Y + 200)),
                  static_cast<float>(fCanvasFont.pixelSize()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  1.0, false);
  fFillColor = saved;
}

}  // namespace vc
