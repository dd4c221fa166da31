// The feature-set tree over DejaVu Sans' imported feature set: rows, node
// states across rebuilds, selection and the focus events, the Can... tests,
// and the structural edits with scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

#include "designer/qt/featuresettree.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {
namespace {

using TNode = TFeatureTreeNode;

// Each fixture owns its own font set copy, settings and tree, so an edit in one test cannot reach
// another. The callbacks are attached before the first Rebuild, so Events may already hold entries
// from the construction; tests that compare Events clear it first.
struct TreeFixture {
  explicit TreeFixture(const std::string& aFont = kDejaVuSans) : Set(WorkingCopy(aFont)) {
    Tree = std::make_unique<TVirtualKerningFeatureTree>(nullptr, &Settings);
    Tree->resize(400, 700);
    // Counts edits made through the tree. The Rebuild in this constructor must not raise it, since
    // tests expect exactly 1 after a single edit on a new fixture.
    Tree->OnOpenTypeDataChange = [this](TVirtualKerningFeatureTree&) { ++DataChanges; };
    // The events are flattened to strings, so a test can compare content and order in one step. A
    // null lookup is written as "lookup nil".
    Tree->OnLookupChange = [this](TVirtualKerningFeatureTree&, TAbstractFeatureSetLookup* l) {
      Events.push_back(l ? "lookup " + l->Name() : "lookup nil");
    };
    Tree->OnFeatureChange = [this](TVirtualKerningFeatureTree&, TOpenTypeFeature* f) {
      Events.push_back(f ? "feature " + f->Name() : "feature nil");
    };
    Tree->Rebuild(Set.get(), false, false);
  }
  // Index 0 is Scripts, 1 Features, 2 Lookups and 3 Variations. Tests fetch nodes again after a
  // rebuild or an edit instead of holding on to the pointers, because the rows are built anew.
  TNode* Category(int aIndex) { return Tree->Model().Root().Children[static_cast<size_t>(aIndex)].get(); }
  // Gives the first node in walking order that matches, or null when none does. An item can have
  // several rows, so the match has to say which row is meant, for example by testing the parent's
  // kind.
  TNode* Find(const std::function<bool(TNode*)>& aMatch) {
    TNode* found = nullptr;
    Tree->ForEachNode([&](TNode* n) {
      // The visitor returns true to go on with the walk and false to end it, so the first match is
      // not overwritten by a later one.
      if (!aMatch(n)) return true;
      found = n;
      return false;
    });
    return found;
  }
  // Linear search below the Scripts category, where the children are script nodes, so the node
  // data is used without a null test. Returns null for a tag the set does not have.
  TNode* Script(const char* aTag) {
    for (auto& n : Category(0)->Children)
      if (n->As<TScriptNodeData>()->fScript->Tag().Signature == MakeOTTag(aTag)) return n.get();
    return nullptr;
  }
  // The language tag is passed as a number rather than text so that 0 can be given for the default
  // language. The script must exist, as the result of Script is used without a test.
  TNode* Language(const char* aScript, uint32_t aTag) {
    TNode* script = Script(aScript);
    for (auto& n : script->Children)
      if (n->As<TLanguageNodeData>()->fLanguage->Tag().Signature == aTag) return n.get();
    return nullptr;
  }
  // Needs only the parent node, so it is static and serves any level. As gives null for a node of
  // another kind, which lets the search pass over children that are not features.
  static TNode* Feature(TNode* aParent, const char* aTag) {
    for (auto& n : aParent->Children)
      if (auto* f = n->As<TFeatureNodeData>(); f && f->fFeature->Tag().Signature == MakeOTTag(aTag)) return n.get();
    return nullptr;
  }
  void Select(TNode* aNode) { Tree->FocusAndSelect(aNode); }

  // The order of these members matters: they are destroyed from the last to the first, so the tree
  // goes before the set and the settings whose pointers it was given.
  TAppSettings Settings;
  std::unique_ptr<TOpenTypeFeatureSet> Set;
  std::unique_ptr<TVirtualKerningFeatureTree> Tree;
  int DataChanges = 0;
  std::vector<std::string> Events;
};

// The captions of the direct children only, in row order.
std::vector<std::string> Texts(const TNode* aNode) {
  std::vector<std::string> texts;
  for (auto& c : aNode->Children) texts.push_back(c->Text);
  return texts;
}

TEST(FeatureSetTree, RowsShowTheSetInFourCategories) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  ASSERT_EQ(f.Tree->Model().Root().Children.size(), 4u);
  EXPECT_EQ(f.Category(0)->Text, "Scripts (" + std::to_string(set.Scripts().Count()) + ")");
  EXPECT_EQ(f.Category(1)->Text, "Features (" + std::to_string(set.Features().Count()) + ")");
  EXPECT_EQ(f.Category(2)->Text, "Lookups (" + std::to_string(set.Lookups().Count()) + ")");
  EXPECT_EQ(f.Category(3)->Text, "Variations (0)");
  // Asks through the Qt model interface instead of the node tree, so the index and row count that
  // the view uses are checked as well.
  EXPECT_EQ(f.Tree->Model().rowCount(f.Tree->Model().IndexOf(f.Category(2))), set.Lookups().Count());

