/*
 * Builds one small feature set in code, lists it through a TOpenTypeFeatureArray, applies one
 * filter and compares what is left with the expected strings. Each case gets its own TFixture and
 * array, so no filter sees what another removed. Describe turns entries into text and names a
 * lookup by its place in the fixture's Lookups, so the expectations hold no pointers. The same run
 * checks that filtering leaves the set's script count alone and that LookupExists agrees with the
 * filtered list.
 */
#include "tables/otlf_featurearray.h"

#include <gtest/gtest.h>

#include <functional>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"

namespace vc {
namespace {

uint32_t Tag(const char* aTag) { return TagToULong(TTag(aTag)); }

// latn: default language {kern: L0 L1, liga: L2} and TRK {kern (the same
// feature)}; DFLT: default language {liga}. L0 is a GPOS lookup, L1 a GSUB
// single and L2 a GSUB alternate substitution.
struct TFixture {
  // Set refers into Font, so Font has to stay declared before it: members are initialized in the
  // order they are declared.
  TFontContainer Font;
  TOpenTypeFeatureSet& Set = Font.FeatureSet();
  // The place in this vector is the number after "L" in Describe, so the order of the pushes in
  // the constructor fixes what L0, L1 and L2 mean.
  std::vector<TAbstractFeatureSetLookup*> Lookups;

  TFixture() {
    Lookups.push_back(Set.AddLookup(Set.GetGPOSLookupType(0)));
    Lookups.push_back(Set.AddLookup(Set.GetGSUBLookupType(1)));
    Lookups.push_back(Set.AddLookup(Set.GetGSUBLookupType(3)));
    TOpenTypeFeature* kern = Set.AddFeature(Tag("kern"), false);
    kern->Lookups().Add(Lookups[0]);
    kern->Lookups().Add(Lookups[1]);
    TOpenTypeFeature* liga = Set.AddFeature(Tag("liga"), false);
    liga->Lookups().Add(Lookups[2]);
    TOpenTypeFeatureScript* latn = Set.AddScript(Tag("latn"));
    // TRK is added before latn's default language, and DFLT after latn, yet the expected lists
    // begin with DFLT and put the default language before TRK. The order of the entries is thus
    // not the order of these calls.
    TOpenTypeFeatureLanguage* trk = Set.AddLanguage(latn, Tag("TRK "));
    trk->Features().Add(kern);
    TOpenTypeFeatureLanguage* dflt = Set.AddLanguage(latn, 0);
    dflt->Features().Add(kern);
    dflt->Features().Add(liga);
    Set.AddLanguage(Set.AddScript(Tag("DFLT")), 0)->Features().Add(liga);
  }

  // Each entry as "script/language/feature/lookup index".
  std::vector<std::string> Describe(const TOpenTypeFeatureArray& aArray) const {
    std::vector<std::string> out;
    for (const auto& e : aArray.Entries()) {
      const auto chars = [](uint32_t t) {
        const auto c = OTTagChars(t);
        // Tag 0 stands for the default language. Other tags keep all four characters, which is why
        // the expectations read "latn/TRK /kern/L0" with a space before the slash.
        return t == 0 ? std::string("dflt") : std::string(c.begin(), c.end());
      };
      // A lookup that is not the fixture's gets the index 3, one past the end, and so a text "L3"
      // that no case expects.
      const int index = int(std::find(Lookups.begin(), Lookups.end(), e->Lookup()) - Lookups.begin());
      out.push_back(chars(e->Script()->Tag().Signature) + "/" + chars(e->Language()->Tag().Signature) + "/" +
                    chars(e->Feature()->Tag().Signature) + "/L" + std::to_string(index));
    }
    return out;
  }
};

TEST(OpenTypeFeatureArray, ListsEveryReferenceAndFiltersTheView) {
  struct TCase {
    const char* Name;
    // The fixture is passed along because the filters by kind ask its lookups for their kind when
    // the case runs.
    std::function<void(TOpenTypeFeatureArray&, TFixture&)> Filter;
    std::vector<std::string> Expected;
  };
  // Unfiltered there are six entries: one for DFLT, three for latn's default language (kern's two
  // lookups and liga's one) and two for TRK. Without duplicates the first entry of each lookup
  // stays: L2 under DFLT, L0 and L1 under latn's default language.
  const std::vector<TCase> cases = {
      {"all", [](auto&, auto&) {},
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L0", "latn/dflt/kern/L1", "latn/dflt/liga/L2", "latn/TRK /kern/L0",
        "latn/TRK /kern/L1"}},
      {"GSUB removed", [](auto& a, auto&) { a.RemoveGSUB(); }, {"latn/dflt/kern/L0", "latn/TRK /kern/L0"}},
      {"GPOS removed", [](auto& a, auto&) { a.RemoveGPOS(); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L1", "latn/dflt/liga/L2", "latn/TRK /kern/L1"}},
      {"kern only", [](auto& a, auto&) { a.RemoveAllFeaturesExcept(Tag("kern")); },
       {"latn/dflt/kern/L0", "latn/dflt/kern/L1", "latn/TRK /kern/L0", "latn/TRK /kern/L1"}},
      {"duplicates removed", [](auto& a, auto&) { a.RemoveDuplicateLookups(); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L0", "latn/dflt/kern/L1"}},
      {"GSUB single kind removed",
       [](auto& a, auto& f) { a.RemoveGSUBLookupType(f.Lookups[1]->GetLookupKind()); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L0", "latn/dflt/liga/L2", "latn/TRK /kern/L0"}},
      {"all GSUB but alternates removed, GPOS kept",
       [](auto& a, auto& f) { a.RemoveAllGSUBLookupsExcept(f.Lookups[2]->GetLookupKind()); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L0", "latn/dflt/liga/L2", "latn/TRK /kern/L0"}},
      {"all GPOS of another kind removed, GSUB kept",
       [](auto& a, auto& f) { a.RemoveAllGPOSLookupsExcept(TLookupKind(f.Lookups[0]->GetLookupKind() + 1)); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L1", "latn/dflt/liga/L2", "latn/TRK /kern/L1"}},
      {"GPOS kind removed", [](auto& a, auto& f) { a.RemoveGPOSLookupType(f.Lookups[0]->GetLookupKind()); },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L1", "latn/dflt/liga/L2", "latn/TRK /kern/L1"}},
      {"update lists again", [](auto& a, auto&) {
         // This takes L0 out of the view; Update has to bring it back, so the expected list equals
         // that of the case "all".
         a.RemoveGPOS();
         a.Update();
       },
       {"DFLT/dflt/liga/L2", "latn/dflt/kern/L0", "latn/dflt/kern/L1", "latn/dflt/liga/L2", "latn/TRK /kern/L0",
        "latn/TRK /kern/L1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFixture fixture;
    // Counted before the array exists, to show below that neither listing nor filtering changes
    // the scripts of the set itself.
    const int scripts = fixture.Set.Scripts().Count();
    TOpenTypeFeatureArray array(fixture.Set);
    c.Filter(array, fixture);
    EXPECT_EQ(fixture.Describe(array), c.Expected);
    EXPECT_EQ(fixture.Set.Scripts().Count(), scripts);
    // The expected answer comes from the case's own list: with GPOS removed no text ends in "L0",
    // so LookupExists must return false.
    EXPECT_EQ(array.LookupExists(fixture.Lookups[0]),
              std::any_of(c.Expected.begin(), c.Expected.end(), [](const std::string& s) { return s.ends_with("L0"); }));
  }
}

}  // namespace
}  // namespace vc
