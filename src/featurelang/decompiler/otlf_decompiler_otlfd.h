#pragma once
// The feature-definition (.otlfd) writer: a feature set as text of our own
// layout language, which the .otlfd compiler reads back. Script blocks,
// class definitions, feature blocks, feature-parameter blocks and one lookup
// block per lookup, in the model's order; two spaces per indentation level.
//
// Declared names are written as they are when they are identifiers of the
// language and no keyword, else between double quotes with inner quotes
// doubled; a name holding a control character raises EDecompileException.
// The writer writes the default master's values and anchors only; lookups
// whose other masters differ, mark attachment types and feature variations
// go to the report. The model is only read.
//
//   TOTLFDDecompiler writer(&font.FeatureSet(), font.DisplayName(), "");
//   std::string text = writer.DecompileAll();

#include <cstdint>
#include <string>

#include "featurelang/decompiler/otlf_decompiler_base.h"

namespace vc {

class TContextRule;
class TGlyphClass;
class TGlyphClassReferenceList;
class TOTGPOSAnchor;
class TGPOSValueLayers;
class TNameInfo;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeature;

class TOTLFDDecompiler : public TAbstractOpenTypeDecompiler {
public:
  TOTLFDDecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName, const std::string& aCopyright);

  // A declared name or reference: unchanged when it is an identifier and
  // no keyword, else quoted with inner quotes doubled.
  static std::string QuoteName(const std::string& aName);

protected:
  void EndLookup(TAbstractFeatureSetLookup* aLookup) override;
  void EndSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                   int32_t aIndex) override;
  void BeginLookup(TAbstractFeatureSetLookup* aLookup) override;
  void BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                     int32_t aIndex) override;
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
  // Rule 1 with the name check.
  std::string Name(const std::string& aName) const;
  // A glyph-or-class item of a rule.
  std::string Item(const TGlyphClass* aClass) const;
  std::string Items(const TGlyphClassReferenceList& aClasses, bool aReverse) const;
  std::string ValueText(const TGPOSValueLayers& aLayers, uint16_t aFormats);
  std::string AnchorText(const TOTGPOSAnchor* aAnchor) const;
  void WriteMarkLine(const std::string& aGlyph, bool aBaseMark, int aComponent, const std::string& aAnchor);
  void NoteOtherMasters(const TGPOSValueLayers& aLayers);
  void NoteOtherAnchorMasters(const class TGlyphContainer* aGlyph, const class TAnchorClass* aClass, int aKind);

  void WriteScript(const TOpenTypeFeatureScript* aScript);
  void WriteLanguage(const TOpenTypeFeatureLanguage* aLanguage);
  void WriteClasses();
  void WriteFeature(const TOpenTypeFeature* aFeature);
  void WriteFeatureParams();
  void WriteNameLine(const TNameInfo& aName);

  bool fSubSyntaxAdded = false;
  TAbstractFeatureSetLookup* fLookup = nullptr;
};

}  // namespace vc
