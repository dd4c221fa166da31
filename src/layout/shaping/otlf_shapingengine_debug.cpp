#include "layout/shaping/otlf_shapingengine_debug.h"

#include <algorithm>

#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// An object's display name, or aFallback when it has none.
std::string NameOr(const TAbstractFeatureSetObject* aObject, const char* aFallback) {
  const std::string name = aObject ? aObject->DisplayName() : std::string();
  return name.empty() ? aFallback : name;
}

std::string GlyphNameOf(const TGlyphContainer* aGlyph) { return aGlyph ? aGlyph->Name() : std::string(); }

}  // namespace

// ---- TOTLFDebugBase ----

TOTLFDebugBase::TOTLFDebugBase(TGlyphRun* aRoot, TOTLFDebugBase* aParent, bool aNumbered)
    : fRoot(aRoot), fParent(aParent) {
  if (aNumbered && aRoot) fInternalIndex = aRoot->NextInternalIndex();
}

void TOTLFDebugBase::Renumber() { fInternalIndex = fRoot ? fRoot->NextInternalIndex() : 0; }

TBreakPointState TOTLFDebugBase::BreakPointState() const {
  const int32_t breakIndex = fRoot ? fRoot->BreakPointIndex() : -1;
  if (breakIndex < 0) return TBreakPointState::bpsNone;
  if (fInternalIndex < breakIndex) return TBreakPointState::bpsProcessed;
  if (fInternalIndex == breakIndex) return TBreakPointState::bpsAtBreakPoint;
  return TBreakPointState::bpsIgnored;
}

// ---- TOTLFDebugActions ----

bool TOTLFDebugActions::IsEmpty() const {
  return std::all_of(fActions.begin(), fActions.end(), [](const auto& aChild) { return aChild->IsEmpty(); });
}

void TOTLFDebugActions::RemoveUnused() {
  for (size_t i = fActions.size(); i-- > 0;) {
    if (fActions[i]->IsEmpty()) fActions.erase(fActions.begin() + static_cast<std::ptrdiff_t>(i));
    else fActions[i]->RemoveUnused();
  }
}

void TOTLFDebugActions::StoreInformation(const std::string& aInfo, TOTLFDebugMessageType aMessageType, bool aInsert) {
  Append(std::make_unique<TOTLFDebugInfo>(fRoot, this, aInfo, aMessageType), aInsert);
}

// ---- leaves ----

std::string TOTLFDebugInfo::DisplayName() const {
  switch (fMessageType) {
    case TOTLFDebugMessageType::dmtInfo: return "Info: " + fInfo;
    case TOTLFDebugMessageType::dmtHint: return "Hint: " + fInfo;
    case TOTLFDebugMessageType::dmtWarning: return "Warning: " + fInfo;
    case TOTLFDebugMessageType::dmtError: return "Error: " + fInfo;
    case TOTLFDebugMessageType::dmtPlain: break;
  }
  return fInfo;
}

int32_t TOTLFDebugInfo::GetIcon() const {
  return fMessageType == TOTLFDebugMessageType::dmtWarning || fMessageType == TOTLFDebugMessageType::dmtError ? 158
                                                                                                              : -1;
}

std::string TOTLFDebugActionSingle::DisplayName() const {
  return SafeFormat("Index %d : %s -> %s", {fIndex, GlyphNameOf(fGlyph), fInfo});
}

std::string TOTLFDebugActionPair::DisplayName() const {
  return SafeFormat("Index %d %d : %s %s -> %s",
                    {fIndex, fNextIndex, GlyphNameOf(fGlyphFirst), GlyphNameOf(fGlyphSecond), fInfo});
}

std::string TOTLFDebugActionMark::DisplayName() const {
  const std::string component = fComponentIndex > 0 ? SafeFormat("(ligComp %d) ", {fComponentIndex}) : std::string();
  return SafeFormat("Index %d %d : %s %s %s-> %s",
                    {fIndex, fNextIndex, GlyphNameOf(fGlyphFirst), GlyphNameOf(fGlyphSecond), component, fInfo});
}

