#pragma once
// The glyph window's painter: one object per glyph window that paints the
// whole canvas of the glyph editor into a frame image and puts that image
// on the window's paint box.
//
// The controller copies the model, view and mode state into the painter's
// fields before every repaint (the fields marked "set by the controller"),
// then calls Paint. Paint derives everything else (frame preparation: DPI
// values, colours, origin, the transform record), clears the frame and
// draws it in five phases, A to E, in a fixed order that gives the stacking
// order of the canvas: A the reference images (and, further on, grid,
// guidelines and metric lines), B the text run, C the edited layer (with a
// ghost of its state before a drag), D the other masters or the
// compatibility view and the helper layers, E the markers, frames and tool
// previews, then the caret and the rulers outside the clip.
//
// The frame is a premultiplied ARGB32 image in device pixels, kept while
// the paint box keeps its size; one QPainter draws into it per paint.
// Painting runs on the user-interface thread only.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/font_options.h"
#include "runtime/utils_exceptions.h"
#include "layout/otlf_featureset_helpers.h"
#include "outline/qt/direct_drawing.h"

namespace vc {

class TAppSettings;
class TBaseGlyphLayer;
class TBaseLayer;
class TContour;
class TAbstractPoint;
class TFontContainer;
class TFontMaster;
class TFreeDrawLayer;
class TGlyphContainer;
class TGlyphLayerNew;
class TGlyphLayerSelection;
class TGlyphRun;
class TDragData;
class TQmcPaintBox;
class TReferenceArtworkItem;
class TScriptSegment;
class TSmartText;
class TVariationMetrics;
class TVellumcraftProject;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureLanguage;

// Decodes a reference image's bytes in its format into aImage; false for
// data that does not decode or a picture beyond the size limit (project
// files are untrusted). The painter and the editor's hit tests share it.
bool DecodeReferenceArtwork(const TReferenceArtworkItem& aItem, QImage& aImage);

// What the text run needs from the shaping engine: shaping one script
// segment with the font's features (the language null: the font's default
// language system for the segment's script), the layout of the run on the
// canvas and moving the laid-out run. The glyph window installs the
// engine's implementation; without one the run stays empty.
class IGlyphRunShaper {
public:
  virtual ~IGlyphRunShaper() = default;
  virtual void ApplyToRun(TGlyphRun& aRun, TScriptSegment& aSegment, TOpenTypeFeatureScript* aScript,
                          TOpenTypeFeatureLanguage* aLanguage, int32_t aAlternateIndex, bool aLayoutMode) = 0;
  // Lays the run out in aRect (pixels) at aScale from aOrigin: single line
  // false, no auto wrap, horizontal top to bottom, no fixed base line, left
  // justified; fills every positioning's cell (fLeft ... fLineHeight).
  virtual void CalcPositions(TGlyphRun& aRun, const TRect& aRect, double aScale, const TPointF& aOrigin,
                             TVariationMetrics* aMetrics, TGlyphDrawMode aDrawMode) = 0;
  // Moves every cell of the run by (aDX, aDY) pixels.
  virtual void Scroll(TGlyphRun& aRun, double aDX, double aDY) = 0;
};

// The phase-timer names.
constexpr const char* kPaintPhaseTimers[] = {
    "TGlyphEditPainterBase.DoPaint A", "TGlyphEditPainterBase.DoPaint B", "TGlyphEditPainterBase.DoPaint C",
    "TGlyphEditPainterBase.DoPaint D", "TGlyphEditPainterBase.DoPaint E"};

// An integer at a PPI: n * aPPI / 96 rounded half away from zero.
int32_t ScaleIntToPPI(int32_t aValue, int32_t aPPI);
// A real value at a PPI: v * aPPI / 96.
float ScaleFloatToPPI(float aValue, int32_t aPPI);

class TGlyphEditPainterBase : public TObjectEx {
public:
  TGlyphEditPainterBase();
  ~TGlyphEditPainterBase() override;
  TGlyphEditPainterBase(const TGlyphEditPainterBase&) = delete;
  TGlyphEditPainterBase& operator=(const TGlyphEditPainterBase&) = delete;

