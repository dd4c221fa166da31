/*
 * Keeps a set of font metric values addressed by four-character tags, a few further metrics, and a
 * reference to the layer that an instance shows. One table links each tag to its field, and
 * clearing, copying, comparing, delta processing and saving all run over it, so a new value needs
 * a field and a table row. A layer instance either borrows a layer or owns an interpolated one
 * built from a tuple; its ownership flag decides what may be deleted or edited, and its update
 * counter rises with each change request.
 */
#include "variation/variation_metrics.h"

#include <cmath>
#include <vector>

#include "runtime/streams_stream.h"

namespace vc {

using M = TVariationMetrics;

// The order of the rows matters: GetGasp and SetGasp reach gsp0 to gsp9 by position, from index
// 28. A row added before gsp0 would shift them onto other fields.
const std::array<M::TValueInfo, M::kValueCount>& TVariationMetrics::Values() {
  static const std::array<TValueInfo, kValueCount> kValues{{
      {"hasc", &M::f_hasc, "TypoAscender"},       {"hdsc", &M::f_hdsc, "TypoDescender"},
      {"hlgp", &M::f_hlgp, "TypoLineGap"},        {"hcla", &M::f_hcla, "WinAscent"},
      {"hcld", &M::f_hcld, "WinDescent"},         {"vasc", &M::f_vasc, "VertTypoAscender"},
      {"vdsc", &M::f_vdsc, "VertTypoDescender"},  {"vlgp", &M::f_vlgp, "VertTypoLineGap"},
      {"hcrs", &M::f_hcrs, "CaretSlopeRise"},     {"hcrn", &M::f_hcrn, "CaretSlopeRun"},
      {"hcof", &M::f_hcof, "CaretOffset"},        {"vcrs", &M::f_vcrs, "VertCaretSlopeRise"},
      {"vcrn", &M::f_vcrn, "VertCaretSlopeRun"},  {"vcof", &M::f_vcof, "VertCaretOffset"},
      {"xhgt", &M::f_xhgt, "xHeight"},            {"cpht", &M::f_cpht, "CapHeight"},
      {"sbxs", &M::f_sbxs, "SubscriptXSize"},     {"sbys", &M::f_sbys, "SubscriptYSize"},
      {"sbxo", &M::f_sbxo, "SubscriptXOffset"},   {"sbyo", &M::f_sbyo, "SubscriptYOffset"},
      {"spxs", &M::f_spxs, "SuperscriptXSize"},   {"spys", &M::f_spys, "SuperscriptYSize"},
      {"spxo", &M::f_spxo, "SuperscriptXOffset"}, {"spyo", &M::f_spyo, "SuperscriptYOffset"},
      {"strs", &M::f_strs, "StrikeoutSize"},      {"stro", &M::f_stro, "StrikeoutPosition"},
      {"unds", &M::f_unds, "UnderlineThickness"}, {"undo", &M::f_undo, "UnderlinePosition"},
      {"gsp0", &M::f_gsp0, "gsp0"},               {"gsp1", &M::f_gsp1, "gsp1"},
      {"gsp2", &M::f_gsp2, "gsp2"},               {"gsp3", &M::f_gsp3, "gsp3"},
      {"gsp4", &M::f_gsp4, "gsp4"},               {"gsp5", &M::f_gsp5, "gsp5"},
      {"gsp6", &M::f_gsp6, "gsp6"},               {"gsp7", &M::f_gsp7, "gsp7"},
      {"gsp8", &M::f_gsp8, "gsp8"},               {"gsp9", &M::f_gsp9, "gsp9"},
  }};
  return kValues;
}

// A linear search that returns a pointer into this object, or null for an unknown tag; callers
// must test for null.
int32_t* TVariationMetrics::Find(const TTag& aTag) {
  // Exact four-character texts: a short tag matches none.
  const std::string raw = aTag.Raw();
  for (const TValueInfo& info : Values())
    if (raw == info.Tag) return &(this->*info.Field);
  return nullptr;
}

void TVariationMetrics::Clear() {
  for (const TValueInfo& info : Values()) this->*info.Field = 0;
}

void TVariationMetrics::Assign(const TVariationMetrics& aFontMetrics) {
  for (const TValueInfo& info : Values()) this->*info.Field = aFontMetrics.*info.Field;
}

bool TVariationMetrics::SameValues(const TVariationMetrics& aOther) const {
  for (const TValueInfo& info : Values())
    if (this->*info.Field != aOther.*info.Field) return false;
  return true;
}

int32_t TVariationMetrics::Value(const TTag& aTag) const {
  // The cast lets the const method share Find; the pointer is only read through, so the object is
  // not changed. An unknown tag gives 0, the same as a stored zero.
  const int32_t* v = const_cast<TVariationMetrics*>(this)->Find(aTag);
  return v ? *v : 0;
}

// Unknown tags are ignored, which also lets LoadFromProjectStream pass over values that have no
// row in the table.
void TVariationMetrics::ProcessDelta(const TTag& aTag, int32_t aDelta) {
  // Two's-complement addition: a stored record may hold any 32-bit values.
  if (int32_t* v = Find(aTag)) *v = static_cast<int32_t>(static_cast<uint32_t>(*v) + static_cast<uint32_t>(aDelta));
}

int32_t TVariationMetrics::GetGasp(int aIndex) const {
  if (aIndex < 0 || aIndex > 9) return 0;
  return this->*Values()[static_cast<size_t>(28 + aIndex)].Field;
}

void TVariationMetrics::SetGasp(int aIndex, int32_t aValue) {
  // An index outside 0 to 9 is dropped here and reads as 0 in GetGasp; unchecked, it would reach a
  // neighbouring metric or run past the table.
  if (aIndex < 0 || aIndex > 9) return;
  this->*Values()[static_cast<size_t>(28 + aIndex)].Field = aValue;
}

void TVariationMetrics::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream s;
  WriteInteger(s, kValueCount);
  for (const TValueInfo& info : Values()) {
    WriteTag(s, TTag(info.Tag));
    WriteInteger(s, this->*info.Field);
  }
  s.SaveToStream(aStream);
}