std::string TOTLFDebugActionSubstitution::DisplayName() const {
  return SafeFormat("Index %d : %s -> %s", {fIndex, fInput, fOutput});
}

// ---- subtables, lookups, rules ----

std::string TOTLFDebugLookupSub::DisplayName() const { return NameOr(fLookupSub, "LookupSub"); }

TOTLFDebugActionSingle* TOTLFDebugLookupSub::StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                                         const TGlyphContainer* aGlyph, const std::string& aInfo) {
  return Append(std::make_unique<TOTLFDebugActionSingle>(fRoot, this, aIndex, aItem, aGlyph, aInfo));
}

TOTLFDebugActionPair* TOTLFDebugLookupSub::StorePair(int32_t aIndex, int32_t aNextIndex,
                                                     const TAbstractFeatureSetObject* aItem,
                                                     const TGlyphContainer* aFirst, const TGlyphContainer* aSecond,
                                                     const std::string& aInfo) {
  return Append(std::make_unique<TOTLFDebugActionPair>(fRoot, this, aIndex, aNextIndex, aItem, aFirst, aSecond, aInfo));
}

TOTLFDebugActionSubstitution* TOTLFDebugLookupSub::StoreSubstitution(int32_t aIndex,
                                                                     const TAbstractFeatureSetObject* aItem,
                                                                     const TGlyphContainer* aInput,
                                                                     const TGlyphContainer* aOutput,
                                                                     const std::string& aInputText,
                                                                     const std::string& aOutputText) {
  return Append(std::make_unique<TOTLFDebugActionSubstitution>(fRoot, this, aIndex, aItem, aInput, aOutput,
                                                               aInputText, aOutputText));
}

TOTLFDebugActionMark* TOTLFDebugLookupSub::StoreMark(int32_t aIndex, int32_t aNextIndex,
                                                     const TAbstractFeatureSetObject* aBase,
                                                     const TAbstractFeatureSetObject* aMark,
                                                     const TGlyphContainer* aFirst, const TGlyphContainer* aSecond,
                                                     int32_t aComponentIndex, const std::string& aInfo) {
  return Append(std::make_unique<TOTLFDebugActionMark>(fRoot, this, aIndex, aNextIndex, aBase, aMark, aFirst, aSecond,
                                                       aComponentIndex, aInfo));
}

TOTLFDebugContextRule* TOTLFDebugLookupSub::StoreBeginContextRule(const TAbstractFeatureSetObject* aContextRule,
                                                                  bool aFromReverse) {
  // Most rules tried match nothing: their node is used again.
  if (fSpareRule) {
    fSpareRule->Reuse(aContextRule, aFromReverse);
    return Append(std::move(fSpareRule));
  }
  return Append(std::make_unique<TOTLFDebugContextRule>(fRoot, this, aContextRule, aFromReverse));
}

std::string TOTLFDebugLookup::DisplayName() const {
  std::string text = SafeFormat("%s (%s)", {NameOr(fLookup, "Lookup"), fLookup ? fLookup->LookupTypeDescription()
                                                                               : std::string()});
  if (fSequence >= 0) text += SafeFormat(" (SequenceIndex = %d)", {fSequence});
  return text;
}

int32_t TOTLFDebugLookup::GetIcon() const { return fLookup ? LookupKindImageIndex(fLookup->GetLookupKind()) : -1; }

TOTLFDebugLookupSub* TOTLFDebugLookup::StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) {
  return Append(std::make_unique<TOTLFDebugLookupSub>(fRoot, this, aLookupSub));
}

std::string TOTLFDebugContextRule::DisplayName() const {
  return fFromReverse ? std::string("Rule") : NameOr(fContextRule, "Rule");
}

