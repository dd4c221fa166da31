// Laying out a shaped run: the pen pass that turns advances, adjustments
// and attachments into cells, the line and column breaking, and the hit
// tests that read the cells afterwards.
//
// Device units, y growing downwards. Line breaking keeps the moves of the
// glyphs still to be broken as one pending offset and applies it once per
// line, so a long paragraph is laid out in linear time.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Uses the current floating-point rounding mode, which by default sends ties to the even
// neighbour: 2.5 becomes 2 and 3.5 becomes 4.
double RoundEven(double aValue) { return std::nearbyint(aValue); }

bool IsRightToLeftClass(TBidiClass aClass) {
  return aClass == TBidiClass::bcRightToLeft || aClass == TBidiClass::bcArabicLetter;
}

bool IsNumberClass(TBidiClass aClass) {
  return aClass == TBidiClass::bcEuropeanNumber || aClass == TBidiClass::bcArabicNumber;
}

// Gives null for a glyph without an instance object, so each caller tests the result before
// reading metrics or outlines.
TGlyphLayerNew* LayerOf(const TGlyphPositioning& aGlyph) {
  return aGlyph.InstanceObject() ? aGlyph.InstanceObject()->Layer() : nullptr;
}

}  // namespace

// ---- the positioned glyph's cell ----

void TGlyphPositioning::Scroll(double aX, double aY) {
  fLeft += aX;
  fRight += aX;
  fBase += aY;
  fTop += aY;
  fBottom += aY;
  // A box already computed is in device units and has to travel with the cell. One not yet
  // computed needs nothing, since it will be derived from the moved fLeft and fBase.
  if (fBoundingBoxRetrieved) {
    fOutlineBoundingBox.Left += aX;
    fOutlineBoundingBox.Right += aX;
    fOutlineBoundingBox.Top += aY;
    fOutlineBoundingBox.Bottom += aY;
  }
}

bool TGlyphPositioning::InCell(const TPointF& aPos) const {
  // The point comes in unscaled units and is brought to device units by fScale. All four edges
  // count as inside, so a point on the border of two touching cells hits both and the search order
  // decides.
  const double x = aPos.X * fScale, y = aPos.Y * fScale;
  return x >= fLeft && x <= fRight && y >= fTop && y <= fBottom;
}

// Computed on first use from fLeft, fBase and fScale and then cached. MoveGlyphs does not update
// the cache, so the run's CalcPositions invalidates it before a new layout. Without a layer the
// box shrinks to the single point (fLeft, fBase).
const TDoubleRect& TGlyphPositioning::OutlineBoundingBox() {
  if (fBoundingBoxRetrieved) return fOutlineBoundingBox;
  TDoubleRect box{};
  if (TGlyphLayerNew* layer = LayerOf(*this)) box = layer->BoundingBoxByMode(fGlyphDrawMode);
  // Font boxes grow upwards (Top is the lower edge): flipped at the baseline.
  fOutlineBoundingBox = {fLeft + box.Left * fScale, fBase - box.Bottom * fScale, fLeft + box.Right * fScale,
                         fBase - box.Top * fScale};
  // With fBase 100, scale 0.1 and a font box from -200 (Top) to 700 (Bottom), the device box runs
  // from 30 down to 120.
  fBoundingBoxRetrieved = true;
  return fOutlineBoundingBox;
}

bool TGlyphPositioning::InBoundingBox(const TPointF& aPos) {
  const TDoubleRect& box = OutlineBoundingBox();
  const double x = aPos.X * fScale, y = aPos.Y * fScale;
  return x >= box.Left && x <= box.Right && y >= box.Top && y <= box.Bottom;
}

bool TGlyphPositioning::GlyphAtPos(const TPointF& aPos, bool aPrecise) {
  // The cheap box test comes first and settles the imprecise case; the precise test below asks the
  // layer itself.
  if (!InBoundingBox(aPos)) return false;
  if (!aPrecise) return true;
  TGlyphLayerNew* layer = LayerOf(*this);
  // The conversion to glyph units divides by fScale, so a glyph not yet laid out to a scale is
  // refused here.
  if (!layer || fScale == 0) return false;
  // Glyph units from the drawing origin, y up.
  const TCoordinatePoint at{aPos.X - fLeft / fScale, fBase / fScale - aPos.Y};
  // The normalized mode picks what is tested: color layers for COLR, the outline by default. For
  // SVG and SBIX the box hit above is already the answer.
  switch (fGlyph->ModeNormalized(fGlyphDrawMode)) {
    case TGlyphDrawMode::gdmColorCOLR:
    case TGlyphDrawMode::gdmColorDev: return layer->ColorGlyphAtPos(at, nullptr);
    case TGlyphDrawMode::gdmColorSVG:
    case TGlyphDrawMode::gdmColorSBIX: return true;
    default: return layer->OutlineAtPos(at);
  }
}

