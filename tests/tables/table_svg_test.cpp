/*
 * Tests the SVG table, which keeps documents as plain text in memory and writes them
 * gzip-compressed. TableBytes builds table files by hand, with entries free to share a document,
 * and Compressed borrows the table's own writer to make gzip data for them. Loading is checked
 * with plain, packed, shared and damaged documents, and AddDocument with texts whose root id must
 * be set or which must be stored untouched.
 */
#include "tables/table_svg.h"

#include <gtest/gtest.h>

#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

std::string Text(const TSVGDocument& aDocument) {
  return std::string(aDocument.Document.Bytes().begin(), aDocument.Document.Bytes().end());
}

// A table of the given documents, each stored as given, entries pointing at
// documents by number (so entries may share one).
std::string TableBytes(const std::vector<std::string>& aDocuments,
                       const std::vector<std::pair<uint16_t, size_t>>& aEntries) {
  // The list offset of 10 is the header's own length: version 2, offset 4, reserved 4. The entry
  // count follows as the first field of the list.
  std::string head = BE({{2, 0}, {4, 10}, {4, 0}, {2, int64_t(aEntries.size())}});
  std::vector<int64_t> offsets;
  // Document offsets count from the start of the list, not of the table, so the first document
  // lies after the 2-byte count and 12 bytes per entry: 14 for one entry.
  int64_t at = 2 + 12 * int64_t(aEntries.size());
  std::string data;
  for (const std::string& d : aDocuments) {
    offsets.push_back(at);
    at += int64_t(d.size());
    data += d;
  }
  for (const auto& [glyph, doc] : aEntries)
    head += BE({{2, glyph}, {2, glyph}, {4, offsets[doc]}, {4, int64_t(aDocuments[doc].size())}});
  return head + data;
}

// The gzip data our writer makes for one document.
std::string Compressed(const std::string& aText) {
  TTableSVG table;
  TBytesStream source(aText);
  auto doc = std::make_unique<TSVGDocument>();
  doc->Document.LoadFromStream(source);
  // The document is put in directly because AddDocument could change its root id; here the text
  // must be packed exactly as given.
  table.SVGDocuments.push_back(std::move(doc));
  // With one document the data begins at 10 + 2 + 12 = 24.
  return Saved(table).substr(24);
}

TEST(TableSVG, WritesEveryDocumentCompressed) {
  TTableSVG table;
  EXPECT_TRUE(table.IsEmpty());
  const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\"/></svg>";
  TBytesStream source(text);
  table.AddDocument(5, source);
  EXPECT_EQ(Text(*table.SVGDocuments[0]),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph5\"><rect width=\"5\"/></svg>");
  const std::string written = Saved(table);
  const std::string gzip = written.substr(24);
  EXPECT_EQ(written.substr(0, 24), BE({{2, 0}, {4, 10}, {4, 0}, {2, 1}, {2, 5}, {2, 5}, {4, 14}, {4, int64_t(gzip.size())}}));
  // The gzip signature is 1F 8B, and 08 names the deflate method.
  EXPECT_EQ(gzip.substr(0, 3), "\x1F\x8B\x08");

  TTableSVG back;
  Load(back, written);
  ASSERT_EQ(back.SVGDocuments.size(), 1u);
  EXPECT_EQ(back.SVGDocuments[0]->StartGlyphID, 5);
  EXPECT_EQ(Text(*back.SVGDocuments[0]), Text(*table.SVGDocuments[0]));
}

TEST(TableSVG, ReadsPlainCompressedAndSharedDocuments) {
  const std::string plain = "<svg id=\"glyph1\"/>";
  const std::string packed = "<svg id=\"glyph2\"><g/></svg>";
  TTableSVG table;
  // Glyphs 1 and 4 point at the plain document, 2 and 3 at the packed one, so sharing is tried
  // both with and without compression.
  Load(table, TableBytes({plain, Compressed(packed)}, {{1, 0}, {2, 1}, {3, 1}, {4, 0}}));
  ASSERT_EQ(table.SVGDocuments.size(), 4u);
  const std::vector<std::string> expected{plain, packed, packed, plain};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(table.SVGDocuments[i]->StartGlyphID, i + 1);
    EXPECT_EQ(Text(*table.SVGDocuments[i]), expected[i]);
  }
  // Shared documents are copies of their own.
  EXPECT_NE(&table.SVGDocuments[1]->Document, &table.SVGDocuments[2]->Document);
}

