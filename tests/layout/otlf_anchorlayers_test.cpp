/*
 * Checks the anchor layers that a glyph keeps per font master: how a layer is found, interpolated,
 * maintained, compared and stored. Interpolated instances are tested with hand-worked numbers and
 * then against fontTools' VariationModel, run as an external oracle on the same masters and
 * locations. The masters belong to the fixture's font and not to the layer sets, so a test that
 * disables one for a step enables it again before going on. The stream tests compare exact bytes,
 * and feed damaged input to a filled object to show that a refused load changes nothing.
 */
#include "layout/otlf_anchorlayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "../variation/stream_bytes.h"
#include "anchor_layers_fixture.h"
#include "variation/ds_location.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::SlotText;
using testing::TBytes;
using testing::TBytesStream;

class AnchorLayersTest : public testing::AnchorFontTest {};

TEST_F(AnchorLayersTest, InstancesReferToMastersOrInterpolate) {
  TVarAnchorLayers layers(&Set());
  EXPECT_TRUE(layers.IsNull());
  EXPECT_EQ(layers.DefaultMaster(), nullptr);
  Put(layers, M(2), 0, 300, 700);  // Black first: the default layer is the first until Regular has one
  EXPECT_EQ(layers.DefaultMaster()->Master(), M(2));
  Put(layers, M(0), 0, 100, 700);
  EXPECT_EQ(layers.DefaultMaster()->Master(), M(0));

  // An enabled master with a set anchor of its own needs no interpolation, so the instance refers
  // to the stored layer and makes no copy. The address comparison below proves this.
  auto own = layers.InstanceNeededEx(*M(2));
  EXPECT_FALSE(own->OwnsLayer());
  EXPECT_EQ(&own->Layer(), layers.FindByLayer(M(2)));

  // Half way to Black: between the default and the Black master.
  TLayerInterpolated half(TVarTuple{0.5, 0});
  // Half of the way from 100 to 300 gives 100 + 0.5 * 200 = 200 for x, while y is 700 at both
  // ends.
  auto mid = layers.InstanceNeededEx(half);
  EXPECT_TRUE(mid->OwnsLayer());
  EXPECT_EQ(SlotText(mid->Anchors()), "(200,700)");
  EXPECT_EQ(mid->Layer().BaseLayer()->Tuple().Get(0), 0.5);

  // A layer holding only null slots, and a disabled master, interpolate.
  layers.ForceMaster(M(1), false)->Anchors().ForceAnchor(0)->SetIsNULL(true);
  auto thin = layers.InstanceNeededEx(*M(1));
  EXPECT_TRUE(thin->OwnsLayer());
  EXPECT_EQ(SlotText(thin->Anchors()), "(100,700)");  // nothing on the Thin side: the default
  M(2)->SetEnabled(false);
  // With Black disabled and the Thin layer holding a null slot, Regular is the one remaining
  // source of a set anchor, so its 100 comes back instead of Black's own 300.
  auto black = layers.InstanceNeededEx(*M(2));
  EXPECT_TRUE(black->OwnsLayer());
  EXPECT_EQ(SlotText(black->Anchors()), "(100,700)");
  M(2)->SetEnabled(true);

  // A glyph without anchors of the kind gets an empty owned layer.
  TVarAnchorLayerInstance empty(*M(3));
  EXPECT_TRUE(empty.OwnsLayer());
  EXPECT_EQ(empty.Anchors().Count(), 0);
}

