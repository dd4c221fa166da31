/*
 * Decides which feature replacements apply at a point of the design space, and keeps those rules
 * consistent while features, lookups and axes are edited, saved and restored. A query starts at
 * the record list, which tries its records in order; a record tests its conditions against the
 * location and then its pairs for the table wanted, and the pairs of the first hit redirect the
 * entries of a working feature list. Edits fan out from the list to its records. Conditions and
 * pairs own neither axes nor features, so these must outlive them. Features and axes are stored by
 * index, so numbering has to be current before a save.
 */
#include "layout/otlf_featurevariations.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "runtime/utils_numbers.h"
#include "model/fontcontainer.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// Tolerance for comparing bounds in user units, so that values which went through a conversion and
// back still count as equal.
constexpr double kEpsilon = 1e-7;

bool Same(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

// The coordinate of aAxis in aLocation; 0 (the default) for an axis not in
// use or a location without that coordinate.
double Coordinate(const TVarTuple& aLocation, const TVariationAxis* aAxis) {
  const int index = aAxis->LocationIndex();
  return index >= 0 && index < aLocation.Count() ? aLocation.Get(index) : 0.0;
}

// Turns a stored axis index into the axis object of the set's font. A set without a font fails
// like a bad index, so callers get a usable pointer or an exception.
TVariationAxis* AxisAt(TOpenTypeFeatureSet* aFeatureSet, int32_t aIndex) {
  TFontContainer* font = aFeatureSet->FontContainer();
  if (!font || aIndex < 0 || aIndex >= font->VariationAxes().Count())
    throw EReadException(Format("Axis index out of range (%d)", {aIndex}));
  return &font->VariationAxes().Items(aIndex);
}

double FiniteDouble(TStream& aStream) {
  const double value = ReadDouble(aStream);
  // A NaN compares false with everything, so it would pass the range tests in SubSet unnoticed; it
  // is stopped here, before a condition is built from it.
  if (!std::isfinite(value)) throw EReadException("A condition bound is not a finite number");
  return value;
}

// Resolves an index in the set's main feature list only; the separate list of variation
// substitutes is not searched.
TOpenTypeFeature* FeatureAt(TOpenTypeFeatureSet* aFeatureSet, int32_t aIndex) {
  if (!aFeatureSet->Features().ValidIndex(aIndex))
    throw EReadException(Format("Feature index out of range (%d)", {aIndex}));
  return aFeatureSet->Features().Get(aIndex);
}

}  // namespace

// ---- conditions ---------------------------------------------------------------------

double TVarCondition::NormalizedMinValue() const { return Axis->UserToNormalized(MinValue); }

double TVarCondition::NormalizedMaxValue() const { return Axis->UserToNormalized(MaxValue); }

// Axes are compared by address, so conditions from two different fonts do not match even when tags
// and bounds agree.
bool TVarCondition::Matches(const TVarCondition& aOther) const {
  return Axis == aOther.Axis && Same(MinValue, aOther.MinValue) && Same(MaxValue, aOther.MaxValue);
}

// Both ends are inclusive. The bounds are converted on each call, so a change to the axis's
// mapping takes effect without updating the condition.
bool TVarCondition::MatchesT(double aValue) const {
  return GreaterOrEqualF2Dot14(aValue, NormalizedMinValue()) && LessOrEqualF2Dot14(aValue, NormalizedMaxValue());
}

bool TVarCondition::Overlaps(const TVarCondition& aOther) const {
  const auto lessOrEqual = [](double a, double b) { return a < b || Same(a, b); };
  // Two ranges are apart when one ends at or before the start of the other. 100 to 400 and 400 to
  // 700 only touch, so they do not overlap; 100 to 401 and 400 to 700 do.
  return !(lessOrEqual(MaxValue, aOther.MinValue) || lessOrEqual(aOther.MaxValue, MinValue));
}

// Bounds are stored exactly as given, in user units, with no check for their order or for an axis
// that already has a condition. The list owns the new object; the returned pointer is for further
// editing.
TVarCondition* TVarConditions::AddConditionUser(TVariationAxis* aAxis, double aMinValue, double aMaxValue) {
  auto* condition = new TVarCondition(fFeatureSet, aAxis, aMinValue, aMaxValue);
  Add(condition);
  return condition;
}

