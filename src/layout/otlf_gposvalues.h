#pragma once
// GPOS value records in the layout model, one per font master.
//
// A single or pair adjustment carries a value record: horizontal and
// vertical placement and advance adjustments (TOTGPOSValue). In a variable
// font each master has its own value, so an adjustment owns a value set
// (TGPOSValueLayers): one layer per master that has a value, the default
// master's layer standing for the adjustment in a static font. The value at
// any other location of the design space is interpolated from the layers
// (InstanceNeededEx hands it out as a TGPOSLayerInstance that the caller
// frees). Device tables are not kept: only the four design values exist.
//
// A value set belongs to the feature set of its lookup and reaches its font
// through it: the font's masters and default master, its axes, its item
// variation store (the deltas behind VariationIndex tables) and whether it
// is variable.
//
// Project streams (little-endian): a value is four int16 (XPlacement,
// YPlacement, XAdvance, YAdvance); a value set is an int32 layer count and
// per layer the int32 position of its master in the font's master list and
// the value. The older form is a single value for the default master.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_data_types.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_owned_list.h"
#include "layout/otspec_gpos.h"
#include "runtime/utils_exceptions.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TFontMasters;
class TOpenTypeFeatureSet;
class TStream;
class TGPOSValueInterpolator;

// The four design values of a GPOS value record, in font units.
class TOTGPOSValue : public TObjectEx {
public:
  TOTGPOSValue() = default;
  TOTGPOSValue(int16_t aXPlacement, int16_t aYPlacement, int16_t aXAdvance, int16_t aYAdvance)
      : fXPlacement(aXPlacement), fYPlacement(aYPlacement), fXAdvance(aXAdvance), fYAdvance(aYAdvance) {}

  int16_t XPlacement() const { return fXPlacement; }
  int16_t YPlacement() const { return fYPlacement; }
  int16_t XAdvance() const { return fXAdvance; }
  int16_t YAdvance() const { return fYAdvance; }
  void SetXPlacement(int16_t aValue) { fXPlacement = aValue; }
  void SetYPlacement(int16_t aValue) { fYPlacement = aValue; }
  void SetXAdvance(int16_t aValue) { fXAdvance = aValue; }
  void SetYAdvance(int16_t aValue) { fYAdvance = aValue; }

  // All four zero.
  void Clear();
  bool Empty() const;
  void Assign(const TOTGPOSValue& aValue);
  // False for a null aValue; else all four fields equal.
  bool Matches(const TOTGPOSValue* aValue) const;
  // Each of the four absolute differences is at most aMaxDiff.
  bool HasEqualValues(const TOTGPOSValue& aValue, int aMaxDiff) const;
  // vfXPlacement, vfYPlacement, vfXAdvance, vfYAdvance for each field that
  // is not zero.
  TValueFormats ValueFormats() const;
  // The field named by vfXPlacement ... vfYAdvance; 0 for any other member.
  int ValueByFormat(TValueFormat aValueFormat) const;
  // Writes the field named by vfXPlacement ... vfYAdvance; other members
  // write nothing. Raises FontException for a value outside -32768 ... 32767
  // and leaves the field unchanged then.
  void SetValueByFormat(TValueFormat aValueFormat, int aValue);
  // "no change" for an empty value; else "xy (x, y)" when a placement is
  // set, followed by "wh (x, y)" when an advance is set, separated by one
  // blank.
  std::string ToInfoString() const;

  // Four little-endian int16. Load raises EReadException when the stream
  // ends inside the value; the value is unchanged then.
  void LoadFromStreamVL14(TStream& aStream);
  void SaveToStreamVL14(TStream& aStream) const;

private:
  int16_t fXPlacement = 0;
  int16_t fYPlacement = 0;
  int16_t fXAdvance = 0;
  int16_t fYAdvance = 0;
};

// One value layer: a value and the design-space location it stands for.
// Edits of the value sets of the layout model, for what shaping keeps from
// one run to the next about them (the value formats of a pair subtable): a
// value of a set's layer asked for changing (the non-const Value(), Clear),
// and a layer added or removed, are edits.
class TGPOSValueEdits : public TEditEpoch<TGPOSValueEdits> {};

