// Font-wide glyph naming: names generated from code points and from
// components, the basic unique names, valid names for source writers and
// the PostScript names a font file is written with, and automatic naming
// without layout.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "fontdata/glyph_names.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

class FontGlyphNaming : public ::testing::Test {
protected:
  void SetUp() override {
    testing::OpenTestFont(fFont);
  }
  void TearDown() override {
    testing::CloseTestFont(fFont);
  }

  // A glyph named aName, mapped from aCodePoint unless it is -1, with a box
  // outline when aOutline and the advance width aWidth.
  TGlyphContainer* Glyph(const std::string& aName, int32_t aCodePoint = -1, bool aOutline = true,
                         double aWidth = 500) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    if (aOutline) {
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      c->AddNewPointDouble(0, 0, true);
      c->AddNewPointDouble(0, 100, true);
      c->AddNewPointDouble(100, 100, true);
      c->SetClosed(true);
      g->MainOutline()->Elements().AddPath(std::move(c));
    }
    g->Layers()->DefaultMaster()->Metrics().InitAW(aWidth);
    fFont.UpdateIndexes();
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  TGlyphContainer* Composite(const std::string& aName, const std::vector<TGlyphContainer*>& aMembers,
                             int32_t aCodePoint = -1) {
    TGlyphContainer* g = Glyph(aName, aCodePoint, false);
    for (TGlyphContainer* member : aMembers) g->MainOutline()->AddGlyphMember(member);
    return g;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (TGlyphContainer* g : fFont.List()) names.push_back(g->Name());
    return names;
  }

  TFontContainer fFont;
};

TEST_F(FontGlyphNaming, GeneratedNamesFromCodePointsAndComponents) {
  TGlyphContainer* notdef = Glyph("x0");
  Glyph("x1", -1, false, 0);                   // empty, no width: .null
  Glyph("x2", -1, false, 500);                 // empty with width: nonmarkingreturn
  Glyph("x3", -1, false, 0);                   // index 3: no special name
  TGlyphContainer* f = Glyph("eff", 0x66);
  TGlyphContainer* i = Glyph("eye", 0x69);
  Glyph("cr", 0x0D);
  TGlyphContainer* fi = Composite("x7", {f, i});
  Composite("x8", {f, i}, 0xFB01);             // mapped: no component name
  TGlyphContainer* be = Glyph("be-cy");
  TGlyphContainer* alef = Glyph("alef-ar");
  Composite("x11", {be, alef});                // names of two scripts do not merge
  Glyph("x12");                                // unmapped with outline
  fFont.UpdateIndexes();

  const std::vector<std::pair<std::string, std::string>> expected = {
      {".notdef", ""}, {".null", ""}, {"nonmarkingreturn", ""}, {"", ""}, {"f", ""}, {"i", ""},
      {"nonmarkingreturn", ""}, {"", "f_i"}, {"fi", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}};
  ASSERT_EQ(fFont.Count(), int32_t(expected.size()));
  for (int32_t k = 0; k < fFont.Count(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fFont.GenerateGlyphNameBasic(k), expected[size_t(k)].first);
    EXPECT_EQ(fFont.GenerateGlyphNameBasicCo(k), expected[size_t(k)].second);
  }
  // The component name uses the placed glyphs' standard names, not their own.
  EXPECT_EQ(fi->MainOutline()->Elements().GenerateGlyphName(), "f_i");
  EXPECT_EQ(notdef->MainOutline()->Elements().GenerateGlyphName(), "");
}

TEST_F(FontGlyphNaming, BasicUniqueNamesKeepValidNamesFirst) {
  const std::string longName(64, 'x');
  Glyph(" A ", 0x41);            // trimmed
  Glyph("A");                    // taken by glyph 0
  Glyph("", 0x42);               // from its code point
  Glyph(longName);               // unusable: its release name, cut to 63
  TGlyphContainer* a = Glyph("a", 0x61);
  Composite("", {a, a});         // from its components
  Glyph(std::string(63, 'y'));   // 63 characters are kept
  Glyph("");                     // nothing at all: glyph7
  fFont.UpdateIndexes();

  fFont.ForceBasicUniqueGlyphNames();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A.1", "B", std::string(63, 'x'), "a", "a_a", std::string(63, 'y'), "glyph7"}));
  EXPECT_TRUE(fFont.Items(0)->NameChanged());
}

