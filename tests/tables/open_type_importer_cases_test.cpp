// The font importer on small fonts and on byte-patched copies of them: the
// table directory, the steps' error and warning cases, GDEF, SVG documents,
// aborts and the load thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "tables/open_type_importer.h"
#include "tables/open_type_importer_test_support.h"
#include "tables/table_ot_base.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

std::vector<uint8_t> Small() { return FileBytes(ImportDataDir() + "import_small.ttf"); }

// Answers the number of outline elements as text, so that a glyph without a main outline ("none")
// can be told from one whose outline is empty ("0").
std::string GlyphOutline(TFontContainer& aFont, int aGlyph) {
  const TOutlineBase* outline = aFont.Items(aGlyph)->MainOutline();
  return outline ? std::to_string(outline->Elements().Count()) : "none";
}

TEST(OpenTypeImporter, EmptyStreamsRaise) {
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  TMemoryStream empty;
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      try { importer.ImportFromStream(empty, TImportContext::Normal); } catch (const FontException& e) {
        EXPECT_STREQ(e.what(), "The file is empty.");
        throw;
      },
      FontException);
  TBytesStream atEnd(Small());
  // What counts is what lies after the stream's position: a whole font with the position at its
  // end is refused just as a stream of no bytes is.
  atEnd.SetPosition(atEnd.GetSize());
  EXPECT_THROW(importer.ImportFromStream(atEnd, TImportContext::Normal), FontException);
}

// Patch changes a copy of the small font in place. Check looks at the finished import and runs
// only where no error is expected, so the error cases pass nullptr for it.
struct TDirectoryCase {
  const char* Name;
  std::function<void(std::vector<uint8_t>&)> Patch;
  std::string Error;  // "" when the import succeeds
  std::function<void(TImport&)> Check;
};