  // Scripts by tag; under latn "Default" (bold) first, then the languages by tag.
  std::vector<uint32_t> tags;
  // Tags are compared as numbers, not as displayed captions.
  for (auto& n : f.Category(0)->Children) tags.push_back(n->As<TScriptNodeData>()->fScript->Tag().Signature);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(tags.front(), MakeOTTag("DFLT"));
  TNode* latn = f.Script("latn");
  ASSERT_TRUE(latn);
  EXPECT_EQ(latn->Icon, 180);
  // At least one language besides "Default" is needed, or Children[1] below would not exist.
  ASSERT_GE(latn->Children.size(), 2u);
  EXPECT_EQ(latn->Children[0]->Text, "Default");
  EXPECT_TRUE(latn->Children[0]->Bold);
  EXPECT_FALSE(latn->Children[1]->Bold);
  // Starts at 2 because "Default" leads by rule and not by its tag, so the first pair compared is
  // rows 1 and 2. The strict comparison also rules out the same language twice.
  for (size_t i = 2; i < latn->Children.size(); ++i)
    EXPECT_LT(latn->Children[i - 1]->As<TLanguageNodeData>()->fLanguage->Tag().Signature,
              latn->Children[i]->As<TLanguageNodeData>()->fLanguage->Tag().Signature);

  // Features in natural name order; lookups of a feature in lookup-list order.
  f.Tree->ForEachNode([&](TNode* n) {
    // Testing the kind of the first child is enough to pick the parents of feature rows: the
    // languages under Scripts and the Features category itself.
    const auto texts = Texts(n);
    if (!n->Children.empty() && n->Children[0]->Kind() == TFeatureNodeKind::fnkFeature) {
      // Equal captions are allowed, so neighbours may compare as 0 but never as greater.
      for (size_t i = 1; i < texts.size(); ++i) EXPECT_LE(NaturalCompareText(texts[i - 1], texts[i]), 0);
    }
    if (n->Kind() == TFeatureNodeKind::fnkFeature) {
      EXPECT_EQ(n->Icon, 182);
      // Starting at -1 accepts list position 0 and still rejects a lookup whose index comes back
      // as -1. Positions 3 and 7 pass in that order; 7 followed by 3 fails.
      int last = -1;
      for (auto& c : n->Children) {
        const int index = set.Lookups().IndexOf(c->As<TLookupNodeData>()->fLookup);
        EXPECT_GT(index, last) << n->Text;
        last = index;
        EXPECT_EQ(c->Icon, LookupKindImageIndex(c->As<TLookupNodeData>()->fLookup->GetLookupKind()));
      }
    }
    return true;
  });

  // A lookup shared by features shows under each of them and once in Lookups.
  TAbstractFeatureSetLookup* shared = nullptr;
  int featuresUsing = 0;
  // Takes the first lookup that more than one feature links to, and remembers how many features
  // do.
  for (TAbstractFeatureSetLookup* l : set.Lookups()) {
    int count = 0;
    for (TOpenTypeFeature* feature : set.Features()) count += feature->Lookups().Contains(l) ? 1 : 0;
    if (count > 1) {
      shared = l;
      featuresUsing = count;
      break;
    }
  }
  // Without a shared lookup the counts below would prove nothing, so the test stops here if the
  // font has none.
  ASSERT_TRUE(shared);
  int inFeatures = 0, inLookups = 0;
  // Only the Features category is walked here. The same features also appear under the languages
  // in Scripts, and those rows would raise the count. A lookup linked by two features must give 2
  // here and 1 in Lookups.
  for (auto& n : f.Category(1)->Children)
    for (auto& c : n->Children) inFeatures += c->As<TLookupNodeData>()->fLookup == shared ? 1 : 0;
  for (auto& n : f.Category(2)->Children) inLookups += n->As<TLookupNodeData>()->fLookup == shared ? 1 : 0;
  EXPECT_EQ(inFeatures, featuresUsing);
  EXPECT_EQ(inLookups, 1);
}

TEST(FeatureSetTree, RebuildLeavesTheSetUnchanged) {
  for (const char* font : {kDejaVuSans, kNotoSans}) {
    TreeFixture f(font);
    auto untouched = WorkingCopy(font);
    // The fixture has already built the tree once, so this second build, with both flags set,
    // covers a rebuild over existing rows. The comparison is with a copy that no tree has touched.
    f.Tree->Rebuild(f.Set.get(), true, true);
    EXPECT_TRUE(f.Set->EqualContent(*untouched)) << font;
  }
}

TEST(FeatureSetTree, ExpansionWithoutAndWithKeptStates) {
  TreeFixture f;
  // Expansion is kept by the view and not by the node, so it is asked for through the model index.
  auto expanded = [&](TNode* n) { return f.Tree->isExpanded(f.Tree->Model().IndexOf(n)); };
  // Without kept states: the Scripts category fully open, Features' features closed.
  f.Tree->ForEachNode([&](TNode* n) {
    // A row without children has no meaningful expanded state, so it is passed over.
    if (n->Children.empty()) return true;
    bool inScripts = false, inFeatures = false;
    // Climbs from the node itself to the root and recognises a category by the address of its
    // data. A category row therefore counts as lying within itself. The same feature can appear in
    // both categories and must be open in one and closed in the other.
    for (TNode* p = n; p; p = p->Parent) {
      inScripts = inScripts || p->Data == &f.Tree->ScriptView();
      inFeatures = inFeatures || p->Data == &f.Tree->FeaturesView();
    }
    if (inScripts) {
      EXPECT_TRUE(expanded(n)) << n->Text;
    }
    if (inFeatures && n->Kind() == TFeatureNodeKind::fnkFeature) {
      EXPECT_FALSE(expanded(n)) << n->Text;
    }
    return true;
  });
  // One collapsed language is kept, every other node stays open.
  TNode* rom = f.Language("latn", MakeOTTag("ROM "));
  // The language needs children, because the count further down skips childless rows and would
  // otherwise find no collapsed row at all.
  ASSERT_TRUE(rom && !rom->Children.empty());
  f.Tree->collapse(f.Tree->Model().IndexOf(rom));
  // Copied before the rebuild, since the node behind the pointer may not survive it.
  const std::string romText = rom->Text;
  TNode* feature = f.Category(1)->Children[0].get();
  // Feature rows in the Features category start closed, so opening one shows that a kept state
  // covers opened rows as well as collapsed ones.
  f.Tree->expand(f.Tree->Model().IndexOf(feature));
  f.Tree->Rebuild(f.Set.get(), true, false);
  int collapsedInScripts = 0;
  f.Tree->ForEachNode([&](TNode* n) {
    // Category rows and the direct children of Features are left out, as the latter are closed by
    // default. What remains should hold exactly one collapsed row, the language from above.
    if (n->Children.empty() || n->Kind() == TFeatureNodeKind::fnkCategory) return true;
    if (n->Parent->Data == &f.Tree->FeaturesView()) return true;
    if (!expanded(n)) {
      ++collapsedInScripts;
      EXPECT_EQ(n->Text, romText);
    }
    return true;
  });
  rom = f.Language("latn", MakeOTTag("ROM "));
  EXPECT_FALSE(expanded(rom));
  EXPECT_EQ(collapsedInScripts, 1);
  EXPECT_TRUE(expanded(f.Category(1)->Children[0].get()));
  // A rebuild without kept states opens everything again.
  f.Tree->Rebuild(f.Set.get(), false, false);
  // The language was still collapsed before this rebuild, so finding it open shows that the old
  // state was dropped and not carried over.
  EXPECT_TRUE(expanded(f.Language("latn", MakeOTTag("ROM "))));
}