void TVarConditions::Assign(const TVarConditions& aSource) {
  // Without this test, assigning a list to itself would clear the source before it is copied.
  if (&aSource == this) return;
  Clear();
  for (const TVarCondition* c : aSource.fItems) AddConditionUser(c->Axis, c->MinValue, c->MaxValue);
}

// Gives the first condition on the axis, or nullptr; nothing here prevents a second one on the
// same axis.
TVarCondition* TVarConditions::FindByAxis(const TVariationAxis* aAxis) const {
  for (TVarCondition* c : fItems)
    if (c->Axis == aAxis) return c;
  return nullptr;
}

// The comparison goes position by position, so the same conditions in another order count as
// different.
bool TVarConditions::Matches(const TVarConditions& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

// Reads the index through each condition's axis pointer, so it has to run while the axis still
// exists and still has its old index.
void TVarConditions::DeleteVariationAxis(int32_t aAxisIndex) {
  // Running backwards keeps the positions still to be visited unchanged after a Delete.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->Axis->ItemIndex() == aAxisIndex) Delete(i);
}

// With a kept range of 400 to 600, a condition of 300 to 700 becomes 400 to 600, while one of 300
// to 350 returns false. A condition that only touches the range, such as 300 to 400, survives as
// the single point 400. An axis the tuples do not cover gives 0 for both ends, so its range
// shrinks to the user value of that coordinate.
bool TVarConditions::SubSet(const TVarTuple& aMin, const TVarTuple& aMax) {
  for (TVarCondition* c : fItems) {
    const double low = c->Axis->DesignSpaceToUser(Coordinate(aMin, c->Axis));
    const double high = c->Axis->DesignSpaceToUser(Coordinate(aMax, c->Axis));
    if (c->MaxValue < low - kEpsilon || c->MinValue > high + kEpsilon) return false;
    c->MaxValue = std::min(c->MaxValue, high);
    c->MinValue = std::max(c->MinValue, low);
  }
  return true;
}

std::string TVarConditions::GetDisplayName() const {
  std::string text;
  for (const TVarCondition* c : fItems)
    text += " (" + Trim(TagToString(c->Axis->AxisTag)) + ": " + FloatToDisplayStr(c->MinValue, true) + " to " +
            FloatToDisplayStr(c->MaxValue, true) + ")";
  // Each part starts with a blank as separator, so the first one has to be trimmed off. A record
  // without conditions gives an empty text.
  return Trim(text);
}

void TVarConditions::LoadFromProjectStream(TStream& aStream, uint32_t) {
  const int32_t count = ReadInteger(aStream);
  // One condition takes 20 bytes: a 4-byte index and two 8-byte doubles. The product is formed in
  // 64 bits so that a huge count cannot overflow and pass the test.
  if (count < 0 || int64_t{count} * 20 > aStream.Remaining())
    throw EReadException(Format("Invalid condition count (%d)", {count}));
  // Everything is read into a temporary list first. If an index or bound is rejected halfway, the
  // objects made so far are freed and the current conditions have not been touched.
  std::vector<std::unique_ptr<TVarCondition>> read;
  for (int32_t i = 0; i < count; ++i) {
    TVariationAxis* axis = AxisAt(fFeatureSet, ReadInteger(aStream));
    const double minValue = FiniteDouble(aStream);
    const double maxValue = FiniteDouble(aStream);
    read.push_back(std::make_unique<TVarCondition>(fFeatureSet, axis, minValue, maxValue));
  }
  Clear();
  // Ownership moves from the temporary list to this one.
  for (auto& condition : read) Add(condition.release());
}

void TVarConditions::SaveToProjectStream(TStream& aStream) const {
  // The data is collected in memory and handed over in one go, so an exception while it is being
  // built leaves nothing half written in aStream.
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const TVarCondition* c : fItems) {
    WriteInteger(scratch, c->Axis->ItemIndex());
    WriteDouble(scratch, c->MinValue);
    WriteDouble(scratch, c->MaxValue);
  }
  scratch.SaveToStream(aStream);
}