// Anchors at seeded random locations equal fontTools' VariationModel over the
// same masters (rounded; exact .5 ties skipped), also with one master
// ignored or disabled.
TEST_F(AnchorLayersTest, InstancesMatchVariationModel) {
  // The fixed seed makes a failing location repeatable from run to run.
  std::mt19937 random(38);
  std::uniform_int_distribution<int> coordinate(-600, 900);
  std::uniform_real_distribution<double> where(-1, 1);
  TVarAnchorLayers layers(&Set());
  for (int m = 0; m < 5; ++m)
    for (int slot = 0; slot < 2; ++slot) Put(layers, M(m), slot, coordinate(random), coordinate(random));
  std::vector<TVarTuple> locations;
  // Elements in braces are evaluated left to right, so the two draws reach the axes in a fixed
  // order.
  for (int i = 0; i < 40; ++i) locations.push_back(TVarTuple{where(random), where(random)});
  locations.push_back(TVarTuple{1, 1});
  locations.push_back(TVarTuple{-0.25, 0});

  enum { kAll, kIgnored, kDisabled };
  for (int mode : {kAll, kIgnored, kDisabled}) {
    SCOPED_TRACE(mode);
    // Index of the master left out of the oracle's input; -1 leaves none out. Ignoring is set on
    // the layer and disabling on the master, and both must give the result of a model that never
    // had that master.
    const int left = mode == kAll ? -1 : (mode == kIgnored ? 3 : 2);
    if (mode == kIgnored) layers.FindByLayer(M(3))->SetIgnore(true);
    if (mode == kDisabled) M(2)->SetEnabled(false);
    for (int slot = 0; slot < 2; ++slot) {
      std::ostringstream spec;
      // 17 significant digits carry a double through text unchanged, so the oracle works at
      // exactly the locations used here.
      spec.precision(17);
      spec << "{\"masters\":[";
      std::string values;
      // n counts the masters written so far and decides on the comma, as m also counts the one
      // skipped. The spec line reads n before the values line increments it, so both lists get
      // their commas at the same masters.
      for (int m = 0, n = 0; m < 5; ++m) {
        if (m == left) continue;
        const TOTGPOSAnchor& a = layers.FindByLayer(M(m))->Anchors()[slot];
        spec << (n ? "," : "") << "[" << M(m)->Tuple().Get(0) << "," << M(m)->Tuple().Get(1) << "]";
        values += std::string(n++ ? "," : "") + "[" + std::to_string(a.XCoord()) + "," + std::to_string(a.YCoord()) + "]";
      }
      spec << "],\"values\":[" << values << "],\"locations\":[";
      for (size_t i = 0; i < locations.size(); ++i)
        spec << (i ? "," : "") << "[" << locations[i].Get(0) << "," << locations[i].Get(1) << "]";
      spec << "]}";
      // The oracle runs once per slot and mode, and answers with one "x y" line per location, in
      // the order sent.
      const testing::TOracleResult oracle = testing::RunOracle("layout/oracle/anchor_model_oracle.py", {spec.str()});
      ASSERT_EQ(oracle.Status, 0);
      const std::vector<std::string> lines = oracle.Lines();
      ASSERT_EQ(lines.size(), locations.size());
      int compared = 0;
      for (size_t i = 0; i < locations.size(); ++i) {
        double x = 0, y = 0;
        std::istringstream(lines[i]) >> x >> y;
        TLayerInterpolated at(locations[i]);
        auto instance = layers.InstanceNeededEx(at);
        const TOTGPOSAnchor& got = instance->Anchors()[slot];
        // Distance of the fraction from one half, whatever the sign: -12.5 leaves -0.5 after
        // trunc, which becomes 0.5 and counts as a tie. At a tie, tiny floating-point differences
        // or another rounding rule could move the integer by one.
        const auto tie = [](double v) { return std::fabs(std::fabs(v - std::trunc(v)) - 0.5) < 1e-6; };
        // The two axes are judged apart, so a tie in x does not hide a wrong y.
        if (!tie(x)) {
          EXPECT_EQ(got.XCoord(), std::lround(x)) << i << ": " << lines[i];
        }
        if (!tie(y)) {
          EXPECT_EQ(got.YCoord(), std::lround(y)) << i << ": " << lines[i];
        }
        ++compared;
      }
      EXPECT_EQ(compared, int(locations.size()));
    }
    // The next mode must start from the full set of masters, otherwise two would be missing here
    // and one in the oracle's input.
    if (mode == kIgnored) layers.FindByLayer(M(3))->SetIgnore(false);
    if (mode == kDisabled) M(2)->SetEnabled(true);
  }
}