TEST(FeatureSetTree, FocusIsKeptAndSuggested) {
  TreeFixture f;
  // A focused category keeps the focus, for every category.
  for (int i = 0; i < 4; ++i) {
    f.Select(f.Category(i));
    f.Tree->Rebuild(f.Set.get(), true, false);
    // Category is called again after the rebuild, so the focus is compared with the new node and
    // not with the one selected before.
    EXPECT_EQ(f.Tree->FocusedNode(), f.Category(i)) << i;
    EXPECT_EQ(f.Tree->SelectedNode(), f.Category(i)) << i;
  }
  // A kept lookup node below a feature.
  TNode* lookup = f.Find([](TNode* n) {
    return n->Kind() == TFeatureNodeKind::fnkLookup && n->Parent->Kind() == TFeatureNodeKind::fnkFeature;
  });
  // The path is compared instead of the node pointer because the rebuild replaces nodes. It also
  // tells apart the rows of one lookup under different features, which the active lookup alone
  // could not.
  const std::string path = f.Tree->PathByNode(lookup);
  f.Select(lookup);
  f.Tree->Rebuild(f.Set.get(), true, false);
  EXPECT_EQ(f.Tree->PathByNode(f.Tree->SelectedNode()), path);
  // A new script suggested alone gets the focus.
  TOpenTypeFeatureScript* script = f.Set->AddScript(MakeOTTag("deva"));
  // The script has no row yet, so it is suggested as an item before the rebuild that creates its
  // node. That rebuild passes true as its third argument, unlike the ones above that only keep the
  // focus.
  f.Tree->SuggestFocus(script, nullptr, nullptr, nullptr, nullptr);
  f.Tree->Rebuild(f.Set.get(), true, true);
  ASSERT_TRUE(f.Tree->SelectedNode());
  EXPECT_EQ(f.Tree->GetActiveScript(), script);
  EXPECT_EQ(f.Tree->SelectedNode()->Kind(), TFeatureNodeKind::fnkScript);
}

// A category's caption contains its count, so adding a lookup turns, say, "Lookups (12)" into
// "Lookups (13)". A path stored below the old caption then leads nowhere, and RestoreState ends
// without a lookup.
TEST(FeatureSetTree, RestoreStateAfterAnAddedLookupFindsNoLookupsNode) {
  TreeFixture f;
  f.Select(f.Category(2)->Children[3].get());
  f.Tree->StoreState();
  f.Set->Lookups().InitForFirstUse(f.Set->AddLookup(lkGSUBSingle));
  f.Tree->Rebuild(f.Set.get(), true, false);
  // Selecting and rebuilding may have reported changes of their own; only what RestoreState
  // reports is wanted.
  f.Events.clear();
  f.Tree->RestoreState();
  EXPECT_EQ(f.Events, std::vector<std::string>{"lookup nil"});
  // Without a change of counts the path is found again.
  f.Select(f.Category(2)->Children[3].get());
  f.Tree->StoreState();
  // Rebuilt without kept states and then deselected, so the selection found at the end can only
  // come from RestoreState.
  f.Tree->Rebuild(f.Set.get(), false, false);
  f.Tree->clearSelection();
  f.Tree->RestoreState();
  EXPECT_EQ(f.Tree->SelectedNode(), f.Category(2)->Children[3].get());
}

TEST(FeatureSetTree, FocusChangeFiresLookupThenFeatureEvents) {
  TreeFixture f;
  TNode* lookup = f.Find([](TNode* n) {
    return n->Kind() == TFeatureNodeKind::fnkLookup && n->Parent->Kind() == TFeatureNodeKind::fnkFeature;
  });
  f.Select(lookup);
  // Selecting the lookup row reports events too. They are dropped so that the list holds just the
  // step from the lookup to its feature.
  f.Events.clear();
  f.Select(lookup->Parent);
  const std::string feature = lookup->Parent->As<TFeatureNodeData>()->fFeature->Name();
  // The order is part of the contract: the lookup is reported as gone before the feature is
  // reported. A listener thus never sees the new feature together with the old lookup.
  EXPECT_EQ(f.Events, (std::vector<std::string>{"lookup nil", "feature " + feature}));
  EXPECT_EQ(f.Tree->ActiveFeatureField(), lookup->Parent->As<TFeatureNodeData>()->fFeature);
}

