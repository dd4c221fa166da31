// The VOLT parser against fontTools' VOLT parser (oracle/volt_dump.py) on
// the same text: the committed projects (one over the glyph-set font, one
// made by oracle/volt_from_font.py from Noto Sans), and the project our
// VOLT writer makes from a font's layout, read back as far as this parser
// reads (the text before the first lookup definition).

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler_volt.h"
#include "model/glyphcontainer.h"
#include "support/decompiler_fixture.h"
#include "support/file_whole.h"
#include "support/lookup_dump.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "support/volt_fixture.h"

namespace vc {
namespace {

using test::CompileVOLT;
using test::TOpenedFont;
using test::VoltDataPath;

std::string OracleDump(const std::string& aPath) {
  const testing::TOracleResult dump = testing::RunOracleCached("featurelang/oracle/volt_dump.py", {aPath});
  EXPECT_EQ(dump.Status, 0) << dump.Output;
  return dump.Output;
}

TEST(VOLTOracle, CommittedProjectsReadAsTheReferenceParserReadsThem) {
  const struct {
    const char* Project;
    std::string Font;
  } kCases[] = {
      {"glyphset.vtp", test::GlyphSetPath()},
      {"noto-sans.vtp", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Project);
    const std::string path = VoltDataPath(c.Project);
    TOpenedFont font(c.Font);
    const test::TVOLTRun run = CompileVOLT(*font, testing::ReadFileWhole(path));
    EXPECT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
    EXPECT_EQ(run.Parsed, OracleDump(path));
  }
}

// A font's layout written by our VOLT writer: the reader and the reference
// parser read the same glyphs, types, groups and scripts from it, and the
// scripts, language systems and feature tags are those of the font.
TEST(VOLTOracle, WriterTextReadsBack) {
  test::TFixtureFont font("A=41 B=42 f=66 i=69 f_i gravemark=300",
                          "languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn DEU;\n"
                          "@caps = [A B];\n"
                          "feature liga { sub f i by f_i; } liga;\n"
                          "feature kern { pos @caps B -50; } kern;\n"
                          "table GDEF { GlyphClassDef [A B f i], [f_i], [gravemark], ; } GDEF;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  TVOLTDecompiler writer(&font.Set(), "", "");
  const std::string text = writer.DecompileAll();
  testing::TTempFolder folder("vc-volt-oracle");
  const std::string path = folder.Path() + "/written.vtp";
  testing::WriteFileWhole(path, text);
  const size_t lookups = text.find("DEF_LOOKUP");
  ASSERT_NE(lookups, std::string::npos);
  const test::TVOLTRun run = CompileVOLT(*font, text.substr(0, lookups) + "END");
  const std::string oracle = OracleDump(path);
  EXPECT_EQ(run.Parsed, oracle);
  // The scripts part without lookup names, from the font's own set.
  std::string scripts;
  std::vector<std::pair<std::string, TOpenTypeFeatureScript*>> sorted;
  for (TOpenTypeFeatureScript* script : font.Set().Scripts())
    sorted.emplace_back(test::TagText(script->Tag().Signature), script);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [scriptTag, script] : sorted) {
    scripts += "script " + scriptTag + "\n";
    std::vector<std::pair<std::string, TOpenTypeFeatureLanguage*>> languages;
    if (script->DefaultLanguage()) languages.emplace_back("dflt", script->DefaultLanguage());
    for (TOpenTypeFeatureLanguage* l : script->Languages()) languages.emplace_back(test::TagText(l->Tag().Signature), l);
    std::sort(languages.begin(), languages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tag, language] : languages) {
      scripts += "  language " + tag + "\n";
      for (TOpenTypeFeature* f : language->Features()) scripts += "    feature " + test::TagText(f->Tag().Signature) + "\n";
    }
  }
  std::string read;
  for (size_t at = run.Parsed.find("script "); at != std::string::npos && at < run.Parsed.size();) {
    const size_t end = run.Parsed.find('\n', at);
    std::string line = run.Parsed.substr(at, end - at);
    if (line.find("    feature ") == 0) line = line.substr(0, line.find(' ', 12));
    read += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(read, scripts);
  EXPECT_NE(run.Parsed.find("glyph f_i 5 0 LIGATURE 2\n"), std::string::npos) << run.Parsed;
  EXPECT_NE(run.Parsed.find("glyph gravemark 6 768 MARK 0\n"), std::string::npos);
}

// The whole text our VOLT writer makes from a font's layout compiles back
// into the same lookups.
TEST(VOLTOracle, WriterLookupsReadBack) {
  test::TFixtureFont font("A=41 B=42 V=56 f=66 i=69 a=61 f_i gravemark=300",
                          "languagesystem DFLT dflt; languagesystem latn dflt;\n"
                          "@caps = [A B];\n"
                          "markClass gravemark <anchor 100 500> @top;\n"
                          "feature liga { sub f i by f_i; } liga;\n"
                          "feature smcp { sub a by A; sub f by B; } smcp;\n"
                          "feature kern { pos A V -50; pos @caps a -20; } kern;\n"
                          "feature mark { pos base [a A] <anchor 250 600> mark @top;\n"
                          "  pos ligature f_i <anchor 150 700> mark @top ligComponent <anchor 450 720> mark @top;\n"
                          "} mark;\n"
                          "feature mkmk { pos mark gravemark <anchor 110 800> mark @top; } mkmk;\n"
                          "table GDEF { GlyphClassDef [A B V a f i], [f_i], [gravemark], ; } GDEF;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  TVOLTDecompiler writer(&font.Set(), "", "");
  const std::string text = writer.DecompileAll();
  // Mark-side anchors are written under the "MARK_" prefix.
  EXPECT_NE(text.find("DEF_ANCHOR \"MARK_"), std::string::npos) << text;
  const test::TVOLTRun run = CompileVOLT(*font, text);
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports << text;
  // The split pair lookup's parts name its subtables (the first marked
  // for pair format 1 by its suffix); the writer named the class.
  std::string read = test::DumpLookups(*run.Result);
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"sub \"PairAdjustment1\\1\" format1", "sub \"Subtable 1\""},
           {"sub \"PairAdjustment1\\2\"", "sub \"Subtable 2\""},
           {"@KernClass_a_1[a]", "@KernClass_a[a]"}}) {
    const size_t at = read.find(from);
    ASSERT_NE(at, std::string::npos) << from << "\n" << read;
    read.replace(at, from.size(), to);
  }
  EXPECT_EQ(read, test::DumpLookups(font.Set())) << text;
}

