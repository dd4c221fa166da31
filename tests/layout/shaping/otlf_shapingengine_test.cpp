#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fontdata/smart_text.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_gposvalues.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/box_glyph_font.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

// A font of box glyphs for Latin, Hebrew and digits, an unencoded a.sc, the
// ffi ligature and three glyphs a multiple substitution can make.
class GlyphRunTest : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph(".notdef", -1, 500, 50, 0, 450, 700);
    for (char32_t c : std::u32string(U"abcdefghijklmnopqrstuvwxyzAB /.,\u05D0\u05D1")) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      Glyph(letter ? std::string(1, static_cast<char>(c)) : SafeFormat("uni%.4X", {static_cast<int>(c)}),
            static_cast<int32_t>(c), 500, 50, 0, 450, 700);
    }
    for (char c = '0'; c <= '9'; ++c) Glyph(std::string("digit") + c, c, 550, 50, 0, 500, 700);
    fSmallCap = Glyph("a.sc", -1, 480, 40, 0, 440, 500);
    fLigature = Glyph("f_f_i", 0xFB03, 900, 50, 0, 850, 700);
    fFont.GetGlyphNameByStableId(fSmallCap->StableId(), fSmallCapName);
  }
  TBaseLayer* Layer() { return fFont.LayerInstance().Layer(); }
  TGlyphContainer* ByChar(int32_t aCodePoint) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByCodepoint(aCodePoint, glyph);
    return glyph;
  }
  // The segments as "script:text|script:text".
  static std::string Segments(const TGlyphRun& aRun) {
    std::string out;
    for (int32_t i = 0; i < aRun.Count(); ++i) {
      if (i) out += "|";
      const uint32_t script = aRun.Items(i)->Script();
      out += script <= 2 ? std::to_string(script) : OTTagToTrimmedString(script);
      out += ":" + aRun.Items(i)->ToText();
    }
    return out;
  }
  void SetNames(TSmartText& aText) {
    aText.SetOnGetStableIdByGlyphName([this](const std::string& aName, int64_t& aId) {
      return fFont.GetStableIdByGlyphName(aName, aId);
    });
    aText.SetOnGetGlyphNameByStableId([this](int64_t aId, std::string& aName) {
      return fFont.GetGlyphNameByStableId(aId, aName);
    });
  }
  TGlyphContainer* fSmallCap = nullptr;
  TGlyphContainer* fLigature = nullptr;
  std::string fSmallCapName;
};

TEST_F(GlyphRunTest, TextEscapes) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"a//b", "a/b"},
      {"a/?b", "a/.notdefb"},          // no active glyph: the fallback glyph
      {"/newline x", "\nx"},            // the blank after the escape is consumed
      {"/A x", "A x"},                  // by name: the code point goes through AddChar
      {"/nosuchglyph", "/nosuchglyph"},  // shown literally
      {"/A\\b", "Ab"},
      {"/a.sc/a.sc\\", "/a.sc/a.sc"},
      {"a\tb", "a b"},
      {"a\r\nb", "a\r\nb"},  // AddText keeps the CR (no glyph: the fallback glyph for it)
      {"/ x", "/ x"},
      {"/", "/"},
  };
  for (const auto& [text, expected] : table) {
    SCOPED_TRACE(text);
    TGlyphRun run(&fFont);
    run.SetTraced(true);
    run.AddText(text, nullptr, Layer());
    EXPECT_EQ(run.ToText(), expected);
  }
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddText("a/?b", ByChar('x'), Layer());
  EXPECT_EQ(run.ToText(), "axb");
  run.ClearAndInit(false);
  run.AddString("a\r\nb\rc", Layer());
  EXPECT_EQ(run.ToText(), "a\nb\rc");
  ASSERT_EQ(run.MissingChars().size(), 1u);
  EXPECT_EQ(run.MissingChars()[0], 13);
}

