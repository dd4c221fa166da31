// The category passes that follow edits: after a chain of edits (add,
// delete, rename, change a code point, tag, type, outline, export option),
// each run through the font's update brackets and answered with the pass
// the overview runs (the glyphs the events named), every category's count,
// visibility and progress equal those of a tree rebuilt in full, on DejaVu
// Sans and on a generated font of 65,535 glyphs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "category_tree.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "views/resultset.h"
#include "views_test_support.h"

namespace vc {
namespace {

using testing::BuildCategoryTree;
using testing::TCategoryTree;

// The box outlines and components of the category fixture.
struct TShapes : testing::ViewsFont {
  using ViewsFont::AddBox;
  using ViewsFont::Place;
};

// Hears the font's events as the overview does and runs its pass at the end
// of each cycle.
class TPassListener : public IFontContainerEventListener {
public:
  TPassListener(TFontContainer& aFont, TCategoryManager& aManager) : fFont(aFont), fManager(aManager) {}
  void BeginDispatch(TFontContainerEventManager&) override {
    fChanges.Clear();
    fFull = fOutline = false;
  }
  void EndDispatch(TFontContainerEventManager&) override {
    if (fFull || fOutline) fManager.RecalculateCategories(fFont, fFull, fChanges);
    ++Passes;
    Incremental = Incremental && fManager.LastPassWasIncremental();
  }
  void FontChanged(TFontContainerEventManager&, TFontChangeStates aStates) override {
    using FS = TFontChangeState;
    for (FS s : {FS::fsOptions, FS::fsSettings, FS::fsEncoding, FS::fsValidation, FS::fsOpenTypeFeatures,
                 FS::fsMasters})
      if (aStates.Contains(s)) {
        fFull = true;
        fChanges.SetFontWide();
      }
  }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFull = true;
    fChanges.AddTouched(aGlyphs);
  }
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fOutline = true;
    fChanges.AddTouched(aGlyphs);
  }
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFull = true;
    fChanges.AddDeleted(aGlyphs);
  }
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFull = true;
    fChanges.AddTouched(aGlyphs);
  }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}

  int Passes = 0;
  bool Incremental = true;  // every pass kept the glyph-local counts by the glyphs named

private:
  TFontContainer& fFont;
  TCategoryManager& fManager;
  TCategoryGlyphChanges fChanges;
  bool fFull = false, fOutline = false;
};

struct TCategoryState {
  std::string Path;
  int32_t Count;
  bool Visible;
  std::string Progress;
  bool operator==(const TCategoryState&) const = default;
};

std::ostream& operator<<(std::ostream& aOut, const TCategoryState& aState) {
  return aOut << aState.Path << " count " << aState.Count << (aState.Visible ? " shown " : " hidden ")
              << aState.Progress;
}

// Every category of the tree in tree order.
std::vector<TCategoryState> States(TCategoryManager& aManager) {
  std::vector<TCategoryState> states;
  std::function<void(TAbstractCategory*, const std::string&)> walk = [&](TAbstractCategory* aCategory,
                                                                        const std::string& aPath) {
    for (TAbstractCategory* child : aCategory->SubCategories()) {
      const std::string path = aPath + "/" + child->Name();
      states.push_back({path, child->Count(), child->Visible(), child->DisplayProgress()});
      walk(child, path);
    }
  };
  walk(aManager.RootItem(), "");
  return states;
}

// The glyph-local categories' memberships as listed by executing them.
std::vector<std::vector<std::string>> Members(TCategoryManager& aManager, TFontContainer& aFont) {
  std::vector<std::vector<std::string>> members;
  testing::ForEachCategory(aManager.RootItem(), [&](TAbstractCategory* c) {
    auto* executable = dynamic_cast<TExecutableCategory*>(c);
    if (!executable || !executable->IsGlyphLocal()) return;
    TResultSet set(true);
    c->Execute(set, aFont);
    std::vector<std::string> names;
    for (TRow* row : set.List()) names.push_back(row->Name());
    EXPECT_EQ(static_cast<int32_t>(names.size()), c->Count()) << c->Name();
    members.push_back(std::move(names));
  });
  return members;
}

