// The feature builder's mark, mark-to-mark, mark-to-ligature and cursive
// lookups, built from anchors set on a font made at test time: the exported
// font passes ots-sanitize, and hb-shape places every mark exactly at its
// anchor (offset = base anchor - mark anchor - advance).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/ufo_exporter.h"
#include "featurelang/builder/featurebuilder.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "runtime/streams_stream.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "support/test_font.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

const char* const kFixture = "featurelang/oracle/mark_fixture.py";

struct TAnchorRow {
  const char* Glyph;
  const char* Class;  // "" for the cursive class
  bool Mark;          // mark side (entry for the cursive class)
  int Component;
  int X, Y;
};

// Latin bases with "top", marks attaching by "top" (acutecomb also offering
// "top" to further marks), a two-part ligature, an Arabic base and mark, two
// Arabic letters joining cursively, and a "#" class that must stay unused.
const std::vector<TAnchorRow> kAnchors = {
    {"a", "top", false, 0, 250, 500},
    {"i", "top", false, 0, 125, 700},
    {"acutecomb", "top", true, 0, -30, 450},
    {"acutecomb", "top", false, 0, -30, 700},
    {"gravecomb", "top", true, 0, 20, 440},
    {"f_i", "top", false, 0, 150, 700},
    {"f_i", "top", false, 1, 450, 710},
    {"uni0628", "top", false, 0, 300, 350},
    {"uni064E", "top", true, 0, 0, 100},
    {"a", "#hidden", false, 0, 1, 1},
    {"acutecomb", "#hidden", true, 0, 2, 2},
    {"uni0628", "", false, 0, 0, 0},
    {"uni0628", "", true, 0, 600, 100},
    {"uni0644", "", false, 0, 0, 0},
    {"uni0644", "", true, 0, 300, 40},
    {"dotlessi", "top", false, 0, 125, 500},
    {"uni0237", "top", false, 0, 125, 500},
    {"A", "top", false, 0, 300, 700},
    {"acutecomb.case", "top", true, 0, -30, 450},
    {"acutecomb.cap", "top", true, 0, -30, 450},
};

const char* const kLatinBases[] = {"a", "i", "j", "dotlessi", "uni0237", "A", "f_i"};

// hb-shape lines of the texts on aFont ("FEATURES<tab>TEXT" allowed); an
// empty list when the shaper failed.
std::vector<std::string> Shaped(const std::string& aFont, const std::vector<std::string>& aTexts) {
  std::vector<std::string> args{"shape", aFont};
  args.insert(args.end(), aTexts.begin(), aTexts.end());
  const testing::TOracleResult shaped = testing::RunOracle(kFixture, args);
  return shaped.Status == 0 ? shaped.Lines() : std::vector<std::string>{};
}

class FeatureBuilderAnchors : public ::testing::Test {
protected:
  void SetUp() override {
    fFontFile = fFolder.Path() + "/fixture.ttf";
    const testing::TOracleResult made = testing::RunOracle(kFixture, {"make", fFontFile});
    ASSERT_EQ(made.Status, 0);
    fFont = std::make_unique<test::TOpenedFont>(fFontFile);
    TFontContainer& font = **fFont;
    font.InitOTTypeCalc(true);
    // Types a designer sets where the font cannot tell them: the unencoded
    // mark variants.
    const std::pair<const char*, TGlyphOpenTypeType> types[] = {{"acutecomb.case", TGlyphOpenTypeType::gotMark},
                                                                {"acutecomb.cap", TGlyphOpenTypeType::gotMark}};
    for (const auto& [name, type] : types) {
      TGlyphContainer* glyph = nullptr;
      ASSERT_TRUE(font.GlyphByName(name, glyph)) << name;
      glyph->SetOTType(type);
    }
    TOpenTypeFeatureSet& set = font.FeatureSet();
    TFontMaster* master = font.FontMasters().DefaultMaster();
    for (const TAnchorRow& row : kAnchors) {
      TGlyphContainer* glyph = nullptr;
      ASSERT_TRUE(font.GlyphByName(row.Glyph, glyph)) << row.Glyph;
      TAnchorClass* cls = *row.Class ? set.AnchorClasses().ForceClass(row.Class) : set.AnchorClasses().EntryExitClass();
      TOTGPOSAnchor* anchor = set.Anchors().ForceAnchor(glyph, cls, row.Mark, row.Component, master);
      anchor->SetXCoord(static_cast<int16_t>(row.X));
      anchor->SetYCoord(static_cast<int16_t>(row.Y));
    }
  }