// Must run while the axes are marked but their conditions are still in the list, because the
// positions written are those in the full list.
void TVarConditions::SaveToUndoStreamAxis(TStream& aStream) const {
  TMemoryStream scratch;
  int32_t n = 0;
  // Holds the place of the count, which is known only after the loop and is written over this
  // value below.
  WriteInteger(scratch, 0);
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TVarCondition* c = fItems[i];
    if (!c->Axis->MarkedForDeletion()) continue;
    WriteInteger(scratch, static_cast<int32_t>(i));
    WriteInteger(scratch, c->Axis->ItemIndex());
    WriteDouble(scratch, c->MinValue);
    WriteDouble(scratch, c->MaxValue);
    ++n;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, n);
  scratch.SaveToStream(aStream);
}

// Needs the axes back in the font at their old indexes, and the list as it was once the marked
// conditions were removed.
void TVarConditions::LoadFromUndoStreamAxis(TStream& aStream) {
  const int32_t n = ReadInteger(aStream);
  // An entry here is 24 bytes, 4 more than in the project format, because the position precedes
  // the axis index.
  if (n < 0 || int64_t{n} * 24 > aStream.Remaining()) throw EReadException(Format("Invalid condition count (%d)", {n}));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t position = ReadInteger(aStream);
    TVariationAxis* axis = AxisAt(fFeatureSet, ReadInteger(aStream));
    const double minValue = FiniteDouble(aStream);
    const double maxValue = FiniteDouble(aStream);
    if (position < 0 || position > Count()) throw EReadException(Format("Invalid condition position (%d)", {position}));
    // Positions were written in ascending order, so everything that belongs before an entry is
    // already in place. From A B C D with B and D removed, A C remains; inserting B at 1 and then
    // D at 3 restores the order. A position equal to Count appends.
    Insert(position, new TVarCondition(fFeatureSet, axis, minValue, maxValue));
  }
}

// ---- substitutions --------------------------------------------------------------------

bool TVarFeatureSubstitution::Matches(const TVarFeatureSubstitution& aOther) const {
  return FeatureFrom->Matches(*aOther.FeatureFrom) && FeatureTo->Matches(*aOther.FeatureTo);
}

// The list owns the pair but not the two features. An existing pair for aFrom is not looked for,
// so duplicates can arise until SortAndRemoveDupes runs.
TVarFeatureSubstitution* TVarFeatureSubstitutions::AddSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo) {
  auto* pair = new TVarFeatureSubstitution(fFeatureSet, aFrom, aTo);
  Add(pair);
  return pair;
}

void TVarFeatureSubstitutions::CleanUp() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TVarFeatureSubstitution* pair = Get(i);
    // Both sides must be without lookups. A pair from a feature with lookups to one without has an
    // effect, since it switches the feature off at that location, and so it stays.
    if (pair->FeatureFrom->Lookups().Count() == 0 && pair->FeatureTo->Lookups().Count() == 0) Delete(i);
  }
}

// Either side is enough: a pair whose replacement has no lookups of this table still matters if
// the replaced feature has some.
bool TVarFeatureSubstitutions::ContainsLookupType(TLookupType aType) const {
  for (const TVarFeatureSubstitution* pair : fItems)
    if (pair->FeatureFrom->Lookups().ContainsLookupType(aType) || pair->FeatureTo->Lookups().ContainsLookupType(aType))
      return true;
  return false;
}

