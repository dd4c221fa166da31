/*
 * Tests the shared base of the simple glyph substitution lookups through minimal concrete
 * subclasses. Rules are written as text such as "f | i > f_i", turned into items over a
 * twelve-glyph font, passed through one operation and rendered back to text for comparison. The
 * operations covered are classifying, flattening, breaking, sorting, deleting with undo,
 * splitting, range checks, streaming and storing through the table optimizer. Glyph ids follow the
 * order in which SetUp adds the names, and the byte-level checks depend on that order.
 */
#include "layout/lookups/otlf_gsub_simple.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"

namespace vc {
namespace {

using It = TGSUBSimpleItemType;

// Adds only a factory, so the tests run the abstract base's own behaviour.
class TTestSimpleSub : public TAbstractGSUBSimpleLookupSub {
public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TTestSimpleSub>(aSet, aParent);
  }
};

// The kind is a template parameter because AddLookup takes a plain function pointer: each
// instantiation has its own New, which fixes the kind without an extra argument.
template <TLookupKind Kind>
class TTestSimpleLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return Kind; }
  // Subtables made by AddSubTable come from this factory, which is what makes the downcast in
  // Subtable() valid.
  TLookupSubClass GetSubTableClass() const override { return &TTestSimpleSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TTestSimpleLookup>(aSet);
  }
};

// A font of the glyphs .notdef a b c f i j x y z f_i f_j (ids 0 to 11) and
// lookups of test kinds holding simple subtables.
class GSUBSimpleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The switch is static and so outlives the test; TearDown turns it back on once the font is
    // gone.
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    // The order gives the ids: a=1, b=2, c=3, f=4, i=5, j=6, x=7, y=8, z=9, f_i=10, f_j=11.
    for (const char* name : {".notdef", "a", "b", "c", "f", "i", "j", "x", "y", "z", "f_i", "f_j"})
      fFont->AddGlyph()->SetName(name);
    fFont->EndUpdate(false);
  }
  // A test may end with an update still open, as the deletion test does, so open updates are
  // closed before the font is destroyed.
  void TearDown() override {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }

  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  TGlyphContainer* G(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    fFont->GlyphByName(aName, glyph);
    return glyph;
  }
  // "a" is the one-glyph class of a; "a b c" a named class of the glyphs.
  TGlyphClass* C(const std::string& aGlyphs) {
    std::vector<std::string> names;
    std::string name;
    // The added space ends the last name, so it is stored by the same branch as the others.
    for (const char ch : aGlyphs + " ") {
      if (ch != ' ') {
        name += ch;
      } else if (!name.empty()) {
        names.push_back(name);
        name.clear();
      }
    }
    // Asking again for the same single glyph must lead to a class with the same id: the golden
    // bytes test looks up the ids of a and x this way after its rule was built.
    if (names.size() == 1) return Set().GlyphClasses().ForceByGlyph(G(names[0]));
    auto* cls = new TGlyphClass(&Set(), TGlyphClassSource::gcsFont);
    // The list count at this moment numbers the class. Each call with several glyphs makes a new
    // class, even for glyphs used before.
    cls->SetName("cls" + std::to_string(Set().GlyphClasses().Count()));
    for (const std::string& n : names) cls->Glyphs().Add(G(n));
    Set().GlyphClasses().Add(cls);
    return cls;
  }
  // A rule from "in1 | in2 > out1 | out2", classes separated by "|".
  TGSUBSimpleItem* Rule(const std::string& aText) {
    // The caller takes the item over: it either goes into an owning list or is held in a
    // unique_ptr.
    auto* item = new TGSUBSimpleItem(&Set());
    // The text must contain '>'; both sides are cut around it.
    const size_t arrow = aText.find('>');
    const auto fill = [&](const std::string& aSide, TGlyphClassReferenceList& aList) {
      size_t start = 0;
      // With <= an empty side still runs once and ends at the missing bar. For " x | y" the first
      // part is " x ", start moves past the bar, and " y" is the last part.
      while (start <= aSide.size()) {
        const size_t bar = aSide.find('|', start);
        const std::string part = aSide.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Blank parts add no class, so "a >" has no output at all and not an empty output class.
        if (part.find_first_not_of(' ') != std::string::npos) aList.Add(C(part));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    };
    fill(aText.substr(0, arrow), item->Input());
    fill(aText.substr(arrow + 1), item->Output());
    return item;
  }
  static std::string Side(const TGlyphClassReferenceList& aList) {
    std::string text;
    for (const TGlyphClass* cls : aList.Items()) {
      if (!text.empty()) text += " | ";
      std::string glyphs;
      for (const TGlyphContainer* glyph : cls->Glyphs().Items()) glyphs += (glyphs.empty() ? "" : " ") + glyph->Name();
      text += glyphs;
    }
    return text;
  }
  static std::vector<std::string> Rules(const TGSUBSimpleList& aList) {
    std::vector<std::string> rules;
    // A side without classes renders as nothing, so a rule with no input reads " > x", with a
    // leading space.
    for (const TGSUBSimpleItem* item : aList.Items()) rules.push_back(Side(item->Input()) + " > " + Side(item->Output()));
    return rules;
  }
  template <TLookupKind Kind = lkGSUBSingle>
  TTestSimpleSub* Subtable() {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(&TTestSimpleLookup<Kind>::New);
    // The count already includes the new lookup, so the first one of a test is "L1", the name the
    // range check messages expect.
    lookup->SetName("L" + std::to_string(Set().Lookups().Count()));
    return static_cast<TTestSimpleSub*>(lookup->AddSubTable());
  }

  std::unique_ptr<TFontContainer> fFont;
};

