#pragma once
// The parser of Adobe feature files: reads the token list of one .fea text
// (or of one lookup the user edits as feature-file text) and builds the
// layout model through the layout parser base, which runs the passes after
// the parse. Comments are removed from the list when the parser is made.
//
// Statements are dispatched through three tables of handlers (top level,
// feature block, lookup block); each statement family adds its rows. The
// shared readers live here: glyph references and class bodies, numbers,
// locations, tags and labels, glyph sequences, name strings and include
// files. Include files are outside input: they resolve against FEAPath (the
// joined path, then its folder part, then the including file's folder for
// nested includes), must be regular files of at most 64 MiB, and may nest
// at most 50 deep without a cycle. Their tokens are spliced in after the
// include statement and carry their file's name, so messages name it.

#include <array>
#include <functional>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "featurelang/fea/fea_active_lookup.h"
#include "featurelang/fea/fea_provider.h"
#include "featurelang/fea/fea_records.h"
#include "featurelang/fea/fea_tokenizer.h"
#include "featurelang/fea/fea_tokenwalker.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/otlf_parser_base.h"
#include "layout/otlf_lookup_classes.h"
#include "variation/ds_location.h"

namespace vc {

class TAaltGroups;
class TAbstractGSUBSimpleLookupSub;
class TAnchorClass;
class TNameInfoList;
class TContextRule;
class TFontContainer;
class TFontMaster;
class TGSUBSimpleItem;
class TVarAnchorLayers;
class TGlyphClass;
class TGPOSValueLayers;
class TGlyphClassReferenceList;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TVarInstance;

// One name string of a name-string form: the three numbers and the
// decoded text.
struct TFEANameRecord {
  int32_t PlatformId = 3;
  int32_t ScriptId = 1;
  int32_t LanguageId = 0x409;
  std::string Content;
};

// A design-space location value as written: "400u", "0.5n+", "300d-".
struct TFEALocationValue {
  double Value = 0;
  TLocationUnit Unit = TLocationUnit::luDesign;
  TPositionSpecifier Specifier = TPositionSpecifier::psNone;
};

// Bits 0 to 127 in four words: word 0 holds bits 0 to 31, word 1 bits 32
// to 63 and so on (bit n is bit n mod 32 of its word).
using TFEABitWords = std::array<uint32_t, 4>;

class TFEAParser : public TAbstractOTLFParser<TFEAToken> {
public:
  // The most include files one chain may nest, and the largest file read.
  static constexpr int kMaxIncludeDepth = 50;
  static constexpr uintmax_t kMaxIncludeFileSize = uintmax_t{64} << 20;

  // aTokens and aOutput belong to the compiler and outlive the parser.
  TFEAParser(TTokenList<TFEAToken>& aTokens, TCompilerOutputBase& aOutput);
  ~TFEAParser() override;

  TFEAToken* GetCurrentToken() const override { return fWalker.Pivot(); }
  // The glyph named aName, else the glyph of the code point the name
  // stands for (a decimal number, "uniXXXX", "uXXXX" to "uXXXXXX"); null
  // after the missing-glyph report when there is none.
  TGlyphContainer* FindGlyph(const std::string& aName) override;
  // The glyph as FindGlyph finds it, without any report.
  TGlyphContainer* LookUpGlyph(const std::string& aName) const;

  // The font the text belongs to (may be null: table blocks are then read
  // and validated but change nothing).
  void SetFontContainer(TFontContainer* aFontContainer);
  TFontContainer* FontContainer() const { return fFontContainer; }
  bool IgnoreTables() const { return fIgnoreTables; }
  // The path include statements resolve against: a folder (with a
  // trailing separator) or a file, whose folder is then tried too.
  void SetFEAPath(const std::string& aPath) { fFEAPath = aPath; }
  const std::string& FEAPath() const { return fFEAPath; }

