// The oracle .glyphs sources (DejaVu Sans with kerning and anchors, Noto
// Sans Arabic with right-to-left kerning, the Inter master pair with
// instances) built back: imported and exported by us, and built by
// fontmake (-o ttf, or -o variable for the pair). Both fonts must shape
// kerned, marked and right-to-left strings to the same glyphs, advances and
// offsets (a variable font also at every named instance), and agree in
// their Windows names, fvar and STAT, apart from the fields listed below,
// which the exporter makes itself rather than taking from the source.
// Then the round trip: our writer's file, loaded by glyphsLib and imported
// again, shapes as the first import.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs_decompiler.h"
#include "sources/glyphs_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

constexpr const char* kOracle = "sources/oracle/glyphs_fontmake_oracle.py";

// Summary lines (glyphs_fontmake_oracle.py) the exporter makes its own way,
// by their start. Every font: the unique ID (3) and version string (5),
// which name the program and the date; names 256 and up, numbered as each
// writer goes (their texts are compared in the fvar and STAT lines).
const std::vector<std::string> kRecomputed = {"name 3 ", "name 5 "};
constexpr int kFirstFontSpecificNameID = 256;
// A static font: the STAT the program writes of the source's axes
// (fontmake writes STAT only into variable fonts).
const std::vector<std::string> kStaticRecomputed = {"STAT "};
// A variable font: STAT axis values, which the program makes from the
// instances (fontmake writes none without a STAT parameter in the source).
const std::vector<std::string> kVariableRecomputed = {"STAT value "};

std::vector<std::string> Compared(const std::vector<std::string>& aLines, bool aVariable) {
  const std::vector<std::string>& own = aVariable ? kVariableRecomputed : kStaticRecomputed;
  const auto listed = [&](const std::string& aLine) {
    if (aLine.rfind("name ", 0) == 0 && std::atoi(aLine.c_str() + 5) >= kFirstFontSpecificNameID) return true;
    for (const std::vector<std::string>* list : {&kRecomputed, &own})
      for (const std::string& prefix : *list)
        if (aLine.rfind(prefix, 0) == 0) return true;
    return false;
  };
  std::vector<std::string> kept;
  for (const std::string& line : aLines)
    if (!listed(line)) kept.push_back(line);
  return kept;
}

struct TBuiltBackCase {
  const char* Name;
  const char* Fixture;
  bool Variable;
  std::vector<std::string> Strings;
};

void PrintTo(const TBuiltBackCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class GlyphsBuiltBack : public ::testing::TestWithParam<TBuiltBackCase> {};

TEST_P(GlyphsBuiltBack, ShapesAndNamesAsFontmakesBuild) {
  const TBuiltBackCase& c = GetParam();
  VC_REQUIRE_FILE("/usr/bin/fontmake");
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  TGarbageCollector::SetActive(false);
  // The Unicode database types the glyphs (marks) as in the program.
  testing::EnsureReferenceData();
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/" + c.Fixture;
  test::TGlyphsTempFolder folder;
  const std::string ours = folder.Path() + "/ours.ttf";
  {
    TFontContainer font;
    ASSERT_EQ(test::ImportGlyphs(font, source, false), "");
    test::ExportImportedFont(font, ours, c.Variable);
  }
  std::vector<std::string> args = {"build", source, c.Variable ? "variable" : "ttf"};
  args.insert(args.end(), c.Strings.begin(), c.Strings.end());
  // fontmake takes seconds: its summary is kept in the build folder until
  // the source or the script changes.
  const testing::TOracleResult expected = testing::RunOracleCached(kOracle, args);
  ASSERT_EQ(expected.Status, 0) << expected.Output;
  args[0] = "summary";
  args[1] = ours;
  args.erase(args.begin() + 2);
  const testing::TOracleResult got = testing::RunOracle(kOracle, args);
  ASSERT_EQ(got.Status, 0) << got.Output;
  const std::vector<std::string> want = Compared(expected.Lines(), c.Variable);
  ASSERT_GT(want.size(), c.Strings.size());
  EXPECT_EQ(Compared(got.Lines(), c.Variable), want);
}

std::vector<std::string> ShapeLines(const std::string& aFont, const std::vector<std::string>& aStrings) {
  std::vector<std::string> args = {"summary", aFont};
  args.insert(args.end(), aStrings.begin(), aStrings.end());
  const testing::TOracleResult result = testing::RunOracle(kOracle, args);
  EXPECT_EQ(result.Status, 0) << result.Output;
  std::vector<std::string> lines;
  for (const std::string& line : result.Lines())
    if (line.rfind("shape ", 0) == 0) lines.push_back(line);
  return lines;
}

// Our import, written by our writer, loaded by glyphsLib and imported by us
// again. The writer keeps kerning only as feature code (no kerning groups),
// so the second font is compared by what it shapes: the same glyphs,
// advances and offsets as the first.
TEST_P(GlyphsBuiltBack, WrittenAndReadAgainShapesAsTheFirstImport) {
  const TBuiltBackCase& c = GetParam();
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  TGarbageCollector::SetActive(false);
  testing::EnsureReferenceData();
  test::TGlyphsTempFolder folder;
  const std::string written = folder.Path() + "/written.glyphs";
  const std::string first = folder.Path() + "/first.ttf";
  const std::string second = folder.Path() + "/second.ttf";
  int32_t glyphs = 0;
  {
    TFontContainer font;
    ASSERT_EQ(test::ImportGlyphs(font, std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/" + c.Fixture, false), "");
    glyphs = font.Count();
    TGlyphsDecompiler writer;
    ASSERT_TRUE(writer.ExportToFile(font, written));
    test::ExportImportedFont(font, first, c.Variable);
  }
  const testing::TOracleResult loaded = testing::RunOracle(kOracle, {"load", written});
  ASSERT_EQ(loaded.Status, 0) << loaded.Output;
  const std::vector<std::string> lines = loaded.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "glyphs " + std::to_string(glyphs)), lines.end()) << loaded.Output;
  {
    TFontContainer font;
    ASSERT_EQ(test::ImportGlyphs(font, written, false), "");
    test::ExportImportedFont(font, second, c.Variable);
  }
  const std::vector<std::string> want = ShapeLines(first, c.Strings);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(ShapeLines(second, c.Strings), want);
}

const TBuiltBackCase kBuiltBackCases[] = {
    // Kerned pairs, and "C" and "t" with a top anchor under the spacing
    // ring, which carries the mark anchor.
    {"DejaVuSans", "dejavu-sans-v3.glyphs", false, {"AVATo", "To Vo", "LYWa", "C\xCB\x9A t\xCB\x9A"}},
    // reh and zain kerned against what follows them (isolated, final and
    // initial forms), dal under a fatha, and a fatha between a kerned pair.
    // (The fatha's anchor lies at x 0.5: our import rounds halves to even,
    // fontmake up, so a base anchor at an odd x.5 would place it 1 unit
    // apart; the strings keep clear of that.)
    {"NotoSansArabic",
     "noto-sans-arabic-v3.glyphs",
     false,
     {"\xD8\xB1\xD8\xA7", "\xD8\xB2\xD8\xAF\xD8\xB1\xD9\x87", "\xEF\xBA\xAE\xEF\xBB\x8B \xEF\xBA\xB0\xEF\xBB\x93",
      "\xD8\xAF\xD9\x8E", "\xEF\xBA\xAE\xD9\x8E\xEF\xBB\x8B"}},
    {"InterPair", "inter-pair-v3.glyphs", true, {"AVAo", "Hens"}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, GlyphsBuiltBack, ::testing::ValuesIn(kBuiltBackCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
