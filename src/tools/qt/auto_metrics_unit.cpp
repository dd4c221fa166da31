// Optical spacing: glyph rasters, pair distances, the engine and its run.

#include "tools/qt/auto_metrics_unit.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "geometry/composite_member.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/parallel_for.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The smallest distance starts from this value and keeps it when either profile is empty. Its
// square also caps the fast search when no tighter bound is known.
constexpr double kNoDistance = 1234567;
// Entries matched closer than MinD + kCloseRange count as close edges; no
// band reaches farther.
constexpr double kCloseRange = 18;
// A pixel is ink when its grey on white is strictly below this, so the lighter pixels of a
// smoothed edge do not widen the profile.
constexpr int kInkThreshold = 200;

// Halves to even (the default floating-point rounding).
double RoundEven(double aValue) { return std::nearbyint(aValue); }

// 2.5 becomes 2 and 3.5 becomes 4. The value must fit int32_t, since converting a larger double is
// undefined.
int32_t RoundHalfEven(double aValue) { return static_cast<int32_t>(RoundEven(aValue)); }

// The records of a measurement kept in the rasters' own profile entries.
struct TRasterRecords {
  TSideCoordinateList& LeftGlyph;   // right profile of the left glyph
  TSideCoordinateList& RightGlyph;  // left profile of the right glyph
  // Measure calls this before matching, so that the matches of one offset do not mix with those of
  // the offset tried before.
  void Reset() {
    LeftGlyph.Reset();
    RightGlyph.Reset();
  }
  TCloseByInfo& OfLeftGlyph(size_t aIndex) { return LeftGlyph[aIndex].CloseBy; }
  TCloseByInfo& OfRightGlyph(size_t aIndex) { return RightGlyph[aIndex].CloseBy; }
};

// The records of a measurement kept apart from the rasters.
struct TScratchRecords {
  // Keeping the matches here leaves both rasters const, so several threads can measure the same
  // raster at once as long as each brings its own scratch.
  TGapScratch& Scratch;
  size_t LeftCount, RightCount;
  void Reset() {
    // assign sets the size and overwrites the old records in one go, so a scratch used for a
    // longer profile can be reused for a shorter one.
    Scratch.Left.assign(LeftCount, TCloseByInfo{});
    Scratch.Right.assign(RightCount, TCloseByInfo{});
  }
  TCloseByInfo& OfLeftGlyph(size_t aIndex) { return Scratch.Left[aIndex]; }
  TCloseByInfo& OfRightGlyph(size_t aIndex) { return Scratch.Right[aIndex]; }
};

// The bounds of a run of kProfileBlock consecutive entries of a profile:
// their ink columns and their first and last rows.
constexpr size_t kProfileBlock = 8;
struct TProfileBlock {
  double MinX, MaxX, FirstY, LastY;
};

void FillBlocks(const std::vector<double>& aX, const std::vector<double>& aY, std::vector<TProfileBlock>& aBlocks) {
  const size_t n = aX.size();
  // Rounded up: 17 entries give 3 blocks, the last with a single entry. No block is empty, so
  // reading its first entry below is valid, and an empty profile gives no blocks.
  aBlocks.resize((n + kProfileBlock - 1) / kProfileBlock);
  for (size_t b = 0; b < aBlocks.size(); ++b) {
    const size_t first = b * kProfileBlock, end = std::min(n, first + kProfileBlock);
    TProfileBlock& block = aBlocks[b];
    block.MinX = block.MaxX = aX[first];
    for (size_t k = first + 1; k < end; ++k) {
      block.MinX = std::min(block.MinX, aX[k]);
      block.MaxX = std::max(block.MaxX, aX[k]);
    }
    // The scan collects rows from top to bottom, so the first and last entries bound the rows of
    // the block. The early exits of the searches rest on this order.
    block.FirstY = aY[first];
    block.LastY = aY[end - 1];
  }
}

// The rows between aRow and the nearest row of the block.
double RowGap(const TProfileBlock& aBlock, double aRow) {
  // Zero anywhere inside the block's span, even if the block has no entry at that very row, so the
  // result is a lower bound and not an exact distance.
  return aRow < aBlock.FirstY ? aBlock.FirstY - aRow : aRow > aBlock.LastY ? aRow - aBlock.LastY : 0.0;
}

// The smallest square of a horizontal distance between aLow and aHigh and
// a vertical one of at least aRows.
double BlockBound(double aLow, double aHigh, double aRows) {
  // When the range includes 0 the horizontal part can vanish. With aLow 3, aHigh 9 and 4 rows the
  // bound is 9 + 16 = 25.
  const double dx = aLow > 0 ? aLow : aHigh < 0 ? -aHigh : 0.0;
  return dx * dx + aRows * aRows;
}

// The smallest of aSquare(k) over the entries aFrom .. aTo - 1 when it is
// at most aCap, else infinity; the search starts at the block of aCentre
// (the first entry at or below aRow) and goes outwards, skipping the
// blocks aBound(block) puts out of reach.
template <class TSquare, class TBound>
double SmallestSquare(const std::vector<TProfileBlock>& aBlocks, size_t aFrom, size_t aTo, size_t aCentre,
                      double aRow, double aCap, const TSquare& aSquare, const TBound& aBound) {
  double best = std::numeric_limits<double>::infinity();
  if (aFrom >= aTo) return best;
  // False once the block's rows, and so those of every block beyond it,
  // are out of reach.
  auto visit = [&](size_t b) {
    const TProfileBlock& block = aBlocks[b];
    const double rows = RowGap(block, aRow);
    // A square equal to the cap is still wanted, hence > there; a square equal to the best found
    // cannot improve it, hence >=.
    if (rows * rows > aCap || rows * rows >= best) return false;
    const double bound = aBound(block);
    // Only this block's ink columns are too far away. A block further out may have nearer columns,
    // so the walk in this direction goes on.
    if (bound > aCap || bound >= best) return true;
    const size_t end = std::min(aTo, (b + 1) * kProfileBlock);
    for (size_t k = std::max(aFrom, b * kProfileBlock); k < end; ++k) best = std::min(best, aSquare(k));
    return true;
  };
  const size_t first = aFrom / kProfileBlock, last = (aTo - 1) / kProfileBlock;
  // aCentre equals aTo when aRow lies below the last row searched, so it is pulled back to the
  // last entry.
  const size_t start = std::min(aCentre, aTo - 1) / kProfileBlock;
  for (size_t b = start; b <= last && visit(b); ++b) {
  }
  // The starting block was visited by the loop above. Testing b > first before using b - 1 also
  // keeps the unsigned index from wrapping below zero.
  for (size_t b = start; b > first && visit(b - 1); --b) {
  }
  // A visited block is read entry by entry without regard to the cap, so the smallest value may
  // still exceed it and is then reported as none.
  return best <= aCap ? best : std::numeric_limits<double>::infinity();
}

// The first of the entries aFrom .. aTo - 1 whose square is at most aHigh
// (one is known to be).
template <class TSquare, class TBound>
size_t FirstAtMost(const std::vector<TProfileBlock>& aBlocks, size_t aFrom, size_t aTo, double aRow, double aHigh,
                   const TSquare& aSquare, const TBound& aBound) {
  // Walks upwards from aFrom rather than outwards from the row, because the answer has to be the
  // lowest index that qualifies and not the nearest one.
  for (size_t b = aFrom / kProfileBlock; b * kProfileBlock < aTo; ++b) {
    const TProfileBlock& block = aBlocks[b];
    const double rows = RowGap(block, aRow);
    // Rows ascend, so once a block lies past aRow and out of reach, those after it do too. A far
    // block before aRow must not end the search; its bound skips it instead.
    if (block.FirstY > aRow && rows * rows > aHigh) break;
    if (aBound(block) > aHigh) continue;
    const size_t end = std::min(aTo, (b + 1) * kProfileBlock);
    for (size_t k = std::max(aFrom, b * kProfileBlock); k < end; ++k)
      if (aSquare(k) <= aHigh) return k;
  }
  return aFrom;
}

