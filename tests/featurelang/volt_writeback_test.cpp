// What a VOLT compile writes back into the font: the declared glyph types,
// ligature component counts and copied names, recorded by the parse and
// applied only after a successful compile; names from a font's TSIV table
// made valid and unique.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "featurelang/framework/otlf_compiler.h"
#include "runtime/streams_stream.h"
#include "support/model_bytes.h"
#include "support/volt_fixture.h"
#include "tables/table_tsiv.h"

namespace vc {
namespace {

using test::FontBytes;
using test::TOpenedFont;

const std::string kProject =
    "DEF_GLYPH \"f_i\" ID 49 UNICODE 64257 TYPE LIGATURE COMPONENTS 2 END_GLYPH\n"
    "DEF_GLYPH \"gravemark\" ID 47 TYPE MARK END_GLYPH\n"
    "DEF_GLYPH \"Aprime\" ID 2 UNICODE 65 TYPE BASE END_GLYPH\n"
    "DEF_GROUP \"g\" ENUM GLYPH \"Aprime\" GLYPH \"f_i\" END_ENUM END_GROUP\n"
    "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" END_SCRIPT\nEND\n";

TEST(VOLTWriteBack, AppliedOnlyAfterSuccess) {
  TOpenedFont font;
  TGlyphContainer* fi = font->Items(49);
  TGlyphContainer* grave = font->Items(47);
  TGlyphContainer* a = font->Items(2);
  const auto before = FontBytes(*font);
  TVOLTCompiler compiler(&font->FeatureSet());
  compiler.VOLTOptions = {TVOLTParserOption::vpoCopyGlyphNames};
  ASSERT_TRUE(compiler.CompileFeatureSet(kProject));
  // The parse only recorded; the font is as it was.
  EXPECT_EQ(FontBytes(*font), before);
  compiler.FontChanges().Apply(*font);
  EXPECT_EQ(fi->OTType(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(fi->LigaCompCount(), 2);
  EXPECT_EQ(grave->OTType(), TGlyphOpenTypeType::gotMark);
  // Matched through its code point, the glyph takes the VOLT name.
  EXPECT_EQ(a->Name(), "Aprime");
  EXPECT_EQ(a->OTType(), TGlyphOpenTypeType::gotBase);
}

// A syntax check, a project failing in its last line and a project without
// scripts leave the font's project section byte-identical and record
// nothing.
TEST(VOLTWriteBack, NothingWithoutASuccessfulScriptProject) {
  TOpenedFont font;
  const auto before = FontBytes(*font);
  TOpenTypeCompiler frontDoor(&font->FeatureSet());
  frontDoor.SyntaxCheckFeatureSet(TOpenTypeCompilerType::dcVOLT, kProject);
  EXPECT_EQ(frontDoor.Status(), TCompileStatus::csSucceeded);
  EXPECT_TRUE(frontDoor.FontChanges().Empty());
  const std::string cutInLastLine = kProject.substr(0, kProject.rfind("END")) + "DEF_GROUP";
  EXPECT_FALSE(frontDoor.CompileFeatureSet(TOpenTypeCompilerType::dcVOLT, cutInLastLine));
  EXPECT_EQ(frontDoor.Status(), TCompileStatus::csFailed);
  EXPECT_TRUE(frontDoor.FontChanges().Empty());
  const std::string noScript = kProject.substr(0, kProject.find("DEF_SCRIPT"));
  EXPECT_TRUE(frontDoor.CompileFeatureSet(TOpenTypeCompilerType::dcVOLT, noScript));
  EXPECT_TRUE(frontDoor.FontChanges().Empty());
  EXPECT_TRUE(frontDoor.CompileFeatureSet(TOpenTypeCompilerType::dcVOLT, kProject));
  EXPECT_FALSE(frontDoor.FontChanges().Empty());
  EXPECT_EQ(FontBytes(*font), before);
}

// Names copied from a crafted TSIV table (Windows-1252 text) by glyph id:
// each becomes a valid name unique in the font, with one warning when it
// changed; an empty one is not copied.
TEST(VOLTWriteBack, CopiedNamesFromATSIVTableAreValidAndUnique) {
  const std::string longName(300, 'n');
  const std::string source =
      "DEF_GLYPH \"../../x\" ID 2 END_GLYPH\r\nDEF_GLYPH \"a/b\" ID 3 END_GLYPH\r\n"
      "DEF_GLYPH \"\" ID 4 END_GLYPH\r\nDEF_GLYPH \"b\" ID 5 END_GLYPH\r\n"
      "DEF_GLYPH \"twin\" ID 6 END_GLYPH\r\nDEF_GLYPH \"twin\" ID 7 END_GLYPH\r\n"
      "DEF_GLYPH \"" + longName + "\" ID 8 END_GLYPH\r\nDEF_GLYPH \"caf\xE9\" ID 9 END_GLYPH\r\n"
      "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" END_SCRIPT\r\nEND";
  TTableTSIV table;
  TBytesStream stream(source);
  table.LoadFromStream(stream);
  std::string text;
  for (const std::string& line : table.Data()) text += line + "\n";

  TOpenedFont font;
  TVOLTCompiler compiler(&font->FeatureSet());
  compiler.VOLTOptions = {TVOLTParserOption::vpoUseGlyphIds, TVOLTParserOption::vpoCopyGlyphNames};
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  ASSERT_TRUE(compiler.CompileFeatureSet(text)) << capture.Lines();
  const std::string cut(63, 'n');
  EXPECT_EQ(test::Reports(capture),
            "[Warning] (1: 11): Glyph name \"../../x\" changed to \"_....x\"\n"
            "[Warning] (2: 11): Glyph name \"a/b\" changed to \"ab\"\n"
            "[Warning] (4: 11): Glyph name \"b\" changed to \"b.001\"\n"
            "[Warning] (6: 11): Glyph name \"twin\" changed to \"twin.001\"\n"
            "[Warning] (7: 11): Glyph name \"" + longName + "\" changed to \"" + cut + "\"\n"
            "[Warning] (8: 11): Glyph name \"caf\xC3\xA9\" changed to \"caf\"\n");
  compiler.FontChanges().Apply(*font);
  const char* kNames[] = {"_....x", "ab", "C", "b.001", "twin", "twin.001"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(font->Items(2 + i)->Name(), kNames[i]);
  EXPECT_EQ(font->Items(8)->Name(), cut);
  EXPECT_EQ(font->Items(9)->Name(), "caf");
  std::set<std::string> names;
  for (int32_t i = 0; i < font->Count(); ++i) EXPECT_TRUE(names.insert(font->Items(i)->Name()).second);
}

}  // namespace
}  // namespace vc
