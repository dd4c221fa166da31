// The feature builder on odd and sparse fonts made in the test: anchor
// classes with unusual names, scripts that only share glyphs, Latin fonts
// missing the glyphs a contextual variant needs, classes the user already
// made under a generated name, and ligature parts with a script part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/builder/featurebuilder.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyph_name_data.h"
#include "model/model_test_support.h"
#include "support/test_font.h"

namespace vc {
namespace {

// Rows become glyphs in list order: the row at index k names the glyph at index k.
struct TGlyphRow {
  const char* Name;
  // A negative value leaves the glyph unencoded, as for "a.narrow" or "sigma-grek", so the builder
  // has only its name to go by.
  int32_t CodePoint;  // -1: none
};

struct TAnchorRow {
  // Must name a row of the same case's glyph list, since the anchor is placed on whatever that
  // name finds.
  const char* Glyph;
  const char* Class;
  bool Mark;
};

class TEdgeFont {
public:
  // The font is made with one glyph per row, and the loop relies on that: it runs over the font's
  // own count while indexing the rows.
  explicit TEdgeFont(const std::vector<TGlyphRow>& aGlyphs) : fFont(static_cast<int>(aGlyphs.size())) {
    testing::EnsureReferenceData();
    TFontContainer& font = *fFont;
    for (int32_t k = 0; k < font.Count(); ++k) {
      font.Items(k)->SetName(aGlyphs[static_cast<size_t>(k)].Name);
      const int32_t codePoint = aGlyphs[static_cast<size_t>(k)].CodePoint;
      if (codePoint < 0) continue;
      font.AddCharacter(codePoint, k);
    }
    // Runs once every name and character is in place. The tests set explicit types such as gotBase
    // only after the constructor, on top of this.
    font.InitOTTypeCalc(true);
  }

  // Gives null for an unknown name instead of failing.
  TGlyphContainer* Glyph(const std::string& aName) const {
    TGlyphContainer* glyph = nullptr;
    return fFont->GlyphByName(aName, glyph) ? glyph : nullptr;
  }

  // Rows with the same class name share one anchor class, so {"a", "top", false} and {"acutecomb",
  // "top", true} form a base and mark pair. Anchors go on the default master only.
  void Anchor(const TAnchorRow& aRow) {
    TOpenTypeFeatureSet& set = fFont->FeatureSet();
    set.Anchors().ForceAnchor(Glyph(aRow.Glyph), set.AnchorClasses().ForceClass(aRow.Class), aRow.Mark, 0,
                              fFont->FontMasters().DefaultMaster());
  }

  // "name count" (the lookup's ItemCount; none for a context lookup).
  std::vector<std::string> Lookups() const {
    std::vector<std::string> out;
    for (TAbstractFeatureSetLookup* lookup : fFont->FeatureSet().Lookups())
      out.push_back(lookup->Name() + (lookup->ItemCount() >= 0 ? " " + std::to_string(lookup->ItemCount()) : ""));
    return out;
  }

  // The named classes, "name: glyph glyph".
  std::vector<std::string> Classes() const {
    // Classes and their glyphs are listed in stored order, so "j i" and "i j" are different
    // results. Unnamed one-glyph classes are left out.
    std::vector<std::string> out;
    for (TGlyphClass* cls : fFont->FeatureSet().GlyphClasses())
      if (!cls->IsSingleClass()) {
        std::string text = cls->Name() + ":";
        for (int32_t i = 0; i < cls->Glyphs().Count(); ++i) text += " " + cls->Glyphs()[i]->Name();
        out.push_back(text);
      }
    return out;
  }