// The profiles of a measurement as coordinates, and their blocks, kept per
// thread.
struct TMeasureScratch {
  std::vector<double> RightX, RightY, LeftX, LeftY;
  std::vector<TProfileBlock> RightBlocks, LeftBlocks;
  // Has to run again whenever either profile changes. Search lets it run for the first offset
  // only, since later offsets change the shift and not the coordinates.
  void Prepare(const TSideCoordinateList& aRights, const TSideCoordinateList& aLefts) {
    auto fill = [](const TSideCoordinateList& aSide, std::vector<double>& aX, std::vector<double>& aY) {
      aX.resize(aSide.size());
      aY.resize(aSide.size());
      for (size_t i = 0; i < aSide.size(); ++i) {
        aX[i] = static_cast<double>(aSide[i].Coordinate.X);
        aY[i] = static_cast<double>(aSide[i].Coordinate.Y);
      }
    };
    fill(aRights, RightX, RightY);
    fill(aLefts, LeftX, LeftY);
    FillBlocks(RightX, RightY, RightBlocks);
    FillBlocks(LeftX, LeftY, LeftBlocks);
  }
};

TMeasureScratch& MeasureScratch() {
  // One instance for each thread, so parallel measurements do not overwrite each other's
  // coordinates. A further Prepare on the same thread replaces the contents.
  thread_local TMeasureScratch scratch;
  return scratch;
}

bool IsAsciiLetter(int32_t aCodePoint) {
  return (aCodePoint >= 'A' && aCodePoint <= 'Z') || (aCodePoint >= 'a' && aCodePoint <= 'z');
}

// Encodes one code point as UTF-8: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. A negative
// value turns into a huge unsigned one and, like anything above 0x10FFFF, gives an empty text.
std::string CharText(int32_t aCodePoint) {
  std::string text;
  const uint32_t c = static_cast<uint32_t>(aCodePoint);
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

const TUnicodeMapping* UnicodeRecord(int32_t aCodePoint) {
  // Also null while the name table is not loaded; callers treat this like a code point without a
  // record.
  return UnicodeNames && aCodePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

}  // namespace

// ---- TCharacterRaster -------------------------------------------------------

void TCharacterRaster::PrepareOutline(TFontContainer& aFontContainer, TBaseLayer* aLayer, QImage& aBitmap,
                                      int32_t aHeight, double aScaleFactor) {
  // A height below 1 is raised to 1, so the image always has at least one row.
  const int32_t height = std::max(aHeight, 1);
  // The caller's bitmap is reused as long as its size and format fit. It then still holds the
  // previous glyph, which is why both paths below fill it before building.
  auto resize = [&](int32_t aWidth) {
    if (aBitmap.width() != aWidth || aBitmap.height() != height || aBitmap.format() != QImage::Format_ARGB32)
      aBitmap = QImage(aWidth, height, QImage::Format_ARGB32);
  };
  if (fGlyphIndex < 0) {
    // A negative index yields a solid black block 100 pixels wide, so each row has its profile
    // entries at columns 0 and 99.
    resize(100);
    aBitmap.fill(QColor(0, 0, 0, 255));
    Build(aBitmap);
    return;
  }
  TGlyphContainer* glyph = aFontContainer.Items(fGlyphIndex);
  std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(aLayer);
  TGlyphLayerNew* layer = instance ? instance->Layer() : nullptr;
  // Without a layer the box stays zero: the bitmap becomes 4 pixels wide and white, and both
  // profiles end up empty.
  TDoubleRect box{};
  if (layer) box = layer->Outline().BoundingBoxInk();
  const int32_t left = RoundHalfEven(box.Left * aScaleFactor);
  // Kept in font units and unrounded; Measure scales it again to find how far apart the two
  // bitmaps lie.
  fOutlineWidth = box.Right - box.Left;
  const int32_t w = RoundHalfEven(fOutlineWidth * aScaleFactor);
  // Ink of 120 pixels gives a bitmap of 123, which leaves a column before the ink and two after
  // it. The width is held between 4 and 2001, so ink beyond that limit is cut off.
  resize(std::clamp(w + 2, 3, 2000) + 1);
  aBitmap.fill(QColor(255, 255, 255, 255));
  if (layer) {
    TOutlineDrawOptions options;
    aFontContainer.InitOutlineDrawOptions(options, 96, TGlyphDrawMode::gdmMonochrome,
                                          TGlyphOutlineMode::gomFMX_Winding, true, false);
    options.DrawLine = false;
    options.FillOutline = true;
    options.FillColor = 0xFF000000u;
    options.FillBackground = true;
    options.BackgroundColor = 0xFFFFFFFFu;
    TOutlinePositionScaleTransformData position = DefaultOutlinePosition;
    position.Layer = aLayer;
    // Shifting by 1 - left puts the left edge of the ink at about column 1 for any glyph, which
    // Measure relies on. The outline's origin lies at three quarters of the height, row 300 of
    // 400, so rows of different glyphs can be compared.
    position.Origin = {static_cast<float>(1 - left), static_cast<float>(RoundEven(height * 0.75))};
    position.Scale = aScaleFactor;
    TOutlineCanvas canvas(aBitmap);
    DrawOnBitmap(*layer, canvas, options, position);
  }
  Build(aBitmap);
}

// The scan has to come first, because the symmetry is computed from the profiles it fills. The
// stored height later turns a count of close edges into a share of the rows.
void TCharacterRaster::Build(const QImage& aBitmap) {
  fCharWidth = aBitmap.width();
  fActualHeight = aBitmap.height();
  ScanSideCoordinates(aBitmap);
  CalculateSymmetry();
}

void TCharacterRaster::ScanSideCoordinates(const QImage& aBitmap) {
  fSideCoordinatesLeft.clear();
  fSideCoordinatesRight.clear();
  if (aBitmap.isNull()) return;
  // The rows are read as 32-bit QRgb values below, which needs this pixel format.
  const QImage image =
      aBitmap.format() == QImage::Format_ARGB32 ? aBitmap : aBitmap.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      if (ColorToGrayOnWhite(line[x]) < kInkThreshold) {
        if (first < 0) first = x;
        last = x;
      }
    // A row without ink adds to neither profile. Both lists therefore have equal length and
    // ascending rows, but an index is not a row number; the row is the entry's Y.
    if (first < 0) continue;
    fSideCoordinatesLeft.emplace_back(TPoint{first, y});
    fSideCoordinatesRight.emplace_back(TPoint{last, y});
  }
}

// Measures how steady the middle of the ink is from row to row. Left plus right is twice a row's
// middle, and the standard deviation of these sums is held against the units per em. At 1000 units
// a deviation of 0.5 gives 0.995 and is kept, while 2 gives 0.98 and becomes 0.
void TCharacterRaster::CalculateSymmetry() {
  fSymmetric = 0;
  const size_t n = fSideCoordinatesLeft.size();
  if (n == 0 || n != fSideCoordinatesRight.size() || fUnitsPerEm == 0) return;
  std::vector<double> s(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    s[i] = static_cast<double>(fSideCoordinatesLeft[i].Coordinate.X) + fSideCoordinatesRight[i].Coordinate.X;
    sum += s[i];
  }
  const double mean = sum / static_cast<double>(n);
  double squares = 0;
  for (double v : s) squares += (v - mean) * (v - mean);
  const double sd = std::sqrt(squares / static_cast<double>(n));
  fSymmetric = 1 - sd * 10 / fUnitsPerEm;
  // The result is thus either 0 or at least 0.99, so any threshold in between separates the same
  // glyphs.
  if (fSymmetric < 0.99) fSymmetric = 0;
}

