#pragma once
// The small value classes of the design space:
// - TVariationMetrics: the font-wide metric values that vary with the design
//   space, addressed by their MVAR value tags; one set per primary master
//   and one per interpolated location;
// - TMetricsExtended: ascender, descender, line gap and italic angle per
//   master;
// - TLayerInterpolated: a layer at an arbitrary location;
// - TBaseLayerInstance: the holder of the layer a font or window shows, either
//   owning an interpolated layer or referring to a master;
// - TMetricsInstance: the metric values of any layer, a primary master's own
//   or interpolated ones;
// - TVarValueRecord: a reference to one delta set of an item variation store.
//
// The two metric classes leave the location abstract: their subclasses in
// fontvariationmetrics.h bind them to a master or to a fixed location.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fontdata/font_stream_helpers.h"
#include "variation/base_layer.h"

namespace vc {

class TStream;
class TFontMasters;
class TFontMaster;

class TVariationMetrics : public TBaseLayer {
public:
  static constexpr int kValueCount = 38;

  // One of the values: its MVAR tag, its field and its property name.
  struct TValueInfo {
    std::string_view Tag;
    int32_t TVariationMetrics::*Field;
    std::string_view Property;
  };
  // The values in table (and stream) order.
  static const std::array<TValueInfo, kValueCount>& Values();

  // Every value 0 except the two caret slope rises, which are 1.
  TVariationMetrics() = default;

  // Every value 0, the caret rises too.
  void Clear();
  // Copies the 38 values (not the location).
  void Assign(const TVariationMetrics& aFontMetrics);
  // The value of a tag (four characters, case-sensitive); 0 for a tag that
  // is not one of the 38.
  int32_t Value(const TTag& aTag) const;
  // Adds aDelta to the value of the tag; an unknown tag changes nothing.
  void ProcessDelta(const TTag& aTag, int32_t aDelta);
  // gsp0 ... gsp9 for 0 <= aIndex <= 9; 0 (Get) or nothing (Set) otherwise.
  int32_t GetGasp(int aIndex) const;
  void SetGasp(int aIndex, int32_t aValue);
  // True when the 38 values are equal.
  bool SameValues(const TVariationMetrics& aOther) const;

  // A 32-bit count (38), then per value its tag and a 32-bit value.
  void SaveToProjectStream(TStream& aStream) const;
  // Clears every value, then applies each stored entry with ProcessDelta;
  // unknown tags are skipped. Raises EReadException on a short record or a
  // count the remaining bytes cannot hold; the values are unchanged then.
  void LoadFromProjectStream(TStream& aStream);

  int32_t f_hasc = 0, f_hdsc = 0, f_hlgp = 0, f_hcla = 0, f_hcld = 0, f_vasc = 0, f_vdsc = 0, f_vlgp = 0;
  int32_t f_hcrs = 1, f_hcrn = 0, f_hcof = 0, f_vcrs = 1, f_vcrn = 0, f_vcof = 0;
  int32_t f_xhgt = 0, f_cpht = 0;
  int32_t f_sbxs = 0, f_sbys = 0, f_sbxo = 0, f_sbyo = 0, f_spxs = 0, f_spys = 0, f_spxo = 0, f_spyo = 0;
  int32_t f_strs = 0, f_stro = 0, f_unds = 0, f_undo = 0;
  int32_t f_gsp0 = 0, f_gsp1 = 0, f_gsp2 = 0, f_gsp3 = 0, f_gsp4 = 0, f_gsp5 = 0, f_gsp6 = 0, f_gsp7 = 0,
          f_gsp8 = 0, f_gsp9 = 0;

private:
  int32_t* Find(const TTag& aTag);
};

class TMetricsExtended : public TBaseLayer {
public:
  TMetricsExtended() = default;

  void Assign(const TMetricsExtended& aMetricsEx);
  bool SameValues(const TMetricsExtended& aOther) const;
  // Ascender, descender and line gap as 32-bit integers, the italic angle
  // as an 8-byte real.
  void SaveToProjectStream(TStream& aStream) const;
  // Raises EReadException on a short record or a non-finite angle; the
  // values are unchanged then.
  void LoadFromProjectStream(TStream& aStream);

