/*
 * Exercises GPOS adjustment values that are held once per font master, from a single four-field
 * value up to whole sets read from font data. A small font builder supplies axes and masters, and
 * the value sets refer to those masters, so each test builds its font before its sets. Expected
 * results come from three places: byte vectors written out here, numbers worked out by hand, and
 * the output of an oracle script that is parsed into structs. Reading tests check both the result
 * and the failure case, where a refused stream has to leave the target set as it was. The last
 * part covers values computed between masters and how they follow later changes to layers and
 * masters.
 */
#include "layout/otlf_gposvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_variation_rows.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

constexpr const char* kOracle = "layout/oracle/gposvalues_oracle.py";

// Takes two digits at a time, so "0AFF" gives {10, 255}. The bound i + 1 < size means a single
// trailing digit is dropped, and an empty string gives no bytes.
std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<uint8_t> Bytes(const TMemoryStream& aStream) { return aStream.Bytes(); }

// The order matches the four-argument constructor and the oracle's value columns, so vectors from
// all three can be compared directly.
std::vector<int> Fields(const TOTGPOSValue& v) { return {v.XPlacement(), v.YPlacement(), v.XAdvance(), v.YAdvance()}; }

// A font with the axes wght 100 ... 400 ... 900 and wdth 50 ... 100 ... 200
// and a default master; variable unless made static.
class GPOSValuesFont {
public:
  // The axes go in before any master, because master locations are tuples with one coordinate per
  // axis. The default master is added first and therefore has index 0, which the stream tests rely
  // on.
  explicit GPOSValuesFont(bool aVariable = true) {
    if (aVariable) {
      Axis("wght", 100, 400, 900);
      Axis("wdth", 50, 100, 200);
      font.VariationAxes().RebuildIds();
    }
    Masters().AddDefault()->SetName("Regular");
  }
  TFontMasters& Masters() { return font.FontMasters(); }
  TFontMaster* Default() { return Masters().DefaultMaster(); }
  // Coordinates are normalized, not axis units: -1 is the axis minimum, 0 its default and 1 its
  // maximum, so At(1, 0, ...) is wght 900 at wdth 100. The order of calls fixes the master
  // indexes, the first call giving 1.
  TFontMaster* At(double aWeight, double aWidth, const char* aName) {
    TFontMaster* m = Masters().AddMasterAt(TVarTuple{aWeight, aWidth}, false);
    m->SetName(aName);
    return m;
  }
  TOpenTypeFeatureSet* Set() { return &font.FeatureSet(); }

  TFontContainer font;

private:
  // The order of calls decides which tuple coordinate belongs to which axis: wght is coordinate 0
  // and wdth coordinate 1.
  void Axis(const char* aTag, double aMin, double aDefault, double aMax) {
    TVariationAxis* a = font.VariationAxes().AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = aMin;
    a->defaultValue = aDefault;
    a->maxValue = aMax;
  }
};

