#pragma once
// The lookups of the open feature block per script and language, and the
// features they become when the block ends.
//
// Lookups written before any "script" statement are feature-level; after
// "script" they go to the active language (the script's default language
// until a "language" statement). When the block ends, every language entry
// gets a feature with the block's tag holding, in this order: the
// feature-level lookups (when the entry includes defaults and it, or its
// script's default language entry, is a declared language system), the
// script's default-language lookups (when it includes defaults and a
// "language" statement named it in the block), then its own lookups.

#include <memory>
#include <vector>

#include "layout/otspec_features.h"
#include "fontdata/opentype_script_tags.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFEAParser;
class TFEAToken;
class TFeatureParam;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// The lookups registered under one language system of the open feature.
class TLanguageLookups : public TObjectEx {
public:
  explicit TLanguageLookups(TOpenTypeFeatureLanguage* aLanguage) : fLanguage(aLanguage) {}

  TOpenTypeFeatureLanguage* Language() const { return fLanguage; }
  int SpecifiedCount() const { return fSpecifiedCount; }
  const std::vector<TAbstractFeatureSetLookup*>& Lookups() const { return fLookups; }
  bool IncludeDefaults() const { return fIncludeDefaults; }
  bool IsLanguageSystem() const { return fIsLanguageSystem; }

private:
  friend class TFeatureLookupProvider;
  TOpenTypeFeatureLanguage* fLanguage;
  int fSpecifiedCount = 0;
  std::vector<TAbstractFeatureSetLookup*> fLookups;  // in order, duplicates allowed
  bool fIncludeDefaults = true;
  bool fIsLanguageSystem = false;
};

using TLanguagesLookups = std::vector<std::unique_ptr<TLanguageLookups>>;

// One script of the open feature with its language entries.
class TScriptLookups : public TObjectEx {
public:
  explicit TScriptLookups(TOpenTypeFeatureScript* aScript) : fScript(aScript) {}

  TOpenTypeFeatureScript* Script() const { return fScript; }
  int SpecifiedCount() const { return fSpecifiedCount; }
  const TLanguagesLookups& LanguagesLookups() const { return fLanguagesLookups; }
  TLanguageLookups* FindLanguageLookups(TOpenTypeLanguageTag aTag) const;
  TLanguageLookups* AddLanguageLookups(TOpenTypeFeatureLanguage* aLanguage);

private:
  friend class TFeatureLookupProvider;
  TOpenTypeFeatureScript* fScript;
  int fSpecifiedCount = 0;
  TLanguagesLookups fLanguagesLookups;
};

using TScriptsLookups = std::vector<std::unique_ptr<TScriptLookups>>;

class TFeatureLookupProvider : public TObjectEx {
public:
  explicit TFeatureLookupProvider(TFEAParser& aParser) : fParser(aParser) {}

  // Begins a feature block: forgets the last one and makes an entry for
  // every declared language system.
  void FeatureStart(TFEAToken* aToken, TOpenTypeFeatureTagRec aFeatureTag);
  // Ends it: builds the features (not for "aalt", which is built apart).
  void FeatureEnd();
  // Forgets the entries, the active script and language, the feature-level
  // lookups and the feature parameter; keeps the feature token and tag.
  void FeatureReset();
  void SetActiveScript(TFEAToken* aToken, TOpenTypeScriptTag aScriptTag);
  // Needs an active script.
  void SetActiveLanguage(TFEAToken* aToken, TOpenTypeLanguageTag aLanguageTag, bool aIncludeDefaults);
  // Makes the first script entry active; without one, the syntax error
  // "language statement without an active script" at aToken.
  void ForceActiveScript(TFEAToken* aToken);
  // Registers aLookup under the active script and language.
  void AddLookup(TAbstractFeatureSetLookup* aLookup);
  // The lookups collected outside any script (a variation block's) join
  // aFeature in order, referenced at aToken.
  void AddCollectedLookups(TOpenTypeFeature* aFeature, TFEAToken* aToken) {
    AddFeatureLookups(aFeature, fLookups, aToken);
  }

  TFEAToken* FeatureToken() const { return fFeatureToken; }
  TOpenTypeFeatureTagRec FeatureTag() const { return fFeatureTag; }
  TFeatureParam* FeatureParam() const { return fFeatureParam; }
  void SetFeatureParam(TFeatureParam* aParam) { fFeatureParam = aParam; }
  TScriptLookups* ActiveScript() const { return fActiveScript; }
  TLanguageLookups* ActiveLanguage() const { return fActiveLanguage; }
  const TScriptsLookups& ScriptsLookups() const { return fScriptsLookups; }
  const std::vector<TAbstractFeatureSetLookup*>& Lookups() const { return fLookups; }

private:
  TScriptLookups* FindScriptLookups(TOpenTypeScriptTag aTag) const;
  TScriptLookups* AddScriptLookups(TOpenTypeFeatureScript* aScript);
  void AddLanguageSystems();
  void CommitFeature();
  // Referenced at aToken, else at the feature token.
  void AddFeatureLookups(TOpenTypeFeature* aFeature, const std::vector<TAbstractFeatureSetLookup*>& aLookups,
                         TFEAToken* aToken = nullptr);
  // The script's default language system, made and declared at aToken
  // when it has none.
  TOpenTypeFeatureLanguage* ForceDefaultLanguage(TOpenTypeFeatureScript* aScript, TFEAToken* aToken);

  TFEAParser& fParser;
  std::vector<TAbstractFeatureSetLookup*> fLookups;
  TScriptsLookups fScriptsLookups;
  TLanguageLookups* fActiveLanguage = nullptr;
  TScriptLookups* fActiveScript = nullptr;
  TFEAToken* fFeatureToken = nullptr;
  TOpenTypeFeatureTagRec fFeatureTag;
  TFeatureParam* fFeatureParam = nullptr;
};

}  // namespace vc
