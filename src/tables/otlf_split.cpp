/*
 * Distributes one combined feature set over a GSUB part and a GPOS part. Three passes walk the
 * source: all lookups, then scripts down to lookups, then feature variations. Each pass notes
 * where it stands in fStack, and Place copies that position into a part, creating what is still
 * missing there. fSplitHelper remembers which copy belongs to which source object, so a feature
 * reached by several routes is copied once per part. Lookups are not copied; both source and part
 * list the same object.
 */
#include "tables/otlf_split.h"

#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"

namespace vc {

namespace {

constexpr uint32_t cSizeFeatureTag = MakeOTTag('s', 'i', 'z', 'e');

template <class T>
T* FindCopy(const TJoinSplitHelper& aHelper, const TOpenTypeFeatureSet& aTarget, const TAbstractFeatureSetObject* aSource) {
  TAbstractFeatureSetObject* dest = nullptr;
  // The cast trusts the caller's T: a pair has to be looked up with the type under which it was
  // added to the helper.
  return aHelper.Find(&aTarget, aSource, dest) ? static_cast<T*>(dest) : nullptr;
}

}  // namespace

TOpenTypeFeatureSplitter::TOpenTypeFeatureSplitter(TOpenTypeFeatureSet& aFeatureSet)
    : fFeatureSet(aFeatureSet),
      fStack(std::make_unique<TSplitterStack>()),
      fGPOSSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fGSUBSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fSplitHelper(std::make_unique<TJoinSplitHelper>()) {
  fGPOSSet->ShareFilterClasses(aFeatureSet);
  fGSUBSet->ShareFilterClasses(aFeatureSet);
}

TOpenTypeFeatureSplitter::~TOpenTypeFeatureSplitter() = default;

// ---- placing -------------------------------------------------------------------------

TOpenTypeFeature* TOpenTypeFeatureSplitter::TargetFeature(TOpenTypeFeatureSet& aTarget, TOpenTypeFeature* aSource,
                                                          bool aVarOnly) {
  // An existing copy is returned whatever aVarOnly says. A substitute that language systems also
  // use therefore keeps the ordinary copy made by PlaceScripts.
  if (TOpenTypeFeature* found = FindCopy<TOpenTypeFeature>(*fSplitHelper, aTarget, aSource)) return found;
  TOpenTypeFeature* feature =
      aVarOnly ? aTarget.AddVarFeature(aSource->Tag().Signature) : aTarget.AddFeature(aSource->Tag().Signature, false);
  feature->SetName(aSource->Name());
  aSource->FeatureParams().SaveToStream(feature->FeatureParams());
  fSplitHelper->Add(&aTarget, aSource, feature);
  return feature;
}

void TOpenTypeFeatureSplitter::Place(TOpenTypeFeatureSet& aTarget) {
  const TSplitterStack& stack = *fStack;
  if (stack.Lookup && !aTarget.Lookups().Contains(stack.Lookup)) aTarget.Lookups().Add(stack.Lookup);

  TOpenTypeFeatureLanguage* language = nullptr;
  if (stack.Script && stack.Language) {
    TOpenTypeFeatureScript* script = aTarget.Scripts().FindByTag(stack.Script->Tag());
    if (!script) script = aTarget.AddScript(stack.Script->Tag().Signature);
    // The default language system is reached through its own accessor and not searched for by tag
    // in Languages(), so DefLang has to be set together with Language.
    if (stack.DefLang) {
      language = script->DefaultLanguage();
      if (!language) language = script->AddLanguage(stack.Language->Tag());
    } else {
      language = script->Languages().FindByTag(stack.Language->Tag());
      if (!language) language = aTarget.AddLanguage(script, stack.Language->Tag().Signature);
    }
  }

  // PlaceLookups sets nothing but the lookup, so its calls end here.
  if (!stack.Feature) return;
  TOpenTypeFeature* feature = TargetFeature(aTarget, stack.Feature, stack.Variation && stack.FeatureTo);
  // In the variation walk no script is set, so language is null and the substitute is not listed
  // under any language system.
  if (language) language->Features().AddUnique(feature);
  if (stack.Lookup) feature->Lookups().AddUnique(stack.Lookup);

  if (!stack.Variation) return;
  auto* variation = FindCopy<TOpenTypeFeatureVariation>(*fSplitHelper, aTarget, stack.Variation);
  if (!variation) {
    variation = aTarget.Variations().AddVariation();
    variation->Conditions().Assign(stack.Variation->Conditions());
    fSplitHelper->Add(&aTarget, stack.Variation, variation);
  }
  // The substitution is made once, on the first placement of its substitute in this part. Its
  // replaced feature is found or created first, because the substitution links the two copies.
  if (stack.FeatureTo && stack.VarSub && !FindCopy<TVarFeatureSubstitution>(*fSplitHelper, aTarget, stack.VarSub)) {
    TOpenTypeFeature* from = TargetFeature(aTarget, stack.VarSub->FeatureFrom, false);
    TVarFeatureSubstitution* substitution = variation->Substitutions().AddSubstitution(from, feature);
    fSplitHelper->Add(&aTarget, stack.VarSub, substitution);
  }
}

void TOpenTypeFeatureSplitter::Lookup(TAbstractFeatureSetLookup* aLookup) {
  fStack->Lookup = aLookup;
  if (aLookup->IsGPOS()) Place(*fGPOSSet);
  if (aLookup->IsGSUB()) Place(*fGSUBSet);
}

void TOpenTypeFeatureSplitter::Feature(TOpenTypeFeature* aFeature) {
  fStack->Feature = aFeature;
  // Drops the previous feature's last lookup. Without this, the Place call for a size feature
  // below would attach that lookup to it.
  fStack->Lookup = nullptr;
  if (aFeature->Tag().Signature == cSizeFeatureTag && aFeature->FeatureParams().Size() > 0) Place(*fGPOSSet);
  // Place never changes a feature's lookups, so the list is stable here.
  for (TAbstractFeatureSetLookup* lookup : aFeature->Lookups()) Lookup(lookup);
}

// ---- passes --------------------------------------------------------------------------

void TOpenTypeFeatureSplitter::PlaceLookups() {
  *fStack = TSplitterStack();
  // Running over the whole list first fixes the source order in each part; later passes find the
  // lookups present and only add references.
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet.Lookups()) Lookup(lookup);
}

