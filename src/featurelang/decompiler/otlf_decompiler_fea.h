#pragma once
// The Adobe feature-file (.fea) writer: a feature set as a feature file of
// specification version 1.27 with the variable-font extensions (named
// locations, variable values, feature variations).
//
// Before it writes, the writer analyses how features, language systems and
// lookups are used (AnalyseUsage): lookups every language system of a
// feature uses are written once at the top of the feature block, a language
// that keeps its script's default lookups gets only its extras, one that
// drops some is written "exclude_dflt" with its whole list; a lookup used in
// exactly one place is written there, any other once in the global section
// and referenced by name.
//
// Every glyph, class, lookup and anchor-class name is written through one
// name map per run: keywords get a leading "\", blanks become "_"; a name
// holding a control character or a character of the language's syntax
// raises EDecompileException naming it, so that no name can add statements
// to the text. Two classes (lookups, anchor classes) that would be written
// alike get "_2", "_3"... in this run; the model is never renamed.
//
//   TFEADecompiler writer(&font.FeatureSet(), font.DisplayName(), copyright);
//   std::string text = writer.DecompileAll();

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler_base.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featurevariations.h"

namespace vc {

class TAnchorClass;
class TFontMaster;
class TGlyphClass;
class TGlyphContainer;
class TGPOSValueLayers;
class TNameInfo;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TVarAnchorLayers;
class TContextRule;

// How a lookup referenced from a feature block is written.
enum class TLookupExposure : uint8_t { leStandalone, leInlineSingle, leInlineMultiple };

// The lookups one language system uses for one feature.
class TScriptLanguageUsage : public TObjectEx {
public:
  TScriptLanguageUsage(uint32_t aScript, uint32_t aLanguage);

  uint32_t fScript;
  uint32_t fLanguage;
  // In first-seen order, each once (not owned).
  std::vector<TAbstractFeatureSetLookup*> fLookups;
  // Every lookup the language system uses for the feature, before the
  // shared ones were taken out.
  std::vector<TAbstractFeatureSetLookup*> fAllLookups;
  bool fIsDefault;
  bool fIncludeDefault = true;

  // fIncludeDefault becomes true exactly when every lookup of aDefault is
  // in fLookups; those lookups are then removed.
  void CalcIncludeDefault(const std::vector<TAbstractFeatureSetLookup*>& aDefault);
};

class TScriptLanguageUsageList : public std::vector<std::unique_ptr<TScriptLanguageUsage>> {
public:
  // DFLT first, latn second, then scripts by tag; within a script by
  // language tag (the default language first). Stable.
  void SortByFea();
  // Every non-default entry against its script's default entry.
  void CalcIncludeDefault();
};

// How one feature tag is used across all language systems.
class TFeatureUsage : public TObjectEx {
public:
  explicit TFeatureUsage(uint32_t aFeature) : fFeature(aFeature) {}

  uint32_t Feature() const { return fFeature; }
  TScriptLanguageUsageList& UsageList() { return fUsageList; }
  const std::vector<TAbstractFeatureSetLookup*>& MutualLookups() const { return fMutualLookups; }
  int32_t LowestLookupId() const { return fLowestLookupId; }

  void IncludeLookup(TOpenTypeFeatureLanguage* aLanguage, TAbstractFeatureSetLookup* aLookup);
  // One entry per language system (empty where the feature is not used),
  // sorted; the shared lookups; the default-language comparison.
  void CalcUsage(const std::vector<TOpenTypeFeatureLanguage*>& aLanguageSystems);
  // Reference once per use in the feature block.
  void ReferenceLookups();

private:
  TScriptLanguageUsage* ForceEntry(uint32_t aScript, uint32_t aLanguage);

  uint32_t fFeature;
  TScriptLanguageUsageList fUsageList;
  std::vector<TAbstractFeatureSetLookup*> fMutualLookups;
  int32_t fLowestLookupId = -1;
};

class TFeatureLanguageUsageList : public std::vector<std::unique_ptr<TFeatureUsage>> {
public:
  TFeatureUsage* ForceFeature(uint32_t aFeature);
  void AddLookupUsage(uint32_t aFeature, TOpenTypeFeatureLanguage* aLanguage, TAbstractFeatureSetLookup* aLookup);
  // Ascending lowest lookup id; stable.
  void SortByLookupId();
  void ReferenceLookups();
};

// A named master location of a variable font.
class TFontLocation : public TObjectEx {
public:
  TFontLocation(const std::string& aName, const std::string& aLocation, TFontMaster* aMaster)
      : fName(aName), fLocation(aLocation), fMaster(aMaster) {}
  const std::string& Name() const { return fName; }
  const std::string& Location() const { return fLocation; }
  TFontMaster* Master() const { return fMaster; }

private:
  std::string fName;
  std::string fLocation;
  TFontMaster* fMaster;
};

class TFontLocations : public std::vector<std::unique_ptr<TFontLocation>> {
public:
  void AddLocation(const std::string& aName, const std::string& aLocation, TFontMaster* aMaster);
  // aName when free, else aName + 1, 2, 3... (the first free).
  std::string ForceUnique(const std::string& aName) const;
  TFontMaster* ByName(const std::string& aName) const;
  // "UNKNOWN" when the master has no entry.
  std::string ByMaster(const TFontMaster* aMaster) const;
  // By the masters' coordinates (fewer first, then axis by axis); stable.
  void PrettySort();
};

class TFEADecompiler : public TAbstractOpenTypeDecompiler {
public:
  TFEADecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName, const std::string& aCopyright);
  ~TFEADecompiler() override;