// ---- kinds ------------------------------------------------------------------------------

TEST_F(GSUBSimpleTest, ItemTypes) {
  struct Case {
    const char* Rule;
    bool Alternate;
    It Type;
  };
  // The numbers of classes decide, not the glyphs inside them. One input with one output is
  // single, one input with none or several outputs is multiple, one output with any other number
  // of inputs is a ligature, and the rest is invalid. The alternate flag overrides this for "a >
  // x".
  const std::vector<Case> cases = {
      {"a > x", false, It::sitSingle},       {"a > x | y", false, It::sitMultiple}, {"a >", false, It::sitMultiple},
      {"a > x", true, It::sitAlternate},     {"f | i > f_i", false, It::sitLigature}, {"> x", false, It::sitLigature},
      {"f | i > x | y", false, It::sitInvalid}, {">", false, It::sitInvalid},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TGSUBSimpleItem> item(Rule(c.Rule));
    if (c.Alternate) item->SetFlags({TGSUBSimpleItemFlag::sifMarkedAsAlternate});
    EXPECT_EQ(item->ItemType(), c.Type) << c.Rule;
  }
}

TEST(GSUBSimpleKinds, CombineKindsTable) {
  const It order[] = {It::sitSingle, It::sitMultiple, It::sitAlternate, It::sitLigature, It::sitInvalid};
  const It S = It::sitSingle, M = It::sitMultiple, A = It::sitAlternate, L = It::sitLigature, I = It::sitInvalid;
  // Rows and columns follow order[], and the table is symmetric. Single gives way to multiple or
  // ligature, alternate combines only with itself, multiple and ligature exclude each other, and
  // invalid absorbs everything.
  const It table[5][5] = {{S, M, I, L, I}, {M, M, I, I, I}, {I, I, A, I, I}, {L, I, I, L, I}, {I, I, I, I, I}};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      EXPECT_EQ(CombineGSUBItemKinds(order[row], order[col]), table[row][col]) << row << "," << col;
}

TEST_F(GSUBSimpleTest, ListKindsAndLookupTable) {
  TGSUBSimpleList list(&Set(), true);
  // An empty list has no kind of its own and reports invalid, not single.
  EXPECT_EQ(list.ItemType(), It::sitInvalid);
  list.Add(Rule("a > x"));
  list.Add(Rule("f | i > f_i"));
  EXPECT_EQ(list.ItemType(), It::sitLigature);
  TGSUBSimpleItem* alternate = Rule("b > y | z");
  alternate->SetFlags({TGSUBSimpleItemFlag::sifMarkedAsAlternate});
  list.Add(alternate);
  // Ligature was the kind so far, and no combination of it with the flagged rule is allowed, so
  // one such rule spoils the whole list.
  EXPECT_EQ(list.ItemType(), It::sitInvalid);
  TTestSimpleSub* sub = Subtable();
  EXPECT_TRUE(sub->Parent()->IsGSUB());
  EXPECT_FALSE(sub->Parent()->IsGPOS());
  EXPECT_TRUE(sub->Empty());
  // Simple subtables give no context input count; asking for it raises.
  EXPECT_THROW(sub->GetContextInputCount(), Exception);
}