// Rounds the box to whole pixels before comparing, and the comparisons are strict: a box whose
// right edge rounds to 10 does not meet a rectangle starting at 10.
bool TGlyphPositioning::GlyphInRect(const TRect& aRect) {
  const TDoubleRect& box = OutlineBoundingBox();
  const double left = RoundEven(box.Left), right = RoundEven(box.Right);
  const double top = RoundEven(box.Top), bottom = RoundEven(box.Bottom);
  return left < aRect.Right && aRect.Left < right && top < aRect.Bottom && aRect.Top < bottom;
}

// Built from the layout cell rather than the outline box, so ink reaching beyond the cell is not
// covered.
TRect TGlyphPositioning::SelectedRect() const {
  return {static_cast<int32_t>(RoundToInt(fLeft)), static_cast<int32_t>(RoundToInt(fTop)),
          static_cast<int32_t>(RoundToInt(fRight)), static_cast<int32_t>(RoundToInt(fBottom))};
}

// Merging [B, C] into [A, B] gives [A, C]: B was present and is dropped, C was absent and is
// added. A glyph listed twice in the other list toggles twice.
void TGlyphPositioningList::Merge(const TGlyphPositioningList& aOtherList) {
  // Toggles by membership; a glyph appended keeps the place of its last
  // append.
  std::unordered_set<TGlyphPositioning*> present(begin(), end());
  std::unordered_map<TGlyphPositioning*, size_t> appendedAt;
  std::vector<TGlyphPositioning*> appended;
  for (TGlyphPositioning* glyph : aOtherList) {
    if (present.erase(glyph)) continue;
    present.insert(glyph);
    // A later append overwrites the index, which marks the earlier entry in appended as outdated.
    // Merging [C, D, C, C] into [A] leaves appended as [C, D, C] with C at 2, so the result is [A,
    // D, C].
    appendedAt[glyph] = appended.size();
    appended.push_back(glyph);
  }
  std::vector<TGlyphPositioning*> result;
  result.reserve(present.size());
  std::unordered_set<TGlyphPositioning*> kept;
  // Glyphs of the old list keep their order, and kept drops repeats. One that was toggled off and
  // on again is left to the next loop and so moves to the end.
  for (TGlyphPositioning* glyph : *this)
    if (present.count(glyph) && !appendedAt.count(glyph) && kept.insert(glyph).second) result.push_back(glyph);
  for (size_t i = 0; i < appended.size(); ++i)
    if (present.count(appended[i]) && appendedAt[appended[i]] == i) result.push_back(appended[i]);
  assign(result.begin(), result.end());
}

// ---- the segment ----

int32_t TScriptSegment::GetAlignment() const {
  // The first strongly directional glyph decides: 0 aligns left, 1 aligns right. Numbers, marks
  // and neutrals are passed over, and a segment made of nothing else falls back on its script
  // direction.
  for (const auto& glyph : fItems) {
    if (glyph->BidiClass() == TBidiClass::bcLeftToRight) return 0;
    if (IsRightToLeftClass(glyph->BidiClass())) return 1;
  }
  return IsLTR() ? 0 : 1;
}

// Both ends are inclusive and clamped to the segment; a last index below the first moves nothing,
// which the line breaker relies on for empty ranges. The cached outline box is left alone.
void TScriptSegment::MoveGlyphs(int32_t aFirst, int32_t aLast, double aDX, double aDY) {
  if (aDX == 0 && aDY == 0) return;
  for (int32_t i = std::max(aFirst, 0); i <= aLast && i < Count(); ++i) {
    TGlyphPositioning& glyph = *fItems[static_cast<size_t>(i)];
    glyph.fLeft += aDX;
    glyph.fRight += aDX;
    glyph.fBase += aDY;
    glyph.fTop += aDY;
    glyph.fBottom += aDY;
  }
}