TEST_F(GlyphRunTest, FeatureSettingsEscape) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddText("ab/otsettings=liga+smcp-kern+normalize x", nullptr, Layer());
  ASSERT_EQ(run.Count(), 3);
  TScriptSegment* settings = run.Items(1);
  EXPECT_TRUE(settings->FeatureTagsOnly());
  EXPECT_EQ(settings->Count(), 0);
  EXPECT_TRUE(settings->ClearCurrentFeatureTags());
  TOpenTypeFeatureTagRecList tags;
  tags.Add(TOpenTypeFeatureTagRec(ShapingTag("kern")));
  tags.Add(TOpenTypeFeatureTagRec(ShapingTag("ccmp")));
  settings->OverrideFeatureSettings(tags);
  ASSERT_EQ(tags.Count(), 3);
  EXPECT_EQ(tags.Items(0).Signature, ShapingTag("liga"));
  EXPECT_EQ(tags.Items(1).Signature, ShapingTag("smcp"));
  EXPECT_EQ(tags.Items(2).Signature, cNormalizeFeatureTag);
  EXPECT_EQ(run.Items(2)->ToText(), "x");  // the blank after the escape is consumed
}

TEST_F(GlyphRunTest, ItemisationIntoSegments) {
  struct Case {
    std::string text, segments;
  };
  const std::vector<Case> cases = {
      {"ab c", "latn:ab c"},
      {", .ab", "latn:, .ab"},                                    // Common takes the first real script
      {"\xD7\x90\xD7\x91 12", "hebr:\xD7\x90\xD7\x91|1: 12"},  // the space moves to the digits
      {"ab\nc", "latn:ab\n|latn:c"},                          // a line break ends a segment
      {", .", "1:, ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TGlyphRun run(&fFont);
    run.SetTraced(true);
    run.AddString(c.text, Layer());
    EXPECT_EQ(Segments(run), c.segments);
  }
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString(", .", Layer());
  run.Prepare(0);
  EXPECT_EQ(run.Items(0)->Script(), ShapingTag("latn"));  // the default script
  EXPECT_FALSE(run.GetOutOfTime());
  run.ClearAndInit(false);
  run.AddString("\xD7\x90 1", Layer());
  run.Prepare(0);
  EXPECT_FALSE(run.Items(0)->IsLTR());
  EXPECT_TRUE(run.Items(1)->IsLTR());
  EXPECT_EQ(run.Items(1)->Items(1)->BidiClass(), TBidiClass::bcLeftToRight);
}

TEST_F(GlyphRunTest, SmartTextLinksItemsAndEntries) {
  TSmartText text;
  SetNames(text);
  text.SetText("ab/" + fSmallCapName + "\\\n/?~");  // ~ has no glyph
  text.AddCharacter(0, 999999, true);                // no such stable id
  text.SetCurrent(1);
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  TGlyphPositioning* current = run.AddSmartText(text, Layer());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->SmartChar(), text.Items(1));
  EXPECT_TRUE(current->IsCurrent());
  EXPECT_FALSE(current->IncludeGSUB);  // the glyph under the cursor is shown as itself
  EXPECT_EQ(run.GetCurrent(), current);
  EXPECT_EQ(run.ToText(), "ab/a.sc\nb/.notdef/.notdef");
  EXPECT_EQ(run.MissingChars(), std::vector<int32_t>{'~'});
  for (int32_t i = 0; i < text.Count(); ++i) {
    SCOPED_TRACE(i);
    TSmartTextDestination* destination = text.Items(i)->Destination();
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->SourceItem(), text.Items(i));
  }
  // The placeholder shows the current item's glyph.
  auto* placeholder = static_cast<TGlyphPositioning*>(text.Items(4)->Destination());
  EXPECT_TRUE(placeholder->IsPlaceholder());
  EXPECT_EQ(placeholder->Glyph(), ByChar('b'));

  // Freeing the run clears every item's destination.
  run.ClearAndInit(false);
  for (int32_t i = 0; i < text.Count(); ++i) EXPECT_EQ(text.Items(i)->Destination(), nullptr);
}

