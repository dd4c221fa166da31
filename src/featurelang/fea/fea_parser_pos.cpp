// Positioning statements of the feature-file parser: single and pair
// adjustments (also enumerated), cursive and mark attachments, and the
// mark classes the attachments use.

#include <algorithm>
#include <memory>

#include "featurelang/fea/fea_parser.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/glyphcontainer.h"

namespace vc {

// Dispatches on the token after the statement keyword: a keyword selects an attachment form, while
// other tokens start a glyph sequence for ParseSingleOrPairPos. The keyword token is kept as the
// statement, so that rules are registered against it. The attachment parsers first force a lookup
// of their kind on fActiveLookup, then read anchors, store them on the glyphs and enter the
// classes in the lookup's subtable. They depend on mark classes that ParseMarkClass has filled,
// since anchors and marks are matched through an anchor class of the same name.
void TFEAParser::ParsePosition() {
  TFEAToken* statement = Pivot();
  TFEAToken* token = Next();
  if (token->TokenType() != TFEATokenType::ttKeyword) {
    ParseSingleOrPairPos(statement, false);
    return;
  }
  switch (token->Keyword()) {
    case TFEAKeyword::kwbase: ParseMarkToBasePos(); break;
    case TFEAKeyword::kwcursive: ParseCursivePos(); break;
    case TFEAKeyword::kwligature: ParseMarkToLigaturePos(); break;
    case TFEAKeyword::kwmark: ParseMarkToMarkPos(); break;
    default: Errors().RaiseUnExpectError(token);
  }
}

void TFEAParser::ParseEnumPos() {
  TFEAToken* token = Next();
  fWalker.CheckPivotType(TFEATokenType::ttKeyword, "<keyword>");
  if (!token->IsKeyword(TFEAKeyword::kwpos) && !token->IsKeyword(TFEAKeyword::kwposition))
    Errors().RaiseUnExpectError(token);
  Next();
  ParseSingleOrPairPos(token, true);
}

// On entry the pivot is on the first glyph token. The sequence length picks the form: "A 10 B 20"
// stops after one glyph at the value, whereas "A B 10" delivers two glyphs before the first value.
// aEnumerate matters for pairs and is passed on to AddPairRule.
void TFEAParser::ParseSingleOrPairPos(TFEAToken* aStatement, bool aEnumerate) {
  TGlyphClassReferenceList sequence(fFeatureSet);
  const bool resolved = ReadGlyphSequence(sequence, false);
  // A marked glyph hands the statement over together with what was read so far; the contextual
  // parser is also told whether a glyph was lost.
  if (Pivot()->TokenType() == TFEATokenType::ttContextual) {
    ParseContextualPos(sequence, !resolved);
    return;
  }
  if (!resolved) {
    // A rule that lost a glyph would adjust other glyphs than written
    // (a pair read as a single): it is read to its end and dropped.
    while (Pivot()->TokenType() != TFEATokenType::ttSemicolon) Next();
    return;
  }
  TGPOSValueLayers first(fFeatureSet), second(fFeatureSet);
  if (sequence.Count() == 1) {
    ParseValueRecord(first);
    // ParseValueRecord leaves the pivot on the record's last token, so a semicolon right behind it
    // means a single adjustment such as "A 10;".
    if (fWalker.NextIfType(TFEATokenType::ttSemicolon)) {
      AddSingleRule(aStatement, sequence[0], first);
      return;
    }
    TFEAToken* secondToken = Next();
    TGlyphClass* secondClass = nullptr;
    std::unique_ptr<TGlyphClass> owned;
    // The result is kept until the statement has been read to its semicolon; an unknown second
    // glyph then drops the rule without losing the parser's place.
    const bool known = ParseGlyphOrClass(false, secondToken, true, false, false, secondClass, owned);
    if (fWalker.NextIfType(TFEATokenType::ttSemicolon)) {
      Errors().RaiseWarning(secondToken, std::string("Missing second valuerecord"));
      second.SetEmpty();
    } else {
      Next();
      ParseValueRecord(second);
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    }
    if (known && secondClass) AddPairRule(aStatement, sequence[0], secondClass, first, second, aEnumerate);
    return;
  }
  if (sequence.Count() == 2) {
    ParseValueRecord(first);
    // In the "A B 10" form the one value belongs to the first glyph, so the second is explicitly
    // empty.
    second.SetEmpty();
    fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    AddPairRule(aStatement, sequence[0], sequence[1], first, second, aEnumerate);
    return;
  }
  Errors().RaiseUnExpectError(Pivot());
}

void TFEAParser::ParseCursivePos() {
  ForceCursiveLookup(fActiveLookup);
  TFEAToken* classToken = Next();
  TGlyphClass* glyphClass = nullptr;
  std::unique_ptr<TGlyphClass> owned;
  ParseGlyphOrClass(false, classToken, true, false, false, glyphClass, owned);
  TVarAnchorLayers entry(fFeatureSet), exit(fFeatureSet);
  // ParseAnchorRef expects the pivot on the anchor's first token and stays on its last, hence the
  // step before the entry and again before the exit.
  Next();
  ParseAnchorRef(entry);
  Next();
  ParseAnchorRef(exit);
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  // The test waits until both anchors and the semicolon are consumed, so a missing class costs the
  // rule but not the parser's position.
  if (!glyphClass) return;
  // Each subtable's anchors go into a class of its own, settled at the end.
  TGPOSCursiveLookupSub& sub = *fActiveLookup.LookupCursive();
  // BeginAnchorClass must run once per subtable. Later cursive statements in the same subtable
  // find it in fCursiveSubTables and go on with the anchor class already begun.
  if (std::find(fCursiveSubTables.begin(), fCursiveSubTables.end(), &sub) == fCursiveSubTables.end()) {
    sub.BeginAnchorClass();
    fCursiveSubTables.push_back(&sub);
  }
  TAnchorClass* cursive = sub.AnchorClass();
  for (int32_t g = 0; g < glyphClass->Glyphs().Count(); ++g) {
    TGlyphContainer* glyph = glyphClass->Glyphs()[g];
    // Entry anchors go to the mark side and exit anchors to the base side. A null anchor leaves
    // its side out: a glyph with an entry and a null exit ends up in Marks() but not in Bases().
    if (!entry.IsNull()) SetGlyphAnchor(glyph, cursive, true, 0, entry, true);
    if (!exit.IsNull()) SetGlyphAnchor(glyph, cursive, false, 0, exit, true);
  }
  if (!entry.IsNull()) fActiveLookup.AddUniqueClass(sub.Marks(), glyphClass);
  if (!exit.IsNull()) fActiveLookup.AddUniqueClass(sub.Bases(), glyphClass);
}

void TFEAParser::ParseMarkToBasePos() {
  ForceMarkToBaseLookup(fActiveLookup);
  ParseMarkAttachment();
}

void TFEAParser::ParseMarkToLigaturePos() {
  ForceMarkToLigatureLookup(fActiveLookup);
  ParseMarkAttachment();
}

void TFEAParser::ParseMarkToMarkPos() {
  ForceMarkToMarkLookup(fActiveLookup);
  ParseMarkAttachment();
}

// Shared by the three mark statements, whose callers have already forced the matching lookup;
// LookupMarkTo() reaches the subtable through a type common to them.
void TFEAParser::ParseMarkAttachment() {
  TFEAToken* baseToken = Next();
  TGlyphClass* bases = nullptr;
  std::unique_ptr<TGlyphClass> owned;
  ParseGlyphOrClass(false, baseToken, true, false, true, bases, owned);
  if (bases) {
    std::string repeated;
    if (!bases->GetIsUnique(repeated))
      Errors().RaiseWarning(baseToken, "Class does not contain unique glyphs, duplicates are not allowed: " + repeated);
  }
  Next();
  // Counts ligature components from 0. In "<anchor 100 500> mark @TOP ligComponent <anchor 300
  // 500> mark @TOP;" the first anchor is stored for component 0 and the second for component 1.
  // Without ligComponent the index stays 0.
  int component = 0;
  bool anchorRead = false;
  TVarAnchorLayers anchor(fFeatureSet);
  while (Pivot()->TokenType() != TFEATokenType::ttSemicolon) {
    TFEAToken* token = Pivot();
    if (token->TokenType() == TFEATokenType::ttIdentifier && token->Value() == "ligComponent") {
      if (component == 0 && !anchorRead)
        Errors().RaiseWarning(token, std::string("Missing anchor points on the first component glyph"));
      ++component;
      Next();
      continue;
    }
    ParseAnchorRef(anchor);
    anchorRead = true;
    fWalker.NextExpectKeyword(TFEAKeyword::kwmark);
    fWalker.NextExpectType(TFEATokenType::ttAt);
    TFEAToken* nameToken = Next();
    fWalker.CheckPivotType(TFEATokenType::ttIdentifier);
    const std::string name = ParseLabel();
    TGlyphClass* marks = LookUpNamedClass(name, true);
    if (fParseMode == TParseMode::pmFeatureSet) MarkReferenced(marks, nameToken);
    // The anchor class takes the mark class's name. ParseMarkClass does the same, which is what
    // pairs a base anchor with the anchors of its marks.
    TAnchorClass* anchorClass = fFeatureSet->AnchorClasses().ForceClass(name);
    if (bases && !anchor.IsNull())
      for (int32_t g = 0; g < bases->Glyphs().Count(); ++g) {
        TGlyphContainer* glyph = bases->Glyphs()[g];
        SetGlyphAnchor(glyph, anchorClass, false, component, anchor, true);
      }
    // A refused mark class opens a new subtable and is then entered there. A result other than
    // fvRefuse or fvAllow adds nothing to Pairs() and Marks().
    TEntryFitValue fit = fActiveLookup.HasMarkToConflict(*marks);
    if (fit == TEntryFitValue::fvRefuse) {
      StartSubtable(fActiveLookup, baseToken);
      fit = TEntryFitValue::fvAllow;
    }
    // Fetched after the possible StartSubtable, because the marks and bases below must go into the
    // subtable that is current now.
    TGPOSMarkToXXXLookupSub& sub = *fActiveLookup.LookupMarkTo();
    if (fit == TEntryFitValue::fvAllow) {
      sub.Pairs().ForceAnchor(marks, anchorClass);
      sub.Marks().Add(marks);
    }
    if (bases)
      for (int32_t g = 0; g < bases->Glyphs().Count(); ++g) {
        TGlyphContainer* glyph = bases->Glyphs()[g];
        // Bases are entered as one-glyph classes. The loop repeats for each mark class of the
        // statement, so a plain add would enter the same base several times; repeating it also
        // fills a subtable that was just opened.
        fActiveLookup.AddUniqueClass(sub.Bases(), fFeatureSet->GlyphClasses().ForceByGlyph(glyph));
      }
    Next();
  }
}

// Statements with the same name accumulate. After "markClass acute <anchor 0 500> @TOP;" and
// "markClass grave <anchor 0 520> @TOP;" one class TOP holds both glyphs, each with its own
// anchor.
void TFEAParser::ParseMarkClass() {
  TFEAToken* keyword = Pivot();
  TFEAToken* classToken = Next();
  TGlyphClass* glyphs = nullptr;
  std::unique_ptr<TGlyphClass> owned;
  ParseGlyphOrClass(true, classToken, true, false, true, glyphs, owned);
  Next();
  TVarAnchorLayers anchor(fFeatureSet);
  ParseAnchorRef(anchor);
  fWalker.NextExpectType(TFEATokenType::ttAt);
  fWalker.NextExpectType(TFEATokenType::ttIdentifier);
  const std::string name = ParseLabel();
  TAnchorClass* anchorClass = fFeatureSet->AnchorClasses().ForceClass(name);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  TGlyphClass* markClass = classes.GetClassByName(name);
  // The first statement for a name creates and declares the class; later ones find it by name and
  // skip the declaration.
  if (!markClass) {
    markClass = classes.ForceByName(name);
    markClass->SetSource(TGlyphClassSource::gcsFont);
    DeclareObject(markClass, keyword);
  }
  if (glyphs) {
    for (int32_t g = 0; g < glyphs->Glyphs().Count(); ++g) {
      TGlyphContainer* glyph = glyphs->Glyphs()[g];
      SetGlyphAnchor(glyph, anchorClass, true, 0, anchor, false);
    }
    markClass->AddUniqueByClass(*glyphs);
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

}  // namespace vc
