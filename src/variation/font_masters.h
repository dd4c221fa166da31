#pragma once
// The font's owning list of masters (TFontMasters). The font container owns
// one and hands it the font's axis list. The list keeps the default master,
// finds masters by location, name, identifier or layer, creates masters
// where importers, editing commands and subsetting need them, switches
// masters between primary and intermediate, keeps names unique, and writes
// the masters into the project stream and their locations into undo streams.
//
// Metric values of a location that no primary master holds come from two
// cached metric interpolators over the enabled primary masters
// (GetMetricsInterpolator, GetMetricsExInterpolator), made and prepared
// together on first need. Every change of the list's structure drops them;
// edits of a master's location or metric values leave that to the caller
// (InvalidateInstance). Interpolating without a default master raises
// FontException before the list changes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "variation/font_master.h"

namespace vc {

class TVariationAxes;
class TMetricsInstance;
class TFontMetricsInterpolator;
class TFontMetricsExInterpolator;
class TIntegerList;

class TFontMasters : public TObjectEx {
public:
  // The record version SaveToProjectStream writes and the newest one read.
  static constexpr int32_t kProjectVersion = 5;

  explicit TFontMasters(TVariationAxes* aVariationAxes);
  TFontMasters(const TFontMasters&) = delete;
  TFontMasters& operator=(const TFontMasters&) = delete;
  ~TFontMasters() override;

