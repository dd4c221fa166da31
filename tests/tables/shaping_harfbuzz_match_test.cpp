// Shaping as the preview shapes (a smart text, the feature set's
// ApplyToRun / ApplyToRunSL in layout mode, one laid-out line) against
// hb-shape on the same font, text, script, language, direction, features
// and location: glyph ids, clusters, origins and advances. Small fonts made
// for each behaviour, real fonts of Debian packages, and a sweep over the
// installed fonts that prints the share of equal runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "fontdata/smart_text.h"
#include "fontdata/unicode_names.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "run_layout_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "tables/kern_converter.h"
#include "variation/variation_axes.h"
#include "views/preview_layout.h"

namespace vc {
namespace {

const std::string kFonts = "/usr/share/fonts/";

struct TMatchCase {
  const char* Name;
  const char* Font;  // a fixture's file name, or a path under /usr/share/fonts/
  bool Fixture;
  const char* Script;    // ISO 15924, as hb-shape takes it
  const char* Language;  // OpenType language system tag for ours, BCP 47 for hb-shape ("" for none)
  const char* HbLanguage;
  const char* Features;    // hb-shape's list: "" the defaults; "-tag" / "+tag" edit the preview's Default preset
  const char* Variations;  // hb-shape's list, "wght=550"
  const char* Text;
};

std::string FixtureFolder() {
  static const std::string folder =
      testing::OracleFixtureFolder("tables/oracle/shaping_match_fixtures.py", "shaping-match-fixtures");
  return folder;
}

std::vector<std::string> SplitCommas(const std::string& aText) {
  std::vector<std::string> parts;
  std::stringstream in(aText);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The preview's feature list for hb-shape's list: the Default preset with
// each "-tag" taken off and each "+tag" added. (For hb-shape's defaults the
// preview is given no list: its Default preset also holds 'cpsp', which
// hb-shape leaves off.)
TOpenTypeFeatureTagRecList PreviewTags(const std::string& aFeatures) {
  TOpenTypeFeatureTagRecList tags;
  tags.AddDefaultFeatures();
  for (const std::string& part : SplitCommas(aFeatures)) {
    TOpenTypeFeatureTagRec tag;
    if (!StringToFeatureTag(part.substr(1), tag)) continue;
    if (part[0] == '-') tags.RemoveFeature(tag);
    else tags.AddFeature(tag);
  }
  return tags;
}

bool IsContinuation(int32_t aCodePoint) {
  if (aCodePoint == 0x200C || aCodePoint == 0x200D) return true;
  const TUnicodeMapping* mapping = UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
  if (!mapping) return false;
  const TGeneralCategory gc = mapping->GeneralCategory;
  return gc == TGeneralCategory::gcNonspacingMark || gc == TGeneralCategory::gcSpacingMark ||
         gc == TGeneralCategory::gcEnclosingMark;
}

// The clusters hb-shape's default level gives our glyphs, from the smart
// text's links: each item starts at its index (hb-shape counts code
// points), a mark joins the
// grapheme before it, a glyph takes the least cluster of the items shaped
// into it and every glyph whose items lie inside its range joins it, and
// clusters never fall in logical order.
std::vector<long> Clusters(const TSmartText& aText, const TScriptSegment& aSegment) {
  std::vector<long> itemCluster(static_cast<size_t>(aText.Count()));
  long offset = 0, grapheme = 0;
  for (int i = 0; i < aText.Count(); ++i) {
    const int32_t cp = aText.Items(i)->CodePoint();
    if (i == 0 || !IsContinuation(cp)) grapheme = offset;
    itemCluster[static_cast<size_t>(i)] = grapheme;
    ++offset;
  }
  const int32_t count = aSegment.Count();
  std::vector<long> low(static_cast<size_t>(count), std::numeric_limits<long>::max()), high(low.size(), -1);
  for (int i = 0; i < aText.Count(); ++i) {
    const TSmartChar* item = aText.Items(i);
    const auto take = [&](const TSmartTextDestination* aGlyph) {
      for (int32_t g = 0; g < count; ++g)
        if (aSegment.Items(g) == aGlyph) {
          low[size_t(g)] = std::min(low[size_t(g)], itemCluster[size_t(i)]);
          high[size_t(g)] = std::max(high[size_t(g)], itemCluster[size_t(i)]);
        }
    };
    take(item->Destination());
    for (const TSmartTextDestination* glyph : item->SourceOf()) take(glyph);
  }
  for (size_t g = 0; g < low.size(); ++g)
    if (high[g] < 0) low[g] = high[g] = g ? low[g - 1] : 0;
  std::vector<long> cluster = low;
  for (size_t g = 0; g < low.size(); ++g)
    for (size_t k = 0; k < low.size(); ++k)
      if (low[k] >= low[g] && low[k] <= high[g]) cluster[k] = std::min(cluster[k], low[g]);
  for (size_t g = 1; g < cluster.size(); ++g)
    for (size_t k = g; k-- > 0 && cluster[k] > cluster[g];) cluster[k] = cluster[g];
  return cluster;
}

struct TRow {
  long Glyph, Cluster, X, Y, Advance;
};

std::string Text(const std::vector<TRow>& aRows) {
  std::ostringstream out;
  for (const TRow& row : aRows) {
    out << row.Glyph << "=" << row.Cluster << "@" << row.X << "," << row.Y << "+" << row.Advance << " ";
  }
  return out.str();
}

// Our rows: X from the segment's leftmost origin, Y up.
std::vector<TRow> OurRows(const TSmartText& aText, const TScriptSegment& aSegment) {
  const std::vector<long> clusters = Clusters(aText, aSegment);
  double left = std::numeric_limits<double>::max();
  for (int32_t i = 0; i < aSegment.Count(); ++i) left = std::min(left, aSegment.Items(i)->fLeft);
  std::vector<TRow> rows;
  for (int32_t i = 0; i < aSegment.Count(); ++i) {
    const TGlyphPositioning& g = *aSegment.Items(i);
    rows.push_back({static_cast<long>(g.Glyph()->GlyphIndex()), clusters[size_t(i)], std::lround(g.fLeft - left),
                    std::lround(-g.fBase), std::lround(g.fRight - g.fLeft)});
  }
  return rows;
}

// hb-shape's rows in the same form.
std::vector<TRow> HarfBuzzRows(const std::vector<std::string>& aLines, bool aRightToLeft) {
  struct TGlyph {
    long G, Cl, Ax, Ay, Dx, Dy;
  };
  std::vector<TGlyph> glyphs;
  for (const std::string& line : aLines) {
    std::istringstream in(line);
    TGlyph g{};
    in >> g.G >> g.Cl >> g.Ax >> g.Ay >> g.Dx >> g.Dy;
    glyphs.push_back(g);
  }
  // Pen positions in visual order.
  std::vector<TRow> rows(glyphs.size());
  long pen = 0, penY = 0;
  for (size_t v = 0; v < glyphs.size(); ++v) {
    const size_t i = aRightToLeft ? glyphs.size() - 1 - v : v;
    rows[i] = {glyphs[i].G, glyphs[i].Cl, pen + glyphs[i].Dx, penY + glyphs[i].Dy, glyphs[i].Ax};
    pen += glyphs[i].Ax;
    penY += glyphs[i].Ay;
  }
  long left = std::numeric_limits<long>::max();
  for (const TRow& row : rows) left = std::min(left, row.X);
  for (TRow& row : rows) row.X -= left;
  return rows;
}

class ShapingHarfBuzzMatch : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  TFontContainer* Load(const std::string& aPath) {
    if (auto found = fLoaded.find(aPath); found != fLoaded.end()) return found->second;
    TFontContainer*& font = fLoaded[aPath];
    const std::vector<uint8_t> file = testing::FileBytes(aPath);
    if (file.empty()) return font = nullptr;
    fImports.push_back(std::make_unique<testing::TImport>());
    if (fImports.back()->Run(file) != "") return font = nullptr;
    return font = &fImports.back()->Font;
  }

  // Our rows of one case, shaped as the preview shapes, with or without a
  // trace; aLinks adds each glyph's mark base and cursive parent (indices).
  // "N segments" when the text made other than one segment.
  // Each edit in turn on one imported font: after each, a run differs from
  // the run before and equals a run of a freshly imported font given the
  // edits so far. aFits: the font holds what the edits change.
  void ExpectEditsShapeAsInAFreshFont(const std::string& aPath, const TMatchCase& aCase,
                                      const std::vector<std::function<void(TFontContainer&)>>& aEdits,
                                      const std::function<bool(TFontContainer&)>& aFits) {
    testing::TImport edited;
    ASSERT_EQ(edited.Run(testing::FileBytes(aPath)), "");
    ASSERT_TRUE(aFits(edited.Font));
    bool leftToRight = true;
    std::string before = Ours(edited.Font, aCase, false, true, leftToRight);
    for (size_t e = 0; e < aEdits.size(); ++e) {
      aEdits[e](edited.Font);
      const std::string after = Ours(edited.Font, aCase, false, true, leftToRight);
      EXPECT_NE(after, before) << "edit " << e << " changed nothing";
      testing::TImport fresh;
      ASSERT_EQ(fresh.Run(testing::FileBytes(aPath)), "");
      for (size_t k = 0; k <= e; ++k) aEdits[k](fresh.Font);
      EXPECT_EQ(after, Ours(fresh.Font, aCase, false, true, leftToRight)) << "edit " << e;
      before = after;
    }
  }
  std::string Ours(TFontContainer& aFont, const TMatchCase& aCase, bool aTraced, bool aLinks, bool& aLeftToRight) {
    TBaseLayerInstance at;
    at.SetLayer(aFont.FontMasters().DefaultMaster());
    if (*aCase.Variations) {
      TVarCoordinates coordinates;
      for (int a = 0; a < aFont.VariationAxes().Count(); ++a)
        coordinates.Add(static_cast<float>(aFont.VariationAxes().Items(a).defaultValue));
      for (const std::string& part : SplitCommas(aCase.Variations)) {
        const size_t eq = part.find('=');
        for (int a = 0; a < aFont.VariationAxes().Count(); ++a)
          if (aFont.VariationAxes().Items(a).AxisTag == TTag(part.substr(0, eq)))
            coordinates.Put(a, std::stof(part.substr(eq + 1)));
      }
      TVarTuple tuple;
      aFont.VariationAxes().SetTuple(tuple, coordinates);
      at.SetInstance(tuple);
    }
    TSmartText text;
    text.SetText(aCase.Text);
    TGlyphRun run(&aFont);
    run.SetTraced(aTraced);
    run.AddSmartText(text, at.Layer());
    run.Prepare(0);
    if (run.Count() != 1) return std::to_string(run.Count()) + " segments";
    TScriptLanguageInfo info;
    if (*aCase.Language) {
      TOpenTypeFeatureScript* script = nullptr;
      for (TOpenTypeFeatureScript* candidate : aFont.FeatureSet().Scripts())
        if (candidate->Tag().Signature == run.Items(0)->Script()) script = candidate;
      if (script)
        for (TOpenTypeFeatureLanguage* language : script->Languages())
          if (OTTagToTrimmedString(language->Tag().Signature) == aCase.Language) info = {script, language};
    }
    const TOpenTypeFeatureTagRecList tags = PreviewTags(aCase.Features);
    ShapePreviewRun(aFont.FeatureSet(), run, info, *aCase.Features ? &tags : nullptr, 0, true);
    testing::LayOutSingleLine(run);
    const TScriptSegment& segment = *run.Items(0);
    aLeftToRight = segment.IsLTR();
    std::string ours = Text(OurRows(text, segment));
    if (aLinks)
      for (int32_t i = 0; i < segment.Count(); ++i) {
        const TGlyphPositioning& g = *segment.Items(i);
        ours += " " + std::to_string(g.fPlacementGlyphMarkPos ? segment.IndexOf(g.fPlacementGlyphMarkPos) : -1) + "/" +
                std::to_string(g.fCursiveParent ? segment.IndexOf(g.fCursiveParent) : -1);
      }
    return ours;
  }

  // Ours and hb-shape's rows of one case; false when hb-shape failed.
  bool Compare(TFontContainer& aFont, const std::string& aPath, const TMatchCase& aCase, std::string& aOurs,
               std::string& aTheirs) {
    bool leftToRight = true;
    aOurs = Ours(aFont, aCase, false, false, leftToRight);
    if (aOurs.find(" segments") != std::string::npos) return true;
    // A font kerned by a legacy kern table is held as GPOS pair kerning:
    // hb-shape is given that form (it splits a kern table's pair between
    // the two glyphs, which moves no glyph but changes both advances).
    std::vector<std::string> arguments{aPath, aCase.Script, aCase.HbLanguage, leftToRight ? "ltr" : "rtl",
                                       aCase.Features, aCase.Variations, aCase.Text};
    if (aFont.FeatureSet().Lookups().FindByName(TKerningConverter::kLookupName)) arguments.push_back("gpos-kern");
    const testing::TOracleResult oracle = testing::RunOracleCached("tables/oracle/hb_shape_json.py", arguments);
    if (oracle.Status != 0) return false;
    aTheirs = Text(HarfBuzzRows(oracle.Lines(), !leftToRight));
    return true;
  }

  std::vector<std::unique_ptr<testing::TImport>> fImports;
  std::map<std::string, TFontContainer*> fLoaded;
};

class ShapingHarfBuzzMatchCases : public ShapingHarfBuzzMatch, public ::testing::WithParamInterface<TMatchCase> {};

TEST_P(ShapingHarfBuzzMatchCases, EqualsHbShape) {
  const TMatchCase& c = GetParam();
  std::string path;
  if (c.Fixture) {
    ASSERT_FALSE(FixtureFolder().empty());
    path = FixtureFolder() + "/" + c.Font;
  } else {
    path = kFonts + c.Font;
    VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  }
  TFontContainer* font = Load(path);
  ASSERT_TRUE(font) << path;
  std::string ours, theirs;
  ASSERT_TRUE(Compare(*font, path, c, ours, theirs));
  EXPECT_EQ(ours, theirs);
}

// The trace is made only for a run that asks for it, and changes nothing:
// glyphs, clusters (from the links), positions, mark bases and cursive
// parents are the same with and without it.
TEST_P(ShapingHarfBuzzMatchCases, SameWithAndWithoutTrace) {
  const TMatchCase& c = GetParam();
  const std::string path = c.Fixture ? FixtureFolder() + "/" + c.Font : kFonts + c.Font;
  if (!c.Fixture) {
    VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  }
  TFontContainer* font = Load(path);
  ASSERT_TRUE(font) << path;
  bool leftToRight = true;
  const std::string untraced = Ours(*font, c, false, true, leftToRight);
  EXPECT_EQ(untraced, Ours(*font, c, true, true, leftToRight));
}

// What shaping keeps of a font between runs (the glyph index of each
// subtable, a pair subtable's value formats and class-pair decision)
// follows edits: a run after an edit of a kerning pair equals a run of a
// fresh font with the same edit. The first edit changes a value, the
// second gives the pair's second glyph a value too (the subtable then
// steps over the second glyph, so that it starts no pair of its own).
TEST_F(ShapingHarfBuzzMatch, AnEditedKerningPairShapesAsAFreshFontWithTheEdit) {
  const std::string path = kFonts + "truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  const TMatchCase c{"kerning", "", false, "Latn", "", "", "", "", "AVAVAT Wo"};
  // The first pair holding A then V, in each font.
  const auto pairAV = [](TFontContainer& aFont) -> TGPOSPair* {
    TGlyphContainer *a = nullptr, *v = nullptr;
    if (!aFont.GlyphByCodepoint('A', a) || !aFont.GlyphByCodepoint('V', v)) return nullptr;
    for (TAbstractFeatureSetLookup* lookup : aFont.FeatureSet().Lookups())
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
        if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub))
          for (TGPOSPair* pair : pairs->Items())
            if (pair->ClassFirst() && pair->ClassSecond() && pair->ClassFirst()->Glyphs().Contains(a) &&
                pair->ClassSecond()->Glyphs().Contains(v))
              return pair;
    return nullptr;
  };
  const auto edits = std::vector<std::function<void(TFontContainer&)>>{
      [&](TFontContainer& aFont) {
        TOTGPOSValue& value =
            pairAV(aFont)->LayersFirst().ForceMaster(aFont.FontMasters().DefaultMaster(), false)->Value();
        value.SetXAdvance(static_cast<int16_t>(value.XAdvance() - 150));
      },
      [&](TFontContainer& aFont) {
        pairAV(aFont)->LayersSecond().ForceMaster(aFont.FontMasters().DefaultMaster(), false)->Value().SetXPlacement(40);
      }};
  ExpectEditsShapeAsInAFreshFont(path, c, edits, [&](TFontContainer& aFont) { return pairAV(aFont) != nullptr; });
}