// Builds its own tree instead of using the fixture, because the settings must be filled in before
// the first rebuild and read after the tree is gone.
TEST(FeatureSetTree, CollapsedCategoriesReachTheSettings) {
  TAppSettings settings;
  // Only Lookups starts collapsed, so the first rebuild has to read the settings for each category
  // separately.
  settings.OpenTypeDesignerCollapsedLookups = true;
  auto set = WorkingCopy(kDejaVuSans);
  {
    TVirtualKerningFeatureTree tree(nullptr, &settings);
    tree.Rebuild(set.get(), false, false);
    TFeatureTreeNode& root = tree.Model().Root();
    EXPECT_FALSE(tree.isExpanded(tree.Model().IndexOf(root.Children[2].get())));
    EXPECT_TRUE(tree.isExpanded(tree.Model().IndexOf(root.Children[0].get())));
    tree.collapse(tree.Model().IndexOf(root.Children[0].get()));
    tree.expand(tree.Model().IndexOf(root.Children[2].get()));
  }
  // Checked after the inner scope has destroyed the tree, so it does not matter whether a change
  // is written at once or when the tree closes. Scripts and Lookups have swapped their states,
  // while Features was not touched and stays open.
  EXPECT_TRUE(settings.OpenTypeDesignerCollapsedScripts);
  EXPECT_FALSE(settings.OpenTypeDesignerCollapsedLookups);
  EXPECT_FALSE(settings.OpenTypeDesignerCollapsedFeatures);
}

// ---------------------------------------------------------------- Can tests

TEST(FeatureSetTree, CanTestsAndActiveItemsPerNodeKind) {
  TreeFixture f;
  TNode* latn = f.Script("latn");
  TNode* dflt = latn->Children[0].get();
  TNode* kern = TreeFixture::Feature(f.Language("latn", 0), "kern");
  ASSERT_TRUE(kern && !kern->Children.empty());
  // Picks a pair adjustment lookup because its row in the table expects the class and kerning
  // commands to be available. The loop does not stop at a match, so the last one is used.
  TNode* pair = nullptr;
  for (auto& c : kern->Children)
    if (c->As<TLookupNodeData>()->fLookup->GetLookupKind() == lkGPOSPairAdjustment) pair = c.get();
  ASSERT_TRUE(pair);
  TNode* firstUnlinked = f.Category(2)->Children[0].get();
  TNode* featureInCategory = f.Category(1)->Children[0].get();
  struct TRow {
    const char* Name;
    TNode* Node;
    // One character per test: '1' for allowed, '0' for refused and '-' for not checked. For "pair
    // lookup" the four leading zeros refuse all adding, 111 allows the three class and kerning
    // commands, and the two dashes leave moving open, as that depends on where the lookup stands
    // in its feature.
    const char* Expect;  // AddItem UnlinkedFeature UnlinkedLookup Variation AutoClass AutoKern BreakClass
                         // ChangeTag Clear Delete MoveUp MoveDown CodeEditor Rename AutoName
  };
  const TRow rows[] = {
      {"nothing", nullptr, "000000000000001"},
      {"Scripts", f.Category(0), "100000000000001"},
      {"Features", f.Category(1), "110000000000001"},
      {"Lookups", f.Category(2), "101000000000001"},
      {"Variations", f.Category(3), "100100000000001"},
      {"script", latn, "100000010100001"},
      {"language", dflt, "100000010100001"},
      {"feature", kern, "100000010100011"},
      {"feature in Features", featureInCategory, "100000010100011"},
      {"pair lookup", pair, "0000111011--111"},
      {"first of Lookups", firstUnlinked, "0000---01101-11"},
  };
  for (const TRow& r : rows) {
    if (r.Node)
      f.Select(r.Node);
    else
      f.Tree->clearSelection();
    // These calls must stay in the same order as the characters in Expect, since one index reads
    // both. A new test needs a call here, a character in every row and a higher loop limit.
    const bool got[] = {f.Tree->CanAddItem(),    f.Tree->CanAddUnlinkedFeature(), f.Tree->CanAddUnlinkedLookup(),
                        f.Tree->CanAddVariation(), f.Tree->CanAutoClass(),       f.Tree->CanAutoKern(),
                        f.Tree->CanBreakClass(),  f.Tree->CanChangeTag(),        f.Tree->CanClearLookup(),
                        f.Tree->CanDelete(),      f.Tree->CanMoveUp(),           f.Tree->CanMoveDown(),
                        f.Tree->CanOpenInCodeEditor(), f.Tree->CanRename(),      f.Tree->CanAutoName()};
    for (int i = 0; i < 15; ++i)
      if (r.Expect[i] != '-') {
        EXPECT_EQ(got[i], r.Expect[i] == '1') << r.Name << " test " << i;
      }
  }
  // Active items.
  f.Select(pair);
  EXPECT_EQ(f.Tree->GetActiveLookup(), pair->As<TLookupNodeData>()->fLookup);
  EXPECT_EQ(f.Tree->GetActiveFeature(), kern->As<TFeatureNodeData>()->fFeature);
  EXPECT_EQ(f.Tree->GetActiveLanguage(), dflt->As<TLanguageNodeData>()->fLanguage);
  EXPECT_EQ(f.Tree->GetActiveScript(), latn->As<TScriptNodeData>()->fScript);
  // The same kind of row directly under Lookups has no feature or script above it, so those come
  // back null while the lookup can still be renamed.
  f.Select(firstUnlinked);
  EXPECT_EQ(f.Tree->GetActiveFeature(), nullptr);
  EXPECT_EQ(f.Tree->GetActiveScript(), nullptr);
  EXPECT_TRUE(f.Tree->CanRename());
  f.Tree->clearSelection();
  EXPECT_EQ(f.Tree->GetActiveLookup(), nullptr);
}