  // ---- glyph references and class bodies -----------------------------------
  // aText without one leading backslash.
  static std::string StripEscape(const std::string& aText);
  static std::string TokenName(const TFEAToken* aToken) { return StripEscape(aToken->Value()); }
  // The glyph named by the pivot and the pieces joined to it by dashes
  // without blanks ("a-b"); when the joined name names no glyph, the
  // first piece alone, the dashes left for the caller. Null after the
  // missing-glyph report.
  TGlyphContainer* ParseGlyphName();
  // The shared one-glyph class of ParseGlyphName's glyph, or with
  // aAsNewClass a new one (not listed, the caller's); null for no glyph.
  TGlyphClass* ParseSingleGlyph(bool aAsNewClass, std::unique_ptr<TGlyphClass>& aOwned);
  // The class of the bracketed body at the pivot ("["), ending on "]": a
  // new class (aAsNewClass), else the listed class with the same glyphs or
  // the new one listed under a "CG_" name.
  TGlyphClass* ParseInlineClass(bool aAsNewClass, bool aAllowDuplicates, std::unique_ptr<TGlyphClass>& aOwned);
  // One glyph or class at aToken (the pivot): "[" body, "@" name, "NULL"
  // (true, no class), a glyph name. aOwned receives a class made with
  // aAsNewClass.
  bool ParseGlyphOrClass(bool aAsNewClass, TFEAToken* aToken, bool aAllowClassRef, bool aAllowClass0,
                         bool aAllowDuplicates, TGlyphClass*& aClass, std::unique_ptr<TGlyphClass>& aOwned);
  // Fills aClass from the body at aToken ("["); the pivot ends on "]".
  void ParseClassBody(TFEAToken* aToken, TGlyphClass& aClass, bool aAllowDuplicates, bool aCheckEmpty);

  // ---- numbers, locations, tags, labels ----------------------------------------
  int64_t ParseIntegerInRange(TFEAToken* aToken, int64_t aMinimum, int64_t aMaximum);
  double ParseFloat(TFEAToken* aToken);
  double ParseFloatInRange(TFEAToken* aToken, double aMinimum, double aMaximum);
  TFEALocationValue ParseLocationValue(TFEAToken* aToken);
  bool IsNumberStart() const;
  bool IsValueStart() const;
  uint32_t ParseFeatureTag();
  std::string ParseLabel();
  void ParseIntegerList(std::vector<int64_t>& aList);

  // ---- glyph sequences and names ---------------------------------------------
  // Not empty; ".notdef", or not starting with "." or a digit; ".null" is
  // let through with a warning (aWarn).
  bool IsGlyphNameAllowed(const std::string& aName, bool aWarn = true);
  TGlyphClass* ParseNamedClassRef(bool aMustExist);
  bool ReadGlyphSequence(TGlyphClassReferenceList& aList, bool aAllowDuplicates);
  std::string ReadLabel();
  std::string ReadNameToken() const { return TokenName(fWalker.Pivot()); }

  // ---- includes, name strings, numbers -----------------------------------------
  // "include" "(" file ")" ";" at the pivot: the file's tokens follow the
  // statement. The pivot ends on ";" (or ")" when there is none).
  void ParseInclude();
  void ParseNameRecordSpec(TFEANameRecord& aRecord);
  std::string DecodeNameString(TFEAToken* aToken, int32_t aPlatform);
  // Decimal, "0x" hexadecimal or "0" octal; steps once.
  int64_t ParseNumberInRange(TFEAToken* aToken, int64_t aMinimum, int64_t aMaximum);

  // ---- table values -----------------------------------------------------------
  // The pivot's text without a leading backslash, at most four characters.
  std::string ParseTagValue();
  // The pivot as a decimal integer ("Unexpected" otherwise); no step.
  int64_t ParseIntegerValue();
  // The pivot as "0x" hexadecimal or a decimal integer; no step.
  int64_t ParseHexOrDecimalValue();
  // aCount decimal integers, one token each, appended to aList; steps past
  // the last. A number outside aMinimum to aMaximum is "Value out of bounds
  // (%d..%d)" at it.
  void ParseIntegers(std::vector<int64_t>& aList, int aCount, int64_t aMinimum = INT64_MIN,
                     int64_t aMaximum = INT64_MAX);
  // Bit numbers up to ";" (the pivot ends on it), each within aLowest to
  // aHighest and below 128, else the syntax error "Bit number out of range:
  // %d" at the number.
  TFEABitWords ParseBitNumbers(uint32_t aLowest, uint32_t aHighest);