// What shaping keeps per lookup (the glyphs its subtables start at) and per
// language system (the entries reaching each lookup) follows edits: a run
// after each edit equals a run of a fresh font with the same edits. The
// first edit gives the f-i ligature's first class another glyph (A then
// ligates with i, which the lookup's kept glyphs must learn); the second
// takes that lookup out of every feature (the kept entries must forget
// it); the third puts it back into every 'liga' feature; the fourth
// retags those features 'dlig' (the kept stages must leave them out).
TEST_F(ShapingHarfBuzzMatch, LookupAndFeatureEditsShapeAsAFreshFontWithTheEdits) {
  const std::string path = kFonts + "truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  const TMatchCase c{"ligatures", "", false, "Latn", "", "", "", "", "Ai fi Af"};
  struct TLigature {
    TAbstractFeatureSetLookup* Lookup = nullptr;
    TGSUBSimpleItem* Rule = nullptr;
  };
  // The lookup and the rule that make f i into one glyph, in each font.
  const auto ligatureFI = [](TFontContainer& aFont) {
    TLigature found;
    TGlyphContainer *f = nullptr, *i = nullptr;
    if (!aFont.GlyphByCodepoint('f', f) || !aFont.GlyphByCodepoint('i', i)) return found;
    for (TAbstractFeatureSetLookup* lookup : aFont.FeatureSet().Lookups())
      if (lookup && lookup->GetLookupKind() == lkGSUBLigature)
        for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
          if (auto* rules = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(sub))
            for (TGSUBSimpleItem* rule : rules->Items())
              if (rule->Input().Count() == 2 && rule->Input().Get(0) && rule->Input().Get(1) &&
                  rule->Input().Get(0)->Glyphs().Contains(f) && rule->Input().Get(1)->Glyphs().Contains(i))
                return TLigature{lookup, rule};
    return found;
  };
  const auto featuresWith = [](TFontContainer& aFont, const TAbstractFeatureSetLookup* aLookup) {
    std::vector<TOpenTypeFeature*> features;
    for (TOpenTypeFeature* feature : aFont.FeatureSet().Features())
      if (feature && feature->Lookups().Contains(aLookup))
        features.push_back(feature);
    return features;
  };
  const auto edits = std::vector<std::function<void(TFontContainer&)>>{
      [&](TFontContainer& aFont) {
        TGlyphContainer* a = nullptr;
        ASSERT_TRUE(aFont.GlyphByCodepoint('A', a));
        ligatureFI(aFont).Rule->Input().Get(0)->AddUniqueByGlyph(a);
      },
      [&](TFontContainer& aFont) {
        TAbstractFeatureSetLookup* lookup = ligatureFI(aFont).Lookup;
        for (TOpenTypeFeature* feature : featuresWith(aFont, lookup)) feature->Lookups().Remove(lookup);
      },
      [&](TFontContainer& aFont) {
        TAbstractFeatureSetLookup* lookup = ligatureFI(aFont).Lookup;
        for (TOpenTypeFeature* feature : aFont.FeatureSet().Features())
          if (feature && feature->Tag().Signature == MakeOTTag("liga")) feature->Lookups().Add(lookup);
      },
      [&](TFontContainer& aFont) {
        for (TOpenTypeFeature* feature : aFont.FeatureSet().Features())
          if (feature && feature->Tag().Signature == MakeOTTag("liga")) feature->SetTag(MakeOTTag("dlig"));
      }};
  ExpectEditsShapeAsInAFreshFont(path, c, edits, [&](TFontContainer& aFont) {
    return ligatureFI(aFont).Rule && !featuresWith(aFont, ligatureFI(aFont).Lookup).empty();
  });
}

