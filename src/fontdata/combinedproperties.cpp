/*
 * Implements the Add and Equals rules that fold the values of several objects into one record. The
 * simple records share AddValue, while records made of parts keep an overall state beside the
 * states of their parts. That overall state has to be worked out before the parts take in the new
 * value, since it is found by comparing with what they held so far. Once a record is mixed,
 * further values cannot bring it back; only a reset does.
 */
#include "fontdata/combinedproperties.h"

#include <algorithm>
#include <cmath>

#include "fontdata/glyph_tags.h"
#include "fontdata/name_data_types.h"

namespace vc {

namespace {

// The common rule of Add: the first value is kept; a later one either
// confirms it or turns the state mixed, clearing the kept value.
template <class T, class Same>
void AddValue(TCombinedProperty& aState, T& aStored, const T& aValue, Same aSame) {
  // Adding 5, 5 and 7 gives cpSingle with 5, cpSame with 5, then cpMultiple with 0. Storing T{}
  // lets two mixed records compare equal whatever values they were given.
  switch (aState) {
    case TCombinedProperty::cpNone:
      aState = TCombinedProperty::cpSingle;
      aStored = aValue;
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame:
      aState = TCombinedProperty::cpSame;
      if (!aSame(aStored, aValue)) {
        aState = TCombinedProperty::cpMultiple;
        aStored = T{};
      }
      break;
    case TCombinedProperty::cpMultiple:
      break;
  }
}

// The state part of a composite record: single, then same, then multiple
// when aDiffers.
void AddState(TCombinedProperty& aState, bool aDiffers) {
  // For cpNone the flag is ignored, because Equals on an empty record is false and callers
  // therefore pass aDiffers as true for the very first value.
  switch (aState) {
    case TCombinedProperty::cpNone: aState = TCombinedProperty::cpSingle; break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame:
      aState = aDiffers ? TCombinedProperty::cpMultiple : TCombinedProperty::cpSame;
      break;
    case TCombinedProperty::cpMultiple: break;
  }
}

// Major goes through uint16_t so that its sign does not spread over the upper bits. Major -1 with
// Minor 0x8000 gives 0xFFFF8000, which is -0.5 as 16.16.
int32_t FixedBits(const TFixedRec& f) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(f.Major)) << 16) | f.Minor);
}

bool SameState(const TCombinedInteger& a, const TCombinedInteger& b) { return a.Equals(b); }

// Assigning, unlike resizing, also resets entries that already exist. A negative count gives an
// empty location.
void ResizeLocation(TAxesLocation& aLocation, int aCount) {
  aLocation.assign(static_cast<size_t>(std::max(aCount, 0)), TCombinedDouble{});
}

// A negative index is ignored and a high one enlarges the location. Adding at index 2 to an empty
// location makes three entries, of which the first two stay cpNone.
void AddToLocation(TAxesLocation& aLocation, int aAxisIndex, double aValue) {
  if (aAxisIndex < 0) return;
  if (aLocation.size() < static_cast<size_t>(aAxisIndex) + 1) aLocation.resize(static_cast<size_t>(aAxisIndex) + 1);
  aLocation[static_cast<size_t>(aAxisIndex)].Add(aValue);
}

}  // namespace

void TCombinedString::Add(const std::string& aValue) {
  AddValue(fCombined, fValue, aValue, [](const std::string& a, const std::string& b) { return a == b; });
}

bool TCombinedString::IgnoreUpdate(const std::string& aValue) const {
  // A mixed record has to be tested here, since Equals is false for it. Empty text on a record
  // without values is not ignored.
  if (fCombined == TCombinedProperty::cpMultiple && aValue.empty()) return true;
  return Equals(aValue);
}

void TCombinedDouble::Add(double aValue) {
  AddValue(fCombined, fValue, aValue, [](double a, double b) { return a == b; });
}

bool TCombinedDouble::Equals(double aValue) const {
  // The tolerance lets a value that has been through text or rounding still count as unchanged.
  return HasCommonValue(fCombined) && std::fabs(fValue - aValue) <= 1e-7;
}

void TCombinedInteger::Add(int32_t aValue) {
  AddValue(fCombined, fValue, aValue, [](int32_t a, int32_t b) { return a == b; });
}

