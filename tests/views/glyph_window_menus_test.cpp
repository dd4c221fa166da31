// The element menu's flags from the shown layer's selection: element flags
// only for a master in element mode, point flags only in point mode.

#include <gtest/gtest.h>

#include <string>

#include "views/glyph_window_menus.h"

namespace vc {
namespace {

using S = TElementSelectionMode;

std::string Describe(const TElementMenuFlags& f) {
  std::string s;
  const auto add = [&](bool aOn, const char* aName) {
    if (aOn) s += std::string(s.empty() ? "" : " ") + aName;
  };
  add(f.Any, "any");
  add(f.OneComponent, "component");
  add(f.ToFront, "front");
  add(f.ToBack, "back");
  add(f.ElementAlign, "ealign");
  add(f.ElementDistribute, "edistribute");
  add(f.Points, "points");
  add(f.PointAlign, "palign");
  add(f.PointDistribute, "pdistribute");
  add(f.Join, "join");
  add(f.Split, "split");
  add(f.Overlap, "overlap");
  add(f.PointOps, "ops");
  return s;
}

TEST(ElementMenuFlags, FollowTheSelectionOfAMasterInItsMode) {
  struct TRow {
    const char* Case;
    TElementMenuInput In;
    const char* Flags;
  };
  const TRow rows[] = {
      {"no master: nothing", {false, S::smElement, 3, {0, 1, 2}, false, 0, false}, ""},
      {"no master in point mode: nothing", {false, S::smPoint, 3, {}, false, 2, true}, ""},
      {"nothing selected", {true, S::smElement, 3, {}, false, 0, false}, ""},
      {"the first of three", {true, S::smElement, 3, {0}, false, 0, false}, "any back"},
      {"the middle one", {true, S::smElement, 3, {1}, false, 0, false}, "any front back"},
      {"the last one, a component", {true, S::smElement, 3, {2}, true, 0, false}, "any component front"},
      {"the only element", {true, S::smElement, 1, {0}, false, 0, false}, "any"},
      {"two of three", {true, S::smElement, 3, {0, 2}, false, 0, false}, "any front back ealign"},
      {"all three", {true, S::smElement, 3, {0, 1, 2}, false, 0, false}, "any ealign edistribute"},
      {"three of four", {true, S::smElement, 4, {0, 1, 3}, false, 0, false}, "any front back ealign edistribute"},
      {"points count only in point mode", {true, S::smElement, 3, {}, false, 4, true}, ""},
      {"no point", {true, S::smPoint, 3, {1}, false, 0, false}, "ops"},
      {"one point", {true, S::smPoint, 3, {}, false, 1, true}, "points ops"},
      {"two on one contour", {true, S::smPoint, 3, {}, false, 2, true}, "points palign join split overlap ops"},
      {"two on two contours", {true, S::smPoint, 3, {}, false, 2, false}, "points palign join overlap ops"},
      {"three", {true, S::smPoint, 3, {}, false, 3, true}, "points palign pdistribute overlap ops"},
      {"four", {true, S::smPoint, 3, {}, false, 4, false}, "points palign pdistribute join overlap ops"},
      {"colour mode: nothing", {true, S::smColorCOLR, 3, {0}, false, 2, true}, ""},
  };
  for (const TRow& row : rows) EXPECT_EQ(Describe(ElementMenuFlags(row.In)), row.Flags) << row.Case;
}

}  // namespace
}  // namespace vc
