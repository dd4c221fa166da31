/*
 * Keeps named axis values (single values, ranges, linked values and multi-axis combinations) with
 * their fallback names, and handles their editing, subsetting and storage. A TStyleAttributes
 * holds a list of records, each with its own list of axis/value pairs. Pairs point at axes of a
 * shared axis list, but streams and copies go through the axis index, so the axes must be in place
 * before anything is loaded or assigned. Loaders read into temporaries and replace the current
 * content once reading has succeeded. AddToName hands out the name IDs by which ProcessNaming
 * later recognises its strings.
 */
#include "variation/style_attributes.h"

#include <cmath>

#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_format.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

constexpr double kTolerance = 1e-7;
// The two extreme raw 32-bit values of a range limit mean unbounded. They are compared as
// integers, before any conversion to a number.
constexpr int32_t kNoLowerLimit = INT32_MIN;
constexpr int32_t kNoUpperLimit = INT32_MAX;
// Two flags, format, empty names, range, linked value and an empty pair list.
constexpr int64_t kSmallestRecord = 1 + 1 + 2 + 4 + 4 + 4 + 8 + 4;

[[noreturn]] void RaiseIndex(int aIndex) {
  throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
}

// Strict comparisons that treat values up to the tolerance apart as equal, so a value on a limit
// is neither greater nor less despite rounding.
bool Greater(double a, double b) { return a - b > kTolerance; }
bool Less(double a, double b) { return b - a > kTolerance; }

// With aToList the Selected flags are written to aSelection as positions, otherwise the positions
// are applied to the flags.
template <class List>
void SyncListSelection(List& aList, TIntegerList& aSelection, bool aToList) {
  if (aToList) {
    aSelection.Clear();
    for (int i = 0; i < aList.Count(); ++i)
      if (aList.Items(i).Selected) aSelection.Add(i);
    return;
  }
  // Called for its range check alone: a bad position throws here, before any existing selection
  // has been cleared.
  for (int32_t position : aSelection.Items()) aList.Items(position);
  aList.ClearSelection();
  for (int32_t position : aSelection.Items()) aList.Items(position).Selected = true;
}

std::string LimitToString(const TFixedRec& aLimit) {
  if (aLimit.AsInt32() == kNoLowerLimit) return "-INF";
  if (aLimit.AsInt32() == kNoUpperLimit) return "INF";
  return FloatToDisplayStr(aLimit.GetValue(), true);
}

}  // namespace

// ---- TAxisCombinations

TAxisItem& TAxisCombinations::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// The returned pointer survives later additions, because the vector holds owning pointers and not
// the items themselves. It ends with the item's deletion.
TAxisItem* TAxisCombinations::AddAxisValue(TVariationAxis* aAxis, double aValue) {
  fItems.push_back(std::make_unique<TAxisItem>(aAxis, aValue));
  return fItems.back().get();
}

void TAxisCombinations::Delete(int aIndex) {
  // Range check only; it throws before erase could receive an invalid iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Looks the axis up by tag, so an existing pair gets the new value but keeps its own axis pointer,
// even if aAxis is another object with the same tag.
void TAxisCombinations::ForceAxisValue(TVariationAxis* aAxis, double aValue) {
  if (TAxisItem* item = FindByTag(aAxis->AxisTag))
    item->value = aValue;
  else
    AddAxisValue(aAxis, aValue);
}

TAxisItem* TAxisCombinations::FindByTag(const TTag& aTag) const {
  for (const auto& item : fItems)
    if (SameTag(item->axis->AxisTag, aTag)) return item.get();
  return nullptr;
}

// Compares axis objects, unlike FindByTag: an equal tag on another axis does not count.
bool TAxisCombinations::IncludesAxis(const TVariationAxis* aAxis) const {
  for (const auto& item : fItems)
    if (item->axis == aAxis) return true;
  return false;
}

void TAxisCombinations::Assign(const TAxisCombinations& aSource) {
  if (&aSource == this) return;
  std::vector<std::unique_ptr<TAxisItem>> copy;
  // Each axis is looked up by index in this object's own axis list, so a copy from another font's
  // list does not point into that font. An index missing here has to fail before fItems is
  // replaced. Selection is not copied.
  for (const auto& item : aSource.fItems)
    copy.push_back(std::make_unique<TAxisItem>(&fVariationAxes.Items(item->axis->ItemIndex()), item->value));
  fItems = std::move(copy);
}

void TAxisCombinations::ClearSelection() {
  for (const auto& item : fItems) item->Selected = false;
}

void TAxisCombinations::SyncSelection(TIntegerList& aSelection, bool aToList) {
  SyncListSelection(*this, aSelection, aToList);
}

void TAxisCombinations::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) {
    WriteInteger(aStream, item->axis->ItemIndex());
    WriteDouble(aStream, item->value);
  }
}

