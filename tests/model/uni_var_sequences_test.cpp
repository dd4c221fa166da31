// Unicode variation sequences: the stream form against fontTools' reading
// of a large CJK font, the text file in every code-point notation and both
// encodings, and damaged streams and files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

// Puts base, selector and glyph triples into a font's list, takes them through the binary stream
// and the text file, and compares the list as one line of text. The stream names a glyph by its
// index and the file by its name, so a reading font needs matching indexes for the one and
// matching names for the other. Both readers replace the list, and input that raises leaves it
// unchanged. The fixture gives each test a small font and a temporary folder. The last test also
// needs the font at this path and a Python script.
const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Code points are printed in decimal: 0x4E00 with 0xFE00 on glyph "a" reads "19968/65024>a ". The
// blank after each entry stays, so expected texts end with one. Every entry must have a glyph,
// since its name is read without a check.
std::string Text(const TUniVarSequences& aList) {
  std::string result;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TUniVarSequence& s = aList.Items(i);
    result += std::to_string(s.Base) + "/" + std::to_string(s.Selector) + ">" + s.Glyph->Name() + " ";
  }
  return result;
}

// Binary mode keeps CR LF and the byte-order marks as they are on disk.
std::string FileBytes(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the file is complete when the caller
// reads it.
void WriteBytes(const std::string& aFile, const std::string& aBytes) {
  std::ofstream(aFile, std::ios::binary) << aBytes;
}

class UniVarSequences : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFolder = testing::MakeTempFolder("vc-uvs");
    fFont.BeginUpdate();
    // The tests pick glyphs by this order: 0 is "a", 1 "b", 2 "uni4E00.alt", and 3 is a name with
    // one non-ASCII letter in UTF-8.
    for (const char* n : {"a", "b", "uni4E00.alt", "caf\xC3\xA9"}) fFont.AddGlyph()->SetName(n);
    fFont.EndUpdate(false);
    fNotation = GetCodePointNotation();
  }
  void TearDown() override {
    // The notation and the collector switch live outside the fixture and would carry over into the
    // next test. The notation returns to its saved value; the collector is switched on whatever it
    // was before.
    SetCodePointNotation(fNotation);
    std::filesystem::remove_all(fFolder);
    TGarbageCollector::SetActive(true);
  }
  TUniVarSequences& Uvs() { return fFont.UniVarSequences(); }
  std::string Path(const std::string& aName) const { return fFolder + "/" + aName; }

  TFontContainer fFont;
  std::string fFolder;
  uint8_t fNotation = 1;
};

TEST_F(UniVarSequences, StreamFormAndSkippedEntries) {
  TMemoryStream empty;
  Uvs().SaveToStream(empty);
  EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));

  Uvs().AddSequence(0x4E00, 0xFE00, fFont.Items(2));
  Uvs().AddSequence(0x2A, 0xE0100, fFont.Items(1));
  TMemoryStream stream;
  Uvs().SaveToStream(stream);
  // A big-endian count, then three 32-bit words for each entry: base, selector and glyph index.
  // Entries stay in insertion order, so 0x4E00 comes before 0x2A.
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0x4E, 0x00, 0, 0, 0xFE, 0x00, 0, 0, 0, 2,  //
                                                  0, 0, 0, 0x2A, 0, 0x0E, 0x01, 0x00, 0, 0, 0, 1}));
  TFontContainer other;
  other.BeginUpdate();
  // The names differ from the fixture's on purpose: stored index 2 must come back as "g2", which
  // shows that indexes and not names are resolved.
  for (int i = 0; i < 4; ++i) other.AddGlyph()->SetName("g" + std::to_string(i));
  other.EndUpdate(false);
  stream.SetPosition(0);
  other.UniVarSequences().AddSequence(1, 2, other.Items(0));  // replaced
  other.UniVarSequences().LoadFromStream(stream);
  EXPECT_EQ(Text(other.UniVarSequences()), "19968/65024>g2 42/917760>g1 ");
  // The two lists point to glyphs of different fonts with different names, so equality has to rest
  // on the code points and glyph indexes.
  EXPECT_TRUE(other.UniVarSequences().EqualsBinary(Uvs()));
  other.UniVarSequences().Items(1).Selector = 0xE0101;
  EXPECT_FALSE(other.UniVarSequences().EqualsBinary(Uvs()));

  // Glyph index -1, the glyph count, and code points above 0x7FFFFFFF are
  // dropped; the valid entry between them is kept, appended by the undo
  // reader.
  TMemoryStream forged;
  // A dropped entry still uses up its three words. Two are dropped first, and the third is still
  // read in step as 0x43, 0xFE00, 3.
  WriteUInt32BE(forged, 4);
  for (uint32_t e : {0x41u, 0xFE00u, 0xFFFFFFFFu, 0x42u, 0xFE00u, 4u, 0x43u, 0xFE00u, 3u, 0x80000000u, 0xFE00u, 0u})
    WriteUInt32BE(forged, e);
  forged.SetPosition(0);
  other.UniVarSequences().AddFromStream(forged);
  EXPECT_EQ(Text(other.UniVarSequences()), "19968/65024>g2 42/917761>g1 67/65024>g3 ");
}