bool TVarFeatureSubstitutions::Matches(const TVarFeatureSubstitutions& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

void TVarFeatureSubstitutions::SortAndRemoveDupes() {
  // The sort key is the feature's id, so ids must reflect the current list order before sorting.
  fFeatureSet->Features().RebuildIds();
  Sort([](const TVarFeatureSubstitution* a, const TVarFeatureSubstitution* b) {
    return a->FeatureFrom->Id234() < b->FeatureFrom->Id234();
  });
  // After sorting, pairs with the same FeatureFrom are neighbours. Going backwards and deleting
  // the later one leaves the earliest: A to B, A to C, A to D ends as A to B.
  for (int32_t i = Count() - 1; i >= 1; --i)
    if (Get(i)->FeatureFrom == Get(i - 1)->FeatureFrom) Delete(i);
}

void TVarFeatureSubstitutions::LoadFromProjectStream(TStream& aStream, uint32_t) {
  const int32_t count = ReadInteger(aStream);
  // A pair is two 4-byte ids, hence 8 bytes each.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid substitution count (%d)", {count}));
  // Both ids of every pair are resolved before the list is cleared, so a bad id leaves the old
  // pairs in place.
  std::vector<std::pair<TOpenTypeFeature*, TOpenTypeFeature*>> read;
  for (int32_t i = 0; i < count; ++i) {
    TOpenTypeFeature* from = FeatureAt(fFeatureSet, ReadInteger(aStream));
    TOpenTypeFeature* to = FeatureAt(fFeatureSet, ReadInteger(aStream));
    read.emplace_back(from, to);
  }
  Clear();
  for (const auto& [from, to] : read) AddSubstitution(from, to);
}

// Writes the ids as they stand without renumbering, so the set's feature ids must be current when
// this is called.
void TVarFeatureSubstitutions::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const TVarFeatureSubstitution* pair : fItems) {
    WriteInteger(scratch, pair->FeatureFrom->Id234());
    WriteInteger(scratch, pair->FeatureTo->Id234());
  }
  scratch.SaveToStream(aStream);
}

bool TVarFeatureSubstitutions::Useless() const {
  return std::all_of(fItems.begin(), fItems.end(), [](const TVarFeatureSubstitution* pair) {
    return pair->FeatureFrom->Empty() && pair->FeatureTo->Empty();
  });
}

// ---- records ----------------------------------------------------------------------------

namespace {

// The user value of a normalised bound at the axis's resolution, unless
// that no longer converts back to the same 2.14 value (where the avar map
// is steep, one resolution step spans several 2.14 steps): then the
// fewest decimals that do, else the exact value.
double UserBound(const TVariationAxis* aAxis, double aNormalized) {
  // 2.14 fixed point has 16384 steps per unit, so 0.5 becomes 8192. Two values are the same bound
  // for a font when these integers agree.
  const auto f2dot14 = [](double aValue) { return std::lround(aValue * 16384); };
  const long wanted = f2dot14(aNormalized);
  const double rounded = aAxis->NormalizedToUserRounded(aNormalized);
  if (f2dot14(aAxis->UserToNormalized(rounded)) == wanted) return rounded;
  const double exact = aAxis->NormalizedToUser(aNormalized);
  // Tries zero to six decimals. For an exact value of 412.3456 the candidates are 412, then 412.3,
  // then 412.35 and so on, and the first that maps back to the wanted step is taken.
  for (double k = 1; k <= 1e6; k *= 10) {
    const double value = std::round(exact * k) / k;
    if (f2dot14(aAxis->UserToNormalized(value)) == wanted) return value;
  }
  return exact;
}

}  // namespace

// Takes normalised bounds, unlike AddConditionUser. Each is turned into a short user value that
// still gives the same 2.14 step when MatchesT converts it back.
TVarCondition* TOpenTypeFeatureVariation::AddCondition(TVariationAxis* aAxis, double aMin, double aMax) {
  return fConditions.AddConditionUser(aAxis, UserBound(aAxis, aMin), UserBound(aAxis, aMax));
}

// A record without conditions holds at every location.
bool TOpenTypeFeatureVariation::MatchesLocation(const TVarTuple& aLocation) const {
  for (const TVarCondition* c : fConditions)
    if (!c->MatchesT(Coordinate(aLocation, c->Axis))) return false;
  return true;
}

// The list serves both tables, so a record that holds at the location but has no lookups of aType
// is passed over, and the search in FindReplacement goes on to later records.
bool TOpenTypeFeatureVariation::Matches(const TVarTuple& aLocation, TLookupType aType) const {
  return MatchesLocation(aLocation) && fSubstitutions.ContainsLookupType(aType);
}

// Drops a pair if the feature stands on either side, since the pair would otherwise keep a pointer
// to a deleted feature. The record itself stays, even with no pairs left.
void TOpenTypeFeatureVariation::DeleteFeature(const TOpenTypeFeature* aFeature) {
  for (int32_t i = fSubstitutions.Count() - 1; i >= 0; --i) {
    const TVarFeatureSubstitution* pair = fSubstitutions.Get(i);
    if (pair->FeatureFrom == aFeature || pair->FeatureTo == aFeature) fSubstitutions.Delete(i);
  }
}

