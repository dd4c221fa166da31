/*
 * Fills a glyph set with classes of different sizes and checks which items, and in what order, the
 * kerning list shows for a given class-0 flag, kind, type and text filter. One view is rebuilt for
 * case after case, so each build must also drop what the previous one left. The checks after the
 * loop go the other way, from a class to its item. The second test uses a set without classes,
 * where the list follows the font's own glyph order.
 */
#include "designer/fontkerning_listboxview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer_fixture.h"

namespace vc {
namespace {

using testing::TDesignerFont;
using K = TFilterClassGlyph;
using T = TFilterGlyphType;

// A class item carries a leading @ in its name, so one list of strings shows both the order and
// the kind of the items.
std::vector<std::string> Names(const TKernListBoxView& aView) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < aView.Count(); ++i) names.push_back(aView[i]->Name());
  return names;
}

TEST(KernListBoxView, Filters) {
  TDesignerFont F;
  // Two classes starting with A (the larger listed first), a mark class, a
  // one-glyph class of o and an empty class; class 0 holds space.
  F.Cls("AV", {"A", "V"});
  F.Cls("caps", {"A", "V", "T"});
  F.Cls("marks", {"acutecomb", "gravecomb"});
  // The empty class appears in none of the expected lists: a class without glyphs gets no item.
  F.Set().GlyphClasses().ForceByName("empty");
  F.One("o");
  const std::vector<std::string> glyphs = {"A", "V", "T", "o", "f", "i", "f_f_i", "acutecomb", "gravecomb",
                                           "dotbelowcomb", "period", "space"};
  struct TCase {
    const char* Name;
    bool Class0;
    K Kind;
    T Type;
    std::string Filter;
    std::vector<std::string> Listed;
  };
  // Larger classes come first: caps with three glyphs stands before AV with two, although AV was
  // added earlier.
  std::vector<std::string> both = {"@caps", "@AV", "@marks"};
  both.insert(both.end(), glyphs.begin(), glyphs.end());
  const std::vector<TCase> cases = {
      {"classes: no one-glyph class, no glyph", false, K::fcgClasses, T::fgtAll, "", {"@caps", "@AV", "@marks"}},
      {"both: o once, as its class, among the glyphs", false, K::fcgBoth, T::fgtAll, "", both},
      {"a lower-case filter matches no capitals", false, K::fcgGlyphs, T::fgtAll, "a",
       {"acutecomb", "gravecomb", "space"}},
      {"a capital filter", false, K::fcgClasses, T::fgtAll, "A", {"@AV"}},
      {"marks", false, K::fcgGlyphs, T::fgtMark, "", {"acutecomb", "gravecomb", "dotbelowcomb"}},
      {"ligatures", false, K::fcgBoth, T::fgtLigature, "", {"f_f_i"}},
      {"mark classes by their first glyph", false, K::fcgClasses, T::fgtMark, "", {"@marks"}},
      {"class 0 with its glyph", true, K::fcgClasses, T::fgtAll, "", {"@caps", "@AV", "@marks", "@class0"}},
      {"class 0 only without a type filter", true, K::fcgClasses, T::fgtMark, "", {"@marks"}},
  };
  // Class 0 holds space in every case, so its absence from the rows with Class0 false comes from
  // the flag and not from an empty class.
  F.Set().GlyphClasses().Class0()->Glyphs().Add(F.G("space"));
  TKernListBoxView view;
  for (const TCase& c : cases) {
    view.BuildFromKerningSet(F.Font(), F.Set(), c.Class0, c.Kind, c.Type, c.Filter);
    EXPECT_EQ(Names(view), c.Listed) << c.Name;
  }
  // A one-glyph class without its own item is found through its glyph.
  view.BuildFromKerningSet(F.Font(), F.Set(), false, K::fcgGlyphs, T::fgtAll, "");
  // The list starts A, V, T, o, so o is at index 3. The item there is a plain glyph item: an index
  // from IndexOfClass does not mean that ItemByClass finds something.
  EXPECT_EQ(view.IndexOfClass(F.One("o")), 3);
  EXPECT_EQ(view.ItemByClass(F.One("o")), nullptr);
  // caps has three glyphs, so no single glyph item can stand for it.
  EXPECT_EQ(view.IndexOfClass(F.Set().GlyphClasses().GetClassByName("caps")), -1);
  view.BuildFromKerningSet(F.Font(), F.Set(), false, K::fcgBoth, T::fgtAll, "");
  // Three class items now precede A, V, T, which moves o to 3 + 3 = 6. This time the item holds
  // the class and no glyph.
  EXPECT_EQ(view.IndexOfClass(F.One("o")), 6);
  EXPECT_EQ(view.ItemByClass(F.One("o"))->GlyphClass(), F.One("o"));
  EXPECT_EQ(view[6]->Glyph(), nullptr);
}

TEST(KernListBoxView, EmptySetListsEveryGlyphInOrder) {
  TDesignerFont F;
  TKernListBoxView view;
  // Class 0 is asked for in both builds, yet adds no item to either.
  view.BuildFromKerningSet(F.Font(), F.Set(), true, K::fcgGlyphs, T::fgtAll, "");
  ASSERT_EQ(view.Count(), F.Font().Count());
  for (int32_t i = 0; i < view.Count(); ++i) EXPECT_EQ(view[i]->Glyph(), F.Font().Items(i));
  view.BuildFromKerningSet(F.Font(), F.Set(), true, K::fcgClasses, T::fgtAll, "");
  EXPECT_EQ(view.Count(), 0);
}

}  // namespace
}  // namespace vc
