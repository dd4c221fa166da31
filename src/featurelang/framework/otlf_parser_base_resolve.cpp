// Placeholder resolution and lookup order of the layout parser base.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "featurelang/framework/otlf_parser_base.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {

// Objects passed here must carry a TCompilerDataBase as user data; a null object or missing data
// is raised as an internal error, so callers use the returned reference unchecked. The address in
// the message is cut to its low 32 bits to fit the format.
TCompilerDataBase& TAbstractOTLFParser<void>::GetCompilerData(const TObjectExData* aObject) const {
  if (!aObject) fErrors->RaiseInternalError(std::string("GetCompilerData: Object not assigned!"));
  auto* data = dynamic_cast<TCompilerDataBase*>(aObject->UserData());
  if (!data)
    fErrors->RaiseInternalError("GetCompilerData: Data not assigned to object \"%s(%s)\" at \"0x%.8x\"!",
                                {aObject->Name(), aObject->GetClassName(),
                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aObject))});
  return *data;
}

void TAbstractOTLFParser<void>::ProcessUnknownLookups() {
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  // Walks from the end, so a deletion does not shift the entries still to be visited. Empty
  // placeholders have to go first: ResolveUnknownLookup returns false for them, so one left in the
  // list would keep the loop below running for ever.
  for (int32_t i = lookups.Count() - 1; i >= 0; --i) {
    TAbstractFeatureSetLookup* lookup = lookups[i];
    if (lookup->GetLookupKind() != lkUnknown) continue;
    const auto* placeholder = dynamic_cast<const TCompilerLookup*>(lookup);
    if (placeholder && placeholder->CompilerLookupType() == TCompilerLookupType::cltEmpty)
      fFeatureSet->DeleteLookup(lookup);
  }
  bool force = false;
  bool pending = true;
  // Passes repeat because a context lookup can take its kind only from called lookups that are
  // already decided. When a pass resolves nothing, as with two contexts that only call each other,
  // the next one runs with force and undecided contexts become GSUB. After a pass with progress,
  // force is off again.
  while (pending) {
    int resolved = 0;
    pending = false;
    for (int32_t i = lookups.Count() - 1; i >= 0; --i) {
      TAbstractFeatureSetLookup* lookup = lookups[i];
      if (lookup->GetLookupKind() != lkUnknown) continue;
      if (ResolveUnknownLookup(lookup, force)) ++resolved;
      else pending = true;
    }
    force = resolved == 0;
  }
}

// Returns true once the lookup is replaced, and aLookup then points to the replacement; false
// leaves it for another pass. A placeholder that is still a mere reference never met its
// declaration, which is a syntax error.
bool TAbstractOTLFParser<void>::ResolveUnknownLookup(TAbstractFeatureSetLookup*& aLookup, bool aForce) {
  if (auto* placeholder = dynamic_cast<TCompilerLookup*>(aLookup)) {
    switch (placeholder->CompilerLookupType()) {
      case TCompilerLookupType::cltReference:
      case TCompilerLookupType::cltContextRef:
        fErrors->RaiseSyntaxError(GetCompilerData(aLookup).BaseRefToken(), "Undeclared lookup \"%s\"",
                                  {aLookup->Name()});
      case TCompilerLookupType::cltSimpleGSUB:
        ResolveSimpleGSUBLookup(aLookup);
        return true;
      case TCompilerLookupType::cltEmpty:
        return false;
    }
    return false;
  }
  if (dynamic_cast<TAbstractContextBaseLookup*>(aLookup)) return ResolveContextLookup(aLookup, aForce);
  fErrors->RaiseInternalError("Unknown lookup type cannot be resolved \"%s\" (%s)",
                              {aLookup->Name(), aLookup->GetClassName()});
}

