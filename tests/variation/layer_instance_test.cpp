#include <gtest/gtest.h>

#include "variation/fontvariationmetrics.h"

namespace vc {
namespace {

// A layer of another type that the instance refers to without owning it.
class TNamedLayer : public TBaseLayer {
public:
  TVarTuple* GetTuple() const override { return &fTuple; }
  TLayerType GetLayerType() const override { return TLayerType::ltNamed; }
  mutable TVarTuple fTuple{0.5};
};

TEST(BaseLayerInstance, HoldsACopyOfInterpolatedLayersAndRefersToOthers) {
  TBaseLayerInstance inst;
  EXPECT_EQ(inst.Layer(), nullptr);
  EXPECT_EQ(inst.UpdateCounter(), 0);

  TLayerInterpolated source(TVarTuple{0.25, 0.5});
  inst.SetLayer(&source);
  EXPECT_EQ(inst.UpdateCounter(), 1);
  ASSERT_NE(inst.Layer(), nullptr);
  EXPECT_NE(inst.Layer(), &source);
  EXPECT_TRUE(inst.OwnsLayer());
  EXPECT_EQ(inst.Layer()->Tuple().Items(), source.Tuple().Items());

  TLayerInterpolated same(TVarTuple{0.25, 0.50003});
  TLayerInterpolated other(TVarTuple{0.25, 0.6});
  TNamedLayer named;
  EXPECT_TRUE(inst.Matches(&same));
  EXPECT_FALSE(inst.Matches(&other));
  EXPECT_FALSE(inst.Matches(&named));

  inst.SetLayer(&named);
  EXPECT_EQ(inst.UpdateCounter(), 2);
  EXPECT_EQ(inst.Layer(), &named);
  EXPECT_FALSE(inst.OwnsLayer());
  EXPECT_TRUE(inst.Matches(&named));
  TNamedLayer named2;
  EXPECT_FALSE(inst.Matches(&named2));  // same type and tuple, another object

  // The owned layer's own tuple may be handed back to SetInstance.
  inst.SetInstance(TVarTuple{1});
  inst.SetInstance(inst.Layer()->Tuple());
  EXPECT_EQ(inst.UpdateCounter(), 4);
  EXPECT_EQ(inst.Layer()->Tuple().Items(), (std::vector<double>{1}));

  // Axis changes: one step each, and the owned tuple follows.
  inst.AddVariationAxis(0);
  inst.MoveVariationAxis(0, 1);
  inst.DeleteVariationAxis(0);
  EXPECT_EQ(inst.UpdateCounter(), 7);
  EXPECT_EQ(inst.Layer()->Tuple().Items(), (std::vector<double>{0}));
  // A referred layer is not changed by the instance.
  inst.SetLayer(&named);
  inst.AddVariationAxis(0);
  EXPECT_EQ(named.fTuple.Count(), 1);
  EXPECT_EQ(inst.UpdateCounter(), 9);
}

TEST(BaseLayerInstance, AssignCopiesReferenceOrLocation) {
  TNamedLayer named;
  TBaseLayerInstance a, b;
  a.SetLayer(&named);
  b.Assign(a);
  EXPECT_EQ(b.Layer(), &named);
  EXPECT_FALSE(b.OwnsLayer());

  a.SetInstance(TVarTuple{-0.5});
  b.Assign(a);
  EXPECT_TRUE(b.OwnsLayer());
  EXPECT_NE(b.Layer(), a.Layer());
  EXPECT_EQ(b.Layer()->Tuple().Items(), (std::vector<double>{-0.5}));
  a.Assign(a);
  EXPECT_EQ(a.Layer()->Tuple().Items(), (std::vector<double>{-0.5}));
}

}  // namespace
}  // namespace vc
