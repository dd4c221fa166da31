// The feature-file writer against real fonts and feaLib: the text compiles
// back onto the font, and the rebuilt layout shapes as the original under
// hb-shape; and the writer's texts for small feature sets of every rule
// form.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

// A font read from a file, the garbage collector off while it lives.
class TImportedFont {
public:
  explicit TImportedFont(const std::string& aPath) {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    fFont = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(fFont.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  ~TImportedFont() {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TFontContainer& operator*() const { return *fFont; }
  TFontContainer* operator->() const { return fFont.get(); }

private:
  std::unique_ptr<TFontContainer> fFont;
};

std::string WriteFea(TFontContainer& aFont) {
  TFEADecompiler writer(&aFont.FeatureSet(), aFont.DisplayName(), "");
  writer.SetGeneratedOn("2026-01-01 12:00");
  writer.SetAppVersion("16.0.0.0");
  return writer.DecompileAll();
}

void SaveText(const std::string& aPath, const std::string& aText) {
  const std::string temporary = aPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << aText;
  }
  std::filesystem::rename(temporary, aPath);
}

std::vector<uint8_t> ProjectBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

// ---- real fonts through feaLib and hb-shape --------------------------------------

struct TRoundTripCase {
  const char* Font;
};

class FEARoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(FEARoundTrip, CompilesBackAndShapesAsTheOriginal) {
  const std::string source = GetParam().Font;
  VC_REQUIRE_FILE(source);
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  testing::TTempFolder folder{"vc-fea-roundtrip"};
  TImportedFont font(source);
  const std::vector<uint8_t> before = ProjectBytes(font->FeatureSet());
  const std::string text = WriteFea(*font);
  // Writing leaves the set as it was.
  EXPECT_EQ(ProjectBytes(font->FeatureSet()), before);
  const std::string fea = folder.Path() + "/features.fea";
  SaveText(fea, text);
  if (const char* keep = getenv("VC_KEEP_FEA")) SaveText(keep, text);
  // The model's glyph names, which the text uses, may differ from the
  // names fontTools reads.
  std::string names;
  for (int32_t i = 0; i < font->Count(); ++i) names += font->Items(i)->Name() + "\n";
  SaveText(folder.Path() + "/names.txt", names);
  const testing::TOracleResult result = testing::RunOracle(
      "featurelang/oracle/fea_roundtrip.py",
      {source, fea, folder.Path() + "/rebuilt.ttf", testing::OracleScriptPath("featurelang/oracle/fea_strings.txt"),
       folder.Path() + "/names.txt"});
  ASSERT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"compiled", "done"}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, FEARoundTrip,
                         ::testing::Values(TRoundTripCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}),
                         [](const auto& aInfo) {
                           std::string name = std::filesystem::path(aInfo.param.Font).stem().string();
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vc