template <class TRecords>
TGapMeasure TCharacterRaster::Measure(const TCharacterRaster& aChar, double aScaleFactor, double aOffset,
                                      TRecords& aRecords, TGapScan aScan, bool aPrepared,
                                      double aMinDAtMost) const {
  const TSideCoordinateList& rights = fSideCoordinatesRight;      // this glyph's right side
  const TSideCoordinateList& lefts = aChar.fSideCoordinatesLeft;  // the right glyph's left side
  // The offset between the two bitmaps' columns, in pixels. A left glyph of 500 units at scale 0.2
  // with aOffset 10 gives 110; its right edge at column 100 and the other's left edge at column 1
  // are then 1 - 100 + 110 = 11 apart.
  const double shift = fOutlineWidth * aScaleFactor + aOffset;
  aRecords.Reset();
  // The square of a row pair's distance; the distance is its square root.
  auto squared = [&](size_t i, size_t j) {
    const double dx = static_cast<double>(lefts[j].Coordinate.X - rights[i].Coordinate.X) + shift;
    const double dy = static_cast<double>(rights[i].Coordinate.Y - lefts[j].Coordinate.Y);
    return dx * dx + dy * dy;
  };
  auto match = [&](size_t i, size_t j, double d) {
    // A row pair is offered to the records of both glyphs, each receiving the other's coordinate
    // as its partner.
    TEdgeInfo::Match(aRecords.OfRightGlyph(j), rights[i].Coordinate, d);
    TEdgeInfo::Match(aRecords.OfLeftGlyph(i), lefts[j].Coordinate, d);
  };
  double minD = kNoDistance;
  if (aScan == TGapScan::gsExhaustive) {
    for (size_t i = 0; i < rights.size(); ++i)
      for (size_t j = 0; j < lefts.size(); ++j) {
        const double d = std::sqrt(squared(i, j));
        minD = std::min(minD, d);
        match(i, j, d);
      }
  } else {
    // Every entry looks for its nearest partner among the other profile's
    // entries, block by block outwards from its own row: a block whose
    // bound (the nearest its rows and its ink columns can come) cannot go
    // below the smallest square found so far is skipped, and a direction
    // ends once the rows alone are that far. Rounding is monotone, so the
    // bounds never exceed the squares they bound and the smallest square is
    // the one the exhaustive scan finds.
    TMeasureScratch& work = MeasureScratch();
    // aPrepared promises that this thread's scratch already holds these same two profiles; a wrong
    // promise would measure some other pair.
    if (!aPrepared) work.Prepare(rights, lefts);
    const size_t nr = rights.size(), nl = lefts.size();
    const double* rx = work.RightX.data();
    const double* ry = work.RightY.data();
    const double* lx = work.LeftX.data();
    const double* ly = work.LeftY.data();
    auto square = [&](size_t i, size_t k) {
      // The same operations in the same order as in squared, so both scans get identical doubles
      // and can be compared exactly.
      const double dx = (lx[k] - rx[i]) + shift, dy = ry[i] - ly[k];
      return dx * dx + dy * dy;
    };
    // The bounds of an entry of this glyph's right side against a block of
    // the other glyph's left side, and the other way round.
    auto boundOverLefts = [&](size_t i, const TProfileBlock& b) {
      return BlockBound((b.MinX - rx[i]) + shift, (b.MaxX - rx[i]) + shift, RowGap(b, ry[i]));
    };
    auto boundOverRights = [&](size_t k, const TProfileBlock& b) {
      // The block is now on the subtracted side, so its largest column gives the low end of the
      // distance and its smallest the high end.
      return BlockBound((lx[k] - b.MaxX) + shift, (lx[k] - b.MinX) + shift, RowGap(b, ly[k]));
    };
    const std::vector<TProfileBlock>& leftBlocks = work.LeftBlocks;
    const std::vector<TProfileBlock>& rightBlocks = work.RightBlocks;
    // The smallest distance first, as the root of the smallest square (the
    // root never decreases).
    // With a guess of its upper end the blocks beyond it are skipped from
    // the first entry on; when no square comes within the guess it was too
    // small and the search runs again without it.
    auto smallestOfAll = [&](double aCap) {
      // The cap doubles as the best value so far, so each entry of the right profile narrows the
      // search for the next ones.
      double best = aCap;
      bool met = false;
      // Rows ascend in both profiles, so centre only moves forward and the whole pass walks the
      // left profile once.
      for (size_t i = 0, centre = 0; i < nr; ++i) {
        while (centre < nl && ly[centre] < ry[i]) ++centre;
        const double smallest = SmallestSquare(leftBlocks, 0, nl, centre, ry[i], best,
                                               [&](size_t k) { return square(i, k); },
                                               [&](const TProfileBlock& b) { return boundOverLefts(i, b); });
        // Accepting equality lets a square that exactly meets the cap count as met, which avoids a
        // needless second search.
        if (smallest <= best) best = smallest, met = true;
      }
      return std::pair{best, met};
    };
    const double noCap = kNoDistance * kNoDistance;
    // The infinite bound of a search's first step is not below kNoDistance and so falls back to
    // the plain cap.
    const double guess = aMinDAtMost < kNoDistance ? aMinDAtMost * aMinDAtMost : noCap;
    auto [best, met] = smallestOfAll(guess);
    // With an empty profile nothing is met here either; best is then the plain cap and the
    // smallest distance stays at kNoDistance.
    if (!met && guess < noCap) best = smallestOfAll(noCap).first;
    minD = std::min(minD, std::sqrt(best));
    // Then the matches within reach of the farthest distance any count or
    // band reads (with a margin far above the root's rounding, so that no
    // such entry is missed): each entry of a row within reach of the other
    // profile's row. Its match is the partner met first in the exhaustive
    // order among those whose square has the smallest root.
    const double reach = minD + kCloseRange;
    const double reachSquared = reach * reach * (1 + 1e-9);
    // The largest square with the same root as aBest.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Neighbouring doubles can share one square root. The exhaustive scan compares roots, so such
    // squares tie there and the first one met wins; widening the limit to the largest tied square
    // reproduces that choice.
    auto sameRoot = [&](double aBest, double aRoot) {
      double high = aBest;
      for (double next; (next = std::nextafter(high, kNone)) <= reachSquared && std::sqrt(next) == aRoot;)
        high = next;
      return high;
    };
    // Row ry of the right side and row ly of the left side are within reach
    // of each other.
    auto above = [&](double aRow, double aOther) { return aRow - reach < aOther; };
    auto below = [&](double aRow, double aOther) { return aOther - aRow < reach; };
    // Each of aCount entries of one side (rows aRows) against the entries of
    // the other side (aOtherCount, rows aOtherRows, blocks aBlocks) in the
    // rows within reach: from the first where aStarts(row, other row) holds
    // to the last where aLasts does.
    auto matchSide = [&](size_t aCount, const double* aRows, size_t aOtherCount, const double* aOtherRows,
                         const std::vector<TProfileBlock>& aBlocks, auto&& aStarts, auto&& aLasts, auto&& aSquare,
                         auto&& aBound, auto&& aMatch) {
      // from, to and centre only move forward, because the rows of both sides ascend. With a reach
      // of 20 and an entry at row 100 the window covers the other side's rows 81 to 119.
      for (size_t e = 0, from = 0, to = 0, centre = 0; e < aCount; ++e) {
        while (from < aOtherCount && !aStarts(aRows[e], aOtherRows[from])) ++from;
        // from may have jumped over rows that no window reached, and to must not stay behind it,
        // or the window would have a negative length.
        to = std::max(to, from);
        while (to < aOtherCount && aLasts(aRows[e], aOtherRows[to])) ++to;
        // The centre of the previous entry can lie before the new window, so it is first pulled
        // inside and then advanced to the entry's own row.
        centre = std::clamp(centre, from, to);
        while (centre < to && aOtherRows[centre] < aRows[e]) ++centre;
        auto sq = [&](size_t o) { return aSquare(e, o); };
        auto bound = [&](const TProfileBlock& b) { return aBound(e, b); };
        const double smallest = SmallestSquare(aBlocks, from, to, centre, aRows[e], reachSquared, sq, bound);
        // An infinite result means that no partner is within reach. The record then stays as Reset
        // left it and adds to no count or band.
        if (!(smallest <= reachSquared)) continue;
        const double root = std::sqrt(smallest);
        aMatch(e, FirstAtMost(aBlocks, from, to, aRows[e], sameRoot(smallest, root), sq, bound), root);
      }
    };
    matchSide(
        nr, ry, nl, ly, leftBlocks, above, below, square, boundOverLefts,
        [&](size_t i, size_t at, double root) { TEdgeInfo::Match(aRecords.OfLeftGlyph(i), lefts[at].Coordinate, root); });
    // The sides are swapped, but above and below still receive the right profile's row first. A
    // row pair is therefore judged by the same rounded comparison in both passes.
    matchSide(
        nl, ly, nr, ry, rightBlocks, [&](double aRow, double aOther) { return below(aOther, aRow); },
        [&](double aRow, double aOther) { return above(aOther, aRow); },
        [&](size_t k, size_t i) { return square(i, k); }, boundOverRights,
        [&](size_t k, size_t at, double root) { TEdgeInfo::Match(aRecords.OfRightGlyph(k), rights[at].Coordinate, root); });
  }
  TGapMeasure m;
  // Visits the records of both glyphs, so two entries that are each other's nearest partner are
  // counted twice, once from each side.
  auto visit = [&](auto&& aEach) {
    for (size_t j = 0; j < lefts.size(); ++j) aEach(aRecords.OfRightGlyph(j));
    for (size_t i = 0; i < rights.size(); ++i) aEach(aRecords.OfLeftGlyph(i));
  };
  // Half-open, so a distance on the border of two neighbouring bands is counted in the upper one
  // only.
  auto between = [](const TCloseByInfo& c, double aMin, double aMax) {
    return c.Found && aMin <= c.Distance && c.Distance < aMax;
  };
  visit([&](const TCloseByInfo& c) {
    if (between(c, 0, minD + kCloseRange)) {
      ++m.Count;
      m.Total += c.Distance;
    }
    if (c.Found && minD <= c.Distance && c.Distance <= minD + 15) {
      // The weight rises from 0.7 at the smallest distance to 1.1 at 7.5 beyond it and falls back
      // to 0.7 at 15.
      const double weight = std::sin((c.Distance - minD) * std::numbers::pi / 15) * 0.4 + 0.7;
      ++m.Bands[0].Count;
      // The weighted sum is later divided by the plain count, so the average is scaled by the
      // weights: if every distance equals a minimum of 10, it is 7.
      m.Bands[0].Total += weight * c.Distance;
    }
    // The three bands each cover 3 pixels, from minD up to minD + 9. Unlike band 0 they are not
    // weighted.
    for (int b = 1; b < 4; ++b)
      if (between(c, minD + 3 * (b - 1), minD + 3 * b)) {
        ++m.Bands[b].Count;
        m.Bands[b].Total += c.Distance;
      }
  });
  for (TGapMeasure::TBand& band : m.Bands)
    band.Average = band.Count > 0 ? band.Total / band.Count : 0;
  TGapMeasure::TBand& weighted = m.Bands[0];
  // Lowers the average when few edges are really close, which makes the search keep the glyphs
  // further apart. With 100 entries in band 0 and 10, 15 and 5 in the others, 30 > 25 and 40 > 30
  // both hold, and the average is multiplied by 0.95 twice.
  if (weighted.Count * 0.3 > m.Bands[1].Count + m.Bands[2].Count) weighted.Average *= 0.95;
  if (weighted.Count * 0.4 > m.Bands[1].Count + m.Bands[2].Count + m.Bands[3].Count) weighted.Average *= 0.95;
  m.Found = m.Count > 0;
  // With no close entry the minimum and the means keep their initial values, so callers have to
  // look at Found first.
  if (m.Found) {
    m.MinD = minD;
    m.Mean = m.Total / m.Count;
    m.MeanOfMeanAndMin = (m.Mean + minD) / 2;
  }
  return m;
}

