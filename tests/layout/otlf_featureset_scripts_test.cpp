/*
 * Checks how scripts, language systems, features and lookups of a feature set refer to each other,
 * and what adding, replacing, deleting, copying and loading do to those references. A script holds
 * a default language system apart from its named ones, each of these lists features, and each
 * feature lists lookups. Most checks compare whole pointer lists, so order and repeats count as
 * well as membership. The fixture supplies stand-alone lookup kinds without subtables, which keeps
 * the tests on references alone. Many steps build on the state left by the step before, so
 * reordering them changes the expected lists.
 */
#include "layout/otlf_featureset_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_lookup_classes.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

// OpenType tags have four characters, so shorter language tags are passed with a trailing blank,
// as in "DEU ".
constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

// A lookup of the tests: a kind and nothing else.
template <TLookupKind Kind>
class TKindLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupKind GetLookupKind() const override { return Kind; }
  TLookupSubClass GetSubTableClass() const override { return nullptr; }
  // A static function, so that its address can serve as the factory in the fixture's rows.
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TKindLookup>(aSet);
  }
};

class ScriptsTest : public ::testing::Test {
protected:
  // One kind is listed under GPOS and one under GSUB. The tests add lookups of these two kinds
  // only.
  ScriptsTest()
      : fRows({{lkGPOSPairAdjustment, TLookupType::ltGPOS, 0, false, &TKindLookup<lkGPOSPairAdjustment>::New},
               {lkGSUBLigature, TLookupType::ltGSUB, 0, false, &TKindLookup<lkGSUBLigature>::New}}) {}

  std::vector<std::string> FeatureNames() {
    std::vector<std::string> names;
    for (const TOpenTypeFeature* feature : fSet.Features()) names.push_back(feature->Name());
    return names;
  }
  // Copies the pointers into a vector so that a whole list can be compared in one check.
  static std::vector<TOpenTypeFeature*> Of(const TOpenTypeFeatureLanguage* aLanguage) {
    return aLanguage->Features().Items().ToVector();
  }

  // Declared ahead of fSet, so the rows exist before the set is made and are still there while it
  // is destroyed.
  TLookupClassOverride fRows;
  TOpenTypeFeatureSet fSet{nullptr};
};

TEST_F(ScriptsTest, ScriptsAndLanguageSystems) {
  TOpenTypeFeatureScript* latn = fSet.AddScript(T("latn"));
  fSet.AddScript(T("DFLT"));
  fSet.AddScript(T("arab"));
  std::vector<uint32_t> order;
  for (const TOpenTypeFeatureScript* s : fSet.Scripts()) order.push_back(s->Tag().Signature);
  // The scripts were added as latn, DFLT, arab but come back in tag order. Capitals sort before
  // small letters, which puts DFLT first.
  EXPECT_EQ(order, (std::vector<uint32_t>{T("DFLT"), T("arab"), T("latn")}));
  EXPECT_EQ(latn->DisplayName(), ScriptTagToName(T("latn")) + " (latn)");
  EXPECT_EQ(fSet.Scripts().FindByDisplayName(latn->DisplayName()), latn);

  EXPECT_FALSE(latn->ContainsLanguage(0));
  TOpenTypeFeatureLanguage* def = latn->ForceLanguage(0);
  // The second call returns the existing language system instead of making another.
  EXPECT_EQ(latn->ForceLanguage(0), def);
  EXPECT_TRUE(latn->ContainsLanguage(0));
  // The default language system is not counted among the named ones, although its parent is the
  // same list.
  EXPECT_EQ(latn->Languages().Count(), 0);
  EXPECT_EQ(def->DisplayName(), "Default");
  EXPECT_EQ(def->Parent(), &latn->Languages());
  TOpenTypeFeatureLanguage* deu = latn->ForceLanguage(T("DEU "));
  EXPECT_EQ(latn->ForceLanguage(T("DEU ")), deu);
  // The display name drops the trailing blank of the tag.
  EXPECT_EQ(deu->DisplayName(), LanguageTagToDisplayName(T("DEU ")) + " (DEU)");
  latn->AddLanguage(T("AZE "));
  latn->Languages().SortByName();
  // AZE comes ahead of DEU by name here and by tag below, although it was added later.
  EXPECT_EQ(latn->Languages().Get(0)->Tag().Signature, T("AZE "));
  fSet.Scripts().SortScriptLanguagesByTag();
  EXPECT_EQ(latn->Languages().Get(0)->Tag().Signature, T("AZE "));

  // A script with only an empty default language system is not empty.
  TOpenTypeFeatureScript* arab = fSet.Scripts().FindByTag(T("arab"));
  arab->ForceLanguage(0);
  // DFLT has no language system at all and goes, which leaves arab and latn.
  fSet.Scripts().DeleteEmptyScripts();
  EXPECT_EQ(fSet.Scripts().Count(), 2);
  EXPECT_EQ(fSet.Scripts().FindByTag(T("DFLT")), nullptr);
  // This works one level down and takes the language systems without features, the default one
  // included. Scripts are not its concern, so arab stays behind without any.
  fSet.Scripts().DeleteEmptyLanguages();
  EXPECT_EQ(arab->DefaultLanguage(), nullptr);
  EXPECT_EQ(latn->Languages().Count(), 0);
}

