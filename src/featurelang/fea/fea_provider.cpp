// Lookup registration of the feature-file parser per script and language.

#include "featurelang/fea/fea_provider.h"

#include <algorithm>

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"

namespace vc {

namespace {

std::string FeatureTagText(TOpenTypeFeatureTagRec aTag) { return OTTagToUnicodeText(aTag.Signature); }

}  // namespace

// Compares by tag, not by pointer. Null tells the caller to add an entry first, which keeps one
// entry per language tag within a script.
TLanguageLookups* TScriptLookups::FindLanguageLookups(TOpenTypeLanguageTag aTag) const {
  for (const auto& entry : fLanguagesLookups)
    if (entry->Language()->Tag() == aTag) return entry.get();
  return nullptr;
}

// Makes no duplicate check, so callers search first. Entries are held by unique_ptr, so the
// returned pointer stays valid while the vector grows and until FeatureReset clears the scripts.
TLanguageLookups* TScriptLookups::AddLanguageLookups(TOpenTypeFeatureLanguage* aLanguage) {
  fLanguagesLookups.push_back(std::make_unique<TLanguageLookups>(aLanguage));
  return fLanguagesLookups.back().get();
}

TScriptLookups* TFeatureLookupProvider::FindScriptLookups(TOpenTypeScriptTag aTag) const {
  for (const auto& entry : fScriptsLookups)
    if (entry->fScript->Tag() == aTag) return entry.get();
  return nullptr;
}

TScriptLookups* TFeatureLookupProvider::AddScriptLookups(TOpenTypeFeatureScript* aScript) {
  fScriptsLookups.push_back(std::make_unique<TScriptLookups>(aScript));
  return fScriptsLookups.back().get();
}

// Groups the declared languages by script: "latn dflt" and "latn DEU" give one script entry with
// two language entries. fSpecifiedCount stays 0 on both levels, so the first "script" or
// "language" statement naming them raises no warning.
void TFeatureLookupProvider::AddLanguageSystems() {
  for (TOpenTypeFeatureLanguage* language : fParser.fLanguageSystems) {
    TOpenTypeFeatureScript* script = language->Parent()->Parent();
    TScriptLookups* entry = FindScriptLookups(script->Tag());
    if (!entry) entry = AddScriptLookups(script);
    TLanguageLookups* languageEntry = entry->FindLanguageLookups(language->Tag());
    if (!languageEntry) languageEntry = entry->AddLanguageLookups(language);
    languageEntry->fIsLanguageSystem = true;
  }
}

void TFeatureLookupProvider::FeatureStart(TFEAToken* aToken, TOpenTypeFeatureTagRec aFeatureTag) {
  // The reset has to come first, because it clears the very list that AddLanguageSystems fills.
  FeatureReset();
  AddLanguageSystems();
  fFeatureToken = aToken;
  fFeatureTag = aFeatureTag;
}

void TFeatureLookupProvider::FeatureReset() {
  // Both active pointers point into fScriptsLookups, so they must be nulled together with clearing
  // it or they would dangle.
  fActiveScript = nullptr;
  fActiveLanguage = nullptr;
  fScriptsLookups.clear();
  fLookups.clear();
  fFeatureParam = nullptr;
}

void TFeatureLookupProvider::SetActiveScript(TFEAToken* aToken, TOpenTypeScriptTag aScriptTag) {
  // The active language belongs to the previous script. With it null, AddLookup falls back to the
  // new script's default language.
  fActiveLanguage = nullptr;
  TScriptLookups* entry = FindScriptLookups(aScriptTag);
  if (!entry) {
    TOpenTypeFeatureSet& set = *fParser.fFeatureSet;
    // The script may already exist in the feature set without having an entry in this block, so it
    // is reused before a new one is made.
    TOpenTypeFeatureScript* script = set.Scripts().FindByTag(aScriptTag);
    if (!script) script = set.AddScript(aScriptTag.Signature);
    entry = AddScriptLookups(script);
  } else if (entry->fSpecifiedCount > 0) {
    // Only a warning: the repeated statement still makes the same entry active, and further
    // lookups are appended to it.
    fParser.Errors().RaiseWarning(aToken, "script \"%s\" behavior already specified", {aScriptTag.ToString()});
  }
  ++entry->fSpecifiedCount;
  fActiveScript = entry;
}

// Tag 0 stands for the default language here. Declaration data is set only on a language made
// here, so an existing one keeps the token it was declared at.
TOpenTypeFeatureLanguage* TFeatureLookupProvider::ForceDefaultLanguage(TOpenTypeFeatureScript* aScript,
                                                                        TFEAToken* aToken) {
  if (TOpenTypeFeatureLanguage* language = aScript->DefaultLanguage()) return language;
  TOpenTypeFeatureLanguage* language = fParser.fFeatureSet->AddLanguage(aScript, 0);
  fParser.SetDeclarationData(language, aToken);
  return language;
}

void TFeatureLookupProvider::SetActiveLanguage(TFEAToken* aToken, TOpenTypeLanguageTag aLanguageTag,
                                               bool aIncludeDefaults) {
  TLanguageLookups* entry = fActiveScript->FindLanguageLookups(aLanguageTag);
  if (!entry) {
    TOpenTypeFeatureScript* script = fActiveScript->fScript;
    TOpenTypeFeatureLanguage* language = nullptr;
    if (aLanguageTag.Signature == 0) {
      language = ForceDefaultLanguage(script, aToken);
    } else {
      language = script->Languages().FindByTag(aLanguageTag);
      if (!language) {
        language = fParser.fFeatureSet->AddLanguage(script, aLanguageTag.Signature);
        fParser.SetDeclarationData(language, aToken);
      }
    }
    // Reached only when the block had no entry for this tag. The language itself may be older,
    // found in the script's own list.
    entry = fActiveScript->AddLanguageLookups(language);
  } else if (entry->fSpecifiedCount > 0) {
    fParser.Errors().RaiseWarning(aToken, "language \"%s\" behavior already specified",
                                  {OTTagToTrimmedString(aLanguageTag.Signature)});
  }
  if (aLanguageTag.Signature == 0 && !aIncludeDefaults)
    fParser.Errors().RaiseSyntaxError(aToken, std::string("exclude not allowed on default language system"));
  // The latest statement decides: naming a language again overwrites the flag of the earlier one,
  // while its collected lookups stay.
  entry->fIncludeDefaults = aIncludeDefaults;
  ++entry->fSpecifiedCount;
  fActiveLanguage = entry;
}

void TFeatureLookupProvider::ForceActiveScript(TFEAToken* aToken) {
  if (fScriptsLookups.empty())
    fParser.Errors().RaiseSyntaxError(aToken, std::string("language statement without an active script"));
  // Entries of declared language systems are made at feature start in declaration order, so the
  // front one is the script of the first declaration when there is any. The specified count is not
  // raised here.
  fActiveScript = fScriptsLookups.front().get();
}

// The target depends on what is active: no script means the feature-level list, a script without a
// language means that script's default language, otherwise the active language. Duplicates are
// accepted here and sorted out in AddFeatureLookups.
void TFeatureLookupProvider::AddLookup(TAbstractFeatureSetLookup* aLookup) {
  if (!fActiveScript) {
    fLookups.push_back(aLookup);
    return;
  }
  if (!fActiveLanguage) {
    // The default language entry is found or made only when a lookup needs it. Its specified count
    // is left alone, so a later explicit statement for the default language does not warn.
    fActiveLanguage = fActiveScript->FindLanguageLookups(TOpenTypeLanguageTag(0));
    if (!fActiveLanguage)
      fActiveLanguage =
          fActiveScript->AddLanguageLookups(ForceDefaultLanguage(fActiveScript->fScript, fFeatureToken));
  }
  fActiveLanguage->fLookups.push_back(aLookup);
}

void TFeatureLookupProvider::FeatureEnd() {
  // Must run before the token is cleared, since CommitFeature reports and declares at
  // fFeatureToken. The entries themselves remain until the next reset.
  if (fFeatureTag.Signature != MakeOTTag("aalt")) CommitFeature();
  fFeatureToken = nullptr;
}

// Example: "latn dflt" is declared, lookup A comes before any script, B follows "script latn" and
// C follows "language DEU". The default language gets A, B. DEU is undeclared, but its script's
// default is declared, so it gets A, B, C. With defaults excluded, DEU gets C alone.
void TFeatureLookupProvider::CommitFeature() {
  bool warned = false;
  TOpenTypeFeatureSet& set = *fParser.fFeatureSet;
  for (const auto& script : fScriptsLookups) {
    // Found in a separate pass, because the default entry can stand after the languages that
    // inherit from it.
    const TLanguageLookups* defaults = nullptr;
    for (const auto& entry : script->fLanguagesLookups)
      if (entry->fLanguage->IsDefault()) defaults = entry.get();
    for (const auto& entry : script->fLanguagesLookups) {
      TOpenTypeFeatureLanguage* language = entry->fLanguage;
      TOpenTypeFeature* feature = language->Features().FindByTag(fFeatureTag);
      // A feature of this tag left by an earlier block is extended rather than replaced. The
      // warning is given once per block, however many languages share the tag.
      if (feature) {
        if (!warned)
          fParser.Errors().RaiseWarning(fFeatureToken, "Feature with same feature tag \"%s\" found",
                                        {FeatureTagText(fFeatureTag)});
        warned = true;
      } else {
        feature = set.AddFeature(fFeatureTag.Signature, false);
        fParser.SetDeclarationData(feature, fFeatureToken);
        fParser.MarkReferenced(feature, fFeatureToken);
        language->Features().Add(feature);
      }
      // emplace does not overwrite, so a feature that already has a parameter keeps the first one
      // and the second is reported.
      if (fFeatureParam && !fParser.fFeatureFeatureParamDictionary.emplace(feature, fFeatureParam).second)
        fParser.Errors().RaiseSyntaxError(fFeatureToken, "FeatureParam for feature \"%s\" already defined",
                                          {FeatureTagText(fFeatureTag)});
      // The default entry is never its own source of defaults. Otherwise its lookups would be
      // added here and again below, each raising the "already used" warning.
      if (entry->fIncludeDefaults) {
        // An undeclared language takes the feature-level lookups too when
        // its script's default language is a declared language system.
        if (entry->fIsLanguageSystem || (defaults && defaults->fIsLanguageSystem))
          AddFeatureLookups(feature, fLookups);
        // A declared language the block never names stays with the
        // feature-level lookups, as feaLib builds it.
        if (defaults && defaults != entry.get() && entry->fSpecifiedCount > 0)
          AddFeatureLookups(feature, defaults->fLookups);
      }
      AddFeatureLookups(feature, entry->fLookups);
    }
  }
}

void TFeatureLookupProvider::AddFeatureLookups(TOpenTypeFeature* aFeature,
                                               const std::vector<TAbstractFeatureSetLookup*>& aLookups,
                                               TFEAToken* aToken) {
  TFEAToken* at = aToken ? aToken : fFeatureToken;
  // A feature holds each lookup once, at the position of its first use. Adding A, B, A leaves A, B
  // and warns for the second A.
  for (TAbstractFeatureSetLookup* lookup : aLookups) {
    // Comes before the duplicate test, so a repeated use still counts as a reference.
    fParser.MarkReferenced(lookup, at);
    if (aFeature->Lookups().IndexOf(lookup) < 0) {
      aFeature->Lookups().Add(lookup);
      continue;
    }
    // The warning points at the lookup's own declaration when one is recorded, otherwise at the
    // place of use.
    TFEAToken* declared = fParser.GetTypedCompilerData(lookup).DeclToken();
    fParser.Errors().RaiseWarning(declared ? declared : at, "Lookup \"%s\" already used in feature \"%s\".",
                                  {lookup->Name(), FeatureTagText(fFeatureTag)});
  }
}

void TFEAParser::AddLanguageSystem(TFEAToken* aToken, const std::string& aScriptTag,
                                   const std::string& aLanguageTag) {
  uint32_t scriptTag = 0;
  uint32_t languageTag = 0;
  if (!TryStringToLayoutTag(aScriptTag, scriptTag)) Errors().RaiseUnExpectError(aToken);
  // "dflt" skips the conversion and leaves languageTag at 0, the same value ForceDefaultLanguage
  // uses for a default language.
  if (aLanguageTag != "dflt" && !TryStringToLayoutTag(aLanguageTag, languageTag)) Errors().RaiseUnExpectError(aToken);
  TOpenTypeFeatureScript* script = fFeatureSet->Scripts().FindByTag(scriptTag);
  if (!script) script = fFeatureSet->AddScript(scriptTag);
  if (script->ContainsLanguage(languageTag)) {
    Errors().RaiseWarning(aToken, "Duplicate declaration of language system \"%s %s\"", {aScriptTag, aLanguageTag});
    // Returning here keeps a second entry for the language out of fLanguageSystems, whose order
    // later sets the order of the entries in each feature block.
    return;
  }
  TOpenTypeFeatureLanguage* language = fFeatureSet->AddLanguage(script, languageTag);
  fLanguageSystems.push_back(language);
  SetDeclarationData(language, aToken);
}

}  // namespace vc
