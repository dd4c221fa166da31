// Layout-mode shaping of real fonts against HarfBuzz: glyph ids and glyph
// origins at scale 1, segment by segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"

namespace vc {
namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";

// The glyph origins of a shaped segment, walking the pen as the layout
// does at scale 1 (y up), shifted so that the run starts at 0 on the left:
// one "GLYPH X Y" per glyph in logical order.
std::vector<std::string> Origins(const TScriptSegment& aSegment) {
  struct TOrigin {
    double X = 0, Y = 0;
  };
  std::vector<TOrigin> origins(static_cast<size_t>(aSegment.Count()));
  const auto originOf = [&](const TGlyphPositioning* aGlyph) -> const TOrigin* {
    const int32_t index = aGlyph ? aSegment.IndexOf(aGlyph) : -1;
    return index >= 0 ? &origins[static_cast<size_t>(index)] : nullptr;
  };
  double pen = 0;
  bool ltr = aSegment.IsLTR();
  for (int32_t i = 0; i < aSegment.Count(); ++i) {
    const TGlyphPositioning* glyph = aSegment.Items(i);
    if (glyph->BidiClass() == TBidiClass::bcLeftToRight) ltr = true;
    else if (glyph->BidiClass() == TBidiClass::bcRightToLeft || glyph->BidiClass() == TBidiClass::bcArabicLetter)
      ltr = false;
    const TGlyphPositioning* basePos =
        glyph->fConnectGlyphCursPrev ? glyph->fConnectGlyphCursPrev : glyph->fPlacementGlyphMarkPos;
    const TOrigin* base = originOf(basePos);
    const double width = glyph->AdvanceWidth() + glyph->fXAdvance;
    TOrigin& at = origins[static_cast<size_t>(i)];
    const bool number = glyph->BidiClass() == TBidiClass::bcEuropeanNumber ||
                        glyph->BidiClass() == TBidiClass::bcArabicNumber;
    if (ltr || number) {
      if (base) {
        at = *base;
        if (glyph->fPlacementGlyphAdjkPos) at.X += basePos->AdvanceWidth() + basePos->fXAdvance;
      } else {
        at = {pen, 0};
      }
      at.X += glyph->fXPlacementMrk;
      at.Y += glyph->fYPlacement;
      if ((glyph->AdvanceWidth() != 0 || glyph->fXAdvance != 0) &&
          glyph->OriginalGeneralCategory() != TGeneralCategory::gcNonspacingMark)
        pen = at.X + width;
    } else {
      pen -= width;
      at = base ? *base : TOrigin{pen, 0};
      at.Y += glyph->fYPlacement;
      at.X += glyph->fXPlacementMrk;
      if (!glyph->ActsAsMark()) pen = at.X;
    }
    at.X += glyph->fXPlacementVal;
  }
  const double shift = aSegment.IsLTR() ? 0 : -pen;
  std::vector<std::string> lines;
  for (int32_t i = 0; i < aSegment.Count(); ++i) {
    const TOrigin& at = origins[static_cast<size_t>(i)];
    lines.push_back(std::to_string(aSegment.Items(i)->Glyph()->GlyphIndex()) + " " +
                    std::to_string(static_cast<int64_t>(at.X + shift)) + " " +
                    std::to_string(static_cast<int64_t>(at.Y)));
  }
  return lines;
}

std::string IsoScript(uint32_t aScript) {
  switch (aScript) {
    case ShapingTag("latn"): return "Latn";
    case ShapingTag("arab"): return "Arab";
    case ShapingTag("hebr"): return "Hebr";
    case ShapingTag("thai"): return "Thai";
    case ShapingTag("deva"):
    case ShapingTag("dev2"): return "Deva";
    default: return "Zyyy";
  }
}

struct TCase {
  const char* Font;
  const char* Text;
};

class ShapingFontsTest : public ::testing::TestWithParam<TCase> {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();  // normalisation and mirroring read the Unicode data
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

TEST_P(ShapingFontsTest, LayoutModeMatchesHarfBuzz) {
  const std::string path = kFonts + GetParam().Font;
  const std::vector<uint8_t> file = testing::FileBytes(path);
  if (file.empty()) GTEST_SKIP() << path;
  testing::TImport import;
  ASSERT_EQ(import.Run(file), "");
  TFontContainer& font = import.Font;
  TGlyphRun run(&font);
  run.AddString(GetParam().Text, font.LayerInstance().Layer());
  run.Prepare(0);
  ASSERT_EQ(run.Count(), 1);
  TScriptSegment& segment = *run.Items(0);
  TOpenTypeFeatureTagRecList tags;
  font.FeatureSet().ApplyToRun(segment, tags, 0, true);
  const bool complex = IsListedComplexScript(segment.Script());
  const testing::TOracleResult oracle = testing::RunOracleCached(
      "layout/oracle/shape_oracle.py", {path, IsoScript(segment.Script()), segment.IsLTR() ? "ltr" : "rtl",
                                        complex ? "" : "-curs,-abvm,-blwm", "", GetParam().Text});
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(Origins(segment), oracle.Lines());
}

const TCase kCases[] = {
    {"dejavu/DejaVuSans.ttf", "Office affluent WAVE, Tokyo: AVATAR fjord"},
    {"dejavu/DejaVuSans.ttf", "nai\xCC\x88ve cafe\xCC\x81 x\xCC\xA3\xCC\x81"},
    {"inter-vf/Inter.var.ttf", "Affix flow: Quartz AVAT 1/2 -> office"},
    {"noto/NotoSans-Regular.ttf", "Waffle Typography, AVA fjord; Ta\xCC\x81 VA"},
    {"noto/NotoSansArabic-Regular.ttf", "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"},
    {"noto/NotoSansArabic-Regular.ttf", "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8"},
    {"noto/NotoNastaliqUrdu-Regular.ttf", "Ø§Ø±Ø¯Ù Ø²Ø¨Ø§Ù ÙÛÚº"},
    {"noto/NotoSansHebrew-Regular.ttf", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"},
    {"noto/NotoSansThai-Regular.ttf", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"},
    {"noto/NotoSansDevanagari-Regular.ttf", "\xE0\xA4\x95\xE0\xA4\xAE\xE0\xA4\xB2 \xE0\xA4\x98\xE0\xA4\xB0"},
};
INSTANTIATE_TEST_SUITE_P(Fonts, ShapingFontsTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vc