  void Build(bool aLigature = false) {
    TOpenTypeFeatureBuilder builder(**fFont);
    builder.AddCursivePositioning();
    builder.AddAnchorBased();
    if (!aLigature) return;
    // f i -> f_i, so that a mark can follow the ligature in shaping.
    TAbstractFeatureSetLookup* liga =
        builder.CreateLookup(builder.FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_liga_test");
    TGlyphContainer* ligature = nullptr;
    ASSERT_TRUE((*fFont)->GlyphByName("f_i", ligature));
    TGlyphContainerList done;
    builder.AddPartsRule(*liga->AddSubTable(), done, ligature, TComplexGlyphName("f_i"), 2, false);
    ASSERT_EQ(liga->ItemCount(), 1);
    builder.FeatureSet->AddLookupToFeature(MakeOTTag("latn"), MakeOTTag("liga"), liga, false);
  }

  std::vector<std::string> LookupSummary() {
    std::vector<std::string> out;
    for (TAbstractFeatureSetLookup* lookup : (*fFont)->FeatureSet().Lookups())
      out.push_back(lookup->Name() + " " + std::to_string(lookup->Flags()));
    return out;
  }

  // hb-shape of the texts on the exported font (after ots-sanitize).
  std::vector<std::string> ExportAndShape(const std::vector<std::string>& aTexts) {
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(**fFont, fFolder.Path(), sanitized);
    EXPECT_EQ(sanitized, 0);
    return Shaped(file, aTexts);
  }

  std::vector<uint8_t> ProjectBytes() {
    TMemoryStream stream;
    (*fFont)->FeatureSet().SaveToProjectStreamEx(stream);
    return stream.Bytes();
  }

  testing::TTempFolder fFolder{"vc-featurebuilder"};
  std::string fFontFile;
  std::unique_ptr<test::TOpenedFont> fFont;
};

TEST_F(FeatureBuilderAnchors, LookupsPerScriptAndAnchorClass) {
  Build();
  // Cursive first (its own call), then per script in name order: Arabic
  // mark-to-base and mark-to-mark (the combining marks serve every script),
  // Latin mark-to-base, mark-to-mark and mark-to-ligature, then the Latin
  // variants, each single lookup before its context lookup (filtering
  // marks: 0x10); the Arabic stacked marks close their script's turn. No
  // lookup for the "#" class.
  EXPECT_EQ(LookupSummary(),
            (std::vector<std::string>{"arab_curs 9", "arab_mark_top 1", "arab_mkmk_top 1", "arab_ccmp_mark_stacked 1",
                                      "latn_mark_top 0", "latn_mkmk_top 0", "latn_mklg_top 0",
                                      "latn_ccmp_todotless_ref 0", "latn_ccmp_todotless 16", "latn_ccmp_tocase_ref 0",
                                      "latn_ccmp_tocase 16", "latn_ccmp_tocap_ref 0", "latn_ccmp_tocap 16"}));
  TOpenTypeFeatureSet& set = (*fFont)->FeatureSet();
  std::vector<std::string> classes;
  for (TGlyphClass* cls : set.GlyphClasses())
    if (!cls->IsSingleClass()) {
      std::string text = cls->Name() + ":";
      for (int32_t i = 0; i < cls->Glyphs().Count(); ++i) text += " " + cls->Glyphs()[i]->Name();
      classes.push_back(text);
    }
  // Inherited marks join each script with glyphs of its own; the unused
  // classes of each anchor class are gone again.
  const std::string marks = "acutecomb gravecomb acutecomb.case acutecomb.cap uni064E";
  EXPECT_EQ(classes, (std::vector<std::string>{
                         "arab_base_top: uni0628", "arab_mark_top: " + marks, "arab_mkmk_base_top: acutecomb",
                         "arab_mkmk_mark_top: " + marks, "latn_base_top: a i dotlessi uni0237 A", "latn_liga_top: f_i",
                         "latn_mark_top: " + marks, "latn_mkmk_base_top: acutecomb", "latn_mkmk_mark_top: " + marks,
                         "latn_base_todotless: i j", "latn_base_case: A a.sc", "latn_mark_tocase: acutecomb",
                         "latn_base_cap: a.sc", "latn_mark_tocap: acutecomb"}));
}

TEST_F(FeatureBuilderAnchors, ShapedMarksLandOnTheirAnchors) {
  Build(true);
  struct TCase {
    const char* Text;
    const char* Shaped;
  };
  // acutecomb on a: (250 - -30 - 500, 500 - 450); gravecomb on acutecomb:
  // that plus (-30 - 20, 700 - 440); i and j lose their dots under a top
  // mark only; a capital takes the case form of the mark; on the ligature
  // (made with ccmp off, which would take the dot off the i) the mark takes the
  // last component's anchor; fatha on beh, right to left, is offset from the
  // base's origin (300 - 0, 350 - 100).
  const TCase cases[] = {
      {"a\xcc\x81", "[a+500|acutecomb@-220,50+0]"},
      {"a\xcc\x81\xcc\x80", "[a+500|acutecomb@-220,50+0|gravecomb@-270,310+0]"},
      {"i\xcc\x81", "[dotlessi+250|acutecomb@-95,50+0]"},
      {"i", "[i+250]"},
      {"j\xcc\x81", "[uni0237+250|acutecomb@-95,50+0]"},
      {"A\xcc\x81", "[A+600|acutecomb.case@-270,250+0]"},
      {"-ccmp\tfi\xcc\x81", "[f_i+600|acutecomb@-120,260+0]"},
      {"\xd8\xa8\xd9\x8e", "[uni064E@300,250+0|uni0628+600]"},
  };
  std::vector<std::string> texts, expected;
  for (const TCase& c : cases) {
    texts.push_back(c.Text);
    expected.push_back(c.Shaped);
  }
  EXPECT_EQ(ExportAndShape(texts), expected);
}

// ufo2ft's mark and cursive feature writers over the same glyphs and
// anchors, compiled by feaLib, shape as our lookups do (ccmp off: ufo2ft
// writes no dotless, case or stacked-mark substitutions).
TEST_F(FeatureBuilderAnchors, ShapesAsUfo2ftWritersDo) {
  Build();
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(**fFont, fFolder.Path(), sanitized);
  ASSERT_EQ(sanitized, 0);
  const std::string peer = fFolder.Path() + "/ufo2ft.ttf";
  std::vector<std::string> args{"ufo2ft", fFontFile, peer};
  for (const TAnchorRow& row : kAnchors) {
    if (row.Class[0] == '#') continue;
    const char* side = !*row.Class ? (row.Mark ? "entry" : "exit") : row.Mark ? "mark" : "base";
    args.push_back(std::string(row.Glyph) + ":" + (*row.Class ? row.Class : "cursive") + ":" + side + ":" +
                   std::to_string(row.Component) + ":" + std::to_string(row.X) + ":" + std::to_string(row.Y));
  }
  const testing::TOracleResult built = testing::RunOracle(kFixture, args);
  ASSERT_EQ(built.Status, 0) << built.Output;
  const std::vector<std::string> texts = {"-ccmp\ta\xcc\x81", "-ccmp\ta\xcc\x81\xcc\x80", "-ccmp\ti\xcc\x81",
                                          "-ccmp\tA\xcc\x81", "-ccmp\t\xd8\xa8\xd9\x8e",
                                          "-ccmp\t\xd8\xa8\xd9\x84", "-ccmp\t\xd8\xa8\xd9\x84\xd9\x8e"};
  const std::vector<std::string> a = Shaped(ours, texts);
  ASSERT_EQ(a.size(), texts.size());
  EXPECT_EQ(a[0], "[a+500|acutecomb@-220,50+0]");
  EXPECT_EQ(a, Shaped(peer, texts));
}

TEST_F(FeatureBuilderAnchors, StackedArabicMarksComposeInBothOrders) {
  Build();
  // shadda + fatha and fatha + shadda both give the stacked glyph; joined
  // letters attach cursively: beh rises by 40 - 0 so that its exit meets
  // lam's entry.
  EXPECT_EQ(ExportAndShape({"\xd8\xa8\xd9\x91\xd9\x8e", "\xd8\xa8\xd9\x8e\xd9\x91", "\xd8\xa8\xd9\x84"}),
            (std::vector<std::string>{"[uni0651_uni064E+0|uni0628+600]", "[uni0651_uni064E+0|uni0628+600]",
                                      "[uni0644+300|uni0628@0,40+600]"}));
}

TEST_F(FeatureBuilderAnchors, DotlessRuleKeepsItsContextWhenTopAnchorsGo) {
  Build();
  TFontContainer& font = **fFont;
  for (const char* name : kLatinBases) {
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(font.GlyphByName(name, glyph));
    font.FeatureSet().Anchors().DeleteByGlyph(glyph);
  }
  Build();
  TGlyphClass* top = font.FeatureSet().GlyphClasses().GetClassByName("latn_mark_top");
  ASSERT_NE(top, nullptr);
  TAbstractFeatureSetLookup* dotless = font.FeatureSet().Lookups().FindByName("latn_ccmp_todotless");
  ASSERT_NE(dotless, nullptr);
  EXPECT_EQ(dotless->FilterClass(), top);
  EXPECT_EQ(ExportAndShape({"i", "i\xcc\x81"}), (std::vector<std::string>{"[i+250]", "[i+250|acutecomb+0]"}));
}

TEST_F(FeatureBuilderAnchors, SecondRunRefillsInPlace) {
  Build();
  const std::vector<uint8_t> first = ProjectBytes();
  const std::vector<std::string> lookups = LookupSummary();
  Build();
  EXPECT_EQ(ProjectBytes(), first);

  // A lookup the user moved to the front and into another feature keeps
  // both after a further run.
  TOpenTypeFeatureSet& set = (*fFont)->FeatureSet();
  TAbstractFeatureSetLookup* mkmk = set.Lookups().FindByName("latn_mkmk_top");
  ASSERT_NE(mkmk, nullptr);
  set.Lookups().Move(set.Lookups().IndexOf(mkmk), 0);
  set.AddLookupToFeature(MakeOTTag("latn"), MakeOTTag("dist"), mkmk, false);
  Build();
  TAbstractFeatureSetLookup* rebuilt = set.Lookups().FindByName("latn_mkmk_top");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(set.Lookups().IndexOf(rebuilt), 0);
  int32_t features = 0;
  // The old lookup is gone: every lookup a feature lists is one of the set
  // (the old pointer itself is not compared: the new lookup may be made
  // where the freed one was).
  for (TOpenTypeFeature* feature : set.Features()) {
    if (feature->Lookups().Contains(rebuilt)) ++features;
    for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
      EXPECT_GE(set.Lookups().IndexOf(lookup), 0) << "a feature lists a lookup the set no longer holds";
  }
  EXPECT_EQ(features, 2);
  EXPECT_EQ(LookupSummary().size(), lookups.size());
}

TEST_F(FeatureBuilderAnchors, DefaultScriptReceivesTheLatinRegistrations) {
  TOpenTypeFeatureSet& set = (*fFont)->FeatureSet();
  TOpenTypeFeatureScript* dflt = set.AddScript(MakeOTTag("DFLT"));
  Build();
  std::vector<std::string> reached;
  for (TOpenTypeFeature* feature : dflt->DefaultLanguage()->Features())
    for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
      reached.push_back(test::TagText(feature->Tag().Signature) + " " + lookup->Name());
  std::sort(reached.begin(), reached.end());
  EXPECT_EQ(reached,
            (std::vector<std::string>{"ccmp latn_ccmp_tocap", "ccmp latn_ccmp_tocase", "ccmp latn_ccmp_todotless",
                                      "mark latn_mark_top", "mark latn_mklg_top", "mkmk latn_mkmk_top"}));
}

TEST(FeatureBuilderScripts, SymbolsOnlyFontGetsNoLookups) {
  test::TTestFont font(3);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TAnchorClass* top = set.AnchorClasses().ForceClass("top");
  for (int i = 0; i < 2; ++i) set.Anchors().ForceAnchor(font->Items(i), top, i == 1, 0, nullptr);
  TOpenTypeFeatureBuilder builder(*font);
  builder.AddCursivePositioning();
  builder.AddAnchorBased();
  EXPECT_EQ(set.Lookups().Count(), 0);
  EXPECT_EQ(set.GlyphClasses().NonAutoCount(), 0);
  EXPECT_EQ(builder.NarrowWidth(), -1);
}

// The parts of an hb-shape line: each offset or advance as a number, every
// other character as itself.
std::vector<std::pair<std::string, long>> ShapedParts(const std::string& aLine) {
  std::vector<std::pair<std::string, long>> parts;
  for (size_t i = 0; i < aLine.size();) {
    const bool afterSign = i > 0 && std::string("@,+").find(aLine[i - 1]) != std::string::npos;
    size_t end = i + (aLine[i] == '-' ? 1 : 0);
    while (afterSign && end < aLine.size() && std::isdigit(static_cast<unsigned char>(aLine[end]))) ++end;
    if (afterSign && end > i + (aLine[i] == '-' ? 1 : 0)) {
      parts.emplace_back("#", std::stol(aLine.substr(i, end - i)));
      i = end;
    } else {
      parts.emplace_back(aLine.substr(i, 1), 0);
      ++i;
    }
  }
  return parts;
}

// Two hb-shape lines alike: the same glyphs, every offset and advance
// within 1 unit.
bool ShapedAlike(const std::string& aOurs, const std::string& aOriginal) {
  const auto a = ShapedParts(aOurs), b = ShapedParts(aOriginal);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || std::labs(a[i].second - b[i].second) > 1) return false;
  return true;
}

