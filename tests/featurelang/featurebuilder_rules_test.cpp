// The feature builder's rule-making helpers, called directly on a small font
// made in the test: rules from code-point sequences, single rules from two
// glyph lists, and the look-up of a rule by its input class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/builder/featurebuilder.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "support/test_font.h"

namespace vc {
namespace {

// name, code point (-1: none).
const std::pair<const char*, int32_t> kGlyphs[] = {
    {"f", 0x66}, {"i", 0x69}, {"l", 0x6C}, {"f_i", -1}, {"f_l", -1}, {"f_f_i", -1}, {"one", 0x31}, {"onehalf", 0xBD},
};

// Every test gets its own font, builder and lookup counter, so rules and classes made in one test
// cannot reach another. The helpers turn names into glyphs and rules back into text, which lets
// the tables below be written and compared as plain strings.
class FeatureBuilderRules : public ::testing::Test {
protected:
  // The position in kGlyphs is also the glyph index: "f" is glyph 0, "one" glyph 6. Names and
  // characters are set before the builder is made on the same font.
  void SetUp() override {
    TFontContainer& font = *fFont;
    for (int32_t k = 0; k < font.Count(); ++k) {
      font.Items(k)->SetName(kGlyphs[k].first);
      // Glyphs marked -1 get no character, so the tests can reach them by name but not through a
      // code point.
      if (kGlyphs[k].second >= 0) font.AddCharacter(kGlyphs[k].second, k);
    }
    fBuilder = std::make_unique<TOpenTypeFeatureBuilder>(font);
  }

  // Gives null for a name the font lacks. List and most tests pass the result on unchecked, so
  // names used in the tables must be in kGlyphs.
  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    return fFont->GlyphByName(aName, glyph) ? glyph : nullptr;
  }

  TGlyphContainerList List(const std::vector<std::string>& aNames) {
    TGlyphContainerList list;
    for (const std::string& name : aNames) list.Add(Glyph(name));
    return list;
  }

  // The counter gives each lookup its own name (test_0, test_1 and so on), since one test may ask
  // for many subtables. The result is a reference to a newly added subtable, so each call starts
  // without rules from earlier cases.
  TAbstractFeatureSetLookupSub& SubTable(TLookupKind aKind) {
    TAbstractFeatureSetLookup* lookup =
        fBuilder->CreateLookup(fBuilder->FeatureSet->LookupClassOfKind(aKind), "test_" + std::to_string(fLookups++));
    return *lookup->AddSubTable();
  }

  // IsSingleClass decides the brackets, not the glyph count, so a declared class stays
  // distinguishable from a glyph's own class. A class of f and l reads "[f l]".
  static std::string ClassText(const TGlyphClass& aClass) {
    std::string text;
    for (int32_t i = 0; i < aClass.Glyphs().Count(); ++i) text += (i ? " " : "") + aClass.Glyphs()[i]->Name();
    return aClass.IsSingleClass() ? text : "[" + text + "]";
  }

  // One "input input -> output" line per rule; single-glyph classes by
  // their glyph, others in brackets.
  static std::vector<std::string> Rules(TAbstractFeatureSetLookupSub& aSubTable) {
    std::vector<std::string> out;
    // The cast is to a reference, so a subtable that is not of the simple GSUB kind throws
    // std::bad_cast instead of passing as an empty rule list. Rows follow item order, so comparing
    // them checks the order of the rules too.
    for (TGSUBSimpleItem* item : dynamic_cast<TAbstractGSUBSimpleLookupSub&>(aSubTable).Items().Items()) {
      std::string text;
      for (TGlyphClass* cls : item->Input().Items()) text += ClassText(*cls) + " ";
      text += "->";
      for (TGlyphClass* cls : item->Output().Items()) text += " " + ClassText(*cls);
      out.push_back(text);
    }
    return out;
  }

  static std::vector<std::string> Names(const TGlyphContainerList& aList) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < aList.Count(); ++i) out.push_back(aList[i]->Name());
    return out;
  }

  // Sized from kGlyphs, which keeps the index in SetUp within that table.
  test::TTestFont fFont{static_cast<int>(std::size(kGlyphs))};
  // Declared after fFont and therefore destroyed before it, so the font outlives the builder made
  // on it.
  std::unique_ptr<TOpenTypeFeatureBuilder> fBuilder;
  int fLookups = 0;
};