// Gives each glyph its own Y placement plus those of its cursive parents, in font units.
// Placements 10, 5 and -3 in a chain where each glyph hangs on the one before give 10, 15 and 12.
// The result is a buffer of the segment that the next call overwrites.
const std::vector<int32_t>& TScriptSegment::ChainOffsetsY() const {
  const size_t n = fItems.size();
  std::vector<int32_t>& offsets = fChainOffsets;
  offsets.resize(n);
  for (size_t i = 0; i < n; ++i) offsets[i] = fItems[i]->fYPlacement;
  if (std::none_of(fItems.begin(), fItems.end(), [](const auto& aGlyph) { return aGlyph->fCursiveParent != nullptr; }))
    return offsets;
  // The glyphs by address, to find a parent's index without reading the
  // parent (it may lie outside the segment).
  std::vector<std::pair<const TGlyphPositioning*, size_t>>& byAddress = fChainIndex;
  byAddress.clear();
  for (size_t i = 0; i < n; ++i) byAddress.emplace_back(fItems[i], i);
  // Pointers to unrelated objects have no guaranteed order under the plain operator, while
  // std::less gives a total one. Just the address is compared, so the index 0 in the search key
  // below has no effect.
  const auto before = [](const auto& aOne, const auto& aOther) {
    return std::less<const TGlyphPositioning*>()(aOne.first, aOther.first);
  };
  std::sort(byAddress.begin(), byAddress.end(), before);
  const auto indexOf = [&](const TGlyphPositioning* aGlyph) {
    const auto found = std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(aGlyph, size_t{0}), before);
    return found != byAddress.end() && found->first == aGlyph ? found->second : n;
  };
  std::vector<char>& done = fChainDone;
  // The states are 0 for not visited, 1 for summed and 2 for on the current path. Without the
  // last, a loop of parents would be walked forever.
  done.assign(n, 0);
  // Each chain is walked up to a glyph already summed (or its head) and
  // summed on the way back, so every glyph is summed once; a parent outside
  // the segment or a loop ends the walk.
  std::vector<size_t>& path = fChainPath;
  for (size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    path.clear();
    int32_t above = 0;
    for (size_t at = i;;) {
      done[at] = 2;  // on the path
      path.push_back(at);
      const TGlyphPositioning* parent = fItems[at]->fCursiveParent;
      const size_t found = parent ? indexOf(parent) : n;
      // When two glyphs name each other as parent, the walk from the first stops at the second,
      // which is then summed as if it were the head.
      if (found == n || done[found] == 2) break;
      if (done[found] == 1) {
        above = offsets[found];
        break;
      }
      at = found;
    }
    // Goes from the head end of the path back to the glyph the walk began at, so above always
    // holds the finished sum of the parent when a child is reached.
    for (size_t k = path.size(); k-- > 0;) {
      above += offsets[path[k]];
      offsets[path[k]] = above;
      done[path[k]] = 1;
    }
  }
  return offsets;
}

// Left and right span the whole range, but top and bottom come from the first glyph alone, with
// its baseline as the lower edge. An invalid first index gives a zero rectangle.
TDoubleRect TScriptSegment::GetExtent(int32_t aFirst, int32_t aLast) const {
  TDoubleRect extent{};
  if (!ValidIndex(aFirst)) return extent;
  const TGlyphPositioning& first = *fItems[static_cast<size_t>(aFirst)];
  extent = {first.fLeft, first.fTop, first.fRight, first.fBase};
  for (int32_t i = aFirst + 1; i <= aLast && i < Count(); ++i) {
    const TGlyphPositioning& glyph = *fItems[static_cast<size_t>(i)];
    extent.Left = std::min(extent.Left, glyph.fLeft);
    extent.Right = std::max(extent.Right, glyph.fRight);
  }
  return extent;
}