// The masters' positions and values of a set, for comparing whole sets.
std::vector<std::vector<int>> Dump(TGPOSValueLayers& aSet) {
  // Each row is the master's index followed by the four fields, so {0, 5, 0, -10, 0} is the
  // default master with XPlacement 5 and XAdvance -10. Rows keep layer order, so two sets with the
  // same layers in a different order compare unequal.
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < aSet.Count(); ++i) {
    std::vector<int> row{aSet.Font().FontMasters().IndexOf(aSet[i].Master())};
    for (int v : Fields(aSet[i].Value())) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// ---- values ------------------------------------------------------------------

TEST(GPOSValue, InfoTextsAndFormats) {
  // Each non-zero field contributes one bit: XPlacement 1, YPlacement 2, XAdvance 4, YAdvance 8.
  // All four set give 1 + 2 + 4 + 8 = 0x000F. The text leaves out a pair whose two fields are both
  // zero.
  const struct {
    TOTGPOSValue Value;
    const char* Text;
    uint16_t Formats;
  } cases[] = {
      {{0, 0, 0, 0}, "no change", 0x0000},
      {{10, 0, 0, 0}, "xy (10, 0)", 0x0001},
      {{0, 0, -20, 0}, "wh (-20, 0)", 0x0004},
      {{0, 0, 0, 5}, "wh (0, 5)", 0x0008},
      {{1, 2, 3, 4}, "xy (1, 2) wh (3, 4)", 0x000F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Value.ToInfoString(), c.Text);
    EXPECT_EQ(ValueFormatsToWord(c.Value.ValueFormats()), c.Formats) << c.Text;
    EXPECT_EQ(c.Value.Empty(), c.Formats == 0);
  }
}

// The fields are signed 16-bit numbers, and the first writes use both ends of that range to show
// that the limits themselves are accepted.
TEST(GPOSValue, FieldsByFormatRefuseWhatDoesNotFit) {
  TOTGPOSValue v;
  v.SetValueByFormat(TValueFormat::vfXPlacement, 1);
  v.SetValueByFormat(TValueFormat::vfYPlacement, -32768);
  v.SetValueByFormat(TValueFormat::vfXAdvance, 32767);
  v.SetValueByFormat(TValueFormat::vfYAdvance, 4);
  v.SetValueByFormat(TValueFormat::vfXAdvDevice, 99);  // not a value field: nothing written
  EXPECT_EQ(Fields(v), (std::vector<int>{1, -32768, 32767, 4}));
  EXPECT_EQ(v.ValueByFormat(TValueFormat::vfXAdvDevice), 0);
  EXPECT_EQ(v.ValueByFormat(TValueFormat::vfXAdvance), 32767);
  // 32768 and -32769 lie one step outside the range. They have to raise instead of wrapping, and
  // the check has to precede the write, since the fields are compared again afterwards.
  EXPECT_THROW(v.SetValueByFormat(TValueFormat::vfXAdvance, 32768), FontException);
  EXPECT_THROW(v.SetValueByFormat(TValueFormat::vfXPlacement, -32769), FontException);
  EXPECT_EQ(Fields(v), (std::vector<int>{1, -32768, 32767, 4}));

  // Against v this differs by 3 - 1 = 2 in XPlacement and 32767 - 32765 = 2 in XAdvance. A
  // tolerance of 2 therefore accepts it, which shows the bound is inclusive, while 1 and the exact
  // comparison refuse it.
  TOTGPOSValue w(3, -32768, 32765, 4);
  EXPECT_TRUE(v.HasEqualValues(w, 2));
  EXPECT_FALSE(v.HasEqualValues(w, 1));
  EXPECT_FALSE(v.Matches(&w));
  EXPECT_FALSE(v.Matches(nullptr));
  w.Assign(v);
  EXPECT_TRUE(v.Matches(&w));
}

TEST(GPOSValue, StreamGoldenBytesAndTruncation) {
  TOTGPOSValue v(1, -2, 300, -32768);
  TMemoryStream s;
  v.SaveToStreamVL14(s);
  // Four 16-bit words, low byte first: -2 is 0xFFFE and is stored as FE FF, 300 is 0x012C and is
  // stored as 2C 01, and -32768 is 0x8000 and is stored as 00 80.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0x2C, 0x01, 0x00, 0x80}));
  TOTGPOSValue back;
  s.SetPosition(0);
  back.LoadFromStreamVL14(s);
  EXPECT_TRUE(back.Matches(&v));
  // Tries each cut from no bytes to seven of the eight. The target starts with 9 in each field, so
  // a loader that stored fields as it went would show up as a mix of old and new numbers.
  for (int64_t size = 0; size < 8; ++size) {
    TBytesStream cut(std::vector<uint8_t>(s.Bytes().begin(), s.Bytes().begin() + size));
    TOTGPOSValue target(9, 9, 9, 9);
    EXPECT_THROW(target.LoadFromStreamVL14(cut), EReadException) << size;
    EXPECT_EQ(Fields(target), (std::vector<int>{9, 9, 9, 9}));
  }
}

// ---- value sets ----------------------------------------------------------------

class GPOSValueLayersTest : public ::testing::Test {
protected:
  // Creation order gives Light index 1 and Bold index 2 behind the default's 0. The golden bytes
  // of the set stream contain these indexes, so swapping the two lines would break them.
  GPOSValueLayersTest() {
    light = f.At(-1, 0, "Light");
    bold = f.At(1, 0, "Bold");
  }
  GPOSValuesFont f;
  TFontMaster* light = nullptr;
  TFontMaster* bold = nullptr;
  // Has to stay declared after the font, because members are initialized in declaration order and
  // this one is built from the font's feature set.
  TGPOSValueLayers set{f.Set()};
};

TEST_F(GPOSValueLayersTest, LayersPerMasterAndTheDefault) {
  EXPECT_EQ(set.DefaultMaster(), nullptr);
  EXPECT_TRUE(set.AllEmpty());
  // A set without layers answers drAll, not drNone: nothing in it would remain after the deletion.
  // Callers that test for drAll therefore also catch empty sets.
  EXPECT_EQ(set.ContainsMasterMarkedForDeletion(), TDeleteRange::drAll);
  EXPECT_TRUE(set.GetValueFormats().Empty());

  TGPOSValueLayerMasterPrimary* b = set.ForceMaster(bold, false);
  EXPECT_EQ(set.DefaultMaster(), b);  // no layer of the default master: the first stands in
  // An existing layer is returned whatever the second argument is. That argument matters only when
  // a layer has to be created.
  EXPECT_EQ(set.ForceMaster(bold, true), b);
  TGPOSValueLayerMasterPrimary* d = set.ForceMaster(f.Default(), false);
  EXPECT_EQ(set.DefaultMaster(), d);
  EXPECT_EQ(set.FindByLayer(bold), b);
  EXPECT_EQ(set.FindByLayer(light), nullptr);
  EXPECT_EQ(b->BaseLayer(), bold);
  EXPECT_FALSE(b->Ignore());
  // AddMaster appends without looking; look-ups take the first layer.
  TGPOSValueLayerMasterPrimary* again = set.AddMaster(bold);
  EXPECT_NE(again, b);
  EXPECT_EQ(set.FindByLayer(bold), b);
  EXPECT_EQ(set.Count(), 3);

  // A field that varies gets its device bit even when its default is zero.
  b->Value().SetXAdvance(-15);
  d->Value().SetXPlacement(4);
  // XPlacement is 4 at the default and 0 at Bold, so it gets both its value bit and its device
  // bit. XAdvance is 0 at the default and -15 at Bold, so it gets the device bit alone.
  EXPECT_EQ(set.GetValueFormats(), (TValueFormats{TValueFormat::vfXPlacement, TValueFormat::vfXPlaDevice,
                                                  TValueFormat::vfXAdvDevice}));
  EXPECT_FALSE(set.AllEmpty());

  // Copies the default layer's value over the other layers, the second Bold layer included. Bold's
  // XAdvance of -15 is lost in the process.
  set.LayersToDefault();
  for (int i = 0; i < set.Count(); ++i) EXPECT_EQ(Fields(set[i].Value()), (std::vector<int>{4, 0, 0, 0}));
  // Zeroes the values but keeps the layers, which is why the next query answers drNone where the
  // set without layers answered drAll.
  set.ClearValues();
  EXPECT_TRUE(set.AllEmpty());

  EXPECT_EQ(set.ContainsMasterMarkedForDeletion(), TDeleteRange::drNone);
  bold->MarkForDeletion();
  EXPECT_EQ(set.ContainsMasterMarkedForDeletion(), TDeleteRange::drSome);
  // Removes both layers of Bold, the one from ForceMaster and the duplicate from AddMaster, so
  // three layers become one.
  set.DeleteMaster(bold);
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(set.ForceMaster(light, false)->Master(), light);
  set.DeleteVarLayers();
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set[0].Master(), f.Default());

  set.ForceMaster(light, false)->Value().SetYAdvance(8);
  // Light's layer goes together with its value, but the default master keeps a layer holding zero.
  // The result is thus one layer, unlike the zero layers of a newly built set.
  set.SetEmpty();
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set[0].Master(), f.Default());
  EXPECT_TRUE(set.AllEmpty());
}

