/*
 * Moves values between the user, design and normalised scales of an axis, and stores the axis in
 * font and project streams. The conversions go through the map look-up in Walk, so they need the
 * map entries in ascending order; loading and text input keep the order they are given.
 * Normalising works on the design values of the axis's minimum, default and maximum, which are
 * looked up anew on each call, so a change to the map or the range takes effect at once. The
 * project and text readers build their result aside and assign it at the end, so that a failed
 * read leaves the axis as it was.
 */
#include "variation/variation_axis.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_data_types.h"
#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"
#include "variation/ds_location.h"

namespace vc {

namespace {

// The smallest step of a 2.14 fixed-point number, the format in which segment map coordinates are
// stored.
constexpr double kF2Dot14Step = 1.0 / 16384;

// Refuses NaN and infinity at the point of reading. A NaN compares false with everything, which
// would break the ordering that FixOrder sorts by and spread through each later conversion.
double ReadFiniteDouble(TStream& aStream, const char* aWhat) {
  const double v = ReadDouble(aStream);
  if (!std::isfinite(v)) throw EReadException(Format("%s is not a finite number", {std::string(aWhat)}));
  return v;
}

// (v - from) / (to - from), 0 when the two ends are equal within 1e-4.
double Fraction(double aValue, double aFrom, double aTo) {
  if (SameValueE4(aFrom, aTo)) return 0;
  return (aValue - aFrom) / (aTo - aFrom);
}

}  // namespace

// ---- TAxisValueMaps

const TAxisValueMap& TAxisValueMaps::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

void TAxisValueMaps::Delete(int aIndex) {
  // Called only for its bounds check: it raises EListError before erase can be given an invalid
  // iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Finds the segment for the value and interpolates on it; aForward only picks which side of the
// pairs is searched. With 100→100, 400→350 and 900→900, the user value 250 lies halfway along the
// first segment and gives 225. The search starts at entry 1 and stops at the last one, so a value
// outside the map uses the nearest end segment and is extrapolated.
double TAxisValueMaps::Walk(double aValue, bool aForward) const {
  if (Count() < 2) return aValue;
  auto from = [aForward](const TAxisValueMap& m) { return aForward ? m.fromCoordinate : m.toCoordinate; };
  auto to = [aForward](const TAxisValueMap& m) { return aForward ? m.toCoordinate : m.fromCoordinate; };
  size_t i = 1;
  while (i + 1 < fItems.size() && from(fItems[i]) < aValue) ++i;
  const TAxisValueMap& cur = fItems[i];
  const TAxisValueMap& prev = fItems[i - 1];
  if (SameValueE4(from(cur), aValue)) return to(cur);
  // Two entries at the same position would make the divisor below zero or nearly so; the earlier
  // entry's value is taken instead.
  if (SameValueE4(from(prev), from(cur))) return to(prev);
  return to(prev) + (aValue - from(prev)) / (from(cur) - from(prev)) * (to(cur) - to(prev));
}

double TAxisValueMaps::FromTo(double aValue) const { return Walk(aValue, true); }
double TAxisValueMaps::ToFrom(double aValue) const { return Walk(aValue, false); }

void TAxisValueMaps::FixOrder() {
  // Compares exactly, not within a tolerance: "nearly equal" is not transitive, and a sort needs
  // an ordering that is.
  std::stable_sort(fItems.begin(), fItems.end(), [](const TAxisValueMap& a, const TAxisValueMap& b) {
    if (a.fromCoordinate != b.fromCoordinate) return a.fromCoordinate < b.fromCoordinate;
    return a.toCoordinate < b.toCoordinate;
  });
}

// Measures the distance from the identity, not straightness: a map that shifts each value by 100
// counts as non-linear and is kept by Optimize.
bool TAxisValueMaps::NonLinear() const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [](const TAxisValueMap& m) { return std::fabs(m.fromCoordinate - m.toCoordinate) > 1e-4; });
}

void TAxisValueMaps::Optimize() {
  // Sorting comes first because RemoveDuplicates compares neighbours only.
  FixOrder();
  RemoveDuplicates();
  if (!NonLinear()) Clear();
}