// Works in three steps: a pen pass sets fLeft and fBase as if the text were one endless line, a
// second pass derives the cells, and LayoutLines or LayoutColumns then breaks and aligns them.
// aIsNewLine goes in and out, carrying the line state from segment to segment.
void TScriptSegment::CalcPositions(const TRect& aRect, double aScale, const TPointF& aOrigin,
                                   const TDoubleRect& aCurrentPos, bool aFirst, bool aSingleLine, bool aAutoWrap,
                                   TWritingMode aWritingMode, int32_t aAlign, const TVariationMetrics& aActiveMetrics,
                                   TGlyphDrawMode aGlyphDrawMode, bool& aIsNewLine) {
  // Set before the early return, so an empty segment hands the position on unchanged.
  fNextPos = aCurrentPos;
  const int32_t n = Count();
  if (n == 0) return;
  TFontContainer* font = fRoot ? fRoot->FontContainer() : nullptr;
  const bool allInstances = fRoot && fRoot->AllInstances();
  const int32_t unitsPerEm = font ? font->GlobalMetrics().fUnitsPerEm : 1000;
  const double lineHeight = font ? RoundEven(font->GetSafeLineHeight(aActiveMetrics) * aScale) : 0;
  const double ascent = RoundEven(aActiveMetrics.f_hcla * aScale);
  const double descent = RoundEven(aActiveMetrics.f_hcld * aScale);
  // The division is in whole font units: 1000 gives 125, which at scale 0.02 is a margin of 2.5.
  const double margin = (unitsPerEm / 8) * aScale;
  const TDoubleRect areaRect{static_cast<double>(aRect.Left), static_cast<double>(aRect.Top),
                             static_cast<double>(aRect.Right), static_cast<double>(aRect.Bottom)};

  double penX = aCurrentPos.Left, penY = aCurrentPos.Top;
  fCellLead.clear();
  std::vector<double> inkWidth;
  if (allInstances) {
    fCellLead.resize(static_cast<size_t>(n));
    inkWidth.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      TGlyphPositioning& glyph = *fItems[static_cast<size_t>(i)];
      TDoubleRect ink{};
      if (TGlyphLayerNew* layer = LayerOf(glyph)) ink = layer->Outline().BoundingBoxInk();
      inkWidth[static_cast<size_t>(i)] = ink.GetWidth() * aScale;
      // The lead shifts the drawing position so that the ink starts one margin inside the cell.
      // With margin 12.5, ink.Left 50 and scale 0.1 the lead is 7.5, and the ink begins at 7.5 + 5
      // = 12.5.
      fCellLead[static_cast<size_t>(i)] = margin - ink.Left * aScale;
      glyph.fLeft = penX + fCellLead[static_cast<size_t>(i)];
      glyph.fBase = penY;
      penX = glyph.fLeft + margin + (margin + inkWidth[static_cast<size_t>(i)]);
    }
  } else {
    // Forward references (a base later in the list) read a defined cell.
    for (auto& glyph : fItems) glyph->fLeft = glyph->fBase = 0;
    const auto width = [&](const TGlyphPositioning& aGlyph) {
      return (aGlyph.AdvanceWidth() + aGlyph.fXAdvance) * aScale;
    };
    // X from the pen (cursive joins are in the advances), Y from the chain;
    // a mark from its base's cell.
    const std::vector<int32_t>& offsetsY = ChainOffsetsY();
    // An attached mark starts from its base's cell and ignores the pen; with
    // fPlacementGlyphAdjkPos set in left-to-right text it starts from the base's far edge. The Y
    // offset is subtracted because font units grow upwards and device units downwards.
    const auto place = [&](int32_t aIndex, double aPenX, bool aLeftToRight) {
      TGlyphPositioning& glyph = *fItems[static_cast<size_t>(aIndex)];
      const TGlyphPositioning* base = glyph.fPlacementGlyphMarkPos;
      double left = aPenX, baseLine = penY;
      if (base) {
        left = base->fLeft;
        baseLine = base->fBase;
        if (aLeftToRight && glyph.fPlacementGlyphAdjkPos) left += width(*base);
        left += glyph.fXPlacementMrk * aScale;
      }
      glyph.fLeft = left + glyph.fXPlacementVal * aScale;
      glyph.fBase = baseLine - offsetsY[static_cast<size_t>(aIndex)] * aScale;
    };
    // The pen moves on by each glyph's own advance, also past an attached
    // mark (0 for a mark of the mark class).
    const auto placeLeftToRight = [&](int32_t aIndex) {
      place(aIndex, penX, true);
      penX += width(*fItems[static_cast<size_t>(aIndex)]);
    };
    // Strong glyphs switch the direction and it stays in force for the weak and neutral glyphs
    // that follow, so one segment can move the pen both ways.
    bool leftToRight = IsLTR();
    for (int32_t i = 0; i < n; ++i) {
      TGlyphPositioning& glyph = *fItems[static_cast<size_t>(i)];
      const TBidiClass bidi = glyph.BidiClass();
      if (bidi == TBidiClass::bcLeftToRight) leftToRight = true;
      else if (IsRightToLeftClass(bidi)) leftToRight = false;
      if (leftToRight) {
        placeLeftToRight(i);
        continue;
      }
      if (IsNumberClass(bidi)) {
        // Numbers among right-to-left glyphs: the whole number (with single
        // separators between digits of one class, and the marks on them)
        // is one block placed left to right, ending where the pen stood.
        int32_t end = i + 1;
        while (end < n) {
          const TBidiClass next = fItems[static_cast<size_t>(end)]->BidiClass();
          if (IsNumberClass(next) || next == TBidiClass::bcNonspacingMark) {
            ++end;
            continue;
          }
          // A separator joins the block only with the same number class directly on both sides.
          // One at the end of the number, or one following a mark, closes the block.
          if (next == TBidiClass::bcCommonSeparator && end + 1 < n &&
              fItems[static_cast<size_t>(end + 1)]->BidiClass() == fItems[static_cast<size_t>(end - 1)]->BidiClass() &&
              IsNumberClass(fItems[static_cast<size_t>(end - 1)]->BidiClass())) {
            end += 2;
            continue;
          }
          break;
        }
        const double start = penX;
        // Two digits 10 wide with the pen at 100 are first placed at 100 and 110, then moved back
        // by 20 to 80 and 90, and the pen is left at 80 for the next right-to-left glyph.
        for (int32_t k = i; k < end; ++k) placeLeftToRight(k);
        const double blockWidth = penX - start;
        MoveGlyphs(i, end - 1, -blockWidth, 0);
        penX = start - blockWidth;
        i = end - 1;
        continue;
      }
      // Going right to left, the pen stands at the cell's right edge, so the width is taken off
      // before placing; left to right it is added afterwards.
      penX -= width(glyph);
      place(i, penX, false);
    }
  }

  // Cells.
  const bool vertical = aWritingMode != TWritingMode::wmHorizontalTB;
  const bool hasVertical = font && font->IncludesVertical();
  double runningTop = aCurrentPos.Top;
  for (int32_t i = 0; i < n; ++i) {
    TGlyphPositioning& glyph = *fItems[static_cast<size_t>(i)];
    TGlyphLayerNew* layer = LayerOf(glyph);
    if (allInstances) {
      glyph.fRight = glyph.fLeft + margin + (margin + inkWidth[static_cast<size_t>(i)]);
    } else if (vertical) {
      glyph.fRight = aCurrentPos.Right;
      // Vertical cells share the right edge of the current column and stack downwards. A glyph
      // without a usable vertical advance takes one em of height.
      glyph.fLeft = glyph.fRight - (layer ? layer->Metrics().AdvanceWidth() : 0) * aScale;
      double height = unitsPerEm;
      if (hasVertical && layer && layer->Metrics().AdvanceHeight() > 0) height = layer->Metrics().AdvanceHeight();
      glyph.fTop = runningTop;
      glyph.fBottom = runningTop + height * aScale;
      runningTop = glyph.fBottom;
    } else {
      // Must be the same width the pen pass used, or neighbouring cells would gap or overlap.
      glyph.fRight = glyph.fLeft + (glyph.AdvanceWidth() + glyph.fXAdvance) * aScale;
    }
    glyph.fLineHeight = static_cast<int32_t>(lineHeight);
  }

  const bool keepLead = aWritingMode == TWritingMode::wmHorizontalTB;
  if (!keepLead) fCellLead.clear();
  if (aWritingMode == TWritingMode::wmVerticalLR) {
    const TGlyphPositioning& last = *fItems.back();
    fNextPos = {areaRect.Left, last.fBottom, last.fRight, areaRect.Bottom};
    return;
  }
  if (aWritingMode == TWritingMode::wmVerticalRL) {
    LayoutColumns(areaRect, aCurrentPos, aSingleLine, aAutoWrap, lineHeight, aIsNewLine);
    // The baseline is derived from fTop, so this has to wait until LayoutColumns has moved the
    // cells to their final columns.
    for (auto& glyph : fItems) {
      TGlyphLayerNew* layer = LayerOf(*glyph);
      glyph->fBase = hasVertical && layer ? glyph->fTop - ascent + layer->Metrics().VerticalOffset() * aScale
                                          : glyph->fTop;
      glyph->fScale = aScale;
      glyph->fGlyphDrawMode = aGlyphDrawMode;
    }
    return;
  }
  LayoutLines(areaRect, aOrigin, aCurrentPos, aFirst, aSingleLine, aAutoWrap, aAlign, lineHeight, penY, aIsNewLine);
  // Top and bottom follow from the baseline, which is final only after LayoutLines has moved the
  // glyphs to their lines.
  for (auto& glyph : fItems) {
    glyph->fTop = glyph->fBase - ascent;
    glyph->fBottom = glyph->fBase - descent;
    glyph->fScale = aScale;
    glyph->fGlyphDrawMode = aGlyphDrawMode;
  }
  // LayoutLines has advanced penY by one line height for each new line, so the next segment starts
  // on the last baseline reached here.
  fNextPos.Top = penY;
  fNextPos.Bottom = areaRect.Bottom;
  fCellLead.clear();
}