TEST_F(UniVarSequences, DamagedStreamsRaiseAndKeepTheList) {
  Uvs().AddSequence(0x4E00, 0xFE00, fFont.Items(2));
  Uvs().AddSequence(0x4E01, 0xFE01, fFont.Items(0));
  TMemoryStream good;
  Uvs().SaveToStream(good);
  const std::string before = Text(Uvs());
  // Every truncation, and a count far beyond the stream.
  for (int64_t length = 0; length < good.Size(); ++length) {
    TBytesStream cut(std::vector<uint8_t>(good.Bytes().begin(), good.Bytes().begin() + length));
    EXPECT_THROW(Uvs().LoadFromStream(cut), EReadException) << length;
    EXPECT_EQ(Text(Uvs()), before);
  }
  TMemoryStream huge;
  WriteUInt32BE(huge, 0xFFFFFFFFu);
  WriteUInt32BE(huge, 1);
  huge.SetPosition(0);
  EXPECT_THROW(Uvs().LoadFromStream(huge), EReadException);
  EXPECT_EQ(Text(Uvs()), before);

  // A sequence that cannot be written leaves the target stream untouched.
  TUniVarSequences& uvs = Uvs();
  uvs.AddSequence(-1, 0xFE00, fFont.Items(0));
  TMemoryStream target;
  EXPECT_THROW(uvs.SaveToStream(target), EWriteException);
  // The base is made valid again, so the missing glyph alone causes the second exception.
  uvs.Items(2).Base = 0x41;
  uvs.Items(2).Glyph = nullptr;
  EXPECT_THROW(uvs.SaveToStream(target), EWriteException);
  EXPECT_EQ(target.Size(), 0);
}

TEST_F(UniVarSequences, FileRoundTripsInEveryNotation) {
  Uvs().AddSequence(0x845B, 0xE0101, fFont.Items(2));
  Uvs().AddSequence(0x2A, 0xFE0F, fFont.Items(0));
  Uvs().AddSequence(0x845B, 0xE0100, fFont.Items(1));
  Uvs().AddSequence(0x110000, 0xFE00, fFont.Items(1));  // not a code point: left out
  struct Case {
    uint8_t notation;
    const char* firstLine;
  } cases[] = {{0, "33883 917761 uni4E00.alt"},
               {1, "$845B $0E0101 uni4E00.alt"},
               {2, "0x845B 0x0E0101 uni4E00.alt"},
               {3, "0x845B 0x0E0101 uni4E00.alt"}};  // plain hexadecimal would not read back
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.notation));
    SetCodePointNotation(c.notation);
    const std::string file = Path("n" + std::to_string(c.notation) + ".uvs");
    Uvs().SaveToFile(file);
    const std::string bytes = FileBytes(file);
    // The two header lines are 31 and 27 bytes long with their CR LF, so the first entry starts at
    // byte 58.
    EXPECT_EQ(bytes.substr(0, 58), "# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n");
    EXPECT_EQ(bytes.substr(58, bytes.find("\r\n", 58) - 58), c.firstLine);
    TFontContainer copy;
    copy.BeginUpdate();
    for (const char* n : {"a", "b", "uni4E00.alt"}) copy.AddGlyph()->SetName(n);
    copy.EndUpdate(false);
    copy.UniVarSequences().LoadFromFile(file);
    // The entries come back in file order, not sorted: 33883 appears twice with 42 in between.
    EXPECT_EQ(Text(copy.UniVarSequences()), "33883/917761>uni4E00.alt 42/65039>a 33883/917760>b ");
  }
}