void TAxisCombinations::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid pair count %d", {int64_t{count}}));
  // A pair takes 12 bytes, 4 for the axis index and 8 for the value, so a count of 3 needs 36 more
  // bytes. Checking first stops a corrupt count before the loop begins.
  aStream.CheckRemaining(int64_t{count} * 12);
  std::vector<std::unique_ptr<TAxisItem>> read;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t axis = ReadInteger(aStream);
    const double value = ReadDouble(aStream);
    if (axis < 0 || axis >= fVariationAxes.Count())
      throw EReadException(Format("Axis index %d outside the axes", {int64_t{axis}}));
    read.push_back(std::make_unique<TAxisItem>(&fVariationAxes.Items(axis), value));
  }
  fItems = std::move(read);
}

// ---- TStatAxisValue

void TStatAxisValue::Assign(const TStatAxisValue& aSource) {
  if (&aSource == this) return;
  // Copied first, since mapping the axes can fail and the other fields are then still unchanged.
  // ItemIndex, valueNameID and Selected stay as they are in the target.
  axisCombinations.Assign(aSource.axisCombinations);
  OlderSiblingFont = aSource.OlderSiblingFont;
  Elidable = aSource.Elidable;
  format = aSource.format;
  ValueNames.Assign(aSource.ValueNames);
  rangeMinValue = aSource.rangeMinValue;
  rangeMaxValue = aSource.rangeMaxValue;
  linkedValue = aSource.linkedValue;
}

bool TStatAxisValue::ContainsAxis(int aIndex) const {
  for (int i = 0; i < axisCombinations.Count(); ++i)
    if (axisCombinations.Items(i).axis->ItemIndex() == aIndex) return true;
  return false;
}

bool TStatAxisValue::ContainsAxisMarkedForDeletion() const {
  for (int i = 0; i < axisCombinations.Count(); ++i)
    if (axisCombinations.Items(i).axis->MarkedForDeletion()) return true;
  return false;
}

// Answers for records with exactly one axis. Formats 1 and 3 need the value itself within the
// tolerance; format 2 includes both ends, so a range of 350 to 450 contains 450. Other formats
// yield false.
bool TStatAxisValue::InRange(double aValue) const {
  if (axisCombinations.Count() != 1) return false;
  const double value = axisCombinations.Items(0).value;
  switch (format) {
    case 1:
    case 3:
      return std::fabs(value - aValue) <= kTolerance;
    case 2: {
      const bool noLower = rangeMinValue.AsInt32() == kNoLowerLimit;
      const bool noUpper = rangeMaxValue.AsInt32() == kNoUpperLimit;
      // An unbounded side is left out of the comparison; with both sides unbounded any value
      // matches.
      if (noLower) return noUpper || aValue <= rangeMaxValue.GetValue();
      if (noUpper) return aValue >= rangeMinValue.GetValue();
      return rangeMinValue.GetValue() <= aValue && aValue <= rangeMaxValue.GetValue();
    }
    default:
      return false;
  }
}

