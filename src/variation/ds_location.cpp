/*
 * Keeps named locations and smart axes in owning lists, converts smart-axis user values to
 * normalised ones and stores both kinds in binary streams. The lists hold their elements by
 * unique_ptr, so a pointer from Add or a Find method survives later additions but not the removal
 * of its element. Saving builds a record in memory before passing it on; loading fills a temporary
 * list and touches the object only when the whole record has been read. Each reader must take the
 * fields in the order its writer puts them.
 */
#include "variation/ds_location.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}

// Infinity and NaN stop the load here, so the range and location arithmetic never meets them from
// a stream.
double ReadFinite(TStream& aStream) {
  const double v = ReadDouble(aStream);
  if (!std::isfinite(v)) throw EReadException("Location value is not a finite number");
  return v;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter b. The casts are needed because tolower is undefined for negative char values, which
  // bytes above 127 can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool SameValueDefault(double a, double b) {
  // The floor of 1e-12 rules until both magnitudes exceed 1. For values near 1000 the tolerance is
  // about 1e-9, so a difference of 5e-10 still counts as equal.
  const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return std::fabs(a - b) <= epsilon;
}

// ---- TDSLocation

TAxisValue& TDSLocation::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TAxisValue* TDSLocation::AddAxisValue(const TTag& aTag, double aValue, TLocationUnit aUnitType,
                                      TPositionSpecifier aPositionSpecifier) {
  auto value = std::make_unique<TAxisValue>();
  value->Tag = aTag;
  value->Value = aValue;
  value->UnitType = aUnitType;
  value->PositionSpecifier = aPositionSpecifier;
  fItems.push_back(std::move(value));
  return fItems.back().get();
}

TAxisValue* TDSLocation::FindAxis(const TTag& aTag) const {
  for (const auto& v : fItems)
    if (v->Tag == aTag) return v.get();
  return nullptr;
}

void TDSLocation::SaveToStream(TStream& aStream) const {
  TMemoryStream s;
  WriteUnicodeString(s, fName);
  WriteInteger(s, Count());
  for (const auto& v : fItems) {
    WriteTag(s, v->Tag);
    WriteDouble(s, v->Value);
    // The enum's number goes into the stream, so reordering TLocationUnit would change the meaning
    // of stored locations.
    WriteUInt8(s, static_cast<uint8_t>(v->UnitType));
  }
  s.SaveToStream(aStream);
}

void TDSLocation::LoadFromStream(TStream& aStream) {
  const std::string name = ReadUnicodeString(aStream);
  const uint32_t count = ReadCardinal(aStream);
  // 13 bytes are the tag (4), the value (8) and the unit (1). The check comes before reserve so
  // that a damaged count cannot ask for a huge allocation, and the product is formed in 64 bits so
  // that it cannot wrap.
  aStream.CheckRemaining(int64_t{count} * 13);
  std::vector<std::unique_ptr<TAxisValue>> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto v = std::make_unique<TAxisValue>();
    v->Tag = ReadTag(aStream);
    v->Value = ReadFinite(aStream);
    const uint8_t unit = ReadUInt8(aStream);
    if (unit > 2) throw EReadException(Format("Unknown location unit %d", {unit}));
    v->UnitType = static_cast<TLocationUnit>(unit);
    read.push_back(std::move(v));
  }
  // Nothing can fail in the reading any more. Existing values stay in front of the new ones, so a
  // caller that wants only the stored values clears the location first.
  fName = name;
  for (auto& v : read) fItems.push_back(std::move(v));
}

// ---- TDSLocations

TDSLocation& TDSLocations::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TDSLocation* TDSLocations::Add() {
  fItems.push_back(std::make_unique<TDSLocation>());
  return fItems.back().get();
}

TDSLocation* TDSLocations::FindByName(const std::string& aName) const {
  for (const auto& l : fItems)
    if (l->Name() == aName) return l.get();
  return nullptr;
}

// ---- TSmartAxis

void TSmartAxis::Assign(const TSmartAxis& aSource) {
  fName = aSource.fName;
  fTag = aSource.fTag;
  fMinValue = aSource.fMinValue;
  fDefaultValue = aSource.fDefaultValue;
  fMaxValue = aSource.fMaxValue;
  fBottomName = aSource.fBottomName;
  fTopName = aSource.fTopName;
}