TEST_F(GlyphRunTest, ForceLigatureAndMultipleSubstitution) {
  TSmartText text;
  text.SetText("office");
  auto run = std::make_unique<TGlyphRun>(&fFont);
  run->SetTraced(true);
  run->AddSmartText(text, Layer());
  ASSERT_EQ(run->Count(), 1);
  TScriptSegment* segment = run->Items(0);
  // The ligature of f, f, i as a lookup records it.
  segment->StoreSubstitutionLigature(1, nullptr, {segment->Items(1), segment->Items(2), segment->Items(3)}, false,
                                     fLigature);
  ASSERT_EQ(segment->Count(), 4);
  TGlyphPositioning* ligature = segment->Items(1);
  EXPECT_EQ(ligature->SmartChar(), text.Items(1));
  EXPECT_EQ(ligature->DestinationItems().size(), 3u);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(text.Items(i)->Destination(), ligature);
  EXPECT_EQ(ligature->fLigatureIndex, 2);

  ASSERT_TRUE(text.ForceCharacter(ligature));
  EXPECT_EQ(text.GetText(), "o\xEF\xAC\x83" "ce");
  EXPECT_EQ(text.Current(), 1);
  EXPECT_EQ(ligature->SmartChar(), nullptr);

  // A second shaping frees the ligature entry; then a multiple substitution
  // of x into p, q, r and the second forced.
  text.SetCurrent(0);
  text.AddCharacter('x', 0, true);
  run->ClearAndInit(false);
  run->AddSmartText(text, Layer());
  segment = run->Items(0);
  ASSERT_EQ(segment->ToText(), "xo\xEF\xAC\x83" "ce");
  segment->SetRunIndex(0);
  segment->StoreSubstitutionMultiple(0, nullptr, ByChar('x'), {ByChar('p'), ByChar('q'), ByChar('r')});
  ASSERT_EQ(segment->ToText(), "pqro\xEF\xAC\x83" "ce");
  EXPECT_EQ(segment->RunIndex(), 2);
  EXPECT_EQ(text.Items(0)->Destination(), segment->Items(0));  // the first output
  EXPECT_EQ(text.Items(0)->SourceOf().size(), 3u);
  ASSERT_TRUE(text.ForceCharacter(segment->Items(1)));
  EXPECT_EQ(text.GetText(), "pqro\xEF\xAC\x83" "ce");
  EXPECT_EQ(text.Current(), 1);
  run.reset();
  for (int32_t i = 0; i < text.Count(); ++i) {
    EXPECT_EQ(text.Items(i)->Destination(), nullptr);
    EXPECT_TRUE(text.Items(i)->SourceOf().empty());
  }
}

TEST_F(GlyphRunTest, ItemRemovedWhileOutputsNameIt) {
  TSmartText text;
  text.SetText("xa");
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddSmartText(text, Layer());
  TScriptSegment* segment = run.Items(0);
  segment->StoreSubstitutionMultiple(0, nullptr, ByChar('x'), {ByChar('p'), ByChar('q'), ByChar('r')});
  text.SetCurrent(0);
  ASSERT_TRUE(text.ChangeCurrent(TCursorAction::caDelete, false));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(segment->Items(i)->SmartChar(), nullptr);
  EXPECT_EQ(segment->Items(3)->SmartChar(), text.Items(0));
}

TEST_F(GlyphRunTest, EmptyMultipleSubstitutionDeletes) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("abc", Layer());
  TScriptSegment* segment = run.Items(0);
  segment->SetRunIndex(1);
  segment->StoreSubstitutionMultiple(1, nullptr, ByChar('b'), {});
  EXPECT_EQ(segment->ToText(), "ac");
  EXPECT_EQ(segment->RunIndex(), 1);
  EXPECT_TRUE(segment->TakeDeletedCurrent());
  EXPECT_FALSE(segment->TakeDeletedCurrent());
  const TOTLFDebugData* trace = segment->DebugData();
  ASSERT_EQ(trace->Count(), 1);
  EXPECT_EQ(trace->Items(0)->DisplayName(),
            "Warning: Substitution (index 1 - b) is used as delete which is strongly discouraged");
}