  // ---- table blocks -------------------------------------------------------------
  // At "table": TAG "{" ... "}" TAG ";"; the pivot ends on that ";". GDEF,
  // head, hhea, name, OS/2, vhea and STAT are read; any other table warns
  // and is skipped. The statements add entries to the compile's record of
  // font changes (never to the font); without a font container only GDEF
  // adds entries (for the feature set's font), the others are read and
  // checked.
  void ParseTableBlock();
  // Each starts at the table's tag and ends on the closing tag after "}".
  void ParseGDEFTable();
  void ParseHeadTable();
  void ParseHheaTable();
  void ParseNameTable();
  void ParseOS2Table();
  void ParseVheaTable();
  void ParseSTATTable();
  // Inside a STAT block, each at its identifier; they end on the token
  // after their "}" (DesignAxis, ElidedFallbackName) or on their ";".
  void ParseStatDesignAxis();
  void ParseStatAxisValue();
  // After "flag": the flag names up to ";" (the pivot ends on it) as bits.
  uint16_t ParseStatFlags();
  void ParseElidedFallbackName();
  // A metric statement of hhea, vhea or OS/2 at its keyword, for metric
  // number aMetric (0 TypoAscender ... 28 VertTypoLineGap). The metric
  // values per master are not built yet: "Not available yet." at the
  // keyword.
  void ParseTableMetric(TFEAToken* aKeyword, int32_t aMetric);
  // The frame of a table body at its tag: "{", statements up to "}"
  // ("include" runs in place, every other statement goes to aStatement at
  // its first token), then the step onto the closing tag.
  void ReadTableBody(const std::function<void(TFEAToken*)>& aStatement);
  // One "name" line of a STAT statement at "name": a record of platform 3
  // goes into aNames (when given), another platform warns and is dropped.
  void ParseStatNameLine(TCompilerNames* aNames);
  // The record of font changes takes aChange (a font-wide entry); nothing
  // when the compile keeps no record.
  void RecordFontChange(TCompilerFontChange aChange);
  // The glyph's type in force: the pending one of this compile, else the
  // font's.
  TGlyphOpenTypeType GlyphTypeInForce(const TGlyphContainer* aGlyph) const;

  // Skips a braced block that a "}", the label and ";" on one line close;
  // the pivot ends on that ";".
  void SkipBlock(const std::string& aLabel);
  // At an "#ifdef"/"#ifndef" line: warns and skips to the next "#endif".
  void SkipConditional();

  // One statement of a feature block whose tag is aFeatureTag: an
  // "#ifdef"/"#ifndef" line skips to "#endif" with a warning; a keyword
  // runs its row ("parameters" is refused outside "size"); an identifier
  // is passed over, except in "ss01".."ss20" and "cv01".."cv99", where it
  // is "Unexpected"; anything else is "Unexpected".
  void DispatchFeatureStatement(uint32_t aFeatureTag);
  // One statement of a lookup block: a ";" alone is skipped, a keyword runs
  // its row, anything else is "Unexpected".
  void DispatchLookupStatement();

  TFEATokenWalker& Walker() { return fWalker; }

  // "languagesystem" declares aLanguageTag ("dflt": the default language)
  // of aScriptTag at aToken, the script made when missing; a repeated
  // declaration is a warning. The tags are given as written.
  void AddLanguageSystem(TFEAToken* aToken, const std::string& aScriptTag, const std::string& aLanguageTag);

  // ---- class definitions, anonymous blocks, condition sets -------------------
  // At "@": "@" NAME "=" ("[" body "]" | "@" CLASS) ";". A name defined
  // before renames the older class NAME_1, NAME_2 ... (the first free).
  void ParseClassDefinition();
  // At "anon"/"anonymous": warns and skips the block up to "}" TAG ";".
  void ParseAnonymousBlock();
  // At "conditionset": NAME "{" (AXIS MIN MAX ";")* "}" NAME ";", the
  // values in user coordinates, checked against the axis's range.
  void ParseConditionSet();
  // Appends every feature tagged aTag that some language system uses,
  // each once (a script's default language first, then its languages).
  void CollectFeaturesByTag(std::vector<TOpenTypeFeature*>& aList, TOpenTypeFeatureTagRec aTag) const;

