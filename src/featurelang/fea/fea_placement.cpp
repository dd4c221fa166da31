// Rule placement of the feature-file parser: which lookup and subtable each
// rule joins, when a new one starts, and the duplicates and overlaps it
// reports. Duplicate and overlap tests go through the active record's
// per-subtable indexes, so a rule costs about the size of its classes, not
// of the subtable.

#include <cstdio>

#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"

namespace vc {

namespace {

// Puts each parsed rule into a lookup and a subtable, opening new ones when the rule does not fit
// the current ones. Two records hold the state: fActiveLookup for the rules as written and
// fHelperLookup for the lookups that the helper methods return to their callers. An Add method
// first calls the matching Force method, which keeps the record's lookup or has PrepareLookup make
// one, and then tests for duplicates before handing the item over. PrepareLookup reads the active
// flags and filter classes, so these must be set before the first rule of a lookup. It also enters
// lookups in the lookup order and the aalt collection.
constexpr const char* kTempPrefix = "___TMP_PRSR_";

using TItemType = TGSUBSimpleItemType;

// The type a named lookup block keeps when a rule of aNew joins rules of
// aLookup; sitInvalid refuses the rule.
TItemType MergeItemTypes(TItemType aLookup, TItemType aNew) {
  // Singles mix with multiples or ligatures, whichever of them comes first, while alternates mix
  // only with alternates. A ligature rule in a block of multiples is refused, and so is a multiple
  // in a block of ligatures.
  switch (aLookup) {
    case TItemType::sitSingle:
      return aNew == TItemType::sitAlternate ? TItemType::sitInvalid : aNew;
    case TItemType::sitMultiple:
      return aNew == TItemType::sitSingle || aNew == TItemType::sitMultiple ? TItemType::sitMultiple
                                                                            : TItemType::sitInvalid;
    case TItemType::sitAlternate:
      return aNew == TItemType::sitAlternate ? TItemType::sitAlternate : TItemType::sitInvalid;
    case TItemType::sitLigature:
      return aNew == TItemType::sitSingle || aNew == TItemType::sitLigature ? TItemType::sitLigature
                                                                            : TItemType::sitInvalid;
    default:
      return TItemType::sitInvalid;
  }
}

// Unnamed lookups treat these two types as one, so a change between them does not start a new
// lookup.
bool SingleOrMultiple(TItemType aType) { return aType == TItemType::sitSingle || aType == TItemType::sitMultiple; }

}  // namespace

// ---- lookups and subtables ---------------------------------------------------

std::string TFEAParser::InlineLookupName() const {
  char name[64];
  // With 7 lookups in the set the name is ___TMP_PRSR_InlineLookup7. PrepareLookup asks for it
  // after adding the lookup, so the number grows with each one. The names must differ, because
  // AddLookupOrder drops a name it has seen. The longest int still fits the buffer.
  std::snprintf(name, sizeof name, "%sInlineLookup%d", kTempPrefix, fFeatureSet->Lookups().Count());
  return name;
}

void TFEAParser::PrepareLookup(TFEAToken* aToken, TLookupClass aLookupClass, TActiveLookupData& aData) {
  // Must come before fLookup is replaced, since it checks the last subtable of the lookup that is
  // being left.
  CloseSubtable(aData);
  TAbstractFeatureSetLookup* lookup = fFeatureSet->AddLookup(aLookupClass);
  aData.fLookup = lookup;
  lookup->SetFlags(fActiveFlags);
  // The mark filtering set, else the mark attachment class, filters marks
  // (as lookups read from fonts keep theirs).
  lookup->SetFilterClass(fActiveFilterClass ? fActiveFilterClass : fActiveAttachClass);
  TFEAToken* featureToken = fProvider->FeatureToken();
  // A lookup token means a named block, which gives the lookup its label and its place of
  // declaration. Inside a feature the block counts as referenced at once; outside one it gets no
  // reference mark here. An unnamed lookup is marked right away, as no later text can name it.
  if (aData.fLookupToken) {
    lookup->SetName(aData.fLookupLabel);
    fNamedLookups.emplace(aData.fLookupLabel, lookup);
    SetDeclarationData(lookup, aData.fLookupToken);
    if (featureToken) MarkReferenced(lookup, featureToken);
  } else {
    lookup->SetName(InlineLookupName());
    SetDeclarationData(lookup, aToken);
    MarkReferenced(lookup, GetCurrentToken() ? GetCurrentToken() : aToken);
  }
  StartSubtable(aData, nullptr);
  // A record that is in a context does not pass its lookup to the provider, so the lookup is not
  // collected for the feature.
  if (!aData.InContext()) fProvider->AddLookup(lookup);
  // Lookups take their place in the order the text defines them, also
  // named lookup blocks outside a feature that a feature references later
  // (else such a block would follow the lookups of the features before the
  // reference: a mark-to-mark lookup defined first ran after the marks).
  if (featureToken || aData.fLookupToken) AddLookupOrder(lookup);
  // Passed on for every feature; AddAaltLookup itself drops the tags that aalt does not list.
  if (featureToken) AddAaltLookup(fProvider->FeatureTag(), lookup);
}

// With a token, the new subtable is announced at that place by a hint. With null it opens silently
// and takes the current token as its position.
void TFEAParser::StartSubtable(TActiveLookupData& aData, TFEAToken* aToken) {
  TAbstractFeatureSetLookupSub* sub = aData.fLookup->AddSubTable();
  TFEAToken* at = aToken ? aToken : GetCurrentToken();
  if (at) SetDeclarationData(sub, at);
  aData.fLookupSub = sub;
  aData.fLastSubtableToken = at;
  // Forgets which kind of pair the last subtable held. Callers that know the kind must therefore
  // set it after this call, as AddPairRule does.
  aData.LookupPairSource = TGlyphClassSource::gcsUndefined;
  if (aToken) Errors().RaiseHint(aToken, std::string("A new subtable has been started"));
}

void TFEAParser::CloseSubtable(TActiveLookupData& aData) {
  // A context subtable holds rules; the others count their items.
  const TAbstractContextBaseLookupSub* context = aData.LookupContext();
  // Without an open subtable the test is false, so closing twice in a row warns at most once.
  const bool empty = aData.fLookupSub &&
                     (context ? context->Rules().Count() == 0 : aData.fLookupSub->ItemCount() == 0);
  if (aData.fLookup && empty)
    Errors().RaiseWarning(aData.fLastSubtableToken ? aData.fLastSubtableToken : GetCurrentToken(),
                          std::string("Useless subtable statement"));
  aData.fLookupSub = nullptr;
}

// A record that already holds a single positioning subtable is kept; anything else makes
// PrepareLookup start a new lookup. The pair, cursive and mark versions below follow the same
// pattern, so a change of rule type also changes the lookup.
void TFEAParser::ForceSingleLookup(TActiveLookupData& aData) {
  if (!aData.LookupSingle()) PrepareLookup(GetCurrentToken(), &TGPOSSingleLookup::New, aData);
}

void TFEAParser::ForcePairLookup(TActiveLookupData& aData) {
  if (!aData.LookupPair()) PrepareLookup(GetCurrentToken(), &TGPOSPairLookup::New, aData);
}

void TFEAParser::ForceCursiveLookup(TActiveLookupData& aData) {
  if (!aData.LookupCursive()) PrepareLookup(GetCurrentToken(), &TGPOSCursiveLookup::New, aData);
}

void TFEAParser::ForceMarkToBaseLookup(TActiveLookupData& aData) {
  if (!aData.LookupMarkToBase()) PrepareLookup(GetCurrentToken(), &TGPOSMarkToXXXLookup::New, aData);
}

void TFEAParser::ForceMarkToLigatureLookup(TActiveLookupData& aData) {
  if (!aData.LookupMarkToLigature()) PrepareLookup(GetCurrentToken(), &TGPOSMarkToLigatureLookup::New, aData);
}

void TFEAParser::ForceMarkToMarkLookup(TActiveLookupData& aData) {
  if (!aData.LookupMarkToMark()) PrepareLookup(GetCurrentToken(), &TGPOSMarkToMarkLookup::New, aData);
}

// Here every rule gets a subtable of its own: the first uses the one PrepareLookup opens, and
// later ones add another without a hint.
void TFEAParser::ForceReverseChainLookup(TActiveLookupData& aData) {
  if (aData.LookupReverseContext()) {
    StartSubtable(aData, nullptr);
    return;
  }
  PrepareLookup(GetCurrentToken(), &TGSUBRevChainingContextLookup::New, aData);
  // The next helper rule then starts a new lookup and does not join one made before this chain.
  fHelperLookup.Clear();
}

void TFEAParser::ForceSimpleLookup(TActiveLookupData& aData, const TGSUBSimpleItem& aItem) {
  const TItemType type = aItem.ItemType();
  if (type == TItemType::sitInvalid)
    Errors().RaiseSyntaxError(GetCurrentToken(), std::string("Invalid ligature rule replacement"));
  if (aData.LookupSimple()) {
    // A named block is one lookup and can not be split, so a type that does not merge is an error.
    // For unnamed rules a ligature after a single just starts another lookup, while a multiple
    // after a single stays in the same one.
    if (aData.fLookupToken) {
      if (MergeItemTypes(aData.fLookupItemType, type) == TItemType::sitInvalid)
        Errors().RaiseSyntaxError(GetCurrentToken(),
                                  std::string("Lookup type different from previous rules in this lookup block"));
    } else if (type != aData.fLookupItemType && !(SingleOrMultiple(type) && SingleOrMultiple(aData.fLookupItemType))) {
      // Only the two pointers are dropped, so the test below finds no lookup. With no subtable
      // left, PrepareLookup also has nothing to close or warn about.
      aData.fLookup = nullptr;
      aData.fLookupSub = nullptr;
    }
  }
  if (aData.LookupSimple()) return;
  PrepareLookup(GetCurrentToken(), &TCompilerLookup::New, aData);
  // The cast holds because PrepareLookup has just made the lookup with TCompilerLookup::New.
  static_cast<TCompilerLookup*>(aData.fLookup)->SetCompilerLookupType(TCompilerLookupType::cltSimpleGSUB);
  // Later rules are measured against the type of the rule that opened the lookup.
  aData.fLookupItemType = type;
}

void TFEAParser::ForceContextLookup(TActiveLookupData& aData, TLookupContextType aType) {
  auto* context = dynamic_cast<TCompilerLookupContext*>(aData.fLookup);
  // Only the opposite table is a conflict. A context lookup that is neither GSUB nor GPOS yet
  // passes and takes its type below.
  if (context && ((aType == TLookupContextType::ctGSUB && context->IsGPOS()) ||
                  (aType == TLookupContextType::ctGPOS && context->IsGSUB()))) {
    if (aData.fLookupToken)
      Errors().RaiseSyntaxError(GetCurrentToken(), std::string("Lookup can not mix GSUB and GPOS"));
    // An unnamed lookup of the other table is let go, and the null context leads on to
    // PrepareLookup.
    aData.Clear();
    context = nullptr;
  }
  if (context && aData.LookupContext()) {
    context->SetLookupContextType(aType);
    return;
  }
  PrepareLookup(GetCurrentToken(), &TCompilerLookupContext::New, aData);
  static_cast<TCompilerLookupContext*>(aData.fLookup)->SetLookupContextType(aType);
}

// ---- rules -------------------------------------------------------------------

void TFEAParser::AddSingleRule(TFEAToken* aToken, TGlyphClass* aClass, const TGPOSValueLayers& aValues) {
  ForceSingleLookup(fActiveLookup);
  if (aValues.AllEmpty()) Errors().RaiseWarning(aToken, "Empty single \"%s\"", {aClass->DisplayName()});
  // Comes before the overlap test, because an equal class would also overlap itself. The first
  // rule for a class wins, whatever values the second one has.
  if (fActiveLookup.FindSingle(*aClass) >= 0) {
    Errors().RaiseWarning(aToken, "Ignore duplicate single \"%s\"", {aClass->DisplayName()});
    return;
  }
  TGPOSSingleLookupSub& sub = *fActiveLookup.LookupSingle();
  // A partial overlap is only reported; the rule is still added.
  const int32_t overlap = fActiveLookup.FirstSingleOverlap(*aClass);
  if (overlap >= 0)
    Errors().RaiseWarning(aToken, "Class overlap detected in single \"%s\", \"%s\"",
                          {aClass->DisplayName(), sub.Items()[overlap]->GlyphClass()->DisplayName()});
  auto item = std::make_unique<TGPOSSingle>(fFeatureSet, aClass);
  item->Layers().Assign(aValues);
  sub.Items().Add(item.release());
}

// Returns the lookup that holds the rule, reusing the current helper where possible. One lookup
// can not give the same class two values: if A gets 10 and then 20, the second rule opens a new
// helper, and a third rule with A 20 finds that one and shares it.
TAbstractFeatureSetLookup* TFEAParser::AddHelperSingleRule(TFEAToken* aToken, TGlyphClass* aClass,
                                                           const TGPOSValueLayers& aValues) {
  ForceSingleLookup(fHelperLookup);
  if (aValues.AllEmpty()) Errors().RaiseWarning(aToken, "Empty single \"%s\"", {aClass->DisplayName()});
  const int32_t same = fHelperLookup.FindSingle(*aClass);
  if (same >= 0) {
    if (fHelperLookup.LookupSingle()->Items()[same]->Layers().Matches(aValues)) return fHelperLookup.fLookup;
    fHelperLookup.Clear();
  } else if (fHelperLookup.FirstSingleOverlap(*aClass) >= 0) {
    // Unlike in AddSingleRule, a partial overlap moves the rule to a new helper lookup, so that no
    // earlier item can take its glyphs first.
    fHelperLookup.Clear();
  }
  // Needed again because either branch above may have cleared the record; otherwise it changes
  // nothing.
  ForceSingleLookup(fHelperLookup);
  auto item = std::make_unique<TGPOSSingle>(fFeatureSet, aClass);
  item->Layers().Assign(aValues);
  fHelperLookup.LookupSingle()->Items().Add(item.release());
  return fHelperLookup.fLookup;
}

void TFEAParser::AddPairRule(TFEAToken* aToken, TGlyphClass* aFirst, TGlyphClass* aSecond,
                             const TGPOSValueLayers& aFirstValues, const TGPOSValueLayers& aSecondValues,
                             bool aEnumerated) {
  TActiveLookupData& data = fActiveLookup;
  ForcePairLookup(data);
  // Enumerated pairs skip the search, so a repeated one is added without a warning.
  if (!aEnumerated && data.FindPair(*aFirst, *aSecond) >= 0) {
    Errors().RaiseWarning(aToken, "Ignore duplicate pair \"%s\", \"%s\"",
                          {aFirst->DisplayName(), aSecond->DisplayName()});
    return;
  }
  auto pair = std::make_unique<TGPOSPair>(fFeatureSet, aFirst, aSecond);
  pair->LayersFirst().Assign(aFirstValues);
  pair->LayersSecond().Assign(aSecondValues);
  if (aEnumerated) {
    // Glyph pairs can not join a subtable marked as holding class pairs, so they open their own.
    // The source is set afterwards because StartSubtable resets it.
    if (data.LookupPairSource == TGlyphClassSource::gcsFont && !data.LookupPair()->PairPosFormat1())
      StartSubtable(data, aToken);
    data.LookupPairSource = TGlyphClassSource::gcsSingle;
    data.LookupPair()->SetPairPosFormat1(true);
  } else {
    // One side from a font class is enough to make this a class pair.
    const bool classPair =
        aFirst->Source() == TGlyphClassSource::gcsFont || aSecond->Source() == TGlyphClassSource::gcsFont;
    TGPOSPairLookupSub& sub = *data.LookupPair();
    if (!sub.PairPosFormat1()) {
      // The first existing pair whose first, or else second, class differs
      // from the new one's but shares a glyph with it.
      const int32_t first = data.FirstPairOverlap(*aFirst, false);
      const int32_t second = data.FirstPairOverlap(*aSecond, true);
      // Reports one overlap only, the one with the earlier pair, and the first side when both are
      // the same pair. With first 3 and second 1 the second side is reported; with 2 and 2 the
      // first.
      if (first >= 0 && (second < 0 || first <= second))
        Errors().RaiseWarning(aToken, "Class overlap detected in first of pair \"%s\", \"%s\"",
                              {aFirst->DisplayName(), sub.Items()[first]->ClassFirst()->DisplayName()});
      else if (second >= 0)
        Errors().RaiseWarning(aToken, "Class overlap detected in second of pair \"%s\", \"%s\"",
                              {aSecond->DisplayName(), sub.Items()[second]->ClassSecond()->DisplayName()});
    }
    // A class pair after enumerated ones moves to a new subtable: after an enumerated A V, the
    // pair @A @V starts one and marks it gcsFont.
    if (data.LookupPairSource == TGlyphClassSource::gcsSingle && classPair) {
      StartSubtable(data, aToken);
      data.LookupPairSource = TGlyphClassSource::gcsFont;
    }
  }
  SetDeclarationData(pair.get(), aToken);
  // Asks for the subtable again, since StartSubtable may have replaced the one that sub refers to.
  data.LookupPair()->Items().Add(pair.release());
}

void TFEAParser::AddSimpleSubstitution(TFEAToken* aToken, std::unique_ptr<TGSUBSimpleItem> aItem) {
  TActiveLookupData& data = fActiveLookup;
  ForceSimpleLookup(data, *aItem);
  // A refused item is freed on return, as the unique_ptr still owns it; only release passes it on
  // to the subtable.
  if (CheckEmptySubstitution(aToken, *aItem) || CheckUselessSubstitution(aToken, *aItem)) return;
  // The first item with a given input wins, since a later one could never be reached.
  if (data.HasSameInput(*aItem)) {
    Errors().RaiseWarning(aToken, "Unreachable entry due to duplicate input: " + aItem->Input().Description());
    return;
  }
  data.LookupSimple()->Items().Add(aItem.release());
}

TAbstractFeatureSetLookup* TFEAParser::AddHelperSimpleSubstitution(TFEAToken* aToken,
                                                                   std::unique_ptr<TGSUBSimpleItem> aItem) {
  TActiveLookupData& data = fHelperLookup;
  // An equal entry is shared through the existing lookup, a conflicting one gets a fresh helper
  // lookup, and any other joins the current one.
  switch (data.HasSimpleInputConflict(*aItem)) {
    case TEntryFitValue::fvDuplicate:
      return data.fLookup;
    case TEntryFitValue::fvRefuse:
      data.Clear();
      break;
    case TEntryFitValue::fvAllow:
      break;
  }
  ForceSimpleLookup(data, *aItem);
  // The lookup is returned also when the item is refused, so the caller still has one to refer to.
  if (CheckEmptySubstitution(aToken, *aItem) || CheckUselessSubstitution(aToken, *aItem)) return data.fLookup;
  if (data.HasSameInput(*aItem)) {
    Errors().RaiseWarning(aToken, "Unreachable entry due to duplicate input: " + aItem->Input().Description());
    return data.fLookup;
  }
  data.LookupSimple()->Items().Add(aItem.release());
  return data.fLookup;
}

// Context rules are not searched for duplicates; each is appended in text order.
void TFEAParser::AddContextRule(std::unique_ptr<TContextRule> aRule, TLookupContextType aType) {
  ForceContextLookup(fActiveLookup, aType);
  fActiveLookup.LookupContext()->Rules().Add(aRule.release());
}

// ---- feature parameters, lookup order, flags -----------------------------------

TFeatureParam* TFEAParser::ForceFeatureParam(TFEAToken* aToken, const std::string& aName, TFeatureParamType aType) {
  TFeatureParam* param = fFeatureParamList.FindByName(aName);
  // aType counts only when the name is new. A parameter found by name keeps its type and its first
  // declaration, but is still handed to the provider below.
  if (!param) {
    param = fFeatureParamList.AddFeatureParam(fFeatureSet, aName);
    param->SetFeatureParamType(aType);
    SetDeclarationData(param, aToken);
    MarkReferenced(param, aToken);
  }
  fProvider->SetFeatureParam(param);
  return param;
}

void TFEAParser::AddLookupOrder(TAbstractFeatureSetLookup* aLookup) {
  // A name keeps its first place: A, B, A gives the order A, B. The set answers whether a name is
  // new, and the list holds the order.
  if (fLookupOrderNames.insert(aLookup->Name()).second) fLookupOrderList.push_back(aLookup->Name());
}

// Both records go together, so neither the next rule nor the next helper rule can join a lookup
// from before this call.
void TFEAParser::ClearActiveLookups() {
  fActiveLookup.Clear();
  fHelperLookup.Clear();
}

// Affects only lookups made from now on; PrepareLookup has already copied the flags into the
// earlier ones.
void TFEAParser::ResetLookupFlags() {
  fActiveFlags = 0;
  fActiveAttachClass = nullptr;
  fActiveFilterClass = nullptr;
}

// ---- aalt collection -----------------------------------------------------------

int TFEAParser::AddAaltFeature(TOpenTypeFeatureTagRec aTag) { return fAaltFeatures.Add(aTag); }

void TFEAParser::AddAaltLookup(TOpenTypeFeatureTagRec aTag, TAbstractFeatureSetLookup* aLookup) {
  // PrepareLookup makes this call once, when the lookup is created, so through it a lookup counts
  // only if its feature tag is in the list by then. The set keeps repeats out, and the vector
  // keeps the order of arrival.
  if (fAaltFeatures.Contains(aTag) && fAaltLookupSet.insert(aLookup).second) fAaltLookups.push_back(aLookup);
}

void TFEAParser::AddAaltEntry(TFEAToken* aToken, std::unique_ptr<TGSUBSimpleItem> aItem) {
  // Only useless items are dropped here. The rest wait in fAaltEntries without joining a lookup or
  // being compared with each other.
  if (CheckUselessSubstitution(aToken, *aItem)) return;
  fAaltEntries.push_back(std::move(aItem));
}

}  // namespace vc