// Every code point looked up, as a long text would: from then on the look-ups
// answer from the map's direct table, which the next edit must renew.
void LookUpEveryCharacter(TFontContainer& aFont) {
  std::vector<int64_t> codepoints;
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) codepoints.push_back(aFont.Characters().GetItem(i)->Codepoint());
  TGlyphContainer* glyph = nullptr;
  for (int64_t cp : codepoints) aFont.GlyphByCodepoint(cp, glyph);
}

// The character map's look-ups follow its edits: after each (a code point
// given to another glyph, a glyph deleted, a glyph inserted before the
// others) a run equals a run of a fresh font with the same edits.
TEST_F(ShapingHarfBuzzMatch, CharacterMapEditsShapeAsAFreshFontWithTheEdits) {
  const std::string path = kFonts + "truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  const TMatchCase c{"characters", "", false, "Latn", "", "", "", "", "Ai fi Af"};
  const auto edits = std::vector<std::function<void(TFontContainer&)>>{
      [&](TFontContainer& aFont) {
        LookUpEveryCharacter(aFont);
        aFont.AddCharacter('i', aFont.GlyphIndexByCodepoint('A'));
      },
      [&](TFontContainer& aFont) {
        LookUpEveryCharacter(aFont);
        aFont.BeginUpdate();
        aFont.Items(aFont.GlyphIndexByCodepoint('f'))->MarkForDeletion();
        aFont.EndUpdate(false);
      },
      [&](TFontContainer& aFont) {
        LookUpEveryCharacter(aFont);
        aFont.InsertGlyph(1)->SetName("inserted");
      }};
  ExpectEditsShapeAsInAFreshFont(path, c, edits, [&](TFontContainer& aFont) { return aFont.GlyphIndexByCodepoint('f') > 1; });
}