  TVariationAxes& VariationAxes() const { return *fVariationAxes; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TFontMaster& Items(int aIndex) const;
  TFontMaster& operator[](int aIndex) const { return Items(aIndex); }
  int IndexOf(const TBaseLayer* aLayer) const;

  TFontMaster* DefaultMaster() const { return fDefaultMaster; }
  // ForcePrimary, store, drop the cached interpolators.
  void SetDefaultMaster(TFontMaster* aMaster);

  // Frees every master; no default remains.
  void ClearFull();
  // Copies the source's masters; the default is the master named like the
  // source's default (none when there is no such name).
  void Assign(const TFontMasters& aSource);
  void RebuildIds();

  // A new primary master at aTuple (coordinates follow, extrapolation
  // allowed) inserted at aIndex, with generated metrics when
  // aGenerateMetrics. The name stays empty.
  TFontMaster* InsertMasterAt(int aIndex, const TVarTuple& aTuple, bool aGenerateMetrics);
  TFontMaster* AddMasterAt(const TVarTuple& aTuple, bool aGenerateMetrics);
  // Always adds a new default master at the default location, selected.
  TFontMaster* AddDefault();
  // A master at aTuple (or the default's) with the default's metric values.
  // Raise FontException when there is no default master.
  TFontMaster* AddMaster(const TVarTuple& aTuple);
  TFontMaster* AddMaster();
  // A master at the default's tuple inserted at aIndex, metrics left to the
  // caller. Raises FontException without a default master.
  TFontMaster* InsertMaster(int aIndex);
  // The master at aTuple (neutralised in place first when aNeutralize);
  // created with generated metrics when missing, primary on an axis, else
  // intermediate.
  TFontMaster* ForceMaster(TVarTuple& aTuple, bool aNeutralize);
  // FindByLocation, else a new master from the default (its location and
  // metric values), moved to the location's values on the axes in use and
  // named after the location. Raises FontException without a default.
  TFontMaster* ForceByLocation(const TDSLocation& aLocation, bool aSameName);
  // Always the new master ForceByLocation makes when it finds none.
  TFontMaster* AddByLocation(const TDSLocation& aLocation);

  // Detached masters: made for a location (as AddByLocation makes them)
  // but kept outside the list until AdoptMaster takes them in. A compile
  // running beside the shown font records such a master instead of adding
  // one; value and anchor layers of the font may point at it meanwhile.
  // The list keeps them until it is freed, so those pointers never
  // dangle; asking again for the same location and name answers the same
  // detached master. Safe to call from a worker thread (the list itself
  // is only read). Raises FontException without a default master.
  TFontMaster* DetachedByLocation(const TDSLocation& aLocation);
  bool IsDetached(const TFontMaster* aMaster) const;
  // Moves a detached master to the end of the list, with the default
  // master's metric values as they are now; true when it was detached,
  // false when it is in the list already. Raises FontException for a
  // master that is neither.
  bool AdoptMaster(TFontMaster* aMaster);
  // Masters at every combination of the per-axis values of the three
  // coordinates and of the masters; then every master becomes primary.
  void ForceIntersections(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesDef,
                          const TVarCoordinates& aCoordinatesMax);

  // An intermediate master gets its interpolated values and becomes primary.
  void ForcePrimary(TFontMaster* aFontMaster);
  void ForceIntermediate(TFontMaster* aFontMaster);
  // A primary master's values are replaced by those interpolated from the
  // other primary masters; on failure it stays as it was.
  void Reinterpolate(TFontMaster* aFontMaster);

  // Frees the master at aIndex. When it was the default, the first
  // remaining master becomes the default (through SetDefaultMaster); the
  // last master cannot go while it is the default (FontException, nothing
  // removed).
  void DeleteMaster(int aIndex);
  void DeleteNonDefault();

  bool FindByTuple(const TVarTuple& aTuple, TFontMaster*& aFontMaster) const;
  bool FindByCoordinates(const TVarCoordinates& aCoordinates, TFontMaster*& aFontMaster) const;
  bool FindByName(const std::string& aName, TFontMaster*& aFontMaster) const;
  bool FindByID(const std::string& aID, TFontMaster*& aFontMaster) const;
  bool FindByLayer(const TBaseLayer* aLayer, TFontMaster*& aFontMaster) const;
  // Among the masters at the location, the first named like it; else the
  // first of them unless aSameName; null when none.
  TFontMaster* FindByLocation(const TDSLocation& aLocation, bool aSameName) const;
  // The first master at the location, named like it, that aTaken does not
  // hold; null when none.
  TFontMaster* FindByLocationExcept(const TDSLocation& aLocation, const std::set<const TFontMaster*>& aTaken) const;
  // The master after (before) aLayer, cyclic; the first master when aLayer
  // is none of them. Raise EListError on an empty list.
  TFontMaster* FindNextLayer(const TBaseLayer* aLayer) const;
  TFontMaster* FindPreviousLayer(const TBaseLayer* aLayer) const;
  TFontMaster* SingleSelected() const;

  // Every master's coordinate and tuple value of an axis: inserted (0.0;
  // appended for a negative index), deleted or moved.
  void AddVariationAxis(int aIndex);
  void DeleteVariationAxis(int aIndex);
  void MoveVariationAxis(int aIndexFrom, int aIndexTo);

  // The name; then, while another master has it, "aName (n)" for n = 1, 2 ...
  void ForceUniqueName(TFontMaster* aFontMaster, const std::string& aName);
  // Later masters named like an earlier one become "name (1)", "name (2)" ...
  void ForceUniqueNames();
  void ForceColors();
  void ClearSelection();
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  // Stable, by the coordinates (rounded to 1e-5 steps).
  void SortByTags();

  // The metric values of any layer: a primary master's own objects, else
  // interpolated ones. The caller frees the result.
  std::unique_ptr<TMetricsInstance> MetricsNeeded(const TBaseLayer* aLayer);
  // Fills both objects with the values interpolated at their own
  // locations (extrapolating beyond the masters).
  void GenerateMetrics(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsEx);
  // Some primary master's font-wide values differ from what the others
  // predict at its location.
  bool HasVariableMetrics();
  // Builds the cached interpolators when either is missing.
  void ForceInterpolators();
  TFontMetricsInterpolator* GetMetricsInterpolator();
  TFontMetricsExInterpolator* GetMetricsExInterpolator();
  // Drops both cached interpolators.
  void InvalidateInstance();
  void NormalizeCaret();
  TCombinedMasterProperties CalcCombinedProperties();

  // Version 5, the count, then every master record.
  void SaveToProjectStream(TStream& aStream) const;
  // Appends the stored masters; the default is the last one whose record
  // says so. When the list then has no default, the first primary master
  // (else the first master) becomes it and is made primary. Raises
  // EReadException on a damaged record, a count beyond the bytes or a
  // version above 5; the list is unchanged then.
  void LoadFromProjectStream(TStream& aStream);
  // Every master's tuple (a 32-bit count and 8-byte reals).
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Reads one tuple per master and recomputes its coordinates (no
  // extrapolation). Raises EReadException on a damaged stream or a tuple
  // that does not fit the axes; the masters are unchanged then.
  void LoadFromUndoStreamAxis(TStream& aStream);

private:
  friend class TFontMaster;
  TFontMaster* RequireDefault(const char* aOperation) const;
  std::unique_ptr<TFontMaster> NewMaster();
  // The coordinates of aLocation on the axes in use, the rest the default's.
  TVarCoordinates LocationCoordinates(const TDSLocation& aLocation) const;

  TVariationAxes* fVariationAxes = nullptr;
  std::vector<std::unique_ptr<TFontMaster>> fItems;
  TFontMaster* fDefaultMaster = nullptr;
  std::unique_ptr<TFontMetricsInterpolator> fInterpolator;
  std::unique_ptr<TFontMetricsExInterpolator> fInterpolatorEx;
  mutable std::mutex fDetachedLock;
  std::vector<std::unique_ptr<TFontMaster>> fDetached;
};

}  // namespace vc
