#pragma once
// The metric lines of one glyph layer and the linked-metrics formulas of its
// six metrics (LSB, RSB, AW, TSB, BSB, AH). Side bearings are not stored:
// they are measured between the metric lines and the boxes of the layer's
// outline, and setting one either moves the outline or moves a line.
//
// The left metric line is at x = HorizontalOffset, the right one at
// HorizontalOffset + AdvanceWidth; the top line is at y = VerticalOffset,
// the bottom one at VerticalOffset - AdvanceHeight. The horizontal offset is
// only written by Assign and Clear: every horizontal move of the metrics
// moves the outline instead (MoveToHorizontalOffset), so in practice the
// left line stays at 0.
//
// The layer is reached through IMetricsLayer, which the glyph layer
// implements. Boxes come from the outline's cached boxes, so the measured
// values are cheap to read repeatedly.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/sparse_texts.h"
#include "fontdata/font_data_types.h"
#include "layout/otlf_block_pool.h"
#include "outline/basic_expression.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseGlyphLayer;
class TOutlineBase;
class TStream;

// The layer whose outline a metrics object measures.
class IMetricsLayer {
public:
  virtual ~IMetricsLayer() = default;
  virtual TOutlineBase& MetricsOutline() = 0;
  // Moves every component that places this layer's glyph, in the default
  // master layer of every glyph of its font, by aDiffX horizontally; does
  // nothing for a layer outside a font.
  virtual void MoveReferringComponents(double aDiffX) = 0;
  // The glyph layer behind the metrics, through which formulas reach the
  // glyph, its font and its masters; null for a parent that is no glyph
  // layer (its formulas then only see numbers and the layer's own values).
  virtual TBaseGlyphLayer* MetricsGlyphLayer() { return nullptr; }
};