  // The divisor of the run offset of the text run; 1.
  virtual double GetPaintScale() const { return 1.0; }
  // Paints the whole canvas.
  virtual void Paint() = 0;

  // Rebuilds (when outdated), lays out and places the text run and sets
  // the caret; with aCompensate (outside the text tool) the run is moved
  // so that the current glyph stands at fOrigin.
  void UpdateSmartText(bool aCompensate);
  void InvalidateGlyphRun() { fOutdatedGlyphRun = true; }
  void SetCurrentOffsetUnits(const TCoordinatePoint& aValue) { fCurrentOffsetUnits = aValue; }
  // Stops listening to the font of the text run and drops the run; the
  // owner calls it before the font goes (the destructor calls it too).
  void DetachFont();
  // fOrigin minus (fLeft, fBase) of the run's current glyph; (0, 0) without
  // one.
  TPointF CurrentGlyphOffset() const;
  // 18 at aPPI with rulers, 0 without.
  static int32_t RulerThickness(bool aShowRulers, int32_t aPPI);
  // The canvas minus the rulers.
  QRectF ContentRect() const;
  // The same area with the ruler thickness at 96 PPI.
  QRectF OverlayContentRect() const;

  // How often the last paint halved aItem's picture; -1 when it holds no
  // decoded picture of it (not drawn, or not decodable).
  int ArtworkHalvings(const TReferenceArtworkItem* aItem) const;

  // ---- fields (prepare: computed by the frame preparation)
  TOutlineCanvas* fCanvas = nullptr;  // the frame's canvas during one paint
  bool LayoutMode = false;
  TOpenContours OpenContours = TOpenContours::ocClose;
  bool GlyphFillApplyAll = false;
  int32_t GlyphFillAlpha = 0;
  bool FilledOutline = false;
  TGlyphDrawMode GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  TGlyphOutlineMode OutlineMode = TGlyphOutlineMode::gomNotInitialized;
  bool ShowIntersections = false, EnableGlyphProblemDetection = false, ShowConnectionsBetweenPoints = false,
       ShowCurvatureComb = false, ShowContourDirection = false, ShowWarningPoints = false;
  TAlphaColor ColorSelectFill = 0, ColorHighlightText = 0, ColorGrayText = 0, ColorOutlineFill = 0;

  // The settings the frame preparation copies from (the controller hands
  // over the document's).
  const TAppSettings* fSettings = nullptr;
  // The shaping engine of the text run (set by the owner; not owned).
  IGlyphRunShaper* fShaper = nullptr;