template <class TRecords>
TPairMetrics TCharacterRaster::Search(const TCharacterRaster& aChar, double aScaleFactor, double aFaultFactor1,
                                      TRecords& aRecords, TGapScan aScan) const {
  TPairMetrics result;
  // A factor that is not a number would steer the search nowhere.
  if (!std::isfinite(aFaultFactor1) || !std::isfinite(aScaleFactor) || aScaleFactor <= 0) return result;
  // The offset moves by a step that halves each time. A factor of 10 gives ten measurements, down
  // to a step of about 0.02, and an offset that stays within 20 pixels of 0.
  double offset = 0, step = aFaultFactor1;
  TGapMeasure m;
  // The profiles are the same at every offset; a distance changes by at
  // most the move of the offset, so the last smallest one plus that move
  // (and a margin over the rounding) bounds the next.
  bool prepared = false;
  double lastOffset = 0, lastMinD = std::numeric_limits<double>::infinity();
  do {
    // Infinite as long as nothing has been found, in which case Measure searches without a guess.
    const double atMost = lastMinD + std::abs(offset - lastOffset) * (1 + 1e-6) + 1e-6;
    // The gap is measured two pixels narrower than the offset that the result is taken from.
    m = Measure(aChar, aScaleFactor, offset - 2, aRecords, aScan, prepared, atMost);
    // Only the fast scan fills the thread's coordinate scratch, so only after it may the next step
    // skip the preparation.
    prepared = aScan == TGapScan::gsFast;
    lastOffset = offset;
    lastMinD = m.Found ? m.MinD : std::numeric_limits<double>::infinity();
    bool tooClose = false;
    if (m.Found) {
      // Many close entries in relation to the height make a pair count as closer. An average of 12
      // stays 12 with 200 entries on 400 rows, but becomes 6 with 600 entries.
      const double measure = m.Bands[0].Average / (static_cast<double>(m.Count) / fActualHeight + 0.5);
      tooClose = measure <= aFaultFactor1;
    }
    // A pair that is too close is moved apart. One that is loose enough, or too far apart for any
    // match, is moved together.
    offset += tooClose ? step : -step;
    step /= 2;
  } while (step >= 0.01);
  // m holds the last measurement only, so a match at some earlier offset is not enough for a
  // result.
  if (!m.Found) return result;
  // Converts pixels back to font units: an offset of 10 at scale 0.2 gives 50. The range is
  // checked while the value is still a double, since the cast below is undefined outside int32_t.
  const double value = RoundEven(1.0 * offset / aScaleFactor);
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    return result;
  result.Found = true;
  result.KernValue = static_cast<int32_t>(value);
  return result;
}

TPairMetrics TCharacterRaster::CalculateOpticalDistance(TCharacterRaster& aChar, double aScaleFactor, double,
                                                        double, double aFaultFactor1, double, TGapScan aScan) {
  // Writes the matches into the profile entries of both rasters, so neither may be measured by
  // another thread meanwhile.
  TRasterRecords records{fSideCoordinatesRight, aChar.fSideCoordinatesLeft};
  return Search(aChar, aScaleFactor, aFaultFactor1, records, aScan);
}

TPairMetrics TCharacterRaster::CalculateOpticalDistance(const TCharacterRaster& aChar, double aScaleFactor,
                                                        double aFaultFactor1, TGapScratch& aScratch,
                                                        TGapScan aScan) const {
  // The counts fix the size of the records: one for each entry on this glyph's right side and one
  // for each on the other's left side.
  TScratchRecords records{aScratch, fSideCoordinatesRight.size(), aChar.fSideCoordinatesLeft.size()};
  return Search(aChar, aScaleFactor, aFaultFactor1, records, aScan);
}

TGapMeasure TCharacterRaster::MeasureGap(TCharacterRaster& aChar, double aScaleFactor, double aOffset,
                                         TGapScan aScan) {
  // Measures at one given offset without searching. The matches stay in the profile entries
  // afterwards, until another measurement uses the same sides.
  TRasterRecords records{fSideCoordinatesRight, aChar.fSideCoordinatesLeft};
  return Measure(aChar, aScaleFactor, aOffset, records, aScan);
}

TGapMeasure TCharacterRaster::MeasureGap(const TCharacterRaster& aChar, double aScaleFactor, double aOffset,
                                         TGapScratch& aScratch, TGapScan aScan) const {
  TScratchRecords records{aScratch, fSideCoordinatesRight.size(), aChar.fSideCoordinatesLeft.size()};
  return Measure(aChar, aScaleFactor, aOffset, records, aScan);
}

// ---- lists --------------------------------------------------------------------

TKernPair* TKerningPairObjectList::Find(int32_t aGlyphIndexLeft, int32_t aGlyphIndexRight) const {
  auto it = fByGlyphs.find(Key(aGlyphIndexLeft, aGlyphIndexRight));
  return it == fByGlyphs.end() ? nullptr : it->second;
}

TKernPair* TKerningPairObjectList::Add(std::unique_ptr<TKernPair> aPair) {
  // Taken before the move, after which aPair is empty. The pointer remains valid while the list
  // grows, since the pair itself does not move, and ends with the list's contents.
  TKernPair* pair = aPair.get();
  fItems.push_back(std::move(aPair));
  // emplace does not replace an entry, so for a repeated glyph pair the lookup keeps returning the
  // first one added.
  fByGlyphs.emplace(Key(pair->GlyphIndexLeft, pair->GlyphIndexRight), pair);
  return pair;
}

