// Pair adjustment lookups of several subtables kern as HarfBuzz does with
// the same subtables: a subtable of glyph pairs (format 1) lets a pair it
// lacks through to the next subtable, a subtable of class pairs (format 2)
// ends the search for every glyph of its coverage. Subtables read from a
// font kern as the font does, also after AutoClass, and so does what the
// editor writes of them; a subtable made in the editor kerns as what it
// writes. The subtables and HarfBuzz's kerning come from fontTools
// (layout/oracle/pair_subtables_fixture.py).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/shaping/shaping_fixture.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

class PairSubtablesTest : public testing::ShapingFixture {
protected:
  struct TFixture {
    std::vector<int> Formats;
    std::vector<std::vector<uint16_t>> Subtables;
    std::vector<std::string> Texts, Kerning;
  };
  TFixture Build(const std::string& aSubtables, const std::vector<std::string>& aTexts) {
    std::vector<std::string> args{fFolder.Path() + "/pairs.ttf", aSubtables};
    args.insert(args.end(), aTexts.begin(), aTexts.end());
    const testing::TOracleResult oracle = testing::RunOracle("layout/oracle/pair_subtables_fixture.py", args);
    EXPECT_EQ(oracle.Status, 0) << oracle.Output;
    TFixture fixture;
    for (const std::string& line : oracle.Lines()) {
      std::istringstream in(line);
      std::string kind;
      in >> kind;
      if (kind == "subtable") {
        int format;
        in >> format;
        fixture.Formats.push_back(format);
        fixture.Subtables.emplace_back();
        for (std::string word; in >> word;)
          fixture.Subtables.back().push_back(static_cast<uint16_t>(std::stoul(word, nullptr, 16)));
      } else if (kind == "kern") {
        std::string text;
        in >> text;
        fixture.Texts.push_back(text);
        std::string rest;
        std::getline(in, rest);
        fixture.Kerning.push_back(rest.empty() ? rest : rest.substr(1));
      }
    }
    return fixture;
  }
  // A user class of the one glyph.
  TGlyphClass* UserClass(const std::string& aName) {
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, "");
    cls->AddGlyphByID(Id(aName));
    cls->SetName("u" + std::to_string(Set().GlyphClasses().Count()));
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }
  // The lookup's subtables as the font writer writes them, for the fixture.
  static std::string Written(TAbstractFeatureSetLookup& aLookup) {
    aLookup.PrepareForFontSave();
    std::string spec;
    for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) {
      TOpenTypeFeatureFontStream out;
      TTableOptimizer optimizer(&out, 0);
      sub->SaveToFontStream(out, &optimizer);
      optimizer.ProcessAll(out, 0);
      spec += spec.empty() ? "hex:" : "|hex:";
      for (const uint8_t b : out.Bytes()) spec += "0123456789abcdef"[b >> 4], spec += "0123456789abcdef"[b & 15];
    }
    return spec;
  }
  // The kerning of each text as shaped by aLookup alone.
  std::vector<std::string> Kerning(TAbstractFeatureSetLookup* aLookup, const std::vector<std::string>& aTexts) {
    std::vector<std::string> kerning;
    for (const std::string& text : aTexts) {
      Shape(aLookup, text);
      kerning.push_back(Advances());
    }
    return kerning;
  }
  testing::TTempFolder fFolder{"vc-pair-subtables"};
};

