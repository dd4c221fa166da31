#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fontdata/smart_text.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/box_glyph_font.h"

namespace vc {
namespace {

// Box glyphs a to z, the ffi ligature and x.alt; lookups read from their
// binary subtables.
class LookupApplyTest : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph(".notdef", -1, 500, 50, 0, 450, 700);
    for (char c = 'a'; c <= 'z'; ++c) Glyph(std::string(1, c), c, 500, 50, 0, 450, 700);
    Glyph("f_f_i", 0xFB03, 900, 50, 0, 850, 700);
    fFont.EndUpdate(false);
  }
  uint16_t Id(const std::string& aName) { return static_cast<uint16_t>(fFont.GlyphIndexByName(aName)); }
  TBaseLayer* Layer() { return fFont.LayerInstance().Layer(); }
  // Reads big-endian words into a new subtable of aLookup.
  static void Read(TAbstractFeatureSetLookup* aLookup, const std::vector<uint16_t>& aWords,
                   TAbstractFeatureSetLookupSub* aSub = nullptr) {
    TAbstractFeatureSetLookupSub* sub = aSub ? aSub : aLookup->AddSubTable();
    TOpenTypeFeatureFontStream stream;
    for (uint16_t w : aWords) {
      const uint8_t bytes[2] = {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)};
      stream.WriteBuffer(bytes, 2);
    }
    stream.SetPosition(0);
    sub->LoadFromFontStream(stream);
  }
  static std::string Names(const TScriptSegment& aSegment) {
    std::string out;
    for (int32_t i = 0; i < aSegment.Count(); ++i) out += (i ? " " : "") + aSegment.Items(i)->Glyph()->Name();
    return out;
  }
};

TEST_F(LookupApplyTest, LigatureOverTheRunLinksTheSmartText) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBLigatureLookup::New);
  // One set for f: f f i -> f_f_i.
  Read(lookup, {1, 20, 1, 8, 1, 4, Id("f_f_i"), 3, Id("f"), Id("i"), 1, 1, Id("f")});
  TSmartText text;
  text.SetText("office");
  text.SetCurrent(0);
  TGlyphRun run(&fFont);
  run.AddSmartText(text, Layer());  // the current o is not substituted; nothing to do with it here
  run.Prepare(0);
  TScriptSegment* segment = run.Items(0);
  lookup->ApplyToRunFull(*segment, 0);
  EXPECT_EQ(Names(*segment), "o f_f_i c e");
  EXPECT_EQ(segment->Items(1)->SmartChar(), text.Items(1));
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(text.Items(i)->Destination(), segment->Items(1));
  ASSERT_TRUE(text.ForceCharacter(segment->Items(1)));
  EXPECT_EQ(text.GetText(), "o\xEF\xAC\x83" "ce");

  // Shaped again, the ligature glyph stays; a second force changes nothing
  // in the text, and freeing the run leaves no links.
  run.ClearAndInit(false);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "o f_f_i c e");
  ASSERT_TRUE(text.ForceCharacter(run.Items(0)->Items(1)));
  EXPECT_EQ(text.GetText(), "o\xEF\xAC\x83" "ce");
  run.ClearAndInit(false);
  for (int32_t i = 0; i < text.Count(); ++i) EXPECT_EQ(text.Items(i)->Destination(), nullptr);
}

TEST_F(LookupApplyTest, CurrentGlyphAndBreakPointsStopSubstitution) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBLigatureLookup::New);
  Read(lookup, {1, 20, 1, 8, 1, 4, Id("f_f_i"), 3, Id("f"), Id("i"), 1, 1, Id("f")});
  TSmartText text;
  text.SetText("ffi");
  text.SetCurrent(1);
  TGlyphRun run(&fFont);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "f f i");  // the glyph under the cursor is shown as itself

  run.ClearAndInit(true);
  run.SetBreakPoint(0);
  run.AddString("ffi", Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "f f i");
}

TEST_F(LookupApplyTest, SingleSubstitutionTakesTheFirstRule) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBSingleLookup::New);
  TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
  const uint16_t a = Id("a");
  Read(lookup, {1, 6, static_cast<uint16_t>(Id("x") - a), 1, 1, a}, sub);  // a -> x
  Read(lookup, {1, 6, static_cast<uint16_t>(Id("y") - a), 1, 1, a}, sub);  // a -> y, later
  TGlyphRun run(&fFont);
  run.AddString("bab", Layer());
  run.Prepare(0);
  lookup->ApplyToRunFull(*run.Items(0), 0);
  EXPECT_EQ(Names(*run.Items(0)), "b x b");
  EXPECT_EQ(run.Items(0)->RunIndex(), 3);
}

TEST_F(LookupApplyTest, OutOfTimeRaisesBeforeTheLookupStarts) {
  TAbstractFeatureSetLookup* lookup = fFont.FeatureSet().AddLookup(&TGSUBSingleLookup::New);
  TGlyphRun run(&fFont);
  run.AddString("a", Layer());
  run.Prepare(1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
  while (std::chrono::steady_clock::now() < until) {
  }
  EXPECT_TRUE(run.GetOutOfTime());
  try {
    lookup->ApplyToRunFull(*run.Items(0), 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Shaping engine out of time");
  }
}

}  // namespace
}  // namespace vc
