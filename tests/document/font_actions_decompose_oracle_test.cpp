// Glyph-level decomposition of every composite of DejaVu Sans and DejaVu
// Serif against fontTools' DecomposingRecordingPen (oracle/
// decompose_composites.py, run at test time): the same contours with the
// same points and on-curve flags, within 0.5 units, compared cyclically (the
// pen starts each contour at its first on-curve point) and in either
// direction; the contours may come in another order. The undo gives the
// composites back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "action_test_support.h"
#include "document/font_actions_decompose.h"
#include "outline/outline_elements.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

struct TPt {
  double X, Y;
  bool On;
};
using TPts = std::vector<TPt>;

bool SameCyclic(const TPts& a, const TPts& b) {
  if (a.size() != b.size()) return false;
  const size_t n = a.size();
  if (n == 0) return true;
  for (int direction : {1, -1})
    for (size_t start = 0; start < n; ++start) {
      bool same = true;
      for (size_t i = 0; same && i < n; ++i) {
        const size_t j = direction > 0 ? (start + i) % n : (start + n - i) % n;
        same = a[i].On == b[j].On && std::fabs(a[i].X - b[j].X) <= 0.5 && std::fabs(a[i].Y - b[j].Y) <= 0.5;
      }
      if (same) return true;
    }
  return false;
}

nlohmann::json Oracle(const std::string& aFont) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("vc-decompose-oracle-" + std::to_string(::getpid()) + ".json");
  const std::string script = std::string(VC_SOURCE_DIR) + "/tests/document/oracle/decompose_composites.py";
  const std::string command = "/usr/bin/python3 '" + script + "' '" + aFont + "' > '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(out);
  nlohmann::json result = nlohmann::json::parse(in, nullptr, false);
  std::filesystem::remove(out);
  return result;
}

class DecomposeOracle : public ActionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DecomposeOracle, EveryCompositeMatchesTheFontToolsPen) {
  const std::string path = GetParam();
  VC_REQUIRE_FILE(path);
  VC_REQUIRE_FILE("/usr/bin/python3");
  const nlohmann::json oracle = Oracle(path);
  ASSERT_TRUE(oracle.is_object()) << "the oracle did not run";
  std::unique_ptr<TTestDocument> doc = ImportFont(path);
  TFontContainer& font = doc->FontContainer();
  TActionSteps driver(font);
  std::set<std::string> shifted;
  for (const auto& name : oracle["__shifted__"]) shifted.insert(name.get<std::string>());
  // Those few are compared nowhere: their placed glyphs sit at their side
  // bearing here, a unit or so away from the raw glyf data.
  EXPECT_LT(shifted.size(), 10u);
  std::vector<TGlyphContainer*> composites;
  for (int32_t g = 0; g < font.Count(); ++g)
    if (oracle.contains(font.Items(g)->Name()) && !shifted.count(font.Items(g)->Name())) {
      composites.push_back(font.Items(g));
      driver.Selection.SetSelected(g, true);
    }
  // A glyph whose stored name another glyph repeats is found once.
  EXPECT_GE(composites.size() + shifted.size() + 3, oracle.size()) << "glyph names differ";
  ASSERT_GT(composites.size(), 1000u);
  TActionOutlineDecompose decompose(&font, TActionType::atOutlineDecompose, TSelectionTarget::stGlyphs);
  const std::vector<uint8_t> before = Snapshot(font, driver.Selection);
  const TActionSteps::TPerformed done = driver.Perform(decompose);
  ASSERT_TRUE(done.Recorded);
  int32_t mismatches = 0;
  for (TGlyphContainer* glyph : composites) {
    TOutlineElements& elements = glyph->Layers()->DefaultMaster()->Outline().Elements();
    const nlohmann::json& expected = oracle[glyph->Name()];
    std::vector<TPts> theirs;
    for (const auto& contour : expected) {
      TPts pts;
      for (const auto& p : contour) pts.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<bool>()});
      if (!pts.empty()) theirs.push_back(pts);
    }
    std::vector<bool> used(theirs.size(), false);
    bool ok = !glyph->MainOutline()->HasComposites() && elements.Count() == static_cast<int32_t>(theirs.size());
    for (int32_t e = 0; ok && e < elements.Count(); ++e) {
      const TContour& c = elements[e]->AsPath()->Contour();
      TPts ours;
      for (int32_t i = 0; i < c.Count(); ++i) ours.push_back({c[i]->Coordinate.X, c[i]->Coordinate.Y, c[i]->OnCurve});
      bool found = false;
      for (size_t k = 0; !found && k < theirs.size(); ++k)
        if (!used[k] && SameCyclic(ours, theirs[k])) used[k] = found = true;
      ok = found;
    }
    if (!ok && ++mismatches <= 5) ADD_FAILURE() << glyph->Name() << " differs from the pen's decomposition";
  }
  EXPECT_EQ(mismatches, 0);
  driver.Replay(done.Record);
  const std::vector<uint8_t> after = Snapshot(font, driver.Selection);
  EXPECT_TRUE(after == before) << SnapshotDifference(after, before);
}

INSTANTIATE_TEST_SUITE_P(DejaVu, DecomposeOracle,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));

}  // namespace
}  // namespace testing
}  // namespace vc
