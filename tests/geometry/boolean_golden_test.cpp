// Pins the exact output of the boolean operations on real glyphs: the union,
// intersection and exclusion of every Noto Sans CJK fixture glyph, alone and
// together with a copy moved by (13, 7), must give the same contours, point
// for point (curve kind, closing, on-curve flags, coordinates to the last
// bit), as recorded in tests/data/geometry/boolean_golden.txt. Speed work on
// the operations must leave these outputs alone.
//
// The golden file is written by this test itself: run it with
// VC_WRITE_BOOLEAN_GOLDEN=<file> and every case appends its lines there
// (sort the file afterwards).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "geometry/cjk_glyph_fixture.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"
#include "platform/digest.h"

namespace vc {
namespace {

const std::vector<fixture::TCjkGlyph>& Glyphs() {
  static const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  return glyphs;
}

// Every contour and point of the outline, with coordinates in hexadecimal
// floating point so that nothing is rounded away.
std::string Serialize(const TOutlineContours& aOutline) {
  std::string out;
  char buf[96];
  for (int32_t i = 0; i < aOutline.Count(); ++i) {
    const TContour& c = *aOutline.Items(i);
    std::snprintf(buf, sizeof buf, "c %d %d %d\n", static_cast<int>(c.BezierCurve()), c.Closed() ? 1 : 0,
                  static_cast<int>(c.Count()));
    out += buf;
    for (const TTrueTypePoint* p : c) {
      std::snprintf(buf, sizeof buf, "%a %a %d\n", p->Coordinate.X, p->Coordinate.Y, p->OnCurve ? 1 : 0);
      out += buf;
    }
  }
  return out;
}

const char* OperationName(TMSIOperation aOperation) {
  switch (aOperation) {
    case TMSIOperation::opIntersection: return "intersection";
    case TMSIOperation::opExclusion: return "exclusion";
    default: return "union";
  }
}

// "<glyph> <operation> <alone|moved>" -> "<contours> <points> <md5 of the serialization>"
std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> golden;
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry/boolean_golden.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string glyph, op, mode, contours, points, digest;
    if (fields >> glyph >> op >> mode >> contours >> points >> digest)
      golden[glyph + " " + op + " " + mode] = contours + " " + points + " " + digest;
  }
  return golden;
}

class BooleanGolden : public ::testing::TestWithParam<int> {};

TEST_P(BooleanGolden, OutputsStayPointForPoint) {
  static const std::map<std::string, std::string> golden = ReadGolden();
  const char* writeTo = std::getenv("VC_WRITE_BOOLEAN_GOLDEN");
  const fixture::TCjkGlyph& glyph = Glyphs().at(static_cast<size_t>(GetParam()));
  for (bool moved : {false, true}) {
    std::unique_ptr<TOutlineContours> input;
    if (moved) {
      input = fixture::WithShiftedCopy(*glyph.Contours, 13, 7);
    } else {
      input = std::make_unique<TOutlineContours>();
      input->Assign(*glyph.Contours);
    }
    for (TMSIOperation op : {TMSIOperation::opUnion, TMSIOperation::opIntersection, TMSIOperation::opExclusion}) {
      const std::string key = glyph.Name + " " + OperationName(op) + (moved ? " moved" : " alone");
      SCOPED_TRACE(key);
      TOutlineContours source;
      source.AddContours(*input);
      // A clock that stands still: the time limit never cuts a run short.
      TContourMSIManager manager(TBezierCurve::bcCubicCFF, 0, [] { return uint64_t{0}; });
      std::string outcome;
      try {
        outcome = manager.OverlapAdd(source, op) ? "" : "false";
      } catch (const Exception& e) {
        outcome = std::string("raised:") + e.what();
      }
      const std::string text = Serialize(manager.OutlineContours());
      int points = 0;
      for (int32_t i = 0; i < manager.OutlineContours().Count(); ++i) points += manager.OutlineContours().Items(i)->Count();
      std::string value = std::to_string(manager.OutlineContours().Count()) + " " + std::to_string(points) + " " +
                          vc::platform::Md5Hex(outcome + "\n" + text);
      if (writeTo) {
        static std::mutex lock;
        std::lock_guard<std::mutex> guard(lock);
        std::ofstream(writeTo, std::ios::app) << key << " " << value << "\n";
        continue;
      }
      auto it = golden.find(key);
      ASSERT_NE(it, golden.end()) << "no golden entry";
      EXPECT_EQ(it->second, value) << outcome << "\n" << text.substr(0, 4000);
    }
  }
}

// One case per fixture glyph, so that CTest runs the glyphs in parallel.
constexpr int kFixtureGlyphs = 24;
INSTANTIATE_TEST_SUITE_P(CjkGlyphs, BooleanGolden, ::testing::Range(0, kFixtureGlyphs));

TEST(BooleanGoldenFixture, HasEveryGlyph) { EXPECT_EQ(Glyphs().size(), static_cast<size_t>(kFixtureGlyphs)); }

}  // namespace
}  // namespace vc