// Two sets without layers match. After that the sets are made to differ in one respect at a time:
// number of layers, then a value, then a location.
TEST_F(GPOSValueLayersTest, MatchesComparesLocationsAndValuesInOrder) {
  TGPOSValueLayers other(f.Set());
  EXPECT_TRUE(set.Matches(other));
  set.ForceMaster(f.Default(), false)->Value().SetXAdvance(5);
  set.ForceMaster(bold, false)->Value().SetXAdvance(9);
  other.ForceMaster(f.Default(), false)->Value().SetXAdvance(5);
  EXPECT_FALSE(set.Matches(other));
  other.ForceMaster(bold, false)->Value().SetXAdvance(9);
  EXPECT_TRUE(set.Matches(other));
  other[1].Value().SetXAdvance(8);
  EXPECT_FALSE(set.Matches(other));
  // Puts Light in place of Bold with the same XAdvance of 9. The values now agree layer by layer,
  // and only the location (-1, 0) against (1, 0) tells the sets apart.
  other.DeleteMaster(bold);
  other.ForceMaster(light, false)->Value().SetXAdvance(9);
  EXPECT_FALSE(set.Matches(other));
}

// Bold is added ahead of the default on purpose, so a copy that sorted its layers or moved the
// default to the front would fail the comparisons of dumps.
TEST_F(GPOSValueLayersTest, AssignWithinTheSetAndBetweenFonts) {
  set.ForceMaster(bold, false)->Value().SetXAdvance(-30);
  set.ForceMaster(f.Default(), false)->Value().SetXAdvance(-10);

  TGPOSValueLayers same(f.Set());
  // Gives the target a layer that the source lacks. Assign has to replace the old layers and not
  // merge into them, or Light would remain in the dump.
  same.ForceMaster(light, false)->Value().SetYAdvance(1);
  same.Assign(set);
  EXPECT_EQ(Dump(same), Dump(set));
  // Assigning a set to itself must keep its layers. Clearing the target before reading the source
  // would empty both.
  same.Assign(same);
  EXPECT_EQ(Dump(same), Dump(set));

  // Another feature set of the same font (the exporter's copy) keeps every
  // layer at its master, also when the masters have no names or the same
  // one.
  light->SetName("");
  // With both names empty, looking masters up by name could not tell Light from Bold, so the copy
  // below can only come out right if layers stay with their own master.
  bold->SetName("");
  set.ForceMaster(light, false)->Value().SetXAdvance(-20);
  TOpenTypeFeatureSet copySet(&f.font);
  TGPOSValueLayers sibling(&copySet);
  sibling.Assign(set);
  EXPECT_EQ(Dump(sibling), Dump(set));
  // Returns the set to its two layers and restores the names, because the copies between fonts
  // that follow depend on the name Bold.
  set.DeleteMaster(light);
  light->SetName("Light");
  bold->SetName("Bold");

  // Between multi-master fonts by name; a master without namesake drops out.
  GPOSValuesFont other;
  // The source's default master is called Regular, so this rename leaves it without a counterpart.
  // Only Bold's value of -30 can reach the copy.
  other.Default()->SetName("Book");
  TFontMaster* otherBold = other.At(1, 0, "Bold");
  TGPOSValueLayers copy(other.Set());
  copy.Assign(set);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy[0].Master(), otherBold);
  EXPECT_EQ(copy[0].Value().XAdvance(), -30);

  // A scope remembering the namesakes answers for the font copied into:
  // copies into two fonts in turn each find their own master.
  {
    // Used through its lifetime alone: it has to exist while the copies in the loop run, and what
    // it remembers ends with this block.
    const TGPOSValueMasterNamesakes namesakes;
    GPOSValuesFont third;
    third.Default()->SetName("Book");
    TFontMaster* thirdBold = third.At(1, 0, "Bold");
    // The second round can be answered from what the first one remembered. If the target font were
    // not part of that memory, the copy into the third font would get the other font's Bold.
    for (int round = 0; round < 2; ++round) {
      TGPOSValueLayers intoOther(other.Set()), intoThird(third.Set());
      intoOther.Assign(set);
      intoThird.Assign(set);
      ASSERT_EQ(intoOther.Count(), 1);
      EXPECT_EQ(intoOther[0].Master(), otherBold);
      ASSERT_EQ(intoThird.Count(), 1);
      EXPECT_EQ(intoThird[0].Master(), thirdBold);
      EXPECT_EQ(intoThird[0].Value().XAdvance(), -30);
    }
  }

  // Between single-master fonts the one value goes over, whatever the names.
  GPOSValuesFont single(false), single2(false);
  single2.Default()->SetName("Other");
  TGPOSValueLayers a(single.Set()), b(single2.Set());
  a.ForceMaster(single.Default(), false)->Value().SetXPlacement(12);
  b.Assign(a);
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(b[0].Master(), single2.Default());
  EXPECT_EQ(b[0].Value().XPlacement(), 12);
}

TEST_F(GPOSValueLayersTest, InstancesOfEnabledLayersReferToThem) {
  TGPOSValueLayerMasterPrimary* b = set.ForceMaster(bold, false);
  b->Value().SetXAdvance(40);
  // Bold is enabled and has a layer, so the instance points at that layer and owns nothing. It
  // must not be used after the layer is removed from the set.
  auto instance = set.InstanceNeededEx(bold);
  EXPECT_FALSE(instance->OwnsLayer());
  EXPECT_EQ(instance->Layer(), b);
  EXPECT_EQ(instance->Value().XAdvance(), 40);

  // An empty set has no adjustment anywhere.
  TGPOSValueLayers empty(f.Set());
  TLayerInterpolated somewhere(TVarTuple{0.3, -0.2});
  // With no layers to compute from, the instance owns a temporary zero layer that still carries
  // the requested location (0.3, -0.2).
  auto zero = empty.InstanceNeededEx(&somewhere);
  EXPECT_TRUE(zero->OwnsLayer());
  EXPECT_TRUE(zero->Value().Empty());
  EXPECT_TRUE(zero->Layer()->BaseLayer()->Tuple().Equals(&somewhere.Tuple()));
}