void TOpenTypeFeatureSplitter::PlaceScripts() {
  *fStack = TSplitterStack();
  for (TOpenTypeFeatureScript* script : fFeatureSet.Scripts()) {
    fStack->Script = script;
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) {
      fStack->Language = language;
      fStack->DefLang = language == script->DefaultLanguage();
      for (TOpenTypeFeature* feature : language->Features()) Feature(feature);
    });
  }
}

void TOpenTypeFeatureSplitter::PlaceVariations() {
  for (TOpenTypeFeatureVariation* variation : fFeatureSet.Variations()) {
    for (TVarFeatureSubstitution* substitution : variation->Substitutions()) {
      TOpenTypeFeature* from = substitution->FeatureFrom;
      TOpenTypeFeature* to = substitution->FeatureTo;
      // The replaced feature goes under the language systems that use it in
      // each part whose lookups either feature holds, even when it has none
      // of that part's lookups itself: the substitution needs it there.
      *fStack = TSplitterStack();
      fStack->Feature = from;
      const bool gsub = from->Lookups().ContainsLookupType(TLookupType::ltGSUB) ||
                        to->Lookups().ContainsLookupType(TLookupType::ltGSUB);
      const bool gpos = from->Lookups().ContainsLookupType(TLookupType::ltGPOS) ||
                        to->Lookups().ContainsLookupType(TLookupType::ltGPOS);
      for (TOpenTypeFeatureScript* script : fFeatureSet.Scripts()) {
        // A script without a default language system is passed over whole.
        if (!script->DefaultLanguage()) continue;
        fStack->Script = script;
        script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) {
          if (!language->Features().Contains(from)) return;
          fStack->Language = language;
          fStack->DefLang = language == script->DefaultLanguage();
          if (gsub) Place(*fGSUBSet);
          if (gpos) Place(*fGPOSSet);
        });
      }

      *fStack = TSplitterStack();
      fStack->Variation = variation;
      fStack->VarSub = substitution;
      // The replaced feature goes first, with FeatureTo still false, so its copy is an ordinary
      // feature. Setting the flag then makes the next call create the substitute and the
      // substitution.
      Feature(from);
      fStack->FeatureTo = true;
      Feature(to);
    }
  }
  *fStack = TSplitterStack();
  // A part may hold a variation without a substitution here: if only the replaced feature has GPOS
  // lookups, Feature(from) creates the variation in the GPOS part and Feature(to) never reaches
  // it.
  fGSUBSet->Variations().CleanUp();
  fGPOSSet->Variations().CleanUp();
}

void TOpenTypeFeatureSplitter::AssignClasses(TOpenTypeFeatureSet& aTarget) {
  // Reference counts live in the source's classes, which both parts share. They must be cleared,
  // counted for this part and used before the next part is handled, or classes of one part would
  // show up in the other.
  fFeatureSet.GlyphClasses().ClearReferences();
  aTarget.Lookups().ReferenceClasses(true);
  aTarget.GlyphClasses().Clear();
  aTarget.GlyphClasses().AssignReferenced(fFeatureSet.GlyphClasses());
}

void TOpenTypeFeatureSplitter::Split() {
  PlaceLookups();
  PlaceScripts();
  PlaceVariations();
  // Each part's class list is built once, after every lookup is placed.
  AssignClasses(*fGPOSSet);
  AssignClasses(*fGSUBSet);
  // Made only after the class lists are final. As the last member declared, it is destroyed before
  // the parts.
  fFastGlyphIds = std::make_unique<TFastGlyphIdScope>(&fFeatureSet);
}

}  // namespace vc
