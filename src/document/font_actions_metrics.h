#pragma once
// Setting the side bearings, advance widths and vertical metrics of many
// glyphs at once: the auto-metrics wizard's fixed bearings, fixed width,
// fixed height and optical spacing (TActionFontAutoMetrics), spacing values
// computed elsewhere (TActionFontOpticalMetrics), and the glyph editor's
// quick automatic side bearings (TActionLayerAutoMetrics).
//
// TActionFontBaseMetrics records and restores the metrics of every layer it
// processes and processes components before the composites that place them.
// Its font data (little-endian):
//   int32 glyph property (the recorded metric group), Boolean edit across
//   layers, int32 number of processed glyphs; then per processed glyph, in
//   processing order: int32 glyph index; with edit across layers one layer
//   entry per master layer of the glyph in list order; without, int32 layer
//   position (-1: none) and, when not negative, one layer entry.
// A layer entry of the horizontal group: int32 target LSB, text LSB,
// double LSB; int32 target RSB, text RSB; int32 target AW, text AW, double
// AW. The vertical group likewise with TSB, BSB and AH. Texts are an int32
// count of UTF-16 units and the units.
//
// Glyphs are processed by dependency level: a glyph that places no selected
// glyph (through components in any of its layers, also by way of glyphs that
// are not selected) has level 0, any other one more than the highest level
// among the selected glyphs it reaches; within a level, in the order of the
// selected list. A selected glyph that reaches itself, or reaches one that
// does, is not processed and writes no record.
//
// The optical spacing is computed by the installed IOpticalSpacingRunner;
// without one the auto-metrics action tells so and records nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "document/font_actions_outline_bases.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/kbl_language_manager.h"
#include "tools/char_metrics_list.h"

namespace vc {

class TBaseLayerInstance;
class TGlyphLayerNew;

// Computes optical side bearings for the characters of a font.
class IOpticalSpacingRunner {
public:
  virtual ~IOpticalSpacingRunner() = default;
  // Fills aList with bearings per code point for aFont at aLayerInstance,
  // under the program's progress window captioned GlobalTextGeneratingKerning.
  // False when the run was cancelled or failed (aList is then not applied).
  virtual bool Run(TFontContainer& aFont, TBaseLayerInstance* aLayerInstance, double aUpemPerc,
                   double aFaultFactor1, int32_t aFigures, TCharMetricsObjectList& aList) = 0;
};

// The installed runner, or null.
IOpticalSpacingRunner* OpticalSpacingRunner();
// Installs aRunner (not owned; null removes it); returns the previous one.
IOpticalSpacingRunner* InstallOpticalSpacingRunner(IOpticalSpacingRunner* aRunner);

// Shown, and nothing recorded, when optical spacing is asked for and no
// runner is installed.
extern const TSnippetRec kSnippetOpticalSpacingNotAvailable;

class TActionFontBaseMetrics : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Which metric group is recorded: gpLSB, gpRSB, gpAW the horizontal one,
  // gpTSB, gpBSB, gpAH the vertical one; any other value records and
  // restores no metrics (the glyphs and layers are still listed).
  TGlyphProperty fGlyphProperty = TGlyphProperty::gpUndefined;

  // Marks the layers PerformSelectedGlyphs will process for hinting
  // removal: every master layer with edit across layers, else the glyph's
  // master layer for the shown layer.
  void PrepareGlyph(TGlyphContainer& aGlyph) override;
  // Also the redo. A glyph index outside the font, a layer position outside
  // the glyph's list, a metric group or target outside its enumeration, or
  // a count beyond the record raise the misfit FontException; a short
  // record raises EReadException.
  void UndoFont(TStream& aIn, TStream& aOut) override;

protected:
  // The per-layer change of the subclass.
  virtual void ApplyToLayer(TGlyphLayerNew& aLayer) = 0;
  // The perform of every subclass: writes the font data above for the
  // glyphs of aGlyphs and applies ApplyToLayer to each processed layer.
  // Every processed layer is measured before any is changed; a layer whose
  // glyph places a changed glyph has its boxes recomputed before its step.
  void PerformSelectedGlyphs(const TSelectedGlyphList& aGlyphs, TStream& aStream);
  void SaveLayerMetrics(TStream& aStream, TGlyphLayerNew& aLayer);
  void LoadLayerMetrics(TStream& aIn, TGlyphLayerNew& aLayer);
  // The glyph's layer a step without edit across layers works on: the
  // auxiliary layer when it is one of the glyph's, else the glyph's master
  // layer for the shown layer; null when none.
  TGlyphLayerNew* SingleLayer(TGlyphContainer& aGlyph) const;

  // Every selected glyph gets gsChanging.
  void MarkSelectedGlyphsChanging();

private:
  bool Horizontal() const;
  bool Vertical() const;
};

class TActionFontAutoMetrics : public TActionFontBaseMetrics {
public:
  using TActionFontBaseMetrics::TActionFontBaseMetrics;

  // Set by the command from the wizard's target; the steps do not use it.
  TSelectionTarget fApplyTo = TSelectionTarget::stFontGlyphs;
  TAutoMetricsOption fAutoMetricsOption = TAutoMetricsOption::amoFixedBearings;
  TAutoMetricsData fAutoMetricsData;
  // Every glyph of the font instead of the selected ones.
  bool fWholeFont = false;
  // The spacing settings of the optical run (the command copies them from
  // AutoMetricsOpticalFactor and AutoMetricsOpticalFigures).
  int32_t fOpticalFactor = 0;
  int32_t fOpticalFigures = 0;
  // Filled by the optical run.
  TCharMetricsObjectList fCharMetricsList;

  // "Auto Metrics", whatever name is set.
  std::string GetName() const override;
  // With fWholeFont, every glyph of the font becomes selected.
  void Prepare() override;
  // For amoOpticalMetrics runs the optical spacing first: false, with
  // nothing changed, when it was cancelled or failed, or (after the message)
  // when no runner is installed. True for the other options.
  bool Perform() override;
  // The vertical group for amoFixedHeight, else the horizontal one.
  void PerformFont(TStream& aStream) override;

protected:
  void ApplyToLayer(TGlyphLayerNew& aLayer) override;
  void ApplyFixedMetrics(TGlyphLayerNew& aLayer);
  void ApplyOpticalMetrics(TGlyphLayerNew& aLayer);
};

class TActionFontOpticalMetrics : public TActionFontBaseMetrics {
public:
  using TActionFontBaseMetrics::TActionFontBaseMetrics;

  // The caller's computed bearings (not owned); null applies nothing.
  const TCharMetricsObjectList* fCharMetricsList = nullptr;

  // Every glyph of the font becomes selected.
  void Prepare() override;
  void PerformFont(TStream& aStream) override;

protected:
  // The entry of the glyph's preferred code point, when there is one,
  // replaces the layer's formulas and sets its side bearings.
  void ApplyToLayer(TGlyphLayerNew& aLayer) override;
};

// Applies aEntry's bearings to aLayer (formulas cleared); nothing for null.
void ApplyCharMetrics(TGlyphLayerNew& aLayer, const TCharMetrics* aEntry);

class TActionLayerAutoMetrics : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  bool GetAutoSelectAll() const override { return false; }
  // Records the layer's metrics in universal form, clears its formulas and
  // sets side bearings of 4 v (v = units per em / 200, rounded above 5);
  // a mark gets advance width 0 with its ink ending 10 v left of the origin.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Swaps the recorded metrics with the current ones (also the redo).
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
