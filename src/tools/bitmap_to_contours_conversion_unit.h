#pragma once
// Tracing a raster image into glyph contours: scale, grey levels,
// threshold, optional smoothing and erosion or dilation, the ink's pixel
// boundaries followed corner by corner, then either kept as staircases
// ("Pixels") or rebuilt from straight lines and quadratic curves fitted to
// them ("Trace"), and finally scaled and placed in font units.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/outline_contours.h"
#include "runtime/threading_progressthread.h"
#include "tools/bitmap32.h"

namespace vc {

class TInkPlane;

// A point of a traced staircase; IsOncurve marks the end of a fitted
// segment.
struct TAdvancedTrueTypePoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool IsOncurve = false;
};

// The fit of one curve segment.
struct TQuadraticFit {
  bool Straight = false;
  TCoordinatePoint Control;
  double Error = 0;
  double MaxDeviation = 0;
  double MaxRun = 0;
  bool Accepted = false;
};

// The largest zoom at which an image of the size, at four bytes a pixel,
// fits the tracer's budget of 230686720 bytes (rounded to tenths).
double TracingZoomLimit(int32_t aWidth, int32_t aHeight);

class TBitmapToContours : public TProgressThreadEx {
public:
  TBitmapToContours();
  ~TBitmapToContours() override;

  // The source image; callers copy their picture into it.
  TBitmap32& ConversionBitmapOrg() { return fConversionBitmapOrg; }

  uint8_t Threshold() const { return fThreshold; }
  void SetThreshold(uint8_t aValue) { fThreshold = aValue; }
  // +n: n growing passes of the ink; -n: n shrinking passes.
  int32_t Erode() const { return fErode; }
  void SetErode(int32_t aValue) { fErode = aValue; }
  int32_t MaximumPointsInCountour() const { return fMaximumPointsInCountour; }
  void SetMaximumPointsInCountour(int32_t aValue) { fMaximumPointsInCountour = aValue; }
  bool InvertBitmap() const { return fInvertBitmap; }
  void SetInvertBitmap(bool aValue) { fInvertBitmap = aValue; }
  const TDoubleRect& CountoursBoundingRectangle() const { return fCountoursBoundingRectangle; }
  TBitmapPositionType BitmapPositionType() const { return fBitmapPositionType; }
  void SetBitmapPositionType(TBitmapPositionType aValue) { fBitmapPositionType = aValue; }
  TBitmapPositionOrigin BitmapPositionOrigin() const { return fBitmapPositionOrigin; }
  void SetBitmapPositionOrigin(TBitmapPositionOrigin aValue) { fBitmapPositionOrigin = aValue; }
  TPoint GlyphPosition() const { return fGlyphPosition; }
  void SetGlyphPosition(TPoint aValue) { fGlyphPosition = aValue; }
  // Font units per traced pixel.
  double Multiplier() const { return fMultiplier; }
  void SetMultiplier(double aValue) { fMultiplier = aValue; }
  // 0 none, 1 smooth, 2 super.
  int32_t SmoothFilter() const { return fSmoothFilter; }
  void SetSmoothFilter(int32_t aValue) { fSmoothFilter = aValue; }
  bool PixelTrace() const { return fPixelTrace; }
  void SetPixelTrace(bool aValue) { fPixelTrace = aValue; }
  double Resize() const { return fResize; }
  void SetResize(double aValue) { fResize = aValue; }
  // The size of the scaled image of the last Init or preview.
  int32_t SourceWidth() const { return fSourceWidth; }
  int32_t SourceHeight() const { return fSourceHeight; }

  // The result of a completed run; owned by the tracer.
  TOutlineContours& Contours() { return *fContours; }

  // Scales the source into the grey grid (main thread, before the worker
  // starts). Raises Exception when Resize is not finite and above 0 or
  // Multiplier is not finite. Resize is limited to TracingZoomLimit.
  void Init() override;
  // Init and the work in the caller's thread: tfCompleted, or tfError with
  // ErrorText (the contours then empty).
  TProgressThreadState ExecuteWithoutMultiThreadingEx();
  const std::string& ErrorText() const { return fErrorText; }
  // The binarised image of the current settings: ink black, the rest white.
  const TBitmap32& PreviewContours();

  static constexpr const char* kTooComplex = "Image is too complex. The operation is cancelled.";

protected:
  void DoWork() override;

private:
  // The steps of the run; each raises on a fault.
  void Run();
  void BuildGreyGrid();
  void Binarise();
  void ErodeOrDilate();
  void TraceBoundaries();
  void DeleteOutOfSizeContours();
  void MarkSegmentEnds();
  void FitCurves();
  void PlaceContours();
  void CheckStop();

  std::unique_ptr<TOutlineContours> fContours;
  // The grey levels of the scaled source (Init), then the ink, one bit a
  // pixel (the run).
  std::vector<uint8_t> fGrey;
  std::unique_ptr<TInkPlane> fInk;
  // The staircases of the run, before they become contours.
  std::vector<std::vector<TAdvancedTrueTypePoint>> fStairs;
  bool fInvertBitmap = false;
  uint8_t fThreshold = 128;
  int32_t fMinimumPointsInCountour = 6;
  TBitmap32 fPreviewBitmap;
  TBitmap32 fConversionBitmapOrg;
  int32_t fErode = 0;
  TDoubleRect fCountoursBoundingRectangle;
  TBitmapPositionType fBitmapPositionType = TBitmapPositionType::bptImage;
  TBitmapPositionOrigin fBitmapPositionOrigin = TBitmapPositionOrigin::bpoLeftBottom;
  TPoint fGlyphPosition{};
  double fMultiplier = 0;
  int32_t fSmoothFilter = 0;
  bool fPixelTrace = false;
  int32_t fMaximumPointsInCountour = 100000;
  int32_t fSourceWidth = 0;
  int32_t fSourceHeight = 0;
  double fResize = 1.0;
  std::string fErrorText;
};

// The grey levels over white (ColorToGrayOnWhite) of the source scaled to
// aWidth x aHeight: area averaging where it shrinks, bilinear where it
// grows, per axis; aCell receives every destination cell.
void ScaleGreySmooth(const TBitmap32& aSource, int32_t aWidth, int32_t aHeight,
                     const std::function<void(int32_t x, int32_t y, int32_t grey)>& aCell);

}  // namespace vc
