#pragma once
// Optical spacing: glyph rasters and the white space between two of them as
// a reader sees it, the engine that measures and caches pair distances for
// one font and layer, and the worker that turns those distances into side
// bearings for the Latin letters, the digits and the punctuation.
//
// A glyph is drawn once per engine into a 400-pixel-high image at 200
// pixels per em (black ink on white, baseline at three quarters of the
// height) and its left and right ink profiles are read row by row. A pair
// search moves the right glyph's profile against the left glyph's until the
// facing edges look as far apart as the spacing factor asks; the result is
// the ideal distance between the left glyph's ink right edge and the right
// glyph's ink left edge, in font units.
//
// Coordinates are pixels: x from the raster's left edge, rows from its top.
// The spacing factor is in pixels of that raster, whatever the units per em.
//
// The images are painted on the calling thread (QImage and QPainter only, so
// the spacing worker may build rasters). A pair measurement reads the two
// rasters and writes scratch records only; the worker measures the pairs of
// one row of a step on several threads, each with its own scratch.

#include <QImage>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "runtime/threading_progressthread.h"
#include "tools/char_metrics_list.h"

namespace vc {

class TBaseLayer;
class TBaseLayerInstance;
class TFontContainer;
class TGlyphClass;
class TGlyphClassReferenceList;
class TGlyphContainer;
class TGlyphLayerMaster;

// The nearest edge found on the other glyph by the last measurement.
struct TCloseByInfo {
  bool Found = false;
  // The matched edge, in that edge's own raster.
  TPoint Coordinate{};
  // Pixels to the matched edge.
  double Distance = 0;
  // Declared for the profile's record; never filled.
  double Angle = 0;
};

// One profile point: the outermost ink pixel of a row on one side.
class TEdgeInfo {
public:
  TEdgeInfo() = default;
  explicit TEdgeInfo(TPoint aCoordinate) : Coordinate(aCoordinate) {}
  TPoint Coordinate{};
  TCloseByInfo CloseBy;

  void Reset() { CloseBy.Found = false; }
  // Keeps the first of equal distances.
  void ProcessMatch(const TEdgeInfo& aOther, double aDistance) { Match(CloseBy, aOther.Coordinate, aDistance); }
  // Found and aMinDist <= distance < aMaxDist.
  bool FoundBetween(double aMinDist, double aMaxDist) const {
    return CloseBy.Found && aMinDist <= CloseBy.Distance && CloseBy.Distance < aMaxDist;
  }
  static void Match(TCloseByInfo& aInfo, TPoint aOther, double aDistance) {
    if (!aInfo.Found || aDistance < aInfo.Distance) {
      aInfo.Found = true;
      aInfo.Coordinate = aOther;
      aInfo.Distance = aDistance;
    }
  }
};

// One profile side, top row first.
class TSideCoordinateList : public std::vector<TEdgeInfo> {
public:
  void Reset() {
    for (TEdgeInfo& e : *this) e.Reset();
  }
};

// Kept for the raster's record; nothing fills these lists.
using TExtremesObjectList = std::vector<int32_t>;

// The result of a pair search.
struct TPairMetrics {
  bool Found = false;
  // The ideal ink-to-ink distance in font units; 0 when not found.
  int32_t KernValue = 0;
  int32_t Counter = 0;
  int32_t IterationCount = 0;
  friend bool operator==(const TPairMetrics&, const TPairMetrics&) = default;
};

// One measurement of a trial offset.
struct TGapMeasure {
  struct TBand {
    int32_t Count = 0;
    double Total = 0;
    double Average = 0;
    friend bool operator==(const TBand&, const TBand&) = default;
  };
  bool Found = false;
  // Close edges: both profiles' entries matched below MinD + 18 pixels.
  int32_t Count = 0;
  double Total = 0;
  double MinD = 0;
  double Mean = 0;
  double MeanOfMeanAndMin = 0;
  // Band 1 (weighted, [MinD, MinD + 15]), then [MinD, MinD + 3),
  // [MinD + 3, MinD + 6) and [MinD + 6, MinD + 9).
  TBand Bands[4];
  friend bool operator==(const TGapMeasure&, const TGapMeasure&) = default;
};

// How a measurement visits the row pairs. Both give the same measurement
// and the same match for every entry that has a partner closer than MinD +
// 18; the fast one skips row pairs that cannot be that close (and so may
// leave farther entries unmatched).
enum class TGapScan { gsFast, gsExhaustive };

// Scratch records of one measurement, for measuring without touching the
// rasters' own records (several threads may measure the same rasters).
struct TGapScratch {
  std::vector<TCloseByInfo> Left;   // the left glyph's right profile
  std::vector<TCloseByInfo> Right;  // the right glyph's left profile
};

// The raster profile of one glyph.
class TCharacterRaster {
public:
  TCharacterRaster(int32_t aGlyphIndex, int32_t aUnitsPerEm) : fGlyphIndex(aGlyphIndex), fUnitsPerEm(aUnitsPerEm) {}