TCharacterRaster* TCharacterRasterObjectList::Add(std::unique_ptr<TCharacterRaster> aRaster) {
  TCharacterRaster* raster = aRaster.get();
  fItems.push_back(std::move(aRaster));
  // As with the pairs, the first raster added for a glyph remains the one that is found.
  fByGlyph.emplace(raster->fGlyphIndex, raster);
  return raster;
}

// ---- TOpticalMetrics ------------------------------------------------------------

TOpticalMetrics::TOpticalMetrics(TFontContainer& aFontContainer, TBaseLayer* aLayer)
    : fFontContainer(aFontContainer), fLayerInstance(std::make_unique<TBaseLayerInstance>()) {
  fLayerInstance->SetLayer(aLayer);
  SetRasterHeight(200);
}

TOpticalMetrics::~TOpticalMetrics() = default;

TBaseLayer* TOpticalMetrics::Layer() const { return fLayerInstance->Layer(); }

int32_t TOpticalMetrics::UnitsPerEm() const {
  const int32_t upem = fFontContainer.GlobalMetrics().fUnitsPerEm;
  // A font without units per em is measured as one of 1000.
  return upem > 0 ? upem : 1000;
}

// Needed when outlines or the scale have changed, since neither cache notices that by itself. Pair
// and raster pointers handed out earlier are invalid afterwards.
void TOpticalMetrics::Clear() {
  fCharacterRasterObjectList.Clear();
  fKerningPairs.Clear();
}

void TOpticalMetrics::SetUpemPerc(double aValue) {
  // The comparison uses the clamped value, so passing 0.6 while 0.5 is set changes nothing and
  // keeps the cached pairs.
  const double v = std::clamp(aValue, 0.05, 0.5);
  if (v != fUpemPerc) {
    fUpemPerc = v;
    fKerningPairs.Clear();
  }
}

void TOpticalMetrics::SetMarginPerc(double aValue) {
  const double v = aValue < 0.03 ? 0.03 : aValue;
  if (v != fMarginPerc) {
    fMarginPerc = v;
    fKerningPairs.Clear();
  }
}

// The cached pair values depend on this factor and are dropped when it changes. The rasters do not
// depend on it and are kept.
void TOpticalMetrics::SetFaultFactor1(double aValue) {
  if (aValue != fFaultFactor1) {
    fFaultFactor1 = aValue;
    fKerningPairs.Clear();
  }
}

void TOpticalMetrics::SetFaultFactor2(double aValue) {
  if (aValue != fFaultFactor2) {
    fFaultFactor2 = aValue;
    fKerningPairs.Clear();
  }
}

void TOpticalMetrics::SetRasterHeight(int32_t) {
  fBitmapHeight = 400;
  // Half the bitmap's height is given to one em: 200 pixels, or 0.2 pixels per unit at 1000 units
  // per em. Rasters built with another scale do not match and have to be cleared.
  fScaleFactor = 0.5 * fBitmapHeight / UnitsPerEm();
}

void TOpticalMetrics::BuildChar(int32_t aGlyphIndex) {
  if (aGlyphIndex == -1 || fCharacterRasterObjectList.Find(aGlyphIndex)) return;
  auto raster = std::make_unique<TCharacterRaster>(aGlyphIndex, UnitsPerEm());
  // All builds draw into the one member bitmap, so BuildChar must not run on several threads at
  // once.
  raster->PrepareOutline(fFontContainer, Layer(), fBitmap, fBitmapHeight, fScaleFactor);
  fCharacterRasterObjectList.Add(std::move(raster));
}

TKernPair* TOpticalMetrics::KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2,
                                                     int32_t aUnicodeValue1, int32_t aUnicodeValue2) {
  BuildChar(aGlyphIndex1);
  BuildChar(aGlyphIndex2);
  TCharacterRaster* left = fCharacterRasterObjectList.Find(aGlyphIndex1);
  TCharacterRaster* right = fCharacterRasterObjectList.Find(aGlyphIndex2);
  auto pair = std::make_unique<TKernPair>();
  pair->CodePointLeft = aUnicodeValue1;
  pair->CodePointRight = aUnicodeValue2;
  pair->GlyphIndexLeft = aGlyphIndex1;
  pair->GlyphIndexRight = aGlyphIndex2;
  if (left && right) {
    // The cached pair keeps the code points of the call that created it, even if the same glyphs
    // are now asked for under other characters. The new pair is discarded.
    if (TKernPair* cached = fKerningPairs.Find(aGlyphIndex1, aGlyphIndex2)) return cached;
    const TPairMetrics result =
        left->CalculateOpticalDistance(*right, fScaleFactor, fUpemPerc * UnitsPerEm(), fMarginPerc * UnitsPerEm(),
                                       fFaultFactor1, fFaultFactor2, fGapScan);
    pair->Found = result.Found;
    pair->Value = result.KernValue;
  }
  return fKerningPairs.Add(std::move(pair));
}

TGlyphLayerMaster* TOpticalMetrics::Master(TGlyphContainer* aGlyph) const {
  return aGlyph && aGlyph->Layers() ? aGlyph->Layers()->FindByLayer(Layer()) : nullptr;
}

// Finds the glyph whose shape stands for the character. aLeft tells that the character is the left
// one of a pair, so it is its right side that faces the partner and the base setting of that side
// that counts.
bool TOpticalMetrics::MeasuredGlyph(int32_t aCodePoint, bool aLeft, int32_t& aGlyphIndex) {
  TGlyphContainer* glyph = nullptr;
  if (!fFontContainer.GlyphByCodepoint(aCodePoint, glyph) || !glyph) return false;
  aGlyphIndex = glyph->GlyphIndex();
  if (!fUseBaseGlyphMetrics) return true;
  TGlyphLayerMaster* master = Master(glyph);
  if (!master) return false;
  // Accented letters space like their base letters.
  const bool useBase = aLeft ? master->Metrics().UseBaseRight() : master->Metrics().UseBaseLeft();
  TOutlineComponent* component = nullptr;
  if (useBase && master->Outline().Elements().FindFirstComponent(component) && component) {
    const int32_t base = component->Component().LinkedGlyphIndex();
    // Only the first component is followed, and only one level deep. An accented letter and its
    // base then share one glyph index and so one cached pair; an index outside the font leaves the
    // glyph itself.
    if (base >= 0 && base < fFontContainer.Count()) aGlyphIndex = base;
  }
  return true;
}

TKernPair* TOpticalMetrics::KernValueOfChars(int32_t aUnicodeValue1, int32_t aUnicodeValue2) {
  int32_t left = -1, right = -1;
  // Null means that a character cannot be measured, which differs from a pair that was measured
  // without a result; callers check for both.
  if (!MeasuredGlyph(aUnicodeValue1, true, left) || !MeasuredGlyph(aUnicodeValue2, false, right)) return nullptr;
  if (TKernPair* cached = fKerningPairs.Find(left, right)) return cached;
  return KernValueOfGlyphIndexes(left, right, aUnicodeValue1, aUnicodeValue2);
}

// Works in three stages: the calling thread collects the missing pairs and builds their rasters,
// the searches run in parallel, and the calling thread then stores the results. The shared lists
// change only outside the parallel stage.
void TOpticalMetrics::PrepareCharPairs(const std::vector<std::pair<int32_t, int32_t>>& aPairs) {
  struct TTask {
    int32_t Left, Right, CodePointLeft, CodePointRight;
    TPairMetrics Result;
  };
  std::vector<TTask> tasks;
  std::unordered_map<uint64_t, bool> planned;
  for (const auto& [a, b] : aPairs) {
    int32_t left = -1, right = -1;
    if (!MeasuredGlyph(a, true, left) || !MeasuredGlyph(b, false, right)) continue;
    if (fKerningPairs.Find(left, right)) continue;
    // Left index in the upper 32 bits, right index in the lower. The unsigned cast keeps a
    // negative right index from spilling its sign into the upper half.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32) | static_cast<uint32_t>(right);
    // Different characters can lead to the same glyph pair through their base glyphs; it is
    // measured only once.
    if (!planned.emplace(key, true).second) continue;
    BuildChar(left);
    BuildChar(right);
    tasks.push_back({left, right, a, b, {}});
  }
  // With such a factor each search would return at once, so the pairs are simply recorded one
  // after the other, without a result.
  if (!std::isfinite(fFaultFactor1)) {
    for (TTask& t : tasks) KernValueOfGlyphIndexes(t.Left, t.Right, t.CodePointLeft, t.CodePointRight);
    return;
  }
  const TCharacterRasterObjectList& rasters = fCharacterRasterObjectList;
  const double scale = fScaleFactor, factor = fFaultFactor1;
  const TGapScan scan = fGapScan;
  ParallelForEachIndex(tasks.size(), 1, 64, [&](size_t i) {
    thread_local TGapScratch scratch;
    TTask& t = tasks[i];
    // Reads the rasters as const and writes only to its own task and its thread's scratch, so the
    // tasks need no lock.
    t.Result = rasters.Find(t.Left)->CalculateOpticalDistance(*rasters.Find(t.Right), scale, factor, scratch, scan);
  });
  // Stored in the order of planning, so the list does not depend on which thread finished first.
  for (const TTask& t : tasks) {
    auto pair = std::make_unique<TKernPair>();
    pair->CodePointLeft = t.CodePointLeft;
    pair->CodePointRight = t.CodePointRight;
    pair->GlyphIndexLeft = t.Left;
    pair->GlyphIndexRight = t.Right;
    pair->Found = t.Result.Found;
    pair->Value = t.Result.KernValue;
    fKerningPairs.Add(std::move(pair));
  }
}