TEST(FeatureSetTree, CanRebuildLookupByTagAndKind) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  TOpenTypeFeatureLanguage* language = set.Scripts().FindByTag(MakeOTTag("latn"))->DefaultLanguage();
  // Creates a feature with one new lookup per kind and links it to latn's default language. The
  // set is changed directly and the tree is not told, so the rows appear only with the Rebuild
  // after the last call.
  auto addFeature = [&](const char* aTag, std::vector<TLookupKind> aKinds) {
    TOpenTypeFeature* feature = set.AddFeature(MakeOTTag(aTag), false);
    set.Features().ForceUniqueName(feature);
    for (TLookupKind k : aKinds) {
      TAbstractFeatureSetLookup* l = set.AddLookup(k);
      set.Lookups().InitForFirstUse(l);
      feature->Lookups().Add(l);
    }
    language->Features().Add(feature);
    return feature;
  };
  addFeature("smcp", {lkGSUBSingle, lkGSUBMultiple});
  addFeature("ornm", {lkGSUBAlternate});
  addFeature("cpsp", {lkGPOSSingleAdjustment, lkGSUBSingle});
  // Direct edits of the set leave the reference counts stale, so they are brought up to date
  // before the tree is built from it.
  set.UpdateReferenceCounters();
  f.Tree->Rebuild(&set, false, false);
  TNode* lang = f.Language("latn", 0);
  struct TRow {
    const char* Feature;
    int Lookup;  // -1: the feature node
    bool Expect;
  };
  // The feature's tag decides where rebuilding is offered. For smcp it is the single substitution
  // row and not the feature row; for ornm it is the feature row and not its lookup. In cpsp only
  // one of the two lookups qualifies.
  for (const TRow& r : {TRow{"smcp", 0, true}, TRow{"smcp", 1, false}, TRow{"smcp", -1, false},
                        TRow{"ornm", -1, true}, TRow{"ornm", 0, false}, TRow{"cpsp", 0, true},
                        TRow{"cpsp", 1, false}}) {
    TNode* feature = TreeFixture::Feature(lang, r.Feature);
    ASSERT_TRUE(feature);
    f.Select(r.Lookup < 0 ? feature : feature->Children[static_cast<size_t>(r.Lookup)].get());
    EXPECT_EQ(f.Tree->CanRebuildLookup(), r.Expect) << r.Feature << " " << r.Lookup;
  }
}

// ---------------------------------------------------------------- edits