// Turns the placeholder into the concrete GSUB lookup that its collected items call for. The items
// must be moved before ReplacePlaceholder, which deletes the old lookup.
void TAbstractOTLFParser<void>::ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup*& aLookup) {
  auto* placeholder = dynamic_cast<TCompilerLookup*>(aLookup);
  if (!placeholder || placeholder->CompilerLookupType() != TCompilerLookupType::cltSimpleGSUB)
    fErrors->RaiseInternalError(std::string("Unable to resolve unknown lookup (invalid compiler type)"));
  TLookupClass target = nullptr;
  switch (placeholder->DetermineItemType()) {
    case TGSUBSimpleItemType::sitSingle:
      target = &TGSUBSingleLookup::New;
      break;
    case TGSUBSimpleItemType::sitMultiple:
      target = &TGSUBMultipleLookup::New;
      break;
    case TGSUBSimpleItemType::sitAlternate:
      target = &TGSUBAlternateLookup::New;
      break;
    case TGSUBSimpleItemType::sitLigature:
      target = &TGSUBLigatureLookup::New;
      break;
    case TGSUBSimpleItemType::sitInvalid:
      fErrors->RaiseSyntaxError(GetCompilerData(aLookup).BaseDeclToken(), std::string("Unknown GSUB lookuptype"));
  }
  TAbstractFeatureSetLookup* concrete = fFeatureSet->AddLookup(target);
  MoveSimpleSubTables(*aLookup, *concrete);
  ReplacePlaceholder(aLookup, concrete);
}

// Reverse contexts are known from the parser's flag; others take GPOS or GSUB from the lookups
// their rules call, and one decided call is enough. Calling a GPOS lookup and then a GSUB one
// first sets lkGPOSChainedContext, then fails the comparison with the new side and raises the
// error.
bool TAbstractOTLFParser<void>::ResolveContextLookup(TAbstractFeatureSetLookup*& aLookup, bool aForce) {
  auto* context = dynamic_cast<TAbstractContextBaseLookup*>(aLookup);
  TLookupKind target = lkUnknown;
  if (context->ParserIsReverse()) {
    target = lkGSUBReverseChainingContext;
  } else {
    for (const TAbstractFeatureSetLookupSub* sub : aLookup->SubTables()) {
      const auto* contextSub = dynamic_cast<const TAbstractContextBaseLookupSub*>(sub);
      if (!contextSub) continue;
      for (const TContextRule* rule : contextSub->Rules()) {
        for (const TContextSubstTable* call : rule->SubstTables()) {
          TCompilerDataBase& data = GetCompilerData(rule);
          const TAbstractFeatureSetLookup* called = call->Table();
          if (!called) continue;
          TLookupKind side = lkUnknown;
          if (called->IsGPOS()) side = lkGPOSChainedContext;
          else if (called->IsGSUB()) side = lkGSUBChainedContext;
          else continue;
          if (target != lkUnknown && target != side)
            fErrors->RaiseSyntaxError(data.BaseRefToken(),
                                      std::string("Cannot mix GPOS and GSUB lookup table references"));
          target = side;
        }
      }
    }
    if (target == lkUnknown) {
      // Nothing has been created or changed up to here, so the lookup can be tried again in the
      // next pass.
      if (!aForce) return false;
      target = lkGSUBChainedContext;
    }
  }
  TAbstractFeatureSetLookup* concrete = nullptr;
  if (target == lkGSUBReverseChainingContext) {
    concrete = fFeatureSet->AddLookup(&TGSUBRevChainingContextLookup::New);
    CopyReverseChainRules(*aLookup, *concrete);
  } else {
    concrete = fFeatureSet->AddLookup(target == lkGPOSChainedContext ? &TGPOSChainedContextLookup::New
                                                                      : &TGSUBChainedContextLookup::New);
    CopyContextSubTables(*aLookup, *concrete);
  }
  ReplacePlaceholder(aLookup, concrete);
  return true;
}