  // ---- feature blocks, feature parameters, feature variations ---------------
  // At "feature": TAG ["useExtension"] "{" body "}" TAG ";" (the pivot ends
  // on ";"). The first block declares DFLT/dflt when no language system is.
  void ParseFeatureBlock();
  // The statements from the pivot (the first token after "{") to "}"
  // (the pivot ends on it); an empty body warns at aTagToken.
  void ParseFeatureBody(TFEAToken* aTagToken, uint32_t aTag);
  // The aalt body: class definitions, named anchors, value records and
  // mark classes, "feature" TAG ";" naming a feature whose alternates join,
  // and substitutions of the aalt feature itself.
  void ParseAaltBody();
  // The size body: "parameters" SIZE SUBFAMILY [START END] ";" and
  // "sizemenuname" name strings.
  void ParseSizeBody();
  // A size in decipoints: "10.5" is points (halves to even), "105"
  // decipoints.
  uint16_t ParseSizeValue();
  // An identifier starting a statement of the feature aFeatureTag:
  // "featureNames" in ss01..ss20, "cvParameters" in cv01..cv99, else
  // "Unexpected".
  void ParseFeatureIdentifier(uint32_t aFeatureTag);
  // At the identifier: the names of stylistic set aTag, or the names and
  // characters of character variant aTag; the pivot ends after "}".
  void ParseFeatureNames(const std::string& aTag);
  void ParseCvParameters(const std::string& aTag);
  // "{" ("name" NAME-STRING)* "}" after the pivot: the Windows names go to
  // aList under aNameId, others warn. The pivot ends after "}".
  void ParseNameBlock(TNameInfoList& aList, int32_t aNameId);
  // At "variation": TAG SET "{" body "}" TAG ";": an alternate feature for
  // every feature of that tag while the condition set holds.
  void ParseVariationBlock();
  // An unregistered tag at aToken warns (a hint under loUnknownTagIsHint);
  // a deprecated one hints.
  void CheckFeatureTagKnown(TFEAToken* aToken, uint32_t aTag);
  // Declares DFLT/dflt at aToken unless a language system was declared.
  void ImplyDefaultLanguageSystem(TFEAToken* aToken);
  // Steps onto the closing tag; one other than aTag hints.
  void ReadClosingFeatureTag(uint32_t aTag);
  // The aalt feature and its single and alternate lookups, made by the
  // first aalt block; the groups become their rules after the last
  // statement.
  void PrepareAalt();
  void FinishAalt();
  const TAaltGroups& AaltGroups() const { return *fAaltGroups; }
  // "___TMP_PRSR_InlineLookup<n>", n the feature set's lookup count.
  std::string InlineLookupName() const;

  // ---- lookup blocks, references, lookupflag ---------------------------------
  // At "lookup": a named block ("lookup" LABEL ["useExtension"] "{" ... "}"
  // LABEL ";") or a reference to an earlier block ("lookup" LABEL ";"),
  // which the open feature receives under its active script and language.
  void ParseLookupStatement();
  // At "lookupflag": the flag words, or one number from 0 to 15, up to ";".
  // The next lookup takes the flags; its filter class is the mark
  // filtering set, else the mark attachment class.
  void ParseLookupFlag();
  // The lookup named by the label after the pivot; "lookup \"%s\" is not
  // declared" when no block defined it.
  TAbstractFeatureSetLookup* ResolveLookupReference();
  // The lookup a named block of that label made, or null.
  TAbstractFeatureSetLookup* FindNamedLookup(const std::string& aName) const;
  TGlyphClass* ActiveAttachClass() const { return fActiveAttachClass; }
  TGlyphClass* ActiveFilterClass() const { return fActiveFilterClass; }

