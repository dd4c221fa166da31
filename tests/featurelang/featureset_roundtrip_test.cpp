// A feature set written as text and compiled back gives the same set: the
// whole-set code editor's OK without an edit must not lose anything. Real
// fonts are imported, written as a feature file and in the own language,
// and each text is compiled into a fresh set over the same font. Lookups
// (kind, flags, filtering class, rules per subtable, and their order),
// features by tag, script and language with their lookup lists, the
// declared classes with their members and the anchors are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/framework/otlf_compiler.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "support/message_capture.h"
#include "support/otlfd_fixture.h"
#include "support/requires.h"

namespace vc {
namespace {

// What one lookup is, without its name: the feature file names the lookups
// it writes as bare rules itself.
std::string LookupKey(const TAbstractFeatureSetLookup& aLookup) {
  std::string key = aLookup.LookupTypeDescription() + " flags " + std::to_string(aLookup.Flags() & 0xFF1F);
  if (aLookup.FilterClass()) key += " filter @" + aLookup.FilterClass()->Name();
  key += " items";
  for (const TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) key += " " + std::to_string(sub->ItemCount());
  return key;
}

struct TSummary {
  std::vector<std::string> LookupNames;
  std::vector<std::string> Lookups;   // LookupKey, in list order
  std::vector<std::string> Features;  // "script/language tag: lookup keys", sorted
  std::vector<std::string> Classes;   // "@name: members", sorted
  std::vector<std::string> Anchors;   // "glyph class side count", sorted
};

using TSkipLookup = std::function<bool(const TAbstractFeatureSetLookup&)>;

// aSkip leaves lookups out of the lookup rows and the features' lists;
// aSkipFeature leaves features out by tag text.
TSummary Summarize(TOpenTypeFeatureSet& aSet, const TSkipLookup& aSkip = {},
                   const std::function<bool(const std::string&)>& aSkipFeature = {}) {
  TSummary summary;
  for (const TAbstractFeatureSetLookup* lookup : aSet.Lookups()) {
    if (aSkip && aSkip(*lookup)) continue;
    summary.LookupNames.push_back(lookup->Name());
    summary.Lookups.push_back(LookupKey(*lookup));
  }
  auto language = [&](const std::string& aWhere, const TOpenTypeFeatureLanguage& aLanguage) {
    for (const TOpenTypeFeature* feature : aLanguage.Features()) {
      if (aSkipFeature && aSkipFeature(test::TagText(feature->Tag().Signature))) continue;
      // A lookup listed twice in one feature runs once: the second
      // mention is no part of the feature.
      std::string row = aWhere + " " + test::TagText(feature->Tag().Signature) + ":";
      std::vector<const TAbstractFeatureSetLookup*> seen;
      for (int32_t i = 0; i < feature->Lookups().Count(); ++i) {
        const TAbstractFeatureSetLookup* lookup = feature->Lookups()[i];
        if ((aSkip && aSkip(*lookup)) || std::find(seen.begin(), seen.end(), lookup) != seen.end()) continue;
        seen.push_back(lookup);
      }
      // A table applies a feature's lookups in the order of the lookup
      // list, whatever the order the feature lists them in.
      std::vector<std::string> keys;
      for (const TAbstractFeatureSetLookup* lookup : seen) keys.push_back("[" + LookupKey(*lookup) + "]");
      std::sort(keys.begin(), keys.end());
      for (const std::string& key : keys) row += " " + key;
      summary.Features.push_back(row);
    }
  };
  for (const TOpenTypeFeatureScript* script : aSet.Scripts()) {
    const std::string tag = test::TagText(script->Tag().Signature);
    if (script->DefaultLanguage()) language(tag + "/dflt", *script->DefaultLanguage());
    for (const TOpenTypeFeatureLanguage* l : script->Languages())
      language(tag + "/" + test::TagText(l->Tag().Signature), *l);
  }
  for (const TGlyphClass* glyphClass : aSet.GlyphClasses()) {
    if (glyphClass->IsSingleClass()) continue;
    std::string row = "@" + glyphClass->Name() + ":";
    for (int32_t g = 0; g < glyphClass->Glyphs().Count(); ++g) row += " " + glyphClass->Glyphs()[g]->Name();
    summary.Classes.push_back(row);
  }
  const TGlyphAnchors& anchors = aSet.Anchors();
  for (int c = 0; c < anchors.Count(); ++c) {
    const TAnchorContainer& container = anchors.Items(c);
    const TVarAnchorSetList& sets = container.VarAnchorSetList();
    for (int i = 0; i < sets.Count(); ++i) {
      const TVarAnchorSet& set = sets.Items(i);
      if (!set.UsedAnchorCount()) continue;
      summary.Anchors.push_back(container.Glyph()->Name() + " " + (set.AnchorClass() ? set.AnchorClass()->Name() : "-") +
                                " " + set.AnchorClassTypeName() + " " + std::to_string(set.UsedAnchorCount()));
    }
  }
  std::sort(summary.Features.begin(), summary.Features.end());
  std::sort(summary.Classes.begin(), summary.Classes.end());
  std::sort(summary.Anchors.begin(), summary.Anchors.end());
  return summary;
}

// The rows of aExpected missing from aActual and the other way round, for
// a readable failure.
std::string Difference(std::vector<std::string> aExpected, std::vector<std::string> aActual) {
  std::sort(aExpected.begin(), aExpected.end());
  std::sort(aActual.begin(), aActual.end());
  std::vector<std::string> lost, added;
  std::set_difference(aExpected.begin(), aExpected.end(), aActual.begin(), aActual.end(), std::back_inserter(lost));
  std::set_difference(aActual.begin(), aActual.end(), aExpected.begin(), aExpected.end(), std::back_inserter(added));
  std::string text;
  for (const std::string& row : lost) text += "lost: " + row + "\n";
  for (const std::string& row : added) text += "added: " + row + "\n";
  return text;
}

// One row a line, so that a failure shows the rows that differ.
std::string Joined(const std::vector<std::string>& aRows) {
  std::string text;
  for (const std::string& row : aRows) text += row + "\n";
  return text;
}

std::vector<std::string> Sorted(std::vector<std::string> aRows) {
  std::sort(aRows.begin(), aRows.end());
  return aRows;
}

// The keys of the lookups that features list, in the order of the lookup
// list, per table. With aCalledFirst, a lookup that a contextual rule calls
// moves before the first lookup calling it (a feature file defines a
// lookup before a rule names it).
std::vector<std::string> FeatureLookupOrder(TOpenTypeFeatureSet& aSet, const TSkipLookup& aSkip,
                                            const std::function<bool(const std::string&)>& aSkipFeature,
                                            bool aCalledFirst = false) {
  std::vector<const TAbstractFeatureSetLookup*> listed;
  for (const TOpenTypeFeature* feature : aSet.Features())
    if (!aSkipFeature(test::TagText(feature->Tag().Signature)))
      for (int32_t i = 0; i < feature->Lookups().Count(); ++i) listed.push_back(feature->Lookups()[i]);
  std::vector<TAbstractFeatureSetLookup*> order;
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups()) {
    if (aCalledFirst) {
      TFeatureSetLookupList used(&aSet, false);
      lookup->GetUsedLookups(&used, 5);
      for (TAbstractFeatureSetLookup* inner : used)
        if (inner && std::find(order.begin(), order.end(), inner) == order.end()) order.push_back(inner);
    }
    if (std::find(order.begin(), order.end(), lookup) == order.end()) order.push_back(lookup);
  }
  std::vector<std::string> gsub, gpos;
  for (const TAbstractFeatureSetLookup* lookup : order)
    if (!aSkip(*lookup) && std::find(listed.begin(), listed.end(), lookup) != listed.end())
      (lookup->IsGPOS() ? gpos : gsub).push_back(LookupKey(*lookup));
  gsub.insert(gsub.end(), gpos.begin(), gpos.end());
  return gsub;
}

struct TRoundTripCase {
  const char* Font;
  TOpenTypeCompilerType Language;
};

class FeatureSetRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

// The lookups only the Access All Alternates feature lists.
std::vector<const TAbstractFeatureSetLookup*> AaltOnlyLookups(TOpenTypeFeatureSet& aSet) {
  std::vector<const TAbstractFeatureSetLookup*> aalt, other;
  for (const TOpenTypeFeature* feature : aSet.Features())
    for (int32_t i = 0; i < feature->Lookups().Count(); ++i)
      (test::TagText(feature->Tag().Signature) == "aalt" ? aalt : other).push_back(feature->Lookups()[i]);
  std::erase_if(aalt, [&](const auto* l) { return std::find(other.begin(), other.end(), l) != other.end(); });
  return aalt;
}

// The anchor classes the report names as holding anchors no lookup uses.
std::vector<std::string> UnusedAnchorClasses(const TDecompileReport& aReport) {
  std::vector<std::string> names;
  const std::string head = std::string(kReportUnusedAnchors) + " (";
  for (const std::string& entry : aReport.SetEntries())
    if (entry.rfind(head, 0) == 0) names.push_back(entry.substr(head.size(), entry.size() - head.size() - 1));
  return names;
}

// aRows without the anchors of the classes the report names.
std::vector<std::string> WithoutReportedAnchors(std::vector<std::string> aRows, const TDecompileReport& aReport) {
  const std::vector<std::string> unused = UnusedAnchorClasses(aReport);
  std::erase_if(aRows, [&](const std::string& aRow) {
    for (const std::string& name : unused)
      if (aRow.find(" " + name + " ") != std::string::npos) return true;
    return false;
  });
  return aRows;
}

TEST_P(FeatureSetRoundTrip, WriteThenCompileGivesTheSameSet) {
  const TRoundTripCase c = GetParam();
  VC_REQUIRE_FILE(c.Font);
  test::TOpenedFont font(c.Font);
  TOpenTypeFeatureSet& original = font->FeatureSet();
  ASSERT_GT(original.Lookups().Count(), 10);

  TOpenTypeDecompiler decompiler;
  TDecompileReport report;
  const std::string text = decompiler.DecompileFeatureSet(c.Language, original, font->DisplayName(), "", &report);
  TOpenTypeCompiler compiler(&original);
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> compiled = compiler.CompileFeatureSet(c.Language, text);
  ASSERT_EQ(compiler.Status(), TCompileStatus::csSucceeded) << test::Reports(capture);
  ASSERT_TRUE(compiled);

  // What the report names as not carried is left out of the comparison:
  // lookups it names (with the parts they were written as), the lookups of
  // Access All Alternates when it names that, and features whose tag the
  // language cannot spell.
  const bool aaltReported = std::find(report.SetEntries().begin(), report.SetEntries().end(),
                                      std::string(kReportAalt)) != report.SetEntries().end();
  const auto reportedName = [&](const std::string& aName) {
    for (const auto& [name, entries] : report.Lookups())
      if (aName == name || aName.rfind(name + "_part", 0) == 0) return true;
    return false;
  };
  const auto skipIn = [&](TOpenTypeFeatureSet& aSet) -> TSkipLookup {
    auto aalt = std::make_shared<std::vector<const TAbstractFeatureSetLookup*>>();
    if (aaltReported) *aalt = AaltOnlyLookups(aSet);
    return [aalt, reportedName](const TAbstractFeatureSetLookup& aLookup) {
      return reportedName(aLookup.Name()) || std::find(aalt->begin(), aalt->end(), &aLookup) != aalt->end();
    };
  };
  const auto skipFeature = [&](const std::string& aTag) {
    if (aTag == "aalt" && aaltReported) return true;
    const std::string entry = std::string(kReportUnwritableFeature) + " (\"";
    for (const std::string& e : report.SetEntries()) {
      if (e.rfind(entry, 0) != 0) continue;
      std::string tag = e.substr(entry.size(), 4);
      while (!tag.empty() && tag.back() == ' ') tag.pop_back();
      if (tag == aTag) return true;
    }
    return false;
  };
  const TSummary before = Summarize(original, skipIn(original), skipFeature);
  const TSummary after = Summarize(*compiled, skipIn(*compiled), skipFeature);

  if (c.Language == TOpenTypeCompilerType::dcOTLFD) {
    // The own language carries everything but anchors no lookup uses.
    EXPECT_EQ(after.LookupNames, before.LookupNames);
    EXPECT_EQ(after.Lookups, before.Lookups) << Difference(before.Lookups, after.Lookups);
    EXPECT_EQ(after.Classes, before.Classes) << Difference(before.Classes, after.Classes);
    const std::vector<std::string> expected = WithoutReportedAnchors(before.Anchors, report);
    EXPECT_EQ(after.Anchors, expected) << Difference(expected, after.Anchors);
    for (const std::string& entry : report.SetEntries())
      EXPECT_EQ(entry.rfind(kReportUnusedAnchors, 0), 0U) << entry;
    EXPECT_TRUE(report.Lookups().empty()) << report.ToText();
  } else {
    // A feature file defines a lookup before a rule calls it, so only the
    // order of the lookups the features list is kept; the compiler adds
    // the classes of its mark groups and of GDEF.
    EXPECT_EQ(Sorted(after.Lookups), Sorted(before.Lookups)) << Difference(before.Lookups, after.Lookups);
    EXPECT_EQ(Joined(FeatureLookupOrder(*compiled, skipIn(*compiled), skipFeature)),
              Joined(FeatureLookupOrder(original, skipIn(original), skipFeature, true)));
    std::vector<std::string> lost;
    std::set_difference(before.Classes.begin(), before.Classes.end(), after.Classes.begin(), after.Classes.end(),
                        std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << Difference(before.Classes, after.Classes);
    // Every anchor comes back but those the report names; a mark group the
    // report names comes back as an anchor class of its own, so the
    // anchors are matched by glyph, side and components.
    const auto withoutClass = [](std::vector<std::string> aRows) {
      for (std::string& row : aRows) {
        const size_t first = row.find(' '), second = row.find(' ', first + 1);
        row.erase(first, second - first);
      }
      std::sort(aRows.begin(), aRows.end());
      return aRows;
    };
    const std::vector<std::string> expected = withoutClass(WithoutReportedAnchors(before.Anchors, report));
    const std::vector<std::string> returned = withoutClass(after.Anchors);
    std::vector<std::string> lostAnchors;
    std::set_difference(expected.begin(), expected.end(), returned.begin(), returned.end(),
                        std::back_inserter(lostAnchors));
    EXPECT_EQ(Joined(lostAnchors), "");
  }
  EXPECT_EQ(after.Features, before.Features) << Difference(before.Features, after.Features);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FeatureSetRoundTrip,
    ::testing::Values(TRoundTripCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", TOpenTypeCompilerType::dcFEA},
                      TRoundTripCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", TOpenTypeCompilerType::dcOTLFD},
                      TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", TOpenTypeCompilerType::dcFEA},
                      TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                     TOpenTypeCompilerType::dcOTLFD}),
    [](const ::testing::TestParamInfo<TRoundTripCase>& aInfo) {
      const std::string path = aInfo.param.Font;
      std::string name = path.substr(path.rfind('/') + 1);
      name = name.substr(0, name.find('.'));
      std::erase(name, '-');
      return name + (aInfo.param.Language == TOpenTypeCompilerType::dcFEA ? "_fea" : "_otlfd");
    });

}  // namespace
}  // namespace vc
