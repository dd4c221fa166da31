// A page of text shaped on worker threads (ShapePreviewRun spreads the
// segments of a large run over the engine's threads) against the same page
// shaped serially, on real fonts: every segment's glyphs, GPOS values, mark
// bases, cursive parents and laid-out cells are the same. And the runs that
// must stay serial do.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "open_type_importer_test_support.h"
#include "run_layout_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fixture_files.h"
#include "support/requires.h"
#include "variation/font_masters.h"
#include "views/preview_layout.h"

namespace vc {
namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";

struct TPageCase {
  const char* Name;
  const char* Font;  // under /usr/share/fonts/truetype/
  const char* Line;  // one line of the page, repeated
};

// Lines that switch script (each switch starts a segment) with ligatures,
// kerning, marks, joining and cursive chains.
const TPageCase kPages[] = {
    {"DejaVuSansLatinArabicHebrew", "dejavu/DejaVuSans.ttf",
     "Office affluent WAVE, x\xCC\xA3\xCC\x81 AVAT Typography \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
     "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 fi \xD7\xA9\xD7\x81\xD6\xB8\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D "
     "LTAV\n"},
    {"NotoNaskhArabic", "noto/NotoNaskhArabic-Regular.ttf",
     "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD8\xA7\xD9\x84\xD9\x84\xD9\x91\xD9\x8E\xD9\x87\xD9\x90 "
     "\xD8\xA7\xD9\x84\xD8\xB1\xD9\x91\xD9\x8E\xD8\xAD\xD9\x92\xD9\x85\xD9\x8E\xD9\xB0\xD9\x86\xD9\x90 abc "
     "\xD9\x84\xD8\xA7 \xD9\x84\xD8\xA3 \xD9\x86\xD8\xB5 \xD8\xAA\xD8\xAC\xD8\xB1\xD9\x8A\xD8\xA8\xD9\x8A 123\n"},
    {"NotoNastaliqUrdu", "noto/NotoNastaliqUrdu-Regular.ttf",
     "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88 \xD8\xA8\xDB\x8C\xD8\xA8\xDB\x92 \xD8\xA7\xDB\x8C\xDA\xA9 "
     "\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86 \xDB\x81\xDB\x92 xyz \xD9\x86\xD8\xB3\xD8\xAA\xD8\xB9\xD9\x84\xDB\x8C\xD9\x82\n"},
    {"NotoSansHebrew", "noto/NotoSansHebrew-Regular.ttf",
     "\xD7\x91\xD6\xBC\xD6\xB0\xD7\xA8\xD6\xB5\xD7\x90\xD7\xA9\xD7\x81\xD6\xB4\xD7\x99\xD7\xAA "
     "\xD7\x91\xD6\xBC\xD6\xB8\xD7\xA8\xD6\xB8\xD7\x90 abc \xD7\x90\xD6\xB1\xD7\x9C\xD6\xB9\xD7\x94\xD6\xB4\xD7\x99\xD7\x9D\n"},
};

constexpr int kLinesOnAPage = 48;

std::string PageText(const TPageCase& aCase) {
  std::string text;
  for (int i = 0; i < kLinesOnAPage; ++i) text += aCase.Line;
  return text;
}

class ProofPageThreads : public ::testing::Test {
protected:
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  TFontContainer* Load(const std::string& aPath) {
    const std::vector<uint8_t> file = testing::FileBytes(aPath);
    if (file.empty()) return nullptr;
    fImport = std::make_unique<testing::TImport>();
    if (fImport->Run(file) != "") return nullptr;
    return &fImport->Font;
  }

  // The page as the main preview makes it (its text in the default master),
  // prepared and not shaped yet.
  static std::unique_ptr<TGlyphRun> Page(TFontContainer& aFont, const std::string& aText, bool aTraced = false) {
    auto run = std::make_unique<TGlyphRun>(&aFont);
    run->SetTraced(aTraced);
    run->AddText(aText, nullptr, aFont.FontMasters().DefaultMaster());
    run->Prepare(0);
    return run;
  }