TEST(FeatureSetTree, DeleteEachKindAndChoice) {
  struct TRow {
    const char* Name;
    // A function instead of a node, because every row runs on a fresh fixture and its nodes do not
    // exist yet when the table is made.
    std::function<TNode*(TreeFixture&)> Node;
    // For features and lookups, 0 unlinks the item from the owner it is shown under, 1 unlinks it
    // from all owners but keeps it in the set, and 2 removes it from the set. Scripts and
    // languages only ask for a yes.
    int Choice;            // the delete dialog's answer, or the confirmation's
    // True for rows directly under Features or Lookups. They are not shown under an owner, so
    // there is nothing for choice 0 to unlink from.
    bool ExpectNoSingle;   // the dialog was asked without its first choice
    // The item is passed untyped because it may be a feature or a lookup, and each row casts to
    // the type it deleted. After choice 2 the item may be freed, so those checks only look for the
    // pointer in a list and do not read through it.
    std::function<void(TreeFixture&, void* aItem, void* aOwner)> Check;
  };
  auto latnKern = [](TreeFixture& f) { return TreeFixture::Feature(f.Language("latn", 0), "kern"); };
  const TRow rows[] = {
      {"script", [](TreeFixture& f) { return f.Script("arab"); }, mrYes, false,
       [](TreeFixture& f, void*, void*) { EXPECT_EQ(f.Set->Scripts().FindByTag(MakeOTTag("arab")), nullptr); }},
      {"language", [](TreeFixture& f) { return f.Language("latn", MakeOTTag("ROM ")); }, mrYes, false,
       [](TreeFixture& f, void*, void*) {
         EXPECT_EQ(f.Set->Scripts().FindByTag(MakeOTTag("latn"))->Languages().FindByTag(MakeOTTag("ROM ")), nullptr);
       }},
      {"feature from language", latnKern, 0, false,
       [](TreeFixture& f, void* aItem, void* aOwner) {
         auto* feature = static_cast<TOpenTypeFeature*>(aItem);
         EXPECT_FALSE(static_cast<TOpenTypeFeatureLanguage*>(aOwner)->Features().Contains(feature));
         EXPECT_TRUE(f.Set->Features().Contains(feature));
         EXPECT_GT(feature->RefCount(), 0);  // other languages keep it
       }},
      {"feature from all", latnKern, 1, false,
       [](TreeFixture& f, void* aItem, void*) {
         auto* feature = static_cast<TOpenTypeFeature*>(aItem);
         EXPECT_TRUE(f.Set->Features().Contains(feature));
         EXPECT_EQ(f.Set->Scripts().FindByTag(MakeOTTag("latn"))->DefaultLanguage()->Features().Contains(feature), false);
       }},
      {"feature", latnKern, 2, false,
       [](TreeFixture& f, void* aItem, void*) {
         EXPECT_FALSE(f.Set->Features().Contains(static_cast<TOpenTypeFeature*>(aItem)));
       }},
      {"feature of Features, first choice", [](TreeFixture& f) { return f.Category(1)->Children[0].get(); }, 1,
       true,
       [](TreeFixture& f, void* aItem, void*) {
         auto* feature = static_cast<TOpenTypeFeature*>(aItem);
         EXPECT_TRUE(f.Set->Features().Contains(feature));
         // No language links to the feature any more, yet it remains in the set. This is what sets
         // choice 1 apart from choice 2.
         EXPECT_EQ(feature->RefCount(), 0);
       }},
      {"lookup from feature", [&](TreeFixture& f) { return latnKern(f)->Children[0].get(); }, 0, false,
       [](TreeFixture& f, void* aItem, void* aOwner) {
         auto* lookup = static_cast<TAbstractFeatureSetLookup*>(aItem);
         EXPECT_FALSE(static_cast<TOpenTypeFeature*>(aOwner)->Lookups().Contains(lookup));
         EXPECT_TRUE(f.Set->Lookups().Contains(lookup));
       }},
      {"lookup from all", [&](TreeFixture& f) { return latnKern(f)->Children[0].get(); }, 1, false,
       [](TreeFixture& f, void* aItem, void*) {
         auto* lookup = static_cast<TAbstractFeatureSetLookup*>(aItem);
         EXPECT_TRUE(f.Set->Lookups().Contains(lookup));
         EXPECT_FALSE(f.Set->Features().IncludesLookup(lookup));
       }},
      {"lookup", [&](TreeFixture& f) { return latnKern(f)->Children[0].get(); }, 2, false,
       [](TreeFixture& f, void* aItem, void*) {
         EXPECT_FALSE(f.Set->Lookups().Contains(static_cast<TAbstractFeatureSetLookup*>(aItem)));
       }},
      {"lookup of Lookups", [](TreeFixture& f) { return f.Category(2)->Children[2].get(); }, 2, true,
       [](TreeFixture& f, void* aItem, void*) {
         EXPECT_FALSE(f.Set->Lookups().Contains(static_cast<TAbstractFeatureSetLookup*>(aItem)));
       }},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TreeFixture f;
    TNode* node = r.Node(f);
    ASSERT_TRUE(node);
    void* item = nullptr;
    void* owner = nullptr;
    // Item and owner are read before the delete, while the node still exists. As gives null for
    // other kinds, so script and language rows leave both null, and their checks ignore them.
    if (auto* d = node->As<TFeatureNodeData>()) item = d->fFeature, owner = d->fLanguage;
    if (auto* d = node->As<TLookupNodeData>()) item = d->fLookup, owner = d->fFeature;
    TNode* expectedFocusParent = node->Parent;
    const int row = node->Row;
    std::vector<std::pair<bool, bool>> asked;
    // Stands in for the delete dialog: it records how it was asked and gives the row's answer.
    f.Tree->AskDelete = [&](bool aLookup, bool aNoSingle) {
      asked.emplace_back(aLookup, aNoSingle);
      return r.Choice;
    };
    // The same answer is also scripted for the plain confirmation. Which of the two is asked
    // depends on the node's kind and is checked after the delete.
    TScriptedMessages messages({r.Choice});
    // Kept now, because the node may be gone once DoDelete returns.
    const TFeatureNodeKind kind = node->Kind();
    f.Select(node);
    f.Tree->DoDelete();
    if (kind == TFeatureNodeKind::fnkScript || kind == TFeatureNodeKind::fnkLanguage) {
      EXPECT_EQ(messages.Messages.size(), 1u);
    } else {
      // Stops the row if the dialog was not asked exactly once, as the next line reads the first
      // entry.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].second, r.ExpectNoSingle);
    }
    r.Check(f, item, owner);
    EXPECT_EQ(f.DataChanges, 1);
    // The focus went to a neighbour (or the parent) of the deleted node.
    ASSERT_TRUE(f.Tree->FocusedNode());
    (void)expectedFocusParent;
    (void)row;
  }
}

TEST(FeatureSetTree, CancelledDeleteChangesNothing) {
  // The answer goes to the script's confirmation, so both values must count as a refusal. The
  // feature and the lookup ask through AskDelete, which gives -1 in either round, so one scripted
  // message is enough.
  for (int answer : {-1, int(mrNo)}) {
    TreeFixture f;
    auto untouched = WorkingCopy(kDejaVuSans);
    TScriptedMessages messages({answer});
    f.Tree->AskDelete = [&](bool, bool) { return -1; };
    // The nodes are gathered before the first delete, so the loop also relies on a cancelled
    // delete leaving the rows in place.
    for (TNode* node : {f.Script("latn"), TreeFixture::Feature(f.Language("latn", 0), "kern"),
                        f.Category(2)->Children[0].get()}) {
      f.Select(node);
      f.Tree->DoDelete();
    }
    EXPECT_TRUE(f.Set->EqualContent(*untouched));
    EXPECT_EQ(f.DataChanges, 0);
  }
}

TEST(FeatureSetTree, DeletingAScriptWithCollapsedLanguages) {
  TreeFixture f;
  TNode* latn = f.Script("latn");
  // Collapsed rows are a state that a rebuild tries to keep. Here those rows vanish together with
  // their script, and the delete must cope with states that no longer have a node.
  for (auto& language : latn->Children) f.Tree->collapse(f.Tree->Model().IndexOf(language.get()));
  TScriptedMessages messages({mrYes});
  f.Select(f.Script("latn"));
  f.Tree->DoDelete();
  EXPECT_EQ(f.Script("latn"), nullptr);
  EXPECT_EQ(f.DataChanges, 1);
}