  // ---- language systems, scripts, languages, subtable breaks ----------------
  // The tag after the pivot (the pivot ends on it): four characters at
  // most, a tag's characters, "DFLT" not "dflt" for a script and "dflt"
  // not "DFLT" for a language; an unregistered tag is a warning (a hint
  // under loUnknownTagIsHint) and is used all the same.
  uint32_t ParseScriptTag();
  uint32_t ParseLanguageTag();
  // "languagesystem" SCRIPT LANGUAGE ";", only before the first feature.
  void ParseLanguageSystem();
  // "language" TAG [include_dflt | exclude_dflt | required ...] ";" in a
  // feature; without a script statement the first language system's
  // script is used, with a warning. The pivot ends on ";".
  void ParseLanguageStatement();
  // "script" TAG ";": clears the flags and the records, then the provider
  // makes the script active.
  void ParseScript();
  // "subtable" ";": a new subtable of the active lookup (no hint), else the
  // warning "Subtable break not allowed here".
  void ParseSubtableBreak();

  // ---- value records, anchors, locations -----------------------------------
  // The pivot's number as a signed 16-bit value: a minus dash (no blank
  // after it) steps onto the number; a "$" text warns and is 0; decimal,
  // or hexadecimal after "$", "x" or "0x". No step past the number.
  int16_t ParseSignedValue();
  // The value record at the pivot into aLayers (emptied first; the font's
  // default master always has a layer): a number, a "(" list of values per
  // location, "<" four values (each plain or a "(" list) ">", or "<" NAME
  // ">". The pivot ends on the record's last token. A single number is the
  // X advance, the Y advance in the vertical features.
  void ParseValueRecord(TGPOSValueLayers& aLayers);
  // The x and y after "anchor" (the pivot on the first) into aLayers, per
  // master as in value records; aXOnly stops after x.
  void ParseAnchorCoordinates(TVarAnchorLayers& aLayers, bool aXOnly);
  // "<" "anchor" ... ">" at the pivot; the pivot ends on ">".
  void ParseAnchorRef(TVarAnchorLayers& aLayers);
  // The inside of an anchor after "anchor": coordinates, or with
  // aAllowName "NULL" (empty layers) or a name defined by "anchorDef".
  void ParseAnchor(TVarAnchorLayers& aLayers, bool aAllowName);
  // "anchorDef" X Y NAME ";".
  void ParseAnchorDef();
  // "valueRecordDef" RECORD NAME ";".
  void ParseValueRecordDef();
  // Stores aLayers on aGlyph for the class and side at aComponentIndex; in
  // a whole-set parse an existing different anchor is the "overriding"
  // warning and an equal one (unless aQuiet) the "duplicate" warning.
  void SetGlyphAnchor(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark, int aComponentIndex,
                      const TVarAnchorLayers& aLayers, bool aQuiet);
  // Axis values "TAG=VALUE[,TAG=VALUE...]" from the pivot into aLocation;
  // the pivot ends on the last value. An axis the font lacks warns.
  void ParseLocation(TDSLocation& aLocation);
  // "locationDef" LOCATION "@" NAME ";".
  void ParseLocationDef();
  // After the metric keyword aToken (the pivot): one value for every
  // master, or "(" values per location ")" (a bare number for the default
  // master, "@" NAME ":" or a location literal ":" before the others), and
  // ";". Each value is recorded as metric aMetric (see SetFontMetric) of
  // its master; without a font only read and checked.
  void ParseMetricValue(TFEAToken* aToken, int32_t aMetric);
  // The location the name at the pivot defines.
  TDSLocation& ParseNamedLocation();
  // The font's master at aLocation (matched by location); aToken is where a
  // missing one is reported.
  TFontMaster* MasterForLocation(const TDSLocation& aLocation, TFEAToken* aToken);
  // One value for aMaster of the record being read: "<" four values ">"
  // or one number (the X advance, Y in vertical features).
  void ParseValueForMaster(TGPOSValueLayers& aLayers, TFontMaster* aMaster);
  void ParseValueRecordForMaster(TGPOSValueLayers& aLayers, TFontMaster* aMaster);
  TDSLocations& LocationDefs() { return fLocationDefs; }