TEST_F(GlyphRunTest, PositionalFormsByWord) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("abc a bc", Layer());
  run.Prepare(0);
  TScriptSegment* segment = run.Items(0);
  const uint32_t isol = ShapingTag("isol"), init = ShapingTag("init"), medi = ShapingTag("medi"),
                 fina = ShapingTag("fina");
  auto forms = [&](int32_t aIndex) {
    std::string out;
    for (uint32_t tag : {isol, init, medi, fina}) out += segment->DoProcess(tag, aIndex) ? "1" : "0";
    return out;
  };
  const std::vector<std::string> expected = {"0100", "0010", "0001", "0000", "1000", "0000", "0100", "0001"};
  for (int32_t i = 0; i < segment->Count(); ++i) EXPECT_EQ(forms(i), expected[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(segment->DoProcess(ShapingTag("liga"), 3));
}

TEST_F(GlyphRunTest, RunIndexAndSearches) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("abcd", Layer());
  TScriptSegment* segment = run.Items(0);
  segment->SetRunMode(true);
  segment->ResetRunIndex();
  EXPECT_EQ(segment->RunIndex(), 3);
  segment->SetRunMode(false);
  segment->ResetRunIndex();
  segment->AdvanceRunIndex(2);
  segment->AdvanceRunIndex(1);  // never back
  EXPECT_EQ(segment->RunIndex(), 2);
  ASSERT_EQ(segment->DebugData()->Count(), 1);
  EXPECT_EQ(segment->DebugData()->Items(0)->DisplayName(), "Warning: Illegal run index update!");
  EXPECT_EQ(segment->GetNextCompGlyph(0, 0, nullptr), 1);
  EXPECT_EQ(segment->GetNextCompGlyph(3, 0, nullptr), -1);
  EXPECT_EQ(segment->GetPrevCompGlyph(3, 0, nullptr), 2);
  ByChar('b')->SetOTType(TGlyphOpenTypeType::gotBase);
  ByChar('c')->SetOTType(TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(segment->GetNextCompGlyph(0, 0x0002, nullptr), 2);  // b ignored as a base
  EXPECT_EQ(segment->GetNextCompGlyph(1, 0x0008, nullptr), 3);  // c ignored as a mark
  EXPECT_EQ(segment->GetPrecedingBaseGlyph(3, 0, nullptr, 3), 1);  // mark-to-base passes over the mark
  EXPECT_EQ(segment->GetPrecedingBaseGlyph(3, 0, nullptr, 4), 2);  // mark-to-mark takes it
  EXPECT_EQ(segment->GetPrecedingBaseGlyph(2, 0, nullptr, 4), -1);
  EXPECT_EQ(segment->GetPrecedingBaseGlyph(0, 0, nullptr, 3), -1);
  EXPECT_TRUE(segment->Items(2)->ActsAsMark());
  EXPECT_TRUE(segment->ValidInputCount(4));
  segment->SetOperateRangeLength(2);
  EXPECT_FALSE(segment->ValidInputCount(3));
  EXPECT_TRUE(segment->ValidInputCountExact(2));
  EXPECT_THROW(segment->Items(4), EListError);
}

TEST_F(GlyphRunTest, PositioningRecords) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("ab", Layer());
  TScriptSegment* segment = run.Items(0);
  TGlyphPositioning* a = segment->Items(0);
  TGlyphPositioning* b = segment->Items(1);
  EXPECT_EQ(a->AdvanceWidth(), 500);
  EXPECT_EQ(a->LeftSideBearing(), 50);
  segment->StorePair(0, 1, nullptr, a->Glyph(), b->Glyph(), TOTGPOSValue(0, 0, -40, 0), TOTGPOSValue(), true);
  EXPECT_EQ(a->fXAdvance, -40);
  EXPECT_EQ(b->fPlacementGlyphAdjkPos, a);
  EXPECT_EQ(segment->RunIndex(), 1);
  segment->StoreSingle(1, nullptr, b->Glyph(), TOTGPOSValue(5, 6, 7, 8));
  EXPECT_EQ(b->fXPlacementVal, 5);
  EXPECT_EQ(b->fYAdvance, 8);
  // Without an open subtable the trace reports the stores as errors.
  ASSERT_EQ(segment->DebugData()->Count(), 2);
  EXPECT_EQ(segment->DebugData()->Items(0)->DisplayName(), "Error: Failed to store pair");
  EXPECT_EQ(segment->DebugData()->Items(1)->DisplayName(), "Error: Failed to store single");

  // A cursive join, left to right: a's advance ends at its exit anchor, b
  // moves back by its entry anchor plus its offset; b hangs 70 below a.
  b->SetLayoutPosCursive(a, {450, 100}, {50, 30}, true, false);
  EXPECT_EQ(a->fXAdvance, -50);
  EXPECT_EQ(b->fXAdvance, 7 - 55);
  EXPECT_EQ(b->fXPlacementVal, -50);
  EXPECT_EQ(b->fCursiveParent, a);
  EXPECT_EQ(b->fYPlacement, 70);
  EXPECT_EQ(segment->ChainOffsetsY(), (std::vector<int32_t>{0, 70}));
  // Under RightToLeft a hangs from b, and b comes loose from a.
  b->SetLayoutPosCursive(a, {450, 100}, {50, 30}, true, true);
  EXPECT_EQ(a->fCursiveParent, b);
  EXPECT_EQ(a->fYPlacement, -70);
  EXPECT_EQ(b->fCursiveParent, nullptr);
  EXPECT_EQ(b->fYPlacement, 0);
  // Attaching as a mark leaves the chain.
  b->SetLayoutPosMark(a, 10, 20);
  EXPECT_EQ(b->fCursiveParent, nullptr);
  EXPECT_EQ(b->fPlacementGlyphMarkPos, a);
  EXPECT_EQ(b->fXPlacementMrk, 10);
}

