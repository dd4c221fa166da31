/*
 * Implements one placed component of a composite glyph, holding a link to another glyph, a 2x2
 * scale with an offset, direction and metrics flags and smart coordinates, plus the list of such
 * components. The link decides which glyph is drawn, and a stored index stands in while no link is
 * set. Loaders parse into locals and commit at the end, so a stream error leaves the member
 * unchanged. Transforms go through a TCM built from the scale and offset fields and written back
 * to them. The list compares layers component by component for interpolation.
 */
#include "geometry/composite_member.h"

#include <cmath>
#include <cstring>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/single_precision.h"
#include "geometry/outline_contours.h"
#include "outline/outline_elements.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

double ReadFiniteDouble(TStream& aStream) {
  const double v = ReadDouble(aStream);
  if (!std::isfinite(v)) throw EReadException("Invalid number in stream");
  return v;
}

TCM ReadFiniteMatrix(TStream& aStream) {
  const TCM m = ReadMatrix(aStream);
  for (double v : m)
    if (!std::isfinite(v)) throw EReadException("Invalid matrix in stream");
  return m;
}

// Loads into a temporary and checks it before the assignment, so aTarget keeps its old coordinates
// when the stream is bad.
void ReadFiniteVarCoordinates(TStream& aStream, TVarCoordinates& aTarget) {
  TVarCoordinates values;
  values.LoadFromStreamVL14(aStream);
  for (int i = 0; i < values.Count(); ++i)
    if (!std::isfinite(values[i])) throw EReadException("Invalid smart component coordinate in stream");
  aTarget.Assign(values);
}

// ---------------------------------------------------------------- member

void TCompositeMember::SetGlyph(IComponentGlyph* aGlyph) {
  // Clearing the link with null leaves GlyphIndexOrg at the last linked glyph's index, which
  // LinkedGlyphIndex then falls back on.
  fGlyph = aGlyph;
  if (aGlyph) GlyphIndexOrg = static_cast<uint16_t>(aGlyph->GlyphIndex());
}

int32_t TCompositeMember::LinkedGlyphIndex() const { return fGlyph ? fGlyph->GlyphIndex() : GlyphIndexOrg; }

TCM TCompositeMember::GetMatrix() const { return AffineMatrix(offsetX, offsetY, xScale, yScale, scale01, scale10); }

// The offset sits at indices 2 and 5, and scale10 comes before scale01, the reverse of their order
// in the AffineMatrix call. Elements 6 to 8 are dropped, so aMatrix has to be affine.
void TCompositeMember::SetMatrix(const TCM& aMatrix) {
  xScale = aMatrix[0];
  scale10 = aMatrix[1];
  offsetX = aMatrix[2];
  scale01 = aMatrix[3];
  yScale = aMatrix[4];
  offsetY = aMatrix[5];
}

// Resets the placement and UseMetrics; the glyph link, direction, smart coordinates and remaining
// flags stay.
void TCompositeMember::Reset() {
  UseMetrics = false;
  xScale = 1;
  yScale = 1;
  scale01 = 0;
  scale10 = 0;
  offsetX = 0;
  offsetY = 0;
}

// The glyph link is not copied: a linked target goes on reporting its own glyph from
// LinkedGlyphIndex. AssignEx copies the link as well.
void TCompositeMember::Assign(const TCompositeMember& aSource) {
  if (&aSource == this) return;
  GlyphIndexOrg = aSource.GlyphIndexOrg;
  SetMatrix(aSource.GetMatrix());
  OppositeDirection = aSource.OppositeDirection;
  fSmartCoordinates.Assign(aSource.fSmartCoordinates);
  // The flags of the glyf record go with the placement, so that a copy of
  // an imported composite (the exporter's working copy among them) writes
  // the record it was read from.
  UseRound = aSource.UseRound;
  UseMetrics = aSource.UseMetrics;
  OverlapCompound = aSource.OverlapCompound;
  ScaledComponentOffset = aSource.ScaledComponentOffset;
  UnscaledComponentOffset = aSource.UnscaledComponentOffset;
}

void TCompositeMember::AssignEx(const TCompositeMember& aSource) {
  Assign(aSource);
  fGlyph = aSource.fGlyph;
}

// Direction, smart coordinates and record flags do not take part in the comparison.
bool TCompositeMember::Equals(const TCompositeMember& aOther) const {
  return fGlyph == aOther.fGlyph && SameMatrix(GetMatrix(), aOther.GetMatrix());
}

bool TCompositeMember::SameScale(const TCompositeMember& aOther) const {
  return SameValueE4(xScale, aOther.xScale) && SameValueE4(yScale, aOther.yScale) &&
         SameValueE4(scale01, aOther.scale01) && SameValueE4(scale10, aOther.scale10);
}

void TCompositeMember::Move(double dx, double dy) {
  offsetX += dx;
  offsetY += dy;
}

void TCompositeMember::TransMatrix(const TCM& aMatrix) { SetMatrix(MatrixMultiply(aMatrix, GetMatrix())); }