namespace {
// The metric values only, so that a failed read leaves the target alone.
class TMetricValues : public TVariationMetrics {
public:
  // Exists only to make the class complete; loading touches just the metric fields. The member is
  // mutable because a const method has to return a non-const pointer to it.
  TVarTuple* GetTuple() const override { return &fNone; }
  TLayerType GetLayerType() const override { return TLayerType::ltInterpolated; }

private:
  mutable TVarTuple fNone;
};
}  // namespace

void TVariationMetrics::LoadFromProjectStream(TStream& aStream) {
  TMetricValues aside;
  // The values are added as deltas, so they must start from zero. A tag missing from the record
  // therefore ends as 0, and one that occurs twice is summed: 700 and 50 give 750.
  aside.Clear();
  const uint32_t count = ReadCardinal(aStream);
  // Each entry is a four-byte tag and a four-byte integer; the 64-bit product cannot overflow for
  // any 32-bit count.
  aStream.CheckRemaining(int64_t{count} * 8);
  for (uint32_t i = 0; i < count; ++i) {
    const TTag tag = ReadTag(aStream);
    aside.ProcessDelta(tag, ReadInteger(aStream));
  }
  Assign(aside);
}

void TMetricsExtended::Assign(const TMetricsExtended& aMetricsEx) {
  fAscender = aMetricsEx.fAscender;
  fDescender = aMetricsEx.fDescender;
  fLineGap = aMetricsEx.fLineGap;
  fItalicAngle = aMetricsEx.fItalicAngle;
}

// Compares the angle exactly. A NaN would make a record differ even from itself, which is one
// reason the loader refuses it.
bool TMetricsExtended::SameValues(const TMetricsExtended& aOther) const {
  return fAscender == aOther.fAscender && fDescender == aOther.fDescender && fLineGap == aOther.fLineGap &&
         fItalicAngle == aOther.fItalicAngle;
}

void TMetricsExtended::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream s;
  WriteInteger(s, fAscender);
  WriteInteger(s, fDescender);
  WriteInteger(s, fLineGap);
  WriteDouble(s, fItalicAngle);
  s.SaveToStream(aStream);
}