// The lookups and anchors of the shaping comparison's project and of the
// committed glyph-set project, as the reference parser reads them: one
// lookup per name (split parts joined, a context's body left to its lookup)
// of the same kind, every anchor at the same place.
TEST(VOLTOracle, LookupsAndAnchorsReadAsTheReferenceParserReadsThem) {
  for (const std::string& path : {std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/volt_vs_fea/lookups.vtp",
                                  VoltDataPath("glyphset.vtp")}) {
  SCOPED_TRACE(path);
  TOpenedFont font;
  const test::TVOLTRun run = CompileVOLT(*font, testing::ReadFileWhole(path));
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  const testing::TOracleResult oracle = testing::RunOracleCached("featurelang/oracle/volt_dump.py", {"--lookups", path});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  std::set<std::string> ours;
  for (TAbstractFeatureSetLookup* lookup : run.Result->Lookups()) {
    if (lookup->Name().size() > 4 && lookup->Name().compare(lookup->Name().size() - 4, 4, "_ref") == 0) continue;
    std::string kind = test::DumpLookup(*run.Result, *lookup);
    kind = kind.substr(lookup->Name().size() + 8, kind.find(" flags") - lookup->Name().size() - 8);
    if (kind.rfind("mark-to-", 0) == 0) kind = "mark";
    if (kind == "chain-sub" || kind == "chain-pos" || kind == "reverse-sub") kind = "context";
    ours.insert("lookup " + lookup->Name() + " " + kind);
  }
  // Our anchor at each place the reference names.
  for (const std::string& line : oracle.Lines()) {
    if (line.rfind("anchor ", 0) != 0) continue;
    std::istringstream in(line.substr(7));
    std::string glyphName, name;
    int component = 0;
    in >> glyphName >> name >> component;
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(font->GlyphByName(glyphName, glyph) && glyph) << line;
    const bool mark = name == "entry" || name.rfind("MARK_", 0) == 0;
    const TOTGPOSAnchor* anchor = nullptr;
    if (name == "entry") anchor = run.Result->Anchors().FindEntry(glyph, nullptr);
    else if (name == "exit") anchor = run.Result->Anchors().FindExit(glyph, nullptr);
    else if (TAnchorClass* anchorClass = run.Result->AnchorClasses().FindClass(mark ? name.substr(5) : name))
      anchor = run.Result->Anchors().FindAnchor(glyph, anchorClass, mark, component - 1, nullptr);
    ours.insert("anchor " + glyphName + " " + name + " " + std::to_string(component) + " " +
                (anchor ? std::to_string(anchor->XCoord()) + " " + std::to_string(anchor->YCoord()) : "missing"));
  }
  std::string text;
  for (const std::string& line : ours) text += line + "\n";
  EXPECT_EQ(text, oracle.Output);
  }
}

}  // namespace
}  // namespace vc
