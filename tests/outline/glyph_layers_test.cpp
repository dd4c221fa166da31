// The layer stack over a real design space: the default master layer,
// finding layers by master and location, helpers and backgrounds, deleting
// kinds of layers, layer instances, cached compatibility with the shared
// selection, the notification path of an outline edit, tags and ordering.

#include "outline/glyph_layers.h"

#include <gtest/gtest.h>

#include "outline_test_support.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
  aLayer.Outline().Elements().AddPath(
      MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
}

class TTestHost : public IGlyphLayersHost {
public:
  IComponentGlyph* HostGlyph() const override { return Glyph; }
  TTagSettings* HostTags() const override { return const_cast<TTagSettings*>(&Tags); }
  double HostItalicAngle(TBaseLayer*) const override { return 0; }
  bool HostGlyphLoading() const override { return false; }
  void BumpMutationToken() override { ++Mutations; }
  void HostTagPropertyChanged() override {}
  void HostMoveCompositeMembers(double) override {}
  bool HostExportCalcOverlap() const override { return false; }
  TElementSelection& HostColorSelection() override { return Colors; }
  TAnchorSelection& HostAnchorSelection() override { return Anchors; }
  int32_t HostColorLayerCount() const override { return 0; }
  TElementSelectionMode HostDrawSelectionMode() const override { return TElementSelectionMode::smElement; }
  bool HostColorLayerBoundingBox(TBaseLayer*, int32_t, TDoubleRect&) override { return false; }

  IComponentGlyph* Glyph = nullptr;
  TTagSettings Tags;
  TElementSelection Colors;
  TAnchorSelection Anchors;
  int Mutations = 0;
};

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

}  // namespace
}  // namespace vc