TEST_F(PairSubtablesTest, KernAsHarfBuzzBeforeAndAfterAutoClass) {
  const std::vector<std::string> texts{"av", "aw", "ax", "bv", "bx", "cv", "cx", "vw", "xv"};
  // The subtables as pair_subtables_fixture.py spells them.
  const struct {
    const char* Name;
    const char* Subtables;
    const char* Formats;
  } cases[] = {
      {"glyph pairs, then class pairs", "1:a v -80;b v -80;a w -60;b w -60|2:a+b+c v+w+x -30", "1 2"},
      {"class pairs, then glyph pairs", "2:a+b v+w -40|1:a x -70;c v -20", "2 1"},
      {"class pairs of one glyph each, then glyph pairs", "2:a v -40;b w -30|1:a x -70;b v -25;c v -20", "2 1"},
      {"glyph pairs in both", "1:a v -80;b v -80;c v -80|1:a x -10;b w -15", "1 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFixture fixture = Build(c.Subtables, texts);
    std::string formats;
    for (int format : fixture.Formats) formats += (formats.empty() ? "" : " ") + std::to_string(format);
    ASSERT_EQ(formats, c.Formats);
    ASSERT_EQ(fixture.Texts, texts);
    for (const bool autoClass : {false, true}) {
      SCOPED_TRACE(autoClass ? "after AutoClass" : "as read");
      TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGPOSPairAdjustment);
      for (const std::vector<uint16_t>& words : fixture.Subtables) Read(lookup, words);
      if (autoClass)
        for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) sub->AutoClass();
      EXPECT_EQ(Kerning(lookup, texts), fixture.Kerning);
      EXPECT_EQ(Build(Written(*lookup), texts).Kerning, fixture.Kerning) << "as written";
    }
  }
}

// Made in the editor: the run kerns as the font written from the lookup.
TEST_F(PairSubtablesTest, KernAsTheWrittenSubtables) {
  const std::vector<std::string> texts{"av", "aw", "bv", "bw", "cv", "cw", "dv"};
  struct TPair {
    const char* First;
    const char* Second;
    int16_t Advance;
  };
  const struct {
    const char* Name;
    std::vector<TPair> Classes;  // the first subtable, sides as Cls spells them
    bool KeepGlyphPairs;
    const char* WrittenFormats;
  } cases[] = {
      {"class pairs", {{"a b", "v w", -40}, {"c", "d", -30}}, false, "2 1"},
      {"first classes overlap: written as glyph pairs", {{"a b", "v", -40}, {"b c", "w", -30}}, false, "1 1"},
      {"second classes overlap", {{"a", "v w", -40}, {"b", "w d", -30}}, false, "1 1"},
      {"kept as glyph pairs", {{"a b", "v w", -40}}, true, "1 1"},
      {"user classes of one glyph", {{"a", "v", -40}, {"b", "w", -30}}, false, "2 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(lkGPOSPairAdjustment);
    auto& first = dynamic_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
    auto& next = dynamic_cast<TGPOSPairLookupSub&>(*lookup->AddSubTable());
    first.SetPairPosFormat1(c.KeepGlyphPairs);
    for (const TPair& pair : c.Classes) {
      // One-name sides as user classes, so that every pair is a class pair.
      TGlyphClass* firstClass = Cls(pair.First);
      TGlyphClass* secondClass = Cls(pair.Second);
      if (firstClass->IsSingleClass()) firstClass = UserClass(pair.First);
      if (secondClass->IsSingleClass()) secondClass = UserClass(pair.Second);
      auto item = std::make_unique<TGPOSPair>(&Set(), firstClass, secondClass);
      item->LayersFirst().ForceMaster(&Master(), false)->Value().SetXAdvance(pair.Advance);
      first.Items().Add(item.release());
    }
    for (const char* second : {"v", "w"})
      for (const char* glyph : {"a", "b", "c", "d"}) AddPair(next, glyph, second, -5, 0);
    const std::vector<std::string> kerning = Kerning(lookup, texts);
    const TFixture written = Build(Written(*lookup), texts);
    std::string formats;
    for (int format : written.Formats) formats += (formats.empty() ? "" : " ") + std::to_string(format);
    EXPECT_EQ(formats, c.WrittenFormats);
    EXPECT_EQ(kerning, written.Kerning);
    EXPECT_EQ(Kerning(lookup, texts), written.Kerning) << "after writing";
  }
}

}  // namespace
}  // namespace vc