TEST_F(UniVarSequences, FileEncodings) {
  // A name Windows-1252 holds: the file is in that code page; one it does
  // not hold: UTF-8 with a byte-order mark. Both read back.
  Uvs().AddSequence(0x41, 0xFE00, fFont.Items(3));
  const std::string ansi = Path("ansi.uvs");
  Uvs().SaveToFile(ansi);
  // The accented letter is the single byte E9 here; in UTF-8 it would be C3 A9.
  EXPECT_NE(FileBytes(ansi).find("caf\xE9\r\n"), std::string::npos);
  fFont.BeginUpdate();
  // The sequence refers to the glyph itself, so the next save writes the new name without any
  // change to the list.
  fFont.Items(3)->SetName("caf\xC4\x81");  // U+0101
  fFont.EndUpdate(false);
  const std::string utf8 = Path("utf8.uvs");
  Uvs().SaveToFile(utf8);
  EXPECT_EQ(FileBytes(utf8).substr(0, 4), "\xEF\xBB\xBF#");
  Uvs().Clear();
  Uvs().LoadFromFile(utf8);
  EXPECT_EQ(Text(Uvs()), "65/65024>caf\xC4\x81 ");

  // UTF-16 with a byte-order mark.
  const std::string line = "$41 $FE01 caf\xC4\x81";
  std::string utf16 = "\xFF\xFE";
  // FF FE announces little-endian units, so the low byte goes first: "$" becomes 24 00. The line
  // has no line break at its end and is read all the same.
  for (char16_t u : Utf8ToUtf16(line)) utf16 += {char(u & 0xFF), char(u >> 8)};
  WriteBytes(Path("utf16.uvs"), utf16);
  Uvs().LoadFromFile(Path("utf16.uvs"));
  EXPECT_EQ(Text(Uvs()), "65/65025>caf\xC4\x81 ");
}

TEST_F(UniVarSequences, LinesTheReaderSkips) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"$4E00 $FE00 a", "19968/65024>a "},
      {"19968 65024 b trailing words", "19968/65024>b "},
      {"0x4E00\t0xFE01 a", ""},  // a tab is no separator
      {"  $41 $FE00 a", ""},     // a leading blank makes the base empty
      {"$41  $FE00 a", ""},      // two blanks make the selector empty
      {"$41", ""},
      {"$41 $FE00", ""},
      {"$41 $FE00 missing", ""},
      {"# $41 $FE00 a", ""},
      {"#$41 $FE00 a", ""},
      {"-5 $FE00 a", ""},
      {"$41 x a", ""},
      {"4E00 FE00 a", ""},  // plain hexadecimal is not a number here
      {"$110000 $FE00 a", ""},
      {"$41 $80000000 a", ""},  // beyond 32 bits
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // This entry is in no expected text: loading clears the list even when it finds no valid line.
    Uvs().AddSequence(1, 2, fFont.Items(0));
    Uvs().LoadFromStrings({c.line});
    EXPECT_EQ(Text(Uvs()), c.expected);
  }
  Uvs().LoadFromStrings({"# Unicode Variation Sequences", "# Base Selector GlyphName", "$4E01 $FE02 a",
                         "$4E00 $FE02 b", "$4E00 $FE01 uni4E00.alt"});
  // Equal bases are ordered by selector: the two 0x4E00 lines arrive as FE02, FE01 and come out as
  // FE01, FE02.
  Uvs().SortByBase();
  EXPECT_EQ(Text(Uvs()), "19968/65025>uni4E00.alt 19968/65026>b 19969/65026>a ");
}