  // The page shaped in layout mode with the default features on up to
  // aThreads threads, laid out as one line.
  static std::string Shaped(TFontContainer& aFont, const std::string& aText, size_t aThreads) {
    const std::unique_ptr<TGlyphRun> run = Page(aFont, aText);
    TOpenTypeFeatureTagRecList tags;
    tags.AddDefaultFeatures();
    ShapePreviewRun(aFont.FeatureSet(), *run, {}, &tags, 0, true, aThreads);
    testing::LayOutSingleLine(*run);
    return testing::RunDump(*run);
  }

  std::unique_ptr<testing::TImport> fImport;
};

class ProofPageThreadsCases : public ProofPageThreads, public ::testing::WithParamInterface<TPageCase> {};

// The page is large enough and in masters only: it is shaped on threads,
// and what the threads make is what one thread makes, however often.
TEST_P(ProofPageThreadsCases, ThreadedPageEqualsTheSerialOne) {
  const TPageCase& c = GetParam();
  const std::string path = kFonts + c.Font;
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  TFontContainer* font = Load(path);
  ASSERT_TRUE(font) << path;
  const std::string text = PageText(c);
  {
    // Settled, no glyph's boxes are left to measure on a thread.
    const std::unique_ptr<TGlyphRun> run = Page(*font, text);
    ASSERT_GE(run->Count(), 2);
    const auto due = [&] {
      int32_t count = 0;
      for (TGlyphContainer* glyph : font->List())
        if (TGlyphLayerMaster* own = glyph->Layers()->FindByLayer(font->FontMasters().DefaultMaster()))
          count += own->Outline().FlattenedBoxesDue();
      return count;
    };
    const int32_t before = due();
    EXPECT_TRUE(SettleRunForThreadedShaping(font->FeatureSet(), *run, 0));
    EXPECT_EQ(due(), 0) << before << " due before";
  }
  const std::string serial = Shaped(*font, text, 1);
  ASSERT_NE(serial.find("segment 1 "), std::string::npos);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(Shaped(*font, text, SIZE_MAX), serial) << "round " << round;
}

INSTANTIATE_TEST_SUITE_P(Pages, ProofPageThreadsCases, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<TPageCase>& aInfo) { return std::string(aInfo.param.Name); });

// What keeps a run on one thread: its trace (numbered in order), a random
// alternate (-1 draws from the run's one generator), a short run.
TEST_F(ProofPageThreads, TracedRandomAndShortRunsStaySerial) {
  const std::string path = kFonts + kPages[0].Font;
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  TFontContainer* font = Load(path);
  ASSERT_TRUE(font) << path;
  const std::string page = PageText(kPages[0]);
  struct TRule {
    const char* What;
    std::string Text;
    bool Traced;
    int Alternate;
    bool Threaded;
  };
  const TRule rules[] = {
      {"the page", page, false, 0, true},
      {"traced", page, true, 0, false},
      {"random alternates", page, false, -1, false},
      {"one line", kPages[0].Line, false, 0, false},
  };
  for (const TRule& rule : rules) {
    const std::unique_ptr<TGlyphRun> run = Page(*font, rule.Text, rule.Traced);
    EXPECT_EQ(SettleRunForThreadedShaping(font->FeatureSet(), *run, rule.Alternate), rule.Threaded) << rule.What;
  }
}

// A segment that fails passes its error on as the serial run does.
TEST_F(ProofPageThreads, AFailingSegmentPassesItsErrorOn) {
  const std::string path = kFonts + kPages[0].Font;
  VC_REQUIRE(std::filesystem::exists(path), ::vc::testing::DebianPackageOf(path), path);
  TFontContainer* font = Load(path);
  ASSERT_TRUE(font) << path;
  const std::unique_ptr<TGlyphRun> run = Page(*font, PageText(kPages[0]));
  // A time limit already spent: every segment stops at its first check.
  run->Prepare(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  TOpenTypeFeatureTagRecList tags;
  tags.AddDefaultFeatures();
  ASSERT_TRUE(SettleRunForThreadedShaping(font->FeatureSet(), *run, 0));
  std::string error;
  try {
    ShapePreviewRun(font->FeatureSet(), *run, {}, &tags, 0, true, SIZE_MAX);
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Shaping engine out of time");
}

}  // namespace
}  // namespace vc
