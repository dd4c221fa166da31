#include "featurelang/framework/otlf_compiler_utils.h"

#include <cstdint>

namespace vc {

TGSUBSimpleItemType CombinePlaceholderItemTypes(bool aStarted, TGSUBSimpleItemType aSoFar,
                                                TGSUBSimpleItemType aNext) {
  using S = TGSUBSimpleItemType;
  if (aStarted && aSoFar == S::sitInvalid) return S::sitInvalid;
  switch (aNext) {
    case S::sitInvalid:
      return S::sitInvalid;
    case S::sitSingle:
      return aStarted ? aSoFar : S::sitSingle;
    case S::sitMultiple:
    case S::sitAlternate:
    case S::sitLigature:
      if (aStarted && aSoFar != S::sitSingle && aSoFar != aNext) return S::sitInvalid;
      return aNext;
  }
  return S::sitInvalid;
}

TGSUBSimpleItemType TCompilerLookupSub::DetermineItemType() const {
  if (Items().Count() == 0) return TGSUBSimpleItemType::sitSingle;
  TGSUBSimpleItemType type = TGSUBSimpleItemType::sitInvalid;
  bool started = false;
  for (const TGSUBSimpleItem* item : Items()) {
    type = CombinePlaceholderItemTypes(started, type, item->ItemType());
    started = true;
    if (type == TGSUBSimpleItemType::sitInvalid) break;
  }
  return type;
}

TGSUBSimpleItemType TCompilerLookup::DetermineItemType() const {
  TGSUBSimpleItemType type = TGSUBSimpleItemType::sitInvalid;
  bool started = false;
  for (const TAbstractFeatureSetLookupSub* sub : SubTables()) {
    const auto* placeholder = dynamic_cast<const TCompilerLookupSub*>(sub);
    const TGSUBSimpleItemType next = placeholder ? placeholder->DetermineItemType() : TGSUBSimpleItemType::sitInvalid;
    type = CombinePlaceholderItemTypes(started, type, next);
    started = true;
    if (type == TGSUBSimpleItemType::sitInvalid) break;
  }
  return type;
}

bool TryParseGlyphId(std::string_view aText, int32_t& aId) {
  if (aText.empty()) return false;
  int64_t value = 0;
  for (char c : aText) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 65535) return false;
  }
  aId = static_cast<int32_t>(value);
  return true;
}

bool TryParseUniName(std::string_view aText, int32_t& aCode) {
  aCode = -1;
  if (aText.size() < 4) return false;
  for (size_t i = 0; i < 3; ++i)
    if ((aText[i] | 0x20) != "uni"[i]) return false;
  int64_t value = 0;
  for (size_t i = 3; i < aText.size(); ++i) {
    const char c = aText[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + digit;
    if (value > INT32_MAX) return false;
  }
  aCode = static_cast<int32_t>(value);
  return true;
}

}  // namespace vc

namespace vc {

TCompilerDataBase::TCompilerDataBase(TCompilerDataRegistry& aRegistry, TObjectExData* aSetObject)
    : fRegistry(&aRegistry), fSetObject(aSetObject) {
  fRegistry->fData.insert(this);
}

TCompilerDataBase::~TCompilerDataBase() {
  if (fRegistry) fRegistry->fData.erase(this);
}

void TCompilerDataRegistry::ThrowAlreadyAssigned() {
  throw Exception("Object already has userdata assigned! Assigning it again will cause a memory leak!");
}

TCompilerDataBase* TCompilerDataRegistry::Move(TObjectExData* aFrom, TObjectExData* aTo) {
  const auto* from = dynamic_cast<const TCompilerDataBase*>(aFrom->UserData());
  if (!from) return nullptr;
  if (aTo->UserData()) ThrowAlreadyAssigned();
  std::unique_ptr<TCompilerDataBase> copy = from->CloneFor(*this, aTo);
  TCompilerDataBase* result = copy.get();
  aTo->SetUserData(std::move(copy));
  aFrom->SetUserData(nullptr);
  return result;
}

void TCompilerDataRegistry::DetachAll() {
  while (!fData.empty()) {
    TCompilerDataBase* data = *fData.begin();
    TObjectExData* object = data->fSetObject;
    if (object && object->UserData() == data) {
      object->SetUserData(nullptr);  // frees data, which leaves the set
    } else {
      // Not (or no longer) held by its object: forget it.
      data->fRegistry = nullptr;
      fData.erase(data);
    }
  }
}

}  // namespace vc
