/*
 * Builds, edits, copies and writes out the tree of scripts, features, lookups, classes and anchors
 * that one set owns. The owning lists hold the items, and language systems, features and
 * variations only point at them, so a delete drops the references first and lets the owning list
 * free the item last. Many edits finish in Changed, which recounts references from scratch unless
 * an update bracket is open. Copying goes by ids: the source is renumbered, then CopySteps fills
 * the lists so that referred-to items come before those that refer to them. A virtual set reuses
 * all this with lookup and class lists that own nothing.
 */
#include "layout/otlf_featureset.h"

#include "layout/binary/otlf_featureset_writer.h"
#include "layout/binary/otlf_gdef_writer.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"

#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "fontdata/unicode_blocks.h"

namespace vc {

// Each list gets this set as its owner while the set is still being built. The members are
// initialised in the order the class declares them, whatever the order here, and are destroyed in
// reverse, so lookups go before the glyph classes they use.
TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer),
      fScripts(std::make_unique<TOpenTypeFeatureScriptList>(this)),
      fFeatures(std::make_unique<TOpenTypeFeatureList>(this)),
      fVarFeatures(std::make_unique<TOpenTypeFeatureList>(this)),
      fVariations(std::make_unique<TOpenTypeFeatureVariationList>(this)),
      fGlyphClasses(std::make_unique<TGlyphClassList>(this)),
      fAttachmentClasses(std::make_unique<TGlyphClassReferenceList>(this)),
      fFilterClasses(std::make_unique<TGlyphClassReferenceList>(this)),
      fLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fTempRevLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fFeatureParams(std::make_unique<TFeatureParams>()),
      fAnchorClasses(std::make_unique<TAnchorClassList>(true)),
      fAnchors(std::make_unique<TGlyphAnchors>(this)) {}

// Defaulted here rather than in the header because the unique_ptr members need the complete list
// types to delete them, and the header only forward-declares those.
TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

// ---- scripts and features ------------------------------------------------------

TOpenTypeFeatureScript* TOpenTypeFeatureSet::AddScript(uint32_t aTag) {
  auto* script = new TOpenTypeFeatureScript(this, TOpenTypeScriptTag(aTag));
  fScripts->Add(script);
  // Sorting can move the new script away from the end, so callers should keep the returned pointer
  // and not an index.
  fScripts->SortByName();
  return script;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureSet::AddLanguage(TOpenTypeFeatureScript* aScript, uint32_t aTag) {
  return aScript->AddLanguage(TOpenTypeLanguageTag(aTag));
}

// The feature list owns the result, but no language system refers to it yet and its name is still
// empty. AddLookupToFeature shows the usual follow-up: ForceUniqueName, then adding it to a
// language system.
TOpenTypeFeature* TOpenTypeFeatureSet::AddFeature(uint32_t aTag, bool aAtStart) {
  auto* feature = new TOpenTypeFeature(this, TOpenTypeFeatureTagRec(aTag));
  if (aAtStart)
    fFeatures->Insert(0, feature);
  else
    fFeatures->Add(feature);
  return feature;
}

TOpenTypeFeature* TOpenTypeFeatureSet::AddVarFeature(uint32_t aTag) {
  auto* feature = new TOpenTypeFeature(this, TOpenTypeFeatureTagRec(aTag));
  fVarFeatures->Add(feature);
  return feature;
}

TOpenTypeFeature* TOpenTypeFeatureSet::FindFeature(uint32_t aScript, uint32_t aLanguage, uint32_t aFeature) {
  TOpenTypeFeatureScript* script = fScripts->FindByTag(TOpenTypeScriptTag(aScript));
  if (!script) return nullptr;
  // This search can change the tree: ForceLanguage makes a missing language system, and nullptr
  // then comes back because the new one has no such feature. Only an absent script returns before
  // that.
  return script->ForceLanguage(TOpenTypeLanguageTag(aLanguage))->Features().FindByTag(TOpenTypeFeatureTagRec(aFeature));
}

void TOpenTypeFeatureSet::AddFeatureToAll(TOpenTypeFeature* aFeature) {
  for (TOpenTypeFeatureScript* script : *fScripts)
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) {
      // The test goes by tag, not by pointer, so a language system with a different feature of the
      // same tag keeps its own and never ends up with two.
      if (!language->ContainsFeature(aFeature->Tag())) language->Features().Add(aFeature);
    });
}