// ---- flattening, sorting, breaking -----------------------------------------------------------

TEST_F(GSUBSimpleTest, FlatteningRules) {
  struct Case {
    const char* Rule;
    std::vector<std::string> Flat;
  };
  // Equal glyph counts pair by position. When they differ, the first output glyph serves every
  // input, so "a b > x y z" gives x twice. In a ligature rule the one class with several glyphs is
  // stepped through while f stays fixed. Rules outside these shapes give an empty list, which here
  // means that nothing was flattened and not that the rule is empty.
  const std::vector<Case> cases = {
      {"a b c > x y z", {"a > x", "b > y", "c > z"}},
      {"a b > x", {"a > x", "b > x"}},
      {"f | i j > f_i f_j", {"f | i > f_i", "f | j > f_j"}},
      {"a b > x y z", {"a > x", "b > x"}},
      {"a b > x y | y z", {}},  // two several-glyph outputs
      {"f | i > f_i", {}},      // one-glyph classes only
  };
  for (const Case& c : cases) {
    std::unique_ptr<TGSUBSimpleItem> item(Rule(c.Rule));
    TGSUBSimpleList flat(&Set(), true);
    flat.BuildFlattened(*item);
    EXPECT_EQ(Rules(flat), c.Flat) << c.Rule;
  }
}

TEST_F(GSUBSimpleTest, SortingKeepsTheFirstOfDuplicates) {
  TTestSimpleSub* sub = Subtable<lkGSUBLigature>();
  // Both "a > y" and "f | i > x" repeat an input sequence that came earlier and are dropped. "f |
  // f | i" shares only its first glyph with "f | i", so both stay, the longer one first; otherwise
  // the shorter would match before it.
  for (const char* rule : {"f | i > f_i", "b > y", "a > x", "f | f | i > f_j", "a > y", "f | i > x"})
    sub->Items().Add(Rule(rule));
  sub->PrepareForFontSave();
  EXPECT_EQ(Rules(sub->Items()), (std::vector<std::string>{"a > x", "b > y", "f | f | i > f_j", "f | i > f_i"}));
  TGSUBSimpleList empty(&Set(), true);
  empty.Add(Rule("> x"));
  empty.Add(Rule("a > x"));
  // A rule without input has no first glyph to sort by. The call raises and leaves the order as it
  // was.
  EXPECT_THROW(empty.SortByGlyphIndex(), EListError);
  EXPECT_EQ(Rules(empty), (std::vector<std::string>{" > x", "a > x"}));
}

// Lists of one-input rules: by first glyph, then ItemIndex, then place;
// of one glyph the first rule not marked already stays.
TEST_F(GSUBSimpleTest, SortingOneInputRules) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, int32_t>> Rules;  // rule, ItemIndex
    std::vector<std::string> Sorted;
  };
  // In the third case a > y has index 2 and goes ahead of a > x with index 5, although it was
  // added later. In the last, the -1 sorts first but was stamped beforehand, so a > y is the first
  // unmarked rule and stays.
  const std::vector<Case> cases = {
      {"in order", {{"a > x", 0}, {"a > y", 0}, {"b > y", 0}}, {"a > x", "b > y"}},
      {"out of order", {{"b > y", 0}, {"a > x", 0}, {"c > z", 0}, {"a > y", 0}}, {"a > x", "b > y", "c > z"}},
      {"the lower ItemIndex first", {{"a > x", 5}, {"a > y", 2}, {"b > y", 0}}, {"a > y", "b > y"}},
      {"marked before", {{"a > x", -1}, {"a > y", 0}, {"b > z", 1}}, {"a > y", "b > z"}},
  };
  for (const Case& c : cases) {
    TGSUBSimpleList list(&Set(), true);
    for (const auto& [rule, index] : c.Rules) {
      list.Add(Rule(rule));
      // Sets the index of the rule just added. The save preparation must sort by these values and
      // not renumber by place, or the third case would keep a > x.
      list.Get(list.Count() - 1)->SetItemIndex(index);
    }
    list.PrepareForFontSave();
    EXPECT_EQ(Rules(list), c.Sorted) << c.Name;
  }
}

