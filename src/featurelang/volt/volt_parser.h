#pragma once
// The parser of VOLT projects: reads the token list of one .vtp text into a
// whole feature set through the layout parser base, which runs its passes
// afterwards. Statements follow one another without separators, and each
// kind repeats as a block:
//
//   DEF_GLYPH "a" ID 4 UNICODE 97 TYPE BASE END_GLYPH        declared glyphs
//   DEF_SCRIPT NAME "Latin" TAG "latn"                       scripts, language
//     DEF_LANGSYS NAME "Default" TAG "dflt"                  systems, features
//       DEF_FEATURE NAME "Kerning" TAG "kern" LOOKUP "k" END_FEATURE
//     END_LANGSYS
//   END_SCRIPT
//   DEF_GROUP "caps" ENUM GLYPH "A" RANGE "B" TO "Z" END_ENUM END_GROUP
//   GRID_PPEM 20  ... END                                     settings, end
//
// VOLT names are resolved through the declared glyphs (TVOLTLinkerData):
// by font glyph name, else through a declaration's Unicode value, or with
// vpoUseGlyphIds through its glyph id only. After a parse that produced a
// script, the declared glyph types, ligature component counts and (with
// vpoCopyGlyphNames) the VOLT names go into the compile's record of font
// changes; the font itself is never written. Only whole projects compile:
// a single-lookup compile is refused with an internal error.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "featurelang/framework/otlf_parser_base.h"
#include "featurelang/volt/volt_linker.h"
#include "featurelang/volt/volt_tokenizer.h"

namespace vc {

class TAbstractContextBaseLookup;
class TContextRule;
class TGPOSPairLookupSub;
class TGlyphClass;
class TOTGPOSValue;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

enum class TVOLTParserOption : uint8_t {
  vpoUseGlyphIds,     // names resolve through their declarations' glyph ids
  vpoCopyGlyphNames,  // the font glyphs take their VOLT names after the parse
  vpoCaseSensitive,   // group names match case-sensitively
};
using TVOLTParserOptions = TSet<TVOLTParserOption>;

class TVOLTParser : public TAbstractOTLFParser<TVOLTToken> {
public:
  // aTokens and aOutput belong to the compiler and outlive the parser.
  TVOLTParser(TTokenList<TVOLTToken>& aTokens, TCompilerOutputBase& aOutput);

  TVOLTParserOptions VOLTOptions() const { return fVOLTOptions; }
  void SetVOLTOptions(TVOLTParserOptions aOptions) { fVOLTOptions = aOptions; }
  const TVOLTLinkerData& LinkerData() const { return fLinkerData; }

  TVOLTToken* GetCurrentToken() const override { return fWalker.Pivot(); }
  // The font glyph of a VOLT name (see the header note); null after the
  // report "Glyph \"%s\" not found" (a warning under loMissingGlyphIsWarning,
  // else an error). A glyph found through a declaration is kept in it.
  TGlyphContainer* FindGlyph(const std::string& aName) override;
  // Classes named "class0" (any case) get a fresh automatic name instead of
  // the base's report of unreferenced classes.
  void CheckGlyphClasses() override;

  // The group (glyph class) of that name, exactly with vpoCaseSensitive,
  // else ignoring case; null when none.
  TGlyphClass* GetGroupByName(const std::string& aName) const;
  // The pivot's value as an integer ("Unexpected %s" for the pivot when it
  // is none) within aMin..aMax ("Value out of bounds (%d..%d)" at aToken).
  int32_t ReadBoundedInt(TVOLTToken* aToken, int32_t aMin, int32_t aMax);
  // The base resolution; a single substitution whose sorted subtables
  // repeat an input glyph then becomes an alternate substitution.
  void ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup*& aLookup) override;

protected:
  bool DoParseFeatureSet(TTokenList<TVOLTToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) override;
  bool DoParseLookup(TTokenList<TVOLTToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) override;

  // One statement block at the pivot's keyword; the pivot ends on the
  // block's last token.
  void ParseStatement();
  // A settings keyword's own data tokens.
  void SkipSettings();
  // The declared types, counts and names into the record of font changes.
  void ApplyLinkerData();

  // ---- glyph definitions, groups and glyph references ------------------------
  void ParseGlyphDefinitions();
  void ParseGlyphDefinition();
  void ParseGroupDefinitions();
  // One item ("GLYPH", "GROUP", "RANGE", "ENUM"); false when the next token
  // starts none. aClass is null for a glyph that was not found. In enum
  // mode a nested ENUM block adds its items to the enclosing list.
  bool ParseGlyphItem(bool aEnumMode, TGlyphClass*& aClass);
  // After "RANGE": the declared glyphs from..to in glyph-id order as a
  // class (an equal listed class is used instead).
  TGlyphClass* ParseRange();
  // After "ENUM" in list mode: an anonymous class of the items, flattened.
  TGlyphClass* ParseEnum();
  // Moves the glyphs of all sub-classes (flattened first) into the class
  // and empties its sub-class list; repeated glyphs are dropped with a
  // warning. A group that contains itself is a syntax error.
  void FlattenClass(TGlyphClass& aClass);
  void FlattenClasses();
  // Unreferenced (hint), undeclared (error) and not unique (error) classes.
  void CheckClasses();