  TFontContainer& operator*() const { return *fFont; }

private:
  test::TTestFont fFont;
};

TEST(FeatureBuilderEdges, SparseAndOddFonts) {
  struct TCase {
    const char* What;
    std::vector<TGlyphRow> Glyphs;
    std::vector<TAnchorRow> Anchors;
    // A class the user made before the run: its name, then its glyphs.
    std::vector<std::string> UserClass;
    // Compared in order as whole lists, so an extra, missing or moved lookup fails the case. An
    // empty list means that the builder must leave no lookup.
    std::vector<std::string> Lookups;
    std::vector<std::string> Classes;
    // In these cases -1, the unset width.
    int32_t NarrowWidth;
    const char* Base = "";  // a glyph typed as a base by the designer
  };
  const std::vector<TGlyphRow> latin = {{"a", 0x61}, {"acutecomb", 0x301}};
  // In the second case alpha has no anchor, and the anchored glyphs are "a", "one" and the mark.
  // So only latn_ names are expected, with a count of 2 for the bases "a" and "one".
  const TCase cases[] = {
      {"an anchor class named with a blank",
       latin,
       {{"a", "top accent", false}, {"acutecomb", "top accent", true}},
       {},
       {"latn_mark_top accent 1"},
       {"latn_base_top accent: a", "latn_mark_top accent: acutecomb"},
       -1},
      {"a script whose anchored glyphs are all Common or Inherited gets none",
       {{"a", 0x61}, {"acutecomb", 0x301}, {"alpha", 0x3B1}, {"one", 0x31}},
       {{"a", "top", false}, {"one", "top", false}, {"acutecomb", "top", true}},
       {},
       {"latn_mark_top 2"},
       {"latn_base_top: a one", "latn_mark_top: acutecomb"},
       -1,
       "one"},
      {"dotless forms without a top mark class",
       {{"i", 0x69}, {"dotlessi", 0x131}, {"acutecomb", 0x301}},
       {{"acutecomb", "top", true}},
       {},
       {},
       {},
       -1},
      {"a top mark class without dotless glyphs",
       {{"i", 0x69}, {"acutecomb", 0x301}},
       {{"i", "top", false}, {"acutecomb", "top", true}},
       {},
       {"latn_mark_top 1"},
       {"latn_base_top: i", "latn_mark_top: acutecomb"},
       -1},
      {"a narrow suffix on a letter keeps the narrow width unset",
       {{"a", 0x61}, {"a.narrow", -1}, {"acutecomb", 0x301}},
       {{"a", "top", false}, {"acutecomb", "top", true}},
       {},
       {"latn_mark_top 1"},
       {"latn_base_top: a", "latn_mark_top: acutecomb"},
       -1},
      {"a user class under a generated name gains the glyphs once",
       {{"i", 0x69}, {"j", 0x6A}, {"dotlessi", 0x131}, {"uni0237", 0x237}, {"acutecomb", 0x301}},
       {{"i", "top", false}, {"acutecomb", "top", true}},
       {"latn_base_todotless", "j"},
       {"latn_mark_top 1", "latn_ccmp_todotless_ref 2", "latn_ccmp_todotless"},
       {"latn_base_todotless: j i", "latn_base_top: i", "latn_mark_top: acutecomb"},
       -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TEdgeFont font(c.Glyphs);
    for (const TAnchorRow& row : c.Anchors) font.Anchor(row);
    if (*c.Base) font.Glyph(c.Base)->SetOTType(TGlyphOpenTypeType::gotBase);
    // The first entry is the class name and the rest are its glyphs. With {"latn_base_todotless",
    // "j"} the class exists with j before any builder does, so the run must add i behind it: "j
    // i".
    if (!c.UserClass.empty()) {
      TGlyphClass* cls = (*font).FeatureSet().GlyphClasses().ForceByName(c.UserClass[0]);
      for (size_t i = 1; i < c.UserClass.size(); ++i) cls->Glyphs().Add(font.Glyph(c.UserClass[i]));
    }
    // Both runs have the same expectations. Each makes a new builder, so only the font carries
    // state over, and the second run must not repeat a lookup or add i to "j i" again.
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "first run" : "second run");
      TOpenTypeFeatureBuilder builder(*font);
      builder.AddCursivePositioning();
      builder.AddAnchorBased();
      // Checked after both steps, so the lists show what the two leave together.
      EXPECT_EQ(font.Lookups(), c.Lookups);
      EXPECT_EQ(font.Classes(), c.Classes);
      EXPECT_EQ(builder.NarrowWidth(), c.NarrowWidth);
    }
  }
}

TEST(FeatureBuilderEdges, LigaturePartsTryTheScriptPartFirst) {
  struct TCase {
    const char* What;
    std::vector<TGlyphRow> Glyphs;
    const char* Name;
    // One entry per part of the name, in order; the list's length is checked too.
    std::vector<std::string> Parts;  // "" for no glyph
    const char* Mark = "";           // a glyph typed as a mark
  };
  // For "sigma_tau-grek" the first part finds sigma-grek, while tau has no script form and falls
  // back to the bare glyph. In the mark case sigma-grek exists without .ss01 and is no mark, so
  // the part stays empty and does not fall back to bare sigma.
  const TCase cases[] = {
      {"script form before the bare part",
       {{"sigma", 0x3C3}, {"sigma-grek", -1}, {"tau", 0x3C4}},
       "sigma_tau-grek",
       {"sigma-grek", "tau"}},
      {"suffixed script form first",
       {{"sigma", 0x3C3}, {"sigma-grek", -1}, {"sigma-grek.ss01", -1}},
       "sigma_sigma-grek.ss01",
       {"sigma-grek.ss01", "sigma-grek.ss01"}},
      {"a script form without the suffix only when it is a mark",
       {{"sigma", 0x3C3}, {"sigma-grek", -1}, {"tonos-grek", -1}, {"tonos", 0x301}},
       "sigma_tonos-grek.ss01",
       {"", "tonos-grek"},
       "tonos-grek"},
      {"the bare part when no script form exists",
       {{"sigma", 0x3C3}, {"tau", 0x3C4}},
       "sigma_tau-grek",
       {"sigma", "tau"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TEdgeFont font(c.Glyphs);
    // Set before the lookup because the type decides the result: tonos-grek is accepted without
    // its .ss01 only as a mark.
    if (*c.Mark) font.Glyph(c.Mark)->SetOTType(TGlyphOpenTypeType::gotMark);
    TOpenTypeFeatureBuilder builder(*font);
    const TComplexGlyphName name(c.Name);
    std::vector<std::string> parts;
    for (int32_t i = 0; i < static_cast<int32_t>(name.Ligatures().size()); ++i) {
      TGlyphContainer* part = builder.FindLigaturePart(name, i);
      // A part without a glyph keeps its place as "", so later parts still line up with the
      // expected ones.
      parts.push_back(part ? part->Name() : "");
    }
    EXPECT_EQ(parts, c.Parts);
  }
}

}  // namespace
}  // namespace vc