  // Draws the glyph on aLayer into aBitmap (resized to the glyph, aHeight
  // rows) at aScaleFactor pixels per font unit, then Build. A negative index
  // gives a 100-pixel block of solid ink. An index outside the font raises
  // the glyph list's range error.
  void PrepareOutline(TFontContainer& aFontContainer, TBaseLayer* aLayer, QImage& aBitmap, int32_t aHeight,
                      double aScaleFactor);
  // Reads size, profiles (grey level over white below 200 is ink) and
  // symmetry from aBitmap.
  void Build(const QImage& aBitmap);
  void Clear() {
    fExtremesLeft.clear();
    fExtremesRight.clear();
  }

  // This raster on the left, aChar on the right. aScaleFactor is pixels per
  // font unit, aFaultFactor1 the spacing factor; aDistance, aMargin and
  // aFaultFactor2 are not read. The rasters' close-by records hold the last
  // measurement afterwards. A non-finite factor, or a distance beyond 32
  // bits, is not found.
  TPairMetrics CalculateOpticalDistance(TCharacterRaster& aChar, double aScaleFactor, double aDistance,
                                        double aMargin, double aFaultFactor1, double aFaultFactor2,
                                        TGapScan aScan = TGapScan::gsFast);
  // The same search with the records in aScratch; the rasters are only read.
  TPairMetrics CalculateOpticalDistance(const TCharacterRaster& aChar, double aScaleFactor, double aFaultFactor1,
                                        TGapScratch& aScratch, TGapScan aScan = TGapScan::gsFast) const;

  // One measurement at aOffset pixels between the ink boxes, into the
  // rasters' records (this right profile, aChar's left profile).
  TGapMeasure MeasureGap(TCharacterRaster& aChar, double aScaleFactor, double aOffset,
                         TGapScan aScan = TGapScan::gsFast);
  TGapMeasure MeasureGap(const TCharacterRaster& aChar, double aScaleFactor, double aOffset, TGapScratch& aScratch,
                         TGapScan aScan = TGapScan::gsFast) const;