  // ---- lookup definitions and contexts (volt_parser_lookups.cpp) ----------------
  //   DEF_LOOKUP "name" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR
  //     IN_CONTEXT LEFT GLYPH "a" END_CONTEXT  AS_SUBSTITUTION ... END_SUBSTITUTION
  // A lookup with contexts becomes a chained context lookup of its name
  // whose rules call the body, a lookup named name + "_ref".
  void ParseLookupDefinitions();
  void ParseLookupHeader(TOTLFLookupFlags& aFlags, TGlyphClass*& aMarkAttachClass, TGlyphClass*& aFilterClass,
                         bool& aReversal);
  void ParseContexts(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags, bool& aHasContext,
                     TAbstractContextBaseLookup*& aContextLookup);
  void ParseContextSides(TContextRule& aRule);
  // The lookup of the token's name, made or taken over (a placeholder of
  // another class is replaced in place); its name joins the lookup order.
  TAbstractFeatureSetLookup* PrepareLookup(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags, TLookupClass aClass);
  void FinishContextLookup(TAbstractFeatureSetLookup* aBodyLookup, TAbstractContextBaseLookup* aContextLookup,
                           bool aReversal);
  // Neighbouring lookups "name\1", "name\2", ... become one lookup "name"
  // with their subtables.
  void MergeSplitLookups();
  void RenameLookup(TAbstractFeatureSetLookup* aLookup, const std::string& aNewName);

  // ---- substitution and positioning bodies (volt_parser_bodies.cpp) -----------
  // Each answers the lookup it filled, or null when it made none.
  TAbstractFeatureSetLookup* ParseSubstitution(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);
  void ResolveAlternates(TAbstractFeatureSetLookup*& aLookup);
  TAbstractFeatureSetLookup* ParsePosition(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);
  // After "POS": [ADV n] [DX n] [DY n] "END_POS", each with its ignored
  // device adjustments.
  void ParsePosValue(TOTGPOSValue& aValue);
  void SkipDeviceAdjustments();
  TAbstractFeatureSetLookup* ParseAdjustSingle(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);
  TAbstractFeatureSetLookup* ParseAdjustPair(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);
  // One FIRST or SECOND entry of a pair lookup: its class, or none for
  // "EMPTY" (Empty) or a glyph that was not found.
  struct TPairEntry {
    TGlyphClass* Class = nullptr;
    bool Empty = false;
  };
  void ParsePairItem(TGPOSPairLookupSub& aSubTable, const std::vector<TPairEntry>& aFirsts,
                     const std::vector<TPairEntry>& aSeconds);
  TAbstractFeatureSetLookup* ParseAttachCursive(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);
  TAbstractFeatureSetLookup* ParseAttach(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags);

  // ---- anchors (volt_parser_bodies.cpp) ----------------------------------------
  void ParseAnchorDefinitions();

  // ---- scripts, language systems and features --------------------------------
  void ParseScriptDefinition();
  void ParseLanguageSystems(TOpenTypeFeatureScript& aScript);
  void ParseFeatureDefinitions(TOpenTypeFeatureLanguage& aLanguage);
  void ParseFeatureLookups(TOpenTypeFeature& aFeature);
  // "NAME" text "TAG" text after the pivot; the pivot ends on the tag, the
  // name token is returned in aNameToken.
  std::string ReadNameAndTag(TVOLTToken*& aNameToken);

  // A new class of the set (appended), entered in the group name indexes.
  TGlyphClass* AddClass(TGlyphClassSource aSource, const std::string& aName);
  // Enters a class under its (new) name unless a class holds that name.
  void IndexClassName(TGlyphClass* aClass);
  // The declaration token of an object with compiler data, or null.
  TVOLTToken* DeclTokenOf(const TObjectExData* aObject) const;

  TVOLTToken* Pivot() const { return fWalker.Pivot(); }
  TVOLTToken* Next() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }

  // Set once a lookup or anchor block warned of device adjustments.
  bool fDeviceWarned = false;
  int32_t fEnumCount = 0;
  int32_t fEnumLevel = 0;
  TVOLTLinkerData fLinkerData;
  TVOLTParserOptions fVOLTOptions;
  TVOLTTokenWalker fWalker;
  // The non-single classes by exact and by lower-cased name (the first of
  // a name), so group names resolve without a scan of all classes.
  std::unordered_map<std::string, TGlyphClass*> fClassByName;
  std::unordered_map<std::string, TGlyphClass*> fClassByFoldedName;
};

}  // namespace vc