// Returns false when the record falls outside the new limits and should be dropped. A format 2
// record is also clipped in place, and may already be changed when the result is false, so callers
// should discard it then.
bool TStatAxisValue::SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax) {
  if (axisCombinations.Count() == 1) {
    const TAxisItem& item = axisCombinations.Items(0);
    // An axis not in use has no limits to test against.
    if (!item.axis->axisUsed) return true;
    // Coordinates are addressed by location index, which is not the ItemIndex used in streams.
    const double lo = aCoordinatesMin.Get(item.axis->LocationIndex());
    const double hi = aCoordinatesMax.Get(item.axis->LocationIndex());
    if (format == 1 || format == 3) return !Greater(item.value, hi) && !Less(item.value, lo);
    if (format != 2) return true;
    // Clips the lower end. With limits 400 to 700 a range of 300 to 500 becomes 400 to 500 and
    // stays, while 100 to 200 gets the minimum 400 and is rejected below because its maximum 200
    // is under 400. An unbounded end is left unbounded.
    if (rangeMinValue.AsInt32() != kNoLowerLimit) {
      if (Greater(lo, rangeMinValue.GetValue())) rangeMinValue.SetValue(lo);
      if (Greater(rangeMinValue.GetValue(), hi)) return false;
    }
    // Without an upper limit the range reaches past lo, and its lower end was already tested
    // against hi.
    if (rangeMaxValue.AsInt32() == kNoUpperLimit) return true;
    if (Less(hi, rangeMaxValue.GetValue())) rangeMaxValue.SetValue(hi);
    return !Less(rangeMaxValue.GetValue(), lo);
  }
  // A combination survives only if each of its used axes lies within the limits; one value outside
  // drops the whole record.
  if (axisCombinations.Count() > 1 && format == 4) {
    for (int i = 0; i < axisCombinations.Count(); ++i) {
      const TAxisItem& item = axisCombinations.Items(i);
      if (!item.axis->axisUsed) continue;
      const int at = item.axis->LocationIndex();
      if (Greater(item.value, aCoordinatesMax.Get(at)) || Less(item.value, aCoordinatesMin.Get(at))) return false;
    }
  }
  return true;
}

bool TStatAxisValue::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  if (aNameID != valueNameID) return false;
  ValueNames.ForceName(aLanguageID, aNameString);
  return true;
}

std::string TStatAxisValue::FormatToString() const {
  switch (format) {
    case 1: return "Value";
    case 2: return "Range";
    case 3: return "Linked";
    case 4: return "Multiple";
    default: return "Unknown";
  }
}

std::string TStatAxisValue::FlagsToString() const {
  if (OlderSiblingFont && Elidable) return "Older sibling & Elided";
  if (OlderSiblingFont) return "Older sibling";
  if (Elidable) return "Elided";
  return "";
}

std::string TStatAxisValue::LinkedToString() const {
  return format == 3 ? FloatToDisplayStr(linkedValue, true) : std::string();
}

std::string TStatAxisValue::ValuesToString() const {
  std::string text;
  for (int i = 0; i < axisCombinations.Count(); ++i) {
    const TAxisItem& item = axisCombinations.Items(i);
    // The space after each pair separates it from the next pair or the range; the last one is
    // trimmed at the end.
    text += TagToString(item.axis->AxisTag) + " " + FloatToDisplayStr(item.value, true) + " ";
  }
  if (format == 2) text += "[" + LimitToString(rangeMinValue) + " - " + LimitToString(rangeMaxValue) + "]";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The order and widths are the stored format. LoadFromProjectStream must read the same sequence,
// and kSmallestRecord must match its shortest form. Limits are written as raw integers, which
// keeps the unbounded markers exact.
void TStatAxisValue::SaveToProjectStream(TStream& aStream) const {
  WriteBoolean(aStream, OlderSiblingFont);
  WriteBoolean(aStream, Elidable);
  WriteUInt16BE(aStream, format);
  ValueNames.SaveToStream(aStream);
  WriteInt32BE(aStream, rangeMinValue.AsInt32());
  WriteInt32BE(aStream, rangeMaxValue.AsInt32());
  WriteDouble(aStream, linkedValue);
  axisCombinations.SaveToProjectStream(aStream);
}

void TStatAxisValue::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  const bool olderSibling = ReadBoolean(aStream);
  const bool elidable = ReadBoolean(aStream);
  const uint16_t readFormat = ReadUInt16BE(aStream);
  TSingleNameList names;
  names.LoadFromStream(aStream, aVersion < 2);
  const TFixedRec lo = TFixedRec::FromInt32(ReadInt32BE(aStream));
  const TFixedRec hi = TFixedRec::FromInt32(ReadInt32BE(aStream));
  const double linked = ReadDouble(aStream);
  // The last read, and it replaces the pairs only when all are valid. The fields are assigned
  // after it, so a truncated stream leaves the record as it was.
  axisCombinations.LoadFromProjectStream(aStream);
  OlderSiblingFont = olderSibling;
  Elidable = elidable;
  format = readFormat;
  ValueNames.Assign(names);
  rangeMinValue = lo;
  rangeMaxValue = hi;
  linkedValue = linked;
}

// ---- TStatAxisValues

