// GLIF lines and drawing segments of real glyphs against fontTools: the
// contours of the DejaVu Sans and Cantarell fixture glyphs, and the
// components of DejaVu Sans composites and of the scaled and 2x2
// components of Noto Serif Display Bold.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "outline_test_support.h"
#include "support/oracle.h"

namespace vc {
namespace {

using nlohmann::json;
using testing::TRecordingPath;
using testing::TTestFont;
using testing::TTestOutline;

const char* kScript = "outline/oracle/glif_and_paths.py";

// Each element appends its own lines, and the wrapper adds just enough around them to form a
// complete GLIF document that a parser will accept.
std::string GlifOf(const TOutlineElements& aList) {
  std::vector<std::string> lines;
  for (const auto& e : aList) e->ExportToUFO(lines);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<glyph name=\"g\" format=\"2\">\n<outline>\n";
  for (const std::string& l : lines) text += l + "\n";
  return text + "</outline>\n</glyph>\n";
}

// Writes the entries to a private file, runs the check and expects one OK line per entry.
void ExpectOracleAgrees(const json& aEntries) {
  // The process id and the test name keep the file names apart when several tests run in parallel.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vc_outline_oracle_" + std::to_string(getpid()) + "_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  {
    std::ofstream out(file);
    out << aEntries.dump();
  }
  const auto result = vc::testing::RunOracle(kScript, {"check", file.string()});
  // Removed before the assertions, because a failing ASSERT returns at once and would leave the
  // file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(result.Status, 0) << result.Output;
  const auto lines = result.Lines();
  // An entry the script passed over would show up as a missing line, not as a failed one, so the
  // count is checked first.
  ASSERT_EQ(lines.size(), aEntries.size()) << result.Output;
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("OK ", 0), 0u) << line;
}

TEST(OutlineOracle, ContoursOfFixtureGlyphs) {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  ASSERT_TRUE(in.good());
  const json fixture = json::parse(in);
  json entries = json::array();
  // Drawing with the identity keeps the segments in the fixture's own coordinates, so they can be
  // compared directly.
  TCM identity;
  IdentityMatrix(identity);
  for (const json& g : fixture) {
    const TBezierCurve curve = g["kind"] == "cubic" ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF;
    TOutlineElements list(nullptr);
    for (const json& contour : g["contours"]) {
      TOutlinePath* p = list.AddPath(curve);
      for (const json& pt : contour) p->Contour().AddNewPointDouble(pt[0], pt[1], pt[2]);
    }
    TRecordingPath closed, open;
    list.AddToPath(closed, open, TOutlineDrawOptions(), identity);
    // The fixture contours are expected to be closed, so nothing may arrive in the second path.
    EXPECT_TRUE(open.Ops.empty());
    entries.push_back({{"font", g["font"]},
                       {"glyph", g["glyph"]},
                       {"kind", g["kind"]},
                       {"glif", GlifOf(list)},
                       {"segments", closed.Ops}});
  }
  ExpectOracleAgrees(entries);
}

void CheckComponents(const std::string& aFont, const std::vector<std::string>& aDumpArgs) {
  std::vector<std::string> args{"composites", aFont};
  args.insert(args.end(), aDumpArgs.begin(), aDumpArgs.end());
  const auto dump = vc::testing::RunOracleCached(kScript, args);
  ASSERT_EQ(dump.Status, 0) << dump.Output;
  const json composites = json::parse(dump.Output);
  ASSERT_FALSE(composites.empty());

  // All names are collected before the font is built, since the glyphs are looked up in it by name
  // later. A component used by several composites appears here more than once.
  std::vector<std::string> names{"owner"};
  for (const json& g : composites)
    for (const json& c : g["components"]) names.push_back(c[0]);
  TTestFont font(names);
  TTestOutline outline(font["owner"]);
  json entries = json::array();
  for (const json& g : composites) {
    // One outline serves every composite, so the components of the previous one must go first. Its
    // GLIF text was already made and is held in the entries.
    outline.Elements.Clear();
    for (const json& c : g["components"]) {
      TOutlineComponent* comp = outline.Elements.AddComponent();
      comp->Component().SetGlyph(font[c[0].get<std::string>()]);
      // Dumped as xx, xy (y from x), yx (x from y), yy, dx, dy.
      comp->Component().SetMatrix(AffineMatrix(c[5], c[6], c[1], c[4], c[2], c[3]));
    }
    entries.push_back({{"font", aFont}, {"glyph", g["glyph"]}, {"kind", "components"}, {"glif", GlifOf(outline.Elements)}});
  }
  ExpectOracleAgrees(entries);
}

TEST(OutlineOracle, ComponentsOfDejaVuSans) { CheckComponents("DejaVuSans.ttf", {"60"}); }

TEST(OutlineOracle, ScaledComponentsOfNotoSerifDisplayBold) {
  CheckComponents("NotoSerifDisplay-Bold.ttf", {"60", "scaled"});
}

}  // namespace
}  // namespace vc
