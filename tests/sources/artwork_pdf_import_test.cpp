// The PDF and EPS file imports of the artwork importer and its clipboard
// readers: which reading a file gets, and what a refusal says.

#include <gtest/gtest.h>

#include <string>

#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/artwork_file_importer.h"
#include "sources_test_support.h"
#include "support/temp_folder.h"
#include "support/file_whole.h"

namespace vc {
namespace {

// Full path, and part of the expected messages as well, since a refusal names the file as it was
// passed in.
const std::string kPdf = std::string(VC_TEST_DATA_DIR) + "/sources/pdf/";

// The contours' dump, or the refusal's message.
std::string ImportFile(const std::string& aFile) {
  // Picks the import by the file's ending: .pdf and .ai go to ImportPDFFile, the rest to
  // ImportEPSFile. There are four kinds of result: the contours, an empty string for a drawing
  // without contours, "not supported" when the PDF import returns false, and the message when it
  // throws.
  TArtworkFileImporter importer;
  TOutlineContours contours;
  try {
    const bool pdf = aFile.size() > 4 && (aFile.ends_with(".pdf") || aFile.ends_with(".ai"));
    if (pdf) {
      if (!importer.ImportPDFFile(aFile, contours)) return "not supported";
    } else {
      importer.ImportEPSFile(aFile, contours);
    }
  } catch (const Exception& e) {
    return e.what();
  }
  return test::ContoursDump(contours);
}

TEST(ArtworkPdfImport, FileImports) {
  EXPECT_EQ(ImportFile(kPdf + "classic.pdf"), "0,0 100,0 100,100");
  // A refusal has a fixed sentence, an empty line, and then the file with the reason.
  EXPECT_EQ(ImportFile(kPdf + "encrypt-trailer.pdf"),
            "Vector data format is either not valid or contains unsupported features.\n\n" + kPdf +
                "encrypt-trailer.pdf: encrypted");
  // The reason speaks of PostScript although the name ends in .pdf: the ending chooses the import,
  // but the content decides how the file is read.
  EXPECT_EQ(ImportFile(kPdf + "not-a-pdf.pdf"),
            "Vector data format is either not valid or contains unsupported features.\n\n" + kPdf +
                "not-a-pdf.pdf: not PostScript");
  // Illustrator's own data read as PostScript: it has no box here.
  EXPECT_EQ(ImportFile(kPdf + "illustrator-blocks.pdf"), "not supported");

  testing::TTempFolder folder("vc-artwork");
  // An older Illustrator file is PostScript.
  const std::string ai = folder.Path() + "/old.ai";
  ASSERT_TRUE(testing::WriteFileWhole(ai, "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%EndSetup\n"
                                          "0 0 m 10 0 l 10 10 l f\n%%Trailer\n"));
  // The .ai ending leads to ImportPDFFile, which reads the PostScript content all the same. The
  // path is closed by the fill, and the dump does not repeat the first point.
  EXPECT_EQ(ImportFile(ai), "0,0 10,0 10,10");
  // An EPS without a usable box is refused with the reason.
  const std::string eps = folder.Path() + "/a.eps";
  // "(atend)" puts the box off to the trailer, and this file ends without one.
  ASSERT_TRUE(testing::WriteFileWhole(eps, "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n"));
  EXPECT_EQ(ImportFile(eps), "Vector data format is either not valid or contains unsupported features.\n\n" + eps +
                                 ": no bounding box");
  // A drawing that ends inside its only path converts to nothing.
  EXPECT_EQ(ImportFile(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/cut.eps"), "");
  // Only the end of the message is compared, from the file's name on.
  EXPECT_NE(ImportFile(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/xref-past-end.pdf")
                .find("xref-past-end.pdf: Cross-reference section past the end of the file at offset 99999"),
            std::string::npos);
}

TEST(ArtworkPdfImport, ClipboardReaders) {
  TBytesStream pdf(testing::ReadFileWhole(kPdf + "cropbox.pdf"));
  // Moves the stream off its start. The document must still be read whole, so the result may not
  // depend on where the stream stands.
  pdf.SetPosition(7);
  TVectorDocument document;
  ReadClipboardPDFDocument(pdf, document);
  EXPECT_TRUE(document.ValidBoundingBox);
  EXPECT_EQ(document.BoundingBox.Left, 10);
  EXPECT_EQ(document.BoundingBox.Bottom, 10);
  EXPECT_EQ(document.BoundingBox.Right, 500);
  EXPECT_EQ(document.BoundingBox.Top, 700);
  EXPECT_EQ(test::TextOf(document.Contents), "q 0 0 m 100 0 l 100 100 l h f Q\n");
  TOutlineContours contours;
  // The box starts at 10,10 but the contour still starts at 0,0: with these arguments the points
  // are neither moved to the box's corner nor clipped by it.
  ConvertVectorContents(document.Contents, contours, document.BoundingBox, false);
  EXPECT_EQ(test::ContoursDump(contours), "0,0 100,0 100,100");

  // A stream has no file name, so the message begins with "clipboard" instead. The handler catches
  // EReadException alone; an exception of another type would fail the test.
  TBytesStream damaged(testing::ReadFileWhole(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/xref-past-end.pdf"));
  try {
    ReadClipboardPDFDocument(damaged, document);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "clipboard: Cross-reference section past the end of the file at offset 99999");
  }

  // The prolog defines C as rcurveto, which is what sets RelativeCurve: in such a file the
  // operator's points count from the current point.
  TBytesStream eps(std::string("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1 1\n%%BeginProlog\n/C/rcurveto\n%%EndProlog\n"));
  ReadClipboardEPSDocument(eps, document);
  EXPECT_TRUE(document.ValidBoundingBox);
  EXPECT_TRUE(document.RelativeCurve);
  EXPECT_EQ(document.FailureReason, "");
  TBytesStream text(std::string("hello"));
  // The document still holds the valid box of the EPS before it, so the reader has to clear the
  // old result. Unlike the PDF reader on the damaged file it does not throw, but leaves the reason
  // in the document.
  ReadClipboardEPSDocument(text, document);
  EXPECT_FALSE(document.ValidBoundingBox);
  EXPECT_EQ(document.FailureReason, "not PostScript");
}

}  // namespace
}  // namespace vc