TEST(OpenTypeImporter, DirectoryCases) {
  const std::vector<uint8_t> base = Small();
  // Answers where a table's 16-byte directory record starts in the file. In the cases below, 8
  // bytes into the record is the table's offset and 12 bytes into it its length.
  const auto recordOf = [](const std::vector<uint8_t>& f, const char* tag) { return RecordsOf(f).at(tag); };
  const std::vector<TDirectoryCase> cases = {
      {"untouched", [](auto&) {}, "",
       [](TImport& r) {
         EXPECT_TRUE(r.Importer.Warnings().empty());
         EXPECT_EQ(r.Font.Count(), 12);
         EXPECT_EQ(r.Font.Items(1)->Name(), "A");
         EXPECT_EQ(GlyphOutline(r.Font, 1), "1");
         // Kept as raw bytes, handed to the font.
         EXPECT_EQ(r.Importer.FontTable("BASE"), nullptr);
         ASSERT_EQ(r.Font.UnknownTables().Count(), 1);
         EXPECT_NE(r.Font.UnknownTables().TableByTag("BASE"), nullptr);
         // BASE is the only table kept as raw bytes, as the count above shows, so the tables named
         // here must not turn up in either place.
         for (const char* dropped : {"DSIG", "hdmx", "VORG"}) EXPECT_EQ(r.Importer.FontTable(dropped), nullptr) << dropped;
         EXPECT_EQ(r.Importer.Version().Major, 1);
         EXPECT_FALSE(r.Importer.FontWasCFF());
         EXPECT_TRUE(r.Importer.HasPostscriptNames());
         EXPECT_NE(r.Importer.FontTableHead(), nullptr);
         EXPECT_NE(r.Importer.FontTableLoca(), nullptr);
       }},
      {"numTables 0", [](auto& f) { f[4] = f[5] = 0; }, "raised: The font is not valid, as the head table is missing.",
       nullptr},
      {"no head", [](auto& f) { RenameTable(f, "head", "xead"); },
       "raised: The font is not valid, as the head table is missing.", nullptr},
      {"no maxp", [](auto& f) { RenameTable(f, "maxp", "xaxp"); },
       "raised: The font is not valid, as the maxp table is missing.", nullptr},
      {"no hhea", [](auto& f) { RenameTable(f, "hhea", "xhea"); },
       "raised: The font is not valid, as the hhea table is missing.", nullptr},
      {"no hmtx", [](auto& f) { RenameTable(f, "hmtx", "xmtx"); },
       "raised: The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!", nullptr},
      {"offset 95", [&](auto& f) { Put32(f, recordOf(f, "BASE") + 8, 95); }, "",
       [](TImport& r) {
         // The limit lies between this case and the next: a table at 95 is dropped with a warning,
         // which comes twice for the one record, and a table at 96 is kept without one. Neither
         // offset stops the import.
         EXPECT_EQ(r.Count("Invalid table offset: 95"), 2);
         EXPECT_EQ(r.Font.UnknownTables().TableByTag("BASE"), nullptr);
       }},
      {"offset 96", [&](auto& f) { Put32(f, recordOf(f, "BASE") + 8, 96); }, "",
       [](TImport& r) {
         EXPECT_TRUE(r.Importer.Warnings().empty());
         EXPECT_NE(r.Font.UnknownTables().TableByTag("BASE"), nullptr);
       }},
      {"offset past the end", [&](auto& f) { Put32(f, recordOf(f, "BASE") + 8, uint32_t(f.size() + 1)); },
       "raised: The file ends at byte " + std::to_string(base.size()) + ", but table 'BASE' runs to byte " +
           std::to_string(base.size() + 1 + Get32(base, recordOf(base, "BASE") + 12)) + ".",
       nullptr},
      {"duplicate glyf", [](auto& f) { RenameTable(f, "hdmx", "glyf"); }, "",
       [](TImport& r) {
         // The record renamed from hdmx leaves the directory with two glyf entries. Taking the
         // second would read device metrics as outlines, and glyph 1 would not keep its one
         // element.
         EXPECT_EQ(r.Count("Duplicate font table: glyf"), 1);
         EXPECT_EQ(GlyphOutline(r.Font, 1), "1");  // the first record wins
       }},
      {"length past the end",
       [&](auto& f) { Put32(f, recordOf(f, "hmtx") + 12, 0x7FFFFFF0); },
       "raised: The file ends at byte " + std::to_string(base.size()) + ", but table 'hmtx' runs to byte " +
           std::to_string(Get32(base, recordOf(base, "hmtx") + 8) + 0x7FFFFFF0) + ".",
       nullptr},
      {"head after loca",
       [&](auto& f) {
         // Swapping the two whole records changes their order in the directory and nothing else.
         // Reading loca needs the offset format stored in head, so the importer must not depend on
         // meeting head first; with the wrong format the glyphs would lose their outlines.
         const size_t head = recordOf(f, "head"), loca = recordOf(f, "loca");
         std::swap_ranges(f.begin() + long(head), f.begin() + long(head) + 16, f.begin() + long(loca));
       },
       "",
       [](TImport& r) {
         EXPECT_TRUE(r.Importer.Warnings().empty());
         for (int g = 0; g < 12; ++g) EXPECT_EQ(GlyphOutline(r.Font, g), "1") << g;
       }},
      {"true with glyf", [](auto& f) { Put32(f, 0, 0x74727565); }, "",
       [](TImport& r) {
         // The four bytes spell "true" and are shown as two 16-bit halves: 0x7472 is 29810 and
         // 0x7565 is 30053. As the font has its glyf table, the import goes on as version 1 and
         // only warns.
         EXPECT_EQ(r.Count("Unknown font format (version number 29810.30053)."), 1);
         EXPECT_EQ(r.Importer.Version().Major, 1);
         EXPECT_EQ(GlyphOutline(r.Font, 1), "1");
       }},
      {"true without glyf",
       [](auto& f) {
         // The same signature as in the case before, but without glyf and loca, so now the unknown
         // version ends the import.
         Put32(f, 0, 0x74727565);
         RenameTable(f, "glyf", "xlyf");
         RenameTable(f, "loca", "xoca");
       },
       "raised: The font contains an unknown sfnt version (version number 29810.30053).", nullptr},
      {"glyph end past glyf",
       [&](auto& f) {
         // Glyph g runs from loca entry g to entry g + 1, and short entries hold half the byte
         // offset. 0xFFFF therefore means 2 * 65535 = 131070, the end that the warning names. The
         // same entry is also where glyph 3 begins, so the case looks at the first warning alone
         // and at glyph 2, which is left with an empty outline.
         const size_t loca = Get32(f, recordOf(f, "loca") + 8);
         f[loca + 2 * 3] = 0xFF;  // short offsets: entry 3 ends glyph 2
         f[loca + 2 * 3 + 1] = 0xFF;
       },
       "",
       [](TImport& r) {
         ASSERT_FALSE(r.Importer.Warnings().empty());
         EXPECT_TRUE(r.Importer.Warnings()[0].starts_with("[fixed] Glyph index 2 offsets not correct: GlyphOffsetBegin "));
         EXPECT_TRUE(r.Importer.Warnings()[0].ends_with(" GlyphOffsetEnd 131070"));
         EXPECT_EQ(GlyphOutline(r.Font, 2), "0");
       }},
  };
  for (const TDirectoryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = base;
    c.Patch(bytes);
    TImport run;
    EXPECT_EQ(run.Run(bytes), c.Error);
    // The update count has to be back at 0 after an import that raised as well as after one that
    // succeeded.
    EXPECT_EQ(run.Font.UpdateCount(), 0);
    if (c.Error.empty() && c.Check) c.Check(run);
  }
}

