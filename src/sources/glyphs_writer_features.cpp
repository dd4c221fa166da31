// The .glyphs writer's feature code: prefixes, classes and feature blocks
// as the .fea decompiler writes them, and the names of stylistic sets.

#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "fontdata/font_data_types.h"
#include "fontdata/name_data_types.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "sources/glyphs_storage.h"

namespace vc {

namespace {

// TFEADecompiler through the writer's small interface.
class TFEAGlyphsFeatureSource final : public IGlyphsFeatureSource {
public:
  explicit TFEAGlyphsFeatureSource(TOpenTypeFeatureSet& aFeatureSet) : fDecompiler(&aFeatureSet, "Dummy", "Dummy") {}
  void Prepare() override { fDecompiler.GlyphsPrepare(); }
  bool HasGlobalLookups() const override { return !fDecompiler.GlobalLookups().empty(); }
  int32_t FeatureCount() const override { return static_cast<int32_t>(Features().size()); }
  uint32_t FeatureTag(int32_t aIndex) const override { return Features().at(static_cast<size_t>(aIndex))->Feature(); }
  std::string Languagesystems() override { return Piece(&TFEADecompiler::GlyphsDecompileLanguagesystems); }
  std::string GlobalClasses() override { return Piece(&TFEADecompiler::GlyphsDecompileGlobalClasses); }
  std::string GlobalMarks() override { return Piece(&TFEADecompiler::GlyphsDecompileGlobalMarks); }
  std::string GlobalLookups() override { return Piece(&TFEADecompiler::GlyphsDecompileGlobalLookups); }
  void DecompileClass(TGlyphClass* aClass, std::string& aName, std::string& aCode) override {
    fDecompiler.GlyphsDecompileClass(aClass, aName, aCode);
  }
  std::string DecompileFeature(int32_t aIndex) override {
    std::string code;
    fDecompiler.GlyphsDecompileFeature(fDecompiler.FeaturesAll().at(static_cast<size_t>(aIndex)).get(), code);
    return code;
  }

private:
  const TFeatureLanguageUsageList& Features() const {
    return const_cast<TFEADecompiler&>(fDecompiler).FeaturesAll();
  }
  std::string Piece(void (TFEADecompiler::*aMethod)(std::string&)) {
    std::string code;
    (fDecompiler.*aMethod)(code);
    return code;
  }
  TFEADecompiler fDecompiler;
};

void AddPrefix(TGlyphsStorageList& aPrefixes, const std::string& aName, const std::string& aCode, bool aAutomatic) {
  TGlyphsDictionaryBase* prefix = aPrefixes.AddDict();
  if (aAutomatic) prefix->AddPair("automatic", 1);
  prefix->AddPair("code", aCode);
  prefix->AddPair("name", aName);
}

}  // namespace

std::unique_ptr<IGlyphsFeatureSource> MakeFEAGlyphsFeatureSource(TOpenTypeFeatureSet& aFeatureSet) {
  return std::make_unique<TFEAGlyphsFeatureSource>(aFeatureSet);
}

void TGlyphsDictionaryRoot::AddFeatureData(TFontContainer& aFontContainer, IGlyphsFeatureSource& aSource) {
  TOpenTypeFeatureSet& set = aFontContainer.FeatureSet();
  aSource.Prepare();
  TGlyphsStorageList* prefixes = nullptr;
  const auto prefixList = [&]() -> TGlyphsStorageList& {
    if (!prefixes) prefixes = AddList("featurePrefixes");
    return *prefixes;
  };
  const std::string languagesystems = aSource.Languagesystems();
  if (!languagesystems.empty()) AddPrefix(prefixList(), "Languagesystems", languagesystems, true);
  const bool global = aSource.HasGlobalLookups();
  if (global) {
    AddPrefix(prefixList(), "Classes", aSource.GlobalClasses(), false);
    AddPrefix(prefixList(), "Marks", aSource.GlobalMarks(), false);
    AddPrefix(prefixList(), "Lookups", aSource.GlobalLookups(), false);
  }
  const TGlyphClassList& classes = set.GlyphClasses();
  if (!global && classes.Count() > 0) {
    TGlyphsStorageList* list = AddList("classes");
    for (int32_t i = 0; i < classes.Count(); ++i) {
      TGlyphClass* glyphClass = classes[i];
      if (glyphClass->Source() == TGlyphClassSource::gcsSingle) continue;
      std::string name, code;
      aSource.DecompileClass(glyphClass, name, code);
      TGlyphsDictionaryBase* dict = list->AddDict();
      dict->AddPair("automatic", 1);
      dict->AddPair("code", code);
      dict->AddPair("name", name);
    }
  }
  const int32_t features = aSource.FeatureCount();
  if (features > 0) {
    TGlyphsStorageList* list = AddList("features");
    for (int32_t i = 0; i < features; ++i) {
      const uint32_t tag = aSource.FeatureTag(i);
      TGlyphsDictionaryBase* dict = list->AddDict();
      dict->AddPair("automatic", 1);
      dict->AddPairBackslash("code", aSource.DecompileFeature(i));
      dict->AddPair("tag", FeatureTagToString(TOpenTypeFeatureTagRec(tag)));
      dict->AddLabels(set.FeatureParams(), tag);
    }
  }
}

void TGlyphsDictionaryBase::AddLabels(const TFeatureParams& aFeatureParams, uint32_t aFeature) {
  const TOpenTypeFeatureTagRec tag(aFeature);
  int number = 0;
  if (GetFeatureParamType(tag) != TFeatureParamGroup::fpgStylisticSet || !TryGetTagNumber(tag, number)) return;
  const TFeatureParamStylisticSets& sets = aFeatureParams.StylisticSets();
  if (!sets.IncludesStylisticSet(number)) return;
  TGlyphsStorageList* labels = AddList("labels");
  for (const TNameInfo& name : sets.GetNamesByStylisticSet(number)) {
    const std::string language =
        name.LanguageID == kDefaultLanguageId ? std::string("dflt") : GlyphsLanguageName(name.LanguageID);
    if (language.empty()) continue;
    TGlyphsDictionaryBase* label = labels->AddDict();
    label->AddPair("language", language);
    label->AddPair("value", name.NameString);
  }
}

}  // namespace vc