// Right to left the exit glyph gives up its entry anchor's share: it moves
// back by its exit anchor plus its offset, the entry glyph's advance ends at
// its entry anchor. A glyph hung from a new parent turns its old chain
// round, and the offsets are summed along the chains once.
TEST_F(GlyphRunTest, CursiveChainsTurnRoundAndSumOnce) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("abab", Layer());
  TScriptSegment* segment = run.Items(0);
  TGlyphPositioning* g[4] = {segment->Items(0), segment->Items(1), segment->Items(2), segment->Items(3)};
  g[0]->fXPlacementVal = 20;
  g[1]->SetLayoutPosCursive(g[0], {100, 40}, {400, 10}, false, false);
  EXPECT_EQ(g[0]->fXAdvance, -120);
  EXPECT_EQ(g[0]->fXPlacementVal, -100);
  EXPECT_EQ(g[1]->fXAdvance, 400 - 500);
  EXPECT_EQ(g[1]->fYPlacement, 30);
  g[2]->SetLayoutPosCursive(g[1], {0, 50}, {0, 0}, false, false);
  EXPECT_EQ(segment->ChainOffsetsY(), (std::vector<int32_t>{0, 30, 80, 0}));
  // g[2] now hangs from g[3]: g[1] and g[0] follow it, turned round.
  g[3]->SetLayoutPosCursive(g[2], {0, 0}, {0, 100}, false, true);
  EXPECT_EQ(g[2]->fCursiveParent, g[3]);
  EXPECT_EQ(g[1]->fCursiveParent, g[2]);
  EXPECT_EQ(g[0]->fCursiveParent, g[1]);
  EXPECT_EQ(segment->ChainOffsetsY(), (std::vector<int32_t>{100 - 50 - 30, 100 - 50, 100, 0}));
  // A loop (only a damaged run has one) ends the walk.
  g[3]->fCursiveParent = g[0];
  EXPECT_EQ(segment->ChainOffsetsY().size(), 4u);
}