void TAxisValueMaps::RemoveDuplicates() {
  // Runs from the back so that an erase does not move the entries still to be checked. The
  // condition tests before it decrements, so lists of zero or one entry skip the body.
  for (size_t i = fItems.size(); i-- > 1;)
    if (SameValueE7(fItems[i].fromCoordinate, fItems[i - 1].fromCoordinate) &&
        SameValueE7(fItems[i].toCoordinate, fItems[i - 1].toCoordinate))
      fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
}

void TAxisValueMaps::ClearIfTrivial() {
  if (Count() < 4) Clear();
}

void TAxisValueMaps::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream s;
  WriteInteger(s, Count());
  for (const TAxisValueMap& m : fItems) {
    WriteDouble(s, m.fromCoordinate);
    WriteDouble(s, m.toCoordinate);
  }
  s.SaveToStream(aStream);
}

void TAxisValueMaps::LoadFromProjectStream(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  // Each entry takes 16 bytes. The product is formed in 64 bits so that it cannot overflow, and it
  // is checked before reserve, so a damaged count does not cause a huge allocation.
  aStream.CheckRemaining(int64_t{count} * 16);
  std::vector<TAxisValueMap> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double from = ReadFiniteDouble(aStream, "Axis map value");
    read.push_back({from, ReadFiniteDouble(aStream, "Axis map value")});
  }
  // Reached only when all entries were read, which keeps the list unchanged after an exception.
  fItems.insert(fItems.end(), read.begin(), read.end());
}

// ---- TVariationAxis

void TVariationAxis::Assign(const TVariationAxis& aSource) {
  if (&aSource == this) return;
  fItemIndex = aSource.fItemIndex;
  fLocationIndex = aSource.fLocationIndex;
  AxisTag = aSource.AxisTag;
  axisNameID = aSource.axisNameID;
  Names.Assign(aSource.Names);
  axisOrdering = aSource.axisOrdering;
  axisUsed = aSource.axisUsed;
  minValue = aSource.minValue;
  defaultValue = aSource.defaultValue;
  maxValue = aSource.maxValue;
  axisHidden = aSource.axisHidden;
  axisDiscrete = aSource.axisDiscrete;
  AxisValueMaps.Assign(aSource.AxisValueMaps);
}

void TVariationAxis::InitByTag(const TTag& aTag) {
  AxisTag = aTag;
  std::string name;
  if (!RegisteredAxisName(AxisTag, name)) name = TagToString(AxisTag);
  Names.SetDefaultName(name);
}

// Uses the same count limit and tolerance as DefaultMapIndex, so a true result means that
// DefaultMapIndex finds an entry. SaveValueMapsToStream relies on this when it indexes with the
// result.
bool TVariationAxis::HasAxisValueMaps() const {
  if (AxisValueMaps.Count() < 3) return false;
  for (const TAxisValueMap& m : AxisValueMaps.All())
    if (SameValueE4(m.fromCoordinate, defaultValue)) return true;
  return false;
}

// Each side of the default is scaled by its own length. Where one side has no length, values
// beyond it are scaled by the whole range and start from ±1: with minimum and default at 400 and
// maximum at 900, 300 gives -100 / 500 - 1 = -1.2. NormalizedToDesignSpace undoes this with the
// matching special cases, so the two must be changed together.
double TVariationAxis::DesignSpaceToNormalized(double aValue) const {
  const double mn = DesignSpaceMin(), df = DesignSpaceDef(), mx = DesignSpaceMax();
  if (SameValueE4(mn, df) && SameValueE4(df, mx)) return 0;
  if (SameValueE4(aValue, df)) return 0;
  if (aValue > df) {
    if (SameValueE4(mx, df)) return (aValue - df) / (mx - mn) + 1;
    return (aValue - df) / (mx - df);
  }
  if (SameValueE4(df, mn)) return (aValue - df) / (mx - mn) - 1;
  return (aValue - df) / (df - mn);
}