TEST_F(FontGlyphNaming, ValidNamesLetMappedGlyphsKeepTheirs) {
  TGlyphContainer* unmapped = Glyph("a");
  Glyph("a", 0x61);
  Glyph("\xC3\xA9t\xC3\xA9");    // "été": forced to ASCII
  Glyph(" ");                    // nothing stays
  Glyph("b c", 0x62);
  fFont.UpdateIndexes();
  for (TGlyphContainer* g : fFont.List()) g->SetNameChanged(false);

  fFont.ForceValidNames();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.1", "a", "?t?", "Glyph.003", "bc"}));
  EXPECT_FALSE(unmapped->NameChanged());
  TGlyphContainer* found = nullptr;
  ASSERT_TRUE(fFont.GlyphByName("a.1", found));
  EXPECT_EQ(found, unmapped);
}

TEST_F(FontGlyphNaming, PostScriptNamesForFontFiles) {
  Glyph(".notdef");
  Glyph(".notdef");              // only the first keeps the name as it is
  Glyph("Aalt", 0x41);           // the release name of its code point
  Glyph("");                     // no name at all: _1
  Glyph("");                     // _2
  Glyph("A");                    // unmapped, same release name: unique with .1
  fFont.UpdateIndexes();

  fFont.ForceValidPostScriptNames(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{".notdef", ".notdef.1", "A", "_1", "_2", "A.1"}));
}

TEST_F(FontGlyphNaming, AutomaticNamesWithoutLayout) {
  Glyph("zero", -1);               // glyph 0: .notdef
  TGlyphContainer* a = Glyph("aa", 0x61);
  Glyph("aa.ss01");                // follows its base's new name
  Glyph("uni00660069");            // spelled out from its code points
  Glyph("mystery");                // nothing better: keeps its name
  Glyph("");                       // no name and nothing to derive: glyph5
  Glyph("Dslash");                 // a legacy name: its current one
  fFont.UpdateIndexes();

  fFont.AutoNameGlyphs();
  EXPECT_EQ(Names(), (std::vector<std::string>{".notdef", "a", "a.ss01", "f_i", "mystery", "glyph5", "Dcroat"}));
  EXPECT_EQ(a->Name(), "a");
  TGlyphContainer* found = nullptr;
  EXPECT_TRUE(fFont.GlyphByName("a.ss01", found));
}

// DejaVu Sans' glyph order and map as fontTools reads them
// (data/fontcontainer_dejavu_cmap.json, oracle/fontcontainer_dejavu_cmap.py),
// every glyph without a name: the names are unique and each mapped glyph's
// name reads back as its preferred code point, except for the default names
// derived from Unicode names that the AGLFN gives to another character
// (listed: Latin letters named like the Greek ones, U+2010 HYPHEN like the
// hyphen-minus, U+2609 SUN like U+263C).
TEST(FontGlyphNamingDejaVu, UnnamedGlyphsAreNamedAfterTheirCodePoints) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/model/data/fontcontainer_dejavu_cmap.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  {
    TFontContainer font;
    font.BeginUpdate();
    font.SetGlyphCount(static_cast<int32_t>(j["glyphOrder"].size()));
    for (const auto& p : j["cmap"]) font.AddCharacter(p[0].get<int64_t>(), p[1].get<int32_t>());
    font.EndUpdate(false);

    font.AutoNameGlyphs();
    std::set<std::string> seen;
    std::map<int32_t, std::string> other;
    int32_t mapped = 0;
    for (int32_t k = 0; k < font.Count(); ++k) {
      const std::string& name = font.Items(k)->Name();
      ASSERT_FALSE(name.empty()) << k;
      EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
      const int32_t cp = font.Items(k)->PreferredCodePoint();
      if (k == 0 || cp < 0) continue;
      ++mapped;
      if (CodePointOfGlyphName(name) != cp) other[cp] = name;
    }
    EXPECT_GT(mapped, 5000);
    EXPECT_EQ(other, (std::map<int32_t, std::string>{{0x194, "Gamma"},
                                                      {0x196, "Iota"},
                                                      {0x1B1, "Upsilon"},
                                                      {0x251, "alpha"},
                                                      {0x263, "gamma"},
                                                      {0x269, "iota"},
                                                      {0x278, "phi"},
                                                      {0x28A, "upsilon"},
                                                      {0x1E9F, "delta"},
                                                      {0x2010, "hyphen"},
                                                      {0x2609, "sun"},
                                                      {0x2C6D, "Alpha"}}));
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
