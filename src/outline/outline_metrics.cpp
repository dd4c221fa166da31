/*
 * Keeps a layer's four metric lines and turns changes of side bearings into moves of those lines
 * or of the outline. Readers measure the outline's boxes against the lines, so a bearing follows
 * each change of either. The bearing setters measure first and then work through
 * MoveToHorizontalOffset, InitAW, InitAH and SetVerticalOffset, which report to OnChange; Assign
 * and Clear report nothing. Both stream readers take in and check a whole record before they
 * change anything.
 */
#include "outline/outline_metrics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "outline/outline_base.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

int32_t RoundValue(double x) { return static_cast<int32_t>(RoundToInt(x)); }

double CheckedFinite(double x) {
  if (!std::isfinite(x)) throw EReadException("The glyph metrics hold a value that is not a number");
  return x;
}

TExpressionTarget CheckedTarget(uint8_t aByte) {
  if (aByte > static_cast<uint8_t>(TExpressionTarget::etReset))
    throw EReadException("The glyph metrics hold an unknown formula target");
  return static_cast<TExpressionTarget>(aByte);
}

std::string TrimControls(const std::string& aText) {
  // Every byte up to 0x20 is a whole code point in UTF-8.
  size_t first = 0, last = aText.size();
  while (first < last && static_cast<unsigned char>(aText[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(aText[last - 1]) <= 0x20) --last;
  return aText.substr(first, last - first);
}

// Both forms are tested: 1e39 is finite as a double but becomes infinite as a single. Digits
// beyond single precision are lost without an error.
float CheckedSingle(double x) {
  const float f = static_cast<float>(x);
  if (!std::isfinite(x) || !std::isfinite(f)) throw EWriteException("A glyph metric does not fit a single");
  return f;
}

template <class T>
void AppendRaw(std::vector<uint8_t>& aBytes, T aValue) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&aValue);
  aBytes.insert(aBytes.end(), bytes, bytes + sizeof aValue);
}

// The formula block as WriteUnicodeString and WriteByte write it, field by
// field: an empty text (most of them) is its zero length alone.
void AppendFormulaBlock(std::vector<uint8_t>& aBytes, const TSparseTexts<6>& aExpressions,
                        const std::array<TExpressionTarget, 6>& aTargets) {
  for (size_t i = 0; i < aExpressions.size(); ++i) {
    const std::string& e = aExpressions[i];
    if (e.empty()) {
      AppendRaw<uint32_t>(aBytes, 0);
      continue;
    }
    TMemoryStream text;
    WriteUnicodeString(text, e);
    aBytes.insert(aBytes.end(), text.Bytes().begin(), text.Bytes().end());
  }
  for (const TExpressionTarget t : aTargets) aBytes.push_back(static_cast<uint8_t>(t));
}

}  // namespace

TOutlineMetrics::TOutlineMetrics(IMetricsLayer* aParent) : fParent(aParent) {
  fTarget.fill(TExpressionTarget::etValue);
  fExpressionValid.fill(true);
}

TOutlineMetrics::~TOutlineMetrics() { OnChange = nullptr; }

// Runs the handler at once, inside the setter. A setter built from two others, such as
// SetTSBValueVL14, can therefore call it between its two steps.
void TOutlineMetrics::Changed() {
  if (OnChange) OnChange(*this);
}

TOutlineBase& TOutlineMetrics::Outline() const { return fParent->MetricsOutline(); }

void TOutlineMetrics::Assign(const TOutlineMetrics& aSource) {
  fHorizontalOffset = aSource.fHorizontalOffset;
  fAdvanceWidth = aSource.fAdvanceWidth;
  fVerticalOffset = aSource.fVerticalOffset;
  fAdvanceHeight = aSource.fAdvanceHeight;
  fTarget = aSource.fTarget;
  fExpression = aSource.fExpression;
}

void TOutlineMetrics::Clear() {
  fHorizontalOffset = 0;
  fAdvanceWidth = 0;
  fVerticalOffset = 0;
  fAdvanceHeight = 0;
}

void TOutlineMetrics::ClearExpressions() {
  fExpression.Clear();
}

bool TOutlineMetrics::EqualHorizontal(TOutlineMetrics& aOther) {
  return IntValueLSB() == aOther.IntValueLSB() && IntValueAW() == aOther.IntValueAW();
}

bool TOutlineMetrics::EqualHorizontalSlanted(TOutlineMetrics& aOther) {
  return IntValueLSBSlanted() == aOther.IntValueLSBSlanted() && IntValueAW() == aOther.IntValueAW();
}

// ---------------------------------------------------------------- measured