  // ---- rules ---------------------------------------------------------------------
  // Each starts at its keyword and ends on the rule's ";".
  void ParsePosition();
  void ParseEnumPos();
  void ParseSingleOrPairPos(TFEAToken* aStatement, bool aEnumerate);
  void ParseCursivePos();
  void ParseMarkToBasePos();
  void ParseMarkToLigaturePos();
  void ParseMarkToMarkPos();
  void ParseMarkAttachment();
  void ParseMarkClass();
  void ParseSubstitution();
  // At "from": the alternates of aInput's single element (the caller owns
  // the item); the pivot ends after the alternates.
  std::unique_ptr<TGSUBSimpleItem> ParseAlternateFrom(const TGlyphClassReferenceList& aInput);
  // A rule of the aalt block: checked for shape, then handed to the aalt
  // collection.
  void ParseAaltSubstitution();
  void ParseReverseChaining();
  // After the first "'" of a rule: aSequence holds the backtrack and the
  // first marked element; aLost tells that an element was wholly unknown
  // (the rule is then read and dropped).
  void ParseContextualPos(TGlyphClassReferenceList& aSequence, bool aLost);
  void ParseContextualSub(TGlyphClassReferenceList& aSequence, bool aLost);
  // At "ignore": "pos" or "sub" and comma-separated rules without actions.
  void ParseIgnore();
  void ParseIgnoreRules(TLookupContextType aType);

  // Declares aObject (a lookup, an anchor, a class ...) at aToken.
  void DeclareObject(TObjectExData* aObject, TFEAToken* aToken) { SetDeclarationData(aObject, aToken); }

  // ---- rule placement ---------------------------------------------------------
  // Rules go to the active record (the open feature or lookup block); the
  // single positionings and substitutions written inside contextual rules
  // go to the helper record, whose lookups no feature lists.
  TActiveLookupData& ActiveLookup() { return fActiveLookup; }
  TActiveLookupData& HelperLookup() { return fHelperLookup; }
  // A new lookup of aLookupClass for aData, with the current flags and
  // filter class, its first subtable started: named after the open lookup
  // block, else in-line ("___TMP_PRSR_InlineLookup<n>", n the lookup count,
  // declared at aToken); registered with the open feature unless aData
  // serves contextual rules.
  void PrepareLookup(TFEAToken* aToken, TLookupClass aLookupClass, TActiveLookupData& aData);
  // A new current subtable of aData's lookup; with aToken, the hint "A new
  // subtable has been started" there.
  void StartSubtable(TActiveLookupData& aData, TFEAToken* aToken);
  // Leaves aData without a current subtable; an empty one is the warning
  // "Useless subtable statement" at its token.
  void CloseSubtable(TActiveLookupData& aData);
  // A lookup of the kind each names unless aData's current subtable is of
  // it. A reverse chaining subtable gets a new subtable per call instead;
  // a new reverse chaining lookup clears the helper record.
  void ForceSingleLookup(TActiveLookupData& aData);
  void ForcePairLookup(TActiveLookupData& aData);
  void ForceCursiveLookup(TActiveLookupData& aData);
  void ForceMarkToBaseLookup(TActiveLookupData& aData);
  void ForceMarkToLigatureLookup(TActiveLookupData& aData);
  void ForceMarkToMarkLookup(TActiveLookupData& aData);
  void ForceReverseChainLookup(TActiveLookupData& aData);
  // A simple substitution placeholder that aItem's type fits (inside a
  // named block the types must merge, else a syntax error).
  void ForceSimpleLookup(TActiveLookupData& aData, const TGSUBSimpleItem& aItem);
  // A context placeholder of aType's table (a block mixing tables is a
  // syntax error; outside a block a new lookup starts).
  void ForceContextLookup(TActiveLookupData& aData, TLookupContextType aType);
  // The rule statements' placement into the active record.
  void AddSingleRule(TFEAToken* aToken, TGlyphClass* aClass, const TGPOSValueLayers& aValues);
  void AddPairRule(TFEAToken* aToken, TGlyphClass* aFirst, TGlyphClass* aSecond, const TGPOSValueLayers& aFirstValues,
                   const TGPOSValueLayers& aSecondValues, bool aEnumerated);
  void AddSimpleSubstitution(TFEAToken* aToken, std::unique_ptr<TGSUBSimpleItem> aItem);
  void AddContextRule(std::unique_ptr<TContextRule> aRule, TLookupContextType aType);
  // In-line rules into the helper record; each answers the lookup that
  // holds the rule.
  TAbstractFeatureSetLookup* AddHelperSingleRule(TFEAToken* aToken, TGlyphClass* aClass,
                                                 const TGPOSValueLayers& aValues);
  TAbstractFeatureSetLookup* AddHelperSimpleSubstitution(TFEAToken* aToken, std::unique_ptr<TGSUBSimpleItem> aItem);
  // The feature parameter named aName (made with aType at aToken when
  // missing), now the open feature's.
  TFeatureParam* ForceFeatureParam(TFEAToken* aToken, const std::string& aName, TFeatureParamType aType);
  // aLookup's name joins the lookup order unless it is there.
  void AddLookupOrder(TAbstractFeatureSetLookup* aLookup);
  void ClearActiveLookups();
  void ResetLookupFlags();
  // The aalt collection: tags named in the aalt block (answers the tag's
  // position), lookups created in those features (each once), and the
  // rules written in the aalt block that are not useless.
  int AddAaltFeature(TOpenTypeFeatureTagRec aTag);
  void AddAaltLookup(TOpenTypeFeatureTagRec aTag, TAbstractFeatureSetLookup* aLookup);
  void AddAaltEntry(TFEAToken* aToken, std::unique_ptr<TGSUBSimpleItem> aItem);
  const TOpenTypeFeatureTagRecList& AaltFeatures() const { return fAaltFeatures; }
  const std::vector<TAbstractFeatureSetLookup*>& AaltLookups() const { return fAaltLookups; }
  const std::vector<std::unique_ptr<TGSUBSimpleItem>>& AaltEntries() const { return fAaltEntries; }