TOTLFDebugActionRuleMatch* TOTLFDebugContextRule::StoreRuleMatch(const std::string& aInfo) {
  fLastRuleMatch = Append(std::make_unique<TOTLFDebugActionRuleMatch>(fRoot, this, aInfo));
  return fLastRuleMatch;
}

TOTLFDebugLookup* TOTLFDebugContextRule::StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence) {
  if (!fLastRuleMatch) return nullptr;
  fLastLookup = fLastRuleMatch->Append(std::make_unique<TOTLFDebugLookup>(fRoot, this, aLookup, aSequence));
  fLastLookupSub = nullptr;
  return fLastLookup;
}

TOTLFDebugLookupSub* TOTLFDebugContextRule::StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) {
  if (fLastLookupSub && fLastLookupSub->LookupSub() == aLookupSub) return fLastLookupSub;
  if (!fLastLookup) return nullptr;
  if (fLastLookupSub && fLastLookupSub->Count() == 0 && fLastLookup->IsLast(fLastLookupSub))
    fLastLookupSub->Retarget(aLookupSub);
  else
    fLastLookupSub = fLastLookup->StoreLookupSub(aLookupSub);
  return fLastLookupSub;
}

// ---- features and variations ----

TOTLFDebugFeature::TOTLFDebugFeature(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aSource,
                                     TOpenTypeFeature* aTarget)
    : TOTLFDebugActions(aRoot, aParent), fSourceFeature(aSource), fTargetFeature(aTarget) {
  CheckTag(aSource);
  CheckTag(aTarget);
}

void TOTLFDebugFeature::CheckTag(const TOpenTypeFeature* aFeature) {
  if (!aFeature) return;
  const TOpenTypeFeatureTagRec tag = aFeature->Tag();
  if (!IsKnownFeatureTag(tag))
    StoreInformation(SafeFormat("Feature with tag %s is unknown", {FeatureTagToString(tag)}),
                     TOTLFDebugMessageType::dmtWarning, false);
  else if (IsFeatureTagDeprecated(tag))
    StoreInformation(SafeFormat("Feature with tag %s is deprecated", {FeatureTagToString(tag)}),
                     TOTLFDebugMessageType::dmtWarning, false);
}

std::string TOTLFDebugFeature::DisplayName() const {
  return NameOr(fTargetFeature ? fTargetFeature : fSourceFeature, "Feature");
}

int32_t TOTLFDebugFeature::GetIcon() const { return OTLFImageIndex(2); }

TOTLFDebugLookup* TOTLFDebugFeature::StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence) {
  return Append(std::make_unique<TOTLFDebugLookup>(fRoot, this, aLookup, aSequence));
}

std::string TOTLFDebugVariationSubstitution::DisplayName() const {
  return NameOr(fFeatureFrom, "Feature") + " -> " + NameOr(fFeatureTo, "Feature");
}

std::string TOTLFDebugVariation::DisplayName() const {
  return NameOr(fVariation, "Variation") + " " + (fVariation ? fVariation->Conditions().GetDisplayName() : std::string());
}

TOTLFDebugVariationSubstitution* TOTLFDebugVariation::StoreSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo) {
  return Append(std::make_unique<TOTLFDebugVariationSubstitution>(fRoot, this, aFrom, aTo));
}

// ---- segment trace ----

std::string TOTLFDebugData::DisplayName() const {
  std::string text = SafeFormat("Cluster: %s - ", {ScriptTagToName(fClusterScript)});
  if (fScript && fLanguage)
    return text + "using features from " + fScript->DisplayName() + " " + fLanguage->DisplayName();
  return text + "no OpenType layout features available.";
}

int32_t TOTLFDebugData::GetIcon() const { return OTLFImageIndex(1); }

void TOTLFDebugData::Start() {
  if (fRoot) fInternalIndex = fRoot->NextInternalIndex();
}