// Files that are no font, or a font cut short, say so; a font whose
// directory and head are there keeps the messages of what is missing.
TEST(OpenTypeImporter, DamagedAndWrongFilesSayWhatIsWrong) {
  const std::vector<uint8_t> font = Small();
  const auto bytesOf = [](const std::string& aText) { return std::vector<uint8_t>(aText.begin(), aText.end()); };
  const auto cut = [&](size_t aSize) { return std::vector<uint8_t>(font.begin(), font.begin() + long(aSize)); };
  // The directory is 12 bytes of header and 16 bytes for each table; bytes 4 and 5 hold the number
  // of tables, high byte first.
  const size_t directoryEnd = 12 + 16 * size_t((font[4] << 8) | font[5]);
  // The table that reaches farthest, as a file cut inside it names it.
  std::string farthestTag;
  // The strict comparison below keeps the first of two tables that end at the same byte.
  size_t farthest = 0;
  for (const auto& [tag, at] : RecordsOf(font))
    if (Get32(font, at + 8) + Get32(font, at + 12) > farthest) {
      farthest = Get32(font, at + 8) + Get32(font, at + 12);
      farthestTag = tag;
    }
  const auto endsAt = [&](size_t aSize) {
    return "raised: The file ends at byte " + std::to_string(aSize) + ", but table '" + farthestTag +
           "' runs to byte " + std::to_string(farthest) + ".";
  };
  std::vector<uint8_t> unknown(64, 0xFF);
  unknown[0] = 0xDE;
  // This font has its full length and a sound directory, so neither the message for foreign files
  // nor the one for cut files may appear.
  std::vector<uint8_t> noHead = font;
  RenameTable(noHead, "head", "xead");
  const std::string notAFont = "raised: The file is not a font: it looks like ";
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Error;
  };
  // Texts that contain zero bytes are given with their length, since a plain literal would end at
  // the first zero. The cuts move through the file: 6 lies inside the 12-byte header, 40 inside
  // the second directory record (bytes 28 to 43), directoryEnd leaves no table data at all, and
  // farthest - 1 takes one byte from the table that ends last. The last two must name the same
  // table and differ only in where the file ends.
  const std::vector<TCase> cases = {
      {"empty", {}, "raised: The file is empty."},
      {"PNG", bytesOf(std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), notAFont + "a PNG image."},
      {"PDF", bytesOf("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj"), notAFont + "a PDF document."},
      {"ZIP", bytesOf(std::string("PK\x03\x04\x14\0\0\0\x08\0", 10)), notAFont + "a ZIP archive."},
      {"text", bytesOf("The quick brown fox \xE2\x80\x94 not a font.\r\n\tSecond line\n"), notAFont + "a text file."},
      {"web font header alone", bytesOf(std::string("wOF2\0\1\0\0\0\0\0\x40", 12)),
       "raised: The file is a web font cut short: it ends at byte 12."},
      {"unknown signature", unknown, "raised: The file is not a font: its first bytes are no font signature."},
      {"cut in the offset table", cut(6), "raised: The file ends at byte 6, but the table directory runs to byte 12."},
      {"cut in the directory", cut(40),
       "raised: The file ends at byte 40, but the table directory runs to byte " + std::to_string(directoryEnd) + "."},
      {"cut after the directory", cut(directoryEnd), endsAt(directoryEnd)},
      {"cut in the last table", cut(farthest - 1), endsAt(farthest - 1)},
      {"no head", noHead, "raised: The font is not valid, as the head table is missing."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImport run;
    EXPECT_EQ(run.Run(c.Bytes), c.Error);
    EXPECT_EQ(run.Font.Count(), 0);
  }
}

