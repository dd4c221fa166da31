// The values of a font file computed from its glyphs at one design-space
// location: maxima for maxp, extremes for hhea and vhea, the font box for
// head, and the OS/2 average width and character range.

#include <memory>

#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace vc {

namespace {

// One pass over the glyphs resolves each at the given design-space layer and folds its counts,
// bearings and box into running extremes. Small helpers keep a value and the index of the glyph
// that set it together, so the two change as a pair. The character map then supplies the first and
// last code points, and the summed advances become the average width. CalculateFontBoundingBox
// runs the box part of the pass alone, with the same helper.
int32_t Rounded(double aValue) { return static_cast<int32_t>(RoundToInt(aValue)); }

// aValue replaces aMax (and aIndex becomes aGlyph) when it is greater; the
// first glyph reaching a maximum keeps it.
void TakeMax(int32_t aValue, int32_t aGlyph, int32_t& aMax, int32_t& aIndex) {
  // The index plays no part in this test, unlike in TakeMin and TakeExtent: a value counts only if
  // it exceeds what aMax already holds.
  if (aValue > aMax) {
    aMax = aValue;
    aIndex = aGlyph;
  }
}

// An extreme that a first value always sets (its index is still -1).
void TakeMin(int32_t aValue, int32_t aGlyph, int32_t& aMin, int32_t& aIndex) {
  // With values 40, 55 and 12 the minimum goes 40, 40, 12. Without the index test, a first value
  // above the starting content of aMin would be lost.
  if (aIndex < 0 || aValue < aMin) {
    aMin = aValue;
    aIndex = aGlyph;
  }
}

// The counterpart of TakeMin for extents, which can be negative: the first one is taken whatever
// aMax held before.
void TakeExtent(int32_t aValue, int32_t aGlyph, int32_t& aMax, int32_t& aIndex) {
  if (aIndex < 0 || aValue > aMax) {
    aMax = aValue;
    aIndex = aGlyph;
  }
}

// Widens the font box of aInfo by glyph aGlyph's box; the first box taken
// sets it (aFirst then becomes false).
void TakeGlyphBox(const TDoubleRect& aBox, int32_t aGlyph, bool& aFirst, TBoundingBoxInfo& aInfo) {
  TDoubleRect& all = aInfo.BoundingBox;
  if (aFirst) {
    all = aBox;
    aInfo.xMinIndex = aInfo.xMaxIndex = aInfo.yMinIndex = aInfo.yMaxIndex = aGlyph;
    aFirst = false;
    return;
  }
  // Each edge is compared on its own, so the four indexes may name four glyphs. After a box from
  // 10 to 500, one from -20 to 480 moves only the left edge and xMinIndex.
  if (aBox.Left < all.Left) {
    all.Left = aBox.Left;
    aInfo.xMinIndex = aGlyph;
  }
  if (aBox.Right > all.Right) {
    all.Right = aBox.Right;
    aInfo.xMaxIndex = aGlyph;
  }
  // Top carries the smallest y and Bottom the largest, hence yMinIndex goes with Top.
  if (aBox.Top < all.Top) {
    all.Top = aBox.Top;
    aInfo.yMinIndex = aGlyph;
  }
  if (aBox.Bottom > all.Bottom) {
    all.Bottom = aBox.Bottom;
    aInfo.yMaxIndex = aGlyph;
  }
}

}  // namespace

