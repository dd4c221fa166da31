// Glyph-name suggestions of a naming run: new unique names, bases carried
// to suffixed variants, names suggested by single and ligature
// substitutions, their order, and a font's glyphs per script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

// Each test runs inside one open update of the font, begun in SetUp and closed in TearDown. Glyphs
// are kept in the font, so the pointers returned by Glyph are not owned by the tests.
class GlyphNameData : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    // The collector's switch is static and outlives the test, so TearDown has to turn it on again
    // for those that follow.
    TGarbageCollector::SetActive(false);
    fFont.ForceDefaultInstance();
    fFont.BeginUpdate();
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* Glyph(const std::string& aName, int32_t aCodePoint = -1) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  // The suggestion of one entry over glyphs named aNames, with aSuffix.
  static TGlyphNameInfo Suggest(TGlyphNameData& aData, bool aSingle, const std::vector<TGlyphContainer*>& aGlyphs,
                                const std::string& aSuffix) {
    // The entry is created before SetSuffix is called, because the suffix is given to the data
    // object and reaches the entry from there. Repeated calls on the same data add further
    // entries.
    TGNDSubst& entry = aSingle ? aData.AddFromSingle() : aData.AddFromLigature();
    for (TGlyphContainer* g : aGlyphs) entry.Glyphs.Add(g);
    aData.SetSuffix(aSuffix);
    return aSingle ? entry.NameFromSingle() : entry.NameFromLigature();
  }
  TFontContainer fFont;
};

