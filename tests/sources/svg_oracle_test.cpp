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

namespace vc {
namespace {

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Fixture(int aIndex) {
  char name[32];
  std::snprintf(name, sizeof name, "art-%02d.svg", aIndex);
  return std::string(VC_TEST_DATA_DIR) + "/sources/svg/" + name;
}

// A contour as a start point and segments: a line (one point) or a cubic
// (two controls and the end); a last line back to the start is left out,
// as closing implies it.
struct TSegment {
  std::vector<TCoordinatePoint> Points;
};
struct TCanonical {
  TCoordinatePoint Start{};
  std::vector<TSegment> Segments;
};

void DropClosingLine(TCanonical& c) {
  if (!c.Segments.empty() && c.Segments.back().Points.size() == 1 &&
      std::hypot(c.Segments.back().Points[0].X - c.Start.X, c.Segments.back().Points[0].Y - c.Start.Y) < 1e-9)
    c.Segments.pop_back();
}

TCoordinatePoint End(const TCanonical& c) { return c.Segments.empty() ? c.Start : c.Segments.back().Points.back(); }

// What fontTools drew: "M x y ; L x y ; C ... ; Q ... ; Z".
std::vector<TCanonical> FromPen(const std::string& aText) {
  std::vector<TCanonical> result;
  std::istringstream in(aText);
  for (std::string item; std::getline(in, item, ';');) {
    std::istringstream fields(item);
    std::string kind;
    fields >> kind;
    std::vector<double> v;
    for (double x; fields >> x;) v.push_back(x);
    if (kind == "M") {
      result.push_back({{v.at(0), v.at(1)}, {}});
    } else if (kind == "L") {
      result.back().Segments.push_back({{{v.at(0), v.at(1)}}});
    } else if (kind == "C") {
      result.back().Segments.push_back({{{v.at(0), v.at(1)}, {v.at(2), v.at(3)}, {v.at(4), v.at(5)}}});
    } else if (kind == "Q") {
      const TCoordinatePoint p0 = End(result.back()), q{v.at(0), v.at(1)}, p{v.at(2), v.at(3)};
      result.back().Segments.push_back({{{p0.X + 2 * (q.X - p0.X) / 3, p0.Y + 2 * (q.Y - p0.Y) / 3},
                                         {p.X + 2 * (q.X - p.X) / 3, p.Y + 2 * (q.Y - p.Y) / 3},
                                         p}});
    }
  }
  for (TCanonical& c : result) DropClosingLine(c);
  return result;
}

std::vector<TCanonical> FromContours(const TOutlineContours& aContours) {
  std::vector<TCanonical> result;
  for (int32_t i = 0; i < aContours.Count(); ++i) {
    const TContour& c = *aContours[i];
    const int32_t n = c.Count();
    TCanonical canonical;
    if (n == 0) continue;
    canonical.Start = c[0]->Coordinate;
    for (int32_t k = 1; k < n;) {
      if (c[k]->OnCurve) {
        canonical.Segments.push_back({{c[k]->Coordinate}});
        ++k;
      } else {
        const TCoordinatePoint end = k + 2 < n ? c[k + 2]->Coordinate : c[0]->Coordinate;
        canonical.Segments.push_back({{c[k]->Coordinate, c[std::min(k + 1, n - 1)]->Coordinate, end}});
        k += 3;
      }
    }
    DropClosingLine(canonical);
    result.push_back(canonical);
  }
  return result;
}

// Points along a contour, closed back to its start.
std::vector<TCoordinatePoint> Samples(const TCanonical& c) {
  std::vector<TCoordinatePoint> s{c.Start};
  TCoordinatePoint from = c.Start;
  auto add = [&](const TSegment& seg) {
    if (seg.Points.size() == 1) {
      s.push_back(seg.Points[0]);
    } else {
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        const TCoordinatePoint &a = from, &b = seg.Points[0], &cc = seg.Points[1], &d = seg.Points[2];
        s.push_back({u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * cc.X + t * t * t * d.X,
                     u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * cc.Y + t * t * t * d.Y});
      }
    }
    from = seg.Points.back();
  };
  for (const TSegment& seg : c.Segments) add(seg);
  s.push_back(c.Start);
  return s;
}

double DistanceToPolyline(const TCoordinatePoint& p, const std::vector<TCoordinatePoint>& aLine) {
  double best = INFINITY;
  for (size_t i = 0; i + 1 < aLine.size(); ++i) {
    const TCoordinatePoint a = aLine[i], b = aLine[i + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = dx * dx + dy * dy;
    const double t = len == 0 ? 0 : std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len, 0.0, 1.0);
    best = std::min(best, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
  }
  return best;
}

// "" when the two agree: segment by segment within 0.01 units, or, for
// data with arcs (split differently by fontTools), every sample of each
// within 0.02 of the other's outline.
std::string Compare(const std::vector<TCanonical>& ours, const std::vector<TCanonical>& theirs, bool aArcs) {
  if (ours.size() != theirs.size())
    return "contours " + std::to_string(ours.size()) + " against " + std::to_string(theirs.size());
  auto near = [](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return std::fabs(a.X - b.X) <= 0.01 && std::fabs(a.Y - b.Y) <= 0.01;
  };
  for (size_t i = 0; i < ours.size(); ++i) {
    const std::string at = "contour " + std::to_string(i) + ": ";
    if (!near(ours[i].Start, theirs[i].Start)) return at + "start";
    if (aArcs) {
      const std::vector<TCoordinatePoint> a = Samples(ours[i]), b = Samples(theirs[i]);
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
  ASSERT_EQ(lines.size() % 2, 0u);
  int compared = 0, withArcs = 0, failures = 0;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    ASSERT_EQ(lines[i].rfind("D ", 0), 0u);
    const std::string d = lines[i].substr(2);
    const bool arcs = d.find_first_of("Aa") != std::string::npos;
    TSVGConverter converter;
    converter.ParsePathData(d);
    const std::string difference =
        Compare(FromContours(converter.Contours()), FromPen(lines[i + 1].substr(2)), arcs);
    ++compared;
    withArcs += arcs;
    if (!difference.empty() && ++failures <= 5) ADD_FAILURE() << difference << " in " << d.substr(0, 300);
  }
  EXPECT_EQ(failures, 0);
  // The font's glyphs and the fixtures' arcs were all there.
  EXPECT_GT(compared, 5000);
  EXPECT_GT(withArcs, 200);
}

// Our contours of a fixture (viewBox 0 0 200 200, drawn at aSize pixels)
// filled with the non-zero rule, as an alpha mask.
QImage RenderOurs(const std::string& aFile, int aSize) {
  TSVGConverter converter;
  converter.LoadFromFile(aFile);
  const double scale = aSize / 200.0;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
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
    ASSERT_EQ(testing::RunOracle("sources/oracle/rsvg_render.py", {Fixture(i), png, std::to_string(kSize)}).Status, 0);
    const QImage theirs = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(theirs.size(), QSize(kSize, kSize));
    const QImage ours = RenderOurs(Fixture(i), kSize);
    int64_t differ = 0, filled = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool a = qAlpha(ours.pixel(x, y)) >= 128, b = qAlpha(theirs.pixel(x, y)) >= 128;
        differ += a != b;
        filled += a || b;
      }
    EXPECT_LT(differ, kSize * kSize / 100);
    // Against the artwork itself, not only the page.
    EXPECT_LT(differ, filled / 100) << differ << " of " << filled;
    EXPECT_GT(filled, kSize * kSize / 100);
  }
}

}  // namespace
}  // namespace vc