TEST_F(AnchorLayersTest, MasterMaintenance) {
  TVarAnchorLayers layers(&Set());
  Put(layers, M(0), 0, 100, 500);
  Put(layers, M(2), 0, 300, 500);
  // A new layer by interpolation; ForceMaster without interpolation stays empty.
  EXPECT_EQ(SlotText(layers.ForceMaster(M(1), true)->Anchors()), "(100,500)");
  // The layer exists but has no slots, unlike the interpolated one above, which got its anchor at
  // once.
  EXPECT_EQ(layers.ForceMaster(M(3), false)->Anchors().Count(), 0);
  layers.DeleteMaster(M(3));
  layers.DeleteMaster(M(1));
  // Two layers are left after the deletions. This call brings the count to 5, and the new ones
  // come filled: master 4 takes the default's (100,500).
  layers.ForceIntersections();
  EXPECT_EQ(layers.Count(), 5);
  EXPECT_EQ(SlotText(layers.FindByLayer(M(4))->Anchors()), "(100,500)");

  // Reinterpolate leaves an enabled master's own anchors alone and recomputes
  // a disabled one's from the others.
  layers.FindByLayer(M(2))->Anchors()[0].SetXCoord(333);
  layers.Reinterpolate(M(2));
  EXPECT_EQ(SlotText(layers.FindByLayer(M(2))->Anchors()), "(333,500)");
  // Once the master is disabled its own -100 no longer counts, and Black lies on the other side of
  // the default, so the result is the default's 100.
  Put(layers, M(1), 0, -100, 500);
  M(1)->SetEnabled(false);
  layers.Reinterpolate(M(1));
  EXPECT_FALSE(layers.FindByLayer(M(1))->Ignore());
  EXPECT_EQ(SlotText(layers.FindByLayer(M(1))->Anchors()), "(100,500)");
  M(1)->SetEnabled(true);

  // The layer of the default master is the one that survives, as the collection step below shows.
  layers.DeleteVarLayers();
  EXPECT_EQ(layers.Count(), 1);
  layers.ForceDefault(M(4));
  // The second call finds the layer made by the first, so the count stays at 2.
  layers.ForceDefault(M(4));
  EXPECT_EQ(layers.Count(), 2);

  // Master 4 is already in the vector and must not be added twice; the missing master 0 goes
  // behind it.
  std::vector<TFontMaster*> collected{M(4)};
  layers.CollectMasters(collected);
  EXPECT_EQ(collected, (std::vector<TFontMaster*>{M(4), M(0)}));

  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), TDeleteRange::drNone);
  // One of two layers is now marked, hence drSome. Once master 0 is deleted the marked one is
  // alone and the answer is drAll. An empty set answers drAll as well, so callers cannot take that
  // result as proof that a layer exists.
  M(4)->MarkForDeletion();
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), TDeleteRange::drSome);
  layers.DeleteMaster(M(0));
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), TDeleteRange::drAll);
  layers.SetEmpty();
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), TDeleteRange::drAll);
}

