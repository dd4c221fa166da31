// PDF documents: cross-reference tables and streams, incremental updates,
// object streams, encryption, the walk to the first page, its box, content
// and Illustrator data, over hand-made files (written by
// tests/sources/oracle/make_pdfs.py) and their qpdf rewrites.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/eps_document.h"
#include "sources/ps_document.h"
#include "support/file_whole.h"

namespace vc::pdf {
namespace {

// Loads PDF documents through TPSDocument and checks what comes out: the page box, the decoded
// content and Illustrator streams, and the failure reason or exception text. One test is driven by
// a tab-separated table in the fixture folder; the box and hex helpers flatten each result to text
// so that one comparison covers a row. The others register objects directly, load a damaged file
// or build their input in memory. The last one corrupts fixtures with a fixed seed and also feeds
// them to the EPS reader.
std::string Folder() { return std::string(VC_TEST_DATA_DIR) + "/sources/pdf/"; }

// Lower-case digits, high nibble first, so byte 0x4F becomes "4f". The "-" for an empty stream has
// to match the placeholder used in the table.
std::string Hex(const TMemoryStream& aStream) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : aStream.Bytes()) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s.empty() ? "-" : s;
}

// The order is left, bottom, right, top, and whole numbers print without a decimal point. The
// coordinates are read only once the valid flag is set.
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
    // Columns: file, box, content, Illustrator data, reason. getline drops an empty last field, so
    // a row without a reason needs "-" to keep five.
    ASSERT_EQ(f.size(), 5u) << line;
    TPSDocument document;
    document.LoadFromFile(Folder() + f[0]);
    const std::string reason = document.FailureReason().empty() ? "-" : document.FailureReason();
    EXPECT_EQ(BoxOf(document) + "|" + Hex(document.ContentsStream()) + "|" + Hex(document.IllustratorStream()) + "|" +
                  reason,
              f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4])
        << f[0];
    // The content stream is handed over rewound, ready to be read from its start.
    EXPECT_EQ(document.ContentsStream().Position(), 0) << f[0];
  }
  // An empty or shortened table would otherwise pass without testing much.
  EXPECT_GT(files, 40);
}

TEST(PdfDocument, ObjectTable) {
  TPSDocument document;
  TPSObject* a = document.AddObject(7, 100, 2, TEntryType::etInUse);
  // The first registration of a number stays: newer sections are read first.
  EXPECT_EQ(document.AddObject(7, 500, 0, TEntryType::etFree), a);
  EXPECT_EQ(a->Offset(), 100);
  EXPECT_EQ(a->GenerationID(), 2);
  // For a compressed entry the two numbers are the holding object stream and the index inside it,
  // not an offset and a generation; the generation then reads as 0.
  TPSObject* c = document.AddObject(8, 3, 5, TEntryType::etCompressed);
  EXPECT_EQ(c->ObjectStreamID(), 3);
  EXPECT_EQ(c->StreamIndex(), 5);
  EXPECT_EQ(c->GenerationID(), 0);
  EXPECT_EQ(document.Count(), 2);
  EXPECT_EQ(document.FindObject({7, 2}), a);
  // The generation has to match too: object 7 was registered with generation 2.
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
      // The message starts with the path exactly as it was passed to LoadFromFile.
      EXPECT_EQ(std::string(e.what()), damaged + c.Message);
    }
  }
}

TEST(PdfDocument, DeflateBombInPageContent) {
  const std::string bomb = test::ZeroBomb(300);
  std::string file = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  const std::string bodies[] = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /MediaBox [0 0 10 10] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(bomb.size()) + " /Filter /FlateDecode >>\nstream\n" + bomb + "\nendstream"};
  for (size_t i = 0; i < 4; ++i) {
    // Taken before the object is appended, so it points at "N 0 obj", which is what the
    // cross-reference entry must hold.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  file += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char entry[32];
    // Each entry must be exactly 20 bytes: 10 digits, space, 5 digits, space, "n", space, newline.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
    file += entry;
  }
  file += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  TBytesStream data(file);
  TPSDocument document;
  try {
    document.LoadFromStream(data);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    // rfind with position 0 is a prefix test; the offset itself is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Compressed data too large at offset ", 0), 0u) << e.what();
  }
}

TEST(PdfDocument, FlipsAndCutsAreReadOrRefused) {
  std::vector<std::string> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    if (entry.path().extension() == ".pdf" && entry.path().string().find(".qpdf-") == std::string::npos)
      fixtures.push_back(testing::ReadFileWhole(entry.path().string()));
  // Directory order is unspecified. Sorting by content, together with the fixed seed, gives every
  // run the same damaged inputs.
  std::sort(fixtures.begin(), fixtures.end());
  fixtures.push_back("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%BeginProlog\n/C/rcurveto\n%%EndProlog\n"
                     "%%EndSetup\n0 0 m 1 1 l f\n%%Trailer\n");
  // fixtures.back() is the plain script pushed just above; the argument is built before the vector
  // grows.
  fixtures.push_back("%!PS-Adobe-3.0\n%AI12_CompressedData" + test::Zlib(fixtures.back()));
  ASSERT_GT(fixtures.size(), 15u);
  std::mt19937 random(1161);
  int refused = 0, pages = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string data = fixtures[static_cast<size_t>(round) % fixtures.size()];
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      const size_t at = random() % data.size();
      // About one edit in three picks from 12 characters that matter to PDF syntax, to reach
      // deeper into the parser than random bytes would.
      data[at] = static_cast<char>(random() % 3 == 0 ? "<>[]()/%0 R\n"[random() % 12] : random() % 256);
    }
    if (random() % 4 == 0) data.resize(random() % data.size());
    TBytesStream stream(data);
    TPSDocument pdf;
    TEPSDocument eps;
    try {
      pdf.LoadFromStream(stream);
      if (pdf.TheBoundingBoxValid) {
        ++pages;
      } else {
        // A load that returns without a box has to say why.
        EXPECT_FALSE(pdf.FailureReason().empty());
      }
      eps.LoadFromStream(stream);
      if (!eps.TheBoundingBoxValid) {
        EXPECT_FALSE(eps.FailureReason().empty());
      }
    } catch (const EReadException& e) {
      ++refused;
      EXPECT_NE(std::string(e.what()).find(" at offset "), std::string::npos) << e.what();
    }
  }
  // Both outcomes must occur, or the damage was too heavy or too light to exercise the readers.
  EXPECT_GT(refused, 0);
  EXPECT_GT(pages, 0);
}

}  // namespace
}  // namespace vc::pdf