void TCompositeMember::TransMatrixEx(const TCM& aMatrix) {
  // The diagonal scales must be saved before TransMatrix overwrites them. Afterwards the offset
  // and the off-diagonal terms are the transformed ones, while xScale and yScale return as the
  // values ThroughSingle gave.
  const double keptX = ThroughSingle(xScale);
  const double keptY = ThroughSingle(yScale);
  TransMatrix(aMatrix);
  xScale = keptX;
  yScale = keptY;
}

void TCompositeMember::RoundOffset() {
  offsetX = static_cast<double>(RoundToInt(offsetX));
  offsetY = static_cast<double>(RoundToInt(offsetY));
}

bool TCompositeMember::Is2By2() const { return scale01 != 0 || scale10 != 0; }

bool TCompositeMember::IsScaled() const {
  return Is2By2() || std::fabs(xScale - 1) > 1e-5 || std::fabs(yScale - 1) > 1e-5;
}

// F2Dot14 is the fixed-point format of component scales in the glyf table; it covers -2 up to 2 -
// 1/16384.
bool TCompositeMember::ScaleOutOfBounds() const {
  return !IsF2Dot14Range(xScale) || !IsF2Dot14Range(yScale) || !IsF2Dot14Range(scale01) ||
         !IsF2Dot14Range(scale10);
}

bool TCompositeMember::OutOfBounds() const {
  return ScaleOutOfBounds() || !RoundsIntoInt16(offsetX) || !RoundsIntoInt16(offsetY);
}

bool TCompositeMember::IdentityMatrix() const {
  // Offsets are rounded on a local copy, so an offset of 0.3 still passes as identity. The scales
  // are compared exactly, and xScale 1.000001 does not pass.
  TCM m = GetMatrix();
  m[2] = static_cast<double>(RoundToInt(m[2]));
  m[5] = static_cast<double>(RoundToInt(m[5]));
  static const TCM kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  return m == kIdentity;
}

void TCompositeMember::SetSmartCoordinates(const TVarCoordinates& aCoordinates) {
  fSmartCoordinates.Assign(aCoordinates);
  // Assign and LoadFromStreamEx write the coordinates directly and do not trigger this
  // invalidation.
  if (fGlyph && fGlyph->IsSmartComponent()) fGlyph->InvalidateSmartInterpolator();
}

void TCompositeMember::ConvertCompositeIndexToSimpleEx(TOutlineContours& aTarget, TBaseLayer* aBaseLayer) const {
  if (!fGlyph) return;
  const std::shared_ptr<TOutlineElements> placed = fGlyph->PlacedElements(aBaseLayer, fSmartCoordinates);
  if (!placed) return;
  // The contours are changed in place below, so they live in this local container. It is destroyed
  // on return, which is why aTarget receives duplicates.
  TOutlineElements decomposed(nullptr);
  placed->Decompose(decomposed);
  const TCM matrix = GetMatrix();
  for (TContour* c : decomposed.OutlineContours()) {
    if (OppositeDirection) c->ChangeDirection();
    c->TransMatrixComplete(matrix);
    aTarget.AddDuplicateFrom(*c);
  }
}

std::string TCompositeMember::Info() const {
  double tx = 0, ty = 0, sx = 1, sy = 1, rotation = 0, skew = 0;
  DecomposeMatrix(GetMatrix(), tx, ty, sx, sy, rotation, skew);
  std::string text = Format("glyph %s, position: (%d, %d)",
                            {fGlyph ? fGlyph->GlyphName() : std::string(), RoundToInt(tx), RoundToInt(ty)});
  // The angles are in radians until this conversion; parts close to their neutral value are left
  // out of the text. A scale of 0.5 by 1 prints as 50.0000% and 100.0000%.
  if (!SameValueE7(rotation, 0)) text += Format(" rotate: (%.4f degrees)", {rotation * kRadToDeg});
  if (!SameValueE7(skew, 0)) text += Format(" skew horizontal: (%.4f degrees)", {skew * kRadToDeg});
  if (!(SameValueE7(sx, 1) && SameValueE7(sy, 1)))
    text += Format(" scale: (%.4f%%, %.4f%%)", {sx * 100, sy * 100});
  return text;
}

// ---- streams

void TCompositeMember::LoadFromStream(TStream& aStream) {
  const uint16_t index = ReadUInt16BE(aStream);
  const bool areXY = ReadBoolean(aStream);
  // Two bytes are read and discarded to keep the following fields aligned with the stream.
  ReadByte(aStream);
  ReadByte(aStream);
  const bool useRound = ReadBoolean(aStream);
  const bool useMetrics = ReadBoolean(aStream);
  // The stream order is xScale, yScale, scale01, scale10, offsetX, offsetY, which differs from the
  // element order of a TCM.
  double v[6];
  for (double& x : v) x = ReadFiniteDouble(aStream);
  const int16_t match1 = ReadInt16BE(aStream);
  const int16_t match2 = ReadInt16BE(aStream);
  const bool overlap = ReadBoolean(aStream);
  const bool scaledOffset = ReadBoolean(aStream);
  const bool unscaledOffset = ReadBoolean(aStream);

  GlyphIndexOrg = index;
  AreXYValues = areXY;
  UseRound = useRound;
  UseMetrics = useMetrics;
  xScale = v[0];
  yScale = v[1];
  scale01 = v[2];
  scale10 = v[3];
  offsetX = v[4];
  offsetY = v[5];
  // The low byte is kept and reinterpreted as signed: 200 becomes -56, and 300 (0x12C) becomes 44.
  Match1 = static_cast<int8_t>(static_cast<uint16_t>(match1) & 0xFF);
  Match2 = static_cast<int8_t>(static_cast<uint16_t>(match2) & 0xFF);
  OverlapCompound = overlap;
  ScaledComponentOffset = scaledOffset;
  UnscaledComponentOffset = unscaledOffset;
}

