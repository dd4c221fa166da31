// Single, pair and cursive positioning sections of the feature-definition
// parser, with the value records and anchors they use.

#include <functional>
#include <memory>

#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// Reads single, pair and cursive positioning rules into subtables of the declared lookup, along
// with the value records and anchors in them. ParsePositioningLookup peeks at the first rule to
// choose between single and pair, and ParseSectionRules then drives the entry parser up to the end
// of the section. Entries that cannot be kept are still read in full, so that the pivot arrives at
// the next rule. ParseAnchor also serves the mark attachment sections.
constexpr int64_t kMinValue = -32768, kMaxValue = 32767;

}  // namespace

// Calls aParseRule once per rule. The callback starts on the rule keyword and must leave the pivot
// on the closing semicolon, because the step to the next rule is made here; a callback that
// stepped over it would lose a token.
void TOTLFDParser::ParseSectionRules(TOTLFKeyword aRuleKeyword, const std::function<void()>& aParseRule) {
  while (!AtSectionEnd()) {
    fWalker.CheckPivotKeyword();
    if (Pivot()->IsKeyword(TOTLFKeyword::kwLookupFlags))
      Errors().RaiseSyntaxError(Pivot(), std::string("Lookup flag declarations must be the first entry in a lookup table"));
    if (!Pivot()->IsKeyword(aRuleKeyword)) Errors().RaiseUnExpectError(Pivot());
    aParseRule();
    Next();
  }
}

void TOTLFDParser::ParsePositioningLookup() {
  // The shape of the first rule decides; its operand is read (and
  // reported) once, by the section.
  TOTLFDToken* pos = Pivot();
  // Skips the "@" of a class, then looks behind the first operand. In "pos a <50>;" that token is
  // "<", so the rule is single; in "pos @caps b <50>;" it is b, so it is a pair.
  if (Next()->TokenType() == TOTLFTokenType::ttAt) Next();
  const bool single = Next()->TokenType() == TOTLFTokenType::ttLesserThan;
  // The probe only looked ahead; the section parsers need the pivot back on the keyword.
  fWalker.SetPivot(pos);
  if (single) {
    PrepareLookup(&TGPOSSingleLookup::New);
    ParseSingleLookup();
  } else {
    PrepareLookup(&TGPOSPairLookup::New);
    ParsePairLookup();
  }
}

void TOTLFDParser::ParseSingleLookup() {
  auto* subTable = static_cast<TGPOSSingleLookupSub*>(fDeclaredLookup->AddSubTable(fSectionName));
  SetDeclarationData(subTable, fLookupNameToken);
  ParseSectionRules(TOTLFKeyword::kwPos, [&] { ParseSingleEntry(*subTable); });
}

