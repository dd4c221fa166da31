/*
 * Turns the state held in the painter's fields into one finished frame and copies that frame to
 * the paint box. Paint picks the theme colours and the PPI, opens a canvas on the frame image,
 * lets PrepareFrame derive pixel sizes, origin and transform, and then runs DoPaint. The outline
 * presets and the phases share the transform record and the pen, so a phase applies its preset
 * again before it draws. The order of the phases is the stacking order. If painting throws, the
 * frame is filled with the background, shown, and the exception then goes on to the caller.
 */
#include "editor/qt/glyphedit_painter.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <exception>

#include "editor/glyphedit_common.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/qmc_paint_box.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/application_settings.h"
#include "runtime/utils_performancemanager.h"

namespace vc {

namespace {

// Stands in wherever fSettings is null; built on first use and kept, so the returned reference
// stays valid.
const TAppSettings& DefaultSettings() {
  static const TAppSettings settings;
  return settings;
}

// Times one phase of the driver.
class TPhaseTimer {
public:
  // The destructor pauses the timer, so a phase that returns early or throws is still closed.
  explicit TPhaseTimer(const char* aName) : fName(aName) { TPerformanceManager::StartTimer(fName, ""); }
  ~TPhaseTimer() { TPerformanceManager::PauseTimer(fName); }

private:
  std::string fName;
};

bool IsHandMode(TGlyphMode aMode) { return aMode == TGlyphMode::GM_HandStart || aMode == TGlyphMode::GM_HandStarted; }
bool IsFreeDrawMode(TGlyphMode aMode) {
  return aMode == TGlyphMode::GM_FreeDrawStart || aMode == TGlyphMode::GM_FreeDrawStarted ||
         aMode == TGlyphMode::GM_FreeDrawRestart;
}

// Replaces the alpha byte and keeps the RGB part: 0xFF123456 with alpha 128 gives 0x80123456. The
// clamp keeps a value such as 300 from losing its high bits in the shift; it becomes 255.
TAlphaColor WithAlpha(TAlphaColor aColor, int aAlpha) {
  return (aColor & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(aAlpha, 0, 255)) << 24);
}

}  // namespace