void TOTLFDebugData::StoreScriptLanguage(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage,
                                         uint32_t aClusterScript) {
  fScript = aScript;
  fLanguage = aLanguage;
  fClusterScript = aClusterScript;
  if (aScript && !FindOpenTypeScript(aScript->Tag().Signature))
    StoreWarning(SafeFormat("Script with tag %s is unknown", {OTTagToString(aScript->Tag().Signature)}));
  if (aLanguage && !aLanguage->IsDefault() && !FindOpenTypeLanguage(aLanguage->Tag()))
    StoreWarning(SafeFormat("Language with tag %s is unknown", {OTTagToString(aLanguage->Tag().Signature)}));
}

void TOTLFDebugData::StoreVariation(TOpenTypeFeatureVariation* aVariation) {
  fLastVariation = Append(std::make_unique<TOTLFDebugVariation>(fRoot, this, aVariation));
  fLastFeature = nullptr;
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreVariationSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo) {
  if (fLastVariation) fLastVariation->StoreSubstitution(aFrom, aTo);
}

void TOTLFDebugData::StoreFeature(const TOpenTypeFeatureEx& aFeatureEx) {
  if (fLastFeature && fLastFeature->SourceFeature() == aFeatureEx.SourceFeature &&
      fLastFeature->TargetFeature() == aFeatureEx.TargetFeature)
    return;
  fLastFeature = Append(std::make_unique<TOTLFDebugFeature>(fRoot, this, aFeatureEx.SourceFeature,
                                                            aFeatureEx.TargetFeature));
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence) {
  if (fLastContextRule) {
    fLastContextRule->StoreLookup(aLookup, aSequence);
    return;
  }
  if (fLastLookup && fLastLookup->Lookup() == aLookup && fLastLookup->Sequence() == aSequence) return;
  if (!fLastFeature) return;
  fLastLookup = fLastFeature->StoreLookup(aLookup, aSequence);
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) {
  if (fLastContextRule) {
    fLastContextRule->StoreLookupSub(aLookupSub);
    return;
  }
  if (fLastLookupSub && fLastLookupSub->LookupSub() == aLookupSub) return;
  if (!fLastLookup) return;
  if (fLastLookupSub && fLastLookupSub->Count() == 0 && fLastLookup->IsLast(fLastLookupSub))
    fLastLookupSub->Retarget(aLookupSub);
  else
    fLastLookupSub = fLastLookup->StoreLookupSub(aLookupSub);
}

void TOTLFDebugData::StoreLookupDone() {
  if (fLastContextRule) {
    fLastContextRule->fLastLookup = nullptr;
    fLastContextRule->fLastLookupSub = nullptr;
    return;
  }
  fLastLookup = nullptr;
  fLastLookupSub = nullptr;
}

void TOTLFDebugData::BeginRule(const TAbstractFeatureSetObject* aContextRule, bool aFromReverse) {
  TOTLFDebugLookupSub* sub = CurrentLookupSub();
  if (!sub) return;
  if (fLastContextRule) fStack.push_back(fLastContextRule);
  fLastContextRule = sub->StoreBeginContextRule(aContextRule, aFromReverse);
}

void TOTLFDebugData::StoreBeginContextRule(const TAbstractFeatureSetObject* aContextRule) { BeginRule(aContextRule, false); }

void TOTLFDebugData::StoreBeginContextRuleRev(const TAbstractFeatureSetObject* aContextRule) {
  BeginRule(aContextRule, true);
}

void TOTLFDebugData::StoreEndContextRule() {
  // An empty rule node closed last waits in its subtable node for the next
  // rule tried there.
  if (fLastContextRule && fLastContextRule->Count() == 0) {
    // Rule nodes are made by their subtable node (StoreBeginContextRule).
    auto* sub = static_cast<TOTLFDebugLookupSub*>(fLastContextRule->Parent());
    if (sub && sub->IsLast(fLastContextRule) && !sub->fSpareRule)
      sub->fSpareRule.reset(static_cast<TOTLFDebugContextRule*>(sub->TakeLast().release()));
  }
  if (fStack.empty()) {
    fLastContextRule = nullptr;
  } else {
    fLastContextRule = fStack.back();
    fStack.pop_back();
  }
}

