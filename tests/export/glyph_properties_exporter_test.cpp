// The glyph-property export: the rules of rows, ranges, fields and delivery
// on small fixture fonts, and the whole of DejaVu Sans against fontTools
// and the Unicode files (oracle/glyph_properties.py).

#include "export/glyph_properties_exporter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "fontdata/unicode_blocks.h"
#include "model/box_glyph_font.h"
#include "platform/file_io.h"
#include "runtime/utils_numbers.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using TColumns = TGlyphColumns;
using C = TGlyphColumn;

// Feeds glyphs one at a time to a glyph property exporter and compares the text it delivers on
// Finish. The table cases build a small font from specs and catch the text through a clipboard
// function. The DejaVu test splits its text back into fields and compares them with the oracle's
// JSON. The code point notation is a setting the tests share, so those that change it put it back
// to 1.
struct TGlyphSpec {
  std::string Name;
  // The order counts, since one case expects it in the rows. An empty list makes an unencoded
  // glyph.
  std::vector<int32_t> CodePoints;
  double Width;
};

struct TCase {
  // The title becomes part of the test's name, so it must be unique and made of letters, digits
  // and underscores.
  const char* Title;
  std::vector<TGlyphSpec> Glyphs;
  // Changes the options Run has prepared; null keeps them as they are.
  std::function<void(TExportOptions&)> Options;
  std::string Expected;
};

class GlyphPropertiesCases : public testing::BoxGlyphFont {
protected:
  std::string Run(const TCase& aCase) {
    std::vector<TGlyphContainer*> glyphs;
    for (const TGlyphSpec& spec : aCase.Glyphs) {
      // The glyph starts without a code point (-1), and the loop below adds them in the order of
      // the spec. Its box runs from 10 to the width less 20: with a width of 600 it ends at 580,
      // which gives the bearings 10 and 20 of the metrics case.
      TGlyphContainer* g = Glyph(spec.Name, -1, spec.Width, 10, 0, spec.Width - 20, 500);
      for (int32_t cp : spec.CodePoints) fFont.AddCharacter(cp, g->GlyphIndex());
      glyphs.push_back(g);
    }
    TExportOptions options;
    options.Columns = {C::gcGlyphIndex, C::gcCodePoint, C::gcGlyphName};
    options.Delimiter = ';';
    // Calling an empty function object would throw, hence the test. The case comes after the
    // defaults, so it can override each of them.
    if (aCase.Options) aCase.Options(options);
    TGlyphPropertiesExporter exporter(options);
    std::string clipboard;
    exporter.SetClipboardText([&](const std::string& aText) { clipboard = aText; });
    // A simple rule replaces the real block data: 65 is "Basic Latin", 0x100 is "Other". No script
    // function is set, so the script column stays empty in these cases.
    exporter.SetBlockOf([](int32_t cp) { return cp < 0x80 ? "Basic Latin" : "Other"; });
    // Glyphs are handed over in creation order, so any other order in the expected text is the
    // exporter's doing.
    for (TGlyphContainer* g : glyphs) exporter.ConsiderGlyph(*g);
    exporter.Finish();
    EXPECT_EQ(clipboard, exporter.AsText());
    return clipboard;
  }
};

class GlyphPropertiesTable : public GlyphPropertiesCases, public ::testing::WithParamInterface<TCase> {};