// Real fonts with their positioning lookups removed (anchors kept; the
// cursive font keeps its substitutions, which make the joining forms) get
// it back from the builder: texts shape as in the original font, within 1
// unit, with the original's other positioning and ccmp off in both (the
// Arabic fonts keep their substitutions: without them a shaper falls back
// to the presentation forms).
TEST(FeatureBuilderFonts, RealFontsShapeAsTheOriginals) {
  const std::string off = "-ccmp,-kern,-dist,-abvm,-blwm";
  const struct {
    const char* Font;
    bool KeepSubstitutions;
    std::vector<std::string> Texts;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       false,
       {"a\xcc\x81", "o\xcc\x88\xcc\x81", "\xd0\xb0\xcc\x86", "\xce\xb1\xcc\x81", "u\xcc\xa3\xcc\x80"}},
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
       false,
       {"a\xcc\x81", "o\xcc\x88\xcc\x81", "e\xcc\x82\xcc\x83", "\xd0\xb0\xcc\x86", "\xd0\xb8\xcc\x81",
        "\xce\xb1\xcc\x81", "\xce\xbf\xcc\x93\xcc\x81", "u\xcc\xa3\xcc\x80"}},
      {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
       true,
       {"\xd8\xa8\xd9\x8e", "\xd8\xb3\xd9\x8f", "\xd9\x84\xd9\x90", "\xd8\xaf\xd9\x8b", "\xd9\x85\xd9\x92"}},
      // Its joining forms are unencoded and named without the letters'
      // names ("LamIni.outD2MM"), so they have no script and join no
      // cursive lookup; the encoded letters keep their shaping.
      {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", true, {"\xd8\xa8\xd8\xa8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Font);
    if (!std::filesystem::exists(c.Font)) {
      ADD_FAILURE() << "not installed: " << c.Font;
      continue;
    }
    testing::TTempFolder folder{"vc-featurebuilder-real"};
    test::TOpenedFont font(c.Font);
    TOpenTypeFeatureSet& set = font->FeatureSet();
    for (int32_t i = set.Lookups().Count() - 1; i >= 0; --i)
      if (!c.KeepSubstitutions || set.Lookups()[i]->IsGPOS()) set.DeleteLookup(set.Lookups()[i]);
    if (!c.KeepSubstitutions)
      while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
    {
      TOpenTypeFeatureBuilder builder(*font);
      builder.AddCursivePositioning();
      builder.AddAnchorBased();
    }
    EXPECT_GT(set.Lookups().Count(), 0);
    int sanitized = -1;
    const std::string file = test::ExportAndSanitize(*font, folder.Path(), sanitized);
    ASSERT_EQ(sanitized, 0);
    std::vector<std::string> texts;
    for (const std::string& text : c.Texts) texts.push_back(off + "\t" + text);
    const std::vector<std::string> built = Shaped(file, texts), reference = Shaped(c.Font, texts);
    ASSERT_EQ(built.size(), texts.size());
    ASSERT_EQ(reference.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k)
      EXPECT_TRUE(ShapedAlike(built[k], reference[k])) << "ours " << built[k] << "\noriginal " << reference[k];
  }
}