TEST_F(ScriptsTest, FeatureNames) {
  TOpenTypeFeature* liga = fSet.AddFeature(T("liga"), false);
  EXPECT_EQ(liga->DisplayName(), FeatureTagToDisplayName(T("liga")) + " (liga)");
  // The feature has neither a name nor a reference. DisplayName falls back to the name of the tag,
  // while DisplayNameEx leaves it blank and appends the remark.
  EXPECT_EQ(liga->DisplayNameEx(), " (liga) <- not used!");
  liga->SetName("Ligs");
  // A single reference is enough to make the remark disappear.
  liga->Reference();
  EXPECT_EQ(liga->DisplayName(), "Ligs (liga)");
  EXPECT_EQ(liga->DisplayNameEx(), "Ligs (liga)");

  fSet.Features().Clear();
  fSet.AddFeature(T("kern"), false);
  fSet.AddFeature(T("kern"), false)->SetName("mine");
  fSet.AddFeature(T("liga"), false);
  // With false only unnamed features get a name, so "mine" survives. With true, below, it is
  // replaced by "Kerning2".
  fSet.Features().CreatePrettyNames(false);
  EXPECT_EQ(FeatureNames(), (std::vector<std::string>{"Kerning1", "mine", "StandardLigatures"}));
  fSet.Features().CreatePrettyNames(true);
  EXPECT_EQ(FeatureNames(), (std::vector<std::string>{"Kerning1", "Kerning2", "StandardLigatures"}));
  EXPECT_FALSE(fSet.Features().HasUniqueName(fSet.AddFeature(T("kern"), true)));
  // Names are compared without regard to case and outer blanks, so this one still counts as taken.
  fSet.Features().Get(0)->SetName(" kerning1 ");
  EXPECT_FALSE(fSet.Features().HasUniqueName(fSet.Features().Get(0)));

  TOpenTypeFeature* ss1 = fSet.AddFeature(T("ss01"), false);
  TOpenTypeFeature* ss2 = fSet.AddFeature(T("ss01"), false);
  ss1->SetName("x");
  // Differs from "x" only in case, which makes it a clash.
  ss2->SetName("X");
  fSet.Features().ForceUniqueName(ss2);
  // The new name is built from the tag with a suffix added; nothing of "X" is kept.
  EXPECT_EQ(ss2->Name(), "StylisticSet1_1");
  fSet.Features().SortByTag();
  EXPECT_EQ(fSet.Features().Get(0)->Tag().Signature, T("kern"));
  EXPECT_EQ(fSet.Features().Items().back()->Tag().Signature, T("ss01"));
}