// What a context subtable keeps of its rules for the quick test (each
// position's class as bits by glyph index) follows edits: a glyph added to
// a rule's lookahead class (DejaVu Sans' tone letters: U+02E6 before U+02E5
// takes a contour form; x joins U+02E5's class), then a glyph inserted
// before the others (every index moves).
TEST_F(ShapingHarfBuzzMatch, ContextClassAndGlyphOrderEditsShapeAsAFreshFontWithTheEdits) {
  const std::string path = kFonts + "truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  const TMatchCase c{"tones", "", false, "Latn", "", "", "", "", "\xCB\xA6x"};
  // The lookahead class of the rule that takes U+02E6 before U+02E5.
  const auto lookahead = [](TFontContainer& aFont) -> TGlyphClass* {
    TGlyphContainer *first = nullptr, *second = nullptr;
    if (!aFont.GlyphByCodepoint(0x2E6, first) || !aFont.GlyphByCodepoint(0x2E5, second)) return nullptr;
    for (TAbstractFeatureSetLookup* lookup : aFont.FeatureSet().Lookups()) {
      if (!lookup) continue;
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables())
        if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub))
          for (TContextRule* rule : context->Rules())
            if (rule->Input().Count() == 1 && rule->LookAhead().Count() == 1 && rule->Input().Get(0) &&
                rule->LookAhead().Get(0) && rule->Input().Get(0)->HasGlyph(first) &&
                rule->LookAhead().Get(0)->HasGlyph(second))
              return rule->LookAhead().Get(0);
    }
    return nullptr;
  };
  const auto edits = std::vector<std::function<void(TFontContainer&)>>{
      [&](TFontContainer& aFont) {
        TGlyphContainer* x = nullptr;
        ASSERT_TRUE(aFont.GlyphByCodepoint('x', x));
        lookahead(aFont)->AddUniqueByGlyph(x);
      },
      [&](TFontContainer& aFont) { aFont.InsertGlyph(1)->SetName("inserted"); }};
  ExpectEditsShapeAsInAFreshFont(path, c, edits, [&](TFontContainer& aFont) { return lookahead(aFont) != nullptr; });
}

