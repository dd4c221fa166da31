#pragma once
// Placeholder lookups: the feature languages let a lookup be used before it
// is defined, and let simple substitution rules be written without saying
// which of the four simple GSUB types they form. A parser puts a
// placeholder into the feature set where the lookup stands and the parser
// base replaces it in place once its type is known:
//
//   auto* p = new TCompilerLookup(featureSet);     // kind lkUnknown
//   p->SetCompilerLookupType(TCompilerLookupType::cltSimpleGSUB);
//   ... rules into p's TCompilerLookupSub subtables ...
//   p->DetermineItemType();   // sitLigature: becomes a ligature lookup
//
// TCompilerLookupContext is the same for a context lookup whose table (GSUB
// or GPOS) is not decided yet. Also here: the compiler data that ties every
// feature-set object a parser makes to the tokens that declared and
// referenced it, the readers of numeric glyph references and the identity
// comparer of features.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <mutex>
#include <unordered_set>

#include "featurelang/framework/tokenizer.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TOpenTypeFeature;

enum class TCompilerLookupType : uint8_t {
  cltEmpty,       // named, nothing defines it yet; deleted when parsing ends
  cltReference,   // only referenced so far; "Undeclared lookup" if it stays so
  cltSimpleGSUB,  // holds simple substitution rules; typed by DetermineItemType
  cltContextRef,  // referenced from a context rule; resolved like cltReference
};

// The subtable of a placeholder: ordinary simple GSUB rules.
class TCompilerLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aFeatureSet,
                                                           TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TCompilerLookupSub>(aFeatureSet, aParent);
  }

  // The simple type all rules can share: sitSingle without rules; else the
  // rules' types combined in order (see CombinePlaceholderItemTypes).
  TGSUBSimpleItemType DetermineItemType() const;
};

// A lookup whose type is not decided yet. Its lookup kind stays lkUnknown,
// by which the parser base finds the unresolved ones.
class TCompilerLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TCompilerLookup>(aSet);
  }

  TLookupSubClass GetSubTableClass() const override { return &TCompilerLookupSub::New; }

  TCompilerLookupType CompilerLookupType() const { return fCompilerLookupType; }
  void SetCompilerLookupType(TCompilerLookupType aType) { fCompilerLookupType = aType; }

  // The simple type all rules of all subtables can share: the subtables'
  // types combined in order; sitInvalid without subtables.
  TGSUBSimpleItemType DetermineItemType() const;

private:
  TCompilerLookupType fCompilerLookupType = TCompilerLookupType::cltEmpty;
};

// The running type of a placeholder's rules (aSoFar; sitInvalid standing
// for "none yet" until aStarted) joined with the next rule's or subtable's
// type: a one-to-one rule fits every simple type; multiple, alternate and
// ligature rules do not mix; an invalid rule makes the whole invalid.
TGSUBSimpleItemType CombinePlaceholderItemTypes(bool aStarted, TGSUBSimpleItemType aSoFar,
                                                TGSUBSimpleItemType aNext);

enum class TLookupContextType : uint8_t { ctUnknown, ctGPOS, ctGSUB };

// A context lookup whose table is not decided yet.
class TCompilerLookupContext : public TAbstractContextBaseLookup {
public:
  using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TCompilerLookupContext>(aSet);
  }

  TLookupContextType LookupContextType() const { return fLookupContextType; }
  void SetLookupContextType(TLookupContextType aType) { fLookupContextType = aType; }
  // True exactly for ctGPOS (IsGPOS) and ctGSUB (IsGSUB).
  bool IsGPOS() const override { return fLookupContextType == TLookupContextType::ctGPOS; }
  bool IsGSUB() const override { return fLookupContextType == TLookupContextType::ctGSUB; }
  // Its rules are GSUB context rules until the table is decided.
  TLookupSubClass GetSubTableClass() const override { return &TGSUBChainedContextLookupSub::New; }

private:
  TLookupContextType fLookupContextType = TLookupContextType::ctUnknown;
};

// Compiler data ---------------------------------------------------------------

class TCompilerDataRegistry;

// How compiler data is first made: at a reference or at a declaration.
enum class TCompilerDataState : uint8_t { udsReference, udsDeclared };

// The compiler data of one feature-set object, held in the object's user
// data: the tokens of its first reference and of its declaration (null
// while there is none). The data is registered with the compile's registry
// for its whole life, so the compile can take every piece off its objects
// when it ends (the tokens die with the compile).
class TCompilerDataBase : public TObjectEx {
public:
  TCompilerDataBase(const TCompilerDataBase&) = delete;
  TCompilerDataBase& operator=(const TCompilerDataBase&) = delete;
  ~TCompilerDataBase() override;

