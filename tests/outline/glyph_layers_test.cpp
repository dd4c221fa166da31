// The layer stack over a real design space: the default master layer,
// finding layers by master and location, helpers and backgrounds, deleting
// kinds of layers, layer instances, cached compatibility with the shared
// selection, the notification path of an outline edit, tags and ordering.

#include "outline/glyph_layers.h"

#include <gtest/gtest.h>

#include "layers_test_host.h"
#include "outline_test_support.h"
#include "variation/font_master_reference_list.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

void AddBox(TOutlineBase& aOutline, double x0, double y0, double x1, double y1) {
  aOutline.Elements().AddPath(MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
}
void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
  AddBox(aLayer.Outline(), x0, y0, x1, y1);
}

using testing::TTestHost;

// wght 100..400..900 with a default (Regular), a Bold and a Light master.
class GlyphLayersTest : public ::testing::Test {
protected:
  GlyphLayersTest() : font({"a"}), masters(&axes), stack(&host) {
    TVariationAxis* a = axes.AddVariationAxis(-1);
    a->InitByTag("wght");
    a->minValue = 100;
    a->defaultValue = 400;
    a->maxValue = 900;
    axes.RebuildIds();
    regular = masters.AddDefault();
    bold = masters.AddMasterAt(TVarTuple{1}, false);
    light = masters.AddMasterAt(TVarTuple{-1}, false);
    host.Glyph = font["a"];
  }
  TTestFont font;
  TVariationAxes axes;
  TFontMasters masters;
  TFontMaster *regular, *bold, *light;
  TTestHost host;
  TGlyphLayers stack;
};

TEST_F(GlyphLayersTest, DefaultMasterAndLookups) {
  EXPECT_EQ(stack.DefaultMaster(), nullptr);
  EXPECT_EQ(stack.MainOutline(), nullptr);
  TGlyphLayerMaster* b = stack.AddMaster(bold);
  TGlyphLayerDesignHelper* sketch = stack.AddHelper(regular, "Sketch");
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  EXPECT_EQ(stack.DefaultMaster(), r);
  EXPECT_EQ(stack.MainOutline(), &r->Outline());
  r->SetIgnore(true);
  EXPECT_EQ(stack.DefaultMaster(), b);  // the first master layer not ignored
  b->SetIgnore(true);
  EXPECT_EQ(stack.DefaultMaster(), nullptr);
  r->SetIgnore(false);
  EXPECT_EQ(stack.MasterCount(), 2);

  EXPECT_EQ(stack.FindByMaster(bold), b);
  EXPECT_EQ(stack.FindByMaster(light), nullptr);
  EXPECT_EQ(stack.FindByLayer(bold), b);
  EXPECT_EQ(stack.FindByLayer(nullptr), nullptr);
  TLayerInterpolated atBold(TVarTuple{1});
  TLayerInterpolated between(TVarTuple{0.5});
  EXPECT_EQ(stack.FindByLayer(&atBold), b);
  EXPECT_EQ(stack.FindByLayer(&between), nullptr);
  between.SetMasterHint(regular);
  EXPECT_EQ(stack.FindByLayer(&between), r);
  EXPECT_EQ(stack.IndexByLayer(regular), 1);  // the helper comes first
  EXPECT_EQ(stack.IndexByLayer(light), -1);
  EXPECT_EQ(sketch->GetBaseLayer(), regular);
}

TEST_F(GlyphLayersTest, HelpersBackgroundsAndDeletion) {
  stack.AddMaster(regular);
  stack.AddMaster(bold);
  TGlyphLayerDesignHelper* sketch = stack.AddHelper(bold, "Sketch");
  TGlyphLayerDesignHelper* background = stack.AddBackground(bold);
  EXPECT_EQ(stack.AddBackground(bold), background);
  EXPECT_FALSE(background->LayerVisible);
  EXPECT_EQ(stack.FindBackground(bold), background);
  background->Name = "background";
  EXPECT_EQ(stack.FindBackground(bold), nullptr);
  background->Name = "Background";
  stack.Add(std::make_unique<TGlyphLayerSmart>(&stack));

  const int64_t generation = stack.InstanceGeneration();
  stack.DeleteMaster(bold);
  EXPECT_GT(stack.InstanceGeneration(), generation);
  EXPECT_EQ(stack.FindByMaster(bold), nullptr);
  const TGlyphLayerList helpers = stack.FindHelpers(bold);
  EXPECT_EQ(helpers.Items, (std::vector<TBaseGlyphLayer*>{sketch, background}));
  EXPECT_EQ(stack.Count(), 4);

  stack.AddMaster(light);
  stack.DeleteVarLayers();
  EXPECT_EQ(stack.MasterCount(), 1);
  stack.DeleteSmartLayers();
  EXPECT_EQ(stack.Count(), 3);
  stack.RemoveHelperLayers();
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.DefaultMaster()->MasterRef(), regular);
}