#define ARAB "Arab", "", ""
#define LATN "Latn", "", ""
#define HEBR "Hebr", "", ""

const TMatchCase kCases[] = {
    // 1. A mark on a ligature component beyond the ligature's anchors
    // takes its last anchor; one on an earlier component its own.
    {"LigatureMarkAfterTheLastComponent", "ligmark.ttf", true, LATN, "", "", "abcd\xCC\x81"},
    {"LigatureMarkOnTheSecondComponent", "ligmark.ttf", true, LATN, "", "", "ab\xCC\x81" "cd"},
    {"LigatureMarkOnTheThirdComponent", "ligmark.ttf", true, LATN, "", "", "abc\xCC\x81" "d"},
    // rlig splits the first lam in two; liga makes a three-anchor ligature
    // of the four glyphs; the fatha on the last lam.
    {"LigatureOfASplitLamWithFatha", "ligmark.ttf", true, ARAB, "", "",
     "\xD8\xA7\xD9\x84\xD9\x84\xD9\x8E"},
    // 3. Cursive chains: along the line through the advances (so that a
    // later adjustment moves the rest of the chain), across it as offsets
    // from the parent summed once after all lookups. Left to right ('curs'
    // is on in every script) with an offset before the join and a pair
    // adjustment inside the chain; right to left with the exit glyph as
    // parent, and with the entry glyph as parent (RightToLeft flag, a
    // single adjustment after the join); a later lookup that hangs the
    // chain's end from another glyph turns the chain round; a mark on a
    // glyph of the chain follows it.
    {"CursiveChainLeftToRight", "chains.ttf", true, LATN, "", "", "abc"},
    {"CursiveChainLeftToRightTwice", "chains.ttf", true, LATN, "", "", "abcab"},
    {"CursiveChainTurnedRoundByALaterLookup", "chains.ttf", true, LATN, "", "", "abcd"},
    {"CursiveChainStopsAtAMarkItDoesNotIgnore", "chains.ttf", true, ARAB, "", "",
     "\xD8\xA8\xD9\x8E\xD8\xAA\xD8\xAD"},
    {"CursiveChainRightToLeft", "chains.ttf", true, ARAB, "", "", "\xD8\xA8\xD8\xAA\xD8\xAD"},
    {"CursiveChainRightToLeftFlag", "chain.ttf", true, ARAB, "", "", "\xD8\xA8\xD8\xAA\xD8\xAD"},
    {"CursiveChainWithAMark", "chain.ttf", true, ARAB, "", "", "\xD8\xA8\xD9\x8E\xD8\xAA\xD8\xAD"},
    // 4. A nested rule whose input reaches past its parent's input.
    {"NestedRulePastTheParentInput", "nested.ttf", true, LATN, "", "", "abc"},
    // A nested rule keeps its own match: the parent's next record applies
    // at the parent's glyph. A nested lookup that adds a glyph moves the
    // parent's later input positions (the added glyph joins the input).
    {"NestedRuleKeepsTheParentMatch", "nestedmatch.ttf", true, LATN, "", "", "abcd"},
    {"NestedLookupThatAddsAGlyph", "nestedmatch.ttf", true, LATN, "", "", "ebc"},
    // 5. Arabic stages: 'rlig', then 'calt', then 'liga'.
    {"RequiredLigatureBeforeContextualAlternates", "rligcalt.ttf", true, ARAB, "", "",
     "\xD9\x84\xD9\x84\xD9\x87"},
    // 6. Default ignorables: hidden, skipped by mark attachment.
    {"GraphemeJoinerBetweenMarks", "cgj.ttf", true, LATN, "", "", "a\xCC\x81\xCD\x8F\xCC\x80"},
    {"GraphemeJoinerBetweenLetters", "cgj.ttf", true, LATN, "", "", "a\xCD\x8F" "b"},
    {"GraphemeJoinerInHebrew", "cgj.ttf", true, HEBR, "", "", "\xD7\x90\xD6\xB7\xCD\x8F\xD7\x91"},
    // 7. A feature switched off in the preview's list is off.
    {"LigaturesSwitchedOff", "ligmark.ttf", true, LATN, "-liga", "", "abcd"},
    {"MarksSwitchedOff", "ligmark.ttf", true, LATN, "-mark", "", "abcd\xCC\x81"},
    // 10. Hebrew: a ligature over a skipped point, a mark to mark after it.
    {"HebrewLigatureOverASkippedPoint", "hebrew.ttf", true, HEBR, "", "",
     "\xD7\x90\xD6\xB7\xD7\x9C\xD6\xBD\xD6\xAD"},
    {"HebrewDehiAfterHatafPatahWithMeteg", "truetype/noto/NotoSansHebrew-Regular.ttf", false, HEBR, "", "",
     "\xD7\x91\xD6\xB2\xD6\xBD\xD6\xAD"},
    // Noto Nastaliq Urdu: a chain lookup that ignores marks calls nested
    // lookups that skip the marks outside their own mark attachment class;
    // their rules reach past the parent's input.
    {"NastaliqNestedLookupsSkipByTheirOwnMarkClass", "truetype/noto/NotoNastaliqUrdu-Regular.ttf", false, ARAB,
     "", "", "\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86"},
    {"NastaliqBehBehYehBarree", "truetype/noto/NotoNastaliqUrdu-Regular.ttf", false, ARAB, "", "",
     "\xD8\xA8\xD8\xA8\xDB\x92"},
    // Real fonts of the Debian packages.
    {"NaskhArabic", "truetype/noto/NotoNaskhArabic-Regular.ttf", false, ARAB, "", "",
     "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD8\xA7\xD9\x84\xD9\x84\xD9\x87"},
    {"Amiri", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf", false, ARAB, "", "",
     "\xD9\x86\xD8\xB5 \xD8\xAD\xD9\x83\xD9\x8A\xD9\x85 \xD9\x84\xD9\x87 \xD8\xB3\xD8\xB1"},
    {"SansHebrew", "truetype/noto/NotoSansHebrew-Regular.ttf", false, HEBR, "", "",
     "\xD7\xA9\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D \xD7\xA2\xD6\xB7\xD7\x9D"},
    {"SansSyriac", "truetype/noto/NotoSansSyriac-Regular.ttf", false, "Syrc", "", "", "", "",
     "\xDC\xA1\xDC\xA0\xDC\x9F\xDC\x90"},
    {"SansMongolian", "truetype/noto/NotoSansMongolian-Regular.ttf", false, "Mong", "", "", "", "",
     "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF"},
    {"DejaVuSans", "truetype/dejavu/DejaVuSans.ttf", false, LATN, "", "", "Office affluent WAVE, x\xCC\xA3\xCC\x81"},
    {"InterLight", "truetype/inter-vf/Inter.var.ttf", false, LATN, "", "wght=300", "Affix flow AVAT"},
    {"InterMedium", "truetype/inter-vf/Inter.var.ttf", false, LATN, "", "wght=550", "Affix flow AVAT"},
    {"InterBlack", "truetype/inter-vf/Inter.var.ttf", false, LATN, "", "wght=900", "Affix flow AVAT"},
    // 9. Advances of marks: zeroed for the GDEF mark class where the font
    // has glyph classes (an unclassed uni0302, 0 at the default location,
    // keeps its interpolated advance), for nonspacing marks by their
    // Unicode category where it has none.
    {"InterMediumUnclassedMarkKeepsItsAdvance", "truetype/inter-vf/Inter.var.ttf", false, LATN, "", "wght=550",
     "d\xCC\x82"},
    {"MarkAdvancesByTheGlyphClass", "markclass.ttf", true, LATN, "", "", "a\xCC\x81\xCC\x80" "b"},
    {"MarkAdvancesByTheCategoryWithoutGlyphClasses", "noclass.ttf", true, LATN, "", "",
     "a\xCC\x81\xE2\x83\x9D\xCC\x80" "b"},
    // Lookup flags where the font has no glyph classes: IgnoreMarks skips a
    // nonspacing mark (Mn), not an enclosing one (Me).
    {"IgnoreMarksWithoutGlyphClassesSkipsANonspacingMark", "noclassflags.ttf", true, LATN, "", "",
     "a\xCC\x81" "b"},
    {"IgnoreMarksWithoutGlyphClassesKeepsAnEnclosingMark", "noclassflags.ttf", true, LATN, "", "",
     "a\xE2\x83\x9D" "b"},
};