double TVariationAxis::NormalizedToDesignSpace(double aValue, bool aAllowExtrapolation) const {
  const double mn = DesignSpaceMin(), df = DesignSpaceDef(), mx = DesignSpaceMax();
  double n = aValue;
  if (!aAllowExtrapolation) n = std::clamp(n, -1.0, 1.0);
  if (SameValueE7(n, 0)) return df;
  if (n > 0) {
    // Without this case a maximum equal to the default would multiply by zero, and values above 1
    // would all fall on the default.
    if (n > 1 && SameValueE7(mx, df)) return mx + (mx - mn) * (n - 1);
    return df + (mx - df) * n;
  }
  if (n < -1 && SameValueE7(df, mn)) return mn + (mx - mn) * (n + 1);
  return df + (df - mn) * n;
}

// Skips the value map on purpose: LoadValueMapsFromStream uses it to build that map. On an axis of
// 100, 400 and 900, -0.5 gives 250 and 0.5 gives 650.
double TVariationAxis::NormalizedToUserLinear(double aValue) const {
  double v;
  if (SameValueE4(aValue, 0))
    v = defaultValue;
  else if (aValue < 0)
    v = defaultValue + (defaultValue - minValue) * aValue;
  else
    v = defaultValue + (maxValue - defaultValue) * aValue;
  return RoundUserValue(v);
}

// Tries 0 to 5 decimals and takes the first whose error is below t; both sides of the test are
// scaled by k. For a range of 100 to 900, t is about 0.024: 400.01 becomes 400, while 400.09 fails
// with no decimals and becomes 400.1. With minimum equal to maximum t is 0, the strict comparison
// fails each time, and the value is rounded to six decimals.
double TVariationAxis::RoundUserValue(double aValue) const {
  const double t = (maxValue - minValue) / 32768;
  double k = 1;
  for (int step = 0; step < 6; ++step, k *= 10)
    if (std::fabs(double(RoundToInt(k * aValue)) - k * aValue) < k * t) return double(RoundToInt(k * aValue)) / k;
  // The factors 1 ... 100000 were too coarse: 1000000 in any case.
  return double(RoundToInt(1e6 * aValue)) / 1e6;
}

double TVariationAxis::AxisValueToDesignSpace(const TAxisValue& aAxisValue) const {
  double n = aAxisValue.Value;
  switch (aAxisValue.UnitType) {
    case TLocationUnit::luUser: n = UserToNormalized(n); break;
    case TLocationUnit::luDesign: n = DesignSpaceToNormalized(n); break;
    case TLocationUnit::luNormalized: break;
  }
  // The shift is made on the normalised scale, whatever unit the value came in, so that it is one
  // storable step. Extrapolation is allowed below so that a step past ±1 is not clamped away.
  if (aAxisValue.PositionSpecifier == TPositionSpecifier::psPlus) n += kF2Dot14Step;
  if (aAxisValue.PositionSpecifier == TPositionSpecifier::psMinus) n -= kF2Dot14Step;
  return NormalizedToDesignSpace(n, true);
}

bool TVariationAxis::InRange(double aValue) const {
  return !axisUsed || (minValue <= aValue && aValue <= maxValue);
}

bool TVariationAxis::SubSet(double aMin, double aDef, double aMax) {
  if (SameValueE4(aMin, aDef) && SameValueE4(aDef, aMax)) return false;
  if (AxisValueMaps.Count() == 0) return true;
  // The new map is collected apart because FromTo must go on reading the old one until the end.
  // With 100→100, 400→350, 700→650 and 900→900, the sub-range 200, 400, 800 gives 200→183.33,
  // 400→350, 700→650 and 800→775.
  TAxisValueMaps result;
  result.AddMap(aMin, AxisValueMaps.FromTo(aMin));
  bool defaultReached = false;
  for (const TAxisValueMap& m : AxisValueMaps.All()) {
    const double from = m.fromCoordinate;
    if (!defaultReached && LessOrSameE7(from, aMin)) continue;
    if (!defaultReached && GreaterOrSameE7(from, aDef)) {
      defaultReached = true;
      // Adds an interpolated entry when the old map has none at the new default, since
      // HasAxisValueMaps and DefaultMapIndex look for one there.
      if (from > aDef + 1e-7) result.AddMap(aDef, AxisValueMaps.FromTo(aDef));
    }
    if (GreaterOrSameE7(from, aMax)) break;
    result.AddMap(m.fromCoordinate, m.toCoordinate);
  }
  if (defaultReached) {
    result.AddMap(aMax, AxisValueMaps.FromTo(aMax));
    AxisValueMaps.Assign(result);
  } else {
    // No old entry lies at or above the new default, so the map is dropped; the result is still
    // true, as the axis is not pinned.
    AxisValueMaps.Clear();
  }
  return true;
}