void TCompositeMember::LoadFromStreamEx(TStream& aStream, uint32_t aVersion) {
  const uint32_t index = ReadCardinal(aStream);
  // Checked before narrowing, since 65536 would otherwise turn into glyph 0. An index of -1 from
  // SaveToStreamEx reads back as 4294967295 and is refused too.
  if (index > 0xFFFF) throw EReadException(Format("Component glyph index %d out of range", {index}));
  const TCM matrix = ReadFiniteMatrix(aStream);
  const bool opposite = ReadBoolean(aStream);
  TVarCoordinates smart;
  // Older streams carry no coordinates; the empty list then replaces whatever the member held.
  if (aVersion >= 11) ReadFiniteVarCoordinates(aStream, smart);

  GlyphIndexOrg = static_cast<uint16_t>(index);
  SetMatrix(matrix);
  OppositeDirection = opposite;
  fSmartCoordinates.Assign(smart);
}

void TCompositeMember::SaveToStreamEx(TStream& aStream) const {
  // The glyph index, the matrix and the direction flag in one write, each
  // as WriteInteger, WriteMatrix and WriteBoolean write it.
  const int32_t index = LinkedGlyphIndex();
  const TCM matrix = GetMatrix();
  uint8_t bytes[sizeof index + sizeof matrix + 1];
  std::memcpy(bytes, &index, sizeof index);
  std::memcpy(bytes + sizeof index, matrix.data(), sizeof matrix);
  bytes[sizeof index + sizeof matrix] = OppositeDirection ? 1 : 0;
  aStream.WriteBuffer(bytes, sizeof bytes);
  // Written unconditionally, so the result has to be read back with a version of at least 11.
  fSmartCoordinates.SaveToStreamVL14(aStream);
}

void TCompositeMember::SaveToStreamUniversal(TStream& aStream) const {
  // The component is identified by glyph name instead of index; an unlinked member writes an empty
  // name.
  WriteUnicodeString(aStream, fGlyph ? fGlyph->GlyphName() : std::string());
  WriteMatrix(aStream, GetMatrix());
  WriteBoolean(aStream, OppositeDirection);
  fSmartCoordinates.SaveToStreamVL14(aStream);
}

// ---------------------------------------------------------------- list

TCompositeMember* TOutlineComponents::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

TInterpolationIssues TOutlineComponents::Compatible(const TOutlineComponents& aOther) const {
  using I = TLayerCompatibilityIssue;
  // Equal counts are what permit indexing both lists with the same i below.
  if (Count() != aOther.Count()) return {I::lciOutlines};
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[i]->GetGlyph() != aOther.fItems[i]->GetGlyph()) return {I::lciOutlines, I::lciOutlineGlyphMismatch};
  // A separate pass, so that a glyph mismatch at a later position takes precedence over a scale
  // difference at an earlier one.
  for (int32_t i = 0; i < Count(); ++i)
    if (!fItems[i]->SameScale(*aOther.fItems[i])) return {I::lciOutlineGlyphMatrix};
  return {};
}

TInterpolationIssuesExtended TOutlineComponents::CompatibleExtended(const TOutlineComponents& aOther) const {
  const auto offset = [](const TCompositeMember* m) { return TCoordinatePoint{m->offsetX, m->offsetY}; };
  // Looks for two components of the same glyph whose places are exchanged in aOther. With offsets
  // (0,0) and (100,0) here and (100,0) and (0,0) there, a is 100 and b and c are 0, so a swap is
  // reported. With b at 60 it would not be, as 100 is not above 120. Items throws if aOther is too
  // short for a pair being compared.
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = i + 1; j < Count(); ++j) {
      if (fItems[i]->GetGlyph() != fItems[j]->GetGlyph()) continue;
      const double a = PointDistance(offset(fItems[i]), offset(aOther.Items(i)));
      const double b = PointDistance(offset(fItems[i]), offset(aOther.Items(j)));
      const double c = PointDistance(offset(fItems[j]), offset(aOther.Items(i)));
      if (a > 2 * b && a > 2 * c) return {TLayerCompatibilityIssueExtended::lciOutlineGlyphSwapped};
    }
  return {};
}

void TOutlineComponents::ResetUseMyMetrics() {
  for (TCompositeMember* m : fItems) m->UseMetrics = false;
}

}  // namespace vc