// Only the references held by scripts go. The feature stays in the feature list, so the pointer
// remains valid and can be added again.
void TOpenTypeFeatureSet::RemoveFeature(TOpenTypeFeature* aFeature) {
  fScripts->RemoveFeature(aFeature);
  Changed();
}

void TOpenTypeFeatureSet::DeleteFeature(TOpenTypeFeature* aFeature) {
  // Language systems and variations let go of the feature before the list frees it; the other way
  // round they would hold dangling pointers when Changed walks them.
  for (TOpenTypeFeatureScript* script : *fScripts)
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) { language->Features().RemoveAll(aFeature); });
  fVariations->DeleteFeature(aFeature);
  fFeatures->Remove(aFeature);
  Changed();
}

void TOpenTypeFeatureSet::ReplaceFeature(TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  for (TOpenTypeFeatureScript* script : *fScripts)
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) {
      TOpenTypeFeatureReferenceList& features = language->Features();
      // The position is kept because the order is part of the data. With [A, old, B] the index is
      // 1, deletion leaves [A, B] and insertion gives [A, new, B]. With [new, old] the deletion
      // alone is enough, since a second reference to aNew would be a duplicate.
      const int32_t index = features.IndexOf(aOld);
      if (index < 0) return;
      features.Delete(index);
      if (!features.Contains(aNew)) features.Insert(index, aNew);
    });
  fVariations->ReplaceFeature(aOld, aNew);
}

void TOpenTypeFeatureSet::DeleteLanguage(TOpenTypeFeatureLanguage* aLanguage) {
  // The parent is fetched first because Remove frees the language system. A negative result means
  // it was not in the list, which is the case for a script's default one: the script holds that
  // separately, and setting it to nullptr drops it.
  TOpenTypeFeatureLanguageList* parent = aLanguage->Parent();
  if (parent->Remove(aLanguage) < 0) {
    TOpenTypeFeatureScript* script = parent->Parent();
    if (script && script->DefaultLanguage() == aLanguage) script->SetDefaultLanguage(nullptr);
  }
  Changed();
}

void TOpenTypeFeatureSet::DeleteScript(TOpenTypeFeatureScript* aScript) {
  // Remove gives the index the item had, negative when it was not listed, so index 0 counts as a
  // removal and an unlisted script causes no recount.
  if (fScripts->Remove(aScript) >= 0) Changed();
}

void TOpenTypeFeatureSet::DeleteVariation(TOpenTypeFeatureVariation* aVariation) {
  if (fVariations->Remove(aVariation) >= 0) Changed();
}

// ---- lookups in features -----------------------------------------------------------

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::CloneLookup(TAbstractFeatureSetLookup* aLookup) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = LookupClassOfKind(aLookup->GetLookupKind())(this);
  TAbstractFeatureSetLookup* clone = lookup.get();
  // An original at index 4 puts the clone at 5; an unlisted one gives -1 + 1 = 0, hence first. The
  // list owns the clone from here on, which is why the raw pointer was taken before release.
  fLookups->Insert(fLookups->IndexOf(aLookup) + 1, lookup.release());
  clone->Clone(*aLookup);
  // Naming comes after Clone, so that whatever name the copying leaves is the one made unique.
  fLookups->ForceUniqueName(clone, false);
  return clone;
}