  int32_t fGlyphIndex;
  int32_t fUnitsPerEm;
  int32_t fActualHeight = 0;
  int32_t fCharWidth = 0;
  // The ink box's width in font units.
  double fOutlineWidth = 0;
  // 0 (not symmetric) or a score in 0.99 .. 1.
  double fSymmetric = 0;
  TExtremesObjectList fExtremesLeft;
  TExtremesObjectList fExtremesRight;
  TSideCoordinateList fSideCoordinatesLeft;
  TSideCoordinateList fSideCoordinatesRight;

private:
  void ScanSideCoordinates(const QImage& aBitmap);
  void CalculateSymmetry();
  template <class TRecords>
  TPairMetrics Search(const TCharacterRaster& aChar, double aScaleFactor, double aFaultFactor1, TRecords& aRecords,
                      TGapScan aScan) const;
  // aPrepared: this thread's scratch holds the two profiles already (a
  // search measures one pair at several offsets); aMinDAtMost: a distance
  // the smallest one is thought not to exceed (it only prunes: a wrong
  // guess costs a second pass, never a different result).
  template <class TRecords>
  TGapMeasure Measure(const TCharacterRaster& aChar, double aScaleFactor, double aOffset, TRecords& aRecords,
                      TGapScan aScan, bool aPrepared = false,
                      double aMinDAtMost = std::numeric_limits<double>::infinity()) const;
};

// One cached pair answer.
class TKernPair {
public:
  bool Found = false;
  // As the caller asked for them.
  int32_t CodePointLeft = 0;
  int32_t CodePointRight = 0;
  // The glyphs measured.
  int32_t GlyphIndexLeft = -1;
  int32_t GlyphIndexRight = -1;
  // Font units between the left ink right edge and the right ink left edge;
  // 0 when not found.
  int32_t Value = 0;
};

// Owning lists in the order items were added, found through hash maps.
class TKerningPairObjectList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TKernPair& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() {
    fItems.clear();
    fByGlyphs.clear();
  }
  // The first pair added for the two glyphs, or null.
  TKernPair* Find(int32_t aGlyphIndexLeft, int32_t aGlyphIndexRight) const;
  TKernPair* Add(std::unique_ptr<TKernPair> aPair);

private:
  static uint64_t Key(int32_t aLeft, int32_t aRight) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(aLeft)) << 32) | static_cast<uint32_t>(aRight);
  }
  std::vector<std::unique_ptr<TKernPair>> fItems;
  std::unordered_map<uint64_t, TKernPair*> fByGlyphs;
};

class TCharacterRasterObjectList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TCharacterRaster& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() {
    fItems.clear();
    fByGlyph.clear();
  }
  TCharacterRaster* Find(int32_t aGlyphIndex) const {
    auto it = fByGlyph.find(aGlyphIndex);
    return it == fByGlyph.end() ? nullptr : it->second;
  }
  TCharacterRaster* Add(std::unique_ptr<TCharacterRaster> aRaster);

private:
  std::vector<std::unique_ptr<TCharacterRaster>> fItems;
  std::unordered_map<int32_t, TCharacterRaster*> fByGlyph;
};

// A list of code points.
class TCharList : public std::vector<int32_t> {
public:
  // Appends aStart .. aEnd ascending; nothing when aEnd < aStart.
  void AddRange(int32_t aStart, int32_t aEnd) {
    for (int64_t c = aStart; c <= aEnd; ++c) push_back(static_cast<int32_t>(c));
  }
  void NewRange(int32_t aStart, int32_t aEnd) {
    clear();
    AddRange(aStart, aEnd);
  }
};

// (sender, text, percent)
using TOpticalProgressEvent = std::function<void(void* aSender, const std::string& aAction, double aProgress)>;
// (sender, stop)
using TOpticalCheckTerminatedEvent = std::function<void(void* aSender, bool& aDoTerminate)>;

// The optical metrics of one font at one layer: rasters built on demand,
// pair distances cached per glyph pair. Used by one thread at a time.
class TOpticalMetrics {
public:
  // aLayer: an interpolated layer is copied at its location, any other one
  // referred to.
  TOpticalMetrics(TFontContainer& aFontContainer, TBaseLayer* aLayer);
  ~TOpticalMetrics();
  TOpticalMetrics(const TOpticalMetrics&) = delete;
  TOpticalMetrics& operator=(const TOpticalMetrics&) = delete;

  TFontContainer& FontContainer() const { return fFontContainer; }
  TBaseLayer* Layer() const;