bool TOpticalMetrics::IsSimilarGlyph(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2, const TCharList& aChars,
                                     bool aRequireSameBearings, bool aLeft) {
  TGlyphLayerMaster* m1 = Master(aGlyph1);
  TGlyphLayerMaster* m2 = Master(aGlyph2);
  if (!m1 || !m2) return false;
  // A glyph on the left meets its partner with its right side, so then the right bearings have to
  // agree, otherwise the left ones.
  if (aRequireSameBearings) {
    const bool same = aLeft ? m1->Metrics().IntValueRSB() == m2->Metrics().IntValueRSB()
                            : m1->Metrics().IntValueLSB() == m2->Metrics().IntValueLSB();
    if (!same) return false;
  }
  // A glyph without a code point, or one Unicode does not describe, is
  // similar to nothing.
  const int32_t c1 = aGlyph1->FirstCodePoint(), c2 = aGlyph2->FirstCodePoint();
  const TUnicodeMapping* u1 = UnicodeRecord(c1);
  const TUnicodeMapping* u2 = UnicodeRecord(c2);
  if (!u1 || !u2 || u1->GeneralCategory != u2->GeneralCategory) return false;
  const double upem = UnitsPerEm();
  std::vector<int32_t> diffs;
  int64_t sum = 0;
  for (int32_t c : aChars) {
    TKernPair* p = aLeft ? KernValueOfChars(c1, c) : KernValueOfChars(c, c1);
    TKernPair* q = aLeft ? KernValueOfChars(c2, c) : KernValueOfChars(c, c2);
    // A partner that is missing or gave no result for either glyph says nothing about their
    // likeness and is left out.
    if (!p || !q || !p->Found || !q->Found) continue;
    const int32_t diff = p->Value - q->Value;
    // One partner that differs by more than 2.5 percent of the em, 25 units at 1000, settles the
    // matter without measuring the rest.
    if (std::abs(diff) > upem * 0.025) return false;
    diffs.push_back(diff);
    sum += diff;
  }
  // Without a single comparable partner there is no evidence, so the glyphs count as different.
  if (diffs.empty()) return false;
  const int64_t mean = sum / static_cast<int64_t>(diffs.size());
  double squares = 0;
  for (int32_t d : diffs) squares += static_cast<double>(d - mean) * static_cast<double>(d - mean);
  // Judges the spread and not the mean, so a constant shift is tolerated: differences of 10, 12
  // and 11 have mean 11 and a deviation of about 0.8, below the limit of 10 at 1000 units.
  return std::sqrt(squares / static_cast<double>(diffs.size())) < upem * 0.01;
}

bool TOpticalMetrics::IsSimilarGlyphLeft(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2,
                                         const TCharList& aChars, bool aRequireSameBearings) {
  return IsSimilarGlyph(aGlyph1, aGlyph2, aChars, aRequireSameBearings, true);
}

bool TOpticalMetrics::IsSimilarGlyphRight(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2,
                                          const TCharList& aChars, bool aRequireSameBearings) {
  return IsSimilarGlyph(aGlyph1, aGlyph2, aChars, aRequireSameBearings, false);
}

TGlyphClass* TOpticalMetrics::FindMatchingGlyphClass(const TGlyphClassReferenceList& aGlyphClasses,
                                                     TGlyphContainer* aGlyph, const TCharList& aChars,
                                                     bool aRequireSameBearings, bool aLeft) {
  // The first class that matches wins, so the order of the list matters when several would do. A
  // class without a primary glyph is passed over.
  for (TGlyphClass* glyphClass : aGlyphClasses.Items()) {
    TGlyphContainer* primary = nullptr;
    if (glyphClass && glyphClass->TryGetPrimaryGlyph(primary) &&
        IsSimilarGlyph(primary, aGlyph, aChars, aRequireSameBearings, aLeft))
      return glyphClass;
  }
  return nullptr;
}

TGlyphClass* TOpticalMetrics::FindMatchingGlyphClassLeft(const TGlyphClassReferenceList& aGlyphClasses,
                                                         TGlyphContainer* aGlyph, const TCharList& aChars,
                                                         bool aRequireSameBearings) {
  return FindMatchingGlyphClass(aGlyphClasses, aGlyph, aChars, aRequireSameBearings, true);
}

TGlyphClass* TOpticalMetrics::FindMatchingGlyphClassRight(const TGlyphClassReferenceList& aGlyphClasses,
                                                          TGlyphContainer* aGlyph, const TCharList& aChars,
                                                          bool aRequireSameBearings) {
  return FindMatchingGlyphClass(aGlyphClasses, aGlyph, aChars, aRequireSameBearings, false);
}

int32_t TOpticalMetrics::CalcAvgWidth(const TCharList& aChars) {
  int64_t sum = 0, count = 0;
  for (int32_t c : aChars) {
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer.GlyphByCodepoint(c, glyph) || !glyph) continue;
    if (TGlyphLayerMaster* master = Master(glyph)) {
      sum += master->Metrics().IntValueAW();
      ++count;
    }
  }
  // Characters missing from the font or without a master are not in the divisor. The mean is cut
  // towards zero, and 0 is returned when nothing was counted.
  return count > 0 ? static_cast<int32_t>(sum / count) : 0;
}

void TOpticalMetrics::ReportProgress(const std::string& aText, double aPercent) {
  if (ProgressEvent) ProgressEvent(this, aText, aPercent);
}

bool TOpticalMetrics::DoCheckTerminated() {
  // Without a handler the work is never stopped.
  bool stop = false;
  if (CheckTerminatedEvent) CheckTerminatedEvent(this, stop);
  return stop;
}

// ---- the spacing steps ------------------------------------------------------------

void TOpticalMetrics::PrepareRows(const TCharList& aOuter, size_t aFrom, size_t aTo, const TCharList& aPartners,
                                  bool aCharOnRight) {
  // The outer character goes second in the pair when it stands on the right, as in the lookups of
  // CollectValues; a different order here would fill the cache with pairs nobody asks for.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  pairs.reserve((aTo - aFrom) * aPartners.size());
  for (size_t i = aFrom; i < aTo; ++i)
    for (int32_t p : aPartners) pairs.emplace_back(aCharOnRight ? p : aOuter[i], aCharOnRight ? aOuter[i] : p);
  PrepareCharPairs(pairs);
}