TEST_F(GSUBSimpleTest, BreakingKeepsEverySubstitution) {
  struct Case {
    TLookupKind Kind;
    const char* Rule;
    std::vector<std::string> Broken;
  };
  // The pieces stand in reverse glyph order. Alternate rules end with one output class per
  // alternate glyph. In the last case the first output class has as many glyphs as the input and
  // pairs by position, giving y for b and x for a, while the class of three is spread out whole
  // for both.
  const std::vector<Case> cases = {
      {lkGSUBSingle, "a b > x y", {"b > y", "a > x"}},
      {lkGSUBSingle, "a b c > x y", {"c > x", "b > x", "a > x"}},
      {lkGSUBSingle, "a b c > x y z", {"c > z", "b > y", "a > x"}},
      {lkGSUBAlternate, "a > x y z", {"a > x | y | z"}},
      {lkGSUBAlternate, "a b > x y | x y z", {"b > y | x | y | z", "a > x | x | y | z"}},
  };
  for (const Case& c : cases) {
    // The kind is a run-time value in the table but a template argument of Subtable, hence the
    // choice between two instantiations.
    TTestSimpleSub* sub = c.Kind == lkGSUBSingle ? static_cast<TTestSimpleSub*>(Subtable<lkGSUBSingle>())
                                                 : static_cast<TTestSimpleSub*>(Subtable<lkGSUBAlternate>());
    sub->Items().Add(Rule("f > x"));
    sub->Items().Add(Rule(c.Rule));
    // The rule at index 0 is there to show that the pieces take the place of the broken rule and
    // leave its neighbour alone.
    sub->BreakItem(1);
    std::vector<std::string> expected{"f > x"};
    expected.insert(expected.end(), c.Broken.begin(), c.Broken.end());
    EXPECT_EQ(Rules(sub->Items()), expected) << c.Rule;
  }
  // Through the referenced classes, as a save prepares: the alternate rule
  // keeps all three alternates.
  TTestSimpleSub* alternates = Subtable<lkGSUBAlternate>();
  TGSUBSimpleItem* rule = Rule("a > x y z");
  rule->SetFlags({TGSUBSimpleItemFlag::sifMarkedAsAlternate});
  alternates->Items().Add(rule);
  alternates->PrepareForFontSave();
  ASSERT_EQ(Rules(alternates->Items()), (std::vector<std::string>{"a > x | y | z"}));
  // The pieces must keep the alternate flag; with one input and three outputs the rule would
  // otherwise count as multiple.
  EXPECT_EQ(alternates->Items()[0]->ItemType(), It::sitAlternate);
  TMemoryStream out;
  TTableOptimizer optimizer(&out, 0);
  WriteUInt16BE(out, optimizer.OptStoreAlternateSet(out, 0, TOffsetFormat::ofuint16, *alternates->Items()[0]));
  optimizer.ProcessAll(out, 0);
  // The offset 2, then the alternate set: a count of 3 and the ids 7, 8, 9 of x, y and z.
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0, 2, 0, 3, 0, 7, 0, 8, 0, 9}));
}

// ---- glyph deletion ------------------------------------------------------------------------