// ufo2ft's mark writers over the UFO our exporter writes of Noto Sans
// (layout removed, anchors kept), compiled by feaLib into the same font,
// shape as our build does, within 1 unit.
TEST(FeatureBuilderFonts, NotoSansShapesAsUfo2ftWritersDo) {
  const std::string source = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  ASSERT_TRUE(std::filesystem::exists(source)) << "not installed: " << source;
  testing::TTempFolder folder{"vc-featurebuilder-ufo2ft"};
  for (const char* sub : {"/bare", "/ours"}) std::filesystem::create_directories(folder.Path() + sub);
  test::TOpenedFont font(source);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  while (set.Lookups().Count() > 0) set.DeleteLookup(set.Lookups()[0]);
  while (set.Features().Count() > 0) set.DeleteFeature(set.Features()[0]);
  int sanitized = -1;
  const std::string bare = test::ExportAndSanitize(*font, folder.Path() + "/bare", sanitized);
  ASSERT_EQ(sanitized, 0);
  SetUFOFeatureWriter([](TOpenTypeFeatureSet&, const std::string&, const std::string&) { return std::string(); });
  {
    TUFOExporter exporter;
    exporter.ExportToFolder(*font, font->FontMasters().DefaultMaster(), folder.Path() + "/noto.ufo");
  }
  SetUFOFeatureWriter(nullptr);
  {
    TOpenTypeFeatureBuilder builder(*font);
    builder.AddCursivePositioning();
    builder.AddAnchorBased();
  }
  const std::string ours = test::ExportAndSanitize(*font, folder.Path() + "/ours", sanitized);
  ASSERT_EQ(sanitized, 0);
  const std::string peer = folder.Path() + "/ufo2ft.ttf";
  const testing::TOracleResult built = testing::RunOracle(kFixture, {"ufo2ft-ufo", folder.Path() + "/noto.ufo", bare, peer});
  ASSERT_EQ(built.Status, 0) << built.Output;
  std::vector<std::string> texts;
  for (const char* text : {"a\xcc\x81", "o\xcc\x88\xcc\x81", "e\xcc\x82\xcc\x83", "\xd0\xb0\xcc\x86", "\xd0\xb8\xcc\x81",
                           "\xce\xb1\xcc\x81", "\xce\xbf\xcc\x93\xcc\x81", "u\xcc\xa3\xcc\x80"})
    texts.push_back(std::string("-ccmp,-kern\t") + text);
  const std::vector<std::string> a = Shaped(ours, texts), b = Shaped(peer, texts);
  ASSERT_EQ(a.size(), texts.size());
  ASSERT_EQ(b.size(), texts.size());
  for (size_t k = 0; k < texts.size(); ++k) EXPECT_TRUE(ShapedAlike(a[k], b[k])) << "ours " << a[k] << "\nufo2ft " << b[k];
}

}  // namespace
}  // namespace vc