// The expected texts use decimal code points (0x391 is 913), and a single blank stands for a
// missing one. In CondensedRanges the glyphs hold 65, 66, 67, 70, 70 and 72: neighbours join
// across glyphs and the repeated 70 counts once, giving 65–67, 70, 72. Some literals are split
// after a hex escape because a digit or a letter from a to f behind it would be read as part of
// the escape.
const std::vector<TCase> kCases = {
    {"ThreeCodePointsGiveThreeRows", {{"A", {65, 0x391, 0x410}, 600}}, nullptr, "0;65;A\r\n0;913;A\r\n0;1040;A\r\n"},
    {"UnencodedFirstThenCodePointThenIndex",
     {{"b", {66}, 500}, {"x", {}, 400}, {"a", {65}, 500}, {"b2", {66}, 500}}, nullptr,
     "1; ;x\r\n2;65;a\r\n0;66;b\r\n3;66;b2\r\n"},
    {"GlyphOrderKeepsEachGlyphsCodePointOrder", {{"b", {98, 66}, 500}, {"a", {97}, 500}},
     [](TExportOptions& o) { o.Ordering = TExportOrdering::eoByGlyphOrder; }, "0;98;b\r\n0;66;b\r\n1;97;a\r\n"},
    {"CondensedRanges", {{"a", {65, 66}, 500}, {"c", {67, 70}, 500}, {"f", {70, 72}, 500}},
     [](TExportOptions& o) { o.FormatKind = TExportFormat::efCondensedRanges; }, "65\xE2\x80\x93" "67, 70, 72"},
    {"CondensedRangesOfNoCodePoints", {{"x", {}, 500}},
     [](TExportOptions& o) { o.FormatKind = TExportFormat::efCondensedRanges; }, ""},
    {"PrivateUseOfAllThreeRangesAndUnencodedExcluded",
     {{"p", {0xE000, 0x41, 0xF8FF, 0xF0000, 0xFFFFD, 0x100000, 0x10FFFD, 0xF900}, 500}, {"x", {}, 500}},
     [](TExportOptions& o) {
       // Exclusion works by code point and not by glyph: "p" loses the six at the ends of the
       // private use ranges but keeps 65 and 63744 (0xF900), the first one past 0xF8FF. The glyph
       // "x" goes because it has none.
       o.ExcludePUA = true;
       o.ExcludeUnencoded = true;
       o.Columns = {C::gcCodePoint};
     },
     "65\r\n63744\r\n"},
    {"CharacterBlankForControlsAndUnencoded",
     {{"ctl", {9}, 500}, {"e", {0xE9}, 500}, {"x", {}, 500}, {"emoji", {0x1F600}, 500}},
     [](TExportOptions& o) { o.Columns = {C::gcCharacter}; }, " \r\n \r\n\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n"},
    {"DelimiterInFieldNotEnclosedWithoutEnclosure", {{"a;b", {65}, 500}},
     [](TExportOptions& o) { o.Columns = {C::gcGlyphName, C::gcUnicodeBlock}; }, "a;b;Basic Latin\r\n"},
    {"DoubleQuotesDoubledAndHeaderEnclosedToo", {{"a\"b", {0x100}, 500}},
     [](TExportOptions& o) {
       o.Columns = {C::gcGlyphName, C::gcUnicodeBlock, C::gcScript};
       // A quote inside a field is doubled, so a"b becomes "a""b", and the empty script is still
       // written as a pair of quotes.
       o.Enclosure = TExportFieldEnclosure::feDoubleQuote;
       o.IncludeColumnNames = true;
       o.Delimiter = ',';
     },
     "\"Glyph name\",\"Unicode block\",\"Script\"\r\n\"a\"\"b\",\"Other\",\"\"\r\n"},
    {"DelimiterBeyondAsciiWrittenInUtf8", {{"a", {0xE9}, 500}},
     [](TExportOptions& o) {
       // The order of this list has no effect: the character is written before the glyph name
       // although it is named after it.
       o.Columns = {C::gcGlyphName, C::gcCharacter, C::gcAW};
       // The delimiter takes two bytes in UTF-8, so it has to be handled as a string and not as
       // one char.
       o.Delimiter = "\xC2\xA7";  // U+00A7
     },
     "\xC3\xA9\xC2\xA7" "a\xC2\xA7" "500\r\n"},
    {"SingleQuotes", {{"it's", {65}, 500}},
     [](TExportOptions& o) {
       o.Columns = {C::gcGlyphName};
       o.Enclosure = TExportFieldEnclosure::feSingleQuote;
     },
     "'it''s'\r\n"},
    {"MetricsOfTheDefaultLayer", {{"m", {77}, 600}},
     [](TExportOptions& o) { o.Columns = {C::gcLSB, C::gcRSB, C::gcAW}; }, "10;20;600\r\n"},
};

TEST_P(GlyphPropertiesTable, Text) {
  SetCodePointNotation(0);
  // EXPECT and not ASSERT, so that the notation is put back even when a case fails.
  EXPECT_EQ(Run(GetParam()), GetParam().Expected);
  SetCodePointNotation(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlyphPropertiesTable, ::testing::ValuesIn(kCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Title); });