void TScriptSegment::LayoutLines(const TDoubleRect& aArea, const TPointF& aOrigin, const TDoubleRect& aCurrentPos,
                                 bool aFirst, bool aSingleLine, bool aAutoWrap, int32_t aAlign, double aLineHeight,
                                 double& aPenY, bool& aIsNewLine) {
  const int32_t n = Count();
  const bool allInstances = fRoot && fRoot->AllInstances();
  // A cell of the all-instances view is measured from its own left, which
  // lies the lead to the left of its drawing position; such views are laid
  // out left to right whatever the script.
  const bool leftToRight = IsLTR() || allInstances;
  const auto lead = [&](int32_t aIndex) { return allInstances ? fCellLead[static_cast<size_t>(aIndex)] : 0.0; };
  const auto glyph = [&](int32_t aIndex) -> TGlyphPositioning& { return *fItems[static_cast<size_t>(aIndex)]; };
  const TDoubleRect& area = aArea;
  // Glyphs from s on are still to be moved by (offX, offY).
  double offX = 0, offY = 0;
  const auto leftOf = [&](int32_t aIndex, int32_t s) {
    return glyph(aIndex).fLeft - lead(aIndex) + (aIndex >= s ? offX : 0);
  };
  const auto rightOf = [&](int32_t aIndex, int32_t s) { return glyph(aIndex).fRight + (aIndex >= s ? offX : 0); };
  TDoubleRect lineRect = aCurrentPos;
  // s is the first glyph of the open line, e the last glyph of its last complete word, b the
  // latest glyph following a space (-1 for none yet) and c the glyph being tested.
  int32_t s = 0, e = 0, b = -1, c = 0;
  while (c < n) {
    TGlyphPositioning& g = glyph(c);
    // Marks and spaces never cause a break, so spaces at the end of a line may hang past its edge.
    // Only the first space after a word sets e.
    if (!allInstances && (g.ActsAsMark() || g.IsSpaceChar())) {
      if (g.IsSpaceChar() && c > 0 && !glyph(c - 1).IsSpaceChar()) e = c - 1;
      ++c;
      continue;
    }
    bool broke = false;
    // The first glyph tested on a new line is accepted without measuring. This lets the loop get
    // past a glyph wider than the whole area.
    if (aSingleLine || aIsNewLine || !aAutoWrap) {
      aIsNewLine = false;
    } else {
      const double extent = leftToRight ? rightOf(c, s) - leftOf(s, s) : rightOf(s, s) - leftOf(c, s);
      // A text that fills the line exactly also breaks: an extent of 100 does not fit a width of
      // 100.
      if (lineRect.GetWidth() <= extent) {
        broke = true;
        aIsNewLine = true;
        aPenY += aLineHeight;
        // If no break point is known and the line is narrowed by an earlier segment, nothing is
        // settled here; the open glyphs go to the next line together and are measured again there.
        if (b >= 0 || (lineRect.Left == area.Left && lineRect.Right == area.Right)) {
          // A word begun at b is still incomplete, so the break goes back to its start. In "aa bb"
          // with the last b overflowing, e is 1, b is 3 and c returns from 4 to 3. Otherwise the
          // break stays at c.
          if (e < b) c = b;
          // The glyph that ends the line's text: the last glyph of its last
          // complete word, or the one before the break when a word wider
          // than the line was cut.
          const int32_t last = e >= s && e < c ? e : c - 1;
          double dx = 0;
          if (aAlign == 0) dx = lineRect.Left - (leftToRight ? leftOf(s, s) : leftOf(last, s));
          else dx = lineRect.Right - (leftToRight ? rightOf(last, s) : rightOf(s, s));
          // Settles the finished line with the offset pending so far. offY is raised only below,
          // so this line keeps its own baseline.
          MoveGlyphs(s, c - 1, offX + dx, offY);
          s = c;
        }
        lineRect.Left = area.Left;
        lineRect.Right = area.Right;
        // leftOf already includes offX, so adding the difference puts the new first glyph at the
        // area's left. With fLeft 130, offX -20 and area left 10, offX becomes -120 and the glyph
        // lands at 10.
        offX += area.Left - (leftToRight ? leftOf(s, s) : rightOf(s, s));
        offY += aLineHeight;
        e = s;
        c = s;
      }
    }
    if (c > 0 && glyph(c - 1).IsSpaceChar()) b = c;
    if (!broke) ++c;
  }
  // The glyphs of the last line still carry the pending offset; it has to be applied before the
  // extent and the alignment below read the fields directly.
  MoveGlyphs(s, n - 1, offX, offY);

  const TDoubleRect extent = GetExtent(s, n - 1);
  if (aAlign == 0 && leftToRight) {
    // The first line of the first segment keeps the X placement of its first glyph. All-instances
    // cells are not snapped either, since their fLeft lies the lead inside the cell.
    if (!(aFirst && s == 0) && !allInstances) MoveGlyphs(s, n - 1, lineRect.Left - glyph(s).fLeft, 0);
    fNextPos.Left = glyph(n - 1).fRight;
    fNextPos.Right = area.Right;
  } else if (aAlign == 0) {
    MoveGlyphs(s, n - 1, lineRect.Left - extent.Left, 0);
    fNextPos.Left = glyph(s).fRight;
    fNextPos.Right = area.Right;
  } else {
    MoveGlyphs(s, n - 1, lineRect.Right - extent.Right, 0);
    fNextPos.Left = area.Left;
    // Right-aligned text grows to the left, so the next segment gets the space up to this one's
    // leftmost edge: the first glyph left to right, the last one right to left.
    fNextPos.Right = leftToRight ? glyph(s).fLeft - lead(s) : glyph(n - 1).fLeft;
  }
  // If the flag is still set, the current line is already a fresh one and is not advanced a second
  // time.
  if (EndsWithNewLine() && !aIsNewLine && !aSingleLine) {
    aIsNewLine = true;
    aPenY += aLineHeight;
    fNextPos.Left = aOrigin.X;
    fNextPos.Right = area.Right;
  }
}