// Works script by script through serveScript, default language system first. Every feature it
// touches passes through addToFeature or already holds aLookup, and a feature shared by several
// language systems may be visited repeatedly: AddUnique, or the Clear before it, keeps the result
// at one reference.
void TOpenTypeFeatureSet::AddLookupToFeature(uint32_t aScriptTag, uint32_t aFeatureTag,
                                             TAbstractFeatureSetLookup* aLookup, bool aReplace) {
  const TOpenTypeFeatureTagRec tag(aFeatureTag);
  const auto addToFeature = [&](TOpenTypeFeature* aFeature) {
    if (aReplace) aFeature->Lookups().Clear();
    aFeature->Lookups().AddUnique(aLookup);
  };
  const auto newFeature = [&]() {
    // AddFeature leaves the name empty, so the name is forced unique before anything refers to the
    // feature.
    TOpenTypeFeature* feature = AddFeature(aFeatureTag, false);
    fFeatures->ForceUniqueName(feature);
    return feature;
  };
  const auto addToLanguage = [&](TOpenTypeFeatureLanguage* aLanguage) {
    // A language system without the tag gets a new feature of its own holding just aLookup. It is
    // not given the default's feature, whose other lookups would then start to apply there.
    TOpenTypeFeature* feature = aLanguage->Features().FindByTag(tag);
    if (!feature) {
      feature = newFeature();
      aLanguage->Features().Add(feature);
    }
    addToFeature(feature);
  };
  // The default language system's feature is made or found first; the
  // others add to their own feature of the tag, or share that one.
  const auto serveScript = [&](TOpenTypeFeatureScript* aScript, TOpenTypeFeature* aShared) {
    TOpenTypeFeatureLanguage* defaultLanguage = aScript->ForceLanguage(TOpenTypeLanguageTag(0));
    TOpenTypeFeature* feature = defaultLanguage->Features().FindByTag(tag);
    if (feature) {
      addToFeature(feature);
      for (TOpenTypeFeatureLanguage* language : aScript->Languages()) addToLanguage(language);
      return feature;
    }
    // aShared is null only for the requested script. When latn's feature is passed in for DFLT it
    // already holds aLookup, so it is just referenced. Example: if latn's default lacks the tag,
    // one new feature F serves it and each latn language without the tag, and then DFLT's default
    // too if that lacks it.
    if (!aShared) {
      aShared = newFeature();
      addToFeature(aShared);
    }
    defaultLanguage->Features().Add(aShared);
    for (TOpenTypeFeatureLanguage* language : aScript->Languages()) {
      if (TOpenTypeFeature* own = language->Features().FindByTag(tag))
        addToFeature(own);
      else
        language->Features().Add(aShared);
    }
    return aShared;
  };
  TOpenTypeFeatureScript* script = fScripts->ForceByEnum(TOpenTypeScriptTag(aScriptTag));
  // The requested script is made when missing, while DFLT below is only looked up, so adding to
  // latn never creates a DFLT script.
  TOpenTypeFeature* latnFeature = serveScript(script, nullptr);
  if (aScriptTag == MakeOTTag("latn"))
    if (TOpenTypeFeatureScript* dflt = fScripts->FindByTag(TOpenTypeScriptTag(MakeOTTag("DFLT"))))
      serveScript(dflt, latnFeature);
}

void TOpenTypeFeatureSet::AddLookupToFeature(uint32_t aFeatureTag, TAbstractFeatureSetLookup* aLookup,
                                             int32_t aDirection) {
  const TOpenTypeFeatureTagRec tag(aFeatureTag);
  // Made on first need and then reused across all matching scripts, so at most one feature is
  // created, and none when every language system has the tag already.
  TOpenTypeFeature* shared = nullptr;
  for (TOpenTypeFeatureScript* script : *fScripts) {
    if (!MatchesScriptDirection(script->Tag().Signature, aDirection)) continue;
    // Called for its side effect: a script without a default language system gets one before the
    // walk, so it is served as well.
    script->ForceLanguage(TOpenTypeLanguageTag(0));
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* language) {
      if (TOpenTypeFeature* feature = language->Features().FindByTag(tag)) {
        // Several language systems may point at this same feature; AddUnique makes the later
        // visits harmless.
        feature->Lookups().AddUnique(aLookup);
        return;
      }
      if (!shared) {
        shared = AddFeature(aFeatureTag, false);
        fFeatures->ForceUniqueName(shared);
        shared->Lookups().AddUnique(aLookup);
      }
      language->Features().Add(shared);
    });
  }
}