// The stream is a 4-byte layer count followed by 12 bytes per layer: a 4-byte master index and
// four 16-bit fields, low byte first. Two layers take 4 + 2 * 12 = 28 bytes. Layers are written in
// set order, hence Bold's index 2 ahead of the default's 0.
TEST_F(GPOSValueLayersTest, SetStreamGoldenBytes) {
  set.ForceMaster(bold, false)->Value() = TOTGPOSValue(1, 2, -3, 4);
  set.ForceMaster(f.Default(), false)->Value() = TOTGPOSValue(0, 0, 256, 0);
  TMemoryStream s;
  set.SaveToStreamVL14(s);
  const std::vector<uint8_t> golden{2, 0, 0, 0,                                       // two layers
                                    2, 0, 0, 0, 1, 0, 2, 0, 0xFD, 0xFF, 4, 0,         // Bold is master 2
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};              // the default, master 0
  EXPECT_EQ(Bytes(s), golden);
  TGPOSValueLayers back(f.Set());
  s.SetPosition(0);
  back.LoadFromStreamVL14(s);
  EXPECT_EQ(Dump(back), Dump(set));
  EXPECT_EQ(s.Remaining(), 0);

  // The older form holds the default master's value alone.
  TBytesStream old(std::vector<uint8_t>{5, 0, 0, 0, 0xF6, 0xFF, 0, 0});
  back.LoadFromStreamVL13(old);
  EXPECT_EQ(Dump(back), (std::vector<std::vector<int>>{{0, 5, 0, -10, 0}}));

  // A layer whose master left the font is refused before anything is written.
  TGPOSValueLayers stray(f.Set());
  // Built directly and not through the font's list of masters, so it has no index that could be
  // written. The stream staying at size 0 shows that masters are checked before even the layer
  // count goes out.
  TFontMaster outside(&f.Masters());
  stray.AddMaster(&outside);
  TMemoryStream none;
  EXPECT_THROW(stray.SaveToStreamVL14(none), EWriteException);
  EXPECT_EQ(none.Size(), 0);
}

TEST_F(GPOSValueLayersTest, DamagedSetStreamsLeaveTheSetAlone) {
  set.ForceMaster(bold, false)->Value() = TOTGPOSValue(1, 2, -3, 4);
  set.ForceMaster(light, false)->Value() = TOTGPOSValue(7, 0, 0, 0);
  TMemoryStream s;
  set.SaveToStreamVL14(s);
  const std::vector<uint8_t> good = s.Bytes();

  TGPOSValueLayers target(f.Set());
  target.ForceMaster(f.Default(), false)->Value().SetXAdvance(99);
  const auto before = Dump(target);
  // Covers cuts of 0 to 27 bytes. The cut at 16 ends exactly behind the first layer and must still
  // be refused, because the count promises a second one.
  for (size_t size = 0; size < good.size(); ++size) {
    TBytesStream cut(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_THROW(target.LoadFromStreamVL14(cut), EReadException) << size;
    EXPECT_EQ(Dump(target), before);
  }
  // The font has masters 0 to 2, so 3 is the first index past the end and -1 the first below the
  // start.
  for (int32_t index : {3, -1}) {  // a master index that names nothing
    std::vector<uint8_t> bad = good;
    // Bytes 4 to 7 hold the first layer's master index, right behind the count. For 3 they become
    // 03 00 00 00, and for -1 four times FF.
    bad[4] = static_cast<uint8_t>(index);
    bad[5] = bad[6] = bad[7] = index < 0 ? 0xFF : 0;
    TBytesStream in(bad);
    EXPECT_THROW(target.LoadFromStreamVL14(in), EReadException);
    EXPECT_EQ(Dump(target), before);
  }
  // Every single byte flip either reads or is refused, never half-read.
  for (size_t i = 0; i < good.size(); ++i) {
    // Changes the lowest bit, the highest bit or all bits of a byte. Many such streams are still
    // valid, for instance when only a field's number changes, so the loop accepts a successful
    // read and checks the set only after a refusal.
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> bad = good;
      bad[i] ^= mask;
      TBytesStream in(bad);
      TGPOSValueLayers probe(f.Set());
      // Gives the probe a layer to lose; with an empty set, a load that cleared the layers before
      // failing would go unnoticed.
      probe.ForceMaster(f.Default(), false);
      const auto old = Dump(probe);
      try {
        probe.LoadFromStreamVL14(in);
      } catch (const EReadException&) {
        EXPECT_EQ(Dump(probe), old);
      }
    }
  }
  // Three bytes end in the middle of the second field, so the older form is held to the same rule:
  // refuse and change nothing.
  TBytesStream shortOld(std::vector<uint8_t>{1, 0, 2});
  EXPECT_THROW(target.LoadFromStreamVL13(shortOld), EReadException);
  EXPECT_EQ(Dump(target), before);
}

// ---- reading ValueRecords --------------------------------------------------------

struct TRecordCase {
  // One ValueRecord and what reading it should give. Position is its byte offset in the shared
  // blob, and Layers lists the locations in the order the set is expected to hold them. Expected
  // is looked up with exact doubles, so a master's coordinates have to equal the parsed ones bit
  // for bit.
  std::string Name;
  int64_t Position = 0;
  uint16_t Format = 0;
  std::vector<std::vector<double>> Layers;              // locations (wght, wdth)
  std::map<std::pair<double, double>, std::vector<int>> Expected;
};

// Positions in Records count from the start of Blob. Store holds the item variation store whose
// deltas the records refer to, and has to be loaded into a font before that font reads them.
struct TRecordsOracle {
  std::vector<uint8_t> Blob, Store;
  std::vector<TRecordCase> Records;
};