class IncrementalCategories : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override {
    if (fListener) fFont.RemoveListener(fListener.get());
    TGarbageCollector::SetActive(true);
  }
  void Watch() {
    fTree = BuildCategoryTree(fManager);
    fManager.RecalculateCategories(fFont, true);
    fListener = std::make_shared<TPassListener>(fFont, fManager);
    fFont.AddListener(fListener);
  }
  void Edit(const std::function<void()>& aChange) {
    fFont.BeginUpdate();
    aChange();
    fFont.EndUpdate();
  }
  // The watched tree against one rebuilt in full; aMembers also compares
  // what the glyph-local categories list with their counts.
  void ExpectAsRebuilt(const std::string& aStep, bool aMembers, bool aLast = false) {
    // On the large font only the end of the chain is compared (a wrong
    // count stays wrong), which keeps the rebuilds few.
    if (!aMembers && !aLast) return;
    SCOPED_TRACE(aStep);
    TCategoryManager fresh;
    BuildCategoryTree(fresh);
    fresh.RecalculateCategories(fFont, true);
    EXPECT_EQ(States(fManager), States(fresh));
    if (aMembers) {
      EXPECT_EQ(Members(fManager, fFont), Members(fresh, fFont));
    }
  }
  // The chain of edits; after each full pass the whole tree agrees with a
  // rebuild (the outline edits are checked after the full pass that follows
  // them, as outline passes leave the full-pass categories as they were).
  // aMembers: after every step, also what the glyph-local categories list.
  void RunChain(bool aMembers) {
    ASSERT_GT(fFont.Count(), 8);
    const int32_t n = fFont.Count();
    TGlyphContainer* added = nullptr;
    Edit([&] {
      added = fFont.AddGlyph();
      added->SetName("added.ss01");
      added->DefaultMetrics()->InitAW(500);
      TShapes::AddBox(*added->MainOutline());
      fFont.AddCharacter(0xE000, added->GlyphIndex());
    });
    ExpectAsRebuilt("add", aMembers);
    Edit([&] { fFont.Items(n / 3)->MarkForDeletion(); });
    ExpectAsRebuilt("delete", aMembers);
    Edit([&] { fFont.Items(n / 4)->SetName("_corner.renamed"); });
    ExpectAsRebuilt("rename", aMembers);
    // Code points taken from one glyph and given to another.
    Edit([&] { fFont.DeleteByGlyph(fFont.Items(n / 5 + 1)); });
    ExpectAsRebuilt("unmap", aMembers);
    Edit([&] {
      TGlyphContainer* glyph = fFont.Items(n / 5);
      fFont.DeleteByGlyph(glyph);
      fFont.AddCharacter(0xE001, glyph->GlyphIndex());
      fFont.AddCharacter(0xE002, glyph->GlyphIndex());
    });
    ExpectAsRebuilt("code points", aMembers);
    Edit([&] {
      fFont.Items(n / 6)->EditTagObject().SetTagIndex(3);
      fFont.Items(n / 7)->EditTagObject().SetTagIndex(300);
    });
    ExpectAsRebuilt("tag", aMembers);
    Edit([&] { fFont.Items(n / 8)->SetOTType(TGlyphOpenTypeType::gotMark); });
    ExpectAsRebuilt("type", aMembers);
    Edit([&] { fFont.Items(n / 9)->SetExportOptions({TGlyphExportOption::eoNone}); });
    ExpectAsRebuilt("export", aMembers);
    // Outlines: one emptied, one made composite, one hybrid; outline passes
    // only (the full-pass categories catch up below).
    Edit([&] { fFont.Items(n / 2)->MainOutline()->Elements().Clear(); });
    Edit([&] {
      TOutlineBase& outline = *fFont.Items(n / 2 + 1)->MainOutline();
      outline.Elements().Clear();
      TShapes::Place(fFont.Items(n / 2 + 1), fFont.Items(1));
    });
    Edit([&] { TShapes::Place(fFont.Items(n / 2 + 2), fFont.Items(2)); });
    // A rename is the next full pass.
    Edit([&] { fFont.Items(n / 2 + 3)->SetName("renamed.after.outlines"); });
    ExpectAsRebuilt("outline", aMembers, true);
    // A deleted glyph that an outline pass left pending.
    Edit([&] { fFont.Items(n / 2 + 4)->MainOutline()->Elements().Clear(); });
    Edit([&] { fFont.Items(n / 2 + 4)->MarkForDeletion(); });
    ExpectAsRebuilt("delete after outline", aMembers, true);
    EXPECT_GE(fListener->Passes, 12);
    EXPECT_TRUE(fListener->Incremental);
  }
  TFontContainer fFont;
  TCategoryManager fManager;
  TCategoryTree fTree;
  std::shared_ptr<TPassListener> fListener;
};

TEST_F(IncrementalCategories, ChainOfEditsOnDejaVuSansEqualsARebuild) {
  TOpenTypeImporter importer(&fFont);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Watch();
  RunChain(true);
}

TEST_F(IncrementalCategories, ChainOfEditsOnA65535GlyphFontEqualsARebuild) {
  fFont.GlobalMetrics().fUnitsPerEm = 1000;
  fFont.ForceDefaultInstance();
  fFont.BeginUpdate();
  constexpr int32_t kGlyphs = 65535;
  for (int32_t i = 0; i < kGlyphs; ++i) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(i == 0 ? ".notdef" : "g" + std::to_string(i));
    g->DefaultMetrics()->InitAW(500);
    if (i % 8 != 0) TShapes::AddBox(*g->MainOutline());
    if (i % 2 == 1) fFont.AddCharacter(0x4E00 + i / 2, i);
    if (i % 97 == 0) g->EditTagObject().SetTagIndex(i % 5);
  }
  fFont.EndUpdate(false);
  Watch();
  RunChain(false);
}

// A font-wide change and a change of the tree rebuild the memberships.
TEST_F(IncrementalCategories, FontWideChangesAndNewTreesRebuild) {
  TOpenTypeImporter importer(&fFont);
  importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Watch();
  TCategoryGlyphChanges changes;
  changes.AddTouched(fFont.Items(3));
  fManager.RecalculateCategories(fFont, true, changes);
  EXPECT_TRUE(fManager.LastPassWasIncremental());
  changes.SetFontWide();
  fManager.RecalculateCategories(fFont, true, changes);
  EXPECT_FALSE(fManager.LastPassWasIncremental());
  // An outline pass of its own leaves the table behind.
  fManager.RecalculateCategories(fFont, false);
  fManager.RecalculateCategories(fFont, false, TCategoryGlyphChanges());
  EXPECT_FALSE(fManager.LastPassWasIncremental());
  fManager.RecalculateCategories(fFont, false, TCategoryGlyphChanges());
  EXPECT_TRUE(fManager.LastPassWasIncremental());
  // A glyph-local category added to the tree.
  TAbstractCategory* unmapped = testing::FindCategory(fTree.Glyphs, "Unmapped");
  TAbstractCategory* extra = fTree.Glyphs->AddChild<TUnmappedGlyphsCategory>();
  fManager.RecalculateCategories(fFont, true, TCategoryGlyphChanges());
  EXPECT_FALSE(fManager.LastPassWasIncremental());
  EXPECT_EQ(extra->Count(), unmapped->Count());
  EXPECT_GT(extra->Count(), 0);
}

}  // namespace
}  // namespace vc