  TOTLFLookupFlags ActiveFlags() const { return fActiveFlags; }
  const std::vector<std::string>& LookupOrderList() const { return fLookupOrderList; }

  // The lookups of the open feature block per script and language.
  TFeatureLookupProvider& Provider() { return *fProvider; }
  // The declared language systems, in declaration order.
  std::vector<TOpenTypeFeatureLanguage*>& LanguageSystems() { return fLanguageSystems; }
  // Named anchors, value records and condition sets of the whole parse.
  TAnchorDefs& AnchorDefs() { return fAnchorDefs; }
  TValueRecordDefs& ValueRecordDefs() { return fValueRecordDefs; }
  TConditionSets& ConditionSets() { return fConditionSets; }

protected:
  using THandler = void (TFEAParser::*)();
  struct TStatementRow {
    TFEAKeyword Keyword;
    THandler Handler;
  };
  // The rows of each level; a keyword without a row is "Unexpected".
  static std::span<const TStatementRow> TopLevelStatements();
  static std::span<const TStatementRow> FeatureStatements();
  static std::span<const TStatementRow> LookupStatements();
  // aOwn, then the rows of the rule statements and named definitions
  // (feature and lookup blocks alike).
  static std::vector<TStatementRow> WithRuleRows(std::initializer_list<TStatementRow> aOwn);
  // Runs the row of the pivot's keyword, else "Unexpected %s".
  void DispatchStatement(std::span<const TStatementRow> aRows);

  bool DoParseFeatureSet(TTokenList<TFEAToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) override;
  bool DoParseLookup(TTokenList<TFEAToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) override;
  // A positioning context placeholder whose rules call nothing (ignore
  // rules only) becomes a GPOS chained context lookup: what its rules call
  // cannot tell its table.
  void SettleActionlessPositioningContexts();
  // Named anchors, then named value records, that nothing used.
  void CheckOtherItems() override;

  // The pivot's progress in percent of the compiled text's lines; an
  // included token counts at its root include statement.
  int Progress() const;
  // Marks aObject referenced at aToken unless it has a reference token.
  void MarkReferenced(TObjectExData* aObject, TFEAToken* aToken);