double TOutlineMetrics::ValueLSB() { return Outline().BoundingBoxInkFlattened().Left - fHorizontalOffset; }
double TOutlineMetrics::ValueRSB() {
  return fHorizontalOffset + fAdvanceWidth - Outline().BoundingBoxInkFlattened().Right;
}
double TOutlineMetrics::ValueLSBSlanted() {
  return Outline().BoundingBoxRevSlantedFlattened().Left - fHorizontalOffset;
}
double TOutlineMetrics::ValueRSBSlanted() {
  return fHorizontalOffset + fAdvanceWidth - Outline().BoundingBoxRevSlantedFlattened().Right;
}
// The box's Bottom is its upper edge in font coordinates and Top its lower one. A top line at 880
// over ink reaching up to 700 gives 180.
double TOutlineMetrics::ValueTSB() { return fVerticalOffset - Outline().BoundingBoxInkFlattened().Bottom; }
// With a height of 1000 and the top line at 880, the bottom line is at -120; ink going down to -20
// gives 1000 - 880 - 20 = 100.
double TOutlineMetrics::ValueBSB() {
  return fAdvanceHeight - fVerticalOffset + Outline().BoundingBoxInkFlattened().Top;
}

int32_t TOutlineMetrics::IntValueLSB() { return RoundValue(ValueLSB()); }
int32_t TOutlineMetrics::IntValueRSB() { return RoundValue(ValueRSB()); }
int32_t TOutlineMetrics::IntValueLSBSlanted() { return RoundValue(ValueLSBSlanted()); }
int32_t TOutlineMetrics::IntValueRSBSlanted() { return RoundValue(ValueRSBSlanted()); }
int32_t TOutlineMetrics::IntValueTSB() { return RoundValue(ValueTSB()); }
int32_t TOutlineMetrics::IntValueBSB() { return RoundValue(ValueBSB()); }
int32_t TOutlineMetrics::IntValueAW() const { return RoundValue(fAdvanceWidth); }
int32_t TOutlineMetrics::IntValueAH() const { return RoundValue(fAdvanceHeight); }

int32_t TOutlineMetrics::IntValueHmxtLSB() {
  return RoundValue(Outline().PointBoxFlattened().Left - fHorizontalOffset);
}
int32_t TOutlineMetrics::IntValueHmxtRSB() {
  return RoundValue(fHorizontalOffset + fAdvanceWidth - Outline().PointBoxFlattened().Right);
}
int32_t TOutlineMetrics::IntValueHmxtTSB() {
  return RoundValue(fVerticalOffset - Outline().PointBoxFlattened().Bottom);
}
int32_t TOutlineMetrics::IntValueHmxtBSB() {
  return RoundValue(fAdvanceHeight - fVerticalOffset + Outline().PointBoxFlattened().Top);
}

int32_t TOutlineMetrics::PosLSB() const { return RoundValue(fHorizontalOffset); }
int32_t TOutlineMetrics::PosRSB() const { return RoundValue(fHorizontalOffset + fAdvanceWidth); }
int32_t TOutlineMetrics::PosTSB() const { return RoundValue(fVerticalOffset); }
int32_t TOutlineMetrics::PosBSB() const { return RoundValue(fVerticalOffset - fAdvanceHeight); }

// ---------------------------------------------------------------- formulas

void TOutlineMetrics::SetTarget(TMetric aMetric, TExpressionTarget aValue) {
  if (fTarget[aMetric] == aValue) return;
  fTarget[aMetric] = aValue == TExpressionTarget::etReset ? TExpressionTarget::etValue : aValue;
  Changed();
}

void TOutlineMetrics::SetExpression(TMetric aMetric, const std::string& aValue) {
  // Trimmed before the comparison, so added blanks alone report nothing. The validity flag keeps
  // its state until the next evaluation.
  std::string text = TrimControls(aValue);
  if (text == fExpression[aMetric]) return;
  fExpression.Set(aMetric, std::move(text));
  Changed();
}

// ---------------------------------------------------------------- setters

void TOutlineMetrics::InitAW(double aAW) {
  // Clamped before the comparison, so -5 on a stored 0 changes nothing.
  if (aAW < 0) aAW = 0;
  if (SameValueE4(aAW, fAdvanceWidth)) return;
  fAdvanceWidth = aAW;
  Changed();
}

void TOutlineMetrics::InitAH(double aAH) {
  if (aAH < 0) aAH = 0;
  if (SameValueE4(aAH, fAdvanceHeight)) return;
  fAdvanceHeight = aAH;
  Changed();
}

void TOutlineMetrics::SetVerticalOffset(double Value) {
  if (SameValueE4(Value, fVerticalOffset)) return;
  fVerticalOffset = Value;
  Changed();
}

// Since the stored offset stays, x acts as a distance and repeating the call moves again: with the
// offset at 0, two calls with 10 move the outline by 20.
void TOutlineMetrics::MoveToHorizontalOffset(double x) {
  if (SameValueE4(x, fHorizontalOffset)) return;
  Outline().MoveOutline(x - fHorizontalOffset, 0);
  Changed();
}