// Runs the script on first use and shares the parsed result between tests. Each line starts with
// its kind. A record line has to come before its layers and expect lines, because those attach to
// the record added last, and their name is read past without being compared.
const TRecordsOracle& RecordsOracle() {
  static const TRecordsOracle oracle = [] {
    TRecordsOracle r;
    const auto result = testing::RunOracleCached(kOracle, {"records"});
    EXPECT_EQ(result.Status, 0);
    for (const std::string& line : result.Lines()) {
      std::istringstream in(line);
      std::string kind, name;
      in >> kind;
      // These two kinds have their hex data directly behind the kind, so they are handled before a
      // name is read; otherwise the data would be taken for the name.
      if (kind == "blob" || kind == "store") {
        std::string hex;
        in >> hex;
        (kind == "blob" ? r.Blob : r.Store) = FromHex(hex);
        continue;
      }
      in >> name;
      if (kind == "record") {
        TRecordCase c;
        c.Name = name;
        in >> c.Position >> c.Format;
        r.Records.push_back(c);
        continue;
      }
      TRecordCase& c = r.Records.back();
      if (kind == "layers") {
        for (std::string loc; in >> loc;) {
          // A location is written as two numbers joined by a comma, so "0.5,0" becomes {0.5, 0}:
          // wght first, then wdth.
          const size_t comma = loc.find(',');
          c.Layers.push_back({std::stod(loc.substr(0, comma)), std::stod(loc.substr(comma + 1))});
        }
      } else if (kind == "expect") {
        double w, d;
        std::vector<int> v(4);
        in >> w >> d >> v[0] >> v[1] >> v[2] >> v[3];
        c.Expected[{w, d}] = v;
      }
    }
    return r;
  }();
  return oracle;
}

// Gives the font five masters, the default included, and loads the store into it. Reading a record
// here should therefore find a master for each location and create none.
class ReadValueRecordTest : public ::testing::Test {
protected:
  ReadValueRecordTest() {
    const TRecordsOracle& oracle = RecordsOracle();
    // Masters at every location the store's regions start, peak or end at.
    f.At(-1, 0, "Light");
    f.At(1, 0, "Bold");
    f.At(0.5, 0, "Medium");
    f.At(0, 1, "Wide");
    TBytesStream store(oracle.Store);
    f.font.ItemVariationStore().LoadFromStream(store, 2);
  }
  GPOSValuesFont f;
};

TEST_F(ReadValueRecordTest, FieldsAreTheDefaultPlusTheStoreDeltaAtEachMaster) {
  const TRecordsOracle& oracle = RecordsOracle();
  ASSERT_EQ(oracle.Records.size(), 6u);
  TBytesStream blob(oracle.Blob);
  const int masters = f.Masters().Count();
  for (const TRecordCase& c : oracle.Records) {
    SCOPED_TRACE(c.Name);
    TGPOSValueLayers set(f.Set());
    set.ForceMaster(f.Default(), false)->Value().SetXAdvance(1234);  // replaced by the read
    blob.SetPosition(c.Position);
    set.ReadValueRecord(blob, 0, ValueFormatsFromWord(c.Format));
    // The read follows offsets to tables elsewhere in the blob, yet has to end directly behind the
    // record itself, so that a caller can go on with the next one.
    EXPECT_EQ(blob.Position(), c.Position + ValueRecordSize(c.Format));
    EXPECT_EQ(f.Masters().Count(), masters);  // every location has its master already
    ASSERT_EQ(set.Count(), static_cast<int>(c.Layers.size()));
    // The default master's layer comes first, whatever order the varying locations follow in.
    EXPECT_EQ(set[0].Master(), f.Default());
    for (int i = 0; i < set.Count(); ++i) {
      const TVarTuple& t = set[i].Master()->Tuple();
      const TVarTuple location{c.Layers[i][0], c.Layers[i][1]};
      EXPECT_TRUE(t.Equals(&location)) << i;
      const auto expected = c.Expected.find({t[0], t[1]});
      ASSERT_NE(expected, c.Expected.end()) << t[0] << " " << t[1];
      EXPECT_EQ(Fields(set[i].Value()), expected->second) << t[0] << " " << t[1];
    }
  }
}

// Starts from a font with only the default master, so reading the record has to create the others.
// Afterwards masters and layers run in parallel: layer i belongs to master i, in the order the
// oracle lists the locations.
TEST(ReadValueRecord, LocationsWithoutMasterGetNewMasters) {
  const TRecordsOracle& oracle = RecordsOracle();
  GPOSValuesFont f;
  TBytesStream store(oracle.Store);
  f.font.ItemVariationStore().LoadFromStream(store, 2);
  const TRecordCase& a = oracle.Records[0];
  TBytesStream blob(oracle.Blob);
  blob.SetPosition(a.Position);
  TGPOSValueLayers set(f.Set());
  set.ReadValueRecord(blob, 0, ValueFormatsFromWord(a.Format));
  ASSERT_EQ(f.Masters().Count(), static_cast<int>(a.Layers.size()));
  ASSERT_EQ(set.Count(), f.Masters().Count());
  for (int i = 0; i < set.Count(); ++i) {
    const TVarTuple location{a.Layers[i][0], a.Layers[i][1]};
    EXPECT_EQ(set[i].Master(), &f.Masters()[i]);
    EXPECT_TRUE(set[i].Master()->Tuple().Equals(&location)) << i;
    EXPECT_EQ(Fields(set[i].Value()), a.Expected.at({location[0], location[1]})) << i;
  }
  // A new master on an axis is primary.
  EXPECT_TRUE(f.Masters()[3].IsPrimary());
}

// A row scope works out each row once: reading the records twice inside one
// gives what reading them without gives, in a font whose masters the reading
// makes (in the same order).
TEST(ReadValueRecord, ARowScopeReadsWhatTheRecordsReadWithout) {
  const TRecordsOracle& oracle = RecordsOracle();
  struct TRead {
    std::vector<std::vector<std::vector<int>>> Sets;
    std::vector<std::vector<double>> Masters;
  };
  // Reads the records twice in a font of its own, with or without a row scope. The masters made by
  // the first round are still there in the second, so the later sets also show that reading again
  // gives the same layers.
  const auto readTwice = [&](bool aScope) {
    GPOSValuesFont f;
    TBytesStream store(oracle.Store);
    f.font.ItemVariationStore().LoadFromStream(store, 2);
    std::optional<TVariationRowScope> scope;
    // Entered after the store is loaded and before the first read, so it covers both rounds. Being
    // declared after the font, the scope ends before the font is destroyed.
    if (aScope) scope.emplace(f.font);
    TRead read;
    TBytesStream in(oracle.Blob);
    for (int round = 0; round < 2; ++round)
      for (const TRecordCase& c : oracle.Records) {
        TGPOSValueLayers set(f.Set());
        in.SetPosition(c.Position);
        set.ReadValueRecord(in, 0, ValueFormatsFromWord(c.Format));
        read.Sets.push_back(Dump(set));
      }
    // Records the locations in master order, so the comparison also fails if the scope makes the
    // same masters in a different sequence.
    for (int m = 0; m < f.Masters().Count(); ++m) read.Masters.push_back(f.Masters()[m].Tuple().Items());
    return read;
  };
  const TRead without = readTwice(false);
  const TRead within = readTwice(true);
  EXPECT_EQ(within.Sets, without.Sets);
  EXPECT_EQ(within.Masters, without.Masters);
}