TStatAxisValue& TStatAxisValues::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TStatAxisValue* TStatAxisValues::AddStatAxisValue() { return InsertStatAxisValue(Count()); }

TStatAxisValue* TStatAxisValues::InsertStatAxisValue(int aIndex) {
  // Unlike Items, an index equal to Count is allowed and appends.
  if (aIndex < 0 || aIndex > Count()) RaiseIndex(aIndex);
  return fItems.insert(fItems.begin() + aIndex, std::make_unique<TStatAxisValue>(fVariationAxes))->get();
}

void TStatAxisValues::Delete(int aIndex) {
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TStatAxisValues::Assign(const TStatAxisValues& aSource) {
  if (&aSource == this) return;
  std::vector<std::unique_ptr<TStatAxisValue>> copy;
  for (const auto& value : aSource.fItems) {
    // The new record is bound to this list's axes, and its Assign then maps the source's pairs
    // onto them by index.
    copy.push_back(std::make_unique<TStatAxisValue>(fVariationAxes));
    copy.back()->Assign(*value);
  }
  fItems = std::move(copy);
}

// Inserting, deleting and loading here do not update ItemIndex, so this has to run after them
// before the numbers are used.
void TStatAxisValues::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->ItemIndex = static_cast<int32_t>(i);
}

// Nearest single-axis record for the axis, or null if there is none. The first wins a tie: among
// 300, 400 and 700, the value 550 is 150 away from both 400 and 700 and yields 400. Range limits
// play no part.
TStatAxisValue* TStatAxisValues::GetBestValue(const TVariationAxis* aAxis, double aValue) const {
  TStatAxisValue* best = nullptr;
  double bestDistance = 0;
  for (const auto& record : fItems) {
    if (record->axisCombinations.Count() != 1 || record->axisCombinations.Items(0).axis != aAxis) continue;
    const double distance = std::fabs(record->axisCombinations.Items(0).value - aValue);
    if (!best || distance < bestDistance) {
      best = record.get();
      bestDistance = distance;
    }
  }
  return best;
}

void TStatAxisValues::ClearSelection() {
  for (const auto& record : fItems) record->Selected = false;
}

void TStatAxisValues::SyncSelection(TIntegerList& aSelection, bool aToList) {
  SyncListSelection(*this, aSelection, aToList);
}

TCombinedAxisValueProperties TStatAxisValues::CalcCombinedProperties() const {
  TCombinedAxisValueProperties result;
  result.Init();
  for (const auto& record : fItems) {
    if (!record->Selected) continue;
    result.fFormat.Add(record->format);
    result.fName.Add(record->ValueNames);
    // A record contributes the axis and value of its first pair; one without pairs adds nothing to
    // these two properties.
    if (record->axisCombinations.Count() > 0) {
      result.fAxisIndex.Add(record->axisCombinations.Items(0).axis->ItemIndex());
      result.fValueDefault.Add(record->axisCombinations.Items(0).value);
    }
    result.fValueMin.Add(record->rangeMinValue);
    result.fValueMax.Add(record->rangeMaxValue);
    result.fValueLinked.Add(record->linkedValue);
    result.fElidable.Add(record->Elidable);
    result.fOlderSiblingFont.Add(record->OlderSiblingFont);
  }
  return result;
}

// Drops every record that mentions the axis, including combinations with other axes. Call it while
// the axis still exists, as the pairs are asked for their axis's index. Going backwards keeps the
// positions still to be visited valid after an erase.
void TStatAxisValues::DeleteVariationAxis(int aIndex) {
  for (int i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->ContainsAxis(aIndex)) fItems.erase(fItems.begin() + i);
}

void TStatAxisValues::SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax) {
  // Records that stay may have had their range clipped by the call.
  for (int i = Count() - 1; i >= 0; --i)
    if (!fItems[static_cast<size_t>(i)]->SubSet(aCoordinatesMin, aCoordinatesMax)) fItems.erase(fItems.begin() + i);
}

void TStatAxisValues::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& record : fItems) record->SaveToProjectStream(aStream);
}

void TStatAxisValues::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid axis value count %d", {int64_t{count}}));
  // Rejects a count the stream cannot hold: 10 records need at least 280 bytes, 28 each.
  aStream.CheckRemaining(int64_t{count} * kSmallestRecord);
  std::vector<std::unique_ptr<TStatAxisValue>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TStatAxisValue>(fVariationAxes));
    read.back()->LoadFromProjectStream(aStream, aVersion);
  }
  fItems = std::move(read);
}