void TOpenTypeFeatureSet::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  // The substitute features of the feature variations need not be in the
  // feature list; they must not keep a deleted lookup either.
  fFeatures->RemoveLookup(aLookup);
  // The three calls cover the places that can refer to a lookup: features, variations and other
  // lookups. The lookup list still owns aLookup afterwards.
  fVariations->RemoveLookup(aLookup);
  fLookups->RemoveLookup(aLookup);
  Changed();
}

void TOpenTypeFeatureSet::DeleteLookup(TAbstractFeatureSetLookup* aLookup) {
  // Everything that refers to the lookup, and the recount when no bracket is open, is dealt with
  // while the object still exists; freeing it comes last.
  RemoveLookup(aLookup);
  fLookups->Remove(aLookup);
}

void TOpenTypeFeatureSet::DeleteLookup(const std::string& aLookupName) {
  if (TAbstractFeatureSetLookup* lookup = fLookups->FindByName(aLookupName)) DeleteLookup(lookup);
}

void TOpenTypeFeatureSet::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew,
                                        bool aRecursive, bool aSwap) {
  LogDebug("Replacing lookup! OLD: %s   NEW: %s", {aOld->Name(), aNew->Name()});
  if (aSwap) {
    // The exchange runs before any feature is touched, so an unlisted lookup raises with the
    // features unchanged. Features hold pointers, not indexes, so the move does not disturb them.
    const int32_t oldIndex = fLookups->IndexOf(aOld);
    const int32_t newIndex = fLookups->IndexOf(aNew);
    fLookups->Exchange(oldIndex, newIndex);
  }
  for (TOpenTypeFeature* feature : *fFeatures) {
    TFeatureSetLookupReferenceList& lookups = feature->Lookups();
    const int32_t index = lookups.IndexOf(aOld);
    if (index < 0) continue;
    // Same scheme as in ReplaceFeature: aNew takes the old place, or the old reference just
    // disappears when the feature already holds aNew.
    lookups.Delete(index);
    if (!lookups.Contains(aNew)) lookups.Insert(index, aNew);
  }
  if (aRecursive)
    for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->ReplaceLookup(aOld, aNew);
  LogInfo("Replaced lookup!");
}

void TOpenTypeFeatureSet::RemoveClass(TGlyphClass* aClass) {
  if (aClass->IsSingleClass()) return;
  // Lookups give up the class before the class list frees it, otherwise their rules would point at
  // freed memory.
  fLookups->RemoveClass(aClass);
  fGlyphClasses->RemoveClass(aClass);
}

void TOpenTypeFeatureSet::BreakClass(TGlyphClass* aClass) {
  if (aClass->IsSingleClass()) return;
  fLookups->BreakClass(aClass);
}

// Both lists only refer to classes, so a class that is about to be freed has to be taken out of
// them by hand.
void TOpenTypeFeatureSet::ForgetClass(const TGlyphClass* aClass) {
  fAttachmentClasses->RemoveAll(aClass);
  fFilterClasses->RemoveAll(aClass);
}

