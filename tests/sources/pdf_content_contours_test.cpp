// The path conversion of page descriptions: which paths become contours,
// the matrix and its save stack, curves of every form.

#include <gtest/gtest.h>

#include <string>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/content_stream_contours.h"
#include "sources_test_support.h"

namespace vc::pdf {
namespace {

// Runs a page description through the conversion and answers the contours as text, or "error: "
// and the message if reading throws. That way the table can expect a failure in the same column as
// a result.
std::string Convert(const std::string& aContent, bool aRelativeCurve = false) {
  TBytesStream stream(aContent);
  TOutlineContours contours;
  try {
    ContentStreamToContours(stream, contours, aRelativeCurve);
  } catch (const EReadException& e) {
    return std::string("error: ") + e.what();
  }
  for (int32_t i = 0; i < contours.Count(); ++i) {
    // Holds for each contour whatever the path operators were: a path that was stroked without
    // being closed still comes out closed and cubic.
    EXPECT_TRUE(contours[i]->Closed());
    EXPECT_EQ(contours[i]->BezierCurve(), TBezierCurve::bcCubicCFF);
  }
  return test::ContoursDump(contours);
}

std::string Repeat(const std::string& aText, int aCount) {
  std::string s;
  for (int i = 0; i < aCount; ++i) s += aText;
  return s;
}

TEST(PdfContentContours, ConversionTable) {
  struct Case {
    const char* Name;
    std::string Content;
    std::string Expected;
    bool RelativeCurve = false;
  };
  // In the expected texts " | " separates contours and brackets mark control points. Paths left
  // with two points give nothing, and a path used for clipping is dropped, while one ended by a
  // bare "n" is kept. A later matrix acts on the points first: after "2 3 scale 1 1 translate",
  // (1,1) moves to (2,2) and is then scaled to (4,6). Saves may nest 101 deep, and the 102nd is
  // refused.
  const Case cases[] = {
      {"filled triangle", "0 0 m 100 0 l 100 100 l h f\n", "0,0 100,0 100,100"},
      {"closing back to the start leaves two points", "0 0 m 100 0 l 0 0 l h\n", ""},
      {"stroked line", "0 0 m 100 0 l S\n", ""},
      {"stroked open path", "0 0 m 100 0 l 100 50 l S\n", "0,0 100,0 100,50"},
      {"clip rectangle dropped", "10 10 50 50 re W n 0 0 m 10 0 l 10 10 l f\n", "0,0 10,0 10,10"},
      {"closed clip path dropped", "0 0 m 10 0 l 10 10 l h W n 1 1 2 2 re f\n", "1,1 3,1 3,3 1,3"},
      {"save and restore", "q 2 0 0 2 0 0 cm 0 0 m 10 0 l 10 10 l h f Q 0 0 m 5 0 l 5 5 l f\n",
       "0,0 20,0 20,20 | 0,0 5,0 5,5"},
      {"translate", "50 50 translate 0 0 m 10 0 l 10 10 l f\n", "50,50 60,50 60,60"},
      {"rotate in degrees", "90 rotate 0 0 m 10 0 l 10 10 l f\n", "0,0 0,10 -10,10"},
      {"45 rotate", "45 rotate 0 0 m 10 0 l f 0 0 m 0 10 l 10 10 l f\n", "0,0 -7.0711,7.0711 0,14.1421"},
      {"scale then translate", "2 3 scale 1 1 translate 0 0 m 1 0 l 1 1 l f\n", "2,3 4,3 4,6"},
      {"text skipped", "BT /F1 12 Tf 0 0 Td (Hello) Tj 0 0 m 5 0 l 5 5 l f ET\n", ""},
      {"unpainted path ended by n", "0 0 m 10 0 l 10 10 l n\n", "0,0 10,0 10,10"},
      {"unpainted path at the end", "0 0 m 10 0 l 10 10 l\n", ""},
      {"curve", "0 0 m 10 0 20 10 20 20 c 0 20 l f\n", "0,0 (10,0) (20,10) 20,20 0,20"},
      {"curve v", "0 0 m 20 10 20 20 v 0 20 l f\n", "0,0 (0,0) (20,10) 20,20 0,20"},
      {"curve y", "0 0 m 10 0 20 20 y 0 20 l f\n", "0,0 (10,0) (20,20) 20,20 0,20"},
      {"relative curve", "0 0 m 10 0 10 10 0 10 C h f\n", "0,0 (10,0) (10,10) 0,10", true},
      {"relative curve, translated", "5 5 translate 0 0 m 10 0 10 10 0 10 C h f\n", "5,5 (15,5) (15,15) 5,15", true},
      {"C without the flag is absolute", "0 0 m 10 0 10 10 0 10 C h f\n", "0,0 (10,0) (10,10) 0,10"},
      {"rectangle", "1 2 3 4 re f\n", "1,2 4,2 4,6 1,6"},
      {"two subpaths", "0 0 m 1 0 l 1 1 l 5 5 m 6 5 l 6 6 l f\n", "0,0 1,0 1,1 | 5,5 6,5 6,6"},
      {"line without a move", "5 5 l 6 6 l f\n", ""},
      {"missing operands read zero", "m 10 0 l 10 10 l f\n", "0,0 10,0 10,10"},
      {"restore on an empty stack", "Q Q 0 0 m 1 0 l 1 1 l f\n", "0,0 1,0 1,1"},
      {"101 nested saves", Repeat("q ", 101) + "0 0 m 1 0 l 1 1 l f\n", "0,0 1,0 1,1"},
      {"102 nested saves", Repeat("q ", 102) + "0 0 m 1 0 l 1 1 l f\n", "error: Graphics states nested too deeply"},
      {"saves and restores balance", Repeat("q Q ", 500) + "0 0 m 1 0 l 1 1 l f\n", "0,0 1,0 1,1"},
  };
  // The name is attached to each check because all rows share one test, and EXPECT lets the
  // remaining rows run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(Convert(c.Content, c.RelativeCurve), c.Expected) << c.Name;
}

TEST(PdfContentContours, MatrixState) {
  TGraphicsMatrixState state;
  // The nine numbers are row by row, with the translation at the end of the first two rows: here
  // 10 in x and 20 in y.
  state.ConcatGraphicsMatrix({1, 0, 10, 0, 1, 20, 0, 0, 1});
  state.SaveGraphicsMatrix();
  // The new matrix applies before the current one: (1,1) is doubled to (2,2), then moved to
  // (12,22). The other order would give (22,42).
  state.ConcatGraphicsMatrix({2, 0, 0, 0, 2, 0, 0, 0, 1});
  const TCoordinatePoint p = state.TransformByGraphicsMatrix(1, 1);
  EXPECT_EQ(p.X, 12);
  EXPECT_EQ(p.Y, 22);
  // An offset is a distance, not a place, so it's scaled to (2,2) but not moved.
  const TCoordinatePoint d = state.TransformOffset(1, 1);
  EXPECT_EQ(d.X, 2);
  EXPECT_EQ(d.Y, 2);
  state.RestoreGraphicsMatrix();
  // The restore takes back the scaling but keeps the translation made before the save, so x is 1 +
  // 10.
  EXPECT_EQ(state.TransformByGraphicsMatrix(1, 1).X, 11);
  EXPECT_EQ(state.SaveCount(), 0);
}

}  // namespace
}  // namespace vc::pdf