bool TOpticalMetrics::CollectValues(const TCharList& aOuter, size_t aIndex, const TCharList& aPartners,
                                    bool aCharOnRight, double aProgressStart, double aProgressEnd,
                                    std::vector<int32_t>& aValues) {
  aValues.clear();
  // Has to come before the division by the number of partners below.
  if (aPartners.empty()) return true;
  const int32_t c = aOuter[aIndex];
  const size_t outerCount = aOuter.size();
  // The pairs of several rows are measured together, enough of them to keep
  // every thread busy, and the rows then read from the cache.
  const size_t block = std::max<size_t>(1, 4096 / aPartners.size());
  // Relies on callers passing the indexes 0, 1, 2 and so on with unchanged lists. An index reached
  // in another way would still get its values, but one pair at a time.
  if (aIndex % block == 0) PrepareRows(aOuter, aIndex, std::min(outerCount, aIndex + block), aPartners, aCharOnRight);
  const std::string text = TranslateSnippetFmt(GlobalTextAnalyzingProgress, {CharText(c)});
  const double n = static_cast<double>(aPartners.size());
  for (size_t k = 0; k < aPartners.size(); ++k) {
    // Pairs done so far over all pairs, spread over the given range: for 26 by 26 characters from
    // 0 to 15, row 13 begins at 7.5.
    ReportProgress(text, aProgressStart + (aProgressEnd - aProgressStart) * (n * static_cast<double>(aIndex) + k) /
                                              (n * static_cast<double>(outerCount)));
    // aValues may be partly filled at this point, so callers must discard it when false comes
    // back.
    if (DoCheckTerminated()) return false;
    TKernPair* p = aCharOnRight ? KernValueOfChars(aPartners[k], c) : KernValueOfChars(c, aPartners[k]);
    if (p && p->Found) aValues.push_back(p->Value);
  }
  return true;
}

int32_t TOpticalMetrics::CalcAvgRSBByKernMetrics(TCharMetricsObjectList&, const TCharList& aCharsLeft,
                                                 const TCharList& aCharsRight, double aProgressStart,
                                                 double aProgressEnd) {
  int64_t sum = 0, count = 0;
  std::vector<int32_t> values;
  for (size_t i = 0; i < aCharsLeft.size(); ++i) {
    if (!CollectValues(aCharsLeft, i, aCharsRight, false, aProgressStart, aProgressEnd, values))
      return 0;
    for (int32_t v : values) sum += v;
    count += static_cast<int64_t>(values.size());
  }
  // Half the mean distance, as each of the two facing sides takes an equal share: a mean of 100
  // gives 50. Being stopped gives 0, just as finding no pair does.
  return count > 0 ? static_cast<int32_t>(sum / (2 * count)) : 0;
}

void TOpticalMetrics::CalcSide(TCharMetricsObjectList& aList, const TCharList& aOuter, const TCharList& aInner,
                               bool aOuterOnRight, int32_t aAverage, bool aInDoubles, double aProgressStart,
                               double aProgressEnd) {
  std::vector<int32_t> values;
  for (size_t i = 0; i < aOuter.size(); ++i) {
    const int32_t c = aOuter[i];
    // When stopped, the characters already done keep their new bearings and the others their old
    // ones.
    if (!CollectValues(aOuter, i, aInner, aOuterOnRight, aProgressStart, aProgressEnd, values)) return;
    // A character without a measured pair keeps whatever the list holds for it.
    if (values.empty()) continue;
    const size_t n = values.size();
    int32_t result;
    if (aInDoubles) {
      double sum = 0;
      for (int32_t v : values) sum += v;
      double avg = sum / static_cast<double>(n);
      if (n > 1) {
        double squares = 0;
        for (int32_t v : values) squares += (v - avg) * (v - avg);
        const double sd = std::sqrt(squares / static_cast<double>(n));
        // Drops values two or more standard deviations from the mean. With nine values of 100 and
        // one of 200 the mean is 110 and the deviation 30, so 200 is left out and the mean becomes
        // 100.
        double kept = 0;
        size_t keptCount = 0;
        for (int32_t v : values)
          if (std::abs(avg - v) < 2 * sd) {
            kept += v;
            ++keptCount;
          }
        // When all values are equal the deviation is 0 and the strict comparison keeps none, so
        // the first mean has to stand.
        if (keptCount > 0) avg = kept / static_cast<double>(keptCount);
      }
      // The mean distance covers both facing sides, so the other side's average is taken off: 110
      // with an average of 50 leaves 60.
      result = RoundHalfEven(avg) - aAverage;
    } else {
      int64_t sum = 0;
      for (int32_t v : values) sum += v;
      // Cut towards zero, and the deviations below are taken from this cut mean. A mean of 10.6
      // counts as 10 here but is rounded to 11 in the other branch.
      int64_t avg = sum / static_cast<int64_t>(n);
      if (n > 1) {
        double squares = 0;
        for (int32_t v : values) squares += static_cast<double>(v - avg) * static_cast<double>(v - avg);
        const double sd = std::sqrt(squares / static_cast<double>(n));
        int64_t kept = 0, keptCount = 0;
        for (int32_t v : values)
          if (std::abs(static_cast<double>(avg - v)) < 2 * sd) {
            kept += v;
            ++keptCount;
          }
        if (keptCount > 0) avg = kept / keptCount;
      }
      result = static_cast<int32_t>(avg) - aAverage;
    }
    if (aOuterOnRight)
      aList.SetLSB(c, result);
    else
      aList.SetRSB(c, result);
  }
}

void TOpticalMetrics::CalcLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                              const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart,
                              double aProgressEnd) {
  // The characters on the right are the ones that get a bearing; those on the left serve as
  // partners, and their average right bearing is taken off the distance.
  CalcSide(aCharMetricsList, aCharsRight, aCharsLeft, true, aAvgRSB, false, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                              const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart,
                              double aProgressEnd) {
  CalcSide(aCharMetricsList, aCharsLeft, aCharsRight, false, aAvgLSB, false, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcFreqLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart,
                                  double aProgressEnd) {
  // Differs from CalcLSB only in averaging with doubles and rounding at the end instead of
  // cutting.
  CalcSide(aCharMetricsList, aCharsRight, aCharsLeft, true, aAvgRSB, true, aProgressStart, aProgressEnd);
}

void TOpticalMetrics::CalcFreqRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart,
                                  double aProgressEnd) {
  CalcSide(aCharMetricsList, aCharsLeft, aCharsRight, false, aAvgLSB, true, aProgressStart, aProgressEnd);
}

int32_t TOpticalMetrics::CalcAvgLSB(const TCharMetricsObjectList& aCharMetricsList,
                                    const TCharList& aCharsRight) const {
  int64_t sum = 0, count = 0;
  for (int32_t c : aCharsRight)
    if (const TCharMetrics* e = aCharMetricsList.CharMetricsByCodePoint(c)) {
      sum += e->lsb;
      ++count;
    }
  // Only characters with an entry in the list count, so the steps that fill the entries have to
  // run before this one.
  return count > 0 ? static_cast<int32_t>(sum / count) : 0;
}

int32_t TOpticalMetrics::CalcAvgRSB(const TCharMetricsObjectList& aCharMetricsList,
                                    const TCharList& aCharsLeft) const {
  int64_t sum = 0, count = 0;
  for (int32_t c : aCharsLeft)
    if (const TCharMetrics* e = aCharMetricsList.CharMetricsByCodePoint(c)) {
      sum += e->rsb;
      ++count;
    }
  return count > 0 ? static_cast<int32_t>(sum / count) : 0;
}

// Gives the digits in the list one common advance width by sharing out the difference between
// their two bearings. It needs the bearings of the digits to be set already.
void TOpticalMetrics::CalculateTabularFigures(TCharMetricsObjectList& aCharMetricsList) {
  struct TDigit {
    TCharMetrics* Entry;
    double InkWidth;
  };
  std::vector<TDigit> digits;
  int64_t sum = 0;
  int32_t largest = std::numeric_limits<int32_t>::min();
  for (int32_t i = 0; i < aCharMetricsList.Count(); ++i) {
    TCharMetrics& e = aCharMetricsList.Items(i);
    if (e.CodePoint < '0' || e.CodePoint > '9') continue;
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer.GlyphByCodepoint(e.CodePoint, glyph) || !glyph) continue;
    TGlyphLayerMaster* master = Master(glyph);
    if (!master) continue;
    const TDoubleRect& box = master->Outline().BoundingBoxInk();
    const double width = box.Right - box.Left;
    const int32_t advance = RoundHalfEven(width) + e.lsb + e.rsb;
    sum += advance;
    largest = std::max(largest, advance);
    digits.push_back({&e, width});
  }
  if (digits.empty()) return;
  int32_t a = static_cast<int32_t>(sum / static_cast<int64_t>(digits.size()));
  // Keeps the common width from falling far below the widest digit: an average of 480 with a
  // largest advance of 560 is raised to 504.
  if (a <= 0.9 * largest) a = RoundHalfEven(0.9 * largest);
  for (const TDigit& d : digits) {
    TCharMetrics& e = *d.Entry;
    const int32_t c = RoundHalfEven(d.InkWidth);
    // Adds half the missing width to the left bearing. Ink of 400 with bearings of 40 and 40 and a
    // width of 504 gives 12 + 40 = 52.
    e.lsb = (a - c - e.lsb - e.rsb) / 2 + e.lsb;
    // Taken as the remainder and not as another half, so ink and bearings add up to the common
    // width exactly even when the difference is odd.
    e.rsb = a - c - e.lsb;
  }
}

