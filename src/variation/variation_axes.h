#pragma once
// The font's list of variation axes (TVariationAxes): it numbers its axes
// (item index in the list, location index among the axes in use), keeps
// their ordering values consistent, converts whole locations between user,
// design and normalised values, names locations, syncs the axis selection of
// the property view and writes all axes into the project stream.
//
// A tuple holds one normalised value per axis in use and coordinates one
// single-precision design value per axis in use; the value of an axis stands
// at its location index. Operations that fill a tuple or coordinates clear it
// first and then append one value per axis in use, in list order.
//
// TVariationAxesRef is a non-owning list of axes, sortable by ordering.

#include <memory>
#include <string>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "fontdata/var_tuple.h"
#include "variation/variation_axis.h"

namespace vc {

class TBaseLayer;
class TDSLocation;
class TIntegerList;

class TVariationAxes : public TObjectEx {
public:
  // The record version SaveToProjectStream writes and the newest one read.
  static constexpr int32_t kProjectVersion = 3;

  TVariationAxes() = default;
  TVariationAxes(const TVariationAxes&) = delete;
  TVariationAxes& operator=(const TVariationAxes&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TVariationAxis& Items(int aIndex) const;
  TVariationAxis& operator[](int aIndex) const { return Items(aIndex); }
  // Plain list edits for the font container, which changes masters and
  // instances along; the indexes are stale until RebuildIds.
  void Delete(int aIndex);
  void Move(int aFrom, int aTo);
  void Clear() { fItems.clear(); }

  // A new axis with ordering = the number of axes before; appended for a
  // negative index, else inserted there. RebuildIds.
  TVariationAxis* AddVariationAxis(int aIndex);
  // Copies every axis of the source (after the source's RebuildIds).
  void Assign(TVariationAxes& aSource);
  // Item indexes = positions; location indexes 0, 1, ... for the axes in
  // use in list order, -1 for the others.
  void RebuildIds();

  TVariationAxis* FindByTag(const TTag& aTag) const;
  int IndexByTag(const TTag& aTag) const;
  // True and the axis when the axis of that tag is in use.
  bool FindUsedByTag(const TTag& aTag, TVariationAxis*& aAxis) const;
  TVariationAxis* FindByName(const std::string& aName) const;
  // By default name (language 1033), case-sensitive.
  int IndexByName(const std::string& aName) const;
  int IndexByInternalName(const std::string& aName) const;
  TVariationAxis* AxisByOrder(int aOrder) const;
  TVariationAxis* FirstUsed() const;

  // The number of axes in use.
  int Used() const;
  bool ValidAxisId(int aIndex) const { return aIndex >= 0 && aIndex < Used(); }

  void ZeroCoordinates(TVarCoordinates& aCoordinates) const;
  void DefaultCoordinates(TVarCoordinates& aCoordinates) const;
  void SetDSMin(TVarCoordinates& aCoordinates) const;
  void SetDSMax(TVarCoordinates& aCoordinates) const;
  void SetUSMin(TVarCoordinates& aCoordinates) const;
  void SetUSMax(TVarCoordinates& aCoordinates) const;
  void DefaultTuple(TVarTuple& aTuple) const;
  // Design values of a tuple. Raises EListError when the tuple is shorter
  // than the axes in use.
  void SetCoordinates(TVarCoordinates& aCoordinates, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // Normalised values of design coordinates.
  void SetTuple(TVarTuple& aTuple, const TVarCoordinates& aCoordinates) const;
  void UserToDesignSpace(const TVarCoordinates& aCoordinatesUser, TVarCoordinates& aCoordinatesDS) const;
  void DesignSpaceToUser(const TVarCoordinates& aCoordinatesDS, TVarCoordinates& aCoordinatesUser) const;
  // Every axis in use at its design default (1e-4).
  bool IsDefault(const TVarCoordinates& aCoordinates);
  // Values towards an end that coincides with the default become 0.
  void NeutralizeTuple(TVarTuple& aTuple) const;
  // Fills the location with the layer's place: its name (a master's) and one
  // design value per axis in use (a master's coordinate, else its tuple
  // value converted without extrapolation).
  void SetLocation(TDSLocation& aLocation, const TBaseLayer& aBaseLayer) const;

  // "wght 400 wdth 87.5": each tag with its value (at most two decimals).
  std::string DisplayName(const TVarCoordinates& aCoordinates) const;
  // The display name of the tuple's design values (extrapolated).
  std::string DisplayName(const TVarTuple& aTuple) const;
  // A master's name, or the display name of another layer's tuple.
  std::string DisplayName(const TBaseLayer& aLayer) const;
  void AddToName(TNameList& aNameTable);
  // Offers the name to every axis; true when any took it.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);

  bool HasAxisValueMaps() const;
  void Optimize();
  // The ordering values are exactly 0 ... Count - 1 in some order.
  bool HasValidOrdering() const;
  // Renumbers the ordering in list order when it is not valid.
  void FixOrder();
  void ClearSelection();
  // aToList: the list gets the item indexes of the selected axes; else the
  // axes at the list's indexes become the selection (EListError for an
  // index outside the list, before anything changes).
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  TCombinedAxisProperties CalcCombinedProperties() const;

  // Version 3, the count, then every axis record.
  void SaveToProjectStream(TStream& aStream) const;
  // Appends the stored axes. Raises EReadException on a damaged record, a
  // count beyond the bytes or a version above 3; nothing is added then.
  void LoadFromProjectStream(TStream& aStream);

private:
  template <class F>
  void FillCoordinates(TVarCoordinates& aCoordinates, F aValueOf) const;

  std::vector<std::unique_ptr<TVariationAxis>> fItems;
};

class TVariationAxesRef {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVariationAxis* Items(int aIndex) const;
  void Add(TVariationAxis* aAxis) { fItems.push_back(aAxis); }
  void Clear() { fItems.clear(); }
  // Ascending by ordering, ties by location index.
  void SortByOrder();

private:
  std::vector<TVariationAxis*> fItems;
};

}  // namespace vc
