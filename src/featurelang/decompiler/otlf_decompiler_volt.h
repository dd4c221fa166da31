#pragma once
// The VOLT project (.vtp) writer: glyph definitions, scripts with their
// language systems and features, groups, lookups and anchors, closed by
// COMPILER_USEEXTENSIONLOOKUPS and END. Lines end with CR LF; the text
// never ends with a line break and never indents.
//
// VOLT lookups hold one subtable each: a lookup of several subtables
// becomes several VOLT lookups, and every rule of a contextual lookup
// becomes one of its own (an exception and the rule that follows it with
// the same input share one). Where VOLT lacks a construct, a line starting
// "Bummer; " stands in the text at its place; the report names the lookup.
//
// Names are written between double quotes as they are: VOLT has no escape,
// so a name holding a double quote or a control character (and a glyph
// name holding a blank, which DEF_ANCHOR writes without quotes) raises
// EDecompileException. Group names that equal an earlier class's name
// without regard to case are written with a number suffix; the model is
// only read (the pair subtables' scratch save format aside).
//
//   TVOLTDecompiler writer(&font.FeatureSet(), font.DisplayName(), "");
//   std::string vtp = writer.DecompileAll();

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "featurelang/decompiler/otlf_decompiler_base.h"

namespace vc {

class TContextRule;
class TGlyphClass;
class TGlyphClassReferenceList;
class TGPOSValueLayers;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TAbstractContextBaseLookupSub;
class TGlyphContainer;
class TAnchorClass;

class TVOLTDecompiler : public TAbstractOpenTypeDecompiler {
public:
  TVOLTDecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName, const std::string& aCopyright);

  // The written name of every class of the list, by the rule that makes
  // names unique without regard to case: a class other than a glyph's own
  // whose name equals an earlier class's gets "_" and the lowest number
  // that no class's name takes. Linear in the classes (hashed).
  static std::unordered_map<const TGlyphClass*, std::string> UniqueClassNames(const TOpenTypeFeatureSet& aSet);

protected:
  void EndSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                   int32_t aIndex) override;
  void BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                     int32_t aIndex) override;
  bool SkipSubTables(TAbstractFeatureSetLookup* aLookup) override;
  void DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGPOSContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) override;
  void DecompileFeatureSetBody() override;

private:
  // A name between double quotes, checked.
  static std::string Quoted(const std::string& aName);
  std::string ClassName(const TGlyphClass* aClass) const;
  // " GLYPH "name"" for a glyph's own class, else " GROUP "name"".
  std::string Reference(const TGlyphClass* aClass) const;
  std::string References(const TGlyphClassReferenceList& aClasses, bool aReverse) const;
  std::string ValueText(const TGPOSValueLayers& aLayers);
  // Also notes the flags VOLT cannot carry.
  std::string FlagsText(const TAbstractFeatureSetLookup* aLookup);
  // The VOLT lookup name of a non-contextual lookup's subtable (made once
  // per run).
  std::string SubTableName(TAbstractFeatureSetLookup* aLookup, int32_t aIndex);
  // Every VOLT lookup of a contextual lookup: with aWriteLookup its
  // definitions, else the " LOOKUP" pieces of a feature line.
  void WalkContextLookup(TAbstractFeatureSetLookup* aLookup, bool aWriteLookup);
  std::string ContextRuleName(TAbstractFeatureSetLookup* aLookup, const TAbstractFeatureSetLookupSub* aSubTable,
                              const TContextRule* aRule);
  void WriteContext(const TContextRule& aRule, bool aException);
  void WriteNestedLookup(const TContextRule& aRule);
  void WriteBummer(const std::string& aText);
  void NoteAnchorMasters(const TGlyphClass* aClass, const TAnchorClass* aAnchorClass, int aKind);

  void WriteGlyphs();
  void WriteScript(const TOpenTypeFeatureScript* aScript);
  void WriteLanguage(const std::string& aName, const std::string& aTag, const TOpenTypeFeatureLanguage* aLanguage);
  void WriteFeature(const TOpenTypeFeature* aFeature);
  void WriteGroups();
  void WriteLookups();
  void WriteAnchors();

  std::unordered_map<const TGlyphClass*, std::string> fClassNames;
  std::unordered_map<const TAbstractFeatureSetLookupSub*, std::string> fSubTableNames;
  int32_t fSubIndex = 0;
  TAbstractFeatureSetLookup* fLookup = nullptr;
};

}  // namespace vc