  int32_t Ascender() const { return fAscender; }
  void SetAscender(int32_t v) { fAscender = v; }
  int32_t Descender() const { return fDescender; }
  void SetDescender(int32_t v) { fDescender = v; }
  int32_t LineGap() const { return fLineGap; }
  void SetLineGap(int32_t v) { fLineGap = v; }
  double ItalicAngle() const { return fItalicAngle; }
  void SetItalicAngle(double v) { fItalicAngle = v; }

  int32_t fAscender = 0;
  int32_t fDescender = 0;
  int32_t fLineGap = 0;
  double fItalicAngle = 0;  // degrees
};

// A layer at a location of its own (a copy of the tuple it was made with).
class TLayerInterpolated : public TBaseLayer {
public:
  explicit TLayerInterpolated(const TVarTuple& aTuple);

  TVarTuple* GetTuple() const override { return fTuple.get(); }
  TLayerType GetLayerType() const override { return TLayerType::ltInterpolated; }

  // The master a caller associates with this location (not owned).
  TFontMaster* MasterHint() const { return fMasterHint; }
  void SetMasterHint(TFontMaster* aMaster) { fMasterHint = aMaster; }

private:
  std::unique_ptr<TVarTuple> fTuple;
  TFontMaster* fMasterHint = nullptr;
};

// The layer a font or a window currently shows: a master it refers to, or an
// interpolated layer it owns. UpdateCounter grows by one at every change of
// the layer or of its location.
class TBaseLayerInstance : public TObjectEx {
public:
  TBaseLayerInstance() = default;
  TBaseLayerInstance(const TBaseLayerInstance&) = delete;
  TBaseLayerInstance& operator=(const TBaseLayerInstance&) = delete;
  ~TBaseLayerInstance() override;

  TBaseLayer* Layer() const { return fLayer; }
  int32_t UpdateCounter() const { return fUpdateCounter; }
  bool OwnsLayer() const { return fOwnsLayer; }

  // An interpolated layer is copied (SetInstance at its tuple); any other
  // layer is referred to without owning it.
  void SetLayer(TBaseLayer* aLayer);
  // Owns a new interpolated layer at a copy of aTuple.
  void SetInstance(const TVarTuple& aTuple);
  // The source's layer when it refers to one; a copy of its location when
  // it owns one.
  void Assign(const TBaseLayerInstance& aSource);
  // False when the layer types differ; for interpolated layers the tuples
  // are Equal; for others aLayer must be the held layer itself.
  bool Matches(const TBaseLayer* aLayer) const;

  // Each raises the counter; an owned layer changes its tuple.
  void AddVariationAxis(int aIndex);
  void DeleteVariationAxis(int aIndex);
  void MoveVariationAxis(int aIndexFrom, int aIndexTo);

private:
  void FreeOwned();

  bool fOwnsLayer = false;
  TBaseLayer* fLayer = nullptr;
  int32_t fUpdateCounter = 0;
};

// The metric values of a layer: a primary master's own objects (not owned),
// or values interpolated at the layer's location (owned). Made by the
// master list's MetricsNeeded; must not outlive a master it refers to.
class TMetricsInstance : public TObjectEx {
public:
  // Raises FontException when the values have to be interpolated and the
  // master list cannot interpolate them.
  TMetricsInstance(TFontMasters& aFontMasters, const TBaseLayer& aLayer);
  TMetricsInstance(const TMetricsInstance&) = delete;
  TMetricsInstance& operator=(const TMetricsInstance&) = delete;
  ~TMetricsInstance() override;

  TVariationMetrics& Metrics() const { return *fMetrics; }
  TMetricsExtended& MetricsEx() const { return *fMetricsEx; }
  bool OwnsLayer() const { return fOwnsLayer; }

private:
  bool fOwnsLayer = false;
  TVariationMetrics* fMetrics = nullptr;
  TMetricsExtended* fMetricsEx = nullptr;
};

// A delta set of an item variation store: its subtable and row.
class TVarValueRecord : public TObjectEx {
public:
  void Assign(const TVarValueRecord& aSource) {
    deltaSetOuterIndex = aSource.deltaSetOuterIndex;
    deltaSetInnerIndex = aSource.deltaSetInnerIndex;
  }
  bool EqualIndexes(const TVarValueRecord& aOther) const {
    return deltaSetOuterIndex == aOther.deltaSetOuterIndex && deltaSetInnerIndex == aOther.deltaSetInnerIndex;
  }

  uint16_t deltaSetOuterIndex = 0;
  uint16_t deltaSetInnerIndex = 0;
};

}  // namespace vc
