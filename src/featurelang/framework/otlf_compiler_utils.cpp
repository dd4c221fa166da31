/*
 * Settles which substitution type a placeholder lookup has, reads glyph ids and uniXXXX names from
 * text, and tracks the data a compile hangs on objects. Types are folded item by item within a
 * subtable, then subtable by subtable within a lookup. Each data piece enters its registry's set
 * when constructed and leaves it when destroyed. The set holds plain pointers, while the objects
 * own the pieces, so detaching goes through the object.
 */
#include "featurelang/framework/otlf_compiler_utils.h"

#include <cstdint>

#include "runtime/utils_garbagecollector.h"

namespace vc {

// Folds one more type into a running result. Single gives way to multiple, alternate or ligature,
// but two different ones of those clash: single, ligature, single gives ligature, and a multiple
// after that gives sitInvalid.
TGSUBSimpleItemType CombinePlaceholderItemTypes(bool aStarted, TGSUBSimpleItemType aSoFar,
                                                TGSUBSimpleItemType aNext) {
  using S = TGSUBSimpleItemType;
  // sitInvalid is also the callers' starting value, so aStarted tells a clash, which must stick,
  // from nothing folded yet.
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
  // An empty subtable counts as single, the type that yields to any other, so it can't clash with
  // its siblings. A lookup without subtables stays sitInvalid.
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
    // A subtable of another class makes the whole lookup invalid.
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
    // Checked per digit, so long input can't overflow; 65535 passes, 65536 fails, and aId keeps
    // its old value on failure.
    if (value > 65535) return false;
  }
  aId = static_cast<int32_t>(value);
  return true;
}

bool TryParseUniName(std::string_view aText, int32_t& aCode) {
  aCode = -1;
  if (aText.size() < 4) return false;
  // Setting bit 0x20 folds ASCII case, so "UNI0041" parses like "uni0041", to 65. On failure aCode
  // is -1.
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
    : fState(aRegistry.fState), fSetObject(aSetObject) {
  std::lock_guard<std::recursive_mutex> guard(fState->Lock);
  fState->Data.insert(this);
}

TCompilerDataBase::~TCompilerDataBase() {
  std::lock_guard<std::recursive_mutex> guard(fState->Lock);
  // The shared state outlives the registry; once that has closed, a late piece leaves the set
  // alone.
  if (fState->Open) fState->Data.erase(this);
}

TCompilerDataRegistry::TCompilerDataRegistry() : fState(std::make_shared<TCompilerDataBase::TState>()) {}

TCompilerDataRegistry::~TCompilerDataRegistry() {
  DetachAll();
  std::lock_guard<std::recursive_mutex> guard(fState->Lock);
  fState->Open = false;
}

int TCompilerDataRegistry::Count() const {
  std::lock_guard<std::recursive_mutex> guard(fState->Lock);
  return static_cast<int>(fState->Data.size());
}

void TCompilerDataRegistry::ThrowAlreadyAssigned() {
  throw Exception("Object already has userdata assigned! Assigning it again will cause a memory leak!");
}

TCompilerDataBase* TCompilerDataRegistry::Move(TObjectExData* aFrom, TObjectExData* aTo) {
  const auto* from = dynamic_cast<const TCompilerDataBase*>(aFrom->UserData());
  if (!from) return nullptr;
  if (aTo->UserData()) ThrowAlreadyAssigned();
  // The clone registers itself before the last step releases the original, which from still points
  // to.
  std::unique_ptr<TCompilerDataBase> copy = from->CloneFor(*this, aTo);
  TCompilerDataBase* result = copy.get();
  aTo->SetUserData(std::move(copy));
  aFrom->SetUserData(nullptr);
  return result;
}

void TCompilerDataRegistry::DetachAll() {
  {
    std::lock_guard<std::recursive_mutex> guard(fState->Lock);
    if (fState->Data.empty()) return;
  }
  // Objects this compile deleted may still wait in the garbage collector;
  // once it has freed them, every registered piece is on a live object.
  if (TGarbageCollector::Instance()->Active()) {
    // Runs without the lock, so pieces destroyed on another thread meanwhile can still unregister.
    TGarbageCollector::SetActive(false);
    TGarbageCollector::SetActive(true);
  }
  std::lock_guard<std::recursive_mutex> guard(fState->Lock);
  // Restarts from begin() because each pass removes an element. Freeing data re-enters the lock in
  // its destructor, hence the recursive mutex.
  while (!fState->Data.empty()) {
    TCompilerDataBase* data = *fState->Data.begin();
    TObjectExData* object = data->fSetObject;
    if (object && object->UserData() == data) {
      object->SetUserData(nullptr);  // frees data, which leaves the set
    } else {
      fState->Data.erase(data);  // held elsewhere: forget it
    }
  }
}

}  // namespace vc