void TOutlineMetrics::MoveReferring(double aDiffX) {
  if (fParent) fParent->MoveReferringComponents(aDiffX);
}

// With the left line at 0, raising the LSB from 30 to 50 moves the outline by 20 and takes an
// advance of 600 to 620. The difference has to be measured before the move, which changes the box.
void TOutlineMetrics::SetLSBValueVL14(double aLSB) {
  const double d = aLSB - ValueLSBSlanted();
  MoveToHorizontalOffset(d);
  InitAW(fAdvanceWidth + d);
  Changed();
}

// Moves the right line only: an LSB of 50, a width of 500 and an RSB of 30 give an advance of 580.
// A negative sum ends as 0 in InitAW.
void TOutlineMetrics::SetRSBValueVL14(int32_t aRSB) {
  InitAW(ValueLSBSlanted() + Outline().BoundingBoxRevSlantedFlattened().GetWidth() + aRSB);
}

// The bottom line stays: going from 180 to 200 raises the top line from 880 to 900 and the height
// from 1000 to 1020, so the bottom line remains at -120.
void TOutlineMetrics::SetTSBValueVL14(int32_t aTSB) {
  const double d = aTSB - ValueTSB();
  SetVerticalOffset(fVerticalOffset + d);
  InitAH(IntValueAH() + d);
}

void TOutlineMetrics::SetBSBValueVL14(int32_t aBSB) {
  const double d = aBSB - ValueBSB();
  InitAH(IntValueAH() + d);
}

void TOutlineMetrics::InitMetrics(double aLSB, double aAW, bool aPropagate) {
  // Components placing this glyph move by -d, which cancels the outline's move where they stand.
  // The advance is then set as given, not widened by d.
  const double d = aLSB - Outline().BoundingBoxInk().Left;
  if (d != 0) {
    MoveToHorizontalOffset(d);
    if (aPropagate) MoveReferring(-d);
  }
  InitAW(aAW);
}

void TOutlineMetrics::InitMetricsVL13(double aLSB, double aAW) {
  fLegacyVL13LSB = aLSB;
  InitAW(aAW);
}

void TOutlineMetrics::FixLSB() {
  const double d = fLegacyVL13LSB - Outline().BoundingBoxInk().Left;
  // A difference of 0.5 or less stays: a stored 50 against ink at 49.6 is left alone, against 49
  // the outline moves by 1.
  if (std::fabs(d) > 0.5) {
    MoveToHorizontalOffset(d);
    MoveReferring(-d);
  }
}

void TOutlineMetrics::InitHmtxMetrics(double aLSB, double aAW) {
  fHorDiff = aLSB - Outline().BoundingBox().Left;
  InitAW(aAW);
}

void TOutlineMetrics::InitSB(int32_t aLSB, int32_t aRSB) {
  SetLSBValueVL14(aLSB);
  InitAW(aLSB + Outline().BoundingBoxInk().GetWidth() + aRSB);
}

// Unlike in SetTSBValueVL14, the height is absolute here, so the bottom line follows the top one.
void TOutlineMetrics::InitVerticalMetrics(double aTSB, double aAH) {
  const double d = aTSB - ValueTSB();
  SetVerticalOffset(fVerticalOffset + d);
  InitAH(aAH);
}

void TOutlineMetrics::InitVerticalMetricsOffset(double aOffset, double aAH) {
  SetVerticalOffset(aOffset);
  InitAH(aAH);
}

void TOutlineMetrics::InitVerticalMetricsOrigin(double aVertOrigin, double aVertWidth) {
  InitVerticalMetricsOffset(aVertOrigin, aVertWidth);
}

void TOutlineMetrics::VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset,
                            double aDeltaVerAdvHgt) {
  // The offset is added because MoveToHorizontalOffset subtracts it again, leaving the delta as
  // the move.
  MoveToHorizontalOffset(fHorizontalOffset + aDeltaHorOffset);
  fAdvanceWidth += aDeltaHorAdvWth;
  fVerticalOffset += aDeltaVerOffset;
  fAdvanceHeight += aDeltaVerAdvHgt;
}

// ---------------------------------------------------------------- streams

TOutlineMetrics::TFormulaBlock TOutlineMetrics::ReadFormulaBlock(TStream& aStream) {
  TFormulaBlock block;
  for (auto& e : block.Expressions) e = ReadUnicodeString(aStream);
  for (auto& t : block.Targets) t = CheckedTarget(ReadByte(aStream));
  return block;
}