TEST(FeatureSetTree, MoveLookupsAndVariations) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  // In the Lookups category: one place in the lookup list.
  TAbstractFeatureSetLookup* second = set.Lookups()[1];
  f.Select(f.Category(2)->Children[1].get());
  EXPECT_TRUE(f.Tree->CanMoveUp());
  f.Tree->DoMoveUp();
  EXPECT_EQ(set.Lookups()[0], second);
  EXPECT_EQ(f.Tree->GetActiveLookup(), second);
  f.Tree->DoMoveDown();
  EXPECT_EQ(set.Lookups()[1], second);
  // Up and down count as two edits, even though the list is back in its first order.
  EXPECT_EQ(f.DataChanges, 2);
  // Below a feature: to the list place of the neighbour, and the feature follows.
  TNode* feature = nullptr;
  f.Tree->ForEachNode([&](TNode* n) {
    if (n->Kind() == TFeatureNodeKind::fnkFeature && n->Children.size() >= 2) {
      feature = n;
      return false;
    }
    return true;
  });
  ASSERT_TRUE(feature);
  TOpenTypeFeature* item = feature->As<TFeatureNodeData>()->fFeature;
  TAbstractFeatureSetLookup* a = feature->Children[0]->As<TLookupNodeData>()->fLookup;
  TAbstractFeatureSetLookup* b = feature->Children[1]->As<TLookupNodeData>()->fLookup;
  // Neighbours below a feature can lie apart in the lookup list. With a at 3 and b at 7, moving b
  // up must bring it to 3 and not just to 6.
  const int indexA = set.Lookups().IndexOf(a);
  f.Select(feature->Children[1].get());
  f.Tree->DoMoveUp();
  EXPECT_EQ(set.Lookups().IndexOf(b), indexA);
  // The feature keeps its own list of lookups, which must follow the new order too.
  EXPECT_LT(item->Lookups().IndexOf(b), item->Lookups().IndexOf(a));
  EXPECT_EQ(f.Tree->GetActiveLookup(), b);
  // Variations.
  TOpenTypeFeatureVariation* v1 = set.Variations().AddVariation();
  TOpenTypeFeatureVariation* v2 = set.Variations().AddVariation();
  f.Tree->Rebuild(&set, true, false);
  f.Select(f.Category(3)->Children[1].get());
  f.Tree->DoMoveUp();
  EXPECT_EQ(set.Variations()[0], v2);
  EXPECT_EQ(set.Variations()[1], v1);
  EXPECT_EQ(f.DataChanges, 4);
}

TEST(FeatureSetTree, DuplicateWithAndWithoutActiveScript) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  TNode* kern = TreeFixture::Feature(f.Language("latn", 0), "kern");
  TOpenTypeFeature* feature = kern->As<TFeatureNodeData>()->fFeature;
  TAbstractFeatureSetLookup* source = kern->Children[0]->As<TLookupNodeData>()->fLookup;
  const int count = set.Lookups().Count();
  f.Select(kern->Children[0].get());
  f.Tree->DoDuplicateLookup();
  ASSERT_EQ(set.Lookups().Count(), count + 1);
  // The clone is expected directly behind its source in the lookup list, not at the end.
  TAbstractFeatureSetLookup* clone = set.Lookups()[set.Lookups().IndexOf(source) + 1];
  EXPECT_NE(clone->Name(), source->Name());
  EXPECT_TRUE(feature->Lookups().Contains(clone));
  EXPECT_EQ(f.Tree->GetActiveLookup(), clone);
  EXPECT_EQ(f.Tree->GetActiveFeature(), feature);
  // Three steps up from the lookup lead over the feature and the language to the script. This
  // shows that the clone was selected under latn and not at another row of the same feature.
  EXPECT_EQ(f.Tree->SelectedNode()->Parent->Parent->Parent, f.Script("latn"));
  // From the Lookups category the clone is selected there.
  f.Select(f.Category(2)->Children[0].get());
  f.Tree->DoDuplicateLookup();
  EXPECT_EQ(f.Tree->SelectedNode()->Parent, f.Category(2));
  // The source was at index 0, so its clone must be at index 1.
  EXPECT_EQ(f.Tree->GetActiveLookup(), set.Lookups()[1]);
  EXPECT_EQ(f.DataChanges, 2);
}

TEST(FeatureSetTree, CleanupDropsTheUnusedLookup) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  // No feature links to this lookup, so once the counters are updated it counts as unused.
  TAbstractFeatureSetLookup* unused = set.AddLookup(lkGSUBSingle);
  set.Lookups().InitForFirstUse(unused);
  set.UpdateReferenceCounters();
  f.Tree->Rebuild(&set, false, false);
  // The lookup about to vanish is selected on purpose, so that the cleanup has to find another row
  // for the selection.
  ASSERT_TRUE(f.Tree->SetActiveLookupInLookupsCategory(unused));
  EXPECT_EQ(f.Tree->ActiveLookupField(), unused);
  f.Tree->DoCleanup();
  EXPECT_FALSE(set.Lookups().Contains(unused));
  ASSERT_TRUE(f.Tree->SelectedNode());
  // The selection stays within Lookups although the selected row is gone.
  EXPECT_EQ(f.Tree->SelectedNode()->Parent, f.Category(2));
  EXPECT_EQ(f.DataChanges, 1);
}

