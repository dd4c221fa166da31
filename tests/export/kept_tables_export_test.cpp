// Exports of fonts with tables the exporter copies through (MATH, BASE and
// tables it knows nothing of), with the export dialog's defaults, which
// leave unused glyphs out: ots-sanitize must accept the file without a
// message, and the copied tables must equal the source's under ttx once
// glyph ids are mapped to names (tests/export/oracle/kept_tables_check.py).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/kept_table_order.h"
#include "model/model_test_support.h"
#include "model/table_stream.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const char* const kOracle = "export/oracle/kept_tables_check.py";

class KeptTables : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  }

  // The small math font, made once per test in its folder.
  std::string MathFont() {
    const std::string path = out.Path() + "/kept-math.ttf";
    if (!fs::exists(path)) {
      EXPECT_EQ(testing::RunOracle(kOracle, {"--make-math", path}).Status, 0);
    }
    return path;
  }

  // aSource exported into the test's folder with the defaults of a desktop
  // export (the source's outline kind, a variable font as a variable font,
  // unused glyphs left out, no glyph names); returns the path, the
  // exporter's warnings in aWarnings and the glyph count in aGlyphs, and
  // writes the names of the written glyphs (the working copy's, in the
  // written order) beside the file for the oracle. aAdjust may change the
  // imported font first.
  std::string Export(const std::string& aSource, std::vector<std::string>& aWarnings, int32_t& aGlyphs,
                     const std::function<void(TFontContainer&)>& aAdjust = nullptr) {
    TFontContainer font;
    TOpenTypeImporter importer(&font);
    // The file's names, which the oracle maps the written glyphs back to.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aSource);
    if (aAdjust) aAdjust(font);
    TCustomTTFExportOptions options;
    options.ExportOption = TGlyphExportOption::eoDesktop;  // as the desktop export thread
    options.ExportAsCFF = importer.FontWasCFF();
    options.ExportVar = font.IsVariable() ? TExportVar::evVariable : TExportVar::evSingleInstance;
    EXPECT_TRUE(options.ExcludeUnusedGlyphs);
    TOpenTypeExporter exporter(font, options, nullptr);
    const std::string file = out.Path() + "/" + fs::path(aSource).stem().string() + "-exported" + options.FileExtension();
    exporter.ExportToFile(file);
    aWarnings = exporter.Warnings();
    TFontContainer& written = exporter.FontContainer();
    aGlyphs = written.Count();
    std::string names;
    for (int32_t i = 0; i < written.Count(); ++i) names += (i ? "\n" : "") + written.Items(i)->Name();
    out.Write(fs::path(file).stem().string() + ".names", names);
    return file;
  }

  // The oracle's judgement of an export of aSource.
  std::string Check(const std::string& aFile, const std::string& aSource) {
    const std::string names = out.Path() + "/" + fs::path(aFile).stem().string() + ".names";
    const auto check = testing::RunOracle(kOracle, {aFile, aSource, names});
    EXPECT_EQ(check.Status, 0);
    return check.Output;
  }

  static std::string Joined(const std::vector<std::string>& aLines) {
    std::string text;
    for (const std::string& line : aLines) text += line + "\n";
    return text;
  }

  testing::TTempFolder home{"vc-kept-home"};
  testing::TTempFolder out{"vc-kept-out"};
};

// Fonts whose copied tables the export must renumber: every installed
// font with MATH (the Noto CJK collections' BASE tables reference no glyph
// and their 65535 CFF glyphs take long to write: the math font below has a
// BASE that does), and fonts of other kinds.
class KeptTablesFonts : public KeptTables, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeptTablesFonts, ExportPassesOtsAndKeepsTheCopiedTables) {
  const std::string source = GetParam();
  if (!fs::exists(source)) GTEST_SKIP() << source;
  std::vector<std::string> warnings;
  int32_t glyphs = 0;
  const std::string file = Export(source, warnings, glyphs);
  EXPECT_EQ(Check(file, source), "ok\n") << Joined(warnings);
}

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf",
    "/usr/share/fonts/opentype/texgyre/texgyretermes-math.otf",
    "/usr/share/fonts/opentype/texgyre/texgyrepagella-math.otf",
    "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf",
    // Fonts of other kinds, whose exports ots must accept as well: CFF
    // outlines, a variable TrueType font, large layout tables.
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
    "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf",
};