TEST(TableSVG, DamagedAndOversizedDataAreRefused) {
  TTableSVG table;
  // A good document is loaded first so that every failed load below can be shown to leave it in
  // place.
  Load(table, TableBytes({"<svg/>"}, {{1, 0}}));
  const std::string gzip = Compressed("<svg>" + std::string(1000, ' ') + "</svg>");
  std::string damaged = gzip;
  // Bytes 12 and 13 lie past the ten-byte fixed gzip header. The signature stays whole, so the
  // data is still taken for gzip and has to fail later, while it is being unpacked or checked.
  damaged[12] = static_cast<char>(damaged[12] ^ 0x55);
  damaged[13] = static_cast<char>(damaged[13] ^ 0x55);
  // One byte over the limit once unpacked, though the packed form is small; the limit therefore
  // has to apply to the unpacked size.
  const std::string bomb = Compressed(std::string(size_t(TTableSVG::kMaxDocumentSize) + 1, ' '));
  const std::string big = Compressed(std::string(size_t(30) << 20, ' '));
  std::vector<std::pair<uint16_t, size_t>> nineShared;
  for (uint16_t g = 0; g < 9; ++g) nineShared.emplace_back(g, 0);
  const std::string tableBytes = TableBytes({"<svg/>"}, {{1, 0}});
  // The short inputs end in different places: one byte before the end of the document, inside the
  // entry at byte 20 of 24, and at a list offset of 11 in a 10-byte table. In the last case
  // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and look like a valid range.
  const std::string cases[] = {
      TableBytes({gzip.substr(0, gzip.size() - 10)}, {{1, 0}}),  // gzip cut short
      TableBytes({damaged}, {{1, 0}}),
      TableBytes({bomb}, {{1, 0}}),
      TableBytes({big}, nineShared),  // 270 MiB once every entry has its copy
      tableBytes.substr(0, tableBytes.size() - 1),
      tableBytes.substr(0, 20),
      BE({{2, 0}, {4, 11}, {4, 0}}),
      BE({{2, 0}, {4, 10}, {4, 0}, {2, 1}, {2, 1}, {2, 1}, {4, 0xFFFFFFF0}, {4, 0x20}}),
  };
  for (const std::string& bytes : cases) {
    EXPECT_THROW(Load(table, bytes), EReadException);
    ASSERT_EQ(table.SVGDocuments.size(), 1u);
    EXPECT_EQ(Text(*table.SVGDocuments[0]), "<svg/>");
  }
  try {
    // An unknown version behaves differently from damaged data: it raises FontException with its
    // own message, and the earlier document is gone afterwards.
    Load(table, BE({{2, 1}, {4, 10}, {4, 0}, {2, 0}}));
    ADD_FAILURE();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Unknown SVG table version (1)");
  }
  EXPECT_TRUE(table.IsEmpty());
}

TEST(TableSVG, AddDocumentSetsTheRootIdAndKeepsTheRest) {
  struct TCase {
    const char* Name;
    std::string Source;
    std::string Stored;
  };
  const std::string prolog =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- made by hand -->\r\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\r\n";
  // Line ends, a processing instruction, character and unknown entity references, CDATA and blank
  // text must all come back byte for byte, so the text cannot be parsed and written out anew.
  const std::string body =
      ">\r\n  <?pi data?>\r\n  <text x=\"1 &amp; 2\">A &lt; B &#x41; &unknown;</text>\r\n"
      "  <![CDATA[ <raw> & ]]>\r\n\t<g>   </g>\r\n</svg>";
  // The new id follows the quotes already in use: a double quote inside a value leads to
  // id='glyph7', and when both kinds occur inside values the text is stored unchanged. Input that
  // is not one well-formed root element, with stray text or no root at all, is also kept as it is.
  // The binary case passes its length because a zero byte would otherwise end the string early.
  const TCase cases[] = {
      {"id replaced", prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"old\" width=\"10\"" + body,
       prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph7\" width=\"10\"" + body},
      {"id added", prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\"" + body,
       prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph7\"" + body},
      {"quote inside a value", "<svg font='a \"b\"'/>", "<svg font='a \"b\"' id='glyph7'/>"},
      {"byte-order mark and outer whitespace", "\xEF\xBB\xBF\n <svg/>\r\n<!--end-->\n\n",
       "\xEF\xBB\xBF\n <svg id=\"glyph7\"/>\r\n<!--end-->\n\n"},
      {"not XML", "<svg><g></svg>", "<svg><g></svg>"},
      {"no root", "<!-- nothing -->", "<!-- nothing -->"},
      {"text before the root", "stray<svg/>", "stray<svg/>"},
      {"text after the root", "<svg/>\n<!--c-->stray\n", "<svg/>\n<!--c-->stray\n"},
      {"both quotes inside values", "<svg a='\"' b=\"'\"/>", "<svg a='\"' b=\"'\"/>"},
      {"binary", std::string("\x89PNG\0\x01", 6), std::string("\x89PNG\0\x01", 6)},
  };
  for (const TCase& c : cases) {
    TTableSVG table;
    TBytesStream source(c.Source);
    table.AddDocument(7, source);
    ASSERT_EQ(table.SVGDocuments.size(), 1u);
    // The glyph range is set even for texts that are stored unchanged.
    EXPECT_EQ(table.SVGDocuments[0]->StartGlyphID, 7);
    EXPECT_EQ(table.SVGDocuments[0]->EndGlyphID, 7);
    EXPECT_EQ(Text(*table.SVGDocuments[0]), c.Stored) << c.Name;
  }
}

TEST(TableSVG, EntitiesAreNeverExpanded) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  laughs += " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
  // Each level repeats the one before ten times, so lol9 stands for 10^9 copies of "lol", about 3
  // GB if it were expanded.
  for (int i = 2; i <= 9; ++i) {
    const std::string prev = "&lol" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += prev;
    laughs += " <!ENTITY lol" + std::to_string(i) + " \"" + value + "\">\n";
  }
  laughs += "]>\n<svg>&lol9;</svg>";
  TTableSVG table;
  TBytesStream source(laughs);
  table.AddDocument(3, source);
  const std::string stored = Text(*table.SVGDocuments[0]);
  // The added id attribute takes 12 bytes, so 32 leaves room for it but not for expanded entities.
  EXPECT_LT(stored.size(), laughs.size() + 32);
  EXPECT_NE(stored.find("<svg id=\"glyph3\">&lol9;</svg>"), std::string::npos);
}

}  // namespace
}  // namespace vc