// Redirects pointers without checking for conflicts; CanReplaceFeature tells beforehand whether
// the result would be contradictory. It can leave two pairs with the same FeatureFrom.
void TOpenTypeFeatureVariation::ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  for (TVarFeatureSubstitution* pair : fSubstitutions) {
    if (pair->FeatureFrom == aOld) pair->FeatureFrom = aNew;
    if (pair->FeatureTo == aOld) pair->FeatureTo = aNew;
  }
}

// With pairs A to X and B to Y, replacing A by B would give B two targets, so it is allowed only
// if X matches Y. If just one of the two features is replaced in this record, there is no
// conflict.
bool TOpenTypeFeatureVariation::CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const {
  for (const TVarFeatureSubstitution* a : fSubstitutions) {
    if (a->FeatureFrom != aOld) continue;
    for (const TVarFeatureSubstitution* b : fSubstitutions)
      if (b->FeatureFrom == aNew && !a->FeatureTo->Matches(*b->FeatureTo)) return false;
  }
  return true;
}

bool TOpenTypeFeatureVariation::FeatureInUse(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fSubstitutions.begin(), fSubstitutions.end(), [&](const TVarFeatureSubstitution* pair) {
    return pair->FeatureFrom == aFeature || pair->FeatureTo == aFeature;
  });
}

bool TOpenTypeFeatureVariation::FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fSubstitutions.begin(), fSubstitutions.end(),
                     [&](const TVarFeatureSubstitution* pair) { return pair->FeatureFrom == aFeature; });
}

// Only the replacements are counted here; the FeatureFrom side is left alone. A feature that is
// the target of several pairs is counted once for each.
void TOpenTypeFeatureVariation::ReferenceFeatures() {
  for (TVarFeatureSubstitution* pair : fSubstitutions) pair->FeatureTo->Reference();
}

void TOpenTypeFeatureVariation::ReferenceLookups() {
  for (TVarFeatureSubstitution* pair : fSubstitutions) pair->FeatureTo->ReferenceLookups(true);
}

// Lookups of the FeatureFrom side are not touched, so the caller has to handle features that are
// no pair's target.
void TOpenTypeFeatureVariation::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (TVarFeatureSubstitution* pair : fSubstitutions) pair->FeatureTo->RemoveLookup(aLookup);
}

// The two parts have no marker between them, so this order must stay the same as in
// SaveToProjectStream.
void TOpenTypeFeatureVariation::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  fConditions.LoadFromProjectStream(aStream, aVersion);
  fSubstitutions.LoadFromProjectStream(aStream, aVersion);
}

void TOpenTypeFeatureVariation::SaveToProjectStream(TStream& aStream) const {
  fConditions.SaveToProjectStream(aStream);
  fSubstitutions.SaveToProjectStream(aStream);
}

// ---- the record list ----------------------------------------------------------------------

TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::AddVariation() {
  auto* record = new TOpenTypeFeatureVariation(fFeatureSet);
  Add(record);
  return record;
}

// Relies on the ordered comparison of TVarConditions, so a record with the same conditions in
// another order is not found.
TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::FindByConditions(const TVarConditions& aConditions) const {
  for (TOpenTypeFeatureVariation* record : fItems)
    if (record->Conditions().Matches(aConditions)) return record;
  return nullptr;
}

TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::FindReplacement(const TVarTuple& aLocation,
                                                                         TLookupType aType) const {
  for (TOpenTypeFeatureVariation* record : fItems)
    if (record->Matches(aLocation, aType)) return record;
  return nullptr;
}

// One record with a conflict is enough to forbid the replacement for the whole list.
bool TOpenTypeFeatureVariationList::CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const {
  return std::all_of(fItems.begin(), fItems.end(),
                     [&](const TOpenTypeFeatureVariation* r) { return r->CanReplaceFeature(aOld, aNew); });
}

bool TOpenTypeFeatureVariationList::FeatureInUse(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const TOpenTypeFeatureVariation* r) { return r->FeatureInUse(aFeature); });
}

bool TOpenTypeFeatureVariationList::FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const TOpenTypeFeatureVariation* r) { return r->FeatureInUseAsFrom(aFeature); });
}

void TOpenTypeFeatureVariationList::DeleteFeature(const TOpenTypeFeature* aFeature) {
  for (TOpenTypeFeatureVariation* record : fItems) record->DeleteFeature(aFeature);
}