// A simple record whose second contour ends where the first does reads
// as an empty path between them, which the import drops, also in a font
// large enough for the glyphs that need no such care to be told apart on
// several threads.
TEST(OpenTypeImporter, EmptyContoursAreDropped) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(path);
  std::vector<uint8_t> bytes = FileBytes(path);
  const std::map<std::string, size_t> records = RecordsOf(bytes);
  const auto tableAt = [&](const char* aTag) { return size_t(Get32(bytes, records.at(aTag) + 8)); };
  const auto get16 = [&](size_t aAt) { return (bytes.at(aAt) << 8) | bytes.at(aAt + 1); };
  const size_t head = tableAt("head"), loca = tableAt("loca"), glyf = tableAt("glyf");
  const bool longOffsets = get16(head + 50) == 1;
  // Long loca entries are byte offsets, short ones half of that, hence the factor 2.
  const auto recordAt = [&](int aGlyph) {
    return glyf + (longOffsets ? Get32(bytes, loca + 4 * size_t(aGlyph)) : 2 * size_t(get16(loca + 2 * size_t(aGlyph))));
  };
  const int glyphCount = get16(tableAt("maxp") + 4);
  ASSERT_GE(glyphCount, 512);
  // The first glyph of three contours or more.
  int glyph = -1, contours = 0;
  for (int g = 0; g < glyphCount && glyph < 0; ++g) {
    const size_t at = recordAt(g);
    // A glyph without a record has the same offset as the next one, and reading there would give
    // another glyph's data. The contour count is read as signed, so composites, whose count is
    // negative, are passed over too.
    if (recordAt(g + 1) <= at || int16_t(get16(at)) < 3) continue;
    glyph = g;
    contours = int16_t(get16(at));
    // The end points start after the 10 bytes of contour count and box, two bytes each, so the
    // second one is at 12. The last end point is left alone, which keeps the number of points and
    // so the flags and coordinates behind them valid; the third contour simply takes over the
    // second one's points.
    bytes.at(at + 12) = bytes.at(at + 10);  // the second end point is the first one
    bytes.at(at + 13) = bytes.at(at + 11);
  }
  ASSERT_GE(glyph, 0);
  TImport run;
  ASSERT_EQ(run.Run(bytes), "");
  // One contour became empty and was dropped. HoldsOnlyValidPaths then checks that no invalid path
  // remains among the others.
  EXPECT_EQ(GlyphOutline(run.Font, glyph), std::to_string(contours - 1));
  EXPECT_TRUE(run.Font.Items(glyph)->MainOutline()->Elements().HoldsOnlyValidPaths());
}

TEST(OpenTypeImporter, ContextsDecideTheLateSteps) {
  const std::vector<uint8_t> bytes = Small();
  TImport normal, project, woff;
  ASSERT_EQ(normal.Run(bytes, TImportContext::Normal), "");
  ASSERT_EQ(project.Run(bytes, TImportContext::FromProject), "");
  ASSERT_EQ(woff.Run(bytes, TImportContext::ForWoffExport), "");
  // The same bytes give three results. The normal import fills in everything, the one from a
  // project loads the lookups but leaves the font name empty, and the one for WOFF export has
  // outlines and parsed tables but no lookups.
  EXPECT_EQ(normal.Font.GlobalMetrics().fFontName.DefaultName(), "Import Test");
  EXPECT_EQ(project.Font.GlobalMetrics().fFontName.DefaultName(), "");
  EXPECT_GT(project.Font.FeatureSet().Lookups().Count(), 0);
  // Imported features and lookups are named for the user.
  TOpenTypeFeatureSet& fs = normal.Font.FeatureSet();
  for (int32_t i = 0; i < fs.Lookups().Count(); ++i) EXPECT_FALSE(fs.Lookups()[i]->Name().empty()) << i;
  for (int32_t i = 0; i < fs.Features().Count(); ++i) EXPECT_FALSE(fs.Features()[i]->Name().empty()) << i;
  EXPECT_EQ(woff.Font.FeatureSet().Lookups().Count(), 0);
  EXPECT_EQ(GlyphOutline(woff.Font, 1), "1");
  EXPECT_NE(woff.Importer.FontTableHead(), nullptr);
}

