// The imported model of a few installed fonts, pinned exactly: a 64-bit
// digest of every glyph's name, type, code points and master layers (their
// project records: outline elements with their exact coordinates,
// instructions and metrics), of the masters (location and metrics) and of
// the warnings. The comparisons with fontTools allow for rounding; this
// test does not, so a change to how the importer builds the model (order,
// rounding, threads) that alters any value shows here.
//
// The expected digests belong to the installed font packages; a font that
// is not installed is skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <filesystem>

#include "model/character_container.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "outline/glyph_layers.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using namespace vc::testing;

class TDigest {
public:
  void Bytes(const void* aData, size_t aSize) {
    const auto* p = static_cast<const uint8_t*>(aData);
    for (size_t i = 0; i < aSize; ++i) fValue = (fValue ^ p[i]) * 0x100000001B3ull;
  }
  void Text(const std::string& aText) {
    Int(int64_t(aText.size()));
    Bytes(aText.data(), aText.size());
  }
  void Int(int64_t aValue) { Bytes(&aValue, sizeof aValue); }
  void Real(double aValue) { Bytes(&aValue, sizeof aValue); }
  uint64_t Value() const { return fValue; }

private:
  uint64_t fValue = 0xCBF29CE484222325ull;
};

uint64_t ModelDigest(TImport& aImport) {
  TFontContainer& font = aImport.Font;
  TDigest d;
  d.Int(font.Count());
  for (TGlyphContainer* glyph : font.List()) {
    d.Text(glyph->Name());
    d.Int(int64_t(glyph->OTType()));
    TMemoryStream layers;
    glyph->Layers()->SaveToStreamVL14(layers);
    d.Bytes(layers.Memory(), size_t(layers.GetSize()));
  }
  TCharacterList& characters = font.Characters();
  d.Int(characters.Count());
  for (int32_t i = 0; i < characters.Count(); ++i) {
    d.Int(characters.GetItem(i)->Codepoint());
    d.Int(characters.GetItem(i)->Glyph()->GlyphIndex());
  }
  TFontMasters& masters = font.FontMasters();
  d.Int(masters.Count());
  for (int m = 0; m < masters.Count(); ++m) {
    const TVarTuple& tuple = *masters[m].GetTuple();
    for (int k = 0; k < tuple.Count(); ++k) d.Real(tuple[k]);
    d.Int(masters[m].IsPrimary());
    for (const auto& info : TVariationMetrics::Values()) d.Int(masters[m].Metrics().*info.Field);
  }
  for (const std::string& w : aImport.Importer.Warnings()) d.Text(w);
  return d.Value();
}

struct TDigestCase {
  const char* Path;
  int Face;
  uint64_t Expected;
};

void PrintTo(const TDigestCase& aCase, std::ostream* aOut) { *aOut << aCase.Path << " face " << aCase.Face; }

class ImportDigest : public ::testing::TestWithParam<TDigestCase> {};

TEST_P(ImportDigest, ModelIsUnchanged) {
  const TDigestCase& c = GetParam();
  if (!std::filesystem::exists(c.Path)) GTEST_SKIP() << c.Path << " is not installed";
  const std::vector<uint8_t> bytes = FileBytes(c.Path);
  TImport run;
  ASSERT_EQ(run.Run(bytes, TImportContext::Normal, FaceOffset(bytes, c.Face)), "");
  const uint64_t digest = ModelDigest(run);
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(digest));
  EXPECT_EQ(digest, c.Expected) << c.Path << " face " << c.Face << ": digest " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ImportDigest,
    ::testing::Values(TDigestCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0x0A2C626E213B4942},
                      TDigestCase{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0, 0x32A02C7DC9DEAF9B},
                      TDigestCase{"/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf", 0, 0x0F7739284BAF5A6B},
                      TDigestCase{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, 0xEB7CDC82621D3DE5},
                      TDigestCase{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, 0x26483BD453410B99},
                      TDigestCase{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 0xF628AA2D55F3864B}),
    [](const auto& aInfo) {
      std::string name = std::filesystem::path(aInfo.param.Path).stem().string();
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace vc