TCalculatedProperties TFontContainer::CalcCalculatedProperties(TBaseLayer* aLayer) {
  TCalculatedProperties result;
  result.Init();
  int64_t widthSum = 0;
  int32_t widthCount = 0;
  // The font box (CalculateFontBoundingBox) is taken in the same pass from
  // the glyph boxes read here.
  TBoundingBoxInfo fontBox;
  fontBox.xMinIndex = fontBox.xMaxIndex = fontBox.yMinIndex = fontBox.yMaxIndex = -1;
  bool firstBox = true;
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayers* layers = Items(i)->Layers();
    if (!layers) continue;
    // The instance is owned by this iteration; the layer, outline and metrics references below
    // must not outlive it.
    std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(aLayer);
    if (!instance || !instance->Layer()) continue;
    TGlyphLayerNew& layer = *instance->Layer();
    TOutlineBase& outline = layer.Outline();
    TOutlineMetrics& metrics = layer.Metrics();

    result.TotalPoints += outline.NumberOfPoints();
    TakeMax(outline.NumberOfPoints(), i, result.MaxPoints, result.MaxPointsIndex);
    TakeMax(outline.NumberOfContours(), i, result.MaxContours, result.MaxContoursIndex);
    TakeMax(outline.NumberOfCompositePoints(), i, result.MaxCompositePoints, result.MaxCompositePointsIndex);
    TakeMax(outline.NumberOfCompositeContours(), i, result.MaxCompositeContours, result.MaxCompositeContoursIndex);
    TakeMax(outline.NumberOfComponentsElements(), i, result.MaxComponentElements, result.MaxComponentElementsIndex);
    TakeMax(outline.NumberOfComponentDepth(), i, result.MaxComponentDepth, result.MaxComponentDepthIndex);
    // Limited in 64 bits before narrowing, so a huge size cannot turn into a negative number.
    TakeMax(static_cast<int32_t>(std::min<int64_t>(outline.SizeOfInstructions(), INT32_MAX)), i,
            result.MaxSizeOfInstructions, result.MaxSizeOfInstructionsIndex);

    const int32_t advance = metrics.IntValueAW();
    // Advances of zero stay out of the average: 500, 0 and 700 give 1200 / 2 = 600.
    if (advance > 0) {
      widthSum += advance;
      ++widthCount;
    }
    TakeMax(advance, i, result.AdvanceWidthMax, result.AdvanceWidthMaxIndex);
    const bool hasOutlines = outline.HasOutlines();
    const TDoubleRect box = hasOutlines ? outline.PointBoxFlattened() : TDoubleRect{};
    if (hasOutlines) {
      TakeGlyphBox(box, i, firstBox, fontBox);
      const int32_t lsb = metrics.IntValueHmxtLSB();
      TakeMin(lsb, i, result.MinLeftSideBearing, result.MinLeftSideBearingIndex);
      TakeMin(metrics.IntValueHmxtRSB(), i, result.MinRightSideBearing, result.MinRightSideBearingIndex);
      // Extent is the bearing plus the box width: lsb 50 with a box from 50 to 610 gives 610.
      TakeExtent(lsb + Rounded(box.Right - box.Left), i, result.MaxXExtent, result.MaxXExtentIndex);
    }
    // A glyph without outlines still counts vertically: its advance height is split at the
    // vertical offset, so height 1000 and offset 880 give 880 and 120.
    const int32_t tsb = hasOutlines ? metrics.IntValueHmxtTSB() : Rounded(metrics.VerticalOffset());
    const int32_t bsb =
        hasOutlines ? metrics.IntValueHmxtBSB() : Rounded(metrics.AdvanceHeight() - metrics.VerticalOffset());
    TakeMax(metrics.IntValueAH(), i, result.AdvanceHeightMax, result.AdvanceHeightMaxIndex);
    TakeMin(tsb, i, result.MinTopSideBearing, result.MinTopSideBearingIndex);
    TakeMin(bsb, i, result.MinBottomSideBearing, result.MinBottomSideBearingIndex);
    TakeExtent(tsb + Rounded(box.Bottom - box.Top), i, result.MaxYExtent, result.MaxYExtentIndex);
  }

  // FirstCharacter and LastCharacter receive code points, the two Index fields glyph indexes. The
  // call also refreshes the glyph indexes and sorts the character list.
  GetMinMaxIndexValues(result.FirstCharacter, result.LastCharacter, result.FirstCharacterIndex,
                       result.LastCharacterIndex);
  const int32_t breakChar = fIsSymbol ? 0xF020 : 0x0020;
  result.BreakChar = GlyphIndexByCodepoint(breakChar) >= 0 ? breakChar : 0;

  // The division drops the fraction; with no positive advance the value from Init stands.
  if (widthCount > 0) result.AvgCharWidth = static_cast<int32_t>(widthSum / widthCount);
  if (GetDefaultVarInstance().Panose.Proportion == 9) {
    TGlyphContainer* a = nullptr;
    if (GlyphByCodepoint(0x61, a) && a && a->Layers()) {
      if (TGlyphLayerMaster* master = a->Layers()->DefaultMaster()) {
        const int32_t width = master->Metrics().IntValueAW();
        // With an average of 1000, a width of 600 for the letter a replaces it, while 750 does
        // not. The width is that of the default master, whatever aLayer is.
        if (width < result.AvgCharWidth * 0.7) result.AvgCharWidth = width;
      }
    }
  }
  result.BoundingBoxInfo = fontBox;
  return result;
}

// Skips the same glyphs as CalcCalculatedProperties, so both give the same box for a layer; keep
// the two in step. Indexes of -1 mean that no glyph had outlines.
TBoundingBoxInfo TFontContainer::CalculateFontBoundingBox(TBaseLayer* aLayer) {
  TBoundingBoxInfo info;
  info.xMinIndex = info.xMaxIndex = info.yMinIndex = info.yMaxIndex = -1;
  bool first = true;
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayers* layers = Items(i)->Layers();
    if (!layers) continue;
    std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(aLayer);
    if (!instance || !instance->Layer()) continue;
    TOutlineBase& outline = instance->Layer()->Outline();
    if (!outline.HasOutlines()) continue;
    TakeGlyphBox(outline.PointBoxFlattened(), i, first, info);
  }
  return info;
}

}  // namespace vc