// ---- TOpticalMetricsThread ------------------------------------------------------------

void TOpticalMetricsThread::ExecuteByInkloom() { Work(); }

void TOpticalMetricsThread::DoWork() { Work(); }

// Runs the spacing steps in a fixed order, since each takes averages from bearings that earlier
// steps stored, and corrects the bearings at the end. Does nothing when the engine or the list is
// not set.
void TOpticalMetricsThread::Work() {
  if (!OpticalMetrics || !vCharMetricsList) return;
  TOpticalMetrics& om = *OpticalMetrics;
  TCharMetricsObjectList& list = *vCharMetricsList;
  om.SetRasterHeight(100);
  om.SetRasterHeight(400);
  om.ProgressEvent = [this](void*, const std::string& aText, double aPercent) {
    UpdateProgress(aText, RoundHalfEven(aPercent), false);
  };
  om.CheckTerminatedEvent = [this](void*, bool& aStop) { aStop = Terminated(); };
  // The engine may outlive this worker.
  struct TUnhook {
    TOpticalMetrics& Engine;
    // Runs on every way out, including the early return and exceptions. The handlers capture this
    // worker and must not stay behind in the engine.
    ~TUnhook() {
      Engine.ProgressEvent = {};
      Engine.CheckTerminatedEvent = {};
    }
  } unhook{om};
  // After the scale has been set, so that no raster of an earlier scale or outline is used again.
  om.Clear();

  TFontContainer& font = om.FontContainer();
  TCharList asciiLetters, capitals, lowercase, otherCapitals, otherLowercase;
  const uint32_t latin = MakeOTTag("latn");
  for (int32_t g = 0; g < font.Count(); ++g) {
    const int32_t c = font.Items(g)->FirstCodePoint();
    // Glyphs without a positive code point cannot be looked up by character and are left out.
    if (c <= 0) continue;
    if (IsAsciiLetter(c)) {
      asciiLetters.push_back(c);
      (c <= 'Z' ? capitals : lowercase).push_back(c);
      // Keeps the ASCII letters out of the two lists of other letters, where they would be spaced
      // a second time.
      continue;
    }
    const TUnicodeMapping* u = UnicodeRecord(c);
    // Letters of other scripts are not spaced here. Without the script table only the ASCII
    // letters are collected.
    if (!u || !UnicodeScripts || UnicodeScripts->GetScript(c) != latin) continue;
    if (u->GeneralCategory == TGeneralCategory::gcUppercaseLetter) otherCapitals.push_back(c);
    if (u->GeneralCategory == TGeneralCategory::gcLowercaseLetter) otherLowercase.push_back(c);
  }
  TCharList az, AZ, digits, punctuation, letters, capitalsThenLowercase;
  az.NewRange('a', 'z');
  AZ.NewRange('A', 'Z');
  digits.NewRange('0', '9');
  punctuation.NewRange(0x21, 0x2F);
  punctuation.AddRange(0x3A, 0x40);
  punctuation.push_back(0xA9);
  punctuation.push_back(0x20AC);
  letters = az;
  letters.insert(letters.end(), AZ.begin(), AZ.end());
  capitalsThenLowercase = AZ;
  capitalsThenLowercase.insert(capitalsThenLowercase.end(), az.begin(), az.end());

  // Lowercase against itself.
  int32_t avgRSB = om.CalcAvgRSBByKernMetrics(list, az, az, 0, 15);
  om.CalcFreqLSB(list, az, az, avgRSB, 15, 20);
  // The first estimate only served to split the distances. From here on the average comes from the
  // left bearings just stored, which makes both sides add up to the measured gaps.
  int32_t avgLSB = om.CalcAvgLSB(list, az);
  om.CalcFreqRSB(list, az, az, avgLSB, 20, 30);
  // Capitals; their right sides also against the lowercase.
  const int32_t v = om.CalcAvgRSBByKernMetrics(list, AZ, AZ, 30, 35);
  om.CalcRSB(list, AZ, capitalsThenLowercase, v, 35, 45);
  // Capitals go the other way round: their right bearings are set first, and the left ones then
  // take the average of those.
  avgRSB = om.CalcAvgRSB(list, AZ);
  om.CalcLSB(list, AZ, AZ, avgRSB, 45, 50);
  // Digits.
  if (om.Figures() != 2) {
    const int32_t w = om.CalcAvgRSBByKernMetrics(list, digits, digits, 50, 55);
    om.CalcLSB(list, digits, digits, w, 55, 60);
    avgLSB = om.CalcAvgLSB(list, digits);
    om.CalcRSB(list, digits, digits, avgLSB, 60, 65);
    if (om.Figures() == 0) om.CalculateTabularFigures(list);
  }
  // Punctuation against the letters.
  const int32_t x = om.CalcAvgRSBByKernMetrics(list, letters, punctuation, 65, 70);
  om.CalcLSB(list, letters, punctuation, x, 65, 70);
  // Reads the left bearings stored for both cases of letters above, so the punctuation cannot be
  // moved before them.
  const int32_t y = om.CalcAvgLSB(list, letters);
  om.CalcRSB(list, punctuation, letters, y, 70, 75);
  // Other Latin letters against the ASCII letters.
  om.CalcLSB(list, capitals, otherCapitals, om.CalcAvgRSB(list, capitals), 75, 80);
  // The averages in this group come from the ASCII letters, whose bearings are final by now; the
  // other letters are fitted to them and do not change them.
  om.CalcRSB(list, otherCapitals, asciiLetters, om.CalcAvgLSB(list, asciiLetters), 80, 85);
  om.CalcLSB(list, asciiLetters, otherLowercase, om.CalcAvgRSB(list, asciiLetters), 85, 90);
  om.CalcRSB(list, otherLowercase, lowercase, om.CalcAvgLSB(list, lowercase), 90, 100);

  // A stop makes the steps above return early and leaves the list half filled. Asking again here
  // ends the run before such bearings are corrected as if they were complete.
  if (om.DoCheckTerminated()) {
    Abort();
    return;
  }
  CorrectBearings(om, list);
}

void TOpticalMetricsThread::CorrectBearings(TOpticalMetrics& aEngine, TCharMetricsObjectList& aList) {
  TFontContainer& font = aEngine.FontContainer();
  for (int32_t i = 0; i < aList.Count(); ++i) {
    TCharMetrics& e = aList.Items(i);
    TGlyphContainer* glyph = nullptr;
    if (!font.GlyphByCodepoint(e.CodePoint, glyph) || !glyph) continue;
    const TCharacterRaster* raster = aEngine.Raster(glyph->GlyphIndex());
    // A character measured through its base glyph may have no raster of its own; its bearings are
    // then left alone.
    if (!raster) continue;
    // Bearings that would swallow most of the ink; the 50 is in font units
    // whatever the units per em.
    const double limit = 0.75 * raster->fOutlineWidth;
    // With ink of 400 units the limit is 300, so bearings of -200 and -150 overlap by 350 and both
    // become 50.
    if (-e.lsb - e.rsb > limit) {
      e.lsb = 50;
      e.rsb = 50;
    } else {
      // Here the sum passes but one side alone may not: -320 and 100 add up to only 220, yet 320
      // exceeds 300 and the left bearing becomes 50.
      if (e.lsb < 0 && -e.lsb > limit) e.lsb = 50;
      if (e.rsb < 0 && -e.rsb > limit) e.rsb = 50;
    }
    // Gives a glyph of even shape the same bearing on both sides. It comes after the limits, so it
    // averages the corrected values; an odd sum such as 91 is cut to 45 on each side.
    if (raster->fSymmetric > 0.9) {
      const int32_t both = (e.lsb + e.rsb) / 2;
      e.lsb = both;
      e.rsb = both;
    }
  }
}

}  // namespace vc