int32_t ScaleIntToPPI(int32_t aValue, int32_t aPPI) {
  // Negative values are mirrored before rounding, so both signs round alike: at 144 PPI, 3 gives
  // 4.5 and then 5, and -3 gives -5.
  const double v = static_cast<double>(aValue) * aPPI / 96.0;
  return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

float ScaleFloatToPPI(float aValue, int32_t aPPI) { return static_cast<float>(aValue * aPPI / 96.0); }

// ---------------------------------------------------------------- base

TGlyphEditPainterBase::TGlyphEditPainterBase() {
  fStroke.setCapStyle(Qt::FlatCap);
  fStroke.setJoinStyle(Qt::MiterJoin);
}

TGlyphEditPainterBase::~TGlyphEditPainterBase() { DetachFont(); }

int32_t TGlyphEditPainterBase::RulerThickness(bool aShowRulers, int32_t aPPI) {
  return aShowRulers ? ScaleIntToPPI(18, aPPI) : 0;
}

QRectF TGlyphEditPainterBase::ContentRect() const {
  return QRectF(QPointF(fRulerSize, fRulerSize), QPointF(fRect.Right, fRect.Bottom));
}

QRectF TGlyphEditPainterBase::OverlayContentRect() const {
  const bool rulers = fSettings ? fSettings->ShowRulers : DefaultSettings().ShowRulers;
  const int32_t t = RulerThickness(rulers, 96);
  return QRectF(QPointF(t, t), QPointF(fRect.Right, fRect.Bottom));
}

// ---- conversions

double TGlyphEditPainterBase::CanvasXToUnits(double aX) const { return aX / fScaleFactor + fScrollPos.X; }
// Inverse of UnitsYToCanvas apart from rounding. At scale 2 and scroll y -100, canvas y 50 is unit
// 75; back again, the origin is 200 and 200 - 75 * 2 is 50. This direction reads the scroll
// position and scale directly and needs no prepared frame.
double TGlyphEditPainterBase::CanvasYToUnits(double aY) const { return -aY / fScaleFactor - fScrollPos.Y; }
TCoordinatePoint TGlyphEditPainterBase::CanvasToUnits(double aX, double aY) const {
  return {CanvasXToUnits(aX), CanvasYToUnits(aY)};
}
TPoint TGlyphEditPainterBase::UnitsToCanvas(double aX, double aY) const {
  return {UnitsXToCanvas(aX), UnitsYToCanvas(aY)};
}
int32_t TGlyphEditPainterBase::UnitsXToCanvas(double aX) const {
  // Reads the transform record, not the scroll position, so the result follows a new scroll or
  // zoom only once PrepareFrame has filled the record.
  const auto& d = fOutlinePositionScaleTransformData;
  return static_cast<int32_t>(RoundToInt(d.Origin.X + aX * d.Scale));
}
int32_t TGlyphEditPainterBase::UnitsYToCanvas(double aY) const {
  const auto& d = fOutlinePositionScaleTransformData;
  return static_cast<int32_t>(RoundToInt(d.Origin.Y - aY * d.Scale));
}

// ---- state queries

TFontContainer* TGlyphEditPainterBase::ActiveFont() const {
  // The glyph's own font wins; the active layer's glyph is the fallback, and the cast gives null
  // when that glyph is not a TGlyphContainer. Callers must expect null.
  if (fGlyph && fGlyph->FontContainer()) return fGlyph->FontContainer();
  if (fActiveLayer)
    if (auto* g = dynamic_cast<TGlyphContainer*>(fActiveLayer->LayerGlyph())) return g->FontContainer();
  return nullptr;
}

TElementSelectionMode TGlyphEditPainterBase::ActiveSelectionMode() const {
  if (!fActiveLayer) return TElementSelectionMode::smUnknown;
  return fActiveLayer->GetSelection().SelectionModeForw();
}

bool TGlyphEditPainterBase::IsColorMode() const {
  const TElementSelectionMode m = ActiveSelectionMode();
  return m == TElementSelectionMode::smColorCOLR || m == TElementSelectionMode::smColorSVG;
}

bool TGlyphEditPainterBase::IsArtworkSelected() const {
  const TReferenceArtworkItem* a = fSelectedArtworkItem;
  if (!a || !a->HasImage() || !a->Visible || a->Format == TReferenceArtworkFormat::rafSVG) return false;
  // Selected glyph elements take precedence: the image counts as selected only while the active
  // layer has no selected elements, or when there is no active layer.
  return !fActiveLayer || fActiveLayer->GetSelection().ElementSelection().Count() == 0;
}

// ---- colours and frame preparation

void TGlyphEditPainterBase::SetThemeColors() {
  const TAppSettings& s = fSettings ? *fSettings : DefaultSettings();
  if (s.ForceLightGlyphBackground) {
    ColorSelectFill = 0xFF4C63B1;
    ColorHighlightText = 0xFFFFFFFF;
    ColorGrayText = 0xFF808080;
    ColorOutlineFill = 0xFF000000;
    fBackgroundColor = 0xFFFFFFFF;
  } else {
    ColorSelectFill = ColorToARGB(clHighlight);
    ColorHighlightText = ColorToARGB(clHighlightText);
    ColorGrayText = ColorToARGB(clGrayText);
    ColorOutlineFill = ColorToARGB(clWindowText);
    // The style's grid colour is the window colour of the light theme.
    fBackgroundColor = ColorToARGB(clWindow);
  }
  // In a colour mode the font's current palette supplies the background. This must follow the
  // theme branch, whose colour stays in place when there is no font or the palette index is not
  // valid.
  if (IsColorMode())
    if (TFontContainer* font = ActiveFont()) {
      const int32_t index = font->ColorPaletteIndex();
      if (font->Palettes().ValidIndex(index)) fBackgroundColor = font->Palettes().Items(index).BackgroundColor;
    }
  fForegroundColor = ColorOutlineFill;
}

// Runs after SetThemeColors and after fCurrentPPI is set, since it reads both. The order inside
// matters too: the transform record must be complete before the drag points are converted.
void TGlyphEditPainterBase::PrepareFrame(int32_t aWidth, int32_t aHeight) {
  const TAppSettings& s = fSettings ? *fSettings : DefaultSettings();
  OpenContours = fVellumcraftProject ? fVellumcraftProject->OpenContours() : TOpenContours::ocClose;
  LayoutMode = s.OpenTypeDesignerLayoutMode;
  GlyphFillApplyAll = s.GlyphFillApplyAll;
  GlyphFillAlpha = s.GlyphFillAlpha;
  FilledOutline = s.FilledOutline;
  GlyphDrawMode = s.GlyphDrawMode;
  OutlineMode = TFontContainer::OutlineMode(OpenContours, s.GlyphOutlineFillMode != 0);
  ShowWarningPoints = s.ShowWarningPoints;
  ShowIntersections = s.ShowIntersections;
  EnableGlyphProblemDetection = s.EnableGlyphProblemDetection;
  ShowConnectionsBetweenPoints = s.ShowConnectionsBetweenPoints;
  ShowCurvatureComb = s.ShowCurvatureComb;
  ShowContourDirection = s.ShowContourDirection;

  fRect = fFullRect = TRect{0, 0, aWidth, aHeight};
  fRulerSize = RulerThickness(fShowRulers, fCurrentPPI);
  fRectUnits = TDoubleRect::Create(CanvasToUnits(fRect.Left, fRect.Top), CanvasToUnits(fRect.Right, fRect.Bottom),
                                   true);

  const int32_t ppi = fCurrentPPI;
  DPIValueS1 = ScaleFloatToPPI(1.0f, ppi);
  DPIValueS1D5 = ScaleFloatToPPI(1.5f, ppi);
  DPIValue2 = ScaleIntToPPI(2, ppi);
  DPIValue3 = ScaleIntToPPI(3, ppi);
  DPIValue4 = ScaleIntToPPI(4, ppi);
  DPIValue6 = ScaleIntToPPI(6, ppi);
  DPIValue8 = ScaleIntToPPI(8, ppi);
  DPIValue10 = ScaleIntToPPI(10, ppi);
  DPIValue12 = ScaleIntToPPI(12, ppi);
  MinGridPixel = ScaleIntToPPI(fVellumcraftProject ? fVellumcraftProject->Grid().MinGridPixel() : 16, ppi);
  // Scaled first and halved afterwards with integer division: 144 PPI gives 24 and then 12, 100
  // PPI gives 17 and then 8.
  fIndicatorSizeDiv2 = ScaleIntToPPI(16, ppi) / 2;
  fWorkingPointHalfSize = ScaleIntToPPI(4, ppi);
  fWorkingPointSkewHalfSizeSmall = ScaleIntToPPI(2, ppi);
  fWorkingPointSkewHalfSizeLarge = ScaleIntToPPI(3, ppi);
  fWorkDist = ScaleIntToPPI(20, ppi);

  // An outline colour within a distance of 64 from white is replaced by a fixed near-white, so
  // fColorText can differ from ColorOutlineFill.
  fColorText = RGBDistance(ColorOutlineFill, 0xFFFFFFFF) < 64 ? 0xFFFFFBF0 : ColorOutlineFill;
  fColorTextSelected = ColorHighlightText;
  fCanvasFont = QGuiApplication::font();
  // Qt needs a pixel size above zero, and a very low PPI would round the 10 down to 0.
  fCanvasFont.setPixelSize(std::max(1, DPIValue10));
  if (fCanvas && fCanvas->InScene()) P().setFont(fCanvasFont);

  // The canvas position of font point (0, 0), rounded to whole pixels: scroll (-50, -800) at scale
  // 0.5 gives (25, 400).
  fOrigin = TPointF{static_cast<float>(-RoundToInt(fScrollPos.X * fScaleFactor)),
                    static_cast<float>(-RoundToInt(fScrollPos.Y * fScaleFactor))};
  fCursorPos = fOrigin;
  fOutlinePositionScaleTransformData = DefaultOutlinePosition;
  fOutlinePositionScaleTransformData.Layer = fLayer;
  fOutlinePositionScaleTransformData.Origin = fOrigin;
  fOutlinePositionScaleTransformData.Scale = fScaleFactor;

  // UnitsToCanvas uses the origin and scale stored just above. Without a drag both points go back
  // to zero, so none are left over from an earlier one.
  if (fDragData) {
    fStartPoint = UnitsToCanvas(fDragData->PointStartUnits().X, fDragData->PointStartUnits().Y);
    fEndPoint = UnitsToCanvas(fDragData->PointEndUnits().X, fDragData->PointEndUnits().Y);
  } else {
    fStartPoint = fEndPoint = TPoint{};
  }
  TFontContainer* font = ActiveFont();
  fItalicAngle = font ? font->ItalicAngle(fLayer) : 0;
}

// ---- presets

void TGlyphEditPainterBase::ActiveLayerPreset(TOutlineDrawOptions& aOptions) {
  // Sets the options for the edited layer and also resets the shared pen and the transform's
  // origin and layer. GhostPreset and MasterPreset start from it and then override, so it has to
  // be called again before normal drawing resumes.
  const TAppSettings& s = fSettings ? *fSettings : DefaultSettings();
  SetStrokeStyle(TGuideLineStyle::glsLine, fColorText);
  if (TFontContainer* font = ActiveFont()) {
    font->InitOutlineDrawOptions(aOptions, fCurrentPPI, GlyphDrawMode, OutlineMode, FilledOutline, true);
  } else {
    aOptions.InitEx(fCurrentPPI);
    aOptions.GlyphDrawMode = GlyphDrawMode;
    aOptions.GlyphOutlineMode = OutlineMode;
    aOptions.FillOutline = FilledOutline;
  }
  aOptions.ShowBackground = s.ShowBackground;
  aOptions.ShowBackgroundNodes = s.ShowBackgroundNodes;
  aOptions.NodeRadiusOn = static_cast<float>(DPIValue2);
  aOptions.NodeRadiusOff = DPIValueS1D5;
  if (fActiveLayer) {
    switch (OpenContours) {
      case TOpenContours::ocClose: aOptions.OpenContourMode = TOpenContourMode::ocmClose; break;
      case TOpenContours::ocExclude: aOptions.OpenContourMode = TOpenContourMode::ocmExclude; break;
      default: aOptions.OpenContourMode = TOpenContourMode::ocmOpen; break;
    }
    aOptions.EditMode = true;
    const TElementSelectionMode mode = ActiveSelectionMode();
    // The selection mode overrides the draw mode from the settings; smUnknown leaves it as it was.
    switch (mode) {
      case TElementSelectionMode::smElement:
      case TElementSelectionMode::smPoint: aOptions.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome; break;
      case TElementSelectionMode::smColorCOLR:
        aOptions.GlyphDrawMode = fShowAll ? TGlyphDrawMode::gdmColorDev : TGlyphDrawMode::gdmColorCOLR;
        break;
      case TElementSelectionMode::smColorSVG: aOptions.GlyphDrawMode = TGlyphDrawMode::gdmColorSVG; break;
      case TElementSelectionMode::smUnknown: break;
    }
    // Hand mode forces a solid fill even when filled outlines are switched off. The other two
    // branches choose just the colour and leave the fill switch alone.
    if (IsHandMode(fGlyphMode)) {
      aOptions.FillOutline = true;
      aOptions.FillColor = fColorText;
    } else if (IsFreeDrawMode(fGlyphMode)) {
      aOptions.FillColor = ColorGrayText;
    } else {
      aOptions.FillColor = WithAlpha(fColorText, GlyphFillAlpha);
    }
    if (IsColorMode()) {
      if (aOptions.FillOutline) aOptions.LineColor = ColorGrayText;
    } else {
      // Fill and line share fColorText, so under a nearly opaque fill the line would vanish; it
      // turns grey instead. Alpha 255 gives a grey line, alpha 128 keeps fColorText.
      aOptions.LineColor =
          (fShowAll && aOptions.FillOutline && GlyphFillAlpha > 240) ? ColorGrayText : fColorText;
    }
  }
  fOutlinePositionScaleTransformData.Origin = fOrigin;
  fOutlinePositionScaleTransformData.Layer = fLayer;
}

void TGlyphEditPainterBase::GhostPreset(TOutlineDrawOptions& aOptions) {
  // Must come first, because it would overwrite the pen width, fill and line colour set below.
  ActiveLayerPreset(aOptions);
  aOptions.PenWidth = DPIValueS1;
  aOptions.FillOutline = false;
  aOptions.LineColor = 0xFFC0C0C0;
}

void TGlyphEditPainterBase::MasterPreset(TOutlineDrawOptions& aOptions, TFontMaster* aMaster,
                                         TBaseLayer* aMasterLayer) {
  ActiveLayerPreset(aOptions);
  // Without a master the text colour is used for lines and nodes.
  const TAlphaColor color = aMaster ? aMaster->Color() : fColorText;
  aOptions.LineColor = color;
  aOptions.PenWidth = DPIValueS1;
  aOptions.FillOutline = false;
  aOptions.ShowNodes = true;
  aOptions.NodeColor = color;
  aOptions.NodeRadiusOn = static_cast<float>(DPIValue2);
  aOptions.NodeRadiusOff = DPIValueS1D5;
  // The record keeps pointing at this master's layer until ActiveLayerPreset puts fLayer back.
  fOutlinePositionScaleTransformData.Layer = aMasterLayer;
}

// ---- the phase driver

void TGlyphEditPainterBase::DoPaint() {
  QPainter& p = P();
  TOutlineDrawOptions options{};
  const QColor background = ToQColor(fBackgroundColor);
  // While the font is mutating just the background is painted and the glyph data is left alone.
  // The return comes before any save, so there is nothing to restore.
  if (TFontContainer* font = ActiveFont(); font && font->IsMutating()) {
    p.fillRect(QRect(0, 0, fCanvas->Width(), fCanvas->Height()), background);
    return;
  }
  bool clipped = false;
  {
    TPhaseTimer timer(kPaintPhaseTimers[0]);
    // Source mode replaces the old pixels together with their alpha, so nothing of the previous
    // frame shows through a translucent background. The mode goes back to SourceOver at once,
    // since later drawing has to blend.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, fCanvas->Width(), fCanvas->Height()), background);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (fRulerSize > 0) {
      p.save();
      p.setClipRect(ContentRect(), Qt::IntersectClip);
      // Remembers that the painter state was saved, so that the restore near the end runs exactly
      // when there was a save.
      clipped = true;
    }
    if (fShowAll && !IsTextTool()) {
      TPhaseTimer artwork("PaintReferenceArtwork");
      PaintReferenceArtwork();
    }
    if (fShowAll && !IsTextTool()) PaintMeasuringAids();
  }
  {
    TPhaseTimer timer(kPaintPhaseTimers[1]);
    // Hand mode shows the text run even with fShowAll off, but then without background layers.
    if (IsHandMode(fGlyphMode) || fShowAll) {
      ActiveLayerPreset(options);
      if (!fShowAll) options.ShowBackground = false;
      // Rebuilds and places the run that DrawTextRun then draws, so it has to come first.
      UpdateSmartText(true);
      DrawTextRun(options);
    }
  }
  if (!IsTextTool() && fActiveLayer) {
    {
      TPhaseTimer timer(kPaintPhaseTimers[2]);
      if (fShowAll) DrawForegroundLayer(options);
      // During a drag the unchanged active layer is drawn as a grey outline, with the moving copy
      // over it in the normal style.
      if (fMovingLayer) {
        GhostPreset(options);
        if (!fShowAll) options.ShowBackground = false;
        DrawLayer(*fActiveLayer, options, false);
        // Undoes the ghost style. The preset also reloads ShowBackground from the settings, which
        // is why the line after it switches that off again.
        ActiveLayerPreset(options);
        if (!fShowAll) options.ShowBackground = false;
        DrawLayer(*fMovingLayer, options, false);
      } else {
        ActiveLayerPreset(options);
        if (!fShowAll) options.ShowBackground = false;
        DrawLayer(*fActiveLayer, options, false);
      }
    }
    {
      TPhaseTimer timer(kPaintPhaseTimers[3]);
      if (fShowAll) {
        const TElementSelectionMode mode = ActiveSelectionMode();
        // Other masters and the compatibility view belong to outline editing; the colour modes and
        // smUnknown skip them, while the helper layers are drawn in either case.
        if (mode == TElementSelectionMode::smElement || mode == TElementSelectionMode::smPoint) {
          if (fVellumcraftProject &&
              fVellumcraftProject->ShowCompatibility().Contains(TCompatibilityOption::copVisible))
            DrawCompatibilityView(options);
          else
            DrawOtherMasters(options);
        }
        DrawHelperLayers(options);
      }
    }
    {
      TPhaseTimer timer(kPaintPhaseTimers[4]);
      // Phase D may have left the transform on another master's layer, so the edited layer's
      // preset is applied again before the overlays.
      ActiveLayerPreset(options);
      PaintOverlays(options);
    }
  }
  // Still inside the clip, so the caret cannot run over the rulers. The restore has to come before
  // PaintRulers, because the clip leaves out the strip they occupy.
  PaintTextCaret();
  if (clipped) p.restore();
  PaintRulers();
}