// Saves the records that a pending axis deletion will remove, each with its position in the full
// list. The axes must be marked and the records still present when this runs.
void TStatAxisValues::SaveToUndoStreamAxis(TStream& aStream) const {
  const int64_t countAt = aStream.Position();
  // Placeholder for the count, which is known after the loop and written over this one; the stream
  // must therefore allow seeking back.
  WriteInteger(aStream, 0);
  int32_t count = 0;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (!fItems[i]->ContainsAxisMarkedForDeletion()) continue;
    WriteInteger(aStream, static_cast<int64_t>(i));
    fItems[i]->SaveToProjectStream(aStream);
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(countAt);
  WriteInteger(aStream, count);
  // Back to the end, so that whatever is written next does not overwrite the records.
  aStream.SetPosition(end);
}

void TStatAxisValues::LoadFromUndoStreamAxis(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid axis value count %d", {int64_t{count}}));
  aStream.CheckRemaining(int64_t{count} * (4 + kSmallestRecord));
  std::vector<std::pair<int32_t, std::unique_ptr<TStatAxisValue>>> read;
  // Grows with each record read, because a position refers to the list as it will be once the
  // earlier records are back in.
  int64_t size = Count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = ReadInteger(aStream);
    if (position < 0 || position > size)
      throw EReadException(Format("Axis value position %d beyond the list", {int64_t{position}}));
    auto record = std::make_unique<TStatAxisValue>(fVariationAxes);
    // The axes must have been restored before this, since pairs find their axis by index.
    record->LoadFromProjectStream(aStream, 2);
    read.emplace_back(position, std::move(record));
    ++size;
  }
  // Inserting in stored, ascending order rebuilds the old list. If B and D were removed from A B C
  // D, positions 1 and 3 turn A C into A B C and then A B C D. Nothing is inserted until all
  // records have been read.
  for (auto& [position, record] : read) fItems.insert(fItems.begin() + position, std::move(record));
}

// ---- TStyleAttributes

void TStyleAttributes::Assign(const TStyleAttributes& aSource) {
  if (&aSource == this) return;
  StatAxisValues.Assign(aSource.StatAxisValues);
  ElidedFallbackNames.Assign(aSource.ElidedFallbackNames);
}

void TStyleAttributes::AddToName(TNameList& aNameTable) {
  // The fallback needs a default name before an ID can be requested for it, so an absent one
  // becomes Regular.
  if (!ElidedFallbackNames.ContainsDefault()) ElidedFallbackNames.SetDefaultName("Regular");
  ElidedFallbackNameID = aNameTable.ForceNameString(ElidedFallbackNames, TValidNameIds::vniAll);
  for (int i = 0; i < StatAxisValues.Count(); ++i) {
    TStatAxisValue& record = StatAxisValues.Items(i);
    record.valueNameID = aNameTable.ForceNameString(record.ValueNames, TValidNameIds::vniAll);
  }
}

bool TStyleAttributes::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  bool taken = false;
  if (aNameID == ElidedFallbackNameID) {
    ElidedFallbackNames.ForceName(aLanguageID, aNameString);
    taken = true;
  }
  // The loop goes on after a match, because several records and the fallback may share one name ID
  // and each needs the string.
  for (int i = 0; i < StatAxisValues.Count(); ++i)
    if (StatAxisValues.Items(i).ProcessNaming(aLanguageID, aNameID, aNameString)) taken = true;
  return taken;
}

void TStyleAttributes::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kProjectVersion);
  StatAxisValues.SaveToProjectStream(aStream);
  ElidedFallbackNames.SaveToStream(aStream);
}

void TStyleAttributes::LoadFromProjectStream(TStream& aStream) {
  const int32_t version = ReadInteger(aStream);
  if (version > kProjectVersion)
    throw EReadException(Format("Unknown style attribute version %d", {int64_t{version}}));
  // Loaded into a separate list over the same axes, so that an error in the records or in the
  // names after them leaves the present attributes untouched.
  TStatAxisValues values(StatAxisValues.VariationAxes());
  values.LoadFromProjectStream(aStream, version);
  TSingleNameList names;
  names.LoadFromStream(aStream, version < 2);
  StatAxisValues.Assign(values);
  ElidedFallbackNames.Assign(names);
}

}  // namespace vc
