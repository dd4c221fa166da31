// The EPS and Illustrator reader: the bounding box, where the drawing
// starts and ends by the structuring comments, the relative-curve prolog
// and compressed Illustrator data.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/eps_document.h"

namespace vc::pdf {
namespace {

// "box|contents|relative|reason" or the error.
std::string Read(const std::string& aText) {
  TBytesStream stream(aText);
  TEPSDocument document;
  // Only EReadException becomes text that a row can expect. Any other exception escapes and fails
  // the whole table.
  try {
    document.LoadFromStream(stream);
  } catch (const EReadException& e) {
    return std::string("error: ") + e.what();
  }
  std::string box = "-";
  // A dash stands for a missing box, so it cannot be mistaken for a box of zeros.
  if (document.TheBoundingBoxValid)
    box = test::PdfNumber(document.TheBoundingBoxLeft) + " " + test::PdfNumber(document.TheBoundingBoxBottom) + " " +
          test::PdfNumber(document.TheBoundingBoxRight) + " " + test::PdfNumber(document.TheBoundingBoxTop);
  EXPECT_EQ(document.ContentsStream().Position(), 0);
  return box + "|" + test::TextOf(document.ContentsStream()) + "|" + (document.ProcessRelativeCurve ? "C" : "-") + "|" +
         document.FailureReason();
}

const std::string kHead = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n";

TEST(EpsDocument, ReaderTable) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  const std::string prolog = "%%BeginProlog\n/C/rcurveto load def\n%%EndProlog\n";
  // The expected drawing starts at %%EndSetup and stops before %%PageTrailer, the first of the
  // closing comments.
  const std::string ai = kHead + prolog + "%%EndSetup\n0 0 m 10 0 10 10 0 10 C f\n%%PageTrailer\n%%Trailer\n%%EOF\n";
  // A DOS EPS: a binary header, the PostScript section, a preview image.
  std::string dos = "\xc5\xd0\xd3\xc6";
  // Four signature bytes and 26 filler bytes make the 30-byte header. Each four-byte field of
  // filler reads as 0x01010101, far past the end of this text, so the offsets cannot lead to the
  // PostScript section.
  dos += std::string(26, '\x01');
  // The length 10 is given because the preview bytes contain zeros, at which a plain literal would
  // end.
  dos += kHead + "%%EndProlog\n1 2 m\n%%Trailer\n%%EOF\n" + std::string("II*\0\x08\0\0\0\xff\xfe", 10);
  // Six levels of compressed data: the fifth (read at the depth limit) is
  // taken as plain text.
  std::string levels[7] = {ai};
  // Each level wraps the one before it. Starting from levels[6], four unpackings arrive at
  // levels[2], which the last row but one expects as plain contents; its substr(14) removes the
  // first line's 14 characters and keeps the line break.
  for (int i = 1; i <= 6; ++i) levels[i] = "%!PS-Adobe-3.0\n%AI12_CompressedData" + test::Zlib(levels[i - 1]);
  // In the damaged row, offset 37 is the 15 bytes of the first line, the 20 of the
  // %AI12_CompressedData marker and the two-byte zlib header that is refused.
  const Case cases[] = {
      {"setup marker", kHead + "%%BeginProlog\n/x{}def\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n0 0 m\n%%Trailer\n%%EOF\n",
       "0 0 200 100|%%EndSetup\n0 0 m\n|-|"},
      {"prolog marker", kHead + "%%BeginProlog\n/x{}def\n%%EndProlog\n0 0 m\n%%Trailer\n",
       "0 0 200 100|%%EndProlog\n0 0 m\n|-|"},
      {"page setup marker", kHead + "%%EndSetup\nx\n%%EndPageSetup\n1 1 m\n%%EOF", "0 0 200 100|%%EndPageSetup\n1 1 m\n|-|"},
      {"relative curve prolog", ai, "0 0 200 100|%%EndSetup\n0 0 m 10 0 10 10 0 10 C f\n|C|"},
      {"relative curve without BeginProlog", kHead + "/C/rcurveto load def\n%%EndProlog\n1 m\n%%EOF\n",
       "0 0 200 100|%%EndProlog\n1 m\n|-|"},
      {"compressed Illustrator data", "%!PS-Adobe-3.0\n%AI12_CompressedData" + test::Zlib(ai),
       "0 0 200 100|%%EndSetup\n0 0 m 10 0 10 10 0 10 C f\n|C|"},
      {"no trailer", kHead + "1 2 m 3 4 l", "0 0 200 100|\n1 2 m 3 4 l|-|"},
      {"real numbers in the box", "%!PS-Adobe-3.0\n%%BoundingBox:-1.5 .5 20. 30\n%%EOF", "-1.5 0.5 20 30|\n|-|"},
      {"box at the end", "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%EndProlog\n1 2 m\n%%Trailer\n%%BoundingBox: 0 0 1 1\n",
       "-|%%EndProlog\n1 2 m\n|-|no bounding box"},
      {"no markers", "%!PS-Adobe-2.0\n1 2 m\n", "-|\n1 2 m\n|-|no bounding box"},
      {"DOS EPS", dos, "0 0 200 100|%%EndProlog\n1 2 m\n|-|"},
      {"not PostScript", "\x89PNG\r\n\x1a\n", "-||-|not PostScript"},
      {"compressed data nested deeper than followed", levels[6],
       "-|" + levels[2].substr(14) + "|-|no bounding box"},
      {"damaged compressed data", "%!PS-Adobe-3.0\n%AI12_CompressedDataxyz", "error: incorrect header check at offset 37"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.Text), c.Expected) << c.Name;
}

TEST(EpsDocument, Files) {
  TEPSDocument document;
  // The same document is loaded twice, so the failing load is tried on an object that already
  // holds a drawing.
  document.LoadFromFile(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/cut.eps");
  EXPECT_TRUE(document.TheBoundingBoxValid);
  EXPECT_THROW(document.LoadFromFile(std::string(VC_TEST_DATA_DIR) + "/sources/damaged/missing.eps"), Exception);
}

}  // namespace
}  // namespace vc::pdf