class TGPOSValueLayerMaster : public TObjectEx {
public:
  TGPOSValueLayerMaster() = default;
  TGPOSValueLayerMaster(const TGPOSValueLayerMaster&) = delete;
  TGPOSValueLayerMaster& operator=(const TGPOSValueLayerMaster&) = delete;

  // The layer whose location this value stands for (never null for a
  // layer of a set).
  virtual TBaseLayer* GetBaseLayer() const = 0;
  TBaseLayer* BaseLayer() const { return GetBaseLayer(); }

  // For changing: an edit (TGPOSValueEdits) on a layer of a set.
  TOTGPOSValue& Value() {
    if (fCounted) TGPOSValueEdits::Note();
    return fValue;
  }
  const TOTGPOSValue& Value() const { return fValue; }
  // Zeroes the value.
  void Clear() { Value().Clear(); }

protected:
  // A layer of a set, whose changes are edits (a computed layer's are not).
  bool fCounted = false;

private:
  TOTGPOSValue fValue;
};

// The value of one font master.
class TGPOSValueLayerMasterPrimary : public TGPOSValueLayerMaster {
public:
  VC_POOLED_OBJECT(TGPOSValueLayerMasterPrimary)

  // A zero value for aMaster (kept, not owned).
  explicit TGPOSValueLayerMasterPrimary(TFontMaster* aMaster) : fMaster(aMaster) { fCounted = true; }

  TBaseLayer* GetBaseLayer() const override;
  TFontMaster* Master() const { return fMaster; }
  // Set only while the layer is being re-interpolated, so that the
  // interpolator leaves it out of its sources.
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) { fIgnore = aValue; }
  // Copies the master reference and the value (not Ignore).
  void Assign(const TGPOSValueLayerMasterPrimary& aSource);

private:
  TFontMaster* fMaster = nullptr;
  bool fIgnore = false;
};

// A value at a location of its own (an owned interpolated layer made from
// the tuple given).
class TGPOSValueLayerIntermediate : public TGPOSValueLayerMaster {
public:
  explicit TGPOSValueLayerIntermediate(const TVarTuple& aTuple) : fLayer(std::make_unique<TLayerInterpolated>(aTuple)) {}

  TBaseLayer* GetBaseLayer() const override { return fLayer.get(); }

private:
  std::unique_ptr<TLayerInterpolated> fLayer;
};

// The kind of values computed for a location.
class TGPOSValueLayerInterpolated : public TGPOSValueLayerIntermediate {
public:
  using TGPOSValueLayerIntermediate::TGPOSValueLayerIntermediate;
};

// The value of a set at one layer, handed to a caller that frees it: either
// a layer of the set (not owned, it stays with the set) or a computed layer
// that dies with the instance.
class TGPOSLayerInstance : public TObjectEx {
public:
  // Refers to aLayer, a layer of a set.
  explicit TGPOSLayerInstance(TGPOSValueLayerMaster* aLayer) : fLayer(aLayer) {}
  // Owns aLayer.
  explicit TGPOSLayerInstance(std::unique_ptr<TGPOSValueLayerMaster> aLayer)
      : fOwnsLayer(true), fOwned(std::move(aLayer)), fLayer(fOwned.get()) {}
  TGPOSLayerInstance(const TGPOSLayerInstance&) = delete;
  TGPOSLayerInstance& operator=(const TGPOSLayerInstance&) = delete;

  bool OwnsLayer() const { return fOwnsLayer; }
  TGPOSValueLayerMaster* Layer() const { return fLayer; }
  const TOTGPOSValue& Value() const { return std::as_const(*fLayer).Value(); }

private:
  bool fOwnsLayer = false;
  std::unique_ptr<TGPOSValueLayerMaster> fOwned;
  TGPOSValueLayerMaster* fLayer = nullptr;
};