int TVariationAxis::DefaultMapIndex() const {
  if (AxisValueMaps.Count() <= 2) return -1;
  for (int i = 0; i < AxisValueMaps.Count(); ++i)
    if (SameValueE4(AxisValueMaps.Items(i).fromCoordinate, defaultValue)) return i;
  return -1;
}

void TVariationAxis::LoadValueMapsFromStream(TStream& StreamData) {
  const uint16_t count = ReadUInt16BE(StreamData);
  StreamData.CheckRemaining(int64_t{count} * 4);
  TAxisValueMaps read;
  bool firstIsMin = false, middleIsZero = false, lastIsMax = false;
  double prevFrom = 0, prevTo = 0;
  for (int i = 0; i < count; ++i) {
    const double from = ReadF2Dot14(StreamData);
    const double to = ReadF2Dot14(StreamData);
    // A valid segment map starts with -1→-1, ends with 1→1 and has 0→0 between them. Counts of 0,
    // 1 or 2 cannot meet all three conditions and end in the clearing branch.
    if (i == 0)
      firstIsMin = SameValueDefault(from, -1) && SameValueDefault(to, -1);
    else if (i == count - 1)
      lastIsMax = SameValueDefault(from, 1) && SameValueDefault(to, 1);
    else if (SameValueDefault(from, 0) && SameValueDefault(to, 0))
      middleIsZero = true;
    const double userFrom = NormalizedToUserLinear(from);
    double userTo = NormalizedToUserLinear(to);
    bool keep = true;
    if (i > 0) {
      if (from <= prevFrom || to < prevTo) keep = false;
      // Raises a repeated target by 0.0002, more than the 1e-4 tolerance in Walk, so that the step
      // from the pair before it keeps a length when design values are turned back into user
      // values.
      if (to == prevTo) userTo += 0.0002;
    }
    if (keep) read.AddMap(userFrom, userTo);
    prevFrom = from;
    prevTo = to;
  }
  if (firstIsMin && middleIsZero && lastIsMax) {
    // Three entries can only be the required -1, 0 and 1 pairs, which change nothing.
    read.ClearIfTrivial();
    for (const TAxisValueMap& m : read.All()) AxisValueMaps.AddMap(m.fromCoordinate, m.toCoordinate);
  } else {
    AxisValueMaps.Clear();
  }
}

void TVariationAxis::SaveValueMapsToStream(TStream& aStream) const {
  if (!HasAxisValueMaps()) {
    WriteUInt16BE(aStream, 0);
    return;
  }
  const auto& maps = AxisValueMaps.All();
  const int defIndex = DefaultMapIndex();
  const TAxisValueMap& first = maps.front();
  const TAxisValueMap& last = maps.back();
  const TAxisValueMap& def = maps[static_cast<size_t>(defIndex)];
  // The pairs are buffered because their count comes first in the stream and is known only after
  // the loop.
  TMemoryStream pairs;
  int written = 0;
  auto pair = [&](double aFrom, double aTo) {
    WriteF2Dot14(pairs, aFrom);
    WriteF2Dot14(pairs, aTo);
    ++written;
  };
  pair(-1, -1);
  // The end entries are skipped, since -1→-1 and 1→1 are written outside the loop. Others become
  // fractions of the way from the default to their end: with 100→100, 400→400, 700→600 and 900→900
  // and the default at 400, the third gives 300 / 500 and 200 / 500, the pair 0.6→0.4. Below the
  // default the fraction is positive too, hence the minus signs.
  for (int i = 0; i < static_cast<int>(maps.size()); ++i) {
    const TAxisValueMap& e = maps[static_cast<size_t>(i)];
    if (i == defIndex) {
      pair(0, 0);
    } else if (i != 0 && i != static_cast<int>(maps.size()) - 1) {
      if (i < defIndex)
        pair(-Fraction(e.fromCoordinate, def.fromCoordinate, first.fromCoordinate),
             -Fraction(e.toCoordinate, def.toCoordinate, first.toCoordinate));
      else
        pair(Fraction(e.fromCoordinate, def.fromCoordinate, last.fromCoordinate),
             Fraction(e.toCoordinate, def.toCoordinate, last.toCoordinate));
    }
  }
  pair(1, 1);
  TMemoryStream s;
  WriteUInt16BE(s, written);
  pairs.SaveToStream(s);
  s.SaveToStream(aStream);
}