  // set by the controller
  TVellumcraftProject* fVellumcraftProject = nullptr;
  TVariationMetrics* fActiveMetrics = nullptr;
  TBaseGlyphLayer* fActiveLayer = nullptr;
  TBaseGlyphLayer* fMovingLayer = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TBaseGlyphLayer* fForegroundLayer = nullptr;
  bool fEditingAuxiliary = false;
  TContour* fUserDefinedContour = nullptr;
  TAbstractPoint* fUserDefinedContourPoint = nullptr;
  bool fUserDefinedContourOpen = false;
  TContour* fContourNewObject = nullptr;
  TFreeDrawLayer* fFreeDrawLayer = nullptr;
  TGlyphLayerSelection* fSelection = nullptr;
  TGlyphMode fGlyphMode = TGlyphMode::GM_None;
  double fScaleFactor = 1.0;
  TCoordinatePoint fScrollPos{};
  TDragData* fDragData = nullptr;
  bool fShowAll = true;
  TOutlinePositionScaleTransformData fOutlinePositionScaleTransformData{};
  TRect fRect{};
  TDoubleRect fRectUnits{};
  TPointF fOrigin{};
  TCoordinatePoint fCurrentOffsetUnits{};
  TPointF fCursorPos{};
  TAlphaColor fColorText = 0, fColorTextSelected = 0;
  std::unique_ptr<TGlyphRun> fGlyphRun;
  int32_t fCurrentPPI = 96;
  float DPIValueS1 = 1, DPIValueS1D5 = 1.5f;
  int32_t DPIValue2 = 2, DPIValue3 = 3, DPIValue4 = 4, DPIValue6 = 6, DPIValue8 = 8, DPIValue10 = 10,
          DPIValue12 = 12;
  int32_t MinGridPixel = 0;
  TAlphaColor fBackgroundColor = 0, fForegroundColor = 0;
  int32_t fWorkingPointHalfSize = 4;
  int32_t fIndicatorSizeDiv2 = 8;
  int32_t fWorkDist = 20;
  int32_t fWorkingPointSkewHalfSizeSmall = 2, fWorkingPointSkewHalfSizeLarge = 3;
  TPoint fStartPoint{}, fEndPoint{};
  TReferenceArtworkItem* fSelectedArtworkItem = nullptr;
  bool fArtworkRotateMode = false;
  double fItalicAngle = 0;
  TRect fFullRect{};
  bool fShowRulers = false;
  int32_t fRulerSize = 0;
  TPoint fMouseCanvasPos{};
  bool fIncludesVertical = false;
  int32_t fMetricsLeft = 0, fMetricsRight = 0, fMetricsTop = 0, fMetricsBottom = 0;
  bool fHasHinting = false;
  TBaseLayer* fLayer = nullptr;
  bool fCaretHide = false;
  TSmartText* fSmartText = nullptr;
  bool fOutdatedGlyphRun = true;
  TScriptLanguageInfo fScriptLanguageInfo{};
  int32_t fAlternateIndex = 0;
  int64_t fHoverPointNodeId = 0;
  bool fHoverPointVisible = false;
  int32_t fHoverDecorationIndex = -1;

  // ---- conversions (canvas pixels y down, font units y up)
  TCoordinatePoint CanvasToUnits(double aX, double aY) const;
  double CanvasXToUnits(double aX) const;
  double CanvasYToUnits(double aY) const;
  TPoint UnitsToCanvas(double aX, double aY) const;
  int32_t UnitsXToCanvas(double aX) const;
  int32_t UnitsYToCanvas(double aY) const;

  // ---- stroke and primitives (only during a paint)
  // Colour, thickness 1, flat caps, miter joins, then the style's dashes
  // and thickness.
  void SetStrokeStyle(TGuideLineStyle aStyle, TAlphaColor aColor);
  void SetStrokeStyle(TGuideLineStyle aStyle) { SetStrokeStyle(aStyle, fColorText); }
  const QPen& Stroke() const { return fStroke; }
  void SetStrokeColor(TAlphaColor aColor);
  void SetStrokeThickness(float aThickness);
  void DrawLine(QPointF aP1, QPointF aP2, double aOpacity);
  void DrawRect(QRectF aRect);
  void DrawIndicator(int32_t aIndex, QPointF aCenter, double aOpacity);
  void DrawAnchorIndicator(QPointF aPoint, bool aSelected);
  void DrawIssueIndicator(QPointF aPoint);
  void DrawPointIndicator(QPointF aPoint, bool aOnCurve, bool aSelected, bool aSmooth, bool aFaded);
  void DrawConnection(QPointF aP1, QPointF aP2, bool aSelected, bool aMismatch);
  void DrawMismatchPoint(QPointF aPoint);
  void DrawComponentBox(QRectF aRect);
  // Text in aRect in the canvas fill colour (fFillColor) at aSize pixels;
  // aFlags are Qt alignment and wrap flags.
  void DrawTextInBox(const std::string& aText, QRectF aRect, float aSize, int aFlags, double aOpacity, bool aRTL);
  TAlphaColor fFillColor = 0xFF000000;
  // A metric line through aP (aHorizontal: across the canvas, else down
  // it, sheared by aAngle degrees), its lock or link icon, and for aKind 1
  // to 4 a half disc at the line's start.
  void DrawMetricLine(bool aHorizontal, int32_t aKind, QPointF aP, double aAngle, bool aLocked, bool aLinked);