TEST_F(GlyphLayersTest, ForcingMastersAndInstances) {
  // On an empty stack nothing can be interpolated: the new layer stays empty.
  TGlyphLayerMaster* r = stack.ForceMaster(regular, true);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Outline().IsEmpty());
  EXPECT_EQ(stack.ForceMaster(regular, true), r);
  AddBox(*r, 0, 0, 10, 10);
  // A new layer is interpolated from the layers there are.
  TGlyphLayerMaster* b = stack.ForceMaster(bold, true);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(b->Outline().NumberOfPoints(), 4);
  // Reinterpolating keeps the layer's Ignore flag and drops the instances.
  const int64_t generation = stack.InstanceGeneration();
  stack.Reinterpolate(bold);
  EXPECT_FALSE(b->Ignore());
  EXPECT_GT(stack.InstanceGeneration(), generation);
  b->SetIgnore(true);
  stack.Reinterpolate(bold);
  EXPECT_TRUE(b->Ignore());
  b->SetIgnore(false);

  {
    auto instance = stack.InstanceNeededEx(bold);
    EXPECT_EQ(instance->Layer(), b);
    EXPECT_FALSE(instance->OwnsLayer());
  }
  EXPECT_EQ(stack.Count(), 2);
  // A disabled master never lends its layer; a location between masters
  // has none: both are interpolated.
  bold->SetEnabled(false);
  EXPECT_TRUE(stack.InstanceNeededEx(bold)->OwnsLayer());
  bold->SetEnabled(true);
  TLayerInterpolated between(TVarTuple{0.5});
  EXPECT_TRUE(stack.InstanceNeededEx(&between)->OwnsLayer());

  TGlyphLayers empty(nullptr);
  auto owned = empty.InstanceNeededEx(&between);
  EXPECT_TRUE(owned->OwnsLayer());
  EXPECT_TRUE(owned->Layer()->Outline().IsEmpty());
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(GlyphLayersTest, CompatibilityAndSharedSelection) {
  EXPECT_FALSE(stack.GetCompatibleLayers());  // nothing invalidated yet
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  TGlyphLayerMaster* b = stack.AddMaster(bold);
  AddBox(*r, 0, 0, 10, 10);
  AddBox(*b, 0, 0, 20, 20);
  EXPECT_TRUE(stack.GetCompatibleLayers());
  EXPECT_TRUE(stack.InterpolationIssues().Empty());
  EXPECT_FALSE(stack.AllowMakeCompatible());
  EXPECT_TRUE(stack.HasCompatibleOutlines());
  EXPECT_EQ(&b->GetSelection(), &r->OwnSelection());

  AddBox(*b, 30, 30, 40, 40);  // the edit invalidates the caches
  EXPECT_FALSE(stack.GetCompatibleLayers());
  EXPECT_TRUE(stack.InterpolationIssues().Contains(TLayerCompatibilityIssue::lciOutlines));
  EXPECT_TRUE(stack.AllowMakeCompatible());
  EXPECT_FALSE(stack.HasCompatibleOutlines());
  EXPECT_EQ(&b->GetSelection(), &b->OwnSelection());
  EXPECT_TRUE(r->CompatibilityIssues().Empty());
}

TEST_F(GlyphLayersTest, OutlineEditReachesTheStackAndTheGlyph) {
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  stack.ResetStates();
  const int64_t generation = stack.InstanceGeneration();
  const int mutations = host.Mutations;
  AddBox(*r, 0, 0, 10, 10);
  EXPECT_GT(stack.InstanceGeneration(), generation);
  EXPECT_GT(host.Mutations, mutations);
  EXPECT_TRUE(stack.States().Contains(TLayerState::lsOutlineChanged));
  EXPECT_TRUE(stack.CalcCombinedStates().Contains(TLayerState::lsOutlineChanged));

  // While interpolating, the master's edits keep the instances.
  stack.ResetStates();
  EXPECT_TRUE(r->States().Empty());
  r->DoStateChange({TLayerState::lsInterpolating}, {});
  const int64_t kept = stack.InstanceGeneration();
  r->Outline().MoveOutline(1, 0);
  EXPECT_EQ(stack.InstanceGeneration(), kept);

  stack.Decompose();
  EXPECT_GT(stack.InstanceGeneration(), kept);
}