// ---------------------------------------------------------------- painter

TGlyphEditPainter::TGlyphEditPainter(TQmcPaintBox* aPaintBox) : fPaintBox(aPaintBox) {
  // The frame starts in logical pixels; the first Paint replaces it when the device size differs.
  if (fPaintBox && fPaintBox->width() > 0 && fPaintBox->height() > 0)
    fFrame = QImage(fPaintBox->width(), fPaintBox->height(), QImage::Format_ARGB32_Premultiplied);
}

TGlyphEditPainter::~TGlyphEditPainter() = default;

void TGlyphEditPainter::Paint() {
  if (fScaleFactor <= 0 || !fPaintBox || fPaintBox->width() <= 0 || fPaintBox->height() <= 0) return;
  const double dpr = fPaintBox->devicePixelRatioF();
  // Done before the canvas opens, because the fallback fill needs the background colour even if
  // PrepareFrame never runs.
  SetThemeColors();
  // A device pixel ratio of 1.5 gives 144 PPI unless a forced value is set.
  fCurrentPPI = fForcedPPI > 0 ? fForcedPPI : static_cast<int32_t>(std::lround(96 * dpr));
  const int width = static_cast<int>(std::lround(fPaintBox->width() * dpr));
  const int height = static_cast<int>(std::lround(fPaintBox->height() * dpr));
  if (fFrame.width() != width || fFrame.height() != height)
    fFrame = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  // A frame that could not be painted whole shows the canvas colour: the
  // paint box is opaque, so what it is not given stays undefined (black on
  // most back ends), and half a frame would show a false picture.
  bool painted = false;
  // Holds the exception until the fallback frame has been shown. This block must also end first,
  // so that no painter is still open on fFrame when it is filled or drawn.
  std::exception_ptr failure;
  {
    TOutlineCanvas canvas(fFrame);
    fCanvas = &canvas;
    // Clears fCanvas on every way out of the block. It is declared between canvas and scene, so
    // the scene ends first, then the pointer is cleared, and the canvas goes last.
    struct TRelease {
      TOutlineCanvas*& c;
      ~TRelease() { c = nullptr; }
    } release{fCanvas};
    TSceneBracket scene(canvas);
    if (scene.Ok()) try {
        PrepareFrame(width, height);
        DoPaint();
        painted = true;
      } catch (...) {
        failure = std::current_exception();
      }
  }
  if (!painted) fFrame.fill(ToQColor(fBackgroundColor));
  if (QPainter* target = fPaintBox->Painter()) {
    // With the ratio set, drawImage maps frame pixels one to one onto device pixels. It goes back
    // to 1 afterwards because the next paint draws into the frame in plain pixel coordinates.
    fFrame.setDevicePixelRatio(dpr);
    target->setCompositionMode(QPainter::CompositionMode_Source);
    target->drawImage(QPointF(0, 0), fFrame);
    fFrame.setDevicePixelRatio(1.0);
    ++fFramesShown;
  }
  // Comes last, so the paint box already shows the background when the caller sees the error.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vc