  // The object whose user data this is.
  TObjectExData* SetObject() const { return fSetObject; }
  // The two tokens, whatever the token class.
  virtual TAbstractToken* BaseRefToken() const = 0;
  virtual TAbstractToken* BaseDeclToken() const = 0;
  // New data with the same tokens for aObject (not attached).
  virtual std::unique_ptr<TCompilerDataBase> CloneFor(TCompilerDataRegistry& aRegistry,
                                                      TObjectExData* aObject) const = 0;

protected:
  TCompilerDataBase(TCompilerDataRegistry& aRegistry, TObjectExData* aSetObject);

private:
  friend class TCompilerDataRegistry;
  struct TState;
  // Shared with the registry: deleted objects are freed later on the
  // garbage collector's thread, possibly after the registry is gone.
  std::shared_ptr<TState> fState;
  TObjectExData* fSetObject;
};

struct TCompilerDataBase::TState {
  std::recursive_mutex Lock;
  std::unordered_set<TCompilerDataBase*> Data;
  bool Open = true;
};

template <class T>
class TCompilerData : public TCompilerDataBase {
public:
  // Stores aToken as the reference (udsReference) or declaration
  // (udsDeclared) token. The caller attaches the data to aSetObject
  // (TCompilerDataRegistry::Attach does both).
  TCompilerData(TCompilerDataRegistry& aRegistry, T* aToken, TCompilerDataState aState, TObjectExData* aSetObject)
      : TCompilerDataBase(aRegistry, aSetObject) {
    if (aState == TCompilerDataState::udsReference) fRefToken = aToken;
    else fDeclToken = aToken;
  }

  TAbstractToken* BaseRefToken() const override { return fRefToken; }
  TAbstractToken* BaseDeclToken() const override { return fDeclToken; }
  std::unique_ptr<TCompilerDataBase> CloneFor(TCompilerDataRegistry& aRegistry, TObjectExData* aObject) const override {
    auto copy = std::make_unique<TCompilerData<T>>(aRegistry, fRefToken, TCompilerDataState::udsReference, aObject);
    copy->SetDeclToken(fDeclToken);
    return copy;
  }

  T* RefToken() const { return fRefToken; }
  void SetRefToken(T* aToken) { fRefToken = aToken; }
  T* DeclToken() const { return fDeclToken; }
  void SetDeclToken(T* aToken) { fDeclToken = aToken; }

private:
  T* fRefToken = nullptr;
  T* fDeclToken = nullptr;
};

// The compiler data alive in one compile. A compiler owns one and hands it
// to its parser; when the compile ends, DetachAll (or the destructor) takes
// every remaining piece off its object, so no result or input set keeps
// pointers into the freed token list. Objects the compile deleted are freed
// by the garbage collector's thread; their data leaves the registry there,
// under its lock, and DetachAll first waits until the collector has freed
// what was handed to it, so it never touches an object being freed.
class TCompilerDataRegistry {
public:
  TCompilerDataRegistry();
  TCompilerDataRegistry(const TCompilerDataRegistry&) = delete;
  TCompilerDataRegistry& operator=(const TCompilerDataRegistry&) = delete;
  ~TCompilerDataRegistry();

  // New compiler data for aObject, attached as its user data; returns it.
  // Raises Exception "Object already has userdata assigned! Assigning it
  // again will cause a memory leak!" when aObject carries user data.
  template <class T>
  TCompilerData<T>* Attach(TObjectExData* aObject, T* aToken, TCompilerDataState aState) {
    if (aObject->UserData()) ThrowAlreadyAssigned();
    auto data = std::make_unique<TCompilerData<T>>(*this, aToken, aState, aObject);
    TCompilerData<T>* result = data.get();
    aObject->SetUserData(std::move(data));
    return result;
  }
  // Moves aFrom's compiler data (its two tokens) to aTo, which must carry
  // none, and leaves aFrom without; returns aTo's data, or null (and changes
  // nothing) when aFrom carries no compiler data.
  TCompilerDataBase* Move(TObjectExData* aFrom, TObjectExData* aTo);
  // Frees every registered piece through its object (SetUserData(nullptr)).
  void DetachAll();
  int Count() const;

private:
  friend class TCompilerDataBase;
  [[noreturn]] static void ThrowAlreadyAssigned();
  std::shared_ptr<TCompilerDataBase::TState> fState;
};

// A decimal glyph id: digits only, 0 to 65535. False (aId unchanged) for an
// empty text, any other character, or a larger number.
bool TryParseGlyphId(std::string_view aText, int32_t& aId);
// "uni" (any case) followed by a hexadecimal number: true with the number
// as aCode. False (aCode -1) for a bare "uni", a suffix such as ".sc", a
// non-hexadecimal character or a number beyond 32 bits.
bool TryParseUniName(std::string_view aText, int32_t& aCode);

// Features as dictionary keys by identity: two feature objects with equal
// tags are different keys.
struct TTOpenTypeFeatureEqualityComparer {
  size_t operator()(const TOpenTypeFeature* aValue) const {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aValue));
  }
  bool operator()(const TOpenTypeFeature* aLeft, const TOpenTypeFeature* aRight) const { return aLeft == aRight; }
};

}  // namespace vc