TEST(OpenTypeImporter, GDEFClassesCaretsAndMarkSets) {
  TImport run;
  ASSERT_EQ(run.Run(Small()), "");
  TFontContainer& font = run.Font;
  using T = TGlyphOpenTypeType;
  // Glyph 0 has no GDEF class: unassigned, as the font states it.
  const std::vector<T> types = {T::gotUnassigned, T::gotBase, T::gotBase, T::gotLigature, T::gotMark, T::gotMark};
  for (size_t g = 0; g < types.size(); ++g) EXPECT_EQ(font.Items(int32_t(g))->OTType(), types[g]) << g;
  // Each triple reads as glyph, caret index and position: glyph 3, the ligature in the list above,
  // has carets at 300 and 600.
  EXPECT_EQ(CaretsOf(font, nullptr), (std::vector<std::tuple<int, int, int>>{{3, 0, 300}, {3, 1, 600}}));

  TOpenTypeFeatureSet& fs = font.FeatureSet();
  // Three entries for two classes of marks: entry 0 is the shared class 0 of the glyph classes, so
  // that an index in this list equals the class number in the font.
  ASSERT_EQ(fs.AttachmentClasses().Count(), 3);
  EXPECT_EQ(fs.AttachmentClasses()[0], fs.GlyphClasses().Class0());
  EXPECT_EQ(GlyphIdsOf(*fs.AttachmentClasses()[1]), std::vector<int32_t>{4});
  EXPECT_EQ(GlyphIdsOf(*fs.AttachmentClasses()[2]), std::vector<int32_t>{5});
  // Mark filtering sets have no class 0, so the list starts with the first set. Unlike attachment
  // classes they may overlap: glyph 4 is in both.
  ASSERT_EQ(fs.FilterClasses().Count(), 2);
  EXPECT_EQ(GlyphIdsOf(*fs.FilterClasses()[0]), std::vector<int32_t>{4});
  EXPECT_EQ(GlyphIdsOf(*fs.FilterClasses()[1]), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(fs.FilterClasses()[0]->Source(), TGlyphClassSource::gcsGDEF);
  EXPECT_EQ(fs.AttachmentClasses()[2]->Source(), TGlyphClassSource::gcsFont);
  EXPECT_NE(fs.FilterClasses()[0]->Name(), fs.FilterClasses()[1]->Name());
  // Searching backwards from position 0 can match at the start alone, which makes this a test for
  // a prefix.
  EXPECT_EQ(fs.FilterClasses()[0]->Name().rfind("MarkFilteringSet", 0), 0u) << fs.FilterClasses()[0]->Name();
  EXPECT_EQ(fs.AttachmentClasses()[1]->Name().rfind("MarkAttachmentClass", 0), 0u);
}

TEST(OpenTypeImporter, GDEFVersion13WithAStoreTheFontCannotUse) {
  TImport run;
  ASSERT_EQ(run.Run(FileBytes(ImportDataDir() + "import_gdef13.ttf")), "");
  // Exactly one warning: the store is reported once and not again for the caret that refers to it.
  ASSERT_EQ(run.Importer.Warnings().size(), 1u);
  EXPECT_NE(run.Importer.Warnings()[0].find("item variation store"), std::string::npos) << run.Importer.Warnings()[0];
  // A hinting device table and an unusable variation index keep the
  // default positions; the rest of the table is read.
  EXPECT_EQ(CaretsOf(run.Font, nullptr), (std::vector<std::tuple<int, int, int>>{{3, 0, 300}, {3, 1, 450}, {3, 2, 600}}));
  EXPECT_EQ(run.Font.Items(4)->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(run.Font.FeatureSet().FilterClasses().Count(), 0);
  // With no usable variations the font has its default master and no other.
  EXPECT_EQ(run.Font.FontMasters().Count(), 1);
}

// In a variable font the variation-index caret gets a master at the
// store's region (wght 900) holding default + delta; the other carets stay
// on the default master only.
TEST(OpenTypeImporter, GDEFVariableCaretsPerMaster) {
  TImport run;
  ASSERT_EQ(run.Run(FileBytes(ImportDataDir() + "import_gdef13_var.ttf")), "");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(run.Importer.Warnings().empty()) << run.Importer.Warnings().front();
  // The default master has the same three positions as the font without usable variations; the
  // variation shows on the second master alone.
  EXPECT_EQ(CaretsOf(run.Font, nullptr), (std::vector<std::tuple<int, int, int>>{{3, 0, 300}, {3, 1, 450}, {3, 2, 600}}));
  TFontMasters& masters = run.Font.FontMasters();
  ASSERT_EQ(masters.Count(), 2);
  TFontMaster* heavy = nullptr;
  // With exactly two masters, the one that is not the default must be the one made for the region.
  for (int m = 0; m < masters.Count(); ++m)
    if (&masters[m] != masters.DefaultMaster()) heavy = &masters[m];
  ASSERT_NE(heavy, nullptr);
  ASSERT_EQ(heavy->Coordinates().Count(), 1);
  // Master coordinates are on the axis's own scale, here 900, not the normalised values up to 1
  // that the store uses for its regions.
  EXPECT_DOUBLE_EQ(heavy->Coordinates()[0], 900);
  TOpenTypeFeatureSet& fs = run.Font.FeatureSet();
  TAnchorClass* caret = fs.AnchorClasses().FindClass("caret");
  ASSERT_NE(caret, nullptr);
  const TOTGPOSAnchor* varied = fs.Anchors().FindAnchor(run.Font.Items(3), caret, false, 2, heavy);
  ASSERT_NE(varied, nullptr);
  // The caret at index 2 is at 600 by default and the store adds 40 at this master.
  EXPECT_EQ(varied->XCoord(), 640);
}

TEST(OpenTypeImporter, SVGDocumentsGoToTheFirstGlyphOfTheirRange) {
  TImport run;
  ASSERT_EQ(run.Run(Small()), "");
  const auto text = [&](int g) {
    const auto& bytes = run.Font.Items(g)->ColorSVGDocument().Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(5), "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h100v100z\"/></svg>");
  // These glyphs answer an empty document, not a copy of the one that glyph 5 holds.
  for (int g = 6; g <= 9; ++g) EXPECT_EQ(text(g), "") << g;
  EXPECT_EQ(text(10), "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"keep\"><path d=\"M0 0h50v50z\"/></svg>");
}

// The CFF table goes once its outlines and names are read; the glyphs keep
// them (Cantarell names its glyphs in the CFF charset only: post 3).
TEST(OpenTypeImporter, CFFTableIsFreedOnceItsOutlinesAreRead) {
  const std::string cantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  VC_REQUIRE_FILE(cantarell);
  TImport run;
  ASSERT_EQ(run.Run(FileBytes(cantarell)), "");
  // The answer has to outlast the CFF table, which is gone by the time it is asked for.
  EXPECT_TRUE(run.Importer.FontWasCFF());
  EXPECT_FALSE(run.Importer.HasPostscriptNames());
  EXPECT_EQ(run.Importer.FontTable("CFF "), nullptr);
  ASSERT_GT(run.Font.Count(), 100);
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(run.Font.GlyphByName("A", a));
  // The outline must exist and must have elements: "none" would mean that it went with the table,
  // "0" that it was left empty.
  EXPECT_NE(GlyphOutline(run.Font, a->GlyphIndex()), "none");
  EXPECT_NE(GlyphOutline(run.Font, a->GlyphIndex()), "0");
}

// An abort at the n-th test leaves exactly the steps before it done.
TEST(OpenTypeImporter, AbortLeavesTheEarlierSteps) {
  const std::vector<uint8_t> bytes = Small();
  int tests = 0;
  {
    TImport run;
    // The first run aborts nothing and counts the tests, which gives the range for the loop below.
    run.Importer.SetOnCheckAbortEx([&](TObjectEx*, bool& aAbort) {
      ++tests;
      aAbort = false;
    });
    ASSERT_EQ(run.Run(bytes), "");
  }
  ASSERT_GE(tests, 4);
  // Tests after the directory, the outlines, the advance widths, the six
  // of the variation tables, each SVG document (an abort there skips the
  // remaining documents only), the layout features, the metric formulas and
  // the names.
  ASSERT_EQ(tests, 14);
  // Entry n - 1 holds the number of tests made when the n-th one aborts, and what the font has by
  // then: g for glyphs, o for outlines, f for features, n for names. A test comes after its step,
  // so an abort at test 2 still leaves the outlines. The six tests of the variation tables end the
  // import but add no letter.
  std::vector<std::pair<int, std::string>> expected = {{1, "----"}, {2, "go--"}, {3, "go--"}};
  for (int n = 4; n <= 9; ++n) expected.emplace_back(n, "go--");
  // These entries are for n = 10 to 14. Tests 10 and 11 belong to the two SVG documents. An abort
  // at 10 skips the second document's test and the import goes on, which makes 13 calls with all
  // steps done; an abort at 11 has nothing left to skip and makes 14. Aborts at 12 and 13 come
  // after the features and before the names. Test 14 follows the names, so an abort there changes
  // nothing.
  for (const auto& later : {std::make_pair(13, "gofn"), std::make_pair(14, "gofn"), std::make_pair(12, "gof-"),
                            std::make_pair(13, "gof-"), std::make_pair(14, "gofn")})
    expected.emplace_back(later.first, later.second);
  for (int n = 1; n <= tests; ++n) {
    SCOPED_TRACE(n);
    TImport run;
    int calls = 0;
    run.Importer.SetOnCheckAbortEx([&](TObjectEx* aSender, bool& aAbort) {
      EXPECT_EQ(aSender, &run.Importer);
      // True at the n-th call alone: where the import goes on after an abort, as with the SVG
      // documents, later tests must answer false again.
      aAbort = ++calls == n;
    });
    // An abort is no error, so Run answers the same empty text as for a complete import.
    ASSERT_EQ(run.Run(bytes), "");
    EXPECT_EQ(run.Font.UpdateCount(), 0);
    const bool glyphs = run.Font.Count() > 0;
    // The outline is asked for only if there are glyphs, since after an abort at the first test
    // the font has no glyph 1.
    const bool outlines = glyphs && GlyphOutline(run.Font, 1) == "1";
    const bool features = run.Font.FeatureSet().Lookups().Count() > 0;
    const bool names = run.Font.GlobalMetrics().fFontName.DefaultName() == "Import Test";
    const std::string state = std::string(glyphs ? "g" : "-") + (outlines ? "o" : "-") + (features ? "f" : "-") +
                              (names ? "n" : "-");
    EXPECT_EQ(std::make_pair(calls, state), expected[size_t(n - 1)]);
  }
}

TEST(FontLoadThread, EndsCompletedAbortedOrWithTheError) {
  struct TCase {
    std::vector<uint8_t> Bytes;
    bool Abort;
    TProgressThreadState State;
    std::string Text;
  };
  std::vector<uint8_t> broken = Small();
  RenameTable(broken, "head", "xead");
  const std::vector<TCase> cases = {
      {Small(), false, TProgressThreadState::tfCompleted, ""},
      {Small(), true, TProgressThreadState::tfAbortedByUser, ""},
      {broken, false, TProgressThreadState::tfError, "The font is not valid, as the head table is missing."},
  };
  for (const TCase& c : cases) {
    TBytesStream stream(c.Bytes);
    TFontContainer font;
    std::vector<int> progress;
    // Declared after the font and the list that the handler fills, the thread object is destroyed
    // before them.
    TFontLoadThread thread(stream, &font, TFixGlyphNames::fgnNever);
    thread.OnProgress = [&](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      EXPECT_EQ(aTitle, "Loading Font...");
      progress.push_back(aPercent);
    };
    EXPECT_EQ(thread.OpenTypeImporter().FixGlyphNames(), TFixGlyphNames::fgnNever);
    // Aborting before the start makes the outcome independent of how fast the thread runs: no
    // glyph can have been loaded yet.
    if (c.Abort) thread.Abort();
    thread.Start();
    // The font and the progress list are read only after this wait, when the thread no longer
    // writes to them.
    ASSERT_TRUE(thread.WaitFor());
    EXPECT_EQ(thread.FinishedState(), c.State);
    EXPECT_EQ(thread.FinishedText(), c.Text);
    if (c.State == TProgressThreadState::tfCompleted) {
      EXPECT_EQ(font.Count(), 12);
      ASSERT_FALSE(progress.empty());
      // The percentage may repeat but must not go back.
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
    if (c.Abort) {
      EXPECT_EQ(font.Count(), 0);
    }
  }
}

TEST(OpenTypeImporter, IsValidTrueType) {
  EXPECT_TRUE(TOpenTypeImporter::IsValidTrueType(ImportDataDir() + "import_small.ttf"));
  // A font with CFF outlines is accepted too, whatever the method's name suggests.
  EXPECT_TRUE(TOpenTypeImporter::IsValidTrueType("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"));
  // A missing file answers false; it does not raise.
  EXPECT_FALSE(TOpenTypeImporter::IsValidTrueType(ImportDataDir() + "missing.ttf"));
  EXPECT_FALSE(TOpenTypeImporter::IsValidTrueType(std::string(VC_SOURCE_DIR) + "/README.md"));
}

// Damaged fonts either import or raise the errors of damaged input; never
// a crash, a leak (the sanitizers watch) or another exception.
class DamagedFont : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedFont, ImportsOrRaisesOnlyReadOrFontErrors) {
  {
    const std::vector<uint8_t> base = FileBytes(ImportDataDir() + GetParam());
    std::vector<std::vector<uint8_t>> variants;
    for (const auto& [tag, at] : RecordsOf(base)) {
      const size_t offset = Get32(base, at + 8);
      // Three cuts for each table: right before it, one byte into it and halfway through it. A cut
      // drops all that follows, so tables stored later go missing as well.
      for (size_t cut : {offset, offset + 1, offset + Get32(base, at + 12) / 2})
        if (cut < base.size()) variants.emplace_back(base.begin(), base.begin() + long(cut));
    }
    // Flips in the directory and the first bytes of each table.
    std::vector<size_t> hot;
    for (size_t i = 0; i < 12 + 16 * RecordsOf(base).size(); ++i) hot.push_back(i);
    for (const auto& [tag, at] : RecordsOf(base))
      for (size_t i = 0; i < 64; ++i) hot.push_back(Get32(base, at + 8) + i);
    // The fixed seed gives the same 5000 variants on each run, so a failure can be repeated. The
    // generator's numbers are set by the C++ standard; taking remainders keeps it so, where a
    // library distribution could differ between platforms.
    std::mt19937 random(55);
    for (int i = 0; i < 5000; ++i) {
      std::vector<uint8_t> bytes = base;
      for (int flips = 1 + int(random() % 3); flips > 0; --flips) {
        const size_t at = hot[random() % hot.size()];
        // The list takes 64 bytes for each table whatever its length, so a place may lie past the
        // end of the file. The XOR value is 1 to 255 and not 0, so a single flip does change its
        // byte.
        if (at < bytes.size()) bytes[at] ^= uint8_t(1 + random() % 255);
      }
      variants.push_back(std::move(bytes));
    }
    int imported = 0;
    for (const auto& bytes : variants) {
      // Each variant gets its own font and importer, so nothing left by one failed import can
      // affect the next.
      TFontContainer font;
      TOpenTypeImporter importer(&font);
      TBytesStream stream(bytes);
      try {
        importer.ImportFromStream(stream, TImportContext::Normal);
        ++imported;
      } catch (const FontException&) {
      } catch (const EReadException&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
      }
    }
    // If no variant imported at all, the damage would be stopping each one early and the later
    // steps would go untested.
    EXPECT_GT(imported, 0);
  }
}

// Test names may not contain a dot, so the name is the file name up to its extension:
// damaged_dejavu.
INSTANTIATE_TEST_SUITE_P(Subsets, DamagedFont, ::testing::Values("damaged_dejavu.ttf", "damaged_cantarell.otf"),
                         [](const auto& aInfo) { return aInfo.param.substr(0, aInfo.param.find('.')); });

// A font whose GSUB has a lookup without subtables that a feature
// variation's substitute feature uses (found by the font fuzz target): the
// optimiser after the load deletes the empty lookup, and no substitute
// feature may keep it (it did, and the reference count read it freed).
TEST(OpenTypeImporter, EmptyLookupOfAVariationFeatureGoesEverywhere) {
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.ImportFromFile(std::string(VC_SOURCE_DIR) + "/fuzz/regressions/font/featurevariation-deleted-lookup.ttf");
  TOpenTypeFeatureSet& set = font.FeatureSet();
  // Without a variation the loops below would check nothing, and the test would pass for no
  // reason. The count of substitutes guards the inner loop in the same way.
  ASSERT_GT(set.Variations().Count(), 0);
  int substitutes = 0;
  for (TOpenTypeFeatureVariation* variation : set.Variations().Items())
    for (TVarFeatureSubstitution* pair : variation->Substitutions().Items()) {
      ++substitutes;
      // Each lookup that a substitute feature refers to must still be in the set's own list; one
      // that is not there has been deleted while the feature kept its pointer.
      for (TAbstractFeatureSetLookup* lookup : pair->FeatureTo->Lookups().Items())
        EXPECT_TRUE(set.Lookups().Contains(lookup)) << pair->FeatureTo->Name();
    }
  EXPECT_GT(substitutes, 0);
}

}  // namespace
}  // namespace vc