double TSmartAxis::NormalizeValue(double aUserValue) const {
  const double v = aUserValue, mn = fMinValue, df = fDefaultValue, mx = fMaxValue;
  // Each side of the default is scaled by its own span. With the range 0, 50, 100, 25 gives -25 /
  // 50 = -0.5, 75 gives 0.5 and 150 gives 2. The tests for an empty span prevent a division by
  // zero when the default sits at an end of the range.
  if (SameValueDefault(v, df)) return 0;
  if (v < df) return SameValueDefault(df, mn) ? 0 : (v - df) / (df - mn);
  return SameValueDefault(mx, df) ? 0 : (v - df) / (mx - df);
}

// ---- TSmartAxes

TSmartAxis& TSmartAxes::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TSmartAxis* TSmartAxes::Add() {
  fItems.push_back(std::make_unique<TSmartAxis>());
  return fItems.back().get();
}

void TSmartAxes::Delete(int aIndex) {
  // Called only for its index check, since erase has none.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TSmartAxes::Assign(const TSmartAxes& aSource) {
  // Without this test, Clear would destroy the source's axes before they are copied.
  if (&aSource == this) return;
  Clear();
  for (const auto& a : aSource.fItems) Add()->Assign(*a);
}

TSmartAxis* TSmartAxes::FindByName(const std::string& aName) const {
  for (const auto& a : fItems)
    if (SameTextIgnoringCase(a->fName, aName)) return a.get();
  return nullptr;
}

void TSmartAxes::DefaultCoordinates(TVarCoordinates& aCoordinates) const {
  aCoordinates.Clear();
  for (const auto& a : fItems) aCoordinates.Add(static_cast<float>(a->fDefaultValue));
}

std::unique_ptr<TVarTuple> TSmartAxes::NormalizeTuple(const TVarCoordinates& aCoordinates) const {
  auto tuple = std::make_unique<TVarTuple>();
  // The axes set the length of the result, and surplus coordinates are ignored. Two axes of range
  // 0, 50, 100 with the single coordinate 100 give (1, 0).
  for (int i = 0; i < Count(); ++i)
    tuple->Add(i < aCoordinates.Count() ? fItems[static_cast<size_t>(i)]->NormalizeValue(aCoordinates.Get(i)) : 0.0);
  return tuple;
}

bool TSmartAxes::IsDefault(const TVarCoordinates& aCoordinates) const {
  // Coordinates beyond the last axis are not looked at, and an empty list on either side answers
  // true.
  const int n = std::min(Count(), aCoordinates.Count());
  for (int i = 0; i < n; ++i)
    if (double(aCoordinates.Get(i)) != fItems[static_cast<size_t>(i)]->fDefaultValue) return false;
  return true;
}

void TSmartAxes::SaveToStream(TStream& aStream) const {
  TMemoryStream s;
  WriteInteger(s, Count());
  for (const auto& a : fItems) {
    WriteUnicodeString(s, a->fName);
    WriteTag(s, a->fTag);
    WriteDouble(s, a->fMinValue);
    WriteDouble(s, a->fDefaultValue);
    WriteDouble(s, a->fMaxValue);
    WriteUnicodeString(s, a->fBottomName);
    WriteUnicodeString(s, a->fTopName);
  }
  s.SaveToStream(aStream);
}

void TSmartAxes::LoadFromStream(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  // Three empty texts, a tag and three reals at the least.
  aStream.CheckRemaining(int64_t{count} * 40);
  std::vector<std::unique_ptr<TSmartAxis>> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto a = std::make_unique<TSmartAxis>();
    a->fName = ReadUnicodeString(aStream);
    a->fTag = ReadTag(aStream);
    a->fMinValue = ReadFinite(aStream);
    a->fDefaultValue = ReadFinite(aStream);
    a->fMaxValue = ReadFinite(aStream);
    a->fBottomName = ReadUnicodeString(aStream);
    a->fTopName = ReadUnicodeString(aStream);
    read.push_back(std::move(a));
  }
  // The old axes are destroyed here, so pointers and references to them end with a successful
  // load.
  fItems = std::move(read);
}

}  // namespace vc