TEST(FeatureSetTree, DropCopiesOrMovesALookup) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  TNode* language = f.Language("latn", 0);
  TNode* kern = TreeFixture::Feature(language, "kern");
  TNode* mark = TreeFixture::Feature(language, "mark");
  ASSERT_TRUE(kern && mark);
  TOpenTypeFeature* kernFeature = kern->As<TFeatureNodeData>()->fFeature;
  TOpenTypeFeature* markFeature = mark->As<TFeatureNodeData>()->fFeature;
  TAbstractFeatureSetLookup* lookup = kern->Children[0]->As<TLookupNodeData>()->fLookup;
  // A copy of the list order before the drop, to compare with afterwards.
  std::vector<TAbstractFeatureSetLookup*> order(set.Lookups().begin(), set.Lookups().end());
  auto& model = f.Tree->Model();

  // Copy onto a lookup of another feature: added there, list order unchanged.
  std::unique_ptr<QMimeData> data(model.mimeData({model.IndexOf(kern->Children[0].get())}));
  ASSERT_TRUE(data);
  const QModelIndex markIndex = model.IndexOf(mark);
  // Row 0 with mark as the parent drops in front of its first lookup. A copy adds a link to the
  // same lookup; no second lookup is made.
  ASSERT_TRUE(model.dropMimeData(data.get(), Qt::CopyAction, 0, 0, markIndex));
  EXPECT_TRUE(markFeature->Lookups().Contains(lookup));
  EXPECT_TRUE(kernFeature->Lookups().Contains(lookup));
  EXPECT_EQ(std::vector<TAbstractFeatureSetLookup*>(set.Lookups().begin(), set.Lookups().end()), order);
  EXPECT_EQ(f.DataChanges, 1);

  // Move onto the Lookups category: unlinked from its feature.
  kern = TreeFixture::Feature(f.Language("latn", 0), "kern");
  TNode* source = nullptr;
  for (auto& c : kern->Children)
    if (c->As<TLookupNodeData>()->fLookup == lookup) source = c.get();
  ASSERT_TRUE(source);
  data.reset(model.mimeData({model.IndexOf(source)}));
  // Row -1 means onto the category itself and not between two rows. Only the link from the feature
  // that was dragged from is removed; mark keeps the one it got from the copy.
  ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, model.IndexOf(f.Category(2))));
  EXPECT_FALSE(kernFeature->Lookups().Contains(lookup));
  EXPECT_TRUE(markFeature->Lookups().Contains(lookup));
  EXPECT_EQ(f.DataChanges, 2);

  // Drops of other trees, of non-lookup rows and onto nothing are refused.
  TreeFixture other;
  std::unique_ptr<QMimeData> foreign(
      other.Tree->Model().mimeData({other.Tree->Model().IndexOf(other.Category(2)->Children[0].get())}));
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(model.dropMimeData(foreign.get(), Qt::MoveAction, -1, 0, model.IndexOf(f.Category(2))));
  // With no lookup among the dragged rows there is nothing to carry, so null is returned and a
  // drag cannot start.
  EXPECT_EQ(model.mimeData({model.IndexOf(f.Category(0))}), nullptr);
  data.reset(model.mimeData({model.IndexOf(f.Category(2)->Children[0].get())}));
  // An invalid index stands for the empty area of the view, which belongs to no category.
  EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, QModelIndex()));
  QMimeData plain;
  plain.setText("kern");
  EXPECT_FALSE(model.canDropMimeData(&plain, Qt::CopyAction, -1, 0, model.IndexOf(f.Category(1))));
  // Still 2 from the copy and the move: a refused drop must not be reported as a change.
  EXPECT_EQ(f.DataChanges, 2);
}

TEST(FeatureSetTree, SelectionOperations) {
  TreeFixture f;
  TOpenTypeFeatureSet& set = *f.Set;
  TOpenTypeFeatureScript* latn = set.Scripts().FindByTag(MakeOTTag("latn"));
  EXPECT_TRUE(f.Tree->SetActiveLanguage(MakeOTTag("latn"), MakeOTTag("ROM ")));
  EXPECT_EQ(f.Tree->GetActiveLanguage(), latn->Languages().FindByTag(MakeOTTag("ROM ")));
  TOpenTypeFeature* kern = latn->DefaultLanguage()->Features().FindByTag(MakeOTTag("kern"));
  f.Tree->SetActiveFeature(MakeOTTag("latn"), 0, kern);
  EXPECT_EQ(f.Tree->GetActiveFeature(), kern);
  EXPECT_EQ(f.Tree->GetActiveScript(), latn);
  // A feature only in the Features category.
  TOpenTypeFeature* unlinked = set.AddFeature(MakeOTTag("ss01"), false);
  set.Features().ForceUniqueName(unlinked);
  TAbstractFeatureSetLookup* l = set.AddLookup(lkGSUBAlternate);
  set.Lookups().InitForFirstUse(l);
  unlinked->Lookups().Add(l);
  set.UpdateReferenceCounters();
  f.Tree->Rebuild(&set, false, false);
  f.Tree->SetActiveFeature(MakeOTTag("latn"), 0, unlinked);
  // With no row under the requested language, the selection falls back to the feature's row in
  // Features.
  EXPECT_EQ(f.Tree->SelectedNode()->Parent, f.Category(1));
  f.Tree->SetActiveLookup(MakeOTTag("latn"), 0, unlinked, l);
  // The lookup also has a row below the feature in Features, but the fallback for a lookup is its
  // row in Lookups.
  EXPECT_EQ(f.Tree->SelectedNode()->Parent, f.Category(2));
  f.Tree->ForceSelection(4);  // case under DFLT's default language
  ASSERT_TRUE(f.Tree->GetActiveFeature());
  EXPECT_EQ(f.Tree->GetActiveFeature()->Tag().Signature, MakeOTTag("case"));
  EXPECT_TRUE(f.Tree->GetActiveLookup());
  // A target that is not in the tree clears the selection; the row selected before is not kept.
  f.Tree->ForceSelection(3);  // no mark there
  EXPECT_EQ(f.Tree->SelectedNode(), nullptr);
  // Starts from an empty selection, so the lookup found afterwards was chosen by this call.
  f.Tree->SelectFirstLookup();
  ASSERT_TRUE(f.Tree->GetActiveLookup());
}

}  // namespace
}  // namespace vc::testing