class TOutlineMetrics : public TObjectEx {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineMetrics)
  // The six metrics, in the order of the stream forms.
  enum TMetric : uint8_t { mLSB, mRSB, mAW, mTSB, mBSB, mAH };

  explicit TOutlineMetrics(IMetricsLayer* aParent);
  ~TOutlineMetrics() override;
  TOutlineMetrics(const TOutlineMetrics&) = delete;
  TOutlineMetrics& operator=(const TOutlineMetrics&) = delete;

  // Called with this object by every setter that changes something.
  std::function<void(TOutlineMetrics&)> OnChange;

  IMetricsLayer* Parent() const { return fParent; }
  void Changed();

  // Copies the four lines, the six targets and the six formulas; validity
  // flags, the legacy LSB and HorDiff stay. No change report.
  void Assign(const TOutlineMetrics& aSource);
  // Sets the four lines to 0 (no change report).
  void Clear();
  // Empties the six formulas; targets stay.
  void ClearExpressions();
  // IntValueLSB and IntValueAW equal those of aOther (the slanted LSB for
  // the second form).
  bool EqualHorizontal(TOutlineMetrics& aOther);
  bool EqualHorizontalSlanted(TOutlineMetrics& aOther);

  // ---- the lines
  double HorizontalOffset() const { return fHorizontalOffset; }
  double AdvanceWidth() const { return fAdvanceWidth; }
  double VerticalOffset() const { return fVerticalOffset; }
  double AdvanceHeight() const { return fAdvanceHeight; }
  double HorDiff() const { return fHorDiff; }
  void SetHorDiff(double aValue) { fHorDiff = aValue; }
  double LegacyVL13LSB() const { return fLegacyVL13LSB; }

  // ---- measured values (the boxes of the parent's outline; the flattened
  // boxes raise FontException where the outline's do)
  double ValueLSB();
  double ValueRSB();
  double ValueLSBSlanted();
  double ValueRSBSlanted();
  double ValueTSB();
  double ValueBSB();
  double ValueAW() const { return fAdvanceWidth; }
  double ValueAH() const { return fAdvanceHeight; }
  // The values above rounded to nearest, halves to even.
  int32_t IntValueLSB();
  int32_t IntValueRSB();
  int32_t IntValueLSBSlanted();
  int32_t IntValueRSBSlanted();
  int32_t IntValueTSB();
  int32_t IntValueBSB();
  int32_t IntValueAW() const;
  int32_t IntValueAH() const;
  // The side bearings measured on the box of all points (off-curve points
  // included), rounded: what the hmtx and vmtx tables hold.
  int32_t IntValueHmxtLSB();
  int32_t IntValueHmxtRSB();
  int32_t IntValueHmxtTSB();
  int32_t IntValueHmxtBSB();
  // The four lines, rounded.
  int32_t PosLSB() const;
  int32_t PosRSB() const;
  int32_t PosTSB() const;
  int32_t PosBSB() const;

  // ---- formulas
  TExpressionTarget Target(TMetric aMetric) const { return fTarget[aMetric]; }
  // Nothing when equal to the stored target; etReset is stored as etValue.
  void SetTarget(TMetric aMetric, TExpressionTarget aValue);
  const std::string& Expression(TMetric aMetric) const { return fExpression[aMetric]; }
  // Stores the text without leading and trailing blanks and control
  // characters; reports a change only when the result differs.
  void SetExpression(TMetric aMetric, const std::string& aValue);
  bool ExpressionValid(TMetric aMetric) const { return fExpressionValid[aMetric]; }
  // Records the result of the last evaluation of a metric's formula.
  void SetExpressionValid(TMetric aMetric, bool aValid) { fExpressionValid[aMetric] = aValid; }

  // The same per metric, by name.
  TExpressionTarget TargetLSB() const { return fTarget[mLSB]; }
  void SetTargetLSB(TExpressionTarget aValue) { SetTarget(mLSB, aValue); }
  const std::string& ExpressionLSB() const { return fExpression[mLSB]; }
  void SetExpressionLSB(const std::string& aValue) { SetExpression(mLSB, aValue); }
  bool ExpressionValidLSB() const { return fExpressionValid[mLSB]; }
  TExpressionTarget TargetRSB() const { return fTarget[mRSB]; }
  void SetTargetRSB(TExpressionTarget aValue) { SetTarget(mRSB, aValue); }
  const std::string& ExpressionRSB() const { return fExpression[mRSB]; }
  void SetExpressionRSB(const std::string& aValue) { SetExpression(mRSB, aValue); }
  bool ExpressionValidRSB() const { return fExpressionValid[mRSB]; }
  TExpressionTarget TargetAW() const { return fTarget[mAW]; }
  void SetTargetAW(TExpressionTarget aValue) { SetTarget(mAW, aValue); }
  const std::string& ExpressionAW() const { return fExpression[mAW]; }
  void SetExpressionAW(const std::string& aValue) { SetExpression(mAW, aValue); }
  bool ExpressionValidAW() const { return fExpressionValid[mAW]; }
  TExpressionTarget TargetTSB() const { return fTarget[mTSB]; }
  void SetTargetTSB(TExpressionTarget aValue) { SetTarget(mTSB, aValue); }
  const std::string& ExpressionTSB() const { return fExpression[mTSB]; }
  void SetExpressionTSB(const std::string& aValue) { SetExpression(mTSB, aValue); }
  bool ExpressionValidTSB() const { return fExpressionValid[mTSB]; }
  TExpressionTarget TargetBSB() const { return fTarget[mBSB]; }
  void SetTargetBSB(TExpressionTarget aValue) { SetTarget(mBSB, aValue); }
  const std::string& ExpressionBSB() const { return fExpression[mBSB]; }
  void SetExpressionBSB(const std::string& aValue) { SetExpression(mBSB, aValue); }
  bool ExpressionValidBSB() const { return fExpressionValid[mBSB]; }
  TExpressionTarget TargetAH() const { return fTarget[mAH]; }
  void SetTargetAH(TExpressionTarget aValue) { SetTarget(mAH, aValue); }
  const std::string& ExpressionAH() const { return fExpression[mAH]; }
  void SetExpressionAH(const std::string& aValue) { SetExpression(mAH, aValue); }
  bool ExpressionValidAH() const { return fExpressionValid[mAH]; }

  // ---- linked metrics (outline_metrics_linked.cpp)
  // The formula a metric follows: the glyph's for etGlyph, the layer's own
  // for etLayer, none (empty) for any other target.
  std::string ActiveExpression(TMetric aMetric) const;
  // Some metric follows a formula (UpdateLinkedMetrics changes nothing
  // without one).
  bool HasAnyFormula() const;
  // Evaluates the formulas in the order LSB, RSB, AW, TSB, BSB, AH and
  // applies each valid result; a failed formula leaves its metric and clears
  // its validity flag. An AW formula beside LSB and RSB formulas (AH beside
  // TSB and BSB) is marked invalid unevaluated. Formulas naming another
  // glyph first bring that glyph's linked metrics up to date.
  void UpdateLinkedMetrics();
  // Evaluates aFormula for aMetric as UpdateLinkedMetrics does, without
  // applying it: true, with the rounded value in aValue, when it evaluates.
  bool EvaluateFormula(TMetric aMetric, const std::string& aFormula, int32_t& aValue);
  // UpdateLinkedMetrics, then every metric whose formula failed gets the
  // target etValue; the formula texts stay.
  void ClearInvalidExpressions();
  // The LSB (AW) formula in force is exactly "base()"; UseBaseRight: the
  // RSB formula is, or both the LSB and the AW ones are.
  bool UseBaseLeft() const;
  bool UseBaseRight() const;
  bool UseBaseWidth() const;
  // Resolves the names and calls of this layer's formulas (see
  // TBasicExpressionCallback): metrics and boxes of other glyphs at the
  // same design-space location, component placement ("base()",
  // "comp(A)"), font heights ("snap(capheight)") and the metric's own
  // current value ("self()").
  void ExpressionCallback(TBasicExpression& aSender, TExpressionDestination aDestination, const std::string& aFunction,
                          const std::vector<std::string>& aParams, bool& aValid, double& aValue);

  // ---- setters (values within 1e-4 of the stored ones change nothing)
  // A negative value is stored as 0.
  void InitAW(double aAW);
  void InitAH(double aAH);
  void SetVerticalOffset(double Value);
  // Moves the outline by x - HorizontalOffset; the offset itself stays.
  void MoveToHorizontalOffset(double x);
  // Moves the outline so the slanted LSB becomes aLSB and widens the
  // advance by the same amount, keeping the RSB.
  void SetLSBValueVL14(double aLSB);
  void SetRSBValueVL14(int32_t aRSB);
  void SetTSBValueVL14(int32_t aTSB);
  void SetBSBValueVL14(int32_t aBSB);
  // Moves the outline so its ink starts at aLSB (and, with aPropagate, the
  // components placing this glyph the other way), then InitAW(aAW).
  void InitMetrics(double aLSB, double aAW, bool aPropagate);
  void InitMetricsVL13(double aLSB, double aAW);
  // Applies the LSB of a version-13 project when it differs from the ink
  // box by more than 0.5.
  void FixLSB();
  // Records the difference between an hmtx LSB and the point box, then
  // InitAW(aAW).
  void InitHmtxMetrics(double aLSB, double aAW);
  void InitSB(int32_t aLSB, int32_t aRSB);
  void InitVerticalMetrics(double aTSB, double aAH);
  // The top line goes to y = aOffset (the vertical origin), the bottom one
  // aAH below it.
  void InitVerticalMetricsOffset(double aOffset, double aAH);
  void InitVerticalMetricsOrigin(double aVertOrigin, double aVertWidth);
  // Adds variation deltas: the horizontal one moves the outline, the others
  // are added as they are (no clamping).
  void VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset, double aDeltaVerAdvHgt);

  // ---- streams
  // Four singles, then the formula block. Raises EWriteException for a line
  // a single cannot hold.
  void SaveToStreamVL14(TStream& aStream) const;
  // Reads the project form (the formula block from version 6 on). A stored
  // horizontal offset moves the outline. Raises EReadException for a short
  // record, a non-finite value or a target outside its enumeration; nothing
  // is changed then.
  void LoadFromStreamVL14(TStream& aStream, int32_t aVersion);
  // Whether SaveToStreamVL14 writes this record without an error (every
  // value fits a single).
  bool CopiesAsRead() const;
  // SaveToStreamVL14 of aSource read back with the newest version, without
  // the record: the values as singles, the formulas as their text form
  // gives them (glyph_layers_copy.cpp).
  void CopyAsReadFrom(const TOutlineMetrics& aSource);
  // The six measured values as doubles, then the formula block.
  void SaveToUniversalStream(TStream& aStream);
  // Applies the metrics and formulas the flags select, scaled by aScale and
  // rounded. Raises EReadException for a short record, a non-finite value,
  // a scaled value outside the 32-bit range or a target outside its
  // enumeration; nothing is changed then.
  void LoadFromUniversalStream(TStream& aStream, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                               TMetricsPropertyFlags aMetricsPropertyFlags);

private:
  struct TFormulaBlock {
    std::array<std::string, 6> Expressions;
    std::array<TExpressionTarget, 6> Targets{};
  };
  static TFormulaBlock ReadFormulaBlock(TStream& aStream);
  void WriteFormulaBlock(TStream& aStream) const;
  TOutlineBase& Outline() const;
  void MoveReferring(double aDiffX);

  IMetricsLayer* fParent;
  double fHorizontalOffset = 0;
  double fAdvanceWidth = 0;
  double fVerticalOffset = 0;
  double fAdvanceHeight = 0;
  std::array<TExpressionTarget, 6> fTarget;
  // The six formulas of the layer (most layers have none).
  TSparseTexts<6> fExpression;
  std::array<bool, 6> fExpressionValid;
  double fLegacyVL13LSB = 0;
  double fHorDiff = 0;
};

}  // namespace vc