void TOpenTypeFeatureVariationList::ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  for (TOpenTypeFeatureVariation* record : fItems) record->ReplaceFeature(aOld, aNew);
}

void TOpenTypeFeatureVariationList::ReferenceFeatures() {
  for (TOpenTypeFeatureVariation* record : fItems) record->ReferenceFeatures();
}

void TOpenTypeFeatureVariationList::ReferenceLookups() {
  for (TOpenTypeFeatureVariation* record : fItems) record->ReferenceLookups();
}

void TOpenTypeFeatureVariationList::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (TOpenTypeFeatureVariation* record : fItems) record->RemoveLookup(aLookup);
}

// Removes pairs only; a record left without pairs remains in the list.
void TOpenTypeFeatureVariationList::CleanUp() {
  for (TOpenTypeFeatureVariation* record : fItems) record->Substitutions().CleanUp();
}

void TOpenTypeFeatureVariationList::PrepareForFontSave() {
  for (TOpenTypeFeatureVariation* record : fItems) record->Substitutions().SortAndRemoveDupes();
}

// A record that loses its last condition then holds everywhere, and so can hide the records after
// it.
void TOpenTypeFeatureVariationList::DeleteVariationAxis(int32_t aAxisIndex) {
  for (int32_t i = Count() - 1; i >= 0; --i) Get(i)->Conditions().DeleteVariationAxis(aAxisIndex);
}

void TOpenTypeFeatureVariationList::SubSet(const TVarTuple& aMin, const TVarTuple& aMax) {
  // A record whose range lies outside the kept part can no longer apply and goes as a whole. The
  // others keep their relative order and with it their priority.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!Get(i)->Conditions().SubSet(aMin, aMax)) Delete(i);
}

// The features and axes of this set must already be in place in the same order as in the source,
// because they are found by index alone.
void TOpenTypeFeatureVariationList::Assign(const TOpenTypeFeatureVariationList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const TOpenTypeFeatureVariation* source : aSource.fItems) {
    TOpenTypeFeatureVariation* record = AddVariation();
    // The axis is looked up again in this set's font; keeping the source's pointer would tie the
    // copy to the other font. An index this font lacks raises EReadException.
    for (const TVarCondition* c : source->Conditions())
      record->Conditions().AddConditionUser(AxisAt(fFeatureSet, c->Axis->ItemIndex()), c->MinValue, c->MaxValue);
    // A substitute is a feature of the set's list or of its list of
    // variation substitutes, at the same index in this set.
    auto counterpart = [&](const TOpenTypeFeature* aFeature) {
      // The list of variation substitutes is tried first. Only when the feature is not in it is
      // its id taken as a position in the main list.
      TOpenTypeFeatureSet* set = aSource.FeatureSet();
      const int32_t substitute = set ? set->VarFeatures().IndexOf(aFeature) : -1;
      if (substitute >= 0) return fFeatureSet->VarFeatures().Get(substitute);
      return fFeatureSet->Features().Get(aFeature->Id234());
    };
    for (const TVarFeatureSubstitution* pair : source->Substitutions())
      record->Substitutions().AddSubstitution(counterpart(pair->FeatureFrom), counterpart(pair->FeatureTo));
  }
  RebuildIds();
}

void TOpenTypeFeatureVariationList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  // Even an empty record takes 8 bytes, the two counts of its conditions and its pairs.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid variation count (%d)", {count}));
  for (int32_t i = 0; i < count; ++i) {
    // The unique_ptr frees the record if reading it throws; it joins the list only once it is
    // complete.
    auto record = std::make_unique<TOpenTypeFeatureVariation>(fFeatureSet);
    record->LoadFromProjectStream(aStream, aVersion);
    Add(record.release());
  }
  RebuildIds();
}

void TOpenTypeFeatureVariationList::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const TOpenTypeFeatureVariation* record : fItems) record->SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

// No record count or record index is written; each record adds a block, even when none of its axes
// is marked. Reading therefore needs the same records in the same order.
void TOpenTypeFeatureVariationList::SaveToUndoStreamAxis(TStream& aStream) const {
  for (const TOpenTypeFeatureVariation* record : fItems) record->Conditions().SaveToUndoStreamAxis(aStream);
}