TEST_F(AnchorLayersTest, ComponentsComparisonsAndCompaction) {
  // Three single-anchor sets make a three-slot ligature set; the second
  // source has no slot in the Black master.
  TVarAnchorLayers a(&Set()), b(&Set()), c(&Set()), lig(&Set());
  // The numbers tell where a slot came from: the tens of x and the value of y name the source set,
  // and the last digit of x is 1 for Black.
  Put(a, M(0), 0, 10, 1);
  Put(a, M(2), 0, 11, 1);
  Put(b, M(0), 0, 20, 2);
  b.ForceMaster(M(2), false);
  Put(c, M(0), 0, 30, 3);
  Put(c, M(2), 0, 31, 3);
  // The second argument is the slot to fill. For b, whose Black layer has no slots, slot 1 of the
  // Black layer becomes null, so the third anchor keeps its index 2.
  lig.AssignToComponent(a, 0);
  lig.AssignToComponent(b, 1);
  lig.AssignToComponent(c, 2);
  EXPECT_EQ(SlotText(lig.FindByLayer(M(0))->Anchors()), "(10,1) (20,2) (30,3)");
  EXPECT_EQ(SlotText(lig.FindByLayer(M(2))->Anchors()), "(11,1) - (31,3)");
  EXPECT_EQ(lig.MaxComponents(), 3);

  // The receiver must be a single-anchor set and is compared, master by master, with one slot of
  // the argument. The relation is therefore not symmetric.
  EXPECT_TRUE(c.MatchesComponent(lig, 2));
  EXPECT_FALSE(a.MatchesComponent(lig, 2));
  EXPECT_FALSE(lig.MatchesComponent(c, 0));  // this set has three slots
  EXPECT_TRUE(b.MatchesComponent(lig, 1));   // both absent in Black

  // A start value that occurs in no slot shows whether the call stored a result. Slot 2 has y 3 in
  // both masters but x 30 and 31, so SameY succeeds and SameX fails. After the query for slot 3,
  // which b lacks, the value is 0.
  int32_t value = -5;
  EXPECT_TRUE(lig.SameY(2, value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(lig.SameX(2, value));
  EXPECT_FALSE(b.SameX(3, value));
  EXPECT_EQ(value, 0);

  TVarAnchorLayers copy(&Set());
  copy.Assign(lig);
  EXPECT_TRUE(copy.SameEx(lig));
  // Had Assign shared the anchors, this change would reach lig too and the sets would still be
  // equal.
  copy.FindByLayer(M(2))->Anchors()[0].SetXCoord(12);
  EXPECT_FALSE(copy.SameEx(lig));

  // Compact drops trailing null slots and layers left empty.
  lig.FindByLayer(M(2))->Anchors()[2].SetIsNULL(true);
  lig.FindByLayer(M(2))->Anchors()[0].SetIsNULL(true);
  // The Black layer was left with three null slots and goes away entirely, while the Regular layer
  // keeps its three.
  lig.Compact();
  EXPECT_EQ(lig.Count(), 1);
  EXPECT_TRUE(lig.ContainsAnchor(1));
  EXPECT_FALSE(lig.ContainsAnchor(3));
}

TEST_F(AnchorLayersTest, ProjectForm) {
  TVarAnchorLayers layers(&Set());
  // Filling slot 1 first leaves a null slot 0 in front of it, and adding Black before Regular
  // shows that layers are written in the order of the list and not by master index.
  Put(layers, M(2), 1, -40, 710);
  Put(layers, M(0), 0, 250, 700);
  // A layer count, then for each layer the master index, the slot count and the slots. A slot is a
  // null byte, 1 for null, with x and y as singles; null slots carry their coordinates too.
  const std::vector<uint8_t> golden = TBytes()
                                          .LE32(2)
                                          .LE32(2).LE32(2).U8(1).Sgl(0).Sgl(0).U8(0).Sgl(-40).Sgl(710)
                                          .LE32(0).LE32(1).U8(0).Sgl(250).Sgl(700)
                                          .b;
  TMemoryStream out;
  layers.SaveToProjectStream(out);
  EXPECT_EQ(testing::StreamBytes(out), golden);

  TVarAnchorLayers loaded(&Set());
  // Loading replaces the content, so this layer of a master that the stream does not mention has
  // to be gone afterwards.
  Put(loaded, M(4), 0, 1, 1);
  TBytesStream in(golden);
  loaded.LoadFromStreamVL14(in);
  EXPECT_TRUE(loaded.SameEx(layers));
  EXPECT_EQ(loaded.FindByLayer(M(4)), nullptr);
  EXPECT_EQ(loaded.Items(0).Master(), M(2));

  // Truncations, a master index the font lacks, a flipped null byte.
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t n = 0; n < golden.size(); ++n) damaged.emplace_back(golden.begin(), golden.begin() + long(n));
  damaged.push_back(golden);
  // Offset 4 is the low byte of the first layer's master index, right after the layer count.
  damaged.back()[4] = 5;
  damaged.push_back(golden);
  // Offset 12 is the null byte of the first slot, behind three 32-bit words. A value other than 0
  // or 1 is refused.
  damaged.back()[12] = 7;
  for (const auto& bytes : damaged) {
    TBytesStream s(bytes);
    EXPECT_THROW(loaded.LoadFromStreamVL14(s), EReadException);
    // The same object goes through the whole list of damaged inputs, so a layer left behind by one
    // failed load would be noticed here.
    EXPECT_TRUE(loaded.SameEx(layers));
  }
}

TEST_F(AnchorLayersTest, UniversalLayerForm) {
  TVarAnchorLayerPrimary layer(M(0));
  layer.Anchors().ForceAnchor(2)->SetXCoord(10);
  layer.Anchors()[2].SetYCoord(-7);
  TMemoryStream out;
  layer.SaveToUniversalStream(out);
  // The byte before a slot means present here, the reverse of the null byte in the project form,
  // and an absent slot has no coordinates after it. Coordinates are 32-bit integers; 0xFFFFFFF9 is
  // -7.
  const std::vector<uint8_t> golden = TBytes().LE32(3).U8(0).U8(0).U8(1).LE32(10).LE32(0xFFFFFFF9).b;
  EXPECT_EQ(testing::StreamBytes(out), golden);

  // Loading adds to what is there, scaled; absent slots are not made.
  TVarAnchorLayerPrimary target(M(0));
  target.Anchors().ForceAnchor(0)->SetXCoord(1);
  TBytesStream in(golden);
  // The factor is applied to the stored values: 10 and -7 become 20 and -14. Slot 0 is absent in
  // the stream, so the (1,0) already there stays.
  target.LoadFromUniversalStream(in, 2);
  EXPECT_EQ(SlotText(target.Anchors()), "(1,0) - (20,-14)");
  // Halves go to the even neighbour: 3 * 0.5 = 1.5 and 5 * 0.5 = 2.5 both give 2. The two absent
  // slots at the end add nothing to the list.
  TBytesStream half(TBytes().LE32(3).U8(1).LE32(3).LE32(5).U8(0).U8(0).b);
  TVarAnchorLayerPrimary halved(M(0));
  halved.LoadFromUniversalStream(half, 0.5);
  EXPECT_EQ(SlotText(halved.Anchors()), "(2,2)");

  std::vector<std::vector<uint8_t>> damaged;
  for (size_t n = 0; n < golden.size(); ++n) damaged.emplace_back(golden.begin(), golden.begin() + long(n));
  // The presence byte must be 0 or 1. The other two inputs have a coordinate that leaves the
  // 16-bit range after scaling, and a slot count with no slots behind it.
  damaged.push_back(TBytes().LE32(1).U8(2).LE32(0).LE32(0).b);
  damaged.push_back(TBytes().LE32(1).U8(1).LE32(20000).LE32(0).b);  // 40000 after scaling
  damaged.push_back(TBytes().LE32(70000).b);
  for (const auto& bytes : damaged) {
    TBytesStream s(bytes);
    EXPECT_THROW(target.LoadFromUniversalStream(s, 2), EReadException);
    EXPECT_EQ(SlotText(target.Anchors()), "(1,0) - (20,-14)");
  }
}

}  // namespace
}  // namespace vc