TEST_F(GSUBSimpleTest, DeletionIsUndoneRuleForRule) {
  TTestSimpleSub* sub = Subtable();
  for (const char* rule : {"a > x", "a b c > x y z", "b > y", "f | i j > f_i f_j", "c > z"}) sub->Items().Add(Rule(rule));
  const std::vector<std::string> before = Rules(sub->Items());
  // Pointers to rules that the deletion touches must not be used afterwards. items[0] holds
  // neither b nor j, so it can serve again at the end.
  const std::vector<TGSUBSimpleItem*> items = sub->Items().Items().ToVector();
  std::vector<std::vector<TGlyphClass*>> classes;  // each rule's input and output classes
  for (const TGSUBSimpleItem* item : items) {
    classes.push_back(item->Input().Items().ToVector());
    // The null separates inputs from outputs, so a class that changed sides would show up in the
    // comparison.
    classes.back().push_back(nullptr);
    classes.back().insert(classes.back().end(), item->Output().Items().begin(), item->Output().Items().end());
  }
  // Streamed rules name their classes by id, so the ids have to be in place before the undo record
  // is written.
  Set().RebuildIds();

  fFont->BeginUpdate();
  G("b")->MarkForDeletion();
  G("j")->MarkForDeletion();
  // Turns the glyph marks into class flags; the undo record and the deletion below build on them.
  Set().GlyphClasses().CalculateClassDeletionFlags();
  TMemoryStream undo;
  sub->SaveToUndoStream(undo);
  EXPECT_TRUE(items[1]->Flags().Contains(TGSUBSimpleItemFlag::sifMarkedForDeletion));
  EXPECT_FALSE(items[0]->Flags().Contains(TGSUBSimpleItemFlag::sifMarkedForDeletion));
  sub->DeleteMarkedGlyphs();
  // Rule 1 loses its middle pair and becomes two rules, a > x and c > z. Rule 2 vanishes with b,
  // rule 3 keeps only the ligature with i, and rules 0 and 4 are untouched.
  EXPECT_EQ(Rules(sub->Items()), (std::vector<std::string>{"a > x", "a > x", "c > z", "f | i > f_i", "c > z"}));

  undo.SetPosition(0);
  // Three rules are affected: 1, 2 and 3. The first record starts with index 1 and then 2, the
  // number of rules that take its place, which the undo has to remove before it puts the original
  // back.
  EXPECT_EQ(ReadInteger(undo), 3);
  EXPECT_EQ(ReadInteger(undo), 1);
  EXPECT_EQ(ReadInteger(undo), 2);
  undo.SetPosition(0);
  sub->LoadFromUndoStream(undo);
  EXPECT_EQ(Rules(sub->Items()), before);
  for (size_t i = 0; i < classes.size(); ++i) {
    const TGSUBSimpleItem* item = sub->Items()[static_cast<int32_t>(i)];
    std::vector<TGlyphClass*> now = item->Input().Items().ToVector();
    now.push_back(nullptr);
    now.insert(now.end(), item->Output().Items().begin(), item->Output().Items().end());
    // Compares pointers, not contents: the undo has to find the existing classes again and not
    // build equal ones.
    EXPECT_EQ(now, classes[i]) << "the same class objects, rule " << i;
  }
  // A record that points past the list raises.
  TMemoryStream bad;
  WriteInteger(bad, 1);
  WriteInteger(bad, 99);
  WriteInteger(bad, 0);
  // A complete rule follows the index 99, so it is the index that raises and not a stream that
  // ends too early.
  items[0]->SaveToProjectStreamVL14(bad);
  bad.SetPosition(0);
  EXPECT_THROW(sub->LoadFromUndoStream(bad), EReadException);
}

// ---- splitting and limits ------------------------------------------------------------------------

TEST_F(GSUBSimpleTest, SplittingAtTheSizeLimit) {
  for (const bool over : {false, true}) {
    // A new lookup each round, so the subtable counts below start from one.
    TTestSimpleSub* sub = Subtable<lkGSUBMultiple>();
    // 8124 rules of 8 bytes make 64,992; a last rule of 8 makes 65,000, of
    // 10 makes 65,002.
    for (int i = 0; i < 8124; ++i) sub->Items().Add(Rule("a > x"));
    sub->Items().Add(Rule(over ? "b > x | y" : "b > x"));
    // The result is the index of the first rule that has to move, or -1 when everything fits.
    // 65,000 bytes still fit and 65,002 do not.
    EXPECT_EQ(sub->GetSplitIndex(), over ? 8124 : -1);
    // Called in both rounds: with nothing to split it must leave the single subtable as it is.
    sub->SplitLargeSubTable();
    TFeatureSetLookupSubList& subtables = sub->Parent()->SubTables();
    ASSERT_EQ(subtables.Count(), over ? 2 : 1);
    EXPECT_EQ(sub->Items().Count(), over ? 8124 : 8125);
    if (over) {
      EXPECT_EQ(Rules(static_cast<TTestSimpleSub*>(subtables[1])->Items()), (std::vector<std::string>{"b > x | y"}));
    }
  }
}