// Reads one entry such as "pos a <50>;". An empty or repeated operand gives a warning, and the
// value is still parsed into an item that is dropped at the end.
void TOTLFDParser::ParseSingleEntry(TGPOSSingleLookupSub& aSubTable) {
  TOTLFDToken* ruleToken = Next();
  TGlyphClass* glyphClass = ReadGlyphOperand(false);
  bool keep = true;
  if (!glyphClass) {
    Errors().RaiseWarning(ruleToken, std::string("Skipping empty entry"));
    keep = false;
  } else if (aSubTable.ItemExists(glyphClass)) {
    Errors().RaiseWarning(ruleToken, "Duplicate single items detected \"%s\"", {glyphClass->DisplayName()});
    keep = false;
  }
  auto item = std::make_unique<TGPOSSingle>(fFeatureSet, glyphClass);
  TOTGPOSValue& value = DefaultMasterValue(item->Layers());
  fWalker.NextExpectType(TOTLFTokenType::ttLesserThan);
  ParseValueRecord(&value, kMinValue, kMaxValue);
  fWalker.CheckPivotType(TOTLFTokenType::ttGreaterThan);
  if (keep) {
    // Tested for kept entries only, as glyphClass may be null otherwise. A zero value is reported
    // but still stored.
    if (value.Empty())
      Errors().RaiseWarning(ruleToken, "Single value is zero \"%s\"", {glyphClass->DisplayName()});
    aSubTable.Items().Add(item.release());
  }
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

void TOTLFDParser::ParsePairLookup() {
  auto* subTable = static_cast<TGPOSPairLookupSub*>(fDeclaredLookup->AddSubTable(fSectionName));
  SetDeclarationData(subTable, fLookupNameToken);
  subTable->SetPairPosFormat1(fPairPosFormat1);
  ParseSectionRules(TOTLFKeyword::kwPos, [&] { ParsePairEntry(*subTable); });
  // Repeated pairs were added with a warning, so they are cleared here, once the whole section is
  // read.
  subTable->RemoveDuplicatePairs();
}

// Reads two operands and one or two value records. A missing or empty operand drops the pair after
// parsing; a duplicate is reported but stays until ParsePairLookup removes it.
void TOTLFDParser::ParsePairEntry(TGPOSPairLookupSub& aSubTable) {
  TOTLFDToken* ruleToken = Next();
  TGlyphClass* first = ReadGlyphOperand(false);
  Next();
  // A value right after the first operand is the single form, which may not appear among pairs.
  if (PivotIs(TOTLFTokenType::ttLesserThan)) Errors().RaiseUnExpectError(Pivot());
  TGlyphClass* second = ReadGlyphOperand(false);
  bool keep = false;
  if (!first) Errors().RaiseWarning(ruleToken, std::string("Skipping entry, as first of pair is empty"));
  else if (!second) Errors().RaiseWarning(ruleToken, std::string("Skipping entry, as second of pair is empty"));
  else if (first->Glyphs().Count() == 0 || second->Glyphs().Count() == 0)
    Errors().RaiseWarning(ruleToken, std::string("Skipping entry with empty class"));
  else keep = true;
  if (keep && aSubTable.Items().FindPair(first, second))
    Errors().RaiseWarning(ruleToken, "Duplicate pair items detected \"%s\", \"%s\"",
                          {first->DisplayName(), second->DisplayName()});
  auto pair = std::make_unique<TGPOSPair>(fFeatureSet, first, second);
  fWalker.NextExpectType(TOTLFTokenType::ttLesserThan);
  ParseValueRecord(&DefaultMasterValue(pair->LayersFirst()), kMinValue, kMaxValue);
  fWalker.CheckPivotType(TOTLFTokenType::ttGreaterThan);
  TOTGPOSValue& secondValue = DefaultMasterValue(pair->LayersSecond());
  // The second record is optional; without it the second value stays as it was constructed.
  if (fWalker.NextIfType(TOTLFTokenType::ttLesserThan)) {
    ParseValueRecord(&secondValue, kMinValue, kMaxValue);
    fWalker.CheckPivotType(TOTLFTokenType::ttGreaterThan);
  }
  if (keep) {
    SetDeclarationData(pair.get(), ruleToken);
    // Checked before the pair joins the items, so it is not among those it is compared with.
    CheckPairOverlap(ruleToken, aSubTable, *pair);
    aSubTable.Items().Add(pair.release());
  }
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

// Reads one, two or four numbers, from the opening "<" to the token after the last number. The
// caller checks that this token is ">", which is also how a fifth number is caught. Three numbers
// are an error even when aTarget is null, where the numbers are checked but not stored.
void TOTLFDParser::ParseValueRecord(TOTGPOSValue* aTarget, int64_t aLow, int64_t aHigh) {
  int64_t values[4] = {0, 0, 0, 0};
  int count = 0;
  for (;;) {
    values[count++] = NextInteger(aLow, aHigh);
    if (count == 4) break;
    const TOTLFDToken* next = fWalker.PeekNext();
    if (next && next->TokenType() == TOTLFTokenType::ttGreaterThan) break;
  }
  Next();
  if (count == 3) Errors().RaiseSyntaxError(Pivot(), std::string("Expecting 1, 2 or 4 values"));
  if (!aTarget) return;
  // The callers pass the 16-bit limits to NextInteger, so the cast loses nothing.
  const auto v = [&](int i) { return static_cast<int16_t>(values[i]); };
  switch (count) {
    case 1: aTarget->SetXAdvance(v(0)); break;
    case 2:
      aTarget->SetXAdvance(v(0));
      aTarget->SetYAdvance(v(1));
      break;
    // Four numbers put the placement first: "<10 0 -20 0>" moves the glyph by 10 and changes its
    // advance by -20, while "<-20>" alone is just the advance.
    default:
      aTarget->SetXPlacement(v(0));
      aTarget->SetYPlacement(v(1));
      aTarget->SetXAdvance(v(2));
      aTarget->SetYAdvance(v(3));
  }
}

// Gathers entry and exit glyphs in two lists while storing their anchors in one shared anchor
// class. The lists become glyph classes after the last rule, since only then are their glyphs
// complete.
void TOTLFDParser::ParseCursiveLookup() {
  PrepareLookup(&TGPOSCursiveLookup::New);
  auto* subTable = static_cast<TGPOSCursiveLookupSub*>(fDeclaredLookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  // The subtable's anchors go into a class of its own, settled at the end.
  TAnchorClass* anchorClass = subTable->BeginAnchorClass();
  // Entry and exit glyphs are gathered first and become classes at the end.
  std::unique_ptr<TGlyphClass> sides[2];  // entry, exit
  TOTLFDToken* sideTokens[2] = {nullptr, nullptr};
  while (Pivot()->IsKeyword(TOTLFKeyword::kwCursive)) {
    Next();
    if (!PivotIs(TOTLFTokenType::ttIdentifier) && !PivotIs(TOTLFTokenType::ttQuotedText))
      fWalker.NextExpectType(TOTLFTokenType::ttIdentifier);
    TGlyphContainer* glyph = FindGlyphAtPivot();
    Next();
    fWalker.CheckPivotKeyword();
    const bool entry = Pivot()->IsKeyword(TOTLFKeyword::kwEntry);
    if (!entry && !Pivot()->IsKeyword(TOTLFKeyword::kwExit)) Errors().RaiseUnExpectError(Pivot());
    if (glyph) {
      std::unique_ptr<TGlyphClass>& side = sides[entry ? 0 : 1];
      if (!side) {
        side = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsUser);
        // The place of the first glyph on a side later stands as the declaration place of its
        // class.
        sideTokens[entry ? 0 : 1] = Pivot();
      }
      if (side->Glyphs().Contains(glyph)) {
        Errors().RaiseWarning(Pivot(), std::string("Duplicate glyph entry - Ignored"));
        // The first anchor of the glyph wins; the repeated one is read past without being stored.
        SkipAnchor();
      } else {
        side->Glyphs().Add(glyph);
        ParseAnchor(glyph, entry, anchorClass, 0);
      }
    } else {
      SkipAnchor();
    }
    fWalker.CheckPivotType(TOTLFTokenType::ttSemicolon);
    Next();
  }
  // Exit glyphs become the bases and entry glyphs the marks, matching the aMark value given to
  // ParseAnchor. A side without glyphs adds no class.
  for (int s = 1; s >= 0; --s) {
    if (!sides[s]) continue;
    TGlyphClass* finished = FinishGatheredClass(std::move(sides[s]), sideTokens[s], true, s == 1);
    (s == 1 ? subTable->Bases() : subTable->Marks()).Add(finished);
  }
  subTable->SettleAnchorClass();
}

// Reads NULL or one or two coordinates and leaves the pivot on the token after them, which callers
// check for a semicolon. A null aGlyph means the anchor is read but not stored.
void TOTLFDParser::ParseAnchor(TGlyphContainer* aGlyph, bool aMark, TAnchorClass* aAnchorClass, int aComponentIndex) {
  if (fWalker.NextIfKeyword(TOTLFKeyword::kwNULL)) {
    if (aGlyph) {
      Errors().RaiseWarning(Pivot(), "No anchor defined for glyph \"%s\"", {aGlyph->Name()});
      // The anchor is stored even so, marked as null, which keeps an explicit NULL apart from a
      // glyph with no entry.
      SetGlyphAnchorJournaled(aGlyph, aAnchorClass, aMark, aComponentIndex, nullptr, 0, 0)->SetIsNULL(true);
    }
    Next();
    return;
  }
  const int64_t x = NextInteger(kMinValue, kMaxValue);
  int64_t y = 0;
  const TOTLFDToken* next = fWalker.PeekNext();
  // y may be left out: "120;" gives (120, 0) and "120 -40;" gives (120, -40).
  if (!next || next->TokenType() != TOTLFTokenType::ttSemicolon) y = NextInteger(kMinValue, kMaxValue);
  Next();
  if (aGlyph)
    SetGlyphAnchorJournaled(aGlyph, aAnchorClass, aMark, aComponentIndex, nullptr, static_cast<int16_t>(x),
                            static_cast<int16_t>(y));
}

}  // namespace vc
