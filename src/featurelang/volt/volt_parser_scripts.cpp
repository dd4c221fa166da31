// Scripts, language systems and features of the VOLT parser.

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/volt/volt_parser.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"

namespace vc {

// Reads the NAME "x" TAG "y" part that scripts, language systems and features share. The name
// token goes out through the parameter, while the walker stays on the tag token, so a caller must
// take Pivot() before it reads on if its messages are to point at the tag.
std::string TVOLTParser::ReadNameAndTag(TVOLTToken*& aNameToken) {
  fWalker.NextExpectKeyword(TVOLTKeyword::kwName);
  fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  aNameToken = Pivot();
  fWalker.NextExpectKeyword(TVOLTKeyword::kwTag);
  fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  return Pivot()->Value();
}

void TVOLTParser::ParseScriptDefinition() {
  TVOLTToken* nameToken = nullptr;
  const std::string text = ReadNameAndTag(nameToken);
  TVOLTToken* tagToken = Pivot();
  const uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <script tag> identifier");
  if (!IsValidScriptTag(tag)) ReportUnknownTag(tagToken, "\"%s\" is not a known script tag", text);
  TOpenTypeFeatureScript* script = fFeatureSet->AddScript(tag);
  SetDeclarationData(script, nameToken);
  ParseLanguageSystems(*script);
  fWalker.NextExpectKeyword(TVOLTKeyword::kwEndScript);
}

// Takes blocks as long as DEF_LANGSYS follows, so a script may have none. The first other token
// ends the loop and is left for ParseScriptDefinition, which accepts only END_SCRIPT there.
void TVOLTParser::ParseLanguageSystems(TOpenTypeFeatureScript& aScript) {
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefLangSys)) {
    TVOLTToken* keyword = Pivot();
    TVOLTToken* nameToken = nullptr;
    const std::string text = ReadNameAndTag(nameToken);
    TVOLTToken* tagToken = Pivot();
    uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <script tag> identifier");
    // Decided on the text as written, so the match is case-sensitive, and before tag is
    // overwritten with 0. The default language system also skips the known-language check.
    const bool isDefault = text == "dflt";
    if (!isDefault && !IsKnownLanguageTag(TOpenTypeLanguageTag(tag)))
      ReportUnknownTag(tagToken, "\"%s\" is not a known language tag", text);
    // Tag 0 is the script's default language system.
    if (isDefault) tag = 0;
    TOpenTypeFeatureLanguage* language = fFeatureSet->AddLanguage(&aScript, tag);
    SetDeclarationData(language, keyword);
    ParseFeatureDefinitions(*language);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwEndLangSys);
  }
}

void TVOLTParser::ParseFeatureDefinitions(TOpenTypeFeatureLanguage& aLanguage) {
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefFeature)) {
    TVOLTToken* nameToken = nullptr;
    const std::string text = ReadNameAndTag(nameToken);
    TVOLTToken* tagToken = Pivot();
    const uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <feature tag> identifier");
    if (!IsKnownFeatureTag(TOpenTypeFeatureTagRec(tag)))
      ReportUnknownTag(tagToken, "\"%s\" is not a known feature tag", text);
    else if (IsFeatureTagDeprecated(TOpenTypeFeatureTagRec(tag)))
      Errors().RaiseHint(tagToken, "Feature \"%s\" is deprecated", {text});
    TOpenTypeFeature* feature = fFeatureSet->AddFeature(tag, false);
    feature->SetName(nameToken->Value());
    SetDeclarationData(feature, nameToken)->SetRefToken(nameToken);
    // The feature set creates the feature, but only this link makes it part of the language system
    // being parsed.
    aLanguage.Features().Add(feature);
    ParseFeatureLookups(*feature);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwEndFeature);
  }
}

// Collects the LOOKUP "name" entries of one feature in the order written. A name may come up
// before the set holds a lookup for it; a placeholder of type cltReference then takes its place,
// so the feature's list has no gap.
void TVOLTParser::ParseFeatureLookups(TOpenTypeFeature& aFeature) {
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwLookup)) {
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    TVOLTToken* nameToken = Pivot();
    const std::string& name = nameToken->Value();
    TAbstractFeatureSetLookup* lookup = fFeatureSet->Lookups().FindByName(name);
    if (lookup) {
      // With "kern1" already in the set, a first LOOKUP "kern1" finds nothing in the feature and
      // is added below; a second one finds that entry and raises the error.
      if (aFeature.Lookups().FindByName(name))
        Errors().RaiseSyntaxError(nameToken, "Duplicate reference to lookup \"%s\"", {name});
      MarkReferenced(lookup, nameToken);
    } else {
      lookup = AddPlaceholderLookup(name, TCompilerLookupType::cltReference, nameToken);
    }
    aFeature.Lookups().Add(lookup);
  }
}

}  // namespace vc