TEST_F(GSUBSimpleTest, CheckRangesCountsGlyphSequences) {
  TTestSimpleSub* sub = Subtable();
  sub->SetName("S");
  sub->CheckRanges();  // nothing to check
  auto* many = new TGlyphClass(&Set(), TGlyphClassSource::gcsFont);
  // The same glyph 300 times: the check multiplies class sizes and does not look for repeats, so
  // 300 * 300 gives 90,000.
  for (int i = 0; i < 300; ++i) many->Glyphs().Add(G("a"));
  Set().GlyphClasses().Add(many);
  TGSUBSimpleItem* rule = Rule("a > x");
  rule->Input().Clear();
  rule->Input().Add(many);
  rule->Input().Add(many);  // 90,000 input sequences
  sub->Items().Add(rule);
  // Caught by hand because the message is under test, including the lookup name, the subtable name
  // and its position.
  try {
    sub->CheckRanges();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Lookup L1 subtable S (1/1) has too many input items (90000)");
  }
  rule->Output().Clear();
  rule->Output().Add(many);
  rule->Output().Add(many);
  // The input shrinks to one glyph so that only the output count is out of range in the second
  // check.
  rule->Input().Clear();
  rule->Input().Add(C("a"));
  try {
    sub->CheckRanges();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Lookup L1 subtable S (1/1) has too many output items (90000)");
  }
}

// ---- streams --------------------------------------------------------------------------------

TEST_F(GSUBSimpleTest, ProjectStreamGoldenBytesAndRoundTrip) {
  TTestSimpleSub* sub = Subtable();
  sub->SetName("S");
  TGSUBSimpleItem* rule = Rule("a > x");
  rule->SetComment("c");
  sub->Items().Add(rule);
  Set().RebuildIds();
  const int32_t a = C("a")->Id234();
  const int32_t x = C("x")->Id234();
  TMemoryStream stream;
  sub->SaveToProjectStreamVL14(stream);
  TMemoryStream expected;
  // Strings are a 4-byte length followed by 2-byte characters. The subtable's name, comment and
  // flags come first, then the rule count, and for each rule its name, comment, and the counted
  // class ids of input and output.
  for (const int32_t v : {1}) WriteInteger(expected, v);
  WriteWord(expected, 'S');
  WriteInteger(expected, 0);  // comment
  WriteWord(expected, 0);     // internal flags
  for (const int32_t v : {1, 0, 1}) WriteInteger(expected, v);  // one rule, no name, comment "c"
  WriteWord(expected, 'c');
  for (const int32_t v : {1, a, 1, x}) WriteInteger(expected, v);
  EXPECT_EQ(stream.Bytes(), expected.Bytes());

  TTestSimpleSub* copy = Subtable();
  stream.SetPosition(0);
  copy->LoadFromProjectStreamVL13(stream, 14);
  EXPECT_EQ(copy->Name(), "S");
  ASSERT_EQ(copy->Items().Count(), 1);
  EXPECT_TRUE(copy->Items()[0]->Matches(*rule));
  EXPECT_EQ(copy->Items()[0]->Comment(), "c");
  EXPECT_TRUE(copy->Matches(*sub));
  // A subtable does not match itself, so equality has to be shown with a second object, as in the
  // line above.
  EXPECT_FALSE(sub->Matches(*sub));
  // Cut anywhere, the stream raises and the rules stay.
  const std::vector<uint8_t> list(stream.Bytes().begin() + 12, stream.Bytes().end());
  // The list starts after 12 bytes: 4 for the name length, 2 for 'S', 4 for the empty comment and
  // 2 for the flags. Every shorter prefix is tried, and the count check shows that a failed load
  // does not empty the list first.
  for (size_t cut = 0; cut < list.size(); ++cut) {
    TBytesStream part(std::vector<uint8_t>(list.begin(), list.begin() + static_cast<long>(cut)));
    EXPECT_THROW(copy->Items().LoadFromProjectStream(part, 14), EReadException) << cut;
    EXPECT_EQ(copy->Items().Count(), 1);
  }
}