// A record whose rows lie in two subtables: each row's delta counts at the
// masters only the other row's regions bring too.
TEST(ReadValueRecord, RowsOfTwoSubtablesVaryAtEachOthersMasters) {
  // Regions wght 0 .. 1 .. 1 and wght 0 .. 0.5 .. 1; subtable 0 has the
  // first with the row (100), subtable 1 the second with the row (40).
  const std::vector<uint8_t> store = {
      0, 1, 0, 0, 0, 16, 0, 2, 0, 0, 0, 44, 0, 0, 0, 54,                          // header
      0, 2, 0, 2,                                                                 // region list
      0, 0, 0x40, 0, 0x40, 0, 0, 0, 0, 0, 0, 0,                                   //   wght 0 1 1
      0, 0, 0x20, 0, 0x40, 0, 0, 0, 0, 0, 0, 0,                                   //   wght 0 0.5 1
      0, 1, 0, 1, 0, 1, 0, 0, 0, 100,                                             // subtable 0
      0, 1, 0, 1, 0, 1, 0, 1, 0, 40};                                             // subtable 1
  // XPlacement 0 varied by row (0, 0), XAdvance 0 by row (1, 0).
  const std::vector<uint8_t> record = {0, 0, 0, 0, 0, 8, 0, 14, 0, 0, 0, 0, 0x80, 0, 0, 1, 0, 0, 0x80, 0};
  for (const bool scoped : {false, true}) {
    SCOPED_TRACE(scoped);
    GPOSValuesFont f;
    TBytesStream in(store);
    f.font.ItemVariationStore().LoadFromStream(in, 2);
    std::optional<TVariationRowScope> scope;
    if (scoped) scope.emplace(f.font);
    for (int round = 0; round < 2; ++round) {
      TGPOSValueLayers set(f.Set());
      TBytesStream blob(record);
      // 0x0055 is 0x01 + 0x04 + 0x10 + 0x40: XPlacement, XAdvance and the device offset of each.
      // The record is thus 8 bytes long, and its offsets 8 and 14 lead to the two 6-byte tables
      // behind it.
      set.ReadValueRecord(blob, 0, ValueFormatsFromWord(0x0055));
      ASSERT_EQ(set.Count(), 3);
      const std::vector<std::vector<double>> locations = {{0, 0}, {1, 0}, {0.5, 0}};
      // The first region rises from 0 to its peak at wght 1, so its delta of 100 counts fully
      // there and half, 50, at 0.5. The second peaks at 0.5 with 40 and is back to 0 at wght 1. A
      // reader that gave each row only its own region's master would miss the 50.
      const std::vector<std::vector<int>> fields = {{0, 0, 0, 0}, {100, 0, 0, 0}, {50, 0, 40, 0}};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(set[i].Master()->Tuple().Items(), locations[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(Fields(set[i].Value()), fields[static_cast<size_t>(i)]) << i;
      }
    }
  }
}

// Without axes the device offsets have nothing to vary by, so only the plain fields count. These
// equal the oracle's values at (0, 0), and the read still has to move past the whole record,
// offsets included.
TEST_F(ReadValueRecordTest, AStaticFontReadsTheDefaultValuesOnly) {
  const TRecordsOracle& oracle = RecordsOracle();
  GPOSValuesFont flat(false);
  TBytesStream blob(oracle.Blob);
  for (const TRecordCase& c : oracle.Records) {
    TGPOSValueLayers set(flat.Set());
    blob.SetPosition(c.Position);
    set.ReadValueRecord(blob, 0, ValueFormatsFromWord(c.Format));
    EXPECT_EQ(blob.Position(), c.Position + ValueRecordSize(c.Format));
    ASSERT_EQ(set.Count(), 1) << c.Name;
    EXPECT_EQ(Fields(set[0].Value()), c.Expected.at({0.0, 0.0})) << c.Name;
  }
}

TEST_F(ReadValueRecordTest, DamagedRecordsRaiseAndLeaveTheSetAlone) {
  const TRecordsOracle& oracle = RecordsOracle();
  const TRecordCase& b = oracle.Records[1];  // all eight fields
  ASSERT_EQ(b.Format, 0x00FF);
  // The last byte a read of the record needs: the three words behind each
  // offset.
  size_t needed = 0;
  for (int i = 0; i < 4; ++i) {
    // The four 2-byte values take the first 8 bytes of the record, and the four offsets follow, 2
    // bytes each.
    const size_t at = static_cast<size_t>(b.Position) + 8 + 2 * i;
    // Offsets are stored high byte first and count from the parent position, which is 0 here, so
    // they are positions in the blob. Bytes 01 20 would mean 288, and the table there would need
    // the stream to reach 294.
    needed = std::max(needed, (size_t{oracle.Blob[at]} << 8 | oracle.Blob[at + 1]) + 6);
  }
  TGPOSValueLayers set(f.Set());
  set.ForceMaster(f.Default(), false)->Value().SetXAdvance(77);
  const auto before = Dump(set);
  // Cuts the blob at each length from the start of the record on. Below the needed length the read
  // has to raise; from there on it has to succeed, although tables of other records may be
  // missing.
  for (size_t size = static_cast<size_t>(b.Position); size < oracle.Blob.size(); ++size) {
    TBytesStream cut(std::vector<uint8_t>(oracle.Blob.begin(), oracle.Blob.begin() + static_cast<std::ptrdiff_t>(size)));
    cut.SetPosition(b.Position);
    TGPOSValueLayers probe(f.Set());
    probe.ForceMaster(f.Default(), false)->Value().SetXAdvance(77);
    if (size < needed) {
      EXPECT_THROW(probe.ReadValueRecord(cut, 0, ValueFormatsFromWord(b.Format)), EReadException) << size;
      EXPECT_EQ(Dump(probe), before) << size;
    } else {
      probe.ReadValueRecord(cut, 0, ValueFormatsFromWord(b.Format));
      // Five layers are the default and the four masters added by the fixture.
      EXPECT_EQ(probe.Count(), 5) << size;
    }
  }
  // A parent position that puts the tables outside the stream.
  TBytesStream blob(oracle.Blob);
  blob.SetPosition(b.Position);
  // The parent position is added to each offset, so 0x7000 moves the tables far behind the end of
  // the blob while the record itself is still readable.
  EXPECT_THROW(set.ReadValueRecord(blob, 0x7000, ValueFormatsFromWord(b.Format)), EReadException);
  EXPECT_EQ(Dump(set), before);
  // Byte flips anywhere never crash; a refused read changes nothing.
  for (size_t i = 0; i < oracle.Blob.size(); ++i) {
    std::vector<uint8_t> bad = oracle.Blob;
    bad[i] ^= 0xA5;
    TBytesStream in(bad);
    for (const TRecordCase& c : oracle.Records) {
      // Each record gets a new, empty set, so a refused read has to leave zero layers, while a
      // successful one has at least the default's.
      TGPOSValueLayers probe(f.Set());
      in.SetPosition(c.Position);
      try {
        probe.ReadValueRecord(in, 0, ValueFormatsFromWord(c.Format));
        EXPECT_GE(probe.Count(), 1);
      } catch (const EReadException&) {
        EXPECT_EQ(probe.Count(), 0);
      }
    }
  }
}


// ---- values between the masters ------------------------------------------------

struct TInterpolationOracle {
  std::vector<std::vector<double>> Masters;  // wght, wdth, four values
  std::vector<std::vector<double>> At;       // wght, wdth, four unrounded values
};

// aDrop is the index of the master the script leaves out, or -1 to keep them all. Each output line
// is a kind followed by six numbers, the location and the four fields; lines of kind master go to
// Masters and the rest to At.
TInterpolationOracle InterpolationOracle(int aDrop) {
  TInterpolationOracle r;
  const auto result = testing::RunOracleCached(kOracle, {"interpolate", "38", "200", std::to_string(aDrop)});
  EXPECT_EQ(result.Status, 0);
  for (const std::string& line : result.Lines()) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    std::vector<double> row(6);
    for (double& v : row) in >> v;
    (kind == "master" ? r.Masters : r.At).push_back(row);
  }
  return r;
}