  // Empties the rasters and the pair cache.
  void Clear();
  // Builds and keeps the raster of a glyph; nothing for -1 or a glyph that
  // has one.
  void BuildChar(int32_t aGlyphIndex);
  TCharacterRaster* Raster(int32_t aGlyphIndex) const { return fCharacterRasterObjectList.Find(aGlyphIndex); }
  // The cached or newly measured pair (owned by the cache), never null.
  TKernPair* KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2, int32_t aUnicodeValue1,
                                     int32_t aUnicodeValue2);
  // The pair of the glyphs mapped to the code points, or null when either
  // has none (or, measuring base glyphs, no master on the layer).
  TKernPair* KernValueOfChars(int32_t aUnicodeValue1, int32_t aUnicodeValue2);
  // Measures every pair of the list not cached yet, on several threads, and
  // caches them in list order (rasters are built first, on this thread).
  // The pairs are code points as KernValueOfChars takes them.
  void PrepareCharPairs(const std::vector<std::pair<int32_t, int32_t>>& aPairs);

  bool IsSimilarGlyphLeft(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2, const TCharList& aChars,
                          bool aRequireSameBearings);
  bool IsSimilarGlyphRight(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2, const TCharList& aChars,
                           bool aRequireSameBearings);
  TGlyphClass* FindMatchingGlyphClassLeft(const TGlyphClassReferenceList& aGlyphClasses, TGlyphContainer* aGlyph,
                                          const TCharList& aChars, bool aRequireSameBearings);
  TGlyphClass* FindMatchingGlyphClassRight(const TGlyphClassReferenceList& aGlyphClasses, TGlyphContainer* aGlyph,
                                           const TCharList& aChars, bool aRequireSameBearings);
  // The mean advance width of the listed characters' glyphs with a master
  // on the layer (integer division); 0 when none.
  int32_t CalcAvgWidth(const TCharList& aChars);

  void ReportProgress(const std::string& aText, double aPercent);
  bool DoCheckTerminated();

  // ---- the spacing steps (progress in percent)
  // Half the mean found pair value (integer division); 0 when none or told
  // to stop.
  int32_t CalcAvgRSBByKernMetrics(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                                  const TCharList& aCharsRight, double aProgressStart, double aProgressEnd);
  void CalcLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft, const TCharList& aCharsRight,
               int32_t aAvgRSB, double aProgressStart, double aProgressEnd);
  void CalcRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft, const TCharList& aCharsRight,
               int32_t aAvgLSB, double aProgressStart, double aProgressEnd);
  void CalcFreqLSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                   const TCharList& aCharsRight, int32_t aAvgRSB, double aProgressStart, double aProgressEnd);
  void CalcFreqRSB(TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft,
                   const TCharList& aCharsRight, int32_t aAvgLSB, double aProgressStart, double aProgressEnd);
  int32_t CalcAvgLSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsRight) const;
  int32_t CalcAvgRSB(const TCharMetricsObjectList& aCharMetricsList, const TCharList& aCharsLeft) const;
  // Gives the digits one common advance width.
  void CalculateTabularFigures(TCharMetricsObjectList& aCharMetricsList);

  // ---- properties
  double UpemPerc() const { return fUpemPerc; }
  void SetUpemPerc(double aValue);  // 0.05 .. 0.5
  double MarginPerc() const { return fMarginPerc; }
  void SetMarginPerc(double aValue);  // at least 0.03
  double FaultFactor1() const { return fFaultFactor1; }
  void SetFaultFactor1(double aValue);
  double FaultFactor2() const { return fFaultFactor2; }
  void SetFaultFactor2(double aValue);
  // Always 400 rows at 200 pixels per em, whatever is asked.
  int32_t RasterHeight() const { return fBitmapHeight; }
  void SetRasterHeight(int32_t aValue);
  double ScaleFactor() const { return fScaleFactor; }
  int32_t Figures() const { return fFigures; }  // 0 tabular, 1 proportional, 2 no change
  void SetFigures(int32_t aValue) { fFigures = aValue; }
  bool UseBaseGlyphMetrics() const { return fUseBaseGlyphMetrics; }
  void SetUseBaseGlyphMetrics(bool aValue) { fUseBaseGlyphMetrics = aValue; }
  bool ExcludeLowerUpper() const { return fExcludeLowerUpper; }
  void SetExcludeLowerUpper(bool aValue) { fExcludeLowerUpper = aValue; }
  bool ExcludeLowerLower() const { return fExcludeLowerLower; }
  void SetExcludeLowerLower(bool aValue) { fExcludeLowerLower = aValue; }
  int32_t TrimValue() const { return fTrimValue; }
  void SetTrimValue(int32_t aValue) { fTrimValue = aValue; }
  // The row-pair scan of every measurement (the fast one by default).
  TGapScan GapScan() const { return fGapScan; }
  void SetGapScan(TGapScan aValue) { fGapScan = aValue; }
  const TKerningPairObjectList& KerningPairs() const { return fKerningPairs; }
  const TCharacterRasterObjectList& Rasters() const { return fCharacterRasterObjectList; }

  TOpticalProgressEvent ProgressEvent;
  TOpticalCheckTerminatedEvent CheckTerminatedEvent;

