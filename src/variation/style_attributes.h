#pragma once
// The style attributes of a font: the axis value records that name positions
// or ranges on the design axes ("Bold" at weight 700, a width range, a
// combination of several axes) and the elided fallback name. The design-axis
// records themselves are the font's axes. TAxisCombinations holds the
// axis/value pairs of one record (TStatAxisValue); TStatAxisValues is the
// owned list of records; TStyleAttributes owns that list and the fallback
// name. The pairs refer to the font's axes, which must outlive the lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TIntegerList;
class TNameList;
class TStream;
class TVariationAxes;
class TVariationAxis;

class TAxisItem : public TObjectEx {
public:
  TAxisItem(TVariationAxis* aAxis, double aValue) : axis(aAxis), value(aValue) {}
  bool Selected = false;
  TVariationAxis* axis = nullptr;  // not owned
  double value = 0;
};

class TAxisCombinations : public TObjectEx {
public:
  explicit TAxisCombinations(TVariationAxes& aVariationAxes) : fVariationAxes(aVariationAxes) {}
  TAxisCombinations(const TAxisCombinations&) = delete;
  TAxisCombinations& operator=(const TAxisCombinations&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TAxisItem& Items(int aIndex) const;
  TAxisItem* AddAxisValue(TVariationAxis* aAxis, double aValue);
  // Frees the pair at aIndex; EListError outside the list.
  void Delete(int aIndex);
  // Sets the value of the pair of the axis's tag, else appends a pair.
  void ForceAxisValue(TVariationAxis* aAxis, double aValue);
  // The first pair whose axis has this tag; null when none.
  TAxisItem* FindByTag(const TTag& aTag) const;
  // Some pair refers to this very axis.
  bool IncludesAxis(const TVariationAxis* aAxis) const;
  // Copies every pair, bound to the axis of this list's axes at the source
  // axis's item index (EListError when there is none; nothing changes then).
  void Assign(const TAxisCombinations& aSource);
  void Clear() { fItems.clear(); }
  void ClearSelection();
  // As TStatAxisValues::SyncSelection, for the pairs.
  void SyncSelection(TIntegerList& aSelection, bool aToList);

  // An int32 count, then per pair the axis's item index and the value.
  void SaveToProjectStream(TStream& aStream) const;
  // Replaces the pairs. Raises EReadException on a short stream, a count
  // beyond the bytes or an axis index outside the axes; nothing changes then.
  void LoadFromProjectStream(TStream& aStream);

private:
  TVariationAxes& fVariationAxes;
  std::vector<std::unique_ptr<TAxisItem>> fItems;
};

class TStatAxisValue : public TObjectEx {
public:
  explicit TStatAxisValue(TVariationAxes& aVariationAxes) : axisCombinations(aVariationAxes) {}
  TStatAxisValue(const TStatAxisValue&) = delete;
  TStatAxisValue& operator=(const TStatAxisValue&) = delete;

  // Copies the flags, format, names, range, linked value and pairs;
  // valueNameID, ItemIndex and Selected stay.
  void Assign(const TStatAxisValue& aSource);
  TAxisItem* AddAxisValue(TVariationAxis* aAxis, double aValue) { return axisCombinations.AddAxisValue(aAxis, aValue); }
  // Some pair's axis has this item index.
  bool ContainsAxis(int aIndex) const;
  bool ContainsAxisMarkedForDeletion() const;
  // A record of one pair holds aValue: its value (formats 1 and 3, 1e-7) or
  // its range (format 2; open ends hold everything beyond). Other formats
  // and records of several pairs hold nothing.
  bool InRange(double aValue) const;
  // Restricts the record to the box between the design coordinates (one
  // per used axis, at the axis's location index); a range is narrowed to
  // the box. False when the record lies outside the box and is to go.
  bool SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);
  // Stores the text for aLanguageID when aNameID is valueNameID.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);

  // Bit 0: older sibling font; bit 1: elidable.
  uint16_t Flags() const { return uint16_t((OlderSiblingFont ? 1 : 0) | (Elidable ? 2 : 0)); }
  void SetFlags(uint16_t aFlags) {
    OlderSiblingFont = (aFlags & 1) != 0;
    Elidable = (aFlags & 2) != 0;
  }
  // "Value", "Range", "Linked", "Multiple" or "Unknown".
  std::string FormatToString() const;
  // "Older sibling & Elided", "Older sibling", "Elided" or "".
  std::string FlagsToString() const;
  // Display texts in the user's number format: the linked value of a
  // format-3 record (else empty); each pair as "tag value", a format-2
  // record's range after them as "[min - max]" ("-INF", "INF" for open ends).
  std::string LinkedToString() const;
  std::string ValuesToString() const;