// The counterpart of LayoutLines for columns: s, e, b and c mean the same, but the extent is
// measured downwards and a new column lies one line height to the left.
void TScriptSegment::LayoutColumns(const TDoubleRect& aArea, const TDoubleRect& aCurrentPos, bool aSingleLine,
                                   bool aAutoWrap, double aLineHeight, bool& aIsNewLine) {
  const int32_t n = Count();
  const bool allInstances = fRoot && fRoot->AllInstances();
  const auto glyph = [&](int32_t aIndex) -> TGlyphPositioning& { return *fItems[static_cast<size_t>(aIndex)]; };
  double offX = 0, offY = 0;
  const auto topOf = [&](int32_t aIndex, int32_t s) { return glyph(aIndex).fTop + (aIndex >= s ? offY : 0); };
  const auto bottomOf = [&](int32_t aIndex, int32_t s) {
    return glyph(aIndex).fBottom + (aIndex >= s ? offY : 0);
  };
  TDoubleRect lineRect = aCurrentPos;
  int32_t s = 0, e = 0, b = -1, c = 0;
  while (c < n) {
    TGlyphPositioning& g = glyph(c);
    if (!allInstances && (g.ActsAsMark() || g.IsSpaceChar())) {
      if (g.IsSpaceChar() && c > 0 && !glyph(c - 1).IsSpaceChar()) e = c - 1;
      ++c;
      continue;
    }
    bool broke = false;
    if (aSingleLine || aIsNewLine || !aAutoWrap) {
      aIsNewLine = false;
    } else if (lineRect.GetHeight() <= bottomOf(c, s) - topOf(s, s)) {
      broke = true;
      aIsNewLine = true;
      if (b >= 0 || (lineRect.Top == aArea.Top && lineRect.Bottom == aArea.Bottom)) {
        if (e < b) c = b;
        // Brings the column's first glyph to the top of the space it was given, which for a column
        // continued from an earlier segment is below that segment's last glyph.
        MoveGlyphs(s, c - 1, offX, offY + lineRect.Top - topOf(s, s));
        s = c;
      }
      lineRect.Top = aArea.Top;
      lineRect.Bottom = aArea.Bottom;
      offY += aArea.Top - topOf(s, s);
      offX -= aLineHeight;
      e = s;
      c = s;
    }
    if (c > 0 && glyph(c - 1).IsSpaceChar()) b = c;
    if (!broke) ++c;
  }
  MoveGlyphs(s, n - 1, offX, offY);
  MoveGlyphs(s, n - 1, 0, lineRect.Top - glyph(s).fTop);
  // The next segment continues the column below the last glyph.
  const TGlyphPositioning& last = glyph(n - 1);
  // The right edge is passed on because the next segment hangs its cells from it, keeping both in
  // one column.
  fNextPos = {aArea.Left, last.fBottom, last.fRight, aArea.Bottom};
}