  // The header's clock text ("yyyy-mm-dd hh:nn" with the user's time
  // separator by default) and program version; tests set fixed ones.
  void SetGeneratedOn(const std::string& aText) { fGeneratedOn = aText; }
  void SetAppVersion(const std::string& aVersion) { fAppVersion = aVersion; }

  TFeatureLanguageUsageList& FeaturesAll() { return fFeaturesAll; }
  const std::vector<TAbstractFeatureSetLookup*>& GlobalLookups() const { return fGlobalLookups; }
  const std::vector<TOpenTypeFeatureLanguage*>& LanguageSystems() const { return fLanguageSystems; }

  // ---- pieces for the .glyphs writer (text without the last line break)
  void GlyphsPrepare();
  void GlyphsDecompileLanguagesystems(std::string& aCode);
  void GlyphsDecompileGlobalClasses(std::string& aCode);
  void GlyphsDecompileGlobalMarks(std::string& aCode);
  void GlyphsDecompileGlobalLookups(std::string& aCode);
  void GlyphsDecompileClass(TGlyphClass* aClass, std::string& aName, std::string& aCode);
  void GlyphsDecompileFeature(TFeatureUsage* aUsage, std::string& aCode);

  // The name as the text writes it: a keyword with a leading "\", else
  // trimmed of blanks and control characters with inner blanks as "_".
  static std::string QuoteName(const std::string& aText);

protected:
  void DecompileFeatureSetBody() override;
  void BeginLookup(TAbstractFeatureSetLookup* aLookup) override;
  void EndLookup(TAbstractFeatureSetLookup* aLookup) override;
  void BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                     int32_t aIndex) override;
  void DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;