  // The record; aVersion < 2 reads the names in the older name-list form.
  void SaveToProjectStream(TStream& aStream) const;
  // Raises EReadException on a short or damaged record; unchanged then.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);

  int32_t ItemIndex = 0;
  bool OlderSiblingFont = false;
  bool Elidable = false;
  bool Selected = false;
  uint16_t format = 0;
  uint16_t valueNameID = 0;  // not streamed
  TSingleNameList ValueNames;
  TFixedRec rangeMinValue;  // 0x80000000: no lower limit
  TFixedRec rangeMaxValue;  // 0x7FFFFFFF: no upper limit
  double linkedValue = 0;
  TAxisCombinations axisCombinations;
};

class TStatAxisValues : public TObjectEx {
public:
  explicit TStatAxisValues(TVariationAxes& aVariationAxes) : fVariationAxes(aVariationAxes) {}
  TStatAxisValues(const TStatAxisValues&) = delete;
  TStatAxisValues& operator=(const TStatAxisValues&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TStatAxisValue& Items(int aIndex) const;
  TVariationAxes& VariationAxes() const { return fVariationAxes; }
  TStatAxisValue* AddStatAxisValue();
  // Raises EListError outside 0 ... Count.
  TStatAxisValue* InsertStatAxisValue(int aIndex);
  // Frees the record at aIndex; EListError outside the list.
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }
  void Assign(const TStatAxisValues& aSource);
  void RebuildIds();

  // Among the records of exactly one pair on aAxis, the one whose value is
  // nearest to aValue (the earlier at equal distance); null when none.
  TStatAxisValue* GetBestValue(const TVariationAxis* aAxis, double aValue) const;
  void ClearSelection();
  // aToList: aSelection gets the positions of the selected records; else
  // the records at the listed positions become the selection (EListError
  // for a position outside the list, before anything changes).
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  // The selected records' values combined, for the property view.
  TCombinedAxisValueProperties CalcCombinedProperties() const;
  // Removes every record with a pair on the axis of this item index.
  void DeleteVariationAxis(int aIndex);
  // Removes every record whose SubSet answers false.
  void SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);

  // An int32 count, then the records.
  void SaveToProjectStream(TStream& aStream) const;
  // Replaces the records. Raises EReadException on a damaged stream;
  // nothing changes then.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  // The records on axes marked for deletion, each with its position.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Inserts the stored records back at their positions. Raises
  // EReadException on a damaged stream or a position beyond the list;
  // nothing changes then.
  void LoadFromUndoStreamAxis(TStream& aStream);

private:
  TVariationAxes& fVariationAxes;
  std::vector<std::unique_ptr<TStatAxisValue>> fItems;
};

class TStyleAttributes : public TObjectEx {
public:
  // The version SaveToProjectStream writes and the newest one read.
  static constexpr int32_t kProjectVersion = 2;

  explicit TStyleAttributes(TVariationAxes& aVariationAxes) : StatAxisValues(aVariationAxes) {}
  TStyleAttributes(const TStyleAttributes&) = delete;
  TStyleAttributes& operator=(const TStyleAttributes&) = delete;

  // Copies the records and the elided fallback names (not the id).
  void Assign(const TStyleAttributes& aSource);
  // Removes the records; the fallback names and id stay.
  void Clear() { StatAxisValues.Clear(); }
  // Registers the fallback names ("Regular" when they have no default text)
  // and every record's names, reusing ids of equal texts.
  void AddToName(TNameList& aNameTable);
  // The fallback names take the text when aNameID is their id; every record
  // is offered it too. True when any took it.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);

  void SaveToProjectStream(TStream& aStream) const;
  // Raises EReadException on a version above 2 or a damaged stream;
  // nothing changes then.
  void LoadFromProjectStream(TStream& aStream);

  TStatAxisValues StatAxisValues;
  int32_t ElidedFallbackNameID = -1;
  TSingleNameList ElidedFallbackNames;
};

// The axis tags in the order of a STAT table's design-axis records, filled
// while the table is read to resolve the axis indexes of its value records.
using TDesignAxes = std::vector<TTag>;

}  // namespace vc