TEST_F(GlyphPropertiesCases, DeliveryAndItsErrors) {
  TGlyphContainer* g = Glyph("A", 65, 600);
  testing::TTempFolder folder;
  const std::string path = folder.Path() + "/props.txt";
  TExportOptions options;
  options.Columns = {C::gcGlyphName};
  options.FileFormat = TExportFileFormat::ffFile;
  {
    TGlyphPropertiesExporter exporter(options);  // no path
    exporter.ConsiderGlyph(*g);
    // The missing path is reported by Finish; creating the exporter and adding glyphs still
    // succeed.
    EXPECT_THROW(exporter.Finish(), EArgumentException);
  }
  options.OutputPath = path;
  // The file already exists with other text, so the comparison below shows that the export
  // replaces it and does not append.
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old contents"));
  {
    TGlyphPropertiesExporter exporter(options);
    exporter.ConsiderGlyph(*g);
    exporter.Finish();
  }
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
  // The file starts with the UTF-8 byte order mark, which the clipboard text of the other cases
  // does not have.
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" "A\r\n");
  // Missing folders are not created; the write fails instead.
  options.OutputPath = folder.Path() + "/missing/folder/props.txt";
  {
    TGlyphPropertiesExporter exporter(options);
    exporter.ConsiderGlyph(*g);
    EXPECT_THROW(exporter.Finish(), EWriteException);
  }
  options.FileFormat = TExportFileFormat::ffClipboard;
  TGlyphPropertiesExporter exporter(options);  // no clipboard function
  exporter.ConsiderGlyph(*g);
  EXPECT_THROW(exporter.Finish(), Exception);
}

TEST_F(GlyphPropertiesCases, ScopesByExportOptions) {
  TGlyphContainer* g = Glyph("A", 65, 600);
  const struct {
    TGlyphExportOptions Options;
    bool Desktop, Web;
  } rows[] = {{{TGlyphExportOption::eoAll}, true, true},
              {{TGlyphExportOption::eoDesktop}, true, false},
              {{TGlyphExportOption::eoWeb}, false, true},
              {{TGlyphExportOption::eoNone}, false, false}};
  for (const auto& row : rows) {
    g->SetExportOptions(row.Options);
    EXPECT_EQ(GlyphInExportScope(*g, TExportScope::esMarkedForExportDesktop, false), row.Desktop);
    EXPECT_EQ(GlyphInExportScope(*g, TExportScope::esMarkedForExportWeb, false), row.Web);
    // The whole font ignores the export marks, and the selection scope looks only at the last
    // argument, so these three results are the same in every row.
    EXPECT_TRUE(GlyphInExportScope(*g, TExportScope::esEntireFont, false));
    EXPECT_FALSE(GlyphInExportScope(*g, TExportScope::esSelection, false));
    EXPECT_TRUE(GlyphInExportScope(*g, TExportScope::esSelection, true));
  }
}

class GlyphPropertiesDejaVu : public ::testing::Test {
protected:
  static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  void SetUp() override {
    testing::EnsureReferenceData();
    TOpenTypeImporter importer(&fFont);
    // The names must stay as they are in the file, since the oracle reports those.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kFont);
  }
  std::string Export(TExportOptions aOptions) {
    TGlyphPropertiesExporter exporter(aOptions);
    std::string text;
    exporter.SetClipboardText([&](const std::string& aText) { text = aText; });
    exporter.SetBlockOf([](int32_t cp) {
      TUnicodeBlock* b = UnicodeBlocks->GetUnicodeBlock(cp);
      // A code point outside every known block gives a null pointer, which becomes an empty field;
      // scripts are treated alike.
      return b ? b->BlockName : std::string();
    });
    exporter.SetScriptOf([](int32_t cp) {
      const TUnicodeScript* s = UnicodeScripts->GetScriptBlock(cp);
      return s ? s->Name : std::string();
    });
    for (int32_t k = 0; k < fFont.Count(); ++k) exporter.ConsiderGlyph(*fFont.Items(k));
    // The text is filled in by the clipboard function during Finish, so it must not be returned
    // earlier.
    exporter.Finish();
    return text;
  }
  static TExportOptions AllColumns() {
    TExportOptions o;
    for (int c = 0; c < kGlyphColumnCount; ++c) o.Columns.Include(static_cast<TGlyphColumn>(c));
    return o;
  }
  TFontContainer fFont;
};