TEST_F(GlyphNameData, Suggestions) {
  TNewNames names;
  TGlyphNameData data(names);
  struct Case {
    bool single;
    std::vector<std::string> inputs;
    std::string suffix;
    bool valid;
    std::string base, expectedSuffix;
  };
  // A single substitution needs exactly one input and a ligature at least two, none of them
  // ".notdef". An existing "sc" is kept over "smcp". For ligatures the positional suffixes of the
  // ends combine: init with fina gives isol, init with medi gives init, medi with fina gives fina.
  // A shared script is written once, after the joined parts.
  const std::vector<Case> cases = {
      {true, {"a.sc"}, "smcp", true, "a", "sc"},
      {true, {"a"}, "smcp", true, "a", "smcp"},
      {true, {"a-cy"}, "smcp", true, "a-cy", "smcp"},
      {true, {"a", "b"}, "smcp", false, "", ""},
      {true, {".notdef"}, "smcp", false, "", ""},
      {false, {"f", "i"}, "liga", true, "f_i", "liga"},
      {false, {"lam.medi", "alef.fina"}, "rlig", true, "lam_alef", "fina"},
      {false, {"lam.init", "alef.fina"}, "rlig", true, "lam_alef", "isol"},
      {false, {"lam.init", "alef.medi"}, "rlig", true, "lam_alef", "init"},
      {false, {"lam.medi", "alef.medi"}, "rlig", true, "lam_alef", "medi"},
      {false, {"lam-ar", "alef-ar.fina"}, "rlig", true, "lam_alef-ar", "fina"},
      {false, {"f", ".notdef"}, "liga", false, "", ""},
      {false, {"f"}, "liga", false, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<TGlyphContainer*> glyphs;
    for (const std::string& name : c.inputs) glyphs.push_back(Glyph(name));
    const TGlyphNameInfo info = Suggest(data, c.single, glyphs, c.suffix);
    EXPECT_EQ(info.Valid, c.valid) << c.inputs[0];
    if (!c.valid) continue;
    EXPECT_EQ(info.Base, c.base) << c.inputs[0];
    EXPECT_EQ(info.Suffix, c.expectedSuffix) << c.inputs[0];
  }
}

TEST_F(GlyphNameData, TakingASuggestion) {
  TNewNames names;
  TGlyphNameData data(names);
  // An empty name is what lets the glyph take a suggestion; the named glyph at the end of the test
  // is refused.
  data.Glyph = Glyph("");
  // This entry comes first and cannot give a name, so the search has to move on to the next one.
  TGNDSubst& bad = data.AddFromSingle();
  bad.Glyphs.Add(Glyph(".notdef"));
  TGNDSubst& good = data.AddFromSingle();
  good.Glyphs.Add(Glyph("a"));
  data.SetSuffix("smcp");
  // Both entries come from single substitutions, so there is no ligature to name from.
  EXPECT_FALSE(data.NameFromLigature());
  EXPECT_TRUE(data.NameFromSubstitute());
  EXPECT_EQ(data.GeneratedBase, "a");
  EXPECT_EQ(data.GeneratedSuffix, "smcp");
  EXPECT_EQ(data.ReboundStatus, TReboundStatus::rsFound);
  // Generated once, a second suggestion needs a rebound.
  EXPECT_FALSE(data.NameFromSubstitute());
  data.ReboundStatus = TReboundStatus::rsRebound;
  EXPECT_TRUE(data.NameFromSubstitute());
  EXPECT_EQ(data.ReboundStatus, TReboundStatus::rsReboundFound);
  // A named glyph takes none.
  TGlyphNameData named(names);
  named.Glyph = Glyph("x");
  named.AddFromSingle().Glyphs.Add(Glyph("b"));
  EXPECT_FALSE(named.NameFromSubstitute());
  EXPECT_TRUE(named.GeneratedBase.empty());
}

TEST_F(GlyphNameData, PreferredOrder) {
  TNewNames names;
  TGlyphNameData data(names);
  for (const char* suffix : {"aalt", "ss01", "salt", "liga", "ss00"}) {
    // Each SetSuffix call leaves the suffixes of earlier entries alone, so five entries with five
    // different suffixes result.
    data.AddFromSingle();
    data.SetSuffix(suffix);
  }
  data.SortByPreferredPrefix();
  std::vector<std::string> order;
  for (int32_t k = 0; k < data.Count(); ++k) order.push_back(data.Items(k).Suffix);
  // The stylistic sets are ordered by number, and "aalt" goes last although it was added first.
  EXPECT_EQ(order, (std::vector<std::string>{"liga", "salt", "ss00", "ss01", "aalt"}));
  EXPECT_THROW(data.Items(5), EListError);
}

TEST_F(GlyphNameData, NewNames) {
  TGlyphContainer* a = Glyph("a", 'a');
  TGlyphContainer* asc = Glyph("a.sc");
  TGlyphContainer* ass01 = Glyph("a.ss01");
  TGlyphContainer* bsc = Glyph("b.sc");
  TGlyphContainer* loose = Glyph("loose");
  TGlyphContainer* ligature = Glyph("uni00660069");
  TGlyphContainer* legacy = Glyph("kept");
  TNewNames names;
  // The original names must be recorded before the loop below clears them. Entry k belongs to
  // glyph k, so the indexes used from here on follow the order of creation above.
  for (int32_t k = 0; k < fFont.Count(); ++k) names.AddFromGlyph(*fFont.Items(k));
  EXPECT_EQ(names.Items(1).OriginalName(), "a.sc");
  EXPECT_EQ(names.Items(1).Original().SuffixHa, "sc");
  for (int32_t k = 0; k < fFont.Count(); ++k) fFont.Items(k)->SetName("");

  // Empty names become code-point names or glyphN; equal names are made
  // unique; a named glyph keeps its name.
  names.SetNewName(0, "");
  EXPECT_EQ(a->Name(), "a");
  names.SetNewName(4, "");
  EXPECT_EQ(loose->Name(), "glyph" + std::to_string(loose->GlyphIndex()));
  // The name "a" went to glyph 0 just before, so this one becomes "a.1".
  names.SetNewName(6, "a");
  EXPECT_EQ(legacy->Name(), "a.1");
  names.SetNewName(0, "other");
  EXPECT_EQ(a->Name(), "a");

  // A changed base reaches the suffixed variants of the old base only.
  a->SetName("");
  // The name was cleared first because a named glyph would refuse a new one. The smart variant
  // also marks the entry, which ProcessSmartOnes relies on.
  names.SetNewNameSmart(0, "alpha");
  EXPECT_TRUE(names.Items(0).Smart);
  names.SetBase("a.sc", "alpha.sc");
  // SetBase alone names nothing; the variants get their names in the next step. There "a.sc" and
  // "a.ss01" follow the base from "a" to "alpha", while "b.sc" has another base and stays empty.
  EXPECT_EQ(asc->Name(), "");
  names.ProcessSmartOnes();
  EXPECT_EQ(asc->Name(), "alpha.sc");
  EXPECT_EQ(ass01->Name(), "alpha.ss01");
  EXPECT_EQ(bsc->Name(), "");

  // Original names spelled out.
  names.SetNewAsOriginal(5);
  EXPECT_EQ(ligature->Name(), "f_i");
  names.SetNewAsOriginal(3);
  EXPECT_EQ(bsc->Name(), "b.sc");
}

TEST_F(GlyphNameData, GlyphsPerScript) {
  // Three of the characters are Latin (A, B, c) and one is Greek, which gives the counts below.
  for (int32_t c : {0x41, 0x42, 0x03B1, 0x63}) Glyph(DefaultGlyphName(c), c);
  Glyph("unknown");
  const TOpenTypeScripts scripts(fFont);
  ASSERT_EQ(scripts.Count(), 3);
  EXPECT_EQ(scripts.Items(0).OpenTypeScriptEnum(), MakeOTTag("grek"));
  EXPECT_EQ(scripts.Items(0).GlyphCount(), 1);
  EXPECT_EQ(scripts.Items(1).OpenTypeScriptEnum(), MakeOTTag("latn"));
  EXPECT_EQ(scripts.Items(1).GlyphCount(), 3);
  // Glyphs without a known script form a group of their own, after the real scripts.
  EXPECT_EQ(scripts.Items(2).OpenTypeScriptEnum(), cScriptValueNoTag);
  // Building the list must not leave the font's fast name search switched on.
  EXPECT_EQ(fFont.FastGlyphNameSearchCount(), 0);
}

}  // namespace
}  // namespace vc