private:
  // ---- names (otlf_decompiler_fea.cpp)
  std::string GlyphName(const TGlyphContainer* aGlyph);
  std::string LookupName(const TAbstractFeatureSetLookup* aLookup);
  // Without "@".
  std::string ClassName(const TGlyphClass* aClass);
  std::string AnchorClassName(const TAnchorClass* aClass);
  std::string ClassReference(const TGlyphClass* aClass, bool aForceClass);
  std::string ClassMembers(const TGlyphClass* aClass);
  std::string UniqueWrittenName(const void* aObject, const std::string& aStored, const std::string& aSpace);

  // ---- document (otlf_decompiler_fea.cpp)
  void SectionComment(const std::string& aTitle);
  void WriteHeader();
  void WriteTableTotals(const std::string& aTable, const std::vector<uint32_t>& aFeatures,
                        const std::vector<TAbstractFeatureSetLookup*>& aLookups);
  void WriteNamedLocations(bool aWithHeader);
  std::string LocationName(const TFontMaster* aMaster) const;
  void WriteLanguageSystems();
  std::string LanguageSystemLine(const TOpenTypeFeatureLanguage* aLanguage);
  void WriteClassDefinition(const TGlyphClass* aClass);
  void WriteGlobalClasses();
  void PrepareMarkGroups();
  void WriteMarkClasses();
  void WriteMarkClass(TAnchorClass* aClass);
  void WriteGlobalLookups();
  void WriteGDEFTable();

  // ---- usage (otlf_decompiler_fea_usage.cpp)
  void AnalyseUsage();
  void MakeGlobal(TAbstractFeatureSetLookup* aLookup);
  void KeepLookupOrder();

  // ---- lookups (otlf_decompiler_fea_lookups.cpp)
  void ResetLookupFlags();
  void WriteLookupFlag(TAbstractFeatureSetLookup* aLookup);
  std::string FormatValueRecord(const TGPOSValueLayers& aLayers);
  std::string FormatVariableValue(const TGPOSValueLayers& aLayers, int aPart);
  std::string FormatVariableAnchorValue(const TVarAnchorLayers& aLayers, int aComponent, int aPart);
  std::string FormatAnchor(const TVarAnchorLayers* aLayers, int aComponent);
  void WriteContextRule(const TContextRule& aRule, const std::string& aKeyword);
  // The mark class group name a mark subtable uses for an anchor class.
  std::string MarkGroupName(const TAbstractFeatureSetLookupSub* aSubTable, TAnchorClass* aClass);

  // ---- features (otlf_decompiler_fea_features.cpp)
  void WriteFeatures();
  void WriteFeatureBlock(TFeatureUsage* aUsage);
  void WriteFeatureBody(TFeatureUsage* aUsage);
  void SetActiveFeature(uint32_t aTag);
  void WriteFeatureParameters(TFeatureUsage* aUsage);
  void WriteSizeParameters();
  void WriteStylisticSetNames(TFeatureUsage* aUsage);
  void WriteCharacterVariantParameters(TFeatureUsage* aUsage);
  void WriteNameRecord(const std::string& aKeyword, const TNameInfo& aName);
  void WriteLookupList(const std::vector<TAbstractFeatureSetLookup*>& aLookups);
  void OpenScript(uint32_t aScript);
  void CloseScriptBlock();
  void WriteFeatureVariations();
  void WriteFeatureVariation(TOpenTypeFeatureVariation* aVariation);

  bool IsGlobal(const TAbstractFeatureSetLookup* aLookup) const { return fGlobalSet.count(aLookup) != 0; }

  // A mark attachment lookup whose subtables give one mark glyph to two
  // mark classes cannot be one lookup of a feature file: it is written as
  // several lookups, each a run of subtables without such a conflict, and
  // referenced together wherever the lookup is. Every other lookup is one
  // part: its subtables 0 to count.
  const std::vector<std::pair<int32_t, int32_t>>& LookupParts(const TAbstractFeatureSetLookup* aLookup);
  std::string LookupPartName(const TAbstractFeatureSetLookup* aLookup, int32_t aPart);
  // Every part of the lookup as a complete lookup block (or its rules).
  void WriteLookupBlocks(TAbstractFeatureSetLookup* aLookup);

  TFontLocations fLocations;
  std::vector<TOpenTypeFeatureLanguage*> fLanguageSystems;
  TFeatureLanguageUsageList fFeaturesAll;
  std::vector<uint32_t> fFeaturesGPOS;
  std::vector<uint32_t> fFeaturesGSUB;
  std::vector<TAbstractFeatureSetLookup*> fLookupsGSUB;
  std::vector<TAbstractFeatureSetLookup*> fLookupsGPOS;
  std::vector<TAbstractFeatureSetLookup*> fGlobalLookups;
  std::unordered_set<const TAbstractFeatureSetLookup*> fGlobalSet;
  uint32_t fActiveFeature = 0;
  bool fIsVertical = false;
  TLookupExposure fInline = TLookupExposure::leStandalone;
  TOTLFLookupFlags fActiveFlags = 0;
  const TGlyphClass* fActiveFilterClass = nullptr;
  std::unordered_set<const TAnchorClass*> fActiveMarkClasses;
  bool fScriptOpen = false;
  uint32_t fCurrentScript = 0;
  bool fAnalysed = false;

  // The mark class groups: per mark subtable and anchor class the group
  // name; the extra groups (marks of one subtable only) to write.
  struct TMarkGroup {
    TAnchorClass* AnchorClass = nullptr;
    std::string Name;
    std::vector<TGlyphContainer*> Marks;
  };
  std::map<std::pair<const TAbstractFeatureSetLookupSub*, const TAnchorClass*>, std::string> fMarkGroupOf;
  std::vector<std::unique_ptr<TMarkGroup>> fExtraMarkGroups;
  bool fMarkGroupsReady = false;
  // The mark glyphs of each mark subtable with their group names.
  std::unordered_map<const TAbstractFeatureSetLookupSub*, std::vector<std::pair<const TGlyphContainer*, std::string>>>
      fSubTableMarks;
  std::unordered_map<const TAbstractFeatureSetLookup*, std::vector<std::pair<int32_t, int32_t>>> fLookupParts;
  std::map<std::pair<const TAbstractFeatureSetLookup*, int32_t>, std::string> fPartNames;
  int32_t fCurrentPart = 0;

  // The name map of this run.
  std::unordered_map<const TGlyphContainer*, std::string> fGlyphNames;
  std::unordered_map<std::string, const TGlyphContainer*> fGlyphsByWritten;
  std::unordered_map<std::string, const TGlyphContainer*> fGlyphsByStored;
  bool fGlyphIndexReady = false;
  std::unordered_map<const void*, std::string> fObjectNames;
  std::unordered_set<std::string> fTakenNames;

  std::string fGeneratedOn;
  std::string fAppVersion;
};

}  // namespace vc