// The value of one adjustment in every master that has one. Every
// operation that creates a layer looks for the master's layer first, except
// AddMaster, which appends without looking; look-ups take the first match.
// The default layer is the one of the font's default master, else the first
// layer; an empty set has none.
//
// Operations that have to compute a value (InstanceNeededEx away from the
// layers, ForceMaster with interpolation, ForceDefault, ForceIntersections,
// Reinterpolate) interpolate it from the default layer and the layers that
// are not ignored and whose master is enabled, extrapolating beyond them
// (TGPOSValueInterpolator). The set keeps the prepared interpolator and
// prepares a new one when the layers, their values or flags, their
// masters' Enabled flags or locations or the default layer have changed.
class TGPOSValueLayers : public TObjectEx {
public:
  VC_POOLED_OBJECT(TGPOSValueLayers)

  // An empty set of aFeatureSet, which must belong to a font.
  explicit TGPOSValueLayers(TOpenTypeFeatureSet* aFeatureSet);
  TGPOSValueLayers(const TGPOSValueLayers&) = delete;
  TGPOSValueLayers& operator=(const TGPOSValueLayers&) = delete;
  ~TGPOSValueLayers() override;

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  // The font of the feature set; raises FontException when it has none.
  TFontContainer& Font() const;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside the list.
  TGPOSValueLayerMasterPrimary& Items(int aIndex) const;
  TGPOSValueLayerMasterPrimary& operator[](int aIndex) const { return Items(aIndex); }
  // Removes every layer.
  void Clear() {
    TGPOSValueEdits::Note();
    fItems.clear();
  }

  // Appends a new zero layer for aMaster (even when it has one) and answers
  // it.
  TGPOSValueLayerMasterPrimary* AddMaster(TFontMaster* aMaster);
  // The first layer whose master is aLayer itself, or null.
  TGPOSValueLayerMasterPrimary* FindByLayer(const TBaseLayer* aLayer) const;
  // The master's layer; when it has none, a new layer, given the
  // interpolated value when aInterpolate and the set is not empty (else
  // zero), is appended and answered.
  TGPOSValueLayerMasterPrimary* ForceMaster(TFontMaster* aMaster, bool aInterpolate);
  // The default layer (see above), or null for an empty set. In a set whose
  // feature set has no font, the first layer.
  TGPOSValueLayerMasterPrimary* DefaultMaster() const;

  // Every value is empty (true for an empty set).
  bool AllEmpty() const;
  // Zeroes every value.
  void ClearValues();
  // Copies the default layer's value into every layer.
  void LayersToDefault();
  // Removes every layer, then adds one zero layer for the font's default
  // master. Raises FontException when the font has no default master (the
  // set is left empty then).
  void SetEmpty();

  // The ValueFormat needed to write the adjustment: the fields set in the
  // default layer's value, plus the device bit of each field whose value
  // differs in some layer from the default layer's (so a field that varies
  // gets its variation index even when its default is zero).
  TValueFormats GetValueFormats() const;
  // Same number of layers and, position by position, equal locations and
  // matching values.
  bool Matches(const TGPOSValueLayers& aOther) const;
  // Replaces the layers by those of aSource: master by master within one
  // font (also from another feature set of it); between two single-master
  // fonts the one value; else by master name, dropping the values of masters
  // that have no namesake here.
  void Assign(const TGPOSValueLayers& aSource);
  // drAll when every layer's master is marked for deletion (so for an empty
  // set), drSome when at least one, else drNone.
  TDeleteRange ContainsMasterMarkedForDeletion() const;

  // Master maintenance, called when the font's masters change.
  // A layer for aMaster interpolated from the others, unless it has one.
  void ForceDefault(TFontMaster* aMaster);
  // A layer for every master of the font that has none, each interpolated
  // from the layers the set had before.
  void ForceIntersections();
  // Removes the layers of aFontMaster.
  void DeleteMaster(const TFontMaster* aFontMaster);
  // Removes every layer whose master is not the font's default master.
  void DeleteVarLayers();
  // The master's layer computed again from the others (an enabled master's
  // layer keeps its value), or a new interpolated layer; answers it.
  TGPOSValueLayerMasterPrimary* Reinterpolate(TFontMaster* aFontMaster);