// The oracle value rounded; a tie (which fontTools rounds up) may go either
// way.
bool SameRounded(int aOurs, double aTheirs) {
  // Measured from the floor, the fraction lies between 0 and 1 for negative numbers too: -3.5
  // gives -3.5 - (-4) = 0.5 and accepts -4 or -3. The small tolerance lets a tie be recognized
  // despite floating-point error, while 12.4 accepts only 12.
  const double frac = aTheirs - std::floor(aTheirs);
  if (std::fabs(frac - 0.5) < 1e-6) return aOurs == std::floor(aTheirs) || aOurs == std::ceil(aTheirs);
  return aOurs == std::lround(aTheirs);
}

TEST(GPOSValueInstances, BetweenTheMastersAsFontToolsInterpolates) {
  // Masters at the default and at both ends of each axis; master 2 (wght
  // max) ignored and master 3 (wdth min) disabled drop out of both sides.
  for (const auto& [drop, how] : std::vector<std::pair<int, const char*>>{{-1, "all"}, {2, "ignore"}, {3, "disabled"}}) {
    SCOPED_TRACE(how);
    const TInterpolationOracle oracle = InterpolationOracle(drop);
    ASSERT_EQ(oracle.Masters.size(), 5u);
    ASSERT_EQ(oracle.At.size(), 200u);
    GPOSValuesFont f;
    TGPOSValueLayers set(f.Set());
    for (size_t m = 0; m < oracle.Masters.size(); ++m) {
      const auto& row = oracle.Masters[m];
      // The default master exists already and takes row 0. The others are added in row order, so
      // row, master index and layer index agree, and drop can be used for both the set and the
      // font's masters below.
      TFontMaster* master = m == 0 ? f.Default() : f.At(row[0], row[1], ("M" + std::to_string(m)).c_str());
      set.AddMaster(master)->Value() = TOTGPOSValue(int16_t(row[2]), int16_t(row[3]), int16_t(row[4]), int16_t(row[5]));
    }
    // Two ways to drop a source: the ignore flag belongs to one layer of this set, whereas
    // disabling acts on the master in the font. The computed values have to be the same as if the
    // master were left out.
    if (std::string(how) == "ignore") set[drop].SetIgnore(true);
    if (std::string(how) == "disabled") f.Masters()[drop].SetEnabled(false);
    for (const auto& at : oracle.At) {
      TLayerInterpolated location(TVarTuple{at[0], at[1]});
      const auto instance = set.InstanceNeededEx(&location);
      ASSERT_TRUE(instance->OwnsLayer());
      const std::vector<int> ours = Fields(instance->Value());
      for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameRounded(ours[i], at[2 + i])) << at[0] << " " << at[1] << " field " << i << ": " << ours[i]
                                                     << " vs " << at[2 + i];
    }
    // A disabled master's own value is computed from the others too.
    if (std::string(how) == "disabled") {
      // An enabled master with a layer would get a reference to that layer. Owning the layer shows
      // that the stored value was passed over.
      const auto instance = set.InstanceNeededEx(&f.Masters()[drop]);
      EXPECT_TRUE(instance->OwnsLayer());
    }
  }
}