void TVariationAxis::SaveToProjectStream(TStream& aStream) const {
  // Built in memory first, so an exception while composing the record leaves aStream without a
  // partial one. The order of fields must match LoadFromProjectStream.
  TMemoryStream s;
  WriteTag(s, AxisTag);
  Names.SaveToStream(s);
  WriteInteger(s, axisOrdering);
  WriteBoolean(s, axisUsed);
  WriteDouble(s, minValue);
  WriteDouble(s, defaultValue);
  WriteDouble(s, maxValue);
  WriteBoolean(s, axisHidden);
  WriteBoolean(s, axisDiscrete);
  AxisValueMaps.SaveToProjectStream(s);
  s.SaveToStream(aStream);
}

void TVariationAxis::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  const TTag tag = ReadTag(aStream);
  TSingleNameList names;
  // Records before version 2 store the names in another form, and those before version 3 have no
  // discrete flag, which then reads as false.
  names.LoadFromStream(aStream, aVersion < 2);
  const int32_t ordering = ReadInteger(aStream);
  if (ordering < 0 || ordering > 0xFFFF) throw EReadException(Format("Axis ordering %d out of range", {ordering}));
  const bool used = ReadBoolean(aStream);
  const double mn = ReadFiniteDouble(aStream, "Axis minimum");
  const double df = ReadFiniteDouble(aStream, "Axis default");
  const double mx = ReadFiniteDouble(aStream, "Axis maximum");
  const bool hidden = ReadBoolean(aStream);
  const bool discrete = aVersion >= 3 ? ReadBoolean(aStream) : false;
  TAxisValueMaps maps;
  // Starts from the present entries because the map's loader appends; the stored ones follow them.
  maps.Assign(AxisValueMaps);
  maps.LoadFromProjectStream(aStream);

  AxisTag = tag;
  Names.Assign(names);
  axisOrdering = static_cast<uint16_t>(ordering);
  axisUsed = used;
  minValue = mn;
  defaultValue = df;
  maxValue = mx;
  axisHidden = hidden;
  axisDiscrete = discrete;
  AxisValueMaps.Assign(maps);
}

bool TVariationAxis::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  if (aNameID != axisNameID) return false;
  Names.ForceName(aLanguageID, aNameString);
  return true;
}

void TVariationAxis::AddToName(TNameList& aNameTable) {
  axisNameID = aNameTable.ForceNameString(Names, TValidNameIds::vniAll);
}

std::string TVariationAxis::GetMappingsString() const {
  std::string text;
  for (const TAxisValueMap& m : AxisValueMaps.All()) {
    if (!text.empty()) text += " | ";
    text += FloatToDisplayStr(m.fromCoordinate, true) + " " + FloatToDisplayStr(m.toCoordinate, true);
  }
  return text;
}

// Blank text clears the map. Otherwise each part between bars needs two numbers, split at the
// first blank, so "100 100 | 400 350" gives two entries, while a trailing bar leaves an empty part
// and rejects the whole text. Entries stay in the order typed.
void TVariationAxis::SetMappingsString(const std::string& aText) {
  TAxisValueMaps parsed;
  if (!Trim(aText).empty()) {
    size_t start = 0;
    while (true) {
      const size_t bar = aText.find('|', start);
      const std::string piece = Trim(aText.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      const size_t blank = piece.find(' ');
      if (blank == std::string::npos) return;
      double from = 0, to = 0;
      if (!TryStrToFloatLocal(Trim(piece.substr(0, blank)), from) ||
          !TryStrToFloatLocal(Trim(piece.substr(blank + 1)), to) || !std::isfinite(from) || !std::isfinite(to))
        return;
      parsed.AddMap(from, to);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  AxisValueMaps.Assign(parsed);
}

}  // namespace vc
