// PDF documents: cross-reference tables and streams, incremental updates,
// object streams, encryption, the walk to the first page, its box, content
// and Illustrator data, over hand-made files (written by
// tests/sources/oracle/make_pdfs.py) and their qpdf rewrites.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/ps_document.h"

namespace vc::pdf {
namespace {

std::string Folder() { return std::string(VC_TEST_DATA_DIR) + "/sources/pdf/"; }

std::string Hex(const TMemoryStream& aStream) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : aStream.Bytes()) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s.empty() ? "-" : s;
}

std::string BoxOf(const TPSDocument& aDocument) {
  if (!aDocument.TheBoundingBoxValid) return "-";
  return test::PdfNumber(aDocument.TheBoundingBoxLeft) + " " + test::PdfNumber(aDocument.TheBoundingBoxBottom) + " " +
         test::PdfNumber(aDocument.TheBoundingBoxRight) + " " + test::PdfNumber(aDocument.TheBoundingBoxTop);
}

TEST(PdfDocument, HandMadeFilesAndTheirRewrites) {
  std::ifstream in(Folder() + "expected.txt");
  ASSERT_TRUE(in);
  int files = 0;
  for (std::string line; std::getline(in, line); ++files) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
    ASSERT_EQ(f.size(), 5u) << line;
    TPSDocument document;
    document.LoadFromFile(Folder() + f[0]);
    const std::string reason = document.FailureReason().empty() ? "-" : document.FailureReason();
    EXPECT_EQ(BoxOf(document) + "|" + Hex(document.ContentsStream()) + "|" + Hex(document.IllustratorStream()) + "|" +
                  reason,
              f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4])
        << f[0];
    EXPECT_EQ(document.ContentsStream().Position(), 0) << f[0];
  }
  EXPECT_GT(files, 40);
}

TEST(PdfDocument, ObjectTable) {
  TPSDocument document;
  TPSObject* a = document.AddObject(7, 100, 2, TEntryType::etInUse);
  // The first registration of a number stays: newer sections are read first.
  EXPECT_EQ(document.AddObject(7, 500, 0, TEntryType::etFree), a);
  EXPECT_EQ(a->Offset(), 100);
  EXPECT_EQ(a->GenerationID(), 2);
  TPSObject* c = document.AddObject(8, 3, 5, TEntryType::etCompressed);
  EXPECT_EQ(c->ObjectStreamID(), 3);
  EXPECT_EQ(c->StreamIndex(), 5);
  EXPECT_EQ(c->GenerationID(), 0);
  EXPECT_EQ(document.Count(), 2);
  EXPECT_EQ(document.FindObject({7, 2}), a);
  EXPECT_EQ(document.FindObject({7, 0}), nullptr);
  // Its object stream is not there.
  EXPECT_EQ(document.FindObject({8, 0}), nullptr);
  // An object stream holding itself is not followed.
  document.AddObject(9, 9, 0, TEntryType::etCompressed);
  EXPECT_EQ(document.FindObject({9, 0}), nullptr);
}

TEST(PdfDocument, DamagedFiles) {
  const std::string damaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";
  const struct {
    std::string File;
    std::string Message;
  } cases[] = {
      {"xref-past-end.pdf", "xref-past-end.pdf: Cross-reference section past the end of the file at offset 99999"},
  };
  for (const auto& c : cases) {
    TPSDocument document;
    try {
      document.LoadFromFile(damaged + c.File);
      FAIL() << c.File;
    } catch (const EReadException& e) {
      EXPECT_EQ(std::string(e.what()), damaged + c.Message);
    }
  }
}

}  // namespace
}  // namespace vc::pdf