// Default 0, Bold (wght max) 100 and Wide (wdth max) 40 in XAdvance: the
// value is linear along each axis and the corner is the sum of both.
class GPOSValueMaintenanceTest : public ::testing::Test {
protected:
  GPOSValueMaintenanceTest() {
    bold = f.At(1, 0, "Bold");
    wide = f.At(0, 1, "Wide");
    set.ForceMaster(f.Default(), false);
    set.ForceMaster(bold, false)->Value().SetXAdvance(100);
    set.ForceMaster(wide, false)->Value().SetXAdvance(40);
  }
  // Only for masters that already have a layer, since FindByLayer returns null for the others.
  int XAdvanceOf(TFontMaster* aMaster) { return set.FindByLayer(aMaster)->Value().XAdvance(); }

  GPOSValuesFont f;
  TFontMaster* bold = nullptr;
  TFontMaster* wide = nullptr;
  TGPOSValueLayers set{f.Set()};
};

// Medium lies halfway to Bold and gets 0.5 * 100 = 50. The corner gets 100 + 40 = 140. A second
// request returns the layer made by the first.
TEST_F(GPOSValueMaintenanceTest, NewLayersAreInterpolated) {
  TFontMaster* medium = f.At(0.5, 0, "Medium");
  TFontMaster* corner = f.At(1, 1, "Corner");
  TGPOSValueLayerMasterPrimary* m = set.ForceMaster(medium, true);
  EXPECT_EQ(m->Value().XAdvance(), 50);
  EXPECT_EQ(set.ForceMaster(medium, true), m);
  set.ForceDefault(corner);
  EXPECT_EQ(XAdvanceOf(corner), 140);
  set.FindByLayer(corner)->Value().SetXAdvance(7);
  // Setting 7 beforehand makes a recomputation visible, as it would bring back 140.
  set.ForceDefault(corner);  // an existing layer stays
  EXPECT_EQ(XAdvanceOf(corner), 7);
  // Without interpolation, or in an empty set, a new layer is zero.
  TFontMaster* light = f.At(-1, 0, "Light");
  EXPECT_TRUE(set.ForceMaster(light, false)->Value().Empty());
  TGPOSValueLayers empty(f.Set());
  EXPECT_TRUE(empty.ForceMaster(bold, true)->Value().Empty());
}

TEST_F(GPOSValueMaintenanceTest, IntersectionsComeFromTheLayersThereBefore) {
  TFontMaster* corner = f.At(1, 1, "Corner");
  TFontMaster* half = f.At(0.5, 1, "Half");
  // Adds the layers missing at Corner and Half, taking the three layers to five. Half is at (0.5,
  // 1) and gets 0.5 * 100 + 40 = 90.
  set.ForceIntersections();
  ASSERT_EQ(set.Count(), 5);
  EXPECT_EQ(XAdvanceOf(corner), 140);
  // Were the corner a source, it would add nothing here either way; Half
  // lies between Wide and the corner.
  EXPECT_EQ(XAdvanceOf(half), 90);
  // A second call finds both layers in place and adds nothing.
  set.ForceIntersections();
  EXPECT_EQ(set.Count(), 5);
}

TEST_F(GPOSValueMaintenanceTest, ReinterpolateRecomputesOnlyWhatIsNotAnEnabledMaster) {
  set.FindByLayer(bold)->Value().SetXAdvance(130);
  TGPOSValueLayerMasterPrimary* b = set.Reinterpolate(bold);
  EXPECT_EQ(b->Value().XAdvance(), 130);  // an enabled master keeps its value
  EXPECT_FALSE(b->Ignore());

  TFontMaster* corner = f.At(1, 1, "Corner");
  set.ForceMaster(corner, false)->Value().SetXAdvance(1000);
  // While enabled, the corner would keep its 1000. Disabled, it is worked out from the other
  // layers instead: Bold's 130 plus Wide's 40 is 170.
  corner->SetEnabled(false);
  EXPECT_EQ(set.Reinterpolate(corner)->Value().XAdvance(), 170);
  EXPECT_FALSE(set.FindByLayer(corner)->Ignore());

  TFontMaster* medium = f.At(0.5, 0, "Medium");
  // Medium has no layer yet, so the call creates one with half of Bold's 130, which is 65. That
  // makes five: default, Bold, Wide, Corner and Medium.
  TGPOSValueLayerMasterPrimary* m = set.Reinterpolate(medium);
  EXPECT_EQ(m->Master(), medium);
  EXPECT_EQ(m->Value().XAdvance(), 65);
  EXPECT_EQ(set.Count(), 5);
}

TEST_F(GPOSValueMaintenanceTest, InstancesFollowEveryChangeOfTheLayers) {
  TLayerInterpolated between(TVarTuple{0.5, 0.5});
  // Asks for a new instance on each call, so any intermediate result the set keeps has to be
  // renewed after each change below. The first answer is 0.5 * 100 + 0.5 * 40 = 70.
  const auto at = [&] { return set.InstanceNeededEx(&between)->Value().XAdvance(); };
  EXPECT_EQ(at(), 70);
  set.FindByLayer(bold)->Value().SetXAdvance(200);
  EXPECT_EQ(at(), 120);
  // Without Wide only the weight part remains, 0.5 * 200 = 100. Lifting the flag and disabling
  // Bold then leaves just the width part, 0.5 * 40 = 20.
  set.FindByLayer(wide)->SetIgnore(true);
  EXPECT_EQ(at(), 100);
  set.FindByLayer(wide)->SetIgnore(false);
  bold->SetEnabled(false);
  EXPECT_EQ(at(), 20);
  bold->SetEnabled(true);
  // Moves Bold to the very weight being asked for, so its 200 counts in full, and with the width
  // part of 20 gives 220. Here the location of a master changes while the layers stay untouched.
  bold->SetTuple(TVarTuple{0.5, 0});
  EXPECT_EQ(at(), 220);
  set.DeleteMaster(wide);
  EXPECT_EQ(at(), 200);
  // Deleting Wide left 200. Adding it back with -40 contributes 0.5 * -40 = -20, which gives 180.
  set.ForceMaster(wide, false)->Value().SetXAdvance(-40);
  EXPECT_EQ(at(), 180);
}

}  // namespace
}  // namespace vc