// Each old subtable gets a new one of the same name, and its items are moved instead of copied, as
// the old lookup is about to be deleted.
void TAbstractOTLFParser<void>::MoveSimpleSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew) {
  for (TAbstractFeatureSetLookupSub* sub : aOld.SubTables()) {
    auto* from = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(sub);
    auto* to = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aNew.AddSubTable(sub->Name()));
    if (from && to) to->Items().AssignMove(from->Items());
  }
}

void TAbstractOTLFParser<void>::CopyContextSubTables(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew) {
  for (TAbstractFeatureSetLookupSub* sub : aOld.SubTables()) {
    TAbstractFeatureSetLookupSub* copy = aNew.AddSubTable(sub->Name());
    copy->Assign(sub);
  }
}

// The new subtable type holds a single rule, so every rule gets its own subtable: two subtables
// with 2 and 1 rules become three, in the same order.
void TAbstractOTLFParser<void>::CopyReverseChainRules(TAbstractFeatureSetLookup& aOld, TAbstractFeatureSetLookup& aNew) {
  for (TAbstractFeatureSetLookupSub* sub : aOld.SubTables()) {
    const auto* contextSub = dynamic_cast<const TAbstractContextBaseLookupSub*>(sub);
    if (!contextSub) continue;
    for (const TContextRule* rule : contextSub->Rules()) {
      auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(aNew.AddSubTable());
      if (reverse) reverse->Rule().Assign(rule);
    }
  }
}

// The new lookup takes over name, flags, filter class and compiler data while the old one still
// exists; later checks read its tokens through GetCompilerData. The replacement in the feature set
// comes before the delete, and aLookup is updated so that the caller does not keep a pointer to
// the deleted lookup.
void TAbstractOTLFParser<void>::ReplacePlaceholder(TAbstractFeatureSetLookup*& aLookup,
                                                   TAbstractFeatureSetLookup* aNew) {
  TAbstractFeatureSetLookup* old = aLookup;
  aNew->SetName(old->Name());
  aNew->SetFlags(old->Flags());
  aNew->SetFilterClass(old->FilterClass());
  fCompilerData->Move(old, aNew);
  fFeatureSet->ReplaceLookup(old, aNew, true, true);
  fFeatureSet->DeleteLookup(old);
  aLookup = aNew;
}

void TAbstractOTLFParser<void>::ApplyLookupOrder() {
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  // One index of names to lookups, built once: the lookups of a name in
  // list order, each mention of the name in the order taking the next one
  // not placed yet (lookups that share a name keep their relative order; a
  // name mentioned once more than it has lookups moves none). Swaps move
  // lookups, not names, so it stays valid; positions are kept beside it.
  struct TNamed {
    std::vector<TAbstractFeatureSetLookup*> Lookups;
    size_t Next = 0;
  };
  std::unordered_map<std::string, TNamed> byName;
  std::unordered_map<const TAbstractFeatureSetLookup*, int32_t> position;
  for (int32_t i = 0; i < lookups.Count(); ++i) {
    byName[lookups[i]->Name()].Lookups.push_back(lookups[i]);
    position[lookups[i]] = i;
  }
  int32_t pos = 0;
  // Entries 0 to pos - 1 are already placed. With the list A, B, C and the order C, A, the first
  // swap gives C, B, A and the second C, A, B. Lookups the order does not name can change their
  // relative order: naming C alone leaves C, B, A.
  for (const std::string& name : fLookupOrderList) {
    const auto it = byName.find(name);
    if (it == byName.end() || it->second.Next >= it->second.Lookups.size()) continue;
    if (pos >= lookups.Count()) break;
    TAbstractFeatureSetLookup* lookup = it->second.Lookups[it->second.Next++];
    const int32_t from = position[lookup];
    TAbstractFeatureSetLookup* displaced = lookups[pos];
    lookups.Exchange(pos, from);
    // Both positions must follow the swap, or a later name would fetch its lookup from a stale
    // index.
    position[displaced] = from;
    position[lookup] = pos;
    ++pos;
  }
}

}  // namespace vc
