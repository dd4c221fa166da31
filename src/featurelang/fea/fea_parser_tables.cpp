// The table blocks of the feature-file parser: the dispatch by tag and the
// bodies of GDEF, head, hhea, name, OS/2 and vhea (STAT is in
// fea_parser_stat.cpp). Apart from the ligature carets, which belong to the
// compile's feature set, every statement adds an entry to the compile's
// record of font changes; the font itself is written only when the caller
// applies the record after a successful compile.

#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "featurelang/fea/fea_parser.h"
#include "fontdata/font_data_types.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"

namespace vc {

namespace {

using K = TCompilerFontChangeKind;

// Indexes the captions by the enum's numeric value, so the two must stay in the same order.
std::string TypeCaption(TGlyphOpenTypeType aType) {
  return std::string(GlyphOpenTypeTypeCaptions[static_cast<size_t>(aType)]);
}

}  // namespace

// Without a record the change is dropped quietly, so callers need not test fFontChanges. Whether
// tables are ignored is left to them.
void TFEAParser::RecordFontChange(TCompilerFontChange aChange) {
  if (fFontChanges) fFontChanges->Add(std::move(aChange));
}

// A type pending in this compile takes precedence over the font's, because the font is not changed
// while parsing. A pending gotAuto means the calculated type, not the one the font currently uses.
// The caret check in the GDEF block thereby sees an earlier GlyphClassDef.
TGlyphOpenTypeType TFEAParser::GlyphTypeInForce(const TGlyphContainer* aGlyph) const {
  if (fFontChanges)
    if (const std::optional<TGlyphOpenTypeType> pending = fFontChanges->PendingGlyphType(aGlyph))
      return *pending == TGlyphOpenTypeType::gotAuto ? aGlyph->OTTypeCalc() : *pending;
  return aGlyph->OTTypeUsed();
}

void TFEAParser::ParseTableBlock() {
  TFEAToken* keyword = Pivot();
  fWalker.NextExpectTag("table");
  // Copied as a string because the pivot moves on; the copy is compared with the closing tag after
  // the body.
  const std::string tag = Pivot()->Value();
  struct TBody {
    const char* Tag;
    void (TFEAParser::*Read)();
    // Merely controls the warning. The body is read in either case, and its statements test
    // fIgnoreTables before they record.
    bool FontWide;  // changes the font's own tables (warned when ignored)
  };
  static const TBody kBodies[] = {
      {"GDEF", &TFEAParser::ParseGDEFTable, false}, {"head", &TFEAParser::ParseHeadTable, true},
      {"hhea", &TFEAParser::ParseHheaTable, true},  {"name", &TFEAParser::ParseNameTable, true},
      {"OS/2", &TFEAParser::ParseOS2Table, true},   {"vhea", &TFEAParser::ParseVheaTable, false},
      {"STAT", &TFEAParser::ParseSTATTable, false},
  };
  const TBody* body = nullptr;
  for (const TBody& row : kBodies)
    if (tag == row.Tag) body = &row;
  // The whole block is skipped with its tag, so parsing resumes behind it and the checks of the
  // closing tag do not apply.
  if (!body) {
    Errors().RaiseWarning(keyword, "Table \"%s\" not supported", {tag});
    SkipBlock(tag);
    return;
  }
  if (body->FontWide && fIgnoreTables)
    Errors().RaiseWarning(keyword, "[Only supported on loading UFO] table %s", {tag});
  (this->*body->Read)();
  // Relies on ReadTableBody having stepped from the closing brace to the tag. "table head { ... }
  // hhea;" fails at this comparison.
  TFEAToken* closing = Pivot();
  if (closing->Value() != tag)
    Errors().RaiseSyntaxError(closing, "Table tag mismatch \"%s\" \"%s\"", {tag, closing->Value()});
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

// The callback gets the first token of a statement and must leave the pivot on its last one,
// normally the semicolon, because the loop advances before it looks. Stopping one token early or
// late would make the next statement start in the wrong place. Includes are handled here, so the
// bodies need not know them.
void TFEAParser::ReadTableBody(const std::function<void(TFEAToken*)>& aStatement) {
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  for (;;) {
    TFEAToken* token = Next();
    if (token->TokenType() == TFEATokenType::ttCurlyBracketClose) break;
    if (token->IsKeyword(TFEAKeyword::kwinclude)) ParseInclude();
    else aStatement(token);
  }
  // Leaves the brace for the closing tag that ParseTableBlock compares.
  Next();
}

// ---- GDEF -------------------------------------------------------------------------

void TFEAParser::ParseGDEFTable() {
  ReadTableBody([this](TFEAToken* aToken) {
    if (aToken->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(aToken);
    const std::string& word = aToken->Value();
    if (word == "GlyphClassDef") {
      // The order is that of the four slots in the statement; the index i ties kTypes, classes and
      // owned together.
      static constexpr TGlyphOpenTypeType kTypes[] = {TGlyphOpenTypeType::gotBase, TGlyphOpenTypeType::gotLigature,
                                                      TGlyphOpenTypeType::gotMark,
                                                      TGlyphOpenTypeType::gziZavionent};
      std::unique_ptr<TGlyphClass> owned[4];
      TGlyphClass* classes[4] = {};
      for (int i = 0; i < 4; ++i) {
        const TFEATokenType end = i < 3 ? TFEATokenType::ttComma : TFEATokenType::ttSemicolon;
        TFEAToken* token = Next();
        // A slot may be empty: its separator comes at once and the class stays null. In
        // "GlyphClassDef @BASE, , @MARK, ;" slots 1 and 3 are empty. Commas end the first three
        // slots and a semicolon the fourth.
        if (token->TokenType() == end) continue;
        ParseGlyphOrClass(true, token, true, true, true, classes[i], owned[i]);
        fWalker.NextExpectType(end);
      }
      // Tests the record and not fIgnoreTables, so glyph types are recorded even when the
      // font-wide tables are ignored.
      if (!fFontChanges) return;
      // Has to precede the assignments, which it would otherwise undo. Glyphs that the statement
      // does not list thus end up with an automatic type, and a second GlyphClassDef starts
      // afresh.
      fFontChanges->SetAllGlyphTypesAuto();
      std::unordered_map<const TGlyphContainer*, TGlyphOpenTypeType> assigned;
      for (int i = 0; i < 4; ++i) {
        if (!classes[i]) continue;
        const TGlyphContainerList& glyphs = classes[i]->Glyphs();
        for (int32_t g = 0; g < glyphs.Count(); ++g) {
          TGlyphContainer* glyph = glyphs[g];
          // The first slot to name a glyph wins. One listed as base and again as mark stays
          // gotBase with a warning; a repeat within the same type passes silently.
          const auto [it, added] = assigned.emplace(glyph, kTypes[i]);
          if (!added) {
            if (it->second != kTypes[i])
              Errors().RaiseWarning(aToken, "Can not assign Glyph \"%s\" to %s as it is already assigned to %s",
                                    {glyph->Name(), TypeCaption(kTypes[i]), TypeCaption(it->second)});
            continue;
          }
          fFontChanges->SetGlyphType(glyph, kTypes[i]);
        }
      }
    } else if (word == "LigatureCaretByPos") {
      std::unique_ptr<TGlyphClass> owned;
      TGlyphClass* ligatures = nullptr;
      ParseGlyphOrClass(true, Next(), true, true, true, ligatures, owned);
      Next();
      TAnchorClass* caret = nullptr;
      // n numbers the positions and is stored as the anchor's component: for "LigatureCaretByPos
      // f_f_i 300 600;" the caret at 300 gets 0 and the one at 600 gets 1.
      for (int n = 0; Pivot()->TokenType() != TFEATokenType::ttSemicolon; ++n) {
        TVarAnchorLayers layers(fFeatureSet);
        ParseAnchorCoordinates(layers, true);
        // Created with the first position, so a statement without any adds no anchor class.
        if (!caret) caret = fFeatureSet->AnchorClasses().ForceClass("caret");
        const int32_t count = ligatures ? ligatures->Glyphs().Count() : 0;
        for (int32_t g = 0; g < count; ++g) {
          TGlyphContainer* glyph = ligatures->Glyphs()[g];
          // Advisory: the caret is stored regardless of the glyph's type.
          if (GlyphTypeInForce(glyph) != TGlyphOpenTypeType::gotLigature)
            Errors().RaiseWarning(aToken, "Unexpected ligature caret for %s", {glyph->Name()});
          SetGlyphAnchor(glyph, caret, false, n, layers, true);
        }
        Next();
      }
    } else if (word == "Attach" || word == "LigatureCaretByDev" || word == "LigatureCaretByIndex") {
      Errors().RaiseWarning(aToken, "Ignore unsupported %s", {word});
      // Reads up to the semicolon, which is where ReadTableBody expects the pivot.
      while (Next()->TokenType() != TFEATokenType::ttSemicolon) {
      }
    } else {
      Errors().RaiseUnExpectError(aToken);
    }
  });
}

// ---- head, hhea, vhea ---------------------------------------------------------------

void TFEAParser::ParseHeadTable() {
  ReadTableBody([this](TFEAToken* aToken) {
    if (aToken->TokenType() != TFEATokenType::ttIdentifier || aToken->Value() != "FontRevision")
      Errors().RaiseUnExpectError(aToken);
    TFEAToken* start = Next();
    const double value = ParseFloat(start);
    // 16.16 fixed, halves to even; it must fit the field.
    const double fixed = std::nearbyint(value * 65536.0);
    // Written as a negated range so that a NaN, which fails both comparisons, is rejected too. It
    // must come before the cast below, since converting a double outside the int32_t range is
    // undefined.
    if (!(fixed >= -2147483648.0 && fixed <= 2147483647.0))
      Errors().RaiseSyntaxError(start, "Value out of bounds (%d..%d)", {int64_t{-32768}, int64_t{32767}});
    fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    if (!fIgnoreTables) RecordFontChange({K::fcFontRevision, nullptr, {}, static_cast<int32_t>(fixed)});
  });
}

// The metric statements of hhea, vhea and OS/2 set a metric of every
// master, or one per location, by its metric number.
namespace {

struct TMetricKeyword {
  const char* Word;
  int32_t Metric;
};

// The three tables share one numbering without overlap: OS/2 has 0 to 16, hhea 17 to 22 and vhea
// 23 to 28. The number alone therefore identifies the metric, although CaretOffset occurs in both
// hhea (17) and vhea (23).
constexpr TMetricKeyword kHheaMetrics[] = {{"CaretOffset", 17}, {"CaretSlopeRise", 18}, {"CaretSlopeRun", 19},
                                           {"Ascender", 20},    {"Descender", 21},      {"LineGap", 22}};
constexpr TMetricKeyword kVheaMetrics[] = {{"CaretOffset", 23},      {"CaretSlopeRise", 24},
                                           {"CaretSlopeRun", 25},    {"VertTypoAscender", 26},
                                           {"VertTypoDescender", 27}, {"VertTypoLineGap", 28}};
constexpr TMetricKeyword kOS2Metrics[] = {
    {"TypoAscender", 0},      {"TypoDescender", 1},      {"TypoLineGap", 2},        {"winAscent", 3},
    {"winDescent", 4},        {"XHeight", 5},            {"CapHeight", 6},          {"SubscriptXSize", 7},
    {"SubscriptXOffset", 8},  {"SubscriptYSize", 9},     {"SubscriptYOffset", 10},  {"SuperscriptXSize", 11},
    {"SuperscriptXOffset", 12}, {"SuperscriptYSize", 13}, {"SuperscriptYOffset", 14}, {"StrikeoutSize", 15},
    {"StrikeoutPosition", 16}};

// An exact, case-sensitive search that returns null for an unknown word; the array size is
// deduced, so a new row needs no count.
template <size_t N>
const TMetricKeyword* FindMetric(const TMetricKeyword (&aTable)[N], const std::string& aWord) {
  for (const TMetricKeyword& row : aTable)
    if (aWord == row.Word) return &row;
  return nullptr;
}

}  // namespace

void TFEAParser::ParseTableMetric(TFEAToken* aKeyword, int32_t aMetric) { ParseMetricValue(aKeyword, aMetric); }

void TFEAParser::ParseHheaTable() {
  ReadTableBody([this](TFEAToken* aToken) {
    // The token type is tested first, so that a quoted text that happens to spell a metric name is
    // not accepted as a keyword.
    const TMetricKeyword* metric =
        aToken->TokenType() == TFEATokenType::ttIdentifier ? FindMetric(kHheaMetrics, aToken->Value()) : nullptr;
    // The dereference below depends on RaiseUnExpectError not returning.
    if (!metric) Errors().RaiseUnExpectError(aToken);
    ParseTableMetric(aToken, metric->Metric);
  });
}

void TFEAParser::ParseVheaTable() {
  ReadTableBody([this](TFEAToken* aToken) {
    const TMetricKeyword* metric =
        aToken->TokenType() == TFEATokenType::ttIdentifier ? FindMetric(kVheaMetrics, aToken->Value()) : nullptr;
    // As for hhea, a null metric must not get past this line.
    if (!metric) Errors().RaiseUnExpectError(aToken);
    ParseTableMetric(aToken, metric->Metric);
  });
}

// ---- name ---------------------------------------------------------------------------

void TFEAParser::ParseNameTable() {
  ReadTableBody([this](TFEAToken* aToken) {
    if (!aToken->IsKeyword(TFEAKeyword::kwnameid)) Errors().RaiseUnExpectError(aToken);
    TFEAToken* idToken = Next();
    const int64_t id = ParseNumberInRange(idToken, 0, 65535);
    // ParseNumberInRange has moved on, so the pivot is already the first token of the record; it
    // is kept for the platform warning.
    TFEAToken* recordStart = Pivot();
    TFEANameRecord record;
    // The record is read to its end before it is judged, so an ignored one leaves the parser at
    // the right place.
    ParseNameRecordSpec(record);
    // The tests form one chain, so a record gets at most one warning and the earliest reason
    // counts. An id of 40000 is reported as out of range (0x8000 is 32768) even if its platform is
    // also not 3. A record that passes them all is stored unless tables are ignored.
    if (id >= 1 && id <= 6) {
      Errors().RaiseWarning(idToken, "Name id %d cannot be set from the feature file. Ignoring record.", {id});
    } else if (id >= 0x8000) {
      Errors().RaiseWarning(idToken, std::string("Name id out of range."));
    } else if (record.PlatformId != 3) {
      Errors().RaiseWarning(recordStart,
                            std::string("Ignoring obsolete name platform; only Windows platform (3) is used"));
    } else if (id == 15 || id > kLastModelNameID) {
      Errors().RaiseWarning(idToken, "Name id %d is not kept by the font; ignoring record.", {id});
    } else if (!fIgnoreTables) {
      // Text holds the string and Value the language; ParseSTATTable reads pending names back from
      // these members and Id.
      TCompilerFontChange change{K::fcNamingRecord, nullptr, record.Content, record.LanguageId};
      change.Id = static_cast<int32_t>(id);
      RecordFontChange(std::move(change));
    }
  });
}

// ---- OS/2 ---------------------------------------------------------------------------

void TFEAParser::ParseOS2Table() {
  ReadTableBody([this](TFEAToken* aToken) {
    if (aToken->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(aToken);
    const std::string& word = aToken->Value();
    struct TIntegerField {
      const char* Word;
      K Kind;
      int64_t Minimum, Maximum;
    };
    // FamilyClass is the one signed field here, hence its different limits.
    static const TIntegerField kIntegers[] = {{"FSType", K::fcFontEmbedding, 0, 65535},
                                              {"WeightClass", K::fcWeightClass, 0, 65535},
                                              {"WidthClass", K::fcWidthClass, 0, 65535},
                                              {"FamilyClass", K::fcFamilyClass, -32768, 32767}};
    for (const TIntegerField& field : kIntegers) {
      if (word != field.Word) continue;
      // ParseIntegerInRange stays on the number, unlike ParseNumberInRange in the name block, so
      // the semicolon has to be fetched next.
      const int64_t value = ParseIntegerInRange(Next(), field.Minimum, field.Maximum);
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
      if (!fIgnoreTables) RecordFontChange({field.Kind, nullptr, {}, static_cast<int32_t>(value)});
      return;
    }
    // Starts out as a Panose change; the other branches that reach the end set their own Kind.
    TCompilerFontChange change{K::fcPanose};
    if (word == "Panose") {
      Next();
      std::vector<int64_t> numbers;
      // Ten numbers from 0 to 255, after which the pivot is already on the semicolon.
      ParseIntegers(numbers, 10, 0, 255);
      fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
      change.Numbers.assign(numbers.begin(), numbers.end());
    } else if (word == "UnicodeRange" || word == "CodePageRange") {
      const bool unicode = word == "UnicodeRange";
      Next();
      // Bits 0 to 127 fill four 32-bit words and bits 0 to 63 fill two, which is why the
      // assignment below takes four or two words from the result.
      const TFEABitWords words = ParseBitNumbers(0, unicode ? 127 : 63);
      change.Kind = unicode ? K::fcUnicodeRange : K::fcCodePageRange;
      change.Numbers.assign(words.begin(), words.begin() + (unicode ? 4 : 2));
    } else if (word == "Vendor") {
      TFEAToken* text = Next();
      if (text->TokenType() != TFEATokenType::ttQuotedText) Errors().RaiseUnExpectError(text);
      change.Kind = K::fcVendor;
      change.Text = ParseString(text);
      // Accepts one to four bytes. A shorter ID is stored as written, without padding.
      if (change.Text.empty() || change.Text.size() > 4)
        Errors().RaiseExpectError(text, "\"%s\" is not a valid vendor ID", {change.Text});
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    } else if (const TMetricKeyword* metric = FindMetric(kOS2Metrics, word)) {
      ParseTableMetric(aToken, metric->Metric);
      // Returns before the common end; otherwise the prepared change, still an empty Panose, would
      // be recorded along with the metric.
      return;
    } else {
      Errors().RaiseUnExpectError(aToken);
    }
    if (!fIgnoreTables) RecordFontChange(std::move(change));
  });
}

}  // namespace vc
