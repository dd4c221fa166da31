#pragma once
// The root of everything that has a place in the design space: a master, an
// interpolated location and the font-wide metric value sets all derive from
// TBaseLayer. A layer answers its location (a normalised tuple, one value per
// axis in use) and its layer type; masters answer more (name, default and
// visibility flags) through the overrides of TFontMaster.
//
// Also here: the position edits of tuple and coordinate lists that follow an
// axis being added, deleted or moved.

#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontMaster;

// Inserts aValue at aIndex (0 ... Count), or appends it when aIndex is
// negative. Raises EListError for an index beyond Count.
void InsertListValue(TVarTuple& aList, int aIndex, double aValue);
void InsertListValue(TSingleList& aList, int aIndex, float aValue);
// Moves the value at aFrom to aTo; the values between shift by one. Raises
// EListError unless both indexes lie in the list.
void MoveListValue(TVarTuple& aList, int aFrom, int aTo);
void MoveListValue(TSingleList& aList, int aFrom, int aTo);

class TBaseLayer : public TObjectEx {
public:
  TBaseLayer() = default;
  TBaseLayer(const TBaseLayer&) = delete;
  TBaseLayer& operator=(const TBaseLayer&) = delete;

  // The layer's location (owned by the layer or by its master; never null).
  virtual TVarTuple* GetTuple() const = 0;
  virtual TLayerType GetLayerType() const = 0;
  // The empty text unless a subclass has a name.
  virtual std::string GetName() const { return std::string(); }
  // Called with the new value whenever Enabled is written.
  virtual void EnabledChanged(bool /*aValue*/) {}

  TVarTuple& Tuple() const { return *GetTuple(); }
  TLayerType LayerType() const { return GetLayerType(); }
  std::string Name() const { return GetName(); }
  // A primary or intermediate master.
  bool IsMaster() const;
  // The layer as a master; raises Exception "Error TBaseLayer.GetAsMaster
  // but no master!" for any other layer.
  TFontMaster* GetAsMaster();
  TFontMaster* AsMaster() { return GetAsMaster(); }
  // The layer as a master, or null; TFontMaster answers itself.
  virtual TFontMaster* MasterOrNull() { return nullptr; }
  // A master that is its list's default master; false for other layers.
  virtual bool GetIsDefault() const { return false; }
  bool IsDefault() const { return GetIsDefault(); }
  // A master's Visible flag; false for other layers.
  virtual bool GetIsVisible() const { return false; }
  bool IsVisible() const { return GetIsVisible(); }

  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int aValue) { fItemIndex = aValue; }
  bool Locked() const { return fLocked; }
  void SetLocked(bool aValue) { fLocked = aValue; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool aValue);

  // For a layer that is not a master: the tuple value of an axis is
  // inserted (0.0; appended for a negative index), deleted or moved. Masters
  // are left alone: their list changes them together with the coordinates.
  void AddVariationAxis(int aIndex);
  void DeleteVariationAxis(int aIndex);
  void MoveVariationAxis(int aIndexFrom, int aIndexTo);

  // The tuples (CompareVarTuple), then the names (ordinal).
  int Compare(const TBaseLayer& aBaseLayer) const;

protected:
  bool fEnabled = true;
  bool fLocked = false;
  int fItemIndex = 0;
};

}  // namespace vc