TEST_F(ScriptsTest, FeatureMatchesAndCopies) {
  auto* a = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* b = fSet.AddLookup(lkGSUBLigature);
  TOpenTypeFeature* f1 = fSet.AddFeature(T("kern"), false);
  TOpenTypeFeature* f2 = fSet.AddFeature(T("kern"), false);
  f1->Lookups().Add(a);
  f1->Lookups().Add(b);
  f2->Lookups().Add(b);
  f2->Lookups().Add(a);
  // The two lists hold the same lookups in opposite order, so order does not matter for a match.
  EXPECT_TRUE(f1->Matches(*f2));
  f2->Lookups().Add(a);
  // The lookup added twice breaks the match, so the number of references does matter.
  EXPECT_FALSE(f1->Matches(*f2));
  EXPECT_TRUE(f1->Lookups().ContainsLookupType(TLookupType::ltGSUB));

  // A whole set copy resolves every reference into the copy.
  f1->FeatureParams().WriteBuffer("\x01\x02", 2);
  TOpenTypeFeatureScript* latn = fSet.AddScript(T("latn"));
  latn->ForceLanguage(0)->Features().Add(f1);
  latn->ForceLanguage(T("TRK "))->Features().Add(f2);
  TOpenTypeFeatureSet copy(nullptr);
  copy.AssignVL14(fSet);
  ASSERT_EQ(copy.Scripts().Count(), 1);
  TOpenTypeFeatureScript* copied = copy.Scripts().Get(0);
  // The expected pointers come from the copy itself. A reference still pointing into fSet would
  // fail here, even though the feature looks the same.
  EXPECT_EQ(Of(copied->DefaultLanguage()), std::vector<TOpenTypeFeature*>{copy.Features().Get(0)});
  EXPECT_EQ(Of(copied->Languages().Get(0)), std::vector<TOpenTypeFeature*>{copy.Features().Get(1)});
  EXPECT_EQ(copy.Features().Get(0)->Lookups().Items(),
            (std::vector<TAbstractFeatureSetLookup*>{copy.Lookups().Get(0), copy.Lookups().Get(1)}));
  EXPECT_EQ(copy.Features().Get(0)->FeatureParams().Size(), 2);
  // Both copied features hold the ligature lookup once, which makes 2.
  EXPECT_EQ(copy.Lookups().Get(1)->RefCount(), 2);  // counted when the copy's bracket closed
}

TEST_F(ScriptsTest, DeletingAndReplacing) {
  TOpenTypeFeatureScript* latn = fSet.AddScript(T("latn"));
  TOpenTypeFeature* kern = fSet.AddFeature(T("kern"), false);
  TOpenTypeFeature* other = fSet.AddFeature(T("kern"), false);
  TOpenTypeFeatureLanguage* def = latn->ForceLanguage(0);
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(T("TRK "));
  def->Features().Add(kern);
  // The repeated reference is deliberate, as the calls below differ in how many references they
  // touch.
  def->Features().Add(kern);
  trk->Features().Add(kern);

  fSet.ReplaceFeature(kern, other);
  // Only the first reference in the list is replaced, so the second one to kern remains.
  EXPECT_EQ(Of(def), (std::vector<TOpenTypeFeature*>{other, kern}));
  fSet.ReplaceFeature(other, kern);
  // kern is already in the list, so the reference to the other feature is dropped instead of
  // leaving kern there twice.
  EXPECT_EQ(Of(def), (std::vector<TOpenTypeFeature*>{kern}));
  def->Features().Add(kern);
  fSet.RemoveFeature(kern);  // the first reference of each language system
  EXPECT_EQ(Of(def), std::vector<TOpenTypeFeature*>{kern});
  EXPECT_TRUE(Of(trk).empty());
  def->Features().Add(kern);
  trk->Features().Add(kern);
  // Unlike RemoveFeature, this takes out repeated references too and drops the feature from the
  // set. The pointer kern must not be used after this.
  fSet.DeleteFeature(kern);
  EXPECT_TRUE(Of(def).empty());
  EXPECT_TRUE(Of(trk).empty());
  EXPECT_EQ(fSet.Features().Items(), std::vector<TOpenTypeFeature*>{other});

  fSet.AddFeatureToAll(other);
  EXPECT_EQ(Of(trk), std::vector<TOpenTypeFeature*>{other});
  EXPECT_EQ(fSet.FindFeature(T("latn"), T("TRK "), T("kern")), other);
  EXPECT_EQ(fSet.FindFeature(T("latn"), T("NLD "), T("kern")), nullptr);
  EXPECT_TRUE(latn->ContainsLanguage(T("NLD ")));  // made on the way
  // An unknown script is not made on the way, unlike the language above. The script count of 0 at
  // the end confirms it.
  EXPECT_EQ(fSet.FindFeature(T("cyrl"), 0, T("kern")), nullptr);

  fSet.DeleteLanguage(def);
  EXPECT_EQ(latn->DefaultLanguage(), nullptr);
  fSet.DeleteLanguage(trk);
  // The one left is NLD, which the failed search created.
  EXPECT_EQ(latn->Languages().Count(), 1);
  fSet.DeleteScript(latn);
  EXPECT_EQ(fSet.Scripts().Count(), 0);
}

