// Damaged PDF syntax and stream data: the committed fixtures give their
// exact results, and seeded flips and cuts of value, stream and content
// data are each read or refused without a crash or an unbounded
// allocation (run under the sanitizers).

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/content_stack.h"
#include "sources/ps_document_filters.h"
#include "sources/ps_document_values.h"
#include "support/file_whole.h"

namespace vc::pdf {
namespace {

std::string Fixture(const std::string& aName) {
  return testing::ReadFileWhole(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/" + aName);
}

// Resolves no reference. The data under test is one object at a time, so there's nothing that a
// reference could lead to.
class TNoObjects : public IPdfObjectResolver {
public:
  const TObjectValue* ResolveObject(const TObjectInfo&) override { return nullptr; }
};

// Reads the object at aOffset and decodes its stream data the way the
// document loader does: header, value, Length, the data, the filter.
std::string LoadObject(const TMemoryStream& aFile, int64_t aOffset) {
  TObjectInfo info;
  // aOffset is this function's own copy. It moves on through header, white space and value, so
  // these steps must stay in this order.
  if (!ReadObjectHeader(aFile, aOffset, info)) return "no header";
  SkipWhitespace(aFile, aOffset);
  TObjectValue value;
  if (!ReadValue(aFile, aOffset, value)) return "no value";
  if (value.ObjectType != TObjectType::otStream) return test::DumpPdfValue(value);
  TNoObjects resolver;
  // Zero is the starting value, so the length is defined even when the dictionary supplies none.
  int32_t length = 0;
  value.ValueDictionary()->ValueAsInteger("Length", length, resolver);
  TMemoryStream raw, decoded;
  CopyStreamData(aFile, value, length, raw);
  std::string filter;
  value.ValueDictionary()->ValueAsName("Filter", filter);
  // Without a filter the raw bytes are the result.
  if (filter.empty()) return test::TextOf(raw);
  TDecodeParms parms;
  const TDictionary* decodeParms = nullptr;
  if (value.ValueDictionary()->ValueAsDictionary("DecodeParms", decodeParms)) {
    decodeParms->ValueAsInteger("Predictor", parms.Predictor, resolver);
    decodeParms->ValueAsInteger("Columns", parms.Columns, resolver);
  }
  // The stream's offset goes along so that a decoding error can name its place in the file. A
  // false answer means the filter refused without throwing.
  if (!DecodeStreamFilter(raw, decoded, filter, parms, value.StreamOffset)) return "unsupported";
  return test::TextOf(decoded);
}

TEST(PdfDamaged, CommittedFixtures) {
  TBytesStream cut(Fixture("cut-stream.pdfobj"));
  try {
    LoadObject(cut, 0);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Stream extends past the end of the file at offset 54");
  }
  // The part that is there is cut inside the compressed data.
  TBytesStream rest(Fixture("cut-stream.pdfobj").substr(54));
  TMemoryStream out;
  try {
    InflateStreamRange(rest, out, -1, -1, 54);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Compressed data is cut short at offset 73");
  }

  TBytesStream a85(Fixture("bad-a85.txt"));
  TMemoryStream decoded;
  // Bad ASCII85 data is refused by the return value, not by an exception, and must leave no
  // partial output behind.
  EXPECT_FALSE(DecodeStreamFilter(a85, decoded, "ASCII85Decode", {}));
  EXPECT_EQ(decoded.GetSize(), 0);
}

// The Length is taken from the data, so the undamaged object agrees with itself. The line ends
// around the data aren't counted: "Hello" gives /Length 5.
std::string StreamObject(int aNumber, const std::string& aDictionary, const std::string& aData) {
  return std::to_string(aNumber) + " 0 obj\n<< /Length " + std::to_string(aData.size()) + " " + aDictionary +
         " >>\nstream\r\n" + aData + "\nendstream\nendobj\n";
}

TEST(PdfDamaged, FlipsAndCutsAreReadOrRefused) {
  const std::string content = "q 1 0 0 1 5 5 cm 0 0 m 100 0 l 100 100 50 120 0 100 c h f Q\n"
                              "BT /F1 12 Tf (a\\)b) Tj ET /P <</MCID 0>> BDC [3 2] 0 d EMC\n"
                              "%%BeginBinary: 4\nabcd\n%%EndBinary\n1 2 3 4 re W* n\n";
  std::string rows;
  // Each row is four bytes: the PNG filter type, then three columns. Decoding removes the type
  // byte, so 40 rows leave the 120 bytes checked below.
  for (int r = 0; r < 40; ++r) rows += std::string{2, 0, static_cast<char>(r), 1};
  const std::vector<std::string> fixtures = {
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Names [1 2.5 (s) <4142> [/A [true null]]] >>\nendobj\n",
      StreamObject(3, "/Filter /FlateDecode", test::Zlib(content)),
      StreamObject(4, "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 3 >>", test::Zlib(rows)),
      StreamObject(5, "/Filter /ASCII85Decode", "z 87cURD]j7B\nEbo7~>"),
      StreamObject(6, "", content),
      Fixture("cut-stream.pdfobj"),
      content,
  };
  // Undamaged, each decodes.
  auto load = [](const std::string& aData) {
    TBytesStream file(aData);
    return LoadObject(file, 0);
  };
  EXPECT_EQ(load(fixtures[0]), "<</Type /Catalog /Pages 2 0 R /Names [1 2.5 (s) (4142) [/A [true null]]]>>");
  EXPECT_EQ(load(fixtures[1]), content);
  EXPECT_EQ(load(fixtures[2]).size(), 120u);
  // In ASCII85 a single "z" stands for four zero bytes, hence the prefix before the text.
  EXPECT_EQ(load(fixtures[3]), std::string(4, '\0') + "Hello world");
  EXPECT_EQ(load(fixtures[4]), content);

  // The fixed seed makes the generator give the same sequence on each run, so a failing round can
  // be repeated.
  std::mt19937 random(1160);
  int refused = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string data = fixtures[static_cast<size_t>(round) % fixtures.size()];
    // Between none and three bytes are changed, so some rounds also pass a fixture through whole.
    const int flips = static_cast<int>(random() % 4);
    for (int f = 0; f < flips && !data.empty(); ++f) {
      const size_t at = random() % data.size();
      // About a third of the changes put in one of eleven characters that matter to PDF syntax,
      // which random bytes would seldom hit. The rest can be any byte.
      data[at] = static_cast<char>(random() % 3 == 0 ? "<>[]()/%0 R"[random() % 11] : random() % 256);
    }
    // The new size is always smaller than the old one and may be zero. The empty check guards the
    // remainder against a division by zero.
    if (random() % 3 == 0 && !data.empty()) data.resize(random() % data.size());
    TBytesStream file(data);
    try {
      // The answer is ignored: "no header" or "unsupported" is as good as a decoded text. Only
      // EReadException is caught, so any other exception fails the test.
      LoadObject(file, 0);
    } catch (const EReadException& e) {
      ++refused;
      EXPECT_NE(std::string(e.what()).find(" at offset "), std::string::npos) << e.what();
    }
    // The same bytes are then scanned as page content, even when they were refused as an object.
    // This runs outside the try block, so the scanner has to get through damaged data without
    // throwing.
    TContentStack scanner;
    scanner.SetStream(file);
    // The operands are popped after each operator, so they don't pile up over the whole input.
    while (scanner.GoToNextOperator()) {
      while (scanner.NumberOfItems() > 0) scanner.Pop();
    }
  }
  // Shows that the damage really reached the reader: with no refusals at all, the message check
  // above would never have run.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vc::pdf