void TOpenTypeFeatureVariationList::LoadFromUndoStreamAxis(TStream& aStream) {
  for (TOpenTypeFeatureVariation* record : fItems) record->Conditions().LoadFromUndoStreamAxis(aStream);
}

// ---- lists used around features ---------------------------------------------------------

void TOpenTypeFeatureExList::Build(const TOpenTypeFeatureReferenceList& aFeatures) {
  for (TOpenTypeFeature* feature : aFeatures) {
    auto* entry = new TOpenTypeFeatureEx(fFeatureSet);
    entry->SourceFeature = feature;
    entry->TargetLookups = &feature->Lookups();
    Add(entry);
  }
}

int32_t TOpenTypeFeatureExList::FindByFeature(const TOpenTypeFeature* aFeature) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->SourceFeature == aFeature) return static_cast<int32_t>(i);
  return -1;
}

void TOpenTypeFeatureExList::ResetTargetLookups() {
  for (TOpenTypeFeatureEx* entry : fItems) {
    entry->TargetFeature = nullptr;
    entry->TargetLookups = &entry->SourceFeature->Lookups();
  }
}

void TOpenTypeFeatureExList::ApplyVariations(const TOpenTypeFeatureVariationList& aVariations,
                                             const TVarTuple& aLocation, TLookupType aType) {
  // Clears what an earlier location left behind, so the list can be reused for one location after
  // another. If no record is found, every feature runs its own lookups.
  ResetTargetLookups();
  const TOpenTypeFeatureVariation* record = aVariations.FindReplacement(aLocation, aType);
  if (!record) return;
  for (const TVarFeatureSubstitution* pair : record->Substitutions()) {
    const int32_t index = FindByFeature(pair->FeatureFrom);
    // The record covers the whole feature set, while this list holds the features of one language
    // system, so a pair may concern a feature that is not here.
    if (index < 0) continue;
    Get(index)->TargetFeature = pair->FeatureTo;
    // Only the target is switched; SourceFeature stays, so later resets and searches still work by
    // the original feature.
    Get(index)->TargetLookups = &pair->FeatureTo->Lookups();
  }
}

// Scripts are compared by a rank and then by tag, so arab, latn, DFLT, cyrl sorts as DFLT, latn,
// arab, cyrl.
void TLanguageSystems::SortByFea() {
  const auto scriptRank = [](uint32_t aTag) -> std::pair<int, uint32_t> {
    if (aTag == MakeOTTag("DFLT")) return {0, 0};
    if (aTag == MakeOTTag("latn")) return {1, 0};
    return {2, aTag};
  };
  const auto scriptOf = [](const TOpenTypeFeatureLanguage* aLanguage) -> uint32_t {
    const TOpenTypeFeatureScript* script = aLanguage->Parent() ? aLanguage->Parent()->Parent() : nullptr;
    // A language without a script gets tag 0, which places it after latn and before the other
    // scripts.
    return script ? script->Tag().Signature : 0;
  };
  Sort([&](const TOpenTypeFeatureLanguage* a, const TOpenTypeFeatureLanguage* b) {
    const auto ra = scriptRank(scriptOf(a));
    const auto rb = scriptRank(scriptOf(b));
    if (ra != rb) return ra < rb;
    return a->Tag().Signature < b->Tag().Signature;
  });
}

void TLookupList::AddUniqueRange(const TLookupList& aList) {
  // Works on a copy of the items, so the loop stays valid even if aList is this same list.
  const std::vector<TAbstractFeatureSetLookup*> items = aList.Items().ToVector();
  for (TAbstractFeatureSetLookup* lookup : items) AddUnique(lookup);
}

void TLookupList::RemoveRange(const TLookupList& aList) {
  // The copy matters here too: removing a list from itself would otherwise shorten the list being
  // walked.
  const std::vector<TAbstractFeatureSetLookup*> items = aList.Items().ToVector();
  for (TAbstractFeatureSetLookup* lookup : items) {
    // One entry goes for each entry in aList: taking A from A A B leaves A B. Lookups that are not
    // present are ignored.
    const int32_t index = IndexOf(lookup);
    if (index >= 0) Delete(index);
  }
}

}  // namespace vc