TGlyphPositioning* TScriptSegment::GlyphAtPos(const TPointF& aPos, bool aPrecise) const {
  const auto hasOutlines = [](const TGlyphPositioning& aGlyph) {
    TGlyphLayerNew* layer = LayerOf(aGlyph);
    return layer && layer->Outline().HasOutlines();
  };
  // Marks are tried first because they often lie within the box of their base, which would
  // otherwise take the hit. Glyphs without outlines, such as spaces, come last and are tested by
  // cell.
  for (const auto& glyph : fItems)
    if (hasOutlines(*glyph) && glyph->ActsAsMark() && glyph->GlyphAtPos(aPos, aPrecise)) return glyph;
  for (const auto& glyph : fItems)
    if (hasOutlines(*glyph) && !glyph->ActsAsMark() && glyph->GlyphAtPos(aPos, aPrecise)) return glyph;
  for (const auto& glyph : fItems)
    if (!hasOutlines(*glyph) && glyph->InCell(aPos)) return glyph;
  return nullptr;
}

// ---- the run ----

void TGlyphRun::CalcPositions(const TRect& aRect, double aScale, const TPointF& aOrigin, bool aSingleLine,
                              bool aAutoWrap, TWritingMode aWritingMode, const TVariationMetrics& aActiveMetrics,
                              bool aFixBaseLine, bool aForceLeftJustify, TGlyphDrawMode aGlyphDrawMode) {
  // Has to come before the layout: the new positions are written without touching the cached
  // boxes, which would otherwise still describe the old place.
  for (const auto& segment : fItems)
    for (int32_t i = 0; i < segment->Count(); ++i) segment->Items(i)->InvalidateBoundingBox();
  if (fItems.empty()) return;
  fScale = aScale;
  fOrigin = aOrigin;
  const double ascent = RoundEven(aActiveMetrics.f_hcla * aScale);
  // Moves the origin down by the ascent, so that the given point is the top of the first line
  // instead of its baseline.
  if (aFixBaseLine) fOrigin.Y = static_cast<float>(fOrigin.Y + ascent);
  const double originX = RoundEven(fOrigin.X), originY = RoundEven(fOrigin.Y);
  const TRect area{static_cast<int32_t>(originX), static_cast<int32_t>(originY), aRect.Right, aRect.Bottom};
  TDoubleRect current{originX, originY, static_cast<double>(aRect.Right), static_cast<double>(aRect.Bottom)};
  // The first segment sets the alignment for the whole run, so later segments of the other
  // direction follow it.
  const int32_t align = aForceLeftJustify ? 0 : fItems.front()->GetAlignment();
  // Starts as a new line so that the first glyph is accepted unmeasured; afterwards each segment
  // continues with the state the one before it left.
  bool isNewLine = true;
  for (size_t i = 0; i < fItems.size(); ++i) {
    fItems[i]->CalcPositions(area, aScale, fOrigin, current, i == 0, aSingleLine, aAutoWrap, aWritingMode, align,
                             aActiveMetrics, aGlyphDrawMode, isNewLine);
    current = fItems[i]->NextPos();
  }
  const double lastY = RoundEven(current.Top);
  fBottom = static_cast<int32_t>(lastY - ascent);
  const double lineHeight =
      fFontContainer ? RoundEven(fFontContainer->GetSafeLineHeight(aActiveMetrics) * aScale) : 0;
  // The height was rounded, so above 0 it is at least 1 and the integer division cannot meet a
  // zero. A last baseline at 90 with height 40 gives 90 / 40 + 1 = 3.
  fLineCount = lineHeight <= 0 ? 1 : static_cast<int32_t>(lastY) / static_cast<int32_t>(lineHeight) + 1;
}

