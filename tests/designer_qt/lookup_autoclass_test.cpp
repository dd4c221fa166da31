// One pair lookup's class conversion on a font kerned by glyph pairs only:
// Autoclass turns every glyph pair into a class pair whose new "PairClass"
// classes the class manager lists, Break Classes turns them back, and the
// exported tables give every pair the value it had (fontTools and hb-shape
// read them).

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "designer/qt/kern_group_manager_frm.h"
#include "designer/qt/kerning_group_tree.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "support/layout_tables.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

// Imports a generated font, turns its pair lookup into class pairs and back, and compares the
// exported kerning after each step with tables written at the start. The steps share one document
// and one lookup and must run in this order, since breaking the classes works on what AutoClass
// made. The two lambdas read the live feature set anew on every call, so their results are kept in
// constants before the next step changes it.
TEST(LookupAutoClass, PairLookupToClassPairsAndBack) {
  TTempFolder folder("vc-autoclass");
  const std::string made = folder.Path() + "/flat.tmp.ttf", path = folder.Path() + "/flat.ttf";
  ASSERT_EQ(RunOracle("layout/oracle/flat_kern_fixture.py", {made}).Status, 0);
  std::filesystem::rename(made, path);
  TTrueTypeFontManager doc;
  TOpenTypeImporter importer(&doc.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(path);
  TFontContainer& font = doc.FontContainer();
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TAbstractFeatureSetLookup* kern = nullptr;
  // The loop does not stop at a match, so the last pair lookup is used if there are several.
  for (TAbstractFeatureSetLookup* l : set.Lookups())
    if (l->GetLookupKind() == lkGPOSPairAdjustment) kern = l;
  ASSERT_NE(kern, nullptr);
  // Pairs as (first is a real class, second is a real class), counted.
  const auto shapes = [&] {
    // A multiset keeps duplicates, so its size is the number of pairs and count() tells how many
    // have one shape.
    std::multiset<std::pair<bool, bool>> kinds;
    for (TAbstractFeatureSetLookupSub* s : kern->SubTables())
      if (auto* sub = dynamic_cast<TGPOSPairLookupSub*>(s))
        for (const TGPOSPair* p : sub->Items())
          kinds.insert({!p->ClassFirst()->IsSingleClass(), !p->ClassSecond()->IsSingleClass()});
    return kinds;
  };
  const auto pairClassNames = [&] {
    std::set<std::string> names;
    for (TGlyphClass* c : set.GlyphClasses())
      if (c->Name().rfind("PairClass", 0) == 0) names.insert(c->Name());
    return names;
  };
  ASSERT_EQ(shapes().count({true, true}), 0u);
  // With no such name beforehand, each one found later comes from the conversion.
  ASSERT_TRUE(pairClassNames().empty());
  const std::vector<std::string> args{path, "0", "pair"};
  // Must be written before AutoClass, which changes the same feature set. Both comparisons below
  // use these tables.
  const std::vector<std::string> before = WriteLayoutTables(font, folder.Path(), "before");

  kern->AutoClass();
  const auto converted = shapes();
  // Without this check an empty lookup would pass the next line as 0 equal to 0.
  ASSERT_FALSE(converted.empty());
  EXPECT_EQ(converted.count({true, true}), converted.size());
  const std::set<std::string> created = pairClassNames();
  EXPECT_GE(created.size(), 8u);  // four left and four right groups
  {
    // The block closes the manager before its classes are broken up again.
    TAppSettings settings;
    TClassManagerForm manager(nullptr, settings, &doc, &set);
    manager.show();
    QApplication::processEvents();
    std::set<std::string> listed;
    TKerningSetGroupTree& tree = manager.Tree();
    for (int r = 0; r < tree.RowCount(); ++r) {
      const std::string name = tree.GetNodeData(r)->GlyphClass()->Name();
      if (name.rfind("PairClass", 0) == 0) listed.insert(name);
    }
    // Equality works both ways: a created class missing from the tree fails, and so does a listed
    // one that was not created.
    EXPECT_EQ(listed, created);
    SavePicture(manager, "lookup_autoclass_manager.png");
  }
  std::vector<std::string> after = args;
  // The arguments are the font path, "0" and "pair", then the tables from before, then the new
  // ones.
  after.insert(after.end(), before.begin(), before.end());
  for (const std::string& t : WriteLayoutTables(font, folder.Path(), "classes")) after.push_back(t);
  ExpectSameKerning(after);

  kern->BreakReferencedClasses();
  const auto broken = shapes();
  // Every pair must be glyph to glyph again, so one with a class left on either side fails.
  EXPECT_EQ(broken.count({false, false}), broken.size());
  std::vector<std::string> back = args;
  back.insert(back.end(), before.begin(), before.end());
  // Compared with the first export and not with the class tables, so the whole round trip is
  // checked.
  for (const std::string& t : WriteLayoutTables(font, folder.Path(), "broken")) back.push_back(t);
  ExpectSameKerning(back);
}

}  // namespace
}  // namespace vc::testing