void TCombinedBoolean::Add(bool aValue) {
  AddValue(fCombined, fValue, aValue, [](bool a, bool b) { return a == b; });
}

void TCombinedFixed::Add(const TFixedRec& aValue) {
  AddValue(fCombined, fValue, aValue, [](const TFixedRec& a, const TFixedRec& b) { return FixedBits(a) == FixedBits(b); });
}

bool TCombinedFixed::Equals(const TFixedRec& aValue) const {
  return HasCommonValue(fCombined) && FixedBits(fValue) == FixedBits(aValue);
}

// Type, colour and index must all agree for the state to stay cpSame. After a difference only the
// type is reset; colour and index keep those of the first tag, so read them only after checking
// fTag.
void TCombinedTag::Add(const TTagObject& aTag) {
  const TTagType type = aTag.TagType();
  const uint32_t color = aTag.TagColor();
  const int32_t index = aTag.TagIndex();
  switch (fTag) {
    case TCombinedProperty::cpNone:
      fTag = TCombinedProperty::cpSingle;
      fTagType = type;
      fTagColor = color;
      fTagIndex = index;
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame:
      fTag = TCombinedProperty::cpSame;
      if (type != fTagType || color != fTagColor || index != fTagIndex) {
        fTag = TCombinedProperty::cpMultiple;
        fTagType = TTagType::ttNone;
      }
      break;
    case TCombinedProperty::cpMultiple: break;
  }
}

void TCombinedName::Add(const TSingleNameList& aNames) {
  const bool hasDefault = aNames.ContainsDefault();
  const std::string value = aNames.DefaultName();
  switch (fCombined) {
    case TCombinedProperty::cpNone:
      fCombined = TCombinedProperty::cpSingle;
      fHasDefault = hasDefault;
      fValue = value;
      break;
    case TCombinedProperty::cpSingle:
    case TCombinedProperty::cpSame:
      fCombined = TCombinedProperty::cpSame;
      // Equal default texts are not enough: once an earlier list brought names in other languages,
      // a further list makes the record mixed.
      if (hasDefault != fHasDefault || value != fValue || fNonDefaultCount > 0) {
        fCombined = TCombinedProperty::cpMultiple;
        fValue.clear();
      }
      break;
    case TCombinedProperty::cpMultiple: break;
  }
  // The largest count is raised after the switch, so the test above sees only the lists added
  // before this one. It goes on growing when the record is already mixed.
  fNonDefaultCount = std::max(fNonDefaultCount, static_cast<int32_t>(aNames.NonDefaultCount()));
}

bool TCombinedName::IgnoreUpdate(const std::string& aValue) const {
  if (fCombined == TCombinedProperty::cpMultiple && aValue.empty()) return true;
  return Equals(aValue);
}

// The order must match PanoseDigits and the array in Add, because the three are paired by
// position.
std::array<const TCombinedInteger*, 10> TCombinedPanose::Digits() const {
  return {&fFamilyType, &fSerifStyle, &fWeight, &fProportion, &fContrast,
          &fStrokeVariation, &fArmStyle, &fLetterform, &fMidline, &fXHeight};
}

namespace {
std::array<uint8_t, 10> PanoseDigits(const TPanose& p) {
  return {p.FamilyType, p.SerifStyle, p.Weight,   p.Proportion, p.Contrast,
          p.StrokeVariation, p.ArmStyle, p.Letterform, p.Midline, p.XHeight};
}
}  // namespace

void TCombinedPanose::Add(const TPanose& aPanose) {
  // This state goes straight to cpSame with the first value and does not use cpSingle. Equals
  // relies on that, as it accepts cpSame only. It must run before the digits are added, or the new
  // value would be compared with itself.
  if (fCombined == TCombinedProperty::cpNone)
    fCombined = TCombinedProperty::cpSame;
  else if (fCombined == TCombinedProperty::cpSame && !Equals(aPanose))
    fCombined = TCombinedProperty::cpMultiple;
  const auto digits = PanoseDigits(aPanose);
  TCombinedInteger* records[] = {&fFamilyType, &fSerifStyle, &fWeight,   &fProportion, &fContrast,
                                 &fStrokeVariation, &fArmStyle, &fLetterform, &fMidline, &fXHeight};
  // The digits are added even when the whole is mixed, so a digit that all objects share can still
  // be read on its own.
  for (size_t i = 0; i < 10; ++i) records[i]->Add(digits[i]);
}