TEST_F(ScriptsTest, AddingLookupsToFeatures) {
  auto* l1 = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* l2 = fSet.AddLookup(lkGPOSPairAdjustment);
  // An empty set gets the script, a default language system and a feature.
  fSet.AddLookupToFeature(T("latn"), T("kern"), l1, false);
  TOpenTypeFeatureScript* latn = fSet.Scripts().FindByTag(T("latn"));
  ASSERT_NE(latn, nullptr);
  TOpenTypeFeature* kern = fSet.Features().Get(0);
  EXPECT_EQ(kern->Name(), "Kerning1");
  EXPECT_EQ(Of(latn->DefaultLanguage()), std::vector<TOpenTypeFeature*>{kern});
  // Adding the same lookup again changes nothing.
  fSet.AddLookupToFeature(T("latn"), T("kern"), l1, false);
  EXPECT_EQ(kern->Lookups().Count(), 1);
  fSet.AddLookupToFeature(T("latn"), T("kern"), l2, false);
  EXPECT_EQ(kern->Lookups().Count(), 2);
  // With true the lookups already in the feature are cleared first, so l1 goes and l2 stands
  // alone.
  fSet.AddLookupToFeature(T("latn"), T("kern"), l2, true);
  EXPECT_EQ(kern->Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{l2});

  // With DFLT present, latn serves it: DFLT's language systems share latn's
  // feature, or add to their own.
  TOpenTypeFeatureScript* dflt = fSet.AddScript(T("DFLT"));
  // This language system gets its own kern feature and the one for NLD stays bare, so both ways of
  // serving DFLT are exercised. The script's default language system is left for the call to
  // create.
  TOpenTypeFeatureLanguage* own = dflt->ForceLanguage(T("TRK "));
  TOpenTypeFeature* ownKern = fSet.AddFeature(T("kern"), false);
  own->Features().Add(ownKern);
  TOpenTypeFeatureLanguage* bare = dflt->ForceLanguage(T("NLD "));
  fSet.AddLookupToFeature(T("latn"), T("kern"), l1, false);
  EXPECT_EQ(Of(dflt->DefaultLanguage()), std::vector<TOpenTypeFeature*>{kern});
  EXPECT_EQ(Of(bare), std::vector<TOpenTypeFeature*>{kern});
  // The lookup went into the feature already there, and kern was not added beside it.
  EXPECT_EQ(ownKern->Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{l1});
  // l1 was cleared above and now comes back at the end, after l2.
  EXPECT_EQ(kern->Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{l2, l1}));

  // By direction: one shared new feature per call for the language systems
  // without the tag.
  fSet.AddScript(T("arab"));
  auto* l3 = fSet.AddLookup(lkGSUBLigature);
  // Direction 1 reaches arab and leaves latn alone; direction 0 further down reaches latn and
  // DFLT.
  fSet.AddLookupToFeature(T("liga"), l3, 1);
  TOpenTypeFeatureScript* arab = fSet.Scripts().FindByTag(T("arab"));
  ASSERT_NE(arab->DefaultLanguage(), nullptr);
  TOpenTypeFeature* arabLiga = arab->DefaultLanguage()->Features().FindByTag(T("liga"));
  ASSERT_NE(arabLiga, nullptr);
  EXPECT_EQ(latn->DefaultLanguage()->Features().FindByTag(T("liga")), nullptr);
  fSet.AddLookupToFeature(T("liga"), l3, 0);
  TOpenTypeFeature* latnLiga = latn->DefaultLanguage()->Features().FindByTag(T("liga"));
  ASSERT_NE(latnLiga, nullptr);
  // Each call made its own feature, so later changes to one script's ligatures leave the other's
  // alone.
  EXPECT_NE(latnLiga, arabLiga);
  EXPECT_EQ(dflt->DefaultLanguage()->Features().FindByTag(T("liga")), latnLiga);
  EXPECT_EQ(bare->Features().FindByTag(T("liga")), latnLiga);
  const int32_t features = fSet.Features().Count();
  // Without a direction the call covers both. The language systems have a liga feature by now and
  // it already holds l3, so neither a feature nor a reference is added.
  fSet.AddLookupToFeature(T("liga"), l3);
  EXPECT_EQ(fSet.Features().Count(), features);
  EXPECT_EQ(latnLiga->Lookups().Count(), 1);
}