void TOTLFDebugData::StoreRuleMatch(const std::string& aInfo) {
  if (fLastContextRule) fLastContextRule->StoreRuleMatch(aInfo);
  else StoreError("Failed to store substitution");
}

TOTLFDebugActions* TOTLFDebugData::Current() const {
  if (fLastContextRule) {
    if (fLastContextRule->fLastLookupSub) return fLastContextRule->fLastLookupSub;
    if (fLastContextRule->fLastLookup) return fLastContextRule->fLastLookup;
    return fLastContextRule;
  }
  if (fLastLookupSub) return fLastLookupSub;
  if (fLastLookup) return fLastLookup;
  if (fLastFeature) return fLastFeature;
  return const_cast<TOTLFDebugData*>(this);
}

TOTLFDebugLookupSub* TOTLFDebugData::CurrentLookupSub() const {
  return fLastContextRule ? fLastContextRule->fLastLookupSub : fLastLookupSub;
}

TOTLFDebugGeneric* TOTLFDebugData::Group(TOTLFDebugGeneric*& aGroup, const char* aName) {
  if (!aGroup) aGroup = Append(std::make_unique<TOTLFDebugGeneric>(fRoot, this, aName));
  return aGroup;
}

TOTLFDebugActionSingle* TOTLFDebugData::StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                                    const TGlyphContainer* aGlyph, const std::string& aInfo) {
  if (TOTLFDebugLookupSub* sub = CurrentLookupSub()) return sub->StoreSingle(aIndex, aItem, aGlyph, aInfo);
  StoreError("Failed to store single");
  return nullptr;
}

TOTLFDebugActionPair* TOTLFDebugData::StorePair(int32_t aIndex, int32_t aNextIndex,
                                                const TAbstractFeatureSetObject* aItem, const TGlyphContainer* aFirst,
                                                const TGlyphContainer* aSecond, const std::string& aInfo) {
  if (TOTLFDebugLookupSub* sub = CurrentLookupSub())
    return sub->StorePair(aIndex, aNextIndex, aItem, aFirst, aSecond, aInfo);
  StoreError("Failed to store pair");
  return nullptr;
}

TOTLFDebugActionMark* TOTLFDebugData::StoreMark(int32_t aIndex, int32_t aNextIndex,
                                                const TAbstractFeatureSetObject* aBase,
                                                const TAbstractFeatureSetObject* aMark, const TGlyphContainer* aFirst,
                                                const TGlyphContainer* aSecond, int32_t aComponentIndex,
                                                const std::string& aInfo) {
  if (TOTLFDebugLookupSub* sub = CurrentLookupSub())
    return sub->StoreMark(aIndex, aNextIndex, aBase, aMark, aFirst, aSecond, aComponentIndex, aInfo);
  StoreError("Failed to store mark");
  return nullptr;
}

TOTLFDebugActionSubstitution* TOTLFDebugData::StoreSubstitution(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                                                const TGlyphContainer* aInput,
                                                                const TGlyphContainer* aOutput,
                                                                const std::string& aInputText,
                                                                const std::string& aOutputText) {
  if (TOTLFDebugLookupSub* sub = CurrentLookupSub())
    return sub->StoreSubstitution(aIndex, aItem, aInput, aOutput, aInputText, aOutputText);
  StoreError("Failed to store substitution");
  return nullptr;
}

uint32_t TOTLFDebugData::GetLastFeatureTag() const {
  return fLastFeature && fLastFeature->SourceFeature() ? fLastFeature->SourceFeature()->Tag().Signature : 0;
}

// ---- action list ----

bool TOTLFDebugActionList::Involve(const TOTLFDebugBase* aNode) const {
  if (!aNode) return false;
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const TOTLFDebugActionBase* aAction) { return aAction->InternalIndex() == aNode->InternalIndex(); });
}

}  // namespace vc