TEST_F(FeatureBuilderRules, SequenceRuleFromCodePoints) {
  struct TCase {
    const char* What;
    std::vector<std::string> DoneBefore;
    bool AllowRepeats;
    const char* Output;  // "" for no glyph
    std::vector<int32_t> CodePoints;
    std::vector<std::string> Rules;
    std::vector<std::string> DoneAfter;
  };
  // Five and six code points mark the limit: five still make a rule, six make none. A refused
  // sequence leaves both the subtable and the done list as they were. With repeats allowed the
  // rule is added, yet f_i is not entered in the done list a second time.
  const TCase cases[] = {
      {"one code point: a single substitution", {}, false, "onehalf", {0x31}, {"one -> onehalf"}, {"onehalf"}},
      {"parts in order", {}, false, "f_i", {0x66, 0x69}, {"f i -> f_i"}, {"f_i"}},
      {"a repeated code point", {}, false, "f_f_i", {0x66, 0x66, 0x69}, {"f f i -> f_f_i"}, {"f_f_i"}},
      {"five code points", {}, false, "f_l", {0x66, 0x66, 0x66, 0x66, 0x6C}, {"f f f f l -> f_l"}, {"f_l"}},
      {"six code points", {}, false, "f_l", {0x66, 0x66, 0x66, 0x66, 0x66, 0x6C}, {}, {}},
      {"no code points", {}, false, "f_l", {}, {}, {}},
      {"no output glyph", {}, false, "", {0x66, 0x6C}, {}, {}},
      {"a code point without glyph", {}, false, "f_l", {0x66, 0x6D}, {}, {}},
      {"output already done", {"f_i"}, false, "f_i", {0x66, 0x69}, {}, {"f_i"}},
      {"output already done, repeats allowed", {"f_i"}, true, "f_i", {0x66, 0x69}, {"f i -> f_i"}, {"f_i"}},
      {"done list kept in order", {"f_l"}, false, "f_i", {0x66, 0x69}, {"f i -> f_i"}, {"f_l", "f_i"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TAbstractFeatureSetLookupSub& sub = SubTable(lkGSUBLigature);
    // A named list, because the call appends the output glyph to it and the result is compared
    // below.
    TGlyphContainerList done = List(c.DoneBefore);
    fBuilder->AddSequenceRule(sub, done, c.AllowRepeats, *c.Output ? Glyph(c.Output) : nullptr, c.CodePoints);
    EXPECT_EQ(Rules(sub), c.Rules);
    EXPECT_EQ(Names(done), c.DoneAfter);
  }
}

TEST_F(FeatureBuilderRules, SequenceRulesShareOneLookupAndTheGlyphClasses) {
  // Callers fill one subtable rule by rule; a glyph's single class is the
  // same object in every rule.
  TAbstractFeatureSetLookupSub& sub = SubTable(lkGSUBLigature);
  TGlyphContainerList done;
  fBuilder->AddSequenceRule(sub, done, false, Glyph("f_f_i"), {0x66, 0x66, 0x69});
  fBuilder->AddSequenceRule(sub, done, false, Glyph("f_i"), {0x66, 0x69});
  // The second call has put f_i into the done list, so this one adds nothing and the subtable
  // stays at two rules.
  fBuilder->AddSequenceRule(sub, done, false, Glyph("f_i"), {0x66, 0x69});
  EXPECT_EQ(Rules(sub), (std::vector<std::string>{"f f i -> f_f_i", "f i -> f_i"}));
  const auto& items = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(sub).Items().Items();
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(items.size(), 2u);
  // These compare pointers, not glyphs: first f against f within one rule, then f across the two
  // rules.
  EXPECT_EQ(items[0]->Input().Items()[0], items[0]->Input().Items()[1]);
  EXPECT_EQ(items[0]->Input().Items()[0], items[1]->Input().Items()[0]);
}

TEST_F(FeatureBuilderRules, SingleRulesPerIndex) {
  struct TCase {
    const char* What;
    std::vector<std::string> Source, Target;
    std::vector<std::string> Rules;
  };
  // Lists of unequal length give no rules at all, not the pairs they have in common: f, l onto f_i
  // does not yield "f -> f_i". Unlike the sequence rules, no done list is involved, so a repeated
  // source glyph keeps both rules.
  const TCase cases[] = {
      {"pairs in list order", {"l", "f"}, {"f_l", "f_i"}, {"l -> f_l", "f -> f_i"}},
      {"a source glyph twice gives a rule per index", {"f", "f"}, {"f_i", "f_l"}, {"f -> f_i", "f -> f_l"}},
      {"a glyph onto itself", {"i"}, {"i"}, {"i -> i"}},
      {"lists of different lengths", {"f", "l"}, {"f_i"}, {}},
      {"an empty target list", {"f"}, {}, {}},
      {"both empty", {}, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TAbstractFeatureSetLookupSub& sub = SubTable(lkGSUBSingle);
    fBuilder->AddSingleRules(sub, List(c.Source), List(c.Target));
    EXPECT_EQ(Rules(sub), c.Rules);
  }
}

TEST_F(FeatureBuilderRules, ItemFoundByItsInputClass) {
  TOpenTypeFeatureSet& set = *fBuilder->FeatureSet;
  TGlyphClassList& classes = set.GlyphClasses();
  // Makes a new class object on each call, so a query such as fl_copy can match only by its glyphs
  // and their order, not by identity.
  auto named = [&](const std::string& aName, const std::vector<std::string>& aGlyphs) {
    TGlyphClass* cls = fBuilder->CreateClass(aName);
    for (const std::string& glyph : aGlyphs) cls->Glyphs().Add(Glyph(glyph));
    return cls;
  };
  TGlyphClass* fl = named("fl", {"f", "l"});
  TGlyphClass* empty = named("empty", {});
  // Rules in this order: f -> f_i, f i -> f_f_i (two inputs), [f l] -> one,
  // f -> f_l (a second rule for f), [] -> i.
  TAbstractFeatureSetLookupSub& sub = SubTable(lkGSUBMultiple);
  auto& items = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(sub).Items();
  const std::vector<std::pair<std::vector<TGlyphClass*>, std::string>> rules = {
      {{classes.ForceByGlyph(Glyph("f"))}, "f_i"},
      {{classes.ForceByGlyph(Glyph("f")), classes.ForceByGlyph(Glyph("i"))}, "f_f_i"},
      {{fl}, "one"},
      {{classes.ForceByGlyph(Glyph("f"))}, "f_l"},
      {{empty}, "i"},
  };
  for (const auto& [input, output] : rules) {
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    for (TGlyphClass* cls : input) item->Input().Add(cls);
    item->Output().Add(classes.ForceByGlyph(Glyph(output)));
    // release() gives up the unique_ptr's hold, leaving the list with the only pointer to the
    // item.
    items.Add(item.release());
  }

  struct TCase {
    const char* What;
    TGlyphClass* Query;
    int Rule;  // index of the rule found, -1 for none
  };
  const TCase cases[] = {
      {"a glyph's single class: the first of its rules", classes.ForceByGlyph(Glyph("f")), 0},
      {"a named class with the same glyph", named("just_f", {"f"}), 0},
      {"a class input", named("fl_copy", {"f", "l"}), 2},
      {"the same glyphs in another order", named("lf", {"l", "f"}), -1},
      {"a glyph only inside a two-input rule", classes.ForceByGlyph(Glyph("i")), -1},
      {"two glyphs that are two inputs, not one class", named("fi", {"f", "i"}), -1},
      {"a glyph only in an output", classes.ForceByGlyph(Glyph("one")), -1},
      {"an empty class matches an empty input class", named("none", {}), 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TGSUBSimpleItem* found = fBuilder->FindItemByInput(sub, *c.Query);
    // Compares the item itself, because rules 0 and 3 share the input f and only identity tells
    // which one was found.
    EXPECT_EQ(found, c.Rule < 0 ? nullptr : items.Items()[static_cast<size_t>(c.Rule)]);
  }

  // Rules added after a search are found by the next one; a removed rule
  // takes its entry with it, and the next rule with that input answers.
  auto add = [&](const char* aInput, const char* aOutput) {
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(classes.ForceByGlyph(Glyph(aInput)));
    item->Output().Add(classes.ForceByGlyph(Glyph(aOutput)));
    items.Add(item.release());
    // The local pointer is null after release(), so the item is read back from the end of the
    // list, where Add has put it.
    return items.Items().back();
  };
  TGSUBSimpleItem* forL = add("l", "f_l");
  EXPECT_EQ(fBuilder->FindItemByInput(sub, *classes.ForceByGlyph(Glyph("l"))), forL);
  items.Delete(0);
  // Deleting rule 0 moves the others down by one, so f -> f_l, formerly at 3, is now at 2.
  EXPECT_EQ(fBuilder->FindItemByInput(sub, *classes.ForceByGlyph(Glyph("f"))), items.Items()[2]);
  // This removes the last rule with the single input f, so the search below can only be answered
  // by the rule added next.
  items.Delete(2);
  TGSUBSimpleItem* forF = add("f", "one");
  EXPECT_EQ(fBuilder->FindItemByInput(sub, *classes.ForceByGlyph(Glyph("f"))), forF);

  // A subtable of another kind holds no simple rules.
  TAbstractFeatureSetLookupSub& context = SubTable(lkGSUBChainedContext);
  // The search answers null here and does not throw, unlike the reference cast in Rules.
  EXPECT_EQ(fBuilder->FindItemByInput(context, *fl), nullptr);
  // A subtable of the simple kind without any items gives null as well.
  TAbstractFeatureSetLookupSub& emptySub = SubTable(lkGSUBSingle);
  EXPECT_EQ(fBuilder->FindItemByInput(emptySub, *fl), nullptr);
}

}  // namespace
}  // namespace vc
