#pragma once
// The parser of the feature-definition language: reads the token list of
// one .otlfd text and builds the layout model through the layout parser
// base, which runs the passes after the parse (placeholder resolution,
// lookup order, checks). Comments are removed from the list when the
// parser is made. Top-level statements:
//
//   class @caps [A - Z];                  glyph classes (ranges, @classes)
//   script latn { feature kern0; language DEU { feature kern0; } }
//   feature kern0 kern { params p; lookup pairs; }
//   params p sizeparams { designsize 100; range 80 120; }
//
// A name is an identifier or quoted text; a glyph is named by its name, a
// code point ("uni0041") or a glyph index ("12"). Errors are listed with
// their place and end the parse (EParserException); warnings and hints are
// listed and the parse goes on.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/framework/otlf_parser_base.h"
#include "featurelang/otlfd/otlfd_tokenizer.h"
#include "featurelang/otlfd/otlfd_tokenwalker.h"

namespace vc {

class TAbstractContextBaseLookup;
class TAbstractContextBaseLookupSub;
class TAnchorClass;
class TContextRule;
class TFeatureParam;
class TAbstractGSUBSimpleLookupSub;
class TGlyphClass;
class TGlyphClassReferenceList;
class TGPOSMarkToXXXLookup;
class TGPOSMarkToXXXLookupSub;
class TGPOSPairLookupSub;
class TGPOSSingleLookupSub;
class TGPOSValueLayers;
class TOTGPOSValue;
class TNameInfoList;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;

class TOTLFDParser : public TAbstractOTLFParser<TOTLFDToken> {
public:
  // aTokens and aOutput belong to the compiler and outlive the parser.
  TOTLFDParser(TTokenList<TOTLFDToken>& aTokens, TCompilerOutputBase& aOutput);

  TOTLFDToken* GetCurrentToken() const override { return fWalker.Pivot(); }
  // The glyph of the font named aName: "<delete>" names none and reports
  // nothing; then a glyph name, a "uni" code point (any case, hexadecimal;
  // "Codepoint \"%s\" not found"), a glyph index of 0 to 65535 ("Glyph
  // index \"%s\" not found"), else "Glyph \"%s\" not found". The reports
  // are warnings under loMissingGlyphIsWarning (null is returned), else
  // errors.
  TGlyphContainer* FindGlyph(const std::string& aName) override;

  // The text of a name token: quoted text without its quotes, else the
  // token's value.
  std::string GetNameText(TOTLFDToken* aToken);
  TGlyphContainer* FindGlyphAtPivot() { return FindGlyph(GetNameText(fWalker.Pivot())); }
  // The glyph operand of a rule at the pivot: "@" and a class name (the
  // class, or null after "Class \"%s\" not found" as a warning), a glyph
  // name (its one-glyph class; null when the glyph is missing and that is a
  // warning), quoted text as a glyph name; else "Unexpected %s". With
  // aAllowClass0 false a reference to class 0 is "Class0 reference not
  // allowed here" at the "@". A whole-set parse marks a found class
  // referenced.
  TGlyphClass* ReadGlyphOperand(bool aAllowClass0);

  // Removes every glyph class of the target set without glyphs, last first.
  void RemoveEmptyGlyphClasses();

protected:
  bool DoParseFeatureSet(TTokenList<TOTLFDToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) override;
  bool DoParseLookup(TTokenList<TOTLFDToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) override;

  // ---- shared lexical rules ------------------------------------------------
  // Steps to the next token and reads a name there: quoted text (unquoted,
  // and the token rewritten into an identifier holding it) or an
  // identifier (else the expect error "<identifier>"). With
  // aInvalidIdentifierFormat an identifier must pass IsOTLFDIdentifier, else
  // that syntax error with the name.
  std::string NextName(const char* aInvalidIdentifierFormat = nullptr, const char* aExpectText = "<identifier>");
  // Steps to the next token and reads an integer there (an optional "-"
  // and a decimal number) within aLow..aHigh ("Value out of bounds
  // (%d..%d)" at its first token).
  int64_t NextInteger(int64_t aLow, int64_t aHigh);

  // ---- glyph classes -------------------------------------------------------
  void ParseClassDeclaration();
  void ParseGroupDeclaration();
  // Reads the glyph list after "[" into aClass; the pivot ends on "]".
  void ParseGlyphList(TGlyphClass& aClass);

