// Glyph categories on small fonts made in the test: outline kinds,
// components, use and mapping, colour, export options, tags, OpenType
// classes, troubleshooting and the almost-all-glyphs category.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "category_tree.h"
#include "fontdata/glyph_tags.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_new.h"
#include "views_test_support.h"

namespace vc {
namespace {

using testing::FindCategory;
using V = std::vector<std::string>;

// The whole category tree is built over an empty font. Each test makes a handful of glyphs, sets
// the properties that matter, runs Pass and compares the listed names, which come in glyph order,
// with a table.
class GlyphCategories : public testing::ViewsFont {
protected:
  void SetUp() override {
    testing::ViewsFont::SetUp();
    tree = testing::BuildCategoryTree(manager);
  }
  // The optional parent tells equal names apart: "Member" exists under both "Composite" and
  // "COLR". "Glyphs" is taken from the tree directly instead of being searched for.
  TAbstractCategory& Category(const std::string& aName, const std::string& aParent = "") {
    TAbstractCategory* c = aName == "Glyphs" ? tree.Glyphs : FindCategory(manager.RootItem(), aName, aParent);
    // Throwing makes a misspelt name fail the test with that name in the message, and lets the
    // function return a reference that callers need not check.
    if (!c) throw std::runtime_error("no category " + aName);
    return *c;
  }
  V Rows(const std::string& aName, const std::string& aParent = "") { return RowNames(Category(aName, aParent)); }
  // This is the full pass; a test that wants an outline pass calls the manager itself.
  void Pass() { manager.RecalculateCategories(fFont, true); }
  TCategoryManager manager;
  testing::TCategoryTree tree;
};

TEST_F(GlyphCategories, OutlineKindsAndComponents) {
  GlyphWithoutLayers("bare");
  TGlyphContainer* a = Glyph("a", {0x61});
  // "acute" has a layer but is expected in neither "Empty" nor "Simple"; it is listed only as a
  // member, because "aacute" places it.
  TGlyphContainer* acute = Glyph("acute", {}, true);
  TGlyphContainer* aacute = Glyph("aacute", {0xE1}, true);
  Place(aacute, a);
  Place(aacute, acute);
  // An outline of its own together with a placed component makes this glyph hybrid, while "aacute"
  // consists of components alone and is a composite.
  TGlyphContainer* hybrid = Glyph("hybrid");
  Place(hybrid, a);
  Glyph("_corner.round");
  Glyph("_Corner.x");  // prefixes are case-sensitive
  Glyph("_cap.flat");
  TGlyphContainer* smart = Glyph("knob");
  // The smart layer, not the name, makes "knob" a component. It has no prefix like "_corner." and
  // is still listed under "Components" and "Smart", and it stays under "Simple" as well.
  smart->Layers()->Add(std::make_unique<TGlyphLayerSmart>(smart->Layers()));
  TGlyphContainer* user = Glyph("user", {}, true);
  Place(user, smart);
  // The member flags are refreshed after the last Place and before the pass, so that the pass sees
  // which glyphs are used as components.
  fFont.UpdateGlyphMemberFlags();
  Pass();
  struct Case {
    std::string category, parent;
    V rows;
  } cases[] = {
      {"Empty", "", {"bare"}},  // only the glyph without layers
      {"Simple", "", {"a", "_corner.round", "_Corner.x", "_cap.flat", "knob"}},
      {"Composite", "", {"aacute", "user"}},
      {"Member", "Composite", {"a", "acute", "knob"}},
      {"Hybrid", "", {"hybrid"}},
      {"Components", "", {"_corner.round", "_cap.flat", "knob"}},
      {"Corner", "", {"_corner.round"}},
      {"Cap", "", {"_cap.flat"}},
      {"Segment", "", {}},
      {"Smart", "", {"knob"}},
      {"Used By", "", {"user"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(c.category, c.parent), c.rows) << c.category;
    // The stored count from the pass and the rows from a separate listing have to agree for each
    // category.
    EXPECT_EQ(Category(c.category, c.parent).Count(), static_cast<int32_t>(c.rows.size())) << c.category;
  }
  EXPECT_FALSE(Category("Segment").Visible());  // shown with a count only
  EXPECT_TRUE(Category("Corner").Visible());
  // "Empty" holds one glyph here, so it is visible, while "Segment" with none is not.
  EXPECT_TRUE(Category("Empty").Visible());
  EXPECT_TRUE(tree.Glyphs->IsDefaultCategory());
  EXPECT_EQ(Category("Simple").ImageIndex(), TCategoryImageIndex::ciiDefault);
}

TEST_F(GlyphCategories, UseMappingAndColour) {
  TGlyphContainer* notdef = Glyph(".notdef");
  TGlyphContainer* a = Glyph("a", {0x61});
  Glyph("b", {0x62, 0x63});
  TGlyphContainer* orphan = Glyph("orphan");
  TGlyphContainer* colr = Glyph("smile", {0x263A});
  // The colour layers are added in the order orphan, a, yet the "Member" rows are expected as a,
  // orphan: the listing follows the glyph order of the font, not the layer order.
  colr->EditColorGlyphs().Add(orphan, 0);
  colr->EditColorGlyphs().Add(a, 1);
  TGlyphContainer* svg = Glyph("svg", {0x263B});
  // The second argument is the length in bytes: "<svg/>" has six characters.
  svg->EditColorSVGDocument().WriteBuffer("<svg/>", 6);
  TGlyphContainer* attach = Glyph("attach", {0xE0}, true);
  Place(attach, a);
  attach->SetAutoAttach(true);
  fFont.UpdateGlyphMemberFlags();
  Pass();
  // "svg" and "smile" are both under "Color", but each is in only one of the two subcategories, as
  // the kinds of colour data are told apart there.
  struct Case {
    std::string category, parent;
    V rows;
  } cases[] = {
      {"Unmapped", "", {".notdef", "orphan"}},
      {"Multi Mapped", "", {"b"}},
      // glyph 0 named ".notdef" counts as used; "orphan" is used as a colour layer when the
      // font marks colour members
      {"Unused", "", orphan->IsUsed() ? V{} : V{"orphan"}},
      {"Color", "", {"smile", "svg"}},
      {"COLR", "", {"smile"}},
      {"Member", "COLR", {"a", "orphan"}},
      {"SVG", "", {"svg"}},
      {"Auto Attach", "", {"attach"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.category, c.parent), c.rows) << c.category;
  EXPECT_EQ(Category("COLR").ImageIndex(), TCategoryImageIndex::ciiColor);
  EXPECT_EQ(Category("Member", "COLR").ImageIndex(), TCategoryImageIndex::ciiColorMember);
  EXPECT_FALSE(Category("Unused").Visible());

  // ".notdef" that is not the first glyph is never unused; an unused glyph
  // is.
  colr->EditColorGlyphs().Clear();
  // Position matters for ".notdef", so it is moved from the front to the end. The indexes are
  // updated after the move and the member flags after the colour layers are cleared; both must be
  // done before the pass.
  fFont.MoveGlyph(notdef->GlyphIndex(), fFont.Count() - 1);
  fFont.UpdateIndexes();
  fFont.UpdateGlyphMemberFlags();
  Pass();
  EXPECT_EQ(Rows("Unused"), V{"orphan"});
  EXPECT_TRUE(Category("Unused").Visible());
}

// Four glyphs carry one option each, so each list shows which options it accepts. The first part
// keeps the default rule on unused glyphs, the second switches it off.
TEST_F(GlyphCategories, ExportOptions) {
  using O = TGlyphExportOption;
  Glyph("all")->SetExportOptions({O::eoAll});
  Glyph("none")->SetExportOptions({O::eoNone});
  Glyph("desktop")->SetExportOptions({O::eoDesktop});
  Glyph("web")->SetExportOptions({O::eoWeb});
  // The glyphs are unused: an export that leaves unused glyphs out (the
  // default) writes none of them, and Desktop and Web count what it writes.
  Pass();
  EXPECT_EQ(Rows("Desktop"), V{});
  EXPECT_EQ(Rows("Web"), V{});
  // The setting alone does not refresh the stored counts; the pass that follows applies it.
  manager.SetExportExcludesUnused(false);
  Pass();
  // "Export" takes each option except the one that forbids export, whereas "Desktop" and "Web"
  // accept their own option and the general one.
  EXPECT_EQ(Rows("Export"), (V{"all", "desktop", "web"}));
  EXPECT_EQ(Rows("Desktop"), (V{"all", "desktop"}));
  EXPECT_EQ(Rows("Web"), (V{"all", "web"}));
  EXPECT_EQ(Rows("None"), V{"none"});
  EXPECT_TRUE(Category("None").Visible());
  std::vector<int32_t> tags;
  for (TAbstractCategory* c : Category("Export").SubCategories()) tags.push_back(static_cast<TExportCategory*>(c)->ExportTag());
  EXPECT_EQ(tags, (std::vector<int32_t>{2, 3, 1}));  // the drop values of Desktop, Web, None
  EXPECT_TRUE(Category("Export").Properties().Contains(TCategoryFlag::cfDynamicParent));
}

TEST_F(GlyphCategories, Tags) {
  // The expected names below are read from the first five tags, so the test stops if a new font
  // does not start with exactly five.
  ASSERT_EQ(fFont.Tags().Count(), 5);
  Glyph("plain");
  TGlyphContainer* red = Glyph("red");
  red->EditTagObject().SetTagIndex(1);
  Glyph("red2")->EditTagObject().SetTagIndex(1);
  Glyph("far")->EditTagObject().SetTagIndex(300);  // beyond the 256 places
  Pass();
  std::vector<std::string> shown;
  // Places that have a tag entry are shown even with no glyphs in them, so seven names are
  // expected: "No Tag", the five tags and "Custom".
  for (TAbstractCategory* c : Category("Tags").SubCategories())
    if (c->Visible()) shown.push_back(c->DisplayName());
  V expected{"No Tag"};
  for (int k = 0; k < 5; ++k) expected.push_back(fFont.Tags().Items(k).TagDescription());
  expected.push_back("Custom");
  EXPECT_EQ(shown, expected);
  // "No Tag" is the first child, so the place for tag index k is at position k + 1; position 2
  // holds index 1.
  auto* place1 = static_cast<TTagCategory*>(Category("Tags").SubCategories()[2]);
  EXPECT_EQ(place1->TagIndex(), 1);
  EXPECT_EQ(place1->Count(), 2);
  EXPECT_EQ(RowNames(*place1), (V{"red", "red2"}));
  EXPECT_EQ(place1->ImageIndex(), TCategoryImageIndex::ciiNone);
  EXPECT_EQ(Rows("Custom"), V{"far"});
  EXPECT_EQ(Rows("No Tag"), V{"plain"});
  // "red", "red2" and "far" are counted; "plain" has no tag and is left out although "No Tag"
  // lists it.
  EXPECT_EQ(Category("Tags").Count(), 3);
  // Position 10 is the place for index 9, beyond the five tags of the font, so it stays hidden and
  // answers a fallback name.
  auto* place9 = static_cast<TTagCategory*>(Category("Tags").SubCategories()[10]);
  EXPECT_FALSE(place9->Visible());
  EXPECT_EQ(place9->Name(), "Tags");  // no entry

  // Without glyphs of custom tags "Custom" hides.
  fFont.Items(fFont.Count() - 1)->EditTagObject().SetTagType(TTagType::ttNone);
  Pass();
  EXPECT_FALSE(Category("Custom").Visible());
  EXPECT_EQ(place1->Count(), 2);
  // A place without a manager walks the glyphs itself and agrees.
  TTagCategory alone(nullptr, nullptr, 1);
  alone.Recalculate(fFont);
  // The same two glyphs are found without a manager, so the result does not depend on counts
  // gathered for the whole tree.
  EXPECT_EQ(alone.Count(), 2);
}

TEST_F(GlyphCategories, OpenTypeClasses) {
  using T = TGlyphOpenTypeType;
  TGlyphContainer* autoMark = Glyph("acutecomb");
  autoMark->SetOTType(T::gotAuto);
  // The chosen type stays automatic while the computed one says mark; the two are separate
  // settings, and the glyph is listed under both.
  autoMark->SetOTTypeCalc(T::gotMark);
  Glyph("base")->SetOTType(T::gotBase);
  Glyph("lig")->SetOTType(T::gotLigature);
  Glyph("none")->SetOTType(T::gotUnassigned);
  Pass();
  std::vector<std::string> order;
  for (TAbstractCategory* c : Category("OT Class").SubCategories()) order.push_back(c->Name());
  // The order of the children is part of what is checked, so it is compared as a list and not as a
  // set.
  EXPECT_EQ(order, (V{"Automatic", "Unassigned", "Base", "Ligature", "Mark", "Component"}));
  EXPECT_EQ(Rows("Automatic"), V{"acutecomb"});
  EXPECT_EQ(Rows("Mark"), V{"acutecomb"});  // also under its computed class
  EXPECT_EQ(Rows("Base"), V{"base"});
  EXPECT_EQ(Rows("Unassigned"), V{"none"});
  // "acutecomb" is in two children but counts once in the parent, so the four glyphs give 4 and
  // not 5.
  EXPECT_EQ(Category("OT Class").Count(), 4);
  EXPECT_FALSE(Category("Component").Visible());
  EXPECT_TRUE(Category("Ligature").Visible());
  EXPECT_EQ(Category("Automatic").ImageIndex(), TCategoryImageIndex::cciTypeAuto);
  EXPECT_EQ(Category("Base").ImageIndex(), TCategoryImageIndex::cciTypeSimple);
  EXPECT_EQ(Category("Component").ImageIndex(), TCategoryImageIndex::cciTypeComponent);
}

// The section is hidden while no check finds a problem and appears with the first one. Inside it,
// only the children that found something are shown.
TEST_F(GlyphCategories, Troubleshooting) {
  Glyph("a", {0x61});
  Pass();
  EXPECT_FALSE(tree.Troubleshooting->Visible());
  EXPECT_EQ(tree.Troubleshooting->DisplayProgress(), "");  // no count
  // The code point is mapped like any other, so the glyph exists and is listed; it is the
  // character itself that is invalid.
  TGlyphContainer* odd = Glyph("odd", {0xFDD0});  // a noncharacter
  Pass();
  EXPECT_TRUE(tree.Troubleshooting->Visible());
  V shown;
  for (TAbstractCategory* c : tree.Troubleshooting->SubCategories())
    if (c->Visible()) shown.push_back(c->Name());
  EXPECT_EQ(shown, V{"Invalid Characters"});
  EXPECT_EQ(Rows("Invalid Characters"), V{"odd"});
  // An incomplete character and a validation issue show up in an outline
  // pass already.
  TGlyphContainer* empty = Glyph("b", {0x62}, true);
  odd->SetHasValidationIssues(true);
  // The argument false asks for an outline pass, which is enough here because both problem
  // categories carry the outline flag.
  manager.RecalculateCategories(fFont, false);
  EXPECT_EQ(Rows("Incomplete Characters"), V{"b"});
  EXPECT_EQ(Rows("Validation Issues"), V{"odd"});
  EXPECT_EQ(Category("Validation Issues").ImageIndex(), TCategoryImageIndex::ciiWarning);
  (void)empty;
}

// One picker is put through its filters in turn. Each filter is set back to neutral before the
// next is tried, so that each expected list shows the effect of a single filter.
TEST_F(GlyphCategories, AlmostAllGlyphs) {
  TGlyphContainer* a = Glyph("a");
  TGlyphContainer* aTagged = Glyph("a.tagged");
  aTagged->EditTagObject().SetTagIndex(0);
  TGlyphContainer* custom = Glyph("A.custom");
  // A custom tag has no index, so this glyph passes the "no index tag" filter below, although it
  // is tagged.
  custom->EditTagObject().SetTagType(TTagType::ttCustom);
  TGlyphContainer* acute = Glyph("acutecomb");
  TAnchorClass* top = fFont.FeatureSet().AnchorClasses().CreateClass("top");
  // The boolean is what the picker's anchor filter is later matched against: false for "a" and
  // true for "acutecomb", both in the class "top".
  fFont.FeatureSet().Anchors().ForceAnchor(a, top, false, 0, &Master());
  fFont.FeatureSet().Anchors().ForceAnchor(acute, top, true, 0, &Master());

  TAlmostAllGlyphCategory picker(nullptr, nullptr);  // standalone
  EXPECT_EQ(RowNames(picker), (V{"a", "a.tagged", "A.custom", "acutecomb"}));
  picker.SetTagIndex(-1);  // no index tag
  EXPECT_EQ(RowNames(picker), (V{"a", "A.custom", "acutecomb"}));
  picker.SetTagIndex(0);
  EXPECT_EQ(RowNames(picker), V{"a.tagged"});
  // The value -2 lifts the restriction on tags, in contrast to -1, which asks for glyphs without
  // an index tag.
  picker.SetTagIndex(-2);
  picker.SetFilter("A.");  // ignoring case
  // Both "a.tagged" and "A.custom" match "A.", while "a" and "acutecomb" drop out because they
  // have no dot after the letter.
  EXPECT_EQ(RowNames(picker), (V{"a.tagged", "A.custom"}));
  picker.SetFilter("");
  picker.SetAnchorClassInfo({top, true});
  EXPECT_EQ(RowNames(picker), V{"acutecomb"});
  picker.SetAnchorClassInfo({top, false});
  EXPECT_EQ(RowNames(picker), V{"a"});
  // An empty info switches the anchor filter off, so the hidden glyphs below are taken from the
  // full list of four.
  picker.SetAnchorClassInfo({});
  picker.HiddenGlyphs().Add(a);
  picker.HiddenGlyphs().Add(custom);
  EXPECT_EQ(RowNames(picker), (V{"a.tagged", "acutecomb"}));
  picker.Recalculate(fFont);
  // The count applies the same filters as the listing: four glyphs less the two hidden ones.
  EXPECT_EQ(picker.Count(), 2);
}

}  // namespace
}  // namespace vc