  // ---- presets of the outline options
  void ActiveLayerPreset(TOutlineDrawOptions& aOptions);
  void GhostPreset(TOutlineDrawOptions& aOptions);
  void MasterPreset(TOutlineDrawOptions& aOptions, TFontMaster* aMaster, TBaseLayer* aMasterLayer);

protected:
  // Frame preparation for a canvas of aWidth x aHeight pixels.
  void PrepareFrame(int32_t aWidth, int32_t aHeight);
  // The theme colours and the background.
  void SetThemeColors();
  // The phase driver.
  void DoPaint();
  bool IsTextTool() const { return fGlyphMode == TGlyphMode::GM_TextToolStarted; }
  bool IsColorMode() const;
  bool IsArtworkSelected() const;
  TElementSelectionMode ActiveSelectionMode() const;
  TFontContainer* ActiveFont() const;
  QPainter& P() { return fCanvas->Painter(); }

  // ---- routines of the phases (glyphedit_painter_layers.cpp,
  // glyphedit_painter_artwork.cpp)
  void PaintReferenceArtwork();
  void DrawLayer(TBaseGlyphLayer& aLayer, TOutlineDrawOptions aOptions, bool aTextRunGlyph);
  void DrawBackgroundLayer(TGlyphLayerNew& aLayer, const TOutlineDrawOptions& aOptions);
  void DrawFlattened(TBaseGlyphLayer& aLayer, const TOutlineDrawOptions& aOptions, bool aDefaultDecorations,
                     bool aRawOutline);
  void DrawTextRun(TOutlineDrawOptions aOptions);
  void DrawForegroundLayer(TOutlineDrawOptions aOptions);
  void DrawHelperLayers(TOutlineDrawOptions aOptions);
  void DrawOtherMasters(TOutlineDrawOptions aOptions);
  void DrawCompatibilityView(TOutlineDrawOptions aOptions);

  // The decoded, recoloured and halved picture of a reference image,
  // reused while the item's data, colour settings and scale step stay.
  struct TArtworkCacheEntry {
    size_t DataHash = 0;
    size_t DataSize = 0;
    bool UseSingleColor = false;
    TAlphaColor SingleColor = 0;
    int Halvings = -1;
    bool Decodable = false;
    QImage Decoded;   // recoloured, full size
    QImage Drawn;     // after the halvings
    double RatioX = 1, RatioY = 1;
    bool Seen = false;
  };
  std::map<const TReferenceArtworkItem*, TArtworkCacheEntry> fArtworkCache;

  // The shaped run is kept while this key stays.
  struct TRunKey {
    const TSmartText* Text = nullptr;
    // Every item with the entry it is linked to: a replaced item (a new
    // object, unlinked) or another current item reshapes.
    std::vector<std::pair<const void*, const void*>> Items;
    const void* Current = nullptr;
    const void* Script = nullptr;
    const void* Language = nullptr;
    int32_t Alternate = 0;
    bool Layout = false;
    const TBaseLayer* Layer = nullptr;
    TGlyphDrawMode DrawMode{};
    int64_t FontGeneration = -1;
    bool operator==(const TRunKey&) const = default;
  };
  TRunKey fRunKey;
  bool fRunShaped = false;
  class TRunFontListener;
  std::shared_ptr<TRunFontListener> fRunFontListener;
  TFontContainer* fListenedFont = nullptr;

  QPen fStroke;
  QFont fCanvasFont;

  // ---- overlays (glyphedit_painter_overlay*.cpp): what the canvas shows
  // about the editing state (texts, frames, handles, snap lines, tool
  // previews, the caret), the points and markers of the edited layer, the
  // anchors, and the measuring aids (grid, shading, guidelines, metric
  // lines, rulers).
public:
  // set by the controller: the lasso or rectangle-selection outline in
  // progress (not owned)
  TContour* fFreehandContour = nullptr;
  // The placed path decorations of the last paint that showed them; the
  // pointer's hit test reads them between paints. Emptied, not dropped,
  // when decorations stop being shown.
  std::shared_ptr<class TDecorationHitContoursV2> fDecorationHitContours;