void TOpenTypeFeatureSet::DetachAllClasses() {
  fAttachmentClasses->Clear();
  fFilterClasses->Clear();
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TLookupClass aClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = aClass(this);
  // The raw pointer is saved first because release empties the unique_ptr. Until then the
  // unique_ptr would free the lookup if something raised.
  TAbstractFeatureSetLookup* result = lookup.get();
  fLookups->Add(lookup.release());
  return result;
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TLookupKind aKind) {
  return AddLookup(LookupClassOfKind(aKind));
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddTempRevLookup(TLookupClass aClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = aClass(this);
  TAbstractFeatureSetLookup* result = lookup.get();
  fTempRevLookups->Add(lookup.release());
  return result;
}

void TOpenTypeFeatureSet::ResolveReferences(TFeatureSetLookupList* aLookupList) {
  fLookups->ResolveLookupReferences(aLookupList);
}

void TOpenTypeFeatureSet::MoveRevToActualLookups() {
  // Ownership is switched off before the lookups are handed over. Clear would otherwise free the
  // very objects that the lookup list now holds, and so would destroying the temporary list.
  fTempRevLookups->SetOwnsObjects(false);
  for (TAbstractFeatureSetLookup* lookup : *fTempRevLookups) fLookups->Add(lookup);
  fTempRevLookups->Clear();
}

void TOpenTypeFeatureSet::EndUpdate() {
  // A negative depth would keep every later Changed from recounting.
  if (CheckCondition(fUpdateCount > 0, "EndUpdate without BeginUpdate!")) --fUpdateCount;
  // With two brackets open, the first EndUpdate takes the depth from 2 to 1 and this call does
  // nothing; the second reaches 0 and recounts.
  Changed();
}

void TOpenTypeFeatureSet::Changed() {
  if (fUpdateCount == 0) UpdateReferenceCounters();
}

void TOpenTypeFeatureSet::RebuildIds() {
  fScripts->RebuildIds();
  fFeatures->RebuildIds();
  fLookups->RebuildIds();
  fGlyphClasses->RebuildIds();
  fAnchorClasses->RebuildIds();
  fVariations->RebuildIds();
  // Conditions name the font's axes by id.
  if (fFontContainer) fFontContainer->VariationAxes().RebuildIds();
}

void TOpenTypeFeatureSet::ClearReferences() {
  fLookups->ClearReferences();
  fFeatures->ClearReferences();
  fGlyphClasses->ClearReferences();
}

// Counts are rebuilt and never adjusted, so everything must be reset before the first Reference
// call or old counts would be added to. Counting starts from the scripts and the variations, not
// from the feature list, so a feature that neither reaches stays at 0.
void TOpenTypeFeatureSet::UpdateReferenceCounters() {
  const TReferencePass pass;
  ClearReferences();
  fAnchors->ClearReferences();
  fScripts->ReferenceFeatures();
  fScripts->ReferenceLookups();
  fVariations->ReferenceFeatures();
  fVariations->ReferenceLookups();
  fLookups->ReferenceAnchors();
}

// Recounts anchors only and does so at once, even inside an update bracket.
void TOpenTypeFeatureSet::UpdateReferenceAnchorCounters() {
  fAnchors->ClearReferences();
  fLookups->ReferenceAnchors();
}

void TOpenTypeFeatureSet::DeleteAnchorClass(TAnchorClass* aClass) {
  // Lookups first, then glyph anchors, then the owning list: the class is freed only when neither
  // refers to it any more.
  RemoveAnchorClass(aClass);
  fAnchors->DeleteClassReferences(aClass);
  fAnchorClasses->Remove(aClass);
}

void TOpenTypeFeatureSet::RemoveAnchorClass(TAnchorClass* aClass) { fLookups->RemoveAnchorClass(aClass); }

void TOpenTypeFeatureSet::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  fLookups->ReplaceAnchorClass(aOld, aNew);
}

void TOpenTypeFeatureSet::Clear(bool aFull) {
  fLookups->Clear();
  fFeatureParams->Clear();
  fFeatures->Clear();
  fScripts->Clear();
  fVariations->Clear();
  // The attachment and filtering lists point into the glyph class list, so they are emptied just
  // before their classes are freed. The same holds below, where anchors go before the anchor
  // classes.
  DetachAllClasses();
  fGlyphClasses->Clear();
  if (aFull) {
    fAnchors->Clear();
    fAnchorClasses->Clear();
  }
}