TEST_F(ScriptsTest, ReplacingAndDeletingLookups) {
  auto* a = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* b = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* c = fSet.AddLookup(lkGSUBLigature);
  a->SetName("A");
  b->SetName("B");
  c->SetName("C");
  TOpenTypeFeature* f1 = fSet.AddFeature(T("kern"), false);
  TOpenTypeFeature* f2 = fSet.AddFeature(T("dist"), false);
  // f1 holds both a and b while f2 lacks b, which gives the two outcomes of the replacement below.
  for (auto* l : {a, c, b}) f1->Lookups().Add(l);
  for (auto* l : {c, a}) f2->Lookups().Add(l);
  fSet.ReplaceLookup(a, b, false, false);
  // b was already in the list, so a is simply dropped. In f2 b takes the place of a.
  EXPECT_EQ(f1->Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{c, b}));
  EXPECT_EQ(f2->Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{c, b}));
  // With false as the last argument the order of the set's own list stays as it was.
  EXPECT_EQ(fSet.Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{a, b, c}));
  fSet.ReplaceLookup(c, a, false, true);
  // With true the two lookups also change places in the set, so a, b, c becomes c, b, a.
  EXPECT_EQ(fSet.Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{c, b, a}));
  EXPECT_EQ(f1->Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{a, b}));
  TOpenTypeFeatureSet other(nullptr);
  auto* foreign = other.AddLookup(lkGSUBLigature);
  // The lookup belongs to another set and has no position in this one to change with.
  EXPECT_THROW(fSet.ReplaceLookup(a, foreign, false, true), EListError);
  // The list must still own its lookups after the exception, or they would not be freed with it.
  EXPECT_TRUE(fSet.Lookups().OwnsObjects());

  // Deleting takes the lookup out of every feature; counts follow.
  TOpenTypeFeatureScript* latn = fSet.AddScript(T("latn"));
  latn->ForceLanguage(0)->Features().Add(f1);
  latn->ForceLanguage(0)->Features().Add(f2);
  fSet.UpdateReferenceCounters();
  // One reference from each of the two features. f1 itself is listed by one language system.
  EXPECT_EQ(b->RefCount(), 2);
  EXPECT_EQ(f1->RefCount(), 1);
  fSet.DeleteLookup("C");
  EXPECT_EQ(fSet.Lookups().IndexOf(c), -1);
  // An unknown name is ignored; the final count of 1 shows that only c and b were deleted.
  fSet.DeleteLookup("none");
  fSet.DeleteLookup(b);
  EXPECT_EQ(f1->Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{a});
  EXPECT_EQ(f2->Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{a});
  // Correct without another call to UpdateReferenceCounters, because deleting keeps the counts up
  // to date.
  EXPECT_EQ(a->RefCount(), 2);
  EXPECT_EQ(fSet.Lookups().Count(), 1);
}

TEST_F(ScriptsTest, FeatureReferenceStreams) {
  fSet.AddFeature(T("kern"), false);
  fSet.AddFeature(T("liga"), false);
  TOpenTypeFeatureReferenceList list(&fSet);
  // The explicit length is needed because the data contains zero bytes. It gives a count of two,
  // then the indexes 1 and 0.
  TBytesStream good(std::string("\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12));
  list.LoadFromProjectStream(good, 14);
  EXPECT_EQ(list.Items(), (std::vector<TOpenTypeFeature*>{fSet.Features().Get(1), fSet.Features().Get(0)}));
  TBytesStream bad(std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00", 12));
  try {
    list.LoadFromProjectStream(bad, 14);
    ADD_FAILURE();
  } catch (const EFeatureSetException& e) {
    EXPECT_NE(std::string(e.what()).find("Kerning feature index out of bounds (2)"), std::string::npos);
  }
  // Loading appends to the two references already there. The first index of the bad data was valid
  // and was added before the second one failed, which makes 3.
  EXPECT_EQ(list.Count(), 3);
  // Claims a huge number of entries but holds none, so loading must end in a read error.
  TBytesStream huge(std::string("\xff\xff\xff\x7f", 4));
  EXPECT_THROW(list.LoadFromProjectStream(huge, 14), EReadException);
}

}  // namespace
}  // namespace vc