  bool HasActiveLayer() const { return fActiveLayer != nullptr; }
  // The dragged copy while a drag runs, else the active layer.
  TBaseGlyphLayer* PointsLayer() const { return fMovingLayer ? fMovingLayer : fActiveLayer; }
  // The temporary selection of a rectangle selection in progress, else
  // the active layer's own; null without an active layer.
  TGlyphLayerSelection* CurrentSelection() const;

protected:
  // Phase A, under the glyph: grid, out-of-range shading, guidelines,
  // metric lines with their captions.
  void PaintMeasuringAids();
  // Phase E: the markers, frames and tool previews.
  void PaintOverlays(TOutlineDrawOptions& aOptions);
  // After phase E.
  void PaintTextCaret();
  void PaintRulers();

  // editing overlays
  void PaintInformationTexts();
  void PaintHoverRing();
  void PaintSnapLines();
  void PaintSelectionFrame();
  void PaintArtworkFrame();
  void PaintFreehandOutline(const TOutlineDrawOptions& aOptions);
  void PaintMeasureLine();
  void PaintNewObject(TOutlineDrawOptions& aOptions);
  void PaintFreeDraw();
  void DrawSquareHandle(QPointF aCenter);
  void DrawRoundHandle(QPointF aCenter);
  void DrawSkewHandle(QPointF aCenter, int32_t aHalfWidth, int32_t aHalfHeight);
  void DrawCentreHandle(QPointF aCenter);
  void DrawRotateSkewHandles(const TRect& aFrame);
  void DrawSnapDot(QPointF aCenter);
  // The line through aLine's two points (font units) clipped to the view.
  void DrawClippedLine(const TLineDouble& aLine, double aOpacity);
  // The height of "WinYAJpg-H" in the canvas font, rounded.
  int32_t CanvasTextHeight() const;

  // points, markers and previews
  void PaintSelectedColorMembers(TOutlineDrawOptions& aOptions);
  void PaintSelectedElements(TOutlineDrawOptions& aOptions);
  void PaintIntersections();
  void PaintWarningPoints();
  // The point markers of aElements, which have selection mode aMode; only
  // in smPoint unless aForce.
  void PaintPoints(TOutlineElements& aElements, TElementSelectionMode aMode, bool aForce);
  void PaintStartPointArrow(const TContour& aContour, bool aSelected, bool aFaded);
  void PaintSegmentConnections(const struct TContourSegment& aSegment);
  void PaintPathDecorations();
  void UpdateDecorationHitContours(TGlyphLayerNew& aLayer, class TPathDecorations& aDecorations);
  void PaintHoverDecoration();
  void PaintCurvatureComb();
  void PaintUserDefinedContour(TOutlineDrawOptions& aOptions);
  void PaintNewObjectStart(TOutlineDrawOptions& aOptions);

  // anchors
  void PaintAnchors();

  // grid, guides, metric lines
  void PaintGrid();
  void PaintOutOfRange();
  void PaintGuidelines();
  void PaintMetrics();
  void PaintGuidelineDrag();
  void PaintBearingDrag();
};

class TGlyphEditPainter : public TGlyphEditPainterBase {
public:
  // The frame starts at the paint box's size.
  explicit TGlyphEditPainter(TQmcPaintBox* aPaintBox);
  ~TGlyphEditPainter() override;

  // Renders the frame; during the paint box's paint event the frame is then
  // drawn onto it, unscaled. Nothing happens for a zoom of 0 or less or an
  // empty paint box (the box keeps its picture).
  void Paint() override;

  // The last frame (device pixels).
  const QImage& Frame() const { return fFrame; }
  // How many frames were drawn onto the paint box (a frame that failed
  // counts: it shows the background).
  uint64_t FramesShown() const { return fFramesShown; }
  // Overrides the PPI taken from the paint box's device pixel ratio (0:
  // from the paint box).
  int32_t fForcedPPI = 0;
  TQmcPaintBox* PaintBox() const { return fPaintBox; }

private:
  TQmcPaintBox* fPaintBox;
  QImage fFrame;
  uint64_t fFramesShown = 0;
};

}  // namespace vc
