// Feature variation blocks of the feature-file parser: "variation" TAG SET
// "{" body "}" TAG ";" gives the features of that tag an alternate that
// applies where the condition set holds.

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featurevariations.h"

namespace vc {

void TFEAParser::ParseVariationBlock() {
  // The features it replaces stand in the language systems: without a
  // declared one, DFLT/dflt is implied as for a feature block.
  ImplyDefaultLanguageSystem(Pivot());
  ResetLookupFlags();
  Next();
  const uint32_t tag = ParseFeatureTag();
  TFEAToken* tagToken = Pivot();
  CheckFeatureTagKnown(tagToken, tag);
  const std::string name = ReadLabel();
  TFEAToken* nameToken = Pivot();
  TConditionSet* conditions = fConditionSets.FindByName(name);
  if (!conditions) Errors().RaiseSyntaxError(nameToken, "Condition set \"%s\" not defined", {name});
  MarkReferenced(conditions, nameToken);
  // A set whose every condition named an axis the font lacks would apply
  // everywhere: the block is read and no variation is made.
  TOpenTypeFeatureVariation* variation = nullptr;
  if (conditions->Conditions().empty() && conditions->DroppedCount() > 0) {
    Errors().RaiseWarning(nameToken, "Condition set \"%s\" has no usable condition; variation ignored", {name});
  } else {
    variation = fFeatureSet->Variations().AddVariation();
    for (const TCondition& condition : conditions->Conditions())
      variation->Conditions().AddConditionUser(condition.Axis, condition.Min, condition.Max);
  }
  fProvider->FeatureReset();
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  Next();
  ParseFeatureBody(tagToken, tag);
  ReadClosingFeatureTag(tag);
  Next();  // the token after the closing tag, as a feature block's ";"
  CloseSubtable(fActiveLookup);
  CloseSubtable(fHelperLookup);
  if (variation) {
    TOpenTypeFeature* alternate = fFeatureSet->AddFeature(tag, false);
    DeclareObject(alternate, tagToken);
    MarkReferenced(alternate, tagToken);
    fProvider->AddCollectedLookups(alternate, tagToken);
    std::vector<TOpenTypeFeature*> replaced;
    CollectFeaturesByTag(replaced, tag);
    if (replaced.empty()) {
      TOpenTypeFeature* feature = fFeatureSet->AddFeature(tag, false);
      DeclareObject(feature, tagToken);
      MarkReferenced(feature, tagToken);
      fFeatureSet->AddFeatureToAll(feature);
      replaced.push_back(feature);
    }
    for (TOpenTypeFeature* feature : replaced) variation->Substitutions().AddSubstitution(feature, alternate);
  }
  fProvider->FeatureReset();
  ResetLookupFlags();
  ClearActiveLookups();
}

}  // namespace vc
