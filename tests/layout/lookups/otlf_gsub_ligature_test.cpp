#include "layout/lookups/otlf_gsub_ligature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/lookups/lookup_writer_fixture.h"

namespace vc {
namespace {

using LigatureTest = testing::LookupWriterTest;

constexpr int f = 1, i = 2, j = 3;

// "g1 g2 > g4" for a rule (first glyph of each class).
std::string RuleText(const TGSUBSimpleItem& aItem) {
  std::string text;
  for (const TGlyphClass* cls : aItem.Input().Items()) text += cls->Glyphs()[0]->Name() + " ";
  text += ">";
  for (const TGlyphClass* cls : aItem.Output().Items()) text += " " + cls->Glyphs()[0]->Name();
  return text;
}

class LigatureRules : public LigatureTest {
protected:
  TGSUBLigatureLookupSub& NewSub() {
    fLookup = std::make_unique<TGSUBLigatureLookup>(&Set());
    return static_cast<TGSUBLigatureLookupSub&>(*fLookup->AddSubTable());
  }
  void AddRule(TGSUBLigatureLookupSub& aSub, const std::vector<TGlyphClass*>& aInput, TGlyphClass* aOutput) {
    auto* item = new TGSUBSimpleItem(&Set());
    for (TGlyphClass* cls : aInput) item->Input().Add(cls);
    item->Output().Add(aOutput);
    aSub.Items().Add(item);
  }
  void TearDown() override {
    fLookup.reset();
    LigatureTest::TearDown();
  }
  std::unique_ptr<TGSUBLigatureLookup> fLookup;
};

TEST_F(LigatureRules, LongerLigaturesComeFirstInTheirSet) {
  constexpr int ffi = 3, fi = 4, ff = 5, fl = 6, l = 7;
  TGSUBLigatureLookupSub& sub = NewSub();
  AddRule(sub, {Glyph(f), Glyph(i)}, Glyph(fi));
  AddRule(sub, {Glyph(f), Glyph(f)}, Glyph(ff));
  AddRule(sub, {Glyph(l)}, Glyph(l));
  AddRule(sub, {Glyph(f), Glyph(f), Glyph(i)}, Glyph(ffi));
  AddRule(sub, {Glyph(f), Glyph(l)}, Glyph(fl));
  AddRule(sub, {Glyph(f), Glyph(i)}, Glyph(ff));  // a repeat: the first f i stays
  EXPECT_EQ(sub.GetMaxContext(), 3);
  fLookup->PrepareForFontSave();
  EXPECT_EQ(Decode("liga", {Write(sub)}), (std::vector<std::string>{"set 1 3=1+2 5=1 4=2 6=7", "set 7 7="}));
}

TEST_F(LigatureRules, ClassRulesBreakIntoGlyphRules) {
  struct Case {
    std::vector<int> Output;
    std::vector<std::string> Broken;  // before sorting
    std::string Set;
  };
  const std::vector<Case> cases = {
      {{4, 5}, {"g1 g3 > g5", "g1 g2 > g4"}, "set 1 4=2 5=3"},  // one output per combination
      {{6}, {"g1 g3 > g6", "g1 g2 > g6"}, "set 1 6=2 6=3"},
      {{7, 8, 9}, {"g1 g3 > g7", "g1 g2 > g7"}, "set 1 7=2 7=3"},  // counts differ: the first output
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Set);
    TGSUBLigatureLookupSub& sub = NewSub();
    AddRule(sub, {Glyph(f), Class("ij" + std::to_string(n), {i, j})}, Class("out" + std::to_string(n), c.Output));
    ++n;
    EXPECT_EQ(sub.GetFullItemCount(), 2);
    sub.BreakItem(0);
    std::vector<std::string> rules;
    for (const TGSUBSimpleItem* item : sub.Items()) rules.push_back(RuleText(*item));
    EXPECT_EQ(rules, c.Broken);
    sub.PrepareForFontSave();
    EXPECT_EQ(Decode("liga", {Write(sub)}), std::vector<std::string>{c.Set});
  }
  // An empty output class cannot be broken; the rule stays.
  TGSUBLigatureLookupSub& sub = NewSub();
  AddRule(sub, {Glyph(f), Class("ijx", {i, j})}, Class("none", {}));
  EXPECT_THROW(sub.BreakItem(0), EListError);
  EXPECT_EQ(sub.Items().Count(), 1);
}

TEST_F(LigatureRules, MarkGlyphFlagsReachesLigaturesAndComputesTheirTypes) {
  constexpr int fi = 4, fm = 5, mx = 6, fii = 7, m = 8, k = 9, ki = 10;
  // f, i and the mark m are mapped; k is not.
  fFont->BeginUpdate();
  fFont->AddCharacter(0x66, f);
  fFont->AddCharacter(0x69, i);
  fFont->AddCharacter(0x301, m);
  fFont->EndUpdate(false);
  for (const int id : {f, i, k}) fFont->Items(id)->SetOTTypeCalc(TGlyphOpenTypeType::gotBase);
  fFont->Items(m)->SetOTTypeCalc(TGlyphOpenTypeType::gotMark);
  TGSUBLigatureLookupSub& sub = NewSub();
  AddRule(sub, {Glyph(fi), Glyph(i)}, Glyph(fii));  // reached once fi is
  AddRule(sub, {Glyph(f), Glyph(i)}, Glyph(fi));
  AddRule(sub, {Glyph(f), Glyph(m)}, Glyph(fm));  // a mark is no component
  AddRule(sub, {Glyph(m), Glyph(i)}, Glyph(mx));
  AddRule(sub, {Glyph(k), Glyph(i)}, Glyph(ki));  // k is not used
  const auto flagged = [&](int aId) { return fFont->Items(aId)->Flags().Contains(TGlyphContainerFlag::gfOTLFGSUB); };
  EXPECT_EQ(sub.MarkGlyphFlags(), 3);  // fi, fm, mx
  EXPECT_FALSE(flagged(fii));
  // fii's first component fi was untyped when its rule came: no type yet.
  EXPECT_EQ(fFont->Items(fii)->OTTypeCalc(), TGlyphOpenTypeType::gotUnassigned);
  EXPECT_EQ(sub.MarkGlyphFlags(), 1);  // fii, through fi
  EXPECT_EQ(sub.MarkGlyphFlags(), 0);
  EXPECT_TRUE(flagged(fi) && flagged(fm) && flagged(mx) && flagged(fii));
  EXPECT_FALSE(flagged(ki));
  struct Type {
    int Glyph;
    TGlyphOpenTypeType Calc;
    int32_t Count;
  };
  for (const Type& t : std::vector<Type>{{fi, TGlyphOpenTypeType::gotLigature, 2},
                                         {fii, TGlyphOpenTypeType::gotLigature, 2},  // fi and i
                                         {fm, TGlyphOpenTypeType::gotBase, 0},
                                         {mx, TGlyphOpenTypeType::gotMark, 0},
                                         {ki, TGlyphOpenTypeType::gotLigature, 2}}) {  // typed though not used
    SCOPED_TRACE(t.Glyph);
    EXPECT_EQ(fFont->Items(t.Glyph)->OTTypeCalc(), t.Calc);
    EXPECT_EQ(fFont->Items(t.Glyph)->LigaCompCountCalc(), t.Count);
  }
  // A rule with input and no output.
  auto* bare = new TGSUBSimpleItem(&Set());
  bare->Input().Add(Glyph(f));
  sub.Items().Add(bare);
  EXPECT_THROW(sub.MarkGlyphFlags(), EListError);
}

// The computed type of a ligature comes from its components' types in use:
// the chosen type where one is set, the computed one for automatic glyphs.
// The ligature's own chosen type is left alone.
TEST_F(LigatureRules, LigatureTypesFromTheComponentsTypesInUse) {
  using T = TGlyphOpenTypeType;
  constexpr int auto_base = 1, chosen_base = 2, chosen_lig = 3, chosen_mark = 4, component = 5, none = 6, out = 7;
  struct Case {
    const char* Name;
    std::vector<int> Input;
    T OutType;  // the ligature's chosen type
    int32_t CountBefore;  // its computed count before
    T Calc;
    int32_t Count;
    T Used;
  };
  const std::vector<Case> cases = {
      {"two bases", {auto_base, chosen_base}, T::gotAuto, 0, T::gotLigature, 2, T::gotLigature},
      {"three components", {chosen_base, chosen_lig, auto_base}, T::gotAuto, 0, T::gotLigature, 3, T::gotLigature},
      {"a ligature first", {chosen_lig, chosen_base}, T::gotAuto, 0, T::gotLigature, 2, T::gotLigature},
      {"a ligature alone", {chosen_lig}, T::gotAuto, 0, T::gotLigature, 1, T::gotLigature},
      {"a base alone", {chosen_base}, T::gotAuto, 0, T::gotBase, 0, T::gotBase},
      {"marks and components do not count", {chosen_base, chosen_mark, component}, T::gotAuto, 0, T::gotBase, 0,
       T::gotBase},
      {"a mark first", {chosen_mark, chosen_base}, T::gotAuto, 0, T::gotMark, 0, T::gotMark},
      {"an unassigned first", {none, chosen_base}, T::gotAuto, 0, T::gotUnassigned, 0, T::gotUnassigned},
      {"a component first", {component, chosen_base}, T::gotAuto, 0, T::gotUnassigned, 0, T::gotUnassigned},
      // The count only grows.
      {"a larger count stays", {auto_base, chosen_base}, T::gotAuto, 5, T::gotLigature, 5, T::gotLigature},
      // A ligature the font leaves without a class keeps none in use.
      {"chosen unassigned", {auto_base, chosen_base}, T::gotUnassigned, 0, T::gotLigature, 2, T::gotUnassigned},
      {"chosen base", {auto_base, chosen_base}, T::gotBase, 0, T::gotLigature, 2, T::gotBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fLookup.reset();  // it belongs to the font MakeFont replaces
    MakeFont(8);
    fFont->Items(auto_base)->SetOTTypeCalc(T::gotBase);
    const std::pair<int, T> chosen[] = {{chosen_base, T::gotBase},   {chosen_lig, T::gotLigature},
                                        {chosen_mark, T::gotMark},   {component, T::gziZavionent},
                                        {none, T::gotUnassigned},    {out, c.OutType}};
    for (const auto& [id, type] : chosen) fFont->Items(id)->SetOTType(type);
    // A computed type the chosen one hides does not count.
    for (const int id : {chosen_mark, component, none}) fFont->Items(id)->SetOTTypeCalc(T::gotBase);
    fFont->Items(out)->SetLigaCompCountCalc(c.CountBefore);
    TGSUBLigatureLookupSub& sub = NewSub();
    std::vector<TGlyphClass*> input;
    for (const int id : c.Input) input.push_back(Glyph(id));
    AddRule(sub, input, Glyph(out));
    sub.MarkGlyphFlags();
    const TGlyphContainer& ligature = *fFont->Items(out);
    EXPECT_EQ(ligature.OTTypeCalc(), c.Calc);
    EXPECT_EQ(ligature.LigaCompCountCalc(), c.Count);
    EXPECT_EQ(ligature.OTType(), c.OutType);
    EXPECT_EQ(ligature.OTTypeUsed(), c.Used);
  }
}

TEST_F(LigatureRules, ReadingKeepsOnlyWholeLigatures) {
  struct Case {
    const char* Name;
    std::vector<uint32_t> Words;
    std::vector<std::string> Rules;
  };
  const std::vector<Case> cases = {
      // One set for g1: g1 g1 g2 -> g3, a ligature glyph outside the font,
      // a ligature without components and one of one component.
      {"set", {1, 8, 1, 14, 1, 1, 1, 4, 10, 18, 24, 28, 3, 3, 1, 2, 99, 2, 2, 4, 0, 5, 1}, {"g1 g1 g2 > g3", "g1 > g5"}},
      {"format 2", {2, 0, 0}, {"error: ReadSubTableLigature: Only SubstFormat 1 is supported!"}},
      {"set count", {1, 10, 2, 16, 16, 1, 1, 1}, {"error: Expecting coverage table to be the same size as number of Ligature Sets"}},
      {"set outside", {1, 8, 1, 200, 1, 1, 1}, {"error: Offset lies outside the table"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGSUBLigatureLookupSub& sub = NewSub();
    TOpenTypeFeatureFontStream stream;
    for (const uint32_t w : c.Words) WriteUInt16BE(stream, w);
    stream.SetPosition(0);
    std::vector<std::string> rules;
    try {
      sub.LoadFromFontStream(stream);
      for (const TGSUBSimpleItem* item : sub.Items()) rules.push_back(RuleText(*item));
    } catch (const Exception& e) {
      EXPECT_EQ(sub.Items().Count(), 0);
      rules.push_back(std::string("error: ") + e.what());
    }
    EXPECT_EQ(rules, c.Rules);
  }
}

}  // namespace
}  // namespace vc