INSTANTIATE_TEST_SUITE_P(Fonts, KeptTablesFonts, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                           std::string name = fs::path(aInfo.param).stem().string();
                           std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                           return name;
                         });

TEST_F(KeptTables, MathFontLeavesOutTheUnusedGlyphsAndRenumbersMATH) {
  std::vector<std::string> warnings;
  int32_t glyphs = 0;
  const std::string file = Export(MathFont(), warnings, glyphs);
  EXPECT_EQ(glyphs, 13);
  const std::string text = Joined(warnings);
  EXPECT_NE(text.find("4 glyphs left out: unused1, unused2, unused3, unused4.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2 tables changed: BASE, MATH (glyph ids renumbered to the written glyph order).\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Check(file, MathFont()), "ok\n") << text;
}

// Kept tables follow the glyphs when the font's glyph order changes after
// the import: sorted, with glyphs deleted and one inserted before the
// others, and sorted, saved as a project and read back. MATH must then
// equal the source's glyph by glyph, its coverages written again in the
// new order.
TEST_F(KeptTables, MathFollowsTheGlyphsWhenTheirOrderChanges) {
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
  VC_REQUIRE_FILE(source);
  const auto glyphNamed = [](TFontContainer& aFont, const char* aName) {
    for (int32_t i = 0; i < aFont.Count(); ++i)
      if (aFont.Items(i)->Name() == aName) return aFont.Items(i);
    ADD_FAILURE() << aName;
    return aFont.Items(0);
  };
  const auto sortByName = [](TFontContainer& aFont) { aFont.SortGlyphs(TGlyphSortBy::gsbName); };
  const auto deleteAndInsert = [&](TFontContainer& aFont) {
    aFont.BeginUpdate();
    for (const char* name : {"exclam", "numbersign", "percent"}) glyphNamed(aFont, name)->MarkForDeletion();
    aFont.PrepareForGlyphDeletion();
    aFont.DataForUndoStored();
    aFont.EndUpdate();
    // Written (it has a code point), so every later glyph moves by one.
    TGlyphContainer* inserted = aFont.InsertGlyph(1);
    inserted->SetName("inserted");
    aFont.AddCharacter(0xE000, 1);
  };
  const auto sortSaveAndRead = [&](TFontContainer& aFont) {
    sortByName(aFont);
    TMemoryStream project;
    aFont.SaveToProjectStreamEx(project);
    project.SetPosition(0);
    TFontContainer read;
    read.LoadFromProjectStreamEx(project);
    aFont.AssignVL14(read);
  };
  struct TCase {
    const char* Name;
    std::function<void(TFontContainer&)> Adjust;
  };
  const std::vector<TCase> cases = {
      {"sorted by name", sortByName},
      {"glyphs deleted and one inserted", deleteAndInsert},
      {"sorted, saved as a project and read back", sortSaveAndRead},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> warnings;
    int32_t glyphs = 0;
    const std::string file = Export(source, warnings, glyphs, c.Adjust);
    const std::string text = Joined(warnings);
    EXPECT_EQ(text.find("left out: its glyph ids"), std::string::npos) << text;
    EXPECT_EQ(Check(file, source), "ok\n") << text;
  }
}

// A project save writes the kept tables by the glyph order it writes; one
// whose ids cannot follow (a glyph MATH places was deleted) is not written,
// since read back it would name other glyphs, and is named.
TEST_F(KeptTables, AProjectSaveWritesOnlyTablesThatFollowTheGlyphs) {
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(MathFont());
  font.SortGlyphs(TGlyphSortBy::gsbName);
  const auto saved = [&](std::vector<std::string>& aStale) {
    TUnknownTables tables;
    KeptTablesInGlyphOrder(font, tables, aStale);
    std::vector<std::string> tags;
    for (int i = 0; i < tables.Count(); ++i) tags.push_back(TagToString(tables[i].TableTag()));
    std::sort(tags.begin(), tags.end());
    return tags;
  };
  std::vector<std::string> stale;
  EXPECT_EQ(saved(stale), (std::vector<std::string>{"BASE", "MATH"}));
  EXPECT_TRUE(stale.empty());
  font.BeginUpdate();
  for (int32_t i = 0; i < font.Count(); ++i)
    if (font.Items(i)->Name() == "integral.v2") font.Items(i)->MarkForDeletion();
  font.PrepareForGlyphDeletion();
  font.DataForUndoStored();
  font.EndUpdate();
  EXPECT_EQ(saved(stale), (std::vector<std::string>{"BASE"}));
  EXPECT_EQ(stale, (std::vector<std::string>{"MATH"}));
  EXPECT_EQ(font.UnknownTables().Count(), 2);
}

// Noto Color Emoji (its colour bitmaps, given empty outlines so that it
// opens): an export with glyphs left out keeps every bitmap of a written
// glyph, and the glyphs its bitmaps alone reach.
TEST_F(KeptTables, ColourEmojiKeepTheirBitmaps) {
  const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  VC_REQUIRE_FILE(emoji);
  const std::string source = testing::OracleFixtureFile(kOracle, "kept-emoji.ttf", {"--with-glyf", emoji});
  ASSERT_FALSE(source.empty());
  std::vector<std::string> warnings;
  int32_t glyphs = 0;
  const std::string file = Export(source, warnings, glyphs);
  const std::string text = Joined(warnings);
  EXPECT_EQ(text.find("'CBDT' left out"), std::string::npos) << text;
  EXPECT_EQ(Check(file, source), "ok\n") << text;
}

// Bitmap tables follow a deleted glyph into a project save: its bitmaps,
// and the composites built of it, are left out, the rest written by the
// new glyph order.
TEST_F(KeptTables, AProjectSaveWritesBitmapTablesWithoutTheDeletedGlyphs) {
  const std::string source = testing::OracleFixtureFile(kOracle, "kept-ebdt.ttf", {"--bitmaps", "ebdt"});
  ASSERT_FALSE(source.empty());
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(source);
  font.BeginUpdate();
  for (int32_t i = 0; i < font.Count(); ++i)
    if (font.Items(i)->Name() == "part") font.Items(i)->MarkForDeletion();
  font.PrepareForGlyphDeletion();
  font.DataForUndoStored();
  font.EndUpdate();
  ASSERT_EQ(font.Count(), 22);
  TUnknownTables tables;
  std::vector<std::string> stale;
  KeptTablesInGlyphOrder(font, tables, stale);
  EXPECT_TRUE(stale.empty());
  ASSERT_EQ(tables.Count(), 2);
  const TKeptTableGlyphs saved = ReadKeptTable(tables, 0, font.Count());
  ASSERT_TRUE(saved.Readable()) << saved.Problem();
  std::vector<std::string> names;
  for (const uint16_t g : saved.Glyphs()) names.push_back(font.Items(g)->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "comp", "L",
                                             "M", "N"}));
}