  TFEATokenWalker fWalker;
  std::string fFEAPath;
  bool fIgnoreTables = true;
  TFontContainer* fFontContainer = nullptr;
  const TVarInstance* fVarInstance = nullptr;
  std::set<TFEAKeyword> fProcessedKeywords;
  std::vector<TOpenTypeFeatureLanguage*> fLanguageSystems;
  std::unique_ptr<TFeatureLookupProvider> fProvider;
  TAnchorDefs fAnchorDefs;
  TValueRecordDefs fValueRecordDefs;
  TConditionSets fConditionSets;
  TDSLocations fLocationDefs;
  TActiveLookupData fActiveLookup{false};
  TActiveLookupData fHelperLookup{true};
  TOTLFLookupFlags fActiveFlags = 0;
  TGlyphClass* fActiveAttachClass = nullptr;
  TGlyphClass* fActiveFilterClass = nullptr;
  TOpenTypeFeatureTagRecList fAaltFeatures;
  std::vector<TAbstractFeatureSetLookup*> fAaltLookups;
  // The cursive subtables whose anchors are read into a class of their own
  // and settled once the text is parsed (SettleCursiveAnchorClasses).
  std::vector<TGPOSCursiveLookupSub*> fCursiveSubTables;
  std::unordered_set<const TAbstractFeatureSetLookup*> fAaltLookupSet;
  std::vector<std::unique_ptr<TGSUBSimpleItem>> fAaltEntries;
  std::unordered_set<std::string> fLookupOrderNames;
  std::unique_ptr<TAaltGroups> fAaltGroups;
  TOpenTypeFeature* fOpenTypeFeatureAalt = nullptr;
  TAbstractFeatureSetLookup* fLookupAaltSingle = nullptr;
  TAbstractFeatureSetLookup* fLookupAaltAlternate = nullptr;
  TAbstractGSUBSimpleLookupSub* fLookupAaltSingleSub = nullptr;
  TAbstractGSUBSimpleLookupSub* fLookupAaltAlternateSub = nullptr;
  // The lookups of named blocks by label.
  std::unordered_map<std::string, TAbstractFeatureSetLookup*> fNamedLookups;

private:
  friend class TFeatureLookupProvider;

  TFEAToken* Pivot() const { return fWalker.Pivot(); }
  TFEAToken* Next() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }
  // The class after a lookupflag word: "[" body, or "@" and a name that
  // must exist.
  TGlyphClass* ParseFlagClass();
  // After "@": the class name token (quoted text rewritten to an
  // identifier), the pivot on it.
  TFEAToken* ReadClassNameToken(bool aRequireIdentifier);
  // The named class for aName (after "@"), or null after the report.
  TGlyphClass* LookUpNamedClass(const std::string& aName, bool aMustExist);
  // Appends the glyphs of a range from aFirst to aLast.
  void AddRange(TGlyphClass& aClass, const std::string& aFirst, const std::string& aLast);
  // The minus rule: when aToken is a minus dash, steps onto the number
  // (an identifier) and answers true.
  bool ReadMinus(TFEAToken* aToken);
  // The default master of the set's font; "Variable values need a font
  // with masters" at aToken without one.
  TFontMaster* DefaultMasterAt(TFEAToken* aToken);
  // The master of a "(" list entry at the pivot ("@" NAME or a location
  // literal, then ":"); the pivot ends on the entry's value.
  TFontMaster* ParseEntryLocation();
  // The open feature is one whose single numbers are Y advances.
  bool InVerticalFeature() const;
  // The common start of a contextual rule at its first "'".
  std::unique_ptr<TContextRule> StartContextRule(TGlyphClassReferenceList& aSequence);
  // A glyph sequence after the first mark: appended to the rule's input
  // when a "'" follows (stepped over), else to its lookahead; false when
  // an element was wholly unknown.
  bool ReadContextElement(TContextRule& aRule, bool aAllowDuplicates);
  // Reads one included file's text (decoded to UTF-8) or raises the
  // syntax error at aAt.
  std::string ReadIncludeFile(TFEAToken* aAt, const std::string& aPath);

  // The name ParseGlyphName last resolved (or tried last).
  std::string fLastGlyphName;
  // Include bookkeeping: each included file's token source, with the
  // canonical path of the file and the source it was included from.
  struct TIncludeRecord {
    std::string CanonicalPath;
    const TTokenSource* Parent = nullptr;
    int Depth = 0;
  };
  std::unordered_map<const TTokenSource*, TIncludeRecord> fIncludes;
  // Keeps every source alive while the records name it.
  std::vector<std::shared_ptr<const TTokenSource>> fSources;
  // The line of the compiled text's last token, taken before comments
  // went.
  int fRootLastLine = 0;
};

}  // namespace vc
