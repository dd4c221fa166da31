// The master reference list: identity-based AddUnique, the stable sort by
// distance from the origin and the region search with its tie rule.

#include "variation/font_master_reference_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "variation/font_master.h"

namespace vc {
namespace {

// Free-standing masters with the given normalised tuples.
class TMasters {
public:
  explicit TMasters(std::initializer_list<TVarTuple> aTuples) {
    for (const TVarTuple& t : aTuples) {
      items.push_back(std::make_unique<TFontMaster>(nullptr));
      items.back()->Tuple().Assign(t);
      list.Add(items.back().get());
    }
  }
  TFontMaster* operator[](int i) const { return items[static_cast<size_t>(i)].get(); }
  std::vector<std::unique_ptr<TFontMaster>> items;
  TFontMasterReferenceList list;
};

TEST(FontMasterReferenceListTest, AddUniqueByIdentity) {
  TMasters m({{0.5}, {0.5}});
  TFontMasterReferenceList list;
  list.AddUnique(m[0]);
  list.AddUnique(m[0]);
  list.AddUnique(m[1]);  // same place, other object
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], m[0]);
  EXPECT_EQ(list[1], m[1]);
  EXPECT_EQ(list.IndexOf(m[1]), 1);
  list.Delete(0);
  EXPECT_EQ(list.IndexOf(m[0]), -1);
  EXPECT_THROW(list.Items(1), EListError);
}

TEST(FontMasterReferenceListTest, SortByOriginIsStable) {
  TMasters m({{1, 0}, {0, 0}, {0, -1}, {0.5, 0}, {-1, 0}, {0, 1}});
  m.list.SortByOrigin(*m[1]);
  const std::vector<TFontMaster*> expected{m[1], m[3], m[0], m[2], m[4], m[5]};
  EXPECT_EQ(std::vector<TFontMaster*>(m.list.begin(), m.list.end()), expected);

  TMasters shorter({{0.5, 0}, {1}});  // a tuple without the second axis
  const std::vector<TFontMaster*> before(shorter.list.begin(), shorter.list.end());
  EXPECT_THROW(shorter.list.SortByOrigin(*shorter[0]), EListError);
  EXPECT_EQ(std::vector<TFontMaster*>(shorter.list.begin(), shorter.list.end()), before);
}

struct TRegionCase {
  const char* name;
  std::vector<TVarTuple> masters;  // the first is the default
  int master;                      // the index searched for
  bool found;
  TVarTuple start, end;
};

TEST(FontMasterReferenceListTest, FindSE) {
  const std::vector<TRegionCase> cases{
      {"inner of two on one side", {{0}, {0.5}, {1}}, 1, true, {0}, {1}},
      {"outer of two on one side", {{0}, {0.5}, {1}}, 2, true, {0.5}, {1}},
      {"negative end", {{0}, {-1}, {1}}, 1, true, {-1}, {0}},
      {"positive end", {{0}, {-1}, {1}}, 2, true, {0}, {1}},
      {"alone beside the default", {{0}, {0.5}}, 1, true, {0}, {0.5}},
      // every admissible pair scores 4 at distance 2; the last, (corner,
      // default), wins and is put in order
      {"corner of two axes", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 3, true, {0, 0}, {1, 1}},
      {"on one axis of two", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 1, true, {0, 0}, {1, 0}},
      {"at the default", {{0}, {1}}, 0, true, {0}, {0}},
      {"alone", {{0.5}}, 0, false, {0.5}, {0.5}},
      // 1e-8 counts as the default: only pairs at the default qualify, the
      // last of them being the master with itself
      {"within 1e-7 of the default", {{0}, {1e-8}, {1}}, 1, true, {1e-8}, {1e-8}},
  };
  for (const TRegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<TFontMaster>> items;
    TFontMasterReferenceList list;
    for (const TVarTuple& t : c.masters) {
      items.push_back(std::make_unique<TFontMaster>(nullptr));
      items.back()->Tuple().Assign(t);
      list.Add(items.back().get());
    }
    TVarTuple start{9}, end{9};
    EXPECT_EQ(list.FindSE(*items[static_cast<size_t>(c.master)], start, end), c.found);
    EXPECT_EQ(start.Items(), c.start.Items());
    EXPECT_EQ(end.Items(), c.end.Items());
  }
}

}  // namespace
}  // namespace vc
