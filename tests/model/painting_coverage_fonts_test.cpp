// Coverage of drawn glyphs against hb-view's (cairo, no hinting) on Debian
// fonts: single characters at 64 and 24 pixels, each glyph's origin at
// (64, 64) of an 86-pixel-high image, compared in grey levels where hb-view
// draws: it clips a glyph one em right of its origin (x = 128 at 64 pixels)
// and one em above its baseline. Per glyph the summed absolute difference
// may be 4 % of the reference's ink at 64 pixels and 5 % at 24 pixels drawn
// directly; through the 3x supersampling path 6 %, as the 3 x 3 box mean
// differs a little more from hb-view's single-pass coverage on hairline
// glyphs (a thin crescent, U+263D of DejaVu Sans, reaches 5.7 %). The
// glyphs are spread evenly over each font's characters
// (oracle/hb_view_glyphs.py).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_stream_helpers.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

constexpr int kWidth = 128, kHeight = 86, kOrigin = 64;
constexpr int kSample = 500;

// One font, imported once for its three renderings.
struct TCoverageFont {
  const char* Name;
  const char* File;
};

void PrintTo(const TCoverageFont& aFont, std::ostream* aOut) { *aOut << aFont.Name; }

// A rendering and its bound: the largest difference as a share of the
// reference's ink.
struct TRendering {
  int Size;
  bool SuperSample;
  double Share;
};

constexpr TRendering kRenderings[] = {{64, false, 0.04}, {24, false, 0.05}, {24, true, 0.06}};

// The font of a file, the first face of a collection.
std::unique_ptr<TFontContainer> Import(const std::string& aFile) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(aFile);
  if (ReadUInt32BE(stream) == 0x74746366) {  // "ttcf": the first face's offset follows the header
    stream.SetPosition(12);
    stream.SetPosition(ReadUInt32BE(stream));
  } else {
    stream.SetPosition(0);
  }
  importer.ImportFromStream(stream, TImportContext::Normal);
  return font;
}

// kSample visible characters of the font, evenly spread, as hexadecimal
// code points with their glyphs.
std::vector<std::pair<std::string, TGlyphContainer*>> Sample(TFontContainer& aFont) {
  std::vector<std::pair<std::string, TGlyphContainer*>> visible;
  TCharacterList& list = aFont.Characters();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TCharacterContainer* c = list.GetItem(i);
    if (c->IsNonVisualChar() || !c->Glyph() || !c->Glyph()->Layers()) continue;
    std::ostringstream hex;
    hex << std::hex << std::uppercase << c->Codepoint();
    visible.emplace_back(hex.str(), c->Glyph());
  }
  if (visible.size() <= size_t(kSample)) return visible;
  std::vector<std::pair<std::string, TGlyphContainer*>> sample;
  for (int k = 0; k < kSample; ++k) sample.push_back(visible[visible.size() * size_t(k) / kSample]);
  return sample;
}

// Darkness 0 (white) ... 255 (black) of a grey level.
int Ink(int aGrey) { return 255 - aGrey; }

class PaintingCoverage : public ::testing::TestWithParam<TCoverageFont> {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

// Compares aRendering of the sample with hb-view's.
void CompareWithHbView(const TCoverageFont& aFont, TFontContainer& aContainer,
                       const std::vector<std::pair<std::string, TGlyphContainer*>>& aSample,
                       const TRendering& c) {
  SCOPED_TRACE(std::to_string(c.Size) + " px" + (c.SuperSample ? ", 3x" : ""));
  std::vector<std::string> args{aFont.File, "0", std::to_string(c.Size)};
  for (const auto& [cp, glyph] : aSample) args.push_back(cp);
  const testing::TOracleResult oracle = testing::RunOracleCached("model/oracle/hb_view_glyphs.py", args);
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> lines = oracle.Lines();
  ASSERT_EQ(lines.size(), aSample.size());

  TOutlineDrawOptions options;
  options.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  options.FillOutline = true;
  options.FillColor = 0xFF000000;
  options.FillBackground = true;
  options.BackgroundColor = 0xFFFFFFFF;
  options.SuperSample = c.SuperSample;
  options.CurrentPPI = 96;
  TOutlinePositionScaleTransformData data;
  data.Origin = {float(kOrigin), float(kOrigin)};
  data.Scale = double(c.Size) / aContainer.GlobalMetrics().fUnitsPerEm;

  int compared = 0;
  QImage ours(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (size_t i = 0; i < aSample.size(); ++i) {
    const std::string& line = lines[i];
    const size_t space = line.find(' ');
    ASSERT_EQ(line.substr(0, space), aSample[i].first);
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(line.substr(space + 1)));
    const QImage reference = QImage::fromData(png).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(reference.height(), kHeight) << aSample[i].first;

    DrawFlattenedAlpha(*aSample[i].second->Layers()->DefaultMaster(), ours, options, data);
    int64_t ink = 0, difference = 0;
    for (int y = std::max(0, kOrigin - c.Size); y < kHeight; ++y)
      for (int x = 0; x < kOrigin + c.Size; ++x) {
        const int expected = x < reference.width() ? Ink(reference.pixelColor(x, y).red()) : 0;
        ink += expected;
        difference += std::abs(expected - Ink(qGray(ours.pixel(x, y))));
      }
    if (ink == 0) {
      // Nothing drawn by hb-view (a glyph without ink or a character it
      // hides): nothing drawn here either.
      EXPECT_EQ(difference, 0) << "U+" << aSample[i].first;
      continue;
    }
    ++compared;
    const double share = double(difference) / double(ink);
    EXPECT_LE(share, c.Share) << "U+" << aSample[i].first << " (" << aSample[i].second->Name() << ")";
    if (share > c.Share)
      ours.save(QString::fromStdString(::testing::TempDir() + "/coverage_" + aFont.Name + "_" +
                                       std::to_string(c.Size) + "_" + aSample[i].first + ".png"));
  }
  EXPECT_GT(compared, int(aSample.size()) / 2);
}

TEST_P(PaintingCoverage, GlyphsCoverWhatHbViewCovers) {
  std::unique_ptr<TFontContainer> font = Import(GetParam().File);
  const auto sample = Sample(*font);
  ASSERT_FALSE(sample.empty());
  for (const TRendering& rendering : kRenderings) CompareWithHbView(GetParam(), *font, sample, rendering);
}

const TCoverageFont kFonts[] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"NotoSansCJKJP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    {"Cantarell", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"},
};

INSTANTIATE_TEST_SUITE_P(Fonts, PaintingCoverage, ::testing::ValuesIn(kFonts),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