void TGlyphRun::ResetPositions() {
  for (const auto& segment : fItems)
    for (int32_t i = 0; i < segment->Count(); ++i) segment->Items(i)->ResetPosition();
}

void TGlyphRun::Scroll(double aX, double aY) {
  for (const auto& segment : fItems)
    for (int32_t i = 0; i < segment->Count(); ++i) segment->Items(i)->Scroll(aX, aY);
}

TGlyphPositioning* TGlyphRun::GlyphAtPos(const TPointF& aPos, bool aPrecise) const {
  // The first segment with a hit wins, so the precedence of marks holds within a segment and not
  // across the run.
  for (const auto& segment : fItems)
    if (TGlyphPositioning* glyph = segment->GlyphAtPos(aPos, aPrecise)) return glyph;
  return nullptr;
}

TGlyphPositioning* TGlyphRun::GlyphAtPos(double aX, double aY, bool aPrecise) const {
  // The glyph tests multiply by fScale again, so device coordinates are divided by it first: 120
  // at scale 0.5 is passed on as 240. A zero scale has no such inverse and finds nothing.
  if (fScale == 0) return nullptr;
  return GlyphAtPos(TPointF{static_cast<float>(aX / fScale), static_cast<float>(aY / fScale)}, aPrecise);
}

void TGlyphRun::AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const {
  // Appends in segment order without clearing the list or looking for glyphs already in it.
  for (const auto& segment : fItems)
    for (int32_t i = 0; i < segment->Count(); ++i)
      if (segment->Items(i)->GlyphInRect(aRect)) aList.push_back(segment->Items(i));
}

}  // namespace vc