void TOutlineMetrics::WriteFormulaBlock(TStream& aStream) const {
  std::vector<uint8_t> bytes;
  AppendFormulaBlock(bytes, fExpression, fTarget);
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TOutlineMetrics::SaveToStreamVL14(TStream& aStream) const {
  // The record is put together here and written at once: a write into a
  // stream for each field costs more than the field.
  std::vector<uint8_t> bytes;
  // A layer without formulas takes 46 bytes: 16 for the lines, 24 for six zero lengths and 6 for
  // the targets.
  bytes.reserve(64);
  // Every line is checked before WriteBuffer, so a value that does not fit leaves aStream
  // untouched.
  AppendRaw(bytes, CheckedSingle(fHorizontalOffset));
  AppendRaw(bytes, CheckedSingle(fAdvanceWidth));
  AppendRaw(bytes, CheckedSingle(fVerticalOffset));
  AppendRaw(bytes, CheckedSingle(fAdvanceHeight));
  AppendFormulaBlock(bytes, fExpression, fTarget);
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TOutlineMetrics::LoadFromStreamVL14(TStream& aStream, int32_t aVersion) {
  const double offset = CheckedFinite(ReadSingle(aStream));
  const double aw = CheckedFinite(ReadSingle(aStream));
  const double vo = CheckedFinite(ReadSingle(aStream));
  const double ah = CheckedFinite(ReadSingle(aStream));
  TFormulaBlock block;
  const bool hasFormulas = aVersion >= 6;
  if (hasFormulas) block = ReadFormulaBlock(aStream);

  MoveToHorizontalOffset(offset);
  fAdvanceWidth = aw;
  fVerticalOffset = vo;
  fAdvanceHeight = ah;
  if (hasFormulas) {
    fExpression = std::move(block.Expressions);
    fTarget = block.Targets;
  }
}

void TOutlineMetrics::SaveToUniversalStream(TStream& aStream) {
  // Buffered because measuring a box can raise; aStream then holds no part of the record. The six
  // values go in TMetric order, by which the reader indexes them.
  TMemoryStream buffer;
  WriteDouble(buffer, ValueLSB());
  WriteDouble(buffer, ValueRSB());
  WriteDouble(buffer, ValueAW());
  WriteDouble(buffer, ValueTSB());
  WriteDouble(buffer, ValueBSB());
  WriteDouble(buffer, ValueAH());
  WriteFormulaBlock(buffer);
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TOutlineMetrics::LoadFromUniversalStream(TStream& aStream, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                              TMetricsPropertyFlags aMetricsPropertyFlags) {
  std::array<int32_t, 6> v{};
  for (auto& x : v) {
    const double scaled = CheckedFinite(ReadDouble(aStream)) * aScale;
    // Tested again after scaling, as a finite value can overflow in the product. At a scale of 2,
    // 50.3 becomes 100.6 and is kept as 101.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0)
      throw EReadException("A glyph metric is out of range");
    x = RoundValue(scaled);
  }
  // Read whether or not formulas are selected, so the stream ends up past the record and a bad
  // block raises before any change.
  TFormulaBlock block = ReadFormulaBlock(aStream);

  using MP = TMetricsPropertyFlag;
  const auto& mp = aMetricsPropertyFlags;
  if (aGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpMetrics)) {
    if (mp.Contains(MP::mpAW)) {
      // With both given, InitMetrics sets the LSB and the advance independently; SetLSBValueVL14,
      // used for an LSB alone, widens the advance to keep the RSB.
      if (mp.Contains(MP::mpLSB))
        InitMetrics(v[mLSB], v[mAW], false);
      else
        InitAW(v[mAW]);
    } else if (mp.Contains(MP::mpLSB)) {
      SetLSBValueVL14(v[mLSB]);
    }
    // Comes after LSB and AW because it derives the advance from the outline's place; when AW is
    // selected too, the RSB decides the advance.
    if (mp.Contains(MP::mpRSB)) SetRSBValueVL14(v[mRSB]);
    if (mp.Contains(MP::mpAH)) InitAH(v[mAH]);
    if (mp.Contains(MP::mpTSB)) SetTSBValueVL14(v[mTSB]);
    // Last, as it moves only the bottom line and so keeps the TSB just set.
    if (mp.Contains(MP::mpBSB)) SetBSBValueVL14(v[mBSB]);
    // The array follows TMetric, since i is cast to it. A metric set by value stops following its
    // formula, or the next UpdateLinkedMetrics would overwrite it.
    const MP flags[6] = {MP::mpLSB, MP::mpRSB, MP::mpAW, MP::mpTSB, MP::mpBSB, MP::mpAH};
    for (int i = 0; i < 6; ++i)
      if (mp.Contains(flags[i])) SetTarget(static_cast<TMetric>(i), TExpressionTarget::etValue);
  }
  if (aGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpExpressions)) {
    fExpression = std::move(block.Expressions);
    fTarget = block.Targets;
  }
}

}  // namespace vc