// ---- helpers ---------------------------------------------------------------------------------

TEST_F(GSUBSimpleTest, FlatPairsAndScriptCounts) {
  TFlatItemList pairs;
  EXPECT_TRUE(pairs.AddUnique(G("c"), G("z")));
  EXPECT_TRUE(pairs.AddUnique(G("a"), G("x")));
  // Only the left glyph is the key: c is refused although its right glyph is new, and the check on
  // z below shows that the first pair stays.
  EXPECT_FALSE(pairs.AddUnique(G("c"), G("y")));
  pairs.SortByGlyphId();
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Get(0).Left, G("a"));
  EXPECT_EQ(pairs.Get(1).Right, G("z"));

  TScriptCountList scripts;
  // With no script added the answer is 4.
  EXPECT_EQ(scripts.MostPopularScript(), 4);
  for (const int s : {7, 9, 7, 9}) scripts.AddScript(s);
  // Two of each is a tie, and it goes to 7, the script added first; one more 9 decides it.
  EXPECT_EQ(scripts.MostPopularScript(), 7);
  scripts.AddScript(9);
  EXPECT_EQ(scripts.MostPopularScript(), 9);
}

TEST_F(GSUBSimpleTest, SequencesAndLigatureSetsThroughTheOptimizer) {
  std::unique_ptr<TGSUBSimpleItem> sequence(Rule("a > x | y"));
  std::unique_ptr<TGSUBSimpleItem> fi(Rule("f | i > f_i"));
  std::unique_ptr<TGSUBSimpleItem> ffi(Rule("f | f | i > f_j"));
  TGSUBSimpleReferenceList set(&Set());
  // The list only refers to the rules; the unique_ptrs above own them and are destroyed after it.
  // The longer ligature is put first by hand, since nothing here sorts.
  set.Add(ffi.get());
  set.Add(fi.get());
  TMemoryStream out;
  TTableOptimizer optimizer(&out, 0);
  // The three offset words take bytes 0 to 5, and each call is told the position of its own word.
  // The offsets count from the start of the stream.
  WriteUInt16BE(out, optimizer.OptStoreSequence(out, 0, TOffsetFormat::ofuint16, *sequence));
  WriteUInt16BE(out, optimizer.OptStoreLigatureSet(out, 2, TOffsetFormat::ofuint16, set));
  WriteUInt16BE(out, optimizer.OptStoreLigatureSet(out, 4, TOffsetFormat::ofuint16, set));  // shared
  optimizer.ProcessAll(out, 0);
  const std::vector<uint8_t>& b = out.Bytes();
  // Reads a big-endian word; at() raises if a wrong offset points past the data.
  const auto word = [&](size_t at) { return (b.at(at) << 8) | b.at(at + 1); };
  EXPECT_EQ(word(2), word(4));
  const size_t ligatureSet = static_cast<size_t>(word(2));
  EXPECT_EQ(word(ligatureSet), 2);
  // Offsets inside the set count from the set itself, not from the start of the stream.
  const size_t first = ligatureSet + static_cast<size_t>(word(ligatureSet + 2));
  // The component count of 3 includes the first f, but only the second and third glyph are stored,
  // since the coverage table supplies the first one.
  EXPECT_EQ((std::vector<int>{word(first), word(first + 2), word(first + 4), word(first + 6)}),
            (std::vector<int>{11, 3, 4, 5}));  // f_j, three components, f i
  const size_t sequenceAt = static_cast<size_t>(word(0));
  // A count of 2, then x and y.
  EXPECT_EQ((std::vector<int>{word(sequenceAt), word(sequenceAt + 2), word(sequenceAt + 4)}), (std::vector<int>{2, 7, 8}));
}

}  // namespace
}  // namespace vc