// A table no reader knows keeps every glyph at its place, or is left out
// when the file cannot; a MATH glyph the destination leaves out leaves
// MATH out. Each case is said in the warnings.
TEST_F(KeptTables, TablesThatCannotBeRenumberedAreKeptWholeOrLeftOut) {
  const std::string unknown = out.Path() + "/kept-unknown.ttf";
  ASSERT_EQ(testing::RunOracle(kOracle, {"--make-unknown", MathFont(), unknown}).Status, 0);
  const auto exclude = [](const char* aName) {
    return [aName](TFontContainer& aFont) {
      int32_t found = 0;
      for (int32_t i = 0; i < aFont.Count(); ++i)
        if (aFont.Items(i)->Name() == aName) {
          aFont.Items(i)->SetExportOptions(TGlyphExportOptions{TGlyphExportOption::eoNone});
          ++found;
        }
      EXPECT_EQ(found, 1) << aName;
    };
  };
  struct TCase {
    const char* Name;
    std::string Source;
    std::function<void(TFontContainer&)> Adjust;
    int32_t Glyphs;
    std::vector<std::string> Warned;
    std::vector<std::string> Tables;  // written
    std::vector<std::string> NotTables;
  };
  const std::vector<TCase> cases = {
      {"unknown table",
       unknown,
       nullptr,
       17,
       {"Table 'zzzz' copied unchanged with every glyph kept: its glyph references cannot be read (no reader for "
        "this table)."},
       {"zzzz", "MATH", "BASE"},
       {}},
      {"unknown table, a glyph excluded",
       unknown,
       exclude("unused2"),
       16,
       {"Table 'zzzz' left out: its glyph references cannot be read (no reader for this table), and the file does "
        "not keep every glyph at its place.",
        "1 glyph left out: unused2.", "2 tables changed: BASE, MATH"},
       {"MATH", "BASE"},
       {"zzzz"}},
      {"a MATH glyph excluded",
       MathFont(),
       exclude("integral.v2"),
       12,
       {"Table 'MATH' left out: its glyph ids cannot be renumbered (the glyph 5 it references is left out).",
        "1 table left out: MATH", "1 table changed: BASE"},
       {"BASE"},
       {"MATH"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> warnings;
    int32_t glyphs = 0;
    const std::string file = Export(c.Source, warnings, glyphs, c.Adjust);
    EXPECT_EQ(glyphs, c.Glyphs);
    const std::string text = Joined(warnings);
    for (const std::string& line : c.Warned) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    TFontContainer written;
    TOpenTypeImporter importer(&written);
    importer.ImportFromFile(file);
    for (const std::string& tag : c.Tables) EXPECT_NE(written.UnknownTables().TableByTag(TTag(tag.c_str())), nullptr) << tag;
    for (const std::string& tag : c.NotTables)
      EXPECT_EQ(written.UnknownTables().TableByTag(TTag(tag.c_str())), nullptr) << tag;
  }
}

// The oracle's bitmap fonts (tests/export/oracle/kept_tables_check.py):
// their bitmap tables are written again for the glyphs the export keeps,
// with the glyphs reached through the bitmaps alone (a composite's parts,
// the glyph a 'dupe' repeats) kept; a glyph the destination leaves out
// takes its bitmaps, and those built of it, with it, and the export says so.
TEST_F(KeptTables, BitmapTablesFollowTheGlyphs) {
  struct TFont {
    const char* Kind;
    int32_t Glyphs;       // written
    const char* Unused;   // the glyphs left out as unused
    const char* Changed;  // the warning on the renumbered tables
    const char* LeftOut;  // the warning when "part" is not written
  };
  const TFont fonts[] = {
      {"ebdt", 19, "4 glyphs left out: unused1, unused2, unused3, unused4.\n",
       "2 tables changed: EBDT, EBLC (glyph ids renumbered to the written glyph order).",
       "2 glyphs' bitmaps left out of 'EBLC' and 'EBDT' with the glyphs that are not written."},
      {"cbdt", 19, "4 glyphs left out: unused1, unused2, unused3, unused4.\n",
       "2 tables changed: CBDT, CBLC (glyph ids renumbered to the written glyph order).",
       "1 glyph's bitmaps left out of 'CBLC' and 'CBDT' with the glyphs that are not written."},
      // sbix gives "comp.big" no image.
      {"sbix", 18, "5 glyphs left out: unused1, unused2, unused3, unused4, comp.big.\n",
       "1 table changed: sbix (glyph ids renumbered to the written glyph order).",
       "2 glyphs' bitmaps left out of 'sbix' with the glyphs that are not written."},
  };
  const auto sortByName = [](TFontContainer& aFont) { aFont.SortGlyphs(TGlyphSortBy::gsbName); };
  const auto excludePart = [](TFontContainer& aFont) {
    for (int32_t i = 0; i < aFont.Count(); ++i)
      if (aFont.Items(i)->Name() == "part") aFont.Items(i)->SetExportOptions(TGlyphExportOptions{TGlyphExportOption::eoNone});
  };
  for (const TFont& f : fonts) {
    SCOPED_TRACE(f.Kind);
    const std::string source = testing::OracleFixtureFile(kOracle, std::string("kept-") + f.Kind + ".ttf",
                                                          {"--bitmaps", f.Kind});
    ASSERT_FALSE(source.empty());
    std::vector<std::string> warnings;
    int32_t glyphs = 0;
    std::string file = Export(source, warnings, glyphs);
    std::string text = Joined(warnings);
    EXPECT_EQ(glyphs, f.Glyphs);
    EXPECT_NE(text.find(f.Unused), std::string::npos) << text;
    EXPECT_NE(text.find(f.Changed), std::string::npos) << text;
    EXPECT_EQ(Check(file, source), "ok\n") << text;

    file = Export(source, warnings, glyphs, sortByName);
    EXPECT_EQ(Check(file, source), "ok\n") << Joined(warnings);

    file = Export(source, warnings, glyphs, excludePart);
    text = Joined(warnings);
    EXPECT_EQ(glyphs, f.Glyphs - 1);
    EXPECT_NE(text.find(f.LeftOut), std::string::npos) << text;
    EXPECT_EQ(text.find("left out: its glyph"), std::string::npos) << text;
    EXPECT_EQ(Check(file, source).find("ots-sanitize"), std::string::npos);
  }
}

}  // namespace
}  // namespace vc