  // ---- scripts, languages, features, parameters ----------------------------
  void ParseScript();
  void ParseLanguage(TOpenTypeFeatureScript& aScript);
  void ParseLanguageFeatureReference(TOpenTypeFeatureLanguage& aLanguage);
  void ParseFeatureDeclaration();
  void ParseFeatureLookupReference(TOpenTypeFeature& aFeature);
  void ParseFeatureParamsReference(TOpenTypeFeature& aFeature);
  void ParseFeatureParamsDeclaration();
  void ParseSizeParams(TFeatureParam& aParam);
  void ParseStylisticSetParams(TFeatureParam& aParam);
  void ParseCharacterVariantParams(TFeatureParam& aParam);
  // Entries "name" language text ";" until "}" into aNames under aNameKind;
  // the first entry of a language wins. The pivot starts on the first entry
  // and ends on "}".
  void ParseNames(TNameInfoList& aNames, int32_t aNameKind);

  // ---- lookups ---------------------------------------------------------------
  // "lookup" name "{" [ "lookupflags" ... ";" ] rules { "subtable" [name]
  // "{" rules "}" } "}"; the pivot ends on the lookup's "}".
  void ParseLookupDeclaration();
  // The flag words after "lookupflags" into fLookupFlags and the two
  // classes; the pivot ends on ";".
  void ParseLookupFlags();
  // The implicit section and the subtable blocks, then the lookup's
  // filtering class.
  void ParseLookupBody();
  // "option" "PairPosFormat1" ";"; the pivot ends after ";".
  void ParseOption();
  // Makes or checks the lookup of the declaration being read before a
  // section adds its subtable: a later section must want the same class
  // ("Cannot mix different lookup types"); a whole-set parse takes over a
  // placeholder a reference made (replacing it by a lookup of aClass where
  // it is of another class), a lookup parse adds a new one.
  void PrepareLookup(TLookupClass aClass);