void TOpenTypeFeatureSet::AssignVL14(TOpenTypeFeatureSet& aSource) {
  // Copying a set onto itself would empty its lists before reading them.
  if (&aSource == this) return;
  // The guard lies outside the try block, so the Clear after a failure still runs inside the
  // bracket and the recount happens as the guard closes, on the cleared set.
  TFeatureSetUpdate update(*this);
  // The copy adds and renames no master of either font.
  const TGPOSValueMasterNamesakes namesakes;
  try {
    // CopySteps finds copies by id, so stale ids in the source would link items wrongly. This
    // writes to aSource, which is why it is not const.
    aSource.RebuildIds();
    CopySteps(aSource, false);
  } catch (...) {
    Clear(true);
    throw;
  }
}

void TOpenTypeFeatureSet::Merge(TOpenTypeFeatureSet& aSource) {
  if (&aSource == this) return;
  TFeatureSetUpdate update(*this);
  try {
    aSource.RebuildIds();
    CopySteps(aSource, true);
  } catch (...) {
    // A failure also empties what this set held before the merge, its own anchors and anchor
    // classes included, so a caller that needs them must keep a copy.
    Clear(true);
    throw;
  }
}

void TOpenTypeFeatureSet::CopySteps(TOpenTypeFeatureSet& aSource, bool aMerge) {
  // Glyph anchors go before the classes they refer to are replaced.
  if (!aMerge) fAnchors->Clear();
  if (aMerge)
    fAnchorClasses->Merge(*aSource.fAnchorClasses);
  else
    fAnchorClasses->Assign(*aSource.fAnchorClasses);
  // The attachment and filtering lists are not copied: they would refer
  // to the classes the copy below frees.
  fGlyphClasses->Assign(*aSource.fGlyphClasses);
  // From here each list depends on earlier ones. A source lookup at index 7 was given id 7 by
  // RebuildIds, and the copied features use that id to find its copy, so the lookups must be in
  // place before the features, and the features before the scripts.
  fLookups->Assign(*aSource.fLookups);
  fFeatures->Assign(*aSource.fFeatures);
  // The features feature variations substitute in, before the records
  // that refer to them.
  fVarFeatures->Assign(*aSource.fVarFeatures);
  fScripts->Assign(*aSource.fScripts);
  fFeatureParams->Assign(*aSource.fFeatureParams);
  fVariations->Assign(*aSource.fVariations);
  // Glyph anchors come last because they refer to the anchor classes settled in the first step.
  if (aMerge)
    fAnchors->Merge(*aSource.fAnchors);
  else
    fAnchors->Assign(*aSource.fAnchors);
}

TVirtualOpenTypeFeatureSet::TVirtualOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : TOpenTypeFeatureSet(aFontContainer) {
  // Switched off before anything is listed, so that neither clearing nor destroying this set frees
  // items that belong to another one.
  Lookups().SetOwnsObjects(false);
  GlyphClasses().SetOwnsObjects(false);
}

// A copy would fill the non-owning lists with new lookups and classes that nothing frees, so the
// call is refused and the set stays as it is.
void TVirtualOpenTypeFeatureSet::AssignVL14(TOpenTypeFeatureSet&) {
  CheckCondition(false, "Assign not supported for virtualsets!");
}

void TOpenTypeFeatureSet::SaveToFontStream(TStream& aStream, const TAppSettings* aSettings) {
  TOpenTypeFeatureSetWriter(this, aSettings).SaveToStream(aStream);
}

void TOpenTypeFeatureSet::SaveToFontGDEFStream(TStream& aStream) { TGDEFOpenTypeFeatureSetWriter(this).SaveToStream(aStream); }

// LoadFromFontStream ends up here through the virtual call unless a derived class overrides this.
void TOpenTypeFeatureSet::DoLoadFromFontStream(TOpenTypeFeatureFontStream&) {
  CheckCondition(false, "DoLoadFromFontStream not implemented in \"%s\"", {GetClassName()});
}

}  // namespace vc