private:
  int32_t UnitsPerEm() const;
  // The glyph measured for a code point on one side (its base with
  // UseBaseGlyphMetrics); false when the pair is to be null.
  bool MeasuredGlyph(int32_t aCodePoint, bool aLeft, int32_t& aGlyphIndex);
  TGlyphLayerMaster* Master(TGlyphContainer* aGlyph) const;
  bool IsSimilarGlyph(TGlyphContainer* aGlyph1, TGlyphContainer* aGlyph2, const TCharList& aChars,
                      bool aRequireSameBearings, bool aLeft);
  TGlyphClass* FindMatchingGlyphClass(const TGlyphClassReferenceList& aGlyphClasses, TGlyphContainer* aGlyph,
                                      const TCharList& aChars, bool aRequireSameBearings, bool aLeft);
  // The found values of the pairs of aOuter[aIndex] with each of aPartners
  // (on the right with aCharOnRight); false when told to stop. The pairs of
  // a block of rows from aIndex are measured first when aIndex starts one.
  bool CollectValues(const TCharList& aOuter, size_t aIndex, const TCharList& aPartners, bool aCharOnRight,
                     double aProgressStart, double aProgressEnd, std::vector<int32_t>& aValues);
  void PrepareRows(const TCharList& aOuter, size_t aFrom, size_t aTo, const TCharList& aPartners, bool aCharOnRight);
  void CalcSide(TCharMetricsObjectList& aList, const TCharList& aOuter, const TCharList& aInner, bool aOuterOnRight,
                int32_t aAverage, bool aInDoubles, double aProgressStart, double aProgressEnd);

  TFontContainer& fFontContainer;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  TKerningPairObjectList fKerningPairs;
  int32_t fBitmapHeight = 300;
  double fScaleFactor = 0;
  double fUpemPerc = 0.27;
  double fMarginPerc = 0.08;
  double fFaultFactor1 = 0;
  double fFaultFactor2 = 0.3;
  int32_t fFigures = 0;
  bool fUseBaseGlyphMetrics = false;
  bool fExcludeLowerUpper = false;
  int32_t fTrimValue = 0;
  bool fExcludeLowerLower = false;
  TGapScan fGapScan = TGapScan::gsFast;
  TCharacterRasterObjectList fCharacterRasterObjectList;
  QImage fBitmap;
};

// The spacing run: fills vCharMetricsList with side bearings per code point
// from OpticalMetrics' pair distances. Both are set by the creator and not
// owned. A stop leaves the list as far as it got, uncorrected.
class TOpticalMetricsThread : public TProgressThreadEx {
public:
  TOpticalMetricsThread() : TProgressThreadEx("TOpticalMetricsThread", true) {}
  ~TOpticalMetricsThread() override { DestroyThread(); }

  TOpticalMetrics* OpticalMetrics = nullptr;
  TCharMetricsObjectList* vCharMetricsList = nullptr;

  // The same work in the caller's thread (exceptions pass on).
  void ExecuteByInkloom();
  // The run's last step: for each entry in list order whose glyph has a
  // raster in aEngine, bearings that together (or one of them, when
  // negative) exceed three quarters of the ink width become 50 units; a
  // glyph scoring above 0.9 for symmetry gets both bearings (lsb + rsb) / 2.
  static void CorrectBearings(TOpticalMetrics& aEngine, TCharMetricsObjectList& aList);

protected:
  void DoWork() override;

private:
  void Work();
};

}  // namespace vc