// ---- the sweep over installed fonts

struct TPangram {
  const char* Script;
  const char* Text;
};

const TPangram kPangrams[] = {
    {"Latn", "The quick brown fox jumps over the lazy dog, affine fjord"},
    {"Cyrl", "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
             "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
             "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA"},
    {"Grek", "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 "
             "\xCF\x84\xCE\xB7\xCE\xBD \xCF\x88\xCF\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1"},
    {"Hebr", "\xD7\x93\xD7\x92 \xD7\xA1\xD7\xA7\xD7\xA8\xD7\x9F \xD7\xA9\xD7\x98 \xD7\x91\xD7\x99\xD7\x9D "
             "\xD7\x9E\xD7\x90\xD7\x95\xD7\x9B\xD7\x96\xD7\x91"},
    {"Arab", "\xD9\x86\xD8\xB5 \xD8\xAD\xD9\x83\xD9\x8A\xD9\x85 \xD9\x84\xD9\x87 \xD8\xB3\xD8\xB1 "
             "\xD9\x82\xD8\xA7\xD8\xB7\xD8\xB9 \xD9\x88\xD8\xB0\xD9\x88 \xD8\xB4\xD8\xA3\xD9\x86"},
};

// Every code point of aText (UTF-8).
std::vector<int32_t> CodePoints(const std::string& aText) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < aText.size();) {
    const auto c = static_cast<unsigned char>(aText[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    int32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + size_t(k) < aText.size(); ++k) cp = (cp << 6) | (aText[i + size_t(k)] & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

// A sample of the installed fonts (every seventh file by path, at most
// 1.5 MB, first faces only), each shaped with the pangram of every script
// whose letters its cmap covers: the share of runs equal to hb-shape's is
// printed with the unequal runs; it is a figure, not a check.
TEST_F(ShapingHarfBuzzMatch, SweepOverInstalledFontsPrintsTheShareEqual) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(kFonts, ec)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".ttf" && ext != ".otf")) continue;
    if (entry.file_size() > 1500 * 1024) continue;
    paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  VC_REQUIRE(!paths.empty(), "fonts-dejavu-core", "installed fonts");
  const auto started = std::chrono::steady_clock::now();
  int runs = 0, equal = 0;
  std::ostringstream unequal;
  for (size_t f = 0; f < paths.size(); f += 7) {
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(15)) break;
    TFontContainer* font = Load(paths[f]);
    if (!font) continue;
    for (const TPangram& pangram : kPangrams) {
      bool covered = true;
      for (int32_t cp : CodePoints(pangram.Text)) {
        TGlyphContainer* glyph = nullptr;
        if (!font->GlyphByCodepoint(cp, glyph) || !glyph) covered = false;
      }
      if (!covered) continue;
      const TMatchCase c{"sweep", "", false, pangram.Script, "", "", "", "", pangram.Text};
      std::string ours, theirs;
      if (!Compare(*font, paths[f], c, ours, theirs)) continue;
      ++runs;
      if (ours == theirs) ++equal;
      else {
        // The first glyph that differs, ours then hb-shape's.
        size_t at = 0;
        while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
        at = ours.rfind(' ', at) == std::string::npos ? 0 : ours.rfind(' ', at) + 1;
        unequal << "  " << paths[f] << " " << pangram.Script << ": " << ours.substr(at, 40) << " / "
                << theirs.substr(at, 40) << "\n";
      }
    }
    fLoaded.clear();
    fImports.clear();
  }
  std::cout << "Shaping sweep: " << equal << " of " << runs << " runs equal to hb-shape ("
            << (runs ? 100 * equal / runs : 0) << "%)\n"
            << unequal.str();
  EXPECT_GT(runs, 0);
}

std::string CaseName(const ::testing::TestParamInfo<TMatchCase>& aInfo) { return aInfo.param.Name; }

INSTANTIATE_TEST_SUITE_P(Cases, ShapingHarfBuzzMatchCases, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace vc