  // The value at aLayer: for an enabled layer that has a layer in this set,
  // that layer (not owned); otherwise a computed layer at aLayer's location
  // that the instance owns (zero for an empty set).
  std::unique_ptr<TGPOSLayerInstance> InstanceNeededEx(const TBaseLayer* aLayer);
  // The value InstanceNeededEx hands out when aLayer is enabled and has a
  // layer in this set; none when the value has to be computed.
  const TOTGPOSValue* MasterValue(const TBaseLayer* aLayer) const;

  // Reads one OpenType ValueRecord at the stream's position: the fields of
  // aFields (big-endian) make the default master's layer. In a variable
  // font, each device offset that leads to a VariationIndex table (offsets
  // count from aParentTableStartPos) adds a layer for every start, peak and
  // end location of the regions its delta-set data uses (forcing font
  // masters there), each layer holding the default value plus the store's
  // delta at its master; a sum outside -32768 ... 32767 becomes the nearest
  // bound, with a warning to the program's warning collector. Device tables are ignored. The stream is left right after the
  // ValueRecord. Raises EReadException when the record or a VariationIndex
  // table runs past the stream's end; the set is unchanged then (masters
  // forced before the failure stay in the font).
  void ReadValueRecord(TStream& aStream, int64_t aParentTableStartPos, TValueFormats aFields);

  // The older project form: one value that becomes the default master's
  // layer. Raises EReadException on a short stream, FontException when the
  // font has no default master; the set is unchanged then.
  void LoadFromStreamVL13(TStream& aStream);
  // The current project form. Raises EReadException on a short stream, a
  // count the remaining bytes cannot hold or a master index that is not a
  // position in the font's master list; the set is unchanged then.
  void LoadFromStreamVL14(TStream& aStream);
  // Raises EWriteException, writing nothing, when a layer's master is not
  // in the font's master list.
  void SaveToStreamVL14(TStream& aStream) const;

private:
  using TLayerList = TOwnedList<TGPOSValueLayerMasterPrimary>;

  TGPOSValueLayerMasterPrimary* Append(std::unique_ptr<TGPOSValueLayerMasterPrimary> aLayer);
  // Fills aLayer with the value at its base layer's location, computed from
  // the current layers.
  void InterpolateLayer(TGPOSValueLayerMaster& aLayer);
  // Fills aLayer with the value interpolated at its location.
  void GenerateValue(TGPOSValueLayerMaster& aLayer);
  // A prepared interpolator over the current layers: the one kept from an
  // earlier call while the layers, their values, Ignore flags, masters'
  // Enabled flags and locations and the default layer are as they were then,
  // else a new one.
  TGPOSValueInterpolator& Interpolator();
  // Everything the preparation of an interpolator reads, as words.
  void InterpolatorKey(std::vector<uint64_t>& aKey) const;

  // The interpolator kept and what it was prepared from; made by the first
  // interpolation (most sets never interpolate).
  struct TInterpolation;

  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TLayerList fItems;
  std::unique_ptr<TInterpolation> fInterpolation;
};

// While one lives on a thread, the value layers copied there from another
// font's (TGPOSValueLayers::Assign by master name) find the namesake of each
// source master once, not once per set. Neither font's masters may change
// meanwhile; scopes nest (the innermost one serves).
class TGPOSValueMasterNamesakes {
public:
  TGPOSValueMasterNamesakes();
  ~TGPOSValueMasterNamesakes();
  TGPOSValueMasterNamesakes(const TGPOSValueMasterNamesakes&) = delete;
  TGPOSValueMasterNamesakes& operator=(const TGPOSValueMasterNamesakes&) = delete;

  // The first master of aMasters named as aSource, or null (as
  // TFontMasters::FindByName), through the innermost scope of this thread
  // when there is one.
  static TFontMaster* Find(const TFontMasters& aMasters, const TFontMaster& aSource);

private:
  TGPOSValueMasterNamesakes* fOuter;
  const TFontMasters* fMasters = nullptr;
  std::vector<std::pair<const TFontMaster*, TFontMaster*>> fFound;
};

}  // namespace vc