TEST_F(GlyphLayersTest, LegacyBackgroundsTagsAndOrder) {
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  TGlyphLayerMaster* b = stack.AddMaster(bold);
  AddBox(*r->Background(), 0, 0, 5, 5);
  stack.AddBackground(bold);
  AddBox(*b->Background(), 0, 0, 7, 7);  // bold has a background helper already
  stack.MigrateLegacyMaskToBackground();
  TGlyphLayerDesignHelper* migrated = stack.FindBackground(regular);
  ASSERT_NE(migrated, nullptr);
  EXPECT_FALSE(migrated->LayerVisible);
  EXPECT_EQ(migrated->Outline().NumberOfContours(), 1);
  EXPECT_TRUE(r->Background()->Outline().IsEmpty());
  EXPECT_FALSE(b->Background()->Outline().IsEmpty());
  EXPECT_EQ(stack.Count(), 4);

  TAlphaColor color = 0;
  EXPECT_FALSE(stack.HasTags());
  EXPECT_FALSE(stack.SameTagColor(color));
  for (int i = 0; i < stack.Count(); ++i) stack[i]->TagObject().SetTagIndex(1);
  EXPECT_TRUE(stack.SameTagColor(color));
  EXPECT_EQ(color, host.Tags.TagColor(1));
  stack[2]->TagObject().SetTagIndex(2);
  EXPECT_FALSE(stack.SameTagColor(color));
  stack[2]->TagObject().SetTagType(TTagType::ttNone);
  EXPECT_FALSE(stack.SameTagColor(color));
  stack.ClearTags();
  EXPECT_FALSE(stack.HasTags());
  TGlyphLayers none(nullptr);
  EXPECT_FALSE(none.SameTagColor(color));

  TGlyphLayerMaster* l = stack.AddMaster(light);

  // Marked components and open contours are found in backgrounds too; the
  // marked-component query gives every layer its background.
  EXPECT_FALSE(stack.HasOpenContours());
  EXPECT_EQ(l->BackgroundIfExists(), nullptr);
  EXPECT_FALSE(stack.HasComponentsMarkedForDeletion());
  EXPECT_NE(l->BackgroundIfExists(), nullptr);
  // A component counts as marked when the glyph it places is pending deletion.
  testing::TTestFont font({"base"});
  l->Background()->Outline().Elements().AddComponent()->Component().SetGlyph(font["base"]);
  EXPECT_FALSE(stack.HasComponentsMarkedForDeletion());
  font["base"]->GlyphStates.Include(TGlyphContainerState::gsDeletePending);
  EXPECT_TRUE(stack.HasComponentsMarkedForDeletion());
  l->Background()->Outline().Elements().AddPath(MakeContour(kQ, {{0, 0, true}, {5, 5, true}}, false));
  EXPECT_TRUE(stack.HasOpenContours());

  TGlyphLayerList list;
  list.Items = {b, r, l};
  list.SortLogical();
  EXPECT_EQ(list.Items, (std::vector<TBaseGlyphLayer*>{l, r, b}));
}


// Placed glyphs with stacks of their own: "base" has Bold and Light master
// layers (and a helper, which never counts), "other" a Regular one.
class PendingComponentsTest : public GlyphLayersTest {
protected:
  PendingComponentsTest() : parts({"a", "base", "other"}), baseStack(nullptr), otherStack(nullptr) {
    host.Glyph = parts["a"];  // copies relink components by name in this font
    baseStack.AddMaster(bold);
    baseStack.AddHelper(regular, "Sketch");
    baseStack.AddMaster(light);
    otherStack.AddMaster(regular);
    parts["base"]->Stack = &baseStack;
    parts["other"]->Stack = &otherStack;
    AddBox(parts["base"]->MakeMain(), 0, 0, 10, 10);
    AddBox(parts["other"]->MakeMain(), 20, 0, 30, 10);
  }
  void Place(TOutlineBase& aOutline, const char* aGlyph) {
    aOutline.Elements().AddComponent()->Component().SetGlyph(parts[aGlyph]);
  }
  void Pending(const char* aGlyph, bool aValue) {
    if (aValue)
      parts[aGlyph]->GlyphStates.Include(TGlyphContainerState::gsDeletePending);
    else
      parts[aGlyph]->GlyphStates.Exclude(TGlyphContainerState::gsDeletePending);
  }
  static std::vector<TFontMaster*> Masters(const TFontMasterReferenceList& aList) {
    return {aList.begin(), aList.end()};
  }
  TTestFont parts;
  TGlyphLayers baseStack, otherStack;
};