// Splits plain text without any knowledge of quotes, so it suits only exports without an enclosure
// whose fields cannot contain the delimiter.
std::vector<std::vector<std::string>> SplitRows(const std::string& aText, char aDelimiter) {
  std::vector<std::vector<std::string>> rows;
  size_t pos = 0;
  while (pos < aText.size()) {
    const size_t end = aText.find("\r\n", pos);
    // If the last line has no line end, the length becomes huge and substr cuts it to the rest of
    // the text.
    const std::string line = aText.substr(pos, end - pos);
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, aDelimiter);) fields.push_back(field);
    // getline gives no field after a final delimiter: "a", tab, "b", tab yields two fields, and
    // this adds the empty third.
    if (!line.empty() && line.back() == aDelimiter) fields.emplace_back();
    rows.push_back(fields);
    pos = end == std::string::npos ? aText.size() : end + 2;
  }
  return rows;
}

TEST_F(GlyphPropertiesDejaVu, FlatListRangesAndCsvMatchFontTools) {
  for (int notation : {0, 1}) {
    SCOPED_TRACE(notation);
    SetCodePointNotation(static_cast<uint8_t>(notation));
    // The oracle is given the same notation, so both sides write code points alike.
    const auto oracle = testing::RunOracleCached("export/oracle/glyph_properties.py", {kFont, std::to_string(notation)});
    ASSERT_EQ(oracle.Status, 0);
    const auto want = nlohmann::json::parse(oracle.Output);
    TExportOptions options = AllColumns();
    // A comma or semicolon also occurs as a value in the character column, while a tab is a
    // control character and is written there as a blank. Unquoted rows can therefore be split at
    // tabs.
    options.Delimiter = '\t';
    const auto rows = SplitRows(Export(options), '\t');
    const auto& wantRows = want.at("rows");
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(rows.size(), wantRows.size());
    for (size_t k = 0; k < rows.size(); ++k)
      ASSERT_EQ(rows[k], wantRows[k].get<std::vector<std::string>>()) << "row " << k;

    options.FormatKind = TExportFormat::efCondensedRanges;
    std::string ranges;
    for (const auto& run : want.at("ranges")) {
      if (!ranges.empty()) ranges += ", ";
      const int a = run[0].get<int>(), b = run[1].get<int>();
      // A run of one code point has equal ends and is written without a dash. With notation 0 the
      // run 65 to 67 becomes 65–67.
      ranges += CodePointToStr(a) + (b > a ? "\xE2\x80\x93" + CodePointToStr(b) : "");
    }
    EXPECT_EQ(Export(options), ranges);
  }
  SetCodePointNotation(1);
  // Written with double quotes and commas, Python's csv reads the same fields.
  testing::TTempFolder folder;
  TExportOptions options = AllColumns();
  options.FileFormat = TExportFileFormat::ffFile;
  options.OutputPath = folder.Path() + "/dejavu.csv";
  options.Delimiter = ',';
  // The comma glyph's own row contains the delimiter, so these fields need the enclosure.
  options.Enclosure = TExportFieldEnclosure::feDoubleQuote;
  options.IncludeColumnNames = true;
  Export(options);
  const auto read = testing::RunOracle("export/oracle/glyph_properties.py", {"--csv", options.OutputPath});
  ASSERT_EQ(read.Status, 0);
  const auto csvRows = nlohmann::json::parse(read.Output);
  const auto want = nlohmann::json::parse(
      testing::RunOracleCached("export/oracle/glyph_properties.py", {kFont, "1"}).Output).at("rows");
  // One row more than the oracle's, for the column names; the loop below skips it with k + 1.
  ASSERT_EQ(csvRows.size(), want.size() + 1);
  EXPECT_EQ(csvRows[0].get<std::vector<std::string>>(),
            (std::vector<std::string>{"Glyph index", "Code-point", "Character", "Glyph name", "Unicode block", "Script",
                                      "LSB", "RSB", "AW"}));
  for (size_t k = 0; k < want.size(); ++k) ASSERT_EQ(csvRows[k + 1], want[k]) << "row " << k;
}

}  // namespace
}  // namespace vc
