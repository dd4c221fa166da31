// The conflict tests of the active-lookup record: may a simple
// substitution or a mark class join the current subtable.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/fea/fea_active_lookup.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

class FEAActiveLookup : public ::testing::Test {
protected:
  // A listed class of the blank-separated glyph names.
  TGlyphClass* Class(const std::string& aNames) {
    TGlyphClass* glyphClass = Set().GlyphClasses().ForceByName("c" + std::to_string(fClasses++));
    std::istringstream names(aNames);
    for (std::string name; names >> name;) {
      TGlyphContainer* glyph = nullptr;
      EXPECT_TRUE(fFont->GlyphByName(name, glyph)) << name;
      glyphClass->Glyphs().Add(glyph);
    }
    return glyphClass;
  }
  // "a b>x": input classes of one glyph each, then the outputs.
  std::unique_ptr<TGSUBSimpleItem> Rule(const std::string& aText) {
    auto rule = std::make_unique<TGSUBSimpleItem>(&Set());
    const size_t arrow = aText.find('>');
    std::istringstream input(aText.substr(0, arrow));
    for (std::string name; input >> name;) rule->Input().Add(Class(name));
    std::istringstream output(aText.substr(arrow + 1));
    for (std::string name; output >> name;) rule->Output().Add(Class(name));
    return rule;
  }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }

  test::TOpenedFont fFont;
  int fClasses = 0;
};

TEST_F(FEAActiveLookup, SimpleInputConflicts) {
  TActiveLookupData data(false);
  EXPECT_EQ(data.HasSimpleInputConflict(*Rule("a b>x")), TEntryFitValue::fvAllow);  // no simple subtable
  data.fLookup = Set().AddLookup(lkGSUBLigature);
  data.fLookupSub = data.fLookup->SubTables().Count() ? data.fLookup->SubTables()[0] : data.fLookup->AddSubTable();
  auto* sub = data.LookupSimple();
  ASSERT_NE(sub, nullptr);
  sub->Items().Add(Rule("a b>x").release());
  const struct {
    const char* Entry;
    TEntryFitValue Fit;
  } cases[] = {
      {"a b>x", TEntryFitValue::fvDuplicate},
      {"a b>y", TEntryFitValue::fvRefuse},
      {"a c>x", TEntryFitValue::fvRefuse},  // first position held, second not
      {"c>x", TEntryFitValue::fvAllow},     // the longer rule is skipped
      {"b a>x", TEntryFitValue::fvAllow},
  };
  for (const auto& c : cases) EXPECT_EQ(data.HasSimpleInputConflict(*Rule(c.Entry)), c.Fit) << c.Entry;
  // A rule added after the first test is seen too.
  sub->Items().Add(Rule("c>y").release());
  EXPECT_EQ(data.HasSimpleInputConflict(*Rule("c>y")), TEntryFitValue::fvDuplicate);
  // A rule whose first class holds more glyphs holds the entry's.
  auto wide = std::make_unique<TGSUBSimpleItem>(&Set());
  wide->Input().Add(Class("d e"));
  wide->Output().Add(Class("x"));
  sub->Items().Add(wide.release());
  EXPECT_EQ(data.HasSimpleInputConflict(*Rule("e>y")), TEntryFitValue::fvRefuse);
  data.DeleteLastSub();
  EXPECT_EQ(data.fLookupSub, nullptr);
  EXPECT_EQ(data.HasSimpleInputConflict(*Rule("a b>x")), TEntryFitValue::fvAllow);
}

TEST_F(FEAActiveLookup, MarkClassConflicts) {
  TActiveLookupData data(false);
  data.fLookup = Set().AddLookup(lkGPOSMarkToBase);
  data.fLookupSub = data.fLookup->AddSubTable();
  auto* sub = data.LookupMarkTo();
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(data.LookupMarkToBase(), nullptr);
  EXPECT_EQ(data.LookupMarkToMark(), nullptr);
  EXPECT_EQ(data.LookupSimple(), nullptr);
  sub->Marks().Add(Class("acutemark gravemark"));
  const struct {
    const char* Mark;
    TEntryFitValue Fit;
  } cases[] = {
      {"acutemark gravemark", TEntryFitValue::fvDuplicate},
      {"gravemark acutemark", TEntryFitValue::fvRefuse},
      {"acutemark", TEntryFitValue::fvRefuse},
      {"a", TEntryFitValue::fvAllow},
  };
  for (const auto& c : cases) EXPECT_EQ(data.HasMarkToConflict(*Class(c.Mark)), c.Fit) << c.Mark;
}

}  // namespace
}  // namespace vc