bool TCombinedPanose::Equals(const TPanose& aPanose) const {
  if (fCombined != TCombinedProperty::cpSame) return false;
  const auto digits = PanoseDigits(aPanose);
  const auto records = Digits();
  for (size_t i = 0; i < 10; ++i)
    if (!records[i]->Equals(static_cast<int32_t>(digits[i]))) return false;
  return true;
}

// The states of the digits count too. A record of one object holds cpSingle digits and one of two
// equal objects cpSame digits, so these two differ.
bool TCombinedPanose::Equals(const TCombinedPanose& aOther) const {
  if (fCombined != aOther.fCombined) return false;
  const auto mine = Digits();
  const auto theirs = aOther.Digits();
  for (size_t i = 0; i < 10; ++i)
    if (!SameState(*mine[i], *theirs[i])) return false;
  return true;
}

void TCombinedPair::Add(int32_t aMain, int32_t aSub) {
  // The comparison needs the old parts, so it precedes both Add calls. After (1, 2) and (1, 3) the
  // pair is mixed, fMain still holds 1 and fSub is mixed.
  AddState(fCombined, !Equals(aMain, aSub));
  fMain.Add(aMain);
  fSub.Add(aSub);
}

bool TCombinedPair::Equals(int32_t aMain, int32_t aSub) const {
  return HasCommonValue(fCombined) && fMain.Equals(aMain) && fSub.Equals(aSub);
}

bool TCombinedPair::Equals(const TCombinedPair& aOther) const {
  // The state of aOther needs no test of its own: in a cpSame pair both parts are cpSame, and
  // matching parts mean that the other record saw equal pairs too.
  return fCombined == TCombinedProperty::cpSame && SameState(fMain, aOther.fMain) && SameState(fSub, aOther.fSub);
}

void TCombinedPairStringInteger::Add(const std::string& aText, int32_t aValue) {
  // As with TCombinedPair, the overall state is settled before the text and the number change.
  AddState(fCombined, !Equals(aText, aValue));
  fValStr.Add(aText);
  fValInt.Add(aValue);
}

bool TCombinedPairStringInteger::Equals(const std::string& aText, int32_t aValue) const {
  return HasCommonValue(fCombined) && fValStr.Equals(aText) && fValInt.Equals(aValue);
}

bool TCombinedPairStringInteger::Equals(const TCombinedPairStringInteger& aOther) const {
  return fCombined == aOther.fCombined && fValStr.Equals(aOther.fValStr) && fValInt.Equals(aOther.fValInt);
}

// The first type already gives cpSame, so one object and several equal ones cannot be told apart
// here. A mixed record falls back to gotUnassigned, which may also be a real common value; check
// fCombinedOTType.
void TCombinedGlyphProperties::AddOTType(TGlyphOpenTypeType aType) {
  if (fCombinedOTType == TCombinedProperty::cpNone) {
    fCombinedOTType = TCombinedProperty::cpSame;
    fOTType = aType;
  } else if (fCombinedOTType == TCombinedProperty::cpSame && aType != fOTType) {
    fCombinedOTType = TCombinedProperty::cpMultiple;
    fOTType = TGlyphOpenTypeType::gotUnassigned;
  }
}

void TCombinedMasterProperties::Init(int aUsedAxes) {
  *this = {};
  // Must follow the reset above, which leaves the location empty.
  ResizeLocation(fAxesLocation, aUsedAxes);
}

void TCombinedMasterProperties::AddAxisValue(int aAxisIndex, double aValue) {
  AddToLocation(fAxesLocation, aAxisIndex, aValue);
}

void TCombinedInstanceProperties::Init(int aUsedAxes) {
  *this = {};
  // The entries exist from here on with state cpNone, so an axis without a value can be told from
  // one whose value is 0.
  ResizeLocation(fAxesLocation, aUsedAxes);
}

void TCombinedInstanceProperties::AddAxisValue(int aAxisIndex, double aValue) {
  AddToLocation(fAxesLocation, aAxisIndex, aValue);
}

}  // namespace vc