TEST_F(UniVarSequences, UnreadableFilesRaiseAndKeepTheList) {
  Uvs().AddSequence(0x41, 0xFE00, fFont.Items(0));
  const std::string big = Path("big.uvs");
  {
    // The one line in the file is well formed, so it is the size, one byte over the limit, that
    // makes the load fail. The temporary stream has closed before the file is resized.
    std::ofstream(big) << "$41 $FE01 a\r\n";
    std::filesystem::resize_file(big, TUniVarSequences::kMaxFileSize + 1);  // sparse
  }
  for (const std::string& file : {Path("missing.uvs"), fFolder, big}) {
    SCOPED_TRACE(file);
    // The exception is caught by hand because its message is checked too: it must name the file.
    try {
      Uvs().LoadFromFile(file);
      ADD_FAILURE() << "no exception";
    } catch (const EReadException& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    EXPECT_EQ(Text(Uvs()), "65/65024>a ");
  }
  // Saving does not create the folders missing from the path.
  EXPECT_THROW(Uvs().SaveToFile(Path("no/such/folder.uvs")), EWriteException);
}

// Noto Sans CJK JP's format-14 sequences, imported, written in the stream
// form and decoded by Python, are fontTools' triples (default entries
// resolved to the base's glyph); through a ".uvs" file they come back
// unchanged.
TEST_F(UniVarSequences, NotoSansCJKAgainstFontTools) {
  testing::EnsureReferenceData();
  TFontContainer font;
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    TMemoryStream stream;
    stream.LoadFromFile(kCJK);
    // In a font collection the offsets of the faces start at byte 12, after the tag, the version
    // and the count. The whole file stays in the stream because table offsets count from its
    // start, not from the face.
    stream.SetPosition(12);
    stream.SetPosition(ReadUInt32BE(stream));  // face 0: JP
    importer.ImportFromStream(stream, TImportContext::Normal);
  }
  TUniVarSequences& uvs = font.UniVarSequences();
  // Without this bound, an import that found nothing could go on to compare empty lists.
  ASSERT_GT(uvs.Count(), 10000);
  TMemoryStream stream;
  uvs.SaveToStream(stream);
  const std::string streamFile = Path("cjk.bin");
  stream.SaveToFile(streamFile);
  // Only the run on the font may come from the cache; the stream file is new each time and has to
  // be decoded again.
  const testing::TOracleResult expected = testing::RunOracleCached("model/oracle/uvs_dump.py", {kCJK, "0"});
  const testing::TOracleResult ours = testing::RunOracle("model/oracle/uvs_dump.py", {"--stream", streamFile});
  ASSERT_EQ(expected.Status, 0);
  ASSERT_EQ(ours.Status, 0) << ours.Output;
  EXPECT_EQ(ours.Lines().size(), static_cast<size_t>(uvs.Count()));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two outputs of more than ten
  // thousand lines.
  EXPECT_TRUE(ours.Output == expected.Output) << "our triples differ from fontTools'";

  SetCodePointNotation(0);
  const std::string file = Path("cjk.uvs");
  uvs.SaveToFile(file);
  TUniVarSequences back(&font);
  back.LoadFromFile(file);
  // The file holds names only, so this holds just when each name leads back to the glyph index it
  // came from.
  EXPECT_TRUE(back.EqualsBinary(uvs));
}

}  // namespace
}  // namespace vc