TEST_F(PendingComponentsTest, OutlineCollectsTheMastersOfPlacedGlyphs) {
  TOutlineBase& outline = stack.AddMaster(regular)->Outline();
  Place(outline, "base");
  Place(outline, "other");
  Place(outline, "base");
  outline.Elements().AddComponent();  // not linked to any glyph

  struct Case {
    bool baseP, otherP, all, taken;
    std::vector<TFontMaster*> masters;
  };
  const std::vector<Case> cases = {
      {false, false, false, false, {}},
      {true, false, false, true, {bold, light}},
      {false, true, false, true, {regular}},
      {true, true, false, true, {bold, light, regular}},
      {false, false, true, true, {bold, light, regular}},
  };
  for (const Case& c : cases) {
    Pending("base", c.baseP);
    Pending("other", c.otherP);
    TFontMasterReferenceList list;
    EXPECT_EQ(outline.NeedsSimplification(list, c.all), c.taken) << c.baseP << c.otherP << c.all;
    EXPECT_EQ(Masters(list), c.masters) << c.baseP << c.otherP << c.all;
  }
  // Collecting adds each master once and keeps what the list held.
  TFontMasterReferenceList collected;
  collected.Add(light);
  outline.CollectMasters(collected);
  EXPECT_EQ(Masters(collected), (std::vector<TFontMaster*>{light, bold, regular}));

  // A component without glyph is never taken.
  TOutlineBase& lone = stack.AddMaster(bold)->Outline();
  lone.Elements().AddComponent();
  TFontMasterReferenceList list;
  EXPECT_FALSE(lone.NeedsSimplification(list, true));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(PendingComponentsTest, StackStopsAtTheFirstLayerNeedingSimplification) {
  Place(stack.AddMaster(regular)->Outline(), "base");
  Place(stack.AddMaster(bold)->Outline(), "other");
  TFontMasterReferenceList list;
  list.Add(regular);
  EXPECT_FALSE(stack.NeedsSimplification(list, false));
  EXPECT_EQ(list.Count(), 0);
  Pending("base", true);
  Pending("other", true);
  list.Add(regular);
  EXPECT_TRUE(stack.NeedsSimplification(list, false));
  EXPECT_EQ(Masters(list), (std::vector<TFontMaster*>{bold, light}));
  Pending("base", false);
  EXPECT_TRUE(stack.NeedsSimplification(list, false));
  EXPECT_EQ(Masters(list), (std::vector<TFontMaster*>{regular}));
}

TEST_F(PendingComponentsTest, DecomposesPendingComponentsInEveryLayerAndBackground) {
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  AddBox(*r, 100, 0, 110, 10);
  Place(r->Outline(), "base");
  Place(r->Outline(), "other");
  Place(r->Background()->Outline(), "base");

  // Nothing pending: nothing changes.
  stack.DecomposedComponentsMarkedForDeletion();
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(r->Outline().Elements().Count(), 3);

  Pending("base", true);
  r->OwnSelection().AddElementSelection(1);
  stack.DecomposedComponentsMarkedForDeletion();
  // The masters "base" has get interpolated layers, which are decomposed too.
  ASSERT_EQ(stack.Count(), 3);
  for (TFontMaster* m : {regular, bold, light}) {
    TGlyphLayerMaster* l = stack.FindByMaster(m);
    ASSERT_NE(l, nullptr);
    const TOutlineBase& o = l->Outline();
    EXPECT_EQ(o.NumberOfComponentsElements(), 1) << m->GetName();
    EXPECT_EQ(o.NumberOfContours(), 2) << m->GetName();
    EXPECT_EQ(o.NumberOfPoints(), 8) << m->GetName();
    EXPECT_FALSE(o.HasComponentsMarkedForDeletion()) << m->GetName();
  }
  // The decomposition takes the component's place; the one placing "other"
  // stays.
  const TOutlineElements& e = r->Outline().Elements();
  ASSERT_EQ(e.Count(), 3);
  EXPECT_EQ(e[1]->AsComponent(), nullptr);
  ASSERT_NE(e[2]->AsComponent(), nullptr);
  EXPECT_EQ(e[2]->AsComponent()->Component().GetGlyph(), parts["other"]);
  EXPECT_EQ(r->OwnSelection().ElementSelection().Count(), 0);
  const TOutlineBase& back = r->Background()->Outline();
  EXPECT_EQ(back.NumberOfComponentsElements(), 0);
  EXPECT_EQ(back.NumberOfContours(), 1);
}

TEST_F(PendingComponentsTest, ForcedDecomposedInstancesGiveTheListedMastersLayers) {
  TGlyphLayerMaster* r = stack.AddMaster(regular);
  AddBox(*r, 100, 0, 110, 10);
  Place(r->Outline(), "base");
  // An empty list leaves every layer as it is.
  stack.ForceDecomposedInstances(TFontMasterReferenceList());
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(r->Outline().NumberOfComponentsElements(), 1);
  TFontMasterReferenceList masters;
  masters.Add(bold);
  stack.ForceDecomposedInstances(masters);
  ASSERT_EQ(stack.Count(), 2);
  for (TFontMaster* m : {regular, bold}) {
    const TOutlineBase& o = stack.FindByMaster(m)->Outline();
    EXPECT_EQ(o.NumberOfComponentsElements(), 0) << m->GetName();
    EXPECT_EQ(o.NumberOfContours(), 2) << m->GetName();
  }
  EXPECT_EQ(stack.FindByMaster(light), nullptr);
}

TEST_F(PendingComponentsTest, DecomposesSelectedComponentsFromTheLayerAtThisMaster) {
  // "base" at Regular: a square and a nested component placing "other".
  TGlyphLayerMaster* baseRegular = baseStack.AddMaster(regular);
  AddBox(*baseRegular, 0, 0, 10, 10);
  Place(baseRegular->Outline(), "other");
  AddBox(*otherStack.FindByMaster(regular), 20, 0, 30, 10);
  const TContourDirection baseDirection =
      baseRegular->Outline().Elements()[0]->AsPath()->Contour().GetContourDirection();

  TGlyphLayerMaster* r = stack.AddMaster(regular);
  TOutlineElements& e = r->Outline().Elements();
  AddBox(*r, 100, 0, 110, 10);
  Place(r->Outline(), "base");
  e[1]->AsComponent()->Component().SetMatrix(AffineMatrix(50, 0, 1, 1, 0, 0));
  e[1]->AsComponent()->Component().OppositeDirection = true;
  Place(r->Outline(), "other");
  e[2]->AsComponent()->SetAttributesQuiet(true, {});  // a mask
  Place(r->Outline(), "base");                        // not selected
  e.AddComponent();                                   // no glyph: stays

  // A path, a component without glyph and an index past the end are
  // selected too; they are left alone.
  TElementSelection selection;
  for (int32_t i : {1, 2, 0, 4, 99}) selection.AddSelection(i);
  e.DecomposeSelectedComponents(selection);

  ASSERT_EQ(e.Count(), 6);
  EXPECT_EQ(e[0]->VisualBoundingBox().Left, 100);
  EXPECT_FALSE(e[0]->Selected());
  ASSERT_NE(e[1]->AsComponent(), nullptr);
  EXPECT_EQ(e[1]->AsComponent()->Component().GetGlyph(), parts["base"]);
  EXPECT_FALSE(e[1]->Selected());
  ASSERT_NE(e[2]->AsComponent(), nullptr);
  EXPECT_EQ(e[2]->AsComponent()->Component().GetGlyph(), nullptr);
  // The copies of "base": moved by the member's matrix, reversed, the
  // nested component kept as a component with its direction flag toggled.
  ASSERT_NE(e[3]->AsPath(), nullptr);
  EXPECT_EQ(e[3]->VisualBoundingBox().Left, 50);
  EXPECT_EQ(e[3]->VisualBoundingBox().Right, 60);
  EXPECT_NE(e[3]->AsPath()->Contour().GetContourDirection(), baseDirection);
  EXPECT_FALSE(e[3]->Mask());
  ASSERT_NE(e[4]->AsComponent(), nullptr);
  EXPECT_EQ(e[4]->AsComponent()->Component().GetGlyph(), parts["other"]);
  EXPECT_TRUE(e[4]->AsComponent()->Component().OppositeDirection);
  EXPECT_EQ(e[4]->AsComponent()->Component().GetMatrix(), AffineMatrix(50, 0, 1, 1, 0, 0));
  // The copy of "other" for the masked component is a mask.
  ASSERT_NE(e[5]->AsPath(), nullptr);
  EXPECT_EQ(e[5]->VisualBoundingBox().Left, 20);
  EXPECT_TRUE(e[5]->Mask());
  for (int32_t i = 3; i < 6; ++i) EXPECT_TRUE(e[i]->Selected()) << i;
  // The placed glyph's own layer is untouched.
  EXPECT_EQ(baseRegular->Outline().Elements().Count(), 2);
  EXPECT_EQ(baseRegular->Outline().Elements()[0]->VisualBoundingBox().Left, 0);
}

}  // namespace
}  // namespace vc
