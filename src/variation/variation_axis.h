#pragma once
// One axis of a font's design space (TVariationAxis): its tag, names, user
// range, flags and the value map that bends user values into design values,
// with the exact arithmetic between the three coordinate systems:
// - user values: what a user types and sees (weight 100 to 900); the axis
//   stores its range in them;
// - design values: user values passed through the value map; without a map
//   they equal the user values;
// - normalised values: -1 at the design minimum, 0 at the design default,
//   +1 at the design maximum, linear in between.
//
// The value map keeps user-to-design pairs. One read from an `avar` segment
// map has its design side in user units: each normalised pair becomes a pair
// of user values by the axis range alone.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TNameList;
class TAxisValue;

struct TAxisValueMap {
  double fromCoordinate = 0;  // user value
  double toCoordinate = 0;    // design value
  friend bool operator==(const TAxisValueMap&, const TAxisValueMap&) = default;
};

// A plain list of map entries, copied by value. The look-ups expect the
// entries in ascending order; only FixOrder and Optimize sort.
class TAxisValueMaps {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  const TAxisValueMap& Items(int aIndex) const;
  const std::vector<TAxisValueMap>& All() const { return fItems; }
  void Clear() { fItems.clear(); }
  void Delete(int aIndex);

  void AddMap(double aInput, double aOutput) { fItems.push_back({aInput, aOutput}); }
  void Assign(const TAxisValueMaps& aSource) { fItems = aSource.fItems; }

  // User to design: linear between the entries around the value and
  // extrapolated along the first or last segment; the value itself with
  // fewer than two entries.
  double FromTo(double aValue) const;
  // Design to user, the same walk on the design side.
  double ToFrom(double aValue) const;
  // Ascending by user value, ties by design value.
  void FixOrder();
  // Some entry's two values differ by more than 1e-4.
  bool NonLinear() const;
  // FixOrder and RemoveDuplicates; a linear map is cleared.
  void Optimize();
  // Drops each entry equal (within 1e-7) to the one before it.
  void RemoveDuplicates();
  // Clears a map of fewer than 4 entries.
  void ClearIfTrivial();

  // A 32-bit count, then per entry two 8-byte reals.
  void SaveToProjectStream(TStream& aStream) const;
  // Appends the stored entries. Raises EReadException on a short record, a
  // count the bytes cannot hold or a non-finite value; nothing is appended
  // then.
  void LoadFromProjectStream(TStream& aStream);

private:
  double Walk(double aValue, bool aForward) const;
  std::vector<TAxisValueMap> fItems;
};

class TVariationAxis : public TObjectEx {
public:
  // The project record version SaveToProjectStream writes (the list writes
  // it once for all axes).
  static constexpr int32_t kProjectVersion = 3;

  TVariationAxis() = default;
  TVariationAxis(const TVariationAxis&) = delete;
  TVariationAxis& operator=(const TVariationAxis&) = delete;

  // Copies everything but the internal name, the selection and the
  // deletion mark.
  void Assign(const TVariationAxis& aSource);
  // Sets the tag; the default name becomes the registered name of the tag,
  // else the tag as four-character text.
  void InitByTag(const TTag& aTag);
  void AddMap(double aInput, double aOutput) { AxisValueMaps.AddMap(aInput, aOutput); }
  // At least 3 entries, one of them at the default user value (1e-4).
  bool HasAxisValueMaps() const;

  double UserToDesignSpace(double aValue) const { return AxisValueMaps.FromTo(aValue); }
  double DesignSpaceToUser(double aValue) const { return AxisValueMaps.ToFrom(aValue); }
  // Not clamped: values outside the range give values beyond +-1. A range
  // collapsed to one value gives 0.
  double DesignSpaceToNormalized(double aValue) const;
  // Clamped to -1 ... 1 unless aAllowExtrapolation.
  double NormalizedToDesignSpace(double aValue, bool aAllowExtrapolation) const;
  double UserToNormalized(double aValue) const { return DesignSpaceToNormalized(UserToDesignSpace(aValue)); }
  double NormalizedToUser(double aValue) const { return DesignSpaceToUser(NormalizedToDesignSpace(aValue, false)); }
  double NormalizedToUserRounded(double aValue) const { return RoundUserValue(NormalizedToUser(aValue)); }
  // A normalised value to user units by the user range alone (no map),
  // rounded with RoundUserValue.
  double NormalizedToUserLinear(double aValue) const;
  // The value with the fewest decimals that stays within the axis's
  // resolution, (max - min) / 32768.
  double RoundUserValue(double aValue) const;
  // The design value of a location's axis value (any unit, with its
  // position specifier), extrapolation allowed.
  double AxisValueToDesignSpace(const TAxisValue& aAxisValue) const;
  // True for an axis not in use, else min <= value <= max.
  bool InRange(double aValue) const;
  // Restricts the map to a sub-range (user values). False, map untouched,
  // when the three values are equal within 1e-4 (the axis is pinned).
  bool SubSet(double aMin, double aDef, double aMax);

  // One `avar` segment map. An invalid one leaves the axis without a map.
  // Raises EReadException when the stream ends inside it.
  void LoadValueMapsFromStream(TStream& StreamData);
  void SaveValueMapsToStream(TStream& aStream) const;
  // The project record; aVersion is the list's record version (1 ... 3).
  // Raises EReadException on a short or damaged record (non-finite range or
  // map values, an ordering beyond 16 bits); the axis is unchanged then.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;

  // Stores the text for aLanguageID when aNameID is this axis's name ID.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);
  // Enters the names into the name table; the ID becomes axisNameID.
  void AddToName(TNameList& aNameTable);
  void MarkForDeletion() { fMarkedForDeletion = true; }

  int ItemIndex() const { return fItemIndex; }
  int LocationIndex() const { return fLocationIndex; }
  // Bit 0: hidden.
  uint16_t Flags() const { return axisHidden ? 1 : 0; }
  const std::string& InternalName() const { return fInternalName; }
  void SetInternalName(const std::string& aName) { fInternalName = aName; }
  double DesignSpaceMin() const { return UserToDesignSpace(minValue); }
  double DesignSpaceDef() const { return UserToDesignSpace(defaultValue); }
  double DesignSpaceMax() const { return UserToDesignSpace(maxValue); }
  double GetDesignSpaceMin() const { return DesignSpaceMin(); }
  double GetDesignSpaceDef() const { return DesignSpaceDef(); }
  double GetDesignSpaceMax() const { return DesignSpaceMax(); }
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  // "from to | from to ...", numbers in the user's format. Writing a text
  // that does not parse leaves the map unchanged.
  std::string GetMappingsString() const;
  void SetMappingsString(const std::string& aText);

  // Index of the entry at the default user value; -1 for maps of 2 entries
  // or fewer and when there is none.
  int DefaultMapIndex() const;

  int fItemIndex = 0;
  int fLocationIndex = 0;
  std::string fInternalName;
  bool fSelected = false;
  bool fMarkedForDeletion = false;
  TTag AxisTag;
  uint16_t axisNameID = 0;
  TSingleNameList Names;
  uint16_t axisOrdering = 0;
  bool axisUsed = true;
  double minValue = 0;
  double defaultValue = 0;
  double maxValue = 0;
  bool axisHidden = false;
  bool axisDiscrete = false;
  TAxisValueMaps AxisValueMaps;
};

}  // namespace vc