void TMetricsExtended::LoadFromProjectStream(TStream& aStream) {
  // The record has no tags or count, so the reads must follow the order of SaveToProjectStream.
  // The fields are set only after the last check, so a failed read changes none of them.
  const int32_t ascender = ReadInteger(aStream);
  const int32_t descender = ReadInteger(aStream);
  const int32_t lineGap = ReadInteger(aStream);
  const double italicAngle = ReadDouble(aStream);
  if (!std::isfinite(italicAngle)) throw EReadException("Italic angle is not a finite number");
  fAscender = ascender;
  fDescender = descender;
  fLineGap = lineGap;
  fItalicAngle = italicAngle;
}

// Takes its own copy of the tuple, so the layer does not depend on how long the caller's tuple
// lives.
TLayerInterpolated::TLayerInterpolated(const TVarTuple& aTuple) : fTuple(std::make_unique<TVarTuple>()) {
  fTuple->Assign(aTuple);
}

TBaseLayerInstance::~TBaseLayerInstance() { FreeOwned(); }

// Deletes an owned layer and merely forgets a borrowed one. Resetting both fields makes a second
// call harmless.
void TBaseLayerInstance::FreeOwned() {
  if (fOwnsLayer) delete fLayer;
  fOwnsLayer = false;
  fLayer = nullptr;
}

// An interpolated layer is copied through its tuple, and any other is borrowed, so that one must
// outlive its use here. The counter rises even when the same layer is set again.
void TBaseLayerInstance::SetLayer(TBaseLayer* aLayer) {
  if (aLayer && aLayer->LayerType() == TLayerType::ltInterpolated) {
    SetInstance(aLayer->Tuple());
    return;
  }
  ++fUpdateCounter;
  if (aLayer == fLayer && !fOwnsLayer) return;
  FreeOwned();
  fLayer = aLayer;
}

void TBaseLayerInstance::SetInstance(const TVarTuple& aTuple) {
  // Copy first: aTuple may be the tuple of the layer freed below.
  auto layer = std::make_unique<TLayerInterpolated>(aTuple);
  // Comes after the allocation, so if that throws, the counter and the current layer are
  // unchanged.
  ++fUpdateCounter;
  FreeOwned();
  fLayer = layer.release();
  fOwnsLayer = true;
}

// A borrowed pointer is shared, but an owned layer is rebuilt from its tuple. Copying the owned
// pointer would have both destructors delete the same layer.
void TBaseLayerInstance::Assign(const TBaseLayerInstance& aSource) {
  if (&aSource == this) return;
  if (!aSource.fOwnsLayer)
    SetLayer(aSource.fLayer);
  else
    SetInstance(aSource.fLayer->Tuple());
}

// Interpolated layers match by the content of their tuples, since each instance holds its own
// copy; other layers match only as the same object. Null matches only null.
bool TBaseLayerInstance::Matches(const TBaseLayer* aLayer) const {
  if (!aLayer || !fLayer) return aLayer == fLayer;
  if (aLayer->LayerType() != fLayer->LayerType()) return false;
  if (aLayer->LayerType() == TLayerType::ltInterpolated) return fLayer->Tuple().Equals(&aLayer->Tuple());
  return aLayer == fLayer;
}

// Changes the tuple only in an owned layer. A borrowed one may be shared by several instances, and
// each of them would apply the same change again. The counter rises in both cases; deleting and
// moving an axis follow the same rule.
void TBaseLayerInstance::AddVariationAxis(int aIndex) {
  ++fUpdateCounter;
  if (fOwnsLayer) fLayer->AddVariationAxis(aIndex);
}

void TBaseLayerInstance::DeleteVariationAxis(int aIndex) {
  ++fUpdateCounter;
  if (fOwnsLayer) fLayer->DeleteVariationAxis(aIndex);
}

void TBaseLayerInstance::MoveVariationAxis(int aIndexFrom, int aIndexTo) {
  ++fUpdateCounter;
  if (fOwnsLayer) fLayer->MoveVariationAxis(aIndexFrom, aIndexTo);
}

}  // namespace vc