TEST_F(GlyphRunTest, TraceTree) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("a~", Layer());  // ~ is missing
  run.AddChar('^', nullptr, Layer());
  run.AddMissingCharsToDebug();
  TOTLFDebugRoot& root = run.DebugRoot();
  ASSERT_GE(root.Count(), 2);
  EXPECT_EQ(root.Items(0)->DisplayName(), "Missing characters: /asciicircum/asciitilde");
  EXPECT_EQ(root.DisplayName(), "Glyph Run");

  TScriptSegment* segment = run.Items(0);
  TOTLFDebugData* trace = segment->DebugData();
  segment->Start();
  const int32_t first = trace->InternalIndex();
  EXPECT_GT(first, 0);
  EXPECT_EQ(trace->DisplayName().rfind("Cluster: ", 0), 0u);
  EXPECT_NE(trace->DisplayName().find(" - no OpenType layout features available."), std::string::npos);
  TOpenTypeFeatureEx feature(nullptr);
  trace->StoreFeature(feature);
  trace->StoreFeature(feature);  // the same pair: one node
  trace->StoreRuleMatch("x");    // no open rule
  trace->StoreLookupDone();
  TOpenTypeFeatureEx other(nullptr);
  ASSERT_EQ(trace->Count(), 1);
  const auto* featureNode = dynamic_cast<const TOTLFDebugFeature*>(trace->Items(0));
  ASSERT_NE(featureNode, nullptr);
  ASSERT_EQ(featureNode->Count(), 1);
  EXPECT_EQ(featureNode->Items(0)->DisplayName(), "Error: Failed to store substitution");
  EXPECT_EQ(featureNode->DisplayName(), "Feature");
  trace->StoreVariation(nullptr);
  trace->StoreFeature(other);  // a feature with nothing below it
  EXPECT_EQ(trace->Count(), 3);
  root.RemoveUnused();
  EXPECT_EQ(trace->Count(), 1);  // the empty variation and feature went

  // Break-point states follow the numbers.
  EXPECT_EQ(trace->BreakPointState(), TBreakPointState::bpsNone);
  run.SetBreakPoint(first);
  EXPECT_EQ(trace->BreakPointState(), TBreakPointState::bpsAtBreakPoint);
  EXPECT_EQ(featureNode->BreakPointState(), TBreakPointState::bpsIgnored);
  run.SetBreakPoint(first + 100);
  EXPECT_EQ(featureNode->BreakPointState(), TBreakPointState::bpsProcessed);
  EXPECT_FALSE(run.BreakPointReached());  // break points are off
  run.ClearAndInit(true);
  run.SetBreakPoint(0);
  EXPECT_TRUE(run.BreakPointReached());
  EXPECT_EQ(run.DebugRoot().Count(), 0);
}

TEST_F(GlyphRunTest, GrowthIsBounded) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("a", Layer());
  TScriptSegment* segment = run.Items(0);
  EXPECT_THROW(
      {
        for (int i = 0; i < 20000; ++i) segment->InsertSubGlyph(0, ByChar('b'), nullptr);
      },
      Exception);
  EXPECT_LE(segment->Count(), 16385);
}

// Two digits with ink widths 500 and 520 (left side bearings 40 and 60,
// advances 600 and 640) and a letter.
class TabularFiguresTest : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph(".notdef", -1, 500, 50, 0, 450, 700);
    Glyph("zero", '0', 600, 40, 0, 540, 700);
    Glyph("one", '1', 640, 60, 0, 580, 700);
    Glyph("a", 'a', 500, 50, 0, 450, 700);
  }
};

TEST_F(TabularFiguresTest, DigitsShareOneWidthOrKeepTheirOwn) {
  const struct {
    const char* Name;
    int32_t Setting;
    double UpemPerc;
    // fXAdvance and fXPlacementVal of "0", "1" and "a", each given an
    // advance adjustment of 7 first.
    const char* Adjustments;
  } cases[] = {
      // 1.05 x 1020 / 2 = 535.5: 536.
      {"tabular", 0, 0, "-57 -22 | -97 -52 | 7 0"},
      // 1.1 x 1.05 x 510 = 589.05: 589; the ink centred, halves truncated.
      {"tabular, ten per cent wider", 0, 0.1, "-4 4 | -44 -26 | 7 0"},
      {"proportional", 1, 0, "7 0 | 7 0 | 7 0"},
      {"no change", 2, 0, "0 0 | 0 0 | 7 0"},
  };
  for (const auto& c : cases) {
    TGlyphRun run(&fFont);
    run.SetTraced(true);
    run.AddString("01a", fFont.LayerInstance().Layer());
    ASSERT_EQ(run.Count(), 1);
    TScriptSegment& segment = *run.Items(0);
    for (int32_t i = 0; i < segment.Count(); ++i) segment.Items(i)->fXAdvance = 7;
    run.TabularFigures(c.Setting, c.UpemPerc);
    std::string out;
    for (int32_t i = 0; i < segment.Count(); ++i)
      out += (i ? " | " : "") + std::to_string(segment.Items(i)->fXAdvance) + " " +
             std::to_string(segment.Items(i)->fXPlacementVal);
    EXPECT_EQ(out, c.Adjustments) << c.Name;
  }
}

}  // namespace
}  // namespace vc
