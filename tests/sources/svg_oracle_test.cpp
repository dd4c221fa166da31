// The SVG converter against outside judges: fontTools' path-data parser on
// every glyph of DejaVu Sans and on the arc- and transform-heavy fixtures,
// and librsvg's rendering of the fixtures against our contours filled.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "sources/svg_unit.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "svg_oracle_support.h"

namespace vc {
namespace {

using namespace vc::test;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Two-digit padding turns index 7 into art-07.svg. Numbering starts at 0, so the path test reads
// art-00 to art-49 and the rendering test stops at art-19.
std::string Fixture(int aIndex) {
  char name[32];
  std::snprintf(name, sizeof name, "art-%02d.svg", aIndex);
  return std::string(VC_TEST_DATA_DIR) + "/sources/svg/" + name;
}

// "" when the two agree: segment by segment within 0.01 units, or, for
// data with arcs (split differently by fontTools), every sample of each
// within 0.02 of the other's outline.
std::string Compare(const std::vector<TCanonical>& ours, const std::vector<TCanonical>& theirs, bool aArcs) {
  // Checked first, since the loop below indexes both lists with the same i.
  if (ours.size() != theirs.size())
    return "contours " + std::to_string(ours.size()) + " against " + std::to_string(theirs.size());
  auto near = [](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return std::fabs(a.X - b.X) <= 0.01 && std::fabs(a.Y - b.Y) <= 0.01;
  };
  for (size_t i = 0; i < ours.size(); ++i) {
    const std::string at = "contour " + std::to_string(i) + ": ";
    if (!near(ours[i].Start, theirs[i].Start)) return at + "start";
    // One arc in the data moves the whole path to this comparison, because an arc cut into a
    // different number of cubics would fail the segment count below.
    if (aArcs) {
      const std::vector<TCoordinatePoint> a = Samples(ours[i]), b = Samples(theirs[i]);
      // Both directions are needed: if our outline lacked a piece, our own samples could still all
      // lie on theirs. The 0.02 also has to absorb the gap between a curve and the chords joining
      // its 16 samples.
      for (const TCoordinatePoint& p : a)
        if (DistanceToPolyline(p, b) > 0.02) return at + "our sample off their outline";
      for (const TCoordinatePoint& p : b)
        if (DistanceToPolyline(p, a) > 0.02) return at + "their sample off our outline";
      continue;
    }
    if (ours[i].Segments.size() != theirs[i].Segments.size())
      return at + "segments " + std::to_string(ours[i].Segments.size()) + " against " +
             std::to_string(theirs[i].Segments.size());
    for (size_t k = 0; k < ours[i].Segments.size(); ++k) {
      const TSegment &a = ours[i].Segments[k], &b = theirs[i].Segments[k];
      // A line holds one point and a cubic three, so unequal sizes mean a line met a curve. It
      // also keeps j in range for b below.
      if (a.Points.size() != b.Points.size()) return at + "segment " + std::to_string(k) + " kind";
      for (size_t j = 0; j < a.Points.size(); ++j)
        if (!near(a.Points[j], b.Points[j])) return at + "segment " + std::to_string(k) + " point";
    }
  }
  return "";
}

TEST(SVGConverterOracle, PathDataMatchesFontTools) {
  VC_REQUIRE_FILE(kDejaVuSans);
  std::vector<std::string> args{kDejaVuSans};
  for (int i = 0; i < 50; ++i) args.push_back(Fixture(i));
  const testing::TOracleResult oracle = testing::RunOracleCached("sources/oracle/svg_paths.py", args);
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> lines = oracle.Lines();
  // The output comes in pairs of lines, the path data after "D " and then the recorded pen behind
  // a two-character prefix, so an odd count would shift every later pair.
  ASSERT_EQ(lines.size() % 2, 0u);
  int compared = 0, withArcs = 0, failures = 0;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    ASSERT_EQ(lines[i].rfind("D ", 0), 0u);
    const std::string d = lines[i].substr(2);
    const bool arcs = d.find_first_of("Aa") != std::string::npos;
    TSVGConverter converter;
    // The data goes straight to the path parser, so no viewBox or transform moves the points away
    // from the numbers fontTools was given.
    converter.ParsePathData(d);
    const std::string difference =
        Compare(FromContours(converter.Contours()), FromPen(lines[i + 1].substr(2)), arcs);
    ++compared;
    withArcs += arcs;
    // Every mismatch is counted but only the first five are printed, with the path cut to 300
    // characters, so a broad breakage stays readable.
    if (!difference.empty() && ++failures <= 5) ADD_FAILURE() << difference << " in " << d.substr(0, 300);
  }
  EXPECT_EQ(failures, 0);
  // The font's glyphs and the fixtures' arcs were all there.
  EXPECT_GT(compared, 5000);
  // Without these floors an oracle that printed nothing would pass, as the loop would never run.
  EXPECT_GT(withArcs, 200);
}

// Our contours of a fixture (viewBox 0 0 200 200, drawn at aSize pixels)
// filled with the non-zero rule, as an alpha mask.
QImage RenderOurs(const std::string& aFile, int aSize) {
  TSVGConverter converter;
  converter.LoadFromFile(aFile);
  const double scale = aSize / 200.0;
  QPainterPath path;
  // QPainterPath starts with the odd-even rule, which would leave holes where contours of the same
  // direction overlap.
  path.setFillRule(Qt::WindingFill);
  // The converter turns a viewBox document y-up, while image rows count downwards, so y is turned
  // back here. At 512 pixels the scale is 2.56, and a point at y 150 lands on row (200 - 150) *
  // 2.56 = 128.
  auto pixel = [&](const TCoordinatePoint& p) { return QPointF(p.X * scale, (200 - p.Y) * scale); };
  for (const TCanonical& c : FromContours(converter.Contours())) {
    path.moveTo(pixel(c.Start));
    for (const TSegment& s : c.Segments) {
      if (s.Points.size() == 1)
        path.lineTo(pixel(s.Points[0]));
      else
        path.cubicTo(pixel(s.Points[0]), pixel(s.Points[1]), pixel(s.Points[2]));
    }
    path.closeSubpath();
  }
  QImage image(aSize, aSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialized pixels, and any leftover alpha would count as filled.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, Qt::black);
  return image;
}

TEST(SVGConverterOracle, FilledContoursMatchLibrsvg) {
  VC_REQUIRE(std::filesystem::exists("/usr/bin/rsvg-convert"), "librsvg2-bin", "rsvg-convert");
  constexpr int kSize = 512;
  testing::TTempFolder folder;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(Fixture(i));
    const std::string png = folder.Path() + "/rsvg.png";
    // The same file name serves every fixture, so the status is asserted before the picture is
    // read; otherwise a failed run could leave the previous fixture's image to be compared.
    ASSERT_EQ(testing::RunOracle("sources/oracle/rsvg_render.py", {Fixture(i), png, std::to_string(kSize)}).Status, 0);
    const QImage theirs = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An image that failed to load is null and has size 0 by 0, so this also stops the pixel loop
    // from reading it.
    ASSERT_EQ(theirs.size(), QSize(kSize, kSize));
    const QImage ours = RenderOurs(Fixture(i), kSize);
    int64_t differ = 0, filled = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Two renderers smooth edges differently, so a pixel counts as filled from about half
        // coverage and small differences in edge alpha are ignored.
        const bool a = qAlpha(ours.pixel(x, y)) >= 128, b = qAlpha(theirs.pixel(x, y)) >= 128;
        differ += a != b;
        filled += a || b;
      }
    EXPECT_LT(differ, kSize * kSize / 100);
    // Against the artwork itself, not only the page.
    EXPECT_LT(differ, filled / 100) << differ << " of " << filled;
    // More than 2621 of the 262144 pixels have to be covered, which puts the limit filled / 100
    // above at 26 or more instead of letting integer division round it towards 0.
    EXPECT_GT(filled, kSize * kSize / 100);
  }
}

}  // namespace
}  // namespace vc
