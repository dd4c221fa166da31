#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

// Big-endian words of a subtable.
std::vector<uint8_t> Words(const std::vector<uint32_t>& aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t w : aWords) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

// A font of the glyphs g0 to g9 (ids 0 to 9).
class GSUBReadersTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (int i = 0; i < 10; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
  }
  void TearDown() override {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }

  // Reads aBytes into a new subtable of a new lookup of aClass; the rules
  // as "in>out+out" texts, or the error text.
  std::vector<std::string> Read(TLookupClass aClass, const std::vector<uint8_t>& aBytes) {
    TAbstractFeatureSetLookup* lookup = fFont->FeatureSet().AddLookup(aClass);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream.SetPosition(0);
    try {
      sub->LoadFromFontStream(stream);
    } catch (const Exception& e) {
      EXPECT_EQ(sub->Items().Count(), 0);
      return {std::string("error: ") + e.what()};
    }
    std::vector<std::string> rules;
    for (const TGSUBSimpleItem* item : sub->Items()) {
      std::string text;
      for (const TGlyphClass* cls : item->Input().Items())
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) text += (text.empty() ? "" : " ") + glyph->Name();
      text += ">";
      bool first = true;
      for (const TGlyphClass* cls : item->Output().Items()) {
        std::string part;
        for (const TGlyphContainer* glyph : cls->Glyphs().Items()) part += (part.empty() ? "" : " ") + glyph->Name();
        text += (first ? "" : "+") + part;
        first = false;
      }
      rules.push_back(text);
    }
    return rules;
  }

  std::unique_ptr<TFontContainer> fFont;
};

using Rules = std::vector<std::string>;

TEST_F(GSUBReadersTest, SingleFormats) {
  struct TCase {
    const char* Name;
    std::vector<uint32_t> Words;
    Rules Expected;
  };
  const std::vector<TCase> cases = {
      // Two glyphs give per-glyph rules.
      {"format 1, two glyphs", {1, 6, 3, 1, 2, 1, 2}, {"g1>g4", "g2>g5"}},
      // Three give one rule between classes.
      {"format 1, three glyphs", {1, 6, 3, 1, 3, 1, 2, 3}, {"g1 g2 g3>g4 g5 g6"}},
      // The delta wraps: 5 + 0xFFFE is 3.
      {"format 1, negative delta", {1, 6, 0xFFFE, 1, 1, 5}, {"g5>g3"}},
      // g8 + 3 is outside the font: g8 leaves both classes together.
      {"format 1, substitute outside", {1, 6, 3, 1, 4, 1, 2, 3, 8}, {"g1 g2 g3>g4 g5 g6"}},
      {"format 2", {2, 12, 3, 7, 0, 1, 1, 3, 1, 2, 3}, {"g1>g7", "g2>g0", "g3>g1"}},
      // A short substitute array covers its own length only.
      {"format 2, short array", {2, 8, 1, 9, 1, 2, 4, 6}, {"g4>g9"}},
      {"format 2, id outside", {2, 10, 2, 1, 40, 1, 2, 4, 6}, {"g4>g1"}},
      {"format 3", {3, 6, 0}, {"error: Unknown Single Substitution Table format"}},
      {"truncated", {1, 6, 3, 1, 4, 1}, {"error"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Rules rules = Read(&TGSUBSingleLookup::New, Words(c.Words));
    if (c.Expected == Rules{"error"})
      EXPECT_TRUE(rules.size() == 1 && rules[0].rfind("error: ", 0) == 0);
    else
      EXPECT_EQ(rules, c.Expected);
  }
}

TEST_F(GSUBReadersTest, MultipleAndAlternate) {
  // Coverage g1 g2; g1's array g3 g4, g2's array empty.
  const std::vector<uint32_t> body = {1, 10, 2, 18, 24, 1, 2, 1, 2, 2, 3, 4, 0};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(body)), (Rules{"g1>g3+g4", "g2>"}));
  EXPECT_EQ(Read(&TGSUBAlternateLookup::New, Words(body)), (Rules{"g1>g3+g4"}));
  // One array for two covered glyphs.
  const std::vector<uint32_t> mismatch = {1, 8, 1, 16, 1, 2, 1, 2, 0};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(mismatch)),
            (Rules{"error: Expecting coverage table to be the same size as number of Sequences"}));
  EXPECT_EQ(Read(&TGSUBAlternateLookup::New, Words(mismatch)),
            (Rules{"error: Expecting coverage table to be the same size as number of AlternateSets"}));
  // A sequence glyph outside the font drops that rule only.
  const std::vector<uint32_t> outside = {1, 10, 2, 18, 22, 1, 2, 1, 2, 1, 99, 1, 5};
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words(outside)), (Rules{"g2>g5"}));
  EXPECT_EQ(Read(&TGSUBMultipleLookup::New, Words({2, 6, 0})),
            (Rules{"error: ReadSubTableMultiple: Only SubstFormat 1 is supported!"}));
}

TEST_F(GSUBReadersTest, SharedOffsetsStopAtTheItemCap) {
  // 30,000 Sequences, every one the same 2,700 glyphs: 81 million items.
  std::vector<uint32_t> words = {1, 60006, 30000};
  words.insert(words.end(), 30000, 60016);
  for (const uint32_t w : {2u, 1u, 0u, 29999u, 0u}) words.push_back(w);
  words.push_back(2700);
  words.insert(words.end(), 2700, 1);
  const Rules rules = Read(&TGSUBMultipleLookup::New, Words(words));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NE(rules[0].find("error:"), std::string::npos);
}

}  // namespace
}  // namespace vc