  // ---- positioning -----------------------------------------------------------
  void ParsePositioningLookup();
  void ParseSingleLookup();
  void ParseSingleEntry(TGPOSSingleLookupSub& aSubTable);
  void ParsePairLookup();
  void ParsePairEntry(TGPOSPairLookupSub& aSubTable);
  // "<" 1, 2 or 4 numbers: the pivot starts on "<" and ends on the token
  // after the last number. aTarget may be null (read and checked only).
  void ParseValueRecord(TOTGPOSValue* aTarget, int64_t aLow, int64_t aHigh);
  void ParseCursiveLookup();
  // "NULL" or x [y] after the pivot, into aGlyph's anchor (none: read
  // only); the pivot ends on the token after the anchor.
  void ParseAnchor(TGlyphContainer* aGlyph, bool aMark, TAnchorClass* aAnchorClass, int aComponentIndex);
  void SkipAnchor() { ParseAnchor(nullptr, false, nullptr, 0); }
  // ---- substitutions ---------------------------------------------------------
  // "sub" sequence "->" ( sequence | "[" sequence "]" ) ";" rules into a
  // subtable of a placeholder lookup the parser base types later.
  void ParseSubstitutionLookup();
  void ParseSubstitutionEntry(TAbstractGSUBSimpleLookupSub& aSubTable);
  // Glyph operands written one after another into aTarget; the pivot ends
  // on the last. False when an operand gave no class (a missing glyph or
  // class reported as a warning); "<delete>" gives none and stays complete.
  bool ParseGlyphSequence(TGlyphClassReferenceList& aTarget);
  // ---- context rules ---------------------------------------------------------
  // Rules until the "}" of the lookup or block: { "include" list ";" }
  // [ "ignore" ] "context" [ "(" backtrack ")" ] input [ "(" lookahead ")" ]
  // ";" { "sub" index lookup ";" }, or "reverse" "context" [ "(" backtrack
  // ")" ] [ "(" lookahead ")" ] ";" { "sub" lookup ";" }, into a context
  // placeholder the parser base gives its table later.
  void ParseContextLookup();
  void ParseContextRule(TAbstractContextBaseLookup& aLookup, TAbstractContextBaseLookupSub& aSubTable,
                        TOTLFDToken* aSectionToken);
  // "sub" [ index ] lookup-name ";" into aRule's records; the pivot starts
  // on "sub" and ends after ";".
  void ParseContextAction(TContextRule& aRule, bool aReverse, size_t aInputCount, TOTLFDToken* aSectionToken);
  // What the element operands of one rule or list gave: how many were
  // written, whether one named a missing glyph or class (a warning) and
  // whether one named a class without glyphs.
  struct TContextElementState {
    int32_t Count = 0;
    bool Unknown = false;
    bool Empty = false;
  };
  // One element operand at the pivot (class 0 allowed) appended to aTarget
  // when it gives glyphs; the pivot ends on its last token.
  void ReadContextElement(std::vector<TGlyphClass*>& aTarget, TContextElementState& aState);
  // "(" elements ")" at the pivot, if there, into aTarget; the pivot ends
  // after ")".
  void ParseBracketedElements(std::vector<TGlyphClass*>& aTarget, TContextElementState& aState);
  // Elements from the pivot up to ";" (where the pivot ends) into aTarget;
  // entries that give no glyphs are left out.
  void ParseIncludeList(TGlyphClassReferenceList& aTarget);
  // ---- mark attachment -------------------------------------------------------
  // Anchor groups until the "}" of the lookup or block: [ "anchor" name ";" ]
  // "mark" glyph anchor ";" ... "pos" ["mark"] glyph ["index" n] "mark"
  // anchor ";" ...; the bases of every group follow the first group's.
  void ParseMarkAttachmentLookup();
  void ParseMarkEntries(TGPOSMarkToXXXLookupSub& aSubTable, TAnchorClass* aAnchorClass);
  void ParseBaseEntries(TGPOSMarkToXXXLookup& aLookup, bool aFirstSubTable, TAnchorClass* aAnchorClass,
                        TGlyphClass& aBaseClass, bool aFirstGroup);
  // A lookup the rules made mark-to-ligature becomes a ligature lookup in
  // its place.
  void FinishMarkAttachmentLookup();
  // A class gathered from rules, into the class list: one glyph gives the
  // glyph's one-glyph class; else the equal listed class or this one,
  // named by kind when it has no name.
  TGlyphClass* FinishGatheredClass(std::unique_ptr<TGlyphClass> aClass, TOTLFDToken* aToken, bool aMarkToBase,
                                   bool aBase);

  // The subtable kind a rule keyword starts: true for the rules the
  // section loops of a lookup body read.
  static bool IsRuleKeyword(const TOTLFDToken* aToken);
  // Reads one section of the kind the pivot's rule keyword starts.
  void ParseSection();
  // The rules of one section until its end, each begun by aRuleKeyword
  // and read by aParseRule (pivot on the keyword; ends on the rule's last
  // token). A flags statement among them is an error.
  void ParseSectionRules(TOTLFKeyword aRuleKeyword, const std::function<void()>& aParseRule);
  // The end of a section: "}" or "subtable".
  bool AtSectionEnd() const {
    return PivotIs(TOTLFTokenType::ttCurlyBracketClose) || Pivot()->IsKeyword(TOTLFKeyword::kwSubTable);
  }

  TOTLFDTokenWalker fWalker;
  // Per-subtable flags the option statement sets.
  bool fPairPosFormat1 = false;

  // The lookup declaration being read: its name token, flags, the lookup
  // its sections fill (null before the first) and that lookup's class, the
  // current section's name.
  TOTLFDToken* fLookupNameToken = nullptr;
  TOTLFLookupFlags fLookupFlags = 0;
  TAbstractFeatureSetLookup* fDeclaredLookup = nullptr;
  TLookupClass fDeclaredClass = nullptr;
  // The class the flags filter marks by (a filtering set, or an
  // attachment type given alone).
  TGlyphClass* fFlagFilterClass = nullptr;
  std::string fSectionName;

private:
  // The current token, and the walker one step on.
  TOTLFDToken* Pivot() const { return fWalker.Pivot(); }
  TOTLFDToken* Next() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }
  bool PivotIs(TOTLFTokenType aType) const { return Pivot()->TokenType() == aType; }
  // Rewrites a quoted token in place into an identifier of its unquoted
  // text; returns the text.
  std::string UnquoteInPlace(TOTLFDToken* aToken);
};

}  // namespace vc
